#pragma once

#include "domain/accounting/fiscal_year_service.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

// What a list shows of the fiscal years: the working year's records by default, or a closed
// year chosen to look back at, read-only.
struct FiscalYearView {
    std::optional<FiscalYear> selectedYear;
    std::optional<FiscalYear> activeYear;
    std::vector<FiscalYear> closedYears;
    bool hasAnyYears = false;

    bool showsDate(const QDateTime& date) const;
    // The first closed year, in list order, that covers the date; open years never lock.
    std::optional<FiscalYear> lockingYear(const QDateTime& date) const;
    bool isDateLocked(const QDateTime& date) const { return lockingYear(date).has_value(); }
};

// The view of the open business's fiscal years around the year a screen has chosen.
FiscalYearView watchFiscalYearView(const std::optional<FiscalYear>& selected);

// Calls onChange in context's thread whenever the working year, the closed years or the list
// change, until context is destroyed. A screen connects once, then reads watchFiscalYearView
// on each rebuild.
void onFiscalYearViewChanged(QObject* context, std::function<void()> onChange);
