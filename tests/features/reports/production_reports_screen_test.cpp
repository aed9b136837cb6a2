/*
 * Runs the production reports screen on a real SQLite file and checks what its four tabs show,
 * total and print. The fixture seeds two runs; a test sets the working year, opens the screen and
 * then changes a tab, filter or period. Such a change leaves its work waiting in pending, so
 * deliver() has to follow before tables or previews are read. Outside the currency test, expected
 * money is formatted by the report currency view, not written as literal text. The last test needs
 * no file and builds the cost model directly.
 */
#include "features/reports/production_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"
#include "support/pending_report_jobs.h"
#include "support/production_rows.h"
#include "support/report_table_texts.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlite_executor.h"
#include "print/pdf_fonts.h"
#include "session/currency_state.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace production_reports_screen_test {

namespace {

// Builds a moment in 2026 as epoch seconds, read in the machine's local time zone. The hour
// matters where two rows share a day: the flour movement at 9 is listed before the bread at 10.
qint64 at(int month, int dayOfMonth, int hour = 10)
{
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(hour, 0)).toSecsSinceEpoch();
}

// The production reports over a real file: an automatic run sharing 1,000 + 200 over two
// products, a manual run of bread with its own expenses and a burnt tray, and the movements both
// caused; the worker's jobs run when the test says.
class ProductionReportsScreenTest : public BusinessFileTest, public ProductionRows {
protected:
    // Run a1 costs 1000 + 200 = 1200, carried by its outputs as 900 for bread and 300 for cake.
    // Run m1 costs 500 plus 60 of expenses, 560 in all. The rows and totals expected by the tests
    // are worked from these figures, so a change here moves them.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Hands the row helpers the same db() that environment() gives the screen, so it has to
        // come before the first row is written.
        writeTo(db());
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        rights.setPermissions(allPermissions());
        seedCatalogue();
        autoRun("a1", "AP-1", at(3, 5), "f1", 1000, 200);
        output(false, "a1", "bread", 10, 90, 900);
        output(false, "a1", "cake", 5, 60, 300);
        manualRun("m1", "MP-1", at(3, 4), 500, QStringLiteral("burnt tray"));
        output(true, "m1", "bread", 10, 56, 560, 0, 60);
        // Of 100 flour used, 5 are wasted and 3 recycled, at a unit cost of 2. The wastage tab
        // makes of this 5 + 3 = 8, 8 / 100 = 8.0% and a cost of 5 x 2 = 10.
        raw(true, "m1", "flour", 100, 5, 3, 2);
        audit("a1", "create", "u1", "Amina", at(3, 5));
        audit("m1", "create", "u2", "Bashir", at(3, 4));
        // A negative quantity is stock going out: the movement tab shows it as 100 in the outgoing
        // column and as -100 in the balance.
        movement("flour", -100, 2, "production_consume", "production", "m1", at(3, 4, 9));
        movement("bread", 10, 56, "production", "production", "m1", at(3, 4, 10));
        year.id = QStringLiteral("fy26");
        year.tenantId = QStringLiteral("t1");
        year.name = QStringLiteral("2026");
        year.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        year.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    }
    // The currencies and the chosen report currency are reached through free functions, outside
    // the fixture, so a value set by one test would carry over into the next. They are cleared
    // before the base fixture closes.
    void TearDown() override
    {
        currencyState().currencies().set(std::nullopt);
        reportCurrencyIdProvider().set(std::nullopt);
        BusinessFileTest::TearDown();
    }
    // Gives the screen its database and working year through callbacks into this fixture and
    // collects its jobs and print requests in pending and previews. The screen must therefore be
    // gone before the fixture; tests hold it in a local pointer. The rights are passed by
    // reference, and the role test declares them ahead of the screen so that they are destroyed
    // later.
    ReportEnvironment environment(PermissionState& who)
    {
        return pendingReportEnvironment([this]() -> AppDatabase& { return db(); }, who, [this] { return workingYear; }, pending, previews);
    }
    // Results reach the screen when this runs, so a test can look at pending between a change and
    // its effect, as the filter test does.
    void deliver() { deliverAllReportJobs(pending, db()); }
    // Delivers the first load as well, so a test starts with a filled tab. Set workingYear before
    // the call; a null argument means the fixture's own rights, which hold all permissions.
    std::unique_ptr<ProductionReportsScreen> open(PermissionState* who = nullptr)
    {
        auto screen = std::make_unique<ProductionReportsScreen>(environment(who ? *who : rights));
        screen->resize(1366, 768);
        screen->show();
        deliver();
        return screen;
    }
    // A tab not yet shown has not been computed, so selecting it has to be followed by a delivery
    // before its table is read.
    void show(ProductionReportsScreen& screen, const char* id)
    {
        screen.selectTab(QString::fromLatin1(id));
        deliver();
    }
    // Goes by shownRows(), so the order and the filtering on screen are part of what is compared.
    static QList<QStringList> rowsOf(const ReportTable& table)
    {
        QList<QStringList> rows;
        for (int row : table.shownRows())
            rows << table.shownTexts(row);
        return rows;
    }
    // How often the statements reading these words ran on the file.
    int runsOf(const char* words)
    {
        // A cast to a reference throws std::bad_cast if the connection is of another kind, so the
        // test fails instead of counting zero runs.
        sqlite3* handle = dynamic_cast<SqliteExecutor&>(connection()).handle();
        int runs = 0;
        // Walks the prepared statements the connection still holds; a finalized one no longer
        // counts. The final 0 leaves the counters unreset, so the result is a running total and
        // callers compare a count taken before with one taken after.
        for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement; statement = sqlite3_next_stmt(handle, statement))
            if (QString::fromUtf8(sqlite3_sql(statement)).contains(QString::fromLatin1(words)))
                runs += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_RUN, 0);
        return runs;
    }
    // The text comes back without spaces. An unreadable PDF gives an empty text, in which no
    // unwanted word would be found, so callers assert that it is not empty before they check for
    // absences. at() throws when no such preview was collected.
    QString pdfText(std::size_t preview)
    {
        const PdfReadBack pdf(previews.at(preview).prepare(QStringLiteral("en"), a4PageFormat())());
        return pdf.ready() ? pdf.compactTextOfAll() : QString();
    }

    PermissionState rights;
    FiscalYear year;
    // Empty means no working year, which opens the reports on all dates.
    std::optional<FiscalYear> workingYear = std::nullopt;
    std::vector<PendingReportJob> pending;
    std::vector<ReportPreviewRequest> previews;
};

