/*
 * Drives the worker's push() against a fake service and checks both ends: which ops arrived in
 * which request, and what status, retry count and last error the rows of sync_records hold
 * afterwards. Tests start the worker first, then add rows, set up the refusal or fault they need,
 * and push. The fixture's database and the service's log of pushes outlive a single case, so
 * table-driven tests empty sync_records between cases and either use fresh ids or reset what the
 * previous case left behind.
 */
#include "sync_worker_fixture.h"

#include "platform/api/api_transport_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace outbox_push_test {

namespace {

using Fault = FakeSyncService::Fault;

// Pads to four digits, so 7 gives "op-0007". Callers pass a running number to keep ids distinct
// across cases.
QString idOf(int n)
{
    return QStringLiteral("op-%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A payload of exactly the given number of characters.
QString payloadOfLength(int length)
{
    // The wrapper takes 8 characters, 6 in front and 2 behind, so a length of 10 leaves two
    // letters of filler. Lengths below 8 cannot be met.
    const QString head = QStringLiteral("{\"x\":\"");
    const QString tail = QStringLiteral("\"}");
    return head + QString(length - head.size() - tail.size(), QLatin1Char('a')) + tail;
}

// One push() drains the table in several requests. A batch closes at 50 records or when the next
// payload would take it past 921,600 characters, whichever comes first.
TEST_F(SyncWorkerTest, BatchesAreBoundedByCountAndByCharacters)
{
    struct Case {
        const char* name;
        std::vector<int> payloadLengths;
        std::vector<int> expectedBatches;
    };
    // 600,000 + 400,000 exceeds the character bound, so the second record opens a new batch and
    // the 10 characters join it. Two payloads of 460,800 reach the bound exactly and stay
    // together, while 10 more spill over. A record larger than the bound is still sent, by itself.
    const Case cases[] = {
        {"120 small records go as 50, 50, 20", std::vector<int>(120, 20), {50, 50, 20}},
        {"600,000, 400,000 and 10 characters go as 1 then 2", {600000, 400000, 10}, {1, 2}},
        {"one record of 1,000,000 characters goes alone", {1000000}, {1}},
        {"921,600 characters fit one batch exactly", {460800, 460800, 10}, {2, 1}},
    };
    startWorker();
    // Runs on across the cases, because the service keys ops by opId and a reused id would count
    // as a repeat.
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->customStatement(QStringLiteral("DELETE FROM sync_records"));
        // The service's log keeps growing over the cases; the entries present before this push are
        // cut off again below, leaving the batches of this case.
        const size_t before = service.pushes().size();
        for (const int length : c.payloadLengths)
            addRecord(idOf(next++), payloadOfLength(length));
        worker->push();
        std::vector<int> sizes = service.pushSizes();
        sizes.erase(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(sizes, c.expectedBatches);
        EXPECT_EQ(countWithStatus(QStringLiteral("synced")), static_cast<int>(c.payloadLengths.size()));
    }
}

TEST_F(SyncWorkerTest, PushMessageCarriesEveryOpWithItsPayloadAsAnObject)
{
    startWorker();
    // The keys are deliberately out of alphabetical order. QJsonObject sorts its keys, so a
    // payload rebuilt through it would come out with alpha first and fail the byte comparison.
    addRecord(QStringLiteral("a"), QStringLiteral("{\"zeta\":1,\"alpha\":2.5,\"name\":\"\u062f\u0627\u0631\u0648\"}"));
    worker->push();
    ASSERT_EQ(service.server().requests().size(), 1u);
    const QByteArray body = service.lastRequest().body;
    // Compares bytes, not parsed JSON: key order, number format and the unescaped UTF-8 name must
    // all arrive as stored, with the payload as a nested object and not as a quoted string.
    EXPECT_EQ(body,
              QByteArray("{\"deviceId\":\"device-1\",\"ops\":[{\"opId\":\"a\",\"table\":\"products\",\"recordUuid\":\"rec-a\","
                         "\"op\":\"update\",\"payload\":{\"zeta\":1,\"alpha\":2.5,\"name\":\"")
                  + QStringLiteral("\u062f\u0627\u0631\u0648").toUtf8() + "\"}}]}");
    EXPECT_TRUE(QJsonDocument::fromJson(body).isObject());
}

// Insertion order breaks ties: both rows at 1000 keep the order they were added, although their
// ids sort the other way. The synced and failed rows are the oldest, so they would lead the batch
// if status were ignored.
TEST_F(SyncWorkerTest, PendingRowsGoByCreationTimeThenInTheOrderWritten)
{
    startWorker();
    addRecord(QStringLiteral("late"), QStringLiteral("{}"), 3000);
    addRecord(QStringLiteral("z-first"), QStringLiteral("{}"), 1000);
    addRecord(QStringLiteral("a-second"), QStringLiteral("{}"), 1000);
    addRecord(QStringLiteral("done"), QStringLiteral("{}"), 500, QStringLiteral("synced"));
    addRecord(QStringLiteral("failed"), QStringLiteral("{}"), 500, QStringLiteral("failed"));
    worker->push();
    ASSERT_EQ(service.pushes().size(), 1u);
    EXPECT_EQ(service.pushes()[0], (QStringList{QStringLiteral("z-first"), QStringLiteral("a-second"), QStringLiteral("late")}));
}

TEST_F(SyncWorkerTest, RefusedBatchIsSentRecordByRecordAndOnlyTheRefusedOneIsCharged)
{
    startWorker();
    for (const char* id : {"one", "two", "three"})
        addRecord(QString::fromLatin1(id));
    // The refusal has to outlast one request: it first fails the batch of three and must then fail
    // "two" again when that record goes alone.
    service.refuseOp(QStringLiteral("two"), {422, R"({"error":"Unknown column","code":"BAD_ROW"})", -1});
    worker->push();
    EXPECT_EQ(service.pushSizes(), (std::vector<int>{3, 1, 1, 1}));
    EXPECT_EQ(row(QStringLiteral("one")).status, QStringLiteral("synced"));
    EXPECT_EQ(row(QStringLiteral("three")).status, QStringLiteral("synced"));
    const Row two = row(QStringLiteral("two"));
    EXPECT_EQ(two.status, QStringLiteral("pending"));
    // The record was refused twice, in the batch and alone, but only the single send counts
    // against it.
    EXPECT_EQ(two.retryCount, 1);
    EXPECT_EQ(two.lastError.toText(), QStringLiteral("SyncApiException(422 BAD_ROW): Unknown column"));
    EXPECT_EQ(row(QStringLiteral("one")).retryCount, 0);
}

// Refusals one to four leave the row pending, so the next push picks it up again; the fifth turns
// it to failed. With the record alone in its batch there is nothing to split, and the refusal
// reaches the caller as an exception.
TEST_F(SyncWorkerTest, FifthRefusalSetsTheRecordAsideUntilItIsRevived)
{
    startWorker();
    addRecord(QStringLiteral("bad"));
    service.refuseOp(QStringLiteral("bad"), {400, {}, -1});
    for (int refusal = 1; refusal <= 5; ++refusal) {
        SCOPED_TRACE(refusal);
        EXPECT_THROW(worker->push(), SyncApiException);
        const Row bad = row(QStringLiteral("bad"));
        EXPECT_EQ(bad.retryCount, refusal);
        EXPECT_EQ(bad.status, refusal < 5 ? QStringLiteral("pending") : QStringLiteral("failed"));
        EXPECT_EQ(bad.lastError.toText(), QStringLiteral("SyncApiException(400): Request failed (400)"));
    }
    const size_t sent = service.pushes().size();
    // With no pending row left, push() returns without a request and without throwing.
    worker->push();
    EXPECT_EQ(service.pushes().size(), sent) << "a failed record is not sent";

    // Reviving resets the count as well as the status, otherwise the next refusal would be the
    // sixth and not the first of a new round.
    worker->reviveFailed();
    const Row revived = row(QStringLiteral("bad"));
    EXPECT_EQ(revived.status, QStringLiteral("pending"));
    EXPECT_EQ(revived.retryCount, 0);
    EXPECT_EQ(revived.lastError.toText(), QStringLiteral("SyncApiException(400): Request failed (400)"))
        << "the last refusal stays";
}

// A 5xx answer says nothing about the records themselves, so it neither raises the retry count nor
// writes a last error, whether one record or several were sent. The exception still reaches the
// caller with its status code.
TEST_F(SyncWorkerTest, ServiceFailuresChargeNothing)
{
    struct Case {
        const char* name;
        int batch;
        int status;
    };
    const Case cases[] = {{"a single record refused with 503", 1, 503}, {"a batch refused with 500", 3, 500}};
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->customStatement(QStringLiteral("DELETE FROM sync_records"));
        QStringList ids;
        for (int i = 0; i < c.batch; ++i) {
            // The status is part of the id, as in "503-0", so a refusal registered for one case
            // cannot match a record of the other.
            ids.append(QStringLiteral("%1-%2").arg(c.status).arg(i));
            addRecord(ids.last());
            service.refuseOp(ids.last(), {c.status, {}, 1});
        }
        try {
            worker->push();
            ADD_FAILURE() << "the refusal is raised";
        } catch (const SyncApiException& refusal) {
            EXPECT_EQ(refusal.statusCode(), c.status);
        }
        for (const QString& id : ids) {
            EXPECT_EQ(row(id).status, QStringLiteral("pending"));
            EXPECT_EQ(row(id).retryCount, 0);
            EXPECT_TRUE(row(id).lastError.isNull());
        }
    }
}

// Both codes under a 401 concern the device, not the data. The push ends without an exception, the
// stored key is cleared, the link is flagged invalid and the user-facing error is reported, while
// the records wait unchanged for a relink.
TEST_F(SyncWorkerTest, DeviceKeyMismatchUnlinksTheDeviceWithoutChargingAnyRecord)
{
    struct Case {
        const char* name;
        int batch;
        QByteArray body;
    };
    const Case cases[] = {
        {"a single record", 1, R"({"message":"Key mismatch","code":"DEVICE_KEY_MISMATCH"})"},
        {"a batch", 2, R"({"message":"Disabled","code":"DEVICE_DISABLED"})"},
    };
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->customStatement(QStringLiteral("DELETE FROM sync_records"));
        // The previous case leaves the key cleared, the flag set and a report behind; without this
        // reset the second case could pass on those leftovers.
        ui->setPref(QStringLiteral("device_api_key"), QStringLiteral("stored-key"));
        ui->setPref(QStringLiteral("cloud_link_invalid"), std::nullopt);
        reports.clear();
        for (int i = 0; i < c.batch; ++i) {
            addRecord(QStringLiteral("k%1").arg(i));
            service.refuseOp(QStringLiteral("k%1").arg(i), {401, c.body, 1});
        }
        EXPECT_NO_THROW(worker->push());
        settle();
        EXPECT_EQ(ui->getPref(QStringLiteral("device_api_key")), std::nullopt);
        // getPref() gives nullopt for a NULL value, so it cannot show that the row survives;
        // counting the row directly does.
        EXPECT_EQ(ui->customSelect(
                        QStringLiteral("SELECT COUNT(*) FROM app_preferences WHERE key = 'device_api_key' AND value IS NULL"))
                      .scalar()
                      .toInt(),
                  1)
            << "the row stays with a NULL value";
        EXPECT_EQ(ui->getPref(QStringLiteral("cloud_link_invalid")), QStringLiteral("true"));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().status, QStringLiteral("error"));
        EXPECT_EQ(reports.back().message,
                  QStringLiteral("Cloud link invalid \u2014 sign in to the cloud again to relink this device."));
        EXPECT_EQ(countWithStatus(QStringLiteral("pending")), c.batch);
        EXPECT_EQ(ui->customSelect(QStringLiteral("SELECT MAX(retry_count) FROM sync_records")).scalar().toInt(), 0);
    }
}

