#pragma once

#include <QString>

#include <optional>

class AppDatabase;
class OrderedJson;

// A business setting is one key whatever tenant wrote it: readers take the first row of
// the key in id order, writers change that row (or add one) and queue it for the cloud.
std::optional<QString> readPosSetting(AppDatabase& db, const QString& key);
// The payload a setting travels as: its id, key and value.
OrderedJson posSettingSyncPayload(const QString& id, const QString& key, const std::optional<QString>& value);
// A few device-facing settings (print margins) are written without an outbox record.
enum class SettingSync { Queue, LocalOnly };
void writePosSetting(AppDatabase& db, const QString& key, const std::optional<QString>& value, const QString& tenantId,
                     SettingSync sync = SettingSync::Queue);
