#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;
struct MasterDataNames;
class OrderedJson;

// The four master-data tables of the catalogue, and their reads and writes.
enum class MasterTable { categories, brands, manufacturers, units };
QString masterTableName(MasterTable table);
// The payload a new row of the table travels as: its id, names and description.
OrderedJson masterDataSyncPayload(MasterTable table, const QString& id, const MasterDataNames& names);

// One row of categories, brands, manufacturers or units as the master-data lists use it.
struct MasterDataRow {
    QString id;
    QString tenantId;
    QString nameEn;
    std::optional<QString> nameAr;
    std::optional<QString> description;
    qint64 createdAt = 0;

    bool operator==(const MasterDataRow&) const = default;
};

// The tenant's rows of one table by name_en in the engine's plain text order (capitals first).
QList<MasterDataRow> loadMasterDataRows(AppDatabase& db, MasterTable table, const QString& tenantId);
std::optional<MasterDataRow> findMasterDataRow(AppDatabase& db, MasterTable table, const QString& id);

// Inserts the row and queues its "create" in one transaction, so a failing queue leaves no
// row that other devices would never hear of. Names arrive trimmed. Returns the stored row.
MasterDataRow addMasterDataRow(AppDatabase& db, MasterTable table, const QString& tenantId, const MasterDataNames& names,
                               const QDateTime& now);

// Removes the row (products keep the id they refer to) and queues its "delete" with the id
// alone, in one transaction.
void deleteMasterDataRow(AppDatabase& db, MasterTable table, const QString& tenantId, const QString& id);
