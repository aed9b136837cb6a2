/*
 * Creates, edits, flags and soft-deletes a tenant's party accounts, and queues the sync records in
 * the same transaction as the rows they describe. Typed currency rows pass through one filter,
 * countedRows, which drops incomplete ones and refuses currencies the tenant doesn't have before
 * anything is stored or posted from them. Credit limits and opening balances share the
 * currency_balances table and are told apart by entity type. An edit runs as up to three
 * transactions in a row: the fields, then the openings, then the limits. The signature functions
 * turn a row list into a text that can be compared to see whether the list changed.
 */
#include "domain/parties/party_account_service.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/opening_balances.h"
#include "domain/parties/account_coa_linker.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {

std::optional<QString> optionalText(const QString& text)
{
    // Only the ends are trimmed, so " 12 Main St " becomes "12 Main St", and a text of spaces
    // alone gives none.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The same text for the same value however it was typed ("12.50" and "12.5").
QString signatureNumber(const QString& text)
{
    // The sign is dropped, as the repost of openings and the rewrite of limits drop it too: "-5"
    // and "5" give the same text.
    const double value = std::abs(readPartyAmount(text).value_or(0.0));
    // The shortest form that reads back to the same double, so two different amounts never share a
    // text.
    return QString::number(value == 0.0 ? 0.0 : value, 'g', QLocale::FloatingPointShortest);
}

QString currencyText(const PartyCurrencyRow& row)
{
    // A row without a currency still yields a part, "|true|0" in rowsSig for an untouched one,
    // which is how an added empty row shows.
    return row.currencyId.value_or(QString());
}

QString joinedSorted(QStringList parts)
{
    // Sorting takes the row order out, but duplicates stay: of two equal rows, removing one still
    // changes the text.
    parts.sort();
    return parts.join(QLatin1Char(','));
}

// A row counts when it has a currency and a number other than 0.
struct CountedRow {
    QString currencyId;
    // Signed as typed, and not 0 once it comes from counted. Openings and rewritten limits take
    // its absolute value; a new account's limits don't.
    double amount = 0.0;
    bool isDebit = true;
};

std::optional<CountedRow> counted(const PartyCurrencyRow& row)
{
    if (!row.currencyId || row.currencyId->isEmpty())
        return std::nullopt;
    const auto amount = readPartyAmount(row.amountText);
    // Catches "-0" as well, which compares equal to 0.0.
    if (!amount || *amount == 0.0)
        return std::nullopt;
    return CountedRow{*row.currencyId, *amount, row.isDebit};
}

const QString currencyBalancesTable = QStringLiteral("currency_balances");

// Rows name currencies and groups by id; only the tenant's own are taken.
void requireTenantCurrency(AppDatabase& db, const QString& tenantId, const QString& currencyId)
{
    // Id and tenant are matched together, so another tenant's currency is refused just like one
    // that doesn't exist.
    if (db.currencies().count(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {currencyId, tenantId}})
        == 0)
        throw CurrencyResolutionException::unknownCurrency(currencyId);
}

void requireTenantGroup(AppDatabase& db, const QString& tenantId, const std::optional<QString>& groupId)
{
    // No group at all passes unchecked, since an account may go without one.
    if (groupId
        && db.accountGroups().count(
               Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*groupId, tenantId}})
            == 0)
        throw DomainInputError(QStringLiteral("accountGroupNotFound"));
}

// The rows that count, in list order, each currency checked to be the tenant's.
std::vector<CountedRow> countedRows(AppDatabase& db, const QString& tenantId, const QList<PartyCurrencyRow>& rows)
{
    // One refused currency throws and so refuses the whole list. Callers run this inside their
    // transaction, after earlier writes, and rely on it to undo those.
    std::vector<CountedRow> result;
    for (const PartyCurrencyRow& row : rows) {
        const auto one = counted(row);
        if (!one)
            continue;
        // Checked only after the filter: a row with an unknown currency but no amount is skipped,
        // not refused.
        requireTenantCurrency(db, tenantId, one->currencyId);
        result.push_back(*one);
    }
    return result;
}

} // namespace

