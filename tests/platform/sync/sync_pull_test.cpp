/*
 * Drives the sync worker against a fake service and checks how it pulls changes, applies them and
 * moves its cursors. A test sets prefs, queues raw answers or adds changes on the service, sends a
 * command, then reads back the recorded pulls, the status reports and the database. The
 * last_change_id pref selects the path: a sync now at 0 runs a restore in tiers, each with its own
 * progress pref, while a positive cursor gives a plain pull over the tables as a whole. Scripted
 * answers are used up in order, one per pull, so the order in which a test queues them decides
 * which tier or page receives them.
 */
#include "sync_worker_fixture.h"

#include "pulled_apply_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The core tier's table list, compared as one joined string, so the order matters as much as the
// names. It holds 21 tables; with users and pos_settings in front it is also the exclude list of
// the last restore pull, 23 names in total.
const QString kTier2
    = QStringLiteral("currencies,accounts,coa_accounts,account_groups,categories,brands,manufacturers,units,warehouses,branches,"
                     "expense_types,products,product_warehouse_stock,product_prices,currency_balances,currency_running_balances,"
                     "sales_invoices,purchase_invoices,expenses,journal_entries,reminders");
// Both texts report a restore that was cut short. They differ only in the cause, so a test that
// compares the whole message also pins down why the restore ended.
const QString kInterruptedOffline = QStringLiteral("Sync interrupted (offline) \u2014 will resume automatically");
const QString kInterruptedStopped = QStringLiteral("Sync interrupted (stopped) \u2014 will resume automatically");

