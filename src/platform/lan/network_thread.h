#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <utility>

// A thread with its own event loop for sockets, so that a socket never waits on the interface
// and the interface never waits on a socket. Objects that live there are made and destroyed
// through call(); the thread stops when this object goes.
class NetworkThread {
public:
    NetworkThread();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // The object whose thread this is; parent for objects made there.
    QObject* context() const { return m_context.get(); }
    bool isCurrent() const { return QThread::currentThread() == &m_thread; }

    // Runs work there later.
    template <class Work>
    void post(Work work) const
    {
        QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
    }

    // Runs work there and waits for it (in place when already there).
    template <class Work>
    auto call(Work work) const -> decltype(work())
    {
        if (isCurrent())
            return work();
        if constexpr (std::is_void_v<decltype(work())>) {
            QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::BlockingQueuedConnection);
        } else {
            decltype(work()) result{};
            QMetaObject::invokeMethod(
                m_context.get(), [&] { result = work(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context;
};
