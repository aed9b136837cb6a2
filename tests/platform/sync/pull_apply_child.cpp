// Pulls one page of changes through the sync worker from a fake service and applies it to a
// business file. Told to stop at a change, it prints "halfway" there and waits to be killed,
// as a power cut or a killed process would end it in the middle of the page's transaction.
//
//   pull_apply_child <business file> <password> <changes in the page> <stop before change n, -1 for none>

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/sync/sync_worker.h"
#include "support/fake_sync_service.h"
#include "support/manual_sync_timers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <thread>

namespace {

int run(const QStringList& args)
{
    if (args.size() != 4)
        throw std::invalid_argument("usage: pull_apply_child <file> <password> <changes> <stop at>");
    const int changes = args[2].toInt();
    const int stopAt = args[3].toInt();
    auto business = std::make_shared<BusinessDatabase>(args[0], databaseKeyForPassword(args[1]));
    business->waitUntilOpen();
    auto ui = interfaceDatabaseOver(business);
    ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
    ui->setPref(QStringLiteral("device_id"), QStringLiteral("device-1"));
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("1"));

    FakeSyncService service;
    QJsonArray page;
    for (int i = 0; i < changes; ++i) {
        const QString id = QStringLiteral("k-%1").arg(i);
        page.append(
            QJsonObject{{QStringLiteral("table"), QStringLiteral("document_categories")},
                        {QStringLiteral("op"), QStringLiteral("update")},
                        {QStringLiteral("recordUuid"), id},
                        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), id}}}});
    }
    service.scriptPull(QJsonDocument(QJsonObject{{QStringLiteral("changes"), page},
                                                 {QStringLiteral("lastChangeId"), changes + 1},
                                                 {QStringLiteral("hasMore"), false}})
                           .toJson(QJsonDocument::Compact));

    ReceivePort<SyncWorkerMessage> reports{[](const SyncWorkerMessage&) {}};
    SyncWorker worker(SyncWorkerBoot{reports.sendPort(), business, {service.baseUrl(), QStringLiteral("key"), {}}},
                      std::make_shared<ManualSyncTimers>());
    PulledApplyOptions options;
    options.beforeChange = [stopAt](qsizetype index) {
        if (index != stopAt)
            return;
        std::printf("halfway\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1)); // until the kill
    };
    worker.setApplyOptions(options);
    worker.start();
    worker.jobSyncNow();
    std::printf("%s\n", worker.state().message.value_or(QString()).toUtf8().constData());
    return worker.state().status == QLatin1String("idle") ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