// Both cases expect the same three rows, newest run first, because the seeded runs all lie within
// 2026. What differs is the start date of the filter.
TEST_F(ProductionReportsScreenTest, TheFourTabsInOrderStartOnTheWorkingYearOrOnAllDates)
{
    struct Case {
        const char* name;
        std::optional<FiscalYear> year;
        std::optional<QDateTime> from;
    };
    for (const Case& c : {Case{"a working year", year, year.startDate}, Case{"no year: all dates", std::nullopt, std::nullopt}}) {
        workingYear = c.year;
        auto screen = open();
        QStringList ids;
        for (const ReportTabSpec& tab : screen->state().tabs())
            ids << tab.id;
        EXPECT_EQ(ids, (QStringList{"production_summary", "production_cost_profit", "production_wastage", "production_stock_movement"}))
            << c.name;
        EXPECT_EQ(screen->state().from(), c.from) << c.name;
        ASSERT_EQ(screen->shownBody(0), QStringLiteral("table")) << c.name;
        const ReportCurrencyView view = reportCurrencyProvider().get();
        EXPECT_EQ(rowsOf(*screen->table(0)),
                  (QList<QStringList>{{"05/03/2026", "AP-1", "Bread", "Bread mix", "10", "0", view.fmt(90), view.fmt(900), "Amina"},
                                      {"05/03/2026", "AP-1", "Cake", "Bread mix", "5", "0", view.fmt(60), view.fmt(300), "Amina"},
                                      {"04/03/2026", "MP-1", "Bread", "—", "10", "0", view.fmt(56), view.fmt(560), "Bashir"}}))
            << c.name;
    }
}

