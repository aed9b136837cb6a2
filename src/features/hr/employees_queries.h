#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "database/schema_hr.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

class AppDatabase;

// The employees tab's reads, every one scoped to the signed-in tenant: the page of live
// employees by name with the search and the two filters in SQL, their count, and the lookups
// the rows name (departments, designations and shifts, deleted ones too, and the currencies).
struct EmployeeListFilter {
    QString tenantId;
    QString search;       // folded again here, so any case matches
    QString status;       // "active", "inactive"; empty for every status
    QString departmentId; // empty for every department
};

struct EmployeeListPage {
    PageSlice<Employee> slice;       // total = the employees the search and filters leave
    int employeeCount = 0;           // the tenant's live employees, before the search and filters
    QList<Department> departments;   // by name, deleted ones too
    QList<Designation> designations; // by name, deleted ones too
    QList<Shift> shifts;             // by check-in time, deleted ones too
    std::vector<Currency> currencies;
};

EmployeeListPage loadEmployeePage(AppDatabase& db, const EmployeeListFilter& filter, int page);

// The tables whose writes have the tab read again.
QSet<QString> employeeListTables();

// The lookups of the employee form: the tenant's departments, designations and shifts (deleted
// ones too, the form keeps a deleted current pick) and the currencies.
struct EmployeeFormLookups {
    QList<Department> departments;
    QList<Designation> designations;
    QList<Shift> shifts;
    std::vector<Currency> currencies;
};
EmployeeFormLookups loadEmployeeFormLookups(AppDatabase& db, const QString& tenantId);