TEST_F(SyncWorkerTest, GoingOfflineBetweenBatchesStopsThePush)
{
    startWorker();
    for (int i = 0; i < 120; ++i)
        addRecord(idOf(i));
    // The command is sent while the first request is being handled, so it is there before the
    // second batch is due. The batch under way is still completed and marked: 50 of the 120 rows
    // are synced, 70 stay pending, and push() returns normally.
    service.onPush([this](const QJsonObject&) {
        if (service.pushes().size() == 1)
            commands.send(ConnectivityCmd{false});
    });
    worker->push();
    EXPECT_EQ(service.pushSizes(), (std::vector<int>{50}));
    EXPECT_EQ(countWithStatus(QStringLiteral("synced")), 50);
    EXPECT_EQ(countWithStatus(QStringLiteral("pending")), 70);
}

// An empty body on success counts as acceptance of the whole batch, unlike the garbage body in a
// later test, which leaves the rows pending.
TEST_F(SyncWorkerTest, AnEmptySuccessAnswerMarksTheBatch)
{
    startWorker();
    addRecord(QStringLiteral("a"));
    addRecord(QStringLiteral("b"));
    service.failNext(Fault::emptyAnswer);
    worker->push();
    EXPECT_EQ(countWithStatus(QStringLiteral("synced")), 2);
}

