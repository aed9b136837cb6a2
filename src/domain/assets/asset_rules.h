#pragma once

#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>

// Value rules of the fixed-asset tables: vocabularies, numbers, book value and the amounts a
// voucher stores.

namespace CategoryDepreciationMethod {
inline constexpr QLatin1String straightLine{"straight_line"};
inline constexpr QLatin1String decliningBalance{"declining_balance"};
inline constexpr QLatin1String none{"none"};
} // namespace CategoryDepreciationMethod

namespace AssetDepreciationMethod {
inline constexpr QLatin1String straightLine{"straight_line"};
inline constexpr QLatin1String writtenDownValue{"written_down_value"};
inline constexpr QLatin1String none{"none"};
} // namespace AssetDepreciationMethod

namespace AssetStatus {
inline constexpr QLatin1String registered{"registered"};
inline constexpr QLatin1String active{"active"};
inline constexpr QLatin1String disposed{"disposed"};
} // namespace AssetStatus

namespace AssetVoucherType {
inline constexpr QLatin1String acquisition{"acquisition"};
inline constexpr QLatin1String depreciation{"depreciation"};
inline constexpr QLatin1String disposal{"disposal"};
} // namespace AssetVoucherType

// Vouchers and maintenance records share these two.
namespace AssetDocumentStatus {
inline constexpr QLatin1String draft{"draft"};
inline constexpr QLatin1String posted{"posted"};
} // namespace AssetDocumentStatus

namespace DisposalType {
inline constexpr QLatin1String sale{"sale"};
inline constexpr QLatin1String scrap{"scrap"};
inline constexpr QLatin1String writeOff{"write_off"};
} // namespace DisposalType

namespace MaintenanceType {
inline constexpr QLatin1String service{"service"};
inline constexpr QLatin1String repair{"repair"};
inline constexpr QLatin1String inspection{"inspection"};
inline constexpr QLatin1String upgrade{"upgrade"};
} // namespace MaintenanceType

inline constexpr QLatin1String assetMaintenanceReferenceType{"asset_maintenance"};

// original cost − accumulated depreciation; not stored.
double assetBookValue(double originalCost, double accumulatedDepreciation);
// The asset's cost and accumulated depreciation never go below 0 when a posting is undone.
double subtractedNotBelowZero(double value, double taken);

// What a month's charge depends on besides the method, the life and the cost.
struct MonthlyDepreciationTerms {
    // Depreciation already booked.
    double accumulated = 0.0;
    // Declining balance only; 0 or less counts as 2.
    double decliningFactor = 2.0;
    // Used when above 0, else salvagePercent (0..100) of the cost.
    double salvageAmount = 0.0;
    double salvagePercent = 0.0;
    double wdvAnnualRatePercent = 0.0;
    // Months of the useful life gone before the month charged (counted from the put-to-use
    // month). Straight line spreads what is left over the months left, so a cost raised by
    // capitalised maintenance still ends with the life.
    qint64 monthsElapsed = 0;
};

// The charge of one month, never below 0 and never beyond cost − salvage − accumulated; not
// rounded. 0 for the method "none", a cost of 0 or less, and any input that is not a finite
// number. Shared by the schedule, the forms' previews and the register report.
double monthlyDepreciation(const QString& method, qint64 usefulLifeMonths, double cost, const MonthlyDepreciationTerms& terms = {});

// The written-down-value rate, percent a year, of a category's declining policy: factor ÷ years of
// life × 100, kept unrounded so that the asset charges the category's figure. 0 for a life of 0
// or less.
double wdvRateFromDecliningPolicy(double decliningFactor, qint64 usefulLifeMonths);

// "FA-" + sequence, five digits: the code of an asset saved without one.
QString assetCodeNumber(qint64 sequence);
// "AA-", "DV-" or "AD-" by voucher type; empty for another type.
QString assetVoucherPrefix(const QString& voucherType);
// prefix + sequence, six digits.
QString assetVoucherNumber(const QString& voucherType, qint64 sequence);
// "MT-" + sequence, six digits.
QString maintenanceNumber(qint64 sequence);
// "asset_" + voucher type.
QString assetVoucherReferenceType(const QString& voucherType);

// A line stores the entered amount × the voucher's rate.
double voucherLineAmount(double enteredAmount, double exchangeRate);
// Proceeds − book value over all lines of a disposal: above 0 a gain, below 0 a loss.
double disposalGainLoss(double totalProceeds, double totalBookValue);

struct MaintenanceRankRow {
    QString id;
    QString tenantId;
    qint64 maintenanceDate = 0;
    bool hasNumber = false;
};
// The numbers given when the maintenance number arrives in an older file: per tenant, the rank
// counts rows dated earlier, or on the same date with an id at or before the row's own, and the
// number is "MT-" + the last six characters of "000000" and the rank. Rows that already have a
// number keep it (and are left out of the result) but still count.
QMap<QString, QString> upgradeMaintenanceNumbers(const QList<MaintenanceRankRow>& rows);
