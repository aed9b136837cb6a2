#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "database/schema_hr.h"
#include "domain/hr/hr_rules.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The payroll tab's reads, every one scoped to the signed-in tenant: the page of payslips with
// the status, the period and the employee-name search in SQL, newest period first, with the
// names the rows show; the count of all the tenant's payslips; the periods that have payslips.
struct PayrollListFilter {
    QString tenantId;
    QString search;    // folded again here, so any case matches; a missing employee never matches
    QString status;    // "unpaid", "paid"; empty for every status
    QString periodKey; // "gregorian_2025_03"; empty for every period
};

struct PayrollListRow {
    PayrollRecord payslip;
    // None when the employee row is missing.
    std::optional<QString> employeeName;
    std::optional<QString> photo;
    QString departmentName;
    QString designationName;
    std::optional<QString> updatedByName;
};

struct PayrollListPage {
    PageSlice<PayrollListRow> slice; // total = the payslips the filter leaves
    int payslipCount = 0;            // the tenant's payslips, before the filter
    std::vector<PayrollPeriod> periods; // newest first
    std::vector<Currency> currencies;
};

PayrollListPage loadPayrollPage(AppDatabase& db, const PayrollListFilter& filter, int page);

// The tables whose writes have the tab read again.
QSet<QString> payrollListTables();
