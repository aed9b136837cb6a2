#pragma once

#include "cloud/cloud_cluster.h"
#include "cloud/sync_backend.h"
#include "database/app_database.h"
#include "platform/api/api_client.h"
#include "platform/business_files/account_manager.h"
#include "support/sync_device.h"
#include "support/temp_folder.h"

#include <QString>

#include <memory>
#include <vector>

// A business kept on several computers through the real kestrovan-cloud: the first file made by
// the business generator and registered, the others restored by the cloud sign-in flow, each
// with its own documents folder, its own encrypted file and its own sync worker.
class CloudShopTest : public TempFolderTest {
protected:
    struct Computer {
        std::unique_ptr<AccountManager> manager;
        std::unique_ptr<SyncDevice> sync;
        AppDatabase& db() const { return *sync->ui; }
    };

    void SetUp() override;
    void TearDown() override;

    // The first computer's book, generated, registered with the service and pushed whole.
    void makeFirst(qint64 invoices);
    // One more computer restored from the cloud by signing in.
    void restoreAnother();
    // A sync-now job on the computer; its last report's status.
    QString syncNow(Computer& computer, int limitMs = 120000);
    // Every computer syncs in turn until none has anything left to send or take.
    void settleAll();
    // A cash sale of one unit of a stocked product, and a cash expense, through the domain services.
    void sellAndPost(Computer& computer, int round);
    // Rounds from … to: each computer in turn takes what the others sent, sells, posts and sends.
    void tradeInTurn(int from, int to);
    // Every computer's books equal the first one's, part by part and row by row.
    // withUsers false leaves the users out: each computer restored by signing in hashes the
    // owner's password anew and sends it, and those hashes do not settle on one.
    void expectSameBooks(const char* when, bool withUsers = true);
    qint64 pending(const Computer& computer) const;

    QUrl serviceAddress() const { return canned ? canned->address() : service->address(); }
    QString serviceBaseUrl() const { return serviceAddress().toString() + QStringLiteral("/api/mobile/v1"); }

    BackendKind kind = BackendKind::real;
    std::unique_ptr<SyncBackend> canned; // the stand-in, when kind is canned
    std::unique_ptr<PgCluster> ownCluster; // for the tests that restart it
    PgCluster* cluster = nullptr;
    std::unique_ptr<CloudServiceProcess> service;
    std::unique_ptr<ApiClient> client;
    std::vector<Computer> computers;
    QString tenant;
    QByteArray conninfo;
    const QString ownerEmail = QStringLiteral("owner@amina.test");
    const QString cloudPassword = QStringLiteral("cloud pass 1");
};
