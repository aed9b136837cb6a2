#pragma once

#include "features/reports/financial_reports_state.h"

// The computations of the general ledger, expense and exchange tabs: off the interface thread,
// from the tab's parameters alone (the period, the choices, the shown currency).

// The ids of the ledger-style tabs' choices among the parameters.
inline constexpr char kLedgerAccountChoice[] = "account";
inline constexpr char kLedgerGroupChoice[] = "accountGroup";
inline constexpr char kLedgerSideChoice[] = "journalType";
inline constexpr char kLedgerDescendingChoice[] = "descending";
inline constexpr char kExpenseTypeChoice[] = "expenseType";
// The lookup that lists the expense types for the expense tab's chip.
inline constexpr char kExpenseTypesLookup[] = "expenseTypes";

// The parameters of a ledger-style tab: base's who, when and texts, the period, the choices and
// the shown currency, which its money texts are made in.
ReportParams ledgerTabParams(ReportParams base, const StatementPeriod& period, const LedgerChoices& choices,
                             const StatementCurrency& currency);
// The parameters with the shown currency added, which the tab's key leaves out.
ReportParams withLedgerCurrency(ReportParams params, const StatementCurrency& currency);
LedgerChoices ledgerChoicesOf(const ReportParams& params);
StatementCurrency ledgerCurrencyOf(const ReportParams& params);

// The general ledger's columns, tiles (debit, credit, net movement), totals and row count of
// everything the choices admit, without rows.
ReportModel computeGeneralLedgerTab(AppDatabase& db, const ReportParams& params);
// One page of the general ledger in its shown order, with the running balances of the whole list.
QList<ReportRow> readGeneralLedgerTabPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request);
// The period's expense vouchers of the chosen type, newest first, with the total and the count.
ReportModel computeExpenseTab(AppDatabase& db, const ReportParams& params);
// The period's exchange lines, newest first, gains good and losses bad, with the gains, the
// losses, the net and the count.
ReportModel computeFxGainLossTab(AppDatabase& db, const ReportParams& params);
// The chips' option lists: the expense types.
ReportLookups financialReportLookups(AppDatabase& db, const ReportParams& params);
