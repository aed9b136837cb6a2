/*
 * Reads the attendance and overtime figures of the HR reports for one tenant, along with the
 * lookup tables that turn ids into names, rates and symbols. Attendance totals and counts split
 * the period into whole spans, answered from kept sums, and leftover seconds at either end,
 * answered from the attendance rows; the partial results are then added up. Pages of lines always
 * come from the rows. The tabs share one set of builders steered by Kind, and the employee scope
 * is applied through addHrEmployeeScope. Per-employee results follow the order of
 * HrLookups::employees, so the lookups must be loaded first.
 */
#include "domain/reports/hr_report_queries.h"

#include "base/localization/account_names.h"
#include "database/app_database.h"
#include "database/attendance_span_counts.h"

#include <algorithm>
#include <map>

namespace {

// The sort expressions in pageOf use the same dash for a missing name, so such rows sort by the
// text that stands in for it.
const QString kDash = QStringLiteral("—");

std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}
// Null must stay apart from 0, because minute 0 is midnight and a real clock time.
std::optional<int> optionalMinute(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(value.toInt()));
}

// The rules of worked, late and early minutes in SQL, the kept sums' own.
const QString kWorked = attendanceWorkedSql();
QString lateExpression()
{
    return attendanceLateSql();
}
QString earlyExpression()
{
    return attendanceEarlySql();
}

// Expects attendance_records under the alias a, as linesOf names it. The bounds here are the
// filter's own dates; rowConditions is the counterpart for bounds already worked out in seconds.
ReportSqlFilter attendanceConditions(const QString& tenantId, const HrReportFilter& f)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("a.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("a.date"), f.from, f.to);
    filter.eq(QStringLiteral("a.shift_id"), f.shiftId);
    addHrEmployeeScope(filter, QStringLiteral("a.employee_id"), tenantId, f);
    return filter;
}

// Daily applies the filter's status, Absence fixes it to absent, and LateEarly ignores it, joins
// the shift and keeps the rows with some lateness or early leaving.
enum class Kind { Daily, LateEarly, Absence };

// Used for pages. totalsOf repeats the same status conditions on its row ranges, so a change to a
// tab's conditions belongs in both places, or the totals stop matching the listed lines.
ReportSqlFilter conditionsOf(Kind kind, const QString& tenantId, const HrReportFilter& f)
{
    ReportSqlFilter filter = attendanceConditions(tenantId, f);
    if (kind == Kind::Daily)
        filter.eq(QStringLiteral("a.status"), f.status);
    if (kind == Kind::Absence)
        filter.add(QStringLiteral("a.status = 'absent'"));
    return filter;
}

// The rows of a tab with their figures, the shift joined for the lateness only. For the totals
// only the figures are selected, so the period's rows are read from the index alone.
QString linesOf(Kind kind, const QString& where, bool figuresOnly = false)
{
    // The shift join is an inner one, so a row whose shift is not found drops out of the late and
    // early tab. The other tabs skip the join and keep such rows.
    const bool lateEarly = kind == Kind::LateEarly;
    const QString shiftJoin = lateEarly ? QStringLiteral(" JOIN shifts s ON s.id = a.shift_id AND s.tenant_id = a.tenant_id") : QString();
    // pageOf sorts by these aliases, so renaming one means changing its sort expressions too. The
    // text ends in a comma because the figures follow directly.
    const QString row = figuresOnly ? QString()
                                    : QStringLiteral("a.id AS id, a.date AS d, a.employee_id AS emp, a.shift_id AS sid, a.check_in_minutes AS ci,"
                                                     " a.check_out_minutes AS co, a.status AS st, a.note AS note, ");
    // The last column's alias is appended after the choice, which is why the plain branch ends in
    // a bare 0: it becomes "0 AS late, 0 AS early".
    QString sql = QStringLiteral("SELECT ") + row + kWorked + QStringLiteral(" AS worked, ")
                  + (lateEarly ? lateExpression() + QStringLiteral(" AS late, ") + earlyExpression() : QStringLiteral("0 AS late, 0"))
                  + QStringLiteral(" AS early FROM attendance_records a") + shiftJoin + u' ' + where;
    // The outer SELECT lets the condition test the computed late and early columns by name instead
    // of repeating both expressions.
    if (lateEarly)
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") WHERE late > 0 OR early > 0");
    return sql;
}

