#pragma once

#include "ui/state/pull_gesture.h"

#include <QObject>

#include <functional>

class QScrollArea;

// Runs onPulled when the user pulls the list down past its top (wheel, touchpad or a drag).
// Lives as long as the scroll area; onPulled runs after the event that completed the pull.
class PullToRefresh : public QObject {
public:
    static PullToRefresh* attach(QScrollArea* area, std::function<void()> onPulled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PullToRefresh(QScrollArea* area, std::function<void()> onPulled);
    bool atTop() const;
    void pulled();

    QScrollArea* m_area;
    std::function<void()> m_onPulled;
    PullGesture m_gesture;
};
