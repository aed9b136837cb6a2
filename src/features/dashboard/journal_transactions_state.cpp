/*
 * Reads journal entries with their lines in a date range, turns them into table rows for the
 * screen and for print, and holds the state of the tab that shows them. There are two ways to
 * read: one loads the whole range from the entries themselves, the other loads one page and takes
 * its counts, sums and order from the tables journal_entry_sides and journal_side_days. Both end
 * in appendEntryRows, so a row looks the same whichever way it came. The tab state keeps range,
 * sort direction and wanted entry count; a change to these asks m_runs for a run, and run() hands
 * a copy of them to a background job whose result replaces the data. Amounts stay in the base
 * currency until they are shown, so choosing a currency needs no new read.
 */
#include "features/dashboard/journal_transactions_state.h"

#include "base/localization/account_names.h"
#include "base/solar_hijri.h"
#include "base/text_sort.h"
#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "domain/accounting/journal_entry_details.h"
#include "domain/reports/report_format.h"

#include <QStringList>

#include <algorithm>

namespace {

// Depends on column order: id, tenant, reference id, reference type, description, then the date in
// seconds. Both SELECTs that feed it list these first, and further columns are ignored. A NULL
// leaves the optional field unset, which keeps "no description" apart from an empty one.
JournalEntry entryOf(const std::vector<SqlValue>& row)
{
    JournalEntry entry;
    entry.id = row[0].toText();
    entry.tenantId = row[1].toText();
    if (!row[2].isNull())
        entry.referenceId = row[2].toText();
    if (!row[3].isNull())
        entry.referenceType = row[3].toText();
    if (!row[4].isNull())
        entry.description = row[4].toText();
    entry.entryDate = QDateTime::fromSecsSinceEpoch(row[5].toInt());
    return entry;
}

// One entry while the full list is being sorted. The lines are borrowed, not owned: the pointer
// leads into the hash of lines or to the shared empty vector, so both must outlive the records and
// the hash must not change meanwhile.
struct Record {
    QString details;
    QString sortKey; // the details lowered once, as the list's text order compares them
    JournalEntry entry;
    const std::vector<JournalLine>* lines = nullptr;
};

// The accounts the lines name, read by id in chunks the engine's variable limit allows.
template <class Each>
void readByIds(AppDatabase& db, const QString& head, const QSet<QString>& ids, Each each)
{
    // The head must hold one %1, which takes the question marks. An empty set runs no query at
    // all, and 1200 ids run three, with 500, 500 and 200 marks. Rows come back in no order the
    // caller may count on across chunks.
    const QStringList all(ids.cbegin(), ids.cend());
    constexpr int kChunk = 500;
    for (int at = 0; at < all.size(); at += kChunk) {
        SqlArgs args;
        QStringList marks;
        for (int i = at; i < std::min<int>(all.size(), at + kChunk); ++i) {
            args.push_back(all[i]);
            marks.append(QStringLiteral("?"));
        }
        for (const auto& row : db.customSelect(head.arg(marks.join(u',')), args).rows)
            each(row);
    }
}

} // namespace

// Both the id and one of the two known types are needed; openEntry() dereferences both optionals
// on the strength of this check.
bool JournalTransactionRow::linkable() const
{
    return referenceId && !referenceId->isEmpty() && referenceType
        && (*referenceType == QLatin1String("sales_invoice") || *referenceType == QLatin1String("purchase_invoice"));
}

