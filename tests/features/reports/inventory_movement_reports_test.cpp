/*
 * Checks the slow-moving, non-moving and fast-moving stock reports against small shops written row
 * by row into a real database file. Each fixture fills its tables through shared insert helpers,
 * then a test loads the rows, builds the report model and compares the shown texts of rows and
 * tiles with a table of cases. The two idle-stock reports are also read through their paged tabs,
 * where the head, the pages and the order by each column have to match the list computed whole.
 * Everything is measured back from one fixed moment, so cutoffs, idle days and averages come out
 * the same on each run.
 */
#include "features/reports/inventory_reports_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sqlite_executor.h"
#include "domain/reports/report_format.h"
#include "report_model_texts.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace inventory_movement_reports_test {

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kTenant = QStringLiteral("t1");
// The moment the rows are built; the tabs take it from the screen's clock.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

// Counts back in seconds, as the cutoffs in slow() and nonMoving() do, so daysAgo(60) falls on the
// very second of a 60-day cutoff. Subtracting calendar days instead could miss it by an hour
// across a clock change.
QDateTime daysAgo(double days)
{
    return kNow.addSecs(static_cast<qint64>(-days * 86400));
}

const TranslateFunction english = [](const QString& key) { return kv::t(key); };
const ReportCurrencyView plain = ReportCurrencyView::fallback();

// Expected dates go through the same formatter as the report's cells, so the cases do not depend
// on how a date is written.
QString day(const QDateTime& moment)
{
    return fmtDate(moment);
}

// How SQL orders two cells of a column: figures by value, dates by moment, texts by their
// letters; a column's "Never" or dash in place of a date is the first, in place of a count of
// days (never moved) the last.
int sqlOrder(const ReportCell& a, const ReportCell& b, const ReportColumn& column)
{
    // A cell counts as "none" when it is neither a figure nor a date in a column that does not
    // sort as text, such as "Never" under a date or a dash under idle days. In a text column a
    // dash is ordinary text and is compared as such below.
    const bool noneA = !a.isFigure() && a.kind != ReportCell::Kind::Date && column.sortKind != ReportSortKind::Text;
    const bool noneB = !b.isFigure() && b.kind != ReportCell::Kind::Date && column.sortKind != ReportSortKind::Text;
    if (noneA || noneB) {
        // The sign says where a missing value goes in ascending order: -1 puts it before every
        // date, 1 puts it after every number. Two missing values are equal, which leaves them to
        // the tie order.
        const int first = column.sortKind == ReportSortKind::Date ? -1 : 1;
        return noneA == noneB ? 0 : noneA ? first : -first;
    }
    // From here both cells hold a value of the column's kind, so looking at the first one is
    // enough to choose the comparison.
    if (a.isFigure())
        return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    if (a.kind == ReportCell::Kind::Date)
        return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
    // This compares UTF-16 code units and heeds case, without locale rules. The dash of a product
    // with no category therefore comes after "Nuts", since its code is higher than that of any
    // Latin letter.
    return a.text.compare(b.text);
}

QList<QStringList> shownTexts(const QList<ReportRow>& rows)
{
    QList<QStringList> texts;
    for (const ReportRow& row : rows) {
        QStringList cells;
        for (const ReportCell& cell : row.cells)
            cells << cell.shownText(plain);
        texts << cells;
    }
    return texts;
}

