// The cloud service as a desktop meets it: sign-in, pushes, pulls, the device-key rules and the
// tenant wall, on a real PostgreSQL cluster.
#include "change_settler.h"
#include "cloud/cloud_service_fixture.h"
#include "pg.h"
#include "sync_api.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

#include <atomic>
#include <numeric>
#include <thread>

namespace {

QJsonArray changesOf(const CloudAnswer& answer)
{
    // An answer without a "changes" list, such as a refusal, gives an empty array. A size of 0 is
    // therefore no proof of success, and tests check the status or code beside it.
    return answer.json().value(QLatin1String("changes")).toArray();
}

qint64 lastIdOf(const CloudAnswer& answer)
{
    // JSON numbers are read as doubles, exact for whole numbers up to 2^53, far above the ids used
    // here. A missing field reads as 0.
    return static_cast<qint64>(answer.json().value(QLatin1String("lastChangeId")).toDouble());
}

// The service settles on its own once a minute; a pass asked for while that one runs is waited for.
qint64 settleNow(PgConnection& db, int olderThanSeconds, int batchRows = 1000)
{
    for (;;) {
        // ran is false when another pass holds the log, and then nothing was moved by this call.
        // Taking that for "0 moved" would make the exact counts in the tests fail now and then, so
        // the call is repeated every 20 ms until a pass of its own has run.
        const SettleRun run = settleChanges(db, olderThanSeconds, batchRows);
        if (run.ran)
            return run.moved;
        QThread::msleep(20);
    }
}

QJsonObject row(const QString& id, const QString& name)
{
    // The tenant_id here is deliberately not the one the service assigned. Tests compare pulled
    // payloads with this object, so they also show that the service hands the payload back
    // unchanged and does not take the tenant from it.
    return {{"id", id}, {"name", name}, {"amount", 12.5}, {"tenant_id", "local-tenant"}};
}

TEST_F(CloudServiceTest, ASecondDeviceSignsInAndPullsWhatTheFirstPushed)
{
    const CloudTenant first = registerTenant(*calls, QStringLiteral("owner@shop.test"));
    ASSERT_FALSE(first.apiKey.isEmpty());
    ASSERT_FALSE(first.tenantId.isEmpty());

    // The address is written with other capitals than at registration, so this sign-in succeeds
    // only if case is ignored.
    const CloudAnswer login = calls->post(api("/login"), QJsonObject{{"deviceId", "device-2"},
                                                                      {"machineId", "m2"},
                                                                      {"platform", "windows"},
                                                                      {"email", "Owner@Shop.test"},
                                                                      {"password", first.password}});
    ASSERT_EQ(login.status, 200) << login.body.toStdString();
    const QJsonObject data = login.json().value(QLatin1String("data")).toObject();
    EXPECT_EQ(data.value(QLatin1String("tenantId")).toString(), first.tenantId);
    EXPECT_EQ(data.value(QLatin1String("tenantName")).toString(), QStringLiteral("Shop of owner@shop.test"));
    EXPECT_EQ(data.value(QLatin1String("userName")).toString(), QStringLiteral("Owner"));
    // A copy of the first device in which only the id and key change: both belong to one tenant,
    // but each has its own key.
    CloudTenant second = first;
    second.deviceId = QStringLiteral("device-2");
    second.apiKey = data.value(QLatin1String("apiKey")).toString();
    EXPECT_NE(second.apiKey, first.apiKey);

    const CloudAnswer pushed = pushOps(first, {op("op-1", "products", row("p1", "Tea")), op("op-2", "products", row("p2", "Rice")),
                                               op("op-3", "products", QJsonObject{{"id", "p1"}}, "delete")});
    ASSERT_EQ(pushed.status, 200) << pushed.body.toStdString();

    const CloudAnswer pulled = pullFor(second, 0);
    ASSERT_EQ(pulled.status, 200) << pulled.body.toStdString();
    const QJsonArray changes = changesOf(pulled);
    // Fatal, because the lines below index into the array. The three operations get ids 1 to 3 in
    // the order of the push, and the delete is kept as a change of its own beside the update of
    // p1.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].toObject().value(QLatin1String("payload")).toObject(), row("p1", "Tea"));
    EXPECT_EQ(changes[1].toObject().value(QLatin1String("recordUuid")).toString(), QStringLiteral("p2"));
    EXPECT_EQ(changes[2].toObject().value(QLatin1String("op")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(lastIdOf(pulled), 3);
    EXPECT_FALSE(pulled.json().value(QLatin1String("hasMore")).toBool());
    EXPECT_FALSE(pulled.json().value(QLatin1String("includeSelfHonored")).toBool());

    // The pusher does not get its own changes back unless it asks, and is told when they were included.
    const CloudAnswer own = pullFor(first, 0);
    // The list is empty but the cursor still moves to 3. If it stayed at 0, the pusher would go
    // through its own changes again at every pull.
    EXPECT_EQ(changesOf(own).size(), 0);
    EXPECT_EQ(lastIdOf(own), 3);
    const CloudAnswer ownAsked = pullFor(first, 0, QStringLiteral("&includeSelf=1"));
    EXPECT_EQ(changesOf(ownAsked).size(), 3);
    EXPECT_TRUE(ownAsked.json().value(QLatin1String("includeSelfHonored")).toBool());

    const CloudAnswer acked = calls->post(api("/sync/ack"), QJsonObject{{"deviceId", second.deviceId}, {"lastPulledChangeId", 3}},
                                          second.headers());
    EXPECT_EQ(acked.status, 200) << acked.body.toStdString();

    // Another business sees none of it, from the start or from a cursor past it.
    const CloudTenant other = registerTenant(*calls, QStringLiteral("other@shop.test"));
    // With a cursor of 2 the first shop's change 3 would lie ahead, so a leak would show as a
    // change. As there is nothing for this tenant, the cursor comes back as it was sent.
    for (qint64 since : {0, 2}) {
        const CloudAnswer theirs = pullFor(other, since, QStringLiteral("&includeSelf=1"));
        ASSERT_EQ(theirs.status, 200);
        EXPECT_EQ(changesOf(theirs).size(), 0);
        EXPECT_EQ(lastIdOf(theirs), since);
    }
}

TEST_F(CloudServiceTest, ARetriedPushStoresEachOperationOnce)
{
    const CloudTenant first = registerTenant(*calls, QStringLiteral("retry@shop.test"));
    const CloudTenant reader = signIn(first, QStringLiteral("reader"));
    const QJsonArray batch{op("a", "accounts", row("c1", "Amina")), op("b", "accounts", row("c2", "Bashir"))};
    ASSERT_EQ(pushOps(first, batch).status, 200);
    const CloudAnswer again = pushOps(first, batch);
    ASSERT_EQ(again.status, 200);
    // A repeated push is answered with 200 like the first one, since a client that lost the answer
    // has to be able to send again; only the stored count tells them apart.
    EXPECT_EQ(again.json().value(QLatin1String("stored")).toInt(), 0);
    // Half known, half new, and one op twice within the batch.
    const CloudAnswer mixed = pushOps(first, {op("b", "accounts", row("c2", "Bashir")), op("c", "accounts", row("c3", "Farid")),
                                              op("c", "accounts", row("c3", "Farid"))});
    ASSERT_EQ(mixed.status, 200);
    // Operation b is known, the first c is new and the second c repeats it within the batch, so
    // one of three is stored.
    EXPECT_EQ(mixed.json().value(QLatin1String("stored")).toInt(), 1);
    // Retried once the first copies were settled: found in the settled part, stored nowhere again.
    PgConnection db(conninfo);
    // An age of 0 seconds takes everything stored so far: a, b and c. From here on the duplicates
    // have to be found in the settled part.
    EXPECT_EQ(settleNow(db, 0), 3);
    const CloudAnswer late = pushOps(first, {op("a", "accounts", row("c1", "Amina")), op("c", "accounts", row("c3", "Farid"))});
    ASSERT_EQ(late.status, 200);
    EXPECT_EQ(late.json().value(QLatin1String("stored")).toInt(), 0);
    EXPECT_EQ(late.json().value(QLatin1String("duplicates")).toInt(), 2);

    const QJsonArray changes = changesOf(pullFor(reader, 0));
    QStringList ids;
    for (const QJsonValue& change : changes)
        ids.append(QString::number(change.toObject().value(QLatin1String("changeId")).toInteger()) + QLatin1Char(':')
                   + change.toObject().value(QLatin1String("recordUuid")).toString());
    // The ids have no gaps: c3 got 3 although three repeated operations were sent before it, so a
    // duplicate uses up no id.
    EXPECT_EQ(ids, (QStringList{"1:c1", "2:c2", "3:c3"}));
}

TEST_F(CloudServiceTest, APullPagesAndFiltersByTable)
{
    const CloudTenant first = registerTenant(*calls, QStringLiteral("pages@shop.test"));
    const CloudTenant reader = signIn(first, QStringLiteral("reader"));
    QJsonArray ops;
    const char* tables[] = {"users", "products", "sales_invoices"};
    // The tables take turns, which fixes the ids: users get 1, 4, 7 up to 28, products 2, 5 up to
    // 29, and sales_invoices 3, 6 up to 30. The expected values below follow from this.
    for (int i = 0; i < 30; ++i)
        ops.append(op(QStringLiteral("op-%1").arg(i), QLatin1String(tables[i % 3]), row(QStringLiteral("r%1").arg(i), "x")));
    ASSERT_EQ(pushOps(first, ops).status, 200);

    struct Case {
        const char* name;
        QString query;
        int expectedChanges;
        bool hasMore;
        qint64 lastChangeId;
    };
    // Two tables with a limit of 5 give changes 1, 2, 4, 5 and 7, so the cursor is 7 and more
    // follow. With users alone the last match is 28, yet the cursor is 30: once nothing more
    // matches, it moves to the end of the log, past the changes that were filtered out.
    const Case cases[] = {
        {"a first page", "&limit=12", 12, true, 12},
        {"the page after it", "&limit=12&sinceChangeId=12", 12, true, 24},
        {"the last page", "&limit=12&sinceChangeId=24", 6, false, 30},
        {"one table", "&tables=users", 10, false, 30},
        {"two tables, paged", "&tables=users,products&limit=5", 5, true, 7},
        {"all but two", "&excludeTables=users,products", 10, false, 30},
        {"a limit past the largest page", "&limit=100000", 30, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The leading '&' is cut off so that the text parses as a query. The cursor is then taken
        // out and put into the address by hand, so that it appears once; a case without one reads
        // as 0.
        QUrlQuery query(c.query.mid(1));
        const qint64 since = query.queryItemValue(QStringLiteral("sinceChangeId")).toLongLong();
        query.removeAllQueryItems(QStringLiteral("sinceChangeId"));
        QString extra = query.toString(QUrl::FullyEncoded);
        if (!extra.isEmpty())
            extra.prepend(QLatin1Char('&'));
        const CloudAnswer page = calls->get(
            api("/sync/pull") + QStringLiteral("?deviceId=reader&sinceChangeId=%1").arg(since) + extra, reader.headers());
        ASSERT_EQ(page.status, 200) << page.body.toStdString();
        EXPECT_EQ(changesOf(page).size(), c.expectedChanges);
        EXPECT_EQ(page.json().value(QLatin1String("hasMore")).toBool(), c.hasMore);
        EXPECT_EQ(lastIdOf(page), c.lastChangeId);
    }
}

// Pushes of one business from several devices at once, and a device pulling all the while: it
// must see every change exactly once, in order, never moving its cursor past one still to come.
// Also while the log is being settled: a change moved with its business's others is still read
// once, in its place.
TEST_F(CloudServiceTest, APullNeverPassesAChangeThatAConcurrentPushStillCommits)
{
    // Both rounds run on the same database and service, hence the two e-mail addresses: each round
    // needs a new tenant whose ids start at 1.
    for (const bool settling : {false, true}) {
        SCOPED_TRACE(settling ? "while settling" : "pushes alone");
        const CloudTenant owner
            = registerTenant(*calls, settling ? QStringLiteral("race2@shop.test") : QStringLiteral("race@shop.test"));
        std::vector<CloudTenant> pushers;
        for (int i = 0; i < 4; ++i)
            pushers.push_back(signIn(owner, QStringLiteral("pusher-%1").arg(i)));
        const CloudTenant reader = signIn(owner, QStringLiteral("reader"));
        constexpr int batches = 25;
        constexpr int perBatch = 8;
        // The threads only count failures; the count is checked after the join, on the test's own
        // thread.
        std::atomic<int> failures = 0;
        // Set to the full number before any thread starts. If each pusher counted itself in, the
        // settling thread could see 0 at once and stop before the first push.
        std::atomic<int> pushing = 4;
        std::atomic<qint64> settled = 0;
        std::vector<std::thread> threads;
        const QUrl address = service->address();
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop changes it while the threads run. Each
            // thread also makes its own CloudCalls instead of sharing the fixture's.
            threads.emplace_back([&, t] {
                CloudCalls own(address);
                for (int b = 0; b < batches; ++b) {
                    QJsonArray ops;
                    for (int i = 0; i < perBatch; ++i)
                        ops.append(op(QStringLiteral("%1-%2-%3").arg(t).arg(b).arg(i), "sales_invoices",
                                      row(QStringLiteral("s%1-%2-%3").arg(t).arg(b).arg(i), "sale")));
                    if (own.post(api("/sync/push"),
                                 QJsonObject{{"deviceId", pushers[static_cast<size_t>(t)].deviceId}, {"ops", ops}},
                                 pushers[static_cast<size_t>(t)].headers())
                            .status
                        != 200)
                        ++failures;
                }
                --pushing;
            });
        }
        // Settles in batches of 5 for as long as any pusher is at work, on a connection of its
        // own, so that many small moves fall between the reader's pulls.
        if (settling)
            threads.emplace_back([&] {
                PgConnection db(conninfo);
                while (pushing > 0)
                    settled += settleChanges(db, 0, 5).moved;
            });
        std::vector<qint64> seen;
        qint64 cursor = 0;
        // 4 pushers times 25 batches times 8 operations makes 800 changes. The loop ends early
        // once all are seen, and the clock ends it when a change was lost and the number can never
        // be reached.
        const qint64 total = 4 * batches * perBatch;
        QElapsedTimer clock;
        clock.start();
        while (static_cast<qint64>(seen.size()) < total && clock.elapsed() < 60000) {
            const CloudAnswer page = pullFor(reader, cursor, QStringLiteral("&limit=7"));
            ASSERT_EQ(page.status, 200);
            for (const QJsonValue& change : changesOf(page))
                seen.push_back(change.toObject().value(QLatin1String("changeId")).toInteger());
            // The cursor is taken from the answer, as a real device does. If an answer named an id
            // beyond a change that was not yet committed, that change would be left out of every
            // later pull, and the count below would come out short.
            cursor = lastIdOf(page);
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0);
        // Without this the second round could pass although nothing was moved during it.
        if (settling) {
            EXPECT_GT(settled.load(), 0);
        }
        ASSERT_EQ(static_cast<qint64>(seen.size()), total);
        // The reader pushes nothing itself, so no change is held back from it, and the tenant's
        // ids must arrive as exactly 1 to 800. A skipped, repeated or reordered change breaks the
        // row at its position.
        for (qint64 i = 0; i < total; ++i)
            ASSERT_EQ(seen[static_cast<size_t>(i)], i + 1) << "the reader's changes skip or repeat at " << i;
    }
}

// Changes pushed by many businesses at once lie among each other; settled, each business's lie
// together on a few pages, and the log holds the same changes as before.
TEST_F(CloudServiceTest, SettlingGathersEachBusinesssChangesAndKeepsThemAsTheyWere)
{
    PgConnection db(conninfo);
    // Tenants and changes are written straight into the tables. The changes are sorted by number
    // first and tenant second, so neighbouring rows belong to different tenants, as when many
    // shops push at once.
    db.exec("INSERT INTO tenants (id, name) SELECT 'tenant-' || i, 'Shop ' || i FROM generate_series(1, 20) AS i");
    db.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
            "SELECT t.id, n, 'd', 'op-' || n, 'sales_invoices', 'update', 'r-' || n, "
            "'{\"id\":\"r-' || n || '\",\"notes\":\"' || repeat('x', 120) || '\"}' "
            "FROM generate_series(1, 200) AS n, tenants t ORDER BY n, t.id");
    // Rows added by hand do not move the counter from which the next change id follows, so it is
    // set to match them.
    db.exec("UPDATE tenants SET last_change_id = 200");
    // A heap page is a block of one part of the log.
    const auto pagesOf = [&](const char* tenant) {
        // A ctid such as (12,3) means block 12, row 3; cast to a point, its first coordinate is
        // the block. tableoid is counted with it because each part of the log numbers its blocks
        // from 0.
        return db.exec("SELECT count(DISTINCT (tableoid, (ctid::text::point)[0])) FROM changes WHERE tenant_id = $1",
                       {QByteArray(tenant)})
            .integer(0, 0);
    };
    // One hash over every stored value in a fixed order. The settled mark is left out, as it is
    // meant to change, while received_at is included, so a move that gave rows a new time would be
    // noticed.
    const char* const contents = "SELECT md5(string_agg(concat_ws('|', tenant_id, change_id, device_id, op_id, table_name, op, "
                                 "record_id, payload, received_at), ',' ORDER BY tenant_id, change_id)) FROM changes";
    const QByteArray before = db.exec(contents).bytes(0, 0);
    const qint64 spread = pagesOf("tenant-7");
    // Not yet old enough, then settled.
    EXPECT_EQ(settleChanges(db, 3600).moved, 0);
    // 20 tenants with 200 changes each, moved in batches of 64, which does not divide a tenant's
    // 200 evenly: the result must not depend on where a batch ends.
    EXPECT_EQ(settleChanges(db, 0, 64).moved, 4000);
    EXPECT_EQ(settleChanges(db, 0).moved, 0) << "settled once";
    const qint64 gathered = pagesOf("tenant-7");
    // A check on the test itself: only if the rows really were scattered before does the small
    // number of pages afterwards mean anything.
    EXPECT_GE(spread, 40);
    EXPECT_LE(gathered, 8) << "from " << spread << " pages";
    EXPECT_EQ(db.exec(contents).bytes(0, 0), before);
    EXPECT_EQ(db.exec("SELECT count(*) FROM changes WHERE NOT settled").integer(0, 0), 0);

    // Half the businesses' next changes settled and vacuumed away, so that the space they left
    // lies among the other half's; new pushes fill some of it; then the other half settled:
    // settled changes never land among unsettled ones, and each business's stay together.
    db.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload, received_at) "
            "SELECT t.id, n, 'd', 'op-' || n, 'sales_invoices', 'update', 'r-' || n, "
            "'{\"id\":\"r-' || n || '\",\"notes\":\"' || repeat('x', 120) || '\"}', "
            "now() - CASE WHEN substr(t.id, 8)::int <= 10 THEN interval '2 hours' ELSE interval '30 minutes' END "
            "FROM generate_series(201, 400) AS n, tenants t ORDER BY n, t.id");
    // The inserted ages split the tenants: numbers 1 to 10 are two hours old, 11 to 20 half an
    // hour. The number is what follows the seven characters of "tenant-". A limit of one hour
    // therefore takes 10 tenants with 200 changes each.
    EXPECT_EQ(settleNow(db, 3600), 10 * 200);
    // Moved rows leave dead ones behind, and PostgreSQL gives their space to new rows only after a
    // vacuum. Without it the next insert would not fill the gaps, and the mixing this part is
    // about could not arise.
    db.exec("VACUUM changes");
    db.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
            "SELECT t.id, n, 'd', 'op-' || n, 'sales_invoices', 'update', 'r-' || n, '{\"id\":\"r-' || n || '\"}' "
            "FROM generate_series(401, 450) AS n, tenants t ORDER BY n, t.id");
    db.exec("UPDATE tenants SET last_change_id = 450");
    // Ten minutes takes the half-hour-old changes of tenants 11 to 20 and leaves changes 401 to
    // 450, which were only just stored, so both kinds exist for the next check.
    EXPECT_EQ(settleNow(db, 600), 10 * 200);
    // Groups the rows by page and counts the pages on which at least one settled and one unsettled
    // row lie together.
    const qint64 shared = db.exec("SELECT count(*) FROM (SELECT 1 FROM changes GROUP BY tableoid, (ctid::text::point)[0] "
                                  "HAVING bool_or(settled) AND bool_or(NOT settled)) AS pages")
                              .integer(0, 0);
    EXPECT_EQ(shared, 0) << "pages holding settled and unsettled changes at once";
    // One tenant from each half, since their second 200 changes were settled in different passes.
    for (const char* tenant : {"tenant-3", "tenant-17"}) {
        const qint64 pages = db.exec("SELECT count(DISTINCT (tableoid, (ctid::text::point)[0])) FROM changes "
                                     "WHERE tenant_id = $1 AND settled",
                                     {QByteArray(tenant)})
                                 .integer(0, 0);
        // Twice the changes may take twice the pages, plus two for pages left partly filled: if
        // 200 took 7 pages, up to 16 are allowed for 400.
        EXPECT_LE(pages, 2 * gathered + 2) << tenant << ": 400 changes settled in two passes";
    }

    // Another instance settling at the same time: this one leaves the log to it.
    PgConnection other(conninfo);
    // This must be the same key that settleChanges() tries to take, or the pass would run and the
    // next check fail. The lock belongs to the session and not to a transaction, so it stays until
    // it is released by hand.
    other.exec("SELECT pg_advisory_lock(7290332)");
    EXPECT_FALSE(settleChanges(db, 0).ran);
    other.exec("SELECT pg_advisory_unlock(7290332)");
    EXPECT_TRUE(settleChanges(db, 0).ran);
}

