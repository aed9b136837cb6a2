/*
 * Builds the on-screen form of a statement from a layout that already holds its texts, sizes and
 * colour roles. The constructor builds everything once: a header, a row of main boxes, a row of
 * detail boxes, loose items and a footer, stacked on a paper inside a scroll area. Each box is
 * filled item by item through one switch on the item's kind, and colour roles become real colours
 * only there, through the palette. A later resize rebuilds nothing; it only restacks the two box
 * rows for the new width.
 */
#include "features/reports/statement_layout_view.h"

#include "ui/theme/breakpoints.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The label has stretch 1 and the value none, so the label takes the spare width and the value
// keeps to the trailing edge. The name serves twice: "netBar" names the band and "netBarValue" its
// figure.
QWidget* spread(const StItem& item, const _StatementPalette& palette, const QString& name, int horizontal, int vertical)
{
    QHBoxLayout* row = nullptr;
    // statementBand hands its inner layout back through row, so row can be used only after this
    // call.
    QFrame* frame = statementBand(name, stScreenColour(item.background, palette), horizontal, vertical, row);
    row->addWidget(statementLabel(item.label, item.size, 700, stScreenColour(item.labelColour, palette)), 1);
    QLabel* value = statementLabel(item.value, item.valueSize, 700, stScreenColour(item.valueColour, palette),
                                   Qt::AlignTrailing | Qt::AlignVCenter);
    value->setObjectName(name + QStringLiteral("Value"));
    row->addWidget(value);
    return frame;
}

QWidget* itemWidget(const StItem& item, const _StatementPalette& palette)
{
    const auto colour = [&](StColour role) { return stScreenColour(role, palette); };
    // Each kind returns its own widget. The empty widget after the switch covers a value outside
    // the listed kinds, so callers can add the result to a layout without a null check.
    switch (item.kind) {
    case StItem::Kind::head:
        return spread(item, palette, QStringLiteral("boxHead"), 10, 7);
    case StItem::Kind::section: {
        QLabel* label = statementLabel(item.label, item.size, 700, colour(item.labelColour));
        label->setContentsMargins(10, 6, 10, 3);
        return label;
    }
    case StItem::Kind::line:
        return _stRowW(item.label, item.value, colour(item.labelColour), item.bold, item.size, colour(item.valueColour));
    case StItem::Kind::subtotal:
        return _stSubtotalW(item.label, item.value, colour(item.background), colour(item.labelColour));
    case StItem::Kind::total:
        return spread(item, palette, QStringLiteral("boxTotal"), 10, 8);
    case StItem::Kind::netBar:
        return spread(item, palette, QStringLiteral("netBar"), 10, 9);
    case StItem::Kind::miniTitle: {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QLabel* label = statementLabel(item.label, item.size, 700, colour(item.labelColour));
        label->setContentsMargins(10, 6, 10, 4);
        column->addWidget(label);
        // The hairline is a frame of fixed height filled with the rule colour, so it spans the
        // whole holder while the title above it keeps its own margins.
        auto* rule = new QFrame;
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(palette.rule.name()));
        column->addWidget(rule);
        return holder;
    }
    case StItem::Kind::three: {
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(10, 2, 10, 3);
        row->setSpacing(6);
        // Bold affects the first two cells; the last one is 700 either way. The stretches 3, 2 and
        // 3 share the width in eighths, so 320 free pixels give about 120, 80 and 120, which keeps
        // successive rows of this kind in line.
        const int weight = item.bold ? 700 : 400;
        row->addWidget(statementLabel(item.label, item.size, weight, palette.ink), 3);
        row->addWidget(statementLabel(item.middle, item.size, weight, palette.ink, Qt::AlignTrailing | Qt::AlignVCenter), 2);
        row->addWidget(statementLabel(item.value, item.valueSize, 700, palette.ink, Qt::AlignTrailing | Qt::AlignVCenter), 3);
        return holder;
    }
    case StItem::Kind::gap: {
        auto* space = new QWidget;
        // For a gap the size is a height in pixels, not a font size; 7.5 rounds to 8.
        space->setFixedHeight(qRound(item.size));
        return space;
    }
    case StItem::Kind::warning: {
        QHBoxLayout* row = nullptr;
        QFrame* frame = statementBand(QStringLiteral("balanceWarning"), colour(item.background), 10, 6, row);
        // The warning is set at 9 whatever size the item carries.
        QLabel* label = statementLabel(item.label, 9, 700, colour(item.labelColour), Qt::AlignCenter);
        label->setObjectName(QStringLiteral("balanceWarningText"));
        row->addWidget(label, 1);
        return frame;
    }
    }
    return new QWidget;
}

