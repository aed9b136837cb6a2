#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The business's own preferences (app_preferences): one optional text per key.

// The stored text, or nothing when the key has no row or its row holds no value.
std::optional<QString> getPref(AppDatabase& db, const QString& key);

// Inserts the key's row or replaces its value; nothing stores a row without a value.
void setPref(AppDatabase& db, const QString& key, const std::optional<QString>& value);
