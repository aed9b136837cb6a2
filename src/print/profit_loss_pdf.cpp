/*
 * Lays the profit and loss figures out as a statement, then hands that layout to the shared
 * statement printer, which adds it to the caller's document.
 */
#include "print/profit_loss_pdf.h"

#include "print/statement_layout_pdf.h"

void _buildProfitLossPdf(pdf::Document& document, const ReportPdfTheme& theme, const ProfitLossData& data,
                         const std::function<QString(double)>& money, const _PdfBiz& biz, const std::optional<QDateTime>& from,
                         const std::optional<QDateTime>& to, const QString& currencyCode, const PageFormat& pageFormat,
                         const PdfLookup& tr, bool rtl, const QDateTime& now)
{
    Q_UNUSED(rtl); // the document carries the direction
    // The date lambda holds tr by reference, so it is valid only during this call.
    const StatementLayout layout
        = profitLossLayout(data, money, currencyCode, from, to, tr, [&tr](const QDate& date) { return _pdfLongDate(date, tr); });
    addStatementLayoutPdf(document, theme, layout, biz, currencyCode, pageFormat, tr, now);
}
