/*
 * Converts a stored value to the type a caller asks for and builds the patterns of "contains"
 * searches. NULL gives 0 or an empty result, not an error. containsTest picks LIKE or GLOB and
 * escapes the text for that operator, so its SQL and its pattern belong together.
 */
#include "database/sql_value.h"

#include <algorithm>

qint64 SqlValue::toInt() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return std::get<qint64>(m_value);
    case Type::Real:
        return static_cast<qint64>(std::get<double>(m_value));
    case Type::Text: {
        const QString& text = std::get<QString>(m_value);
        bool ok = false;
        // Whole numbers are tried first because a double holds only 53 bits: "9007199254740993"
        // stays exact here. "12.9" fails this step and gives 12 through the double; "abc" gives 0.
        const qint64 asInt = text.toLongLong(&ok);
        if (ok)
            return asInt;
        return static_cast<qint64>(text.toDouble());
    }
    case Type::Blob:
        return 0;
    }
    return 0;
}

double SqlValue::toReal() const
{
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Integer:
        return static_cast<double>(std::get<qint64>(m_value));
    case Type::Real:
        return std::get<double>(m_value);
    case Type::Text:
        return std::get<QString>(m_value).toDouble();
    case Type::Blob:
        return 0.0;
    }
    return 0.0;
}

QString SqlValue::toText() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(std::get<qint64>(m_value));
    case Type::Real:
        // 17 significant digits let every finite double read back unchanged; 0.1 becomes
        // "0.10000000000000001".
        return QString::number(std::get<double>(m_value), 'g', 17);
    case Type::Text:
        return std::get<QString>(m_value);
    case Type::Blob:
        return QString::fromUtf8(std::get<QByteArray>(m_value));
    }
    return {};
}

QByteArray SqlValue::toBlob() const
{
    // Other types go through their text, so the integer 42 gives the two bytes "42" and NULL gives
    // an empty array.
    if (type() == Type::Blob)
        return std::get<QByteArray>(m_value);
    return toText().toUtf8();
}

QString containsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // The backslash is escaped too, or a typed one would take the next character as its
        // escape. "5%_a" becomes "%5\%\_a%".
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

ContainsTest containsTest(const QString& column, const QString& text)
{
    const bool letters = std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    if (letters)
        return {column + QStringLiteral(" LIKE ? ESCAPE '\\'"), containsPattern(text)};
    // GLOB's own wildcards stand for themselves inside brackets.
    QString escaped;
    // "2*4" becomes "*2[*]4*". A lone "]" needs no brackets, as it has a meaning only after "[".
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[')
            escaped += QLatin1Char('[') + c + QLatin1Char(']');
        else
            escaped += c;
    }
    return {column + QStringLiteral(" GLOB ?"), QLatin1Char('*') + escaped + QLatin1Char('*')};
}
