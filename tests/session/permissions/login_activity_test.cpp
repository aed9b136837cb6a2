/*
 * Records sign-ins and sign-outs in three ways, straight through the recorder, through the sign-in
 * service and through the notifier, and compares the stored login_activities row with the sync
 * record queued beside it. The audit context is shared static state: SetUp gives it the fixture's
 * clock and a fake platform, and rows take their computer details from there. Time moves only when
 * a test advances the clock, so stamps can be compared with now() exactly.
 */
#include "auth_notifier_fixture.h"
#include "platform/audit/audit_context.h"
#include "session/auth/login_activity_recorder.h"
#include "session/auth/sign_in_service.h"
#include "support/fake_audit_platform.h"

namespace {

// Sign-in records on a business file whose computer the test describes.
class LoginActivityTest : public AuthNotifierTest {
protected:
    void SetUp() override
    {
        AuthNotifierTest::SetUp();
        // Cleared before the new sources go in, so nothing an earlier test left in the shared
        // context reaches this one.
        AuditContext::reset();
        AuditContext::setSources({clock(), std::make_shared<FakeAuditPlatform>()});
    }
    void TearDown() override
    {
        // Lets a reload that is still running finish before the context and then the base fixture
        // are taken down, in the reverse order of SetUp.
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        AuditContext::reset();
        AuthNotifierTest::TearDown();
    }
    // Ordering by rowid gives the records in the order they were queued, which lets the tests take
    // index 0 as the sign-in and index 1 as what followed.
    std::vector<SyncRecord> outbox()
    {
        return db().syncRecords().select(
            Query{.where = QStringLiteral("\"entity_table\" = 'login_activities'"), .orderBy = QStringLiteral("rowid")});
    }
};

TEST_F(LoginActivityTest, ASignInNamesTheComputerAndIsQueuedWithTwelveKeys)
{
    const auto id
        = LoginActivityRecorder::recordLogin(db(),
                                             {LoginActivityText::pinLogin, LoginActivityText::success, QStringLiteral("tenant-1"),
                                              QStringLiteral("u1"), QStringLiteral("Zahra"), std::nullopt, now()});
    ASSERT_TRUE(id.has_value());
    const LoginActivity row = *db().loginActivities().findByKey(*id);
    const QString deviceId = *db().getPref(QStringLiteral("device_id"));
    EXPECT_EQ(row.ipAddress, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(row.deviceName, QStringLiteral("till-1"));
    EXPECT_EQ(row.os, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(row.appVersion, QStringLiteral("Kestrovan 2.4.1"));
    EXPECT_EQ(row.deviceId, deviceId);
    EXPECT_EQ(row.tenantId, QStringLiteral("tenant-1"));

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].operation, QStringLiteral("create"));
    EXPECT_EQ(queued[0].recordId, *id);
    EXPECT_EQ(queued[0].tenantId, QStringLiteral("tenant-1"));
    // Compared as one text, so key order, spacing and the explicit null for the failure reason all
    // count. The tenant is not among the twelve keys; it travels in the record's own tenantId. The
    // R"x( delimiter is needed because the system name ends in a bracket followed by a quote,
    // which would close a plain raw string.
    EXPECT_EQ(queued[0].payload,
              QString::fromUtf8(R"({"id":")") + *id
                  + QString::fromUtf8(R"(","user_id":"u1","user_name":"Zahra","activity":"pin_login","status":"success",)"
                                      R"("failure_reason":null,"ip_address":"192.168.1.20","device_name":"till-1",)"
                                      R"x("os":"Debian GNU/Linux 12 (bookworm)","app_version":"Kestrovan 2.4.1","device_id":")x")
                  + deviceId + QString::fromUtf8(R"(","login_at":")") + now().toUTC().toString(Qt::ISODateWithMs)
                  + QString::fromUtf8(R"("})"));
    // The expected payload is built with the same date format, so this line pins the literal
    // result: milliseconds are written even when zero, and the zone is Z.
    EXPECT_TRUE(queued[0].payload.contains(QStringLiteral(".000Z\"")));
    EXPECT_EQ(db().auditLogs().count(), 0) << "sign-in records are not audited";
}

