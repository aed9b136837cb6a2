// The rows of the fixed-asset reports over vouchers and records written through the services:
// whole-day ranges, posted and live rows only, the tenant's own, figures as of a day, amounts
// back in the voucher's currency, and pages that are windows of the whole list.
#include "asset_fixture.h"
#include "domain/assets/asset_maintenance_service.h"
#include "database/asset_depreciation_sums.h"
#include "database/asset_maintenance_day_counts.h"
#include "domain/reports/asset_report_queries.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace asset_report_queries_test {

// The text stands for a charge period's end inside the strings that codes() compares: epoch
// seconds for a moment, "-" for none. An asset without a charge in the range thus differs from one
// whose period is set, and two moments are equal as text exactly when they fall in the same
// second.
QString periodOf(const std::optional<QDateTime>& moment)
{
    return moment ? QString::number(moment->toSecsSinceEpoch()) : QStringLiteral("-");
}

// A named selection of a table of cases.
struct FilterCase {
    // Goes into the trace or into the list of differences, so a failure inside the nested loops
    // tells which selection was being read.
    const char* name;
    // Writes its choices onto the filter of a freshly copied query. Fields it does not touch stay
    // unset, and an unset field keeps every row; two fields set together must both match.
    std::function<void(AssetReportFilter&)> set;
};

// The fixture gives each test one tenant with a base currency, a dollar currency, a cash account,
// a vendor and a category, plus helpers that write through the services. The services hand out
// voucher numbers in call order (AA- for acquisitions, AD- for disposals, MT- for maintenance), so
// swapping two helper calls in a test changes the numbers its expected rows must name.
class AssetReportTest : public AssetTest {
protected:
    // The base fixture's set-up comes first because everything after it writes through db(). The
    // ids kept here are then passed on by the helpers, so a test that needs another currency,
    // account or vendor adds its own beside them.
    void SetUp() override
    {
        AssetTest::SetUp();
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        // At this rate an acquisition of 100 dollars is stored as 100 * 70 = 7000 in the base
        // currency, and a report row divides it back to 100. Tests with dollar vouchers count on
        // the 70.
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
                   .id;
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Kabul Motors"));
        // Assets built from assetInput() without another category show this row's name,
        // "Equipment", in the expected rows, so renaming it breaks them.
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    }

    // Acquisition and put-to-use share one moment, which places the asset on one side of an as-of
    // day. A cost of 0 is for assets whose cost comes from a later acquire(): registered at 0 and
    // acquired for 6000, the stored cost reads 6000. Passing a cost here and acquiring as well
    // would add the two up.
    QString asset(const QString& code, double cost, const QDateTime& acquired = QDateTime(QDate(2026, 1, 10), QTime(12, 0)))
    {
        FixedAssetInput input = assetInput(code, cost);
        input.acquisitionDate = acquired;
        input.putToUseDate = acquired;
        return service().registerAsset(input);
    }

    // Saves a voucher of one line paid from the cash account and returns the voucher's id, not the
    // asset's. The amount is in the voucher's currency; no currency means the base one. With post
    // false the voucher stays a draft, which the reports leave out.
    QString acquire(const QString& assetId, double amount, const QDateTime& when, bool post = true,
                    std::optional<QString> currency = std::nullopt)
    {
        return vouchers().saveAcquisition({.counterAccountId = cash,
                                           .currencyId = std::move(currency),
                                           .voucherDate = when,
                                           .lines = {{.amount = amount, .assetId = assetId}},
                                           .post = post,
                                           .vendorAccountId = vendor});
    }

    // Posts a one-line charge for the calendar month that holds the given day. The asset's row is
    // read at the time of the call, so an acquisition that gives it its cost has to be saved
    // before. For 1 February 2026 the period runs from 1 to 28 February and the voucher is dated
    // the 28th.
    QString depreciate(const QString& assetId, double amount, const QDate& month)
    {
        // The optional is dereferenced without a test: the id must be that of a stored asset.
        const FixedAsset row = *db().fixedAssets().findByKey(assetId);
        const QDateTime from(QDate(month.year(), month.month(), 1), QTime(0, 0));
        // daysInMonth() gives the true last day, 28, 30 or 31. The end is that day's midnight, so
        // a range ending the same day covers it only because ranges are read as whole days.
        const QDateTime to(QDate(month.year(), month.month(), month.daysInMonth()), QTime(0, 0));
        return vouchers().saveDepreciation(to, {{.amount = amount, .asset = row, .months = 1, .periodFrom = from, .periodTo = to}},
                                           {}, from, to, true);
    }

    // Posts a sale of one asset for cash. The gain or loss comes out of the book value at that
    // point: an asset that cost 10000 with 6000 depreciated, sold for 5000, gains 1000. Charges
    // meant to lower the book value have to be posted before it.
    QString dispose(const QString& assetId, double proceeds, const QDateTime& when)
    {
        return vouchers().saveDisposal({.counterAccountId = cash,
                                        .voucherDate = when,
                                        .lines = {{.amount = proceeds, .assetId = assetId, .disposalType = QStringLiteral("sale")}},
                                        .post = true});
    }

    // Saves a record of type "upgrade" and returns its id. Only with both flags set does the cost
    // enter the asset: 400 posted and capitalised lifts a cost of 6000 to 6400, while a
    // capitalised draft of 250 leaves it alone.
    QString maintain(const QString& assetId, double cost, bool capitalize, bool post, const QDateTime& when)
    {
        return AssetMaintenanceService(db(), tenant)
            .save({.assetId = assetId,
                   .maintenanceDate = when,
                   .maintenanceType = QStringLiteral("upgrade"),
                   .cost = cost,
                   .capitalize = capitalize,
                   .counterAccountId = cash,
                   .post = post});
    }

    // The two ends carry times that do not match the day's own limits, noon for the start and
    // midnight for the end. A loader that compared them as they stand would lose a voucher of
    // 00:05 on the first day and one of 23:30 on the last, so the tests built on this helper also
    // hold the widening to whole days. A missing end stays unset and leaves that side open.
    AssetReportQuery range(std::optional<QDate> from, std::optional<QDate> to) const
    {
        AssetReportQuery query{.tenantId = tenant};
        if (from)
            query.from = QDateTime(*from, QTime(12, 0));
        if (to)
            query.to = QDateTime(*to, QTime(0, 0));
        return query;
    }

    // Reads the row afresh at each call, so an expected row built from it holds the figures after
    // the last write. The id must exist, or the dereference has no row to give.
    FixedAsset stored(const QString& id) { return *db().fixedAssets().findByKey(id); }

    // Id of the dollar currency, handed to vouchers as their currency; rows show its code "USD"
    // instead.
    QString usd;
    // Id of the account that pays for acquisitions and maintenance and takes in disposal proceeds;
    // acquisition rows show its name, "Cash".
    QString cash;
    QString vendor;
};

// The day's own seconds count at both ends, the next day's do not; drafts, deleted vouchers and
// another tenant's never count.
TEST_F(AssetReportTest, RangesCoverWholeDaysOfPostedLiveVouchersOfTheTenant)
{
    // An asset apiece for the acquisitions below, all at cost 0, so what the report lists depends
    // on the vouchers alone.
    const QString a = asset(QStringLiteral("A"), 0.0);
    const QString b = asset(QStringLiteral("B"), 0.0);
    const QString c = asset(QStringLiteral("C"), 0.0);
    const QString d = asset(QStringLiteral("D"), 0.0);
    const QString e = asset(QStringLiteral("E"), 0.0);
    // Five minutes past midnight on the first day lies before the noon that range() gives as the
    // start. The voucher belongs in the March list all the same.
    acquire(a, 100.0, QDateTime(QDate(2026, 3, 1), QTime(0, 5)));   // AA-000001
    acquire(b, 200.0, QDateTime(QDate(2026, 3, 31), QTime(23, 30))); // AA-000002
    acquire(c, 300.0, QDateTime(QDate(2026, 4, 1), QTime(0, 10)));   // AA-000003
    // The draft here and the removed voucher after it are dated mid-March, well inside the range.
    // Nothing but their state can keep them out, so a loader that forgot the status or the deleted
    // mark would list four numbers instead of two.
    acquire(d, 400.0, QDateTime(QDate(2026, 3, 15), QTime(9, 0)), false);
    vouchers().remove(acquire(e, 500.0, QDateTime(QDate(2026, 3, 16), QTime(9, 0))));
    // The services write for the fixture's tenant, so the other tenant's voucher is inserted
    // directly. It is posted and dated 10 March, which leaves its tenant id as the one thing that
    // keeps it out.
    db().assetVouchers().insert([&] {
        auto row = AssetVouchersCompanion::insert(QStringLiteral("foreign"), otherTenant, QStringLiteral("acquisition"),
                                                  QStringLiteral("AA-900000"));
        row.status = QStringLiteral("posted");
        row.voucherDate = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        return row;
    }());
    // The foreign voucher's line points at asset A of the fixture's own tenant. A loader that took
    // the tenant from the asset instead of the voucher would let AA-900000 into the list.
    db().assetVoucherLines().insert(
        AssetVoucherLinesCompanion::insert(QStringLiteral("foreign-line"), otherTenant, QStringLiteral("foreign"), a));

    struct Case {
        // Days, not moments: range() adds the times. An empty one leaves that side of the range
        // open.
        std::optional<QDate> from;
        std::optional<QDate> to;
        // The expected numbers in list order, oldest voucher first, since the comparison covers
        // the order too.
        QStringList numbers;
    };
    // Moving the range by a day swaps the vouchers at its ends: from 2 March to 1 April the one of
    // 1 March 00:05 drops out and the one of 1 April 00:10 comes in. The range up to 28 February
    // ends before any posted voucher and must give an empty list and a count of 0.
    const std::vector<Case> cases{
        {QDate(2026, 3, 1), QDate(2026, 3, 31), {QStringLiteral("AA-000001"), QStringLiteral("AA-000002")}},
        {QDate(2026, 3, 2), QDate(2026, 4, 1), {QStringLiteral("AA-000002"), QStringLiteral("AA-000003")}},
        {QDate(2026, 4, 1), std::nullopt, {QStringLiteral("AA-000003")}},
        {std::nullopt, QDate(2026, 2, 28), {}},
        {std::nullopt, std::nullopt, {QStringLiteral("AA-000001"), QStringLiteral("AA-000002"), QStringLiteral("AA-000003")}},
    };
    for (const Case& test : cases) {
        const AssetReportQuery query = range(test.from, test.to);
        QStringList numbers;
        for (const AssetAcquisitionReportRow& row : loadAcquisitions(db(), query))
            numbers << row.voucherNo;
        EXPECT_EQ(numbers, test.numbers) << (test.from ? test.from->toString().toStdString() : "-") << " "
                                         << (test.to ? test.to->toString().toStdString() : "-");
        // The count is asked for separately from the rows, so it has to apply the same range,
        // status and tenant rules as the loader.
        EXPECT_EQ(assetReportRowCount(db(), AssetReport::Acquisitions, query), test.numbers.size());
        QStringList postedNumbers;
        // Later tests take postedAssetLines() as their line-by-line reference, which makes its
        // reading of ranges, drafts, deleted vouchers and tenants worth pinning here against the
        // same numbers.
        for (const AssetPostedLine& line : postedAssetLines(db(), QStringLiteral("acquisition"), query))
            postedNumbers << line.voucher.voucherNo;
        EXPECT_EQ(postedNumbers, test.numbers);
    }
}

TEST_F(AssetReportTest, InRangeTakesFromsDayFromMidnightAndTosToItsLastSecond)
{
    // Three in the afternoon as a start and eight in the morning as an end would both cut their
    // day short if compared directly. Midnight of 1 March is 15 hours before this start and still
    // has to count.
    const QDateTime from(QDate(2026, 3, 1), QTime(15, 0));
    const QDateTime to(QDate(2026, 3, 31), QTime(8, 0));
    struct Case {
        QDateTime moment;
        bool inRange;
    };
    // Pairs on either side of both limits, one second apart at each end of a day: 23:59:59 on 31
    // March is in and 00:00 on 1 April is out, 00:00 on 1 March is in and 23:59:59 on 28 February
    // is out.
    for (const Case& test : std::vector<Case>{{QDateTime(QDate(2026, 3, 1), QTime(0, 0)), true},
                                              {QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), false},
                                              {QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), true},
                                              {QDateTime(QDate(2026, 4, 1), QTime(0, 0)), false}}) {
        EXPECT_EQ(assetReportInRange(test.moment, from, to), test.inRange) << test.moment.toString().toStdString();
        // Without either end nothing is out of range, the two moments rejected above included.
        EXPECT_TRUE(assetReportInRange(test.moment, std::nullopt, std::nullopt));
    }
}

// Amounts are stored in base currency: a rate above 0 takes them back to the voucher's currency.
TEST_F(AssetReportTest, AcquisitionRowsShowTheVoucherCurrencyAndTheirLookups)
{
    const QString truck = asset(QStringLiteral("TRUCK"), 0.0);
    const QString lost = asset(QStringLiteral("LOST"), 0.0);
    // 100 dollars, stored as 7000. The row has to show 100 again, while the check at the end of
    // the test reads the line itself and finds the 7000.
    const QString dollars = acquire(truck, 100.0, QDateTime(QDate(2026, 2, 1), QTime(10, 0)), true, usd);
    const QString stale = acquire(lost, 7000.0, QDateTime(QDate(2026, 2, 2), QTime(10, 0)));
    // A rate of 0 (an old file's) shows the stored amounts; an asset row gone shows dashes.
    AssetVouchersCompanion noRate;
    // A division by this rate would have no usable result, so the row must fall back to the stored
    // 7000 undivided. The fields of the companion that are left unset keep their values in the
    // table.
    noRate.exchangeRate = 0.0;
    noRate.currencyId = usd;
    // No party has this id, so the supplier's name cannot be looked up and the row shows a dash
    // instead of vanishing.
    noRate.vendorAccountId = QStringLiteral("nobody");
    db().assetVouchers().update(noRate, QStringLiteral("\"id\" = ?"), {stale});
    // The row is removed outright rather than marked deleted, while the voucher line goes on
    // pointing at its id. An inner join to the assets would drop the line; the report has to keep
    // it with dashes for code, name and category.
    db().customStatement(QStringLiteral("DELETE FROM fixed_assets WHERE id = ?"), {lost});

    const auto rows = loadAcquisitions(db(), range(std::nullopt, std::nullopt));
    // Rows are compared whole and by position, in order of voucher date. The dates are read back
    // from the stored vouchers, so the comparison does not depend on how the services store a
    // moment.
    const std::vector<AssetAcquisitionReportRow> expected{
        {QStringLiteral("TRUCK"), QStringLiteral("Asset TRUCK"), QStringLiteral("Equipment"), 100.0, 100.0, QStringLiteral("USD"),
         db().assetVouchers().findByKey(dollars)->voucherDate, QStringLiteral("AA-000001"), QStringLiteral("Cash"),
         QStringLiteral("Kabul Motors")},
        {QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—"), 7000.0, 7000.0, QStringLiteral("USD"),
         db().assetVouchers().findByKey(stale)->voucherDate, QStringLiteral("AA-000002"), QStringLiteral("Cash"), QStringLiteral("—")},
    };
    EXPECT_EQ(rows, expected);
    // The line itself holds the base amount.
    EXPECT_DOUBLE_EQ(db().assetVoucherLines().select(Query{.where = QStringLiteral("voucher_id = ?"), .args = {dollars}})[0].amount,
                     7000.0);
}

