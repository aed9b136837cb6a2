/*
 * Keeps the account form's values in plain fields and two row lists, and turns them into a create
 * or an update through PartyAccountService. The constructor seeds one row per list; load() then
 * brings currencies, groups and, for an edit, the stored rows. The setters change the rows until
 * save() collects everything through input(). The type drives the rest: it decides which sections
 * show, which groups fit and which side a new opening row starts on. An edit cannot be saved until
 * load() has read the stored rows, since the signatures taken there tell save() which lists
 * changed.
 */
#include "features/parties/new_account_dialog_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "features/parties/parties_queries.h"
#include "session/permission_state.h"

#include <cmath>

namespace {

// The stored amount as the form shows it: its size with two decimals, empty for 0.
QString shownAmount(double amount)
{
    // The sign is dropped because the row's isDebit flag carries the side: -1250.5 becomes
    // "1250.50".
    return amount == 0.0 ? QString() : QString::number(std::abs(amount), 'f', 2);
}

} // namespace

NewAccountDialogState::NewAccountDialogState(Options options)
    : m_options(std::move(options))
{
    // Read from the member, because the parameter has already been moved from.
    const auto& existing = m_options.existing;
    // An existing account's own type wins over a given one; with neither, the form starts as a
    // customer.
    type = existing ? existing->type : m_options.type.value_or(QString(PartyType::customer));
    m_creditRows.append(PartyCurrencyRow{std::nullopt, true, {}});
    // Needs type to be set already, as naturalIsDebit() reads it. Both seeded rows stay without a
    // currency until loadCurrencies() fills it in.
    m_openingRows.append(PartyCurrencyRow{std::nullopt, naturalIsDebit(), {}});
    if (existing) {
        name = existing->name;
        phone = existing->phone.value_or(QString());
        email = existing->email.value_or(QString());
        address = existing->address.value_or(QString());
        accountNumber = existing->accountNumber.value_or(QString());
        groupId = existing->groupId;
        // Keeps save() shut until loadExistingBalances() has finished.
        m_storedLoaded = false;
    }
}

void NewAccountDialogState::load()
{
    // Currencies come first so that a seeded row left in place has its currency before
    // loadExistingBalances() takes the signatures.
    loadCurrencies();
    loadGroups();
    if (isEdit())
        loadExistingBalances();
}

void NewAccountDialogState::loadCurrencies()
{
    const auto db = m_options.env.openDatabase();
    if (!db)
        return;
    currencies = activePartyCurrencies(*db, m_options.env.tenant());
    const auto fallback = defaultCurrencyId();
    // Only rows without a currency get the default, so loading again leaves earlier choices alone.
    // With no active currency the fallback is empty too.
    for (QList<PartyCurrencyRow>* list : {&m_creditRows, &m_openingRows})
        for (PartyCurrencyRow& row : *list)
            if (!row.currencyId)
                row.currencyId = fallback;
}

void NewAccountDialogState::loadGroups()
{
    // Emptied before the early returns, so a type without groups or a missing database leaves no
    // groups of the previous type on show.
    groups.clear();
    m_groupNames.clear();
    if (!partyTypeHasGroups(type)) {
        // An edited account of a type without groups keeps its stored group on save.
        if (!isEdit())
            groupId.reset();
        return;
    }
    const auto db = m_options.env.openDatabase();
    if (!db)
        return;
    const PartyGroups loaded = partyGroups(*db, m_options.env.tenant(), type, m_options.env.language());
    groups = loaded.groups;
    m_groupNames = loaded.names;
    // A group chosen under one type is dropped when the list for the current type does not hold
    // it.
    if (groupId && !m_groupNames.contains(*groupId))
        groupId.reset();
}

void NewAccountDialogState::loadExistingBalances()
{
    const auto db = m_options.env.openDatabase();
    // Returning here leaves m_storedLoaded false, so an edit whose rows could not be read stays
    // unsavable.
    if (!db || !m_options.existing)
        return;
    const QString tenant = m_options.env.tenant();
    const QString& accountId = m_options.existing->id;
    const bool debitNormal = naturalIsDebit();
    const auto opening = storedOpeningBalances(*db, tenant, type, accountId);
    if (!opening.isEmpty()) {
        m_openingRows.clear();
        // A positive stored amount lies on the type's natural side. For a debit-normal type 200 is
        // a debit and -200 a credit; for a credit-normal type 200 is a credit and -200 a debit.
        for (const CurrencyBalance& row : opening)
            m_openingRows.append(PartyCurrencyRow{row.currencyId, (row.amount > 0.0) == debitNormal, shownAmount(row.amount)});
    }
    if (partyTypeHasCreditLimits(type)) {
        // Gathered apart from m_creditRows, so the seeded blank row survives when there is no
        // limit other than zero.
        QList<PartyCurrencyRow> limits;
        for (const CurrencyBalance& row : storedCreditLimits(*db, tenant, type, accountId))
            if (row.amount != 0.0)
                limits.append(PartyCurrencyRow{row.currencyId, true, shownAmount(row.amount)});
        if (!limits.isEmpty())
            m_creditRows = limits;
    }
    // Taken after both lists have their final loaded content; save() compares against these, so a
    // row changed between loading and this point would go unnoticed.
    m_openingSig = rowsSig(m_openingRows);
    m_limitsSig = rowsSig(m_creditRows);
    m_storedLoaded = true;
}