TEST_F(LoginActivityTest, TheThirdWrongPinIsLockedWithTheInvalidPinReasonAndGivesNoId)
{
    const QString user = addUser(QStringLiteral("Bashir"), std::nullopt, QStringLiteral("cashier"), std::nullopt,
                                 quickHash(QStringLiteral("1234")));
    SignInService service(db(), clock());
    for (int miss = 0; miss < 3; ++miss)
        EXPECT_FALSE(service.signInWithPin(user, QStringLiteral("0000")).succeeded());
    // The lock shows in the status alone; the reason stays that of the wrong PIN. The three misses
    // leave three queued records, one per attempt.
    const LoginActivity last = activities().back();
    EXPECT_EQ(last.status, QStringLiteral("locked"));
    EXPECT_EQ(last.failureReason, QStringLiteral("pin_invalid"));
    EXPECT_EQ(last.userId, user);
    EXPECT_EQ(last.deviceName, QStringLiteral("till-1"));
    EXPECT_EQ(outbox().size(), 3u);

    // An id is what recordLogout later needs to close a row, and a refused attempt has nothing to
    // close, hence nullopt although the queue grows from 3 to 4.
    EXPECT_EQ(LoginActivityRecorder::recordLogin(db(),
                                                 {LoginActivityText::pinLogin, LoginActivityText::locked, QString(), user,
                                                  QStringLiteral("Bashir"), QStringLiteral("pin_invalid"), now()}),
              std::nullopt);
    EXPECT_EQ(outbox().size(), 4u) << "a refused attempt is still recorded and queued";
}

TEST_F(LoginActivityTest, ASignOutStampsTheRowAndQueuesItsIdAndTime)
{
    const auto id = LoginActivityRecorder::recordLogin(db(),
                                                       {LoginActivityText::passwordLogin, LoginActivityText::success,
                                                        QStringLiteral("tenant-1"), QStringLiteral("u1"), QStringLiteral("Zahra"),
                                                        std::nullopt, now()});
    ASSERT_TRUE(id);
    // Moves the clock an hour on, so a sign-out stamp cannot be confused with the sign-in time.
    advanceSeconds(3600);
    LoginActivityRecorder::recordLogout(db(), *id, QStringLiteral("tenant-1"), now());
    EXPECT_EQ(db().loginActivities().findByKey(*id)->logoutAt, now());
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].operation, QStringLiteral("update"));
    EXPECT_EQ(queued[1].payload,
              QString::fromUtf8(R"({"id":")") + *id + QString::fromUtf8(R"(","logout_at":")")
                  + now().toUTC().toString(Qt::ISODateWithMs) + QString::fromUtf8(R"("})"));
}

TEST_F(LoginActivityTest, TheAuditContextFollowsWhoIsSignedIn)
{
    const QString a
        = addUser(QStringLiteral("Aziz"), QStringLiteral("a@example.com"), QStringLiteral("cashier"), quickHash("pw"));
    const QString b = addUser(QString(), QStringLiteral("b@example.com"), QStringLiteral("cashier"), quickHash("pw"));
    settle([&] { notifier().login(QStringLiteral("a@example.com"), QStringLiteral("pw")); });
    EXPECT_EQ(AuditContext::currentUserId(), a);
    EXPECT_EQ(AuditContext::currentUserName(), QStringLiteral("Aziz"));
    // Taken before the second login, after which the last activity is no longer this one.
    const QString first = activities().back().id;

    advanceSeconds(60);
    // There is no logout in between: the second login itself has to close the first user's row.
    settle([&] { notifier().login(QStringLiteral("b@example.com"), QStringLiteral("pw")); });
    EXPECT_EQ(AuditContext::currentUserId(), b);
    EXPECT_EQ(AuditContext::currentUserName(), QStringLiteral("b@example.com")) << "a user without a name goes by e-mail";
    EXPECT_EQ(db().loginActivities().findByKey(first)->logoutAt, now()) << "the first sign-in is closed";
    const auto closing = db().syncRecords().selectOne(
        Query{.where = QStringLiteral("\"entity_table\" = 'login_activities' AND \"operation\" = 'update' AND \"record_id\" = ?"),
              .args = {first}});
    ASSERT_TRUE(closing.has_value());
    EXPECT_EQ(orderedJsonKeys(closing->payload.toUtf8()), (QStringList{QStringLiteral("id"), QStringLiteral("logout_at")}));

    // Checked without settling, so both values must be gone by the time logout returns.
    notifier().logout();
    EXPECT_FALSE(AuditContext::currentUserId().has_value());
    EXPECT_FALSE(AuditContext::currentUserName().has_value());
}

} // namespace
