#pragma once

#include "features/settings/settings_environment.h"

#include <QObject>
#include <QString>

#include <optional>

// The account section's logic: the signed-in user's name, e-mail and role, read once, and the
// save of the user's own display name (kept in this business file only).
class AccountSectionState : public QObject {
    Q_OBJECT
public:
    // userId may be empty (nobody signed in): the section then shows no one and saves nothing.
    AccountSectionState(SettingsEnvironment env, QString userId, QObject* parent = nullptr);

    // _loadUser: the user's row, read off the interface thread.
    void loadUser();
    // Save: the trimmed name when it is not blank; saved() follows every save that was allowed.
    void save();

    const QString& name() const { return m_name; }
    const QString& email() const { return m_email; }
    const QString& role() const { return m_role; }
    bool isSaving() const { return m_saving; }
    // The field's text; the header follows it while the user types.
    void setName(const QString& name);
    bool canEdit() const;

    // What the header shows: the first letter in upper case or "?"; the role with its first letter
    // raised (empty without a role); the name or nothing (the screen shows "User"); the e-mail or "—".
    QString avatarLetter() const;
    QString roleBadge() const;
    QString emailLine() const;

signals:
    void changed();
    void saved();
    void saveFailed(const QString& error);

private:
    SettingsEnvironment m_env;
    QString m_userId;
    QString m_name;
    QString m_email;
    QString m_role;
    std::optional<QString> m_roleName;
    bool m_saving = false;
};
