/*
 * Books what shareholders put in, take out and are allotted, and reports the profit those
 * allotments rest on. A posting checks its input and the period lock first, then opens a
 * transaction in which it takes a number, writes ledger rows, moves the aggregate balances and
 * writes a journal entry. The rows and the entry share a reference type and id, which is how a
 * removal finds them. Balances and journal use the base amount that the ledger posting returns, so
 * the three records agree. Live queries feed the lists from the same tables.
 */
#include "domain/parties/shareholder_service.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/shareholder_number_marks.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"

#include <QTime>

#include <cmath>

namespace {

const QString ledgerTable = QStringLiteral("currency_ledger_entries");

// The id is tested too, so an account that was never chosen is refused like one of the wrong type.
bool isMoneyAccount(const Account& account)
{
    return !account.id.isEmpty() && (account.type == PartyType::cash || account.type == PartyType::bank);
}

void requireAccount(bool present)
{
    if (!present)
        throw DomainInputError(QStringLiteral("selectAccount"));
}

// The code must be one of the standard chart. An unknown one is a programming error, hence
// logic_error and not an input error meant for the user.
CoaAccount standardChartAccount(AppDatabase& db, const QString& tenantId, const QString& code)
{
    for (const ChartAccountSpec& spec : standardChartOfAccounts())
        if (spec.code == code)
            return getOrCreateCoaAccount(db, spec.code, spec.nameEn, spec.accountNature, tenantId, spec.accountType);
    throw std::logic_error("not a standard chart account");
}

// An id that is unset, empty or belongs to another tenant gives none, and the callers then fall
// back to a standard account.
std::optional<CoaAccount> linkedChartAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return db.coaAccounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*id, tenantId}});
}

// The cash or bank account's own chart account, else 1100 or 1000 of the standard chart, made
// under the standard name so that every language shows it in its own words.
CoaAccount moneyChartAccount(AppDatabase& db, const QString& tenantId, const Account& money)
{
    if (auto linked = linkedChartAccount(db, tenantId, money.coaAccountId))
        return *linked;
    return standardChartAccount(db, tenantId, money.type == PartyType::bank ? QStringLiteral("1100") : QStringLiteral("1000"));
}

// The owner's own capital account, else the parent all shareholders' accounts sit under.
CoaAccount capitalChartAccount(AppDatabase& db, const QString& tenantId, const QString& shareholderId)
{
    const auto holder = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {shareholderId, tenantId}});
    // A shareholder who is not found and one without a linked account both end at the shared
    // parent account.
    if (holder)
        if (auto linked = linkedChartAccount(db, tenantId, holder->coaAccountId))
            return *linked;
    const ChartAccountSpec parent = *partyParentChartAccount(PartyType::shareholder);
    return getOrCreateCoaAccount(db, parent.code, parent.nameEn, parent.accountNature, tenantId, parent.accountType);
}

} // namespace

ShareholderService::ShareholderService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// The postings do not accept this number; they take their own inside their transaction. The number
// a posting returns is the one to rely on, as another posting may have come in between.
QString ShareholderService::nextNumber(const QString& referenceType)
{
    return takeNumber(referenceType);
}

// With 12 as the highest sequence the next is 13, or 14 if 13 is already held. Without earlier
// numbers it starts at 1. Postings call this inside their transaction, so that the number and the
// rows carrying it belong together.
QString ShareholderService::takeNumber(const QString& referenceType)
{
    const QString prefix = shareholderNumberPrefix(referenceType);
    if (prefix.isEmpty())
        throw std::invalid_argument("not a shareholder reference type");
    // The kept marks give the highest number and the ones held by key: a posting costs the same
    // after twenty thousand earlier ones as after none.
    qint64 sequence = highestShareholderSequence(m_db, m_tenantId, referenceType).value_or(0) + 1;
    // A row written elsewhere may hold a number where this service would not have put it.
    while (shareholderSequenceHeld(m_db, m_tenantId, referenceType, sequence))
        ++sequence;
    return shareholderNumberText(prefix, sequence);
}

std::vector<Account> ShareholderService::loadShareholders()
{
    return m_db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'shareholder' AND \"is_deleted\" = 0"),
              .args = {m_tenantId},
              .orderBy = QStringLiteral("\"name\" ASC")});
}

