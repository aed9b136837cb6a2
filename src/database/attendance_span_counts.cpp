#include "database/attendance_span_counts.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace attendance_span_counts {
namespace {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, span, employee_id, shift_key, present, late, absent, on_leave, total)");

QString spanOf(const QString& column)
{
    const QString seconds = QString::number(kAttendanceSpanSeconds);
    return QStringLiteral("(CAST(%1 AS INTEGER) / %2 - (CAST(%1 AS INTEGER) % %2 < 0))").arg(column, seconds);
}

QString keyOf(const QString& row)
{
    return QStringLiteral("%1.tenant_id, %2, coalesce(%1.employee_id, ''), coalesce(%1.shift_id, '')")
        .arg(row, spanOf(row + QStringLiteral(".date")));
}

QString countRow(const QString& row, int sign)
{
    const QString s = QString::number(sign);
    return QStringLiteral("INSERT INTO attendance_span_counts ") + kColumns
        + QStringLiteral(" VALUES (%1, %3 * (%2.status = 'present'), %3 * (%2.status = 'late'), %3 * (%2.status = 'absent'),"
                         " %3 * (%2.status = 'leave'), %3)"
                         " ON CONFLICT (tenant_id, span, employee_id, shift_key) DO UPDATE SET present = present + excluded.present,"
                         " late = late + excluded.late, absent = absent + excluded.absent, on_leave = on_leave + excluded.on_leave,"
                         " total = total + excluded.total;")
              .arg(keyOf(row), row, s)
        // An emptied count goes, so the spans do not pile up as zeros.
        + QStringLiteral(" DELETE FROM attendance_span_counts WHERE total <= 0 AND tenant_id = %1.tenant_id AND span = %2"
                         " AND employee_id = coalesce(%1.employee_id, '') AND shift_key = coalesce(%1.shift_id, '');")
              .arg(row, spanOf(row + QStringLiteral(".date")));
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM attendance_span_counts"));
    db.executor().execute(QStringLiteral("INSERT INTO attendance_span_counts ") + kColumns
                          + QStringLiteral(" SELECT tenant_id, %1, coalesce(employee_id, ''), coalesce(shift_id, ''),"
                                           " total(status = 'present'), total(status = 'late'), total(status = 'absent'),"
                                           " total(status = 'leave'), count(*) FROM attendance_records GROUP BY 1, 2, 3, 4")
                                .arg(spanOf(QStringLiteral("date"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        addKeptRowTriggers(triggers, QStringLiteral("attendance_span_counts"), QStringLiteral("attendance_records"),
                           QStringLiteral("tenant_id, date, employee_id, shift_id, status"), countRow);
        return TriggerKeptTable{
            kAttendanceSpanCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS attendance_span_counts (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
                           "employee_id TEXT NOT NULL, shift_key TEXT NOT NULL, present INTEGER NOT NULL DEFAULT 0, "
                           "late INTEGER NOT NULL DEFAULT 0, absent INTEGER NOT NULL DEFAULT 0, on_leave INTEGER NOT NULL DEFAULT 0, "
                           "total INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, span, employee_id, shift_key))"),
            std::move(triggers),
            recount,
            QStringLiteral("the attendance counts were incomplete and were taken again"),
            {}};
    }();
    return table;
}

} // namespace
} // namespace attendance_span_counts

void ensureAttendanceSpanCounts(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, attendance_span_counts::definition(), rebuild);
}
