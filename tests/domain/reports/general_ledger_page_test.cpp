/*
 * Checks a general ledger read from SQL against one built in memory from the same tables. A random
 * journal is posted, changed and partly restored, and at each stage held() takes a snapshot that
 * buildGeneralLedgerRows turns into the expected rows. The SQL side is read whole, in batches of
 * three and in linked pages of seven, and each reading is compared with the expected rows as text.
 * Both sides read the same database, so a snapshot holds only until the next write. A second test
 * pins the rounding and the sign of a balance that settles to zero.
 */
#include "domain/reports/statement_queries.h"
#include "domain/reports/report_format.h"

#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace general_ledger_page_test {

namespace {

const QString tenant = QStringLiteral("t1");
// Wraps the key instead of translating it, so a translated text shows in a row as its key, "x" as
// "<x>". Both paths must be given this same function, or their texts would differ for a reason
// that has nothing to do with the ledger.
const TranslateFunction tr = [](const QString& key) { return QStringLiteral("<%1>").arg(key); };

// Local time on the full hour, midnight unless an hour is given.
QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// Puts a row into one line of text, so that a mismatch can be printed whole. The six texts fill %1
// to %6 in one call and the amounts then take %7 to %9 in turn, so the order of the calls matters.
// Amounts are cut to four decimals: a difference that rounds away there does not count as one.
QString describe(const GeneralLedgerRow& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(r.accountCode, r.accountName, r.date.toString(Qt::ISODate), r.journalNo, r.referenceNo, r.description)
        .arg(r.debit, 0, 'f', 4)
        .arg(r.credit, 0, 'f', 4)
        .arg(r.runningBalance, 0, 'f', 4);
}

QStringList described(const std::vector<GeneralLedgerRow>& rows)
{
    QStringList out;
    for (const GeneralLedgerRow& row : rows)
        out << describe(row);
    return out;
}

// Empty when equal, else the first row that differs of each side.
std::string firstDifference(const QStringList& got, const QStringList& want)
{
    // Runs to the longer of the two lists, so a missing or surplus row is reported as well as a
    // changed one: with 2 rows got and 3 wanted, the turn i = 2 compares "(none)" with the third
    // wanted row.
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString a = i < got.size() ? got[i] : QStringLiteral("(none)");
        const QString b = i < want.size() ? want[i] : QStringLiteral("(none)");
        if (a != b)
            return QStringLiteral("row %1 of %2/%3:\n got  %4\n want %5").arg(i).arg(got.size()).arg(want.size()).arg(a, b).toStdString();
    }
    return {};
}

