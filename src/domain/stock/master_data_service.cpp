/*
 * Reads and writes categories, brands, manufacturers and units through one set of functions, since
 * the four tables share the same columns. MasterTable picks the SQL table name and the type that
 * shapes the sync payload; the rest is common. Reads run one select and turn its rows into
 * MasterDataRow values. Writes change the table and queue the matching sync record in one
 * transaction, so neither is kept without the other.
 */
#include "domain/stock/master_data_service.h"

#include "base/domain_input_error.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/parties/quick_create.h"

#include <stdexcept>

namespace {

// The table name comes from the fixed enum, never from input.
QString selectColumns(MasterTable table)
{
    // rowsOf reads these columns by position, 0 to 5, so their order can change only together with
    // it.
    return QStringLiteral("SELECT id, tenant_id, name_en, name_ar, description, created_at FROM ") + masterTableName(table);
}

std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional(value.toText());
}

QList<MasterDataRow> rowsOf(const SqlResult& result)
{
    QList<MasterDataRow> rows;
    rows.reserve(qsizetype(result.rows.size()));
    // Only the Arabic name and the description can come out absent; a null creation time reads as
    // 0.
    for (const auto& r : result.rows)
        rows.append(MasterDataRow{r[0].toText(), r[1].toText(), r[2].toText(), optionalText(r[3]), optionalText(r[4]),
                                  r[5].isNull() ? 0 : r[5].toInt()});
    return rows;
}

SqlValue valueOrNull(const std::optional<QString>& text)
{
    return text ? SqlValue(*text) : SqlValue();
}

} // namespace

namespace {

// Works for any Values type with these four fields, which is how one body serves the companion
// types of the four tables.
template <class Values>
OrderedJson namesPayload(const QString& id, const MasterDataNames& names)
{
    Values sent;
    sent.id = id;
    sent.nameEn = names.nameEn;
    sent.nameAr = names.nameAr;
    sent.description = names.description;
    return syncPayload(sent);
}

} // namespace

OrderedJson masterDataSyncPayload(MasterTable table, const QString& id, const MasterDataNames& names)
{
    switch (table) {
    case MasterTable::categories:
        return namesPayload<CategoriesCompanion>(id, names);
    case MasterTable::brands:
        return namesPayload<BrandsCompanion>(id, names);
    case MasterTable::manufacturers:
        return namesPayload<ManufacturersCompanion>(id, names);
    case MasterTable::units:
        return namesPayload<UnitsCompanion>(id, names);
    }
    // Reached only by a value outside the enum's four. A table added to the enum needs its own
    // case here and in masterTableName, or it would pass as categories.
    return namesPayload<CategoriesCompanion>(id, names);
}

QString masterTableName(MasterTable table)
{
    switch (table) {
    case MasterTable::categories:
        return QStringLiteral("categories");
    case MasterTable::brands:
        return QStringLiteral("brands");
    case MasterTable::manufacturers:
        return QStringLiteral("manufacturers");
    case MasterTable::units:
        return QStringLiteral("units");
    }
    return QStringLiteral("categories");
}

QList<MasterDataRow> loadMasterDataRows(AppDatabase& db, MasterTable table, const QString& tenantId)
{
    return rowsOf(db.customSelect(selectColumns(table) + QStringLiteral(" WHERE tenant_id = ? ORDER BY name_en"), {tenantId}));
}

std::optional<MasterDataRow> findMasterDataRow(AppDatabase& db, MasterTable table, const QString& id)
{
    const QList<MasterDataRow> rows = rowsOf(db.customSelect(selectColumns(table) + QStringLiteral(" WHERE id = ?"), {id}));
    return rows.isEmpty() ? std::nullopt : std::optional(rows.front());
}

MasterDataRow addMasterDataRow(AppDatabase& db, MasterTable table, const QString& tenantId, const MasterDataNames& names,
                               const QDateTime& now)
{
    // Trimming serves the check alone: a name of blanks is refused, while the text is stored as it
    // came. The check runs before the transaction, so a refusal writes nothing.
    if (names.nameEn.trimmed().isEmpty())
        throw DomainInputError(QStringLiteral("nameEnglishRequired"));
    const QString name = masterTableName(table);
    return db.transaction([&] {
        const QString id = AppDatabase::newId();
        db.customStatement(
            QStringLiteral("INSERT INTO ") + name
                + QStringLiteral(" (id, tenant_id, name_en, name_ar, description, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, tenantId, names.nameEn, valueOrNull(names.nameAr), valueOrNull(names.description), now.toSecsSinceEpoch()},
            {name});
        queueSyncRecord(db, QStringLiteral("create"), masterDataSyncPayload(table, id, names), id, name, tenantId);
        // Read back inside the transaction, so the caller gets the row as stored; a missing row
        // throws, which undoes the insert and its queued record.
        const auto stored = findMasterDataRow(db, table, id);
        if (!stored)
            throw DomainInputError(QStringLiteral("newRowNotReadBack"));
        return *stored;
    });
}

void deleteMasterDataRow(AppDatabase& db, MasterTable table, const QString& tenantId, const QString& id)
{
    const QString name = masterTableName(table);
    db.transaction([&] {
        db.customStatement(QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE id = ?"), {id}, {name});
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(id), id, name, tenantId);
    });
}
