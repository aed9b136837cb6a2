// A business made on this computer and linked to the real kestrovan-cloud from the program: the
// wizard's registration, the link on request, a later cloud sign-in that opens the same business,
// and all of it without a keyring.
#include "cloud/cloud_calls.h"
#include "cloud/cloud_cluster.h"
#include "database/app_database.h"
#include "pg.h"
#include "platform/api/api_client.h"
#include "platform/api/cloud_login_exception.h"
#include "platform/api/cloud_restore_service.h"
#include "platform/api/machine_id.h"
#include "platform/api/manager_account_book.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/cloud_auth_client.h"
#include "support/sync_device.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A keyring that never answers, as on a desktop without one.
class NoKeyring final : public CredentialStore {
public:
    // Each call fails the same way and leaves the QString passed to read() untouched, so code
    // under test has to go by the returned status and not by the value it asked for.
    Status read(const QString&, QString&) override { return Status::Unavailable; }
    Status write(const QString&, const QString&) override { return Status::Unavailable; }
    Status remove(const QString&) override { return Status::Unavailable; }
};

// The parameter picks the keyring for the cloud steps: true gives a working in-memory store, false
// gives NoKeyring. Every TEST_P below therefore runs twice, and where the two runs should differ
// the test asks GetParam().
class CloudLinkTest : public TempFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The business list caches its files' passwords in the application's store; the cloud
        // steps get the keyring under test.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        // This one store is handed by reference or pointer to the API client, the notifier and the
        // restore calls, so it has to outlive all of them.
        if (GetParam())
            m_credentials = std::make_unique<InMemoryCredentialStore>();
        else
            m_credentials = std::make_unique<NoKeyring>();
        PgCluster& cluster = sharedCluster();
        ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
        // The cluster is shared, but each test gets a database of its own, so the row counts taken
        // later see only what this test's service wrote. A fatal failure in SetUp skips the test
        // body while TearDown still runs, which is why everything there must cope with members
        // never made.
        const QByteArray database = cluster.createDatabase();
        ASSERT_FALSE(database.isEmpty()) << cluster.error().toStdString();
        m_conninfo = cluster.conninfo(database);
        m_service = std::make_unique<CloudServiceProcess>(m_conninfo);
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        m_manager = std::make_unique<AccountManager>(path(QStringLiteral("Documents")));
        m_book = std::make_unique<ManagerAccountBook>(*m_manager);
        m_made = m_book->createAccount(QStringLiteral("Amina Traders"), QStringLiteral("local pw"));
        ASSERT_TRUE(m_made.db && m_made.business);
        // The program's own client: its headers come from the open business.
        m_client = std::make_unique<ApiClient>(m_service->address(), *m_credentials, [this] {
            // The preferences are read each time this function is called, not once when the client
            // is made. A device key stored by a link that comes later is therefore picked up
            // without a new client; before the link the key is simply an empty string.
            BusinessDevice device;
            device.businessId = m_made.account.id;
            device.deviceKey = m_made.db->getPref(QStringLiteral("device_api_key")).value_or(QString());
            device.deviceId = m_made.db->getPref(QStringLiteral("device_id")).value_or(QString());
            return std::optional(device);
        });
    }

    void TearDown() override
    {
        // The order goes from users to used. The notifier's environment refers to the client, the
        // book and the business; the client's device function reads m_made; the book was built on
        // the manager. Releasing one of these earlier would leave a live object pointing at a dead
        // one.
        m_notifier.reset();
        m_sync.reset();
        m_client.reset();
        m_made = {};
        m_book.reset();
        m_manager.reset();
        m_service.reset();
    }

    // The notifier as the composition root makes it when a service address is configured.
    AuthNotifier& notifier()
    {
        // Made on first use and then kept, because sign-in state lives in the object:
        // registerOwner() and the steps after it must talk to the same notifier.
        if (!m_notifier) {
            AuthEnvironment env;
            // The functions capture this and look at m_made when called, so the notifier must be
            // gone before TearDown clears that member.
            env.database = [this] { return m_made.db; };
            env.credentials = m_credentials.get();
            env.clock = [] { return QDateTime::currentDateTime(); };
            env.cloud = std::make_shared<ApiCloudAuthClient>(*m_client);
            env.seedTenant = seedNewTenant;
            // Asking for a sync is only counted here. No worker starts by itself, so a test that
            // wants data to reach the service calls syncOnce().
            env.syncNow = [this] { ++m_syncsAsked; };
            // The book learns here which e-mail and tenant the local account belongs to. The
            // sign-in test later goes through the same book and expects this account back, not a
            // new one.
            env.linked = [this](const QString& email, const QString& tenantId) {
                m_book->tagCloudIdentity(m_made.account.id, email, tenantId);
            };
            m_notifier = std::make_unique<AuthNotifier>(std::move(env));
        }
        return *m_notifier;
    }

    void registerOwner()
    {
        // Registration finishes on the event loop, so the loop is run until isLoading drops, for
        // at most 30 seconds. The end of loading alone says nothing about success; that is what
        // the isAuthenticated check is for.
        notifier().registerOwner(m_email, QStringLiteral("Amina"), m_password);
        ASSERT_TRUE(processEventsUntil([&] { return !notifier().state().isLoading; }, 30000));
        ASSERT_TRUE(notifier().state().isAuthenticated) << notifier().state().error.value_or(QString()).toStdString();
    }

    // A preference that was never written is an empty optional, which compares unequal to "true",
    // so a business that was never linked counts as not linked.
    bool linked() const { return m_made.db->getPref(QStringLiteral("backend_registered")) == QLatin1String("true"); }

    qint64 countIn(const char* sql, const QByteArray& value)
    {
        // Reads the service's database directly instead of asking over HTTP, so a count shows what
        // was really stored. The statement must take exactly one parameter and give a number in
        // its first column.
        PgConnection db(m_conninfo);
        return db.exec(sql, {value}).integer(0, 0);
    }

    // The business's own sync worker sends what it saved before the link.
    void syncOnce()
    {
        // The device is kept in a member so that the test can still read lastReport() after this
        // returns. It works on the business already open in m_made, not on a second copy of the
        // file.
        m_sync = std::make_unique<SyncDevice>(m_made.business, SyncCredentials{m_service->baseUrl(), std::nullopt, std::nullopt});
        ASSERT_TRUE(m_sync->start());
        m_sync->worker->jobSyncNow();
        SyncDevice::settle();
    }

    // Declared first and so destroyed last, after everything that was given a reference to it.
    std::unique_ptr<CredentialStore> m_credentials;
    QByteArray m_conninfo;
    std::unique_ptr<CloudServiceProcess> m_service;
    std::unique_ptr<AccountManager> m_manager;
    std::unique_ptr<ManagerAccountBook> m_book;
    ProvisionedAccount m_made;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<AuthNotifier> m_notifier;
    std::unique_ptr<SyncDevice> m_sync;
    int m_syncsAsked = 0;
    const QString m_email = QStringLiteral("amina@link.test");
    const QString m_password = QStringLiteral("owner pw 1");
};

