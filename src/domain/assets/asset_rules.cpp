/*
 * Works out the figures and numbers of the fixed-asset tables from their arguments alone, with no
 * database and no stored state. The monthly charge picks its formula by method and caps it at what
 * may still be booked, leaving the rounding to the caller. The declining factor's default is
 * shared by the charge and the yearly rate, so the two agree.
 */
#include "domain/assets/asset_rules.h"

#include "domain/accounting/document_numbers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

double assetBookValue(double originalCost, double accumulatedDepreciation)
{
    return originalCost - accumulatedDepreciation;
}

double subtractedNotBelowZero(double value, double taken)
{
    return std::max(value - taken, 0.0);
}

namespace {

// One NaN or infinity would spread through the whole charge, so monthlyDepreciation tests its
// amounts here first.
bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double effectiveDecliningFactor(double factor)
{
    return factor > 0.0 ? factor : 2.0;
}

} // namespace

double monthlyDepreciation(const QString& method, qint64 usefulLifeMonths, double cost, const MonthlyDepreciationTerms& terms)
{
    if (!allFinite({cost, terms.accumulated, terms.decliningFactor, terms.salvageAmount, terms.salvagePercent,
                    terms.wdvAnnualRatePercent}))
        return 0.0;
    if (method == AssetDepreciationMethod::none || cost <= 0.0)
        return 0.0;
    // A fixed amount wins over the percentage: cost 10000 with 10 percent and no amount keeps
    // 1000.
    const double salvage
        = terms.salvageAmount > 0.0 ? terms.salvageAmount : cost * std::clamp(terms.salvagePercent, 0.0, 100.0) / 100.0;
    const double remaining = cost - salvage - terms.accumulated;
    if (remaining <= 0.0)
        return 0.0;
    double charge = 0.0;
    if (method == AssetDepreciationMethod::writtenDownValue) {
        if (terms.wdvAnnualRatePercent <= 0.0)
            return 0.0;
        // Charged on book value: cost 12000, accumulated 2000 and 12 percent a year give 10000 ×
        // 0.12 / 12 = 100.
        charge = (cost - terms.accumulated) * (terms.wdvAnnualRatePercent / 100.0) / 12.0;
    } else {
        if (usefulLifeMonths <= 0)
            return 0.0;
        if (method == CategoryDepreciationMethod::decliningBalance) {
            // Cost 12000, nothing booked, factor 2 and 60 months give 12000 × 2 / 60 = 400.
            charge = (cost - terms.accumulated) * effectiveDecliningFactor(terms.decliningFactor)
                   / static_cast<double>(usefulLifeMonths);
        } else {
            // Never below 1: in the last month of the life, and after it, all that remains is
            // charged at once.
            const qint64 monthsLeft = std::max<qint64>(1, usefulLifeMonths - std::max<qint64>(0, terms.monthsElapsed));
            charge = remaining / static_cast<double>(monthsLeft);
        }
    }
    // The declining formulas ignore salvage, so this cap is what keeps them from eating into it.
    return std::min(charge, remaining);
}

double wdvRateFromDecliningPolicy(double decliningFactor, qint64 usefulLifeMonths)
{
    if (usefulLifeMonths <= 0 || !std::isfinite(decliningFactor))
        return 0.0;
    // Factor 2 over 60 months is 2 / 5 years × 100 = 40 percent.
    return effectiveDecliningFactor(decliningFactor) / (static_cast<double>(usefulLifeMonths) / 12.0) * 100.0;
}

QString assetCodeNumber(qint64 sequence)
{
    return paddedDocumentNumber(QStringLiteral("FA-"), sequence, 5);
}

QString assetVoucherPrefix(const QString& voucherType)
{
    if (voucherType == AssetVoucherType::acquisition)
        return QStringLiteral("AA-");
    if (voucherType == AssetVoucherType::depreciation)
        return QStringLiteral("DV-");
    if (voucherType == AssetVoucherType::disposal)
        return QStringLiteral("AD-");
    return {};
}

QString assetVoucherNumber(const QString& voucherType, qint64 sequence)
{
    return paddedDocumentNumber(assetVoucherPrefix(voucherType), sequence, 6);
}

QString maintenanceNumber(qint64 sequence)
{
    return paddedDocumentNumber(QStringLiteral("MT-"), sequence, 6);
}

QString assetVoucherReferenceType(const QString& voucherType)
{
    return QStringLiteral("asset_") + voucherType;
}

double voucherLineAmount(double enteredAmount, double exchangeRate)
{
    return enteredAmount * exchangeRate;
}

double disposalGainLoss(double totalProceeds, double totalBookValue)
{
    return totalProceeds - totalBookValue;
}

QMap<QString, QString> upgradeMaintenanceNumbers(const QList<MaintenanceRankRow>& rows)
{
    QMap<QString, QString> numbers;
    for (const MaintenanceRankRow& row : rows) {
        if (row.hasNumber)
            continue;
        // A row counts itself through the <= on id, so ranks start at 1. Two rows of one date, ids
        // "a" and "b", get 1 and 2.
        const auto rank = std::count_if(rows.cbegin(), rows.cend(), [&](const MaintenanceRankRow& other) {
            if (other.tenantId != row.tenantId)
                return false;
            return other.maintenanceDate < row.maintenanceDate
                || (other.maintenanceDate == row.maintenanceDate && other.id <= row.id);
        });
        // The upgrade keeps the last six characters, so a rank past 999999 wraps.
        numbers.insert(row.id, QStringLiteral("MT-") + (QStringLiteral("000000") + QString::number(rank)).right(6));
    }
    return numbers;
}
