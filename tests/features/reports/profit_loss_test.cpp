/*
 * Checks the profit and loss statement as a computed layout, as a printed PDF and as a view on
 * screen. layoutOf() and printed() pass the same data, number format, currency and language to the
 * layout and to the PDF, so many cases are asserted twice: on items and colours, then on the text
 * read back. That text has no spaces, and expected strings are written to match. The view serves
 * mainly to check the width at which its two boxes move side by side.
 */
#include "features/reports/profit_loss_view.h"
#include "print/profit_loss_pdf.h"

#include "financial_reports_test_support.h"
#include "print/pdf_read_back.h"
#include "statement_layout_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace profit_loss_test {

namespace {

const StLookup tr = [](const QString& key) { return english(key); };
// The layout spells dates with the PDF's own date function and the same English lookup, so one
// expected subtitle serves both.
const StLongDate longDate = [](const QDate& date) { return _pdfLongDate(date, tr); };

// Leaving out both dates sets no period, which the subtitle then calls All Time.
StatementLayout layoutOf(const ProfitLossData& data, std::optional<QDateTime> from = std::nullopt,
                         std::optional<QDateTime> to = std::nullopt)
{
    return profitLossLayout(data, plainNumber(), QStringLiteral("AFN"), from, to, tr, longDate);
}

// Relies on the net bar being the last item of that list; back() needs at least one item there.
const StItem& netBar(const StatementLayout& layout)
{
    return layout.after.back();
}

// Returns the finished document as bytes, ready to be read back. Number format, currency and
// language match those of layoutOf(), so a figure expected there can be expected here too.
QByteArray printed(const ProfitLossData& data, std::optional<QDateTime> from = std::nullopt,
                   std::optional<QDateTime> to = std::nullopt)
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    pdf::Document document(theme.font);
    _PdfBiz biz;
    biz.letterhead.businessName = QStringLiteral("Kabul Traders");
    _buildProfitLossPdf(document, theme, data, plainNumber(), biz, from, to, QStringLiteral("AFN"), a4Format(), tr, false,
                        reportClock());
    return document.save();
}

// Brings an expected text into the form of the PDF text, which is read back without whitespace.
QString compact(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

// With no revenue lines the box still holds exactly two items, its head and its subtotal, with
// nothing between them. A whole amount is shown without decimals, so the sum of no lines reads 0.
TEST(ProfitLoss, NoRevenueGivesTheHeadBandAndASubtotalOfZero)
{
    ProfitLossData data;
    data.operating = {{QStringLiteral("Expenses"), 0}};
    const StatementLayout layout = layoutOf(data);
    const StBox* revenue = boxNamed(layout, QStringLiteral("revenueBox"));
    ASSERT_NE(revenue, nullptr);
    const std::vector<StItem> items = textItems(*revenue);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, StItem::Kind::head);
    EXPECT_EQ(items[0].label, QStringLiteral("REVENUE"));
    EXPECT_EQ(items[0].value, QStringLiteral("Amount (AFN)"));
    EXPECT_EQ(items[0].background, StColour::bandGreen);
    EXPECT_EQ(items[1].kind, StItem::Kind::subtotal);
    EXPECT_EQ(items[1].label, QStringLiteral("Total Revenue"));
    EXPECT_EQ(items[1].value, QStringLiteral("0"));

    const PdfReadBack pdf(printed(data));
    ASSERT_TRUE(pdf.ready());
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(missingInOrder(pdf.compactText(0),
                             {QStringLiteral("PROFIT&LOSS"), QStringLiteral("REVENUE"), QStringLiteral("TotalRevenue0"),
                              QStringLiteral("NETINCOME/(LOSS)0")}),
              QString());
}

