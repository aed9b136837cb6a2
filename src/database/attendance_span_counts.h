#pragma once

#include <QString>

class AppDatabase;

// The attendance rows counted per tenant, span of sixteen whole UTC days, employee and shift
// ("" for none), by status, kept by triggers in the transaction of every change, whoever writes.
// The attendance summary over a year reads a few thousand counts instead of every row; the
// parts of a span at either end of a period are counted from the rows themselves. Local derived
// data: not in the registry, never synchronised or exported.
inline const QString kAttendanceSpanCountsTable = QStringLiteral("attendance_span_counts");
// The seconds of one span: span n holds the rows dated n × this up to the second before n + 1.
inline constexpr qint64 kAttendanceSpanSeconds = 16 * 86400;

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the rows are counted again.
void ensureAttendanceSpanCounts(AppDatabase& db, bool rebuild);