std::optional<double> readPartyAmount(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString rowsSig(const QList<PartyCurrencyRow>& rows)
{
    // A debit of "12.50" in usd and a credit of "7" in eur, for example, give
    // "eur|false|7,usd|true|12.5".
    QStringList parts;
    parts.reserve(rows.size());
    for (const PartyCurrencyRow& row : rows)
        parts << currencyText(row) + QLatin1Char('|') + (row.isDebit ? QStringLiteral("true") : QStringLiteral("false"))
                + QLatin1Char('|') + signatureNumber(row.amountText);
    return joinedSorted(parts);
}

QString obSignature(const QList<PartyCurrencyRow>& rows)
{
    return rowsSig(rows);
}

QString clSignature(const QList<PartyCurrencyRow>& rows)
{
    // The side is left out because a limit has none: "500" in usd gives "usd|500" whatever isDebit
    // holds.
    QStringList parts;
    parts.reserve(rows.size());
    for (const PartyCurrencyRow& row : rows)
        parts << currencyText(row) + QLatin1Char('|') + signatureNumber(row.amountText);
    return joinedSorted(parts);
}

bool partyTypeHasGroups(const QString& type)
{
    return type == PartyType::customer || type == PartyType::vendor;
}

bool partyTypeHasCreditLimits(const QString& type)
{
    // Built on the groups test, so a type that gains groups gains credit limits with them.
    return partyTypeHasGroups(type) || type == PartyType::bank;
}

bool partyTypeHasOpeningBalances(const QString& type)
{
    // Every type but shareholder passes, one unknown to this code included.
    return type != PartyType::shareholder;
}

// The database is held by reference and must outlive the service.
PartyAccountService::PartyAccountService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

std::optional<Account> PartyAccountService::account(const QString& accountId) const
{
    // The query doesn't filter on is_deleted, so a soft-deleted account can still be found, and
    // updateAccount can still edit it.
    return m_db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {accountId, m_tenantId}});
}

PartyAccountRightsException::PartyAccountRightsException()
    : DomainException(QStringLiteral("Your role can't add accounts."))
{
}

QString PartyAccountRightsException::message() const
{
    // Looked up at each call, unlike the English text handed to the base class when the exception
    // is built.
    return kv::t(QStringLiteral("noPermissionAddAccounts"), QStringLiteral("Your role can't add accounts."));
}

CreatedPartyAccount PartyAccountService::createAccount(const PartyAccountInput& input, const QDateTime& now)
{
    // Without a call to requireRights there are no rights to compare, and the role isn't looked
    // at.
    if (m_rights && !m_rights->actions(QStringLiteral("accounts.ledger")).contains(PermAction::add))
        throw PartyAccountRightsException();
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        throw DomainInputError(QStringLiteral("accountNameRequired"));
    const QString& type = input.type;
    return m_db.transaction([&] {
        requireTenantGroup(m_db, m_tenantId, input.groupId);
        const QString accountId = AppDatabase::newId();
        // The chart account comes before the party row because that row stores its id.
        const QString coaAccountId = AccountCoaLinker::linkNewAccount(type, m_db, name, m_tenantId);

        auto row = AccountsCompanion::insert(accountId, m_tenantId, type, name);
        row.phone = optionalText(input.phone);
        row.email = optionalText(input.email);
        row.address = optionalText(input.address);
        row.accountNumber = optionalText(input.accountNumber);
        row.coaAccountId = std::optional<QString>(coaAccountId);
        // A placeholder: what the openings come to is known only once they are posted below.
        row.balance = 0.0;
        row.groupId = input.groupId;
        m_db.accounts().insert(row);

        if (partyTypeHasCreditLimits(type)) {
            QSet<QString> written;
            for (const CountedRow& limit : countedRows(m_db, m_tenantId, input.creditLimits)) {
                // The first row of a currency wins: 500 and then 800 in usd leave a limit of 500.
                if (written.contains(limit.currencyId))
                    continue;
                written.insert(limit.currencyId);
                // A new account's limit keeps its sign: a negative one is no limit to the credit check.
                const QString id = AppDatabase::newId();
                auto balance
                    = CurrencyBalancesCompanion::insert(id, m_tenantId, creditLimitEntityType(type), accountId, limit.currencyId);
                balance.amount = limit.amount;
                m_db.currencyBalances().insert(balance);
                queueSyncRecord(m_db, QStringLiteral("create"),
                                syncPayload(balance), id,
                                currencyBalancesTable, m_tenantId);
            }
        }

        double total = 0.0;
        if (partyTypeHasOpeningBalances(type)) {
            const bool debitNormal = !isCreditNormalLedgerEntity(type);
            for (const CountedRow& opening : countedRows(m_db, m_tenantId, input.openingBalances)) {
                const double x = std::abs(opening.amount);
                // Positive means the account's normal side. For a debit-normal type a debit of 100
                // is stored as 100 and a credit of 100 as -100; for a credit-normal type it is the
                // other way round. The typed sign plays no part, since x is already absolute.
                const double signedAmount = opening.isDebit == debitNormal ? x : -x;
                const QString id = AppDatabase::newId();
                auto balance = CurrencyBalancesCompanion::insert(id, m_tenantId, type, accountId, opening.currencyId);
                balance.amount = signedAmount;
                m_db.currencyBalances().insert(balance);
                queueSyncRecord(m_db, QStringLiteral("create"),
                                syncPayload(balance), id,
                                currencyBalancesTable, m_tenantId);
                // The posting gets the unsigned amount with its side, not signedAmount. What it
                // returns is summed into the account's balance, while the currency_balances row
                // keeps the amount in its own currency.
                total
                    += postAccountOpeningBalance(m_db, m_tenantId, accountId, type, opening.currencyId, x, opening.isDebit, now);
            }
        }
        // With no openings, or openings that cancel out, the 0 inserted above already holds.
        if (total != 0.0) {
            AccountsCompanion balance;
            balance.balance = total;
            m_db.accounts().update(balance, QStringLiteral("\"id\" = ?"), {accountId});
        }

        // The row as written, with the balance its openings came to; the tenant is the receiver's own.
        AccountsCompanion sent = row;
        sent.tenantId = Value<QString>::absent();
        sent.balance = total;
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), accountId, QStringLiteral("accounts"), m_tenantId);
        return CreatedPartyAccount{accountId, coaAccountId};
    });
}

