/*
 * Turns payslips into three report tabs: a summary, the deductions and the salary payments. Each
 * tab works in two steps: compute sums the whole filtered set into a model with headings, totals
 * and a row count but no rows, and page reads one slice of payslips and turns it into cells. Both
 * steps build the same filter from the screen's choices, so the count and the pages describe the
 * same set. The column lists at the top fix the order on which headings, row cells, totals cells
 * and sort keys must agree.
 */
#include "features/reports/hr_payroll_reports_screen.h"

#include "base/localization/account_names.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/reports/hr_report_format.h"
#include "features/reports/report_icon_state.h"

#include <QPainter>

namespace {
namespace hr_payroll_reports_screen {

// Shown where a payslip has nothing to give: an employee the lookups do not hold, no payment date,
// or no paying account.
const QString kDash = QStringLiteral("—");
// A Dari month names the two Solar Hijri months a Gregorian one spans ("قوس–جدی ۱۴۰۵").
constexpr int kMonthFlex = 4;

// The order here is also the order of the cells in hrPayrollSummaryRows and of the totals in
// hrPayrollSummaryModel, so a column added or moved here must be added or moved there too. After
// the key come number, date and width share: the serial number is a number of share 2, the paid-on
// column a date of the default share 3.
const QList<HrColumn> kSummaryColumns{{"srNo", true, false, 2},          {"payrollMonth", false, false, kMonthFlex},        {"attendanceEmployee"},    {"department"},
                                      {"basicSalary", true},   {"payrollOvertime", true}, {"payrollEarnings", true}, {"payrollDeductions", true},
                                      {"payrollNetSalary", true}, {"currency"},          {"status"},                {"payrollPaidOn", false, true}};
// Matched cell by cell by hrPayrollDeductionRows. The unpaid leave days are a plain count and take
// no rate; the four figures after them are money.
const QList<HrColumn> kDeductionColumns{{"srNo", true, false, 2},           {"payrollMonth", false, false, kMonthFlex},          {"attendanceEmployee"},      {"department"},
                                        {"hrUnpaidLeaveDays", true}, {"advancedSalary", true}, {"hrLoanInstallment", true}, {"hrOtherDeductions", true},
                                        {"payrollDeductions", true}, {"currency"}};
// The net salary is the sixth column here, which is why the totals of hrSalaryPaymentModel hold
// three blanks between the row count and the paid sum.
const QList<HrColumn> kPaymentColumns{{"srNo", true, false, 2},        {"payrollPaidOn", false, true}, {"payrollMonth", false, false, kMonthFlex},          {"attendanceEmployee"},
                                      {"department"},        {"payrollNetSalary", true},     {"currency"},              {"paidAccount"}};

ReportCell text(const QString& t)
{
    return ReportCell::ofText(t);
}
QString monthOf(const HrPayslipLine& l)
{
    return hrPayslipMonthText(l.calendar, l.periodYear, l.periodMonth);
}
// The lookup gives a null pointer for an employee it does not hold; the payslip then still gets
// its row, with a dash for the name.
QString employeeName(const HrLookups& lookups, const HrPayslipLine& l)
{
    const HrEmployeeRef* e = lookups.employee(l.employeeId);
    return e ? e->name : kDash;
}
QString departmentName(const HrLookups& lookups, const HrPayslipLine& l)
{
    return lookups.departmentOf(lookups.employee(l.employeeId));
}
// The date cell is made only when there is a date; an unpaid payslip gets a text cell with the
// dash in the same column.
ReportCell paidOn(const HrPayslipLine& l)
{
    return l.paidDate ? ReportCell::ofDate(*l.paidDate) : text(kDash);
}
// Multiplies a figure by the line's own rate before it is formatted, so payslips of different
// rates stand in one column on one scale: 200 at a rate of 70 becomes 14000.
ReportCell money(double amount, const HrPayslipLine& l)
{
    return ReportCell::ofMoney(amount * l.rate);
}
// Brings each row to the column count, so a row list that falls out of step with its column list
// still gives a table of even width.
QList<ReportRow> fitted(QList<ReportRow> rows, qsizetype count)
{
    for (ReportRow& row : rows)
        row.cells = hrFitRow(std::move(row.cells), count);
    return rows;
}
// Completes a head with what the sums tell. The totals row is set only when there are payslips, so
// an empty report shows no row of zeros. The callers list totals cells just as far as the last
// figure, and hrFitRow fills the rest: the summary gives 9 cells for 12 columns and gets 3 blanks.
ReportModel paged(ReportModel model, const HrPayslipTotals& totals, QList<ReportCell> totalCells, const TranslateFunction& tr)
{
    if (totals.rows > 0)
        model.setTotals(hrFitRow(std::move(totalCells), model.columns.size()));
    // No rows are added here: this count tells the screen how many there are to page through.
    model.pagedRowCount = static_cast<int>(totals.rows);
    // Placed by their period end: counted above the table so they are not missed.
    if (totals.paidWithoutDate > 0)
        model.tiles << ReportTile{tr(QStringLiteral("hrPaidWithoutDate")), hrCountCell(totals.paidWithoutDate), ReportTile::Tone::Negative};
    return model;
}

// Taken from the same lists as the headings, so that the label of a sorted column can be turned
// back into its key. A set other than All and Paid gets the deduction columns.
QStringList labelKeysOf(HrPayslipSet set)
{
    return hrColumnKeys(set == HrPayslipSet::All ? kSummaryColumns : set == HrPayslipSet::Paid ? kPaymentColumns : kDeductionColumns);
}

// A payslip with a coin, the payroll reports' mark.
QIcon payrollIcon()
{
    // The coin is centred near the sheet's lower right corner, at (11.5, 11) with radius 3, so the
    // two outlines overlap.
    return reportLineIcon([](QPainter& p) {
        p.drawRect(QRectF(1.5, 1.5, 9, 12));
        p.drawLine(QPointF(3.5, 4.5), QPointF(8.5, 4.5));
        p.drawLine(QPointF(3.5, 7), QPointF(8.5, 7));
        p.drawEllipse(QPointF(11.5, 11), 3, 3);
    });
}

// The chips' lists and the paying accounts of the tenant, deleted ones included.
ReportLookups payrollLookups(AppDatabase& db, const ReportParams& params)
{
    // Starts from the lists every HR report offers and adds the accounts, which the paid_account
    // chip finds under the name "accounts".
    ReportLookups lookups = loadHrReportLookups(db, params);
    // The program's own accounts (the default cash account) are offered in the reader's language.
    QList<ReportFilterOption> accounts;
    // A null is_system counts as 0, an account of the user's own. The order comes from the stored
    // name, so an account shown under a translated name keeps the place of its stored one.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name, coalesce(is_system, 0) FROM accounts WHERE tenant_id = ? "
                                                          "ORDER BY lower(name), id"),
                                           {SqlValue(params.tenant)})
                               .rows)
        accounts.append({account_names::partyAccount(row[1].toText(), row[2].toInt() != 0, params.tr), row[0].toText()});
    lookups.insert(QStringLiteral("accounts"), accounts);
    return lookups;
}

} // namespace hr_payroll_reports_screen
} // namespace

