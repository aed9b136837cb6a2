// Two business files on one machine kept in step through one sync service on 127.0.0.1: the
// first made by the business generator, the second restored from the cloud through the sign-in.
#include "business_generator.h"
#include "database/sqlcipher_setup.h"
#include "domain/accounting/expense_service.h"
#include "domain/trade/sale_return_service.h"
#include "domain/users/password_hashing.h"
#include "domain/users/staff_account_service.h"
#include "domain/users/staff_actor.h"
#include "features/business_list/cloud_login_screen.h"
#include "platform/api/api_client.h"
#include "platform/api/cloud_restore_flow.h"
#include "platform/api/manager_account_book.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "platform/sync/full_backfill.h"
#include "session/auth/sign_in_service.h"
#include "cloud/sync_backend.h"
#include "support/sync_device.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "two_devices_fixture.h"
#include "ui/widgets/notification_host.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One address serves as the cloud account and as A's local owner, but the two passwords differ:
// A's owner is created with "a local pw". A local sign-in on B with cloudPassword can therefore
// not pass by way of A's old password.
const QString ownerEmail = QStringLiteral("owner@kestrovan.test");
const QString cloudPassword = QStringLiteral("cloud pass 1");

// An empty list gives "", so comparing the result with "" checks for no differences and prints the
// differing rows when there are some.
std::string joined(const QStringList& lines)
{
    return lines.join(QStringLiteral("\n")).toStdString();
}

