// Draws the estimate editor with two lines and the product suggestions open, in English and
// Dari, at the width the workspace gives a page on a 1366 x 768 laptop with the sidebar open,
// into the folder given as the first argument (default /tmp/shots-estimates).
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/stock/inventory_service.h"
#include "features/sales/estimate_create_view.h"
#include "features/sales/estimate_line_grid.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The seeded rows and the signed-in session share this tenant id, so the editor works on the rows
// that seed writes.
const QString tenant = QStringLiteral("tenant-1");

// Fills the database with just enough for the pictures: a base currency, two warehouses, a
// customer and four products. Three product names contain "tea", so that search has several
// suggestions to show, while the rice stays out.
void seed(AppDatabase& db)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QString::fromUtf8("\u060b"),
                                           QStringLiteral("Afghani"));
    afn.isBase = true;
    db.currencies().insert(afn);
    for (const char* id : {"w1", "w2"}) {
        auto store = WarehousesCompanion::insert(QString::fromLatin1(id), tenant,
                                                 id[1] == '1' ? QStringLiteral("Main store") : QStringLiteral("Shop 2"));
        // The second character of the id decides both name and default, so "w1" is the default
        // main store and "w2" the other shop.
        store.isDefault = id[1] == '1';
        db.warehouses().insert(store);
    }
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("customer"),
                                                   QStringLiteral("Ahmad Wali Traders")));
    const auto product = [&db](const char* id, const QString& name, double price) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(id), tenant, name);
        row.sellingPrice = price;
        db.products().insert(row);
    };
    product("p1", QStringLiteral("Green tea 500 g"), 180);
    product("p2", QStringLiteral("Basmati rice 5 kg"), 820);
    product("p3", QStringLiteral("Black tea 250 g"), 140);
    product("p4", QStringLiteral("Cardamom tea 100 g"), 95);
    InventoryService stock(db, tenant);
    stock.receiveStock(QStringLiteral("p1"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 48, 120);
}

} // namespace

// Sets up a temporary database and an environment, then draws a wide and a narrow picture for each
// language. The exit code is 1 when any picture could not be saved.
int main(int argc, char** argv)
{
    // QApplication chooses its platform plugin while it is constructed, so the variable has to be
    // set before that. A value from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-estimates");
    QDir().mkpath(folder);
    // Declared before the connection and the database, so it is destroyed after them and the
    // folder is removed last.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The tables have to exist before seed can insert into them.
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    SalesEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    // A fixed clock keeps the estimate date the same in every run, so pictures can be compared.
    env.clock = [] { return QDateTime(QDate(2026, 3, 21), QTime(10, 30)); };

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // The language is set before the view is built, and each language gets a new view, so no
        // text from the earlier one is carried over.
        useLanguage(code);
        EstimateCreateView view(env, std::nullopt, {}, {});
        view.resize(1150, 700);
        view.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EstimateCreateViewState& state = view.state();
        // Fills the last line, which has to be the blank one, and takes the first match with
        // Enter, as a user would.
        const auto put = [&state](const QString& text, const QString& qty, const QString& disc) {
            const int id = state.lines.back().id;
            state.productTextEdited(id, text);
            state.onProductKey(id, LinePickerState::Key::enter);
            state.cellEdited(id, EstimateCreateViewState::Cell::qty, qty);
            state.cellEdited(id, EstimateCreateViewState::Cell::disc, disc);
        };
        // This line comes to 12 x 180 = 2160 less 5 %, or 2052. The rice adds 3 x 820 = 2460, and
        // the discount of 50 set below brings 4512 to 4462.
        put(QStringLiteral("Green tea"), QStringLiteral("12"), QStringLiteral("5"));
        put(QStringLiteral("Basmati"), QStringLiteral("3"), QString());
        state.validUntil = QDateTime(QDate(2026, 4, 20), QTime(0, 0));
        state.notes = code == u"en" ? QStringLiteral("Prices hold for a month") : QStringLiteral("قیمت‌ها تا یک ماه معتبر است");
        state.discountText = QStringLiteral("50");
        view.refresh();
        QLineEdit* blank = view.lineGrid()->textCell(state.lines.size() - 1, EstimateCreateViewState::Cell::product);
        blank->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        blank->setText(QStringLiteral("tea"));
        // QLineEdit::setText does not emit textEdited, so the state is told about the search text
        // separately.
        state.productTextEdited(state.lines.back().id, QStringLiteral("tea"));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString file = QDir(folder).filePath(QStringLiteral("estimate_editor_%1.png").arg(code));
        const bool saved = view.grab().save(file);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
        ok = ok && saved;
        // The same view is made narrower, so the second picture holds the same entries in the
        // narrow layout.
        view.resize(720, 900);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString narrow = QDir(folder).filePath(QStringLiteral("estimate_editor_narrow_%1.png").arg(code));
        // The save stands before the && so that it runs even when an earlier picture failed.
        ok = view.grab().save(narrow) && ok;
        std::printf("wrote %s\n", qPrintable(narrow));
    }
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
