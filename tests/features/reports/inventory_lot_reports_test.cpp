#include "features/reports/inventory_reports_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sqlite_executor.h"
#include "domain/reports/report_format.h"
#include "paged_report_check.h"
#include "report_model_texts.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace inventory_lot_reports_test {

const QString kTenant = QStringLiteral("t1");
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));
const QDate kToday = kNow.date();

const TranslateFunction english = [](const QString& key) { return kv::t(key); };
const ReportCurrencyView plain = ReportCurrencyView::fallback();

QString in(int days)
{
    return fmtDate(QDateTime(kToday.addDays(days), QTime(0, 0)));
}

// Lots on a real file, today 15 June 2025:
//   Almonds (pieces, window 3 months): batch B1 in Main 3 at 2 expiring today (stored 23:59)
//     and 4 at 5 expired yesterday; B1 in the shop 2.5 at 2 in 80 days; B2 used up; two lots
//     without a batch in Main, 1 at 1 in 100 days and 2 at 1 without any date.
//   Bolts (no unit, no window: one month; the product expired 10 days ago): 5 at 1 without a
//     batch or a date of its own; C1 1 at 1 with its own date 5 days ahead.
//   Cashews (kilograms, 3 months): K1 to K5, 1 to 5 at 10, expired 400, 30 and 2 days ago and
//     expiring in 12 and 40 days.
//   Dates, deleted, and another tenant's lot, both near expiry; figs 3 at 2, no date at all.
class InventoryLotReportsTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        run(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?1, 'Main'), ('w2', ?1, 'Shop')"));
        run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('nuts', ?1, 'Nuts')"));
        run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'Piece'), ('kg', ?1, 'Kilogram')"));
        run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku, category_id, unit_id, expiry_alert_months, expiry_date, "
                           "is_deleted) VALUES "
                           "('almonds', ?1, 'Almonds', 'AL-1', 'nuts', 'pc', 3, NULL, 0), "
                           "('bolts', ?1, 'Bolts', NULL, NULL, NULL, NULL, ?2, 0), "
                           "('cashews', ?1, 'Cashews', NULL, 'nuts', 'kg', 3, NULL, 0), "
                           "('dates', ?1, 'Dates', NULL, 'nuts', NULL, 3, NULL, 1), "
                           "('figs', ?1, 'Figs', NULL, NULL, NULL, NULL, NULL, 0)"),
            {kTenant, at(-10)});
        run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES ('other', 't2', 'Other')"), {});
        lot("l1", "almonds", "w1", "B1", 3, 2, QDateTime(kToday, QTime(23, 59)).toSecsSinceEpoch());
        lot("l2", "almonds", "w1", "B1", 4, 5, at(-1));
        lot("l3", "almonds", "w2", "B1", 2.5, 2, at(80));
        lot("l4", "almonds", "w1", "B2", 0, 2, at(1));
        lot("l5", "almonds", "w1", nullptr, 1, 1, at(100));
        lot("l6", "almonds", "w1", nullptr, 2, 1, SqlValue());
        lot("l7", "bolts", "w1", nullptr, 5, 1, SqlValue());
        lot("l8", "bolts", "w1", "C1", 1, 1, at(5));
        const int cashewDays[] = {-400, -30, -2, 12, 40};
        for (int n = 0; n < 5; ++n)
            lot(qPrintable(QStringLiteral("k%1").arg(n + 1)), "cashews", "w1", qPrintable(QStringLiteral("K%1").arg(n + 1)), n + 1, 10,
                at(cashewDays[n]));
        lot("l9", "dates", "w1", nullptr, 1, 1, at(3));
        lot("l10", "figs", "w2", nullptr, 3, 2, SqlValue());
        run(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                           "reference_type, expiry_date) VALUES ('x', 't2', 'other', 'w1', 9, 9, 0, 'purchase_invoice', ?)"),
            {at(3)});
    }
    static SqlValue at(int days) { return SqlValue(QDateTime(kToday.addDays(days), QTime(9, 30)).toSecsSinceEpoch()); }
    void run(const QString& sql, SqlArgs args = {})
    {
        if (args.empty() && sql.contains(u'?'))
            args = {kTenant};
        db().customStatement(sql, args);
    }
    void lot(const char* id, const char* product, const char* warehouse, const char* batch, double quantity, double cost,
             const SqlValue& expiry)
    {
        run(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, received_at, "
                           "reference_type, batch_number, expiry_date) VALUES (?, ?, ?, ?, ?, ?, 0, 'purchase_invoice', ?, ?)"),
            {QString::fromLatin1(id), kTenant, QString::fromLatin1(product), QString::fromLatin1(warehouse), quantity, cost,
             batch ? SqlValue(QString::fromLatin1(batch)) : SqlValue(), expiry});
    }
    ReportParams params(QHash<QString, QString> choices = {}, QDateTime now = kNow) const
    {
        ReportParams params;
        params.tenant = kTenant;
        params.now = now;
        params.tr = english;
        params.choices = std::move(choices);
        return params;
    }
    // How often a statement that reads the lots has started on this connection, counted as each
    // starts: the connection's statement cache may finalize its statements (and their own run
    // counts) at any moment.
    int lotReads()
    {
        if (!m_tracing) {
            sqlite3* handle = dynamic_cast<SqliteExecutor&>(connection()).handle();
            sqlite3_trace_v2(
                handle, SQLITE_TRACE_STMT,
                [](unsigned, void* context, void* statement, void*) {
                    if (QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains(QStringLiteral("FROM inventory_lots")))
                        ++*static_cast<int*>(context);
                    return 0;
                },
                &m_lotReads);
            m_tracing = true;
        }
        return m_lotReads;
    }
    void TearDown() override
    {
        if (m_tracing)
            sqlite3_trace_v2(dynamic_cast<SqliteExecutor&>(connection()).handle(), 0, nullptr, nullptr);
        BusinessFileTest::TearDown();
    }
    int m_lotReads = 0;
    bool m_tracing = false;
};

