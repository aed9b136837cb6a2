/*
 * Brings the stored translations and languages into step with the built-in ones. Each call first
 * replaces retired texts, then counts the English rows to decide whether the fuller seeding is
 * needed. That seeding runs in one transaction: languages first, then the missing texts, then
 * removal of retired languages. Apart from the retired texts, existing values are not overwritten,
 * since the later steps only insert or delete.
 */
#include "core/localization/translation_seeding.h"

#include "core/localization/default_translations.h"
#include "database/app_database.h"

#include <QStringList>

namespace {

const QString translationsTable = QStringLiteral("translations");
const QString languagesTable = QStringLiteral("languages");

// Only rows still holding a former text change; nothing is announced when none did.
void refreshRetiredTexts(AppDatabase& db)
{
    const QList<RetiredTextUpdate> updates = retiredTextUpdates();
    if (updates.isEmpty())
        return;
    db.transaction([&] {
        qint64 changed = 0;
        for (const RetiredTextUpdate& update : updates) {
            QStringList marks;
            // Bound by position: the new text, the language and the key come first, then one
            // argument per mark in the IN list. Two former texts give "IN (?, ?)" and five
            // arguments.
            SqlArgs args{update.currentText, update.languageCode, update.key};
            for (const QString& former : update.formerTexts) {
                marks.append(QStringLiteral("?"));
                args.push_back(former);
            }
            changed += db.executor().execute(
                QStringLiteral("UPDATE \"translations\" SET \"value\" = ? WHERE \"language_code\" = ? AND \"key\" = ? "
                               "AND \"value\" IN (%1)")
                    .arg(marks.join(QStringLiteral(", "))),
                args);
        }
        if (changed > 0)
            db.notifyUpdates({translationsTable});
    });
}

void addMissingLanguages(AppDatabase& db)
{
    // A language already present is skipped whole, so its flag, direction and active state stay as
    // stored.
    for (const BuiltinLanguage& language : builtinLanguages()) {
        // More than one row of a built-in code is a broken file: selectOne raises.
        if (db.languages().selectOne(Query{.where = QStringLiteral("\"code\" = ?"), .args = {language.code}}))
            continue;
        LanguagesCompanion row = LanguagesCompanion::insert(AppDatabase::newId(), language.code, language.nameEn,
                                                            language.nameNative);
        row.flag = std::optional<QString>(language.flag);
        row.isRtl = language.isRtl;
        row.isActive = true;
        db.languages().insert(row);
    }
}

} // namespace

QList<TranslationRow> readTranslationRows(AppDatabase& db)
{
    // The column order here is what row[0] to row[2] below rely on.
    const SqlResult result = db.customSelect(QStringLiteral("SELECT \"language_code\", \"key\", \"value\" FROM \"translations\""));
    QList<TranslationRow> rows;
    rows.reserve(qsizetype(result.rows.size()));
    for (const auto& row : result.rows)
        rows.append({row[0].toText(), row[1].toText(), row[2].toText()});
    return rows;
}

void seedDefaultTranslations(AppDatabase& db)
{
    refreshRetiredTexts(db);

    // Only English rows are counted, and after the refresh above, which updates rows but adds
    // none. When the count calls for no seeding, retired languages are not removed either.
    const qint64 englishRows = db.translations().count(Query{.where = QStringLiteral("\"language_code\" = ?"), .args = {QStringLiteral("en")}});
    if (!translationsNeedSeeding(englishRows))
        return;

    db.transaction([&] {
        addMissingLanguages(db);
        // Read inside the transaction, so the difference is taken from the same state the inserts
        // go into.
        const QList<TranslationRow> missing = missingTranslationRows(presentTranslationPairs(readTranslationRows(db)));
        for (const TranslationRow& row : missing)
            db.translations().insert(TranslationsCompanion::insert(AppDatabase::newId(), row.languageCode, row.key, row.value));
        // Texts are deleted before the language row whose code they carry.
        for (const QString& code : retiredLanguageCodes()) {
            db.translations().deleteWhere(QStringLiteral("\"language_code\" = ?"), {code});
            db.languages().deleteWhere(QStringLiteral("\"code\" = ?"), {code});
        }
    });
}
