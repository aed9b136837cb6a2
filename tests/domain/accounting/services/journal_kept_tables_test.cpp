#include "database/expense_journal_lines.h"
#include "database/general_ledger_lines.h"
#include "database/journal_entry_sides.h"
#include "database/ledger_day_totals.h"
#include "domain/accounting/journal_posting.h"
#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

namespace {

class JournalKeptTablesTest : public BusinessFileTest {
protected:
    // Every table kept from the journal, rows in key order, amounts to six places (a sum's
    // residue below that counts as zero); the day tables without their emptied buckets, which a
    // recount does not make.
    QStringList keptTables()
    {
        const std::vector<std::pair<QString, QString>> tables{
            {QStringLiteral("journal_entry_sides"), QString()},
            {QStringLiteral("journal_side_days"), QStringLiteral("entries <> 0")},
            {QStringLiteral("ledger_day_totals"), QStringLiteral("line_count <> 0")},
            {QStringLiteral("profit_day_sums"), QStringLiteral("line_count <> 0")},
            {QStringLiteral("general_ledger_lines"), QString()},
            {QStringLiteral("general_ledger_day_totals"), QStringLiteral("lines <> 0")},
            {QStringLiteral("expense_journal_lines"), QString()}};
        QStringList out;
        for (const auto& [table, kept] : tables) {
            QStringList columns;
            for (const auto& column : db().customSelect(QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table)).rows)
                columns << (column[1].toText() == QStringLiteral("REAL") ? QStringLiteral("printf('%.6f', CASE WHEN abs(%1) < 5e-7 THEN 0.0 ELSE %1 END)") : QStringLiteral("%1"))
                               .arg(column[0].toText());
            const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY 1, 2, 3, 4")
                                    .arg(columns.join(u','), table, kept.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kept);
            for (const auto& row : db().customSelect(sql).rows) {
                QStringList cells{table};
                for (const SqlValue& cell : row)
                    cells << (cell.isNull() ? QStringLiteral("∅") : cell.toText());
                out << cells.join(u'|');
            }
        }
        return out;
    }

    // The rows only one side holds, so that a failure shows what differs.
    static std::string onlyIn(const QStringList& one, const QStringList& other)
    {
        QStringList missing;
        for (const QString& row : one)
            if (!other.contains(row))
                missing << row;
        return missing.join(u'\n').toStdString();
    }

    // The account of the code in t1's chart, made when missing.
    QString chartAccount(const QString& code)
    {
        return getOrCreateCoaAccount(db(), code, QStringLiteral("Account ") + code, QStringLiteral("debit"), QStringLiteral("t1"),
                                     QStringLiteral("asset"))
            .id;
    }

    // Expense x1 of t1, paid in cash: its entries are kept among the expense lines.
    void addCashExpense()
    {
        db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method) VALUES "
                                            "('x1', 't1', 'rent', 10, 'cash')"));
    }

    void recount()
    {
        ensureJournalEntrySides(db(), true);
        ensureGeneralLedgerLines(db(), true);
        ensureExpenseJournalLines(db(), true);
        rebuildLedgerDayTotals(db());
        rebuildProfitDaySums(db());
    }
};

