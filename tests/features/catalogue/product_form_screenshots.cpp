// Draws the product form in English and Dari into the folder given as the first argument
// (default /tmp/shots-product-form), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/stock/inventory_service.h"
#include "features/catalogue/add_edit_product_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Lets a widget settle and writes a picture of it. The widget stays shown afterwards, and its
// owner closes or deletes it. A file that cannot be written is only reported on the console, so
// the remaining pictures are still drawn.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    // Showing a widget posts layout and paint events. A few rounds are run because handling one
    // event can post another, and a grab taken too early could catch a half laid out form.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    // The image format follows from the suffix of the file name, so the names passed in must end
    // in a known one such as .png.
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// Fills the tables in the order in which the rows refer to each other, with the product after its
// units, category and brand. All rows belong to tenant t1, the one signed in below.
void seed(AppDatabase& db)
{
    const auto exec = [&db](const QString& sql, const QString& table) { db.customStatement(sql, {}, {table}); };
    exec(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', 't1', 'Piece'), ('box', 't1', 'Box'), "
                        "('ctn', 't1', 'Carton')"),
         QStringLiteral("units"));
    exec(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c1', 't1', 'Beverages')"),
         QStringLiteral("categories"));
    exec(QStringLiteral("INSERT INTO brands (id, tenant_id, name_en) VALUES ('b1', 't1', 'Kabul Tea House')"),
         QStringLiteral("brands"));
    exec(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, is_default) VALUES ('w1', 't1', 'Main Store', 1), "
                        "('w2', 't1', 'Shop Front', 0)"),
         QStringLiteral("warehouses"));
    exec(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
                        "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'US Dollar', 70, 0)"),
         QStringLiteral("currencies"));
    // Both factors count pieces: a box is 12 and a carton 120, so a carton holds 10 boxes.
    exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, barcode, sku, category_id, brand_id, unit_id, "
                        "unit2_id, unit2_factor, unit3_id, unit3_factor, purchase_price, selling_price, details) VALUES "
                        "('p1', 't1', 'Green Tea 250g', 'Camellia sinensis', '6201000037', 'TEA-250', 'c1', 'b1', 'pc', 'box', "
                        "12, 'ctn', 120, 1.5, 2.25, 'Loose leaf, sealed tin')"),
         QStringLiteral("products"));
    // Stock goes through the service once the product row exists. The 600 and 120 pieces make 5
    // cartons in w1 and 1 carton in w2.
    InventoryService engine(db, QStringLiteral("t1"));
    engine.receiveStock(QStringLiteral("p1"), QStringLiteral("adjustment"), QStringLiteral("w1"), 600, 1.5);
    engine.receiveStock(QStringLiteral("p1"), QStringLiteral("adjustment"), QStringLiteral("w2"), 120, 1.5);
}

// Every row gets a new id, so calling this again would not overwrite the earlier settings. One
// call serves both languages.
void switchAllOn(AppDatabase& db)
{
    const char* keys[][2] = {{"show_generic_name", "true"},    {"use_batch", "true"},
                             {"show_brand", "true"},           {"use_imei", "true"},
                             {"use_expiry", "true"},           {"misc_custom_fields_count", "2"},
                             {"custom_field1_label", "Origin"}};
    for (const auto& kv : keys)
        db.customStatement(
            QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, 't1', ?, ?)"),
            {AppDatabase::newId(), QString::fromLatin1(kv[0]), QString::fromLatin1(kv[1])}, {QStringLiteral("pos_settings")});
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-product-form");
    QDir().mkpath(folder);
    // Declared before the connection and the database, so it is destroyed after them and the
    // folder is removed last.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    // The environment keeps only a pointer to this object, so it must outlive every screen built
    // from it.
    PermissionState rights;
    rights.setPermissions(allPermissions());

    CatalogueEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.currencies = [db] { return db->currencies().select({}); };
    env.baseSymbol = [] { return QStringLiteral("؋"); };

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // The language is set before the screen is built, and the inner block destroys that screen
        // before the next language is chosen.
        useLanguage(code);
        {
            AddEditProductScreen page(env, AddEditProductOptions{});
            page.resize(1280, 1180);
            save(page, folder, QStringLiteral("form_new_%1.png").arg(code));
        }
    }
    // Runs between the two loops on purpose: the pictures of a new product show the form without
    // these settings, the later ones with them.
    switchAllOn(*db);
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            AddEditProductOptions edit;
            edit.productId = QStringLiteral("p1");
            AddEditProductScreen page(env, edit);
            page.resize(1280, 1500);
            // The seeded product has no expiry date, so one is set here to fill that field in the
            // picture.
            page.setExpiryDate(QDate(2027, 3, 31));
            save(page, folder, QStringLiteral("form_edit_%1.png").arg(code));
        }
        {
            // Over a window of its own, as the sale and purchase screens open it.
            QWidget window;
            window.resize(1000, 800);
            window.show();
            QDialog* dialog = AddEditProductScreen::createDialog(&window, env, QStringLiteral("Dried apricots"), false);
            save(*dialog, folder, QStringLiteral("form_dialog_%1.png").arg(code));
            if (auto* form = dialog->findChild<AddEditProductScreen*>()) {
                // Must be queued before the date is asked for, since that call waits on the modal
                // picker. The timer fires inside the picker's own event loop, saves it and closes
                // it, which lets the call below return.
                QTimer::singleShot(300, [folder, code] {
                    if (QWidget* picker = QApplication::activeModalWidget()) {
                        save(*picker, folder, QStringLiteral("form_expiry_picker_%1.png").arg(code));
                        picker->close();
                    }
                });
                form->pickExpiryDate();
            }
            // Deleting the dialog also takes it off its parent's list of children, so the window
            // does not delete it a second time.
            delete dialog;
        }
    }
    return 0;
}
