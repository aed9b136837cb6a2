#include "session/report_fiscal_year_range.h"

#include "session/fiscal_year_state.h"

QString FiscalYearRangeLatch::signatureOf(const FiscalYear& year)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(year.id)
        .arg(year.startDate.toMSecsSinceEpoch())
        .arg(year.endDate.toMSecsSinceEpoch())
        .arg(year.isClosed ? QStringLiteral("true") : QStringLiteral("false"));
}

bool FiscalYearRangeLatch::shouldApply(const std::optional<FiscalYear>& year)
{
    if (!year)
        return false;
    QString signature = signatureOf(*year);
    if (m_signature == signature)
        return false;
    m_signature = std::move(signature);
    return true;
}

bool FiscalYearDefaultRange::applyFiscalYearDefaultRange(const SetRange& setRange)
{
    return applyFiscalYearDefaultRange(setRange, activeFiscalYearProvider().get());
}

bool FiscalYearDefaultRange::applyFiscalYearDefaultRange(const SetRange& setRange,
                                                         const std::optional<FiscalYear>& activeYear)
{
    if (!m_latch.shouldApply(activeYear))
        return false;
    if (setRange)
        setRange(activeYear->startDate, activeYear->endDate);
    return true;
}
