/*
 * Exercises the helpers around a sale: text-valued feature switches, tax and currency proposals,
 * the conversion line, the currency chips, the credit limit dialog and unit options. The plain
 * tests pass maps and structs straight to the functions, while the fixture-based ones first write
 * rows to the fixture's database and then let a loader or widget read them back. Rows added within
 * one test pile up, so its later checks depend on its earlier inserts. Tables of cases run in
 * loops that stream the case into the failure text.
 */
#include "domain/accounting/currency_suggestion.h"
#include "domain/settings/feature_flags.h"
#include "domain/stock/unit_options.h"
#include "sales_fixture.h"
#include "session/feature_flags_provider.h"
#include "ui/widgets/credit_limit_dialog.h"
#include "ui/widgets/currency_chip_picker.h"

#include <QDialog>
#include <QLabel>

namespace {

TEST(FeatureSwitches, OnOnlyForExactlyTrueAndCategoriesOffOnlyForExactlyFalse)
{
    // Matching is exact and case-sensitive. "TRUE" and "1" do not switch a feature on, and "False"
    // does not switch a category off.
    const FeatureFlagMap flags{{QStringLiteral("use_imei"), QStringLiteral("TRUE")},
                               {QStringLiteral("use_batch"), QStringLiteral("true")},
                               {QStringLiteral("show_category"), QStringLiteral("False")},
                               {QStringLiteral("show_brand"), QStringLiteral("1")}};
    EXPECT_FALSE(settingIsOn(flags, QStringLiteral("use_imei")));
    EXPECT_TRUE(settingIsOn(flags, QStringLiteral("use_batch")));
    EXPECT_FALSE(settingIsOn(flags, QStringLiteral("show_brand")));
    EXPECT_FALSE(settingIsOn(flags, QStringLiteral("use_expiry")));
    EXPECT_TRUE(settingIsNotOff(flags, QStringLiteral("show_category")));
    // A missing key gives opposite answers: settingIsOn treats use_expiry as off, settingIsNotOff
    // treats show_category as on. Swapping the two readers would therefore flip features wherever
    // no row is stored.
    EXPECT_TRUE(settingIsNotOff({}, QStringLiteral("show_category")));
    EXPECT_FALSE(settingIsNotOff({{QStringLiteral("show_category"), QStringLiteral("false")}}, QStringLiteral("show_category")));
}

TEST(FeatureSwitches, LabelsAndCountOfTheCustomFields)
{
    // Labels are trimmed, and one made only of blanks counts as missing. Field 2 is blank and
    // field 3 absent, yet both fall back to their numbered name.
    const FeatureFlagMap flags{{QStringLiteral("custom_field1_label"), QStringLiteral("  Colour ")},
                               {QStringLiteral("custom_field2_label"), QStringLiteral("   ")}};
    EXPECT_EQ(customFieldLabelsOf(flags),
              (QStringList{QStringLiteral("Colour"), QStringLiteral("Custom Field 2"), QStringLiteral("Custom Field 3")}));
    struct Case {
        const char* stored;
        int count;
    };
    // A nullptr leaves the key out of the map, which is kept apart from a stored empty text; both
    // count as 0, as does "abc". The 7 shows that the count is not capped at the three labels
    // above.
    const Case cases[] = {{nullptr, 0}, {"", 0}, {"abc", 0}, {"2", 2}, {"7", 7}};
    for (const Case& c : cases) {
        FeatureFlagMap map;
        if (c.stored)
            map.insert(QStringLiteral("misc_custom_fields_count"), QString::fromLatin1(c.stored));
        EXPECT_EQ(miscCustomFieldsCountOf(map), c.count) << (c.stored ? c.stored : "missing");
    }
}

TEST(FeatureSwitches, TheDefaultTaxIsProposedOnlyForABlankFieldWithTaxOn)
{
    struct Case {
        const char* name;
        QString current;
        bool taxOn;
        double rate;
        // nullopt means the field is left as it is. A typed "0" is a value to keep, while "" and "
        // " are blank and receive 5.0. A rate of 0 yields nullopt, not a proposal of 0.
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"tax on, empty field, rate 5", "", true, 5, 5.0},         {"blanks count as empty", "  ", true, 5, 5.0},
        {"a field holding 0 is kept", "0", true, 5, std::nullopt}, {"rate 0 proposes nothing", "", true, 0, std::nullopt},
        {"tax off proposes nothing", "", false, 5, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultTaxRateFor(c.current, c.taxOn, c.rate), c.expected) << c.name;
}

// Adds nothing to the fixture; it only gives these tests their own suite name while they share its
// database and ids.
class SaleSupportTest : public SaleEditorTest {};

TEST_F(SaleSupportTest, SwitchRowsAndTheFirstRowOfAKey)
{
    // Two rows share one key but disagree in value, so the result tells which row was read.
    // "a-first" sorts before "b-second" and carries another tenant, which shows that the lookup
    // does not filter by tenant.
    setSetting(QStringLiteral("b2b_mode"), QStringLiteral("true"), QStringLiteral("tenant-b"), QStringLiteral("a-first"));
    setSetting(QStringLiteral("b2b_mode"), QStringLiteral("false"), {}, QStringLiteral("b-second"));
    setSetting(QStringLiteral("invoice_show_tax"), QStringLiteral("true"));
    // Stored in the same way as the switches but outside their set of keys, so its absence from
    // the result proves that the rows are filtered by key.
    setSetting(QStringLiteral("costing_method"), QStringLiteral("lifo"));
    EXPECT_TRUE(loadSettingIsOn(db(), QStringLiteral("b2b_mode"))) << "the lowest id, whatever its tenant";
    EXPECT_FALSE(loadSettingIsOn(db(), QStringLiteral("use_imei")));
    const FeatureFlagMap rows = loadFeatureFlagRows(db());
    EXPECT_EQ(rows.value(QStringLiteral("invoice_show_tax")), "true");
    EXPECT_FALSE(rows.contains(QStringLiteral("costing_method"))) << "only the switch keys are read";
}

TEST_F(SaleSupportTest, APartyStartsInItsOnlyRunningCurrency)
{
    const QString eur = addCurrency(QStringLiteral("EUR"), 80, false);
    // Each call adds one more balance row for the same customer, so the ids must differ and the
    // checks between the calls see the rows accumulate.
    const auto balance = [this](const QString& id, const QString& currency, double amount) {
        auto row = CurrencyRunningBalancesCompanion::insert(id, tenant, QStringLiteral("customer"), customer, currency);
        row.balance = amount;
        db().currencyRunningBalances().insert(row);
    };
    EXPECT_EQ(suggestDefaultCurrencyId(db(), customer, QStringLiteral("customer"), tenant), std::nullopt) << "no balances";
    // A zero balance does not count: AFN 0 beside USD 50 still leaves USD as the only candidate.
    // Once EUR 20 joins, two balances are open and no currency is proposed.
    balance(QStringLiteral("r1"), afn, 0);
    balance(QStringLiteral("r2"), usd, 50);
    EXPECT_EQ(suggestDefaultCurrencyId(db(), customer, QStringLiteral("customer"), tenant), std::optional<QString>(usd));
    balance(QStringLiteral("r3"), eur, 20);
    EXPECT_EQ(suggestDefaultCurrencyId(db(), customer, QStringLiteral("customer"), tenant), std::nullopt) << "two balances";
}

TEST_F(SaleSupportTest, TheConversionLineUnderAnAmount)
{
    struct Case {
        const char* name;
        std::optional<QString> currency;
        double amount;
        QString text;
    };
    // The amount is multiplied by the rate, 100 * 70 = 7000.00, and a minus sign goes between
    // symbol and figure. QString() equals an empty text in comparison, so a null and an empty
    // result both pass.
    const Case cases[] = {
        {"a foreign amount", usd, 100, QStringLiteral("≈ AFN7000.00 at rate 70.00")},
        {"a negative amount", usd, -2, QStringLiteral("≈ AFN-140.00 at rate 70.00")},
        {"the base shows nothing", afn, 100, QString()},
        {"0 shows nothing", usd, 0, QString()},
        {"no currency shows nothing", std::nullopt, 100, QString()},
        {"a currency that is gone shows nothing", QStringLiteral("cur-gone"), 100, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currencyConversionPreviewText(db(), tenant, c.currency, c.amount), c.text) << c.name;
}

TEST_F(SaleSupportTest, TheChipPickerReportsTheBaseAsNone)
{
    std::vector<std::optional<QString>> picked;
    // The fixture owns the database, so the shared pointer gets a deleter that does nothing; the
    // default one would delete it with the last copy.
    CurrencyChipPicker picker([this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); }, usd,
                              [&picked](std::optional<QString> id) { picked.push_back(id); });
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.currentData().toString(), usd);
    EXPECT_EQ(picker.itemText(0), "AFN (base)");
    picker.setCurrencyId(QStringLiteral("cur-gone"));
    EXPECT_EQ(picker.currentData().toString(), afn) << "an id that is gone shows the base";
    // Emitted by hand in place of a user's choice. The list below holds exactly these two picks,
    // so neither the constructor nor setCurrencyId reports one.
    emit picker.activated(0);
    emit picker.activated(1);
    EXPECT_EQ(picked, (std::vector<std::optional<QString>>{std::nullopt, usd}));

