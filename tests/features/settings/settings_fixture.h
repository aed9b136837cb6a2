#pragma once

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "features/settings/settings_environment.h"
#include "platform/audit/audit_recorder.h"
#include "session/permission_state.h"
#include "support/business_file.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <tuple>
#include <vector>

// A settings row as compared whole: id, tenant, key and value (null as nothing).
using SettingRow = std::tuple<QString, QString, QString, std::optional<QString>>;
// A settings outbox row as compared whole: tenant, table, record, operation, payload and status.
using OutboxRow = std::tuple<QString, QString, QString, QString, QString, QString>;

// A business file, rights the test sets, and an environment whose
// database work runs a later turn of the event loop (as the worker's answer does), counting
// its pushes.
class SettingsFileTest : public BusinessFileTest {
protected:
    QString tenant = QStringLiteral("tenant-a");
    QString userId = QStringLiteral("user-1");
    int pushes = 0;
    // Runs after each push request is counted.
    std::function<void()> afterPush;
    int pending = 0;
    QStringList refusals;
    QString language = QStringLiteral("en");
    QStringList openedLinks;
    bool linksOpen = true;
    QStringList copied;
    int signOuts = 0;
    QStringList visited;
    PermissionState rights;

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        installAuditTrail();
        rights.setPermissions(allPermissions());
        rights.setRefusalReporter(
            [this](const PermissionRefusal& refusal) { refusals.append(refusal.title + QStringLiteral(": ") + refusal.message); });
    }
    void TearDown() override
    {
        // Work still queued runs against the file before it closes.
        processEventsUntil([this] { return pending == 0; });
        BusinessFileTest::TearDown();
    }

    // The settings module may be viewed but not changed.
    void viewOnly()
    {
        PermissionMap map = allPermissions();
        map.set(QStringLiteral("settings"), {PermAction::view});
        rights.setPermissions(map);
    }

    SettingsEnvironment env()
    {
        SettingsEnvironment e(SignedIn(userId, tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &rights;
        e.schedulePush = [this] {
            ++pushes;
            if (afterPush)
                afterPush();
        };
        e.runOnWorker = [this](SettingsEnvironment::Work work, SettingsEnvironment::Done done) {
            ++pending;
            QTimer::singleShot(0, QCoreApplication::instance(), [this, work = std::move(work), done = std::move(done)] {
                std::exception_ptr error;
                try {
                    work(db());
                } catch (...) {
                    error = std::current_exception();
                }
                --pending;
                done(error);
            });
        };
        e.signOut = [this] { ++signOuts; };
        e.navigate = [this](const QString& location) { visited.append(location); };
        e.languageCode = [this] { return language; };
        e.openLink = [this](const QString& link) {
            openedLinks.append(link);
            return linksOpen;
        };
        e.copyText = [this](const QString& text) { copied.append(text); };
        return e;
    }

    bool settle() { return processEventsUntil([this] { return pending == 0; }); }

    void setting(const QString& id, const QString& key, std::optional<QString> value, const QString& owner = QString())
    {
        auto row = PosSettingsCompanion::insert(id, owner.isEmpty() ? tenant : owner, key);
        row.settingValue = value;
        db().posSettings().insert(row);
    }

    std::vector<SettingRow> settingRows()
    {
        std::vector<SettingRow> out;
        for (const PosSetting& row : db().posSettings().select(Query{.orderBy = QStringLiteral("rowid")}))
            out.emplace_back(row.id, row.tenantId, row.settingKey, row.settingValue);
        return out;
    }

    std::vector<OutboxRow> outboxRows()
    {
        std::vector<OutboxRow> out;
        // The audit entries travel too; these are the settings' own records.
        for (const SyncRecord& row : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = 'pos_settings'"), .orderBy = QStringLiteral("rowid")}))
            out.emplace_back(row.tenantId, row.entityTable, row.recordId, row.operation, row.payload, row.status);
        return out;
    }

    static QString payload(const QString& id, const QString& key, const QString& value)
    {
        return QStringLiteral("{\"id\":\"%1\",\"setting_key\":\"%2\",\"setting_value\":\"%3\"}").arg(id, key, value);
    }

    // How many rows the tables a refusal must leave alone hold.
    std::tuple<qint64, qint64, qint64> rowCounts()
    {
        const auto count = [this](const char* table) {
            return db().customSelect(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).scalar().toInt();
        };
        return {count("pos_settings"), count("sync_records"), count("audit_logs")};
    }

};
