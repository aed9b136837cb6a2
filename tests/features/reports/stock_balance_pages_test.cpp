// The stock balance read a page at a time, as the screen reads it, on a generated business in a
// real encrypted file: the pages in every column's order, both ways, put together, are the rows
// the whole computation lists, and the head's count, totals and tiles are what those rows add up to.

#include "business_generator.h"
#include "domain/production/manual_production_service.h"
#include "domain/reports/inventory_report_queries.h"
#include "features/reports/inventory_reports_state.h"
#include "ui/state/report_tabs_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace stock_balance_pages_test {

namespace {

const TranslateFunction tr = [](const QString& key) { return key; };
const QString kMadeAndUndone = QStringLiteral("made-and-undone");

// A cell as it is shown and sorted: its kind, its text and its figure.
void expectSameCell(const ReportCell& a, const ReportCell& b, const QString& where)
{
    EXPECT_EQ(a.kind, b.kind) << qPrintable(where);
    EXPECT_EQ(a.text, b.text) << qPrintable(where);
    EXPECT_NEAR(a.value, b.value, 1e-6 * std::max(1.0, std::abs(b.value))) << qPrintable(where);
}

void expectSameRows(const QList<ReportRow>& got, const QList<ReportRow>& want, const QString& where)
{
    ASSERT_EQ(got.size(), want.size()) << qPrintable(where);
    for (int r = 0; r < got.size(); ++r) {
        ASSERT_EQ(got[r].key, want[r].key) << qPrintable(where) << " row " << r;
        ASSERT_EQ(got[r].cells.size(), want[r].cells.size()) << qPrintable(where);
        for (int c = 0; c < got[r].cells.size(); ++c)
            expectSameCell(got[r].cells[c], want[r].cells[c], where + QStringLiteral(" row %1 cell %2").arg(r).arg(c));
    }
}

// The rows by product, for lists in another order.
QList<ReportRow> byKey(QList<ReportRow> rows)
{
    std::sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) { return a.key < b.key; });
    return rows;
}

class StockBalancePagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        GeneratorOptions options;
        options.invoices = 300;
        options.products = 23;
        options.parties = 8;
        options.seed = 129;
        options.path = dir->filePath(QStringLiteral("generated.db"));
        options.password = QStringLiteral("pages-test");
        generateBusiness(options);
        book = new OpenedBusiness(openGeneratedBusiness(options.path, options.password, true));
        // A run that makes a product of its own and is taken back: the product moved in and out
        // of one warehouse and holds nothing there.
        const SqlResult lot = book->db->customSelect(
            QStringLiteral(
                "SELECT l.id, l.warehouse_id, l.product_id FROM inventory_lots l JOIN products p ON p.id = l.product_id "
                "WHERE l.tenant_id = ? AND l.qty_remaining >= 2 AND p.is_deleted = 0 ORDER BY l.rowid LIMIT 1"),
            {book->tenantId});
        ASSERT_FALSE(lot.rows.empty());
        const QString warehouse = lot.rows[0][1].toText();
        book->db->customStatement(
            QStringLiteral("INSERT INTO products (id, tenant_id, name_en, unit_id) VALUES (?, ?, 'Made and undone', "
                           "'unit-1')"),
            {kMadeAndUndone, book->tenantId});
        ManualRunRequest run;
        run.rawLines
            = {ManualRunRawLine{lot.rows[0][2].toText(), warehouse, lot.rows[0][0].toText(), std::nullopt, 0.0, 2, 0, 0}};
        run.outputLines = {ManualRunOutputLine{kMadeAndUndone, warehouse, std::nullopt, std::nullopt, 0.0, 3, 0, 100, 0}};
        ManualProductionService production(*book->db, book->tenantId, std::nullopt);
        production.remove(production.post(run).id);
        // A category over every third product, which one case narrows to.
        book->db->customStatement(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('cat-nuts', ?, 'Nuts')"),
                                  {book->tenantId});
        book->db->customStatement(QStringLiteral("UPDATE products SET category_id = 'cat-nuts' WHERE rowid % 3 = 0"));
        // A deleted product that moved and holds lots: listed nowhere, so counted in no total.
        book->db->customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = (SELECT m.product_id FROM stock_movements m "
                                                 "JOIN inventory_lots l ON l.product_id = m.product_id AND l.qty_remaining > 0 "
                                                 "ORDER BY m.product_id LIMIT 1)"));
    }
    static void TearDownTestSuite()
    {
        delete book;
        delete dir;
    }

    static QTemporaryDir* dir;
    static OpenedBusiness* book;
};

QTemporaryDir* StockBalancePagesTest::dir = nullptr;
OpenedBusiness* StockBalancePagesTest::book = nullptr;

} // namespace

