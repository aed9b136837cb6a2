/*
 * Runs a sync worker on its own thread and carries commands and state reports between it and the
 * interface. Until the worker's port arrives through m_port, send() keeps commands in m_waiting.
 * stop() ends the sending for good, and the thread object frees itself after finishing, so it may
 * outlive the connection.
 */
#include "platform/sync/sync_worker_connection.h"

#include "base/log.h"
#include "platform/sync/sync_worker.h"

#include <QPointer>
#include <QTimer>

SyncWorkerConnection::SyncWorkerConnection(std::shared_ptr<BusinessDatabase> business, SyncCredentials credentials,
                                           ReportHandler onReport, QObject* parent)
    : QObject(parent)
    , m_port([this](const SyncWorkerMessage& message) {
        if (const auto* port = std::get_if<SyncCommandPort>(&message)) {
            m_commands = *port;
            // The exchange empties m_waiting before the first send, so the loop walks a list of
            // its own.
            for (SyncCommand& command : std::exchange(m_waiting, {}))
                m_commands.send(std::move(command));
        } else if (m_onReport) {
            m_onReport(std::get<SyncStateSnapshot>(message));
        }
    })
    , m_onReport(std::move(onReport))
{
    m_thread = new SyncWorkerThread(SyncWorkerBoot{m_port.sendPort(), std::move(business), std::move(credentials)});
    QPointer<SyncWorkerConnection> self(this);
    connect(m_thread, &SyncWorkerThread::failed, this, &SyncWorkerConnection::failed, Qt::QueuedConnection);
    connect(m_thread, &QThread::finished, this, [this] {
        // Cleared before the signal, so a handler of ended() finds running() false and stop()
        // without effect.
        m_thread = nullptr;
        emit ended();
    });
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

SyncWorkerConnection::~SyncWorkerConnection()
{
    if (m_thread) {
        // The thread outlives this end; it deletes itself once it has finished.
        disconnect(m_thread, nullptr, this, nullptr);
        stop();
    }
}

bool SyncWorkerConnection::running() const
{
    return m_thread != nullptr;
}

void SyncWorkerConnection::send(SyncCommand command)
{
    if (m_stopping)
        return;
    if (!ready()) {
        m_waiting.push_back(std::move(command));
        return;
    }
    m_commands.send(std::move(command));
}

void SyncWorkerConnection::stop()
{
    if (m_stopping || !m_thread)
        return;
    // Straight to the worker: it may not have sent its port yet, and commands kept for it
    // meanwhile are not to run any more.
    m_waiting.clear();
    m_thread->requestStop();
    m_stopping = true;
    // The timer has no context object, so it still fires after this connection is destroyed; the
    // QPointer turns null once the thread has deleted itself, and nothing is logged then.
    QPointer<SyncWorkerThread> thread(m_thread);
    QTimer::singleShot(stopWaitMs, [thread] {
        if (thread && thread->isRunning())
            logWarning(
                "Sync",
                QStringLiteral("the sync worker did not stop within %1 s; it is left to end on its own").arg(stopWaitMs / 1000));
    });
}
