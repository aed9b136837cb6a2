// Draws the new-sale editor with two lines in English and Dari into the folder given as the
// first argument (default /tmp/shots-sales), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_service.h"
#include "features/sales/additional_service_dialog.h"
#include "features/sales/sale_create_screen.h"
#include "features/sales/sale_line_grid.h"
#include "print/invoice_pdf.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/imei_picker_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Renders PNG pictures of the sales screens by driving the real widgets against a freshly seeded,
// encrypted temporary database. main seeds once, builds one environment for the views, and per
// language draws the editor wide and narrow before handing over to shootGridAndImeis and
// shootServices. A shot writes its input straight into the view's state, then rebuilds and
// refreshes the view, shows it, lets the event loop run and grabs the result. The outcomes of the
// saves are folded into one flag that becomes the exit code. The tenant id is shared by the seeded
// rows and the environment, so the two have to agree.
const QString tenant = QStringLiteral("tenant-1");

// The pictures depend on these rows by id (c1, v1, ph, cur-usd) and by position. Positions in
// state.products do not follow the order of insertion: index 0 is the rice with its cost of 650,
// though p1 goes in first. Adding a product can therefore change which ones the shots show.
void seed(AppDatabase& db)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                           QStringLiteral("Afghani"));
    afn.isBase = true;
    db.currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("cur-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US Dollar"));
    // One dollar is 70 afghani. The service in shootServices relies on it: 700 and 1050 afghani
    // there are written as 10 and 15 dollars.
    usd.exchangeRate = 70.0;
    db.currencies().insert(usd);
    auto store = WarehousesCompanion::insert(QStringLiteral("w1"), tenant, QStringLiteral("Main store"));
    store.isDefault = true;
    db.warehouses().insert(store);
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("customer"),
                                                   QStringLiteral("Ahmad Wali Traders")));
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    // The only vendor seeded, so it is the one the service dialog can pick, and its id is the one
    // the resold service names.
    auto freight
        = AccountsCompanion::insert(QStringLiteral("v1"), tenant, QStringLiteral("vendor"), QStringLiteral("Kabul Freight"));
    freight.phone = std::optional<QString>(QStringLiteral("0700 123 456"));
    db.accounts().insert(freight);
    // Sets only cost and selling price; stock is received separately below, so a product made here
    // starts without any.
    const auto product = [&db](const char* id, const QString& name, double cost, double price) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(id), tenant, name);
        row.purchasePrice = cost;
        row.sellingPrice = price;
        db.products().insert(row);
    };
    // The letters "tea" occur in four of these five names, which gives the suggestion list several
    // rows when shootGridAndImeis types them.
    product("p1", QStringLiteral("Green tea 500 g"), 120, 180);
    product("p2", QStringLiteral("Basmati rice 5 kg"), 650, 820);
    product("p3", QStringLiteral("Black tea 250 g"), 90, 140);
    product("p4", QStringLiteral("Teapot, glass"), 300, 450);
    product("p5", QStringLiteral("Cardamom tea 100 g"), 60, 95);
    auto phone = ProductsCompanion::insert(QStringLiteral("ph"), tenant, QStringLiteral("Galaxy A15"));
    phone.sellingPrice = 14500;
    phone.trackImei = true;
    db.products().insert(phone);
    InventoryService stock(db, tenant);
    // Only p1 and p3 receive stock, 48 and 6 pieces, at the same unit costs as their product rows.
    stock.receiveStock(QStringLiteral("p1"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 48, 120);
    stock.receiveStock(QStringLiteral("p3"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 6, 90);
    // The picker shot preselects the second and fourth available numbers, so at least four must
    // stay here. All five begin with 356789104455, which the search text of that shot relies on.
    ImeiService(db, tenant)
        .addImeis({QStringLiteral("356789104455012"), QStringLiteral("356789104455020"), QStringLiteral("356789104455038"),
                   QStringLiteral("356789104455046"), QStringLiteral("356789104455053")},
                  QStringLiteral("ph"));
}

// The page with the product list open under the trailing row, and the IMEI picker over it.
bool shootGridAndImeis(const SalesEnvironment& env, AppDatabase& db, const QString& folder, const QString& code)
{
    SaleCreateView view(env, std::nullopt, {}, {});
    view.resize(1180, 760);
    SaleCreateViewState& state = view.state();
    state.setProduct(0, state.products[1]);
    state.lines[0].qtyText = QStringLiteral("2");
    // The state was changed directly and not through the widgets, so the rows have to be rebuilt
    // and the view refreshed before it is shown.
    view.rebuildLines();
    view.refresh();
    view.show();
    view.activateWindow();
    // Keyboard focus takes effect only in an active window. The wait is at most 20 turns of 50 ms,
    // about one second, and the shot goes on even if the window never becomes active.
    for (int i = 0; i < 20 && !view.isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    // The trailing row is addressed in two ways: by its id when talking to the state, and by its
    // index when asking the view for the cell.
    const int blank = state.lines.back().id;
    QLineEdit* cell = view.productCell(state.lines.size() - 1);
    cell->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // QLineEdit::setText does not emit textEdited as typing does, so the state is told of the text
    // in a call of its own.
    cell->setText(QStringLiteral("tea"));
    state.productTextEdited(blank, QStringLiteral("tea"));
    // The count passed with the step comes from the same search text as the cell, so the highlight
    // moves within the list being shown.
    state.picker.move(1, static_cast<int>(state.resultsFor(QStringLiteral("tea")).size()));
    // The second pass gives layout and paint work queued during the first a chance to run before
    // the grab.
    QApplication::processEvents();
    QApplication::processEvents();
    const QString gridFile = QDir(folder).filePath(QStringLiteral("sale_grid_suggestions_%1.png").arg(code));
    // grab draws the view with its child widgets but no separate top-level window.
    bool ok = view.grab().save(gridFile);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(gridFile));

    const auto rows = ImeiService(db, tenant).availableFor(QStringLiteral("ph"));
    // Opens with the second and fourth numbers already chosen, so the picture has both ticked and
    // unticked rows to show.
    ImeiPickerDialog dialog(&view, QList<ProductImei>(rows.begin(), rows.end()), QStringLiteral("Galaxy A15"),
                            {rows[1].id, rows[3].id});
    // show returns at once, where a modal exec would block before the picture could be taken.
    dialog.show();
    QApplication::processEvents();
    // These eleven digits are the start of all five seeded numbers, so the search has text in it
    // and still matches the whole list.
    dialog.searchField()->setText(QStringLiteral("35678910445"));
    QApplication::processEvents();
    // The dialog is a translucent layer over the window: drawn over the page's own picture.
    QPixmap picture = view.grab();
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, dialog.grab());
    // Painting has to be finished before the pixmap is saved.
    painter.end();
    const QString imeiFile = QDir(folder).filePath(QStringLiteral("imei_picker_%1.png").arg(code));
    // The save stands before the flag, so the file is still written when the grid picture has
    // failed.
    ok = picture.save(imeiFile) && ok;
    std::printf("wrote %s\n", qPrintable(imeiFile));
    dialog.close();
    return ok;
}