// The journal writer puts a new entry's lines before the entry; whatever else happens to the
// book (vouchers edited in place, reversals, entries deleted either way round, entries pulled
// from another device with their rows in any order), every kept table equals a recount.
TEST_F(JournalKeptTablesTest, EveryKeptTableEqualsARecountAfterRandomJournalWrites)
{
    const quint64 seed = testSeed("KESTROVAN_JOURNAL_KEPT_SEED", 20261220ULL);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QString tenant = QStringLiteral("t1");
    // Ledger roots and others; 4300 is the exchange difference account, whose lines take no side.
    const QStringList codes{QStringLiteral("1000"), QStringLiteral("1200"), QStringLiteral("2000"), QStringLiteral("4000"),
                            QStringLiteral("4300"), QStringLiteral("5000")};
    const QStringList kinds{QStringLiteral("sales_invoice"), QStringLiteral("expense"),      QStringLiteral("customer_payment"),
                            QStringLiteral("manual"),        QStringLiteral("other_income"), QString()};
    db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method) VALUES "
                                        "('x1', 't1', 'rent', 10, 'cash'), ('x2', 't1', 'fuel', 10, 'depot')"));
    const auto amount = [&] { return static_cast<double>(1 + pick(40000)) / 100.0; };
    const auto date = [&] { return QDateTime::fromSecsSinceEpoch(1767225600 + pick(86400 * 3)); };
    const auto accountOf = [&](const QString& code) {
        return getOrCreateCoaAccount(db(), code, QStringLiteral("Account ") + code, QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
            .id;
    };
    const auto randomLines = [&] {
        std::vector<JournalLineWrite> lines;
        double total = 0.0;
        for (int i = 0, n = 1 + pick(3); i < n; ++i) {
            const double value = amount();
            total += value;
            lines.push_back({accountOf(codes[pick(int(codes.size()))]), value, 0.0, QStringLiteral("Line")});
        }
        lines.push_back({accountOf(codes[pick(int(codes.size()))]), 0.0, total, QStringLiteral("Line")});
        if (pick(2) == 0)
            std::swap(lines.front(), lines.back());
        return lines;
    };
    const auto anyEntry = [&]() -> std::optional<QString> {
        const SqlValue id = seededRowId(db(), QStringLiteral("journal_entries"), rng());
        return id.isNull() ? std::nullopt : std::optional<QString>(id.toText());
    };
    const auto kind = [&]() -> std::optional<QString> {
        const QString text = kinds[pick(int(kinds.size()))];
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    };
    QStringList vouchers;
    for (int step = 0; step < 300; ++step) {
        std::string what;
        db().transaction([&] {
            switch (pick(7)) {
            case 0:
            case 1: { // a posting through the writer
                what = "post";
                const auto type = kind();
                writeJournal(db(), {.tenantId = tenant,
                                    .referenceId = std::optional<QString>(pick(2) == 0 ? QStringLiteral("x1") : QStringLiteral("x2")),
                                    .referenceType = type,
                                    .description = std::optional<QString>(QStringLiteral("Posting %1").arg(step)),
                                    .entryDate = date(),
                                    .lines = randomLines()});
                break;
            }
            case 2: { // a voucher under its own id, new or edited in place as the exchange desk does
                what = "voucher";
                const bool edit = !vouchers.isEmpty() && pick(2) == 0;
                const QString id = edit ? vouchers[pick(int(vouchers.size()))] : AppDatabase::newId();
                if (edit)
                    db().journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {id});
                else
                    vouchers << id;
                writeJournal(db(), {.tenantId = tenant,
                                    .entryId = std::optional<QString>(id),
                                    .referenceType = std::optional<QString>(QStringLiteral("exchange_journal")),
                                    .description = std::optional<QString>(QStringLiteral("Voucher %1").arg(step)),
                                    .entryDate = date(),
                                    .edited = edit,
                                    .lines = randomLines()});
                break;
            }
            case 3: { // a reversal through the writer: the lines the other way round
                what = "reverse";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                std::vector<JournalLineWrite> mirrored;
                for (const JournalLine& line :
                     db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {*entryId}}))
                    mirrored.push_back({line.coaAccountId, line.credit, line.debit, QStringLiteral("Reversal")});
                if (mirrored.empty())
                    break;
                writeJournal(db(), {.tenantId = tenant,
                                    .referenceId = entryId,
                                    .referenceType = std::optional<QString>(QStringLiteral("sale_cancel")),
                                    .description = std::optional<QString>(QStringLiteral("Reversal")),
                                    .entryDate = date(),
                                    .lines = mirrored});
                break;
            }
            case 4: { // a document undone: lines first, then the entry, or the other way
                what = "delete";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                if (pick(2) == 0) {
                    db().journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {*entryId});
                    db().journalEntries().deleteByKey(*entryId);
                } else {
                    db().journalEntries().deleteByKey(*entryId);
                    db().journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {*entryId});
                }
                vouchers.removeAll(*entryId);
                break;
            }
            case 5: { // an entry pulled from another device, its rows in any order
                what = "pull";
                const QString entryId = AppDatabase::newId();
                auto entry = JournalEntriesCompanion::insert(entryId, tenant);
                entry.entryDate = date();
                entry.referenceType = kind();
                entry.referenceId = std::optional<QString>(QStringLiteral("x1"));
                entry.description = std::optional<QString>(QStringLiteral("Pulled"));
                const std::vector<JournalLineWrite> lines = randomLines();
                const int entryAt = pick(int(lines.size()) + 1);
                for (int i = 0; i <= int(lines.size()); ++i) {
                    if (i == entryAt)
                        db().journalEntries().insertOnConflictUpdate(entry);
                    if (i == int(lines.size()))
                        break;
                    auto line = JournalLinesCompanion::insert(AppDatabase::newId(), entryId, lines[size_t(i)].coaAccountId);
                    line.debit = lines[size_t(i)].debit;
                    line.credit = lines[size_t(i)].credit;
                    db().journalLines().insertOnConflictUpdate(line);
                }
                break;
            }
            default: { // a pulled change to an entry this device has: its date and kind
                what = "pull change";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                JournalEntriesCompanion entry;
                entry.id = *entryId;
                entry.tenantId = tenant;
                entry.entryDate = date();
                entry.referenceType = kind();
                db().journalEntries().insertOnConflictUpdate(entry);
                break;
            }
            }
        });
        if (step % 10 != 9)
            continue;
        const QStringList byTriggers = keptTables();
        recount();
        const QStringList recounted = keptTables();
        ASSERT_EQ(byTriggers, recounted) << "step " << step << " (" << what << ")\nkept only:\n"
                                         << onlyIn(byTriggers, recounted) << "\nrecounted only:\n" << onlyIn(recounted, byTriggers);
    }
    // The run reached every table it checks.
    for (const char* table :
         {"journal_entry_sides", "general_ledger_lines", "expense_journal_lines", "journal_side_days", "profit_day_sums"})
        EXPECT_GT(db().customSelect(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).scalar().toInt(), 0) << table;
}

