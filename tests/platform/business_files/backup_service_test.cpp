/*
 * Checks that numbered backups of an encrypted business database are complete, land in the right
 * folder and can be put back over the original. The tests create accounts through an
 * AccountManager rooted in a temporary folder, back them up through the shared BackupService
 * instance and then open the resulting files directly with a key derived from the password.
 * Restores depend on order: the database handle is released and the manager closed before the file
 * is overwritten. One test runs the whole restore sequence through callbacks and records the order
 * in which they fire.
 */
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
#include "platform/backup/data_tools.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class BackupServiceTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A new in-memory store for each test means credentials kept by one test can't carry over
        // into the next.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }

    // Creates or truncates a one-byte file, for tests where only the name or presence matters. The
    // ASSERT leaves just this helper on failure, so the calling test carries on; the folder must
    // already exist.
    static void touch(const QString& file)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }

    // Opens the file by itself, without an AccountManager, so the result shows what that one file
    // holds. COUNT(*) yields exactly one row, which makes the at(0).at(0) access valid even for an
    // empty table. A password that doesn't fit surfaces as an exception, which the first test
    // relies on.
    static qint64 currencyCount(const QString& file, const QString& password)
    {
        auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
        return connection->select(QStringLiteral("SELECT COUNT(*) FROM currencies")).rows.at(0).at(0).toInt();
    }
};

TEST_F(BackupServiceTest, NumberedCopiesOfALiveDatabaseOpenWithTheSameKeyAndHoldItsRows)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    CreatedAccount created = manager.createAccount(QStringLiteral("My Corner Shop"), QStringLiteral("secret1"));
    // The handle from creation is let go before the account is opened again by password, so the
    // rows below are written through the reopened one.
    created.db.reset();
    auto db = manager.openAccount(created.account, QStringLiteral("secret1"));
    // Committed but still in the write-ahead log: the copy must hold it all the same.
    db->call([](AppDatabase& database) {
        // Codes C0, C1 and C2 give the count of 3 expected from both copies and from the restored
        // file.
        for (int i = 0; i < 3; ++i)
            database.currencies().insert(CurrenciesCompanion::insert(AppDatabase::newId(), QStringLiteral("t"),
                                                                     QStringLiteral("C%1").arg(i), QStringLiteral("c"),
                                                                     QStringLiteral("Currency")));
    });

    // Both copies are taken while db is still open, and the second must get number 2 rather than
    // replace the first.
    const auto first = BackupService::instance().createBackup(created.account, db.get());
    const auto second = BackupService::instance().createBackup(created.account, db.get());
    ASSERT_TRUE(first && second);
    const QString folder = QDir(path(QStringLiteral("Documents"))).filePath(QStringLiteral("My Corner Shop Backups"));
    EXPECT_EQ(*first, QDir(folder).filePath(QStringLiteral("My Corner Shop (1).db")));
    EXPECT_EQ(*second, QDir(folder).filePath(QStringLiteral("My Corner Shop (2).db")));
    for (const QString& copy : {*first, *second}) {
        EXPECT_EQ(currencyCount(copy, QStringLiteral("secret1")), 3);
        EXPECT_THROW(currencyCount(copy, QStringLiteral("secret2")), InvalidAccountPasswordException);
        // A finished copy must leave no file behind under its name plus ".part".
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".part")));
    }
    const QList<BackupInfo> listed = BackupService::instance().list(created.account);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].size, QFileInfo(*second).size());

    // Restoring needs the business closed; afterwards no side file of it is left behind.
    db.reset();
    manager.closeActive();
    // Plants a log file so that the check after the overwrite has something to find, whatever
    // closing left on disk. A leftover log beside a replaced database would belong to the old
    // contents.
    touch(created.account.dbPath + QStringLiteral("-wal"));
    BackupService::instance().overwriteDbWith(created.account, *first);
    EXPECT_FALSE(QFile::exists(created.account.dbPath + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(created.account.dbPath + QStringLiteral("-shm")));
    EXPECT_EQ(currencyCount(created.account.dbPath, QStringLiteral("secret1")), 3);
}

TEST_F(BackupServiceTest, NothingOpenOrRemoteMakesNoBackupAndNoFolder)
{
    // Three ways to have nothing to copy: no account at all, a remote account, and a local account
    // without an open database. Each must give an empty result instead of throwing.
    AccountMeta remote = AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Host"), 54921);
    EXPECT_FALSE(BackupService::instance().createBackup(std::nullopt, nullptr));
    EXPECT_FALSE(BackupService::instance().createBackup(remote, nullptr));
    AccountMeta local;
    local.name = QStringLiteral("Shop");
    local.dbPath = path(QStringLiteral("shop.db"));
    EXPECT_FALSE(BackupService::instance().createBackup(local, nullptr));
    // For shop.db in the temporary folder the backups would go beside it, so a folder here would
    // mean it was created before the missing database was noticed.
    EXPECT_FALSE(QDir(path(QStringLiteral("Shop Backups"))).exists());
    EXPECT_TRUE(BackupService::instance().list(local).isEmpty());
}

