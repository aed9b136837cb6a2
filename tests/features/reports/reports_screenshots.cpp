// Draws the report centre, a 40-row report table and the sales and purchase reports over a
// small business file in English and Dari into the folder given as the first argument (default
// /tmp/shots-reports-hub), for a look by eye.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/reports/purchase_reports_screen.h"
#include "features/reports/reports_hub_screen.h"
#include "features/reports/sales_reports_screen.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// One pass can queue work for the next, such as a computed report that then asks for a repaint, so
// several passes run. It is a fixed number of passes and not a wait for a result: work that needs
// more rounds would miss the picture.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// Shows the widget and lets its queued work finish before grabbing it, so a tab selected just
// before is drawn with its figures. The folder must exist already. A failed write is only printed,
// and the run goes on to the next picture.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Labels and some cell texts are translated while the model is built, so the language must be set
// before this is called.
std::shared_ptr<ReportModel> fortyRows()
{
    auto model = std::make_shared<ReportModel>();
    model->columns = {{kv::t(QStringLiteral("date")), 2},
                      {QStringLiteral("#"), 2},
                      {kv::t(QStringLiteral("customer")), 4},
                      {kv::t(QStringLiteral("status")), 2},
                      {kv::t(QStringLiteral("amount")), 2, true}};
    const QStringList names = {QStringLiteral("Ahmad Traders"), QStringLiteral("Karimi & Sons"),
                               kv::t(QStringLiteral("walkInCustomer")), QStringLiteral("Herat Textiles")};
    // Row i is dated 3 * i days after 1 January 2025, so the last falls on 28 April. Rows 0, 3, 6
    // and so on are due, 14 of the 40, and the amounts climb from 1250.50 to 50020.
    for (int i = 0; i < 40; ++i)
        model->addRow({ReportCell::ofDate(QDateTime(QDate(2025, 1, 1).addDays(i * 3), QTime(10, 0))),
                       ReportCell::ofText(QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                       ReportCell::ofText(names[i % names.size()]),
                       ReportCell::ofText(kv::t(i % 3 ? QStringLiteral("paid") : QStringLiteral("due"))),
                       ReportCell::ofMoney(1250.5 * (i + 1))});
    // Comes after the loop because the totals row is taken from the rows the model holds by then.
    model->setTotals(model->sumRow(kv::t(QStringLiteral("totalAmount"))));
    return model;
}

// A month of sales: walk-ins and two customers, a return, the cost of each sale.
void sampleSales(AppDatabase& db, const QString& tenant)
{
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("customer"), QStringLiteral("Ahmad Traders")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c2"), tenant, QStringLiteral("customer"), QStringLiteral("Herat Textiles")));
    db.products().insert(ProductsCompanion::insert(QStringLiteral("p1"), tenant, QStringLiteral("Phone")));
    // The id doubles as the invoice number. Days run from 1 to 20 March and then start over, so
    // the last four invoices share the dates of the first four.
    for (int i = 0; i < 24; ++i) {
        const QString id = QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        auto invoice = SalesInvoicesCompanion::insert(id, tenant, id);
        invoice.invoiceDate = QDateTime(QDate(2025, 3, 1 + i % 20), QTime(11, 0));
        invoice.subtotal = 1200.0 + 150 * i;
        // Every fourth invoice gets the discount. For i = 0 the subtotal of 1200 less 50 gives a
        // total of 1150; for i = 1 the total stays at 1350.
        invoice.discountAmount = i % 4 ? 0.0 : 50.0;
        invoice.total = invoice.subtotal.value() - invoice.discountAmount.value();
        // Every third invoice, starting with the first, is an unpaid walk-in sale: nothing paid
        // and no customer set. The others are paid in full, by c1 for odd i and c2 for even i.
        invoice.amountPaid = i % 3 ? invoice.total.value() : 0.0;
        invoice.paymentStatus = i % 3 ? QStringLiteral("paid") : QStringLiteral("unpaid");
        if (i % 3)
            invoice.customerId = std::optional<QString>(i % 2 ? QStringLiteral("c1") : QStringLiteral("c2"));
        db.salesInvoices().insert(invoice);
        // One phone leaves stock for each sale, at a cost of 700 rising by 40. The reference type
        // and id set below tie that cost to the invoice.
        auto move = StockMovementsCompanion::insert(id + QStringLiteral("m"), tenant, QStringLiteral("p1"), QStringLiteral("w1"), -1,
                                                    700.0 + 40 * i, QStringLiteral("sale"), invoice.invoiceDate.value());
        move.referenceType = std::optional<QString>(QStringLiteral("sales_invoice"));
        move.referenceId = std::optional<QString>(id);
        db.stockMovements().insert(move);
    }
    // Each sale's line, a fitting sold on every fifth, and a week of service invoices.
    db.units().insert(UnitsCompanion::insert(QStringLiteral("hr"), tenant, QStringLiteral("hr")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("v1"), tenant, QStringLiteral("vendor"), QStringLiteral("Kabul Fitters")));
    for (int i = 0; i < 24; ++i) {
        // Must build the same ids as the loop above, since the lines find their invoices by them.
        // The line amount repeats the invoice's subtotal formula for the same reason: the two have
        // to agree.
        const QString id = QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        db.salesInvoiceItems().insert(SalesInvoiceItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("p1"),
                                                                         QStringLiteral("Phone"), 1, 1200.0 + 150 * i, 1200.0 + 150 * i));
        // Holds for i = 0, 5, 10, 15 and 20. The last figure is 350 for i = 5 and 15, above the
        // 300 before it, and 220 for the other three, below it.
        if (i % 5 == 0) {
            auto fitting = SaleAdditionalServicesCompanion::insert(id + QStringLiteral("-x"), tenant, id, QStringLiteral("v1"),
                                                                   QStringLiteral("Screen fitting"), 1.5, 300, i % 2 ? 350.0 : 220.0);
            // A fitting keeps its unit as text, while the repair lines further down point to the
            // unit row by id.
            fitting.unitName = std::optional<QString>(QStringLiteral("hr"));
            db.saleAdditionalServices().insert(fitting);
        }
    }
    for (int i = 0; i < 7; ++i) {
        const QString id = QStringLiteral("SRV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        auto service = ServiceInvoicesCompanion::insert(id, tenant, id);
        // Every second day from 2 to 14 March.
        service.invoiceDate = QDateTime(QDate(2025, 3, 2 + i * 2), QTime(15, 0));
        service.subtotal = 500.0 + 100 * i;
        service.total = service.subtotal.value();
        // Odd i are paid in full; even i have 200 paid and are partial, so for i = 0 an amount of
        // 300 stays open out of 500.
        service.amountPaid = i % 2 ? service.total.value() : 200.0;
        service.paymentStatus = i % 2 ? QStringLiteral("paid") : QStringLiteral("partial");
        // The invoices for i = 0, 3 and 6 have no customer.
        if (i % 3)
            service.customerId = std::optional<QString>(QStringLiteral("c1"));
        db.serviceInvoices().insert(service);
        // Two units at 250 + 50 * i make the invoice's subtotal: for i = 3, 2 * 400 = 800.
        auto repair = ServiceInvoiceItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("svc"), QStringLiteral("Repair"),
                                                           2, 250.0 + 50 * i, 500.0 + 100 * i);
        repair.unitId = std::optional<QString>(QStringLiteral("hr"));
        db.serviceInvoiceItems().insert(repair);
    }
    // The return names neither a customer nor an invoice; it carries just its date and total.
    auto back = SalesReturnsCompanion::insert(QStringLiteral("r1"), tenant, QStringLiteral("SR-0001"));
    back.returnDate = QDateTime(QDate(2025, 3, 21), QTime(9, 0));
    back.returnedTotal = 900.0;
    db.salesReturns().insert(back);
}

