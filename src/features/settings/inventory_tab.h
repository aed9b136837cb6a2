#pragma once

#include "features/settings/inventory_tab_state.h"
#include "features/settings/settings_environment.h"

#include <QList>
#include <QWidget>

class QLabel;
class _OptionCard;

// The stock options of the system section.
class _InventoryTab : public QWidget, public _SavablePart {
    Q_OBJECT
public:
    // What the business holds is read once, off the interface thread, for the save's warnings.
    _InventoryTab(const SettingsEnvironment& env, const GetSetting& get, const GetSettingBool& getBool, QWidget* parent = nullptr);

    InventoryTabState& state() const { return *m_state; }
    bool dataInUseRead() const { return m_read; }

    QString partTitleKey() const override { return m_state->partTitleKey(); }
    QList<std::pair<QString, QString>> settingsToSave() const override { return m_state->settingsToSave(); }
    QString saveRefusal() const override { return m_state->saveRefusal(); }
    QStringList saveWarnings() const override { return m_state->saveWarnings(); }

private:
    void refresh();

    InventoryTabState* m_state = nullptr;
    QList<_OptionCard*> m_methodCards;
    QList<_OptionCard*> m_countCards;
    QList<QWidget*> m_labelInputs;
    QLabel* m_thresholdHint = nullptr;
    bool m_read = false;
};
