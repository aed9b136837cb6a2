#pragma once

#include "features/settings/settings_state.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class SystemSectionState;
class _SaveBtn;

// One hosted tab of the system section: its title key and how it is built from the settings
// operations. A tab whose state is a _SavablePart is saved by "Save Changes".
struct SystemHostedTab {
    QString titleKey;
    std::function<QWidget*(const GetSetting&, const GetSettingBool&, const SaveSetting&)> build;
};
// Invoice, inventory, purchase, point of sale and receipt, in the order shown and saved.
QList<SystemHostedTab> systemHostedTabs(const SettingsEnvironment& env);

// The "system" section: the five option tabs stacked under one edit lock, and, for a user who
// may edit, the footer with "Save Changes" that stores them all.
class _SystemSection : public QWidget {
    Q_OBJECT
public:
    // Without tabs given, the five of systemHostedTabs.
    _SystemSection(SettingsEnvironment env, GetSetting get, GetSettingBool getBool, SaveSetting saveSetting,
                   std::optional<QList<SystemHostedTab>> tabs = std::nullopt, QWidget* parent = nullptr);

    SystemSectionState& state() const { return *m_state; }
    _SaveBtn* saveButton() const { return m_save; }

private:
    SystemSectionState* m_state = nullptr;
    _SaveBtn* m_save = nullptr;
    QList<QPointer<QWidget>> m_tabs;
};

// The "advance" section: the shortcut and language tabs and the danger zone that signs out.
class _AdvanceSection : public QWidget {
    Q_OBJECT
public:
    explicit _AdvanceSection(SettingsEnvironment env, QWidget* parent = nullptr);

private:
    SettingsEnvironment m_env;
};

// The page of a part that comes with a later issue.
QWidget* settingsComingSoon(const QString& titleKey, QWidget* parent = nullptr);
