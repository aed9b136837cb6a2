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
