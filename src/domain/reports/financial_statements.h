#pragma once

#include "base/reference_labels.h"
#include "database/schema_accounting.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The figures behind the financial statements, in base currency, as pure functions over chart
// accounts and per-account totals. Each function that takes journal entries and lines is a
// thin front over the one that takes totals, so the totals may also come from the running
// totals of the book.

struct DebitCredit {
    double credit = 0.0;
    double debit = 0.0;
    bool operator==(const DebitCredit&) const = default;
};
// Chart-account id to its base-currency sums.
using TotalsMap = QHash<QString, DebitCredit>;

// A statement period: a row belongs unless it is earlier than from, or later than to's day at
// 23:59:59 local time; a missing bound is open.
struct StatementPeriod {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;

    std::optional<QDateTime> endBound() const;
    bool contains(const QDateTime& date) const;
};

// The number before the first "-" of a code; 0 when it is not one.
int rootOf(const QString& code);

struct RolledChart {
    std::vector<CoaAccount> accounts; // the control accounts, in code text order
    TotalsMap totals;
};
// Folds every account's totals into its control account and merges duplicate controls (same
// type and root, or same type and trimmed lower-case name) into the oldest.
RolledChart rollUpToControlAccounts(const std::vector<CoaAccount>& accounts, const TotalsMap& totals);

// --- Totals from entries and lines ---------------------------------------------------------

// The period's movement per account, lines without an entry left out.
TotalsMap periodTotals(const std::vector<JournalEntry>& entries, const std::vector<JournalLine>& lines,
                       const StatementPeriod& period);
// Balance-sheet accounts from the first entry to the end, income and expense accounts for the
// period only.
TotalsMap positionTotalsForBalanceSheet(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                        const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines,
                                        const std::optional<QDateTime>& to);
// The two maps a position is made of: every line up to the end, and income and expense lines
// dated before from; their difference is the position.
TotalsMap positionFromTotals(const std::vector<CoaAccount>& accounts, const TotalsMap& upToEnd, const TotalsMap& beforeFrom);
double depotConsumptionTotal(const std::vector<Expense>& expenses, const StatementPeriod& period);

// --- Trial balance --------------------------------------------------------------------------

struct TbLine {
    QString code;
    QString name;
    double amount = 0.0;
    bool operator==(const TbLine&) const = default;
};
struct TbSection {
    QString titleKey;
    std::vector<TbLine> lines;
    double total() const;
};
struct TrialBalanceData {
    std::vector<TbSection> debitSections;
    std::vector<TbSection> creditSections;
    double totalDebit() const;
    double totalCredit() const;
    double difference() const { return totalDebit() - totalCredit(); }
    bool balanced() const;
};
TrialBalanceData buildTrialBalance(const std::vector<CoaAccount>& accounts, const TotalsMap& totals, const TranslateFunction& tr,
                                   double depotTotal, double retainedEarnings);

// --- Profit and loss ------------------------------------------------------------------------

struct PlLine {
    QString name;
    double amount = 0.0;
    bool operator==(const PlLine&) const = default;
};
struct ExpenseTypeLine {
    QString accountId;
    double amount = 0.0;
    QString typeName;
};
struct ProfitLossData {
    std::vector<PlLine> revenue;
    std::vector<PlLine> cogs;
    std::vector<PlLine> damages;
    std::vector<PlLine> operating;
    std::vector<PlLine> salaries;
    std::vector<PlLine> depot;

    double totalRevenue() const;
    double totalCogs() const;
    double totalDamages() const;
    double totalOperating() const;
    double totalSalaries() const;
    double totalDepot() const;
    double totalExpenses() const;
    double netIncome() const { return totalRevenue() - totalExpenses(); }
    // cogs, damages, salaries, operating, depot.
    std::vector<PlLine> expenses() const;
};
std::vector<ExpenseTypeLine> expenseTypeLinesFor(const std::vector<JournalEntry>& entries, const std::vector<Expense>& expenses,
                                                 const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines,
                                                 const std::optional<QDateTime>& to,
                                                 const std::vector<ExpenseType>& expenseTypes);
ProfitLossData buildProfitLoss(const std::vector<CoaAccount>& accounts, const std::vector<ExpenseTypeLine>& expenseTypeLines,
                               const TotalsMap& totals, const TranslateFunction& tr, double depotTotal);

// --- Equity ---------------------------------------------------------------------------------

struct NetIncomeSplit {
    double exchange = 0.0;
    double otherIncome = 0.0;
    double profit = 0.0;
    double total() const { return exchange + otherIncome + profit; }
};
NetIncomeSplit splitNetIncomeForStatement(const std::vector<CoaAccount>& accounts, const TotalsMap& totals);
// The net result of every period before from; 0 without from.
double retainedEarningsBefore(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                              const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines);
double retainedEarningsFromTotals(const std::vector<CoaAccount>& accounts, const TotalsMap& beforeFrom);

