#include "session/app_state.h"

#include "platform/business_files/active_account.h"

NoActiveDatabaseError::NoActiveDatabaseError()
    : std::runtime_error("No active database. Please select an account.")
{
}

std::shared_ptr<AppDatabase> openBusinessDatabase()
{
    return ActiveAccount::db();
}

std::shared_ptr<AppDatabase> requireOpenBusinessDatabase()
{
    auto db = ActiveAccount::db();
    if (!db)
        throw NoActiveDatabaseError();
    return db;
}

Provider<std::shared_ptr<AppDatabase>>& dbProvider()
{
    static Provider<std::shared_ptr<AppDatabase>> provider([] { return requireOpenBusinessDatabase(); },
                                                           Provider<std::shared_ptr<AppDatabase>>::Caching::None);
    return provider;
}

Pod<QString>& localePod()
{
    static Pod<QString> pod(QStringLiteral("en"));
    return pod;
}
