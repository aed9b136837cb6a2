/*
 * Checks the logic behind the product form without building a window. Settings rows become
 * switches, the switches decide the focus order and the field widths, and small functions turn
 * units, currencies and typed text into what the form shows. Longer sets of inputs stand in tables
 * walked by a loop, where a failure prints the name or input of its case. The tests share no
 * state, so each can run alone.
 */
#include "features/catalogue/add_edit_product_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ProductFormSwitches, OnlyExactlyTrueTurnsASwitchOnAndOnlyExactlyFalseHidesTheCategory)
{
    struct Case {
        const char* name;
        FeatureFlagMap flags;
        ProductFormSwitches expected;
    };
    ProductFormSwitches allOn;
    // The chain leaves out the category, which is on by default, and the custom fields, which
    // depend on a count and not on a switch.
    allOn.showGenericName = allOn.useBatch = allOn.showBrand = allOn.showManufacturer = allOn.useImei = allOn.useExpiry = true;
    ProductFormSwitches noCategory;
    noCategory.showCategory = false;
    ProductFormSwitches counted;
    // The count stays 7 although there are only three labels, so code that uses it as an index has
    // to cap it first. Labels are trimmed: " Colour " becomes "Colour", while a blank or absent
    // one takes its numbered text.
    counted.customFieldCount = 7;
    counted.customFieldLabels = QStringList{"Colour", "Custom Field 2", "Custom Field 3"};
    // A feature needs the exact text "true", compared without trimming, and the category goes only
    // with the exact text "false". A mistyped value therefore leaves each switch at its default.
    const Case cases[] = {
        {"no rows: category on, the rest off, no custom fields", {}, ProductFormSwitches{}},
        {"every switch exactly true",
         {{"show_generic_name", "true"},
          {"use_batch", "true"},
          {"show_brand", "true"},
          {"show_manufacturer", "true"},
          {"use_imei", "true"},
          {"use_expiry", "true"}},
         allOn},
        {"True, 1 and yes are not true",
         {{"show_generic_name", "True"}, {"use_batch", "1"}, {"show_brand", "yes"}, {"use_expiry", " true"}},
         ProductFormSwitches{}},
        {"an empty or other category value keeps it on", {{"show_category", ""}}, ProductFormSwitches{}},
        {"FALSE keeps the category on", {{"show_category", "FALSE"}}, ProductFormSwitches{}},
        {"false hides the category", {{"show_category", "false"}}, noCategory},
        {"a count above three is kept as stored; blank labels fall back",
         {{"misc_custom_fields_count", "7"}, {"custom_field1_label", " Colour "}, {"custom_field2_label", "   "}},
         counted},
        {"a count that is no whole number is 0", {{"misc_custom_fields_count", "2.5"}}, ProductFormSwitches{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(productFormSwitchesOf(c.flags), c.expected) << c.name;
}

TEST(ProductFormFocus, EnterAndPicksWalkTheTableSkippingHiddenControls)
{
    ProductFormSwitches none;
    none.showCategory = false;
    ProductFormSwitches all;
    all.showGenericName = all.useBatch = all.showBrand = all.showManufacturer = true;
    all.customFieldCount = 3;
    // With two custom fields the walk ends at custom2, where three would lead on to custom3.
    ProductFormSwitches two;
    two.customFieldCount = 2;
    struct Case {
        const char* from;
        // Points at one of the locals of this test, which outlive the table.
        const ProductFormSwitches* switches;
        // Passed apart from the switches because this control also depends on the form having an
        // expiry date.
        bool alertMonths;
        const char* to;
    };
    const ProductFormSwitches defaults;
    // A hidden control is skipped by naming the next one shown: after sku comes batch when it is
    // on, otherwise productType. The walk ends in "save", which is an action and not a field. A
    // name outside the table, such as stockQty_1, gives an empty text.
    const Case cases[] = {
        {"name", &defaults, false, "barcode"},
        {"name", &all, false, "genericName"},
        {"genericName", &all, false, "barcode"},
        {"barcode", &defaults, false, "sku"},
        {"sku", &defaults, false, "productType"},
        {"sku", &all, false, "batch"},
        {"batch", &all, false, "productType"},
        {"productType", &defaults, false, "category"},
        {"productType", &none, false, "pricingCurrency"},
        {"category", &all, false, "brand"},
        {"category", &defaults, false, "pricingCurrency"},
        {"brand", &all, false, "manufacturer"},
        {"manufacturer", &all, false, "pricingCurrency"},
        {"pricingCurrency", &defaults, false, "purchasePrice"},
        {"purchasePrice", &defaults, false, "sellingPrice"},
        {"sellingPrice", &defaults, false, "lowStock"},
        {"lowStock", &defaults, false, "stockWarehouse"},
        {"stockWarehouse", &defaults, false, "stockQty"},
        {"stockQty", &defaults, false, "unit1"},
        {"unit1", &defaults, false, "unit2"},
        {"unit2", &defaults, false, "unit2Factor"},
        {"unit2Factor", &defaults, false, "unit3"},
        {"unit3", &defaults, false, "unit3Factor"},
        {"unit3Factor", &defaults, false, "details"},
        {"unit3Factor", &defaults, true, "alertMonths"},
        {"alertMonths", &defaults, true, "details"},
        {"details", &defaults, false, "save"},
        {"details", &two, false, "custom1"},
        {"custom1", &two, false, "custom2"},
        {"custom2", &two, false, "save"},
        {"custom2", &all, false, "custom3"},
        {"custom3", &all, false, "save"},
        {"stockQty_1", &defaults, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextProductFocus(QString::fromLatin1(c.from), *c.switches, c.alertMonths), QString::fromLatin1(c.to)) << c.from;
}

TEST(ProductFormHints, TheChainNamesEveryLevelAndAMissingUnitReadsAsADash)
{
    const QHash<QString, QString> names{{"carton", "Carton"}, {"box", "Box"}, {"pc", "Piece"}};
    // An id without a name answers nullopt, as "crate" does below, and the hints then write a
    // dash. The names are captured by copy.
    const UnitNameOf nameOf = [names](const std::optional<QString>& id) -> std::optional<QString> {
        if (!id || !names.contains(*id))
            return std::nullopt;
        return names.value(*id);
    };
    // Each factor counts from the top unit and not from the level above. 120 is the number of
    // pieces in a carton, so a box holds 120 / 10 = 12. Three units need two factors, since the
    // top counts as 1.
    const UnitHierarchy three = UnitHierarchy::topDown({QString("carton"), QString("box"), QString("pc")}, {10.0, 120.0});
    EXPECT_EQ(unitChainHint(three, nameOf), QStringLiteral("1 Carton = 10 Box = 120 Piece · Stock is counted in Piece"));
    EXPECT_EQ(pricePerUnitHint(three, nameOf), QStringLiteral("Prices are per Carton"));
    EXPECT_EQ(stockUnitHint(three, nameOf), QStringLiteral("Quantities are per Carton"));
    const UnitHierarchy gone = UnitHierarchy::topDown({QString("crate"), QString("pc")}, {6.0});
    EXPECT_EQ(unitChainHint(gone, nameOf), QStringLiteral("1 — = 6 Piece · Stock is counted in Piece"));
    EXPECT_EQ(pricePerUnitHint(gone, nameOf), QStringLiteral("Prices are per —"));
    // A single unit has no factor and nothing to convert, so all three hints stay empty.
    const UnitHierarchy one = UnitHierarchy::topDown({QString("pc")}, {});
    EXPECT_EQ(unitChainHint(one, nameOf), QString()) << "one level shows the example text instead";
    EXPECT_EQ(pricePerUnitHint(one, nameOf), QString());
    EXPECT_EQ(stockUnitHint(one, nameOf), QString());
}

TEST(ProductFormCurrency, ThePickerMarksTheBaseAndThePricesShowTheChosenSymbol)
{
    Currency afn;
    afn.id = "afn";
    afn.code = "AFN";
    afn.nameEn = "Afghani";
    afn.symbol = QStringLiteral("؋");
    afn.isBase = true;
    Currency usd;
    usd.id = "usd";
    usd.code = "USD";
    usd.nameEn = "Dollar";
    usd.symbol = "$";
    // The base stands second, which tells the two fallbacks apart: no id gives the base, AFN,
    // while an unknown id gives the first row, USD. The choices keep the order of the table.
    const std::vector<Currency> table{usd, afn};
    EXPECT_EQ(currencyChoices(table), (QList<CurrencyChoice>{{"usd", "Dollar (USD)"}, {"afn", "Afghani (AFN) (base)"}}));
    EXPECT_EQ(chosenCurrencyId(table, std::nullopt), QStringLiteral("afn")) << "none means the base";
    EXPECT_EQ(chosenCurrencyId(table, QStringLiteral("usd")), QStringLiteral("usd"));
    EXPECT_EQ(chosenCurrencyId(table, QStringLiteral("gone")), QStringLiteral("usd")) << "a missing id shows the first row";
    // An empty table has no row to fall back on, and the id asked for is not simply handed back.
    EXPECT_EQ(chosenCurrencyId({}, QStringLiteral("usd")), std::nullopt);
    usd.isBase = false;
    EXPECT_EQ(chosenCurrencyId({usd}, std::nullopt), QStringLiteral("usd")) << "without a base the first row";

    const std::vector<Currency> sorted{afn, usd};
    // The first argument is the symbol used when no currency is chosen; a chosen currency brings
    // its own. A space is added after the symbol, but an empty symbol does not leave a lone space.
    EXPECT_EQ(priceSymbolPrefix(QStringLiteral("؋"), sorted, QStringLiteral("usd")), QStringLiteral("$ "));
    EXPECT_EQ(priceSymbolPrefix(QStringLiteral("؋"), sorted, QStringLiteral("afn")), QStringLiteral("؋ "));
    EXPECT_EQ(priceSymbolPrefix(QStringLiteral("؋"), sorted, std::nullopt), QStringLiteral("؋ "));
    EXPECT_EQ(priceSymbolPrefix(QString(), sorted, std::nullopt), QString()) << "no symbol, no prefix";
}

TEST(ProductFormLayout, BasicFieldsShareTheSpareWidthByWeightAndKeepTheirMinimums)
{
    const QList<FieldWidth> three = basicInfoFields(ProductFormSwitches{});
    // 400 − 84 − 42 leaves 274, less than the 500 the three minimums need, and the fields still do
    // not shrink. At 1000 a weight of 1 earns 374 / 3.6, about 103.9, on top of the minimum. Those
    // widths add up to 872 of 874, as whole pixels leave a small rest.
    EXPECT_EQ(basicInfoWidths(400, three), (QList<int>{200, 170, 130})) << "narrow: every field its minimum";
    // 1000 − 84 − 42 = 874 available; 374 spare over weights 3.6.
    EXPECT_EQ(basicInfoWidths(1000, three), (QList<int>{350, 294, 228}));
    // Generic name and batch join the three fields, which raises the sum of the minimums from 500
    // to 820.
    ProductFormSwitches all;
    all.showGenericName = all.useBatch = true;
    const QList<FieldWidth> five = basicInfoFields(all);
    ASSERT_EQ(five.size(), 5);
    // The available width stops at 1250: 1250 − 820 = 430 spare over weights 5.95.
    EXPECT_EQ(basicInfoWidths(3000, five), basicInfoWidths(1500, five));
    // 430 / 5.95 gives about 72.3 for a weight of 1, and the first field adds its share to its
    // minimum.
    EXPECT_EQ(basicInfoWidths(3000, five).first(), 304);
}

TEST(ProductFormNumbers, NumbersAreReadLikeTheFormReadsThem)
{
    using Kind = FormNumber::Kind;
    struct Case {
        const char* text;
        Kind kind;
        double value;
    };
    // Persian and Arabic digits and the decimal sign ٫ read like their ASCII forms, and outer
    // blanks are dropped. A comma is no decimal sign, so "1,5" is refused. 1e400 is beyond the
    // range of a double, about 1.8e308, and counts as not finite.
    const Case cases[] = {
        {"12.5", Kind::number, 12.5},     {" 3 ", Kind::number, 3},      {"۱۲٫۵", Kind::number, 12.5},
        {"٣", Kind::number, 3},           {"", Kind::notNumber, 0},      {"abc", Kind::notNumber, 0},
        {"1,5", Kind::notNumber, 0},      {"nan", Kind::notFinite, 0},   {"-inf", Kind::notFinite, 0},
        {"Infinity", Kind::notFinite, 0}, {"1e400", Kind::notFinite, 0}, {"-2", Kind::number, -2},
    };
    for (const Case& c : cases) {
        const FormNumber read = readFormNumber(QString::fromUtf8(c.text));
        // The value is 0 for every refused text, so it cannot tell a typed zero from a refusal;
        // only the kind can.
        EXPECT_EQ(read.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(read.value, c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(formNumberOr(QStringLiteral("x"), 5), 5);
}

} // namespace
