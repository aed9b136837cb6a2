// The voucher controls' rules and the acquisition form as values, then the voucher list's page
// read from a real business file.
#include "asset_fixture.h"
#include "base/depot_money.h"
#include "features/assets/asset_acquisition_state.h"
#include "features/assets/assets_queries.h"

#include <gtest/gtest.h>

// The minus sign belongs to the number, not to the money text as a whole: AFN and -1234.5 give
// AFN-1,234.50. The amount is grouped in thousands and has two decimals, even for zero. Blanks
// around a symbol are dropped before the direction marks are put around it, as the last case
// shows.
TEST(VoucherControls, MoneyWritesTheSymbolDirectlyBeforeTheAmount)
{
    const struct {
        QString symbol;
        double amount;
        QString shown;
    } cases[] = {
        {QStringLiteral("AFN"), -1234.5, QStringLiteral("AFN-1,234.50")},
        {QString(), -1234.5, QStringLiteral("-1,234.50")},
        {QString(), 0.0, QStringLiteral("0.00")},
        {QStringLiteral("$"), 1000000.0, QStringLiteral("$1,000,000.00")},
        // A right-to-left sign between left-to-right marks, so that it keeps its place before the digits.
        {QStringLiteral("\u060B"), 50000.0, QStringLiteral("\u200E\u060B\u200E50,000.00")},
        {QStringLiteral(" \u060B "), -5.0, QStringLiteral("\u200E\u060B\u200E-5.00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(voucherMoney(c.symbol, c.amount), c.shown) << c.symbol.toStdString() << " " << c.amount;
}

// The match is exact. An empty status and a capitalised Posted both fall back to the draft key, so
// a status the code does not know is never shown as posted.
TEST(VoucherControls, OnlyAPostedVoucherIsTaggedPosted)
{
    const struct {
        QString status;
        QString key;
    } cases[] = {
        {QStringLiteral("posted"), QStringLiteral("voucherPosted")},
        {QStringLiteral("draft"), QStringLiteral("voucherDraft")},
        {QString(), QStringLiteral("voucherDraft")},
        {QStringLiteral("Posted"), QStringLiteral("voucherDraft")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(voucherStatusKey(c.status), c.key) << c.status.toStdString();
}

TEST(VoucherControls, AnAssetIsFoundByAnyPartOfCodeAndName)
{
    FixedAsset desk;
    desk.code = QStringLiteral("FA-00012");
    desk.name = QStringLiteral("Office desk");
    EXPECT_EQ(assetLabel(desk), QStringLiteral("FA-00012 - Office desk"));
    // The query is looked for in the joined label, not in code and name apart, which is why "12 -
    // of" is found across the separator. Case is ignored, but blanks count: "fa-0001 " fails on
    // FA-00012, because a 2 stands where the query has its blank.
    const struct {
        QString query;
        bool found;
    } cases[] = {
        {QStringLiteral("desk"), true},  {QStringLiteral("fa-000"), true}, {QStringLiteral("12 - of"), true},
        {QStringLiteral("chair"), false}, {QStringLiteral("fa-0001 "), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assetMatches(desk, c.query), c.found) << c.query.toStdString();
}

TEST(VoucherControls, TypedAmountsAreReadToTheCentAndANonNumberIsNone)
{
    // An empty field reads as zero, while letters give no value at all, so a caller can tell
    // nothing typed from something unreadable. The words inf and nan are tested because QString's
    // own number parsing accepts them.
    const struct {
        QString text;
        std::optional<double> read;
    } cases[] = {
        {QStringLiteral(" 12.5 "), 12.5}, {QString(), 0.0},          {QStringLiteral("0"), 0.0},
        {QStringLiteral("abc"), std::nullopt}, {QStringLiteral("inf"), std::nullopt}, {QStringLiteral("nan"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedAmount(c.text), c.read) << c.text.toStdString();
}

namespace {

// The id doubles as the code, so a test can recognise the asset by either; fields not set here
// keep their defaults.
FixedAsset assetCosting(const QString& id, double cost)
{
    FixedAsset asset;
    asset.id = id;
    asset.code = id;
    asset.originalCost = cost;
    return asset;
}

} // namespace

TEST(AcquisitionFormState, ChoosingAnAssetFillsItsCostOnlyOverAZeroOrEmptyAmount)
{
    // Text that is no number, such as x, counts as no amount and is overwritten by the cost. A
    // whole cost is written without decimals (25000), a broken one with two (12.50). A typed 100
    // stays, whatever the asset cost.
    const struct {
        QString typed;
        double cost;
        QString after;
    } cases[] = {
        {QStringLiteral("0"), 25000.0, QStringLiteral("25000")},
        {QString(), 25000.0, QStringLiteral("25000")},
        {QStringLiteral("x"), 25000.0, QStringLiteral("25000")},
        {QStringLiteral("0"), 12.5, QStringLiteral("12.50")},
        {QStringLiteral("100"), 25000.0, QStringLiteral("100")},
    };
    for (const auto& c : cases) {
        AcquisitionForm form;
        form.setAmount(0, c.typed);
        form.chooseAsset(0, assetCosting(QStringLiteral("a1"), c.cost));
        EXPECT_EQ(form.lines()[0].amount, c.after) << c.typed.toStdString();
        EXPECT_EQ(form.lines()[0].assetId, QStringLiteral("a1"));
    }
}

TEST(AcquisitionFormState, TheTotalCountsEveryLineButOnlyLinesWithAnAssetAreSaved)
{
    AcquisitionForm form;
    form.chooseAsset(0, assetCosting(QStringLiteral("a1"), 1000.0));
    form.addLine();
    form.setAmount(1, QStringLiteral("250.25"));
    // The second line has no asset yet, but its 250.25 is added to the 1000 of the first. It drops
    // out of inputLines below, so the total on view can be higher than what is saved.
    EXPECT_DOUBLE_EQ(form.total(), 1250.25);
    const auto lines = form.inputLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].assetId, QStringLiteral("a1"));
    EXPECT_DOUBLE_EQ(lines[0].amount, 1000.0);
    EXPECT_FALSE(lines[0].disposalType.has_value());

    // Removed from the back, so that index 0 still means the first line. Taking away the last
    // remaining line leaves a blank one with amount 0 instead of an empty list.
    form.removeLine(1);
    form.removeLine(0);
    ASSERT_EQ(form.lines().size(), 1u);
    EXPECT_FALSE(form.lines()[0].assetId.has_value());
    EXPECT_EQ(form.lines()[0].amount, QStringLiteral("0"));
}

TEST(AcquisitionFormState, LinesTheServiceWouldRefuseAreRefusedOnTheForm)
{
    const struct {
        const char* name;
        std::vector<std::pair<QString, QString>> lines; // asset, amount
        QString key;
    } cases[] = {
        {"one asset twice", {{QStringLiteral("a1"), QStringLiteral("10")}, {QStringLiteral("a1"), QStringLiteral("20")}},
         QStringLiteral("voucherAssetTwice")},
        // Letters are no negative amount: the refusal asks for a valid one.
        {"an amount not a number", {{QStringLiteral("a1"), QStringLiteral("12,5x")}}, QStringLiteral("enterValidAmount")},
        {"an infinite amount", {{QStringLiteral("a1"), QStringLiteral("1e999")}}, QStringLiteral("enterValidAmount")},
    };
    for (const auto& c : cases) {
        AcquisitionForm form;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // The form starts with one line, so only the second pair and later ones need a new
            // line.
            if (i > 0)
                form.addLine();
            // Choosing the asset first fills in its cost of 1; the amount of the case then
            // replaces it. 1e999 is beyond the range of a double and must be refused like letters.
            form.chooseAsset(int(i), assetCosting(c.lines[i].first, 1.0));
            form.setAmount(int(i), c.lines[i].second);
        }
        try {
            // The known assets are handed in so that the refusal can name one by its code.
            // Reaching the next line means that nothing was thrown, which is the failure here.
            form.inputLines({assetCosting(QStringLiteral("a1"), 1.0)});
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const AssetVoucherException& refusal) {
            EXPECT_EQ(refusal.key(), c.key) << c.name;
            // The asset is named by its code, never by a bare placeholder.
            EXPECT_FALSE(refusal.message().contains(u'{')) << c.name << ": " << refusal.message().toStdString();
        }
    }
}

TEST(AcquisitionFormState, AReopenedDraftShowsItsAmountsInTheVouchersCurrency)
{
    AssetVoucher voucher;
    voucher.id = QStringLiteral("v1");
    voucher.voucherNo = QStringLiteral("AA-000003");
    // Stored amounts are in the base currency and are divided by the rate for the form: 8000 / 80
    // shows as 100, and 1000 / 80 as 12.50.
    voucher.exchangeRate = 80.0;
    voucher.counterAccountId = QStringLiteral("cash");
    voucher.narration = QStringLiteral("desks");
    AssetVoucherLine first;
    first.assetId = QStringLiteral("a1");
    first.amount = 8000.0;
    AssetVoucherLine second;
    second.assetId = QStringLiteral("a2");
    second.amount = 1000.0;
    AcquisitionForm form;
    form.startEdit(voucher, {first, second});
    EXPECT_EQ(form.editingId, QStringLiteral("v1"));
    EXPECT_EQ(form.paymentLedgerId, QStringLiteral("cash"));
    EXPECT_EQ(form.narration, QStringLiteral("desks"));
    ASSERT_EQ(form.lines().size(), 2u);
    EXPECT_EQ(form.lines()[0].amount, QStringLiteral("100"));
    EXPECT_EQ(form.lines()[1].amount, QStringLiteral("12.50"));
    // The input carries the id of the voucher being edited as its draftId, and the argument
    // becomes the post flag.
    const AssetVoucherInput input = form.input(true);
    EXPECT_EQ(input.draftId, QStringLiteral("v1"));
    EXPECT_TRUE(input.post);
    ASSERT_EQ(input.lines.size(), 2u);
    EXPECT_EQ(input.lines[1].assetId, QStringLiteral("a2"));

    // Starting again on a used form replaces its lines. A voucher without lines opens with one
    // blank line, so there is still a line to fill in.
    form.startEdit(voucher, {});
    ASSERT_EQ(form.lines().size(), 1u);
    EXPECT_FALSE(form.lines()[0].assetId.has_value());
}

class AssetVoucherPageTest : public AssetTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the currency and the category are written to
        // the database it provides.
        AssetTest::SetUp();
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    }
};

TEST_F(AssetVoucherPageTest, APageHoldsTheTenantsVouchersOfOneTypeLatestFirstWithTheirCount)
{
    // Seventeen drafts over seventeen days, one deleted: sixteen on two pages.
    QStringList ids;
    for (int day = 1; day <= 17; ++day) {
        // Each day gets its own asset, with its number padded to five digits: day 3 registers
        // FA-00003 at a cost of 300. The voucher of day n is ids[n - 1].
        const QString asset = service().registerAsset(assetInput(QStringLiteral("FA-%1").arg(day, 5, 10, QLatin1Char('0')), 100.0 * day));
        ids.append(vouchers().saveAcquisition(
            {.voucherDate = at(2026, 3, day), .lines = {{100.0 * day, asset, std::nullopt}}, .post = false}));
    }
    // The voucher of 17 March goes, so the one of 16 March, ids[15], leads. Fifteen rows reach
    // down to ids[1], and ids[0] is left for the second page.
    vouchers().remove(ids[16]);
    const AssetVoucherPage first = loadAssetVoucherPage(db(), {tenant, QStringLiteral("acquisition")}, 0);
    EXPECT_EQ(first.slice.total, 16);
    ASSERT_EQ(first.slice.rows.size(), 15);
    EXPECT_EQ(first.slice.rows.front().id, ids[15]);
    EXPECT_EQ(first.slice.rows.back().id, ids[1]);
    // Pages count from zero. Page 5 does not exist, so the last one, page 1, is returned rather
    // than an empty list.
    const AssetVoucherPage second = loadAssetVoucherPage(db(), {tenant, QStringLiteral("acquisition")}, 5);
    EXPECT_EQ(second.slice.page, 1);
    ASSERT_EQ(second.slice.rows.size(), 1);
    EXPECT_EQ(second.slice.rows.front().id, ids[0]);
    // The same sixteen vouchers must not be counted under another type or another tenant.
    EXPECT_EQ(loadAssetVoucherPage(db(), {tenant, QStringLiteral("disposal")}, 0).slice.total, 0);
    EXPECT_EQ(loadAssetVoucherPage(db(), {otherTenant, QStringLiteral("acquisition")}, 0).slice.total, 0);
}
