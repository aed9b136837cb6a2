/*
 * Reads one party's statement page by page: its ledger entries merged with those of its invoices
 * that its ledger does not name, and a running balance for each currency. A fetch takes one page's
 * worth of rows from a key in either direction; the page methods arrange them oldest first, set
 * the opening balances and let finish walk the rows. Neighbouring pages carry balances over from
 * the page they are given, so moving on needs no new summing. The aggregates cover whole date
 * ranges and take full days from stored day totals, reading single rows only at the ends.
 */
#include "domain/accounting/ledger_statement_source.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/party_ledger_day_totals.h"
#include "domain/accounting/accounting_rules.h"

#include <QMap>

#include <algorithm>

namespace {

// The id makes the order complete, so rows of the same second have a fixed place. Both orders must
// stay exact reverses of each other and use the same columns as the key comparisons below;
// otherwise paging would repeat or skip rows.
const QString entryOrderOlder = QStringLiteral("\"entry_date\" DESC, \"created_at\" DESC, \"id\" DESC");
const QString entryOrderNewer = QStringLiteral("\"entry_date\" ASC, \"created_at\" ASC, \"id\" ASC");

// Entries have kind 0 and information invoices kind 1. The conditions below rest on this: at the
// same date an entry comes before an invoice, whatever their ids.
LedgerStatementKey keyOf(const CurrencyLedgerEntry& entry)
{
    return {entry.entryDate.toSecsSinceEpoch(), 0, entry.createdAt.toSecsSinceEpoch(), entry.id};
}

void append(SqlArgs& args, std::initializer_list<SqlValue> values)
{
    for (const SqlValue& value : values)
        args.push_back(value);
}

// Entries strictly before the key in the merged order (or at and after it, negated).
QString entriesBefore(const LedgerStatementKey& key, SqlArgs& args)
{
    // Here the key is an invoice's, and entries of the same second sort ahead of it. For an
    // invoice dated 1000, an entry dated 1000 lies before it, hence "<=" here and a strict ">" in
    // entriesAfter.
    if (key.kind == 1) {
        append(args, {key.date});
        return QStringLiteral("\"entry_date\" <= ?");
    }
    // The date is bound twice, once for the plain range on entry_date and once inside the row
    // comparison, which decides among equal dates. With a key of date 1000, created 500 and id
    // "b", the entry (1000, 500, "a") is before it and (1000, 501, "a") is not.
    append(args, {key.date, key.date, key.created, key.id});
    return QStringLiteral("(\"entry_date\" <= ? AND (\"entry_date\", \"created_at\", \"id\") < (?, ?, ?))");
}

QString entriesAfter(const LedgerStatementKey& key, SqlArgs& args)
{
    if (key.kind == 1) {
        append(args, {key.date});
        return QStringLiteral("\"entry_date\" > ?");
    }
    append(args, {key.date, key.date, key.created, key.id});
    return QStringLiteral("(\"entry_date\" >= ? AND (\"entry_date\", \"created_at\", \"id\") > (?, ?, ?))");
}

// Meant for the key of an entry, which it includes. For an invoice's key balancesBefore uses
// entriesAfter instead, as no entry can stand at that place.
QString entriesAtOrAfter(const LedgerStatementKey& key, SqlArgs& args)
{
    append(args, {key.date, key.date, key.created, key.id});
    return QStringLiteral("(\"entry_date\" >= ? AND (\"entry_date\", \"created_at\", \"id\") >= (?, ?, ?))");
}

QString invoicesBefore(const LedgerStatementKey& key, SqlArgs& args)
{
    // The mirror of the entry conditions: invoices of the same second come after an entry, so
    // before an entry's key the date must be strictly smaller, and after it an equal date is
    // enough.
    if (key.kind == 0) {
        append(args, {key.date});
        return QStringLiteral("si.\"invoice_date\" < ?");
    }
    // Between invoices only date and id decide. Their keys hold 0 as the created time, so it has
    // no part in the comparison.
    append(args, {key.date, key.date, key.id});
    return QStringLiteral("(si.\"invoice_date\" <= ? AND (si.\"invoice_date\", si.\"id\") < (?, ?))");
}

QString invoicesAfter(const LedgerStatementKey& key, SqlArgs& args)
{
    if (key.kind == 0) {
        append(args, {key.date});
        return QStringLiteral("si.\"invoice_date\" >= ?");
    }
    append(args, {key.date, key.date, key.id});
    return QStringLiteral("(si.\"invoice_date\" >= ? AND (si.\"invoice_date\", si.\"id\") > (?, ?))");
}

// The first second of the day after the one the instant falls in.
qint64 nextDayStart(qint64 seconds)
{
    // Day numbers count days of 86400 seconds, so an instant in day 1 gives 172800. The sums by
    // day below convert with the same length, and the two have to agree.
    return (ledgerDayOf(seconds) + 1) * 86400;
}

// Expects the currency in the first column and its sum in the second. A later row for the same
// currency would replace the earlier one and not add to it, so the query must group by currency.
QHash<QString, double> sumsByCurrency(const SqlResult& result)
{
    QHash<QString, double> sums;
    for (const auto& row : result.rows)
        sums.insert(row[0].toText(), row[1].toReal());
    return sums;
}

} // namespace

