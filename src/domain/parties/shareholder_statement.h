#pragma once

#include "database/schema_accounting.h"

#include <QHash>
#include <QString>

#include <vector>

class AppDatabase;

// What a shareholder's voucher and statement print, read in one go off the interface thread so
// that the PDF can be made on a worker without the database. Every read is the tenant's.

struct ShareholderVoucherData {
    CurrencyLedgerEntry entry;
    QString currencyCode; // empty when the currency row is gone
    double balance = 0.0; // the shareholder's balance in the entry's currency now; 0 without a row
};

// Refuses with "noData" when the tenant holds no such entry (deleted meanwhile).
ShareholderVoucherData readShareholderVoucher(AppDatabase& db, const QString& tenantId, const QString& entryId);

struct ShareholderStatementData {
    QString accountId;
    QString name;
    QString phone;
    QHash<QString, QString> currencyCodes; // id to code
    // Oldest first: by entry date, then creation, then the order written.
    std::vector<CurrencyLedgerEntry> entries;
    std::vector<CurrencyRunningBalance> balances;
};

// Refuses with "noData" when the tenant holds no such shareholder.
ShareholderStatementData readShareholderStatement(AppDatabase& db, const QString& tenantId, const QString& accountId);

// The running balance of each entry's currency just after it, walking the entries in the order
// given: a debit takes its amount off, anything else adds it; each total kept to the cent.
QHash<QString, double> shareholderBalancesAfter(const std::vector<CurrencyLedgerEntry>& entries);
