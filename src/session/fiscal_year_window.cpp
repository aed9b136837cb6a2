/*
 * Turns a fiscal-year view into bounds in whole seconds, taking the cases in the order showsDate
 * does: chosen year, no years, active year.
 */
#include "session/fiscal_year_window.h"

FiscalYearWindow FiscalYearWindow::of(const FiscalYearView& view)
{
    if (!view.selectedYear && !view.hasAnyYears)
        return {};
    const std::optional<FiscalYear>& year = view.selectedYear ? view.selectedYear : view.activeYear;
    // Years exist but none applies, so the default of everything would be wrong here.
    if (!year)
        return {Kind::nothing, 0, 0};
    // A last instant of 23:59:59.999 keeps the stored 23:59:59.
    return {Kind::range, fiscalInstant(year->startDate).toSecsSinceEpoch(), FiscalYearX{*year}.lastInstant().toSecsSinceEpoch()};
}
