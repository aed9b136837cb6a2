#pragma once

#include "base/page_format.h"
#include "domain/reports/ledger_report_tables.h"
#include "print/statement_pdf.h"

#include <QColor>
#include <QDateTime>
#include <QSet>
#include <QSet>

// The prints of the ledger-style tabs of the financial reports: the page header with the
// filter lines, the table with its header row on every page and the totals row always last,
// the columns the screen shows (hiddenKeys names the label keys of those it hides), and the
// page footer. 36 points round the page; right-to-left print languages mirror the columns.

void buildGeneralLedgerPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<GeneralLedgerRow>& rows,
                           const LedgerMoneyText& money, const QList<ReportMetaLine>& meta, const QColor& grid,
                           const PageFormat& format, const PdfLookup& tr, const PrintLetterhead& letterhead, bool rtl,
                           const QDateTime& now = QDateTime::currentDateTime(), const QSet<QString>& hiddenKeys = {});

void buildExpenseReportPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<ExpenseReportRow>& rows,
                           const LedgerMoneyText& money, const QList<ReportMetaLine>& meta, const QColor& grid,
                           const PageFormat& format, const PdfLookup& tr, const PrintLetterhead& letterhead, bool rtl,
                           const QDateTime& now = QDateTime::currentDateTime(), const QSet<QString>& hiddenKeys = {});

// The exchange gain and loss table printed the same way: its five columns, the net as total.
void buildFxGainLossPdf(pdf::Document& document, const ReportPdfTheme& theme, const std::vector<FxGainLossRow>& rows,
                        const LedgerMoneyText& money, const QList<ReportMetaLine>& meta, const QColor& grid,
                        const PageFormat& format, const PdfLookup& tr, const PrintLetterhead& letterhead, bool rtl,
                        const QDateTime& now = QDateTime::currentDateTime(), const QSet<QString>& hiddenKeys = {});
