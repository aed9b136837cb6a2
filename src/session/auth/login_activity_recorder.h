#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// The values sign-in writes into login_activities.
namespace LoginActivityText {
inline const QString passwordLogin = QStringLiteral("password_login");
inline const QString pinLogin = QStringLiteral("pin_login");
inline const QString registration = QStringLiteral("registration");
inline const QString success = QStringLiteral("success");
inline const QString failed = QStringLiteral("failed");
inline const QString locked = QStringLiteral("locked");
} // namespace LoginActivityText

// Writes the sign-in activity log. A log that cannot be written never fails a sign-in: every
// error is logged and swallowed. Each row written or changed is queued for the cloud without
// an audit entry of its own.
class LoginActivityRecorder {
public:
    LoginActivityRecorder() = delete;

    struct Attempt {
        QString activity;
        QString status;
        QString tenantId;
        std::optional<QString> userId;
        std::optional<QString> userName;
        std::optional<QString> failureReason;
        QDateTime at;
    };

    // The new row's id for a success (its sign-out is written later), else nothing.
    static std::optional<QString> recordLogin(AppDatabase& db, const Attempt& attempt);
    static void recordLogout(AppDatabase& db, const QString& activityId, const QString& tenantId, const QDateTime& at);
};