QJsonObject user(const QString& id, const QString& name = QStringLiteral("Clerk"))
{
    return change(QStringLiteral("users"), QStringLiteral("update"),
                  QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

// Writes to document_categories, which is in neither the first two tiers nor kTier2, so in a
// restore the service's own answers deliver such a row with the last pull. A scripted answer can
// carry it in any tier.
QJsonObject category(const QString& id)
{
    return change(QStringLiteral("document_categories"), QStringLiteral("update"),
                  QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Bills")}});
}

// A pull answer as the service writes it.
QByteArray answer(const QJsonArray& changes, const QJsonValue& lastChangeId, const QJsonValue& hasMore = false)
{
    // The last two arguments are JSON values rather than numbers and flags, so a test can also
    // send what a strict type would rule out: a null or fractional lastChangeId, or the number 1
    // for hasMore.
    return QJsonDocument(QJsonObject{{QStringLiteral("changes"), changes},
                                     {QStringLiteral("lastChangeId"), lastChangeId},
                                     {QStringLiteral("hasMore"), hasMore}})
        .toJson(QJsonDocument::Compact);
}

// A linked business: a tenant, a device key and the sync worker over the fake service.
class PullTest : public SyncWorkerTest {
protected:
    void SetUp() override
    {
        // The prefs are written between the base set-up and startWorker(), so the worker already
        // finds a tenant and a key when it starts. Tests that need an unlinked device remove the
        // pref afterwards.
        SyncWorkerTest::SetUp();
        ui->setPref(QStringLiteral("tenant_id"), QStringLiteral("t"));
        ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("stored-key"));
        startWorker();
    }
    // Gives "<absent>" for a pref that is not stored, which keeps it apart from one stored as an
    // empty string. The restore tests depend on this: a finished tier leaves an empty progress
    // value, a tier that saved nothing leaves no pref.
    QString pref(const char* key) const { return ui->getPref(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>")); }
    // The table name is spliced into the SQL because a placeholder cannot stand for an identifier;
    // the id is bound as a value.
    int count(const QString& table, const QString& id) const
    {
        return static_cast<int>(
            ui->customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE id = ?").arg(table), {id}).scalar().toInt());
    }
    // Turns each recorded pull into one string: the joined table list, or "-" followed by the
    // excluded tables when no list was sent. A plain pull names neither and so reads as just "-".
    // The list covers the whole test, so later phases are cut out with mid().
    QStringList pulledTables() const
    {
        QStringList tables;
        for (const auto& pull : service.pulls())
            tables.append(pull.tables.isEmpty() ? QStringLiteral("-") + pull.excludeTables.join(QLatin1Char(','))
                                                : pull.tables.join(QLatin1Char(',')));
        return tables;
    }
    // Runs parallel to pulledTables(): the same index in both describes the same pull.
    std::vector<qint64> sinces() const
    {
        std::vector<qint64> since;
        for (const auto& pull : service.pulls())
            since.push_back(pull.sinceChangeId);
        return since;
    }
    // Needs at least one report. After reports.clear() it may be called only once a further
    // command has produced one.
    const SyncStateSnapshot& last() const { return reports.back(); }
};

// Runs the same restore twice on one worker and one change log, so the second pass downloads the
// first pass's changes again and its counts include them.
TEST_F(PullTest, SyncNowAtCursorZeroRestoresInTiersWithTheDevicesOwnChanges)
{
    // Each pass downloads everything from change id 0 again; the service's flag lives as long as
    // the worker, so the pass it does not honour comes first.
    for (const bool honored : {false, true}) {
        SCOPED_TRACE(honored ? "the service includes own changes" : "the service ignores includeSelf");
        // Cursor 0 is what makes a sync now take the restore path. The self-heal marker is removed
        // as well, so that its value after the pass shows whether this pass set it.
        ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("0"));
        ui->setPref(QStringLiteral("cursor_reset_complete_restore_v3"), std::nullopt);
        service.honorIncludeSelf(honored);
        const qint64 first = service.lastChangeId();
        const QString own = honored ? QStringLiteral("u-own2") : QStringLiteral("u-own1");
        // The last argument names this device as the sender, which makes this the one change of
        // the four that a service ignoring includeSelf leaves out.
        service.addChange(QStringLiteral("users"), QStringLiteral("update"),
                          QJsonObject{{QStringLiteral("id"), own}, {QStringLiteral("name"), QStringLiteral("Me")}},
                          QStringLiteral("device-1"));
        service.addChange(QStringLiteral("pos_settings"), QStringLiteral("update"),
                          jsonObject(R"({"id":"set-1","setting_key":"currency","setting_value":"AFN"})"));
        service.addChange(QStringLiteral("accounts"), QStringLiteral("update"), jsonObject(R"({"id":"acc-1","is_pinned":1})"));
        service.addChange(QStringLiteral("document_categories"), QStringLiteral("update"),
                          jsonObject(R"({"id":"dc-1","name":"Bills"})"));
        const size_t pullsBefore = service.pulls().size();
        const size_t acksBefore = service.acks().size();
        QStringList inProgress;
        // Reads the pref at the moment of each pull, since after the restore it is back to "0" and
        // the end state could not show that it was set throughout.
        service.onPull([&](const FakeSyncService::PullRequest&) { inProgress.append(pref("restore_in_progress")); });
        reports.clear();
        send(SyncNowCmd{});

        const auto& pulls = service.pulls();
        ASSERT_EQ(pulls.size() - pullsBefore, 4u) << "no catch-up: every tier ended at the same cursor";
        // One pull per tier, in this order: users, settings, core tables, then whatever the first
        // three did not name, expressed as an exclude list.
        EXPECT_EQ(pulledTables().mid(static_cast<qsizetype>(pullsBefore)),
                  (QStringList{QStringLiteral("users"), QStringLiteral("pos_settings"), kTier2,
                               QStringLiteral("-users,pos_settings,") + kTier2}));
        // Compares the complete query as ordered pairs, so a renamed, reordered or additional
        // parameter fails here.
        EXPECT_EQ(pulls[pullsBefore].query,
                  (QList<QPair<QString, QString>>{{QStringLiteral("deviceId"), QStringLiteral("device-1")},
                                                  {QStringLiteral("sinceChangeId"), QStringLiteral("0")},
                                                  {QStringLiteral("limit"), QStringLiteral("1000")},
                                                  {QStringLiteral("includeSelf"), QStringLiteral("1")},
                                                  {QStringLiteral("tables"), QStringLiteral("users")}}));
        for (size_t i = pullsBefore; i < pulls.size(); ++i)
            EXPECT_TRUE(pulls[i].includeSelf && pulls[i].sinceChangeId == 0);
        EXPECT_EQ(inProgress, QStringList(4, QStringLiteral("1")));

        // criticalReady comes with the settings tier, before the core tables are asked for; a
        // sync now never clears it, so only the first pass sees it arrive.
        if (!honored) {
            ASSERT_FALSE(reports.front().criticalReady);
            const auto ready = std::find_if(reports.begin(), reports.end(), [](const auto& r) { return r.criticalReady; });
            ASSERT_NE(ready, reports.end());
            // The count is 1 and not 2 because the service left out this device's own user in this
            // pass; only the settings row had been applied by then.
            EXPECT_EQ(ready->restoredCount, 1) << "after the users and the settings";
        }
        // Four changes were added after first, so their ids run from first + 1 to first + 4 and
        // the cursor must end on the last of them, even when one was withheld.
        const qint64 end = first + 4;
        EXPECT_EQ(count(QStringLiteral("users"), own), honored ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("document_categories"), QStringLiteral("dc-1")), 1);
        EXPECT_EQ(pref("last_change_id"), QString::number(end));
        EXPECT_EQ(pref("restore_in_progress"), QStringLiteral("0"));
        // A finished restore blanks the progress prefs instead of removing them, hence an empty
        // string here and not "<absent>".
        for (const char* key :
             {"restore_progress:tier0", "restore_progress:tier1", "restore_progress:tier2", "restore_progress:rest"})
            EXPECT_EQ(pref(key), QString()) << key;
        // The marker is set only when the service really returned this device's own changes.
        // Without them the restore was not complete, and a later initial sync has to be able to
        // start from 0 again.
        EXPECT_EQ(pref("cursor_reset_complete_restore_v3"), honored ? QStringLiteral("1") : QStringLiteral("<absent>"));
        // The users page is empty when own changes are withheld, and an empty page is not
        // acknowledged: 3 acknowledgements for 4 pulls, against 4 when each tier had rows.
        ASSERT_EQ(service.acks().size() - acksBefore, honored ? 4u : 3u) << "one per page that held changes";
        EXPECT_EQ(service.acks().back().deviceId, QStringLiteral("device-1"));
        EXPECT_EQ(service.acks().back().lastPulledChangeId, QJsonValue(static_cast<double>(end)));
        EXPECT_EQ(last().status, QStringLiteral("idle"));
        EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
        // In the first pass the settings, account and category rows count, giving 3. The second
        // pass reads from 0 again and gets the four changes of each pass, giving 8.
        EXPECT_EQ(last().restoredCount, honored ? 8 : 3);
    }
}

// Cuts a restore in its third tier, then checks that the next one continues each tier where it
// stopped instead of downloading it again.
TEST_F(PullTest, OfflineRestoreKeepsEachTiersCursorAndTheNextResumesFromThem)
{
    // One answer per pull: users end at 10, settings at 20, and the core tier has two pages ending
    // at 30 and 40. The second page still says hasMore, so the tier is unfinished when the
    // connection goes.
    service.scriptPull(answer({user(QStringLiteral("u-1"))}, 10));
    service.scriptPull(answer({}, 20));
    service.scriptPull(answer({category(QStringLiteral("dc-1"))}, 30, true));
    service.scriptPull(answer({category(QStringLiteral("dc-2"))}, 40, true));
    service.onPull([&](const FakeSyncService::PullRequest&) {
        // The recorded list already includes the pull being served, so size 4 means the core
        // tier's second page. The offline command arrives while that page is under way.
        if (service.pulls().size() == 4)
            commands.send(ConnectivityCmd{false});
    });
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("0"));
    send(SyncNowCmd{});
    ASSERT_EQ(service.pulls().size(), 4u);
    EXPECT_EQ(last().status, QStringLiteral("error"));
    EXPECT_EQ(last().message, kInterruptedOffline);
    EXPECT_EQ(pref("restore_progress:tier0"), QStringLiteral("10"));
    EXPECT_EQ(pref("restore_progress:tier1"), QStringLiteral("20"));
    // The page that was under way is still applied and its cursor saved, so this is 40 and not 30.
    // The main cursor below stays at 0, because it moves only when the whole restore is done.
    EXPECT_EQ(pref("restore_progress:tier2"), QStringLiteral("40"));
    EXPECT_EQ(pref("restore_in_progress"), QStringLiteral("1"));
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("document_categories"), QStringLiteral("dc-2")), 1);

    // The handler is removed before going online; the service is then moved on to id 50 so that
    // the resumed tiers have a common end to reach.
    service.onPull({});
    service.skipChangeIds(50);
    send(ConnectivityCmd{true}); // going online asks for a sync now
    EXPECT_EQ(pulledTables().mid(4),
              (QStringList{QStringLiteral("users"), QStringLiteral("pos_settings"), kTier2,
                           QStringLiteral("-users,pos_settings,") + kTier2}));
    // The first four values belong to the cut restore, where 30 is the core tier's second page.
    // The last four are the resumed one: 10, 20 and 40 from the saved progress, and 0 for the last
    // tier, which had not begun.
    EXPECT_EQ(sinces(), (std::vector<qint64>{0, 0, 0, 30, 10, 20, 40, 0})) << "every tier from the restore's start, then its own";
    EXPECT_TRUE(service.pulls().back().includeSelf) << "a restore under way still asks for own changes";
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("50"));
    EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
}