struct EquityStatement {
    double openingCapital = 0.0;
    double contributions = 0.0;
    double profit = 0.0;
    double exchange = 0.0;
    double otherIncome = 0.0;
    double withdrawals = 0.0;

    double subtotal() const { return openingCapital + contributions + profit + exchange + otherIncome; }
    double total() const { return subtotal() - withdrawals; }
    bool hasPeriodActivity() const;
};
// (contributions, withdrawals) of the equity accounts' period movement.
std::pair<double, double> splitEquityForStatement(const std::vector<CoaAccount>& equityAccounts, const TotalsMap& periodTotals);
EquityStatement buildEquityStatement(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                     const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines,
                                     const std::optional<QDateTime>& to);
// beforeFrom: every line dated before from (empty without from); inPeriod: the lines from from
// to the end. Only equity, income and expense accounts are read.
EquityStatement equityStatementFromTotals(const std::vector<CoaAccount>& accounts, const TotalsMap& beforeFrom,
                                          const TotalsMap& inPeriod);

// --- General ledger and expense rows --------------------------------------------------------

// "cash", "bank", "customer", "vendor" or "shareholder" by the code's root text; none else.
std::optional<QString> glAccountTypeOf(const QString& code);

// An entry's number in the ledger: the first eight characters of its id in capitals.
QString generalLedgerJournalNo(const QString& entryId);
// The reference column: the kind's label, then " #" and the referenced document's number.
QString generalLedgerReference(const QString& kindLabel, const std::optional<QString>& referenceId);
// Each account's place in the ledger: by lower-case name, then code; equal pairs share one.
QHash<const CoaAccount*, int> generalLedgerRanks(const std::vector<CoaAccount>& accounts);

struct GeneralLedgerRow {
    QString accountCode;
    QString accountName;
    double credit = 0.0;
    QDateTime date;
    double debit = 0.0;
    QString description;
    QString journalNo;
    QString referenceNo;
    double runningBalance = 0.0;
};
struct GeneralLedgerFilter {
    std::optional<QString> accountId;
    std::optional<QString> partyType;
    std::optional<QString> side; // "debit" or "credit"
    bool ascending = true;
};
// A ledger row's account name and description in the reader's language where the system wrote
// them (a standard account, a posting's wording); what a user typed stays as typed.
QString generalLedgerAccountShown(const CoaAccount& account, const TranslateFunction& tr);
QString generalLedgerDescriptionShown(const QString& stored, const TranslateFunction& tr);
std::vector<GeneralLedgerRow> buildGeneralLedgerRows(const std::vector<CoaAccount>& accounts,
                                                     const std::vector<JournalEntry>& entries,
                                                     const std::vector<JournalLine>& lines, const StatementPeriod& period,
                                                     const GeneralLedgerFilter& filter, const TranslateFunction& tr);

// Every general-ledger row of a period in ascending order, unfiltered, with the chart account
// of each row: a change of filter or direction is then a pass over these rows.
struct GeneralLedgerBook {
    std::vector<GeneralLedgerRow> rows;
    std::vector<QString> accountIds; // one per row
    std::vector<QString> groups;     // glAccountTypeOf of each row's code
    QSet<QString> creditNatureCodes; // codes whose running balance adds credit minus debit
};
GeneralLedgerBook buildGeneralLedgerBook(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                         const std::vector<JournalLine>& lines, const StatementPeriod& period,
                                         const TranslateFunction& tr);
// The same rows as buildGeneralLedgerRows with the filter over the book's period.
std::vector<GeneralLedgerRow> filterGeneralLedgerRows(const GeneralLedgerBook& book, const GeneralLedgerFilter& filter);

struct ExpenseReportRow {
    QString account;
    double amountBase = 0.0;
    QString category;
    QDateTime date;
    QString description;
    QString referenceNo;
    QString user;
};
// The payer column of an expense whose account is gone: its method ("cash", "bank") in the
// reader's language, capitalised as stored otherwise, "—" when none is stored.
QString expensePayerMethodText(const QString& storedMethod, const TranslateFunction& tr);
// partyNames: party-account id to name, deleted accounts left out.
std::vector<ExpenseReportRow> buildExpenseRows(const std::vector<Expense>& expenses, const std::vector<ExpenseType>& types,
                                               const QHash<QString, QString>& partyNames, const StatementPeriod& period,
                                               const std::optional<QString>& expenseTypeId, const TranslateFunction& tr);
