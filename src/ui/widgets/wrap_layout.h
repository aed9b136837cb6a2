#pragma once

#include <QLayout>
#include <QList>

// A toolbar or filter row that wraps: its items stand on one line while they fit and go on
// to further lines when they do not, so the row asks its window for no more width than its
// widest item. Items after markTrailing() stand at the end of the line when all fit on one.
// Mirrored in right-to-left layouts.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 8);
    ~WrapLayout() override;

    // The items added from now on are the trailing group.
    void markTrailing() { m_trailingFrom = int(m_items.size()); }
    // How many lines the last placement used.
    int lines() const { return m_lines; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSize> itemSizes() const;
    QList<QLayoutItem*> visibleItems() const;
    int trailingIndex() const;

    QList<QLayoutItem*> m_items;
    int m_trailingFrom = -1;
    int m_lines = 0;
};
