/*
 * Folds search, chip, range and order into one text key and uses it to decide which page a list
 * asks for: pageToLoad() goes back to page 0 when the key differs from its previous call's.
 */
#include "ui/state/list_frame_state.h"

void ListFrameState::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    // A lone end clears both ends, including a whole range set earlier.
    if (m_frameOptions.wholeRangeOnly && !(from && to)) {
        m_rangeFrom.reset();
        m_rangeTo.reset();
        return;
    }
    m_rangeFrom = std::move(from);
    m_rangeTo = std::move(to);
}

void ListFrameState::toggleSort()
{
    m_sortAsc = !m_sortAsc;
    if (m_frameOptions.sortGoesToFirstPage)
        m_page = 0;
}

QString ListFrameState::filterKey() const
{
    QStringList parts{m_search, keyPart(m_chip), keyPart(m_rangeFrom), keyPart(m_rangeTo)};
    if (!m_frameOptions.orderKeepsPage)
        parts << (m_sortAsc ? QStringLiteral("true") : QStringLiteral("false"));
    parts += filterKeyParts();
    return parts.join(u'|');
}

int ListFrameState::pageToLoad()
{
    const QString key = filterKey();
    if (key != m_pageKey) {
        m_pageKey = key;
        m_page = 0;
    }
    return m_page;
}