// Adds the paying account to the common HR filter. Compute and page both come through here, which
// keeps totals and rows on the same selection.
HrPayslipFilter hrPayslipFilterOf(const ReportParams& params)
{
    return {hrReportFilterOf(params), params.choice(QStringLiteral("paid_account"))};
}

ReportModel hrPayrollSummaryModel(const HrPayslipTotals& t, const TranslateFunction& tr)
{
    using namespace hr_payroll_reports_screen;
    // The cells follow kSummaryColumns: the word for total under the serial number, the row count
    // under the month, blanks under employee and department, then the five sums.
    return paged(hrReportModel(kSummaryColumns, "payrollSummaryReport", "Payroll_Summary.pdf", tr), t,
                 {text(tr(QStringLiteral("total"))), hrCountCell(t.rows), text({}), text({}), ReportCell::ofMoney(t.basic),
                  ReportCell::ofMoney(t.overtime), ReportCell::ofMoney(t.earnings), ReportCell::ofMoney(t.deductions), ReportCell::ofMoney(t.net)},
                 tr);
}

QList<ReportRow> hrPayrollSummaryRows(const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups,
                                      const TranslateFunction& tr)
{
    using namespace hr_payroll_reports_screen;
    QList<ReportRow> rows;
    // The serial number runs on across pages: with an offset of 50 the first row of the page is
    // number 51. It is raised before use, so the first page starts at 1.
    qint64 serial = offset;
    for (const HrPayslipLine& l : lines)
        rows.append({{hrCountCell(++serial), text(monthOf(l)), text(employeeName(lookups, l)), text(departmentName(lookups, l)),
                      money(l.basicSalary, l), money(l.overtimeAmount, l), money(l.earnings, l), money(l.deductions, l), money(l.net(), l),
                      text(lookups.symbolFor(l.currencyId)),
                      text(tr(l.status == PayrollStatus::paid ? QStringLiteral("payrollPaid") : QStringLiteral("payrollUnpaid"))), paidOn(l)},
                     std::nullopt});
    return fitted(std::move(rows), kSummaryColumns.size());
}

