/*
 * Checks how journal entries become the rows, count and sums of a list, first through the load
 * functions and then through the tab state that keeps such a list. Entries are written with plain
 * SQL, so a test can store amounts and accounts that do not fit together. The list read whole is
 * the yardstick for the paged read: pages are joined, each starting at the entriesRead of the one
 * before, and compared with it row by row. The state tests run over a database on a worker, so
 * they turn the event loop until the expected counts appear.
 */
#include "features/dashboard/journal_transactions_state.h"

#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "support/business_file.h"
#include "support/wait.h"
#include "open_business_test.h"

#include <gtest/gtest.h>

#include <random>

namespace journal_transactions_state_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Gives a key back as its own text, so expected labels can be written as keys, such as "allDates",
// with no translation loaded.
const TranslateFunction kKeys = [](const QString& key) { return key; };

// A local moment in June 2025, at noon unless an hour is given. The hour matters at a bound: at(1,
// 0) is the first entry's own moment, and a range from at(1, 1) already leaves it out.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, 0));
}

// Entries written straight into a file: accounts of a type without a label read as their name.
struct Journal {
    // Borrowed, not owned: the database has to stay open for as long as the helper writes.
    AppDatabase& db;
    // Counts entries and lines together, so no id repeats within a file. A first entry with two
    // lines takes je1, jl2 and jl3, and the next entry is je4.
    int serial = 0;

    // The id doubles as the account code. No table list is passed here, unlike in entry(); the
    // fixtures add their accounts before a list is read.
    void account(const char* id, const char* name, const char* tenant = "t1")
    {
        db.customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                          "VALUES (?, ?, ?, ?, 'memo')"),
                           {QString::fromLatin1(id), QString::fromLatin1(tenant), QString::fromLatin1(id), QString::fromUtf8(name)});
    }
    // Each tuple is account, debit, credit and is stored as given: nothing here checks that the
    // sides balance, that the account exists or that an amount is above zero. Tests depend on that
    // to store 0/0 lines, unknown accounts and entries without lines.
    QString entry(const QDateTime& when, std::vector<std::tuple<const char*, double, double>> lines, const char* type = nullptr,
                  const char* reference = nullptr, const char* description = nullptr, const char* tenant = "t1")
    {
        const QString id = QStringLiteral("je%1").arg(++serial);
        // A null pointer is bound as an empty SqlValue and "" as an empty string, so both ways of
        // having no reference or description can be stored. The date goes in as whole seconds.
        db.customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, reference_type, reference_id, "
                                          "description) VALUES (?, ?, ?, ?, ?, ?)"),
                           {id, QString::fromLatin1(tenant), when.toSecsSinceEpoch(),
                            type ? SqlValue(QString::fromLatin1(type)) : SqlValue(),
                            reference ? SqlValue(QString::fromLatin1(reference)) : SqlValue(),
                            description ? SqlValue(QString::fromUtf8(description)) : SqlValue()},
                           {QStringLiteral("journal_entries")});
        for (const auto& [account, debit, credit] : lines)
            db.customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               {QStringLiteral("jl%1").arg(++serial), id, QString::fromLatin1(account), debit, credit},
                               {QStringLiteral("journal_lines")});
        return id;
    }
};

// The account names differ in case: an order by raw character codes puts capitals first and would
// place Banana before apple, against what the tests expect.
class JournalTransactionsLoadTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Journal has no constructor of its own, so it is made with braces and then moved into the
        // pointer. Its reference is bound here, after the base SetUp has run.
        m_journal = std::make_unique<Journal>(Journal{db()});
        m_journal->account("a", "apple");
        m_journal->account("b", "Banana");
        m_journal->account("c", "Cash");
    }
    // A missing bound leaves that side of the range open. With byDetails false the direction has
    // no effect: the newest entry comes first even when ascending is true.
    JournalTransactions load(std::optional<QDateTime> from, std::optional<QDateTime> to, bool ascending = false,
                             bool byDetails = true)
    {
        return loadJournalTransactions(db(), {kTenant, from, to, ascending, byDetails}, kKeys);
    }
    std::unique_ptr<Journal> m_journal;
};

