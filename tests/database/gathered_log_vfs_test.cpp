#include "database/gathered_log_vfs.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "support/temp_folder.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gathered_log_vfs_test {

namespace {

const QString password = QStringLiteral("pw");

// The engine's own file layer with its write call replaced: counts the writes to a log and
// makes them fail on demand, below the layer under test.
class LogWriteProbe {
public:
    LogWriteProbe()
    {
        m_unix = sqlite3_vfs_find("unix");
        s_real = reinterpret_cast<Pwrite>(m_unix->xGetSystemCall(m_unix, "pwrite"));
        m_unix->xSetSystemCall(m_unix, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&probedPwrite));
        s_logWrites = 0;
        s_failWith = 0;
    }
    ~LogWriteProbe()
    {
        m_unix->xSetSystemCall(m_unix, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(s_real));
        s_failWith = 0;
    }
    LogWriteProbe(const LogWriteProbe&) = delete;
    LogWriteProbe& operator=(const LogWriteProbe&) = delete;

    int logWrites() const { return s_logWrites; }
    void reset() { s_logWrites = 0; }
    // 0 lets writes through; an errno makes every write to a log fail with it.
    void failWith(int error) { s_failWith = error; }

private:
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);

    static bool isLog(int fd)
    {
        char link[64];
        char target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t size = ::readlink(link, target, sizeof target - 1);
        return size > 4 && std::memcmp(target + size - 4, "-wal", 4) == 0;
    }
    static ssize_t probedPwrite(int fd, const void* data, size_t size, off_t offset)
    {
        if (isLog(fd)) {
            ++s_logWrites;
            if (const int error = s_failWith.load()) {
                errno = error;
                return -1;
            }
        }
        return s_real(fd, data, size, offset);
    }

    sqlite3_vfs* m_unix = nullptr;
    static inline Pwrite s_real = nullptr;
    static inline std::atomic<int> s_logWrites{0};
    static inline std::atomic<int> s_failWith{0};
};

class GatheredLogTest : public TempFolderTest {
protected:
    QString file() const { return path(QStringLiteral("shop.db")); }
    static QString key() { return databaseKeyForPassword(password); }

    // A connection through the program's layer.
    std::unique_ptr<SqliteExecutor> open() const { return SqliteExecutor::openEncrypted(file(), key()); }

