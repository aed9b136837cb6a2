#include "platform/audit/audit_recorder.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/audit_look_ahead.h"
#include "database/audit_secret_changes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_context.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

struct WatchedTable {
    const char* table;
    const char* module;
};

// The tables the trail watches and their modules; any other table leaves no entry.
constexpr std::array<WatchedTable, 51> watched{{
    {"sales_invoices", "sales"},
    {"estimates", "sales"},
    {"sales_returns", "sales"},
    {"purchase_invoices", "purchases"},
    {"purchase_returns", "purchases"},
    {"transits", "purchases"},
    {"products", "inventory"},
    {"categories", "inventory"},
    {"brands", "inventory"},
    {"units", "inventory"},
    {"manufacturers", "inventory"},
    {"warehouses", "inventory"},
    {"warehouse_transfers", "inventory"},
    {"stock_adjustments", "inventory"},
    {"product_prices", "inventory"},
    {"product_imeis", "inventory"},
    {"production_entries", "production"},
    {"auto_production_entries", "production"},
    {"production_raw_relations", "production"},
    {"depot_items", "depot"},
    {"depot_stock_ins", "depot"},
    {"depot_stock_outs", "depot"},
    {"accounts", "accounts"},
    {"account_groups", "accounts"},
    {"account_attachments", "accounts"},
    {"expenses", "expenses"},
    {"expense_types", "expenses"},
    {"journal_entries", "journal"},
    {"coa_accounts", "journal"},
    {"reminders", "journal"},
    {"currencies", "currency"},
    {"fiscal_years", "fiscalYear"},
    {"users", "staff"},
    {"pos_settings", "settings"},
    {"branches", "settings"},
    {"documents", "documents"},
    {"document_categories", "documents"},
    {"document_files", "documents"},
    {"departments", "hr"},
    {"designations", "hr"},
    {"shifts", "hr"},
    {"employees", "hr"},
    {"attendance_records", "hr"},
    {"payroll_records", "hr"},
    {"leave_types", "hr"},
    {"leave_requests", "hr"},
    {"overtime_entries", "hr"},
    {"fixed_asset_categories", "fixedAssets"},
    {"fixed_assets", "fixedAssets"},
    {"asset_vouchers", "fixedAssets"},
    {"asset_maintenances", "fixedAssets"},
}};

constexpr std::array<const char*, 9> neverCounted{"id",       "tenant_id", "created_at",          "updated_at",      "balance",
                                                  "quantity", "token",     "pin_failed_attempts", "pin_locked_until"};
constexpr std::array<const char*, 4> secretFields{"password_hash", "pin_hash", "device_api_key", "token"};
constexpr std::array<const char*, 3> cancelWords{"cancelled", "void", "voided"};
constexpr std::array<const char*, 14> labelFields{
    "invoice_number", "return_no", "adjustment_no", "transit_number", "production_number", "estimate_number",
    "reference_no",   "name_en",   "name",          "file_name",      "setting_key",       "code",
    "description",    "note"};

const QString masked = QStringLiteral("\u2022\u2022\u2022\u2022");
const QString fileMark = QStringLiteral("[file]");
constexpr qsizetype kLongText = 300;
constexpr qsizetype kLabelLength = 60;
constexpr qint64 kCreateWindowSeconds = 60;
constexpr qint64 kCoalesceSeconds = 10;

template <size_t N>
bool oneOf(const std::array<const char*, N>& words, const QString& word)
{
    return std::any_of(words.begin(), words.end(), [&word](const char* w) { return word == QLatin1StringView(w); });
}

const WatchedTable* findWatched(const QString& table)
{
    for (const WatchedTable& entry : watched)
        if (table == QLatin1StringView(entry.table))
            return &entry;
    return nullptr;
}

// A settings row holding the local-network password keeps its value secret too.
bool holdsLanPassword(const OrderedJson& map)
{
    const OrderedJson* key = map.find(QStringLiteral("setting_key"));
    return key && key->isString() && key->toString() == QLatin1StringView("lan_password");
}

bool isSecret(const QString& field, bool lanPassword)
{
    return oneOf(secretFields, field) || (lanPassword && field == QLatin1StringView("setting_value"));
}

OrderedJson fromSql(const SqlValue& value)
{
    switch (value.type()) {
    case SqlValue::Type::Integer:
        return value.toInt();
    case SqlValue::Type::Real:
        return value.toReal();
    case SqlValue::Type::Text:
        return value.toText();
    case SqlValue::Type::Blob: // files stay out of the trail
    case SqlValue::Type::Null:
        break;
    }
    return {};
}

