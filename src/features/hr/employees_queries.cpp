/*
 * Reads one page of a tenant's live employees together with the lookups its rows need. The page
 * load fetches the lookups first, then builds one WHERE from the filter and settles the total. The
 * total and the asked page give the window, whose size and offset drive the row select, so the
 * window has to exist before the rows are read. The employee form takes the same lookups without a
 * page.
 */
#include "features/hr/employees_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

namespace {

// Takes the vector by value, so a select's result is moved in and its rows are moved on into the
// QList rather than copied.
template <typename Row>
QList<Row> listOf(std::vector<Row> rows)
{
    return QList<Row>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

const QString kTenantTest = QStringLiteral("\"tenant_id\" = ?");

} // namespace

QSet<QString> employeeListTables()
{
    // The lookup tables stand beside employees because the rows show their names: a renamed
    // department changes the list without a write to employees.
    return {QStringLiteral("employees"), QStringLiteral("departments"), QStringLiteral("designations"), QStringLiteral("shifts"),
            QStringLiteral("currencies")};
}

EmployeeFormLookups loadEmployeeFormLookups(AppDatabase& db, const QString& tenantId)
{
    EmployeeFormLookups lookups;
    lookups.departments = listOf(
        db.departments().select(Query{.where = kTenantTest, .args = {tenantId}, .orderBy = QStringLiteral("\"name\", \"id\"")}));
    lookups.designations = listOf(
        db.designations().select(Query{.where = kTenantTest, .args = {tenantId}, .orderBy = QStringLiteral("\"name\", \"id\"")}));
    lookups.shifts = listOf(db.shifts().select(
        Query{.where = kTenantTest, .args = {tenantId}, .orderBy = QStringLiteral("\"check_in_minutes\", \"id\"")}));
    // Currencies carry no tenant condition and keep their rowid order; they stay in a vector, so
    // listOf is not needed.
    lookups.currencies = db.currencies().select(Query{.orderBy = QStringLiteral("rowid")});
    return lookups;
}

EmployeeListPage loadEmployeePage(AppDatabase& db, const EmployeeListFilter& filter, int page)
{
    EmployeeListPage result;
    EmployeeFormLookups lookups = loadEmployeeFormLookups(db, filter.tenantId);
    result.departments = std::move(lookups.departments);
    result.designations = std::move(lookups.designations);
    result.shifts = std::move(lookups.shifts);
    result.currencies = std::move(lookups.currencies);

    // "is_deleted = 0" as the list's partial index names it.
    ListWhere where(QStringLiteral("\"tenant_id\" = ? AND is_deleted = 0"), {filter.tenantId});
    // Kept per status by triggers: a million live staff are counted from a few rows.
    result.employeeCount = static_cast<int>(countedRows(db, employeeStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    if (!filter.status.isEmpty())
        where.add(QStringLiteral("\"status\" = ?"), {filter.status});
    if (!filter.departmentId.isEmpty())
        where.add(QStringLiteral("\"department_id\" = ?"), {filter.departmentId});
    // Trimmed before folding, so a search of blanks leaves an empty needle and adds no condition.
    const QString needle = foldForSearch(filter.search.trimmed());
    if (!needle.isEmpty()) {
        // instr() takes the text as typed (no wildcards); fold_search() folds every cased script
        // as the needle was folded.
        where.add(QStringLiteral("(instr(fold_search(\"name\"), ?) > 0 OR instr(fold_search(coalesce(\"phone\", '')), ?) > 0 "
                                 "OR instr(fold_search(coalesce(\"email\", '')), ?) > 0 "
                                 "OR instr(fold_search(coalesce(\"national_id\", '')), ?) > 0)"),
                  {needle, needle, needle, needle});
    }
    const bool filtered = !filter.status.isEmpty() || !filter.departmentId.isEmpty() || !needle.isEmpty();
    const bool statusOnly = !filter.status.isEmpty() && filter.departmentId.isEmpty() && needle.isEmpty();
    // A lone status filter reads the kept counts for that status, a department or a search needs a
    // real count over the same WHERE as the rows, and no filter reuses employeeCount. Status
    // "active" with a department set, for instance, goes to the real count.
    const int total = statusOnly ? static_cast<int>(countedRows(db, employeeStatusCounts(), {filter.tenantId, QStringLiteral("0")},
                                                                {filter.status}))
                      : filtered ? static_cast<int>(db.employees().count(Query{.where = where.sql, .args = where.args}))
                                 : result.employeeCount;
    result.slice = listPageWindow<Employee>(total, page);
    // The id after the name settles the order of namesakes; without it two of them could swap
    // between reads and show twice or not at all across pages.
    result.slice.rows = listOf(db.employees().select(Query{.where = where.sql,
                                                           .args = where.args,
                                                           .orderBy = QStringLiteral("\"name\", \"id\""),
                                                           .limit = result.slice.pageSize,
                                                           .offset = result.slice.start}));
    return result;
}
