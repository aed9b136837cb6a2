/*
 * Re-runs live queries through AppDatabase::refreshAll(), holding the open database alive during
 * the call.
 */
#include "session/data_refresh.h"

#include "database/app_database.h"
#include "platform/business_files/active_account.h"

void refetchAll(AppDatabase& db)
{
    db.refreshAll();
}

void refetchAll()
{
    if (auto db = ActiveAccount::db())
        refetchAll(*db);
}
