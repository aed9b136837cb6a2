/*
 * Checks that inserts handed to deferInsert inside a transaction wait in a queue, reach the outbox
 * table merged into few statements, and end up as if they had been written at once. The tests
 * queue rows through Connection, whose SQLite trace hook counts the outbox inserts the engine
 * starts, and then read the table back in row-id order. A count of statements has to be taken
 * before a select on outbox, because such a read itself causes the queued rows to be written.
 * Commits, mixed column lists, nested transactions, rollbacks and a refused row are covered.
 */
#include "database/sqlite_executor.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace deferred_insert_test {

namespace {

// Rows queued under the same head can share a statement by repeating the marks: two rows become
// VALUES (?, ?), (?, ?). The table name is quoted here because traced matches that exact spelling.
const QString head = QStringLiteral("INSERT INTO \"outbox\" (\"id\", \"payload\") VALUES ");
const QString marks = QStringLiteral("(?, ?)");
const QString shortHead = QStringLiteral("INSERT INTO \"outbox\" (\"id\") VALUES ");

// A plain connection with one outbox-like table, counting the inserts the engine runs.
struct Connection {
    std::unique_ptr<SqliteExecutor> executor = SqliteExecutor::openPlain(QStringLiteral(":memory:"));
    int inserts = 0;

    Connection()
    {
        executor->execute(QStringLiteral("CREATE TABLE outbox (id TEXT PRIMARY KEY NOT NULL, payload TEXT NOT NULL DEFAULT 'none')"));
        executor->execute(QStringLiteral("CREATE TABLE other (id TEXT)"));
        // Tracing starts after the two CREATE statements and passes this as its context, so the
        // object must keep its address while the hook is set. The unique_ptr member and the
        // declared destructor rule out copies and moves.
        sqlite3_trace_v2(executor->handle(), SQLITE_TRACE_STMT, &Connection::traced, this);
    }
    // This body runs before the members are destroyed, so the hook is removed while the executor
    // still exists and cannot be called with a dying object.
    ~Connection() { sqlite3_trace_v2(executor->handle(), 0, nullptr, nullptr); }

    static int traced(unsigned, void* context, void*, void* text)
    {
        // For SQLITE_TRACE_STMT the last argument is the SQL text. The prefix is 20 characters
        // long, quotes included, so an INSERT INTO other is not counted, and a statement carrying
        // 16 rows counts once.
        if (std::strncmp(static_cast<const char*>(text), "INSERT INTO \"outbox\"", 20) == 0)
            ++static_cast<Connection*>(context)->inserts;
        return 0;
    }

    // Id a gets the payload a-p, which lets stored tell a row's own values from mixed-up or
    // defaulted ones.
    void queue(const QString& id) { executor->deferInsert(QStringLiteral("outbox"), head, marks, {id, id + QStringLiteral("-p")}); }

