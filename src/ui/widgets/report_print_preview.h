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
// A report document in two steps: what it needs of the interface thread (the print language's
// texts, the fonts) is taken there, and the returned job makes the PDF bytes on a worker thread.
using ReportDocumentJob = std::function<QByteArray()>;
using ReportDocumentPreparer = std::function<ReportDocumentJob(const QString& languageCode, const PageFormat& format)>;

// "A4" (first), "A3", "Letter" and "Legal", each with its four margins at 36 pt; the saved
// print margins are laid over them when the document is built.
NamedPageFormats reportPageFormats();

// The one preview of every report print: page format, orientation, margins and print language;
// returns when it closes. This form calls the builder on the interface thread, so the builder
// may read the interface's state.
void showReportPrintPreview(const ReportDocumentBuilder& build, QWidget* context, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& title);
// The same with the document made on a worker thread while the preview shows its loading state;
// a failure of either step stands in the preview in the document's place.
void showReportPrintPreview(const ReportDocumentPreparer& prepare, QWidget* context, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& title);

// What a report tab prints: its shown columns, its rows and totals cut to them, its filter
// lines, under the letterhead, in the print language. The preparer takes the theme and the
// translator on the interface thread; its job only lays out and writes.
ReportDocumentPreparer reportTabPreparer(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                                         const PrintLetterhead& letterhead);
// Both steps at once, on the calling (interface) thread.
ReportDocumentBuilder reportTabDocument(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                                        const PrintLetterhead& letterhead);

// Prints a report tab through the preview with the tab's file name and title; the document is
// made off the interface thread.
void printReportTab(QWidget* context, const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                    const QString& fileName, const QString& title, const PrintPreviewEnvironment& environment);
