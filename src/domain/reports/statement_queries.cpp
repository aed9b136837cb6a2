#include "domain/reports/statement_queries.h"

#include "base/localization/account_names.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "domain/accounting/trial_balance.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {
namespace statement_queries {

TotalsMap totalsOf(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period)
{
    TotalsMap totals;
    for (const AccountTotals& account : trialBalance(db, tenantId, period))
        totals.insert(account.coaAccountId, DebitCredit{account.credit, account.debit});
    return totals;
}

// The bounds of a period as whole seconds, the way entry dates are stored.
QString boundsSql(const QString& column, const StatementPeriod& period, SqlArgs& args)
{
    QString sql;
    if (period.from) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        args.push_back(period.from->toSecsSinceEpoch());
    }
    if (const std::optional<QDateTime> end = period.endBound()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" <= ?");
        args.push_back(end->toSecsSinceEpoch());
    }
    return sql;
}

} // namespace statement_queries
} // namespace

double StatementBook::retainedEarnings() const
{
    return period.from ? retainedEarningsFromTotals(accounts, beforeFrom) : 0.0;
}

TrialBalanceData StatementBook::trialBalance(const TranslateFunction& tr) const
{
    return buildTrialBalance(accounts, positionTotals(), tr, depotTotal, retainedEarnings());
}

ProfitLossData StatementBook::profitLoss(const TranslateFunction& tr) const
{
    return buildProfitLoss(accounts, expenseTypeLines, inPeriod, tr, depotTotal);
}

StatementBook loadStatementBook(AppDatabase& db, const QString& tenantId, const StatementPeriod& period)
{
    using namespace statement_queries;
    StatementBook book;
    book.period = period;
    book.accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    const std::optional<QDateTime> end = period.endBound();
    book.upToEnd = totalsOf(db, tenantId, LedgerPeriod{std::nullopt, end});
    book.inPeriod = period.from ? totalsOf(db, tenantId, LedgerPeriod{period.from, end}) : book.upToEnd;
    // Entry dates are whole seconds: "before from" ends one second earlier.
    if (period.from)
        book.beforeFrom = totalsOf(db, tenantId, LedgerPeriod{std::nullopt, period.from->addSecs(-1)});

    SqlArgs depotArgs{tenantId};
    const QString depotBounds = boundsSql(QStringLiteral("expense_date"), period, depotArgs);
    book.depotTotal = db.customSelect(QStringLiteral("SELECT total(amount * COALESCE(exchange_rate_at_entry, 1)) FROM expenses "
                                                     "WHERE tenant_id = ? AND payment_method = 'depot'")
                                          + depotBounds,
                                      depotArgs)
                          .scalar()
                          .toReal();

    // Summed per account and type in SQL, in the order each pair first appears: the statement
    // adds them up per type name, so the sums are the same as line by line. The lines come from
    // the expense lines the database keeps in date order, not from the whole journal.
    SqlArgs typedArgs{tenantId};
    const QString typedBounds = boundsSql(QStringLiteral("s.entry_date"), period, typedArgs);
    // Summed per account and type first, so each type's name is read and trimmed once.
    const SqlResult typed = db.customSelect(
        QStringLiteral("SELECT g.account, total(g.amount), trim(t.name_en) FROM (SELECT s.coa_account_id AS account, "
                       "s.expense_type_id AS type, total(s.amount) AS amount, min(s.line_order) AS first "
                       "FROM expense_journal_lines s WHERE s.tenant_id = ?")
            + typedBounds
            + QStringLiteral(" GROUP BY s.coa_account_id, s.expense_type_id) g CROSS JOIN expense_types t ON t.id = g.type "
                             "WHERE trim(t.name_en) <> '' GROUP BY g.account, trim(t.name_en) ORDER BY min(g.first)"),
        typedArgs);
    book.expenseTypeLines.reserve(typed.rows.size());
    for (const auto& row : typed.rows)
        book.expenseTypeLines.push_back({row[0].toText(), row[1].toReal(), row[2].toText()});
    return book;
}