// A period as whole spans of the kept sums and the seconds at either end read from the rows.
struct PeriodPieces {
    // When false, the kept sums are not read and rows alone cover the period. When true, an unset
    // firstSpan or lastSpan means the period is open on that side.
    bool spans = false;
    std::optional<qint64> firstSpan, lastSpan;
    // Ranges of seconds with both ends included; an unset end is open. They must not overlap each
    // other or the spans, since callers add all the results together.
    std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> rows;
};

// The period's first and last second, as a date range bounds a report.
std::pair<std::optional<qint64>, std::optional<qint64>> periodSeconds(const HrReportFilter& f)
{
    // The upper bound is stretched to the last second of its local day, so a to of 10:00 still
    // takes in that whole day. The lower bound is used exactly as given.
    return {f.from ? std::optional<qint64>(f.from->toSecsSinceEpoch()) : std::nullopt,
            f.to ? std::optional<qint64>(QDateTime(f.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch()) : std::nullopt};
}

// Splits the period so that each second is covered once. If a span were 100 seconds, 250 to 649
// would give spans 3 to 5 (300 to 599) and the row ranges 250 to 299 and 600 to 649.
PeriodPieces piecesOf(const HrReportFilter& f)
{
    const auto [from, to] = periodSeconds(f);
    // Integer division rounds towards zero, which is wrong for seconds before the epoch. With
    // spans of 100 seconds, -50 divides to 0 and the correction makes it -1, while -100 has no
    // remainder and stays -1.
    const auto floorSpan = [](qint64 seconds) {
        return seconds / kAttendanceSpanSeconds - (seconds % kAttendanceSpanSeconds < 0 ? 1 : 0);
    };
    PeriodPieces pieces;
    // The first span that starts at or after from, the last that ends at or before to.
    pieces.firstSpan = from ? std::optional<qint64>(floorSpan(*from + kAttendanceSpanSeconds - 1)) : std::nullopt;
    // Adding 1 to the inclusive end lets a period that closes exactly on a span's last second keep
    // that span: with 100 seconds per span, 699 gives span 6, while 698 gives 5.
    pieces.lastSpan = to ? std::optional<qint64>(floorSpan(*to + 1) - 1) : std::nullopt;
    // A period shorter than a span (or ending before it starts) reads its rows alone.
    if (pieces.firstSpan && pieces.lastSpan && *pieces.firstSpan > *pieces.lastSpan) {
        // Without this early return the two end ranges could overlap. With 100-second spans, 210
        // to 220 gives first span 3 and last span 1, and the code below would read 210 to 299 and
        // 200 to 220, both reaching outside the period and counting its rows twice.
        pieces.rows.push_back({from, to});
        return pieces;
    }
    // A period open on both sides ends up with spans and no row ranges, so the kept sums answer it
    // alone.
    pieces.spans = true;
    // A bound that falls exactly on a span's edge adds no range. The range stops one second before
    // the first span, because row ranges include both ends.
    if (from && *from < *pieces.firstSpan * kAttendanceSpanSeconds)
        pieces.rows.push_back({from, *pieces.firstSpan * kAttendanceSpanSeconds - 1});
    if (to && *to >= (*pieces.lastSpan + 1) * kAttendanceSpanSeconds)
        pieces.rows.push_back({(*pieces.lastSpan + 1) * kAttendanceSpanSeconds, to});
    return pieces;
}

// The chips' conditions on the kept sums (as a) of whole spans.
ReportSqlFilter spanConditions(const QString& tenantId, const HrReportFilter& f, const PeriodPieces& pieces)
{
    // The kept sums name the shift column shift_key, where the rows have shift_id. Status is not a
    // condition here; totalsOf picks the columns of one status instead.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("a.tenant_id"), tenantId);
    if (pieces.firstSpan)
        filter.add(QStringLiteral("a.span >= ?"), {SqlValue(*pieces.firstSpan)});
    if (pieces.lastSpan)
        filter.add(QStringLiteral("a.span <= ?"), {SqlValue(*pieces.lastSpan)});
    filter.eq(QStringLiteral("a.shift_key"), f.shiftId);
    addHrEmployeeScope(filter, QStringLiteral("a.employee_id"), tenantId, f);
    return filter;
}

// The same on the rows between two seconds.
ReportSqlFilter rowConditions(const QString& tenantId, const HrReportFilter& f, std::optional<qint64> from, std::optional<qint64> to)
{
    // The seconds come from piecesOf and are compared as they are. Widening them to whole days
    // here would count rows that the neighbouring spans already hold.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("a.tenant_id"), tenantId);
    if (from)
        filter.add(QStringLiteral("a.date >= ?"), {SqlValue(*from)});
    if (to)
        filter.add(QStringLiteral("a.date <= ?"), {SqlValue(*to)});
    filter.eq(QStringLiteral("a.shift_id"), f.shiftId);
    addHrEmployeeScope(filter, QStringLiteral("a.employee_id"), tenantId, f);
    return filter;
}

// Adds up row count, worked, late and early minutes over the pieces of the period. The same filter
// must select the same rows as pageOf, though most of a long period is read from the kept sums.
HrLineTotals totalsOf(AppDatabase& db, Kind kind, const QString& tenantId, const HrReportFilter& f)
{
    HrLineTotals totals;
    // Every query given to this must select rows, worked, late and early in that order. SQLite's
    // total() returns a real number, and 0.0 rather than null when nothing matches, so an empty
    // piece adds zeros.
    const auto add = [&](const SqlResult& result) {
        if (result.rows.empty())
            return;
        const auto& row = result.rows.front();
        totals.rows += static_cast<qint64>(row[0].toReal());
        totals.worked += static_cast<qint64>(row[1].toReal());
        totals.late += static_cast<qint64>(row[2].toReal());
        totals.early += static_cast<qint64>(row[3].toReal());
    };
    // The kept figures of the tab; a status the sums do not keep by name is read from the rows.
    static const QHash<QString, QString> byStatus{
        {QStringLiteral("present"), QStringLiteral("total(a.present), total(a.worked_present), 0, 0")},
        {QStringLiteral("late"), QStringLiteral("total(a.late), total(a.worked_late), 0, 0")},
        {QStringLiteral("absent"), QStringLiteral("total(a.absent), total(a.worked_absent), 0, 0")},
        {QStringLiteral("leave"), QStringLiteral("total(a.on_leave), total(a.worked_leave), 0, 0")}};
    // The one status that narrows the totals. It stays unset for the late and early tab, and for a
    // daily tab without a status filter.
    const std::optional<QString> status = kind == Kind::Absence ? std::optional<QString>(QStringLiteral("absent"))
                                          : kind == Kind::Daily ? f.status
                                                                : std::nullopt;
    // False for a status that has no entry in the map, which means the kept sums cannot answer it.
    const bool kept = !status || byStatus.contains(*status);
    // A row without a shift has no lateness; the late and early tab leaves it out.
    const QString figures = status ? byStatus.value(*status) : QStringLiteral("total(a.n), total(a.worked), 0, 0");
    PeriodPieces pieces = piecesOf(f);
    // The whole period becomes one row range. This must come before the spans are read, because
    // figures is an empty text for such a status and would not form a valid SELECT.
    if (!kept)
        pieces = {false, {}, {}, {periodSeconds(f)}};
    if (pieces.spans) {
        // For the late and early tab, the clock times are summed first and the shift's hours taken
        // off once per counted row. With late_in 995, late_rows 2 and a shift start of 480,
        // lateness is 995 - 960 = 35. For a shift from 1320 to 360 the end counts as 1800, so
        // early_rows 2 and early_out 3550 give 3600 - 3550 = 50. The capped counts add 1440 each.
        const ReportSqlFilter filter = spanConditions(tenantId, f, pieces);
        // The minutes late and early are the kept clock times less the shift's hours of today.
        if (kind == Kind::LateEarly)
            add(db.customSelect(QStringLiteral("SELECT total(a.marked), total(a.marked_worked), total(a.late_in - COALESCE(s.check_in_minutes, 0)"
                                               " * a.late_rows + 1440 * a.late_capped), total(COALESCE(s.check_out_minutes + (CASE WHEN"
                                               " s.check_out_minutes < s.check_in_minutes THEN 1440 ELSE 0 END), 0) * a.early_rows - a.early_out"
                                               " + 1440 * a.early_capped) FROM ")
                                    + kAttendanceSpanCountsTable
                                    + QStringLiteral(" a LEFT JOIN shifts s ON s.id = a.shift_key AND s.tenant_id = a.tenant_id ")
                                    + filter.where(),
                                filter.variables()));
        else
            add(db.customSelect(QStringLiteral("SELECT ") + figures + QStringLiteral(" FROM ") + kAttendanceSpanCountsTable
                                    + QStringLiteral(" a ") + filter.where(),
                                filter.variables()));
    }
    // At most two ranges next to spans, or a single one without them. linesOf applies the late and
    // early test itself, so only the status conditions are added here.
    for (const auto& [from, to] : pieces.rows) {
        ReportSqlFilter filter = rowConditions(tenantId, f, from, to);
        if (kind == Kind::Daily)
            filter.eq(QStringLiteral("a.status"), f.status);
        if (kind == Kind::Absence)
            filter.add(QStringLiteral("a.status = 'absent'"));
        add(db.customSelect(QStringLiteral("SELECT count(*), total(worked), total(late), total(early) FROM (")
                                + linesOf(kind, filter.where(), true) + u')',
                            filter.variables()));
    }
    return totals;
}

// Reads one page of a tab's lines straight from the attendance rows, since the kept sums hold no
// single lines. Sorting and cutting happen in SQL, so only the page's rows are loaded.
std::vector<HrAttendanceLine> pageOf(AppDatabase& db, Kind kind, const QString& tenantId, const HrReportFilter& f, const HrReportPage& page)
{
    const ReportSqlFilter filter = conditionsOf(kind, tenantId, f);
    // Newest first; rows of one day by their id, so every page cuts the same list.
    const QString own = QStringLiteral("l.d DESC, l.id");
    // Both keys are turned round, not just the date, so the reversed list is the exact mirror of
    // the normal one.
    const QString ownReversed = QStringLiteral("l.d ASC, l.id DESC");
    // Maps a column's label key to its sort expression. Names compare in lower case, and a missing
    // clock time counts as -1, which places it before midnight's 0. Outside the late and early tab
    // the two minute columns are constantly 0, so sorting by them leaves the default order.
    const std::map<QString, QString> sortable{
        {QStringLiteral("date"), QStringLiteral("l.d")},
        {QStringLiteral("attendanceEmployee"), QStringLiteral("lower(COALESCE(e.name, '—'))")},
        {QStringLiteral("department"), QStringLiteral("lower(COALESCE(dp.name, '—'))")},
        {QStringLiteral("designation"), QStringLiteral("lower(COALESCE(dg.name, '—'))")},
        {QStringLiteral("shift"), QStringLiteral("lower(COALESCE(sh.name, '—'))")},
        {QStringLiteral("checkIn"), QStringLiteral("COALESCE(l.ci, -1)")},
        {QStringLiteral("checkOut"), QStringLiteral("COALESCE(l.co, -1)")},
        {QStringLiteral("hrHoursWorked"), QStringLiteral("l.worked")},
        {QStringLiteral("status"), QStringLiteral("lower(l.st)")},
        {QStringLiteral("attendanceNote"), QStringLiteral("lower(COALESCE(l.note, '—'))")},
        {QStringLiteral("hrLateBy"), QStringLiteral("l.late")},
        {QStringLiteral("hrEarlyBy"), QStringLiteral("l.early")},
    };
    const QString order = hrPageOrder(page, own, ownReversed, sortable);
    // The values are bound by position and must follow the placeholders in the text: the inner
    // conditions, the tenant of the employee join, the tenant of the shift join, then limit and
    // offset.
    SqlArgs args = filter.variables();
    args.push_back(SqlValue(tenantId));
    args.push_back(SqlValue(tenantId));
    // SQLite reads a negative LIMIT as no limit at all, so a negative value is raised to 0 and
    // gives an empty page.
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    // The joins serve the order only; names are resolved through the lookups.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT l.id, l.d, l.emp, l.sid, l.ci, l.co, l.st, l.note, l.worked, l.late, l.early FROM (")
            + linesOf(kind, filter.where())
            + QStringLiteral(") l LEFT JOIN employees e ON e.id = l.emp AND e.is_deleted = 0 AND e.tenant_id = ?"
                             " LEFT JOIN departments dp ON dp.id = e.department_id AND dp.tenant_id = e.tenant_id"
                             " LEFT JOIN designations dg ON dg.id = e.designation_id AND dg.tenant_id = e.tenant_id"
                             " LEFT JOIN shifts sh ON sh.id = l.sid AND sh.tenant_id = ? ORDER BY ")
            + order + QStringLiteral(" LIMIT ? OFFSET ?"),
        args);
    std::vector<HrAttendanceLine> lines;
    lines.reserve(result.rows.size());
    // Columns are taken by position, so the SELECT list above and the field order of
    // HrAttendanceLine have to change together. Check-in, check-out and note keep null as unset.
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), QDateTime::fromSecsSinceEpoch(row[1].toInt()), row[2].toText(), row[3].toText(),
                         optionalMinute(row[4]), optionalMinute(row[5]), row[6].toText(), optionalText(row[7]),
                         static_cast<int>(row[8].toInt()), static_cast<int>(row[9].toInt()), static_cast<int>(row[10].toInt())});
    return lines;
}

} // namespace