// A paged tab against its rows computed whole: its head holds their count and tiles and no
// rows; pages of every size give the rows in the list's own order, each once, and nothing past
// the end; sorted by each column's title both ways, the rows in that column's order with ties
// in the list's own order.
void expectPagedAsWhole(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params, const ReportModel& whole)
{
    // The ASSERT checks leave this helper only, not the test that called it, so a caller's loop
    // goes on to its next case after a failure here.
    ASSERT_TRUE(tab.paged());
    const ReportModel head = tab.compute(db, params);
    EXPECT_EQ(head.columns, whole.columns);
    EXPECT_EQ(reportTileTexts(head), reportTileTexts(whole));
    EXPECT_TRUE(head.rows().isEmpty());
    // This has to hold before the count is read on the next line, because an empty optional must
    // not be dereferenced and the loops below take their end from it.
    ASSERT_EQ(head.pagedRowCount, std::optional<int>(static_cast<int>(whole.rows().size())));
    const int count = *head.pagedRowCount;
    // Sizes 1 to 3 make page borders fall at many places and leave short last pages: four rows at
    // size 3 are read as three and one. Size 15 takes a short list in one page. With a count of
    // zero the loop reads nothing, and the check past the end asks for offset 0.
    for (int size : {1, 2, 3, 15}) {
        SCOPED_TRACE(size);
        QList<ReportRow> rows;
        for (int offset = 0; offset < count; offset += size)
            rows += tab.page(db, params, {offset, size, std::nullopt, true});
        EXPECT_EQ(shownTexts(rows), shownTexts(whole.rows()));
        EXPECT_TRUE(tab.page(db, params, {count, size, std::nullopt, true}).isEmpty()) << "past the end";
    }
    for (int c = 0; c < head.columns.size(); ++c)
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(head.columns[c].label.toStdString() + (ascending ? " up" : " down"));
            // The copy starts in the list's own order for each column and direction, since the
            // stable sort keeps that order among equal cells. Sorting on from the previous
            // column's result would leave ties in the wrong order.
            QList<ReportRow> expected = whole.rows();
            std::stable_sort(expected.begin(), expected.end(), [&](const ReportRow& a, const ReportRow& b) {
                const int order = sqlOrder(a.cells[c], b.cells[c], head.columns[c]);
                // Descending turns the comparison round instead of reversing the sorted list.
                // Reversing would also turn the ties round, while the pages are expected to keep
                // them in the list's own order both ways.
                return ascending ? order < 0 : order > 0;
            });
            QList<ReportRow> rows;
            // Pages of two rows split runs of three or more equal cells over several reads. If the
            // tab's order were not fully determined among ties, a row could show up on two pages
            // or on none.
            for (int offset = 0; offset < count; offset += 2)
                rows += tab.page(db, params, {offset, 2, head.columns[c].label, ascending});
            EXPECT_EQ(shownTexts(rows), shownTexts(expected));
        }
}

