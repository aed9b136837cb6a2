/*
 * Tests queueSyncRecord, which stores a change as a pending outbox row and can hand it to an audit
 * hook. The tests set a hook, queue changes of the same small payload and then read both what the
 * hook saw and what the outbox holds. They cover a call with auditing off, a hook that fails and a
 * hook that takes certain tables. The hook is set without naming a database and outlasts the test
 * body, so the fixture clears it at the end.
 */
#include "database/sync_queue.h"
#include "support/business_file.h"

namespace {

class SyncQueueTest : public BusinessFileTest {
protected:
    void TearDown() override
    {
        // Two of the hooks capture locals of their test by reference, and those are gone by now. A
        // hook left in place would write to them when the next test queues a change.
        setAuditRecorderHook(nullptr);
        BusinessFileTest::TearDown();
    }
    OrderedJson payload()
    {
        // The stored JSON keeps the keys in this order and the rate as 100.0, and the first test
        // compares it letter for letter.
        return OrderedJson::object(
            {{QStringLiteral("id"), "c1"}, {QStringLiteral("code"), "USD"}, {QStringLiteral("exchange_rate"), 100.0}});
    }
};

TEST_F(SyncQueueTest, QueuesOnePendingRowWithThePayloadAsJson)
{
    int audited = 0;
    setAuditRecorderHook([&](AppDatabase&, const AuditedChange& change) {
        ++audited;
        EXPECT_EQ(change.entityTable, QStringLiteral("currencies"));
    });
    queueSyncRecord(db(), QStringLiteral("create"), payload(), QStringLiteral("c1"), QStringLiteral("currencies"),
                    QStringLiteral("t1"));
    queueSyncRecord(db(), QStringLiteral("update"), payload(), QStringLiteral("c1"), QStringLiteral("currencies"),
                    QStringLiteral("t1"), /*audit=*/false);

    // Ordered by rowid, the rows come as they were written: the create first, then the update.
    const auto rows = db().syncRecords().select({.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].operation, QStringLiteral("create"));
    EXPECT_EQ(rows[0].payload, QStringLiteral(R"({"id":"c1","code":"USD","exchange_rate":100.0})"));
    EXPECT_EQ(rows[0].status, QStringLiteral("pending"));
    EXPECT_EQ(rows[0].retryCount, 0);
    EXPECT_FALSE(rows[0].lastError.has_value());
    EXPECT_EQ(rows[0].createdAt, rows[0].updatedAt);
    // The same record queued twice gives two rows with ids of their own; the update does not
    // replace the create.
    EXPECT_NE(rows[0].id, rows[1].id);
    EXPECT_EQ(audited, 1) << "the second call turned auditing off";
}

TEST_F(SyncQueueTest, AFailedAuditIsSwallowedAndKeepsTheOutboxRow)
{
    setAuditRecorderHook([](AppDatabase& d, const AuditedChange&) {
        d.customStatement(QStringLiteral("INSERT INTO reminders (id) VALUES ('half')")); // fails: NOT NULL columns
    });
    // The hook's insert throws in the middle of this transaction. If the error came out of
    // queueSyncRecord, the whole transaction would roll back and take the outbox row with it.
    db().transaction([&] {
        queueSyncRecord(db(), QStringLiteral("create"), payload(), QStringLiteral("c1"), QStringLiteral("currencies"),
                        QStringLiteral("t1"));
    });
    EXPECT_EQ(db().syncRecords().count(), 1);
    EXPECT_EQ(db().reminders().count(), 0);
}

TEST_F(SyncQueueTest, AChangeOfATableTheHookDoesNotRecordIsNotHandedToIt)
{
    QStringList handed;
    // The second function is asked about the table's name before a change is handed over. It
    // refuses stock_movements, so the hook sees two of the three changes.
    setAuditRecorderHook([&](AppDatabase&, const AuditedChange& change) { handed << change.entityTable; },
                         [](const QString& table) { return table == QStringLiteral("currencies"); });
    for (const char* table : {"currencies", "stock_movements", "currencies"})
        queueSyncRecord(db(), QStringLiteral("create"), payload(), QStringLiteral("c1"), QString::fromLatin1(table),
                        QStringLiteral("t1"));
    EXPECT_EQ(handed, (QStringList{QStringLiteral("currencies"), QStringLiteral("currencies")}));
    EXPECT_EQ(db().syncRecords().count(), 3) << "every change is still queued";
}

} // namespace