namespace {

struct Accounts {
    QHash<QString, CoaAccount> chart;
    QHash<QString, Account> parties; // by chart account, the last one read winning
};

// Fills in just the selected columns; the other fields of these accounts keep their defaults. An
// id missing from the chart is simply absent from the hash, and callers must handle that.
Accounts readAccounts(AppDatabase& db, const QSet<QString>& ids)
{
    Accounts accounts;
    readByIds(db, QStringLiteral("SELECT id, account_code, name_en, account_type FROM coa_accounts WHERE id IN (%1)"), ids,
              [&](const std::vector<SqlValue>& row) {
                  CoaAccount account;
                  account.id = row[0].toText();
                  account.accountCode = row[1].toText();
                  account.nameEn = row[2].toText();
                  account.accountType = row[3].toText();
                  accounts.chart.insert(account.id, account);
              });
    // Several accounts may share one chart account. Reading by rowid makes insert() leave the
    // latest of them, and since an id falls into a single chunk, splitting the ids does not
    // disturb this.
    readByIds(db, QStringLiteral("SELECT coa_account_id, type FROM accounts WHERE coa_account_id IN (%1) ORDER BY rowid"), ids,
              [&](const std::vector<SqlValue>& row) {
                  Account account;
                  account.coaAccountId = row[0].toText();
                  account.type = row[1].toText();
                  accounts.parties.insert(*account.coaAccountId, account);
              });
    return accounts;
}

// The rows of one entry at position j of the list: its debit lines, then its credit lines.
void appendEntryRows(JournalTransactions& result, const JournalEntry& entry, const std::vector<JournalLine>& lines,
                     const Accounts& accounts, const TranslateFunction& translate, std::size_t j)
{
    const QString label = journalRefTypeLabelFor(translate, entry.referenceType);
    // Points into the caller's vector, so nothing is copied to put debits before credits. Lines
    // with neither amount above zero drop out, and an entry left with none adds no row.
    std::vector<const JournalLine*> shown;
    for (const JournalLine& line : lines)
        if (line.debit > 0.0)
            shown.push_back(&line);
    for (const JournalLine& line : lines)
        if (line.credit > 0.0)
            shown.push_back(&line);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const JournalLine& line = *shown[k];
        JournalTransactionRow row;
        row.entryId = entry.id;
        row.entryDate = entry.entryDate;
        row.referenceType = entry.referenceType;
        row.referenceId = entry.referenceId;
        const auto chartAccount = accounts.chart.constFind(line.coaAccountId);
        // A line whose account is not in the chart still gets its row and counts in the totals,
        // with a dash for its name.
        if (chartAccount == accounts.chart.constEnd()) {
            row.accountText = QStringLiteral("—");
        } else {
            const auto party = accounts.parties.constFind(line.coaAccountId);
            row.accountText
                = journalAccountLabel(translate, *chartAccount, party == accounts.parties.constEnd() ? nullptr : &*party);
        }
        // The description goes on the entry's first shown row alone, and the flag tells
        // journalPrintTable not to indent that row.
        if (k == 0 && entry.description && !entry.description->isEmpty()) {
            row.accountText += QStringLiteral(" — ") + account_names::journalDescription(*entry.description, translate);
            row.described = true;
        }
        if (line.debit > 0.0) {
            row.debit = line.debit;
            result.debitTotal += line.debit;
        }
        if (line.credit > 0.0) {
            row.credit = line.credit;
            result.creditTotal += line.credit;
        }
        row.firstLine = k == 0;
        if (k == 0)
            row.referenceLabel = label;
        // Striping follows the entry, not the row, so all lines of one entry share a shade:
        // position 0 is plain, 1 striped, 2 plain. A page must pass the position in the whole list
        // for the pattern to run on.
        row.stripe = j % 2 == 1;
        result.rows.push_back(std::move(row));
    }
}

// The range on the kept sides' tenant and date, with its values.
struct RangeWhere {
    QString sql;
    SqlArgs args;
};

// Both ends are inclusive, and a missing end adds no condition. The values are pushed in the order
// of their question marks: tenant, from, to. Whoever appends more SQL must append its values after
// these.
RangeWhere sidesRange(const JournalTransactionsRequest& request, const QString& sides)
{
    RangeWhere where{QStringLiteral("%1.tenant_id = ?").arg(sides), {request.tenantId}};
    if (request.from) {
        where.sql += QStringLiteral(" AND %1.entry_date >= ?").arg(sides);
        where.args.push_back(request.from->toSecsSinceEpoch());
    }
    if (request.to) {
        where.sql += QStringLiteral(" AND %1.entry_date <= ?").arg(sides);
        where.args.push_back(request.to->toSecsSinceEpoch());
    }
    return where;
}

// Keeps NULL apart from an empty text, which matters when the value is later matched with IS.
std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

// Entries sharing what their details begin with: one pair of side accounts, or, when neither
// side names a known account, one pair and one reference type.
struct SideUnit {
    std::optional<QString> debit;
    std::optional<QString> credit;
    // Tells unitCondition to match the reference type too. It needs its own flag because an unset
    // referenceType is itself a value to match, namely NULL.
    bool byType = false;
    std::optional<QString> referenceType;
    qint64 entries = 0;
    // Set when at least one entry in the unit counts in the folds column; groupSlice then sorts
    // the descriptions in memory instead of by desc_key.
    bool folds = false;
    QString key; // the details before the description, lowered
};

// Units whose keys all begin with the first one's: their entries interleave in the order, so
// they are ordered together. Keys of different groups never begin with one another, so groups
// order by their first keys alone.
struct SideGroup {
    // Borrowed from the vector of units, which must not grow or be reordered once the groups are
    // built.
    std::vector<const SideUnit*> units;
    qint64 entries = 0;
};

// The SQL and its values belong together: the text goes after the range's condition, so args must
// already hold the range's values when this appends its own.
QString unitCondition(const SideUnit& unit, SqlArgs& args)
{
    args.push_back(unit.debit ? SqlValue(*unit.debit) : SqlValue());
    args.push_back(unit.credit ? SqlValue(*unit.credit) : SqlValue());
    // IS, unlike =, also matches NULL with NULL, so a unit without a debit or credit account finds
    // its entries.
    QString sql = QStringLiteral(" AND s.debit_account IS ? AND s.credit_account IS ?");
    if (unit.byType) {
        sql += QStringLiteral(" AND s.reference_type IS ?");
        args.push_back(unit.referenceType ? SqlValue(*unit.referenceType) : SqlValue());
    }
    return sql;
}

// What the in-memory sort needs of an entry: the lowered details, then date and id to settle ties.
struct Placed {
    QString key;
    qint64 date = 0;
    QString id;
};

