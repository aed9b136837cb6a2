/*
 * Checks the journal list as it is printed and as it is shown: the PDF is built and its text read
 * back, and the tab runs over an open business while the tests look at its labels, table and
 * scroll bar. The tab reaches the outside through an environment of callbacks, so navigation,
 * printing and sharing end in the tests' own variables. Loading and document making finish through
 * the event loop, so the tests wait on loading() or busy() before they look at a result.
 */
#include "features/dashboard/journal_transactions_tab.h"

#include "database/app_database.h"
#include "print/journal_transactions_pdf.h"
#include "print/pdf_read_back.h"
#include "support/wait.h"
#include "open_business_test.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace journal_transactions_tab_test {

namespace {

const QString kTenant = QStringLiteral("t1");

// The totals are fixed text and not sums of the rows, so 99,999.00 can come only from the totals
// row. Row i carries the amount 1000 + i, so the last of 90 rows reads 1089.50 and shows that the
// list was printed to its end.
JournalTransactionsPdfInput listOf(int rows, const QString& language, const QStringList& headers)
{
    JournalTransactionsPdfInput input;
    input.title = QStringLiteral("Journal Entries");
    input.rangeLabel = QStringLiteral("All dates");
    input.headers = headers;
    // The day runs from 1 to 9, so the leading 0 gives two digits in each row.
    for (int i = 0; i < rows; ++i)
        input.rows.append({QStringLiteral("0%1/06/2025").arg(i % 9 + 1), QStringLiteral("Sale"),
                           QStringLiteral("Cash → Sales %1").arg(i), QStringLiteral("؋ %1.50").arg(1000 + i), QString()});
    input.totals = {QString(), QString(), QStringLiteral("Total"), QStringLiteral("؋ 99,999.00"), QStringLiteral("؋ 0.00")};
    input.languageCode = language;
    return input;
}

// The rows keep their English text in both languages and only the headers change, so "SALE" marks
// a page with rows in either round.
TEST(JournalTransactionsPdf, TheHeaderRowStandsOnEveryPageInEnglishAndDari)
{
    struct Case {
        const char* language;
        QStringList headers;
    };
    const Case cases[] = {
        {"en", {"Date", "Reference", "Description", "Debit", "Credit"}},
        {"fa", {"تاریخ", "مرجع", "توضیحات", "دبت", "نسیه"}},
    };
    for (const Case& c : cases) {
        const ReportPdfBuilder2 builder = journalTransactionsPdfBuilder(
            listOf(90, QString::fromLatin1(c.language), c.headers), [](const QString& s) { return s; }, ReportPdfTheme::create(testTheme()));
        const PdfReadBack pdf(builder.build(journalTransactionsPageFormat()));
        ASSERT_TRUE(pdf.ready()) << c.language;
        // On a single page a repeated header would prove nothing, so the 90 rows have to fill at
        // least two.
        ASSERT_GE(pdf.pageCount(), 2) << c.language;
        EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 0.5);
        // Every page that holds rows starts with the header row (the print time may end alone).
        int pagesWithRows = 0;
        for (int page = 0; page < pdf.pageCount(); ++page) {
            // The page text and the header are both raised to upper case, so the comparison does
            // not depend on the case in which the header is printed.
            const QString text = pdf.compactText(page).toUpper();
            if (!text.contains(QStringLiteral("SALE")))
                continue;
            ++pagesWithRows;
            EXPECT_TRUE(text.contains(c.headers[4].toUpper())) << c.language << " page " << page;
        }
        // Guards the loop above, which skips pages without rows and would pass if it found none at
        // all.
        EXPECT_GE(pagesWithRows, 2) << c.language;
        EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("99,999.00"))) << "the totals row";
        EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("1089.50"))) << "the last row is printed";
    }
    // An empty period prints its header and totals of 0.
    JournalTransactionsPdfInput none = listOf(0, QStringLiteral("en"), {"Date", "Reference", "Description", "Debit", "Credit"});
    // Totals come ready-made in the input, so an empty period has to bring its own zeros in place
    // of the helper's fixed text.
    none.totals = {QString(), QString(), QStringLiteral("Total"), QStringLiteral("؋ 0.00"), QStringLiteral("؋ 0.00")};
    const ReportPdfBuilder2 empty
        = journalTransactionsPdfBuilder(none, [](const QString& s) { return s; }, ReportPdfTheme::create(testTheme()));
    const PdfReadBack pdf(empty.build(journalTransactionsPageFormat()));
    ASSERT_TRUE(pdf.ready());
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.compactText(0).toUpper().contains(QStringLiteral("DEBIT")));
    EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("0.00")));
}

class JournalTransactionsTabTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        m_interface->customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                                    "VALUES ('c', ?, '1000', 'Cash', 'memo'), ('s', ?, '4000', 'Sales', 'memo')"),
                                     {kTenant, kTenant});
    }
    void TearDown() override
    {
        OpenBusinessTest::TearDown();
    }
    // Leaves workingYear, print and share unset. The test that prints adds the last two to its own
    // copy before it makes the tab.
    JournalTransactionsEnvironment env()
    {
        JournalTransactionsEnvironment e;
        e.database = [this] { return m_interface; };
        e.tenantId = [] { return kTenant; };
        e.navigate = [this](const QString& location) { m_visited.append(location); };
        return e;
    }
    // Writes one balanced entry dated now. The first call stores je1 with the debit line je1d on
    // Cash and the credit line je1c on Sales, 40 each. The transaction keeps them together, so an
    // open tab does not meet the entry without its lines.
    void post(const char* type, const char* reference)
    {
        const QString id = QStringLiteral("je%1").arg(++m_serial);
        m_interface->transaction([&] {
            m_interface->customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, reference_type, "
                                                        "reference_id) VALUES (?, ?, ?, ?, ?)"),
                                         {id, kTenant, QDateTime::currentSecsSinceEpoch(), QString::fromLatin1(type),
                                          QString::fromLatin1(reference)});
            m_interface->customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                        "VALUES (?, ?, 'c', 40, 0), (?, ?, 's', 0, 40)"),
                                         {id + QStringLiteral("d"), id, id + QStringLiteral("c"), id},
                                         {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")});
        });
    }
    QStringList m_visited;
    int m_serial = 0;
};