void PartyAccountService::updateAccount(const QString& accountId, const PartyAccountInput& input, const QDateTime& now,
                                        bool openingChanged, bool limitsChanged)
{
    const auto stored = account(accountId);
    if (!stored)
        throw DomainInputError(QStringLiteral("accountNotFoundError"));
    // The type is taken from the stored row and input.type isn't read, so an edit can't change
    // what kind of party the account is.
    const QString& type = stored->type;
    // Types without groups keep whatever group the account carries.
    const std::optional<QString> groupId = partyTypeHasGroups(type) ? input.groupId : stored->groupId;

    m_db.transaction([&] {
        // An unchanged group isn't looked up again, so an account whose group has since gone can
        // still be edited.
        if (groupId != stored->groupId)
            requireTenantGroup(m_db, m_tenantId, groupId);
        AccountsCompanion fields;
        fields.name = input.name.trimmed();
        fields.phone = optionalText(input.phone);
        fields.email = optionalText(input.email);
        fields.address = optionalText(input.address);
        fields.accountNumber = optionalText(input.accountNumber);
        fields.groupId = groupId;
        m_db.accounts().update(fields, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {accountId, m_tenantId});

        // Set only after the update, so that the id goes into the sync record without being among
        // the columns written.
        fields.id = accountId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(fields), accountId, QStringLiteral("accounts"), m_tenantId);
        // Gets only the account's id, not the name, so it has to follow the update that stores the
        // new name.
        AccountCoaLinker::renameLinkedCoaAccount(m_db, accountId, m_tenantId);
    });

    // This step and the next get the row as it was before the edit. They use only its id and type,
    // which the edit leaves alone.
    if (openingChanged)
        repostOpeningBalances(*stored, input.openingBalances, now);
    if (limitsChanged && partyTypeHasCreditLimits(type))
        rewriteCreditLimits(*stored, input.creditLimits);
}

