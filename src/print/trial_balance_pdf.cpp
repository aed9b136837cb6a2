/*
 * Prints the trial balance as two account lists side by side, debit and credit, followed by their
 * totals and a verdict on whether they agree. Builder turns each side into a list of fixed-height
 * rows, and gridHeights pairs the two lists by index so that both sides stay level. The printing
 * function wraps these rows in bordered cells and adds them to the flow between the statement
 * header and the summary. The height query runs the same row code without creating content, so its
 * heights match the printed grid.
 */
#include "print/trial_balance_pdf.h"

#include "base/localization/account_names.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Besides filling the side headers, this colour draws their arrows, which therefore look cut out
// of the white circle.
const QColor kBand(0x1E, 0x7E, 0x45);
const QColor kTint(0xEA, 0xF5, 0xEE);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// A glyph in a filled circle, or the bare glyph without a circle colour.
class GlyphElement : public pdf::Element {
public:
    GlyphElement(_PdfGlyph glyph, double glyphSize, QColor glyphColour, double circle, std::optional<QColor> circleColour)
        : m_glyph(glyph)
        , m_glyphSize(glyphSize)
        , m_glyphColour(glyphColour)
        , m_circle(circle)
        , m_circleColour(circleColour)
    {
    }
    // The larger of the two sizes is the side of the square: a glyph of 12 in a circle of 18 takes
    // 18, and a circle of 0 leaves the glyph's own size.
    double naturalWidth(const pdf::Context&) const override { return std::max(m_circle, m_glyphSize); }
    double height(const pdf::Context&, double) const override { return std::max(m_circle, m_glyphSize); }
    void paint(QPainter& painter, const pdf::Context&, const QRectF& box) const override
    {
        const double side = std::max(m_circle, m_glyphSize);
        // The square is centred vertically but stays at the left edge of a wider box.
        const QRectF square(box.left(), box.top() + (box.height() - side) / 2, side, side);
        // The painter is shared with the elements drawn after this one, so its pen, brush and
        // render hint are put back at the end.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_circleColour) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*m_circleColour);
            painter.drawEllipse(square);
        }
        const QPointF centre = square.center();
        // The glyph's box shares the circle's centre: 12 inside 18 leaves a margin of 3 on each
        // side.
        paintStatementGlyph(painter, m_glyph,
                            QRectF(centre.x() - m_glyphSize / 2, centre.y() - m_glyphSize / 2, m_glyphSize, m_glyphSize),
                            m_glyphColour);
        painter.restore();
    }

private:
    _PdfGlyph m_glyph;
    double m_glyphSize;
    QColor m_glyphColour;
    double m_circle;
    std::optional<QColor> m_circleColour;
};

// The child in the middle of a fixed height, so that a taller script is not cut at a row's foot.
class Centred : public pdf::Element {
public:
    Centred(pdf::Node child, double height)
        : m_child(std::move(child))
        , m_height(height)
    {
    }
    double naturalWidth(const pdf::Context& context) const override { return m_child->naturalWidth(context); }
    // The child's own height is not reported, so tall text cannot push a row away from the height
    // the grid was given for it.
    double height(const pdf::Context&, double) const override { return m_height; }
    void paint(QPainter& painter, const pdf::Context& context, const QRectF& box) const override
    {
        const double h = m_child->height(context, box.width());
        // A child taller than the box overshoots evenly at top and bottom: one of 20 in a height
        // of 16.5 starts 1.75 above the box.
        m_child->paint(painter, context, QRectF(box.left(), box.top() + (box.height() - h) / 2, box.width(), h));
    }

private:
    pdf::Node m_child;
    double m_height;
};

pdf::Node glyph(_PdfGlyph mark, double glyphSize, QColor glyphColour, double circle = 0,
                std::optional<QColor> circleColour = std::nullopt)
{
    return std::make_shared<GlyphElement>(mark, glyphSize, glyphColour, circle, circleColour);
}

