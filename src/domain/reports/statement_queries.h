#pragma once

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

// What the ledger-style tabs are drawn from, read once for a period, so that their filters,
// direction and print redraw without a query.
struct LedgerSources {
    std::vector<JournalEntry> entries;      // the period's
    std::vector<JournalLine> ledgerLines;   // their lines on cash, bank, customer, vendor and shareholder accounts
    std::vector<JournalLine> exchangeLines; // every line of those of them that touch the 4300 account
    std::vector<Expense> expenses;          // the period's
    std::vector<ExpenseType> expenseTypes;
    QHash<QString, QString> partyNames; // party accounts that are not deleted
};
LedgerSources loadLedgerSources(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                const std::vector<CoaAccount>& accounts);

// The period's general-ledger rows: only the lines of party accounts in admitted journals are read.
std::vector<GeneralLedgerRow> loadGeneralLedgerRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                                    const GeneralLedgerFilter& filter, const TranslateFunction& tr);
std::vector<ExpenseReportRow> loadExpenseRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                              const std::optional<QString>& expenseTypeId, const TranslateFunction& tr);
