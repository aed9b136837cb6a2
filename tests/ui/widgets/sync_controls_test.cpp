/*
 * Checks that the sync badge, the chip, the top bar, the sidebar and the shell show what the
 * outbox and the shared sync state say. The badge tests queue rows in sync_records, set their
 * status by SQL and let the event loop carry the change to a living badge. The chip, sidebar and
 * shell tests put a SyncState into a SyncStateHolder and read the widgets right after, with no
 * turn of the event loop between, so setState has to reach them directly. Expected texts are
 * English, so a test that switches the language must switch it back.
 */
#include "base/ordered_json.h"
#include "database/sync_queue.h"
#include "platform/business_files/active_account.h"
#include "platform/router/router.h"
#include "platform/sync/sync_state.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "support/business_file.h"
#include "support/screenshot_language.h"
#include "support/wait.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/lang_switcher.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/top_bar.h"
#include "ui/widgets/manual_sync_button.h"
#include "ui/widgets/sync_status_badge.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Amber, green and red are written out, so a changed colour in the widgets fails here; grey is
// taken from syncGrey and follows it.
const QColor amber(0xF5, 0x9E, 0x0B);
const QColor green(0x10, 0xB9, 0x81);
const QColor red(0xDC, 0x26, 0x26);
const QColor grey = QColor::fromRgba(syncGrey);

std::shared_ptr<AppDatabase> borrowed(AppDatabase& db)
{
    // The deleter does nothing because the fixture keeps ownership, so whatever holds this pointer
    // must be gone before the fixture's database is. Each call makes a separate owner group for
    // the same address.
    return std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {});
}

class SyncBadgeTest : public BusinessFileTest {
protected:
    // Runs after a failed ASSERT too. The active account holds a borrowed pointer to the fixture's
    // database, so it is cleared before the base class tears down.
    void TearDown() override
    {
        ActiveAccount::clear();
        dbProvider().invalidate();
        BusinessFileTest::TearDown();
    }

    // One outbox row for the record, then set to the status the push left it in.
    void outboxRow(const QString& recordId, const QString& status)
    {
        const OrderedJson payload = OrderedJson::object({{QStringLiteral("id"), OrderedJson(recordId)}});
        queueSyncRecord(db(), QStringLiteral("update"), payload, recordId, QStringLiteral("products"), QStringLiteral("tenant-1"),
                        false);
        // Picks the newest row by its rowid, since a record can have several: with p1 synced and
        // then p1 pending, matching on the record id would overwrite the first row's status as
        // well.
        db().customStatement(QStringLiteral("UPDATE sync_records SET status = ? WHERE rowid = "
                                            "(SELECT MAX(rowid) FROM sync_records)"),
                             {SqlValue(status)}, {QStringLiteral("sync_records")});
    }

    // Makes the fixture's own database the active business. Calling it again after a clear reopens
    // the same book with its rows still there.
    void openInShell()
    {
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        ActiveAccount::set(borrowed(db()), meta);
    }
};

// Rows are queued in the order listed, which is what makes one of them the later one.
struct BadgeCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows; // record id, status
    RecordSyncState state;
    QColor colour;
    const char* tooltip;
};

