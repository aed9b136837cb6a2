// A day of trade on a real encrypted file, written by the trade services, read back through the
// report tabs in Dari and Pashto: no English word may stand on them but the names the user typed.

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/reports/inventory_report_queries.h"
#include "domain/reports/purchase_report_queries.h"
#include "domain/reports/report_format.h"
#include "domain/reports/sales_report_queries.h"
#include "domain/trade/sale_fixture.h"
#include "features/reports/day_of_trade_purchases.h"
#include "features/reports/inventory_reports_state.h"
#include "features/reports/purchase_reports_state.h"
#include "features/reports/sales_reports_state.h"

#include <QRegularExpression>

namespace day_of_trade_words_test {

namespace {

// Builds the name from the id as "Product p1", whose two pieces are both among the typed names the
// test allows; a name of another shape would be reported as an English word.
SaleReturnLine returned(const char* product, double quantity, double price)
{
    const QString id = QString::fromLatin1(product);
    return SaleReturnLine{id, QStringLiteral("Product ") + id, quantity, std::nullopt, 1.0, price, 0.0, std::nullopt, {}};
}

class DayOfTradeWordsTest : public SaleTest {
protected:
    // The hook and the language are set for the whole process, so they are put back before the
    // base fixture closes; otherwise a later test would run in Pashto, the last language spoken
    // here.
    void TearDown() override
    {
        kv::setTranslateHook({});
        kv::setInterfaceLanguage(QStringLiteral("en"));
        SaleTest::TearDown();
    }
    static void speak(const QString& code)
    {
        kv::setInterfaceLanguage(code);
        // The hook is called long after speak has returned, so it holds its own copy of the
        // language code.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    }
};

// The words of Latin letters in a text that are not among the typed names; a piece with a digit
// is a document number or a code and stands as written.
QStringList englishWords(const QString& text, const QSet<QString>& typed)
{
    // The hyphen belongs to a piece, so a number such as INV-12 is one piece and its letters are
    // excused by its digits, while Walk-in is judged as one word. The pattern is static and so
    // built once.
    static const QRegularExpression piece(QStringLiteral("[A-Za-z0-9#_-]+"));
    QStringList found;
    for (auto it = piece.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        // The typed names are compared with the whole piece and by case: "Product" passes, while
        // "product" or "Products" is reported.
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }) || typed.contains(word))
            continue;
        // A piece of signs alone, such as a lone dash in an empty cell, is no word and is passed
        // over.
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
            found << word;
    }
    return found;
}

// Gathers the text a tab can show, from the title and column labels to tiles, rows and totals, and
// checks each one. The empty text is included even when the model has rows, so its translation is
// tested too. Each finding carries the text it stood in, which tells which label to translate.
QStringList englishWordsOf(const ReportModel& model, const QSet<QString>& typed)
{
    const ReportCurrencyView view = ReportCurrencyView::fallback();
    QStringList texts{model.title, model.emptyText};
    for (const ReportColumn& column : model.columns)
        texts << column.label;
    for (const ReportTile& tile : model.tiles)
        texts << tile.label << tile.value.shownText(view);
    for (const ReportRow& row : model.rows())
        for (const ReportCell& cell : row.cells)
            texts << cell.shownText(view);
    if (model.totals())
        for (const ReportCell& cell : *model.totals())
            texts << cell.shownText(view);
    QStringList found;
    for (const QString& text : texts)
        for (const QString& word : englishWords(text, typed))
            found << word + QStringLiteral(" in \"") + text + u'"';
    // A label repeated down a column would otherwise give the same finding once for each row.
    found.removeDuplicates();
    return found;
}

