#pragma once

#include "database/schema_tables.h"
#include "session/signed_in.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class AppDatabase;
class PermissionState;

// What the party-account screens work with. The workspace passes the open business's objects
// and who is signed in; tests pass their own.
struct PartiesEnvironment {
    explicit PartiesEnvironment(SignedIn who)
        : signedIn(std::move(who))
    {
    }

    // The open database; throws or answers null when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    PermissionState* permissions = nullptr;
    // The signed-in user and tenant the screens write as.
    SignedIn signedIn;
    std::function<void()> schedulePush;
    std::function<QDateTime()> clock;
    // The interface language's code ("en", "ps", "fa").
    std::function<QString()> languageCode;
    // The business's active languages, oldest first; none when they could not be read.
    std::function<std::optional<QList<Language>>()> activeLanguages;

    std::shared_ptr<AppDatabase> openDatabase() const
    {
        try {
            return database ? database() : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QString tenant() const { return signedIn.tenantId(); }
    QString user() const { return signedIn.userId(); }
    QString language() const { return languageCode ? languageCode() : QStringLiteral("en"); }
    void push() const
    {
        if (schedulePush)
            schedulePush();
    }
};

// A failure as these screens show it: unchanged, an input check's text after "Invalid argument(s): ".
inline QString partiesErrorText(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    if (dynamic_cast<const std::invalid_argument*>(&error))
        return QStringLiteral("Invalid argument(s): ") + text;
    return text;
}