// The entries at from..from + count - 1 of one group in the list's order.
QStringList groupSlice(AppDatabase& db, const JournalTransactionsRequest& request, const SideGroup& group, qint64 from, qint64 count)
{
    // The position counts within the group, not within the whole list; the caller has already
    // taken off the groups before it.
    QStringList ids;
    const RangeWhere range = sidesRange(request, QStringLiteral("s"));
    const SideUnit& only = *group.units.front();
    // With one unit the details all begin alike, so the description alone decides the order and
    // the database can do the paging. Several units, or folded descriptions, take the slower path
    // below.
    if (group.units.size() == 1 && !only.folds) {
        // The engine folds and orders these descriptions as the screen does.
        SqlArgs unitArgs = range.args;
        const QString unit = range.sql + unitCondition(only, unitArgs);
        // Binds the range's and the unit's values first and the tail's after them, so a tail must
        // list its values in the order of its own question marks.
        const auto select = [&](const QString& column, const QString& tail, const SqlArgs& more) {
            SqlArgs args = unitArgs;
            args.insert(args.end(), more.begin(), more.end());
            return db.customSelect(QStringLiteral("SELECT %1 FROM journal_entry_sides s WHERE %2%3").arg(column, unit, tail), args);
        };
        if (!request.ascending) {
            // Z-A is the index of the order walked backwards.
            for (const auto& row : select(QStringLiteral("s.entry_id"), QStringLiteral(" ORDER BY s.desc_key DESC, s.entry_date DESC, "
                                                         "s.entry_id DESC LIMIT ? OFFSET ?"),
                                          {count, from})
                                       .rows)
                ids.append(row[0].toText());
            return ids;
        }
        // A-Z: the descriptions forwards, each one's entries backwards, so that no index of the
        // other direction is kept. The description at `from` and the entries before it place the
        // page; then each next description in the range gives its entries until the page is full.
        const SqlResult first = select(QStringLiteral("s.desc_key"), QStringLiteral(" ORDER BY s.desc_key LIMIT 1 OFFSET ?"), {from});
        // The position lies past the unit's last entry, so there is nothing to return.
        if (first.rows.empty())
            return ids;
        QString key = first.rows.front()[0].toText();
        // Turns the position in the unit into one within the description found. With three entries
        // under "a" and four under "b", position 5 finds "b"; three entries sort before it, so two
        // of "b" are skipped.
        const qint64 skip = from - select(QStringLiteral("count(*)"), QStringLiteral(" AND s.desc_key < ?"), {key}).scalar().toInt();
        const QString newestFirst = QStringLiteral(" ORDER BY s.entry_date DESC, s.entry_id DESC LIMIT ?");
        for (const auto& row : select(QStringLiteral("s.entry_id"), QStringLiteral(" AND s.desc_key = ?") + newestFirst + QStringLiteral(" OFFSET ?"),
                                      {key, count, skip})
                                   .rows)
            ids.append(row[0].toText());
        // The unit's condition appears twice, outside and in the subquery, so its values are bound
        // twice. Inside the subquery s means the inner table, which makes min() look over the
        // whole unit rather than the outer row.
        const QString nextKey
            = QStringLiteral(" AND s.desc_key = (SELECT min(s.desc_key) FROM journal_entry_sides s WHERE %1 AND s.desc_key > ?)").arg(unit)
            + newestFirst;
        // Each round takes the next larger description and asks for what the page still lacks, so
        // the count is not exceeded. A query without rows means the unit has no further
        // description.
        while (ids.size() < count) {
            SqlArgs more = unitArgs;
            // The outer condition's values came from select(); these start with the subquery's
            // copy, then the last description and the limit.
            more.push_back(key);
            more.push_back(count - ids.size());
            const SqlResult next = select(QStringLiteral("s.entry_id, s.desc_key"), nextKey, more);
            if (next.rows.empty())
                break;
            for (const auto& row : next.rows)
                ids.append(row[0].toText());
            // All rows of a round share one description, so the first tells where the next round
            // goes on.
            key = next.rows.front()[1].toText();
        }
        return ids;
    }
    // This path reads every entry of the group in the range, whatever the page size, since the
    // place of one is known only after all are sorted.
    std::vector<Placed> placed;
    for (const SideUnit* unit : group.units) {
        SqlArgs args = range.args;
        const QString condition = unitCondition(*unit, args);
        for (const auto& row : db.customSelect(QStringLiteral("SELECT s.entry_id, s.entry_date, e.description FROM "
                                                              "journal_entry_sides s JOIN journal_entries e ON e.id = s.entry_id "
                                                              "WHERE %1%2")
                                                   .arg(range.sql, condition),
                                               args)
                                   .rows) {
            const QString description = row[2].isNull() ? QString() : row[2].toText();
            // Rebuilds the lowered details as the full list sorts them: the unit's beginning, a
            // dash and the description. NULL and empty descriptions both leave the beginning
            // alone.
            placed.push_back({description.isEmpty() ? unit->key : unit->key + QStringLiteral(" — ") + description.toLower(),
                              row[1].toInt(), row[0].toText()});
        }
    }
    // As the list orders: by the lowered details, equal ones newest first.
    std::sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        // The direction turns the text order but not the ties: in A-Z and Z-A alike, equal details
        // run newest first, then by larger id. This matches the database path above and keeps
        // pages from overlapping.
        const int order = a.key.compare(b.key, Qt::CaseSensitive);
        if (order != 0)
            return request.ascending ? order < 0 : order > 0;
        if (a.date != b.date)
            return a.date > b.date;
        return a.id.compare(b.id) > 0;
    });
    // The end is cut to what was read, so a count that reaches past the group gives a shorter
    // slice.
    for (qint64 i = from; i < std::min<qint64>(from + count, qint64(placed.size())); ++i)
        ids.append(placed[std::size_t(i)].id);
    return ids;
}

} // namespace

