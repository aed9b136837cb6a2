/*
 * Carries out the three writing jobs of the database tab, each as free functions that keep no
 * state between calls. A wipe hands recordWipe to the database layer as a callback, so the audit
 * row and its sync record land with the erasure. The cloud wipe is split into the request body and
 * the reading of the answer, with the sending left to the caller. A restore is a fixed sequence
 * over callbacks supplied in RestoreSteps, and its result travels back in a RestoreOutcome instead
 * of an exception.
 */
#include "platform/backup/data_tools.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/data_wipe.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/device_id.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <stdexcept>

namespace {

const char* const kTag = "DataTools";

// The wipe's audit row and its outbox record, written inside the wipe's transaction: the trail
// was just emptied, so this is its first row again.
void recordWipe(AppDatabase& db, const WipeWitness& witness)
{
    // The device description is read first, but its id is not used: the one stored in this
    // database is fetched separately and goes into the row.
    const AuditDevice device = AuditContext::deviceNow(db);
    // This business's own id for this computer (the cached description may be an earlier business's).
    const QString deviceId = getOrCreateDeviceId(db);
    const QString id = AppDatabase::newId();
    // The record and its label carry the bare file name, while the description keeps the full
    // path: for "D:/x/Shop (3).db" the record is "Shop (3).db".
    const QString backupName = QFileInfo(witness.backupFile).fileName();
    const QString description = QStringLiteral("Database wiped; backup written first: ") + witness.backupFile;
    auto row = AuditLogsCompanion::insert(id, witness.tenantId, witness.at, QStringLiteral("settings"), kDatabaseWipedAction,
                                          QStringLiteral("database"), backupName);
    // An empty user id or name is stored as no value, so the row never holds an empty string for
    // them.
    const std::optional<QString> userId = witness.userId.isEmpty() ? std::nullopt : std::optional(witness.userId);
    const std::optional<QString> userName = witness.userName.isEmpty() ? std::nullopt : std::optional(witness.userName);
    row.userId = userId;
    row.userName = userName;
    row.recordLabel = std::optional(backupName);
    row.description = std::optional(description);
    row.ipAddress = device.ipAddress;
    row.deviceName = device.deviceName;
    row.os = device.os;
    row.appVersion = device.appVersion;
    row.deviceId = std::optional(deviceId);
    db.auditLogs().insert(row);

    // The local row is already inserted; these three fields are cleared on the copy that goes out
    // only. The same id links the row and its outbox record.
    AuditLogsCompanion sent = row;
    sent.changes = std::optional<QString>();
    sent.snapshot = std::optional<QString>();
    sent.reason = std::optional<QString>();
    // Unlike the trail's other rows, the wipe's time has always gone out in whole seconds (its
    // own shape). The trail's own rows are queued without an audit entry of their own.
    queueSyncRecord(db, QStringLiteral("create"), syncWipePayload(sent), id, QStringLiteral("audit_logs"), witness.tenantId,
                    false);
}

} // namespace

void wipeBusinessData(AppDatabase& db, const WipeWitness& witness, const WipeProgress& progress)
{
    // The file is looked for on disk as well, so a path whose backup has since vanished is refused
    // before a single row goes.
    if (witness.backupFile.isEmpty() || !QFile::exists(witness.backupFile))
        throw std::runtime_error("the wipe was refused: no backup of the business was written first");
    flashAllDataWith(db, [&] { recordWipe(db, witness); }, progress);
    logDebug(kTag, QStringLiteral("business data wiped; backup ") + witness.backupFile);
}

OrderedJson cloudWipeBody(const QString& deviceId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("deviceId"), deviceId);
    return body;
}

bool keepCloudWipeCursor(AppDatabase& db, const std::optional<QJsonValue>& answer)
{
    if (!answer || !answer->isObject())
        return false;
    const QJsonObject object = answer->toObject();
    const auto found = object.constFind(QStringLiteral("lastChangeId"));
    if (found == object.constEnd() || found->isNull() || found->isUndefined())
        return false;
    QString text;
    // The cursor is kept as text whichever way the answer spells it: "42" and 42 both become "42".
    // A boolean, array or object is refused.
    if (found->isString())
        text = found->toString();
    else if (found->isDouble())
        text = QString::number(static_cast<qint64>(found->toDouble()));
    else
        return false;
    db.setPref(QStringLiteral("last_change_id"), text);
    return true;
}

RestoreOutcome restoreBackupOver(const AccountMeta& business, const QString& backupFile,
                                 const std::optional<QString>& safetyBackup, const RestoreSteps& steps)
{
    // The stage starts as aborted, so the early returns below only have to fill in the error.
    RestoreOutcome outcome;
    if (business.isRemote() || business.dbPath.isEmpty()) {
        outcome.error = QStringLiteral("This business has no database file on this computer.");
        return outcome;
    }
    if (!QFile::exists(backupFile)) {
        outcome.error = QStringLiteral("The backup file is gone: ") + backupFile;
        return outcome;
    }
    if (!safetyBackup) {
        // No copy of the business as it stands: nothing is closed or replaced.
        outcome.error = QStringLiteral("No backup of the current database could be written, so nothing was restored.");
        return outcome;
    }
    outcome.safetyBackup = *safetyBackup;
    try {
        if (steps.signOut)
            steps.signOut();
        if (steps.closeBusiness)
            steps.closeBusiness();
    } catch (const std::exception& error) {
        // Half signed out is still signed out: the list follows, the copy is not made.
        outcome.stage = RestoreOutcome::Stage::failedAfterClose;
        outcome.error = QString::fromUtf8(error.what());
    }
    // The copy runs only when sign-out and closing both came through, because the file must not be
    // replaced under an open connection.
    if (outcome.stage != RestoreOutcome::Stage::failedAfterClose) {
        try {
            if (!steps.overwrite)
                throw std::runtime_error("no way to copy the backup here");
            steps.overwrite(business, backupFile);
            outcome.stage = RestoreOutcome::Stage::restored;
        } catch (const std::exception& error) {
            outcome.stage = RestoreOutcome::Stage::failedAfterClose;
            outcome.error = QString::fromUtf8(error.what());
        }
    }
    // The list is shown after success and failure alike, as the business is closed by now; the
    // error follows it so there is a screen to carry it.
    if (steps.showBusinessList)
        steps.showBusinessList();
    if (outcome.stage == RestoreOutcome::Stage::failedAfterClose) {
        logWarning(kTag, QStringLiteral("restore of ") + backupFile + QStringLiteral(" failed: ") + outcome.error);
        if (steps.reportOnList)
            steps.reportOnList(outcome.error);
    }
    return outcome;
}
