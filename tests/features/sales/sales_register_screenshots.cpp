// Draws the sales hub with its invoice list (wide grid, narrow cards, a chosen display currency)
// and the first page of an invoice's A4 and roll documents in English and Dari into the folder
// given as the first argument (default /tmp/shots-sales-register), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/sales/invoice_print_screen.h"
#include "features/sales/sale_detail_screen.h"
#include "features/sales/sale_print.h"
#include "features/sales/sale_return_dialog.h"
#include "features/sales/sales_hub_screen.h"
#include "features/sales/sales_screen.h"
#include "print/pdf_fonts.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString tenant = QStringLiteral("tenant-1");

// Dates, amounts and states all follow from the loop index, so two runs draw the same invoices and
// their pictures can be compared.
void seed(AppDatabase& db)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                           QStringLiteral("Afghani"));
    afn.isBase = true;
    db.currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("cur-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US Dollar"));
    usd.exchangeRate = 70.0;
    db.currencies().insert(usd);
    // The position gives the id, c0 to c3. Invoices use c0 to c2, so Kabul Pharmacy appears among
    // the accounts without a sale.
    const QStringList names{QStringLiteral("Ahmad Wali Traders"), QStringLiteral("Ahmadi, Karim"),
                            QStringLiteral("Zarghona Store"), QStringLiteral("Kabul Pharmacy")};
    for (int i = 0; i < names.size(); ++i)
        db.accounts().insert(
            AccountsCompanion::insert(QStringLiteral("c%1").arg(i), tenant, QStringLiteral("customer"), names[i]));
    auto year
        = FiscalYearsCompanion::insert(QStringLiteral("fy26"), tenant, QStringLiteral("1405"),
                                       QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    db.fiscalYears().insert(year);
    const char* statuses[] = {"paid", "partial", "unpaid", "paid", "cancelled", "paid"};
    // Enough rows for the list to run on to a second page, which main() draws as well.
    for (int i = 0; i < 23; ++i) {
        // The tail of the number is the index in base 36: i = 10 gives INV-D-1050-ma, so the list
        // also has to fit numbers that end in letters.
        auto row = SalesInvoicesCompanion::insert(QStringLiteral("s%1").arg(i), tenant,
                                                  QStringLiteral("INV-D-%1-m%2").arg(1040 + i).arg(i, 0, 36));
        // Integer division puts three invoices on each day, going backwards: i = 0 to 2 fall on 21
        // March, 3 to 5 on 20 March, and i = 22 on 14 March. The hour runs from 9 to 16.
        const QDateTime date(QDate(2026, 3, 21).addDays(-i / 3), QTime(9 + i % 8, 15));
        row.invoiceDate = date;
        row.createdAt = date;
        row.updatedAt = date.addSecs(3600);
        row.paymentStatus = QString::fromLatin1(statuses[i % 6]);
        // Each fourth invoice has no customer and shows as a walk-in sale.
        row.customerId = i % 4 == 3 ? std::nullopt : std::optional<QString>(QStringLiteral("c%1").arg(i % 4));
        const double total = 850 + 137.5 * i;
        row.total = total;
        row.subtotal = total;
        // Follows the status list by the same i % 6: index 1 is partial and pays half, index 2 is
        // unpaid and pays nothing. For i = 1 the total is 987.5 and 493.75 is paid.
        row.amountPaid = i % 6 == 1 ? total / 2 : (i % 6 == 2 ? 0 : total);
        row.isEdited = i % 7 == 2;
        // Amounts are stored in the invoice's own currency beside the rate used. For i = 5 the
        // total of 1537.5 AFN becomes about 21.96 USD at 70.
        if (i % 5 == 0) {
            row.currencyId = QStringLiteral("cur-usd");
            row.exchangeRateAtInvoice = 70.0;
            row.total = total / 70.0;
            row.amountPaid = total / 70.0;
        }
        db.salesInvoices().insert(row);
    }
    auto box = UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box"));
    db.units().insert(box);
    auto tea = ProductsCompanion::insert(QStringLiteral("p1"), tenant, QStringLiteral("Green tea 500 g"));
    tea.sellingPrice = 180;
    tea.unitId = QStringLiteral("u-box");
    db.products().insert(tea);
    auto rice = ProductsCompanion::insert(QStringLiteral("p2"), tenant, QStringLiteral("Basmati rice 5 kg"));
    rice.sellingPrice = 820;
    db.products().insert(rice);
    // Invoice s1 is the one with a line, 4 x 180 = 720, which is why the return dialog, the detail
    // page and the printed documents below all use it.
    auto item = SalesInvoiceItemsCompanion::insert(QStringLiteral("it1"), QStringLiteral("s1"), QStringLiteral("p1"),
                                                   QStringLiteral("Green tea 500 g"), 4, 180, 720);
    db.salesInvoiceItems().insert(item);
}

