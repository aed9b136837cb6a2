/*
 * Holds the values of a depreciation voucher while it is filled in. Both ways of opening set every
 * field anew, together with the flag and the narration that changed() compares against. The
 * schedule is optional, so a period not yet read differs from one read and found empty, though
 * total() is 0 for both.
 */
#include "features/assets/asset_depreciation_state.h"

#include <algorithm>

void DepreciationForm::startNew(const QString& number, const QDateTime& now)
{
    editingId.reset();
    m_openedNarration.clear();
    m_scheduleAsOpened = false;
    voucherNo = number;
    voucherDate = now;
    const QDate day = now.date();
    from = QDate(day.year(), day.month(), 1);
    to = QDate(day.year(), day.month(), day.daysInMonth());
    narration.clear();
    m_schedule.reset();
}

std::optional<QString> DepreciationForm::periodRefusal() const
{
    if (to < from)
        return QStringLiteral("periodToBeforeFrom");
    return std::nullopt;
}

double DepreciationForm::total() const
{
    double sum = 0;
    if (m_schedule)
        for (const DepreciationScheduleRow& row : *m_schedule)
            sum += row.amount;
    return sum;
}

namespace {

// Calendar months from from's to to's, both counted.
int monthsCovered(const QDate& from, const QDate& to)
{
    // Counts calendar months, not full ones: 15 November 2023 to 3 February 2024 gives 24290 -
    // 24287 + 1 = 4. A reversed period still counts as 1.
    return std::max(1, (to.year() * 12 + to.month()) - (from.year() * 12 + from.month()) + 1);
}

} // namespace

void DepreciationForm::startEdit(const AssetVoucher& voucher, const std::vector<AssetVoucherLine>& lines,
                                 const std::vector<FixedAsset>& assets)
{
    editingId = voucher.id;
    voucherNo = voucher.voucherNo;
    voucherDate = voucher.voucherDate;
    const QDate day = voucher.voucherDate.toLocalTime().date();
    from = voucher.periodFrom ? voucher.periodFrom->toLocalTime().date() : QDate(day.year(), day.month(), 1);
    to = voucher.periodTo ? voucher.periodTo->toLocalTime().date() : QDate(day.year(), day.month(), day.daysInMonth());
    narration = voucher.narration.value_or(QString());
    std::vector<DepreciationScheduleRow> rows;
    for (const AssetVoucherLine& line : lines) {
        DepreciationScheduleRow row;
        row.amount = line.amount;
        row.asset.id = line.assetId;
        for (const FixedAsset& asset : assets)
            if (asset.id == line.assetId)
                row.asset = asset;
        // A line without its own period takes the voucher's, so from and to have to be set before
        // this loop.
        row.periodFrom = line.periodFrom.value_or(from.startOfDay());
        row.periodTo = line.periodTo.value_or(to.startOfDay());
        row.months = monthsCovered(row.periodFrom.toLocalTime().date(), row.periodTo.toLocalTime().date());
        rows.push_back(std::move(row));
    }
    m_schedule = std::move(rows);
    m_scheduleAsOpened = true;
    // Kept trimmed because changed() trims before it compares; a stored trailing space would
    // otherwise read as an edit.
    m_openedNarration = narration.trimmed();
}