const QStringList code{QStringLiteral("AL-1"), QStringLiteral("Almonds"), QStringLiteral("Nuts")};

QStringList cells(const char* id, const char* name, const char* category, QStringList rest)
{
    QStringList row{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(category)};
    return row + rest;
}

TEST_F(InventoryLotReportsTest, BatchWiseSumsEachBatchOfAProductAndWarehouseWithItsLatestExpiry)
{
    struct Case {
        const char* name;
        InventoryReportFilter filter;
        QList<QStringList> rows;
        QStringList totals;
    };
    InventoryReportFilter shop;
    shop.warehouseId = QStringLiteral("w2");
    InventoryReportFilter bolts;
    bolts.productId = QStringLiteral("bolts");
    const QStringList noBatch{kv::t(QStringLiteral("noBatch"))};
    const Case cases[] = {
        {"every batch on hand, by product name and then batch",
         {},
         {{"1", noBatch[0], in(100), "3", "3.00"},
          {"2", "B1", in(0), "7", "26.00"},
          {"3", "B1", in(80), "2.50", "5.00"},
          {"4", noBatch[0], in(-10), "5", "5.00"},
          {"5", "C1", in(5), "1", "1.00"},
          {"6", "K1", in(-400), "1", "10.00"},
          {"7", "K2", in(-30), "2", "20.00"},
          {"8", "K3", in(-2), "3", "30.00"},
          {"9", "K4", in(12), "4", "40.00"},
          {"10", "K5", in(40), "5", "50.00"},
          {"11", noBatch[0], QStringLiteral("—"), "3", "6.00"}},
         {"", "Total", "", "36.50", "196.00"}},
        {"the shop holds a batch of almonds and figs without one", shop,
         {{"1", "B1", in(80), "2.50", "5.00"}, {"2", noBatch[0], QStringLiteral("—"), "3", "6.00"}},
         {"", "Total", "", "5.50", "11.00"}},
        {"one product", bolts, {{"1", noBatch[0], in(-10), "5", "5.00"}, {"2", "C1", in(5), "1", "1.00"}},
         {"", "Total", "", "6", "6.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportModel model = batchWiseModel(loadBatchWiseStock(db(), kTenant, c.filter), english);
        EXPECT_EQ(reportRowTexts(model), c.rows);
        EXPECT_EQ(model.totalsTexts({}, plain), std::optional<QStringList>(c.totals));
        EXPECT_EQ(reportTileTexts(model), (QList<QStringList>{{QStringLiteral("Available Quantity"), c.totals[3]},
                                                       {QStringLiteral("Available stock value"), c.totals[4]}}));
    }
    InventoryReportFilter none;
    none.productId = QStringLiteral("dates");
    const ReportModel empty = batchWiseModel(loadBatchWiseStock(db(), kTenant, none), english);
    EXPECT_TRUE(empty.rows().isEmpty()) << "a deleted product's lots are not stock on hand";
    EXPECT_FALSE(empty.totals().has_value());
}

// The tab read a page at a time gives what the whole list gives: its count, totals and tiles,
// and every page in its own order and in each column's both ways, with each row's place in the
// list's own order whatever the sort. Figs get twenty more batches (some of equal quantity and
// value, one 'b' beside 'B' and one fully used) so that the list spans pages and ties show.
// Another product also named Figs has batches that fall between theirs and one equal to theirs;
// grapes expire in 60 days, batch G1 has only lots dated sooner (the product's date does not
// count) and G2 one lot without a date (it does).
TEST_F(InventoryLotReportsTest, BatchWiseReadAPageAtATimeIsTheWholeListInEveryOrder)
{
    for (int n = 1; n <= 20; ++n)
        lot(qPrintable(QStringLiteral("f%1").arg(n)), "figs", n % 2 ? "w1" : "w2",
            qPrintable(n == 7 ? QStringLiteral("b3") : QStringLiteral("F%1").arg(n)), n == 13 ? 0 : 1 + n % 4, 2,
            n % 3 ? at(n * 10) : SqlValue());
    run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, expiry_date) VALUES ('figs2', ?1, 'Figs', NULL), "
                       "('grapes', ?1, 'Grapes', ?2)"),
        {kTenant, at(60)});
    lot("h1", "figs2", "w1", "A0", 1, 1, SqlValue());
    lot("h2", "figs2", "w1", "F10", 2, 1, at(7));
    lot("g1", "grapes", "w1", "G1", 2, 3, at(5));
    lot("g2", "grapes", "w1", "G2", 1, 3, at(3));
    lot("g3", "grapes", "w1", "G2", 1, 3, SqlValue());
    const QList<ReportTabSpec> tabs = inventoryReportTabs({});
    const ReportTabSpec* tab = findReportTab(tabs, QStringLiteral("batch_wise"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->paged());
    QList<std::optional<QString>> orders{std::nullopt};
    for (const char* key : {"srNo", "batchNumber", "expiryDate", "availableQuantity", "availableQuantityValue"})
        orders << english(QString::fromLatin1(key));
    struct Case {
        const char* name;
        QHash<QString, QString> choices;
        int rows;
    };
    const Case cases[] = {
        {"every batch", {}, 34},
        {"the shop", {{QStringLiteral("warehouse"), QStringLiteral("w2")}}, 12},
        {"figs", {{QStringLiteral("item"), QStringLiteral("figs")}}, 20},
        {"a deleted product", {{QStringLiteral("item"), QStringLiteral("dates")}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter;
        filter.warehouseId = c.choices.value(QStringLiteral("warehouse"), {});
        if (filter.warehouseId->isEmpty())
            filter.warehouseId.reset();
        filter.productId = c.choices.value(QStringLiteral("item"), {});
        if (filter.productId->isEmpty())
            filter.productId.reset();
        const ReportModel whole = batchWiseModel(loadBatchWiseStock(db(), kTenant, filter), english);
        ASSERT_EQ(whole.rows().size(), c.rows);
        const ReportParams asked = params(c.choices);
        expectFiguresOfWhole(tab->compute(db(), asked), whole, plain);
        expectPagesInOrdersOfWhole(*tab, db(), asked, whole, orders, plain);
    }
}

TEST_F(InventoryLotReportsTest, NearExpiryListsTheLotsInTheirWindowSoonestFirstAndExpiredTheLongestExpiredFirst)
{
    const QList<ReportTabSpec> tabs = inventoryReportTabs({});
    const ReportTabSpec& near = *findReportTab(tabs, QStringLiteral("near_expiry"));
    const ReportTabSpec& expired = *findReportTab(tabs, QStringLiteral("expired_stock"));
    const ReportModel soon = near.compute(db(), params());
    EXPECT_EQ(reportRowTexts(soon), (QList<QStringList>{
                                code + QStringList{"3 Piece", "B1", "6.00", in(0), "0"},
                                cells("BOLTS", "Bolts", "—", {"1", "C1", "1.00", in(5), "5"}),
                                cells("CASHEWS", "Cashews", "Nuts", {"4 Kilogram", "K4", "40.00", in(12), "12"}),
                                cells("CASHEWS", "Cashews", "Nuts", {"5 Kilogram", "K5", "50.00", in(40), "40"}),
                                code + QStringList{"2.50 Piece", "B1", "5.00", in(80), "80"},
                            }))
        << "today counts as near; 100 days with three months is fine; a lot ahead of its product's date is near";
    // Lots of pieces, kilograms and no unit do not add up: the lots are counted.
    EXPECT_EQ(soon.totalsTexts({}, plain), std::optional<QStringList>({"", "Total", "", "5 lots", "", "102.00", "", ""}));
    EXPECT_EQ(reportTileTexts(soon), (QList<QStringList>{{QStringLiteral("Number of lots"), QStringLiteral("5 lots")},
                                                  {QStringLiteral("Available stock value"), QStringLiteral("102.00")}}));

    const ReportModel past = expired.compute(db(), params());
    EXPECT_EQ(reportRowTexts(past), (QList<QStringList>{
                                cells("CASHEWS", "Cashews", "Nuts", {"1 Kilogram", "K1", "10.00", in(-400)}),
                                cells("CASHEWS", "Cashews", "Nuts", {"2 Kilogram", "K2", "20.00", in(-30)}),
                                cells("BOLTS", "Bolts", "—", {"5", kv::t(QStringLiteral("noBatch")), "5.00", in(-10)}),
                                cells("CASHEWS", "Cashews", "Nuts", {"3 Kilogram", "K3", "30.00", in(-2)}),
                                code + QStringList{"4 Piece", "B1", "20.00", in(-1)},
                            }))
        << "the product's date for a lot without its own; yesterday is expired";
    EXPECT_EQ(past.totalsTexts({}, plain), std::optional<QStringList>({"", "Total", "", "5 lots", "", "85.00", ""}));

    // One product's lots share its unit: then the quantity adds up, with the unit.
    const ReportModel cashews = near.compute(db(), params({{QStringLiteral("item"), QStringLiteral("cashews")}}));
    EXPECT_EQ(cashews.totalsTexts({}, plain), std::optional<QStringList>({"", "Total", "", "9 Kilogram", "", "90.00", "", ""}));
    EXPECT_EQ(reportTileTexts(cashews).first(), (QStringList{QStringLiteral("Available Quantity"), QStringLiteral("9 Kilogram")}));
    // The next day today's lot has expired and the one at 80 days is at 79.
    const ReportModel tomorrow = near.compute(db(), params({}, kNow.addDays(1)));
    EXPECT_EQ(reportRowTexts(tomorrow).last(), code + QStringList({"2.50 Piece", "B1", "5.00", in(80), "79"}));
    EXPECT_EQ(reportRowTexts(expired.compute(db(), params({}, kNow.addDays(1)))).last(),
              code + QStringList({"3 Piece", "B1", "6.00", in(0)}));
    EXPECT_TRUE(near.compute(db(), params({{QStringLiteral("warehouse"), QStringLiteral("w9")}})).rows().isEmpty());
}

TEST_F(InventoryLotReportsTest, BothExpiryTabsReadTheLotsOncePerFilterAndDayUntilTheFileIsWritten)
{
    const QList<ReportTabSpec> tabs = inventoryReportTabs({});
    const ReportTabSpec& near = *findReportTab(tabs, QStringLiteral("near_expiry"));
    const ReportTabSpec& expired = *findReportTab(tabs, QStringLiteral("expired_stock"));
    const int before = lotReads();
    const auto readsSince = [&] { return lotReads() - before; };

    const ReportModel first = near.compute(db(), params());
    EXPECT_EQ(readsSince(), 1);
    expired.compute(db(), params());
    near.compute(db(), params());
    EXPECT_EQ(readsSince(), 1) << "the other tab and a rebuild take the rows read";

    const QHash<QString, QString> main{{QStringLiteral("warehouse"), QStringLiteral("w1")}};
    near.compute(db(), params(main));
    expired.compute(db(), params(main));
    EXPECT_EQ(readsSince(), 2) << "another filter is read once for both";
    expired.compute(db(), params(main, kNow.addDays(1)));
    EXPECT_EQ(readsSince(), 3) << "another day is another key";

    db().customStatement(QStringLiteral("UPDATE inventory_lots SET qty_remaining = 0 WHERE id = 'k4'"));
    const ReportModel written = near.compute(db(), params(main, kNow.addDays(1)));
    EXPECT_EQ(readsSince(), 4) << "a write makes the rows stale";
    EXPECT_EQ(written.rows().size(), 2) << "the lot used up meanwhile is gone";
    const ReportModel fresh = near.compute(db(), params());
    EXPECT_EQ(reportRowTexts(fresh), reportRowTexts(nearExpiryModel(loadExpiryRows(db(), kTenant, {}, kToday), {}, english)));
    EXPECT_EQ(fresh.rows().size() + 1, first.rows().size());
}

} // namespace inventory_lot_reports_test
