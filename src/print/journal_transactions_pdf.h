#pragma once

#include "base/page_format.h"
#include "print/report_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The journal transactions list on paper: title, the range line, the five columns (date,
// reference, description, debit, credit) with their header on every page, and the totals row.
struct JournalTransactionsPdfInput {
    QString title;
    QString rangeLabel;
    QStringList headers; // five
    QList<QStringList> rows;
    QStringList totals; // five: the label under description, the two amounts
    QString languageCode;
};

// The report print's builder set up for the list; the labels pass through translator into the
// print language. Built on the interface thread (fonts); build() of the result may run anywhere.
ReportPdfBuilder2 journalTransactionsPdfBuilder(const JournalTransactionsPdfInput& input, ReportLabelTranslator translator,
                                                ReportPdfTheme theme);

// A4 portrait with 2 cm on every side.
PageFormat journalTransactionsPageFormat();
