/*
 * Runs the inventory reports screen, its loaders and its models against a seeded shop in a real
 * database file, and compares cells, tiles, totals, filters and printed text with worked figures.
 * The fixture's environment puts the screen's computations in a queue instead of running them, so
 * a test can ask started() which tab began work before deliver() produces the results. Settings,
 * fiscal year and clock must be in place before open(), which builds the screen and drains the
 * first computations. After that a test changes a filter or tab, delivers, and reads the table
 * again. Two further fixtures add stock per warehouse, and idle and expiring stock, to the same
 * base shop. Later tests also call the loaders directly and check that lists read page by page
 * agree with lists read whole.
 */
#include "features/reports/inventory_reports_screen.h"

#include "print/pdf_read_back.h"
#include "print/report_pdf.h"
#include "support/business_file.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlite_executor.h"
#include "base/reference_labels.h"
#include "domain/reports/report_format.h"
#include "features/reports/reports_screens.h"
#include "session/permission_state.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_count_entry.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <ostream>
#include <stdexcept>

namespace inventory_reports_screen_test {

// Failures read as text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The tenant of the seeded rows. run() binds it as the first parameter when a statement has a
// placeholder and no arguments of its own.
const QString kTenant = QStringLiteral("t1");

// A moment in March 2025, at noon unless an hour is given. Movements sit at noon while fiscal
// years and ranges are built with hour 0, so a movement on the last day of a range shows whether
// the range covers that whole day.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

// Passed to the model builders that take a translation function. It asks kv::t at each call and
// stores nothing, so expected texts from t() and model texts come from the same lookup.
const TranslateFunction english = [](const QString& key) { return kv::t(key); };

// A shop on a real file, Main (w1) and Shop (w2):
//   Almonds (pieces, boxes of 12, brand Kabul): 24 bought into Main on 2 March at a lot cost of 2,
//     12 moved to the shop on 5 March.
//   Bolts: opening stock of 5 on 1 March; Cashews: 0.5 left of 1 bought; Dates: 5.5 bought;
//   Figs: nothing. A transfer of three lines, one cancelled, one from a warehouse since removed.
class InventoryReportsScreenTest : public BusinessFileTest {
protected:
    // The base fixture runs first because each later statement writes through db(). The figures
    // seeded here are the ones the expected tables are worked out from, so changing one changes
    // totals in many tests.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        rights.setPermissions(allPermissions());
        // Both rows use ?1, so the single tenant argument that run() supplies fills both.
        // Warehouses named elsewhere as w7 and w9 are deliberately absent from this list and show
        // as a dash.
        run(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?1, 'Main'), ('w2', ?1, 'Shop')"));
        // The crate is inactive: it can still be a product's third unit, but it must not be
        // offered as a choice in the unit filter.
        run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en, is_active) VALUES ('pc', ?1, 'Piece', 1), "
                           "('box', ?1, 'Box', 1), ('crate', ?1, 'Crate', 0)"));
        run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('nuts', ?1, 'Nuts')"));
        run(QStringLiteral("INSERT INTO brands (id, tenant_id, name_en) VALUES ('kabul', ?1, 'Kabul')"));
        // Almonds alone have units: a box is 12 pieces and a crate 48. They alone have a SKU too,
        // so the other products are expected under shortRefCode of their id. The reorder level is
        // 5 throughout, which puts bolts exactly on it.
        run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku, category_id, brand_id, unit_id, unit2_id, unit2_factor, "
                           "unit3_id, unit3_factor, low_quantity_threshold) VALUES "
                           "('almonds', ?1, 'Almonds', 'AL-1', 'nuts', 'kabul', 'pc', 'box', 12, 'crate', 48, 5), "
                           "('bolts', ?1, 'Bolts', NULL, NULL, NULL, NULL, NULL, 1, NULL, 1, 5), "
                           "('cashews', ?1, 'Cashews', NULL, 'nuts', NULL, NULL, NULL, 1, NULL, 1, 5), "
                           "('dates', ?1, 'Dates', NULL, NULL, NULL, NULL, NULL, 1, NULL, 1, 5), "
                           "('figs', ?1, 'Figs', NULL, NULL, NULL, NULL, NULL, 1, NULL, 1, 5)"));
        // The two transfer movements cancel out over the whole business: 24 - 12 + 12 = 24
        // almonds, of which 12 are in each warehouse.
        move("almonds", "w1", "purchase", 24, at(2));
        move("almonds", "w1", "transfer_out", -12, at(5));
        move("almonds", "w2", "transfer_in", 12, at(5));
        move("bolts", "w1", "opening", 5, at(1));
        move("cashews", "w1", "purchase", 1, at(3));
        move("cashews", "w1", "sale", -0.5, at(4));
        move("dates", "w2", "purchase", 5.5, at(3));
        // Only almonds get lots, worth 12 x 2 + 12 x 2 = 48. Bolts, cashews and dates have stock
        // without lots, which is how the balance comes to show the text for a missing lot cost.
        run(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
                           "received_at, reference_type) VALUES ('l1', ?1, 'almonds', 'w1', 12, 2, 0, 'purchase_invoice'), "
                           "('l2', ?1, 'almonds', 'w2', 12, 2, 0, 'purchase_invoice')"));
    }
    // Runs a statement for test data. Other placeholders need explicit arguments, and then the
    // tenant must be passed as well, since nothing is added to a list that is not empty.
    void run(const QString& sql, SqlArgs args = {})
    {
        // The test is on the text of the statement, so one without a question mark runs with no
        // arguments, whether the caller wrote {} or left them out.
        if (args.empty() && sql.contains(u'?'))
            args = {kTenant};
        db().customStatement(sql, args);
    }
    // Writes one row to stock_movements and nothing else: products.quantity,
    // product_warehouse_stock and inventory_lots keep their values. The unit cost is 2 and the
    // reference type a purchase invoice whatever the movement type, so tests needing another
    // reference update the row afterwards.
    void move(const char* product, const char* warehouse, const char* type, double quantity, const QDateTime& when,
              const QString& id = {})
    {
        // Shared by all tests of the process, so generated ids do not repeat within a test. A call
        // with its own id leaves the counter alone, and its reference then repeats the number of
        // the last generated one.
        static int n = 0;
        // The values stand in a braced list, which C++ evaluates from left to right, so the
        // increment in the id happens before the reference reads the counter: mv-7 goes with
        // ref-7. The last argument names the written table, which is what lets an open screen
        // learn that its result is stale.
        db().customStatement(
            QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                           "reference_type, reference_id, movement_date) VALUES (?, ?, ?, ?, ?, 2, ?, 'purchase_invoice', ?, ?)"),
            {id.isEmpty() ? QStringLiteral("mv-%1").arg(++n) : id, kTenant, QString::fromLatin1(product), QString::fromLatin1(warehouse),
             quantity, QString::fromLatin1(type), QStringLiteral("ref-%1").arg(n), when.toSecsSinceEpoch()},
            {QStringLiteral("stock_movements")});
    }
    // Inserts a setting, with the key doubling as the row id. It does not replace an existing row,
    // so tests that change a setting a second time delete or update the row instead.
    void setting(const char* key, const char* value)
    {
        db().customStatement(QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, ?, ?, ?)"),
                             {QString::fromLatin1(key), kTenant, QString::fromLatin1(key), QString::fromLatin1(value)},
                             {QStringLiteral("pos_settings")});
    }
    // Reads a switch with a default for a setting that was not stored.
    bool flag(const char* key, bool byDefault)
    {
        const SqlValue value
            = db().customSelect(QStringLiteral("SELECT setting_value FROM pos_settings WHERE setting_key = ?"), {QString::fromLatin1(key)})
                  .scalar();
        if (value.isNull())
            return byDefault;
        // Only the value opposite to the default changes the result. With a default of true
        // anything but "false" is on, and with a default of false only "true" is on, so a stored
        // "yes" would turn on categories but not brands.
        return byDefault ? value.toText() != u"false" : value.toText() == u"true";
    }
    // The switches hold functions that query the database at the time they are called, so a
    // setting written before open() is seen by the new screen. They capture the fixture and must
    // not be called after it is gone.
    InventoryReportSwitches switches()
    {
        InventoryReportSwitches s;
        s.showCategory = [this] { return flag("show_category", true); };
        s.showBrand = [this] { return flag("show_brand", false); };
        s.showManufacturer = [this] { return flag("show_manufacturer", false); };
        s.useBatch = [this] { return flag("use_batch", false); };
        s.useExpiry = [this] { return flag("use_expiry", false); };
        return s;
    }
    // Builds the surroundings the screen runs in, with the fixture standing in for the
    // application. The functions capture the fixture by pointer, so a screen has to be destroyed
    // before the test ends, which the local variables in the tests ensure.
    ReportEnvironment environment(std::optional<FiscalYear> year = std::nullopt)
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        // The pointer has a deleter that does nothing because the fixture owns the database. An
        // ordinary shared_ptr would delete it when the last copy went away.
        env.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        env.workingYear = [year] { return year; };
        env.noReportingYear = [] { return false; };
        // Left untouched when the test sets no clock, so the environment's own default stays in
        // force. A fixture that needs a fixed day must set clock before open().
        if (clock)
            env.clock = clock;
        // Records and queues a computation instead of running it. Nothing reaches the screen until
        // deliver(), which makes the state between a click and its result visible to a test.
        env.run = [this](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                         ReportEnvironment::Failed failed) {
            // The owner's name is logged when the work is requested, not when it finishes, so
            // started() can be checked before deliver(). A request without an owner is logged as
            // an empty name.
            owners.push_back(owner ? owner->objectName() : QString());
            // The callbacks are captured by value because the queued function runs after this call
            // has returned, when its parameters no longer exist.
            pending.push_back([this, compute, done, failed] {
                std::any result;
                // A compute that throws ends in failed with the message of the exception and
                // returns, so done is not called for the same request.
                // AFailingTabShowsItsErrorWithARetry depends on this path.
                try {
                    result = compute(db());
                } catch (const std::exception& error) {
                    failed(QString::fromUtf8(error.what()));
                    return;
                }
                done(std::move(result));
            });
        };
        // Keeps the request instead of opening a preview window. Tests read the title and file
        // name from it and call its prepare to get the PDF.
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        return env;
    }
    // The computations started since the last call, by the page that owns them.
    QStringList started()
    {
        // Hands out the log and empties it, so each call covers only the time since the previous
        // one. deliver() does not clear the log: two tabs opened one after the other without a
        // call in between are reported together.
        QStringList list = owners;
        owners.clear();
        return list;
    }
    // Runs the queue in the order of the requests until it is empty, including work that a result
    // itself asks for while it is being delivered.
    void deliver()
    {
        while (!pending.empty()) {
            // The entry is moved out and removed before it is called, because the call may push
            // new work onto the same vector. That could reallocate the storage under a function
            // still running from it.
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
        }
    }
    // Gives a screen that has settled: shown, its first tab computed, stored column choices
    // applied and the log of computations emptied. The switches are read from the settings as they
    // stand now, so later changes need a new screen.
    std::unique_ptr<InventoryReportsScreen> open(std::optional<FiscalYear> year = std::nullopt)
    {
        auto screen = std::make_unique<InventoryReportsScreen>(environment(year), inventoryReportsScreenSpec(switches()));
        screen->resize(1366, 768);
        screen->show();
        deliver();
        // The column choosers read their stored choice once shown.
        QCoreApplication::processEvents();
        // The result is dropped on purpose: the computations of opening would otherwise turn up in
        // the test's first started().
        started();
        return screen;
    }

    // Holds all permissions from SetUp onwards. The environment keeps a pointer to it, so it has
    // to live as long as the screens do.
    PermissionState rights;
    // The screen's clock; none: the wall clock.
    std::function<QDateTime()> clock;
    // Requested computations that have not run yet, oldest first.
    std::vector<std::function<void()>> pending;
    // The object names of the pages that asked for work, in order of request, until started()
    // takes them.
    QStringList owners;
    // The print requests so far, in order. Nothing clears them, so a test can count how many
    // prints it caused.
    std::vector<ReportPreviewRequest> previews;
};

// The cells as text, row by row, for what the table currently shows. A table that reads in pages
// gives only the rows of its current page.
QList<QStringList> shownRows(const ReportTable& table)
{
    QList<QStringList> rows;
    for (int row = 0; row < static_cast<int>(table.shownRows().size()); ++row)
        rows << table.shownTexts(row);
    return rows;
}

// The column titles in the order shown. Hidden columns are left out, so positions in shownTexts()
// shift when a column is hidden or switched off.
QStringList shownLabels(const ReportTable& table)
{
    QStringList labels;
    for (const ReportEffectiveColumn& column : table.effectiveColumns())
        labels << column.column.label;
    return labels;
}

// The screen's texts in another language for a while.
void useLanguageForTest(const QString& code)
{
    // English is the state without a hook, so switching to it clears the hook. The hook stays set
    // until then, which is why the tests copy the shown texts first, switch back, and only then
    // compare them with English expectations.
    if (code == u"en")
        kv::setTranslateHook({});
    else
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
}

