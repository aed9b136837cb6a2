/*
 * Runs a sync pull in a separate process, ends that process with SIGKILL inside the page and reads
 * the business file afterwards to see what was committed. The helper returns one Outcome for a
 * run, and the test holds the page's rows against the stored cursor. The second run works on the
 * file the first one left, so the two must stay in this order.
 */
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// The child names its rows k-0 to k-9999 and sends 10001 as lastChangeId, so a finished pull
// leaves the cursor one above this count.
constexpr int kPageChanges = 10000;

// A business file after a child pulled a page of 10^4 changes into it, killed by its pid
// before the given change, or left to finish with -1.
class PullKillTest : public TempFolderTest {
protected:
    struct Outcome {
        bool killed = false;
        QString integrity;
        int pageRows = -1;
        QString cursor;
    };
    Outcome pullInChild(int stopAt)
    {
        const QString file = path(QStringLiteral("shop.db"));
        QProcess child;
        child.start(QStringLiteral(KESTROVAN_PULL_APPLY_CHILD),
                    {file, QStringLiteral("pw"), QString::number(kPageChanges), QString::number(stopAt)});
        EXPECT_TRUE(child.waitForStarted());
        Outcome outcome;
        if (stopAt >= 0) {
            // The marker may arrive in pieces, so the output is gathered until the whole word is
            // there. Killing earlier could hit the child before it had opened the page. The loop
            // also ends when the child exits or stays silent for a minute.
            QByteArray said;
            while (!said.contains("halfway") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
                said += child.readAllStandardOutput();
            EXPECT_TRUE(said.contains("halfway")) << child.readAllStandardError().toStdString();
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        }
        EXPECT_TRUE(child.waitForFinished(120000));
        // QProcess reports an end by signal as CrashExit. A child that returns an error code by
        // itself counts as a normal exit, and its code is checked below.
        outcome.killed = child.exitStatus() == QProcess::CrashExit;
        if (!outcome.killed) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        }

        // Opened only once the child is gone: SQLite then recovers from any journal left behind,
        // and the queries see committed state.
        auto db = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("pw")));
        outcome.integrity = db->select(QStringLiteral("PRAGMA integrity_check")).scalar().toText();
        outcome.pageRows = static_cast<int>(
            db->select(QStringLiteral("SELECT COUNT(*) FROM document_categories WHERE id LIKE 'k-%'")).scalar().toInt());
        outcome.cursor
            = db->select(QStringLiteral("SELECT value FROM app_preferences WHERE key = 'last_change_id'")).scalar().toText();
        return outcome;
    }
};

TEST_F(PullKillTest, APageKilledHalfwayLeavesAllOrNothingWithItsCursor)
{
    const Outcome killed = pullInChild(kPageChanges / 2);
    EXPECT_TRUE(killed.killed);
    EXPECT_EQ(killed.integrity, QStringLiteral("ok"));
    EXPECT_TRUE(killed.pageRows == 0 || killed.pageRows == kPageChanges) << killed.pageRows;
    // Either no rows and the child's starting cursor 1, or 10000 rows and 10001. A cursor ahead of
    // its rows would make the next pull pass over changes that were not stored.
    EXPECT_EQ(killed.cursor, killed.pageRows == 0 ? QStringLiteral("1") : QString::number(kPageChanges + 1));

    // The same file, the page pulled again to the end: all of it, and the cursor after it.
    const Outcome finished = pullInChild(-1);
    EXPECT_FALSE(finished.killed);
    EXPECT_EQ(finished.integrity, QStringLiteral("ok"));
    EXPECT_EQ(finished.pageRows, kPageChanges);
    EXPECT_EQ(finished.cursor, QString::number(kPageChanges + 1));
}

} // namespace
