/*
 * Checks the description of the computer that goes into audit entries: how it is loaded in the
 * background, cached, reloaded with age and dropped when another business opens. The tests drive a
 * clock they own and a fake platform, whose load counter and gate show when a load starts and hold
 * it back. deviceNow answers at once from the cache, while device waits for a load. The later
 * tests cover the device id stored in the business file, the signed-in user, and what a recorded
 * change takes from both.
 */
#include "database/sync_queue.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_platform.h"
#include "platform/audit/audit_recorder.h"
#include "platform/audit/device_id.h"
#include "platform/api/machine_id.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "support/business_file.h"
#include "support/fake_audit_platform.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

class AuditContextTest : public BusinessFileTest {
protected:
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    std::shared_ptr<FakeAuditPlatform> platform = std::make_shared<FakeAuditPlatform>();

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        AuditContext::reset();
        // The clock reads the fixture's own field at each call, so a test moves time by assigning
        // now.
        AuditContext::setSources({[this] { return now; }, platform});
    }
    void TearDown() override
    {
        // A load still running is waited out before the sources and the business file go away, as
        // it would otherwise outlive the fixture they belong to.
        settle();
        AuditContext::reset();
        BusinessFileTest::TearDown();
    }
    static void settle()
    {
        // A failed ASSERT returns from this helper, not from the test that called it, so a test
        // goes on after a timeout with the failure recorded.
        ASSERT_TRUE(processEventsUntil([] { return !AuditContext::reloadUnderWay(); }));
    }
    // A first load, waited for.
    AuditDevice loaded()
    {
        // The first call starts the load and its empty answer is ignored. The second, after the
        // load has landed, reads the cache.
        AuditContext::deviceNow(db());
        settle();
        return AuditContext::deviceNow(db());
    }
};

