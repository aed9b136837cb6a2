/*
 * Filters the held rows anew on each call and caches nothing, then cuts one page out of the
 * matches. Taking a slice also writes the clamped page index back, so it changes the state while
 * filtering does not.
 */
#include "features/catalogue/master_data_list_state.h"

MasterDataListState::MasterDataListState(TitleOf titleOf, SubtitleOf subtitleOf)
    : m_titleOf(std::move(titleOf))
    , m_subtitleOf(std::move(subtitleOf))
{
}

void MasterDataListState::setQuery(const QString& query)
{
    m_query = query;
    m_page = 0;
}

QList<MasterDataRow> MasterDataListState::filtered() const
{
    if (m_query.isEmpty())
        return m_items;
    const QString needle = m_query.toLower();
    QList<MasterDataRow> matching;
    for (const MasterDataRow& row : m_items) {
        // Without a title function the English name is searched; a missing subtitle counts as
        // empty text.
        const QString title = m_titleOf ? m_titleOf(row) : row.nameEn;
        const QString subtitle = m_subtitleOf ? m_subtitleOf(row).value_or(QString()) : QString();
        if (title.toLower().contains(needle) || subtitle.toLower().contains(needle))
            matching.append(row);
    }
    return matching;
}

PageSlice<MasterDataRow> MasterDataListState::slice()
{
    PageSlice<MasterDataRow> result = PageSlice<MasterDataRow>::of(filtered(), m_page);
    m_page = result.page;
    return result;
}
