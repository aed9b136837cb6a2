/*
 * Turns audit changes into the text of a JSON array and back. encodeAuditChanges writes one object
 * per change through toJson, with the keys f, o and n for field, old value and new value, and
 * decode reads the same keys. decode does not throw on bad text but answers with an empty list,
 * which looks the same as no changes.
 */
#include "platform/audit/audit_change.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

OrderedJson AuditChange::toJson() const
{
    return OrderedJson::object({{QStringLiteral("f"), field}, {QStringLiteral("o"), oldValue}, {QStringLiteral("n"), newValue}});
}

std::vector<AuditChange> AuditChange::decode(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    std::vector<AuditChange> changes;
    const QJsonArray items = document.array();
    changes.reserve(static_cast<size_t>(items.size()));
    for (const QJsonValue& item : items) {
        // One bad item drops the whole list, including the changes already decoded.
        if (!item.isObject())
            return {};
        const QJsonObject object = item.toObject();
        AuditChange change;
        // Runs parallel to keys; the null slot stands for f, which is set directly in the loop.
        std::optional<QString>* parts[] = {nullptr, &change.oldValue, &change.newValue};
        const char* keys[] = {"f", "o", "n"};
        for (int i = 0; i < 3; ++i) {
            const QJsonValue value = object.value(QLatin1StringView(keys[i]));
            // A missing or null value is skipped, which keeps it apart from an empty string: o as
            // "" sets oldValue to an empty text, o as null leaves it untouched.
            if (value.isUndefined() || value.isNull())
                continue;
            if (!value.isString())
                return {};
            if (parts[i])
                *parts[i] = value.toString();
            else
                change.field = value.toString();
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

QString encodeAuditChanges(const std::vector<AuditChange>& changes)
{
    OrderedJson::Array items;
    items.reserve(changes.size());
    for (const AuditChange& change : changes)
        items.push_back(change.toJson());
    return OrderedJson::array(std::move(items)).toJson();
}