// Returns whether the picture was written, so the caller can go on with the others and still
// report the failure. The image format follows from the suffix of the name.
bool save(QWidget& widget, const QString& folder, const QString& name)
{
    // Widgets made after the window showed appear, and their layouts settle, in later turns.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// Draws the first page of a finished PDF to a picture. The buffer is declared before the document
// because the document reads from it and must be destroyed first.
bool savePdfPage(const QByteArray& bytes, const QString& folder, const QString& name)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Page sizes are in points; 1.5 pixels to the point turns an A4 page of 595 x 842 into roughly
    // 893 x 1263 pixels.
    const QSizeF size = document.pagePointSize(0) * 1.5;
    QImage image = document.render(0, size.toSize());
    // The renderer leaves unprinted areas transparent, so the page is laid on white; otherwise
    // dark text could vanish in a viewer with a dark ground.
    QImage framed(image.size(), QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(0, 0, image);
    painter.end();
    const QString file = QDir(folder).filePath(name);
    const bool ok = framed.save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set is respected, so the screens can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-sales-register");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_SHOTS_ASSET_DIR));

    // Declared before the connection and the database so that it is destroyed after them; its
    // destructor removes the folder with the database file in it.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The migration comes first because seed() needs the tables to exist.
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    const FiscalYear year = *db->fiscalYears().findByKey(QStringLiteral("fy26"));

    SalesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    // The environment keeps a plain pointer, so `rights` is declared before it and outlives it and
    // the screens.
    env.permissions = &rights;
    // Fixed at the evening of the newest invoices' day, so each seeded sale lies in the past
    // whenever the program runs.
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(18, 30)); };
    env.currencies = [db] { return currencyListOrder(db->currencies().select()); };
    env.baseSymbol = [] { return QStringLiteral("؋"); };
    env.customerNames = [db] { return loadAccountNames(*db, tenant); };
    env.customerAccounts = [db] {
        return db->accounts().select(Query{.where = QStringLiteral("type = 'customer'"), .orderBy = QStringLiteral("name")});
    };
    // Marks two invoices as returned without writing any return into the database.
    env.returnedInvoiceIds = [] { return QSet<QString>{QStringLiteral("s3"), QStringLiteral("s9")}; };
    env.fiscalYearView = [year](const std::optional<FiscalYear>& chosen) { return FiscalYearView{chosen, year, {}, true}; };
    env.currencySymbols = [] {
        return QHash<QString, QString>{{QStringLiteral("cur-afn"), QStringLiteral("؋")},
                                       {QStringLiteral("cur-usd"), QStringLiteral("$")}};
    };
    env.userNames = [] { return QHash<QString, QString>{}; };
    env.activeLanguages = [] {
        return QList<PreviewLanguage>{{QStringLiteral("en"), QStringLiteral("English"), {}},
                                      {QStringLiteral("fa"), QStringLiteral("Dari"), QStringLiteral("دری")}};
    };
    env.printRef = [db] {
        InvoicePrintRef ref;
        ref.db = db;
        ref.tenantId = tenant;
        return ref;
    };

    // In the lines below the save stands to the left of &&, so it runs even after an earlier
    // failure. One failed picture makes the exit code 1, but the rest are still drawn.
    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the screens are built, so that their texts are made in this language. The
        // inner blocks destroy each screen before the next one opens.
        useLanguage(code);
        {
            SalesHubScreen hub(env);
            hub.resize(1360, 900);
            hub.show();
            QApplication::processEvents();
            auto* list = qobject_cast<SalesScreen*>(hub.hub()->currentBody());
            // Taps the second row so that the picture shows a selected invoice.
            list->tapInvoice(list->state().result().slice.rows[1]);
            QApplication::processEvents();
            ok = save(hub, folder, QStringLiteral("sales_hub_%1.png").arg(code)) && ok;
            list->setDisplayCurrency(QStringLiteral("cur-usd"));
            list->toggleSelectMode();
            list->toggleRow(list->state().result().slice.rows[0].id);
            // Pages count from zero, so 1 is the second page, as the file name says. The row
            // ticked just before stood on the page that is left here.
            list->goToPage(1);
            QApplication::processEvents();
            ok = save(hub, folder, QStringLiteral("sales_list_usd_page2_%1.png").arg(code)) && ok;
        }
        {
            SalesScreen narrow(env, false);
            // Well under the 900 pixels the list needs for its grid, so the invoices are drawn as
            // cards.
            narrow.resize(620, 1000);
            narrow.show();
            QApplication::processEvents();
            narrow.setStatus(QStringLiteral("paid"));
            QApplication::processEvents();
            ok = save(narrow, folder, QStringLiteral("sales_cards_%1.png").arg(code)) && ok;
        }
        // Captures the code by value because `env` outlives the loop variable. Screens built from
        // here on in this pass get it.
        env.languageCode = [code] { return code; };
        {
            SaleReturnDialog dialog(env, *db->salesInvoices().findByKey(QStringLiteral("s1")));
            // Loading fills `returns` from the lines of s1, so it must come before returns[0] is
            // touched.
            dialog.load();
            dialog.state().returns[0].qtyText = QStringLiteral("1");
            dialog.state().addExchange(*db->products().findByKey(QStringLiteral("p2")));
            // The quantity and the exchanged product were put into the state directly, past the
            // input fields, so the dialog has to be built again to show them.
            dialog.rebuild();
            dialog.show();
            ok = save(dialog, folder, QStringLiteral("sale_return_dialog_%1.png").arg(code)) && ok;
        }
        {
            SaleDetailScreen page(env, QStringLiteral("s1"));
            page.resize(900, 760);
            page.show();
            ok = save(page, folder, QStringLiteral("sale_detail_%1.png").arg(code)) && ok;
        }
        {
            // Takes the place of the timer: work due at once runs inside the call, and work with a
            // delay is dropped. The screen therefore does not have to wait for a timer before its
            // picture is taken.
            InvoicePrintScreen print(env, QStringLiteral("s1"), [](QObject*, int ms, std::function<void()> work) {
                if (ms == 0)
                    work();
            });
            print.resize(1000, 1000);
            print.show();
            ok = save(print, folder, QStringLiteral("invoice_print_%1.png").arg(code)) && ok;
        }
        InvoicePrintRef ref;
        ref.db = db;
        ref.tenantId = tenant;
        const SalesInvoice invoice = *db->salesInvoices().findByKey(QStringLiteral("s1"));
        ok = savePdfPage(buildSalesInvoicePdf(QStringLiteral("Ahmadi, Karim"), invoice, code, a4PageFormat(), ref), folder,
                         QStringLiteral("sale_invoice_a4_%1.png").arg(code))
            && ok;
        // The roll is the last entry in the list of page formats; a format added after it would
        // change what this picture shows.
        ok = savePdfPage(
                 buildSalesInvoicePdf(QStringLiteral("Ahmadi, Karim"), invoice, code, invoicePageFormats().back().second, ref),
                 folder, QStringLiteral("sale_invoice_roll_%1.png").arg(code))
            && ok;
    }
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