// A string literal at text[at] ('"'), read as the platform's parser reads it, and at left after
// it; nothing for a literal the short way does not take (an escape by code, a raw control
// character, a lone surrogate or a raw byte-order mark).
std::optional<QString> readFlatString(const QChar* text, qsizetype size, qsizetype& at)
{
    if (at >= size || text[at] != u'"')
        return std::nullopt;
    ++at;
    QString out;
    qsizetype run = at;
    for (; at < size; ++at) {
        const char16_t c = text[at].unicode();
        if (c == u'"') {
            out.append(text + run, at - run);
            ++at;
            return out;
        }
        if (c < 0x20 || c == 0xFEFF)
            return std::nullopt;
        if (QChar::isHighSurrogate(c)) {
            if (at + 1 >= size || !QChar::isLowSurrogate(text[at + 1].unicode()))
                return std::nullopt;
            ++at;
            continue;
        }
        if (QChar::isLowSurrogate(c))
            return std::nullopt;
        if (c != u'\\')
            continue;
        out.append(text + run, at - run);
        if (++at >= size)
            return std::nullopt;
        // The escapes by name; one by code goes the long way.
        constexpr std::array<std::pair<char16_t, char16_t>, 8> named{{{u'"', u'"'},
                                                                     {u'\\', u'\\'},
                                                                     {u'/', u'/'},
                                                                     {u'n', u'\n'},
                                                                     {u'r', u'\r'},
                                                                     {u't', u'\t'},
                                                                     {u'b', u'\b'},
                                                                     {u'f', u'\f'}}};
        const char16_t escaped = text[at].unicode();
        const auto found = std::find_if(named.begin(), named.end(), [escaped](const auto& pair) { return pair.first == escaped; });
        if (found == named.end())
            return std::nullopt;
        out += QChar(found->second);
        run = at + 1;
    }
    return std::nullopt;
}

// A number at text[at] of the plain forms "-12" and "-12.50", as the platform's parser reads
// it: a whole number as an integer, one with a fraction as a double. Nothing for any other form.
std::optional<OrderedJson> readFlatNumber(const QChar* text, qsizetype size, qsizetype& at)
{
    char digits[32];
    int length = 0;
    const auto take = [&](char c) {
        if (length >= int(sizeof digits))
            return false;
        digits[length++] = c;
        return true;
    };
    const auto isDigit = [&](qsizetype i) { return i < size && text[i] >= u'0' && text[i] <= u'9'; };
    if (at < size && text[at] == u'-') {
        take('-');
        ++at;
    }
    if (!isDigit(at))
        return std::nullopt;
    const qsizetype first = at;
    while (isDigit(at))
        if (!take(char(text[at++].unicode())))
            return std::nullopt;
    // A leading zero before more digits is no JSON number.
    if (at - first > 1 && text[first] == u'0')
        return std::nullopt;
    bool fraction = false;
    if (at < size && text[at] == u'.') {
        fraction = true;
        if (!take('.') || !isDigit(++at))
            return std::nullopt;
        while (isDigit(at))
            if (!take(char(text[at++].unicode())))
                return std::nullopt;
    }
    if (at < size && (text[at] == u'e' || text[at] == u'E'))
        return std::nullopt;
    if (!fraction) {
        // Eighteen digits always fit; longer ones go the long way.
        if (at - first > 18)
            return std::nullopt;
        qint64 value = 0;
        std::from_chars(digits, digits + length, value);
        return OrderedJson(value);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits, digits + length, value);
    if (error != std::errc() || end != digits + length)
        return std::nullopt;
    // The platform reads a whole double ("12000.0") as an integer; near the edge of a double's
    // exact integers, and for a negative zero, the long way says what it does.
    if (std::trunc(value) == value) {
        if (value == 0.0 && std::signbit(value))
            return std::nullopt;
        if (std::fabs(value) >= 9007199254740992.0)
            return std::nullopt;
        return OrderedJson(static_cast<qint64>(value));
    }
    return OrderedJson(value);
}

