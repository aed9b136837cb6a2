/*
 * Inserts an administrator, makes the given database the active account and logs in through the
 * auth notifier, then undoes the session on destruction. The providers are shared by the whole
 * program, so they are invalidated after each switch of account. The database must outlive the
 * object, because the active account only borrows it.
 */
#pragma once

#include "database/app_database.h"
#include "domain/users/password_hashing.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "support/wait.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Makes a test's business the open one and signs a new administrator of the tenant in through
// the application's own sign-in, as the workspace would; closes it all again when it goes.
class ApplicationSignIn {
public:
    ApplicationSignIn(AppDatabase& db, const QString& tenant, const QString& path)
    {
        const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        userId = AppDatabase::newId();
        auto row = UsersCompanion::insert(userId, tenant, QStringLiteral("Admin"));
        row.email = std::optional<QString>(QStringLiteral("admin@example.com"));
        row.role = QStringLiteral("admin");
        // The rounds and salt written here must be the ones hashed with; a single round keeps the
        // sign-in quick.
        row.passwordHash
            = std::optional<QString>(QStringLiteral("pbkdf2:1:") + QString::fromLatin1(salt.toHex()) + QLatin1Char(':')
                                     + QString::fromLatin1(pbkdf2HmacSha256("pw", salt, 1).toHex()));
        db.users().insert(row);
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = path;
        // The empty deleter leaves ownership with the caller, so dropping the last shared pointer
        // doesn't delete db.
        ActiveAccount::set(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}), meta);
        dbProvider().invalidate();
        authStateProvider().invalidate();
        authStateProvider().get()->login(QStringLiteral("admin@example.com"), QStringLiteral("pw"));
        signedIn = processEventsUntil([] { return authStateProvider().get()->state().isSignedIn(); });
    }
    ~ApplicationSignIn()
    {
        authStateProvider().get()->logout();
        ActiveAccount::clear();
        dbProvider().invalidate();
        authStateProvider().invalidate();
    }
    ApplicationSignIn(const ApplicationSignIn&) = delete;
    ApplicationSignIn& operator=(const ApplicationSignIn&) = delete;

    QString userId;
    bool signedIn = false;
};
