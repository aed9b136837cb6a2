#include "ui/widgets/report_print_preview.h"

#include "print/pdf_read_back.h"

#include <gtest/gtest.h>

TEST(ReportPrintPreview, FourFormatsWithA4FirstAndMarginsOf36)
{
    const NamedPageFormats formats = reportPageFormats();
    ASSERT_EQ(formats.size(), 4u);
    const QStringList names = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter"), QStringLiteral("Legal")};
    for (size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].first, names[int(i)]);
        const PageFormat& f = formats[i].second;
        EXPECT_EQ(f.marginTop, 36);
        EXPECT_EQ(f.marginBottom, 36);
        EXPECT_EQ(f.marginLeft, 36);
        EXPECT_EQ(f.marginRight, 36);
    }
    EXPECT_EQ(formats[3].second.width, 612);
    EXPECT_EQ(formats[3].second.height, 1008);
    // Saved margins of 10 and 0 mm lay over the 36 pt sides.
    const PageFormat laid = PrintMargins{10.0, 0.0}.applyTo(formats[0].second);
    EXPECT_NEAR(laid.marginLeft, 10 * kPointsPerMm, 0.01);
    EXPECT_EQ(laid.marginRight, 0);
    EXPECT_EQ(laid.marginTop, 36);
}

TEST(ReportPrintPreview, AReportTabPrintsItsShownColumnsItsRowsAndItsFilterLines)
{
    testTheme();
    ReportModel model;
    model.title = QStringLiteral("Sales By Currency");
    model.columns = {{QStringLiteral("Currency"), 2}, {QStringLiteral("Hidden"), 2}, {QStringLiteral("Amount"), 2, true}};
    model.addRow({ReportCell::ofText(QStringLiteral("USD")), ReportCell::ofText(QStringLiteral("SECRET")), ReportCell::ofMoney(1234.5)});
    model.setTotals(model.sumRow(QStringLiteral("Total")));
    model.meta = {{QStringLiteral("Customer"), QStringLiteral("Ahmad")}};
    PrintLetterhead letterhead;
    letterhead.businessName = QStringLiteral("Kabul Traders");
    const ReportDocumentBuilder build =
        reportTabDocument(model, {QStringLiteral("Hidden")}, ReportCurrencyView::fallback(), letterhead);
    const PdfReadBack pdf(build(QStringLiteral("en"), reportPageFormats()[3].second));
    ASSERT_TRUE(pdf.ready());
    EXPECT_NEAR(pdf.pageSize(0).height(), 1008, 0.5);
    const QString text = pdf.compactText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("KabulTraders")));
    EXPECT_TRUE(text.contains(QStringLiteral("CURRENCY")));
    EXPECT_FALSE(text.contains(QStringLiteral("HIDDEN"))) << "a hidden column is not printed";
    EXPECT_FALSE(text.contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Customer:Ahmad")));
}
