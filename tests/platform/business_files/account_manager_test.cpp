/*
 * Runs AccountManager against real encrypted files in a temporary folder, through creating,
 * opening, moving, deleting, importing and renaming. An account is an entry in a JSON list plus a
 * database file, with its password in the credential store. An opened database is shared between
 * the caller and the manager, so the tests drop their own pointer and call closeActive before they
 * handle the file. Many checks concern the -wal and -shm side files, because a commit may exist in
 * the log alone. The credential store and ActiveAccount are global, so the fixture replaces the
 * one and clears the other.
 */
#include "base/localization/builtin_catalogue.h"
#include "database/business_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/business_list_file.h"
#include "platform/business_files/credential_store.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "unclean_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class AccountManagerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A fresh store in memory for each test keeps passwords from passing between tests and
        // leaves the system's own store alone.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        QDir().mkpath(docs());
    }
    // ActiveAccount is static state, so an account set by one test would otherwise still be there
    // in the next.
    void TearDown() override { ActiveAccount::clear(); }

    QString docs() const { return path(QStringLiteral("Documents")); }
    // The name must match the one AccountManager uses itself, since tests plant a list here before
    // the manager loads it.
    QString listFile() const { return QDir(docs()).filePath(QStringLiteral("kestrovan_accounts.json")); }

    // The file is closed, and so flushed, when the function returns; the manager can read it
    // straight away. A failed ASSERT leaves this helper only, and the test goes on with the
    // failure recorded.
    static void writeFile(const QString& file, const QByteArray& content)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // A missing file reads as empty bytes, so a check for equal content proves something only
    // where the file is known to exist.
    static QByteArray readFile(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// The texts go in unescaped, so they must not contain quotes or backslashes. The pinned key is
// left out when false, as in a written list.
QByteArray entry(const char* id, const char* name, const char* lastAccessed, bool pinned = false)
{
    return QByteArray(R"({"id":")") + id + R"(","name":")" + name + R"(","dbPath":"","createdAt":"2025-01-01T00:00:00",)"
        + R"("lastAccessed":")" + lastAccessed + "\"" + (pinned ? ",\"pinned\":true" : "") + "}";
}

TEST_F(AccountManagerTest, NoListFileLoadsEmpty)
{
    AccountManager manager(docs());
    EXPECT_TRUE(manager.loadAccounts().isEmpty());
    // Loading alone must not create the list file.
    EXPECT_FALSE(QFile::exists(listFile()));
}

TEST_F(AccountManagerTest, LoadSortsPinnedFirstThenLatestOpened)
{
    // The pinned entry has the oldest date of the three, so nothing but the pin can bring it to
    // the front; the other two then follow by date, June before January.
    writeFile(listFile(),
              "[" + entry("old", "Old", "2025-01-01T00:00:00") + "," + entry("new", "New", "2025-06-01T00:00:00") + ","
                  + entry("pin", "Pinned", "2024-01-01T00:00:00", true) + "]");
    AccountManager manager(docs());
    const QList<AccountMeta> list = manager.loadAccounts();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, QStringLiteral("pin"));
    EXPECT_EQ(list[1].id, QStringLiteral("new"));
    EXPECT_EQ(list[2].id, QStringLiteral("old"));
}

TEST_F(AccountManagerTest, BadEntryIsSetAsideAndTheGoodOnesSurviveTheNextSave)
{
    writeFile(listFile(), "[" + entry("a", "A", "2025-01-01T00:00:00") + R"(,{"id":"b","name":"B"}])");
    AccountManager manager(docs());
    ASSERT_EQ(manager.loadAccounts().size(), 1);
    // The set-aside file is written during the load, before any save could drop the bad entry for
    // good.
    EXPECT_TRUE(readFile(listFile() + QStringLiteral(".set-aside")).contains(R"("id":"b")"));
    // Pinning saves the list, and that save holds just the entries that could be read.
    manager.setPinned(QStringLiteral("a"), true);
    const QJsonArray saved = QJsonDocument::fromJson(readFile(listFile())).array();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].toObject().value(QStringLiteral("pinned")).toBool());
}

