// Two and three computers of one business edit, delete, push and pull the same records in random
// orders against the real kestrovan-cloud; whatever the order, every computer must end with, for
// each record, the change the service stored last. Seeded: a failure names its seed and schedule,
// and KESTROVAN_CONVERGENCE_SEED replays it.
#include "cloud/cloud_calls.h"
#include "cloud/cloud_cluster.h"
#include "database/sqlcipher_setup.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "pg.h"
#include "platform/business_files/credential_store.h"
#include "support/sync_device.h"
#include "support/temp_folder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int convergenceRecords = 3;
constexpr int convergenceSteps = 14;

// What a computer holds of one record: absent, or its name and price.
struct HeldProduct {
    bool present = false;
    QString name;
    double price = 0;
    friend bool operator==(const HeldProduct&, const HeldProduct&) = default;
};

std::string describe(const HeldProduct& held)
{
    return held.present ? QStringLiteral("%1 at %2").arg(held.name).arg(held.price).toStdString() : std::string("absent");
}

class CloudConvergenceTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        PgCluster& cluster = sharedCluster();
        ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
        const QByteArray database = cluster.createDatabase();
        ASSERT_FALSE(database.isEmpty()) << cluster.error().toStdString();
        m_conninfo = cluster.conninfo(database);
        m_service = std::make_unique<CloudServiceProcess>(m_conninfo);
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        bool ok = false;
        const qulonglong fromEnvironment = qEnvironmentVariable("KESTROVAN_CONVERGENCE_SEED").toULongLong(&ok);
        m_seed = ok ? fromEnvironment : 20261228;
    }

    void TearDown() override
    {
        m_devices.clear();
        m_service.reset();
    }

    // One business registered with the service and count computers linked to it, each with the
    // seed record pulled so that its cursor has left zero.
    void linkComputers(int count)
    {
        const CloudCalls calls(m_service->address());
        for (int i = 0; i < count; ++i) {
            const QString deviceId = QStringLiteral("desk-%1").arg(i);
            QJsonObject body{{"deviceId", deviceId},     {"machineId", QStringLiteral("machine-%1").arg(i)},
                             {"platform", "windows"},    {"email", "owner@converge.test"},
                             {"password", "cloud pw 1"}};
            if (i == 0) {
                body.insert(QStringLiteral("tenantName"), QStringLiteral("Converge Traders"));
                body.insert(QStringLiteral("name"), QStringLiteral("Owner"));
            }
            const CloudAnswer answer = calls.post(i == 0 ? QStringLiteral("/api/mobile/v1/register") : QStringLiteral("/api/mobile/v1/login"), body);
            ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
            const QJsonObject data = answer.json().value(QLatin1String("data")).toObject();
            m_tenant = data.value(QLatin1String("tenantId")).toString();
            auto device = std::make_unique<SyncDevice>(path(QStringLiteral("desk-%1.db").arg(i)), databaseKeyForPassword(QStringLiteral("pw")),
                                                       SyncCredentials{m_service->baseUrl(), std::nullopt, std::nullopt});
            AppDatabase& db = *device->ui;
            db.setPref(QStringLiteral("tenant_id"), m_tenant);
            db.setPref(QStringLiteral("device_id"), deviceId);
            db.setPref(QStringLiteral("device_api_key"), data.value(QLatin1String("apiKey")).toString());
            ASSERT_TRUE(device->start());
            m_devices.push_back(std::move(device));
        }
        edit(0, QStringLiteral("seed"), QStringLiteral("seed"), 1);
        m_devices[0]->worker->push();
        for (auto& device : m_devices)
            device->worker->jobSyncNow();
        for (auto& device : m_devices)
            ASSERT_GT(device->ui->getPref(QStringLiteral("last_change_id")).value_or(QString()).toLongLong(), 0);
    }

    // A price saved at one computer, as a screen saves it: the row and its outbox record together.
    void edit(int device, const QString& id, const QString& name, double price)
    {
        AppDatabase& db = *m_devices[static_cast<size_t>(device)]->ui;
        db.transaction([&] {
            auto row = ProductsCompanion::insert(id, m_tenant, name);
            row.sellingPrice = price;
            if (db.products().findByKey(id)) {
                ProductsCompanion change;
                change.nameEn = name;
                change.sellingPrice = price;
                db.products().update(change, QStringLiteral("\"id\" = ?"), {id});
            } else {
                db.products().insert(row);
            }
            ProductsCompanion sent = row;
            sent.tenantId = {};
            queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), id, QStringLiteral("products"), m_tenant, false);
        });
    }

    void remove(int device, const QString& id)
    {
        AppDatabase& db = *m_devices[static_cast<size_t>(device)]->ui;
        db.transaction([&] {
            db.customStatement(QStringLiteral("DELETE FROM products WHERE id = ?"), {id}, {QStringLiteral("products")});
            OrderedJson payload = OrderedJson::object();
            payload.set(QStringLiteral("id"), id);
            queueSyncRecord(db, QStringLiteral("delete"), payload, id, QStringLiteral("products"), m_tenant, false);
        });
    }

    HeldProduct held(int device, const QString& id)
    {
        const SqlResult row = m_devices[static_cast<size_t>(device)]->ui->customSelect(
            QStringLiteral("SELECT name_en, selling_price FROM products WHERE id = ?"), {id});
        if (row.rows.empty())
            return {};
        return {true, row.rows[0][0].toText(), row.rows[0][1].toReal()};
    }

    // The service's last stored change of each record.
    std::map<QString, HeldProduct> storedLast()
    {
        PgConnection db(m_conninfo);
        const PgResult result = db.exec("SELECT DISTINCT ON (record_id) record_id, op, payload FROM changes "
                                        "WHERE tenant_id = $1 AND table_name = 'products' ORDER BY record_id, change_id DESC",
                                        {m_tenant.toUtf8()});
        std::map<QString, HeldProduct> last;
        for (int row = 0; row < result.rows(); ++row) {
            if (result.text(row, 1) == QLatin1String("delete")) {
                last[result.text(row, 0)] = {};
                continue;
            }
            const QJsonObject payload = QJsonDocument::fromJson(result.text(row, 2).toUtf8()).object();
            last[result.text(row, 0)] = {true, payload.value(QLatin1String("name_en")).toString(),
                                         payload.value(QLatin1String("selling_price")).toDouble()};
        }
        return last;
    }

    qint64 pendingEverywhere()
    {
        qint64 pending = 0;
        for (auto& device : m_devices)
            pending += device->ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status = 'pending'"))
                           .scalar()
                           .toInt();
        return pending;
    }

    // One random schedule of edits, deletes, pushes and pulls over fresh records, then every
    // computer syncs until nothing is left to send; every computer must hold the stored last.
    void runSchedule(int schedule, QRandomGenerator& random)
    {
        const int count = static_cast<int>(m_devices.size());
        QStringList ids;
        for (int k = 0; k < convergenceRecords; ++k)
            ids << QStringLiteral("s%1-p%2-n%3").arg(schedule).arg(k).arg(count);
        QStringList steps;
        for (int step = 0; step < convergenceSteps; ++step) {
            const int device = static_cast<int>(random.bounded(count));
            const QString& id = ids[static_cast<qsizetype>(random.bounded(convergenceRecords))];
            const int kind = static_cast<int>(random.bounded(10));
            SyncWorker& worker = *m_devices[static_cast<size_t>(device)]->worker;
            if (kind < 4) {
                const double price = 100 + step * 10 + device;
                edit(device, id, QStringLiteral("name %1").arg(step), price);
                steps << QStringLiteral("%1 edits %2 to %3").arg(device).arg(id).arg(price);
            } else if (kind < 5) {
                if (!held(device, id).present)
                    continue;
                remove(device, id);
                steps << QStringLiteral("%1 deletes %2").arg(device).arg(id);
            } else if (kind < 7) {
                worker.push();
                steps << QStringLiteral("%1 pushes").arg(device);
            } else if (kind < 9) {
                worker.pull();
                steps << QStringLiteral("%1 pulls").arg(device);
            } else {
                worker.jobSyncNow();
                steps << QStringLiteral("%1 syncs").arg(device);
            }
        }
        // Each computer sends what it holds and takes the others'; a second round brings every
        // computer what the later ones of the first sent.
        for (int round = 0; round < 4 && (round < 2 || pendingEverywhere() > 0); ++round)
            for (auto& device : m_devices)
                device->worker->jobSyncNow();

        SCOPED_TRACE(QStringLiteral("seed %1, schedule %2 on %3 computers:\n  %4")
                         .arg(m_seed)
                         .arg(schedule)
                         .arg(count)
                         .arg(steps.join(QStringLiteral("\n  ")))
                         .toStdString());
        ASSERT_EQ(pendingEverywhere(), 0);
        const std::map<QString, HeldProduct> last = storedLast();
        for (const QString& id : ids) {
            const auto stored = last.find(id);
            const HeldProduct expected = stored == last.end() ? HeldProduct{} : stored->second;
            for (int device = 0; device < count; ++device)
                ASSERT_EQ(held(device, id), expected) << id.toStdString() << " on computer " << device << ": holds "
                                                      << describe(held(device, id)) << ", the service stored "
                                                      << describe(expected) << " last";
        }
    }

    void runSchedules(int computers, int schedules)
    {
        ASSERT_NO_FATAL_FAILURE(linkComputers(computers));
        QRandomGenerator random(static_cast<quint32>(m_seed + static_cast<qulonglong>(computers)));
        for (int schedule = 0; schedule < schedules; ++schedule) {
            ASSERT_NO_FATAL_FAILURE(runSchedule(schedule, random));
        }
    }

    QByteArray m_conninfo;
    std::unique_ptr<CloudServiceProcess> m_service;
    std::vector<std::unique_ptr<SyncDevice>> m_devices;
    QString m_tenant;
    qulonglong m_seed = 0;
};

TEST_F(CloudConvergenceTest, TwoComputersEndWithTheChangeStoredLastWhateverTheOrder)
{
    runSchedules(2, 100);
}

TEST_F(CloudConvergenceTest, ThreeComputersEndWithTheChangeStoredLastWhateverTheOrder)
{
    runSchedules(3, 100);
}

} // namespace
