/*
 * Runs several simulated shop computers against one cloud backend and checks that their books
 * agree. makeFirst generates a business file, links it to a cloud tenant and uploads it;
 * restoreAnother then adds computers by restoring that tenant through the sign-in flow, so
 * makeFirst has to come first. Computers are kept in creation order, and index 0 is the reference
 * that the others are compared with. tradeInTurn and settleAll drive the syncs through syncNow,
 * and expectSameBooks makes the final comparison.
 */
#include "cloud/cloud_shop_fixture.h"

#include "business_generator.h"
#include "cloud/cloud_calls.h"
#include "database/sqlcipher_setup.h"
#include "domain/accounting/expense_service.h"
#include "domain/trade/sale_service.h"
#include "domain/users/staff_account_service.h"
#include "domain/users/staff_actor.h"
#include "integration/two_devices_fixture.h"
#include "platform/api/cloud_restore_flow.h"
#include "platform/api/manager_account_book.h"
#include "platform/business_files/credential_store.h"
#include "platform/sync/full_backfill.h"
#include "support/wait.h"

#include <QJsonObject>
#include <QTimer>

namespace {

std::string joined(const QStringList& lines)
{
    return lines.join(QStringLiteral("\n")).toStdString();
}

} // namespace

// The backend is either the canned one or a real service process on a new database in a cluster.
// The canned branch returns early, so cluster, conninfo and service stay untouched there. In both
// branches the client is built last, because serviceAddress() is read once the backend exists.
void CloudShopTest::SetUp()
{
    TempFolderTest::SetUp();
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    if (kind == BackendKind::canned) {
        canned = makeSyncBackend(BackendKind::canned);
        client = std::make_unique<ApiClient>(serviceAddress(), credentialStore(), [] { return std::optional<BusinessDevice>(); });
        return;
    }
    // A cluster chosen before SetUp runs is kept; otherwise the shared one is used. Either way the
    // test gets its own database inside it.
    if (!cluster)
        cluster = &sharedCluster();
    ASSERT_TRUE(cluster->start()) << cluster->error().toStdString();
    const QByteArray database = cluster->createDatabase();
    ASSERT_FALSE(database.isEmpty()) << cluster->error().toStdString();
    conninfo = cluster->conninfo(database);
    service = std::make_unique<CloudServiceProcess>(conninfo);
    ASSERT_TRUE(service->start()) << service->output().toStdString();
    client = std::make_unique<ApiClient>(serviceAddress(), credentialStore(), [] { return std::optional<BusinessDevice>(); });
}

// The computers go first, so their sync devices are gone before the service they talk to is
// stopped.
void CloudShopTest::TearDown()
{
    computers.clear();
    client.reset();
    service.reset();
}

qint64 CloudShopTest::pending(const Computer& computer) const
{
    return computer.db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status <> 'synced'")).scalar().toInt();
}

// A timeout comes back as the text "no end" instead of a status, so a caller that compares the
// result with "idle" fails on a hang as well as on a failed sync.
QString CloudShopTest::syncNow(Computer& computer, int limitMs)
{
    computer.sync->send(SyncNowCmd{});
    if (!computer.sync->waitUntilJobEnds(limitMs))
        return QStringLiteral("no end");
    return computer.sync->lastReport().status;
}

