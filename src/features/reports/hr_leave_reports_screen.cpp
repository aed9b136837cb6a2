/*
 * Shows staff leave in three report tabs: request counts per employee, the single requests, and
 * the balance per employee and leave type. The summary and balance tabs load day groups, leave
 * types and the employees in scope, have them combined, and build a whole model at once. The
 * transactions tab works in two steps: compute supplies the columns, totals and row count, and
 * page supplies the rows of one page. Both steps must use the same filter, or the totals would not
 * match the rows. The leave type chip gets its options from leaveLookups, which
 * hrLeaveReportsScreenSpec attaches to the screen.
 */
#include "features/reports/hr_leave_reports_screen.h"

#include "database/app_database.h"
#include "features/reports/report_icon_state.h"

#include <QPainter>

namespace {
namespace hr_leave_reports_screen {

const QString kDash = QStringLiteral("—");

// Rows and totals fill the columns by position, so a column moved here must move in
// hrLeaveSummaryModel as well.
const QList<HrColumn> kSummaryColumns{{"srNo", true},         {"attendanceEmployee"}, {"department"},
                                      {"hrLeaveRequests", true}, {"leaveApproved", true}, {"leavePending", true},
                                      {"leaveRejected", true}, {"leavePaid", true},     {"leaveUnpaid", true}};
// Used in three places: the model's columns, the width of the paged rows, and the column keys
// given to hrReportPageOf. Sharing the list keeps the page query and the table in step.
const QList<HrColumn> kTransactionColumns{{"srNo", true},       {"attendanceEmployee"},      {"department"},    {"leaveType"},
                                          {"leaveFrom", false, true}, {"leaveTo", false, true}, {"leaveDays", true},
                                          {"hrLeaveDaysInRange", true}, {"leaveIsPaid"},        {"status"},        {"attendanceNote"}};
const QList<HrColumn> kBalanceColumns{{"srNo", true},          {"attendanceEmployee"}, {"department"},
                                      {"leaveType"},           {"leaveDefaultDays", true}, {"hrLeaveTaken", true},
                                      {"hrLeavePendingDays", true}, {"hrLeaveBalance", true}};

ReportCell text(const QString& t)
{
    return ReportCell::ofText(t);
}

// Takes the result of a lookup directly: a null pointer, for an employee who is not found, gives
// the dash.
QString employeeName(const HrEmployeeRef* e)
{
    return e ? e->name : kDash;
}

// Returns a pointer into the caller's vector, or null when no type has the id. It is valid only
// while that vector lives and is not changed.
const HrLeaveTypeRef* typeOf(const std::vector<HrLeaveTypeRef>& types, const QString& id)
{
    const auto found = std::find_if(types.begin(), types.end(), [&](const HrLeaveTypeRef& t) { return t.id == id; });
    return found == types.end() ? nullptr : &*found;
}

// Serves all three tabs. The names must equal the chip ids; a tab that does not declare the status
// chip offers no choice for it.
HrLeaveFilter leaveFilterOf(const ReportParams& params)
{
    HrLeaveFilter f;
    f.scope = hrReportFilterOf(params);
    f.leaveTypeId = params.choice(QStringLiteral("leaveType"));
    f.status = params.choice(QStringLiteral("leaveStatus"));
    return f;
}

ReportLookups leaveLookups(AppDatabase& db, const ReportParams& params)
{
    ReportLookups lookups = loadHrReportLookups(db, params);
    // The key "leaveTypes" is what hrLeaveTypeChip refers to; if the two differed, the chip would
    // have no options. The tenant is bound as a parameter and limits the list to that tenant's own
    // types.
    lookups.insert(QStringLiteral("leaveTypes"),
                   readReportOptions(db, QStringLiteral("SELECT id, name FROM leave_types WHERE tenant_id = ? ORDER BY rowid"),
                                     {SqlValue(params.tenant)}));
    return lookups;
}

// A calendar sheet with a crescent: days away.
QIcon leaveIcon()
{
    // The arc starts at 60 degrees and sweeps 240 anticlockwise, in Qt's sixteenths of a degree.
    // That ends at 300 and leaves a gap of 120 degrees on the right, which gives the crescent.
    return reportLineIcon([](QPainter& p) {
        p.drawRect(QRectF(1.5, 2.5, 11, 10));
        p.drawLine(QPointF(1.5, 5.5), QPointF(12.5, 5.5));
        p.drawArc(QRectF(4.5, 6.5, 5, 5), 60 * 16, 240 * 16);
    });
}

} // namespace hr_leave_reports_screen
} // namespace

// Every status other than approved and rejected reads as pending, so a new status would need its
// own branch here.
QString hrLeaveStatusLabel(const QString& status, const TranslateFunction& tr)
{
    if (status == QLatin1String("approved"))
        return tr(QStringLiteral("leaveApproved"));
    if (status == QLatin1String("rejected"))
        return tr(QStringLiteral("leaveRejected"));
    return tr(QStringLiteral("leavePending"));
}