// A line's triggers stop at once while its entry is not stored (the writer adds a new entry
// after its lines), but a line that replaces one of the same id still takes the old line's row
// away, and its entry arriving later brings it back.
TEST_F(JournalKeptTablesTest, ALineReplacedIntoAnEntryNotStoredYetLeavesNoRowOfTheOldLine)
{
    const QString tenant = QStringLiteral("t1");
    addCashExpense();
    const struct {
        const char* table;
        const char* kind;
        const char* code;
    } cases[] = {
        {"general_ledger_lines", "sales_invoice", "1000"},
        {"expense_journal_lines", "expense", "5200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const auto rowsOfTable = [&] {
            return keptTables().filter(QRegularExpression(QStringLiteral("^") + table + QStringLiteral("\\|")));
        };
        const auto expectRecounted = [&](const char* when) {
            const QStringList kept = rowsOfTable();
            recount();
            EXPECT_EQ(kept, rowsOfTable()) << when << "\n" << onlyIn(kept, rowsOfTable()) << "\n" << onlyIn(rowsOfTable(), kept);
        };
        const QString entryId = writeJournal(db(), {.tenantId = tenant,
                                                    .referenceId = std::optional<QString>(QStringLiteral("x1")),
                                                    .referenceType = std::optional<QString>(QString::fromLatin1(c.kind)),
                                                    .entryDate = QDateTime::fromSecsSinceEpoch(1767225600),
                                                    .lines = {{chartAccount(QString::fromLatin1(c.code)), 10.0, 0.0, QStringLiteral("Line")},
                                                              {chartAccount(QStringLiteral("2000")), 0.0, 10.0, QStringLiteral("Line")}}});
        const QString lineId =
            db().customSelect(QStringLiteral("SELECT id FROM journal_lines WHERE journal_entry_id = ? AND debit > 0"), {entryId})
                .scalar()
                .toText();
        ASSERT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM %1 WHERE line_id = ?").arg(table), {lineId}).scalar().toInt(), 1);
        const QString later = AppDatabase::newId();
        db().customStatement(QStringLiteral("INSERT OR REPLACE INTO journal_lines (id, journal_entry_id, coa_account_id, debit, "
                                            "credit) VALUES (?, ?, ?, 12, 0)"),
                             {lineId, later, chartAccount(QString::fromLatin1(c.code))});
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM %1 WHERE line_id = ?").arg(table), {lineId}).scalar().toInt(), 0);
        expectRecounted("replaced");
        db().customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, entry_date) "
                                            "VALUES (?, 't1', 'x1', ?, 1767312000)"),
                             {later, QString::fromLatin1(c.kind)});
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM %1 WHERE line_id = ?").arg(table), {lineId}).scalar().toInt(), 1);
        expectRecounted("its entry arrived");
    }
}

