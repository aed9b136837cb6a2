#pragma once

#include "database/schema_tables.h"

#include <QString>

#include <optional>

// Lets a screen apply a fiscal year's dates once per change of the year: its id, range or
// closed flag, not every time the screen is drawn.
class FiscalYearRangeLatch {
public:
    // False for no year and for the year seen last time; otherwise remembers it and says true.
    bool shouldApply(const std::optional<FiscalYear>& year);

private:
    QString m_signature;
};