ReportModel hrLeaveSummaryModel(const std::vector<HrLeaveSummaryLine>& lines, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_leave_reports_screen;
    ReportModel model = hrReportModel(kSummaryColumns, "leaveSummaryReport", "Leave_Summary.pdf", tr);
    // The line type doubles as the accumulator: only its counters are filled, and they have to
    // start at zero by default.
    HrLeaveSummaryLine sum;
    qint64 serial = 0;
    for (const HrLeaveSummaryLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        hrAddFittedRow(model, {hrCountCell(++serial), text(employeeName(e)), text(lookups.departmentOf(e)), hrCountCell(l.requests),
                               hrCountCell(l.approved), hrCountCell(l.pending), hrCountCell(l.rejected), hrCountCell(l.paid),
                               hrCountCell(l.unpaid)});
        sum.requests += l.requests;
        sum.approved += l.approved;
        sum.pending += l.pending;
        sum.rejected += l.rejected;
        sum.paid += l.paid;
        sum.unpaid += l.unpaid;
    }
    // An empty list gets no totals row. The count under the employee names equals the number of
    // lines.
    if (!lines.empty())
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), hrCountCell(sum.requests),
                                  hrCountCell(sum.approved), hrCountCell(sum.pending), hrCountCell(sum.rejected), hrCountCell(sum.paid),
                                  hrCountCell(sum.unpaid)});
    return model;
}

// Holds no rows itself. The totals cover all requests that match the filter, not just the page on
// view, and the row count goes to hrPagedModel along with them.
ReportModel hrLeaveTransactionModel(const HrLeaveTotals& totals, const TranslateFunction& tr)
{
    using namespace hr_leave_reports_screen;
    ReportModel model = hrReportModel(kTransactionColumns, "leaveTransactionReport", "Leave_Transactions.pdf", tr);
    if (totals.rows > 0)
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(totals.rows), text({}), text({}), text({}), text({}),
                                  hrCountCell(totals.days), hrCountCell(totals.daysInRange)});
    return hrPagedModel(std::move(model), totals.rows);
}

// Builds the rows of one page; the lines must already be the page that starts at offset.
QList<ReportRow> hrLeaveTransactionRows(const std::vector<HrLeaveRequestLine>& lines, int offset, const HrLookups& lookups,
                                        const std::vector<HrLeaveTypeRef>& types, const TranslateFunction& tr)
{
    using namespace hr_leave_reports_screen;
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    // Numbering runs on across pages: with an offset of 50 the first row is number 51.
    qint64 serial = offset;
    for (const HrLeaveRequestLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        // The name is copied into the cell, so the pointer need not outlive the loop step. A
        // request whose type is not found shows a dash for the type and the paid label.
        const HrLeaveTypeRef* type = typeOf(types, l.leaveTypeId);
        rows.append({{hrCountCell(++serial), text(employeeName(e)), text(lookups.departmentOf(e)), text(type ? type->name : kDash),
                      ReportCell::ofDate(l.fromDate), ReportCell::ofDate(l.toDate), hrCountCell(l.days), hrCountCell(l.daysInRange),
                      text(tr(type && !type->isPaid ? QStringLiteral("leaveUnpaid") : QStringLiteral("leavePaid"))),
                      text(hrLeaveStatusLabel(l.status, tr)), hrTextOrDash(l.note.value_or(QString()))},
                     std::nullopt});
    }
    // There is no model at hand here, so the width comes from the column list that
    // hrLeaveTransactionModel uses too.
    return hrFitRows(std::move(rows), kTransactionColumns.size());
}

// One row stands for one employee and one leave type, so an employee can appear several times and
// the count in the totals is one of rows, not of people.
ReportModel hrLeaveBalanceModel(const std::vector<HrLeaveBalanceLine>& lines, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_leave_reports_screen;
    ReportModel model = hrReportModel(kBalanceColumns, "leaveBalanceReport", "Leave_Balance.pdf", tr);
    qint64 serial = 0, allowed = 0, taken = 0, balance = 0;
    for (const HrLeaveBalanceLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        // A type without allowance (unpaid leave) has no balance to fall below zero.
        const ReportCell balanceCell = l.balance ? hrCountCell(*l.balance) : text(tr(QStringLiteral("noAllowance")));
        hrAddFittedRow(model, {hrCountCell(++serial), text(employeeName(e)), text(lookups.departmentOf(e)), text(l.leaveTypeName),
                               hrCountCell(l.allowed), hrCountCell(l.taken), hrCountCell(l.pending), balanceCell});
        // A line without a balance adds nothing to the balance total, but its taken days still
        // count. Lines with 20 allowed, 5 taken, balance 15 and with 0 allowed, 3 taken, no
        // balance give totals of 20, 8 and 15.
        allowed += l.allowed;
        taken += l.taken;
        balance += l.balance.value_or(0);
    }
    // The pending column is left blank in the totals; its blank cell keeps the balance sum in the
    // last column.
    if (!lines.empty())
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), text({}), hrCountCell(allowed),
                                  hrCountCell(taken), text({}), hrCountCell(balance)});
    return model;
}