// A page holds at least one row: fetch reads the entry at page size minus one, and an empty page
// would give no key to go on from. A threshold of 0 leaves the walk from the first row to parties
// without entries.
LedgerStatementSource::LedgerStatementSource(LedgerStatementQuery query, int pageSize, int walkThreshold)
    : m_query(std::move(query))
    , m_pageSize(std::max(1, pageSize))
    , m_walkThreshold(std::max(0, walkThreshold))
{
}

double LedgerStatementSource::signedAmount(const CurrencyLedgerEntry& entry) const
{
    // Used row by row in finish and olderPage, while signedSql does the same inside the database.
    // If the two signs ever differed, a carried balance would no longer match a summed one.
    return signedLedgerDelta(m_query.account.accountType, entry.direction, entry.amount);
}

QString LedgerStatementSource::signedSql() const
{
    // The same sign as signedLedgerDelta: a debit raises a debit-normal party, anything else
    // lowers it; the reverse for a credit-normal one.
    return isCreditNormalLedgerEntity(m_query.account.accountType)
        ? QStringLiteral("CASE WHEN \"direction\" = 'debit' THEN -\"amount\" ELSE \"amount\" END")
        : QStringLiteral("CASE WHEN \"direction\" = 'debit' THEN \"amount\" ELSE -\"amount\" END");
}

QString LedgerStatementSource::partyWhere(const QString& alias, SqlArgs& args) const
{
    // The three values are bound as the text for them is made, so in a statement this condition
    // must stand where its values fall in the argument list; the callers here begin with an empty
    // list and put it first.
    append(args, {m_query.tenantId, m_query.account.accountType, m_query.account.accountId});
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return p + QStringLiteral("\"tenant_id\" = ? AND ") + p + QStringLiteral("\"entity_type\" = ? AND ") + p
        + QStringLiteral("\"entity_id\" = ?");
}

QString LedgerStatementSource::listedWhere(const QString& dateColumn, SqlArgs& args, bool withCurrency) const
{
    QStringList parts;
    // The invoice queries read under the alias si, and the prefix of the date column tells which
    // currency column belongs to it.
    const QString column
        = dateColumn.startsWith(QLatin1String("si.")) ? QStringLiteral("si.\"currency_id\"") : QStringLiteral("\"currency_id\"");
    if (withCurrency && m_query.currencyId) {
        parts << column + QStringLiteral(" = ?");
        args.emplace_back(*m_query.currencyId);
    }
    if (m_query.from) {
        parts << dateColumn + QStringLiteral(" >= ?");
        args.emplace_back(m_query.from->toSecsSinceEpoch());
    }
    if (m_query.to) {
        parts << dateColumn + QStringLiteral(" <= ?");
        args.emplace_back(m_query.to->toSecsSinceEpoch());
    }
    // With no filter set this yields "1", a condition that is true for each row, so callers can
    // put " AND " before it without a test. Both date limits are inclusive.
    return parts.isEmpty() ? QStringLiteral("1") : parts.join(QStringLiteral(" AND "));
}

