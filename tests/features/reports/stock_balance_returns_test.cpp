// The stock balance tab on a real encrypted file written by the trade and stock services: every
// kind of movement a day of trade leaves (the product form's stock, purchases and their returns,
// sales, a cancelled sale, sales returns, cancelled returns of both kinds, damage, a count, a
// transfer, a voided transit) lands in a shown column, so that opening + in - out - damage +
// adjustment = closing on every row and on the totals row, as the columns stand on screen.

#include "domain/reports/inventory_report_queries.h"
#include "domain/stock/stock_adjustment_service.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_fixture.h"
#include "domain/trade/transit_service.h"
#include "features/reports/green_tea_purchase.h"
#include "features/reports/inventory_reports_state.h"
#include "ui/state/report_tabs_state.h"

namespace stock_balance_returns_test {

namespace {

SaleReturnLine returned(const QString& product, double quantity, double price)
{
    return SaleReturnLine{product, QStringLiteral("Product ") + product, quantity, std::nullopt, 1.0, price, 0.0, std::nullopt, {}};
}

// The shown figures of one row: opening, in, out, damage, adjustment, closing.
using Figures = std::vector<double>;

class StockBalanceReturnsTest : public SaleTest {
protected:
    const QString tea = QStringLiteral("tea");
    const QDateTime march2 = QDateTime(QDate(2026, 3, 2), QTime(9, 30));

    // Green tea: 20 typed on the product form in Main (w1) on 20 February; 10 bought on the 25th,
    // 3 of them sent back and a return of 2 cancelled; on 1 March 7 sold and a sale of 1
    // cancelled; on the 2nd 4 back from the customer, a return of 2 cancelled, 1 damaged, a count
    // of +3, 5 moved to the shop (w2), 6 received there from a transit and the transit voided.
    // Main holds 21, the shop 5.
    void SetUp() override
    {
        SaleTest::SetUp();
        addTeaFromForm(tea);

        const TradeClock tradeClock = [this] { return clockTime; };
        const QString bought = createPurchaseInvoice(db(), tenant, purchase(10, QDateTime(QDate(2026, 2, 25), QTime(9, 0)), true),
                                                     tradeClock)
                                   .id;
        PurchaseReturnService purchaseReturns(db(), tenant, tradeClock);
        const auto sendBack = [&](double quantity) {
            return purchaseReturns.createPurchaseReturn(
                {.lines = {PurchaseReturnLine{tea, QStringLiteral("Green tea"), quantity, 1.0, 40, QStringLiteral("w1"), std::nullopt}},
                 .originalInvoiceId = bought,
                 .paymentMethod = QStringLiteral("credit"),
                 .supplierId = vendor});
        };
        sendBack(3);
        purchaseReturns.cancelPurchaseReturn(sendBack(2).id);

        const QString sold = record(sale({line(tea, 7, 100)}, 700)).id;
        const QString cancelled = record(sale({line(tea, 1, 100)}, 100)).id;
        returns().cancelSale(cancelled);
        returns().createSaleReturn(sold, march2, {returned(tea, 4, 100)}, {}, QStringLiteral("cash"));
        returns().createSaleReturn(sold, march2, {returned(tea, 2, 100)}, {}, QStringLiteral("cash"));
        returns().cancelReturn(db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().id);

        StockAdjustmentService adjustments(db(), tenant, std::nullopt, clock);
        adjustments.createAdjustment(march2, QStringLiteral("damage"), {{tea, QStringLiteral("Green tea"), -1}}, std::nullopt,
                                     std::nullopt, QStringLiteral("w1"));
        adjustments.createAdjustment(march2, QStringLiteral("adjustment"), {{tea, QStringLiteral("Green tea"), 3}}, std::nullopt,
                                     std::nullopt, QStringLiteral("w1"));
        engine().transferStock(QStringLiteral("w1"), tea, QStringLiteral("Green tea"), QStringLiteral("tr-1"), QStringLiteral("w2"), 5);

        const QString inTransit = createPurchaseInvoice(db(), tenant, purchase(6, QDateTime(QDate(2026, 2, 26), QTime(9, 0)), false),
                                                        tradeClock)
                                      .id;
        const PurchaseInvoiceItem item = db().purchaseInvoiceItems()
                                             .select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {inTransit}})
                                             .front();
        TransitService transits(db(), tenant, tradeClock);
        const TransitResult received = transits.createTransit(
            {{item.nameEn, tea, inTransit, item.id, 6, 6, 0, QStringLiteral("w2")}}, {}, vendor, march2);
        transits.voidTransit(received.transitId);
    }