namespace {
namespace statement_queries {

QString placeholders(qsizetype count)
{
    QString marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return marks;
}

std::vector<Expense> periodExpenses(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                    const std::optional<QString>& expenseTypeId)
{
    SqlArgs args{tenantId};
    QString where = QStringLiteral("tenant_id = ?") + boundsSql(QStringLiteral("expense_date"), period, args);
    if (expenseTypeId) {
        where += QStringLiteral(" AND expense_type_id = ?");
        args.push_back(*expenseTypeId);
    }
    return db.expenses().select(Query{.where = where, .args = args, .orderBy = QStringLiteral("rowid")});
}

std::vector<ExpenseType> tenantExpenseTypes(AppDatabase& db, const QString& tenantId)
{
    return db.expenseTypes().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}

// The system's own accounts (the default cash account) by their standard names in the reader's
// language; a user's accounts as typed. Without a translator every name stays as stored, so a
// worker never reads the interface's texts.
QHash<QString, QString> partyNamesOf(AppDatabase& db, const QString& tenantId, const TranslateFunction& tr)
{
    QHash<QString, QString> names;
    const SqlResult parties = db.customSelect(
        QStringLiteral("SELECT id, name, is_system FROM accounts WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"), {tenantId});
    for (const auto& row : parties.rows)
        names.insert(row[0].toText(), tr ? account_names::partyAccount(row[1].toText(), row[2].toInt() != 0, tr) : row[1].toText());
    return names;
}

} // namespace statement_queries
} // namespace

namespace {
namespace statement_queries {

// The lines of the period's entries that touch the exchange account, and those entries.
void readExchangeLines(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                       const std::vector<CoaAccount>& accounts, LedgerSources& sources)
{
    QStringList exchangeIds;
    for (const CoaAccount& account : accounts) {
        if (account.accountCode == QLatin1StringView("4300"))
            exchangeIds << account.id;
    }
    if (!exchangeIds.isEmpty()) {
        // Every line of an entry that touches 4300: the report names the entry's debited account.
        SqlArgs args{tenantId};
        const QString bounds = boundsSql(QStringLiteral("e.entry_date"), period, args);
        for (const QString& id : exchangeIds)
            args.push_back(id);
        sources.exchangeLines = db.journalLines().mapRows(db.customSelect(
            QStringLiteral("SELECT * FROM journal_lines WHERE journal_entry_id IN (SELECT l.journal_entry_id FROM "
                           "journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id WHERE e.tenant_id = ?")
                + bounds + QStringLiteral(" AND l.coa_account_id IN (") + placeholders(exchangeIds.size())
                + QStringLiteral(")) ORDER BY rowid"),
            args));
        // Only the entries those lines name, never the whole period's.
        QStringList entryIds;
        QSet<QString> seen;
        for (const JournalLine& line : sources.exchangeLines) {
            if (!seen.contains(line.journalEntryId)) {
                seen.insert(line.journalEntryId);
                entryIds << line.journalEntryId;
            }
        }
        for (qsizetype at = 0; at < entryIds.size(); at += 500) {
            const QStringList chunk = entryIds.mid(at, 500);
            SqlArgs ids{tenantId};
            for (const QString& id : chunk)
                ids.push_back(id);
            std::vector<JournalEntry> found = db.journalEntries().select(
                Query{.where = QStringLiteral("tenant_id = ? AND id IN (") + placeholders(chunk.size()) + QStringLiteral(")"),
                      .args = ids,
                      .orderBy = QStringLiteral("rowid")});
            std::move(found.begin(), found.end(), std::back_inserter(sources.entries));
        }
    }
}

} // namespace statement_queries
} // namespace

LedgerSources loadLedgerSources(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                const std::vector<CoaAccount>& accounts)
{
    using namespace statement_queries;
    LedgerSources sources;
    readExchangeLines(db, tenantId, period, accounts, sources);
    sources.expenses = periodExpenses(db, tenantId, period, std::nullopt);
    sources.expenseTypes = tenantExpenseTypes(db, tenantId);
    sources.partyNames = partyNamesOf(db, tenantId, {});
    return sources;
}