// Returns at most one page in the direction of travel: newest first when going older, oldest first
// when going newer. The row of the given key is left out, since it already stands on the
// neighbouring page.
LedgerStatementSource::Fetched LedgerStatementSource::fetch(AppDatabase& db, Direction direction,
                                                            const std::optional<LedgerStatementKey>& from) const
{
    Fetched fetched;
    if (m_query.listsNothing)
        return fetched;
    const bool older = direction == Direction::Older;
    // One row more than a page is asked for, and its presence tells that there is more. Entries
    // and invoices each get the full limit, because either list alone may fill the page.
    const int limit = m_pageSize + 1;

    SqlArgs args;
    // Each part binds its values as it is written: one statement each keeps them in order.
    QString where = partyWhere({}, args);
    where += QStringLiteral(" AND ") + listedWhere(QStringLiteral("\"entry_date\""), args, true);
    if (from)
        where += QStringLiteral(" AND ") + (older ? entriesBefore(*from, args) : entriesAfter(*from, args));
    const auto entries = db.currencyLedgerEntries().select(
        Query{.where = where, .args = std::move(args), .orderBy = older ? entryOrderOlder : entryOrderNewer, .limit = limit});

    std::vector<LedgerStatementRow> invoices;
    const bool customer = m_query.account.accountType == QLatin1String("customer");
    const bool vendor = m_query.account.accountType == QLatin1String("vendor");
    if (customer || vendor) {
        SqlArgs invoiceArgs;
        QString sql = customer
            ? QStringLiteral("SELECT si.\"id\", si.\"invoice_date\", si.\"invoice_number\", si.\"total\", si.\"currency_id\" "
                             "FROM \"sales_invoices\" AS si WHERE si.\"tenant_id\" = ? AND si.\"customer_id\" = ? "
                             "AND si.\"payment_status\" <> 'cancelled'")
            : QStringLiteral("SELECT si.\"id\", si.\"invoice_date\", si.\"invoice_number\", si.\"total\", si.\"currency_id\" "
                             "FROM \"purchase_invoices\" AS si WHERE si.\"tenant_id\" = ? AND si.\"supplier_id\" = ?");
        append(invoiceArgs, {m_query.tenantId, m_query.account.accountId});
        sql += QStringLiteral(" AND ") + listedWhere(QStringLiteral("si.\"invoice_date\""), invoiceArgs, true);
        if (from)
            sql += QStringLiteral(" AND ") + (older ? invoicesBefore(*from, invoiceArgs) : invoicesAfter(*from, invoiceArgs));
        // With a full page of entries, an invoice beyond the last of them cannot make the page:
        // the window keeps the read to the page's own dates.
        if (static_cast<int>(entries.size()) > m_pageSize) {
            // The limit includes the date itself, as an invoice of the same second may still sort
            // onto the page. With a page size of 2 and entries dated 900, 800 and 700 going older,
            // only invoices from 800 on are read. The third entry already makes the merged list
            // longer than a page, so the flag for more rows stays right.
            sql += older ? QStringLiteral(" AND si.\"invoice_date\" >= ?") : QStringLiteral(" AND si.\"invoice_date\" <= ?");
            invoiceArgs.emplace_back(entries[static_cast<size_t>(m_pageSize) - 1].entryDate.toSecsSinceEpoch());
        }
        // These values are bound after the date window and before the party values of the inner
        // query, which is the order of their placeholders in the finished text.
        QStringList marks;
        for (const QString& type : ledgerInvoiceReferenceTypes()) {
            marks << QStringLiteral("?");
            invoiceArgs.emplace_back(type);
        }
        // Only invoices the party's own rows never name; no id list of the whole ledger. The
        // unary plus keeps the look-up on the reference index: on the party's index it would walk
        // every row of the party for each invoice.
        sql += QStringLiteral(
                   " AND NOT EXISTS (SELECT 1 FROM \"currency_ledger_entries\" AS e WHERE e.\"reference_id\" = si.\"id\" "
                   "AND e.\"reference_type\" IN (")
            + marks.join(QStringLiteral(", "))
            + QStringLiteral(") AND +e.\"tenant_id\" = ? AND +e.\"entity_type\" = ? AND +e.\"entity_id\" = ?)");
        append(invoiceArgs, {m_query.tenantId, m_query.account.accountType, m_query.account.accountId});
        sql += older ? QStringLiteral(" ORDER BY si.\"invoice_date\" DESC, si.\"id\" DESC")
                     : QStringLiteral(" ORDER BY si.\"invoice_date\" ASC, si.\"id\" ASC");
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
        const SqlResult result = db.customSelect(sql, invoiceArgs);
        const QString referenceType = customer ? QStringLiteral("sales_invoice") : QStringLiteral("purchase_invoice");
        // The columns are read by position, so both SELECT texts above must keep the same column
        // order.
        for (const auto& row : result.rows) {
            LedgerInfoInvoice invoice;
            invoice.invoiceId = row[0].toText();
            invoice.date = QDateTime::fromSecsSinceEpoch(row[1].toInt());
            invoice.invoiceNumber = row[2].toText();
            invoice.total = row[3].toReal();
            if (!row[4].isNull())
                invoice.currencyId = row[4].toText();
            invoice.referenceType = referenceType;
            LedgerStatementRow statementRow;
            // Date and id alone place an invoice among the others, in line with the ORDER BY of
            // its query.
            statementRow.key = {row[1].toInt(), 1, 0, invoice.invoiceId};
            statementRow.invoice = std::move(invoice);
            invoices.push_back(std::move(statementRow));
        }
    }

    // Both lists come in the fetch direction: merge them and keep one page.
    std::vector<LedgerStatementRow> merged;
    merged.reserve(entries.size() + invoices.size());
    for (const CurrencyLedgerEntry& entry : entries) {
        LedgerStatementRow row;
        row.key = keyOf(entry);
        row.entry = entry;
        merged.push_back(std::move(row));
    }
    for (LedgerStatementRow& row : invoices)
        merged.push_back(std::move(row));
    // Swapping the operands gives the descending order for the older direction. The comparison
    // must agree with the SQL orders, or the cut below would remove the wrong rows.
    std::sort(merged.begin(), merged.end(), [older](const LedgerStatementRow& a, const LedgerStatementRow& b) {
        return older ? b.key < a.key : a.key < b.key;
    });
    // The cut is made while the rows are still in fetch order, so those farthest from the starting
    // key go and no gap opens beside the neighbouring page. What is cut comes back with the next
    // fetch.
    fetched.more = static_cast<int>(merged.size()) > m_pageSize;
    if (fetched.more)
        merged.resize(static_cast<size_t>(m_pageSize));
    fetched.rows = std::move(merged);
    return fetched;
}

