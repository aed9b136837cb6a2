/*
 * Turns the text rules of pulledTableTexts() into resolved mappings, then uses them to convert a
 * JSON payload into one row's column values. The first lookup parses the whole set and checks it
 * against the table registry; the result stays in function-local statics that later calls share.
 * After that mapPulledRow walks a mapping's rules, readPulledValue picks the key that supplies a
 * value, and convert shapes it for the column. A faulty rule raises std::logic_error and a payload
 * value of the wrong type PulledValueError. As the second descends from the first, its handler
 * must come first.
 */
#include "platform/sync/pulled_row_mapping.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "platform/sync/backfill_payloads.h"
#include "platform/sync/pulled_row_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Raises std::logic_error with the mapping and the rule line, since the fault lies in the
// program's own tables and not in a payload. Because it does not return, the checks in parseRule
// need no else branch.
[[noreturn]] void badRule(const QString& mapping, const QString& line, const QString& why)
{
    throw std::logic_error(("pulled mapping " + mapping + ", rule \"" + line + "\": " + why).toStdString());
}

// An unknown word sets ok to false and still returns Text, so a caller must test ok before using
// the kind.
PulledKind kindNamed(const QString& word, bool* ok)
{
    static const QHash<QString, PulledKind> kinds{
        {QStringLiteral("reqtext"), PulledKind::RequiredText},
        {QStringLiteral("text"), PulledKind::Text},
        {QStringLiteral("opttext"), PulledKind::OptionalText},
        {QStringLiteral("textform"), PulledKind::TextForm},
        {QStringLiteral("real"), PulledKind::Real},
        {QStringLiteral("optreal"), PulledKind::OptionalReal},
        {QStringLiteral("int"), PulledKind::Integer},
        {QStringLiteral("optint"), PulledKind::OptionalInteger},
        {QStringLiteral("whole"), PulledKind::WholeNumber},
        {QStringLiteral("flag"), PulledKind::Flag},
        {QStringLiteral("strictflag"), PulledKind::StrictFlag},
        {QStringLiteral("moment"), PulledKind::Moment},
        {QStringLiteral("localmoment"), PulledKind::LocalMoment},
        {QStringLiteral("applytime"), PulledKind::ApplyTime},
        {QStringLiteral("tenant"), PulledKind::LocalTenant},
        {QStringLiteral("newid"), PulledKind::NewId},
        {QStringLiteral("parent"), PulledKind::ParentId},
        {QStringLiteral("supplied"), PulledKind::Supplied},
    };
    const auto found = kinds.constFind(word);
    *ok = found != kinds.cend();
    return *ok ? found.value() : PulledKind::Text;
}

// False for the kinds whose value comes from the context or is made fresh. parseRule uses it to
// demand 'always' or 'present', readPulledValue to skip the key search. A kind added to the enum
// counts as reading the payload unless it is listed here.
bool readsPayload(PulledKind kind)
{
    switch (kind) {
    case PulledKind::ApplyTime:
    case PulledKind::LocalTenant:
    case PulledKind::NewId:
    case PulledKind::ParentId:
    case PulledKind::Supplied:
        return false;
    default:
        return true;
    }
}

bool isMoment(PulledKind kind)
{
    return kind == PulledKind::Moment || kind == PulledKind::LocalMoment;
}

// The stored type a kind writes; a rule whose column is of another type is a fault of the table.
bool fitsColumn(PulledKind kind, LogicalType type)
{
    switch (kind) {
    case PulledKind::RequiredText:
    case PulledKind::Text:
    case PulledKind::OptionalText:
    case PulledKind::TextForm:
    case PulledKind::LocalTenant:
    case PulledKind::NewId:
    case PulledKind::ParentId:
        return type == LogicalType::Text;
    case PulledKind::Real:
    case PulledKind::OptionalReal:
        return type == LogicalType::Real;
    case PulledKind::Integer:
    case PulledKind::OptionalInteger:
    case PulledKind::WholeNumber:
        return type == LogicalType::Integer;
    case PulledKind::Flag:
    case PulledKind::StrictFlag:
        return type == LogicalType::Boolean;
    case PulledKind::Moment:
    case PulledKind::LocalMoment:
    case PulledKind::ApplyTime:
        return type == LogicalType::DateTime;
    // A rule does not tell the type of a supplied value, so no column type is refused; whoever
    // fills context.supplied must match the column.
    case PulledKind::Supplied:
        return true;
    }
    return false;
}

