/*
 * Drives a report screen with a paged tab against a real database file, but keeps the screen's
 * background jobs in a list so that a test decides when, and in which order, their answers arrive.
 * The fixture supplies both halves of the paged tab: one callback computes the figures and the row
 * count, the other reads the rows of one page, and each records its calls. A test builds the
 * screen, delivers the first job, acts on the table and then compares the shown codes with the
 * last recorded request. Switches that fail a single call cover the error paths. The last test
 * calls the first-page reader directly, without a screen.
 */
#include "ui/widgets/report_tabs_screen.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"
#include "support/pending_report_jobs.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/permission_state.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_table.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace paged_report_tab_test {

const QString kTenant = QStringLiteral("t1");
constexpr int kAccounts = 40;

QString codeOf(int i)
{
    // Every code has four digits, so the text order the database sorts by is also the order of the
    // numbers.
    return QString::number(1000 + i);
}

// Accounts 1000..1039 of a real file, read a page at a time with LIMIT and OFFSET. Names run the
// other way round ("N99" for 1000, "N60" for 1039), so an order by name is visibly not the order
// by code; the last ten are income accounts.
class PagedReportTabTest : public BusinessFileTest {
protected:
    using Pending = PendingReportJob;

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        for (int i = 0; i < kAccounts; ++i)
            account(i);
        // The rights are granted after the base set-up and before a test builds its screen, which
        // receives them by pointer through environment().
        rights.setPermissions(allPermissions());
    }
    void account(int i)
    {
        // The name counts down from 99 with two digits throughout: account 0 is "N99", account 29
        // "N70", account 30 "N69". The type turns to income at 30, so a filter on asset leaves 30
        // rows and one on income leaves 10.
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("a%1").arg(i), kTenant, codeOf(i),
                                                               QStringLiteral("N%1").arg(99 - i),
                                                               i < 30 ? QStringLiteral("asset") : QStringLiteral("income")));
    }

    // Who reads what: the tenant, and the type when one is picked.
    static QString condition(const ReportParams& params, SqlArgs& args)
    {
        // The text and the arguments grow in step, because the placeholders are bound by position.
        // For t1 and income the result is "tenant_id = ? AND account_type = ?" with the arguments
        // t1, income. figures() and page() share this condition, so the count and the rows speak
        // of the same accounts.
        QString where = QStringLiteral("tenant_id = ?");
        args.push_back(params.tenant);
        if (const std::optional<QString> type = params.choice(QStringLiteral("type"))) {
            where += QStringLiteral(" AND account_type = ?");
            args.push_back(*type);
        }
        return where;
    }

    ReportModel figures(AppDatabase& db, const ReportParams& params)
    {
        // Counted before the failure switch is looked at, so a computation that throws counts as a
        // run too.
        ++computeCalls;
        if (failCompute) {
            // The switch resets itself before throwing, so that the retry succeeds without the
            // test touching it again.
            failCompute = false;
            throw std::runtime_error("database is locked");
        }
        SqlArgs args;
        const QString where = condition(params, args);
        const int count = static_cast<int>(
            db.customSelect(QStringLiteral("SELECT count(*) FROM coa_accounts WHERE ") + where, args).scalar().toInt());
        ReportModel model;
        model.title = QStringLiteral("Accounts");
        model.pdfFileName = QStringLiteral("Accounts.pdf");
        model.columns = {{QStringLiteral("Code")}, {QStringLiteral("Name")}, {QStringLiteral("Count"), 1, true}};
        // The model carries the count but no rows; those come from page(). Setting this is what
        // marks the figures as complete for a paged tab, and the last test shows that leaving it
        // out throws.
        model.pagedRowCount = count;
        // The "Runs" tile puts the number of the computation on the screen, so a test can tell
        // whose figures are shown even when the accounts have not changed.
        model.tiles = {{QStringLiteral("Accounts"), ReportCell::ofNumber(count)},
                       {QStringLiteral("Runs"), ReportCell::ofNumber(computeCalls)}};
        model.setTotals({ReportCell::ofText(QStringLiteral("Total")), ReportCell::ofText({}), ReportCell::ofNumber(count)});
        return model;
    }

    QList<ReportRow> page(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
    {
        // Recorded before a possible failure, so requests also holds the page that failed.
        requests.append(request);
        if (failPage) {
            failPage = false;
            throw std::runtime_error("disk I/O error");
        }
        // The column of a label from a fixed list: the label itself never reaches the statement.
        static const QHash<QString, QString> columns{{QStringLiteral("Code"), QStringLiteral("account_code")},
                                                     {QStringLiteral("Name"), QStringLiteral("name_en")}};
        // Without a sort label, or with one that is not in the list, the rows are ordered by code.
        const QString column = columns.value(request.sortLabel.value_or(QString()), QStringLiteral("account_code"));
        SqlArgs args;
        const QString where = condition(params, args);
        // Limit and offset go behind the arguments of the condition because their placeholders
        // stand last in the statement. For page 2 of the income accounts the order is t1, income,
        // 15, 15.
        args.insert(args.end(), {SqlValue(request.limit), SqlValue(request.offset)});
        // The id after the sort column settles ties. Without it, rows with equal names could
        // change places between two reads, and one could then appear on two pages while another is
        // skipped.
        const SqlResult result = db.customSelect(QStringLiteral("SELECT account_code, name_en FROM coa_accounts WHERE %1 "
                                                                "ORDER BY %2 %3, id LIMIT ? OFFSET ?")
                                                     .arg(where, column, request.ascending ? u"ASC" : u"DESC"),
                                                 args);
        QList<ReportRow> rows;
        for (const std::vector<SqlValue>& row : result.rows)
            rows.append({{ReportCell::ofText(row[0].toText()), ReportCell::ofText(row[1].toText()), ReportCell::ofNumber(1)}});
        return rows;
    }

    ReportScreenSpec spec()
    {
        ReportTabSpec accounts;
        accounts.id = QStringLiteral("accounts");
        accounts.labelKey = QStringLiteral("accounts");
        accounts.filters
            = {{QStringLiteral("type"),
                QStringLiteral("accountType"),
                {{QStringLiteral("Asset"), QStringLiteral("asset")}, {QStringLiteral("Income"), QStringLiteral("income")}}}};
        // The callbacks hold the fixture, not a copy of it, so a spec may be used only while its
        // test runs.
        accounts.compute = [this](AppDatabase& db, const ReportParams& params) { return figures(db, params); };
        accounts.page = [this](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
            return page(db, params, request);
        };
        // Copied when spec() is called: a test that wants the tab to follow a table must fill
        // tables before it builds the screen.
        accounts.tables = tables;
        ReportTabSpec other;
        other.id = QStringLiteral("other");
        other.labelKey = QStringLiteral("profitLoss");
        // This tab has no page callback and no row count. It gives the tests somewhere to go when
        // they leave the paged tab.
        other.compute = [](AppDatabase&, const ReportParams&) { return ReportModel{}; };
        ReportScreenSpec screen;
        screen.titleKey = QStringLiteral("accounts");
        screen.tabs = {accounts, other};
        return screen;
    }

    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        env.permissions = &rights;
        // The deleter does nothing because the fixture owns the database; a deleting pointer would
        // free it as soon as the screen let go of its copy.
        env.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        env.clock = [] { return QDateTime(QDate(2025, 3, 5), QTime(14, 7)); };
        env.noReportingYear = [] { return false; };
        // Jobs are only stored here. Until a test delivers or runs them, the screen stays in its
        // waiting state, which is what lets the tests look at it between question and answer.
        env.run = keepReportJobsIn(pending);
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        return env;
    }

    void deliver() { deliverNewestReportJobs(pending, db()); }
    // Takes the one waiting job out of the list without running it, so that a test can hold
    // several and run them in any order. A job must be waiting, since back() needs an element.
    Pending take()
    {
        EXPECT_EQ(pending.size(), 1u);
        Pending job = pending.back();
        pending.clear();
        return job;
    }

    static ReportPageRequest pageAt(int offset, std::optional<QString> sort = std::nullopt, bool ascending = true)
    {
        // The offset counts rows, not pages: with 15 rows to a page, page index 1 starts at offset
        // 15 and index 2 at 30.
        return {offset, ReportModel::kRowsPerPage, std::move(sort), ascending};
    }

    PermissionState rights;
    QSet<QString> tables;
    std::vector<Pending> pending;
    std::vector<ReportPreviewRequest> previews;
    QList<ReportPageRequest> requests;
    int computeCalls = 0;
    bool failCompute = false;
    bool failPage = false;
};