    Currency plain;
    plain.code = QStringLiteral("IRR");
    EXPECT_EQ(currencyChipText(plain), "IRR");
    plain.symbol = QStringLiteral("﷼");
    EXPECT_EQ(currencyChipText(plain), QStringLiteral("﷼ IRR"));
    EXPECT_EQ(currencyChipText(Currency{}), "—");
    // The symbol is set by now, yet the label shows the code alone, unlike the chip text above.
    EXPECT_EQ(currencyChipLabel(plain), "IRR") << "an empty name shows the code";
}

TEST(CreditLimitDialog, ExplainsTheRefusalInTheViolationsCurrency)
{
    // The figures are given by position: 500 is the limit, 450 the current balance and 620 the
    // projected one. Reordering the struct's fields would swap the labels' values.
    const CreditLimitViolation violation{QStringLiteral("USD"), 500, 450, 620};
    // Created without a parent, so the unique_ptr is the owner. The labels are found by object
    // name, and renaming one makes findChild return null.
    std::unique_ptr<QDialog> dialog(makeCreditLimitExceededDialog(nullptr, violation));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("limitValue"))->text(), "USD 500.00");
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("currentValue"))->text(), "USD 450.00");
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("projectedValue"))->text(), "USD 620.00");
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("creditLimitMessage"))->text().contains(QStringLiteral("USD")));
    EXPECT_EQ(creditLimitMoney(QStringLiteral("AFN"), -20), "AFN -20.00");
}