// Loads the whole range at once. With byDetails off the entries stay newest first, as SQL returns
// them, and the sort direction is not used.
JournalTransactions loadJournalTransactions(AppDatabase& db, const JournalTransactionsRequest& request,
                                            const TranslateFunction& translate)
{
    // The range is bounded in SQL, on the entries' tenant and date.
    const auto where = [&](const QString& entries) {
        QString sql = QStringLiteral(" WHERE %1.tenant_id = ?").arg(entries);
        if (request.from)
            sql += QStringLiteral(" AND %1.entry_date >= ?").arg(entries);
        if (request.to)
            sql += QStringLiteral(" AND %1.entry_date <= ?").arg(entries);
        return sql;
    };
    SqlArgs args{request.tenantId};
    if (request.from)
        args.push_back(request.from->toSecsSinceEpoch());
    if (request.to)
        args.push_back(request.to->toSecsSinceEpoch());
    // One pass over the range: each entry with its lines, the lines in the order they were
    // written; an entry without lines comes once with none.
    std::vector<JournalEntry> entries;
    QHash<QString, std::vector<JournalLine>> linesByEntry;
    QSet<QString> accountIds;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT e.id, e.tenant_id, e.reference_id, e.reference_type, e.description, "
                                                          "e.entry_date, l.coa_account_id, l.debit, l.credit FROM journal_entries e "
                                                          "LEFT JOIN journal_lines l ON l.journal_entry_id = e.id")
                                               + where(QStringLiteral("e"))
                                               + QStringLiteral(" ORDER BY e.entry_date DESC, e.id DESC, l.rowid"),
                                           args)
                               .rows) {
        // Ordering by date and id keeps one entry's rows next to each other, so a comparison with
        // the last entry is enough to spot a new one.
        if (entries.empty() || entries.back().id != row[0].toText())
            entries.push_back(entryOf(row));
        // The outer join gives NULL here for an entry without lines; the entry itself has been
        // kept already.
        if (row[6].isNull())
            continue;
        JournalLine line;
        line.journalEntryId = entries.back().id;
        line.coaAccountId = row[6].toText();
        line.debit = row[7].toReal();
        line.credit = row[8].toReal();
        accountIds.insert(line.coaAccountId);
        linesByEntry[line.journalEntryId].push_back(std::move(line));
    }
    const Accounts accounts = readAccounts(db, accountIds);

    // Static, because records keep a pointer to it when an entry has no lines.
    static const std::vector<JournalLine> noLines;
    std::vector<Record> records;
    records.reserve(entries.size());
    for (JournalEntry& entry : entries) {
        const auto found = linesByEntry.constFind(entry.id);
        // Must be a reference into the hash and not a copy, as its address is stored below. The
        // hash is not touched again, so the address holds.
        const std::vector<JournalLine>& lines = found == linesByEntry.constEnd() ? noLines : *found;
        Record record;
        if (request.byDetails) {
            // Has to come before the entry is moved into the record, as the details are made from
            // it.
            record.details = journalEntryDetails(translate, entry, lines, accounts.chart, accounts.parties);
            record.sortKey = record.details.toLower();
        }
        record.entry = std::move(entry);
        record.lines = &lines;
        records.push_back(std::move(record));
    }
    if (request.byDetails)
        std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
            const int order = a.sortKey.compare(b.sortKey, Qt::CaseSensitive);
            return request.ascending ? order < 0 : order > 0;
        });

    JournalTransactions result;
    result.entryCount = static_cast<int>(records.size());
    // Everything was read, so the count read equals the total and nothing is left to fetch.
    result.entriesRead = result.entryCount;
    for (std::size_t j = 0; j < records.size(); ++j)
        appendEntryRows(result, records[j].entry, *records[j].lines, accounts, translate, j);
    return result;
}