// "column [<- key key …] : [always|present] kind [= default] [else now|null|absent]"
PulledRule parseRule(const QString& mappingId, const QString& line)
{
    // "name_en <- name_en name : present text" splits into the column name_en, the keys name_en
    // and name, and the right half "present text".
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        badRule(mappingId, line, QStringLiteral("no ':'"));
    PulledRule rule;
    QStringList left = line.left(colon).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (left.isEmpty())
        badRule(mappingId, line, QStringLiteral("no column"));
    rule.column = left.takeFirst();
    if (!left.isEmpty()) {
        // The arrow must be a word of its own with at least one key behind it; "a <-b" is refused
        // because "<-b" is not the arrow.
        if (left.takeFirst() != QLatin1String("<-") || left.isEmpty())
            badRule(mappingId, line, QStringLiteral("keys must follow '<-'"));
        rule.keys = left;
    } else {
        rule.keys = {rule.column};
    }
    QString right = line.mid(colon + 1).trimmed();
    // The else part is cut off first and the default after it, which leaves the when-word and the
    // kind for the word split. "always moment else now" gives the word "now" and goes on as
    // "always moment"; the 6 below is the length of " else ".
    const qsizetype elsePos = right.indexOf(QLatin1String(" else "));
    bool hasOtherwise = false;
    if (elsePos >= 0) {
        const QString word = right.mid(elsePos + 6).trimmed();
        right = right.left(elsePos).trimmed();
        hasOtherwise = true;
        if (word == QLatin1String("now"))
            rule.otherwise = PulledOtherwise::CurrentTime;
        else if (word == QLatin1String("null"))
            rule.otherwise = PulledOtherwise::Null;
        else if (word == QLatin1String("absent"))
            rule.otherwise = PulledOtherwise::Absent;
        else
            badRule(mappingId, line, QStringLiteral("unknown otherwise"));
    }
    QString defaultText;
    bool hasDefault = false;
    // The sign needs a space on both sides, and as the text is trimmed, something must follow it.
    // "present real = 1" gives the default "1"; a bare "present text =" keeps the sign as an extra
    // word and fails the one-kind check.
    const qsizetype equals = right.indexOf(QLatin1String(" = "));
    if (equals >= 0) {
        defaultText = right.mid(equals + 3).trimmed();
        right = right.left(equals).trimmed();
        hasDefault = true;
    }
    QStringList words = right.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && (words.first() == QLatin1String("always") || words.first() == QLatin1String("present"))) {
        rule.when = words.takeFirst() == QLatin1String("present") ? PulledWhen::WhenPresent : PulledWhen::Always;
    } else if (!words.isEmpty()) {
        // Kinds that read no key may omit the when-word, as in "tenant_id : tenant", and the rule
        // stays Always. An unknown word leaves ok false and passes here, to be reported by the
        // checks below.
        bool ok = false;
        if (readsPayload(kindNamed(words.first(), &ok)) && ok)
            badRule(mappingId, line, QStringLiteral("a payload kind needs 'always' or 'present'"));
    }
    if (words.size() != 1)
        badRule(mappingId, line, QStringLiteral("one kind expected"));
    bool ok = false;
    rule.kind = kindNamed(words.first(), &ok);
    if (!ok)
        badRule(mappingId, line, QStringLiteral("unknown kind"));
    // Three cases pass: a moment or localmoment with 'else', another kind without it, and a
    // localmoment without it, which keeps the Null that PulledRule starts with. A plain moment
    // must say what an unparsable text gives.
    if (hasOtherwise != isMoment(rule.kind) && !(rule.kind == PulledKind::LocalMoment && !hasOtherwise))
        badRule(mappingId, line, QStringLiteral("'else' belongs to moments, and a moment states it"));
    if (hasDefault) {
        switch (rule.kind) {
        case PulledKind::Text:
            rule.defaultValue = defaultText;
            break;
        case PulledKind::Real:
        // Both kinds keep the default as a JSON double; convert casts it to qint64 for Integer.
        case PulledKind::Integer: {
            bool number = false;
            const double value = defaultText.toDouble(&number);
            if (!number)
                badRule(mappingId, line, QStringLiteral("a number default expected"));
            rule.defaultValue = value;
            break;
        }
        case PulledKind::Flag:
            // A flag without a default already reads null as false, so stating false would add
            // nothing.
            if (defaultText != QLatin1String("true"))
                badRule(mappingId, line, QStringLiteral("a flag's only default is true"));
            rule.defaultValue = true;
            break;
        default:
            // convert reads no default for the remaining kinds, so one written there would be
            // dropped silently; it is refused when the rule is parsed.
            badRule(mappingId, line, QStringLiteral("this kind takes no default"));
        }
    }
    return rule;
}