// One payload does not parse and the other is valid JSON but an array. Both fail at once, without
// going through the five refusals, and are left out of the batch so that their neighbours still
// travel together.
TEST_F(SyncWorkerTest, PayloadThatIsNoObjectIsSetAsideAndThePushGoesOn)
{
    startWorker();
    addRecord(QStringLiteral("first"), QStringLiteral("{\"ok\":1}"), 1000);
    addRecord(QStringLiteral("broken"), QStringLiteral("[1,2"), 1001);
    addRecord(QStringLiteral("list"), QStringLiteral("[1,2]"), 1002);
    addRecord(QStringLiteral("after"), QStringLiteral("{\"ok\":2}"), 1003);
    EXPECT_NO_THROW(worker->push());
    EXPECT_EQ(service.pushes(), (std::vector<QStringList>{{QStringLiteral("first"), QStringLiteral("after")}}));
    for (const char* id : {"broken", "list"}) {
        const Row set = row(QString::fromLatin1(id));
        EXPECT_EQ(set.status, QStringLiteral("failed")) << id;
        EXPECT_EQ(set.lastError.toText(), QStringLiteral("The stored payload is not a JSON object.")) << id;
    }
    EXPECT_EQ(row(QStringLiteral("after")).status, QStringLiteral("synced"));
}