// A short form for expected texts, so tests compare with the catalogue's wording instead of
// repeating it.
QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Checks which tabs exist for the batch and expiry switches, and that a tab is built at once but
// computes only when shown. The optional tabs stand at the end: 12 without them, 13 with the batch
// tab, 15 with the two expiry tabs as well.
TEST_F(InventoryReportsScreenTest, TheTabsFollowTheBatchAndExpirySwitchesAndEveryOneIsBuilt)
{
    // One combination of the two settings, with the last two tab ids and the number of tabs it
    // must give.
    struct Case {
        const char* batch;
        const char* expiry;
        QStringList lastIds;
        int count;
    };
    const Case cases[] = {{"false", "false", {QStringLiteral("fast_moving"), QStringLiteral("non_moving")}, 12},
                          {"true", "false", {QStringLiteral("non_moving"), QStringLiteral("batch_wise")}, 13},
                          {"true", "true", {QStringLiteral("near_expiry"), QStringLiteral("expired_stock")}, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each round starts without settings because setting() only inserts. The empty settings
        // also put the other switches back to their defaults.
        run(QStringLiteral("DELETE FROM pos_settings"), {});
        setting("use_batch", c.batch);
        setting("use_expiry", c.expiry);
        const auto screen = open();
        ASSERT_EQ(screen->tabCount(), c.count);
        EXPECT_EQ(screen->state().tab(0).id, QStringLiteral("stock_balance"));
        EXPECT_EQ(screen->state().tab(2).id, QStringLiteral("stock_transfer"));
        EXPECT_EQ((QStringList{screen->state().tab(c.count - 2).id, screen->state().tab(c.count - 1).id}), c.lastIds);
        EXPECT_EQ(screen->shownBody(0), QStringLiteral("table"));
        // Being built is separate from having a result: at this point only the first tab has been
        // computed.
        for (int tab = 0; tab < c.count; ++tab)
            EXPECT_TRUE(screen->state().tab(tab).built()) << screen->state().tab(tab).id.toStdString();
        screen->selectTab(QStringLiteral("slow_moving"));
        EXPECT_EQ(started(), QStringList{QStringLiteral("tab_slow_moving")}) << "the tab shown computes";
        deliver();
        // Slow moving is at index 9 in all three cases, since the tabs that come and go are placed
        // after it.
        EXPECT_EQ(screen->shownBody(9), QStringLiteral("table"));
    }
    run(QStringLiteral("DELETE FROM pos_settings"), {});
    // With the settings deleted the batch and expiry switches are off again, yet the registration
    // still has to list all 15 tabs. The switches act when a screen is opened, not when the tabs
    // are registered.
    registerReportsScreens({});
    EXPECT_EQ(registeredReportTabs(QString::fromLatin1(kInventoryReportTabs)).size(), 15) << "registered whatever the switches say";
    EXPECT_TRUE(isScreenRegistered(QStringLiteral("InventoryReportsScreen"))) << "the report centre's route has its screen";
}

// Works the whole balance through by hand: columns, rows, totals and tiles, then the effect of
// showing the hidden column of other movements.
TEST_F(InventoryReportsScreenTest, TheStockBalanceShowsRowsTotalsAndTilesWithTheOtherMovementsHiddenByDefault)
{
    const auto screen = open();
    ASSERT_EQ(screen->shownBody(0), QStringLiteral("table"));
    const ReportTable& table = *screen->table(0);
    // Brands are off by default: no brand column; categories on.
    EXPECT_EQ(shownLabels(table),
              (QStringList{t("itemCode"), t("itemName"), t("category"), t("unit"), t("openingQuantity"), t("stockInQuantity"),
                           t("stockOutQuantity"), t("damage"), t("adjustmentQuantity"), t("closingQuantity"), t("unitCost"),
                           t("totalStockValue"), QStringLiteral("Main"), QStringLiteral("Shop")}))
        << "no fiscal year: no period; the other movements hidden until shown";
    EXPECT_EQ(screen->dateFilter(0)->chip()->chip().label, t("allDates"));
    // Shown as the unit cost when there is a closing quantity but no lot to price it from. Figs
    // have neither stock nor lots and show 0.00 instead.
    const QString noCost = t("noCostLots");
    // Closing is opening plus stock in, less stock out and damage, with adjustments added: for
    // cashews 0 + 1 - 0.5 = 0.50. Whole quantities are written without decimals and others with
    // two. The last two cells are the warehouse columns, which for almonds add up to the closing
    // 24.
    EXPECT_EQ(shownRows(table),
              (QList<QStringList>{
                  {QStringLiteral("AL-1"), QStringLiteral("Almonds"), QStringLiteral("Nuts"), QStringLiteral("Piece"), QStringLiteral("0"),
                   QStringLiteral("24"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("24"),
                   QStringLiteral("2.00"), QStringLiteral("48.00"), QStringLiteral("12"), QStringLiteral("12")},
                  // Its opening stock stands as opening, so the shown columns add up.
                  {shortRefCode(QStringLiteral("bolts")), QStringLiteral("Bolts"), QStringLiteral("—"), QStringLiteral("—"),
                   QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("5"), noCost, QStringLiteral("0.00"), QStringLiteral("5"), QStringLiteral("0")},
                  {shortRefCode(QStringLiteral("cashews")), QStringLiteral("Cashews"), QStringLiteral("Nuts"), QStringLiteral("—"),
                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0.50"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("0.50"), noCost, QStringLiteral("0.00"), QStringLiteral("0.50"), QStringLiteral("0")},
                  {shortRefCode(QStringLiteral("dates")), QStringLiteral("Dates"), QStringLiteral("—"), QStringLiteral("—"),
                   QStringLiteral("0"), QStringLiteral("5.50"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("5.50"), noCost, QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("5.50")},
                  {shortRefCode(QStringLiteral("figs")), QStringLiteral("Figs"), QStringLiteral("—"), QStringLiteral("—"),
                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0")}}));
    // Totals follow the shown columns, so they take the list of hidden ones. Stock in is 24 + 1 +
    // 5.5 = 30.50, closing 5 + 30.50 - 0.50 = 35, and each warehouse comes to 17.50: 12 + 5 + 0.5
    // in Main and 12 + 5.5 in the shop. Unit cost has no total, since costs per unit cannot be
    // added.
    const auto totals = screen->state().model(0)->totalsTexts(screen->state().hidden(0), ReportCurrencyView{});
    ASSERT_TRUE(totals);
    EXPECT_EQ(*totals, (QStringList{QString(), t("total"), QString(), QString(), QStringLiteral("5"), QStringLiteral("30.50"),
                                    QStringLiteral("0.50"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("35"), QString(),
                                    QStringLiteral("48.00"), QStringLiteral("17.50"), QStringLiteral("17.50")}));
    ASSERT_EQ(screen->tiles(0).size(), 2);
    EXPECT_EQ(screen->tiles(0)[0], (QPair<QString, QString>{t("closingQuantity"), QStringLiteral("35")}));

    // Shown, the other movements make the row add up: the transfers net to nothing for almonds.
    screen->columnFilter(0)->toggle(t("otherMovements"));
    EXPECT_TRUE(shownLabels(*screen->table(0)).contains(t("otherMovements")));
    // The preference holds the names of the hidden columns. An empty string means the user hides
    // nothing, which differs from no stored value, where the default of hiding the other movements
    // applies.
    EXPECT_EQ(db().getPref(QStringLiteral("rep_cols_inventory_stock_balance")), std::optional<QString>(QString()))
        << "showing it is remembered";
}

// Follows one screen through a filter change, two tab switches and two writes, checking after each
// step which tab asked for work. Kept results have to be reused for the same filters and dropped
// when a table they were read from changes.
TEST_F(InventoryReportsScreenTest, OnlyTheShownTabComputesKeepsItsResultByKeyAndAWriteToItsTablesMakesItStale)
{
    const auto screen = open();
    screen->choose(QStringLiteral("warehouse"), QStringLiteral("w2"));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tab_stock_balance")}) << "a filter change runs the shown tab only";
    deliver();
    // Choosing the shop does not remove products: bolts, cashews and figs stay listed though they
    // have no movements there.
    EXPECT_EQ(shownRows(*screen->table(0)).size(), 5);
    EXPECT_EQ(shownLabels(*screen->table(0)).last(), QStringLiteral("Shop")) << "one warehouse column";

    screen->selectTab(QStringLiteral("stock_ledger"));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tab_stock_ledger")});
    deliver();
    // The ledger does compute without an item, but its result only asks for one to be chosen.
    EXPECT_EQ(screen->table(1)->emptyText(), t("selectItemToViewLedger"));
    EXPECT_EQ(screen->filterChip(1, QStringLiteral("warehouse"))->state().value(), std::nullopt)
        << "the warehouse chosen on the balance stays on the balance";
    // The choice is looked at in two places because they could differ: the chip on the page and
    // the parameters handed to the computation.
    EXPECT_FALSE(screen->state().params(1, {}).choice(QStringLiteral("warehouse"))) << "and narrows nothing here";
    EXPECT_EQ(screen->state().params(0, {}).choice(QStringLiteral("warehouse")), std::optional<QString>(QStringLiteral("w2")));

    screen->selectTab(QStringLiteral("stock_balance"));
    // The shop is still the balance's choice, so its key equals that of the kept result and no new
    // work is requested.
    EXPECT_TRUE(started().isEmpty()) << "the kept result of the same key";
    EXPECT_EQ(screen->shownBody(0), QStringLiteral("table"));

    // The insert names stock_movements as changed, and the tab on show recomputes at once without
    // any click.
    move("almonds", "w2", "sale", -2, at(6));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tab_stock_balance")}) << "a sale recorded meanwhile";
    EXPECT_EQ(screen->shownBody(0), QStringLiteral("table")) << "the rows stay while the new ones come";
    deliver();
    // Column 9 is the closing quantity. The shop is still chosen, so it is the 12 transferred in
    // less the 2 just sold.
    EXPECT_EQ(shownRows(*screen->table(0))[0][9], QStringLiteral("10"));

    db().notifyUpdates({QStringLiteral("journal_entries")});
    EXPECT_TRUE(started().isEmpty()) << "a table the tab does not read";
    // The same write made the ledger's result stale while it was hidden. It asks for new work only
    // now that it is shown.
    screen->selectTab(QStringLiteral("stock_ledger"));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tab_stock_ledger")}) << "the ledger read stock_movements too";
}

// Tries the status filter at its edges: bolts close at exactly the level of 5 and count as low,
// dates at 5.5 are in stock, and figs at 0 are out and not low.
TEST_F(InventoryReportsScreenTest, AStatusPicksItsProductsFromTheClosingAgainstTheReorderLevel)
{
    struct Case {
        const char* status;
        QStringList products;
    };
    // Closings: almonds 24, bolts 5, cashews 0.5, dates 5.5, figs 0; every reorder level 5.
    const Case cases[] = {{"low_stock", {QStringLiteral("Bolts"), QStringLiteral("Cashews")}},
                          {"in_stock", {QStringLiteral("Almonds"), QStringLiteral("Dates")}},
                          {"out_of_stock", {QStringLiteral("Figs")}},
                          {nullptr, {QStringLiteral("Almonds"), QStringLiteral("Bolts"), QStringLiteral("Cashews"), QStringLiteral("Dates"),
                                     QStringLiteral("Figs")}}};
    const auto screen = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "all");
        // A status of null in the table stands for no choice. It becomes an empty optional, which
        // clears the filter left by the previous case.
        screen->choose(QStringLiteral("stockStatus"),
                       c.status ? std::optional<QString>(QString::fromLatin1(c.status)) : std::optional<QString>());
        deliver();
        QStringList names;
        for (const QStringList& row : shownRows(*screen->table(0)))
            names << row[1];
        EXPECT_EQ(names, c.products);
    }
    screen->choose(QStringLiteral("stockStatus"), QStringLiteral("low_stock"));
    // The filters combine: almonds close at 24 and are not low, so nothing is left. The tiles
    // still appear with zeros, while the totals row is absent and printing is disabled.
    screen->choose(QStringLiteral("item"), QStringLiteral("almonds"));
    deliver();
    EXPECT_TRUE(screen->table(0)->shownRows().isEmpty());
    EXPECT_EQ(screen->tiles(0), (QList<QPair<QString, QString>>{{t("closingQuantity"), QStringLiteral("0")},
                                                                 {t("valueAtLotCost"), QStringLiteral("0.00")}}));
    EXPECT_FALSE(screen->printButton(0)->isEnabled());
    EXPECT_FALSE(screen->state().model(0)->totals());
}

// Quantities are divided by the unit's factor and the cost multiplied by it, so the value does not
// move. For the box that is 24 / 12 = 2 at 2 x 12 = 24.00, still 48.00. For the crate it is 24 /
// 48 = 0.50 at 96.00, and Main's 12 become 0.25.
TEST_F(InventoryReportsScreenTest, AUnitShowsTheQuantitiesInItAndTheCostPerItWhileTheValueStays)
{
    // The expected cells are the unit name, closing, cost, value and Main's quantity, in that
    // order.
    struct Case {
        const char* unit;
        QString unitCell;
        QString closing, cost, value, main;
    };
    const Case cases[] = {{"box", QStringLiteral("Box"), QStringLiteral("2"), QStringLiteral("24.00"), QStringLiteral("48.00"),
                           QStringLiteral("1")},
                          // A unit that is not active is not among the loaded units: the row's own unit shows.
                          {"crate", QStringLiteral("Piece"), QStringLiteral("0.50"), QStringLiteral("96.00"), QStringLiteral("48.00"),
                           QStringLiteral("0.25")},
                          {"pc", QStringLiteral("Piece"), QStringLiteral("24"), QStringLiteral("2.00"), QStringLiteral("48.00"),
                           QStringLiteral("12")}};
    const auto screen = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        screen->choose(QStringLiteral("unit"), QString::fromLatin1(c.unit));
        deliver();
        // Only almonds have a piece, box or crate among their units, so one row is left whichever
        // is chosen.
        const QList<QStringList> rows = shownRows(*screen->table(0));
        ASSERT_EQ(rows.size(), 1) << "only products that have the unit";
        EXPECT_EQ((QStringList{rows[0][3], rows[0][9], rows[0][10], rows[0][11], rows[0][12]}),
                  (QStringList{c.unitCell, c.closing, c.cost, c.value, c.main}));
    }
    const QList<ReportFilterOption> units = screen->filterChip(0, QStringLiteral("unit"))->state().options();
    // These are the piece and the box. The crate filters when it is set directly, but it is not a
    // choice for the user.
    EXPECT_EQ(units.size(), 2) << "only the active units are offered";
}

// A column switched off must also lose its chip and its effect, or a filter that cannot be seen
// would narrow the list. The first screen shows the filter working, the second shows it ignored.
TEST_F(InventoryReportsScreenTest, TurningCategoriesOffHidesTheirChipAndColumnAndStopsTheirFilter)
{
    {
        // The inner block destroys this screen before the settings change, so the next one is
        // built from the new switches alone.
        const auto screen = open();
        screen->choose(QStringLiteral("category"), QStringLiteral("nuts"));
        deliver();
        // Almonds and cashews are the two products in the nuts category.
        EXPECT_EQ(shownRows(*screen->table(0)).size(), 2);
        EXPECT_TRUE(screen->filterChip(0, QStringLiteral("brand")) == nullptr) << "brands are off by default";
        EXPECT_TRUE(screen->filterChip(2, QStringLiteral("category")) != nullptr);
    }
    setting("show_category", "false");
    setting("show_brand", "true");
    const auto screen = open();
    EXPECT_EQ(screen->filterChip(0, QStringLiteral("category")), nullptr);
    EXPECT_EQ(screen->filterChip(2, QStringLiteral("category")), nullptr);
    ASSERT_NE(screen->filterChip(0, QStringLiteral("brand")), nullptr);
    // The one brand in the database. The "all" choice does not count as an option.
    EXPECT_TRUE(screen->filterChip(0, QStringLiteral("brand"))->state().options().size() == 1);
    EXPECT_TRUE(screen->filterChip(0, QStringLiteral("manufacturer")) == nullptr);
    // The screen accepts the choice without complaint even though the chip is gone. What is
    // checked is that the computation does not use it.
    screen->choose(QStringLiteral("category"), QStringLiteral("nuts"));
    deliver();
    EXPECT_EQ(shownRows(*screen->table(0)).size(), 5) << "a category chosen while categories are off narrows nothing";
    const QStringList labels = shownLabels(*screen->table(0));
    EXPECT_FALSE(labels.contains(t("category")));
    EXPECT_TRUE(labels.contains(t("brand")));
}

// Sets a working year of two days, so that each kind of movement falls before, inside or after it.
TEST_F(InventoryReportsScreenTest, TheWorkingYearBoundsTheBalanceAndAnEmptyListOffersOnlyAll)
{
    FiscalYear year;
    year.id = QStringLiteral("fy");
    year.startDate = at(3, 0);
    // The end is given as midnight at the start of the 4th, yet the sale at noon that day is
    // expected within the year. The last day therefore counts in full.
    year.endDate = at(4, 0);
    const auto screen = open(year);
    ASSERT_TRUE(screen->state().from());
    const QList<QStringList> rows = shownRows(*screen->table(0));
    // The warehouse columns stop at the end of the period too: the 24 almonds are all still in
    // Main, because the transfer to the shop happens on the 5th.
    ASSERT_EQ(rows.size(), 5);
    // Almonds: 24 before the 3rd is opening, the transfers of the 5th come after the 4th.
    EXPECT_EQ((QStringList{rows[0][4], rows[0][5], rows[0][9], rows[0][12], rows[0][13]}),
              (QStringList{QStringLiteral("24"), QStringLiteral("0"), QStringLiteral("24"), QStringLiteral("24"), QStringLiteral("0")}));
    // Cashews: bought on the 3rd, half sold on the 4th, within.
    EXPECT_EQ((QStringList{rows[2][4], rows[2][5], rows[2][6], rows[2][9]}),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0.50"), QStringLiteral("0.50")}));
    run(QStringLiteral("DELETE FROM brands"), {});
    setting("show_brand", "true");
    // The switch for brands is on but the table is empty, so the chip has to exist and offer no
    // brand.
    const auto again = open(year);
    ASSERT_NE(again->filterChip(0, QStringLiteral("brand")), nullptr);
    EXPECT_TRUE(again->filterChip(0, QStringLiteral("brand"))->state().options().isEmpty()) << "only \"all\"";
}

// Prints the balance with four columns hidden and reads the PDF's text back. Hiding has to reach
// the rows, the headings and the totals row alike.
TEST_F(InventoryReportsScreenTest, ThePrintLeavesHiddenColumnsOutOfTheRowsAndTheTotalsAndHasNoPeriod)
{
    FiscalYear year;
    year.id = QStringLiteral("fy");
    year.startDate = at(1, 0);
    year.endDate = at(31, 0);
    const auto screen = open(year);
    // Columns are hidden by the title the user sees, which for a warehouse column is the
    // warehouse's own name. The list sets all hidden columns at once, so the other movements,
    // hidden by default, have to be named again.
    screen->setHidden(0, {t("category"), t("otherMovements"), t("totalStockValue"), QStringLiteral("Shop")});
    screen->printButton(0)->click();
    // The tab is read a page at a time: the print reads every page off the interface thread.
    deliver();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QStringLiteral("Stock_Balance_Report.pdf"));
    EXPECT_EQ(previews[0].title, t("stockBalanceReport"));
    testTheme();
    // prepare returns a function, and calling that function produces the document. The page is
    // wide rather than tall, with equal margins on the four sides.
    const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{841.89, 595.28, 36, 36, 36, 36})());
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactTextOfAll();
    EXPECT_TRUE(text.contains(QStringLiteral("Almonds"))) << qPrintable(text);
    // Headings are printed in capitals, so the warehouse names are looked up as MAIN and SHOP
    // while product names keep their case.
    EXPECT_TRUE(text.contains(QStringLiteral("MAIN"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("SHOP"))) << "a hidden warehouse column";
    EXPECT_FALSE(text.contains(QStringLiteral("Nuts"))) << "the hidden category";
    // 48.00 would appear twice, as the almonds' value and as the column's total, so its absence
    // covers both places.
    EXPECT_FALSE(text.contains(QStringLiteral("48.00"))) << "nor the hidden value's cells and total";
    EXPECT_TRUE(text.contains(QStringLiteral("30.50"))) << "the shown totals";
    // The first of March is the year's start and would be printed if the report stated its period.
    EXPECT_FALSE(text.contains(fmtDate(at(1)))) << "the stock balance prints no period";
}

// Makes the first computation of the balance throw and the second succeed, and follows the page
// from the error to the table through the retry button.
TEST_F(InventoryReportsScreenTest, AFailingTabShowsItsErrorWithARetry)
{
    ReportScreenSpec spec = inventoryReportsScreenSpec(switches());
    // The counter is shared because the wrapped function is copied along with the specification.
    // Copies with a counter of their own could each fail once.
    auto failures = std::make_shared<int>(1);
    const auto compute = spec.tabs[0].compute;
    spec.tabs[0].compute = [failures, compute](AppDatabase& db, const ReportParams& params) {
        // The value is tested before it is lowered: the first call sees 1 and throws, the second
        // sees 0 and goes on to the real computation.
        if ((*failures)-- > 0)
            throw std::runtime_error("database is locked");
        return compute(db, params);
    };
    // Built directly and not through open(), which makes its own specification and could not take
    // the changed one. The first tab requests its computation without the screen being shown.
    InventoryReportsScreen screen(environment(), spec);
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("error"));
    EXPECT_TRUE(screen.errorText(0).contains(QStringLiteral("database is locked"))) << qPrintable(screen.errorText(0));
    screen.retryButton(0)->click();
    deliver();
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_EQ(screen.table(0)->shownRows().size(), 5);
}

// Covers the running balance, the order of movements at the same moment, labels for missing and
// unknown values, and what the opening holds when a period or a movement type is chosen.
TEST_F(InventoryReportsScreenTest, TheLedgerRunsFromTheOpeningInDateAndWritingOrder)
{
    // A long id must be shortened in the reference column, where it shows as its first eight
    // characters in capitals. The short ADJ-1 further down is shown whole.
    const QString longId = QStringLiteral("0193a5c2-7d41-7b2e-9f10-3c4d5e6f7a8b");
    // Two movements on the 10th stored in the opposite order of their writing; one of a type no label
    // knows; one without a reference; one with a batch.
    run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                       "reference_type, reference_id, batch_number, movement_date, created_at) VALUES "
                       "('a', ?1, 'figs', 'w9', -4, 3, 'sale', NULL, NULL, NULL, ?3, 200), "
                       "('z', ?1, 'figs', 'w1', 10, 3, 'purchase', 'purchase_invoice', ?2, 'B-7', ?3, 100), "
                       "('b', ?1, 'figs', 'w1', -1, 3, 'shelf_count_fix', 'stock_adjustment', 'ADJ-1', '', ?4, 300)"),
        {kTenant, longId, at(10).toSecsSinceEpoch(), at(11).toSecsSinceEpoch()});
    // Read by loadInventoryProductColumns below, and the reason why the first model has a batch
    // column.
    setting("use_batch", "true");
    InventoryReportFilter filter;
    filter.productId = QStringLiteral("figs");
    filter.from = at(9, 0);
    // The flag says whether an item has been chosen. With false the same data gives only the
    // request to select one, as checked further down.
    const ReportModel model = stockLedgerModel(loadStockLedger(db(), kTenant, filter), true, loadInventoryProductColumns(db()), english);
    ASSERT_EQ(model.rows().size(), 3);
    const ReportCurrencyView view;
    const QString code = shortRefCode(QStringLiteral("figs"));
    // After the code, name, date, reference, batch, warehouse and type come opening, in, out,
    // balance, cost and value. The purchase starts from 0 and leaves 10, worth 10 x 3 = 30.00.
    EXPECT_EQ(model.rowTexts(0, {}, view),
              (QStringList{code, QStringLiteral("Figs"), fmtDate(at(10)),
                           stockReferenceTypeLabel(QStringLiteral("purchase_invoice")) + QStringLiteral(" \u200E#0193A5C2"), QStringLiteral("B-7"),
                           QStringLiteral("Main"), kv::t(QStringLiteral("stockMovement_purchase"), QStringLiteral("Purchase")),
                           QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("3.00"),
                           QStringLiteral("30.00")}));
    // The sale takes the balance from 10 to 6, worth 18.00. Its warehouse w9 does not exist and
    // its reference is NULL, so both show a dash. A NULL batch reads as no batch, and the next row
    // shows the same for an empty one.
    EXPECT_EQ(model.rowTexts(1, {}, view),
              (QStringList{code, QStringLiteral("Figs"), fmtDate(at(10)), QStringLiteral("—"), t("noBatch"), QStringLiteral("—"),
                           kv::t(QStringLiteral("stockMovement_sale"), QStringLiteral("Sale")), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("3.00"), QStringLiteral("18.00")}));
    // A movement type without a label of its own is made readable from its code: shelf_count_fix
    // becomes Shelf Count Fix.
    EXPECT_EQ(model.rowTexts(2, {}, view).mid(3, 4),
              (QStringList{stockReferenceTypeLabel(QStringLiteral("stock_adjustment")) + QStringLiteral(" \u200E#ADJ-1"), t("noBatch"),
                           QStringLiteral("Main"), QStringLiteral("Shelf Count Fix")}));
    QStringList tiles;
    for (const ReportTile& tile : model.tiles)
        tiles << tile.value.shownText(view);
    // Opening, in, out and closing: 0 + 10 - 5 = 5, where the 5 out are the sale of 4 and the
    // correction of 1.
    EXPECT_EQ(tiles, (QStringList{QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("5")}));

    // From the 11th the two of the 10th are the opening; a sale only filter counts only sales.
    filter.from = at(11, 0);
    // The default columns leave out the batch, so opening, in, out and balance start at index 6
    // here. The opening is 10 - 4 = 6 and the correction leaves 5.
    const ReportModel later = stockLedgerModel(loadStockLedger(db(), kTenant, filter), true, {}, english);
    ASSERT_EQ(later.rows().size(), 1);
    EXPECT_EQ(later.rowTexts(0, {}, view).mid(6, 4),
              (QStringList{QStringLiteral("6"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5")}));
    // The period still starts on the 11th and the only sale is on the 10th. No row is left, but
    // that sale still counts in the opening, which becomes -4 since the purchase is filtered out.
    filter.movementType = QStringLiteral("sale");
    const ReportModel sales = stockLedgerModel(loadStockLedger(db(), kTenant, filter), false, {}, english);
    EXPECT_EQ(sales.emptyText, t("selectItemToViewLedger"));
    const ReportModel onlySales = stockLedgerModel(loadStockLedger(db(), kTenant, filter), true, {}, english);
    EXPECT_TRUE(onlySales.rows().isEmpty());
    EXPECT_EQ(onlySales.tiles[0].value.value, -4) << "the opening of sales only";
    EXPECT_EQ(onlySales.emptyText, t("noStockMovements"));

    InventoryReportFilter gone;
    gone.productId = QStringLiteral("no-such-product");
    const ReportModel missing = stockLedgerModel(loadStockLedger(db(), kTenant, gone), true, {}, english);
    // An item that no longer exists gives a bare model with a text, unlike an item without
    // movements, which has its own text.
    EXPECT_TRUE(missing.columns.isEmpty());
    EXPECT_TRUE(missing.tiles.isEmpty());
    EXPECT_EQ(missing.emptyText, t("noData"));
}

// Checks that the list has one row per transferred line, that a warehouse matches on either end of
// a transfer, and that cancelled transfers are left out.
TEST_F(InventoryReportsScreenTest, TransfersListEveryLineOfTransfersNotCancelledEitherWay)
{
    // The third transfer comes from w7, which is not in the warehouses table. It has to stay in
    // the list with a dash as its source.
    run(QStringLiteral("INSERT INTO warehouse_transfers (id, tenant_id, from_warehouse_id, to_warehouse_id, status, transfer_date) "
                       "VALUES ('0193aaaa-1111-7000-8000-00000000abcd', ?1, 'w1', 'w2', 'completed', ?2), "
                       "('t-cancel', ?1, 'w1', 'w2', 'cancelled', ?2), ('t-gone', ?1, 'w7', 'w1', 'completed', ?3)"),
        {kTenant, at(5).toSecsSinceEpoch(), at(6).toSecsSinceEpoch()});
    run(QStringLiteral("INSERT INTO warehouse_transfer_items (id, transfer_id, product_id, quantity) VALUES "
                       "('i1', '0193aaaa-1111-7000-8000-00000000abcd', 'almonds', 12), "
                       "('i2', '0193aaaa-1111-7000-8000-00000000abcd', 'bolts', 1.5), "
                       "('i3', '0193aaaa-1111-7000-8000-00000000abcd', 'dates', 2), ('i4', 't-cancel', 'figs', 9), "
                       "('i5', 't-gone', 'cashews', 1)"),
        {});
    // A filter and the product names expected from it, in order.
    struct Case {
        const char* name;
        std::optional<QString> warehouse;
        std::optional<QString> category;
        QStringList items;
    };
    // Transfers run from newest to oldest, with the lines of one transfer in name order. Main is
    // the source of the first transfer and the destination of the later one, so choosing it drops
    // nothing.
    const Case cases[] = {
        {"all, newest first", std::nullopt, std::nullopt,
         {QStringLiteral("Cashews"), QStringLiteral("Almonds"), QStringLiteral("Bolts"), QStringLiteral("Dates")}},
        {"Main as source and as destination", QStringLiteral("w1"), std::nullopt,
         {QStringLiteral("Cashews"), QStringLiteral("Almonds"), QStringLiteral("Bolts"), QStringLiteral("Dates")}},
        {"the shop receives the first only", QStringLiteral("w2"), std::nullopt,
         {QStringLiteral("Almonds"), QStringLiteral("Bolts"), QStringLiteral("Dates")}},
        {"nuts", std::nullopt, QStringLiteral("nuts"), {QStringLiteral("Cashews"), QStringLiteral("Almonds")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter;
        filter.warehouseId = c.warehouse;
        filter.categoryId = c.category;
        QStringList items;
        for (const StockTransferLine& line : loadStockTransfers(db(), kTenant, filter))
            items << line.name;
        EXPECT_EQ(items, c.items);
    }
    const ReportModel model = stockTransferModel(loadStockTransfers(db(), kTenant, {}), english);
    const ReportCurrencyView view;
    const QString reference = shortRefCode(QStringLiteral("0193aaaa-1111-7000-8000-00000000abcd"));
    EXPECT_EQ(model.rowTexts(0, {}, view),
              (QStringList{fmtDate(at(6)), shortRefCode(QStringLiteral("cashews")), QStringLiteral("Cashews"), QStringLiteral("—"),
                           QStringLiteral("Main"), QStringLiteral("1"), QStringLiteral("1"), shortRefCode(QStringLiteral("t-gone")),
                           QStringLiteral("—")}));
    EXPECT_EQ(model.rowTexts(2, {}, view),
              (QStringList{fmtDate(at(5)), shortRefCode(QStringLiteral("bolts")), QStringLiteral("Bolts"), QStringLiteral("Main"),
                           QStringLiteral("Shop"), QStringLiteral("1.50"), QStringLiteral("1.50"), reference, QStringLiteral("—")}));
    EXPECT_EQ(model.rowTexts(1, {}, view)[7], reference);
    EXPECT_EQ(model.rowTexts(3, {}, view)[7], reference);
    ASSERT_TRUE(model.totals());
    // The sum is 1 + 12 + 1.5 + 2 = 16.50. The 9 figs of the cancelled transfer would have made it
    // 25.50.
    EXPECT_EQ(*model.totalsTexts({}, view), (QStringList{QString(), QString(), t("total"), QString(), QString(), QStringLiteral("16.50"),
                                                          QStringLiteral("16.50"), QString(), QString()}));
    EXPECT_EQ(model.tiles[0].value.shownText(view), QStringLiteral("4")) << "lines, not transfers";

    InventoryReportFilter none;
    none.productId = QStringLiteral("figs");
    const ReportModel empty = stockTransferModel(loadStockTransfers(db(), kTenant, none), english);
    EXPECT_TRUE(empty.rows().isEmpty());
    EXPECT_FALSE(empty.totals());
    // Both tiles are compared in one string, so "00" means that each of them reads 0.
    EXPECT_EQ(empty.tiles[0].value.shownText(view) + empty.tiles[1].value.shownText(view), QStringLiteral("00"));
}

// The same shop with stock per warehouse, purchase prices, adjustments and sales:
//   overall quantities: almonds 24, bolts 5 (its level), cashews 0.5, dates 5.5, figs 0, grapes -2,
//   lime 0.0001, mango 0.0002, honey 15, jam 2.5, kiwi 10 (level 10), ice 2 (level 0);
//   per warehouse: almonds 12 + 12, bolts 5 in Main and -5 in the shop, cashews 0.5 in the shop,
//   figs 0 in Main, lime 0.0001 and mango 0.0002 in Main, honey 12 in Main and 3 in the shop,
//   kiwi 4 in the shop (written first) and 6 in Main; dates, grapes, jam and ice have no record.
class InventoryStockTabsTest : public InventoryReportsScreenTest {
protected:
    // Adds to the base shop instead of replacing it, so the movements and lots seeded there
    // remain. The two stock figures written here, one on the product and one per warehouse,
    // disagree on purpose, which shows which of them a tab reads.
    void SetUp() override
    {
        InventoryReportsScreenTest::SetUp();
        run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, low_quantity_threshold, quantity) VALUES "
                           "('grapes', ?1, 'Grapes', 5, -2), ('lime', ?1, 'Lime', 5, 0.0001), ('mango', ?1, 'Mango', 5, 0.0002), "
                           "('honey', ?1, 'Honey', 5, 15), ('jam', ?1, 'Jam', 5, 2.5), ('kiwi', ?1, 'Kiwi', 10, 10), "
                           "('ice', ?1, 'Ice', 0, 2), ('gone', ?1, 'Gone', 5, 0)"));
        // The deleted product has a quantity of 0 and a record in Main, so it would show up among
        // the products out of stock if a query forgot the deletion mark.
        run(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'gone'"), {});
        // Quantity and purchase price for the products that the base fixture already inserted. The
        // prices differ from the lot cost except for almonds, where both are 2.
        const struct {
            const char* id;
            double quantity;
            double price;
        } overall[] = {{"almonds", 24, 2}, {"bolts", 5, 3}, {"cashews", 0.5, 10}, {"dates", 5.5, 1}, {"figs", 0, 1}};
        for (const auto& o : overall)
            db().customStatement(QStringLiteral("UPDATE products SET quantity = ?, purchase_price = ? WHERE id = ?"),
                                 {o.quantity, o.price, QString::fromLatin1(o.id)});
        // Bolts hold 5 and -5, so their warehouses add up to 0 while the product itself says 5.
        // The figs' record of exactly 0 is different from having no record at all.
        const struct {
            const char* product;
            const char* warehouse;
            double quantity;
        } stock[] = {{"almonds", "w1", 12}, {"almonds", "w2", 12}, {"bolts", "w1", 5},     {"bolts", "w2", -5},
                     {"cashews", "w2", 0.5}, {"figs", "w1", 0},    {"lime", "w1", 0.0001}, {"mango", "w1", 0.0002},
                     {"honey", "w1", 12},    {"honey", "w2", 3},   {"kiwi", "w2", 4},      {"kiwi", "w1", 6},
                     {"gone", "w1", 0}};
        // Numbers the records in the order written. Kiwi's shop record comes before Main's, so a
        // list that followed the insertion order would show them the wrong way round.
        int n = 0;
        for (const auto& row : stock)
            db().customStatement(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) VALUES "
                                                "(?, ?, ?, ?)"),
                                 {QStringLiteral("pws%1").arg(++n), QString::fromLatin1(row.product), QString::fromLatin1(row.warehouse),
                                  row.quantity});
    }
    // One column of each row with nothing hidden. Column 1 is the product name on most tabs; the
    // adjustments have it at 3. A row too short for the column gives an empty text.
    QStringList names(const ReportModel& model, int column = 1)
    {
        QStringList list;
        for (int row = 0; row < static_cast<int>(model.rows().size()); ++row)
            list << model.rowTexts(row, {}, {}).value(column);
        return list;
    }
    QList<QStringList> texts(const ReportModel& model)
    {
        QList<QStringList> rows;
        for (int row = 0; row < static_cast<int>(model.rows().size()); ++row)
            rows << model.rowTexts(row, {}, {});
        return rows;
    }
    // Each tile as caption=value, so a test compares wording and figure together. The currency
    // view matters only for tiles that show money.
    QStringList tiles(const ReportModel& model, const ReportCurrencyView& view = {})
    {
        QStringList list;
        for (const ReportTile& tile : model.tiles)
            list << tile.label + u'=' + tile.value.shownText(view);
        return list;
    }
};

// The rule runs in this order: a quantity of practically nothing or less is out, one up to and
// including the reorder level is low, and the rest is in stock. 0.0001 counts as nothing and
// 0.0002 does not.
TEST_F(InventoryStockTabsTest, AvailabilityJudgesEveryProductByOneRuleAndCountsAllWhateverTheStatusShown)
{
    const InventoryProductColumns columns;
    // Read once for all cases: the status is applied by the model and not by this query, which is
    // how the tiles can count the products that a status hides.
    const auto rows = loadStockAvailability(db(), kTenant, {});
    struct Case {
        std::optional<StockStatus> status;
        QStringList products;
    };
    const Case cases[] = {
        {std::nullopt,
         {"Almonds", "Bolts", "Cashews", "Dates", "Figs", "Grapes", "Honey", "Ice", "Jam", "Kiwi", "Lime", "Mango"}},
        {StockStatus::LowStock, {"Bolts", "Cashews", "Jam", "Kiwi", "Mango"}},
        {StockStatus::OutOfStock, {"Figs", "Grapes", "Lime"}},
        {StockStatus::InStock, {"Almonds", "Dates", "Honey", "Ice"}}};
    for (const Case& c : cases) {
        const ReportModel model = stockAvailabilityModel(rows, c.status, columns, english);
        EXPECT_EQ(names(model), c.products);
        // 4 + 5 + 3 make the 12 products that are not deleted, and the figures stay the same
        // whichever status is shown.
        EXPECT_EQ(tiles(model), (QStringList{t("inStock") + "=4", t("lowStock") + "=5", t("outOfStock") + "=3"}))
            << "the tiles count every product read";
    }
    const ReportModel all = stockAvailabilityModel(rows, std::nullopt, columns, english);
    EXPECT_EQ(texts(all)[1], (QStringList{shortRefCode(QStringLiteral("bolts")), "Bolts", "—", "5", "5", t("lowStock")}))
        << "equal to the reorder level is low";
    EXPECT_EQ(texts(all)[5], (QStringList{shortRefCode(QStringLiteral("grapes")), "Grapes", "—", "-2", "5", t("outOfStock")}));
    // Row 7 is ice, with 2 in stock and a level of 0. Since 2 is above 0 it is not low.
    EXPECT_EQ(texts(all)[7][5], t("inStock")) << "a reorder level of 0 makes any positive quantity in stock";
    // Cell 5 holds the status and cell 3 the quantity. The tone belongs to the status cell, and
    // the quantity must have none.
    const auto toneOf = [&all](int row) { return all.rows()[row].cells[5].tone; };
    EXPECT_EQ((std::vector<std::optional<ReportCellTone>>{toneOf(0), toneOf(1), toneOf(5), all.rows()[0].cells[3].tone}),
              (std::vector<std::optional<ReportCellTone>>{ReportCellTone::Good, ReportCellTone::Warning, ReportCellTone::Bad,
                                                          std::nullopt}))
        << "only the status is coloured";
    EXPECT_EQ(texts(all)[0][2], QStringLiteral("Nuts"));

    // This list shows stock as it stands now, so a period must not affect it. The range lies after
    // the seeded movements, so a query that applied it would have nothing to list.
    InventoryReportFilter ranged;
    ranged.from = at(20);
    ranged.to = at(21);
    ranged.categoryId = QStringLiteral("nuts");
    EXPECT_EQ(names(stockAvailabilityModel(loadStockAvailability(db(), kTenant, ranged), std::nullopt, columns, english)),
              (QStringList{"Almonds", "Cashews"}))
        << "the range changes nothing; the category narrows";
    InventoryProductColumns noCategory;
    noCategory.category = false;
    EXPECT_FALSE(stockAvailabilityModel(rows, std::nullopt, noCategory, english).columns.contains(
        ReportColumn{t("category"), 3, false, std::nullopt, ReportSortKind::Text}));
}

// A product is listed when some warehouse holds an amount other than zero. Bolts stay although 5
// and -5 cancel out, while figs with a record of 0 and dates without a record are absent.
TEST_F(InventoryStockTabsTest, ByWarehouseListsStockedProductsWithTheirWholeQuantityAndAColumnPerShownWarehouse)
{
    struct Case {
        const char* name;
        std::optional<QString> warehouse;
        std::optional<QString> unit;
        QList<QStringList> rows;
    };
    // code, name, category, unit, cost, available, value, then the warehouses.
    const QString bolts = shortRefCode(QStringLiteral("bolts"));
    const QString cashews = shortRefCode(QStringLiteral("cashews"));
    // Lime and mango show 0.00 where an empty warehouse shows 0: a tiny amount is rounded to two
    // decimals, and an exact zero is written as a whole number. The value is the available
    // quantity times the purchase price, such as 0.50 x 10 = 5.00.
    const Case cases[] = {
        {"every warehouse",
         std::nullopt,
         std::nullopt,
         {{"AL-1", "Almonds", "Nuts", "Piece", "2.00", "24", "48.00", "12", "12"},
          {bolts, "Bolts", "—", "—", "3.00", "0", "0.00", "5", "-5"},
          {cashews, "Cashews", "Nuts", "—", "10.00", "0.50", "5.00", "0", "0.50"},
          {shortRefCode(QStringLiteral("honey")), "Honey", "—", "—", "0.00", "15", "0.00", "12", "3"},
          {shortRefCode(QStringLiteral("kiwi")), "Kiwi", "—", "—", "0.00", "10", "0.00", "6", "4"},
          {shortRefCode(QStringLiteral("lime")), "Lime", "—", "—", "0.00", "0.00", "0.00", "0.00", "0"},
          {shortRefCode(QStringLiteral("mango")), "Mango", "—", "—", "0.00", "0.00", "0.00", "0.00", "0"}}},
        {"Main chosen: the shop's cashews stay, with their whole quantity",
         QStringLiteral("w1"),
         std::nullopt,
         {{"AL-1", "Almonds", "Nuts", "Piece", "2.00", "24", "48.00", "12"},
          {bolts, "Bolts", "—", "—", "3.00", "0", "0.00", "5"},
          {cashews, "Cashews", "Nuts", "—", "10.00", "0.50", "5.00", "0"},
          {shortRefCode(QStringLiteral("honey")), "Honey", "—", "—", "0.00", "15", "0.00", "12"},
          {shortRefCode(QStringLiteral("kiwi")), "Kiwi", "—", "—", "0.00", "10", "0.00", "6"},
          {shortRefCode(QStringLiteral("lime")), "Lime", "—", "—", "0.00", "0.00", "0.00", "0.00"},
          {shortRefCode(QStringLiteral("mango")), "Mango", "—", "—", "0.00", "0.00", "0.00", "0.00"}}},
        {"boxes of twelve", std::nullopt, QStringLiteral("box"), {{"AL-1", "Almonds", "Nuts", "Box", "24.00", "2", "48.00", "1", "1"}}},
        {"the base unit", std::nullopt, QStringLiteral("pc"), {{"AL-1", "Almonds", "Nuts", "Piece", "2.00", "24", "48.00", "12", "12"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter;
        filter.warehouseId = c.warehouse;
        filter.unitId = c.unit;
        // The chosen warehouse decides which warehouse column appears. It neither removes products
        // nor reduces the available quantity, as the cashews held only in the shop show.
        const ReportModel model = stockByWarehouseModel(loadStockByWarehouse(db(), kTenant, filter), {}, english);
        EXPECT_EQ(texts(model), c.rows);
        EXPECT_TRUE(model.tiles.isEmpty());
        EXPECT_FALSE(model.totals());
    }
    const ReportModel model = stockByWarehouseModel(loadStockByWarehouse(db(), kTenant, {}), {}, english);
    EXPECT_EQ(model.columns.last().label, QStringLiteral("Shop")) << "a warehouse column is named as the business wrote it";
}

// Here the quantity is the sum of the warehouse records, not the product's own figure: dates say
// 5.5 and ice 2, but both show 0 because they have no record.
TEST_F(InventoryStockTabsTest, ByCategoryListsEveryProductByCategoryWithTheValueAtPurchasePriceInItsTileAndTotals)
{
    struct Case {
        const char* name;
        std::optional<QString> warehouse;
        std::optional<QString> unit;
        QList<QStringList> rows;
        QString total;
    };
    // category, code, name, unit, quantity, unit cost, value.
    const auto code = [](const char* id) { return shortRefCode(QString::fromLatin1(id)); };
    // The total over all warehouses is 48 + 5 = 53.00. For the shop alone it is 24 + 5 - 15 =
    // 14.00, because the -5 bolts at 3 count as a negative value. The shop lists only products
    // with a record there, while the unfiltered list keeps those without one.
    const Case cases[] = {
        {"every product, those without stock with 0; named categories before the dash",
         std::nullopt,
         std::nullopt,
         {{"Nuts", "AL-1", "Almonds", "Piece", "24", "2.00", "48.00"},
          {"Nuts", code("cashews"), "Cashews", "—", "0.50", "10.00", "5.00"},
          {"—", code("bolts"), "Bolts", "—", "0", "3.00", "0.00"},
          {"—", code("dates"), "Dates", "—", "0", "1.00", "0.00"},
          {"—", code("figs"), "Figs", "—", "0", "1.00", "0.00"},
          {"—", code("grapes"), "Grapes", "—", "0", "0.00", "0.00"},
          {"—", code("honey"), "Honey", "—", "15", "0.00", "0.00"},
          {"—", code("ice"), "Ice", "—", "0", "0.00", "0.00"},
          {"—", code("jam"), "Jam", "—", "0", "0.00", "0.00"},
          {"—", code("kiwi"), "Kiwi", "—", "10", "0.00", "0.00"},
          {"—", code("lime"), "Lime", "—", "0.00", "0.00", "0.00"},
          {"—", code("mango"), "Mango", "—", "0.00", "0.00", "0.00"}},
         QStringLiteral("53.00")},
        {"the shop: only products with a record there",
         QStringLiteral("w2"),
         std::nullopt,
         {{"Nuts", "AL-1", "Almonds", "Piece", "12", "2.00", "24.00"},
          {"Nuts", code("cashews"), "Cashews", "—", "0.50", "10.00", "5.00"},
          {"—", code("bolts"), "Bolts", "—", "-5", "3.00", "-15.00"},
          {"—", code("honey"), "Honey", "—", "3", "0.00", "0.00"},
          {"—", code("kiwi"), "Kiwi", "—", "4", "0.00", "0.00"}},
         QStringLiteral("14.00")},
        {"boxes of twelve", std::nullopt, QStringLiteral("box"), {{"Nuts", "AL-1", "Almonds", "Box", "2", "24.00", "48.00"}},
         QStringLiteral("48.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter;
        filter.warehouseId = c.warehouse;
        filter.unitId = c.unit;
        const ReportModel model = stockByCategoryModel(loadStockByCategory(db(), kTenant, filter), {}, english);
        EXPECT_EQ(texts(model), c.rows);
        ASSERT_TRUE(model.totals());
        // The caption sits in the unit column and only the value is added up. Quantities in
        // different units would give a sum without meaning.
        EXPECT_EQ(*model.totalsTexts({}, {}), (QStringList{"", "", "", t("total"), "", "", c.total}));
        EXPECT_EQ(tiles(model), QStringList{t("valueAtPurchasePrice") + u'=' + c.total}) << "the tile reads as the totals row";
    }
    // Amounts are divided by the rate: 2 / 70 gives $0.03 and 48 / 70 gives $0.69. The total is
    // converted from 48 and not built from the rounded price.
    ReportCurrencyView dollars;
    dollars.rate = 70;
    dollars.symbol = QStringLiteral("$");
    const ReportModel model = stockByCategoryModel(loadStockByCategory(db(), kTenant, {}), {}, english);
    EXPECT_EQ(model.rowTexts(0, {}, dollars), (QStringList{"Nuts", "AL-1", "Almonds", "Piece", "24", "$0.03", "$0.69"}))
        << "another currency changes the money, not the quantities";
    InventoryReportFilter none;
    none.categoryId = QStringLiteral("no-such-category");
    // With no rows there is no totals row, but the tile remains and reads 0.00.
    const ReportModel empty = stockByCategoryModel(loadStockByCategory(db(), kTenant, none), {}, english);
    EXPECT_FALSE(empty.totals());
    EXPECT_EQ(tiles(empty), QStringList{t("valueAtPurchasePrice") + "=0.00"});
    EXPECT_NE(t("valueAtPurchasePrice"), t("valueAtLotCost")) << "two bases, two captions";
}

// Checks the lines of stock adjustments: the figure before, after and the difference, the batch
// numbers gathered from movements, and the rule that a filter by item selects whole adjustments.
TEST_F(InventoryStockTabsTest, AdjustmentsListWholeAdjustmentsNotCancelledWithBeforeAfterAndDifference)
{
    run(QStringLiteral("INSERT INTO users (id, tenant_id, name) VALUES ('u1', ?1, 'Karim')"));
    // The second adjustment names warehouse w9 and user u7, neither of which exists, and has no
    // reason, so each of those cells must show a dash. The third is cancelled and has to be
    // absent.
    db().customStatement(QStringLiteral("INSERT INTO stock_adjustments (id, tenant_id, warehouse_id, adjustment_no, adjustment_date, "
                                        "adjustment_type, reason, status, created_by_user_id) VALUES "
                                        "('a1', ?1, 'w1', 'ADJ-001', ?2, 'adjustment', 'Shelf count', 'completed', 'u1'), "
                                        "('a2', ?1, 'w9', 'ADJ-002', ?3, 'damage', NULL, 'completed', 'u7'), "
                                        "('a3', ?1, 'w1', 'ADJ-003', ?3, 'adjustment', NULL, 'cancelled', 'u1')"),
                         {kTenant, at(10).toSecsSinceEpoch(), at(12).toSecsSinceEpoch()});
    run(QStringLiteral("INSERT INTO stock_adjustment_items (id, adjustment_id, product_id, product_name, qty_before, qty_change) VALUES "
                       "('i1', 'a1', 'almonds', 'Almonds', 10, -3), ('i2', 'a1', 'bolts', 'Bolts', 4, 2), "
                       "('i3', 'a2', 'cashews', 'Cashews', 1, -0.5), ('i4', 'a3', 'figs', 'Figs', 9, -9)"),
        {});
    // The damage is split over two movements so that one adjustment line gets two batch numbers.
    // The update that follows ties them to adjustment a2, because move() writes a purchase
    // reference.
    move("cashews", "w1", "damage", -0.25, at(12), QStringLiteral("d1"));
    move("cashews", "w1", "damage", -0.25, at(12), QStringLiteral("d2"));
    db().customStatement(QStringLiteral("UPDATE stock_movements SET reference_type = 'stock_adjustment', reference_id = 'a2', "
                                        "batch_number = CASE id WHEN 'd1' THEN 'B-1' ELSE 'B-2' END WHERE id IN ('d1', 'd2')"));
    InventoryProductColumns batches;
    batches.batch = true;
    struct Case {
        const char* name;
        std::optional<QString> item;
        std::optional<QString> type;
        QStringList products;
    };
    // An item picks the adjustments that contain it, and their other lines come along: almonds
    // bring bolts from the same adjustment. Figs occur only in the cancelled one and give nothing.
    const Case cases[] = {{"all, newest first, the cancelled never", std::nullopt, std::nullopt, {"Cashews", "Almonds", "Bolts"}},
                          {"an item keeps its whole adjustment", QStringLiteral("almonds"), std::nullopt, {"Almonds", "Bolts"}},
                          {"damage only", std::nullopt, QStringLiteral("damage"), {"Cashews"}},
                          {"a cancelled adjustment's item", QStringLiteral("figs"), std::nullopt, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter;
        filter.productId = c.item;
        EXPECT_EQ(names(stockAdjustmentModel(loadStockAdjustments(db(), kTenant, filter, c.type), batches, english), 3), c.products);
    }
    const ReportModel model = stockAdjustmentModel(loadStockAdjustments(db(), kTenant, {}, std::nullopt), batches, english);
    const QList<QStringList> rows = texts(model);
    ASSERT_EQ(rows.size(), 3);
    // The quantity after is not stored but worked out: 10 - 3 = 7 here and 4 + 2 = 6 for bolts.
    // The stored type "adjustment" is shown as a recount.
    EXPECT_EQ(rows[1], (QStringList{"ADJ-001", fmtDate(at(10)), "AL-1", "Almonds", t("noBatch"), "Main", "10", "7", "-3",
                                    t("adjustmentTypeRecount"), "Shelf count", "Karim"}))
        << "the code is the SKU as on every tab";
    EXPECT_EQ(rows[2].mid(6, 3), (QStringList{"4", "6", "2"}));
    // The two batch numbers share one cell, separated by a comma. They are sorted before comparing
    // so that the test does not depend on the order in which they were joined.
    QStringList batchesShown = rows[0][4].split(u',');
    std::sort(batchesShown.begin(), batchesShown.end());
    EXPECT_EQ(batchesShown, (QStringList{"B-1", "B-2"}));
    EXPECT_EQ(rows[0].mid(5), (QStringList{"—", "1", "0.50", "-0.50", t("damage"), "—", "—"}));
    // The tiles count lines: the single recount has two of them.
    EXPECT_EQ(tiles(model), (QStringList{t("adjustmentTypeRecount") + "=2", t("damage") + "=1"}));
    EXPECT_EQ(model.rows()[0].cells[9].tone, ReportCellTone::Bad);
    EXPECT_EQ(model.rows()[1].cells[9].tone, ReportCellTone::Warning);
    EXPECT_EQ(stockAdjustmentModel(loadStockAdjustments(db(), kTenant, {}, std::nullopt), {}, english).columns.size(), 11)
        << "no batch column without batches";
}

// Both lists judge each warehouse record by itself against the product's level. A product without
// any record is judged by its own quantity and shown with a dash as its warehouse.
TEST_F(InventoryStockTabsTest, LowAndOutOfStockShareTheStatusRuleListPerWarehouseInNameOrder)
{
    // A purchase from Karim of kiwi; figs bought, sold, and sold again on an invoice cancelled since.
    auto invoice = PurchaseInvoicesCompanion::insert(QStringLiteral("p1"), kTenant, QStringLiteral("P-1"));
    // This s1 is a supplier. The sales invoice inserted below has the same id, but in another
    // table, and the two have nothing to do with each other.
    invoice.supplierId = QStringLiteral("s1");
    db().purchaseInvoices().insert(invoice);
    db().purchaseInvoiceItems().insert(
        PurchaseInvoiceItemsCompanion::insert(QStringLiteral("p1-1"), QStringLiteral("p1"), QStringLiteral("kiwi"), QStringLiteral("Kiwi"), 1, 1, 1));
    run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, payment_status, invoice_date) VALUES "
                       "('s1', ?1, 'S-1', 'paid', 0), ('s2', ?1, 'S-2', 'cancelled', 0)"));
    // These movements supply only the dates of the last purchase and last sale. The stock records
    // are not touched by move(), so figs stay at 0 in Main.
    move("figs", "w1", "purchase", 3, at(2));
    move("figs", "w1", "sale", -3, at(8), QStringLiteral("sale-1"));
    move("figs", "w1", "sale", -1, at(9), QStringLiteral("sale-2"));
    move("figs", "w1", "sale", 1, at(10), QStringLiteral("cancel-2"));
    // Ties the later sale and its reversal to the cancelled invoice s2, so that the newest sale
    // that counts is the one of the 8th.
    db().customStatement(QStringLiteral("UPDATE stock_movements SET reference_id = CASE id WHEN 'sale-1' THEN 's1' ELSE 's2' END "
                                        "WHERE id IN ('sale-1', 'sale-2', 'cancel-2')"));

    struct Case {
        const char* name;
        std::optional<QString> warehouse;
        std::optional<QString> supplier;
        QList<QStringList> low; // name, warehouse, quantity
        QList<QStringList> out;
    };
    // Honey is well stocked overall with 15 but low in the shop with 3, and bolts are low in Main
    // and out in the shop. With Main chosen, jam leaves the low list while grapes, also without a
    // record, stay on the out list.
    const Case cases[] = {
        {"every warehouse",
         std::nullopt,
         std::nullopt,
         {{"Bolts", "Main", "5"}, {"Cashews", "Shop", "0.50"}, {"Honey", "Shop", "3"}, {"Jam", "—", "2.50"}, {"Kiwi", "Main", "6"},
          {"Kiwi", "Shop", "4"}, {"Mango", "Main", "0.00"}},
         {{"Bolts", "Shop", "-5"}, {"Figs", "Main", "0"}, {"Grapes", "—", "-2"}, {"Lime", "Main", "0.00"}}},
        {"Main",
         QStringLiteral("w1"),
         std::nullopt,
         {{"Bolts", "Main", "5"}, {"Kiwi", "Main", "6"}, {"Mango", "Main", "0.00"}},
         {{"Figs", "Main", "0"}, {"Grapes", "—", "-2"}, {"Lime", "Main", "0.00"}}},
        {"bought from Karim", std::nullopt, QStringLiteral("s1"), {{"Kiwi", "Main", "6"}, {"Kiwi", "Shop", "4"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter;
        filter.warehouseId = c.warehouse;
        // Cuts a row down to name, warehouse and quantity. The code, the category and the dates or
        // level are checked separately or left aside.
        const auto pick = [](const ReportModel& model, int quantityColumn) {
            QList<QStringList> rows;
            for (int row = 0; row < static_cast<int>(model.rows().size()); ++row) {
                const QStringList cells = model.rowTexts(row, {}, {});
                rows << QStringList{cells[1], cells[3], cells[quantityColumn]};
            }
            return rows;
        };
        const ReportModel low = lowStockModel(loadLowStock(db(), kTenant, filter, c.supplier), {}, english);
        const ReportModel out = outOfStockModel(loadOutOfStock(db(), kTenant, filter, c.supplier), {}, english);
        EXPECT_EQ(pick(low, 4), c.low);
        EXPECT_EQ(pick(out, 4), c.out);
        EXPECT_EQ(tiles(low), QStringList{t("lowStock") + u'=' + QString::number(c.low.size())});
        EXPECT_EQ(tiles(out), QStringList{t("outOfStock") + u'=' + QString::number(c.out.size())});
    }
    const ReportModel out = outOfStockModel(loadOutOfStock(db(), kTenant, {}, std::nullopt), {}, english);
    // Columns 5 and 6 are the last purchase and the last sale. Row 1 is figs and row 2 grapes, as
    // in the expected list above.
    EXPECT_EQ(texts(out)[1].mid(5), (QStringList{fmtDate(at(2)), fmtDate(at(8))})) << "the cancelled sale of the 9th is no sale";
    EXPECT_EQ(texts(out)[2].mid(5), (QStringList{"—", "—"})) << "never bought, never sold";
    EXPECT_EQ(texts(lowStockModel(loadLowStock(db(), kTenant, {}, std::nullopt), {}, english))[0].mid(4),
              (QStringList{"5", "5"}));

    // 0.0001 is out on every tab and low on none; 0.0002 is low.
    const auto availability = stockAvailabilityModel(loadStockAvailability(db(), kTenant, {}), std::nullopt, {}, english);
    // Collected by name so that the availability tab can be compared with the two lists at the
    // threshold between nothing and something.
    QHash<QString, QString> statusOf;
    for (const QStringList& row : texts(availability))
        statusOf.insert(row[1], row[5]);
    EXPECT_EQ(statusOf.value(QStringLiteral("Lime")), t("outOfStock"));
    EXPECT_EQ(statusOf.value(QStringLiteral("Mango")), t("lowStock"));
    // The key joins product and warehouse, because the same product may be low in one place and
    // out in another, as bolts are. By product alone the two sets would overlap.
    QSet<QString> low, empty;
    for (const StockLevelRow& row : loadLowStock(db(), kTenant, {}, std::nullopt))
        low.insert(row.product.id + u'@' + row.warehouse);
    for (const StockLevelRow& row : loadOutOfStock(db(), kTenant, {}, std::nullopt))
        empty.insert(row.product.id + u'@' + row.warehouse);
    EXPECT_FALSE(low.intersects(empty));
    EXPECT_FALSE(low.contains(QStringLiteral("lime@Main")));
    EXPECT_TRUE(low.contains(QStringLiteral("mango@Main")));
    EXPECT_TRUE(empty.contains(QStringLiteral("lime@Main")));
}

// Visits six tabs in turn, each of which must compute on its first showing. The row counts match
// the lists that the tests above spell out.
TEST_F(InventoryStockTabsTest, TheSixTabsComputeWhenShownAndEachNamesItsValueBasis)
{
    const auto screen = open();
    const struct {
        const char* id;
        int index;
        int rows;
    } tabs[] = {{"stock_availability", 3, 12}, {"stock_by_warehouse", 4, 7}, {"stock_by_category", 5, 12},
                {"stock_adjustment", 6, 0},   {"low_stock", 7, 7},           {"out_of_stock", 8, 4}};
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.id);
        screen->selectTab(QString::fromLatin1(tab.id));
        // Asked before deliver(), so it shows that selecting the tab caused the request. Each call
        // also clears the log for the next round.
        EXPECT_EQ(started(), QStringList{QStringLiteral("tab_") + QString::fromLatin1(tab.id)});
        deliver();
        ASSERT_EQ(screen->shownBody(tab.index), QStringLiteral("table"));
        EXPECT_EQ(screen->state().model(tab.index)->rows().size(), tab.rows);
    }
    EXPECT_EQ(screen->table(6)->emptyText(), t("noDataForPeriod"));
    EXPECT_EQ(screen->table(7)->emptyText(), t("noLowStockItems"));
    // The category tab values stock at the purchase price and the balance at lot cost. Their
    // captions have to say so, since the two amounts may differ.
    EXPECT_EQ(screen->tiles(5), (QList<QPair<QString, QString>>{{t("valueAtPurchasePrice"), QStringLiteral("53.00")}}));
    screen->selectTab(QStringLiteral("stock_balance"));
    // The balance was computed when the screen opened and nothing was written since, so returning
    // to it needs no new work.
    EXPECT_TRUE(started().isEmpty());
    EXPECT_EQ(screen->tiles(0)[1].first, t("valueAtLotCost"));
    screen->choose(QStringLiteral("stockStatus"), QStringLiteral("low_stock"));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tab_stock_balance")}) << "the availability waits until it is shown";
}

// A warehouse chosen on one stock tab narrows that tab only: another tab never reads its empty
// text under a filter it does not show, and the first keeps its choice.
TEST_F(InventoryStockTabsTest, AWarehouseChosenOnOneStockTabNarrowsThatTabOnly)
{
    const auto screen = open();
    // Within this test the name hides the helper that reads a table's texts. This one selects a
    // tab, delivers and gives the number of rows in its model, or -1 when there is no model.
    const auto shownRows = [&](const char* id, int index) {
        screen->selectTab(QString::fromLatin1(id));
        deliver();
        EXPECT_EQ(screen->shownBody(index), QStringLiteral("table")) << id;
        return screen->state().model(index) ? static_cast<int>(screen->state().model(index)->rows().size()) : -1;
    };
    InventoryReportFilter inW2;
    inW2.warehouseId = QStringLiteral("w2");
    // The expected counts come straight from the loaders with the same filter, so this test is
    // about which tab a filter reaches and not about which products are low.
    const int lowInW2 = static_cast<int>(loadLowStock(db(), kTenant, inW2, std::nullopt).size());
    const int outInW2 = static_cast<int>(loadOutOfStock(db(), kTenant, inW2, std::nullopt).size());
    ASSERT_LT(lowInW2, 7) << "the warehouse narrows the low-stock list";

    ASSERT_EQ(shownRows("low_stock", 7), 7);
    screen->choose(QStringLiteral("warehouse"), QStringLiteral("w2"));
    deliver();
    EXPECT_EQ(screen->state().model(7)->rows().size(), lowInW2);
    EXPECT_EQ(shownRows("out_of_stock", 8), 4) << "the out-of-stock tab reads every warehouse";
    EXPECT_FALSE(screen->state().choice(8, QStringLiteral("warehouse")));
    // The same choice is made again on the second tab, and clearing it there afterwards must leave
    // the first tab's choice alone.
    screen->choose(QStringLiteral("warehouse"), QStringLiteral("w2"));
    deliver();
    EXPECT_EQ(screen->state().model(8)->rows().size(), outInW2);
    screen->choose(QStringLiteral("warehouse"), std::nullopt);
    deliver();
    EXPECT_EQ(shownRows("low_stock", 7), lowInW2) << "the low-stock tab keeps its own choice";
    EXPECT_EQ(screen->state().choice(7, QStringLiteral("warehouse")), std::optional<QString>(QStringLiteral("w2")));
}

// Hides the shop's column in one screen, then opens another in a different language. The stored
// name must still match, because a warehouse column is titled by the business and not by the
// catalogue.
TEST_F(InventoryStockTabsTest, AHiddenWarehouseColumnIsRememberedByItsName)
{
    {
        // The block ends this screen before the second one opens, so the second can know of the
        // hidden column only through the stored preference.
        const auto screen = open();
        screen->selectTab(QStringLiteral("stock_by_warehouse"));
        deliver();
        screen->columnFilter(4)->toggle(QStringLiteral("Shop"));
        EXPECT_FALSE(shownLabels(*screen->table(4)).contains(QStringLiteral("Shop")));
    }
    EXPECT_EQ(db().getPref(QStringLiteral("rep_cols_inventory_by_warehouse")), std::optional<QString>(QStringLiteral("Shop")));
    useLanguageForTest(QStringLiteral("fa"));
    const auto screen = open();
    screen->selectTab(QStringLiteral("stock_by_warehouse"));
    deliver();
    // open() processed events while the first tab was on show. This tab's column chooser appears
    // only after it is selected, so its stored choice needs another round of events.
    QCoreApplication::processEvents();
    const QStringList labels = shownLabels(*screen->table(4));
    // Back to English before the checks, so that a failing one does not leave the other language
    // set for the tests that follow.
    useLanguageForTest(QStringLiteral("en"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Main")));
    EXPECT_FALSE(labels.contains(QStringLiteral("Shop"))) << "the business's name is the same in every language";
}

// The shop seen on 31 March 2025 at noon, every product holding 5: dates sold on 1 March at noon
// (thirty days before), cashews on 4 March, the others never. Lots expiring: almonds (brand
// Kabul) in Main in 10 days and in the shop 5 days ago, cashews 1.5 kg in Main in 3 days.
class InventoryIdleAndLotTabsTest : public InventoryReportsScreenTest {
protected:
    // Fixes the day and gives products, lots and sales ages that can be counted from it. The clock
    // has to be set here because environment() hands it over when the screen is created.
    void SetUp() override
    {
        InventoryReportsScreenTest::SetUp();
        clock = [] { return QDateTime(QDate(2025, 3, 31), QTime(12, 0)); };
        run(QStringLiteral("UPDATE products SET quantity = 5"), {});
        // Exactly thirty days before the clock, to the second, which places dates on the boundary
        // of a count of 30.
        move("dates", "w2", "sale", -1, at(1));
        // The expiry times are at 8:00 while the clock says noon. The 10th of April is thus less
        // than ten full days away, yet 10 days are expected: the days are counted by date.
        run(QStringLiteral("UPDATE inventory_lots SET expiry_date = ?, batch_number = 'A-7' WHERE id = 'l1'"),
            {QDateTime(QDate(2025, 4, 10), QTime(8, 0)).toSecsSinceEpoch()});
        run(QStringLiteral("UPDATE inventory_lots SET expiry_date = ? WHERE id = 'l2'"),
            {QDateTime(QDate(2025, 3, 26), QTime(8, 0)).toSecsSinceEpoch()});
        run(QStringLiteral("UPDATE products SET unit_id = 'kg' WHERE id = 'cashews'"), {});
        run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en, is_active) VALUES ('kg', ?1, 'Kilogram', 1)"));
        run(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                           "reference_type, expiry_date) VALUES ('l3', ?1, 'cashews', 'w1', 1.5, 10, 0, 'purchase_invoice', ?2)"),
            {kTenant, QDateTime(QDate(2025, 4, 3), QTime(8, 0)).toSecsSinceEpoch()});
        // Both switches are on, so the batch and expiry tabs exist in the screens these tests
        // open.
        setting("use_batch", "true");
        setting("use_expiry", "true");
    }
    // Finds a tab by its id, so the tests need no fixed index for tabs whose presence depends on
    // the switches.
    int tabOf(const InventoryReportsScreen& screen, const char* id) { return reportTabIndex(screen.state().tabs(), QString::fromLatin1(id)); }
    QStringList names(const ReportTable& table)
    {
        QStringList list;
        for (const QStringList& row : shownRows(table))
            list << row.value(1);
        return list;
    }
    // Counts how often statements reading inventory_lots have run, by walking SQLite's list of
    // prepared statements on this connection. The counters are not reset by reading them, so
    // callers compare two readings. A statement that has been finalized is no longer in the list.
    int lotReads()
    {
        sqlite3* handle = dynamic_cast<SqliteExecutor&>(connection()).handle();
        int runs = 0;
        for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement; statement = sqlite3_next_stmt(handle, statement))
            if (QString::fromUtf8(sqlite3_sql(statement)).contains(QStringLiteral("FROM inventory_lots")))
                runs += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_RUN, 0);
        return runs;
    }
};

// Checks the field for the number of idle days: what it accepts, that only Enter confirms it, and
// that an entry exactly on the boundary is listed.
TEST_F(InventoryIdleAndLotTabsTest, TheDayCountTakesOnlyAWholeNumberAboveZeroConfirmedWithEnter)
{
    const auto screen = open();
    screen->selectTab(QStringLiteral("slow_moving"));
    deliver();
    const int tab = tabOf(*screen, "slow_moving");
    ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table"));
    ReportCountEntry* days = screen->countEntry(tab, QStringLiteral("slowDays"));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->entry()->text(), QStringLiteral("60"));
    // Almonds, bolts and figs have no sale at all. Dates were sold 30 days ago and cashews 27 days
    // ago, both within the default of 60.
    const QStringList sixty{QStringLiteral("Almonds"), QStringLiteral("Bolts"), QStringLiteral("Figs")};
    EXPECT_EQ(names(*screen->table(tab)), sixty) << "dates and cashews were sold within sixty days";
    started();

    // What is typed, what the field shows after Enter, whether a computation starts, and the
    // products then listed.
    struct Case {
        const char* typed;
        QString shown;
        bool computes;
        QStringList names;
    };
    const QStringList thirty{QStringLiteral("Almonds"), QStringLiteral("Bolts"), QStringLiteral("Dates"), QStringLiteral("Figs")};
    // The five refused entries return the field to 60 and start nothing, so the list stays as it
    // was. With 30, dates join at exactly 30 idle days and cashews, at 27, do not.
    const Case cases[] = {{"0", QStringLiteral("60"), false, sixty},   {"-3", QStringLiteral("60"), false, sixty},
                          {"ten", QStringLiteral("60"), false, sixty}, {"", QStringLiteral("60"), false, sixty},
                          {"2.5", QStringLiteral("60"), false, sixty}, {"30", QStringLiteral("30"), true, thirty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting the text only fills the field. The key press that follows is what submits it.
        days->entry()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(days->entry(), Qt::Key_Return);
        EXPECT_EQ(days->entry()->text(), c.shown);
        EXPECT_EQ(started().size(), c.computes ? 1 : 0);
        deliver();
        EXPECT_EQ(names(*screen->table(tab)), c.names);
    }
    // Thirty days to the second: the sale of 1 March at noon lists dates with 30 idle days.
    EXPECT_EQ(shownRows(*screen->table(tab))[2].mid(5, 2), (QStringList{QStringLiteral("01/03/2025"), QStringLiteral("30")}));
    days->entry()->setText(QStringLiteral("45"));
    screen->selectTab(QStringLiteral("non_moving"));
    EXPECT_EQ(days->entry()->text(), QStringLiteral("45")) << "typed and not confirmed: nothing taken";
    // Each tab has a count of its own: non-moving keeps its default of 90 while slow moving holds
    // 30.
    EXPECT_EQ(screen->countEntry(tabOf(*screen, "non_moving"), QStringLiteral("nonMovingDays"))->entry()->text(), QStringLiteral("90"));
}

// Both expiry tabs are filled from the same lots, so for equal filters one read has to serve both.
// Filters are kept per tab all the same, and a new filter costs one more read.
TEST_F(InventoryIdleAndLotTabsTest, TheExpiryTabsShareOneReadOfTheLotsAndFollowTheBrandSwitch)
{
    setting("show_brand", "true");
    {
        const auto screen = open();
        ASSERT_EQ(screen->tabCount(), 15);
        const int near = tabOf(*screen, "near_expiry");
        const int expired = tabOf(*screen, "expired_stock");
        // Opening the screen may already have read lots for the balance, so the later checks use
        // the difference from this figure.
        const int before = lotReads();
        screen->selectTab(QStringLiteral("near_expiry"));
        deliver();
        ASSERT_EQ(screen->shownBody(near), QStringLiteral("table"));
        EXPECT_EQ(shownLabels(*screen->table(near)),
                  (QStringList{t("itemCode"), t("itemName"), t("category"), t("brand"), t("availableQuantity"), t("batchNumber"),
                               t("availableQuantityValue"), t("expiryDate"), t("daysUntilExpiry")}));
        // The earliest expiry comes first. Cashews are worth 1.5 x 10 = 15.00 and almonds 12 x 2 =
        // 24.00. The shop's almonds expired on 26 March and belong to the other tab.
        EXPECT_EQ(shownRows(*screen->table(near)),
                  (QList<QStringList>{{shortRefCode(QStringLiteral("cashews")), "Cashews", "Nuts", "—", "1.50 Kilogram", t("noBatch"),
                                       "15.00", "03/04/2025", "3"},
                                      {"AL-1", "Almonds", "Nuts", "Kabul", "12 Piece", "A-7", "24.00", "10/04/2025", "10"}}));
        EXPECT_EQ(screen->tiles(near).first(), (QPair<QString, QString>{t("numberOfLots"), QStringLiteral("2 lots")}));
        screen->selectTab(QStringLiteral("expired_stock"));
        // Two names are in the log because it was not emptied after the near-expiry tab was
        // selected. Both tabs asked for work, even though only one read of the lots follows.
        EXPECT_EQ(started().size(), 2) << "each tab computes when first shown";
        deliver();
        EXPECT_EQ(lotReads() - before, 1) << "the expired tab takes the lots the near-expiry tab read";
        EXPECT_EQ(shownRows(*screen->table(expired)),
                  (QList<QStringList>{{"AL-1", "Almonds", "Nuts", "Kabul", "12 Piece", t("noBatch"), "24.00", "26/03/2025"}}));
        EXPECT_EQ(screen->tiles(expired).first(), (QPair<QString, QString>{t("availableQuantity"), QStringLiteral("12 Piece")}));
        EXPECT_TRUE(screen->printButton(expired)->isEnabled());

        screen->choose(QStringLiteral("brand"), QStringLiteral("kabul"));
        deliver();
        EXPECT_EQ(lotReads() - before, 2) << "a new filter is read once";
        EXPECT_EQ(names(*screen->table(expired)), QStringList{QStringLiteral("Almonds")});
        screen->selectTab(QStringLiteral("near_expiry"));
        // This tab is still without a brand filter, so it lists both lots again, including the
        // cashews that have no brand.
        deliver();
        EXPECT_EQ(shownRows(*screen->table(near)).size(), 2) << "the brand chosen on the expired tab stays there";
        // The only lot in the shop has already expired, which leaves the near-expiry list empty
        // and its print button disabled.
        screen->choose(QStringLiteral("warehouse"), QStringLiteral("w2"));
        deliver();
        EXPECT_TRUE(shownRows(*screen->table(near)).isEmpty());
        EXPECT_FALSE(screen->printButton(near)->isEnabled()) << "nothing listed, nothing to print";
    }
    // An update, because the row for show_brand exists already and setting() would insert a second
    // one.
    run(QStringLiteral("UPDATE pos_settings SET setting_value = 'false' WHERE setting_key = 'show_brand'"), {});
    const auto screen = open();
    const int near = tabOf(*screen, "near_expiry");
    screen->selectTab(QStringLiteral("near_expiry"));
    deliver();
    EXPECT_EQ(screen->filterChip(near, QStringLiteral("brand")), nullptr);
    ASSERT_NE(screen->filterChip(near, QStringLiteral("item")), nullptr);
    EXPECT_FALSE(shownLabels(*screen->table(near)).contains(t("brand")));
    EXPECT_FALSE(shownLabels(*screen->table(near)).contains(t("company")));
}

// Reads the batch and near-expiry tabs in another language and checks that captions, units of
// count and the text for a missing batch come from that language's catalogue.
TEST_F(InventoryIdleAndLotTabsTest, TheLotTabsSpeakDari)
{
    // Set before open() so that the specification, the tabs and the titles are all built in that
    // language.
    useLanguageForTest(QStringLiteral("fa"));
    const auto screen = open();
    const int batch = tabOf(*screen, "batch_wise");
    const int near = tabOf(*screen, "near_expiry");
    screen->selectTab(QStringLiteral("batch_wise"));
    deliver();
    // value(0) gives an empty row when the table has none, so a missing result shows up as a
    // failed comparison and not as an access out of range.
    const QStringList batches = shownRows(*screen->table(batch)).value(0);
    screen->selectTab(QStringLiteral("near_expiry"));
    deliver();
    const QList<QPair<QString, QString>> tiles = screen->tiles(near);
    const QStringList labels = shownLabels(*screen->table(near));
    // Index 4 is the batch number here: the brand column is off by default, which moves the later
    // columns one place to the left.
    const QString noBatch = shownRows(*screen->table(near)).value(0).value(4);
    useLanguageForTest(QStringLiteral("en"));
    EXPECT_EQ(batches, (QStringList{"1", BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("noBatch")),
                                    "26/03/2025", "12", "24.00"}))
        << "the shop's almonds come before batch A-7 of Main";
    EXPECT_EQ(noBatch, BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("noBatch")));
    EXPECT_EQ(tiles.first(), (QPair<QString, QString>{QStringLiteral("تعداد لات‌ها"), QStringLiteral("2 لات")}));
    // A column title that was left untranslated would show as Latin letters.
    for (const QString& label : labels)
        EXPECT_FALSE(label.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << label.toStdString();
}

// A stock list read a page at a time next to the same list read whole.
struct PagedList {
    // The case's name, for failure messages.
    std::string name;
    // Reads the complete list in one go, as the reference for the others.
    std::function<ReportModel()> whole;
    // Gives columns, tiles, totals and the number of rows, but no rows.
    std::function<ReportModel()> head;
    // Reads one stretch of rows, sorted by a key or in the list's own order.
    std::function<QList<ReportRow>(const InventoryPage&)> page;
    // The keys to sort by. They may include a column that this case does not show, and the order
    // is then not checked.
    QStringList sortKeys;
};

QStringList tileTexts(const ReportModel& model)
{
    QStringList list;
    for (const ReportTile& tile : model.tiles)
        list << tile.label + u'=' + tile.value.shownText({});
    return list;
}

// A page comes as bare rows without a model, so the texts are taken from the cells directly.
QStringList rowTexts(const QList<ReportRow>& rows, int row)
{
    QStringList texts;
    for (const ReportCell& cell : rows[row].cells)
        texts << cell.shownText({});
    return texts;
}

// Whether a is ordered before b or with it by the cell's own figure, date or text, as SQL
// orders them; a status by its order (in, low, out), told by its tone.
int compareCells(const ReportCell& a, const ReportCell& b)
{
    // Both cells carry a tone only in a status column, where the order of the words would differ
    // from the order of the statuses.
    if (a.tone && b.tone)
        return static_cast<int>(*a.tone) - static_cast<int>(*b.tone);
    // Compared by the raw number and not by its text: 0.0001 and 0.0002 both show as 0.00 but
    // still have an order.
    if (a.isFigure() && b.isFigure())
        return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    if (a.kind == ReportCell::Kind::Date && b.kind == ReportCell::Kind::Date)
        return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
    // No date ("—") before any date, as NULL sorts first.
    if (a.kind == ReportCell::Kind::Date || b.kind == ReportCell::Kind::Date)
        return a.kind == ReportCell::Kind::Date ? 1 : -1;
    // A plain comparison by character code, which is case-sensitive and does not follow any
    // language's sorting rules.
    return a.text.compare(b.text);
}

// For 44 combinations of list and filter, the head has to match the whole list in columns, tiles,
// totals and count. The pages joined together have to give the same rows once each, in the default
// order and sorted by each key in both directions.
TEST_F(InventoryStockTabsTest, EveryPagedListReadsPageByPageWhatTheWholeListShows)
{
    // Kiwi bought from Karim; figs bought, sold, and sold again on an invoice cancelled since.
    auto invoice = PurchaseInvoicesCompanion::insert(QStringLiteral("p1"), kTenant, QStringLiteral("P-1"));
    invoice.supplierId = QStringLiteral("s1");
    db().purchaseInvoices().insert(invoice);
    db().purchaseInvoiceItems().insert(PurchaseInvoiceItemsCompanion::insert(QStringLiteral("p1-1"), QStringLiteral("p1"),
                                                                             QStringLiteral("kiwi"), QStringLiteral("Kiwi"), 1, 1, 1));
    run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, payment_status, invoice_date) VALUES "
                       "('s1', ?1, 'S-1', 'paid', 0), ('s2', ?1, 'S-2', 'cancelled', 0)"));
    move("figs", "w1", "purchase", 3, at(2));
    move("figs", "w1", "sale", -3, at(8), QStringLiteral("sale-1"));
    move("figs", "w1", "sale", -1, at(9), QStringLiteral("sale-2"));
    move("grapes", "w2", "sale", -2, at(11), QStringLiteral("sale-3"));
    db().customStatement(QStringLiteral("UPDATE stock_movements SET reference_id = CASE id WHEN 'sale-2' THEN 's2' ELSE 's1' END "
                                        "WHERE id IN ('sale-1', 'sale-2', 'sale-3')"));
    // A product of another tenant holding stock, and one with a barcode and no SKU.
    run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity) VALUES ('other', 't2', 'Apricots', 0)"), {});
    run(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) VALUES ('o1', 'other', 'w1', 4)"),
        {});
    run(QStringLiteral("UPDATE products SET barcode = '6001' WHERE id = 'honey'"), {});

    InventoryProductColumns shown;
    InventoryProductColumns noCategory;
    noCategory.category = false;
    std::vector<PagedList> lists;
    // Names the four filters by position, so a case fits on one line. An empty optional leaves
    // that filter off.
    const auto filterOf = [](std::optional<QString> warehouse, std::optional<QString> unit, std::optional<QString> category,
                             std::optional<QString> item) {
        InventoryReportFilter filter;
        filter.warehouseId = std::move(warehouse);
        filter.unitId = std::move(unit);
        filter.categoryId = std::move(category);
        filter.productId = std::move(item);
        return filter;
    };
    const std::optional<QString> none;
    const QString nuts = QStringLiteral("nuts");
    for (const auto& status : {std::optional<StockStatus>(), std::optional<StockStatus>(StockStatus::InStock),
                               std::optional<StockStatus>(StockStatus::LowStock), std::optional<StockStatus>(StockStatus::OutOfStock)})
        for (const InventoryReportFilter& filter : {filterOf(none, none, none, none), filterOf(none, none, nuts, none),
                                                    filterOf(none, none, none, QStringLiteral("bolts"))})
            lists.push_back({"availability " + std::to_string(status ? static_cast<int>(*status) : -1),
                             [=, this] { return stockAvailabilityModel(loadStockAvailability(db(), kTenant, filter), status, shown, english); },
                             [=, this] { return stockAvailabilityHead(countStockAvailability(db(), kTenant, filter), status, shown, english); },
                             [=, this](const InventoryPage& page) {
                                 return stockAvailabilityRows(loadStockAvailabilityPage(db(), kTenant, filter, status, page), shown,
                                                              english);
                             },
                             {"itemCode", "itemName", "category", "availableStock", "reorderLevel", "stockStatus"}});
    for (const InventoryReportFilter& filter :
         {filterOf(none, none, none, none), filterOf(QStringLiteral("w1"), none, none, none), filterOf(none, QStringLiteral("box"), none, none),
          filterOf(none, QStringLiteral("pc"), none, none), filterOf(none, none, nuts, none), filterOf(none, none, none, QStringLiteral("kiwi"))}) {
        lists.push_back({"by warehouse",
                         [=, this] { return stockByWarehouseModel(loadStockByWarehouse(db(), kTenant, filter), shown, english); },
                         [=, this] {
                             // The head of this list takes the warehouses as well as the count,
                             // since each warehouse adds a column.
                             return stockByWarehouseHead(loadStockByWarehouseHead(db(), kTenant, filter),
                                                         countStockByWarehouse(db(), kTenant, filter), shown, english);
                         },
                         [=, this](const InventoryPage& page) {
                             // A page holds only rows, and turning them into cells needs the
                             // warehouses, so the head is read again and the page's rows are put
                             // into it.
                             StockByWarehouseReport report = loadStockByWarehouseHead(db(), kTenant, filter);
                             report.rows = loadStockByWarehousePage(db(), kTenant, filter, page);
                             return stockByWarehouseRows(report, shown);
                         },
                         {"itemCode", "itemName", "category", "unit", "cost", "availableQuantity", "stockValue", "warehouse:w1",
                          "warehouse:w2"}});
        lists.push_back({"by category",
                         [=, this] { return stockByCategoryModel(loadStockByCategory(db(), kTenant, filter), noCategory, english); },
                         [=, this] { return stockByCategoryHead(sumStockByCategory(db(), kTenant, filter), noCategory, english); },
                         [=, this](const InventoryPage& page) {
                             return stockByCategoryRows(loadStockByCategoryPage(db(), kTenant, filter, page), noCategory);
                         },
                         {"category", "itemCode", "itemName", "unit", "quantity", "unitCost", "totalValue"}});
    }
    for (const std::optional<QString>& supplier : {none, std::optional<QString>(QStringLiteral("s1"))})
        for (const InventoryReportFilter& filter : {filterOf(none, none, none, none), filterOf(QStringLiteral("w1"), none, none, none),
                                                    filterOf(QStringLiteral("w2"), none, none, none), filterOf(none, none, nuts, none),
                                                    filterOf(none, none, none, QStringLiteral("kiwi"))}) {
            lists.push_back({"low stock",
                             [=, this] { return lowStockModel(loadLowStock(db(), kTenant, filter, supplier), shown, english); },
                             [=, this] { return lowStockHead(countLowStock(db(), kTenant, filter, supplier), shown, english); },
                             [=, this](const InventoryPage& page) {
                                 return lowStockRows(loadLowStockPage(db(), kTenant, filter, supplier, page), shown);
                             },
                             {"itemCode", "itemName", "category", "warehouse", "currentQuantity", "reorderLevel"}});
            lists.push_back({"out of stock",
                             [=, this] { return outOfStockModel(loadOutOfStock(db(), kTenant, filter, supplier), shown, english); },
                             [=, this] { return outOfStockHead(countOutOfStock(db(), kTenant, filter, supplier), shown, english); },
                             [=, this](const InventoryPage& page) {
                                 return outOfStockRows(loadOutOfStockPage(db(), kTenant, filter, supplier, page), shown);
                             },
                             {"itemCode", "itemName", "category", "warehouse", "currentQuantity", "lastPurchaseDate", "lastSalesDate"}});
        }

    int nonEmpty = 0;
    for (const PagedList& list : lists) {
        SCOPED_TRACE(list.name);
        const ReportModel whole = list.whole();
        const ReportModel head = list.head();
        EXPECT_EQ(head.columns, whole.columns);
        EXPECT_EQ(tileTexts(head), tileTexts(whole));
        EXPECT_EQ(head.totalsTexts({}, {}), whole.totalsTexts({}, {}));
        // The head must not carry rows, only their number, which is what a pager works from.
        EXPECT_TRUE(head.rows().isEmpty());
        ASSERT_EQ(head.pagedRowCount, std::optional<int>(static_cast<int>(whole.rows().size())));
        nonEmpty += whole.rows().isEmpty() ? 0 : 1;
        // Page by page in the list's own order: the whole list's rows, each once.
        for (int size : {1, 4, 15, 1000}) {
            // One row at a time, sizes that leave a shorter last page, and one larger than the
            // whole list.
            SCOPED_TRACE(size);
            QList<ReportRow> rows;
            for (int offset = 0; offset < *head.pagedRowCount; offset += size)
                rows += list.page({offset, size, std::nullopt, true});
            // Compared with the order kept. A row that was repeated or skipped where two pages
            // meet would show here.
            EXPECT_EQ(rows, whole.rows());
            EXPECT_TRUE(list.page({*head.pagedRowCount, size, std::nullopt, true}).isEmpty()) << "past the end";
        }
        // Sorted by each column both ways: the same rows, in that column's order.
        for (int k = 0; k < list.sortKeys.size(); ++k)
            for (bool ascending : {true, false}) {
                SCOPED_TRACE(list.sortKeys[k].toStdString() + (ascending ? " up" : " down"));
                QList<ReportRow> rows;
                // Pages of four cut through groups of equal values, such as several rows with the
                // same category. Unless ties are broken the same way on each read, a row could
                // appear on two pages and another on none.
                for (int offset = 0; offset < *head.pagedRowCount; offset += 4)
                    rows += list.page({offset, 4, list.sortKeys[k], ascending});
                ASSERT_EQ(rows.size(), whole.rows().size());
                // The rows are compared as sorted texts, so this step checks only that the same
                // rows came back, whatever their order. The order is looked at further down.
                QStringList sortedTexts, wholeTexts;
                for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
                    sortedTexts << rowTexts(rows, row).join(u'|');
                    wholeTexts << rowTexts(whole.rows(), row).join(u'|');
                }
                std::sort(sortedTexts.begin(), sortedTexts.end());
                std::sort(wholeTexts.begin(), wholeTexts.end());
                EXPECT_EQ(sortedTexts, wholeTexts);
                // Turns a sort key into a column title. Warehouse keys carry the warehouse's id
                // while their title is its name; other keys are translated.
                const QString label = list.sortKeys[k].startsWith(u"warehouse:")
                                          ? (list.sortKeys[k].endsWith(u"w1") ? QStringLiteral("Main") : QStringLiteral("Shop"))
                                          : english(list.sortKeys[k]);
                int at = -1;
                for (int c = 0; c < head.columns.size(); ++c)
                    if (head.columns[c].label == label)
                        at = c;
                if (at < 0)
                    continue; // a warehouse not shown, or the category switched off
                for (int row = 1; row < static_cast<int>(rows.size()); ++row) {
                    // Neighbours may be equal, so ties pass in both directions.
                    const int order = compareCells(rows[row - 1].cells[at], rows[row].cells[at]);
                    EXPECT_TRUE(ascending ? order <= 0 : order >= 0) << rowTexts(rows, row - 1).join(u'|').toStdString() << " then "
                                                                     << rowTexts(rows, row).join(u'|').toStdString();
                }
            }
    }
    // Guards against cases that match only because both sides are empty: at least 30 of the 44
    // must have rows.
    EXPECT_GE(nonEmpty, 30) << "most cases list something";
}