// Works from the outside in: totals for the whole range, then the beginnings that details can
// have, then the groups the page touches, and last the page's own entries. The totals and the
// count therefore describe the range, while the rows cover just the page.
JournalTransactions loadJournalTransactionsPage(AppDatabase& db, const JournalTransactionsRequest& request, int offset, int limit,
                                                const TranslateFunction& translate)
{
    JournalTransactions result;
    const RangeWhere range = sidesRange(request, QStringLiteral("s"));
    // The range's count and sums, and its pairs of side accounts: whole days from the kept day
    // counts, the parts of a day at either end from the kept sides.
    std::vector<SideUnit> pairs;
    // Holds an index and not a pointer, because pairs grows while it is filled and may move its
    // elements.
    QHash<QPair<QString, QString>, std::size_t> pairAt;
    QSet<QString> sideIds;
    // The day counts keep a side as '' for none, else "=" and its id; the sides keep it as it is.
    const auto addPairs = [&](const SqlResult& read, bool keyed) {
        const auto sideOf = [keyed](const SqlValue& value) -> std::optional<QString> {
            if (value.isNull())
                return std::nullopt;
            const QString text = value.toText();
            if (!keyed)
                return text;
            // The marker is cut off again: "=a1" becomes a1, "=" becomes an empty id, and '' means
            // no account on that side.
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text.mid(1));
        };
        // Uses the same marking for the hash key, so a side without an account and one with an
        // empty id stay two different pairs.
        const auto keyOf = [](const std::optional<QString>& side) { return side ? QStringLiteral("=") + *side : QString(); };
        // Every query passed in must give six columns in this order: debit account, credit
        // account, entries, debit sum, credit sum, folds.
        for (const auto& row : read.rows) {
            const std::optional<QString> debit = sideOf(row[0]);
            const std::optional<QString> credit = sideOf(row[1]);
            const auto key = qMakePair(keyOf(debit), keyOf(credit));
            auto found = pairAt.constFind(key);
            if (found == pairAt.constEnd()) {
                SideUnit unit;
                unit.debit = debit;
                unit.credit = credit;
                for (const auto& side : {debit, credit})
                    if (side)
                        sideIds.insert(*side);
                found = pairAt.insert(key, pairs.size());
                pairs.push_back(std::move(unit));
            }
            // A pair found in several reads is added up: 2 entries in the first part of a day, 10
            // in whole days and 1 in the last part make one unit of 13.
            SideUnit& unit = pairs[*found];
            unit.entries += row[2].toInt();
            unit.folds = unit.folds || row[5].toReal() > 0.0;
            result.entryCount += int(row[2].toInt());
            result.debitTotal += row[3].toReal();
            result.creditTotal += row[4].toReal();
        }
    };
    // Reads the sides between two moments, both included, so neighbouring reads must not share a
    // second or its entries would count twice.
    const auto direct = [&](qint64 first, qint64 last) {
        addPairs(db.customSelect(QStringLiteral("SELECT s.debit_account, s.credit_account, count(*), total(s.shown_debit), "
                                                "total(s.shown_credit), total(s.folds) FROM journal_entry_sides s WHERE "
                                                "s.tenant_id = ? AND s.entry_date BETWEEN ? AND ? GROUP BY 1, 2"),
                                 {request.tenantId, first, last}),
                 false);
    };
    const std::optional<qint64> from = request.from ? std::optional<qint64>(request.from->toSecsSinceEpoch()) : std::nullopt;
    const std::optional<qint64> to = request.to ? std::optional<qint64>(request.to->toSecsSinceEpoch()) : std::nullopt;
    // A range that ends before it starts matches nothing; the queries are skipped and the result
    // stays at zero.
    if (!(from && to && *from > *to)) {
        const WholeDays days = wholeDaysWithin(from, to);
        if (days.empty()) {
            // Used when no whole day fits into the range. Both ends are dereferenced here, so this
            // relies on wholeDaysWithin reporting no days just when both are set.
            direct(*from, *to);
        } else {
            addPairs(db.customSelect(QStringLiteral("SELECT debit_account, credit_account, total(entries), total(shown_debit), "
                                                    "total(shown_credit), total(folds) FROM journal_side_days WHERE tenant_id = ? "
                                                    "AND day BETWEEN ? AND ? GROUP BY 1, 2 HAVING total(entries) > 0"),
                                     {request.tenantId, days.first, days.last}),
                     true);
            // Days are counted in units of 86400 seconds. If the first whole day is 100, it begins
            // at 8640000; a range from 8600000 then reads 8600000 to 8639999 directly, ending one
            // second before the day counts take over.
            if (from && *from < days.first * 86400)
                direct(*from, days.first * 86400 - 1);
            // The same at the other end: after a last whole day of 102, the direct part begins at
            // 8899200, the first second of day 103.
            if (to && *to >= (days.last + 1) * 86400)
                direct((days.last + 1) * 86400, *to);
        }
    }
    // The totals are complete by now, so an empty or too distant page still returns them, with no
    // rows.
    if (limit <= 0 || offset >= result.entryCount || pairs.empty())
        return result;

    const Accounts sides = readAccounts(db, sideIds);
    // Gives no name both for a side without an account and for an account missing from the chart;
    // the two read alike in the details.
    const auto sideName = [&](const std::optional<QString>& id) -> std::optional<QString> {
        if (!id)
            return std::nullopt;
        const auto chart = sides.chart.constFind(*id);
        if (chart == sides.chart.constEnd())
            return std::nullopt;
        const auto party = sides.parties.constFind(*id);
        return journalAccountLabel(translate, *chart, party == sides.parties.constEnd() ? nullptr : &*party);
    };
    std::vector<SideUnit> units;
    for (SideUnit& pair : pairs) {
        const auto debitName = sideName(pair.debit);
        const auto creditName = sideName(pair.credit);
        if (debitName || creditName) {
            // Lowered like the full list's sort key, with a dash for the side that has no name.
            pair.key = (debitName.value_or(QStringLiteral("—")) + QStringLiteral(" → ") + creditName.value_or(QStringLiteral("—")))
                           .toLower();
            units.push_back(std::move(pair));
            continue;
        }
        // Neither side names a known account: the details read as the reference type's label.
        SqlArgs args = range.args;
        // The label depends on the reference type, so a pair may split into several units with
        // different beginnings. Their counts and folds are read anew, since the pair's own cover
        // all types together.
        const QString condition = unitCondition(pair, args);
        for (const auto& row : db.customSelect(QStringLiteral("SELECT s.reference_type, count(*), total(s.folds) FROM "
                                                              "journal_entry_sides s WHERE %1%2 GROUP BY s.reference_type")
                                                   .arg(range.sql, condition),
                                               args)
                                   .rows) {
            // A copy, as one pair can give several units; each keeps the pair's sides for its
            // later condition.
            SideUnit typed = pair;
            typed.byType = true;
            typed.referenceType = optionalText(row[0]);
            typed.entries = row[1].toInt();
            typed.folds = row[2].toReal() > 0.0;
            typed.key = journalRefTypeLabelFor(translate, typed.referenceType).toLower();
            units.push_back(std::move(typed));
        }
    }
    // After this sort a key stands directly before the keys that begin with it, so one pass can
    // form the groups. The groups point into this vector, which is why it is sorted first.
    std::sort(units.begin(), units.end(), [](const SideUnit& a, const SideUnit& b) { return a.key.compare(b.key, Qt::CaseSensitive) < 0; });
    std::vector<SideGroup> groups;
    for (const SideUnit& unit : units) {
        // Compares with the group's first key, its shortest. "cash → sales" and "cash → sales tax"
        // share a group, because a description after the first may sort on either side of the
        // second; "rent → cash" opens a new one.
        if (groups.empty() || !unit.key.startsWith(groups.back().units.front()->key))
            groups.emplace_back();
        groups.back().units.push_back(&unit);
        groups.back().entries += unit.entries;
    }
    // Turns round the groups alone; groupSlice applies the direction inside each.
    if (!request.ascending)
        std::reverse(groups.begin(), groups.end());

    // The page's entries in order, group by group.
    QStringList pageIds;
    qint64 at = 0;
    const qint64 end = qint64(offset) + limit;
    for (const SideGroup& group : groups) {
        if (at >= end)
            break;
        // With offset 40, limit 20 and groups of 30, 25 and 50 entries, the first is passed over,
        // the second gives 15 from its position 10, and the third gives 5 from its start. Groups
        // beyond the page are not queried.
        const qint64 next = at + group.entries;
        if (next > offset) {
            const qint64 from = std::max<qint64>(offset - at, 0);
            pageIds += groupSlice(db, request, group, from, std::min(next, end) - at - from);
        }
        at = next;
    }

    // Only the page's entries are read, with their lines and the accounts these name.
    QHash<QString, JournalEntry> entries;
    QSet<QString> ids(pageIds.cbegin(), pageIds.cend());
    // The IN query may return entries in another order, so they go into a hash and pageIds keeps
    // the order.
    readByIds(db, QStringLiteral("SELECT id, tenant_id, reference_id, reference_type, description, entry_date FROM journal_entries "
                                 "WHERE id IN (%1)"),
              ids, [&](const std::vector<SqlValue>& row) { entries.insert(row[0].toText(), entryOf(row)); });
    QHash<QString, std::vector<JournalLine>> linesByEntry;
    QSet<QString> accountIds;
    // The rowid travels with each line because the query has no ORDER BY; it is dropped again
    // after the sort.
    std::vector<std::pair<qint64, JournalLine>> read;
    readByIds(db, QStringLiteral("SELECT rowid, journal_entry_id, coa_account_id, debit, credit FROM journal_lines "
                                 "WHERE journal_entry_id IN (%1)"),
              ids, [&](const std::vector<SqlValue>& row) {
                  JournalLine line;
                  line.journalEntryId = row[1].toText();
                  line.coaAccountId = row[2].toText();
                  line.debit = row[3].toReal();
                  line.credit = row[4].toReal();
                  read.emplace_back(row[0].toInt(), std::move(line));
              });
    // The lines in the order they were written.
    std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rowid, line] : read) {
        // The account id must be noted before the line is moved away.
        accountIds.insert(line.coaAccountId);
        linesByEntry[line.journalEntryId].push_back(std::move(line));
    }
    const Accounts accounts = readAccounts(db, accountIds);
    // The page's own sums are not wanted: the range's stand.
    JournalTransactions page;
    static const std::vector<JournalLine> noLines;
    for (qsizetype j = 0; j < pageIds.size(); ++j) {
        const auto entry = entries.constFind(pageIds[j]);
        // An id without an entry row is passed over; it still counts in entriesRead below.
        if (entry == entries.constEnd())
            continue;
        const auto lines = linesByEntry.constFind(entry->id);
        // The offset is added so that the stripes fit the entry's position in the whole list.
        appendEntryRows(page, *entry, lines == linesByEntry.constEnd() ? noLines : *lines, accounts, translate,
                        std::size_t(offset + j));
    }
    result.rows = std::move(page.rows);
    // The position reached in the list, not the number of rows; one entry may fill several rows.
    result.entriesRead = offset + int(pageIds.size());
    return result;
}