// The code column is 48 wide, or as wide as its heading prints in the print language.
double codeColumnWidth(const ReportPdfTheme& theme, const QString& heading)
{
    // Font metrics depend on the resolution of their paint device. 72 / 0.0254 rounds to 2835 dots
    // per metre, which is 72 dpi, so one pixel is one point and the measured width is in the
    // page's own unit.
    QImage points(1, 1, QImage::Format_ARGB32);
    points.setDotsPerMeterX(qRound(72 / 0.0254));
    points.setDotsPerMeterY(qRound(72 / 0.0254));
    QFont font(theme.font.boldFamily.isEmpty() ? theme.font.baseFamily : theme.font.boldFamily);
    // Size 8 and bold must match the account code heading in columnHeadings, otherwise the width
    // is measured for different text.
    font.setPointSizeF(8);
    font.setBold(true);
    // The extra 6 keeps the heading clear of the next column: an advance of 40 gives 46 and stays
    // at 48, while 50 gives 56.
    return std::max(48.0, QFontMetricsF(font, &points).horizontalAdvance(heading) + 6);
}

// Holds references to the theme, formatter, currency code and lookup, so all four must outlive it;
// it is meant to be used within one call. codeWidth is its own value and is shared by the headings
// and the account lines, which keeps the code column straight.
struct Builder {
    const ReportPdfTheme& theme;
    const std::function<QString(double)>& money;
    const QString& currencyCode;
    const PdfLookup& tr;
    double codeWidth = 48;

    pdf::Node text(const QString& value, double size, bool bold = false, QColor colour = kStatementInk,
                   pdf::Align align = pdf::Align::Start, bool wrap = true) const
    {
        pdf::TextStyle style = _stStyle(theme, size, bold, colour, align);
        style.wrap = wrap;
        return pdf::text(value, style);
    }

    // A bar of a fixed height with its content centred in it; the vertical inset is what the
    // height leaves around the content.
    pdf::Node bar(pdf::Node content, double height, std::optional<QColor> fill, pdf::Borders borders = {}) const
    {
        pdf::BoxOptions options;
        options.fill = fill;
        options.borders = borders;
        options.padding = pdf::Sides::symmetric(10, 0);
        options.height = height;
        // The content is centred in what the borders leave: a bar of 20 with a rule of 0.5 at its
        // foot has 19.5 inside.
        const double inner = height - borders.top.width - borders.bottom.width;
        return pdf::box(std::make_shared<Centred>(std::move(content), inner), options);
    }

    pdf::Node sideHeader(bool debit) const
    {
        // The accounting word: "credit" alone reads as a sale on credit in Dari and Pashto.
        const QString title = tr(debit ? QStringLiteral("debit") : QStringLiteral("accountingCredit")).toUpper();
        return bar(pdf::row({glyph(debit ? _PdfGlyph::arrowDown : _PdfGlyph::arrowUp, 12, kBand, 18, kWhite), pdf::space(0, 8),
                             pdf::expanded(text(title, 12, true, kWhite))},
                            {0, pdf::Cross::Center}),
                   30, kBand);
    }

    pdf::Node columnHeadings() const
    {
        pdf::BoxOptions code;
        code.width = codeWidth;
        pdf::Borders rule;
        rule.bottom = pdf::Line{0.5, kStatementRule};
        // The code heading is set without wrapping, because its column was measured to hold it on
        // one line.
        return bar(
            pdf::row({pdf::box(text(tr(QStringLiteral("accountCode")), 8, true, kStatementInk, pdf::Align::Start, false), code),
                      pdf::expanded(text(tr(QStringLiteral("accountName")), 8, true)),
                      text(tr(QStringLiteral("amount")) + QStringLiteral(" (") + currencyCode + QLatin1Char(')'), 8, true,
                           kStatementInk, pdf::Align::End)},
                     {4, pdf::Cross::Center}),
            20, std::nullopt, rule);
    }

    // The number is the section's place within its own side, starting at 1 on each side.
    pdf::Node sectionBar(int number, const TbSection& section) const
    {
        return bar(pdf::row({pdf::expanded(text(QString::number(number) + QStringLiteral(".  ") + tr(section.titleKey), 9.5, true,
                                                kStatementGreen)),
                             text(money(section.total()), 9.5, true, kStatementGreen, pdf::Align::End)},
                            {4, pdf::Cross::Center}),
                   21, kTint);
    }

