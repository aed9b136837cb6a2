/*
 * Decides what the sign-in screen shows and what its button sends, from the user list, the choices
 * made and the time passed in. resolveShown() copies one user into m_shown; the lock, the other
 * rows and submit() read that copy, so a new list or choice counts only after the next
 * resolveShown(). canSubmit() holds the loading and lock tests while submit() checks the entry
 * itself, so a caller needs both. The message functions at the end turn error codes into
 * translated text and touch no state.
 */
#include "features/users/login_screen_state.h"

#include "base/localization/translate.h"
#include "domain/users/own_credentials.h"
#include "session/auth/role_names.h"

namespace {

bool hasPin(const User& user)
{
    return user.pinHash.has_value();
}

} // namespace

void LoginScreenState::setUsers(QList<User> users)
{
    m_users = std::move(users);
}

// Stands for a person when resolveShown() matches rows. It can return a plain name, so submit()
// reads user.email directly instead of calling this.
QString LoginScreenState::emailOf(const User& user)
{
    if (user.email && !user.email->isEmpty())
        return *user.email;
    return user.name;
}

// Tries in turn the user chosen by hand, the remembered e-mail and the first in the list. A chosen
// id that is no longer in the list falls through to the next try.
std::optional<User> LoginScreenState::resolveShown(const std::optional<QString>& rememberedEmail)
{
    if (m_users.isEmpty()) {
        // The mode, both texts and m_modeUserId stay, so the same user coming back finds the entry
        // as it was.
        m_shown.reset();
        return m_shown;
    }
    const User* picked = nullptr;
    if (m_chosenUserId) {
        for (const User& user : m_users)
            if (user.id == *m_chosenUserId) {
                picked = &user;
                break;
            }
    }
    if (!picked && rememberedEmail) {
        // Case counts in this match, while the search for a PIN row below ignores it.
        for (const User& user : m_users)
            if (emailOf(user) == *rememberedEmail) {
                picked = &user;
                break;
            }
    }
    if (!picked)
        picked = &m_users.front();

    // Of several rows for one person, the one that can sign in by PIN is shown.
    if (!hasPin(*picked)) {
        // This replaces a row chosen by hand too. With a row "Cashier" without a PIN and a row
        // "cashier" with one, neither having an e-mail, both give the key "cashier" and the second
        // is shown.
        const QString key = emailOf(*picked).toLower();
        for (const User& user : m_users)
            if (hasPin(user) && emailOf(user).toLower() == key) {
                picked = &user;
                break;
            }
    }
    // Copied because picked points into m_users, which the next setUsers() replaces.
    m_shown = *picked;
    syncPinModeFor(*m_shown);
    return m_shown;
}

void LoginScreenState::syncPinModeFor(const User& user)
{
    // Makes this act once per change of user. Without it every redraw would wipe a half-typed PIN
    // and undo toggleMode().
    if (m_modeUserId == user.id)
        return;
    m_modeUserId = user.id;
    m_pinMode = hasPin(user);
    m_pin.clear();
    m_password.clear();
}

void LoginScreenState::choose(const QString& userId)
{
    // The shown user changes at the next resolveShown(), which also clears the texts if it ends on
    // another user.
    m_chosenUserId = userId;
    m_listOpen = false;
}

void LoginScreenState::toggleList()
{
    // One user leaves nothing to choose from. listOpen() repeats the size test because the list
    // can shrink after the flag was set.
    if (m_users.size() >= 2)
        m_listOpen = !m_listOpen;
}

QList<User> LoginScreenState::otherUsers() const
{
    QList<User> others;
    // Compared by id, so a second row of the shown person still appears. With nobody shown, the
    // whole list is returned.
    for (const User& user : m_users)
        if (!m_shown || user.id != m_shown->id)
            others.append(user);
    return others;
}

void LoginScreenState::toggleMode()
{
    // m_modeUserId is left alone, so syncPinModeFor() keeps this mode until another user is shown.
    m_pinMode = !m_pinMode;
    m_pin.clear();
    m_password.clear();
}