// Decides how balancesBefore works: by summing from the first row for a small ledger, or back from
// the stored balance for a large one. The inner LIMIT stops the count just past the threshold, so
// with a threshold of 500 a party with 20000 rows is counted to 501 and no further.
bool LedgerStatementSource::walksFromFirstRow(AppDatabase& db) const
{
    SqlArgs args;
    const QString where = partyWhere({}, args);
    args.emplace_back(static_cast<qint64>(m_walkThreshold) + 1);
    const qint64 count = db.customSelect(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"currency_ledger_entries\" WHERE ")
                                             + where + QStringLiteral(" LIMIT ?)"),
                                         args)
                             .scalar()
                             .toInt();
    return count <= m_walkThreshold;
}

QHash<QString, double> LedgerStatementSource::balancesAfterAll(AppDatabase& db) const
{
    QHash<QString, double> balances;
    for (const CurrencyRunningBalance& row : db.currencyRunningBalances().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ?"),
   .args = {m_query.tenantId, m_query.account.accountType, m_query.account.accountId},
   .orderBy = QStringLiteral("\"id\" ASC")})) {
        // Should a currency have more than one stored row, the one with the lowest id counts and
        // the others are ignored.
        if (!balances.contains(row.currencyId))
            balances.insert(row.currencyId, row.balance);
    }
    return balances;
}