TEST_F(SyncBadgeTest, FollowsTheOutboxRowsOfItsRecord)
{
    // Pending outranks failed, and failed outranks synced, whatever the order of the rows: failed
    // with pending reads as pending, failed with synced as failed. A record without rows of its
    // own reads as synced.
    const BadgeCase cases[] = {
        {"one pending and one synced row still wait",
         {{"p1", "synced"}, {"p1", "pending"}},
         RecordSyncState::pending,
         amber,
         "Waiting to sync"},
        {"a row refused until failed, none pending, reads as failed",
         {{"p1", "failed"}},
         RecordSyncState::failed,
         red,
         "Sync failed"},
        {"a failed row beside a pending one waits again",
         {{"p1", "failed"}, {"p1", "pending"}},
         RecordSyncState::pending,
         amber,
         "Waiting to sync"},
        {"a refused row beside a later synced one still reads as failed",
         {{"p1", "failed"}, {"p1", "synced"}},
         RecordSyncState::failed,
         red,
         "Sync failed"},
        {"only synced rows", {{"p1", "synced"}, {"p1", "synced"}}, RecordSyncState::synced, green, "Synced to cloud"},
        {"another record's pending row", {{"p2", "pending"}}, RecordSyncState::synced, green, "Synced to cloud"},
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the last case's rows go before the new badge is built;
        // otherwise it would not start as synced.
        db().customStatement(QStringLiteral("DELETE FROM sync_records"), {}, {QStringLiteral("sync_records")});
        SyncStatusBadge badge(borrowed(db()), QStringLiteral("p1"));
        ASSERT_EQ(badge.state(), RecordSyncState::synced) << "nothing queued yet";
        for (const auto& [id, status] : c.rows)
            outboxRow(QString::fromLatin1(id), QString::fromLatin1(status));
        // The badge was built before the rows, so it has to learn of them through the event loop;
        // colour and tooltip are read once the state has arrived.
        EXPECT_TRUE(processEventsUntil([&] { return badge.state() == c.state; }));
        EXPECT_EQ(badge.colour(), c.colour);
        EXPECT_EQ(badge.toolTip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(badge.size(), QSize(12, 12));
    }
}

TEST_F(SyncBadgeTest, BadgesOfOneDatabaseShareOneQuery)
{
    outboxRow(QStringLiteral("p1"), QStringLiteral("pending"));
    SyncStatusBadge first(borrowed(db()), QStringLiteral("p1"));
    SyncStatusBadge second(borrowed(db()), QStringLiteral("p2"));
    // The two borrowed pointers have separate owner groups, so this holds only if the query is
    // shared by database and not by smart pointer.
    EXPECT_EQ(PendingSyncIds::of(borrowed(db())).get(), PendingSyncIds::of(borrowed(db())).get());
    EXPECT_TRUE(first.pending());
    EXPECT_FALSE(second.pending());

    // The push marks the row synced: the badge turns green without being rebuilt.
    db().customStatement(QStringLiteral("UPDATE sync_records SET status = 'synced'"), {}, {QStringLiteral("sync_records")});
    EXPECT_TRUE(processEventsUntil([&] { return first.state() == RecordSyncState::synced; }));
}

TEST_F(SyncBadgeTest, ClosingTheBusinessTurnsEveryBadgeGreenUntilOneIsOpened)
{
    openInShell();
    outboxRow(QStringLiteral("p1"), QStringLiteral("pending"));
    outboxRow(QStringLiteral("p2"), QStringLiteral("failed"));
    SyncStatusBadge waiting(borrowed(db()), QStringLiteral("p1"));
    SyncStatusBadge refused(borrowed(db()), QStringLiteral("p2"));
    ASSERT_EQ(waiting.state(), RecordSyncState::pending);
    ASSERT_EQ(refused.state(), RecordSyncState::failed);

    // The reads that follow run no events, so the badges must turn green within clear() itself.
    ActiveAccount::clear();
    EXPECT_EQ(waiting.state(), RecordSyncState::synced);
    EXPECT_EQ(refused.state(), RecordSyncState::synced);
    EXPECT_EQ(waiting.toolTip(), QStringLiteral("Synced to cloud"));
    // Writes to the closed book no longer reach the badges.
    outboxRow(QStringLiteral("p2"), QStringLiteral("pending"));
    // Gives an update from the write above its chance to arrive, so that the unchanged state below
    // means something.
    QApplication::processEvents();
    EXPECT_EQ(refused.state(), RecordSyncState::synced);

    // Opened again, a new badge reads the outbox afresh instead of the closed book's empty set.
    openInShell();
    SyncStatusBadge reopened(borrowed(db()), QStringLiteral("p1"));
    EXPECT_EQ(reopened.state(), RecordSyncState::pending);
}

TEST(SyncBadge, WithoutADatabaseReadsAsSynced)
{
    // A null database is an accepted argument and gives the same state as a record with nothing
    // queued.
    SyncStatusBadge badge(nullptr, QStringLiteral("p1"));
    EXPECT_EQ(badge.state(), RecordSyncState::synced);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Synced to cloud"));
}

// An absent lastSync means no sync has finished yet. The failure cause stays at its default;
// failedWith sets it.
SyncState stateOf(SyncStatus status, int pending, std::optional<QDateTime> lastSync = std::nullopt)
{
    SyncState state;
    state.status = status;
    state.pendingCount = pending;
    state.lastSyncAt = lastSync;
    return state;
}

// syncsPerTap is the number of syncs expected after one click: 0 where the chip must ignore it.
struct ChipCase {
    const char* name;
    SyncState state;
    QColor colour;
    const char* label;
    SyncChipSign sign;
    int syncsPerTap;
};

// Stands above chipCases because globals of one file are initialised in order of declaration, and
// the table copies this value and the colours.
const QDateTime chipFinished(QDate(2026, 3, 1), QTime(9, 30));

// Syncing and error are shown ahead of the count: an error with 5 pending says "Retry sync". When
// idle, the count comes next, so 12 pending after a finished sync says "12 pending". Only at zero
// does the last sync time choose between "Synced" and "Not synced".
const ChipCase chipCases[] = {
    {"nothing pending after a sync", stateOf(SyncStatus::idle, 0, chipFinished), green, "Synced", SyncChipSign::cloudDone, 1},
    {"nothing pending before any sync", stateOf(SyncStatus::idle, 0), amber, "Not synced", SyncChipSign::syncArrows, 1},
    {"one pending", stateOf(SyncStatus::idle, 1), amber, "1 pending", SyncChipSign::syncArrows, 1},
    {"many pending after a sync", stateOf(SyncStatus::idle, 12, chipFinished), amber, "12 pending", SyncChipSign::syncArrows, 1},
    {"an error with five pending", stateOf(SyncStatus::error, 5), red, "Retry sync", SyncChipSign::syncProblem, 1},
    {"an error with nothing pending", stateOf(SyncStatus::error, 0), red, "Retry sync", SyncChipSign::syncProblem, 1},
    {"syncing with nothing pending", stateOf(SyncStatus::syncing, 0), amber, "Syncing…", SyncChipSign::progress, 0},
    {"syncing with changes pending", stateOf(SyncStatus::syncing, 3), amber, "Syncing…", SyncChipSign::progress, 0},
};

TEST(ManualSyncButton, ShowsTheEngineStateAndSyncsOnTapExceptWhileSyncing)
{
    for (const ChipCase& c : chipCases) {
        SCOPED_TRACE(c.name);
        SyncStateHolder holder;
        int syncs = 0;
        ManualSyncButton chip(&holder, [&] { ++syncs; });
        // No layout sizes this chip, so it gets its own hint; the simulated click lands at the
        // centre of that area.
        chip.resize(chip.sizeHint());
        chip.show();
        // Set after the chip is shown, so each case tests a change on a living widget and not just
        // its first look.
        holder.setState(c.state);
        EXPECT_EQ(chip.look().colour, c.colour);
        EXPECT_EQ(chip.look().label, QString::fromUtf8(c.label));
        EXPECT_EQ(chip.look().sign, c.sign);
        QTest::mouseClick(&chip, Qt::LeftButton);
        EXPECT_EQ(syncs, c.syncsPerTap);
    }
}

TEST(ManualSyncButton, WithoutAHolderShowsTheStartingStateAndStillSyncs)
{
    int syncs = 0;
    // Without a holder the chip shows what a fresh state would give, idle and never synced, and
    // the callback still works.
    ManualSyncButton chip(nullptr, [&] { ++syncs; });
    EXPECT_EQ(chip.look().label, QStringLiteral("Not synced"));
    EXPECT_EQ(chip.look().colour, amber);
    chip.click();
    EXPECT_EQ(syncs, 1);
}

TEST(TopBar, PutsTheSyncChipBeforeTheLanguageSwitcherAndFollowsTheEngine)
{
    SyncStateHolder holder;
    int syncs = 0;
    TopBar::Options options;
    options.title = QStringLiteral("Sales");
    options.syncState = &holder;
    options.syncNow = [&] { ++syncs; };
    TopBar bar(options);
    auto* row = static_cast<QHBoxLayout*>(bar.layout());
    const int chipAt = row->indexOf(bar.syncButton());
    const int switcherAt = row->indexOf(bar.findChild<LangSwitcher*>());
    // indexOf gives -1 for a widget that is not in the row. Without this check a missing chip and
    // a switcher at 0 would pass the next line, as -1 + 1 = 0.
    ASSERT_GE(chipAt, 0);
    EXPECT_EQ(switcherAt, chipAt + 1);

    holder.setState(stateOf(SyncStatus::idle, 4));
    EXPECT_EQ(bar.syncButton()->look().label, QStringLiteral("4 pending"));
    bar.syncButton()->click();
    EXPECT_EQ(syncs, 1);
}

struct RowCase {
    const char* name;
    SyncState state;
    const char* text;
    QColor dot;
};

// One sidebar goes through the cases in turn, so each also shows that nothing of the previous
// state stays behind. An error without a stated cause reads "Sync error", and its 5 pending
// changes are not mentioned.
TEST(SidebarSyncRow, FollowsTheEngineState)
{
    const QDateTime finished(QDate(2026, 3, 1), QTime(9, 30));
    const RowCase cases[] = {
        {"before the first finished sync", stateOf(SyncStatus::idle, 0), "Not synced", amber},
        {"idle after a finished sync", stateOf(SyncStatus::idle, 0, finished), "Synced", green},
        {"idle after a finished sync with changes waiting", stateOf(SyncStatus::idle, 2, finished), "2 pending", amber},
        {"syncing", stateOf(SyncStatus::syncing, 0, finished), "Syncing…", amber},
        {"after an error", stateOf(SyncStatus::error, 5, finished), "Sync error", red},
    };
    SyncStateHolder holder;
    Sidebar::Options options;
    options.syncState = &holder;
    Sidebar sidebar(options);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        holder.setState(c.state);
        EXPECT_EQ(sidebar.syncText(), QString::fromUtf8(c.text));
        EXPECT_EQ(sidebar.syncDotColour(), c.dot);
    }

    // The braces matter: with Options() in their place, this line would declare a function instead
    // of a sidebar.
    Sidebar detached(Sidebar::Options{});
    EXPECT_EQ(detached.syncText(), QStringLiteral("Not synced")) << "no engine: the state it starts in";
}

