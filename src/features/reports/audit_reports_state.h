#pragma once

#include "features/reports/audit_vocabulary.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_tab_declaration.h"

// The name the audit reports' tabs are registered under.
inline constexpr char kAuditReportTabs[] = "audit";

// What a tab shows of a load: its rows after the tab's filters, the chips' options from every
// loaded entry, and the count line (the newest 5,000 said so when the load reached them).
ReportModel auditTrailModel(const AuditLoad& load, const _JournalLookup& lookup, const ReportParams& params);
ReportModel deletedRecordsModel(const AuditLoad& load, const ReportParams& params);
ReportModel modifiedRecordsModel(const AuditLoad& load, const ReportParams& params);

// The five tabs in order; the transaction history and the sign-in activity hold their places.
QList<ReportTabSpec> auditReportTabs();
ReportScreenSpec auditReportsScreenSpec();
