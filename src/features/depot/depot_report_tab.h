#pragma once

#include "domain/reports/report_model.h"
#include "print/depot_report_pdf.h"
#include "ui/state/report_tab_declaration.h"

#include <functional>
#include <memory>

class AppDatabase;

// The screen's id of the depot's report tabs.
inline constexpr const char* kDepotReportTabs = "depot";

// The depot in/out report as a tab of the report frame: per live item what came in, went out
// and is left in the period, valued in the base currency at the period's average cost and shown
// in the report currency, with its own print of every column.
ReportTabSpec depotReportTabSpec(std::function<std::shared_ptr<AppDatabase>()> database);
// The tab's computation, off the interface thread.
ReportModel depotReportModel(AppDatabase& db, const ReportParams& params);
// What the print takes of a computed model (held in its layout).
QList<DepotReportPrintLine> depotReportPrintLines(const ReportModel& model);
