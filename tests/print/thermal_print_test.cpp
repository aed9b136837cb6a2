#include "print/thermal_print.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the system dialog: answers one layout request per page it is told the user picked.
class FakeRollDialog : public RollPrintDialog {
public:
    explicit FakeRollDialog(std::vector<PageFormat> printerPages)
        : m_printerPages(std::move(printerPages))
    {
    }

    void print(const QString& jobName, const PageFormat& format, bool dynamicLayout, const Layout& layout) override
    {
        this->jobName = jobName;
        openedWith = format;
        dynamic = dynamicLayout;
        for (const PageFormat& page : m_printerPages)
            printed.push_back(layout(page));
    }

    QString jobName;
    PageFormat openedWith;
    bool dynamic = false;
    std::vector<QByteArray> printed;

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
            return QByteArray("roll");
        },
        0.8, QStringLiteral("INV-0042"));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], thermalPageFormat(0.8, 297));
    EXPECT_EQ(dialog.openedWith, thermalPageFormat(0.8, 297));
    EXPECT_FALSE(dialog.dynamic);
    EXPECT_EQ(dialog.jobName, QStringLiteral("INV-0042"));
    EXPECT_EQ(dialog.printed, (std::vector<QByteArray>(3, QByteArray("roll")))) << "every request gets the same bytes";
}

TEST(ThermalPrint, AutomaticScaleLaysOutForEachChosenPrinter)
{
    struct Case {
        const char* name;
        PageFormat printer;
        PageFormat expected;
    };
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
            return QByteArray::number(int(built.size()));
        },
        std::nullopt, QStringLiteral("INV-7"));
    EXPECT_TRUE(dialog.dynamic);
    EXPECT_EQ(dialog.openedWith, thermalPageFormat(1.0, 297)) << "opened on the 80 mm roll";
    ASSERT_EQ(built.size(), std::size(cases)) << "built afresh for every request";
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_NEAR(built[i].width, cases[i].expected.width, 1e-9) << cases[i].name;
        EXPECT_NEAR(built[i].height, cases[i].expected.height, 1e-9) << cases[i].name;
        EXPECT_NEAR(built[i].marginLeft, cases[i].expected.marginLeft, 1e-9) << cases[i].name;
        EXPECT_EQ(dialog.printed[i], QByteArray::number(int(i + 1))) << cases[i].name;
    }
    EXPECT_NEAR(built[0].width / kRollWidthPt, 0.9503, 5e-5);
}

TEST(ThermalPrint, ABuilderErrorReachesTheCaller)
{
    FakeRollDialog dialog({rollPaper(80)});
    const RollBuilder failing = [](const PageFormat&) -> QByteArray { throw std::runtime_error("no fonts"); };
    EXPECT_THROW(printThermalReceipt(dialog, failing, 1.0, QStringLiteral("x")), std::runtime_error);
    EXPECT_TRUE(dialog.jobName.isEmpty()) << "a manual print fails before the dialog opens";
    EXPECT_THROW(printThermalReceipt(dialog, failing, std::nullopt, QStringLiteral("x")), std::runtime_error);
}
