/*
 * Holds the logic of the password prompt without widgets, and builds the check that compares a
 * typed password with the signed-in user's stored hash. The check looks up the hash on the calling
 * thread and leaves only the comparison to another one. attempt() allows one check at a time and
 * updates the flags before passing the answer on.
 */
#include "features/parties/account_password_prompt_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/users/password_hashing.h"
#include "session/auth/off_thread.h"
#include "ui/theme/palette.h"

AccountPasswordCheck currentUserPasswordCheck(const PartiesEnvironment& env, QObject* context)
{
    // The hash is read anew at each attempt, not when the check is made.
    return [env, context](const QString& password, std::function<void(bool)> done) {
        std::optional<QString> hash;
        const QString userId = env.user();
        if (const auto db = env.openDatabase(); db && !userId.isEmpty()) {
            if (const auto user = db->users().findByKey(userId))
                hash = user->passwordHash;
        }
        if (!hash || hash->isEmpty()) {
            // Answers within the call itself, so a caller must be ready for done to run before the
            // check returns.
            done(false);
            return;
        }
        runOffThread(
            context, [password, stored = *hash] { return verifyPassword(password, stored); },
            [done](std::optional<bool> answer, std::exception_ptr) { done(answer.value_or(false)); });
    };
}

AccountPasswordPromptState::AccountPasswordPromptState(Kind kind, QString accountName, AccountPasswordCheck check)
    : m_kind(kind)
    , m_accountName(std::move(accountName))
    , m_check(std::move(check))
{
}

QString AccountPasswordPromptState::titleKey() const
{
    return m_kind == Kind::locked ? QStringLiteral("accountLocked") : QStringLiteral("unblockAccount");
}

QString AccountPasswordPromptState::message() const
{
    const QString key
        = m_kind == Kind::locked ? QStringLiteral("accountLockedMessage") : QStringLiteral("enterYourPasswordToUnblock");
    return kv::t(key, {{QStringLiteral("name"), m_accountName}});
}

QString AccountPasswordPromptState::confirmKey() const
{
    return m_kind == Kind::locked ? QStringLiteral("unlock") : QStringLiteral("unblockAccount");
}

QString AccountPasswordPromptState::colour() const
{
    return m_kind == Kind::locked ? cssHex(hue::violet500) : cssHex(tone::danger);
}

void AccountPasswordPromptState::setPassword(const QString& text)
{
    // Typing again takes back the failure mark of the last attempt.
    m_password = text;
    failed = false;
}

bool AccountPasswordPromptState::attempt(std::function<void(bool)> onAnswer)
{
    if (m_password.isEmpty() || busy || !m_check)
        return false;
    // Set before the check is called: an immediate answer clears busy, and setting it afterwards
    // would leave it on for good.
    busy = true;
    failed = false;
    // The check can outlive the prompt; once this object is destroyed the weak pointer expires and
    // the late answer is dropped before any member is touched.
    const std::weak_ptr<bool> alive = m_alive;
    m_check(m_password, [this, alive, onAnswer = std::move(onAnswer)](bool yes) {
        if (alive.expired())
            return;
        busy = false;
        failed = !yes;
        // Comes last because the callback may close the prompt, and it reads the flags set just
        // above.
        if (onAnswer)
            onAnswer(yes);
    });
    return true;
}

// Overwrites the characters before releasing them. busy is left alone, since a check may still be
// running.
void AccountPasswordPromptState::clear()
{
    m_password.fill(QChar(u'\0'));
    m_password.clear();
    failed = false;
}