TEST_F(AccountManagerTest, UnreadableListIsRenamedAsideNeverOverwritten)
{
    // The text ends inside its first entry, so there is nothing to recover and the list loads
    // empty.
    const QByteArray broken = "[{\"id\":\"a\",";
    writeFile(listFile(), broken);
    AccountManager manager(docs());
    EXPECT_TRUE(manager.loadAccounts().isEmpty());
    // The end of the name varies, so the file is found by pattern; exactly one must match.
    const QStringList aside = QDir(docs()).entryList({QStringLiteral("kestrovan_accounts.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QDir(docs()).filePath(aside[0])), broken);
    // Registering writes a new list under the usual name. The file put aside must keep its bytes
    // through that save.
    manager.registerAccount(path(QStringLiteral("x.db")), QStringLiteral("X"));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(listFile())).array().size(), 1);
    EXPECT_EQ(readFile(QDir(docs()).filePath(aside[0])), broken);
}

TEST_F(AccountManagerTest, BrokenListKeepsWhatReadsAndSaysWhereTheFileWent)
{
    // The middle entry lacks the quote after b, which breaks the array as a whole; a and c are
    // still readable on their own.
    const QByteArray broken = "[" + entry("a", "A", "2025-01-01T00:00:00") + R"(,{"id":"b,"name":"B"},)" + "\n"
        + entry("c", "C", "2025-02-01T00:00:00") + "]";
    writeFile(listFile(), broken);
    AccountManager manager(docs());
    ASSERT_EQ(manager.loadAccounts().size(), 2);
    // Taking the recovery also clears it, so the second call below returns nothing.
    const std::optional<ListRecovery> recovery = manager.takeRecovery();
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->kept, 2);
    EXPECT_EQ(readFile(recovery->setAsidePath), broken);
    EXPECT_FALSE(manager.takeRecovery()) << "told once";
    // The kept entries are in the list file again: a fresh start finds them.
    AccountManager again(docs());
    // Neither entry is pinned, so c from February comes before a from January. The rewritten list
    // is sound, which is why this second manager has no recovery to tell of.
    const QList<AccountMeta> reread = again.loadAccounts();
    ASSERT_EQ(reread.size(), 2);
    EXPECT_EQ(reread[0].id, QStringLiteral("c"));
    EXPECT_EQ(reread[1].id, QStringLiteral("a"));
    EXPECT_FALSE(again.takeRecovery());
}

