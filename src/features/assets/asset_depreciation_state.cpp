#include "features/assets/asset_depreciation_state.h"

void DepreciationForm::startNew(const QString& number, const QDateTime& now)
{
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
