#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// A JSON value whose objects keep their keys in insertion order. Qt's JSON object sorts
// keys, but payloads and stored maps of this system have a fixed key order.
class OrderedJson {
public:
    using Object = std::vector<std::pair<QString, OrderedJson>>;
    using Array = std::vector<OrderedJson>;

    OrderedJson() = default; // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value)
        : m_value(value)
    {
    }
    OrderedJson(int value)
        : m_value(static_cast<qint64>(value))
    {
    }
    OrderedJson(qint64 value)
        : m_value(value)
    {
    }
    OrderedJson(double value)
        : m_value(value)
    {
    }
    OrderedJson(const QString& value)
        : m_value(value)
    {
    }
    OrderedJson(const char* utf8)
        : m_value(QString::fromUtf8(utf8))
    {
    }
    template <class T>
    OrderedJson(const std::optional<T>& value)
    {
        if (value)
            *this = OrderedJson(*value);
    }
    static OrderedJson object(Object members = {});
    static OrderedJson array(Array items = {});

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(m_value); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isInteger() const { return std::holds_alternative<qint64>(m_value); }
    bool isDouble() const { return std::holds_alternative<double>(m_value); }
    bool isString() const { return std::holds_alternative<QString>(m_value); }

    // The held scalar; a value of another kind gives the default (false, 0, empty text).
    bool toBool() const;
    qint64 toInteger() const;
    double toDouble() const;
    QString toString() const;

    // Object access; set() replaces a present key in place, or appends.
    OrderedJson& set(const QString& key, OrderedJson value);
    const OrderedJson* find(const QString& key) const;
    const Object& members() const;
    // Array access.
    OrderedJson& append(OrderedJson value);
    const Array& items() const;

    // Compact JSON text.
    QString toJson() const;

    // A double as the platform prints it: whole numbers keep ".0" ("100.0"), others take
    // the shortest text that reads back to the same number.
    static QString formatNumber(double value);

private:
    void write(QString& out) const;

    std::variant<std::monostate, bool, qint64, double, QString, std::shared_ptr<Array>, std::shared_ptr<Object>> m_value;
};

// The text as a JSON string literal, quotes included, in UTF-8.
QByteArray jsonQuoted(const QString& text);

// The keys of the top-level object of valid JSON text, in the order the text gives them
// (a repeated key once, at its first place). Anything but an object, or a key literal that
// QJsonDocument refuses, gives an empty list; each key reads exactly as QJsonDocument reads it.
// Pair it with QJsonDocument, which checks the text and gives the values.
QStringList orderedJsonKeys(const QByteArray& json);