// A log stored by an earlier version, before and after settling came: the service starts on it,
// every change is pulled as it was, a retried push is still stored once, and settling moves it
// all into the settled part unchanged.
TEST_F(CloudServiceTest, ALogOfAnEarlierVersionIsTakenOverWhole)
{
    struct Case {
        const char* name;
        bool hadSettled;
    };
    for (const Case& c : {Case{"before settling", false}, Case{"settled in place", true}}) {
        SCOPED_TRACE(c.name);
        // A database apart from the fixture's, because the old tables must be there before a
        // service first starts on it.
        const QByteArray stored = sharedCluster().conninfo(sharedCluster().createDatabase());
        PgConnection db(stored);
        db.exec("CREATE TABLE tenants (id text PRIMARY KEY, name text NOT NULL, last_change_id bigint NOT NULL DEFAULT 0,"
                " created_at timestamptz NOT NULL DEFAULT now())");
        db.exec("CREATE TABLE changes (tenant_id text NOT NULL, change_id bigint NOT NULL, device_id text NOT NULL,"
                " op_id text NOT NULL, table_name text NOT NULL, op text NOT NULL, record_id text NOT NULL,"
                " payload text NOT NULL, received_at timestamptz NOT NULL DEFAULT now(),"
                " PRIMARY KEY (tenant_id, change_id), UNIQUE (tenant_id, op_id))");
        db.exec("INSERT INTO tenants (id, name, last_change_id) VALUES ('old-shop', 'Old shop', 300), ('next-door', 'Next door', 100)");
        // The counter limits the rows: 300 for old-shop and 100 for next-door, 400 in all. The ids
        // of the two tenants overlap, so a takeover that mixed up tenants would show.
        db.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
                "SELECT t.id, n, 'till', 'op-' || n, 'products', 'update', 'p-' || n, '{\"id\":\"p-' || n || '\"}' "
                "FROM tenants t, generate_series(1, 300) AS n WHERE n <= t.last_change_id ORDER BY n, t.id");
        // The second case has the settled mark as a column of one plain table. Changes up to 150
        // are marked, which makes 150 of old-shop and all 100 of next-door.
        if (c.hadSettled) {
            db.exec("ALTER TABLE changes ADD COLUMN settled boolean NOT NULL DEFAULT false");
            db.exec("CREATE INDEX changes_unsettled ON changes (tenant_id, change_id) WHERE NOT settled");
            db.exec("UPDATE changes SET settled = true WHERE change_id <= 150");
        }
        // Limited to ids beginning with op-, so that the new-1 pushed further down stays out and
        // the hash can be compared at the very end as well.
        const char* const contents = "SELECT md5(string_agg(concat_ws('|', tenant_id, change_id, device_id, op_id, table_name, "
                                     "op, record_id, payload, received_at), ',' ORDER BY tenant_id, change_id)) FROM changes "
                                     "WHERE op_id LIKE 'op-%'";
        const QByteArray before = db.exec(contents).bytes(0, 0);

        CloudServiceProcess upgraded(stored);
        ASSERT_TRUE(upgraded.start()) << upgraded.output().toStdString();
        SyncApi::migrate(db); // a second instance starting on it changes nothing
        // "p" is PostgreSQL's kind for a partitioned table, so the plain table has been replaced
        // while its name still works.
        EXPECT_EQ(db.exec("SELECT relkind FROM pg_class WHERE oid = 'changes'::regclass").bytes(0, 0), "p");
        EXPECT_EQ(db.exec(contents).bytes(0, 0), before);

        // The old tenant has no account to sign in with, so its device is entered directly. The
        // table holds only the hash, while the reader below sends the key itself.
        db.exec("INSERT INTO devices (tenant_id, device_id, key_hash) VALUES ('old-shop', 'reader', $1)",
                {SyncApi::keyHash("kdk_upgrade_reader")});
        const CloudTenant reader{QStringLiteral("old-shop"), {}, {}, QStringLiteral("reader"), QStringLiteral("kdk_upgrade_reader")};
        const CloudCalls own(upgraded.address());
        const auto pulledIds = [&] {
            const CloudAnswer page = own.get(api("/sync/pull?deviceId=reader&sinceChangeId=0&limit=1000"), reader.headers());
            std::vector<qint64> ids;
            for (const QJsonValue& change : changesOf(page))
                ids.push_back(change.toObject().value(QLatin1String("changeId")).toInteger());
            return ids;
        };
        // Exactly 1 to 300: nothing lost from old-shop, and none of next-door's changes beside
        // them.
        std::vector<qint64> expected(300);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(pulledIds(), expected);

        // The retry of a change stored before the upgrade, beside a new one.
        const CloudAnswer pushed
            = own.post(api("/sync/push"),
                       QJsonObject{{"deviceId", "reader"},
                                   {"ops", QJsonArray{op("op-5", "products", row("p-5", "Tea")), op("new-1", "products", row("n1", "Rice"))}}},
                       reader.headers());
        ASSERT_EQ(pushed.status, 200) << pushed.body.toStdString();
        // op-5 is recognised from the old log and only new-1 is stored, with the id after the old
        // counter of 300.
        EXPECT_EQ(pushed.json().value(QLatin1String("stored")).toInt(), 1);
        EXPECT_EQ(lastIdOf(pushed), 301);

        // The 400 old changes and the new one. The number is the same in both cases, so rows
        // already marked as settled in the old table are moved as well and not taken to be in
        // place.
        EXPECT_EQ(settleNow(db, 0), 401);
        EXPECT_EQ(db.exec("SELECT count(*) FROM changes_fresh").integer(0, 0), 0);
        EXPECT_EQ(db.exec(contents).bytes(0, 0), before);
        EXPECT_EQ(pulledIds(), expected) << "the reader's own push stays out of its pull";
    }
}