// Tiers are pulled one after another, so an early one can end at a lower change id than a later
// one. The restore then pulls that tier once more before it moves the main cursor.
TEST_F(PullTest, CatchUpPullsOnlyTheTiersBehindTheRest)
{
    // The users tier ends at 4000 and the other three at 5000. Only users is behind, so a fifth
    // pull asks for users alone from 4000, and the cursor can then be set to 5000 without losing
    // u-late.
    service.scriptPull(answer({}, 4000));
    service.scriptPull(answer({}, 5000));
    service.scriptPull(answer({}, 5000));
    service.scriptPull(answer({}, 5000));
    service.scriptPull(answer({user(QStringLiteral("u-late"))}, 5000));
    send(InitialSyncCmd{});
    ASSERT_EQ(service.pulls().size(), 5u);
    EXPECT_EQ(pulledTables().back(), QStringLiteral("users"));
    EXPECT_EQ(service.pulls().back().sinceChangeId, 4000);
    EXPECT_EQ(count(QStringLiteral("users"), QStringLiteral("u-late")), 1);
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("5000"));
    EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
}

// Another page is asked for only when hasMore is the JSON value true and the page held changes.
// Requiring changes keeps a service that repeats true on empty pages from being asked without end.
TEST_F(PullTest, OnlyHasMoreTrueAfterChangesAsksForAnotherPage)
{
    struct Case {
        const char* name;
        QByteArray first;
        size_t pulls;
        const char* cursor;
    };
    // Each case starts at cursor 5. An empty page leaves it there even though it names 7, the
    // number 1 does not count as true, a missing lastChangeId leaves the cursor alone, and 11.75
    // is cut to 11.
    const Case cases[] = {
        {"true with no changes", answer({}, 7, true), 1, "5"},
        {"the number 1", answer({user(QStringLiteral("u-1"))}, 8, 1), 1, "8"},
        {"true after changes", answer({user(QStringLiteral("u-1"))}, 9, true), 2, "9"},
        {"no lastChangeId", R"({"changes":null,"hasMore":false})", 1, "5"},
        {"a real lastChangeId", answer({user(QStringLiteral("u-2"))}, 11.75), 1, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("5"));
        const size_t before = service.pulls().size();
        service.scriptPull(c.first);
        // An empty closing answer for the case that asks twice. Its null lastChangeId leaves the
        // cursor on the first page's value, 9 in that case.
        service.scriptPull(answer({}, QJsonValue::Null));
        send(SyncNowCmd{});
        EXPECT_EQ(service.pulls().size() - before, c.pulls);
        EXPECT_FALSE(service.pulls()[before].includeSelf);
        EXPECT_EQ(pref("last_change_id"), QString::fromLatin1(c.cursor));
        EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
        // Cases that pull once leave the closing answer in the queue, where the next case would
        // receive it as its first page. A priority pull uses it up without moving the cursor.
        while (service.pulls().size() - before < 2) // leaves no scripted answer behind
            send(PrioritizeTablesCmd{{QStringLiteral("users")}});
    }
}