    // A connection on the engine's own file layer, which sees only what reached the file.
    std::unique_ptr<SqliteExecutor> openPlain() const
    {
        sqlite3* handle = nullptr;
        const QByteArray name = file().toUtf8();
        EXPECT_EQ(sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix"), SQLITE_OK);
        sqlite3_extended_result_codes(handle, 1);
        auto db = std::make_unique<SqliteExecutor>(handle);
        applySqlCipherPragmas(*db, key());
        return db;
    }

    static QString vfsName(SqliteExecutor& db)
    {
        sqlite3_vfs* vfs = nullptr;
        sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
        return vfs ? QString::fromUtf8(vfs->zName) : QString();
    }

    // "ok" when both checks find nothing wrong, else what they found.
    static QString checks(SqliteExecutor& db)
    {
        QString found = db.select(QStringLiteral("PRAGMA quick_check")).scalar().toText();
        for (const auto& row : db.select(QStringLiteral("PRAGMA cipher_integrity_check")).rows)
            found += QStringLiteral("; ") + row.front().toText();
        return found;
    }

    static void createTable(SqliteExecutor& db)
    {
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t (n INTEGER PRIMARY KEY, body TEXT NOT NULL)"));
    }

    // Rows first..first+count-1, each body its number padded to `bytes` digits, so it can be checked.
    static void insertRows(SqliteExecutor& db, int first, int count, int bytes)
    {
        for (int n = first; n < first + count; ++n)
            db.execute(QStringLiteral("INSERT INTO t (n, body) VALUES (?1, printf('%0*d', ?2, ?1))"), {n, bytes});
    }

    struct Contents {
        qint64 rows = -1;
        qint64 sum = -1;
        qint64 badBodies = -1;
    };
    static Contents contents(SqliteExecutor& db, int bytes)
    {
        const auto row = db.select(QStringLiteral("SELECT count(*), coalesce(sum(n), 0), "
                                                  "count(*) FILTER (WHERE body <> printf('%0*d', ?1, n)) FROM t"),
                                   {bytes})
                             .rows.front();
        return {row[0].toInt(), row[1].toInt(), row[2].toInt()};
    }
    static qint64 sumTo(qint64 n) { return n * (n + 1) / 2; }
};

TEST_F(GatheredLogTest, ACommitIsOneWriteOfTheLogAtFullAndFrameByFrameBelowIt)
{
    struct Case {
        const char* name;
        const char* level;
        bool gathered;
    };
    const Case cases[] = {
        {"the program's level", nullptr, true},
        {"full asked again", "FULL", true},
        {"extra", "3", true},
        {"normal", "NORMAL", false},
        {"off", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral("-wal"));
        auto db = open();
        EXPECT_EQ(vfsName(*db), QStringLiteral("kestrovan"));
        if (c.level)
            db->execute(QStringLiteral("PRAGMA synchronous = %1").arg(QString::fromLatin1(c.level)));
        else
            EXPECT_EQ(db->select(QStringLiteral("PRAGMA synchronous")).scalar().toInt(), 2) << "FULL: a commit reaches the disk";
        createTable(*db);
        LogWriteProbe probe;
        db->execute(QStringLiteral("BEGIN"));
        insertRows(*db, 1, 20, 2000); // some 12 pages, far below the buffer
        db->execute(QStringLiteral("COMMIT"));
        if (c.gathered)
            EXPECT_EQ(probe.logWrites(), 1);
        else
            EXPECT_GE(probe.logWrites(), 20) << "a header and a page per frame";
        db.reset();
        auto plain = openPlain();
        EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
        EXPECT_EQ(contents(*plain, 2000).rows, 20);
    }
}

// While the writer still holds the log (nothing checkpointed), a connection on the engine's own
// layer reads every commit from the file, and again after the writer closed.
TEST_F(GatheredLogTest, APlainConnectionReadsEveryCommitFromTheFile)
{
    struct Case {
        const char* name;
        int commits;
        int rowsPerCommit;
        int bytes;
    };
    const Case cases[] = {
        {"one small commit", 1, 3, 100},
        {"many small commits", 40, 2, 500},
        {"a commit of several buffers", 1, 150, 3000},
        {"several commits of several buffers", 3, 150, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral("-wal"));
        auto writer = open();
        writer->select(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        createTable(*writer);
        for (int commit = 0; commit < c.commits; ++commit) {
            writer->execute(QStringLiteral("BEGIN"));
            insertRows(*writer, 1 + commit * c.rowsPerCommit, c.rowsPerCommit, c.bytes);
            writer->execute(QStringLiteral("COMMIT"));
        }
        const qint64 rows = qint64(c.commits) * c.rowsPerCommit;
        if (c.rowsPerCommit * c.bytes > kGatheredLogBytes) {
            EXPECT_GT(QFileInfo(file() + QStringLiteral("-wal")).size(), 2 * kGatheredLogBytes);
        }
        {
            auto plain = openPlain();
            const Contents seen = contents(*plain, c.bytes);
            EXPECT_EQ(seen.rows, rows);
            EXPECT_EQ(seen.sum, sumTo(rows));
            EXPECT_EQ(seen.badBodies, 0);
            EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
        }
        writer.reset();
        auto plain = openPlain();
        EXPECT_EQ(contents(*plain, c.bytes).rows, rows);
        EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
    }
}

// A page cache of a few pages spills frames of the open transaction into the log; the
// connection reads those pages back from the log before it commits. Spilled frames rolled back
// and frames written over inside a transaction reach the file where the engine put them.
TEST_F(GatheredLogTest, PagesSpilledInsideATransactionAreReadBackByTheSameConnection)
{
    constexpr int bytes = 700;
    constexpr int rows = 1500;
    auto db = open();
    createTable(*db);
    db->execute(QStringLiteral("PRAGMA cache_size = 8"));
    LogWriteProbe probe;
    db->execute(QStringLiteral("BEGIN"));
    insertRows(*db, 1, rows, bytes);
    EXPECT_GT(probe.logWrites(), 0) << "the cache spilled before the commit";
    const Contents inside = contents(*db, bytes);
    EXPECT_EQ(inside.rows, rows);
    EXPECT_EQ(inside.sum, sumTo(rows));
    EXPECT_EQ(inside.badBodies, 0);
    db->execute(QStringLiteral("COMMIT"));

    // A spilled transaction rolled back, on a log emptied first so that the rollback reads
    // nothing back from it: the next commit writes its frames over the spilled ones.
    db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db->execute(QStringLiteral("PRAGMA cache_size = 100"));
    db->execute(QStringLiteral("BEGIN"));
    insertRows(*db, rows + 1, rows, bytes);
    db->execute(QStringLiteral("ROLLBACK"));
    db->execute(QStringLiteral("BEGIN"));
    insertRows(*db, rows + 1, 3, bytes);
    db->execute(QStringLiteral("COMMIT"));

    // Rows changed in strides, so a page changed again is written over its own frame of the
    // transaction, and the commit writes frames far apart one after the other.
    db->execute(QStringLiteral("PRAGMA cache_size = 8"));
    db->execute(QStringLiteral("BEGIN"));
    constexpr int stride = 17;
    for (const int sign : {-1, 1}) // away from the checked bodies and back
        for (int first = 1; first <= stride; ++first)
            for (int n = first; n <= rows; n += stride)
                db->execute(QStringLiteral("UPDATE t SET body = printf('%0*d', ?1, ?2 * n) WHERE n = ?3"), {bytes, sign, n});
    db->execute(QStringLiteral("COMMIT"));
    auto plain = openPlain();
    const Contents seen = contents(*plain, bytes);
    EXPECT_EQ(seen.rows, rows + 3);
    EXPECT_EQ(seen.badBodies, 0);
    EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
}

// Commits of ten rows each while a reader on another thread reads over and over: it sees whole
// commits only, every row of them intact, and at the end all of them.
TEST_F(GatheredLogTest, AReaderOnAnotherThreadSeesExactlyTheCommittedRows)
{
    constexpr int bytes = 1500;
    constexpr int perCommit = 10;
    constexpr int commits = 150;
    auto writer = open();
    createTable(*writer);
    auto reader = open();

    std::atomic<bool> done{false};
    std::vector<std::string> faults;
    qint64 lastSeen = 0;
    int reads = 0;
    std::thread readerThread([&] {
        try {
            for (;;) {
                const bool last = done.load();
                const Contents seen = contents(*reader, bytes);
                ++reads;
                if (seen.rows % perCommit != 0 || seen.sum != sumTo(seen.rows) || seen.badBodies != 0 || seen.rows < lastSeen)
                    faults.push_back("rows " + std::to_string(seen.rows) + ", bad bodies " + std::to_string(seen.badBodies));
                lastSeen = seen.rows;
                if (last)
                    break;
            }
        } catch (const std::exception& error) {
            faults.emplace_back(error.what());
        }
    });
    for (int commit = 0; commit < commits; ++commit) {
        writer->execute(QStringLiteral("BEGIN"));
        insertRows(*writer, 1 + commit * perCommit, perCommit, bytes);
        writer->execute(QStringLiteral("COMMIT"));
    }
    done = true;
    readerThread.join();
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(lastSeen, qint64(commits) * perCommit);
    EXPECT_GT(reads, 1);
}

// A write of the log that fails (an I/O error, a full disk), whether at the commit's sync or when
// the buffer fills in the middle of the transaction: the commit fails and nothing of it is in the
// file afterwards.
TEST_F(GatheredLogTest, AFailedLogWriteFailsTheCommitAndLeavesNothingOfIt)
{
    struct Case {
        const char* name;
        int error;
        int primaryCode;
        int rows;
    };
    const Case cases[] = {
        {"an I/O error at the sync", EIO, SQLITE_IOERR, 5},
        {"a full disk at the sync", ENOSPC, SQLITE_FULL, 5},
        {"an I/O error when the buffer fills", EIO, SQLITE_IOERR, 200},
        {"a full disk when the buffer fills", ENOSPC, SQLITE_FULL, 200},
    };
    constexpr int bytes = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral("-wal"));
        {
            auto db = open();
            createTable(*db);
            insertRows(*db, 1, 1, bytes);
            LogWriteProbe probe;
            db->execute(QStringLiteral("BEGIN"));
            insertRows(*db, 2, c.rows, bytes);
            probe.reset();
            probe.failWith(c.error);
            try {
                db->execute(QStringLiteral("COMMIT"));
                ADD_FAILURE() << "the commit was reported done";
            } catch (const DatabaseException& error) {
                EXPECT_EQ(error.primaryCode(), c.primaryCode) << error.what();
            }
            EXPECT_GT(probe.logWrites(), 0);
            probe.failWith(0);
            if (db->inEngineTransaction())
                db->execute(QStringLiteral("ROLLBACK"));
            EXPECT_EQ(contents(*db, bytes).rows, 1);
        }
        auto plain = openPlain();
        const Contents after = contents(*plain, bytes);
        EXPECT_EQ(after.rows, 1);
        EXPECT_EQ(after.badBodies, 0);
        EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
    }
}