QStringList firstColumn(const ReportTable& table)
{
    QStringList cells;
    for (int row = 0; row < static_cast<int>(table.shownRows().size()); ++row)
        cells << table.shownTexts(row).value(0);
    return cells;
}

QStringList codes(int from, int to)
{
    QStringList out;
    // Both ends are included, and the direction follows from which is larger: codes(0, 14) runs
    // from 1000 up to 1014, codes(39, 25) from 1039 down to 1025. Equal ends give one code.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        out << codeOf(i);
    return out;
}

TEST_F(PagedReportTabTest, TheFiguresAndTheFirstPageComeInOneJobAndAnotherPageKeepsItsRowsUntilItsAnswer)
{
    ReportTabsScreen screen(spec(), environment());
    ASSERT_EQ(pending.size(), 1u) << "the figures and the first page together";
    deliver();
    EXPECT_EQ(computeCalls, 1);
    EXPECT_EQ(requests, QList<ReportPageRequest>{pageAt(0)});
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));
    ReportTable& table = *screen.table(0);
    EXPECT_TRUE(table.paged());
    EXPECT_EQ(firstColumn(table), codes(0, 14));
    ASSERT_NE(table.pager(), nullptr);
    EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("1–15 / 40"));
    // 40 rows at 15 to a page make two full pages and one of 10.
    EXPECT_EQ(table.pageWindow().pageCount, 3);
    ASSERT_NE(table.totalsRow(), nullptr);
    EXPECT_EQ(screen.tiles(0).value(0), (QPair<QString, QString>{QStringLiteral("Accounts"), QStringLiteral("40")}));
    EXPECT_TRUE(screen.printButton(0)->isEnabled());
    EXPECT_TRUE(screen.exportButton(0)->isEnabled());

    // Page numbers passed to the table start at 0, so this asks for rows 16 to 30.
    table._goToPage(1);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(firstColumn(table), codes(0, 14)) << "the shown rows stay while the page is read";
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table"));
    deliver();
    EXPECT_EQ(requests.back(), pageAt(15));
    EXPECT_EQ(firstColumn(table), codes(15, 29));
    EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("16–30 / 40"));
    EXPECT_EQ(table.state()._page(), 1);
    table._goToPage(2);
    deliver();
    EXPECT_EQ(firstColumn(table), codes(30, 39));
    EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("31–40 / 40"));
    EXPECT_EQ(computeCalls, 1) << "a page reads no figures";

    // The kept result holds its page: back on the tab nothing is read again.
    screen.selectTab(QStringLiteral("other"));
    deliver();
    screen.selectTab(QStringLiteral("accounts"));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(firstColumn(table), codes(30, 39));

    // A refresh after rows went away reads the last page there is.
    for (int i = 20; i < kAccounts; ++i)
        db().coaAccounts().deleteWhere(QStringLiteral("id = ?"), {QStringLiteral("a%1").arg(i)});
    // The table stood on index 2, offset 30, but only accounts 0 to 19 are left. The last page now
    // starts at 15 and holds five rows, so the refresh must move back there instead of showing an
    // empty page.
    screen.refresh();
    deliver();
    EXPECT_EQ(requests.back(), pageAt(15));
    EXPECT_EQ(firstColumn(table), codes(15, 19));
    EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("16–20 / 20"));

    // New filter values show progress and read their first page.
    screen.choose(QStringLiteral("type"), QStringLiteral("asset"));
    // Unlike a change of page, a new filter value takes the old rows away at once, since they
    // belong to another question.
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress"));
    deliver();
    EXPECT_EQ(requests.back(), pageAt(0));
    EXPECT_EQ(firstColumn(table), codes(0, 14));
}