// A snapshot as the trail writes it, one compact object of scalars, decoded in one pass: the
// long way parsed each text twice, and a long voucher decodes one for each of its assets.
// Nothing for any other text (blanks, a nested value, an exponent, a key given twice), which
// then goes the long way.
std::optional<OrderedJson> decodeFlatImage(const QString& source)
{
    const QChar* text = source.constData();
    const qsizetype size = source.size();
    if (size < 2 || text[0] != u'{')
        return std::nullopt;
    OrderedJson::Object members;
    qsizetype at = 1;
    if (text[at] == u'}')
        return at + 1 == size ? std::optional(OrderedJson::object()) : std::nullopt;
    const auto word = [&](QLatin1StringView expected) {
        if (QStringView(text + at, std::min(size - at, expected.size())) != expected)
            return false;
        at += expected.size();
        return true;
    };
    for (;;) {
        std::optional<QString> key = readFlatString(text, size, at);
        if (!key || at >= size || text[at] != u':')
            return std::nullopt;
        ++at;
        if (at >= size)
            return std::nullopt;
        const char16_t c = text[at].unicode();
        if (c == u'"') {
            std::optional<QString> value = readFlatString(text, size, at);
            if (!value)
                return std::nullopt;
            members.emplace_back(std::move(*key), std::move(*value));
        } else if (c == u't' || c == u'f' || c == u'n') {
            if (word(QLatin1StringView("true")))
                members.emplace_back(std::move(*key), true);
            else if (word(QLatin1StringView("false")))
                members.emplace_back(std::move(*key), false);
            else if (word(QLatin1StringView("null")))
                members.emplace_back(std::move(*key), OrderedJson());
            else
                return std::nullopt;
        } else {
            std::optional<OrderedJson> number = readFlatNumber(text, size, at);
            if (!number)
                return std::nullopt;
            members.emplace_back(std::move(*key), std::move(*number));
        }
        if (at < size && text[at] == u',') {
            ++at;
            continue;
        }
        if (at + 1 == size && text[at] == u'}')
            break;
        return std::nullopt;
    }
    std::vector<QStringView> names;
    names.reserve(members.size());
    for (const auto& member : members)
        names.emplace_back(member.first);
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return std::nullopt;
    return OrderedJson::object(std::move(members));
}

// A stored snapshot back as an image, keys in their stored order; anything unreadable is empty.
OrderedJson decodeImage(const std::optional<QString>& text)
{
    OrderedJson image = OrderedJson::object();
    if (!text || text->isEmpty())
        return image;
    if (std::optional<OrderedJson> flat = decodeFlatImage(*text))
        return std::move(*flat);
    const QByteArray utf8 = text->toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    if (!document.isObject())
        return image;
    const QJsonObject object = document.object();
    for (const QString& key : orderedJsonKeys(utf8)) {
        const QJsonValue value = object.value(key);
        if (value.isBool()) {
            image.set(key, value.toBool());
        } else if (value.isDouble()) {
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                image.set(key, number.toLongLong());
            else
                image.set(key, value.toDouble());
        } else if (value.isString()) {
            image.set(key, value.toString());
        } else {
            image.set(key, OrderedJson());
        }
    }
    return image;
}

// The trail reads the same stored snapshots again and again (a product's latest entry at each
// of its sales): a text decoded a moment ago is not parsed again. Images share their members
// and copy on write, so a kept one cannot be changed through a copy handed out.
OrderedJson decodeImageKept(const QString& text)
{
    struct Kept {
        QString text;
        OrderedJson image;
    };
    constexpr size_t kKept = 16;
    thread_local std::array<Kept, kKept> kept;
    thread_local size_t next = 0;
    for (const Kept& entry : kept)
        if (!entry.text.isEmpty() && entry.text == text)
            return entry.image;
    OrderedJson image = decodeImage(text);
    kept[next] = Kept{text, image};
    next = (next + 1) % kKept;
    return image;
}

struct PreviousEntry {
    QString id;
    QString action;
    std::optional<QString> userId;
    qint64 occurredAt = 0;
    OrderedJson image;
};

// A journal entry's lines belong to its image, one text each in their order ("line_1": "1010
// Cash: debit 250.50, credit 0.00 AFN"), so an edit's entry names the lines it changed and a
// deletion keeps what was deleted.
void addJournalLine(const AuditJournalLine& line, int number, OrderedJson::Object& members)
{
    const QString account = (line.accountCode + QLatin1Char(' ') + line.accountName).trimmed();
    QString text = account + QStringLiteral(": debit ") + QString::number(line.debit, 'f', 2) + QStringLiteral(", credit ")
        + QString::number(line.credit, 'f', 2);
    if (line.currencyCode)
        text += QLatin1Char(' ') + *line.currencyCode;
    members.emplace_back(QStringLiteral("line_") + QString::number(number), std::move(text));
}

void addJournalLines(AppDatabase& db, const QString& entryId, const AuditKnown* known, OrderedJson& image)
{
    // No column of an entry is named line_N: the lines go after the columns without a search
    // each, which made a long entry's image cost the square of its lines.
    OrderedJson::Object members = image.members();
    int number = 0;
    if (known && known->journalLines) {
        members.reserve(members.size() + known->journalLines->size());
        for (const AuditJournalLine& line : *known->journalLines)
            addJournalLine(line, ++number, members);
    } else {
        const SqlResult lines = db.customSelect(
            QStringLiteral("SELECT c.account_code, c.name_en, l.debit, l.credit, cur.code FROM journal_lines l "
                           "LEFT JOIN coa_accounts c ON c.id = l.coa_account_id LEFT JOIN currencies cur ON cur.id = l.currency_id "
                           "WHERE l.journal_entry_id = ? ORDER BY l.rowid"),
            {entryId});
        members.reserve(members.size() + lines.rows.size());
        for (const auto& line : lines.rows)
            addJournalLine({line[0].toText(), line[1].toText(), line[2].toReal(), line[3].toReal(),
                            line[4].isNull() ? std::nullopt : std::optional(line[4].toText())},
                           ++number, members);
    }
    image = OrderedJson::object(std::move(members));
}

