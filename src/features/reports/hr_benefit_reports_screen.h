#pragma once

#include "domain/reports/hr_benefit_report_queries.h"
#include "features/reports/hr_reports_common.h"
#include "ui/state/report_environment.h"
#include "ui/widgets/report_tabs_screen.h"

// The name the benefit reports' tabs are registered under.
inline constexpr char kHrBenefitReportTabs[] = "hr_benefits";

// Built from what the tabs read; every cell as the table and the PDF show it. Amounts are in the
// base currency at the rate the books kept; the heading and a tile name any at today's rate.
ReportModel hrAdvanceModel(const HrAdvanceTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrAdvanceRows(const std::vector<HrAdvanceLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrLoanModel(const std::vector<HrLoanLine>& lines, const HrLookups& lookups, const TranslateFunction& tr);
ReportModel hrRepaymentModel(const HrRepaymentTotals& totals, const TranslateFunction& tr);
QList<ReportRow> hrRepaymentRows(const std::vector<HrRepaymentLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr);

QList<ReportTabSpec> hrBenefitReportTabs();
ReportScreenSpec hrBenefitReportsScreenSpec();

// "/reports/hr/benefits": salary advances, staff loans and their repayments on the declared report tabs.
class HrBenefitReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit HrBenefitReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                    QWidget* parent = nullptr);
};
