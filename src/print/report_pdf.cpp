#include "print/report_pdf.h"

#include "print/pdf_fonts.h"
#include "session/translation_cache.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <stdexcept>

namespace {

const QColor kAccent(0x10, 0xB9, 0x81);
const QColor kGrid(0xE5, 0xE7, 0xEB);
const QColor kHeaderFill(0xF3, 0xF4, 0xF6);
const QColor kStripe(0xF9, 0xFA, 0xFB);
const QColor kInk(0x1F, 0x29, 0x37);
const QColor kMuted(0x6B, 0x72, 0x80);

// Words wrap only at spaces; a figure (an amount, a date, a code) never wraps at all.
pdf::TextStyle styled(pdf::TextStyle style, const ReportPdfColumn& column, bool figure = false)
{
    style.align = column.rightAlign ? pdf::Align::End : pdf::Align::Start;
    style.wrap = !figure;
    style.breakWords = false;
    return style;
}

// A column of amounts, or one whose every text is a single word (dates, numbers, codes).
bool isFigureColumn(const QList<QStringList>& rows, int column, bool numeric)
{
    if (numeric)
        return true;
    for (const QStringList& row : rows) {
        if (row.value(column).trimmed().contains(QLatin1Char(' ')))
            return false;
    }
    return true;
}

} // namespace

ReportPdfTheme ReportPdfTheme::create()
{
    return create(PdfFonts::theme());
}

ReportPdfTheme ReportPdfTheme::create(pdf::Theme font)
{
    ReportPdfTheme theme;
    theme.font = std::move(font);
    theme.header = {9, true, kMuted};
    theme.body = {9, false, kInk};
    theme.bold = {9, true, kInk};
    theme.muted = {9, false, kMuted};
    theme.small = {7, false, kMuted};
    return theme;
}

ReportPdfBuilder2 ReportPdfBuilder2::fromModel(const ReportModel& model, const QSet<QString>& hidden,
                                               const ReportCurrencyView& view, const std::optional<QList<int>>& order)
{
    ReportPdfBuilder2 builder;
    builder.title = model.title;
    builder.meta = model.meta;
    // A column of a fixed width on screen takes a tenth of it as its share on paper.
    for (const ReportColumn& column : model.visibleColumns(hidden))
        builder.columns.append({std::max(1, column.width ? static_cast<int>(std::lround(*column.width / 10.0)) : column.flex),
                                column.label, column.numeric});
    const QList<int> rows = order.value_or(model.displayOrder(std::nullopt, true, view));
    for (int row : rows)
        builder.rows.append(model.rowTexts(row, hidden, view));
    builder.footer = model.totalsTexts(hidden, view);
    return builder;
}

bool ReportPdfBuilder2::_pdfRtl() const
{
    return isRtlPrintLanguage(languageCode);
}

QString ReportPdfBuilder2::_lbl(const QString& text) const
{
    return translator ? translator(text) : text;
}

QByteArray ReportPdfBuilder2::build(const PageFormat& format) const
{
    const bool rtl = _pdfRtl();
    pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    std::vector<pdf::Node> flow;
    flow.push_back(buildLetterhead(letterhead, _lbl(title)));
    flow.push_back(pdf::space(16));
    if (!meta.isEmpty()) {
        flow.push_back(reportMetaBox(
            theme, meta, [this](const QString& label) { return _lbl(label); }, rtl));
        flow.push_back(pdf::space(16));
    }

    flow.push_back(table(rtl));

    // The closing rule and the print time as one piece, which the totals row keeps with it.
    // (a box stays whole where a column would break between its children).
    flow.push_back(pdf::box(pdf::column({pdf::space(20), pdf::box({}, {kGrid, {}, 0, {}, std::nullopt, 0.5}), pdf::space(6),
                                         pdf::text(reportPrintTime(printedAt.value_or(QDateTime::currentDateTime())),
                                                   {theme.small.size, false, theme.small.color, pdf::Align::End, false})})));
    // Every row is printed: the content flows on to as many pages as it takes.
    document.addFlow(format, flow);
    return document.save();
}

