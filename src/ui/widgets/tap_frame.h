#pragma once

#include <QFrame>

#include <functional>

// A frame that runs its action when a left click is released inside it, with the pointing
// hand over it. It keeps whether the pointer is over it; a row that tints under the pointer
// repaints in hoverChanged.
class TapFrame : public QFrame {
    Q_OBJECT
public:
    explicit TapFrame(std::function<void()> onTap, QWidget* parent = nullptr);
    bool isHovered() const { return m_hovered; }

protected:
    virtual void hoverChanged() {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};
