/*
 * On its first call, instance() parses the compiled-in JSON into an ordered key list and a
 * key-to-text table for each language. Lookups then only read these: ownText() reports what a
 * language has itself, seedText() falls back to English and then to the key, and table() applies
 * seedText() to the whole list.
 */
#include "base/localization/builtin_catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {

const char* const catalogueResource = ":/kestrovan/localization/builtin_catalogue.json";
// The order must follow the columns of the data: index 0 here is read from position 1 of a row,
// after the key.
const QString languageColumns[] = {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")};

QByteArray compiledCatalogue()
{
    QFile file(QString::fromLatin1(catalogueResource));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the built-in text catalogue is not compiled into the program");
    return file.readAll();
}

} // namespace

const BuiltinCatalogue& BuiltinCatalogue::instance()
{
    static const BuiltinCatalogue catalogue(compiledCatalogue());
    return catalogue;
}

BuiltinCatalogue::BuiltinCatalogue(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        throw std::logic_error("the built-in text catalogue is malformed");

    // Each entry is [key, English, Pashto, Dari]; an empty text means the language has none.
    for (const QJsonValue& entry : document.array()) {
        const QJsonArray row = entry.toArray();
        const QString key = row.at(0).toString();
        m_keys.append(key);
        for (int column = 0; column < 3; ++column) {
            const QString text = row.at(column + 1).toString();
            auto& texts = m_texts[languageColumns[column]];
            // The first non-empty text of a key wins in each language, so a later duplicate never
            // replaces one.
            if (!text.isEmpty() && !texts.contains(key))
                texts.insert(key, text);
        }
    }
}

QString BuiltinCatalogue::ownText(const QString& languageCode, const QString& key) const
{
    return m_texts.value(languageCode).value(key);
}

QString BuiltinCatalogue::seedText(const QString& languageCode, const QString& key) const
{
    QString text = ownText(languageCode, key);
    if (text.isEmpty())
        text = ownText(QStringLiteral("en"), key);
    return text.isEmpty() ? key : text;
}

QHash<QString, QString> BuiltinCatalogue::table(const QString& languageCode) const
{
    QHash<QString, QString> result;
    result.reserve(m_keys.size());
    // A repeated key inserts the same text again, so the result can hold fewer entries than
    // keys().
    for (const QString& key : m_keys)
        result.insert(key, seedText(languageCode, key));
    return result;
}
