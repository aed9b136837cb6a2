/*
 * Draws the trial balance as widgets: a debit and a credit side, then four summary boxes that
 * state whether the totals agree. The constructor builds it all once from the moved-in data,
 * calling side() twice and summaryBox() for each box, and formats amounts through the number
 * function it was given. One balanced flag picks the sign, colour, glyph and wording of the
 * verdict, so these cannot contradict each other. Resizing only changes how the two groups are
 * stacked.
 */
#include "features/reports/trial_balance_view.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "print/trial_balance_pdf.h"
#include "ui/theme/breakpoints.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// A glyph in a filled circle, as the print draws it.
class GlyphBadge : public QWidget {
public:
    // The circle is a diameter and the glyph size the side of a square, both in pixels.
    GlyphBadge(_PdfGlyph glyph, int circle, int glyphSize, QColor circleColour, QColor glyphColour)
        : m_glyph(glyph)
        , m_glyphSize(glyphSize)
        , m_circleColour(circleColour)
        , m_glyphColour(glyphColour)
    {
        // A fixed square keeps layouts from stretching the badge, which would turn the circle into
        // an ellipse.
        setFixedSize(circle, circle);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without a pen the circle has no outline in another colour.
        p.setPen(Qt::NoPen);
        p.setBrush(m_circleColour);
        p.drawEllipse(QRectF(rect()));
        // Taken from a QRectF because the centre of an integer QRect is rounded. For a circle of
        // 26 and a glyph of 14 the centre is 13, so the glyph fills 6 to 20 on both axes.
        const QPointF c = QRectF(rect()).center();
        paintStatementGlyph(p, m_glyph, QRectF(c.x() - m_glyphSize / 2.0, c.y() - m_glyphSize / 2.0, m_glyphSize, m_glyphSize),
                            m_glyphColour);
    }

private:
    _PdfGlyph m_glyph;
    int m_glyphSize;
    QColor m_circleColour;
    QColor m_glyphColour;
};

// Wraps the content with a line below it and returns the holder, which becomes the parent of both.
// With no margins or spacing, the line touches the content and runs the full width of the column.
QWidget* ruled(QWidget* content, const QColor& rule, int width)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    auto* line = new QFrame;
    line->setFixedHeight(width);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rule.name()));
    column->addWidget(line);
    return holder;
}

// The code column is 48 wide, or as wide as its heading reads in the current language.
int codeColumnWidth()
{
    // Measured in the font the heading is drawn with, size 8 and weight 700; the two must change
    // together. A heading 40 wide leaves the column at 48, since 46 is less, while one of 60 makes
    // it 66.
    const QFontMetrics heading(statementFont(8, 700));
    return std::max(48, heading.horizontalAdvance(kv::t(QStringLiteral("accountCode"))) + 6);
}

// Each row has its own layout, so nothing but this shared fixed width lines up the codes and the
// names after them.
QLabel* codeCell(const QString& text, double size, int weight, const QColor& colour)
{
    QLabel* label = statementLabel(text, size, weight, colour);
    label->setFixedWidth(codeColumnWidth());
    return label;
}

} // namespace

