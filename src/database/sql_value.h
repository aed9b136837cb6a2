#pragma once

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstdint>
#include <variant>
#include <vector>

// One value as the engine stores it: NULL, a 64-bit integer, a double, text or a blob.
class SqlValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    template <std::integral T>
    SqlValue(T value)
        : m_value(static_cast<qint64>(value))
    {
    }
    SqlValue(double value)
        : m_value(value)
    {
    }
    SqlValue(const QString& value)
        : m_value(value)
    {
    }
    SqlValue(QString&& value)
        : m_value(std::move(value))
    {
    }
    SqlValue(const char* utf8)
        : m_value(QString::fromUtf8(utf8))
    {
    }
    SqlValue(const QByteArray& blob)
        : m_value(blob)
    {
    }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions follow the engine's own loose typing, so a REAL column read as
    // integer truncates and text that is not a number reads as 0.
    qint64 toInt() const;
    double toReal() const;
    QString toText() const;
    QByteArray toBlob() const;
    bool toBool() const { return toInt() != 0; }

    const QString* textIf() const { return std::get_if<QString>(&m_value); }

    friend bool operator==(const SqlValue& a, const SqlValue& b) = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_value;
};

using SqlArgs = std::vector<SqlValue>;

// A LIKE pattern that finds the text anywhere, its "%", "_" and "\" taken literally (ESCAPE '\').
QString containsPattern(const QString& text);

// The test that finds text anywhere in column, taken as typed: GLOB when the text holds no ASCII
// letter (LIKE's case folding then changes nothing and GLOB spares it), else LIKE.
struct ContainsTest {
    QString sql; // "column GLOB ?" or "column LIKE ? ESCAPE '\'"
    SqlValue pattern;
};
ContainsTest containsTest(const QString& column, const QString& text);
