/*
 * Builds a whole sync setup for one test: a shared business database, an interface database over
 * it, a fake service and a worker whose clock the test moves. startWorker() boots the worker and
 * waits until it hands back its command port through uiPort; after that send() passes commands in
 * and the state reports collect in reports. These messages travel as posted events on the test's
 * thread, so none arrives until settle() or processEventsUntil() lets it.
 */
#pragma once

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/sync/sync_worker.h"
#include "platform/sync/worker_api_client.h"
#include "support/fake_sync_service.h"
#include "support/manual_sync_timers.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

// A business served by its database worker, the interface's own database over it, the fake
// sync service, a hand-moved clock and a sync worker on this thread.
class SyncWorkerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        business
            = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
        business->waitUntilOpen();
        ui = interfaceDatabaseOver(business);
        ui->setPref(QStringLiteral("device_id"), QStringLiteral("device-1"));
        // Linked to a cloud account: only such a business is synced.
        ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("device-key-1"));
        // Runs last, so that whatever the steps above may have put in the outbox is gone and a
        // test counts only its own rows.
        ui->customStatement(QStringLiteral("DELETE FROM sync_records"));
    }
    void TearDown() override
    {
        // The worker goes first because it uses the business database and posts to uiPort;
        // settling then delivers its last messages while the members they are written to still
        // exist. The interface database goes before the business it was built over.
        worker.reset();
        settle();
        ui.reset();
        business.reset();
    }

    SyncCredentials credentials() const { return {service.baseUrl(), QStringLiteral("key-1"), QStringLiteral("token-1")}; }

    SyncWorker& startWorker(std::optional<SyncCredentials> given = std::nullopt)
    {
        worker = std::make_unique<SyncWorker>(SyncWorkerBoot{uiPort.sendPort(), business, given.value_or(credentials())}, timers);
        worker->start();
        // The worker answers start() by posting its command port; until uiPort has stored it,
        // commands is not valid and send() has nowhere to deliver.
        EXPECT_TRUE(processEventsUntil([this] { return commands.isValid(); }));
        return *worker;
    }

    // Delivers every message posted so far, and those that their handlers post.
    static void settle()
    {
        // A fixed number of rounds, so it also returns when nothing is coming, which lets tests
        // show that something did not happen. Work on another thread needs processEventsUntil()
        // instead.
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    void send(const SyncCommand& command)
    {
        commands.send(command);
        settle();
    }

    // An outbox row with a known id, written by the interface side.
    void addRecord(const QString& id, const QString& payload = QStringLiteral("{\"id\":\"r\"}"), qint64 createdAt = 1000,
                   const QString& status = QStringLiteral("pending"), int retryCount = 0)
    {
        ui->customStatement(
            QStringLiteral("INSERT INTO sync_records (id, tenant_id, entity_table, record_id, operation, payload, "
                           "status, retry_count, created_at) VALUES (?, 't', 'products', ?, 'update', ?, ?, ?, ?)"),
            {id, QStringLiteral("rec-") + id, payload, status, retryCount, createdAt}, {QStringLiteral("sync_records")});
    }
    struct Row {
        QString status;
        int retryCount;
        SqlValue lastError;
    };
    Row row(const QString& id) const
    {
        const SqlResult result
            = ui->customSelect(QStringLiteral("SELECT status, retry_count, last_error FROM sync_records WHERE id = ?"), {id});
        // The count of -1 cannot be mistaken for a stored one, which starts at 0.
        if (result.rows.empty())
            return {QStringLiteral("missing"), -1, {}};
        return {result.rows[0][0].toText(), static_cast<int>(result.rows[0][1].toInt()), result.rows[0][2]};
    }
    int countWithStatus(const QString& status) const
    {
        return static_cast<int>(
            ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status = ?"), {status}).scalar().toInt());
    }

    FakeSyncService service;
    std::shared_ptr<ManualSyncTimers> timers = std::make_shared<ManualSyncTimers>();
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> ui;
    SyncCommandPort commands;
    std::vector<SyncStateSnapshot> reports;
    // Declared after commands and reports, so it is destroyed before the two members its callback
    // writes to.
    ReceivePort<SyncWorkerMessage> uiPort{[this](const SyncWorkerMessage& message) {
        if (const auto* port = std::get_if<SyncCommandPort>(&message))
            commands = *port;
        else
            reports.push_back(std::get<SyncStateSnapshot>(message));
    }};
    std::unique_ptr<SyncWorker> worker;
};
