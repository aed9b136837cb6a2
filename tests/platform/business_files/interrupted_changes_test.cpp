// Kills a child process right after each step of a restore, a move and a creation, and shows
// that every business is still there afterwards and opens with its key.
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/credential_store.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "unclean_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace interrupted_changes_test {

namespace {

// Shared by the files made here and the child process, so both sides derive the same key.
const QString password = QStringLiteral("secret1");

// What one run of the child left behind: how it ended, the steps it printed and its error text.
struct ChildRun {
    bool killed = false;
    // Means something only when the child was not killed.
    int exitCode = 0;
    QStringList steps;
    QString errors;
};

// Starts the child with the step to stop after, 0 for none, followed by the operation and its
// arguments, and waits for it to end.
ChildRun runChild(int stopAfter, const QStringList& operation)
{
    QProcess child;
    child.start(QStringLiteral(KESTROVAN_FILE_STEPS_CHILD), QStringList{QString::number(stopAfter)} + operation);
    EXPECT_TRUE(child.waitForStarted());
    EXPECT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    ChildRun run;
    // The child ends itself with SIGKILL, which QProcess reports as a crash; a failure it catches
    // itself is a normal exit with code 2.
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    // The child flushes each step name before it may kill itself, so the last line names the step
    // it stopped after.
    run.steps = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(child.readAllStandardError());
    return run;
}

// The value of the one-row table the restore cases use, after an integrity check.
QString valueIn(const QString& file)
{
    auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
    EXPECT_EQ(connection->select(QStringLiteral("PRAGMA quick_check")).scalar().toText(), QStringLiteral("ok"))
        << file.toStdString();
    // Joins the rows in the order they were inserted, so a file holding "old" and then "late"
    // reads as "old+late" and a lost row shows in the text.
    return connection->select(QStringLiteral("SELECT group_concat(v, '+') FROM (SELECT v FROM t ORDER BY rowid)"))
        .scalar()
        .toText();
}

void makeTable(const QString& file, const QString& value)
{
    // The connection closes when the function returns, so the child does not find the file in use.
    auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
    connection->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    connection->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {value});
}

// Checks the file for damage first, then counts the currencies with this code. The move test uses
// it to find a row that was only in the log.
qint64 currenciesCoded(const QString& file, const QString& code)
{
    auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
    EXPECT_EQ(connection->select(QStringLiteral("PRAGMA quick_check")).scalar().toText(), QStringLiteral("ok"))
        << file.toStdString();
    return connection->select(QStringLiteral("SELECT COUNT(*) FROM currencies WHERE code = ?"), {code}).scalar().toInt();
}

// Holds the loop shared by the three tests. Each supplies a function that prepares a fresh folder
// and returns the child's arguments, and one that plays the next start and checks the result.
class InterruptedChangesTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }

    // Runs the change once to the end to learn its steps, then once per step with a kill there.
    template <class Prepare, class Check>
    void killAfterEveryStep(const QString& what, Prepare prepare, Check check)
    {
        // Every round gets a folder name of its own, so nothing left by one kill can influence the
        // next.
        const QStringList whole = prepare(QStringLiteral("whole"));
        const ChildRun full = runChild(0, whole);
        ASSERT_FALSE(full.killed) << what.toStdString();
        ASSERT_EQ(full.exitCode, 0) << full.errors.toStdString();
        // Guards against a child that reports hardly any steps, with which the loop below would
        // pass while testing next to nothing.
        ASSERT_GE(full.steps.size(), 3) << what.toStdString();
        // An empty step name tells the check that the change ran to its end.
        check(QStringLiteral("whole"), QString());
        // Steps count from 1 as in the child, while the list counts from 0. Round 2 therefore
        // stops after steps[1].
        for (int step = 1; step <= full.steps.size(); ++step) {
            const QString round = QStringLiteral("round%1").arg(step);
            const ChildRun run = runChild(step, prepare(round));
            // A child that ends by itself never reached this step, so the round would prove
            // nothing.
            ASSERT_TRUE(run.killed) << what.toStdString() << " was not stopped after " << full.steps[step - 1].toStdString();
            // The killed run must have printed exactly as many steps as it was told to take, or
            // the step names of the full run would not fit it.
            ASSERT_EQ(run.steps.size(), step);
            // Adds the operation and the step to each failure reported inside the check.
            SCOPED_TRACE((what + QStringLiteral(" killed after ") + full.steps[step - 1]).toStdString());
            check(round, full.steps[step - 1]);
        }
    }
};