ReportModel hrPayrollDeductionModel(const HrPayslipTotals& t, const TranslateFunction& tr)
{
    using namespace hr_payroll_reports_screen;
    // The fifth cell is the sum of unpaid leave days and is shown as a count; the money sums
    // follow in column order up to all deductions.
    return paged(hrReportModel(kDeductionColumns, "payrollDeductionReport", "Payroll_Deductions.pdf", tr), t,
                 {text(tr(QStringLiteral("total"))), hrCountCell(t.rows), text({}), text({}), hrCountCell(t.unpaidLeaveDays),
                  ReportCell::ofMoney(t.advance), ReportCell::ofMoney(t.loan), ReportCell::ofMoney(t.other), ReportCell::ofMoney(t.deductions)},
                 tr);
}

QList<ReportRow> hrPayrollDeductionRows(const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups)
{
    using namespace hr_payroll_reports_screen;
    QList<ReportRow> rows;
    qint64 serial = offset;
    for (const HrPayslipLine& l : lines)
        rows.append({{hrCountCell(++serial), text(monthOf(l)), text(employeeName(lookups, l)), text(departmentName(lookups, l)),
                      hrCountCell(l.unpaidLeaveDays), money(l.advanceRecovered, l), money(l.loanDeduction, l), money(l.otherDeductions(), l),
                      money(l.deductions, l), text(lookups.symbolFor(l.currencyId))},
                     std::nullopt});
    return fitted(std::move(rows), kDeductionColumns.size());
}

ReportModel hrSalaryPaymentModel(const HrPayslipTotals& t, const TranslateFunction& tr)
{
    using namespace hr_payroll_reports_screen;
    return paged(hrReportModel(kPaymentColumns, "salaryPaymentReport", "Salary_Payments.pdf", tr), t,
                 {text(tr(QStringLiteral("total"))), hrCountCell(t.rows), text({}), text({}), text({}), ReportCell::ofMoney(t.paidNet)}, tr);
}

QList<ReportRow> hrSalaryPaymentRows(const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups,
                                     const TranslateFunction& tr)
{
    using namespace hr_payroll_reports_screen;
    QList<ReportRow> rows;
    qint64 serial = offset;
    // The amount is paidNetBase() as it stands, without the multiplication by the rate that
    // money() does on the other two tabs. The account name is looked up only when the payslip
    // names an account.
    for (const HrPayslipLine& l : lines)
        rows.append({{hrCountCell(++serial), paidOn(l), text(monthOf(l)), text(employeeName(lookups, l)), text(departmentName(lookups, l)),
                      ReportCell::ofMoney(l.paidNetBase()), text(lookups.symbolFor(l.currencyId)),
                      text(l.paidFromAccountId ? lookups.shownAccount(*l.paidFromAccountId, tr) : kDash)},
                     std::nullopt});
    return fitted(std::move(rows), kPaymentColumns.size());
}