TEST_P(CloudLinkTest, ABusinessRegisteredInTheWizardIsADeviceOfTheCloudAndSyncs)
{
    registerOwner();
    notifier().markBusinessSetupComplete(QStringLiteral("Amina Traders"));
    // Marking the setup complete gives no callback, so the test waits for the preference that the
    // finished link leaves in the business file.
    ASSERT_TRUE(processEventsUntil([&] { return linked(); }, 30000));
    const QString tenant = m_made.db->getPref(QStringLiteral("backend_tenant_id")).value_or(QString());
    const QString deviceId = m_made.db->getPref(QStringLiteral("device_id")).value_or(QString());
    // Comparing the id in the local file with the service's table shows that both sides mean the
    // same device, and that it was entered once.
    EXPECT_EQ(countIn("SELECT count(*) FROM devices WHERE device_id = $1", deviceId.toUtf8()), 1);
    EXPECT_FALSE(m_made.db->getPref(QStringLiteral("device_api_key")).value_or(QString()).isEmpty());
    EXPECT_EQ(m_syncsAsked, 1) << "a link asks for a sync";
    if (!GetParam()) {
        EXPECT_TRUE(m_made.db->getPref(QString::fromLatin1(kMachineIdPreference)).has_value())
            << "without a keyring the business file keeps the installation id";
    }

    // A failed ASSERT inside a helper returns only from that helper. The wrapper ends the test
    // too, before m_sync is used below.
    ASSERT_NO_FATAL_FAILURE(syncOnce());
    EXPECT_EQ(m_sync->lastReport().status, QStringLiteral("idle")) << m_sync->lastReport().message.value_or(QString()).toStdString();
    EXPECT_GE(countIn("SELECT count(*) FROM changes WHERE tenant_id = $1 AND table_name = 'users'", tenant.toUtf8()), 1)
        << "the owner saved before the link reached the cloud";
    // The test writes no such rows itself; they have to come from what the business was given when
    // it was set up, which also happened before the link.
    EXPECT_GT(countIn("SELECT count(*) FROM changes WHERE tenant_id = $1 AND table_name = 'coa_accounts'", tenant.toUtf8()), 0);
}

