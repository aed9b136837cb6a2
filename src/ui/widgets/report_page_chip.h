#pragma once

#include <QAbstractButton>

#include <functional>

// A page chip of the report pages' pager: the page number in bold figures; the current page
// is filled with the accent and does not react, the others are outlined and move there.
class ReportPageChip : public QAbstractButton {
    Q_OBJECT

public:
    ReportPageChip(int index, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
};