void PartyAccountService::repostOpeningBalances(const Account& account, const QList<PartyCurrencyRow>& rows, const QDateTime& now)
{
    const QString& type = account.type;
    const bool debitNormal = !isCreditNormalLedgerEntity(type);
    m_db.transaction([&] {
        // The total starts with what the reversal returns and so ends as the net change: a
        // reversal of -100 and a new opening of 150 move the balance by 50.
        double total = reverseAccountOpeningBalances(m_db, m_tenantId, account.id, type, now);
        for (const CountedRow& opening : countedRows(m_db, m_tenantId, rows)) {
            const double x = std::abs(opening.amount);
            const double signedAmount = opening.isDebit == debitNormal ? x : -x;
            const QString id = AppDatabase::newId();
            auto balance = CurrencyBalancesCompanion::insert(id, m_tenantId, type, account.id, opening.currencyId);
            balance.amount = signedAmount;
            m_db.currencyBalances().insert(balance);
            queueSyncRecord(m_db, QStringLiteral("create"),
                            syncPayload(balance), id, currencyBalancesTable,
                            m_tenantId);
            total += postAccountOpeningBalance(m_db, m_tenantId, account.id, type, opening.currencyId, x, opening.isDebit, now);
        }
        // Leaves only the lambda: the reversal and the new postings stand, and the account row
        // needs no update because its balance doesn't move.
        if (total == 0.0)
            return;
        // Read again inside the transaction, because the account passed in was loaded earlier and
        // its balance may be out of date. The net change is added to the current figure, which
        // also holds everything besides the openings.
        const auto current = this->account(account.id);
        if (!current)
            throw DomainInputError(QStringLiteral("accountNotFoundError"));
        AccountsCompanion balance;
        balance.balance = current->balance + total;
        m_db.accounts().update(balance, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {account.id, m_tenantId});
        balance.id = account.id;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(balance), account.id, QStringLiteral("accounts"), m_tenantId);
    });
}

void PartyAccountService::rewriteCreditLimits(const Account& account, const QList<PartyCurrencyRow>& rows)
{
    const QString entityType = creditLimitEntityType(account.type);
    m_db.transaction([&] {
        // Every stored limit goes, those of 0 too, read now rather than when the form opened so
        // that none is left beside the rewritten ones.
        const auto storedLimits = m_db.currencyBalances().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ?"),
                  .args = {m_tenantId, entityType, account.id},
                  .orderBy = QStringLiteral("rowid")});
        // The deletes are queued before the creates. A limit already stored under its composed id
        // gets both records with the same id, and in the other order the delete would come last
        // and remove the new limit.
        for (const CurrencyBalance& limit : storedLimits) {
            m_db.currencyBalances().deleteWhere(QStringLiteral("\"id\" = ?"), {limit.id});
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(limit.id), limit.id, currencyBalancesTable, m_tenantId);
        }
        // When no row counts, the deletes stand alone and the account ends up without limits.
        QSet<QString> written;
        for (const CountedRow& limit : countedRows(m_db, m_tenantId, rows)) {
            if (written.contains(limit.currencyId))
                continue;
            written.insert(limit.currencyId);
            // Here the sign is dropped, unlike in createAccount: "-500" is stored as 500.
            const double amount = std::abs(limit.amount);
            // Composed from type, account and currency instead of drawn anew, so rewriting the
            // same limit gives the same id.
            const QString id = creditLimitBalanceId(account.type, account.id, limit.currencyId);
            auto balance = CurrencyBalancesCompanion::insert(id, m_tenantId, entityType, account.id, limit.currencyId);
            balance.amount = amount;
            // Updates the row should one with this composed id still exist, where a plain insert
            // would fail.
            m_db.currencyBalances().insertOnConflictUpdate(balance);
            queueSyncRecord(m_db, QStringLiteral("create"),
                            syncPayload(balance), id, currencyBalancesTable,
                            m_tenantId);
        }
    });
}

void PartyAccountService::setFlag(const QString& accountId, const QString& column, bool value)
{
    // Just one field gets set, so the update and its record carry that flag alone and can't
    // overwrite other fields with old values.
    AccountsCompanion flag;
    if (column == QStringLiteral("is_pinned"))
        flag.isPinned = value;
    else if (column == QStringLiteral("is_blocked"))
        flag.isBlocked = value;
    else if (column == QStringLiteral("is_locked"))
        flag.isLocked = value;
    else if (column == QStringLiteral("is_deleted"))
        flag.isDeleted = value;
    else
        throw std::invalid_argument("Not a flag of an account: " + column.toStdString());
    m_db.transaction([&] {
        // No row touched means the account is not there for this tenant. The throw comes before
        // the record is queued, so nothing is sent for it.
        if (m_db.accounts().update(flag, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {accountId, m_tenantId}) == 0)
            throw DomainInputError(QStringLiteral("accountNotFoundError"));
        flag.id = accountId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(flag), accountId, QStringLiteral("accounts"), m_tenantId);
    });
}

void PartyAccountService::softDelete(const QString& accountId)
{
    // The row stays in the table with its ledgers and balances; going through setFlag brings the
    // same tenant check and sync record.
    setFlag(accountId, QStringLiteral("is_deleted"), true);
}