TEST_F(PullTest, InitialSyncResetsTheCursorOnlyUntilTheSelfHealMarkerIsSet)
{
    struct Case {
        const char* name;
        std::optional<QString> marker;
        std::optional<QString> inProgress;
        qint64 since;
        bool includeSelf;
    };
    // With the marker set the stored 7000 is kept. A restore under way changes only includeSelf,
    // not the starting point. Without the marker the stored cursor is disregarded and the pull
    // starts from 0 with own changes.
    const Case cases[] = {
        {"marked", QStringLiteral("1"), std::nullopt, 7000, false},
        {"marked, a restore under way", QStringLiteral("1"), QStringLiteral("1"), 7000, true},
        {"not marked", std::nullopt, std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->setPref(QStringLiteral("cursor_reset_complete_restore_v3"), c.marker);
        ui->setPref(QStringLiteral("restore_in_progress"), c.inProgress);
        ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("7000"));
        const size_t before = service.pulls().size();
        send(InitialSyncCmd{});
        ASSERT_GT(service.pulls().size(), before);
        EXPECT_EQ(service.pulls()[before].sinceChangeId, c.since);
        EXPECT_EQ(service.pulls()[before].includeSelf, c.includeSelf);
        EXPECT_FALSE(reports.front().criticalReady) << "cleared at the start of every initial sync";
        EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
        // Each case looks at reports.front(), so the list has to be empty before the next initial
        // sync starts.
        reports.clear();
    }
}

// A request for a table of the tier being pulled is dropped, because that tier brings it anyway. A
// table outside the tier is pulled before the restore goes on to its last pull.
TEST_F(PullTest, PriorityRequestDuringTheCoreTierIsDroppedOrPulledAtOnce)
{
    struct Case {
        const char* table;
        QStringList after; // the pulls after the core tier's first page
    };
    const Case cases[] = {
        {"sales_invoices", {QStringLiteral("-users,pos_settings,") + kTier2}},
        {"employees", {QStringLiteral("employees"), QStringLiteral("-users,pos_settings,") + kTier2}},
    };
    // Puts the service's last id well above 0, so a priority pull that began at an already
    // finished tier's cursor would show a value other than the expected 0.
    service.skipChangeIds(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The case before has completed a restore and moved the cursor, so the prefs are put back
        // to an unfinished restore with no progress in the core tier.
        ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("0"));
        ui->setPref(QStringLiteral("restore_in_progress"), QStringLiteral("1"));
        ui->setPref(QStringLiteral("restore_progress:tier2"), QString());
        const size_t before = service.pulls().size();
        service.onPull([&](const FakeSyncService::PullRequest& pull) {
            // Sends the request only while the core tier is being served, recognised by its exact
            // table list. The pulls of the other tiers do not trigger it.
            if (pull.tables.join(QLatin1Char(',')) == kTier2)
                commands.send(PrioritizeTablesCmd{{QString::fromLatin1(c.table)}});
        });
        send(SyncNowCmd{});
        service.onPull({});
        // The first three pulls are users, settings and the core tier; c.after lists what must
        // follow, so a dropped request gives 4 pulls in total and a served one 5.
        ASSERT_EQ(pulledTables().size(), static_cast<qsizetype>(before) + 3 + c.after.size());
        EXPECT_EQ(pulledTables().mid(static_cast<qsizetype>(before) + 3), c.after);
        EXPECT_EQ(service.pulls()[before + 3].sinceChangeId, 0) << "from the restore's starting cursor";
        EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
    }
}