// Loads the tenant's reference data in one go. Employees are the live ones, sorted by lower-cased
// name and then id, and that order is what the per-employee results follow.
HrLookups HrLookups::load(AppDatabase& db, const QString& tenantId)
{
    HrLookups lookups;
    const SqlArgs tenant{SqlValue(tenantId)};
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name, department_id, designation_id, currency_id FROM employees"
                                                          " WHERE tenant_id = ? AND is_deleted = 0 ORDER BY lower(name), id"),
                                           tenant)
                               .rows)
        lookups.employees.push_back({row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), optionalText(row[4])});
    // A table name cannot be a bound value, so it is put into the text; the callers below pass
    // fixed names. There is no is_deleted condition here, unlike for employees.
    const auto names = [&](const char* table, QHash<QString, QString>& into) {
        for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name FROM %1 WHERE tenant_id = ? ORDER BY rowid")
                                                   .arg(QLatin1String(table)),
                                               tenant)
                                   .rows)
            into.insert(row[0].toText(), row[1].toText());
    };
    names("departments", lookups.departmentNames);
    names("designations", lookups.designationNames);
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name, check_in_minutes, check_out_minutes FROM shifts"
                                                          " WHERE tenant_id = ? ORDER BY rowid"),
                                           tenant)
                               .rows)
        lookups.shifts.push_back({row[0].toText(), row[1].toText(), static_cast<int>(row[2].toInt()), static_cast<int>(row[3].toInt())});
    names("leave_types", lookups.leaveTypeNames);
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name, coalesce(is_system, 0) FROM accounts WHERE tenant_id = ? ORDER BY rowid"),
                                           tenant)
                               .rows) {
        lookups.accountNames.insert(row[0].toText(), row[1].toText());
        // Kept apart from the names because shownAccount passes this flag on when it resolves an
        // account's display name.
        if (row[2].toInt() != 0)
            lookups.systemAccounts.insert(row[0].toText());
    }
    bool baseFound = false;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT id, symbol, exchange_rate, is_base FROM currencies WHERE tenant_id = ? ORDER BY rowid"), tenant)
             .rows) {
        const QString id = row[0].toText();
        lookups.currencySymbols.insert(id, row[1].toText());
        const double rate = row[2].toReal();
        // A zero or negative rate is replaced by 1.0, the same value rateFor gives for an unknown
        // currency, so multiplying or dividing by it leaves an amount unchanged.
        lookups.rates.insert(id, rate > 0 ? rate : 1.0);
        // If several currencies are marked as base, the first by rowid supplies the symbol.
        if (!baseFound && row[3].toBool()) {
            lookups.baseSymbol = row[1].toText();
            baseFound = true;
        }
    }
    return lookups;
}

