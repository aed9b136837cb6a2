/*
 * Checks the print settings that shape a page: margins typed in millimetres, the scale of thermal
 * rolls, and their storage in a business file. Page formats are in points, so expected values
 * convert with kPointsPerMm. A manual scale is read from a percent text and wins over the
 * automatic one, which comes from the width the printer can use. Both kinds are held between 0.5
 * and 1.5, and sheets wider than 120 mm pass through unscaled. An unset value is kept apart from
 * zero throughout.
 */
#include "base/page_format.h"
#include "print/print_margins.h"

#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

// Compares within a millionth of a point, because the expected sizes come from other roundings of
// the same millimetre conversions.
void expectFormatNear(const PageFormat& actual, const PageFormat& expected, const char* name)
{
    EXPECT_NEAR(actual.width, expected.width, 1e-6) << name;
    EXPECT_NEAR(actual.height, expected.height, 1e-6) << name;
    EXPECT_NEAR(actual.marginTop, expected.marginTop, 1e-6) << name;
    EXPECT_NEAR(actual.marginBottom, expected.marginBottom, 1e-6) << name;
    EXPECT_NEAR(actual.marginLeft, expected.marginLeft, 1e-6) << name;
    EXPECT_NEAR(actual.marginRight, expected.marginRight, 1e-6) << name;
}

TEST(PrintMargins, ParseClampsAndDropsWhatIsNotANumber)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Too large a margin is lowered to 25, but a negative one is dropped like text that is no
    // number, not raised to 0. Zero is a valid margin.
    const Case cases[] = {{"", std::nullopt},
                          {"  ", std::nullopt},
                          {"abc", std::nullopt},
                          {"1.2.3", std::nullopt},
                          {"-1", std::nullopt},
                          {" 7.5 ", 7.5},
                          {"0", 0.0},
                          {"25", 25.0},
                          {"30", 25.0}};
    for (const Case& c : cases)
        EXPECT_EQ(PrintMargins::parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(PrintMargins, ApplyKeepsTheFormatsOwnSideAndCapsTheTotalAtTwoThirds)
{
    // With both sides unset the format must come back exactly equal, not merely close.
    EXPECT_EQ(PrintMargins{}.applyTo(a4PageFormat()), a4PageFormat());

    PageFormat leftOnly = a4PageFormat();
    leftOnly.marginLeft = 12 * kPointsPerMm;
    expectFormatNear(PrintMargins{12.0, std::nullopt}.applyTo(a4PageFormat()), leftOnly, "unset right keeps 20 mm");

    // 25 + 25 mm is wider than two thirds of a half-scale roll: both shrink in proportion.
    const PageFormat narrowRoll = thermalPageFormat(0.5, 297);
    const PageFormat capped = PrintMargins{25.0, 25.0}.applyTo(narrowRoll);
    EXPECT_NEAR(capped.marginLeft + capped.marginRight, narrowRoll.width * 2 / 3, 1e-9);
    EXPECT_NEAR(capped.marginLeft, capped.marginRight, 1e-9);
    EXPECT_EQ(capped.marginTop, narrowRoll.marginTop);
    EXPECT_EQ(capped.width, narrowRoll.width);

    // 25 + 5 = 30 mm is over the limit as well. Both sides shrink by the same factor, to about
    // 22.2 and 4.4 mm, so their ratio stays 5.
    const PageFormat uneven = PrintMargins{25.0, 5.0}.applyTo(narrowRoll);
    EXPECT_NEAR(uneven.marginLeft / uneven.marginRight, 5.0, 1e-9);
    // An explicit 0 removes the format's own margin, where an unset side would have kept it.
    const PageFormat zero = PrintMargins{0.0, 0.0}.applyTo(a4PageFormat());
    EXPECT_EQ(zero.marginLeft, 0);
    EXPECT_EQ(zero.marginRight, 0);
}

TEST(ThermalScale, ManualAndAutomaticScalesOfRollFormats)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Percent values are held between 50 and 150, but zero and negative ones count as unset
    // instead of being raised to 50.
    const Case cases[] = {{"", std::nullopt}, {"x", std::nullopt}, {"0", std::nullopt}, {"-5", std::nullopt},
                          {"90", 0.9},        {" 120 ", 1.2},      {"10", 0.5},         {"400", 1.5}};
    for (const Case& c : cases)
        EXPECT_EQ(thermalManualScale(QString::fromLatin1(c.text)), c.expected) << c.text;

    // The roll as the preview offers it (8 pt and 6 pt margins).
    const PageFormat invoiceRoll = scaledFormats(invoicePageFormats(), 1.0).back().second;
    // The scale is the printable width over the content width of a full roll: 72 mm is 204.09 pt,
    // and 80 mm less two margins of 6 pt is 214.77 pt, which gives about 0.9503. The roll then
    // becomes 80 * 0.9503 = 76.0 mm wide, and its height and margins shrink with it.
    const double autoScale = 204.0944881889764 / 214.7716535433071;
    EXPECT_NEAR(thermalAutoScale(invoiceRoll), autoScale, 1e-12);
    const PageFormat derived = thermalFormatFor(invoiceRoll, std::nullopt);
    EXPECT_NEAR(derived.width / kPointsPerMm, 76.0, 0.05);
    EXPECT_NEAR(derived.height / kPointsPerMm, 282.2, 0.05);
    EXPECT_NEAR(derived.marginLeft, 6 * autoScale, 1e-9);

    const PageFormat at90 = thermalFormatFor(invoiceRoll, 0.9);
    EXPECT_NEAR(at90.width / kPointsPerMm, 72.0, 1e-9);
    EXPECT_NEAR(at90.height / kPointsPerMm, 267.3, 1e-9);
    EXPECT_EQ(thermalFormatFor(a4PageFormat(), 0.9), a4PageFormat()) << "wide formats stay as they are";
    // A 58 mm roll prints at most 48 mm wide.
    EXPECT_NEAR(thermalAutoScale(PageFormat{58 * kPointsPerMm, 0, 0, 0, 0, 0}), 136.06299212598427 / 214.7716535433071, 1e-12);
    EXPECT_EQ(thermalPageFormat(3.0).width, kRollWidthPt * 1.5);
    EXPECT_EQ(thermalPageFormat(1.0).height, 0) << "no height: an unbounded roll";
}

