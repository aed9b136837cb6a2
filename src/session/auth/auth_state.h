#pragma once

#include <QString>

#include <optional>

// What copyWith may change; everything else of the state is always kept.
struct AuthStateChange {
    std::optional<bool> isLoading;
    std::optional<QString> error;
    std::optional<bool> needsBusinessSetup;
    std::optional<int> attemptsLeft;
    std::optional<int> lockMinutesLeft;
    bool clearError = false;
    bool clearAttemptsLeft = false;
};

// Who is signed in to the open business. A signed-in state is only ever built whole, never
// derived with copyWith.
struct AuthState {
    bool isAuthenticated = false;
    std::optional<QString> token;
    std::optional<QString> userId;
    std::optional<QString> tenantId;
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<QString> rememberedEmail;
    bool needsBusinessSetup = false;
    // After a refused PIN or password: the tries left, and the minutes a lock still lasts.
    std::optional<int> attemptsLeft;
    std::optional<int> lockMinutesLeft;

    AuthState copyWith(const AuthStateChange& change) const
    {
        AuthState next = *this;
        if (change.isLoading)
            next.isLoading = *change.isLoading;
        if (change.error)
            next.error = change.error;
        if (change.needsBusinessSetup)
            next.needsBusinessSetup = *change.needsBusinessSetup;
        if (change.attemptsLeft)
            next.attemptsLeft = change.attemptsLeft;
        if (change.lockMinutesLeft)
            next.lockMinutesLeft = change.lockMinutesLeft;
        if (change.clearError)
            next.error.reset();
        if (change.clearAttemptsLeft) {
            next.attemptsLeft.reset();
            next.lockMinutesLeft.reset();
        }
        return next;
    }

    static AuthState signedOut(std::optional<QString> rememberedEmail = {})
    {
        AuthState state;
        state.rememberedEmail = std::move(rememberedEmail);
        return state;
    }

    // Signed in as a known user.
    bool isSignedIn() const { return isAuthenticated && userId.has_value(); }

    bool operator==(const AuthState&) const = default;
};
