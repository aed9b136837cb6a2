/*
 * Offers the working fiscal year to a report as its period, with a latch deciding whether it is
 * applied.
 */
#include "session/report_fiscal_year_range.h"

#include "session/fiscal_year_state.h"

bool FiscalYearDefaultRange::applyFiscalYearDefaultRange(const SetRange& setRange)
{
    return applyFiscalYearDefaultRange(setRange, activeFiscalYearProvider().get());
}

bool FiscalYearDefaultRange::applyFiscalYearDefaultRange(const SetRange& setRange, const std::optional<FiscalYear>& activeYear)
{
    // A true answer has to mean that a year is present, because activeYear is dereferenced below.
    if (!m_latch.shouldApply(activeYear))
        return false;
    if (setRange)
        setRange(activeYear->startDate, activeYear->endDate);
    return true;
}