// Files made before ran every journal line's triggers, entry or none: the same figures, so at the
// next open the triggers are made again in today's words and the figures stand (a stale one
// stays as it was), and they keep the figures from then on.
TEST_F(JournalKeptTablesTest, AFileWhoseLineTriggersRanWithoutAnEntryGetsTodaysWithoutARecount)
{
    const QString tenant = QStringLiteral("t1");
    addCashExpense();
    const auto post = [&](const char* kind) {
        writeJournal(db(), {.tenantId = tenant,
                            .referenceId = std::optional<QString>(QStringLiteral("x1")),
                            .referenceType = std::optional<QString>(QString::fromLatin1(kind)),
                            .entryDate = QDateTime::fromSecsSinceEpoch(1767225600),
                            .lines = {{chartAccount(QStringLiteral("1000")), 10.0, 0.0, QStringLiteral("Line")},
                                      {chartAccount(QStringLiteral("2000")), 0.0, 10.0, QStringLiteral("Line")}}});
    };
    post("sales_invoice");
    post("expense");
    // Each table's stale figure; its line trigger is named after it.
    const struct {
        const char* table;
        const char* column;
    } kept[] = {{"general_ledger_lines", "debit"},
                {"expense_journal_lines", "amount"},
                {"ledger_day_totals", "debit"},
                {"profit_day_sums", "debit"},
                {"journal_entry_sides", "shown_debit"}};
    static const QRegularExpression when(QStringLiteral(" WHEN .* BEGIN "));
    for (const auto& k : kept) {
        const QString name = QString::fromLatin1(k.table) + QStringLiteral("_line_insert");
        QString sql = db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).scalar().toText();
        ASSERT_TRUE(sql.contains(when)) << name.toStdString();
        sql.replace(when, QStringLiteral(" BEGIN "));
        db().customStatement(QStringLiteral("DROP TRIGGER ") + name);
        db().customStatement(sql);
        db().customStatement(QStringLiteral("UPDATE %1 SET %2 = 99").arg(QLatin1String(k.table), QLatin1String(k.column)));
    }
    reopen();
    for (const auto& k : kept) {
        SCOPED_TRACE(k.table);
        const QString name = QString::fromLatin1(k.table) + QStringLiteral("_line_insert");
        EXPECT_TRUE(db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).scalar().toText().contains(when));
        EXPECT_GT(db().customSelect(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 99").arg(QLatin1String(k.table), QLatin1String(k.column)))
                      .scalar()
                      .toInt(),
                  0);
    }
    recount();
    post("sales_invoice");
    post("expense");
    const QStringList written = keptTables();
    recount();
    EXPECT_EQ(written, keptTables()) << onlyIn(written, keptTables());
}

