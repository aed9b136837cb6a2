#pragma once

#include "base/page_format.h"
#include "domain/reports/report_model.h"
#include "print/letterhead.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The text styles of every tabular report print, on the print font theme's faces.
struct ReportPdfTheme {
    pdf::TextStyle header;
    pdf::TextStyle body;
    pdf::TextStyle bold;
    pdf::TextStyle muted;
    pdf::TextStyle small;
    pdf::Theme font;

    static ReportPdfTheme create();
    static ReportPdfTheme create(pdf::Theme font);
};

struct ReportPdfColumn {
    int flex = 1;
    QString label;
    bool rightAlign = false;
};

using ReportLabelTranslator = std::function<QString(const QString&)>;

// How the table of a report print is drawn; the defaults are those of the report screens'
// prints.
struct ReportPdfTableStyle {
    pdf::Sides headerPadding = pdf::Sides::symmetric(8, 5);
    pdf::Sides bodyPadding = pdf::Sides::symmetric(8, 5);
    pdf::Sides totalsPadding = pdf::Sides::symmetric(8, 5);
    // The rule under the header row; none leaves the rule between rows.
    std::optional<pdf::Line> headerRule;
    pdf::Line rowRule{0.3, QColor(0xE5, 0xE7, 0xEB)};
    pdf::Line bottomRule{0.5, QColor(0xE5, 0xE7, 0xEB)};
    bool striped = true;
    bool boldFirstColumn = true;
    // A totals row is printed also when there are no rows, so an empty period reads 0.
    bool totalsWithoutRows = false;
};

// A tabular report as printed: letterhead and title, the filter lines, the table with its
// header row at the top of every page it continues on, the totals after the last row and the
// print time at the end. The document flows over as many pages as it needs, so a long report
// prints every row.
class ReportPdfBuilder2 {
public:
    ReportPdfTheme theme;
    QString title;
    QList<ReportMetaLine> meta;
    QList<ReportPdfColumn> columns;
    QList<QStringList> rows;
    std::optional<QStringList> footer;
    PrintLetterhead letterhead;
    QString languageCode;
    ReportLabelTranslator translator;
    // When the document says it was printed; now unless set.
    std::optional<QDateTime> printedAt;
    ReportPdfTableStyle style;

    // The shown columns of a report model, its rows and totals cut to them, in the display
    // currency, with the model's filter lines and title.
    static ReportPdfBuilder2 fromModel(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                                       const std::optional<QList<int>>& order = std::nullopt);

    bool _pdfRtl() const;
    QString _lbl(const QString& text) const;
    QByteArray build(const PageFormat& format) const;
    // The table alone (header row repeated on every page, rows, totals), mirrored when rtl.
    pdf::Node table(bool rtl) const;
};

// The filter lines in their light box with the accent line at the start edge; labels through
// the translator, values as they are.
pdf::Node reportMetaBox(const ReportPdfTheme& theme, const QList<ReportMetaLine>& meta, const ReportLabelTranslator& translator,
                        bool rtl);

// "5/3/2024  9:07": day, month and hour unpadded, minutes padded.
QString reportPrintTime(const QDateTime& moment);

// Turns an on-screen label into the print language: through the key the label has in the
// screen language's texts (the first key keeps a text shared by several) to that key's text in
// the print language. Labels stay as they are when the print language's texts are not known,
// are the screen's own, or have no text for the key.
ReportLabelTranslator reportLabelTranslator(const QHash<QString, QString>& screenTexts,
                                            const std::optional<QHash<QString, QString>>& printTexts);
// The same over the application's translation cache for a print language.
ReportLabelTranslator reportLabelTranslator(const QString& languageCode);

// Copies out of the translation cache for a print: the print language's texts (none when the
// cache has no such language) and the interface language's. The cache belongs to the interface
// thread; called on any other this throws rather than read the cache while it changes, so a
// document made on a worker takes its texts before it goes there.
struct PrintTexts {
    std::optional<QHash<QString, QString>> print;
    QHash<QString, QString> screen;
};
PrintTexts printTextsOf(const QString& languageCode);
