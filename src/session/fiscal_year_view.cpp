/*
 * Answers date questions from a snapshot of the fiscal years that watchFiscalYearView takes from
 * the application's providers. The snapshot does not update itself, so a screen takes a new one
 * when onFiscalYearViewChanged calls it.
 */
#include "session/fiscal_year_view.h"

#include "session/fiscal_year_state.h"

bool FiscalYearView::showsDate(const QDateTime& date) const
{
    if (selectedYear)
        return FiscalYearX{*selectedYear}.containsDate(date);
    // Has to come before the activeYear test, which would hide every date of a business without
    // years.
    if (!hasAnyYears)
        return true;
    if (!activeYear)
        return false;
    return FiscalYearX{*activeYear}.containsDate(date);
}

std::optional<FiscalYear> FiscalYearView::lockingYear(const QDateTime& date) const
{
    const QDateTime moment = fiscalInstant(date);
    for (const FiscalYear& year : closedYears) {
        // Both ends count: a date equal to the start or to the last instant is inside.
        if (fiscalInstant(year.startDate) > moment)
            continue;
        if (FiscalYearX{year}.lastInstant() >= moment)
            return year;
    }
    return std::nullopt;
}

FiscalYearView watchFiscalYearView(const std::optional<FiscalYear>& selected)
{
    const std::optional<std::vector<FiscalYear>> years = fiscalYearsProvider().get();
    // An absent list counts as no years, so with nothing selected showsDate accepts every date
    // until the list arrives.
    return FiscalYearView{selected, activeFiscalYearProvider().get(), closedFiscalYearsProvider().get(),
                          years.has_value() && !years->empty()};
}

void onFiscalYearViewChanged(QObject* context, std::function<void()> onChange)
{
    auto call = [onChange = std::move(onChange)] { onChange(); };
    QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, context, call);
    QObject::connect(&closedFiscalYearsProvider(), &StateNode::changed, context, call);
    QObject::connect(&fiscalYearsProvider(), &StateNode::changed, context, call);
}
