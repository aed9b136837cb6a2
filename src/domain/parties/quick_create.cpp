/*
 * Supports quick entry of master data: it cleans typed names, gives each master data type its key
 * and label, and creates a warehouse from a name alone. The warehouse is inserted, read back and
 * queued for sync in one transaction, so it isn't stored without its record.
 */
#include "domain/parties/quick_create.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>

namespace {

std::optional<QString> unlessBlank(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

QString masterDataTypeKey(MasterDataType type)
{
    // Has no default case, so compilers that check enum switches can point out a type added
    // without a key.
    switch (type) {
    case MasterDataType::category:
        return QStringLiteral("category");
    case MasterDataType::unit:
        return QStringLiteral("unit");
    case MasterDataType::brand:
        return QStringLiteral("brand");
    case MasterDataType::manufacturer:
        return QStringLiteral("manufacturer");
    }
    return {};
}

QString masterDataTypeLabel(MasterDataType type)
{
    const QString key = masterDataTypeKey(type);
    // The English text is the key with a capital: "brand" gives "Brand".
    QString english = key;
    english[0] = english[0].toUpper();
    return kv::t(key, english);
}

std::optional<MasterDataNames> masterDataNames(const QString& nameEn, const QString& nameAr, const QString& description)
{
    const QString english = nameEn.trimmed();
    // Only the English name is required: " Bolt " with a blank Arabic name gives "Bolt" and no
    // Arabic name.
    if (english.isEmpty())
        return std::nullopt;
    return MasterDataNames{english, unlessBlank(nameAr), unlessBlank(description)};
}

QuickWarehouse createQuickWarehouse(AppDatabase& db, const QString& nameEn, const QString& tenantId)
{
    const QString name = nameEn.trimmed();
    if (name.isEmpty())
        throw DomainInputError(QStringLiteral("nameEnglishRequired"));
    return db.transaction([&] {
        // Counted before the insert; afterwards the count would be at least 1 and no warehouse
        // would become the default.
        const bool first = db.customSelect(QStringLiteral("SELECT COUNT(*) FROM warehouses")).scalar().toInt() == 0;
        const QString id = AppDatabase::newId();
        db.customStatement(
            QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, name_ar, is_default) VALUES (?, ?, ?, NULL, ?)"),
            {id, tenantId, name, first ? 1 : 0}, {QStringLiteral("warehouses")});
        // Read back because created_at isn't among the inserted values and is known only from the
        // stored row.
        const SqlResult row = db.customSelect(
            QStringLiteral("SELECT id, tenant_id, name_en, name_ar, is_default, created_at FROM warehouses WHERE id = ?"), {id});
        if (row.empty())
            throw DomainInputError(QStringLiteral("newWarehouseNotReadBack"));
        const auto& r = row.rows.front();
        QuickWarehouse stored{r[0].toText(), r[1].toText(),
                              r[2].toText(), r[3].isNull() ? std::nullopt : std::optional(r[3].toText()),
                              r[4].toBool(), r[5].toText()};
        // Queued like the warehouse screen's own saves, so other devices get it too.
        Warehouse sent;
        // The Arabic name is left unset, as the insert above always stores NULL for it.
        sent.id = stored.id;
        sent.nameEn = stored.nameEn;
        sent.isDefault = stored.isDefault;
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), stored.id, QStringLiteral("warehouses"), tenantId);
        return stored;
    });
}
