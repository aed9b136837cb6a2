#pragma once

#include "platform/localization/translation_row.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

// The pure half of seeding a business with the built-in languages and texts: what to write,
// given what the business already holds. The database half runs these against its tables.

struct BuiltinLanguage {
    QString code;
    QString flag;
    bool isRtl = false;
    QString nameEn;
    QString nameNative;
};

// English, Pashto and Dari, in seeding order.
const QList<BuiltinLanguage>& builtinLanguages();

// Codes removed from a business whenever it is seeded: Arabic and the former code of Dari.
QStringList retiredLanguageCodes();

// Seeding runs only while the business holds fewer English rows than the built-in key list
// has entries.
bool translationsNeedSeeding(qsizetype englishRowCount);

// The rows to insert, in language order, then key list order: one per built-in (language,
// key) pair that is not present. Presence is tested against the rows read before seeding
// only, so a key standing twice in the list gets two rows in an empty business.
QList<TranslationRow> missingTranslationRows(const QSet<std::pair<QString, QString>>& presentPairs);
QSet<std::pair<QString, QString>> presentTranslationPairs(const QList<TranslationRow>& rows);

// A built-in text that an earlier release worded differently: rows still holding one of the
// former texts get the current one; a row a user edited holds none of them and is left alone.
// Former texts are what earlier releases wrote, English fallbacks in Pashto and Dari rows
// included, so a business seeded before a language had its own text receives it.
struct RetiredTextUpdate {
    QString languageCode;
    QString key;
    QStringList formerTexts;
    QString currentText;
};
QList<RetiredTextUpdate> retiredTextUpdates();

// The position of every row that still holds a former text, with the text it gets now.
QList<std::pair<qsizetype, QString>> retiredTextChanges(const QList<TranslationRow>& rows,
                                                        const QList<RetiredTextUpdate>& updates);

// Applies the updates to rows in memory, as the database batch does to the table.
QList<TranslationRow> applyRetiredTextUpdates(QList<TranslationRow> rows, const QList<RetiredTextUpdate>& updates);