TEST_F(ProductionReportsScreenTest, EachTabShowsItsRowsTotalsAndTiles)
{
    workingYear = year;
    auto screen = open();
    const ReportCurrencyView v = reportCurrencyProvider().get();
    const auto totalsOf = [&](int tab) {
        return screen->table(tab)->model()->totalsTexts(screen->state().hidden(tab), v).value_or(QStringList());
    };
    const QString total = kv::t(QStringLiteral("total"));
    // 25 is 10 + 5 + 10 pieces, and 1760 is 900 + 300 + 560.
    EXPECT_EQ(totalsOf(0), (QStringList{total, "", "", "", "25", "0", "", v.fmt(1760), ""}));

    show(*screen, "production_cost_profit");
    // A run's costs are split by output value: bread is 900 of 1200, so it bears 1000 x 900 / 1200
    // = 750 of material and 150 of expenses, and cake 250 and 50. Bread sells at 100, so 10 x 100
    // - 900 = 100, or 10.0% of 1000. Cake has no sales value to divide by, hence a dash for its
    // percentage.
    EXPECT_EQ(rowsOf(*screen->table(1)),
              (QList<QStringList>{{"05/03/2026", "AP-1", "Bread", "10", v.fmt(750), v.fmt(150), v.fmt(900), v.fmt(90), v.fmt(100),
                                   v.fmt(1000), v.fmt(100), "10.0%", "AFN"},
                                  {"05/03/2026", "AP-1", "Cake", "5", v.fmt(250), v.fmt(50), v.fmt(300), v.fmt(60), v.fmt(0), v.fmt(0),
                                   v.fmt(-300), "—", "AFN"},
                                  {"04/03/2026", "MP-1", "Bread", "10", v.fmt(500), v.fmt(60), v.fmt(560), v.fmt(56), v.fmt(100),
                                   v.fmt(1000), v.fmt(440), "44.0%", "AFN"}}));
    // The percentage is worked from the sums, 240 / 2000 = 12.0%, not averaged over the rows. Unit
    // cost and selling price cannot be added up, so their cells stay blank.
    EXPECT_EQ(totalsOf(1), (QStringList{total, "", "", "25", v.fmt(1500), v.fmt(260), v.fmt(1760), "", "", v.fmt(2000), v.fmt(240),
                                        "12.0%", ""}));
    EXPECT_EQ(screen->tiles(1), (QList<QPair<QString, QString>>{{kv::t(QStringLiteral("totalProductionCost")), v.fmt(1760)},
                                                                 {kv::t(QStringLiteral("salesValue")), v.fmt(2000)},
                                                                 {kv::t(QStringLiteral("grossProfit")), v.fmt(240)}}));

    show(*screen, "production_wastage");
    EXPECT_EQ(rowsOf(*screen->table(2)), (QList<QStringList>{{"04/03/2026", "MP-1", "Bread", "Flour", "5", "8", "8.0%", "3", v.fmt(2),
                                                               v.fmt(10), "burnt tray", "Bashir"}}));
    EXPECT_EQ(screen->tiles(2), (QList<QPair<QString, QString>>{{kv::t(QStringLiteral("wastageCost")), v.fmt(10)},
                                                                 {kv::t(QStringLiteral("actualWastage")), "5"},
                                                                 {kv::t(QStringLiteral("recycleQty")), "3"}}));

    show(*screen, "production_stock_movement");
    // Movements run oldest first, unlike the summary. The value takes the quantity without its
    // sign: 100 x 2 = 200.
    EXPECT_EQ(rowsOf(*screen->table(3)),
              (QList<QStringList>{{"04/03/2026", "Production", "MP-1", "Flour", "Production (Used)", "Main", "Piece", "", "100", "—",
                                   v.fmt(2), v.fmt(200), "—", "Bashir"},
                                  {"04/03/2026", "Production", "MP-1", "Bread", "Production", "Main", "Piece", "10", "", "—", v.fmt(56),
                                   v.fmt(560), "—", "Bashir"}}))
        << "no balance while several items are listed";
    // A balance adds up quantities from row to row, which only makes sense for one item; flour
    // alone goes from 0 to -100.
    screen->choose(QStringLiteral("material"), QStringLiteral("flour"));
    deliver();
    ASSERT_EQ(rowsOf(*screen->table(3)).size(), 1);
    EXPECT_EQ(rowsOf(*screen->table(3))[0].value(9), QStringLiteral("-100")) << "one material: its balance";
}

