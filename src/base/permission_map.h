#pragma once

#include "base/perm_action_set.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// One role's rights in memory: module id to the actions granted. Entries keep the order they
// were first set in, because the stored text is written in that order. An absent module and
// a module with an empty set both grant nothing.
class PermissionMap {
public:
    using Entry = std::pair<QString, PermActionSet>;

    // Adds the module at the end, or replaces its actions where it already stands.
    void set(const QString& moduleId, PermActionSet actions);

    bool contains(const QString& moduleId) const { return m_index.contains(moduleId); }
    // The module's actions; an empty set when the module is absent.
    PermActionSet actions(const QString& moduleId) const;

    const QList<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Same modules with the same actions; the order does not count.
    bool operator==(const PermissionMap& other) const;

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};
