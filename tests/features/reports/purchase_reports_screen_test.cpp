/*
 * Drives the purchase reports screen over a seeded database and checks its cells, tiles, filter
 * choices, placeholders, errors and print requests. The fixture's environment queues background
 * reads instead of running them, so a choice or tab switch reaches the tables once deliver() has
 * drained the queue. Tests therefore alternate an action with deliver(), and a check placed
 * between the two sees the state before the read. Tabs are selected by id but read by position,
 * which ties the numbers used here to the order of tabs in the spec.
 */
#include "features/reports/purchase_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_coming_soon.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <stdexcept>

namespace purchase_reports_screen_test {

namespace {

// The seeded rows and the signed-in session share this tenant; the two must stay equal for the
// screen to find the rows.
const QString kTenant = QStringLiteral("t1");

// Noon keeps a date clear of both midnights, so a time shift of a few hours can't move a row to
// another day.
QDateTime at(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(12, 0));
}

// The purchase reports over a real file: Karim sold on 3 March, Nazir on 4 March, each with a
// return; what waits for the worker runs when the test says.
class PurchaseReportsScreenTest : public BusinessFileTest {
protected:
    // The base set-up comes first because the inserts below already go through db().
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        rights.setPermissions(allPermissions());
        db().categories().insert(CategoriesCompanion::insert(QStringLiteral("phones"), kTenant, QStringLiteral("Phones")));
        // The product is inserted without naming a category, although one exists. A category pick
        // that took effect would therefore not match it, which the test with categories switched
        // off relies on.
        db().products().insert(ProductsCompanion::insert(QStringLiteral("phone"), kTenant, QStringLiteral("Phone")));
        db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w1"), kTenant, QStringLiteral("Main")));
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("s1"), kTenant, QStringLiteral("vendor"), QStringLiteral("Karim")));
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("s2"), kTenant, QStringLiteral("vendor"), QStringLiteral("Nazir")));
        // The larger amount sits on the earlier day, so ordering by date (P2 first) and ordering
        // by total (Karim first) give opposite results and can't be mistaken for each other.
        purchase(QStringLiteral("P1"), 3, QStringLiteral("s1"), 100);
        purchase(QStringLiteral("P2"), 4, QStringLiteral("s2"), 50);
        purchaseReturn(QStringLiteral("R1"), 3, QStringLiteral("s1"), QStringLiteral("Damaged"));
        purchaseReturn(QStringLiteral("R2"), 4, QStringLiteral("s2"), QStringLiteral("Broken"));
    }
    // Writes an invoice with one line of quantity 1, total equal to subtotal. The id doubles as
    // the invoice number, which is why tables and pickers can be checked for "P1". No payment is
    // recorded here; a test that needs one updates the row itself.
    void purchase(const QString& id, int day, const QString& supplier, double subtotal)
    {
        auto row = PurchaseInvoicesCompanion::insert(id, kTenant, id);
        row.invoiceDate = at(day);
        row.supplierId = supplier;
        row.subtotal = subtotal;
        row.total = subtotal;
        db().purchaseInvoices().insert(row);
        db().purchaseInvoiceItems().insert(PurchaseInvoiceItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("phone"),
                                                                                 QStringLiteral("Phone"), 1, subtotal, subtotal));
    }
    // Writes a return worth 5 with a single line of the same value, so header and line agree. It
    // names a supplier but no invoice, and again uses the id as its number.
    void purchaseReturn(const QString& id, int day, const QString& supplier, const QString& reason)
    {
        auto row = PurchaseReturnsCompanion::insert(id, kTenant, id);
        row.returnDate = at(day);
        row.supplierId = supplier;
        row.reason = reason;
        row.returnedTotal = 5;
        db().purchaseReturns().insert(row);
        auto item = PurchaseReturnItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("Phone"));
        item.productId = QStringLiteral("phone");
        item.lineTotal = 5;
        db().purchaseReturnItems().insert(item);
    }
    // Builds the screen's surroundings from callbacks that capture the fixture and a pointer to
    // its rights, so a screen made from it must not outlive the fixture. The tests keep their
    // screens as locals, which guarantees that.
    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        // The three callbacks are captured by value because the job runs long after this call has
        // returned. The owner object is ignored, so nothing cancels a job when its screen goes
        // away: deliver() must be called while the screen is alive.
        env.run = [this](QObject*, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                         ReportEnvironment::Failed failed) {
            pending.push_back([this, compute, done, failed] {
                std::any result;
                try {
                    result = compute(db());
                } catch (const std::exception& error) {
                    failed(QString::fromUtf8(error.what()));
                    return;
                }
                // Called outside the try, so only an exception from the computation becomes a
                // report error; one thrown while the screen takes in the result surfaces in the
                // test instead.
                done(std::move(result));
            });
        };
        // Requests are recorded rather than shown, so a test can count them and build the document
        // itself.
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        return env;
    }
    // Runs queued jobs oldest first until none is left, including those queued by a job's own
    // callbacks. One call is thus enough for a chain of reads.
    void deliver()
    {
        while (!pending.empty()) {
            // The job is taken out before it runs: it may push another one, and the vector could
            // then reallocate underneath a job still executing inside it.
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
        }
    }
    // The category switch is handed over as a function, so the answer is fixed per spec here while
    // the code under test still asks for it.
    ReportScreenSpec spec(bool category = true)
    {
        return purchaseReportsScreenSpec({[category] { return category; }});
    }

    PermissionState rights;
    std::vector<std::function<void()>> pending;
    std::vector<ReportPreviewRequest> previews;
};