TEST_F(AccountManagerTest, CreateOpensWithTheRawKeyOfThePasswordOnly)
{
    AccountManager manager(docs());
    CreatedAccount created = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    ASSERT_TRUE(created.db);
    // The pointer returned with the new account is released before the file is opened again
    // through separate connections.
    created.db.reset();
    EXPECT_EQ(manager.accounts().size(), 1);
    EXPECT_EQ(manager.getCachedPassword(created.account.id), QStringLiteral("secret1"));
    // The file name is built from the account's id and not from the name the user gave.
    EXPECT_EQ(QFileInfo(created.account.dbPath).fileName(), "kestrovan_" + created.account.id + ".db");

    EXPECT_NO_THROW(SqliteExecutor::openEncrypted(created.account.dbPath, databaseKeyForPassword(QStringLiteral("secret1"))));
    EXPECT_THROW(SqliteExecutor::openEncrypted(created.account.dbPath, databaseKeyForPassword(QStringLiteral("secret2"))),
                 InvalidAccountPasswordException);
    // Not a plain file either.
    auto plain = SqliteExecutor::openPlain(created.account.dbPath);
    // Opening succeeds because SQLite does not read the file until the first statement, so it is
    // the select that has to fail.
    EXPECT_ANY_THROW(plain->select(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")));
}

TEST_F(AccountManagerTest, WrongPasswordLeavesNothingOpenAndOpenStampsLastAccessed)
{
    AccountManager manager(docs());
    const AccountMeta meta = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1")).account;
    auto first = manager.openAccount(meta, QStringLiteral("secret1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(manager.openAccountId(), meta.id);
    // Greater or equal, because creating and opening can fall into the same millisecond.
    EXPECT_GE(manager.accounts()[0].lastAccessed, meta.lastAccessed);
    first.reset();

    // The failed attempt comes after a successful open of the same account. The manager must not
    // fall back to that earlier one: both the database and the id are gone afterwards.
    EXPECT_THROW(manager.openAccount(meta, QStringLiteral("wrong!")), InvalidAccountPasswordException);
    EXPECT_FALSE(manager.openDatabase());
    EXPECT_FALSE(manager.openAccountId().has_value());
}

TEST_F(AccountManagerTest, MissingFileIsReportedAsDeleted)
{
    AccountManager manager(docs());
    // An entry can be registered for a path where no file exists; the absence is noticed when it
    // is opened.
    const AccountMeta meta = manager.registerAccount(path(QStringLiteral("gone.db")), QStringLiteral("Gone"));
    try {
        manager.openAccount(meta, QStringLiteral("secret1"));
        FAIL() << "opened a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Database file not found. The account may have been deleted.");
    }
}

TEST_F(AccountManagerTest, AsyncOpenSwitchesAndRunsJobsOnTheWorker)
{
    AccountManager manager(docs());
    const AccountMeta a = manager.createAccount(QStringLiteral("A"), QStringLiteral("secret1")).account;
    const AccountMeta b = manager.createAccount(QStringLiteral("B"), QStringLiteral("secret2")).account;
    // The callback is tied to this object and arrives through the event loop of its thread, so the
    // test has to process events until it has run.
    QObject receiver;

    std::shared_ptr<BusinessDatabase> opened;
    bool wrong = false;
    bool finished = false;
    // A failure arrives as an exception_ptr with no database beside it. Rethrowing it is the way
    // to learn its type, here a wrong password.
    manager.openAccountAsync(a, QStringLiteral("nope"), &receiver, [&](auto db, std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const InvalidAccountPasswordException&) {
            wrong = true;
        }
        opened = db;
        finished = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return finished; }));
    EXPECT_TRUE(wrong);
    EXPECT_FALSE(opened);

    // Two calls to set and one to clear follow, which makes three steps; closeActive adds none of
    // its own.
    const int before = ActiveAccount::generation().get();
    // The first account is not closed before the second is opened, so the second round tests a
    // direct switch.
    for (const auto& [meta, password] : {std::pair{a, QStringLiteral("secret1")}, std::pair{b, QStringLiteral("secret2")}}) {
        finished = false;
        manager.openAccountAsync(meta, password, &receiver, [&](auto db, std::exception_ptr error) {
            EXPECT_FALSE(error);
            opened = db;
            finished = true;
        });
        ASSERT_TRUE(processEventsUntil([&] { return finished; }));
        ASSERT_TRUE(opened);
        EXPECT_EQ(manager.openAccountId(), meta.id);
        // The counter moves on even though no database is handed over here.
        ActiveAccount::set(nullptr, meta);
    }
    // The second open released the first: only B is held.
    EXPECT_EQ(manager.openDatabase()->path(), b.dbPath);
    // call runs the function on the database's own thread and returns its result, so the
    // comparison is made there and not on the test's thread.
    const bool onWorker = opened->call([&](AppDatabase&) { return QThread::currentThread() != receiver.thread(); });
    EXPECT_TRUE(onWorker);
    manager.closeActive();
    ActiveAccount::clear();
    EXPECT_FALSE(manager.openDatabase());
    EXPECT_EQ(ActiveAccount::generation().get(), before + 3);
}

TEST_F(AccountManagerTest, ClosingTheOpenBusinessStopsSyncWhileItsFileStillWorks)
{
    AccountManager manager(docs());
    CreatedAccount created = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    // Creating leaves the account open. It is released and closed so that the asynchronous open
    // below starts from a closed file.
    created.db.reset();
    manager.closeActive();
    QObject receiver;
    bool finished = false;
    manager.openAccountAsync(created.account, QStringLiteral("secret1"), &receiver,
                             [&](auto, std::exception_ptr) { finished = true; });
    ASSERT_TRUE(processEventsUntil([&] { return finished; }));
    ASSERT_TRUE(manager.openDatabase());
    int stops = 0;
    std::optional<int> languagesSeen;
    // The hook runs while the database is still open, then throws. Closing must catch that and go
    // on, or a sync worker that hangs would keep the file open.
    ActiveAccount::setStopSyncHook([&] {
        ++stops;
        // What the sync worker does last must still reach the file.
        languagesSeen = manager.openDatabase()->call([](AppDatabase& db) { return static_cast<int>(db.languages().count()); });
        throw std::runtime_error("the worker did not answer");
    });
    manager.closeActive();
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    ActiveAccount::setStopSyncHook({});
    EXPECT_EQ(stops, 1);
    ASSERT_TRUE(languagesSeen);
    // A new business already has languages in its file, so a count above zero shows that the query
    // really reached it.
    EXPECT_GT(*languagesSeen, 0);
    EXPECT_FALSE(manager.openDatabase());
}

TEST_F(AccountManagerTest, MoveCarriesSideFilesAndIsRefusedWhileOpen)
{
    AccountManager manager(docs());
    const AccountMeta meta = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1")).account;
    const QString target = path(QStringLiteral("Elsewhere"));
    QDir().mkpath(target);

    auto db = manager.openAccount(meta, QStringLiteral("secret1"));
    // Both operations handle the file itself and are refused as long as a connection may still
    // write to it.
    EXPECT_THROW(manager.changeDatabaseLocation(meta, target), std::runtime_error);
    EXPECT_THROW(manager.deleteAccount(meta), std::runtime_error);
    // Two owners have to let go, the test's pointer and the manager's.
    db.reset();
    manager.closeActive();

    // Changes that an unclean end left in the log must travel with the file.
    commitIntoTheLogOnly(
        meta.dbPath, QStringLiteral("secret1"),
        QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en) VALUES ('c1', 't', 'LOG', 'L', 'Log')"));
    // Without a log file at this point the row check after the move would prove nothing about the
    // side files.
    ASSERT_TRUE(QFile::exists(meta.dbPath + "-wal"));
    const AccountMeta moved = manager.changeDatabaseLocation(meta, target);
    EXPECT_EQ(moved.dbPath, QDir(target).filePath(QFileInfo(meta.dbPath).fileName()));
    EXPECT_FALSE(QFile::exists(meta.dbPath));
    EXPECT_FALSE(QFile::exists(meta.dbPath + "-wal"));
    {
        // The block closes this connection before the file is moved and deleted further down.
        auto connection = SqliteExecutor::openEncrypted(moved.dbPath, databaseKeyForPassword(QStringLiteral("secret1")));
        // The row was committed to the log alone, so finding it shows that the log's content came
        // along with the move.
        EXPECT_EQ(connection->select(QStringLiteral("SELECT COUNT(*) FROM currencies WHERE code = 'LOG'")).scalar().toInt(), 1);
    }
    EXPECT_EQ(manager.accounts()[0].dbPath, moved.dbPath);
    // Moving into the folder that holds it changes nothing.
    EXPECT_EQ(manager.changeDatabaseLocation(moved, target).dbPath, moved.dbPath);

    // A file now lies at the old path, so moving back would overwrite it and is refused.
    writeFile(meta.dbPath, "occupied");
    EXPECT_THROW(manager.changeDatabaseLocation(moved, docs()), DestinationFileExistsException);

    // The entry is fetched again from the manager because its path has changed since meta was
    // returned.
    manager.deleteAccount(manager.accounts()[0]);
    EXPECT_FALSE(QFile::exists(moved.dbPath));
    EXPECT_FALSE(QFile::exists(moved.dbPath + "-wal"));
    EXPECT_TRUE(manager.accounts().isEmpty());
    // The password is stored by id, and the id survived the move, so the first entry's id still
    // finds it.
    EXPECT_FALSE(manager.getCachedPassword(meta.id).has_value());
}

TEST_F(AccountManagerTest, AWrongPasswordAndADamagedFileAreToldApart)
{
    AccountManager manager(docs());
    CreatedAccount created = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    created.db.reset();
    // The file is still whole here, which fixes the answer for a wrong key before the damage is
    // done.
    EXPECT_THROW(manager.openAccount(created.account, QStringLiteral("wrong!")), InvalidAccountPasswordException);

    // The pages of the languages table and its indexes are overwritten: the key is right, the
    // file is not.
    SqlResult pages;
    {
        auto connection
            = SqliteExecutor::openEncrypted(created.account.dbPath, databaseKeyForPassword(QStringLiteral("secret1")));
        // tbl_name also matches the indexes of the table, so their pages are found too. Page 1 is
        // left out since it holds the file header and the schema; with it intact the password
        // still proves right.
        pages = connection->select(
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE tbl_name = 'languages' AND rootpage > 1"));
    }
    ASSERT_FALSE(pages.rows.empty());
    QFile file(created.account.dbPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const auto& row : pages.rows) {
        // SQLite numbers its pages from 1, so page n starts at (n - 1) * 4096; page 5, for
        // example, begins at byte 16384.
        file.seek((row[0].toInt() - 1) * 4096);
        file.write(QByteArray(4096, '\x5a'));
    }
    file.close();
    try {
        manager.openAccount(created.account, QStringLiteral("secret1"));
        FAIL() << "a damaged file opened";
    } catch (const InvalidAccountPasswordException&) {
        FAIL() << "a damaged file was reported as a wrong password";
    } catch (const BusinessFileRefusal& refusal) {
        EXPECT_EQ(refusal.key, QStringLiteral("businessFileUnreadable"));
        // The refusal carries the folder of the account's backups, written with the separators of
        // the platform, so that the message can point the user there.
        EXPECT_EQ(refusal.value, QDir::toNativeSeparators(BackupService::backupsDirFor(created.account)));
        const QString text = QString::fromUtf8(refusal.what());
        EXPECT_TRUE(text.contains(QStringLiteral("could not be read"))) << refusal.what();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(BackupService::backupsDirFor(created.account)))) << refusal.what();
    } catch (const std::exception& error) {
        FAIL() << "a damaged file was refused without a message the user can read: " << error.what();
    }
    EXPECT_FALSE(manager.openDatabase());
}