TEST_F(StockBalancePagesTest, ThePagesInEveryOrderAreTheWholeListAndTheHeadIsWhatItsRowsAddUpTo)
{
    AppDatabase& db = *book->db;
    const QString tenant = book->tenantId;
    ASSERT_GT(db.customSelect(QStringLiteral("SELECT COUNT(DISTINCT movement_type) FROM stock_movements")).scalar().toInt(), 3);
    QStringList warehouses;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id FROM warehouses WHERE tenant_id = ? ORDER BY rowid"), {tenant}).rows)
        warehouses << row[0].toText();
    ASSERT_GE(warehouses.size(), 1);
    ASSERT_EQ(db.customSelect(QStringLiteral("SELECT COUNT(*) FROM products p WHERE p.is_deleted = 1 AND EXISTS (SELECT 1 FROM "
                                             "stock_movements m WHERE m.product_id = p.id)"))
                  .scalar()
                  .toInt(),
              1);
    const QString category
        = db.customSelect(QStringLiteral("SELECT category_id FROM products WHERE tenant_id = ? AND category_id IS NOT NULL "
                                         "GROUP BY category_id ORDER BY COUNT(*) DESC LIMIT 1"),
                          {tenant})
              .scalar()
              .toText();
    ASSERT_FALSE(category.isEmpty());
    // The range starts early in a month and ends late in one, so both ends read a part of a
    // month from the movements: the days from the month's start, and the days to its end.
    const QDate first = QDateTime::fromSecsSinceEpoch(
                            db.customSelect(QStringLiteral("SELECT MIN(movement_date) FROM stock_movements")).scalar().toInt())
                            .date();
    const QDateTime from(QDate(first.year(), first.month(), 12).addMonths(7), QTime(12, 0));
    const QDateTime to(QDate(first.year(), first.month(), 19).addMonths(15), QTime(0, 0));
    const QDateTime fromMonth(QDate(from.date().year(), from.date().month(), 1), QTime(0, 0));
    const QDateTime toMonthEnd = QDateTime(QDate(to.date().year(), to.date().month(), 1), QTime(0, 0)).addMonths(1);
    for (const auto& [partStart, partEnd] : {std::pair{fromMonth, from}, std::pair{to.addDays(1), toMonthEnd}})
        ASSERT_GT(db.customSelect(QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE movement_date >= ? AND movement_date < ?"),
                                  {SqlValue(partStart.toSecsSinceEpoch()), SqlValue(partEnd.toSecsSinceEpoch())})
                      .scalar()
                      .toInt(),
                  0)
            << "movements in the part of a month read from them";

    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        std::optional<QString> warehouse;
        std::optional<QString> unit;
        std::optional<QString> status;
        std::optional<QString> category = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"the whole book", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a range inside months", from, to, std::nullopt, std::nullopt, std::nullopt},
        {"from a day on", from, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"one warehouse over a range", from, to, warehouses.front(), std::nullopt, std::nullopt},
        {"the second unit", from, to, std::nullopt, QStringLiteral("unit-2"), std::nullopt},
        {"up to a day", std::nullopt, to, std::nullopt, std::nullopt, std::nullopt},
        {"in stock", std::nullopt, to, std::nullopt, std::nullopt, QStringLiteral("in_stock")},
        {"low", std::nullopt, to, std::nullopt, std::nullopt, QStringLiteral("low_stock")},
        {"out of stock", std::nullopt, to, std::nullopt, std::nullopt, QStringLiteral("out_of_stock")},
        {"one category over a range", from, to, std::nullopt, std::nullopt, std::nullopt, category},
        {"one category in one warehouse", from, std::nullopt, warehouses.back(), std::nullopt, std::nullopt, category},
    };
    const QList<ReportTabSpec> tabs = inventoryReportTabs({});
    const ReportTabSpec& balance = *findReportTab(tabs, QStringLiteral("stock_balance"));
    ASSERT_TRUE(balance.paged());
    int everyStatus = 0, upToADay = 0;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        ReportParams params;
        params.tenant = tenant;
        params.tr = tr;
        params.from = c.from;
        params.to = c.to;
        if (c.warehouse)
            params.choices.insert(QStringLiteral("warehouse"), *c.warehouse);
        if (c.unit)
            params.choices.insert(QStringLiteral("unit"), *c.unit);
        if (c.status)
            params.choices.insert(QStringLiteral("stockStatus"), *c.status);
        if (c.category)
            params.choices.insert(QStringLiteral("category"), *c.category);

        // The whole list computed at once from every product's movements is the reference.
        const ReportModel whole = stockBalanceModel(loadStockBalance(db, tenant, inventoryReportFilterOf(params)),
                                                    stockStatusChoice(params), loadInventoryProductColumns(db), tr);
        const ReportModel head = balance.compute(db, params);
        ASSERT_TRUE(head.pagedRowCount);
        const int count = *head.pagedRowCount;
        EXPECT_EQ(count, whole.rows().size());
        if (c.status)
            everyStatus += count;
        else if (!c.from && c.to)
            upToADay = count;
        if (c.unit || c.category) {
            EXPECT_GT(count, 0) << "some products carry the second unit or the category";
        }

        // The lines a page reads are the whole read's, figure for figure and warehouse for
        // warehouse (the model shows a warehouse without stock as 0 either way).
        {
            const InventoryReportFilter filter = inventoryReportFilterOf(params);
            const std::optional<StockStatus> status = stockStatusChoice(params);
            std::vector<StockBalanceLine> lines = loadStockBalance(db, tenant, filter).lines;
            if (status)
                std::erase_if(
                    lines, [&](const StockBalanceLine& l) { return stockStatusOf(l.closing, l.product.threshold) != *status; });
            const std::vector<StockBalanceLine> page
                = loadStockBalancePage(db, tenant, filter, status, InventoryPage{0, 1000, std::nullopt, true});
            ASSERT_EQ(page.size(), lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_TRUE(page[i] == lines[i]) << qPrintable(lines[i].product.id) << " page " << qPrintable(page[i].product.id);
            if (!c.warehouse && !c.unit && !c.category) {
                const auto made = std::find_if(lines.begin(), lines.end(),
                                               [](const StockBalanceLine& l) { return l.product.id == kMadeAndUndone; });
                if (!c.status || *c.status == QStringLiteral("out_of_stock")) {
                    ASSERT_NE(made, lines.end());
                    if (!c.from && !c.to) {
                        EXPECT_EQ(made->stockIn, 3.0);
                        EXPECT_EQ(made->stockOut, 3.0);
                    }
                    EXPECT_EQ(made->closing, 0.0);
                }
            }
        }

        // The head: the totals row and the tiles are the whole list's, and they are the sums
        // of the rows read page by page.
        ASSERT_EQ(head.totals().has_value(), whole.totals().has_value());
        ASSERT_EQ(head.tiles.size(), whole.tiles.size());
        for (int t = 0; t < head.tiles.size(); ++t)
            expectSameCell(head.tiles[t].value, whole.tiles[t].value, name + QStringLiteral(" tile"));
        const QList<ReportRow> ownOrder = readEveryReportPage(balance, db, params, {}, count, 4);
        expectSameRows(ownOrder, whole.rows(), name + QStringLiteral(" in its own order"));
        if (head.totals()) {
            const QList<ReportCell>& totals = *head.totals();
            ASSERT_EQ(totals.size(), whole.totals()->size());
            for (int col = 0; col < totals.size(); ++col) {
                expectSameCell(totals[col], (*whole.totals())[col], name + QStringLiteral(" total of ") + head.columns[col].label);
                if (!totals[col].isFigure())
                    continue;
                double sum = 0;
                for (const ReportRow& row : ownOrder)
                    sum += row.cells[col].value;
                EXPECT_NEAR(totals[col].value, sum, 1e-6 * std::max(1.0, std::abs(sum))) << qPrintable(head.columns[col].label);
            }
        }

        // Every column both ways, four rows a page: each row once, in the column's order.
        for (int col = 0; col < head.columns.size(); ++col) {
            for (const bool ascending : {true, false}) {
                const QString order = name + QStringLiteral(" by ") + head.columns[col].label
                                      + (ascending ? QStringLiteral(" up") : QStringLiteral(" down"));
                const ReportPageRequest request{0, ReportModel::kRowsPerPage, head.columns[col].label, ascending};
                const QList<ReportRow> sorted = readEveryReportPage(balance, db, params, request, count, 4);
                expectSameRows(byKey(sorted), byKey(whole.rows()), order);
                // The print and the CSV read it as one page, in the same order: a page as long
                // as the list, and one longer than a list of ids may be, which the whole read
                // answers.
                ASSERT_TRUE(balance.readsEveryRowAtOnce);
                for (const int pageSize : {std::max(1, count), 5000}) {
                    const QList<ReportRow> atOnce = readEveryReportPage(balance, db, params, request, count, pageSize);
                    const QString read = order + QStringLiteral(" at once in a page of %1").arg(pageSize);
                    ASSERT_EQ(atOnce.size(), sorted.size()) << qPrintable(read);
                    for (int r = 0; r < atOnce.size(); ++r) {
                        if (atOnce[r].cells[col].isFigure())
                            EXPECT_NEAR(atOnce[r].cells[col].value, sorted[r].cells[col].value, 1e-6) << qPrintable(read) << " row " << r;
                        else
                            EXPECT_EQ(atOnce[r].cells[col].text, sorted[r].cells[col].text) << qPrintable(read) << " row " << r;
                    }
                    expectSameRows(byKey(atOnce), byKey(whole.rows()), read);
                }
                if (sorted.isEmpty() || !sorted.front().cells[col].isFigure())
                    continue;
                for (int r = 1; r < sorted.size(); ++r) {
                    const double before = sorted[r - 1].cells[col].value, now = sorted[r].cells[col].value;
                    EXPECT_TRUE(ascending ? before <= now + 1e-9 : before >= now - 1e-9) << qPrintable(order) << " row " << r;
                }
            }
        }
    }
    // The three statuses share out the products of their view between them.
    EXPECT_GT(upToADay, 0);
    EXPECT_EQ(everyStatus, upToADay);
}

} // namespace stock_balance_pages_test