// The request arrives while page one of a plain pull is being served. It is answered as soon as
// that page is applied, and the plain pull then goes on.
TEST_F(PullTest, PriorityRequestDuringAPullIsServedBetweenTwoPages)
{
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("5"));
    service.skipChangeIds(5);
    service.scriptPull(answer({user(QStringLiteral("u-a"))}, 6, true));
    service.onPull([&](const FakeSyncService::PullRequest&) {
        if (service.pulls().size() == 1)
            commands.send(PrioritizeTablesCmd{{QStringLiteral("employees")}});
    });
    send(SyncNowCmd{});
    EXPECT_EQ(pulledTables(), (QStringList{QStringLiteral("-"), QStringLiteral("employees"), QStringLiteral("-")}));
    // The first page moves the cursor from 5 to 6. The priority pull starts from 6 and leaves the
    // cursor there, so the second page starts from 6 as well.
    EXPECT_EQ(sinces(), (std::vector<qint64>{5, 6, 6}));
    EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
    EXPECT_EQ(service.pulls().size(), 3u) << "the queued priority job finds its request served";
}

// First shows a priority pull on a healthy worker, which goes from syncing to idle, then one after
// a failed sync, which must not hide the error.
TEST_F(PullTest, PriorityPullLeavesAnErrorStatusAsItIs)
{
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("3"));
    // The service is now ahead of the stored cursor, so a priority pull that wrongly saved its end
    // position would change the 3 checked below.
    service.skipChangeIds(5);
    send(PrioritizeTablesCmd{{QStringLiteral("users")}});
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].status, QStringLiteral("syncing"));
    EXPECT_EQ(reports[1].status, QStringLiteral("idle"));
    EXPECT_EQ(reports[1].message, QStringLiteral("Sync complete"));
    EXPECT_EQ(reports[1].lastSyncMillis, std::nullopt) << "no time: only a whole sync sets it";
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("3")) << "a priority pull never moves the cursor";

    service.failNextPull(FakeSyncService::Fault::serverError);
    send(SyncNowCmd{});
    ASSERT_EQ(last().status, QStringLiteral("error"));
    // Drops the failed sync's reports, so the loop below sees only what the priority pull sent.
    // Its rows are applied, yet the status stays at error until a whole sync succeeds.
    reports.clear();
    service.addChange(QStringLiteral("users"), QStringLiteral("update"), jsonObject(R"({"id":"u-9","name":"Rahim"})"));
    send(PrioritizeTablesCmd{{QStringLiteral("users")}});
    EXPECT_EQ(count(QStringLiteral("users"), QStringLiteral("u-9")), 1);
    for (const auto& report : reports)
        EXPECT_EQ(report.status, QStringLiteral("error"));
    EXPECT_EQ(service.pulls().back().tables, QStringList{QStringLiteral("users")});
}

// The wipe is an ordinary entry in a page, and entries take effect in order: dc-old goes with the
// wipe, while dc-new, listed after it, stays.
TEST_F(PullTest, WipeErasesTheBusinessDataThenTheRestOfThePageIsApplied)
{
    int backups = 0;
    // The hook only counts its calls, which is enough to show that the backup ran once for the one
    // wipe.
    worker->setApplyOptions({.backupBeforeWipe = [&](AppDatabase&) { ++backups; }});
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("1"));
    service.scriptPull(answer({category(QStringLiteral("dc-old"))}, 2));
    send(SyncNowCmd{});
    ASSERT_EQ(count(QStringLiteral("document_categories"), QStringLiteral("dc-old")), 1);
    service.scriptPull(answer(
        {change(QStringLiteral("__wipe__"), QStringLiteral("delete"), QJsonValue::Null), category(QStringLiteral("dc-new"))}, 3));
    send(SyncNowCmd{});
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(count(QStringLiteral("document_categories"), QStringLiteral("dc-old")), 0);
    EXPECT_EQ(count(QStringLiteral("document_categories"), QStringLiteral("dc-new")), 1);
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("3"));
}