TEST(AppShellSync, HandsTheEngineStateToTheTopBarTheSidebarAndTheDrawer)
{
    SyncStateHolder holder;
    int syncs = 0;
    Router router({}, QStringLiteral("/dashboard"), {});
    PermissionState permissions;
    AppShell::Hooks hooks;
    hooks.syncState = &holder;
    hooks.syncNow = [&] { ++syncs; };
    AppShell shell(router, permissions, hooks);
    shell.resize(1280, 800);
    shell.show();
    QApplication::processEvents();
    // ASSERT and not EXPECT, because the pointer is used below. At 1280 wide the sidebar stands in
    // the window; at 800 the test goes through the drawer.
    ASSERT_TRUE(shell.sidebar());
    holder.setState(stateOf(SyncStatus::error, 2, QDateTime::currentDateTime()));
    EXPECT_EQ(shell.topBar()->syncButton()->look().label, QStringLiteral("Retry sync"));
    EXPECT_EQ(shell.sidebar()->syncText(), QStringLiteral("Sync error"));
    shell.topBar()->syncButton()->click();
    EXPECT_EQ(syncs, 1);

    shell.resize(800, 800);
    QApplication::processEvents();
    // The error was set before the drawer opened, so its sidebar must show the current state and
    // not wait for the next change. The syncing state below then checks that it follows changes
    // too.
    shell.setDrawerOpen(true);
    ASSERT_TRUE(shell.drawerSidebar());
    EXPECT_EQ(shell.drawerSidebar()->syncText(), QStringLiteral("Sync error"));
    holder.setState(stateOf(SyncStatus::syncing, 2, QDateTime::currentDateTime()));
    EXPECT_EQ(shell.drawerSidebar()->syncText(), QStringLiteral("Syncing…"));
    EXPECT_EQ(shell.topBar()->syncButton()->look().label, QStringLiteral("Syncing…"));
}