// Looks the employee up through an index built on demand, and returns null for an unknown id. The
// pointer leads into the employees vector, so it is valid only until that vector is changed.
const HrEmployeeRef* HrLookups::employee(const QString& id) const
{
    // The count alone decides whether the index is rebuilt, so entries must not be swapped or
    // given new ids in place after the first lookup.
    if (m_indexed != qsizetype(employees.size())) {
        m_employeeIndex.clear();
        for (qsizetype i = 0; i < qsizetype(employees.size()); ++i)
            if (!m_employeeIndex.contains(employees[size_t(i)].id))
                m_employeeIndex.insert(employees[size_t(i)].id, i);
        m_indexed = qsizetype(employees.size());
    }
    const auto found = m_employeeIndex.constFind(id);
    return found == m_employeeIndex.constEnd() ? nullptr : &employees[size_t(*found)];
}

// Searches the list from the start and returns null for an unknown id. The pointer leads into
// shifts and lasts as long as that vector is unchanged.
const HrShiftRef* HrLookups::shift(const QString& id) const
{
    const auto found = std::find_if(shifts.begin(), shifts.end(), [&](const HrShiftRef& s) { return s.id == id; });
    return found == shifts.end() ? nullptr : &*found;
}

// No currency and an unknown currency both give 1.0, so the amount counts as already being in the
// base currency.
double HrLookups::rateFor(const std::optional<QString>& currencyId) const
{
    return currencyId ? rates.value(*currencyId, 1.0) : 1.0;
}