TEST_F(CloudServiceTest, ADeviceKeyWorksOnlyForItsOwnDeviceAndNotOnceDisabled)
{
    const CloudTenant owner = registerTenant(*calls, QStringLiteral("keys@shop.test"));
    const CloudTenant till = signIn(owner, QStringLiteral("till"));
    const CloudTenant stranger = registerTenant(*calls, QStringLiteral("stranger@shop.test"));
    ASSERT_EQ(pushOps(owner, {op("k1", "products", row("p1", "Tea"))}).status, 200);

    // The owner's key sent by the till, and the stranger's key naming a device of the owner.
    CloudTenant reused = till;
    // The key is valid and of the same business, but was given to another device.
    reused.apiKey = owner.apiKey;
    CloudTenant crossing = owner;
    // Here the device id belongs to the owner and the key to a different business, so accepting
    // either one by itself would open the wrong data.
    crossing.apiKey = stranger.apiKey;
    for (const CloudTenant& wrong : {reused, crossing}) {
        const CloudAnswer pushed = pushOps(wrong, {op("k2", "products", row("p2", "Rice"))});
        EXPECT_EQ(pushed.status, 403);
        EXPECT_EQ(pushed.code(), QStringLiteral("DEVICE_KEY_MISMATCH"));
        EXPECT_FALSE(pushed.message().isEmpty());
        // includeSelf matters for the crossing case: p1 was pushed by the owner's device, so
        // without it an empty list could simply be the usual hiding of a device's own changes.
        const CloudAnswer pulled = pullFor(wrong, 0, QStringLiteral("&includeSelf=1"));
        EXPECT_EQ(pulled.code(), QStringLiteral("DEVICE_KEY_MISMATCH"));
        EXPECT_EQ(changesOf(pulled).size(), 0);
    }

    PgConnection db(conninfo);
    // Changed in the table while the service runs, so the refusal must come from the device's
    // present state and not from what was known at its sign-in.
    db.exec("UPDATE devices SET disabled = true WHERE device_id = 'till'");
    const CloudAnswer refused = pullFor(till, 0);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.code(), QStringLiteral("DEVICE_DISABLED"));
    EXPECT_EQ(pushOps(till, {op("k3", "products", row("p3", "Salt"))}).code(), QStringLiteral("DEVICE_DISABLED"));
    // Nothing of the refused pushes was stored; the owner still works.
    const CloudAnswer ownerPull = pullFor(owner, 0, QStringLiteral("&includeSelf=1"));
    ASSERT_EQ(ownerPull.status, 200);
    // Only k1 is there; the refused k2 and k3 left nothing behind.
    EXPECT_EQ(changesOf(ownerPull).size(), 1);
}

