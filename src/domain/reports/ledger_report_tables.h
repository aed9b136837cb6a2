#pragma once

#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/financial_statements.h"
#include "domain/reports/report_model.h"

#include <functional>
#include <optional>
#include <vector>

// The tables of the ledger-style tabs of the financial reports (general ledger, expenses,
// exchange gain and loss), one set of cells for the screen, its CSV and the print. Amount
// cells show the money text and carry the amount in the shown currency (base times factor),
// so the CSV writes a plain number.

using LedgerMoneyText = std::function<QString(double baseAmount)>;

struct LedgerTotals {
    double first = 0.0;
    double second = 0.0;
};

// Total debit and total credit.
LedgerTotals generalLedgerTotals(const std::vector<GeneralLedgerRow>& rows);
double expenseTotal(const std::vector<ExpenseReportRow>& rows);
// Gains (amounts of 0 or more) and losses (minus the negative amounts, a positive figure).
LedgerTotals fxGainsAndLosses(const std::vector<FxGainLossRow>& rows);

// The nine label keys of the general ledger, the seven of the expense report and the four of
// the exchange report after its "#".
const QStringList& generalLedgerColumnKeys();
const QStringList& expenseColumnKeys();
const QStringList& fxColumnKeys();

// The row's cells: the date, texts, "—" for a zero side, the running balance always.
QList<ReportCell> generalLedgerCells(const GeneralLedgerRow& row, const LedgerMoneyText& money, double factor);
// Four empty cells, "trialTotal", an empty cell, the two totals, an empty cell.
QList<ReportCell> generalLedgerTotalsCells(const std::vector<GeneralLedgerRow>& rows, const LedgerMoneyText& money, double factor,
                                           const TranslateFunction& tr);
QList<ReportCell> generalLedgerTotalsCells(const LedgerTotals& totals, const LedgerMoneyText& money, double factor,
                                           const TranslateFunction& tr);
QList<ReportCell> expenseCells(const ExpenseReportRow& row, const LedgerMoneyText& money, double factor);
QList<ReportCell> expenseTotalsCells(const std::vector<ExpenseReportRow>& rows, const LedgerMoneyText& money, double factor,
                                     const TranslateFunction& tr);
// position counts from 1; the amount is shown without its sign (its colour tells gain or loss).
QList<ReportCell> fxCells(int position, const FxGainLossRow& row, const LedgerMoneyText& money, double factor);
QList<ReportCell> fxTotalsCells(const std::vector<FxGainLossRow>& rows, const LedgerMoneyText& money, double factor,
                                const TranslateFunction& tr);

// The on-screen tables: columns with their flex and widths, one row per given row, the totals
// only when there are rows.
// totals: of more rows than these (a page of them); none: of these rows.
ReportModel generalLedgerModel(const std::vector<GeneralLedgerRow>& rows, const LedgerMoneyText& money, double factor,
                               const TranslateFunction& tr, std::optional<LedgerTotals> totals = std::nullopt);
ReportModel expenseReportModel(const std::vector<ExpenseReportRow>& rows, const LedgerMoneyText& money, double factor,
                               const TranslateFunction& tr);
ReportModel fxGainLossModel(const std::vector<FxGainLossRow>& rows, const LedgerMoneyText& money, double factor,
                            const TranslateFunction& tr);

// The texts of cells as they show.
QStringList ledgerCellTexts(const QList<ReportCell>& cells);
