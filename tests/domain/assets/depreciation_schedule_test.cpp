// The months not yet charged, asset by asset, on a real business file; every charge in cents.
#include "asset_fixture.h"

#include <cmath>

namespace depreciation_schedule_test {

// A depreciation voucher as the voucher service leaves it, with one line per asset.
struct ChargedLine {
    QString assetId;
    // Both ends are inclusive, the first and the last day of the charged months.
    QDate from;
    QDate to;
    double amount;
};

// A schedule row cut down to what the tests compare. The default comparison is exact even for the
// amount, which works because the schedule answers amounts rounded to cents.
struct ScheduleRowSeen {
    QString code;
    double amount;
    int months;
    QDate from;
    QDate to;
    bool operator==(const ScheduleRowSeen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScheduleRowSeen. Without it a failed comparison prints raw bytes.
void PrintTo(const ScheduleRowSeen& row, std::ostream* out)
{
    *out << "(" << row.code.toStdString() << " " << row.amount << " x" << row.months << " "
         << row.from.toString(Qt::ISODate).toStdString() << ".." << row.to.toString(Qt::ISODate).toStdString() << ")";
}

// Tests set up assets with activeAsset, book charges with addVoucher or postMonthByMonth, and read
// the result through schedule. The vouchers are written straight into the tables, so the fixture
// itself must keep each asset's accumulated depreciation in step with its posted lines.
class AssetScheduleTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    }

    // Registers the asset through the service and then sets its status directly, because a merely
    // registered asset gets no schedule row. The rate is a yearly percentage for the written down
    // value method; straight line leaves it at 0.
    QString activeAsset(const QString& code, double cost, double salvage, const QDate& putToUse, qint64 life = 60,
                        const QString& method = QString(AssetDepreciationMethod::straightLine), double rate = 0.0)
    {
        FixedAssetInput input = assetInput(code, cost, salvage, method, life, rate);
        input.acquisitionDate = putToUse.startOfDay();
        // The time of day is deliberate input: schedule() expects periods to begin at midnight, so
        // the 10:00 must not carry over into periodFrom.
        input.putToUseDate = QDateTime(putToUse, QTime(10, 0));
        const QString id = service().registerAsset(input);
        setAssetState(id, QString(AssetStatus::active));
        return id;
    }

    // Inserts the voucher and its lines whatever the status, so that drafts and deleted vouchers
    // leave period lines behind which the schedule has to ignore.
    void addVoucher(const QString& status, bool deleted, const std::vector<ChargedLine>& lines)
    {
        const QString id = AppDatabase::newId();
        // The counter is raised before use and padded to six digits, so the first voucher of a
        // test is DV-000001.
        auto voucher = AssetVouchersCompanion::insert(id, tenant, QString(AssetVoucherType::depreciation),
                                                      QStringLiteral("DV-%1").arg(++m_vouchers, 6, 10, QLatin1Char('0')));
        voucher.status = status;
        voucher.isDeleted = deleted;
        db().assetVouchers().insert(voucher);
        for (const ChargedLine& line : lines) {
            auto row = AssetVoucherLinesCompanion::insert(AppDatabase::newId(), tenant, id, line.assetId);
            row.amount = line.amount;
            row.periodFrom = std::optional<QDateTime>(line.from.startOfDay());
            row.periodTo = std::optional<QDateTime>(line.to.startOfDay());
            db().assetVoucherLines().insert(row);
            // Only a posted voucher that is not deleted counts as charged. Adding a draft's amount
            // would lower what is left on the asset and change the next charge.
            if (status == AssetDocumentStatus::posted && !deleted) {
                // The asset is read afresh for each line, so two lines for the same asset add up
                // instead of the second overwriting the first. It must already exist, since the
                // result is dereferenced. Its status is handed back unchanged.
                const FixedAsset asset = *db().fixedAssets().findByKey(line.assetId);
                setAssetState(line.assetId, asset.status, asset.accumulatedDepreciation + line.amount);
            }
        }
    }