// This list also limits chooseType() and tells typeLabel() what to translate. A type added here
// needs a translation under its own value as the key.
QStringList NewAccountDialogState::typeChoices()
{
    return {PartyType::cash, PartyType::bank, PartyType::customer, PartyType::vendor, PartyType::loan, PartyType::shareholder};
}

QString NewAccountDialogState::typeLabel(const QString& type)
{
    if (type == PartyType::otherIncome)
        return kv::t(QStringLiteral("otherIncome"));
    if (typeChoices().contains(type))
        return kv::t(type);
    // An unknown type is shown as stored, without a translation lookup.
    return type;
}

QString NewAccountDialogState::openingHintKey(const QString& type)
{
    if (type == PartyType::customer)
        return QStringLiteral("obHintCustomer");
    if (type == PartyType::vendor)
        return QStringLiteral("obHintVendor");
    if (type == PartyType::loan)
        return QStringLiteral("obHintLoan");
    if (type == PartyType::shareholder)
        return QStringLiteral("obHintShareholder");
    // Cash and bank end up here, as does a type outside the chooser.
    return QStringLiteral("obHintDefault");
}

// Follows the current type, so the answer can change after chooseType().
bool NewAccountDialogState::naturalIsDebit() const
{
    return !isCreditNormalLedgerEntity(type);
}

QString NewAccountDialogState::title() const
{
    // Tested before the fixed type, because an edit can be opened with a type given as well.
    if (isEdit())
        return kv::t(QStringLiteral("editTypeAccount"), {{QStringLiteral("type"), typeLabel(type)}});
    if (m_options.type)
        return kv::t(QStringLiteral("newTypeAccount"), {{QStringLiteral("type"), typeLabel(type)}});
    return kv::t(QStringLiteral("newAccount"));
}

QString NewAccountDialogState::nameLabelKey() const
{
    return type == PartyType::bank ? QStringLiteral("bankName") : QStringLiteral("name");
}

QString NewAccountDialogState::nameHintKey() const
{
    return type == PartyType::bank ? QStringLiteral("egBankAccountName") : QStringLiteral("egStoreName");
}

bool NewAccountDialogState::showsAccountNumber() const
{
    return type == PartyType::bank;
}

bool NewAccountDialogState::showsContacts() const
{
    return partyTypeHasGroups(type);
}

// Shares its rule with showsContacts(): a type has both the contact fields and a group, or
// neither.
bool NewAccountDialogState::showsGroup() const
{
    return partyTypeHasGroups(type);
}

bool NewAccountDialogState::showsCreditLimits() const
{
    return partyTypeHasCreditLimits(type);
}

bool NewAccountDialogState::showsOpeningBalances() const
{
    return partyTypeHasOpeningBalances(type);
}

QString NewAccountDialogState::primaryLabelKey() const
{
    return isEdit() ? QStringLiteral("saveChanges") : QStringLiteral("createAccount");
}

NewAccountDialogState::NextField NewAccountDialogState::nextAfterName() const
{
    if (showsAccountNumber())
        return NextField::accountNumber;
    if (showsContacts())
        return NextField::phone;
    return NextField::none;
}

std::optional<QString> NewAccountDialogState::defaultCurrencyId() const
{
    // The base currency wins wherever it stands in the list; the first one is only the substitute.
    for (const Currency& currency : currencies)
        if (currency.isBase)
            return currency.id;
    if (currencies.isEmpty())
        return std::nullopt;
    return currencies.first().id;
}

int NewAccountDialogState::shownCurrencyIndex(const PartyCurrencyRow& row) const
{
    for (int i = 0; i < currencies.size(); ++i)
        if (row.currencyId && currencies[i].id == *row.currencyId)
            return i;
    // This affects the display only: the row's own currencyId is not changed here.
    return currencies.isEmpty() ? -1 : 0;
}

std::optional<QString> NewAccountDialogState::shownGroup() const
{
    // groupId can hold an id that is not loaded, as when an edited account's type has no groups,
    // so it is checked before being shown.
    if (groupId && m_groupNames.contains(*groupId))
        return groupId;
    return std::nullopt;
}

QString NewAccountDialogState::groupName(const QString& id) const
{
    return m_groupNames.value(id, QStringLiteral("—"));
}

void NewAccountDialogState::chooseType(const QString& newType)
{
    if (typeFixed() || !typeChoices().contains(newType))
        return;
    // Has to be set before the next steps, since naturalIsDebit() and loadGroups() both read it.
    type = newType;
    // Sides picked by hand are reset too; currencies and amounts stay. Credit-limit rows have no
    // side that depends on the type.
    for (PartyCurrencyRow& row : m_openingRows)
        row.isDebit = naturalIsDebit();
    loadGroups();
}

