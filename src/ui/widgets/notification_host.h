#pragma once

#include "ui/widgets/notification_queue.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

// Wraps the page content of an application and shows its notifications in a column over the
// top-level window: 12 px from its trailing edge (the left in right-to-left) and 64 px down.
class NotificationHost : public QWidget {
    Q_OBJECT

public:
    explicit NotificationHost(QWidget* child, QWidget* parent = nullptr,
                              std::unique_ptr<NoteScheduler> scheduler = makeEventLoopScheduler());
    ~NotificationHost() override;

    // The most recently mounted host, or none.
    static NotificationHost* current();
    // Cards at most this wide on a window of the given width.
    static int cardMaxWidth(int windowWidth);
    // Animations last zero when the platform asks for reduced motion; the exit waits stay.
    static void setReducedMotion(bool reduced);
    static bool reducedMotion();

    NotificationQueue& queue() { return m_queue; }
    QWidget* column() const { return m_column.data(); }
    QWidget* cardOf(int id) const { return m_cards.value(id); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncCards();
    void attachToWindow();
    void placeColumn();

    NotificationQueue m_queue;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_column;
    QVBoxLayout* m_columnLayout = nullptr;
    QHash<int, QWidget*> m_cards;
};
