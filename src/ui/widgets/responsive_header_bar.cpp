/*
 * Places a title and its actions by hand, with no QLayout of its own. layoutHeaderBar does the
 * arithmetic from the widgets' preferred sizes: heightForWidth() takes only the height from it,
 * while place() applies its rectangles. place() runs on a resize, a direction change or a layout
 * request, and relayout() calls it directly. Measuring and placing both take their widgets from
 * actions(), so they agree on which ones count.
 */
#include "ui/widgets/responsive_header_bar.h"

#include "ui/state/display_sizing.h"

#include <QEvent>

#include <QStyle>
#include <algorithm>

namespace {

QSize preferredSize(const QWidget* w)
{
    // The maximum is applied last: a hint of 300 with a maximum of 200 gives 200, a hint of 80
    // with a minimum of 120 gives 120.
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
}

QList<QSize> hintsOf(const QList<QWidget*>& widgets)
{
    QList<QSize> sizes;
    for (QWidget* w : widgets)
        sizes.append(preferredSize(w));
    return sizes;
}

} // namespace

ResponsiveHeaderBar::ResponsiveHeaderBar(QWidget* title, QList<QWidget*> actions, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_spacing(spacing)
{
    for (QWidget* action : actions)
        m_actions.append(action);
    setObjectName(QStringLiteral("responsiveHeaderBar"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_title->setParent(this);
    for (QWidget* action : actions)
        action->setParent(this);
}

QList<QWidget*> ResponsiveHeaderBar::actions() const
{
    QList<QWidget*> live;
    for (const QPointer<QWidget>& action : m_actions)
        if (action && action->parentWidget() == this && !action->isHidden())
            live.append(action);
    return live;
}

void ResponsiveHeaderBar::relayout()
{
    // The parent is told that the hints may differ; placing at once covers a bar that keeps its
    // size and so gets no resize.
    updateGeometry();
    place();
}

int ResponsiveHeaderBar::growingIndex(const QList<QWidget*>& actions) const
{
    // An index into the filtered list, not into m_actions; -1 when none is set or it was
    // destroyed, hidden or moved away.
    return m_growing ? int(actions.indexOf(m_growing.data())) : -1;
}

void ResponsiveHeaderBar::setGrowing(QWidget* action)
{
    m_growing = action;
    updateGeometry();
}

int ResponsiveHeaderBar::heightForWidth(int width) const
{
    return layoutHeaderBar(preferredSize(m_title), hintsOf(actions()), width, m_spacing).height;
}

QSize ResponsiveHeaderBar::sizeHint() const
{
    int width = preferredSize(m_title).width();
    const QList<QWidget*> shown = actions();
    for (const QSize& a : hintsOf(shown))
        width += a.width() + kHeaderActionGap;
    // The loop added one gap per action; the first of them becomes m_spacing. A title of 200 with
    // actions of 80 and 60 gives 200 + m_spacing + 80 + kHeaderActionGap + 60.
    if (!shown.isEmpty())
        width += m_spacing - kHeaderActionGap;
    return {width, heightForWidth(width)};
}

QSize ResponsiveHeaderBar::minimumSizeHint() const
{
    int width = m_title->minimumSizeHint().width();
    for (const QSize& a : hintsOf(actions()))
        width = std::max(width, a.width());
    // The height at the width the bar has: at its narrowest every action would stand on a line of
    // its own, and a page asked for that much room would scroll, narrow and lay out again.
    return {width, heightForWidth(std::max(width, this->width()))};
}

void ResponsiveHeaderBar::place()
{
    const QList<QWidget*> shown = actions();
    const int growing = growingIndex(shown);
    const int growMax = growing >= 0 ? shown[growing]->maximumWidth() : 0;
    const HeaderBarGeometry g = layoutHeaderBar(preferredSize(m_title), hintsOf(shown), width(), m_spacing, growing, growMax);
    m_actionsBelow = g.actionsBelow;
    // Centres the block in a taller bar: 40 px of content in 60 px starts at 10. Content taller
    // than the bar starts at 0.
    const int top = std::max(0, (height() - g.height) / 2);
    auto put = [this, top](QWidget* w, QRect r) {
        r.translate(0, top);
        if (r.width() > width())
            r.setWidth(width());
        // The rectangles are reckoned left to right; visualRect mirrors them, so in a 400 px bar x
        // 0 with width 100 becomes x 300.
        w->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
    };
    put(m_title, g.title);
    for (qsizetype i = 0; i < shown.size(); ++i)
        put(shown[i], g.actions[i]);
    // A new minimum can resize the bar and run place() again through resizeEvent; the test ends
    // that once the height has settled.
    if (minimumHeight() != g.height)
        setMinimumHeight(g.height);
}

void ResponsiveHeaderBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ResponsiveHeaderBar::event(QEvent* event)
{
    // With no layout installed, a child whose size hint changes reaches the bar as a
    // LayoutRequest, which it has to answer itself.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}
