#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

// Where a lot with an expiry date stands today: expired once its day has passed, near expiry
// from the first day of its product's alert window up to and on its day, else fine.
struct ExpiryClassification {
    // Calendar days from today to the expiry day: 0 on the day, negative once it has passed.
    int daysLeft = 0;
    // Today is on or after the first day of the alert window.
    bool inAlertWindow = false;

    bool expired() const { return daysLeft < 0; }
    bool nearExpiry() const { return daysLeft >= 0 && inAlertWindow; }

    bool operator==(const ExpiryClassification&) const = default;
};

// The window is the product's alert months before the expiry day (1 when none), as the
// catalogue's expiring-products list counts it; only the expiry's local day counts, not its
// time. Today is the caller's, so the rule never reads a clock.
ExpiryClassification classifyExpiry(std::optional<int> alertMonths, const QDateTime& expiry, const QDate& today);
// The same for an expiry already turned into its local day.
ExpiryClassification classifyExpiryDay(std::optional<int> alertMonths, const QDate& expiryDay, const QDate& today);