TEST_F(PagedReportTabTest, AHeaderTapAsksTheSortedFirstPageAndTheOrderStaysForNewFilterValues)
{
    ReportTabsScreen screen(spec(), environment());
    deliver();
    ReportTable& table = *screen.table(0);
    table._goToPage(1);
    deliver();

    // Tapped on the second page on purpose: the new order has to start again at offset 0. Until
    // the answer is in, neither the rows nor the sort mark may change, or the heading would claim
    // an order the rows do not have.
    table._onHeaderTap(QStringLiteral("Name"));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(table.state().sortDirOf(QStringLiteral("Name")), _SortDir::none) << "nothing sorted here meanwhile";
    EXPECT_EQ(firstColumn(table), codes(15, 29));
    deliver();
    EXPECT_EQ(requests.back(), pageAt(0, QStringLiteral("Name"), true));
    // Names run against the codes, so by name ascending "N60", code 1039, comes first and the page
    // ends with "N74", code 1025.
    EXPECT_EQ(firstColumn(table), codes(39, 25));
    EXPECT_EQ(table.state().sortDirOf(QStringLiteral("Name")), _SortDir::asc);
    EXPECT_EQ(table.state()._page(), 0);

    table._goToPage(1);
    deliver();
    EXPECT_EQ(requests.back(), pageAt(15, QStringLiteral("Name"), true));
    EXPECT_EQ(firstColumn(table), codes(24, 10));

    table._onHeaderTap(QStringLiteral("Name"));
    deliver();
    // Descending by name gives the same rows as ascending by code, so the rows alone would not
    // show that the order was applied; the recorded request does.
    EXPECT_EQ(requests.back(), pageAt(0, QStringLiteral("Name"), false));
    EXPECT_EQ(firstColumn(table), codes(0, 14));
    EXPECT_EQ(table.state().sortDirOf(QStringLiteral("Name")), _SortDir::desc);

    screen.choose(QStringLiteral("type"), QStringLiteral("income"));
    deliver();
    EXPECT_EQ(requests.back(), pageAt(0, QStringLiteral("Name"), false));
    EXPECT_EQ(firstColumn(table), codes(30, 39));
    EXPECT_EQ(table.pager(), nullptr) << "ten rows fit one page";
}