// Holds one cloud service and up to two devices for a test, run once per backend kind. SetUp
// builds the service and device A; B stays null until the restore flow runs its startInitialSync
// hook. Helpers use ASSERT, which only returns from the helper itself, so tests call them through
// ASSERT_NO_FATAL_FAILURE to stop at the first broken step. The usual order is firstSyncOfA,
// restoreB, a change on B, syncBThenA, expectSameBooks.
class TwoDevicesTest : public TempFolderTest, public ::testing::WithParamInterface<BackendKind> {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Must come before the client is built: the client works on the store it is handed here,
        // and later calls to credentialStore() have to reach that same one.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        backend = makeSyncBackend(GetParam());
        ASSERT_TRUE(backend->failure().isEmpty()) << backend->failure().toStdString();
        // The device source answers nullopt because no business is open at sign-in, so requests
        // carry no device key or id.
        client = std::make_unique<ApiClient>(backend->address(), credentialStore(),
                                             [] { return std::optional<BusinessDevice>(); });
        manager = std::make_unique<AccountManager>(path(QStringLiteral("Documents")));
        // Stays last: a failed ASSERT inside makeA does not stop SetUp, but GoogleTest sees the
        // fatal failure and skips the test body.
        makeA();
    }
    void TearDown() override
    {
        // Both devices go first, while the service their workers talk to still exists; the backend
        // goes last.
        b.reset();
        a.reset();
        manager.reset();
        client.reset();
        backend.reset();
    }

    // A generated book under its own tenant, with its owner, linked to the cloud as "device-a".
    void makeA()
    {
        GeneratorOptions options;
        options.invoices = 200;
        options.products = 12;
        options.parties = 8;
        options.seed = 23;
        options.path = path(QStringLiteral("device-a.db"));
        options.password = QStringLiteral("a-file-pw");
        options.documentsPerTransaction = 50;
        const GeneratorReport made = generateBusiness(options);
        // The floor lies above the 200 invoices asked for, so a book holding nothing but those
        // would not pass.
        ASSERT_GT(made.documents, 250);
        // The device has to be linked before its SyncDevice is made, since the key returned here
        // goes into that device's credentials.
        const QString keyOfA = backend->linkFirstDevice(QStringLiteral("device-a"), ownerEmail, cloudPassword,
                                                        QStringLiteral("Amina Traders"));
        ASSERT_FALSE(keyOfA.isEmpty());
        cloudTenant = backend->tenantId();
        // The file is opened with a key derived from the same password the generator was given.
        a = std::make_unique<SyncDevice>(options.path, databaseKeyForPassword(options.password),
                                         SyncCredentials{backend->baseUrl(), keyOfA, std::nullopt});
        AppDatabase& db = *a->ui;
        // The generated rows already carry a tenant, so it is read from them and used for A's
        // backfill. It is held apart from cloudTenant, which is the one B's rows are checked
        // against.
        aTenant = db.customSelect(QStringLiteral("SELECT tenant_id FROM accounts LIMIT 1")).scalar().toText();
        ASSERT_FALSE(aTenant.isEmpty());
        db.setPref(QStringLiteral("tenant_id"), aTenant);
        db.setPref(QStringLiteral("device_id"), QStringLiteral("device-a"));
        // Linked to the cloud account, as a sign-in leaves it: only such a business is synced.
        db.setPref(QStringLiteral("device_api_key"), QStringLiteral("key-a"));
        StaffUserInput owner;
        owner.name = QStringLiteral("Amina");
        owner.email = ownerEmail;
        owner.role = QStringLiteral("admin");
        owner.password = QStringLiteral("a local pw");
        // The owner is created by a "setup" actor with the admin role, as the first sign-in user
        // of a generated book.
        StaffAccountService(db, aTenant, StaffActor{QStringLiteral("setup"), QStringLiteral("admin"), {}, true})
            .createUser(owner);
    }

    // A's first sync: everything it holds goes out, then it takes back what the cloud holds.
    void firstSyncOfA()
    {
        ASSERT_TRUE(a->start());
        // Both views are taken before anything is queued, so the comparison at the end covers the
        // push as well as the pull.
        const BookView before = ownerView(*a->ui);
        const BookView rowsBefore = syncedRows(*a->ui);
        // Queues the rows the book already holds; the count taken next is what the service must
        // have stored after the push.
        backfillFullSync(*a->ui, aTenant);
        const qint64 queued = pending(*a->ui);
        QElapsedTimer clock;
        clock.start();
        // Called directly on the worker instead of through a command, so the clock measures the
        // push alone, without a pull or a wait for reports.
        a->worker->push();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        EXPECT_EQ(pending(*a->ui), 0);
        // Read with the check above it: nothing is left waiting, and the service holds as many
        // changes as were queued, so none was dropped or stored twice on the way.
        EXPECT_EQ(backend->storedChanges(), queued);
        qInfo("[Sync] push of device a: %lld rows in %.3f s, %.0f rows/s", static_cast<long long>(queued), seconds,
              static_cast<double>(queued) / seconds);
        // The push has emptied the queue, so this run is there for the pull, in which A meets its
        // own rows again.
        a->send(SyncNowCmd{});
        ASSERT_TRUE(a->waitUntilJobEnds());
        ASSERT_EQ(a->lastReport().status, QStringLiteral("idle")) << a->lastReport().message.value_or(QString()).toStdString();
        // Its first sync takes its own rows back from the cloud: its books stay as they were.
        EXPECT_EQ(joined(differences(before, ownerView(*a->ui))), "");
        EXPECT_EQ(joined(differences(rowsBefore, syncedRows(*a->ui))), "");
    }

    // What startInitialSync runs: a worker for the restored business's file, its reports fed back.
    void startWorkerForB(const std::function<void(const RestoreSyncState&)>& onSyncState)
    {
        // The activate hook must have recorded the account by now; its database path is needed on
        // the next line.
        ASSERT_TRUE(restored.has_value());
        // B's file is keyed by the cloud password, unlike A's, which has a file password of its
        // own.
        b = std::make_unique<SyncDevice>(restored->dbPath, AccountManager::passwordToHexKey(cloudPassword),
                                         SyncCredentials{backend->baseUrl(), backend->restoredDeviceKey(), std::nullopt});
        // The callback takes its own copy of onSyncState, because the parameter is a reference and
        // reports arrive after this function has returned. It is set before start() so that no
        // early report is missed.
        b->onReport = [onSyncState](const SyncStateSnapshot& s) {
            onSyncState(RestoreSyncState{s.status, s.criticalReady, s.restoredCount, s.message});
        };
        ASSERT_TRUE(b->start());
        // Started just before the command goes out; logPullRate reads it once the restore is over.
        restoreClock.start();
        b->send(InitialSyncCmd{});
    }

    // Stands in for the application around the sign-in flow: each hook records what the flow asked
    // for, and the tests read those records. The hooks capture this, so they must not outlive the
    // fixture.
    CloudRestoreHooks hooksFor(const std::function<void(const RestoreSyncState&)>& onSyncState)
    {
        CloudRestoreHooks hooks;
        // Keeps the account for startWorkerForB, which runs later from the event loop and needs
        // its file path.
        hooks.activate = [this](const ProvisionedAccount& provisioned) { restored = provisioned.account; };
        // The worker starts from the event loop, as the controller starts it.
        hooks.startInitialSync
            = [this, onSyncState] { QTimer::singleShot(0, [this, onSyncState] { startWorkerForB(onSyncState); }); };
        // Answers false as long as B has no worker, and otherwise checks the password against the
        // users that have reached B's own file. The row counts are taken just before the check and
        // overwritten by a later attempt, so they show how much had arrived at the last one.
        hooks.signInLocally = [this](const QString& email, const QString& password) {
            if (!b)
                return false;
            signInUsersSeen = b->ui->users().count();
            signInSettingsSeen = b->ui->posSettings().count();
            return SignInService(*b->ui, [] { return QDateTime::currentDateTime(); })
                .signInWithPassword(email, password)
                .succeeded();
        };
        // Counts calls; the tests expect it to stay 0, since a restore that succeeds has no reason
        // to drop the active business.
        hooks.clearActive = [this] { ++cleared; };
        hooks.revealWorkspace = [this] { ++revealed; };
        hooks.showError = [this](const QString& text) { errors.append(text); };
        return hooks;
    }

    // B restored through the cloud sign-in flow, its restore finished.
    void restoreB()
    {
        ManagerAccountBook book(*manager);
        // The hooks are needed to construct the flow, yet one of them must call the flow. The
        // pointer closes that circle: it is filled in before submit(), and no report can come
        // earlier.
        CloudRestoreFlow* flowSeen = nullptr;
        CloudRestoreFlow flow(*client, credentialStore(), book,
                              hooksFor([&](const RestoreSyncState& s) { flowSeen->onSyncState(s); }));
        flowSeen = &flow;
        flow.submit(ownerEmail, cloudPassword);
        // Ends on an error as well as on success, so a refused sign-in shows its message at once
        // instead of using up the 60 seconds.
        ASSERT_TRUE(processEventsUntil([&] { return revealed == 1 || !errors.isEmpty(); }, 60000));
        ASSERT_EQ(errors, QStringList());
        // The workspace may be revealed while the rest of the book is still coming in, so the
        // job's own end is awaited separately.
        ASSERT_TRUE(b->waitUntilJobEnds());
        ASSERT_EQ(b->lastReport().status, QStringLiteral("idle")) << b->lastReport().message.value_or(QString()).toStdString();
        b->onReport = nullptr; // the flow goes with this scope
    }

    // B's changes go out, then A takes them in.
    void syncBThenA()
    {
        b->send(SyncNowCmd{});
        ASSERT_TRUE(b->waitUntilJobEnds());
        ASSERT_EQ(b->lastReport().status, QStringLiteral("idle")) << b->lastReport().message.value_or(QString()).toStdString();
        // Checked before A pulls: a row still waiting on B would otherwise show up later as a
        // puzzling difference between the books.
        EXPECT_EQ(pending(*b->ui), 0);
        a->send(SyncNowCmd{});
        ASSERT_TRUE(a->waitUntilJobEnds());
        ASSERT_EQ(a->lastReport().status, QStringLiteral("idle")) << a->lastReport().message.value_or(QString()).toStdString();
    }

    // Call it straight after restoreB. The time runs from the restore command until this call, so
    // it includes the local sign-in and event loop waits. The rate is logged and nothing is
    // asserted on it.
    void logPullRate()
    {
        const double seconds = static_cast<double>(restoreClock.nsecsElapsed()) / 1e9;
        const int changes = b->lastReport().restoredCount;
        qInfo("[Sync] restore of device b: %d changes in %.3f s, %.0f rows/s", changes, seconds,
              static_cast<double>(changes) / seconds);
    }

    // Counts the outbox rows still to be sent; 0 after a finished push.
    static qint64 pending(AppDatabase& db)
    {
        return db.customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status = 'pending'")).scalar().toInt();
    }

    // B's books equal A's, part by part and table by table.
    void expectSameBooks(const char* when, bool withPasswords = true)
    {
        // Names the moment of the comparison in each failure below, since one test calls this more
        // than once.
        SCOPED_TRACE(when);
        BookView fromA = ownerView(*a->ui);
        BookView fromB = ownerView(*b->ui);
        // Right after a restore the owner's hash on B comes from the cloud password while A still
        // has the old one, so users cannot match until B has pushed. The part is taken out of both
        // views, because a part missing from one side alone would count as a difference.
        if (!withPasswords) {
            fromA.erase(QStringLiteral("users"));
            fromB.erase(QStringLiteral("users"));
        }
        // Two empty books would compare equal; these two checks make sure there is something to
        // compare.
        EXPECT_FALSE(fromA.at(QStringLiteral("trial balance")).isEmpty());
        EXPECT_FALSE(fromA.at(QStringLiteral("open lots")).isEmpty());
        EXPECT_EQ(joined(differences(fromA, fromB)), "");
        BookView rowsA = syncedRows(*a->ui);
        BookView rowsB = syncedRows(*b->ui);
        if (!withPasswords) {
            rowsA.erase(QStringLiteral("users"));
            rowsB.erase(QStringLiteral("users"));
        }
        EXPECT_EQ(joined(differences(rowsA, rowsB)), "");
    }

    std::unique_ptr<SyncBackend> backend;
    QString cloudTenant;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AccountManager> manager;
    std::unique_ptr<SyncDevice> a;
    std::unique_ptr<SyncDevice> b;
    QString aTenant;
    // Empty until the activate hook runs.
    std::optional<AccountMeta> restored;
    QElapsedTimer restoreClock;
    int revealed = 0;
    int cleared = 0;
    // Starts at -1 so that a local sign-in that was never tried cannot pass for one that saw 0
    // rows.
    qint64 signInUsersSeen = -1;
    qint64 signInSettingsSeen = -1;
    QStringList errors;
};

