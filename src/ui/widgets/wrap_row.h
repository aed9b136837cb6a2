#pragma once

#include <QWidget>

#include <vector>

// Children placed in rows that wrap at the width they are given, from the reading side.
class WrapRow : public QWidget {
    Q_OBJECT
public:
    WrapRow(int spacing, int runSpacing, QWidget* parent = nullptr);
    void add(QWidget* child);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override { relayout(width()); }

private:
    void relayout(int width);
    int place(int width, bool move) const;

    int m_spacing;
    int m_runSpacing;
    std::vector<QWidget*> m_children;
};