QString DisplayMoney::formatted() const
{
    return symbol + u' ' + fmtMoney(amount);
}

// The amount is in the base currency. With no selection, or a selected currency that no longer
// exists, it is shown unchanged with the base symbol.
DisplayMoney displayMoney(const std::optional<QString>& selectedCurrencyId, const QHash<QString, Currency>& currenciesById,
                          const QString& baseSymbol, double amount)
{
    if (!selectedCurrencyId)
        return {baseSymbol, amount};
    const auto currency = currenciesById.constFind(*selectedCurrencyId);
    if (currency == currenciesById.constEnd())
        return {baseSymbol, amount};
    // The base currency is shown unconverted, whatever rate is stored with it.
    if (currency->isBase)
        return {currency->symbol, amount};
    // A rate is the worth of one unit in the base currency, so the amount is divided by it: 1000
    // at a rate of 250 shows as 4. A rate of 0 counts as 1, which avoids dividing by zero.
    const double rate = currency->exchangeRate == 0.0 ? 1.0 : currency->exchangeRate;
    return {currency->symbol, amount / rate};
}

// The totals are summed from the rows passed in, not taken from the data's own totals, so for a
// page they cover just what is printed.
JournalPrintTable journalPrintTable(const JournalTransactions& data, const std::function<DisplayMoney(double)>& money)
{
    JournalPrintTable table;
    double debit = 0.0;
    double credit = 0.0;
    for (const JournalTransactionRow& row : data.rows) {
        // Date and reference stand on an entry's first row alone. Rows without a description are
        // indented by three spaces, which sets them under the first one.
        table.rows.append({row.firstLine ? dualDateText(row.entryDate) : QString(), row.firstLine ? row.referenceLabel : QString(),
                           row.described ? row.accountText : QStringLiteral("   ") + row.accountText,
                           row.debit ? money(*row.debit).formatted() : QString(),
                           row.credit ? money(*row.credit).formatted() : QString()});
        debit += row.debit.value_or(0.0);
        credit += row.credit.value_or(0.0);
    }
    // Summed in the base currency and converted once, so rounding in the single rows does not add
    // up in the total.
    table.debitTotal = money(debit).formatted();
    table.creditTotal = money(credit).formatted();
    return table;
}

