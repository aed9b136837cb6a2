#pragma once

#include "domain/reports/hr_workforce_queries.h"
#include "features/reports/hr_reports_common.h"
#include "ui/state/report_environment.h"
#include "ui/widgets/report_tabs_screen.h"

// The name the employee reports' tabs are registered under.
inline constexpr char kHrEmployeeReportTabs[] = "hr_employees";

// The six chips' values of an employee report tab.
HrWorkforceFilter hrWorkforceFilterOf(const ReportParams& params);

// Built from what the tabs read; every cell as the table and the PDF show it.
ReportModel hrWorkforceSummaryModel(const HrWorkforceFigures& figures, const TranslateFunction& tr);
ReportModel hrEmployeeMasterModel(const std::vector<HrEmployeeLine>& lines, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrSalaryTaxModel(const std::vector<HrEmployeeLine>& lines, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrEmployeeStatusModel(const std::vector<HrEmployeeLine>& lines, const HrLookups& lookups, const QDateTime& now,
                                  const TranslateFunction& tr);
// "2 years 3 months", "0 months"; "—" when the joining date lies after the end.
QString hrServiceLengthText(std::optional<qint64> days, const TranslateFunction& tr);
// Two decimals with a "," between groups of three: 1234567.5 is "1,234,567.50".
QString hrMoney(double x);

QList<ReportTabSpec> hrEmployeeReportTabs();
ReportScreenSpec hrEmployeeReportsScreenSpec();

// "/reports/hr/employees": workforce figures, the master list, salary tax and status.
class HrEmployeeReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit HrEmployeeReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                     QWidget* parent = nullptr);
};
