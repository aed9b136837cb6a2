/*
 * Builds and reads the messages of the database remote protocol as QVariant lists that can pass
 * through JSON. Small builders wrap a payload with its tag and request id, while fromSqlValue and
 * toSqlValue translate single values and are the base for argument lists and row answers. Reading
 * goes through wholeNumber, text and list, which throw ProtocolError on a wrong kind instead of
 * converting, so a malformed message stops at the element that is wrong. The functions share no
 * state.
 */
#include "platform/lan/remote_protocol.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace RemoteProtocol {

namespace {

// Whole numbers from -2^53 to 2^53 survive every JSON reader; others travel as text.
constexpr qint64 kExactInJson = qint64(1) << 53;

} // namespace

QVariant null()
{
    // This is a valid variant holding nullptr, unlike a default-constructed QVariant, which is
    // invalid; isNull accepts both.
    return QVariant::fromValue(nullptr);
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr;
}

QVariant request(qint64 id, const QVariant& payload)
{
    return QVariantList{Request, id, payload};
}

QVariant success(qint64 id, const QVariant& payload)
{
    return QVariantList{Success, id, payload};
}

QVariant error(qint64 id, const QString& text)
{
    return QVariantList{Error, id, text, null()};
}

QVariant cancelled(qint64 id)
{
    return QVariantList{Cancelled, id};
}

qint64 wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        // An unsigned value above the qint64 maximum would turn negative in the conversion, so it
        // leaves the switch and ends in the throw.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            break;
        return value.toLongLong();
    case QMetaType::Double: {
        const double real = value.toDouble();
        // A whole number may arrive as a double: 25.0 gives 25, while 2.5, infinity and anything
        // beyond 2^53 in size are refused. Beyond that size a double can no longer tell
        // neighbouring whole numbers apart.
        if (std::isfinite(real) && std::floor(real) == real && std::fabs(real) <= double(kExactInJson))
            return static_cast<qint64>(real);
        break;
    }
    default:
        break;
    }
    throw ProtocolError("a whole number was expected");
}

QString text(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        throw ProtocolError("a text was expected");
    return value.toString();
}

QVariantList list(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        throw ProtocolError("a list was expected");
    return value.toList();
}

QVariant fromSqlValue(const SqlValue& value)
{
    switch (value.type()) {
    case SqlValue::Type::Null:
        return null();
    case SqlValue::Type::Integer: {
        const qint64 whole = value.toInt();
        // The limits themselves still travel as numbers: 9007199254740992 goes as it is,
        // 9007199254740993 as ["bigint", "9007199254740993"].
        if (whole > kExactInJson || whole < -kExactInJson)
            return QVariantList{QStringLiteral("bigint"), QString::number(whole)};
        return whole;
    }
    case SqlValue::Type::Real: {
        // JSON writes 25.0 as 25, which reads back as a whole number: such a real travels as text,
        // so a row image or payload made of it on the other side says 25.0 as the file does.
        const double real = value.toReal();
        if (std::isfinite(real) && std::floor(real) != real)
            return real;
        // Seventeen significant digits are enough to bring back the same double. 25.0 becomes
        // ["real", "25"], and toSqlValue makes a real of it again because of the tag, not the
        // text.
        return QVariantList{QStringLiteral("real"), QString::number(real, 'g', 17)};
    }
    case SqlValue::Type::Text:
        return value.toText();
    case SqlValue::Type::Blob:
        return value.toBlob();
    }
    return null();
}

SqlValue toSqlValue(const QVariant& value)
{
    // Null is settled before the switch, which has no case for an invalid or nullptr variant and
    // would throw.
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return wholeNumber(value);
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        // A list means either a tagged number or raw bytes. Testing that the first item is a
        // string keeps a two-byte list such as [1, 255] from being taken for a tagged pair.
        if (items.size() == 2 && items[0].typeId() == QMetaType::QString && items[0].toString() == QLatin1String("real")) {
            bool ok = false;
            const double real = text(items[1]).toDouble(&ok);
            if (!ok)
                throw ProtocolError("a real number is not readable");
            return real;
        }
        if (items.size() == 2 && items[0].typeId() == QMetaType::QString && items[0].toString() == QLatin1String("bigint")) {
            bool ok = false;
            const qint64 whole = text(items[1]).toLongLong(&ok);
            if (!ok)
                throw ProtocolError("a big whole number is out of range");
            return whole;
        }
        // Any other list is a blob written as numbers, one per byte; an empty list gives an empty
        // blob. A pair with an unknown text tag fails in wholeNumber.
        QByteArray bytes;
        bytes.reserve(items.size());
        for (const QVariant& item : items) {
            const qint64 byte = wholeNumber(item);
            if (byte < 0 || byte > 255)
                throw ProtocolError("a byte value is out of range");
            bytes.append(static_cast<char>(byte));
        }
        return bytes;
    }
    default:
        throw ProtocolError("an argument value of an unknown kind");
    }
}

