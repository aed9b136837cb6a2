/*
 * Reads the rows in id order and keeps the first one met for a key, so later duplicates change
 * nothing.
 */
#include "print/print_settings.h"

#include "database/app_database.h"

PrintSettings loadPrintSettings(AppDatabase& db)
{
    PrintSettings settings;
    for (const PosSetting& row : db.posSettings().select(Query{.orderBy = QStringLiteral("\"id\"")})) {
        if (!settings.contains(row.settingKey))
            settings.insert(row.settingKey, row.settingValue.value_or(QString()));
    }
    return settings;
}
