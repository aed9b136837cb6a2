/*
 * Checks the purchase report models as plain data, without a screen: rows go in, and the texts,
 * totals, tiles and hints that come out are compared. Most tests hand rows straight to a model
 * builder with a translator that echoes keys and a dollar view, so results depend on neither
 * language nor settings. The fixture-based tests at the end use a database instead, first for the
 * supplier group names and then to show that reading a tab page by page gives the same rows and
 * figures as reading it whole.
 */
#include "features/reports/purchase_reports_state.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "ui/state/report_tabs_state.h"

#include <gtest/gtest.h>

namespace purchase_reports_state_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Returns the key itself, so expected labels below are translation keys and stay valid when a
// wording changes.
const TranslateFunction kKeys = [](const QString& key) { return key; };

QDateTime at(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(12, 0));
}

// Sets just the symbol and leaves the rate at its default, under which amounts print unchanged:
// 460 reads "$460.00".
ReportCurrencyView dollars()
{
    ReportCurrencyView view;
    view.symbol = QStringLiteral("$");
    return view;
}

// Renders each row to the strings a reader would see, so formatting and dashes are tested along
// with the figures.
QList<QStringList> texts(const ReportModel& model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model.rows().size(); ++row)
        rows << model.rowTexts(row, {}, dollars());
    return rows;
}

QList<QPair<QString, QString>> tiles(const ReportModel& model)
{
    QList<QPair<QString, QString>> shown;
    for (const ReportTile& tile : model.tiles)
        shown.append({tile.label, tile.value.shownText(dollars())});
    return shown;
}

// A model without a totals row gives the single cell "(none)", which can't be confused with a
// totals row whose cells are blank.
QStringList totals(const ReportModel& model)
{
    return model.totalsTexts({}, dollars()).value_or(QStringList{QStringLiteral("(none)")});
}

TEST(PurchaseReportModels, BySupplierShowsCodesNetsOwedAndTellsAnOverpayment)
{
    // The last figure in each row is the amount paid. Nazir owes 460 - 200 = 260. Karim paid 180
    // on 150, so he owes 0 and the extra 30 goes into the hint. The third row has no supplier id,
    // and its code becomes a dash.
    const std::vector<PurchaseSupplierRow> rows{
        {QStringLiteral("s2"), QStringLiteral("Nazir"), 2, 1, 460, 46, 23, 200},
        {QStringLiteral("0193a5c2-7d41-7e00-9b3f-a1b2c3d4e5f6"), QStringLiteral("Karim"), 2, 2, 150, 15, 7.5, 180},
        {std::nullopt, QStringLiteral("—"), 1, 2, 10, 1, 0.5, 0},
    };
    const ReportModel model = purchaseBySupplierModel(rows, kKeys);
    // The code is the end of the id in capitals, at most eight characters: the long id ending in
    // "c3d4e5f6" gives "C3D4E5F6", while "s2" is short enough to stay whole.
    EXPECT_EQ(texts(model),
              (QList<QStringList>{
                  {"S2", "Nazir", "2", "1", "$460.00", "$46.00", "$23.00", "$460.00", "$260.00"},
                  {"C3D4E5F6", "Karim", "2", "2", "$150.00", "$15.00", "$7.50", "$150.00", "$0.00"},
                  {"—", "—", "1", "2", "$10.00", "$1.00", "$0.50", "$10.00", "$10.00"},
              }));
    EXPECT_EQ(model.rows()[1].cells[8].hint, QStringLiteral("supplierOverpaidBy"));
    EXPECT_TRUE(model.rows()[0].cells[8].hint.isEmpty());
    EXPECT_DOUBLE_EQ(model.rows()[1].cells[8].hintAmount, 30);
    // Outstanding adds the amounts as shown, 260 + 0 + 10 = 270. Karim's overpayment must not
    // reduce what the others owe, which would give 240. The fourth column has no total and stays
    // blank.
    EXPECT_EQ(totals(model), (QStringList{"", "total", "5", "", "$620.00", "$62.00", "$31.00", "$620.00", "$270.00"}));
    EXPECT_EQ(tiles(model),
              (QList<QPair<QString, QString>>{{"suppliers", "3"},
                                              {"numberOfPurchaseOrders", "5"},
                                              {"totalPurchaseAmount", "$620.00"},
                                              {"outstanding", "$270.00"}}));
    EXPECT_EQ(model.pdfFileName, QStringLiteral("Purchase_By_Supplier.pdf"));

    // With no rows the tiles remain and read zero, but the totals row is absent rather than filled
    // with zeros.
    const ReportModel none = purchaseBySupplierModel({}, kKeys);
    EXPECT_TRUE(none.rows().isEmpty());
    EXPECT_FALSE(none.totals().has_value());
    EXPECT_EQ(
        tiles(none),
        (QList<QPair<QString, QString>>{
            {"suppliers", "0"}, {"numberOfPurchaseOrders", "0"}, {"totalPurchaseAmount", "$0.00"}, {"outstanding", "$0.00"}}));
}

