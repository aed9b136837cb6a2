/*
 * The panel is a child of its anchor's window rather than a popup, placed beside the anchor by
 * follow() and raised over its siblings. While open it listens to the whole application for mouse
 * presses, and to the anchor and its ancestors for changes that move or hide the anchor. A press
 * elsewhere only emits pressedOutside(); closing is left to whoever handles the signal.
 */
#include "ui/widgets/floating_panel.h"

#include "ui/theme/theme_colors.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

#include <algorithm>

// The anchor must not be null, as its window and width are read at once.
FloatingPanel::FloatingPanel(QWidget* anchor, int offsetY)
    : QFrame(anchor->window())
    , m_anchor(anchor)
    , m_offsetY(offsetY)
    , m_width(anchor->width())
{
    setObjectName(QStringLiteral("floatingPanel"));
    setFocusPolicy(Qt::NoFocus);
    const ThemeColors colors = ThemeColors::of(anchor);
    setStyleSheet(QStringLiteral("#floatingPanel { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colors.surface.name(), colors.border.name()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
    // Without an explicit hide, a child is shown along with its window when that first appears.
    hide();
}

FloatingPanel::~FloatingPanel()
{
    if (m_open)
        qApp->removeEventFilter(this);
}

// Calling this on an open panel only places it again.
void FloatingPanel::open()
{
    if (!m_open) {
        m_open = true;
        // Presses elsewhere still reach their target; the panel only listens.
        qApp->installEventFilter(this);
        watchAncestors();
    }
    follow();
}

void FloatingPanel::close()
{
    // The filters on the ancestors stay installed; eventFilter() ignores them while m_open is
    // false.
    if (m_open) {
        m_open = false;
        qApp->removeEventFilter(this);
    }
    hide();
}

void FloatingPanel::setPanelWidth(int width)
{
    m_width = width;
    if (m_open)
        follow();
}

// An empty value goes back to following the anchor's layout direction.
void FloatingPanel::setRightAnchored(std::optional<bool> rightAnchored)
{
    m_rightAnchored = rightAnchored;
    if (m_open)
        follow();
}

void FloatingPanel::follow()
{
    if (!m_open || !m_anchor)
        return;
    // The anchor may have been moved to another window since the panel was made.
    if (parentWidget() != m_anchor->window()) {
        // setParent() hides the panel, and the show() at the end brings it back. The ancestors are
        // different now, so they are watched anew.
        setParent(m_anchor->window());
        watchAncestors();
    }
    // An anchor scrolled out of view still counts as visible, but its visible region is empty. The
    // panel hides yet stays open, so a later event can bring it back.
    if (!m_anchor->isVisible() || m_anchor->visibleRegion().isEmpty()) {
        hide();
        return;
    }
    QPoint topLeft = m_anchor->mapTo(m_anchor->window(), QPoint(0, m_offsetY));
    // Right to left the panel hangs from the control's right edge; a panel wider than its
    // control stays inside the window.
    if (m_rightAnchored.value_or(m_anchor->layoutDirection() == Qt::RightToLeft))
        topLeft.rx() += m_anchor->width() - m_width;
    // Hung from the right, a 300 wide panel on a 120 wide anchor at x 100 lands at -80 and is
    // moved to 0. The outer max keeps the left edge in view when the panel is wider than the
    // window.
    if (m_width != m_anchor->width())
        topLeft.setX(std::max(0, std::min(topLeft.x(), m_anchor->window()->width() - m_width)));
    setGeometry(topLeft.x(), topLeft.y(), m_width, sizeHint().height());
    show();
    raise();
}

// Moving a parent moves the anchor on screen without sending the anchor a Move event, so the whole
// chain up to the window is watched.
void FloatingPanel::watchAncestors()
{
    for (const QPointer<QWidget>& w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* w = m_anchor; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        if (w->isWindow())
            break;
    }
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The application filter sees every widget's events, so the list picks out the relevant
        // ones. The panel is not in it, so its own show and hide do not call follow() again.
        if (m_open && m_watched.contains(qobject_cast<QWidget*>(watched)))
            follow();
        break;
    case QEvent::MouseButtonPress:
        // Judged by position: a press that a child ignores reaches its parents as well.
        if (m_open && watched->isWidgetType() && m_anchor) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The anchor counts as inside, so pressing the control itself emits nothing.
            const bool inside = (isVisible() && rect().contains(mapFromGlobal(global)))
                || m_anchor->rect().contains(m_anchor->mapFromGlobal(global));
            if (!inside)
                emit pressedOutside();
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