// Collects one column as displayed, top to bottom. An index past the last cell gives empty strings
// rather than a crash, so a wrong column number shows up as a failed comparison.
QStringList column(const ReportTable& table, int index)
{
    QStringList cells;
    for (int row = 0; row < static_cast<int>(table.shownRows().size()); ++row)
        cells << table.shownTexts(row).value(index);
    return cells;
}

TEST_F(PurchaseReportsScreenTest, ASupplierPickedOnOneTabNarrowsEveryTabThatReadsItAndAllClearsIt)
{
    PurchaseReportsScreen screen(environment(), spec());
    deliver();
    ASSERT_EQ(screen.tabCount(), 8);
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_EQ(column(*screen.table(0), 0), (QStringList{QStringLiteral("2025-03-04"), QStringLiteral("2025-03-03")}))
        << "no fiscal year: all dates, latest first, as ISO days";
    EXPECT_EQ(screen.tiles(0).size(), 8);
    // The tiles are checked as widgets too, since the tooltip has to arrive on the widget itself
    // and not just in the model.
    const QList<ReportStat*> stats = screen.findChild<QWidget*>(QStringLiteral("tab_purchase_summary"))->findChildren<ReportStat*>();
    ASSERT_EQ(stats.size(), 8);
    EXPECT_EQ(stats.last()->toolTip(), kv::t(QStringLiteral("purchaseReturnsTileHint"))) << "the returns say what they cover";
    ReportFilterDropdown* supplier = screen.filterChip(0, QStringLiteral("supplier"));
    ASSERT_NE(supplier, nullptr);
    // Each option is a label followed by its value; choose() takes the value, so "s1" below stands
    // for Karim.
    EXPECT_EQ(supplier->state().options(), (QList<ReportFilterOption>{{QStringLiteral("Karim"), QStringLiteral("s1")},
                                                                       {QStringLiteral("Nazir"), QStringLiteral("s2")}}));
    // Reasons ascending, whatever order they were given in.
    ReportFilterDropdown* reason = screen.filterChip(6, QStringLiteral("returnReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->state().options(), (QList<ReportFilterOption>{{QStringLiteral("Broken"), QStringLiteral("Broken")},
                                                                     {QStringLiteral("Damaged"), QStringLiteral("Damaged")}}));

    // No tab is named: the choice belongs to the filter id, and each tab having that filter reads
    // it. The pick is made while the summary is shown and checked on tabs 1 and 6 after that.
    screen.choose(QStringLiteral("supplier"), QStringLiteral("s1"));
    deliver();
    EXPECT_EQ(column(*screen.table(0), 0), QStringList{QStringLiteral("2025-03-03")});

    screen.selectTab(QStringLiteral("purchase_po_report"));
    deliver();
    EXPECT_EQ(column(*screen.table(1), 0), QStringList{QStringLiteral("P1")});
    EXPECT_EQ(column(*screen.table(1), 9), QStringList{kv::t(QStringLiteral("received"))});

    screen.selectTab(QStringLiteral("purchase_returns"));
    deliver();
    EXPECT_EQ(column(*screen.table(6), 0), QStringList{QStringLiteral("R1")});
    // The chip on this tab must display the pick as well, or the rows would be narrowed with no
    // visible cause.
    EXPECT_EQ(screen.filterChip(6, QStringLiteral("supplier"))->state().value(), std::optional<QString>(QStringLiteral("s1")));

    // "All" on the returns tab clears the supplier of every tab.
    screen.choose(QStringLiteral("supplier"), std::nullopt);
    deliver();
    EXPECT_EQ(column(*screen.table(6), 0), (QStringList{QStringLiteral("R2"), QStringLiteral("R1")}));
    // Going back to the first tab shows that the clearing reached a tab that was not on display
    // when it happened.
    screen.selectTab(QStringLiteral("purchase_summary"));
    deliver();
    EXPECT_EQ(screen.table(0)->shownRows().size(), 2);

    // The preview request is recorded during the click, so no deliver() is needed before looking
    // at it.
    screen.printButton(0)->click();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QStringLiteral("Purchase_Summary.pdf"));
    testTheme();
    // prepare() returns a function that produces the document, hence the second pair of
    // parentheses. The page is A4 landscape in points.
    const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{841.89, 595.28, 36, 36, 36, 36})());
    ASSERT_TRUE(pdf.ready());
    EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("2025-03-04"))) << qPrintable(pdf.compactTextOfAll());
}

