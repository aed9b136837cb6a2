#pragma once

#include "domain/reports/financial_statements.h"
#include "print/statement_layout.h"
#include "print/statement_pdf.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

// Adds the printed balance sheet: assets against liabilities and equity, the detail boxes in one
// row, the balance warning and the footer; one page when it fits, else running on page after
// page with every account once.
void _buildBalanceSheetPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<CoaAccount>& accounts,
                           const TotalsMap& totals, const std::function<QString(double)>& amountText, const _PdfBiz& biz,
                           const PdfPartnerData& partnerData, const std::optional<QDateTime>& asOf, const QString& currencyCode,
                           const PageFormat& pageFormat, const PdfLookup& tr, const EquityStatement& equity, bool isRtl,
                           const QDateTime& now = QDateTime::currentDateTime());