TEST_F(AccountManagerTest, OpenFailuresCarryAMessageInEveryLanguage)
{
    const QString plain = path(QStringLiteral("ledger.sqlite"));
    SqliteExecutor::openPlain(plain)->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    // Of a length no encrypted file has; one of whole pages cannot be told from one by its first
    // bytes and is answered as a wrong password.
    const QString document = path(QStringLiteral("letter.odt"));
    // 5000 is no multiple of 4096, so the length alone shows that this is not a file of whole
    // pages.
    writeFile(document, QByteArray(5000, 'd'));
    const QString tiny = path(QStringLiteral("tiny.db"));
    writeFile(tiny, QByteArray("SQLite"));

    struct Case {
        const char* name;
        QString file;
        const char* key;
    };
    const Case cases[] = {
        {"a file that is gone", path(QStringLiteral("gone.db")), "businessFileNotFound"},
        {"a plain SQLite database", plain, "notAnEncryptedBusinessFile"},
        {"a document of another program", document, "notAnEncryptedBusinessFile"},
        {"a file shorter than a header", tiny, "notAnEncryptedBusinessFile"},
    };
    AccountManager manager(docs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AccountMeta meta = manager.registerAccount(c.file, QStringLiteral("Other"));
        QString key;
        try {
            manager.openAccount(meta, QStringLiteral("secret1"));
        } catch (const BusinessFileRefusal& refusal) {
            key = refusal.key;
        } catch (...) {
        }
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << "the synchronous open";
        // The pointer also serves as the sign that the callback has run: an open that succeeds
        // would leave it null and the wait would end in a failure.
        std::exception_ptr told;
        QObject receiver;
        manager.openAccountAsync(meta, QStringLiteral("secret1"), &receiver,
                                 [&](std::shared_ptr<BusinessDatabase>, std::exception_ptr error) { told = error; });
        ASSERT_TRUE(processEventsUntil([&] { return told != nullptr; }));
        // Cleared so that the key of the synchronous open cannot pass for that of the asynchronous
        // one.
        key.clear();
        try {
            std::rethrow_exception(told);
        } catch (const BusinessFileRefusal& refusal) {
            key = refusal.key;
        } catch (...) {
        }
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << "the open off the interface thread";
        // The list is emptied again for the next case; the file itself stays.
        manager.forgetEntry(meta.id);
    }
    // Each message is the catalogue's in every language, not the English left in place.
    for (const char* key : {"businessFileNotFound", "notAnEncryptedBusinessFile", "businessFileUnreadable"}) {
        const QString english = BuiltinCatalogue::instance().ownText("en", QString::fromLatin1(key));
        EXPECT_FALSE(english.isEmpty()) << key;
        for (const char* language : {"ps", "fa"}) {
            const QString text = BuiltinCatalogue::instance().ownText(language, QString::fromLatin1(key));
            EXPECT_FALSE(text.isEmpty()) << key << " " << language;
            // Looks for three or more Latin letters in a row outside a placeholder. The part after
            // them rejects a match when a closing brace follows with no opening one before it, so
            // the name within {value} passes while an English word left in the text does not.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}(?![^{]*\\})"))))
                << key << " " << language << ": " << text.toStdString();
        }
    }
}

