#pragma once

#include "features/settings/settings_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
    // The translation key of why the tab cannot be saved as it stands, empty when it can.
    virtual QString saveRefusal() const { return {}; }
    // What the save would do to stored data that the user must agree to first (translated).
    virtual QStringList saveWarnings() const { return {}; }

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

    // Asks the user to agree to warnings and answers with the choice; without one, warnings
    // stop the save.
    using Confirm = std::function<void(const QStringList& warnings, std::function<void(bool agreed)> answer)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    // _saveAll: the edit right (a refusal is shown and nothing happens), then every shown tab's
    // entries (one that cannot be saved stops everything before a row is written) and the
    // user's agreement to what the save does to stored data, then the busy flag and each shown
    // savable tab in turn; the first failing tab ends the run (the ones before stay written).
    void _saveAll();

signals:
    void savingChanged(bool saving);
    // The run ended while this section was still shown.
    void saved();
    void saveFailed(const QString& partTitleKey, const QString& error);
    // A tab's entry keeps the save from starting: the tab's title key and the refusal's key.
    void saveRefused(const QString& partTitleKey, const QString& refusalKey);

private:
    void startSaving();

    SettingsEnvironment m_env;
    SaveSetting m_saveSetting;
    QList<SavablePartRef> m_parts;
    Confirm m_confirm;
    bool m_saving = false;
    bool m_asking = false;
};
