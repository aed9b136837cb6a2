#pragma once

#include <QString>

class AppDatabase;

// The attendance rows per tenant, span of sixteen whole UTC days, employee and shift ("" for
// none): their count and worked minutes, each of the four statuses' count and worked minutes,
// and of those late or leaving early against their shift the count, worked, late and early
// minutes. Kept by triggers on the rows and on the shifts
// in the transaction of every change, whoever writes. The attendance tabs' figures over a year
// read a few thousand sums instead of every row; the parts of a span at either end of a period
// are read from the rows themselves. Local derived data: not in the registry, never
// synchronised or exported.
inline const QString kAttendanceSpanCountsTable = QStringLiteral("attendance_span_counts");
// The seconds of one span: span n holds the rows dated n × this up to the second before n + 1.
inline constexpr qint64 kAttendanceSpanSeconds = 16 * 86400;

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the rows are counted again.
void ensureAttendanceSpanCounts(AppDatabase& db, bool rebuild);

// The attendance reports' rules in SQL over a row a and its shift s (left joined: no shift, no
// lateness): worked minutes, a check-out before the check-in ending on the next day; minutes late
// and left early, measured on the shift's own day (within 0 and a day).
QString attendanceWorkedSql();
QString attendanceLateSql();
QString attendanceEarlySql();