// Gives the balance of each currency just before the key. It works over the party's whole ledger
// and leaves the from date of the query aside, so history ahead of the listed range is part of the
// result. On the long path, a stored balance of 500, with 30 from the key to the end of its day
// and 70 on later days, leaves 400.
QHash<QString, double> LedgerStatementSource::balancesBefore(AppDatabase& db, const LedgerStatementKey& key) const
{
    const bool fromFirst = walksFromFirstRow(db);
    SqlArgs args;
    QString where = partyWhere({}, args);
    if (m_query.currencyId) {
        where += QStringLiteral(" AND \"currency_id\" = ?");
        args.emplace_back(*m_query.currencyId);
    }
    if (fromFirst) {
        where += QStringLiteral(" AND ") + entriesBefore(key, args);
    } else {
        // What the stored balance holds less the rows at and after the key: those of the key's
        // own day here, the later days from their totals below.
        where += QStringLiteral(" AND ") + (key.kind == 1 ? entriesAfter(key, args) : entriesAtOrAfter(key, args));
        where += QStringLiteral(" AND \"entry_date\" < ?");
        // Ends this sum where the key's day ends. The later days are subtracted separately below,
        // and without this bound their rows would be taken off twice.
        args.emplace_back(nextDayStart(key.date));
    }
    const QHash<QString, double> sums = sumsByCurrency(db.customSelect(
        QStringLiteral("SELECT \"currency_id\", TOTAL(") + signedSql()
            + QStringLiteral(") FROM \"currency_ledger_entries\" WHERE ") + where + QStringLiteral(" GROUP BY \"currency_id\""),
        args));
    if (fromFirst)
        return sums;
    QHash<QString, double> balances = balancesAfterAll(db);
    // A currency that has rows but no stored balance starts from 0 here.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        balances[it.key()] -= it.value();
    // The lower limit is the start of a day, so the part day in front is empty and the later days
    // come from the day totals alone.
    const QHash<QString, Sums> later = sumsBetween(db, nextDayStart(key.date), std::nullopt, true);
    for (auto it = later.cbegin(); it != later.cend(); ++it)
        balances[it.key()] -= signedOf(it.value().totals);
    return balances;
}

double LedgerStatementSource::signedOf(const LedgerCurrencyTotals& totals) const
{
    // The sign rule of signedSql applied to finished totals. It holds because the sums count as
    // credit whatever is not a debit, just as the ELSE branch does there.
    return isCreditNormalLedgerEntity(m_query.account.accountType) ? totals.credit - totals.debit : totals.debit - totals.credit;
}