// Every table holding rows is sent and written by a pulled change, or belongs to the device.
void expectEveryTableTravelsOrIsLocal(AppDatabase& db)
{
    const std::set<QString> pushed = pushedTables();
    const std::set<QString> pulled = pulledTables();
    // Looks at tables that hold rows, so an empty table escapes the check. A new table has to
    // appear in both the pushed and the pulled set, or in deviceLocalTables(), or it is named here
    // as soon as it has a row.
    for (const QString& table : tablesWithRows(db)) {
        if (deviceLocalTables().contains(table))
            continue;
        EXPECT_TRUE(pushed.contains(table)) << table.toStdString() << " holds rows that are never sent";
        EXPECT_TRUE(pulled.contains(table)) << table.toStdString() << " holds rows that no pulled change writes";
    }
}

// Needs no sync and no second device: it compares A's generated book with the table lists. The
// counts come first because a table without rows would drop out of the second check unnoticed.
TEST_P(TwoDevicesTest, EveryTableTheBookWroteTravelsOrBelongsToTheDevice)
{
    // The book mixes every kind of document the comparison is meant to cover.
    for (const char* table : {"sales_invoices", "purchase_invoices", "transits", "transit_expenses", "sales_returns",
                              "purchase_returns", "stock_adjustments", "expenses", "cash_flow", "inventory_lots", "users"})
        EXPECT_GT(a->ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).scalar().toInt(),
                  0)
            << table;
    expectEveryTableTravelsOrIsLocal(*a->ui);
}

