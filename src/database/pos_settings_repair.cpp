/*
 * Cleans up rows of the settings table in two independent passes: one moves values from an old key
 * to its new name, the other merges rows that share a key. Each pass reads its rows first and then
 * works in one transaction per legacy row or per key. Inside it, the local change and its sync
 * record are written together, so neither stands without the other.
 */
#include "database/pos_settings_repair.h"

#include "database/app_database.h"
#include "database/pos_settings_store.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <QHash>

namespace {

const QString kSettingsTable = QStringLiteral("pos_settings");

void queueSettingValue(AppDatabase& db, const QString& id, const QString& key, const std::optional<QString>& value,
                       const QString& tenantId)
{
    // A repair is no user's action: nothing goes to the audit trail.
    queueSyncRecord(db, QStringLiteral("update"), posSettingSyncPayload(id, key, value), id, kSettingsTable, tenantId, false);
}

// Callers run this inside their transaction, so the local delete and the queued one succeed or
// fail together.
void deleteSetting(AppDatabase& db, const PosSetting& row)
{
    db.posSettings().deleteByKey(row.id);
    queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, kSettingsTable, row.tenantId, false);
}

// Text of spaces alone counts as blank here, unlike in the address repair, which tests for empty
// text and would move such a value.
bool blank(const std::optional<QString>& value)
{
    return !value || value->trimmed().isEmpty();
}

} // namespace

// With no legacy rows left the loop does nothing, which is what makes a repeated run harmless.
void repairLegacyBusinessAddressKey(AppDatabase& db)
{
    const QString address = QStringLiteral("address");
    const auto legacyRows = db.posSettings().select(
        Query{.where = QStringLiteral("\"setting_key\" = ?"), .args = {QStringLiteral("business_address")}});
    for (const PosSetting& legacy : legacyRows) {
        // One transaction per legacy row: its value is never dropped without being moved.
        db.transaction([&] {
            if (legacy.settingValue && !legacy.settingValue->isEmpty()) {
                // Read again for each legacy row, so it sees what an earlier one wrote. With two
                // legacy rows "A" and "B" and no address, whichever comes first becomes the
                // address and the other is just deleted.
                const auto current = db.posSettings().select(Query{.where = QStringLiteral("\"setting_key\" = ?"),
                                                                   .args = {address},
                                                                   .orderBy = QStringLiteral("\"id\""),
                                                                   .limit = 1});
                if (current.empty()) {
                    // The new row gets an id of its own and takes over the legacy row's tenant.
                    const QString id = AppDatabase::newId();
                    PosSettingsCompanion row = PosSettingsCompanion::insert(id, legacy.tenantId, address);
                    row.settingValue = legacy.settingValue;
                    db.posSettings().insert(row);
                    queueSettingValue(db, id, address, legacy.settingValue, legacy.tenantId);
                } else if (!current.front().settingValue || current.front().settingValue->isEmpty()) {
                    // An address row that exists but is empty keeps its id and tenant, and its
                    // record is queued under that tenant rather than the legacy row's.
                    PosSettingsCompanion change;
                    change.settingValue = legacy.settingValue;
                    db.posSettings().update(change, QStringLiteral("\"id\" = ?"), {current.front().id});
                    queueSettingValue(db, current.front().id, address, legacy.settingValue, current.front().tenantId);
                }
            }
            // Runs in every case: a legacy row without a value, or one that loses to a filled
            // address, is deleted too.
            deleteSetting(db, legacy);
        });
    }
}

int repairDuplicatePosSettings(AppDatabase& db)
{
    // The id order makes the first row of each group the one with the smallest id, which is the
    // survivor.
    const auto rows = db.posSettings().select(Query{.orderBy = QStringLiteral("\"id\"")});
    QStringList keyOrder;
    // The groups point into rows, which therefore must stay alive and unchanged until the loop
    // below ends. The hash has no fixed order, so keyOrder remembers the order in which keys first
    // appeared.
    QHash<QString, std::vector<const PosSetting*>> groups;
    for (const PosSetting& row : rows) {
        auto& group = groups[row.settingKey];
        if (group.empty())
            keyOrder.append(row.settingKey);
        group.push_back(&row);
    }

    int deleted = 0;
    for (const QString& key : keyOrder) {
        const auto& group = groups[key];
        if (group.size() < 2)
            continue;
        const PosSetting& survivor = *group.front();
        // Stays unset when the survivor has a value or when all rows are blank; the later rows are
        // deleted either way. For values "", " ", "USD", "EUR" in id order, the first row is
        // filled with "USD", three rows are deleted and the count grows by 3.
        std::optional<QString> fill;
        if (blank(survivor.settingValue)) {
            for (size_t i = 1; i < group.size() && !fill; ++i) {
                if (!blank(group[i]->settingValue))
                    fill = group[i]->settingValue;
            }
        }
        // A failing group is rolled back whole; the groups before it stay repaired.
        int groupDeleted = 0;
        db.transaction([&] {
            if (fill) {
                PosSettingsCompanion change;
                change.settingValue = fill;
                db.posSettings().update(change, QStringLiteral("\"id\" = ?"), {survivor.id});
                queueSettingValue(db, survivor.id, key, fill, survivor.tenantId);
            }
            for (size_t i = 1; i < group.size(); ++i) {
                deleteSetting(db, *group[i]);
                ++groupDeleted;
            }
        });
        // Added after the transaction has returned, so a group that throws adds nothing to the
        // count.
        deleted += groupDeleted;
    }
    return deleted;
}
