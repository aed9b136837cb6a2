#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// Cash taken or paid without a chosen cash box lands on the tenant's system cash account: the
// oldest undeleted "cash" account flagged is_system.

// The tenant's system cash account, flagging the oldest cash account or creating "Cash" when
// there is none. Runs inside the caller's transaction.
QString resolveDefaultCashAccountId(AppDatabase& db, const QString& tenantId);
// The account that call would pay from, read without writing: the flagged one, else the oldest;
// none when the tenant has no cash account (that call would make one). A form shows it.
std::optional<QString> defaultCashAccountId(AppDatabase& db, const QString& tenantId);
// Start-up repair: one flagged cash account per tenant, same-named unused copies retired, and one
// made for the start-up tenant when none is flagged. Yields whether one had to be flagged or made.
bool ensureSystemCashAccount(AppDatabase& db);
// Clears the flag on every flagged cash account of a tenant but the oldest; yields how many.
int repairDuplicateSystemCashAccounts(AppDatabase& db);
// Soft-deletes unused cash accounts named like the tenant's system account; yields how many.
int retireDuplicateCashAccounts(AppDatabase& db);
