#pragma once

#include <QString>

#include <optional>

// What copyWith may change; everything else of the state is always kept.
struct AuthStateChange {
    std::optional<bool> isLoading;
    std::optional<QString> error;
    std::optional<bool> needsBusinessSetup;
    std::optional<int> pinAttemptsLeft;
    bool clearError = false;
    bool clearPinAttemptsLeft = false;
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
    std::optional<int> pinAttemptsLeft;

    AuthState copyWith(const AuthStateChange& change) const
    {
        AuthState next = *this;
        if (change.isLoading)
            next.isLoading = *change.isLoading;
        if (change.error)
            next.error = change.error;
        if (change.needsBusinessSetup)
            next.needsBusinessSetup = *change.needsBusinessSetup;
        if (change.pinAttemptsLeft)
            next.pinAttemptsLeft = change.pinAttemptsLeft;
        if (change.clearError)
            next.error.reset();
        if (change.clearPinAttemptsLeft)
            next.pinAttemptsLeft.reset();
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