// Deleted shareholders are not filtered out here; shareholderSplitOf skips balances whose owner is
// not in its list.
std::vector<CurrencyRunningBalance> ShareholderService::loadAllShareholderBalances()
{
    return m_db.currencyRunningBalances().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = 'shareholder'"), .args = {m_tenantId}});
}

std::vector<Currency> ShareholderService::loadCurrencies()
{
    return m_db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}});
}

// Rows come in the order they were inserted, so the first one is the owner's row for transactions
// posted here. Callers take the date of the transaction from it.
std::vector<CurrencyLedgerEntry> ShareholderService::rowsOf(const QString& referenceType, const QString& referenceId)
{
    return m_db.currencyLedgerEntries().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ? AND \"reference_id\" = ?"),
              .args = {m_tenantId, referenceType, referenceId},
              .orderBy = QStringLiteral("rowid")});
}

// Shared by investments and withdrawals, which differ only in direction. An investment credits the
// owner and debits the cash or bank account; a withdrawal does the reverse. It writes in several
// places and opens no transaction itself, so it must run inside the caller's.
void ShareholderService::postCapitalMovement(const QString& referenceType, const QString& referenceId,
                                             const QString& description, const QString& shareholderId,
                                             const Account& moneyAccount, bool intoBusiness,
                                             const std::optional<QString>& currencyId, const QDateTime& date, double amount)
{
    const QString ownerSide = intoBusiness ? QString(LedgerDirection::credit) : QString(LedgerDirection::debit);
    const QString moneySide = intoBusiness ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit);
    const CurrencyLedgerPosting owner{.amount = amount,
                                      .currencyId = currencyId,
                                      .description = description,
                                      .direction = ownerSide,
                                      .entityId = shareholderId,
                                      .entityType = QString(PartyType::shareholder),
                                      .referenceType = referenceType,
                                      .tenantId = m_tenantId,
                                      .referenceId = referenceId,
                                      .entryDate = date,
                                      .baseInCents = true};
    const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db, owner);
    // The copy keeps amount, currency, date, reference and description the same in both rows; only
    // the side and the account differ.
    CurrencyLedgerPosting money = owner;
    money.direction = moneySide;
    money.entityId = moneyAccount.id;
    money.entityType = moneyAccount.type;
    postCurrencyLedgerEntry(m_db, money);
    // Aggregates follow the ledger rows in base units, so a removal takes back exactly this.
    applyLedgerMovementToBalance(m_db, m_tenantId, moneyAccount.type, moneyAccount.id, moneySide, posted.baseAmount);
    applyLedgerMovementToBalance(m_db, m_tenantId, QString(PartyType::shareholder), shareholderId, ownerSide,
                                 posted.baseAmount);

    const QString cash = moneyChartAccount(m_db, m_tenantId, moneyAccount).id;
    const QString capital = capitalChartAccount(m_db, m_tenantId, shareholderId).id;
    const double base = posted.baseAmount;
    // The debit line comes first. With a base amount of 375.00, an investment debits cash and
    // credits capital by 375.00, and a withdrawal debits capital and credits cash. Using the one
    // base amount on both lines keeps the entry balanced whatever the currency.
    writeJournalEntry(m_db, m_tenantId, referenceId, referenceType, description, date,
                      {{intoBusiness ? cash : capital, base, 0.0, description},
                       {intoBusiness ? capital : cash, 0.0, base, description}});
}

// Checks neither the period lock nor whether anything exists, and opens no transaction; the
// callers do all three. Ledger and journal have to go together, or the books would keep one half
// of the transaction.
void ShareholderService::removeTransaction(const QString& referenceType, const QString& referenceId)
{
    reverseLedgerRowsOf(m_db, m_tenantId, referenceType, referenceId);
    removeJournalEntriesOf(m_db, m_tenantId, referenceType, referenceId);
}

