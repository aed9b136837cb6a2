/*
 * Turns the rows of three ledger-style reports into pages of the caller's PDF document. The public
 * builders each fix a column list, have the report's cell functions turn rows and totals into
 * texts, and pass both to addLedgerPage. There hidden columns are dropped from header, rows and
 * totals alike, and page header, table and footer are added as one flow. Columns and cells are
 * matched by position alone, so a builder's column list must keep the order in which its cell
 * function delivers the texts.
 */
#include "print/ledger_report_pdf.h"

namespace {

// One column before hiding is applied. The key does two jobs: it is looked up for the printed
// label, and it is the name hiddenKeys is checked against, so a column without a key cannot be
// hidden.
struct PrintedColumn {
    QString key; // empty: the label is the text itself
    QString text;
    int flex;
    bool rightAlign;
};

ReportPdfTableStyle ledgerTableStyle(const QColor& grid)
{
    ReportPdfTableStyle style;
    style.headerPadding = pdf::Sides::all(6);
    style.bodyPadding = pdf::Sides::symmetric(6, 4);
    style.totalsPadding = pdf::Sides::all(6);
    style.headerRule = pdf::Line{1, grid};
    style.rowRule = pdf::Line{0.3, grid};
    style.bottomRule = pdf::Line{0.3, grid};
    style.striped = false;
    style.boldFirstColumn = false;
    // A report without rows still prints its totals row.
    style.totalsWithoutRows = true;
    return style;
}

// The cells of the shown columns only.
QStringList shownCells(const QStringList& cells, const QList<int>& shown)
{
    QStringList kept;
    kept.reserve(shown.size());
    // The indices in shown refer to the full column list: cells a, b, c with shown 0, 2 give a, c.
    // value() yields an empty text past the end, so a row shorter than the column list prints
    // blanks instead of reading out of range.
    for (int i : shown)
        kept.append(cells.value(i));
    return kept;
}

// Builds the table from the columns left after hiding and adds it to the document between page
// header and footer. Rows and totals come by value so that they can be moved into the table when
// no column is hidden.
void addLedgerPage(pdf::Document& document, const ReportPdfTheme& theme, const QString& titleKey,
                   const QList<PrintedColumn>& columns, QList<QStringList> rows, QStringList totals,
                   const QList<ReportMetaLine>& meta, const QColor& grid, const PageFormat& format, const PdfLookup& tr,
                   const PrintLetterhead& letterhead, bool rtl, const QDateTime& now, const QSet<QString>& hiddenKeys)
{
    ReportPdfBuilder2 table;
    table.theme = theme;
    QList<int> shown;
    // Collects the original positions of the visible columns while adding their headers, so both
    // lists stay in step. With category and user hidden in the expense report, shown becomes 0, 1,
    // 3, 4, 5.
    for (int i = 0; i < columns.size(); ++i) {
        const PrintedColumn& column = columns[i];
        if (!column.key.isEmpty() && hiddenKeys.contains(column.key))
            continue;
        shown.append(i);
        table.columns.append({column.flex, column.key.isEmpty() ? column.text : tr(column.key), column.rightAlign});
    }
    if (shown.size() == columns.size()) {
        table.rows = std::move(rows);
        table.footer = std::move(totals);
    } else {
        table.rows.reserve(rows.size());
        // as_const keeps the loop from detaching the shared list, which would copy it.
        for (const QStringList& row : std::as_const(rows))
            table.rows.append(shownCells(row, shown));
        QStringList footer = shownCells(totals, shown);
        // The totals' label stood in a hidden text column: it moves to the first empty one
        // shown. A hidden figure's total goes with its column.
        for (int i = 0; i < totals.size() && i < columns.size(); ++i) {
            // Looks for a text that hiding has cut off: cells still shown, empty cells and
            // right-aligned figures are passed over. If the label stood in column 0 and that
            // column is hidden, it goes to the first blank cell of the shortened footer.
            if (shown.contains(i) || totals[i].isEmpty() || columns[i].rightAlign)
                continue;
            // A null QString compares equal to an empty one, so this finds either kind of blank
            // cell; with none left the result is -1 and the label is dropped.
            const qsizetype empty = footer.indexOf(QString());
            if (empty >= 0)
                footer[empty] = totals[i];
            // One label is moved at most; the search ends at the first hidden text.
            break;
        }
        table.footer = footer;
    }
    table.style = ledgerTableStyle(grid);

    // The format is changed in a copy, as these margins replace the ones it came with.
    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 36;
    document.addFlow(
        page,
        {_pdfHeader(theme, tr(titleKey), meta, letterhead, rtl), table.table(rtl),
         // One piece (a box stays whole), which the totals row keeps with it.
         pdf::box(pdf::column({pdf::space(10), _pdfFooter(theme, tr, now)}))});
}

TranslateFunction lookupOf(const PdfLookup& tr)
{
    // The closure holds its own copy of tr, so the returned function does not depend on the
    // reference passed in.
    return [tr](const QString& key) { return tr(key); };
}

} // namespace

void buildGeneralLedgerPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<GeneralLedgerRow>& rows,
                           const LedgerMoneyText& money, const QList<ReportMetaLine>& meta, const QColor& grid,
                           const PageFormat& format, const PdfLookup& tr, const PrintLetterhead& letterhead, bool rtl,
                           const QDateTime& now, const QSet<QString>& hiddenKeys)
{
    // The list holds keys, not translated labels, so one static copy serves all print languages;
    // addLedgerPage looks the labels up per print.
    static const QList<PrintedColumn> columns{{QStringLiteral("date"), {}, 2, false},
                                              {QStringLiteral("journalNumber"), {}, 2, false},
                                              {QStringLiteral("referenceNumber"), {}, 3, false},
                                              {QStringLiteral("accountCode"), {}, 2, false},
                                              {QStringLiteral("accountName"), {}, 3, false},
                                              {QStringLiteral("description"), {}, 4, false},
                                              {QStringLiteral("debit"), {}, 2, true},
                                              {QStringLiteral("accountingCredit"), {}, 2, true},
                                              {QStringLiteral("runningBalance"), {}, 2, true}};
    QList<QStringList> texts;
    texts.reserve(qsizetype(rows.size()));
    for (const GeneralLedgerRow& row : rows)
        texts.append(ledgerCellTexts(generalLedgerCells(row, money, 1.0)));
    // Moving texts away here is harmless to the totals, which are computed from rows.
    addLedgerPage(document, theme, QStringLiteral("generalLedgerReport"), columns, std::move(texts),
                  ledgerCellTexts(generalLedgerTotalsCells(rows, money, 1.0, lookupOf(tr))), meta, grid, format, tr, letterhead,
                  rtl, now, hiddenKeys);
}

void buildExpenseReportPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<ExpenseReportRow>& rows,
                           const LedgerMoneyText& money, const QList<ReportMetaLine>& meta, const QColor& grid,
                           const PageFormat& format, const PdfLookup& tr, const PrintLetterhead& letterhead, bool rtl,
                           const QDateTime& now, const QSet<QString>& hiddenKeys)
{
    // The amount is the one figure here and has text columns on both sides; hiding it removes its
    // total as well.
    static const QList<PrintedColumn> columns{
        {QStringLiteral("date"), {}, 2, false},        {QStringLiteral("referenceNo"), {}, 2, false},
        {QStringLiteral("category"), {}, 2, false},    {QStringLiteral("amount"), {}, 2, true},
        {QStringLiteral("description"), {}, 3, false}, {QStringLiteral("account"), {}, 2, false},
        {QStringLiteral("user"), {}, 2, false}};
    QList<QStringList> texts;
    texts.reserve(qsizetype(rows.size()));
    for (const ExpenseReportRow& row : rows)
        texts.append(ledgerCellTexts(expenseCells(row, money, 1.0)));
    addLedgerPage(document, theme, QStringLiteral("expenseReportTab"), columns, std::move(texts),
                  ledgerCellTexts(expenseTotalsCells(rows, money, 1.0, lookupOf(tr))), meta, grid, format, tr, letterhead, rtl,
                  now, hiddenKeys);
}

void buildFxGainLossPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<FxGainLossRow>& rows,
                        const LedgerMoneyText& money, const QList<ReportMetaLine>& meta, const QColor& grid,
                        const PageFormat& format, const PdfLookup& tr, const PrintLetterhead& letterhead, bool rtl,
                        const QDateTime& now, const QSet<QString>& hiddenKeys)
{
    // The number column has a fixed label and no key, so hiddenKeys cannot remove it.
    static const QList<PrintedColumn> columns{{{}, QStringLiteral("#"), 1, false},
                                              {QStringLiteral("date"), {}, 2, false},
                                              {QStringLiteral("debitAccount"), {}, 3, false},
                                              {QStringLiteral("description"), {}, 5, false},
                                              {QStringLiteral("amount"), {}, 2, true}};
    QList<QStringList> texts;
    texts.reserve(qsizetype(rows.size()));
    // The index supplies the running number, counted from 1 in the order of rows: rows[0] prints
    // as 1.
    for (size_t i = 0; i < rows.size(); ++i)
        texts.append(ledgerCellTexts(fxCells(int(i) + 1, rows[i], money, 1.0)));
    addLedgerPage(document, theme, QStringLiteral("fxGainLossReport"), columns, std::move(texts),
                  ledgerCellTexts(fxTotalsCells(rows, money, 1.0, lookupOf(tr))), meta, grid, format, tr, letterhead, rtl, now, hiddenKeys);
}
