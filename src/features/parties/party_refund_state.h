#pragma once

#include "features/parties/party_money_form_state.h"

// Refunds with one party. A customer is paid back the credit they hold, at most that credit
// in the currency. A vendor either takes goods back (mode "refund": no money moves, what the
// business owes drops and may go below zero) or pays back what it owes (mode "payment",
// checked by the service alone).
class PartyRefundState : public PartyMoneyFormState {
public:
    enum class Party { customer, vendor };

    PartyRefundState(PartiesEnvironment env, Party party, QString accountId);

    Party partyKind() const { return m_party; }
    // The vendor's mode: "refund" (the start) or "payment"; a switch keeps every other input.
    const QString& mode() const { return m_mode; }
    void setMode(const QString& mode) { m_mode = mode; }

    bool showsMethod() const;
    bool showsBankAccount() const;
    QString titleKey() const;
    QString balanceLabelKey() const;
    QString amountLabelKey() const;
    QString methodLabelKey() const;
    QString notesLabelKey() const;
    QString buttonKey() const;

    PartyMoneyOutcome submit();

private:
    PartyMoneyOutcome submitCustomerRefund(double amount);
    PartyMoneyOutcome submitVendorTransaction(double amount);
    bool lacksBankAccount() const;

    Party m_party;
    QString m_mode = QStringLiteral("refund");
};