TEST(PurchaseReportModels, AnOverpaymentHintReadsInTheDisplayCurrency)
{
    const TranslateFunction english
        = [](const QString& key) { return key == u"supplierOverpaidBy" ? QStringLiteral("Overpaid by {amount}") : key; };
    // The supplier paid 80 on 50, so the model keeps a hint amount of 30 beside the text. The
    // placeholder is filled in when the hint is shown, which lets one model serve different
    // display currencies.
    const ReportModel model
        = purchaseBySupplierModel({{QStringLiteral("s1"), QStringLiteral("Karim"), 1, 1, 50, 0, 0, 80}}, english);
    ReportCurrencyView euros;
    euros.symbol = QStringLiteral("€");
    // At this rate the 30 is divided by 2 and reads 15.00; a hint formatted while the model was
    // built would have missed the conversion.
    euros.rate = 2;
    EXPECT_EQ(model.rows()[0].cells[8].shownHint(euros), QStringLiteral("Overpaid by €15.00"));
}

TEST(PurchaseReportModels, ByProductAndSupplierNamesMissingBatchesAndTotalsUnderThePrice)
{
    // For the phone, 240 less 24 and 24 leaves a net of 192, which over the quantity of 2 is 96.00
    // a unit. The case was returned but not bought: its quantity is 0, so the unit figure shows
    // 0.00 instead of dividing by zero, and the net falls to -10. Its empty batch text becomes
    // "noBatch".
    const std::vector<PurchaseProductSupplierLine> lines{
        {QStringLiteral("P1"), at(3), QStringLiteral("Karim"), QStringLiteral("Phone"), QStringLiteral("Phones"),
         QStringLiteral("B1,B2"), 120, 2, 24, 240, 24, 2.4, 24},
        {QStringLiteral("P1"),
         at(3),
         QStringLiteral("Karim"),
         QStringLiteral("Case"),
         QStringLiteral("—"),
         {},
         5,
         0,
         0,
         0,
         0,
         1,
         10},
    };
    const ReportModel model = purchaseByProductSupplierModel(lines, kKeys);
    EXPECT_EQ(
        texts(model),
        (QList<QStringList>{
            {"P1", "03/03/2025", "Karim", "Phone", "Phones", "B1,B2", "$120.00", "$24.00", "2.40", "$24.00", "$96.00", "$240.00",
             "$192.00"},
            {"P1", "03/03/2025", "Karim", "Case", "—", "noBatch", "$5.00", "$0.00", "1", "$10.00", "$0.00", "$0.00", "$-10.00"},
        }));
    // The net total lets the returned case count against the phone: 192 - 10 = 182.
    EXPECT_EQ(totals(model), (QStringList{"", "", "", "", "", "", "", "", "", "", "total", "$240.00", "$182.00"}));
    EXPECT_EQ(tiles(model),
              (QList<QPair<QString, QString>>{{"lines", "2"}, {"totalPurchaseAmount", "$240.00"}, {"netPurchase", "$182.00"}}));
    EXPECT_FALSE(purchaseByProductSupplierModel({}, kKeys).totals().has_value());
}

