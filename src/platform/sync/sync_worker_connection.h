#pragma once

#include "platform/sync/sync_messages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class SyncWorkerThread;

// The interface's end of one sync worker: starts the worker on its own thread, keeps every
// command asked for before the worker's port arrives and then sends them in the order asked,
// and hands each state report on. Lives on the interface thread.
class SyncWorkerConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int stopWaitMs = 5000;
    using ReportHandler = std::function<void(const SyncStateSnapshot&)>;

    SyncWorkerConnection(std::shared_ptr<BusinessDatabase> business, SyncCredentials credentials, ReportHandler onReport,
                         QObject* parent = nullptr);
    // Stops the worker when it still runs.
    ~SyncWorkerConnection() override;

    void send(SyncCommand command);
    // The worker has sent its port.
    bool ready() const { return m_commands.isValid(); }
    bool running() const;
    // Sends ShutdownCmd. The worker ends at its next step; when it has not within stopWaitMs,
    // it is left to end on its own: ending a thread by force could leave the database in a
    // transaction that no one can close.
    void stop();

signals:
    // The exit notice; unexpected when stop() was not called.
    void ended();
    // The text of an error that ended the worker.
    void failed(const QString& error);

private:
    ReceivePort<SyncWorkerMessage> m_port;
    ReportHandler m_onReport;
    SyncCommandPort m_commands;
    std::vector<SyncCommand> m_waiting;
    SyncWorkerThread* m_thread = nullptr; // deletes itself once finished
    bool m_stopping = false;
};