namespace {
namespace statement_queries {

// The period's bounds in whole seconds: an entry date is whole seconds, so a from with a
// fraction admits from the next second on.
std::pair<qint64, qint64> periodSeconds(const StatementPeriod& period)
{
    qint64 from = std::numeric_limits<qint64>::min();
    if (period.from) {
        const qint64 ms = period.from->toMSecsSinceEpoch();
        from = ms / 1000 + (ms % 1000 > 0 ? 1 : 0);
    }
    const std::optional<QDateTime> end = period.endBound();
    return {from, end ? end->toSecsSinceEpoch() : std::numeric_limits<qint64>::max()};
}

// The ledger's accounts for a filter in the ascending order, accounts of one name and code
// together; a run of groups of one code shares its running balance.
struct LedgerGroup {
    QStringList accountIds;
    QHash<QString, const CoaAccount*> accountOf;
    const CoaAccount* account = nullptr; // the first, for the code
    bool creditNature = false;
};

std::vector<LedgerGroup> ledgerGroups(const std::vector<CoaAccount>& accounts, const GeneralLedgerFilter& filter)
{
    const QHash<const CoaAccount*, int> rankOf = generalLedgerRanks(accounts);
    QHash<QString, QString> natureByCode;
    for (const CoaAccount& a : accounts)
        natureByCode.insert(a.accountCode, a.accountNature);
    std::vector<const CoaAccount*> listed;
    for (const CoaAccount& a : accounts) {
        const std::optional<QString> partyType = glAccountTypeOf(a.accountCode);
        if (partyType && (!filter.accountId || *filter.accountId == a.id) && (!filter.partyType || *filter.partyType == *partyType))
            listed.push_back(&a);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [&](const CoaAccount* a, const CoaAccount* b) { return rankOf.value(a) < rankOf.value(b); });
    std::vector<LedgerGroup> groups;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (i == 0 || rankOf.value(listed[i]) != rankOf.value(listed[i - 1]))
            groups.push_back({{}, {}, listed[i], natureByCode.value(listed[i]->accountCode) == QLatin1StringView("credit")});
        groups.back().accountIds << listed[i]->id;
        groups.back().accountOf.insert(listed[i]->id, listed[i]);
    }
    return groups;
}

// What a filter keeps of the kept lines, with the placeholders' values appended.
QString keptLinesWhere(const QString& tenantId, const QStringList& accountIds, std::pair<qint64, qint64> bounds,
                       const GeneralLedgerFilter& filter, SqlArgs& args)
{
    QString sql = QStringLiteral("g.coa_account_id IN (") + placeholders(accountIds.size())
        + QStringLiteral(") AND g.tenant_id = ? AND g.entry_date BETWEEN ? AND ?");
    for (const QString& id : accountIds)
        args.push_back(id);
    args.push_back(tenantId);
    args.push_back(bounds.first);
    args.push_back(bounds.second);
    if (filter.side == QStringLiteral("debit"))
        sql += QStringLiteral(" AND g.debit > 0");
    else if (filter.side == QStringLiteral("credit"))
        sql += QStringLiteral(" AND g.credit > 0");
    return sql;
}

// The day totals' count and sums of the side the filter keeps.
QString dayTotalColumns(const GeneralLedgerFilter& filter)
{
    const QString prefix = filter.side == QStringLiteral("debit")    ? QStringLiteral("debit_lines")
        : filter.side == QStringLiteral("credit")                    ? QStringLiteral("credit_lines")
                                                                     : QString();
    return prefix.isEmpty() ? QStringLiteral("total(lines), total(debit), total(credit)")
                            : QStringLiteral("total(%1), total(%1_debit), total(%1_credit)").arg(prefix);
}

// The values of "coa_account_id IN (...) AND tenant_id = ? AND day BETWEEN ? AND ?".
SqlArgs dayTotalArgs(const QString& tenantId, const QStringList& accountIds, qint64 firstDay, qint64 lastDay)
{
    SqlArgs args;
    for (const QString& id : accountIds)
        args.push_back(id);
    args.push_back(tenantId);
    args.push_back(firstDay);
    args.push_back(lastDay);
    return args;
}

struct KeptSums {
    qint64 count = 0;
    double debit = 0.0;
    double credit = 0.0;
};

KeptSums keptSums(AppDatabase& db, const QString& tenantId, const QStringList& accountIds, std::pair<qint64, qint64> bounds,
                  const GeneralLedgerFilter& filter)
{
    if (accountIds.isEmpty())
        return {};
    KeptSums sums;
    const auto add = [&sums](const SqlResult& result) {
        const auto& row = result.rows.front();
        sums.count += row[0].toInt();
        sums.debit += row[1].toReal();
        sums.credit += row[2].toReal();
    };
    // A part of a day at either end, from the lines themselves.
    const auto lines = [&](qint64 first, qint64 last) {
        SqlArgs args;
        const QString where = keptLinesWhere(tenantId, accountIds, {first, last}, filter, args);
        add(db.customSelect(
            QStringLiteral("SELECT count(*), total(g.debit), total(g.credit) FROM general_ledger_lines g WHERE ") + where, args));
    };
    const std::optional<qint64> from
        = bounds.first == std::numeric_limits<qint64>::min() ? std::nullopt : std::optional(bounds.first);
    const std::optional<qint64> to
        = bounds.second == std::numeric_limits<qint64>::max() ? std::nullopt : std::optional(bounds.second);
    const WholeDays days = wholeDaysWithin(from, to);
    if (days.empty()) {
        lines(bounds.first, bounds.second);
        return sums;
    }
    // The whole days from the day totals, the columns of the side the filter keeps.
    const QString columns = dayTotalColumns(filter);
    const SqlArgs args = dayTotalArgs(tenantId, accountIds, days.first, days.last);
    add(db.customSelect(QStringLiteral("SELECT ") + columns
                            + QStringLiteral(" FROM general_ledger_day_totals WHERE coa_account_id IN (")
                            + placeholders(accountIds.size()) + QStringLiteral(") AND tenant_id = ? AND day BETWEEN ? AND ?"),
                        args));
    if (from && *from < days.first * 86400)
        lines(*from, days.first * 86400 - 1);
    if (to && *to >= (days.last + 1) * 86400)
        lines((days.last + 1) * 86400, *to);
    return sums;
}

double ledgerContribution(const LedgerGroup& group, double debit, double credit)
{
    return group.creditNature ? credit - debit : debit - credit;
}

bool sameLedgerRun(const std::vector<LedgerGroup>& groups, size_t a, size_t b)
{
    return groups[a].account->accountCode == groups[b].account->accountCode;
}

// Descending, a run of one code starts from its total over the period up to this group.
double ledgerRunTotal(AppDatabase& db, const QString& tenantId, const std::vector<LedgerGroup>& groups, size_t index,
                      std::pair<qint64, qint64> bounds, const GeneralLedgerFilter& filter)
{
    size_t first = index;
    while (first > 0 && sameLedgerRun(groups, first - 1, index))
        --first;
    QStringList ids;
    for (size_t i = first; i <= index; ++i)
        ids << groups[i].accountIds;
    const KeptSums sums = keptSums(db, tenantId, ids, bounds, filter);
    return ledgerContribution(groups[index], sums.debit, sums.credit);
}

// The first count lines (count above 0) of accounts in the shown order within the period: their
// sums and the key of the last of them, none when fewer lines are there. Whole days are passed
// by their kept totals; lines are read only in the part of a day at either end and in the day
// the last of them falls in.
struct SkippedLines {
    double debit = 0.0;
    double credit = 0.0;
    std::optional<GeneralLedgerCursor> last;
};

SkippedLines skipLedgerLines(AppDatabase& db, const QString& tenantId, const QStringList& accountIds,
                             std::pair<qint64, qint64> bounds, const GeneralLedgerFilter& filter, bool ascending, qint64 count)
{
    SkippedLines skipped;
    const QString order = ascending ? QStringLiteral(" ORDER BY g.entry_date, g.journal_no, g.line_order")
                                    : QStringLiteral(" ORDER BY g.entry_date DESC, g.journal_no DESC, g.line_order DESC");
    // The first count lines between two moments, which hold at least that many.
    const auto within = [&](qint64 first, qint64 last) {
        SqlArgs args;
        const QString where = keptLinesWhere(tenantId, accountIds, {first, last}, filter, args);
        args.push_back(count);
        const SqlResult sums = db.customSelect(
            QStringLiteral("SELECT total(debit), total(credit) FROM (SELECT g.debit, g.credit FROM general_ledger_lines g WHERE ")
                + where + order + QStringLiteral(" LIMIT ?)"),
            args);
        skipped.debit += sums.rows.front()[0].toReal();
        skipped.credit += sums.rows.front()[1].toReal();
        args.back() = count - 1;
        const SqlResult key = db.customSelect(
            QStringLiteral("SELECT g.entry_date, g.journal_no, g.line_order FROM general_ledger_lines g WHERE ") + where + order
                + QStringLiteral(" LIMIT 1 OFFSET ?"),
            args);
        if (key.rows.empty())
            return;
        GeneralLedgerCursor cursor;
        cursor.date = key.rows.front()[0].toInt();
        cursor.journalNo = key.rows.front()[1].toText();
        cursor.lineOrder = key.rows.front()[2].toInt();
        skipped.last = cursor;
    };
    struct Region {
        qint64 first;
        qint64 last;
        bool wholeDays;
    };
    const std::optional<qint64> from
        = bounds.first == std::numeric_limits<qint64>::min() ? std::nullopt : std::optional(bounds.first);
    const std::optional<qint64> to
        = bounds.second == std::numeric_limits<qint64>::max() ? std::nullopt : std::optional(bounds.second);
    const WholeDays days = wholeDaysWithin(from, to);
    std::vector<Region> regions;
    if (days.empty()) {
        regions.push_back({bounds.first, bounds.second, false});
    } else {
        if (from && *from < days.first * 86400)
            regions.push_back({*from, days.first * 86400 - 1, false});
        regions.push_back({days.first, days.last, true});
        if (to && *to >= (days.last + 1) * 86400)
            regions.push_back({(days.last + 1) * 86400, *to, false});
    }
    if (!ascending)
        std::reverse(regions.begin(), regions.end());
    const QString columns = dayTotalColumns(filter);
    for (const Region& region : regions) {
        if (!region.wholeDays) {
            const KeptSums sums = keptSums(db, tenantId, accountIds, {region.first, region.last}, filter);
            if (count <= sums.count) {
                within(region.first, region.last);
                return skipped;
            }
            count -= sums.count;
            skipped.debit += sums.debit;
            skipped.credit += sums.credit;
            continue;
        }
        const SqlArgs args = dayTotalArgs(tenantId, accountIds, region.first, region.last);
        const SqlResult dayRows = db.customSelect(
            QStringLiteral("SELECT day, ") + columns + QStringLiteral(" FROM general_ledger_day_totals WHERE coa_account_id IN (")
                + placeholders(accountIds.size()) + QStringLiteral(") AND tenant_id = ? AND day BETWEEN ? AND ? GROUP BY day ORDER BY day")
                + (ascending ? QString() : QStringLiteral(" DESC")),
            args);
        for (const auto& row : dayRows.rows) {
            const qint64 lines = row[1].toInt();
            if (count <= lines) {
                const qint64 day = row[0].toInt();
                within(day * 86400, day * 86400 + 86399);
                return skipped;
            }
            count -= lines;
            skipped.debit += row[2].toReal();
            skipped.credit += row[3].toReal();
        }
    }
    return skipped;
}

// What a print shows of the lines' entries, read in the file's own order. Reached through
// each line's ids, every printed line costs a look-up in an index of random ids (a random page
// of the file each on a big book); read along the account's index or the entries' dates, the
// rows come in the order they were written, a page after the next.
struct RowOrderTexts {
    struct Entry {
        std::optional<QString> description;
        std::optional<QString> kind;
        std::optional<QString> referenceId;
    };
    bool linesRead = false;
    QHash<QString, QString> lineText; // a line's own description, where it has one
    bool entriesRead = false;
    QHash<QString, Entry> entries;
};

std::optional<QString> textOrAbsent(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional(value.toText());
}

// A group's lines in the file's order pay for every line of its accounts, whatever its date;
// through their ids they pay about twice as much a line, for the printed ones only.
void readLineTextsInRowOrder(AppDatabase& db, const QString& tenantId, const QStringList& accountIds, qint64 printed,
                             RowOrderTexts& texts)
{
    const qint64 all = keptSums(db, tenantId, accountIds,
                                {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}, {})
                           .count;
    texts.linesRead = 2 * printed >= all;
    texts.lineText.clear();
    if (!texts.linesRead)
        return;
    SqlArgs args;
    for (const QString& id : accountIds)
        args.push_back(id);
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, description FROM journal_lines WHERE coa_account_id IN (")
                                               + placeholders(accountIds.size()) + QStringLiteral(") AND description <> ''"),
                                           args)
                               .rows)
        texts.lineText.insert(row[0].toText(), row[1].toText());
}

