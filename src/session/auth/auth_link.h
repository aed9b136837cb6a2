#pragma once

#include <functional>
#include <memory>

class AuthNotifier;
class QObject;
class StateNode;

// How a screen reaches the sign-in state. The application's notifier is replaced every time a
// business is opened, so a screen never keeps a bare pointer to one: it asks for the current
// notifier when it acts, and follows the replacement to hear the state of the one now current.
struct AuthLink {
    // The notifier current now, or null when there is none.
    std::function<std::shared_ptr<AuthNotifier>()> current;
    // Changes whenever current() may answer another notifier; null when it never does.
    StateNode* replaced = nullptr;

    explicit operator bool() const { return static_cast<bool>(current); }
    std::shared_ptr<AuthNotifier> get() const;

    // The application's notifier, as authStateProvider serves it.
    static AuthLink application();
    // A notifier the caller keeps alive for as long as the link is used (tests, previews).
    static AuthLink borrowed(AuthNotifier& notifier);
};

// Calls onChange on receiver's thread whenever the state of the current notifier changes or
// another notifier becomes current; the following ends with receiver.
void followAuth(QObject* receiver, const AuthLink& link, std::function<void()> onChange);
