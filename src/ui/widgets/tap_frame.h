#pragma once

#include <QFrame>

#include <functional>

class QMouseEvent;

// Whether a release ends a tap on widget: the left button, let go inside it (a press dragged off
// before release is not a tap).
bool releasedInside(const QWidget* widget, const QMouseEvent* event);

// Runs a tap's action, and what it is given, on copies. Called as the last thing of a widget's
// release handler: the action may redraw the list the widget stands in, and delete with it the
// widget and the action it keeps.
template <typename Action, typename... Args>
void runTapCopy(Action action, Args... args)
{
    if (action)
        action(std::move(args)...);
}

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
