#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// A business setting is one key whatever tenant wrote it: readers take the first row of
// the key in id order, writers change that row (or add one) and queue it for the cloud.
std::optional<QString> readPosSetting(AppDatabase& db, const QString& key);
void writePosSetting(AppDatabase& db, const QString& key, const std::optional<QString>& value,
                     const QString& tenantId);
