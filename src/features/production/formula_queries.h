#pragma once

#include "base/page_slice.h"
#include "database/schema_production.h"

#include <QString>

class AppDatabase;

// The formula list's read: the tenant's live formulas newest first, the search as typed (trimmed
// and folded, a substring of the name or of the main product's English name).
struct FormulaListFilter {
    QString tenantId;
    QString search;
};

struct FormulaListRow {
    ProductionRawRelation formula;
    // The main product's English name; "—" when it is deleted or not the tenant's.
    QString productName;
    // The name the list shows: the formula's, or the product's when it has none.
    QString shownName;
};

struct FormulaListPage {
    PageSlice<FormulaListRow> slice; // total = the formulas the search leaves
    int allCount = 0;                // the tenant's live formulas, whatever the search
};

// One page with the search, order and limit in SQL; the count without a search is the kept
// one, so a list of a million formulas reads a page of rows.
FormulaListPage loadFormulaPage(AppDatabase& db, const FormulaListFilter& filter, int page);
