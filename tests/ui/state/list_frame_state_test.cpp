/*
 * Covers the two halves of a paged list. ListFrameState holds filters, order and page, and
 * pageToLoad falls back to the first page once the filters differ from those it last saw.
 * ListFrameReader fetches the pages, either in place or on the worker of an open business
 * database, and calls back when a watched table is written. The worker tests need the event loop
 * to run before a result arrives.
 */
#include "ui/state/list_frame_state.h"

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/business_files/active_account.h"
#include "support/business_file.h"
#include "support/wait.h"
#include "ui/state/list_frame_reader.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace list_frame_state_test {

namespace {

// A screen's own filter on top of the frame's.
class WarehouseListState : public ListFrameState {
public:
    using ListFrameState::ListFrameState;
    // A plain field with no setter, so a change to it is noticed only because filterKeyParts puts
    // it into the key that pageToLoad compares.
    std::optional<QString> warehouse;

protected:
    QStringList filterKeyParts() const override { return {keyPart(warehouse)}; }
};

// Noon on a day of February 2026; only the order of the days matters to the tests.
QDateTime day(int d)
{
    return QDateTime(QDate(2026, 2, d), QTime(12, 0));
}

TEST(ListFrameState, EveryFilterOfTheFrameAndOfTheScreenSendsTheListBackToItsFirstPage)
{
    WarehouseListState state;
    // This first call also fixes the filters that later calls are compared with.
    EXPECT_EQ(state.pageToLoad(), 0);
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"search", [&] { state.setSearch(QStringLiteral("ADJ")); }},
        {"chip", [&] { state.chooseChip(QStringLiteral("damage")); }},
        {"range", [&] { state.setRange(day(1), day(9)); }},
        {"order", [&] { state.toggleSort(); }},
        {"the screen's own", [&] { state.warehouse = QStringLiteral("w2"); }},
    };
    // The changes pile up on one state, so each pass has to differ from the filters the pass
    // before left behind. Asking for page 3 before the change shows that setPage alone does not
    // send the list back.
    for (const auto& [name, change] : changes) {
        state.setPage(3);
        EXPECT_EQ(state.pageToLoad(), 3) << name << ": nothing changed yet";
        change();
        EXPECT_EQ(state.pageToLoad(), 0) << name;
    }
    EXPECT_EQ(state.search(), QStringLiteral("adj")) << "compared lower-cased";
}

TEST(ListFrameState, TheOptionsSayHowARangeAndTheOrderBehave)
{
    ListFrameState open;
    open.setRange(day(1), std::nullopt);
    EXPECT_TRUE(open.hasRange());
    EXPECT_FALSE(open.hasWholeRange());
    ListFrameState whole(ListFrameState::Options{true, true});
    // The same half-open range that the default options accept is dropped here, so no filter is
    // left from it.
    whole.setRange(day(1), std::nullopt);
    EXPECT_FALSE(whole.hasRange()) << "one end missing drops the range";
    whole.setPage(2);
    whole.toggleSort();
    // The page is back at 0 as soon as the order is toggled, without pageToLoad being asked.
    EXPECT_EQ(whole.page(), 0);
    EXPECT_TRUE(whole.sortAsc());
    whole.choose(QStringLiteral("a1"));
    EXPECT_TRUE(whole.isChosen(QStringLiteral("a1")));
    whole.clearChosen();
    EXPECT_FALSE(whole.chosenId());
}

TEST(ListFrameState, AnOrderThatKeepsThePageStillGoesBackOnAnyOtherFilter)
{
    ListFrameState::Options options;
    options.orderKeepsPage = true;
    ListFrameState state(options);
    // The result is not needed; the call records the present filters. Without it, the next call
    // could not tell a changed order from a first look.
    state.pageToLoad();
    state.setPage(2);
    state.toggleSort();
    EXPECT_EQ(state.pageToLoad(), 2) << "the order";
    state.setSearch(QStringLiteral("tea"));
    EXPECT_EQ(state.pageToLoad(), 0) << "the search";
}

TEST(ListFrameState, APageWindowIsClampedToThePagesThereAre)
{
    // 40 rows make 3 pages of 15, so page 9 is cut to the last index, 2, which starts at row 2 *
    // 15 = 30.
    const PageSlice<int> last = listPageWindow<int>(40, 9);
    EXPECT_EQ(last.page, 2);
    EXPECT_EQ(last.pageCount, 3);
    EXPECT_EQ(last.start, 30);
    // An empty list still has one page, which keeps page 0 valid.
    const PageSlice<int> empty = listPageWindow<int>(0, 4);
    EXPECT_EQ(empty.page, 0);
    EXPECT_EQ(empty.pageCount, 1);
    EXPECT_FALSE(empty.needsPager());
}

struct Probe {
    QString value;
    bool onInterfaceThread = true;
};

// Serves as the read function handed to the reader. It reports the thread it ran on, so a test can
// tell reading in place from reading on the worker. A missing key gives "none", which tells it
// apart from a stored value.
Probe probe(AppDatabase& db, const QString& key, int)
{
    return {db.getPref(key).value_or(QStringLiteral("none")), QThread::currentThread() == QCoreApplication::instance()->thread()};
}

