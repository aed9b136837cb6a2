#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

class AppDatabase;

// The writes behind the languages card and the translation editor. A language and its texts
// belong to this business file only: nothing here is queued for the cloud. Each write is one
// transaction; the caller reloads the translation cache afterwards.

// A language the add dialog asks for, as typed.
struct NewLanguage {
    QString code;
    QString nameEn;
    QString nameNative;
    QString flag;
    bool isRtl = false;
};

// A write refused before anything was written; key is the catalogue key of the reason.
class LanguageRefused : public std::runtime_error {
public:
    explicit LanguageRefused(QString key)
        : std::runtime_error(key.toStdString())
        , m_key(std::move(key))
    {
    }
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// The code as stored: trimmed and in lower case.
QString normalizedLanguageCode(const QString& typed);
// Two to eight letters a–z, digits or "-" (after normalising).
bool isValidLanguageCode(const QString& code);

// Adds the language with a copy of every English text under its code. Refuses a malformed
// code ("languageCodeInvalid") and one that any language row already has ("languageExists").
// Returns the stored code.
QString addLanguage(AppDatabase& db, const NewLanguage& language);

// Removes the language's texts and its row together. English is never removed ("languageEnglishKept").
void deleteLanguage(AppDatabase& db, const QString& languageId);

// The language's texts by key; when a key has several rows the last one read wins.
QHash<QString, QString> readLanguageTexts(AppDatabase& db, const QString& code);

// Stores the given texts (key, text) for the language: rows whose text differs are updated,
// keys the language has no row for get one, unchanged rows are left alone. Returns how many
// rows were written.
int saveLanguageTexts(AppDatabase& db, const QString& code, const QList<std::pair<QString, QString>>& texts);