TEST_F(AuditContextTest, TheFirstCallGivesNothingAndTheBackgroundLoadFillsTheDescription)
{
    EXPECT_EQ(AuditContext::deviceNow(db()), AuditDevice{});
    settle();
    const AuditDevice device = AuditContext::deviceNow(db());
    EXPECT_EQ(device.deviceName, QStringLiteral("till-1"));
    EXPECT_EQ(device.os, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(device.appVersion, QStringLiteral("Kestrovan 2.4.1"));
    EXPECT_EQ(device.ipAddress, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(device.deviceId, db().getPref(QStringLiteral("device_id")));
    EXPECT_TRUE(device.deviceId.has_value());
}

TEST_F(AuditContextTest, TheDescriptionIsKeptFor299SecondsAndReloadedOnceWhenStale)
{
    const AuditDevice first = loaded();
    ASSERT_EQ(platform->loads, 1);
    platform->host = QStringLiteral("till-2");
    // The limit is tested from both sides: at 299 seconds the cached description still counts as
    // fresh, and one second later, at 300, it is stale.
    now = now.addSecs(299);
    EXPECT_EQ(AuditContext::deviceNow(db()), first);
    EXPECT_FALSE(AuditContext::reloadUnderWay());
    EXPECT_EQ(platform->loads, 1);

    now = now.addSecs(1);
    // The reload is held until both questions are asked: a quick pool thread would otherwise
    // answer the second one with the new description.
    std::promise<void> release;
    platform->gate = release.get_future().share();
    EXPECT_EQ(AuditContext::deviceNow(db()), first) << "a stale description is still given at once";
    EXPECT_EQ(AuditContext::deviceNow(db()), first) << "and asking again starts no second reload";
    // The gate must open before settle(), which waits for the very load the gate holds back.
    release.set_value();
    settle();
    EXPECT_EQ(platform->loads, 2);
    EXPECT_EQ(AuditContext::deviceNow(db()).deviceName, QStringLiteral("till-2"));
}

TEST_F(AuditContextTest, DeviceWaitsForTheLoadWhenTheDescriptionIsMissing)
{
    const AuditDevice device = AuditContext::device(db());
    EXPECT_EQ(device.deviceName, QStringLiteral("till-1"));
    EXPECT_EQ(AuditContext::deviceNow(db()), device) << "the waited load is cached too";
    EXPECT_EQ(platform->loads, 1);
}

TEST_F(AuditContextTest, AFailedQuestionLeavesOnlyItsOwnFieldUnknown)
{
    platform->hostFails = true;
    platform->versionFails = true;
    const AuditDevice device = AuditContext::device(db());
    EXPECT_FALSE(device.deviceName.has_value());
    // The two failures show differently: without a host name the field is empty, while without a
    // version the application's bare name remains.
    EXPECT_EQ(device.appVersion, QStringLiteral("Kestrovan"));
    EXPECT_EQ(device.os, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_TRUE(device.deviceId.has_value());
}

TEST_F(AuditContextTest, AnotherOpenBusinessDropsTheDescriptionAndALoadStillRunningForTheFirst)
{
    AuditContext::followOpenBusiness();
    loaded();
    // Raising the generation is how this test announces another open business, and
    // followOpenBusiness() above is what makes the context listen. A description dropped this way
    // is not handed out while the new one loads, unlike one that is merely old.
    ActiveAccount::generation().set(ActiveAccount::generation().get() + 1);
    EXPECT_EQ(AuditContext::deviceNow(db()), AuditDevice{}) << "the previous business's id is never given";
    settle();
    ASSERT_TRUE(AuditContext::deviceNow(db()).deviceName.has_value());

    // A load that lands after the switch belongs to the business that is no longer open.
    now = now.addSecs(400);
    // 400 seconds make the description stale, so the next call starts a reload that the gate
    // holds. The business changes while it waits, and its result must then be thrown away: the
    // call after settle() finds nothing and starts a load of its own, which the last settle()
    // waits for.
    std::promise<void> release;
    platform->gate = release.get_future().share();
    AuditContext::deviceNow(db());
    ASSERT_TRUE(AuditContext::reloadUnderWay());
    AuditContext::businessChanged();
    release.set_value();
    settle();
    EXPECT_EQ(AuditContext::deviceNow(db()), AuditDevice{});
    settle();
    platform->gate.reset();
}

TEST(AuditPlatformRules, OnlyARoutableIpv4AddressNamesTheComputer)
{
    struct Case {
        const char* name;
        std::vector<const char*> addresses;
        std::optional<QString> address;
    };
    const Case cases[] = {
        {"loopback only", {"127.0.0.1"}, std::nullopt},
        {"link-local only", {"169.254.10.20"}, std::nullopt},
        {"IPv6 only", {"::1", "fe80::1", "2001:db8::5"}, std::nullopt},
        {"nothing listed", {}, std::nullopt},
        {"the first usable one in the platform's order",
         {"127.0.0.1", "169.254.1.1", "fe80::2", "10.0.0.5", "192.168.1.9"},
         QStringLiteral("10.0.0.5")},
    };
    for (const Case& c : cases) {
        std::vector<QHostAddress> addresses;
        for (const char* text : c.addresses)
            addresses.emplace_back(QString::fromLatin1(text));
        EXPECT_EQ(firstUsableAddress(addresses), c.address) << c.name;
    }
}

TEST(AuditPlatformRules, TheOperatingSystemIsNamedAsItIs)
{
    struct Case {
        const char* type;
        const char* version;
        const char* pretty;
        const char* os;
    };
    // Windows is named by its type and trimmed version, so " 11 " gives "Windows 11" and the
    // longer pretty name is not used. The other systems go by their pretty name, and by their type
    // when that is empty.
    const Case cases[] = {
        {"windows", "10", "Windows 10 Version 22H2", "Windows 10"},
        {"windows", " 11 ", "Windows 11", "Windows 11"},
        {"debian", "12", "Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"},
        {"macos", "14.1", "macOS Sonoma (14.1)", "macOS Sonoma (14.1)"},
        {"unknown", "", "", "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(osDescription(QString::fromLatin1(c.type), QString::fromLatin1(c.version), QString::fromLatin1(c.pretty)),
                  QString::fromLatin1(c.os))
            << c.type;
    EXPECT_EQ(appVersionText(QStringLiteral(" 3.1.0 ")), QStringLiteral("Kestrovan 3.1.0"));
    EXPECT_EQ(appVersionText(QString()), QStringLiteral("Kestrovan"));
}

TEST_F(AuditContextTest, TheDeviceIdIsMadeOnceKeptAndMadeAgainWhenCleared)
{
    const QString id = getOrCreateDeviceId(db());
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(getOrCreateDeviceId(db()), id);
    // Reopening the file shows that the id is read from it and not from the connection that made
    // it.
    reopen();
    EXPECT_EQ(getOrCreateDeviceId(db()), id) << "the id survives a restart";
    db().setPref(QStringLiteral("device_id"), std::nullopt);
    const QString fresh = getOrCreateDeviceId(db());
    EXPECT_NE(fresh, id);
    EXPECT_EQ(db().getPref(QStringLiteral("device_id")), fresh);
}

TEST_F(AuditContextTest, TwoFirstCallsOnTwoConnectionsGiveOneId)
{
    // Round after round, two connections race for the first id; both must come back with it.
    auto second = SqliteExecutor::openEncrypted(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
    // This connection is built on the executor that second holds, so it is declared after it and
    // destroyed before it.
    AppDatabase other(*second);
    for (int round = 0; round < 20; ++round) {
        db().setPref(QStringLiteral("device_id"), std::nullopt);
        std::promise<void> go;
        // Both threads wait on one future, so they start as close together as the scheduler allows
        // and the race is a real one.
        std::shared_future<void> start = go.get_future().share();
        QString a, b;
        std::thread first([&] {
            start.wait();
            a = getOrCreateDeviceId(db());
        });
        std::thread next([&] {
            start.wait();
            b = getOrCreateDeviceId(other);
        });
        go.set_value();
        // Each thread writes its own string, and the joins make both safe to read below.
        first.join();
        next.join();
        ASSERT_EQ(a, b) << "round " << round;
        ASSERT_EQ(db().getPref(QStringLiteral("device_id")), a);
    }
}

TEST_F(AuditContextTest, TheSignedInUserIsSetAndCleared)
{
    AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
    EXPECT_EQ(AuditContext::currentUserId(), QStringLiteral("u1"));
    EXPECT_EQ(AuditContext::currentUserName(), QStringLiteral("Zahra"));
    AuditContext::clearCurrentUser();
    EXPECT_FALSE(AuditContext::currentUserId().has_value());
    EXPECT_FALSE(AuditContext::currentUserName().has_value());
}

TEST_F(AuditContextTest, TheFirstEntryCarriesNoDeviceAndALaterOneCarriesIt)
{
    installAuditTrail();
    const auto create = [this](const char* id) {
        db().transaction([&] {
            db().products().insert(
                ProductsCompanion::insert(QString::fromLatin1(id), QStringLiteral("t1"), QStringLiteral("Tea")));
            queueSyncRecord(db(), QStringLiteral("create"), OrderedJson::object({{QStringLiteral("id"), id}}),
                            QString::fromLatin1(id), QStringLiteral("products"), QStringLiteral("t1"));
        });
    };
    // No description is cached yet and the recorder does not wait for one, so this entry goes out
    // without a device. It does start the load, which settle() lets finish before the second
    // product.
    create("p1");
    settle();
    create("p2");
    // The hook is global, so it is taken out again before any assertion can end the test early.
    setAuditRecorderHook(nullptr);
    const auto entries = db().auditLogs().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].deviceName.has_value());
    EXPECT_FALSE(entries[0].deviceId.has_value());
    EXPECT_EQ(entries[1].deviceName, QStringLiteral("till-1"));
    EXPECT_EQ(entries[1].ipAddress, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(entries[1].deviceId, db().getPref(QStringLiteral("device_id")));
}

TEST_F(AuditContextTest, AChangeMadeAtASecondDeskCarriesThatDesksIdNotTheHosts)
{
    // A store in memory keeps the test away from the computer's own keyring.
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    const QString hostId = getOrCreateDeviceId(db());
    EXPECT_EQ(AuditContext::device(db()).deviceId, hostId);

    // The same file reached over the local network, as a second desk holds it.
    AccountMeta served;
    served.id = QStringLiteral("served");
    served.name = QStringLiteral("Shop");
    served.remoteHost = QStringLiteral("192.168.1.20");
    served.remotePort = 54921;
    // The fixture owns the database, so the shared pointer gets a deleter that does nothing.
    ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), served);
    AuditContext::businessChanged();
    const std::optional<QString> deskId = AuditContext::device(db()).deviceId;
    // Cleared before the assertions: a failed ASSERT_TRUE leaves the test at once and would leave
    // this account active for the next one.
    ActiveAccount::clear();
    ASSERT_TRUE(deskId);
    EXPECT_NE(*deskId, hostId);
    EXPECT_EQ(*deskId, getOrCreateMachineId(credentialStore()));
    EXPECT_EQ(getOrCreateDeviceId(db()), hostId) << "the host's own id stays";
}

} // namespace
