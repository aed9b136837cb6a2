// Walks the real program against the real kestrovan-cloud as a shop would, in one language, and
// saves a picture of the window at each step: the business signed into before it is linked, the
// link made from the dashboard's sync card, a sale synced, the service stopped (the state says it
// cannot be reached, with what waits), and the service back (synced again).
// Usage: cloud_walkthrough_screenshots <folder> <en|ps|fa>
#include "cloud/cloud_cluster.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "platform/api/cloud_service_address.h"
#include "platform/sync/sync_state.h"
#include "platform/sync/sync_notifier.h"
#include "support/signed_in_program.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

QString walkFolder;
QString walkLanguage;
MainWindow* walkWindow = nullptr;

void walkShot(const QString& name)
{
    saveScreenshot(walkWindow, walkFolder, walkLanguage, QStringLiteral("cloud"), name);
    std::printf("  the sync state: %s\n", qPrintable(toString(syncProvider().state().status)));
}

int walkStopped(const char* step)
{
    return screenshotsStopped("cloud walkthrough", step);
}

bool linked()
{
    return dbProvider().get()->getPref(QStringLiteral("backend_registered")) == QLatin1String("true");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return walkStopped("the arguments: <folder> <language>");
    walkFolder = QString::fromLocal8Bit(argv[1]);
    walkLanguage = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(walkFolder);

    PgCluster& cluster = sharedCluster();
    if (!cluster.start())
        return walkStopped("the database cluster");
    auto service = std::make_unique<CloudServiceProcess>(cluster.conninfo(cluster.createDatabase()));
    if (!service->start())
        return walkStopped("the cloud service");
    setCloudServiceAddress(service->address());

    const char* failed = nullptr;
    std::unique_ptr<SignedInProgram> opened = openSignedInProgram(walkLanguage, failed, {}, false);
    if (!opened)
        return walkStopped(failed);
    walkWindow = opened->window;
    walkShot(QStringLiteral("1-signed-in"));

    // The owner signed in by password: the repair links the business unless it is linked; the
    // card offers the link otherwise.
    if (!linked()) {
        if (auto* link = findVisible<QPushButton>(walkWindow, QStringLiteral("linkToCloud"))) {
            link->click();
            auto* dialog = findVisible<QDialog>(walkWindow, QStringLiteral("cloudLinkDialog"));
            if (!dialog)
                return walkStopped("the link dialog");
            dialog->findChild<QLineEdit*>(QStringLiteral("linkEmail"))->setText(QStringLiteral("owner@example.com"));
            dialog->findChild<QLineEdit*>(QStringLiteral("linkPassword"))->setText(QStringLiteral("secret1"));
            walkShot(QStringLiteral("2-link-dialog"));
            dialog->findChild<QPushButton*>(QStringLiteral("linkSubmit"))->click();
        }
    }
    if (!waitFor(linked, 30000))
        return walkStopped("the link");
    syncProvider().syncNow();
    if (!waitFor([] { return syncProvider().state().lastSyncAt.has_value() && syncProvider().state().pendingCount == 0; }, 60000))
        return walkStopped("the first sync");
    walkShot(QStringLiteral("3-linked-and-synced"));

    // The service stops; a saved change waits and the state says why.
    service->kill();
    {
        AppDatabase& db = *dbProvider().get();
        const QString tenant = db.getPref(QStringLiteral("tenant_id")).value_or(QString());
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), QStringLiteral("walk-product"));
        payload.set(QStringLiteral("name_en"), QStringLiteral("Green tea"));
        db.transaction([&] {
            db.customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES ('walk-product', ?, 'Green tea')"),
                               {tenant}, {QStringLiteral("products")});
            queueSyncRecord(db, QStringLiteral("create"), payload, QStringLiteral("walk-product"), QStringLiteral("products"), tenant);
        });
    }
    syncProvider().syncNow();
    if (!waitFor([] { return syncProvider().state().status == SyncStatus::error; }, 60000))
        return walkStopped("the failure with the service stopped");
    walkShot(QStringLiteral("4-service-stopped"));

    if (!service->start()) // on the same port
        return walkStopped("the service's restart");
    syncProvider().syncNow();
    if (!waitFor([] { return syncProvider().state().status == SyncStatus::idle && syncProvider().state().pendingCount == 0; },
                 60000))
        return walkStopped("the sync after the restart");
    walkShot(QStringLiteral("5-service-back"));
    opened.reset();
    return 0;
}
