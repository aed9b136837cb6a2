/*
 * Checks a log that gathers the keys of rows written to one table and hands them over through
 * take(), which also empties it. The first take of a fresh log reports "all" in place of keys, so
 * the tests use it up before they look at single writes. Noting is done by temporary triggers on
 * the connection, which is why writes through typed tables, raw SQL and a worker's handle are
 * tried alike.
 */
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/row_change_log.h"
#include "database/sqlcipher_setup.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

class RowChangeLogTest : public BusinessFileTest {
protected:
    // The database is a parameter so that one helper can write through the fixture, the worker or
    // the interface side.
    void insertProduct(AppDatabase& on, const QString& id)
    {
        on.products().insert(ProductsCompanion::insert(id, QStringLiteral("t1"), QStringLiteral("Product ") + id));
    }
    // The tests promise nothing about the order of the keys, so lists of several are sorted before
    // they are compared.
    static QStringList sorted(QStringList keys)
    {
        keys.sort();
        return keys;
    }
    int triggersOf(const QString& table)
    {
        // Temporary triggers are listed in temp.sqlite_master, not in the main schema, and
        // tbl_name is the table they watch.
        return int(
            db().customSelect(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'trigger' AND tbl_name = ?"),
                              {table})
                .scalar()
                .toInt());
    }
};

TEST_F(RowChangeLogTest, NotesEveryWrittenKeyOnceWhateverWroteIt)
{
    insertProduct(db(), QStringLiteral("a"));
    RowChangeLog log(db(), QStringLiteral("products"), QStringLiteral("id"));
    EXPECT_TRUE(log.take().all) << "a fresh log cannot tell what came before";
    EXPECT_EQ(log.take().keys, QStringList{}) << "nothing written since";

    insertProduct(db(), QStringLiteral("b"));
    ProductsCompanion change;
    change.quantity = 3.0;
    db().products().update(change, QStringLiteral("\"id\" = ?"), {QStringLiteral("a")});
    // The same row is written a second time, yet its key may come out only once.
    db().products().update(change, QStringLiteral("\"id\" = ?"), {QStringLiteral("a")});
    db().customStatement(QStringLiteral("UPDATE products SET id = 'c' WHERE id = 'b'"));
    db().currencies().insert(CurrenciesCompanion::insert(QStringLiteral("x"), QStringLiteral("t1"), QStringLiteral("X"),
                                                         QStringLiteral("x"), QStringLiteral("x")));
    const RowChangeLog::Changes changes = log.take();
    EXPECT_FALSE(changes.all);
    EXPECT_EQ(sorted(changes.keys), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}))
        << "a changed key notes the old and the new; other tables are not watched";

    db().products().deleteWhere(QStringLiteral("\"id\" = ?"), {QStringLiteral("a")});
    // The exception has to leave the transaction for it to roll back, and the note of the insert
    // must vanish with the row.
    EXPECT_THROW(db().transaction([&] {
        insertProduct(db(), QStringLiteral("rolled-back"));
        throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    EXPECT_EQ(log.take().keys, QStringList{QStringLiteral("a")}) << "a deleted row is noted, a rolled-back one is not";
}

TEST_F(RowChangeLogTest, LogsOfOneTableAreIndependentAndLeaveNothingBehind)
{
    // Held by pointer so that this log can be destroyed while the second lives on.
    auto first = std::make_unique<RowChangeLog>(db(), QStringLiteral("products"), QStringLiteral("id"));
    RowChangeLog second(db(), QStringLiteral("products"), QStringLiteral("id"));
    const int before = triggersOf(QStringLiteral("products"));
    // These takes raise the trigger count by six, three for each log, over the count made when
    // both logs already existed.
    first->take();
    second.take();
    EXPECT_EQ(triggersOf(QStringLiteral("products")), before + 6);

    insertProduct(db(), QStringLiteral("a"));
    EXPECT_EQ(first->take().keys, QStringList{QStringLiteral("a")});
    insertProduct(db(), QStringLiteral("b"));
    first.reset();
    EXPECT_EQ(triggersOf(QStringLiteral("products")), before + 3) << "a dropped log takes its triggers along";
    EXPECT_EQ(sorted(second.take().keys), (QStringList{QStringLiteral("a"), QStringLiteral("b")}))
        << "each log forgets only what it took";

    db().transaction([&] {
        // The loop includes kMaxKeys itself and so writes one key more than the limit.
        for (int i = 0; i <= RowChangeLog::kMaxKeys; ++i)
            insertProduct(db(), QStringLiteral("bulk-%1").arg(i));
    });
    const RowChangeLog::Changes many = second.take();
    // An overflow gives "all" with an empty list, so a reader must look at "all" before taking an
    // empty list as no change.
    EXPECT_TRUE(many.all);
    EXPECT_TRUE(many.keys.isEmpty());
    EXPECT_EQ(second.take().keys, QStringList{}) << "the overflow is forgotten too";
}

// The interface thread's database runs on the business's worker: a write made by a worker job
// lands on the same connection, so the interface side's log notes it.
TEST_F(RowChangeLogTest, NotesWritesOfTheBusinessWorker)
{
    auto business
        = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
    business->waitUntilOpen();
    std::shared_ptr<AppDatabase> ui = interfaceDatabaseOver(business);
    RowChangeLog log(*ui, QStringLiteral("products"), QStringLiteral("id"));
    // Uses up the first "all" answer before either side writes; without it the two keys below
    // would not be reported singly.
    ASSERT_TRUE(log.take().all);
    business->call([this](AppDatabase& worker) {
        insertProduct(worker, QStringLiteral("w"));
        return 0;
    });
    insertProduct(*ui, QStringLiteral("i"));
    EXPECT_EQ(sorted(log.take().keys), (QStringList{QStringLiteral("i"), QStringLiteral("w")}));
}

} // namespace
