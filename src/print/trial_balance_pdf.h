#pragma once

#include "domain/reports/financial_statements.h"
#include "print/statement_pdf.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

// The small vector marks of the printed trial balance.
enum class _PdfGlyph { check, cross, arrowDown, arrowUp, swap, info };

// Draws the glyph into box (a square) in one colour; shared by the print and the screen.
void paintStatementGlyph(QPainter& painter, _PdfGlyph glyph, const QRectF& box, const QColor& colour);

// A side row of the printed trial balance: its height and what it holds.
struct TrialBalanceSideRow {
    double h = 0;
    pdf::Node w;
};

// The heights of the grid rows: row i is as high as the taller of the two sides' row i.
std::vector<double> trialBalanceGridHeights(const TrialBalanceData& data);

// Adds the trial balance as one section of pages, with the statement footer on every page.
void _buildTrialBalancePdf(pdf::Document& document, const ReportPdfTheme& theme, const TrialBalanceData& data,
                           const std::function<QString(double)>& money, const _PdfBiz& biz, const std::optional<QDateTime>& asOf,
                           const QString& currencyCode, const PageFormat& pageFormat, const PdfLookup& tr, bool rtl,
                           const QDateTime& now = QDateTime::currentDateTime());
