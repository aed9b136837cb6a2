/*
 * Supplies the two fixed payment kinds and carries out a submit for either one. A submit has to
 * get past beginSubmit, then compares the amount with the party's running balance in the currency,
 * and then posts through the service method named by the kind. Nothing is posted unless both steps
 * let it through.
 */
#include "features/parties/party_payment_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/parties/payment_receipt_service.h"

const PartyPaymentKind& PartyPaymentKind::customer()
{
    // The fields are filled by position, and eight of them are plain strings, so a swapped pair
    // would compile and show the wrong text. The object is static because PartyPaymentState keeps
    // only a reference to it.
    static const PartyPaymentKind kind{
        "customer",           "receiveCustomerPayment", "customerNotFound",
        "outstandingBalance", "paymentRefHint",         "recordPayment",
        "paymentFrom",        "paymentReceivedFrom",    &PaymentReceiptService::receiveCustomerPayment};
    return kind;
}

const PartyPaymentKind& PartyPaymentKind::vendor()
{
    static const PartyPaymentKind kind{"vendor",    "payVendor",     "vendorNotFound",
                                       "amountDue", "chequeRefHint", "sendPayment",
                                       "paymentTo", "paymentSentTo", &PaymentReceiptService::payVendor};
    return kind;
}

PartyPaymentState::PartyPaymentState(PartiesEnvironment env, const PartyPaymentKind& kind, QString accountId)
    : PartyMoneyFormState(std::move(env), QString::fromLatin1(kind.accountType), std::move(accountId))
    , m_kind(kind)
{
}

PartyMoneyOutcome PartyPaymentState::submit()
{
    double amount = 0.0;
    if (auto stop = beginSubmit(amount))
        return *stop;
    const auto balance = readBalance([this](AppDatabase& db, const Currency& currency) {
        return getRunningBalance(db, currency.id, accountId(), accountType(), env().tenant());
    });
    // Without a balance there is nothing to compare against, so the attempt ends with an empty
    // message.
    if (!balance)
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::silent, {}};
    if (exceedsBalance(amount, balance->amount))
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::invalid,
                                 kv::t(QStringLiteral("amountExceedsBalance"),
                                       {{QStringLiteral("code"), balance->code},
                                        {QStringLiteral("balance"), partyMoneyBalanceText(balance->amount)}})};
    // Set only after the checks, so the early returns above need not clear it.
    m_submitting = true;
    const QString name = partyName();
    const PartyMoneyRequest posting = request(amount, descriptionOr(QString::fromLatin1(m_kind.descriptionKey)), true);
    const auto operation = m_kind.operation;
    PartyMoneyOutcome outcome = post(
        [&](AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId) {
            // operation is a member pointer, so the one call below reaches receiveCustomerPayment
            // or payVendor, depending on the kind.
            PaymentReceiptService service(db, tenantId, userId);
            (service.*operation)(posting);
        },
        kv::t(QString::fromLatin1(m_kind.successKey), {{QStringLiteral("name"), name}}));
    // A posted payment leaves the form; the flag stays set until it has gone.
    if (outcome.kind != PartyMoneyOutcome::Kind::posted)
        m_submitting = false;
    return outcome;
}
