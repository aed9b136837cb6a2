#pragma once

#include "features/reports/hr_reports_common.h"
#include "ui/state/report_environment.h"
#include "ui/widgets/report_tabs_screen.h"

// The name the attendance reports' tabs are registered under.
inline constexpr char kHrAttendanceReportTabs[] = "hr_attendance";

// Built from what the tabs read; every cell as the table and the PDF show it.
ReportModel hrAttendanceSummaryModel(const std::vector<HrAttendanceCount>& counts, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrDailyModel(const HrLineTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrDailyRows(const std::vector<HrAttendanceLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrLateEarlyModel(const HrLineTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrLateEarlyRows(const std::vector<HrAttendanceLine>& lines, int offset, const HrLookups& lookups,
                                 const TranslateFunction& tr);
ReportModel hrAbsenceModel(const HrLineTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrAbsenceRows(const std::vector<HrAttendanceLine>& lines, int offset, const HrLookups& lookups);
ReportModel hrOvertimeModel(const std::vector<HrOvertimeSum>& sums, const HrLookups& lookups, const TranslateFunction& tr);

// The attendance reports' tabs in tab order, and their screen.
QList<ReportTabSpec> hrAttendanceReportTabs();
ReportScreenSpec hrAttendanceReportsScreenSpec();

// "/reports/hr/attendance": attendance and overtime, on the declared tabs of the report framework.
class HrAttendanceReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit HrAttendanceReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                       QWidget* parent = nullptr);
};
