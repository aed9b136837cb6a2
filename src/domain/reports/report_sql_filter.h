#pragma once

#include "database/sql_value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

struct SqlResult;

// The WHERE conditions of one report statement and the values bound to their placeholders.
// Column expressions are written by report code only; what the user chose reaches the
// statement as a bound value, never as SQL text. Keeps: variables holds one value per "?"
// of clauses, in the order the placeholders occur when the clauses are joined.
class ReportSqlFilter {
public:
    ReportSqlFilter() = default;

    // Throws std::invalid_argument when vars does not hold one value per "?" of clause.
    void add(const QString& clause, const SqlArgs& vars = {});
    // column = ? with the text bound; none adds nothing, the empty text is a filter of its own.
    void eq(const QString& column, const std::optional<QString>& value);
    // The customer chosen in a report filter: "__walkin__" is a sale without a customer, so it
    // tests column IS NULL with nothing bound; anything else is eq.
    void eqCustomer(const QString& column, const std::optional<QString>& value);
    // column >= from (its own time of day) and column <= the last second of to's local day,
    // both bound as whole seconds since 1970.
    void dateRange(const QString& column, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);

    // "" without clauses, else "WHERE " and the clauses joined by " AND ".
    QString where() const;

    const QStringList& clauses() const { return m_clauses; }
    const SqlArgs& variables() const { return m_variables; }

private:
    QStringList m_clauses;
    SqlArgs m_variables;
};

// The "?" placeholders of a statement fragment, outside quoted text.
int reportPlaceholderCount(const QString& clause);

// One row of a report statement, its columns read by name or alias.
class ReportSqlRow {
public:
    ReportSqlRow(const SqlResult& result, std::size_t index);
    // NULL when the statement has no such column.
    SqlValue value(const QString& column) const;

private:
    const SqlResult* m_result;
    std::size_t m_index;
};

// Narrows a statement that reads products as p to those that can be counted in the unit:
// its base unit, or its second or third unit with a positive factor. None adds nothing.
void applyUnitConvFilter(ReportSqlFilter& filter, const std::optional<QString>& unitId);

// The factor that turns a base-unit quantity of the row's product into the chosen unit. The
// row selects "p.unit_id AS cu1, p.unit2_id AS cu2, p.unit2_factor AS cf2, p.unit3_id AS cu3,
// p.unit3_factor AS cf3". 1 for no unit, the base unit, or a unit not (or no longer) in use.
double reportUnitFactor(const ReportSqlRow& row, const std::optional<QString>& unitId);
