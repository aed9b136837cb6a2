// The category and register forms as values, and the categories', register's and custodians'
// reads from a real business file.
#include "asset_fixture.h"
#include "features/assets/asset_categories_state.h"
#include "features/assets/asset_register_state.h"
#include "features/assets/assets_queries.h"
#include "base/depot_money.h"
#include "base/localization/translate.h"

#include <gtest/gtest.h>

namespace asset_register_state_test {

// Looks a preset up by its code and throws for an unknown one, so a mistyped code fails the test
// instead of checking some other policy. The result refers into the collection that
// assetCategoryPresets() gives out and is not a copy.
const AssetCategoryPreset& preset(const char* code)
{
    for (const AssetCategoryPreset& p : assetCategoryPresets())
        if (p.code == QLatin1String(code))
            return p;
    throw std::out_of_range(code);
}

// Turns an optional amount into one text, so a table can hold amounts and missing amounts in the
// same column: 1333.333 gives "1,333.33" and no value gives "none". It also fixes the comparison
// at two decimals.
QString money(const std::optional<double>& amount)
{
    return amount ? voucherMoney(QString(), *amount) : QStringLiteral("none");
}

// The example is one month's charge on a cost of 100,000. Vehicles: 100,000 less 20% is 80,000,
// over 60 months 1,333.33. Computers: 100,000 × 2 / 36 = 5,555.56, and an empty factor gives the
// same because it counts as 2. Where a needed field is no usable number there is no amount at all;
// a life of 0 belongs here since it cannot divide.
TEST(AssetCategoryForm, TheExampleFollowsTheTypedPolicy)
{
    const struct {
        const char* what;
        const char* preset;
        QString life;
        QString salvage;
        QString factor;
        QString shown;
    } cases[] = {
        {"vehicles, straight line less 20%", "VEH", {}, {}, QStringLiteral("2"), QStringLiteral("1,333.33")},
        {"computers, factor 2", "COMP", {}, {}, QStringLiteral("2"), QStringLiteral("5,555.56")},
        {"computers, factor left empty", "COMP", {}, {}, QString(), QStringLiteral("5,555.56")},
        {"land has no depreciation", "LAND", {}, {}, QStringLiteral("2"), QStringLiteral("none")},
        {"a life of letters", "VEH", QStringLiteral("five"), {}, QStringLiteral("2"), QStringLiteral("none")},
        {"a salvage of letters", "VEH", {}, QStringLiteral("ten"), QStringLiteral("2"), QStringLiteral("none")},
        {"a factor that is no finite number", "COMP", {}, {}, QStringLiteral("inf"), QStringLiteral("none")},
        {"a life of 0", "FURN", QStringLiteral("0"), {}, QStringLiteral("2"), QStringLiteral("none")},
    };
    for (const auto& c : cases) {
        AssetCategoryForm form;
        form.clear();
        form.applyPreset(preset(c.preset), QStringLiteral("label"));
        // An empty life or salvage in the table means "keep the preset's figure", so these two are
        // only replaced when given. The factor below is always replaced, which is how the case of
        // an empty factor is reached.
        if (!c.life.isEmpty())
            form.usefulLife = c.life;
        if (!c.salvage.isEmpty())
            form.salvagePercent = c.salvage;
        form.decliningFactor = c.factor;
        EXPECT_EQ(money(form.exampleAmount()), c.shown) << c.what;
        // The text must be empty exactly when there is no amount, so the form does not show a
        // sentence with a hole in it.
        EXPECT_EQ(form.exampleText().isEmpty(), c.shown == QLatin1String("none")) << c.what;
    }
    AssetCategoryForm vehicles;
    vehicles.applyPreset(preset("VEH"), QStringLiteral("Vehicles"));
    EXPECT_TRUE(vehicles.exampleText().contains(QStringLiteral("1,333.33"))) << vehicles.exampleText().toStdString();
    EXPECT_TRUE(vehicles.exampleText().contains(QStringLiteral("100,000.00"))) << vehicles.exampleText().toStdString();
}

// Each refusal must carry the key of its own field, and a field the method does not use must not
// block saving. Straight line ignores a factor of "x" and stores 2; "none" ignores all three and
// stores a life of 0. A life of 12.5 is refused because months are counted whole.
TEST(AssetCategoryForm, ANonNumberIsRefusedWithItsFieldOnlyWhereTheMethodUsesIt)
{
    const struct {
        const char* what;
        QString method;
        QString life;
        QString salvage;
        QString factor;
        QString key;
        // The saved figures are compared only in rows without a key. In the refused rows the zeros
        // are fillers.
        qint64 savedLife;
        double savedFactor;
    } cases[] = {
        {"life of letters", QStringLiteral("straight_line"), QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("2"),
         QStringLiteral("assetUsefulLifeInvalid"), 0, 0},
        {"life with a fraction", QStringLiteral("straight_line"), QStringLiteral("12.5"), QStringLiteral("0"), QStringLiteral("2"),
         QStringLiteral("assetUsefulLifeInvalid"), 0, 0},
        {"salvage of letters", QStringLiteral("straight_line"), QStringLiteral("60"), QStringLiteral("x"), QStringLiteral("2"),
         QStringLiteral("assetSalvageInvalid"), 0, 0},
        {"factor not finite", QStringLiteral("declining_balance"), QStringLiteral("36"), QStringLiteral("0"), QStringLiteral("nan"),
         QStringLiteral("assetDecliningFactorInvalid"), 0, 0},
        {"factor of letters unused by straight line", QStringLiteral("straight_line"), QStringLiteral("60"), QStringLiteral("0"),
         QStringLiteral("x"), {}, 60, 2},
        {"empty factor counts 2", QStringLiteral("declining_balance"), QStringLiteral("36"), QStringLiteral("0"), QString(), {}, 36, 2},
        {"none hides the policy fields", QStringLiteral("none"), QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("x"), {}, 0, 2},
    };
    for (const auto& c : cases) {
        AssetCategoryForm form;
        // Code and name are the same in each case, so the policy fields alone make the difference.
        form.code = QStringLiteral("C");
        form.name = QStringLiteral("Cat");
        form.method = c.method;
        form.usefulLife = c.life;
        form.salvagePercent = c.salvage;
        form.decliningFactor = c.factor;
        // Stays empty when input() does not throw, and this stands for acceptance in the
        // comparison below. Another kind of exception is not caught here and fails the test.
        QString key;
        AssetCategoryInput input;
        try {
            input = form.input();
        } catch (const DomainInputError& refused) {
            key = refused.key();
        }
        EXPECT_EQ(key, c.key) << c.what;
        if (c.key.isEmpty()) {
            EXPECT_EQ(input.usefulLifeMonths, c.savedLife) << c.what;
            EXPECT_EQ(input.decliningFactor, c.savedFactor) << c.what;
        }
    }
}

// The three ledger choices live longer than the rest of the form: clear() keeps them, and
// proposeLedgers() fills only those still empty. This spares a user who enters several categories
// from choosing the same accounts again.
TEST(AssetCategoryForm, AccountsSurviveANewFormAMethodOfNoneAndTheProposals)
{
    AssetLedgerAccounts standard;
    standard.asset.id = QStringLiteral("a1500");
    standard.accumDep.id = QStringLiteral("a1590");
    standard.expense.id = QStringLiteral("a5500");
    AssetCategoryForm form;
    // A new form keeps the account chosen on the last one.
    form.expenseAccountId = QStringLiteral("own-expense");
    form.clear();
    // The asset and accumulated depreciation ledgers are still empty and take the proposals; the
    // expense ledger already has a choice and must not be overwritten.
    form.proposeLedgers(standard);
    EXPECT_EQ(form.assetAccountId, QStringLiteral("a1500"));
    EXPECT_EQ(form.accumDepAccountId, QStringLiteral("a1590"));
    EXPECT_EQ(form.expenseAccountId, QStringLiteral("own-expense"));
    // Proposals are not the user's input.
    EXPECT_FALSE(form.changed());
    form.code = QStringLiteral("L");
    form.name = QStringLiteral("Land");
    form.method = QStringLiteral("none");
    // Shows that the proposals did not merely switch change tracking off: real typing still
    // counts.
    EXPECT_TRUE(form.changed());
    const AssetCategoryInput input = form.input();
    // A method of "none" does not use these accounts, yet they must reach the saved input, so that
    // switching the method back later finds them again.
    EXPECT_EQ(input.accumDepCoaAccountId, QStringLiteral("a1590"));
    EXPECT_EQ(input.depExpenseCoaAccountId, QStringLiteral("own-expense"));
    form.clear();
    // The second clear() resets the method to straight line and empties the code, but the accounts
    // remain.
    EXPECT_EQ(form.accumDepAccountId, QStringLiteral("a1590"));
    EXPECT_EQ(form.method, QStringLiteral("straight_line"));
    EXPECT_TRUE(form.code.isEmpty());
}

// The stored method is not one of straight_line, declining_balance and none. Opening and saving
// such a category must not turn it into one of them, as that would change how its assets are
// depreciated.
TEST(AssetCategoryForm, AStoredMethodOutsideTheThreeOpensAsItIs)
{
    FixedAssetCategory stored;
    stored.id = QStringLiteral("c1");
    stored.code = QStringLiteral("OLD");
    stored.nameEn = QStringLiteral("Older");
    stored.depreciationMethod = QStringLiteral("written_down_value");
    stored.usefulLifeMonths = 48;
    stored.salvagePercent = 12.5;
    stored.decliningFactor = 1.5;
    AssetCategoryForm form;
    form.startEdit(stored);
    EXPECT_EQ(form.method, QStringLiteral("written_down_value"));
    EXPECT_EQ(form.storedMethod(), QStringLiteral("written_down_value"));
    EXPECT_TRUE(form.showsPolicy());
    // The stored 12.5 is shown with two decimals. The next check proves that this reformatting
    // does not count as a change by the user.
    EXPECT_EQ(form.salvagePercent, QStringLiteral("12.50"));
    EXPECT_FALSE(form.changed());
    // The factor comes back as stored, 1.5, and not as the 2 that an empty field would give.
    EXPECT_EQ(form.input().decliningFactor, 1.5);
    EXPECT_EQ(form.input().depreciationMethod, QStringLiteral("written_down_value"));
    EXPECT_EQ(depreciationMethodLabelKey(form.method), QStringLiteral("depMethodWdv"));
}

// The policy text joins method, life and salvage, leaving the salvage out when it is 0 and showing
// decimals only when needed: 20 gives "20%", 2.5 gives "2.50%". A method of "none" shows its label
// alone, even with a salvage of 5 stored.
TEST(AssetCategoryList, PolicyAndLedgerTexts)
{
    const auto category = [](const char* method, qint64 life, double salvage) {
        FixedAssetCategory c;
        c.depreciationMethod = QString::fromLatin1(method);
        c.usefulLifeMonths = life;
        c.salvagePercent = salvage;
        return c;
    };
    const struct {
        FixedAssetCategory category;
        QString policy;
    } policies[] = {
        {category("straight_line", 60, 20), kv::t(QStringLiteral("depMethodStraightLine")) + QStringLiteral(" · 60 · 20%")},
        {category("declining_balance", 36, 0), kv::t(QStringLiteral("depMethodDeclining")) + QStringLiteral(" · 36")},
        {category("none", 0, 5), kv::t(QStringLiteral("depMethodNone"))},
        {category("straight_line", 84, 2.5), kv::t(QStringLiteral("depMethodStraightLine")) + QStringLiteral(" · 84 · 2.50%")},
    };
    for (const auto& c : policies)
        EXPECT_EQ(categoryPolicyText(c.category), c.policy);
    // The slash appears only between two codes. With one missing the other stands alone, and with
    // both missing a dash fills the cell. The asset ledger 1500 in the row must not show up in
    // this text.
    const struct {
        std::optional<QString> accum;
        std::optional<QString> expense;
        QString shown;
    } ledgers[] = {
        {QStringLiteral("1590"), QStringLiteral("5500"), QStringLiteral("1590 / 5500")},
        {std::nullopt, QStringLiteral("5500"), QStringLiteral("5500")},
        {QStringLiteral("1590"), std::nullopt, QStringLiteral("1590")},
        {std::nullopt, std::nullopt, QStringLiteral("—")},
    };
    for (const auto& c : ledgers)
        EXPECT_EQ(categoryLedgerText(AssetCategoryListRow{{}, QStringLiteral("1500"), c.accum, c.expense}), c.shown);
    // A state that has not read anything yet must count 0 and not fail.
    EXPECT_EQ(AssetCategoriesState().count(), 0);
}

// Builds a category in memory with only the fields that matter for the policy. The id is fixed to
// "cat" so a test can see that the form took it over.
FixedAssetCategory policyCategory(const char* method, qint64 life, double salvagePercent, double factor)
{
    FixedAssetCategory c;
    c.id = QStringLiteral("cat");
    c.depreciationMethod = QString::fromLatin1(method);
    c.usefulLifeMonths = life;
    c.salvagePercent = salvagePercent;
    c.decliningFactor = factor;
    return c;
}

// Applying a category turns its policy into the asset's own fields. A declining balance becomes a
// written-down value with a yearly rate: factor 2 over 36 months is 2 / 36 × 12 = 66.67%. The
// salvage is worked out only from a usable cost: 10% of 50,000 gives 5,000, while a cost of 0 or
// of letters leaves what was there.
TEST(AssetRegisterForm, ACategoryFillsThePolicyAndTheSalvageOfATypedCost)
{
    const struct {
        const char* what;
        FixedAssetCategory category;
        QString cost;
        QString method;
        QString life;
        QString rate;
        QString salvage;
    } cases[] = {
        {"declining 36 months factor 2", policyCategory("declining_balance", 36, 0, 2), QStringLiteral("0"),
         QStringLiteral("written_down_value"), QStringLiteral("36"), QStringLiteral("66.67"), QStringLiteral("7")},
        {"10% salvage after a cost", policyCategory("straight_line", 60, 10, 2), QStringLiteral("50000"), QStringLiteral("straight_line"),
         QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("5000")},
        {"10% salvage before any cost", policyCategory("straight_line", 60, 10, 2), QStringLiteral("0"), QStringLiteral("straight_line"),
         QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("7")},
        {"a cost of letters leaves salvage", policyCategory("straight_line", 60, 10, 2), QStringLiteral("abc"),
         QStringLiteral("straight_line"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("7")},
        {"none", policyCategory("none", 0, 0, 2), QStringLiteral("100"), QStringLiteral("none"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("7")},
    };
    for (const auto& c : cases) {
        AssetRegisterForm form;
        form.startNew(QStringLiteral("FA-00001"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        // The cost has to be in the form before the category is applied, because the salvage is
        // computed at that moment.
        form.cost = c.cost;
        // The 7 is a marker: finding it again afterwards proves that the salvage was left alone,
        // which an initial 0 could not show.
        form.salvageValue = QStringLiteral("7");
        form.applyCategory(c.category);
        EXPECT_EQ(form.categoryId, QStringLiteral("cat")) << c.what;
        EXPECT_EQ(form.method, c.method) << c.what;
        EXPECT_EQ(form.usefulLife, c.life) << c.what;
        EXPECT_EQ(form.wdvRate, c.rate) << c.what;
        EXPECT_EQ(form.salvageValue, c.salvage) << c.what;
    }
}

// Straight line: 120,000 / 60 = 2,000.00. Written-down value: 20% of 100,000 is 20,000 a year, a
// twelfth of it 1,666.67. A cost of 0, a figure in letters or a method of "none" gives no preview
// instead of a misleading 0.00.
TEST(AssetRegisterForm, ThePreviewShowsOneMonthToTheCent)
{
    const struct {
        const char* what;
        QString method;
        QString cost;
        QString salvage;
        QString life;
        QString rate;
        QString shown;
    } cases[] = {
        {"straight line 120,000 over 60", QStringLiteral("straight_line"), QStringLiteral("120000"), QStringLiteral("0"), QStringLiteral("60"),
         QStringLiteral("0"), QStringLiteral("2,000.00")},
        {"WDV 20% on 100,000", QStringLiteral("written_down_value"), QStringLiteral("100000"), QStringLiteral("0"), QStringLiteral("60"),
         QStringLiteral("20"), QStringLiteral("1,666.67")},
        {"cost 0", QStringLiteral("straight_line"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("0"),
         QStringLiteral("none")},
        {"cost of letters", QStringLiteral("straight_line"), QStringLiteral("lots"), QStringLiteral("0"), QStringLiteral("60"),
         QStringLiteral("0"), QStringLiteral("none")},
        {"life of letters", QStringLiteral("straight_line"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("ten"),
         QStringLiteral("0"), QStringLiteral("none")},
        {"none", QStringLiteral("none"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("0"),
         QStringLiteral("none")},
    };
    for (const auto& c : cases) {
        AssetRegisterForm form;
        form.method = c.method;
        form.cost = c.cost;
        form.salvageValue = c.salvage;
        form.usefulLife = c.life;
        form.wdvRate = c.rate;
        EXPECT_EQ(money(form.previewAmount()), c.shown) << c.what;
    }
    // Only the cost is set, so this also pins the defaults of a fresh form: straight line, 60
    // months and no salvage, giving 2,000.00.
    AssetRegisterForm shown;
    shown.cost = QStringLiteral("120000");
    EXPECT_EQ(shown.previewText(QStringLiteral("AFN")),
              kv::t(QStringLiteral("monthlyDepreciationExample"), {{QStringLiteral("cost"), QStringLiteral("AFN120,000.00")},
                                                                   {QStringLiteral("amount"), QStringLiteral("AFN2,000.00")},
                                                                   {QStringLiteral("months"), QStringLiteral("60")}}));
    // Without a currency symbol the amount must follow a plain space, with nothing in front of the
    // figure.
    EXPECT_TRUE(shown.previewText(QString()).contains(QStringLiteral(" 2,000.00"))) << shown.previewText(QString()).toStdString();
}

// The two forms reach the same charge by different routes: the category from factor and life, the
// asset from a yearly rate. Take 84 months at factor 1.5: the exact rate charges 100,000 × 1.5 /
// 84 = 1,785.71, but the displayed 21.43% would charge 1,785.83. The form therefore has to
// remember the exact rate behind the rounded text.
TEST(AssetRegisterForm, AnAssetUnderADecliningCategoryChargesTheCategorysExample)
{
    // Three declining policies whose rate is no round number: the asset must charge what the
    // category's example shows, to the cent, and store the rate unrounded.
    const struct {
        qint64 life;
        QString factor;
    } cases[] = {{36, QStringLiteral("2")}, {84, QStringLiteral("1.5")}, {7, QStringLiteral("3")}};
    for (const auto& c : cases) {
        AssetCategoryForm category;
        category.method = QStringLiteral("declining_balance");
        category.usefulLife = QString::number(c.life);
        category.decliningFactor = c.factor;
        AssetRegisterForm asset;
        asset.cost = QStringLiteral("100000");
        // The category passed here repeats the life and factor of the category form above. The two
        // must stay equal, or the comparison below would be between different policies.
        asset.applyCategory(policyCategory("declining_balance", c.life, 0, c.factor.toDouble()));
        EXPECT_EQ(money(asset.previewAmount()), money(category.exampleAmount())) << c.life;
        asset.name = QStringLiteral("Laptop");
        // What is saved must be the full rate and not the two decimals in the field, otherwise the
        // posted depreciation would drift from the example.
        EXPECT_DOUBLE_EQ(asset.input().wdvRatePercent, wdvRateFromDecliningPolicy(c.factor.toDouble(), c.life)) << c.life;
        // A rate the user types again is the typed one.
        asset.wdvRate = QStringLiteral("25");
        EXPECT_DOUBLE_EQ(asset.input().wdvRatePercent, 25.0) << c.life;
    }
}

// Letters or infinity must not slip through as 0, which would save an asset without a cost. An
// empty cost is different and does count as 0. Only fields in use are checked: a life of "x" is
// refused under straight line and ignored under written-down value, where the rate is checked
// instead.
TEST(AssetRegisterForm, ANonNumberIsRefusedWithItsFieldInsteadOfSavedAsZero)
{
    const struct {
        const char* what;
        QString method;
        QString cost;
        QString salvage;
        QString life;
        QString rate;
        QString key;
    } cases[] = {
        {"cost of letters", QStringLiteral("straight_line"), QStringLiteral("ten"), QStringLiteral("0"), QStringLiteral("60"),
         QStringLiteral("0"), QStringLiteral("assetCostInvalid")},
        {"cost not finite", QStringLiteral("straight_line"), QStringLiteral("inf"), QStringLiteral("0"), QStringLiteral("60"),
         QStringLiteral("0"), QStringLiteral("assetCostInvalid")},
        {"salvage of letters", QStringLiteral("straight_line"), QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("60"),
         QStringLiteral("0"), QStringLiteral("assetSalvageTooHigh")},
        {"life of letters", QStringLiteral("straight_line"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("x"),
         QStringLiteral("0"), QStringLiteral("assetUsefulLifeInvalid")},
        {"rate of letters", QStringLiteral("written_down_value"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("60"),
         QStringLiteral("x"), QStringLiteral("assetWdvRateInvalid")},
        {"hidden life of letters", QStringLiteral("written_down_value"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("x"),
         QStringLiteral("20"), {}},
        {"empty cost counts 0", QStringLiteral("straight_line"), QString(), QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("0"),
         {}},
    };
    for (const auto& c : cases) {
        AssetRegisterForm form;
        form.method = c.method;
        form.cost = c.cost;
        form.salvageValue = c.salvage;
        form.usefulLife = c.life;
        form.wdvRate = c.rate;
        QString key;
        try {
            // The returned input is not needed; only whether the call throws, and with which key,
            // matters here.
            form.input();
        } catch (const DomainInputError& refused) {
            key = refused.key();
        }
        EXPECT_EQ(key, c.key) << c.what;
    }
    // An empty status falls back to the registered label, so an asset with no status still shows a
    // readable one.
    const struct {
        QString status;
        QString key;
    } statuses[] = {{QStringLiteral("active"), QStringLiteral("assetStatusActive")},
                    {QStringLiteral("disposed"), QStringLiteral("assetStatusDisposed")},
                    {QStringLiteral("registered"), QStringLiteral("assetStatusRegistered")},
                    {QString(), QStringLiteral("assetStatusRegistered")}};
    for (const auto& c : statuses)
        EXPECT_EQ(assetStatusKey(c.status), c.key) << c.status.toStdString();
}

// Opening an asset and saving it untouched must not alter it. The form shows money rounded to the
// cent but has to give back the stored figure unless the user retypes it.
TEST(AssetRegisterForm, AnEditedAssetKeepsItsCodeAndWhatItHolds)
{
    FixedAsset stored;
    stored.id = QStringLiteral("a1");
    stored.code = QStringLiteral("FA-00007");
    stored.name = QStringLiteral("Van");
    // Names a category that the form has no record of. The link must survive the edit as it is and
    // not be dropped.
    stored.categoryId = QStringLiteral("gone");
    // Figures finer than the cent (a foreign-currency acquisition) are shown rounded.
    stored.originalCost = 1234.567;
    stored.salvageValue = 100.004;
    stored.depreciationMethod = QStringLiteral("straight_line");
    stored.usefulLifeMonths = 48;
    stored.custodianEmployeeId = QStringLiteral("e9");
    stored.acquisitionDate = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
    stored.putToUseDate = QDateTime(QDate(2025, 3, 2), QTime(8, 0));
    AssetRegisterForm form;
    form.startEdit(stored);
    // The shown texts already differ from the stored figures by rounding, so comparing the two
    // directly would wrongly report a change here.
    EXPECT_FALSE(form.changed());
    EXPECT_EQ(form.cost, QStringLiteral("1234.57"));
    const FixedAssetInput input = form.input();
    // The code is left empty in the input of an edit, so saving does not ask for a new or changed
    // code.
    EXPECT_TRUE(input.code.isEmpty());
    EXPECT_EQ(input.categoryId, QStringLiteral("gone"));
    EXPECT_EQ(input.custodianEmployeeId, QStringLiteral("e9"));
    // Saved unchanged, an acquired asset's locked cost is the stored one.
    EXPECT_EQ(input.originalCost, 1234.567);
    // The salvage follows the same rule as the cost: 100.004 is finer than the two decimals of the
    // field, yet comes back in full.
    EXPECT_EQ(input.salvageValue, 100.004);
    EXPECT_EQ(input.usefulLifeMonths, 48);
    form.name = QStringLiteral("Van 2");
    form.cost = QStringLiteral("1234.5");
    EXPECT_TRUE(form.changed());
    // Once the text differs from what the form first showed, the typed figure counts: 1234.5 and
    // no longer 1234.567.
    EXPECT_EQ(form.input().originalCost, 1234.5);
}

// Adds nothing to AssetTest. It gives the read tests a suite name of their own while they keep the
// base fixture's database and helpers.
class AssetListReads : public AssetTest {};

// Two live categories must come back in order of code, each with the codes of its linked ledgers.
// The deleted one and the other tenant's have codes that sort between or before them, so a missing
// filter would show up in the total and in the first rows.
TEST_F(AssetListReads, CategoriesComeByCodeWithTheirAccountCodesAndTheTenantsOnly)
{
    const AssetLedgerAccounts standard = service().ensureLedgerAccounts();
    AssetCategoryInput vehicles = categoryInput(QStringLiteral("VEH"), QStringLiteral("Vehicles"));
    vehicles.assetCoaAccountId = standard.asset.id;
    vehicles.accumDepCoaAccountId = standard.accumDep.id;
    vehicles.depExpenseCoaAccountId = standard.expense.id;
    service().createCategory(vehicles);
    AssetCategoryInput land = categoryInput(QStringLiteral("LAND"), QStringLiteral("Land"), QStringLiteral("none"), 0);
    // Points at a ledger that does not exist. The category must still be listed, with a dash for
    // its ledgers, and not drop out of the page because the link leads nowhere.
    land.accumDepCoaAccountId = QStringLiteral("no-such-account");
    service().createCategory(land);
    const QString gone = service().createCategory(categoryInput(QStringLiteral("AAA"), QStringLiteral("Gone")));
    service().deleteCategory(gone);
    service(otherTenant).createCategory(categoryInput(QStringLiteral("BBB"), QStringLiteral("Theirs")));
    const AssetCategoryPage page = loadAssetCategoryPage(db(), {tenant}, 0);
    // These two checks stop the test before the rows are read by index, which would run past the
    // end of a short page.
    ASSERT_EQ(page.slice.total, 2);
    ASSERT_EQ(page.slice.rows.size(), 2);
    EXPECT_EQ(page.slice.rows[0].category.code, QStringLiteral("LAND"));
    EXPECT_EQ(categoryLedgerText(page.slice.rows[0]), QStringLiteral("—"));
    EXPECT_EQ(page.slice.rows[1].category.code, QStringLiteral("VEH"));
    EXPECT_EQ(page.slice.rows[1].assetAccountCode, QStringLiteral("1500"));
    EXPECT_EQ(categoryLedgerText(page.slice.rows[1]), QStringLiteral("1590 / 5500"));
}

// Covers the order, the size of a page, a page number past the end and the category name, all on
// 17 assets: one full page of 15 and 2 left over.
TEST_F(AssetListReads, TheRegisterPagesLatestFirstAndNamesOnlyLiveCategories)
{
    // The test does not set a category on its assets, so the "Equipment" expected below shows that
    // assetInput() files them under cat-1.
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    for (int i = 1; i <= 17; ++i) {
        // The number is padded with zeros to five digits, 7 becoming FA-00007, so ordering the
        // codes as text equals ordering them by number.
        FixedAssetInput input = assetInput(QStringLiteral("FA-%1").arg(i, 5, 10, QLatin1Char('0')), 100.0 * i);
        // Spreads the assets over three days by the remainder of i: 17 leaves 2 and gets day 3, 16
        // leaves 1 and gets day 2, 15 leaves 0 and gets day 1. Many assets share a day, which
        // makes the second sort key matter.
        input.acquisitionDate = at(2026, 1, 1 + (i % 3));
        input.putToUseDate = input.acquisitionDate;
        service().registerAsset(input);
    }
    service(otherTenant).registerAsset(assetInput(QStringLiteral("FA-99999"), 5.0));
    const AssetRegisterPage first = loadAssetRegisterPage(db(), {tenant}, 0);
    EXPECT_EQ(first.slice.total, 17);
    ASSERT_EQ(first.slice.rows.size(), 15);
    QStringList codes;
    for (const AssetRegisterRow& row : first.slice.rows)
        codes << row.asset.code;
    // Day 3 holds 2, 5, 8, 11, 14, 17; day 2 holds 1, 4, 7, 10, 13, 16; each by code descending.
    EXPECT_EQ(codes.mid(0, 7), (QStringList{QStringLiteral("FA-00017"), QStringLiteral("FA-00014"), QStringLiteral("FA-00011"),
                                            QStringLiteral("FA-00008"), QStringLiteral("FA-00005"), QStringLiteral("FA-00002"),
                                            QStringLiteral("FA-00016")}));
    EXPECT_EQ(first.slice.rows[0].categoryName, QStringLiteral("Equipment"));
    // Page numbers start at 0, so page 9 lies far past the end. The read answers with the last
    // page, number 1, and its 17 - 15 = 2 rows instead of an empty list.
    const AssetRegisterPage last = loadAssetRegisterPage(db(), {tenant}, 9);
    EXPECT_EQ(last.slice.page, 1);
    EXPECT_EQ(last.slice.rows.size(), 2);
    service().deleteCategory(QStringLiteral("cat-1"));
    // The assets stay in the register after their category is deleted; only the name goes, and it
    // is absent rather than an empty text.
    EXPECT_EQ(loadAssetRegisterPage(db(), {tenant}, 0).slice.rows[0].categoryName, std::nullopt);
}

// The list for a custodian field holds the tenant's live employees, plus the one an asset already
// has even if deleted, so that editing an old asset does not lose its custodian.
TEST_F(AssetListReads, CustodiansAreTheLiveEmployeesAndTheOneKept)
{
    const auto employee = [this](const char* id, const char* name, const QString& tenantId, bool deleted) {
        // insert() takes the columns a row must have; the deleted mark is set on the result before
        // it is written.
        auto row = EmployeesCompanion::insert(QString::fromLatin1(id), tenantId, QString::fromLatin1(name), QStringLiteral("male"),
                                              at(2025, 1, 1), QStringLiteral("monthly"), 1000.0, QString(), QString(), QString());
        row.isDeleted = deleted;
        db().employees().insert(row);
    };
    employee("e1", "Zalmai", tenant, false);
    employee("e2", "arif", tenant, false);
    employee("e3", "Left", tenant, true);
    employee("e4", "Other", otherTenant, false);
    // Marks deleted employees with a star, so one comparison covers the names, their order and the
    // deleted flag.
    const auto names = [](const std::vector<AssetCustodian>& rows) {
        QStringList shown;
        for (const AssetCustodian& row : rows)
            shown << row.name + (row.deleted ? QStringLiteral("*") : QString());
        return shown;
    };
    // The order ignores case. Compared by character code, a capital Z (90) would come before a
    // small a (97) and the two names would be swapped.
    EXPECT_EQ(names(loadAssetCustodians(db(), tenant)), (QStringList{QStringLiteral("arif"), QStringLiteral("Zalmai")}));
    // The kept employee takes its normal place in the order and is not put at the end, and its
    // deleted flag is passed on.
    EXPECT_EQ(names(loadAssetCustodians(db(), tenant, QStringLiteral("e3"))),
              (QStringList{QStringLiteral("arif"), QStringLiteral("Left*"), QStringLiteral("Zalmai")}));
    // Keeping an employee does not reach across tenants: the id exists, but under the other
    // tenant, so the list is the same as without it.
    EXPECT_EQ(names(loadAssetCustodians(db(), tenant, QStringLiteral("e4"))), (QStringList{QStringLiteral("arif"), QStringLiteral("Zalmai")}));
}

} // namespace asset_register_state_test