// A month of purchases from two suppliers and one without, lines in boxes of 12, a batch, a
// return, and one invoice received in two transits with their expenses.
void samplePurchases(AppDatabase& db, const QString& tenant)
{
    // The group has a name in each of the two languages drawn, so the supplier's group can be read
    // in both sets of pictures.
    db.accountGroups().insert(AccountGroupsCompanion::insert(QStringLiteral("g1"), tenant, QStringLiteral("vendor")));
    db.accountGroupNames().insert(AccountGroupNamesCompanion::insert(QStringLiteral("g1en"), QStringLiteral("g1"),
                                                                     QStringLiteral("en"), QStringLiteral("Importers")));
    db.accountGroupNames().insert(AccountGroupNamesCompanion::insert(QStringLiteral("g1fa"), QStringLiteral("g1"),
                                                                     QStringLiteral("fa"), QStringLiteral("واردکنندگان")));
    auto karim
        = AccountsCompanion::insert(QStringLiteral("pv1"), tenant, QStringLiteral("vendor"), QStringLiteral("Karim Import"));
    // Only this supplier is in a group; the second is left without one, so both cases occur in the
    // reports.
    karim.groupId = std::optional<QString>(QStringLiteral("g1"));
    db.accounts().insert(karim);
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("pv2"), tenant, QStringLiteral("vendor"), QStringLiteral("Nazir Wholesale")));
    // The id c1 is also a customer's id in the sales sample; the two live in different tables and
    // do not meet.
    db.categories().insert(CategoriesCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("Phones")));
    auto phone = ProductsCompanion::insert(QStringLiteral("phone"), tenant, QStringLiteral("Phone A12"));
    // The phone has a category and an SKU and the case has neither, which gives the product
    // reports both filled and empty values.
    phone.categoryId = std::optional<QString>(QStringLiteral("c1"));
    phone.sku = std::optional<QString>(QStringLiteral("PH-A12"));
    db.products().insert(phone);
    db.products().insert(ProductsCompanion::insert(QStringLiteral("case"), tenant, QStringLiteral("Phone case")));
    for (int i = 0; i < 18; ++i) {
        const QString id = QStringLiteral("PUR-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        auto invoice = PurchaseInvoicesCompanion::insert(id, tenant, id);
        invoice.invoiceDate = QDateTime(QDate(2025, 3, 1 + i), QTime(10, 0));
        // The invoices for i = 4, 9 and 14 have no supplier. Of the rest, odd i go to pv1 and even
        // i to pv2.
        invoice.supplierId
            = i % 5 == 4 ? std::nullopt : std::optional<QString>(i % 2 ? QStringLiteral("pv1") : QStringLiteral("pv2"));
        invoice.subtotal = 12000.0 + 500 * i;
        invoice.discountAmount = i % 3 ? 0.0 : 200.0;
        invoice.taxAmount = 300.0;
        // For i = 0 this is 12000 - 200 + 300 = 12100. Every fourth invoice then has just 5000
        // paid, which leaves 7100 open on the first.
        invoice.total = invoice.subtotal.value() - invoice.discountAmount.value() + 300.0;
        invoice.amountPaid = i % 4 ? invoice.total.value() : 5000.0;
        db.purchaseInvoices().insert(invoice);
        // Two boxes at 6000 + 250 * i each make 12000 + 500 * i. With a factor of 12 they hold 24
        // pieces, the quantity the lot below is given.
        auto boxes = PurchaseInvoiceItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("phone"),
                                                           QStringLiteral("Phone A12"), 2, 6000.0 + 250 * i, 12000.0 + 500 * i);
        boxes.unitFactor = 12;
        boxes.receivedQty = 2;
        db.purchaseInvoiceItems().insert(boxes);
        auto cases = PurchaseInvoiceItemsCompanion::insert(id + QStringLiteral("-2"), id, QStringLiteral("case"),
                                                           QStringLiteral("Phone case"), 10, 30, 300);
        // The first invoice has received 4 of its 10 cases, so 6 are outstanding; every other line
        // is fully received.
        cases.receivedQty = i == 0 ? 4 : 10;
        db.purchaseInvoiceItems().insert(cases);
        auto lot
            = InventoryLotsCompanion::insert(id + QStringLiteral("-lot"), tenant, QStringLiteral("phone"), QStringLiteral("w1"),
                                             24, 500, invoice.invoiceDate.value(), QStringLiteral("purchase_invoice"));
        // Ties the lot to its invoice. Each invoice has a batch number of its own, from B-2501 to
        // B-2518.
        lot.referenceId = std::optional<QString>(id);
        lot.batchNumber = std::optional<QString>(QStringLiteral("B-25%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        db.inventoryLots().insert(lot);
    }
    auto back = PurchaseReturnsCompanion::insert(QStringLiteral("pr1"), tenant, QStringLiteral("PRET-0001"));
    back.returnDate = QDateTime(QDate(2025, 3, 20), QTime(9, 0));
    // PUR-0002 is the invoice for i = 1, which the loop above gave to pv1, so the supplier set
    // here has to be pv1 as well.
    back.originalInvoiceId = std::optional<QString>(QStringLiteral("PUR-0002"));
    back.supplierId = std::optional<QString>(QStringLiteral("pv1"));
    back.supplierName = std::optional<QString>(QStringLiteral("Karim Import"));
    back.returnedTotal = 500.0;
    back.reason = std::optional<QString>(QStringLiteral("Damaged"));
    db.purchaseReturns().insert(back);
    auto backLine
        = PurchaseReturnItemsCompanion::insert(QStringLiteral("pr1-1"), QStringLiteral("pr1"), QStringLiteral("Phone A12"));
    backLine.productId = std::optional<QString>(QStringLiteral("phone"));
    // Equals the returned total on the header; change both together.
    backLine.lineTotal = 500.0;
    db.purchaseReturnItems().insert(backLine);
    // PUR-0001's phones came in two transits, its cases in the first only.
    for (int t = 0; t < 2; ++t) {
        // The transits fall on 4 and 7 March, each with one expense of 1200. Each brings 12
        // phones, together the 24 pieces in the two boxes of PUR-0001.
        const QString id = QStringLiteral("tr%1").arg(t + 1);
        auto transit = TransitsCompanion::insert(id, tenant, QStringLiteral("TR-000%1").arg(t + 1));
        transit.transitDate = QDateTime(QDate(2025, 3, 4 + 3 * t), QTime(15, 0));
        transit.notes = std::optional<QString>(t ? QStringLiteral("Torkham border") : QStringLiteral("Kabul road"));
        db.transits().insert(transit);
        auto freight = TransitExpensesCompanion::insert(id + QStringLiteral("-e"), id, 1200, 1200);
        freight.description = std::optional<QString>(t ? QStringLiteral("Customs") : QStringLiteral("Freight"));
        db.transitExpenses().insert(freight);
        db.transitItems().insert(TransitItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("PUR-0001"),
                                                               QStringLiteral("PUR-0001-1"), QStringLiteral("phone"),
                                                               QStringLiteral("Phone A12"), 500, 12, t ? 560 : 540));
    }
    // The 4 cases agree with the received quantity set on the first invoice's second line. The ids
    // must match that invoice and line exactly.
    db.transitItems().insert(TransitItemsCompanion::insert(QStringLiteral("tr1-2"), QStringLiteral("tr1"),
                                                           QStringLiteral("PUR-0001"), QStringLiteral("PUR-0001-2"),
                                                           QStringLiteral("case"), QStringLiteral("Phone case"), 30, 4, 28));
}

} // namespace

