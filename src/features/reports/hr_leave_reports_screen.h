#pragma once

#include "domain/reports/hr_leave_report_queries.h"
#include "features/reports/hr_reports_common.h"
#include "ui/state/report_environment.h"
#include "ui/widgets/report_tabs_screen.h"

// The name the leave reports' tabs are registered under.
inline constexpr char kHrLeaveReportTabs[] = "hr_leave";

// "leavePending" for any status but "approved" and "rejected".
QString hrLeaveStatusLabel(const QString& status, const TranslateFunction& tr);

// Built from what the tabs read; every cell as the table and the PDF show it.
ReportModel hrLeaveSummaryModel(const std::vector<HrLeaveSummaryLine>& lines, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrLeaveTransactionModel(const HrLeaveTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrLeaveTransactionRows(const std::vector<HrLeaveRequestLine>& lines, int offset, const HrLookups& lookups,
                                        const std::vector<HrLeaveTypeRef>& types, const TranslateFunction& tr);
ReportModel hrLeaveBalanceModel(const std::vector<HrLeaveBalanceLine>& lines, const HrLookups& lookups, const TranslateFunction& tr);

// The leave type chip over every leave type, deleted ones included, in read order.
ReportFilterSpec hrLeaveTypeChip();

QList<ReportTabSpec> hrLeaveReportTabs();
ReportScreenSpec hrLeaveReportsScreenSpec();

// "/reports/hr/leave": leave summary, requests and balances on the declared report tabs.
class HrLeaveReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit HrLeaveReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                  QWidget* parent = nullptr);
};
