#pragma once

#include "database/app_database.h"
#include "domain/users/password_hashing.h"
#include "support/business_file.h"

#include <QDateTime>

#include <vector>

// A business file with a clock the test moves by hand, and helpers to add users.
class AuthFileTest : public BusinessFileTest {
protected:
    QDateTime now() const { return m_now; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    auto clock()
    {
        return [this] { return m_now; };
    }

    // A hash in the stored form with a single iteration: quick to check, and outdated.
    static QString quickHash(const QString& plain)
    {
        const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        return QStringLiteral("pbkdf2:1:") + QString::fromLatin1(salt.toHex()) + QLatin1Char(':')
            + QString::fromLatin1(pbkdf2HmacSha256(plain.toUtf8(), salt, 1).toHex());
    }

    QString addUser(const QString& name, const std::optional<QString>& email, const QString& role,
                    const std::optional<QString>& passwordHash, const std::optional<QString>& pinHash = {},
                    const QString& tenantId = QStringLiteral("tenant-1"))
    {
        const QString id = AppDatabase::newId();
        auto row = UsersCompanion::insert(id, tenantId, name);
        row.email = email;
        row.role = role;
        row.passwordHash = passwordHash;
        row.pinHash = pinHash;
        db().users().insert(row);
        return id;
    }

    std::vector<LoginActivity> activities() { return db().loginActivities().select(Query{.orderBy = QStringLiteral("rowid")}); }

private:
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
};