// A file made before kept the ledger's lines with an index by entry and triggers that used it:
// at the next open the index goes, the triggers are made again and the lines taken again, and
// an entry deleted or re-dated afterwards takes its lines along.
// Files made before found an entry's ledger rows through an index of them by entry. Their
// triggers, stored exactly so, are replaced in place and the rows they kept stand (a stale row
// stays as it was); a set that matches no known form (one trigger changed by hand) is counted
// again. Either way the index goes and today's triggers keep the rows.
TEST_F(JournalKeptTablesTest, AFileWithTheLedgerLinesByEntryIndexLosesItAtItsNextOpen)
{
    const QString tenant = QStringLiteral("t1");
    const auto account = [&](const QString& code) {
        return getOrCreateCoaAccount(db(), code, QStringLiteral("Account ") + code, QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
            .id;
    };
    const QString till = account(QStringLiteral("1000"));
    const QString sales = account(QStringLiteral("4000"));
    // Each trigger in the earlier words is only made again; a text of no known form is counted again.
    const struct {
        const char* form;
        QStringList earlierTriggers;
        const char* earlierWords;
        bool recounted;
    } cases[] = {
        {"the earlier form",
         {QStringLiteral("general_ledger_lines_entry_insert"), QStringLiteral("general_ledger_lines_entry_delete"),
          QStringLiteral("general_ledger_lines_entry_update")},
         "entry_id = \\1", false},
        {"one trigger of it", {QStringLiteral("general_ledger_lines_entry_delete")}, "entry_id = \\1", false},
        {"a form no one wrote", {QStringLiteral("general_ledger_lines_entry_delete")}, "entry_id = \\1 AND 1 = 1", true},
    };
    qint64 day = 1767225600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        day += 7 * 86400;
        QStringList entries;
        for (int i = 0; i < 3; ++i)
            entries << writeJournal(db(), {.tenantId = tenant,
                                           .referenceType = std::optional<QString>(QStringLiteral("sales_invoice")),
                                           .entryDate = QDateTime::fromSecsSinceEpoch(day + i * 3600),
                                           .lines = {{till, 10.0 + i, 0.0, QStringLiteral("Line")},
                                                     {sales, 0.0, 10.0 + i, QStringLiteral("Line")}}});
        db().customStatement(QStringLiteral("CREATE INDEX idx_general_ledger_lines_entry ON general_ledger_lines (entry_id)"));
        static const QRegularExpression byLines(
            QStringLiteral("line_id IN \\(SELECT id FROM journal_lines WHERE journal_entry_id = (\\w+\\.id)\\)"));
        for (const QString& name : c.earlierTriggers) {
            QString sql = db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).scalar().toText();
            ASSERT_TRUE(sql.contains(byLines)) << sql.toStdString();
            sql.replace(byLines, QString::fromLatin1(c.earlierWords));
            // Those files ran a new entry's trigger for every entry.
            static const QRegularExpression gate(QStringLiteral(" WHEN .* BEGIN "));
            sql.replace(gate, QStringLiteral(" BEGIN "));
            db().customStatement(QStringLiteral("DROP TRIGGER ") + name);
            db().customStatement(sql);
        }
        // A stale row: left as it was when the rows stand, made again when they are counted.
        db().customStatement(QStringLiteral("UPDATE general_ledger_lines SET debit = 99 WHERE entry_id = ?"), {entries[0]});
        reopen();
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idx_general_ledger_lines_entry'"))
                      .scalar()
                      .toInt(),
                  0);
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines WHERE entry_id = ? AND debit = 99"),
                                    {entries[0]})
                      .scalar()
                      .toInt(),
                  c.recounted ? 0 : 1);
        db().customStatement(QStringLiteral("UPDATE general_ledger_lines SET debit = 10 WHERE entry_id = ? AND debit = 99"),
                             {entries[0]});
        const QStringList opened = keptTables();
        recount();
        EXPECT_EQ(opened, keptTables()) << onlyIn(opened, keptTables());
        const auto ledgerLines = [&](const QString& entry) {
            return db().customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines WHERE entry_id = ?"), {entry}).scalar().toInt();
        };
        EXPECT_EQ(ledgerLines(entries[1]), 1);
        db().customStatement(QStringLiteral("DELETE FROM journal_entries WHERE id = ?"), {entries[1]});
        db().customStatement(QStringLiteral("UPDATE journal_entries SET entry_date = entry_date + 86400 WHERE id = ?"), {entries[2]});
        EXPECT_EQ(ledgerLines(entries[1]), 0);
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT entry_date FROM general_ledger_lines WHERE entry_id = ?"), {entries[2]})
                      .scalar()
                      .toInt(),
                  day + 2 * 3600 + 86400);
        const QStringList written = keptTables();
        recount();
        EXPECT_EQ(written, keptTables()) << onlyIn(written, keptTables());
    }
}