QList<ReportTabSpec> hrPayrollReportTabs()
{
    using namespace hr_payroll_reports_screen;
    // A write to one of these tables makes the tabs stale. The list is shared by the three tabs,
    // so a table read by a new figure has to be added here.
    const QSet<QString> tables{QStringLiteral("payroll_records"), QStringLiteral("employees"),      QStringLiteral("departments"),
                               QStringLiteral("designations"),    QStringLiteral("currencies"),     QStringLiteral("accounts"),
                               QStringLiteral("journal_lines"),   QStringLiteral("journal_entries"), QStringLiteral("currency_ledger_entries")};
    const QList<ReportFilterSpec> scoped{hrEmployeeChip(), hrDepartmentChip(), hrDesignationChip()};
    // Chosen on the payments tab, it narrows every tab, so every tab shows it.
    const ReportFilterSpec account{QStringLiteral("paid_account"), QStringLiteral("paidAccount"), {}, QStringLiteral("accounts"), {}};
    // Each option pairs the key of its label with the stored status value that the filter
    // compares.
    const ReportFilterSpec status{QStringLiteral("status"), QStringLiteral("status"),
                                  {{QStringLiteral("payrollPaid"), QString(PayrollStatus::paid)},
                                   {QStringLiteral("payrollUnpaid"), QString(PayrollStatus::unpaid)}},
                                  {}, {}};
    // Builds one tab from a set, a function for its head and a function for its rows. The inner
    // lambdas capture these by value, because they are called long after this function has
    // returned; a reference to a local would dangle.
    const auto declare = [&](const char* id, const char* labelKey, const char* emptyKey, HrPayslipSet set, auto model, auto rows) {
        ReportTabSpec spec = hrReportTab(id, labelKey, emptyKey, tables);
        // The payments tab leaves out the status chip, since its set is the paid payslips already.
        spec.filters = set == HrPayslipSet::Paid ? scoped + QList<ReportFilterSpec>{account} : scoped + QList<ReportFilterSpec>{status, account};
        spec.compute = [set, model](AppDatabase& db, const ReportParams& params) {
            return model(loadHrPayslipTotals(db, params.tenant, set, hrPayslipFilterOf(params)), params.tr);
        };
        // The column keys are worked out once and kept in the lambda. The lookups are loaded again
        // for each page, so names changed between two pages are shown as they are now.
        spec.page = [set, rows, columns = labelKeysOf(set)](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
            const HrLookups lookups = HrLookups::load(db, params.tenant);
            return rows(loadHrPayslipPage(db, params.tenant, set, hrPayslipFilterOf(params), hrReportPageOf(request, columns, params.tr)),
                        request.offset, lookups, params.tr);
        };
        return spec;
    };
    // The deduction rows take no translation function, so a small lambda drops that argument to
    // fit the call made in declare.
    return {declare("hr_payroll_summary", "payrollSummaryReport", "payrollNothingYet", HrPayslipSet::All, &hrPayrollSummaryModel,
                    &hrPayrollSummaryRows),
            declare("hr_payroll_deductions", "payrollDeductionReport", "noDeductionsForPeriod", HrPayslipSet::WithDeductions,
                    &hrPayrollDeductionModel,
                    [](const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction&) {
                        return hrPayrollDeductionRows(lines, offset, lookups);
                    }),
            declare("hr_salary_payments", "salaryPaymentReport", "noSalaryPaymentsForPeriod", HrPayslipSet::Paid, &hrSalaryPaymentModel,
                    [](const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr) {
                        return hrSalaryPaymentRows(lines, offset, lookups, tr);
                    })};
}

ReportScreenSpec hrPayrollReportsScreenSpec()
{
    using namespace hr_payroll_reports_screen;
    // The common spec brings the standard HR lists; the next line replaces them with the ones that
    // include accounts. Without it the paid_account chip would have no list to offer.
    ReportScreenSpec spec = hrReportScreenSpec(QStringLiteral("payrollReports"), payrollIcon(), hrPayrollReportTabs());
    spec.lookups = &payrollLookups;
    return spec;
}

// A spec handed in takes the place of the whole default declaration, tabs and lookups included;
// the default is built only when none is given.
HrPayrollReportsScreen::HrPayrollReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : hrPayrollReportsScreenSpec(), std::move(environment), parent)
{
}