// Sums credit, debit and row count for each currency from lo to hi, both included and either one
// open. The result is put together from up to three pieces: the part day at the start, the part
// day at the end and the whole days between.
QHash<QString, LedgerStatementSource::Sums> LedgerStatementSource::sumsBetween(AppDatabase& db, std::optional<qint64> lo,
                                                                               std::optional<qint64> hi, bool withCurrency) const
{
    QHash<QString, Sums> sums;
    // Adds to what is already there, since one currency may turn up in each piece. Both kinds of
    // query must return currency, credit, debit and count in this order.
    const auto add = [&sums](const SqlResult& result) {
        for (const auto& row : result.rows) {
            Sums& sum = sums[row[0].toText()];
            sum.totals.credit += row[1].toReal();
            sum.totals.debit += row[2].toReal();
            sum.rows += row[3].toInt();
        }
    };
    // The limits are in the unit of the column passed in: seconds for entry_date, day numbers for
    // day.
    const auto bounded = [&](const QString& column, std::optional<qint64> from, std::optional<qint64> to, SqlArgs& args) {
        QString where = partyWhere({}, args);
        if (withCurrency && m_query.currencyId) {
            where += QStringLiteral(" AND \"currency_id\" = ?");
            args.emplace_back(*m_query.currencyId);
        }
        if (from) {
            where += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
            args.emplace_back(*from);
        }
        if (to) {
            where += QStringLiteral(" AND ") + column + QStringLiteral(" <= ?");
            args.emplace_back(*to);
        }
        return where;
    };
    const auto rowsBetween = [&](std::optional<qint64> from, std::optional<qint64> to) {
        // When a limit falls exactly on a day boundary, the part day beside it is empty and its
        // range runs backwards; no query is sent for it.
        if (from && to && *from > *to)
            return;
        SqlArgs args;
        const QString where = bounded(QStringLiteral("\"entry_date\""), from, to, args);
        add(db.customSelect(
            QStringLiteral("SELECT \"currency_id\", TOTAL(CASE WHEN \"direction\" = 'debit' THEN 0 ELSE \"amount\" END), "
                           "TOTAL(CASE WHEN \"direction\" = 'debit' THEN \"amount\" ELSE 0 END), COUNT(*) "
                           "FROM \"currency_ledger_entries\" WHERE ")
                + where + QStringLiteral(" GROUP BY \"currency_id\""),
            args));
    };
    // The whole days inside the range come from the totals, the part days at its ends from the rows.
    const std::optional<qint64> firstDay = lo ? std::optional<qint64>(ledgerDayOf(*lo - 1) + 1) : std::nullopt;
    // Only days that lie fully inside the range count as whole, hence the shift by one second
    // before taking the day. For lo 100000 and hi 400000 the whole days are 2 and 3, and rows are
    // read for 100000 to 172799 and for 345600 to 400000. A hi of 345599 is the last second of day
    // 3, which still counts as whole.
    const std::optional<qint64> lastDay = hi ? std::optional<qint64>(ledgerDayOf(*hi + 1) - 1) : std::nullopt;
    // No whole day fits, so the rows are read directly. For 1000 to 5000 the first whole day would
    // be 1 and the last -1; the two end pieces would then run from 1000 to 86399 and from 0 to
    // 5000, overlapping and reaching outside the range.
    if (firstDay && lastDay && *firstDay > *lastDay) {
        rowsBetween(lo, hi);
        return sums;
    }
    if (lo)
        rowsBetween(lo, *firstDay * 86400 - 1);
    if (hi)
        rowsBetween((*lastDay + 1) * 86400, hi);
    SqlArgs args;
    const QString where = bounded(QStringLiteral("\"day\""), firstDay, lastDay, args);
    add(db.customSelect(QStringLiteral("SELECT \"currency_id\", TOTAL(\"credit\"), TOTAL(\"debit\"), TOTAL(\"row_count\") FROM ")
                            + kPartyLedgerDayTotalsTable + QStringLiteral(" WHERE ") + where
                            + QStringLiteral(" AND \"row_count\" > 0 GROUP BY \"currency_id\""),
                        args));
    return sums;
}

// Needs the rows oldest first and balancesBefore already set, as the running balance is built by
// adding each entry in turn. From 100, a debit of 40 for a debit-normal party shows 140 on its
// row.
void LedgerStatementSource::finish(AppDatabase& db, LedgerStatementPage& page) const
{
    QHash<QString, double> running = page.balancesBefore;
    std::vector<CurrencyLedgerEntry> entries;
    QSet<QString> purchaseInvoices;
    QSet<QString> salesInvoices;
    for (LedgerStatementRow& row : page.rows) {
        if (row.entry) {
            // A currency missing from the opening balances starts at 0. Entries of different
            // currencies run side by side without affecting one another.
            double& balance = running[row.entry->currencyId];
            balance += signedAmount(*row.entry);
            row.runningBalance = balance;
            entries.push_back(*row.entry);
        } else if (row.invoice->referenceType == QLatin1String("purchase_invoice")) {
            // Invoice rows leave the balance alone and get no running balance. Their ids are kept
            // for the detail query, because the entries do not lead to them.
            purchaseInvoices.insert(row.invoice->invoiceId);
        } else {
            salesInvoices.insert(row.invoice->invoiceId);
        }
    }
    // The closing state of the walk is what newerPage takes as its start, so it has to be stored
    // even when the page holds no entries.
    page.balancesAfter = std::move(running);
    page.saleNumbers = fetchSaleInvoiceNumbers(db, entries);
    if (m_query.detailed)
        page.bundle = fetchDetailBundle(db, m_query.account, entries, purchaseInvoices, salesInvoices);
}