    // Reads the schedule in the order the service gives it and checks on every row that periods
    // start at midnight and amounts are whole cents.
    std::vector<ScheduleRowSeen> schedule(const QDate& upTo)
    {
        std::vector<ScheduleRowSeen> rows;
        for (const DepreciationScheduleRow& row : vouchers().unpostedSchedule(upTo)) {
            EXPECT_EQ(row.periodFrom.time(), QTime(0, 0));
            EXPECT_EQ(row.periodTo.time(), QTime(0, 0));
            // Exact on purpose: a sum of cents that was not rounded again can miss, as 0.1 + 0.2
            // is not the same double as 0.3.
            EXPECT_EQ(row.amount, std::round(row.amount * 100.0) / 100.0) << "not in cents";
            rows.push_back({row.asset.code, row.amount, row.months, row.periodFrom.date(), row.periodTo.date()});
        }
        return rows;
    }

    // Posts every month's schedule up to the last month, one voucher a month, as the
    // depreciation tab would; answers the charges.
    std::vector<double> postMonthByMonth(const QString& assetId, const QDate& first, int months)
    {
        std::vector<double> charges;
        for (int i = 0; i < months; ++i) {
            // Counted from the first date each time, because addMonths cuts the day to the month's
            // length: 31 January gives 28 February, yet two months on still gives 31 March.
            const QDate month = first.addMonths(i);
            const auto rows = vouchers().unpostedSchedule(month);
            // Stays 0 when the asset has no row, so the answer holds one entry per month and can
            // be indexed by month.
            double charge = 0.0;
            for (const DepreciationScheduleRow& row : rows)
                if (row.asset.id == assetId)
                    charge = row.amount;
            charges.push_back(charge);
            // Posting before the next turn is what keeps each row to a single month; unposted
            // months would pile up in one row. The period ends a day before the next month begins,
            // so February 2026 runs from the 1st to the 28th.
            if (charge > 0.0)
                addVoucher(QString(AssetDocumentStatus::posted), false,
                           {{assetId, QDate(month.year(), month.month(), 1), QDate(month.year(), month.month(), 1).addMonths(1).addDays(-1), charge}});
        }
        return charges;
    }