// The texts of the two reads of a record, made once per table; the table name is the watched
// list's own text.
struct RecordReadTexts {
    QString row;
    QString previous;
    QString rowAndPrevious;
};

const RecordReadTexts& recordReadTexts(const WatchedTable& table)
{
    thread_local std::array<RecordReadTexts, watched.size()> texts;
    RecordReadTexts& made = texts[static_cast<size_t>(&table - watched.data())];
    if (made.row.isEmpty()) {
        const QLatin1StringView name(table.table);
        made.row = QStringLiteral("SELECT * FROM \"%1\" WHERE \"id\" = ? LIMIT 1").arg(name);
        made.previous = QStringLiteral("SELECT \"id\", \"action\", \"user_id\", \"occurred_at\", \"snapshot\" FROM audit_logs "
                                       "WHERE \"entity_table\" = ? AND \"record_id\" = ? ORDER BY \"occurred_at\" DESC, rowid DESC "
                                       "LIMIT 1");
        made.rowAndPrevious = QStringLiteral(
                                  "SELECT p.\"id\", p.\"action\", p.\"user_id\", p.\"occurred_at\", p.\"snapshot\", "
                                  "r.\"id\" IS NOT NULL, r.* FROM (SELECT 1) AS one LEFT JOIN (SELECT \"id\", \"action\", "
                                  "\"user_id\", \"occurred_at\", \"snapshot\" FROM audit_logs WHERE \"entity_table\" = ? AND "
                                  "\"record_id\" = ? ORDER BY \"occurred_at\" DESC, rowid DESC LIMIT 1) AS p ON 1 "
                                  "LEFT JOIN \"%1\" AS r ON r.\"id\" = ? LIMIT 1")
                                  .arg(name);
    }
    return made;
}

struct RecordNow {
    // The latest entry of the record; of two in the same second the one written later.
    std::optional<PreviousEntry> previous;
    // The record's current row, every column, cleaned.
    std::optional<OrderedJson> image;
};

// The columns of one row are named once each: the members go in without a search.
OrderedJson imageOf(const SqlResult& result, size_t first)
{
    const auto& row = result.rows.front();
    OrderedJson::Object members;
    members.reserve(row.size() - std::min(first, row.size()));
    for (size_t i = first; i < row.size(); ++i)
        members.emplace_back(result.columns[static_cast<qsizetype>(i)], fromSql(row[i]));
    return OrderedJson::object(std::move(members));
}

// The latest entry in the five leading columns of a row, when there is one.
std::optional<PreviousEntry> previousEntryOf(const std::vector<SqlValue>& row)
{
    if (row[0].isNull())
        return std::nullopt;
    PreviousEntry entry;
    entry.id = row[0].toText();
    entry.action = row[1].toText();
    if (!row[2].isNull())
        entry.userId = row[2].toText();
    entry.occurredAt = row[3].toInt();
    entry.image = row[4].isNull() ? decodeImage(std::nullopt) : decodeImageKept(row[4].toText());
    return entry;
}

// What a look-ahead read of several records of one table in one transaction, until its scope
// ends or each record's next change takes its own.
struct LookAhead {
    const AppDatabase* db = nullptr;
    qint64 serial = 0;
    const WatchedTable* table = nullptr;
    QHash<QString, RecordNow> records;
};

LookAhead& lookAhead()
{
    thread_local LookAhead kept;
    return kept;
}

// The rows of the ids and the latest entry of each, in one read, as readRecord reads one.
void readAhead(AppDatabase& db, const QString& tableName, const QStringList& ids)
{
    LookAhead& ahead = lookAhead();
    ahead = LookAhead{};
    const WatchedTable* table = findWatched(tableName);
    // A journal entry's image carries its lines, read apart.
    if (ids.isEmpty() || !table || qstrcmp(table->table, "journal_entries") == 0)
        return;
    // Written straight to text: through a QJsonDocument the ids were copied three times over.
    OrderedJson::Array items(ids.cbegin(), ids.cend());
    const QString wanted = OrderedJson::array(std::move(items)).toJson();
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT p.\"id\", p.\"action\", p.\"user_id\", p.\"occurred_at\", p.\"snapshot\", r.* "
                       "FROM json_each(?) AS j JOIN \"%1\" AS r ON r.\"id\" = j.value LEFT JOIN audit_logs AS p ON p.rowid = "
                       "(SELECT a.rowid FROM audit_logs AS a WHERE a.\"entity_table\" = ? AND a.\"record_id\" = r.\"id\" "
                       "ORDER BY a.\"occurred_at\" DESC, a.rowid DESC LIMIT 1)")
            .arg(QLatin1StringView(table->table)),
        {wanted, tableName});
    constexpr size_t first = 5;
    for (size_t i = 0; i < result.rows.size(); ++i) {
        const auto& row = result.rows[i];
        OrderedJson::Object members;
        members.reserve(row.size() - std::min(first, row.size()));
        for (size_t c = first; c < row.size(); ++c)
            members.emplace_back(result.columns[static_cast<qsizetype>(c)], fromSql(row[c]));
        RecordNow now;
        now.previous = previousEntryOf(row);
        now.image = AuditRecorder::clean(OrderedJson::object(std::move(members)));
        ahead.records.insert(row[first].toText(), std::move(now));
    }
    ahead.db = &db;
    ahead.serial = db.executor().transactionSerial();
    ahead.table = table;
}

