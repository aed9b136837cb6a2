/*
 * Registers live queries on the test database, changes tables directly, inside transactions and
 * through a second database object, and compares what the callbacks recorded with what is
 * expected. Each callback writes to a local of its test, so a surplus run shows as clearly as a
 * missing one. The handle from watch must stay in a local while results are wanted, because
 * letting it go ends the query. The checks follow the writes directly and so rely on callbacks
 * having run by the time the write or outermost commit returns.
 */
#include "support/business_file.h"

namespace {

class LiveQueryTest : public BusinessFileTest {
protected:
    std::shared_ptr<LiveQuery> watchCurrencyCount(AppDatabase& on, std::vector<qint64>& seen)
    {
        // The callback holds the caller's vector by reference, so the vector must outlive the
        // handle.
        return on.watch(
            {QStringLiteral("currencies")}, [](AppDatabase& d) { return d.currencies().count(); },
            [&seen](qint64 count) { seen.push_back(count); });
    }
    void insertCurrency(const QString& id)
    {
        db().currencies().insert(
            CurrenciesCompanion::insert(id, QStringLiteral("t1"), QStringLiteral("X"), QStringLiteral("x"), QStringLiteral("x")));
    }
};

TEST_F(LiveQueryTest, ReRunsAfterATypedWriteAndAnExplicitNotification)
{
    std::vector<qint64> seen;
    auto live = watchCurrencyCount(db(), seen);
    EXPECT_EQ(seen, (std::vector<qint64>{0})) << "runs once when registered";

    insertCurrency(QStringLiteral("a"));
    db().reminders().deleteAll(); // another table, and nothing deleted
    db().notifyUpdates({QStringLiteral("currencies")});
    // The 0 comes from registration, the first 1 from the insert and the second from the explicit
    // notification, which reruns the query although the count is unchanged.
    EXPECT_EQ(seen, (std::vector<qint64>{0, 1, 1}));

    live.reset();
    insertCurrency(QStringLiteral("b"));
    EXPECT_EQ(seen.size(), 3u) << "a dropped live query runs no more";
}

TEST_F(LiveQueryTest, OneNotificationAfterCommitAndNoneAfterRollback)
{
    std::vector<qint64> seen;
    auto live = watchCurrencyCount(db(), seen);
    db().transaction([&] {
        insertCurrency(QStringLiteral("a"));
        insertCurrency(QStringLiteral("b"));
        EXPECT_EQ(seen.size(), 1u) << "nothing announced inside the transaction";
    });
    // One run sees both rows, so the sequence goes from 0 to 2 with no 1 between.
    EXPECT_EQ(seen, (std::vector<qint64>{0, 2}));

    EXPECT_THROW(db().transaction([&] {
        insertCurrency(QStringLiteral("c"));
        throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    // The count is still 2 after the rollback, but a needless rerun would append a second 2, so
    // the whole vector is compared.
    EXPECT_EQ(seen, (std::vector<qint64>{0, 2}));

    // An inner rollback drops only the inner tables.
    std::vector<qint64> reminders;
    auto reminderLive = db().watch(
        {QStringLiteral("reminders")}, [](AppDatabase& d) { return d.reminders().count(); },
        [&](qint64 n) { reminders.push_back(n); });
    db().transaction([&] {
        insertCurrency(QStringLiteral("d"));
        // Catching inside the outer body keeps the failure from reaching the outer transaction,
        // which goes on to commit currency d.
        try {
            db().transaction([&] {
                db().reminders().insert(RemindersCompanion::insert(QStringLiteral("r"), QStringLiteral("t1"), QStringLiteral("x"),
                                                                   QDateTime::currentDateTime()));
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
    });
    EXPECT_EQ(seen.back(), 3);
    EXPECT_EQ(reminders, (std::vector<qint64>{0}));

    // Tables written only by inner levels are announced once, after the outermost commit.
    db().transaction([&] {
        db().transaction([&] { db().transaction([&] { insertCurrency(QStringLiteral("e")); }); });
        db().transaction([&] {
            db().reminders().insert(RemindersCompanion::insert(QStringLiteral("r2"), QStringLiteral("t1"), QStringLiteral("x"),
                                                               QDateTime::currentDateTime()));
        });
        EXPECT_EQ(seen.back(), 3) << "nothing announced before the outermost commit";
    });
    EXPECT_EQ(seen, (std::vector<qint64>{0, 2, 3, 4}));
    EXPECT_EQ(reminders, (std::vector<qint64>{0, 1}));
}

TEST_F(LiveQueryTest, EveryDatabaseObjectOnTheConnectionSeesTheChange)
{
    AppDatabase second(connection()); // joins the open file: no migration
    std::vector<qint64> first;
    std::vector<qint64> other;
    auto a = watchCurrencyCount(db(), first);
    auto b = watchCurrencyCount(second, other);
    // Only the second object writes, so the new count in first shows that changes are passed on by
    // connection and not by object.
    second.currencies().insert(CurrenciesCompanion::insert(QStringLiteral("z"), QStringLiteral("t1"), QStringLiteral("X"),
                                                           QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_EQ(first, (std::vector<qint64>{0, 1}));
    EXPECT_EQ(other, (std::vector<qint64>{0, 1}));
}

TEST_F(LiveQueryTest, RefreshAllRunsEveryLiveQueryExactlyOnce)
{
    int currencyRuns = 0;
    int reminderRuns = 0;
    // Two tables are named on purpose: a refresh that went table by table could run this query
    // twice and bring the counter to 3.
    auto a = db().watch(
        {QStringLiteral("currencies"), QStringLiteral("accounts")}, [](AppDatabase& d) { return d.currencies().count(); },
        [&](qint64) { ++currencyRuns; });
    auto b = db().watch(
        {QStringLiteral("reminders")}, [](AppDatabase& d) { return d.reminders().count(); }, [&](qint64) { ++reminderRuns; });
    db().refreshAll();
    EXPECT_EQ(currencyRuns, 2);
    EXPECT_EQ(reminderRuns, 2);
}

TEST_F(LiveQueryTest, AFailingQueryReportsItsErrorAndStaysRegistered)
{
    int errors = 0;
    int results = 0;
    bool fail = true;
    auto live = db().watch(
        {QStringLiteral("currencies")},
        [&](AppDatabase& d) {
            if (fail)
                throw std::runtime_error("broken");
            return d.currencies().count();
        },
        [&](qint64) { ++results; }, [&](std::exception_ptr) { ++errors; });
    // The run made by watch has already thrown, giving the one error; the insert then reruns the
    // same query, giving the one result.
    fail = false;
    insertCurrency(QStringLiteral("a"));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(results, 1);
}

} // namespace
