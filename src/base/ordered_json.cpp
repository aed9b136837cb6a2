#include "base/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The text being written, straight into the string's own characters: room is made by doubling
// and the string is cut to its length once at the end. An append a piece made the outbox's and
// the trail's long texts (a voucher of a thousand lines) pay a capacity test and a copy each.
class JsonOut {
public:
    explicit JsonOut(QString& out)
        : m_out(out)
        , m_used(out.size())
    {
        m_at = reinterpret_cast<char16_t*>(m_out.data());
    }
    ~JsonOut() { m_out.resize(m_used); }
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    char16_t* room(qsizetype n)
    {
        if (m_used + n > m_out.size()) {
            m_out.resize(std::max<qsizetype>({m_out.size() * 2, m_used + n, 64}));
            m_at = reinterpret_cast<char16_t*>(m_out.data());
        }
        char16_t* at = m_at + m_used;
        m_used += n;
        return at;
    }
    void put(char16_t c) { *room(1) = c; }
    void put(const char16_t* text, qsizetype n)
    {
        if (n > 0)
            std::memcpy(room(n), text, size_t(n) * sizeof(char16_t));
    }
    void put(QStringView text) { put(reinterpret_cast<const char16_t*>(text.utf16()), text.size()); }
    void putLatin1(const char* text, qsizetype n)
    {
        char16_t* at = room(n);
        for (qsizetype i = 0; i < n; ++i)
            at[i] = char16_t(static_cast<unsigned char>(text[i]));
    }

private:
    QString& m_out;
    qsizetype m_used;
    char16_t* m_at = nullptr;
};

// A raw byte-order mark at the start of a string is dropped by UTF-8 decoders (Qt's among
// them), so it is escaped like a control character.
bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\' || c == 0xFEFF;
}

#if defined(__SSE2__)
// Whether any of the eight characters at text needs an escape.
bool anyNeedsEscape(const char16_t* text)
{
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // Below 0x20 is what a saturating subtraction of 0x1f takes to zero.
    const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(chars, _mm_set1_epi16(0x1f)), _mm_setzero_si128());
    const __m128i quote = _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'"'));
    const __m128i backslash = _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\\'));
    const __m128i mark = _mm_cmpeq_epi16(chars, _mm_set1_epi16(static_cast<short>(0xFEFF)));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, quote), _mm_or_si128(backslash, mark))) != 0;
}
#endif

void writeString(JsonOut& out, QStringView text)
{
    out.put(u'"');
    // Runs of characters that need no escape are copied whole, found eight at a time.
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype run = 0;
    qsizetype i = 0;
    while (i < size) {
#if defined(__SSE2__)
        while (i + 8 <= size && !anyNeedsEscape(data + i))
            i += 8;
        if (i >= size)
            break;
#endif
        const char16_t c = data[i];
        if (!needsEscape(c)) {
            ++i;
            continue;
        }
        out.put(data + run, i - run);
        ++i;
        run = i;
        char16_t* at = nullptr;
        switch (c) {
        case u'"':
        case u'\\':
            at = out.room(2);
            at[0] = u'\\';
            at[1] = c;
            break;
        case u'\n':
        case u'\r':
        case u'\t':
        case u'\b':
        case u'\f':
            at = out.room(2);
            at[0] = u'\\';
            at[1] = c == u'\n' ? u'n' : c == u'\r' ? u'r' : c == u'\t' ? u't' : c == u'\b' ? u'b' : u'f';
            break;
        default: {
            static constexpr char16_t hex[] = u"0123456789abcdef";
            at = out.room(6);
            at[0] = u'\\';
            at[1] = u'u';
            at[2] = hex[(c >> 12) & 0xF];
            at[3] = hex[(c >> 8) & 0xF];
            at[4] = hex[(c >> 4) & 0xF];
            at[5] = hex[c & 0xF];
        }
        }
    }
    out.put(data + run, size - run);
    out.put(u'"');
}

void writeValue(JsonOut& out, const OrderedJson& value)
{
    if (value.isString()) {
        writeString(out, value.toString());
    } else if (value.isObject()) {
        out.put(u'{');
        bool first = true;
        for (const auto& [name, member] : value.members()) {
            if (!first)
                out.put(u',');
            first = false;
            writeString(out, name);
            out.put(u':');
            writeValue(out, member);
        }
        out.put(u'}');
    } else if (value.isArray()) {
        out.put(u'[');
        bool first = true;
        for (const OrderedJson& item : value.items()) {
            if (!first)
                out.put(u',');
            first = false;
            writeValue(out, item);
        }
        out.put(u']');
    } else if (value.isInteger()) {
        char buffer[24];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.toInteger());
        (void)ec;
        out.putLatin1(buffer, end - buffer);
    } else if (value.isDouble()) {
        out.put(OrderedJson::formatNumber(value.toDouble()));
    } else if (value.isBool()) {
        out.put(value.toBool() ? QStringView(u"true") : QStringView(u"false"));
    } else {
        out.put(QStringView(u"null"));
    }
}

void writeString(QString& out, const QString& text)
{
    JsonOut writer(out);
    writeString(writer, text);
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
    JsonOut writer(out);
    writeValue(writer, *this);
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
