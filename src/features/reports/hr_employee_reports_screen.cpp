/*
 * Turns employee records and workforce figures into four report tabs: a summary, a master list, a
 * salary tax list and a status list. hrEmployeeReportTabs gives each tab a compute function, which
 * reads the chips through hrWorkforceFilterOf, loads the tenant's data and lookups, and passes
 * them to one model builder. The builders only format and add up what they are handed and never
 * touch the database. Cells meet their columns by position, so a column list and the rows and
 * totals built for it must change together.
 */
#include "features/reports/hr_employee_reports_screen.h"

#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/reports/hr_report_format.h"
#include "features/reports/report_icon_state.h"

#include <QLocale>
#include <QPainter>

namespace {
namespace hr_employee_reports_screen {

// Stands in for a missing name, date, tax or service length, so that a gap is not read as a zero
// or a blank. The inner namespace keeps this constant apart from the one of the same name in the
// leave reports, even if both sources end up in one translation unit.
const QString kDash = QStringLiteral("—");

// In these lists the first flag sits on serial, figure and money columns, the second on dates.
const QList<HrColumn> kSummaryColumns{{"description"}, {"total", true}};
// Salary is the ninth column, and hrEmployeeMasterModel places its sum after eight other cells. A
// column added before it needs one more cell in each row and one more blank in the totals.
const QList<HrColumn> kMasterColumns{{"srNo", true},    {"attendanceEmployee"}, {"gender"},        {"department"},
                                     {"designation"},   {"shift"},              {"joiningDate", false, true},
                                     {"payslipType"},   {"salary", true},       {"currency"},      {"phone"},
                                     {"status"}};
// Salary, tax amount and net are the sixth, eighth and ninth columns; the totals in
// hrSalaryTaxModel rely on those places.
const QList<HrColumn> kSalaryTaxColumns{{"srNo", true},      {"attendanceEmployee"}, {"department"},      {"designation"},
                                        {"payslipType"},     {"salary", true},       {"taxType"},         {"taxAmount", true},
                                        {"netAfterTax", true}, {"currency"},         {"taxpayerId"},      {"bankName"},
                                        {"accountHolderName"}, {"bankAccountNumber"}};
const QList<HrColumn> kStatusColumns{{"srNo", true},  {"attendanceEmployee"},        {"department"},
                                     {"designation"}, {"joiningDate", false, true}, {"leavingDate", false, true},
                                     {"hrServiceLength"}, {"status"}};

ReportCell text(const QString& t)
{
    return ReportCell::ofText(t);
}
// An absent value and an empty string both give the dash.
ReportCell textOrDash(const std::optional<QString>& t)
{
    return ReportCell::ofText(t && !t->isEmpty() ? *t : kDash);
}
// Only an id without an entry gives the dash; a stored name comes back as it is, even an empty
// one.
QString nameOr(const QHash<QString, QString>& names, const QString& id)
{
    return names.value(id, kDash);
}
QString shiftName(const HrLookups& lookups, const QString& id)
{
    const HrShiftRef* s = lookups.shift(id);
    return s ? s->name : kDash;
}
// Any status other than active gets the inactive label.
QString statusLabel(const QString& status, const TranslateFunction& tr)
{
    return tr(status == EmployeeStatus::active ? QStringLiteral("assetStatusActive") : QStringLiteral("employeeStatusInactive"));
}
// The width comes from the model itself, so hrReportModel must have set the columns before the
// first row is added.
void addFitted(ReportModel& model, QList<ReportCell> cells)
{
    model.addRow(hrFitRow(std::move(cells), model.columns.size()));
}
// Totals may list fewer cells than there are columns: the master list passes 9 for its 12 and
// leaves the rest to hrFitRow.
void setFittedTotals(ReportModel& model, QList<ReportCell> cells)
{
    model.setTotals(hrFitRow(std::move(cells), model.columns.size()));
}

// Salaries and taxes are the employees' terms of today, so today's rates value them; the print
// heading and a tile say so.
void sayTodaysRates(ReportModel& model, double amount, const TranslateFunction& tr)
{
    // One text serves as the heading's value and as the tile's label. Both callers pass the
    // finished sum of the salary column, so this has to come after their loops; an empty list
    // still gets the note, with a tile of zero.
    const QString valued = tr(QStringLiteral("hrTermsAtCurrentRate"));
    model.meta << ReportMetaLine{tr(QStringLiteral("salary")), valued};
    model.tiles << ReportTile{valued, ReportCell::ofMoney(amount), ReportTile::Tone::Neutral};
}

// Two figures over a person, the workforce reports' mark.
QIcon workforceIcon()
{
    // Qt counts arc angles in sixteenths of a degree from three o'clock, anticlockwise. A sweep of
    // 180 * 16 is therefore the upper half of the ellipse, which makes the shoulders under each
    // head.
    return reportLineIcon([](QPainter& p) {
        p.drawEllipse(QPointF(5, 4), 2.2, 2.2);
        p.drawArc(QRectF(1, 7.5, 8, 7), 0, 180 * 16);
        p.drawEllipse(QPointF(11, 5), 1.8, 1.8);
        p.drawArc(QRectF(8.5, 8, 6, 6), 0, 180 * 16);
    });
}

// For chips with a fixed choice: each option pairs a translation key with the value the filter
// receives. The id must equal the name hrWorkforceFilterOf passes to params.choice, or the choice
// would have no effect.
ReportFilterSpec option(const char* id, const char* labelKey, QList<ReportFilterOption> options)
{
    return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(labelKey), std::move(options), {}, {}};
}
ReportFilterSpec genderChip()
{
    return option("gender", "gender", {{QStringLiteral("male"), QString(Gender::male)}, {QStringLiteral("female"), QString(Gender::female)}});
}
ReportFilterSpec payslipTypeChip()
{
    return option("payslip_type", "payslipType",
                  {{QStringLiteral("hourly"), QString(PayslipType::hourly)},
                   {QStringLiteral("daily"), QString(PayslipType::daily)},
                   {QStringLiteral("monthly"), QString(PayslipType::monthly)}});
}
ReportFilterSpec statusChip()
{
    return option("status", "status",
                  {{QStringLiteral("assetStatusActive"), QString(EmployeeStatus::active)},
                   {QStringLiteral("employeeStatusInactive"), QString(EmployeeStatus::inactive)}});
}

} // namespace hr_employee_reports_screen
} // namespace

