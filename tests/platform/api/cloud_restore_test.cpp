/*
 * Exercises cloud sign-in and the restore of a business against a local test server, a credential
 * store in memory and real encrypted database files in a temporary folder. The lower tests call
 * CloudRestoreService one step at a time: login, choosing or making the business, storing the
 * password, mirroring the device key. The later ones drive CloudRestoreFlow as a whole: submit
 * starts the login, the event loop delivers the answer, and the test then feeds sync states by
 * hand until the flow ends on the form or reveals the business. The fixture's account book and
 * credential store are shared by both sides, so the tests check results there and in the database
 * files.
 */
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/users/password_hashing.h"
#include "platform/api/api_client.h"
#include "platform/api/business_preferences.h"
#include "platform/api/cloud_login_exception.h"
#include "platform/api/cloud_restore_flow.h"
#include "platform/api/cloud_restore_service.h"
#include "platform/business_files/credential_store.h"
#include "support/cloud_test_server.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString loginPath = QStringLiteral("/api/mobile/v1/login");

// Business files in a temporary folder, opened like the business list opens them.
class FileAccountBook final : public CloudAccountBook {
public:
    explicit FileAccountBook(std::function<QString(const QString&)> path)
        : m_path(std::move(path))
    {
    }

    QList<AccountMeta> list;
    // Passwords by business id, as the service would find them remembered. A test that adds a file
    // must insert its password here itself; createAccount does so on its own.
    QHash<QString, QString> cached;
    QStringList deleted;
    // Counts calls of open() only. addFile and createAccount go through openPath, so making a
    // business does not raise it.
    int opens = 0;

    // The three tenants end up in different places: cloudTenant only in the list entry,
    // backendTenant and ownTenant only inside the file, as backend_tenant_id and tenant_id. Tests
    // use this to make the list and the file disagree. The password is not cached, and the entry
    // goes to the end of the list.
    AccountMeta addFile(const QString& name, const QString& password, std::optional<QString> cloudTenant = {},
                        std::optional<QString> backendTenant = {}, std::optional<QString> ownTenant = {})
    {
        AccountMeta meta;
        meta.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        meta.name = name;
        meta.dbPath = m_path(QStringLiteral("kestrovan_%1.db").arg(meta.id));
        meta.cloudTenantId = cloudTenant;
        auto db = openPath(meta.dbPath, password);
        // The schema has to exist before the preferences below can be written into the new file.
        db->migrate();
        if (backendTenant)
            writeBusinessPreference(*db, QStringLiteral("backend_tenant_id"), *backendTenant);
        if (ownTenant)
            writeBusinessPreference(*db, QStringLiteral("tenant_id"), *ownTenant);
        list.append(meta);
        return meta;
    }

    QList<AccountMeta> accounts() override { return list; }
    std::shared_ptr<AppDatabase> open(const AccountMeta& account, const QString& password) override
    {
        ++opens;
        return openPath(account.dbPath, password);
    }
    std::optional<QString> cachedPassword(const QString& id) override
    {
        // A missing entry gives nullopt rather than an empty string, so a business without a
        // remembered password can be told from one whose password is empty.
        return cached.contains(id) ? std::optional(cached.value(id)) : std::nullopt;
    }
    ProvisionedAccount createAccount(const QString& name, const QString& password) override
    {
        const AccountMeta meta = addFile(name, password);
        // addFile has just appended the entry; it is moved to the front, which is why tests find a
        // new business with list.first() even when others were there before.
        list.removeLast();
        list.prepend(meta);
        cached.insert(meta.id, password);
        return ProvisionedAccount{meta, openPath(meta.dbPath, password), false};
    }
    void tagCloudIdentity(const QString& id, const QString& email, const QString& tenantId) override
    {
        // Changes the entries of the list in place and leaves the file alone. An id that is not
        // listed changes nothing.
        for (AccountMeta& meta : list)
            if (meta.id == id) {
                meta.cloudEmail = email;
                meta.cloudTenantId = tenantId;
            }
    }
    void deleteAccount(const AccountMeta& account) override
    {
        deleted << account.id;
        // The file goes as well as the list entry and the cached password, so a test can check a
        // removal on disk.
        QFile::remove(account.dbPath);
        list.removeIf([&](const AccountMeta& m) { return m.id == account.id; });
        cached.remove(account.id);
    }

