/*
 * Spreads invalidation through linked nodes, dropping each cached value before telling watchers
 * and dependents.
 */
#include "base/state_node.h"

StateNode::StateNode(QObject* parent)
    : QObject(parent)
{
}

void StateNode::addDependent(StateNode* dependent)
{
    if (dependent && dependent != this && !m_dependents.contains(dependent))
        m_dependents.append(dependent);
}

void StateNode::invalidate()
{
    dropCachedValue();
    notifyChanged();
}

void StateNode::notifyChanged()
{
    if (m_notifying)
        return;
    m_notifying = true;
    emit changed();
    // Iterating over a copy keeps the loop valid when a dependent's reaction adds to the list.
    const auto dependents = m_dependents;
    for (const auto& dependent : dependents) {
        if (dependent)
            dependent->invalidate();
    }
    m_notifying = false;
}