bool LoginScreenState::setPin(const QString& text)
{
    // Taken before the text changes, to report only the step up to four: "123" to "1234" gives
    // true, "1234" to "5678" gives false.
    const bool wasShort = m_pin.size() < kPinLength;
    m_pin = text.left(kPinLength);
    return wasShort && m_pin.size() == kPinLength;
}

bool LoginScreenState::isLocked(const QDateTime& now) const
{
    // The lock covers the PIN alone, so password mode stays usable while it lasts.
    if (!m_pinMode || !m_shown)
        return false;
    // The miss count has no end time and does not depend on now. A timed lock that ends exactly at
    // now is already over.
    return credentialMissesNeedPassword(m_shown->pinFailedAttempts)
        || (m_shown->pinLockedUntil && *m_shown->pinLockedUntil > now);
}

QString LoginScreenState::lockText(const QDateTime& now) const
{
    // Comes before the timed lock, as waiting does not help while the password is required.
    if (m_shown && credentialMissesNeedPassword(m_shown->pinFailedAttempts))
        return pinNeedsPasswordMessage();
    // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and 60 seconds give 1. Below
    // one second the result is 0, which lockMessage() raises to 1.
    if (m_shown && m_shown->pinLockedUntil && *m_shown->pinLockedUntil > now)
        return lockMessage(static_cast<int>((now.secsTo(*m_shown->pinLockedUntil) + 59) / 60));
    return lockMessage();
}

bool LoginScreenState::canSubmit(bool isLoading, const QDateTime& now) const
{
    // The entry is not looked at, so the button stays usable when it is empty and submit() can say
    // what is missing.
    return !m_users.isEmpty() && !isLoading && !isLocked(now);
}

LoginSubmission LoginScreenState::submit() const
{
    // The kind stays refused until the checks of the current mode have passed. With nobody shown
    // the error key stays empty too.
    LoginSubmission result;
    if (!m_shown)
        return result;
    if (m_pinMode) {
        if (m_pin.isEmpty()) {
            result.errorKey = QStringLiteral("pleaseEnterPin");
            result.errorEnglish = QStringLiteral("Please enter your PIN");
            result.focusPin = true;
            return result;
        }
        result.kind = LoginSubmission::Kind::pin;
        // A PIN goes with the user's id, so a user without an e-mail can still submit one.
        result.account = m_shown->id;
        result.secret = m_pin;
        return result;
    }
    // Comes before the password check, so nobody is asked for a password that has no account to go
    // with. Neither field gets the focus, as typing in them does not help.
    if (!m_shown->email || m_shown->email->isEmpty()) {
        result.errorKey = QStringLiteral("noEmailConfigured");
        result.errorEnglish = QStringLiteral("This user has no email configured. Set one to sign in.");
        return result;
    }
    if (m_password.isEmpty()) {
        result.errorKey = QStringLiteral("pleaseEnterPassword");
        result.errorEnglish = QStringLiteral("Please enter your password");
        result.focusPassword = true;
        return result;
    }
    // Both exactly as stored and typed: sign-in compares them untrimmed.
    result.kind = LoginSubmission::Kind::password;
    result.account = *m_shown->email;
    result.secret = m_password;
    return result;
}

QString LoginScreenState::avatarLetter(const User& user)
{
    if (!user.name.isEmpty())
        return user.name.left(1).toUpper();
    if (user.email && !user.email->isEmpty())
        return user.email->left(1).toUpper();
    return QStringLiteral("?");
}

QString LoginScreenState::roleBadge(const QString& role) const
{
    if (role.isEmpty())
        return kv::t(QStringLiteral("user"), QStringLiteral("User"));
    // An id without a stored name is passed on as nullopt, which keeps it apart from a name stored
    // as empty.
    const auto stored = m_roleNames.constFind(role);
    return roleDisplayName(role, stored == m_roleNames.cend() ? std::nullopt : std::optional<QString>(*stored));
}

