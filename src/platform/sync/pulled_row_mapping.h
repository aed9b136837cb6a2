#pragma once

#include "database/value.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

struct TableInfo;

// How a pulled payload becomes the column values of one table's value type. Every mapping is
// data: one rule per column, read by one interpreter, so a table gains a mapping by gaining a
// table of rules and a payload value can only reach a column some rule names.

// When a column is written: always (a missing key reads as null), or only when the payload
// has the key (for fallback keys: any of them).
enum class PulledWhen { Always, WhenPresent };

enum class PulledKind {
    RequiredText, // text; missing, null or another type fails
    Text,         // text; null gives the default ("" unless stated)
    OptionalText, // text or null
    TextForm,     // any value as its text form; null stays null
    Real,         // any number; null gives the default (0 unless stated)
    OptionalReal, // any number or null
    Integer,      // any number truncated towards zero; null gives the default
    OptionalInteger,
    WholeNumber, // a whole number, or null (Qt's JSON reads 5.0 as 5, so that passes too)
    Flag,        // true for 1, 1.0 and true; false otherwise; null gives the default
    StrictFlag,  // true only for true
    Moment,      // an ISO-8601 text; null, missing or unparsable give the stated otherwise
    LocalMoment, // as moment, but any value that is not a parsable text gives the otherwise
    ApplyTime,   // the time of the apply; the payload is not read
    LocalTenant, // the tenant the apply runs for; the payload is not read
    NewId,       // a fresh record id
    ParentId,    // the id of the document whose payload holds the child list
    Supplied,    // a value the apply step works out (a journal line's chart account)
};

// What a moment gives when it has no parsable text.
enum class PulledOtherwise { CurrentTime, Null, Absent };

struct PulledRule {
    QString column;
    int columnIndex = -1;
    QStringList keys; // the first key, then the fallbacks; "a.b" is the entry b of the object under a
    PulledWhen when = PulledWhen::Always;
    PulledKind kind = PulledKind::Text;
    QJsonValue defaultValue; // undefined: the kind's own default
    PulledOtherwise otherwise = PulledOtherwise::Null;
};

// One table's mapping, resolved against the generated table description.
struct PulledMapping {
    QString id; // the mapping's name: the table, or the child list's table
    const TableInfo* table = nullptr;
    std::vector<PulledRule> rules;
    int keyIndex = -1; // the column of the table's key
};

// A payload value of the wrong kind; the text names the key and the kinds, never the value.
class PulledValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What the interpreter takes besides the payload.
struct PulledContext {
    QString tenantId;
    QDateTime now;
    std::function<QString()> newId;
    QString parentId;
    QHash<QString, SqlValue> supplied; // by column
};

// The mapping of a table or child table; throws std::out_of_range when there is none.
const PulledMapping& pulledMapping(const QString& id);
bool hasPulledMapping(const QString& id);
// Every mapping, in the order they are declared.
const std::vector<PulledMapping>& allPulledMappings();

// One rule read alone, for values that feed no column directly (a journal line's account
// fields); its column names the key when the rule names none.
PulledRule pulledRule(const QString& line);
// The rule's value for the payload; none when the rule leaves the column out.
std::optional<SqlValue> readPulledValue(const PulledRule& rule, const QJsonObject& payload, const PulledContext& context);

// The present column values, in column order, ready for the table object's writes.
ColumnValues mapPulledRow(const PulledMapping& mapping, const QJsonObject& payload, const PulledContext& context);

// An ISO-8601 moment: with a zone as given, without one local time, a date alone local
// midnight; an invalid QDateTime for anything else.
QDateTime parsePulledMoment(const QString& text);

// The text of a JSON type for messages ("text", "number", "object" …).
QString jsonTypeName(const QJsonValue& value);
