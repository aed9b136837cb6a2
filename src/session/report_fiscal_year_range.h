#pragma once

#include "domain/reports/fiscal_year_range_latch.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What a report screen state holds to start on the working fiscal year: at every build it
// calls applyFiscalYearDefaultRange with its setter of the period.
class FiscalYearDefaultRange {
public:
    using SetRange = std::function<void(const QDateTime& from, const QDateTime& to)>;

    // Reads the working year of the open business (activeFiscalYearProvider).
    bool applyFiscalYearDefaultRange(const SetRange& setRange);
    // The same over a given working year; true when the period was set.
    bool applyFiscalYearDefaultRange(const SetRange& setRange, const std::optional<FiscalYear>& activeYear);

    FiscalYearRangeLatch& latch() { return m_latch; }

private:
    FiscalYearRangeLatch m_latch;
};
