/*
 * Checks how margins and roll scales typed as text become page formats, and how the same settings
 * survive being stored. The pure tests pass text through the parsers or apply margins and scales
 * to ready-made formats, in points, with kPointsPerMm converting from millimetres. The last test
 * writes through the save functions and reads back from the same database. Arithmetic results are
 * mostly compared with a tolerance, formats that must come back untouched with exact equality.
 */
#include "core/utils/page_format.h"
#include "core/utils/print_margins.h"

#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

// Takes the fields one at a time so that a failure shows which one is off, with name telling the
// cases apart.
void expectFormatNear(const PageFormat& actual, const PageFormat& expected, const char* name)
{
    EXPECT_NEAR(actual.width, expected.width, 1e-6) << name;
    EXPECT_NEAR(actual.height, expected.height, 1e-6) << name;
    EXPECT_NEAR(actual.marginTop, expected.marginTop, 1e-6) << name;
    EXPECT_NEAR(actual.marginBottom, expected.marginBottom, 1e-6) << name;
    EXPECT_NEAR(actual.marginLeft, expected.marginLeft, 1e-6) << name;
    EXPECT_NEAR(actual.marginRight, expected.marginRight, 1e-6) << name;
}

} // namespace

TEST(PrintMargins, ParseClampsAndDropsWhatIsNotANumber)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // An unusable text gives no value, which is different from a margin of 0. The two ends behave
    // differently: -1 is dropped, while 30 is cut to 25.
    const Case cases[] = {{"", std::nullopt},  {"  ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
                          {"-1", std::nullopt}, {" 7.5 ", 7.5},       {"0", 0.0},             {"25", 25.0},
                          {"30", 25.0}};
    for (const Case& c : cases)
        EXPECT_EQ(PrintMargins::parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(PrintMargins, ApplyKeepsTheFormatsOwnSideAndCapsTheTotalAtTwoThirds)
{
    EXPECT_EQ(PrintMargins{}.applyTo(a4PageFormat()), a4PageFormat());

    PageFormat leftOnly = a4PageFormat();
    leftOnly.marginLeft = 12 * kPointsPerMm;
    expectFormatNear(PrintMargins{12.0, std::nullopt}.applyTo(a4PageFormat()), leftOnly, "unset right keeps 20 mm");

    // 25 + 25 mm is wider than two thirds of a half-scale roll: both shrink in proportion.
    const PageFormat narrowRoll = thermalPageFormat(0.5, 297);
    // The half-scale roll is 40 mm wide, so both sides together may take 26.67 mm, and 25 + 25
    // shrinks to 13.33 mm each.
    const PageFormat capped = PrintMargins{25.0, 25.0}.applyTo(narrowRoll);
    EXPECT_NEAR(capped.marginLeft + capped.marginRight, narrowRoll.width * 2 / 3, 1e-9);
    EXPECT_NEAR(capped.marginLeft, capped.marginRight, 1e-9);
    EXPECT_EQ(capped.marginTop, narrowRoll.marginTop);
    EXPECT_EQ(capped.width, narrowRoll.width);

    // 25 + 5 = 30 mm also exceeds 26.67 mm. Both are multiplied by the same 8/9, to about 22.2 and
    // 4.4 mm, so their ratio stays 5.
    const PageFormat uneven = PrintMargins{25.0, 5.0}.applyTo(narrowRoll);
    EXPECT_NEAR(uneven.marginLeft / uneven.marginRight, 5.0, 1e-9);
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
    // A percentage becomes a factor held between 0.5 and 1.5. Zero and negative texts count as no
    // manual scale instead of being raised to 0.5.
    const Case cases[] = {{"", std::nullopt}, {"x", std::nullopt}, {"0", std::nullopt}, {"-5", std::nullopt},
                          {"90", 0.9},        {" 120 ", 1.2},      {"10", 0.5},         {"400", 1.5}};
    for (const Case& c : cases)
        EXPECT_EQ(thermalManualScale(QString::fromLatin1(c.text)), c.expected) << c.text;

    // The roll as the preview offers it (8 pt and 6 pt margins).
    const PageFormat invoiceRoll = scaledFormats(invoicePageFormats(), 1.0).back().second;
    // 204.09 pt is 72 mm, and 214.77 pt is the 80 mm roll, 226.77 pt, less its two side margins of
    // 6 pt. The quotient, about 0.95, takes the 80 mm roll to 76 mm.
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
    EXPECT_NEAR(thermalAutoScale(PageFormat{58 * kPointsPerMm, 0, 0, 0, 0, 0}), 136.06299212598427 / 214.7716535433071,
                1e-12);
    EXPECT_EQ(thermalPageFormat(3.0).width, kRollWidthPt * 1.5);
    EXPECT_EQ(thermalPageFormat(1.0).height, 0) << "no height: an unbounded roll";
}

TEST(ThermalScale, ScaledFormatsReplaceOnlyRollsAndKeepTheOrder)
{
    const NamedPageFormats scaled = scaledFormats(invoicePageFormats(), 1.0);
    ASSERT_EQ(scaled.size(), 4u);
    EXPECT_EQ(scaled[0], invoicePageFormats()[0]);
    EXPECT_EQ(scaled[3].first, QStringLiteral("80mm"));
    expectFormatNear(scaled[3].second, PageFormat{kRollWidthPt, 297 * kPointsPerMm, 8, 8, 6, 6}, "automatic roll");
    EXPECT_EQ(scaledFormats(defaultPageFormats(), 0.7), defaultPageFormats());
}

class PrintSettingsTest : public BusinessFileTest {};

TEST_F(PrintSettingsTest, MarginsScaleAndDecimalsRoundTripThroughTheSettings)
{
    EXPECT_EQ(loadPrintMargins(db()), PrintMargins{});
    savePrintMargins(db(), PrintMargins{5.0, std::nullopt}, QStringLiteral("t1"));
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("print_margin_left_mm")), QStringLiteral("5.0"));
    // The unset side still gets a row, holding an empty text, so reading it yields a value and not
    // a missing setting.
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("print_margin_right_mm")), QString());
    savePrintMargins(db(), PrintMargins{7.5, 30.0}, QStringLiteral("t1"));
    EXPECT_EQ(loadPrintMargins(db()), (PrintMargins{7.5, 25.0})) << "a stored 30 reads back clamped";
    // The second save replaced the two rows of the first, and neither save left a row in
    // sync_records.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM pos_settings")).scalar().toInt(), 2);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).scalar().toInt(), 0);

    saveReceiptScale(db(), 90);
    EXPECT_EQ(thermalManualScale(*readPosSetting(db(), QStringLiteral("receipt_scale_percent"))), 0.9);
    saveReceiptScale(db(), std::nullopt);
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("receipt_scale_percent")), QString());

    EXPECT_TRUE(loadShowDecimalsSetting(db())) << "no row means decimals on";
    // The comparison is case-sensitive: False leaves decimals on, false turns them off.
    writePosSetting(db(), QStringLiteral("invoice_show_decimals"), QStringLiteral("False"), {});
    EXPECT_TRUE(loadShowDecimalsSetting(db()));
    writePosSetting(db(), QStringLiteral("invoice_show_decimals"), QStringLiteral("false"), {});
    EXPECT_FALSE(loadShowDecimalsSetting(db()));
}