QString ShareholderService::postInvestment(const InvestmentPosting& posting)
{
    // All refusals come before the transaction, so bad input or a closed period takes no number
    // and writes nothing.
    requireAccount(!posting.shareholderId.isEmpty() && isMoneyAccount(posting.depositAccount));
    requirePositiveAmount(posting.amount, QStringLiteral("enterAmount"));
    assertPeriodOpen(m_db, m_tenantId, posting.date);
    return m_db.transaction([&] {
        // An edit passes the old number and reference id, so the investment keeps its identity
        // after being written again. A new investment gets fresh ones.
        const QString number = posting.existingNumber ? *posting.existingNumber
                                                      : takeNumber(QString(ShareholderReference::investment));
        const QString referenceId = posting.existingRefId ? *posting.existingRefId : AppDatabase::newId();
        postCapitalMovement(QString(ShareholderReference::investment), referenceId,
                            investmentDescription(posting.details, number), posting.shareholderId, posting.depositAccount,
                            true, posting.currencyId, posting.date, posting.amount);
        return number;
    });
}

// An edit removes the old rows and posts the investment anew under the same number and id, which
// spares working out differences in amount, currency, owner or account.
void ShareholderService::updateInvestment(const InvestmentPosting& posting)
{
    // Without both values the repost would become a new investment, so this is treated as the
    // caller's mistake and not as user input.
    if (!posting.existingNumber || !posting.existingRefId)
        throw std::invalid_argument("an investment is edited under its number and reference id");
    requireAccount(!posting.shareholderId.isEmpty() && isMoneyAccount(posting.depositAccount));
    requirePositiveAmount(posting.amount, QStringLiteral("enterAmount"));
    // The old date must be read before the removal. Both dates matter for the lock: moving an
    // investment from March to April changes the books of both months. With no stored rows, only
    // the new date is left to check.
    const auto stored = rowsOf(QString(ShareholderReference::investment), *posting.existingRefId);
    if (stored.empty())
        assertPeriodOpen(m_db, m_tenantId, posting.date);
    else
        assertPeriodOpenForMove(m_db, m_tenantId, stored.front().entryDate, posting.date);
    // The outer transaction ties the removal to the repost, so a failure in the second step does
    // not leave the investment deleted. postInvestment opens its own transaction inside this one,
    // so nesting has to work.
    m_db.transaction([&] {
        removeTransaction(QString(ShareholderReference::investment), *posting.existingRefId);
        postInvestment(posting);
    });
}

// An unknown reference id is ignored without an error. The lock is checked against the stored
// date, since the caller passes none.
void ShareholderService::removeInvestment(const QString& referenceId)
{
    const auto rows = rowsOf(QString(ShareholderReference::investment), referenceId);
    if (rows.empty())
        return;
    assertPeriodOpen(m_db, m_tenantId, rows.front().entryDate);
    m_db.transaction([&] { removeTransaction(QString(ShareholderReference::investment), referenceId); });
}

// Rebuilds the investment from its ledger rows, for instance to fill in an edit. The first
// shareholder row gives the owner, amount, currency, date and text, and the first other row gives
// the deposit account.
std::optional<InvestmentRecord> ShareholderService::investmentOf(const QString& referenceId)
{
    const auto rows = rowsOf(QString(ShareholderReference::investment), referenceId);
    const CurrencyLedgerEntry* owner = nullptr;
    const CurrencyLedgerEntry* deposit = nullptr;
    for (const CurrencyLedgerEntry& row : rows) {
        if (row.entityType == PartyType::shareholder) {
            if (!owner)
                owner = &row;
        } else if (!deposit) {
            deposit = &row;
        }
    }
    // Without an owner row there is nothing to show, while a missing deposit row merely leaves the
    // deposit account at its default.
    if (!owner)
        return std::nullopt;
    // A description without a number at its end comes back whole as the number, with empty
    // details.
    const InvestmentText text = readInvestmentDescription(owner->description.value_or(QString()));
    InvestmentRecord record;
    record.amount = owner->amount;
    record.currencyId = owner->currencyId;
    record.date = owner->entryDate;
    if (deposit)
        record.depositAccountId = deposit->entityId;
    record.details = text.details;
    record.number = text.number;
    record.shareholderId = owner->entityId;
    return record;
}

