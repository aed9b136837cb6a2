/*
 * Reads leave requests from the database and turns them into report figures: single lines, totals,
 * pages, per-employee summaries and balances. The loaders share one builder of WHERE conditions,
 * so a list, its totals and its pages pick requests by the same overlap rule. Days inside the
 * period are counted either in C++ on loaded lines or by an SQL expression inside the query, and
 * the two ways have to agree. The summary and balance functions touch no database: they add up day
 * groups for a list of employees that the caller has already narrowed, and the order of that list
 * decides the order of their lines.
 */
#include "domain/reports/hr_leave_report_queries.h"

#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/reports/report_local_day.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

// A request overlaps the period when it starts before the period ends and ends after it starts:
// one that spans the whole period is taken too.
ReportSqlFilter requestConditions(const QString& tenantId, const HrLeaveFilter& f, bool applyStatus, bool scoped = true)
{
    // Callers that pass applyStatus false get requests of each status, because the summary and
    // balances sort days by status themselves. With scoped false the employee scope is left out,
    // and the caller has to test it elsewhere.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("r.tenant_id"), tenantId);
    filter.add(QStringLiteral("r.is_deleted = 0"));
    filter.eq(QStringLiteral("r.leave_type_id"), f.leaveTypeId);
    if (applyStatus)
        filter.eq(QStringLiteral("r.status"), f.status);
    // The bound is moved back to local midnight of its day, so a request whose last day is stored
    // as 00:00 still counts when the period starts on that day, for example at 10:00.
    if (f.scope.from)
        filter.add(QStringLiteral("r.to_date >= ?"), {SqlValue(QDateTime(f.scope.from->toLocalTime().date(), QTime(0, 0)).toSecsSinceEpoch())});
    // The period's last day counts in full: a request starting at 15:00 on that day is still
    // taken, whatever time the bound itself carries.
    if (f.scope.to) {
        const QDateTime lastSecond(f.scope.to->toLocalTime().date(), QTime(23, 59, 59));
        filter.add(QStringLiteral("r.from_date <= ?"), {SqlValue(lastSecond.toSecsSinceEpoch())});
    }
    if (scoped)
        addHrEmployeeScope(filter, QStringLiteral("r.employee_id"), tenantId, f.scope);
    return filter;
}

// linesOf reads these by position, so this list, kFigureColumns and the indexes there have to
// change together. The NULL in the other list holds the note's place, keeping eight columns in
// both.
const QString kColumns = QStringLiteral("r.id, r.employee_id, r.leave_type_id, r.from_date, r.to_date, r.days, r.status, r.note");
// The summary and balances need no note: their read stays within the period index.
const QString kFigureColumns = QStringLiteral("r.id, r.employee_id, r.leave_type_id, r.from_date, r.to_date, r.days, r.status, NULL");

std::vector<HrLeaveRequestLine> linesOf(const SqlResult& result, const HrLeaveFilter& f)
{
    std::vector<HrLeaveRequestLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        // The dates are stored as seconds since the epoch. The 0 stands in for the days in range,
        // which need the finished dates and are set just below.
        HrLeaveRequestLine line{row[0].toText(),
                                row[1].toText(),
                                row[2].toText(),
                                QDateTime::fromSecsSinceEpoch(row[3].toInt()),
                                QDateTime::fromSecsSinceEpoch(row[4].toInt()),
                                static_cast<int>(row[5].toInt()),
                                0,
                                row[6].toText(),
                                row[7].isNull() ? std::nullopt : std::optional<QString>(row[7].toText())};
        line.daysInRange = hrLeaveDaysInPeriod(line.fromDate, line.toDate, f.scope.from, f.scope.to);
        lines.push_back(std::move(line));
    }
    return lines;
}

// A moment's local day as days since 1 January 1970, as SQL: at the zone's one offset when it
// keeps one, else by the engine's local date.
QString localDayNumber(const ReportLocalDay& day, const QString& column)
{
    if (day.offset()) {
        const QString local = QStringLiteral("(%1 + %2)").arg(column).arg(*day.offset());
        // SQLite division cuts towards zero, so moments before 1970 need one day less to round
        // down. A local second of -1 gives 0 - 1 = -1, the day before the epoch, while 86400 gives
        // 1 - 0 = 1.
        return QStringLiteral("(%1 / 86400 - (%1 % 86400 < 0))").arg(local);
    }
    // The date text is read back as its midnight, and 2440587.5 is the Julian day of midnight on 1
    // January 1970, so the difference is a whole number before the cast.
    return QStringLiteral("CAST(julianday(date(%1, 'unixepoch', 'localtime')) - 2440587.5 AS INTEGER)").arg(column);
}

