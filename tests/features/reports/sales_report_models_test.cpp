/*
 * Checks the sales report models without a screen: rows are filled by hand and passed to a model
 * function, and the result is compared with literal strings. Texts go through shown(), which
 * renders a model in a given currency view, while labels() and direct reads of cells cover
 * headings and tones. The translation function is a parameter, so a test passes either one that
 * returns the key or one that wraps it in marks. The last two tests turn to paging: how a heading
 * label becomes a sort order, and whether ready-made sums give the same totals and tiles as the
 * full list.
 */
#include "features/reports/sales_reports_state.h"

#include <gtest/gtest.h>

namespace sales_report_models_test {

namespace {

// Keys read as themselves, so the cells show which text they ask for.
QString same(const QString& key)
{
    return key;
}

// Both views format the same stored amounts. At a rate of 1.0 an amount of 300 reads Af300.00; at
// 70.0 it is divided, so 700 reads $10.00.
const ReportCurrencyView kAfghani{1.0, QStringLiteral("Af"), QStringLiteral("AFN"), true};
const ReportCurrencyView kDollar{70.0, QStringLiteral("$"), QStringLiteral("USD"), false};

// A model turned into plain text for one currency view, so that one comparison covers a whole row
// or tile list. The tone at an index belongs to the tile at that index.
struct Shown {
    QList<QStringList> rows;
    // Holds nothing when the model has no totals row, which is different from a row of blank
    // cells.
    std::optional<QStringList> totals;
    QList<QPair<QString, QString>> tiles;
    QList<ReportTile::Tone> tones;
};

// Renders through the model's own text functions instead of reading raw cells, so rounding, symbol
// and conversion are part of what is compared.
Shown shown(const ReportModel& model, const ReportCurrencyView& view)
{
    Shown out;
    for (int i = 0; i < model.rows().size(); ++i)
        out.rows << model.rowTexts(i, {}, view);
    out.totals = model.totalsTexts({}, view);
    for (const ReportTile& tile : model.tiles) {
        // The label stays as the model gives it, while the value is formatted for the view: a
        // count reads 2, an amount gains its symbol.
        out.tiles.append({tile.label, tile.value.shownText(view)});
        out.tones.append(tile.tone);
    }
    return out;
}

// Keeps the model's order, so comparing the list also pins the positions that the cell comparisons
// rely on.
QStringList labels(const ReportModel& model)
{
    QStringList out;
    for (const ReportColumn& column : model.columns)
        out << column.label;
    return out;
}

} // namespace

TEST(SalesReportModels, ByCustomerShowsTheWalkInDashTheTotalsAndFiveTilesAndNothingWithoutRows)
{
    // No customerId is set, and the code cell then reads as a dash. Net sales of 100 less a cost
    // of 130 is -30, and -30 / 70 shows as $-0.43, with the minus after the symbol.
    SalesByCustomerRow walkIn;
    walkIn.name = QStringLiteral("Walk-in");
    walkIn.invoices = 2;
    walkIn.quantity = 1.5;
    walkIn.grossSales = walkIn.netSales = 100;
    walkIn.cost = 130;
    walkIn.grossProfit = -30;
    walkIn.margin = -30;
    SalesByCustomerRow zarif;
    // Reads as 0000AAAA in the code cell: the dashes go, the letters are upper-cased and the
    // leading c1 is left out.
    zarif.customerId = QStringLiteral("c1-0000-aaaa");
    zarif.name = QStringLiteral("Zarif");
    zarif.invoices = 1;
    zarif.grossSales = 1400;
    zarif.returns = 700;
    zarif.netSales = 700;
    zarif.paid = 1400;
    zarif.grossProfit = 710;
    zarif.margin = salesMarginPercent(710, 700);
    zarif.outstanding = 70;
    const Shown view = shown(salesByCustomerModel({walkIn, zarif}, same), kDollar);
    ASSERT_EQ(view.rows.size(), 2);
    EXPECT_EQ(view.rows[0], (QStringList{"—", "Walk-in", "2", "1.50", "$1.43", "$0.00", "$0.00", "$1.43", "$1.86", "$-0.43", "-30.0%",
                                         "$0.00", "$0.00"}));
    EXPECT_EQ(view.rows[1].mid(0, 3), (QStringList{"0000AAAA", "Zarif", "1"}));
    // Gross sales are 100 + 1400 = 1500, and 1500 / 70 = 21.43. The margin comes from the summed
    // figures, 680 / 800 = 85.0%, and is not an average of the row margins. Invoice counts add up
    // to 3, but the quantity cell stays blank.
    EXPECT_EQ(view.totals, (QStringList{"", "total", "3", "", "$21.43", "$0.00", "$10.00", "$11.43", "$1.86", "$9.71", "85.0%",
                                        "$20.00", "$1.00"}));
    EXPECT_EQ(view.tiles, (QList<QPair<QString, QString>>{{"customers", "2"}, {"invoices", "3"}, {"netSales", "$11.43"},
                                                          {"grossProfit", "$9.71"}, {"outstanding", "$1.00"}}));

    const Shown none = shown(salesByCustomerModel({}, same), kAfghani);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_FALSE(none.totals) << "no totals row without rows";
    // The five tiles stay when there are no rows and read zero; it is the totals row that goes.
    EXPECT_EQ(none.tiles, (QList<QPair<QString, QString>>{{"customers", "0"}, {"invoices", "0"}, {"netSales", "Af0.00"},
                                                          {"grossProfit", "Af0.00"}, {"outstanding", "Af0.00"}}));
    EXPECT_EQ(none.tones[3], ReportTile::Tone::Positive) << "a profit of 0 is not bad news";
}

TEST(SalesReportModels, ByProductAndByLineTotalsLeaveQuantitiesOutAndNameTheBatchOrItsAbsence)
{
    // Net sales are 300 - 20 - 190 = 90 against a cost of 120, so the product loses 30, and -30 /
    // 90 gives the -33.3% expected below.
    SalesByProductRow phone;
    phone.code = QStringLiteral("PH-1");
    phone.name = QStringLiteral("Phone");
    phone.category = QStringLiteral("Phones");
    phone.quantity = 24;
    phone.salesAmount = 300;
    phone.discount = 20;
    phone.returnedQuantity = 12;
    phone.returnedAmount = 190;
    phone.netSales = 90;
    phone.cost = 120;
    phone.grossProfit = -30;
    phone.margin = salesMarginPercent(-30, 90);
    const ReportModel products = salesByProductModel({phone}, same);
    EXPECT_EQ(labels(products), (QStringList{"itemCode", "itemName", "category", "quantitySold", "salesAmount", "discount", "returnQty",
                                             "returnAmount", "netSales", "cost", "grossProfit", "marginPct"}));
    EXPECT_EQ(products.pdfFileName, QStringLiteral("Sales_By_Product.pdf"));
    const Shown byProduct = shown(products, kAfghani);
    EXPECT_EQ(byProduct.rows[0], (QStringList{"PH-1", "Phone", "Phones", "24", "Af300.00", "Af20.00", "12", "Af190.00", "Af90.00",
                                              "Af120.00", "Af-30.00", "-33.3%"}));
    // With one product the money totals equal its row, so the blanks are what matters: sold and
    // returned quantities are not summed, since products need not share a unit.
    EXPECT_EQ(byProduct.totals, (QStringList{"", "total", "", "", "Af300.00", "Af20.00", "", "Af190.00", "Af90.00", "Af120.00",
                                             "Af-30.00", "-33.3%"}));
    EXPECT_EQ(byProduct.tones[2], ReportTile::Tone::Negative);

    // No batch is set, so that cell reads as the key noBatch. A fractional quantity takes two
    // decimals and its unit: 2.50 box.
    SalesLineReportRow boxed;
    boxed.invoiceNumber = QStringLiteral("INV-1");
    boxed.date = QDateTime(QDate(2025, 3, 3), QTime(12, 0));
    boxed.customerName = QStringLiteral("Zarif");
    boxed.productName = QStringLiteral("Case");
    boxed.category = QStringLiteral("—");
    boxed.quantity = 2.5;
    boxed.unit = QStringLiteral("box");
    boxed.price = 48;
    boxed.netSales = 120;
    boxed.profit = 100;
    // A copy, so net sales and profit carry over and the totals are twice one line: 2 x 120 = 240
    // and 2 x 100 = 200. A whole quantity drops its decimals, and with the unit cleared the cell
    // reads 3 with nothing after it.
    SalesLineReportRow batched = boxed;
    batched.batches = QStringLiteral("B1,B2");
    batched.quantity = 3;
    batched.unit.clear();
    // The file name is set even when there are no lines.
    EXPECT_EQ(salesLineReportModel({}, same).pdfFileName, QStringLiteral("Sales_By_Product_Customer.pdf"));
    const Shown lines = shown(salesLineReportModel({boxed, batched}, same), kAfghani);
    EXPECT_EQ(lines.rows[0], (QStringList{"INV-1", "03/03/2025", "Zarif", "Case", "—", "noBatch", "2.50 box", "Af48.00", "Af0.00",
                                          "Af0.00", "Af120.00", "Af100.00"}));
    EXPECT_EQ(lines.rows[1].mid(5, 2), (QStringList{"B1,B2", "3"}));
    // Discounts and returned amounts are left out of the totals here, so the label stands in the
    // tenth cell, right beside net sales.
    EXPECT_EQ(lines.totals, (QStringList{"", "", "", "", "", "", "", "", "", "total", "Af240.00", "Af200.00"}));
    EXPECT_EQ(lines.tiles.value(0), (QPair<QString, QString>{"lines", "2"}));
}

TEST(SalesReportModels, ServiceTabsAddDuesAsShownAndAddQuantitiesOnlyOfOneUnit)
{
    // The amounts follow the field order of the row: 100 less 10 plus 5 makes 95, of which 145 was
    // paid. The due is given as 0, not as -50.
    const ServiceInvoiceReportRow overpaid{QStringLiteral("S2"), QDateTime(QDate(2025, 3, 4), QTime(12, 0)), QStringLiteral("Walk-in"),
                                           100, 10, 5, 95, 145, 0};
    const ServiceInvoiceReportRow dollars{QStringLiteral("S1"), QDateTime(QDate(2025, 3, 3), QTime(12, 0)), QStringLiteral("Zarif"),
                                          700, 0, 0, 700, 0, 700};
    const Shown invoices = shown(serviceInvoiceReportModel({overpaid, dollars}, same), kDollar);
    EXPECT_EQ(invoices.rows[1], (QStringList{"S1", "03/03/2025", "Zarif", "$10.00", "$0.00", "$0.00", "$10.00", "$0.00", "$10.00"}));
    // Due adds the rows' own dues, 0 + 700, and 700 / 70 is $10.00. Total less paid would be 795 -
    // 145 = 650, or $9.29, letting one customer's overpayment reduce what another owes.
    EXPECT_EQ(invoices.totals, (QStringList{"", "", "total", "$11.43", "$0.14", "$0.07", "$11.36", "$2.07", "$10.00"}))
        << "the overpaid invoice adds nothing to what is due";
    EXPECT_EQ(invoices.tiles, (QList<QPair<QString, QString>>{{"invoices", "2"}, {"totalAmount", "$11.36"}, {"amountPaid", "$2.07"},
                                                             {"dueAmount", "$10.00"}}));

    // A null unit leaves unitId unset and puts a dash in the unit text. The amount is derived from
    // the quantity at a rate of 10, so 1.5 hours give 15.
    const auto line = [](const char* unit, double qty) {
        ServiceRevenueRow row;
        row.date = QDateTime(QDate(2025, 3, 3), QTime(12, 0));
        row.serviceName = QStringLiteral("Repair");
        if (unit)
            row.unitId = QString::fromLatin1(unit);
        row.unit = unit ? QString::fromLatin1(unit) : QStringLiteral("—");
        row.rate = 10;
        row.quantity = qty;
        row.amount = 10 * qty;
        return row;
    };
    struct Case {
        const char* name;
        std::vector<ServiceRevenueRow> rows;
        QString sold;
    };
    // Quantities are added when the lines agree on the unit, and having none counts as agreeing: 2
    // + 1 = 3. Hours beside a line without a unit would add unlike things, so a dash stands where
    // 3.50 would.
    const Case cases[] = {
        {"one unit", {line("hr", 1.5), line("hr", 2)}, QStringLiteral("3.50")},
        {"hours and none", {line("hr", 1.5), line(nullptr, 2)}, QStringLiteral("—")},
        {"none at all", {line(nullptr, 2), line(nullptr, 1)}, QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        const Shown revenue = shown(serviceRevenueModel(c.rows, same), kAfghani);
        // Has to stop the test when there are no totals, because the lines below reach into the
        // optional.
        ASSERT_TRUE(revenue.totals) << c.name;
        // The sum is shown twice, in the quantity cell of the totals row and in the first tile,
        // and the two must agree.
        EXPECT_EQ(revenue.totals->value(4), c.sold) << c.name;
        EXPECT_EQ(revenue.tiles.value(0).second, c.sold) << c.name;
        EXPECT_EQ(revenue.totals->value(0), QStringLiteral("total")) << c.name;
    }
    EXPECT_EQ(shown(serviceRevenueModel({line("hr", 1.5)}, same), kAfghani).rows[0],
              (QStringList{"03/03/2025", "Repair", "hr", "Af10.00", "1.50", "", "", "Af15.00"}));
    const Shown empty = shown(serviceRevenueModel({}, same), kAfghani);
    EXPECT_FALSE(empty.totals);
    // With no rows there are no units to disagree, so the quantity tile reads 0 and not a dash.
    EXPECT_EQ(empty.tiles, (QList<QPair<QString, QString>>{{"soldQty", "0"}, {"serviceRevenueReport", "Af0.00"}}));
}

TEST(SalesReportModels, AdditionalServicesShowTheBaseOrStoredFiguresAndTheOwedAmountOutsideEveryTotal)
{
    // Four units at a cost of 140 and a price of 210 give 560, 840 and a profit of 280. The 8 is
    // owed in the row's own currency, USD, and takes no part in those sums. Without a unit the
    // quantity reads as a bare 4.
    const AdditionalServiceRow transport{QStringLiteral("Transport"), std::nullopt, 4, 140, 210, 8, QStringLiteral("USD"),
                                         QStringLiteral("Haulers"), QStringLiteral("Zarif"), QStringLiteral("A1")};
    // 2.5 x 10 = 25 against 2.5 x 8 = 20 is a loss of 5. The owed 1250 also shows the thousands
    // separator.
    const AdditionalServiceRow fitting{QStringLiteral("Fitting"), QStringLiteral("hr"), 2.5, 10, 8, 1250, QStringLiteral("AFN"),
                                       QStringLiteral("—"), QStringLiteral("Zarif"), QStringLiteral("A1")};
    const ReportModel base = additionalServicesModel({transport, fitting}, false, same);
    const Shown view = shown(base, kAfghani);
    EXPECT_EQ(view.rows[0], (QStringList{"1", "Transport", "Haulers", "4", "Af140.00", "Af210.00", "Af560.00", "Af840.00", "Af280.00",
                                         "8.00 USD", "Zarif", "A1"}));
    EXPECT_EQ(view.rows[1].mid(0, 10), (QStringList{"2", "Fitting", "—", "2.50 hr", "Af10.00", "Af8.00", "Af25.00", "Af20.00",
                                                    "Af-5.00", "1,250.00 AFN"}));
    // Cost is 560 + 25, sale 840 + 20 and profit 280 - 5. The owed cell stays blank, because 8.00
    // USD and 1,250.00 AFN have no common sum.
    EXPECT_EQ(view.totals, (QStringList{"", "total", "", "", "", "", "Af585.00", "Af860.00", "Af275.00", "", "", ""}));
    EXPECT_EQ(base.rows()[0].cells[8].tone, ReportCellTone::Good);
    EXPECT_EQ(base.rows()[1].cells[8].tone, ReportCellTone::Bad) << "sold below its cost";
    // A cell without a tone holds nullopt, as the unit cost at index 4 does; the profit at index 8
    // has a tone for gain and for loss.
    EXPECT_EQ(base.rows()[0].cells[4].tone, std::nullopt);
    // The report currency converts every figure but the owed one.
    EXPECT_EQ(shown(base, kDollar).rows[0].mid(4, 6), (QStringList{"$2.00", "$3.00", "$8.00", "$12.00", "$4.00", "8.00 USD"}));

    // As stored in the chosen currency: no symbol, no conversion, whatever the report currency.
    AdditionalServiceRow stored = transport;
    // With the flag set to true below, 2 stays 2.00 although the view has a rate of 70; dividing
    // it would show 0.03. Line figures are still multiplied out: 4 x 2 = 8 and 4 x 3 = 12.
    stored.cost = 2;
    stored.price = 3;
    const Shown usd = shown(additionalServicesModel({stored}, true, same), kDollar);
    EXPECT_EQ(usd.rows[0].mid(4, 6), (QStringList{"2.00", "3.00", "8.00", "12.00", "4.00", "8.00 USD"}));
    EXPECT_EQ(usd.tiles, (QList<QPair<QString, QString>>{{"additionalServices", "1"}, {"totalCost", "8.00"}, {"totalSale", "12.00"},
                                                        {"profit", "4.00"}}));

    AdditionalServiceRow loss = fitting;
    // 2.5 x 1 less 2.5 x 10 is -22.50, so the profit tile turns negative.
    loss.price = 1;
    const Shown losing = shown(additionalServicesModel({loss}, false, same), kAfghani);
    EXPECT_EQ(losing.tones[3], ReportTile::Tone::Negative);
    const Shown none = shown(additionalServicesModel({}, false, same), kAfghani);
    EXPECT_FALSE(none.totals);
    EXPECT_EQ(none.tiles.value(0).second, QStringLiteral("0"));
    EXPECT_EQ(none.tones[3], ReportTile::Tone::Positive);
}

namespace {

// Every column of the invoice tab is read in its own order in SQL; a label of none (or of
// another language) keeps the report's own order, newest first. The figures of the period give
// the same totals and tiles as the whole list does.
TEST(SalesInvoicePages, EachColumnLabelHasItsOrderAndTheFiguresEqualTheWholeList)
{
    // Entries stand in column order, since the loop pairs the entry at an index with the column at
    // that index. A column added to the report needs its entry at the same place.
    const struct {
        const char* label;
        SalesInvoiceSort sort;
    } cases[] = {{"invoiceNumber", SalesInvoiceSort::Number}, {"invoiceDate", SalesInvoiceSort::Date},
                 {"customerCode", SalesInvoiceSort::CustomerCode}, {"customerName", SalesInvoiceSort::CustomerName},
                 {"salesperson", SalesInvoiceSort::Salesperson}, {"subtotal", SalesInvoiceSort::Subtotal},
                 {"discount", SalesInvoiceSort::Discount}, {"tax", SalesInvoiceSort::Tax}, {"totalAmount", SalesInvoiceSort::Total},
                 {"amountPaid", SalesInvoiceSort::Paid}, {"dueAmount", SalesInvoiceSort::Due}, {"costOfSales", SalesInvoiceSort::Cost},
                 {"profit", SalesInvoiceSort::Profit}, {"marginPct", SalesInvoiceSort::Margin}};
    // The marks make a translated label differ from its key, so the test shows that labels are
    // matched after translation.
    const TranslateFunction tr = [](const QString& key) { return QStringLiteral("«%1»").arg(key); };
    const ReportModel head = salesInvoiceReportFigures({}, tr);
    // Stops the test on a mismatch, because the loop indexes the columns by the length of the
    // table above.
    ASSERT_EQ(head.columns.size(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(head.columns[int(i)].label, tr(QString::fromLatin1(cases[i].label)));
        const SalesInvoicePageRequest page = salesInvoicePageRequestOf({30, 15, head.columns[int(i)].label, true}, tr);
        EXPECT_EQ(page.sort, cases[i].sort);
        EXPECT_TRUE(page.ascending);
        EXPECT_EQ(page.offset, 30);
        EXPECT_EQ(page.limit, 15);
    }
    // Both requests ask for ascending order and get dates descending. The bare key is no heading
    // under this translation, which gives «invoiceDate», so it is not recognised. Since the real
    // date heading also sorts by date, it is the direction that tells the fallback apart.
    for (const std::optional<QString>& label : {std::optional<QString>(), std::optional<QString>(QStringLiteral("invoiceDate"))}) {
        const SalesInvoicePageRequest page = salesInvoicePageRequestOf({0, 15, label, true}, tr);
        EXPECT_EQ(page.sort, SalesInvoiceSort::Date);
        EXPECT_FALSE(page.ascending);
    }

    SalesInvoiceReportRow a;
    a.invoiceId = QStringLiteral("i1");
    a.total = 120;
    a.paid = 150; // overpaid: nothing due
    a.net = 100;
    a.cost = 60;
    a.profit = 40;
    // Keeps the total of 120 and the net of 100 from the first invoice; with 20 paid, 100 is due.
    SalesInvoiceReportRow b = a;
    b.invoiceId = QStringLiteral("i2");
    b.paid = 20;
    b.due = 100;
    b.cost = 130;
    b.profit = -30;
    const ReportModel whole = salesInvoiceReportModel({a, b}, same);
    // Sums in field order: 2 invoices, total 120 + 120, paid 150 + 20, due 0 + 100, net 100 + 100,
    // cost 60 + 130. Due has to be given, as 240 - 170 would be 70. Profit need not be: 200 - 190
    // = 10, the same as 40 - 30.
    const ReportModel figures = salesInvoiceReportFigures({2, 240, 170, 100, 200, 190}, same);
    // The figures carry no rows, so the number of invoices travels in a field of its own.
    EXPECT_EQ(figures.pagedRowCount, 2);
    EXPECT_TRUE(figures.rows().isEmpty());
    EXPECT_EQ(figures.totals(), whole.totals());
    EXPECT_EQ(figures.tiles, whole.tiles);
    EXPECT_FALSE(salesInvoiceReportFigures({}, same).totals()) << "no totals row without invoices";
}

// The lines tab likewise: each column read in its own order, the report's own newest first;
// its figures give the totals and tiles the whole list gives.
TEST(SalesLinePages, EachColumnLabelHasItsOrderAndTheFiguresEqualTheWholeList)
{
    // No heading maps to Newest, which is the order used when the label is missing or unknown; a
    // click on the date heading asks for Date.
    const struct {
        const char* label;
        SalesLineSort sort;
    } cases[] = {{"invoiceNumber", SalesLineSort::Number}, {"invoiceDate", SalesLineSort::Date},   {"customerName", SalesLineSort::Customer},
                 {"product", SalesLineSort::Product},      {"category", SalesLineSort::Category},  {"batchNumber", SalesLineSort::Batches},
                 {"qtyWithUnit", SalesLineSort::Quantity}, {"price", SalesLineSort::Price},        {"discount", SalesLineSort::Discount},
                 {"returned", SalesLineSort::Returned},    {"netSales", SalesLineSort::Net},       {"profit", SalesLineSort::Profit}};
    const TranslateFunction tr = [](const QString& key) { return QStringLiteral("«%1»").arg(key); };
    const ReportModel head = salesLineReportFigures({}, tr);
    ASSERT_EQ(head.columns.size(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(head.columns[int(i)].label, tr(QString::fromLatin1(cases[i].label)));
        const SalesLinePageRequest page = salesLinePageRequestOf({45, 15, head.columns[int(i)].label, false}, tr);
        EXPECT_EQ(page.sort, cases[i].sort);
        EXPECT_FALSE(page.ascending);
        EXPECT_EQ(page.offset, 45);
        EXPECT_EQ(page.limit, 15);
    }
    // The direction is dropped together with the label: true goes in and false comes out, so the
    // first page still starts with the latest lines.
    for (const std::optional<QString>& label : {std::optional<QString>(), std::optional<QString>(QStringLiteral("product"))}) {
        const SalesLinePageRequest page = salesLinePageRequestOf({0, 15, label, true}, tr);
        EXPECT_EQ(page.sort, SalesLineSort::Newest);
        EXPECT_FALSE(page.ascending);
    }

    SalesLineReportRow a;
    a.invoiceId = QStringLiteral("i1");
    a.netSales = 90;
    a.profit = 30;
    SalesLineReportRow b = a;
    b.netSales = 10;
    b.profit = -50;
    const ReportModel whole = salesLineReportModel({a, b}, same);
    // Two lines, net sales 90 + 10 = 100 and profit 30 - 50 = -20. The third tile takes its tone
    // from that sum, although the first line made a profit.
    const ReportModel figures = salesLineReportFigures({2, 100, -20}, same);
    EXPECT_EQ(figures.pagedRowCount, 2);
    EXPECT_TRUE(figures.rows().isEmpty());
    EXPECT_EQ(figures.totals(), whole.totals());
    EXPECT_EQ(figures.tiles, whole.tiles);
    EXPECT_EQ(figures.tiles.value(2).tone, ReportTile::Tone::Negative);
    EXPECT_FALSE(salesLineReportFigures({}, same).totals()) << "no totals row without lines";
}

} // namespace

} // namespace sales_report_models_test