// Follows changes in both directions: A's whole book reaches B through the restore, then an edit,
// a delete and the new password hash go from B to A.
TEST_P(TwoDevicesTest, ARestoredDeviceKeepsTheSameBooksBothWays)
{
    ASSERT_NO_FATAL_FAILURE(firstSyncOfA());
    ASSERT_NO_FATAL_FAILURE(restoreB());
    logPullRate();
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(b->ui->getPref(QStringLiteral("tenant_id")), cloudTenant) << "the restored file keeps the cloud's tenant";
    EXPECT_EQ(b->ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM sales_invoices WHERE tenant_id <> ?"), {cloudTenant})
                  .scalar()
                  .toInt(),
              0);
    // The cloud password became the owner's local one on B, and travels back to A with B's push.
    const auto ownerOnB = b->ui->users().selectOne(Query{.where = QStringLiteral("\"email\" = ?"), .args = {ownerEmail}});
    ASSERT_TRUE(ownerOnB.has_value());
    // Verified against the stored hash, which also explains why the next comparison leaves users
    // out.
    EXPECT_TRUE(verifyPassword(cloudPassword, ownerOnB->passwordHash.value_or(QString())));
    expectSameBooks("after the restore", false);

    // An edit and a delete on B, through the service the expense screens use.
    const SqlResult expenses
        = b->ui->customSelect(QStringLiteral("SELECT id, expense_type_id FROM expenses ORDER BY id LIMIT 2"));
    // Two different rows are needed, one to edit and one to delete; ordering by id makes the
    // choice repeatable.
    ASSERT_EQ(expenses.rows.size(), 2u);
    ExpenseService onB(*b->ui, cloudTenant);
    ExpenseRequest edit;
    // The expense keeps the type it had, so the edit changes the other fields and cannot fail on
    // an unknown type.
    edit.expenseTypeId = expenses.rows[0][1].toText();
    edit.amount = 1234.56;
    edit.paymentMethod = QStringLiteral("cash");
    edit.expenseDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    edit.notes = QStringLiteral("Edited on the second computer");
    onB.updateExpense(expenses.rows[0][0].toText(), edit);
    onB.deleteExpense(expenses.rows[1][0].toText());
    // No backfill runs on B here, so these pending rows come from the service's own writes.
    EXPECT_GT(pending(*b->ui), 0);

    ASSERT_NO_FATAL_FAILURE(syncBThenA());

    // Exactly one row: the edit must change A's expense in place, neither losing it nor adding a
    // second.
    EXPECT_EQ(
        a->ui->customSelect(QStringLiteral("SELECT amount, notes FROM expenses WHERE id = ?"), {expenses.rows[0][0].toText()})
            .rows.size(),
        1u);
    EXPECT_EQ(a->ui->customSelect(QStringLiteral("SELECT notes FROM expenses WHERE id = ?"), {expenses.rows[0][0].toText()})
                  .scalar()
                  .toText(),
              QStringLiteral("Edited on the second computer"));
    EXPECT_EQ(a->ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE id = ?"), {expenses.rows[1][0].toText()})
                  .scalar()
                  .toInt(),
              0);
    // Users are compared this time, because B's push has carried the owner's new hash to A.
    expectSameBooks("after the edit and the delete");
    expectEveryTableTravelsOrIsLocal(*a->ui);
    expectEveryTableTravelsOrIsLocal(*b->ui);
}

