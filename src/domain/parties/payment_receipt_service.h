#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// Money paid by or to a party on account, outside any document.
struct PartyMoneyRequest {
    QString partyId;
    double amount = 0.0;                  // in the chosen currency
    std::optional<QString> currencyId;    // none: the base currency
    QString method;                       // "cash" or "bank"
    std::optional<QString> bankAccountId; // required for "bank"
    QDateTime date;
    QString description;
};

// Customer receipts and vendor payments on account. Each call is one transaction that writes
// the party's ledger row, a two-line journal entry, a cash flow row and the money side's ledger
// (the system cash account for cash, the bank account for bank), and moves both aggregate
// balances by exactly what their ledgers moved.
class PaymentReceiptService {
public:
    PaymentReceiptService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    void receiveCustomerPayment(const PartyMoneyRequest& request);
    void payVendor(const PartyMoneyRequest& request);

private:
    void post(const PartyMoneyRequest& request, bool isReceipt);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};