LedgerStatementPage LedgerStatementSource::newestPage(AppDatabase& db) const
{
    Fetched fetched = fetch(db, Direction::Older, std::nullopt);
    LedgerStatementPage page;
    // The fetch came newest first; reading it backwards puts the page in statement order, which
    // both the opening balance and finish rely on.
    page.rows.assign(std::make_move_iterator(fetched.rows.rbegin()), std::make_move_iterator(fetched.rows.rend()));
    page.hasOlder = fetched.more;
    // The first row after the reversal is the oldest one on the page. An empty page has no key to
    // measure from and keeps empty opening balances.
    if (!page.rows.empty())
        page.balancesBefore = balancesBefore(db, page.rows.front().key);
    finish(db, page);
    return page;
}

// The rows already arrive in statement order and need no turning. The opening balances are still
// worked out, since a from date may hide earlier entries that count towards them.
LedgerStatementPage LedgerStatementSource::oldestPage(AppDatabase& db) const
{
    Fetched fetched = fetch(db, Direction::Newer, std::nullopt);
    LedgerStatementPage page;
    page.rows = std::move(fetched.rows);
    page.hasNewer = fetched.more;
    if (!page.rows.empty())
        page.balancesBefore = balancesBefore(db, page.rows.front().key);
    finish(db, page);
    return page;
}

// Steps back from the oldest row of the given page, which has to come from the same query for its
// key and balances to fit. A page without rows gives no starting point, so the answer is an empty
// page.
LedgerStatementPage LedgerStatementSource::olderPage(AppDatabase& db, const LedgerStatementPage& after) const
{
    LedgerStatementPage page;
    if (after.rows.empty())
        return page;
    Fetched fetched = fetch(db, Direction::Older, after.rows.front().key);
    page.rows.assign(std::make_move_iterator(fetched.rows.rbegin()), std::make_move_iterator(fetched.rows.rend()));
    page.hasOlder = fetched.more;
    page.hasNewer = true;
    // Carried back: what the later page started from, less this page's own rows.
    page.balancesBefore = after.balancesBefore;
    // If the later page opened at 400 and this page's entries add 50 and take off 20, this one
    // opens at 370, and finish then walks it forward to 400 again.
    for (const LedgerStatementRow& row : page.rows) {
        if (row.entry)
            page.balancesBefore[row.entry->currencyId] -= signedAmount(*row.entry);
    }
    finish(db, page);
    return page;
}

LedgerStatementPage LedgerStatementSource::newerPage(AppDatabase& db, const LedgerStatementPage& before) const
{
    LedgerStatementPage page;
    if (before.rows.empty())
        return page;
    // The counterpart of olderPage: it goes on from the last row of the given page, and that
    // page's closing balances become the opening ones without any subtraction.
    Fetched fetched = fetch(db, Direction::Newer, before.rows.back().key);
    page.rows = std::move(fetched.rows);
    page.hasNewer = fetched.more;
    page.hasOlder = true;
    page.balancesBefore = before.balancesAfter;
    finish(db, page);
    return page;
}