    static std::shared_ptr<AppDatabase> openPath(const QString& path, const QString& password)
    {
        // The file key is derived from the password, so the same path opens only with the password
        // it was made with.
        std::shared_ptr<SqliteExecutor> connection = SqliteExecutor::openEncrypted(path, databaseKeyForPassword(password));
        // AppDatabase is built on a reference to the connection, so the deleter holds a share of
        // it. The database is deleted first and the captured share is released after that, whoever
        // drops the last pointer.
        return std::shared_ptr<AppDatabase>(new AppDatabase(*connection), [connection](AppDatabase* db) { delete db; });
    }

private:
    std::function<QString(const QString&)> m_path;
};

// Puts the fields under "data", the shape in which the login answers of these tests are sent.
QByteArray loginAnswer(const QJsonObject& data)
{
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

class CloudRestoreTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the temporary folder belongs to it.
        TempFolderTest::SetUp();
        // The device callback gives nullopt: for this client no business is active, as on a
        // computer that is only now signing in.
        m_client = std::make_unique<ApiClient>(m_server.address(), m_store, [] { return std::optional<BusinessDevice>(); });
    }

    // Exactly one of signIn and error is filled once done is true, depending on which callback
    // ran.
    struct LoginOutcome {
        bool done = false;
        std::optional<CloudSignIn> signIn;
        QString error;
    };
    // Turns the callback style of the service into a plain return value. Both callbacks set done,
    // and the event loop runs until then; if neither comes, the EXPECT below reports it instead of
    // leaving the test to fail on an empty outcome alone.
    LoginOutcome login(const QString& email = QStringLiteral("amina@example.com"),
                       const QString& password = QStringLiteral("pw-1"))
    {
        LoginOutcome outcome;
        CloudRestoreService::login(
            *m_client, m_store, email, password, QStringLiteral("windows"),
            [&](const CloudSignIn& s) {
                outcome.signIn = s;
                outcome.done = true;
            },
            [&](std::exception_ptr e) {
                try {
                    std::rethrow_exception(e);
                } catch (const CloudLoginException& x) {
                    outcome.error = x.message();
                } catch (...) {
                    // An exception of another type becomes a marker text, so a comparison with the
                    // expected message fails and shows the reason.
                    outcome.error = QStringLiteral("<not a CloudLoginException>");
                }
                outcome.done = true;
            });
        EXPECT_TRUE(processEventsUntil([&] { return outcome.done; }));
        return outcome;
    }

    // A finished sign-in without any request. The key "key-1" and device "dev-1" are fixed, and
    // the provisioning test looks for these same values in the file; only tenant and business name
    // vary.
    CloudSignIn signIn(const QString& tenantId = QStringLiteral("tenant-9"),
                       const QString& name = QStringLiteral("Amina Traders"))
    {
        return CloudSignIn{QStringLiteral("key-1"), QStringLiteral("dev-1"), QStringLiteral("m-1"), tenantId, name,
                           QStringLiteral("Amina")};
    }

    CloudTestServer m_server;
    InMemoryCredentialStore m_store;
    // Declared after the server and the store it was given, so it is destroyed before them.
    std::unique_ptr<ApiClient> m_client;
    // The lambda asks for a path only when a file is added, which is after SetUp has run, not
    // while the fixture is being built.
    FileAccountBook m_book{[this](const QString& n) { return path(n); }};
};

TEST_F(CloudRestoreTest, SignInSendsTheDeviceAndInstallationButNoDeviceKey)
{
    m_server.on("POST", loginPath,
                CloudTestServer::Reply{200, loginAnswer({{"apiKey", "k-77"}, {"tenantId", "t-5"}, {"userName", "Amina"}})});
    // A key from an earlier link lies in the store on purpose. The header check below shows that
    // login does not send it.
    m_store.write(QStringLiteral("device_api_key"), QStringLiteral("left-over"));

    const LoginOutcome first = login();
    ASSERT_TRUE(first.signIn) << first.error.toStdString();
    EXPECT_EQ(first.signIn->apiKey, "k-77");
    EXPECT_EQ(first.signIn->tenantId, "t-5");
    // The answer carried no tenantName, so this is the fallback name.
    EXPECT_EQ(first.signIn->tenantName, "My Business");
    EXPECT_EQ(first.signIn->userName, "Amina");

    const auto& request = m_server.lastRequest();
    EXPECT_FALSE(request.hasHeader("x-api-key"));
    // Compared as bytes, so the order of the fields counts as well as their values. Both ids are
    // taken from the outcome because they are generated.
    EXPECT_EQ(
        request.body,
        QStringLiteral(R"({"deviceId":"%1","machineId":"%2","platform":"windows","email":"amina@example.com","password":"pw-1"})")
            .arg(first.signIn->deviceId, first.signIn->machineId)
            .toUtf8());

    const LoginOutcome second = login();
    ASSERT_TRUE(second.signIn);
    // The machine id survives from one sign-in to the next on the same store, while each of the
    // two sign-ins gets a device id of its own.
    EXPECT_EQ(second.signIn->machineId, first.signIn->machineId);
    EXPECT_NE(second.signIn->deviceId, first.signIn->deviceId);
}