TEST(UnitOptions, LargestFirstWithFallbackNames)
{
    Product product;
    product.unitId = QStringLiteral("pc");
    product.unit2Id = QStringLiteral("box");
    product.unit2Factor = 12;
    product.unit3Id = QStringLiteral("pack");
    product.unit3Factor = 6;
    // "pack" has no entry here, which forces the fallback name "Unit 3" for the third unit.
    const QHash<QString, QString> names{{QStringLiteral("pc"), QStringLiteral("Piece")},
                                        {QStringLiteral("box"), QStringLiteral("Box")}};
    const QList<UnitOption> options = unitOptionsOf(product, names);
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0], (UnitOption{QStringLiteral("box"), 12, QStringLiteral("Box")}));
    EXPECT_EQ(options[1], (UnitOption{QStringLiteral("pack"), 6, QStringLiteral("Unit 3")}));
    EXPECT_EQ(options[2], (UnitOption{QStringLiteral("pc"), 1, QStringLiteral("Piece")}));
    // The hint converts to the base unit: 2 * 12 = 24 without decimals, 0.25 * 6 = 1.50 with two.
    // For the base unit itself it is empty, since it would repeat the quantity.
    EXPECT_EQ(unitQtyHint(options[0], QStringLiteral("Piece"), 2), " (24 Piece)");
    EXPECT_EQ(unitQtyHint(options[1], QStringLiteral("Piece"), 0.25), " (1.50 Piece)");
    EXPECT_EQ(unitQtyHint(options[2], QStringLiteral("Piece"), 2), "");
    // 2.5 per piece times 12 pieces in a box gives 30; the pack's factor of 6 plays no part.
    EXPECT_DOUBLE_EQ(priceForUnitOne(product, 2.5), 30);

    // A product with no units still yields one option, with no id and factor 1, so the list is not
    // empty even then.
    Product single;
    const QList<UnitOption> only = unitOptionsOf(single, {});
    ASSERT_EQ(only.size(), 1);
    EXPECT_EQ(only[0], (UnitOption{std::nullopt, 1, QStringLiteral("Unit")}));
}

} // namespace
