#include "database/attendance_span_counts.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace attendance_span_counts {
namespace {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral(
    "(tenant_id, span, employee_id, shift_key, n, present, late, absent, on_leave, worked, worked_present, worked_late, "
    "worked_absent, worked_leave, marked, marked_worked, late_minutes, early_minutes)");
const char* const kFigures[] = {"n",           "present",     "late",          "absent",      "on_leave",      "worked",
                                "worked_present", "worked_late", "worked_absent", "worked_leave", "marked",        "marked_worked",
                                "late_minutes",   "early_minutes"};

QString spanOf(const QString& column)
{
    const QString seconds = QString::number(kAttendanceSpanSeconds);
    return QStringLiteral("(CAST(%1 AS INTEGER) / %2 - (CAST(%1 AS INTEGER) % %2 < 0))").arg(column, seconds);
}

// A check-in or -out before the night shift's start less half a day falls on the next day.
QString nextDay(const QString& minutes)
{
    return QStringLiteral("(CASE WHEN s.check_out_minutes < s.check_in_minutes AND %1 < s.check_in_minutes - 720 THEN 1440 ELSE 0 END)")
        .arg(minutes);
}

// The figures of the rows of `from` (an attendance table or one row, as a) with their shift.
QString figuresOf(const QString& from, const QString& where, const QString& sign, bool grouped)
{
    const QString sum = grouped ? QStringLiteral("total") : QString();
    QStringList figures;
    for (const char* figure : {"1", "(status = 'present')", "(status = 'late')", "(status = 'absent')", "(status = 'leave')", "w",
                               "(status = 'present') * w", "(status = 'late') * w", "(status = 'absent') * w",
                               "(status = 'leave') * w", "m", "m * w", "l", "e"})
        figures << QStringLiteral("%1 * %2(%3)").arg(sign, sum, QLatin1String(figure));
    return QStringLiteral("SELECT a.tenant_id, %1, coalesce(a.employee_id, ''), coalesce(a.shift_id, ''), %2 FROM (SELECT a.*, "
                          "%3 AS w, %4 AS l, %5 AS e, (%4 > 0 OR %5 > 0) AS m FROM %6 a LEFT JOIN shifts s ON s.id = a.shift_id "
                          "AND s.tenant_id = a.tenant_id %7) a")
               .arg(spanOf(QStringLiteral("a.date")), figures.join(QStringLiteral(", ")), attendanceWorkedSql(), attendanceLateSql(),
                    attendanceEarlySql(), from, where)
           + (grouped ? QStringLiteral(" GROUP BY 1, 2, 3, 4") : QString());
}

QString mergeTail()
{
    QStringList sets;
    for (const char* figure : kFigures)
        sets << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(figure));
    return QStringLiteral(" ON CONFLICT (tenant_id, span, employee_id, shift_key) DO UPDATE SET ") + sets.join(QStringLiteral(", "))
           + u';';
}

QString countRow(const QString& row, int sign)
{
    // One row as a table of one: its own columns, read through a select of the row's values.
    const QString one = QStringLiteral("(SELECT %1.tenant_id AS tenant_id, %1.date AS date, %1.employee_id AS employee_id, "
                                       "%1.shift_id AS shift_id, %1.status AS status, %1.check_in_minutes AS check_in_minutes, "
                                       "%1.check_out_minutes AS check_out_minutes)")
                            .arg(row);
    return QStringLiteral("INSERT INTO attendance_span_counts ") + kColumns + u' '
           + figuresOf(one, QString(), QString::number(sign), false) + QStringLiteral(" WHERE 1") + mergeTail()
           // An emptied count goes, so the spans do not pile up as zeros.
           + QStringLiteral(" DELETE FROM attendance_span_counts WHERE n <= 0 AND tenant_id = %1.tenant_id AND span = %2"
                            " AND employee_id = coalesce(%1.employee_id, '') AND shift_key = coalesce(%1.shift_id, '');")
                 .arg(row, spanOf(row + QStringLiteral(".date")));
}

