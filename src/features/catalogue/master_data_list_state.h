#pragma once

#include "base/page_slice.h"
#include "domain/stock/master_data_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a master-data list shows: the search text, the page and the rows that match.
class MasterDataListState {
public:
    using TitleOf = std::function<QString(const MasterDataRow&)>;
    using SubtitleOf = std::function<std::optional<QString>(const MasterDataRow&)>;

    MasterDataListState(TitleOf titleOf, SubtitleOf subtitleOf);

    // A new result of the live query keeps the search and the page (clamped on the next slice).
    void setItems(QList<MasterDataRow> items) { m_items = std::move(items); }
    // Typing or clearing: back to the first page in the same change.
    void setQuery(const QString& query);
    void setPage(int page) { m_page = page; }

    const QList<MasterDataRow>& items() const { return m_items; }
    const QString& query() const { return m_query; }
    int page() const { return m_page; }

    // One plain substring, lower-cased, neither trimmed nor split: the title or the subtitle holds it.
    QList<MasterDataRow> filtered() const;
    // The current page; the page index takes the clamped value.
    PageSlice<MasterDataRow> slice();

private:
    TitleOf m_titleOf;
    SubtitleOf m_subtitleOf;
    QList<MasterDataRow> m_items;
    QString m_query;
    int m_page = 0;
};
