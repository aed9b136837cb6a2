// The ordered JSON helpers against Qt's own reader: the keys it lists are the object's keys,
// and quoting any text reads back as that text.
#include "base/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    const QStringList keys = orderedJsonKeys(input);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const QStringList qtKeys = document.object().keys();
        if (QSet<QString>(keys.begin(), keys.end()) != QSet<QString>(qtKeys.begin(), qtKeys.end()))
            std::abort();
    } else if (error.error == QJsonParseError::NoError && !keys.isEmpty()) {
        std::abort();
    }

    const QString text = QString::fromUtf8(input);
    const QByteArray quoted = jsonQuoted(text);
    const QJsonDocument back = QJsonDocument::fromJson("[" + quoted + "]");
    if (!back.isArray() || back.array().size() != 1 || back.array().at(0).toString() != text)
        std::abort();
    OrderedJson object = OrderedJson::object();
    object.set(text, text);
    // Read back by walking the object: Qt's own lookup by key misses some keys it parsed
    // itself (a U+00C3 among replacement characters), which is Qt's fault, not the writer's.
    const QJsonDocument written = QJsonDocument::fromJson(object.toJson().toUtf8());
    if (!written.isObject() || written.object().size() != 1)
        std::abort();
    const QJsonObject writtenObject = written.object();
    if (writtenObject.begin().key() != text || writtenObject.begin().value().toString() != text)
        std::abort();
    return 0;
}
