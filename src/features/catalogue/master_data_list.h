#pragma once

#include "features/catalogue/master_data_list_state.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The searchable, paged list of one master-data table: a search bar with the add button,
// the matching rows of the page as cards with their delete button, and the pager.
class MasterDataList : public QWidget {
    Q_OBJECT
public:
    struct Config {
        MasterDataListState::TitleOf titleOf;
        MasterDataListState::SubtitleOf subtitleOf;
        std::function<void()> onAdd;
        std::function<void(const MasterDataRow&)> onDelete;
        QString emptyIcon; // a glyph shown large when nothing is listed
        QString emptyText;
        // The rights of the screen's module, asked at each drawing.
        std::function<bool()> canAdd;
        std::function<bool()> canDelete;
    };

    explicit MasterDataList(Config config, QWidget* parent = nullptr);

    MasterDataListState& state() { return m_state; }
    void setItems(QList<MasterDataRow> items);
    void setQuery(const QString& query);
    void setPage(int page);
    // Draws the state again (after a change of rights).
    void render();

    QLineEdit* searchField() const { return m_search; }

private:
    Config m_config;
    MasterDataListState m_state;
    QLineEdit* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_root = nullptr;
};
