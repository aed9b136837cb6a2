#include "base/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

void writeString(QString& out, const QString& text)
{
    out += u'"';
    // Runs of characters that need no escape are copied whole: the outbox and the trail write
    // several thousand characters of text at every sale.
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        // A raw byte-order mark at the start of a string is dropped by UTF-8 decoders (Qt's
        // among them), so it is escaped like a control character.
        if (c >= 0x20 && c != u'"' && c != u'\\' && c != 0xFEFF)
            continue;
        out.append(data + run, i - run);
        run = i + 1;
        switch (c) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        default:
            out += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        }
    }
    out.append(data + run, size - run);
    out += u'"';
}

} // namespace

OrderedJson OrderedJson::object(Object members)
{
    OrderedJson json;
    json.m_value = std::make_shared<Object>(std::move(members));
    return json;
}

OrderedJson OrderedJson::array(Array items)
{
    OrderedJson json;
    json.m_value = std::make_shared<Array>(std::move(items));
    return json;
}

bool OrderedJson::toBool() const
{
    const auto* value = std::get_if<bool>(&m_value);
    return value && *value;
}

qint64 OrderedJson::toInteger() const
{
    const auto* value = std::get_if<qint64>(&m_value);
    return value ? *value : 0;
}

double OrderedJson::toDouble() const
{
    const auto* value = std::get_if<double>(&m_value);
    return value ? *value : 0.0;
}

QString OrderedJson::toString() const
{
    const auto* value = std::get_if<QString>(&m_value);
    return value ? *value : QString();
}

OrderedJson& OrderedJson::set(const QString& key, OrderedJson value)
{
    if (isNull())
        m_value = std::make_shared<Object>();
    auto* object = std::get_if<std::shared_ptr<Object>>(&m_value);
    if (!object)
        throw std::logic_error("set() on a JSON value that is not an object");
    // Copy on write: values share their containers.
    if (object->use_count() > 1)
        *object = std::make_shared<Object>(**object);
    for (auto& [name, member] : **object) {
        if (name == key) {
            member = std::move(value);
            return *this;
        }
    }
    (*object)->emplace_back(key, std::move(value));
    return *this;
}

const OrderedJson* OrderedJson::find(const QString& key) const
{
    if (!isObject())
        return nullptr;
    for (const auto& [name, member] : members())
        if (name == key)
            return &member;
    return nullptr;
}

const OrderedJson::Object& OrderedJson::members() const
{
    static const Object none;
    const auto* object = std::get_if<std::shared_ptr<Object>>(&m_value);
    return object ? **object : none;
}

OrderedJson& OrderedJson::append(OrderedJson value)
{
    if (isNull())
        m_value = std::make_shared<Array>();
    auto* array = std::get_if<std::shared_ptr<Array>>(&m_value);
    if (!array)
        throw std::logic_error("append() on a JSON value that is not an array");
    if (array->use_count() > 1)
        *array = std::make_shared<Array>(**array);
    (*array)->push_back(std::move(value));
    return *this;
}

const OrderedJson::Array& OrderedJson::items() const
{
    static const Array none;
    const auto* array = std::get_if<std::shared_ptr<Array>>(&m_value);
    return array ? **array : none;
}

QString OrderedJson::formatNumber(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("JSON cannot hold a number that is not finite");
    char buffer[64];
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e21 || (magnitude > 0.0 && magnitude < 1e-6)) {
        // Exponent form, written as the platform writes it: "1e+21", "1.5e-7" (no padded exponent).
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        (void)ec;
        QString text = QString::fromLatin1(buffer, end - buffer);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        qsizetype digits = e + 2;
        while (digits < text.size() - 1 && text.at(digits) == QLatin1Char('0'))
            text.remove(digits, 1);
        return text;
    }
    // The shortest digits that read back to the same number, never in exponent form, and a
    // whole number keeps ".0" ("100.0").
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    (void)ec;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString OrderedJson::toJson() const
{
    QString out;
    write(out);
    return out;
}

void OrderedJson::write(QString& out) const
{
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += QStringLiteral("null");
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, qint64>) {
                out += QString::number(v);
            } else if constexpr (std::is_same_v<T, double>) {
                out += formatNumber(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                writeString(out, v);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Array>>) {
                out += u'[';
                for (size_t i = 0; i < v->size(); ++i) {
                    if (i)
                        out += u',';
                    (*v)[i].write(out);
                }
                out += u']';
            } else {
                out += u'{';
                for (size_t i = 0; i < v->size(); ++i) {
                    if (i)
                        out += u',';
                    writeString(out, (*v)[i].first);
                    out += u':';
                    (*v)[i].second.write(out);
                }
                out += u'}';
            }
        },
        m_value);
}

QByteArray jsonQuoted(const QString& text)
{
    QString out;
    writeString(out, text);
    return out.toUtf8();
}

namespace {

// Steps over the string literal that starts at json[pos] (a quote); leaves pos after its
// closing quote.
void skipString(const QByteArray& json, qsizetype& pos)
{
    ++pos; // opening quote
    while (pos < json.size() && json[pos] != '"')
        pos += json[pos] == '\\' ? 2 : 1;
    ++pos; // closing quote
}

// The text of the string literal that starts at json[pos], decoded by Qt's own reader so that
// a key reads here exactly as it does in QJsonDocument, whatever escapes, byte-order marks or
// control characters it holds. Empty when the literal is not valid.
std::optional<QString> readString(const QByteArray& json, qsizetype& pos)
{
    const qsizetype start = pos;
    skipString(json, pos);
    if (pos > json.size())
        return std::nullopt;
    const QByteArray literal = '[' + json.mid(start, pos - start) + ']';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(literal, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || !document.array().at(0).isString())
        return std::nullopt;
    return document.array().at(0).toString();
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
            skipString(json, pos);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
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
        const std::optional<QString> key = readString(json, pos);
        if (!key)
            return {};
        if (!keys.contains(*key))
            keys.append(*key);
        skipBlanks(json, pos);
        if (pos < json.size() && json[pos] == ':')
            ++pos;
        skipBlanks(json, pos);
        skipValue(json, pos);
        if (pos >= json.size() || json[pos] != ',')
            break;
        ++pos;
    }
    return keys;
}