// The ledger read a page at a time from SQL against the rows built in memory from every entry
// and line of the tenant, for every filter and direction, before and after random changes of
// the journal and the chart behind the kept lines' back.
class GeneralLedgerPageTest : public BusinessFileTest {
protected:
    // Raw SQL instead of the typed tables, which lets the test write in ways those calls may not
    // offer, such as a line before its entry.
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    // The old path: every entry and line of the tenant held, filtered and ordered in memory.
    struct Held {
        std::vector<CoaAccount> accounts;
        std::vector<JournalEntry> entries;
        std::vector<JournalLine> lines;
    };
    // Rowid order keeps the input the same from one snapshot to the next. The lines are read
    // without a tenant condition, so lines of another tenant's entries are handed over too, and it
    // is the list of entries that keeps them out of the result.
    Held held()
    {
        return {db().coaAccounts().select(
                    Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")}),
                db().journalEntries().select(
                    Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")}),
                db().journalLines().select(Query{.orderBy = QStringLiteral("rowid")})};
    }

    // Follows the cursor from page to page and joins the rows. The page read without a cursor is
    // also handed back through first, because the caller checks the row count and the totals on
    // it.
    std::vector<GeneralLedgerRow> paged(const StatementPeriod& period, const GeneralLedgerFilter& filter, int size,
                                        GeneralLedgerPage& first)
    {
        std::vector<GeneralLedgerRow> rows;
        std::optional<GeneralLedgerCursor> cursor;
        // The limit turns a chain of cursors that never ends into a failed comparison instead of a
        // hang. At seven rows a page it leaves room for 7000 rows, while the random test writes at
        // most 400 * 4 + 300 * 4 = 2800 lines.
        for (int guard = 0; guard < 1000; ++guard) {
            GeneralLedgerPage page = loadGeneralLedgerPage(db(), tenant, period, filter, cursor, size, tr);
            EXPECT_LE(page.rows.size(), size_t(size));
            // The cursor is empty on the first turn alone, as a page without a next one ends the
            // loop before the cursor is set again.
            if (!cursor)
                first = page;
            rows.insert(rows.end(), page.rows.begin(), page.rows.end());
            if (!page.next)
                break;
            cursor = page.next;
        }
        return rows;
    }

    // Compares the readings for 5 periods, 5 accounts, 5 groups, 3 sides and 2 directions, 750
    // combinations. A failed ASSERT leaves this function but not the test that called it, so later
    // stages still run and report under their own name.
    void expectEveryFilterAgrees(const char* stage)
    {
        // The periods cover no bounds at all, both bounds, and one bound with the other side open.
        // The third begins at ten in the morning, so a start that is not midnight must be treated
        // alike on both paths.
        const std::vector<StatementPeriod> periods = {
            {},
            {at(2024, 1, 1), at(2024, 12, 31)},
            {at(2024, 3, 1, 10), at(2024, 3, 31)},
            {at(2024, 6, 1), std::nullopt},
            {std::nullopt, at(2023, 12, 31)},
        };
        // "nope" is no account in the chart, and "bogus" in the next list is no group: both paths
        // must agree on unknown values too.
        const std::vector<std::optional<QString>> accountIds
            = {std::nullopt, QStringLiteral("cash"), QStringLiteral("ar5"), QStringLiteral("sales"), QStringLiteral("nope")};
        const std::vector<std::optional<QString>> partyTypes
            = {std::nullopt, QStringLiteral("cash"), QStringLiteral("customer"), QStringLiteral("vendor"), QStringLiteral("bogus")};
        const std::vector<std::optional<QString>> sides = {std::nullopt, QStringLiteral("debit"), QStringLiteral("credit")};
        // One snapshot serves the 750 combinations, since nothing is written inside the loops.
        const Held book = held();
        int compared = 0;
        for (size_t p = 0; p < periods.size(); ++p)
            for (const auto& accountId : accountIds)
                for (const auto& partyType : partyTypes)
                    for (const auto& side : sides)
                        for (const bool ascending : {true, false}) {
                            const GeneralLedgerFilter filter{accountId, partyType, side, ascending};
                            SCOPED_TRACE(QStringLiteral("%1: period %2, account %3, group %4, side %5, %6")
                                             .arg(QLatin1String(stage))
                                             .arg(p)
                                             .arg(accountId.value_or(QStringLiteral("-")), partyType.value_or(QStringLiteral("-")),
                                                  side.value_or(QStringLiteral("-")),
                                                  ascending ? QStringLiteral("ascending") : QStringLiteral("descending"))
                                             .toStdString());
                            // The expected rows are rebuilt for each combination, because the
                            // filter and the direction go into the build and not into the
                            // snapshot.
                            const std::vector<GeneralLedgerRow> expected
                                = buildGeneralLedgerRows(book.accounts, book.entries, book.lines, periods[p], filter, tr);
                            const QStringList want = described(expected);
                            ASSERT_EQ(firstDifference(described(loadGeneralLedgerRows(db(), tenant, periods[p], filter, tr)), want),
                                      "");
                            // The whole read in batches of three: each goes on from the last row, balance and all.
                            ASSERT_EQ(
                                firstDifference(described(loadGeneralLedgerRows(db(), tenant, periods[p], filter, tr, 3)), want),
                                "");
                            GeneralLedgerPage first;
                            // This call also fills first, which the count and total checks below
                            // rely on, so it has to run before them. Seven and three cut the same
                            // list at different rows, so a balance carried wrongly over a page end
                            // shows at one size or the other.
                            ASSERT_EQ(firstDifference(described(paged(periods[p], filter, 7, first)), want), "");
                            double debit = 0.0;
                            double credit = 0.0;
                            for (const GeneralLedgerRow& row : expected) {
                                debit += row.debit;
                                credit += row.credit;
                            }
                            // The count is that of the whole filtered ledger, not of the page:
                            // with 20 matching rows it says 20 although the page holds at most 7.
                            EXPECT_EQ(first.rowCount, qint64(expected.size()));
                            // A tolerance, not equality: some amounts are thirds, which doubles
                            // cannot hold exactly, and the two sums may add them in a different
                            // order.
                            EXPECT_NEAR(first.totalDebit, debit, 1e-6);
                            EXPECT_NEAR(first.totalCredit, credit, 1e-6);
                            // Two empty lists agree without proving anything, so only combinations
                            // that list rows are counted, and more than 150 of the 750 must do so.
                            compared += expected.empty() ? 0 : 1;
                        }
        // Many combinations contradict themselves (an account outside the group); the rest list something.
        EXPECT_GT(compared, 150) << stage;
    }
};

TEST_F(GeneralLedgerPageTest, PagesEqualTheInMemoryLedgerForEveryFilterBeforeAndAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_LEDGER_SEED", 20261218ULL);
    // Puts the seed into the failure text, so the same journal and changes can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Gives 0 to n - 1, and n must be above 0. All draws come from one generator, so one more or
    // one fewer call changes every later value of the run for the same seed.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };

    struct Acc {
        const char* id;
        const char* code;
        const char* name;
        const char* nature;
    };
    // Two accounts of one name and code share their place and balance; "Cash" sorts by name
    // among " cash" and "bank"; 1010 and 4000 are not ledger accounts.
    const Acc chart[] = {{"cash", "1000", "Cash", "debit"},         {"cash2", "1000", "cash", "debit"},
                         {"till", "1010", "Till", "debit"},          {"bank", "1100", "bank", "debit"},
                         {"ar", "1200", "Receivables", "debit"},     {"ar5", "1200-5", "Karim", "debit"},
                         {"ap", "2000", "Payables", "credit"},       {"ap1", "2000-1", "Supplier", "credit"},
                         {"cap", "3000", "Capital", "credit"},       {"sales", "4000", "Sales", "credit"},
                         {"other", "1200-7", "Karim", "debit"}};
    for (const Acc& a : chart) {
        // Each account is inserted with the type "asset", payables and sales included. What sets
        // them apart is the nature set next, which differs between debit and credit accounts.
        auto row = CoaAccountsCompanion::insert(QLatin1String(a.id), tenant, QLatin1String(a.code), QLatin1String(a.name),
                                                QStringLiteral("asset"));
        row.accountNature = QLatin1String(a.nature);
        db().coaAccounts().insert(row);
    }
    // Another tenant's account and entries never show.
    db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("t2cash"), QStringLiteral("t2"), QStringLiteral("1000"),
                                                           QStringLiteral("Cash"), QStringLiteral("asset")));
    // The last kind is a null text and is written as NULL, so entries without a reference type
    // occur as well.
    const QStringList kinds{QStringLiteral("sales_invoice"), QStringLiteral("customer_payment"), QStringLiteral("purchase_invoice"),
                            QStringLiteral("expense"),       QStringLiteral("journal_voucher"),  QStringLiteral("vendor_payment"),
                            QString()};
    const int accountCount = int(std::size(chart));
    int lineNo = 0;
    const auto addLine = [&](const QString& entryId) {
        const Acc& a = chart[pick(accountCount)];
        // Quarters from 0.25 to 1250.00, which doubles hold exactly. Only the division by 3 for a
        // two-sided line brings in amounts that are not exact.
        const double amount = (1 + pick(5000)) / 4.0;
        // 0 to 4 make a debit, 5 to 8 a credit and 9 both: an amount of 12.00 then gives a debit
        // of 6.00 and a credit of 4.00.
        const int side = pick(10);
        // Mostly one side; now and then both or neither.
        const double debit = side < 5 ? amount : side == 9 ? amount / 2 : 0.0;
        const double credit = side >= 5 && side < 9 ? amount : side == 9 ? amount / 3 : 0.0;
        // A braced list is evaluated from left to right, so ++lineNo in the id comes before the
        // note reads lineNo, and line-00007 gets "line note 7". About two lines in three have no
        // description of their own.
        exec(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, description) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("line-%1").arg(++lineNo, 5, 10, QLatin1Char('0')), entryId, QString::fromLatin1(a.id), debit, credit,
              pick(3) == 0 ? SqlValue(QStringLiteral("line note %1").arg(lineNo)) : SqlValue()});
    };
    // A step of 97200 seconds is 27 hours, so the steps move the hour of the day along with the
    // date. Two draws of the same step without the extra seconds give two entries of the same
    // second, whose order must then come from something else than the date.
    const auto entryDate = [&] {
        // 2023 to 2025, several entries of one second now and then.
        return at(2023, 1, 1).addSecs(qint64(pick(1000)) * 97200 + (pick(4) == 0 ? 0 : pick(3600)));
    };
    int entryNo = 0;
    const auto addEntry = [&](const QString& tenantId, bool linesFirst) {
        // The random first letter keeps the order of the ids apart from the order of writing, and
        // the running number keeps them unique: the twelfth entry may be "ce12-345".
        const QString id = QStringLiteral("%1e%2-%3").arg(QChar(u'a' + pick(6))).arg(++entryNo).arg(pick(1000));
        const QString kind = kinds[pick(int(kinds.size()))];
        const int lines = 1 + pick(4);
        // Here the lines are stored while their entry does not exist yet, so whatever follows the
        // journal must pick them up when the entry arrives.
        if (linesFirst)
            for (int i = 0; i < lines; ++i)
                addLine(id);
        exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, description, entry_date) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {id, tenantId, pick(2) ? SqlValue(QStringLiteral("doc%1").arg(entryNo)) : SqlValue(),
              kind.isEmpty() ? SqlValue() : SqlValue(kind), QStringLiteral("entry %1").arg(entryNo),
              entryDate().toSecsSinceEpoch()});
        if (!linesFirst)
            for (int i = 0; i < lines; ++i)
                addLine(id);
    };
    // Of the 400 entries, the 8 with i = 0, 50, up to 350 go to t2 and the other 392 to the tenant
    // under test. About one in five has its lines written first.
    db().transaction([&] {
        for (int i = 0; i < 400; ++i)
            addEntry(i % 50 == 0 ? QStringLiteral("t2") : tenant, pick(5) == 0);
    });
    expectEveryFilterAgrees("as posted");

    // Changes of every kind the triggers watch, in random order.
    db().transaction([&] {
        for (int i = 0; i < 300; ++i) {
            // Both ids are drawn on every turn, whether the case uses them or not. No tenant is
            // passed, so the row may belong to t2.
            const QString entry = seededRowId(db(), QStringLiteral("journal_entries"), rng()).toText();
            const QString line = seededRowId(db(), QStringLiteral("journal_lines"), rng()).toText();
            switch (pick(9)) {
            case 0:
                exec(QStringLiteral("UPDATE journal_entries SET entry_date = ? WHERE id = ?"),
                     {entryDate().toSecsSinceEpoch(), entry});
                break;
            case 1: {
                const QString kind = kinds[pick(int(kinds.size()))];
                exec(QStringLiteral("UPDATE journal_entries SET reference_type = ? WHERE id = ?"),
                     {kind.isEmpty() ? SqlValue() : SqlValue(kind), entry});
                break;
            }
            case 2:
                // Raising the debit of a credit line makes it two-sided: debit 0 and credit 50
                // become 1 and 50, while the line also moves to another account.
                exec(QStringLiteral("UPDATE journal_lines SET coa_account_id = ?, debit = debit + 1 WHERE id = ?"),
                     {QString::fromLatin1(chart[pick(accountCount)].id), line});
                break;
            case 3:
                exec(QStringLiteral("DELETE FROM journal_lines WHERE id = ?"), {line});
                break;
            case 4:
                exec(QStringLiteral("DELETE FROM journal_entries WHERE id = ?"), {entry});
                break;
            case 5:
                // In SQLite a REPLACE removes the old row and inserts a new one, and delete
                // triggers fire for the removed row only with recursive_triggers on. The line
                // comes back under its old id with another entry, another account and a debit of
                // 3.
                exec(QStringLiteral("INSERT OR REPLACE INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                    "VALUES (?, ?, ?, 3, 0)"),
                     {line, entry, QString::fromLatin1(chart[pick(accountCount)].id)});
                break;
            case 6:
                // Moves an entry to the other tenant or back, so its lines enter or leave the
                // ledger without being written themselves.
                exec(QStringLiteral("UPDATE journal_entries SET tenant_id = CASE tenant_id WHEN 't1' THEN 't2' ELSE 't1' END "
                                    "WHERE id = ?"),
                     {entry});
                break;
            case 7:
                addEntry(tenant, pick(2) == 0);
                break;
            default:
                // pick(9) gives 0 to 8, so this is case 8 alone. The line takes on the date, the
                // type and the tenant of the entry it moves to.
                exec(QStringLiteral("UPDATE journal_lines SET journal_entry_id = ? WHERE id = ?"), {entry, line});
                break;
            }
        }
        // An account's code out of the ledger and back, and one deleted and made again (a pull).
        exec(QStringLiteral("UPDATE coa_accounts SET account_code = '4100' WHERE id = 'bank'"));
        // The till goes the other way, from 1010 to 2000-9, and unlike the bank it keeps its new
        // code in the last stage.
        exec(QStringLiteral("UPDATE coa_accounts SET account_code = '2000-9' WHERE id = 'till'"));
        exec(QStringLiteral("DELETE FROM coa_accounts WHERE id = 'ap1'"));
    });
    expectEveryFilterAgrees("after changes");
    // The account returns under its old id, so lines that still name it belong to an account
    // again.
    exec(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type, account_nature) "
                        "VALUES ('ap1', 't1', '2000-1', 'Supplier', 'liability', 'credit')"));
    exec(QStringLiteral("UPDATE coa_accounts SET account_code = '1100' WHERE id = 'bank'"));
    expectEveryFilterAgrees("accounts back");
}

} // namespace

