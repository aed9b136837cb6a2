// Draws the products hub and a master-data list in English and Dari into the folder given as
// the first argument (default /tmp/shots-hub), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/catalogue/master_data_screen.h"
#include "features/catalogue/products_hub_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Shows the widget, lets three rounds of events finish its layout and then writes the picture. An
// unwritable path is reported in the output and does not stop the run.
void save(QWidget& screen, const QString& folder, const QString& name)
{
    screen.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool ok = screen.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Expects a migrated, empty database. The third unit has no description, so the list shows a card
// with a title alone beside cards with two lines.
void seed(AppDatabase& db)
{
    // These statements carry their values in the text, so no arguments are bound, only the changed
    // table is named.
    const auto exec = [&db](const QString& sql, const QString& table) { db.customStatement(sql, {}, {table}); };
    exec(QStringLiteral("INSERT INTO units (id, tenant_id, name_en, description) VALUES ('u1', 't1', 'Pcs', 'Single pieces'), "
                        "('u2', 't1', 'Box', 'Twelve pieces in a carton'), ('u3', 't1', 'Kilogram', NULL), ('u4', 't1', 'Litre', "
                        "'For oils and drinks'), ('u5', 't1', 'Sack', '25 Kg bag of rice or flour')"),
         QStringLiteral("units"));
    // The settings are written before any screen exists, so the hub finds them when it is built.
    exec(QStringLiteral(
             "INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES ('s1', 't1', 'show_brand', 'true'), "
             "('s2', 't1', 'use_imei', 'true')"),
         QStringLiteral("pos_settings"));
    // The products refer to the units u1 and u5 above.
    exec(QStringLiteral(
             "INSERT INTO products (id, tenant_id, name_en, sku, unit_id, quantity, selling_price) VALUES "
             "('p1', 't1', 'Green Tea 250g', 'SKU-1', 'u1', 40, 120), ('p2', 't1', 'Basmati Rice 10kg', 'SKU-2', 'u5', 3, 950)"),
         QStringLiteral("products"));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin on construction; without a
    // display the run would otherwise fail to start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-hub");
    QDir().mkpath(folder);
    // Outlives the connection and the database declared after it, so the directory is deleted
    // last.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    // Held by plain pointer in the environment, so it must stay alive as long as the screens do.
    PermissionState rights;
    rights.setPermissions(allPermissions());

    CatalogueEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.database = [db] { return db; };
    env.permissions = &rights;
    // No currencies are needed for these pictures, but the callback is still supplied and gives an
    // empty list.
    env.currencies = [] { return std::vector<Currency>{}; };
    env.baseSymbol = [] { return QStringLiteral("AFN"); };

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Comes before the hub is built; both widgets are destroyed at the end of their blocks,
        // before the next language is set.
        useLanguage(code);
        {
            ProductsHubScreen hub(env, false);
            hub.resize(1300, 760);
            save(hub, folder, QStringLiteral("hub_products_%1.png").arg(code));
            // The tab is looked up by key, so the picture stays right when tabs are added or
            // reordered. Selecting happens after the first picture, which shows the tab the hub
            // opens with.
            hub.hub()->select(int(hub.tabKeys().indexOf(QStringLiteral("unit"))));
            save(hub, folder, QStringLiteral("hub_units_%1.png").arg(code));
        }
        {
            // The same kind of list standing alone, outside the hub.
            UnitsScreen units(env);
            units.resize(900, 600);
            save(units, folder, QStringLiteral("units_%1.png").arg(code));
        }
    }
    return 0;
}
