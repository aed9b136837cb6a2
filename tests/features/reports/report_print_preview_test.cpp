#include "ui/widgets/report_print_preview.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"

#include <QLabel>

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

namespace {

// The report preview over a real file: saved margins and the active languages come from it.
class ReportPreviewTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        db().customStatement(QStringLiteral("UPDATE languages SET is_active = 0"));
        db().customStatement(QStringLiteral("INSERT INTO languages (id, code, name_en, name_native, is_active) VALUES ('l1', 'fa', 'Dari', 'دری', 1)"));
    }

    std::unique_ptr<PrintPreviewDialog> open(BuildPdf build)
    {
        PrintPreviewOptions options;
        options.pageFormats = reportPageFormats();
        PrintPreviewState state = PrintPreviewState::load(db(), options.pageFormats, QStringLiteral("en"));
        return std::make_unique<PrintPreviewDialog>(std::move(build), QIcon(), QStringLiteral("Financial_Report.pdf"),
                                                    QStringLiteral("Trial Balance"), QStringLiteral("Trial Balance"), std::move(state),
                                                    PrintPreviewEnvironment{&db(), QStringLiteral("en"), QStringLiteral("t1")},
                                                    std::move(options));
    }
};

} // namespace

TEST_F(ReportPreviewTest, OneLanguageBecomesThePrintLanguageAndTheSavedMarginsLieOverThe36PtSides)
{
    savePrintMargins(db(), PrintMargins{10.0, 0.0}, QStringLiteral("t1"));
    std::vector<std::pair<QString, PageFormat>> asked;
    const auto dialog = open([&asked](const PageFormat& format, const QString& language) {
        asked.emplace_back(language, format);
        return QByteArray("%PDF-1.4");
    });
    EXPECT_FALSE(dialog->state().showsLanguageChoice()) << "one active language offers no choice";
    EXPECT_EQ(dialog->state().language(), QStringLiteral("fa")) << "the screen's English is not active";
    EXPECT_EQ(dialog->state().marginButtonLabel(), QStringLiteral("Print Margins  10/0mm"));
    ASSERT_FALSE(asked.empty());
    const PageFormat& format = asked.back().second;
    EXPECT_EQ(asked.back().first, QStringLiteral("fa"));
    EXPECT_NEAR(format.width, 595.28, 0.01) << "A4 first";
    EXPECT_EQ(format.marginTop, 36);
    EXPECT_EQ(format.marginBottom, 36);
    EXPECT_NEAR(format.marginLeft, 10 * kPointsPerMm, 0.01);
    EXPECT_EQ(format.marginRight, 0);
    EXPECT_TRUE(dialog->failureText().isEmpty());
}

TEST_F(ReportPreviewTest, AFailedBuildShowsItsErrorInThePreviewAndSavesNothing)
{
    const auto dialog = open([](const PageFormat&, const QString&) -> QByteArray {
        throw std::runtime_error("Could not load the print font fonts/SegoeUi/SegoeUi-Bold.ttf");
    });
    EXPECT_TRUE(dialog->failureText().contains(QStringLiteral("SegoeUi-Bold.ttf")));
    const auto* shown = dialog->findChild<QLabel*>(QStringLiteral("previewError"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisibleTo(dialog.get()));
    EXPECT_TRUE(shown->text().contains(QStringLiteral("SegoeUi-Bold.ttf")));
    EXPECT_FALSE(dialog->saveTo(path(QStringLiteral("empty.pdf")))) << "never an empty document as if done";
}