QString HrLookups::symbolFor(const std::optional<QString>& currencyId) const
{
    if (!currencyId)
        return baseSymbol;
    const auto found = currencySymbols.constFind(*currencyId);
    return found == currencySymbols.constEnd() ? baseSymbol : *found;
}

// Accepts null, so the result of employee() can be passed in unchecked; an unknown department
// gives the dash as well.
QString HrLookups::departmentOf(const HrEmployeeRef* e) const
{
    return e ? departmentNames.value(e->departmentId, kDash) : kDash;
}

QString HrLookups::designationOf(const HrEmployeeRef* e) const
{
    return e ? designationNames.value(e->designationId, kDash) : kDash;
}

// An id that was not loaded gives the dash before tr is used. For the others, the system flag goes
// along with the stored name.
QString HrLookups::shownAccount(const QString& id, const std::function<QString(const QString&)>& tr) const
{
    const auto name = accountNames.constFind(id);
    if (name == accountNames.cend())
        return kDash;
    return account_names::partyAccount(*name, systemAccounts.contains(id), tr);
}

// Builds the text after ORDER BY. Sorting by status descending, for example, gives "lower(l.st)
// DESC, l.d DESC, l.id": the default order follows as a tie-break, so equal values keep a fixed
// place across pages. The row number column has no expression and picks the default order or its
// reverse. A missing or unknown key gives the default order.
QString hrPageOrder(const HrReportPage& page, const QString& own, const QString& ownReversed, const std::map<QString, QString>& sortable)
{
    if (page.sortKey == QStringLiteral("srNo"))
        return page.ascending ? own : ownReversed;
    if (page.sortKey) {
        const auto found = sortable.find(*page.sortKey);
        if (found != sortable.end())
            return found->second + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
    }
    return own;
}

