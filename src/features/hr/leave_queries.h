#pragma once

#include "base/page_slice.h"
#include "database/schema_hr.h"

#include <QList>
#include <QSet>
#include <QString>

class AppDatabase;

// The reads of the leave hub's two tabs and of the overtime tab, scoped to the signed-in tenant:
// a page of live rows with its count, order, LIMIT and OFFSET in SQL, and the names the rows and
// the form's pickers show.

// The tenant's live employees by name, every employment status.
QList<Employee> hrLiveEmployees(AppDatabase& db, const QString& tenantId);

struct LeaveTypeListFilter {
    QString tenantId;
};
struct LeaveTypeListPage {
    PageSlice<LeaveType> slice; // live types by name
};
LeaveTypeListPage loadLeaveTypePage(AppDatabase& db, const LeaveTypeListFilter& filter, int page);
QSet<QString> leaveTypeListTables();

struct LeaveRequestListFilter {
    QString tenantId;
    QString status; // empty for every status
};
struct LeaveRequestListPage {
    PageSlice<LeaveRequest> slice; // live requests of the status, latest first day first
    QList<Employee> employees;     // live ones, by name: a deleted employee has no name here
    QList<LeaveType> types;        // every type, deleted ones too: old requests still name theirs
};
LeaveRequestListPage loadLeaveRequestPage(AppDatabase& db, const LeaveRequestListFilter& filter, int page);
QSet<QString> leaveRequestListTables();

struct OvertimeListFilter {
    QString tenantId;
};
struct OvertimeListPage {
    PageSlice<OvertimeEntry> slice; // live entries, latest day first
    QList<Employee> employees;      // live ones, by name
};
OvertimeListPage loadOvertimePage(AppDatabase& db, const OvertimeListFilter& filter, int page);
QSet<QString> overtimeListTables();