TEST_F(PurchaseReportsScreenTest, ThePendingTabIsAlwaysEmptyYetItsSupplierNarrowsTheOthers)
{
    PurchaseReportsScreen screen(environment(), spec());
    deliver();
    screen.selectTab(QStringLiteral("purchase_pending_po"));
    deliver();
    // Having no rows still counts as a table, not as an error or a placeholder; the message
    // searched for below is a label inside that table.
    ASSERT_EQ(screen.shownBody(2), QStringLiteral("table"));
    EXPECT_TRUE(screen.table(2)->shownRows().isEmpty());
    EXPECT_TRUE(screen.printButton(2)->isHidden()) << "nothing to print, ever";
    bool saysSo = false;
    for (const QLabel* label : screen.table(2)->findChildren<QLabel*>())
        saysSo = saysSo || label->text() == kv::t(QStringLiteral("noPendingPurchaseOrders"));
    EXPECT_TRUE(saysSo);

    // The pick is made on a tab where it can change nothing visible, then verified on the summary,
    // where just Nazir's day remains.
    screen.choose(QStringLiteral("supplier"), QStringLiteral("s2"));
    deliver();
    EXPECT_TRUE(screen.table(2)->shownRows().isEmpty());
    screen.selectTab(QStringLiteral("purchase_summary"));
    deliver();
    EXPECT_EQ(column(*screen.table(0), 0), QStringList{QStringLiteral("2025-03-04")});
}