// A request that got no usable answer marks nothing; the same ops go again, and the service,
// which keys them by opId, ends up with each exactly once.
TEST_F(SyncWorkerTest, RecordsOfAnUnansweredBatchStayPendingAndGoAgainWithTheSameOpIds)
{
    struct Case {
        const char* name;
        Fault fault;
        bool timeOut;
    };
    const Case cases[] = {
        {"the connection drops mid-push", Fault::drop, false},
        {"the service answers 500", Fault::serverError, false},
        {"the service answers 200 with garbage", Fault::garbage, false},
        {"the service never answers", Fault::silent, true},
    };
    startWorker();
    // Advances the timers by the full post timeout when the service stays silent, so the timeout
    // fires without real waiting.
    service.onSilent([this] { timers->advance(WorkerApiClient::postTimeoutMs); });
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->customStatement(QStringLiteral("DELETE FROM sync_records"));
        QStringList ids;
        // Sixty records make two batches, 50 and 10. A failure in the first must leave the second
        // untouched too, which is why all 60 are expected to be pending.
        for (int i = 0; i < 60; ++i) {
            ids.append(idOf(next++));
            addRecord(ids.last());
        }
        service.failNext(c.fault);
        try {
            worker->push();
            ADD_FAILURE() << "the failure is raised";
        } catch (const ApiTransportException& failure) {
            // Compared both ways: the silent case has to be a timeout, and a transport failure in
            // another case must not be one.
            EXPECT_EQ(failure.kind() == ApiTransportException::Kind::Timeout, c.timeOut);
        } catch (const SyncApiException& refusal) {
            EXPECT_EQ(refusal.statusCode(), 500);
        }
        EXPECT_EQ(countWithStatus(QStringLiteral("pending")), 60) << "nothing is marked";
        const QStringList firstBatch = service.pushes().back();

        worker->push();
        EXPECT_EQ(countWithStatus(QStringLiteral("synced")), 60);
        const auto& pushes = service.pushes();
        // The second push sends 50 and then 10, so the repeated batch is the last entry but one.
        EXPECT_EQ(pushes[pushes.size() - 2], firstBatch) << "the batch goes again with the same opIds";
        for (const QString& id : ids)
            EXPECT_TRUE(service.stored().contains(id)) << id.toStdString();
    }
    // Four cases of 60 give 240 ops. The total and the last change id must both be 240 even where
    // the service had taken in a batch before its answer was lost.
    EXPECT_EQ(static_cast<int>(service.stored().size()), next) << "no op is stored twice";
    EXPECT_EQ(service.lastChangeId(), next);
}

TEST_F(SyncWorkerTest, NoSecretOrPayloadReachesALogLine)
{
    // Static, because a message handler is a plain function pointer and its lambda cannot capture.
    // Cleared first, as the list survives a repeated run in the same process.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines.append(text); });
    startWorker(SyncCredentials{service.baseUrl(), QStringLiteral("key-SECRET"), QStringLiteral("token-SECRET")});
    addRecord(QStringLiteral("a"), QStringLiteral("{\"pin\":\"payload-SECRET\"}"));
    addRecord(QStringLiteral("b"), QStringLiteral("{\"pin\":\"payload-SECRET\"}"));
    // This payload is cut short, so the path that rejects unparsable text is covered by the log
    // check as well.
    addRecord(QStringLiteral("c"), QStringLiteral("[\"payload-SECRET\""));
    service.refuseOp(QStringLiteral("b"), {422, R"({"message":"bad"})", -1});
    service.onSilent([this] { timers->advance(WorkerApiClient::postTimeoutMs); });
    EXPECT_NO_THROW(worker->push());
    // "b" is still pending after its refusal, so it travels with "d" in the request that times
    // out.
    service.failNext(Fault::silent);
    addRecord(QStringLiteral("d"), QStringLiteral("{\"pin\":\"payload-SECRET\"}"));
    EXPECT_ANY_THROW(worker->push());
    // The handler is process-wide and is put back before the assertions, since a failing ASSERT
    // leaves the test at once.
    qInstallMessageHandler(previous);

    // Guards the loop below, which would pass without checking anything if no line had been
    // captured.
    ASSERT_GE(lines.size(), 3) << "the push logs its requests";
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1String("SECRET"))) << line.toStdString();
}

} // namespace

} // namespace outbox_push_test
