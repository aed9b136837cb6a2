/*
 * Reads one page of salary advances with the dues of each row, and the lists the advance form
 * picks from. A page load first takes its totals and filter choices from the kept counts, then
 * fits the requested page to the total, and only then selects the advances of that window. Names
 * and sums are looked up row by row, so that work grows with the page size and not with the length
 * of the whole list. The earlier-dues query and the page select rely on the same order of date,
 * creation time and rowid and have to change together.
 */
#include "features/hr/advances_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "domain/payroll/payroll_service.h"
#include "ui/state/list_frame_state.h"

namespace {

QString dash()
{
    return QStringLiteral("\u2014");
}

// The employee's live advances before the one named, in the list's order, less what payslips
// recovered of them: what was still owed just before it. Read along the employee's own advances:
// the planner would otherwise walk the tenant's whole list by date.
const char* const previousDueSql
    = "SELECT COALESCE(SUM(p.amount - COALESCE((SELECT SUM(r.amount) FROM employee_advance_recoveries r "
      "WHERE r.advance_id = p.id), 0)), 0) FROM employee_advances me JOIN employee_advances p INDEXED BY "
      "idx_employee_advances_due "
      "ON p.tenant_id = me.tenant_id AND p.employee_id = me.employee_id AND p.is_deleted = 0 "
      "AND (p.advance_date < me.advance_date OR (p.advance_date = me.advance_date AND (p.created_at < me.created_at "
      "OR (p.created_at = me.created_at AND p.rowid < me.rowid)))) WHERE me.id = ?";

} // namespace

// Payroll records belong here because a row's status depends on whether the payslip that recovered
// the advance is paid, which can change without a write to the advance itself.
QSet<QString> advanceListTables()
{
    return {QStringLiteral("employee_advances"), QStringLiteral("employee_advance_recoveries"), QStringLiteral("payroll_records"),
            QStringLiteral("employees"),         QStringLiteral("departments"),                 QStringLiteral("accounts")};
}

