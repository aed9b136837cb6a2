#pragma once

#include "features/settings/receipt_tab_state.h"
#include "features/settings/settings_environment.h"

#include <QList>
#include <QWidget>

class QLabel;
class SettingsResponsiveRow;
class _OptionCard;

// The receipt options of the system section: paper, print margins, which business details the
// roll shows, automatic printing and the footer.
class _ReceiptTab : public QWidget, public _SavablePart {
    Q_OBJECT
public:
    _ReceiptTab(const GetSetting& get, const GetSettingBool& getBool, QWidget* parent = nullptr);

    ReceiptTabState& state() const { return *m_state; }
    SettingsResponsiveRow* marginsRow() const { return m_margins; }

    QString partTitleKey() const override { return m_state->partTitleKey(); }
    QList<std::pair<QString, QString>> settingsToSave() const override { return m_state->settingsToSave(); }

private:
    void refresh();

    ReceiptTabState* m_state = nullptr;
    QList<_OptionCard*> m_paperCards;
    SettingsResponsiveRow* m_margins = nullptr;
    QLabel* m_leftHint = nullptr;
    QLabel* m_rightHint = nullptr;
};
