/*
 * Writes JSON objects in insertion order and reads the key order back out of existing JSON text.
 * Each member is held as its key beside the finished bytes of its value, so a nested object or
 * list is serialised when it is inserted, and later changes to it do not reach its parent. Writing
 * a whole object is then only a joining of these pieces. The reading half is a small scanner whose
 * helpers share one position and hand it on from token to token; it gathers keys and steps over
 * values without checking them.
 */
#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

// An integer is tried first, then a whole double, then the shortest decimal that reads back as the
// same double: 5.0 becomes 5 and 0.1 stays 0.1.
QByteArray numberText(const QJsonValue& value)
{
    // The variant tells whether the value is held as an integer. Those are printed from 64 bits,
    // as a trip through double would change digits above 2^53.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong || variant.typeId() == QMetaType::Int)
        return QByteArray::number(variant.toLongLong());
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return QByteArrayLiteral("null"); // JSON has no NaN or infinity
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    // The bound also keeps the cast to qint64 in range. A larger whole double falls through to the
    // general form, which may use an exponent.
    if (number == std::trunc(number) && std::fabs(number) < exactIntegers)
        return QByteArray::number(static_cast<qint64>(number));
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

} // namespace

OrderedJson& OrderedJson::insert(const QString& key, const QJsonValue& value)
{
    put(key, jsonValueText(value));
    return *this;
}

OrderedJson& OrderedJson::insert(const QString& key, const OrderedJson& object)
{
    put(key, object.toJson());
    return *this;
}

OrderedJson& OrderedJson::insert(const QString& key, const QList<OrderedJson>& objects)
{
    put(key, orderedJsonArray(objects));
    return *this;
}

// A linear search, so building an object costs the square of its member count. It keeps every key
// unique, which toJson relies on as it does not look for repeats.
void OrderedJson::put(const QString& key, QByteArray written)
{
    for (auto& member : m_members) {
        if (member.first == key) {
            member.second = std::move(written);
            return;
        }
    }
    m_members.append({key, std::move(written)});
}

bool OrderedJson::contains(const QString& key) const
{
    for (const auto& member : m_members) {
        if (member.first == key)
            return true;
    }
    return false;
}

QStringList OrderedJson::keys() const
{
    QStringList result;
    result.reserve(m_members.size());
    for (const auto& member : m_members)
        result.append(member.first);
    return result;
}

QByteArray OrderedJson::toJson() const
{
    QByteArray out("{");
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out += ',';
        out += jsonQuoted(m_members[i].first);
        out += ':';
        out += m_members[i].second;
    }
    out += '}';
    return out;
}

QByteArray orderedJsonArray(const QList<OrderedJson>& objects)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            out += ',';
        out += objects[i].toJson();
    }
    out += ']';
    return out;
}

// Works on the UTF-8 bytes. Quote, backslash and control characters are all single bytes below
// 0x80, so no byte of a longer character can be mistaken for one.
QByteArray jsonQuoted(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would be escaped as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                // The hexadecimal is padded to two digits after the fixed 00, since JSON wants
                // four: byte 1 gives 0001 and byte 31 gives 001f.
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c; // UTF-8 bytes of other characters pass unchanged
            }
        }
    }
    out += '"';
    return out;
}

// An undefined value is written as null, so inserting one still leaves its key in the object.
QByteArray jsonValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QJsonValue::Double: return numberText(value);
    case QJsonValue::String: return jsonQuoted(value.toString());
    case QJsonValue::Array: return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Object: return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return QByteArrayLiteral("null");
}

namespace {

// Reads the string literal that starts at json[pos] (a quote); leaves pos after its closing quote.
QString readString(const QByteArray& json, qsizetype& pos)
{
    QString text;
    ++pos; // opening quote
    // Plain text is decoded a run at a time, not byte by byte. A run ends at a quote or a
    // backslash, so a multi-byte character is never cut in two.
    qsizetype runStart = pos;
    auto flushRun = [&] {
        text += QString::fromUtf8(json.constData() + runStart, pos - runStart);
    };
    while (pos < json.size() && json[pos] != '"') {
        if (json[pos] != '\\') {
            ++pos;
            continue;
        }
        flushRun();
        ++pos;
        const char escape = pos < json.size() ? json[pos] : '\0';
        // On text that breaks off inside an escape, pos can pass the end. The loops here and in
        // the callers therefore compare it with the size before reading.
        ++pos;
        switch (escape) {
        case 'b': text += u'\b'; break;
        case 'f': text += u'\f'; break;
        case 'n': text += u'\n'; break;
        case 'r': text += u'\r'; break;
        case 't': text += u'\t'; break;
        case 'u': {
            bool ok = false;
            const ushort unit = json.mid(pos, 4).toUShort(&ok, 16);
            pos += 4;
            if (ok)
                text += QChar(unit); // a surrogate pair arrives as two escapes, one unit each
            break;
        }
        default: text += QLatin1Char(escape); // '"', '\\' and '/'
        }
        runStart = pos;
    }
    flushRun();
    ++pos; // closing quote
    return text;
}

void skipBlanks(const QByteArray& json, qsizetype& pos)
{
    while (pos < json.size() && (json[pos] == ' ' || json[pos] == '\t' || json[pos] == '\n' || json[pos] == '\r'))
        ++pos;
}

// Skips one value of any kind; leaves pos on the ',' or '}' that follows it.
void skipValue(const QByteArray& json, qsizetype& pos)
{
    int depth = 0;
    while (pos < json.size()) {
        const char c = json[pos];
        if (c == '"') {
            // Strings are read as a whole so that brackets and commas inside them do not count as
            // structure.
            readString(json, pos);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // A closing bracket at depth 0 belongs to the enclosing object, so it is left for the
            // caller. In [1,2],"b" the first comma is at depth 1 and is passed; the second, at
            // depth 0, ends the value.
            if (depth == 0)
                return;
            --depth;
        } else if (c == ',' && depth == 0) {
            return;
        }
        ++pos;
    }
}

} // namespace

QStringList orderedJsonKeys(const QByteArray& json)
{
    QStringList keys;
    qsizetype pos = 0;
    // A UTF-8 byte order mark takes three bytes and would otherwise hide the opening brace.
    if (json.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    skipBlanks(json, pos);
    if (pos >= json.size() || json[pos] != '{')
        return keys;
    ++pos;
    while (pos < json.size()) {
        skipBlanks(json, pos);
        if (pos >= json.size() || json[pos] != '"')
            break; // '}' of an empty object, or text that is not valid
        // The key comes back with its escapes decoded, so two spellings of one key count as a
        // repeat.
        const QString key = readString(json, pos);
        if (!keys.contains(key))
            keys.append(key);
        skipBlanks(json, pos);
        if (pos < json.size() && json[pos] == ':')
            ++pos;
        skipBlanks(json, pos);
        skipValue(json, pos);
        // Only a comma leads to another member. Anything else ends the scan, and the keys found so
        // far are returned.
        if (pos >= json.size() || json[pos] != ',')
            break;
        ++pos;
    }
    return keys;
}
