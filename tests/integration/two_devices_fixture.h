#pragma once

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "platform/sync/sync_worker.h"
#include "support/manual_sync_timers.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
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
    ~SyncDevice()
    {
        worker.reset();
        settle();
        ui.reset();
        business.reset();
    }

    // Starts the worker and waits for its command port.
    void start();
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

// What the two books are compared by, each part a sorted list of rows written as text.
using BookView = std::map<QString, QStringList>;

// The owner's view of a book: trial balance by account code, party balances per currency,
// stock per product and warehouse, open lots, settings and users.
BookView ownerView(AppDatabase& db);

// Every synchronised table row by row: the columns that travel, the ones a receiving device
// gives itself (its tenant, its clock, the fresh ids of document lines) left out.
BookView syncedRows(AppDatabase& db);

// The tables the outbox sends (what the backfills queue, with their child lists) and the ones
// a pulled change writes.
std::set<QString> pushedTables();
std::set<QString> pulledTables();

// Tables that belong to the device or are kept by the file's own triggers from synchronised
// rows: they never travel, and need not.
const std::set<QString>& deviceLocalTables();

// The tables of db that hold rows.
std::set<QString> tablesWithRows(AppDatabase& db);

// The parts of two views that differ, each with its first differing rows, for a failure message.
QStringList differences(const BookView& expected, const BookView& actual, int rowsShown = 4);