TEST_F(CloudServiceTest, ACloudWipeReachesTheOtherDevicesAndKeepsTheUsers)
{
    const CloudTenant owner = registerTenant(*calls, QStringLiteral("wipe@shop.test"));
    const CloudTenant other = signIn(owner, QStringLiteral("other"));
    ASSERT_EQ(pushOps(owner, {op("w1", "users", row("u1", "Amina")), op("w2", "sales_invoices", row("s1", "sale"))}).status, 200);
    // Some of the copy settled, some still fresh: the wipe reaches both.
    PgConnection db(conninfo);
    EXPECT_EQ(settleNow(db, 0), 2);
    ASSERT_EQ(pushOps(owner, {op("w3", "sales_invoices", row("s2", "sale")), op("w4", "users", row("u2", "Bashir"))}).status, 200);
    const CloudAnswer wiped = calls->post(api("/sync/wipe"), QJsonObject{{"deviceId", owner.deviceId}}, owner.headers());
    ASSERT_EQ(wiped.status, 200) << wiped.body.toStdString();
    // The four pushes took ids 1 to 4, and the wipe is itself stored as change 5, which is how the
    // other devices learn of it.
    EXPECT_EQ(lastIdOf(wiped), 5);

    const QJsonArray changes = changesOf(pullFor(other, 0));
    // Left are u1 with id 1, u2 with id 3 and the wipe. One of the users lies in the settled part
    // and one in the fresh part, as did the two sales that are gone.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].toObject().value(QLatin1String("recordUuid")).toString(), QStringLiteral("u1"));
    EXPECT_EQ(changes[1].toObject().value(QLatin1String("recordUuid")).toString(), QStringLiteral("u2"));
    EXPECT_EQ(changes[2].toObject().value(QLatin1String("table")).toString(), QStringLiteral("__wipe__"));
    // The wiping device, its cursor set to the answer, has nothing left to take.
    EXPECT_EQ(changesOf(pullFor(owner, lastIdOf(wiped))).size(), 0);
}