// Shared by all four tabs, so the same chips select the same employees on each of them.
HrWorkforceFilter hrWorkforceFilterOf(const ReportParams& params)
{
    HrWorkforceFilter filter;
    filter.scope = hrReportFilterOf(params);
    // The chip called "status" means the employee's own status here. Whatever hrReportFilterOf put
    // into scope.status is dropped, and the choice acts through employeeStatus alone.
    filter.scope.status.reset();
    filter.gender = params.choice(QStringLiteral("gender"));
    filter.payslipType = params.choice(QStringLiteral("payslip_type"));
    filter.employeeStatus = params.choice(QStringLiteral("status"));
    return filter;
}

// The locale is fixed to English, so the separators do not follow the user's system settings.
QString hrMoney(double x)
{
    return QLocale(QLocale::English).toString(x, 'f', 2);
}

// Expects a day count that is absent or not negative. An absent count gives the dash, which
// differs from "0 months" for someone who joined less than 30 days before the end.
QString hrServiceLengthText(std::optional<qint64> days, const TranslateFunction& tr)
{
    using namespace hr_employee_reports_screen;
    if (!days)
        return kDash;
    // Years are taken as 365 days and months as 30, without a calendar, so the text is
    // approximate. For 800 days: 800 / 365 is 2 years, 70 days remain, and 70 / 30 is 2 months.
    const qint64 years = *days / 365;
    const QString months = QString::number((*days % 365) / 30) + u' ' + tr(QStringLiteral("months"));
    // Zero years are left out, while the months are shown even when they are zero: 90 days read "3
    // months", 365 days "1 years 0 months" in English words.
    return years == 0 ? months : QString::number(years) + u' ' + tr(QStringLiteral("years")) + u' ' + months;
}