void CloudShopTest::makeFirst(qint64 invoices)
{
    GeneratorOptions options;
    options.invoices = invoices;
    options.products = 10;
    options.parties = 6;
    options.seed = 41;
    options.path = path(QStringLiteral("first.db"));
    options.password = QStringLiteral("first-file-pw");
    options.documentsPerTransaction = 50;
    // The generator has to produce more documents than invoices, so the file holds other kinds of
    // document as well.
    ASSERT_GT(generateBusiness(options).documents, invoices);

    QString key;
    if (canned) {
        key = canned->linkFirstDevice(QStringLiteral("computer-1"), ownerEmail, cloudPassword, QStringLiteral("Amina Traders"));
        tenant = canned->tenantId();
    } else {
    const CloudAnswer registered = CloudCalls(service->address())
                                       .post(QStringLiteral("/api/mobile/v1/register"),
                                             QJsonObject{{"deviceId", "computer-1"}, {"machineId", "machine-1"},
                                                         {"platform", "windows"}, {"tenantName", "Amina Traders"},
                                                         {"name", "Amina"}, {"email", ownerEmail}, {"password", cloudPassword}});
    ASSERT_EQ(registered.status, 200) << registered.body.toStdString();
    const QJsonObject data = registered.json().value(QLatin1String("data")).toObject();
    tenant = data.value(QLatin1String("tenantId")).toString();
    key = data.value(QLatin1String("apiKey")).toString();
    }

    Computer first;
    first.sync = std::make_unique<SyncDevice>(options.path, databaseKeyForPassword(options.password),
                                              SyncCredentials{serviceBaseUrl(), std::nullopt, std::nullopt});
    AppDatabase& db = *first.sync->ui;
    // The generated file already has its own tenant id, and the first computer keeps it in its
    // prefs. The id issued by the backend goes into the tenant member, which restoreAnother later
    // expects in a restored file.
    const QString localTenant = db.customSelect(QStringLiteral("SELECT tenant_id FROM accounts LIMIT 1")).scalar().toText();
    db.setPref(QStringLiteral("tenant_id"), localTenant);
    db.setPref(QStringLiteral("device_id"), QStringLiteral("computer-1"));
    db.setPref(QStringLiteral("device_api_key"), key);
    StaffUserInput owner;
    owner.name = QStringLiteral("Amina");
    owner.email = ownerEmail;
    owner.role = QStringLiteral("admin");
    owner.password = QStringLiteral("a local pw");
    // The owner shares the cloud account's email but has a separate local password. The user is
    // created before the backfill, so it is already in the file when backfillFullSync runs.
    StaffAccountService(db, localTenant, StaffActor{QStringLiteral("setup"), QStringLiteral("admin"), {}, true}).createUser(owner);
    ASSERT_TRUE(first.sync->start());
    backfillFullSync(db, localTenant);
    computers.push_back(std::move(first));
    ASSERT_EQ(syncNow(computers[0]), QStringLiteral("idle")) << computers[0].sync->lastReport().message.value_or(QString()).toStdString();
    ASSERT_EQ(pending(computers[0]), 0);
}

void CloudShopTest::restoreAnother()
{
    // Numbering continues from the computers already present: with one in the list, the next uses
    // the folder Documents-2.
    const int number = static_cast<int>(computers.size()) + 1;
    Computer computer;
    computer.manager = std::make_unique<AccountManager>(path(QStringLiteral("Documents-%1").arg(number)));
    ManagerAccountBook book(*computer.manager);
    std::optional<AccountMeta> restored;
    QStringList errors;
    int revealed = 0;
    // The hooks are built before the flow they report to, so they reach it through this pointer,
    // which is set right after the flow is constructed.
    CloudRestoreFlow* flowSeen = nullptr;
    CloudRestoreHooks hooks;
    hooks.activate = [&](const ProvisionedAccount& provisioned) { restored = provisioned.account; };
    hooks.startInitialSync = [&] {
        // The zero timer puts off creating the sync device until control is back in the event
        // loop, after this hook has returned. It relies on activate having filled restored, whose
        // dbPath names the file to open.
        QTimer::singleShot(0, [&] {
            computer.sync = std::make_unique<SyncDevice>(restored->dbPath, AccountManager::passwordToHexKey(cloudPassword),
                                                         SyncCredentials{serviceBaseUrl(), canned ? canned->restoredDeviceKey() : std::nullopt,
                                                                         std::nullopt});
            // Connected before start(), so that the flow hears of progress from the first report
            // on.
            computer.sync->onReport = [&](const SyncStateSnapshot& s) {
                flowSeen->onSyncState(RestoreSyncState{s.status, s.criticalReady, s.restoredCount, s.message});
            };
            if (computer.sync->start())
                computer.sync->send(InitialSyncCmd{});
        });
    };
    hooks.signInLocally = [](const QString&, const QString&) { return true; };
    hooks.clearActive = [] {};
    hooks.revealWorkspace = [&] { ++revealed; };
    hooks.showError = [&](const QString& text) { errors.append(text); };
    CloudRestoreFlow flow(*client, credentialStore(), book, std::move(hooks));
    flowSeen = &flow;
    flow.submit(ownerEmail, cloudPassword);
    ASSERT_TRUE(processEventsUntil([&] { return revealed == 1 || !errors.isEmpty(); }, 120000));
    ASSERT_EQ(errors, QStringList());
    // Revealing the workspace does not prove that the sync job is over, so its end is awaited
    // separately before the status is read.
    ASSERT_TRUE(computer.sync->waitUntilJobEnds(120000));
    ASSERT_EQ(computer.sync->lastReport().status, QStringLiteral("idle"));
    // The callback uses flowSeen, which points to a local object. It must be cleared before this
    // function returns, because the SyncDevice lives on in computers.
    computer.sync->onReport = nullptr;
    ASSERT_EQ(computer.db().getPref(QStringLiteral("tenant_id")), tenant);
    computers.push_back(std::move(computer));
}