TEST_P(CloudLinkTest, LinkOnRequestAnswersInTheServicesWordsOrLinks)
{
    // markBusinessSetupComplete() is left out on purpose of this sequence: the business stays
    // unlinked until connectBackendSync() is called, as the check after the refusal confirms.
    registerOwner();
    // Another business already holds the e-mail with another password.
    ASSERT_EQ(registerTenant(CloudCalls(m_service->address()), QStringLiteral("taken@link.test"), QStringLiteral("other pw")).email,
              QStringLiteral("taken@link.test"));
    const auto link = [&](const QString& email, const QString& password) {
        // The outer optional tells whether the callback came at all, the inner one holds the error
        // or nothing on success. When no callback comes, the result is the text "no answer", which
        // matches neither a success nor the expected refusal.
        std::optional<std::optional<QString>> answer;
        notifier().connectBackendSync(email, password, [&](std::optional<QString> error) { answer = error; });
        EXPECT_TRUE(processEventsUntil([&] { return answer.has_value(); }, 30000));
        return answer.value_or(QStringLiteral("no answer"));
    };
    EXPECT_EQ(link(QStringLiteral("taken@link.test"), m_password), QStringLiteral("An account with this e-mail address already exists."));
    EXPECT_FALSE(linked());
    // Goes through the same notifier as the refused attempt, so it also shows that a refusal
    // leaves nothing behind that blocks a later link.
    EXPECT_EQ(link(m_email, m_password), std::nullopt);
    EXPECT_TRUE(linked());
    EXPECT_EQ(countIn("SELECT count(*) FROM devices WHERE device_id = $1",
                      m_made.db->getPref(QStringLiteral("device_id")).value_or(QString()).toUtf8()),
              1);

}

TEST_P(CloudLinkTest, ACloudSignInOfTheLinkedAccountOpensTheBusinessAlreadyHere)
{
    registerOwner();
    notifier().markBusinessSetupComplete(QStringLiteral("Amina Traders"));
    ASSERT_TRUE(processEventsUntil([&] { return linked(); }, 30000));
    m_notifier.reset();

    // "Login to restore" on this same computer, with no business open.
    ApiClient restoring(m_service->address(), *m_credentials, [] { return std::optional<BusinessDevice>(); });
    // One of these is filled by the callbacks below, and the wait ends on either, so a refusal is
    // reported at once instead of running into the time limit.
    std::optional<CloudSignIn> signIn;
    std::optional<QString> refusal;
    CloudRestoreService::login(
        restoring, *m_credentials, m_email, m_password, QStringLiteral("windows"), [&](const CloudSignIn& s) { signIn = s; },
        [&](std::exception_ptr error) {
            // An exception_ptr can only be looked into by throwing it again. A CloudLoginException
            // carries its own message; any other type gets a fixed text, so that it still ends the
            // wait.
            try {
                std::rethrow_exception(error);
            } catch (const CloudLoginException& e) {
                refusal = e.message();
            } catch (...) {
                refusal = QStringLiteral("other failure");
            }
        });
    ASSERT_TRUE(processEventsUntil([&] { return signIn || refusal; }, 30000));
    ASSERT_FALSE(refusal) << refusal->toStdString();
    // Dereferencing signIn is allowed here because the wait ended with one of the two set and
    // refusal has just been ruled out.
    const ProvisionedAccount provisioned = CloudRestoreService::provisionAccount(m_email, *signIn, *m_book, *m_credentials, m_password);
    EXPECT_FALSE(provisioned.created) << "no second, empty copy";
    EXPECT_EQ(provisioned.account.id, m_made.account.id);
    EXPECT_EQ(m_book->accounts().size(), 1);
    EXPECT_GT(provisioned.db->users().count(), 0) << "the business opened is the one with its owner";
}

// The name function makes the runs readable, for example
// Keyring/CloudLinkTest.<test>/WithoutAKeyring, where the default would be a bare index.
INSTANTIATE_TEST_SUITE_P(Keyring, CloudLinkTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithAKeyring" : "WithoutAKeyring"; });

} // namespace