// The order of the trade matters: stock is received before it is sold, and a return needs the id
// of its invoice. All of it is written before a language is chosen, so both languages read the
// same records.
TEST_F(DayOfTradeWordsTest, TheStockLedgerAndTheSalesTabsOfADayWithReturnsSpeakTheReadersLanguage)
{
    addProduct(QStringLiteral("p1"), 40.0, 100.0);
    // Ten units cover the 1 and the 4 sold before the purchase brings more, and the batch name B1
    // gives the batch-wise tab something to list.
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1, QStringLiteral("B1"));
    // A second product below its reorder level and one never stocked, for the stock-level tabs.
    addProduct(QStringLiteral("p2"), 10.0, 20.0);
    db().customStatement(QStringLiteral("UPDATE products SET low_quantity_threshold = 5 WHERE id IN ('p2', 'p3')"));
    // Two units against a threshold of 5 put p2 on the low stock tab; p3 gets no receipt at all,
    // which is what the out of stock tab needs.
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 2, 10, 1);
    addProduct(QStringLiteral("p3"), 10.0, 20.0);
    db().customStatement(QStringLiteral("UPDATE products SET low_quantity_threshold = 5 WHERE id = 'p3'"));
    // The cash sale is given no customer and the credit sale is given one, so the tabs have to
    // show both the walk-in label and a typed name.
    const QString cashSale = record(sale({line(QStringLiteral("p1"), 1, 100)}, 100)).id;
    const QString creditSale = record(sale({line(QStringLiteral("p1"), 4, 100)}, 0, QStringLiteral("credit"), customer)).id;
    // A purchase on credit, one of its goods sent back and a second return cancelled.
    const QString purchaseId = day_of_trade_purchases::buyAndReturn(db(), tenant, vendor, QStringLiteral("p1"), clock);

    // Two more till sales: four invoices make the product fast moving.
    for (int i = 0; i < 2; ++i)
        record(sale({line(QStringLiteral("p1"), 1, 100)}, 100));
    const QDateTime later(QDate(2026, 3, 2), QTime(9, 30));
    // One of the four units sold on credit comes back against a credit note, and the single unit
    // of the cash sale against cash, so two refund methods are there to be worded.
    returns().createSaleReturn(creditSale, later, {returned("p1", 1, 100)}, {}, QStringLiteral("credit_note"));
    returns().createSaleReturn(cashSale, later, {returned("p1", 1, 100)}, {}, QStringLiteral("cash"));
    // Descending rowid picks the return written last, which is the cash one.
    returns().cancelReturn(db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().id);
    // A cancelled return keeps its row, so two are still expected, one standing and one cancelled,
    // and the status of each has to be translated.
    ASSERT_EQ(db().salesReturns().select().size(), 2u);
    // The credit sale was made by the administrator under the name the program gave it.
    db().users().insert(UsersCompanion::insert(QStringLiteral("u-admin"), tenant, QStringLiteral("Admin")));
    // Admin is left out of the typed names below, so a tab that shows this seller's name unchanged
    // fails the test.
    db().customStatement(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = 'u-admin' WHERE id = ?"), {creditSale});

    // The product's, the warehouse's and the customer's names as the fixture typed them.
    // The customer's code is made from its id, which this fixture spells in letters.
    const QSet<QString> typed{QStringLiteral("Product"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                              QStringLiteral("Store"), QStringLiteral("w1"), QStringLiteral("Ali"), QStringLiteral("Karim"), shortRefCode(customer),
                              shortRefCode(vendor)};
    // The loads are repeated for each language because some of them take the walk-in label, which
    // is already translated when it goes in.
    for (const char* language : {"fa", "ps"}) {
        SCOPED_TRACE(language);
        speak(QString::fromLatin1(language));
        const TranslateFunction tr = [](const QString& key) { return kv::t(key); };
        // This has to come after speak, or the label would be in the language set before.
        const QString walkIn = tr(QStringLiteral("walkInCustomer"));
        InventoryReportFilter ledger;
        ledger.productId = QStringLiteral("p1");
        const SalesReportFilter all;
        // Seen from 2100, the trade of 2026 lies far enough back for goods to count as not moving.
        const QDateTime farAhead(QDate(2100, 1, 1), QTime(0, 0));
        InventoryReportFilter wholeCentury;
        wholeCentury.from = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        wholeCentury.to = farAhead;
        // The models are built while the language of this pass is set. The first of each pair is
        // only the name printed when a check fails. The 36525 given to the fast moving model is
        // the length of the period above in days: 100 years of 365 and the 25 leap days from 2000
        // to 2096.
        const std::pair<const char*, ReportModel> tabs[] = {
            {"stock ledger", stockLedgerModel(loadStockLedger(db(), tenant, ledger), true, {}, tr)},
            {"stock balance", stockBalanceModel(loadStockBalance(db(), tenant, {}), std::nullopt, {}, tr)},
            {"sales summary", salesSummaryModel(loadSalesSummary(db(), tenant, all), tr)},
            {"sales invoices", salesInvoiceReportModel(loadSalesInvoiceReport(db(), tenant, all, walkIn), tr)},
            {"sales returns", salesReturnsModel(loadSalesReturns(db(), tenant, all, walkIn), tr)},
            {"sales by customer", salesByCustomerModel(loadSalesByCustomer(db(), tenant, all, walkIn), tr)},
            {"sales by product", salesByProductModel(loadSalesByProduct(db(), tenant, all), tr)},
            {"stock availability", stockAvailabilityModel(loadStockAvailability(db(), tenant, {}), std::nullopt, {}, tr)},
            {"stock by warehouse", stockByWarehouseModel(loadStockByWarehouse(db(), tenant, {}), {}, tr)},
            {"stock by category", stockByCategoryModel(loadStockByCategory(db(), tenant, {}), {}, tr)},
            {"low stock", lowStockModel(loadLowStock(db(), tenant, {}, std::nullopt), {}, tr)},
            {"out of stock", outOfStockModel(loadOutOfStock(db(), tenant, {}, std::nullopt), {}, tr)},
            {"non-moving", nonMovingModel(loadNonMoving(db(), tenant, {}, farAhead), farAhead, {}, tr)},
            {"fast moving", fastMovingModel(loadFastMoving(db(), tenant, wholeCentury), 36525, {}, tr)},
            {"batch-wise", batchWiseModel(loadBatchWiseStock(db(), tenant, {}), tr)},
            {"purchase summary", purchaseSummaryModel(loadPurchaseSummary(db(), tenant, {}), tr)},
            {"purchase returns", purchaseReturnsModel(loadPurchaseReturnLines(db(), tenant, {}), tr)},
            {"purchases by supplier", purchaseBySupplierModel(loadPurchasesBySupplier(db(), tenant, {}), tr)},
            {"purchases by product and supplier",
             purchaseByProductSupplierModel(loadPurchasesByProductSupplier(db(), tenant, {}), tr)},
            {"purchases by product", purchaseByProductModel(loadPurchasesByProduct(db(), tenant, {}), tr)},
            {"landed cost", landedCostModel(loadLandedCost(db(), tenant, purchaseId), tr)},
        };
        for (const auto& [name, model] : tabs) {
            // A tab without rows would pass the word check without having shown any cell, so it
            // counts as a failure of its own.
            EXPECT_FALSE(model.rows().isEmpty()) << name;
            // Comparing the joined findings with an empty text makes a failure print the words
            // themselves, and the loop still goes on to the other tabs.
            EXPECT_EQ(englishWordsOf(model, typed).join(QStringLiteral("; ")).toStdString(), "") << name;
        }
    }
}

} // namespace

} // namespace day_of_trade_words_test
