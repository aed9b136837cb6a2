/*
 * Reads one page at a time of leave types, leave requests and overtime entries, together with the
 * names their rows show. Each loader builds its condition with liveOf, gets a total, and lets
 * livePage turn total and page number into a LIMIT and OFFSET read. The matching table sets tell a
 * list tab which writes make its page stale, so a loader that starts reading another table needs
 * that table in its set too.
 */
#include "features/hr/leave_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

namespace {

// Takes the vector by value and moves the rows out, so the strings inside them are not copied one
// by one.
template <typename Row>
QList<Row> listOf(std::vector<Row> rows)
{
    return QList<Row>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

// A page of a table's live rows of the tenant along an order an index of the list follows; total
// counts the rows the filter leaves.
template <typename Row, typename Table>
PageSlice<Row> livePage(Table& table, const ListWhere& where, qint64 total, const QString& orderBy, int page)
{
    // The window is worked out before the read, as its start and size feed the query: a start of
    // 40 with a size of 20 skips 40 rows and returns at most the next 20.
    PageSlice<Row> slice = listPageWindow<Row>(static_cast<int>(total), page);
    slice.rows = listOf(table.select(Query{
        .where = where.sql, .args = where.args, .orderBy = orderBy, .limit = slice.pageSize, .offset = slice.start}));
    return slice;
}

// The tenant travels as a bound argument, not inside the SQL text.
ListWhere liveOf(const QString& tenantId)
{
    return ListWhere(QStringLiteral("\"tenant_id\" = ? AND is_deleted = 0"), {tenantId});
}

} // namespace

QList<Employee> hrLiveEmployees(AppDatabase& db, const QString& tenantId)
{
    const ListWhere where = liveOf(tenantId);
    return listOf(db.employees().select(Query{.where = where.sql, .args = where.args, .orderBy = QStringLiteral("\"name\", \"id\"")}));
}

LeaveTypeListPage loadLeaveTypePage(AppDatabase& db, const LeaveTypeListFilter& filter, int page)
{
    // A catalogue of a few types: counted along its rows.
    const ListWhere where = liveOf(filter.tenantId);
    // The id after the name settles ties: without it, rows of equal name could change places
    // between reads and show up on two pages or none.
    return {livePage<LeaveType>(db.leaveTypes(), where, db.leaveTypes().count(Query{.where = where.sql, .args = where.args}),
                                QStringLiteral("\"name\", \"id\""), page)};
}

QSet<QString> leaveTypeListTables()
{
    return {QStringLiteral("leave_types")};
}

LeaveRequestListPage loadLeaveRequestPage(AppDatabase& db, const LeaveRequestListFilter& filter, int page)
{
    LeaveRequestListPage result;
    ListWhere where = liveOf(filter.tenantId);
    if (!filter.status.isEmpty())
        where.add(QStringLiteral("\"status\" = ?"), {filter.status});
    // The totals are kept per status: a million requests are counted from a few rows.
    const qint64 total = countedRows(db, leaveRequestStatusCounts(), {filter.tenantId, QStringLiteral("0")},
                                     filter.status.isEmpty() ? QStringList() : QStringList{filter.status});
    // The total comes from the kept counts while the rows come from the condition, so both must
    // describe the same set: tenant, not deleted, and the status when one is chosen.
    result.slice = livePage<LeaveRequest>(db.leaveRequests(), where, total,
                                                                         QStringLiteral("\"from_date\" DESC, \"id\""), page);
    result.employees = hrLiveEmployees(db, filter.tenantId);
    // No is_deleted condition here: with one, a request of a deleted type would show a dash for
    // its type. offeredTypes() sorts the deleted ones out for the form.
    result.types = listOf(db.leaveTypes().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                                       .args = {filter.tenantId},
                                                       .orderBy = QStringLiteral("\"name\", \"id\"")}));
    return result;
}

QSet<QString> leaveRequestListTables()
{
    // Types and employees belong here because renaming one changes the text of request rows.
    return {QStringLiteral("leave_requests"), QStringLiteral("leave_types"), QStringLiteral("employees")};
}

OvertimeListPage loadOvertimePage(AppDatabase& db, const OvertimeListFilter& filter, int page)
{
    OvertimeListPage result;
    const qint64 total = countedRows(db, overtimeEntryCounts(), {filter.tenantId, QStringLiteral("0")}, {});
    result.slice = livePage<OvertimeEntry>(db.overtimeEntries(), liveOf(filter.tenantId), total,
                                                                          QStringLiteral("\"date\" DESC, \"id\""), page);
    result.employees = hrLiveEmployees(db, filter.tenantId);
    return result;
}

QSet<QString> overtimeListTables()
{
    return {QStringLiteral("overtime_entries"), QStringLiteral("employees")};
}