pdf::Node ReportPdfBuilder2::table(bool rtl) const
{
    const int count = static_cast<int>(columns.size());
    QList<bool> figure;
    for (int j = 0; j < count; ++j)
        figure.append(isFigureColumn(rows, j, columns[j].rightAlign));
    QList<pdf::TableRow> body;
    pdf::TableRow head;
    head.fill = kHeaderFill;
    for (const ReportPdfColumn& column : columns)
        // A title wraps at its spaces where its figures need less room than it.
        head.cells.append(pdf::Cell(pdf::text(_lbl(column.label).toUpper(), styled(theme.header, column))));
    body.append({rtlCells(head.cells, rtl), head.fill, style.headerPadding, style.headerRule});
    // A text met again in its column is the same piece: it is measured once (a ledger's dates,
    // codes, names and dashes repeat down the table).
    std::vector<QHash<QString, pdf::Node>> made(size_t(std::max(0, count)));
    body.reserve(rows.size() + 2);
    for (int i = 0; i < rows.size(); ++i) {
        pdf::TableRow line;
        line.fill = i % 2 == 0 || !style.striped ? QColor(Qt::white) : kStripe;
        line.cells.reserve(count);
        for (int j = 0; j < count; ++j) {
            const QString text = rows[i].value(j);
            pdf::Node& cell = made[size_t(j)][text];
            if (!cell) {
                const pdf::TextStyle& face = j == 0 && style.boldFirstColumn ? theme.bold : theme.body;
                cell = pdf::text(text, styled(face, columns[j], figure[j]));
            }
            line.cells.append(pdf::Cell(cell));
        }
        body.append({rtlCells(line.cells, rtl), line.fill, style.bodyPadding, std::nullopt});
    }
    if (footer && (!rows.isEmpty() || style.totalsWithoutRows)) {
        static const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
        pdf::TableRow totals;
        totals.fill = kHeaderFill;
        for (int j = 0; j < count; ++j) {
            const QString cell = footer->value(j);
            // Words are labels and are translated; figures stay as they are.
            const QString shown = cell.contains(latinLetter) ? _lbl(cell) : cell;
            totals.cells.append(pdf::Cell(pdf::text(shown, styled(theme.bold, columns[j], figure[j]))));
        }
        body.append({rtlCells(totals.cells, rtl), totals.fill, style.totalsPadding, std::nullopt});
    }
    pdf::TableOptions options;
    // Figures as wide as their widest text in the print font; the words take the room left by
    // their columns' shares.
    for (int j = 0; j < count; ++j)
        options.widths.insert(j, figure[j] ? pdf::ColumnWidth::tight() : pdf::ColumnWidth::shared(std::max(1, columns[j].flex)));
    options.widths = rtlColumnWidths(options.widths, count, rtl);
    options.borders.horizontal = style.rowRule;
    options.borders.bottom = style.bottomRule;
    options.cellPadding = style.bodyPadding;
    options.headerRows = 1;
    options.keepLastRowWithNext = footer.has_value();
    return pdf::table(body, options);
}

pdf::Node reportMetaBox(const ReportPdfTheme& theme, const QList<ReportMetaLine>& meta, const ReportLabelTranslator& translator,
                        bool rtl)
{
    std::vector<pdf::Node> pairs;
    for (const ReportMetaLine& line : meta) {
        const QString label = translator ? translator(line.label) : line.label;
        pairs.push_back(pdf::row(
            {pdf::text(label + QStringLiteral(": "), {theme.muted.size, false, theme.muted.color, pdf::Align::Start, false}),
             pdf::text(line.value, {theme.bold.size, true, theme.bold.color, pdf::Align::Start, false})}));
    }
    pdf::BoxOptions box;
    box.fill = kStripe;
    box.padding = pdf::Sides::all(12);
    // The accent line stands at the start edge of the reading direction.
    (rtl ? box.borders.right : box.borders.left) = pdf::Line{3, kAccent};
    return pdf::box(pdf::wrap(pairs, {24, 4}), box);
}

QString reportPrintTime(const QDateTime& moment)
{
    const QDate day = moment.date();
    const QTime time = moment.time();
    return QStringLiteral("%1/%2/%3  %4:%5")
        .arg(day.day())
        .arg(day.month())
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

ReportLabelTranslator reportLabelTranslator(const QHash<QString, QString>& screenTexts,
                                            const std::optional<QHash<QString, QString>>& printTexts)
{
    if (!printTexts || *printTexts == screenTexts)
        return [](const QString& label) { return label; };
    // Text to key, the first key (in key order, so the choice is the same on every run) keeping a shared text.
    QStringList keys = screenTexts.keys();
    keys.sort();
    QHash<QString, QString> keyOf;
    for (const QString& key : keys) {
        const QString& text = screenTexts[key];
        if (!keyOf.contains(text))
            keyOf.insert(text, key);
    }
    return [keyOf, print = *printTexts](const QString& label) {
        if (label.isEmpty())
            return label;
        const auto key = keyOf.constFind(label);
        if (key == keyOf.cend())
            return label;
        const QString text = print.value(*key);
        return text.isEmpty() ? label : text;
    };
}

PrintTexts printTextsOf(const QString& languageCode)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
        throw std::logic_error("The print texts are read on the interface thread");
    TranslationCache& cache = translationCache();
    const TranslationSet& all = cache.state().get();
    PrintTexts texts;
    if (all.contains(languageCode))
        texts.print = all.value(languageCode);
    texts.screen = cache.currentTranslations().get();
    return texts;
}

ReportLabelTranslator reportLabelTranslator(const QString& languageCode)
{
    PrintTexts texts = printTextsOf(languageCode);
    return reportLabelTranslator(texts.screen, texts.print);
}