// Nothing of a page that did not arrive whole, or does not read as a page, is applied; the
// next pass applies it once.
TEST_F(PullTest, ABrokenOrUnreadableAnswerAppliesNothingAndTheNextPassAppliesThePageOnce)
{
    struct Case {
        const char* name;
        std::function<void(FakeSyncService&)> fault;
        // An empty text matches any message, because startsWith() is true for an empty prefix.
        // Those cases check only that the job failed.
        const char* error; // the start of the job's error text
    };
    const auto body = [](const char* text) { return [text](FakeSyncService& s) { s.scriptPull(QByteArray(text)); }; };
    // A valid change for u-x placed ahead of the broken part. If entries were applied as they were
    // read, u-x would be in the table by the time the fault was found.
    const auto good = QJsonDocument(user(QStringLiteral("u-x"))).toJson(QJsonDocument::Compact);
    const Case cases[] = {
        {"a dropped connection", [](FakeSyncService& s) { s.failNextPull(FakeSyncService::Fault::drop); }, ""},
        {"a 500", [](FakeSyncService& s) { s.failNextPull(FakeSyncService::Fault::serverError); }, "SyncApiException(500)"},
        {"no answer until the time-out", [](FakeSyncService& s) { s.failNextPull(FakeSyncService::Fault::silent); }, ""},
        {"garbage", [](FakeSyncService& s) { s.failNextPull(FakeSyncService::Fault::garbage); }, ""},
        {"an empty answer", [](FakeSyncService& s) { s.failNextPull(FakeSyncService::Fault::emptyAnswer); },
         "The sync service sent an unreadable pull answer: it is not a JSON object"},
        {"a list", body(R"([{"table":"users"}])"), "The sync service sent an unreadable pull answer: it is not a JSON object"},
        {"changes that are text", body(R"({"changes":"users","lastChangeId":9})"),
         "The sync service sent an unreadable pull answer: \"changes\" is neither a list nor null"},
        {"a change that is no object",
         [good](FakeSyncService& s) { s.scriptPull("{\"changes\":[" + good + ",7],\"lastChangeId\":9}"); },
         "The sync service sent an unreadable pull answer: a change is not an object"},
        {"a lastChangeId of text",
         [good](FakeSyncService& s) { s.scriptPull("{\"changes\":[" + good + "],\"lastChangeId\":\"9\"}"); },
         "The sync service sent an unreadable pull answer: \"lastChangeId\" is not a number"},
        {"a malformed envelope",
         [good](FakeSyncService& s) {
             // The valid entry comes first and the one whose op is a number second; the error says
             // position 2, so positions count from 1.
             s.scriptPull("{\"changes\":[" + good + R"(,{"table":"users","op":3}],"lastChangeId":9})");
         },
         "malformed change envelope at position 2"},
    };
    // A silent service never answers, so the test moves the fake clock by the pull time-out and
    // lets the request run out without a real wait.
    service.onSilent([this] { timers->advance(WorkerApiClient::pullTimeoutMs); });
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString userId = QStringLiteral("u-%1").arg(++id);
        // The cursor is set to the service's last id before the new change is added. That leaves
        // exactly one change to fetch, which is why the successful pass must report a
        // restoredCount of 1.
        ui->setPref(QStringLiteral("last_change_id"), QString::number(service.lastChangeId()));
        const QString cursor = pref("last_change_id");
        const qint64 changeId
            = service.addChange(QStringLiteral("users"), QStringLiteral("update"),
                                QJsonObject{{QStringLiteral("id"), userId}, {QStringLiteral("name"), QStringLiteral("Clerk")}});
        const size_t acks = service.acks().size();
        c.fault(service);
        send(SyncNowCmd{});
        EXPECT_EQ(last().status, QStringLiteral("error"));
        EXPECT_TRUE(last().message->startsWith(QString::fromUtf8(c.error))) << last().message->toStdString();
        EXPECT_EQ(count(QStringLiteral("users"), userId), 0);
        EXPECT_EQ(count(QStringLiteral("users"), QStringLiteral("u-x")), 0);
        // The cursor and the acknowledgements must stand still as well as the rows: moving either
        // would tell this device or the service that the lost page had arrived.
        EXPECT_EQ(pref("last_change_id"), cursor);
        EXPECT_EQ(service.acks().size(), acks);

        send(SyncNowCmd{});
        EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
        EXPECT_EQ(count(QStringLiteral("users"), userId), 1);
        EXPECT_EQ(last().restoredCount, 1) << "the page applied once";
        EXPECT_EQ(pref("last_change_id"), QString::number(changeId));
        ASSERT_EQ(service.acks().size(), acks + 1);
        timers->advance(10 * 60 * 1000); // lets any retry of the failed job run now
        settle();
    }
}

// In a plain pull the cursor is saved with the page's rows, before the acknowledgement. A failed
// acknowledgement therefore fails the job but does not bring the page back.
TEST_F(PullTest, AFailedAcknowledgementDoesNotApplyAPulledPageAgain)
{
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("5"));
    // Brings the service level with the stored cursor 5, so the user added next gets id 6.
    service.skipChangeIds(5);
    service.addChange(QStringLiteral("users"), QStringLiteral("update"), jsonObject(R"({"id":"u-6","name":"Rahim"})"));
    service.failNextAck(FakeSyncService::Fault::serverError);
    send(SyncNowCmd{});
    EXPECT_EQ(last().status, QStringLiteral("error"));
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("6")) << "the cursor committed with its page";
    EXPECT_EQ(count(QStringLiteral("users"), QStringLiteral("u-6")), 1);
    reports.clear();
    send(SyncNowCmd{});
    EXPECT_EQ(service.pulls().back().sinceChangeId, 6);
    EXPECT_EQ(last().restoredCount, 0);
    EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
}

// A restore tier saves its progress only after the acknowledgement, unlike a plain pull. The page
// is therefore fetched and applied a second time, and applying it twice must give the same rows.
TEST_F(PullTest, ATierPageFetchedAgainAfterAFailedAcknowledgementLeavesTheSameRows)
{
    const auto rows = [&] {
        return ui->customSelect(QStringLiteral("SELECT id, name, tenant_id FROM users WHERE id LIKE 'u-t%' ORDER BY id")).rows;
    };
    service.addChange(QStringLiteral("users"), QStringLiteral("update"), jsonObject(R"({"id":"u-t1","name":"Rahim"})"));
    service.addChange(QStringLiteral("users"), QStringLiteral("update"), jsonObject(R"({"id":"u-t2","name":"Nadia"})"));
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("0"));
    service.failNextAck(FakeSyncService::Fault::drop);
    send(SyncNowCmd{});
    EXPECT_EQ(last().status, QStringLiteral("error"));
    // The tier saved nothing, so the next restore has no progress to resume from and starts this
    // tier at 0 again.
    EXPECT_EQ(pref("restore_progress:tier0"), QStringLiteral("<absent>"));
    const auto once = rows();
    ASSERT_EQ(once.size(), 2u);

    send(SyncNowCmd{});
    EXPECT_EQ(service.pulls().back().excludeTables.size(), 23);
    EXPECT_EQ(sinces().front(), 0);
    // The first sync made a single pull before it failed, so index 1 is the second sync's first
    // pull, the users tier again.
    EXPECT_EQ(service.pulls()[1].sinceChangeId, 0) << "the tier page is fetched again";
    EXPECT_EQ(rows(), once);
    EXPECT_EQ(last().message, QStringLiteral("Sync complete"));
}