// Cancelling a sale moves the paying account's balance; the other device must see the same one.
TEST_P(TwoDevicesTest, ASaleCancelledOnOneDeviceMovesTheSameBalancesOnTheOther)
{
    ASSERT_NO_FATAL_FAILURE(firstSyncOfA());
    ASSERT_NO_FATAL_FAILURE(restoreB());
    // A sale cancelled on B: its stock, money and journal turned round.
    const QString sale
        = b->ui
              ->customSelect(QStringLiteral("SELECT id FROM sales_invoices WHERE payment_status <> 'cancelled' AND id NOT IN "
                                            "(SELECT original_invoice_id FROM sales_returns WHERE original_invoice_id IS NOT "
                                            "NULL) ORDER BY invoice_number LIMIT 1"))
              .scalar()
              .toText();
    // The query passes over sales already cancelled and sales with a return. Its IS NOT NULL
    // matters: one NULL in a NOT IN list makes the condition true for no row, and no sale would be
    // found.
    ASSERT_FALSE(sale.isEmpty());
    SaleReturnService(*b->ui, cloudTenant).cancelSale(sale);
    ASSERT_NO_FATAL_FAILURE(syncBThenA());
    EXPECT_EQ(
        a->ui->customSelect(QStringLiteral("SELECT payment_status FROM sales_invoices WHERE id = ?"), {sale}).scalar().toText(),
        QStringLiteral("cancelled"));
    expectSameBooks("after the cancelled sale");
}