TEST(ProfitLoss, TheNetBarsColoursAndFigure)
{
    struct Case {
        double revenue;
        double expenses;
        QString text;
        StColour colour;
        StColour background;
    };
    // The colour follows the sign of the exact result, not of the text: 100 - 100.004 = -0.004 is
    // shown as 0 but is red, while an exact 0 is green. A loss stands in brackets without a minus
    // sign, and an amount with a fraction gets two decimals, as in (1,234.50).
    const Case cases[] = {
        {100, 100, QStringLiteral("0"), StColour::accentGreen, StColour::tintGreen},
        {100, 100.004, QStringLiteral("0"), StColour::accentRed, StColour::tintRed},
        {0, 1234.5, QStringLiteral("(1,234.50)"), StColour::accentRed, StColour::tintRed},
        {2000.25, 1000, QStringLiteral("1,000.25"), StColour::accentGreen, StColour::tintGreen},
    };
    for (const Case& c : cases) {
        ProfitLossData data;
        data.revenue = {{QStringLiteral("Sales"), c.revenue}};
        data.operating = {{QStringLiteral("Rent"), c.expenses}};
        const StItem& bar = netBar(layoutOf(data));
        EXPECT_EQ(bar.kind, StItem::Kind::netBar);
        EXPECT_EQ(bar.label, QStringLiteral("NET INCOME / (LOSS)"));
        EXPECT_EQ(bar.value, c.text) << c.expenses;
        EXPECT_EQ(bar.valueColour, c.colour) << c.expenses;
        EXPECT_EQ(bar.labelColour, c.colour) << c.expenses;
        EXPECT_EQ(bar.background, c.background) << c.expenses;
        EXPECT_TRUE(pdfTextHas(printed(data), QStringLiteral("NETINCOME/(LOSS)") + c.text)) << c.expenses;
    }
}

// 300 - 350 = -50, so the subtotal reads (50) and yet keeps the green label and background of its
// box. On the negative line itself just the amount turns red; the label stays in the normal ink.
TEST(ProfitLoss, ANegativeRevenueLineIsRedUnderAGreenSubtotal)
{
    ProfitLossData data;
    data.revenue = {{QStringLiteral("Sales"), 300}, {QStringLiteral("Services"), -350}};
    const StBox& revenue = *boxNamed(layoutOf(data), QStringLiteral("revenueBox"));
    const StItem* services = itemLabelled(revenue, QStringLiteral("Services"));
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->value, QStringLiteral("(350)"));
    EXPECT_EQ(services->valueColour, StColour::accentRed);
    EXPECT_EQ(services->labelColour, StColour::ink);
    EXPECT_EQ(itemLabelled(revenue, QStringLiteral("Sales"))->valueColour, StColour::ink);
    const StItem* total = itemLabelled(revenue, QStringLiteral("Total Revenue"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->value, QStringLiteral("(50)"));
    EXPECT_EQ(total->background, StColour::tintGreen);
    EXPECT_EQ(total->labelColour, StColour::accentGreen);
    EXPECT_TRUE(pdfTextHas(printed(data), QStringLiteral("Services(350)TotalRevenue(50)")));
}

