/*
 * Shows one page per item in a stack, under a strip of buttons for the permitted tabs. TabHubState
 * decides which tabs are allowed, built and selected; refresh, select and handOver change it first
 * and then call rebuild, which brings the widgets into line. An item's index is also its index in
 * m_pages and in the stack, so a page is swapped in place and not just removed. The object name
 * tabBody tells a real screen from a placeholder.
 */
#include "ui/widgets/tab_hub_shell.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QList<TabHubRule> rulesOf(const QList<TabHubItem>& items)
{
    QList<TabHubRule> rules;
    for (const TabHubItem& item : items)
        rules.append({item.module, item.action});
    return rules;
}

// The tab's symbol in its gradient, faded when the tab is not selected.
QIcon gradientIcon(const QIcon& icon, int position, bool selected)
{
    const QSize size(18, 18);
    QPixmap mask = icon.pixmap(size);
    // An icon that yields no pixmap has no shape to tint and is returned unchanged.
    if (mask.isNull())
        return icon;
    QPixmap out(mask.size());
    // A new pixmap starts with undefined content; it must be transparent so that only the symbol
    // carries alpha.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, mask);
    // From here on the existing alpha acts as a stencil: the gradient lands only where the symbol
    // was drawn, not over the whole square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const auto [from, to] = tabIconGradient(position);
    QLinearGradient gradient(0, 0, out.width(), out.height());
    gradient.setColorAt(0, QColor::fromRgba(from));
    gradient.setColorAt(1, QColor::fromRgba(to));
    painter.setOpacity(selected ? 1.0 : 0.6);
    painter.fillRect(out.rect(), gradient);
    // The painter has to let go of the pixmap before the icon takes it.
    painter.end();
    return QIcon(out);
}

} // namespace

// The state's rules are read from m_items, as the items parameter has been moved from by then.
// This relies on m_items being declared before m_state in the class.
TabHubShell::TabHubShell(QList<TabHubItem> items, int initialIndex, PermissionTest can, QWidget* parent, ScopeWrapper wrap,
                         NoAccessFactory noAccess)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_can(std::move(can))
    , m_wrap(std::move(wrap))
    , m_noAccess(std::move(noAccess))
    , m_state(rulesOf(m_items), initialIndex)
{
    setObjectName(QStringLiteral("tabHubShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tabStrip"));
    scroll->setFixedHeight(44);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip = scroll;
    auto* buttons = new QWidget(scroll);
    m_stripLayout = new QHBoxLayout(buttons);
    m_stripLayout->setContentsMargins(8, 0, 8, 0);
    m_stripLayout->setSpacing(4);
    scroll->setWidget(buttons);
    layout->addWidget(scroll);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    // Each item gets a slot at once, allowed or not, so that stack positions match item indexes
    // from the start.
    for (int i = 0; i < m_items.size(); ++i) {
        auto* placeholder = new QWidget(m_stack);
        m_pages.append(placeholder);
        m_stack->addWidget(placeholder);
    }
    refresh();
}

void TabHubShell::refresh()
{
    m_state.refresh(m_can);
    rebuild();
}

void TabHubShell::select(int position)
{
    m_state.select(position);
    rebuild();
}

void TabHubShell::handOver(int from, int to)
{
    // A move to the same tab, to one not allowed, or from an index out of range changes nothing.
    if (from == to || !m_state.isAllowed(to) || from < 0 || from >= m_pages.size())
        return;
    m_state.handOver(from, to);
    if (m_pages[from]->objectName() == u"tabBody") {
        // The screen may still be unwinding a nested loop of its own (a print preview): it goes later.
        QWidget* done = m_pages[from];
        auto* placeholder = new QWidget(m_stack);
        // Inserting before removing keeps the later slots in place: with from at 1, the
        // placeholder takes 1 and the old screen moves to 2, then its removal brings the following
        // pages back to their own indexes.
        m_stack->insertWidget(from, placeholder);
        m_stack->removeWidget(done);
        done->hide();
        done->deleteLater();
        // With the slot already replaced, the immediate delete in rebuild cannot reach the old
        // screen, which waits for deleteLater.
        m_pages[from] = placeholder;
    }
    rebuild();
}

QList<QToolButton*> TabHubShell::tabButtons() const
{
    return m_strip->findChildren<QToolButton*>(QStringLiteral("tabButton"));
}

QWidget* TabHubShell::currentBody() const
{
    return m_state.allowed().isEmpty() ? nullptr : m_pages.value(m_state.index());
}

void TabHubShell::rebuild()
{
    const bool none = m_state.allowed().isEmpty();
    m_strip->setVisible(!none);
    m_stack->setVisible(!none);
    if (none) {
        // Made the first time no tab is allowed, then kept and only shown or hidden.
        if (!m_noAccessView) {
            m_noAccessView = m_noAccess ? m_noAccess()
                                        : new QLabel(kv::t(QStringLiteral("noPermissionTitle"), QStringLiteral("No permission")));
            m_noAccessView->setObjectName(QStringLiteral("noAccessView"));
            static_cast<QVBoxLayout*>(layout())->addWidget(m_noAccessView, 1);
        }
        m_noAccessView->show();
    } else if (m_noAccessView) {
        m_noAccessView->hide();
    }

    // Screens of tabs that are no longer allowed go, with their state.
    for (int i = 0; i < m_items.size(); ++i) {
        const bool built = m_pages[i]->objectName() == u"tabBody";
        // The state says what should exist and the object name what does. Only a mismatch causes
        // work, so screens that stay built keep their widget and their contents.
        if (m_state.isBuilt(i) && !built) {
            QWidget* body = m_items[i].body ? m_items[i].body() : new QWidget;
            if (m_wrap && m_items[i].module)
                body = m_wrap(body, *m_items[i].module);
            // Named after wrapping, so that the outermost widget, the one in the slot, carries the
            // mark that later rebuilds look for.
            body->setObjectName(QStringLiteral("tabBody"));
            m_stack->insertWidget(i, body);
            m_stack->removeWidget(m_pages[i]);
            delete m_pages[i];
            m_pages[i] = body;
        } else if (!m_state.isBuilt(i) && built) {
            auto* placeholder = new QWidget(m_stack);
            m_stack->insertWidget(i, placeholder);
            m_stack->removeWidget(m_pages[i]);
            delete m_pages[i];
            m_pages[i] = placeholder;
        }
    }
    // Comes after the swaps, because removing the current page makes the stack pick another one.
    if (!none)
        m_stack->setCurrentWidget(m_pages[m_state.index()]);

    // A layout item does not own its widget, so both are deleted. The closing stretch has no
    // widget, and deleting null does nothing.
    while (QLayoutItem* item = m_stripLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Positions are item indexes, not places in the strip: if item 1 of three is not allowed, the
    // second button carries position 2.
    for (int position : m_state.allowed()) {
        const bool selected = position == m_state.index();
        auto* button = new QToolButton(m_stripLayout->parentWidget());
        button->setObjectName(QStringLiteral("tabButton"));
        button->setProperty("position", position);
        button->setText(m_items[position].label);
        button->setIcon(gradientIcon(m_items[position].icon, position, selected));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setStyleSheet(
            selected ? themedSheet(QStringLiteral(
                "QToolButton { color: @accent; font-weight: 600; border: none; border-bottom: 2px solid @accent; }"))
                     : QStringLiteral("QToolButton { color: palette(mid); font-weight: 600; border: none; border-bottom: 2px "
                                      "solid transparent; }"));
        connect(button, &QToolButton::clicked, this, [this, position] { select(position); });
        m_stripLayout->addWidget(button);
    }
    m_stripLayout->addStretch();
}