// Binds one table's rules to the registry, which gives them their column indexes and checks each
// kind against its column's type. The mapping keeps a pointer to the registry's entry, so that
// entry must outlive it.
PulledMapping resolve(const PulledTableText& text)
{
    PulledMapping mapping;
    mapping.id = QString::fromLatin1(text.id);
    const QString tableName = QString::fromLatin1(text.table ? text.table : text.id);
    try {
        // The registry's out_of_range is turned into a rule fault, so a caller cannot mistake it
        // for the out_of_range with which pulledMapping reports an unknown id.
        mapping.table = &registryTable(tableName);
    } catch (const std::out_of_range&) {
        badRule(mapping.id, tableName, QStringLiteral("no such table in the registry"));
    }
    mapping.keyIndex = static_cast<int>(mapping.table->keyIndex);
    QSet<int> seen;
    for (const char* line : text.rules) {
        PulledRule rule = parseRule(mapping.id, QString::fromUtf8(line));
        rule.columnIndex = mapping.table->columnIndex(rule.column);
        if (rule.columnIndex < 0)
            badRule(mapping.id, QString::fromUtf8(line), QStringLiteral("no such column in the registry"));
        // Two rules for one column would put that column into the row's values twice.
        if (seen.contains(rule.columnIndex))
            badRule(mapping.id, QString::fromUtf8(line), QStringLiteral("column written twice"));
        seen.insert(rule.columnIndex);
        if (!fitsColumn(rule.kind, mapping.table->columns[static_cast<size_t>(rule.columnIndex)].type))
            badRule(mapping.id, QString::fromUtf8(line), QStringLiteral("the kind does not fit the column's type"));
        mapping.rules.push_back(std::move(rule));
    }
    // mapPulledRow emits values in rule order, so this sort is what gives its result column order,
    // however the rule text is arranged. Indexes are unique by now, so no ties arise.
    std::sort(mapping.rules.begin(), mapping.rules.end(),
              [](const PulledRule& a, const PulledRule& b) { return a.columnIndex < b.columnIndex; });
    return mapping;
}

// Built on the first call and constant afterwards. If a rule is faulty the exception leaves the
// initializer, the list stays unbuilt, and the next call tries again; one bad rule therefore
// blocks the lookup of every mapping.
const std::vector<PulledMapping>& mappings()
{
    static const std::vector<PulledMapping> all = [] {
        std::vector<PulledMapping> list;
        for (const PulledTableText& text : pulledTableTexts())
            list.push_back(resolve(text));
        return list;
    }();
    return all;
}

