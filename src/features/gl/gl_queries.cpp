/*
 * Reads the general ledger's data from SQLite: chart accounts with their balances, fixed asset
 * totals, two kinds of paged journal lists, and vouchers with their lines. The plain list builds
 * its condition in whereOf and gets rows with totals from pageOf, while the journal book builds
 * its own in bookWhere, picks ids in pageIds and then loads the details in bulk. Both lists order
 * by entry date, creation time and id, so a JournalListKey marks one exact place from which a
 * neighbouring page can start. Condition text and bound values grow side by side, so a placeholder
 * added to one needs its value at the same position in the other. Nothing is remembered between
 * calls: the caller brings back the key or cursor.
 */
#include "features/gl/gl_queries.h"

#include "database/app_database.h"
#include "domain/accounting/trial_balance.h"

#include <QStringList>

#include <algorithm>
#include <limits>

QSet<QString> coaBalanceTables()
{
    return {QStringLiteral("journal_lines"), QStringLiteral("journal_entries")};
}

QSet<QString> journalListTables()
{
    return {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")};
}

std::vector<CoaAccount> loadCoaAccounts(AppDatabase& db, const QString& tenantId)
{
    auto rows = db.coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}});
    // The order comes from coaCodeLess rather than from SQL, so the sort runs in memory. Being
    // stable, it leaves rows whose codes compare equal in the order the select returned them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CoaAccount& a, const CoaAccount& b) { return coaCodeLess(a.accountCode, b.accountCode); });
    return rows;
}

// Only accounts that trialBalance reports get a key here, so a reader has to treat a missing key
// as an account without totals. A credit balance is negative: debit 100 and credit 250 give -150.
CoaBalances loadCoaBalances(AppDatabase& db, const QString& tenantId)
{
    CoaBalances balances;
    for (const AccountTotals& totals : trialBalance(db, tenantId, LedgerPeriod{}))
        balances.insert(totals.coaAccountId, totals.debit - totals.credit);
    return balances;
}

FixedAssetTotals loadFixedAssetTotals(AppDatabase& db, const QString& tenantId)
{
    // TOTAL yields 0.0 over no rows where SUM would yield NULL, and an aggregate without GROUP BY
    // returns exactly one row, so front() holds even for a tenant without assets. IS NOT also
    // keeps assets whose status is NULL, which a plain <> would drop.
    FixedAssetTotals totals;
    const SqlResult assets
        = db.customSelect(QStringLiteral("SELECT count(*), TOTAL(original_cost - accumulated_depreciation) FROM fixed_assets "
                                         "WHERE tenant_id = ? AND is_deleted = 0 AND status IS NOT 'disposed'"),
                          {tenantId});
    totals.assetCount = int(assets.rows.front().at(0).toInt());
    totals.netBook = assets.rows.front().at(1).toReal();
    totals.maintenance = db.customSelect(QStringLiteral("SELECT TOTAL(cost) FROM asset_maintenances "
                                                        "WHERE tenant_id = ? AND is_deleted = 0 AND status = 'posted'"),
                                         {tenantId})
                             .scalar()
                             .toReal();
    return totals;
}

// The dates are given in whole seconds, the unit in which the filter bounds and the paging
// conditions compare these columns.
JournalListKey JournalListRow::key() const
{
    return {entry.entryDate.toSecsSinceEpoch(), entry.createdAt.toSecsSinceEpoch(), entry.id};
}

