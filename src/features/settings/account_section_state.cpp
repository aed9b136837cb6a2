/*
 * Holds the profile that the account section shows and passes it to and from the database through
 * runOnWorker. loadUser() fills the fields, setName() changes the name in memory and save() hands
 * that name to the worker, with changed() telling the view to redraw. The completions hold a
 * QPointer, because the section may be gone before the answer comes.
 */
#include "features/settings/account_section_state.h"

#include "base/exception_text.h"
#include "domain/settings/settings_service.h"
#include "features/settings/settings_queries.h"
#include "features/settings/settings_state.h"
#include "session/auth/role_names.h"

#include <QPointer>

#include <memory>
#include <optional>

AccountSectionState::AccountSectionState(SettingsEnvironment env, QString userId, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_userId(std::move(userId))
{
}

bool AccountSectionState::canEdit() const
{
    return settingsEditable(m_env.permissions);
}

void AccountSectionState::loadUser()
{
    if (m_userId.isEmpty() || !m_env.runOnWorker)
        return;
    // Shared by the two callbacks, since the job fills it and the completion reads it after
    // loadUser() has returned.
    auto profile = std::make_shared<std::optional<OwnProfile>>();
    QPointer<AccountSectionState> alive(this);
    m_env.runOnWorker([profile, id = m_userId](AppDatabase& db) { *profile = loadOwnProfile(db, id); },
                      [alive, profile](std::exception_ptr error) {
                          // A failed or empty read leaves the fields as they were and shows no
                          // message.
                          if (!alive || error || !*profile)
                              return;
                          alive->m_name = (*profile)->name;
                          alive->m_email = (*profile)->email;
                          alive->m_role = (*profile)->role;
                          alive->m_roleName = (*profile)->roleName;
                          emit alive->changed();
                      });
}

void AccountSectionState::save()
{
    // A second save during a running one is dropped without a signal.
    if (m_saving)
        return;
    if (!guardSettingsEdit(m_env.permissions))
        return;
    m_saving = true;
    emit changed();
    QPointer<AccountSectionState> alive(this);
    const auto finish = [alive](std::exception_ptr error) {
        if (!alive)
            return;
        // Cleared before changed(), so the redraw shows the button idle before the result is
        // reported.
        alive->m_saving = false;
        emit alive->changed();
        if (error)
            emit alive->saveFailed(exceptionText(error));
        else
            emit alive->saved();
    };
    // A name made up of blanks counts as empty here and is not written.
    if (m_userId.isEmpty() || m_name.trimmed().isEmpty() || !m_env.runOnWorker) {
        // Nothing to write, and the section says it is saved all the same.
        finish(nullptr);
        return;
    }
    // The job gets copies, so typing during the save changes m_name but not what is written.
    m_env.runOnWorker([id = m_userId, name = m_name](AppDatabase& db) { saveOwnDisplayName(db, id, name); }, finish);
}

void AccountSectionState::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit changed();
}

QString AccountSectionState::avatarLetter() const
{
    return m_name.isEmpty() ? QStringLiteral("?") : m_name.left(1).toUpper();
}

// An empty result makes render() hide the badge.
QString AccountSectionState::roleBadge() const
{
    // The built-in roles by their names in the interface language, as the sidebar shows them.
    return m_role.isEmpty() ? QString() : roleDisplayName(m_role, m_roleName);
}

QString AccountSectionState::emailLine() const
{
    return m_email.isEmpty() ? QStringLiteral("—") : m_email;
}