// Files made before ran the ledger lines' new-entry trigger for every entry, of any kind: the
// same rows, so at the next open it is made again with its gate and the rows stand (a stale one
// stays as it was). From then on entries of listed, unlisted and no kind, and an entry put back
// over lines that kept their rows, leave the rows a recount makes.
TEST_F(JournalKeptTablesTest, AFileWhoseNewEntryLedgerTriggerRanForEveryEntryGetsTodaysWithoutARecount)
{
    const QString tenant = QStringLiteral("t1");
    const QString till = chartAccount(QStringLiteral("1000"));
    const QString sales = chartAccount(QStringLiteral("4000"));
    const auto post = [&](std::optional<QString> kind, double amount) {
        return writeJournal(db(), {.tenantId = tenant,
                                   .referenceType = std::move(kind),
                                   .entryDate = QDateTime::fromSecsSinceEpoch(1767225600),
                                   .lines = {{till, amount, 0.0, QStringLiteral("Line")}, {sales, 0.0, amount, QStringLiteral("Line")}}});
    };
    const QString sold = post(QStringLiteral("sales_invoice"), 10.0);
    const QString name = QStringLiteral("general_ledger_lines_entry_insert");
    const auto stored = [&] {
        return db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).scalar().toText();
    };
    const QString today = stored();
    static const QRegularExpression gate(QStringLiteral(" WHEN .* BEGIN "));
    ASSERT_TRUE(today.contains(gate));
    QString earlier = today;
    earlier.replace(gate, QStringLiteral(" BEGIN "));
    db().customStatement(QStringLiteral("DROP TRIGGER ") + name);
    db().customStatement(earlier);
    db().customStatement(QStringLiteral("UPDATE general_ledger_lines SET debit = 99 WHERE entry_id = ?"), {sold});
    reopen();
    EXPECT_EQ(stored().toStdString(), today.toStdString());
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines WHERE debit = 99")).scalar().toInt(), 1);
    recount();
    post(QStringLiteral("sales_invoice"), 11.0);
    post(QStringLiteral("service_invoice"), 12.0);
    post(std::nullopt, 13.0);
    const QStringList written = keptTables();
    recount();
    EXPECT_EQ(written, keptTables()) << onlyIn(written, keptTables());
    // An entry put back by a replace (no delete trigger runs) over lines whose rows stayed: of an
    // unlisted kind now, so its trigger must still forget them. (The day sums do not follow a
    // replace; the writers never use one.)
    db().customStatement(QStringLiteral("INSERT OR REPLACE INTO journal_entries (id, tenant_id, entry_date, reference_type) "
                                        "VALUES (?, ?, 1767225600, 'payroll')"),
                         {sold, tenant});
    const auto ledgerRows = [&] {
        return keptTables().filter(QRegularExpression(QStringLiteral("^general_ledger_")));
    };
    const QStringList replaced = ledgerRows();
    recount();
    EXPECT_EQ(replaced, ledgerRows()) << onlyIn(replaced, ledgerRows());
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines WHERE entry_id = ?"), {sold}).scalar().toInt(), 0);
}

} // namespace
