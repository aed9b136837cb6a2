// Draws the till in English and Dari, wide and narrow (the cart closed and open), into the
// folder given as the first argument (default /tmp/shots-pos), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_grid.h"
#include "features/pos/product_panel.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "print/till_receipt.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/pdf_printing.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The seeded rows, the signed-in user and the receipt all carry this one tenant id, so change it
// only here.
const QString tenant = QStringLiteral("tenant-1");

// A small picture as a product's stored image.
QString pictureText(const QColor& colour)
{
    // RGB32 has no transparency, so the picture is opaque. A QImage of a given size starts with
    // undefined pixels, which is why the fill below covers all of it before the circle is drawn.
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour.lighter(160));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(45, 25, 70, 70));
    // The painter has to let go of the image before it is saved below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension from which Qt could choose one.
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Fills an empty, migrated database with one small shop. Units and categories go in before the
// products that refer to them by id, and main relies on the ids p1, p3, a-cust and a-bank.
void seed(AppDatabase& db)
{
    db.units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Pcs")));
    db.units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    db.categories().insert(CategoriesCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("Drinks")));
    db.categories().insert(CategoriesCompanion::insert(QStringLiteral("c2"), tenant, QStringLiteral("Groceries")));
    db.categories().insert(CategoriesCompanion::insert(QStringLiteral("c3"), tenant, QStringLiteral("Mobiles")));
    struct Item {
        const char* id;
        const char* name;
        const char* category;
        // Price of one piece, also for a boxed product: p3 costs 25 a piece, so its box of 12
        // comes to 300.
        double price;
        double quantity;
        // A default QColor() is invalid and means that the product gets no picture, as with p5 and
        // p8.
        QColor colour;
        bool boxed;
    };
    // The rows differ on purpose: p2 has a stock of 0, p3 is also sold by the box, p5 and p8 have
    // no picture, and the names vary in length.
    const Item items[] = {
        {"p1", "Green tea 500 g", "c1", 180, 48, QColor(0x10B981), false},
        {"p2", "Basmati rice 5 kg", "c2", 820, 0, QColor(0xF59E0B), false},
        {"p3", "Mineral water 1.5 l, box of 12", "c1", 25, 150, QColor(0x3B82F6), true},
        {"p4", "Galaxy A15", "c3", 14500, 5, QColor(0x6366F1), false},
        {"p5", "Cardamom 100 g", "c2", 95, 30, QColor(), false},
        {"p6", "Dried apricots 1 kg", "c2", 420, 12, QColor(0xEF4444), false},
        {"p7", "Orange juice 1 l", "c1", 110, 24, QColor(0xFB923C), false},
        {"p8", "Sugar 1 kg", "c2", 75, 60, QColor(), false},
    };
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("a-cust"), tenant, QStringLiteral("customer"),
                                                   QStringLiteral("Ahmad Shah Traders")));
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("a-bank"), tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("a-cash"), tenant, QStringLiteral("cash"), QStringLiteral("Front till")));
    for (const Item& item : items) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(item.id), tenant, QString::fromUtf8(item.name));
        row.categoryId = std::optional<QString>(QString::fromLatin1(item.category));
        row.sellingPrice = item.price;
        row.quantity = item.quantity;
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        if (item.boxed) {
            row.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
            row.unit2Factor = 12.0;
        }
        // Without a valid colour the image stays unset, so the grid has to draw the product
        // without one.
        if (item.colour.isValid())
            row.image = std::optional<QString>(pictureText(item.colour));
        db.products().insert(row);
    }
}

