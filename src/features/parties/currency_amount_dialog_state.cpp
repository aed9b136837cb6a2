/*
 * Keeps the chosen currency and the typed amount of the two currency dialogs, and saves them as a
 * credit limit or as a balance adjustment. The purpose, fixed at construction, picks the text keys
 * as well as the service that save() calls. load() comes first, since the selection is an index
 * into the currencies it reads. save() reports problems as a finished, translated message and asks
 * for a push only after a success.
 */
#include "features/parties/currency_amount_dialog_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/balance_adjustment.h"
#include "domain/parties/credit_limit.h"
#include "domain/parties/party_account_service.h"
#include "features/parties/parties_queries.h"

CurrencyAmountDialogState::CurrencyAmountDialogState(PartiesEnvironment env, Purpose purpose, QString accountType,
                                                     QString accountId)
    : m_env(std::move(env))
    , m_purpose(purpose)
    , m_type(std::move(accountType))
    , m_id(std::move(accountId))
{
}

// Returns false when there is no database or no active currency, which leaves nothing to select.
// Otherwise the first currency is selected.
bool CurrencyAmountDialogState::load()
{
    const auto db = m_env.openDatabase();
    m_currencies = db ? activePartyCurrencies(*db, m_env.tenant()) : QList<Currency>{};
    m_selected = m_currencies.isEmpty() ? -1 : 0;
    return !m_currencies.isEmpty();
}

QString CurrencyAmountDialogState::currencyLabel(const Currency& currency)
{
    return currency.code + QStringLiteral(" — ") + currency.nameEn;
}

void CurrencyAmountDialogState::select(int index)
{
    // Ignores an index outside the list, so m_selected stays either -1 or a valid position and
    // selectedCurrencyId() can index with it.
    if (index >= 0 && index < m_currencies.size())
        m_selected = index;
}

QString CurrencyAmountDialogState::selectedCurrencyId() const
{
    return m_selected < 0 ? QString() : m_currencies[m_selected].id;
}

double CurrencyAmountDialogState::value() const
{
    // Text that can't be read as an amount counts as 0, the same as a typed 0.
    return readPartyAmount(m_amountText).value_or(0.0);
}

QString CurrencyAmountDialogState::titleKey() const
{
    return m_purpose == Purpose::creditLimit ? QStringLiteral("setCreditLimit") : QStringLiteral("addCurrencyBalance");
}

QString CurrencyAmountDialogState::fieldKey() const
{
    return m_purpose == Purpose::creditLimit ? QStringLiteral("limitAmount") : QStringLiteral("amount");
}

QString CurrencyAmountDialogState::hintKey() const
{
    if (m_purpose == Purpose::creditLimit)
        return QStringLiteral("clearLimitHint");
    // The meaning of a positive amount depends on the account type: for a credit-normal one it
    // raises what is owed to the account, for the others it raises their balance.
    return isCreditNormalLedgerEntity(m_type) ? QStringLiteral("positiveMeansOweMore")
                                              : QStringLiteral("positiveMeansBalanceIncreases");
}

QString CurrencyAmountDialogState::confirmKey() const
{
    return m_purpose == Purpose::creditLimit ? QStringLiteral("save") : QStringLiteral("add");
}

CurrencyAmountDialogState::Result CurrencyAmountDialogState::save()
{
    const double v = value();
    // A zero adjustment would change nothing and is ignored, while a zero credit limit goes on to
    // the service. With no currency selected, both purposes stop here.
    if (m_selected < 0 || (m_purpose == Purpose::balanceAdjustment && v == 0.0))
        return {};
    try {
        // A missing database is thrown as an error, so it takes the same path to a message as a
        // failure inside the services.
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        if (m_purpose == Purpose::creditLimit) {
            setCreditLimit(*db, m_env.tenant(), m_type, m_id, selectedCurrencyId(), v);
        } else {
            // The text of the language in use at the moment of saving.
            addBalanceAdjustment(
                *db, m_env.tenant(),
                {m_id, m_type, selectedCurrencyId(), v, kv::t(QStringLiteral("balanceAdjustment")), m_env.now()});
        }
    } catch (const std::exception& error) {
        // The outer text names the action that failed and takes the error's own text as its
        // "error" value.
        const QString key
            = m_purpose == Purpose::creditLimit ? QStringLiteral("errorSavingCreditLimit") : QStringLiteral("errorAddingBalance");
        return {Outcome::failed, kv::t(key, {{QStringLiteral("error"), partiesErrorText(error)}})};
    }
    // Comes after the try block, so it runs only once the services have returned without an
    // exception; the failure branch has already left.
    m_env.push();
    return {Outcome::saved, {}};
}