TEST_F(InterruptedChangesTest, ARestoreKilledAtAnyStepLeavesTheOldBusinessWhole_OrTheRestoredOne)
{
    // With the key the old file's log goes into it first; without, the log waits aside until the
    // copy took the name, and the next start puts it back when the copy never did.
    for (const bool keyed : {true, false}) {
        // Also used as a folder name, which keeps the rounds of both variants apart.
        const QString variant = keyed ? QStringLiteral("keyed") : QStringLiteral("unkeyed");
        killAfterEveryStep(
            QStringLiteral("restore ") + variant,
            [&](const QString& round) {
                const QString folder = path(variant + u'/' + round);
                QDir().mkpath(folder);
                const QString business = folder + QStringLiteral("/shop.db");
                const QString backup = folder + QStringLiteral("/Shop (1).db");
                // The row is in the file itself before the log is made, so a lost log would read
                // as "old" alone.
                makeTable(business, QStringLiteral("old"));
                // The old file ended uncleanly: its log holds a change that is not in the file.
                commitIntoTheLogOnly(business, password, QStringLiteral("INSERT INTO t VALUES ('late')"));
                // Without a log on disk the round would not test what happens to changes kept
                // there.
                EXPECT_TRUE(QFile::exists(business + QStringLiteral("-wal")));
                makeTable(backup, QStringLiteral("restored"));
                // The password is the optional last argument; when it is left out, the child
                // restores without a key for the old file.
                QStringList args{QStringLiteral("restore"), business, backup};
                if (keyed)
                    args << password;
                return args;
            },
            [&](const QString& round, const QString& killedAfter) {
                const QString folder = path(variant + u'/' + round);
                const QString business = folder + QStringLiteral("/shop.db");
                // The next start: the business list is read with the entry of this business.
                const QString documents = path(variant + u'/' + round + QStringLiteral("-documents"));
                // The list is written after the kill because the child restores by path and needs
                // no list.
                QDir().mkpath(documents);
                QFile list(documents + QStringLiteral("/kestrovan_accounts.json"));
                EXPECT_TRUE(list.open(QIODevice::WriteOnly));
                list.write(QJsonDocument(QJsonArray{QJsonObject{{"id", "shop"},
                                                                {"name", "Shop"},
                                                                {"dbPath", business},
                                                                {"createdAt", "2025-01-01T00:00:00"},
                                                                {"lastAccessed", "2025-01-01T00:00:00"}}})
                               .toJson());
                list.close();
                AccountManager manager(documents);
                // Loading the list does the repair, so it has to come before the files are looked
                // at.
                ASSERT_EQ(manager.loadAccounts().size(), 1);
                // Only from "replaced" on does the copy carry the name of the business. After a
                // kill at an earlier step the old data must be back in full.
                const bool restored
                    = killedAfter.isEmpty() || killedAfter == QLatin1String("replaced") || killedAfter == QLatin1String("cleaned up");
                // "old+late" needs the row from the file and the one from its log; "old" alone
                // would mean that the log was lost.
                EXPECT_EQ(valueIn(business), restored ? QStringLiteral("restored") : QStringLiteral("old+late"));
                // Whatever remains besides the business and its backup is a leftover, such as a
                // log that was put aside and not returned.
                QStringList left = QDir(folder).entryList(QDir::Files);
                left.removeAll(QStringLiteral("shop.db"));
                left.removeAll(QStringLiteral("Shop (1).db"));
                EXPECT_EQ(left, QStringList()) << "stray files after the next start";
            });
    }
}

