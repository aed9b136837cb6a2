#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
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
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }

    static void touch(const QString& file)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }

    static qint64 currencyCount(const QString& file, const QString& password)
    {
        auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
        return connection->select(QStringLiteral("SELECT COUNT(*) FROM currencies")).rows.at(0).at(0).toInt();
    }
};

} // namespace

TEST_F(BackupServiceTest, NumberedCopiesOfALiveDatabaseOpenWithTheSameKeyAndHoldItsRows)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    CreatedAccount created = manager.createAccount(QStringLiteral("My Corner Shop"), QStringLiteral("secret1"));
    created.db.reset();
    auto db = manager.openAccount(created.account, QStringLiteral("secret1"));
    // Committed but still in the write-ahead log: the copy must hold it all the same.
    db->call([](AppDatabase& database) {
        for (int i = 0; i < 3; ++i)
            database.currencies().insert(CurrenciesCompanion::insert(AppDatabase::newId(), QStringLiteral("t"),
                                                                     QStringLiteral("C%1").arg(i), QStringLiteral("c"),
                                                                     QStringLiteral("Currency")));
    });

    const auto first = BackupService::instance().createBackup(created.account, db.get());
    const auto second = BackupService::instance().createBackup(created.account, db.get());
    ASSERT_TRUE(first && second);
    const QString folder = QDir(path(QStringLiteral("Documents"))).filePath(QStringLiteral("My Corner Shop Backups"));
    EXPECT_EQ(*first, QDir(folder).filePath(QStringLiteral("My Corner Shop (1).db")));
    EXPECT_EQ(*second, QDir(folder).filePath(QStringLiteral("My Corner Shop (2).db")));
    for (const QString& copy : {*first, *second}) {
        EXPECT_EQ(currencyCount(copy, QStringLiteral("secret1")), 3);
        EXPECT_THROW(currencyCount(copy, QStringLiteral("secret2")), InvalidAccountPasswordException);
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".part")));
    }
    const QList<BackupInfo> listed = BackupService::instance().list(created.account);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].size, QFileInfo(*second).size());

    // Restoring needs the business closed; afterwards no side file of it is left behind.
    db.reset();
    manager.closeActive();
    touch(created.account.dbPath + QStringLiteral("-wal"));
    BackupService::instance().overwriteDbWith(created.account, *first);
    EXPECT_FALSE(QFile::exists(created.account.dbPath + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(created.account.dbPath + QStringLiteral("-shm")));
    EXPECT_EQ(currencyCount(created.account.dbPath, QStringLiteral("secret1")), 3);
}

TEST_F(BackupServiceTest, NothingOpenOrRemoteMakesNoBackupAndNoFolder)
{
    AccountMeta remote = AccountManager::makeRemoteAccount(QStringLiteral("127.0.0.1"), QStringLiteral("Host"), 54921);
    EXPECT_FALSE(BackupService::instance().createBackup(std::nullopt, nullptr));
    EXPECT_FALSE(BackupService::instance().createBackup(remote, nullptr));
    AccountMeta local;
    local.name = QStringLiteral("Shop");
    local.dbPath = path(QStringLiteral("shop.db"));
    EXPECT_FALSE(BackupService::instance().createBackup(local, nullptr));
    EXPECT_FALSE(QDir(path(QStringLiteral("Shop Backups"))).exists());
    EXPECT_TRUE(BackupService::instance().list(local).isEmpty());
}

TEST_F(BackupServiceTest, NextNumberSkipsOtherNamesAndNeverFillsGaps)
{
    const QString folder = path(QStringLiteral("Shop Backups"));
    EXPECT_EQ(BackupService::nextIndex(folder, QStringLiteral("Shop")), 1);
    QDir().mkpath(folder);
    for (const char* name : {"Shop (2).db", "shop (7).db", "Shop (x).db", "Shop (5).db.part"})
        touch(QDir(folder).filePath(QString::fromUtf8(name)));
    EXPECT_EQ(BackupService::nextIndex(folder, QStringLiteral("Shop")), 3);
    touch(QDir(folder).filePath(QStringLiteral("Shop (9).db")));
    EXPECT_EQ(BackupService::nextIndex(folder, QStringLiteral("Shop")), 10);

    const QRegularExpression brackets = BackupService::pattern(QStringLiteral("A+B (Main)"));
    EXPECT_TRUE(brackets.match(QStringLiteral("A+B (Main) (1).db")).hasMatch());
    EXPECT_FALSE(brackets.match(QStringLiteral("AAB (Main) (1).db")).hasMatch());
}

TEST_F(BackupServiceTest, BusinessesNeverShareABackupFolderWhateverTheirNamesBecome)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    const QString longName = QString(300, u'L');
    struct Made {
        QString name;
        CreatedAccount created;
    };
    std::vector<Made> businesses;
    for (const QString& name : {QStringLiteral("A/B"), QStringLiteral("A_B"), QStringLiteral("A:B"), QStringLiteral("Shop"),
                                QStringLiteral("Shop"), longName, longName + QStringLiteral("x")})
        businesses.push_back({name, manager.createAccount(name, QStringLiteral("secret1"))});

    QSet<QString> folders;
    for (Made& made : businesses) {
        const auto copy = BackupService::instance().createBackup(made.created.account, made.created.db.get());
        ASSERT_TRUE(copy) << made.name.left(20).toStdString();
        const QString folder = QFileInfo(*copy).absolutePath();
        EXPECT_EQ(folder, QDir::cleanPath(BackupService::backupsDirFor(made.created.account)));
        EXPECT_FALSE(folders.contains(folder)) << "a second business was given " << folder.toStdString();
        folders.insert(folder);
        // Each business counts its own copies from 1, whatever the others made before.
        EXPECT_TRUE(QFileInfo(*copy).fileName().endsWith(QStringLiteral(" (1).db"))) << copy->toStdString();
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
    const Case cases[]
        = {{1023, "1023 B"},        {1536, "2 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {1073741824, "1.00 GB"},
           {1610612736, "1.50 GB"}, {0, "0 B"}};
    for (const Case& c : cases)
        EXPECT_EQ(BackupService::formatBytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}
