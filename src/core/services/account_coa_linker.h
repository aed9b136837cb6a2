#pragma once

#include "database/app_database.h"

// Gives a new party account its own chart account: a child of the party type's parent account
// (made as a system account when missing), both queued for the cloud.
class AccountCoaLinker {
public:
    // Yields the child's id. Throws std::invalid_argument for a type without a parent account.
    static QString linkNewAccount(const QString& accountType, AppDatabase& db, const QString& nameEn, const QString& tenantId);
};