TEST_F(AccountManagerTest, DeleteAndMoveActOnlyOnTheEntrysOwnBusinessFile)
{
    AccountManager manager(docs());
    CreatedAccount created = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    created.db.reset();
    const QString elsewhere = path(QStringLiteral("Elsewhere"));
    QDir().mkpath(elsewhere);

    // Files an entry might name that are not this business: each must survive both operations.
    CreatedAccount other = manager.createAccount(QStringLiteral("Other"), QStringLiteral("another"));
    other.db.reset();
    const QString plainSqlite = path(QStringLiteral("notes.db"));
    SqliteExecutor::openPlain(plainSqlite)->execute(QStringLiteral("CREATE TABLE notes (t TEXT)"));
    const QString document = path(QStringLiteral("thesis.docx"));
    // 8192 bytes are two whole pages, so the length does not give these files away as foreign,
    // unlike the 5000 bytes used in the test above.
    writeFile(document, QByteArray(8192, 'd'));
    // The name has the form of one of our own files. The place is wrong, though, and without a
    // password there is nothing to confirm whose file it is.
    const QString outsider = path(QStringLiteral("kestrovan_") + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".db");
    writeFile(outsider, QByteArray(8192, 'e'));
    // Named like the log of the document, this file would be lost to a delete that removes side
    // files by name alone.
    writeFile(document + "-wal", "not ours");

    struct Case {
        const char* name;
        QString file;
        bool passwordCached;
    };
    const Case cases[] = {
        {"another business's file, under this entry's password", other.account.dbPath, true},
        {"a plain SQLite database", plainSqlite, true},
        {"a document, with no password cached", document, false},
        {"a file of our name pattern outside the documents folder, no password cached", outsider, false},
    };
    for (const Case& c : cases) {
        AccountMeta pointing = manager.registerAccount(c.file, QStringLiteral("Pointing"));
        // For the other business this is not the password that opens its file, so the attempt to
        // confirm the file fails.
        if (c.passwordCached)
            credentialStore().write(AccountManager::passwordKey(pointing.id), QStringLiteral("secret1"));
        // The bytes are compared before and after, since a file that still exists could have been
        // changed.
        const QByteArray before = readFile(c.file);
        EXPECT_THROW(manager.deleteAccount(pointing), std::runtime_error) << c.name;
        EXPECT_THROW(manager.changeDatabaseLocation(pointing, elsewhere), std::runtime_error) << c.name;
        EXPECT_EQ(readFile(c.file), before) << c.name;
        EXPECT_FALSE(QFile::exists(QDir(elsewhere).filePath(QFileInfo(c.file).fileName()))) << c.name;
        // Drops the entry from the list and leaves the file it names alone.
        manager.forgetEntry(pointing.id);
    }
    EXPECT_EQ(readFile(document + "-wal"), QByteArray("not ours"));

    // The entry's own file goes, with its own side files only.
    writeFile(created.account.dbPath + "-shm", "");
    manager.deleteAccount(created.account);
    EXPECT_FALSE(QFile::exists(created.account.dbPath));
    EXPECT_FALSE(QFile::exists(created.account.dbPath + "-shm"));
    EXPECT_TRUE(QFile::exists(other.account.dbPath));
    // Without a cached password a move needs the password, and then the file's own id decides.
    credentialStore().remove(AccountManager::passwordKey(other.account.id));
    // With no password at hand the file cannot be opened to read its id, so the move is refused;
    // the same move with the password typed in goes through.
    EXPECT_THROW(manager.changeDatabaseLocation(other.account, elsewhere), BusinessFileRefusal);
    EXPECT_EQ(manager.changeDatabaseLocation(other.account, elsewhere, QStringLiteral("another")).dbPath,
              QDir(elsewhere).filePath(QFileInfo(other.account.dbPath).fileName()));
}