TEST_F(InterruptedChangesTest, AMoveKilledAtAnyStepLeavesAnEntryOnAWholeFileWithItsLog)
{
    // The id is made while a round is prepared and needed again when it is checked, so it is kept
    // by round name.
    std::map<QString, QString> entryOf;
    killAfterEveryStep(
        QStringLiteral("move"),
        [&](const QString& round) {
            const QString documents = path(round + QStringLiteral("/Documents"));
            const QString target = path(round + QStringLiteral("/Elsewhere"));
            QDir().mkpath(target);
            AccountManager manager(documents);
            CreatedAccount created = manager.createAccount(QStringLiteral("Shop"), password);
            // Lets go of the database before the next call writes to the same file.
            created.db.reset();
            // This currency exists only in the log, so it is missing after the move if the file
            // travels without its log.
            commitIntoTheLogOnly(created.account.dbPath, password,
                                 QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en) "
                                                "VALUES ('c1', 't', 'LOG', 'L', 'Only in the log')"));
            EXPECT_TRUE(QFile::exists(created.account.dbPath + QStringLiteral("-wal")));
            entryOf[round] = created.account.id;
            return QStringList{QStringLiteral("move"), documents, created.account.id, target, password};
        },
        [&](const QString& round, const QString& killedAfter) {
            AccountManager manager(path(round + QStringLiteral("/Documents")));
            const QList<AccountMeta> entries = manager.loadAccounts();
            // There must be one entry at every step: none would lose the business and two would
            // show it twice.
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(entries[0].id, entryOf[round]);
            ASSERT_TRUE(QFile::exists(entries[0].dbPath));
            // The entry may point at the old or the new place after a kill; either way the file
            // there must open and hold the row from the log.
            EXPECT_EQ(currenciesCoded(entries[0].dbPath, QStringLiteral("LOG")), 1);
            // The new place is required only of a move that ran to its end, and then no database
            // or log may remain in the old folder.
            if (killedAfter.isEmpty()) {
                EXPECT_TRUE(entries[0].dbPath.startsWith(path(round + QStringLiteral("/Elsewhere"))));
                EXPECT_EQ(
                    QDir(path(round + QStringLiteral("/Documents"))).entryList({QStringLiteral("kestrovan_*.db*")}, QDir::Files),
                    QStringList());
            }
        });
}

// After a kill there are two valid outcomes: a listed business that opens, or no entry at all and
// a name that can be used again.
TEST_F(InterruptedChangesTest, ACreationKilledAtAnyStepNeverBlocksTheNameNorListsAMissingFile)
{
    killAfterEveryStep(
        QStringLiteral("creation"),
        [&](const QString& round) {
            QDir().mkpath(path(round + QStringLiteral("/Shops")));
            // The child makes the database itself, so preparing a round takes no more than the
            // target folder.
            return QStringList{QStringLiteral("create"), path(round + QStringLiteral("/Documents")),
                               path(round + QStringLiteral("/Shops/corner.db")), password};
        },
        [&](const QString& round, const QString& killedAfter) {
            const QString file = path(round + QStringLiteral("/Shops/corner.db"));
            AccountManager manager(path(round + QStringLiteral("/Documents")));
            // Acts as the next start: it finishes a creation that was already listed and clears
            // away one that was not.
            const QList<AccountMeta> entries = manager.loadAccounts();
            // Whatever the step, the start leaves no working file behind, nor its log.
            EXPECT_FALSE(QFile::exists(creationWorkingPath(file)));
            EXPECT_FALSE(QFile::exists(creationWorkingPath(file) + QStringLiteral("-wal")));
            EXPECT_FALSE(QFile::exists(creationsRecordPath(path(round + QStringLiteral("/Documents")))));
            // From "listed" on the business counts as made. If the kill came before the renaming,
            // loading the list has to give the file its final name.
            if (killedAfter.isEmpty() || killedAfter == QLatin1String("listed") || killedAfter == QLatin1String("renamed")) {
                ASSERT_EQ(entries.size(), 1);
                EXPECT_EQ(entries[0].dbPath, file);
                // Opening the file and finding its administrator shows that it is complete and not
                // just present.
                auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
                EXPECT_EQ(connection->select(QStringLiteral("SELECT COUNT(*) FROM users WHERE role = 'admin'")).scalar().toInt(),
                          1);
                EXPECT_FALSE(QFile::exists(creationWorkingPath(file)));
                return;
            }
            // Nothing was listed: the name is free for the next creation.
            EXPECT_TRUE(entries.isEmpty());
            // No file may sit under the final name, since a creation refuses a name that is taken.
            EXPECT_FALSE(QFile::exists(file));
            std::optional<AccountMeta> made;
            std::exception_ptr failure;
            bool done = false;
            QObject receiver;
            NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
            form.companyName = QStringLiteral("Corner Shop");
            // Creating the same business again in this process proves that no lock, record or file
            // of the killed child stands in the way.
            createBusinessFile(manager, file, password, QUuid::createUuid().toString(QUuid::WithoutBraces), form, &receiver,
                               [&](std::optional<AccountMeta> meta, std::exception_ptr error) {
                                   made = meta;
                                   failure = error;
                                   done = true;
                               });
            // ASSERT leaves the check here if no answer comes, because the results below are set
            // only by the callback.
            ASSERT_TRUE(processEventsUntil([&] { return done; }, 30000));
            EXPECT_FALSE(failure);
            ASSERT_TRUE(made);
            EXPECT_TRUE(QFile::exists(file));
            EXPECT_FALSE(QFile::exists(creationWorkingPath(file)));
        });
}

} // namespace

} // namespace interrupted_changes_test