// What the look-ahead read of the record, once; nothing when it read nothing of it.
std::optional<RecordNow> takeReadAhead(AppDatabase& db, const WatchedTable& table, const QString& recordId)
{
    LookAhead& ahead = lookAhead();
    if (ahead.table != &table || ahead.db != &db || ahead.serial != db.executor().transactionSerial())
        return std::nullopt;
    const auto found = ahead.records.find(recordId);
    if (found == ahead.records.end())
        return std::nullopt;
    RecordNow now = std::move(*found);
    ahead.records.erase(found);
    return now;
}

// The record as it stands and, unless the trail cannot have met it, its latest entry: one read,
// or none when the writer holds both or a look-ahead read them.
RecordNow readRecord(AppDatabase& db, const WatchedTable& table, const QString& recordId, const AuditKnown* known,
                     bool withPrevious)
{
    if (withPrevious && !known)
        if (std::optional<RecordNow> ahead = takeReadAhead(db, table, recordId))
            return std::move(*ahead);
    const RecordReadTexts& texts = recordReadTexts(table);
    const SqlResult* stored = known ? known->storedRow : nullptr;
    SqlResult result;
    if (withPrevious)
        result = stored ? db.customSelect(texts.previous, {QString::fromLatin1(table.table), recordId})
                        : db.customSelect(texts.rowAndPrevious, {QString::fromLatin1(table.table), recordId, recordId});
    else if (!stored)
        result = db.customSelect(texts.row, {recordId});
    RecordNow now;
    if (withPrevious && !result.empty())
        now.previous = previousEntryOf(result.rows.front());
    OrderedJson image;
    if (stored) {
        if (stored->empty())
            return now;
        image = imageOf(*stored, 0);
    } else {
        if (result.empty() || (withPrevious && result.rows.front()[5].toInt() == 0))
            return now;
        image = imageOf(result, withPrevious ? 6 : 0);
    }
    if (qstrcmp(table.table, "journal_entries") == 0)
        addJournalLines(db, recordId, known, image);
    now.image = AuditRecorder::clean(image);
    return now;
}

QString describeValue(const std::optional<QString>& value)
{
    return value.value_or(QStringLiteral("\u2014"));
}

std::optional<QString> describe(const std::optional<std::vector<AuditChange>>& changes)
{
    if (!changes || changes->empty())
        return std::nullopt;
    QStringList parts;
    for (size_t i = 0; i < changes->size() && i < 3; ++i) {
        const AuditChange& change = (*changes)[i];
        parts << change.field + QStringLiteral(": ") + describeValue(change.oldValue) + QStringLiteral(" \u2192 ")
                + describeValue(change.newValue);
    }
    QString text = parts.join(QStringLiteral("; "));
    if (changes->size() > 3)
        text += QStringLiteral("; +") + QString::number(changes->size() - 3);
    return text;
}

struct Recording {
    AppDatabase& db;
    const QString& tenantId;
    const WatchedTable& table;
    const QString& recordId;
    qint64 now;
    std::optional<QString> userId;
    std::optional<QString> userName;
    const AuditKnown* known;

    QString tableName() const { return QString::fromLatin1(table.table); }

    // A new entry is one row, written by one statement that the engine undoes alone when it
    // fails, and its outbox record, queued once the row is in: inside an open transaction no
    // savepoint is needed for a failed entry to leave nothing half-written behind. Outside one,
    // the row and its record still go in together.
    void write(const QString& action, const OrderedJson& image, const std::optional<std::vector<AuditChange>>& changes)
    {
        if (db.executor().transactionDepth() > 0)
            writeEntry(action, image, changes);
        else
            db.transaction([&] { writeEntry(action, image, changes); });
    }

