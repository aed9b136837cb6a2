// Draws the purchase editor with lines, batch, expiry and tax in English and Dari into the
// folder given as the first argument (default /tmp/shots-purchases), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_line_grid.h"
#include "features/purchases/purchases_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Shared by the seeded rows and the signed-in session. The two must agree, since purchases are
// loaded by tenant and would not be found under another one.
const QString tenant = QStringLiteral("tenant-1");

// Fills a freshly migrated database. Rows that others refer to go in first: units before products,
// the vendor before the purchases, products and purchases before the purchase lines.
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
    auto store = WarehousesCompanion::insert(QStringLiteral("w1"), tenant, QStringLiteral("Main store"));
    store.isDefault = true;
    db.warehouses().insert(store);
    db.warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w2"), tenant, QStringLiteral("Kabul depot")));
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    auto vendor
        = AccountsCompanion::insert(QStringLiteral("v1"), tenant, QStringLiteral("vendor"), QStringLiteral("Herat Tea House"));
    vendor.phone = std::optional<QString>(QStringLiteral("0700 123 456"));
    db.accounts().insert(vendor);
    db.units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
    db.units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    // Adds a product counted in pieces and sold at 1.4 times its cost, so a cost of 650 gives a
    // selling price of 910.
    const auto product = [&db](const char* id, const QString& name, double cost) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(id), tenant, name);
        row.purchasePrice = cost;
        row.sellingPrice = cost * 1.4;
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        db.products().insert(row);
    };
    product("p1", QStringLiteral("Green tea 500 g"), 120);
    product("p2", QStringLiteral("Basmati rice 5 kg"), 650);
    product("p3", QStringLiteral("Black tea 250 g"), 90);
    product("p4", QStringLiteral("Teapot, glass"), 300);
    // Gives p1 alone a second unit, a box of 12 pieces, by updating the row the helper has just
    // inserted.
    ProductsCompanion boxes;
    boxes.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
    boxes.unit2Factor = 12.0;
    db.products().update(boxes, QStringLiteral("\"id\" = 'p1'"), {});

    // Saved purchases for the list: every payment status, goods in transit, an edited one.
    struct Saved {
        const char* id;
        const char* number;
        int day;
        const char* status;
        double total;
        double paid;
        const char* transit;
        bool edited;
    };
    // The partial purchases leave 3200 - 1200 = 2000 and 2750.5 - 1000 = 1750.5 to pay. Only pi3
    // is marked as edited, and it is also the one whose panel is drawn later.
    const Saved saved[] = {
        {"pi1", "PUR-1773990000001", 2, "paid", 1450, 1450, "received", false},
        {"pi2", "PUR-1773990000002", 5, "unpaid", 6500, 0, "none", false},
        {"pi3", "PUR-1773990000003", 9, "partial", 3200, 1200, "partial", true},
        {"pi4", "PUR-1773990000004", 12, "paid", 900, 900, "received", false},
        {"pi5", "PUR-1773990000005", 18, "partial", 2750.5, 1000, "received", false},
    };
    for (const Saved& row : saved) {
        auto invoice = PurchaseInvoicesCompanion::insert(QString::fromLatin1(row.id), tenant, QString::fromLatin1(row.number));
        invoice.supplierId = std::optional<QString>(QStringLiteral("v1"));
        invoice.invoiceDate = QDateTime(QDate(2026, 3, row.day), QTime(10, 0));
        // One day after the purchase. A day of 31 in the table would ask for 32 March, which is no
        // valid date.
        invoice.updatedAt = QDateTime(QDate(2026, 3, row.day + 1), QTime(9, 0));
        invoice.paymentStatus = QString::fromLatin1(row.status);
        invoice.subtotal = row.total;
        invoice.total = row.total;
        invoice.amountPaid = row.paid;
        invoice.transitStatus = QString::fromLatin1(row.transit);
        invoice.isEdited = row.edited;
        if (row.edited)
            invoice.editedByUserId = std::optional<QString>(QStringLiteral("u-x"));
        invoice.notes = std::optional<QString>(QStringLiteral("Delivered by road from Herat"));
        db.purchaseInvoices().insert(invoice);
    }
    // Only pi3 gets lines. They add up to its total, 20 × 120 + 8 × 100 = 3200, so the panel's
    // items and figures agree; keep them in step when changing either.
    db.purchaseInvoiceItems().insert(PurchaseInvoiceItemsCompanion::insert(
        QStringLiteral("it1"), QStringLiteral("pi3"), QStringLiteral("p1"), QStringLiteral("Green tea 500 g"), 20, 120, 2400));
    db.purchaseInvoiceItems().insert(PurchaseInvoiceItemsCompanion::insert(
        QStringLiteral("it2"), QStringLiteral("pi3"), QStringLiteral("p3"), QStringLiteral("Black tea 250 g"), 8, 100, 800));
}