// The pointers lead into the static list of mappings(), which is complete and constant before the
// index is built, so they stay valid. A repeated id raises an error, as insert would otherwise
// replace the earlier entry.
const QHash<QString, const PulledMapping*>& mappingIndex()
{
    static const QHash<QString, const PulledMapping*> index = [] {
        QHash<QString, const PulledMapping*> byId;
        for (const PulledMapping& m : mappings()) {
            if (byId.contains(m.id))
                throw std::logic_error(("pulled mapping " + m.id + " declared twice").toStdString());
            byId.insert(m.id, &m);
        }
        return byId;
    }();
    return index;
}

// The key named is the one that gave the value, which may be a fallback or the outer half of a
// dotted key.
[[noreturn]] void wrongType(const PulledRule& rule, const QString& key, const QString& expected, const QJsonValue& value)
{
    throw PulledValueError(
        ("\"" + key + "\" of column " + rule.column + ": expected " + expected + ", found " + jsonTypeName(value)).toStdString());
}

// A key's value; "a.b" reads the entry b of the object under a, which must be an object or null.
QJsonValue keyValue(const PulledRule& rule, const QJsonObject& payload, const QString& key, bool* present)
{
    // Only the first dot splits, so "a.b.c" looks for an entry named "b.c" under a. A missing
    // value comes back as null, never undefined, which lets readPulledValue test isNull() alone;
    // present tells a missing key from a null one.
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        const auto found = payload.constFind(key);
        *present = found != payload.constEnd();
        return *present ? found.value() : QJsonValue(QJsonValue::Null);
    }
    const QString outerKey = key.left(dot);
    // Presence of a dotted key is judged by its outer object: with a payload of {"a":{}} the key
    // "a.b" is present and null, so a 'present' rule still writes its column.
    const QJsonValue outer = payload.value(outerKey);
    *present = payload.contains(outerKey);
    if (outer.isUndefined() || outer.isNull())
        return QJsonValue(QJsonValue::Null);
    if (!outer.isObject())
        wrongType(rule, outerKey, QStringLiteral("object"), outer);
    const QJsonValue inner = outer.toObject().value(key.mid(dot + 1));
    return inner.isUndefined() ? QJsonValue(QJsonValue::Null) : inner;
}

