/*
 * Sums a tenant's expenses of a period into report lines, once per expense type and once per local
 * month, and adds up the lines' cents. Both loaders turn the period into whole-second bounds with
 * one shared helper, get counts and cents from the expense sums functions, and then only name,
 * merge and order the results. Amounts stay whole cents throughout, so adding lines loses nothing
 * to rounding.
 */
#include "domain/reports/expense_report_queries.h"

#include "database/app_database.h"
#include "database/expense_list_sums.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>

#include <algorithm>

namespace {

struct ExpenseReportBounds {
    std::optional<qint64> from;
    std::optional<qint64> to;
};

// The period's ends in whole seconds, as every report statement binds them.
ExpenseReportBounds expenseReportBounds(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    // The filter is used only for the values it binds; its SQL text and the column name given here
    // go nowhere.
    ReportSqlFilter filter;
    filter.dateRange(QStringLiteral("d"), from, to);
    ExpenseReportBounds bounds;
    // The variables hold only the ends that are set, from before to. With to alone, its value is
    // at index 0, which is why next moves on only when from is read.
    std::size_t next = 0;
    if (from)
        bounds.from = filter.variables()[next++].toInt();
    if (to)
        bounds.to = filter.variables()[next].toInt();
    return bounds;
}

} // namespace

std::vector<ExpenseReportLine> loadExpensesByType(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                                  const std::optional<QDateTime>& to, const QString& uncategorized)
{
    const ExpenseReportBounds bounds = expenseReportBounds(from, to);
    QHash<QString, QString> names;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT id, name_en FROM expense_types WHERE tenant_id = ?"), {tenantId}).rows)
        names.insert(row[0].toText(), row[1].toText());
    const QHash<QString, ExpenseFigures> byType = expenseFiguresByType(db, tenantId, bounds.from, bounds.to, std::nullopt);

    std::vector<ExpenseReportLine> lines;
    ExpenseReportLine unknown{uncategorized, 0, 0};
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        const auto name = names.constFind(it.key());
        if (name == names.cend()) {
            // Unknown ids are one row, not several rows under the same label.
            unknown.count += it->expenses;
            unknown.cents += it->cents;
        } else {
            lines.push_back({*name, it->expenses, it->cents});
        }
    }
    if (unknown.count > 0)
        lines.push_back(unknown);
    // A hash is walked in no fixed order, so the sort also has to settle ties, here by name.
    std::sort(lines.begin(), lines.end(), [](const ExpenseReportLine& a, const ExpenseReportLine& b) {
        if (a.cents != b.cents)
            return a.cents > b.cents;
        return a.name < b.name;
    });
    return lines;
}

std::vector<ExpenseReportLine> loadExpensesByMonth(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                                   const std::optional<QDateTime>& to)
{
    const ExpenseReportBounds bounds = expenseReportBounds(from, to);
    const std::optional<ExpensePeriod> span = expenseDateSpan(db, tenantId);
    if (!span)
        return {};
    // Only the months the tenant's expenses reach are walked.
    const qint64 first = std::max(bounds.from.value_or(span->first), span->first);
    // Cutting the period to the span also gives an open end a last month to stop at.
    const qint64 last = std::min(bounds.to.value_or(span->last), span->last);
    if (first > last)
        return {};

    // The local months, each from its first local midnight to the second before the next one's.
    std::vector<ExpensePeriod> periods;
    QStringList keys;
    QDate month = QDateTime::fromSecsSinceEpoch(first).date();
    month = QDate(month.year(), month.month(), 1);
    // The first period starts at first itself, not at midnight of the 1st: from 10 March, it runs
    // from 10 March to the end of March. The last one is cut at last in the same way.
    for (qint64 start = first; start <= last;) {
        const QDate following = month.addMonths(1);
        const qint64 next = QDateTime(following, QTime(0, 0)).toSecsSinceEpoch();
        periods.push_back({start, std::min(last, next - 1)});
        keys << month.toString(QStringLiteral("yyyy-MM"));
        start = next;
        month = following;
    }
    const std::vector<ExpenseFigures> figures = expenseFiguresOfPeriods(db, tenantId, periods);

    std::vector<ExpenseReportLine> lines;
    // Periods, keys and figures share one index, oldest month first, so walking it backwards gives
    // the newest first.
    for (std::size_t i = figures.size(); i-- > 0;)
        if (figures[i].expenses > 0)
            lines.push_back({keys[qsizetype(i)], figures[i].expenses, figures[i].cents});
    return lines;
}

qint64 expenseReportCents(const std::vector<ExpenseReportLine>& lines)
{
    qint64 cents = 0;
    for (const ExpenseReportLine& line : lines)
        cents += line.cents;
    return cents;
}
