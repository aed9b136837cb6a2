/*
 * Declares the payroll report screen and the functions its tabs are made of: for each report one
 * function makes the head with totals from the sums, and another makes the rows of one page from
 * payslip lines.
 */
#pragma once

#include "domain/reports/hr_workforce_queries.h"
#include "features/reports/hr_reports_common.h"
#include "ui/state/report_environment.h"
#include "ui/widgets/report_tabs_screen.h"

// The name the payroll reports' tabs are registered under.
inline constexpr char kHrPayrollReportTabs[] = "hr_payroll";

HrPayslipFilter hrPayslipFilterOf(const ReportParams& params);

// The returned model holds no rows, only their count; they come from the rows function, page by
// page.
ReportModel hrPayrollSummaryModel(const HrPayslipTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrPayrollSummaryRows(const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups,
                                      const TranslateFunction& tr);
ReportModel hrPayrollDeductionModel(const HrPayslipTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrPayrollDeductionRows(const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups);
ReportModel hrSalaryPaymentModel(const HrPayslipTotals& totals, const TranslateFunction& tr);
// The offset is the number of rows before this page and starts the serial numbers. The translation
// function serves the account names and is empty by default.
QList<ReportRow> hrSalaryPaymentRows(const std::vector<HrPayslipLine>& lines, int offset, const HrLookups& lookups,
                                     const TranslateFunction& tr = {});

QList<ReportTabSpec> hrPayrollReportTabs();
ReportScreenSpec hrPayrollReportsScreenSpec();

// "/reports/hr/payroll": payslips, their deductions and the salary payments.
class HrPayrollReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit HrPayrollReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                    QWidget* parent = nullptr);
};
