#pragma once

#include "database/schema_tables.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What pressing the sign-in button leads to.
struct LoginSubmission {
    enum class Kind { refused, pin, password };
    Kind kind = Kind::refused;
    // refused: the notification's key and English text, and which field takes the focus.
    QString errorKey;
    QString errorEnglish;
    bool focusPin = false;
    bool focusPassword = false;
    // pin: the user's id; password: the user's e-mail as stored.
    QString account;
    QString secret;
};

// The sign-in screen without its widgets: the users of the business, which one is shown, PIN or
// password mode, the two entry texts and the lock.
class LoginScreenState {
public:
    static constexpr int kPinLength = 4;

    void setUsers(QList<User> users);
    const QList<User>& users() const { return m_users; }

    // Picks the shown user and, when it is another user than before, sets the mode for it and
    // clears both texts. Call on every redraw.
    std::optional<User> resolveShown(const std::optional<QString>& rememberedEmail);
    const std::optional<User>& shown() const { return m_shown; }

    void choose(const QString& userId);
    void toggleList();
    bool listOpen() const { return m_listOpen && m_users.size() >= 2; }
    // The users under the selector, in list order, without the shown one.
    QList<User> otherUsers() const;

    bool pinMode() const { return m_pinMode; }
    void toggleMode();
    bool passwordHidden() const { return m_passwordHidden; }
    void togglePasswordHidden() { m_passwordHidden = !m_passwordHidden; }

    const QString& password() const { return m_password; }
    const QString& pin() const { return m_pin; }
    void setPassword(const QString& text) { m_password = text; }
    // At most four characters are kept; true when this made the fourth.
    bool setPin(const QString& text);

    // True in PIN mode while the shown user's PIN is locked or waits for the password.
    bool isLocked(const QDateTime& now) const;
    // The text under the PIN cells while isLocked.
    QString lockText(const QDateTime& now) const;
    bool canSubmit(bool isLoading, const QDateTime& now) const;
    LoginSubmission submit() const;

    static QString emailOf(const User& user);
    static QString avatarLetter(const User& user);
    // The role as the chooser shows it: roleDisplayName with the business's stored role names.
    QString roleBadge(const QString& role) const;
    void setRoleNames(QHash<QString, QString> names) { m_roleNames = std::move(names); }
    // The notification title for an error the sign-in left in the authentication state.
    // Tries left count down for PIN and password alike; a locked password says how long.
    static QString friendlyError(const QString& error, std::optional<int> attemptsLeft,
                                 std::optional<int> lockMinutesLeft = std::nullopt);
    // The PIN lock, with the whole minutes left when known.
    static QString lockMessage(std::optional<int> minutesLeft = std::nullopt);
    static QString pinNeedsPasswordMessage();

private:
    void syncPinModeFor(const User& user);

    QList<User> m_users;
    QHash<QString, QString> m_roleNames; // role id to its stored name
    std::optional<User> m_shown;
    std::optional<QString> m_chosenUserId;
    std::optional<QString> m_modeUserId;
    bool m_listOpen = false;
    bool m_pinMode = false;
    bool m_passwordHidden = true;
    QString m_password;
    QString m_pin;
};
