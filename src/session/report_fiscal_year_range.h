#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Remembers which working fiscal year a report screen last opened its period on, so the
// year's dates are applied once per distinct year and the user's own period survives rebuilds.
// The signature holds the id, the start and end in milliseconds since 1970 and the closed
// flag, so a year that is closed, or whose dates change, is applied again.
class FiscalYearRangeLatch {
public:
    FiscalYearRangeLatch() = default;

    // False for no year or the year last applied; otherwise remembers it and answers true.
    bool shouldApply(const std::optional<FiscalYear>& year);
    const std::optional<QString>& signature() const { return m_signature; }

    static QString signatureOf(const FiscalYear& year);

private:
    std::optional<QString> m_signature;
};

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