// Read a page at a time, a tab shows the same frame as whole: tiles and totals of the totals,
// the count and no rows; a page request's sort label (as shown, translated) picks the column.
TEST(PurchaseReportModels, PagedTabsShowTheTotalsAndCountAndSortByTheShownLabel)
{
    // The three figures are the line count, the quantity and the amount. The count lands in
    // pagedRowCount while rows() stays empty, so a pager must rely on the former.
    const ReportModel orders = purchaseOrderPagedModel({350000, 700000.5, 1234.5}, kKeys);
    EXPECT_TRUE(orders.rows().isEmpty());
    EXPECT_EQ(orders.pagedRowCount, 350000);
    EXPECT_EQ(tiles(orders), (QList<QPair<QString, QString>>{{"totalQuantity", "700000.50"}, {"totalAmount", "$1,234.50"}}));
    // Pages are displayed under these columns, so they have to match those of the model built from
    // rows.
    EXPECT_EQ(orders.columns, purchaseOrderModel({}, kKeys).columns);

    // These are the count and sums of the two lines in the test above, so tiles and totals must
    // come out the same as there.
    const ReportModel lines = purchaseByProductSupplierPagedModel({2, 240, 182}, kKeys);
    EXPECT_EQ(lines.pagedRowCount, 2);
    EXPECT_EQ(totals(lines), (QStringList{"", "", "", "", "", "", "", "", "", "", "total", "$240.00", "$182.00"}));
    EXPECT_EQ(tiles(lines),
              (QList<QPair<QString, QString>>{{"lines", "2"}, {"totalPurchaseAmount", "$240.00"}, {"netPurchase", "$182.00"}}));
    EXPECT_FALSE(purchaseByProductSupplierPagedModel({}, kKeys).totals().has_value()) << "no lines, no totals row";

    // The prefix makes a shown label differ from its key. Without it, matching on the raw key
    // would pass unnoticed; the last case below rules that out.
    const TranslateFunction dari = [](const QString& key) { return QStringLiteral("fa:") + key; };
    struct Case {
        std::optional<QString> label;
        std::optional<PurchaseOrderColumn> column;
    };
    // A label that matches no sortable column, such as the status, gives no sort column instead of
    // an error. The received quantity heading maps to the quantity column, so label and column
    // names need not agree.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {QStringLiteral("fa:supplier"), PurchaseOrderColumn::supplier},
                          {QStringLiteral("fa:receivedQuantity"), PurchaseOrderColumn::quantity},
                          {QStringLiteral("fa:status"), std::nullopt},
                          {QStringLiteral("supplier"), std::nullopt}};
    for (const Case& c : cases) {
        // Offset and direction must pass through unchanged even where the label is not recognised.
        const auto page = purchaseOrderPageOf({30, 15, c.label, false}, dari);
        EXPECT_EQ(page.sortBy, c.column) << c.label.value_or(QStringLiteral("none")).toStdString();
        EXPECT_EQ(page.offset, 30);
        EXPECT_FALSE(page.ascending);
    }
    EXPECT_EQ(purchaseByProductSupplierPageOf({0, 15, QStringLiteral("fa:netPurchase"), true}, dari).sortBy,
              PurchaseProductSupplierColumn::net);
}

TEST(PurchaseReportModels, ByProductTotalsTheAmountAndTheNet)
{
    // The phone's unit price is derived, 340 / 29 = 11.72, and its net is 340 - 150 = 190. The
    // cable has quantity 0, so its price must come out as 0.00 without a division.
    const std::vector<PurchaseProductRow> rows{
        {QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("PH-1"), QStringLiteral("Phones"), 29, 340, 2, 150},
        {QStringLiteral("cable"), QStringLiteral("Cable"), QStringLiteral("CABLE"), QStringLiteral("—"), 0, 0, 0, 0},
    };
    const ReportModel model = purchaseByProductModel(rows, kKeys);
    EXPECT_EQ(texts(model),
              (QList<QStringList>{{"PH-1", "Phone", "Phones", "29", "$11.72", "$340.00", "2", "$150.00", "$190.00"},
                                  {"CABLE", "Cable", "—", "0", "$0.00", "$0.00", "0", "$0.00", "$0.00"}}));
    // The amount under its own column, the net under its own.
    EXPECT_EQ(totals(model), (QStringList{"", "total", "", "", "", "$340.00", "", "", "$190.00"}));
    EXPECT_EQ(tiles(model), (QList<QPair<QString, QString>>{{"totalPurchaseAmount", "$340.00"}, {"netPurchase", "$190.00"}}));
    EXPECT_EQ(model.tiles.last().toolTip, QStringLiteral("purchaseByProductReturnsHint"));
}