bool isWholeJsonNumber(const QJsonValue& value)
{
    // Qt keeps a number written without a fraction or exponent as an integer.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

qint64 truncated(const PulledRule& rule, const QString& key, const QJsonValue& value)
{
    // Integers skip the double, which cannot hold each one beyond 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (isWholeJsonNumber(value))
        return value.toInteger();
    // Rounds towards zero, so 2.7 gives 2 and -2.7 gives -2. The upper bound is exclusive because
    // 2^63 is one more than the largest qint64, and casting a double outside the range is
    // undefined behaviour.
    const double number = std::trunc(value.toDouble());
    // Beyond the range of a stored integer the number cannot be kept as sent.
    if (!(number >= -9.2233720368547758e18 && number < 9.2233720368547758e18))
        wrongType(rule, key, QStringLiteral("a number within the integer range"), value);
    return static_cast<qint64>(number);
}

// Text stays as it is, true becomes "true", 7 becomes "7", and objects and lists become compact
// JSON. Object keys come out in QJsonObject's sorted order, not the order sent.
QString textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return isWholeJsonNumber(value) ? QString::number(value.toInteger()) : OrderedJson::formatNumber(value.toDouble());
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

std::optional<SqlValue> otherwiseValue(const PulledRule& rule, const PulledContext& context)
{
    // An empty SqlValue writes null into the column, while nullopt leaves the column out of the
    // row.
    switch (rule.otherwise) {
    case PulledOtherwise::CurrentTime:
        return toSql(context.now);
    case PulledOtherwise::Null:
        return SqlValue();
    case PulledOtherwise::Absent:
        return std::nullopt;
    }
    return std::nullopt;
}

// The rule's value from the value its keys gave (null when none was given).
std::optional<SqlValue> convert(const PulledRule& rule, const QString& key, const QJsonValue& value, const PulledContext& context)
{
    const bool null = value.isNull() || value.isUndefined();
    switch (rule.kind) {
    case PulledKind::RequiredText:
        // Null fails here too, as it is not a string; an empty text passes.
        if (!value.isString())
            wrongType(rule, key, QStringLiteral("text"), value);
        return SqlValue(value.toString());
    case PulledKind::Text:
        // Null gives the stated default or an empty QString, not the empty SqlValue that
        // OptionalText returns.
        if (null)
            return SqlValue(rule.defaultValue.isString() ? rule.defaultValue.toString() : QString());
        if (!value.isString())
            wrongType(rule, key, QStringLiteral("text or null"), value);
        return SqlValue(value.toString());
    case PulledKind::OptionalText:
        if (null)
            return SqlValue();
        if (!value.isString())
            wrongType(rule, key, QStringLiteral("text or null"), value);
        return SqlValue(value.toString());
    case PulledKind::TextForm:
        return null ? SqlValue() : SqlValue(textForm(value));
    case PulledKind::Real:
    case PulledKind::OptionalReal:
        if (null)
            return rule.kind == PulledKind::OptionalReal ? SqlValue() : SqlValue(rule.defaultValue.toDouble(0));
        if (!value.isDouble())
            wrongType(rule, key, QStringLiteral("a number or null"), value);
        return SqlValue(value.toDouble());
    case PulledKind::Integer:
    case PulledKind::OptionalInteger:
        if (null)
            return rule.kind == PulledKind::OptionalInteger ? SqlValue()
                                                            : SqlValue(static_cast<qint64>(rule.defaultValue.toDouble(0)));
        if (!value.isDouble())
            wrongType(rule, key, QStringLiteral("a number or null"), value);
        return SqlValue(truncated(rule, key, value));
    case PulledKind::WholeNumber:
        if (null)
            return SqlValue();
        // Unlike Integer, this kind does not truncate: 2.5 is refused instead of being stored as
        // 2.
        if (!isWholeJsonNumber(value))
            wrongType(rule, key, QStringLiteral("a whole number written without a decimal point, or null"), value);
        return SqlValue(value.toInteger());
    case PulledKind::Flag:
        // The default covers null alone. Other values go through the comparison below, where 2 or
        // the text "true" gives false without raising an error.
        if (null && rule.defaultValue.isBool())
            return toSql(rule.defaultValue.toBool());
        return toSql((value.isBool() && value.toBool()) || (value.isDouble() && value.toDouble() == 1.0));
    case PulledKind::StrictFlag:
        return toSql(value.isBool() && value.toBool());
    case PulledKind::Moment:
    case PulledKind::LocalMoment: {
        // Text that does not parse, the empty one included, falls through to the rule's otherwise.
        // A number or an object raises an error for Moment, but gives the otherwise for
        // LocalMoment.
        if (value.isString()) {
            const QDateTime moment = parsePulledMoment(value.toString());
            if (moment.isValid())
                return toSql(moment);
        } else if (!null && rule.kind == PulledKind::Moment) {
            wrongType(rule, key, QStringLiteral("text or null"), value);
        }
        return otherwiseValue(rule, context);
    }
    case PulledKind::ApplyTime:
        return toSql(context.now);
    case PulledKind::LocalTenant:
        return SqlValue(context.tenantId);
    case PulledKind::NewId:
        // The context's generator takes precedence when one is set. Each conversion makes a new
        // id, so mapping the same payload twice gives two ids.
        return SqlValue(context.newId ? context.newId() : AppDatabase::newId());
    case PulledKind::ParentId:
        return SqlValue(context.parentId);
    case PulledKind::Supplied: {
        // Looked up by column name, not by payload key. A missing entry is an omission of the
        // calling code, hence logic_error and not PulledValueError.
        const auto found = context.supplied.constFind(rule.column);
        if (found == context.supplied.cend())
            throw std::logic_error(("no value supplied for " + rule.column).toStdString());
        return found.value();
    }
    }
    return std::nullopt;
}

} // namespace

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("true or false");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("list");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        return QStringLiteral("nothing");
    }
    return QStringLiteral("nothing");
}

