#pragma once

#include "base/page_format.h"
#include "domain/reports/report_currency_view.h"
#include "domain/reports/report_model.h"
#include "print/letterhead.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

// Builds a report's PDF for the print language and the page format.
using ReportDocumentBuilder = std::function<QByteArray(const QString& languageCode, const PageFormat& format)>;

// "A4" (first), "A3", "Letter" and "Legal", each with its four margins at 36 pt; the saved
// print margins are laid over them when the document is built.
NamedPageFormats reportPageFormats();

// The one preview of every report print: page format, orientation, margins and print language;
// returns when it closes.
void showReportPrintPreview(const ReportDocumentBuilder& build, QWidget* context, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& title);

// What a report tab prints: its shown columns, its rows and totals cut to them, its filter
// lines, under the letterhead, in the print language.
ReportDocumentBuilder reportTabDocument(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                                        const PrintLetterhead& letterhead);

// Prints a report tab through the preview with the tab's file name and title.
void printReportTab(QWidget* context, const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                    const QString& fileName, const QString& title, const PrintPreviewEnvironment& environment);