TEST_F(BackupServiceTest, NextNumberSkipsOtherNamesAndNeverFillsGaps)
{
    const QString folder = path(QStringLiteral("Shop Backups"));
    // A folder that does not exist yet counts as empty, so numbering starts at 1.
    EXPECT_EQ(BackupService::nextIndex(folder, QStringLiteral("Shop")), 1);
    QDir().mkpath(folder);
    // Only "Shop (2).db" counts. The others fail on letter case, on a number that isn't digits and
    // on the extra ".part" ending, so the highest number is 2 and the next is 3, not 8 or 6.
    for (const char* name : {"Shop (2).db", "shop (7).db", "Shop (x).db", "Shop (5).db.part"})
        touch(QDir(folder).filePath(QString::fromUtf8(name)));
    EXPECT_EQ(BackupService::nextIndex(folder, QStringLiteral("Shop")), 3);
    // With 2 and 9 present the next number is 10; 3 to 8 stay unused, so a higher number always
    // means a later copy.
    touch(QDir(folder).filePath(QStringLiteral("Shop (9).db")));
    EXPECT_EQ(BackupService::nextIndex(folder, QStringLiteral("Shop")), 10);

    // The name must be matched literally. Left unescaped, "A+" would mean one or more A and the
    // brackets would form a group, so "AAB" could pass for "A+B".
    const QRegularExpression brackets = BackupService::pattern(QStringLiteral("A+B (Main)"));
    EXPECT_TRUE(brackets.match(QStringLiteral("A+B (Main) (1).db")).hasMatch());
    EXPECT_FALSE(brackets.match(QStringLiteral("AAB (Main) (1).db")).hasMatch());
}

TEST_F(BackupServiceTest, BusinessesNeverShareABackupFolderWhateverTheirNamesBecome)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    // Longer than the 255 characters that common file systems allow for one name, so it has to be
    // shortened somewhere.
    const QString longName = QString(300, u'L');
    // Keeps the database handle next to the name, so every business is still open when its backup
    // is made.
    struct Made {
        QString name;
        CreatedAccount created;
    };
    std::vector<Made> businesses;
    // Names chosen to collide: the first three become equal once "/" and ":" are replaced by "_",
    // "Shop" appears twice, and the two long ones differ only in their 301st character, which
    // shortening cuts off.
    for (const QString& name : {QStringLiteral("A/B"), QStringLiteral("A_B"), QStringLiteral("A:B"), QStringLiteral("Shop"),
                                QStringLiteral("Shop"), longName, longName + QStringLiteral("x")})
        businesses.push_back({name, manager.createAccount(name, QStringLiteral("secret1"))});

    QSet<QString> folders;
    for (Made& made : businesses) {
        const auto copy = BackupService::instance().createBackup(made.created.account, made.created.db.get());
        ASSERT_TRUE(copy) << made.name.left(20).toStdString();
        const QString folder = QFileInfo(*copy).absolutePath();
        // Both sides are brought to a normalised path first, since the comparison is by text.
        EXPECT_EQ(folder, QDir::cleanPath(BackupService::backupsDirFor(made.created.account)));
        EXPECT_FALSE(folders.contains(folder)) << "a second business was given " << folder.toStdString();
        folders.insert(folder);
        // Each business counts its own copies from 1, whatever the others made before.
        EXPECT_TRUE(QFileInfo(*copy).fileName().endsWith(QStringLiteral(" (1).db"))) << copy->toStdString();
        // The suffix " (N).db" takes six characters plus the digits, so an allowance of 10 covers
        // numbers of up to four digits.
        EXPECT_LE(QFileInfo(*copy).fileName().size(), BackupService::maxBaseNameLength + 10);
        EXPECT_EQ(BackupService::instance().list(made.created.account).size(), 1);
    }
    // An ordinary name keeps its plain folder.
    EXPECT_TRUE(folders.contains(QDir(path(QStringLiteral("Documents"))).filePath(QStringLiteral("A_B Backups"))));
}