namespace {

// Appends one value to args for each placeholder, in text order. Callers add their own conditions
// and values after these, so args must come in empty or hold only values for placeholders that
// stand earlier in the statement.
QString whereOf(const JournalListFilter& filter, SqlArgs& args)
{
    QString where = QStringLiteral("tenant_id = ?");
    args.emplace_back(filter.tenantId);
    if (filter.fromSecs) {
        where += QStringLiteral(" AND entry_date >= ?");
        args.emplace_back(*filter.fromSecs);
    }
    if (filter.toSecs) {
        where += QStringLiteral(" AND entry_date <= ?");
        args.emplace_back(*filter.toSecs);
    }
    return where;
}

// All three columns run in the same direction because pageBeside compares them as one row value,
// which matches the list order only then. The id settles ties between entries with equal date and
// creation time, so no entry is repeated or skipped at a page edge.
QString orderOf(bool ascending)
{
    return ascending ? QStringLiteral("entry_date ASC, created_at ASC, id ASC")
                     : QStringLiteral("entry_date DESC, created_at DESC, id DESC");
}

// The page's entries in the order given, then their totals in one read over their lines.
std::vector<JournalListRow> pageOf(AppDatabase& db, const QString& where, const SqlArgs& args, const QString& order, bool reverse)
{
    auto entries = db.journalEntries().select(Query{.where = where, .args = args, .orderBy = order, .limit = kJournalPageSize});
    if (reverse)
        std::reverse(entries.begin(), entries.end());
    std::vector<JournalListRow> rows;
    rows.reserve(entries.size());
    QStringList marks;
    SqlArgs ids;
    // The id is copied for the second query before the entry is moved into its row, since the move
    // may leave the entry's strings empty.
    for (JournalEntry& entry : entries) {
        marks << QStringLiteral("?");
        ids.emplace_back(entry.id);
        rows.push_back({std::move(entry)});
    }
    // Without entries there are no ids to look up, so the totals query is skipped.
    if (rows.empty())
        return rows;
    const SqlResult totals
        = db.customSelect(QStringLiteral("SELECT journal_entry_id, TOTAL(debit), TOTAL(credit), count(*) FROM journal_lines "
                                         "WHERE journal_entry_id IN (%1) GROUP BY journal_entry_id")
                              .arg(marks.join(QStringLiteral(", "))),
                          ids);
    // The grouped totals come back in no promised order, so each is matched to its row through the
    // entry id. An entry without lines forms no group and keeps its zero totals and zero line
    // count.
    QHash<QString, size_t> at;
    for (size_t i = 0; i < rows.size(); ++i)
        at.insert(rows[i].entry.id, i);
    for (const auto& line : totals.rows) {
        JournalListRow& row = rows[at.value(line.at(0).toText())];
        row.debit = line.at(1).toReal();
        row.credit = line.at(2).toReal();
        row.lineCount = int(line.at(3).toInt());
    }
    return rows;
}

// Works out the comparison and the reading direction from two flags. Take an ascending list of 40
// entries with the key at the 31st: the page before must be entries 16 to 30. Reading smaller keys
// in descending order with the page limit gives 30 down to 16, and the reversal restores 16 to 30.
// Reading them in ascending order would have stopped at entries 1 to 15. The entry with the key
// itself is left out, as both comparisons are strict.
std::vector<JournalListRow> pageBeside(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key, bool after)
{
    SqlArgs args;
    QString where = whereOf(filter, args);
    // After in ascending order and before in descending order both look at larger keys.
    const bool larger = after == filter.ascending;
    where += larger ? QStringLiteral(" AND (entry_date, created_at, id) > (?, ?, ?)")
                    : QStringLiteral(" AND (entry_date, created_at, id) < (?, ?, ?)");
    // The values follow those of the filter and stand in the order of the row value's columns.
    args.emplace_back(key.entryDate);
    args.emplace_back(key.createdAt);
    args.emplace_back(key.id);
    // The page before is read backwards from the key, then turned round.
    return pageOf(db, where, args, orderOf(after ? filter.ascending : !filter.ascending), !after);
}

} // namespace

// Shares whereOf with the page loaders, so the count covers the same entries that the pages walk
// through.
qint64 countJournalEntries(AppDatabase& db, const JournalListFilter& filter)
{
    SqlArgs args;
    const QString where = whereOf(filter, args);
    return db.customSelect(QStringLiteral("SELECT count(*) FROM journal_entries WHERE ") + where, args).scalar().toInt();
}