// Works like a new investment with the money going the other way, and each call takes a new number
// and reference id. The number leads the description here, so readInvestmentDescription is not
// meant for these rows.
QString ShareholderService::postWithdrawal(const WithdrawalPosting& posting)
{
    requireAccount(!posting.shareholderId.isEmpty() && isMoneyAccount(posting.withdrawalAccount));
    requirePositiveAmount(posting.amount, QStringLiteral("enterAmount"));
    assertPeriodOpen(m_db, m_tenantId, posting.date);
    return m_db.transaction([&] {
        const QString number = takeNumber(QString(ShareholderReference::withdrawal));
        postCapitalMovement(QString(ShareholderReference::withdrawal), AppDatabase::newId(),
                            withdrawalDescription(number, posting.details), posting.shareholderId, posting.withdrawalAccount,
                            false, posting.currencyId, posting.date, posting.amount);
        return number;
    });
}

// Income counts as credit minus debit and expense as debit minus credit. The end is stretched to
// the last second of its local day, while the start is used exactly as given, so a caller who
// wants full days must pass the start of the first one.
PeriodProfit ShareholderService::profitForPeriod(const QDateTime& start, const QDateTime& end)
{
    const QDateTime last(end.toLocalTime().date(), QTime(23, 59, 59, 999));
    const qint64 from = start.toSecsSinceEpoch();
    const qint64 to = last.toSecsSinceEpoch();
    // Whole days come from the kept day sums, the rest of the period from its lines.
    const WholeDays days = wholeDaysWithin(from, to);
    // Days here are counted in blocks of 86400 seconds since the epoch. For a period from 1000 to
    // 300000, days 1 and 2 are whole: the head covers 1000 to 86399, the day sums 86400 to 259199
    // and the tail 259200 to 300000. Without a whole day the head covers everything and the tail
    // starts after its own end, so nothing is counted twice.
    const qint64 headEnd = days.empty() ? to : days.first * 86400 - 1;
    const qint64 tailStart = days.empty() ? to + 1 : (days.last + 1) * 86400;
    // IS NOT also keeps entries whose reference type is null, which a plain <> would drop. INDEXED
    // BY makes SQLite reject the statement if the named index is gone, so renaming or dropping
    // either index breaks this query.
    const QString lines = QStringLiteral(
        "SELECT l.\"coa_account_id\", l.\"debit\", l.\"credit\" FROM \"journal_entries\" e INDEXED BY idx_journal_entries_date "
        "JOIN \"journal_lines\" l INDEXED BY idx_journal_lines_entry_amounts ON l.\"journal_entry_id\" = e.\"id\" "
        "WHERE e.\"tenant_id\" = ? AND e.\"entry_date\" >= ? AND e.\"entry_date\" <= ? AND e.\"reference_type\" IS NOT ?");
    // Other income is credited to its owner when it is posted, so counting it as profit would
    // share it out a second time.
    const QString leftOut = QString(ShareholderReference::otherIncome);
    // UNION ALL is needed: a plain UNION would merge two separate lines with the same account and
    // amounts into one. The line query is used twice, for head and tail, so the arguments must
    // follow that order. COALESCE turns a period without matching lines into 0.
    const SqlResult result = m_db.customSelect(
        QStringLiteral("SELECT "
                       "COALESCE(SUM(CASE WHEN x.a IN (SELECT \"id\" FROM \"coa_accounts\" WHERE "
                       "lower(\"account_type\") = 'income') THEN x.c - x.d END), 0), "
                       "COALESCE(SUM(CASE WHEN x.a IN (SELECT \"id\" FROM \"coa_accounts\" WHERE "
                       "lower(\"account_type\") = 'expense') THEN x.d - x.c END), 0) FROM ("
                       "SELECT \"coa_account_id\" AS a, total(\"debit\") AS d, total(\"credit\") AS c FROM %1 "
                       "WHERE \"tenant_id\" = ? AND \"day\" >= ? AND \"day\" <= ? GROUP BY \"coa_account_id\" "
                       "UNION ALL %2 UNION ALL %2) AS x")
            .arg(kProfitDaySumsTable, lines),
        {m_tenantId, days.first, days.last, m_tenantId, from, headEnd, leftOut, m_tenantId, tailStart, to, leftOut});
    PeriodProfit profit;
    if (!result.rows.empty()) {
        profit.revenue = result.rows.front().at(0).toReal();
        profit.expenses = result.rows.front().at(1).toReal();
    }
    // A negative result is a loss; shareholderSharesForProfit then gives negative shares, which
    // postDistribution books as debits.
    profit.netProfit = profit.revenue - profit.expenses;
    return profit;
}

