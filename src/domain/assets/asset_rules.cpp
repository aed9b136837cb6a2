#include "domain/assets/asset_rules.h"

#include "domain/accounting/document_numbers.h"

#include <algorithm>

double assetBookValue(double originalCost, double accumulatedDepreciation)
{
    return originalCost - accumulatedDepreciation;
}

double subtractedNotBelowZero(double value, double taken)
{
    return std::max(value - taken, 0.0);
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
