/*
 * Declares the expense reports screen and turns grouped expense lines into tables. Each tab
 * carries a compute function that loads its lines for the tenant and period in the params and
 * passes them to a model builder; both builders share expenseLinesModel, and the by-type one adds
 * a tile. Amounts stay in whole cents until a cell is made.
 */
#include "features/reports/expense_reports_state.h"

#include "features/reports/report_icon_state.h"

namespace {

// The amounts of the lines are whole cents: the figures are taken from them once.
double expenseReportAmount(qint64 cents)
{
    // 1050 cents become 10.5.
    return static_cast<double>(cents) / 100.0;
}

// Builds the three-column table both tabs share; the callers differ in the name column's key and
// width, the title and the PDF file name.
ReportModel expenseLinesModel(const std::vector<ExpenseReportLine>& lines, const TranslateFunction& tr, const char* nameKey,
                              int nameFlex, const char* titleKey, const char* fileName)
{
    ReportModel model;
    model.title = tr(QString::fromLatin1(titleKey));
    model.pdfFileName = QString::fromLatin1(fileName);
    model.columns = {ReportColumn::flexible(tr(QString::fromLatin1(nameKey)), nameFlex, ReportSortKind::Text),
                     ReportColumn::flexible(tr(QStringLiteral("count")), 2, ReportSortKind::Number),
                     ReportColumn::flexible(tr(QStringLiteral("amount")), 3, ReportSortKind::Number)};
    // The cells must keep the order of the columns above: name, count, amount.
    for (const ExpenseReportLine& line : lines)
        model.addRow({ReportCell::ofText(line.name),
                      ReportCell::ofNumber(static_cast<double>(line.count), QString::number(line.count)),
                      ReportCell::ofMoney(expenseReportAmount(line.cents))});
    // Without lines there is no totals row. The cents are summed first and divided once, so 10 and
    // 20 cents total 30 and then 0.3, with no rounding gathered on the way. The count column is
    // left blank in this row.
    if (!lines.empty())
        model.setTotals({ReportCell::ofText(tr(QStringLiteral("total"))), ReportCell::ofText({}),
                         ReportCell::ofMoney(expenseReportAmount(expenseReportCents(lines)))});
    return model;
}

// A receipt with a minus, the expense reports' mark.
QIcon expenseReportsIcon()
{
    return reportLineIcon([](QPainter& p) {
        // The eight points trace the sheet with its jagged lower edge, and the number passed to
        // drawPolygon must match them; the line after it is the minus.
        const QPointF sheet[] = {{2.5, 1.5}, {10.5, 1.5}, {10.5, 11.5}, {9, 10.5}, {7.5, 11.5}, {6, 10.5}, {4.5, 11.5}, {2.5, 10.5}};
        p.drawPolygon(sheet, 8);
        p.drawLine(QPointF(4.5, 6), QPointF(8.5, 6));
    });
}

// Fills in what both tabs have in common; the caller still has to set compute.
ReportTabSpec expenseReportTab(const char* id, const char* labelKey, const char* columnsKey)
{
    ReportTabSpec tab;
    tab.id = QString::fromLatin1(id);
    tab.labelKey = QString::fromLatin1(labelKey);
    tab.right = QStringLiteral("reports.expenses");
    tab.columnsKey = QString::fromLatin1(columnsKey);
    tab.readsPeriod = true;
    // A voucher written, changed or removed anywhere makes the shown figures stale.
    tab.tables = {QStringLiteral("expenses"), QStringLiteral("expense_types")};
    return tab;
}

} // namespace

ReportModel expensesByTypeModel(const std::vector<ExpenseReportLine>& lines, const TranslateFunction& tr)
{
    ReportModel model = expenseLinesModel(lines, tr, "expenseType", 5, "byTypeTab", "Expenses_By_Type.pdf");
    // The tile is set even when there are no lines, unlike the totals row.
    model.tiles = {{tr(QStringLiteral("totalExpenses")), ReportCell::ofMoney(expenseReportAmount(expenseReportCents(lines))),
                    ReportTile::Tone::Negative}};
    return model;
}

ReportModel expensesByMonthModel(const std::vector<ExpenseReportLine>& lines, const TranslateFunction& tr)
{
    return expenseLinesModel(lines, tr, "month", 4, "byMonthTab", "Expenses_By_Month.pdf");
}

QList<ReportTabSpec> expenseReportTabs()
{
    ReportTabSpec byType = expenseReportTab("expense_by_type", "byTypeTab", "rep_cols_expense_by_type");
    // The function captures nothing, so tenant, period and translation all come from the params of
    // each call.
    byType.compute = [](AppDatabase& db, const ReportParams& params) {
        return expensesByTypeModel(
            loadExpensesByType(db, params.tenant, params.from, params.to, params.text(QStringLiteral("uncategorized"))), params.tr);
    };
    ReportTabSpec byMonth = expenseReportTab("expense_by_month", "byMonthTab", "rep_cols_expense_by_month");
    byMonth.compute = [](AppDatabase& db, const ReportParams& params) {
        return expensesByMonthModel(loadExpensesByMonth(db, params.tenant, params.from, params.to), params.tr);
    };
    return {byType, byMonth};
}

ReportScreenSpec expenseReportsScreenSpec()
{
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("expenseReports");
    spec.icon = expenseReportsIcon();
    spec.tabs = expenseReportTabs();
    return spec;
}