TEST_F(ProductionReportsScreenTest, AFilterChangeComputesOnlyTheShownTabAndNarrowsEveryTabThatReadsIt)
{
    workingYear = year;
    auto screen = open();
    // Counted after the opening load, so only reads caused by the filter can change the figures.
    const int movementsBefore = runsOf("FROM stock_movements");
    const int rawBefore = runsOf("FROM production_raw_lines");
    screen->choose(QStringLiteral("product"), QStringLiteral("cake"));
    EXPECT_EQ(pending.size(), 1u) << "one tab computes: the one shown";
    deliver();
    EXPECT_EQ(runsOf("FROM stock_movements"), movementsBefore) << "the movement tab, not shown, read nothing";
    EXPECT_EQ(runsOf("FROM production_raw_lines"), rawBefore) << "nor did the wastage tab";
    EXPECT_EQ(rowsOf(*screen->table(0)).size(), 1);

    show(*screen, "production_cost_profit");
    const QList<QStringList> rows = rowsOf(*screen->table(1));
    ASSERT_EQ(rows.size(), 1) << "the product chosen on the summary narrows the cost tab";
    // Cake keeps 300 / 1200 of the 1000 material cost. A split over the filtered rows alone would
    // give it the whole 1000.
    EXPECT_EQ(rows[0].mid(2, 3), (QStringList{"Cake", "5", reportCurrencyProvider().get().fmt(250)})) << "still a quarter of the run";

    show(*screen, "production_summary");
    EXPECT_TRUE(pending.empty()) << "the kept summary is shown again without a read";
}

TEST_F(ProductionReportsScreenTest, ADisplayCurrencyOfRateTwoHalvesEveryAmountAndTheTotal)
{
    // Two outputs of the same product in one run stay two rows, which gives the total something to
    // add.
    manualRun("m2", "MP-2", at(2, 1), 40);
    output(true, "m2", "cake", 1, 10, 10);
    output(true, "m2", "cake", 1, 30, 30);
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.code = QStringLiteral("AFN");
    afn.symbol = QStringLiteral("؋");
    afn.exchangeRate = 1;
    afn.isBase = true;
    Currency usd;
    usd.id = QStringLiteral("usd");
    usd.code = QStringLiteral("USD");
    usd.symbol = QStringLiteral("$");
    usd.exchangeRate = 2;
    // Stored amounts are in the base currency and are divided by the rate of the chosen one: 10 /
    // 2 = $5.00, 30 / 2 = $15.00, and together 40 / 2 = $20.00. Both settings are made before the
    // screen opens.
    currencyState().currencies().set(std::vector<Currency>{afn, usd});
    reportCurrencyIdProvider().set(QStringLiteral("usd"));
    workingYear = year;
    auto screen = open();
    screen->choose(QStringLiteral("run"), QStringLiteral("m2"));
    deliver();
    QStringList totals;
    for (const QStringList& row : rowsOf(*screen->table(0)))
        totals << row.value(7);
    EXPECT_EQ(totals, (QStringList{"$5.00", "$15.00"}));
    EXPECT_EQ(screen->table(0)->model()->totalsTexts({}, reportCurrencyProvider().get()).value_or(QStringList()).value(7),
              QStringLiteral("$20.00"));
}

TEST_F(ProductionReportsScreenTest, ARoleWithoutCostSeesNoCostProfitOrMarginOnScreenOrPaper)
{
    // Starts from the full set and empties just the cost right, so a column that disappears does
    // so because of that right.
    PermissionMap withoutCost = allPermissions();
    withoutCost.set(kCostRight, {});
    PermissionState cashier;
    cashier.setPermissions(withoutCost);
    ASSERT_FALSE(canSeeCost(&cashier));
    workingYear = year;
    auto screen = open(&cashier);
    show(*screen, "production_cost_profit");
    ASSERT_EQ(screen->shownBody(1), QStringLiteral("table"));
    // Six of the thirteen columns are left. The list is compared whole, so a cost column that
    // slips back in fails here.
    EXPECT_EQ(shownReportHeaders(*screen->table(1)), (QStringList{kv::t(QStringLiteral("date")), kv::t(QStringLiteral("productionNo")),
                                                         kv::t(QStringLiteral("product")), kv::t(QStringLiteral("producedQty")),
                                                         kv::t(QStringLiteral("sellingPrice")), kv::t(QStringLiteral("currency"))}));
    EXPECT_TRUE(screen->tiles(1).isEmpty());
    screen->printButton(1)->click();
    deliver();
    ASSERT_EQ(previews.size(), 1u);
    const QString text = pdfText(0);
    ASSERT_FALSE(text.isEmpty());
    // The PDF text has no spaces, so they are taken out of each label too; a label of several
    // words could otherwise never match, and the check would pass for the wrong reason.
    for (const char* key : {"materialCost", "grossProfit", "profitPercent", "totalProductionCost"})
        EXPECT_FALSE(text.contains(kv::t(QString::fromLatin1(key)).remove(u' '), Qt::CaseInsensitive)) << key;
}