TEST(ThermalScale, ScaledFormatsReplaceOnlyRollsAndKeepTheOrder)
{
    // The roll is the last of the four formats. The first is compared whole to show that a sheet
    // passes through unchanged, in its old place.
    const NamedPageFormats scaled = scaledFormats(invoicePageFormats(), 1.0);
    ASSERT_EQ(scaled.size(), 4u);
    EXPECT_EQ(scaled[0], invoicePageFormats()[0]);
    EXPECT_EQ(scaled[3].first, QStringLiteral("80mm"));
    expectFormatNear(scaled[3].second, PageFormat{kRollWidthPt, 297 * kPointsPerMm, 8, 8, 6, 6}, "automatic roll");
    // None of the default formats is a roll, so even a scale of 0.7 changes nothing.
    EXPECT_EQ(scaledFormats(defaultPageFormats(), 0.7), defaultPageFormats());
}

class PrintSettingsTest : public BusinessFileTest {};

TEST_F(PrintSettingsTest, MarginsScaleAndDecimalsRoundTripThroughTheSettings)
{
    // With no rows stored, both sides load as unset.
    EXPECT_EQ(loadPrintMargins(db()), PrintMargins{});
    savePrintMargins(db(), PrintMargins{5.0, std::nullopt}, QStringLiteral("t1"));
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("print_margin_left_mm")), QStringLiteral("5.0"));
    // An unset side is stored as an empty text instead of being left out, so saving it also clears
    // an earlier value.
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("print_margin_right_mm")), QString());
    savePrintMargins(db(), PrintMargins{7.5, 30.0}, QStringLiteral("t1"));
    EXPECT_EQ(loadPrintMargins(db()), (PrintMargins{7.5, 25.0})) << "a stored 30 reads back clamped";
    // Two saves of two sides leave two rows, so a later save overwrites the earlier one.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM pos_settings")).scalar().toInt(), 2);
    // Saving these settings queues nothing in sync_records.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).scalar().toInt(), 0);

    saveReceiptScale(db(), 90);
    // The scale is saved as a percent, so 90 has to go through thermalManualScale to become 0.9.
    EXPECT_EQ(thermalManualScale(*readPosSetting(db(), QStringLiteral("receipt_scale_percent"))), 0.9);
    saveReceiptScale(db(), std::nullopt);
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("receipt_scale_percent")), QString());

    EXPECT_TRUE(loadShowDecimalsSetting(db())) << "no row means decimals on";
    // The comparison is case-sensitive: "False" leaves decimals on, and "false" turns them off.
    writePosSetting(db(), QStringLiteral("invoice_show_decimals"), QStringLiteral("False"), {});
    EXPECT_TRUE(loadShowDecimalsSetting(db()));
    writePosSetting(db(), QStringLiteral("invoice_show_decimals"), QStringLiteral("false"), {});
    EXPECT_FALSE(loadShowDecimalsSetting(db()));
}

