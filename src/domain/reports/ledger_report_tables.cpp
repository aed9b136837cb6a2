/*
 * Turns ledger, expense and exchange gain/loss rows into report tables. Each model function
 * translates its column keys, builds the columns, adds one list of cells per row and, when there
 * are rows, a totals list. Cells are matched to columns by position alone, so the key list, the
 * cell functions, the totals functions and the flex, width and numeric indexes of a table must
 * change together. Amounts stay in the base currency through all sums and are multiplied by the
 * factor only when a cell is made.
 */
#include "domain/reports/ledger_report_tables.h"

#include <cmath>

namespace {

// Stands in for a ledger side that is not above 0, an expense without a description and an
// exchange row without a debit account.
const QString kDash = QStringLiteral("—");

// The number is converted here but the text is not: money receives the unconverted base amount.
// With a base amount of 100 and a factor of 1.5 the cell holds 150 and the text of money(100), so
// passing an already converted amount would apply the factor twice to the number.
ReportCell amountCell(double baseAmount, const LedgerMoneyText& money, double factor)
{
    return ReportCell::ofNumber(baseAmount * factor, money(baseAmount));
}

// A side of a ledger line: its money text when above 0, else the dash (kept as 0 for the CSV).
ReportCell sideCell(double baseAmount, const LedgerMoneyText& money, double factor)
{
    return baseAmount > 0.0 ? amountCell(baseAmount, money, factor) : ReportCell::ofNumber(0.0, kDash);
}

// Builds one column per label; flex, widths and numeric refer to the label's index, counted from
// 0. The labels alone decide how many columns there are, so surplus entries in the other lists are
// ignored.
QList<ReportColumn> columnsOf(const QStringList& labels, const QList<int>& flex, const QList<double>& widths,
                              const QSet<int>& numeric)
{
    QList<ReportColumn> columns;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        ReportColumn column;
        column.label = labels.at(i);
        // A label beyond the end of flex gets 1.
        column.flex = flex.value(i, 1);
        column.numeric = numeric.contains(int(i));
        // Widths may be shorter than the labels or empty, as for the expense and exchange tables;
        // the columns left over keep ReportColumn's own default. The check is needed because at()
        // must not be called past the end.
        if (i < widths.size())
            column.width = widths.at(i);
        if (column.numeric)
            column.sortKind = ReportSortKind::Number;
        columns.append(column);
    }
    return columns;
}

// Keeps the order of the keys, so a label's index is also its key's index.
QStringList translated(const QStringList& keys, const TranslateFunction& tr)
{
    QStringList labels;
    for (const QString& key : keys)
        labels.append(tr(key));
    return labels;
}

} // namespace

// Debits go into first and credits into second, in the base currency. Running balances are left
// out, as each already accumulates earlier movements.
LedgerTotals generalLedgerTotals(const std::vector<GeneralLedgerRow>& rows)
{
    LedgerTotals totals;
    for (const GeneralLedgerRow& row : rows) {
        totals.first += row.debit;
        totals.second += row.credit;
    }
    return totals;
}

double expenseTotal(const std::vector<ExpenseReportRow>& rows)
{
    double total = 0.0;
    for (const ExpenseReportRow& row : rows)
        total += row.amountBase;
    return total;
}

// Splits by sign: first collects the gains, second the losses as a positive sum. Amounts of 50,
// -20 and -5 give 50 and 25, so the net is first minus second, 25. An amount of 0 falls on the
// gain side and changes nothing.
LedgerTotals fxGainsAndLosses(const std::vector<FxGainLossRow>& rows)
{
    LedgerTotals totals;
    for (const FxGainLossRow& row : rows) {
        if (row.amount >= 0.0)
            totals.first += row.amount;
        else
            totals.second -= row.amount;
    }
    return totals;
}

