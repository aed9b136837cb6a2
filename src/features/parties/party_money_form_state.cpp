/*
 * Carries one payment or refund form from its inputs to a posting. loadParty settles whether there
 * is a form at all, the setters collect what the user enters, and the protected steps serve a
 * submit in the order beginSubmit, request, post. The reads swallow a std::exception and answer
 * with nothing, whereas post turns it into a notice, because a failed posting has to be told to
 * the user. The free functions at the end supply the texts and page locations that belong to these
 * forms.
 */
#include "features/parties/party_money_form_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"
#include "features/parties/party_money_queries.h"
#include "session/permission_checks.h"

#include <cmath>
#include <stdexcept>

// m_env is declared before m_entryDate, so the clock is read from the member already filled and
// not from the moved-from parameter.
PartyMoneyFormState::PartyMoneyFormState(PartiesEnvironment env, QString accountType, QString accountId)
    : m_env(std::move(env))
    , m_type(std::move(accountType))
    , m_id(std::move(accountId))
    , m_entryDate(m_env.now())
{
}

void PartyMoneyFormState::loadParty()
{
    // Cleared first because without a database nothing below assigns it: a repeated call would
    // otherwise keep the earlier party and stay in the form phase.
    m_party.reset();
    try {
        if (const auto db = database())
            m_party = partyForMoney(*db, m_env.tenant(), m_type, m_id);
    } catch (const std::exception&) {
        // A read that fails counts as no party.
        m_party.reset();
    }
    m_phase = m_party ? Phase::form : Phase::missing;
}

void PartyMoneyFormState::loadDefaultCurrency()
{
    // The assignment happens only after the read has returned, so an exception leaves the current
    // choice untouched.
    try {
        if (const auto db = database())
            m_currencyId = suggestDefaultCurrencyId(*db, m_id, m_type, m_env.tenant());
    } catch (const std::exception&) {
        // No suggestion: the choice stays as it is.
    }
}

std::optional<double> PartyMoneyFormState::readAmount(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0.0)
        return std::nullopt;
    return value;
}

double PartyMoneyFormState::previewAmount() const
{
    bool ok = false;
    // Looser than readAmount, since nothing is posted from it: "-5" previews as -5 and an
    // unfinished text such as "-" as 0.
    const double value = m_amountText.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool PartyMoneyFormState::mayAdd() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::add, QString::fromLatin1(ledgerModule));
}

QList<Account> PartyMoneyFormState::bankAccounts() const
{
    try {
        if (const auto db = database())
            return moneyBankAccounts(*db, m_env.tenant());
    } catch (const std::exception&) {
    }
    return {};
}

std::shared_ptr<LiveQuery> PartyMoneyFormState::watchBankAccounts(std::function<void(QList<Account>)> onResult) const
{
    // Null means that no watch was started, so the caller has to cope without a handle.
    try {
        if (const auto db = database())
            return watchMoneyBankAccounts(*db, m_env.tenant(), std::move(onResult));
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::optional<PartyMoneyOutcome> PartyMoneyFormState::beginSubmit(double& amount)
{
    // Checked first so that a second press during a submit brings up neither the permission notice
    // nor the amount notice. This method only reads the flag; it does not raise it.
    if (m_submitting)
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::ignored, {}};
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, QString::fromLatin1(ledgerModule)))
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::refused, {}};
    // amount is written only when the result is none; after any other result the caller must not
    // use it.
    const auto read = readAmount(m_amountText);
    if (!read)
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::invalid, kv::t(QStringLiteral("enterValidAmount"))};
    amount = *read;
    return std::nullopt;
}

PartyMoneyRequest PartyMoneyFormState::request(double amount, const QString& description, bool withMoneySide) const
{
    PartyMoneyRequest request;
    request.partyId = m_id;
    request.amount = amount;
    request.currencyId = m_currencyId;
    request.date = m_entryDate;
    request.description = description;
    if (withMoneySide) {
        request.method = m_method;
        // A bank picked earlier stays in the state after a switch to "cash", so it is left out of
        // the request here.
        if (m_method == QLatin1String("bank"))
            request.bankAccountId = m_bankAccountId;
    }
    return request;
}

PartyMoneyOutcome PartyMoneyFormState::post(const ServiceCall& call, const QString& success)
{
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        // Thrown inside the try so that a missing database takes the same way to a notice as a
        // failing service.
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        call(*db, m_env.tenant(), std::optional<QString>(m_env.user()));
    } catch (const std::exception& error) {
        return PartyMoneyOutcome{PartyMoneyOutcome::Kind::failed, partyMoneyErrorNotice(error)};
    }
    // Outside the try: it is reached only after call has returned normally, and an error in the
    // push is not reported as a failed posting.
    m_env.push();
    return PartyMoneyOutcome{PartyMoneyOutcome::Kind::posted, success};
}

std::optional<PartyMoneyFormState::BalanceInCurrency>
PartyMoneyFormState::readBalance(const std::function<double(AppDatabase&, const Currency&)>& read) const
{
    try {
        const auto db = database();
        if (!db)
            return std::nullopt;
        // Resolving and reading share one try, so a code is never returned without its figure.
        const Currency currency = resolveCurrency(*db, m_env.tenant(), m_currencyId);
        return BalanceInCurrency{currency.code, read(*db, currency)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool PartyMoneyFormState::exceedsBalance(double amount, double balance)
{
    // With a balance of 99.9999999999 an amount of 100 still passes, as the limit is about
    // 100.0000000009; 100.01 does not.
    return amount > balance + 1e-9;
}

QString PartyMoneyFormState::descriptionOr(const QString& defaultKey) const
{
    // Notes of blanks alone count as empty and give the default text.
    const QString notes = m_notesText.trimmed();
    return notes.isEmpty() ? kv::t(defaultKey, {{QStringLiteral("name"), partyName()}}) : notes;
}

QString partyMoneyBalanceText(double balance)
{
    return QString::number(balance, 'f', 2);
}

QString partyMoneyErrorNotice(const std::exception& error)
{
    return kv::t(QStringLiteral("error")) + QStringLiteral(": ") + partiesErrorText(error);
}

QList<PartyMoneyLink> partyMoneyLinks(const QString& accountType, const QString& accountId)
{
    // For a customer with the id "c1" the first location is "/customers/c1/payment".
    if (accountType == QLatin1String("customer"))
        return {{QStringLiteral("receiveCustomerPayment"), QStringLiteral("/customers/%1/payment").arg(accountId)},
                {QStringLiteral("customerRefund"), QStringLiteral("/customers/%1/refund").arg(accountId)}};
    if (accountType == QLatin1String("vendor"))
        return {{QStringLiteral("payVendor"), QStringLiteral("/vendors/%1/payment").arg(accountId)},
                {QStringLiteral("vendorRefund"), QStringLiteral("/vendors/%1/refund").arg(accountId)}};
    return {};
}
