#pragma once

#include "ui/widgets/app_notify.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Time and one-shot timers of the notifications, so tests can drive the clock.
class NoteScheduler {
public:
    virtual ~NoteScheduler() = default;
    virtual qint64 nowMs() const = 0;
    virtual int start(int delayMs, std::function<void()> callback) = 0;
    virtual void cancel(int handle) = 0;
};

// Timers of the interface thread's event loop.
std::unique_ptr<NoteScheduler> makeEventLoopScheduler();

struct AppNote {
    int id = 0;
    QString title;
    std::optional<QString> message;
    QStringList details;
    AppNoteType type = AppNoteType::info;
    QList<AppNotifyAction> actions;
    bool visible = false;
    bool collapsing = false;
    bool dismissing = false;
    std::optional<int> timer;
    std::optional<qint64> timerStartedAt;
    qint64 remainingMs = 0;

    bool showsMessage() const { return message && !message->isEmpty(); }
};

// The live notifications of one host, oldest first: their timers, pauses and the steps of
// leaving (200 ms fade, then 180 ms collapse, then removal).
class NotificationQueue {
public:
    static constexpr int kMaxShown = 4;
    static constexpr int kExitFadeMs = 200;
    static constexpr int kCollapseMs = 180;

    explicit NotificationQueue(std::unique_ptr<NoteScheduler> scheduler);
    ~NotificationQueue();

    int show(const QString& title, AppNoteType type, const std::optional<QString>& message, const QStringList& details,
             int durationMs, const QList<AppNotifyAction>& actions);
    void markEntered(int id);
    void pauseTimer(int id);
    void resumeTimer(int id);
    void beginDismiss(int id);
    void dismissImmediately(int id);
    // The host went away: timers stop and late steps do nothing.
    void unmount();

    const QList<AppNote>& notes() const { return m_notes; }
    const AppNote* find(int id) const;
    std::function<void()> onChanged;

private:
    AppNote* note(int id);
    void startTimer(AppNote& note);
    void changed();

    std::unique_ptr<NoteScheduler> m_scheduler;
    QList<AppNote> m_notes;
    int m_nextId = 0;
    bool m_mounted = true;
    QList<int> m_pendingSteps;
};
