#pragma once

#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/services/money_fixture.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "support/fake_audit_platform.h"
#include "support/wait.h"

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// One outbox record: table, operation, record id and the payload text.
struct AssetOutboxRow {
    QString table;
    QString operation;
    QString recordId;
    QString payload;
    bool operator==(const AssetOutboxRow&) const = default;
};
inline void PrintTo(const AssetOutboxRow& row, std::ostream* out)
{
    *out << "(" << row.table.toStdString() << " " << row.operation.toStdString() << " " << row.recordId.toStdString() << " "
         << row.payload.toStdString() << ")";
}

// One audit entry: table, action and record id.
struct AssetAuditRow {
    QString table;
    QString action;
    QString recordId;
    bool operator==(const AssetAuditRow&) const = default;
};
inline void PrintTo(const AssetAuditRow& row, std::ostream* out)
{
    *out << "(" << row.table.toStdString() << " " << row.action.toStdString() << " " << row.recordId.toStdString() << ")";
}

// A business file with the audit trail installed as the program installs it, and a second
// tenant whose rows the service must never see.
class AssetTest : public MoneyTest {
protected:
    const QString otherTenant = QStringLiteral("tenant-b");

    void SetUp() override
    {
        MoneyTest::SetUp();
        AuditContext::reset();
        AuditContext::setSources({[this] { return auditClock; }, std::make_shared<FakeAuditPlatform>()});
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        installAuditTrail();
        AuditContext::device(db());
    }
    void TearDown() override
    {
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
        MoneyTest::TearDown();
    }

    // The trail folds one user's edits within seconds of a create into it; a test that wants an
    // edit's own entry moves this on.
    QDateTime auditClock = QDateTime(QDate(2026, 1, 5), QTime(9, 0));

    FixedAssetService service(const QString& tenantId = {}) { return FixedAssetService(db(), tenantId.isEmpty() ? tenant : tenantId); }
    AssetVoucherService vouchers() { return AssetVoucherService(db(), tenant); }

    static AssetCategoryInput categoryInput(const QString& code, const QString& name,
                                            const QString& method = QString(CategoryDepreciationMethod::straightLine),
                                            qint64 life = 60)
    {
        return {.code = code, .nameEn = name, .depreciationMethod = method, .usefulLifeMonths = life};
    }

    FixedAssetInput assetInput(const QString& code, double cost, double salvage = 0.0,
                               const QString& method = QString(AssetDepreciationMethod::straightLine), qint64 life = 60,
                               double rate = 0.0)
    {
        return {.code = code,
                .name = QStringLiteral("Asset ") + code,
                .categoryId = QStringLiteral("cat-1"),
                .acquisitionDate = at(2026, 1, 10),
                .putToUseDate = at(2026, 1, 10),
                .originalCost = cost,
                .salvageValue = salvage,
                .depreciationMethod = method,
                .usefulLifeMonths = life,
                .wdvRatePercent = rate};
    }

    qint64 outboxCount() { return scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"sync_records\"")); }
    qint64 auditCount() { return scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"audit_logs\"")); }

    // The records after the given count but the audit entries' own (auditSince reads those).
    std::vector<AssetOutboxRow> outboxSince(qint64 before)
    {
        std::vector<AssetOutboxRow> rows;
        const SqlResult result = db().customSelect(
            QStringLiteral("SELECT \"entity_table\", \"operation\", \"record_id\", \"payload\" FROM \"sync_records\" "
                           "ORDER BY rowid LIMIT -1 OFFSET ?"),
            {before});
        for (const auto& row : result.rows)
            if (row[0].toText() != QLatin1String("audit_logs"))
                rows.push_back({row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText()});
        return rows;
    }

    std::vector<AssetAuditRow> auditSince(qint64 before)
    {
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        std::vector<AssetAuditRow> rows;
        const SqlResult result = db().customSelect(
            QStringLiteral("SELECT \"entity_table\", \"action\", \"record_id\" FROM \"audit_logs\" ORDER BY rowid LIMIT -1 OFFSET ?"),
            {before});
        for (const auto& row : result.rows)
            rows.push_back({row[0].toText(), row[1].toText(), row[2].toText()});
        return rows;
    }

    // A written row as its payload text: what the outbox must carry of it.
    QString categoryPayloadOf(const QString& id)
    {
        return syncPayload(*db().fixedAssetCategories().findByKey(id)).toJson();
    }
    QString assetPayloadOf(const QString& id) { return syncPayload(*db().fixedAssets().findByKey(id)).toJson(); }

    // Puts an asset straight into a state the voucher service will later give it.
    void setAssetState(const QString& id, const QString& status, double accumulated = 0.0)
    {
        FixedAssetsCompanion change;
        change.status = status;
        change.accumulatedDepreciation = accumulated;
        db().fixedAssets().update(change, QStringLiteral("\"id\" = ?"), {id});
    }
};
