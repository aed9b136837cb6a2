/*
 * Loads one account into editable fields and rows, then writes the edited values back through
 * PartyAccountService. open() has to succeed first, because the type questions, the row defaults
 * and save() all read the account it stores. It also takes a signature of the opening rows and the
 * limit rows, and save() compares against these to tell the service which of the two lists
 * changed. Amounts are held as unsigned text, with the side kept apart in a flag.
 */
#include "features/parties/account_edit_dialog_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "features/parties/new_account_dialog_state.h"
#include "features/parties/parties_queries.h"

#include <cmath>

QString openingBalanceHint(const QString& type)
{
    return kv::t(NewAccountDialogState::openingHintKey(type));
}

AccountEditDialogState::AccountEditDialogState(PartiesEnvironment env, QString accountId)
    : m_env(std::move(env))
    , m_accountId(std::move(accountId))
{
}

// The two early returns come before any field is written, so a failed open leaves the state as it
// was.
bool AccountEditDialogState::open()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return false;
    const QString tenant = m_env.tenant();
    const auto stored = PartyAccountService(*db, tenant).account(m_accountId);
    if (!stored)
        return false;
    m_account = *stored;
    name = m_account.name;
    phone = m_account.phone.value_or(QString());
    email = m_account.email.value_or(QString());
    address = m_account.address.value_or(QString());
    accountNumber = m_account.accountNumber.value_or(QString());

    if (hasGroups()) {
        const PartyGroups loaded = partyGroups(*db, tenant, m_account.type, m_env.language());
        groups = loaded.groups;
        m_groupNames = loaded.names;
        // A stored group that is not among the loaded names is not taken over, so groupId only
        // gets an id that groupName() can show.
        if (m_account.groupId && m_groupNames.contains(*m_account.groupId))
            groupId = m_account.groupId;
    }
    currencies = activePartyCurrencies(*db, tenant);

    // The sign is dropped because the row's side flag carries it: -1250.5 becomes "1250.50", and
    // zero becomes an empty field.
    const auto shown = [](double amount) { return amount == 0.0 ? QString() : QString::number(std::abs(amount), 'f', 2); };
    openingRows.clear();
    // A positive stored amount lies on the account's normal side. For a credit-normal type, 250
    // gives true == false, so the debit flag is false; -250 gives false == false, so it is true.
    for (const CurrencyBalance& row : storedOpeningBalances(*db, tenant, m_account.type, m_account.id))
        openingRows.append(PartyCurrencyRow{row.currencyId, (row.amount > 0.0) == debitNormal(), shown(row.amount)});
    if (openingRows.isEmpty())
        openingRows.append(PartyCurrencyRow{firstCurrency(), debitNormal(), {}});
    // Taken after the blank row is added, otherwise an untouched dialog for an account without
    // balances would count as changed.
    m_openingSig = obSignature(openingRows);

    limitRows.clear();
    // Types without limits keep an empty list, and limitsChanged() stays false for them.
    if (hasLimits()) {
        for (const CurrencyBalance& row : storedCreditLimits(*db, tenant, m_account.type, m_account.id))
            if (row.amount != 0.0)
                limitRows.append(PartyCurrencyRow{row.currencyId, true, shown(row.amount)});
        if (limitRows.isEmpty())
            limitRows.append(PartyCurrencyRow{firstCurrency(), true, {}});
    }
    m_limitsSig = clSignature(limitRows);
    return true;
}

bool AccountEditDialogState::isBank() const
{
    return m_account.type == PartyType::bank;
}

bool AccountEditDialogState::hasGroups() const
{
    return partyTypeHasGroups(m_account.type);
}

bool AccountEditDialogState::hasLimits() const
{
    return partyTypeHasCreditLimits(m_account.type);
}

bool AccountEditDialogState::debitNormal() const
{
    return !isCreditNormalLedgerEntity(m_account.type);
}

QString AccountEditDialogState::title(const QString& typeLabel) const
{
    return kv::t(QStringLiteral("editEntity"), {{QStringLiteral("type"), typeLabel}});
}

// Works out an index for display and leaves the row's own currencyId alone. With currencies A, B
// and C, a row in C gives 2.
int AccountEditDialogState::shownCurrencyIndex(const PartyCurrencyRow& row) const
{
    for (int i = 0; i < currencies.size(); ++i)
        if (row.currencyId && currencies[i].id == *row.currencyId)
            return i;
    return currencies.isEmpty() ? -1 : 0;
}

QString AccountEditDialogState::groupName(const QString& id) const
{
    return m_groupNames.value(id, QStringLiteral("—"));
}

std::optional<QString> AccountEditDialogState::firstCurrency() const
{
    if (currencies.isEmpty())
        return std::nullopt;
    return currencies.first().id;
}

void AccountEditDialogState::addOpeningRow()
{
    openingRows.append(PartyCurrencyRow{firstCurrency(), debitNormal(), {}});
}

void AccountEditDialogState::addLimitRow()
{
    limitRows.append(PartyCurrencyRow{firstCurrency(), true, {}});
}

// The size check keeps the last row in place, and an index outside the list is ignored.
void AccountEditDialogState::removeOpeningRow(int index)
{
    if (openingRows.size() >= 2 && index >= 0 && index < openingRows.size())
        openingRows.removeAt(index);
}

void AccountEditDialogState::removeLimitRow(int index)
{
    if (limitRows.size() >= 2 && index >= 0 && index < limitRows.size())
        limitRows.removeAt(index);
}

// A missing database is thrown as an exception so that it ends in the same translated message as a
// failure in the service.
AccountEditDialogState::SaveOutcome AccountEditDialogState::save()
{
    SaveOutcome outcome;
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        PartyAccountInput in;
        in.type = m_account.type;
        in.name = name;
        in.phone = phone;
        in.email = email;
        in.address = address;
        in.accountNumber = accountNumber;
        // For a type without groups nothing in the dialog sets groupId, so the stored group is
        // passed on unchanged.
        in.groupId = hasGroups() ? groupId : m_account.groupId;
        in.openingBalances = openingRows;
        in.creditLimits = limitRows;
        PartyAccountService(*db, m_env.tenant()).updateAccount(m_account.id, in, m_env.now(), openingChanged(), limitsChanged());
        outcome.saved = true;
    } catch (const std::exception& error) {
        outcome.error = kv::t(QStringLiteral("errorSaving"), {{QStringLiteral("error"), partiesErrorText(error)}});
    }
    // Reached after a failed save too, since the catch block does not return.
    m_env.push();
    return outcome;
}
