#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// A warehouse as its form holds it; texts are trimmed on saving, blanks stored as none.
struct WarehouseInput {
    std::optional<QString> id; // the edited warehouse; none for a new one
    QString nameEn;
    QString nameAr;
    QString addressEn;
    QString addressAr;
    QString phone;
    bool isDefault = false;
};

// Keeps the business's warehouses, one of them the default.
class WarehouseService {
public:
    WarehouseService(AppDatabase& db, QString tenantId);

    // Inserts or rewrites the warehouse and answers its id, in one transaction. Marking it the
    // default clears the flag on the tenant's other warehouses, and each of those is queued
    // as well, so no copy of the business ever holds two defaults.
    QString saveWarehouse(const WarehouseInput& input);

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
