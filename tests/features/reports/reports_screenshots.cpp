// Draws the report centre, a 40-row report table and the sales reports' tabs, with one tab's
// print, over a small business file in English and Dari into the folder given as the first
// argument (default /tmp/shots-reports-hub), for a look by eye.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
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
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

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
    for (int i = 0; i < 40; ++i)
        model->addRow({ReportCell::ofDate(QDateTime(QDate(2025, 1, 1).addDays(i * 3), QTime(10, 0))),
                       ReportCell::ofText(QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                       ReportCell::ofText(names[i % names.size()]),
                       ReportCell::ofText(kv::t(i % 3 ? QStringLiteral("paid") : QStringLiteral("due"))),
                       ReportCell::ofMoney(1250.5 * (i + 1))});
    model->setTotals(model->sumRow(kv::t(QStringLiteral("totalAmount"))));
    return model;
}

// A month of sales: walk-ins and two customers, a return, the cost of each sale.
void sampleSales(AppDatabase& db, const QString& tenant)
{
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("customer"), QStringLiteral("Ahmad Traders")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c2"), tenant, QStringLiteral("customer"), QStringLiteral("Herat Textiles")));
    db.products().insert(ProductsCompanion::insert(QStringLiteral("p1"), tenant, QStringLiteral("Phone")));
    for (int i = 0; i < 24; ++i) {
        const QString id = QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        auto invoice = SalesInvoicesCompanion::insert(id, tenant, id);
        invoice.invoiceDate = QDateTime(QDate(2025, 3, 1 + i % 20), QTime(11, 0));
        invoice.subtotal = 1200.0 + 150 * i;
        invoice.discountAmount = i % 4 ? 0.0 : 50.0;
        invoice.total = invoice.subtotal.value() - invoice.discountAmount.value();
        invoice.amountPaid = i % 3 ? invoice.total.value() : 0.0;
        invoice.paymentStatus = i % 3 ? QStringLiteral("paid") : QStringLiteral("unpaid");
        if (i % 3)
            invoice.customerId = std::optional<QString>(i % 2 ? QStringLiteral("c1") : QStringLiteral("c2"));
        db.salesInvoices().insert(invoice);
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
        const QString id = QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        db.salesInvoiceItems().insert(SalesInvoiceItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("p1"),
                                                                         QStringLiteral("Phone"), 1, 1200.0 + 150 * i, 1200.0 + 150 * i));
        if (i % 5 == 0) {
            auto fitting = SaleAdditionalServicesCompanion::insert(id + QStringLiteral("-x"), tenant, id, QStringLiteral("v1"),
                                                                   QStringLiteral("Screen fitting"), 1.5, 300, i % 2 ? 350.0 : 220.0);
            fitting.unitName = std::optional<QString>(QStringLiteral("hr"));
            db.saleAdditionalServices().insert(fitting);
        }
    }
    for (int i = 0; i < 7; ++i) {
        const QString id = QStringLiteral("SRV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        auto service = ServiceInvoicesCompanion::insert(id, tenant, id);
        service.invoiceDate = QDateTime(QDate(2025, 3, 2 + i * 2), QTime(15, 0));
        service.subtotal = 500.0 + 100 * i;
        service.total = service.subtotal.value();
        service.amountPaid = i % 2 ? service.total.value() : 200.0;
        service.paymentStatus = i % 2 ? QStringLiteral("paid") : QStringLiteral("partial");
        if (i % 3)
            service.customerId = std::optional<QString>(QStringLiteral("c1"));
        db.serviceInvoices().insert(service);
        auto repair = ServiceInvoiceItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("svc"), QStringLiteral("Repair"),
                                                           2, 250.0 + 50 * i, 500.0 + 100 * i);
        repair.unitId = std::optional<QString>(QStringLiteral("hr"));
        db.serviceInvoiceItems().insert(repair);
    }
    auto back = SalesReturnsCompanion::insert(QStringLiteral("r1"), tenant, QStringLiteral("SR-0001"));
    back.returnDate = QDateTime(QDate(2025, 3, 21), QTime(9, 0));
    back.returnedTotal = 900.0;
    db.salesReturns().insert(back);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-reports-hub");
    QDir().mkpath(folder);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            ReportsHubScreen hub(&rights, [](const QString&) {});
            hub.resize(1200, 900);
            save(hub, folder, QStringLiteral("hub_wide_%1.png").arg(code));
            hub.resize(520, 900);
            save(hub, folder, QStringLiteral("hub_narrow_%1.png").arg(code));
        }
        {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            auto* table = new ReportTable(kv::t(QStringLiteral("noData")));
            table->setModel(fortyRows());
            column->addWidget(new ReportFill(table));
            ReportPage page(content);
            page.resize(1100, 760);
            save(page, folder, QStringLiteral("table_wide_%1.png").arg(code));
            table->_onHeaderTap(kv::t(QStringLiteral("amount")));
            table->_onHeaderTap(kv::t(QStringLiteral("amount")));
            table->_goToPage(1);
            save(page, folder, QStringLiteral("table_sorted_page2_%1.png").arg(code));
            page.resize(640, 900);
            save(page, folder, QStringLiteral("table_compact_%1.png").arg(code));
        }
    }
    // The sales reports over a small file, each tab computed at once in place of the worker.
    QTemporaryDir scratch;
    auto connection = SqliteExecutor::openEncrypted(scratch.filePath(QStringLiteral("business.db")),
                                                    databaseKeyForPassword(QStringLiteral("secret1")));
    AppDatabase db(*connection);
    db.migrate();
    const QString tenant = QStringLiteral("t1");
    sampleSales(db, tenant);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    std::optional<ReportPreviewRequest> printed;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        env.run = [&db](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                        ReportEnvironment::Failed) {
            QMetaObject::invokeMethod(owner, [&db, compute, done] { done(compute(db)); }, Qt::QueuedConnection);
        };
        env.preview = [&printed](QWidget*, const ReportPreviewRequest& request) { printed = request; };
        SalesReportSwitches switches{[] { return true; }, [] { return true; }, code};
        SalesReportsScreen screen(env, salesReportsScreenSpec(switches));
        screen.resize(1100, 760);
        save(screen, folder, QStringLiteral("sales_summary_%1.png").arg(code));
        screen.selectTab(QStringLiteral("sales_invoice_report"));
        save(screen, folder, QStringLiteral("sales_invoices_%1.png").arg(code));
        for (const char* tab : {"sales_by_customer", "sales_by_product", "sales_by_product_customer", "service_invoice_report",
                                "service_revenue_report", "additional_services_report"}) {
            screen.selectTab(QString::fromLatin1(tab));
            save(screen, folder, QStringLiteral("%1_%2.png").arg(QString::fromLatin1(tab), code));
        }
        // The by-customer tab's print in the screen's language, its first page as a picture.
        screen.selectTab(QStringLiteral("sales_by_customer"));
        settle();
        screen.printTab(reportTabIndex(screen.state().tabs(), QStringLiteral("sales_by_customer")));
        if (printed) {
            const PdfReadBack pdf(printed->prepare(code, PageFormat{841.89, 595.28, 36, 36, 36, 36})());
            const QString file = QDir(folder).filePath(QStringLiteral("sales_by_customer_print_%1.png").arg(code));
            std::printf("%s %s\n", pdf.ready() && pdf.render(0, 1.5).save(file) ? "wrote" : "could not write", qPrintable(file));
            printed.reset();
        }
    }
    return 0;
}