QVariantList fromSqlArgs(const SqlArgs& args)
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(args.size()));
    for (const SqlValue& value : args)
        list.append(fromSqlValue(value));
    return list;
}

SqlArgs toSqlArgs(const QVariant& value)
{
    SqlArgs args;
    for (const QVariant& item : list(value))
        args.push_back(toSqlValue(item));
    return args;
}

QVariant rowsAnswer(const SqlResult& result)
{
    // Without rows only the tag is sent, so the column names do not reach the other side and
    // fromRowsAnswer returns a result without columns.
    if (result.rows.empty())
        return QVariantList{Rows};
    const qsizetype columns = result.columns.size();
    // The answer is one flat list: tag, column count, names, row count, then the values row by
    // row. One row (7, "a") under id and name becomes [11, 2, "id", "name", 1, 7, "a"], which is 3
    // + 2 + 2 * 1 = 7 elements. Each row must hold as many values as there are columns, or the
    // reader rejects the length.
    QVariantList answer;
    answer.reserve(3 + columns + columns * static_cast<qsizetype>(result.rows.size()));
    answer << Rows << columns;
    for (const QString& column : result.columns)
        answer << column;
    answer << static_cast<qint64>(result.rows.size());
    for (const auto& row : result.rows)
        for (const SqlValue& value : row)
            answer << fromSqlValue(value);
    return answer;
}

SqlResult fromRowsAnswer(const QVariant& payload)
{
    const QVariantList answer = list(payload);
    if (answer.isEmpty() || wholeNumber(answer[0]) != Rows)
        throw ProtocolError("rows were expected");
    SqlResult result;
    if (answer.size() == 1)
        return result;
    const qint64 columns = wholeNumber(answer.value(1));
    // The row count sits at index 2 + columns, so that index must exist before the names and the
    // count are read.
    if (columns < 0 || 2 + columns >= answer.size())
        throw ProtocolError("a rows answer is cut short");
    for (qint64 c = 0; c < columns; ++c)
        result.columns << text(answer[2 + c]);
    const qint64 rows = wholeNumber(answer[2 + columns]);
    // With one column or more, the division limits rows before rows * columns is worked out. For 7
    // elements and 2 columns it allows (7 - 3 - 2) / 2 = 1 row; the exact length test then also
    // refuses leftover elements.
    if (rows < 0 || (columns > 0 && rows > (answer.size() - 3 - columns) / columns)
        || answer.size() != 3 + columns + rows * columns)
        throw ProtocolError("a rows answer is cut short");
    result.rows.reserve(static_cast<size_t>(rows));
    qsizetype at = 3 + columns;
    for (qint64 r = 0; r < rows; ++r) {
        std::vector<SqlValue> row;
        row.reserve(static_cast<size_t>(columns));
        for (qint64 c = 0; c < columns; ++c)
            row.push_back(toSqlValue(answer[at++]));
        result.rows.push_back(std::move(row));
    }
    return result;
}

QVariant tablesUpdated(const QSet<QString>& tables)
{
    // A QSet has no fixed order; sorting makes the same set of tables give the same message.
    QStringList sorted(tables.begin(), tables.end());
    sorted.sort();
    QVariantList payload{TablesUpdated};
    for (const QString& table : sorted)
        payload.append(QVariant(QVariantList{table, null()}));
    return payload;
}

QSet<QString> fromTablesUpdated(const QVariantList& payload)
{
    QSet<QString> tables;
    // Element 0 is the tag and is not tested here. Only the table name of each update is used, and
    // a table named twice ends up in the set once.
    for (qsizetype i = 1; i < payload.size(); ++i) {
        const QVariantList update = list(payload[i]);
        if (update.isEmpty())
            throw ProtocolError("a table update without a table");
        tables.insert(text(update[0]));
    }
    return tables;
}

} // namespace RemoteProtocol