namespace {

// Credits of 0.1 and 0.2 settled by a debit of 0.3 leave 0.3 - (0.1 + 0.2) = -5.6e-17 in
// doubles: the account reads "0.00" in either direction and on either path, never "-0.00", and
// the balance between is the same figure both ways.
TEST_F(GeneralLedgerPageTest, ASettledAccountReadsZeroInEitherDirection)
{
    auto account = CoaAccountsCompanion::insert(QStringLiteral("ar"), tenant, QStringLiteral("1200"), QStringLiteral("Receivables"),
                                                QStringLiteral("asset"));
    account.accountNature = QStringLiteral("debit");
    db().coaAccounts().insert(account);
    const struct {
        const char* id;
        int day;
        double debit;
        double credit;
    } lines[] = {{"e1", 1, 0.0, 0.1}, {"e2", 2, 0.0, 0.2}, {"e3", 3, 0.3, 0.0}};
    // With a debit account the balance runs -0.1, -0.3 and 0 over the three days.
    for (const auto& l : lines) {
        exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_type, description, entry_date) "
                            "VALUES (?, ?, NULL, ?, ?)"),
             {QString::fromLatin1(l.id), tenant, QString::fromLatin1(l.id), at(2024, 1, l.day).toSecsSinceEpoch()});
        exec(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES (?, ?, 'ar', ?, ?)"),
             {QStringLiteral("l-%1").arg(QLatin1String(l.id)), QString::fromLatin1(l.id), l.debit, l.credit});
    }
    const Held book = held();
    for (const bool ascending : {true, false}) {
        const GeneralLedgerFilter filter{std::nullopt, std::nullopt, std::nullopt, ascending};
        // Path 0 is read from SQL and path 1 is built from the snapshot; the trace below names
        // them by this order.
        const std::vector<std::vector<GeneralLedgerRow>> paths{
            loadGeneralLedgerRows(db(), tenant, {}, filter, tr), buildGeneralLedgerRows(book.accounts, book.entries, book.lines, {}, filter, tr)};
        for (size_t path = 0; path < paths.size(); ++path) {
            SCOPED_TRACE(std::string(ascending ? "ascending" : "descending") + (path == 0 ? ", read in pages" : ", held"));
            std::vector<GeneralLedgerRow> rows = paths[path];
            ASSERT_EQ(rows.size(), 3u);
            // Turned back to date order, so that rows[1] is the second credit and rows[2] the
            // settling debit in both directions.
            if (!ascending)
                std::reverse(rows.begin(), rows.end());
            // EXPECT_EQ compares doubles exactly. The plain sum is -0.30000000000000004, which is
            // not -0.3, so this holds only for a balance that has been rounded.
            EXPECT_EQ(rows[1].runningBalance, -0.3);
            EXPECT_EQ(rows[2].runningBalance, 0.0);
            // -0.0 == 0.0 is true, so the line above cannot tell the two apart; the sign bit can.
            EXPECT_FALSE(std::signbit(rows[2].runningBalance));
            EXPECT_EQ(fmtMoney(rows[2].runningBalance), QStringLiteral("0.00"));
        }
    }
}

} // namespace

} // namespace general_ledger_page_test
