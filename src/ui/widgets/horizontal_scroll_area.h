#pragma once

#include <QScrollArea>

// Holds a table wider than the space it is given and scrolls it sideways; the scroll
// position lives as long as the area.
class HorizontalScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit HorizontalScrollArea(QWidget* child, bool alwaysShowScrollbar = true, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