ReportModel hrWorkforceSummaryModel(const HrWorkforceFigures& f, const TranslateFunction& tr)
{
    using namespace hr_employee_reports_screen;
    ReportModel model = hrReportModel(kSummaryColumns, "hrWorkforceSummary", "HR_Workforce_Summary.pdf", tr);
    // The order here is the order of both the table rows and the tiles. Each figure carries its
    // own cell kind, because counts, hours and money share the one "total" column.
    const QList<QPair<const char*, ReportCell>> figures{
        {"hrTotalEmployees", hrCountCell(f.total)},
        {"hrActiveEmployees", hrCountCell(f.active)},
        {"hrNewEmployees", hrCountCell(f.joined)},
        {"hrResignedEmployees", hrCountCell(f.resigned)},
        {"hrPresentToday", hrCountCell(f.presentToday)},
        {"hrAbsentToday", hrCountCell(f.absentToday)},
        {"hrOnLeaveToday", hrCountCell(f.onLeaveToday)},
        {"hrLateToday", hrCountCell(f.lateToday)},
        {"hrOvertimeHours", ReportCell::ofNumber(f.overtimeHours, hrNum(f.overtimeHours))},
        {"hrPendingLeaveRequests", hrCountCell(f.pendingLeave)},
        {"hrOutstandingAdvances", ReportCell::ofMoney(f.outstandingAdvances)},
        {"hrOutstandingLoans", ReportCell::ofMoney(f.outstandingLoans)},
        {"hrCurrentPayroll", ReportCell::ofMoney(f.currentPayroll)},
        {"hrUnpaidSalary", ReportCell::ofMoney(f.unpaidSalary)},
    };
    // Row and tile take the same label and cell, so the two displays cannot disagree.
    for (const auto& [key, value] : figures) {
        const QString label = tr(QString::fromLatin1(key));
        addFitted(model, {text(label), value});
        model.tiles << ReportTile{label, value, ReportTile::Tone::Neutral};
    }
    return model;
}

ReportModel hrEmployeeMasterModel(const std::vector<HrEmployeeLine>& lines, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_employee_reports_screen;
    ReportModel model = hrReportModel(kMasterColumns, "employeeMasterReport", "Employee_Master.pdf", tr);
    double salaries = 0;
    qint64 serial = 0;
    for (const HrEmployeeLine& e : lines) {
        // Converted before it is shown and summed, since salaries in different currencies cannot
        // be added as they stand. The currency column still names the employee's own currency, not
        // the one of the amount beside it.
        const double salary = e.salary * lookups.rateFor(e.currencyId);
        addFitted(model, {hrCountCell(++serial), text(e.name), text(tr(e.gender == Gender::female ? QStringLiteral("female") : QStringLiteral("male"))),
                          text(nameOr(lookups.departmentNames, e.departmentId)), text(nameOr(lookups.designationNames, e.designationId)),
                          text(shiftName(lookups, e.shiftId)), ReportCell::ofDate(e.joiningDate), text(tr(e.payslipType)),
                          ReportCell::ofMoney(salary), text(lookups.symbolFor(e.currencyId)), textOrDash(e.phone), text(statusLabel(e.status, tr))});
        salaries += salary;
    }
    // With no employees there is no totals row. Otherwise the second cell, under the names, holds
    // the head count, as serial has reached the number of lines.
    if (!lines.empty())
        setFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), text({}), text({}), text({}), text({}),
                                text({}), ReportCell::ofMoney(salaries)});
    sayTodaysRates(model, salaries, tr);
    return model;
}