// Rewrites the spellings it accepts into one that Qt's ISO parser reads. "2024-05-01
// 08:30:15.123456Z" becomes "2024-05-01T08:30:15.123Z" before parsing. Failure shows as an invalid
// QDateTime, so callers must test isValid().
QDateTime parsePulledMoment(const QString& input)
{
    static const QRegularExpression dateOnly(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString text = input.trimmed();
    // A date alone is settled here, as the length check below would refuse its ten characters. An
    // impossible day such as 2024-02-30 matches the pattern but gives an invalid QDate, and so an
    // invalid moment.
    if (const QRegularExpressionMatch m = dateOnly.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return date.isValid() ? date.startOfDay() : QDateTime();
    }
    if (text.size() > 10 && text[10] == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    // Other platforms send micro- or nanoseconds; whole seconds are stored.
    text.replace(longFraction, QStringLiteral("\\1"));
    // Sixteen characters are the shortest date with hours and minutes, "2024-05-01T08:30".
    if (text.size() < 16 || text[10] != QLatin1Char('T'))
        return {};
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// The reference leads into the static list, so a caller may keep it. The first call builds all
// mappings and can therefore raise the logic_error of a rule in another table.
const PulledMapping& pulledMapping(const QString& id)
{
    const auto found = mappingIndex().constFind(id);
    if (found == mappingIndex().cend())
        throw std::out_of_range(("no pulled mapping for " + id).toStdString());
    return *found.value();
}

bool hasPulledMapping(const QString& id)
{
    return mappingIndex().contains(id);
}

const std::vector<PulledMapping>& allPulledMappings()
{
    return mappings();
}

// The rule is not bound to a table: columnIndex stays -1 and the kind is not checked against a
// column. Its result suits readPulledValue, not a mapping given to mapPulledRow.
PulledRule pulledRule(const QString& line)
{
    return parseRule(QStringLiteral("(single rule)"), line);
}

std::optional<SqlValue> readPulledValue(const PulledRule& rule, const QJsonObject& payload, const PulledContext& context)
{
    // parseRule guarantees at least one key. Starting with the first makes the error for a missing
    // required text name that key.
    QString key = rule.keys.first();
    QJsonValue value(QJsonValue::Null);
    bool anyPresent = false;
    if (readsPayload(rule.kind)) {
        // Fallback keys: the first whose value is not null; later keys are read only then.
        for (const QString& candidate : rule.keys) {
            bool present = false;
            const QJsonValue found = keyValue(rule, payload, candidate, &present);
            anyPresent = anyPresent || present;
            // For the keys name_en and name, {"name_en":null,"name":"Rice"} gives "Rice". An empty
            // text or a value of the wrong type is not null, so it ends the search and no fallback
            // is tried.
            if (!found.isNull()) {
                key = candidate;
                value = found;
                break;
            }
        }
        // A key sent as null counts as present, so the column is still written, with null or the
        // kind's default. Without any of the keys the column is left out.
        if (rule.when == PulledWhen::WhenPresent && !anyPresent)
            return std::nullopt;
    }
    return convert(rule, key, value, context);
}

// Columns whose rule gives nullopt are missing from the result, so a caller must go by columnIndex
// and not by position. A value of the wrong type raises out of the loop, and no partial row is
// returned.
ColumnValues mapPulledRow(const PulledMapping& mapping, const QJsonObject& payload, const PulledContext& context)
{
    ColumnValues values;
    values.reserve(mapping.rules.size());
    for (const PulledRule& rule : mapping.rules) {
        if (std::optional<SqlValue> converted = readPulledValue(rule, payload, context))
            values.push_back(ColumnValue{rule.columnIndex, std::move(*converted)});
    }
    return values;
}
