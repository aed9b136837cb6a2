#pragma once

#include "base/domain_exceptions.h"
#include "domain/parties/payment_receipt_service.h"

// A refund above the credit the customer holds. The message names that credit, not the balance
// the customer owes, which the account card shows beside it.
class RefundExceedsCreditException : public DomainException {
public:
    RefundExceedsCreditException(const QString& currencyCode, double refundableCredit);
    double refundableCredit() const { return m_refundableCredit; }

private:
    double m_refundableCredit;
};

// The refusal's text: the refundable credit in the currency, with two decimals.
QString refundExceedsCreditText(const QString& currencyCode, double refundableCredit);

// Pays money back to a customer who holds a credit with the business (a negative running
// balance in the currency), at most that credit. One transaction: the customer's ledger row
// (a debit, bringing the credit back towards zero), the journal entry on "1101" against cash or
// bank, and the money side paid out.
class CustomerRefundService {
public:
    CustomerRefundService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    void issueCustomerRefund(const PartyMoneyRequest& request);

    // What can be refunded in the currency: the customer's credit, 0 when there is none.
    double refundableBalance(const QString& customerId, const std::optional<QString>& currencyId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};