std::vector<JournalListRow> loadJournalPageAt(AppDatabase& db, const JournalListFilter& filter, qint64 offset)
{
    SqlArgs args;
    QString where = whereOf(filter, args);
    // The ids of the page first, from the index alone, so a deep page skips keys rather than rows.
    SqlArgs pageArgs = args;
    // Limit before offset, as in the subquery's text. A negative offset is raised to 0, the first
    // page.
    pageArgs.emplace_back(qint64(kJournalPageSize));
    pageArgs.emplace_back(std::max<qint64>(offset, 0));
    where = QStringLiteral("id IN (SELECT id FROM journal_entries WHERE ") + where + QStringLiteral(" ORDER BY ")
        + orderOf(filter.ascending) + QStringLiteral(" LIMIT ? OFFSET ?)");
    // The order is given again because the IN test passes on only which ids belong to the page,
    // not the sequence in which the subquery found them.
    return pageOf(db, where, pageArgs, orderOf(filter.ascending), false);
}

std::vector<JournalListRow> loadJournalPageAfter(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key)
{
    return pageBeside(db, filter, key, true);
}

std::vector<JournalListRow> loadJournalPageBefore(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key)
{
    return pageBeside(db, filter, key, false);
}

std::vector<JournalDetailLine> loadJournalEntryLines(AppDatabase& db, const QString& tenantId, const QString& entryId)
{
    // The tenant test sits in the join condition, not in WHERE: a line whose account is missing
    // then still appears, with a NULL name, instead of being dropped. This also makes the tenant
    // the first bound value and the entry the second.
    const SqlResult result
        = db.customSelect(QStringLiteral("SELECT ca.name_en, jl.debit, jl.credit FROM journal_lines jl "
                                         "LEFT JOIN coa_accounts ca ON ca.id = jl.coa_account_id AND ca.tenant_id = ? "
                                         "WHERE jl.journal_entry_id = ? ORDER BY jl.rowid"),
                          {tenantId, entryId});
    std::vector<JournalDetailLine> lines;
    for (const auto& row : result.rows)
        lines.push_back({row.at(0).isNull() ? std::nullopt : std::optional<QString>(row.at(0).toText()), row.at(1).toReal(),
                         row.at(2).toReal()});
    return lines;
}

// Equal filters must hash equally, so dates are hashed as instants, with the smallest qint64
// standing for an absent one. The has_value flags keep an absent text apart from an empty one,
// which matters for referenceType: none lists both kinds, while an empty text lists manual entries
// only.
size_t qHash(const JournalBookFilter& filter, size_t seed)
{
    const auto secs
        = [](const std::optional<QDateTime>& at) { return at ? at->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(); };
    return qHashMulti(seed, secs(filter.from), secs(filter.to), filter.accountCode.has_value(),
                      filter.accountCode.value_or(QString()), filter.referenceType.has_value(),
                      filter.referenceType.value_or(QString()), filter.ascending);
}

// The page number must be the one these rows were loaded for, because pageIds decides from it
// whether a requested page lies directly beside this one.
std::optional<JournalBookCursor> JournalBookPage::cursor(int page) const
{
    if (rows.empty())
        return std::nullopt;
    const auto keyOf = [](const JournalEntry& e) {
        return JournalListKey{e.entryDate.toSecsSinceEpoch(), e.createdAt.toSecsSinceEpoch(), e.id};
    };
    return JournalBookCursor{page, keyOf(rows.front().entry), keyOf(rows.back().entry)};
}

namespace {

// The book's kinds in the very form of the partial index's condition, so that the index serves
// the count and the page: manual entries, vouchers and the depot's journals, which have no
// document screen of their own that shows them.
const QString kBookKinds = QStringLiteral("IFNULL(e.reference_type, '') IN ('', 'exchange_journal', 'depot_in', 'depot_out')");
// Named, because without statistics the engine weighs the plain date index the same and then
// reads every document entry (measured: 0.3 s for a first page of a million-entry book).
const QString kBookEntries = QStringLiteral("journal_entries e INDEXED BY idx_journal_entries_book_kinds");
const QString kDash = QStringLiteral("—");

// The backslash has to be doubled first. "a_b" becomes "a\_b"; if the backslash were handled last,
// the one just added would be doubled too and the underscore would act as a wildcard again.
QString escapeLike(QString text)
{
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("%"), QStringLiteral("\\%"));
    text.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return text;
}