    // GoogleTest builds a new fixture for each test, so numbering restarts there. It runs on when
    // a test empties the tables between its cases.
    int m_vouchers = 0;
};

TEST_F(AssetScheduleTest, MonthsRunFromThePutToUseMonthOrAfterTheLastPostedPeriod)
{
    const QDate may10(2026, 5, 10);
    // Put to use on 20 March, yet March is charged in full: March, April and May at 12,000 / 60 =
    // 200 make 600. The 10 May date likewise takes in the whole of May.
    const QString press = activeAsset(QStringLiteral("FA-00001"), 12000.0, 0.0, QDate(2026, 3, 20));
    EXPECT_EQ(schedule(may10),
              (std::vector<ScheduleRowSeen>{{QStringLiteral("FA-00001"), 600.0, 3, QDate(2026, 3, 1), QDate(2026, 5, 31)}}));

    // Neither a draft nor a deleted posted voucher moves the start.
    addVoucher(QString(AssetDocumentStatus::draft), false, {{press, QDate(2026, 3, 1), QDate(2026, 5, 31), 600.0}});
    addVoucher(QString(AssetDocumentStatus::posted), true, {{press, QDate(2026, 3, 1), QDate(2026, 5, 31), 600.0}});
    EXPECT_EQ(schedule(may10),
              (std::vector<ScheduleRowSeen>{{QStringLiteral("FA-00001"), 600.0, 3, QDate(2026, 3, 1), QDate(2026, 5, 31)}}));

    // Now the charge is posted, so the next period starts on 1 June and nothing is due up to May.
    // June comes to (12,000 - 600) / (60 - 3) = 200.
    addVoucher(QString(AssetDocumentStatus::posted), false, {{press, QDate(2026, 3, 1), QDate(2026, 5, 31), 600.0}});
    EXPECT_TRUE(schedule(may10).empty());
    EXPECT_EQ(schedule(QDate(2026, 6, 30)),
              (std::vector<ScheduleRowSeen>{{QStringLiteral("FA-00001"), 200.0, 1, QDate(2026, 6, 1), QDate(2026, 6, 30)}}));
}

TEST_F(AssetScheduleTest, OnlyActiveAssetsWithSomethingLeftToChargeHaveARow)
{
    const QDate upTo(2026, 5, 10);
    struct Case {
        const char* what;
        QString code;
        QString status;
        QDate putToUse;
        double accumulated;
        QString method;
        bool hasRow;
    };
    const QString sl = QString(AssetDepreciationMethod::straightLine);
    const Case cases[] = {
        {"put to use in the month after", QStringLiteral("A-LATER"), QString(AssetStatus::active), QDate(2026, 6, 1), 0.0, sl, false},
        {"put to use on the last day of the up-to month", QStringLiteral("A-MAYEND"), QString(AssetStatus::active), QDate(2026, 5, 31), 0.0, sl, true},
        {"only registered", QStringLiteral("A-REG"), QString(AssetStatus::registered), QDate(2026, 1, 1), 0.0, sl, false},
        {"disposed", QStringLiteral("A-DISP"), QString(AssetStatus::disposed), QDate(2026, 1, 1), 0.0, sl, false},
        {"fully depreciated down to its salvage value", QStringLiteral("A-FULL"), QString(AssetStatus::active), QDate(2026, 1, 1), 11000.0, sl, false},
        {"not depreciated", QStringLiteral("A-NONE"), QString(AssetStatus::active), QDate(2026, 1, 1), 0.0, QString(AssetDepreciationMethod::none), false},
    };
    for (const Case& c : cases) {
        // With a salvage value of 1,000 there is 11,000 to charge, which is exactly what A-FULL
        // has accumulated.
        FixedAssetInput input = assetInput(c.code, 12000.0, 1000.0, c.method, 60);
        input.acquisitionDate = c.putToUse.startOfDay();
        input.putToUseDate = c.putToUse.startOfDay();
        const QString id = service().registerAsset(input);
        setAssetState(id, c.status, c.accumulated);
    }
    // Active and with charges due, so the deleted flag alone must keep it out.
    const QString gone = activeAsset(QStringLiteral("A-DELETED"), 12000.0, 0.0, QDate(2026, 1, 1));
    FixedAssetsCompanion deleted;
    deleted.isDeleted = true;
    db().fixedAssets().update(deleted, QStringLiteral("\"id\" = ?"), {gone});
    // Another tenant's active asset is not in this schedule.
    FixedAssetInput foreign = assetInput(QStringLiteral("B-1"), 12000.0);
    setAssetState(service(otherTenant).registerAsset(foreign), QString(AssetStatus::active));

    std::vector<QString> seen;
    for (const ScheduleRowSeen& row : schedule(upTo))
        seen.push_back(row.code);
    // The comparison includes order. One case has a row at present; further ones must be listed in
    // the order the schedule answers them.
    std::vector<QString> expected;
    for (const Case& c : cases)
        if (c.hasRow)
            expected.push_back(c.code);
    EXPECT_EQ(seen, expected);
}

TEST_F(AssetScheduleTest, ChargesInCentsAddUpToCostLessSalvageExactly)
{
    struct Case {
        const char* what;
        double cost;
        double salvage;
        qint64 life;
        double firstCharge;
        // The charge of the last month of the life, not of the last month posted.
        double lastCharge;
    };
    // Repeating a rounded share would miss the total: 60 × 166.67 = 10,000.20. Dividing what is
    // left by the months left evens this out, so 1,000 over 3 goes 333.33, 333.34, 333.33.
    const Case cases[] = {
        {"12,000 less 2,000 over 60 months", 12000.0, 2000.0, 60, 166.67, 166.66},
        {"1,000 over 3 months", 1000.0, 0.0, 3, 333.33, 333.33},
        {"100 over 7 months", 100.0, 0.0, 7, 14.29, 14.28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case registers FA-00001 again, and posted lines or assets of the case before must
        // not reach its schedule.
        for (const char* table : {"fixed_assets", "asset_vouchers", "asset_voucher_lines"})
            db().customStatement(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
        const QString id = activeAsset(QStringLiteral("FA-00001"), c.cost, c.salvage, QDate(2026, 1, 15), c.life);
        // Two months beyond the life are run, so that charges[life] exists and can show that
        // charging has stopped.
        const std::vector<double> charges = postMonthByMonth(id, QDate(2026, 1, 28), static_cast<int>(c.life) + 2);
        double total = 0.0;
        for (double charge : charges)
            total += charge;
        // Exact comparison is fine for a single amount rounded to cents; the totals below need a
        // tolerance because adding such doubles gathers small errors.
        EXPECT_EQ(charges.front(), c.firstCharge);
        // What is left over the months left: no month strays a cent from the even share.
        const double share = (c.cost - c.salvage) / static_cast<double>(c.life);
        for (size_t month = 0; month < static_cast<size_t>(c.life); ++month)
            EXPECT_LE(std::abs(charges[month] - share), 0.01 + 1e-9) << "month " << month + 1;
        EXPECT_EQ(charges[static_cast<size_t>(c.life) - 1], c.lastCharge);
        // The life is over: nothing more to charge.
        EXPECT_EQ(charges[static_cast<size_t>(c.life)], 0.0);
        EXPECT_NEAR(total, c.cost - c.salvage, 1e-6);
        EXPECT_NEAR(db().fixedAssets().findByKey(id)->accumulatedDepreciation, c.cost - c.salvage, 1e-6);
    }
}

TEST_F(AssetScheduleTest, ACostRaisedOnTheWayIsSpreadOverTheMonthsLeftOfTheLife)
{
    const QString id = activeAsset(QStringLiteral("FA-00001"), 12000.0, 0.0, QDate(2026, 1, 5), 60);
    const std::vector<double> firstYear = postMonthByMonth(id, QDate(2026, 1, 31), 12);
    EXPECT_EQ(firstYear, std::vector<double>(12, 200.0));
    // A capitalised repair raises the cost by 4,800 at the start of the second year.
    FixedAssetsCompanion raised;
    // The 2,400 already charged stays on the asset, so the other 48 months share 16,800 - 2,400 =
    // 14,400, or 300 each.
    raised.originalCost = 16800.0;
    db().fixedAssets().update(raised, QStringLiteral("\"id\" = ?"), {id});
    // Carries on in January 2027 because December 2026 was the last posted period. The 50 months
    // are the 48 left and two after the end, which must charge nothing.
    const std::vector<double> rest = postMonthByMonth(id, QDate(2027, 1, 31), 50);
    for (int month = 0; month < 48; ++month)
        EXPECT_EQ(rest[static_cast<size_t>(month)], 300.0) << "month " << month + 13;
    EXPECT_EQ(rest[48], 0.0);
    EXPECT_EQ(rest[49], 0.0);
    EXPECT_NEAR(db().fixedAssets().findByKey(id)->accumulatedDepreciation, 16800.0, 1e-6);
}

TEST_F(AssetScheduleTest, WrittenDownValueAndAPolicyRateChargeInCents)
{
    // Written down value works from the rate, so a life of 0 still charges. Both months are
    // unposted and fall into one row, where February must start from the value January left: 200 +
    // 196.67 = 396.67, not 400.
    activeAsset(QStringLiteral("FA-00001"), 12000.0, 0.0, QDate(2026, 1, 5), 0, QString(AssetDepreciationMethod::writtenDownValue), 20.0);
    // A declining policy of 2 over 36 months, as the register form stores it.
    activeAsset(QStringLiteral("FA-00002"), 100000.0, 0.0, QDate(2026, 1, 5), 36, QString(AssetDepreciationMethod::writtenDownValue),
                wdvRateFromDecliningPolicy(2.0, 36));
    // 12,000 × 20 % ÷ 12 = 200, then 11,800 × 20 % ÷ 12 = 196.666… → 196.67; the policy's 5,555.555… → 5,555.56,
    // then 94,444.44 × 2 ÷ 36 = 5,246.913… → 5,246.91.
    EXPECT_EQ(schedule(QDate(2026, 2, 1)),
              (std::vector<ScheduleRowSeen>{{QStringLiteral("FA-00001"), 396.67, 2, QDate(2026, 1, 1), QDate(2026, 2, 28)},
                                            {QStringLiteral("FA-00002"), 10802.47, 2, QDate(2026, 1, 1), QDate(2026, 2, 28)}}));
}

} // namespace depreciation_schedule_test