// Four cases: both ends, start only, end only, none. The single-ended texts rely on the
// translation holding {date}; without it the date does not appear.
QString journalRangeLabel(const TranslateFunction& translate, const std::optional<QDateTime>& from,
                          const std::optional<QDateTime>& to)
{
    if (from && to)
        return dualDateText(*from) + QStringLiteral(" – ") + dualDateText(*to);
    if (from)
        return translate(QStringLiteral("fromDateLabel")).replace(QStringLiteral("{date}"), dualDateText(*from));
    if (to)
        return translate(QStringLiteral("untilDateLabel")).replace(QStringLiteral("{date}"), dualDateText(*to));
    return translate(QStringLiteral("allDates"));
}

// Differs from the range label in two cases: an arrow joins two dates, and with no dates it shows
// the prompt to pick a range.
QString journalDateChipText(const TranslateFunction& translate, const std::optional<QDateTime>& from,
                            const std::optional<QDateTime>& to)
{
    if (from && to)
        return dualDateText(*from) + QStringLiteral("  →  ") + dualDateText(*to);
    if (!from && !to)
        return translate(QStringLiteral("dateRange"));
    return journalRangeLabel(translate, from, to);
}

JournalTransactionsTabState::JournalTransactionsTabState(JournalTransactionsEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
{
}

JournalTransactionsTabState::~JournalTransactionsTabState() = default;

// The name under which the direction is stored; changing it would lose the choice users have
// saved.
QString JournalTransactionsTabState::sortPrefKey()
{
    return QStringLiteral("sort_asc__JournalTransactionsTabState");
}

const QSet<QString>& JournalTransactionsTabState::watchedTables()
{
    static const QSet<QString> tables{QStringLiteral("journal_entries"), QStringLiteral("journal_lines"),
                                      QStringLiteral("coa_accounts"), QStringLiteral("accounts")};
    return tables;
}

// May be called again, for instance after the database changes: the old live query, job and
// pending runs are dropped before a new query is added, so no earlier result arrives later.
void JournalTransactionsTabState::start()
{
    applyFiscalYearRange();
    m_live.reset();
    m_job.cancel();
    m_runs.reset();
    const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
    if (!db) {
        // Without a database no run will follow to end the loading state, so it is ended here.
        m_loading = false;
        emit changed();
        return;
    }
    m_live = db->addLiveQuery(watchedTables(), [this] { m_runs.request(); });
}

void JournalTransactionsTabState::applyFiscalYearRange()
{
    const std::optional<FiscalYear> year = m_env.workingYear ? m_env.workingYear() : std::nullopt;
    // The latch decides whether a year is taken over, so a range chosen by hand is not overwritten
    // at each call. The year is dereferenced right after, so the latch must refuse an unset one.
    if (!m_latch.shouldApply(year))
        return;
    m_from = year->startDate;
    m_to = year->endDate;
    m_wantedEntries = kPageEntries;
    // Before start() has added the live query there is nothing to refresh, and the new range is
    // simply kept for the first run.
    if (m_live)
        m_runs.request();
}

// Without a database or a stored value the current direction stays. Any stored text other than "1"
// means descending.
void JournalTransactionsTabState::loadSortPref()
{
    const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
    if (!db)
        return;
    const std::optional<QString> stored = db->getPref(sortPrefKey());
    if (!stored)
        return;
    const bool ascending = *stored == QLatin1String("1");
    // The list is already in this direction, so a second read is spared.
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    m_runs.request();
}

void JournalTransactionsTabState::toggleSort()
{
    m_ascending = !m_ascending;
    // A new order puts other entries first, so the list goes back to one page.
    m_wantedEntries = kPageEntries;
    if (const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr)
        db->setPref(sortPrefKey(), m_ascending ? QStringLiteral("1") : QStringLiteral("0"));
    // Announced before the run, so the sort mark turns at once while the old rows are still shown.
    emit changed();
    m_runs.request();
}

// False while a read is under way, so repeated scrolling to the end does not ask for more each
// time.
bool JournalTransactionsTabState::canFetchMore() const
{
    return !m_loading && m_data.entriesRead < m_data.entryCount;
}

void JournalTransactionsTabState::fetchMore()
{
    if (!canFetchMore())
        return;
    // The wanted number counts from the top of the list, not from the last page: with 40 entries
    // read it becomes 40 plus one page, and run() reads them all again from offset 0.
    m_wantedEntries = m_data.entriesRead + kPageEntries;
    m_runs.request();
}

void JournalTransactionsTabState::setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    m_from = from;
    m_to = to;
    m_wantedEntries = kPageEntries;
    emit changed();
    m_runs.request();
}