// Placeholders for an IN list: a count of 3 gives "?,?,?".
QString marks(size_t count)
{
    QStringList list;
    for (size_t i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(QLatin1Char(','));
}

// The account and its children, by code.
QStringList bookAccountIds(AppDatabase& db, const QString& tenantId, const QString& code)
{
    // The hyphen in the pattern keeps codes that merely share a prefix out: "1100" finds "1100",
    // "1100-2" and "1100-2-1", but not "11005".
    const SqlResult result = db.customSelect(
        QStringLiteral(
            "SELECT id FROM coa_accounts WHERE tenant_id = ? AND (account_code = ? OR account_code LIKE ? ESCAPE '\\')"),
        {tenantId, code, escapeLike(code) + QStringLiteral("-%")});
    QStringList ids;
    for (const auto& row : result.rows)
        ids << row.at(0).toText();
    return ids;
}

// A condition with its values in placeholder order. The same pair serves the count and the page,
// so both see the same entries.
struct BookWhere {
    QString text;
    SqlArgs args;
};

// The entries a filter lists. The account test looks for a line of each entry through the
// lines' entry index, so a busy account's many document lines are never read. Its LIMIT 1
// keeps the engine from turning the test into a join: as a join, OFFSET counted every
// matching line of an entry and a page skipped too few entries.
BookWhere bookWhere(const QString& tenantId, const JournalBookFilter& filter, const QStringList* accountIds)
{
    // The kinds clause must stay in every query on kBookEntries. SQLite uses a partial index only
    // when the condition implies the index's own, and INDEXED BY makes the statement fail rather
    // than fall back to another plan. It also means that a referenceType outside the listed kinds
    // matches nothing.
    QStringList clauses{QStringLiteral("e.tenant_id = ?"), kBookKinds};
    SqlArgs args{tenantId};
    if (filter.from) {
        clauses << QStringLiteral("e.entry_date >= ?");
        // Only the calendar day is kept: 14:30 on the 5th becomes 00:00:00 on the 5th in local
        // time.
        args.emplace_back(QDateTime(filter.from->date(), QTime(0, 0)).toSecsSinceEpoch());
    }
    if (filter.to) {
        clauses << QStringLiteral("e.entry_date <= ?");
        // The last second of the day, included by the <= above: 14:30 on the 5th becomes 23:59:59
        // on the 5th.
        args.emplace_back(QDateTime(filter.to->date(), QTime(23, 59, 59)).toSecsSinceEpoch());
    }
    if (filter.referenceType) {
        // An empty type covers both NULL and empty text in the column, which a bound comparison
        // with '' would not, as NULL equals nothing.
        if (filter.referenceType->isEmpty()) {
            clauses << QStringLiteral("IFNULL(e.reference_type, '') = ''");
        } else {
            clauses << QStringLiteral("e.reference_type = ?");
            args.emplace_back(*filter.referenceType);
        }
    }
    // A null pointer means no account test at all. An empty list would mean that no account
    // matches, and loadJournalBookPage returns before it gets that far.
    if (accountIds) {
        clauses << QStringLiteral("EXISTS (SELECT 1 FROM journal_lines jl WHERE jl.journal_entry_id = e.id AND jl.coa_account_id "
                                  "IN (%1) LIMIT 1)")
                       .arg(marks(size_t(accountIds->size())));
        for (const QString& id : *accountIds)
            args.emplace_back(id);
    }
    return {QStringLiteral("WHERE ") + clauses.join(QStringLiteral(" AND ")), args};
}

QString bookOrder(bool ascending)
{
    const QString dir = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // One arg call fills every %1, so the three columns cannot drift into different directions,
    // which the row value comparison in pageIds relies on.
    return QStringLiteral(" ORDER BY e.entry_date %1, e.created_at %1, e.id %1").arg(dir);
}

// Pages count from 0. With a cursor on page 3, page 4 is read onward from its last key and page 2
// backward from its first. Any other page, page 3 itself included, is reached by offset, as is
// every page when there is no cursor: page 7 skips 7 * 15 = 105 entries. The cursor must come from
// the same filter, since its keys are compared under this one's conditions and direction.
QStringList pageIds(AppDatabase& db, const BookWhere& where, const JournalBookFilter& filter, int page,
                    const std::optional<JournalBookCursor>& beside)
{
    QString sql = QStringLiteral("SELECT e.id AS id FROM ") + kBookEntries + QLatin1Char(' ') + where.text;
    SqlArgs args = where.args;
    bool reversed = false;
    if (beside && (page == beside->page + 1 || page == beside->page - 1)) {
        // Forward in list order from the last row, or backward from the first and turned round.
        const bool forward = page == beside->page + 1;
        const JournalListKey& key = forward ? beside->last : beside->first;
        // In a newest-first list the previous page holds larger keys: forward and ascending are
        // both false, so larger is true. The query then reads in ascending order to get the 15
        // entries nearest the edge, and the list is reversed at the end.
        const bool larger = forward == filter.ascending;
        sql += larger ? QStringLiteral(" AND (e.entry_date, e.created_at, e.id) > (?, ?, ?)")
                      : QStringLiteral(" AND (e.entry_date, e.created_at, e.id) < (?, ?, ?)");
        args.emplace_back(key.entryDate);
        args.emplace_back(key.createdAt);
        args.emplace_back(key.id);
        reversed = !forward;
        sql += bookOrder(forward ? filter.ascending : !filter.ascending) + QStringLiteral(" LIMIT ?");
        args.emplace_back(qint64(kJournalPageSize));
    } else {
        sql += bookOrder(filter.ascending) + QStringLiteral(" LIMIT ? OFFSET ?");
        args.emplace_back(qint64(kJournalPageSize));
        args.emplace_back(qint64(page) * kJournalPageSize);
    }
    QStringList ids;
    for (const auto& row : db.customSelect(sql, args).rows)
        ids << row.at(0).toText();
    if (reversed)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

SqlArgs argsOf(const QStringList& texts)
{
    SqlArgs args;
    for (const QString& text : texts)
        args.emplace_back(text);
    return args;
}

} // namespace

// Goes from cheap to costly: accounts of the filter, total, sums, the ids of the page, and only
// then the full rows of those few entries. Each early return leaves a valid page with whatever is
// known by then. Entries, lines, chart accounts and party accounts are each fetched with one query
// and joined in memory, so the number of queries does not grow with the rows on the page.
JournalBookPage loadJournalBookPage(AppDatabase& db, const QString& tenantId, const JournalBookFilter& filter, int page,
                                    const std::optional<JournalBookCursor>& beside)
{
    JournalBookPage result;
    std::optional<QStringList> accountIds;
    if (filter.accountCode) {
        accountIds = bookAccountIds(db, tenantId, *filter.accountCode);
        // A code that matches no account gives an empty page with a total of 0, and debit and
        // credit stay unset rather than zero.
        if (accountIds->isEmpty())
            return result;
    }
    const BookWhere where = bookWhere(tenantId, filter, accountIds ? &*accountIds : nullptr);
    result.total
        = db.customSelect(QStringLiteral("SELECT COUNT(*) AS c FROM ") + kBookEntries + QLatin1Char(' ') + where.text, where.args)
              .scalar()
              .toInt();
    if (result.total == 0)
        return result;
    if (accountIds) {
        // Every line on the accounts of an entry the book lists; the entries lead (CROSS JOIN
        // keeps that order) so a busy account's document lines are never visited.
        const BookWhere entries = bookWhere(tenantId, filter, nullptr);
        // The account test of bookWhere is not needed here, because the join itself keeps only
        // lines on the wanted accounts. The ids are bound last, as their IN list is appended after
        // the entry condition.
        SqlArgs args = entries.args;
        for (const QString& id : *accountIds)
            args.emplace_back(id);
        // Each line is rounded to two decimals before it is added, so two lines of 10.004 sum to
        // 20.00 and not to 20.008.
        const SqlResult sums = db.customSelect(
            QStringLiteral("SELECT COALESCE(SUM(round(jl.debit, 2)), 0) AS d, COALESCE(SUM(round(jl.credit, 2)), 0) AS c "
                           "FROM ")
                + kBookEntries + QStringLiteral(" CROSS JOIN journal_lines jl ON jl.journal_entry_id = e.id ") + entries.text
                + QStringLiteral(" AND jl.coa_account_id IN (%1)").arg(marks(size_t(accountIds->size()))),
            args);
        result.debit = sums.rows.front().at(0).toReal();
        result.credit = sums.rows.front().at(1).toReal();
    }
    const QStringList ids = pageIds(db, where, filter, page, beside);
    // A page past the end still reports the total and the sums, only without rows.
    if (ids.isEmpty())
        return result;

    const SqlArgs idArgs = argsOf(ids);
    // An IN query promises no order, so entries and lines are kept by entry id and the loop over
    // ids below restores the list order.
    QHash<QString, JournalEntry> entries;
    for (JournalEntry& entry :
         db.journalEntries().select(Query{.where = QStringLiteral("id IN (%1)").arg(marks(size_t(ids.size()))), .args = idArgs}))
        entries.insert(entry.id, std::move(entry));
    QHash<QString, std::vector<JournalLine>> linesOf;
    QSet<QString> coaIds;
    for (JournalLine& line : db.journalLines().select(
             Query{.where = QStringLiteral("journal_entry_id IN (%1)").arg(marks(size_t(ids.size()))), .args = idArgs})) {
        // The account id is collected before the line is moved away on the next step.
        coaIds.insert(line.coaAccountId);
        linesOf[line.journalEntryId].push_back(std::move(line));
    }
    const QStringList coaList(coaIds.begin(), coaIds.end());
    QHash<QString, CoaAccount> charts;
    QHash<QString, QString> partyTypes;
    // Entries without lines leave no accounts to look up. The map of party types is filled in
    // order of creation, so a later insert for the same chart account replaces the earlier one.
    if (!coaList.isEmpty()) {
        SqlArgs args{tenantId};
        for (const QString& id : coaList)
            args.emplace_back(id);
        const QString in = marks(size_t(coaList.size()));
        for (CoaAccount& chart :
             db.coaAccounts().select(Query{.where = QStringLiteral("tenant_id = ? AND id IN (%1)").arg(in), .args = args}))
            charts.insert(chart.id, std::move(chart));
        // When two party accounts share a chart account, the newer one names it.
        for (const Account& party : db.accounts().select(
                 Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND coa_account_id IN (%1)").arg(in),
       .args = args,
       .orderBy = QStringLiteral("created_at, id")}))
            partyTypes.insert(*party.coaAccountId, party.type);
    }
    const QSet<QString> highlighted = accountIds ? QSet<QString>(accountIds->begin(), accountIds->end()) : QSet<QString>();
    for (const QString& id : ids) {
        const auto found = entries.find(id);
        // An id whose entry was not loaded gives no row, so a page can hold fewer rows than ids.
        if (found == entries.end())
            continue;
        JournalBookRow row{found.value(), {}};
        std::vector<JournalLine> lines = linesOf.value(id);
        // Lines with a debit above zero lead. Everything else, a line with zero on both sides
        // included, follows, and the id fixes the order within each group so that an entry looks
        // the same on every load.
        std::sort(lines.begin(), lines.end(), [](const JournalLine& a, const JournalLine& b) {
            const bool aDebit = a.debit > 0.0;
            const bool bDebit = b.debit > 0.0;
            return aDebit != bDebit ? aDebit : a.id < b.id;
        });
        for (JournalLine& line : lines) {
            JournalBookLine book;
            const auto chart = charts.find(line.coaAccountId);
            book.code = chart == charts.end() ? kDash : chart->accountCode;
            book.name = chart == charts.end() ? kDash : chart->nameEn;
            if (chart != charts.end())
                book.accountType = chart->accountType;
            if (partyTypes.contains(line.coaAccountId))
                book.partyType = partyTypes.value(line.coaAccountId);
            book.highlighted = highlighted.contains(line.coaAccountId);
            // The line is moved last, because the chart, party type and highlight lookups above
            // still read its account id.
            book.line = std::move(line);
            row.lines.push_back(std::move(book));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::shared_ptr<LiveQuery> watchJournalReferenceTypes(AppDatabase& db, const QString& tenantId,
                                                      std::function<void(const QStringList&)> onTypes)
{
    // Only journal_entries is watched, as the query reads no other table. The tenant id is
    // captured by value since the query runs again after this function has returned.
    return db.watch(
        QSet<QString>{QStringLiteral("journal_entries")},
        [tenantId](AppDatabase& database) {
            // NULL and empty types fold into one empty text, which sorts ahead of the named kinds.
            QStringList types;
            for (const auto& row : database
                                       .customSelect(QStringLiteral("SELECT DISTINCT IFNULL(e.reference_type, '') AS t FROM ")
                                                         + kBookEntries + QStringLiteral(" WHERE e.tenant_id = ? AND ")
                                                         + kBookKinds + QStringLiteral(" ORDER BY t"),
                                                     {tenantId})
                                       .rows)
                types << row.at(0).toText();
            return types;
        },
        std::move(onTypes));
}

// Start and end are compared to the second as given, unlike the book's filter, which widens them
// to whole days.
std::vector<JournalVoucher> loadJournalVouchers(AppDatabase& db, const QString& tenantId, const QDateTime& start,
                                                const std::optional<QDateTime>& end)
{
    // The test for a single type already implies the list of kinds. That list is still needed for
    // the partial index named in kBookEntries to be usable.
    QString where = QStringLiteral("e.tenant_id = ? AND e.reference_type = 'exchange_journal' AND ") + kBookKinds
        + QStringLiteral(" AND e.entry_date >= ?");
    SqlArgs args{tenantId, start.toSecsSinceEpoch()};
    if (end) {
        where += QStringLiteral(" AND e.entry_date <= ?");
        args.emplace_back(end->toSecsSinceEpoch());
    }
    std::vector<JournalVoucher> vouchers;
    QHash<QString, size_t> at;
    // Prefixing the first name and joining with ", e." qualifies every column, giving "e.a, e.b,
    // e.c". mapRows then receives the table's columns in the order its own info lists them.
    const QString entryColumns = QStringLiteral("e.") + db.journalEntries().info().columnNames().join(QStringLiteral(", e."));
    const SqlResult entries
        = db.customSelect(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY e.entry_date DESC, e.created_at DESC, e.id DESC")
                              .arg(entryColumns, kBookEntries, where),
                          args);
    for (JournalEntry& entry : db.journalEntries().mapRows(entries)) {
        // The position is noted before the push, when the vector's size is the index the new
        // voucher will get.
        at.insert(entry.id, vouchers.size());
        vouchers.push_back({std::move(entry), {}});
    }
    if (vouchers.empty())
        return vouchers;
    const QString lineColumns = QStringLiteral("jl.") + db.journalLines().info().columnNames().join(QStringLiteral(", jl."));
    // Repeats the condition and values of the first read instead of binding an id per voucher, so
    // the statement does not grow with their number. CROSS JOIN makes SQLite visit the entries
    // first and then their lines.
    const SqlResult lines
        = db.customSelect(QStringLiteral("SELECT %1 FROM %2 CROSS JOIN journal_lines jl ON jl.journal_entry_id = e.id "
                                         "WHERE %3 ORDER BY jl.rowid")
                              .arg(lineColumns, kBookEntries, where),
                          args);
    // Both reads must keep the same condition: value() returns 0 for an unknown id, which would
    // put the line on the first voucher.
    for (JournalLine& line : db.journalLines().mapRows(lines))
        vouchers[at.value(line.journalEntryId)].lines.push_back(std::move(line));
    return vouchers;
}

// Orders as the party lookup in loadJournalBookPage does, so for accounts that share a chart
// account the newer one comes later here too.
std::vector<Account> loadLivePartyAccounts(AppDatabase& db, const QString& tenantId)
{
    return db.accounts().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("created_at, id")});
}
