#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The business's own key/value preferences (app_preferences). A stored null reads as absent.
std::optional<QString> readBusinessPreference(AppDatabase& db, const QString& key);
// Writes or replaces the value; nullopt stores a null.
void writeBusinessPreference(AppDatabase& db, const QString& key, const std::optional<QString>& value);
