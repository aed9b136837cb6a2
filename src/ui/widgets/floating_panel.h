#pragma once

#include <QFrame>
#include <QPointer>

#include <optional>

// A panel on a layer above the window that hangs from a control: it follows the control when
// anything above it moves or scrolls, hides while the control is off screen, and tells its
// owner about presses anywhere outside both (so the owner can close it without a pick).
class FloatingPanel : public QFrame {
    Q_OBJECT
public:
    FloatingPanel(QWidget* anchor, int offsetY);
    ~FloatingPanel() override;

    void open();
    void close();
    bool isOpen() const { return m_open; }
    void setPanelWidth(int width);
    // Hangs the panel from the control's right edge (true) or left edge (false) whatever the
    // direction; none follows the direction.
    void setRightAnchored(std::optional<bool> rightAnchored);
    // Places the panel under the anchor, or hides it while the anchor is not on screen.
    void follow();

signals:
    void pressedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();

    QPointer<QWidget> m_anchor;
    int m_offsetY = 0;
    int m_width = 0;
    std::optional<bool> m_rightAnchored;
    bool m_open = false;
    QList<QPointer<QWidget>> m_watched;
};
