// Draws the product list in English and Dari into the folder given as the first argument
// (default /tmp/shots-catalogue), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/catalogue/product_detail_panel.h"
#include "features/catalogue/products_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A widget has to be shown and laid out before it is grabbed. Three rounds of events let work that
// queues further work settle too. A failed write is only printed, and the run goes on with the
// next picture.
void save(QWidget& screen, const QString& folder, const QString& name)
{
    screen.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool ok = screen.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Needs a migrated, empty database, since the ids are fixed. Units and categories go in first,
// then the products that name them, then the movements of one product.
void seed(AppDatabase& db)
{
    const auto exec
        = [&db](const QString& sql, const SqlArgs& args, const QString& table) { db.customStatement(sql, args, {table}); };
    exec(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pcs', 't1', 'Pcs'), ('box', 't1', 'Box')"), {},
         QStringLiteral("units"));
    exec(QStringLiteral(
             "INSERT INTO categories (id, tenant_id, name_en) VALUES ('c1', 't1', 'Beverages'), ('c2', 't1', 'Snacks')"),
         {}, QStringLiteral("categories"));
    // The position in this list decides everything else about a product, so inserting a name in
    // the middle changes which product is inactive, expiring or boxed.
    const char* names[] = {"Green Tea 250g", "Black Tea 500g",    "Mineral Water 1.5L",
                           "Orange Juice",   "Almonds 1kg",       "Dried Apricots",
                           "Pistachios",     "Raisins Kishmish",  "Cola 330ml",
                           "Sugar 5kg",      "Basmati Rice 10kg", "Cooking Oil 5L",
                           "Chickpeas",      "Lentils Red",       "Walnuts",
                           "Honey 500g",     "Saffron 1g",        "Cardamom"};
    int i = 0;
    for (const char* name : names) {
        // Every third product, p0, p3, p6 and so on, has the box as second unit with a factor of
        // 12; the others have no second unit and a factor of 1.
        const bool boxed = i % 3 == 0;
        // Quantities come from (i * 7) % 40 against a threshold of 5. For p6 that is 42 % 40 = 2,
        // and p0 with 0 and p12 with 4 are under the threshold as well. The fifth product, p4, is
        // the inactive one, and p6 alone has an expiry date, ten days from the run.
        exec(QStringLiteral(
                 "INSERT INTO products (id, tenant_id, name_en, sku, barcode, category_id, unit_id, unit2_id, unit2_factor, "
                 "purchase_price, selling_price, quantity, low_quantity_threshold, is_active, expiry_date) "
                 "VALUES (?, 't1', ?, ?, ?, ?, 'pcs', ?, ?, ?, ?, ?, 5, ?, ?)"),
             {QStringLiteral("p%1").arg(i), QString::fromLatin1(name), QStringLiteral("SKU-%1").arg(100 + i),
              QStringLiteral("62%1").arg(1000000 + i * 37), i % 2 ? QStringLiteral("c1") : QStringLiteral("c2"),
              boxed ? SqlValue(QStringLiteral("box")) : SqlValue(), boxed ? 12.0 : 1.0, 1.5 + i, 2.25 + i, double((i * 7) % 40),
              i == 4 ? 0 : 1, i == 6 ? SqlValue(QDateTime::currentDateTime().addDays(10).toSecsSinceEpoch()) : SqlValue()},
             QStringLiteral("products"));
        ++i;
    }
    // Gives p4 one incoming and two outgoing movements, one of them with a fraction, on three
    // different days. The dates are relative to the run, so they stay recent.
    exec(QStringLiteral(
             "INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
             "movement_date) VALUES ('m1', 't1', 'p4', 'w1', 48, 1, 'purchase', ?), ('m2', 't1', 'p4', 'w1', -12, 1, 'sale', ?), "
             "('m3', 't1', 'p4', 'w1', -2.5, 1, 'damage', ?)"),
         {QDateTime::currentDateTime().addDays(-9).toSecsSinceEpoch(),
          QDateTime::currentDateTime().addDays(-3).toSecsSinceEpoch(),
          QDateTime::currentDateTime().addDays(-1).toSecsSinceEpoch()},
         QStringLiteral("stock_movements"));
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins, which allows a run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-catalogue");
    QDir().mkpath(folder);
    // Declared before the connection and the database, so it is destroyed after them and the
    // directory is removed once they are gone.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // Creates the tables that seed writes to, so it cannot come later.
    db->migrate();
    seed(*db);
    // The environment keeps a plain pointer to this object, which therefore has to outlive the
    // environment and the screens.
    PermissionState rights;
    rights.setPermissions(allPermissions());

    CatalogueEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.currencies = [] {
        Currency afn;
        afn.id = QStringLiteral("afn");
        afn.code = QStringLiteral("AFN");
        afn.symbol = QStringLiteral("؋");
        afn.exchangeRate = 1;
        afn.isBase = true;
        // Starts as a copy of the base currency, so each field that differs must be overwritten,
        // isBase included, or there would be two base currencies.
        Currency usd = afn;
        usd.id = QStringLiteral("usd");
        usd.code = QStringLiteral("USD");
        usd.symbol = QStringLiteral("$");
        usd.exchangeRate = 70;
        usd.isBase = false;
        return std::vector<Currency>{afn, usd};
    };
    env.baseSymbol = [] { return QStringLiteral("AFN"); };

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the screens are built, and each screen lives in its own block, so no widget
        // is carried over from one language to the next.
        useLanguage(code);
        {
            ProductsScreen wide(env, false);
            wide.resize(1400, 820);
            save(wide, folder, QStringLiteral("products_wide_%1.png").arg(code));
            // Taking the first row needs a list that is not empty, which the seeded products
            // provide.
            wide.tapProduct(wide.state().result().slice.rows.first());
            save(wide, folder, QStringLiteral("products_panel_%1.png").arg(code));
            if (ProductDetailPanel* panel = wide.detailPanel())
                panel->setShowLedger(true);
            save(wide, folder, QStringLiteral("products_ledger_%1.png").arg(code));
            // The panel is closed before select mode starts, so the last wide picture shows the
            // selection without it.
            wide.closePanel();
            wide.toggleSelectMode();
            wide.toggleRow(QStringLiteral("p1"));
            save(wide, folder, QStringLiteral("products_select_%1.png").arg(code));
        }
        {
            // The same list at half the width, for the narrow layout and its filter sheet.
            ProductsScreen narrow(env, false);
            narrow.resize(700, 900);
            save(narrow, folder, QStringLiteral("products_narrow_%1.png").arg(code));
            narrow.openFilterSheet();
            if (QDialog* sheet = narrow.filterSheet()) {
                // The sheet is a dialog with a window of its own, so a grab of the screen would
                // not contain it. It gets its own rounds of events and its own grab, which relies
                // on openFilterSheet returning while the sheet is still open.
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                const QString file = QDir(folder).filePath(QStringLiteral("products_sheet_%1.png").arg(code));
                std::printf("%s %s\n", sheet->grab().save(file) ? "wrote" : "could not write", qPrintable(file));
                sheet->close();
            }
        }
    }
    return 0;
}