// Follows four entries into four rows. The first gives apple and Cash at 40, the second Banana and
// Cash at 25 without its 0/0 line, the third has no lines and adds only to the count, and the
// fourth belongs to t2. Hence 3 entries, and 40 + 25 = 65 on each side.
TEST_F(JournalTransactionsLoadTest, RowsOfTheRangeWithDebitLinesFirstAndTheDetailsOrder)
{
    m_journal->entry(at(1, 0), {{"c", 0, 40}, {"a", 40, 0}}, "sales_invoice", "s1");
    m_journal->entry(at(10), {{"b", 0, 0}, {"c", 0, 25}, {"b", 25, 0}}, "purchase_invoice", "", "paid");
    m_journal->entry(at(30, 23), {}, "manual");
    m_journal->entry(at(15), {{"a", 5, 0}, {"c", 0, 5}}, nullptr, nullptr, nullptr, "t2");

    const JournalTransactions all = load(at(1, 0), QDateTime(QDate(2025, 6, 30), QTime(23, 0)), true);
    EXPECT_EQ(all.entryCount, 3) << "both bounds belong to the range; an entry without lines is counted; t2 is not";
    ASSERT_EQ(all.rows.size(), 4u) << "the 0/0 line is not shown";
    EXPECT_EQ(all.rows[0].accountText, "apple") << "ascending: apple before Banana";
    EXPECT_EQ(all.rows[0].referenceLabel, journalRefTypeLabelFor(kKeys, QStringLiteral("sales_invoice")));
    EXPECT_TRUE(all.rows[0].firstLine);
    EXPECT_TRUE(all.rows[0].linkable());
    EXPECT_EQ(all.rows[1].accountText, "Cash");
    // The reference label stands on an entry's first row; its second row leaves it empty.
    EXPECT_TRUE(all.rows[1].referenceLabel.isEmpty());
    EXPECT_EQ(all.rows[2].accountText, "Banana — paid") << "the first shown line carries the description";
    EXPECT_TRUE(all.rows[2].stripe);
    EXPECT_FALSE(all.rows[2].linkable()) << "an empty reference opens nothing";
    EXPECT_EQ(all.rows[2].debit, 25.0);
    EXPECT_FALSE(all.rows[2].credit.has_value());
    EXPECT_DOUBLE_EQ(all.debitTotal, 65);
    EXPECT_DOUBLE_EQ(all.creditTotal, 65);

    const JournalTransactions descending = load(std::nullopt, std::nullopt, false);
    EXPECT_EQ(descending.rows[0].accountText, "Banana — paid");
    // Ascending details would put apple first, so Banana, of the 10th against the 1st, shows that
    // the date decides. The entry of the 30th is newer still but has no lines and so no row.
    const JournalTransactions byDate = load(std::nullopt, std::nullopt, true, false);
    EXPECT_EQ(byDate.rows[0].accountText, "Banana — paid") << "the print keeps the newest entry first";

    const JournalTransactions none = load(at(20), at(29));
    EXPECT_EQ(none.entryCount, 0);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.debitTotal, 0.0);
    EXPECT_EQ(load(at(1, 1), std::nullopt).entryCount, 2) << "an hour after the first entry leaves it out";
}

// A book built to trip an order taken in SQL: labels that begin with one another ("Cash",
// "Cash box", a name holding the arrow), two accounts of one label, a party's account, an
// account that is not there, a line without an account, the exchange difference line,
// entries without lines or with unknown accounts only (they read as their kind), descriptions differing in case, beyond
// ASCII and equal ones at one moment, and a second tenant.
class JournalTransactionsPageTest : public JournalTransactionsLoadTest {
protected:
    // Adds to the three accounts of the parent. Account c2 repeats the name Cash under another id,
    // and fx gets the code 4300 in place of its id.
    void SetUp() override
    {
        JournalTransactionsLoadTest::SetUp();
        m_journal->account("box", "Cash box");
        m_journal->account("arrow", "Cash → Bank");
        m_journal->account("c2", "Cash");
        m_journal->account("fx", "Exchange");
        db().customStatement(QStringLiteral("UPDATE coa_accounts SET account_code = '4300' WHERE id = 'fx'"));
        db().customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
                                            "('ali', 't1', '1200-1', 'Ali', 'asset')"));
        db().customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, coa_account_id) VALUES "
                                            "('p1', 't1', 'customer', 'Ali', 'ali')"));
    }
};

