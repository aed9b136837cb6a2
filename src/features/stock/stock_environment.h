#pragma once

#include "session/signed_in.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class PermissionState;
class QWidget;

// What the stock screens work with. The workspace passes the open business's objects and who
// is signed in; tests pass their own.
struct StockEnvironment {
    explicit StockEnvironment(SignedIn who)
        : signedIn(std::move(who))
    {
    }

    // The open database; throws or answers null when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    PermissionState* permissions = nullptr;
    // The signed-in user and tenant the screens write as; the user is stamped on adjustments.
    SignedIn signedIn;
    std::function<void()> schedulePush;
    std::function<QDateTime()> clock;
    std::function<void(const QString& location)> navigate;
    // The party-account form for a new account of the type; the new id, none when cancelled.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    // Runs a read together with applying its answer. Without it the read runs at once; a test
    // may hold reads back and finish them in any order.
    std::function<void(std::function<void()> read)> deferRead;
    // A day picked between first and last, opened on start; none when dismissed. Without it a
    // calendar dialog asks.
    std::function<std::optional<QDate>(QWidget* context, QDate start, QDate first, QDate last)> pickDate;
    // The base currency's symbol written before amounts; empty while unknown.
    std::function<QString()> currencySymbol;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QString tenant() const { return signedIn.tenantId(); }
    std::optional<QString> user() const { return signedIn.userId(); }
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
    QString symbol() const { return currencySymbol ? currencySymbol() : QString(); }
    void read(std::function<void()> work) const
    {
        if (deferRead)
            deferRead(std::move(work));
        else
            work();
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