// When the service refuses the device's identity, the job removes the stored key, marks the link
// invalid and ends on that message, whichever phase met the refusal.
TEST_F(PullTest, AnIdentityRefusalEndsASyncNowOnTheCloudLinkReport)
{
    struct Case {
        const char* name;
        const char* cursor;
        bool inPush;
    };
    // Cursor 5 leads to a plain pull and cursor 0 to a restore, so the last two cases send the
    // same refusal down both pull paths.
    const Case cases[] = {{"in the push", "5", true}, {"in the pull", "5", false}, {"in the restore", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal deletes the key, so it is stored again before the next case; without it the
        // next job would not start as a linked device.
        ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("stored-key"));
        ui->setPref(QStringLiteral("last_change_id"), QString::fromLatin1(c.cursor));
        if (c.inPush) {
            addRecord(QStringLiteral("p-%1").arg(c.name));
            service.refuseOp(QStringLiteral("p-%1").arg(c.name), {401, R"({"message":"no","code":"DEVICE_DISABLED"})", 1});
        } else {
            service.scriptPull(FakeSyncService::refusalWithCode(401, QStringLiteral("DEVICE_KEY_MISMATCH")));
        }
        send(SyncNowCmd{});
        EXPECT_EQ(last().status, QStringLiteral("error"));
        EXPECT_EQ(last().message, QString::fromUtf8(SyncWorker::cloudLinkInvalidMessage));
        EXPECT_EQ(pref("device_api_key"), QStringLiteral("<absent>"));
        EXPECT_EQ(pref("cloud_link_invalid"), QStringLiteral("true"));
    }

    // An initial sync ends on the interruption: its restore counts the refusal as a stop.
    ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("stored-key"));
    service.scriptPull(FakeSyncService::refusalWithCode(401, QStringLiteral("DEVICE_KEY_MISMATCH")));
    send(InitialSyncCmd{});
    EXPECT_EQ(last().status, QStringLiteral("error"));
    EXPECT_EQ(last().message, kInterruptedStopped);
}

// Pushing does not need the tenant_id pref but pulling does: the local record still reaches the
// service, and the job ends in an error before it sends a pull.
TEST_F(PullTest, WithoutATenantTheJobPushesThenRefusesToPull)
{
    ui->setPref(QStringLiteral("tenant_id"), std::nullopt);
    addRecord(QStringLiteral("a"));
    for (const SyncCommand& command : {SyncCommand{SyncNowCmd{}}, SyncCommand{InitialSyncCmd{}}}) {
        send(command);
        EXPECT_EQ(row(QStringLiteral("a")).status, QStringLiteral("synced"));
        EXPECT_EQ(last().status, QStringLiteral("error"));
        EXPECT_EQ(last().message, QString::fromUtf8(SyncWorker::noTenantMessage));
        EXPECT_TRUE(service.pulls().empty());
    }
}

