#pragma once

#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/financial_statements.h"

class AppDatabase;

// What the statements of one period need, read for the tenant with bound SQL: the chart and
// three totals maps from the book's running totals (so a big book is never read line by line),
// the depot consumption and the typed expense lines of the period.
struct StatementBook {
    StatementPeriod period;
    std::vector<CoaAccount> accounts;
    TotalsMap upToEnd;    // every line up to the end
    TotalsMap beforeFrom; // every line dated before from; empty without from
    TotalsMap inPeriod;   // the lines of the period
    double depotTotal = 0.0;
    std::vector<ExpenseTypeLine> expenseTypeLines; // summed per account and type name

    TotalsMap positionTotals() const { return positionFromTotals(accounts, upToEnd, beforeFrom); }
    double retainedEarnings() const;
    TrialBalanceData trialBalance(const TranslateFunction& tr) const;
    ProfitLossData profitLoss(const TranslateFunction& tr) const;
    EquityStatement equity() const { return equityStatementFromTotals(accounts, beforeFrom, inPeriod); }
};

StatementBook loadStatementBook(AppDatabase& db, const QString& tenantId, const StatementPeriod& period);

// What the expense and exchange tabs are drawn from, read once for a period, so that their
// filters and print redraw without a query. The general ledger reads its pages itself.
struct LedgerSources {
    std::vector<JournalEntry> entries;      // the entries the exchange lines name
    std::vector<JournalLine> exchangeLines; // every line of the period's entries that touch the 4300 account
    std::vector<Expense> expenses;          // the period's
    std::vector<ExpenseType> expenseTypes;
    QHash<QString, QString> partyNames; // party accounts that are not deleted
};
LedgerSources loadLedgerSources(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                const std::vector<CoaAccount>& accounts);

// Where the next page of the general ledger starts, in the order it is shown.
struct GeneralLedgerCursor {
    size_t group = 0; // the account (or accounts of one name and code) in the shown order
    qint64 date = 0;  // the last shown row's entry date, journal number and line order
    QString journalNo;
    qint64 lineOrder = 0;
    // Ascending: the running balance after the last shown row; descending: the next row's.
    double balance = 0.0;
};
struct GeneralLedgerPage {
    std::vector<GeneralLedgerRow> rows;
    std::optional<GeneralLedgerCursor> next; // none after the last page
    // Of every row the filter admits in the period; read with the first page only.
    qint64 rowCount = 0;
    double totalDebit = 0.0;
    double totalCredit = 0.0;
};
// One page of the rows buildGeneralLedgerRows gives for the period and filter: the accounts,
// kinds, sides and order are in SQL over the kept general-ledger lines, and only the page's
// lines and entries are read. pageSize below 1 reads every row.
GeneralLedgerPage loadGeneralLedgerPage(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                        const GeneralLedgerFilter& filter, const std::optional<GeneralLedgerCursor>& after,
                                        int pageSize, const TranslateFunction& tr);

// The count and sums of every row the filter admits in the period, from the kept day totals.
struct GeneralLedgerSums {
    qint64 rowCount = 0;
    double totalDebit = 0.0;
    double totalCredit = 0.0;
};
GeneralLedgerSums loadGeneralLedgerSums(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                        const GeneralLedgerFilter& filter);
// The rows from place offset of the shown order on, at most limit of them, with the running
// balances the whole list gives them: whole accounts before offset are skipped by their kept
// counts and sums, and only the lines of the accounts the page shows are read.
std::vector<GeneralLedgerRow> loadGeneralLedgerRowsAt(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                                      const GeneralLedgerFilter& filter, qint64 offset, int limit,
                                                      const TranslateFunction& tr);

// The period's general-ledger rows: only the lines of party accounts in admitted journals are read,
// batchRows of them at a time, each batch going on from the last row of the one before.
constexpr int kGeneralLedgerBatchRows = 8192;
std::vector<GeneralLedgerRow> loadGeneralLedgerRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                                    const GeneralLedgerFilter& filter, const TranslateFunction& tr,
                                                    int batchRows = kGeneralLedgerBatchRows);
std::vector<ExpenseReportRow> loadExpenseRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                              const std::optional<QString>& expenseTypeId, const TranslateFunction& tr);
std::vector<ExpenseType> loadTenantExpenseTypes(AppDatabase& db, const QString& tenantId);
// The exchange tab's rows of the period: the lines of the entries that touch the exchange account.
std::vector<FxGainLossRow> loadFxGainLossRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period);