// Sums what was already distributed for periods that touch the given one. The distribution's
// period is read from the row's description and not from its entry date, since a January profit
// may well be posted in March.
double ShareholderService::distributedForPeriod(const QDateTime& start, const QDateTime& end)
{
    const QDate first = start.toLocalTime().date();
    const QDate last = end.toLocalTime().date();
    const SqlResult rows = m_db.customSelect(
        QStringLiteral("SELECT \"description\", \"direction\", \"base_amount\" FROM \"currency_ledger_entries\" "
                       "WHERE \"tenant_id\" = ? AND \"reference_type\" = ? AND \"entity_type\" = 'shareholder'"),
        {m_tenantId, QString(ShareholderReference::distribution)});
    double total = 0.0;
    for (const auto& row : rows.rows) {
        const auto period = distributionPeriodOf(row[0].isNull() ? std::nullopt : std::optional<QString>(row[0].toText()));
        // One common day is enough, and the amount then counts in full: a distribution for 01/01
        // to 31/01 is included when asking from 31/01 to 28/02. Rows without a readable period are
        // left out.
        if (!period || last < period->from || period->to < first)
            continue;
        const double base = row[2].toReal();
        // Debit rows are shares of a loss and reduce the total.
        total += row[1].toText() == LedgerDirection::debit ? -base : base;
    }
    return total;
}

// Allots a profit or loss to the owners without moving cash, so only shareholder rows enter the
// currency ledger. The lock applies to the posting date, not to the period being distributed. All
// shares go under one number and one reference id, so the distribution can be removed as a whole.
DistributionPosted ShareholderService::postDistribution(const std::optional<QString>& currencyId, const QDateTime& date,
                                                        const QString& note, const QDateTime& periodStart,
                                                        const QDateTime& periodEnd, const std::vector<ShareholderShare>& shares)
{
    assertPeriodOpen(m_db, m_tenantId, date);
    return m_db.transaction([&] {
        const QString referenceType = QString(ShareholderReference::distribution);
        const QString number = takeNumber(referenceType);
        const QString referenceId = AppDatabase::newId();
        const QString period = distributionPeriodText(periodStart, periodEnd);
        std::vector<DirectJournalLine> lines;
        std::optional<QString> retained;
        for (const ShareholderShare& share : shares) {
            // Ledger amounts are positive and the sign goes into the direction: a share of -40.00
            // is posted as a debit of 40.00.
            const double amount = roundMoney(std::fabs(share.amount));
            // Shares below the minimum, or that round to nothing, leave no row and no journal
            // line.
            if (std::fabs(share.amount) < profitDistributionMinimum || amount == 0.0)
                continue;
            const QString description = distributionDescription(note, number, period, share.percent);
            const QString direction = share.amount > 0 ? QString(LedgerDirection::credit) : QString(LedgerDirection::debit);
            const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db,
                                                                            {.amount = amount,
                                                                             .currencyId = currencyId,
                                                                             .description = description,
                                                                             .direction = direction,
                                                                             .entityId = share.shareholderId,
                                                                             .entityType = QString(PartyType::shareholder),
                                                                             .referenceType = referenceType,
                                                                             .tenantId = m_tenantId,
                                                                             .referenceId = referenceId,
                                                                             .entryDate = date,
                                                                             .baseInCents = true});
            applyLedgerMovementToBalance(m_db, m_tenantId, QString(PartyType::shareholder), share.shareholderId, direction,
                                         posted.baseAmount);
            // Profit already in the books moves from retained earnings to the owner's capital.
            if (!retained)
                retained = standardChartAccount(m_db, m_tenantId, QStringLiteral("3100")).id;
            const QString capital = capitalChartAccount(m_db, m_tenantId, share.shareholderId).id;
            const bool profit = share.amount > 0;
            // A profit share of 600.00 debits retained earnings and credits the owner's capital by
            // 600.00; a loss share swaps the two accounts. Each pair balances by itself, so the
            // entry balances for any mix of shares.
            lines.push_back({profit ? *retained : capital, posted.baseAmount, 0.0, description});
            lines.push_back({profit ? capital : *retained, 0.0, posted.baseAmount, description});
        }
        // If every share was skipped, no journal entry is written, yet the number and reference id
        // are still returned. The entry's own text leaves out the percentage, which differs from
        // share to share and stands on the lines.
        if (!lines.empty()) {
            QStringList parts;
            if (!note.trimmed().isEmpty())
                parts.append(note.trimmed());
            parts << number << period;
            writeJournalEntry(m_db, m_tenantId, referenceId, referenceType, parts.join(QStringLiteral(" - ")), date, lines);
        }
        return DistributionPosted{number, referenceId};
    });
}