TEST_F(ProductionReportsScreenTest, ThePrintLeavesOutHiddenColumnsAndTotalsAndShowsAnOpenEnd)
{
    workingYear = year;
    auto screen = open();
    // The column is addressed by its translated title, and that same text is what the preference
    // stores.
    screen->columnFilter(0)->toggle(kv::t(QStringLiteral("createdBy")));
    screen->changePeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), std::nullopt);
    deliver();
    EXPECT_EQ(db().getPref(QStringLiteral("rep_cols_prod_summary")), kv::t(QStringLiteral("createdBy")));
    screen->printButton(0)->click();
    deliver();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QStringLiteral("Production_Summary.pdf"));
    const QString text = pdfText(0);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("AP-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/03/2026–..."))) << "a start only: " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Amina"))) << "the hidden creator is not printed";
    // Without spaces a printed totals row would read as its label directly followed by 25, the
    // quantity total shown on screen.
    EXPECT_FALSE(text.contains(kv::t(QStringLiteral("total")) + QStringLiteral("25"))) << "no totals row on paper: " << text.toStdString();
}

TEST_F(ProductionReportsScreenTest, ARunMadeWhileTheScreenIsOpenShowsItsNumberAndIsOffered)
{
    workingYear = year;
    auto screen = open();
    show(*screen, "production_stock_movement");
    manualRun("m9", "MP-9", at(3, 20), 5);
    movement("bread", 2, 3, "production", "production", "m9", at(3, 20));
    // Naming the changed tables makes the open screen read its shown tab again. The two seeded
    // movements and the new one give three rows, and the one of 20 March comes last because the
    // order is oldest first.
    db().notifyUpdates({QStringLiteral("stock_movements"), QStringLiteral("production_entries")});
    deliver();
    const QList<QStringList> rows = rowsOf(*screen->table(3));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.last().value(2), QStringLiteral("MP-9")) << "the number comes with the row";
    // The choices of the run filter are renewed by a refresh, so that has to be delivered before
    // the new run is chosen. The chip then shows the run's number, not its id.
    screen->refresh();
    deliver();
    screen->choose(QStringLiteral("run"), QStringLiteral("m9"));
    deliver();
    EXPECT_EQ(screen->filterChip(3, QStringLiteral("run"))->pillText(), QStringLiteral("MP-9")) << "offered after a refresh";
    EXPECT_EQ(rowsOf(*screen->table(3)).size(), 1);
}

// The translator returns the key itself, so no language is needed. A loss of 0.01 is enough for
// the negative tone, while exactly 0 still counts as positive.
TEST(ProductionCostTiles, TheGrossProfitTileTurnsRedOnlyBelowZero)
{
    const TranslateFunction tr = [](const QString& key) { return key; };
    using Tone = ReportTile::Tone;
    for (const auto& [profit, tone] : {std::pair{-0.01, Tone::Negative}, std::pair{0.0, Tone::Positive}, std::pair{5.0, Tone::Positive}}) {
        ProductionCostTotals totals;
        totals.grossProfit = profit;
        const ReportModel model = productionCostModel(totals, tr);
        ASSERT_EQ(model.tiles.size(), 3);
        EXPECT_EQ(model.tiles[2].tone, tone) << profit;
        EXPECT_FALSE(model.totals().has_value()) << "no rows, no totals row";
    }
}

} // namespace

} // namespace production_reports_screen_test
