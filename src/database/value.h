#pragma once

#include "database/sql_value.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <utility>

// One optional value of a value type: absent, or present (and for a nullable column the
// present value may itself be null).
template <class T>
class Value {
public:
    Value() = default;
    template <class U>
    requires std::is_constructible_v<T, U&&> &&(!std::is_same_v<std::decay_t<U>, Value>)Value(U&& value)
        : m_value(std::in_place, std::forward<U>(value)) // in place: a null stays a present null
    {
    }
    static Value absent() { return {}; }

    bool present() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }

    QString toString() const;

private:
    std::optional<T> m_value;
};

// Conversions between field values and stored values.
inline SqlValue toSql(const QString& v)
{
    return SqlValue(v);
}
inline SqlValue toSql(qint64 v)
{
    return SqlValue(v);
}
inline SqlValue toSql(double v)
{
    return SqlValue(v);
}
inline SqlValue toSql(bool v)
{
    return SqlValue(v ? 1 : 0);
}
// Whole seconds; fractions are dropped towards zero, as the file format has always stored them.
inline SqlValue toSql(const QDateTime& v)
{
    return v.isValid() ? SqlValue(v.toMSecsSinceEpoch() / 1000) : SqlValue();
}
template <class T>
SqlValue toSql(const std::optional<T>& v)
{
    return v ? toSql(*v) : SqlValue();
}

inline QString displayValue(const QString& v)
{
    return v;
}
inline QString displayValue(qint64 v)
{
    return QString::number(v);
}
inline QString displayValue(double v)
{
    return QString::number(v, 'g', 15);
}
inline QString displayValue(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString displayValue(const QDateTime& v)
{
    return v.toString(Qt::ISODate);
}
template <class T>
QString displayValue(const std::optional<T>& v)
{
    return v ? displayValue(*v) : QStringLiteral("null");
}

template <class T>
QVariant jsonValue(const T& v)
{
    return QVariant::fromValue(v);
}
inline QVariant jsonValue(const QDateTime& v)
{
    return QVariant::fromValue(v.toMSecsSinceEpoch());
}
template <class T>
QVariant jsonValue(const std::optional<T>& v)
{
    return v ? jsonValue(*v) : QVariant();
}

template <class T>
size_t hashValue(const T& v)
{
    return qHash(v);
}
template <class T>
size_t hashValue(const std::optional<T>& v)
{
    return v ? qHash(*v) ^ 0x9e3779b9u : 0;
}

template <class T>
QString Value<T>::toString() const
{
    return present() ? QStringLiteral("Value(") + displayValue(*m_value) + u')' : QStringLiteral("Value.absent()");
}

// The present values of a value type, by column position.
struct ColumnValue {
    int column;
    SqlValue value;
};
using ColumnValues = std::vector<ColumnValue>;

template <class T>
void addColumn(ColumnValues& values, int column, const Value<T>& value)
{
    if (value.present())
        values.push_back(ColumnValue{column, toSql(value.value())});
}
