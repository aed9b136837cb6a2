#pragma once

#include "features/settings/settings_state.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

// A settings tab whose save writes every one of its settings, changed or not.
class _SavablePart {
public:
    virtual ~_SavablePart() = default;
    // The key of the tab's title, named when its save fails.
    virtual QString partTitleKey() const = 0;
    // Its settings as they stand, in the order its save writes them.
    virtual QList<std::pair<QString, QString>> settingsToSave() const = 0;

    // Writes settingsToSave() one after another, each waiting for the one before, and ends with
    // the first failure or with success after the last. The list is taken when the save starts,
    // so a tab taken off the screen meanwhile still writes the rest of it.
    void save(const SaveSetting& saveSetting, SettingSaved done) const;
};

// The live state of one hosted tab, or null while the tab is not shown.
using SavablePartRef = std::function<const _SavablePart*()>;

// The system section's logic: its five hosted tabs (invoice, inventory, purchase, point of sale,
// receipt) and the one "Save Changes" that stores them in that order.
class SystemSectionState : public QObject {
    Q_OBJECT
public:
    SystemSectionState(SettingsEnvironment env, SaveSetting saveSetting, QObject* parent = nullptr);

    // In the order of saving.
    void setHostedParts(QList<SavablePartRef> parts) { m_parts = std::move(parts); }
    bool isSaving() const { return m_saving; }
    bool canEdit() const;

    // _saveAll: the edit right (a refusal is shown and nothing happens), the busy flag, each shown
    // savable tab in turn; the first failing tab ends the run (the ones before stay written).
    void _saveAll();

signals:
    void savingChanged(bool saving);
    // The run ended while this section was still shown.
    void saved();
    void saveFailed(const QString& partTitleKey, const QString& error);

private:
    SettingsEnvironment m_env;
    SaveSetting m_saveSetting;
    QList<SavablePartRef> m_parts;
    bool m_saving = false;
};
