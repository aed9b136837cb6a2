/*
 * Runs printThermalReceipt against a scripted dialog and checks which page format reaches the
 * builder and which document answers each layout request. Page width identifies a document: the
 * builder picks it, and the dialog saves the document, reads the width back and records it. A
 * manual scale gives one build for all requests; without a scale, each request gets its own build.
 */
#include "print/thermal_print.h"

#include "print/pdf_read_back.h"

#include <gtest/gtest.h>

namespace {

// A stand-in document known by its page's width.
pdf::Document markedDocument(double width)
{
    pdf::Document document(testTheme());
    document.addPage({width, 100, 0, 0, 0, 0}, pdf::space(1));
    return document;
}

// Gives -1 when the saved bytes can't be read or don't hold exactly one page. No test builds a
// page that wide, so a broken document fails the comparison.
double markOf(const pdf::Document& document)
{
    const PdfReadBack pdf(document.save());
    return pdf.ready() && pdf.pageCount() == 1 ? pdf.pageSize(0).width() : -1;
}

// Stands in for the system dialog: answers one layout request per page it is told the user picked.
class FakeRollDialog : public RollPrintDialog {
public:
    explicit FakeRollDialog(std::vector<PageFormat> printerPages)
        : m_printerPages(std::move(printerPages))
    {
    }

    // Records the job name before the first layout call. The tests lean on that order: an empty
    // jobName, seen in a builder or after a throw, means the dialog has not been opened.
    void print(const QString& jobName, const PageFormat& format, bool dynamicLayout, const Layout& layout) override
    {
        this->jobName = jobName;
        openedWith = format;
        dynamic = dynamicLayout;
        for (const PageFormat& page : m_printerPages)
            printed.push_back(markOf(layout(page)));
    }

    QString jobName;
    PageFormat openedWith;
    bool dynamic = false;
    std::vector<double> printed; // the marks of the documents printed

private:
    std::vector<PageFormat> m_printerPages;
};

PageFormat rollPaper(double widthMm)
{
    return {widthMm * kPointsPerMm, 297 * kPointsPerMm, 0, 0, 0, 0};
}

} // namespace

TEST(ThermalPrint, AManualScaleBuildsTheDocumentOnceBeforeTheDialogOpens)
{
    FakeRollDialog dialog({rollPaper(58), a4PageFormat(), rollPaper(80)});
    std::vector<PageFormat> built;
    printThermalReceipt(
        dialog,
        [&](const PageFormat& format) {
            EXPECT_TRUE(dialog.jobName.isEmpty()) << "built before the dialog opens";
            built.push_back(format);
            return markedDocument(123);
        },
        0.8, QStringLiteral("INV-0042"));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], thermalPageFormat(0.8, 297));
    EXPECT_EQ(dialog.openedWith, thermalPageFormat(0.8, 297));
    EXPECT_FALSE(dialog.dynamic);
    EXPECT_EQ(dialog.jobName, QStringLiteral("INV-0042"));
    EXPECT_EQ(dialog.printed, (std::vector<double>(3, 123.0))) << "every request gets the same document";
}

TEST(ThermalPrint, AutomaticScaleLaysOutForEachChosenPrinter)
{
    struct Case {
        const char* name;
        PageFormat printer;
        PageFormat expected;
    };
    // The first two rows take their scale from thermalAutoScale, so they check that it is applied
    // to the requested paper; the literal 0.9503 below checks its result for 80 mm.
    const Case cases[] = {
        {"80 mm paper gets the roll at 0.9503", rollPaper(80), thermalPageFormat(thermalAutoScale(rollPaper(80)), 297)},
        {"58 mm paper", rollPaper(58), thermalPageFormat(thermalAutoScale(rollPaper(58)), 297)},
        {"an A4 printer gets the 80 mm design at scale 1", a4PageFormat(), thermalPageFormat(1.0, 297)},
    };
    std::vector<PageFormat> pages;
    for (const Case& c : cases)
        pages.push_back(c.printer);
    FakeRollDialog dialog(pages);
    std::vector<PageFormat> built;
    printThermalReceipt(
        dialog,
        [&](const PageFormat& format) {
            built.push_back(format);
            // The size is read after the push, so the documents are 101, 102 and 103 wide, in
            // request order.
            return markedDocument(100.0 + double(built.size()));
        },
        std::nullopt, QStringLiteral("INV-7"));
    EXPECT_TRUE(dialog.dynamic);
    EXPECT_EQ(dialog.openedWith, thermalPageFormat(1.0, 297)) << "opened on the 80 mm roll";
    ASSERT_EQ(built.size(), std::size(cases)) << "built afresh for every request";
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_NEAR(built[i].width, cases[i].expected.width, 1e-9) << cases[i].name;
        EXPECT_NEAR(built[i].height, cases[i].expected.height, 1e-9) << cases[i].name;
        EXPECT_NEAR(built[i].marginLeft, cases[i].expected.marginLeft, 1e-9) << cases[i].name;
        EXPECT_EQ(dialog.printed[i], 101.0 + double(i)) << cases[i].name;
    }
    // Row 0 must stay the 80 mm paper. The tolerance accepts 0.95026 but not 0.9504.
    EXPECT_NEAR(built[0].width / kRollWidthPt, 0.9503, 5e-5);
}

TEST(ThermalPrint, ABuilderErrorReachesTheCaller)
{
    FakeRollDialog dialog({rollPaper(80)});
    const RollBuilder failing = [](const PageFormat&) -> pdf::Document { throw std::runtime_error("no fonts"); };
    EXPECT_THROW(printThermalReceipt(dialog, failing, 1.0, QStringLiteral("x")), std::runtime_error);
    // Has to come before the second call, which opens the dialog and so sets jobName before the
    // builder throws.
    EXPECT_TRUE(dialog.jobName.isEmpty()) << "a manual print fails before the dialog opens";
    EXPECT_THROW(printThermalReceipt(dialog, failing, std::nullopt, QStringLiteral("x")), std::runtime_error);
}