    // The code goes to chartAccount with the stored name and the lookup, so the name can follow
    // the print language. Amounts below zero are set in red; zero keeps the normal ink.
    pdf::Node accountLine(const TbLine& line) const
    {
        pdf::BoxOptions code;
        code.width = codeWidth;
        pdf::Borders rule;
        rule.bottom = pdf::Line{0.25, kStatementRule};
        return bar(
            pdf::row({pdf::box(text(line.code, 8.5, false, kStatementMuted, pdf::Align::Start, false), code),
                      pdf::expanded(text(account_names::chartAccount(line.code, line.name, tr), 8.5)),
                      text(money(line.amount), 8.5, false, line.amount < 0 ? kStatementRed : kStatementInk, pdf::Align::End)},
                     {4, pdf::Cross::Center}),
            16.5, std::nullopt, rule);
    }

    pdf::Node totalBar(const QString& label, double amount) const
    {
        // The cell around this bar is 30 high and has a bottom border of 0.7, so the bar fills the
        // 29.3 that remain and does not cover the border.
        return bar(pdf::row({pdf::expanded(text(label.toUpper(), 10.5, true, kWhite)),
                             text(money(amount), 11.5, true, kWhite, pdf::Align::End)},
                            {4, pdf::Cross::Center}),
                   30 - 0.7, kStatementGreen);
    }

    // Lists a side's rows from top to bottom; without content every node is null and only the
    // heights count. One section with two accounts gives 30, 20, 21, 16.5 and 16.5. A section
    // without accounts still has its bar, and a side without sections still has its two heading
    // rows. These heights repeat those passed to bar, so each pair must change together.
    std::vector<TrialBalanceSideRow> side(const std::vector<TbSection>& sections, bool debit, bool withContent) const
    {
        std::vector<TrialBalanceSideRow> rows;
        rows.push_back({30, withContent ? sideHeader(debit) : nullptr});
        rows.push_back({20, withContent ? columnHeadings() : nullptr});
        int number = 0;
        for (const TbSection& section : sections) {
            rows.push_back({21, withContent ? sectionBar(++number, section) : nullptr});
            for (const TbLine& line : section.lines)
                rows.push_back({16.5, withContent ? accountLine(line) : nullptr});
        }
        return rows;
    }

    // The badge keeps its own width and the texts share the rest, so a long text wraps beside the
    // badge and the box grows in height, as none is fixed here.
    pdf::Node summaryBox(pdf::Node badge, std::vector<pdf::Node> texts) const
    {
        pdf::BoxOptions options;
        options.fill = kWhite;
        options.borders = pdf::Borders::all(pdf::Line{0.7, kStatementRule});
        options.padding = pdf::Sides::all(10);
        return pdf::box(
            pdf::row({std::move(badge), pdf::space(0, 8), pdf::expanded(pdf::column(std::move(texts), {0, pdf::Cross::Start}))}),
            options);
    }
};

// Compares the sides by position, not by kind of row: debit rows of 30, 20, 21, 16.5 against
// credit rows of 30, 20, 21, 21 give 30, 20, 21, 21. Past the end of the shorter side the longer
// one alone decides, and both lists may be empty.
std::vector<double> gridHeights(const std::vector<TrialBalanceSideRow>& debit, const std::vector<TrialBalanceSideRow>& credit)
{
    std::vector<double> heights(std::max(debit.size(), credit.size()), 0.0);
    for (size_t i = 0; i < heights.size(); ++i) {
        if (i < debit.size())
            heights[i] = std::max(heights[i], debit[i].h);
        if (i < credit.size())
            heights[i] = std::max(heights[i], credit[i].h);
    }
    return heights;
}

} // namespace

