#include "domain/assets/asset_voucher_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "domain/assets/asset_rules.h"

#include <QHash>

#include <algorithm>

#include <utility>

namespace {

QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

qint64 monthsFrom(const QDate& fromMonth, const QDate& toMonth)
{
    return qint64(toMonth.year() - fromMonth.year()) * 12 + (toMonth.month() - fromMonth.month());
}

// The end of the latest period a posted, live depreciation voucher charged, per asset; drafts and
// deleted vouchers give their months back. One grouped read for the whole register.
QHash<QString, qint64> lastChargedPeriods(AppDatabase& db, const QString& tenantId)
{
    QHash<QString, qint64> last;
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT l.\"asset_id\", MAX(l.\"period_to\") FROM \"asset_voucher_lines\" l "
                       "WHERE l.\"voucher_id\" IN (SELECT v.\"id\" FROM \"asset_vouchers\" v "
                       "WHERE v.\"tenant_id\" = ? AND v.\"voucher_type\" = 'depreciation' AND v.\"status\" = 'posted' "
                       "AND v.\"is_deleted\" = 0) AND l.\"period_to\" IS NOT NULL GROUP BY l.\"asset_id\""),
        {tenantId});
    for (const auto& row : rows.rows)
        last.insert(row[0].toText(), row[1].toInt());
    return last;
}

} // namespace

AssetVoucherService::AssetVoucherService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

std::vector<DepreciationScheduleRow> AssetVoucherService::unpostedSchedule(const QDate& upTo)
{
    const QDate upToMonth = firstOfMonth(upTo);
    const QDateTime periodTo = upToMonth.addMonths(1).addDays(-1).startOfDay();
    const QHash<QString, qint64> lastCharged = lastChargedPeriods(m_db, m_tenantId);
    const std::vector<FixedAsset> active = m_db.fixedAssets().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"status\" = ? AND \"depreciation_method\" <> ?"),
              .args = {m_tenantId, QString(AssetStatus::active), QString(AssetDepreciationMethod::none)},
              .orderBy = QStringLiteral("\"code\" ASC")});

    std::vector<DepreciationScheduleRow> schedule;
    for (const FixedAsset& asset : active) {
        const QDate putToUseMonth = firstOfMonth(asset.putToUseDate.date());
        QDate start = putToUseMonth;
        if (const auto last = lastCharged.constFind(asset.id); last != lastCharged.cend())
            start = firstOfMonth(QDateTime::fromSecsSinceEpoch(*last).date()).addMonths(1);
        if (!start.isValid() || start > upToMonth)
            continue;

        double booked = roundMoney(asset.accumulatedDepreciation);
        const double bookable = roundMoney(asset.originalCost - asset.salvageValue);
        double sum = 0.0;
        int months = 0;
        for (QDate month = start; month <= upToMonth; month = month.addMonths(1)) {
            const double left = roundMoney(bookable - booked);
            // Each month is booked in cents; the last one takes exactly what is left.
            const double charge = std::min(
                left, roundMoney(monthlyDepreciation(asset.depreciationMethod, asset.usefulLifeMonths, asset.originalCost,
                                                     {.accumulated = booked,
                                                      .salvageAmount = asset.salvageValue,
                                                      .wdvAnnualRatePercent = asset.wdvRatePercent,
                                                      .monthsElapsed = monthsFrom(putToUseMonth, month)})));
            if (!(charge > 0.0))
                break;
            booked = roundMoney(booked + charge);
            sum = roundMoney(sum + charge);
            ++months;
        }
        if (months == 0 || !(sum > 0.0))
            continue;
        schedule.push_back({.amount = sum, .asset = asset, .months = months, .periodFrom = start.startOfDay(), .periodTo = periodTo});
    }
    return schedule;
}
