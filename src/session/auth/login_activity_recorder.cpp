/*
 * Writes sign-ins and sign-outs to the activity table and queues each change for the cloud. The id
 * that recordLogin returns for a success is what recordLogout later needs to close the same row.
 * Each method does its table write and its queue entry in one transaction, so neither is kept
 * without the other, and turns a standard exception into a log line.
 */
#include "session/auth/login_activity_recorder.h"

#include "base/log.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"

namespace {

const QString loginActivitiesTable = QStringLiteral("login_activities");

} // namespace

std::optional<QString> LoginActivityRecorder::recordLogin(AppDatabase& db, const Attempt& attempt)
{
    try {
        // Asked before the writes: the description may have to be loaded first.
        const AuditDevice device = AuditContext::device(db);
        const QString id = AppDatabase::newId();
        db.transaction([&] {
            auto row = LoginActivitiesCompanion::insert(id, attempt.tenantId, attempt.activity, attempt.status, attempt.at);
            row.userId = attempt.userId;
            row.userName = attempt.userName;
            row.failureReason = attempt.failureReason;
            row.ipAddress = device.ipAddress;
            row.deviceName = device.deviceName;
            row.os = device.os;
            row.appVersion = device.appVersion;
            row.deviceId = device.deviceId;
            db.loginActivities().insert(row);
            // The payload is built from the stored row, not from the companion, so the cloud
            // receives the values as the database holds them.
            const auto written = db.loginActivities().findByKey(id);
            if (!written)
                throw std::runtime_error("the sign-in row could not be read back");
            queueSyncRecord(db, QStringLiteral("create"), syncPayload(*written), id, loginActivitiesTable, attempt.tenantId,
                            false);
        });
        // Failed and locked attempts are logged as well, but return no id because no sign-out will
        // follow them.
        if (attempt.status == LoginActivityText::success)
            return id;
    } catch (const std::exception& error) {
        logDebug("Audit", QStringLiteral("could not record login: ") + auditFailureText(error));
    }
    return std::nullopt;
}

void LoginActivityRecorder::recordLogout(AppDatabase& db, const QString& activityId, const QString& tenantId, const QDateTime& at)
{
    try {
        db.transaction([&] {
            // Only logoutAt is set, so the update leaves the other columns of the sign-in row
            // alone.
            LoginActivitiesCompanion change;
            change.logoutAt = std::optional(at);
            db.loginActivities().update(change, QStringLiteral("\"id\" = ?"), {activityId});
            // Queued also when the row is gone here: the cloud may still hold the open sign-in.
            LoginActivitiesCompanion sent;
            sent.id = activityId;
            // In whole seconds, as the row stores it.
            sent.logoutAt = std::optional(QDateTime::fromSecsSinceEpoch(at.toSecsSinceEpoch()));
            // A sign-out at 10:15:30.750 is sent as 10:15:30. The tenant comes from the caller,
            // since there may be no row left to read it from.
            queueSyncRecord(db, QStringLiteral("update"), syncLogoutPayload(sent), activityId, loginActivitiesTable, tenantId, false);
        });
    } catch (const std::exception& error) {
        logDebug("Audit", QStringLiteral("could not record logout: ") + auditFailureText(error));
    }
}
