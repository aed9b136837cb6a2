/*
 * Builds the pieces the printed statements share: text styles, label and value rows, subtotal
 * bands, headers, footers and the text lookup. Each builder returns a node and places nothing
 * itself; the caller decides where it goes. Fixed wording is passed as keys through the lookup,
 * while titles, labels and amounts arrive as finished text. Statement pieces take their font size,
 * weight and colour from _stStyle, whereas the tabular footer starts from the theme's small style.
 */
#include "print/statement_pdf.h"

#include "print/report_pdf.h"

namespace {
namespace statement_pdf {

const QColor kGrid(0xE5, 0xE7, 0xEB);

// Kept in calendar order, because _pdfLongDate uses the month number less one as the index.
const char* const kMonthKeys[] = {"monthJan", "monthFeb", "monthMar", "monthApr", "monthMay", "monthJun",
                                  "monthJul", "monthAug", "monthSep", "monthOct", "monthNov", "monthDec"};

// Pads to two digits, so 5 gives "05" and 12 stays "12"; a longer number is not cut.
QString padded(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

pdf::Node line(const ReportPdfTheme& theme, const QString& text, double size, bool bold, const QColor& colour,
               pdf::Align align = pdf::Align::Start)
{
    pdf::TextStyle style = _stStyle(theme, size, bold, colour, align);
    return pdf::text(text, style);
}

} // namespace statement_pdf
} // namespace

PdfLookup statementPrintLookup(const QString& languageCode)
{
    PrintTexts found = printTextsOf(languageCode);
    // The choice is made once for the whole table, not for each key: when print texts exist, a key
    // missing from them gives the key itself and is not sought among the screen texts.
    const QHash<QString, QString> texts = found.print ? std::move(*found.print) : std::move(found.screen);
    // The lambda holds its own copy of the table, so the lookup stays valid after this function
    // returns.
    return [texts](const QString& key) {
        const QString text = texts.value(key);
        return text.isEmpty() ? key : text;
    };
}

pdf::TextStyle _stStyle(const ReportPdfTheme&, double size, bool bold, QColor colour, pdf::Align align)
{
    // The face is the document's, made from the theme's font.
    pdf::TextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = colour;
    style.align = align;
    return style;
}

QString _pdfLongDate(const QDate& date, const PdfLookup& tr)
{
    using namespace statement_pdf;
    // March is 3 and takes index 2, "monthMar". An invalid QDate has month 0, which the clamp
    // raises to 1, so the index stays within 0 to 11.
    const QString key = QString::fromLatin1(kMonthKeys[std::clamp(date.month(), 1, 12) - 1]);
    // Without a lookup function the month key itself is printed.
    return padded(date.day()) + QLatin1Char(' ') + (tr ? tr(key) : key) + QLatin1Char(' ') + QString::number(date.year());
}

// bold applies to the label alone, as the value is bold in every row. valueColor likewise touches
// only the value, which falls back to ink when none is given.
pdf::Node _stRow(const ReportPdfTheme& theme, const QString& label, const QString& value, bool bold, double size,
                 std::optional<QColor> valueColor)
{
    using namespace statement_pdf;
    pdf::BoxOptions options;
    options.padding = pdf::Sides::symmetric(10, 2.5);
    return pdf::box(pdf::row({pdf::expanded(line(theme, label, size, bold, kStatementInk)),
                              line(theme, value, size, true, valueColor.value_or(kStatementInk), pdf::Align::End)},
                             {8, pdf::Cross::Center}),
                    options);
}

pdf::Node _stSubtotal(const ReportPdfTheme& theme, const QString& label, const QString& value, const QColor& background,
                      const QColor& textColor)
{
    using namespace statement_pdf;
    pdf::BoxOptions options;
    options.fill = background;
    options.padding = pdf::Sides::symmetric(10, 5);
    // The space of 3 above the band is part of the same node, so it counts in the measured height
    // and stays with the band at a page break.
    return pdf::column({pdf::space(3),
                        pdf::box(pdf::row({pdf::expanded(line(theme, label, 9.5, true, textColor)),
                                           line(theme, value, 9.5, true, textColor, pdf::Align::End)},
                                          {8, pdf::Cross::Center}),
                                 options)});
}

pdf::Node _pdfStatementHeader(const ReportPdfTheme& theme, const _PdfBiz& biz, const QString& title, const QString& subtitle,
                              const PdfLookup& tr)
{
    using namespace statement_pdf;
    std::vector<pdf::Node> titleLines{line(theme, title.toUpper(), 20, true, kStatementInk, pdf::Align::End), pdf::space(3),
                                      line(theme, subtitle, 11, true, kStatementGreen, pdf::Align::End)};
    // The fiscal year line appears only when a period is set. Only the dates of its two ends are
    // printed, not their times.
    if (biz.period) {
        titleLines.push_back(pdf::space(4));
        titleLines.push_back(line(theme,
                                  tr(QStringLiteral("fiscalYear")) + QStringLiteral(": ")
                                      + _pdfLongDate(biz.period->first.date(), tr) + QStringLiteral(" - ")
                                      + _pdfLongDate(biz.period->second.date(), tr),
                                  8.5, false, kStatementMuted, pdf::Align::End));
    }
    pdf::Node titleBlock = pdf::column(std::move(titleLines), {0, pdf::Cross::End});
    // With a banner, the rule follows it directly and the title block stands below, pushed to the
    // end by an empty expanding cell. Without one, the business block and the title block share a
    // row and the rule closes the header.
    if (pdf::Node banner = letterheadBanner(biz.letterhead)) {
        return pdf::column({banner, letterheadRule(), pdf::space(8), pdf::row({pdf::expanded(pdf::space(0)), titleBlock})});
    }
    return pdf::column({pdf::row({pdf::expanded(letterheadBusinessBlock(biz.letterhead, 14)), pdf::space(0, 12), titleBlock}),
                        pdf::space(8), letterheadRule()});
}

pdf::Node _pdfStatementFooter(const ReportPdfTheme& theme, const _PdfBiz& biz, const QString& currencyCode, const PdfLookup& tr,
                              const QDateTime& now)
{
    using namespace statement_pdf;
    // An unknown preparer gives an empty text rather than a bare label. Its cell remains in the
    // row below, so the date keeps the middle third.
    const QString prepared
        = biz.preparedBy.isEmpty() ? QString() : tr(QStringLiteral("preparedBy")) + QStringLiteral(": ") + biz.preparedBy;
    // The time uses the 24-hour clock with both parts padded, so five past nine prints as 09:05.
    const QString date = tr(QStringLiteral("date")) + QStringLiteral(": ") + _pdfLongDate(now.date(), tr) + QLatin1Char(' ')
        + padded(now.time().hour()) + QLatin1Char(':') + padded(now.time().minute());
    // The translation decides where the currency code stands by its {code} mark; a text without
    // the mark prints unchanged.
    const QString amounts = tr(QStringLiteral("allAmountsIn")).replace(QStringLiteral("{code}"), currencyCode);
    pdf::BoxOptions rule;
    rule.fill = kStatementRule;
    rule.height = 0.7;
    // The empty box with a fill and a height of 0.7 is the dividing line. The three cells below it
    // expand equally, which centres the date on the page whatever the length of its neighbours.
    return pdf::column({pdf::space(10), pdf::box({}, rule), pdf::space(6),
                        pdf::row({pdf::expanded(line(theme, prepared, 8, false, kStatementMuted)),
                                  pdf::expanded(line(theme, date, 8, false, kStatementMuted, pdf::Align::Center)),
                                  pdf::expanded(line(theme, amounts, 8, false, kStatementMuted, pdf::Align::End))},
                                 {6})});
}

pdf::Node _pdfHeader(const ReportPdfTheme& theme, const QString& title, const QList<ReportMetaLine>& meta,
                     const PrintLetterhead& letterhead, bool rtl)
{
    std::vector<pdf::Node> parts{buildLetterhead(letterhead, title)};
    // With no filter lines, both the box and the gap before it are left out, and the letterhead is
    // followed only by the closing space.
    if (!meta.isEmpty()) {
        parts.push_back(pdf::space(14));
        // The labels come translated already.
        parts.push_back(reportMetaBox(theme, meta, {}, rtl));
    }
    parts.push_back(pdf::space(16));
    return pdf::column(std::move(parts));
}

pdf::Node _pdfFooter(const ReportPdfTheme& theme, const PdfLookup& tr, const QDateTime& now)
{
    using namespace statement_pdf;
    const pdf::TextStyle small = theme.small;
    // The theme's small style is copied before its alignment is changed, so the theme and the
    // left-hand text are unaffected.
    pdf::TextStyle end = small;
    end.align = pdf::Align::End;
    pdf::TextStyle centre = small;
    centre.align = pdf::Align::Center;
    pdf::BoxOptions divider;
    divider.fill = kGrid;
    divider.height = 0.5;
    // The label takes the free width and the print time sits at the end of the same row, with the
    // disclaimer centred on a row of its own below.
    return pdf::column(
        {pdf::space(16), pdf::box({}, divider), pdf::space(4),
         pdf::row({pdf::expanded(pdf::text(tr(QStringLiteral("generatedOn")), small)), pdf::text(reportPrintTime(now), end)}),
         pdf::space(2), pdf::text(tr(QStringLiteral("statementDisclaimer")), centre)});
}
