#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// What the local-network host reads of the settings, anew on every request.

// Hosting is on unless the preference "lan_host_enabled" is exactly "false".
bool lanHostEnabled(const AppDatabase& db);
// The first "business_name" setting's value (rows of every tenant, in table order), when not empty.
std::optional<QString> businessNameSetting(const AppDatabase& db);
// The "lan_password" setting; empty when there is none.
QString lanPassword(const AppDatabase& db);
// Whether typed matches the stored LAN password: a hashPassword or bcrypt form is verified, any
// other text compared in constant time. An empty stored password matches anything.
bool lanPasswordMatches(const QString& typed, const QString& stored);

// Whether a connect password is stored (its value is not read out).
bool hasLanPassword(const AppDatabase& db);
// The database tab's save: the preference "lan_host_enabled" ("true" or "false") and, when a
// hash is given, the "lan_password" setting (every row of the key, so the host reads it
// whichever row it meets first; a new row of tenantId when there is none). The connect password
// stays in this file: nothing is queued for the cloud. One transaction.
void saveLanHosting(AppDatabase& db, const QString& tenantId, bool enabled, const std::optional<QString>& passwordHash);
