/*
 * Keeps the count and hours of live overtime entries in two tables, one per tenant, employee and
 * month, the other per tenant and employee over all time. Both take their triggers from
 * entryTriggers, which is handed the function that writes the statement for one entry, and each
 * has a recount that derives the same figures from the rows. An entry is live when is_deleted is
 * 0; the triggers and the recounts must agree on that and on the month expression.
 */
#include "database/overtime_month_hours.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <functional>

namespace {
namespace overtime_month_hours {

// The statements below are fixed text: only this file's names are put in.

// One entry added (sign 1) or taken away (-1), when it is live.
QString entry(const QString& row, int sign)
{
    // The sign goes into the SQL as text, so one statement serves both directions: removing an
    // entry of 3.5 hours merges -1 entry and -3.5 hours into the row.
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    // Missing hours count as 0 while the entry itself still counts, which matches count(*) and
    // total(hours) in the recount. The space in "%2 1" keeps arg() from reading placeholder 21.
    return QStringLiteral("INSERT INTO overtime_month_hours (tenant_id, employee_id, month, entries, hours) SELECT %1.tenant_id, "
                          "%1.employee_id, %3, %2 1, %2 coalesce(%1.hours, 0) WHERE %1.is_deleted = 0 ON CONFLICT (tenant_id, "
                          "month, employee_id) DO UPDATE SET ")
               .arg(row, by, overtimeMonthSql(row + QStringLiteral(".date"))) +
           keptSumsMerge(QStringLiteral("entries"), {QStringLiteral("hours")}) + u';';
}

// The same per employee over all time.
QString allTime(const QString& row, int sign)
{
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    return QStringLiteral("INSERT INTO overtime_employee_hours (tenant_id, employee_id, entries, hours) SELECT %1.tenant_id, %1.employee_id,"
                          " %2 1, %2 coalesce(%1.hours, 0) WHERE %1.is_deleted = 0 ON CONFLICT (tenant_id, employee_id) DO UPDATE SET ")
               .arg(row, by) +
           keptSumsMerge(QStringLiteral("entries"), {QStringLiteral("hours")}) + u';';
}

// Clears the table first, since the plain INSERT would fail on an employee who already has a row.
void recountAllTime(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM overtime_employee_hours"));
    db.executor().execute(QStringLiteral("INSERT INTO overtime_employee_hours (tenant_id, employee_id, entries, hours) SELECT tenant_id,"
                                         " employee_id, count(*), total(hours) FROM overtime_entries WHERE is_deleted = 0 GROUP BY 1, 2"));
}

// The triggers of a table kept from the live entries, by the statement of one entry.
std::vector<KeptTrigger> entryTriggers(const QString& name, const std::function<QString(const QString&, int)>& statement)
{
    // Setting is_deleted from 0 to 1 subtracts the OLD row, and the NEW half then selects nothing;
    // restoring an entry does the reverse. UPDATE OF fires whenever a column is named in the SET
    // list, even with an unchanged value, so the condition compares the values too, with IS NOT so
    // that NULLs compare properly. An edit between two deleted states runs nothing.
    return {
        {name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON overtime_entries"), statement(QStringLiteral("NEW"), 1),
         QStringLiteral("NEW.is_deleted = 0")},
        {name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON overtime_entries"), statement(QStringLiteral("OLD"), -1),
         QStringLiteral("OLD.is_deleted = 0")},
        // An edit of the description, rate or amount runs nothing.
        {name + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF tenant_id, employee_id, date, hours, is_deleted ON overtime_entries"),
         statement(QStringLiteral("OLD"), -1) + u' ' + statement(QStringLiteral("NEW"), 1),
         QStringLiteral("(OLD.is_deleted = 0 OR NEW.is_deleted = 0) AND (OLD.tenant_id IS NOT NEW.tenant_id OR OLD.employee_id IS NOT "
                        "NEW.employee_id OR OLD.date IS NOT NEW.date OR OLD.hours IS NOT NEW.hours OR OLD.is_deleted IS NOT "
                        "NEW.is_deleted)")},
    };
}

// Shares the watched columns of the month table, so a changed date runs its trigger as well; the
// subtraction and addition then meet in the same row and cancel out.
const TriggerKeptTable& allTimeDefinition()
{
    static const TriggerKeptTable table{
        kOvertimeEmployeeHoursTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS overtime_employee_hours (tenant_id TEXT NOT NULL, employee_id TEXT NOT NULL, "
                       "entries INTEGER NOT NULL DEFAULT 0, hours REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, employee_id)) WITHOUT ROWID"),
        entryTriggers(QStringLiteral("overtime_employee_hours"), allTime),
        recountAllTime,
        QStringLiteral("the overtime hours per employee were incomplete and were taken again"),
        {}};
    return table;
}

// Uses the same month expression as the triggers; a different one here would leave later removals
// looking for another month's row.
void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM overtime_month_hours"));
    db.executor().execute(QStringLiteral("INSERT INTO overtime_month_hours (tenant_id, employee_id, month, entries, hours) SELECT "
                                         "tenant_id, employee_id, %1, count(*), total(hours) FROM overtime_entries WHERE is_deleted = 0 "
                                         "GROUP BY 1, 2, 3")
                              .arg(overtimeMonthSql(QStringLiteral("date"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kOvertimeMonthHoursTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS overtime_month_hours (tenant_id TEXT NOT NULL, employee_id TEXT NOT NULL, "
                       "month INTEGER NOT NULL, entries INTEGER NOT NULL DEFAULT 0, hours REAL NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (tenant_id, month, employee_id)) WITHOUT ROWID"),
        entryTriggers(QStringLiteral("overtime_month_hours"), entry),
        recount,
        QStringLiteral("the overtime month hours were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace overtime_month_hours
} // namespace

// Numbers the months in one unbroken run, in UTC: June 2024 is 2024 * 12 + 6 - 1 = 24293, and
// December 2023 (24287) is followed by January 2024 (24288). Dividing by 12 gives the year back,
// and the remainder plus 1 the month. The column must hold seconds since 1970; a NULL date gives
// NULL, which the table's month column refuses.
QString overtimeMonthSql(const QString& column)
{
    return QStringLiteral("(CAST(strftime('%Y', %1, 'unixepoch') AS INTEGER) * 12 + CAST(strftime('%m', %1, 'unixepoch') AS INTEGER) - 1)")
        .arg(column);
}

// The two tables are checked separately, each with its own triggers and recount, so neither is
// derived from the other.
void ensureOvertimeMonthHours(AppDatabase& db, bool rebuild)
{
    using namespace overtime_month_hours;
    ensureTriggerKeptTable(db, definition(), rebuild);
    ensureTriggerKeptTable(db, allTimeDefinition(), rebuild);
}

// Covers the triggers of both tables, since both sets sit on overtime_entries; the kept rows stay
// as they are and stop following the entries until the triggers are back.
void dropOvertimeMonthHoursTriggers(AppDatabase& db)
{
    using namespace overtime_month_hours;
    dropKeptTriggers(db, definition());
    dropKeptTriggers(db, allTimeDefinition());
}
