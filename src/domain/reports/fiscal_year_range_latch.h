#pragma once

#include "database/schema_tables.h"

#include <QString>

#include <optional>

// Lets a screen apply a fiscal year's dates once per change of the year: its id, range or
// closed flag, not every time the screen is drawn. The signature is the id, the start and the
// end in milliseconds since 1970 and the closed flag, joined with "|".
class FiscalYearRangeLatch {
public:
    // False for no year and for the year seen last time; otherwise remembers it and says true.
    bool shouldApply(const std::optional<FiscalYear>& year);
    // The signature last applied; none while new.
    const std::optional<QString>& signature() const { return m_signature; }

    static QString signatureOf(const FiscalYear& year);

private:
    std::optional<QString> m_signature;
};