// A write of gathered frames that fails inside a file control, whose answer the engine is free to
// ignore: the commit that follows fails all the same.
TEST_F(GatheredLogTest, AWriteThatFailedInAFileControlFailsTheNextCommit)
{
    constexpr int bytes = 700;
    auto db = open();
    createTable(*db);
    insertRows(*db, 1, 1, bytes);
    db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db->execute(QStringLiteral("PRAGMA cache_size = 100"));
    db->execute(QStringLiteral("BEGIN"));
    insertRows(*db, 2, 1500, bytes); // spills frames the buffer still holds
    sqlite3_file* log = nullptr;
    ASSERT_EQ(sqlite3_file_control(db->handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log), SQLITE_OK);
    ASSERT_TRUE(log && log->pMethods);
    {
        LogWriteProbe probe;
        probe.failWith(EIO);
        int moved = 0;
        EXPECT_NE(log->pMethods->xFileControl(log, SQLITE_FCNTL_HAS_MOVED, &moved), SQLITE_OK);
        EXPECT_EQ(probe.logWrites(), 1) << "the gathered frames were written and failed";
    }
    EXPECT_THROW(db->execute(QStringLiteral("COMMIT")), DatabaseException);
    if (db->inEngineTransaction())
        db->execute(QStringLiteral("ROLLBACK"));
    db.reset();
    auto plain = openPlain();
    EXPECT_EQ(contents(*plain, bytes).rows, 1);
    EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
}

