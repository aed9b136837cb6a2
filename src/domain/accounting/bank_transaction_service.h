#pragma once

#include <QDateTime>
#include <QString>

class AppDatabase;

struct BankTransferRequest {
    QString sourceBankAccountId;
    QString targetBankAccountId;
    double amount = 0.0; // base currency
    QDateTime date;
    QString note;
};

// Moves base-currency money between two of the tenant's bank accounts in one transaction: a
// ledger row and a bank ledger row on each side, one entry on "2500" and both aggregate
// balances.
class BankTransactionService {
public:
    BankTransactionService(AppDatabase& db, QString tenantId);

    void transferBetweenBanks(const BankTransferRequest& request);

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