// The table knows columns by their shown titles, while the queries sort by key. This checks the
// translation from one to the other, including the titles of warehouse columns.
TEST_F(InventoryStockTabsTest, ATableSortedByAColumnTitleReadsThatColumnsKey)
{
    const std::vector<StockBalanceWarehouse> warehouses{{QStringLiteral("w1"), QStringLiteral("Main")},
                                                        {QStringLiteral("w2"), QStringLiteral("Shop")}};
    const QStringList keys{QStringLiteral("itemName"), QStringLiteral("stockValue")};
    struct Case {
        std::optional<QString> label;
        std::optional<QString> key;
    };
    // A title that is not among the keys gives no sort key: category is a real column title, but
    // it is missing from the list passed in here. The shop's title resolves to warehouse:w2
    // through the list of warehouses.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {t("itemName"), QStringLiteral("itemName")},
                          {t("stockValue"), QStringLiteral("stockValue")},
                          {QStringLiteral("Shop"), QStringLiteral("warehouse:w2")},
                          {t("category"), std::nullopt}};
    for (const Case& c : cases) {
        const InventoryPage page = inventoryPageOf({30, 15, c.label, false}, keys, english, warehouses);
        EXPECT_EQ(page.sortKey, c.key) << c.label.value_or(QStringLiteral("none")).toStdString();
        // Offset, limit and direction pass through unchanged, even when the title gave no key.
        EXPECT_EQ(std::tie(page.offset, page.limit, page.ascending), std::make_tuple(30, 15, false));
    }
}