TEST(BackupFormatBytes, ShowsTheUnitWithItsDecimals)
{
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // The unit follows from the byte count before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in KB and rounds up to 1024. KB has no decimals (1536 / 1024 = 1.5
    // shows as 2), MB has one and GB two.
    const Case cases[]
        = {{1023, "1023 B"},        {1536, "2 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {1073741824, "1.00 GB"},
           {1610612736, "1.50 GB"}, {0, "0 B"}};
    for (const Case& c : cases)
        EXPECT_EQ(BackupService::formatBytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// A restore as the database tab runs it on a real business: the chosen backup passes its check,
// a fresh numbered backup holds the state before, and after the business was closed and the copy
// put in place, the business opens again without the currency added after the backup.
TEST_F(BackupServiceTest, ARestoredBackupReplacesTheRowsAddedSinceAndTheSafetyBackupKeepsThem)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    CreatedAccount created = manager.createAccount(QStringLiteral("Corner Shop"), QStringLiteral("secret1"));
    const AccountMeta meta = created.account;
    created.db.reset();
    auto db = manager.openAccount(meta, QStringLiteral("secret1"));
    // Captures db by reference, so it may be called only until closeBusiness resets that handle.
    const auto addCurrency = [&](const QString& code) {
        db->call([&](AppDatabase& database) {
            database.currencies().insert(
                CurrenciesCompanion::insert(AppDatabase::newId(), QStringLiteral("t"), code, QStringLiteral("c"), code));
        });
    };
    // Reads a file directly with the key. The K filter limits the result to codes this test adds,
    // and the sorting makes the lists comparable.
    const auto codesIn = [](const QString& file) {
        auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("secret1")));
        QStringList codes;
        for (const auto& row : connection->select(QStringLiteral("SELECT code FROM currencies WHERE code LIKE 'K%' ORDER BY code")).rows)
            codes << row.at(0).toText();
        return codes;
    };
    addCurrency(QStringLiteral("KA"));
    const auto chosen = BackupService::instance().createBackup(meta, db.get());
    ASSERT_TRUE(chosen);
    addCurrency(QStringLiteral("KB")); // added after the backup, committed into the log only

    BusinessIdentity identity;
    db->call([&](AppDatabase& database) { identity = BackupService::identityOf(database); });
    ASSERT_TRUE(identity.businessId) << "the file carries its business id";
    // An empty result means there is no objection to restoring, hence EXPECT_FALSE for a backup
    // that passes.
    EXPECT_FALSE(BackupService::checkRestorable(*chosen, db->keyHex(), identity)) << "the business's own backup passes";
    // Taken after KB was added, so copy 2 holds KA and KB while the chosen copy 1 holds KA alone.
    const auto safety = BackupService::instance().createBackup(meta, db.get());
    ASSERT_TRUE(safety);
    EXPECT_EQ(QFileInfo(*safety).fileName(), QStringLiteral("Corner Shop (2).db"));

    // Must be read while db is alive: the overwrite step needs the key after closeBusiness has
    // already reset the handle.
    const QString key = db->keyHex();
    QStringList steps;
    // Each callback notes its name before doing its work, so steps shows the order
    // restoreBackupOver chose. Only closing and copying act on the real business; the others just
    // record.
    RestoreSteps restore;
    restore.signOut = [&] { steps << QStringLiteral("sign out"); };
    restore.closeBusiness = [&] {
        steps << QStringLiteral("close");
        db.reset();
        manager.closeActive();
    };
    restore.overwrite = [&](const AccountMeta& business, const QString& file) {
        steps << QStringLiteral("copy");
        BackupService::instance().overwriteDbWith(business, file, {}, key);
    };
    restore.showBusinessList = [&] { steps << QStringLiteral("list"); };
    restore.reportOnList = [&](const QString& error) { steps << QStringLiteral("report: ") + error; };
    const RestoreOutcome outcome = restoreBackupOver(meta, *chosen, safety, restore);
    EXPECT_EQ(outcome.stage, RestoreOutcome::Stage::restored) << outcome.error.toStdString();
    // The exact comparison also proves that reportOnList was not called, as it would have added a
    // "report: " entry.
    EXPECT_EQ(steps, (QStringList{"sign out", "close", "copy", "list"}));

    EXPECT_EQ(codesIn(*safety), (QStringList{"KA", "KB"})) << "the state before the restore is kept";
    // Opening by password through the manager shows that the replaced file still works as an
    // account, not merely as a database file.
    auto reopened = manager.openAccount(meta, QStringLiteral("secret1"));
    QStringList codes;
    reopened->call([&](AppDatabase& database) {
        for (const auto& row : database.customSelect(QStringLiteral("SELECT code FROM currencies WHERE code LIKE 'K%' ORDER BY code")).rows)
            codes << row.at(0).toText();
    });
    EXPECT_EQ(codes, QStringList{"KA"}) << "the business opens on the restored state";
    reopened.reset();
    manager.closeActive();
}

// The file to be replaced may not open with the key given (a damaged business is what a restore
// is for): its log is set aside as for a file with no key, and the copy still takes its place.
TEST_F(BackupServiceTest, AFileTheKeyDoesNotOpenIsStillReplacedWithItsLogSetAside)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    CreatedAccount created = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1"));
    const auto backup = BackupService::instance().createBackup(created.account, created.db.get());
    ASSERT_TRUE(backup);
    created.db.reset();
    manager.closeActive();
    // A single byte is no valid log, and together with the wrong key below it leaves nothing that
    // could be merged into the old file.
    touch(created.account.dbPath + QStringLiteral("-wal"));
    EXPECT_NO_THROW(BackupService::instance().overwriteDbWith(created.account, *backup, {},
                                                              databaseKeyForPassword(QStringLiteral("not-the-password"))));
    EXPECT_FALSE(QFile::exists(created.account.dbPath + QStringLiteral("-wal")));
    // Compares with the backup itself instead of a fixed number, because this test adds no
    // currencies of its own.
    EXPECT_EQ(currencyCount(created.account.dbPath, QStringLiteral("secret1")), currencyCount(*backup, QStringLiteral("secret1")));
}

} // namespace
