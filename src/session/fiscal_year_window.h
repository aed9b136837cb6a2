#pragma once

#include "session/fiscal_year_view.h"

#include <QtGlobal>

// What a list's fiscal-year bar lets through, as bounds a query can bind: every date (a
// business without years), no date (years but none active and none chosen), or the instants
// of one year, both ends included, in the whole seconds the documents store.
struct FiscalYearWindow {
    enum class Kind { everything, nothing, range };
    Kind kind = Kind::everything;
    qint64 fromSecs = 0;
    qint64 toSecs = 0;

    // The same test as FiscalYearView::showsDate.
    static FiscalYearWindow of(const FiscalYearView& view);
    bool operator==(const FiscalYearWindow&) const = default;
};
