/*
 * Runs a host database and clients connected to it over the LAN protocol within one process, and
 * checks from both ends what a client can read, change and hold up. The fixture makes a new host
 * on a temporary file for each test. Clients come either as an AppDatabase or as a raw channel
 * that sends hand-written frames, and the results are read back on the host's own worker. Blocking
 * calls go to std::async threads, while the test thread pumps the Qt event loop so that results,
 * notices and closures can arrive. Tests of time limits replace the fixture's host with one built
 * on shorter limits.
 */
#include "base/localization/translate.h"
#include "database/interface_database.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/trial_balance.h"
#include "domain/reports/ar_ap_balances.h"
#include "domain/reports/statement_queries.h"
#include "live_test_host.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/remote_protocol.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <future>
#include <thread>

namespace {

// The table behind setPref and getPref, named to watch() so that a live query runs again when it
// changes.
const QString kPrefs = QStringLiteral("app_preferences");

class LiveDatabaseTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because path() belongs to it and the host's file is created
        // through path().
        TempFolderTest::SetUp();
        host = std::make_unique<LiveTestHost>(path(QStringLiteral("host.db")));
    }
    void TearDown() override
    {
        // This flag is static and outlives the fixture, so a test that set it to true would
        // otherwise hand it on to the next test in the process.
        ActiveAccount::setRemoteConnected(false);
        host.reset();
    }

    // Opens one more client on the running host. gtest's ASSERT macros need a function returning
    // void, so a failed open is recorded here with its reason and the empty pointer still goes
    // back to the caller.
    std::shared_ptr<AppDatabase> client()
    {
        QString failure;
        auto db = host->openClient(&failure);
        EXPECT_TRUE(db) << failure.toStdString();
        return db;
    }

    // What a refused request must leave as it was: the schema, the stored version and the data.
    QStringList fingerprint()
    {
        // Runs on the host's worker and not through a client, since a client is refused the schema
        // table that is read here. It therefore also waits for a client's open transaction to end.
        return host->business()->call([](AppDatabase& db) {
            QStringList print;
            // Both queries are ordered because the lists are compared element by element; without
            // a fixed order, equal files could give different prints.
            for (const auto& row :
                 db.customSelect(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")).rows)
                print << row[0].toText() + row[1].toText() + row[2].toText();
            print << db.customSelect(QStringLiteral("PRAGMA user_version")).scalar().toText();
            for (const auto& row : db.customSelect(QStringLiteral("SELECT key, value FROM app_preferences ORDER BY key")).rows)
                print << row[0].toText() + QLatin1Char('=') + row[1].toText();
            return print;
        });
    }

    std::unique_ptr<LiveTestHost> host;
};

TEST_F(LiveDatabaseTest, AClientReadsAndWritesTheHostsEncryptedFile)
{
    auto db = client();
    db->setPref(QStringLiteral("from_client"), QStringLiteral("کابل"));
    EXPECT_EQ(host->hostPref(QStringLiteral("from_client")), QStringLiteral("کابل"));
    host->business()->call([](AppDatabase& hostDb) { hostDb.setPref(QStringLiteral("from_host"), QStringLiteral("1")); });
    EXPECT_EQ(db->getPref(QStringLiteral("from_host")), QStringLiteral("1"));

    // Bytes, big whole numbers, reals and nulls come back as they were bound.
    const SqlArgs values{SqlValue(QByteArray("\x00\x01\xfe", 3)), SqlValue(std::numeric_limits<qint64>::min() + 1),
                         SqlValue(0.125), SqlValue()};
    // The blob was built with an explicit length of 3 because it starts with a zero byte and would
    // be empty if taken as a C string. Selecting bare parameters touches no column, so no column
    // affinity can convert a value on the way.
    const SqlResult echoed = db->customSelect(QStringLiteral("SELECT ?, ?, ?, ?"), values);
    ASSERT_EQ(echoed.rows.size(), 1u);
    EXPECT_EQ(echoed.rows[0], values);
    // The pattern matches from_client and from_host, the two keys written above, so the count that
    // comes back from the host is 2.
    EXPECT_EQ(db->customStatement(QStringLiteral("UPDATE app_preferences SET value = 'x' WHERE key LIKE 'from_%'")), 2);
    EXPECT_TRUE(db->customSelect(QStringLiteral("SELECT * FROM app_preferences WHERE key = 'none'")).empty());

    // The search index behind a table is written by its triggers and read by its searches.
    db->customStatement(
        QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('a1', 't', 'customer', 'Baraki Traders')"));
    // The searched text is the middle of a word: "raki" sits inside "Baraki". A hit shows that the
    // index finds parts of words and that the insert's trigger filled it, with both steps made
    // from the client.
    const SqlResult found = db->customSelect(
        QStringLiteral(
            "SELECT id FROM accounts WHERE rowid IN (SELECT rowid FROM accounts_search WHERE accounts_search MATCH ?)"),
        {QStringLiteral("\"raki\"")});
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.scalar().toText(), QStringLiteral("a1"));
}

TEST_F(LiveDatabaseTest, NestedTransactionsCommitAndRollBackOnTheHost)
{
    auto db = client();
    {
        // A Transaction that leaves its scope without commit() is rolled back. The blocks below
        // use this at both levels: "undone" is dropped inside an outer transaction that commits,
        // and "abandoned" is dropped at the outermost level.
        Transaction outer(db->executor());
        db->setPref(QStringLiteral("outer"), QStringLiteral("1"));
        {
            Transaction undone(db->executor());
            db->setPref(QStringLiteral("undone"), QStringLiteral("1"));
        }
        {
            Transaction kept(db->executor());
            db->setPref(QStringLiteral("inner"), QStringLiteral("1"));
            kept.commit();
        }
        outer.commit();
    }
    {
        Transaction abandoned(db->executor());
        db->setPref(QStringLiteral("abandoned"), QStringLiteral("1"));
    }
    EXPECT_EQ(host->hostPref(QStringLiteral("outer")), QStringLiteral("1"));
    EXPECT_EQ(host->hostPref(QStringLiteral("inner")), QStringLiteral("1"));
    EXPECT_FALSE(host->hostPref(QStringLiteral("undone")));
    EXPECT_FALSE(host->hostPref(QStringLiteral("abandoned")));
    // Zero open levels on the host show that each begin from the client was matched by an end
    // there, including those ended by a destructor.
    EXPECT_EQ(host->business()->call([](AppDatabase& hostDb) { return hostDb.executor().transactionDepth(); }), 0);
}

TEST_F(LiveDatabaseTest, TwoClientsTransactionsNeverInterleave)
{
    auto first = client();
    auto second = client();
    // Begun on the executor and not through a Transaction object, because the test needs to end it
    // at a chosen point while the other thread waits.
    first->executor().beginTransaction();
    first->setPref(QStringLiteral("first"), QStringLiteral("1"));
    // The second client's transaction waits for the first to end; were it run inside it, the
    // first one's rollback would take the second one's write with it.
    auto other = std::async(std::launch::async, [&] {
        Transaction tx(second->executor());
        second->setPref(QStringLiteral("second"), QStringLiteral("1"));
        // This read decides the test. It runs inside the second transaction, so finding "first"
        // would mean that it was running within the first client's uncommitted work.
        const bool sawFirst = second->getPref(QStringLiteral("first")).has_value();
        tx.commit();
        return sawFirst;
    });
    // A wait of zero only asks whether the future is ready at this moment. It catches a
    // transaction that ran straight through but does not prove that the thread has reached its
    // wait yet.
    EXPECT_NE(other.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    // The rollback has to come before other.get(): the second client is waiting for this
    // transaction, so asking for its result first would block both for as long as the transaction
    // stayed open.
    first->executor().rollbackTransaction();
    EXPECT_FALSE(other.get());
    EXPECT_EQ(host->hostPref(QStringLiteral("second")), QStringLiteral("1"));
    EXPECT_FALSE(host->hostPref(QStringLiteral("first")));
}

TEST_F(LiveDatabaseTest, AHostReadDuringAClientsTransactionCompletesOnceItEnds)
{
    auto db = client();
    // The host reads in two ways here: through the interface database, and through a job queued
    // with run(). Both have to stay out of the client's transaction.
    auto interfaceDb = interfaceDatabaseOver(host->business());
    db->executor().beginTransaction();
    db->setPref(QStringLiteral("pending"), QStringLiteral("1"));

    QObject receiver;
    // The outer optional tells whether the callback has run, the inner one whether the preference
    // exists. With a single optional, "not finished" and "finished, but no such key" would look
    // the same.
    std::optional<std::optional<QString>> workerRead;
    host->business()->run(
        &receiver, [](AppDatabase& hostDb) { return hostDb.getPref(QStringLiteral("pending")); },
        [&](JobResult<std::optional<QString>> result) { workerRead = result.get(); });
    // This read blocks until the client's transaction ends, so it needs its own thread; on the
    // test thread the commit below would not be reached.
    auto interfaceRead = std::async(std::launch::async, [&] { return interfaceDb->getPref(QStringLiteral("pending")); });
    // The job's result is delivered through the event loop. Without this pump workerRead would be
    // empty even if the job had already run, and the check below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(workerRead) << "a host job ran inside the client's transaction";

    db->executor().commitTransaction();
    // Both reads were asked for before the commit yet give the committed value, so they were held
    // back and not answered early with "no such key".
    EXPECT_EQ(interfaceRead.get(), QStringLiteral("1"));
    ASSERT_TRUE(processEventsUntil([&] { return workerRead.has_value(); }));
    EXPECT_EQ(*workerRead, QStringLiteral("1"));
}

TEST_F(LiveDatabaseTest, LiveQueriesOnEitherSideFollowTheOthersWrites)
{
    auto db = client();
    auto interfaceDb = interfaceDatabaseOver(host->business());
    std::optional<QString> seenByHost;
    std::optional<QString> seenByClient;
    auto hostWatch = interfaceDb->watch(
        {kPrefs}, [](AppDatabase& d) { return d.getPref(QStringLiteral("shared")); },
        [&](std::optional<QString> v) { seenByHost = v; });
    auto clientWatch = db->watch(
        {kPrefs}, [](AppDatabase& d) { return d.getPref(QStringLiteral("shared")); },
        [&](std::optional<QString> v) { seenByClient = v; });

    db->setPref(QStringLiteral("shared"), QStringLiteral("client"));
    EXPECT_TRUE(processEventsUntil([&] { return seenByHost == QStringLiteral("client"); }));
    EXPECT_EQ(seenByClient, QStringLiteral("client")) << "the writer's own query follows at once";

    interfaceDb->setPref(QStringLiteral("shared"), QStringLiteral("host screen"));
    EXPECT_TRUE(processEventsUntil([&] { return seenByClient == QStringLiteral("host screen"); }));

    // A change the host's own worker commits (the sync worker's way) reaches the client too.
    host->business()->call([](AppDatabase& hostDb) {
        // This write goes straight to the worker's connection and past interfaceDb, so the client
        // has to be told by a different route from the one used for the screen's write above.
        Transaction tx(hostDb.executor());
        hostDb.setPref(QStringLiteral("shared"), QStringLiteral("host worker"));
        tx.commit();
    });
    EXPECT_TRUE(processEventsUntil([&] { return seenByClient == QStringLiteral("host worker"); }));
}

TEST_F(LiveDatabaseTest, AClientsTablesUpdatedNoticeReachesTheHostAndTheOtherClients)
{
    auto db = client();
    auto interfaceDb = interfaceDatabaseOver(host->business());
    int hostRuns = 0;
    int clientRuns = 0;
    auto hostWatch = interfaceDb->watch(
        {kPrefs}, [](AppDatabase&) { return 0; }, [&](int) { ++hostRuns; });
    auto clientWatch = db->watch(
        {kPrefs}, [](AppDatabase&) { return 0; }, [&](int) { ++clientRuns; });
    // watch() delivers its first result before it returns, so both counters start at 1 and one
    // notice has to bring each to exactly 2.
    ASSERT_EQ(hostRuns, 1);
    ASSERT_EQ(clientRuns, 1);
    // The notice comes from a third connection that writes nothing, so neither watcher can owe its
    // second run to its own write or to a changed row.
    RawProtocolClient raw(host->port());
    ASSERT_TRUE(raw.waitOpen());
    // Opens the database at the host's schema version, 92; until then a channel's requests are
    // refused.
    raw.ask(1, "[6,92,null]");
    // A table outside the registry is not passed on.
    EXPECT_EQ(raw.ask(2, R"([8,["app_preferences",null],["no_such_table",1]])"), QJsonArray({1, 2, QJsonValue()}));
    EXPECT_TRUE(processEventsUntil([&] { return hostRuns == 2 && clientRuns == 2; })) << hostRuns << " " << clientRuns;
    // Once each: a notice the host's screens took in is not relayed a second time. Round trips
    // on both sides let anything still under way arrive.
    interfaceDb->getPref(QStringLiteral("x"));
    // A result waiting in the event queue would not show in the counters, so the loop is pumped
    // after each round trip and before the final counts.
    QCoreApplication::processEvents();
    interfaceDb->getPref(QStringLiteral("x"));
    db->getPref(QStringLiteral("x"));
    QCoreApplication::processEvents();
    EXPECT_EQ(hostRuns, 2);
    EXPECT_EQ(clientRuns, 2);
}

// Sends one refused statement after another through an ordinary client and compares the whole
// print after each, so a statement that reports an error but still changes something is caught
// under its own name.
TEST_F(LiveDatabaseTest, RefusedStatementsLeaveTheFileUnchanged)
{
    auto db = client();
    db->setPref(QStringLiteral("kept"), QStringLiteral("1"));
    // Taken after "kept" is written, so the print holds a row that the refused DELETE would
    // remove.
    const QStringList before = fingerprint();
    const QString copy = path(QStringLiteral("copy.db"));
    struct Case {
        const char* what;
        QString sql;
    };
    const Case cases[] = {
        {"re-keying the file", QStringLiteral("PRAGMA rekey = 'stolen'")},
        {"a pragma in a select", QStringLiteral("SELECT * FROM pragma_table_info('users')")},
        {"attaching another file", QStringLiteral("ATTACH DATABASE '%1' AS other KEY ''").arg(copy)},
        {"copying the file out", QStringLiteral("VACUUM INTO '%1'").arg(copy)},
        {"copying the file out behind a comment", QStringLiteral("/* x */ VACUUM INTO '%1'").arg(copy)},
        {"the cipher's export", QStringLiteral("SELECT sqlcipher_export('main')")},
        {"dropping a table", QStringLiteral("DROP TABLE app_preferences")},
        {"creating a table", QStringLiteral("CREATE TABLE loot (x)")},
        {"a temporary table", QStringLiteral("CREATE TEMP TABLE loot (x)")},
        {"writing the schema table", QStringLiteral("UPDATE sqlite_master SET sql = '' WHERE name = 'app_preferences'")},
        {"writing the file's own totals", QStringLiteral("DELETE FROM ledger_day_totals")},
        {"reading the schema table", QStringLiteral("SELECT sql FROM sqlite_master")},
        {"two statements in one request", QStringLiteral("DELETE FROM app_preferences; SELECT 1")},
        {"a transaction outside the controls", QStringLiteral("BEGIN")},
        {"a savepoint outside a transaction", QStringLiteral("SAVEPOINT mine")},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(db->executor().execute(c.sql), DatabaseException) << c.what;
        EXPECT_EQ(fingerprint(), before) << c.what;
    }
    // Both ATTACH and VACUUM INTO name this path, so a file here would mean that one of them had
    // got as far as creating it.
    EXPECT_FALSE(QFile::exists(copy));

    // A client of another schema version is told so and served nothing.
    RawProtocolClient older(host->port());
    // Version 91 is answered with false, not with an error, and the socket stays open. The DELETE
    // that follows must then fail because the database was not opened for this channel, and the
    // print shows that it had no effect.
    ASSERT_TRUE(older.waitOpen());
    EXPECT_EQ(older.ask(1, "[6,91,null]"), QJsonArray({1, 1, false}));
    EXPECT_EQ(older.ask(2, R"([3,1,"DELETE FROM app_preferences",[],null])"),
              QJsonArray({2, 2, QStringLiteral("The database is not open for this client"), QJsonValue()}));
    EXPECT_EQ(fingerprint(), before);

    // The file still opens with its own key and holds what it held.
    db.reset();
    // The old host is destroyed before the new one is built. With the assignment alone, the new
    // host would be constructed on the same file while the old one still held it, since the
    // right-hand side is evaluated first.
    host.reset();
    host = std::make_unique<LiveTestHost>(path(QStringLiteral("host.db")));
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(LiveDatabaseTest, RequestsTheProtocolForbidsGetErrorsWithoutTheHostsInsides)
{
    RawProtocolClient raw(host->port());
    ASSERT_TRUE(raw.waitOpen());
    // The host speaks first: this frame is there before the raw client has sent a request.
    EXPECT_EQ(raw.received().first(), QJsonDocument::fromJson(R"([0,0,[13,"sqlite"]])").array());
    struct Case {
        const char* what;
        QByteArray payload;
        QJsonArray answer;
    };
    // An answer repeats the request's id in second place. It starts with 1 for success, followed
    // by the result, or with 2 for an error, followed by the message and null. The cases depend on
    // their order: ids count up from 10, so the third case must answer with 12, and the database
    // is opened by the second case for those after it.
    const Case cases[] = {
        {"shutting the host down", "0", {2, 10, QStringLiteral("Remote shutdowns not allowed"), QJsonValue()}},
        {"opening at the host's version", "[6,92,null]", {1, 11, true}},
        {"an engine error",
         R"([3,3,"SELECT x FROM no_such_table",[],null])",
         {2, 12, QStringLiteral("no such table: no_such_table"), QJsonValue()}},
        {"an unknown executor", R"([3,3,"SELECT 1",[],77])", {2, 13, QStringLiteral("Unknown executor"), QJsonValue()}},
        {"committing what is not a transaction", "[5,1,5]", {2, 14, QStringLiteral("Not an open transaction"), QJsonValue()}},
        {"run before open from a client", "[7,null,92,1]", {2, 15, QStringLiteral("Unsupported request"), QJsonValue()}},
        {"a select", R"([3,3,"SELECT 7 AS n",[],null])", {1, 16, QJsonArray{11, 1, QStringLiteral("n"), 1, 7}}},
        {"an insert answers its row id",
         R"x([3,2,"INSERT INTO app_preferences (key, value) VALUES ('k', 'v')",[],null])x",
         {1, 17, QJsonArray{10, 1}}},
        {"a batch", R"([4,["UPDATE app_preferences SET value = ?"],[0,"a"],[0,"b"],null])", {1, 18, QJsonValue()}},
        {"a malformed statement", R"([3,1,5,[],null])", {2, 19, QStringLiteral("a text was expected"), QJsonValue()}},
    };
    qint64 id = 10;
    for (const Case& c : cases) {
        const auto answer = raw.ask(id++, c.payload);
        // An empty answer means that no reply came. The test stops there, because the next line
        // dereferences it.
        ASSERT_TRUE(answer) << c.what;
        // Comparing the frames as compact JSON text makes a mismatch print both of them in full.
        EXPECT_EQ(QJsonDocument(*answer).toJson(QJsonDocument::Compact).toStdString(),
                  QJsonDocument(c.answer).toJson(QJsonDocument::Compact).toStdString())
            << c.what;
    }
    // The batch ran its one UPDATE twice, with "a" and then with "b". The inserted row held "v"
    // before, so ending on "b" shows that both sets of values were applied in the order given.
    EXPECT_EQ(host->hostPref(QStringLiteral("k")), QStringLiteral("b"));
    // Six of the requests above ended in errors and the channel is still open, so a refused
    // request costs a client nothing but its answer.
    EXPECT_FALSE(raw.closed());
    // A message that is not of the protocol closes the channel.
    raw.send(R"({"hello":1})");
    EXPECT_TRUE(processEventsUntil([&] { return raw.closed(); }));
}

TEST_F(LiveDatabaseTest, AClientGoneMidTransactionLeavesNothingBehind)
{
    auto db = client();
    db->executor().beginTransaction();
    db->setPref(QStringLiteral("half"), QStringLiteral("done"));
    // Dropping the last reference closes the client with its transaction still open and without a
    // rollback call from the test.
    db.reset();
    // The host's own work is no longer kept out, and the write went with the client.
    EXPECT_FALSE(host->hostPref(QStringLiteral("half")));

    // The second half repeats this at the level of the socket, where no client code is left to
    // tidy up.
    RawProtocolClient raw(host->port());
    ASSERT_TRUE(raw.waitOpen());
    raw.ask(1, "[6,92,null]");
    // The begin answers with 1 as the number of the new executor. The next request puts that 1 in
    // its last place, the same place where 77 is refused as an unknown executor in the protocol
    // test, and so runs inside the transaction.
    EXPECT_EQ(raw.ask(2, "[5,0,null]"), QJsonArray({1, 2, QJsonArray{10, 1}}));
    raw.ask(3, R"x([3,1,"INSERT INTO app_preferences (key, value) VALUES ('raw', '1')",[],1])x");
    // abort() drops the connection at once and sends no closing message, so the host has to notice
    // the loss by itself and undo the insert.
    raw.socket().abort();
    EXPECT_FALSE(host->hostPref(QStringLiteral("raw")));
    // Polled and not checked at once, because the host handles the disconnects through events. A
    // count of zero covers both the AppDatabase client and the raw one.
    EXPECT_TRUE(processEventsUntil([&] { return host->channelCount() == 0; }));
}

TEST_F(LiveDatabaseTest, AnIdleTransactionIsRolledBackAfterFifteenSeconds)
{
    auto db = client();
    db->executor().beginTransaction();
    db->setPref(QStringLiteral("stalled"), QStringLiteral("1"));
    QObject receiver;
    bool hostWrote = false;
    // This job is queued behind the client's open transaction, so hostWrote turns true only after
    // the host has got rid of that transaction.
    host->business()->run(
        &receiver, [](AppDatabase& hostDb) { hostDb.setPref(QStringLiteral("host"), QStringLiteral("1")); },
        [&](JobResult<std::monostate> result) { hostWrote = result.ok(); });
    // The host's clock is moved by hand, so the test does not wait for real time. At 14,999 ms of
    // idleness the sweep must leave the transaction alone; one more millisecond makes 15,000 and
    // the next sweep ends it.
    host->advanceClock(14'999);
    host->sweep();
    // Lets a result that came too early arrive, so that the check below could see it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(hostWrote);

    host->advanceClock(1);
    host->sweep();
    ASSERT_TRUE(processEventsUntil([&] { return hostWrote; }));
    EXPECT_FALSE(host->hostPref(QStringLiteral("stalled")));
    // The client learns it on its next step; its connection still serves.
    EXPECT_THROW(db->executor().commitTransaction(), DatabaseException);
    // The refused commit leaves the client to end the transaction on its own side. After the
    // rollback, the read below runs outside any transaction.
    db->executor().rollbackTransaction();
    EXPECT_EQ(db->getPref(QStringLiteral("host")), QStringLiteral("1"));
}

TEST_F(LiveDatabaseTest, AFrameOverSixteenMebibytesClosesOnlyItsChannel)
{
    auto db = client();
    RawProtocolClient raw(host->port());
    ASSERT_TRUE(raw.waitOpen());
    // The text alone is 16,777,216 bytes, which is exactly 16 MiB. The six characters before it
    // and the two after it put the frame 8 bytes over.
    raw.send("[0,1,\"" + QByteArray(16 * 1024 * 1024, 'a') + "\"]");
    EXPECT_TRUE(processEventsUntil([&] { return raw.closed(); }));
    // Answers are not capped: 20 MiB come back whole.
    const SqlResult big = db->customSelect(QStringLiteral("SELECT zeroblob(20971520)"));
    // The read goes through the client that was connected all along, so it also shows that closing
    // the raw channel left the other one working.
    EXPECT_EQ(big.scalar().toBlob().size(), 20971520);
}

TEST_F(LiveDatabaseTest, ACancelledRequestFailsAsCancelled)
{
    auto db = client();
    // The query counts two thousand million rows, long enough to be still running when the cancel
    // arrives. Finishing normally returns -1, which cannot be mistaken for the expected code.
    auto running = std::async(std::launch::async, [&] {
        try {
            db->customSelect(
                QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                               "SELECT count(*) FROM c"));
            return -1;
        } catch (const DatabaseException& error) {
            return error.code();
        }
    });
    EXPECT_TRUE(processEventsUntil([&] {
        // The cancel is repeated on each poll because the first may come before the thread has
        // sent its request, when there is nothing to cancel yet.
        cancelLiveRequests(*db);
        return running.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
    }));
    // SQLite's result code 9 is SQLITE_INTERRUPT, so the query failed as interrupted and not, say,
    // as a lost connection.
    EXPECT_EQ(running.get(), 9);
    // The same client answers again, so the repeated cancels do not carry over to later requests.
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT 1")).scalar().toInt(), 1);
}

TEST_F(LiveDatabaseTest, TheLossIsReportedOnceWhenTheHostStopsAndWaitingRequestsFail)
{
    auto db = client();
    auto holder = client();
    ActiveAccount::setRemoteConnected(true);
    // The counter belongs to the process and earlier tests may have raised it, so the checks
    // compare with this starting value and not with zero.
    const int lostBefore = ActiveAccount::remoteConnectionLost().get();
    // The holder's open transaction keeps the worker occupied, so the other client's write cannot
    // complete and has to be failed by the stop.
    holder->executor().beginTransaction();
    auto waiting = std::async(std::launch::async, [&] {
        try {
            db->setPref(QStringLiteral("never"), QStringLiteral("1"));
            return QString();
        } catch (const DatabaseException& error) {
            return QString::fromUtf8(error.what());
        }
    });
    host->stop();
    // Compared with the translated text for the key, so the check holds in whichever language is
    // active.
    EXPECT_EQ(waiting.get(), kv::t(QStringLiteral("lanConnectionClosed")));
    EXPECT_TRUE(processEventsUntil([&] { return ActiveAccount::remoteConnectionLost().get() == lostBefore + 1; }));
    EXPECT_FALSE(ActiveAccount::remoteConnected());
    EXPECT_THROW(db->getPref(QStringLiteral("x")), DatabaseException);
    // Two connections went down with the host but the loss counts once, and closing the clients
    // afterwards must not add to it. The pump below gives a late notice the chance to arrive
    // before the count is checked again.
    db.reset();
    holder.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ActiveAccount::remoteConnectionLost().get(), lostBefore + 1);
    // stop() ends the serving but not the host's access to its own file, so the host can still
    // confirm that the waiting write was not applied.
    EXPECT_FALSE(host->hostPref(QStringLiteral("never")));
}

TEST_F(LiveDatabaseTest, AnEndlessClientQueryEndsAtTheBudgetWhileTheHostIsAnsweredWithinIt)
{
    constexpr qint64 budgetMs = 1000;
    host.reset();
    // The budget for one client statement is the third argument, set to one second here so that
    // the test ends quickly. The old host is released first, and the new one works on a file of
    // its own.
    host = std::make_unique<LiveTestHost>(path(QStringLiteral("budget.db")), 0, budgetMs);
    auto db = client();
    struct Outcome {
        qint64 elapsedMs = 0;
        QString error;
    };
    // Started before the thread so that the measured time also covers sending the request and
    // receiving the refusal.
    QElapsedTimer clientTimer;
    clientTimer.start();
    auto running = std::async(std::launch::async, [&] {
        Outcome outcome;
        try {
            // This recursion has no upper bound, so the query can end only by being stopped. If it
            // returned normally, error would stay empty and the comparison below would fail.
            db->customSelect(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
        } catch (const DatabaseException& error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        outcome.elapsedMs = clientTimer.elapsed();
        return outcome;
    });
    // Once the client's statement holds the business's worker, the host's own read waits at most the rest of the budget.
    processEventsUntil([] { return false; }, 200);
    QElapsedTimer hostTimer;
    hostTimer.start();
    EXPECT_EQ(host->business()->call([](AppDatabase& hostDb) { return hostDb.customSelect(QStringLiteral("SELECT 1")).scalar().toInt(); }), 1);
    const qint64 hostMs = hostTimer.elapsed();
    // About 200 ms of the budget have passed when the host asks, so some 800 ms of the 1000 should
    // remain. Reaching the full budget would mean that the host waited for more than the running
    // statement.
    EXPECT_LT(hostMs, budgetMs);
    ASSERT_TRUE(processEventsUntil([&] { return running.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready; }));
    const Outcome outcome = running.get();
    EXPECT_EQ(outcome.error, kv::t(QStringLiteral("lanRequestTooLong")));
    // The lower bound rules out a query that failed early for another reason; the 50 ms allow for
    // clocks that do not agree exactly.
    EXPECT_GE(outcome.elapsedMs, budgetMs - 50);
    EXPECT_LT(outcome.elapsedMs, budgetMs * 3);
    std::printf("[figure] host SELECT 1 behind an endless client query: %lld ms; the client's query ended after %lld ms\n",
                static_cast<long long>(hostMs), static_cast<long long>(outcome.elapsedMs));
    // The channel serves on.
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT 1")).scalar().toInt(), 1);
}

// A client that keeps its transaction busy with a short statement now and then holds the
// host's own work no longer than the transaction's lifetime: then all of it is undone and the
// client hears why, on that statement and on its commit.
TEST_F(LiveDatabaseTest, ABusyClientTransactionIsUndoneAtItsLifetimeAndTheHostGoesOn)
{
    constexpr qint64 lifetimeMs = 1000;
    host.reset();
    // The statement budget and the transaction lifetime are separate limits, the third and fourth
    // arguments. The statements here are short, so the lifetime is the one that ends the
    // transaction.
    host = std::make_unique<LiveTestHost>(path(QStringLiteral("lifetime.db")), 0, lifetimeMs, lifetimeMs);
    auto db = client();
    struct Outcome {
        int statements = 0;
        // Stays at -1 if no statement is refused, which then fails the lower bound checked at the
        // end.
        qint64 refusedAfterMs = -1;
        QString refusal;
        QString commitRefusal;
    };
    // Set by the peer's thread once its transaction is open. The test thread waits for it, so the
    // host's timed read cannot slip in ahead of the transaction.
    std::atomic<bool> transactionOpen{false};
    auto peer = std::async(std::launch::async, [&] {
        Outcome outcome;
        QElapsedTimer began;
        db->executor().beginTransaction();
        began.start();
        transactionOpen = true;
        // A statement every 150 ms for up to six seconds, well inside any idle limit.
        while (began.elapsed() < 6000) {
            try {
                // The counter goes up before the call, so it includes the refused statement. With
                // one every 150 ms and a lifetime of 1000 ms, about seven are accepted and the
                // next is refused.
                db->setPref(QStringLiteral("step"), QString::number(++outcome.statements));
            } catch (const DatabaseException& error) {
                outcome.refusedAfterMs = began.elapsed();
                outcome.refusal = QString::fromUtf8(error.what());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        try {
            db->executor().commitTransaction();
        } catch (const DatabaseException& error) {
            outcome.commitRefusal = QString::fromUtf8(error.what());
            // Ends the transaction on the client's side after the refused commit; the same client
            // begins a new one at the end of the test.
            db->executor().rollbackTransaction();
        }
        return outcome;
    });
    ASSERT_TRUE(processEventsUntil([&] { return transactionOpen.load(); }));
    processEventsUntil([] { return false; }, 100);
    QElapsedTimer hostTimer;
    hostTimer.start();
    EXPECT_EQ(host->business()->call([](AppDatabase& hostDb) { return hostDb.customSelect(QStringLiteral("SELECT 1")).scalar().toInt(); }), 1);
    const qint64 hostMs = hostTimer.elapsed();
    // The peer would keep going for 6000 ms if nobody stopped it, so a wait below 1500 ms shows
    // that the lifetime cut it short.
    EXPECT_LT(hostMs, lifetimeMs + 500) << "the host waited for the whole of the client's transaction";
    ASSERT_TRUE(processEventsUntil([&] { return peer.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready; }, 10000));
    const Outcome outcome = peer.get();
    EXPECT_GT(outcome.statements, 2);
    // The peer starts its timer after the begin has returned, slightly later than the host's own
    // count can start, hence the 50 ms of allowance.
    EXPECT_GE(outcome.refusedAfterMs, lifetimeMs - 50);
    EXPECT_LT(outcome.refusedAfterMs, 3 * lifetimeMs);
    EXPECT_TRUE(outcome.refusal.contains(QStringLiteral("open too long"))) << outcome.refusal.toStdString();
    EXPECT_TRUE(outcome.commitRefusal.contains(QStringLiteral("open too long"))) << outcome.commitRefusal.toStdString();
    // Several of these writes were accepted one by one before the limit was reached, and they have
    // to go together with the refused one.
    EXPECT_FALSE(host->hostPref(QStringLiteral("step"))) << "nothing of the transaction was kept";
    std::printf("[figure] host SELECT 1 behind a client transaction with a statement every 150 ms: %lld ms (lifetime %lld ms)\n",
                static_cast<long long>(hostMs), static_cast<long long>(lifetimeMs));
    // The channel serves on, with a transaction of its own.
    Transaction again(db->executor());
    db->setPref(QStringLiteral("after"), QStringLiteral("1"));
    again.commit();
    EXPECT_EQ(host->hostPref(QStringLiteral("after")), QStringLiteral("1"));
}

// The host's own work waits no longer than a peer transaction's lifetime even when the server's
// network thread cannot look at the transaction in time: the business's worker ends it itself.
TEST_F(LiveDatabaseTest, APeerTransactionEndsAtItsLifetimeWhileTheNetworkThreadIsBusy)
{
    constexpr qint64 lifetimeMs = 300;
    host.reset();
    host = std::make_unique<LiveTestHost>(path(QStringLiteral("held-network.db")), 0, lifetimeMs, lifetimeMs);
    auto db = client();
    db->executor().beginTransaction();
    db->setPref(QStringLiteral("held"), QStringLiteral("1"));
    // Keeps the network thread busy for 300 × 4 = 1200 ms, well beyond the 300 ms lifetime, so it
    // cannot be the one that ends the transaction in time.
    host->holdNetworkThread(int(lifetimeMs) * 4);
    QElapsedTimer hostTimer;
    hostTimer.start();
    EXPECT_EQ(host->business()->call([](AppDatabase& hostDb) { return hostDb.customSelect(QStringLiteral("SELECT 1")).scalar().toInt(); }), 1);
    const qint64 hostMs = hostTimer.elapsed();
    // The bound is 700 ms. A host that had to wait for the network thread would need about 1200
    // ms, so the two outcomes are clearly apart.
    EXPECT_LT(hostMs, lifetimeMs + 400) << "the host waited for the busy network thread";
    EXPECT_FALSE(host->hostPref(QStringLiteral("held"))) << "the ended transaction's write was kept";
    std::printf("[figure] host SELECT 1 behind a peer transaction with the network thread held %lld ms: %lld ms "
                "(lifetime %lld ms)\n",
                static_cast<long long>(lifetimeMs * 4), static_cast<long long>(hostMs), static_cast<long long>(lifetimeMs));
    // Once the network thread is free the peer learns why, and its channel serves on.
    try {
        // The request is read by the network thread, so this call returns only once that thread is
        // free again, and then with the reason for the refusal.
        db->setPref(QStringLiteral("late"), QStringLiteral("1"));
        ADD_FAILURE() << "a statement ran in a transaction that was ended";
    } catch (const DatabaseException& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("open too long"))) << error.what();
    }
    try {
        db->executor().commitTransaction();
        ADD_FAILURE() << "an ended transaction committed";
    } catch (const DatabaseException&) {
        // Reaching this handler is the expected course. The rollback clears the ended transaction
        // from the client, so that a new one can begin below.
        db->executor().rollbackTransaction();
    }
    EXPECT_FALSE(host->hostPref(QStringLiteral("late")));
    Transaction again(db->executor());
    db->setPref(QStringLiteral("after"), QStringLiteral("1"));
    again.commit();
    EXPECT_EQ(host->hostPref(QStringLiteral("after")), QStringLiteral("1"));
}

// Many clients keep the business's worker as busy as the host lets them: each sends a query
// that never ends again the moment the last one was stopped at the budget, or opens a
// transaction again the moment the last one was undone at its lifetime. Their waiting work never
// goes ahead of the host's own writes: each waits at most for the one job or transaction running
// when it was asked, never for the queue behind it.
TEST_F(LiveDatabaseTest, ManyBusyClientsHoldTheHostsOwnWritesNoLongerThanOneOfTheirJobs)
{
    // Serves as both the statement budget and the transaction lifetime, so one job of either kind
    // can hold the worker for about 600 ms.
    constexpr qint64 limitMs = 600;
    constexpr int kPeers = 6;
    enum class Load { endlessQueries, busyTransactions };
    struct Case {
        const char* name;
        Load load;
    };
    const Case cases[] = {
        {"endless queries", Load::endlessQueries},
        {"busy transactions", Load::busyTransactions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        // Each load gets its own host and file, crowd-0.db and crowd-1.db, so the second case does
        // not find the first one's rows or clients.
        host = std::make_unique<LiveTestHost>(path(QStringLiteral("crowd-%1.db").arg(int(c.load))), 0, limitMs, limitMs);
        std::vector<std::shared_ptr<AppDatabase>> peers;
        for (int i = 0; i < kPeers; ++i)
            peers.push_back(client());
        std::atomic<bool> stop{false};
        std::atomic<int> started{0};
        std::vector<std::future<int>> running;
        for (int i = 0; i < kPeers; ++i)
            running.push_back(std::async(std::launch::async, [&, db = peers[i], i] {
                int stopped = 0;
                while (!stop) {
                    // Counts rounds over all the peers together, not the number of peers, and goes
                    // up before the work is sent.
                    ++started;
                    try {
                        if (c.load == Load::endlessQueries) {
                            db->customSelect(QStringLiteral(
                                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n"));
                            continue;
                        }
                        // This transaction is never committed. It ends either with the host's
                        // refusal or by leaving its scope once stop is set, and it is undone in
                        // both cases, which is why "peer-0" must be missing at the end.
                        Transaction held(db->executor());
                        // A statement every 50 ms until the host undoes the transaction.
                        for (int step = 0; !stop; ++step) {
                            db->setPref(QStringLiteral("peer-%1").arg(i), QString::number(step));
                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        }
                    } catch (const DatabaseException&) {
                        // Counts one refused job. The loop then starts the next one without a
                        // pause, which keeps the worker's queue filled.
                        ++stopped;
                    }
                }
                return stopped;
            }));
        ASSERT_TRUE(processEventsUntil([&] { return started.load() >= kPeers; }, 10000));
        processEventsUntil([] { return false; }, 200);

        std::vector<qint64> waits;
        QElapsedTimer over;
        over.start();
        // Writes for 600 × 6 = 3600 ms, long enough for about six jobs at full length to pass
        // through the one worker.
        for (int write = 0; over.elapsed() < limitMs * kPeers; ++write) {
            QElapsedTimer waited;
            waited.start();
            // The measured time covers queueing, the write and its commit, since call() returns
            // only when the job is done.
            host->business()->call([write](AppDatabase& hostDb) {
                Transaction own(hostDb.executor());
                hostDb.setPref(QStringLiteral("host-write"), QString::number(write));
                own.commit();
            });
            waits.push_back(waited.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        stop = true;
        int stopped = 0;
        for (auto& peer : running) {
            // After the stop each peer may still have an endless query waiting. Six of them run
            // out their budgets one after another in about 3.6 seconds, so ten seconds leave ample
            // room.
            ASSERT_EQ(peer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
            stopped += peer.get();
        }
        std::sort(waits.begin(), waits.end());
        // More than six stopped jobs means that at least one peer was stopped twice, so the load
        // was renewed during the measurement and was not a single burst.
        EXPECT_GT(stopped, kPeers) << "the peers kept the worker busy until stopped, again and again";
        // Behind the queue a write would wait about kPeers limits; behind one, one limit and its own time.
        EXPECT_LT(waits[waits.size() / 2], limitMs + 200);
        // The limit is 600 × 6 / 2 = 1800 ms. Waiting behind the whole queue would take about 3600
        // ms, waiting behind one job about 600 ms.
        EXPECT_LT(waits.back(), limitMs * kPeers / 2) << "a host write waited behind the peers' queue";
        // The writes are numbered from 0 and each adds one entry to waits, so the stored value
        // must be the count less one; a lost last write would leave a smaller number.
        EXPECT_EQ(host->hostPref(QStringLiteral("host-write")), QString::number(waits.size() - 1));
        EXPECT_FALSE(host->hostPref(QStringLiteral("peer-0"))) << "an undone peer transaction was kept";
        std::printf("[figure] %zu host writes beside %d peers' %s (limit %lld ms): median %lld ms, longest %lld ms; "
                    "%d peer jobs stopped\n",
                    waits.size(), kPeers, c.name, static_cast<long long>(limitMs),
                    static_cast<long long>(waits[waits.size() / 2]), static_cast<long long>(waits.back()), stopped);
    }
}

TEST_F(LiveDatabaseTest, TheLanPasswordIsNeitherReadNorWrittenByAClient)
{
    // The host writes both rows itself, since a client is refused an insert of the password row.
    // The second row is an ordinary setting for comparison.
    host->business()->call([](AppDatabase& hostDb) {
        hostDb.customStatement(QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES "
                                              "('s1', 't', 'lan_password', 'front-desk'), ('s2', 't', 'business_name', 'Baraki')"));
    });
    // Reads the table on the host, where the password row is visible, so the checks show the real
    // content and not the client's view of it.
    const auto hostSettings = [&] {
        return host->business()->call([](AppDatabase& hostDb) {
            QStringList rows;
            for (const auto& row :
                 hostDb.customSelect(QStringLiteral("SELECT id, setting_key, setting_value FROM pos_settings ORDER BY id")).rows)
                rows << row[0].toText() + u'|' + row[1].toText() + u'|' + row[2].toText();
            return rows;
        });
    };
    auto db = client();
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT group_concat(setting_key) FROM pos_settings")).scalar().toText(),
              QStringLiteral("business_name"));
    // The condition names only the value. If the row were merely left out of the output, a count
    // like this would still let a client find the password piece by piece.
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT count(*) FROM pos_settings WHERE setting_value LIKE 'front%'")).scalar().toInt(), 0);
    // Repeats the check through a subquery and with the table name in capitals, because SQLite
    // ignores the case of table names.
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT count(*) FROM (SELECT * FROM POS_SETTINGS) WHERE setting_key = 'lan_password'"))
                  .scalar()
                  .toInt(),
              0);

    struct Case {
        const char* what;
        QString sql;
        bool refused;
    };
    // Two outcomes are expected. An UPDATE or DELETE aimed at the password finds no row, because
    // the row is hidden, and reports 0 changes without an error. A statement that would create
    // such a row, or push it out, is refused. The last case names only 'theme', but its id 's1'
    // belongs to the hidden row, which the replace would delete.
    const Case cases[] = {
        {"changing it", QStringLiteral("UPDATE pos_settings SET setting_value = 'mine' WHERE setting_key = 'lan_password'"), false},
        {"removing it", QStringLiteral("DELETE FROM pos_settings WHERE setting_key = 'lan_password'"), false},
        {"adding another", QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES ('s3', 't', 'lan_password', 'mine')"), true},
        {"renaming a setting to it", QStringLiteral("UPDATE pos_settings SET setting_key = 'lan_password' WHERE id = 's2'"), true},
        {"replacing its row", QStringLiteral("INSERT OR REPLACE INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES ('s1', 't', 'theme', 'dark')"), true},
    };
    const QStringList before = hostSettings();
    for (const Case& c : cases) {
        if (c.refused) {
            EXPECT_THROW(db->executor().execute(c.sql), DatabaseException) << c.what;
        } else {
            EXPECT_EQ(db->executor().execute(c.sql), 0) << c.what;
        }
        EXPECT_EQ(hostSettings(), before) << c.what;
    }
    // Inside the client's own transaction too, and the other settings stay the client's to change.
    db->transaction([&] {
        // One of the two rows is visible, so opening a transaction does not lift the hiding.
        EXPECT_EQ(db->customSelect(QStringLiteral("SELECT count(*) FROM pos_settings")).scalar().toInt(), 1);
        EXPECT_EQ(db->executor().execute(QStringLiteral("UPDATE pos_settings SET setting_value = 'Baraki Traders' WHERE id = 's2'")), 1);
    });
    EXPECT_EQ(hostSettings(), QStringList({QStringLiteral("s1|lan_password|front-desk"), QStringLiteral("s2|business_name|Baraki Traders")}));
}

TEST_F(LiveDatabaseTest, AClientReadsTheTriggerKeptTablesAndNeverWritesThem)
{
    auto db = client();
    db->customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
                                       "('cash', 't', '1010', 'Cash', 'asset'), ('sales', 't', '4010', 'Sales', 'revenue')"));
    db->customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date) VALUES ('e1', 't', 1750000000)"));
    // The amount 250.5 has an exact binary form, so the sums can be compared for equality without
    // a tolerance.
    db->customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES "
                                       "('l1', 'e1', 'cash', 250.5, 0), ('l2', 'e1', 'sales', 0, 250.5)"));
    db->customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, phone) VALUES ('a1', 't', 'customer', 'Baraki Traders', '0700')"));
    // What the file's triggers keep, the client reads: the reports' totals, the lists' counts and searches.
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT sum(debit) FROM ledger_day_totals WHERE coa_account_id = 'cash'")).scalar().toReal(), 250.5);
    EXPECT_GE(db->customSelect(QStringLiteral("SELECT count(*) FROM account_list_counts")).scalar().toInt(), 1);
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT count(*) FROM accounts_search WHERE accounts_search MATCH 'Baraki'")).scalar().toInt(), 1);
    // And never writes itself.
    for (const char* sql : {"DELETE FROM ledger_day_totals", "UPDATE account_list_counts SET n = 0",
                            "INSERT INTO accounts_search (accounts_search) VALUES ('delete-all')",
                            "INSERT INTO ledger_day_totals SELECT * FROM ledger_day_totals"}) {
        // The third statement is the full-text index's own command for emptying itself, written as
        // an INSERT. It has to be refused like the plain writes, although it names no row to
        // remove.
        EXPECT_THROW(db->executor().execute(QString::fromLatin1(sql)), DatabaseException) << sql;
    }
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT sum(debit) FROM ledger_day_totals WHERE coa_account_id = 'cash'")).scalar().toReal(), 250.5);
    // Its changes keep them exact as the host's do.
    db->customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = 'e1'"));
    db->customStatement(QStringLiteral("UPDATE accounts SET name = 'Kabul Store' WHERE id = 'a1'"));
    // The sum over no rows is null, so coalesce makes the check pass whether the triggers delete
    // the day's row or bring it down to zero.
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT coalesce(sum(debit), 0) FROM ledger_day_totals")).scalar().toReal(), 0.0);
    EXPECT_EQ(db->customSelect(QStringLiteral("SELECT count(*) FROM accounts_search WHERE accounts_search MATCH 'Kabul'")).scalar().toInt(), 1);
}

TEST_F(LiveDatabaseTest, ASecondDeskReadsTheFinancialReportsAndListsAsTheHostDoes)
{
    auto db = client();
    // Posted from the second desk, as a voucher is: the file's triggers keep the totals.
    db->customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
                                       "('cash', 't', '1010', 'Cash', 'asset'), ('sales', 't', '4010', 'Sales', 'revenue')"));
    // The entry and its two lines are written in one transaction, with 320.25 on each side so that
    // it balances.
    db->transaction([&] {
        JournalEntryWrite write{.tenantId = QStringLiteral("t"), .description = QStringLiteral("Till"),
                                .entryDate = QDateTime(QDate(2026, 2, 3), QTime(10, 0))};
        write.lines.push_back({QStringLiteral("cash"), 320.25, 0.0});
        write.lines.push_back({QStringLiteral("sales"), 0.0, 320.25});
        writeJournal(*db, std::move(write));
    });
    db->customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('c1', 't', 'customer', 'Baraki')"));

    // The entry is dated 3 February 2026 and so falls inside this period; outside it, the trial
    // balance could come back without the amount checked at the end.
    const LedgerPeriod period{QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59))};
    const StatementPeriod statement{period.from, period.to};
    // One function reads the reports from whichever database it is given, so a difference between
    // the two lists must come from the connection and not from the way they were read.
    const auto read = [&](AppDatabase& from) {
        QStringList seen;
        for (const AccountTotals& totals : trialBalance(from, QStringLiteral("t"), period))
            seen << totals.accountCode + QStringLiteral(" %1/%2").arg(totals.debit).arg(totals.credit);
        const StatementBook book = loadStatementBook(from, QStringLiteral("t"), statement);
        QStringList totals;
        for (auto it = book.upToEnd.begin(); it != book.upToEnd.end(); ++it)
            totals << it.key() + QStringLiteral(" %1/%2").arg(it.value().debit).arg(it.value().credit);
        // The order in which the book's map hands out its accounts is not relied on: sorting makes
        // the two lists comparable even if each side iterates differently.
        totals.sort();
        seen << totals;
        seen << QString::number(loadArApLookups(from, QStringLiteral("t")).parties.size());
        return seen;
    };
    QStringList onDesk;
    // A report statement that the host refuses to a client arrives as an exception. The test then
    // stops, since there would be nothing to compare.
    ASSERT_NO_THROW(onDesk = read(*db));
    // The lambda may capture read by reference because call() gives back the result, so it has
    // finished with the lambda by the time this line ends.
    const QStringList onHost = host->business()->call([&](AppDatabase& hostDb) { return read(hostDb); });
    EXPECT_EQ(onDesk, onHost);
    // Two empty lists would be equal as well, so one real row is checked: account 1010 with debit
    // 320.25 and credit 0.0, which arg() prints as "0".
    EXPECT_TRUE(onDesk.contains(QStringLiteral("1010 320.25/0"))) << onDesk.join(u',').toStdString();
}

} // namespace