// Compares row by row, so a page that orders, cuts or labels an entry differently from the whole
// list stops at the first row where the two part.
TEST_F(JournalTransactionsPageTest, PagesInSqlEqualTheWholeListOrderedInMemoryForEverySortRangeAndPage)
{
    // The fixed seed gives the same entries from run to run, so a failure can be repeated.
    std::mt19937_64 rng(20261219);
    // Gives 0 to n - 1. Callers that index an array pass its length as a literal, so the array and
    // its pick() must change together.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    // "" stands for a line written without an account.
    const char* accounts[] = {"a", "b", "c", "box", "arrow", "c2", "fx", "ali", "missing", ""};
    // "rent" is listed twice and so is drawn twice as often. The last letter of "a𐐀" takes two
    // UTF-16 units in a QString but four bytes in UTF-8, and orders by unit and by byte can differ
    // for such letters.
    const char* descriptions[] = {nullptr, "", "Rent", "rent", "Élan", "élan", "Zebra", "کرایه", "a𐐀", "rent"};
    const char* types[] = {nullptr, "sales_invoice", "purchase_invoice", "manual", "customer_payment"};
    for (int i = 0; i < 400; ++i) {
        std::vector<std::tuple<const char*, double, double>> lines;
        // About one entry in six has no lines; the others have one to four.
        const int count = pick(6) == 0 ? 0 : 1 + pick(4);
        for (int k = 0; k < count; ++k) {
            const double amount = (1 + pick(400)) / 4.0;
            const int side = pick(7);
            // Sides 0 to 2 give a debit, 3 to 5 a credit and 6 both: an amount of 9 then becomes a
            // debit of 4.5 and a credit of 3 on one line. Entries need not balance, so mixing up
            // the two totals would show.
            lines.emplace_back(accounts[pick(10)], side <= 2 ? amount : side == 6 ? amount / 2 : 0.0,
                               side >= 3 && side <= 5 ? amount : side == 6 ? amount / 3 : 0.0);
        }
        // Some entries share a moment, so equal details keep the newest-first order.
        m_journal->entry(at(1 + pick(28), pick(3) == 0 ? 12 : pick(24)), lines, types[pick(5)], pick(2) ? "ref" : "",
                         descriptions[pick(10)], pick(8) == 0 ? "t2" : "t1");
    }
    // Entries alike in all but their ids: equal details at one moment, newest-first by id.
    for (int i = 0; i < 4; ++i) {
        m_journal->entry(at(7), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "Rent");
        m_journal->entry(at(7), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "Élan");
    }
    struct Window {
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
    };
    // Both ends are inclusive, so the window from noon to noon on the 12th holds the entries of
    // that one moment. No day above 28 is drawn, so the last window is empty.
    const std::vector<Window> windows{{std::nullopt, std::nullopt}, {at(3, 0), at(20, 23)}, {at(10, 5), std::nullopt},
                                      {std::nullopt, at(12, 12)}, {at(12, 12), at(12, 12)}, {at(29, 23), at(30)}};
    for (const Window& window : windows) {
        for (const bool ascending : {true, false}) {
            const JournalTransactionsRequest request{kTenant, window.from, window.to, ascending, true};
            const JournalTransactions whole = loadJournalTransactions(db(), request, kKeys);
            // Size 1 cuts after each entry, 7 cuts at shifting places, and 1000 exceeds the 408
            // entries written, so one page holds them all.
            for (const int pageSize : {1, 7, 1000}) {
                SCOPED_TRACE(QStringLiteral("from %1 to %2 %3 page %4")
                                 .arg(window.from ? window.from->toString() : QStringLiteral("open"),
                                      window.to ? window.to->toString() : QStringLiteral("open"),
                                      ascending ? QStringLiteral("A-Z") : QStringLiteral("Z-A"))
                                 .arg(pageSize)
                                 .toStdString());
                std::vector<JournalTransactionRow> rows;
                int offset = 0;
                // Reads before it tests for the end, so an empty range is also asked for a page.
                for (;;) {
                    const JournalTransactions page = loadJournalTransactionsPage(db(), request, offset, pageSize, kKeys);
                    ASSERT_EQ(page.entryCount, whole.entryCount);
                    // Thirds of an amount are rounded in a double, and a sum of them can depend on
                    // the order of adding, so the totals are compared within a tolerance.
                    EXPECT_NEAR(page.debitTotal, whole.debitTotal, 1e-6);
                    EXPECT_NEAR(page.creditTotal, whole.creditTotal, 1e-6);
                    rows.insert(rows.end(), page.rows.begin(), page.rows.end());
                    // Pages are counted in entries, not rows: with 10 entries and a page of 7 the
                    // values are 7 and then 10. The assert also guards the loop, which would not
                    // end if entriesRead stood still.
                    ASSERT_EQ(page.entriesRead, std::min(offset + pageSize, whole.entryCount));
                    offset = page.entriesRead;
                    if (offset >= whole.entryCount)
                        break;
                }
                // Equal sizes must hold first, since the loop indexes both lists with i.
                ASSERT_EQ(rows.size(), whole.rows.size());
                for (std::size_t i = 0; i < rows.size(); ++i)
                    ASSERT_EQ(rows[i], whole.rows[i]) << "row " << i << ": " << rows[i].accountText.toStdString() << " / "
                                                      << whole.rows[i].accountText.toStdString();
            }
        }
    }
}

