/*
 * Drives the sales reports screen as a user would, selecting tabs, choosing filters and pressing
 * print, over a database seeded in SetUp(). The environment given to the screen stands in for
 * background work and the print preview: queries wait in a queue until deliver() runs them, and
 * previews are kept as requests. A test therefore builds a screen, delivers, acts, delivers again
 * and reads the tables, chips and tiles. A queue still empty after an action shows that the action
 * caused no query.
 */
#include "features/reports/sales_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/permission_state.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace sales_reports_screen_test {

namespace {

// The seeded rows carry the same tenant that environment() signs in with.
const QString kTenant = QStringLiteral("t1");

// Noon keeps a sale well away from midnight, where a small shift in time zone would move it to
// another day.
QDateTime at(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(12, 0));
}

// The sales reports over a real file; what waits for the worker runs when the test says.
class SalesReportsScreenTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the inserts below need its database.
        BusinessFileTest::SetUp();
        rights.setPermissions(allPermissions());
        db().categories().insert(CategoriesCompanion::insert(QStringLiteral("phones"), kTenant, QStringLiteral("Phones")));
        db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w1"), kTenant, QStringLiteral("Main")));
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), kTenant, QStringLiteral("customer"), QStringLiteral("Zarif")));
        // Two sales that the filters can tell apart: i1 on 3 March for 100 without a customer, and
        // i2 on 4 March for 50 to Zarif. Neither has product lines, which is why the product tabs
        // come out empty in the tests below.
        sale(QStringLiteral("i1"), 3, 100, std::nullopt);
        sale(QStringLiteral("i2"), 4, 50, QStringLiteral("c1"));
    }
    void sale(const QString& id, int day, double subtotal, std::optional<QString> customer)
    {
        // The id is passed a second time as the invoice number, so the first column of the invoice
        // tab reads i1.
        auto row = SalesInvoicesCompanion::insert(id, kTenant, id);
        row.invoiceDate = at(day);
        row.subtotal = subtotal;
        row.total = subtotal;
        row.customerId = std::move(customer);
        db().salesInvoices().insert(row);
    }
    // The result holds a pointer to rights and closures over this fixture, so a screen built from
    // it must not outlive the fixture. A screen local to a test body is destroyed in time.
    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        // With no working year the screen opens without a period, and both sales are in view.
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        // Stores the query and its completion as one job, run later on the test's own thread. The
        // context object and the failure handler are ignored, so an exception thrown by a query
        // surfaces from deliver().
        env.run = [this](QObject*, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                         ReportEnvironment::Failed) { pending.push_back([this, compute, done] { done(compute(db())); }); };
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        return env;
    }
    void deliver()
    {
        while (!pending.empty()) {
            // The job is moved out and erased before it runs, because it may queue further work: a
            // push during the call could move or free a job still held in the vector. The loop
            // goes on until such follow-up work is done as well.
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
        }
    }
    SalesReportSwitches switches(bool category)
    {
        return {[this, category] { return category; }};
    }

    PermissionState rights;
    // Jobs in the order they were asked for. Tests also check it for emptiness after a choice that
    // should compute nothing.
    std::vector<std::function<void()>> pending;
    std::vector<ReportPreviewRequest> previews;
};

// Reads the texts as displayed, so the formatting and the current row order are both part of the
// comparison.
QStringList column(const ReportTable& table, int index)
{
    QStringList cells;
    for (int row = 0; row < static_cast<int>(table.shownRows().size()); ++row)
        cells << table.shownTexts(row).value(index);
    return cells;
}

