#pragma once

#include "database/schema_accounting.h"

class AppDatabase;

// Gives a new party account its own chart account: a child of the party type's parent account
// (made as a system account when missing), both queued for the cloud, and keeps the child's
// English name in step with the party's name.
class AccountCoaLinker {
public:
    // Yields the child's id. Throws std::invalid_argument for a type without a parent account.
    static QString linkNewAccount(const QString& accountType, AppDatabase& db, const QString& nameEn, const QString& tenantId);

    // The tenant's oldest account with the party type's parent code, or a new system account
    // (queued). Throws std::invalid_argument, before writing, for a type without a parent.
    static CoaAccount ensureParent(AppDatabase& db, const QString& tenantId, const QString& partyType);

    // After a party was renamed: sets its chart account's English name to the party's name and
    // queues the row. Nothing happens when the party, its link or the chart account is missing,
    // or when the name already agrees.
    static void renameLinkedCoaAccount(AppDatabase& db, const QString& accountId, const QString& tenantId);
};

struct ChartAccountSpec;

// Inserts a system chart account without a parent (a party parent or a standard row) and queues
// it for the cloud; yields the stored row.
CoaAccount insertSystemChartAccount(AppDatabase& db, const QString& tenantId, const ChartAccountSpec& spec);