    void refresh(const QString& entryId, const OrderedJson& image)
    {
        db.transaction([&] { refreshEntry(entryId, image); });
    }

private:
    void writeEntry(const QString& action, const OrderedJson& image, const std::optional<std::vector<AuditChange>>& changes)
    {
        const AuditDevice device = AuditContext::deviceNow(db);
        const QString id = AppDatabase::newId();
        const auto label = AuditRecorder::labelFor(tableName(), image);
        const auto description = describe(changes);
        const std::optional<QString> changesText = changes ? std::optional(encodeAuditChanges(*changes)) : std::nullopt;
        const QString imageText = image.toJson();

        auto row = AuditLogsCompanion::insert(id, tenantId, QDateTime::fromSecsSinceEpoch(now), QString::fromLatin1(table.module),
                                              action, tableName(), recordId);
        row.userId = userId;
        row.userName = userName;
        row.recordLabel = label;
        row.description = description;
        row.changes = changesText;
        row.snapshot = std::optional(imageText);
        row.ipAddress = device.ipAddress;
        row.deviceName = device.deviceName;
        row.os = device.os;
        row.appVersion = device.appVersion;
        row.deviceId = device.deviceId;
        AuditLogsCompanion sent = row;
        sent.reason = std::optional<QString>();
        const OrderedJson payload = syncPayload(sent);
        db.auditLogs().insert(row);
        try {
            // The trail's own rows are queued without audit: the trail never audits itself.
            queueSyncRecord(db, QStringLiteral("create"), payload, id, QStringLiteral("audit_logs"), tenantId, false);
        } catch (...) {
            db.auditLogs().deleteWhere(QStringLiteral("\"id\" = ?"), {id});
            throw;
        }
    }

    void refreshEntry(const QString& entryId, const OrderedJson& image)
    {
        const QString imageText = image.toJson();
        const auto label = AuditRecorder::labelFor(tableName(), image);
        AuditLogsCompanion change;
        change.snapshot = std::optional(imageText);
        change.recordLabel = label;
        db.auditLogs().update(change, QStringLiteral("\"id\" = ?"), {entryId});
        AuditLogsCompanion sent = change;
        sent.id = entryId;
        queueSyncRecord(db, QStringLiteral("update"), syncRefreshPayload(sent), entryId, QStringLiteral("audit_logs"), tenantId,
                        false);
    }
};

// Equal stored values show alike, so they need no display text (dates are costly to show).
bool sameScalar(const OrderedJson* a, const OrderedJson* b)
{
    const bool aNull = !a || a->isNull();
    const bool bNull = !b || b->isNull();
    if (aNull || bNull)
        return aNull && bNull;
    if (a->isInteger() && b->isInteger())
        return a->toInteger() == b->toInteger();
    if (a->isDouble() && b->isDouble())
        return a->toDouble() == b->toDouble();
    if (a->isString() && b->isString())
        return a->toString() == b->toString();
    if (a->isBool() && b->isBool())
        return a->toBool() == b->toBool();
    return false;
}

bool sameUser(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.value_or(QString()) == b.value_or(QString());
}

// The tables whose rows hold a secret that the images keep only as "••••".
bool holdsSecrets(const WatchedTable& table)
{
    return qstrcmp(table.table, "users") == 0 || qstrcmp(table.table, "pos_settings") == 0;
}

// A secret noted as changed since the last entry joins the changes as "••••" → "••••" unless
// the images already tell it (set or removed); the changes stay in name order.
void addSecretChanges(std::vector<AuditChange>& changes, const QStringList& secrets)
{
    for (const QString& field : secrets) {
        const auto at = std::lower_bound(changes.begin(), changes.end(), field,
                                         [](const AuditChange& change, const QString& name) { return change.field < name; });
        if (at == changes.end() || at->field != field)
            changes.insert(at, AuditChange{field, masked, masked});
    }
}

