/*
 * Shows a list of rows in a floating panel under an anchor widget and passes mouse moves and
 * presses on through callbacks. The panel object keeps the list last given to show; the rows view
 * holds no copy but reads it through shownList for both painting and hit testing, so the two agree
 * on where a row lies. Hovering or pressing changes nothing here: the highlight moves when the
 * owner calls show again with a changed list. The floating panel is built for one anchor and
 * reused until another anchor is given or the panel is gone.
 */
#include "ui/widgets/line_picker_panel.h"

#include "ui/theme/theme_colors.h"
#include "ui/widgets/floating_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The rows, drawn in one widget: a long list costs one paint, not a widget per row.
class PickerRowsView : public QWidget {
public:
    // Mouse tracking delivers moves with no button held, which hovering needs. Without a focus
    // policy a press here leaves the keyboard focus where it is.
    PickerRowsView(LinePickerPanel* owner, QWidget* parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("pickerRows"));
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

    // The row under a point, by its height alone: with rows 30 high, y 65 gives row 2. Answers -1
    // below the last row, and for a row height of zero, which would otherwise be divided by.
    int rowAt(const QPoint& point) const
    {
        const PickerList& list = m_owner->shownList();
        const int row = list.rowHeight > 0 ? point.y() / list.rowHeight : -1;
        return row >= 0 && row < list.rows.size() ? row : -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PickerList& list = m_owner->shownList();
        const ThemeColors colors = ThemeColors::of(this);
        const QColor accent = QColor::fromRgba(accentColor);
        QPainter painter(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < list.rows.size(); ++i) {
            const PickerRow& row = list.rows[i];
            const QRect r(0, i * list.rowHeight, width(), list.rowHeight);
            if (row.addRow) {
                QColor ground = accent;
                ground.setAlphaF(0.12f);
                painter.fillRect(r, ground);
            }
            // Painted over the ground of an add row, so a highlighted add row carries both tints.
            if (i == list.highlight) {
                QColor tint = accent;
                tint.setAlphaF(row.addRow ? 0.28f : 0.18f);
                painter.fillRect(r, tint);
            }
            QRect text = r.adjusted(10, 0, -10, 0);
            QFont font = this->font();
            font.setBold(i == list.highlight);
            painter.setFont(font);
            if (!row.trailing.isEmpty()) {
                QFont small = this->font();
                small.setPointSizeF(small.pointSizeF() * 0.9);
                painter.setFont(small);
                // The trailing text gets at most half of the room, the detail later a third of
                // what is left. In a view 158 wide the room is 138: trailing takes up to 69, and
                // after the gap of 8 there remain 61, of which the detail takes up to 20.
                const int w = std::min(painter.fontMetrics().horizontalAdvance(row.trailing) + 4, text.width() / 2);
                const QRect end
                    = rtl ? QRect(text.left(), r.top(), w, r.height()) : QRect(text.right() - w, r.top(), w, r.height());
                painter.setPen(row.trailingColor.isValid() ? row.trailingColor : colors.muted);
                // The rectangle is already mirrored by hand for right-to-left; AlignAbsolute keeps
                // Qt from swapping left and right a second time.
                painter.drawText(end, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight),
                                 painter.fontMetrics().elidedText(row.trailing, Qt::ElideRight, w));
                if (rtl)
                    text.setLeft(text.left() + w + 8);
                else
                    text.setRight(text.right() - w - 8);
                // Back to the row's own font before the detail and the title are measured and
                // drawn.
                painter.setFont(font);
            }
            QString title = row.addRow ? QStringLiteral("+  ") + row.title : row.title;
            if (!row.detail.isEmpty()) {
                const int detailWidth = std::min(painter.fontMetrics().horizontalAdvance(row.detail) + 8, text.width() / 3);
                const QRect detail = rtl ? QRect(text.left(), r.top(), detailWidth, r.height())
                                         : QRect(text.right() - detailWidth, r.top(), detailWidth, r.height());
                painter.setPen(colors.muted);
                painter.drawText(detail, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight),
                                 painter.fontMetrics().elidedText(row.detail, Qt::ElideRight, detailWidth));
                if (rtl)
                    text.setLeft(text.left() + detailWidth + 6);
                else
                    text.setRight(text.right() - detailWidth - 6);
            }
            painter.setPen(row.addRow ? accent.darker(115) : colors.text);
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading,
                             painter.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
            if (i + 1 < list.rows.size()) {
                painter.setPen(colors.border);
                painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int row = rowAt(event->position().toPoint());
        // A move within the highlighted row is not reported, so the owner hears of a row when the
        // mouse enters it and not at every pixel.
        if (row >= 0 && row != m_owner->shownList().highlight && m_owner->onHover)
            m_owner->onHover(row);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        const int row = rowAt(event->position().toPoint());
        if (row >= 0 && m_owner->onPick)
            m_owner->onPick(row);
    }

private:
    LinePickerPanel* m_owner;
};

} // namespace

LinePickerPanel::LinePickerPanel(QObject* parent)
    : QObject(parent)
{
}

LinePickerPanel::~LinePickerPanel()
{
    // The pointer is a QPointer: if the panel was destroyed before, it is null and the delete does
    // nothing.
    delete m_panel.data();
}

void LinePickerPanel::rebuildPanel(QWidget* anchor)
{
    // The scroll area and the rows view go with the panel as its children, so m_scroll and m_rows
    // may be used only while m_panel is set.
    delete m_panel.data();
    m_anchor = anchor;
    m_panel = new FloatingPanel(anchor, kOffsetY);
    m_panel->setObjectName(QStringLiteral("floatingPanel"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("pickerScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_rows = new PickerRowsView(this, m_scroll);
    m_scroll->setWidget(m_rows);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // The callback is looked up at the press, so the owner may set or change it after the panel is
    // built.
    connect(m_panel, &FloatingPanel::pressedOutside, this, [this] {
        if (onPressOutside)
            onPressOutside();
    });
}

void LinePickerPanel::show(QWidget* anchor, const PickerList& list)
{
    if (!anchor) {
        hide();
        return;
    }
    // A panel that is gone is built again even for the same anchor.
    if (!m_panel || m_anchor != anchor)
        rebuildPanel(anchor);
    m_list = list;
    // Twelve rows of 30 make a content of 360; with maxHeight 240 the panel shows 240 and scrolls
    // the rest. The 2 taken off the width are the layout's margins of 1 on either side.
    const int contentHeight = static_cast<int>(list.rows.size()) * list.rowHeight;
    const int height = std::min(list.maxHeight, contentHeight);
    m_rows->setMinimumHeight(contentHeight);
    m_scroll->setFixedSize(list.width - 2, height);
    m_panel->setPanelWidth(list.width);
    m_panel->adjustSize();
    m_panel->open();
    // Aims at the middle of the row with half a row as margin, so the whole row comes into view:
    // row 5 of height 30 gives y 165 and the span 150 to 180. A highlight outside the list scrolls
    // nowhere.
    if (list.highlight >= 0 && list.highlight < list.rows.size())
        m_scroll->ensureVisible(0, list.highlight * list.rowHeight + list.rowHeight / 2, 0, list.rowHeight / 2);
    // A change of highlight or text alone resizes nothing, so the repaint is asked for explicitly.
    m_rows->update();
}

void LinePickerPanel::hide()
{
    if (m_panel)
        m_panel->close();
}

bool LinePickerPanel::isShown() const
{
    return m_panel && m_panel->isOpen();
}