// A settling pass and a wipe of one business exclude each other: a wipe's snapshot would miss a
// change moved into the settled part meanwhile, and the change would outlive the wipe. A push
// never waits for the settler: it only adds changes the move does not see.
TEST_F(CloudServiceTest, SettlingHoldsBackAWipeButNoPush)
{
    const CloudTenant owner = registerTenant(*calls, QStringLiteral("settle-lock@shop.test"));
    const QByteArray tenantId = owner.tenantId.toUtf8();
    const QUrl address = service->address();
    PgConnection db(conninfo);
    // Counts through the whole log, so a sale is found in whichever part it lies. The wipe's own
    // entry has another table name and is not counted.
    const auto left = [&] {
        return db.exec("SELECT count(*) FROM changes WHERE tenant_id = $1 AND table_name = 'sales_invoices'", {tenantId})
            .integer(0, 0);
    };

    // The settler's lock on the business, held open.
    PgConnection settler(conninfo);
    // Without an open transaction the row lock below would end with its own statement.
    settler.exec("BEGIN");
    // In PostgreSQL this lock stands in the way of FOR UPDATE, which the wipe asks for, but not of
    // an update that leaves the key columns alone. That difference is what lets pushes through and
    // makes the wipe wait.
    settler.exec("SELECT 1 FROM tenants WHERE id = $1 FOR KEY SHARE", {tenantId});
    const QByteArray body = QJsonDocument(QJsonObject{{"deviceId", owner.deviceId},
                                                      {"ops", QJsonArray{op("h1", "sales_invoices", row("s1", "sale"))}}})
                                .toJson(QJsonDocument::Compact);
    // The lock is held until the COMMIT further down, so a push that needed it could not be
    // answered at this point.
    const CloudAnswer pushed = calls->post(api("/sync/push"), body, owner.headers(), 5000);
    EXPECT_EQ(pushed.status, 200) << "the push waited for the settler";
    CloudAnswer wiped;
    // The call blocks until the wipe is answered, which cannot happen before the commit on this
    // thread, so it needs a thread of its own. wiped is read only after the join.
    std::thread wiper([&] {
        wiped = CloudCalls(address).post(api("/sync/wipe"), QJsonObject{{"deviceId", owner.deviceId}}, owner.headers());
    });
    bool waited = false;
    QElapsedTimer clock;
    clock.start();
    while (!waited && clock.elapsed() < 10000) {
        // Asks the server itself whether a session is stuck on a lock, limited to this database
        // because the cluster is shared. The pattern repeats the text of the service's own
        // statement; if that is reworded there, it must be reworded here too, or the wait is never
        // seen.
        waited = db.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                         "AND wait_event_type = 'Lock' AND query LIKE '%FROM tenants WHERE id = $1 FOR UPDATE%'")
                     .integer(0, 0)
            > 0;
        QThread::msleep(5);
    }
    EXPECT_TRUE(waited) << "the wipe did not wait for the settler";
    EXPECT_EQ(left(), 1) << "wiped while settling";
    // Releases the row, and only now can the wipe go on and remove the sale pushed in the
    // meantime.
    settler.exec("COMMIT");
    wiper.join();
    ASSERT_EQ(wiped.status, 200) << wiped.body.toStdString();
    EXPECT_EQ(left(), 0);

    // The real settler moving a few changes a transaction while the business is wiped, in
    // rounds: nothing pushed before a wipe outlives it, in either part.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Four pushes of 250 make 1000 changes a round. With 3 moved at a time the pass is long
        // enough for the wipe to fall into it.
        for (int batch = 0; batch < 4; ++batch) {
            QJsonArray ops;
            for (int i = 0; i < 250; ++i)
                ops.append(op(QStringLiteral("r%1-%2-%3").arg(round).arg(batch).arg(i), "sales_invoices",
                              row(QStringLiteral("s%1-%2-%3").arg(round).arg(batch).arg(i), "sale")));
            ASSERT_EQ(pushOps(owner, ops).status, 200);
        }
        std::atomic<bool> stop = false;
        std::atomic<qint64> moved = 0;
        std::thread settling([&] {
            PgConnection own(conninfo);
            // stop is looked at only between passes, so after it is set a running pass still
            // finishes before the join returns.
            while (!stop)
                moved += settleChanges(own, 0, 3).moved;
        });
        // Well into the pass, which returns only once it has moved every change of the business.
        while (db.exec("SELECT count(*) FROM changes_settled WHERE tenant_id = $1 AND table_name = 'sales_invoices'",
                       {tenantId})
                   .integer(0, 0)
               < 30)
            QThread::msleep(1);
        // Sent once at least 30 sales have been moved, so the wipe meets some in the settled part,
        // some still fresh and a settler at work between them.
        const CloudAnswer wipe = calls->post(api("/sync/wipe"), QJsonObject{{"deviceId", owner.deviceId}}, owner.headers());
        stop = true;
        settling.join();
        ASSERT_EQ(wipe.status, 200) << wipe.body.toStdString();
        // Had all 1000 been moved already, the wipe would have met a finished pass and the round
        // would have tested nothing.
        EXPECT_LT(moved.load(), 1000) << "settled whole before the wipe came";
        // Read after the settler has been joined, so a change that it put back late would be
        // counted too.
        EXPECT_EQ(left(), 0) << "changes moved while the wipe ran outlived it";
    }
}

TEST_F(CloudServiceTest, TheUpdateCheckAnswersTheActiveRelease)
{
    const CloudAnswer none = calls->get(api("/app-update?platform=windows"));
    ASSERT_EQ(none.status, 200);
    // A missing key reads as undefined, not null, so this asks for "release" to be present in the
    // answer even when there is none to offer.
    EXPECT_TRUE(none.json().value(QLatin1String("release")).isNull());
    PgConnection db(conninfo);
    // The values go in by column order, so the table must keep these four columns first. The next
    // request has to find the row without a restart of the service.
    db.exec("INSERT INTO releases VALUES ('windows', '1.4.0', 'https://updates.example/k-1.4.0.exe', 'ab12')");
    const QJsonObject release = calls->get(api("/app-update?platform=windows")).json().value(QLatin1String("release")).toObject();
    EXPECT_EQ(release.value(QLatin1String("version")).toString(), QStringLiteral("1.4.0"));
    EXPECT_EQ(release.value(QLatin1String("sha256")).toString(), QStringLiteral("ab12"));
}

} // namespace