void NewAccountDialogState::chooseGroup(const std::optional<QString>& id)
{
    groupId = id;
}

void NewAccountDialogState::groupAdded(const QString& id)
{
    // The new id can only be recognised once the names are read again. If it is not among them,
    // the choice stays as loadGroups() left it.
    loadGroups();
    if (m_groupNames.contains(id))
        groupId = id;
}

QList<PartyCurrencyRow>& NewAccountDialogState::rows(RowList list)
{
    return list == RowList::creditLimits ? m_creditRows : m_openingRows;
}

const QList<PartyCurrencyRow>& NewAccountDialogState::rows(RowList list) const
{
    return list == RowList::creditLimits ? m_creditRows : m_openingRows;
}

void NewAccountDialogState::addRow(RowList list)
{
    // Limits are kept as debit whatever the type; only opening rows follow the natural side.
    const bool isDebit = list == RowList::creditLimits ? true : naturalIsDebit();
    rows(list).append(PartyCurrencyRow{defaultCurrencyId(), isDebit, {}});
}

void NewAccountDialogState::removeRow(RowList list, int index)
{
    auto& target = rows(list);
    // The last row stays, so a list that has a row keeps at least one to type into.
    if (target.size() < 2 || index < 0 || index >= target.size())
        return;
    target.removeAt(index);
}

void NewAccountDialogState::setSide(int index, bool isDebit)
{
    if (index >= 0 && index < m_openingRows.size())
        m_openingRows[index].isDebit = isDebit;
}

void NewAccountDialogState::setCurrency(RowList list, int index, const QString& currencyId)
{
    auto& target = rows(list);
    if (index >= 0 && index < target.size())
        target[index].currencyId = currencyId;
}

void NewAccountDialogState::setAmount(RowList list, int index, const QString& text)
{
    auto& target = rows(list);
    // The text is kept as typed; nothing is parsed or checked at this point.
    if (index >= 0 && index < target.size())
        target[index].amountText = text;
}

PartyAccountInput NewAccountDialogState::input() const
{
    PartyAccountInput in;
    in.type = type;
    in.name = name;
    // A new account stores only the fields its type shows; an edited one writes back what it holds.
    const bool edit = isEdit();
    in.phone = edit || showsContacts() ? phone : QString();
    in.email = edit || showsContacts() ? email : QString();
    in.address = edit || showsContacts() ? address : QString();
    in.accountNumber = edit || showsAccountNumber() ? accountNumber : QString();
    // Needs no test of the type: for a new account loadGroups() has already cleared the group when
    // the type has none.
    in.groupId = groupId;
    in.creditLimits = m_creditRows;
    in.openingBalances = m_openingRows;
    return in;
}

NewAccountDialogState::SaveOutcome NewAccountDialogState::save()
{
    SaveOutcome outcome;
    if (!primaryEnabled())
        return outcome;
    if (name.trimmed().isEmpty()) {
        outcome.error = kv::t(QStringLiteral("nameRequired"));
        return outcome;
    }
    // Only the failure branches reset this. After a success it stays true, so a second call
    // returns at primaryEnabled() and cannot create the account twice.
    saving = true;
    try {
        const auto db = m_options.env.database ? m_options.env.database() : nullptr;
        // Thrown inside the try, so a missing database ends as the outcome's error text like other
        // failures.
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        PartyAccountService service(*db, m_options.env.tenant());
        const PartyAccountInput in = input();
        if (!isEdit()) {
            // Whichever screen opened the form, the ledger's add right decides.
            const PermissionMap* held = m_options.env.permissions ? m_options.env.permissions->permissions() : nullptr;
            // Without a permission state an empty map is passed, so the check still runs.
            service.requireRights(held ? *held : PermissionMap());
            outcome.ids = service.createAccount(in, m_options.env.now());
        } else {
            const Account& existing = *m_options.existing;
            // Each flag is true when the list's signature differs from the one taken at load,
            // which lets the service tell edited lists from untouched ones.
            service.updateAccount(existing.id, in, m_options.env.now(), rowsSig(m_openingRows) != m_openingSig,
                                  rowsSig(m_creditRows) != m_limitsSig);
            outcome.ids = CreatedPartyAccount{existing.id, existing.coaAccountId.value_or(QString())};
        }
        outcome.saved = true;
    } catch (const PartyAccountRightsException& refused) {
        // A refusal shows its own message instead of going through partiesErrorText(), and the
        // form can be saved again.
        saving = false;
        outcome.error = refused.message();
    } catch (const std::exception& error) {
        saving = false;
        outcome.error = partiesErrorText(error);
    }
    // Part of an edit may have been written before a failure: the push takes what there is.
    if (outcome.saved || isEdit())
        m_options.env.push();
    return outcome;
}
