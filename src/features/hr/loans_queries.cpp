/*
 * Reads what the loans tab shows: one page of filtered loans with their repaid sums, and the pick
 * lists of the form. loadLoanPage() builds a single condition, uses it for both the total and the
 * rows, and adds the repayments for just the rows it found. Where it can, it takes the total from
 * kept counts instead of counting loans. Apart from the repaid sums, which go by loan id, the
 * reads are bound to one tenant.
 */
#include "features/hr/loans_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/hr/hr_rules.h"
#include "ui/state/list_frame_state.h"

namespace {
namespace loans_queries {

// Takes the vector by value and moves its rows over, so a temporary result is not copied row by
// row.
template <typename Row>
QList<Row> listOf(std::vector<Row> rows)
{
    return QList<Row>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

QList<Employee> liveEmployees(AppDatabase& db, const QString& tenantId)
{
    return listOf(db.employees().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND is_deleted = 0"),
                                              .args = {tenantId},
                                              .orderBy = QStringLiteral("\"name\", \"id\"")}));
}

QList<Department> liveDepartments(AppDatabase& db, const QString& tenantId)
{
    return listOf(db.departments().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND is_deleted = 0"),
                                                .args = {tenantId},
                                                .orderBy = QStringLiteral("\"name\", \"id\"")}));
}

} // namespace loans_queries
} // namespace

// The tables loadLoanPage() draws its rows and sums from; a table added to that read belongs here
// too.
QSet<QString> loanListTables()
{
    return {QStringLiteral("hr_loans"), QStringLiteral("hr_loan_repayments"), QStringLiteral("employees"),
            QStringLiteral("departments")};
}

// The employees, departments and loan count are filled before the early return, so an empty page
// still carries them. The loan count ignores the filter and can be higher than the slice's total.
LoanListPage loadLoanPage(AppDatabase& db, const LoanListFilter& filter, int page)
{
    using namespace loans_queries;
    LoanListPage result;
    result.employees = liveEmployees(db, filter.tenantId);
    result.departments = liveDepartments(db, filter.tenantId);

    // Each condition is added together with its arguments, which keeps the placeholders and values
    // in the same order.
    ListWhere where(QStringLiteral("\"tenant_id\" = ? AND is_deleted = 0"), {filter.tenantId});
    // Kept per status by triggers: a million loans are counted from a few rows.
    result.loanCount = static_cast<int>(countedRows(db, hrLoanStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    // Tells whether any condition beyond tenant and not deleted was added, which decides below how
    // the total is found.
    bool filtered = false;
    if (!filter.employeeId.isEmpty()) {
        where.add(QStringLiteral("\"employee_id\" = ?"), {filter.employeeId});
        filtered = true;
    }
    if (!filter.departmentId.isEmpty()) {
        // A loan whose employee is gone from the book belongs to no department.
        where.add(QStringLiteral("\"employee_id\" IN (SELECT \"id\" FROM \"employees\" WHERE \"department_id\" = ?)"),
                  {filter.departmentId});
        filtered = true;
    }
    if (!filter.loanType.isEmpty()) {
        where.add(QStringLiteral("\"loan_type\" = ?"), {filter.loanType});
        filtered = true;
    }
    // The stored status follows the same rule as the red remaining amount (loanStatusFor).
    QString status;
    // Any other text, the empty one included, leaves the status empty and so sets no condition.
    if (filter.remaining == QLatin1StringView("outstanding"))
        status = QString(LoanStatus::active);
    else if (filter.remaining == QLatin1StringView("settled"))
        status = QString(LoanStatus::settled);
    // The status alone is counted from the kept rows too.
    const bool statusOnly = !status.isEmpty() && !filtered && !filter.from && !filter.to;
    // Must come after statusOnly is worked out: this block sets filtered too, and the shortcut
    // would then never apply.
    if (!status.isEmpty()) {
        where.add(QStringLiteral("\"status\" = ?"), {status});
        filtered = true;
    }
    if (filter.from) {
        where.add(QStringLiteral("\"loan_date\" >= ?"), {QDateTime(filter.from->date(), QTime(0, 0)).toSecsSinceEpoch()});
        filtered = true;
    }
    // Both ends are widened to whole days in local time. A range to 5 March 14:30 runs up to
    // 23:59:59 that day, so a loan dated that evening is still listed.
    if (filter.to) {
        where.add(QStringLiteral("\"loan_date\" <= ?"), {QDateTime(filter.to->date(), QTime(23, 59, 59)).toSecsSinceEpoch()});
        filtered = true;
    }
    // Three ways to one total: the kept rows for a status alone, a real count for any other
    // filter, and the loan count already read when there is no filter.
    const int total = statusOnly ? static_cast<int>(countedRows(db, hrLoanStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {status}))
                      : filtered ? static_cast<int>(db.hrLoans().count(Query{.where = where.sql, .args = where.args}))
                                 : result.loanCount;
    result.slice = listPageWindow<LoanListRow>(total, page);
    // The id settles the order of loans with the same date; without it such loans could repeat or
    // go missing from one page to the next.
    const std::vector<HrLoan> loans = db.hrLoans().select(Query{.where = where.sql,
                                                                .args = where.args,
                                                                .orderBy = QStringLiteral("\"loan_date\" DESC, \"id\""),
                                                                .limit = result.slice.pageSize,
                                                                .offset = result.slice.start});
    // Without loans there are no ids to put in the list below.
    if (loans.empty())
        return result;

    // The repaid sums of this page's loans only.
    QStringList marks;
    // One mark for each id, in step: three loans give "?,?,?" and three arguments.
    SqlArgs ids;
    for (const HrLoan& loan : loans) {
        marks << QStringLiteral("?");
        ids.push_back(loan.id);
    }
    QHash<QString, double> repaid;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT \"loan_id\", SUM(\"amount\") FROM \"hr_loan_repayments\" "
                                                          "WHERE \"loan_id\" IN (%1) GROUP BY \"loan_id\"")
                                               .arg(marks.join(u',')),
                                           ids)
                              .rows)
        repaid.insert(row[0].toText(), row[1].toReal());
    // A loan with no repayments has no row in the grouped result and so counts as 0 repaid.
    for (const HrLoan& loan : loans)
        result.slice.rows.append(LoanListRow{loan, repaid.value(loan.id, 0.0)});
    return result;
}

LoanFormLookups loadLoanFormLookups(AppDatabase& db, const QString& tenantId)
{
    using namespace loans_queries;
    LoanFormLookups lookups;
    lookups.employees = liveEmployees(db, tenantId);
    lookups.departments = liveDepartments(db, tenantId);
    lookups.payers = listOf(db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND is_deleted = 0 AND \"type\" IN ('cash', 'bank')"),
              .args = {tenantId},
              .orderBy = QStringLiteral("\"name\", \"id\"")}));
    lookups.users = listOf(db.users().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("\"name\", \"id\"")}));
    // The flagged system cash account when there is one; the save makes one when it must.
    for (const Account& payer : lookups.payers)
        if (payer.type == PartyType::cash && payer.isSystem) {
            // The payers are sorted by name and then id, so the first flagged one wins if there
            // are several. With none the id stays empty and the form sets no default.
            lookups.defaultCashAccountId = payer.id;
            break;
        }
    return lookups;
}