// One pair of sides, its descriptions walked in turn: one spanning pages, one with entries
// only outside the range between two inside it, equal ones at one moment. Every page size
// reads the whole list's rows in either order.
TEST_F(JournalTransactionsPageTest, PagesOfOnePairWalkItsDescriptionsAcrossPagesAndEmptyOnes)
{
    for (int i = 0; i < 5; ++i)
        m_journal->entry(at(5 + i % 2), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "Alpha");
    // This entry and the next lie outside the range of the 4th to the 20th, so Beta exists between
    // Alpha and Gamma but has nothing to show.
    m_journal->entry(at(2), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "Beta");
    m_journal->entry(at(25), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "Beta");
    for (int i = 0; i < 3; ++i)
        m_journal->entry(at(6 + i), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "Gamma");
    m_journal->entry(at(7), {{"b", 5, 0}, {"c", 0, 5}}, "manual", "", "");
    for (const bool ascending : {true, false}) {
        const JournalTransactionsRequest request{kTenant, at(4), at(20), ascending, true};
        const JournalTransactions whole = loadJournalTransactions(db(), request, kKeys);
        // Five Alpha, three Gamma and the one entry with an empty description.
        ASSERT_EQ(whole.entryCount, 9);
        // Sizes below, at and above the five Alpha entries move the page cuts; with 4 the reads
        // end at 4, 8 and 9.
        for (const int pageSize : {1, 2, 4, 5, 6}) {
            SCOPED_TRACE((ascending ? "A-Z page " : "Z-A page ") + std::to_string(pageSize));
            std::vector<JournalTransactionRow> rows;
            for (int offset = 0; offset < whole.entryCount;) {
                const JournalTransactions page = loadJournalTransactionsPage(db(), request, offset, pageSize, kKeys);
                rows.insert(rows.end(), page.rows.begin(), page.rows.end());
                ASSERT_EQ(page.entriesRead, std::min(offset + pageSize, whole.entryCount));
                offset = page.entriesRead;
            }
            ASSERT_EQ(rows.size(), whole.rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], whole.rows[i]) << "row " << i << ": " << rows[i].accountText.toStdString();
        }
    }
}

TEST_F(JournalTransactionsPageTest, AnEmptyRangeAndAPageBeyondTheEndReadNoRows)
{
    m_journal->entry(at(5), {{"a", 10, 0}, {"c", 0, 10}});
    const JournalTransactionsRequest none{kTenant, at(20), at(21), true, true};
    const JournalTransactions empty = loadJournalTransactionsPage(db(), none, 0, 50, kKeys);
    EXPECT_EQ(empty.entryCount, 0);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.debitTotal, 0.0);
    const JournalTransactionsRequest all{kTenant, std::nullopt, std::nullopt, true, true};
    // Offsets count from 0, so with a single entry offset 1 is already past the end.
    const JournalTransactions beyond = loadJournalTransactionsPage(db(), all, 1, 50, kKeys);
    EXPECT_EQ(beyond.entryCount, 1);
    EXPECT_TRUE(beyond.rows.empty());
    EXPECT_DOUBLE_EQ(beyond.debitTotal, 10.0) << "the sums are the range's, whatever page is read";
}

