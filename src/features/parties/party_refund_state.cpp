/*
 * Decides which inputs and texts a refund form shows and posts the refund when it is submitted.
 * submit is the single entry: it runs beginSubmit, branches on the party and clears the submitting
 * flag when the branch returns. The customer branch compares the amount with the refundable credit
 * first; the vendor branch records a goods return or pays a refund, depending on the mode. The
 * form and the submit share the same visibility rules, so a bank account is demanded just when its
 * field applies.
 */
#include "features/parties/party_refund_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/parties/customer_refund_service.h"
#include "domain/parties/vendor_refund_service.h"

namespace {
namespace party_refund_state {

QString key(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace party_refund_state
} // namespace

// Tests the party parameter, since m_party is not yet initialised while the base is constructed.
PartyRefundState::PartyRefundState(PartiesEnvironment env, Party party, QString accountId)
    : PartyMoneyFormState(std::move(env), party == Party::customer ? party_refund_state::key("customer") : party_refund_state::key("vendor"), std::move(accountId))
    , m_party(party)
{
}

bool PartyRefundState::showsMethod() const
{
    return m_party == Party::customer || m_mode == QLatin1String("payment");
}

// The method alone is not enough: a vendor in mode "refund" may still have "bank" picked from
// before, and then showsMethod() is false and no account is asked for.
bool PartyRefundState::showsBankAccount() const
{
    return showsMethod() && method() == QLatin1String("bank");
}

QString PartyRefundState::titleKey() const
{
    using namespace party_refund_state;
    return m_party == Party::customer ? key("customerRefund") : key("vendorRefund");
}

QString PartyRefundState::balanceLabelKey() const
{
    using namespace party_refund_state;
    return m_party == Party::customer ? key("outstandingBalance") : key("balance");
}

QString PartyRefundState::amountLabelKey() const
{
    using namespace party_refund_state;
    return m_party == Party::customer ? key("refundAmountRequired") : key("amountRequired");
}

QString PartyRefundState::methodLabelKey() const
{
    using namespace party_refund_state;
    return m_party == Party::customer ? key("refundMethodRequired") : key("paymentMethodRequired");
}

QString PartyRefundState::notesLabelKey() const
{
    using namespace party_refund_state;
    return m_party == Party::customer ? key("reason") : key("reasonNotes");
}

QString PartyRefundState::buttonKey() const
{
    using namespace party_refund_state;
    if (m_party == Party::customer)
        return key("issueRefund");
    return m_mode == QLatin1String("payment") ? key("issuePayment") : key("recordReturn");
}

// An account counts as missing both when none was set and when the id is an empty string.
bool PartyRefundState::lacksBankAccount() const
{
    return showsBankAccount() && (!bankAccountId() || bankAccountId()->isEmpty());
}

PartyMoneyOutcome PartyRefundState::submit()
{
    double amount = 0.0;
    if (auto stop = beginSubmit(amount))
        return *stop;
    PartyMoneyOutcome outcome = m_party == Party::customer ? submitCustomerRefund(amount) : submitVendorTransaction(amount);
    // Clears the flag whatever the outcome, including the invalid ones returned after a branch has
    // set it.
    m_submitting = false;
    return outcome;
}

PartyMoneyOutcome PartyRefundState::submitCustomerRefund(double amount)
{
    using namespace party_refund_state;
    // What the service would accept: the credit the customer holds in the currency.
    const auto refundable = readBalance([this](AppDatabase& db, const Currency& currency) {
        return CustomerRefundService(db, env().tenant(), std::optional<QString>(env().user()))
            .refundableBalance(accountId(), currency.id);
    });
    if (!refundable)
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::silent, {}};
    if (exceedsBalance(amount, refundable->amount))
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::invalid, refundExceedsCreditText(refundable->code, refundable->amount)};
    m_submitting = true;
    // Comes after the credit check, so with both problems the user gets the credit message.
    if (lacksBankAccount())
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::invalid, kv::t(key("selectBankAccount"))};
    const PartyMoneyRequest refund = request(amount, descriptionOr(key("refundTo")), true);
    return post(
        [&](AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId) {
            CustomerRefundService(db, tenantId, userId).issueCustomerRefund(refund);
        },
        kv::t(key("refundIssuedTo"), {{QStringLiteral("name"), partyName()}}));
}

PartyMoneyOutcome PartyRefundState::submitVendorTransaction(double amount)
{
    using namespace party_refund_state;
    m_submitting = true;
    // Any mode other than "payment" is a goods return, matching showsMethod and buttonKey. The
    // bank account check is passed over here, as no money moves.
    if (m_mode != QLatin1String("payment")) {
        const PartyMoneyRequest goodsReturn = request(amount, descriptionOr(key("goodsReturnedTo")), false);
        return post(
            [&](AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId) {
                VendorRefundService(db, tenantId, userId).recordVendorRefund(goodsReturn);
            },
            kv::t(key("goodsReturnRecorded")));
    }
    // Only mode "payment" gets here, so showsMethod() holds and the check comes down to the method
    // and the account id.
    if (lacksBankAccount())
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::invalid, kv::t(key("selectBankAccount"))};
    const PartyMoneyRequest payment = request(amount, descriptionOr(key("refundPaymentTo")), true);
    return post([&](AppDatabase& db, const QString& tenantId,
                    const std::optional<QString>& userId) { VendorRefundService(db, tenantId, userId).payVendorRefund(payment); },
                kv::t(key("refundPaymentIssued")));
}