TEST(PurchaseReportModels, LandedCostShowsNoExpenseForAGainAndTellsItAndTotalsInBaseUnits)
{
    const TranslateFunction english = [](const QString& key) {
        return key == u"landedBelowBuyCostBy" ? QStringLiteral("Landed {amount} a unit below the buy cost") : key;
    };
    std::vector<LandedCostLine> lines(3);
    // Landed cost less buy cost is the expense per unit: 13.50 - 12.00 = 1.50 here. The case below
    // lands at 9 against 10, a gain of 1, so its expense is a dash and the 1.00 moves to the hint.
    lines[0] = {at(7), QStringLiteral("Phone"), 12, 13.5, 40, 40, 1, QStringLiteral("TR-1 · Freight")};
    lines[1] = {at(5), QStringLiteral("Case"), 10, 9, 4, 4, 1, {}};
    // Three were sent and two counted, leaving a difference of 1, and a unit holds 12 base units.
    // The expense total uses the two: 0.50 x 2 x 12 = 12, which with the phone's 60 makes 72;
    // using the three would give 78.
    lines[2] = {at(5), QStringLiteral("Box"), 3, 3.5, 3, 2, 12, QStringLiteral("TR-1")};
    const ReportModel model = landedCostModel(lines, english);
    EXPECT_EQ(texts(model),
              (QList<QStringList>{
                  {"1", "07/03/2025", "Phone", "$12.00", "$1.50", "$13.50", "40", "40", "0", "TR-1 · Freight"},
                  {"2", "05/03/2025", "Case", "$10.00", "—", "$9.00", "4", "4", "0", "—"},
                  {"3", "05/03/2025", "Box", "$3.00", "$0.50", "$3.50", "3", "2", "1", "TR-1"},
              }));
    EXPECT_EQ(model.rows()[1].cells[4].shownHint(dollars()), QStringLiteral("Landed $1.00 a unit below the buy cost"));
    // The landed cost cell carries the same hint as the dash, so the explanation is found on
    // either one.
    EXPECT_EQ(model.rows()[1].cells[5].shownHint(dollars()), QStringLiteral("Landed $1.00 a unit below the buy cost"));
    EXPECT_TRUE(model.rows()[0].cells[4].hint.isEmpty());
    // 1.50 x 40, nothing for the gain, 0.50 x 2 boxes of 12.
    EXPECT_EQ(totals(model), (QStringList{"total", "", "", "", "$72.00", "", "47", "46", "1", ""}));
    EXPECT_TRUE(model.tiles.isEmpty());
    EXPECT_EQ(model.columns.first().label, QStringLiteral("#"));
}

TEST(PurchaseReportModels, ThePickerLabelNamesTheSupplierOrADash)
{
    const QList<ReportFilterOption> suppliers{{QStringLiteral("Karim"), QStringLiteral("s1")}};
    // The label uses the invoice number, not the id. A supplier id absent from the list and a
    // missing one both end up as a dash, so such an invoice can still be picked.
    EXPECT_EQ(purchaseInvoiceChoiceLabel({QStringLiteral("P1"), QStringLiteral("PUR-7"), QStringLiteral("s1"), at(3)}, suppliers),
              QStringLiteral("PUR-7  ·  Karim  ·  03/03/2025"));
    EXPECT_EQ(
        purchaseInvoiceChoiceLabel({QStringLiteral("P2"), QStringLiteral("PUR-8"), QStringLiteral("gone"), at(4)}, suppliers),
        QStringLiteral("PUR-8  ·  —  ·  04/03/2025"));
    EXPECT_EQ(purchaseInvoiceChoiceLabel({QStringLiteral("P3"), QStringLiteral("PUR-9"), std::nullopt, at(5)}, suppliers),
              QStringLiteral("PUR-9  ·  —  ·  05/03/2025"));
}

class PurchaseReportLookupsTest : public BusinessFileTest {};