// Draws the hub and the table first, as they need no database, then opens a scratch file for the
// sales reports. The purchase sample is added to the same file only after the sales pictures are
// done, so its accounts and products do not show up in them. The exit code is 0 even when a
// picture could not be written; the printed lines tell.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-reports-hub");
    QDir().mkpath(folder);
    PermissionState rights;
    // Every right is granted so that no card or tab is missing from the pictures. The screens keep
    // the address of this object, so it has to outlive them.
    rights.setPermissions(allPermissions());
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Must come before the widgets and models are made, since they take their texts when
        // built. The inner blocks destroy each screen before the language changes again.
        useLanguage(code);
        {
            ReportsHubScreen hub(&rights, [](const QString&) {});
            hub.resize(1200, 900);
            save(hub, folder, QStringLiteral("hub_wide_%1.png").arg(code));
            // Resizes the same hub to show it reflow: 520 less 24 for the margins leaves 496,
            // below the 600 where a second column starts.
            hub.resize(520, 900);
            save(hub, folder, QStringLiteral("hub_narrow_%1.png").arg(code));
        }
        {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            // The pointer is kept because the table is sorted and paged directly further down,
            // after the page has taken the content.
            auto* table = new ReportTable(kv::t(QStringLiteral("noData")));
            table->setModel(fortyRows());
            column->addWidget(new ReportFill(table));
            ReportPage page(content);
            page.resize(1100, 760);
            save(page, folder, QStringLiteral("table_wide_%1.png").arg(code));
            // The column is named by its translated label, the same one fortyRows gave it, so the
            // tap finds it in either language.
            table->_onHeaderTap(kv::t(QStringLiteral("amount")));
            table->_onHeaderTap(kv::t(QStringLiteral("amount")));
            // Pages count from 0, so this is the second page, as the file name says.
            table->_goToPage(1);
            save(page, folder, QStringLiteral("table_sorted_page2_%1.png").arg(code));
            page.resize(640, 900);
            save(page, folder, QStringLiteral("table_compact_%1.png").arg(code));
        }
    }
    // The sales reports over a small file, each tab computed at once in place of the worker.
    QTemporaryDir scratch;
    // The scratch folder is declared first and therefore removed last, after the connection to the
    // file in it has closed.
    auto connection = SqliteExecutor::openEncrypted(scratch.filePath(QStringLiteral("business.db")),
                                                    databaseKeyForPassword(QStringLiteral("secret1")));
    // Works on the connection by reference, so the connection has to stay alive as long as db
    // does.
    AppDatabase db(*connection);
    // Creates the tables, so it must run before any sample row is inserted.
    db.migrate();
    const QString tenant = QStringLiteral("t1");
    sampleSales(db, tenant);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    // The preview callback leaves the print request here for the loop that draws it. An empty
    // value means no print has arrived.
    std::optional<ReportPreviewRequest> printed;
    // Builds the surroundings a report screen needs, with navigation that does nothing and no
    // working year. It captures the locals of main by reference, so the environments must not
    // outlive them.
    const auto environment = [&](const QString& code) {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        env.languageCode = [code] { return code; };
        env.run = [&db](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                        ReportEnvironment::Failed) {
            // Computes on this thread, but queued, so the screen gets its result from the event
            // loop after run has returned, much as it would from a worker. That is why settle is
            // needed before a picture. Tying the call to owner drops it if the screen is destroyed
            // first.
            QMetaObject::invokeMethod(owner, [&db, compute, done] { done(compute(db)); }, Qt::QueuedConnection);
        };
        return env;
    };
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        ReportEnvironment env = environment(code);
        env.preview = [&printed](QWidget*, const ReportPreviewRequest& request) { printed = request; };
        SalesReportSwitches switches{[] { return true; }, [] { return true; }, code};
        SalesReportsScreen screen(env, salesReportsScreenSpec(switches));
        screen.resize(1100, 760);
        // No tab has been selected yet, so this is the tab the screen opens on.
        save(screen, folder, QStringLiteral("sales_summary_%1.png").arg(code));
        screen.selectTab(QStringLiteral("sales_invoice_report"));
        save(screen, folder, QStringLiteral("sales_invoices_%1.png").arg(code));
        for (const char* tab : {"sales_by_customer", "sales_by_product", "sales_by_product_customer", "service_invoice_report",
                                "service_revenue_report", "additional_services_report"}) {
            screen.selectTab(QString::fromLatin1(tab));
            save(screen, folder, QStringLiteral("%1_%2.png").arg(QString::fromLatin1(tab), code));
        }
        // The by-customer tab's print and those of the lines, service revenue and additional
        // services tabs (read a page at a time) in the screen's language, the first page of each
        // as a picture.
        for (const char* tab :
             {"sales_by_customer", "sales_by_product_customer", "service_revenue_report", "additional_services_report"}) {
            screen.selectTab(QString::fromLatin1(tab));
            // Lets the tab's own figures arrive before its print is asked for.
            settle();
            // printTab takes a position, so the id is looked up among the tabs this screen really
            // offers. The settle after it runs whatever the print has queued, up to the preview
            // call that fills printed.
            screen.printTab(reportTabIndex(screen.state().tabs(), QString::fromLatin1(tab)));
            settle();
            if (printed) {
                // prepare returns a function that makes the PDF, and the second pair of brackets
                // runs it at once. The page is A4 on its side in points, with margins of 36, half
                // an inch.
                const PdfReadBack pdf(printed->prepare(code, PageFormat{841.89, 595.28, 36, 36, 36, 36})());
                const QString file = QDir(folder).filePath(QStringLiteral("%1_print_%2.png").arg(QString::fromLatin1(tab), code));
                std::printf("%s %s\n", pdf.ready() && pdf.render(0, 1.5).save(file) ? "wrote" : "could not write", qPrintable(file));
                // Without this, a tab whose print does not arrive would be drawn with the previous
                // tab's pages.
                printed.reset();
            }
        }
    }
    // The purchase reports, every tab, at the size the screen has beside the open side bar.
    samplePurchases(db, tenant);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        ReportEnvironment env = environment(code);
        // The print of the by-supplier tab, written beside the pictures.
        env.preview = [folder, code](QWidget*, const ReportPreviewRequest& request) {
            // The callback holds its own copies of folder and code, and the language in the name
            // keeps the second round from overwriting the first. The page here is A4 upright.
            QFile pdf(QDir(folder).filePath(QStringLiteral("purchase_print_%1.pdf").arg(code)));
            if (pdf.open(QIODevice::WriteOnly))
                pdf.write(request.prepare(code, PageFormat{595.28, 841.89, 36, 36, 36, 36})());
            std::printf("wrote %s\n", qPrintable(pdf.fileName()));
        };
        PurchaseReportsScreen screen(env, purchaseReportsScreenSpec({[] { return true; }}));
        screen.resize(1126, 700);
        // The order counts: a tab's place, from 1, goes into its file name. The two names written
        // out further down, with 8 for landed cost and 6 for by product, follow the same places
        // and must change with them.
        const QStringList tabs = {QStringLiteral("purchase_summary"),
                                  QStringLiteral("purchase_po_report"),
                                  QStringLiteral("purchase_pending_po"),
                                  QStringLiteral("purchase_by_supplier"),
                                  QStringLiteral("purchase_by_product_supplier"),
                                  QStringLiteral("purchase_by_product"),
                                  QStringLiteral("purchase_returns"),
                                  QStringLiteral("purchase_landed_cost")};
        for (int i = 0; i < tabs.size(); ++i) {
            screen.selectTab(tabs[i]);
            // The number fills the first place on its own, then the two-string form of arg fills
            // the tab and the language together.
            save(screen, folder, QStringLiteral("purchase_%1_%2_%3.png").arg(i + 1).arg(tabs[i], code));
        }
        screen.selectTab(QStringLiteral("purchase_by_supplier"));
        settle();
        // No settle follows directly: whatever the print leaves queued runs in the settle inside
        // the next save, while the screen is still alive.
        screen.printTab(screen.currentTab());
        screen.selectTab(QStringLiteral("purchase_landed_cost"));
        // PUR-0001 is the one invoice the sample sends through transits, so it is the one that has
        // landed costs to show.
        screen.choose(QStringLiteral("purchaseInvoice"), QStringLiteral("PUR-0001"));
        save(screen, folder, QStringLiteral("purchase_8_landed_picked_%1.png").arg(code));
        screen.selectTab(QStringLiteral("purchase_by_product"));
        // The narrow size comes last because it stays for the rest of this screen's life; the next
        // language starts with a new screen.
        screen.resize(700, 700);
        save(screen, folder, QStringLiteral("purchase_6_narrow_%1.png").arg(code));
    }
    return 0;
}
