#pragma once

#include <QString>

#include <optional>

class AppDatabase;

enum class MasterDataType { category, unit, brand, manufacturer };

QString masterDataTypeKey(MasterDataType type);
// The translated label of the kind ("Category", "Unit", "Brand", "Manufacturer").
QString masterDataTypeLabel(MasterDataType type);

// What the master-data dialog hands to its caller's create operation.
struct MasterDataNames {
    QString nameEn;
    std::optional<QString> nameAr;
    std::optional<QString> description;

    bool operator==(const MasterDataNames&) const = default;
};

// Trimmed; blank optional texts become none. None when the English name is blank.
std::optional<MasterDataNames> masterDataNames(const QString& nameEn, const QString& nameAr, const QString& description);

struct QuickWarehouse {
    QString id;
    QString tenantId;
    QString nameEn;
    std::optional<QString> nameAr;
    bool isDefault = false;
    QString createdAt;
};

// Inserts a warehouse by its trimmed English name and queues it for the cloud in the same
// transaction; the first warehouse of the file becomes the default. Returns the row as stored.
// A blank name is refused with std::invalid_argument before anything is read.
QuickWarehouse createQuickWarehouse(AppDatabase& db, const QString& nameEn, const QString& tenantId);