TEST_F(PurchaseReportLookupsTest, SupplierGroupsReadInTheInterfaceLanguageWithTheirFallbacks)
{
    // Inserts a group with its names, numbering the name rows "g1-1", "g1-2" and so on to keep
    // their ids distinct.
    const auto group = [this](const char* id, const QString& type, const QList<QPair<QString, QString>>& names) {
        db().accountGroups().insert(AccountGroupsCompanion::insert(QString::fromLatin1(id), kTenant, type));
        int n = 0;
        for (const auto& [language, name] : names)
            db().accountGroupNames().insert(AccountGroupNamesCompanion::insert(
                QStringLiteral("%1-%2").arg(QString::fromLatin1(id)).arg(++n), QString::fromLatin1(id), language, name));
    };
    // The groups cover the fallbacks in turn: g1 has the interface language, g2 falls back to
    // English, g3 has a blank English name and so takes its remaining one, and g4 has no name and
    // shows a dash. The customer group c1 must not be offered for suppliers.
    group("g1", QStringLiteral("vendor"),
          {{QStringLiteral("en"), QStringLiteral("Importers")}, {QStringLiteral("fa-AF"), QStringLiteral("واردکنندگان")}});
    group("g2", QStringLiteral("vendor"), {{QStringLiteral("en"), QStringLiteral("Local")}});
    group("g3", QStringLiteral("vendor"),
          {{QStringLiteral("ps"), QStringLiteral("سیمه ییز")}, {QStringLiteral("en"), QStringLiteral(" ")}});
    group("g4", QStringLiteral("vendor"), {});
    group("c1", QStringLiteral("customer"), {{QStringLiteral("en"), QStringLiteral("Buyers")}});

    ReportParams params;
    params.tenant = kTenant;
    params.tr = kKeys;
    params.languageCode = QStringLiteral("fa-AF");
    const QList<ReportFilterOption> expected{{QStringLiteral("واردکنندگان"), QStringLiteral("g1")},
                                             {QStringLiteral("Local"), QStringLiteral("g2")},
                                             {QStringLiteral("سیمه ییز"), QStringLiteral("g3")},
                                             {QStringLiteral("—"), QStringLiteral("g4")}};
    EXPECT_EQ(loadPurchaseReportLookups(db(), params).value(QStringLiteral("supplierGroups")), expected);
    // The same data read again in another language gives g1 its English name, so the label is
    // chosen at each read.
    params.languageCode = QStringLiteral("en");
    EXPECT_EQ(loadPurchaseReportLookups(db(), params).value(QStringLiteral("supplierGroups")).first().label,
              QStringLiteral("Importers"));
}

// The tabs read a page at a time, as the print and the CSV read them (every page in turn, in the
// shown order), hold the rows the whole read gives, and their computation counts them.
TEST_F(PurchaseReportLookupsTest, PagedTabsReadEveryPageAsTheWholeReadGivesIt)
{
    db().products().insert(ProductsCompanion::insert(QStringLiteral("phone"), kTenant, QStringLiteral("Phone")));
    for (int i = 0; i < 23; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        auto invoice = PurchaseInvoicesCompanion::insert(id, kTenant, id);
        // Days repeat after nine invoices, so P0, P9 and P18 fall on the same date. Such ties are
        // where paging could repeat or skip a row if the order were not fully determined.
        invoice.invoiceDate = at(1 + i % 9);
        db().purchaseInvoices().insert(invoice);
        // Two lines for each of 23 invoices make the 46 rows expected below.
        for (int k = 0; k < 2; ++k)
            db().purchaseInvoiceItems().insert(PurchaseInvoiceItemsCompanion::insert(
                id + QString::number(k), id, QStringLiteral("phone"), QStringLiteral("Phone"), 1 + k + i % 4, 10, 10));
    }
    ReportParams params;
    params.tenant = kTenant;
    params.tr = kKeys;
    const QList<ReportTabSpec> tabs = purchaseReportTabs({[] { return true; }});
    // Compares a paged tab with the model built from the whole read: the computation must supply
    // the count, tiles and totals without rows, and the joined pages must equal the whole model's
    // rows in order.
    const auto expectWhole = [&](const char* id, const ReportModel& whole) {
        SCOPED_TRACE(id);
        const ReportTabSpec& tab = *findReportTab(tabs, QString::fromLatin1(id));
        ASSERT_TRUE(tab.paged());
        const ReportModel figures = tab.compute(db(), params);
        EXPECT_EQ(figures.pagedRowCount, 46);
        EXPECT_TRUE(figures.rows().isEmpty());
        EXPECT_EQ(figures.tiles, whole.tiles);
        EXPECT_EQ(figures.totals(), whole.totals());
        // Pages of 7 don't divide 46 evenly: six full pages are followed by one of 4, so a short
        // last page is covered too.
        EXPECT_EQ(readEveryReportPage(tab, db(), params, {}, 46, 7), whole.rows());
    };
    // The whole read takes its filter from the same parameters as the tabs, so both sides cover
    // the same lines.
    const PurchaseReportFilter all = purchaseReportFilterOf(params);
    expectWhole("purchase_po_report", purchaseOrderModel(loadPurchaseOrderLines(db(), kTenant, all), kKeys));
    expectWhole("purchase_by_product_supplier",
                purchaseByProductSupplierModel(loadPurchasesByProductSupplier(db(), kTenant, all), kKeys));
}

} // namespace

} // namespace purchase_reports_state_test
