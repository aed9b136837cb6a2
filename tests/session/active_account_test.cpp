/*
 * Exercises the process-wide holder of the open business: setting and clearing it, reading the
 * database through dbProvider, and reacting to a lost host. Its state is static and outlives a
 * single test, so the fixture resets it after each one and counters are compared with a value read
 * at the start. Fake database handles raise a flag when the last reference goes, which shows when
 * the holder lets go.
 */
#include "platform/business_files/active_account.h"
#include "session/app_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The holder treats the database as opaque: a stand-in handle whose release is observed.
std::shared_ptr<AppDatabase> fakeDatabase(bool* released)
{
    // Two bytes give two addresses used in turn, so two handles made one after the other compare
    // unequal. No AppDatabase exists behind them, hence a deleter that only sets the flag.
    static char storage[2];
    static int next = 0;
    auto* handle = reinterpret_cast<AppDatabase*>(&storage[next++ % 2]);
    return std::shared_ptr<AppDatabase>(handle, [released](AppDatabase*) { *released = true; });
}

AccountMeta localMeta()
{
    AccountMeta meta;
    meta.id = QStringLiteral("8f14e45f-ceea-4e7b-a1a5-0d3c4b5a6f70");
    meta.name = QStringLiteral("Kabul Traders");
    meta.dbPath = QStringLiteral("/tmp/kestrovan_kabul.db");
    return meta;
}

AccountMeta remoteMeta()
{
    AccountMeta meta = localMeta();
    meta.dbPath.clear();
    meta.remoteHost = QStringLiteral("192.168.1.20");
    meta.remotePort = 54921;
    return meta;
}

class ActiveAccountTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hook goes first because clear() would call it, and a test's hook captures locals
        // that are gone by now.
        ActiveAccount::setStopSyncHook({});
        ActiveAccount::clear();
        ActiveAccount::setDisconnectReason(std::nullopt);
    }
};

TEST_F(ActiveAccountTest, DbProviderFailsWithTheUserMessageWhenNoBusinessIsOpen)
{
    try {
        dbProvider().get();
        FAIL() << "reading the database with nothing open must fail";
    } catch (const NoActiveDatabaseError& error) {
        EXPECT_STREQ(error.what(), "No active database. Please select an account.");
    }
}

TEST_F(ActiveAccountTest, DbProviderAnswersTheBusinessOpenAtTheMomentOfReading)
{
    bool firstGone = false;
    bool secondGone = false;
    auto first = fakeDatabase(&firstGone);
    auto second = fakeDatabase(&secondGone);

    ActiveAccount::set(first, localMeta());
    EXPECT_EQ(dbProvider().get(), first);
    ActiveAccount::set(second, localMeta());
    EXPECT_EQ(dbProvider().get(), second);

    // With the local references dropped, the holder has the last one to the second handle, so
    // clear() alone must release it.
    first.reset();
    second.reset();
    ActiveAccount::clear();
    EXPECT_TRUE(secondGone);
    EXPECT_THROW(dbProvider().get(), NoActiveDatabaseError);
}

TEST_F(ActiveAccountTest, SetAndClearEachRaiseTheGenerationEvenWithNothingOpen)
{
    const int before = ActiveAccount::generation().get();
    QSignalSpy changes(&ActiveAccount::generation(), &StateNode::changed);
    bool gone = false;

    ActiveAccount::set(fakeDatabase(&gone), localMeta());
    ActiveAccount::clear();
    // Nothing is open by now, yet this call counts too: one set and two clears make before + 3.
    ActiveAccount::clear();

    EXPECT_EQ(ActiveAccount::generation().get(), before + 3);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(gone) << "clearing lets the database go";
    EXPECT_FALSE(ActiveAccount::meta().has_value());
}

TEST_F(ActiveAccountTest, ClearStopsSyncFirstAndGoesOnWhenThatFails)
{
    bool gone = false;
    bool stopAsked = false;
    ActiveAccount::set(fakeDatabase(&gone), localMeta());
    ActiveAccount::setRemoteConnected(true);
    ActiveAccount::setStopSyncHook([&] {
        stopAsked = true;
        EXPECT_FALSE(gone) << "sync stops while the database is still held";
        // The exception must not leave clear(), which still has to release the database and drop
        // the connected flag.
        throw std::runtime_error("worker did not answer");
    });

    ActiveAccount::clear();

    EXPECT_TRUE(stopAsked);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(ActiveAccount::remoteConnected());
}

TEST_F(ActiveAccountTest, RemoteIsDecidedByTheEntryAndIsFalseWithNothingOpen)
{
    bool gone = false;
    EXPECT_FALSE(ActiveAccount::isRemote());
    ActiveAccount::set(fakeDatabase(&gone), localMeta());
    EXPECT_FALSE(ActiveAccount::isRemote());
    ActiveAccount::set(fakeDatabase(&gone), remoteMeta());
    EXPECT_TRUE(ActiveAccount::isRemote());

    AccountMeta blankHost = localMeta();
    // An empty host assigned explicitly still leaves the entry local.
    blankHost.remoteHost = QString();
    EXPECT_FALSE(blankHost.isRemote());
}

TEST_F(ActiveAccountTest, ALostHostIsCountedOnlyWhileConnected)
{
    bool gone = false;
    ActiveAccount::set(fakeDatabase(&gone), remoteMeta());
    const int before = ActiveAccount::remoteConnectionLost().get();

    // The entry is remote but no connection was reported, so the closed socket is ignored and no
    // reason is stored.
    ActiveAccount::onRemoteSocketClosed();
    EXPECT_EQ(ActiveAccount::remoteConnectionLost().get(), before);
    EXPECT_FALSE(ActiveAccount::disconnectReason().has_value());

    ActiveAccount::setRemoteConnected(true);
    ActiveAccount::onRemoteSocketClosed();
    EXPECT_EQ(ActiveAccount::remoteConnectionLost().get(), before + 1);
    EXPECT_EQ(ActiveAccount::disconnectReason(), QStringLiteral("hostConnectionLost"));
    EXPECT_FALSE(ActiveAccount::remoteConnected());
    EXPECT_TRUE(ActiveAccount::db()) << "the business stays until the root closes it";

    // The first loss already reset the connected flag, so a repeated close leaves the count at
    // before + 1.
    ActiveAccount::onRemoteSocketClosed();
    EXPECT_EQ(ActiveAccount::remoteConnectionLost().get(), before + 1);
}

} // namespace