// A writer killed at no chosen point after it said that some commits returned: after reopening,
// every commit it reported is there and the file is sound.
TEST_F(GatheredLogTest, AKilledWriterKeepsEveryCommitItReported)
{
    constexpr int reported = 40;
    QProcess child;
    child.start(QStringLiteral(KESTROVAN_GATHERED_LOG_CHILD), {file(), password});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray said;
    // The number on the last whole line the child wrote.
    const auto lastReported = [&said] {
        const qsizetype end = said.lastIndexOf('\n');
        return end > 0 ? said.left(end).split('\n').last().toInt() : 0;
    };
    while (lastReported() < reported && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_GE(lastReported(), reported) << child.readAllStandardError().toStdString();
    said += child.readAllStandardOutput();
    const int last = lastReported();

    auto plain = openPlain();
    EXPECT_EQ(checks(*plain), QStringLiteral("ok"));
    const QString commitsKept
        = QStringLiteral("SELECT count(DISTINCT n / 1000), min(n / 1000), count(*) FILTER (WHERE n / 1000 <= ?) FROM commits");
    const auto row = plain->select(commitsKept, {last}).rows.front();
    EXPECT_GE(row[0].toInt(), last);
    EXPECT_EQ(row[1].toInt(), 1);
    qint64 expectedRows = 0;
    for (int n = 1; n <= last; ++n)
        expectedRows += n % 3 == 0 ? 60 : 1;
    EXPECT_EQ(row[2].toInt(), expectedRows) << "every reported commit whole";
}

} // namespace

} // namespace gathered_log_vfs_test
