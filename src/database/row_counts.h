#pragma once

#include "database/sql_value.h"

#include <QString>
#include <QStringList>

class AppDatabase;

// The number of a table's rows per value of a few columns, kept by triggers in the transaction
// of every change, whoever writes. A list whose pager needs the exact count of a million rows
// reads one row instead of walking an index. Local derived data like the journal's totals: not
// in the registry, never synchronised or exported.
struct RowCounts {
    QString name;        // the counting table, also the triggers' prefix
    QString table;       // the counted table
    QStringList columns; // the columns counted by
    // Those of the columns that may be null: counted under the empty text, so the key holds.
    QStringList blankWhenNull = {};
};

// The IMEI register's numbers per tenant and status.
const RowCounts& imeiStatusCounts();
// The products per tenant, deletion and activity: the product list's total and inactive count.
const RowCounts& productStatusCounts();
// The service catalogue per tenant and deletion: the catalogue list's total.
const RowCounts& serviceStatusCounts();
// The depot's items per tenant and deletion: the items list's total.
const RowCounts& depotItemStatusCounts();
// The service invoices per tenant, deletion and payment status: the invoice list's totals.
const RowCounts& serviceInvoiceStatusCounts();
// The production formulas per tenant and deletion: the formula list's total.
const RowCounts& formulaStatusCounts();
// The manual production runs per tenant: the manual production register's total.
const RowCounts& productionEntryCounts();
// The leave requests per tenant, deletion and status: the leave requests list's total, by status too.
const RowCounts& leaveRequestStatusCounts();
// The overtime entries per tenant and deletion: the overtime list's total.
const RowCounts& overtimeEntryCounts();
// The salary advances per tenant, deletion, department (none: empty) and employee: the advances
// list's totals with either filter, and its filters' choices.
const RowCounts& employeeAdvanceCounts();
// The payslips per tenant, month (calendar, year, month) and status: the payroll list's totals
// under its status and month filters, and its months.
const RowCounts& payrollPeriodCounts();
// The payslips per tenant, employee and status: the payroll list's total under a name search.
const RowCounts& payrollEmployeeCounts();
// The employees per tenant, deletion and status: the employees list's total, by status too.
const RowCounts& employeeStatusCounts();
// The employee loans per tenant, deletion and status: the loans list's total, by status too.
const RowCounts& hrLoanStatusCounts();
// The asset maintenance records per tenant and deletion: the maintenance list's total.
const RowCounts& assetMaintenanceCounts();

// Creates the counting table and its triggers where missing. When any of them was missing, or
// when rebuild is set, the rows are counted again.
void ensureRowCounts(AppDatabase& db, const RowCounts& counts, bool rebuild);

// The rows whose first columns hold `leadingValues` (in order) and whose next column holds one
// of `nextColumnValues` (none: that column is not looked at).
qint64 countedRows(AppDatabase& db, const RowCounts& counts, const SqlArgs& leadingValues, const QStringList& nextColumnValues);
