#pragma once

#include "database/app_database.h"
#include "domain/accounting/journal_posting.h"

// The asset walks' garage: a vendor, and the payables ledger its work is owed on, as the parties
// and chart screens leave them. Answers the ledger's id.
inline QString addGarageAndPayable(AppDatabase& db, const QString& tenant)
{
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("vend-garage"), tenant, QStringLiteral("vendor"),
                                                   QStringLiteral("Kabul Garage")));
    return getOrCreateCoaAccount(db, QStringLiteral("2000"), QStringLiteral("Accounts Payable"), QStringLiteral("credit"), tenant,
                                 QStringLiteral("liability"))
        .id;
}
