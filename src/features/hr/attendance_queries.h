#pragma once

#include "database/schema_hr.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The attendance sheet's one read for a shift and day, in SQL and within the signed-in tenant:
// the shifts the picker offers, the sheet's employees (expected that day or with a row of the
// shift), their rows of the day under the shift, their approved leave and their job titles.
struct AttendanceSheetFilter {
    QString tenantId;
    QString shiftId; // empty: only the shifts are read
    QDate day;
};

struct AttendanceSheetData {
    QList<Shift> shifts;                      // by check-in, deleted ones too
    QList<Employee> employees;                // the sheet's rows, by name
    QHash<QString, AttendanceRecord> stored;  // by employee id, rows of this shift and day
    QHash<QString, QString> leaveTypeName;    // by employee id, those on approved leave that day
    QHash<QString, QString> designationName;  // by designation id
};

AttendanceSheetData loadAttendanceSheet(AppDatabase& db, const AttendanceSheetFilter& filter, int page);