TEST_P(TwoDevicesTest, TheSignInScreenLetsTheOwnerInOnceUsersAndSettingsHaveArrived)
{
    ASSERT_NO_FATAL_FAILURE(firstSyncOfA());
    CloudLoginScreen* screenSeen = nullptr;
    CloudSignInSetup setup;
    setup.client = client.get();
    setup.credentials = &credentialStore();
    setup.hooks = hooksFor([&](const RestoreSyncState& s) { screenSeen->onSyncState(s); });
    // These two hooks are left empty, so the test judges the outcome by the closed signal and the
    // screen's stage instead of by revealed and errors.
    setup.hooks.revealWorkspace = nullptr;
    setup.hooks.showError = nullptr;
    auto* screen = new CloudLoginScreen(*manager, setup);
    NotificationHost host(screen);
    screenSeen = screen;
    int closed = 0;
    QObject::connect(screen, &CloudLoginScreen::closed, [&] { ++closed; });
    host.show();
    screen->emailField()->setText(ownerEmail);
    screen->passwordField()->setText(cloudPassword);
    screen->loginButton()->click();
    // A failed sign-in brings the screen back to Form, which ends the wait early; the check on
    // closed then tells the two outcomes apart.
    ASSERT_TRUE(processEventsUntil([&] { return closed == 1 || screen->stage() == CloudSignInStage::Form; }, 60000));
    ASSERT_EQ(closed, 1) << "the screen went back to its form";
    // The owner was let in with users and settings present, before the rest of the book.
    EXPECT_EQ(signInUsersSeen, a->ui->users().count());
    // Equal to A's count at the moment of sign-in, so the settings were complete by then and not
    // merely on their way.
    EXPECT_EQ(signInSettingsSeen, a->ui->posSettings().count());
    EXPECT_TRUE(b->lastReport().criticalReady);
    // The screen closes once the critical part is there, so the invoice counts can be compared
    // only after the job has ended.
    ASSERT_TRUE(b->waitUntilJobEnds());
    EXPECT_EQ(b->lastReport().status, QStringLiteral("idle"));
    EXPECT_EQ(b->ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM sales_invoices")).scalar().toInt(),
              a->ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM sales_invoices")).scalar().toInt());
    EXPECT_EQ(cleared, 0);
    // The restore must leave one business in the list, tied to the cloud's tenant, and no
    // half-made second entry.
    ASSERT_EQ(manager->accounts().size(), 1);
    EXPECT_EQ(manager->accounts()[0].cloudTenantId, cloudTenant);
}

// Runs each test against both backends. The backend's name becomes the test's suffix, so the names
// must be distinct and made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Services, TwoDevicesTest, ::testing::Values(BackendKind::canned, BackendKind::real),
                         [](const ::testing::TestParamInfo<BackendKind>& info) { return std::string(backendName(info.param)); });

} // namespace
