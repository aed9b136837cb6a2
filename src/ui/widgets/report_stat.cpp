/*
 * Builds the figure tiles above a report and arranges them in lines. A tile sets up its look in
 * its constructor from the theme colours of that moment; afterwards its methods change the figure
 * or the fixed width. The row is the parent of its tiles. On show and on resize it first passes a
 * changed window width on to them, then works out the column count from its own width and, if that
 * count changed, moves the same tiles into new line layouts.
 */
#include "ui/widgets/report_stat.h"

#include "ui/state/report_page_layout.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/report_style.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The icon redrawn in one colour, whatever colours it came in.
QPixmap tinted(const QIcon& icon, const QColor& colour, int size, qreal ratio)
{
    // An icon may return a smaller pixmap than asked for, so the fill below takes the pixmap's own
    // rectangle.
    QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already in the pixmap and replaces the colour, so the icon's shape
    // survives; the default mode would paint a full square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

} // namespace

ReportStat::ReportStat(QString label, QString value, QColor color, QIcon icon, std::optional<double> width, QWidget* parent)
    : QFrame(parent)
    , m_label(std::move(label))
    , m_value(std::move(value))
    , m_width(width)
{
    const ThemeColors colors = ThemeColors::of(this);
    setObjectName(QStringLiteral("reportStat"));
    setStyleSheet(QStringLiteral("#reportStat { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(7);
    auto* badge = new QLabel(this);
    badge->setFixedSize(22, 22);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 6px;").arg(reportTint(color, 0.14).name(QColor::HexArgb)));
    badge->setPixmap(tinted(icon, color, 12, devicePixelRatioF()));
    auto* caption = new QLabel(this);
    QFont captionFont = reportFont(this, 9.5, 700);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    // Cut at 400 whatever room the tile has; a narrower tile clips the rest, and the tooltip keeps
    // the whole caption.
    caption->setText(QFontMetrics(captionFont).elidedText(m_label.toUpper(), Qt::ElideRight, 400));
    caption->setMinimumWidth(1);
    // Ignored, so a long caption asks for no width and cannot widen its tile. The figure below is
    // treated alike.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caption->setToolTip(m_label);
    head->addWidget(badge);
    head->addWidget(caption, 1);
    column->addLayout(head);
    m_valueLabel = new QLabel(m_value, this);
    QFont figure = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 15 logical pixels at 96 per inch are 15 * 72 / 96 = 11.25 points.
    figure.setPointSizeF(15 * 72.0 / 96.0);
    figure.setWeight(QFont::ExtraBold);
    figure.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_valueLabel->setFont(figure);
    m_valueLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
    m_valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valueLabel->setMinimumWidth(1);
    m_valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Held to the start edge: a figure that begins with an Arabic currency sign would otherwise
    // take its own direction and stand at the other side.
    m_valueLabel->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                               | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    column->addWidget(m_valueLabel);
    setSizePolicy(m_width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_width)
        setFixedWidth(static_cast<int>(*m_width));
}

void ReportStat::setValue(const QString& value)
{
    m_value = value;
    m_valueLabel->setText(value);
}

void ReportStat::fitToWindow(int windowWidth)
{
    // Starts from the configured width, not the current one, so a tile narrowed for a small window
    // gets its width back when the window grows.
    if (m_width)
        setFixedWidth(static_cast<int>(reportStatWidth(*m_width, windowWidth)));
}

ReportStatRow::ReportStatRow(QList<ReportStat*> stats, QWidget* parent)
    : QWidget(parent)
    , m_stats(std::move(stats))
{
    m_lines = new QVBoxLayout(this);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(10);
    // As children of the row the tiles stay alive while the line layouts around them are replaced.
    for (ReportStat* stat : std::as_const(m_stats))
        stat->setParent(this);
    if (m_stats.isEmpty()) {
        setFixedHeight(0);
        hide();
    }
    relayout(width());
}

bool ReportStatRow::event(QEvent* event)
{
    // The row may be built before it stands in its final window, so the window's width is read
    // again on show.
    if (event->type() == QEvent::Show)
        relayout(width());
    return QWidget::event(event);
}

void ReportStatRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(width());
}

void ReportStatRow::relayout(int width)
{
    if (m_stats.isEmpty())
        return;
    const int windowWidth = window()->width();
    // Checked before the column count, because the window can change while that count stays the
    // same.
    if (windowWidth != m_windowWidth) {
        m_windowWidth = windowWidth;
        for (ReportStat* stat : std::as_const(m_stats))
            stat->fitToWindow(windowWidth);
    }
    const int columns = reportStatColumns(width, static_cast<int>(m_stats.size()));
    // m_columns starts at -1, so the first call builds; a later resize within the same count
    // leaves the lines alone.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Deleting a layout item does not delete the widget it held, so the tiles outlive their line,
    // while fillers belong to one build and are deleted by hand. A line is its own layout item and
    // goes with it.
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        if (QLayout* line = item->layout()) {
            while (QLayoutItem* inner = line->takeAt(0)) {
                // A filler is no stat: compared as widgets, never cast to one.
                QWidget* shown = inner->widget();
                if (shown
                    && std::none_of(m_stats.begin(), m_stats.end(), [shown](const ReportStat* stat) { return stat == shown; }))
                    delete shown;
                delete inner;
            }
        }
        delete item;
    }
    for (const QList<int>& indexes : reportStatGrid(width, static_cast<int>(m_stats.size()))) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        for (int i : indexes) {
            // A negative index marks an empty share: five tiles at three a line leave one in the
            // second line.
            if (i >= 0)
                line->addWidget(m_stats[i], m_stats[i]->fixedTileWidth() ? 0 : 1);
            else {
                // The empty share of a short last line, sized like a tile.
                auto* slot = new QWidget(this);
                slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
                slot->setMinimumWidth(m_stats.first()->minimumSizeHint().width());
                line->addWidget(slot, 1);
            }
        }
        m_lines->addLayout(line);
    }
}
