#pragma once

#include "features/settings/business_tab_state.h"
#include "features/settings/settings_environment.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CountryCodePicker;
class QLabel;
class QPushButton;
class SettingsResponsiveRow;
class _Inp;
class _SaveBtn;

// The business details form: logo, names, two telephone numbers with their countries, e-mail
// and address.
class _BusinessTab : public QWidget {
    Q_OBJECT
public:
    _BusinessTab(const SettingsEnvironment& env, const GetSetting& get, const SaveSetting& saveSetting, QWidget* parent = nullptr);

    BusinessTabState& state() const { return *m_state; }
    void setFileChooser(std::function<QString()> choose) { m_chooseFile = std::move(choose); }
    QList<SettingsResponsiveRow*> pairs() const { return m_pairs; }

    void saveValidated(std::function<void(bool)> done) { m_state->saveValidated(std::move(done)); }
    void save()
    {
        m_state->saveValidated([](bool) {});
    }

private:
    void pickLogo();
    void refresh();

    BusinessTabState* m_state = nullptr;
    std::function<QString()> m_chooseFile;
    QLabel* m_logoBox = nullptr;
    QPushButton* m_removeLogo = nullptr;
    QList<CountryCodePicker*> m_pickers;
    QList<_Inp*> m_numbers;
    QList<SettingsResponsiveRow*> m_pairs;
};

// The "company" section: the business details form under the edit lock, and for a user who may
// edit, the bar with "Save Changes".
class _CompanySection : public QWidget {
    Q_OBJECT
public:
    _CompanySection(SettingsEnvironment env, GetSetting get, GetSettingBool getBool, SaveSetting saveSetting, QWidget* parent = nullptr);

    _BusinessTab* form() const { return m_form; }
    _SaveBtn* saveButton() const { return m_save; }
    bool isBusy() const { return m_busy; }
    void save();

private:
    SettingsEnvironment m_env;
    QPointer<_BusinessTab> m_form;
    _SaveBtn* m_save = nullptr;
    bool m_busy = false;
};