// Checks that no English text is left over, without fixing the Dari wording except for the badge's
// tooltip.
TEST(SyncControls, SpeakDari)
{
    useLanguage(QStringLiteral("fa"));
    SyncStateHolder holder;
    Sidebar::Options options;
    options.syncState = &holder;
    Sidebar sidebar(options);
    ManualSyncButton chip(&holder, {});
    for (const SyncState& state : {stateOf(SyncStatus::idle, 0), stateOf(SyncStatus::idle, 3), stateOf(SyncStatus::error, 1),
                                   stateOf(SyncStatus::syncing, 0), stateOf(SyncStatus::idle, 0, QDateTime::currentDateTime())}) {
        SCOPED_TRACE(toString(state.status).toStdString());
        holder.setState(state);
        EXPECT_FALSE(chip.look().label.isEmpty());
        EXPECT_FALSE(sidebar.syncText().isEmpty());
        // "Syncing" is listed with the ellipsis character and with three dots, so an untranslated
        // text is caught in either spelling; "3 pending" belongs to the second state.
        for (const char* english : {"Synced", "3 pending", "Retry sync", "Syncing…", "Syncing...", "Not synced", "Sync error"}) {
            EXPECT_NE(chip.look().label, QString::fromUtf8(english));
            EXPECT_NE(sidebar.syncText(), QString::fromUtf8(english));
        }
    }
    EXPECT_EQ(SyncStatusBadge(nullptr, QStringLiteral("p1")).toolTip(), QStringLiteral("با ابر همگام شده"));
    // The language outlives this test. The checks above are EXPECTs, which carry on after a
    // failure, so this line is still reached.
    useLanguage(QStringLiteral("en"));
}