// Lets the widget settle, writes it as a picture and reports the outcome on standard output.
// Callers put this call on the left of "&& ok", so a picture that failed earlier does not stop the
// later ones from being written.
bool save(QWidget& widget, const QString& file)
{
    // Handling the first batch of events can post new ones, such as layout and repaint requests;
    // the second call delivers those before the grab.
    QApplication::processEvents();
    QApplication::processEvents();
    const bool saved = widget.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // value already set in the environment wins, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-pos");
    QDir().mkpath(folder);
    ProductThumb::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));

    // Declared before the connection and the database, so it is destroyed after them: the folder
    // is deleted only once they are gone.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    PermissionState rights;
    // With the whole catalogue granted, no part of the till is missing from the pictures for want
    // of a right.
    rights.setPermissions(allPermissions());

    PosEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    // The lambda holds its own shared pointer, so the database lives at least as long as the
    // environment.
    env.database = [db] { return db; };
    env.permissions = &rights;
    // A fixed time keeps the date on the receipt the same from run to run.
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(10, 30)); };
    env.baseCurrencySymbol = [] { return QStringLiteral("؋"); };

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // The language is set before the screen is built, and each language gets a new screen, so
        // no cart or search text carries over from the previous one.
        useLanguage(code);
        PosScreen screen(env);
        screen.resize(1280, 800);
        screen.show();
        QApplication::processEvents();
        // Sorting by name puts Green tea (p1) ahead of Mineral water (p3), so p1 becomes the first
        // line, whose quantity is set to 3 below.
        const auto products = db->products().select(Query{.orderBy = QStringLiteral("\"name_en\" ASC")});
        for (const Product& product : products) {
            if (product.id == u"p1" || product.id == u"p3")
                screen.state().addProduct(product);
        }
        screen.state().activeCart().lines.front().qty = 3;
        // A second cart makes the tabs show more than one. Opening it also makes it active, so the
        // till goes back to the filled cart.
        screen.state().addTab();
        screen.state().switchTab(0);
        screen.redraw();
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_wide_%1.png").arg(code))) && ok;

        // A customer, a discount and cash handed over: the change shows.
        CartTab& cart = screen.state().activeCart();
        // The reference stays in use until the cart is reset further down; no tab is opened or
        // closed in between.
        cart.walkIn = false;
        cart.customerId = QStringLiteral("a-cust");
        cart.discountText = QStringLiteral("10");
        cart.discountValue = 10;
        cart.discountIsPercent = true;
        // The cart holds 3 × 180 + 1 × 300 = 840. Less 10 % that is 756, so 1000 received gives
        // 244 back.
        cart.receivedText = QStringLiteral("1000");
        // The fields above are written directly, so the screen has to be told to draw them.
        screen.redraw();
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_payment_%1.png").arg(code))) && ok;
        cart.paymentMethod = QStringLiteral("bank");
        cart.bankAccountId = QStringLiteral("a-bank");
        screen.redraw();
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_bank_%1.png").arg(code))) && ok;

        // Filled by hand, not from the cart, with the same figures: 840 less 84 is 756. A change
        // to the seeded prices or to the cart above has to be repeated here.
        TillReceipt receipt;
        receipt.currencySymbol = QStringLiteral("؋");
        receipt.date = env.clock();
        receipt.number = QStringLiteral("INV-D-00042");
        receipt.lines
            = {{QStringLiteral("Green tea 500 g"), 3, 180, QStringLiteral("u-pc"), QStringLiteral("Pcs")},
               {QStringLiteral("Mineral water 1.5 l, box of 12"), 1, 300, QStringLiteral("u-box"), QStringLiteral("Box")}};
        receipt.subtotal = 840;
        receipt.discount = 84;
        receipt.total = 756;
        receipt.paid = 1000;
        receipt.tenantId = tenant;
        const PdfReadBack pdf(buildTillReceiptPdf(*db, receipt, code));
        const bool rendered
            = pdf.ready() && pdf.render(0, 3.0).save(QDir(folder).filePath(QStringLiteral("pos_receipt_%1.png").arg(code)));
        std::printf("%s receipt %s\n", rendered ? "wrote" : "could not write", qPrintable(code));
        ok = rendered && ok;

        // The same receipt through the system print dialog, as "Print to File" writes it.
        const QString printedFile = QDir(folder).filePath(QStringLiteral("pos_receipt_printed_%1.pdf").arg(code));
        // Removes the result of an earlier run; otherwise an old PDF could pass for a print that
        // failed.
        QFile::remove(printedFile);
        // The print dialog is modal and holds up the code that opened it, so a timer firing inside
        // the dialog's own event loop has to answer it. Ticks before the dialog appears find
        // nothing and wait for the next one.
        QTimer accept;
        accept.setInterval(10);
        QObject::connect(&accept, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            accept.stop();
            dialog->accept();
            // Set after accept(), so that the dialog's own choice of printer does not replace the
            // PDF output. The dialog's event loop returns only after this handler ends, so both
            // settings are in place before printing starts.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(printedFile);
        });
        accept.start();
        printThermalReceipt(
            &screen, [&](const PageFormat& format) { return buildTillReceipt(*db, receipt, code, format); }, std::nullopt,
            receipt.number);
        QFile printedPdf(printedFile);
        // A file that does not open is passed on as empty bytes, so ready() alone decides below
        // whether the print worked.
        const PdfReadBack printed(printedPdf.open(QIODevice::ReadOnly) ? printedPdf.readAll() : QByteArray());
        const bool printedOk = printed.ready()
            && printed.render(0, 3.0).save(QDir(folder).filePath(QStringLiteral("pos_receipt_printed_%1.png").arg(code)));
        std::printf("%s printed receipt %s: %.1f x %.1f pt, %d page(s)\n", printedOk ? "wrote" : "could not write",
                    qPrintable(code), printed.ready() ? printed.pageSize(0).width() : 0.0,
                    printed.ready() ? printed.pageSize(0).height() : 0.0, printed.ready() ? printed.pageCount() : 0);
        ok = printedOk && ok;
        // Back to a plain cash sale for the remaining pictures. The discount stays marked as a
        // percentage, but 0 % takes nothing off.
        cart.paymentMethod = QStringLiteral("cash");
        cart.walkIn = true;
        cart.discountText.clear();
        cart.discountValue = 0;
        cart.receivedText.clear();
        screen.redraw();

        // Typed in capitals while the stored name is "Green tea 500 g", so the picture shows how
        // the search treats case.
        screen.productPanel()->searchField()->setText(QStringLiteral("TEA"));
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_search_%1.png").arg(code))) && ok;
        // No seeded product has this in its name, which gives the picture of an empty result.
        screen.productPanel()->searchField()->setText(QStringLiteral("saffron"));
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_empty_%1.png").arg(code))) && ok;
        screen.productPanel()->searchField()->clear();

        screen.resize(720, 900);
        // Adding products and carts opens the cart, so it is closed by hand to show the products
        // at this width first.
        screen.state().cartOpen = false;
        screen.redraw();
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_narrow_%1.png").arg(code))) && ok;
        screen.state().cartOpen = true;
        screen.redraw();
        ok = save(screen, QDir(folder).filePath(QStringLiteral("pos_narrow_cart_%1.png").arg(code))) && ok;
    }
    kv::setTranslateHook({});
    // One failed picture is enough for exit code 1, though the others have still been attempted.
    return ok ? 0 : 1;
}
