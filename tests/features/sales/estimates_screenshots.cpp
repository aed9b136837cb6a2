// Draws the estimates register in English and Dari: the list, the detail panel and the
// conversion panel at the width the workspace gives a page on a 1366 x 768 laptop with the
// sidebar open, and the cards and the detail of a narrow window, into the folder given as the
// first argument (default /tmp/shots-estimates-list).
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/stock/inventory_service.h"
#include "features/sales/estimates_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString tenant = QStringLiteral("tenant-1");
// A fixed clock, so the dates in the pictures don't depend on the day of the run.
const QDateTime now(QDate(2026, 3, 21), QTime(10, 30));

// Fills an empty, migrated database. main() opens e0 and e1 by id: both have to stay drafts, and
// e1 has to stay in dollars, or the detail and conversion pictures show something else.
void seed(AppDatabase& db)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QString::fromUtf8("\u060b"),
                                           QStringLiteral("Afghani"));
    afn.isBase = true;
    afn.exchangeRate = 1;
    db.currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("cur-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US dollar"));
    usd.exchangeRate = 70;
    db.currencies().insert(usd);
    db.warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w1"), tenant, QStringLiteral("Main store")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("c1"), tenant, QStringLiteral("customer"),
                                                   QStringLiteral("Ahmad Wali Traders")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    for (const auto& [id, name, price] : {std::tuple{"p1", "Green tea 500 g", 180.0}, std::tuple{"p2", "Basmati rice 5 kg", 820.0}}) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(name));
        row.sellingPrice = price;
        db.products().insert(row);
        InventoryService(db, tenant).receiveStock(QString::fromLatin1(id), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 100, price * 0.7);
    }
    const char* statuses[] = {"draft", "draft", "converted", "cancelled", "draft"};
    const char* names[] = {"Ahmad Wali Traders", "Karim Zaman", nullptr, "Nasir & Sons", "Hamid Store"};
    // Eighteen estimates, more than a page of 15, so the list has a second page. The remainders of
    // i mix the cases: e0 is 2 x 180 = 360 less 10, total 350, and e1 is 3 x 12.50 = 37.50 dollars
    // without a discount. Dollars fall on i = 1, 7 and 13.
    for (int i = 0; i < 18; ++i) {
        const QString id = QStringLiteral("e%1").arg(i);
        const bool dollars = i % 6 == 1;
        const double qty = 2 + i % 4;
        const double price = dollars ? 12.5 : 180.0;
        auto item = EstimateItemsCompanion::insert(id + QStringLiteral("-1"), id, QStringLiteral("Green tea 500 g"));
        item.productId = QStringLiteral("p1");
        item.warehouseId = QStringLiteral("w1");
        item.quantity = qty;
        item.unitPrice = price;
        item.lineTotal = qty * price;
        db.estimateItems().insert(item);
        auto header = EstimatesCompanion::insert(id, tenant, QStringLiteral("EST-2603%1").arg(1000 + i));
        const char* name = names[i % 5];
        // Only the first name belongs to an account, c1, so e0, e5, e10 and e15 link to it. The
        // others carry a bare name, or neither name nor account where the name is null.
        header.customerId = name && i % 5 == 0 ? std::optional<QString>(QStringLiteral("c1")) : std::nullopt;
        header.customerName = name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt;
        header.subtotal = qty * price;
        header.discountAmount = i % 4 == 0 ? 10.0 : 0.0;
        header.total = qty * price - header.discountAmount.value();
        header.status = QString::fromLatin1(statuses[i % 5]);
        header.estimateDate = now.addDays(-i);
        // Thirty days after the estimate's own date: e17 is dated 4 March and runs to 3 April.
        header.validUntil = std::optional<QDateTime>(now.addDays(30 - i));
        header.currencyId = dollars ? std::optional<QString>(QStringLiteral("cur-usd")) : std::nullopt;
        // Below the currency's present 70, so converting e1 at today's rate gives 2625 and not
        // 2550.
        header.exchangeRateAtEstimate = dollars ? std::optional<double>(68.0) : std::nullopt;
        // Reads back the status set above. The number 10 + i keeps two digits for each i, so e2
        // gets INV-D-00012 and e17 INV-D-00027.
        if (header.status.value() == QLatin1String("converted"))
            header.convertedInvoiceNo = std::optional<QString>(QStringLiteral("INV-D-000%1-mf3k2a").arg(10 + i));
        db.estimates().insert(header);
    }
}

// A quarter of a second of the event loop: the reads come back and the panel has opened.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    // Waits by the clock and not until the queue is empty, because the panel's animation runs on
    // timers that fire only while the loop is turning.
    while (clock.elapsed() < 250)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when it is constructed. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Read after QApplication has taken its own options, such as -platform, out of argc and argv,
    // so argv[1] is the folder even when they are given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-estimates-list");
    QDir().mkpath(folder);
    // Declared before the connection and the database, so it is destroyed after them and removes
    // the folder once they are done with the file.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The tables have to exist before seed() writes to them.
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    EstimatesEnvironment env(SalesEnvironment(SignedIn(QStringLiteral("u1"), tenant)));
    env.database = [db] { return db; };
    // Held by address, so rights has to outlive each screen made from env.
    env.permissions = &rights;
    env.clock = [] { return now; };
    // The base currency comes first, then the rest by code: AFN, USD.
    env.currencies = [db] { return db->currencies().select(Query{.orderBy = QStringLiteral("is_base DESC, code")}); };
    env.baseSymbol = [] { return QString::fromUtf8("\u060b"); };

    bool ok = true;
    const auto shot = [&](QWidget& w, const QString& name, const QString& code) {
        settle();
        const QString file = QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(name, code));
        const bool saved = w.grab().save(file);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
        // One failure doesn't stop the remaining pictures, but it stays in ok and makes the exit
        // code 1.
        ok = ok && saved;
    };
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the screen is built, so its texts are made in this language. Each language
        // gets a new screen, and no open panel carries over from the last one.
        useLanguage(code);
        EstimatesScreen screen(env);
        screen.resize(1150, 700);
        screen.show();
        settle();
        shot(screen, QStringLiteral("estimates_list"), code);
        const std::optional<Estimate> draft = db->estimates().findByKey(QStringLiteral("e0"));
        screen.viewEstimate(*draft);
        shot(screen, QStringLiteral("estimates_detail"), code);
        const std::optional<Estimate> dollars = db->estimates().findByKey(QStringLiteral("e1"));
        screen.viewEstimate(*dollars);
        // openConversion() works on the estimate in view, so e1 has to have replaced e0 in the
        // panel first.
        settle();
        screen.openConversion();
        shot(screen, QStringLiteral("estimates_conversion"), code);
        // Closed before the window shrinks, so the next picture shows the cards and not the
        // detail.
        screen.closeDetail();
        screen.resize(700, 900);
        settle();
        shot(screen, QStringLiteral("estimates_narrow"), code);
        screen.viewEstimate(*draft);
        shot(screen, QStringLiteral("estimates_narrow_detail"), code);
    }
    // Emptied once the last screen is gone.
    kv::setTranslateHook({});
    return ok ? 0 : 1;
}