// A shop on a real file, Main (w1) and Shop (w2), with what each test adds.
class InventoryMovementReportsTest : public BusinessFileTest {
protected:
    // The base fixture is set up first, because run() writes through its database. Derived
    // fixtures call this one first for the same reason: their products and stock refer to the
    // warehouses, units and category added here.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        run(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?1, 'Main'), ('w2', ?1, 'Shop')"));
        run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('nuts', ?1, 'Nuts')"));
        run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'Piece'), ('kg', ?1, 'Kilogram')"));
    }
    // A statement with a '?' and no arguments gets the tenant as its one argument, which suits SQL
    // that uses just ?1. Passing {} counts as no arguments too, so SQL with any other placeholder
    // must bring its full list, tenant included.
    void run(const QString& sql, SqlArgs args = {})
    {
        if (args.empty() && sql.contains(u'?'))
            args = {kTenant};
        db().customStatement(sql, args);
    }
    // The product's own quantity is stored apart from the per-warehouse rows of stock(), so a test
    // that uses both has to keep them in step, as almonds do with 10 against 4 and 6. No SKU is
    // written, which is why the expected code cells come from shortRefCode. A null category is
    // stored as NULL and shown as a dash.
    void product(const char* id, const char* name, double quantity, double cost, double createdDaysAgo = 400,
                 const char* category = "nuts")
    {
        run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity, purchase_price, category_id, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(id), kTenant, QString::fromLatin1(name), quantity, cost,
             category ? SqlValue(QString::fromLatin1(category)) : SqlValue(), daysAgo(createdDaysAgo).toSecsSinceEpoch()});
    }
    // The id is built from the product and the warehouse, so call this once for each pair; a
    // second call would repeat the id.
    void stock(const char* product, const char* warehouse, double quantity)
    {
        run(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity) VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(product) + u'@' + QString::fromLatin1(warehouse), QString::fromLatin1(product),
             QString::fromLatin1(warehouse), quantity});
    }
    // The quantity is a signed change: negative for a sale, positive for what comes in. The helper
    // writes the movement row and leaves the quantities of product() and stock() as they are. The
    // reference type is 'sales_invoice' whatever the movement type, and an empty reference is
    // stored as NULL, giving a sale that belongs to no invoice.
    void move(const char* product, const char* warehouse, const char* type, double quantity, const QDateTime& when,
              const QString& reference = {})
    {
        run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                           "reference_type, reference_id, movement_date) VALUES (?, ?, ?, ?, ?, 1, ?, 'sales_invoice', ?, ?)"),
            {QStringLiteral("mv-%1").arg(++m_moves), kTenant, QString::fromLatin1(product), QString::fromLatin1(warehouse), quantity,
             QString::fromLatin1(type), reference.isEmpty() ? SqlValue() : SqlValue(reference), when.toSecsSinceEpoch()});
    }
    // The id serves as the invoice number too. A missing rate is stored as NULL rather than 1, so
    // that a test can tell how the report treats an invoice without one.
    void invoice(const char* id, const QDateTime& when, const char* status = "paid", std::optional<double> rate = std::nullopt,
                 const char* warehouse = "w1")
    {
        run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, payment_status, invoice_date, "
                           "exchange_rate_at_invoice, warehouse_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(id), kTenant, QString::fromLatin1(id), QString::fromLatin1(status), when.toSecsSinceEpoch(),
             rate ? SqlValue(*rate) : SqlValue(), QString::fromLatin1(warehouse)});
    }
    // The line's name differs from the product's, so the expected "Line almonds" shows which of
    // the two the report takes. The unit price is 0, so a sales amount can come from the total
    // alone. The factor turns the quantity into base units: 2 boxes at 12 are 24.
    void line(const char* invoice, const char* product, double quantity, double total, double factor = 1)
    {
        run(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, unit_factor, "
                           "total) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
            {QStringLiteral("li-%1").arg(++m_lines), QString::fromLatin1(invoice), QString::fromLatin1(product),
             QStringLiteral("Line ") + QString::fromLatin1(product), quantity, factor, total});
    }
    // The loader gets the cutoff and the model gets the present moment, from which it counts the
    // idle days. The widening to qint64 comes before the multiplication, because a product of
    // plain ints would overflow from 24856 days on.
    ReportModel slow(int days, std::optional<QString> warehouse = std::nullopt)
    {
        InventoryReportFilter filter;
        filter.warehouseId = std::move(warehouse);
        return slowMovingModel(loadSlowMoving(db(), kTenant, filter, kNow.addSecs(-qint64(days) * 86400)), kNow, {}, english);
    }
    ReportModel nonMoving(int days, std::optional<QString> warehouse = std::nullopt)
    {
        InventoryReportFilter filter;
        filter.warehouseId = std::move(warehouse);
        return nonMovingModel(loadNonMoving(db(), kTenant, filter, kNow.addSecs(-qint64(days) * 86400)), kNow, {}, english);
    }

    // Each case of days, warehouse and category through the tab's own pages against its list
    // read whole by `whole`; answers how many cases listed something.
    struct IdleCase {
        // An absent warehouse or category means all of them.
        int days;
        std::optional<QString> warehouse;
        std::optional<QString> category;
    };
    // Each case is put in two forms, as text choices for the tab and as a filter with a cutoff for
    // `whole`, and both must say the same. A choice added to one form has to be added to the
    // other, or the comparison is between different lists.
    int expectEveryIdleCasePagedAsWhole(
        const char* tabId, const char* daysChoice, std::initializer_list<IdleCase> cases,
        const std::function<ReportModel(const InventoryReportFilter&, const QDateTime& cutoff)>& whole)
    {
        const QList<ReportTabSpec> tabs = inventoryReportTabs({});
        // The reference points into the list of tabs above, so that list has to stay alive until
        // the loop is done.
        const ReportTabSpec& tab = *findReportTab(tabs, QString::fromLatin1(tabId));
        int nonEmpty = 0;
        for (const IdleCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.days) + " days " + c.warehouse.value_or(QStringLiteral("all")).toStdString() + " "
                         + c.category.value_or(QStringLiteral("all")).toStdString());
            ReportParams params;
            params.tenant = kTenant;
            params.now = kNow;
            params.tr = english;
            params.choices.insert(QString::fromLatin1(daysChoice), QString::number(c.days));
            InventoryReportFilter filter;
            // For "all", the choice is left out altogether instead of being set to an empty text.
            if (c.warehouse)
                params.choices.insert(QStringLiteral("warehouse"), *c.warehouse);
            if (c.category)
                params.choices.insert(QStringLiteral("category"), *c.category);
            filter.warehouseId = c.warehouse;
            filter.categoryId = c.category;
            const ReportModel model = whole(filter, kNow.addSecs(-qint64(c.days) * 86400));
            // Two empty lists would agree without proving much, so the cases that list something
            // are counted and the caller checks the number.
            nonEmpty += model.rows().isEmpty() ? 0 : 1;
            expectPagedAsWhole(tab, db(), params, model);
        }
        return nonEmpty;
    }

