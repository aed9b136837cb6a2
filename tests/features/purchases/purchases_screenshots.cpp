// Draws the purchase editor with lines, batch, expiry and tax in English and Dari into the
// folder given as the first argument (default /tmp/shots-purchases), for a look by eye.
#include "support/screenshot_language.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_line_grid.h"
#include "session/permission_state.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString tenant = QStringLiteral("tenant-1");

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
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    auto vendor = AccountsCompanion::insert(QStringLiteral("v1"), tenant, QStringLiteral("vendor"), QStringLiteral("Herat Tea House"));
    vendor.phone = std::optional<QString>(QStringLiteral("0700 123 456"));
    db.accounts().insert(vendor);
    db.units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
    db.units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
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
    ProductsCompanion boxes;
    boxes.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
    boxes.unit2Factor = 12.0;
    db.products().update(boxes, QStringLiteral("\"id\" = 'p1'"), {});
}

bool save(QWidget& widget, const QString& folder, const QString& name)
{
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-purchases");
    QDir().mkpath(folder);

    QTemporaryDir dir;
    auto connection =
        SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")), databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());

    PurchasesEnvironment env;
    env.database = [db] { return db; };
    env.tenantId = [] { return std::optional<QString>(tenant); };
    env.userId = [] { return std::optional<QString>(); };
    env.permissions = &rights;
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(10, 30)); };
    env.showTax = [] { return true; };
    env.useBatch = [] { return true; };
    env.useExpiry = [] { return true; };

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        {
            PurchaseCreateView view(env, std::nullopt, {}, {});
            view.shortcuts()->setBindings(resolveShortcuts(std::nullopt));
            view.resize(1280, 1000);
            view.show();
            settle();
            PurchaseCreateViewState& state = view.state();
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
            view.lineGrid()->sync();
            view.refresh();
            view.createButton()->setFocus();
            settle();
            ok = save(view, folder, QStringLiteral("purchase_editor_%1.png").arg(code)) && ok;

            // The product list open under the trailing row.
            const int blank = state.lines.back().id;
            QLineEdit* cell = view.lineGrid()->textCell(state.lines.size() - 1, PurchaseCreateViewState::Cell::product);
            cell->setFocus(Qt::OtherFocusReason);
            settle();
            cell->setText(QStringLiteral("tea"));
            state.productTextEdited(blank, QStringLiteral("tea"));
            settle();
            ok = save(view, folder, QStringLiteral("purchase_suggestions_%1.png").arg(code)) && ok;

            view.resize(680, 1300);
            settle();
            ok = save(view, folder, QStringLiteral("purchase_editor_narrow_%1.png").arg(code)) && ok;
        }
    }
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
