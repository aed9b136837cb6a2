/*
 * Checks asset arithmetic, the form of asset numbers, and the numbering of maintenance records
 * that have none. The numbering tests pass whole row lists and look results up by record id.
 */
#include "domain/assets/asset_rules.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedAssets, BookValueAndUndoneAmountsNeverGoBelowZero)
{
    EXPECT_DOUBLE_EQ(assetBookValue(12000, 4500), 7500);
    EXPECT_DOUBLE_EQ(subtractedNotBelowZero(300, 500), 0.0);
    EXPECT_DOUBLE_EQ(subtractedNotBelowZero(500, 300), 200.0);
}

// Widths are minimums: asset codes pad to five digits, vouchers and maintenance to six, and
// 1234567 is not cut. An unknown voucher kind gets an empty prefix.
TEST(FixedAssets, NumbersCarryTheirPrefixAndWidth)
{
    EXPECT_EQ(assetCodeNumber(7), "FA-00007");
    EXPECT_EQ(assetVoucherNumber("acquisition", 1), "AA-000001");
    EXPECT_EQ(assetVoucherNumber("depreciation", 12), "DV-000012");
    EXPECT_EQ(assetVoucherNumber("disposal", 1234567), "AD-1234567");
    EXPECT_EQ(assetVoucherPrefix("transfer"), "");
    EXPECT_EQ(maintenanceNumber(3), "MT-000003");
    EXPECT_EQ(assetVoucherReferenceType("disposal"), "asset_disposal");
}

TEST(FixedAssets, VoucherAmountsAreInTheBaseCurrency)
{
    EXPECT_DOUBLE_EQ(voucherLineAmount(100, 70), 7000);
    EXPECT_DOUBLE_EQ(disposalGainLoss(5000, 7500), -2500) << "below the book value is a loss";
    EXPECT_DOUBLE_EQ(disposalGainLoss(9000, 7500), 1500);
}

// Ranks follow date, then id, within one tenant, whatever the input order. Records a and b share a
// date, so a gets 1, b gets 2 and the later c gets 3.
TEST(AssetMaintenance, AnOlderFileNumbersItsRecordsByDateThenIdPerTenant)
{
    const qint64 firstMarch = 1740787200;
    const qint64 fifthMarch = firstMarch + 4 * 86400;
    const QList<MaintenanceRankRow> rows = {
        {"c", "t1", fifthMarch, false},
        {"b", "t1", firstMarch, false},
        {"a", "t1", firstMarch, false},
        {"z", "t2", fifthMarch, false},
    };
    const QMap<QString, QString> numbers = upgradeMaintenanceNumbers(rows);
    EXPECT_EQ(numbers.value("a"), "MT-000001");
    EXPECT_EQ(numbers.value("b"), "MT-000002");
    EXPECT_EQ(numbers.value("c"), "MT-000003");
    EXPECT_EQ(numbers.value("z"), "MT-000001") << "another tenant starts again";
}

// The numbered record takes rank 1 but is left out of the result, so b gets 2 and not a number
// that may be in use.
TEST(AssetMaintenance, ARecordWithANumberKeepsItButStillCounts)
{
    const QList<MaintenanceRankRow> rows = {
        {"a", "t1", 100, true},
        {"b", "t1", 200, false},
    };
    const QMap<QString, QString> numbers = upgradeMaintenanceNumbers(rows);
    EXPECT_FALSE(numbers.contains("a"));
    EXPECT_EQ(numbers.value("b"), "MT-000002");
}

} // namespace