// Gives a period bound the same numbering as the SQL form above, so both can be compared inside
// one query: 2 January 1970 local time is 1.
qint64 localDayNumber(const QDateTime& moment)
{
    return QDate(1970, 1, 1).daysTo(moment.toLocalTime().date());
}

// A request's days inside the period as SQL, as hrLeaveDaysInPeriod counts them; the bounds'
// days are its variables.
std::pair<QString, SqlArgs> daysInRangeSql(const HrLeaveFilter& f)
{
    // An open side of the period leaves that end of the request uncut and adds no variable, so the
    // text and the arguments have to be used as a pair.
    const ReportLocalDay day(std::nullopt, std::nullopt);
    QString first = localDayNumber(day, QStringLiteral("r.from_date")), last = localDayNumber(day, QStringLiteral("r.to_date"));
    SqlArgs args;
    // In the order the text names them: the last day first.
    if (f.scope.to) {
        last = QStringLiteral("min(%1, ?)").arg(last);
        args.push_back(SqlValue(localDayNumber(*f.scope.to)));
    }
    if (f.scope.from) {
        first = QStringLiteral("max(%1, ?)").arg(first);
        args.push_back(SqlValue(localDayNumber(*f.scope.from)));
    }
    // Both ends count, hence the + 1. A request from day 100 to day 106 in a period of days 104 to
    // 130 gives 106 - 104 + 1 = 3. The outer max turns a request lying outside the period into 0
    // instead of a negative count.
    return {QStringLiteral("max(0, %1 - %2 + 1)").arg(last, first), args};
}

// Points into the given vector, so the result is good only while that vector stays unchanged; null
// when no type has the id.
const HrLeaveTypeRef* typeOf(const std::vector<HrLeaveTypeRef>& types, const QString& id)
{
    const auto found = std::find_if(types.begin(), types.end(), [&](const HrLeaveTypeRef& t) { return t.id == id; });
    return found == types.end() ? nullptr : &*found;
}

} // namespace

// Deleted types are loaded too: hrLeaveSummary still needs to know whether an old request's type
// was paid, while hrLeaveBalances drops them itself. The rowid order settles ties between equal
// names there.
std::vector<HrLeaveTypeRef> loadHrLeaveTypes(AppDatabase& db, const QString& tenantId)
{
    std::vector<HrLeaveTypeRef> types;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name, default_days, is_paid, is_deleted FROM leave_types"
                                                          " WHERE tenant_id = ? ORDER BY rowid"),
                                           {SqlValue(tenantId)})
                               .rows)
        types.push_back({row[0].toText(), row[1].toText(), static_cast<int>(row[2].toInt()), row[3].toBool(), row[4].toBool()});
    return types;
}

// A missing bound is replaced by the request's own end, which cuts nothing on that side; with both
// missing the whole request is counted. daysInRangeSql has to follow any change to this counting.
int hrLeaveDaysInPeriod(const QDateTime& requestFrom, const QDateTime& requestTo, const std::optional<QDateTime>& from,
                        const std::optional<QDateTime>& to)
{
    LeaveRequest request;
    request.fromDate = requestFrom;
    request.toDate = requestTo;
    return leaveDaysInRange(request, from.value_or(requestFrom), to.value_or(requestTo));
}

std::vector<HrLeaveRequestLine> loadHrLeaveRequests(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f)
{
    // The status in the filter is passed over on purpose; the lines carry their status for the
    // caller to split.
    const ReportSqlFilter filter = requestConditions(tenantId, f, false);
    // Ordered here: an ORDER BY in SQL walks the list index over every earlier request instead.
    std::vector<HrLeaveRequestLine> lines =
        linesOf(db.customSelect(QStringLiteral("SELECT ") + kFigureColumns + QStringLiteral(" FROM leave_requests r ") + filter.where(),
                                filter.variables()),
                f);
    // Newest start first, with the id settling equal starts so that the order is the same on each
    // load.
    std::sort(lines.begin(), lines.end(), [](const HrLeaveRequestLine& a, const HrLeaveRequestLine& b) {
        return a.fromDate != b.fromDate ? a.fromDate > b.fromDate : a.id < b.id;
    });
    return lines;
}