// Does not look at the period lock; removeDistributionChecked adds that test before coming here.
// An unknown reference id changes nothing.
void ShareholderService::removeDistribution(const QString& referenceId)
{
    const QString referenceType = QString(ShareholderReference::distribution);
    if (rowsOf(referenceType, referenceId).empty())
        return;
    m_db.transaction([&] { removeTransaction(referenceType, referenceId); });
}

void ShareholderService::removeDistributionChecked(const QString& referenceId)
{
    const auto rows = rowsOf(QString(ShareholderReference::distribution), referenceId);
    if (rows.empty())
        return;
    // The rows of a distribution share one entry date, so testing the first is enough.
    assertPeriodOpen(m_db, m_tenantId, rows.front().entryDate);
    removeDistribution(referenceId);
}

// Books income that belongs to a single owner from the start: the receiving account is debited and
// the owner credited. The owner arrives as a full account, so its type is checked as well as its
// id.
QString ShareholderService::postOtherIncome(const OtherIncomePosting& posting)
{
    requireAccount(posting.owner.type == PartyType::shareholder && !posting.owner.id.isEmpty()
                   && isMoneyAccount(posting.receivingAccount));
    requirePositiveAmount(posting.amount, QStringLiteral("enterAmount"));
    assertPeriodOpen(m_db, m_tenantId, posting.date);
    return m_db.transaction([&] {
        const QString referenceType = QString(ShareholderReference::otherIncome);
        const QString number = takeNumber(referenceType);
        const QString referenceId = AppDatabase::newId();
        const OtherIncomeTexts texts = otherIncomeDescriptions(number, posting.owner.name, posting.receivingAccount.name,
                                                               posting.note, posting.debitedToLabel, posting.creditedToLabel);
        const CurrencyLedgerPosting owner{.amount = posting.amount,
                                          .currencyId = posting.currencyId,
                                          .description = texts.ownerRow,
                                          .direction = QString(LedgerDirection::credit),
                                          .entityId = posting.owner.id,
                                          .entityType = QString(PartyType::shareholder),
                                          .referenceType = referenceType,
                                          .tenantId = m_tenantId,
                                          .referenceId = referenceId,
                                          .entryDate = posting.date,
                                          .baseInCents = true};
        postCurrencyLedgerEntry(m_db, owner);
        // Here the copy also changes the description, because the account's row names the account
        // and the owner's row names the owner.
        CurrencyLedgerPosting money = owner;
        money.description = texts.accountRow;
        money.direction = QString(LedgerDirection::debit);
        money.entityId = posting.receivingAccount.id;
        money.entityType = posting.receivingAccount.type;
        // Both balances and all four journal lines below use this one base amount.
        const double base = postCurrencyLedgerEntry(m_db, money).baseAmount;
        applyLedgerMovementToBalance(m_db, m_tenantId, posting.receivingAccount.type, posting.receivingAccount.id,
                                     LedgerDirection::debit, base);
        applyLedgerMovementToBalance(m_db, m_tenantId, QString(PartyType::shareholder), posting.owner.id,
                                     LedgerDirection::credit, base);

        const QString cash = moneyChartAccount(m_db, m_tenantId, posting.receivingAccount).id;
        // The income account is created on first use from the parent entry for other income.
        const ChartAccountSpec income = *partyParentChartAccount(PartyType::otherIncome);
        const QString otherIncome
            = getOrCreateCoaAccount(m_db, income.code, income.nameEn, income.accountNature, m_tenantId, income.accountType).id;
        // The income is the owner's at once: it leaves retained earnings for his capital, and
        // no later distribution counts it again.
        const QString retained = standardChartAccount(m_db, m_tenantId, QStringLiteral("3100")).id;
        const QString capital = capitalChartAccount(m_db, m_tenantId, posting.owner.id).id;
        // For 200.00, the first pair records the receipt (cash debit, income credit) and the
        // second passes it on (retained earnings debit, capital credit). Debits and credits are
        // 400.00 each, and the owner's capital has grown by 200.00.
        writeJournalEntry(m_db, m_tenantId, referenceId, referenceType, texts.journal, posting.date,
                          {{cash, base, 0.0, texts.journal},
                           {otherIncome, 0.0, base, texts.journal},
                           {retained, base, 0.0, texts.journal},
                           {capital, 0.0, base, texts.journal}});
        return number;
    });
}