// Draws the widget with its children into a picture and saves it in the format given by the file's
// ending. A failure is printed and returned, not thrown, so the run can go on to the next picture.
bool save(QWidget& widget, const QString& folder, const QString& name)
{
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// The second pass handles work that was posted while the first one ran, such as a layout after new
// widgets appear. It does not wait for timers that are not yet due.
void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

// Draws every picture even after one has failed, and returns 0 only when all of them were written.
int main(int argc, char** argv)
{
    // Has to be set before QApplication is made, which reads it to pick the platform. A value
    // already in the environment is kept, so the same program can also draw on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-purchases");
    QDir().mkpath(folder);

    // Declared before the connection and the database, so it is destroyed after them and the
    // folder is removed only once the file is closed.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // Creates the tables, so it must run before the seeding.
    db->migrate();
    seed(*db);
    // The environment holds only a pointer to this object, so it has to outlive the screens; being
    // declared before the environment ensures that.
    PermissionState rights;
    rights.setPermissions(allPermissions());

    PurchasesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    // A fixed time after all the seeded dates, so the pictures do not change with the day they are
    // drawn on.
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(10, 30)); };
    env.showTax = [] { return true; };
    env.useBatch = [] { return true; };
    env.useExpiry = [] { return true; };

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the widgets are built, so their texts come out in this language. The block
        // below destroys the view before the language changes again.
        useLanguage(code);
        {
            PurchaseCreateView view(env, std::nullopt, {}, {});
            view.shortcuts()->setBindings(resolveShortcuts(std::nullopt));
            view.resize(1280, 1000);
            view.show();
            settle();
            PurchaseCreateViewState& state = view.state();
            // Choosing a product in the last row makes a new blank row follow it. That is why the
            // second line can be filled only after this call; before it, lines[1] need not exist.
            state.selectProduct(state.lines[0].id, state.products[1]);
            state.lines[0].qtyText = QStringLiteral("4");
            state.lines[0].batchText = QStringLiteral("GT-2026-03");
            state.lines[0].expiry = QDate(2027, 9, 30);
            state.lines[0].discText = QStringLiteral("5");
            state.selectProduct(state.lines[1].id, state.products[0]);
            state.lines[1].qtyText = QStringLiteral("10");
            state.lines[1].taxText = QStringLiteral("10");
            state.lines[1].warehouseId = QStringLiteral("w2");
            state.chooseVendor(QStringLiteral("v1"));
            state.paidText = QStringLiteral("1500");
            state.notes = code == u"en" ? QStringLiteral("Invoice 4471 of the vendor") : QStringLiteral("فاکتور ۴۴۷۱ فروشنده");
            // The values were written into the state directly and not typed, so the grid and then
            // the rest of the view have to be brought up to date before the picture.
            view.lineGrid()->sync();
            view.refresh();
            // Takes the focus out of the grid, so no cell is drawn as being edited.
            view.createButton()->setFocus();
            settle();
            // The save stands before "&& ok" on purpose: the other way round, one failed picture
            // would skip all the later ones.
            ok = save(view, folder, QStringLiteral("purchase_editor_%1.png").arg(code)) && ok;

            // The product list open under the trailing row.
            const int blank = state.lines.back().id;
            // The cell is found by its row position, while the state is told of the edit by the
            // line's id. Both mean the blank row at the end.
            QLineEdit* cell = view.lineGrid()->textCell(state.lines.size() - 1, PurchaseCreateViewState::Cell::product);
            cell->setFocus(Qt::OtherFocusReason);
            settle();
            cell->setText(QStringLiteral("tea"));
            // Setting a line edit's text from code does not send textEdited, so the state is told
            // by hand, as if someone had typed it.
            state.productTextEdited(blank, QStringLiteral("tea"));
            settle();
            ok = save(view, folder, QStringLiteral("purchase_suggestions_%1.png").arg(code)) && ok;

            // Reuses the same view with its lines and the typed "tea", so this picture shows how a
            // filled editor rearranges itself at a smaller width.
            view.resize(680, 1300);
            settle();
            ok = save(view, folder, QStringLiteral("purchase_editor_narrow_%1.png").arg(code)) && ok;
        }
    }
    // The purchases list: the grid with the panel of an edited purchase, and the narrow cards.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            PurchasesScreen list(env, false, QStringLiteral("pi3"));
            list.resize(1400, 800);
            list.show();
            settle();
            ok = save(list, folder, QStringLiteral("purchases_list_%1.png").arg(code)) && ok;
        }
        {
            // Inside a window, as the shell holds it.
            QWidget window;
            // The window owns the layout, and adding the list to it makes the window its parent.
            // The list is therefore deleted with the window at the end of the block.
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* list = new PurchasesScreen(env, false);
            layout->addWidget(list);
            window.resize(560, 900);
            window.show();
            settle();
            ok = save(window, folder, QStringLiteral("purchases_cards_%1.png").arg(code)) && ok;
            // Dereferenced without a check, which relies on the seeding having stored pi3 under
            // this tenant.
            list->openDetail(*loadPurchaseById(*db, tenant, QStringLiteral("pi3")));
            settle();
            ok = save(window, folder, QStringLiteral("purchases_cards_panel_%1.png").arg(code)) && ok;
        }
    }
    // Takes the translation hook out while the application object still exists.
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
