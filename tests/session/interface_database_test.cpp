/*
 * Checks what becomes of an unfinished transaction when the interface side of a business database
 * is destroyed. The test opens a transaction through the interface's AppDatabase, writes a
 * preference, drops the pointer, and then asks the BusinessDatabase directly what is left.
 */
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <future>

namespace {

class InterfaceDatabaseLifetimeTest : public TempFolderTest {};

TEST_F(InterfaceDatabaseLifetimeTest, ATransactionLeftOpenIsRolledBackWhenTheInterfaceSideGoes)
{
    auto business
        = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
    business->waitUntilOpen();
    std::shared_ptr<AppDatabase> db = interfaceDatabaseOver(business);
    db->executor().beginTransaction();
    db->setPref(QStringLiteral("half"), QStringLiteral("done"));
    // The interface thread calls its business directly while it holds the transaction.
    EXPECT_EQ(business->call([](AppDatabase& worker) { return worker.getPref(QStringLiteral("half")); }), QStringLiteral("done"));
    // This is the only pointer the test holds to the interface side, and the transaction was
    // neither committed nor rolled back before it goes.
    db.reset();

    EXPECT_FALSE(business->call([](AppDatabase& worker) { return worker.getPref(QStringLiteral("half")); }));
    EXPECT_EQ(business->call([](AppDatabase& worker) { return worker.executor().transactionDepth(); }), 0);
    // Another thread is no longer kept out.
    auto fromOtherThread = std::async(std::launch::async, [&] {
        // The async launch policy forces a separate thread, so this call shows that the ended
        // transaction no longer shuts out others.
        return business->call([](AppDatabase& worker) {
            worker.setPref(QStringLiteral("later"), QStringLiteral("1"));
            return worker.getPref(QStringLiteral("later"));
        });
    });
    EXPECT_EQ(fromOtherThread.get(), QStringLiteral("1"));
}

} // namespace
