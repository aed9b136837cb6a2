#include "platform/localization/translation_seeding.h"

#include "database/app_database.h"
#include "platform/localization/default_translations.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString translationsTable = QStringLiteral("translations");
const QString languagesTable = QStringLiteral("languages");

// Only rows still holding a former text change; nothing is announced when none did. Only the
// rows with a former text are read, and only those that change are written, by row id.
void refreshRetiredTexts(AppDatabase& db)
{
    const QList<RetiredTextUpdate> updates = retiredTextUpdates();
    if (updates.isEmpty())
        return;
    // Only the rows that hold one of the former texts are brought out: at every open the
    // engine weighs the table, instead of every row being read into memory.
    QJsonArray former;
    for (const RetiredTextUpdate& update : updates)
        for (const QString& text : update.formerTexts)
            former.append(text);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT \"rowid\", \"language_code\", \"key\", \"value\" FROM \"translations\" WHERE \"value\" IN "
                       "(SELECT \"value\" FROM json_each(?))"),
        {QString::fromUtf8(QJsonDocument(former).toJson(QJsonDocument::Compact))});
    QList<TranslationRow> rows;
    rows.reserve(qsizetype(result.rows.size()));
    for (const auto& row : result.rows)
        rows.append({row[1].toText(), row[2].toText(), row[3].toText()});
    const QList<std::pair<qsizetype, QString>> changes = retiredTextChanges(rows, updates);
    if (changes.isEmpty())
        return;
    db.transaction([&] {
        for (const auto& [position, text] : changes)
            db.executor().execute(QStringLiteral("UPDATE \"translations\" SET \"value\" = ? WHERE \"rowid\" = ?"),
                                  {text, result.rows[size_t(position)][0]});
        db.notifyUpdates({translationsTable});
    });
}

void addMissingLanguages(AppDatabase& db)
{
    for (const BuiltinLanguage& language : builtinLanguages()) {
        // More than one row of a built-in code is a broken file: selectOne raises.
        if (db.languages().selectOne(Query{.where = QStringLiteral("\"code\" = ?"), .args = {language.code}}))
            continue;
        LanguagesCompanion row
            = LanguagesCompanion::insert(AppDatabase::newId(), language.code, language.nameEn, language.nameNative);
        row.flag = std::optional<QString>(language.flag);
        row.isRtl = language.isRtl;
        row.isActive = true;
        db.languages().insert(row);
    }
}

} // namespace

QList<TranslationRow> readTranslationRows(AppDatabase& db)
{
    const SqlResult result
        = db.customSelect(QStringLiteral("SELECT \"language_code\", \"key\", \"value\" FROM \"translations\""));
    QList<TranslationRow> rows;
    rows.reserve(qsizetype(result.rows.size()));
    for (const auto& row : result.rows)
        rows.append({row[0].toText(), row[1].toText(), row[2].toText()});
    return rows;
}

void seedDefaultTranslations(AppDatabase& db)
{
    refreshRetiredTexts(db);

    const qint64 englishRows
        = db.translations().count(Query{.where = QStringLiteral("\"language_code\" = ?"), .args = {QStringLiteral("en")}});
    if (!translationsNeedSeeding(englishRows))
        return;

    db.transaction([&] {
        addMissingLanguages(db);
        const QList<TranslationRow> missing = missingTranslationRows(presentTranslationPairs(readTranslationRows(db)));
        for (const TranslationRow& row : missing)
            db.translations().insert(TranslationsCompanion::insert(AppDatabase::newId(), row.languageCode, row.key, row.value));
        for (const QString& code : retiredLanguageCodes()) {
            db.translations().deleteWhere(QStringLiteral("\"language_code\" = ?"), {code});
            db.languages().deleteWhere(QStringLiteral("\"code\" = ?"), {code});
        }
    });
}
