/*
 * Keeps the shown location apart from the stack of earlier ones; goBack pops one and the record
 * that follows makes it current.
 */
#include "platform/router/nav_history.h"

NavHistory::NavHistory(QObject* parent)
    : QObject(parent)
{
}

void NavHistory::record(const QString& location)
{
    // A repeat returns before the going-back flag is cleared, which is why cancelGoingBack exists.
    if (location.isEmpty() || location == m_current)
        return;
    // Arriving from a step back must not push the page just left, or two pages would alternate
    // forever.
    if (m_goingBack) {
        m_goingBack = false;
    } else if (m_current) {
        m_stack.append(*m_current);
        while (m_stack.size() > maxEntries)
            m_stack.removeFirst();
    }
    m_current = location;
    emit changed();
}

std::optional<QString> NavHistory::goBack()
{
    if (m_stack.isEmpty())
        return std::nullopt;
    const QString previous = m_stack.takeLast();
    m_goingBack = true;
    emit changed();
    return previous;
}

void NavHistory::clear()
{
    m_stack.clear();
    m_current.reset();
    m_goingBack = false;
    emit changed();
}

bool NavHistory::isHomePage(const QString& path)
{
    return path == QLatin1String("/dashboard") || path == QLatin1String("/login") || path == QLatin1String("/register")
        || path == QLatin1String("/setup-business");
}

NavHistory& navHistory()
{
    static NavHistory history;
    return history;
}
