#pragma once

// A pull down past the top of a scrolled list, without its widgets: two wheel notches (or the
// same distance on a touchpad) upwards while the list is already at its top, or a drag of 80
// pixels down that starts and stays there. Any movement away from the top starts it again.
class PullGesture {
public:
    static constexpr int kWheelDistance = 240; // two notches of 120
    static constexpr int kDragDistance = 80;

    // True when this wheel turn completes a pull.
    bool wheel(int upwardDelta, bool atTop);
    void press(int y, bool atTop);
    void move(int y);
    // True when the drag that ends here was a pull.
    bool release();

private:
    int m_wheel = 0;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_dragged = 0;
};