QWidget* boxWidget(const StBox& box, const _StatementPalette& palette)
{
    auto* frame = new QFrame;
    frame->setObjectName(box.name);
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // also draw a border round the labels inside.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; }").arg(box.name, palette.rule.name()));
    auto* column = new QVBoxLayout(frame);
    // One pixel on each side keeps coloured bands from covering the border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (const StItem& item : box.items)
        column->addWidget(itemWidget(item, palette));
    // Height beyond the items gathers below the last one instead of spreading them apart.
    column->addStretch(1);
    return frame;
}

} // namespace

// A role of none gives the paper colour, so an item without a background blends into the page. A
// value outside the list falls back to ink, which keeps text readable.
QColor stScreenColour(StColour colour, const _StatementPalette& palette)
{
    switch (colour) {
    case StColour::none:
        return palette.paper;
    case StColour::ink:
        return palette.ink;
    case StColour::inkMuted:
        return palette.inkMuted;
    case StColour::onBand:
        return palette.onBand;
    case StColour::bandGreen:
        return palette.bandGreen;
    case StColour::bandNavy:
        return palette.bandNavy;
    case StColour::bandRed:
        return palette.bandRed;
    case StColour::accentGreen:
        return palette.accentGreen;
    case StColour::accentNavy:
        return palette.accentNavy;
    case StColour::accentRed:
        return palette.accentRed;
    case StColour::tintGreen:
        return palette.tintGreen;
    case StColour::tintNavy:
        return palette.tintNavy;
    case StColour::tintRed:
        return palette.tintRed;
    case StColour::tintWarn:
        return palette.tintWarn;
    case StColour::rule:
        return palette.rule;
    }
    return palette.ink;
}

_StatementLayoutView::_StatementLayoutView(StatementLayout layout, const QString& currencyCode,
                                           const std::optional<StatementBiz>& biz, const QDateTime& now, QWidget* parent)
    : QWidget(parent)
    , m_layout(std::move(layout))
{
    const _StatementPalette palette = _StatementPalette::of(parent);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The texts come from m_layout because the layout parameter has already been moved from.
    // Adding the header to the column then places it under the content widget.
    m_header = new _StatementHeader(biz, m_layout.title, m_layout.subtitle, parent);
    column->addWidget(m_header);
    column->addSpacing(14);

    // The row starts left to right, matching the initial m_oneRow, so both agree until the first
    // resize.
    m_main = new QBoxLayout(QBoxLayout::LeftToRight);
    m_main->setSpacing(12);
    for (const StBox& box : m_layout.main)
        m_main->addWidget(boxWidget(box, palette), 1, Qt::AlignTop);
    column->addLayout(m_main);

    m_details = new QBoxLayout(QBoxLayout::LeftToRight);
    m_details->setSpacing(10);
    for (const StBox& box : m_layout.details)
        m_details->addWidget(boxWidget(box, palette), 1, Qt::AlignTop);
    // The extra gap is added only with detail boxes, so a statement without them has no double
    // space before what follows.
    if (!m_layout.details.empty()) {
        column->addSpacing(12);
        column->addLayout(m_details);
    }
    for (const StItem& item : m_layout.after)
        column->addWidget(itemWidget(item, palette));
    column->addSpacing(14);
    m_footer = new _StatementFooter(biz, currencyCode, now, parent);
    column->addWidget(m_footer);
    // Room the paper is given beyond its content stays below the footer.
    column->addStretch(1);

    m_paper = new _StatementPaper(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(statementScroll(m_paper));
}

// The width is that of the content, not of the whole view. A width equal to the breakpoint still
// counts as one row, and both box rows switch together.
void _StatementLayoutView::applyWidth(int width)
{
    m_oneRow = width >= breakpoint::oneRow;
    restackStatementBoxes({m_main, m_details}, m_oneRow, true, m_paper);
}

void _StatementLayoutView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The event carries the view's outer width; statementContentWidth converts it to the measure
    // applyWidth compares.
    applyWidth(statementContentWidth(event->size().width()));
}
