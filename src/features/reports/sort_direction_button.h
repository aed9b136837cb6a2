#pragma once

#include <QAbstractButton>

#include <functional>

// The direction toggle of the general ledger: a small green pill reading "A–Z" with an arrow up
// while ascending, "Z–A" with an arrow down otherwise. A tap runs the handler; the screen flips
// the direction and redraws.
class _SortDirectionButton : public QAbstractButton {
    Q_OBJECT
public:
    _SortDirectionButton(bool ascending, std::function<void()> onTap, QWidget* parent = nullptr);

    bool ascending() const { return m_ascending; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_ascending = true;
};
