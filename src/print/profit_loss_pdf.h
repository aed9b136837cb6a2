#pragma once

#include "domain/reports/financial_statements.h"
#include "print/statement_pdf.h"

#include <QDateTime>

#include <functional>
#include <optional>

// Adds the printed profit and loss: revenue and costs-and-expenses side by side, the net bar
// and the footer; one page when it fits, else running on (see addStatementLayoutPdf).
void _buildProfitLossPdf(pdf::Document& document, const ReportPdfTheme& theme, const ProfitLossData& data,
                         const std::function<QString(double)>& money, const _PdfBiz& biz, const std::optional<QDateTime>& from,
                         const std::optional<QDateTime>& to, const QString& currencyCode, const PageFormat& pageFormat,
                         const PdfLookup& tr, bool rtl, const QDateTime& now = QDateTime::currentDateTime());
