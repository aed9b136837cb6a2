/*
 * Checks that account_list_counts, kept up to date by triggers, agrees with a fresh count of the
 * accounts not deleted, per tenant, type and blocked flag. The tests write plain SQL to accounts
 * and then compare kept() with recounted(), two string lists in the same format and order. One
 * test walks through chosen kinds of writes, one makes random ones, and one removes a trigger to
 * show that reopening the file restores both the counts and the trigger.
 */
#include "support/business_file.h"

#include "database/account_list_counts.h"

#include <random>

namespace {

// The kept counts against a count of the accounts themselves, both without empty buckets.
class AccountListCountsTest : public BusinessFileTest {
protected:
    QStringList kept()
    {
        // A bucket whose accounts have all gone may stay behind with a count of 0, which GROUP BY
        // on the accounts could not produce, hence the filter. Both queries sort by the same three
        // columns, so equal counts give equal lists.
        return rows(QStringLiteral(
            "SELECT tenant_id, type, is_blocked, listed FROM account_list_counts WHERE listed <> 0 ORDER BY 1, 2, 3"));
    }
    QStringList recounted()
    {
        return rows(QStringLiteral(
            "SELECT tenant_id, type, is_blocked, count(*) FROM accounts WHERE is_deleted = 0 GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
    }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(row[0].toText(), row[1].toText()).arg(row[2].toInt()).arg(row[3].toInt());
        return out;
    }
    void run(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }
    void add(const QString& id, const QString& tenant, const QString& type, int blocked = 0, int deleted = 0)
    {
        run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, is_blocked, is_deleted) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, tenant, type, QStringLiteral("Name ") + id, qint64(blocked), qint64(deleted)});
    }
};

TEST_F(AccountListCountsTest, EveryKindOfWriteKeepsTheCountsOfARecount)
{
    add(QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("customer"));
    add(QStringLiteral("b"), QStringLiteral("t1"), QStringLiteral("customer"), 1);
    add(QStringLiteral("c"), QStringLiteral("t1"), QStringLiteral("vendor"), 0, 1);
    add(QStringLiteral("d"), QStringLiteral("t2"), QStringLiteral("cash"));
    // Account c was inserted already deleted and so has no bucket. Fixed values here catch the
    // case of both queries being wrong in the same way.
    EXPECT_EQ(kept(), (QStringList{"t1|customer|0|1", "t1|customer|1|1", "t2|cash|0|1"}));
    struct Step {
        const char* name;
        const char* sql;
    };
    // The steps build on each other: c is brought back so that its later removal is that of a
    // listed row, and d is softly deleted first so that its removal must leave the counts alone.
    const Step steps[] = {
        {"a new type", "UPDATE accounts SET type = 'bank' WHERE id = 'a'"},
        {"blocked", "UPDATE accounts SET is_blocked = 1 WHERE id = 'a'"},
        {"unblocked", "UPDATE accounts SET is_blocked = 0 WHERE id = 'b'"},
        {"deleted softly", "UPDATE accounts SET is_deleted = 1 WHERE id = 'd'"},
        {"brought back", "UPDATE accounts SET is_deleted = 0 WHERE id = 'c'"},
        {"moved to another tenant", "UPDATE accounts SET tenant_id = 't2' WHERE id = 'b'"},
        {"several columns at once", "UPDATE accounts SET type = 'loan', is_blocked = 0, tenant_id = 't3' WHERE id = 'a'"},
        {"another column only", "UPDATE accounts SET name = 'Renamed', is_pinned = 1"},
        {"a deleted row removed", "DELETE FROM accounts WHERE id = 'd'"},
        {"a listed row removed", "DELETE FROM accounts WHERE id = 'c'"},
        {"written over as a synchronised row is",
         "INSERT INTO accounts (id, tenant_id, type, name) VALUES ('b', 't1', 'vendor', 'B') ON CONFLICT (id) DO UPDATE SET "
         "tenant_id = excluded.tenant_id, type = excluded.type, name = excluded.name"},
        {"every row removed", "DELETE FROM accounts"},
    };
    for (const Step& step : steps) {
        run(QString::fromUtf8(step.sql));
        EXPECT_EQ(kept(), recounted()) << step.name;
    }
    EXPECT_TRUE(kept().isEmpty());
}

TEST_F(AccountListCountsTest, RandomWritesKeepTheCountsOfARecount)
{
    // Drawn afresh for each run and printed on failure, so that a failing sequence can be repeated
    // by putting that number here.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const QStringList tenants{QStringLiteral("t1"), QStringLiteral("t2")};
    const QStringList types{QStringLiteral("customer"), QStringLiteral("vendor"), QStringLiteral("cash")};
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    db().transaction([&] {
        for (int step = 0; step < 400; ++step) {
            // Forty ids over 400 steps make collisions common, so inserts hit existing rows, which
            // OR IGNORE leaves alone, and updates and deletes can find no row.
            const QString id = QStringLiteral("acc%1").arg(pick(40));
            switch (pick(5)) {
            case 0:
                run(QStringLiteral("INSERT OR IGNORE INTO accounts (id, tenant_id, type, name, is_blocked, is_deleted) VALUES "
                                   "(?, ?, ?, 'N', ?, ?)"),
                    {id, tenants[pick(2)], types[pick(3)], qint64(pick(2)), qint64(pick(4) == 0)});
                break;
            case 1:
                run(QStringLiteral("UPDATE accounts SET type = ? WHERE id = ?"), {types[pick(3)], id});
                break;
            case 2:
                run(QStringLiteral("UPDATE accounts SET is_blocked = ?, is_deleted = ? WHERE id = ?"),
                    {qint64(pick(2)), qint64(pick(3) == 0), id});
                break;
            case 3:
                run(QStringLiteral("UPDATE accounts SET tenant_id = ? WHERE id = ?"), {tenants[pick(2)], id});
                break;
            default:
                run(QStringLiteral("DELETE FROM accounts WHERE id = ?"), {id});
            }
        }
    });
    EXPECT_EQ(kept(), recounted()) << "seed " << seed;
}

TEST_F(AccountListCountsTest, CountsWrittenBehindTheTriggersBackAreTakenAgainAtOpen)
{
    add(QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("customer"));
    run(QStringLiteral("DROP TRIGGER account_list_counts_insert"));
    add(QStringLiteral("b"), QStringLiteral("t1"), QStringLiteral("customer"));
    // The kept count is still 1 while two accounts are listed, which proves the damage that the
    // reopening has to mend.
    EXPECT_NE(kept(), recounted());
    reopen();
    EXPECT_EQ(kept(), (QStringList{"t1|customer|0|2"}));
    // The trigger is back.
    add(QStringLiteral("c"), QStringLiteral("t1"), QStringLiteral("customer"));
    EXPECT_EQ(kept(), (QStringList{"t1|customer|0|3"}));
}

} // namespace
