#pragma once

#include "base/page_format.h"
#include "print/letterhead.h"
#include "print/report_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// One line of the printed depot in/out report, every column whatever the screen hides; values
// in the base currency.
struct DepotReportPrintLine {
    QString item;
    QString unit;
    QString currency;
    double cost = 0.0;
    double inQty = 0.0;
    double inVal = 0.0;
    double outQty = 0.0;
    double outVal = 0.0;
    double avaQty = 0.0;
    double avaVal = 0.0;
};

// "20 (260.00)": the quantity as the depot writes it and the value with two decimals.
QString depotReportQtyValue(double qty, double value);

// The report on as many pages as it takes: the letterhead, the print date in both calendars,
// the eight columns with the header row on every page and the totals after the last line;
// right to left for the right-to-left print languages. texts are the print language's.
QByteArray buildDepotReportPdf(const QList<DepotReportPrintLine>& lines, const PrintLetterhead& letterhead,
                               const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format,
                               const QDateTime& now, ReportPdfTheme theme);
