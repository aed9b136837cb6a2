#pragma once

#include <QString>

#include <optional>

class AppDatabase;

inline const QString moduleShortcutsSettingKey = QStringLiteral("module_shortcuts");

// The stored text of the module shortcuts, whatever its tenant: the first row by id.
std::optional<QString> readModuleShortcutSetting(AppDatabase& db);
// Writes the text into that row (or a new row of tenantId) and queues it "update" for the
// cloud; the caller asks for a push.
void saveModuleShortcutSetting(AppDatabase& db, const QString& json, const QString& tenantId);
