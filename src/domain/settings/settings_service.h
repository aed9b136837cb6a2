#pragma once

#include <QString>

class AppDatabase;

// One business setting as the settings page stores it: the key's row with the lowest id takes
// the value (its tenant kept) or a row of tenantId is added, and the row is queued "update" for
// the cloud with its audit entry, all in one transaction.
void saveBusinessSetting(AppDatabase& db, const QString& tenantId, const QString& key, const QString& value);

// The signed-in user's own display name, trimmed; a blank name writes nothing. The name stays in
// this business file: no outbox record, no audit entry. Answers whether a row was written.
bool saveOwnDisplayName(AppDatabase& db, const QString& userId, const QString& name);