// A business whose file was moved by hand, under a name of its own (as the wizard names
// files): the id inside the file decides, with the password the user types.
TEST_F(AccountManagerTest, TheIdInsideTheFileDecidesAndADeleteKeepsADatedCopyThatImportsBack)
{
    AccountManager manager(docs());
    CreatedAccount shop = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    shop.db.reset();
    CreatedAccount other = manager.createAccount(QStringLiteral("Other"), QStringLiteral("another"));
    other.db.reset();
    // With no stored password the one passed to each call has to decide.
    credentialStore().remove(AccountManager::passwordKey(shop.account.id));
    const QString moved = path(QStringLiteral("KestrovanPOS/Corner Shop.db"));
    QDir().mkpath(QFileInfo(moved).absolutePath());
    // The file is moved behind the manager's back, so the entry still names the old path until
    // locateFile corrects it.
    ASSERT_TRUE(QFile::rename(shop.account.dbPath, moved));

    struct Case {
        const char* what;
        QString file;
        const char* password;
        const char* refusal;
    };
    // The first case opens with its password and is refused for the id inside it; the second has
    // the right file but the key does not fit; the third is the account list, which is no database
    // at all.
    const Case refused[] = {
        {"another business, with its own password", other.account.dbPath, "another", "notThisBusinessFile"},
        {"the right file, a wrong password", moved, "secret2", "databasePasswordDoesNotOpen"},
        {"no business file at all", path(QStringLiteral("Documents/kestrovan_accounts.json")), "secret1", "notThisBusinessFile"},
    };
    for (const Case& c : refused) {
        try {
            manager.locateFile(shop.account, c.file, QString::fromUtf8(c.password));
            ADD_FAILURE() << c.what << ": pointed at";
        } catch (const BusinessFileRefusal& refusal) {
            EXPECT_EQ(refusal.key, QString::fromUtf8(c.refusal)) << c.what;
        }
    }
    // Shop stands second because Other was created after it.
    EXPECT_EQ(manager.accounts()[1].dbPath, shop.account.dbPath) << "a refused file changes nothing";
    const AccountMeta found = manager.locateFile(shop.account, moved, QStringLiteral("secret1"));
    EXPECT_EQ(found.dbPath, moved);

    try {
        // The password is checked before anything is copied or removed, so the file and both
        // entries must still be there afterwards.
        manager.deleteToBackup(found, QStringLiteral("secret2"));
        ADD_FAILURE() << "deleted with a wrong password";
    } catch (const BusinessFileRefusal& refusal) {
        EXPECT_EQ(refusal.key, QStringLiteral("databasePasswordDoesNotOpen"));
    }
    EXPECT_TRUE(QFile::exists(moved));
    ASSERT_EQ(manager.accounts().size(), 2);

    // Changes left in the log by an unclean end go with the copy.
    commitIntoTheLogOnly(
        moved, QStringLiteral("secret1"),
        QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en) VALUES ('c1', 't', 'LOG', 'L', 'Log')"));
    const std::optional<QString> copy = manager.deleteToBackup(found, QStringLiteral("secret1"));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), QFileInfo(BackupService::backupsDirFor(found)).absoluteFilePath());
    // The copy is named after the account and the day, for example "Shop deleted 2025-03-06" and
    // what follows it.
    EXPECT_TRUE(
        QFileInfo(*copy).fileName().startsWith(QStringLiteral("Shop deleted ") + QDate::currentDate().toString(Qt::ISODate)))
        << copy->toStdString();
    for (const QString& gone : {moved, moved + "-wal", moved + "-shm"})
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
    ASSERT_EQ(manager.accounts().size(), 1);
    EXPECT_EQ(manager.accounts()[0].id, other.account.id);

    // "Open Database" takes the copy back, under the business's own id.
    const AccountMeta back = manager.importDatabase(*copy, QStringLiteral("Shop"), QStringLiteral("secret1"));
    // The deletion took this id off the list, so the import can give it back to the business.
    EXPECT_EQ(back.id, shop.account.id);
    auto db = manager.openAccount(back, QStringLiteral("secret1"));
    // The row was in the log alone when the business was deleted; finding it here shows that the
    // copy took in the log as well.
    EXPECT_EQ(db->call([](AppDatabase& database) {
        return database.customSelect(QStringLiteral("SELECT COUNT(*) FROM currencies WHERE code = 'LOG'")).scalar().toInt();
    }),
              1);
    db.reset();
    manager.closeActive();
    // A second copy of a listed business is a business of its own.
    EXPECT_NE(manager.importDatabase(*copy, QStringLiteral("Shop 2"), QStringLiteral("secret1")).id, shop.account.id);
}