void recordWatched(Recording& r, const QString& operation, const OrderedJson& payload)
{
    const bool create = operation == QLatin1StringView("create");
    // Taken for every entry of the row, so that a note never outlives the entry it belongs to.
    const QStringList secrets = holdsSecrets(r.table) ? takeAuditSecretChanges(r.db, r.tableName(), r.recordId) : QStringList();
    RecordNow record = readRecord(r.db, r.table, r.recordId, r.known, !(create && r.known && r.known->newRecord));
    const std::optional<PreviousEntry>& previous = record.previous;
    if (operation == QLatin1StringView("delete")) {
        auto& image = record.image;
        if (!image)
            image = previous ? previous->image : AuditRecorder::clean(payload);
        r.write(QStringLiteral("delete"), *image, std::nullopt);
        return;
    }
    const OrderedJson current = record.image ? std::move(*record.image) : AuditRecorder::clean(payload);
    const bool update = operation == QLatin1StringView("update");
    if (create || (!previous && !update)) {
        const bool restored = previous && previous->action == QLatin1StringView("delete");
        r.write(restored ? QStringLiteral("restore") : QStringLiteral("create"), current, std::nullopt);
        return;
    }
    if (!previous) {
        // An update of a record the trail has not met yet.
        std::vector<AuditChange> seen;
        if (payload.isObject())
            for (const auto& [field, value] : payload.members())
                seen.push_back({field, std::nullopt, AuditRecorder::displayValue(field, value)});
        if (const auto action = AuditRecorder::lifecycleAction(seen, false)) {
            r.write(*action, current, std::vector<AuditChange>{});
            return;
        }
        const OrderedJson* createdAt = current.find(QStringLiteral("created_at"));
        if (createdAt && createdAt->isInteger() && std::llabs(r.now - createdAt->toInteger()) < kCreateWindowSeconds) {
            r.write(QStringLiteral("create"), current, std::nullopt);
            return;
        }
        const bool onlyUncounted = payload.isObject()
            && std::all_of(payload.members().begin(), payload.members().end(),
                           [](const auto& member) { return oneOf(neverCounted, member.first); });
        if (onlyUncounted)
            return;
        r.write(QStringLiteral("update"), current, std::vector<AuditChange>{});
        return;
    }
    std::vector<AuditChange> changes = AuditRecorder::diffSnapshots(previous->image, current);
    addSecretChanges(changes, secrets);
    if (changes.empty())
        return;
    const QString action = AuditRecorder::lifecycleAction(changes).value_or(QStringLiteral("update"));
    // The same user's edits within 10 s of a create fold into it; the window runs from the
    // create itself, which a refresh does not move.
    if (action == QLatin1StringView("update") && previous->action == QLatin1StringView("create")
        && r.now - previous->occurredAt < kCoalesceSeconds && sameUser(previous->userId, r.userId)) {
        r.refresh(previous->id, current);
        return;
    }
    r.write(action, current, changes);
}

} // namespace

std::optional<QString> AuditRecorder::moduleOf(const QString& table)
{
    if (const WatchedTable* entry = findWatched(table))
        return QString::fromLatin1(entry->module);
    return std::nullopt;
}

QStringList AuditRecorder::watchedTables()
{
    QStringList tables;
    for (const WatchedTable& entry : watched)
        tables << QString::fromLatin1(entry.table);
    return tables;
}

void AuditRecorder::record(AppDatabase& db, const QString& tenantId, const QString& table, const QString& recordId,
                           const QString& operation, const OrderedJson& payload, const AuditKnown* known)
{
    const WatchedTable* entry = findWatched(table);
    if (!entry || recordId.isEmpty())
        return;
    try {
        Recording r{db,
                    tenantId,
                    *entry,
                    recordId,
                    AuditContext::now().toSecsSinceEpoch(),
                    AuditContext::currentUserId(),
                    AuditContext::currentUserName(),
                    known};
        recordWatched(r, operation, payload);
    } catch (const std::exception& error) {
        logDebug("Audit",
                 QStringLiteral("could not record %1 %2/%3: %4").arg(operation, table, recordId, auditFailureText(error)));
    }
}

AuditRecorder::RowImage AuditRecorder::decodeSnapshot(const std::optional<QString>& text)
{
    return decodeImage(text);
}

AuditRecorder::RowImage AuditRecorder::clean(const OrderedJson& map)
{
    if (!map.isObject())
        return OrderedJson::object();
    const bool lanPassword = holdsLanPassword(map);
    // An object holds each name once: the members go in without a search.
    OrderedJson::Object members;
    members.reserve(map.members().size());
    for (const auto& [field, value] : map.members()) {
        if (value.isString() && isSecret(field, lanPassword))
            members.emplace_back(field, value.toString().isEmpty() ? OrderedJson() : OrderedJson(masked));
        else if (value.isString() && value.toString().size() > kLongText)
            members.emplace_back(field, fileMark);
        else if (value.isObject() || value.isArray())
            members.emplace_back(field, OrderedJson());
        else
            members.emplace_back(field, value);
    }
    return OrderedJson::object(std::move(members));
}

std::optional<QString> AuditRecorder::displayValue(const QString& field, const OrderedJson& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.isInteger()) {
        const qint64 number = value.toInteger();
        if (field.endsWith(QLatin1StringView("_date")) || field.endsWith(QLatin1StringView("_at"))
            || field.endsWith(QLatin1StringView("_until"))) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(number);
            return QString::number(local.date().year()) + local.toString(QStringLiteral("-MM-dd HH:mm"));
        }
        if (field.startsWith(QLatin1StringView("is_")) || field.startsWith(QLatin1StringView("track_"))
            || field.startsWith(QLatin1StringView("use_")))
            return number == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number))
            return QString::number(number, 'f', 0);
        return QString::number(number, 'f', 2);
    }
    if (value.isString()) {
        const QString text = value.toString();
        return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    return value.toJson();
}

