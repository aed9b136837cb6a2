/*
 * Writes pulled changes into a local database. A page is first read into plain envelopes, where a
 * malformed one throws, and each is then applied through one PulledApplyRun in a transaction
 * nested in the page's. A change that fails is logged and counted while the rest go on. The other
 * functions are static entries to single steps of the same engine, so none needs a running
 * controller.
 */
#include "platform/sync/sync_notifier.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "database/app_database.h"
#include "platform/sync/pulled_deletes.h"
#include "platform/sync/pulled_row_mapping.h"

#include <vector>

namespace {
namespace sync_notifier {

const char* const kTag = "Sync";

struct Envelope {
    QString table;
    QString operation;
    QJsonObject payload;
    QString recordId;
};

[[noreturn]] void malformed(qsizetype index, const QString& what)
{
    // Positions are told from 1: index 0 reads as position 1.
    throw MalformedSyncPageError(
        ("malformed change envelope at position " + QString::number(index + 1) + ": " + what).toStdString());
}

QString textOrEmpty(const QJsonObject& object, const QString& key, qsizetype index, const QString& where)
{
    const QJsonValue value = object.value(key);
    // A missing or null field reads as empty text, while a value of another type, such as the
    // number 5, throws and so refuses the whole page.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        malformed(index, where + " \"" + key + "\" is " + jsonTypeName(value) + ", not text");
    return value.toString();
}

// The whole page is read before anything is written, so a malformed envelope changes nothing.
std::vector<Envelope> readPage(const QJsonArray& changes)
{
    std::vector<Envelope> page;
    page.reserve(static_cast<size_t>(changes.size()));
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QJsonValue element = changes.at(i);
        if (!element.isObject())
            malformed(i, "the change is " + jsonTypeName(element) + ", not an object");
        const QJsonObject change = element.toObject();
        Envelope envelope;
        envelope.table = textOrEmpty(change, QStringLiteral("table"), i, QStringLiteral("its"));
        envelope.operation = textOrEmpty(change, QStringLiteral("op"), i, QStringLiteral("its"));
        const QJsonValue payload = change.value(QStringLiteral("payload"));
        if (payload.isObject())
            envelope.payload = payload.toObject();
        else if (!payload.isUndefined() && !payload.isNull())
            malformed(i, "its \"payload\" is " + jsonTypeName(payload) + ", not an object");
        const QJsonValue recordUuid = change.value(QStringLiteral("recordUuid"));
        // The payload's id stands in only when recordUuid is missing or null, so {"payload":
        // {"id": "a1"}} gives a1. An empty recordUuid counts as given and stays empty. The payload
        // must have been read by now.
        if (recordUuid.isUndefined() || recordUuid.isNull())
            envelope.recordId = textOrEmpty(envelope.payload, QStringLiteral("id"), i, QStringLiteral("its payload's"));
        else
            envelope.recordId = textOrEmpty(change, QStringLiteral("recordUuid"), i, QStringLiteral("its"));
        page.push_back(std::move(envelope));
    }
    return page;
}

} // namespace sync_notifier
} // namespace

int SyncNotifier::applyChanges(AppDatabase& db, const QJsonArray& changes, const QString& tenantId,
                               const PulledApplyOptions& options, const std::function<void()>& withPage)
{
    using namespace sync_notifier;
    // A row stored without a tenant would belong to no one on this device.
    if (tenantId.isEmpty())
        throw std::invalid_argument("Pulled changes were refused: this device has no tenant id yet.");
    const std::vector<Envelope> page = readPage(changes);
    int skipped = 0;
    db.transaction([&] {
        PulledApplyRun run(db, tenantId, options);
        for (qsizetype index = 0; index < static_cast<qsizetype>(page.size()); ++index) {
            const Envelope& change = page[static_cast<size_t>(index)];
            // Called outside the try, so an exception from it leaves the page's transaction
            // instead of counting as a skipped change.
            if (options.beforeChange)
                options.beforeChange(index);
            try {
                // The inner transaction limits the undo to this change: if the second of three
                // fails, the first and third stay and the answer is 1.
                db.transaction([&] { run.applyOne(change.table, change.operation, change.payload, change.recordId); });
            } catch (...) {
                ++skipped;
                logDebug(kTag,
                         QStringLiteral("SKIPPED bad change table=") + change.table + QStringLiteral(" uuid=") + change.recordId
                             + QStringLiteral(" op=") + change.operation + QStringLiteral(": ")
                             + exceptionText(std::current_exception()));
            }
        }
        // Runs even when changes were skipped. An exception here is not caught, so it ends the
        // page's transaction as a failure, along with the changes applied in it.
        if (withPage)
            withPage();
    });
    return skipped;
}

void SyncNotifier::_applyOne(AppDatabase& db, const QString& table, const QString& operation, const QJsonObject& payload,
                             const QString& recordId, const QString& tenantId, const PulledApplyOptions& options)
{
    PulledApplyRun run(db, tenantId, options);
    run.applyOne(table, operation, payload, recordId);
}

void SyncNotifier::_deleteRecord(AppDatabase& db, const QString& table, const QString& recordId)
{
    deletePulledRecord(db, table, recordId);
}

void SyncNotifier::_upsert(AppDatabase& db, TableBase& table, const ColumnValues& values)
{
    const PulledApplyOptions options;
    PulledApplyRun run(db, QString(), options); // a write of given values needs no tenant
    run.upsert(table, values);
}

void SyncNotifier::_applyPendingPasswordReset(AppDatabase& db, const QJsonObject& payload, const QString& tenantId)
{
    const PulledApplyOptions options;
    PulledApplyRun run(db, tenantId, options);
    run.applyPendingPasswordReset(payload);
}

std::optional<QDateTime> SyncNotifier::_isoLocal(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime moment = parsePulledMoment(value.toString());
    // Text that does not parse gives none, not an invalid date.
    if (!moment.isValid())
        return std::nullopt;
    // Only the zone changes, not the instant: 10:00 UTC reads as 12:00 on a device two hours
    // ahead.
    return moment.toLocalTime();
}