TEST_F(PagedReportTabTest, ANewerReadSupersedesAnOlderOneAndAWriteDropsWhatWasReadBeforeIt)
{
    // Must come before spec(). It makes a write to this table compute the tab again, which the
    // last part of the test relies on.
    tables = {QStringLiteral("coa_accounts")};
    ReportTabsScreen screen(spec(), environment());
    deliver();
    ReportTable& table = *screen.table(0);

    // Page 2, then page 3 before page 2's answer: whichever comes first, only page 3 is shown.
    table._goToPage(1);
    Pending second = take();
    table._goToPage(2);
    Pending third = take();
    third.run(db());
    EXPECT_EQ(firstColumn(table), codes(30, 39));
    second.run(db());
    EXPECT_EQ(firstColumn(table), codes(30, 39)) << "an older page never replaces a newer one";

    table._goToPage(0);
    Pending first = take();
    table._goToPage(1);
    second = take();
    // The reverse of the case above: the overtaken answer arrives first, while the newer one is
    // still out. Showing it would make the table jump to page 1 and then to page 2.
    first.run(db());
    EXPECT_EQ(firstColumn(table), codes(30, 39)) << "an overtaken answer is dropped; the rows stay";
    second.run(db());
    EXPECT_EQ(firstColumn(table), codes(15, 29));

    // A refresh, and a page asked while it runs: the new figures come, the page asked stays.
    screen.refresh();
    Pending refresh = take();
    table._goToPage(0);
    Pending page = take();
    page.run(db());
    // The refresh was started on the second page and ends last. Its figures are taken, but its
    // rows must not push aside the first page, which was asked for later.
    refresh.run(db());
    EXPECT_EQ(firstColumn(table), codes(0, 14));
    EXPECT_EQ(screen.tiles(0).value(1).second, QStringLiteral("2")) << "the refreshed figures are shown";

    // A write while a page is read: that answer may predate it and is dropped.
    table._goToPage(1);
    Pending beforeWrite = take();
    // Adds a 41st account, code 1040, while the page is still out.
    account(kAccounts);
    ASSERT_EQ(pending.size(), 1u) << "the write computes the shown tab again";
    Pending recompute = take();
    beforeWrite.run(db());
    EXPECT_EQ(firstColumn(table), codes(0, 14));
    recompute.run(db());
    EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("16–30 / 41")) << "the page asked for, read after the write";
    EXPECT_EQ(firstColumn(table), codes(15, 29));
}

