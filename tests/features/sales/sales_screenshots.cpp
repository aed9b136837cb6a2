// Draws the new-sale editor with two lines in English and Dari into the folder given as the
// first argument (default /tmp/shots-sales), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "session/permission_state.h"
#include "ui/shell/module_shortcuts.h"
#include "ui/shell/form_shortcuts.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/sales/sale_create_screen.h"
#include "print/invoice_pdf.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString tenant = QStringLiteral("tenant-1");

void useLanguage(const QString& code)
{
    if (code == u"en") {
        kv::setTranslateHook({});
        QApplication::setLayoutDirection(Qt::LeftToRight);
        return;
    }
    kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
}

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
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("customer"),
                                                   QStringLiteral("Ahmad Wali Traders")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    const auto product = [&db](const char* id, const QString& name, double cost, double price) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(id), tenant, name);
        row.purchasePrice = cost;
        row.sellingPrice = price;
        db.products().insert(row);
    };
    product("p1", QStringLiteral("Green tea 500 g"), 120, 180);
    product("p2", QStringLiteral("Basmati rice 5 kg"), 650, 820);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-sales");
    QDir().mkpath(folder);

    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")), databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());

    SalesEnvironment env;
    env.database = [db] { return db; };
    env.tenantId = [] { return std::optional<QString>(tenant); };
    env.userId = [] { return std::optional<QString>(); };
    env.permissions = &rights;
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(10, 30)); };
    env.showTax = [] { return true; };

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        SaleCreateView view(env, std::nullopt, {}, {});
        view.shortcuts()->setBindings(resolveShortcuts(std::nullopt));
        view.resize(1180, 980);
        SaleCreateViewState& state = view.state();
        state.setProduct(0, state.products[0]);
        state.lines[0].qtyText = QStringLiteral("4");
        state.lines[0].discText = QStringLiteral("5");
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
        view.createButton()->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("sale_editor_%1.png").arg(code));
        const bool saved = view.grab().save(file);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
        ok = ok && saved;
        view.resize(640, 1200);
        QApplication::processEvents();
        QApplication::processEvents();
        const QString narrow = QDir(folder).filePath(QStringLiteral("sale_editor_narrow_%1.png").arg(code));
        ok = view.grab().save(narrow) && ok;
        std::printf("wrote %s\n", qPrintable(narrow));
    }
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
