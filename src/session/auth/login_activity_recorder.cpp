#include "session/auth/login_activity_recorder.h"

#include "database/sync_queue.h"
#include "base/log.h"
#include "base/ordered_json.h"
#include "database/app_database.h"

namespace {

OrderedJson utcText(const std::optional<QDateTime>& at)
{
    if (!at || !at->isValid())
        return {};
    return at->toUTC().toString(Qt::ISODateWithMs);
}

// Every column but tenant_id, as the outbox carries these rows.
OrderedJson payloadOf(const LoginActivity& row)
{
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), row.id);
    payload.set(QStringLiteral("user_id"), row.userId);
    payload.set(QStringLiteral("user_name"), row.userName);
    payload.set(QStringLiteral("activity"), row.activity);
    payload.set(QStringLiteral("status"), row.status);
    payload.set(QStringLiteral("failure_reason"), row.failureReason);
    payload.set(QStringLiteral("ip_address"), row.ipAddress);
    payload.set(QStringLiteral("device_name"), row.deviceName);
    payload.set(QStringLiteral("os"), row.os);
    payload.set(QStringLiteral("app_version"), row.appVersion);
    payload.set(QStringLiteral("device_id"), row.deviceId);
    payload.set(QStringLiteral("login_at"), utcText(row.loginAt));
    payload.set(QStringLiteral("logout_at"), utcText(row.logoutAt));
    return payload;
}

} // namespace

std::optional<QString> LoginActivityRecorder::recordLogin(AppDatabase& db, const Attempt& attempt)
{
    try {
        const QString id = AppDatabase::newId();
        db.transaction([&] {
            auto row = LoginActivitiesCompanion::insert(id, attempt.tenantId, attempt.activity, attempt.status, attempt.at);
            row.userId = attempt.userId;
            row.userName = attempt.userName;
            row.failureReason = attempt.failureReason;
            db.loginActivities().insert(row);
            const auto written = db.loginActivities().findByKey(id);
            queueSyncRecord(db, QStringLiteral("create"), payloadOf(*written), id, QStringLiteral("login_activities"),
                            attempt.tenantId, false);
        });
        if (attempt.status == LoginActivityText::success)
            return id;
    } catch (const std::exception& error) {
        logDebug("Audit", QStringLiteral("could not record login: ") + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

void LoginActivityRecorder::recordLogout(AppDatabase& db, const QString& activityId, const QString& tenantId,
                                         const QDateTime& at)
{
    try {
        db.transaction([&] {
            LoginActivitiesCompanion change;
            change.logoutAt = std::optional(at);
            db.loginActivities().update(change, QStringLiteral("\"id\" = ?"), {activityId});
            const auto written = db.loginActivities().findByKey(activityId);
            if (!written)
                return;
            queueSyncRecord(db, QStringLiteral("update"), payloadOf(*written), activityId,
                            QStringLiteral("login_activities"), tenantId, false);
        });
    } catch (const std::exception& error) {
        logDebug("Audit", QStringLiteral("could not record logout: ") + QString::fromUtf8(error.what()));
    }
}