TEST_F(JournalTransactionsTabTest, AnEmptyPeriodSaysSoAndAPostedSaleOpensFromItsRow)
{
    JournalTransactionsTab tab(env());
    tab.resize(1000, 600);
    // A child of a hidden window reports isVisible() as false, so without show() the check that
    // the totals appear after the sale would fail.
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().loading(); }));
    auto* count = tab.findChild<QLabel*>(QStringLiteral("journalEntryCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "0");
    auto* body = tab.findChild<QStackedWidget*>();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->currentWidget(), tab.table()) << "no entries: the period's message";
    EXPECT_FALSE(tab.findChild<QWidget*>(QStringLiteral("journalTotals"))->isVisible()) << "and no totals";

    post("sales_invoice", "s7");
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().loading() && tab.state().data().entryCount == 1; }));
    EXPECT_EQ(count->text(), "1");
    EXPECT_EQ(body->currentWidget(), tab.table());
    EXPECT_EQ(tab.table()->model()->rowCount(), 2) << "one entry, two lines";
    EXPECT_TRUE(tab.findChild<QWidget*>(QStringLiteral("journalTotals"))->isVisible());
    // Row 1 is the credit line, not the row that starts the entry. Emitting the signal by hand
    // takes the place of a mouse click, with no need to find the cell on the screen.
    const QModelIndex cell = tab.table()->model()->index(1, 2);
    emit tab.table()->clicked(cell);
    EXPECT_EQ(m_visited, QStringList{"/sales/s7"}) << "any row of a sale's entry opens the sale";
}

TEST_F(JournalTransactionsTabTest, ScrollingToTheEndReadsTheNextPageAndKeepsThePlace)
{
    // Posted before the tab exists, so its first read already finds more than one page.
    for (int i = 0; i < JournalTransactionsTabState::kPageEntries + 30; ++i)
        post("manual", "");
    JournalTransactionsTab tab(env());
    tab.resize(1000, 600);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().loading() && tab.state().data().entryCount > 0; }));
    EXPECT_EQ(tab.table()->model()->rowCount(), 2 * JournalTransactionsTabState::kPageEntries) << "the first page only";
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("journalEntryCount"))->text(),
              QString::number(JournalTransactionsTabState::kPageEntries + 30))
        << "the count is the range's";
    QScrollBar* bar = tab.table()->verticalScrollBar();
    // Moving the bar to its end is all that asks for more; the test does not call fetchMore()
    // itself. The wait below includes canFetchMore(), since loading() alone could be false before
    // the next read has begun.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().loading() && !tab.state().canFetchMore(); }));
    EXPECT_EQ(tab.table()->model()->rowCount(), 2 * (JournalTransactionsTabState::kPageEntries + 30));
    EXPECT_GT(bar->value(), 0) << "the next page comes under the rows in sight, not at the top";
    tab.state().toggleSort();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().loading(); }));
    EXPECT_EQ(bar->value(), 0) << "another order starts at the top";
}

TEST_F(JournalTransactionsTabTest, PrintGoesToThePrintServiceAndShareToTheShareService)
{
    testTheme(); // the print fonts of the build's assets
    post("sales_invoice", "s1");
    // The callbacks below capture these by reference. They are declared before the tab and so
    // outlive it, and failure is read when a job runs, which lets the last job report an error
    // through the same callback.
    QStringList jobs;
    QByteArray printed;
    QString sharedName;
    QByteArray shared;
    QString failure;
    JournalTransactionsEnvironment e = env();
    // Plays the print service: it lays the document out and reports the outcome within the same
    // call, so no printer is needed.
    e.print = [&](QWidget*, const QString& jobName, std::function<QByteArray()> layOut, std::function<void(const QString&)> done) {
        jobs << jobName;
        printed = layOut();
        done(failure);
    };
    e.share = [&](QWidget*, const QString& fileName, const QByteArray& pdf, std::function<void(const QString&)> done) {
        sharedName = fileName;
        shared = pdf;
        done(failure);
    };
    JournalTransactionsTab tab(e);
    tab.resize(1000, 600);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().loading() && tab.state().data().entryCount == 1; }));

    tab.print();
    // The callback above reports back before it returns, so busy() still being true here shows
    // that the document is made after print() has returned.
    EXPECT_TRUE(tab.state().busy());
    tab.share(); // nothing while a document is being made
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().busy(); }));
    EXPECT_EQ(jobs, QStringList{QStringLiteral("Journal_Entries")});
    EXPECT_TRUE(printed.startsWith("%PDF"));
    // The share asked for during the print was dropped and not kept for later.
    EXPECT_TRUE(sharedName.isEmpty());

    tab.share();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().busy(); }));
    EXPECT_EQ(sharedName, QStringLiteral("journal_entries_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                              + QStringLiteral(".pdf"))
        << "today's date, not the range's";
    EXPECT_TRUE(shared.startsWith("%PDF"));
    EXPECT_EQ(jobs.size(), 1) << "share does not print";

    // A failure clears the flag; the next job starts again.
    failure = QStringLiteral("no printer");
    tab.print();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().busy(); }));
    // The second job still reached the service: the failure is only what the service answered.
    EXPECT_EQ(jobs.size(), 2);
}

} // namespace

} // namespace journal_transactions_tab_test