std::vector<HrLeaveDayGroup> loadHrLeaveDayGroups(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f)
{
    const ReportSqlFilter filter = requestConditions(tenantId, f, false);
    // The day expression stands in the SELECT list, ahead of the WHERE, so its variables are bound
    // first and the filter's are appended after them.
    auto [days, args] = daysInRangeSql(f);
    for (const SqlValue& v : filter.variables())
        args.push_back(v);
    std::vector<HrLeaveDayGroup> groups;
    // SQLite's total() gives a real number even for whole days, which is why the sum is read with
    // toReal and then cast.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT r.employee_id, r.leave_type_id, r.status, count(*), total(") + days
                                               + QStringLiteral(") FROM leave_requests r ") + filter.where()
                                               + QStringLiteral(" GROUP BY r.employee_id, r.leave_type_id, r.status"),
                                           args)
                               .rows)
        groups.push_back({row[0].toText(), row[1].toText(), row[2].toText(), static_cast<int>(row[3].toInt()),
                          static_cast<int>(row[4].toReal())});
    return groups;
}

// Makes the input of hrLeaveSummary and hrLeaveBalances from lines already in memory. Nothing is
// merged: two requests of one employee, type and status stay two groups of 1, which works because
// both functions add up what they get.
std::vector<HrLeaveDayGroup> hrLeaveDayGroups(const std::vector<HrLeaveRequestLine>& requests)
{
    std::vector<HrLeaveDayGroup> groups;
    groups.reserve(requests.size());
    for (const HrLeaveRequestLine& r : requests)
        groups.push_back({r.employeeId, r.leaveTypeId, r.status, 1, r.daysInRange});
    return groups;
}

HrLeaveTotals loadHrLeaveTransactionTotals(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f)
{
    // Here the status does apply, as in loadHrLeaveTransactionPage, so the row count matches what
    // the pages list.
    const ReportSqlFilter filter = requestConditions(tenantId, f, true);
    // The days inside the period are counted by the calendar in SQL, as the page counts them.
    auto [days, args] = daysInRangeSql(f);
    for (const SqlValue& v : filter.variables())
        args.push_back(v);
    HrLeaveTotals totals;
    SqlResult result;
    if (f.scope.from) {
        // From the period index alone, which holds every column the figures and the filter name: left
        // to choose, the engine walked the groups index and read each request's days from the table.
        result = db.customSelect(QStringLiteral("SELECT count(*), total(r.days), total(") + days
                                     + QStringLiteral(") FROM leave_requests r INDEXED BY idx_leave_requests_period ") + filter.where(),
                                 args);
    } else {
        // Without a first day every request is read: summed per employee along the groups index,
        // which needs no sort, and only the employees' sums tested against the scoped staff, not
        // each request.
        const ReportSqlFilter unscoped = requestConditions(tenantId, f, true, false);
        auto [groupDays, groupArgs] = daysInRangeSql(f);
        for (const SqlValue& v : unscoped.variables())
            groupArgs.push_back(v);
        // The scope names g.employee_id, since it filters the sums outside the subquery. Its
        // variables therefore come last, after those of the day expression and of the inner WHERE.
        ReportSqlFilter staff;
        addHrEmployeeScope(staff, QStringLiteral("g.employee_id"), tenantId, f.scope);
        for (const SqlValue& v : staff.variables())
            groupArgs.push_back(v);
        // LIMIT -1 drops no rows, but it keeps SQLite from pushing the outer staff test down into
        // the subquery, where it would run for each request. The COALESCE is needed because sum()
        // over no rows is NULL, while total() gives 0.
        result = db.customSelect(QStringLiteral("SELECT COALESCE(sum(g.requests), 0), total(g.days), total(g.inRange) FROM (SELECT"
                                                " r.employee_id AS employee_id, count(*) AS requests, total(r.days) AS days, total(")
                                     + groupDays
                                     + QStringLiteral(") AS inRange FROM leave_requests r INDEXED BY idx_leave_requests_day_groups ")
                                     + unscoped.where() + QStringLiteral(" GROUP BY r.employee_id LIMIT -1) g ") + staff.where(),
                                 groupArgs);
    }
    if (!result.rows.empty()) {
        totals.rows = result.rows.front()[0].toInt();
        totals.days = static_cast<qint64>(result.rows.front()[1].toReal());
        totals.daysInRange = static_cast<qint64>(result.rows.front()[2].toReal());
    }
    return totals;
}

