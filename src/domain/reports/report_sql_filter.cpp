/*
 * Builds the WHERE part of report statements and reads figures back from their rows. Conditions
 * gather through add, which stores a clause together with its values, so where() and variables()
 * stay in step when a caller binds them in order. The unit helpers work as a pair: one narrows the
 * products, the other picks the factor from a row's columns.
 */
#include "domain/reports/report_sql_filter.h"

#include "database/query_executor.h"

#include <QTime>

#include <stdexcept>

int reportPlaceholderCount(const QString& clause)
{
    int count = 0;
    // A null quote means the scan is outside quoted text. For "a = '?' AND b = ?" the first mark
    // is skipped and the count is 1.
    QChar quote;
    for (const QChar c : clause) {
        if (!quote.isNull()) {
            // A doubled quote inside quoted text closes and reopens, which counts the same.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'?')
            ++count;
    }
    return count;
}

void ReportSqlFilter::add(const QString& clause, const SqlArgs& vars)
{
    const int placeholders = reportPlaceholderCount(clause);
    // Checked before either list is touched, so a throw leaves the filter as it was. "x BETWEEN ?
    // AND ?" with one value compares 2 with 1 and throws.
    if (placeholders != int(vars.size()))
        throw std::invalid_argument(QStringLiteral("report filter \"%1\" has %2 placeholders for %3 values")
                                        .arg(clause)
                                        .arg(placeholders)
                                        .arg(vars.size())
                                        .toStdString());
    m_clauses.append(clause);
    m_variables.insert(m_variables.end(), vars.begin(), vars.end());
}

void ReportSqlFilter::eq(const QString& column, const std::optional<QString>& value)
{
    if (!value)
        return;
    add(column + QStringLiteral(" = ?"), {SqlValue(*value)});
}

void ReportSqlFilter::eqCustomer(const QString& column, const std::optional<QString>& value)
{
    // An unset value never equals the marker, so it reaches eq and adds nothing.
    if (value == QStringLiteral("__walkin__")) {
        add(column + QStringLiteral(" IS NULL"));
        return;
    }
    eq(column, value);
}

void ReportSqlFilter::dateRange(const QString& column, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (from)
        add(column + QStringLiteral(" >= ?"), {SqlValue(from->toSecsSinceEpoch())});
    if (to) {
        // A to of 08:00 local on 10 May becomes 23:59:59 that day, so the whole day counts.
        const QDateTime lastSecond(to->toLocalTime().date(), QTime(23, 59, 59));
        add(column + QStringLiteral(" <= ?"), {SqlValue(lastSecond.toSecsSinceEpoch())});
    }
}

QString ReportSqlFilter::where() const
{
    if (m_clauses.isEmpty())
        return {};
    return QStringLiteral("WHERE ") + m_clauses.join(QStringLiteral(" AND "));
}

// Holds a pointer to the result, not a copy: the result must outlive the row.
ReportSqlRow::ReportSqlRow(const SqlResult& result, std::size_t index)
    : m_result(&result)
    , m_index(index)
{
}

SqlValue ReportSqlRow::value(const QString& column) const
{
    const int at = m_result->columnIndex(column);
    if (at < 0 || m_index >= m_result->rows.size())
        return {};
    const std::vector<SqlValue>& row = m_result->rows.at(m_index);
    return std::size_t(at) < row.size() ? row.at(std::size_t(at)) : SqlValue();
}

void applyUnitConvFilter(ReportSqlFilter& filter, const std::optional<QString>& unitId)
{
    if (!unitId)
        return;
    filter.add(
        QStringLiteral("(p.unit_id = ? OR (p.unit2_id = ? AND p.unit2_factor > 0) OR (p.unit3_id = ? AND p.unit3_factor > 0))"),
        {SqlValue(*unitId), SqlValue(*unitId), SqlValue(*unitId)});
}

double reportUnitFactor(const ReportSqlRow& row, const std::optional<QString>& unitId)
{
    if (!unitId)
        return 1.0;
    const auto isUnit = [&](const QString& column) {
        const SqlValue value = row.value(column);
        return !value.isNull() && value.toText() == *unitId;
    };
    if (isUnit(QStringLiteral("cu1")))
        return 1.0;
    // A NULL factor reads as 0, a unit not in use.
    const double second = row.value(QStringLiteral("cf2")).toReal();
    // A matching unit with factor 0 falls through to the third unit, and at last to 1.
    if (isUnit(QStringLiteral("cu2")) && second > 0.0)
        return second;
    const double third = row.value(QStringLiteral("cf3")).toReal();
    if (isUnit(QStringLiteral("cu3")) && third > 0.0)
        return third;
    return 1.0;
}
