/*
 * Reads one account's row and credit limits into a cached copy and answers the page's questions
 * from it. The flag and text getters see what the last load() found, so load() has to run first,
 * and again after writeFlag(), which changes the stored row but not the cache. The writers test no
 * right in their own code; the can… methods answer that for the caller. Failures come back from
 * the writers as text rather than as exceptions.
 */
#include "features/parties/account_detail_state.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/parties/party_account_service.h"
#include "features/parties/accounts_ledger_state.h"
#include "features/parties/parties_queries.h"
#include "session/permission_checks.h"

AccountDetailState::AccountDetailState(PartiesEnvironment env, QString entityType, QString accountId, QString module)
    : m_env(std::move(env))
    , m_type(std::move(entityType))
    , m_id(std::move(accountId))
    , m_module(std::move(module))
{
}

QString AccountDetailState::typeLabel(const QString& type)
{
    const QString key = AccountsLedgerState::typeChipKey(type);
    return key.isEmpty() ? QString() : kv::t(key);
}

QString AccountDetailState::typeColour() const
{
    return AccountsLedgerState::typeColour(m_type);
}

QString AccountDetailState::avatarLetter() const
{
    return AccountsLedgerState::avatarLetter(m_info.name);
}

void AccountDetailState::load()
{
    // Emptied before the read, so an account that is gone or a database that does not open leaves
    // no earlier flags or limits behind.
    m_info = {};
    m_limits.clear();
    const auto db = m_env.openDatabase();
    const auto row = db ? PartyAccountService(*db, m_env.tenant()).account(m_id) : std::nullopt;
    if (!row) {
        // The header still gets a title here; found stays false and the flags keep their defaults.
        m_info.name = typeLabel();
        return;
    }
    // Turns empty text into no value, so the page has a single case for a missing detail.
    const auto present = [](const std::optional<QString>& text) { return text && !text->isEmpty() ? text : std::nullopt; };
    m_info.found = true;
    m_info.name = account_names::partyAccount(row->name, row->isSystem);
    m_info.phone = present(row->phone);
    m_info.email = present(row->email);
    m_info.addressLine = present(row->address ? row->address : row->accountNumber);
    m_info.isPinned = row->isPinned;
    m_info.isBlocked = row->isBlocked;
    m_info.isLocked = row->isLocked;
    m_info.isSystem = row->isSystem;
    if (!showsCreditLimits())
        return;
    // Keyed by id up front, so the loop below needs no query per limit.
    QHash<QString, Currency> currencies;
    for (const Currency& currency :
         db->currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_env.tenant()}}))
        currencies.insert(currency.id, currency);
    for (const CurrencyBalance& limit : storedCreditLimits(*db, m_env.tenant(), m_type, m_id)) {
        if (limit.amount == 0.0)
            continue;
        const auto currency = currencies.find(limit.currencyId);
        // A limit whose currency is not among the tenant's still gets its tile, with "?" as code
        // and no symbol: 1500 reads "1500.00", and "$1500.00" when the symbol is "$".
        const bool known = currency != currencies.end();
        m_limits.append(LimitTile{known ? currency->code : QStringLiteral("?"),
                                  (known ? currency->symbol : QString()) + QString::number(limit.amount, 'f', 2)});
    }
}

bool AccountDetailState::canEdit() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::edit, m_module);
}

bool AccountDetailState::canPrintShareholderStatement() const
{
    // Tests the shareholders list's own right, whatever module the page was opened under.
    return m_type == QStringLiteral("shareholder") && m_env.permissions
           && can(*m_env.permissions, PermAction::view, QStringLiteral("shareholders.list"));
}

bool AccountDetailState::canDelete() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::delete_, m_module);
}

bool AccountDetailState::canAdd() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::add, m_module);
}

bool AccountDetailState::showsCreditLimits() const
{
    return m_type == QStringLiteral("customer") || m_type == QStringLiteral("vendor") || m_type == QStringLiteral("bank");
}

QString AccountDetailState::editTooltipKey() const
{
    // The system test comes before the lock here and in editRefusalKey(), so an account that is
    // both gets a tooltip and a hint that agree.
    if (m_info.isSystem)
        return QStringLiteral("systemAccount");
    if (m_info.isLocked)
        return QStringLiteral("lockedUnlockToEdit");
    return QStringLiteral("edit");
}

QString AccountDetailState::editRefusalKey() const
{
    if (m_info.isSystem)
        return QStringLiteral("systemAccountEditHint");
    if (m_info.isLocked)
        return QStringLiteral("accountLockedEditHint");
    return {};
}

bool AccountDetailState::toggledValue(const QString& column) const
{
    if (column == QStringLiteral("is_pinned"))
        return !m_info.isPinned;
    if (column == QStringLiteral("is_blocked"))
        return !m_info.isBlocked;
    // The lock is the case left over, so a further flag column needs its own test above.
    return !m_info.isLocked;
}

QString AccountDetailState::writeFlag(const QString& column, bool value)
{
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        // Thrown rather than returned, so it takes the same way through partiesErrorText() as a
        // failure of the service.
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        PartyAccountService(*db, m_env.tenant()).setFlag(m_id, column, value);
    } catch (const std::exception& error) {
        return partiesErrorText(error);
    }
    // Reached only when setFlag() did not throw; a failed write asks for no push.
    m_env.push();
    return {};
}

AccountDetailState::DeleteCheck AccountDetailState::deleteCheck() const
{
    const auto db = m_env.openDatabase();
    // Without a database the answer is mayAsk; softDelete() then reports the missing database
    // itself.
    return db && accountHasActivity(*db, m_id) ? DeleteCheck::inUse : DeleteCheck::mayAsk;
}

QString AccountDetailState::softDelete()
{
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        // Does not repeat deleteCheck(), so the caller has to ask that first.
        PartyAccountService(*db, m_env.tenant()).softDelete(m_id);
    } catch (const std::exception& error) {
        return partiesErrorText(error);
    }
    return {};
}
