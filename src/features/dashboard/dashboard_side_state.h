#pragma once

#include "base/reference_labels.h"
#include "database/schema_accounting.h"
#include "database/schema_tables.h"
#include "platform/sync/sync_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct AccountMeta;

// ---- Reminders ----

inline constexpr int kDashboardReminderCount = 5;

// Due once its time has come: a reminder set for exactly now is due.
bool reminderIsDue(const Reminder& reminder, const QDateTime& now);
// The first five of the open reminders, soonest first as the list comes.
QList<Reminder> dashboardReminders(const QList<Reminder>& upcoming);
// "MMM d, y • hh:mm a", with English month names and markers whatever the language.
QString reminderTimeText(const QDateTime& remindAt);

// ---- Expiry alerts ----

struct ExpiryStatus {
    QString text;
    bool expired = false; // the danger colour; amber otherwise
};
// Expired some days ago, today, in days up to 31, and in months (days / 30, a half rounded up).
ExpiryStatus expiryStatus(int daysLeft, const TranslateFunction& translate);

// ---- Currencies ----

// One decimal from 100, two from 1, four below (negatives included); no grouping.
QString dashboardRate(double rate);

struct CurrencyCardRow {
    QString id;
    QString code;
    bool isBase = false;
    QString rate;    // one unit in the base currency
    QString inverse; // one base unit in this currency
};
// The base code is the flagged currency's, or the fallback text when none is flagged; a rate of
// 0 counts as 1.
QString currencyCardBaseCode(const std::vector<Currency>& currencies, const QString& fallback);
std::vector<CurrencyCardRow> currencyCardRows(const std::vector<Currency>& currencies, const QString& fallback);
// Making a currency the base asks first only when it is not the base yet and another exists.
bool currencySwitchNeedsConfirmation(const std::vector<Currency>& currencies, const Currency& edited, bool makeBase);

// ---- System cards ----

// The local server's status line: "Running at <address>:<port>" (— for an unknown address) or
// "Not running".
QString localServerStatusText(bool running, const std::optional<QString>& address, int port, const TranslateFunction& translate);

struct SyncCardText {
    bool allSynced = true;
    QString status;
    QString message;
    QString button;
    bool offersLink = false; // the button links the business instead of syncing it
};
// The card's words for the one sync state: "All synced" only once a sync completed with nothing
// waiting; the failure's cause, or "Not linked to the cloud" (with "Link to the cloud" when
// linking is offered), as the chip and the sidebar say it.
SyncCardText syncCardText(const SyncState& state, const TranslateFunction& translate, bool linkOffered = false);

// Why a local backup cannot be written here, as a translation key, or none when it can: no
// business open, one reached over the local network, or one without a file.
std::optional<QString> localBackupRefusal(const std::optional<AccountMeta>& meta);
