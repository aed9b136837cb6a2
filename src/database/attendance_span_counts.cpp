#include "database/attendance_span_counts.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <iterator>

namespace attendance_span_counts {
namespace {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral(
    "(tenant_id, span, employee_id, shift_key, n, present, late, absent, on_leave, worked, worked_present, worked_late, "
    "worked_absent, worked_leave, marked, marked_worked, late_rows, late_in, late_capped, early_rows, early_out, early_capped)");
const char* const kFigures[] = {"n",           "present",     "late",          "absent",      "on_leave",      "worked",
                                "worked_present", "worked_late", "worked_absent", "worked_leave", "marked",        "marked_worked",
                                "late_rows",      "late_in",     "late_capped",   "early_rows",  "early_out",     "early_capped"};
// The figures that depend on the shift's hours, from marked on (the rest count the rows alone).
constexpr int kFirstShiftFigure = 10;

QString spanOf(const QString& column)
{
    const QString seconds = QString::number(kAttendanceSpanSeconds);
    return QStringLiteral("(CAST(%1 AS INTEGER) / %2 - (CAST(%1 AS INTEGER) % %2 < 0))").arg(column, seconds);
}

// A check-in or -out before the night shift's start less half a day falls on the next day.
QString nextDay(const QString& minutes, const QString& s = QStringLiteral("s"))
{
    return QStringLiteral("(CASE WHEN %2.check_out_minutes < %2.check_in_minutes AND %1 < %2.check_in_minutes - 720 THEN 1440 ELSE 0 END)")
        .arg(minutes, s);
}

// Minutes late before they are held within 0 and a day: the check-in on the shift's day less its start.
QString lateRaw(const QString& s)
{
    return QStringLiteral("(a.check_in_minutes + %1 - %2.check_in_minutes)").arg(nextDay(QStringLiteral("a.check_in_minutes"), s), s);
}
QString earlyRaw(const QString& s)
{
    return QStringLiteral("(%1.check_out_minutes + (CASE WHEN %1.check_out_minutes < %1.check_in_minutes THEN 1440 ELSE 0 END)"
                          " - a.check_out_minutes - %2)")
        .arg(s, nextDay(QStringLiteral("a.check_out_minutes"), s));
}

// A row's clock times against shift s, each read once (p names them): minutes late and left
// early before they are held within 0 and a day (none without the shift or the time), and the
// check-in and check-out on the shift's day.
QString shiftClock(const QString& s, const QString& p)
{
    return QStringLiteral("(CASE WHEN %1.id IS NOT NULL AND a.check_in_minutes IS NOT NULL THEN %2 END) AS %3l, (CASE WHEN %1.id IS NOT"
                          " NULL AND a.check_out_minutes IS NOT NULL THEN %4 END) AS %3e, a.check_in_minutes + %5 AS %3i,"
                          " a.check_out_minutes + %6 AS %3o")
        .arg(s, lateRaw(s), p, earlyRaw(s), nextDay(QStringLiteral("a.check_in_minutes"), s), nextDay(QStringLiteral("a.check_out_minutes"), s));
}

// A row's lateness kept so that the shift's hours stay out of it: a row late by less than a day
// counts in late_rows with its check-in on the shift's day in late_in (its minutes are that less
// the start), one a day late or more in late_capped; leaving early likewise against the end.
// Moving a shift's hours then changes only the rows that cross a bound, not every row of the
// shift. Over shiftClock's columns p and the worked minutes w; the order is kFigures' from marked on.
QStringList shiftFigures(const QString& p)
{
    const QString lateRow = QStringLiteral("coalesce(%1l > 0 AND %1l < 1440, 0)").arg(p);
    const QString earlyRow = QStringLiteral("coalesce(%1e > 0 AND %1e < 1440, 0)").arg(p);
    const QString marked = QStringLiteral("(coalesce(%1l > 0, 0) OR coalesce(%1e > 0, 0))").arg(p);
    return {marked,
            marked + QStringLiteral(" * w"),
            lateRow,
            QStringLiteral("(CASE WHEN %1 THEN %2i ELSE 0 END)").arg(lateRow, p),
            QStringLiteral("coalesce(%1l >= 1440, 0)").arg(p),
            earlyRow,
            QStringLiteral("(CASE WHEN %1 THEN %2o ELSE 0 END)").arg(earlyRow, p),
            QStringLiteral("coalesce(%1e >= 1440, 0)").arg(p)};
}

// The figures of the rows of `from` (an attendance table or one row, as a) with their shift.
QString figuresOf(const QString& from, const QString& where, const QString& sign, bool grouped)
{
    const QString sum = grouped ? QStringLiteral("total") : QString();
    QStringList figures;
    for (const char* figure : {"1", "(status = 'present')", "(status = 'late')", "(status = 'absent')", "(status = 'leave')", "w",
                               "(status = 'present') * w", "(status = 'late') * w", "(status = 'absent') * w",
                               "(status = 'leave') * w"})
        figures << QStringLiteral("%1 * %2(%3)").arg(sign, sum, QLatin1String(figure));
    for (const QString& figure : shiftFigures(QString()))
        figures << QStringLiteral("%1 * %2(%3)").arg(sign, sum, figure);
    return QStringLiteral("SELECT a.tenant_id, %1, coalesce(a.employee_id, ''), coalesce(a.shift_id, ''), %2 FROM (SELECT a.*, "
                          "%3 AS w, %4 FROM %5 a LEFT JOIN shifts s ON s.id = a.shift_id AND s.tenant_id = a.tenant_id %6) a")
               .arg(spanOf(QStringLiteral("a.date")), figures.join(QStringLiteral(", ")), attendanceWorkedSql(),
                    shiftClock(QStringLiteral("s"), QString()), from, where)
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

// A shift's hours moved, night or day as before: only its rows whose check-in or -out lies between
// a bound at the old hours and the same bound at the new ones can count otherwise (the bounds are
// the start, the end, half a day before the start and a day either side); those are read through
// the shift's clock-time indexes and their change in the figures that depend on the hours is
// added. The rest stay as they are: their minutes follow the hours when read.
QString movedHours()
{
    // Each band a range of one index; a row in two bands is taken by the first only.
    QStringList bands, taken;
    const auto band = [&](const char* clock, const char* bound, int offset) {
        const QString range = QStringLiteral("(OLD.%2 <> NEW.%2 AND a.%1 BETWEEN min(OLD.%2, NEW.%2) + (%3) AND max(OLD.%2, NEW.%2) + (%3))")
                                  .arg(QLatin1String(clock), QLatin1String(bound))
                                  .arg(offset);
        bands << QStringLiteral("SELECT a.tenant_id, a.date, a.employee_id, a.shift_id, a.check_in_minutes, a.check_out_minutes"
                                " FROM attendance_records a WHERE a.tenant_id = NEW.tenant_id AND a.shift_id = NEW.id AND ")
                     + range
                     + (taken.isEmpty() ? QString() : QStringLiteral(" AND NOT coalesce(") + taken.join(QStringLiteral(", 0) AND NOT coalesce(")) + QStringLiteral(", 0)"));
        taken << range;
    };
    for (int offset : {-1440, -720, 0, 1440})
        band("check_in_minutes", "check_in_minutes", offset);
    for (int offset : {-1440, 0, 1440})
        band("check_out_minutes", "check_out_minutes", offset);
    band("check_out_minutes", "check_in_minutes", -720);
    const QStringList before = shiftFigures(QStringLiteral("o_")), after = shiftFigures(QStringLiteral("n_"));
    QStringList inner, differs, figures;
    for (int i = 0; i < kFirstShiftFigure; ++i)
        figures << QStringLiteral("0");
    for (qsizetype i = 0; i < before.size(); ++i) {
        inner << QStringLiteral("%1 - %2 AS d%3").arg(after[i], before[i]).arg(i);
        differs << QStringLiteral("d%1 <> 0").arg(i);
        figures << QStringLiteral("total(d%1)").arg(i);
    }
    QStringList sets;
    for (int i = kFirstShiftFigure; i < int(std::size(kFigures)); ++i)
        sets << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(kFigures[i]));
    return QStringLiteral("INSERT INTO attendance_span_counts ") + kColumns
           // Each level is read once (OFFSET keeps the engine from writing one level's terms into the next).
           + QStringLiteral(" SELECT a.tenant_id, %1, coalesce(a.employee_id, ''), a.shift_id, %2 FROM (SELECT a.*, %3 FROM (SELECT a.*,"
                            " %4 AS w, %5, %6 FROM (%7) a, (SELECT OLD.id AS id, OLD.check_in_minutes AS check_in_minutes,"
                            " OLD.check_out_minutes AS check_out_minutes) o, (SELECT NEW.id AS id, NEW.check_in_minutes AS check_in_minutes,"
                            " NEW.check_out_minutes AS check_out_minutes) n LIMIT -1 OFFSET 0) a LIMIT -1 OFFSET 0) a WHERE %8 GROUP BY 1, 2, 3, 4"
                            " ON CONFLICT (tenant_id, span, employee_id, shift_key) DO UPDATE SET %9;")
                 .arg(spanOf(QStringLiteral("a.date")), figures.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
                      attendanceWorkedSql(), shiftClock(QStringLiteral("o"), QStringLiteral("o_")),
                      shiftClock(QStringLiteral("n"), QStringLiteral("n_")), bands.join(QStringLiteral(" UNION ALL ")),
                      differs.join(QStringLiteral(" OR ")), sets.join(QStringLiteral(", ")));
}

// The same shift with hours on both sides and still a night shift or still a day one.
const QString kHoursMoved = QStringLiteral(
    "OLD.id IS NEW.id AND OLD.tenant_id IS NEW.tenant_id AND OLD.check_in_minutes IS NOT NULL AND OLD.check_out_minutes IS NOT NULL"
    " AND NEW.check_in_minutes IS NOT NULL AND NEW.check_out_minutes IS NOT NULL"
    " AND (OLD.check_out_minutes < OLD.check_in_minutes) = (NEW.check_out_minutes < NEW.check_in_minutes)");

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
        // Another id, tenant or kind of shift: every row of the old and the new key is measured again.
        triggers.push_back({QStringLiteral("attendance_span_counts_shift_update"),
                            QStringLiteral("AFTER UPDATE OF id, tenant_id, check_in_minutes, check_out_minutes ON shifts"),
                            // The old key's rows only when the shift took another id or tenant.
                            shiftRows(QStringLiteral("OLD"), QStringLiteral("(OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id)"))
                                + u' ' + shiftRows(QStringLiteral("NEW")),
                            QStringLiteral("NOT (") + kHoursMoved + u')'});
        triggers.push_back({QStringLiteral("attendance_span_counts_shift_hours"),
                            QStringLiteral("AFTER UPDATE OF check_in_minutes, check_out_minutes ON shifts"), movedHours(), kHoursMoved});
        return TriggerKeptTable{
            kAttendanceSpanCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_span_counts (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
                           "employee_id TEXT NOT NULL, shift_key TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, present INTEGER NOT "
                           "NULL DEFAULT 0, late INTEGER NOT NULL DEFAULT 0, absent INTEGER NOT NULL DEFAULT 0, on_leave INTEGER NOT "
                           "NULL DEFAULT 0, worked INTEGER NOT NULL DEFAULT 0, worked_present INTEGER NOT NULL DEFAULT 0, "
                           "worked_late INTEGER NOT NULL DEFAULT 0, worked_absent INTEGER NOT NULL DEFAULT 0, worked_leave INTEGER "
                           "NOT NULL DEFAULT 0, marked INTEGER NOT NULL DEFAULT 0, marked_worked INTEGER NOT NULL DEFAULT 0, "
                           "late_rows INTEGER NOT NULL DEFAULT 0, late_in INTEGER NOT NULL DEFAULT 0, late_capped INTEGER NOT NULL DEFAULT 0, "
                           "early_rows INTEGER NOT NULL DEFAULT 0, early_out INTEGER NOT NULL DEFAULT 0, early_capped INTEGER NOT NULL "
                           "DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, span, employee_id, shift_key))"),
            std::move(triggers),
            recount,
            QStringLiteral("the attendance counts were incomplete and were taken again"),
            // The summary walks each employee's counts in group order, and the tabs' totals sum the
            // figures the employee chips leave, from the index alone: a figure read from the table
            // cost a page read from the disk for each employee's span.
            {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_attendance_span_counts_figures ON attendance_span_counts (tenant_id, "
                            "employee_id, span, shift_key, present, late, absent, on_leave, n, worked, worked_present, worked_late, "
                            "worked_absent, worked_leave, marked, marked_worked, late_rows, late_in, late_capped, early_rows, "
                            "early_out, early_capped)"),
             // A shift's hours moved reads only its rows near a bound, by check-in and by check-out.
             QStringLiteral("CREATE INDEX IF NOT EXISTS idx_attendance_records_shift_in ON attendance_records (tenant_id, shift_id, "
                            "check_in_minutes, check_out_minutes, date, employee_id)"),
             QStringLiteral("CREATE INDEX IF NOT EXISTS idx_attendance_records_shift_out ON attendance_records (tenant_id, shift_id, "
                            "check_out_minutes, check_in_minutes, date, employee_id)")},
            // A file whose counts kept the minutes themselves has them taken again.
            [](AppDatabase& db) {
                dropEarlierKeptForm(db, definition(), QStringLiteral("late_in"));
                // The figures' index holds every column of the narrower one it replaces.
                db.executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_attendance_span_counts_employee"));
            }};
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
