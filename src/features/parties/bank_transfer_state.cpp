/*
 * Holds the entries of a bank transfer and records it from the page's own account to the chosen
 * bank. load() has to run first, as it supplies the candidates that the target index points into.
 * submit() checks the entries again itself and turns exceptions from the database or the service
 * into a failed result with a text.
 */
#include "features/parties/bank_transfer_state.h"

#include "database/app_database.h"
#include "domain/accounting/bank_transaction_service.h"
#include "domain/parties/party_account_service.h"
#include "features/parties/parties_queries.h"

BankTransferState::BankTransferState(PartiesEnvironment env, QString accountId)
    : m_env(std::move(env))
    , m_id(std::move(accountId))
{
}

void BankTransferState::load()
{
    const auto db = m_env.openDatabase();
    m_candidates = db ? otherBankAccounts(*db, m_env.tenant(), m_id) : QList<Account>{};
    m_target = m_candidates.isEmpty() ? -1 : 0;
    m_amountText.clear();
    m_description.clear();
    m_busy = false;
}

void BankTransferState::setTarget(int index)
{
    // An index outside the list is ignored and the earlier target stays, so m_target is either -1
    // or a valid position.
    if (index >= 0 && index < m_candidates.size())
        m_target = index;
}

std::optional<double> BankTransferState::readAmount(const QString& text)
{
    const auto amount = readPartyAmount(text);
    // The negated comparison also refuses NaN, for which "<= 0" would be false and let it through.
    if (!amount || !(*amount > 0.0))
        return std::nullopt;
    return amount;
}

BankTransferState::Result BankTransferState::submit()
{
    const auto amount = readAmount(m_amountText);
    // The target test also guards the index into m_candidates below, since -1 stands for an empty
    // list.
    if (!amount || m_target < 0 || m_busy)
        return {};
    m_busy = true;
    Result result{Outcome::done, {}};
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        BankTransactionService(*db, m_env.tenant())
            .transferBetweenBanks({m_id, m_candidates[m_target].id, *amount, m_env.now(), m_description.trimmed()});
        m_env.push();
    } catch (const std::exception& error) {
        result = {Outcome::failed, partiesErrorText(error)};
    }
    // Reached after success and after a caught failure, so a failed transfer can be submitted
    // again.
    m_busy = false;
    return result;
}
