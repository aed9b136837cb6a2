#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "database/schema_hr.h"
#include "domain/payroll/employee_advance_service.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

class AppDatabase;

// The advances tab's reads, scoped to the signed-in tenant: the page of live advances, newest
// first, with the employee and department filters in SQL, and each page row's dues summed in SQL
// over the employee's earlier advances only, so a book of years of advances opens at once.
struct AdvanceListFilter {
    QString tenantId;
    QString employeeId;   // empty for every employee
    QString departmentId; // empty for every department
};

struct AdvanceListPage {
    PageSlice<AdvanceRow> slice; // total = the advances the filters leave
    int advanceCount = 0;        // the tenant's live advances, before the filters
    // The employees and departments that live advances name, by name, for the filters.
    QList<std::pair<QString, QString>> employeeOptions;
    QList<std::pair<QString, QString>> departmentOptions;
};

AdvanceListPage loadAdvancePage(AppDatabase& db, const AdvanceListFilter& filter, int page);

// The tables whose writes have the tab read again (payslips recover advances).
QSet<QString> advanceListTables();

// What the advance form picks from: the live employees by name with their department and
// designation names, the cash and bank accounts a payment may come from and the currencies.
struct AdvanceFormLookups {
    QList<Employee> employees;
    QHash<QString, QString> departments;
    QHash<QString, QString> designations;
    std::vector<Account> payers;
    std::vector<Currency> currencies;
};
AdvanceFormLookups loadAdvanceFormLookups(AppDatabase& db, const QString& tenantId);
