#pragma once

#include <QDateTime>
#include <QString>

class AppDatabase;

// A signed change of a party's balance in one currency, as the account page records it.
struct BalanceAdjustment {
    QString accountId;
    QString accountType;
    QString currencyId;
    double amount = 0.0; // positive: towards the type's normal side
    QString description;
    QDateTime date;
};

// Records the adjustment in one transaction: the party's ledger row ("manual_adjustment", the
// description) with its running balance, a balanced journal entry between the party type's
// parent account and Opening Balance Equity (3900), so that the party ledgers and their control
// accounts stay equal, and accounts.balance moved by the signed base amount with its record
// {"id", "balance"}. A closed date is refused before anything is written; an amount of 0 writes
// nothing. Yields the signed base amount. The caller asks for a push.
double addBalanceAdjustment(AppDatabase& db, const QString& tenantId, const BalanceAdjustment& adjustment);