TEST(ThermalScale, RollFormatsOfTheScaleLimitsAndHeights)
{
    struct Case {
        const char* name;
        double scale;
        std::optional<double> heightMm;
        PageFormat expected;
    };
    // Margins scale with the roll after the limits are applied: at 1.5 the base margins of 8 and 6
    // pt become 12 and 9. At 0.95 a height of 297 mm becomes 282.15 mm, or 799.8 pt.
    const Case cases[] = {
        {"2.0 is held at 1.5", 2.0, std::nullopt, {340.15748031496065, 0, 12, 12, 9, 9}},
        {"0.2 is held at 0.5", 0.2, std::nullopt, {113.38582677165355, 0, 4, 4, 3, 3}},
        {"scale 1 without a height is unbounded", 1.0, std::nullopt, {kRollWidthPt, 0, 8, 8, 6, 6}},
        {"the height is scaled too", 0.95, 297.0, {215.43307086614175, 799.7952755905512, 7.6, 7.6, 5.7, 5.7}},
    };
    for (const Case& c : cases)
        expectFormatNear(thermalPageFormat(c.scale, c.heightMm), c.expected, c.name);
    // The third argument sets the side margins and the fourth those at top and bottom, while the
    // format lists top and bottom first.
    expectFormatNear(thermalPageFormat(1.0, 400.0, 8, 10), {kRollWidthPt, 400 * kPointsPerMm, 10, 10, 8, 8},
                     "voucher rolls pass their own margins");
}

TEST(ThermalScale, AutomaticScaleFromThePrintersPaper)
{
    // Builds a printer page with equal side margins and none at top or bottom, since the automatic
    // scale depends on the width.
    const auto paper = [](double widthMm, double marginMm) {
        return PageFormat{widthMm * kPointsPerMm, 297 * kPointsPerMm, 0, 0, marginMm * kPointsPerMm, marginMm * kPointsPerMm};
    };
    struct Case {
        const char* name;
        PageFormat printer;
        double scale;
    };
    // Paper up to 60 mm prints at most 48 mm, and up to 85 mm at most 72 mm, with both limits
    // inclusive. The 1.3 expected for 104 mm is 104 / 80, the paper over the full roll width. At
    // 112 mm that ratio would be 1.4, but the printable cap of 104 mm gives 294.80 / 214.77 =
    // 1.3726. Margins of 10 mm leave 60 mm of 80, or 170.08 / 214.77 = 0.7919.
    const Case cases[] = {
        {"80 mm paper prints 72 mm", paper(80, 0), 0.9503},
        {"58 mm paper prints 48 mm", paper(58, 0), 0.6335},
        {"exactly 60 mm gets the 48 mm cap", paper(60, 0), 0.6335},
        {"exactly 85 mm gets the 72 mm cap", paper(85, 0), 0.9503},
        {"104 mm paper", paper(104, 0), 1.3},
        {"112 mm paper", paper(112, 0), 1.3726},
        {"10 mm margins on 80 mm paper", paper(80, 10), 0.7919},
        {"a tiny page is held at 0.5", paper(20, 0), 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(thermalAutoScale(c.printer), c.scale, 5e-5) << c.name;

    // 120 mm is still roll paper (at the 104 mm cap); anything wider is a sheet and stays as it is.
    const double capScale = 294.80314960629926 / 214.7716535433071;
    const PageFormat at120 = thermalFormatFor(paper(120, 0), std::nullopt);
    EXPECT_NEAR(at120.width, kRollWidthPt * capScale, 1e-9);
    EXPECT_NEAR(at120.height, 297 * kPointsPerMm * capScale, 1e-9);
    EXPECT_EQ(thermalFormatFor(paper(120.1, 0), std::nullopt), paper(120.1, 0));
    // The automatic scale for 58 mm paper would be 0.6335, yet the given 1.2 is used, making the
    // roll wider than the paper.
    EXPECT_NEAR(thermalFormatFor(paper(58, 0), 1.2).width, kRollWidthPt * 1.2, 1e-9) << "a manual scale wins";
}

TEST(ThermalScale, PercentTextsAndTheScaleOfAFormat)
{
    struct Case {
        const char* text;
        std::optional<double> manual;
    };
    const Case cases[] = {{"", std::nullopt}, {"  80 ", 0.8}, {"0", std::nullopt},   {"-50", std::nullopt},
                          {"300", 1.5},       {"20", 0.5},    {"abc", std::nullopt}, {"100", 1.0}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(thermalManualScale(text), c.manual) << c.text;
        // Where the manual scale is unset, this reading falls back to 1.0, so callers get a usable
        // number for blank or invalid text.
        EXPECT_EQ(thermalScaleFromSetting(text), c.manual.value_or(1.0)) << c.text;
    }
    EXPECT_EQ(thermalScaleFromSetting(QString()), 1.0) << "an absent text";

    // Building a roll and reading its scale back must agree across the allowed range, both limits
    // included.
    for (const double scale : {0.5, 0.75, 1.0, 1.3726, 1.5})
        EXPECT_NEAR(thermalScaleOf(thermalPageFormat(scale, 297)), scale, 1e-12) << scale;
    // An A4 sheet is about 2.6 times as wide as the 80 mm roll, and the result is held at 1.5.
    EXPECT_EQ(thermalScaleOf(a4PageFormat()), 1.5) << "a sheet reads back as the largest scale";
}

} // namespace