// The order comes from the layout, not from the order in which the groups are filled here: goods
// sold, damages, salaries, operating, depot. The subtotal covers all five groups: 30 + 5 + 50 +
// 100 + 7.25 + 2 = 194.25.
TEST(ProfitLoss, SalariesStandBeforeTheOperatingExpensesAndTheSubtotalIsTheirSum)
{
    ProfitLossData data;
    data.cogs = {{QStringLiteral("Cost of Goods Sold"), 30}};
    data.damages = {{QStringLiteral("Product Damages"), 5}};
    data.operating = {{QStringLiteral("Rent"), 100}, {QStringLiteral("Other Expenses"), 7.25}};
    data.salaries = {{QStringLiteral("Salaries"), 50}};
    data.depot = {{QStringLiteral("Depot"), 2}};
    const StBox& expenses = *boxNamed(layoutOf(data), QStringLiteral("expensesBox"));
    EXPECT_EQ(labelsOf(expenses, StItem::Kind::line),
              QStringList({QStringLiteral("Cost of Goods Sold"), QStringLiteral("Product Damages"), QStringLiteral("Salaries"),
                           QStringLiteral("Rent"), QStringLiteral("Other Expenses"), QStringLiteral("Depot")}));
    const StItem* total = itemLabelled(expenses, QStringLiteral("Total Costs & Expenses"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->value, QStringLiteral("194.25"));
    EXPECT_EQ(total->background, StColour::tintRed);
    EXPECT_EQ(expenses.items.front().background, StColour::bandRed);
    EXPECT_TRUE(pdfTextHas(printed(data), QStringLiteral("ProductDamages5Salaries50Rent100")));
}

TEST(ProfitLoss, TheSubtitleOfThePeriod)
{
    const QDateTime march5(QDate(2025, 3, 5), QTime(0, 0));
    const QDateTime dec31(QDate(2025, 12, 31), QTime(0, 0));
    struct Case {
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        QString subtitle;
    };
    // An open start or end is written as three dots, and only when both are missing does the
    // subtitle change to All Time. The data can stay empty, as the subtitle depends on the dates
    // alone.
    const Case cases[] = {
        {march5, std::nullopt, QStringLiteral("For the Period 05 Mar 2025 - ...")},
        {std::nullopt, dec31, QStringLiteral("For the Period ... - 31 Dec 2025")},
        {march5, dec31, QStringLiteral("For the Period 05 Mar 2025 - 31 Dec 2025")},
        {std::nullopt, std::nullopt, QStringLiteral("All Time")},
    };
    ProfitLossData data;
    for (const Case& c : cases) {
        EXPECT_EQ(layoutOf(data, c.from, c.to).subtitle, c.subtitle);
        EXPECT_TRUE(pdfTextHas(printed(data, c.from, c.to), compact(c.subtitle))) << qPrintable(c.subtitle);
    }
}

TEST(ProfitLoss, TheBoxesStandInOneRowFrom640Wide)
{
    ProfitLossData data;
    data.revenue = {{QStringLiteral("Sales"), 10}};
    _ProfitLossView view(data, plainNumber(), QStringLiteral("AFN"), std::nullopt, std::nullopt, std::nullopt, reportClock());
    EXPECT_EQ(view.statement().subtitle, english(QStringLiteral("allTime")));
    // The limit belongs to the row: 639 still stacks the boxes and 640 puts them side by side.
    view.applyWidth(639);
    EXPECT_FALSE(view.boxesInOneRow());
    view.applyWidth(640);
    EXPECT_TRUE(view.boxesInOneRow());

    // Shown: side by side the two boxes share a top and a width; stacked, the expenses follow.
    view.resize(40 + 2 * 28 + 640, 900);
    view.show();
    // Lets the pending resize and layout events run; positions and widths read before that could
    // be those of an earlier layout.
    QCoreApplication::processEvents();
    auto* revenue = view.findChild<QWidget*>(QStringLiteral("revenueBox"));
    auto* expenses = view.findChild<QWidget*>(QStringLiteral("expensesBox"));
    ASSERT_TRUE(revenue && expenses);
    EXPECT_TRUE(view.boxesInOneRow());
    EXPECT_EQ(revenue->mapTo(&view, QPoint()).y(), expenses->mapTo(&view, QPoint()).y());
    // One pixel of difference is allowed, since an odd width cannot be halved evenly.
    EXPECT_NEAR(revenue->width(), expenses->width(), 1);
    // One pixel less in the window, 735 instead of 736, leaves 639 for the boxes. The expenses
    // must then begin at least 12 pixels below the bottom edge of the revenue box.
    view.resize(40 + 2 * 28 + 639, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.boxesInOneRow());
    EXPECT_GE(expenses->mapTo(&view, QPoint()).y(), revenue->mapTo(&view, QPoint()).y() + revenue->height() + 12);
}

TEST(ProfitLoss, ALongStatementRunsOnWithEveryLineOnce)
{
    ProfitLossData data;
    for (int i = 0; i < 90; ++i)
        data.revenue.push_back({QStringLiteral("Income line %1").arg(i, 3, 10, QLatin1Char('0')), 10});
    data.operating = {{QStringLiteral("Rent"), 100}};
    const PdfReadBack pdf(printed(data));
    ASSERT_TRUE(pdf.ready());
    EXPECT_GT(pdf.pageCount(), 1);
    const QString all = pdf.compactTextOfAll();
    for (int i = 0; i < 90; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Incomeline%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    EXPECT_EQ(pdf.compactText(0).count(QStringLiteral("PROFIT&LOSS")), 1);
    // 90 lines of 10 make 900, less 100 of rent leaves 800. The net bar and the note on the
    // currency stand on the last page, and the note must not appear on the first.
    EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("NETINCOME/(LOSS)800")));
    EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("AllamountsinAFN")));
    EXPECT_FALSE(pdf.compactText(0).contains(QStringLiteral("AllamountsinAFN")));
}

} // namespace profit_loss_test
