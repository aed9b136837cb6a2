#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Answers whether the signed-in user may perform action ('v', 'a', 'e', 'd') on module; an
// empty module means the one of the nearest permission scope.
using PermissionTest = std::function<bool(const QString& module, char action)>;

struct TabHubRule {
    std::optional<QString> module;
    char action = 'v';
};

// Which tabs of a hub show, which one is selected and which have been built.
class TabHubState {
public:
    TabHubState(QList<TabHubRule> rules, int initialIndex);

    // Re-reads the rights; moves to the first allowed tab when the selected one is no longer allowed.
    void refresh(const PermissionTest& can);
    void select(int position);
    // A tab that has done its job hands the strip to another: that one is selected, and the
    // first is built afresh when it is chosen again.
    void handOver(int from, int to);

    const QList<int>& allowed() const { return m_allowed; }
    bool isAllowed(int position) const { return m_allowed.contains(position); }
    int index() const { return m_index; }
    // Visited and still allowed: its screen exists.
    bool isBuilt(int position) const { return m_visited.contains(position) && isAllowed(position); }
    const QSet<int>& visited() const { return m_visited; }

private:
    QList<TabHubRule> m_rules;
    QList<int> m_allowed;
    int m_index = 0;
    QSet<int> m_visited;
};

// The icon gradient of the tab at a position of the hub's items (ten pairs, repeating).
std::pair<unsigned int, unsigned int> tabIconGradient(int position);