// Fills three results independently of one another: the totals of the listed range, the amounts
// brought forward from earlier periods, and the closing balance of each currency.
LedgerStatementAggregates LedgerStatementSource::aggregates(AppDatabase& db) const
{
    LedgerStatementAggregates result;
    const auto seconds
        = [](const std::optional<QDateTime>& at) { return at ? std::optional<qint64>(at->toSecsSinceEpoch()) : std::nullopt; };
    if (!m_query.listsNothing) {
        const QHash<QString, Sums> listed = sumsBetween(db, seconds(m_query.from), seconds(m_query.to), true);
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            // Tests the row count and not the amounts, so a currency whose rows are all zero is
            // still listed.
            if (it.value().rows > 0)
                result.listedTotals.insert(it.key(), it.value().totals);
        }
    }

    if (!m_query.broughtForwardPeriods.empty()) {
        // The periods are closed years: apart from one another, each is summed on its own; a
        // row in two overlapping ones would still count once.
        std::vector<BroughtForwardPeriod> periods = m_query.broughtForwardPeriods;
        // With the periods sorted by start, comparing each with the one before it is enough to
        // find an overlap.
        std::sort(periods.begin(), periods.end(), [](const BroughtForwardPeriod& a, const BroughtForwardPeriod& b) { return a.start < b.start; });
        bool apart = true;
        // The comparison is strict because both ends of a period are inclusive: a period ending at
        // the instant the next one starts would count rows of that instant twice.
        for (size_t i = 1; i < periods.size(); ++i)
            apart = apart && periods[i - 1].end < periods[i].start;
        QMap<QString, double> sums;
        if (apart) {
            for (const BroughtForwardPeriod& period : periods) {
                const QHash<QString, Sums> part
                    = sumsBetween(db, period.start.toSecsSinceEpoch(), period.end.toSecsSinceEpoch(), true);
                for (auto it = part.cbegin(); it != part.cend(); ++it) {
                    if (it.value().rows > 0)
                        sums[it.key()] += signedOf(it.value().totals);
                }
            }
        } else {
            // Overlapping periods become one statement joined by OR, where a row that meets
            // several ranges is still a single row. This path reads the entries themselves and not
            // the day totals.
            SqlArgs args;
            QString where = partyWhere({}, args);
            if (m_query.currencyId) {
                where += QStringLiteral(" AND \"currency_id\" = ?");
                args.emplace_back(*m_query.currencyId);
            }
            QStringList ranges;
            for (const BroughtForwardPeriod& period : periods) {
                ranges << QStringLiteral("(\"entry_date\" >= ? AND \"entry_date\" <= ?)");
                append(args, {period.start.toSecsSinceEpoch(), period.end.toSecsSinceEpoch()});
            }
            where += QStringLiteral(" AND (") + ranges.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            for (const auto& row : db.customSelect(QStringLiteral("SELECT \"currency_id\", TOTAL(") + signedSql()
                                                       + QStringLiteral(") FROM \"currency_ledger_entries\" WHERE ") + where
                                                       + QStringLiteral(" GROUP BY \"currency_id\""),
                                                   args)
                                       .rows)
                sums[row[0].toText()] += row[1].toReal();
        }
        // In currency id order, as the rows were always listed.
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            // Rounding is used only for the test, so a tiny remainder of floating-point addition
            // does not produce a line. The amount passed on is the unrounded one.
            if (roundMoney(it.value()) != 0.0)
                result.broughtForward.emplace_back(it.key(), it.value());
        }
    }

    // The closing balances ignore the currency filter and the listed range: the sum is taken with
    // no lower limit and across all of the party's currencies.
    if (m_query.closingEnd) {
        // Everything up to the instant: the day totals, not every row before it.
        const QHash<QString, Sums> sums = sumsBetween(db, std::nullopt, m_query.closingEnd->toSecsSinceEpoch(), false);
        // Each currency's first row, to list them in the order the statement reaches them.
        std::vector<std::pair<LedgerStatementKey, std::pair<QString, double>>> ordered;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            if (it.value().rows == 0)
                continue;
            const QString currency = it.key();
            SqlArgs firstArgs;
            // Looks for the currency's first entry in the whole ledger. As the currency has rows
            // up to the closing instant, its first one lies there too, so the closing limit need
            // not be repeated.
            const QString firstWhere = partyWhere({}, firstArgs) + QStringLiteral(" AND \"currency_id\" = ?");
            firstArgs.emplace_back(currency);
            const auto first = db.currencyLedgerEntries().select(
                Query{.where = firstWhere, .args = std::move(firstArgs), .orderBy = entryOrderNewer, .limit = 1});
            ordered.push_back(
                {first.empty() ? LedgerStatementKey{} : keyOf(first.front()), {currency, signedOf(it.value().totals)}});
        }
        // Only the keys are compared; they serve for this ordering and are dropped when the pairs
        // move into the result.
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [key, pair] : ordered)
            result.closing.push_back(std::move(pair));
    }
    return result;
}
