#include "domain/reports/fiscal_year_range_latch.h"

#include <QStringList>

bool FiscalYearRangeLatch::shouldApply(const std::optional<FiscalYear>& year)
{
    if (!year)
        return false;
    const QString signature = QStringList{year->id, QString::number(year->startDate.toMSecsSinceEpoch()),
                                          QString::number(year->endDate.toMSecsSinceEpoch()), year->isClosed ? QStringLiteral("true") : QStringLiteral("false")}
                                  .join(QLatin1Char('|'));
    if (signature == m_signature)
        return false;
    m_signature = signature;
    return true;
}