// Limits a query to the tenant's live employees, narrowed by the employee, department and
// designation that are set. The subquery is added even when none is, so rows of deleted employees
// stay out of the results.
void addHrEmployeeScope(ReportSqlFilter& filter, const QString& employeeColumn, const QString& tenantId, const HrReportFilter& f)
{
    QString sub = employeeColumn + QStringLiteral(" IN (SELECT se.id FROM employees se WHERE se.tenant_id = ? AND se.is_deleted = 0");
    SqlArgs args{SqlValue(tenantId)};
    const auto narrow = [&](const char* column, const std::optional<QString>& value) {
        if (!value)
            return;
        // The text and its value grow together to keep placeholders and arguments in step. With an
        // employee and a department set, the arguments are tenant, employee, department.
        sub += QStringLiteral(" AND se.%1 = ?").arg(QLatin1String(column));
        args.push_back(SqlValue(*value));
    };
    narrow("id", f.employeeId);
    narrow("department_id", f.departmentId);
    narrow("designation_id", f.designationId);
    filter.add(sub + u')', args);
}

// Counts attendance by status for each employee, using the same split into spans and row ranges as
// totalsOf. The filter's status is not applied, so total covers the rows of every status.
std::vector<HrAttendanceCount> loadHrAttendanceCounts(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                                      const HrLookups& lookups)
{
    QHash<QString, HrAttendanceCount> byEmployee;
    const auto add = [&](const SqlResult& result) {
        for (const auto& row : result.rows) {
            // One employee can turn up in the spans and in both end ranges, so the figures are
            // added to the entry rather than replacing it.
            HrAttendanceCount& c = byEmployee[row[0].toText()];
            c.employeeId = row[0].toText();
            c.present += static_cast<int>(row[1].toInt());
            c.late += static_cast<int>(row[2].toInt());
            c.absent += static_cast<int>(row[3].toInt());
            c.leave += static_cast<int>(row[4].toInt());
            c.total += static_cast<int>(row[5].toInt());
        }
    };
    const PeriodPieces pieces = piecesOf(f);
    if (pieces.spans) {
        const ReportSqlFilter filter = spanConditions(tenantId, f, pieces);
        add(db.customSelect(QStringLiteral("SELECT a.employee_id, total(a.present), total(a.late), total(a.absent), total(a.on_leave),"
                                           " total(a.n) FROM ")
                                + kAttendanceSpanCountsTable + QStringLiteral(" a ") + filter.where()
                                + QStringLiteral(" GROUP BY a.employee_id"),
                            filter.variables()));
    }
    // The rows themselves at either end, through the employee index.
    for (const auto& [from, to] : pieces.rows) {
        const ReportSqlFilter filter = rowConditions(tenantId, f, from, to);
        // A comparison yields 1 or 0 in SQLite, so total() over it counts the matching rows. The
        // columns must stay in the order of the span query, because both results go through the
        // same add.
        add(db.customSelect(QStringLiteral("SELECT a.employee_id, total(a.status = 'present'), total(a.status = 'late'),"
                                           " total(a.status = 'absent'), total(a.status = 'leave'), count(*)"
                                           " FROM attendance_records a ")
                                + filter.where() + QStringLiteral(" GROUP BY a.employee_id"),
                            filter.variables()));
    }
    std::vector<HrAttendanceCount> counts;
    // Walking the lookups gives the hash a fixed order. Employees without attendance in the period
    // get no entry.
    for (const HrEmployeeRef& e : lookups.employees) {
        const auto found = byEmployee.constFind(e.id);
        if (found != byEmployee.constEnd())
            counts.push_back(*found);
    }
    return counts;
}