    PurchaseInvoiceInput purchase(double quantity, const QDateTime& date, bool receiveNow) const
    {
        return greenTeaPurchase(vendor, tea, quantity, date, receiveNow);
    }

    // The tab as the screen reads it, its head and then every page, its columns as they are
    // shown before any choice.
    ReportModel tab(const ReportParams& params, QStringList& hidden)
    {
        const QList<ReportTabSpec> tabs = inventoryReportTabs({});
        const ReportTabSpec* balance = findReportTab(tabs, QStringLiteral("stock_balance"));
        hidden = balance->hiddenByDefault;
        const ReportModel head = balance->compute(db(), params);
        const int total = head.pagedRowCount.value_or(0);
        return withReportRows(head, readEveryReportPage(*balance, db(), params, {}, total, reportEveryRowPageSize(total)));
    }
};

// The shown quantity columns of a row, in the order of the sum.
Figures shownFigures(const ReportModel& model, const QList<ReportCell>& cells, const QStringList& hidden)
{
    Figures figures;
    for (const char* key : {"openingQuantity", "stockInQuantity", "stockOutQuantity", "damage", "adjustmentQuantity", "closingQuantity"}) {
        const QString label = QString::fromLatin1(key);
        EXPECT_FALSE(hidden.contains(label)) << key;
        for (int i = 0; i < model.columns.size(); ++i)
            if (model.columns[i].label == label)
                figures.push_back(cells[i].value);
    }
    return figures;
}

TEST_F(StockBalanceReturnsTest, EveryMovementOfADayOfTradeLandsInAShownColumnAndTheColumnsAddUp)
{
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QString> warehouse;
        Figures figures; // hand sums: opening, in, out, damage, adjustment, closing
    };
    const std::vector<Case> cases = {
        // In: 10 bought, 2 of a cancelled purchase return, 1 of the cancelled sale, 4 + 2 back,
        // 6 from the transit. Out: 3 + 2 sent back, 7 + 1 sold, 2 of the cancelled return, 6
        // of the voided transit. The transfer's legs cancel.
        {"the whole book: the form's stock is opening", std::nullopt, std::nullopt, {20, 25, 21, 1, 3, 26}},
        {"from March: the form's stock and the purchase are before", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), std::nullopt,
         {30, 15, 21, 1, 3, 26}},
        {"from the 2nd: the sales of the 1st are before too", march2.addSecs(-9 * 3600 - 1800), std::nullopt,
         {22, 15, 13, 1, 3, 26}},
        {"Main alone: the transfer out of it is out", std::nullopt, QStringLiteral("w1"), {20, 19, 20, 1, 3, 21}},
        {"the shop alone: the transfer into it is in, the transit in and out", std::nullopt, QStringLiteral("w2"),
         {0, 11, 6, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportParams params;
        params.tenant = tenant;
        params.tr = [](const QString& key) { return key; };
        params.from = c.from;
        if (c.warehouse)
            params.choices.insert(QStringLiteral("warehouse"), *c.warehouse);
        QStringList hidden;
        const ReportModel model = tab(params, hidden);
        ASSERT_EQ(model.rows().size(), 1);
        ASSERT_TRUE(model.totals());
        for (const QList<ReportCell>& cells : {model.rows().front().cells, *model.totals()}) {
            const Figures f = shownFigures(model, cells, hidden);
            ASSERT_EQ(f.size(), 6u);
            EXPECT_EQ(f, c.figures);
            EXPECT_DOUBLE_EQ(f[0] + f[1] - f[2] - f[3] + f[4], f[5]) << "opening + in - out - damage + adjustment = closing";
        }
    }

    // The item's ledger of the whole book reads the same closing and, the opening, the count,
    // the damage and the transfer aside, the same in and out.
    InventoryReportFilter item;
    item.productId = tea;
    double in = 0, out = 0, closing = 0;
    QStringList types;
    for (const StockLedgerMovement& move : loadStockLedger(db(), tenant, item).movements) {
        closing += move.quantity;
        types << move.type;
        if (move.type == u"opening" || move.type == u"adjustment" || move.type == u"damage" || move.type.startsWith(u"transfer"))
            continue;
        (move.quantity > 0 ? in : out) += std::abs(move.quantity);
    }
    types.sort();
    types.removeDuplicates();
    EXPECT_EQ(types, (QStringList{"adjustment", "damage", "opening", "purchase", "purchase_return", "purchase_return_cancel",
                                  "return_cancel", "sale", "sale_cancel", "sales_return", "transfer_in", "transfer_out",
                                  "transit_reversal"}))
        << "every kind of movement the day wrote";
    EXPECT_EQ((Figures{in, out, closing}), (Figures{25, 21, 26}));
}

} // namespace

} // namespace stock_balance_returns_test
