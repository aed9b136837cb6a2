#pragma once

#include <QString>

class AppDatabase;

// Rewrites the legacy chart account type "revenue" (exact text) as "income", row by row.
// Each change is queued under tenantId; with an empty tenant nothing is queued.
void repairLegacyCoaAccountTypes(AppDatabase& db, const QString& tenantId);