// Another device's older copy of a user reaches the service just before this device's own;
// a pull that left out this device's changes would keep the other's copy while every other
// device keeps this one's, so from a push on the pulls take this device's own changes too.
TEST_F(PullTest, AUserThisDeviceSentLastIsKeptAsTheServiceStoredItLast)
{
    struct Case {
        const char* name;
        std::optional<FakeSyncService::Fault> fault; // met by the first push
        // When the answer to the push is lost, the first sync ends without success and a second is
        // needed to finish; the service has stored the change in the meantime.
        int syncs;
    };
    const Case cases[] = {
        {"the push answered", std::nullopt, 1},
        {"the push's answer lost after storing", FakeSyncService::Fault::drop, 2},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QString userId = QStringLiteral("u-%1").arg(round);
        const auto copy = [&](const QString& hash) {
            return QJsonObject{{QStringLiteral("id"), userId},
                               {QStringLiteral("name"), QStringLiteral("Amina")},
                               {QStringLiteral("email"), QStringLiteral("amina@shop.af")},
                               {QStringLiteral("role"), QStringLiteral("admin")},
                               {QStringLiteral("password_hash"), hash}};
        };
        service.addChange(QStringLiteral("users"), QStringLiteral("update"), copy(QStringLiteral("first")));
        send(SyncNowCmd{});
        ASSERT_EQ(ui->customSelect(QStringLiteral("SELECT password_hash FROM users WHERE id = ?"), {userId}).scalar().toText(),
                  QStringLiteral("first"));
        // Taken after the first copy has arrived and before the local edit. The final pull has to
        // start here, which shows that a failed first attempt did not move the cursor.
        const qint64 cursor = ui->getPref(QStringLiteral("last_change_id")).value_or(QString()).toLongLong();

        ui->customStatement(QStringLiteral("UPDATE users SET password_hash = 'own' WHERE id = ?"), {userId},
                            {QStringLiteral("users")});
        // Queues the edit for the push by hand. Its payload carries the same hash, own, that the
        // update above gave the local row, so the service and the table can be compared at the
        // end.
        ui->customStatement(
            QStringLiteral("INSERT INTO sync_records (id, tenant_id, entity_table, record_id, operation, payload, status, "
                           "retry_count, created_at) VALUES (?, 't', 'users', ?, 'update', ?, 'pending', 0, 1000)"),
            {QStringLiteral("op-own-%1").arg(round), userId,
             QString::fromUtf8(QJsonDocument(copy(QStringLiteral("own"))).toJson(QJsonDocument::Compact))},
            {QStringLiteral("sync_records")});
        bool first = true;
        service.onPush([&](const QJsonObject&) {
            // Only the first push adds the other device's copy; exchange() clears the flag on
            // first use. The service then holds the copies in the order first, other, own.
            if (std::exchange(first, false))
                service.addChange(QStringLiteral("users"), QStringLiteral("update"), copy(QStringLiteral("other")));
        });
        if (c.fault)
            service.failNext(*c.fault);
        const size_t pullsBefore = service.pulls().size();
        for (int i = 0; i < c.syncs; ++i)
            send(SyncNowCmd{});
        service.onPush(nullptr);
        EXPECT_EQ(last().message, QStringLiteral("Sync complete"));

        QString storedLast;
        // Each match overwrites the one before, so the loop leaves the hash of the user's last
        // stored change, which is what other devices end up with.
        for (const auto& change : service.changes())
            if (change.change.value(QLatin1String("recordUuid")).toString() == userId)
                storedLast
                    = change.change.value(QLatin1String("payload")).toObject().value(QLatin1String("password_hash")).toString();
        EXPECT_EQ(storedLast, QStringLiteral("own"));
        EXPECT_EQ(ui->customSelect(QStringLiteral("SELECT password_hash FROM users WHERE id = ?"), {userId}).scalar().toText(),
                  storedLast);
        const FakeSyncService::PullRequest& again = service.pulls().back();
        EXPECT_TRUE(again.includeSelf);
        EXPECT_EQ(again.sinceChangeId, cursor) << "from the cursor the first attempt was made at";
        ASSERT_GT(service.pulls().size(), pullsBefore);
        for (size_t i = pullsBefore; i < service.pulls().size(); ++i)
            EXPECT_TRUE(service.pulls()[i].includeSelf) << "every pull after a push takes this device's own changes";
        // While the pref exists, pulls ask for own changes. It may go only after a pull has run to
        // its end with nothing left to push; otherwise this device could keep the other's copy.
        EXPECT_EQ(pref("own_changes_unseen"), QStringLiteral("<absent>")) << "a whole pull with nothing waiting has seen them";
    }
    // With nothing sent since, a sync pulls once and leaves this device's own changes out.
    const size_t before = service.pulls().size();
    send(SyncNowCmd{});
    EXPECT_EQ(service.pulls().size() - before, 1u);
    EXPECT_FALSE(service.pulls().back().includeSelf);
}

// An entry for an unknown table does not fail the page: the valid user is applied, the bad entry
// is counted, and the cursor passes both so that it is not fetched again.
TEST_F(PullTest, SkippedChangesAreCountedAndLoggedWithoutTheirPayload)
{
    // Has to exist before the sync starts, since the checks below read the lines it collected
    // during the job.
    LogCapture log;
    ui->setPref(QStringLiteral("last_change_id"), QStringLiteral("1"));
    service.scriptPull(answer({user(QStringLiteral("u-ok")),
                               change(QStringLiteral("no_such_table"), QStringLiteral("update"),
                                      QJsonObject{{QStringLiteral("id"), QStringLiteral("x-1")},
                                                  {QStringLiteral("secret"), QStringLiteral("PAYLOAD-SECRET")}})},
                              2));
    send(SyncNowCmd{});
    EXPECT_EQ(count(QStringLiteral("users"), QStringLiteral("u-ok")), 1);
    EXPECT_EQ(pref("last_change_id"), QStringLiteral("2")) << "the cursor moves past a skipped change";
    // The log line names the table, the record id and the operation, enough to find the record on
    // the service; the last check makes sure that no value from the payload comes with it.
    EXPECT_EQ(log.matching(QStringLiteral("SKIPPED bad change table=no_such_table uuid=x-1 op=update: ")).size(), 1);
    EXPECT_EQ(log.matching(QStringLiteral("1 of 2 pulled changes were skipped")).size(), 1);
    EXPECT_TRUE(log.matching(QStringLiteral("PAYLOAD-SECRET")).isEmpty());
}

} // namespace