TEST_F(SalesReportsScreenTest, TheSummaryOpensOnAllDatesAndTheWalkInChipNarrowsIt)
{
    SalesReportsScreen screen(environment(), salesReportsScreenSpec(switches(true)));
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_EQ(column(*screen.table(0), 0), (QStringList{QStringLiteral("2025-03-04"), QStringLiteral("2025-03-03")}))
        << "no fiscal year: all dates, latest first";
    ReportFilterDropdown* customer = screen.filterChip(0, QStringLiteral("customer"));
    ASSERT_NE(customer, nullptr);
    ASSERT_EQ(customer->state().options().size(), 2);
    EXPECT_EQ(customer->state().options()[0].label, kv::t(QStringLiteral("walkIn"))) << "the walk-in first";
    EXPECT_NE(screen.filterChip(0, QStringLiteral("category")), nullptr);

    // The key of the walk-in option. It keeps i1, which has no customer, and drops i2, which
    // belongs to c1.
    screen.choose(QStringLiteral("customer"), QStringLiteral("__walkin__"));
    deliver();
    EXPECT_EQ(column(*screen.table(0), 0), QStringList{QStringLiteral("2025-03-03")});
    EXPECT_EQ(screen.tiles(0).size(), 11);
    EXPECT_EQ(screen.tiles(0).value(0).second, QStringLiteral("1"));

    // Only the end of the period: the heading reads "..." for its start.
    screen.changePeriod(std::nullopt, at(3));
    deliver();
    // No deliver() stands between the click and the check: the summary is ready to print from what
    // is loaded, and its request is recorded during the click.
    screen.printButton(0)->click();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QStringLiteral("Sales_Summary.pdf"));
    testTheme();
    // prepare() returns a function; the last pair of parentheses calls it, and its result is what
    // gets read back.
    const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{841.89, 595.28, 36, 36, 36, 36})());
    ASSERT_TRUE(pdf.ready());
    EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("...–03/03/2025"))) << qPrintable(pdf.compactTextOfAll());

    // The invoice tab shares the customer chosen on the summary and offers the four statuses.
    screen.selectTab(QStringLiteral("sales_invoice_report"));
    deliver();
    ASSERT_EQ(screen.shownBody(1), QStringLiteral("table"));
    EXPECT_EQ(column(*screen.table(1), 0), QStringList{QStringLiteral("i1")});
    EXPECT_EQ(column(*screen.table(1), 3), QStringList{kv::t(QStringLiteral("walkIn"))});
    ReportFilterDropdown* status = screen.filterChip(1, QStringLiteral("paymentStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->state().options().size(), 4);
    EXPECT_EQ(status->state().options()[3], (ReportFilterOption{kv::t(QStringLiteral("cancelled")), QStringLiteral("cancelled")}));
}

TEST_F(SalesReportsScreenTest, WithCategoriesSwitchedOffTheChipIsGoneAndAPickedCategoryNarrowsNothing)
{
    SalesReportsScreen screen(environment(), salesReportsScreenSpec(switches(false)));
    deliver();
    EXPECT_EQ(screen.filterChip(0, QStringLiteral("category")), nullptr);
    // The queue was emptied just before, so a job found after this choice could come from nothing
    // else. Both sales stay in the table.
    screen.choose(QStringLiteral("category"), QStringLiteral("phones"));
    EXPECT_TRUE(pending.empty()) << "a choice the tab does not read computes nothing";
    EXPECT_EQ(screen.table(0)->shownRows().size(), 2);
}

TEST_F(SalesReportsScreenTest, TheTenTabsInOrderEachReadingOnlyItsOwnChipsWithItsOwnPrint)
{
    // Hangs on sale i1 by its id and gives the additional services tab its one row.
    db().saleAdditionalServices().insert(SaleAdditionalServicesCompanion::insert(QStringLiteral("x1"), kTenant, QStringLiteral("i1"),
                                                                                 QStringLiteral("v1"), QStringLiteral("Fitting"), 1, 5, 8));
    // One unpaid invoice of 30 with a single item, 2 x 15 = 30, gives one row to each of the two
    // service tabs.
    auto service = ServiceInvoicesCompanion::insert(QStringLiteral("s1"), kTenant, QStringLiteral("SRV-1"));
    service.invoiceDate = at(3);
    service.total = 30;
    service.paymentStatus = QStringLiteral("unpaid");
    db().serviceInvoices().insert(service);
    db().serviceInvoiceItems().insert(ServiceInvoiceItemsCompanion::insert(QStringLiteral("si1"), QStringLiteral("s1"), QStringLiteral("svc"),
                                                                           QStringLiteral("Repair"), 2, 15, 30));
    // A group named in two languages reads in the screen's.
    db().accountGroups().insert(AccountGroupsCompanion::insert(QStringLiteral("g1"), kTenant, QStringLiteral("customer")));
    db().accountGroupNames().insert(
        AccountGroupNamesCompanion::insert(QStringLiteral("n1"), QStringLiteral("g1"), QStringLiteral("en"), QStringLiteral("Wholesale")));
    db().accountGroupNames().insert(
        AccountGroupNamesCompanion::insert(QStringLiteral("n2"), QStringLiteral("g1"), QStringLiteral("fa"), QStringLiteral("عمده")));
    SalesReportSwitches inDari = switches(true);
    // Set before the spec is built from it. With fa the customer group reads عمده and not
    // Wholesale.
    inDari.languageCode = QStringLiteral("fa");
    SalesReportsScreen screen(environment(), salesReportsScreenSpec(inDari));
    deliver();
    QStringList ids;
    for (const ReportTabSpec& tab : screen.state().tabs())
        ids << tab.id;
    EXPECT_EQ(ids, (QStringList{"sales_summary", "sales_invoice_report", "sales_by_customer", "sales_by_product",
                                "sales_by_product_customer", "sales_returns", "service_invoice_report", "service_revenue_report",
                                "additional_services_report", "sales_by_currency"}));

    struct Case {
        const char* tab;
        QStringList chips;
        const char* file;
        int rows;
    };
    // The row counts follow from the seeded data: two customers, the walk-in being one of them, no
    // products because the sales have no lines, and one row for each of the service tabs.
    const Case cases[] = {
        {"sales_by_customer", {"customer", "customerGroup", "salesperson"}, "Sales_By_Customer.pdf", 2},
        {"sales_by_product", {"item", "category", "warehouse"}, "Sales_By_Product.pdf", 0},
        {"sales_by_product_customer", {"item", "category", "customer", "warehouse"}, "Sales_By_Product_Customer.pdf", 0},
        {"service_invoice_report", {"customer", "paymentStatus"}, "Service_Invoice_Report.pdf", 1},
        {"service_revenue_report", {"customer"}, "Service_Revenue_Report.pdf", 1},
        {"additional_services_report", {"vendor", "customer", "currency"}, "Additional_Services_Report.pdf", 1},
    };
    for (const Case& c : cases) {
        // Tabs are selected by id but read by index, so the index is looked up from the id.
        const int tab = reportTabIndex(screen.state().tabs(), QString::fromLatin1(c.tab));
        screen.selectTab(QString::fromLatin1(c.tab));
        deliver();
        ASSERT_EQ(screen.shownBody(tab), QStringLiteral("table")) << c.tab;
        EXPECT_EQ(screen.table(tab)->shownRows().size(), c.rows) << c.tab;
        for (const QString& chip : c.chips)
            EXPECT_NE(screen.filterChip(tab, chip), nullptr) << c.tab << " " << qPrintable(chip);
        EXPECT_EQ(screen.filterChip(tab, QStringLiteral("returnReason")), nullptr) << c.tab;
        // Both names belong to the one group g1, so the chip must offer a single option and not
        // one for each language.
        if (ReportFilterDropdown* group = screen.filterChip(tab, QStringLiteral("customerGroup"))) {
            EXPECT_EQ(group->state().options(), (QList<ReportFilterOption>{{QStringLiteral("عمده"), QStringLiteral("g1")}}));
        }
        if (c.rows == 0)
            continue;
        // Recorded previews pile up over the loop, so the count is compared with what it was
        // before this click.
        const size_t before = previews.size();
        screen.printButton(tab)->click();
        deliver(); // a paged tab reads its pages for the print first
        ASSERT_EQ(previews.size(), before + 1) << c.tab;
        EXPECT_EQ(previews.back().fileName, QString::fromLatin1(c.file)) << c.tab;
    }

    // A status chosen on the service invoices leaves the service revenue as it was.
    const int revenue = reportTabIndex(screen.state().tabs(), QStringLiteral("service_revenue_report"));
    // The model was loaded in the loop above. Keeping its address tells a model that was left
    // alone from an equal one computed again.
    const ReportModel* shownRevenue = screen.table(revenue)->model();
    screen.selectTab(QStringLiteral("service_invoice_report"));
    // The one service invoice is unpaid, so this choice leaves its tab without rows.
    screen.choose(QStringLiteral("paymentStatus"), QStringLiteral("paid"));
    deliver();
    EXPECT_EQ(screen.table(reportTabIndex(screen.state().tabs(), QStringLiteral("service_invoice_report")))->shownRows().size(), 0);
    screen.selectTab(QStringLiteral("service_revenue_report"));
    EXPECT_TRUE(pending.empty()) << "nothing it reads has changed";
    EXPECT_EQ(screen.table(revenue)->model(), shownRevenue);

    // The fitting sold below its cost: its profit in the bad-news colour.
    const int extras = reportTabIndex(screen.state().tabs(), QStringLiteral("additional_services_report"));
    screen.selectTab(QStringLiteral("additional_services_report"));
    deliver();
    // This check and the one on the cell count stop the test before an empty list or a short row
    // is indexed.
    ASSERT_FALSE(screen.table(extras)->rowViews().isEmpty());
    const QList<QLabel*> cells = screen.table(extras)->rowViews().front()->cellLabels();
    ASSERT_GT(cells.size(), 8);
    // The profit cell is compared with its neighbour, so no particular colour is written into the
    // test.
    EXPECT_NE(cells[8]->styleSheet(), cells[7]->styleSheet());
}

TEST_F(SalesReportsScreenTest, WithCategoriesOffTheProductTabsHideTheCategoryColumnAndChip)
{
    SalesReportsScreen screen(environment(), salesReportsScreenSpec(switches(false)));
    deliver();
    for (const char* id : {"sales_by_product", "sales_by_product_customer"}) {
        const int tab = reportTabIndex(screen.state().tabs(), QString::fromLatin1(id));
        screen.selectTab(QString::fromLatin1(id));
        deliver();
        // Lets work that the widgets posted to the event loop run before the columns are read;
        // deliver() empties just the fixture's own queue.
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.filterChip(tab, QStringLiteral("category")), nullptr) << id;
        // Hidden columns are kept by their translated label, so the key is translated for the
        // lookup too.
        EXPECT_TRUE(screen.state().hidden(tab).contains(kv::t(QStringLiteral("category")))) << id;
        // Looks through the columns the table really uses, since the hidden list alone would not
        // prove that the column is gone.
        bool shown = false;
        for (const ReportEffectiveColumn& column : screen.table(tab)->effectiveColumns())
            shown = shown || column.column.label == kv::t(QStringLiteral("category"));
        EXPECT_FALSE(shown) << id;
    }
}

} // namespace

} // namespace sales_reports_screen_test