TEST_F(AssetReportTest, DisposalRowsKeepBaseFiguresAndCallAMissingTypeASale)
{
    // The figures traced: cost 10000 less 6000 depreciated leaves a book value of 4000; proceeds
    // of 5000 less 4000 give a gain of 1000.
    const QString desk = asset(QStringLiteral("DESK"), 0.0);
    acquire(desk, 10000.0, QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    depreciate(desk, 6000.0, QDate(2026, 1, 1));
    const QString sold = dispose(desk, 5000.0, QDateTime(QDate(2026, 2, 3), QTime(10, 0)));
    AssetVoucherLinesCompanion untyped;
    // Assigning an empty optional writes null into the column, unlike a field left unset, which
    // the update would not touch. The expected row then shows "sale" for the line without a type.
    untyped.disposalType = std::optional<QString>();
    db().assetVoucherLines().update(untyped, QStringLiteral("\"voucher_id\" = ?"), {sold});

    const std::vector<AssetDisposalReportRow> expected{{QStringLiteral("DESK"), QStringLiteral("Asset DESK"), QStringLiteral("Equipment"),
                                                        stored(desk).originalCost, 6000.0, 4000.0, 5000.0, 1000.0,
                                                        QStringLiteral("sale"), QStringLiteral("AFN"),
                                                        db().assetVouchers().findByKey(sold)->voucherDate, QStringLiteral("AD-000001")}};
    EXPECT_EQ(loadDisposals(db(), range(std::nullopt, std::nullopt)), expected);
    // The sale is dated 3 February, so a range that opens on the 4th counts nothing.
    EXPECT_EQ(assetReportRowCount(db(), AssetReport::Disposals, range(QDate(2026, 2, 4), std::nullopt)), 0);
}

// The register and the depreciation report show the figures as they stand; a disposed asset
// charges nothing a month and is worth nothing in the valuation.
TEST_F(AssetReportTest, RegisterAndDepreciationRowsFromTheStoredFigures)
{
    // Two assets start at 0 and get their cost from vouchers; IDLE has its 1200 from registration
    // and never gets a charge. That gives the reports one charged asset, one untouched and one
    // disposed.
    const QString desk = asset(QStringLiteral("DESK"), 0.0);
    const QString idle = asset(QStringLiteral("IDLE"), 1200.0);
    const QString gone = asset(QStringLiteral("GONE"), 0.0);
    acquire(desk, 6000.0, QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    acquire(gone, 3000.0, QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    depreciate(desk, 100.0, QDate(2026, 2, 1));
    depreciate(desk, 100.0, QDate(2026, 3, 1));
    depreciate(gone, 500.0, QDate(2026, 2, 1));
    dispose(gone, 1000.0, QDateTime(QDate(2026, 4, 2), QTime(10, 0)));

    // Rows come ordered by code, which the indexes below rely on: 0 is DESK, 1 is GONE, 2 is IDLE.
    const auto reg = loadAssetRegister(db(), {.tenantId = tenant});
    ASSERT_EQ(reg.size(), 3u);
    // The book value is 6000 less the two charges of 100, so 5800. The monthly charge is worked
    // out by the same function the services use, given the 200 already accumulated, and not typed
    // in as a number.
    EXPECT_EQ(reg[0], (AssetRegisterReportRow{stored(desk), QStringLiteral("Equipment"), QStringLiteral("—"), 6000.0, 200.0, 5800.0,
                                              monthlyDepreciation(QStringLiteral("straight_line"), 60, 6000.0, {.accumulated = 200.0})}));
    EXPECT_EQ(reg[1].asset.code, QStringLiteral("GONE"));
    // The disposed asset still has its row in the register, but its monthly charge is 0.
    EXPECT_EQ(reg[1].monthlyCharge, 0.0);
    // 1200 over a life of 60 months is 20 a month. The 20.0 in the depreciation rows further down
    // is something else: a yearly rate in percent, 12 / 60 * 100.
    EXPECT_EQ(reg[2].monthlyCharge, 20.0);

    // The range narrows the charges that count as the period's, not the assets: all three are
    // listed although only DESK was charged in March.
    const auto march = loadAssetDepreciation(db(), range(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_EQ(march.size(), 3u);
    const QDateTime marchFrom(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime marchTo(QDate(2026, 3, 31), QTime(0, 0));
    // Of the two charges, the period's figure holds March's 100 alone, while the accumulated 200
    // and the book value of 5800 are as stored and do not depend on the range.
    EXPECT_EQ(march[0], (AssetDepreciationReportRow{stored(desk), QStringLiteral("Equipment"), QStringLiteral("straight_line"), 100.0,
                                                    marchFrom, marchTo, 200.0, 5800.0, 20.0}));
    const FixedAsset goneRow = stored(gone);
    // Charged in February but not in March: the period's figure is 0 and both period dates are
    // empty, not a zero date. This report goes on showing cost less accumulated for a disposed
    // asset, where the valuation shows 0.
    EXPECT_EQ(march[1], (AssetDepreciationReportRow{goneRow, QStringLiteral("Equipment"), QStringLiteral("straight_line"), 0.0,
                                                    std::nullopt, std::nullopt, goneRow.accumulatedDepreciation,
                                                    goneRow.originalCost - goneRow.accumulatedDepreciation, 20.0}));
    // With an open range the two charges add up to 200, and the period shown spans them: the
    // earliest start, 1 February, to the latest end, 31 March.
    const auto whole = loadAssetDepreciation(db(), range(std::nullopt, std::nullopt));
    EXPECT_EQ(whole[0].currentPeriod, 200.0);
    EXPECT_EQ(whole[0].periodFrom, QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(whole[0].periodTo, marchTo);

    const auto valuation = loadAssetValuation(db(), {.tenantId = tenant});
    EXPECT_EQ(valuation[1].asset.code, QStringLiteral("GONE"));
    EXPECT_EQ(valuation[1].bookValue, 0.0);
    // The disposal column holds the book value that left, 3000 - 500 = 2500, not the 1000 received
    // for it.
    EXPECT_EQ(valuation[1].disposal, 2500.0);
    EXPECT_EQ(valuation[0].bookValue, 5800.0);
}

// At a past day the valuation reads that day's figures: assets acquired later are left out,
// later depreciation and capitalised cost are taken back, a later disposal has not happened.
TEST_F(AssetReportTest, ValuationAtADayReadsThatDaysBookValue)
{
    // Acquired at four in the afternoon of the first as-of day. The query names that day's
    // midnight, so the row appears only if the whole day counts; LATE, eight hours into the next
    // day, must still be missing.
    const QString desk = asset(QStringLiteral("DESK"), 0.0, QDateTime(QDate(2026, 1, 31), QTime(16, 0)));
    const QString late = asset(QStringLiteral("LATE"), 900.0, QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    acquire(desk, 6000.0, QDateTime(QDate(2026, 1, 31), QTime(16, 0)));
    depreciate(desk, 100.0, QDate(2026, 2, 1));
    // Of the two capitalised upgrades the 400 is posted and counts from 20 February on. The 250
    // after it stays a draft and must show at no day, neither in the additions nor in the book
    // value.
    maintain(desk, 400.0, true, true, QDateTime(QDate(2026, 2, 20), QTime(10, 0)));
    maintain(desk, 250.0, true, false, QDateTime(QDate(2026, 2, 21), QTime(10, 0)));
    depreciate(desk, 110.0, QDate(2026, 3, 1));
    dispose(desk, 3000.0, QDateTime(QDate(2026, 4, 5), QTime(10, 0)));
    // Stops the test here if the set-up did not give 6000 + 400, since the expected rows below
    // start from 6400.
    ASSERT_EQ(stored(desk).originalCost, 6400.0);

    // What DESK should show at a day, with the codes of all the assets listed then.
    struct Case {
        QDate asOf;
        QStringList codes;
        double additions;
        double accumulated;
        double currentDepreciation;
        double disposal;
        double bookValue;
    };
    // Traced for DESK: 6000 at the end of January; 6000 + 400 - 100 = 6300 at the end of February;
    // another 110 charged makes 6400 - 210 = 6190 at the end of March. On 5 April, the day of the
    // disposal itself, those 6190 move to the disposal column and the book value is 0.
    const std::vector<Case> cases{
        {QDate(2026, 1, 31), {QStringLiteral("DESK")}, 0.0, 0.0, 0.0, 0.0, 6000.0},
        {QDate(2026, 2, 28), {QStringLiteral("DESK"), QStringLiteral("LATE")}, 400.0, 100.0, 100.0, 0.0, 6300.0},
        {QDate(2026, 3, 31), {QStringLiteral("DESK"), QStringLiteral("LATE")}, 400.0, 210.0, 210.0, 0.0, 6190.0},
        {QDate(2026, 4, 5), {QStringLiteral("DESK"), QStringLiteral("LATE")}, 400.0, 210.0, 210.0, 6190.0, 0.0},
    };
    for (const Case& test : cases) {
        // A valuation has no start: the end of the query is the day it is read at.
        AssetReportQuery query{.tenantId = tenant, .to = QDateTime(test.asOf, QTime(0, 0))};
        const auto rows = loadAssetValuation(db(), query);
        QStringList codes;
        for (const auto& row : rows)
            codes << row.asset.code;
        // A wrong list stops the test, because DESK is taken from the first place below.
        ASSERT_EQ(codes, test.codes) << test.asOf.toString().toStdString();
        // The count follows the day as well: 1 on 31 January, before LATE was acquired, and 2 from
        // February on.
        EXPECT_EQ(assetReportRowCount(db(), AssetReport::Valuation, query), test.codes.size());
        // The asset inside the row is the record as it is stored now, whatever the day; the
        // figures beside it are the ones taken back to that day.
        const AssetValuationReportRow expected{stored(desk), QStringLiteral("Equipment"), QStringLiteral("—"), QStringLiteral("AFN"),
                                               6400.0 - test.additions, test.additions, test.accumulated, test.currentDepreciation,
                                               test.disposal, test.bookValue};
        EXPECT_EQ(rows[0], expected) << test.asOf.toString().toStdString();
    }
}

TEST_F(AssetReportTest, MaintenanceRowsNameTheProviderByItsFallBacks)
{
    const QString van = asset(QStringLiteral("VAN"), 800.0);
    setAssetState(van, QStringLiteral("active"));
    const QString gone = asset(QStringLiteral("GONE"), 800.0);
    setAssetState(gone, QStringLiteral("active"));
    struct Case {
        std::optional<QString> vendorAccount;
        QString vendorName;
        QString performedBy;
        QString provider;
    };
    // The order of the fall-backs: the vendor account's name wins over any typed text, then the
    // typed vendor name, then whoever performed the work, then a dash. Texts are trimmed first, so
    // one of blanks alone counts as missing and passes the choice on.
    const std::vector<Case> cases{
        {vendor, QStringLiteral("Ignored"), QStringLiteral("Ignored"), QStringLiteral("Kabul Motors")},
        {std::nullopt, QStringLiteral("  Garage  "), QStringLiteral("Nabi"), QStringLiteral("Garage")},
        {std::nullopt, QStringLiteral("  "), QStringLiteral(" Nabi "), QStringLiteral("Nabi")},
        {std::nullopt, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("—")},
    };
    AssetMaintenanceService records(db(), tenant);
    // One record a day from 1 May, at costs of 10, 20, 30 and 40, numbered MT-000001 to MT-000004
    // as they are saved. The checks below rebuild date, cost and number from the index alone.
    for (std::size_t i = 0; i < cases.size(); ++i)
        records.save({.assetId = van,
                      .maintenanceDate = QDateTime(QDate(2026, 5, int(i) + 1), QTime(9, 0)),
                      .maintenanceType = QStringLiteral("repair"),
                      .description = QStringLiteral("Oil"),
                      .cost = 10.0 * double(i + 1),
                      .vendorName = cases[i].vendorName,
                      .vendorAccountId = cases[i].vendorAccount,
                      .performedBy = cases[i].performedBy});
    // Saved while the asset is still live, then the asset is marked deleted. Its record stays in
    // the list, but a maintenance row does not show a deleted asset's code, name or category.
    records.save({.assetId = gone, .maintenanceDate = QDateTime(QDate(2026, 6, 1), QTime(9, 0)), .maintenanceType = QStringLiteral("service")});
    FixedAssetsCompanion deleted;
    deleted.isDeleted = true;
    db().fixedAssets().update(deleted, QStringLiteral("\"id\" = ?"), {gone});

    const auto rows = loadMaintenance(db(), range(std::nullopt, std::nullopt));
    ASSERT_EQ(rows.size(), cases.size() + 1);
    // The list runs newest first, so the record of 1 June leads although it was saved last. A
    // cost, description and provider that were never given read 0 and dashes.
    EXPECT_EQ(rows[0], (AssetMaintenanceReportRow{QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—"), 0.0,
                                                  QDateTime(QDate(2026, 6, 1), QTime(9, 0)), QStringLiteral("—"),
                                                  QStringLiteral("MT-000005"), QStringLiteral("service"), QStringLiteral("—"),
                                                  QStringLiteral("draft")}));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Newest first turns the case order round: case 0, of 1 May, is at index 4 behind the June
        // row, and case 3 is at index 1.
        const AssetMaintenanceReportRow& row = rows[cases.size() - i];
        EXPECT_EQ(row, (AssetMaintenanceReportRow{QStringLiteral("VAN"), QStringLiteral("Asset VAN"), QStringLiteral("Equipment"),
                                                  10.0 * double(i + 1), QDateTime(QDate(2026, 5, int(i) + 1), QTime(9, 0)),
                                                  QStringLiteral("Oil"), QStringLiteral("MT-00000%1").arg(i + 1), QStringLiteral("repair"),
                                                  cases[i].provider, QStringLiteral("draft")}))
            << i;
    }
    EXPECT_EQ(loadMaintenance(db(), range(QDate(2026, 5, 2), QDate(2026, 5, 3))).size(), 2u);
    EXPECT_EQ(assetReportRowCount(db(), AssetReport::Maintenance, range(QDate(2026, 5, 2), QDate(2026, 5, 3))), 2);
}

TEST_F(AssetReportTest, AnnualRateByMethodLifeAndCost)
{
    struct Case {
        QString method;
        qint64 life;
        double cost;
        double salvage;
        double wdv;
        double rate;
    };
    // The straight line takes the depreciable share of the cost times the share of life that a
    // year covers: 10000 / 12000 * 12 / 60 gives about 16.67 percent. The declining balance over
    // 48 months gives 12 / 48, 25 percent; the written-down value uses the rate stored on the
    // asset. Method "none", a life of 0, a cost of 0 and a salvage value equal to the cost all
    // give 0, the middle two in place of a division by zero.
    const std::vector<Case> cases{
        {QStringLiteral("straight_line"), 60, 12000.0, 2000.0, 0.0, 10000.0 / 12000.0 * (12.0 / 60.0) * 100.0},
        {QStringLiteral("declining_balance"), 48, 1000.0, 0.0, 0.0, 25.0},
        {QStringLiteral("written_down_value"), 60, 1000.0, 0.0, 30.0, 30.0},
        {QStringLiteral("none"), 60, 1000.0, 0.0, 30.0, 0.0},
        {QStringLiteral("straight_line"), 0, 1000.0, 0.0, 0.0, 0.0},
        {QStringLiteral("straight_line"), 60, 0.0, 0.0, 0.0, 0.0},
        {QStringLiteral("straight_line"), 60, 1000.0, 1000.0, 0.0, 0.0},
    };
    for (const Case& test : cases) {
        // The function takes nothing but the row, so an asset filled in by hand will do and
        // nothing is written to the database.
        FixedAsset row;
        row.depreciationMethod = test.method;
        row.usefulLifeMonths = test.life;
        row.originalCost = test.cost;
        row.salvageValue = test.salvage;
        row.wdvRatePercent = test.wdv;
        EXPECT_DOUBLE_EQ(assetAnnualRatePercent(row), test.rate) << test.method.toStdString() << " " << test.life;
    }
}

// Each report's page is the same window of its whole list, and its count the whole list's size.
TEST_F(AssetReportTest, APageIsAWindowOfTheWholeListAndTheCountItsSize)
{
    // Seven assets with an acquisition and an uncapitalised maintenance draft each. The dates move
    // by a day per asset, so the date orders have no ties.
    for (int i = 0; i < 7; ++i) {
        const QString id = asset(QStringLiteral("P%1").arg(i), 0.0);
        acquire(id, 100.0 + i, QDateTime(QDate(2026, 1, 10 + i), QTime(10, 0)));
        maintain(id, 5.0, false, false, QDateTime(QDate(2026, 2, 1 + i), QTime(10, 0)));
        // Disposes P0, P2, P4 and P6. Four rows are fewer than the window's end at 5, so the
        // disposals check a page that comes back short.
        if (i % 2 == 0)
            dispose(id, 50.0, QDateTime(QDate(2026, 3, 1 + i), QTime(10, 0)));
    }
    AssetReportQuery whole{.tenantId = tenant};
    AssetReportQuery page = whole;
    // Offset 2 and limit 3 ask for the rows at 2, 3 and 4, counted from 0.
    page.page = ReportPageRequest{.offset = 2, .limit = 3};
    const auto window = [](const auto& rows) {
        // Cuts the same rows from the full list, stopping at its end: with four rows, those at 2
        // and 3. The list must hold at least two rows, since the start is not bounded; every list
        // built above does.
        return std::vector<std::decay_t<decltype(rows[0])>>(rows.begin() + 2, rows.begin() + std::min<std::size_t>(5, rows.size()));
    };
    EXPECT_EQ(loadAssetRegister(db(), page), window(loadAssetRegister(db(), whole)));
    EXPECT_EQ(loadAssetValuation(db(), page), window(loadAssetValuation(db(), whole)));
    EXPECT_EQ(loadAssetDepreciation(db(), page), window(loadAssetDepreciation(db(), whole)));
    EXPECT_EQ(loadAcquisitions(db(), page), window(loadAcquisitions(db(), whole)));
    EXPECT_EQ(loadDisposals(db(), page), window(loadDisposals(db(), whole)));
    EXPECT_EQ(loadMaintenance(db(), page), window(loadMaintenance(db(), whole)));
    struct Count {
        AssetReport report;
        std::size_t rows;
    };
    // The full list's length is what a pager needs, so the counts are asked for with the query
    // that has no page.
    for (const Count& count : std::vector<Count>{{AssetReport::Register, loadAssetRegister(db(), whole).size()},
                                                 {AssetReport::Valuation, loadAssetValuation(db(), whole).size()},
                                                 {AssetReport::Depreciation, loadAssetDepreciation(db(), whole).size()},
                                                 {AssetReport::Acquisitions, loadAcquisitions(db(), whole).size()},
                                                 {AssetReport::Disposals, loadDisposals(db(), whole).size()},
                                                 {AssetReport::Maintenance, loadMaintenance(db(), whole).size()}})
        EXPECT_EQ(assetReportRowCount(db(), count.report, whole), qint64(count.rows)) << int(count.report);
    // A fixed number next to the comparisons above, which would also hold between two empty lists.
    EXPECT_EQ(loadDisposals(db(), whole).size(), 4u);
    EXPECT_EQ(loadAssetRegister(db(), {.tenantId = otherTenant}).size(), 0u);
}

// Every selection is bound into its loader's statement: the rows it reads are exactly the rows of
// the whole list whose shown value matches, in the same order, and the count is theirs. Each case
// keeps some rows and drops some, so a selection that narrows nothing or everything fails.
TEST_F(AssetReportTest, EverySelectionNarrowsInSqlAsTheRowsShowIt)
{
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-2"), tenant, QStringLiteral("VH"), QStringLiteral("Vehicles")));
    const QString desk = asset(QStringLiteral("DESK"), 0.0, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    // The one asset in the second category, with another method and a yearly rate of 20 percent,
    // so selections by category and by method have something to separate from DESK and SAW.
    FixedAssetInput vanInput = assetInput(QStringLiteral("VAN"), 0.0, 0.0, QStringLiteral("written_down_value"), 60, 20.0);
    vanInput.categoryId = QStringLiteral("cat-2");
    vanInput.acquisitionDate = QDateTime(QDate(2026, 2, 5), QTime(9, 0));
    vanInput.putToUseDate = vanInput.acquisitionDate;
    const QString van = service().registerAsset(vanInput);
    const QString saw = asset(QStringLiteral("SAW"), 0.0, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    acquire(desk, 5000.0, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    // The one acquisition in dollars; the other two are in the base currency, which lets a
    // currency selection drop a row.
    acquire(van, 7000.0, QDateTime(QDate(2026, 2, 5), QTime(9, 0)), true, usd);
    AssetVouchersCompanion noVendor;
    noVendor.vendorAccountId = std::optional<QString>();
    // The acquisition is saved while the arguments are being evaluated, and the id it returns is
    // the voucher whose vendor is then set to null. Its row shows a dash as supplier.
    db().assetVouchers().update(noVendor, QStringLiteral("\"id\" = ?"),
                                {acquire(saw, 900.0, QDateTime(QDate(2026, 3, 5), QTime(9, 0)))});
    // Sold for 6000 against a book value of 5000: a gain of 1000. SAW, sold next for 100 against
    // 900, makes a loss of 800, so each side of the gain and loss selection finds one row.
    dispose(desk, 6000.0, QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    const QString lossy = dispose(saw, 100.0, QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
    AssetVoucherLinesCompanion untyped;
    untyped.disposalType = std::optional<QString>();
    // Leaves SAW's sale with no method in its line. The checks near the end of the test expect a
    // selection of "sale" to find it all the same.
    db().assetVoucherLines().update(untyped, QStringLiteral("\"voucher_id\" = ?"), {lossy});
    AssetMaintenanceService records(db(), tenant);
    records.save({.assetId = van,
                  .maintenanceDate = QDateTime(QDate(2026, 5, 1), QTime(9, 0)),
                  .maintenanceType = QStringLiteral("repair"),
                  .cost = 40.0,
                  .vendorAccountId = vendor,
                  .counterAccountId = cash,
                  .post = true});
    // A draft with a typed provider that has blanks round it, against the posted repair by the
    // vendor account before it. The two differ in type, status and provider, so any of these
    // selections keeps one of them.
    records.save({.assetId = van,
                  .maintenanceDate = QDateTime(QDate(2026, 5, 2), QTime(9, 0)),
                  .maintenanceType = QStringLiteral("inspection"),
                  .cost = 15.0,
                  .vendorName = QStringLiteral(" Garage ")});

    const AssetReportQuery whole{.tenantId = tenant};
    const auto narrowed = [&](const std::function<void(AssetReportFilter&)>& set) {
        // A copy of the unfiltered query, so that a selection made for one case does not stay set
        // for the next.
        AssetReportQuery query = whole;
        set(query.filter);
        return query;
    };
    const auto expectNarrows = [&](const char* name, AssetReport report, const auto& load, const std::function<void(AssetReportFilter&)>& set,
                                   const auto& keep) {
        // Puts the case's name on any failure below, since all the selections run through the same
        // few checks.
        SCOPED_TRACE(name);
        const AssetReportQuery query = narrowed(set);
        const auto all = load(db(), whole);
        std::decay_t<decltype(all)> expected;
        // Keeps the list's order, so the comparison with the narrowed load holds the order as well
        // as the choice of rows. The predicate reads what the rows show, and that ties the SQL
        // condition to the visible text.
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected), keep);
        // Together with the next check this guards the data: if a change above left a selection
        // that keeps nothing or keeps everything, the equality after it would prove little.
        ASSERT_FALSE(expected.empty());
        ASSERT_LT(expected.size(), all.size());
        EXPECT_EQ(load(db(), query), expected);
        EXPECT_EQ(assetReportRowCount(db(), report, query), qint64(expected.size()));
    };
    const auto registerRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadAssetRegister(d, q); };
    const auto depreciationRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadAssetDepreciation(d, q); };
    const auto valuationRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadAssetValuation(d, q); };
    const auto acquisitionRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadAcquisitions(d, q); };
    const auto disposalRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadDisposals(d, q); };
    const auto maintenanceRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadMaintenance(d, q); };

    expectNarrows("register by code", AssetReport::Register, registerRows, [](AssetReportFilter& f) { f.assetCode = QStringLiteral("VAN"); },
                  [](const AssetRegisterReportRow& r) { return r.asset.code == u"VAN"; });
    // The selection is the category's name as shown, not its id. DESK and SAW stay, VAN goes.
    expectNarrows("register by category", AssetReport::Register, registerRows,
                  [](AssetReportFilter& f) { f.category = QStringLiteral("Equipment"); },
                  [](const AssetRegisterReportRow& r) { return r.category == u"Equipment"; });
    // No asset here has a location, so the dash alone would keep all three and fail the check that
    // something is dropped. The status narrows it to DESK and SAW, which are disposed.
    expectNarrows("register by missing location", AssetReport::Register, registerRows,
                  [](AssetReportFilter& f) { f.location = QStringLiteral("—"); f.assetStatus = QStringLiteral("disposed"); },
                  [](const AssetRegisterReportRow& r) { return r.location == u"—" && r.asset.status == u"disposed"; });
    expectNarrows("depreciation by method", AssetReport::Depreciation, depreciationRows,
                  [](AssetReportFilter& f) { f.method = QStringLiteral("written_down_value"); },
                  [](const AssetDepreciationReportRow& r) { return r.method == u"written_down_value"; });
    expectNarrows("valuation by status", AssetReport::Valuation, valuationRows,
                  [](AssetReportFilter& f) { f.assetStatus = QStringLiteral("active"); },
                  [](const AssetValuationReportRow& r) { return r.asset.status == u"active"; });
    expectNarrows("acquisitions by currency", AssetReport::Acquisitions, acquisitionRows,
                  [](AssetReportFilter& f) { f.currency = QStringLiteral("AFN"); },
                  [](const AssetAcquisitionReportRow& r) { return r.currency == u"AFN"; });
    expectNarrows("acquisitions without a supplier", AssetReport::Acquisitions, acquisitionRows,
                  [](AssetReportFilter& f) { f.supplier = QStringLiteral("—"); },
                  [](const AssetAcquisitionReportRow& r) { return r.supplier == u"—"; });
    expectNarrows("acquisitions by category and payment", AssetReport::Acquisitions, acquisitionRows,
                  [](AssetReportFilter& f) { f.category = QStringLiteral("Vehicles"); f.paymentAccount = QStringLiteral("Cash"); },
                  [](const AssetAcquisitionReportRow& r) { return r.category == u"Vehicles" && r.paymentAccount == u"Cash"; });
    // A sale at exactly its book value would count as a gain, since 0 is on this side of the line.
    expectNarrows("disposals at a gain", AssetReport::Disposals, disposalRows, [](AssetReportFilter& f) { f.gainLoss = QStringLiteral("gain"); },
                  [](const AssetDisposalReportRow& r) { return r.gainLoss >= 0.0; });
    expectNarrows("disposals at a loss", AssetReport::Disposals, disposalRows, [](AssetReportFilter& f) { f.gainLoss = QStringLiteral("loss"); },
                  [](const AssetDisposalReportRow& r) { return r.gainLoss < 0.0; });
    // The predicate tests the code alone, because both sales show "sale" as their method; DESK is
    // left either way.
    expectNarrows("disposals of one asset", AssetReport::Disposals, disposalRows,
                  [](AssetReportFilter& f) { f.assetCode = QStringLiteral("DESK"); f.disposalMethod = QStringLiteral("sale"); },
                  [](const AssetDisposalReportRow& r) { return r.assetCode == u"DESK"; });
    expectNarrows("maintenance by type", AssetReport::Maintenance, maintenanceRows,
                  [](AssetReportFilter& f) { f.maintenanceType = QStringLiteral("inspection"); },
                  [](const AssetMaintenanceReportRow& r) { return r.maintenanceType == u"inspection"; });
    // Stored as " Garage " and selected as "Garage": the condition has to trim the stored text as
    // the row does.
    expectNarrows("maintenance by typed provider", AssetReport::Maintenance, maintenanceRows,
                  [](AssetReportFilter& f) { f.provider = QStringLiteral("Garage"); },
                  [](const AssetMaintenanceReportRow& r) { return r.serviceProvider == u"Garage"; });
    expectNarrows("maintenance posted", AssetReport::Maintenance, maintenanceRows,
                  [](AssetReportFilter& f) { f.postingStatus = QStringLiteral("posted"); },
                  [](const AssetMaintenanceReportRow& r) { return r.status == u"posted"; });

    // A line without a method is a sale; another method keeps none of them.
    EXPECT_EQ(loadDisposals(db(), narrowed([](AssetReportFilter& f) { f.disposalMethod = QStringLiteral("sale"); })).size(), 2u);
    // The line without a method must not match a method it does not show.
    EXPECT_TRUE(loadDisposals(db(), narrowed([](AssetReportFilter& f) { f.disposalMethod = QStringLiteral("scrap"); })).empty());
    // The register bounds the acquisition date only when asked to.
    AssetReportQuery february = range(QDate(2026, 2, 1), QDate(2026, 2, 28));
    // The range does not touch the register by itself: all three assets are listed although only
    // VAN was acquired in February.
    EXPECT_EQ(loadAssetRegister(db(), february).size(), 3u);
    // With the flag set the range applies to the acquisition date: DESK is of 5 January and SAW of
    // 5 March, which leaves VAN, in the list and in the count alike.
    february.acquiredInRange = true;
    const auto acquired = loadAssetRegister(db(), february);
    ASSERT_EQ(acquired.size(), 1u);
    EXPECT_EQ(acquired[0].asset.code, QStringLiteral("VAN"));
    EXPECT_EQ(assetReportRowCount(db(), AssetReport::Register, february), 1);
}

// The sums a paged tab totals are its rows as shown, each divided and rounded to the cent before
// it is added, over every row whatever the page; a page follows the column it is sorted by.
TEST_F(AssetReportTest, SumsAddTheShownRowsAndPagesFollowTheSortedColumn)
{
    const QStringList codes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Amounts whose thirds, sevenths and seventieths do not end on a cent, so dividing and
    // rounding row by row gives another total than dividing the sum.
    const std::vector<double> costs{100.01, 0.42, 70.07, 1000.0};
    QStringList ids;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        ids << asset(codes[qsizetype(i)], costs[i]);
        // Records cost a tenth of the asset and are not capitalised, so they leave its figures
        // alone. A and C are posted, B and D stay drafts, a day apart, and the sort by status
        // below relies on that pattern.
        maintain(ids.back(), costs[i] / 10.0, false, i % 2 == 0, QDateTime(QDate(2026, 2, 1 + int(i)), QTime(10, 0)));
    }
    struct Case {
        AssetReport report;
        double divisor;
        std::vector<double> costs;
        // How many figures the report totals; the cost is the first of them in all the cases here.
        std::size_t figures;
    };
    // Traced for the register at 70: the rows show 1.43, 0.01, 1.00 and 14.29, which add up to
    // 16.73, while 1170.50 / 70 would show 16.72. A total has to agree with the column above it,
    // so the first is right.
    for (const Case& test : std::vector<Case>{{AssetReport::Register, 1.0, costs, 3},
                                              {AssetReport::Register, 70.0, costs, 3},
                                              {AssetReport::Depreciation, 7.0, costs, 4},
                                              {AssetReport::Maintenance, 3.0, {10.001, 0.042, 7.007, 100.0}, 1}}) {
        double expected = 0.0;
        for (double cost : test.costs)
            expected += std::round(cost / test.divisor * 100.0) / 100.0;
        // A page of one row, with four rows expected in the sums.
        AssetReportQuery query{.tenantId = tenant, .page = ReportPageRequest{.offset = 0, .limit = 1}};
        const AssetReportSums sums = assetReportSums(db(), test.report, query, test.divisor);
        EXPECT_EQ(sums.rows, 4) << int(test.report) << " the page does not bound the sums";
        // The size is asserted before the first figure is read by index.
        ASSERT_EQ(sums.figures.size(), test.figures);
        EXPECT_NEAR(sums.figures[0], expected, 1e-9) << int(test.report) << " / " << test.divisor;
    }
    // The register's book value is cost less accumulated, summed alike.
    EXPECT_NEAR(assetReportSums(db(), AssetReport::Register, {.tenantId = tenant}, 1.0).figures[2], 1170.5, 1e-9);
    // A tenant without assets gets 0 rows and a zero in each of the three places, not an empty
    // list of figures.
    EXPECT_EQ(assetReportSums(db(), AssetReport::Register, {.tenantId = otherTenant}, 1.0), (AssetReportSums{0, {0.0, 0.0, 0.0}}));

    struct Sorted {
        AssetReport report;
        const char* key;
        bool ascending;
        QStringList codes;
    };
    // Knows two reports: whatever is not the register is read as maintenance.
    const auto codesOf = [&](AssetReport report, const AssetReportQuery& query) {
        QStringList out;
        if (report == AssetReport::Register)
            for (const auto& row : loadAssetRegister(db(), query))
                out << row.asset.code;
        else
            for (const auto& row : loadMaintenance(db(), query))
                out << row.assetCode;
        return out;
    };
    // An unknown key falls back to the order by code, and the descending flag does not turn that
    // round. By status, "draft" comes before "posted", and within a status the newer record leads:
    // D of the 4th, B of the 2nd, then C of the 3rd and A of the 1st.
    for (const Sorted& test : std::vector<Sorted>{{AssetReport::Register, "acquisitionCost", false, {"D", "A", "C", "B"}},
                                                  {AssetReport::Register, "acquisitionCost", true, {"B", "C", "A", "D"}},
                                                  {AssetReport::Register, "noSuchColumn", false, {"A", "B", "C", "D"}},
                                                  {AssetReport::Maintenance, "cost", true, {"B", "C", "A", "D"}},
                                                  {AssetReport::Maintenance, "status", true, {"D", "B", "C", "A"}}}) {
        AssetReportQuery query{.tenantId = tenant, .sortKey = QString::fromLatin1(test.key), .ascending = test.ascending};
        EXPECT_EQ(codesOf(test.report, query), test.codes) << test.key << " " << test.ascending;
        // The second and third rows of the same order. A page picked before sorting would bring
        // other codes.
        query.page = ReportPageRequest{.offset = 1, .limit = 2};
        EXPECT_EQ(codesOf(test.report, query), test.codes.mid(1, 2)) << test.key << " a page of that order";
    }

    // The period's charge of each asset is rounded as shown before it is added; another period has none.
    acquire(ids[0], 50.0, QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    acquire(ids[1], 50.0, QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    // At the divisor 3 the two charges show as 3.34 and 0.01, so the column adds up to 3.35; the
    // sum 10.03 divided once would show 3.34.
    depreciate(ids[0], 10.01, QDate(2026, 2, 1));
    depreciate(ids[1], 0.02, QDate(2026, 2, 1));
    EXPECT_NEAR(assetReportSums(db(), AssetReport::Depreciation, range(QDate(2026, 2, 1), QDate(2026, 2, 28)), 3.0).figures[1], 3.35, 1e-9);
    EXPECT_EQ(assetReportSums(db(), AssetReport::Depreciation, range(QDate(2026, 3, 1), QDate(2026, 3, 31)), 3.0).figures[1], 0.0);
    AssetReportQuery charged = range(QDate(2026, 2, 1), QDate(2026, 2, 28));
    charged.sortKey = QStringLiteral("currentPeriodDepreciation");
    // Descending by charge puts A at 10.01 and B at 0.02 first. C and D have none and tie, and the
    // tie is settled by the code in rising order despite the descending sort.
    charged.ascending = false;
    QStringList byCharge;
    for (const auto& row : loadAssetDepreciation(db(), charged))
        byCharge << row.asset.code;
    EXPECT_EQ(byCharge, (QStringList{"A", "B", "C", "D"})) << "the charged first, then by code";
}

// The totals and pages of the asset tabs read shortcuts (the kept depreciation of each asset, the
// grouped disposals and capitalised costs, the page's rows picked before their figures); over a
// book of every kind of row they equal, on every filter, range and day, the sums of the whole
// list's rows as shown and its windows, and the posted depreciation read line by line.
TEST_F(AssetReportTest, ShortcutTotalsAndPagesEqualTheWholeListOnEveryFilter)
{
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-2"), tenant, QStringLiteral("VH"), QStringLiteral("Vehicles")));
    // A location's name comes from the warehouse row, so the assets with id 'w1' show "Main Store"
    // and the others a dash.
    db().customStatement(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', ?, 'Main Store')"), {tenant});
    // Registers at cost 0 with a life of 48 months and one shared acquisition date, 3 January
    // 2025. A rate of 25 percent is given to the written-down method alone. What differs between
    // the assets is what the filters choose by: category, method and location.
    const auto registered = [&](const QString& code, const QString& category, const QString& method, std::optional<QString> location) {
        FixedAssetInput input = assetInput(code, 0.0, 0.0, method, 48, method == u"written_down_value" ? 25.0 : 0.0);
        input.categoryId = category;
        input.locationId = std::move(location);
        input.acquisitionDate = QDateTime(QDate(2025, 1, 3), QTime(9, 0));
        input.putToUseDate = input.acquisitionDate;
        return service().registerAsset(input);
    };
    const QString desk = registered(QStringLiteral("DESK"), QStringLiteral("cat-1"), QStringLiteral("straight_line"), QStringLiteral("w1"));
    const QString van = registered(QStringLiteral("VAN"), QStringLiteral("cat-2"), QStringLiteral("written_down_value"), std::nullopt);
    const QString saw = registered(QStringLiteral("SAW"), QStringLiteral("cat-1"), QStringLiteral("straight_line"), std::nullopt);
    const QString lathe = registered(QStringLiteral("LATHE"), QStringLiteral("cat-1"), QStringLiteral("straight_line"), QStringLiteral("w1"));
    // A category gone from the file (its assets show "—") and a method another device stored.
    db().customStatement(QStringLiteral("UPDATE fixed_assets SET category_id = 'cat-gone', depreciation_method = 'declining_balance' "
                                        "WHERE id = ?"),
                         {lathe});
    registered(QStringLiteral("IDLE"), QStringLiteral("cat-2"), QStringLiteral("none"), std::nullopt);
    acquire(desk, 5000.10, QDateTime(QDate(2025, 1, 3), QTime(9, 0)));
    acquire(van, 7000.0, QDateTime(QDate(2025, 1, 4), QTime(9, 0)), true, usd);
    acquire(saw, 900.35, QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
    acquire(lathe, 2500.0, QDateTime(QDate(2025, 1, 6), QTime(9, 0)));
    // Charges on both sides of the new year and a month apart from any span's end, so that some
    // ranges hold all of them and others cut between them.
    for (const QDate month : {QDate(2025, 1, 1), QDate(2025, 6, 1), QDate(2026, 2, 1)}) {
        depreciate(desk, 83.35, month);
        depreciate(van, 101.01, month);
        depreciate(lathe, 41.67, month);
    }
    depreciate(saw, 15.01, QDate(2025, 6, 1));
    // A line whose period ends before its voucher's date and one charged ahead, past the next
    // new year: the days between each and its voucher read its lines one by one.
    const auto endPeriod = [&](const QString& assetId, const QDate& month, const QDate& end) {
        // Changes the line alone: the voucher keeps the date of the month's end. Moments are
        // stored as epoch seconds, and the line is found by its asset and the start of its period,
        // so the month passed in must be one that depreciate() has charged.
        db().customStatement(QStringLiteral("UPDATE asset_voucher_lines SET period_to = ? WHERE asset_id = ? AND period_from = ?"),
                             {QDateTime(end, QTime(0, 0)).toSecsSinceEpoch(), assetId, QDateTime(month, QTime(0, 0)).toSecsSinceEpoch()});
    };
    // The voucher is dated 31 January but the period now ends on the 10th. On the 15th the charge
    // is not yet posted by date, though its period is over.
    endPeriod(van, QDate(2025, 1, 1), QDate(2025, 1, 10));
    // Dated 28 February 2026 with a period that runs to 31 January 2027. On 31 December 2026 the
    // charge is posted, yet it does not lower the accumulated figure's counterpart for that day:
    // it still counts as a later period.
    endPeriod(desk, QDate(2026, 2, 1), QDate(2027, 1, 31));
    // A deleted voucher and a draft count nowhere.
    vouchers().remove(depreciate(saw, 500.0, QDate(2025, 7, 1)));
    const FixedAsset sawRow = stored(saw);
    // A draft whose line has no period dates and whose amount must turn up in no figure.
    vouchers().saveDepreciation(QDateTime(QDate(2025, 8, 31), QTime(0, 0)), {{.amount = 70.0, .asset = sawRow, .months = 1}}, {},
                                QDateTime(QDate(2025, 8, 1), QTime(0, 0)), QDateTime(QDate(2025, 8, 31), QTime(0, 0)), false);
    maintain(desk, 120.45, true, true, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    maintain(desk, 60.0, true, false, QDateTime(QDate(2025, 3, 2), QTime(9, 0)));
    // Capitalised in March 2026, after the last charge, so days before it have to take the 33.33
    // back out of LATHE's cost.
    maintain(lathe, 33.33, true, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    dispose(saw, 400.0, QDateTime(QDate(2025, 9, 1), QTime(9, 0)));

    // One figure as a row displays it: divided first, then rounded to the cent.
    const auto shown = [](double amount, double divisor) { return std::round(amount / divisor * 100.0) / 100.0; };
    // The slow reference for assetReportSums(): it loads every row and adds the shown figures. The
    // order in which each report's figures are pushed has to match the order of the sums, since
    // they are compared by position.
    const auto sumsOf = [&](AssetReport report, const AssetReportQuery& query, double divisor) {
        AssetReportQuery whole = query;
        // The sums cover the whole list, so a page on the incoming query is dropped before
        // loading.
        whole.page.reset();
        std::vector<std::vector<double>> rows;
        if (report == AssetReport::Register)
            for (const auto& r : loadAssetRegister(db(), whole))
                rows.push_back({r.cost, r.accumulated, r.bookValue});
        else if (report == AssetReport::Depreciation)
            for (const auto& r : loadAssetDepreciation(db(), whole))
                rows.push_back({r.asset.originalCost, r.currentPeriod, r.accumulated, r.bookValue});
        else
            for (const auto& r : loadAssetValuation(db(), whole))
                rows.push_back({r.acquisitionCost, r.additions, r.disposal, r.accumulated, r.currentDepreciation, r.bookValue});
        AssetReportSums sums{qint64(rows.size()), std::vector<double>(report == AssetReport::Register ? 3 : report == AssetReport::Depreciation ? 4 : 6, 0.0)};
        for (const auto& row : rows)
            for (std::size_t i = 0; i < row.size(); ++i)
                sums.figures[i] += shown(row[i], divisor);
        // Adding doubles leaves tiny remainders. Rounding the total to the cent once more lets the
        // sums be compared for equality without a tolerance.
        for (double& figure : sums.figures)
            figure = std::round(figure * 100.0) / 100.0;
        return sums;
    };
    // Turns each row into its code and the figures that a shortcut could get wrong. Comparing
    // these texts checks that a page holds the right rows in the right order and also the right
    // amounts and periods.
    const auto codes = [&](AssetReport report, const AssetReportQuery& query) {
        QStringList out;
        if (report == AssetReport::Register)
            for (const auto& r : loadAssetRegister(db(), query))
                out << r.asset.code + u'|' + QString::number(r.bookValue, 'f', 2);
        else if (report == AssetReport::Depreciation)
            for (const auto& r : loadAssetDepreciation(db(), query))
                out << r.asset.code + u'|' + QString::number(r.currentPeriod, 'f', 2) + u'|' + periodOf(r.periodFrom) + u'|' + periodOf(r.periodTo);
        else
            for (const auto& r : loadAssetValuation(db(), query))
                out << r.asset.code + u'|' + QString::number(r.additions, 'f', 2) + u'|' + QString::number(r.disposal, 'f', 2) + u'|' +
                           QString::number(r.currentDepreciation, 'f', 2) + u'|' + QString::number(r.bookValue, 'f', 2);
        return out;
    };

    const std::vector<FilterCase> filters{
        {"none", [](AssetReportFilter&) {}},
        {"a category", [](AssetReportFilter& f) { f.category = QStringLiteral("Equipment"); }},
        {"a category gone", [](AssetReportFilter& f) { f.category = QStringLiteral("—"); }},
        {"a category and a status", [](AssetReportFilter& f) { f.category = QStringLiteral("Vehicles"); f.assetStatus = QStringLiteral("active"); }},
        {"a location", [](AssetReportFilter& f) { f.location = QStringLiteral("Main Store"); }},
        {"no location", [](AssetReportFilter& f) { f.location = QStringLiteral("—"); }},
        {"an asset", [](AssetReportFilter& f) { f.assetCode = QStringLiteral("VAN"); }},
        {"a method", [](AssetReportFilter& f) { f.method = QStringLiteral("straight_line"); }},
        {"disposed", [](AssetReportFilter& f) { f.assetStatus = QStringLiteral("disposed"); }},
        {"a currency", [](AssetReportFilter& f) { f.currency = QStringLiteral("AFN"); }},
    };
    struct Span {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
    };
    // Ranges holding every posted charge and ranges cutting through them; days before, among and after them
    // (the valuation reads no line for a day before every charge or after every one and its period).
    const std::vector<Span> spans{{"every date", std::nullopt, std::nullopt},
                                  {"2025 to 2026", QDate(2025, 1, 1), QDate(2026, 12, 31)},
                                  {"2025", QDate(2025, 1, 1), QDate(2025, 12, 31)},
                                  {"to June 2025", std::nullopt, QDate(2025, 6, 30)},
                                  {"to before the first charge", std::nullopt, QDate(2025, 1, 5)},
                                  {"to a period's end before its charge", std::nullopt, QDate(2025, 1, 15)},
                                  {"to past an advance period", std::nullopt, QDate(2027, 6, 30)},
                                  {"from July 2025", QDate(2025, 7, 1), std::nullopt},
                                  {"a month without any", QDate(2025, 4, 1), QDate(2025, 4, 30)}};
    // 10 filters, 9 spans, 3 reports and 2 divisors make 540 combinations, each compared with the
    // whole list. Another filter or span costs that many more loads.
    for (const FilterCase& filter : filters)
        for (const Span& span : spans)
            for (AssetReport report : {AssetReport::Register, AssetReport::Depreciation, AssetReport::Valuation})
                for (double divisor : {1.0, 3.0}) {
                    SCOPED_TRACE(std::string(filter.name) + " / " + span.name + " / " + std::to_string(int(report)) + " / " +
                                 std::to_string(divisor));
                    // The valuation is read at a day, so it takes the span's end and no start.
                    AssetReportQuery query = range(report == AssetReport::Valuation ? std::nullopt : span.from, span.to);
                    // Without the flag the register would ignore the span and repeat the same list
                    // nine times.
                    query.acquiredInRange = report == AssetReport::Register;
                    filter.set(query.filter);
                    EXPECT_EQ(assetReportSums(db(), report, query, divisor), sumsOf(report, query, divisor));
                    // At a day, each row's posted depreciation is its lines dated up to the day, and its
                    // accumulated figure the stored one less the lines of periods after it, read line by line.
                    if (report == AssetReport::Valuation && span.to && divisor == 1.0) {
                        // The day's last second, so a voucher dated any time that day belongs to
                        // it.
                        const QDateTime end(*span.to, QTime(23, 59, 59));
                        QHash<QString, double> toDay;
                        QHash<QString, double> later;
                        for (const AssetPostedLine& posted : postedAssetLines(db(), QStringLiteral("depreciation"), {.tenantId = tenant})) {
                            // What is posted by a day goes by the voucher's date, while the test
                            // after it goes by the end of the line's period and falls back to the
                            // voucher's date for a line without one. VAN on 15 January 2025 shows
                            // the difference: nothing is posted yet, but the January line, whose
                            // period ended on the 10th, is not taken back from the accumulated
                            // figure.
                            if (posted.voucher.voucherDate <= end)
                                toDay[posted.line.assetId] += posted.line.amount;
                            if (posted.line.periodTo ? *posted.line.periodTo > end : posted.voucher.voucherDate > end)
                                later[posted.line.assetId] += posted.line.amount;
                        }
                        for (const AssetValuationReportRow& row : loadAssetValuation(db(), query)) {
                            EXPECT_NEAR(row.currentDepreciation, toDay.value(row.asset.id), 1e-9) << row.asset.code.toStdString();
                            // Taking later lines back can push the figure below 0, and the row
                            // stops at 0 there.
                            EXPECT_NEAR(row.accumulated, std::max(0.0, row.asset.accumulatedDepreciation - later.value(row.asset.id)), 1e-9)
                                << row.asset.code.toStdString();
                        }
                    }
                    EXPECT_EQ(assetReportRowCount(db(), report, query), sumsOf(report, query, divisor).rows);
                    // The divisor affects the sums only, so the pages are checked once, at 1.
                    if (divisor != 1.0)
                        continue;
                    const QStringList whole = codes(report, query);
                    // The empty key leaves the report's default order; the other two sort by a
                    // computed figure and by a looked-up name, which a page must know before it
                    // can pick its rows.
                    for (const char* sortKey : {"", "netBookValue", "category"}) {
                        AssetReportQuery paged = query;
                        if (*sortKey)
                            paged.sortKey = QString::fromLatin1(sortKey);
                        const QStringList sorted = codes(report, paged);
                        // Sorting may not lose or repeat a row. The page is then cut from the
                        // sorted list and not from the default one.
                        EXPECT_EQ(sorted.size(), whole.size()) << sortKey;
                        paged.page = ReportPageRequest{.offset = 1, .limit = 2};
                        EXPECT_EQ(codes(report, paged), sorted.mid(1, 2)) << sortKey;
                    }
                }

    // Without a day the valuation's posted depreciation is each asset's lines, read one by one.
    QHash<QString, double> posted;
    for (const AssetPostedLine& line : postedAssetLines(db(), QStringLiteral("depreciation"), {.tenantId = tenant}))
        posted[line.line.assetId] += line.line.amount;
    const auto valued = loadAssetValuation(db(), {.tenantId = tenant});
    // All five assets are valued, IDLE without a charge and the disposed SAW included.
    ASSERT_EQ(valued.size(), 5u);
    for (const AssetValuationReportRow& row : valued)
        EXPECT_NEAR(row.currentDepreciation, posted.value(row.asset.id), 1e-9) << row.asset.code.toStdString();
    // Three charges of 83.35. SAW's 15.01 in the next check shows that the removed 500 and the
    // draft of 70 are not among the posted lines.
    EXPECT_NEAR(posted.value(desk), 250.05, 1e-9);
    EXPECT_NEAR(posted.value(saw), 15.01, 1e-9);
}

// The acquisition, disposal and maintenance tabs match a chosen asset, category, supplier or
// payment account by the ids that bear the name, and a page picks its lines before reading them
// whole; over a book with a deleted asset, a line whose asset row is gone, a category gone, two
// currencies, two suppliers and two payment accounts, each filter keeps exactly the whole list's
// rows whose shown value matches, its pages put together in every order are that list, and its
// count and sums are its rows'.
TEST_F(AssetReportTest, LineTabsPagesAndSumsEqualTheWholeListOnEveryFilter)
{
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-2"), tenant, QStringLiteral("VH"), QStringLiteral("Vehicles")));
    // A second payment account and a second supplier give those two selections a row to drop.
    const QString bank = getOrCreateCoaAccount(db(), QStringLiteral("1010"), QStringLiteral("Bank"), QStringLiteral("debit"), tenant,
                                               QStringLiteral("asset"))
                             .id;
    const QString traders = addParty(QStringLiteral("vendor"), QStringLiteral("Herat Traders"));
    const auto registered = [&](const QString& code, const QString& category) {
        FixedAssetInput input = assetInput(code, 0.0);
        input.categoryId = category;
        return service().registerAsset(input);
    };
    const QString desk = registered(QStringLiteral("DESK"), QStringLiteral("cat-1"));
    const QString van = registered(QStringLiteral("VAN"), QStringLiteral("cat-2"));
    const QString saw = registered(QStringLiteral("SAW"), QStringLiteral("cat-1"));
    const QString lathe = registered(QStringLiteral("LATHE"), QStringLiteral("cat-1"));
    const QString gone = registered(QStringLiteral("GONE"), QStringLiteral("cat-2"));
    const QString truck = registered(QStringLiteral("TRUCK"), QStringLiteral("cat-2"));
    // Shared by the two lambdas below: the six purchases take 1 to 6 February and the six records
    // carry on with 7 to 12 May. Each gets a date of its own. The days are not carried into the
    // next month, so many more calls would run past its end.
    int day = 0;
    const auto bought = [&](const QString& id, double amount, std::optional<QString> currency, const QString& account,
                            const QString& supplier) {
        const QString voucher = vouchers().saveAcquisition({.counterAccountId = account,
                                                            .currencyId = std::move(currency),
                                                            .voucherDate = QDateTime(QDate(2026, 2, 1 + day++), QTime(10, 0)),
                                                            .lines = {{.amount = amount, .assetId = id}},
                                                            .post = true,
                                                            .vendorAccountId = supplier});
        return voucher;
    };
    // Currency, account and supplier vary independently over the six purchases, so no two of these
    // selections keep the same rows by accident.
    bought(desk, 5000.10, std::nullopt, cash, vendor);
    bought(van, 7000.0, usd, bank, traders);
    bought(saw, 900.35, std::nullopt, bank, vendor);
    bought(lathe, 2500.0, usd, cash, traders);
    bought(gone, 1200.0, std::nullopt, cash, vendor);
    bought(truck, 3300.0, std::nullopt, cash, traders);
    // Two lines of one voucher, so a page's order breaks a tie by the line.
    vouchers().saveAcquisition({.counterAccountId = cash,
                                .voucherDate = QDateTime(QDate(2026, 2, 3), QTime(10, 0)),
                                .lines = {{.amount = 10.01, .assetId = registered(QStringLiteral("DRILL"), QStringLiteral("cat-1"))},
                                          {.amount = 20.02, .assetId = registered(QStringLiteral("BENCH"), QStringLiteral("cat-2"))}},
                                .post = true,
                                .vendorAccountId = vendor});
    AssetMaintenanceService records(db(), tenant);
    // The account, the typed vendor name and the performer are the three sources of the provider,
    // in the order the report tries them. Leaving all three out gives a row with a dash.
    const auto maintained = [&](const QString& id, const char* type, double cost, std::optional<QString> account, const QString& typed,
                                const QString& performer, bool post) {
        records.save({.assetId = id,
                      .maintenanceDate = QDateTime(QDate(2026, 5, 1 + day++), QTime(9, 0)),
                      .maintenanceType = QString::fromLatin1(type),
                      .cost = cost,
                      .vendorName = typed,
                      .vendorAccountId = std::move(account),
                      .performedBy = performer,
                      .counterAccountId = cash,
                      .post = post});
    };
    // Two records show "Garage", one typed with blanks round it and one without, and a selection
    // of that text must find both. The fifth record names nobody, for the selection of no
    // provider.
    maintained(van, "repair", 40.05, vendor, {}, {}, true);
    maintained(van, "inspection", 15.0, std::nullopt, QStringLiteral(" Garage "), {}, false);
    maintained(desk, "service", 7.5, std::nullopt, {}, QStringLiteral("Karim"), true);
    maintained(gone, "repair", 12.34, std::nullopt, QStringLiteral("Garage"), {}, false);
    maintained(lathe, "upgrade", 99.99, std::nullopt, {}, {}, true);
    maintained(truck, "repair", 3.33, traders, {}, {}, false);
    dispose(desk, 6000.0, QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    // Sold for dollars: its proceeds and loss show in them, so the disposals' totals span two currencies.
    vouchers().saveDisposal({.counterAccountId = cash,
                             .currencyId = usd,
                             .voucherDate = QDateTime(QDate(2026, 6, 2), QTime(9, 0)),
                             .lines = {{.amount = 100.0, .assetId = saw, .disposalType = QStringLiteral("sale")}},
                             .post = true});
    // Sold for 300 against a cost of 1200 with no charges: a loss of 900.
    dispose(gone, 300.0, QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
    // The lathe's category is gone from the file, the "GONE" asset is deleted, and the truck's row
    // is gone altogether: its lines and records keep its id.
    db().customStatement(QStringLiteral("UPDATE fixed_assets SET category_id = 'cat-gone' WHERE id = ?"), {lathe});
    // Marked deleted, its row still there; the next statement removes TRUCK's row altogether. The
    // reports treat the two differently, as the counts at the end of the test show. Both come
    // after the vouchers and records, which are saved against live assets.
    db().customStatement(QStringLiteral("UPDATE fixed_assets SET is_deleted = 1 WHERE id = ?"), {gone});
    db().customStatement(QStringLiteral("DELETE FROM fixed_assets WHERE id = ?"), {truck});

    const std::vector<FilterCase> filters{
        {"none", [](AssetReportFilter&) {}},
        {"an asset", [](AssetReportFilter& f) { f.assetCode = QStringLiteral("DESK"); }},
        {"a deleted asset", [](AssetReportFilter& f) { f.assetCode = QStringLiteral("GONE"); }},
        {"an asset gone", [](AssetReportFilter& f) { f.assetCode = QStringLiteral("—"); }},
        {"a category", [](AssetReportFilter& f) { f.category = QStringLiteral("Vehicles"); }},
        {"a category gone", [](AssetReportFilter& f) { f.category = QStringLiteral("—"); }},
        {"a supplier", [](AssetReportFilter& f) { f.supplier = QStringLiteral("Herat Traders"); }},
        {"a payment account", [](AssetReportFilter& f) { f.paymentAccount = QStringLiteral("Bank"); }},
        {"a currency", [](AssetReportFilter& f) { f.currency = QStringLiteral("USD"); }},
        {"a category and a supplier", [](AssetReportFilter& f) { f.category = QStringLiteral("Equipment"); f.supplier = QStringLiteral("Kabul Motors"); }},
        {"a provider", [](AssetReportFilter& f) { f.provider = QStringLiteral("Garage"); }},
        {"a provider's account", [](AssetReportFilter& f) { f.provider = QStringLiteral("Herat Traders"); }},
        {"no provider", [](AssetReportFilter& f) { f.provider = QStringLiteral("—"); }},
        {"posted and an asset", [](AssetReportFilter& f) { f.postingStatus = QStringLiteral("posted"); f.assetCode = QStringLiteral("VAN"); }},
        {"a type and a category", [](AssetReportFilter& f) { f.maintenanceType = QStringLiteral("repair"); f.category = QStringLiteral("Vehicles"); }},
        {"a method of disposal", [](AssetReportFilter& f) { f.disposalMethod = QStringLiteral("sale"); f.category = QStringLiteral("Equipment"); }},
        {"a loss", [](AssetReportFilter& f) { f.gainLoss = QStringLiteral("loss"); }},
    };
    // What a filter keeps of a row, by the texts the row shows; an unset selection keeps it.
    const auto matches = [](const std::optional<QString>& chosen, const QString& shown) { return !chosen || *chosen == shown; };
    // The expected rows come from the texts shown, not from ids, while the loaders may match by
    // id. Comparing the two shows that both ways choose the same rows.
    const auto keepsAcquisition = [&](const AssetReportFilter& f, const AssetAcquisitionReportRow& r) {
        return matches(f.assetCode, r.assetCode) && matches(f.category, r.category) && matches(f.supplier, r.supplier) &&
               matches(f.paymentAccount, r.paymentAccount) && matches(f.currency, r.currency);
    };
    const auto keepsDisposal = [&](const AssetReportFilter& f, const AssetDisposalReportRow& r) {
        // The last condition compares two truths: a row is kept if "gain was chosen" equals "the
        // figure is 0 or more". With "loss" chosen the left side is false, so it keeps the rows
        // below 0.
        return matches(f.assetCode, r.assetCode) && matches(f.category, r.category) && matches(f.currency, r.currency) &&
               matches(f.disposalMethod, r.disposalMethod) && (!f.gainLoss || (*f.gainLoss == u"gain") == (r.gainLoss >= 0.0));
    };
    const auto keepsMaintenance = [&](const AssetReportFilter& f, const AssetMaintenanceReportRow& r) {
        return matches(f.assetCode, r.assetCode) && matches(f.category, r.category) && matches(f.maintenanceType, r.maintenanceType) &&
               matches(f.provider, r.serviceProvider) && matches(f.postingStatus, r.status);
    };
    // Whole cents as integers add up exactly, so the sums need no tolerance.
    const auto cents = [](double shown) { return qint64(std::llround(shown * 100.0)); };
    // Every page of two rows in order, put together.
    const auto paged = [&](const auto& load, AssetReportQuery query, std::size_t rows) {
        std::decay_t<decltype(load(db(), query))> together;
        // The offsets run on until a page starts at or beyond the end: with 8 rows the last page,
        // at 8, must be empty, and with 3 rows the one at 4. An empty list still gets one page
        // asked for. A page that repeated or skipped a row would show in the rows put together.
        for (int offset = 0; offset < int(rows) + 2; offset += 2) {
            query.page = ReportPageRequest{.offset = offset, .limit = 2};
            for (auto& row : load(db(), query))
                together.push_back(std::move(row));
        }
        return together;
    };
    const auto acquisitionRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadAcquisitions(d, q); };
    const auto maintenanceRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadMaintenance(d, q); };
    const auto disposalRows = [](AppDatabase& d, const AssetReportQuery& q) { return loadDisposals(d, q); };
    const AssetReportQuery whole{.tenantId = tenant};
    const auto allAcquisitions = loadAcquisitions(db(), whole);
    const auto allDisposals = loadDisposals(db(), whole);
    const auto allMaintenance = loadMaintenance(db(), whole);
    // Six single purchases and the two lines of the shared voucher. The three sizes are asserted
    // first, because the expected rows are filtered out of these lists.
    ASSERT_EQ(allAcquisitions.size(), 8u);
    ASSERT_EQ(allDisposals.size(), 3u);
    ASSERT_EQ(allMaintenance.size(), 6u);
    for (const FilterCase& filter : filters) {
        SCOPED_TRACE(filter.name);
        AssetReportQuery query = whole;
        filter.set(query.filter);

        std::vector<AssetAcquisitionReportRow> acquisitions;
        for (const auto& row : allAcquisitions)
            if (keepsAcquisition(query.filter, row))
                acquisitions.push_back(row);
        // The maintenance and disposal filters read none of these rows' fields, so they keep them all.
        if (!query.filter.provider && !query.filter.postingStatus && !query.filter.maintenanceType && !query.filter.disposalMethod &&
            !query.filter.gainLoss) {
            EXPECT_EQ(loadAcquisitions(db(), query), acquisitions);
            EXPECT_EQ(assetReportRowCount(db(), AssetReport::Acquisitions, query), qint64(acquisitions.size()));
            EXPECT_EQ(paged(acquisitionRows, query, acquisitions.size()), acquisitions);
            // Texts looked up through other tables, the amount and the code. The sorted list
            // serves as its own reference here: the pages must add up to it, ties included, so
            // ties need a fixed order.
            for (const char* sortKey : {"category", "supplier", "currency", "acquisitionCost", "assetCode"}) {
                AssetReportQuery sorted = query;
                sorted.sortKey = QString::fromLatin1(sortKey);
                sorted.ascending = false;
                const auto list = loadAcquisitions(db(), sorted);
                EXPECT_EQ(list.size(), acquisitions.size()) << sortKey;
                EXPECT_EQ(paged(acquisitionRows, sorted, list.size()), list) << sortKey;
            }
            QSet<QString> currencies;
            qint64 costCents = 0;
            for (const auto& row : acquisitions) {
                currencies.insert(row.currency);
                costCents += cents(row.cost);
            }
            const AssetReportSums sums = assetReportSums(db(), AssetReport::Acquisitions, query, 1.0);
            // For a selection without rows just the row count is pinned.
            if (acquisitions.empty()) {
                EXPECT_EQ(sums.rows, 0);
            } else {
                EXPECT_EQ(sums.rows, qint64(acquisitions.size()));
                ASSERT_EQ(sums.figures.size(), 2u);
                // The first figure is how many currencies the rows span, not an amount. Amounts in
                // different currencies are added all the same, so the reader of the sums needs
                // this number to know whether the total has one currency.
                EXPECT_EQ(sums.figures[0], double(currencies.size()));
                EXPECT_EQ(cents(sums.figures[1]), costCents);
                // The code is given when a single currency covers all the rows, and is empty
                // otherwise.
                EXPECT_EQ(sums.currency, currencies.size() == 1 ? *currencies.begin() : QString());
            }
        }
        // The disposal tab offers none of the supplier, payment account or maintenance chips.
        if (!query.filter.supplier && !query.filter.paymentAccount && !query.filter.provider && !query.filter.postingStatus &&
            !query.filter.maintenanceType) {
            std::vector<AssetDisposalReportRow> disposals;
            for (const auto& row : allDisposals)
                if (keepsDisposal(query.filter, row))
                    disposals.push_back(row);
            EXPECT_EQ(loadDisposals(db(), query), disposals);
            EXPECT_EQ(assetReportRowCount(db(), AssetReport::Disposals, query), qint64(disposals.size()));
            EXPECT_EQ(paged(disposalRows, query, disposals.size()), disposals);
            for (const char* sortKey : {"acquisitionCost", "disposalAmount", "gainLoss", "disposalMethod", "currency", "assetCode"}) {
                AssetReportQuery sorted = query;
                sorted.sortKey = QString::fromLatin1(sortKey);
                sorted.ascending = false;
                const auto list = loadDisposals(db(), sorted);
                EXPECT_EQ(list.size(), disposals.size()) << sortKey;
                // Against the expected rows in any order: the sort may move rows but must keep the
                // same set, each as often as before.
                EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), disposals.begin(), disposals.end())) << sortKey;
                EXPECT_EQ(paged(disposalRows, sorted, list.size()), list) << sortKey;
            }
            // The figures sort as the rows show them, the proceeds and gains in their own currency.
            const std::pair<const char*, double AssetDisposalReportRow::*> figureKeys[] = {
                {"acquisitionCost", &AssetDisposalReportRow::originalCost},
                {"disposalAmount", &AssetDisposalReportRow::disposalAmount},
                {"gainLoss", &AssetDisposalReportRow::gainLoss}};
            for (const auto& [sortKey, figure] : figureKeys) {
                AssetReportQuery sorted = query;
                sorted.sortKey = QString::fromLatin1(sortKey);
                sorted.ascending = false;
                const auto list = loadDisposals(db(), sorted);
                // With a strict comparison, equal figures may stand in either order and still pass
                // as sorted. The values tested are those in the rows, so a sort on the stored base
                // amounts would fail where a dollar sale is among them.
                EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [&](const auto& a, const auto& b) { return a.*figure > b.*figure; }))
                    << sortKey;
            }
            // The totals add the figures as the rows show them: the base ones divided for the
            // display currency, the proceeds and gains in the vouchers' own.
            for (double divisor : {1.0, 3.0}) {
                QSet<QString> currencies;
                qint64 figures[5] = {};
                for (const auto& row : disposals) {
                    currencies.insert(row.currency);
                    // The first three are base amounts and follow the divisor; the proceeds and
                    // the gain are already in the voucher's currency and stay as they are.
                    // Dividing these as well would count the conversion twice.
                    const double shown[] = {row.originalCost / divisor, row.accumulated / divisor, row.bookValue / divisor,
                                            row.disposalAmount, row.gainLoss};
                    for (std::size_t i = 0; i < 5; ++i)
                        figures[i] += cents(shown[i]);
                }
                const AssetReportSums sums = assetReportSums(db(), AssetReport::Disposals, query, divisor);
                EXPECT_EQ(sums.rows, qint64(disposals.size())) << divisor;
                ASSERT_EQ(sums.figures.size(), 6u);
                EXPECT_EQ(sums.figures[3], double(currencies.size())) << divisor;
                EXPECT_EQ(sums.currency, currencies.size() == 1 ? *currencies.begin() : QString()) << divisor;
                // The sums hold six figures and the rows five: place 3 is taken by the number of
                // currencies, so the proceeds and the gain are found at 4 and 5.
                const std::size_t shownAt[] = {0, 1, 2, 4, 5};
                for (std::size_t i = 0; i < 5; ++i)
                    EXPECT_EQ(cents(sums.figures[shownAt[i]]), figures[i]) << divisor << " figure " << i;
            }
        }

        // These selections belong to the other tabs, and the rest of the loop is about maintenance
        // alone.
        if (query.filter.supplier || query.filter.paymentAccount || query.filter.currency || query.filter.disposalMethod ||
            query.filter.gainLoss)
            continue;
        std::vector<AssetMaintenanceReportRow> maintenance;
        for (const auto& row : allMaintenance)
            if (keepsMaintenance(query.filter, row))
                maintenance.push_back(row);
        EXPECT_EQ(loadMaintenance(db(), query), maintenance);
        EXPECT_EQ(assetReportRowCount(db(), AssetReport::Maintenance, query), qint64(maintenance.size()));
        EXPECT_EQ(paged(maintenanceRows, query, maintenance.size()), maintenance);
        for (const char* sortKey : {"serviceProvider", "cost", "assetCode"}) {
            AssetReportQuery sorted = query;
            sorted.sortKey = QString::fromLatin1(sortKey);
            const auto list = loadMaintenance(db(), sorted);
            EXPECT_EQ(list.size(), maintenance.size()) << sortKey;
            EXPECT_EQ(paged(maintenanceRows, sorted, list.size()), list) << sortKey;
        }
        // The maintenance cost is a base amount, so each row's cost is divided and rounded before
        // it is added.
        for (double divisor : {1.0, 3.0}) {
            qint64 costCents = 0;
            for (const auto& row : maintenance)
                costCents += cents(row.cost / divisor);
            const AssetReportSums sums = assetReportSums(db(), AssetReport::Maintenance, query, divisor);
            EXPECT_EQ(sums.rows, qint64(maintenance.size())) << divisor;
            ASSERT_EQ(sums.figures.size(), 1u);
            EXPECT_EQ(cents(sums.figures[0]), costCents) << divisor;
        }
    }
    // The book holds what the filters are meant to tell apart.
    EXPECT_EQ(std::count_if(allAcquisitions.begin(), allAcquisitions.end(), [](const auto& r) { return r.assetCode == u"—"; }), 1);
    // The deleted asset still shows its code on acquisitions and disposals. In the maintenance
    // list it shows a dash, and that is why two rows there have one: this asset's and the removed
    // TRUCK's.
    EXPECT_EQ(std::count_if(allAcquisitions.begin(), allAcquisitions.end(), [](const auto& r) { return r.assetCode == u"GONE"; }), 1);
    EXPECT_EQ(std::count_if(allMaintenance.begin(), allMaintenance.end(), [](const auto& r) { return r.assetCode == u"—"; }), 2);
    EXPECT_EQ(std::count_if(allMaintenance.begin(), allMaintenance.end(), [](const auto& r) { return r.serviceProvider == u"—"; }), 1);
    EXPECT_EQ(std::count_if(allDisposals.begin(), allDisposals.end(), [](const auto& r) { return r.currency == u"USD"; }), 1);
    EXPECT_EQ(std::count_if(allDisposals.begin(), allDisposals.end(), [](const auto& r) { return r.assetCode == u"GONE"; }), 1);
}

// A valuation page reads its own assets' additions, disposals and depreciation one asset at a
// time where the whole list groups them: at days before, between and after two posted disposals
// of one asset (the second pulled in from another device), capitalised cost before and after the
// day, a draft, and charges on both sides of it, every page of one row is the whole list's row.
TEST_F(AssetReportTest, AValuationPageIsTheWholeListsRowAtEveryDay)
{
    const QDateTime bought(QDate(2025, 1, 3), QTime(9, 0));
    const QString drill = asset(QStringLiteral("DRILL"), 0.0, bought);
    const QString press = asset(QStringLiteral("PRESS"), 0.0, bought);
    const QString router = asset(QStringLiteral("ROUTER"), 0.0, bought);
    acquire(drill, 4000.0, bought);
    acquire(press, 6000.0, bought);
    acquire(router, 900.0, bought);
    // The charge of February 2026 is written before the disposal of September 2025 below, so the
    // order of writing differs from the order of dates and the figures at a day have to go by the
    // dates.
    for (const QDate month : {QDate(2025, 1, 1), QDate(2025, 6, 1), QDate(2026, 2, 1)}) {
        depreciate(drill, 66.67, month);
        depreciate(press, 100.0, month);
    }
    maintain(drill, 120.45, true, true, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    // Capitalised after the last charge, where DRILL's upgrade falls between two of them. ROUTER's
    // is a draft and may add nothing at any day.
    maintain(press, 80.0, true, true, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    maintain(router, 55.0, true, false, QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    const QString sold = dispose(press, 5000.0, QDateTime(QDate(2025, 9, 1), QTime(9, 0)));
    // Copies the voucher of the sale under a new id and number, dated 10 January 2026. The service
    // is bypassed because PRESS is already disposed of, as with a row that arrives from another
    // device.
    db().customStatement(QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                                        "counter_account_id, total_amount) SELECT 'sold-again', tenant_id, voucher_type, 'AD-AGAIN', ?, "
                                        "status, counter_account_id, total_amount FROM asset_vouchers WHERE id = ?"),
                         {QDateTime(QDate(2026, 1, 10), QTime(9, 0)).toSecsSinceEpoch(), sold});
    // The line is copied with its book value, so from the second voucher's day on PRESS has two
    // disposals of the same amount.
    db().customStatement(QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount, book_value, "
                                        "accumulated_at_post, disposal_type) SELECT 'sold-again-line', tenant_id, 'sold-again', asset_id, "
                                        "amount, book_value, accumulated_at_post, disposal_type FROM asset_voucher_lines WHERE voucher_id = ?"),
                         {sold});

    // From the day before the purchase to one past every event, with the days of both disposals
    // themselves among them.
    const std::vector<std::optional<QDate>> days{std::nullopt,       QDate(2025, 1, 2),  QDate(2025, 1, 31), QDate(2025, 6, 30),
                                                 QDate(2025, 9, 1),  QDate(2025, 12, 31), QDate(2026, 1, 10), QDate(2026, 2, 28),
                                                 QDate(2027, 6, 30)};
    for (const std::optional<QDate>& day : days)
        for (const char* sortKey : {"", "assetName", "netBookValue"}) {
            SCOPED_TRACE((day ? day->toString(Qt::ISODate).toStdString() : std::string("no day")) + " / " + sortKey);
            AssetReportQuery query = range(std::nullopt, day);
            if (*sortKey)
                query.sortKey = QString::fromLatin1(sortKey);
            const std::vector<AssetValuationReportRow> whole = loadAssetValuation(db(), query);
            // On 2 January 2025 nothing has been bought yet and the list is empty; otherwise all
            // three assets are there, the disposed one too.
            ASSERT_EQ(whole.size(), day && *day < bought.date() ? 0u : 3u);
            // A page of a single row at each place in turn, so each asset's figures are read on
            // their own once per day and order.
            for (int offset = 0; offset < int(whole.size()); ++offset) {
                AssetReportQuery paged = query;
                paged.page = ReportPageRequest{.offset = offset, .limit = 1};
                const std::vector<AssetValuationReportRow> page = loadAssetValuation(db(), paged);
                ASSERT_EQ(page.size(), 1u) << offset;
                EXPECT_EQ(page.front(), whole[std::size_t(offset)]) << whole[std::size_t(offset)].asset.code.toStdString();
            }
        }
    // The days lie on both sides of what the page reads: the press is gone from its first
    // disposal's day on, with that disposal's book value alone until the second one's day.
    const auto pressAt = [&](const QDate& day) {
        for (const AssetValuationReportRow& row : loadAssetValuation(db(), range(std::nullopt, day)))
            if (row.asset.id == press)
                return row;
        return AssetValuationReportRow{};
    };
    EXPECT_GT(pressAt(QDate(2025, 6, 30)).bookValue, 0.0);
    EXPECT_EQ(pressAt(QDate(2025, 12, 31)).bookValue, 0.0);
    EXPECT_GT(pressAt(QDate(2025, 12, 31)).disposal, 0.0);
    // The second disposal adds its own book value to the first's, so the figure doubles on 10
    // January 2026; keeping the latest one alone would leave it unchanged.
    EXPECT_DOUBLE_EQ(pressAt(QDate(2026, 1, 10)).disposal, 2.0 * pressAt(QDate(2025, 12, 31)).disposal);
}

// The figures read from kept rows (a range's depreciation charge from the vouchers it holds, the
// totals over every charge from the buckets by status and method, the valuation's totals without a
// day from the same buckets mended for capitalised cost, disposals and an accumulated figure below
// 0, the acquisition and disposal counts from the vouchers' line counts) against the same figures taken
// from the whole list, after every kind of write: posted through the service, a draft edited and
// posted, unposted and posted again by another device, a line edited, a voucher deleted, vouchers,
// lines and assets pulled in any order, removed outright and pulled again, moved to another
// tenant, an asset deleted, and a part of a cent that the whole cents cannot carry; and the
// maintenance count by day after records saved, posted, re-dated, retyped, deleted and pulled. Each round
// writes again; with one trigger of the kept rows dropped, some figure of its round differs.
TEST_F(AssetReportTest, KeptBackedFiguresEqualTheWholeListAfterEveryKindOfWrite)
{
    const QString desk = asset(QStringLiteral("DESK"), 0.0, QDateTime(QDate(2024, 12, 1), QTime(9, 0)));
    const QString van = asset(QStringLiteral("VAN"), 0.0, QDateTime(QDate(2024, 12, 1), QTime(9, 0)));
    acquire(desk, 9000.0, QDateTime(QDate(2024, 12, 1), QTime(9, 0)));
    acquire(van, 7000.0, QDateTime(QDate(2024, 12, 2), QTime(9, 0)), true, usd);
    depreciate(desk, 83.35, QDate(2025, 1, 1));
    depreciate(van, 101.01, QDate(2025, 2, 1));
    // Raw statements need epoch seconds. Ten in the morning keeps a moment clear of the day's
    // ends.
    const auto seconds = [](const QDate& day) { return QDateTime(day, QTime(10, 0)).toSecsSinceEpoch(); };
    const auto exec = [&](const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); };
    // Writes a posted voucher straight into the table, as a row from another device comes in. No
    // service code runs, so whatever is kept beside the table has to be brought up to date by the
    // triggers.
    const auto pulledVoucher = [&](const QString& id, const QString& tenantId, const QString& type, const QDate& day) {
        exec(QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, vendor_account_id) "
                            "VALUES (?, ?, ?, ?, ?, 'posted', ?)"),
             {id, tenantId, type, id, seconds(day), vendor});
    };
    // Inserts a line by itself; nothing here needs its voucher or asset to exist yet. The line
    // carries the first tenant's id under a foreign voucher too, and the recount below goes by the
    // voucher's tenant.
    const auto pulledLine = [&](const QString& id, const QString& voucherId, const QString& assetId, double amount) {
        exec(QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount) VALUES (?, ?, ?, ?, ?)"),
             {id, tenant, voucherId, assetId, amount});
    };
    // An active asset with a cost of 500 and its id in capitals as the code. The columns not named
    // take the table's defaults.
    const auto pulledAsset = [&](const QString& id, const QString& tenantId) {
        exec(QStringLiteral("INSERT INTO fixed_assets (id, tenant_id, code, name, original_cost, status) VALUES (?, ?, ?, ?, 500, 'active')"),
             {id, tenantId, id.toUpper(), id});
    };
    // Another tenant's asset and a charge of 2024, so that its ranges cut through its charges too.
    pulledAsset(QStringLiteral("tb-asset"), otherTenant);
    pulledVoucher(QStringLiteral("tb-2024"), otherTenant, QStringLiteral("depreciation"), QDate(2024, 1, 31));
    pulledLine(QStringLiteral("tb-2024-1"), QStringLiteral("tb-2024"), QStringLiteral("tb-asset"), 4.0);

    struct Span {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
    };
    const Span spans[] = {{"every date", std::nullopt, std::nullopt},
                          {"first half of 2025", QDate(2025, 1, 1), QDate(2025, 6, 30)},
                          {"March to November 2025", QDate(2025, 3, 1), QDate(2025, 11, 30)},
                          {"to August 2025", std::nullopt, QDate(2025, 8, 31)},
                          {"from October 2025", QDate(2025, 10, 1), std::nullopt}};
    const std::vector<FilterCase> filters{{"none", [](AssetReportFilter&) {}},
                                          {"a currency", [](AssetReportFilter& f) { f.currency = QStringLiteral("AFN"); }},
                                          {"a currency of none", [](AssetReportFilter& f) { f.currency = QStringLiteral("USD"); }},
                                          {"a supplier", [](AssetReportFilter& f) { f.supplier = QStringLiteral("Kabul Motors"); }},
                                          {"a status", [](AssetReportFilter& f) { f.assetStatus = QStringLiteral("active"); }},
                                          {"a method", [](AssetReportFilter& f) { f.method = QStringLiteral("straight_line"); }}};
    const std::vector<FilterCase> maintenanceFilters{
        {"none", [](AssetReportFilter&) {}},
        {"upgrades", [](AssetReportFilter& f) { f.maintenanceType = QStringLiteral("upgrade"); }},
        {"posted", [](AssetReportFilter& f) { f.postingStatus = QStringLiteral("posted"); }},
        {"repair drafts", [](AssetReportFilter& f) { f.maintenanceType = QStringLiteral("repair"); f.postingStatus = QStringLiteral("draft"); }}};
    // The plain reference for the depreciation totals: load every row, round each figure to the
    // cent, add, and round the total once more so that it can be compared for equality.
    const auto shownSums = [&](const AssetReportQuery& query) {
        AssetReportSums sums{0, std::vector<double>(4, 0.0)};
        for (const AssetDepreciationReportRow& row : loadAssetDepreciation(db(), query)) {
            ++sums.rows;
            const double figures[] = {row.asset.originalCost, row.currentPeriod, row.accumulated, row.bookValue};
            for (std::size_t i = 0; i < 4; ++i)
                sums.figures[i] += std::round(figures[i] * 100.0) / 100.0;
        }
        for (double& figure : sums.figures)
            figure = std::round(figure * 100.0) / 100.0;
        return sums;
    };
    // The same for the valuation's six figures, in the order in which the sums list them.
    const auto shownValuation = [&](const AssetReportQuery& query) {
        AssetReportSums sums{0, std::vector<double>(6, 0.0)};
        for (const AssetValuationReportRow& row : loadAssetValuation(db(), query)) {
            ++sums.rows;
            const double figures[] = {row.acquisitionCost, row.additions, row.disposal, row.accumulated, row.currentDepreciation, row.bookValue};
            for (std::size_t i = 0; i < 6; ++i)
                sums.figures[i] += std::round(figures[i] * 100.0) / 100.0;
        }
        for (double& figure : sums.figures)
            figure = std::round(figure * 100.0) / 100.0;
        return sums;
    };
    // Each figure that differs from the whole list's, named.
    const auto differing = [&] {
        // The differences are returned as names and not asserted here, because the rounds with a
        // dropped trigger need at least one while the others need none.
        QStringList out;
        // Both tenants are read after each step, since a voucher changes tenant in one of them and
        // has to leave one side and arrive on the other.
        for (const QString& tenantId : {tenant, otherTenant})
            for (const Span& span : spans)
                for (const FilterCase& filter : filters) {
                    AssetReportQuery query = range(span.from, span.to);
                    query.tenantId = tenantId;
                    filter.set(query.filter);
                    const QString name = tenantId + u' ' + QLatin1String(span.name) + u' ' + QLatin1String(filter.name);
                    // Rows and figures are compared together, so a wrong count is found as well as
                    // a wrong amount.
                    if (assetReportSums(db(), AssetReport::Depreciation, query, 1.0) != shownSums(query))
                        out << name + QStringLiteral(": depreciation");
                    // The valuation reads the span's end as its day; without one, the kept buckets.
                    AssetReportQuery valued = range(std::nullopt, span.to);
                    valued.tenantId = tenantId;
                    filter.set(valued.filter);
                    if (assetReportSums(db(), AssetReport::Valuation, valued, 1.0) != shownValuation(valued))
                        out << name + QStringLiteral(": valuation");
                    if (assetReportRowCount(db(), AssetReport::Acquisitions, query) != qint64(loadAcquisitions(db(), query).size()))
                        out << name + QStringLiteral(": acquisitions");
                    if (assetReportRowCount(db(), AssetReport::Disposals, query) != qint64(loadDisposals(db(), query).size()))
                        out << name + QStringLiteral(": disposals");
                }
        for (const QString& tenantId : {tenant, otherTenant})
            for (const Span& span : spans)
                for (const FilterCase& filter : maintenanceFilters) {
                    AssetReportQuery query = range(span.from, span.to);
                    query.tenantId = tenantId;
                    filter.set(query.filter);
                    if (assetReportRowCount(db(), AssetReport::Maintenance, query) != qint64(loadMaintenance(db(), query).size()))
                        out << tenantId + u' ' + QLatin1String(span.name) + u' ' + QLatin1String(filter.name) + QStringLiteral(": maintenance");
                }
        return out;
    };
    // The kept rows themselves against their recount.
    const auto keptRows = [&](const QString& sql) {
        QStringList out;
        // Joins the first five columns of each row, so a statement passed in must select at least
        // five.
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText());
        return out;
    };
    const auto keptAsRecounted = [&] {
        // Rows whose numbers are all 0 are skipped: a voucher that lost its lines may keep such a
        // row, and the recount has no group for it. For the others, all_lines counts every line
        // and lines those with a live asset of the voucher's tenant; cents adds the amounts
        // rounded to cents, and uneven counts amounts off a whole cent. A line of 0.004 is 0.4
        // cents, so it adds 0 to cents and 1 to uneven.
        return keptRows(QStringLiteral("SELECT voucher_id, all_lines, lines, cents, uneven FROM asset_voucher_cents WHERE all_lines <> 0 "
                                       "OR lines <> 0 OR cents <> 0 OR uneven <> 0 ORDER BY 1")) ==
               keptRows(QStringLiteral("SELECT l.voucher_id, count(*), count(f.id), sum(CASE WHEN f.id IS NULL THEN 0 ELSE "
                                       "CAST(ROUND(l.amount * 100) AS INTEGER) END), sum(CASE WHEN f.id IS NULL THEN 0 ELSE "
                                       "ABS(l.amount * 100 - ROUND(l.amount * 100)) > 1e-6 END) FROM asset_voucher_lines l "
                                       "LEFT JOIN asset_vouchers v ON v.id = l.voucher_id LEFT JOIN fixed_assets f ON f.id = l.asset_id "
                                       "AND f.tenant_id = v.tenant_id AND f.is_deleted = 0 GROUP BY 1 ORDER BY 1"));
    };

    // One kind of write. The round makes its ids distinct, so the same step can run again on a
    // book that already holds its earlier rows; the month places its dates.
    struct Step {
        const char* name;
        std::function<void(int round, const QDate& month)> write;
    };
    // These three carry ids from one step to a later one of the same round: the charge posted
    // first is unposted and then deleted further down. Moving a step ahead of the one that sets
    // its id would make it work on the previous round's voucher, or on none.
    QString posted;
    QString draft;
    QString upgrade;
    // Gives ids such as "pv-d-3" for the third round, the same text each time it is asked for
    // within that round.
    const auto id = [](const char* stem, int round) { return QStringLiteral("%1-%2").arg(QLatin1String(stem)).arg(round); };
    std::vector<Step> steps{
        {"a charge posted through the service", [&](int, const QDate& month) { posted = depreciate(desk, 10.10, month); }},
        {"a draft saved, edited and posted",
         [&](int, const QDate& month) {
             const QDateTime from(month, QTime(0, 0));
             const QDateTime to(QDate(month.year(), month.month(), month.daysInMonth()), QTime(0, 0));
             const auto row = [&](double amount) {
                 return std::vector<DepreciationScheduleRow>{{.amount = amount, .asset = stored(van), .months = 1, .periodFrom = from, .periodTo = to}};
             };
             draft = vouchers().saveDepreciation(to, row(5.0), {}, from, to, false);
             // Passing the draft's id saves over it, so the line of 5.00 is replaced by one of
             // 7.77 and not joined by it. Posting then brings 7.77 into the sums.
             vouchers().saveDepreciation(to, row(7.77), {}, from, to, false, draft);
             vouchers().postVoucher(draft);
         }},
        {"unposted by another device and posted again",
         [&](int, const QDate&) {
             exec(QStringLiteral("UPDATE asset_vouchers SET status = 'draft' WHERE id = ?"), {posted});
             // This voucher is already posted by the step before, so the update changes nothing
             // that counts. A trigger that added the charge on any write of "posted" would count
             // it twice.
             exec(QStringLiteral("UPDATE asset_vouchers SET status = 'posted' WHERE id = ?"), {draft});
         }},
        {"a line's amount edited by a pull",
         [&](int, const QDate&) { exec(QStringLiteral("UPDATE asset_voucher_lines SET amount = amount + 1.25 WHERE voucher_id = ?"), {draft}); }},
        {"lines pulled before their vouchers",
         [&](int round, const QDate& month) {
             // Four lines arrive before any of their vouchers, and one of them names an asset that
             // does not exist. They have to be counted once the voucher is there, with the
             // asset-less line in all_lines but not in lines.
             pulledLine(id("pl-d", round), id("pv-d", round), desk, 3.30);
             pulledLine(id("pl-a1", round), id("pv-a", round), van, 120.0);
             pulledLine(id("pl-a2", round), id("pv-a", round), QStringLiteral("gone"), 80.0);
             pulledLine(id("pl-x", round), id("pv-x", round), van, 60.0);
             pulledVoucher(id("pv-d", round), tenant, QStringLiteral("depreciation"), month.addDays(14));
             pulledVoucher(id("pv-a", round), tenant, QStringLiteral("acquisition"), month.addDays(14));
             pulledVoucher(id("pv-x", round), tenant, QStringLiteral("disposal"), month.addDays(14));
         }},
        {"a line pulled onto another voucher",
         [&](int round, const QDate&) {
             // Both vouchers change: the line has to leave the count of the acquisition and enter
             // that of the disposal.
             exec(QStringLiteral("UPDATE asset_voucher_lines SET voucher_id = ? WHERE id = ?"), {id("pv-x", round), id("pl-a2", round)});
         }},
        {"a voucher removed outright and pulled again",
         [&](int round, const QDate& month) {
             // Only the voucher's row goes. Its line stays, and when the voucher comes back a day
             // later in the month the line must count again, once.
             exec(QStringLiteral("DELETE FROM asset_vouchers WHERE id = ?"), {id("pv-d", round)});
             pulledVoucher(id("pv-d", round), tenant, QStringLiteral("depreciation"), month.addDays(15));
         }},
        {"a charge deleted through the service", [&](int, const QDate&) { vouchers().remove(posted); }},
        {"another tenant's charge, and a voucher moved to that tenant",
         [&](int round, const QDate& month) {
             pulledVoucher(id("tb", round), otherTenant, QStringLiteral("depreciation"), month.addDays(3));
             pulledLine(id("tb-l", round), id("tb", round), QStringLiteral("tb-asset"), 2.5);
             // The voucher now belongs to the other tenant, but its line's asset does not. The
             // charge leaves the first tenant's figures without becoming one of the second's asset
             // charges.
             exec(QStringLiteral("UPDATE asset_vouchers SET tenant_id = ? WHERE id = ?"), {otherTenant, id("pv-d", round)});
         }},
        {"assets pulled after their lines",
         [&](int round, const QDate& month) {
             pulledVoucher(id("pv-late", round), tenant, QStringLiteral("depreciation"), month.addDays(20));
             // Two lines whose assets do not exist yet; the inserts after them have to bring the
             // 6.6 and 9.9 into the kept cents. The asset "early" goes the other way round, in
             // place before its line is written.
             pulledLine(id("pl-late1", round), id("pv-late", round), id("late1", round), 6.6);
             pulledLine(id("pl-late2", round), id("pv-late", round), id("late2", round), 9.9);
             pulledAsset(id("late1", round), tenant);
             pulledAsset(id("late2", round), tenant);
             // And one before its first charge.
             pulledAsset(id("early", round), tenant);
             pulledLine(id("pl-early", round), id("pv-late", round), id("early", round), 4.4);
         }},
        {"an asset's cost and method changed by a pull",
         [&](int, const QDate&) {
             // The method is switched back and forth from round to round, so VAN's whole
             // accumulated charge moves between the buckets of two methods each time, and the cost
             // moves by 0.5.
             exec(QStringLiteral("UPDATE fixed_assets SET original_cost = original_cost + 0.5, depreciation_method = CASE "
                                 "depreciation_method WHEN 'straight_line' THEN 'written_down_value' ELSE 'straight_line' END WHERE id = ?"),
                  {van});
         }},
        {"an asset's charge taken again, as an open's recount does",
         [&](int, const QDate&) {
             // The kept sum of one asset is removed and rebuilt from its posted, live depreciation
             // lines. The total over all the assets must come out the same, which needs both the
             // removal and the insert to reach the buckets.
             exec(QStringLiteral("DELETE FROM asset_depreciation_sums WHERE tenant_id = ? AND asset_id = ?"), {tenant, desk});
             exec(QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT v.tenant_id, l.asset_id, "
                                 "count(*), sum(l.amount) FROM asset_vouchers v JOIN asset_voucher_lines l ON l.voucher_id = v.id "
                                 "WHERE v.voucher_type = 'depreciation' AND v.status = 'posted' AND v.is_deleted = 0 "
                                 "AND v.tenant_id = ? AND l.asset_id = ? GROUP BY 1, 2"),
                  {tenant, desk});
         }},
        {"an asset deleted, another removed outright",
         [&](int round, const QDate&) {
             // One asset is marked deleted and one loses its row, the two ways in which a line can
             // stop having a live asset.
             exec(QStringLiteral("UPDATE fixed_assets SET is_deleted = 1 WHERE id = ?"), {id("late1", round)});
             exec(QStringLiteral("DELETE FROM fixed_assets WHERE id = ?"), {id("late2", round)});
         }},
        {"parts of a cent, read from the lines",
         [&](int round, const QDate& month) {
             pulledVoucher(id("pv-odd", round), tenant, QStringLiteral("depreciation"), month.addDays(21));
             // Each amount rounds to 0 cents on its own, but together they are 0.008, which shows
             // as 0.01. Whole cents cannot tell that, so the figures for such a voucher have to
             // come from its lines.
             pulledLine(id("pl-odd1", round), id("pv-odd", round), desk, 0.004);
             pulledLine(id("pl-odd2", round), id("pv-odd", round), desk, 0.004);
         }},
        {"a capitalised upgrade posted, a disposal pulled, an accumulated figure pulled below 0",
         [&](int round, const QDate& month) {
             upgrade = maintain(desk, 40.25, true, true, QDateTime(month.addDays(8), QTime(9, 0)));
             pulledVoucher(id("pv-sold", round), tenant, QStringLiteral("disposal"), month.addDays(9));
             // The book value is given because the valuation's disposal column shows it and not
             // the amount; here 412.37 against 300 received.
             exec(QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount, book_value) "
                                 "VALUES (?, ?, ?, ?, 300, 412.37)"),
                  {id("pl-sold", round), tenant, id("pv-sold", round), van});
             // No charge leads to a figure below 0, so it is written directly. It is the case in
             // which cost less accumulated and the shown figures part ways.
             exec(QStringLiteral("UPDATE fixed_assets SET accumulated_depreciation = -12.345 WHERE id = ?"), {id("early", round)});
         }},
        {"the upgrade deleted, the disposal unposted, the figure pulled back, an asset marked disposed",
         [&](int round, const QDate&) {
             // Takes back what the step before did, one change at a time: the capitalised cost
             // leaves DESK, the disposal no longer counts, and "early" has an ordinary figure
             // again but is now marked disposed.
             AssetMaintenanceService(db(), tenant).remove(upgrade);
             exec(QStringLiteral("UPDATE asset_vouchers SET status = 'draft' WHERE id = ?"), {id("pv-sold", round)});
             exec(QStringLiteral("UPDATE fixed_assets SET accumulated_depreciation = 7.5, status = 'disposed' WHERE id = ?"),
                  {id("early", round)});
         }},
        {"those lines and a disposal's line removed outright",
         [&](int round, const QDate&) {
             // Lines are deleted while their vouchers stay, so counts and cents must fall with no
             // change to a voucher. With the uneven lines gone, whole cents are enough for that
             // voucher again.
             exec(QStringLiteral("DELETE FROM asset_voucher_lines WHERE voucher_id = ? OR id = ?"), {id("pv-odd", round), id("pl-x", round)});
         }},
    };
    QString draftRecord;
    QString postedRecord;
    // A record inserted straight into the table, always on DESK, whichever tenant it is for. The
    // maintenance count is by record, so the asset does not decide whose it is.
    const auto pulledRecord = [&](const QString& recordId, const QString& tenantId, const QDate& day, const char* type, const char* status) {
        exec(QStringLiteral("INSERT INTO asset_maintenances (id, tenant_id, maintenance_no, asset_id, maintenance_date, maintenance_type, "
                            "cost, status) VALUES (?, ?, ?, ?, ?, ?, 12.5, ?)"),
             {recordId, tenantId, recordId, desk, seconds(day), QString::fromLatin1(type), QString::fromLatin1(status)});
    };
    const std::vector<Step> records{
        {"a maintenance draft and a posted record saved",
         [&](int, const QDate& month) {
             // DESK's record is a draft and VAN's is posted; the next step turns both round, the
             // first through the service and the second by a raw update.
             draftRecord = maintain(desk, 50.0, false, false, QDateTime(month.addDays(4), QTime(9, 0)));
             postedRecord = maintain(van, 20.0, false, true, QDateTime(month.addDays(5), QTime(9, 0)));
         }},
        {"the draft posted, the other moved to a later month and retyped by a pull",
         [&](int, const QDate&) {
             AssetMaintenanceService(db(), tenant).postRecord(draftRecord);
             // Forty days in seconds: a record of 6 March lands on 15 April. Day, type and status
             // change in a single update, so the count has to leave one place and enter another in
             // one go.
             exec(QStringLiteral("UPDATE asset_maintenances SET maintenance_date = maintenance_date + 40 * 86400, maintenance_type = 'repair', "
                                 "status = 'draft' WHERE id = ?"),
                  {postedRecord});
         }},
        {"a record deleted, a pulled one removed outright, another tenant's pulled",
         [&](int round, const QDate& month) {
             AssetMaintenanceService(db(), tenant).remove(draftRecord);
             pulledRecord(id("pm", round), tenant, month.addDays(6), "repair", "draft");
             // Inserted and deleted within the step, so it must leave no trace in the count. The
             // record of the other tenant after it stays.
             exec(QStringLiteral("DELETE FROM asset_maintenances WHERE id = ?"), {id("pm", round)});
             pulledRecord(id("pm-b", round), otherTenant, month.addDays(7), "repair", "draft");
         }},
    };
    // The maintenance steps run last, as part of the same rounds, so one list covers all the kept
    // tables.
    steps.insert(steps.end(), records.begin(), records.end());
    // Plays all the steps once and returns what differed after each, named by step. A difference
    // that a later step happens to cancel is still found, because the figures are read after each
    // write.
    const auto playRound = [&](int round) {
        QStringList found;
        for (const Step& step : steps) {
            // Each round moves a month on from March 2025, so the later ones write into other
            // parts of the spans.
            step.write(round, QDate(2025, 3, 1).addMonths(round));
            const QStringList differs = differing();
            if (!differs.isEmpty())
                found << QLatin1String(step.name) + QStringLiteral(": ") + differs.join(QStringLiteral(", "));
        }
        return found;
    };

    int round = 0;
    // Round 0, with all triggers in place: no figure may differ after any step, and the kept rows
    // must equal their recount.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.write(round, QDate(2025, 3, 1));
        EXPECT_EQ(differing(), QStringList());
        EXPECT_TRUE(keptAsRecounted());
    }
    ++round;
    const QStringList triggers = [&] {
        // The names come from the database itself, so a trigger added under one of the three
        // prefixes is tried without being listed here. GLOB is used because LIKE would take each
        // underscore for any character.
        QStringList names;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND (name GLOB 'asset_voucher_cents_*' "
                                              "OR name GLOB 'asset_maintenance_day_counts_*' OR name GLOB 'asset_depreciation_buckets_*') ORDER BY name"))
                 .rows)
            names << row[0].toText();
        return names;
    }();
    // Fixes how many there are: a lost trigger would otherwise shorten the loop without a failure.
    // Adding or removing one means changing this number, and a new one needs a step that depends
    // on it.
    ASSERT_EQ(triggers.size(), 18);
    for (const QString& trigger : triggers) {
        SCOPED_TRACE(trigger.toStdString());
        // One trigger is missing for the whole next round. If no figure differs then, no step
        // exercises that trigger, and the failure names it.
        db().customStatement(QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger));
        EXPECT_FALSE(playRound(round++).isEmpty());
        // Made again and recounted: the next round starts exact.
        ensureAssetDepreciationSums(db(), true);
        ensureAssetMaintenanceDayCounts(db(), true);
        // The recount has to repair all that the round left wrong, otherwise the next trigger's
        // round would start with differences and pass for the wrong reason.
        EXPECT_EQ(differing(), QStringList());
    }
    // A last round after every trigger has been dropped and made again: the remade ones must keep
    // the figures as exactly as the first ones did.
    EXPECT_EQ(playRound(round), QStringList());
}

} // namespace asset_report_queries_test
