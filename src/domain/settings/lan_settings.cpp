#include "domain/settings/lan_settings.h"

#include "database/app_database.h"
#include "domain/users/password_hashing.h"

#include <QCryptographicHash>

namespace {

std::optional<QString> firstSetting(const AppDatabase& db, const QString& key)
{
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT setting_value FROM pos_settings WHERE setting_key = ? ORDER BY rowid LIMIT 1"), {key});
    if (rows.empty() || rows.scalar().isNull())
        return std::nullopt;
    return rows.scalar().toText();
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    // Digests first, so the time says nothing about the lengths either.
    const QByteArray x = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

} // namespace

bool lanHostEnabled(const AppDatabase& db)
{
    return db.getPref(QStringLiteral("lan_host_enabled")) != QStringLiteral("false");
}

std::optional<QString> businessNameSetting(const AppDatabase& db)
{
    auto name = firstSetting(db, QStringLiteral("business_name"));
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

QString lanPassword(const AppDatabase& db)
{
    return firstSetting(db, QStringLiteral("lan_password")).value_or(QString());
}

bool lanPasswordMatches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return true;
    if (stored.startsWith(QLatin1String("pbkdf2:")) || stored.startsWith(QLatin1String("$2a$"))
        || stored.startsWith(QLatin1String("$2b$")) || stored.startsWith(QLatin1String("$2y$")))
        return verifyPassword(typed, stored);
    return equalInConstantTime(typed.toUtf8(), stored.toUtf8());
}

bool hasLanPassword(const AppDatabase& db)
{
    return !lanPassword(db).isEmpty();
}

void saveLanHosting(AppDatabase& db, const QString& tenantId, bool enabled, const std::optional<QString>& passwordHash)
{
    db.transaction([&] {
        db.setPref(QStringLiteral("lan_host_enabled"), enabled ? QStringLiteral("true") : QStringLiteral("false"));
        if (!passwordHash)
            return;
        const qint64 updated = db.customStatement(
            QStringLiteral("UPDATE pos_settings SET setting_value = ? WHERE setting_key = 'lan_password'"), {*passwordHash},
            {QStringLiteral("pos_settings")});
        if (updated > 0)
            return;
        auto row = PosSettingsCompanion::insert(AppDatabase::newId(), tenantId, QStringLiteral("lan_password"));
        row.settingValue = std::optional(*passwordHash);
        db.posSettings().insert(row);
    });
}
