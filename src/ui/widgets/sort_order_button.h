#pragma once

#include <QColor>
#include <QToolButton>

#include <functional>

// "A-Z" with a downward arrow while ascending, "Z-A" with an upward one otherwise; a click
// asks the owner to flip the order.
class SortOrderButton : public QToolButton {
    Q_OBJECT

public:
    SortOrderButton(bool ascending, std::function<void()> onTap, QColor color, int height, QString ascLabel, QString descLabel,
                    QWidget* parent = nullptr);

    void setAscending(bool ascending);
    bool arrowPointsDown() const { return m_ascending; }

private:
    bool m_ascending;
    QColor m_color;
    QString m_ascLabel;
    QString m_descLabel;
};
