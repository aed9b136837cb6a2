/*
 * Binds the load and save callbacks to a database held only weakly, so a screen can't keep it
 * open. Each call locks it for its own duration; once it is gone, loading reports nothing stored.
 */
#include "ui/state/hidden_columns_prefs.h"

#include "database/app_database.h"

HiddenColumns::Load hiddenColumnsLoad(const std::shared_ptr<AppDatabase>& db)
{
    return [weakDb = std::weak_ptr<AppDatabase>(db)](const QString& key) -> std::optional<QString> {
        const auto live = weakDb.lock();
        return live ? live->getPref(key) : std::nullopt;
    };
}

HiddenColumns::Save hiddenColumnsSave(const std::shared_ptr<AppDatabase>& db)
{
    return [weakDb = std::weak_ptr<AppDatabase>(db)](const QString& key, const QString& value) {
        if (const auto live = weakDb.lock())
            live->setPref(key, value);
    };
}