// An error state with a known cause. The fixed last sync time shows that an earlier success does
// not hide the failure.
SyncState failedWith(SyncFailure failure, int pending)
{
    SyncState state = stateOf(SyncStatus::error, pending, QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    state.failure = failure;
    return state;
}

// Each state the chip, the sidebar and every other control read from the one state, and the
// words they all show for it.
TEST(SyncControls, TheChipAndTheSidebarSayTheSameOfEachState)
{
    SyncState unlinked = stateOf(SyncStatus::unlinked, 0);
    struct Case {
        const char* name;
        SyncState state;
        const char* headline; // the sidebar's text, and the chip's tooltip where it names a cause
        const char* chipLabel;
        QColor colour;
        bool tappable;
    };
    // For a failure the sidebar names the cause while the chip keeps the short "Retry sync". The
    // 12,750 unsent changes appear in neither text. The unlinked state is the one that cannot be
    // tapped.
    const Case cases[] = {
        {"the service out of reach with 12,750 unsent", failedWith(SyncFailure::offline, 12750),
         "Sync failed: the cloud service could not be reached; will retry", "Retry sync", red, true},
        {"the service refused it", failedWith(SyncFailure::refused, 1), "Sync failed: the cloud service refused it", "Retry sync",
         red, true},
        {"this device disabled", failedWith(SyncFailure::disabled, 0), "Sync failed: this device is disabled in the cloud",
         "Retry sync", red, true},
        {"signed out of the cloud", failedWith(SyncFailure::signedOut, 0), "Sync failed: signed out of the cloud", "Retry sync",
         red, true},
        {"no cloud at all, or not linked yet", unlinked, "Not linked to the cloud", "Not linked to the cloud", grey, false},
        {"changes waiting after a sync", stateOf(SyncStatus::idle, 3, QDateTime::currentDateTime()), "3 pending", "3 pending", amber,
         true},
    };
    SyncStateHolder holder;
    Sidebar::Options options;
    options.syncState = &holder;
    Sidebar sidebar(options);
    ManualSyncButton chip(&holder, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder.setState(c.state);
        // Checks the shared wording on its own first, then that the sidebar shows exactly that, so
        // a failure tells which of the two differs.
        EXPECT_EQ(syncHeadline(c.state), QString::fromUtf8(c.headline));
        EXPECT_EQ(sidebar.syncText(), QString::fromUtf8(c.headline));
        EXPECT_EQ(chip.look().label, QString::fromUtf8(c.chipLabel));
        EXPECT_EQ(chip.look().colour, c.colour);
        EXPECT_EQ(sidebar.syncDotColour(), c.colour);
        EXPECT_EQ(chip.look().tappable, c.tappable);
        // The chip's label leaves out the cause, so its tooltip has to carry it; for other states
        // the tooltip is not checked.
        if (c.state.status == SyncStatus::error) {
            EXPECT_EQ(chip.toolTip(), QString::fromUtf8(c.headline));
        }
    }
}

} // namespace