// No run is requested: the rows hold base amounts, and money() converts them when they are shown.
void JournalTransactionsTabState::selectCurrency(const std::optional<QString>& currencyId)
{
    m_selectedCurrency = currencyId;
    emit changed();
}

// Does nothing for rows without an invoice behind them. linkable() admits two types, so anything
// but a sales invoice here is a purchase invoice.
void JournalTransactionsTabState::openEntry(const JournalTransactionRow& row)
{
    if (!row.linkable() || !m_env.navigate)
        return;
    const QString prefix = *row.referenceType == QLatin1String("sales_invoice") ? QStringLiteral("/sales/")
                                                                                : QStringLiteral("/purchases/");
    m_env.navigate(prefix + *row.referenceId);
}

void JournalTransactionsTabState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

// Both ends belong to the range, as in the SQL conditions, and a missing end sets no bound.
bool JournalTransactionsTabState::inRange(const QDateTime& moment) const
{
    return !(m_from && moment < *m_from) && !(m_to && moment > *m_to);
}

QString JournalTransactionsTabState::baseSymbol() const
{
    const QString symbol = m_env.baseSymbol ? m_env.baseSymbol() : QString();
    return symbol.isEmpty() ? QStringLiteral("₨") : symbol;
}

std::vector<Currency> JournalTransactionsTabState::currencies() const
{
    return m_env.currencies ? m_env.currencies() : std::vector<Currency>{};
}

// Looks the currencies up anew at each call, so a changed rate takes effect without reading the
// journal again.
DisplayMoney JournalTransactionsTabState::money(double amount) const
{
    QHash<QString, Currency> byId;
    for (const Currency& currency : currencies())
        byId.insert(currency.id, currency);
    return displayMoney(m_selectedCurrency, byId, baseSymbol(), amount);
}

JournalTransactionsRequest JournalTransactionsTabState::request(bool byDetails) const
{
    JournalTransactionsRequest request;
    request.tenantId = m_env.tenantId ? m_env.tenantId() : QString();
    request.from = m_from;
    request.to = m_to;
    request.ascending = m_ascending;
    request.byDetails = byDetails;
    return request;
}

void JournalTransactionsTabState::run()
{
    m_loading = true;
    emit changed();
    // The job gets copies of the request, the entry count and the translator, so changes made here
    // during the read do not reach into it. They ask for a run of their own.
    const JournalTransactionsRequest wanted = request(true);
    const int entries = m_wantedEntries;
    const TranslateFunction translate = m_env.workerTranslate ? m_env.workerTranslate() : TranslateFunction{};
    m_job.start(
        [wanted, entries, translate](AppDatabase& db) {
            // Without a translator the keys themselves serve as texts.
            return loadJournalTransactionsPage(db, wanted, 0, entries, translate ? translate : [](const QString& key) { return key; });
        },
        [this](JournalTransactions data) {
            // Data and flags are set before changed() is emitted, so listeners see a finished
            // state. finished() comes last and must be called on success and failure alike, as it
            // tells m_runs that this run is over.
            m_data = std::move(data);
            m_loading = false;
            m_error.clear();
            emit changed();
            m_runs.finished();
        },
        [this](const QString& error) {
            // The rows of the last good read stay in place beside the error, which is cleared by
            // the next successful run.
            m_loading = false;
            m_error = error;
            emit changed();
            m_runs.finished();
        });
}
