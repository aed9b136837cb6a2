#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The program's own text catalogue: an ordered key list with English, Pashto and Dari texts,
// read once from the data file compiled into the program. A few keys stand in the list twice;
// their second entry adds no text, so a key's texts are those of its first entry.
class BuiltinCatalogue {
public:
    static const BuiltinCatalogue& instance();

    // A catalogue read from the given data in the same format; raises on malformed data.
    explicit BuiltinCatalogue(const QByteArray& json);

    // Every entry in list order, repeated keys included; its length is the seeding threshold.
    const QStringList& keys() const { return m_keys; }

    // The language's own text of the key, or an empty string when it has none.
    QString ownText(const QString& languageCode, const QString& key) const;

    // The text seeding writes: the language's own text, else the English text, else the key.
    QString seedText(const QString& languageCode, const QString& key) const;

    // Key to text for a built-in language, holes filled as seeding fills them.
    QHash<QString, QString> table(const QString& languageCode) const;

private:
    QStringList m_keys;
    QHash<QString, QHash<QString, QString>> m_texts; // language code -> key -> own text
};