TEST_F(PagedReportTabTest, PrintAndExportReadEveryPageInTheShownOrderWithoutTheHiddenColumns)
{
    ReportTabsScreen screen(spec(), environment());
    deliver();
    screen.table(0)->_onHeaderTap(QStringLiteral("Name"));
    deliver();
    // The hidden column is also the one sorted by, so the export has to leave it out and still
    // keep its order.
    screen.setHidden(0, {QStringLiteral("Name")});

    screen.exportTabTo(0, path(QString()));
    ASSERT_EQ(pending.size(), 1u) << "the rows are read off the interface thread";
    EXPECT_FALSE(screen.printButton(0)->isEnabled()) << "one read of every row at a time";
    EXPECT_FALSE(screen.exportButton(0)->isEnabled());
    deliver();
    EXPECT_TRUE(screen.printButton(0)->isEnabled());
    EXPECT_TRUE(screen.exportButton(0)->isEnabled());
    // All 40 rows fit into one request of 2000, so the export makes no second one here.
    EXPECT_EQ(requests.back(), (ReportPageRequest{0, 2000, QStringLiteral("Name"), true}));
    QFile csv(path(QStringLiteral("Accounts.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The byte order mark is removed first, or it would stick to the first heading and spoil the
    // comparison. Either kind of line end is accepted, and the empty piece after the last one is
    // skipped.
    const QStringList lines = QString::fromUtf8(csv.readAll())
                                  .remove(QChar(0xFEFF))
                                  .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + kAccounts + 1) << "heading, every row, totals";
    EXPECT_EQ(lines.front(), QStringLiteral("Code,Count"));
    QStringList shown;
    for (int i = 1; i <= kAccounts; ++i)
        shown << lines[i].section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(shown, codes(39, 0));
    // The empty total under the name goes along with its column; otherwise the line would read
    // "Total,,40".
    EXPECT_EQ(lines.back(), QStringLiteral("Total,40"));

    screen.printButton(0)->click();
    EXPECT_TRUE(previews.empty()) << "the preview opens once every row is in";
    deliver();
    ASSERT_EQ(previews.size(), 1u);
    testTheme();
    const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{595.28, 841.89, 36, 36, 36, 36})());
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactTextOfAll();
    // An empty result means that every code was found, each after the one before it.
    EXPECT_EQ(missingInOrder(text, codes(39, 0)), QString());
    // "N60" belongs to code 1039, the first row in this order, so it would be on the paper if the
    // column were printed.
    EXPECT_FALSE(text.contains(QStringLiteral("N60"))) << "a hidden column stays off the paper";

    // A failed read tells the user, writes nothing and leaves the tab as it was.
    failPage = true;
    // A folder of its own, because the successful export above already left an Accounts.csv in the
    // other one.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("again"))));
    screen.exportTabTo(0, path(QStringLiteral("again")));
    deliver();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("again/Accounts.csv"))));
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_TRUE(screen.exportButton(0)->isEnabled());

    // Read in pages of their own size, in order, up to a page that comes back short.
    requests.clear();
    const ReportTabSpec tab = spec().tabs[0];
    ReportParams params;
    params.tenant = kTenant;
    // The 45 is deliberately more than the 40 rows there are. In steps of 7 the sixth read, at
    // offset 35, brings five rows; being short it ends the loop, and offset 42 is not asked for
    // although it lies below 45. The limit of 15 inside the request gives way to the 7.
    const QList<ReportRow> every = readEveryReportPage(tab, db(), params, pageAt(0, QStringLiteral("Code"), false), 45, 7);
    QList<int> offsets;
    for (const ReportPageRequest& request : std::as_const(requests)) {
        offsets << request.offset;
        EXPECT_EQ(request.limit, 7);
        EXPECT_EQ(request.sortLabel, QStringLiteral("Code"));
        EXPECT_FALSE(request.ascending);
    }
    EXPECT_EQ(offsets, (QList<int>{0, 7, 14, 21, 28, 35}));
    QStringList read;
    for (const ReportRow& row : every)
        read << row.cells[0].text;
    EXPECT_EQ(read, codes(39, 0));
}