// Has no fixed options: the fourth field names the lookup list to take them from, so a screen
// using this chip must supply "leaveTypes", as leaveLookups does.
ReportFilterSpec hrLeaveTypeChip()
{
    return ReportFilterSpec{QStringLiteral("leaveType"), QStringLiteral("leaveType"), {}, QStringLiteral("leaveTypes"), {}};
}

QList<ReportTabSpec> hrLeaveReportTabs()
{
    using namespace hr_leave_reports_screen;
    const QSet<QString> tables{QStringLiteral("leave_requests"), QStringLiteral("leave_types"), QStringLiteral("employees"),
                               QStringLiteral("departments"), QStringLiteral("designations")};
    // Gives the tabs their common right, tables and four chips; each tab then adds its own compute
    // function. The table set is copied into the spec, so nothing refers to this function's locals
    // later.
    const auto tab = [&](const char* id, const char* labelKey, const char* emptyKey) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(labelKey);
        spec.right = QStringLiteral("reports.hr");
        spec.emptyKey = QString::fromLatin1(emptyKey);
        spec.tables = tables;
        spec.filters = {hrEmployeeChip(), hrDepartmentChip(), hrDesignationChip(), hrLeaveTypeChip()};
        return spec;
    };

    ReportTabSpec summary = tab("hr_leave_summary", "leaveSummaryReport", "noLeaveRequestsYet");
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        const HrLeaveFilter f = leaveFilterOf(params);
        // The lookups serve twice, for picking the employees in scope and for naming them in the
        // rows, and so are loaded once beforehand.
        return hrLeaveSummaryModel(
            hrLeaveSummary(loadHrLeaveDayGroups(db, params.tenant, f), loadHrLeaveTypes(db, params.tenant), hrScopedEmployees(lookups, f.scope)),
            lookups, params.tr);
    };

    // The status chip narrows this tab only: the others do not declare it.
    ReportTabSpec transactions = tab("hr_leave_transactions", "leaveTransactionReport", "noLeaveRequestsYet");
    transactions.filters << ReportFilterSpec{QStringLiteral("leaveStatus"),
                                             QStringLiteral("status"),
                                             {{QStringLiteral("leavePending"), QStringLiteral("pending")},
                                              {QStringLiteral("leaveApproved"), QStringLiteral("approved")},
                                              {QStringLiteral("leaveRejected"), QStringLiteral("rejected")}},
                                             {},
                                             {}};
    // Runs the totals query only; the rows are left to page.
    transactions.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrLeaveTransactionModel(loadHrLeaveTransactionTotals(db, params.tenant, leaveFilterOf(params)), params.tr);
    };
    // Builds its filter from the parameters in the same way as compute. The offset for the
    // numbering comes from the same request as the page itself, which keeps serials and rows
    // together.
    transactions.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrLeaveTransactionRows(loadHrLeaveTransactionPage(db, params.tenant, leaveFilterOf(params),
                                                                 hrReportPageOf(request, hrColumnKeys(kTransactionColumns), params.tr)),
                                      request.offset, lookups, loadHrLeaveTypes(db, params.tenant), params.tr);
    };

    // Its empty text speaks of leave types rather than requests, as balances are listed by type.
    ReportTabSpec balance = tab("hr_leave_balance", "leaveBalanceReport", "noLeaveTypesYet");
    balance.compute = [](AppDatabase& db, const ReportParams& params) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        const HrLeaveFilter f = leaveFilterOf(params);
        // The chosen leave type is passed once inside the filter and once on its own, because
        // loadHrLeaveTypes returns the tenant's types without regard to the filter.
        return hrLeaveBalanceModel(hrLeaveBalances(loadHrLeaveDayGroups(db, params.tenant, f), loadHrLeaveTypes(db, params.tenant),
                                                   hrScopedEmployees(lookups, f.scope), f.leaveTypeId),
                                   lookups, params.tr);
    };
    return {summary, transactions, balance};
}

ReportScreenSpec hrLeaveReportsScreenSpec()
{
    using namespace hr_leave_reports_screen;
    ReportScreenSpec spec = hrReportScreenSpec(QStringLiteral("leaveReports"), leaveIcon(), hrLeaveReportTabs());
    // Builds on the lists from loadHrReportLookups and adds the leave types, so the other chips
    // keep their source.
    spec.lookups = &leaveLookups;
    return spec;
}

// A given spec is used as it is, so it must bring its own lookups if its tabs use the leave type
// chip.
HrLeaveReportsScreen::HrLeaveReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : hrLeaveReportsScreenSpec(), std::move(environment), parent)
{
}
