#pragma once

#include "features/reports/audit_vocabulary.h"
#include "domain/reports/report_model.h"
#include "domain/reports/transaction_history.h"
#include "ui/state/report_tab_declaration.h"

// The name the audit reports' tabs are registered under.
inline constexpr char kAuditReportTabs[] = "audit";

// What a tab shows of a load: its rows after the tab's filters, the chips' options from every
// loaded entry, and the count line (the newest 5,000 said so when the load reached them).
ReportModel auditTrailModel(const AuditLoad& load, const _JournalLookup& lookup, const ReportParams& params);
ReportModel deletedRecordsModel(const AuditLoad& load, const ReportParams& params);
ReportModel modifiedRecordsModel(const AuditLoad& load, const ReportParams& params);

// The history's rows after its filters in order (the amount bounds typed in the display currency
// and compared with the amounts as shown), with the totals as the sums of the cells shown.
ReportModel transactionHistoryModel(const TxData& data, const ReportParams& params);

// The signed-in tenant's newest sign-ins of the period, at most kAuditLoadLimit.
struct SignInLoad {
    std::vector<LoginActivity> rows;
    bool capped = false;
};
SignInLoad loadSignIns(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
ReportModel signInActivityModel(const SignInLoad& load, const ReportParams& params);

// The customer and supplier lists of the history: the tenant's accounts, deleted ones left out.
ReportLookups auditReportLookups(AppDatabase& db, const ReportParams& params);

// The five tabs in order.
QList<ReportTabSpec> auditReportTabs();
ReportScreenSpec auditReportsScreenSpec();