// Late days count as attended: 18 present and 2 late out of 25 give 80. Without any rows the
// result is 0 instead of a division by zero.
double hrAttendancePercent(const HrAttendanceCount& count)
{
    return count.total > 0 ? (count.present + count.late) * 100.0 / count.total : 0.0;
}

// An overnight shift ends at a smaller minute than it starts. A check-in more than 720 minutes
// before the start then belongs to the next day: for a shift from 1320 to 360, a check-in at 30
// becomes 1470 and is 150 minutes late, while 1300 stays as it is and gives 0.
int hrLateMinutes(int checkIn, int shiftIn, int shiftOut)
{
    const bool overnight = shiftOut < shiftIn;
    const int in = checkIn + (overnight && checkIn < shiftIn - 720 ? 1440 : 0);
    return std::clamp(in - shiftIn, 0, 1440);
}

// The check-out moves to the next day by the same 720-minute rule, and the shift's end moves with
// it. For a shift from 1320 to 360, leaving at 330 gives 1800 - 1770 = 30, and leaving at 1410,
// before midnight, gives 1800 - 1410 = 390.
int hrEarlyMinutes(int checkOut, int shiftIn, int shiftOut)
{
    const bool overnight = shiftOut < shiftIn;
    const int out = checkOut + (overnight && checkOut < shiftIn - 720 ? 1440 : 0);
    return std::clamp(shiftOut + (overnight ? 1440 : 0) - out, 0, 1440);
}