// Tax is worked out in the employee's currency and converted afterwards. A salary of 1000 with a
// tax of 100 at a rate of 1.5 shows 1500, 150 and a net of 1350.
ReportModel hrSalaryTaxModel(const std::vector<HrEmployeeLine>& lines, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_employee_reports_screen;
    ReportModel model = hrReportModel(kSalaryTaxColumns, "employeeSalaryTaxReport", "Employee_Salary_Tax.pdf", tr);
    double salaries = 0, taxes = 0, nets = 0;
    qint64 serial = 0;
    for (const HrEmployeeLine& e : lines) {
        const double rate = lookups.rateFor(e.currencyId);
        // Must receive the unconverted salary: a fixed tax is an amount in the employee's
        // currency, and comparing or subtracting it after converting only one side would mix
        // currencies.
        const double tax = employeeTaxAmount(e.taxType, e.salary, e.taxValue);
        // The dash stays when the tax value is zero or less, whatever the tax type says. Above
        // zero, each type other than fixed is shown as a percentage.
        ReportCell label = text(kDash);
        if (e.taxValue > 0 && e.taxType == SalaryTaxType::fixed) {
            label = text(tr(QStringLiteral("taxFixedAmount")));
        } else if (e.taxValue > 0) {
            // The rate applied is capped at 100; the stored figure stays in the hint.
            label = text(hrMoney(std::min(e.taxValue, 100.0)) + u'%');
            // A stored 120 shows "100.00%" with "120.00%" as its hint; a stored 15 shows "15.00%"
            // and no hint.
            if (e.taxValue > 100)
                label = label.withHint(hrMoney(e.taxValue) + u'%');
        }
        addFitted(model, {hrCountCell(++serial), text(e.name), text(nameOr(lookups.departmentNames, e.departmentId)),
                          text(nameOr(lookups.designationNames, e.designationId)), text(tr(e.payslipType)), ReportCell::ofMoney(e.salary * rate),
                          label, ReportCell::ofMoney(tax * rate), ReportCell::ofMoney((e.salary - tax) * rate), text(lookups.symbolFor(e.currencyId)),
                          textOrDash(e.taxpayerId), textOrDash(e.bankName), textOrDash(e.accountHolder), textOrDash(e.accountNumber)});
        // The sums add unrounded products, so a total can differ by a cent from the sum of the
        // rounded cells above it.
        salaries += e.salary * rate;
        taxes += tax * rate;
        nets += (e.salary - tax) * rate;
    }
    if (!lines.empty())
        setFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), text({}), text({}), ReportCell::ofMoney(salaries),
                                text({}), ReportCell::ofMoney(taxes), ReportCell::ofMoney(nets)});
    sayTodaysRates(model, salaries, tr);
    return model;
}

// Takes the current time as an argument, so the service length of someone without a leaving date
// depends on the caller's clock and not on one read in here. It shows no amounts and has neither
// totals nor a note on rates.
ReportModel hrEmployeeStatusModel(const std::vector<HrEmployeeLine>& lines, const HrLookups& lookups, const QDateTime& now,
                                  const TranslateFunction& tr)
{
    using namespace hr_employee_reports_screen;
    ReportModel model = hrReportModel(kStatusColumns, "employeeStatusReport", "Employee_Status.pdf", tr);
    qint64 serial = 0;
    for (const HrEmployeeLine& e : lines)
        addFitted(model, {hrCountCell(++serial), text(e.name), text(nameOr(lookups.departmentNames, e.departmentId)),
                          text(nameOr(lookups.designationNames, e.designationId)), ReportCell::ofDate(e.joiningDate),
                          e.leavingDate ? ReportCell::ofDate(*e.leavingDate) : text(kDash),
                          text(hrServiceLengthText(hrServiceDays(e.joiningDate, e.leavingDate, now), tr)), text(statusLabel(e.status, tr))});
    return model;
}