// The weights share out the page's width between the columns, so each list needs one per column,
// in the order of the columns.
TEST_F(InventoryStockTabsTest, EachTabHandsThePrintItsColumnsWeights)
{
    // Turned on so that the adjustments have their twelfth column, and with it that column's
    // weight.
    InventoryProductColumns batches;
    batches.batch = true;
    StockByWarehouseReport warehouses;
    warehouses.warehouses = {{QStringLiteral("w1"), QStringLiteral("Main")}, {QStringLiteral("w2"), QStringLiteral("Shop")}};
    const struct {
        const char* tab;
        ReportModel model;
        QList<int> weights;
    } cases[] = {
        {"availability", stockAvailabilityHead({}, std::nullopt, {}, english), {2, 4, 3, 2, 2, 2}},
        {"by warehouse", stockByWarehouseHead(warehouses, 0, {}, english), {9, 15, 10, 7, 9, 10, 11, 10, 10}},
        {"by category", stockByCategoryHead({}, {}, english), {3, 2, 4, 2, 2, 2, 2}},
        {"adjustments", stockAdjustmentModel({}, batches, english), {11, 9, 9, 14, 12, 11, 10, 10, 10, 10, 12, 10}},
        {"low stock", lowStockHead(0, {}, english), {2, 4, 3, 3, 2, 2}},
        {"out of stock", outOfStockHead(0, {}, english), {2, 3, 2, 2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        QList<int> weights;
        // The weights are read from the columns built for the PDF and not from the model, so they
        // are checked after the conversion.
        for (const ReportPdfColumn& column : ReportPdfBuilder2::fromModel(c.model, {}, {}, std::nullopt).columns)
            weights << column.flex;
        EXPECT_EQ(weights, c.weights);
    }
}

// Follows the low-stock tab over two pages, a sort by a column title and a print. The table holds
// one page at a time, and the print must still contain all the rows.
TEST_F(InventoryStockTabsTest, TheLowStockTabShowsItsPagesAndItsSortAsReadInSqlAndPrintsEveryRow)
{
    // Twenty more low products, so that the list runs over two pages.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                       "INSERT INTO products (id, tenant_id, name_en, low_quantity_threshold, quantity) "
                       "SELECT 'zest-' || i, ?1, 'Zest ' || printf('%02d', i), 5, 1 + i % 5 FROM n"));
    const ReportModel whole = lowStockModel(loadLowStock(db(), kTenant, {}, std::nullopt), {}, english);
    // The 7 rows of the base data and the 20 new ones. The new quantities are 1 + i % 5, between 1
    // and 5, and so none is above the level of 5. Two-digit numbers in the names keep their order
    // as text.
    ASSERT_EQ(whole.rows().size(), 27);
    // Both ends are included, so 0 to 14 are the 15 rows of the first page.
    const auto wholeRows = [&whole](int from, int to) {
        QList<QStringList> rows;
        for (int row = from; row <= to; ++row)
            rows << whole.rowTexts(row, {}, {});
        return rows;
    };
    // A year is set so that the screen has a period at all. Without one the last check, that no
    // period is printed, would mean nothing.
    FiscalYear year;
    year.id = QStringLiteral("fy");
    year.startDate = at(1, 0);
    year.endDate = at(31, 0);
    const auto screen = open(year);
    screen->selectTab(QStringLiteral("low_stock"));
    deliver();
    ReportTable& table = *screen->table(7);
    ASSERT_TRUE(table.paged());
    ASSERT_NE(table.pager(), nullptr);
    EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("1–15 / 27"));
    EXPECT_EQ(shownRows(table), wholeRows(0, 14));
    EXPECT_EQ(screen->tiles(7).value(0).second, QStringLiteral("27")) << "the tile counts every row, not the page's";
    // Pages are numbered from 0, so this is the second page, with the remaining 12 rows.
    table._goToPage(1);
    deliver();
    EXPECT_EQ(shownRows(table), wholeRows(15, 26));

    // A click on a title sorts upwards first and returns to the first page, as the comparison with
    // an unshifted sorted page shows.
    table._onHeaderTap(t("currentQuantity"));
    deliver();
    InventoryPage sorted;
    sorted.sortKey = QStringLiteral("currentQuantity");
    EXPECT_EQ(shownRows(table), texts(lowStockModel(loadLowStockPage(db(), kTenant, {}, std::nullopt, sorted), {}, english)));
    // Mango holds 0.0002, below the smallest of the new products at 1. The 0.00 in its cell could
    // not tell that.
    EXPECT_EQ(shownRows(table).value(0).value(1), QStringLiteral("Mango")) << "the least quantity first";

    screen->printButton(7)->click();
    deliver();
    ASSERT_EQ(previews.size(), 1u);
    testTheme();
    const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{841.89, 595.28, 36, 36, 36, 36})());
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactTextOfAll();
    // The text read back has no spaces, hence Zest01. The names come from both pages of the table,
    // although it holds only the first page of the sorted list at this point.
    for (const char* name : {"Bolts", "Honey", "Zest01", "Zest20", "Mango"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(text.contains(fmtDate(at(1)))) << "a list of current stock prints no period";
}

} // namespace

} // namespace inventory_reports_screen_test