TEST_F(PagedReportTabTest, AFailedComputationOrPageShowsTheTabsErrorAndTheRetryReadsItAgain)
{
    failCompute = true;
    ReportTabsScreen screen(spec(), environment());
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("error"));
    EXPECT_TRUE(screen.errorText(0).contains(QStringLiteral("database is locked")));
    EXPECT_TRUE(requests.isEmpty()) << "no page without figures";
    screen.retryButton(0)->click();
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));

    failPage = true;
    screen.table(0)->_goToPage(1);
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("error"));
    EXPECT_TRUE(screen.errorText(0).contains(QStringLiteral("disk I/O error")));
    screen.retryButton(0)->click();
    // Only the page had failed, so the table returns at once, before the retry has delivered
    // anything.
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table")) << "the figures of the same values stay while read again";
    deliver();
    EXPECT_EQ(requests.back(), pageAt(15)) << "the page that failed";
    EXPECT_EQ(firstColumn(*screen.table(0)), codes(15, 29));
    // The failed first run, its retry, and the retry after the failed page, which computes the
    // figures again. The failed page itself added none.
    EXPECT_EQ(computeCalls, 3);
}

// The first read lands on a page there is, at a page's start; a report without rows reads no
// page; a computation that forgets the count is an error of the tab, not an empty table.
TEST_F(PagedReportTabTest, TheFirstReadIsOfAPageThereIsAndNeedsTheCount)
{
    ReportTabSpec tab = spec().tabs[0];
    ReportParams params;
    params.tenant = kTenant;
    // Each case gives the offset asked for, the filter, the offset that must be read and the rows
    // expected. 17 falls back to the start of its page, 15. 45 lies beyond 40 rows and becomes the
    // last page, 30, with 10 rows. 15 among ten income accounts becomes 0, and so does -3.
    const struct {
        int offset;
        std::optional<QString> type;
        int read;
        int rows;
    } cases[] = {
        {0, std::nullopt, 0, 15},  {17, std::nullopt, 15, 15}, {45, std::nullopt, 30, 10}, {15, QStringLiteral("income"), 0, 10},
        {-3, std::nullopt, 0, 15},
    };
    for (const auto& c : cases) {
        // The parameters are shared by all cases, so the filter of the previous one has to go
        // first.
        params.choices.clear();
        if (c.type)
            params.choices.insert(QStringLiteral("type"), *c.type);
        const ReportPagedAnswer answer = readReportFirstPage(tab, db(), params, pageAt(c.offset, QStringLiteral("Code")));
        EXPECT_EQ(answer.request, pageAt(c.read, QStringLiteral("Code"))) << c.offset;
        EXPECT_EQ(requests.back(), answer.request) << c.offset;
        EXPECT_EQ(answer.model.rows().size(), c.rows) << c.offset;
        ASSERT_TRUE(answer.model.totals()) << "the figures' totals stay beside the page's rows";
        EXPECT_EQ(answer.model.totals()->at(2).value, c.type ? 10 : 40);
    }

    requests.clear();
    // No account has this type. The count is 0, so no page is read and the offset of 30 comes back
    // as 0.
    params.choices = {{QStringLiteral("type"), QStringLiteral("liability")}};
    const ReportPagedAnswer none = readReportFirstPage(tab, db(), params, pageAt(30));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(none.request, pageAt(0));
    EXPECT_EQ(none.model.pagedRowCount, 0);

    // An empty model has no row count, which differs from a count of 0: the one throws, the other
    // above is a valid empty report.
    tab.compute = [](AppDatabase&, const ReportParams&) { return ReportModel{}; };
    EXPECT_THROW(readReportFirstPage(tab, db(), params, {}), std::logic_error);
}

} // namespace paged_report_tab_test