void CloudShopTest::settleAll()
{
    // Two rounds: the first sends what each holds, the second takes what the later ones sent.
    for (int round = 0; round < 2; ++round)
        for (Computer& computer : computers) {
            const QString status = syncNow(computer);
            ASSERT_EQ(status, QStringLiteral("idle")) << computer.sync->lastReport().message.value_or(QString()).toStdString();
        }
    for (const Computer& computer : computers)
        EXPECT_EQ(pending(computer), 0);
}

// Posts one cash sale of a single unit, paid in full, and one expense. The round picks the
// product, date and amount: round 31 takes offset 1 (31 % 3), 4 June (1 + 31 % 28) and an expense
// of 41.25. The % 28 keeps dates within June.
void CloudShopTest::sellAndPost(Computer& computer, int round)
{
    AppDatabase& db = computer.db();
    const QString tenantId = db.getPref(QStringLiteral("tenant_id")).value_or(QString());
    // Rounds rotate through the three best-stocked rows, so at least three must qualify. Ordering
    // by product_id as well settles ties between equal quantities.
    const SqlResult stocked = db.customSelect(
        QStringLiteral("SELECT s.product_id, s.warehouse_id, p.name_en, p.selling_price FROM product_warehouse_stock s "
                       "JOIN products p ON p.id = s.product_id WHERE s.quantity >= 2 AND p.selling_price > 0 "
                       "ORDER BY s.quantity DESC, s.product_id LIMIT 1 OFFSET ?"),
        {round % 3});
    ASSERT_EQ(stocked.rows.size(), 1u);
    const double price = stocked.rows[0][3].toReal();
    SalesInvoiceRequest sale;
    SaleLineInput line;
    line.productId = stocked.rows[0][0].toText();
    line.warehouseId = stocked.rows[0][1].toText();
    line.nameEn = stocked.rows[0][2].toText();
    line.qty = 1;
    line.baseQty = 1;
    line.unitPrice = price;
    line.lineTotal = price;
    sale.lines.push_back(line);
    sale.warehouseId = line.warehouseId;
    sale.invoiceDate = QDateTime(QDate(2025, 6, 1 + round % 28), QTime(12, 0));
    sale.subtotal = price;
    sale.total = price;
    sale.amountPaid = price;
    createSalesInvoice(db, tenantId, sale);
    // The expense last: the paying account's new balance must reach the other computers with
    // the expense's own changes.
    const QString expenseType = db.customSelect(QStringLiteral("SELECT id FROM expense_types ORDER BY id LIMIT 1")).scalar().toText();
    ASSERT_FALSE(expenseType.isEmpty());
    ExpenseRequest expense;
    expense.expenseTypeId = expenseType;
    expense.amount = 10.25 + round;
    expense.paymentMethod = QStringLiteral("cash");
    expense.expenseDate = QDateTime(QDate(2025, 6, 1 + round % 28), QTime(11, 0));
    expense.notes = QStringLiteral("round %1").arg(round);
    ExpenseService(db, tenantId).recordExpense(expense);
}

// Runs rounds from up to but not including to. Each computer syncs before trading, to work on what
// the others have sent, and again afterwards, so the next one can receive its documents. With 0 to
// 3 and two computers, that makes six sales and six expenses.
void CloudShopTest::tradeInTurn(int from, int to)
{
    for (int round = from; round < to; ++round)
        for (Computer& computer : computers) {
            ASSERT_EQ(syncNow(computer), QStringLiteral("idle"));
            // A fatal assertion inside sellAndPost only leaves that function, so this wrapper is
            // what stops the loop.
            ASSERT_NO_FATAL_FAILURE(sellAndPost(computer, round));
            ASSERT_EQ(syncNow(computer), QStringLiteral("idle"));
        }
}

void CloudShopTest::expectSameBooks(const char* when, bool withUsers)
{
    SCOPED_TRACE(when);
    BookView first = ownerView(computers[0].db());
    BookView firstRows = syncedRows(computers[0].db());
    const auto leaveOutUsers = [withUsers](BookView& view) {
        if (!withUsers)
            view.erase(QStringLiteral("users"));
    };
    leaveOutUsers(first);
    leaveOutUsers(firstRows);
    // Two empty books would also compare as equal, so the reference must have a trial balance with
    // content.
    EXPECT_FALSE(first.at(QStringLiteral("trial balance")).isEmpty());
    for (size_t i = 1; i < computers.size(); ++i) {
        SCOPED_TRACE("computer " + std::to_string(i + 1));
        BookView view = ownerView(computers[i].db());
        BookView rows = syncedRows(computers[i].db());
        leaveOutUsers(view);
        leaveOutUsers(rows);
        // Comparing the joined differences with an empty string makes a failure print the
        // differing lines themselves.
        EXPECT_EQ(joined(differences(first, view)), "");
        EXPECT_EQ(joined(differences(firstRows, rows)), "");
    }
}
