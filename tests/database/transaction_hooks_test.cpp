/*
 * Tests how QueryExecutor nests transactions and when it announces changed tables, without a
 * database behind it. One executor records the statements that the default transaction steps send.
 * The other overrides those steps and records their levels instead, and it can refuse a commit.
 * The tests drive begin, commit and rollback by hand, then compare the recorded order, the
 * announcements and the depth that is left.
 */
#include "database/query_executor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Answers nothing and remembers every statement it is given.
class RecordingExecutor : public QueryExecutor {
public:
    SqlResult select(const QString&, const SqlArgs&) override { return {}; }
    qint64 execute(const QString& sql, const SqlArgs&) override
    {
        statements << sql;
        return 0;
    }
    QString lastError() const override { return {}; }
    bool isOpen() const override { return true; }
    void close() override {}

    QStringList statements;
};

// A connection that forwards its transactions elsewhere, as the interface database does.
class ForwardingExecutor final : public RecordingExecutor {
public:
    // The steps as they were called, with 0 for the outer transaction and 1 for the first one
    // inside it.
    QStringList levels;
    bool failCommit = false;

protected:
    // The base step is not called, so no BEGIN or SAVEPOINT reaches execute and statements stays
    // empty.
    void beginLevel(int level) override { levels << QStringLiteral("begin %1").arg(level); }
    void commitLevel(int level) override
    {
        // Thrown before the level is noted, so a refused commit leaves no entry in levels.
        if (failCommit)
            throw std::runtime_error("the other side refused");
        levels << QStringLiteral("commit %1").arg(level);
    }
    void rollbackLevel(int level) override { levels << QStringLiteral("rollback %1").arg(level); }
};

TEST(TransactionHooks, TheEngineConnectionNestsWithSavepoints)
{
    RecordingExecutor executor;
    executor.beginTransaction();
    executor.beginTransaction();
    executor.rollbackTransaction();
    executor.beginTransaction();
    executor.commitTransaction();
    executor.commitTransaction();
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so a RELEASE has
    // to follow it. The two inner transactions run one after the other at depth 1, which is why
    // both use the name kv_sp_1.
    EXPECT_EQ(executor.statements,
              (QStringList{"BEGIN IMMEDIATE", "SAVEPOINT kv_sp_1", "ROLLBACK TO kv_sp_1", "RELEASE kv_sp_1", "SAVEPOINT kv_sp_1",
                           "RELEASE kv_sp_1", "COMMIT"}));
    EXPECT_EQ(executor.transactionDepth(), 0);
}

TEST(TransactionHooks, AnOverridingConnectionSendsNoTransactionStatementAndAnnouncesAfterTheOuterCommit)
{
    ForwardingExecutor executor;
    // One set for each call of the listener, so the size shows how often it was told and not just
    // of what.
    std::vector<QSet<QString>> announced;
    executor.addUpdateListener([&](const QSet<QString>& tables) { announced.push_back(tables); });

    executor.beginTransaction();
    executor.recordTableUpdates({QStringLiteral("accounts")});
    executor.beginTransaction();
    executor.recordTableUpdates({QStringLiteral("journal_lines")});
    // Drops journal_lines, recorded at level 1, but keeps accounts, recorded at level 0. The next
    // inner transaction starts with no tables of its own and passes journal_entries to the outer
    // one when it commits.
    executor.rollbackTransaction();
    executor.beginTransaction();
    executor.recordTableUpdates({QStringLiteral("journal_entries")});
    executor.commitTransaction();
    EXPECT_TRUE(announced.empty()) << "nothing is announced inside the transaction";
    executor.commitTransaction();

    EXPECT_TRUE(executor.statements.isEmpty());
    EXPECT_EQ(executor.levels, (QStringList{"begin 0", "begin 1", "rollback 1", "begin 1", "commit 1", "commit 0"}));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], (QSet<QString>{QStringLiteral("accounts"), QStringLiteral("journal_entries")}))
        << "the rolled-back level's table is not announced";

    // A commit the other side refuses leaves the transaction open for the rollback that follows.
    executor.failCommit = true;
    executor.beginTransaction();
    EXPECT_THROW(executor.commitTransaction(), std::runtime_error);
    // The refused commit must not lower the depth. At 0 the rollback would have no transaction to
    // end; at 1 it reaches the other side as rollback 0 and the executor can be used again.
    EXPECT_EQ(executor.transactionDepth(), 1);
    executor.rollbackTransaction();
    EXPECT_EQ(executor.transactionDepth(), 0);
    EXPECT_EQ(executor.levels.last(), QStringLiteral("rollback 0"));
}

} // namespace
