#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A JSON object that keeps its members in the order they were added. QJsonObject sorts its
// keys, which breaks every stored text whose member order is fixed (permission maps, sync
// payloads, the business list), so those are written through this instead.
class OrderedJson {
public:
    // Appends the member, or replaces the value of an existing key in its place.
    OrderedJson& insert(const QString& key, const QJsonValue& value);
    OrderedJson& insert(const QString& key, const OrderedJson& object);
    OrderedJson& insert(const QString& key, const QList<OrderedJson>& objects);

    bool contains(const QString& key) const;
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    QStringList keys() const;

    // Compact UTF-8 JSON: no blanks between tokens.
    QByteArray toJson() const;

private:
    void put(const QString& key, QByteArray written);

    QList<std::pair<QString, QByteArray>> m_members; // key and its value, already written
};

// A JSON array of ordered objects, compact.
QByteArray orderedJsonArray(const QList<OrderedJson>& objects);

// The text as a JSON string literal, quotes included.
QByteArray jsonQuoted(const QString& text);

// One value written compactly; objects and arrays of Qt's own types keep Qt's key order.
QByteArray jsonValueText(const QJsonValue& value);

// The keys of the top-level object of valid JSON text, in the order the text gives them
// (a repeated key once, at its first place). Anything but an object gives an empty list.
// Pair it with QJsonDocument, which checks the text and gives the values.
QStringList orderedJsonKeys(const QByteArray& json);
