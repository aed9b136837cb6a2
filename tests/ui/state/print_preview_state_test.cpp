#include "domain/parties/quick_create.h"
#include "ui/state/print_margin_form.h"
#include "ui/state/print_preview_state.h"

#include <gtest/gtest.h>

namespace {

PreviewLanguage language(const char* code, const char* english, const char* native)
{
    return {QString::fromLatin1(code), QString::fromLatin1(english), QString::fromUtf8(native)};
}

PrintPreviewState invoiceState(std::optional<double> manualScale = std::nullopt, PrintMargins margins = {})
{
    return PrintPreviewState(invoicePageFormats(), {}, QStringLiteral("en"), manualScale, margins);
}

} // namespace

TEST(PrintPreviewState, TheOutputLanguageFollowsTheInterfaceUnlessNoActiveLanguageHasIt)
{
    struct Case {
        const char* name;
        QList<PreviewLanguage> active;
        const char* expected;
        bool dropdown;
    };
    const Case cases[] = {
        {"no active language", {}, "en", false},
        {"one other active language", {language("ps", "Pashto", "پښتو")}, "ps", false},
        {"interface language among them", {language("fa", "Dari", "دری"), language("en", "English", "")}, "en", true},
        {"first active one otherwise", {language("fa", "Dari", "دری"), language("ps", "Pashto", "پښتو")}, "fa", true},
    };
    for (const Case& c : cases) {
        const PrintPreviewState state(defaultPageFormats(), c.active, QStringLiteral("en"), std::nullopt, {});
        EXPECT_EQ(state.language(), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(state.showsLanguageChoice(), c.dropdown) << c.name;
    }
    EXPECT_EQ(language("en", "English", "").label(), QStringLiteral("English"));
    EXPECT_EQ(language("ps", "Pashto", "پښتو").label(), QStringLiteral("پښتو"));
}

TEST(PrintPreviewState, RollFormatsAreOfferedAtTheScaleAndRenderedOnTheDerivedRoll)
{
    EXPECT_FALSE(PrintPreviewState(defaultPageFormats(), {}, QStringLiteral("en"), std::nullopt, {}).hasRollFormat());
    const PrintPreviewState automatic = invoiceState();
    ASSERT_TRUE(automatic.hasRollFormat());
    const PageFormat offeredRoll = automatic.offeredFormats().back().second;
    EXPECT_NEAR(offeredRoll.width, kRollWidthPt, 1e-9);
    EXPECT_NEAR(offeredRoll.marginTop, 8, 1e-9);
    EXPECT_NEAR(offeredRoll.marginLeft, 6, 1e-9);
    EXPECT_NEAR(automatic.renderFormat(offeredRoll).width / kPointsPerMm, 76.0, 0.05);
    EXPECT_EQ(automatic.initialFormat(), a4PageFormat()) << "A4 until a scale is picked";
    EXPECT_EQ(automatic.renderFormat(a4PageFormat()), a4PageFormat());

    PrintPreviewState picked = invoiceState();
    picked.setScalePercent(90);
    EXPECT_TRUE(picked.scaleChanged());
    EXPECT_NEAR(picked.initialFormat().width / kPointsPerMm, 72.0, 1e-9);
    EXPECT_NEAR(picked.offeredFormats().back().second.height / kPointsPerMm, 267.3, 1e-9);
    EXPECT_EQ(picked.scaleValue(), 90);
    picked.setScalePercent(0);
    EXPECT_FALSE(picked.manualScale());
    EXPECT_EQ(picked.scaleValue(), 0);

    // The margins lie over the roll format after the conversion.
    const PrintPreviewState margined = invoiceState(1.0, PrintMargins{10.0, std::nullopt});
    const PageFormat rendered = margined.renderFormat(offeredRoll);
    EXPECT_NEAR(rendered.marginLeft, 10 * kPointsPerMm, 1e-9);
    EXPECT_NEAR(rendered.marginRight, 6, 1e-9);
}

TEST(PrintPreviewState, TheKeyChangesWithLanguageScaleMarginsAndTheCallersState)
{
    PrintPreviewState state = invoiceState();
    const auto before = state.key(QStringLiteral("decimals"));
    EXPECT_EQ(state.key(QStringLiteral("decimals")), before);
    EXPECT_NE(state.key(QStringLiteral("no decimals")), before);
    PrintPreviewState other = state;
    other.setLanguage(QStringLiteral("ps"));
    EXPECT_NE(other.key(QStringLiteral("decimals")), before);
    other = state;
    other.setScalePercent(80);
    EXPECT_NE(other.key(QStringLiteral("decimals")), before);
    other = state;
    other.setMargins({std::nullopt, 3.0});
    EXPECT_NE(other.key(QStringLiteral("decimals")), before);
}

TEST(PrintPreviewState, LabelsNamesAndHeaderWidths)
{
    EXPECT_EQ(invoiceState().marginButtonLabel(), QStringLiteral("Print Margins"));
    EXPECT_EQ(invoiceState(std::nullopt, {12.0, std::nullopt}).marginButtonLabel(), QStringLiteral("Print Margins  12/0mm"));
    EXPECT_EQ(invoiceState(std::nullopt, {7.6, 4.4}).marginButtonLabel(), QStringLiteral("Print Margins  8/4mm"));
    EXPECT_EQ(invoiceState().scaleLabel(0), QStringLiteral("Scale  Auto (fit printer)"));
    EXPECT_EQ(invoiceState().scaleLabel(85), QStringLiteral("Scale  85%"));
    EXPECT_EQ(PrintPreviewState::scaleSteps(), (QList<int>{0, 70, 75, 80, 85, 90, 95, 100, 105, 110}));
    EXPECT_EQ(invoiceState(1.2).scaleValue(), 120) << "a stored step outside the list keeps its value";

    EXPECT_EQ(PrintPreviewState::sharedFileName(QStringLiteral("Invoice INV-00012.pdf")),
              QStringLiteral("Invoice_INV-00012.pdf"));
    EXPECT_EQ(PrintPreviewState::sharedFileName(QStringLiteral("فاکتور/1:2.pdf")), QStringLiteral("_______1_2.pdf"));

    EXPECT_TRUE(PrintPreviewState::headerIsNarrow(800, true));
    EXPECT_FALSE(PrintPreviewState::headerIsNarrow(800, false));
    EXPECT_TRUE(PrintPreviewState::headerIsNarrow(559, false));
    EXPECT_FALSE(PrintPreviewState::headerIsNarrow(900, true));
}

TEST(PrintMarginForm, FieldsShowWholeOrOneDecimalAndReadBackClamped)
{
    const PrintMarginForm opened = PrintMarginForm::from({10.0, std::nullopt});
    EXPECT_EQ(opened.leftText, QStringLiteral("10"));
    EXPECT_TRUE(opened.rightText.isEmpty());
    EXPECT_EQ(PrintMarginForm::fieldText(7.46), QStringLiteral("7.5"));

    PrintMarginForm typed{QStringLiteral("30"), QStringLiteral("1.2.3")};
    EXPECT_EQ(typed.chosen(), (PrintMargins{25.0, std::nullopt}));
    typed.reset();
    EXPECT_TRUE(typed.chosen().isEmpty());
}

TEST(MasterDataNames, TrimmedAndBlankOptionalsBecomeNone)
{
    EXPECT_FALSE(masterDataNames(QStringLiteral("   "), QStringLiteral("x"), QString()));
    EXPECT_EQ(masterDataNames(QStringLiteral("  Nike "), QStringLiteral("   "), QStringLiteral(" \n ")),
              (MasterDataNames{QStringLiteral("Nike"), std::nullopt, std::nullopt}));
    EXPECT_EQ(masterDataNames(QStringLiteral("Kg"), QStringLiteral(" کیلو "), QStringLiteral(" weight ")),
              (MasterDataNames{QStringLiteral("Kg"), QStringLiteral("کیلو"), QStringLiteral("weight")}));
    EXPECT_EQ(masterDataTypeLabel(MasterDataType::manufacturer), QStringLiteral("Manufacturer"));
}