class ListFrameReaderFileTest : public BusinessFileTest {};

TEST_F(ListFrameReaderFileTest, ADatabaseWithoutAWorkerIsReadInPlaceAndAWriteReadsAgain)
{
    QObject owner;
    int readsAgain = 0;
    // The fixture owns the database, so the shared pointer must not delete it.
    auto borrowed = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
    ListFrameReader reader(&owner, borrowed, {QStringLiteral("app_preferences")}, [&] { ++readsAgain; });
    EXPECT_EQ(readsAgain, 0) << "the screen reads its first page itself";
    db().setPref(QStringLiteral("probe"), QStringLiteral("here"));
    std::optional<Probe> seen;
    // Without a worker the callback runs inside load, so seen is filled without an event loop.
    reader.load(QStringLiteral("probe"), 0, probe, [&](Probe p) { seen = p; });
    ASSERT_TRUE(seen) << "delivered before load returns";
    EXPECT_EQ(seen->value, QStringLiteral("here"));
    // At least one, as the test does not fix how many notices a single write brings.
    EXPECT_GE(readsAgain, 1) << "the write to a watched table";
    // Taken just before stop, so any later rise could only come from a reader that still listens.
    const int before = readsAgain;
    reader.stop();
    db().setPref(QStringLiteral("probe"), QStringLiteral("again"));
    EXPECT_EQ(readsAgain, before) << "stopped";
}

class ListFrameReaderWorkerTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_business
            = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
        // The file must be open before the second connection is laid over it and written to.
        m_business->waitUntilOpen();
        m_interface = interfaceDatabaseOver(m_business);
        m_interface->setPref(QStringLiteral("probe"), QStringLiteral("from the file"));
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = path(QStringLiteral("shop.db"));
        // Makes this business the active one, pairing the interface connection with the database
        // that has the worker. The setting outlives the fixture's members, so TearDown has to
        // clear it.
        ActiveAccount::set(m_interface, meta, m_business);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: first the active account, then the interface
        // connection, then the business database it was built over.
        ActiveAccount::clear();
        m_interface.reset();
        m_business.reset();
    }

    std::shared_ptr<BusinessDatabase> m_business;
    std::shared_ptr<AppDatabase> m_interface;
};

TEST_F(ListFrameReaderWorkerTest, TheOpenBusinessIsReadOnItsWorkerAndOnlyTheNewestPageArrives)
{
    QObject owner;
    ListFrameReader reader(&owner, m_interface, {QStringLiteral("app_preferences")}, [] {});
    QStringList seen;
    // Atomic, so the flag would stay sound if a callback ever ran on the worker.
    std::atomic<bool> anyOnInterface{false};
    const auto keep = [&](Probe p) {
        anyOnInterface = anyOnInterface || p.onInterfaceThread;
        seen.append(p.value);
    };
    // If this overtaken page were delivered, "none" would appear in seen ahead of the wanted
    // value.
    reader.load(QStringLiteral("missing"), 0, probe, keep);
    reader.load(QStringLiteral("probe"), 0, probe, keep);
    // Even a finished read waits for the event loop, so the caller never gets a result in the
    // middle of its own call.
    EXPECT_TRUE(seen.isEmpty()) << "nothing before the event loop runs";
    EXPECT_TRUE(reader.loading());
    ASSERT_TRUE(processEventsUntil([&] { return !reader.loading(); }));
    EXPECT_EQ(seen, QStringList{"from the file"});
    EXPECT_FALSE(anyOnInterface);
}

TEST_F(ListFrameReaderWorkerTest, PagesOvertakenBeforeTheirTurnAreNotReadAtAll)
{
    QObject owner;
    ListFrameReader reader(&owner, m_interface, {QStringLiteral("app_preferences")}, [] {});
    // The worker is held by a job of its own until the three pages are asked for.
    std::promise<void> opened;
    // Shared because the job captures it by value and a plain future cannot be copied.
    std::shared_future<void> gate = opened.get_future().share();
    // This job blocks the worker until the gate opens, so the three loads below are sure to queue
    // up behind it. Without it, the first page might be read before the second is asked for.
    m_business->run(
        &owner,
        [gate](AppDatabase&) {
            gate.wait();
            return 0;
        },
        [](JobResult<int>) {});
    // Counted on the worker and read on the test's thread, hence atomic.
    std::atomic<int> reads{0};
    const auto counted = [&reads](AppDatabase& db, const QString& key, int page) {
        ++reads;
        return probe(db, key, page);
    };
    QStringList seen;
    for (const char* key : {"first", "second", "probe"})
        reader.load(QString::fromLatin1(key), 0, counted, [&](Probe p) { seen.append(p.value); });
    // Opened only after the last load. By then the first two pages are already out of date when
    // their turn comes, and they are skipped without touching the database.
    opened.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return !reader.loading(); }));
    EXPECT_EQ(reads.load(), 1) << "only the page asked for last is read";
    EXPECT_EQ(seen, QStringList{"from the file"});
}

} // namespace

} // namespace list_frame_state_test