private:
    // Both counters are raised before use, giving ids mv-1, li-1 and so on. GoogleTest builds a
    // new fixture object for each test, so they start again from zero.
    int m_moves = 0;
    int m_lines = 0;
};

// Almonds sold yesterday in the shop only; bolts never sold or produced but bought, moved,
// counted and used as a material yesterday; cashews last sold exactly on the 60-day cutoff,
// dates a second after it; figs hold nothing; grapes were sold yesterday on an invoice cancelled
// since, and 100 days ago on one that stands; honey was produced yesterday.
class SlowMovingTest : public InventoryMovementReportsTest {
protected:
    void SetUp() override
    {
        InventoryMovementReportsTest::SetUp();
        product("almonds", "Almonds", 10, 5);
        stock("almonds", "w1", 4);
        stock("almonds", "w2", 6);
        invoice("s-almonds", daysAgo(1));
        // The sale is booked in the shop alone. Over all warehouses almonds count as sold
        // yesterday, yet a report on Main finds no sale of them there and lists them as "Never".
        move("almonds", "w2", "sale", -1, daysAgo(1), QStringLiteral("s-almonds"));
        product("bolts", "Bolts", 3, 2, 400, nullptr);
        stock("bolts", "w1", 3);
        // None of these four movement types counts as sold or produced, so bolts stay on the list
        // with no last date in spite of yesterday's movements.
        for (const char* type : {"purchase", "transfer_in", "adjustment", "production_consume"})
            move("bolts", "w1", type, 1, daysAgo(1));
        product("cashews", "Cashews", 5, 1);
        stock("cashews", "w1", 5);
        // This sale has no invoice behind it and still counts as one: the expected row shows its
        // date and 60 idle days.
        move("cashews", "w1", "sale", -1, daysAgo(60));
        product("dates", "Dates", 5, 1);
        stock("dates", "w1", 5);
        move("dates", "w1", "sale", -1, daysAgo(60).addSecs(1));
        product("figs", "Figs", 0, 1);
        stock("figs", "w1", 0);
        product("grapes", "Grapes", 2, 3);
        stock("grapes", "w1", 2);
        invoice("s-grapes-old", daysAgo(100));
        move("grapes", "w1", "sale", -1, daysAgo(100), QStringLiteral("s-grapes-old"));
        invoice("s-grapes-cancelled", daysAgo(1), "cancelled");
        // The sale and its cancellation both fall after the cutoff, and neither may count. What
        // remains is the sale of 100 days ago, which is the date and the idle time the expected
        // row shows.
        move("grapes", "w1", "sale", -1, daysAgo(1), QStringLiteral("s-grapes-cancelled"));
        move("grapes", "w1", "sale_cancel", 1, daysAgo(1), QStringLiteral("s-grapes-cancelled"));
        product("honey", "Honey", 1, 9);
        stock("honey", "w1", 1);
        move("honey", "w1", "production", 1, daysAgo(1));
    }
};