void paintStatementGlyph(QPainter& painter, _PdfGlyph glyph, const QRectF& box, const QColor& colour)
{
    const double s = box.width();
    // Points are fractions of the side from the lower left corner, y upwards.
    const auto at = [&](double x, double y) { return QPointF(box.left() + x * s, box.bottom() - y * s); };
    // The line width grows with the box, 2.24 for a side of 14, so a glyph keeps its proportions
    // at every size.
    QPen pen(colour, 0.16 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Joins the points into one open path, so that corners get the pen's round join; parts that do
    // not touch need a call each.
    const auto stroke = [&](std::initializer_list<QPointF> points) {
        QPainterPath path;
        bool first = true;
        for (const QPointF& point : points) {
            if (first)
                path.moveTo(point);
            else
                path.lineTo(point);
            first = false;
        }
        painter.drawPath(path);
    };
    switch (glyph) {
    case _PdfGlyph::check:
        stroke({at(0.2, 0.5), at(0.42, 0.28), at(0.8, 0.72)});
        break;
    case _PdfGlyph::cross:
        stroke({at(0.25, 0.25), at(0.75, 0.75)});
        stroke({at(0.25, 0.75), at(0.75, 0.25)});
        break;
    case _PdfGlyph::arrowDown:
        stroke({at(0.5, 0.82), at(0.5, 0.18)});
        stroke({at(0.25, 0.42), at(0.5, 0.18), at(0.75, 0.42)});
        break;
    case _PdfGlyph::arrowUp:
        stroke({at(0.5, 0.18), at(0.5, 0.82)});
        stroke({at(0.25, 0.58), at(0.5, 0.82), at(0.75, 0.58)});
        break;
    case _PdfGlyph::swap:
        // The upper arrow points right and the lower one left, each a shaft followed by its head.
        stroke({at(0.2, 0.64), at(0.8, 0.64)});
        stroke({at(0.62, 0.8), at(0.8, 0.64), at(0.62, 0.48)});
        stroke({at(0.8, 0.36), at(0.2, 0.36)});
        stroke({at(0.38, 0.52), at(0.2, 0.36), at(0.38, 0.2)});
        break;
    case _PdfGlyph::info:
        stroke({at(0.5, 0.55), at(0.5, 0.2)});
        // The dot is filled without a pen; the 0.16 outline would add 0.08 to its radius of 0.09
        // and nearly double it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(at(0.5, 0.76), 0.09 * s, 0.09 * s);
        break;
    }
    painter.restore();
}

std::vector<double> trialBalanceGridHeights(const TrialBalanceData& data)
{
    // Without content no row calls the formatter or the lookup or reads the currency code, so
    // these serve only to bind Builder's references.
    static const std::function<QString(double)> none = [](double) { return QString(); };
    static const QString code;
    static const PdfLookup tr = [](const QString& key) { return key; };
    const ReportPdfTheme theme;
    const Builder builder{theme, none, code, tr};
    return gridHeights(builder.side(data.debitSections, true, false), builder.side(data.creditSections, false, false));
}

void _buildTrialBalancePdf(pdf::Document& document, const ReportPdfTheme& theme, const TrialBalanceData& data,
                           const std::function<QString(double)>& money, const _PdfBiz& biz, const std::optional<QDateTime>& asOf,
                           const QString& currencyCode, const PageFormat& pageFormat, const PdfLookup& tr, bool rtl,
                           const QDateTime& now)
{
    Q_UNUSED(rtl); // the document carries the direction
    // The code column is measured from the translated heading before any row is built, since
    // headings and account lines take their width from it.
    const Builder b{theme, money, currencyCode, tr, codeColumnWidth(theme, tr(QStringLiteral("accountCode")))};
    const bool balanced = data.balanced();
    const QColor state = balanced ? kStatementGreen : kStatementRed;
    const QString totalDebit = money(data.totalDebit());
    const QString totalCredit = money(data.totalCredit());

    std::vector<pdf::Node> flow;
    // Without an as-of date the statement is dated by now, the same moment the footer is given.
    const QDate asOfDay = (asOf ? *asOf : now).date();
    flow.push_back(
        _pdfStatementHeader(theme, biz, tr(QStringLiteral("trialBalance")),
                            tr(QStringLiteral("asOfDate")).replace(QStringLiteral("{date}"), _pdfLongDate(asOfDay, tr)), tr));
    flow.push_back(pdf::space(14));

    const std::vector<TrialBalanceSideRow> debit = b.side(data.debitSections, true, true);
    const std::vector<TrialBalanceSideRow> credit = b.side(data.creditSections, false, true);
    const std::vector<double> heights = gridHeights(debit, credit);
    pdf::Borders sides;
    sides.left = pdf::Line{0.7, kStatementRule};
    sides.right = sides.left;
    const auto cell = [&](const std::vector<TrialBalanceSideRow>& rows, size_t i, double h) {
        pdf::BoxOptions options;
        options.borders = sides;
        options.height = h;
        // Where a side has run out of rows, an empty cell still draws the left and right borders,
        // so its frame reaches down to the totals.
        return pdf::box(i < rows.size() ? rows[i].w : pdf::space(0), options);
    };
    // Each pair of cells enters the flow as one row with a gap of 10 between the sides, so the
    // lists cannot drift apart.
    for (size_t i = 0; i < heights.size(); ++i)
        flow.push_back(pdf::row(
            {pdf::expanded(cell(debit, i, heights[i])), pdf::space(heights[i], 10), pdf::expanded(cell(credit, i, heights[i]))}));

    pdf::Borders framed = sides;
    // Only the totals close the frame at the bottom; the grid cells above have side borders alone,
    // so no lines build up between rows.
    framed.bottom = sides.left;
    const auto totalCell = [&](const QString& label, double amount) {
        pdf::BoxOptions options;
        options.borders = framed;
        options.height = 30;
        return pdf::box(b.totalBar(label, amount), options);
    };
    pdf::Node totals
        = pdf::row({pdf::expanded(totalCell(tr(QStringLiteral("totalDebit")), data.totalDebit())), pdf::space(30, 10),
                    pdf::expanded(totalCell(tr(QStringLiteral("totalCredit")), data.totalCredit()))});

    const QString sign = balanced ? QStringLiteral("=") : QStringLiteral("≠");
    // The difference is shown without its sign, so -12.5 reads as 12.5. It fills the {diff} mark,
    // which only the out-of-balance text is searched for.
    const QString info = balanced
        ? tr(QStringLiteral("trialInBalanceInfo"))
        : tr(QStringLiteral("trialOutOfBalanceInfo")).replace(QStringLiteral("{diff}"), money(std::abs(data.difference())));
    // Badge, sign and sums all take the state colour, so this box and the last one agree on the
    // verdict.
    pdf::Node check = b.summaryBox(
        glyph(balanced ? _PdfGlyph::check : _PdfGlyph::cross, 14, kWhite, 26, state),
        {b.text(tr(QStringLiteral("trialBalanceCheck")).toUpper(), 7.5, true, kStatementMuted),
         b.text(tr(QStringLiteral("debitEqualsCredit")), 7, false, kStatementMuted), pdf::space(3),
         b.text(totalDebit + QStringLiteral("  ") + sign + QStringLiteral("  ") + totalCredit, 10.5, true, state)});
    pdf::Node debitBox
        = b.summaryBox(glyph(_PdfGlyph::swap, 14, kWhite, 26, kStatementGreen),
                       {b.text(tr(QStringLiteral("totalDebit")), 8, true, kStatementGreen), b.text(totalDebit, 13, true)});
    pdf::Node creditBox
        = b.summaryBox(glyph(_PdfGlyph::swap, 14, kWhite, 26, kStatementGreen),
                       {b.text(tr(QStringLiteral("totalCredit")), 8, true, kStatementGreen), b.text(totalCredit, 13, true)});
    pdf::Node infoBox = b.summaryBox(
        glyph(_PdfGlyph::info, 14, kWhite, 26, kStatementGreen),
        {b.text(tr(balanced ? QStringLiteral("trialInBalance") : QStringLiteral("trialOutOfBalance")), 8.5, true, state),
         b.text(info, 7, false, kStatementMuted)});
    // Stretching gives the four boxes one height, even when the information text wraps to more
    // lines than the others.
    pdf::Node summary
        = pdf::row({pdf::expanded(check), pdf::expanded(debitBox), pdf::expanded(creditBox), pdf::expanded(infoBox)},
                   {8, pdf::Cross::Stretch});
    // The totals and the verdict stay together on one page.
    flow.push_back(pdf::box(pdf::column({totals, pdf::space(10), summary})));

    // The margins are replaced on a copy: the paper size comes from the caller, but each margin is
    // 28 whatever was passed.
    PageFormat format = pageFormat;
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 28;
    document.addFlow(format, std::move(flow), _pdfStatementFooter(theme, biz, currencyCode, tr, now));
}