TEST_F(CloudRestoreTest, SignInFailureMessages)
{
    // One server reply and the text the user should see for it. Three groups: the service's own
    // message is passed on, an object lacking the key or the tenant is an unexpected response, and
    // a body that is not a JSON object counts as a failed connection even with status 200.
    struct Case {
        const char* name;
        CloudTestServer::Reply reply;
        QString message;
    };
    const Case cases[] = {
        {"service's own words", {401, R"({"message":"Wrong email or password"})"}, "Wrong email or password"},
        {"answer without a key", {200, loginAnswer({{"tenantId", "t-5"}})}, "Unexpected response from server."},
        {"answer without a tenant", {200, loginAnswer({{"apiKey", "k"}})}, "Unexpected response from server."},
        {"answer that is a list", {200, "[1]"}, "Could not connect — check your internet connection and try again."},
        {"answer that is not json", {200, "<html>"}, "Could not connect — check your internet connection and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the reply for the same route anew on each round, so it must come before login().
        m_server.on("POST", loginPath, c.reply);
        const LoginOutcome outcome = login();
        EXPECT_FALSE(outcome.signIn);
        EXPECT_EQ(outcome.error, c.message);
    }
}

TEST_F(CloudRestoreTest, ProvisioningANewBusinessLinksItToTheTenant)
{
    const ProvisionedAccount p = CloudRestoreService::provisionAccount(
        QStringLiteral("amina@example.com"), signIn(QStringLiteral("t-1"), QStringLiteral("My Business")), m_book, m_store,
        QStringLiteral("pw-1"));
    EXPECT_TRUE(p.created);
    EXPECT_EQ(p.account.name, "My Business");
    EXPECT_EQ(p.account.cloudTenantId, QStringLiteral("t-1"));
    // Read from the book rather than from the result, to show that the identity was stored there
    // too.
    EXPECT_EQ(m_book.list.first().cloudEmail, QStringLiteral("amina@example.com"));
    struct Pref {
        const char* key;
        QString value;
    };
    // All six values must be in the business's own file. The tenant appears twice, as tenant_id
    // and as backend_tenant_id; the reuse test below depends on these being separate values.
    for (const Pref& pref :
         {Pref{"tenant_id", "t-1"}, Pref{"device_id", "dev-1"}, Pref{"backend_registered", "true"},
          Pref{"backend_tenant_id", "t-1"}, Pref{"device_api_key", "key-1"}, Pref{"pending_pw_reset_email", "amina@example.com"}})
        EXPECT_EQ(readBusinessPreference(*p.db, QLatin1String(pref.key)), pref.value) << pref.key;
    // No user yet: the hash waits for the restore and nothing is queued; never the plain password.
    const QString hash = readBusinessPreference(*p.db, QStringLiteral("pending_pw_reset_hash")).value_or(QString());
    // A missing preference was turned into an empty string above, so this also fails when no hash
    // was stored.
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_NE(hash, "pw-1");
    EXPECT_EQ(p.db->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records"), {}).rows.at(0).at(0).toInt(), 0);
    // The device key is kept in the store under a name made from the business id. The plain
    // device_api_key entry stays absent, so the keys of two businesses cannot overwrite each
    // other.
    EXPECT_EQ(m_store.readOptional(deviceKeyCredentialName(p.account.id)), QStringLiteral("key-1"));
    EXPECT_FALSE(m_store.readOptional(QStringLiteral("device_api_key")).has_value());
}

TEST_F(CloudRestoreTest, ReusesOnlyABusinessWhoseStoredTenantMatches)
{
    // listedTenant, storedTenant and ownTenant go to the list entry, backend_tenant_id and
    // tenant_id, in that order. A stored tenant decides before the others: with "t-2" stored,
    // neither a listed "t-1" nor an own "t-1" leads to reuse. Without one, a listed or own "t-1"
    // is enough. A matching name alone is not.
    struct Case {
        const char* name;
        std::optional<QString> listedTenant;
        std::optional<QString> storedTenant;
        QString businessName;
        bool opensWithCloudPassword;
        bool reused;
        // Defaulted so that cases without a tenant of their own can leave it out.
        std::optional<QString> ownTenant = {};
    };
    const Case cases[] = {
        // Made here and registered, but the link was never stored: its own tenant is the service's.
        {"same name, never linked, its own tenant is the service's", std::nullopt, std::nullopt, "Amina Traders", true, true,
         QStringLiteral("t-1")},
        {"same name, never linked, a tenant of its own", std::nullopt, std::nullopt, "Amina Traders", true, false,
         QStringLiteral("local-tenant")},
        {"its own tenant is the service's but it is stored for another", std::nullopt, QStringLiteral("t-2"), "Amina Traders", true,
         false, QStringLiteral("t-1")},
        {"listed for the tenant, opens with its cached password", QStringLiteral("t-1"), std::nullopt, "Other name", false, true},
        {"same name, stored tenant matches", std::nullopt, QStringLiteral("t-1"), "Amina Traders", true, true},
        {"same name, never linked", std::nullopt, std::nullopt, "Amina Traders", true, false},
        {"same name, another tenant", std::nullopt, QStringLiteral("t-2"), "Amina Traders", true, false},
        {"listed for the tenant but stored for another", QStringLiteral("t-1"), QStringLiteral("t-2"), "Amina Traders", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Businesses of earlier rounds would otherwise be candidates too, and one of them could
        // match "t-1".
        m_book.list.clear();
        // With "older-pw" the file does not open with the cloud password "pw-1", so reuse in that
        // case has to come from the cached password.
        const QString filePassword = c.opensWithCloudPassword ? QStringLiteral("pw-1") : QStringLiteral("older-pw");
        const AccountMeta existing = m_book.addFile(c.businessName, filePassword, c.listedTenant, c.storedTenant, c.ownTenant);
        m_book.cached.insert(existing.id, filePassword);
        // No confirm callback is passed. The never linked business of the same name therefore gets
        // a second copy beside it without a question, and created is true.
        const ProvisionedAccount p = CloudRestoreService::provisionAccount(
            QStringLiteral("amina@example.com"), signIn(QStringLiteral("t-1")), m_book, m_store, QStringLiteral("pw-1"));
        // Two booleans are compared: the id must be the existing one exactly when reuse is
        // expected, so a wrong reuse fails as well as a missed one.
        EXPECT_EQ(p.account.id == existing.id, c.reused);
        EXPECT_EQ(p.created, !c.reused);
    }
}

// A business of this computer with the tenant's name that was never linked is not taken for
// the account's, and no second copy is made beside it without asking.
TEST_F(CloudRestoreTest, ASecondCopyBesideANeverLinkedBusinessOfTheSameNameIsMadeOnlyWhenTheUserSaysSo)
{
    // answer is what the callback returns, asked is whether it should be called at all. Where no
    // question is expected the answer is false, so a needless question would also stop the copy
    // and fail the check on created.
    struct Case {
        const char* name;
        QString existingName;
        std::optional<QString> listedTenant;
        bool answer;
        bool asked;
        bool created;
    };
    const Case cases[] = {
        {"the same name, the user makes the copy", "Amina Traders", std::nullopt, true, true, true},
        {"the same name, the user keeps what is there", "Amina Traders", std::nullopt, false, true, false},
        {"another name: nothing to ask", "Baraki Store", std::nullopt, false, false, true},
        {"the same name, linked to another tenant: nothing to ask", "Amina Traders", QStringLiteral("t-9"), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_book.list.clear();
        // The file has a tenant of its own, "local-tenant", that differs from "t-1", so it is
        // never reused for the account and only the question of a copy remains.
        const AccountMeta existing = m_book.addFile(c.existingName, QStringLiteral("pw-1"), c.listedTenant, std::nullopt,
                                                    QStringLiteral("local-tenant"));
        m_book.cached.insert(existing.id, QStringLiteral("pw-1"));
        QStringList asked;
        const auto confirm = [&](const AccountMeta& shown) {
            asked << shown.name;
            return c.answer;
        };
        // Stays false when provisionAccount throws, which is how a declined copy shows in the
        // check after the try block.
        bool created = false;
        try {
            const ProvisionedAccount p = CloudRestoreService::provisionAccount(
                QStringLiteral("amina@example.com"), signIn(QStringLiteral("t-1"), QStringLiteral("Amina Traders")), m_book,
                m_store, QStringLiteral("pw-1"), confirm);
            created = p.created;
            EXPECT_NE(p.account.id, existing.id);
        } catch (const SecondCopyDeclined&) {
            // Reached only by a refusal, so a case that expects a new business must not get here.
            EXPECT_FALSE(c.created);
        }
        EXPECT_EQ(created, c.created);
        // Compares the whole list of names, so being asked twice fails as well as not being asked.
        EXPECT_EQ(asked, c.asked ? QStringList{c.existingName} : QStringList{});
        EXPECT_EQ(m_book.list.size(), c.created ? 2 : 1) << "a declined copy leaves the list as it was";
        // The business that was there is neither removed nor linked to the account.
        const auto kept = std::find_if(m_book.list.begin(), m_book.list.end(), [&](const AccountMeta& a) { return a.id == existing.id; });
        // Looked up by id because a new business is put at the front and moves the existing one
        // from the first place to the second.
        ASSERT_NE(kept, m_book.list.end());
        // The link must be just what it was: nullopt stays nullopt and "t-9" stays "t-9".
        EXPECT_EQ(kept->cloudTenantId, c.listedTenant);
    }
}

TEST_F(CloudRestoreTest, ABusinessOnTheLocalNetworkIsNeverACandidate)
{
    // Name and tenant both match the sign-in, so remoteHost is the only thing that can rule this
    // entry out.
    AccountMeta remote;
    remote.id = QStringLiteral("remote-1");
    remote.name = QStringLiteral("Amina Traders");
    remote.remoteHost = QStringLiteral("192.168.1.20");
    remote.cloudTenantId = QStringLiteral("t-1");
    m_book.list.append(remote);
    const ProvisionedAccount p = CloudRestoreService::provisionAccount(QString(), signIn(QStringLiteral("t-1")), m_book, m_store,
                                                                       QStringLiteral("pw-1"));
    EXPECT_TRUE(p.created);
    // The entry is passed over before any attempt to open it; the new business does not count,
    // since createAccount does not use open().
    EXPECT_EQ(m_book.opens, 0);
}

TEST_F(CloudRestoreTest, AMatchingUserGetsTheHashAndTheChangeIsQueued)
{
    auto db = FileAccountBook::openPath(path("b.db"), QStringLiteral("pw"));
    db->migrate();
    // Inserted newest first: the oldest must win, not the first row.
    for (const auto& [id, created] : {std::pair{"u-2", qint64(1767312000)}, std::pair{"u-1", qint64(1767225600)}}) {
        // u-2 is inserted first with created_at 1767312000, u-1 second with the smaller
        // 1767225600. Both share tenant and email, so only the time can decide for u-1.
        db->customStatement(
            QStringLiteral("INSERT INTO users (id, tenant_id, name, email, role, created_at) VALUES (?, 't-1', ?, "
                           "'amina@example.com', 'admin', ?)"),
            {QString::fromLatin1(id), QStringLiteral("Amina ") + id, created}, {"users"});
    }
    CloudRestoreService::applyLocalPassword(*db, QStringLiteral("t-1"), QStringLiteral("amina@example.com"),
                                            QStringLiteral("pw-1"));

    const auto oldest = db->users().findByKey(QStringLiteral("u-1"));
    ASSERT_TRUE(oldest && oldest->passwordHash);
    // Only one user may receive the password, even though the email matches two.
    EXPECT_FALSE(db->users().findByKey(QStringLiteral("u-2"))->passwordHash.has_value());
    const auto queued = db->customSelect(QStringLiteral("SELECT operation, record_id, payload FROM sync_records"), {});
    // One changed user makes one queued change; the inserts above went in as plain SQL and queued
    // nothing.
    ASSERT_EQ(queued.rows.size(), 1u);
    EXPECT_EQ(queued.rows[0][0].toText(), "update");
    EXPECT_EQ(queued.rows[0][1].toText(), "u-1");
    // The payload is compared as text, so field order matters, and it must hold the very hash that
    // was stored for the user. tenant_id and created_at are not part of it.
    EXPECT_EQ(queued.rows[0][2].toText(),
              QStringLiteral(R"({"id":"u-1","name":"Amina u-1","email":"amina@example.com","role":"admin","password_hash":"%1"})")
                  .arg(*oldest->passwordHash));
    // With a user found there is nothing left to wait for. The provisioning test shows the other
    // case, where no user exists yet and the hash is kept as pending.
    EXPECT_FALSE(readBusinessPreference(*db, QStringLiteral("pending_pw_reset_hash")).has_value());
}

TEST_F(CloudRestoreTest, DeviceKeyMirrorFollowsTheBusinessAndAnInvalidLinkForgetsIt)
{
    auto db = FileAccountBook::openPath(path("b.db"), QStringLiteral("pw"));
    db->migrate();
    const QString entry = deviceKeyCredentialName(QStringLiteral("biz-1"));
    // The key is written to the file only, so the store can have got it from nowhere but the
    // rehydrate call.
    writeBusinessPreference(*db, QStringLiteral("device_api_key"), QStringLiteral("k-1"));
    CloudRestoreService::rehydrateApiKeyForActiveAccount(*db, QStringLiteral("biz-1"), m_store);
    EXPECT_EQ(m_store.readOptional(entry), QStringLiteral("k-1"));

    CloudRestoreService::invalidateCloudLink(*db, QStringLiteral("biz-1"), m_store);
    // Both copies of the key must go. If the one in the file stayed, the next rehydrate would
    // bring the key back into the store.
    EXPECT_FALSE(m_store.readOptional(entry).has_value());
    EXPECT_FALSE(readBusinessPreference(*db, QStringLiteral("device_api_key")).has_value());
    EXPECT_EQ(readBusinessPreference(*db, QStringLiteral("cloud_link_invalid")), QStringLiteral("true"));

    // The file has no key any more, so a leftover in the store is removed, not kept: the file
    // decides, and the store only mirrors it.
    m_store.write(entry, QStringLiteral("stale"));
    CloudRestoreService::rehydrateApiKeyForActiveAccount(*db, QStringLiteral("biz-1"), m_store);
    EXPECT_FALSE(m_store.readOptional(entry).has_value());
}

TEST(CloudIdentity, IsForeignOnlyWhenBothAreSetAndDiffer)
{
    EXPECT_TRUE(CloudRestoreService::isForeignIdentity("a", "b"));
    EXPECT_FALSE(CloudRestoreService::isForeignIdentity("a", "a"));
    // An empty id on either side means nothing is known yet, and that does not count as a foreign
    // identity.
    EXPECT_FALSE(CloudRestoreService::isForeignIdentity("", "b"));
    EXPECT_FALSE(CloudRestoreService::isForeignIdentity("a", ""));
}

// Records what a flow does to the rest of the application. The hooks capture this, so the probe
// must outlive the flow; each test declares it first for that reason.
struct FlowProbe {
    QStringList errors;
    int activated = 0;
    int syncStarts = 0;
    int cleared = 0;
    int revealed = 0;
    // What the sign-in hook answers. No test here sets it to true, so each restore that succeeds
    // does so although the local sign-in was refused.
    bool localSignIn = false;
    // Database of the business the flow activated. Tests use it to put in rows as if the sync had
    // brought them.
    std::shared_ptr<AppDatabase> active;

    CloudRestoreHooks hooks()
    {
        // The hooks are given by position, so their order must follow CloudRestoreHooks.
        // confirmSecondCopy is not among them; the test that needs it assigns it afterwards.
        return CloudRestoreHooks{
            [this](const ProvisionedAccount& p) {
                ++activated;
                active = p.db;
            },
            [this] { ++syncStarts; },
            [this](const QString&, const QString&) { return localSignIn; },
            [this] {
                ++cleared;
                // Lets go of the database, so the probe does not keep open the file of a business
                // that is being deleted.
                active.reset();
            },
            [this] { ++revealed; },
            [this](const QString& text) { errors << text; },
        };
    }
};

TEST_F(CloudRestoreTest, AFailedRestoreDeletesTheBusinessItMade)
{
    // No tenantName and no userName: key and tenant are enough for a sign-in.
    m_server.on("POST", loginPath, CloudTestServer::Reply{200, loginAnswer({{"apiKey", "k"}, {"tenantId", "t-1"}})});
    FlowProbe probe;
    CloudRestoreFlow flow(*m_client, m_store, m_book, probe.hooks());
    flow.submit(QStringLiteral("  amina@example.com "), QStringLiteral("pw-1"));
    // The stage changes inside submit itself, before any answer can arrive. That is what lets the
    // second submit be ignored and the waiting below begin from a known stage.
    EXPECT_EQ(flow.stage(), CloudSignInStage::LoggingIn);
    flow.submit(QStringLiteral("amina@example.com"), QStringLiteral("pw-1")); // ignored while signing in
    // Waits for the end of the login, not for Restoring, so a refused sign-in shows up at once as
    // a wrong stage in the next line.
    ASSERT_TRUE(processEventsUntil([&] { return flow.stage() != CloudSignInStage::LoggingIn; }));
    ASSERT_EQ(flow.stage(), CloudSignInStage::Restoring);
    // One request for two submits proves that the second was dropped, not queued.
    EXPECT_EQ(m_server.requests().size(), 1u);
    EXPECT_EQ(probe.activated, 1);
    EXPECT_EQ(probe.syncStarts, 1);
    ASSERT_EQ(m_book.list.size(), 1);
    // Kept now, because the list entry that holds the path is gone once the restore has failed.
    const QString file = m_book.list.first().dbPath;
    EXPECT_TRUE(QFile::exists(file));

    // A state holds the sync status, whether the critical data is in, the number of records so far
    // and an error text. Progress alone updates the count to 12 and leaves the stage as it is.
    flow.onSyncState({QStringLiteral("syncing"), false, 12, std::nullopt});
    EXPECT_EQ(flow.restoredCount(), 12);
    EXPECT_EQ(flow.stage(), CloudSignInStage::Restoring);
    // The error comes before the critical data is in, so the business is unusable: the flow clears
    // it, deletes list entry and file, and goes back to the form with the error text placed in the
    // message.
    flow.onSyncState({QStringLiteral("error"), false, 12, QStringLiteral("HTTP 500")});

    EXPECT_EQ(flow.stage(), CloudSignInStage::Form);
    EXPECT_EQ(probe.cleared, 1);
    // The business was activated but must never have been shown.
    EXPECT_EQ(probe.revealed, 0);
    EXPECT_TRUE(m_book.list.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(probe.errors,
              QStringList{"Could not download your account data (HTTP 500). Check the connection and tap Login to retry."});
}

// Declining the second copy ends the sign-in on its form: nothing made, nothing opened, no error.
TEST_F(CloudRestoreTest, DecliningTheSecondCopyReturnsToTheFormWithNothingMade)
{
    // The tenant name has to be the one of the existing business. Without it the name would fall
    // back to "My Business" and there would be nothing to ask.
    m_server.on("POST", loginPath,
                CloudTestServer::Reply{200, loginAnswer({{"apiKey", "k"}, {"tenantId", "t-1"}, {"tenantName", "Amina Traders"}})});
    const AccountMeta existing = m_book.addFile(QStringLiteral("Amina Traders"), QStringLiteral("pw-1"));
    m_book.cached.insert(existing.id, QStringLiteral("pw-1"));
    FlowProbe probe;
    // Changed before the flow is made, since the flow takes the hooks over in its constructor.
    CloudRestoreHooks hooks = probe.hooks();
    int asked = 0;
    hooks.confirmSecondCopy = [&](const AccountMeta&) {
        ++asked;
        return false;
    };
    CloudRestoreFlow flow(*m_client, m_store, m_book, std::move(hooks));
    flow.submit(QStringLiteral("amina@example.com"), QStringLiteral("pw-1"));
    ASSERT_TRUE(processEventsUntil([&] { return flow.stage() != CloudSignInStage::LoggingIn; }));
    EXPECT_EQ(flow.stage(), CloudSignInStage::Form);
    // The question comes once, during the login step, so the flow goes from LoggingIn straight to
    // Form without passing through Restoring.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(probe.activated, 0);
    EXPECT_EQ(probe.syncStarts, 0);
    // Declining is the user's choice and not a failure, so no text is shown, unlike after a failed
    // restore.
    EXPECT_TRUE(probe.errors.isEmpty());
    ASSERT_EQ(m_book.list.size(), 1);
    EXPECT_EQ(m_book.list.first().id, existing.id);
}

TEST_F(CloudRestoreTest, ARestoreWithUsersButNoLocalSignInStillSucceeds)
{
    m_server.on("POST", loginPath, CloudTestServer::Reply{200, loginAnswer({{"apiKey", "k"}, {"tenantId", "t-1"}})});
    FlowProbe probe;
    CloudRestoreFlow flow(*m_client, m_store, m_book, probe.hooks());
    flow.submit(QStringLiteral("amina@example.com"), QStringLiteral("pw-1"));
    ASSERT_TRUE(processEventsUntil([&] { return flow.stage() == CloudSignInStage::Restoring; }));
    // Stands for a user that the sync brought. It has neither email nor password, so nobody could
    // sign in with it here.
    probe.active->customStatement(QStringLiteral("INSERT INTO users (id, tenant_id, name) VALUES ('u-1', 't-1', 'Amina')"), {},
                                  {"users"});
    flow.onSyncState({QStringLiteral("syncing"), true, 40, std::nullopt}); // critical data in: ends at once
    // The business is revealed although the status is still "syncing" and the local sign-in was
    // refused. With users present, the user can still sign in by hand, so the business is kept.
    EXPECT_EQ(probe.revealed, 1);
    EXPECT_TRUE(probe.errors.isEmpty());
    EXPECT_EQ(m_book.list.size(), 1);
}

// A cloud copy that holds no users (the business was linked before its owner was ever sent):
// the cloud account that signed in becomes the owner here, rather than an empty sign-in page.
TEST_F(CloudRestoreTest, ARestoreThatBringsNoUsersMakesTheCloudAccountTheOwner)
{
    // userName is sent here because it becomes the name of the owner checked below.
    m_server.on("POST", loginPath,
                CloudTestServer::Reply{200, loginAnswer({{"apiKey", "k"}, {"tenantId", "t-1"}, {"userName", "Amina"}})});
    // end is the last sync state the flow gets; owned tells whether a user should have been made
    // from the cloud account. A failed restore also has no users, but must not create one.
    struct Case {
        const char* name;
        RestoreSyncState end;
        bool owned;
    };
    const Case cases[] = {
        // First: a failed restore removes the business it made, so the next one starts anew.
        {"the restore failed before the users came", {QStringLiteral("error"), false, 0, QStringLiteral("HTTP 503")}, false},
        {"the restore ended whole", {QStringLiteral("idle"), true, 3, std::nullopt}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each round, so the counts below start from zero and belong to one restore.
        FlowProbe probe;
        CloudRestoreFlow flow(*m_client, m_store, m_book, probe.hooks());
        flow.submit(QStringLiteral("amina@example.com"), QStringLiteral("pw-1"));
        ASSERT_TRUE(processEventsUntil([&] { return flow.stage() == CloudSignInStage::Restoring; }));
        // Taken while the restore runs, because the probe gives up its own pointer if the flow
        // clears the business.
        std::shared_ptr<AppDatabase> db = probe.active;
        flow.onSyncState({QStringLiteral("syncing"), false, 0, std::nullopt});
        flow.onSyncState(c.end);
        EXPECT_EQ(probe.revealed, c.owned ? 1 : 0);
        if (!c.owned) {
            // Nothing more to look at: the business of this round was removed, so there is no
            // owner to search for.
            EXPECT_EQ(probe.errors.size(), 1);
            continue;
        }
        // Searched by email because the id of the new user is made by the flow and is not known to
        // the test.
        const auto owner = db->users().selectOne(Query{.where = QStringLiteral("\"email\" = 'amina@example.com'")});
        ASSERT_TRUE(owner.has_value());
        EXPECT_EQ(owner->role, QStringLiteral("admin"));
        EXPECT_EQ(owner->name, QStringLiteral("Amina"));
        EXPECT_EQ(owner->tenantId, QStringLiteral("t-1"));
        // The file holds a hash, so it is checked with verifyPassword and not compared as text. It
        // must fit the password typed for the cloud, which then also works for signing in here.
        EXPECT_TRUE(verifyPassword(QStringLiteral("pw-1"), owner->passwordHash.value_or(QString())));
        EXPECT_EQ(db->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE entity_table = 'users' AND record_id = ?"),
                                   {owner->id})
                      .scalar()
                      .toInt(),
                  1)
            << "the owner goes to the cloud like any new user";
    }
}

TEST_F(CloudRestoreTest, BlankFieldsAndRefusedSignInsStayOnTheForm)
{
    m_server.on("POST", loginPath, CloudTestServer::Reply{401, R"({"message":"Wrong email or password"})"});
    FlowProbe probe;
    CloudRestoreFlow flow(*m_client, m_store, m_book, probe.hooks());
    // Only spaces: after trimming nothing is left, so the flow reports an error on the spot and
    // sends no request.
    flow.submit(QStringLiteral("   "), QStringLiteral("pw-1"));
    EXPECT_EQ(flow.stage(), CloudSignInStage::Form);
    EXPECT_TRUE(m_server.requests().empty());
    // An ASSERT, so that last() further down is not called on an empty list.
    ASSERT_EQ(probe.errors.size(), 1);

    flow.submit(QStringLiteral("amina@example.com"), QStringLiteral("bad"));
    // submit has already moved the stage to LoggingIn, so this waits for the server's refusal and
    // is not met by the Form stage from before.
    ASSERT_TRUE(processEventsUntil([&] { return flow.stage() == CloudSignInStage::Form; }));
    EXPECT_EQ(probe.errors.last(), "Wrong email or password");
    // A refused login must end before anything local is made: no business activated and none in
    // the list.
    EXPECT_EQ(probe.activated, 0);
    EXPECT_TRUE(m_book.list.isEmpty());
}

} // namespace
