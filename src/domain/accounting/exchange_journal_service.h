#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;

// One side of an exchange voucher: a chart account and an amount in a currency.
struct ExchangeVoucherSide {
    QString coaAccountId;
    std::optional<QString> currencyId; // none: the base currency
    double amount = 0.0;
};

struct ExchangeVoucher {
    ExchangeVoucherSide credit;
    ExchangeVoucherSide debit;
    QDateTime date;
    QString voucherId; // the journal entry id; the same id when an edited voucher is posted again
    bool isNew = true;
    std::function<QString(const QString& coaAccountId)> accountLabel;
    QString memo;
};

struct ExchangeJournalPosted {
    double difference = 0.0; // debit base - credit base; above zero a gain
    std::optional<CoaAccount> createdGainLossAccount;
};

struct GainLossAccount {
    CoaAccount account;
    bool created = false;
};

// Moves value between two chart accounts, each side in its own currency. The base-currency
// difference of the sides goes to "4300" inside the same entry, so the entry balances without
// any other row; a side whose chart account belongs to a party moves that party's ledger by
// exactly its journal line. Each call is one transaction.
class ExchangeJournalService {
public:
    ExchangeJournalService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    ExchangeJournalPosted post(const ExchangeVoucher& voucher);
    // An edit: the voucher's reversal and its new posting commit together, so a post that fails
    // leaves the voucher, its ledger rows and the party balances as they were.
    ExchangeJournalPosted update(const QString& voucherId, const ExchangeVoucher& voucher);
    // Undoes the party ledgers of a posted voucher and removes its lines; the entry row stays.
    void reverse(const QString& voucherId);
    void deleteVoucher(const QString& voucherId);
    GainLossAccount ensureGainLossAccount();

private:
    void reverseInside(const QString& voucherId);
    void postPartyLeg(const ExchangeVoucher& voucher, const ExchangeVoucherSide& side, const QString& direction);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};