// The period's entries are read once for the whole print, when its lines are at least a quarter
// of the ledger's lines of the period (about two entries for each such line at most).
void readEntriesInRowOrder(AppDatabase& db, const QString& tenantId, const std::vector<CoaAccount>& accounts,
                           std::pair<qint64, qint64> bounds, qint64 printed, RowOrderTexts& texts)
{
    QStringList every;
    for (const LedgerGroup& group : ledgerGroups(accounts, {}))
        every << group.accountIds;
    texts.entriesRead = 4 * printed >= keptSums(db, tenantId, every, bounds, {}).count;
    if (!texts.entriesRead)
        return;
    const SqlResult rows = db.customSelect(QStringLiteral("SELECT id, description, reference_type, reference_id FROM journal_entries "
                                                          "WHERE tenant_id = ? AND entry_date BETWEEN ? AND ?"),
                                           {tenantId, bounds.first, bounds.second});
    texts.entries.reserve(qsizetype(rows.rows.size()));
    for (const auto& row : rows.rows)
        texts.entries.insert(row[0].toText(), {textOrAbsent(row[1]), textOrAbsent(row[2]), textOrAbsent(row[3])});
}

} // namespace statement_queries
} // namespace

namespace {
namespace statement_queries {

// The period's bounds narrowed to a key's date: the index then starts at the key instead of
// reading the account's rows up to it (a second bound on the date beside the period's would
// be left to filter the rows, the first page's all over again each time).
std::pair<qint64, qint64> resumedBounds(std::pair<qint64, qint64> bounds, const std::optional<GeneralLedgerCursor>& resume,
                                        bool ascending)
{
    if (resume && ascending)
        bounds.first = std::max(bounds.first, resume->date);
    else if (resume)
        bounds.second = std::min(bounds.second, resume->date);
    return bounds;
}

GeneralLedgerPage readGeneralLedger(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                    const GeneralLedgerFilter& filter, const std::optional<GeneralLedgerCursor>& after,
                                    int pageSize, int batchRows, const TranslateFunction& tr)
{
    const std::vector<CoaAccount> accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    const std::vector<LedgerGroup> groups = ledgerGroups(accounts, filter);
    const std::pair<qint64, qint64> bounds = periodSeconds(period);
    GeneralLedgerPage page;
    if (groups.empty() || bounds.first > bounds.second)
        return page;
    if (!after) {
        QStringList all;
        for (const LedgerGroup& group : groups)
            all << group.accountIds;
        const KeptSums sums = keptSums(db, tenantId, all, bounds, filter);
        page.rowCount = sums.count;
        page.totalDebit = sums.debit;
        page.totalCredit = sums.credit;
        if (sums.count == 0)
            return page;
    }
    const bool ascending = filter.ascending;
    const auto sameRun = [&](size_t a, size_t b) { return sameLedgerRun(groups, a, b); };
    // The group at a place of the shown order.
    const auto groupAt = [&](size_t place) { return ascending ? place : groups.size() - 1 - place; };
    const auto contribution = &ledgerContribution;
    const auto runTotal = [&](size_t index) { return ledgerRunTotal(db, tenantId, groups, index, bounds, filter); };

    QHash<QString, QString> labelOf;
    // Each account's name as shown, and each stored description's shown form, worked out once.
    QHash<const CoaAccount*, QString> accountShown;
    QHash<QString, QString> descriptionShown;
    RowOrderTexts rowOrder;
    if (pageSize < 1 && page.rowCount > 0)
        readEntriesInRowOrder(db, tenantId, accounts, bounds, page.rowCount, rowOrder);
    size_t place = after ? after->group : 0;
    double balance = after ? after->balance : 0.0;
    std::optional<GeneralLedgerCursor> resume = after;
    const bool unlimited = pageSize < 1;
    for (; place < groups.size(); ++place) {
        const size_t index = groupAt(place);
        const LedgerGroup& group = groups[index];
        if (!resume) {
            // A new group: the balance goes on within a run of one code and starts again after.
            const bool continuesRun = place > 0 && sameRun(groupAt(place - 1), index);
            if (ascending && !continuesRun)
                balance = 0.0;
            else if (!ascending && !continuesRun)
                balance = runTotal(index);
        }
        if (unlimited)
            readLineTextsInRowOrder(db, tenantId, group.accountIds,
                                    keptSums(db, tenantId, group.accountIds, bounds, filter).count, rowOrder);
        const bool linesRead = unlimited && rowOrder.linesRead;
        const bool entriesRead = unlimited && rowOrder.entriesRead;
        GeneralLedgerCursor last;
        // A whole read goes on from the last row of each batch, so no result holds the account.
        for (;;) {
            const qint64 wanted = unlimited ? qint64(batchRows) : qint64(pageSize) - qint64(page.rows.size());
            // The same ten columns either way: the texts read in row order are taken by the ids.
            SqlArgs args;
            QString sql = QStringLiteral("SELECT g.entry_date, g.journal_no, g.line_order, g.debit, g.credit, ")
                + (linesRead ? QStringLiteral("g.line_id, ") : QStringLiteral("l.description, "))
                + (entriesRead ? QStringLiteral("g.entry_id, NULL, NULL, ")
                               : QStringLiteral("e.description, e.reference_type, e.reference_id, "))
                + QStringLiteral("g.coa_account_id FROM general_ledger_lines g ")
                + (linesRead ? QString() : QStringLiteral("CROSS JOIN journal_lines l ON l.id = g.line_id "))
                + (entriesRead ? QString() : QStringLiteral("CROSS JOIN journal_entries e ON e.id = g.entry_id "))
                + QStringLiteral("WHERE ")
                + keptLinesWhere(tenantId, group.accountIds, resumedBounds(bounds, resume, ascending), filter, args);
            if (resume) {
                sql += ascending ? QStringLiteral(" AND (g.entry_date, g.journal_no, g.line_order) > (?, ?, ?)")
                                 : QStringLiteral(" AND (g.entry_date, g.journal_no, g.line_order) < (?, ?, ?)");
                args.push_back(resume->date);
                args.push_back(resume->journalNo);
                args.push_back(resume->lineOrder);
                resume.reset();
            }
            sql += ascending ? QStringLiteral(" ORDER BY g.entry_date, g.journal_no, g.line_order LIMIT ?")
                             : QStringLiteral(" ORDER BY g.entry_date DESC, g.journal_no DESC, g.line_order DESC LIMIT ?");
            args.push_back(wanted);
            const SqlResult lines = db.customSelect(sql, args);
            for (const auto& row : lines.rows) {
                const double debit = row[3].toReal();
                const double credit = row[4].toReal();
                QString description = linesRead ? rowOrder.lineText.value(row[5].toText())
                    : row[5].isNull()           ? QString()
                                                : row[5].toText();
                RowOrderTexts::Entry entry;
                if (entriesRead)
                    entry = rowOrder.entries.value(row[6].toText());
                else
                    entry = {textOrAbsent(row[6]), textOrAbsent(row[7]), textOrAbsent(row[8])};
                if (description.isEmpty() && entry.description)
                    description = *entry.description;
                auto shownText = descriptionShown.find(description);
                if (shownText == descriptionShown.end())
                    shownText = descriptionShown.insert(description, generalLedgerDescriptionShown(description, tr));
                description = *shownText;
                const std::optional<QString>& kind = entry.kind;
                const QString kindKey = kind.value_or(QString());
                auto label = labelOf.find(kindKey);
                if (label == labelOf.end())
                    label = labelOf.insert(kindKey, journalRefTypeLabelFor(tr, kind));
                const std::optional<QString>& referenceId = entry.referenceId;
                double shown = balance;
                if (ascending) {
                    balance += contribution(group, debit, credit);
                    shown = balance;
                } else {
                    balance -= contribution(group, debit, credit);
                }
                const CoaAccount* account = group.accountOf.value(row[9].toText(), group.account);
                auto accountName = accountShown.find(account);
                if (accountName == accountShown.end())
                    accountName = accountShown.insert(account, generalLedgerAccountShown(*account, tr));
                page.rows.push_back({account->accountCode, *accountName, credit, QDateTime::fromSecsSinceEpoch(row[0].toInt()),
                                     debit, description, row[1].toText(), generalLedgerReference(*label, referenceId),
                                     runningBalanceShown(shown)});
                last = {place, row[0].toInt(), row[1].toText(), row[2].toInt(), balance};
            }
            if (!unlimited || qint64(lines.rows.size()) < wanted)
                break;
            resume = last;
        }
        if (!unlimited && qint64(page.rows.size()) >= pageSize) {
            // Whether anything follows is found by the next call; an empty last page is possible.
            page.next = last;
            break;
        }
    }
    return page;
}

} // namespace statement_queries
} // namespace