std::vector<AuditChange> AuditRecorder::diffSnapshots(const RowImage& oldImage, const RowImage& newImage)
{
    // Every counted field of either image once, in name order, met by a sort of both images'
    // members rather than a search of one for each member of the other.
    struct Field {
        const QString* name;
        const OrderedJson* before;
        const OrderedJson* after;
    };
    const auto& oldMembers = oldImage.members();
    const auto& newMembers = newImage.members();
    std::vector<Field> fields;
    // Two images of one row name the same columns in the same order: they pair up in place,
    // and only the fields that differ are put in name order.
    const bool aligned = oldMembers.size() == newMembers.size()
        && std::equal(oldMembers.begin(), oldMembers.end(), newMembers.begin(),
                      [](const auto& a, const auto& b) { return a.first == b.first; });
    if (aligned) {
        for (size_t i = 0; i < oldMembers.size(); ++i)
            if (!sameScalar(&oldMembers[i].second, &newMembers[i].second) && !oneOf(neverCounted, oldMembers[i].first))
                fields.push_back({&oldMembers[i].first, &oldMembers[i].second, &newMembers[i].second});
        std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return *a.name < *b.name; });
    } else {
        fields.reserve(oldMembers.size() + newMembers.size());
        for (const auto& [name, value] : oldMembers)
            if (!oneOf(neverCounted, name))
                fields.push_back({&name, &value, nullptr});
        for (const auto& [name, value] : newMembers)
            if (!oneOf(neverCounted, name))
                fields.push_back({&name, nullptr, &value});
        std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return *a.name < *b.name; });
    }
    const bool lanPassword = holdsLanPassword(oldImage) || holdsLanPassword(newImage);
    std::vector<AuditChange> changes;
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString& key = *fields[i].name;
        const OrderedJson* before = fields[i].before;
        const OrderedJson* after = fields[i].after;
        // An image holds a name once, the old one's first.
        if (!aligned && i + 1 < fields.size() && *fields[i + 1].name == key) {
            after = fields[i + 1].after;
            ++i;
        }
        if (sameScalar(before, after))
            continue;
        auto oldText = displayValue(key, before ? *before : OrderedJson());
        auto newText = displayValue(key, after ? *after : OrderedJson());
        if (oldText == newText)
            continue;
        // A secret shows only that it changed, never whether it was set or removed.
        if (isSecret(key, lanPassword))
            changes.push_back({key, masked, masked});
        else
            changes.push_back({key, std::move(oldText), std::move(newText)});
    }
    return changes;
}

std::optional<QString> AuditRecorder::lifecycleAction(const std::vector<AuditChange>& changes, bool allowRestore)
{
    for (const AuditChange& change : changes) {
        const QString value = change.newValue.value_or(QString()).toLower();
        if ((change.field == QLatin1StringView("payment_status") || change.field == QLatin1StringView("status"))
            && oneOf(cancelWords, value))
            return QStringLiteral("cancel");
        if (change.field == QLatin1StringView("is_deleted")) {
            if (value == QLatin1StringView("yes"))
                return QStringLiteral("delete");
            if (value == QLatin1StringView("no") && allowRestore)
                return QStringLiteral("restore");
        }
        // A voucher's verification is an entry of its own, never folded into an edit.
        if (change.field == QLatin1StringView("is_verified"))
            return value == QLatin1StringView("yes") ? QStringLiteral("verify") : QStringLiteral("unverify");
    }
    return std::nullopt;
}

std::optional<QString> AuditRecorder::labelFor(const QString& table, const RowImage& image)
{
    if (!image.isObject())
        return std::nullopt;
    const auto textOf = [&image](const char* field) {
        const OrderedJson* value = image.find(QString::fromLatin1(field));
        return value && value->isString() ? value->toString() : QString();
    };
    if (table == QLatin1StringView("coa_accounts")) {
        const QString label = (textOf("account_code") + QLatin1Char(' ') + textOf("name_en")).trimmed();
        return label.isEmpty() ? std::nullopt : std::optional(label);
    }
    for (const char* field : labelFields) {
        const QString text = textOf(field).trimmed();
        if (text.isEmpty() || text == fileMark)
            continue;
        if (text.size() > kLabelLength)
            return text.left(kLabelLength) + QStringLiteral("\u2026");
        return text;
    }
    return std::nullopt;
}

QString auditFailureText(const std::exception& error)
{
    if (dynamic_cast<const InvalidDataException*>(&error))
        return QStringLiteral("the values were refused");
    return QString::fromUtf8(error.what());
}

void installAuditTrail()
{
    setAuditRecorderHook(
        [](AppDatabase& db, const AuditedChange& change) {
            AuditRecorder::record(db, change.tenantId, change.entityTable, change.recordId, change.operation, change.payload,
                                  change.known);
        },
        [](const QString& table) { return findWatched(table) != nullptr; });
    setAuditLookAheadHook(readAhead);
    AuditContext::followOpenBusiness();
}