    // The stored ids in row-id order, with the payload when it is not the id's own.
    QStringList stored()
    {
        QStringList ids;
        for (const auto& row :
             executor->select(QStringLiteral("SELECT id, payload FROM outbox ORDER BY rowid")).rows)
            ids << (row[1].toText() == row[0].toText() + QStringLiteral("-p") ? row[0].toText()
                                                                              : row[0].toText() + u'/' + row[1].toText());
        return ids;
    }
};

QStringList numbered(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'));
    return ids;
}

TEST(DeferredInserts, RowsQueuedInATransactionAreWrittenInOrderInFewStatementsAtTheCommit)
{
    struct Case {
        int rows;
        int maxStatements;
    };
    // 31 rows: 16 + 8 + 4 + 2 + 1; 300 rows pass the kept limit and the statement's row limit.
    for (const Case c : {Case{1, 1}, Case{31, 5}, Case{64, 1}, Case{300, 12}}) {
        SCOPED_TRACE(c.rows);
        Connection db;
        db.executor->beginTransaction();
        for (const QString& id : numbered(c.rows))
            db.queue(id);
        db.executor->execute(QStringLiteral("INSERT INTO other VALUES ('x')")); // names another table: nothing written
        // The larger case may write part of its rows before the commit, so the zero count is asked
        // of the smaller ones alone.
        if (c.rows < 256) {
            EXPECT_EQ(db.inserts, 0);
        }
        db.executor->commitTransaction();
        EXPECT_LE(db.inserts, c.maxStatements);
        // Compares order as well as content: 31 rows split into blocks must still get their row
        // ids in queue order.
        EXPECT_EQ(db.stored(), numbered(c.rows));
    }
}

TEST(DeferredInserts, RowsWithOtherColumnsKeepTheTablesOrder)
{
    Connection db;
    db.executor->beginTransaction();
    db.queue(QStringLiteral("a"));
    db.executor->deferInsert(QStringLiteral("outbox"), shortHead, QStringLiteral("(?)"), {QStringLiteral("b")});
    db.queue(QStringLiteral("c"));
    db.queue(QStringLiteral("d"));
    db.executor->commitTransaction();
    // The row b has another head, so it cannot join a statement with a, and c and d must not be
    // merged with a ahead of it. Its payload is the column default, hence b/none.
    EXPECT_EQ(db.stored(), (QStringList{"a", "b/none", "c", "d"}));
}

TEST(DeferredInserts, ReadsAndRollbacksInsideTheTransactionSeeWhatTheOldWritesWould)
{
    {
        SCOPED_TRACE("a read naming the table sees the rows queued before it");
        Connection db;
        db.executor->beginTransaction();
        db.queue(QStringLiteral("a"));
        EXPECT_EQ(db.executor->select(QStringLiteral("SELECT count(*) FROM outbox")).scalar().toInt(), 1);
        db.queue(QStringLiteral("b"));
        db.executor->commitTransaction();
        EXPECT_EQ(db.stored(), (QStringList{"a", "b"}));
    }
    {
        SCOPED_TRACE("a savepoint rolled back drops its own rows only");
        Connection db;
        db.executor->beginTransaction();
        db.queue(QStringLiteral("a"));
        db.executor->beginTransaction();
        db.queue(QStringLiteral("b"));
        db.executor->rollbackTransaction();
        db.executor->beginTransaction();
        db.queue(QStringLiteral("c"));
        db.executor->commitTransaction();
        db.executor->commitTransaction();
        EXPECT_EQ(db.stored(), (QStringList{"a", "c"}));
    }
    {
        SCOPED_TRACE("outer rows written inside a savepoint that is rolled back are written again");
        Connection db;
        db.executor->beginTransaction();
        db.queue(QStringLiteral("a"));
        db.executor->beginTransaction();
        db.queue(QStringLiteral("b"));
        db.executor->select(QStringLiteral("SELECT * FROM outbox")); // writes a and b in the savepoint
        // The write of a is undone together with the savepoint although a was queued outside it,
        // so a has to go back into the queue while b is dropped.
        db.executor->rollbackTransaction();
        db.queue(QStringLiteral("c"));
        db.executor->commitTransaction();
        EXPECT_EQ(db.stored(), (QStringList{"a", "c"}));
    }
    {
        SCOPED_TRACE("rows written inside a released savepoint stay written once");
        Connection db;
        db.executor->beginTransaction();
        db.executor->beginTransaction();
        db.queue(QStringLiteral("a"));
        db.executor->select(QStringLiteral("SELECT * FROM outbox"));
        // If a were still queued after the release, the outer commit would insert it again and
        // fail on the primary key.
        db.executor->commitTransaction();
        db.queue(QStringLiteral("b"));
        db.executor->commitTransaction();
        EXPECT_EQ(db.stored(), (QStringList{"a", "b"}));
    }
    {
        SCOPED_TRACE("a rolled-back transaction leaves nothing, and the next one starts clean");
        Connection db;
        db.executor->beginTransaction();
        db.queue(QStringLiteral("a"));
        db.executor->rollbackTransaction();
        db.executor->beginTransaction();
        db.queue(QStringLiteral("b"));
        db.executor->commitTransaction();
        EXPECT_EQ(db.stored(), (QStringList{"b"}));
    }
    {
        SCOPED_TRACE("outside a transaction the row is written at once");
        Connection db;
        db.queue(QStringLiteral("a"));
        // Counted before stored runs, so the insert cannot be credited to that read.
        EXPECT_EQ(db.inserts, 1);
        EXPECT_EQ(db.stored(), (QStringList{"a"}));
    }
}

TEST(DeferredInserts, ARowTheEngineRefusesFailsTheCommitAndUndoesTheTransaction)
{
    Connection db;
    db.executor->beginTransaction();
    db.executor->execute(QStringLiteral("INSERT INTO other VALUES ('kept only if committed')"));
    db.queue(QStringLiteral("a"));
    db.queue(QStringLiteral("a")); // the same key twice
    // The second a is accepted by the queue; the primary key refuses it when the commit writes the
    // rows.
    EXPECT_THROW(db.executor->commitTransaction(), DatabaseException);
    // Still open, as a failed commit leaves it: the caller's transaction scope rolls it back.
    EXPECT_EQ(db.executor->transactionDepth(), 1);
    db.executor->rollbackTransaction();
    EXPECT_EQ(db.executor->transactionDepth(), 0);
    EXPECT_EQ(db.executor->select(QStringLiteral("SELECT count(*) FROM other")).scalar().toInt(), 0);
    EXPECT_TRUE(db.stored().isEmpty());
    db.executor->beginTransaction();
    // A leftover a, a pair in the queue, would make this commit fail as well.
    db.queue(QStringLiteral("b"));
    db.executor->commitTransaction();
    EXPECT_EQ(db.stored(), (QStringList{"b"}));
}

} // namespace

} // namespace deferred_insert_test