QString LoginScreenState::lockMessage(std::optional<int> minutesLeft)
{
    if (!minutesLeft)
        return kv::t(QStringLiteral("pinLockedTryPassword"),
                     QStringLiteral("Too many wrong PIN attempts. Try again later, or use your password."));
    return kv::t(QStringLiteral("pinLockedMinutesTryPassword"),
                 QStringLiteral("Too many wrong PIN attempts. Try again in {minutes} minutes, or use your password."),
                 {{QStringLiteral("minutes"), QString::number(std::max(1, *minutesLeft))}});
}

QString LoginScreenState::pinNeedsPasswordMessage()
{
    return kv::t(QStringLiteral("pinNeedsPassword"),
                 QStringLiteral("Too many wrong PIN attempts. Sign in with your password to use the PIN again."));
}

QString LoginScreenState::friendlyError(const QString& error, std::optional<int> attemptsLeft, std::optional<int> lockMinutesLeft)
{
    QString text = error;
    // Removes the first "Exception: ", 11 characters long, so "Exception: pin_locked" matches its
    // code below. Codes are compared whole; a text that matches none is returned as it stands
    // after this cut.
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    // The English is the fixed wording of each refusal; Pashto and Dari have their own.
    if (text == u"user_not_found")
        return kv::t(QStringLiteral("signInUserNotFound"),
                     QStringLiteral("No account found with this email. Please sign up first."));
    if (text == u"invalid_credentials") {
        if (!attemptsLeft)
            return kv::t(QStringLiteral("signInInvalidCredentials"),
                         QStringLiteral("Invalid email or password. Please try again."));
        // A single try has its own wording because the {count} text is plural.
        if (*attemptsLeft == 1)
            return kv::t(QStringLiteral("signInPasswordOneTryLeft"), QStringLiteral("Invalid email or password. 1 try left."));
        return kv::t(QStringLiteral("signInPasswordTriesLeft"), QStringLiteral("Invalid email or password. {count} tries left."),
                     {{QStringLiteral("count"), QString::number(*attemptsLeft)}});
    }
    if (text == u"pin_not_set")
        return kv::t(QStringLiteral("signInPinNotSet"), QStringLiteral("No PIN set for this user yet."));
    if (text == u"pin_locked")
        return lockMessage(lockMinutesLeft);
    if (text == u"pin_needs_password")
        return pinNeedsPasswordMessage();
    // The sign-in also locks the password after three misses.
    if (text == u"password_locked") {
        if (lockMinutesLeft && *lockMinutesLeft == 1)
            return kv::t(QStringLiteral("passwordLockedOneMinute"),
                         QStringLiteral("Too many wrong password attempts. Try again in 1 minute."));
        if (lockMinutesLeft)
            return kv::t(QStringLiteral("passwordLockedMinutes"),
                         QStringLiteral("Too many wrong password attempts. Try again in {minutes} minutes."),
                         {{QStringLiteral("minutes"), QString::number(*lockMinutesLeft)}});
        // Without lockMinutesLeft the time is part of the fixed wording, not a computed value.
        return kv::t(QStringLiteral("passwordLockedTryLater"),
                     QStringLiteral("Too many wrong password attempts. Try again in 10 minutes."));
    }
    if (text == u"pin_invalid") {
        if (!attemptsLeft)
            return kv::t(QStringLiteral("signInPinInvalid"), QStringLiteral("Incorrect PIN. Please try again."));
        if (*attemptsLeft == 1)
            return kv::t(QStringLiteral("signInPinOneAttemptLeft"), QStringLiteral("Incorrect PIN. 1 attempt left."));
        return kv::t(QStringLiteral("signInPinAttemptsLeft"), QStringLiteral("Incorrect PIN. {count} attempts left."),
                     {{QStringLiteral("count"), QString::number(*attemptsLeft)}});
    }
    return text;
}