// Each totals function and its page function must pass the same Kind and filter, or the totals no
// longer describe the list being paged.
HrLineTotals loadHrDailyTotals(AppDatabase& db, const QString& tenantId, const HrReportFilter& f)
{
    return totalsOf(db, Kind::Daily, tenantId, f);
}
std::vector<HrAttendanceLine> loadHrDailyPage(AppDatabase& db, const QString& tenantId, const HrReportFilter& f, const HrReportPage& page)
{
    return pageOf(db, Kind::Daily, tenantId, f, page);
}
HrLineTotals loadHrLateEarlyTotals(AppDatabase& db, const QString& tenantId, const HrReportFilter& f)
{
    return totalsOf(db, Kind::LateEarly, tenantId, f);
}
std::vector<HrAttendanceLine> loadHrLateEarlyPage(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                                  const HrReportPage& page)
{
    return pageOf(db, Kind::LateEarly, tenantId, f, page);
}
HrLineTotals loadHrAbsenceTotals(AppDatabase& db, const QString& tenantId, const HrReportFilter& f)
{
    return totalsOf(db, Kind::Absence, tenantId, f);
}
std::vector<HrAttendanceLine> loadHrAbsencePage(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                                const HrReportPage& page)
{
    return pageOf(db, Kind::Absence, tenantId, f, page);
}

// Sums entries, hours and amount per employee over the overtime that is not deleted. The filter's
// shift and status play no part here.
std::vector<HrOvertimeSum> loadHrOvertimeSums(AppDatabase& db, const QString& tenantId, const HrReportFilter& f, const HrLookups& lookups)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("o.tenant_id"), tenantId);
    filter.add(QStringLiteral("o.is_deleted = 0"));
    filter.dateRange(QStringLiteral("o.date"), f.from, f.to);
    addHrEmployeeScope(filter, QStringLiteral("o.employee_id"), tenantId, f);
    QHash<QString, HrOvertimeSum> byEmployee;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT o.employee_id, count(*), total(o.hours), total(o.amount)"
                                                          " FROM overtime_entries o ")
                                               + filter.where() + QStringLiteral(" GROUP BY o.employee_id"),
                                           filter.variables())
                               .rows)
        byEmployee.insert(row[0].toText(), {row[0].toText(), static_cast<int>(row[1].toInt()), row[2].toReal(), row[3].toReal()});
    std::vector<HrOvertimeSum> sums;
    // Puts the sums in the lookups' order and leaves out employees without overtime in the period.
    for (const HrEmployeeRef& e : lookups.employees) {
        const auto found = byEmployee.constFind(e.id);
        if (found != byEmployee.constEnd())
            sums.push_back(*found);
    }
    return sums;
}
