#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class PermissionState;

// What the stock screens work with. The workspace passes the open business's objects; tests
// pass their own.
struct StockEnvironment {
    // The open database; throws or answers null when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    PermissionState* permissions = nullptr;
    // The signed-in tenant, "" when nobody is signed in.
    std::function<QString()> tenantId;
    // The signed-in user, stamped on adjustments; none when unknown.
    std::function<std::optional<QString>()> userId;
    std::function<void()> schedulePush;
    std::function<QDateTime()> clock;
    std::function<void(const QString& location)> navigate;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QString tenant() const { return tenantId ? tenantId() : QString(); }
    std::optional<QString> user() const { return userId ? userId() : std::nullopt; }
    void push() const
    {
        if (schedulePush)
            schedulePush();
    }
    void go(const QString& location) const
    {
        if (navigate)
            navigate(location);
    }
    std::shared_ptr<AppDatabase> openDatabase() const
    {
        try {
            return database ? database() : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
};