// The query holds its own copy of the service, so it does not depend on this object staying alive.
// The lambda is mutable because the load method is not const.
std::shared_ptr<LiveQuery> ShareholderService::watchShareholders(std::function<void(std::vector<Account>)> onResult)
{
    return m_db.watch(
        {QStringLiteral("accounts")}, [service = *this](AppDatabase&) mutable { return service.loadShareholders(); },
        std::move(onResult));
}

// Only the tenant id is captured, and the database comes in as the argument. The two types match
// those isMoneyAccount accepts, so each account listed can be used in a posting.
std::shared_ptr<LiveQuery> ShareholderService::watchBankCashAccounts(std::function<void(std::vector<Account>)> onResult)
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {QStringLiteral("accounts")},
        [tenantId](AppDatabase& database) {
            return database.accounts().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" IN ('bank', 'cash') AND \"is_deleted\" = 0"),
                      .args = {tenantId},
                      .orderBy = QStringLiteral("\"name\" ASC")});
        },
        std::move(onResult));
}

std::shared_ptr<LiveQuery> ShareholderService::watchCurrencies(std::function<void(std::vector<Currency>)> onResult)
{
    return m_db.watch(
        {QStringLiteral("currencies")}, [service = *this](AppDatabase&) mutable { return service.loadCurrencies(); },
        std::move(onResult));
}

// Runs again when the running balances change, but not when a rate or a shareholder does. A view
// showing percentages needs the other two watches as well.
std::shared_ptr<LiveQuery>
ShareholderService::watchAllShareholderBalances(std::function<void(std::vector<CurrencyRunningBalance>)> onResult)
{
    return m_db.watch(
        {QStringLiteral("currency_running_balances")},
        [service = *this](AppDatabase&) mutable { return service.loadAllShareholderBalances(); }, std::move(onResult));
}

// Restricting to shareholder rows gives one row per investment or withdrawal, without its cash or
// bank counterpart, and one per posted share of a distribution. The rowid settles the order of
// rows with the same date and creation time.
std::shared_ptr<LiveQuery> ShareholderService::watchEntries(const QString& referenceType,
                                                            std::function<void(std::vector<CurrencyLedgerEntry>)> onResult)
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {ledgerTable},
        [tenantId, referenceType](AppDatabase& database) {
            return database.currencyLedgerEntries().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ? AND \"entity_type\" = 'shareholder'"),
                      .args = {tenantId, referenceType},
                      .orderBy = QStringLiteral("\"entry_date\" DESC, \"created_at\" DESC, rowid DESC")});
        },
        std::move(onResult));
}

// Unlike watchEntries this returns both rows of each posting, the owner's and the receiving
// account's, so a list must pair them by reference id. Where the times are equal, the account's
// row comes first, as it was inserted last.
std::shared_ptr<LiveQuery>
ShareholderService::watchOtherIncomeEntries(std::function<void(std::vector<CurrencyLedgerEntry>)> onResult)
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {ledgerTable},
        [tenantId](AppDatabase& database) {
            return database.currencyLedgerEntries().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ?"),
                      .args = {tenantId, QString(ShareholderReference::otherIncome)},
                      .orderBy = QStringLiteral("\"entry_date\" DESC, \"created_at\" DESC, rowid DESC")});
        },
        std::move(onResult));
}