TEST(JournalTransactionsMoney, AmountsInTheChosenCurrency)
{
    Currency base;
    base.id = QStringLiteral("afn");
    base.symbol = QStringLiteral("؋");
    base.isBase = true;
    base.exchangeRate = 1;
    Currency usd = base;
    usd.id = QStringLiteral("usd");
    usd.symbol = QStringLiteral("$");
    usd.isBase = false;
    usd.exchangeRate = 4;
    // Copied from usd, so it is not the base either. Its rate of 0 cannot divide an amount and is
    // expected to count as 1.
    Currency free = usd;
    free.id = QStringLiteral("free");
    free.symbol = QStringLiteral("F");
    free.exchangeRate = 0;
    const QHash<QString, Currency> byId{{base.id, base}, {usd.id, usd}, {free.id, free}};
    struct Case {
        const char* name;
        std::optional<QString> selected;
        QString expected;
    };
    const Case cases[] = {
        {"no choice is the base as stored", std::nullopt, QStringLiteral("؋ 100.00")},
        {"rate 4 divides", QStringLiteral("usd"), QStringLiteral("$ 25.00")},
        {"rate 0 counts 1", QStringLiteral("free"), QStringLiteral("F 100.00")},
        {"the base currency chosen", QStringLiteral("afn"), QStringLiteral("؋ 100.00")},
        {"a currency gone leaves the base", QStringLiteral("gone"), QStringLiteral("؋ 100.00")},
    };
    // The amount is 100 in the base currency and is divided by the chosen rate: 100 / 4 = 25. The
    // symbol passed in serves when no currency is chosen or the chosen id is not in the map.
    for (const Case& c : cases)
        EXPECT_EQ(displayMoney(c.selected, byId, QStringLiteral("؋"), 100).formatted(), c.expected) << c.name;
}

TEST(JournalTransactionsRange, LabelsForEachBound)
{
    const QDateTime from = at(1), to = at(30);
    EXPECT_EQ(journalRangeLabel(kKeys, std::nullopt, std::nullopt), "allDates");
    EXPECT_EQ(journalRangeLabel(kKeys, from, to), dualDateText(from) + " – " + dualDateText(to));
    // kKeys would return a key without {date} in it, so the labels with one bound need texts that
    // have a place for the date.
    const TranslateFunction texts = [](const QString& key) {
        return key == QLatin1String("fromDateLabel") ? QStringLiteral("From {date}") : QStringLiteral("Until {date}");
    };
    EXPECT_EQ(journalRangeLabel(texts, from, std::nullopt), "From " + dualDateText(from));
    EXPECT_EQ(journalRangeLabel(texts, std::nullopt, to), "Until " + dualDateText(to));
    EXPECT_EQ(journalDateChipText(texts, std::nullopt, to), "Until " + dualDateText(to)) << "one bound reads as the print says";
    EXPECT_EQ(journalDateChipText(kKeys, from, to), dualDateText(from) + "  →  " + dualDateText(to));
    EXPECT_EQ(journalDateChipText(kKeys, std::nullopt, std::nullopt), "dateRange");
}

// The tab's state over a business open on its worker.
class JournalTransactionsTabStateTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        m_journal = std::make_unique<Journal>(Journal{*m_interface});
        m_journal->account("a", "apple");
        m_journal->account("c", "Cash");
    }
    void TearDown() override
    {
        // Dropped before the business closes, since the helper holds a reference to its database.
        m_journal.reset();
        OpenBusinessTest::TearDown();
    }
    // The callbacks read the fixture when they are called, so m_year may still change after env()
    // returns. They capture this, so a state must not outlive the fixture.
    JournalTransactionsEnvironment env()
    {
        JournalTransactionsEnvironment e;
        e.database = [this] { return m_interface; };
        e.tenantId = [] { return kTenant; };
        e.workingYear = [this] { return m_year; };
        e.navigate = [this](const QString& location) { m_visited.append(location); };
        return e;
    }
    std::unique_ptr<Journal> m_journal;
    std::optional<FiscalYear> m_year;
    QStringList m_visited;
};

TEST_F(JournalTransactionsTabStateTest, TheRangeComesFromTheWorkingYearAndTheListFollowsTheJournal)
{
    FiscalYear june;
    june.id = QStringLiteral("fy");
    june.startDate = at(1, 0);
    june.endDate = at(30, 0);
    m_year = june;
    m_journal->entry(at(5), {{"a", 10, 0}, {"c", 0, 10}}, "sales_invoice", "s9");
    m_journal->entry(QDateTime(QDate(2025, 7, 2), QTime(9, 0)), {{"a", 7, 0}, {"c", 0, 7}});
    JournalTransactionsTabState state(env());
    state.start();
    // Checked before any wait: start() has to set the range itself, while the rows arrive later.
    EXPECT_EQ(state.rangeFrom(), june.startDate);
    EXPECT_EQ(state.rangeTo(), june.endDate);
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading(); }));
    EXPECT_EQ(state.data().entryCount, 1) << "July lies outside the working year";

    m_journal->entry(at(6), {{"a", 3, 0}, {"c", 0, 3}});
    // The expected count is part of the wait, because loading() may still be false just after the
    // write, before a new read has begun.
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entryCount == 2; }));

    // The user's range stays until the working year changes.
    state.setRange(std::nullopt, std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entryCount == 3; }));
    state.applyFiscalYearRange();
    EXPECT_FALSE(state.rangeFrom().has_value()) << "the same year is not applied twice";

    // Two of the three entries were written without type and reference. Opening a row of theirs
    // must leave m_visited alone, or the final comparison would find a second place in it.
    const auto manual = std::find_if(state.data().rows.begin(), state.data().rows.end(),
                                     [](const JournalTransactionRow& row) { return !row.linkable(); });
    ASSERT_NE(manual, state.data().rows.end());
    state.openEntry(*manual);
    const auto sale = std::find_if(state.data().rows.begin(), state.data().rows.end(),
                                   [](const JournalTransactionRow& row) { return row.linkable(); });
    ASSERT_NE(sale, state.data().rows.end());
    state.openEntry(*sale);
    EXPECT_EQ(m_visited, QStringList{"/sales/s9"}) << "only the row with a sale behind it opens";
}

