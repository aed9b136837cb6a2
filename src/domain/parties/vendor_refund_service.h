#pragma once

#include "domain/accounting/currency_ledger.h"
#include "domain/parties/payment_receipt_service.h"

// Goods returned to a vendor and the money the vendor then pays back. A return lowers the
// vendor's running balance (a debit on a credit-normal party) and may leave the vendor owing
// the business (a negative balance); the refund payment brings that money in, at most what the
// vendor owes.
class VendorRefundService {
public:
    VendorRefundService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    // Method and bank account of the request are not used: no money moves.
    void recordVendorRefund(const PartyMoneyRequest& request);
    void payVendorRefund(const PartyMoneyRequest& request);

    // What the vendor owes the business in the currency, 0 when nothing.
    double refundableBalance(const QString& vendorId, const std::optional<QString>& currencyId);

private:
    // The period, the amount and the vendor checked before anything is written.
    Account requireVendorRequest(const PartyMoneyRequest& request);
    CurrencyLedgerPostResult postVendorLedgerRow(const PartyMoneyRequest& request, const std::optional<QString>& currencyId,
                                                 QLatin1String direction, const QString& referenceType);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};
