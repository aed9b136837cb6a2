#pragma once

#include "features/parties/party_money_form_state.h"

class PaymentReceiptService;

// Where the customer receipt and the vendor payment differ; everything else is one form.
struct PartyPaymentKind {
    const char* accountType;
    const char* titleKey;
    const char* notFoundKey;
    const char* balanceLabelKey;
    const char* notesHintKey;
    const char* submitKey;
    const char* descriptionKey; // "{name}": the party's name
    const char* successKey;     // "{name}": the party's name
    void (PaymentReceiptService::*operation)(const PartyMoneyRequest&);

    static const PartyPaymentKind& customer();
    static const PartyPaymentKind& vendor();
};

// Money received from a customer or paid to a vendor on account, at most the party's balance
// in the currency.
class PartyPaymentState : public PartyMoneyFormState {
public:
    PartyPaymentState(PartiesEnvironment env, const PartyPaymentKind& kind, QString accountId);

    const PartyPaymentKind& kind() const { return m_kind; }
    PartyMoneyOutcome submit();

private:
    const PartyPaymentKind& m_kind;
};
