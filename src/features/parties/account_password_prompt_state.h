#pragma once

#include "features/parties/parties_environment.h"

#include <QString>

#include <functional>

class QObject;

// The check of a typed password: the answer arrives later, through done.
using AccountPasswordCheck = std::function<void(const QString& password, std::function<void(bool)> done)>;

// The signed-in user's own password, checked against their stored hash on a thread of its own
// (delivered on context's thread, nothing once context is gone). No user, no row or no hash
// answers no.
AccountPasswordCheck currentUserPasswordCheck(const PartiesEnvironment& env, QObject* context);

// The prompt before opening a locked account or unblocking one, without widgets.
class AccountPasswordPromptState {
public:
    enum class Kind { locked, unblock };

    AccountPasswordPromptState(Kind kind, QString accountName, AccountPasswordCheck check);

    Kind kind() const { return m_kind; }
    QString titleKey() const;
    QString message() const;
    QString confirmKey() const;
    QString colour() const;

    void setPassword(const QString& text);
    const QString& password() const { return m_password; }
    // Starts a check unless the field is empty or one runs; false when none started. onAnswer
    // receives the answer after the state took it in (failed set on a no).
    bool attempt(std::function<void(bool)> onAnswer);
    // Forgets the typed text, as the prompt does when it closes.
    void clear();

    bool obscured = true;
    bool failed = false;
    bool busy = false;

private:
    Kind m_kind;
    QString m_accountName;
    AccountPasswordCheck m_check;
    QString m_password;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