// A sale in dollars with a resold service among its rows, and the service dialog in dollars
// over an invoice in afghani.
bool shootServices(const SalesEnvironment& env, const std::shared_ptr<AppDatabase>& db, const QString& folder,
                   const QString& code)
{
    SaleCreateView view(env, std::nullopt, {}, {});
    view.resize(1180, 900);
    SaleCreateViewState& state = view.state();
    state.setProduct(0, state.products[0]);
    state.lines[0].qtyText = QStringLiteral("3");
    state.applyCurrency(QStringLiteral("cur-usd"), std::nullopt);
    // The service goes straight into the state with just a vendor id, so the name belonging to
    // that id is supplied by hand.
    state.vendorNames.insert(QStringLiteral("v1"), QStringLiteral("Kabul Freight"));
    // The entry carries its amounts twice, in afghani and in dollars: 700 / 70 = 10 and 1050 / 70
    // = 15. Changing the seeded rate means changing the last pair too.
    state.services.push_back(AdditionalServiceEntry{
        QStringLiteral("v1"), code == u"en" ? QStringLiteral("Delivery to Herat") : QStringLiteral("انتقال به هرات"), 2,
        QStringLiteral("trip"), std::nullopt, 700, 1050, 10, 15});
    state.customerId = QStringLiteral("c1");
    state.receivedText = QStringLiteral("30");
    view.rebuildLines();
    view.refresh();
    view.show();
    QApplication::processEvents();
    QApplication::processEvents();
    const QString saleFile = QDir(folder).filePath(QStringLiteral("sale_foreign_service_%1.png").arg(code));
    bool ok = view.grab().save(saleFile);
    std::printf("wrote %s\n", qPrintable(saleFile));

    AdditionalServiceDialogState::Options options;
    // The lambda holds its own shared pointer, so the database lives at least as long as the
    // options do.
    options.database = [db] { return db; };
    options.tenantId = tenant;
    options.invoiceSymbol = QString::fromUtf8("\u060b");
    // A rate of 1 makes the invoice one in the base currency, while the dialog itself is switched
    // to dollars below.
    options.invoiceRate = 1.0;
    AdditionalServiceDialog dialog(options);
    AdditionalServiceDialogState& s = dialog.state();
    // With no vendor loaded the dialog is drawn without one, since first() must not be called on
    // an empty list.
    if (!s.vendors.isEmpty())
        s.pickVendor(s.vendors.first());
    s.pickCurrency(QStringLiteral("cur-usd"));
    // Field and state are both filled, here and for the unit, quantity, cost and price, because
    // setText does not count as typing and the two must agree in the picture.
    dialog.descriptionField()->setText(code == u"en" ? QStringLiteral("Installation") : QStringLiteral("نصب"));
    s.description = dialog.descriptionField()->text();
    dialog.unitField()->setText(QStringLiteral("job"));
    s.unit = QStringLiteral("job");
    dialog.qtyField()->setText(QStringLiteral("2"));
    s.qty = QStringLiteral("2");
    dialog.costField()->setText(QStringLiteral("12.5"));
    s.cost = QStringLiteral("12.5");
    dialog.priceField()->setText(QStringLiteral("20"));
    s.price = QStringLiteral("20");
    // Runs after the last input, so what the dialog derives is up to date: 2 × 12.5 is 25 dollars
    // of cost and 2 × 20 is 40 dollars of price, or 1750 and 2800 afghani.
    dialog.refresh();
    dialog.show();
    QApplication::processEvents();
    QApplication::processEvents();
    const QString dialogFile = QDir(folder).filePath(QStringLiteral("service_dialog_%1.png").arg(code));
    ok = dialog.grab().save(dialogFile) && ok;
    std::printf("wrote %s\n", qPrintable(dialogFile));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when QApplication is constructed, so this has to come first.
    // A platform already set in the environment is kept, which lets the windows be watched on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-sales");
    QDir().mkpath(folder);

    // Declared before the connection and the database, so it is destroyed after them and its
    // folder is removed once they are gone.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The tables must exist before seed writes to them.
    db->migrate();
    seed(*db);
    PermissionState rights;
    // The environment keeps a pointer to this object, which therefore has to outlive it and the
    // views.
    rights.setPermissions(allPermissions());

    SalesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    // A fixed time keeps the date in the pictures the same from run to run.
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(10, 30)); };
    env.showTax = [] { return true; };
    env.useBatch = [] { return true; };
    env.useImei = [] { return true; };

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the views of this round are built. The same code picks the matching sample
        // texts and ends the file names, so the two rounds do not overwrite each other.
        useLanguage(code);
        SaleCreateView view(env, std::nullopt, {}, {});
        view.shortcuts()->setBindings(resolveShortcuts(std::nullopt));
        view.resize(1180, 980);
        SaleCreateViewState& state = view.state();
        state.setProduct(0, state.products[0]);
        state.lines[0].qtyText = QStringLiteral("4");
        state.lines[0].discText = QStringLiteral("5");
        // Below its cost of 650, so the picture shows the warning under the grid.
        state.lines[0].priceText = QStringLiteral("600");
        // The second row is there to be filled only because the first has been given its product.
        state.setProduct(1, state.products[1]);
        state.lines[1].qtyText = QStringLiteral("2");
        state.lines[1].taxText = QStringLiteral("10");
        state.customerId = QStringLiteral("c1");
        state.receivedText = QStringLiteral("1000");
        state.notes = code == u"en" ? QStringLiteral("Deliver on Saturday") : QStringLiteral("تحویل روز شنبه");
        view.rebuildLines();
        view.refresh();
        view.receivedField()->setText(state.receivedText);
        view.show();
        QApplication::processEvents();
        // Takes the focus away from the text fields, so no caret shows up in the picture.
        view.createButton()->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("sale_editor_%1.png").arg(code));
        const bool saved = view.grab().save(file);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
        ok = ok && saved;
        // The same view is reused with its input intact, so the narrow picture differs from the
        // wide one in layout alone.
        view.resize(640, 1200);
        QApplication::processEvents();
        QApplication::processEvents();
        const QString narrow = QDir(folder).filePath(QStringLiteral("sale_editor_narrow_%1.png").arg(code));
        ok = view.grab().save(narrow) && ok;
        std::printf("wrote %s\n", qPrintable(narrow));
        // The calls stand left of the flag, so one failed picture does not stop the later ones
        // from being drawn.
        ok = shootGridAndImeis(env, *db, folder, code) && ok;
        ok = shootServices(env, db, folder, code) && ok;
    }
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
