/*
 * Prints the balance sheet in two steps: the accounts, totals and equity are first worked into a
 * layout, which is then drawn into the caller's document. Nothing is saved here; that stays with
 * the caller.
 */
#include "print/balance_sheet_pdf.h"

#include "print/statement_layout_pdf.h"

void _buildBalanceSheetPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<CoaAccount>& accounts,
                           const TotalsMap& totals, const std::function<QString(double)>& amountText, const _PdfBiz& biz,
                           const PdfPartnerData& partnerData, const std::optional<QDateTime>& asOf, const QString& currencyCode,
                           const PageFormat& pageFormat, const PdfLookup& tr, const EquityStatement& equity, bool isRtl,
                           const QDateTime& now)
{
    Q_UNUSED(isRtl); // the document carries the direction
    // Both steps take the same now, so the layout's date and the time passed to the drawing cannot
    // fall on different days.
    const BalanceSheetLayout sheet = balanceSheetLayout(
        accounts, totals, equity, amountText, currencyCode, asOf, partnerData, tr,
        [&tr](const QDate& date) { return _pdfLongDate(date, tr); }, now.date());
    addStatementLayoutPdf(document, theme, sheet.layout, biz, currencyCode, pageFormat, tr, now);
}
