#include "domain/settings/language_service.h"

#include "database/app_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// A random UUID of version 4, drawn by the database for every row of a statement.
const QString kUuidV4 = QStringLiteral(
    "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-'"
    " || substr('89ab', 1 + (abs(random()) % 4), 1) || substr(lower(hex(randomblob(2))), 2) || '-'"
    " || lower(hex(randomblob(6)))");

const QSet<QString> kWritten{QStringLiteral("languages"), QStringLiteral("translations")};

QString trimmedOrEmpty(const QString& text)
{
    return text.trimmed();
}

} // namespace

QString normalizedLanguageCode(const QString& typed)
{
    return typed.trimmed().toLower();
}

bool isValidLanguageCode(const QString& code)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9-]{2,8}$"));
    return pattern.match(code).hasMatch();
}

QString addLanguage(AppDatabase& db, const NewLanguage& language)
{
    const QString code = normalizedLanguageCode(language.code);
    if (!isValidLanguageCode(code))
        throw LanguageRefused(QStringLiteral("languageCodeInvalid"));
    const QString nameEn = trimmedOrEmpty(language.nameEn);
    const QString native = trimmedOrEmpty(language.nameNative);
    const QString flag = trimmedOrEmpty(language.flag);
    db.transaction([&] {
        // Inside the transaction, so two adds of one code cannot both pass.
        const SqlResult existing
            = db.customSelect(QStringLiteral("SELECT COUNT(*) FROM \"languages\" WHERE lower(trim(\"code\")) = ?"), {code});
        if (existing.scalar().toInt() > 0)
            throw LanguageRefused(QStringLiteral("languageExists"));
        auto row = LanguagesCompanion::insert(AppDatabase::newId(), code, nameEn, native.isEmpty() ? nameEn : native);
        row.flag = flag.isEmpty() ? std::nullopt : std::optional(flag);
        row.isRtl = language.isRtl;
        row.isActive = true;
        db.languages().insert(row);
        db.customStatement(QStringLiteral("INSERT INTO \"translations\" (\"id\", \"language_code\", \"key\", \"value\") SELECT ")
                               + kUuidV4
                               + QStringLiteral(", ?, \"key\", \"value\" FROM \"translations\" WHERE \"language_code\" = 'en'"
                                                " ORDER BY rowid"),
                           {code}, kWritten);
    });
    return code;
}

void deleteLanguage(AppDatabase& db, const QString& languageId)
{
    db.transaction([&] {
        const SqlResult row
            = db.customSelect(QStringLiteral("SELECT \"code\" FROM \"languages\" WHERE \"id\" = ?"), {languageId});
        if (row.empty())
            return;
        const QString code = row.scalar().toText();
        if (normalizedLanguageCode(code) == u"en")
            throw LanguageRefused(QStringLiteral("languageEnglishKept"));
        db.customStatement(QStringLiteral("DELETE FROM \"translations\" WHERE \"language_code\" = ?"), {code}, kWritten);
        db.customStatement(QStringLiteral("DELETE FROM \"languages\" WHERE \"id\" = ?"), {languageId}, kWritten);
    });
}

QHash<QString, QString> readLanguageTexts(AppDatabase& db, const QString& code)
{
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT \"key\", \"value\" FROM \"translations\" WHERE \"language_code\" = ? ORDER BY rowid"), {code});
    QHash<QString, QString> texts;
    texts.reserve(qsizetype(result.rows.size()));
    for (const auto& row : result.rows)
        texts.insert(row[0].toText(), row[1].toText());
    return texts;
}

int saveLanguageTexts(AppDatabase& db, const QString& code, const QList<std::pair<QString, QString>>& texts)
{
    return db.transaction([&] {
        // The row of each key that the editor's reading saw win: the last by storage order.
        const SqlResult stored = db.customSelect(
            QStringLiteral("SELECT \"id\", \"key\", \"value\" FROM \"translations\" WHERE \"language_code\" = ? ORDER BY rowid"),
            {code});
        QHash<QString, std::pair<QString, QString>> rows; // key -> (id, value)
        rows.reserve(qsizetype(stored.rows.size()));
        for (const auto& row : stored.rows)
            rows.insert(row[1].toText(), {row[0].toText(), row[2].toText()});
        QJsonArray changed;
        QJsonArray missing;
        for (const auto& [key, text] : texts) {
            const auto found = rows.constFind(key);
            if (found == rows.constEnd())
                missing.append(QJsonArray{key, text});
            else if (found->second != text)
                changed.append(QJsonArray{found->first, text});
        }
        if (!changed.isEmpty())
            db.customStatement(
                QStringLiteral(
                    "UPDATE \"translations\" SET \"value\" = j.text FROM (SELECT json_extract(value, '$[0]') AS row_id,"
                    " json_extract(value, '$[1]') AS text FROM json_each(?)) AS j WHERE \"translations\".\"id\" = j.row_id"),
                {QString::fromUtf8(QJsonDocument(changed).toJson(QJsonDocument::Compact))}, kWritten);
        if (!missing.isEmpty())
            db.customStatement(
                QStringLiteral("INSERT INTO \"translations\" (\"id\", \"language_code\", \"key\", \"value\") SELECT ") + kUuidV4
                    + QStringLiteral(", ?1, json_extract(value, '$[0]'), json_extract(value, '$[1]')"
                                     " FROM json_each(?2) ORDER BY CAST(key AS INTEGER)"),
                {code, QString::fromUtf8(QJsonDocument(missing).toJson(QJsonDocument::Compact))}, kWritten);
        return int(changed.size() + missing.size());
    });
}
