#pragma once

#include "print/statement_layout.h"
#include "print/statement_pdf.h"

#include <QDateTime>

// Adds a statement told as boxes to the document: the header, the main boxes side by side, the
// detail boxes in one row, what follows them and the footer. One page when it fits, the footer
// at its foot; a longer statement runs on over further pages row by row, the boxes still side
// by side, so no row is dropped or cut.
void addStatementLayoutPdf(pdf::Document& document, const ReportPdfTheme& theme, const StatementLayout& layout,
                           const _PdfBiz& biz, const QString& currencyCode, const PageFormat& pageFormat, const PdfLookup& tr,
                           const QDateTime& now);