_TrialBalanceView::_TrialBalanceView(TrialBalanceData data, Number number, QString currencyCode, std::optional<StatementBiz> biz,
                                     std::optional<QDateTime> asOf, const QDateTime& now, QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(data))
    , m_number(std::move(number))
    , m_code(std::move(currencyCode))
{
    // The members already hold the data, the number function and the currency code, so the code
    // below must use them and not the moved-from parameters.
    const _StatementPalette palette = _StatementPalette::of(parent);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without an as-of date the heading shows the day of now.
    const QDate day = (asOf ? *asOf : now).date();
    m_header
        = new _StatementHeader(biz, kv::t(QStringLiteral("trialBalance")),
                               kv::t(QStringLiteral("asOfDate"), {{QStringLiteral("date"), statementLongDate(day)}}), parent);
    column->addWidget(m_header);
    column->addSpacing(14);

    m_sides = new QBoxLayout(QBoxLayout::LeftToRight);
    m_sides->setSpacing(10);
    // Both sides have stretch 1 and no alignment, so they share the width equally and take the
    // full height of the row. The total bands rely on that height to line up.
    m_sides->addWidget(side(true, palette), 1);
    m_sides->addWidget(side(false, palette), 1);
    column->addLayout(m_sides);
    column->addSpacing(10);

    const bool balanced = m_data.balanced();
    const QColor state = balanced ? palette.accentGreen : palette.accentRed;
    // Formatted once and used again in the boxes, so the check line and the two totals show the
    // same text.
    const QString debit = m_number(m_data.totalDebit());
    const QString credit = m_number(m_data.totalCredit());
    // With totals of 500 and 480 the line reads as the two formatted amounts with ≠ between them,
    // in red. When balanced, it has = and is green.
    QLabel* check = statementLabel(debit + QStringLiteral("  ") + (balanced ? QStringLiteral("=") : QStringLiteral("≠"))
                                       + QStringLiteral("  ") + credit,
                                   10.5, 700, state);
    check->setObjectName(QStringLiteral("checkTotals"));
    QLabel* infoTitle = statementLabel(kv::t(balanced ? QStringLiteral("trialInBalance") : QStringLiteral("trialOutOfBalance")),
                                       8.5, 700, state);
    infoTitle->setObjectName(QStringLiteral("infoTitle"));
    // The difference is shown without its sign, since either side may be the larger one; only the
    // out-of-balance text has a place for it.
    QLabel* infoText = statementLabel(balanced ? kv::t(QStringLiteral("trialInBalanceInfo"))
                                               : kv::t(QStringLiteral("trialOutOfBalanceInfo"),
                                                       {{QStringLiteral("diff"), m_number(std::abs(m_data.difference()))}}),
                                      7, 400, palette.inkMuted);
    infoText->setObjectName(QStringLiteral("infoText"));
    // Wrapping lets the long explanation grow downwards instead of forcing its box wider than the
    // others.
    infoText->setWordWrap(true);
    QLabel* checkCaption = statementLabel(kv::t(QStringLiteral("debitEqualsCredit")), 7, 400, palette.inkMuted);
    checkCaption->setContentsMargins(0, 0, 0, 4);
    // All the boxes below have stretch 1, so they share the row equally. They run in order: the
    // verdict, total debit, total credit and the explanation.
    m_boxes = new QBoxLayout(QBoxLayout::LeftToRight);
    m_boxes->setSpacing(8);
    m_boxes->addWidget(
        summaryBox(balanced ? int(_PdfGlyph::check) : int(_PdfGlyph::cross), state,
                   {statementLabel(kv::t(QStringLiteral("trialBalanceCheck")).toUpper(), 7.5, 700, palette.inkMuted),
                    checkCaption, check},
                   palette),
        1);
    m_boxes->addWidget(summaryBox(int(_PdfGlyph::swap), palette.accentGreen,
                                  {statementLabel(kv::t(QStringLiteral("totalDebit")), 8, 700, palette.accentGreen),
                                   statementLabel(debit, 13, 700, palette.ink)},
                                  palette),
                       1);
    m_boxes->addWidget(summaryBox(int(_PdfGlyph::swap), palette.accentGreen,
                                  {statementLabel(kv::t(QStringLiteral("totalCredit")), 8, 700, palette.accentGreen),
                                   statementLabel(credit, 13, 700, palette.ink)},
                                  palette),
                       1);
    m_boxes->addWidget(summaryBox(int(_PdfGlyph::info), palette.accentGreen, {infoTitle, infoText}, palette), 1);
    column->addLayout(m_boxes);
    column->addSpacing(14);
    m_footer = new _StatementFooter(biz, m_code, now, parent);
    column->addWidget(m_footer);
    // Room the paper is given beyond its content stays below the footer.
    column->addStretch(1);

    // The content is finished before it is put on the paper; the paper then goes into the scroll
    // area that fills this view.
    m_paper = new _StatementPaper(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(statementScroll(m_paper));
}

// Builds one side from top to bottom: title band, column heads, sections with their lines, and a
// total band. True picks the debit data and texts, false the credit ones.
QWidget* _TrialBalanceView::side(bool debit, const _StatementPalette& palette)
{
    const std::vector<TbSection>& sections = debit ? m_data.debitSections : m_data.creditSections;
    auto* box = new QFrame;
    const QString name = debit ? QStringLiteral("debitSide") : QStringLiteral("creditSide");
    box->setObjectName(name);
    // Limited to this frame by its object name; otherwise the labels, which are QFrames too, would
    // inherit the border.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; }").arg(name, palette.rule.name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // This pointer is reused for every band: each statementBand call sets it to the new band's
    // layout. Labels must therefore be added before the next call, or they land in the wrong band.
    QHBoxLayout* row = nullptr;
    column->addWidget(statementBand(name + QStringLiteral("Header"), palette.bandGreen, 10, 7, row));
    // The badge reverses the band's colours, a green arrow on white, so that it stands out.
    row->addWidget(new GlyphBadge(debit ? _PdfGlyph::arrowDown : _PdfGlyph::arrowUp, 18, 12, Qt::white, palette.bandGreen));
    row->addWidget(
        statementLabel(kv::t(debit ? QStringLiteral("debit") : QStringLiteral("accountingCredit")).toUpper(), 12, 700, Qt::white), 1);

    auto* heads = new QWidget;
    auto* headRow = new QHBoxLayout(heads);
    // The side margins of 10 match those of the bands and the account lines, which keeps codes and
    // amounts under their headings.
    headRow->setContentsMargins(10, 5, 10, 5);
    headRow->addWidget(codeCell(kv::t(QStringLiteral("accountCode")), 8, 700, palette.ink));
    headRow->addWidget(statementLabel(kv::t(QStringLiteral("accountName")), 8, 700, palette.ink), 1);
    headRow->addWidget(statementLabel(kv::t(QStringLiteral("amount")) + QStringLiteral(" (") + m_code + QLatin1Char(')'), 8, 700,
                                      palette.ink, Qt::AlignTrailing | Qt::AlignVCenter));
    column->addWidget(ruled(heads, palette.rule, 1));

    // Starts again for each side and is raised before use, so the first section on both sides is
    // number 1.
    int number = 0;
    for (const TbSection& section : sections) {
        // A section without lines still gets its bar and total, because the bar is added before
        // the lines are walked.
        column->addWidget(statementBand(QStringLiteral("sectionBar"), palette.tintGreen, 10, 5, row));
        row->addWidget(statementLabel(QString::number(++number) + QStringLiteral(".  ") + kv::t(section.titleKey), 9.5, 700,
                                      palette.accentGreen),
                       1);
        row->addWidget(
            statementLabel(m_number(section.total()), 9.5, 700, palette.accentGreen, Qt::AlignTrailing | Qt::AlignVCenter));
        for (const TbLine& line : section.lines) {
            auto* cells = new QWidget;
            auto* lineRow = new QHBoxLayout(cells);
            lineRow->setContentsMargins(10, 3, 10, 4);
            lineRow->addWidget(codeCell(line.code, 8.5, 400, palette.inkMuted));
            lineRow->addWidget(statementLabel(account_names::chartAccount(line.code, line.name), 8.5, 400, palette.ink), 1);
            // Only amounts below zero turn red; zero stays in ink.
            QLabel* amount = statementLabel(m_number(line.amount), 8.5, 400, line.amount < 0 ? palette.accentRed : palette.ink,
                                            Qt::AlignTrailing | Qt::AlignVCenter);
            amount->setObjectName(QStringLiteral("lineAmount"));
            lineRow->addWidget(amount);
            column->addWidget(ruled(cells, palette.rule, 1));
        }
    }
    // Takes up the height a shorter side has left over, pushing its total band to the bottom. Side
    // by side, both totals then stand level even when one side has fewer lines.
    column->addStretch(1);
    column->addWidget(statementBand(name + QStringLiteral("Total"), palette.bandGreen, 10, 8, row));
    row->addWidget(statementLabel(kv::t(debit ? QStringLiteral("totalDebit") : QStringLiteral("totalCredit")).toUpper(), 10.5,
                                  700, Qt::white),
                   1);
    // Comes from the same totals as the check line and the summary boxes, not from a sum kept
    // while the rows are drawn.
    QLabel* total = statementLabel(m_number(debit ? m_data.totalDebit() : m_data.totalCredit()), 11.5, 700, Qt::white,
                                   Qt::AlignTrailing | Qt::AlignVCenter);
    total->setObjectName(debit ? QStringLiteral("debitTotal") : QStringLiteral("creditTotal"));
    row->addWidget(total);
    return box;
}

// The glyph arrives as an int and is cast back, so callers must pass the value of a _PdfGlyph. The
// texts are stacked in list order and become children of the box through its layout.
QWidget* _TrialBalanceView::summaryBox(int glyph, const QColor& circle, const QList<QWidget*>& texts,
                                       const _StatementPalette& palette)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("summaryBox"));
    box->setStyleSheet(QStringLiteral("QFrame#summaryBox { background: %1; border: 1px solid %2; }")
                           .arg(palette.paper.name(), palette.rule.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    // Held at the top with no stretch, so the badge stays beside the first text when the box is
    // tall.
    row->addWidget(new GlyphBadge(static_cast<_PdfGlyph>(glyph), 26, 14, circle, Qt::white), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    for (QWidget* text : texts)
        column->addWidget(text);
    // Keeps the texts together at the top when a neighbouring box makes the row higher.
    column->addStretch();
    row->addLayout(column, 1);
    return box;
}

// The width is measured inside the paper. One flag drives both groups, so the sides and the
// summary boxes stack or line up together, and a width equal to the breakpoint counts as a row.
void _TrialBalanceView::applyWidth(int width)
{
    m_oneRow = width >= breakpoint::filterRow;
    restackStatementBoxes({m_sides, m_boxes}, m_oneRow, false, m_paper);
}

void _TrialBalanceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Uses the new size from the event, reduced to the content width that applyWidth expects.
    applyWidth(statementContentWidth(event->size().width()));
}