TEST_F(AccountManagerTest, ImportRefusesPlainAndForeignFilesAndCopiesABusinessFile)
{
    AccountManager manager(docs());
    const QString plainPath = path(QStringLiteral("plain.db"));
    {
        // The block closes the plain database before the import reads it.
        auto plain = SqliteExecutor::openPlain(plainPath);
        plain->execute(QStringLiteral("CREATE TABLE t (x)"));
    }
    const QString noisePath = path(QStringLiteral("noise.db"));
    // Two whole pages of one repeated byte: nothing in length or header marks the file as foreign,
    // so the refusal has to come from trying the password.
    writeFile(noisePath, QByteArray(8192, 'x'));
    for (const QString& file : {plainPath, noisePath})
        EXPECT_THROW(manager.importDatabase(file, QStringLiteral("X"), QStringLiteral("secret1")), std::runtime_error)
            << file.toStdString();
    EXPECT_TRUE(manager.accounts().isEmpty());
    // A refused import must leave neither an entry nor a copied file behind.
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral("kestrovan_*.db")}).size(), 0);

    const AccountMeta source = manager.createAccount(QStringLiteral("Source"), QStringLiteral("secret1")).account;
    EXPECT_THROW(manager.importDatabase(source.dbPath, QStringLiteral("Copy"), QStringLiteral("wrong1")), std::runtime_error);
    const AccountMeta imported = manager.importDatabase(source.dbPath, QStringLiteral("Copy"), QStringLiteral("secret1"));
    // The import works on a copy in a place of its own, and the source file stays where it is.
    EXPECT_NE(imported.dbPath, source.dbPath);
    EXPECT_NO_THROW(manager.openAccount(imported, QStringLiteral("secret1")));
}

TEST_F(AccountManagerTest, LegacyListAndFilesMoveToTheCurrentNames)
{
    const QString legacyDb = QDir(docs()).filePath(QStringLiteral("tarmelo_abc.db"));
    // The content is no database, so the migration can rename this file but could not open it.
    writeFile(legacyDb, "db");
    // The key "extra" is unknown to an account entry. It must survive, so the migration has to
    // change the JSON in place and not pass it through AccountMeta, which would drop it.
    writeFile(QDir(docs()).filePath(QStringLiteral("tarmelo_accounts.json")),
              QByteArray(R"([{"id":"abc","name":"Old","dbPath":")") + legacyDb.toUtf8()
                  + R"(","createdAt":"2025-01-01T00:00:00","lastAccessed":"2025-01-01T00:00:00","extra":1}])");
    credentialStore().write(QStringLiteral("tarmelo_pass_abc"), QStringLiteral("pw"));

    // Runs before a manager exists, because the manager looks for the list under its current name
    // alone.
    AccountManager::migrateLegacyBranding(docs());
    const QString currentDb = QDir(docs()).filePath(QStringLiteral("kestrovan_abc.db"));
    EXPECT_TRUE(QFile::exists(currentDb));
    EXPECT_FALSE(QFile::exists(legacyDb));
    EXPECT_FALSE(QFile::exists(QDir(docs()).filePath(QStringLiteral("tarmelo_accounts.json"))));
    EXPECT_EQ(credentialStore().readOptional(QStringLiteral("kestrovan_pass_abc")), QStringLiteral("pw"));
    EXPECT_FALSE(credentialStore().readOptional(QStringLiteral("tarmelo_pass_abc")).has_value());
    const QByteArray written = readFile(listFile());
    EXPECT_TRUE(written.contains("\"extra\":1"));
    AccountManager manager(docs());
    ASSERT_EQ(manager.loadAccounts().size(), 1);
    // The path inside the entry is rewritten along with the file; otherwise the account would
    // point at a name that is gone.
    EXPECT_EQ(manager.accounts()[0].dbPath, currentDb);
}