QList<ReportTabSpec> hrEmployeeReportTabs()
{
    using namespace hr_employee_reports_screen;
    const QSet<QString> people{QStringLiteral("employees"), QStringLiteral("departments"), QStringLiteral("designations"),
                               QStringLiteral("shifts"), QStringLiteral("currencies")};
    // The gender, payslip type and status chosen on one tab narrow every tab, the summary's figures
    // too, so every tab shows the six chips.
    const QList<ReportFilterSpec> chips{hrEmployeeChip(), hrDepartmentChip(), hrDesignationChip(), genderChip(), payslipTypeChip(), statusChip()};

    // Besides the employee tables this names those behind attendance, leave, overtime, payroll,
    // advances and loans, because the summary draws figures from all these areas. A new figure
    // from another table needs that table added here.
    ReportTabSpec summary = hrReportTab("hr_workforce_summary", "hrWorkforceSummary", "noEmployeesYet",
                                        people + QSet<QString>{QStringLiteral("attendance_records"), QStringLiteral("leave_requests"),
                                                               QStringLiteral("overtime_entries"), QStringLiteral("payroll_records"),
                                                               QStringLiteral("employee_advances"), QStringLiteral("employee_advance_recoveries"),
                                                               QStringLiteral("hr_loans"), QStringLiteral("hr_loan_repayments"),
                                                               QStringLiteral("journal_lines"), QStringLiteral("journal_entries")});
    summary.filters = chips;
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        // Loaded first and kept, because the loader of the figures needs the lookups too.
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrWorkforceSummaryModel(loadHrWorkforceFigures(db, params.tenant, hrWorkforceFilterOf(params), params.now, lookups), params.tr);
    };

    // The employee list of today's terms: not narrowed by the period, printed without it.
    const auto list = [&](const char* id, const char* labelKey, auto model) {
        // The lambda's captures by reference are only read during this call, and the spec keeps
        // its own copies of the tables and chips.
        ReportTabSpec spec = hrReportTab(id, labelKey, "noEmployeesYet", people);
        spec.filters = chips;
        spec.readsPeriod = false;
        spec.printsPeriod = false;
        // The builder is captured by value, as compute runs after this function has returned. Any
        // builder passed in must take lines, lookups and the translator, in that order.
        spec.compute = [model](AppDatabase& db, const ReportParams& params) {
            return model(loadHrEmployeeLines(db, params.tenant, hrWorkforceFilterOf(params)), HrLookups::load(db, params.tenant), params.tr);
        };
        return spec;
    };
    const ReportTabSpec master = list("hr_employee_master", "employeeMasterReport", &hrEmployeeMasterModel);
    const ReportTabSpec salaryTax = list("hr_employee_salary_tax", "employeeSalaryTaxReport", &hrSalaryTaxModel);

    // Built apart from the two lists above: its builder also needs the current time, and it keeps
    // the period settings hrReportTab gave it.
    ReportTabSpec status = hrReportTab("hr_employee_status", "employeeStatusReport", "noEmployeesYet", people);
    status.filters = chips;
    status.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrEmployeeStatusModel(loadHrEmployeeLines(db, params.tenant, hrWorkforceFilterOf(params), true),
                                     HrLookups::load(db, params.tenant), params.now, params.tr);
    };
    return {summary, master, salaryTax, status};
}

ReportScreenSpec hrEmployeeReportsScreenSpec()
{
    using namespace hr_employee_reports_screen;
    return hrReportScreenSpec(QStringLiteral("hrReports"), workforceIcon(), hrEmployeeReportTabs());
}

// A spec handed in replaces the standard one entirely; the standard tabs are built only when none
// is given.
HrEmployeeReportsScreen::HrEmployeeReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : hrEmployeeReportsScreenSpec(), std::move(environment), parent)
{
}