// A shift made, changed or taken away: its rows' lateness is measured again (when `condition`).
QString shiftRows(const QString& row, const QString& condition = QStringLiteral("1"))
{
    return QStringLiteral("DELETE FROM attendance_span_counts WHERE tenant_id = %1.tenant_id AND shift_key = %1.id AND %2; ")
               .arg(row, condition)
           + QStringLiteral("INSERT INTO attendance_span_counts ") + kColumns + u' '
           + figuresOf(QStringLiteral("attendance_records"),
                       QStringLiteral("WHERE a.tenant_id = %1.tenant_id AND a.shift_id = %1.id AND %2").arg(row, condition),
                       QStringLiteral("1"), true)
           + u';';
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM attendance_span_counts"));
    db.executor().execute(QStringLiteral("INSERT INTO attendance_span_counts ") + kColumns + u' '
                          + figuresOf(QStringLiteral("attendance_records"), QString(), QStringLiteral("1"), true));
}

} // namespace

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        addKeptRowTriggers(triggers, QStringLiteral("attendance_span_counts"), QStringLiteral("attendance_records"),
                           QStringLiteral("tenant_id, date, employee_id, shift_id, status, check_in_minutes, check_out_minutes"),
                           countRow);
        triggers.push_back({QStringLiteral("attendance_span_counts_shift_insert"), QStringLiteral("AFTER INSERT ON shifts"),
                            shiftRows(QStringLiteral("NEW"))});
        triggers.push_back({QStringLiteral("attendance_span_counts_shift_delete"), QStringLiteral("AFTER DELETE ON shifts"),
                            shiftRows(QStringLiteral("OLD"))});
        triggers.push_back({QStringLiteral("attendance_span_counts_shift_update"),
                            QStringLiteral("AFTER UPDATE OF id, tenant_id, check_in_minutes, check_out_minutes ON shifts"),
                            // The old key's rows only when the shift took another id or tenant.
                            shiftRows(QStringLiteral("OLD"), QStringLiteral("(OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id)"))
                                + u' ' + shiftRows(QStringLiteral("NEW"))});
        return TriggerKeptTable{
            kAttendanceSpanCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_span_counts (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
                           "employee_id TEXT NOT NULL, shift_key TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, present INTEGER NOT "
                           "NULL DEFAULT 0, late INTEGER NOT NULL DEFAULT 0, absent INTEGER NOT NULL DEFAULT 0, on_leave INTEGER NOT "
                           "NULL DEFAULT 0, worked INTEGER NOT NULL DEFAULT 0, worked_present INTEGER NOT NULL DEFAULT 0, "
                           "worked_late INTEGER NOT NULL DEFAULT 0, worked_absent INTEGER NOT NULL DEFAULT 0, worked_leave INTEGER "
                           "NOT NULL DEFAULT 0, marked INTEGER NOT NULL DEFAULT 0, marked_worked INTEGER NOT NULL DEFAULT 0, "
                           "late_minutes INTEGER NOT NULL DEFAULT 0, early_minutes INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, span, employee_id, shift_key))"),
            std::move(triggers),
            recount,
            QStringLiteral("the attendance counts were incomplete and were taken again"),
            // The summary walks each employee's counts alone, narrower than the rows and in group order.
            {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_attendance_span_counts_employee ON attendance_span_counts (tenant_id, "
                            "employee_id, span, shift_key, present, late, absent, on_leave, n)")}};
    }();
    return table;
}

} // namespace attendance_span_counts

QString attendanceWorkedSql()
{
    return QStringLiteral(
        "(CASE WHEN a.check_in_minutes IS NOT NULL AND a.check_out_minutes IS NOT NULL THEN a.check_out_minutes - a.check_in_minutes"
        " + (CASE WHEN a.check_out_minutes < a.check_in_minutes THEN 1440 ELSE 0 END) ELSE 0 END)");
}

QString attendanceLateSql()
{
    return QStringLiteral("(CASE WHEN s.id IS NULL OR a.check_in_minutes IS NULL THEN 0 ELSE max(0, min(1440, a.check_in_minutes + ")
           + attendance_span_counts::nextDay(QStringLiteral("a.check_in_minutes")) + QStringLiteral(" - s.check_in_minutes)) END)");
}

QString attendanceEarlySql()
{
    return QStringLiteral("(CASE WHEN s.id IS NULL OR a.check_out_minutes IS NULL THEN 0 ELSE max(0, min(1440, s.check_out_minutes"
                          " + (CASE WHEN s.check_out_minutes < s.check_in_minutes THEN 1440 ELSE 0 END) - a.check_out_minutes - ")
           + attendance_span_counts::nextDay(QStringLiteral("a.check_out_minutes")) + QStringLiteral(")) END)");
}

void ensureAttendanceSpanCounts(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, attendance_span_counts::definition(), rebuild);
}