TEST(AccountManagerRules, WrongKeyErrorsAreToldApart)
{
    EXPECT_TRUE(AccountManager::isWrongKeyError(QStringLiteral("file is not a database")));
    EXPECT_TRUE(AccountManager::isWrongKeyError(QStringLiteral("HMAC check failed")));
    EXPECT_TRUE(AccountManager::isWrongKeyError(QStringLiteral("SqliteException (code 7)")));
    // A read error of the disk must not be answered as a wrong password, or the user would doubt a
    // password that is right.
    EXPECT_FALSE(AccountManager::isWrongKeyError(QStringLiteral("disk I/O error")));
    // The expected value is fixed: 64 hex digits, a key of 32 bytes. A change in how it is derived
    // would lock users out of the files they already have, and this line would show it.
    EXPECT_EQ(AccountManager::passwordToHexKey(QStringLiteral("secret1")),
              QStringLiteral("5b11618c2e44027877d0cd0921ed166b9f176f50587fc91e7534dd2946db77d6"));
    const AccountMeta remote = AccountManager::makeRemoteAccount(QStringLiteral("10.0.0.2"), QStringLiteral("Host"), 54921);
    EXPECT_TRUE(remote.isRemote());
    EXPECT_TRUE(remote.dbPath.isEmpty());
    // 32 hex digits and 4 hyphens, a UUID without braces.
    EXPECT_EQ(remote.id.size(), 36);
}

TEST_F(AccountManagerTest, AClosedBusinessLeavesNoSideFilesAndKeepsEveryChange)
{
    AccountManager manager(docs());
    const AccountMeta meta = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1")).account;
    auto db = manager.openAccount(meta, QStringLiteral("secret1"));
    db->call([](AppDatabase& database) {
        database.customStatement(QStringLiteral(
            "INSERT INTO currencies (id, tenant_id, code, symbol, name_en) VALUES ('c1', 't', 'CLS', 'C', 'Closed')"));
    });
    // The manager still holds the database, so the log file must remain after the test's own
    // pointer is gone.
    db.reset();
    ASSERT_TRUE(QFile::exists(meta.dbPath + "-wal")) << "open, the business writes through its log";
    // When the last connection to a database in WAL mode closes, SQLite writes the log back into
    // the main file and removes the side files.
    manager.closeActive();
    for (const QString& side : databaseSideFiles(meta.dbPath))
        EXPECT_FALSE(QFile::exists(side)) << side.toStdString();
    // Read through a new connection with no log beside the file, so the row must be in the main
    // file itself.
    auto connection = SqliteExecutor::openEncrypted(meta.dbPath, databaseKeyForPassword(QStringLiteral("secret1")));
    EXPECT_EQ(connection->select(QStringLiteral("SELECT COUNT(*) FROM currencies WHERE code = 'CLS'")).scalar().toInt(), 1);
}

TEST_F(AccountManagerTest, AnEntryNamingAnotherProgramsDatabaseLeavesItsSideFilesWhole)
{
    // Another program's database, plain or in a folder of its own, that ended with a commit
    // still in its log: the entry is refused before any connection opens it, so its log stays.
    const QString foreign = path(QStringLiteral("ledger.sqlite"));
    {
        auto connection = SqliteExecutor::openPlain(foreign);
        connection->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        connection->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
        // Keeps SQLite from writing the log back and deleting it on close, so the insert below
        // stays in the log as after an unclean end.
        sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        connection->execute(QStringLiteral("INSERT INTO t VALUES ('only in the log')"));
        connection->close();
    }
    const QStringList sides{foreign + QStringLiteral("-wal"), foreign + QStringLiteral("-shm")};
    QList<QByteArray> before;
    for (const QString& side : sides) {
        ASSERT_TRUE(QFile::exists(side)) << side.toStdString();
        // The contents are kept, not just the names, because opening a database can rewrite its
        // side files without removing them.
        before.push_back(readFile(side));
    }
    AccountManager manager(docs());
    const AccountMeta meta = manager.registerAccount(foreign, QStringLiteral("Not ours"));
    // The empty password is tried as well, since the refusal must not depend on having a key to
    // test.
    for (const QString& password : {QStringLiteral("secret1"), QString()}) {
        EXPECT_THROW(manager.openAccount(meta, password), std::runtime_error);
        bool done = false;
        QObject receiver;
        manager.openAccountAsync(meta, password, &receiver, [&](std::shared_ptr<BusinessDatabase> db, std::exception_ptr error) {
            EXPECT_FALSE(db);
            EXPECT_TRUE(error);
            done = true;
        });
        EXPECT_TRUE(processEventsUntil([&] { return done; }));
    }
    EXPECT_FALSE(manager.openDatabase());
    for (qsizetype i = 0; i < sides.size(); ++i)
        EXPECT_EQ(readFile(sides[i]), before[i]) << sides[i].toStdString();
    // This check comes last because opening the database lets SQLite merge the log, which would
    // change the side files compared above. The row can be read only if the log is still intact.
    auto connection = SqliteExecutor::openPlain(foreign);
    EXPECT_EQ(connection->select(QStringLiteral("SELECT v FROM t")).scalar().toText(), QStringLiteral("only in the log"));
}

} // namespace