TEST_F(PurchaseReportsScreenTest, AFailingReadShowsItsErrorOnItsTabOnlyAndAFilterChangeRunsItAgain)
{
    ReportScreenSpec failing = spec();
    // Shared because the lambda is copied and moved along with the spec; the test and the running
    // computation must see the same flag after the screen has taken the spec over.
    auto fail = std::make_shared<bool>(true);
    // The real computation is copied out before the slot is overwritten; calling through the slot
    // from inside the replacement would recurse without end.
    const auto read = failing.tabs[1].compute;
    failing.tabs[1].compute = [fail, read](AppDatabase& db, const ReportParams& params) {
        if (*fail)
            throw std::runtime_error("the disk is full");
        return read(db, params);
    };
    PurchaseReportsScreen screen(environment(), std::move(failing));
    deliver();
    screen.selectTab(QStringLiteral("purchase_po_report"));
    deliver();
    ASSERT_EQ(screen.shownBody(1), QStringLiteral("error"));
    EXPECT_TRUE(screen.errorText(1).contains(QStringLiteral("the disk is full"))) << qPrintable(screen.errorText(1));
    // The summary was read before the failure and must keep its table.
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table"));

    *fail = false;
    // Both purchases contain this product, so the pick narrows nothing. It serves to trigger a new
    // read, and both invoices returning proves that the error was replaced by a full result.
    screen.choose(QStringLiteral("item"), QStringLiteral("phone"));
    deliver();
    ASSERT_EQ(screen.shownBody(1), QStringLiteral("table"));
    EXPECT_EQ(column(*screen.table(1), 0), (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
}

TEST_F(PurchaseReportsScreenTest, WithCategoriesSwitchedOffTheChipIsGoneAndAPickedCategoryNarrowsNothing)
{
    PurchaseReportsScreen screen(environment(), spec(false));
    deliver();
    EXPECT_EQ(screen.filterChip(0, QStringLiteral("category")), nullptr);
    // The pick is made through the screen although no chip offers it, as could happen with a
    // choice kept from before the switch. Both days must remain.
    screen.choose(QStringLiteral("category"), QStringLiteral("phones"));
    deliver();
    EXPECT_EQ(screen.table(0)->shownRows().size(), 2);
}

TEST_F(PurchaseReportsScreenTest, ARefreshOffersAReasonGivenSinceTheScreenOpened)
{
    PurchaseReportsScreen screen(environment(), spec());
    deliver();
    purchaseReturn(QStringLiteral("R3"), 4, QStringLiteral("s2"), QStringLiteral("Arrived late"));
    // The new return is in the database, yet the options still number two: they come from an
    // earlier read and change on refresh.
    EXPECT_EQ(screen.filterChip(6, QStringLiteral("returnReason"))->state().options().size(), 2);
    screen.refresh();
    deliver();
    EXPECT_EQ(screen.filterChip(6, QStringLiteral("returnReason"))->state().options(),
              (QList<ReportFilterOption>{{QStringLiteral("Arrived late"), QStringLiteral("Arrived late")},
                                         {QStringLiteral("Broken"), QStringLiteral("Broken")},
                                         {QStringLiteral("Damaged"), QStringLiteral("Damaged")}}));
}

TEST_F(PurchaseReportsScreenTest, TheLandedCostTabWaitsForAnInvoiceThenShowsItsLinesWithoutAPrint)
{
    PurchaseReportsScreen screen(environment(), spec());
    deliver();
    screen.selectTab(QStringLiteral("purchase_landed_cost"));
    // Checked without deliver(), which would empty the queue and hide a read that should not have
    // been requested.
    EXPECT_TRUE(pending.empty()) << "nothing is read before an invoice is picked";
    const int tab = 7;
    ASSERT_EQ(screen.shownBody(tab), QStringLiteral("awaiting"));
    const auto* placeholder
        = screen.findChild<QWidget*>(QStringLiteral("tab_purchase_landed_cost"))->findChild<ReportComingSoon*>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->message(), kv::t(QStringLiteral("selectPurchaseInvoiceToSee")));
    // The screen is never shown in this test, so isVisible() would be false whatever the state.
    // isVisibleTo() asks whether the placeholder would appear if its tab did.
    EXPECT_TRUE(placeholder->isVisibleTo(screen.findChild<QWidget*>(QStringLiteral("tab_purchase_landed_cost"))));

    ReportFilterDropdown* picker = screen.filterChip(tab, QStringLiteral("purchaseInvoice"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->state().options(),
              (QList<ReportFilterOption>{{QStringLiteral("P2  ·  Nazir  ·  04/03/2025"), QStringLiteral("P2")},
                                         {QStringLiteral("P1  ·  Karim  ·  03/03/2025"), QStringLiteral("P1")}}))
        << "newest first";

    screen.choose(QStringLiteral("purchaseInvoice"), QStringLiteral("P1"));
    deliver();
    ASSERT_EQ(screen.shownBody(tab), QStringLiteral("table"));
    EXPECT_EQ(column(*screen.table(tab), 2), QStringList{QStringLiteral("Phone")});
    EXPECT_EQ(column(*screen.table(tab), 4), QStringList{QStringLiteral("—")}) << "never received: no transit expense";
    EXPECT_TRUE(screen.printButton(tab)->isHidden());
    EXPECT_TRUE(screen.tiles(tab).isEmpty());
    // Hiding the button is not enough: asking for the print directly must not produce a preview
    // either.
    screen.printTab(tab);
    EXPECT_TRUE(previews.empty());

    // Clearing the invoice returns the tab to its placeholder at once, with no read queued.
    screen.choose(QStringLiteral("purchaseInvoice"), std::nullopt);
    EXPECT_EQ(screen.shownBody(tab), QStringLiteral("awaiting"));
    EXPECT_TRUE(pending.empty());
}

TEST_F(PurchaseReportsScreenTest, TheSupplierTabNarrowsByGroupAndAnOverpaidSupplierOwesNothingButSaysSo)
{
    db().accountGroups().insert(AccountGroupsCompanion::insert(QStringLiteral("gA"), kTenant, QStringLiteral("vendor")));
    db().accountGroupNames().insert(AccountGroupNamesCompanion::insert(QStringLiteral("gA-en"), QStringLiteral("gA"),
                                                                       QStringLiteral("en"), QStringLiteral("Importers")));
    // The seeded supplier already exists, so the group is attached by an update. It must happen
    // before the screen's first read, as must the payment below.
    db().customStatement(QStringLiteral("UPDATE accounts SET group_id = 'gA' WHERE id = 's1'"));
    // Karim pays 130 on a total of 100. The balance of -30 is shown as 0 owed, with the 30 in the
    // tooltip; Nazir has paid nothing and owes 50.
    db().customStatement(QStringLiteral("UPDATE purchase_invoices SET amount_paid = 130 WHERE id = 'P1'"));
    PurchaseReportsScreen screen(environment(), spec());
    deliver();
    screen.selectTab(QStringLiteral("purchase_by_supplier"));
    deliver();
    const int tab = 3;
    ASSERT_EQ(screen.shownBody(tab), QStringLiteral("table"));
    ReportTable& table = *screen.table(tab);
    EXPECT_EQ(column(table, 1), (QStringList{QStringLiteral("Karim"), QStringLiteral("Nazir")})) << "largest total first";
    // Expected amounts use the currency view in force, so the check doesn't depend on a particular
    // symbol or format.
    const ReportCurrencyView view = reportCurrencyProvider().get();
    EXPECT_EQ(column(table, 8), (QStringList{view.fmt(0), view.fmt(50)}));
    // Stops the test here if no row widgets exist, since the lines below index into the list.
    ASSERT_FALSE(table.rowViews().isEmpty());
    EXPECT_EQ(table.rowViews()[0]->cellLabels()[8]->toolTip(),
              kv::t(QStringLiteral("supplierOverpaidBy")).replace(QStringLiteral("{amount}"), view.fmt(30)));
    EXPECT_EQ(table.rowViews()[1]->cellLabels()[8]->toolTip(), view.fmt(50)) << "a supplier who owes shows only the figure";
    EXPECT_EQ(screen.filterChip(tab, QStringLiteral("supplierGroup"))->state().options(),
              (QList<ReportFilterOption>{{QStringLiteral("Importers"), QStringLiteral("gA")}}));

    screen.choose(QStringLiteral("supplierGroup"), QStringLiteral("gA"));
    deliver();
    EXPECT_EQ(column(*screen.table(tab), 1), QStringList{QStringLiteral("Karim")});
    screen.printButton(tab)->click();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QStringLiteral("Purchase_By_Supplier.pdf"));
}

TEST_F(PurchaseReportsScreenTest, TheProductTabsHideTheirCategoryColumnWhileCategoriesAreSwitchedOff)
{
    // A new screen is built for each setting, so nothing carries over from the first pass to the
    // second.
    for (const bool categories : {true, false}) {
        PurchaseReportsScreen screen(environment(), spec(categories));
        screen.resize(1366, 768);
        // The screen gets a size and is shown, and events are processed before the columns are
        // read, so that pending layout work is done by then.
        screen.show();
        deliver();
        for (const char* id : {"purchase_by_product_supplier", "purchase_by_product"}) {
            screen.selectTab(QString::fromLatin1(id));
            deliver();
            QCoreApplication::processEvents();
            const int tab = screen.currentTab();
            ASSERT_EQ(screen.shownBody(tab), QStringLiteral("table")) << id;
            QStringList labels;
            for (const ReportEffectiveColumn& c : screen.table(tab)->effectiveColumns())
                labels << c.column.label;
            // The column, the filter chip and the list of columns on offer must all follow the
            // same switch; any one left behind would mention a category the user has turned off.
            EXPECT_EQ(labels.contains(kv::t(QStringLiteral("category"))), categories) << id;
            EXPECT_EQ(screen.filterChip(tab, QStringLiteral("category")) != nullptr, categories) << id;
            EXPECT_EQ(screen.columnFilter(tab)->state().offered().contains(kv::t(QStringLiteral("category"))), categories) << id;
        }
    }
}

} // namespace

} // namespace purchase_reports_screen_test