GeneralLedgerPage loadGeneralLedgerPage(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                        const GeneralLedgerFilter& filter, const std::optional<GeneralLedgerCursor>& after,
                                        int pageSize, const TranslateFunction& tr)
{
    return statement_queries::readGeneralLedger(db, tenantId, period, filter, after, pageSize, kGeneralLedgerBatchRows, tr);
}

std::vector<GeneralLedgerRow> loadGeneralLedgerRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                                    const GeneralLedgerFilter& filter, const TranslateFunction& tr, int batchRows)
{
    return statement_queries::readGeneralLedger(db, tenantId, period, filter, std::nullopt, 0, std::max(1, batchRows), tr).rows;
}

GeneralLedgerSums loadGeneralLedgerSums(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                        const GeneralLedgerFilter& filter)
{
    using namespace statement_queries;
    const std::vector<CoaAccount> accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    const std::pair<qint64, qint64> bounds = periodSeconds(period);
    if (bounds.first > bounds.second)
        return {};
    QStringList all;
    for (const LedgerGroup& group : ledgerGroups(accounts, filter))
        all << group.accountIds;
    const KeptSums sums = keptSums(db, tenantId, all, bounds, filter);
    return {sums.count, sums.debit, sums.credit};
}

std::vector<GeneralLedgerRow> loadGeneralLedgerRowsAt(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                                      const GeneralLedgerFilter& filter, qint64 offset, int limit,
                                                      const TranslateFunction& tr)
{
    using namespace statement_queries;
    if (limit < 1 || offset < 0)
        return {};
    const std::vector<CoaAccount> accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    const std::vector<LedgerGroup> groups = ledgerGroups(accounts, filter);
    const std::pair<qint64, qint64> bounds = periodSeconds(period);
    if (groups.empty() || bounds.first > bounds.second)
        return {};
    const bool ascending = filter.ascending;
    const auto groupAt = [&](size_t place) { return ascending ? place : groups.size() - 1 - place; };
    const auto contribution = &ledgerContribution;
    // The same walk as the page reader's: the balance starts again with each run of one code,
    // descending from the run's total over the period.
    double balance = 0.0;
    for (size_t place = 0; place < groups.size(); ++place) {
        const size_t index = groupAt(place);
        const LedgerGroup& group = groups[index];
        if (place == 0 || !sameLedgerRun(groups, groupAt(place - 1), index))
            balance = ascending ? 0.0 : ledgerRunTotal(db, tenantId, groups, index, bounds, filter);
        const KeptSums sums = keptSums(db, tenantId, group.accountIds, bounds, filter);
        if (offset >= sums.count) {
            // The whole account lies before the page.
            offset -= sums.count;
            balance += (ascending ? 1 : -1) * contribution(group, sums.debit, sums.credit);
            continue;
        }
        // The page starts inside this account: after its first offset lines, in the shown order.
        GeneralLedgerCursor start;
        start.group = place;
        start.date = ascending ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        start.lineOrder = start.date;
        if (offset > 0) {
            const SkippedLines skipped = skipLedgerLines(db, tenantId, group.accountIds, bounds, filter, ascending, offset);
            if (!skipped.last)
                return {};
            balance += (ascending ? 1 : -1) * contribution(group, skipped.debit, skipped.credit);
            start.date = skipped.last->date;
            start.journalNo = skipped.last->journalNo;
            start.lineOrder = skipped.last->lineOrder;
        }
        start.balance = balance;
        return loadGeneralLedgerPage(db, tenantId, period, filter, start, limit, tr).rows;
    }
    return {};
}

std::vector<ExpenseReportRow> loadExpenseRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                              const std::optional<QString>& expenseTypeId, const TranslateFunction& tr)
{
    using namespace statement_queries;
    return buildExpenseRows(periodExpenses(db, tenantId, period, expenseTypeId), tenantExpenseTypes(db, tenantId),
                            partyNamesOf(db, tenantId, tr), period, expenseTypeId, tr);
}

std::vector<ExpenseType> loadTenantExpenseTypes(AppDatabase& db, const QString& tenantId)
{
    using namespace statement_queries;
    return tenantExpenseTypes(db, tenantId);
}

std::vector<FxGainLossRow> loadFxGainLossRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period)
{
    using namespace statement_queries;
    const std::vector<CoaAccount> accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    LedgerSources sources;
    readExchangeLines(db, tenantId, period, accounts, sources);
    const auto day
        = [](const std::optional<QDateTime>& moment) { return moment ? std::optional<QDate>(moment->date()) : std::nullopt; };
    return buildFxGainLossRows(accounts, sources.entries, day(period.from), sources.exchangeLines, day(period.to));
}