// The order fixes the cell order of generalLedgerCells; debit, credit and running balance sit at
// 6, 7 and 8, the indexes generalLedgerModel marks as numeric. The list is built once and handed
// out by reference.
const QStringList& generalLedgerColumnKeys()
{
    static const QStringList keys{
        QStringLiteral("date"),        QStringLiteral("journalNumber"), QStringLiteral("referenceNumber"),
        QStringLiteral("accountCode"), QStringLiteral("accountName"),   QStringLiteral("description"),
        QStringLiteral("debit"),       QStringLiteral("accountingCredit"), QStringLiteral("runningBalance")};
    return keys;
}

const QStringList& expenseColumnKeys()
{
    static const QStringList keys{QStringLiteral("date"),   QStringLiteral("referenceNo"), QStringLiteral("category"),
                                  QStringLiteral("amount"), QStringLiteral("description"), QStringLiteral("account"),
                                  QStringLiteral("user")};
    return keys;
}

// Holds four keys for a table of five columns: fxGainLossModel puts the untranslated "#" in front,
// which moves the amount from index 3 to 4.
const QStringList& fxColumnKeys()
{
    static const QStringList keys{QStringLiteral("date"), QStringLiteral("debitAccount"), QStringLiteral("description"),
                                  QStringLiteral("amount")};
    return keys;
}

QList<ReportCell> generalLedgerCells(const GeneralLedgerRow& row, const LedgerMoneyText& money, double factor)
{
    return {
        ReportCell::ofDate(row.date),        ReportCell::ofText(row.journalNo),   ReportCell::ofText(row.referenceNo),
        ReportCell::ofText(row.accountCode), ReportCell::ofText(row.accountName), ReportCell::ofText(row.description),
        sideCell(row.debit, money, factor),  sideCell(row.credit, money, factor), amountCell(row.runningBalance, money, factor)};
}

// Sums the given rows and leaves the layout to the overload below, so both ways of totalling give
// the same cells.
QList<ReportCell> generalLedgerTotalsCells(const std::vector<GeneralLedgerRow>& rows, const LedgerMoneyText& money, double factor,
                                           const TranslateFunction& tr)
{
    return generalLedgerTotalsCells(generalLedgerTotals(rows), money, factor, tr);
}

// The label stands under the account name and the sums under debit and credit. Unlike a row's
// sides, a total of 0 is shown as money and not as the dash.
QList<ReportCell> generalLedgerTotalsCells(const LedgerTotals& totals, const LedgerMoneyText& money, double factor,
                                           const TranslateFunction& tr)
{
    const ReportCell empty = ReportCell::ofText(QString());
    return {empty,
            empty,
            empty,
            empty,
            ReportCell::ofText(tr(QStringLiteral("trialTotal"))),
            empty,
            amountCell(totals.first, money, factor),
            amountCell(totals.second, money, factor),
            empty};
}

QList<ReportCell> expenseCells(const ExpenseReportRow& row, const LedgerMoneyText& money, double factor)
{
    return {ReportCell::ofDate(row.date),
            ReportCell::ofText(row.referenceNo),
            ReportCell::ofText(row.category),
            amountCell(row.amountBase, money, factor),
            ReportCell::ofText(row.description.isEmpty() ? kDash : row.description),
            ReportCell::ofText(row.account),
            ReportCell::ofText(row.user)};
}

// The label goes under the category, directly before the amount at index 3.
QList<ReportCell> expenseTotalsCells(const std::vector<ExpenseReportRow>& rows, const LedgerMoneyText& money, double factor,
                                     const TranslateFunction& tr)
{
    const ReportCell empty = ReportCell::ofText(QString());
    return {empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), amountCell(expenseTotal(rows), money, factor), empty,
            empty, empty};
}

