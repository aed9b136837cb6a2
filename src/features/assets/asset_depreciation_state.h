#pragma once

#include "domain/assets/asset_voucher_service.h"
#include "features/assets/asset_acquisition_state.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AssetDepreciationState : public AssetVoucherListState {
public:
    AssetDepreciationState()
        : AssetVoucherListState(QStringLiteral("depreciation"))
    {
    }
};

// A depreciation voucher as a form: the period, the schedule loaded for it and the narration.
class DepreciationForm {
public:
    // The draft being edited; none for a new voucher.
    std::optional<QString> editingId;
    QString voucherNo;
    QDateTime voucherDate;
    QDate from;
    QDate to;
    QString narration;

    // A new voucher over the month of now, from its first to its last day.
    void startNew(const QString& number, const QDateTime& now);
    // A stored draft: its period (the voucher date's month when it has none), its narration and
    // its lines as the schedule, each with its asset as found (an asset row gone keeps its id).
    void startEdit(const AssetVoucher& voucher, const std::vector<AssetVoucherLine>& lines, const std::vector<FixedAsset>& assets);
    // The key of the refusal before a load ("periodToBeforeFrom"), none when the period may load.
    std::optional<QString> periodRefusal() const;
    // The schedule read for the period; a new period drops it.
    void setSchedule(std::vector<DepreciationScheduleRow> rows)
    {
        m_schedule = std::move(rows);
        m_scheduleAsOpened = false;
    }
    void dropSchedule()
    {
        m_schedule.reset();
        m_scheduleAsOpened = false;
    }
    const std::optional<std::vector<DepreciationScheduleRow>>& schedule() const { return m_schedule; }
    double total() const;
    // A schedule with something to charge.
    bool maySave() const { return m_schedule && total() > 0; }
    // A schedule loaded or a narration typed since the form opened.
    bool changed() const { return (m_schedule.has_value() && !m_scheduleAsOpened) || narration.trimmed() != m_openedNarration; }

private:
    std::optional<std::vector<DepreciationScheduleRow>> m_schedule;
    bool m_scheduleAsOpened = false;
    QString m_openedNarration;
};
