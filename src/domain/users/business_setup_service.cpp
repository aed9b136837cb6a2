/*
 * Writes the business profile into per-tenant key/value settings, then gives a tenant without
 * branches its first one. One transaction wraps both steps, and each local write is followed by a
 * queued sync record built from the same companion, so row and record share an id. The branch
 * check comes after the settings, so an existing branch skips only the branch.
 */
#include "domain/users/business_setup_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>
#include <utility>

namespace {

// Turns an empty text into null for the branch's optional columns; settings skip this and store an
// empty text as it is.
std::optional<QString> orNull(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

void storeSetting(AppDatabase& db, const QString& tenantId, const QString& key, const QString& value, const QDateTime& now)
{
    const std::vector<PosSetting> rows
        = db.posSettings().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = ?"),
                                        .args = {tenantId, key},
                                        .orderBy = QStringLiteral("\"id\""),
                                        .limit = 1});
    // Reusing the found id makes the write a replace and the queued record an "update"; a fresh id
    // goes with insert and "create".
    const bool found = !rows.empty();
    const QString id = found ? rows.front().id : AppDatabase::newId();
    auto row = PosSettingsCompanion::insert(id, tenantId, key);
    row.settingValue = std::optional(value);
    row.updatedAt = now;
    if (found)
        db.posSettings().replace(row);
    else
        db.posSettings().insert(row);
    // Sent as it always was: without its time.
    PosSettingsCompanion sent = row;
    sent.updatedAt = {};
    queueSyncRecord(db, found ? QStringLiteral("update") : QStringLiteral("create"), syncPayload(sent), id,
                    QStringLiteral("pos_settings"), tenantId);
}

} // namespace

bool saveBusinessSetup(AppDatabase& db, const QString& tenantId, const BusinessSetupValues& values, const QDateTime& now)
{
    // Checked before the transaction opens, so a missing tenant leaves nothing written or queued.
    if (tenantId.isEmpty())
        throw DomainInputError(QStringLiteral("noTenantFound"));
    bool branchAdded = false;
    db.transaction([&] {
        const std::pair<const char*, const QString*> settings[] = {
            {"business_name", &values.nameEn}, {"business_name_ps", &values.nameLocal},
            {"phone", &values.phone},          {"email", &values.email},
            {"address", &values.address},
        };
        for (const auto& [key, value] : settings)
            storeSetting(db, tenantId, QString::fromLatin1(key), *value, now);

        // This return leaves only the lambda: the five settings are still kept and branchAdded
        // stays false.
        if (db.branches().count(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}}) > 0)
            return;
        const QString id = AppDatabase::newId();
        auto branch = BranchesCompanion::insert(id, tenantId, values.nameEn);
        branch.nameAr = orNull(values.nameLocal);
        branch.address = orNull(values.address);
        branch.isDefault = true;
        db.branches().insert(branch);
        BranchesCompanion sent = branch;
        // The payload goes without the tenant, which queueSyncRecord receives as its own argument.
        sent.tenantId = {};
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), id, QStringLiteral("branches"), tenantId);
        branchAdded = true;
    });
    return branchAdded;
}
