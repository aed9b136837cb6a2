#pragma once

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "platform/sync/sync_worker.h"
#include "support/manual_sync_timers.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One business file on this machine with its sync worker running on this thread, as the
// application runs it: the worker's own database client on the file's server, and the
// interface's database over the same server for the test's reads and the services' writes.
class SyncDevice {
public:
    SyncDevice(const QString& path, const QString& keyHex, SyncCredentials credentials)
        : business(std::make_shared<BusinessDatabase>(path, keyHex))
        , m_credentials(std::move(credentials))
    {
        business->waitUntilOpen();
        ui = interfaceDatabaseOver(business);
    }
    // A file already open on its server (a business the business list made, say).
    SyncDevice(std::shared_ptr<BusinessDatabase> server, SyncCredentials credentials)
        : business(std::move(server))
        , m_credentials(std::move(credentials))
    {
        business->waitUntilOpen();
        ui = interfaceDatabaseOver(business);
    }
    ~SyncDevice()
    {
        worker.reset();
        settle();
        ui.reset();
        business.reset();
    }

    // Starts the worker and waits for its command port; false when it never came.
    bool start();
    void send(const SyncCommand& command) { commands.send(command); }
    // Runs the event loop until the worker has reported an idle or error state after the job
    // that the last command asked for; false when none came.
    bool waitUntilJobEnds(int limitMs = 60000);
    const SyncStateSnapshot& lastReport() const { return reports.back(); }

    static void settle()
    {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> ui;
    std::shared_ptr<ManualSyncTimers> timers = std::make_shared<ManualSyncTimers>();
    std::vector<SyncStateSnapshot> reports;
    std::function<void(const SyncStateSnapshot&)> onReport;
    SyncCommandPort commands;
    std::unique_ptr<SyncWorker> worker;

private:
    SyncCredentials m_credentials;
    size_t m_reportsSeen = 0;
    ReceivePort<SyncWorkerMessage> m_port{[this](const SyncWorkerMessage& message) {
        if (const auto* port = std::get_if<SyncCommandPort>(&message)) {
            commands = *port;
            return;
        }
        reports.push_back(std::get<SyncStateSnapshot>(message));
        if (onReport)
            onReport(reports.back());
    }};
};
