/*
 * Runs the business list screen through its flows: importing a file, opening a business on another
 * host, creating, pinning, moving, locating and deleting. The fixture builds an AccountManager, an
 * AccountListScreen on top of it and a NotificationHost whose queue notes() reads. Callbacks set
 * on the screen answer in place of dialogs and record what was asked. Opening ends with the
 * openFinished signal and card actions may end after a reload, so tests process events until the
 * expected state appears. The LAN tests use loopback sockets, and two of them run a real
 * LocalHostServer.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/business_list/account_card.h"
#include "features/business_list/account_list_screen.h"
#include "features/business_list/cloud_login_screen.h"
#include "features/business_list/connect_database_screen.h"
#include "features/business_list/create_account_screen.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "platform/lan/host_live_connector.h"
#include "platform/lan/local_host_server.h"
#include "platform/lan/network_discovery.h"
#include "support/lan_test_host.h"
#include "support/manual_sync_timers.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/widgets/notification_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>

namespace list_screen_flows_test {

namespace {

class ListScreenFlowsTest : public TempFolderTest {
protected:
    // The order matters: the manager needs the temporary folder, the screen works on the manager,
    // and the host is built around the screen. The callback for an opened local business does
    // nothing, because the tests watch openFinished instead.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        m_manager = std::make_unique<AccountManager>(path(QStringLiteral("Documents")));
        m_screen = new AccountListScreen(*m_manager, [](std::shared_ptr<BusinessDatabase>, AccountMeta) {});
        m_host = std::make_unique<NotificationHost>(m_screen);
    }
    // The active business is closed before the base class ends the temporary folder, so its file
    // is no longer in use. The remote flag is static and would otherwise carry over into the next
    // test.
    void TearDown() override
    {
        m_host.reset();
        m_manager->closeActive();
        ActiveAccount::setRemoteConnected(false);
        TempFolderTest::TearDown();
    }

    // The titles come in queue order with the newest last, which is why tests read notes().back()
    // for the latest answer.
    QStringList notes() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    // A business a host serves, guarded by the LAN password "front-desk".
    std::shared_ptr<BusinessDatabase> servedBusiness()
    {
        auto business
            = std::make_shared<BusinessDatabase>(path(QStringLiteral("served.db")), databaseKeyForPassword(QStringLiteral("pw")));
        // The file is opened before the settings are written, because they go into tables of the
        // open database.
        business->waitUntilOpen();
        business->call([](AppDatabase& db) {
            // Guests must give the LAN password stored here, which is separate from the password
            // that encrypts the file. The business name is what a scan later reports to them.
            db.customStatement(
                QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES "
                               "('s1', 't', 'lan_password', 'front-desk'), ('s2', 't', 'business_name', 'Baraki Traders')"));
        });
        return business;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    std::unique_ptr<AccountManager> m_manager;
    AccountListScreen* m_screen = nullptr;
    std::unique_ptr<NotificationHost> m_host;
};

TEST_F(ListScreenFlowsTest, ImportRefusesWhatIsNoBusinessFileAndListsOneThatIs)
{
    const QString plain = path(QStringLiteral("plain.sqlite"));
    {
        // The scope closes the connection, so the file is complete and free before the import
        // reads it.
        auto connection = SqliteExecutor::openPlain(plain);
        connection->execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    }
    const QString random = writeFile(QStringLiteral("random.db"), QByteArray(8192, '\x5a'));
    const QString business = path(QStringLiteral("Shop.sqlite3"));
    // This makes a genuine encrypted file: a business is created, its file copied under another
    // name and extension, and the business deleted. The list is then empty, so an entry that
    // appears later can only come from the import.
    m_manager->createAccount(QStringLiteral("Source"), QStringLiteral("secret1"));
    QFile::copy(m_manager->accounts()[0].dbPath, business);
    m_manager->deleteAccount(m_manager->accounts()[0]);

    QString picked;
    QString proposed;
    QString password = QStringLiteral("secret1");
    m_screen->setImportFilePicker([&] { return picked; });
    // The asker receives the name taken from the file and hands it back with blanks around it; the
    // imported entry must carry it trimmed.
    m_screen->setImportDetailsAsker([&](const QString& name) {
        proposed = name;
        return std::optional<ImportDetails>(ImportDetails{QStringLiteral("  ") + name + QStringLiteral(" "), password});
    });

    struct Case {
        const char* what;
        QString file;
        const char* passwordUsed;
        QString note;
    };
    // The last case is a good file with a wrong password. It gets the same message as random
    // bytes, since an encrypted file that does not decrypt looks like noise.
    const Case refused[] = {
        {"a missing file", path(QStringLiteral("gone.db")), "secret1", QStringLiteral("File not found")},
        {"a plain SQLite file", plain, "secret1",
         QStringLiteral("Import failed: This file is a plain SQLite database, not an encrypted Kestrovan business file.")},
        {"random bytes", random, "secret1",
         QStringLiteral("Import failed: This file is not a Kestrovan business file, or the password does not open it.")},
        {"a wrong password", business, "wrong-1",
         QStringLiteral("Import failed: This file is not a Kestrovan business file, or the password does not open it.")},
    };
    for (const Case& c : refused) {
        picked = c.file;
        password = QString::fromUtf8(c.passwordUsed);
        // The import is finished when this returns, so the notice and the list can be read without
        // processing events.
        m_screen->runImport();
        ASSERT_FALSE(notes().isEmpty()) << c.what;
        EXPECT_EQ(notes().back(), c.note) << c.what;
        EXPECT_TRUE(m_manager->accounts().isEmpty()) << c.what;
    }

    picked = business;
    password = QStringLiteral("secret1");
    m_screen->runImport();
    EXPECT_EQ(proposed, QStringLiteral("Shop"));
    EXPECT_EQ(notes().back(), QStringLiteral("\"Shop\" imported successfully!"));
    ASSERT_EQ(m_screen->state().accounts().size(), 1);
    EXPECT_EQ(m_screen->state().accounts()[0].name, QStringLiteral("Shop"));
    EXPECT_TRUE(QFile::exists(business)) << "the chosen file itself stays";
    // The entry points at a copy made by the import and not at the chosen file, which stays in its
    // place.
    EXPECT_NE(m_screen->state().accounts()[0].dbPath, business);
}

TEST_F(ListScreenFlowsTest, RemoteOpenAsksTheHostPasswordUntilItIsAccepted)
{
    LanTestHost host(QStringLiteral("front-desk"));
    const QString hostFile = path(QStringLiteral("host.db"));
    // The host here only checks passwords. This connector supplies the database by opening a local
    // encrypted file, so the test covers the asking and not the transfer of data.
    m_manager->setLiveConnector(std::make_unique<HostLiveConnector>([hostFile](const QString&, int, const QString&, QObject*,
                                                                               const LiveDatabaseConnector::Done& done) {
        auto connection
            = std::shared_ptr<SqliteExecutor>(SqliteExecutor::openEncrypted(hostFile, AccountManager::passwordToHexKey({})));
        // The deleter captures the connection. AppDatabase refers to it without owning it, so the
        // connection has to live until the database object is deleted.
        done(std::shared_ptr<AppDatabase>(new AppDatabase(*connection), [connection](AppDatabase* db) { delete db; }), nullptr);
    }));
    std::optional<AccountMeta> opened;
    m_screen->setRemoteOpened([&](std::shared_ptr<AppDatabase> db, AccountMeta meta) {
        EXPECT_TRUE(db);
        opened = meta;
    });
    QList<bool> asked;
    // One wrong answer, then the right one. Once the list is used up the asker returns nothing,
    // which stands for cancelling the dialog.
    QStringList answers = {QStringLiteral("guess"), QStringLiteral("front-desk")};
    m_screen->setHostPasswordAsker([&](bool refusedBefore) {
        asked.append(refusedBefore);
        return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
    });
    const AccountMeta entry
        = AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Front Desk"), host.port());
    m_screen->setConnectPage([&] { return std::optional<AccountMeta>(entry); });
    std::optional<bool> finished;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { finished = ok; });

    emit m_screen->connectRequested();
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }, 10000));
    EXPECT_TRUE(*finished);
    EXPECT_EQ(asked, QList<bool>({false, true})) << "the refusal line shows only after a refused password";
    // The first try is made with an empty password before anybody is asked. Its refusal does not
    // count as a refused password, so the first question comes with false and the second with
    // true.
    EXPECT_EQ(host.passwordsTried(), QStringList({"", "guess", "front-desk"}));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->name, QStringLiteral("Front Desk"));
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_TRUE(m_manager->accounts().isEmpty()) << "a host's entry is not listed";

    // Cancelling the dialog ends quietly.
    finished.reset();
    // The answers are used up by now, so the asker cancels. The opening must end with false and
    // without a notice.
    m_screen->openAccount(entry);
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }, 10000));
    EXPECT_FALSE(*finished);
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(ListScreenFlowsTest, ABusinessServedByARealHostOpensLiveAndIsLostWhenTheHostStops)
{
    auto business = servedBusiness();
    LocalHostServer::Options options;
    // Port 0 lets the system choose a free port; listeningPort() tells which one the entry has to
    // use.
    options.httpPort = 0;
    options.discoveryPort = 0;
    LocalHostServer host(options);
    host.start(business);
    ASSERT_TRUE(host.state().running) << host.state().error.value_or(QString()).toStdString();

    std::shared_ptr<AppDatabase> live;
    m_screen->setRemoteOpened([&](std::shared_ptr<AppDatabase> db, AccountMeta) { live = db; });
    QList<bool> asked;
    m_screen->setHostPasswordAsker([&](bool refusedBefore) {
        asked.append(refusedBefore);
        return std::optional<QString>(QStringLiteral("front-desk"));
    });
    std::optional<bool> finished;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { finished = ok; });
    m_screen->openAccount(
        AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Front Desk"), host.listeningPort()));
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }, 10000));
    EXPECT_TRUE(notes().isEmpty()) << notes().join(u'|').toStdString();
    EXPECT_TRUE(*finished);
    // One question is enough: the silent try without a password is refused, then the given one is
    // accepted.
    EXPECT_EQ(asked, QList<bool>({false}));
    ASSERT_TRUE(live);
    EXPECT_TRUE(ActiveAccount::remoteConnected());
    // Written through the guest's connection and read through the host's own database, which shows
    // that both work on the same data and not on a copy.
    live->setPref(QStringLiteral("from_the_list"), QStringLiteral("1"));
    EXPECT_EQ(business->call([](AppDatabase& db) { return db.getPref(QStringLiteral("from_the_list")); }), QStringLiteral("1"));

    // The signal is a running count shared by the whole process, so the test compares it with its
    // value from before the host stops.
    const int lostBefore = ActiveAccount::remoteConnectionLost().get();
    host.stop();
    EXPECT_TRUE(processEventsUntil([&] { return ActiveAccount::remoteConnectionLost().get() == lostBefore + 1; }));
    EXPECT_FALSE(ActiveAccount::remoteConnected());
    // The test's own reference is dropped first, so that it does not keep the lost database alive
    // while the manager closes it.
    live.reset();
    m_manager->closeActive();
    // Back on the list, the user is told why.
    auto back = std::make_unique<AccountListScreen>(*m_manager, [](std::shared_ptr<BusinessDatabase>, AccountMeta) {});
    EXPECT_TRUE(processEventsUntil(
        [&] { return notes().contains(QStringLiteral("Connection to the host database was lost. You have been logged out.")); }));
}

TEST_F(ListScreenFlowsTest, AHostFoundByAScanIsCheckedAndOpenedLiveWithItsPassword)
{
    auto business = servedBusiness();
    // The host tells the port it serves on, so the scan leads to it.
    LocalHostServer::Options options;
    options.discoveryPort = 0;
    options.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    // A port found free may be taken by a test running beside this one before the host binds it.
    std::unique_ptr<LocalHostServer> hosted;
    // At most ten tries, each with a newly found port and a new server object; the loop ends as
    // soon as one is running.
    for (int attempt = 0; attempt < 10 && !(hosted && hosted->state().running); ++attempt) {
        // The port is kept in the options because the tile is compared with it later; it is the
        // port of the last try, the one that succeeded.
        options.httpPort = static_cast<quint16>(closedLocalPort());
        hosted = std::make_unique<LocalHostServer>(options);
        hosted->start(business);
    }
    LocalHostServer& host = *hosted;
    ASSERT_TRUE(host.state().running) << host.state().error.value_or(QString()).toStdString();
    // The discovery port was chosen by the system too, so the scan has to be pointed at it below.
    const quint16 discoveryPort = host.discoveryListeningPort();

    std::optional<AccountMeta> opened;
    std::shared_ptr<AppDatabase> live;
    m_screen->setRemoteOpened([&](std::shared_ptr<AppDatabase> db, AccountMeta meta) {
        live = db;
        opened = meta;
    });
    QList<bool> asked;
    m_screen->setHostPasswordAsker([&](bool refusedBefore) {
        asked.append(refusedBefore);
        return std::optional<QString>(QStringLiteral("front-desk"));
    });
    std::optional<bool> finished;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { finished = ok; });

    m_screen->findChild<QPushButton*>(QStringLiteral("nav_connect"))->click();
    auto* page = qobject_cast<ConnectDatabaseScreen*>(m_screen->currentPage());
    ASSERT_TRUE(page);
    // Declared before the discovery object, which keeps a pointer to it: locals are destroyed in
    // reverse order, so the timers outlive their user.
    ManualSyncTimers timers;
    NetworkDiscovery::Options scanOptions;
    scanOptions.timers = &timers;
    // With no interface addresses the scan does not depend on the network of the machine that runs
    // the test.
    scanOptions.interfaceAddresses = [] { return QList<QHostAddress>(); };
    // The address and port meant by the scan are ignored, and the datagram goes to the host on
    // loopback. Success means that the whole datagram was sent, since a short write would return
    // another length.
    scanOptions.send = [discoveryPort](QUdpSocket& socket, const QByteArray& datagram, const QHostAddress&, quint16) {
        return socket.writeDatagram(datagram, QHostAddress(QStringLiteral("127.0.0.1")), discoveryPort) == datagram.size();
    };
    NetworkDiscovery discovery(scanOptions);
    page->state().setScan([&](std::function<void(QList<DiscoveredServer>)> done) { discovery.scanNetwork(std::move(done)); });

    page->findChild<QPushButton*>(QStringLiteral("scanNetwork"))->click();
    // The reply travels over a real socket and takes real time, so it is awaited first. Only then
    // is the manual clock moved on to end the scan; in the other order the scan could finish with
    // nothing found.
    ASSERT_TRUE(processEventsUntil([&] { return discovery.found().size() == 1; }));
    timers.advance(4000);
    ASSERT_EQ(page->tiles().size(), 1);
    QTest::mouseClick(page->tiles().front(), Qt::LeftButton);
    // Clicking the tile fills in the port that the host announced, so nothing is typed before
    // connecting.
    EXPECT_EQ(page->state().port(), QString::number(options.httpPort));
    page->findChild<QPushButton*>(QStringLiteral("connect"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }, 15000)) << notes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(*finished);
    EXPECT_EQ(m_screen->currentPage(), nullptr);
    ASSERT_TRUE(opened);
    // This name comes from the host's settings table, which shows that the entry was built from
    // the host's reply.
    EXPECT_EQ(opened->name, QStringLiteral("Baraki Traders"));
    EXPECT_EQ(opened->remoteHost, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(opened->dbPath.isEmpty());
    // The entry is not saved in the business list.
    const QList<AccountMeta> listed = m_manager->accounts();
    // The entry exists only for this opening. It has no local file, and the manager must not list
    // it.
    EXPECT_TRUE(std::none_of(listed.begin(), listed.end(), [&](const AccountMeta& meta) { return meta.id == opened->id; }));
    EXPECT_EQ(asked, QList<bool>({false}));
    ASSERT_TRUE(live);
    live->setPref(QStringLiteral("through_the_scan"), QStringLiteral("1"));
    EXPECT_EQ(business->call([](AppDatabase& db) { return db.getPref(QStringLiteral("through_the_scan")); }),
              QStringLiteral("1"));
    // The guest side is let go before the host stops, so the stop is not seen as a lost
    // connection.
    live.reset();
    m_manager->closeActive();
    host.stop();
}

TEST_F(ListScreenFlowsTest, AHostThatWentAwayShowsItsAddress)
{
    // A port that nothing listens on, so the connection fails without a host. The address and port
    // must appear in the one notice shown.
    const int port = closedLocalPort();
    std::optional<bool> finished;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { finished = ok; });
    m_screen->openAccount(AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Gone"), port));
    ASSERT_TRUE(processEventsUntil([&] { return finished.has_value(); }, 10000));
    EXPECT_FALSE(*finished);
    EXPECT_EQ(notes(), QStringList({QStringLiteral("Host not reachable at 127.0.0.1:%1").arg(port)}));
}

TEST_F(ListScreenFlowsTest, CreateAndCloudSignInArePagesThatReloadTheListWhenTheyClose)
{
    EXPECT_EQ(m_screen->currentPage(), nullptr);
    m_screen->findChild<QPushButton*>(QStringLiteral("nav_create"))->click();
    auto* wizard = qobject_cast<CreateAccountScreen*>(m_screen->currentPage());
    ASSERT_TRUE(wizard);
    // Added through the manager while the wizard is open, so the list screen does not know of it.
    // It can appear below only if closing the wizard loads the list again.
    m_manager->createAccount(QStringLiteral("Made Meanwhile"), QStringLiteral("secret1"));
    wizard->findChild<QToolButton*>(QStringLiteral("closeWizard"))->click();
    EXPECT_EQ(m_screen->currentPage(), nullptr);
    EXPECT_EQ(m_screen->state().accounts().size(), 1) << "closing the wizard loads the list";

    m_screen->findChild<QPushButton*>(QStringLiteral("nav_login"))->click();
    auto* cloud = qobject_cast<CloudLoginScreen*>(m_screen->currentPage());
    ASSERT_TRUE(cloud);
    // Leaving the sign-in page must return to the list, where no page is current.
    cloud->backButton()->click();
    EXPECT_EQ(m_screen->currentPage(), nullptr);

    // Connecting is a page too; its back arrow returns to the list with nothing opened.
    m_screen->findChild<QPushButton*>(QStringLiteral("nav_connect"))->click();
    auto* connectPage = qobject_cast<ConnectDatabaseScreen*>(m_screen->currentPage());
    ASSERT_TRUE(connectPage);
    connectPage->findChild<QToolButton*>(QStringLiteral("back"))->click();
    EXPECT_EQ(m_screen->currentPage(), nullptr);
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(ListScreenFlowsTest, CardsFillTheRowsOfTheWidthTheScreenIsShownAt)
{
    for (const char* name : {"One", "Two", "Three"})
        m_manager->createAccount(QString::fromUtf8(name), QStringLiteral("secret1"));
    m_screen->load();
    // The host is the window around the screen, so its width decides how many cards fit beside
    // each other.
    m_host->resize(1280, 800);
    m_host->show();
    // Cards get their places while events are processed, so the condition is tried repeatedly. The
    // count is checked first because the indexes are valid only with three cards; equal y values
    // mean one row.
    ASSERT_TRUE(processEventsUntil([&] {
        const QList<AccountCard*> cards = m_screen->cards();
        return cards.size() == 3 && cards[0]->isVisible() && cards[0]->y() == cards[1]->y() && cards[1]->y() == cards[2]->y();
    })) << "three cards stand in one row of a 1280 wide window";
}

// Finds the card by the id of its business, or gives null when none is shown. Tests look the card
// up again after each action, because a reload may replace the card objects and leave an old
// pointer dangling.
AccountCard* cardOf(AccountListScreen& screen, const QString& id)
{
    for (AccountCard* card : screen.cards())
        if (card->meta().id == id)
            return card;
    return nullptr;
}

// Chooses the entry of the card's own menu, as a click on it does; the card that delivers the
// choice must outlive that delivery.
void choose(AccountListScreen& screen, const QString& id, const QString& text)
{
    AccountCard* card = cardOf(screen, id);
    ASSERT_NE(card, nullptr) << text.toStdString();
    QMenu* menu = card->findChild<QToolButton*>(QStringLiteral("cardMenu"))->menu();
    QAction* chosen = nullptr;
    // Entries are matched by their visible text, so the caller has to use the language the menu is
    // shown in.
    for (QAction* action : menu->actions())
        if (action->text() == text)
            chosen = action;
    ASSERT_NE(chosen, nullptr) << text.toStdString();
    // A QPointer becomes null when its object is destroyed, which lets the check after trigger()
    // notice a card deleted during its own signal.
    const QPointer<AccountCard> alive(card);
    chosen->trigger();
    ASSERT_TRUE(alive) << "the card was destroyed while its menu delivered " << text.toStdString();
}

TEST_F(ListScreenFlowsTest, EveryCardActionRunsFiftyTimesThroughTheMenu)
{
    // Fifty entries whose files do not exist, one to delete in each round. The test sets a
    // confirmation but no password callback for them.
    for (int i = 0; i < 50; ++i)
        m_manager->registerAccount(path(QStringLiteral("gone-%1.db").arg(i)), QStringLiteral("Gone %1").arg(i));
    CreatedAccount shop = m_manager->createAccount(QStringLiteral("Shop"), QStringLiteral("pw-1"));
    // Creating a business returns its open database. It is closed and released here so that the
    // file can be moved.
    shop.db->close();
    shop.db.reset();
    const QString id = shop.account.id;
    const QString folders[] = {path(QStringLiteral("A")), path(QStringLiteral("B"))};
    QDir().mkpath(folders[0]);
    QDir().mkpath(folders[1]);
    int opened = 0;
    int moves = 0;
    // Counts the calls and reports success, as the counter is above zero after the first
    // increment.
    m_screen->setFolderOpener([&](const QString&) { return ++opened > 0; });
    // The picker alternates between the two folders, so each round asks for a real move. The
    // counter goes up only after the move has been checked, which keeps the expected target in
    // step with the folder that was picked.
    m_screen->setFolderPicker([&] { return folders[moves % 2]; });
    m_screen->setConfirm([](const QString&, const QString&) { return true; });
    m_screen->resize(1366, 768);
    m_screen->show();
    m_screen->load();

    // Reads the entry saved by the manager and not the one on the card, so the two can be
    // compared. An unknown id gives an empty entry.
    const auto entryOf = [&] {
        for (const AccountMeta& meta : m_manager->accounts())
            if (meta.id == id)
                return meta;
        return AccountMeta{};
    };
    for (int round = 0; round < 50; ++round) {
        const bool pinned = entryOf().pinned;
        choose(*m_screen, id, pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to Top"));
        // The card is looked up inside the condition, since pinning can rebuild the cards between
        // two tries.
        ASSERT_TRUE(processEventsUntil([&] {
            AccountCard* card = cardOf(*m_screen, id);
            return card && card->meta().pinned != pinned;
        })) << round;

        choose(*m_screen, id, QStringLiteral("Open Database Folder"));
        ASSERT_TRUE(processEventsUntil([&] { return opened == round + 1; })) << round;

        choose(*m_screen, id, QStringLiteral("Change Database Location"));
        // Only the file name is taken from the entry, so the target is right whether or not the
        // move has already changed the path.
        const QString target = QDir(folders[moves % 2]).filePath(QFileInfo(entryOf().dbPath).fileName());
        ASSERT_TRUE(processEventsUntil([&] {
            AccountCard* card = cardOf(*m_screen, id);
            return card && card->meta().dbPath == target;
        })) << round;
        ++moves;
        EXPECT_TRUE(QFile::exists(target)) << round;

        const QList<AccountCard*> cards = m_screen->cards();
        // Picks the first card that is not the shop, whatever the order, so the shop survives
        // until the end.
        const auto other = std::find_if(cards.begin(), cards.end(), [&](AccountCard* card) { return card->meta().id != id; });
        ASSERT_NE(other, cards.end()) << round;
        choose(*m_screen, (*other)->meta().id, QStringLiteral("Delete This Store"));
        // The list starts with 51 entries. Round 0 leaves 50, round r leaves 50 - r, and round 49
        // leaves one, the shop.
        ASSERT_TRUE(processEventsUntil([&] { return m_screen->state().accounts().size() == 50 - round; })) << round;
    }
    EXPECT_EQ(m_manager->accounts().size(), 1);
    EXPECT_EQ(opened, 50);
    EXPECT_EQ(cardOf(*m_screen, id)->meta().dbPath, entryOf().dbPath);
}

// The cached password does not delete: the business's own password does, checked against
// the file, and the file is kept as a dated copy that "Open Database" lists again.
TEST_F(ListScreenFlowsTest, DeleteAsksTheBusinessPasswordAndKeepsADatedCopyThatOpensAgain)
{
    CreatedAccount shop = m_manager->createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    shop.db.reset();
    m_screen->load();
    QString typed;
    QList<UnlockDialog::Purpose> asked;
    m_screen->setConfirm([](const QString&, const QString&) { return true; });
    // The callback reads the variable by reference, so the test changes the answer between two
    // attempts. The recorded purpose shows that the question was about deleting and not about
    // unlocking.
    m_screen->setFilePasswordAsker([&](const AccountMeta&, UnlockDialog::Purpose purpose) {
        asked.append(purpose);
        return std::optional<QString>(typed);
    });

    typed = QStringLiteral("secret2");
    // With a wrong password the answer is there when the call returns, and neither the file nor
    // the entry is touched. The accepted deletion below needs events processed before the list is
    // empty.
    m_screen->runCardAction(shop.account, AccountCard::CardAction::deleteStore);
    ASSERT_EQ(asked, QList<UnlockDialog::Purpose>{UnlockDialog::Purpose::deleteBusiness});
    EXPECT_EQ(notes().back(), QStringLiteral("This password does not open the database file of \"Shop\"."));
    EXPECT_TRUE(QFile::exists(shop.account.dbPath));
    EXPECT_EQ(m_manager->accounts().size(), 1);

    typed = QStringLiteral("secret1");
    m_screen->runCardAction(shop.account, AccountCard::CardAction::deleteStore);
    ASSERT_TRUE(processEventsUntil([&] { return m_screen->state().accounts().isEmpty(); }));
    EXPECT_FALSE(QFile::exists(shop.account.dbPath));
    // The notice names the business, not where its file went.
    EXPECT_EQ(notes().back(), QStringLiteral("\"Shop\" was deleted and moved to backups."));
    // The copy is found by a pattern because its name contains the time of deletion.
    const QFileInfoList kept
        = QDir(BackupService::backupsDirFor(shop.account)).entryInfoList({QStringLiteral("* deleted *.db")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString copy = kept.front().absoluteFilePath();

    m_screen->setImportFilePicker([&] { return copy; });
    m_screen->setImportDetailsAsker([](const QString&) {
        return std::optional<ImportDetails>(ImportDetails{QStringLiteral("Shop"), QStringLiteral("secret1")});
    });
    m_screen->runImport();
    ASSERT_EQ(m_screen->state().accounts().size(), 1);
    std::optional<bool> opened;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { opened = ok; });
    // No callback for the opening password is set, so the password given at import has to be
    // enough.
    m_screen->openAccount(m_screen->state().accounts()[0]);
    ASSERT_TRUE(processEventsUntil([&] { return opened.has_value(); }));
    EXPECT_TRUE(*opened);
}

// A file moved by hand: the card says so before any password, offers "Locate file…", and the
// file chosen there is checked to be this business before the entry points at it.
TEST_F(ListScreenFlowsTest, AMissingFileIsLocatedAndCheckedBeforeTheEntryPointsAtIt)
{
    CreatedAccount shop = m_manager->createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    shop.db.reset();
    // It has the same password on purpose: the password alone then cannot tell the two files
    // apart, and the check has to look at the identity of the business.
    CreatedAccount other = m_manager->createAccount(QStringLiteral("Other"), QStringLiteral("secret1"));
    other.db.reset();
    const QString moved = path(QStringLiteral("Moved/Shop.db"));
    QDir().mkpath(QFileInfo(moved).absolutePath());
    ASSERT_TRUE(QFile::rename(shop.account.dbPath, moved));
    // Without the cached password an opening has to ask, so the counter below can show that a
    // missing file is reported before any question.
    credentialStore().remove(AccountManager::passwordKey(shop.account.id));
    int askedToOpen = 0;
    m_screen->setPasswordAsker([&](const AccountMeta&) {
        ++askedToOpen;
        return std::optional<QString>(QStringLiteral("secret1"));
    });
    // Locating a file asks through this callback and opening through the one above, so the
    // questions for locating do not add to the counter.
    m_screen->setFilePasswordAsker(
        [](const AccountMeta&, UnlockDialog::Purpose) { return std::optional<QString>(QStringLiteral("secret1")); });
    m_screen->load();

    const QString missing
        = QStringLiteral("The database file of this business was not found. Use \"Locate file…\" to point it at the file.");
    m_screen->openAccount(shop.account);
    EXPECT_EQ(askedToOpen, 0);
    EXPECT_EQ(notes().back(), missing);
    // Moving needs the file as much as opening does, so it ends with the same notice.
    m_screen->runCardAction(shop.account, AccountCard::CardAction::changeLocation);
    EXPECT_EQ(notes().back(), missing);
    AccountCard* card = cardOf(*m_screen, shop.account.id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->menuTexts().contains(QStringLiteral("Locate file…")));
    EXPECT_FALSE(cardOf(*m_screen, other.account.id)->menuTexts().contains(QStringLiteral("Locate file…")));

    // The other business opens with the same password but is not this one.
    QString picked = other.account.dbPath;
    m_screen->setLocateFilePicker([&] { return picked; });
    m_screen->runCardAction(shop.account, AccountCard::CardAction::locateFile);
    EXPECT_EQ(notes().back(), QStringLiteral("This file is not the business \"Shop\", so nothing was changed."));
    picked = moved;
    m_screen->runCardAction(shop.account, AccountCard::CardAction::locateFile);
    // The new path reaches the card with a reload, so the card is fetched again on each try.
    ASSERT_TRUE(processEventsUntil([&] {
        AccountCard* shown = cardOf(*m_screen, shop.account.id);
        return shown && shown->meta().dbPath == moved;
    }));
    EXPECT_FALSE(cardOf(*m_screen, shop.account.id)->menuTexts().contains(QStringLiteral("Locate file…")));
    std::optional<bool> opened;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { opened = ok; });
    // The entry is taken from the manager because shop.account still holds the old path. The order
    // of the two entries is not assumed.
    m_screen->openAccount(m_manager->accounts()[1].id == shop.account.id ? m_manager->accounts()[1] : m_manager->accounts()[0]);
    ASSERT_TRUE(processEventsUntil([&] { return opened.has_value(); }));
    EXPECT_TRUE(*opened);
    // The single question belongs to this last opening; the attempt with the missing file asked
    // nothing.
    EXPECT_EQ(askedToOpen, 1);
}

// Three wrong passwords are answered at once; from the fourth each wait grows, and a try
// during the wait is not made.
TEST_F(ListScreenFlowsTest, WrongPasswordsMakeTheNextTryWaitLongerEachTime)
{
    // These values fit five seconds for each wrong password after the third: (4 - 3) * 5 = 5, (5 -
    // 3) * 5 = 10 and (7 - 3) * 5 = 20.
    for (const auto& [wrong, wait] : {std::pair{1, 0}, {3, 0}, {4, 5}, {5, 10}, {7, 20}})
        EXPECT_EQ(WrongPasswordDelay::waitAfter(wrong), wait) << wrong;

    CreatedAccount shop = m_manager->createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    shop.db.reset();
    // A cached password would open the business without asking, and no wrong attempt would be
    // counted.
    credentialStore().remove(AccountManager::passwordKey(shop.account.id));
    int asked = 0;
    m_screen->setPasswordAsker([&](const AccountMeta&) {
        ++asked;
        return std::optional<QString>(QStringLiteral("wrong"));
    });
    std::optional<bool> opened;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { opened = ok; });
    for (int attempt = 1; attempt <= 4; ++attempt) {
        opened.reset();
        m_screen->openAccount(shop.account);
        ASSERT_TRUE(processEventsUntil([&] { return opened.has_value(); })) << attempt;
        EXPECT_EQ(notes().back(), QStringLiteral("Incorrect password.")) << attempt;
        // The wait starts with the fourth failure. After the first three there are no seconds left
        // to wait, so the next try may follow at once.
        EXPECT_EQ(m_screen->passwordDelay().secondsLeft(shop.account.id, QDateTime::currentDateTime()) > 0, attempt == 4)
            << attempt;
    }
    opened.reset();
    m_screen->openAccount(shop.account);
    // No events are processed between the call and this check: during the wait the refusal is
    // signalled before openAccount() returns.
    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(*opened);
    // The rest of the text holds the remaining seconds, which depend on how fast the test runs.
    EXPECT_TRUE(notes().back().startsWith(QStringLiteral("Too many wrong passwords. Try again in ")))
        << notes().back().toStdString();

    // The dialog itself counts the wait down and takes no password until it is over.
    UnlockDialog dialog(shop.account, nullptr, UnlockDialog::Purpose::unlock, 2);
    EXPECT_FALSE(dialog.field()->isEnabled());
    EXPECT_EQ(dialog.waitText(), QStringLiteral("Too many wrong passwords. Try again in 2 s."));
    // A disabled field still takes text from code, so this shows that submit() itself refuses
    // during the wait and does not rely on the field being disabled.
    dialog.field()->setText(QStringLiteral("secret1"));
    dialog.submit();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The countdown runs in real time, so the test follows it from 2 to 1 and then to the enabled
    // field. The text entered during the wait is kept and is accepted afterwards.
    ASSERT_TRUE(processEventsUntil([&] { return dialog.secondsLeft() == 1; }));
    EXPECT_EQ(dialog.waitText(), QStringLiteral("Too many wrong passwords. Try again in 1 s."));
    ASSERT_TRUE(processEventsUntil([&] { return dialog.field()->isEnabled(); }));
    EXPECT_TRUE(dialog.waitText().isEmpty());
    dialog.submit();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ListScreenFlowsTest, EntriesSetAsideAtStartAreReportedOnceWithWhereTheyWent)
{
    QFile list(m_manager->listFilePath());
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(list).absolutePath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The second entry has neither a path nor dates, and one entry is reported as set aside. The
    // file is written after the fixture is built, so load() is what reads it.
    list.write(R"([{"id":"a","name":"A","dbPath":"","createdAt":"2025-01-01T00:00:00","lastAccessed":"2025-01-01T00:00:00"},)"
               R"({"id":"b","name":"B"}])");
    list.close();
    m_screen->load();
    const QString told = QStringLiteral("Some entries of the business list could not be read (1). They were set aside in ")
        + QDir::toNativeSeparators(m_manager->listFilePath() + QStringLiteral(".set-aside"));
    EXPECT_EQ(notes().back(), told);
    // The same text also stands in a label on the screen, so it does not depend on the notice
    // being seen.
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("listRecovered"))->text(), told);
    const qsizetype shown = notes().size();
    m_screen->load();
    EXPECT_EQ(notes().size(), shown) << "told once";
}

TEST_F(ListScreenFlowsTest, AnEntryNamingNoBusinessFileIsRefusedInTheUsersLanguage)
{
    const QString plain = path(QStringLiteral("ledger.sqlite"));
    // The connection is a temporary that closes at the end of the statement, so the file is not
    // held open when the business is opened.
    SqliteExecutor::openPlain(plain)->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    const AccountMeta entry = m_manager->registerAccount(plain, QStringLiteral("Not ours"));
    credentialStore().write(AccountManager::passwordKey(entry.id), QStringLiteral("secret1"));
    std::optional<bool> opened;
    QObject::connect(m_screen, &AccountListScreen::openFinished, [&](bool ok) { opened = ok; });
    for (const char* language : {"en", "ps", "fa"}) {
        SCOPED_TRACE(language);
        // The hook captures the language by value and answers from the built-in catalogue, so each
        // round translates into its own language.
        kv::setTranslateHook(
            [language](const QString& key) { return BuiltinCatalogue::instance().ownText(QString::fromLatin1(language), key); });
        // Stored again in each round, so that an opening starts with a cached password whatever
        // the failed one before did with it.
        credentialStore().write(AccountManager::passwordKey(entry.id), QStringLiteral("secret1"));
        opened.reset();
        m_screen->openAccount(entry);
        ASSERT_TRUE(processEventsUntil([&] { return opened.has_value(); }));
        EXPECT_FALSE(*opened);
        EXPECT_EQ(
            notes().back(),
            BuiltinCatalogue::instance().ownText(QString::fromLatin1(language), QStringLiteral("notAnEncryptedBusinessFile")));
    }
    // An empty hook removes the translation again, so later tests do not get the last language of
    // the loop.
    kv::setTranslateHook({});
    // The loop compares catalogue texts with each other. This spells out the English one, the
    // first round's notice, so a missing or wrong entry would show.
    EXPECT_EQ(notes().first(), QStringLiteral("This file is not an encrypted business file. It was left as it is."));
}

} // namespace

} // namespace list_screen_flows_test
