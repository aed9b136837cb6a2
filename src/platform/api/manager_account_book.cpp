/*
 * Opens and creates business files for cloud provisioning, with AccountManager behind the list,
 * the cached passwords and the deletion. Both open and createAccount go through openServed, which
 * starts a BusinessDatabase on the file and notes which AppDatabase belongs to it. serverOf
 * searches those notes by address. A database from openDirect has its own connection and is not
 * noted there.
 */
#include "platform/api/manager_account_book.h"

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlite_executor.h"
#include "platform/business_files/account_manager.h"

#include <QFile>

ManagerAccountBook::ManagerAccountBook(AccountManager& manager)
    : m_manager(manager)
{
}

std::shared_ptr<AppDatabase> ManagerAccountBook::openDirect(const QString& path, const QString& password)
{
    if (path.isEmpty() || !QFile::exists(path))
        throw std::runtime_error("Database file not found. The account may have been deleted.");
    std::shared_ptr<SqliteExecutor> connection = SqliteExecutor::openEncrypted(path, AccountManager::passwordToHexKey(password));
    // The deleter holds the connection, because AppDatabase is built on a reference to it: the
    // database is deleted first and the connection is let go after.
    auto db
        = std::shared_ptr<AppDatabase>(new AppDatabase(*connection), [connection](AppDatabase* database) { delete database; });
    db->migrate();
    return db;
}

QList<AccountMeta> ManagerAccountBook::accounts()
{
    return m_manager.accounts();
}

std::shared_ptr<AppDatabase> ManagerAccountBook::openServed(const QString& path, const QString& password)
{
    if (path.isEmpty() || !QFile::exists(path))
        throw std::runtime_error("Database file not found. The account may have been deleted.");
    auto business = std::make_shared<BusinessDatabase>(path, AccountManager::passwordToHexKey(password));
    business->waitUntilOpen(); // a wrong password fails here
    std::shared_ptr<AppDatabase> db = interfaceDatabaseOver(business);
    // Entries whose server is gone are dropped before the new one is added, since a new
    // AppDatabase can get the address of a freed one and serverOf returns the first match. The
    // list holds weak pointers, so it does not keep a file open by itself.
    std::erase_if(m_servers, [](const auto& entry) { return entry.second.expired(); });
    m_servers.emplace_back(db.get(), business);
    return db;
}

// Null when db did not come from openServed or its server has already gone.
std::shared_ptr<BusinessDatabase> ManagerAccountBook::serverOf(const AppDatabase& db)
{
    for (const auto& [opened, server] : m_servers)
        if (opened == &db)
            return server.lock();
    return nullptr;
}

std::shared_ptr<AppDatabase> ManagerAccountBook::open(const AccountMeta& account, const QString& password)
{
    return openServed(account.dbPath, password);
}

std::optional<QString> ManagerAccountBook::cachedPassword(const QString& accountId)
{
    return m_manager.getCachedPassword(accountId);
}

ProvisionedAccount ManagerAccountBook::createAccount(const QString& name, const QString& password)
{
    CreatedAccount created = m_manager.createAccount(name, password);
    // The manager's own worker connection is let go before the direct one opens the file.
    created.db->close();
    created.db.reset();
    std::shared_ptr<AppDatabase> db = openServed(created.account.dbPath, password);
    // Looked up while db still points at the database; the return statement moves it away.
    std::shared_ptr<BusinessDatabase> business = serverOf(*db);
    return ProvisionedAccount{created.account, std::move(db), true, std::move(business)};
}

void ManagerAccountBook::tagCloudIdentity(const QString& accountId, const QString& email, const QString& tenantId)
{
    m_manager.tagCloudIdentity(accountId, email, tenantId);
}

void ManagerAccountBook::deleteAccount(const AccountMeta& account)
{
    m_manager.deleteAccount(account);
}
