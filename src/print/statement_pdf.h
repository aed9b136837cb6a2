#pragma once

#include "domain/reports/report_model.h"
#include "print/letterhead.h"
#include "print/pdf_layout.h"
#include "print/report_pdf.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The frame shared by the printed financial statements and the tabular financial prints.

// A key's text in the print language; a key without text gives the key itself.
using PdfLookup = std::function<QString(const QString& key)>;

// The print language's texts from the translation cache, else the screen language's.
PdfLookup statementPrintLookup(const QString& languageCode);

// What a printed statement tells of the business: the preparer, the period and the letterhead.
struct _PdfBiz {
    QString preparedBy;
    std::optional<std::pair<QDateTime, QDateTime>> period;
    PrintLetterhead letterhead;
};

inline const QColor kStatementInk(0x11, 0x18, 0x27);
inline const QColor kStatementGreen(0x15, 0x80, 0x3D);
inline const QColor kStatementMuted(0x6B, 0x72, 0x80);
inline const QColor kStatementRule(0xD9, 0xDE, 0xE5);
inline const QColor kStatementRed(0xC0, 0x39, 0x2B);

// The statement text style: the theme's face at the size, bold when asked.
pdf::TextStyle _stStyle(const ReportPdfTheme& theme, double size, bool bold = false, QColor colour = kStatementInk,
                        pdf::Align align = pdf::Align::Start);

// "05 Mar 2024": the day padded, the looked-up month name, the year.
QString _pdfLongDate(const QDate& date, const PdfLookup& tr);

// A statement line: label at the start, the bold value at the end.
pdf::Node _stRow(const ReportPdfTheme& theme, const QString& label, const QString& value, bool bold = false, double size = 9,
                 std::optional<QColor> valueColor = std::nullopt);
// A subtotal band on its background.
pdf::Node _stSubtotal(const ReportPdfTheme& theme, const QString& label, const QString& value, const QColor& background,
                      const QColor& textColor);

// The heading: the business block (or the banner) and the title block at the end.
pdf::Node _pdfStatementHeader(const ReportPdfTheme& theme, const _PdfBiz& biz, const QString& title, const QString& subtitle,
                              const PdfLookup& tr);
// The closing line: preparer, print time, the currency of the amounts.
pdf::Node _pdfStatementFooter(const ReportPdfTheme& theme, const _PdfBiz& biz, const QString& currencyCode, const PdfLookup& tr,
                              const QDateTime& now = QDateTime::currentDateTime());

// The page header of the tabular financial prints: letterhead, the filter lines in a box.
pdf::Node _pdfHeader(const ReportPdfTheme& theme, const QString& title, const QList<ReportMetaLine>& meta,
                     const PrintLetterhead& letterhead, bool rtl = false);
// The page footer of the tabular financial prints: when it was made and the disclaimer.
pdf::Node _pdfFooter(const ReportPdfTheme& theme, const PdfLookup& tr, const QDateTime& now = QDateTime::currentDateTime());