// The position comes from the caller and counts from 1. For an amount of -20 and a factor of 2 the
// cell holds -40 while its text is money(20).
QList<ReportCell> fxCells(int position, const FxGainLossRow& row, const LedgerMoneyText& money, double factor)
{
    // The CSV keeps the sign that the screen shows as a colour.
    return {ReportCell::ofNumber(position, QString::number(position)), ReportCell::ofDate(row.entryDate),
            ReportCell::ofText(row.debitAccount.isEmpty() ? kDash : row.debitAccount), ReportCell::ofText(row.description),
            ReportCell::ofNumber(row.amount * factor, money(std::abs(row.amount)))};
}

// The net goes through amountCell, so here money receives the signed value: gains of 50 and losses
// of 80 show money(-30).
QList<ReportCell> fxTotalsCells(const std::vector<FxGainLossRow>& rows, const LedgerMoneyText& money, double factor,
                                const TranslateFunction& tr)
{
    const LedgerTotals totals = fxGainsAndLosses(rows);
    const ReportCell empty = ReportCell::ofText(QString());
    return {empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("net"))),
            amountCell(totals.first - totals.second, money, factor)};
}

// Totals passed in replace the sum of the rows, which lets the totals line cover more than the
// rows listed. Without rows there is no totals line, even when totals are given.
ReportModel generalLedgerModel(const std::vector<GeneralLedgerRow>& rows, const LedgerMoneyText& money, double factor,
                               const TranslateFunction& tr, std::optional<LedgerTotals> totals)
{
    ReportModel model;
    model.title = tr(QStringLiteral("generalLedgerReport"));
    model.pdfFileName = QStringLiteral("General_Ledger.pdf");
    // The parentheses matter: QList<int>(9, 3) is nine columns of flex 3, whereas braces would
    // make a list of the two values 9 and 3.
    model.columns = columnsOf(translated(generalLedgerColumnKeys(), tr), QList<int>(9, 3),
                              {86, 96, 160, 84, 150, 190, 100, 100, 120}, {6, 7, 8});
    for (const GeneralLedgerRow& row : rows)
        model.addRow(generalLedgerCells(row, money, factor));
    if (!rows.empty())
        model.setTotals(generalLedgerTotalsCells(totals.value_or(generalLedgerTotals(rows)), money, factor, tr));
    return model;
}

ReportModel expenseReportModel(const std::vector<ExpenseReportRow>& rows, const LedgerMoneyText& money, double factor,
                               const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("expenseReportTab"));
    model.pdfFileName = QStringLiteral("Expense_Report.pdf");
    model.columns = columnsOf(translated(expenseColumnKeys(), tr), {2, 2, 2, 2, 3, 2, 2}, {}, {3});
    for (const ExpenseReportRow& row : rows)
        model.addRow(expenseCells(row, money, factor));
    if (!rows.empty())
        model.setTotals(expenseTotalsCells(rows, money, factor, tr));
    return model;
}

ReportModel fxGainLossModel(const std::vector<FxGainLossRow>& rows, const LedgerMoneyText& money, double factor,
                            const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("fxGainLossReport"));
    model.pdfFileName = QStringLiteral("Fx_Gain_Loss.pdf");
    model.columns = columnsOf(QStringList{QStringLiteral("#")} + translated(fxColumnKeys(), tr), {1, 2, 3, 5, 2}, {}, {4});
    for (size_t i = 0; i < rows.size(); ++i) {
        // Works on a copy, because the description is replaced by its display text and the
        // caller's rows must stay as they are.
        FxGainLossRow shown = rows[i];
        shown.description = fxLineDescriptionShown(shown.description, tr);
        model.addRow(fxCells(int(i) + 1, shown, money, factor));
    }
    if (!rows.empty())
        model.setTotals(fxTotalsCells(rows, money, factor, tr));
    return model;
}

// Returns one text per cell in the same order, so an index into the result is still the column's
// index.
QStringList ledgerCellTexts(const QList<ReportCell>& cells)
{
    // No cell of these tables takes its text from a currency view.
    const ReportCurrencyView none{};
    QStringList texts;
    texts.reserve(cells.size());
    for (const ReportCell& cell : cells)
        texts.append(cell.shownText(none));
    return texts;
}
