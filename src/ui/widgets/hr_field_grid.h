#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

// One field of an HrFieldGrid and the columns it spans.
struct HrGridItem {
    QWidget* content = nullptr;
    int span = 1;
};

// A form's fields in as many columns as fit: clamp(floor((width + 12) / (least width + 12)),
// 1, largest), 12 px apart; an item spans up to its span within a row, and starts a new row
// when it would not fit in what is left of the current one.
class HrFieldGrid : public QWidget {
    Q_OBJECT
public:
    HrFieldGrid(QList<HrGridItem> items, int largestColumns, int leastItemWidth, QWidget* parent = nullptr);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    QList<HrGridItem> m_items;
    int m_largest;
    int m_least;
    int m_columns = 0;
    QGridLayout* m_grid;
};
