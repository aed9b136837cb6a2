#pragma once

#include "database/schema_fixed_assets.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the maintenance form saves.
struct AssetMaintenanceInput {
    // The draft being edited; none (or an id of no record) for a new record.
    std::optional<QString> id;
    QString assetId;
    QDateTime maintenanceDate;
    QString maintenanceType;
    QString description;
    double cost = 0.0;
    QString vendorName;
    std::optional<QString> vendorAccountId;
    QString performedBy;
    std::optional<QDateTime> nextDueDate;
    bool capitalize = false;
    // The chart account that pays the cost.
    std::optional<QString> counterAccountId;
    bool post = false;
};

// The maintenance records of one tenant's assets. Posting debits 5450 "Repairs & Maintenance", or
// the asset's cost ledger and the asset's cost when capitalised, and credits the paying ledger;
// a payable also credits the provider's ledger and balance. Every save, post and delete is one
// transaction with its rows, journal, ledger, outbox and audit entries.
class AssetMaintenanceService {
public:
    AssetMaintenanceService(AppDatabase& db, QString tenantId);

    // The tenant's live records, newest date first.
    std::vector<AssetMaintenance> records();
    // "MT-" and the largest trailing number of the tenant's records, deleted ones included, plus one.
    QString nextMaintenanceNo();
    // Saves a draft and, when asked, posts it in the same transaction: a refused posting leaves
    // nothing saved. Yields the record's id.
    QString save(const AssetMaintenanceInput& input);
    void postRecord(const QString& id);
    // Soft-deletes the record; a posted one is taken back first. A missing id does nothing.
    void remove(const QString& id);

private:
    QString saveDraft(const AssetMaintenanceInput& input);
    void queueRecord(const QString& id, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
};
