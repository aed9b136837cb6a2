#pragma once

#include "ui/state/tab_hub_state.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QStackedWidget;
class QToolButton;

struct TabHubItem {
    QIcon icon;
    QString label;
    std::function<QWidget*()> body; // built on the tab's first visit
    std::optional<QString> module;
    char action = 'v';
};

// A hub page: a strip of the tabs the user may open and the selected tab's screen, each
// screen built on its first visit and kept while the hub lives.
class TabHubShell : public QWidget {
    Q_OBJECT

public:
    // Places a tab's screen in the permission scope of its module.
    using ScopeWrapper = std::function<QWidget*(QWidget* body, const QString& module)>;
    using NoAccessFactory = std::function<QWidget*()>;

    TabHubShell(QList<TabHubItem> items, int initialIndex, PermissionTest can, QWidget* parent = nullptr, ScopeWrapper wrap = {},
                NoAccessFactory noAccess = {});

    // The rights changed: show the tabs now allowed, drop the screens of tabs that are not.
    void refresh();
    void select(int position);
    // The tab at from has done its job (a new invoice saved): the strip marks to and shows it,
    // and from's screen goes, to be built afresh. Call it queued, after the screen's handler.
    void handOver(int from, int to);

    const TabHubState& state() const { return m_state; }
    QList<QToolButton*> tabButtons() const;
    QWidget* currentBody() const;

private:
    void rebuild();

    QList<TabHubItem> m_items;
    PermissionTest m_can;
    ScopeWrapper m_wrap;
    NoAccessFactory m_noAccess;
    TabHubState m_state;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_stripLayout = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_noAccessView = nullptr;
    QList<QWidget*> m_pages; // one slot per item; a placeholder until built
};