AdvanceListPage loadAdvancePage(AppDatabase& db, const AdvanceListFilter& filter, int page)
{
    AdvanceListPage result;
    // Conditions and their arguments are added in pairs, so the order of the arguments keeps
    // matching the order of the placeholders.
    ListWhere where(QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"), {filter.tenantId});
    // Totals and the filters' choices come from the kept counts, never from walking a million rows.
    const RowCounts& counts = employeeAdvanceCounts();
    // The counts hold the deleted flag as text, hence "0" here and '0' in the SQL below, while the
    // advances table itself is compared with the number 0.
    const QString live = QStringLiteral("0");
    result.advanceCount = static_cast<int>(countedRows(db, counts, {filter.tenantId, live}, {}));
    // Only the tenant limits these choices, not the filters in force, so the user can switch
    // straight from one employee to another. Someone whose advances are all deleted has no count
    // above 0 and drops out.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT e.id, e.name FROM employees e WHERE e.id IN (SELECT employee_id FROM "
                                                          "employee_advance_counts WHERE tenant_id = ? AND is_deleted = '0' AND n > 0) "
                                                          "ORDER BY e.name COLLATE NOCASE, e.id"),
                                           {filter.tenantId})
                              .rows)
        result.employeeOptions.append({row[0].toText(), row[1].toText()});
    for (const auto& row : db.customSelect(QStringLiteral("SELECT d.id, d.name FROM departments d WHERE d.id IN (SELECT department_id FROM "
                                                          "employee_advance_counts WHERE tenant_id = ? AND is_deleted = '0' AND n > 0) "
                                                          "ORDER BY d.name COLLATE NOCASE, d.id"),
                                           {filter.tenantId})
                              .rows)
        result.departmentOptions.append({row[0].toText(), row[1].toText()});

    if (!filter.employeeId.isEmpty())
        where.add(QStringLiteral("\"employee_id\" = ?"), {filter.employeeId});
    if (!filter.departmentId.isEmpty())
        where.add(QStringLiteral("\"department_id\" = ?"), {filter.departmentId});
    // The total must cover the same filters as the WHERE clause, or the page window would not fit
    // the rows selected.
    int total = result.advanceCount;
    if (!filter.departmentId.isEmpty() && !filter.employeeId.isEmpty())
        total = static_cast<int>(countedRows(db, counts, {filter.tenantId, live, filter.departmentId, filter.employeeId}, {}));
    else if (!filter.departmentId.isEmpty())
        total = static_cast<int>(countedRows(db, counts, {filter.tenantId, live, filter.departmentId}, {}));
    else if (!filter.employeeId.isEmpty())
        total = db.customSelect(QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM employee_advance_counts WHERE tenant_id = ? AND "
                                               "is_deleted = '0' AND employee_id = ?"),
                                {filter.tenantId, filter.employeeId})
                    .scalar()
                    .toInt();
    // The window comes before the select because its start and page size become the offset and
    // limit.
    result.slice = listPageWindow<AdvanceRow>(total, page);
    // The rowid settles ties in date and creation time, so a row cannot appear on two pages or on
    // none while the data stands still.
    const std::vector<EmployeeAdvance> advances
        = db.employeeAdvances().select(Query{.where = where.sql,
                                             .args = where.args,
                                             .orderBy = QStringLiteral("\"advance_date\" DESC, \"created_at\" DESC, rowid DESC"),
                                             .limit = result.slice.pageSize,
                                             .offset = result.slice.start});
    for (const EmployeeAdvance& advance : advances) {
        AdvanceRow row;
        row.advance = advance;
        const std::optional<Employee> employee = db.employees().findByKey(advance.employeeId);
        row.employeeName = employee ? employee->name : dash();
        std::optional<QString> department = advance.departmentId;
        // The department stored on the advance wins; the employee's present one only fills in when
        // the advance has none.
        if (!department && employee)
            department = employee->departmentId;
        const std::optional<Department> named = department ? db.departments().findByKey(*department) : std::nullopt;
        row.departmentName = named ? named->name : dash();
        const std::optional<Account> from = advance.paidFromAccountId ? db.accounts().findByKey(*advance.paidFromAccountId) : std::nullopt;
        // An account of another tenant is shown as a dash, just like a missing one.
        row.paidFromName = from && from->tenantId == filter.tenantId ? from->name : dash();
        // An aggregate without GROUP BY returns exactly one row, so front() holds even for a first
        // advance, which gets 0. Earlier advances of 500 and 300 with 200 recovered give 600.
        row.previousDue = db.customSelect(QString::fromLatin1(previousDueSql), {advance.id}).rows.front()[0].toReal();
        // The first sum takes every recovery, the second only those on paid payslips. The LEFT
        // JOIN keeps a recovery whose payroll record is not found in the first sum.
        const auto sums = db.customSelect(QStringLiteral("SELECT COALESCE(SUM(r.amount), 0), COALESCE(SUM(CASE WHEN p.status = 'paid' "
                                                         "THEN r.amount ELSE 0 END), 0) FROM employee_advance_recoveries r LEFT JOIN "
                                                         "payroll_records p ON p.id = r.payroll_record_id WHERE r.advance_id = ?"),
                                          {advance.id});
        row.deductedByPayslips = sums.rows.front()[0].toReal();
        // With 600 owed before, an advance of 1000 and 250 deducted, the total due is 1350.
        row.totalDue = row.previousDue + advance.amount - row.deductedByPayslips;
        // Only paid payslips settle an advance, so one fully deducted on an unpaid payslip is
        // still due. The margin absorbs floating-point residue: 0.005 left counts as received,
        // 0.01 left does not.
        row.status = advance.amount - sums.rows.front()[1].toReal() <= 0.009 ? AdvanceStatus::receivedBySalary : AdvanceStatus::due;
        result.slice.rows.append(std::move(row));
    }
    return result;
}

AdvanceFormLookups loadAdvanceFormLookups(AppDatabase& db, const QString& tenantId)
{
    AdvanceFormLookups lookups;
    // The rows are taken by non-const reference so that each can be moved into the list.
    for (Employee& row : db.employees().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                     .args = {tenantId},
                                                     .orderBy = QStringLiteral("\"name\", \"id\"")}))
        lookups.employees.append(std::move(row));
    for (const Department& row : db.departments().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}}))
        lookups.departments.insert(row.id, row.name);
    for (const Designation& row : db.designations().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}}))
        lookups.designations.insert(row.id, row.name);
    lookups.payers = payrollPaymentAccounts(db, tenantId);
    lookups.currencies = db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}});
    return lookups;
}
