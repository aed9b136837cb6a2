#pragma once

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;
struct Account;

// Cash taken or paid without a chosen cash box lands on the tenant's system cash account: the
// oldest undeleted "cash" account flagged is_system.

// The tenant's system cash account, flagging the oldest cash account or creating "Cash" when
// there is none. Runs inside the caller's transaction.
QString resolveDefaultCashAccountId(AppDatabase& db, const QString& tenantId);
// The account that call would pay from, read without writing: the flagged one, else the oldest;
// none when the tenant has no cash account (that call would make one). A form shows it.
std::optional<QString> defaultCashAccountId(AppDatabase& db, const QString& tenantId);
// The cash account a form's box shows, and so the one its payment is sent to: the chosen one while
// it is among the listed accounts, else that default while it is listed; none when neither is.
std::optional<QString> shownCashAccountId(const QList<Account>& listed, const std::optional<QString>& chosen,
                                          const std::optional<QString>& defaultId);
// Start-up repair: one flagged cash account per tenant, same-named unused copies retired, and one
// made for the start-up tenant when none is flagged. Yields whether one had to be flagged or made.
bool ensureSystemCashAccount(AppDatabase& db);
// Clears the flag on every flagged cash account of a tenant but the oldest; yields how many.
int repairDuplicateSystemCashAccounts(AppDatabase& db);
// Soft-deletes unused cash accounts named like the tenant's system account; yields how many.
int retireDuplicateCashAccounts(AppDatabase& db);