std::vector<HrLeaveRequestLine> loadHrLeaveTransactionPage(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f,
                                                           const HrReportPage& page)
{
    const ReportSqlFilter filter = requestConditions(tenantId, f, true);
    // The list's own order also ends each other sort, so equal values keep a fixed sequence and no
    // row repeats or goes missing between pages.
    const QString own = QStringLiteral("r.from_date DESC, r.id");
    const QString ownReversed = QStringLiteral("r.from_date ASC, r.id DESC");
    // The days in range sort by the request's span cut to the period, in whole seconds.
    const std::map<QString, QString> sortable{
        {QStringLiteral("attendanceEmployee"), QStringLiteral("lower(COALESCE(e.name, '—'))")},
        {QStringLiteral("department"), QStringLiteral("lower(COALESCE(dp.name, '—'))")},
        {QStringLiteral("leaveType"), QStringLiteral("lower(COALESCE(lt.name, '—'))")},
        {QStringLiteral("leaveFrom"), QStringLiteral("r.from_date")},
        {QStringLiteral("leaveTo"), QStringLiteral("r.to_date")},
        {QStringLiteral("leaveDays"), QStringLiteral("r.days")},
        {QStringLiteral("hrLeaveDaysInRange"), QStringLiteral("(min(r.to_date, ?) - max(r.from_date, ?))")},
        {QStringLiteral("leaveIsPaid"), QStringLiteral("COALESCE(lt.is_paid, 1)")},
        {QStringLiteral("status"), QStringLiteral("(CASE r.status WHEN 'approved' THEN 1 WHEN 'rejected' THEN 2 ELSE 0 END)")},
        {QStringLiteral("attendanceNote"), QStringLiteral("lower(COALESCE(r.note, '—'))")},
    };
    QString order = own;
    SqlArgs orderArgs;
    // The row number follows the own order, so descending flips the id as well as the date; the
    // result is the exact reverse.
    if (page.sortKey == QStringLiteral("srNo")) {
        order = page.ascending ? own : ownReversed;
    } else if (page.sortKey) {
        const auto found = sortable.find(*page.sortKey);
        if (found != sortable.end()) {
            order = found->second + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
            if (*page.sortKey == QStringLiteral("hrLeaveDaysInRange")) {
                // An open side takes the widest 64-bit value, so min or max simply returns the
                // request's own date. The last bound goes first because min stands first in the
                // expression.
                const qint64 last = f.scope.to ? QDateTime(f.scope.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch()
                                               : std::numeric_limits<qint64>::max();
                const qint64 first = f.scope.from ? f.scope.from->toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
                orderArgs = {SqlValue(last), SqlValue(first)};
            }
        }
    }
    // Variables follow the placeholders in the text: the two joins, the WHERE, the ORDER BY, then
    // LIMIT and OFFSET. A new placeholder needs its value at the matching place here.
    SqlArgs args{SqlValue(tenantId), SqlValue(tenantId)};
    for (const SqlValue& v : filter.variables())
        args.push_back(v);
    for (const SqlValue& v : orderArgs)
        args.push_back(v);
    // A negative LIMIT means no limit in SQLite, so it is raised to 0 and yields an empty page
    // instead of the whole list.
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    return linesOf(db.customSelect(QStringLiteral("SELECT ") + kColumns
                                       + QStringLiteral(" FROM leave_requests r"
                                                        " LEFT JOIN employees e ON e.id = r.employee_id AND e.tenant_id = r.tenant_id"
                                                        " LEFT JOIN departments dp ON dp.id = e.department_id AND dp.tenant_id = ?"
                                                        " LEFT JOIN leave_types lt ON lt.id = r.leave_type_id AND lt.tenant_id = ? ")
                                       + filter.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?"),
                                   args),
                   f);
}

// Collects per employee first, then walks the employees, so the lines follow their order.
// Employees without requests get no line, and groups of employees not in the list are dropped.
std::vector<HrLeaveSummaryLine> hrLeaveSummary(const std::vector<HrLeaveDayGroup>& requests, const std::vector<HrLeaveTypeRef>& types,
                                               const std::vector<const HrEmployeeRef*>& employees)
{
    QHash<QString, HrLeaveSummaryLine> byEmployee;
    for (const HrLeaveDayGroup& r : requests) {
        HrLeaveSummaryLine& line = byEmployee[r.employeeId];
        line.employeeId = r.employeeId;
        // Requests are counted whatever their status; only the days are split by it.
        line.requests += r.requests;
        if (r.status == QLatin1String(LeaveRequestStatus::approved)) {
            // Approved days are counted twice over, once here and once as paid or unpaid: 5 paid
            // and 2 unpaid days give approved 7, paid 5, unpaid 2.
            line.approved += r.daysInRange;
            const HrLeaveTypeRef* type = typeOf(types, r.leaveTypeId);
            // A type not found counts as paid.
            (type && !type->isPaid ? line.unpaid : line.paid) += r.daysInRange;
        } else if (r.status == QLatin1String(LeaveRequestStatus::pending)) {
            line.pending += r.daysInRange;
        } else if (r.status == QLatin1String(LeaveRequestStatus::rejected)) {
            line.rejected += r.daysInRange;
        }
    }
    std::vector<HrLeaveSummaryLine> lines;
    for (const HrEmployeeRef* e : employees) {
        const auto found = byEmployee.constFind(e->id);
        if (found != byEmployee.constEnd())
            lines.push_back(*found);
    }
    return lines;
}

std::vector<HrLeaveBalanceLine> hrLeaveBalances(const std::vector<HrLeaveDayGroup>& requests, const std::vector<HrLeaveTypeRef>& types,
                                                const std::vector<const HrEmployeeRef*>& employees,
                                                const std::optional<QString>& leaveTypeId)
{
    std::vector<const HrLeaveTypeRef*> live;
    for (const HrLeaveTypeRef& t : types)
        if (!t.isDeleted && (!leaveTypeId || t.id == *leaveTypeId))
            live.push_back(&t);
    std::stable_sort(live.begin(), live.end(), [](const HrLeaveTypeRef* a, const HrLeaveTypeRef* b) {
        return a->name.toLower() < b->name.toLower();
    });
    // (employee, type) → taken, pending
    QHash<QString, std::pair<int, int>> days;
    for (const HrLeaveDayGroup& r : requests) {
        // The separator keeps joined ids apart: without it employee "a1" with type "2" and
        // employee "a" with type "12" would share one key. The lookup further down has to build
        // the key the same way.
        auto& [taken, pending] = days[r.employeeId + u'\x1f' + r.leaveTypeId];
        if (r.status == QLatin1String(LeaveRequestStatus::approved))
            taken += r.daysInRange;
        else if (r.status == QLatin1String(LeaveRequestStatus::pending))
            pending += r.daysInRange;
    }
    std::vector<HrLeaveBalanceLine> lines;
    for (const HrEmployeeRef* e : employees)
        for (const HrLeaveTypeRef* t : live) {
            const auto [taken, pending] = days.value(e->id + u'\x1f' + t->id, {0, 0});
            // A type without an allowance is shown only to employees who took or asked for days of
            // it.
            if (t->defaultDays == 0 && taken == 0 && pending == 0)
                continue;
            // Pending days do not lower the balance: 10 allowed, 4 taken and 3 pending leave 6.
            // Taking 12 of 10 gives -2, and a type without an allowance has no balance at all
            // rather than 0.
            lines.push_back({e->id, t->id, t->name, t->defaultDays, taken, pending,
                             t->defaultDays > 0 ? std::optional<int>(t->defaultDays - taken) : std::nullopt});
        }
    return lines;
}

// The result points into lookups.employees, so the lookups have to outlive it unchanged. A filter
// that is not set lets each employee through, those that are set must all match, and the lookup
// order is kept.
std::vector<const HrEmployeeRef*> hrScopedEmployees(const HrLookups& lookups, const HrReportFilter& f)
{
    std::vector<const HrEmployeeRef*> scoped;
    for (const HrEmployeeRef& e : lookups.employees)
        if ((!f.employeeId || e.id == *f.employeeId) && (!f.departmentId || e.departmentId == *f.departmentId)
            && (!f.designationId || e.designationId == *f.designationId))
            scoped.push_back(&e);
    return scoped;
}