TEST_F(SlowMovingTest, ListsWhatWasNeitherSoldNorProducedSinceTheCutoffWithItsValueAndIdleDays)
{
    struct Case {
        const char* name;
        int days;
        std::optional<QString> warehouse;
        QList<QStringList> rows;
        QString value;
    };
    const QString code = shortRefCode(QStringLiteral("bolts"));
    const QStringList bolts{code, QStringLiteral("Bolts"), QStringLiteral("—"), QStringLiteral("3"), QStringLiteral("2.00"),
                            QStringLiteral("Never"), QStringLiteral("—"), QStringLiteral("6.00")};
    const QStringList cashews{shortRefCode(QStringLiteral("cashews")), QStringLiteral("Cashews"), QStringLiteral("Nuts"), QStringLiteral("5"),
                              QStringLiteral("1.00"), day(daysAgo(60)), QStringLiteral("60"), QStringLiteral("5.00")};
    // One second short of 60 days is 59 whole days, since the idle time is cut down and not
    // rounded. The date shown is the same as for cashews, because a second after noon is still the
    // same day.
    const QStringList dates{shortRefCode(QStringLiteral("dates")), QStringLiteral("Dates"), QStringLiteral("Nuts"), QStringLiteral("5"),
                            QStringLiteral("1.00"), day(daysAgo(60)), QStringLiteral("59"), QStringLiteral("5.00")};
    const QStringList grapes{shortRefCode(QStringLiteral("grapes")), QStringLiteral("Grapes"), QStringLiteral("Nuts"), QStringLiteral("2"),
                             QStringLiteral("3.00"), day(daysAgo(100)), QStringLiteral("100"), QStringLiteral("6.00")};
    // Almonds in Main: its sale was in the shop; what Main holds is 4.
    const QStringList almondsInMain{shortRefCode(QStringLiteral("almonds")), QStringLiteral("Almonds"), QStringLiteral("Nuts"),
                                    QStringLiteral("4"), QStringLiteral("5.00"), QStringLiteral("Never"), QStringLiteral("—"),
                                    QStringLiteral("20.00")};
    // Rows are expected by product name. The values add up as 6 + 5 + 6 = 17 at sixty days, 5 more
    // for dates makes 22 at thirty, and the 20 of almonds in Main on top of 17 makes 37.
    const Case cases[] = {
        {"sixty days: the cutoff second counts, a second later does not, a cancelled sale is no sale", 60, std::nullopt,
         {bolts, cashews, grapes}, QStringLiteral("17.00")},
        {"thirty days lists what was idle thirty days or more", 30, std::nullopt, {bolts, cashews, dates, grapes},
         QStringLiteral("22.00")},
        {"a warehouse reads its own sales and its own stock", 60, QStringLiteral("w1"), {almondsInMain, bolts, cashews, grapes},
         QStringLiteral("37.00")},
        {"the shop sold almonds yesterday and holds nothing else", 60, QStringLiteral("w2"), {}, QStringLiteral("0.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportModel model = slow(c.days, c.warehouse);
        EXPECT_EQ(reportRowTexts(model), c.rows);
        EXPECT_EQ(reportTileTexts(model), (QList<QStringList>{{QStringLiteral("Slow Moving Items Report"), QString::number(c.rows.size())},
                                                       {QStringLiteral("Stock Value"), c.value}}));
        // This report has no totals row, so its overall value is checked through the tile above.
        EXPECT_FALSE(model.totals().has_value());
    }
}

TEST_F(SlowMovingTest, ItsTabReadsPageByPageWhatTheWholeListShows)
{
    // Elderberries tie with cashews and dates on cost, stock and value; bolts have no category.
    product("elderberries", "Elderberries", 5, 1);
    stock("elderberries", "w1", 5);
    move("elderberries", "w1", "sale", -1, daysAgo(200));
    // One day puts the cutoff on the very second of yesterday's movements. At 5000 days bolts are
    // still listed, because a product without any sale or production has no date that could be too
    // recent.
    const int nonEmpty = expectEveryIdleCasePagedAsWhole(
        "slow_moving", "slowDays",
        {{60, std::nullopt, std::nullopt}, {30, std::nullopt, std::nullopt}, {1, std::nullopt, std::nullopt},
         {60, QStringLiteral("w1"), std::nullopt}, {60, QStringLiteral("w2"), std::nullopt},
         {60, std::nullopt, QStringLiteral("nuts")}, {5000, std::nullopt, std::nullopt}},
        [&](const InventoryReportFilter& filter, const QDateTime& cutoff) {
            // The product columns are read from the database here, unlike in slow(), because the
            // tab's head is compared with this model column by column.
            return slowMovingModel(loadSlowMoving(db(), kTenant, filter, cutoff), kNow, loadInventoryProductColumns(db()), english);
        });
    EXPECT_EQ(nonEmpty, 6) << "the shop alone lists nothing";
}

// Almonds and bolts idle in two warehouses for a year; cashews created 100 days ago and dates
// 10 days ago, never sold; figs hold 0.0001; grapes sold yesterday in the shop only, on an
// invoice that stands; honey sold yesterday on one cancelled since.
class NonMovingTest : public InventoryMovementReportsTest {
protected:
    void SetUp() override
    {
        InventoryMovementReportsTest::SetUp();
        product("almonds", "Almonds", 10, 2);
        stock("almonds", "w1", 4);
        stock("almonds", "w2", 6);
        // Almonds' one sale is in Main, yet both of their rows are expected with 365 idle days:
        // the last movement is taken per product and not per warehouse.
        move("almonds", "w1", "sale", -1, daysAgo(365));
        // Cashews and dates get no stock row. They are listed from the product's own quantity with
        // a dash for the warehouse, and a report narrowed to one warehouse leaves them out.
        product("cashews", "Cashews", 3, 1, 100);
        product("dates", "Dates", 3, 1, 10);
        // A remainder as small as 0.0001 is treated as no stock: figs appear in none of the
        // expected lists, although they have been idle since they were made.
        product("figs", "Figs", 0.0001, 1);
        stock("figs", "w1", 0.0001);
        product("grapes", "Grapes", 7, 1);
        stock("grapes", "w1", 7);
        invoice("s-grapes", daysAgo(1), "paid", std::nullopt, "w2");
        // The stock lies in Main and the sale is in the shop, so grapes stay off the list because
        // a sale in any warehouse counts for the whole product.
        move("grapes", "w2", "sale", -1, daysAgo(1), QStringLiteral("s-grapes"));
        product("honey", "Honey", 2, 5);
        stock("honey", "w1", 2);
        invoice("s-honey", daysAgo(1), "cancelled");
        // The cancelled invoice alone rules this sale out, as no 'sale_cancel' movement is
        // written. Honey then has no sale left and falls back to its creation 400 days ago.
        move("honey", "w1", "sale", -1, daysAgo(1), QStringLiteral("s-honey"));
    }
};

TEST_F(NonMovingTest, ListsEachStockRecordIdleSinceTheCutoffOrSinceTheProductWasMade)
{
    struct Case {
        const char* name;
        int days;
        std::optional<QString> warehouse;
        QList<QStringList> rows;
        QString value;
    };
    // The warehouse goes through fromUtf8 because it may be the dash, which Latin-1 cannot hold;
    // the other texts are plain ASCII.
    const auto row = [](const char* id, const char* name, const char* warehouse, const char* qty, const char* value,
                        const QDateTime& last, const char* days) {
        return QStringList{shortRefCode(QString::fromLatin1(id)), QString::fromLatin1(name), QStringLiteral("Nuts"),
                           QString::fromUtf8(warehouse), QString::fromLatin1(qty), QString::fromLatin1(value), day(last),
                           QString::fromLatin1(days)};
    };
    const QStringList almondsMain = row("almonds", "Almonds", "Main", "4", "8.00", daysAgo(365), "365");
    const QStringList almondsShop = row("almonds", "Almonds", "Shop", "6", "12.00", daysAgo(365), "365");
    const QStringList cashews = row("cashews", "Cashews", "—", "3", "3.00", daysAgo(100), "100");
    const QStringList dates = row("dates", "Dates", "—", "3", "3.00", daysAgo(10), "10");
    const QStringList honey = row("honey", "Honey", "Main", "2", "10.00", daysAgo(400), "400");
    // The value of 33 is 8 + 12 + 3 + 10, and dates add 3 to make 36. The ninety and thirty day
    // cases list the same rows, because no product here has an idle time between 30 and 90 days.
    const Case cases[] = {
        {"ninety days: two warehouses two rows, made 100 days ago listed, 10 days not, a sale anywhere keeps it off", 90,
         std::nullopt, {almondsMain, almondsShop, cashews, honey}, QStringLiteral("33.00")},
        {"a new count of 30 lists what was idle thirty days or more", 30, std::nullopt,
         {almondsMain, almondsShop, cashews, honey}, QStringLiteral("33.00")},
        {"five days takes in the product made ten days ago", 5, std::nullopt, {almondsMain, almondsShop, cashews, dates, honey},
         QStringLiteral("36.00")},
        {"a warehouse lists only its own records", 90, QStringLiteral("w2"), {almondsShop}, QStringLiteral("12.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportModel model = nonMoving(c.days, c.warehouse);
        EXPECT_EQ(reportRowTexts(model), c.rows);
        EXPECT_EQ(reportTileTexts(model), (QList<QStringList>{{QStringLiteral("Non-Moving Items Report"), QString::number(c.rows.size())},
                                                       {QStringLiteral("Stock Value"), c.value}}));
    }
}

TEST_F(NonMovingTest, ItsTabReadsPageByPageWhatTheWholeListShows)
{
    // Bolts tie with almonds in the shop on quantity and value and have no category; a product of
    // another tenant idle too.
    product("bolts", "Bolts", 6, 2, 400, nullptr);
    stock("bolts", "w2", 6);
    move("bolts", "w2", "sale", -1, daysAgo(365));
    // Created at second 0, in 1970, this product is old enough even for the 5000-day case, where
    // nothing of the tenant's own is. Were it let in there, the number of cases with rows below
    // would be seven and not six.
    run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity, created_at) VALUES ('other', 't2', 'Apricots', 5, 0)"),
        {});
    const int nonEmpty = expectEveryIdleCasePagedAsWhole(
        "non_moving", "nonMovingDays",
        {{90, std::nullopt, std::nullopt}, {5, std::nullopt, std::nullopt}, {1, std::nullopt, std::nullopt},
         {90, QStringLiteral("w1"), std::nullopt}, {90, QStringLiteral("w2"), std::nullopt},
         {90, std::nullopt, QStringLiteral("nuts")}, {5000, std::nullopt, std::nullopt}},
        [&](const InventoryReportFilter& filter, const QDateTime& cutoff) {
            return nonMovingModel(loadNonMoving(db(), kTenant, filter, cutoff), kNow, loadInventoryProductColumns(db()), english);
        });
    EXPECT_EQ(nonEmpty, 6) << "nothing was made 5000 days ago";
}

// Almonds on four invoices, one of them in dollars at 70 and one with no rate, in boxes of 12
// on one; bolts in many lines of three invoices; cashews on five invoices, one cancelled;
// dates on four, one in the shop.
class FastMovingTest : public InventoryMovementReportsTest {
protected:
    void SetUp() override
    {
        InventoryMovementReportsTest::SetUp();
        product("almonds", "Almonds", 50, 1);
        product("bolts", "Bolts", 9, 1, 400, nullptr);
        product("cashews", "Cashews", 8, 1);
        product("dates", "Dates", 4, 1);
        const QDateTime first(QDate(2025, 5, 1), QTime(10, 0));
        invoice("a1", first, "paid", 1.0);
        // The line totals are in the invoice's currency, so the 10 on this invoice count as 700.
        invoice("a2", first.addDays(3), "paid", 70.0);
        // With no rate stored, the line's 24 is expected to count as it stands, as if the rate
        // were 1.
        invoice("a3", first.addDays(10), "paid", std::nullopt);
        invoice("a4", first.addDays(30), "unpaid", 1.0);
        line("a1", "almonds", 2, 20);
        line("a2", "almonds", 1, 10);
        line("a3", "almonds", 2, 24, 12);
        line("a4", "almonds", 3, 30);
        // Twelve lines and 60 units make bolts the best seller by quantity, but they stand on
        // three invoices. They are missing from every expected list, which shows that invoices are
        // counted and not lines.
        for (const char* id : {"b1", "b2", "b3"}) {
            invoice(id, first.addDays(2));
            for (int n = 0; n < 4; ++n)
                line(id, "bolts", 5, 5);
        }
        for (const char* id : {"c1", "c2", "c3", "c4"}) {
            invoice(id, first.addDays(5));
            line(id, "cashews", 1, 3);
        }
        // The cancelled invoice must add neither to the count of invoices nor to the sums: cashews
        // are expected with 4 sold for 12, not 104 for 312.
        invoice("c5", first.addDays(5), "cancelled");
        line("c5", "cashews", 100, 300);
        for (const char* id : {"d1", "d2", "d3"}) {
            invoice(id, first.addDays(6));
            line(id, "dates", 1, 1);
        }
        invoice("d4", first.addDays(6), "paid", 1.0, "w2");
        line("d4", "dates", 1, 1);
    }
    // The same two ends go to the filter and to the day count, so the average divides by the days
    // of the range that was read.
    ReportModel fast(std::optional<QDateTime> from, std::optional<QDateTime> to, std::optional<QString> warehouse = {},
                     std::optional<QString> category = {})
    {
        InventoryReportFilter filter;
        filter.from = from;
        filter.to = to;
        filter.warehouseId = std::move(warehouse);
        filter.categoryId = std::move(category);
        return fastMovingModel(loadFastMoving(db(), kTenant, filter), fastMovingDayCount(from, to), {}, english);
    }
};

TEST_F(FastMovingTest, RanksWhatWasSoldOnFourInvoicesThatStandInBaseUnitsAndTheBaseCurrency)
{
    const QDateTime may1(QDate(2025, 5, 1), QTime(0, 0));
    // The end is given as midnight, yet the almond invoice of 10:00 that day is expected in the
    // figures: the last date covers its whole day.
    const QDateTime may31(QDate(2025, 5, 31), QTime(0, 0));
    // Almonds: 2 + 1 + 24 + 3 base units; 20 + 10 × 70 + 24 + 30 = 774.
    const auto almonds = [](const char* average) {
        return QStringList{shortRefCode(QStringLiteral("almonds")), QStringLiteral("Line almonds"), QStringLiteral("Nuts"),
                           QStringLiteral("30"), QStringLiteral("774.00"), QStringLiteral("4"), QString::fromLatin1(average),
                           QStringLiteral("50")};
    };
    const QStringList cashews{shortRefCode(QStringLiteral("cashews")), QStringLiteral("Line cashews"), QStringLiteral("Nuts"),
                              QStringLiteral("4"), QStringLiteral("12.00"), QStringLiteral("4"), QStringLiteral("0.13"),
                              QStringLiteral("8")};
    const QStringList dates{shortRefCode(QStringLiteral("dates")), QStringLiteral("Line dates"), QStringLiteral("Nuts"),
                            QStringLiteral("4"), QStringLiteral("4.00"), QStringLiteral("4"), QStringLiteral("0.13"),
                            QStringLiteral("4")};
    // The row is taken by value, so putting the rank in front leaves the shared expected row as it
    // was for the next check.
    const auto ranked = [](int rank, QStringList row) {
        row.prepend(QString::number(rank));
        return row;
    };
    // The whole of May: 31 days.
    const ReportModel may = fast(may1, may31);
    EXPECT_EQ(reportRowTexts(may), (QList<QStringList>{ranked(1, almonds("0.97")), ranked(2, cashews), ranked(3, dates)}));
    // The tiles add up the listed rows alone: 30 + 4 + 4 = 38 units and 774 + 12 + 4 = 790. The 60
    // units of bolts are not in them.
    EXPECT_EQ(reportTileTexts(may), (QList<QStringList>{{QStringLiteral("Fast Moving Items Report"), QStringLiteral("3")},
                                                 {QStringLiteral("Quantity Sold"), QStringLiteral("38")},
                                                 {QStringLiteral("Sales Amount"), QStringLiteral("790.00")}}));
    // No range: every sale, over 30 days.
    const ReportModel all = fast(std::nullopt, std::nullopt);
    ASSERT_EQ(all.rows().size(), 3);
    EXPECT_EQ(reportRowTexts(all).first(), ranked(1, almonds("1")));
    // The invoice's warehouse narrows: the shop's one sale of dates leaves three.
    EXPECT_EQ(reportRowTexts(fast(may1, may31, QStringLiteral("w1"))), (QList<QStringList>{ranked(1, almonds("0.97")), ranked(2, cashews)}));
    // The range leaves the fourth almond invoice of 31 May out.
    EXPECT_EQ(reportRowTexts(fast(may1, QDateTime(QDate(2025, 5, 30), QTime(0, 0)))), (QList<QStringList>{ranked(1, cashews), ranked(2, dates)}));
    // The product's category narrows, the ranks counted among what is left.
    run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('fruit', ?1, 'Fruit')"));
    // This comes after the checks above because they expect cashews under Nuts.
    run(QStringLiteral("UPDATE products SET category_id = 'fruit' WHERE id = 'cashews'"));
    QStringList fruit = cashews;
    // Index 2 is the category while the row has no rank yet; ranked() moves each cell one place to
    // the right.
    fruit[2] = QStringLiteral("Fruit");
    EXPECT_EQ(reportRowTexts(fast(may1, may31, std::nullopt, QStringLiteral("nuts"))),
              (QList<QStringList>{ranked(1, almonds("0.97")), ranked(2, dates)}));
    EXPECT_EQ(reportRowTexts(fast(may1, may31, std::nullopt, QStringLiteral("fruit"))), (QList<QStringList>{ranked(1, fruit)}));
}

TEST(FastMovingDayCount, CountsTheRangesDaysHeldBetweenOneAndAHundredThousand)
{
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        int days;
    };
    const QDateTime may1(QDate(2025, 5, 1), QTime(0, 0));
    // Both ends count, so the 1st to the 31st is 30 days apart plus one. A reversed range would
    // give -4 and is raised to 1, and a range open at either end counts as 30. The 400 years of
    // the last case hold 146097 days and are cut to the upper limit.
    const Case cases[] = {
        {"the 1st to the 31st", may1, QDateTime(QDate(2025, 5, 31), QTime(0, 0)), 31},
        {"one day", may1, may1, 1},
        {"a to date before the from date", may1, may1.addDays(-5), 1},
        {"no start", std::nullopt, may1, 30},
        {"no end", may1, std::nullopt, 30},
        {"centuries", QDateTime(QDate(1700, 1, 1), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)), 100000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fastMovingDayCount(c.from, c.to), c.days) << c.name;
}

} // namespace

} // namespace inventory_movement_reports_test
