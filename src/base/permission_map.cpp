/*
 * Keeps the entries in a list for their order and each module's position in a hash for lookup.
 * Nothing removes entries, so a stored position stays right.
 */
#include "base/permission_map.h"

void PermissionMap::set(const QString& moduleId, PermActionSet actions)
{
    const auto found = m_index.constFind(moduleId);
    if (found != m_index.constEnd()) {
        m_entries[*found].second = actions;
        return;
    }
    // Before the append, the size is the new entry's position.
    m_index.insert(moduleId, m_entries.size());
    m_entries.append({moduleId, actions});
}

PermActionSet PermissionMap::actions(const QString& moduleId) const
{
    const auto found = m_index.constFind(moduleId);
    return found == m_index.constEnd() ? PermActionSet() : m_entries[*found].second;
}

bool PermissionMap::operator==(const PermissionMap& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    // Ids are unique, so with equal sizes checking one direction is enough.
    for (const auto& [moduleId, actions] : m_entries) {
        if (!other.contains(moduleId) || other.actions(moduleId) != actions)
            return false;
    }
    return true;
}