TEST_F(JournalTransactionsTabStateTest, TheSortOrderIsKeptAsAPreference)
{
    struct Case {
        std::optional<QString> stored;
        bool ascending;
    };
    // Only the text "1" means ascending; the other texts and a missing value read as descending.
    const Case cases[] = {{QStringLiteral("1"), true}, {QStringLiteral("0"), false}, {QStringLiteral("yes"), false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        m_interface->setPref(JournalTransactionsTabState::sortPrefKey(), c.stored);
        JournalTransactionsTabState state(env());
        state.loadSortPref();
        EXPECT_EQ(state.ascending(), c.ascending) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
    }
    // Pinned as a literal, because under another key a choice already stored would no longer be
    // found.
    EXPECT_EQ(JournalTransactionsTabState::sortPrefKey(), "sort_asc__JournalTransactionsTabState");
    // This state has loaded no preference and starts descending, so its first toggle stores "1".
    JournalTransactionsTabState state(env());
    state.toggleSort();
    EXPECT_EQ(m_interface->getPref(JournalTransactionsTabState::sortPrefKey()), QStringLiteral("1"));
    state.toggleSort();
    EXPECT_EQ(m_interface->getPref(JournalTransactionsTabState::sortPrefKey()), QStringLiteral("0"));
}

// A long range is read a page of entries at a time as the view asks for more; a change of the
// journal reads again as many as were shown, and a new order starts from the first page.
TEST_F(JournalTransactionsTabStateTest, ALongRangeIsReadAPageAtATime)
{
    // The test needs a page of at least 51 entries, as what is left after two pages must fit into
    // one more. With 100, say, there would be 250 entries and then 251, and the reads would end at
    // 100, 200 and 251.
    const int page = JournalTransactionsTabState::kPageEntries;
    // One transaction for the whole batch, so the file is committed once and not after each
    // statement.
    m_interface->transaction([&] {
        for (int i = 0; i < page * 2 + 50; ++i)
            m_journal->entry(at(1 + i % 28), {{"a", 1, 0}, {"c", 0, 1}});
    });
    JournalTransactionsTabState state(env());
    state.start();
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entryCount > 0; }));
    // An entry has two rows here, so ids are gathered in a set. An entry shown twice in place of
    // another would make the number smaller than entriesRead.
    const auto entriesShown = [&] {
        QSet<QString> ids;
        for (const JournalTransactionRow& row : state.data().rows)
            ids.insert(row.entryId);
        return int(ids.size());
    };
    EXPECT_EQ(state.data().entryCount, page * 2 + 50);
    EXPECT_EQ(state.data().entriesRead, page);
    EXPECT_EQ(entriesShown(), page);
    EXPECT_DOUBLE_EQ(state.data().debitTotal, page * 2 + 50) << "the sums are of the whole range";
    ASSERT_TRUE(state.canFetchMore());

    state.fetchMore();
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entriesRead == page * 2; }));
    EXPECT_EQ(entriesShown(), page * 2);
    m_journal->entry(at(3), {{"a", 2, 0}, {"c", 0, 2}});
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entryCount == page * 2 + 51; }));
    EXPECT_EQ(state.data().entriesRead, page * 2) << "what was shown is read again";
    state.fetchMore();
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entriesRead == page * 2 + 51; }));
    EXPECT_FALSE(state.canFetchMore());
    EXPECT_EQ(entriesShown(), page * 2 + 51);

    state.toggleSort();
    ASSERT_TRUE(processEventsUntil([&] { return !state.loading() && state.data().entriesRead == page; }));
}

} // namespace

} // namespace journal_transactions_state_test
