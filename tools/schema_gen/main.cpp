// Turns the table descriptions (src/database/schema/*.tables, see FORMAT.txt there) into the
// row types, value types, table classes and registry of the business database.
//
// usage: schema_gen <output-dir> <file.tables>...
// Writes <output-dir>/database/schema_tables.h, one schema_<area>.h and .cpp per input file and
// schema_registry.cpp; for sync, sync_payloads.h and .cpp, one sync_payloads_<area>.cpp per input
// file (the outgoing payloads) and schema_pulled.cpp (the rules that map pulled payloads). Files are only rewritten when their
// text changes, so a build that touches no description recompiles nothing.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Column {
    std::string sqlName;
    std::string field;
    std::string type; // text integer real boolean datetime
    bool nullable = false;
    std::string defaultLiteral; // as written in the description; empty when none
    // Sync: left out of the outgoing payload; a date sent as UTC (else local time, no zone);
    // the pulled rule when it is not the derived one ("-": the column is not pulled).
    bool pushOmit = false;
    bool pushUtc = false;
    std::string pullRule;
    bool hasDefault() const { return !defaultLiteral.empty(); }
    bool requiredOnInsert() const { return !nullable && !hasDefault(); }
};

// Fields of another table's row that a payload carries in place of the link to it (a journal
// line names its chart account by code and name, so a receiving device needs no id of ours).
struct EmbeddedKey {
    std::string key;
    std::string column;   // of the embedded table
    std::string fallback; // sent when the row is missing: null, 'text', true, false or a number
};

struct Embed {
    std::string link;  // this table's column holding the embedded row's key
    std::string table; // the embedded table
    std::vector<EmbeddedKey> keys;
    std::string parameter() const; // the payload builder's argument
};

std::string camel(const std::string& snake, bool upperFirst);

std::string Embed::parameter() const
{
    std::string base = link;
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "_id") == 0)
        base.erase(base.size() - 3);
    return camel(base, false);
}

// A backfill's payload of the table's stored rows: its columns in order (a date in UTC with
// "Z", or local time without a zone when marked), then its child lists. The main shape has no
// variant name; "item" is the shape of the table as a list item of another's backfill.
struct BackfillColumn {
    std::string name;
    bool localDate = false;
};

struct BackfillList {
    std::string key;
    std::string table;
    std::string link;
};

struct BackfillShape {
    std::string variant;
    std::vector<BackfillColumn> columns;
    std::vector<BackfillList> lists;
};

// A further outgoing shape of the table ("push <variant>: ..."), for a writer that sends other
// keys than the table's payload: chosen columns in its own order, a column under another key, a
// date in another form, a value sent for null, and child lists in the child's shape of the
// same variant.
struct ShapeKey {
    std::string key;
    std::string column;   // empty for a list
    std::string dateForm; // "local", "utc" or "seconds" (UTC in whole seconds); empty: the column's
    std::string fallback; // sent for null; empty: null
    std::string listTable;
    std::string listVariant;
    bool isList() const { return !listTable.empty(); }
};

struct PushShape {
    std::string variant;
    std::vector<ShapeKey> keys;
    bool hasLists() const
    {
        return std::any_of(keys.begin(), keys.end(), [](const ShapeKey& k) { return k.isList(); });
    }
};

struct Table {
    int order = 0;
    std::string sqlName;
    std::string rowType;
    std::string companion;
    std::string accessor;
    std::string tableClass;
    std::string key = "id";
    bool hasCompanion = true;
    std::string area;
    std::vector<Column> columns;
    // Sync. Pulled: "none", "always", "present" or "child" (a row of a document's list, with a
    // new id and pullLink holding the document's id).
    std::string pull = "none";
    std::string pullLink;
    // Pushed: the columns in payload order when it is not the declaration order, and the child
    // lists embedded after the columns (payload key, child table).
    std::vector<std::string> pushOrder;
    std::vector<std::pair<std::string, std::string>> lists;
    std::vector<Embed> embeds;
    std::vector<BackfillShape> backfills;
    std::vector<PushShape> shapes;
    const PushShape* shapeNamed(const std::string& variant) const
    {
        for (const PushShape& shape : shapes)
            if (shape.variant == variant)
                return &shape;
        return nullptr;
    }
    std::vector<std::string> pushedColumns() const;
    // The embed a payload key comes from and its entry there, or null for a column.
    const EmbeddedKey* embeddedKey(const std::string& name, const Embed** owner = nullptr) const;
};

const EmbeddedKey* Table::embeddedKey(const std::string& name, const Embed** owner) const
{
    for (const Embed& e : embeds)
        for (const EmbeddedKey& k : e.keys)
            if (k.key == name) {
                if (owner)
                    *owner = &e;
                return &k;
            }
    return nullptr;
}

std::vector<std::string> Table::pushedColumns() const
{
    if (!pushOrder.empty())
        return pushOrder;
    std::vector<std::string> names;
    for (const Column& c : columns)
        if (!c.pushOmit)
            names.push_back(c.sqlName);
    return names;
}

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

const Column& columnNamedIn(const std::vector<Column>& columns, const std::string& name)
{
    for (const Column& c : columns)
        if (c.sqlName == name)
            return c;
    fail(name, "no such column");
}

std::string camel(const std::string& snake, bool upperFirst)
{
    std::string out;
    bool up = upperFirst;
    for (char c : snake) {
        if (c == '_') {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        up = false;
    }
    return out;
}

std::vector<std::string> splitTokens(const std::string& line, const std::string& where)
{
    // Whitespace-separated, except that a single-quoted literal is one token ('' escapes a quote).
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size())
            break;
        std::string token;
        if (line[i] == '\'') {
            token += line[i++];
            while (true) {
                if (i >= line.size())
                    fail(where, "unterminated text literal");
                if (line[i] == '\'') {
                    if (i + 1 < line.size() && line[i + 1] == '\'') {
                        token += "''";
                        i += 2;
                        continue;
                    }
                    token += line[i++];
                    break;
                }
                token += line[i++];
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                token += line[i++];
        }
        tokens.push_back(token);
    }
    return tokens;
}

std::string sqlDefault(const Column& c, const std::string& where)
{
    const std::string& d = c.defaultLiteral;
    if (d == "now") {
        if (c.type != "datetime")
            fail(where, "'now' default on a non-datetime column");
        return "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";
    }
    if (c.type == "boolean") {
        if (d == "true")
            return "1";
        if (d == "false")
            return "0";
        fail(where, "boolean default must be true or false");
    }
    if (c.type == "text") {
        if (d.size() < 2 || d.front() != '\'' || d.back() != '\'')
            fail(where, "text default must be single-quoted");
        return d;
    }
    // Numbers are written exactly as described (0 vs 0.0 matters to the stored definition).
    for (char ch : d)
        if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-')
            fail(where, "numeric default expected, got " + d);
    return d;
}

std::vector<Table> parseFile(const fs::path& file)
{
    std::ifstream in(file);
    if (!in)
        fail(file.string(), "cannot read");
    std::vector<Table> tables;
    std::string line;
    int lineNo = 0;
    const std::string area = file.stem().string();
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = file.filename().string() + ":" + std::to_string(lineNo);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // A column's pulled rule, when not the derived one, ends its line after "pull:".
        std::string pullRule;
        if (first != 0) {
            const auto at = line.find(" pull:");
            if (at != std::string::npos) {
                pullRule = line.substr(at + 6);
                pullRule.erase(0, pullRule.find_first_not_of(' '));
                line.erase(at);
                if (pullRule.empty())
                    fail(where, "pull: needs a rule");
            }
        }
        auto tokens = splitTokens(line, where);
        if (first == 0) {
            if (tokens.size() < 4 || tokens[0] != "table")
                fail(where, "expected: table <order> <sql_name> <RowType> ...");
            Table t;
            t.order = std::stoi(tokens[1]);
            t.sqlName = tokens[2];
            t.rowType = tokens[3];
            t.area = area;
            t.companion = camel(t.sqlName, true) + "Companion";
            t.accessor = camel(t.sqlName, false);
            for (size_t k = 4; k < tokens.size(); ++k) {
                const std::string& opt = tokens[k];
                if (opt == "nocompanion")
                    t.hasCompanion = false;
                else if (opt.rfind("key=", 0) == 0)
                    t.key = opt.substr(4);
                else if (opt.rfind("accessor=", 0) == 0)
                    t.accessor = opt.substr(9);
                else if (opt == "nopull")
                    t.pull = "none";
                else if (opt == "pull=always" || opt == "pull=present")
                    t.pull = opt.substr(5);
                else if (opt.rfind("pull=child:", 0) == 0) {
                    t.pull = "child";
                    t.pullLink = opt.substr(11);
                } else if (opt.rfind("lists=", 0) == 0) {
                    std::stringstream items(opt.substr(6));
                    std::string item;
                    while (std::getline(items, item, ',')) {
                        const auto colon = item.find(':');
                        if (colon == std::string::npos || colon == 0 || colon + 1 == item.size())
                            fail(where, "lists= takes key:table[,key:table]");
                        t.lists.emplace_back(item.substr(0, colon), item.substr(colon + 1));
                    }
                } else if (k == 4 && opt.find('=') == std::string::npos)
                    t.companion = opt;
                else
                    fail(where, "unknown table option " + opt);
            }
            t.tableClass = camel(t.sqlName, true) + "Table";
            tables.push_back(t);
            continue;
        }
        if (tables.empty())
            fail(where, "column outside a table");
        if (tokens[0] == "backfill:"
            || (tokens[0] == "backfill" && tokens.size() > 1 && tokens[1].size() > 1 && tokens[1].back() == ':')) {
            BackfillShape shape;
            size_t k = 1;
            if (tokens[0] == "backfill") {
                shape.variant = tokens[1].substr(0, tokens[1].size() - 1);
                k = 2;
            }
            for (; k < tokens.size(); ++k) {
                const std::string& item = tokens[k];
                const auto equals = item.find('=');
                if (equals != std::string::npos) {
                    const auto dot = item.find('.', equals);
                    if (equals == 0 || dot == std::string::npos || dot == equals + 1 || dot + 1 == item.size())
                        fail(where, "a backfill list is <key>=<child table>.<link column>");
                    shape.lists.push_back(
                        {item.substr(0, equals), item.substr(equals + 1, dot - equals - 1), item.substr(dot + 1)});
                } else if (!shape.lists.empty()) {
                    fail(where, "backfill columns come before its lists");
                } else if (item.back() == '~') {
                    shape.columns.push_back({item.substr(0, item.size() - 1), true});
                } else {
                    shape.columns.push_back({item, false});
                }
            }
            if (shape.columns.empty())
                fail(where, "backfill: needs its columns");
            for (const BackfillShape& other : tables.back().backfills)
                if (other.variant == shape.variant)
                    fail(where, "one backfill line per variant");
            if (shape.variant == "item" && !shape.lists.empty())
                fail(where, "a backfill item has no lists of its own");
            tables.back().backfills.push_back(shape);
            continue;
        }
        if (tokens[0] == "embed:") {
            if (tokens.size() < 4)
                fail(where, "expected: embed: <link column> <table> <key>[=<column>][:<fallback>] ...");
            Embed e{tokens[1], tokens[2], {}};
            for (size_t k = 3; k < tokens.size(); ++k) {
                std::string item = tokens[k];
                EmbeddedKey key;
                const auto colon = item.find(':');
                key.fallback = colon == std::string::npos ? "null" : item.substr(colon + 1);
                item = item.substr(0, colon);
                const auto equals = item.find('=');
                key.key = item.substr(0, equals);
                key.column = equals == std::string::npos ? key.key : item.substr(equals + 1);
                if (key.key.empty() || key.column.empty() || key.fallback.empty())
                    fail(where, "embed: takes <key>[=<column>][:<fallback>]");
                e.keys.push_back(key);
            }
            tables.back().embeds.push_back(e);
            continue;
        }
        if (tokens[0] == "push" && tokens.size() > 1 && tokens[1].size() > 1 && tokens[1].back() == ':') {
            PushShape shape;
            shape.variant = tokens[1].substr(0, tokens[1].size() - 1);
            if (!std::islower(static_cast<unsigned char>(shape.variant[0]))
                || shape.variant.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
                fail(where, "a push shape's name is lower case letters, digits and _");
            if (tables.back().shapeNamed(shape.variant))
                fail(where, "one push " + shape.variant + ": line per table");
            for (size_t k = 2; k < tokens.size(); ++k) {
                std::string item = tokens[k];
                ShapeKey key;
                const auto equals = item.find('=');
                if (equals != std::string::npos) {
                    key.key = item.substr(0, equals);
                    item = item.substr(equals + 1);
                }
                const auto slash = item.find('/');
                if (slash != std::string::npos) {
                    key.listTable = item.substr(0, slash);
                    key.listVariant = item.substr(slash + 1);
                    if (key.key.empty() || key.listTable.empty() || key.listVariant.empty())
                        fail(where, "a push shape's list is <key>=<child table>/<shape>");
                } else {
                    const auto colon = item.find(':');
                    if (colon != std::string::npos) {
                        key.fallback = item.substr(colon + 1);
                        item = item.substr(0, colon);
                        if (key.fallback.empty())
                            fail(where, "a push shape's key takes [<key>=]<column>[@<date form>][:<value for null>]");
                    }
                    const auto at = item.find('@');
                    if (at != std::string::npos) {
                        key.dateForm = item.substr(at + 1);
                        item = item.substr(0, at);
                        if (key.dateForm != "local" && key.dateForm != "utc" && key.dateForm != "seconds")
                            fail(where, "a date form is @local, @utc or @seconds");
                    }
                    key.column = item;
                    if (key.key.empty())
                        key.key = item;
                    if (key.column.empty())
                        fail(where, "a push shape's key takes [<key>=]<column>[@<date form>][:<value for null>]");
                }
                for (const ShapeKey& other : shape.keys)
                    if (other.key == key.key)
                        fail(where, "push " + shape.variant + ": sends " + key.key + " twice");
                shape.keys.push_back(key);
            }
            if (shape.keys.empty())
                fail(where, "push " + shape.variant + ": needs its keys");
            tables.back().shapes.push_back(shape);
            continue;
        }
        if (tokens[0] == "push:") {
            if (tokens.size() < 2 || !tables.back().pushOrder.empty())
                fail(where, "one push: line of column names per table");
            tables.back().pushOrder.assign(tokens.begin() + 1, tokens.end());
            continue;
        }
        if (tokens.size() < 2)
            fail(where, "expected: <column> <type> ...");
        Column c;
        c.sqlName = tokens[0];
        c.type = tokens[1];
        c.field = camel(c.sqlName, false);
        static const std::set<std::string> types{"text", "integer", "real", "boolean", "datetime"};
        if (!types.count(c.type))
            fail(where, "unknown type " + c.type);
        for (size_t k = 2; k < tokens.size(); ++k) {
            if (tokens[k] == "null")
                c.nullable = true;
            else if (tokens[k] == "default" && k + 1 < tokens.size())
                c.defaultLiteral = tokens[++k];
            else if (tokens[k].rfind("field=", 0) == 0)
                c.field = tokens[k].substr(6);
            else if (tokens[k] == "push=omit")
                c.pushOmit = true;
            else if (tokens[k] == "push=utc")
                c.pushUtc = true;
            else
                fail(where, "unknown column option " + tokens[k]);
        }
        if (c.hasDefault())
            sqlDefault(c, where); // validate early
        if (c.pushUtc && c.type != "datetime")
            fail(where, "push=utc belongs to a datetime column");
        c.pullRule = pullRule;
        tables.back().columns.push_back(c);
    }
    for (const Table& t : tables) {
        if (t.columns.empty())
            fail(file.string(), t.sqlName + " has no columns");
        if (t.columns.size() > 64)
            fail(file.string(), t.sqlName + " has more than 64 columns");
        bool keyFound = false;
        std::set<std::string> names;
        for (const Column& c : t.columns) {
            if (!names.insert(c.sqlName).second)
                fail(file.string(), t.sqlName + "." + c.sqlName + " declared twice");
            keyFound = keyFound || c.sqlName == t.key;
        }
        if (!keyFound)
            fail(file.string(), t.sqlName + " lacks its key column " + t.key);
        std::set<std::string> pushed;
        for (const Embed& e : t.embeds) {
            if (!names.count(e.link))
                fail(file.string(), t.sqlName + " embed: names no column " + e.link);
            if (t.pushOrder.empty())
                fail(file.string(), t.sqlName + " embed: needs a push: line that places its keys");
            for (const EmbeddedKey& k : e.keys)
                if (names.count(k.key) || t.embeddedKey(k.key) != &k)
                    fail(file.string(), t.sqlName + " embed: key " + k.key + " is a column or embedded twice");
        }
        for (const std::string& name : t.pushOrder) {
            if (!names.count(name) && !t.embeddedKey(name))
                fail(file.string(), t.sqlName + " push: names no column " + name);
            if (!pushed.insert(name).second)
                fail(file.string(), t.sqlName + " push: names " + name + " twice");
        }
        if (!t.pushOrder.empty())
            for (const Column& c : t.columns)
                if (c.pushOmit)
                    fail(file.string(), t.sqlName + "." + c.sqlName + ": push=omit beside a push: line");
        for (const BackfillShape& shape : t.backfills)
            for (const BackfillColumn& c : shape.columns) {
                if (!names.count(c.name))
                    fail(file.string(), t.sqlName + " backfill: names no column " + c.name);
                if (c.localDate && columnNamedIn(t.columns, c.name).type != "datetime")
                    fail(file.string(), t.sqlName + "." + c.name + ": a local date (~) belongs to a datetime column");
            }
        for (const PushShape& shape : t.shapes)
            for (const ShapeKey& k : shape.keys) {
                if (k.isList())
                    continue;
                if (!names.count(k.column))
                    fail(file.string(), t.sqlName + " push " + shape.variant + ": names no column " + k.column);
                const Column& c = columnNamedIn(t.columns, k.column);
                if (!k.dateForm.empty() && c.type != "datetime")
                    fail(file.string(), t.sqlName + "." + k.column + ": a date form belongs to a datetime column");
                if (!k.fallback.empty() && !c.nullable)
                    fail(file.string(), t.sqlName + "." + k.column + ": a value for null belongs to a nullable column");
            }
        if (t.pull == "child" && !names.count(t.pullLink))
            fail(file.string(), t.sqlName + " pull=child: names no column " + t.pullLink);
        for (const Column& c : t.columns)
            if (!c.pullRule.empty() && t.pull == "none")
                fail(file.string(), t.sqlName + "." + c.sqlName + " has a pull: rule in a table that is not pulled");
    }
    return tables;
}

// C++ spelling of the value a column holds in a row.
std::string baseType(const Column& c)
{
    if (c.type == "text")
        return "QString";
    if (c.type == "integer")
        return "qint64";
    if (c.type == "real")
        return "double";
    if (c.type == "boolean")
        return "bool";
    return "QDateTime";
}

std::string rowFieldType(const Column& c)
{
    return c.nullable ? "std::optional<" + baseType(c) + ">" : baseType(c);
}

std::string logicalEnum(const Column& c)
{
    if (c.type == "text")
        return "LogicalType::Text";
    if (c.type == "integer")
        return "LogicalType::Integer";
    if (c.type == "real")
        return "LogicalType::Real";
    if (c.type == "boolean")
        return "LogicalType::Boolean";
    return "LogicalType::DateTime";
}

std::string cppString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string columnDefinition(const Column& c)
{
    std::string sqlType = c.type == "text" ? "TEXT" : c.type == "real" ? "REAL" : "INTEGER";
    std::string def = "\"" + c.sqlName + "\" " + sqlType + (c.nullable ? " NULL" : " NOT NULL");
    if (c.hasDefault())
        def += " DEFAULT " + sqlDefault(c, c.sqlName);
    if (c.type == "boolean")
        def += " CHECK (\"" + c.sqlName + "\" IN (0, 1))";
    return def;
}

std::string createStatement(const Table& t)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS \"" + t.sqlName + "\" (";
    for (size_t i = 0; i < t.columns.size(); ++i)
        sql += (i ? ", " : "") + columnDefinition(t.columns[i]);
    return sql + ", PRIMARY KEY (\"" + t.key + "\"));";
}

void writeIfChanged(const fs::path& path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream old;
        old << in.rdbuf();
        if (old.str() == text)
            return;
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        fail(path.string(), "cannot write");
}

// The row types, value types and table classes of one area: a file that works on one area's
// tables includes only that area's header.
std::string areaHeader(const std::vector<Table>& tables, const std::string& area)
{
    std::ostringstream h;
    h << "// Generated from src/database/schema/" << area
      << ".tables; do not edit.\n#pragma once\n\n"
         "#include \"database/table.h\"\n\n";
    for (const Table& t : tables) {
        if (t.area != area)
            continue;
        h << "// " << t.sqlName << "\n";
        h << "struct " << t.rowType << " {\n";
        for (const Column& c : t.columns)
            h << "    " << rowFieldType(c) << " " << c.field << "{};\n";
        h << "\n    bool operator==(const " << t.rowType << "&) const = default;\n";
        h << "    QString toString() const;\n";
        h << "    // Field name to value; a date-time as whole milliseconds since the epoch.\n";
        h << "    QVariantMap toJson() const;\n";
        h << "};\n";
        h << "size_t qHash(const " << t.rowType << "& row, size_t seed = 0);\n\n";

        if (t.hasCompanion) {
            h << "struct " << t.companion << " {\n";
            for (const Column& c : t.columns)
                h << "    Value<" << rowFieldType(c) << "> " << c.field << ";\n";
            h << "    Value<qint64> rowid;\n\n";
            h << "    // The columns required on insert; every other value stays absent.\n";
            h << "    static " << t.companion << " insert(";
            bool firstArg = true;
            for (const Column& c : t.columns) {
                if (!c.requiredOnInsert())
                    continue;
                h << (firstArg ? "" : ", ") << baseType(c) << " " << c.field;
                firstArg = false;
            }
            h << ");\n";
            h << "    ColumnValues toColumns() const;\n";
            h << "    QString toString() const;\n";
            h << "};\n\n";
        }

        const std::string companion = t.hasCompanion ? t.companion : "NoCompanion";
        h << "class " << t.tableClass << " final : public TypedTable<" << t.rowType << ", " << companion << "> {\n";
        h << "public:\n";
        h << "    explicit " << t.tableClass << "(DatabaseBase& db, QString alias = {})\n"
          << "        : TypedTable(db, schema(), std::move(alias))\n    {\n    }\n";
        h << "    static const TableInfo& schema();\n";
        h << "    " << t.rowType << " map(const RowReader& row) const override;\n";
        h << "    " << t.tableClass << " createAlias(const QString& alias) const { return " << t.tableClass
          << "(database(), alias); }\n";
        h << "};\n\n";
    }
    return h.str();
}

// Every area's header and the database class that holds one table object per registry entry.
std::string header(const std::vector<Table>& tables, const std::vector<std::string>& areas)
{
    std::ostringstream h;
    h << "// Generated from src/database/schema/*.tables; do not edit.\n#pragma once\n\n";
    for (const std::string& area : areas)
        h << "#include \"database/schema_" << area << ".h\"\n";
    h << "\n// Declares one table object per registry entry, made on first use, and the registry.\n";
    h << "class GeneratedDatabase : public DatabaseBase {\n";
    h << "public:\n";
    h << "    using DatabaseBase::DatabaseBase;\n";
    h << "    ~GeneratedDatabase() override;\n\n";
    for (const Table& t : tables)
        h << "    " << t.tableClass << "& " << t.accessor << "();\n";
    h << "\n    // Every table in registry order; a new list on each call.\n";
    h << "    std::vector<TableBase*> allSchemaEntities();\n";
    h << "    std::vector<TableBase*> allTables() { return allSchemaEntities(); }\n";
    h << "    static const std::vector<const TableInfo*>& registry();\n\n";
    h << "private:\n";
    for (const Table& t : tables)
        h << "    std::unique_ptr<" << t.tableClass << "> m_" << t.accessor << ";\n";
    h << "};\n";
    return h.str();
}

std::string readExpression(const Column& c, size_t index)
{
    static const std::map<std::string, std::string> readers{
        {"text", "text"}, {"integer", "integer"}, {"real", "real"}, {"boolean", "boolean"}, {"datetime", "dateTime"}};
    std::string name = readers.at(c.type);
    if (c.nullable) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        name = "optional" + name;
    }
    return "row." + name + "(" + std::to_string(index) + ")";
}

std::string source(const std::vector<Table>& tables, const std::string& area)
{
    std::ostringstream s;
    s << "// Generated from src/database/schema/" << area << ".tables; do not edit.\n";
    s << "#include \"database/schema_" << area << ".h\"\n\n";
    for (const Table& t : tables) {
        if (t.area != area)
            continue;
        // Metadata
        s << "const TableInfo& " << t.tableClass << "::schema()\n{\n";
        s << "    static const TableInfo info{\n";
        s << "        " << cppString(t.sqlName) << ", " << cppString(t.accessor) << ", " << cppString(t.rowType) << ", "
          << cppString(t.hasCompanion ? t.companion : "") << ",\n";
        s << "        {\n";
        for (const Column& c : t.columns) {
            s << "            {" << cppString(c.sqlName) << ", " << cppString(c.field) << ", " << logicalEnum(c) << ", "
              << (c.nullable ? "true" : "false") << ", " << cppString(c.hasDefault() ? sqlDefault(c, t.sqlName) : std::string())
              << ", " << cppString(columnDefinition(c)) << "},\n";
        }
        s << "        },\n";
        size_t keyIndex = 0;
        for (size_t i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].sqlName == t.key)
                keyIndex = i;
        s << "        " << keyIndex << ", " << t.order << ",\n";
        s << "        " << cppString(createStatement(t)) << "};\n";
        s << "    return info;\n}\n\n";

        // Row mapping
        s << t.rowType << " " << t.tableClass << "::map(const RowReader& row) const\n{\n";
        s << "    " << t.rowType << " r;\n";
        for (size_t i = 0; i < t.columns.size(); ++i)
            s << "    r." << t.columns[i].field << " = " << readExpression(t.columns[i], i) << ";\n";
        s << "    return r;\n}\n\n";

        // Row text, JSON and hash
        s << "QString " << t.rowType << "::toString() const\n{\n";
        s << "    QString s = QStringLiteral(" << cppString(t.rowType + "(") << ");\n";
        for (size_t i = 0; i < t.columns.size(); ++i)
            s << "    s += QStringLiteral(" << cppString((i ? ", " : "") + t.columns[i].field + ": ") << ") + displayValue("
              << t.columns[i].field << ");\n";
        s << "    return s + u')';\n}\n\n";
        s << "QVariantMap " << t.rowType << "::toJson() const\n{\n    QVariantMap m;\n";
        for (const Column& c : t.columns)
            s << "    m.insert(QStringLiteral(" << cppString(c.field) << "), jsonValue(" << c.field << "));\n";
        s << "    return m;\n}\n\n";
        s << "size_t qHash(const " << t.rowType << "& row, size_t seed)\n{\n    QtPrivate::QHashCombine combine;\n";
        for (const Column& c : t.columns)
            s << "    seed = combine(seed, hashValue(row." << c.field << "));\n";
        s << "    return seed;\n}\n\n";

        if (!t.hasCompanion)
            continue;
        // Value type
        s << t.companion << " " << t.companion << "::insert(";
        bool firstArg = true;
        for (const Column& c : t.columns) {
            if (!c.requiredOnInsert())
                continue;
            s << (firstArg ? "" : ", ") << baseType(c) << " " << c.field << "_";
            firstArg = false;
        }
        s << ")\n{\n    " << t.companion << " c;\n";
        for (const Column& c : t.columns)
            if (c.requiredOnInsert())
                s << "    c." << c.field << " = std::move(" << c.field << "_);\n";
        s << "    return c;\n}\n\n";
        s << "ColumnValues " << t.companion << "::toColumns() const\n{\n    ColumnValues v;\n";
        for (size_t i = 0; i < t.columns.size(); ++i)
            s << "    addColumn(v, " << i << ", " << t.columns[i].field << ");\n";
        s << "    return v;\n}\n\n";
        s << "QString " << t.companion << "::toString() const\n{\n";
        s << "    QString s = QStringLiteral(" << cppString(t.companion + "(") << ");\n";
        for (size_t i = 0; i < t.columns.size(); ++i)
            s << "    s += QStringLiteral(" << cppString((i ? ", " : "") + t.columns[i].field + ": ") << ") + "
              << t.columns[i].field << ".toString();\n";
        s << "    s += QStringLiteral(\", rowid: \") + rowid.toString();\n";
        s << "    return s + u')';\n}\n\n";
    }
    return s.str();
}

std::string registrySource(const std::vector<Table>& tables)
{
    std::ostringstream s;
    s << "// Generated from src/database/schema/*.tables; do not edit.\n";
    s << "#include \"database/schema_tables.h\"\n\n";
    s << "GeneratedDatabase::~GeneratedDatabase() = default;\n\n";
    for (const Table& t : tables) {
        s << t.tableClass << "& GeneratedDatabase::" << t.accessor << "()\n{\n";
        s << "    if (!m_" << t.accessor << ")\n        m_" << t.accessor << " = std::make_unique<" << t.tableClass
          << ">(*this);\n";
        s << "    return *m_" << t.accessor << ";\n}\n\n";
    }
    s << "std::vector<TableBase*> GeneratedDatabase::allSchemaEntities()\n{\n    return {\n";
    for (const Table& t : tables)
        s << "        &" << t.accessor << "(),\n";
    s << "    };\n}\n\n";
    s << "const std::vector<const TableInfo*>& GeneratedDatabase::registry()\n{\n";
    s << "    static const std::vector<const TableInfo*> tables{\n";
    for (const Table& t : tables)
        s << "        &" << t.tableClass << "::schema(),\n";
    s << "    };\n    return tables;\n}\n";
    return s.str();
}

// ---- Sync: the pulled rules and the outgoing payloads --------------------------------------

std::string shortNumber(const std::string& literal)
{
    const double value = std::stod(literal);
    if (value == static_cast<double>(static_cast<long long>(value)))
        return std::to_string(static_cast<long long>(value));
    std::ostringstream out;
    out << value;
    return out.str();
}

// The rule a column gets when its line states none; empty when the column is not pulled.
std::string derivedPullRule(const Table& t, const Column& c)
{
    const bool child = t.pull == "child";
    if (c.sqlName == t.key)
        return child ? "newid" : "always reqtext";
    if (child && c.sqlName == t.pullLink)
        return "parent";
    if (c.sqlName == "tenant_id")
        return "tenant";
    if (c.sqlName == "created_at")
        return {};
    const std::string when = child ? "always" : t.pull;
    const bool hasDefault = c.hasDefault() && !c.nullable;
    if (c.type == "text") {
        std::string rule = when + (c.nullable ? " opttext" : " text");
        if (hasDefault && c.defaultLiteral != "''") {
            std::string text = c.defaultLiteral.substr(1, c.defaultLiteral.size() - 2);
            for (size_t at = text.find("''"); at != std::string::npos; at = text.find("''", at + 1))
                text.erase(at, 1);
            rule += " = " + text;
        }
        return rule;
    }
    if (c.type == "real") {
        std::string rule = when + (c.nullable ? " optreal" : " real");
        if (hasDefault && std::stod(c.defaultLiteral) != 0.0)
            rule += " = " + shortNumber(c.defaultLiteral);
        return rule;
    }
    if (c.type == "integer")
        return when + (c.nullable ? " optint" : " int");
    if (c.type == "boolean")
        return when + " flag";
    return when + " moment else " + (c.nullable ? "null" : "now");
}

// "column : rule", or "column <- keys : rule" when the stated rule begins with its keys.
std::string pullLine(const Table& t, const Column& c)
{
    const std::string rule = c.pullRule.empty() ? derivedPullRule(t, c) : c.pullRule == "-" ? std::string() : c.pullRule;
    if (rule.empty())
        return {};
    return c.sqlName + (rule.rfind("<-", 0) == 0 ? " " : " : ") + rule;
}

std::string pulledSource(const std::vector<Table>& tables)
{
    std::ostringstream s;
    s << "// Generated from src/database/schema/*.tables (pull= and pull:); do not edit.\n";
    s << "#include \"platform/sync/pulled_row_tables.h\"\n\n";
    s << "std::vector<PulledTableText> pulledTableTexts()\n{\n    return {\n";
    for (const Table& t : tables) {
        if (t.pull == "none")
            continue;
        s << "        {" << cppString(t.sqlName) << ",\n         nullptr,\n         {\n";
        for (const Column& c : t.columns) {
            const std::string line = pullLine(t, c);
            if (!line.empty())
                s << "             " << cppString(line) << ",\n";
        }
        s << "         }},\n";
    }
    s << "    };\n}\n";
    return s.str();
}

const Table& tableNamed(const std::vector<Table>& tables, const std::string& name, const std::string& where)
{
    for (const Table& t : tables)
        if (t.sqlName == name)
            return t;
    fail(where, "no table " + name);
}

const Column& columnNamed(const Table& t, const std::string& name)
{
    for (const Column& c : t.columns)
        if (c.sqlName == name)
            return c;
    fail(t.sqlName, "no column " + name);
}

// The wire form of a field's value: dates as text, everything else as it is held.
std::string wireExpression(const Column& c, const std::string& value)
{
    if (c.type != "datetime")
        return value;
    const std::string form = c.pushUtc ? "syncUtcText" : "syncLocalText";
    if (c.nullable)
        return "(" + value + " ? OrderedJson(" + form + "(*" + value + ")) : OrderedJson())";
    return form + "(" + value + ")";
}

struct ListParameters {
    bool rows;
    bool childRows;
};

const ListParameters kListForms[] = {{true, true}, {true, false}, {false, true}, {false, false}};

// ", const CoaAccount* coaAccount": the rows a table's payload embeds fields of.
std::string embedParameters(const std::vector<Table>& tables, const Table& t)
{
    std::string out;
    for (const Embed& e : t.embeds)
        out += ", const " + tableNamed(tables, e.table, t.sqlName + " embed:").rowType + "* " + e.parameter();
    return out;
}

// The embedded tables of a document's child lists, each once: the lists' payloads look the
// embedded rows up by key in one map per table.
std::vector<std::string> embeddedTablesOfLists(const std::vector<Table>& tables, const Table& t)
{
    std::vector<std::string> names;
    for (const auto& list : t.lists)
        for (const Embed& e : tableNamed(tables, list.second, t.sqlName).embeds)
            if (std::find(names.begin(), names.end(), e.table) == names.end())
                names.push_back(e.table);
    return names;
}

std::string lookupParameter(const std::vector<Table>& tables, const std::string& table)
{
    return "const QHash<QString, " + tableNamed(tables, table, "embed:").rowType + ">& " + camel(table, false);
}

std::string listSignature(const std::vector<Table>& tables, const Table& t, ListParameters p)
{
    std::string sig = "OrderedJson syncPayload(const " + (p.rows ? t.rowType : t.companion) + (p.rows ? "& row" : "& values");
    for (const auto& [key, child] : t.lists) {
        const Table& c = tableNamed(tables, child, t.sqlName);
        sig += ", const std::vector<" + (p.childRows ? c.rowType : c.companion) + ">& " + camel(key, false);
    }
    for (const std::string& table : embeddedTablesOfLists(tables, t))
        sig += ", " + lookupParameter(tables, table);
    return sig + ")";
}

std::string fallbackExpression(const std::string& literal, const std::string& where)
{
    if (literal == "null")
        return "OrderedJson()";
    if (literal == "true" || literal == "false")
        return "OrderedJson(" + literal + ")";
    if (literal.size() >= 2 && literal.front() == '\'' && literal.back() == '\'') {
        std::string text = literal.substr(1, literal.size() - 2);
        for (size_t at = text.find("''"); at != std::string::npos; at = text.find("''", at + 1))
            text.erase(at, 1);
        return "OrderedJson(QStringLiteral(" + cppString(text) + "))";
    }
    for (char ch : literal)
        if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-')
            fail(where, "the fallback must be null, true, false, a number or a quoted text, got " + literal);
    return literal.find('.') == std::string::npos ? "OrderedJson(qint64(" + literal + "))" : "OrderedJson(" + literal + ")";
}

// The payload.set line of one pushed name: a column of the row or values, or an embedded field.
std::string pushedLine(const std::vector<Table>& tables, const Table& t, const std::string& name, bool rows)
{
    const Embed* embed = nullptr;
    if (const EmbeddedKey* key = t.embeddedKey(name, &embed)) {
        const Table& other = tableNamed(tables, embed->table, t.sqlName + " embed:");
        const Column& c = columnNamed(other, key->column);
        const std::string p = embed->parameter();
        return "    payload.set(QStringLiteral(" + cppString(name) + "), " + p + " ? OrderedJson("
            + wireExpression(c, p + "->" + c.field) + ") : " + fallbackExpression(key->fallback, t.sqlName) + ");\n";
    }
    const Column& c = columnNamed(t, name);
    if (rows)
        return "    payload.set(QStringLiteral(" + cppString(name) + "), " + wireExpression(c, "row." + c.field) + ");\n";
    return "    if (values." + c.field + ".present())\n        payload.set(QStringLiteral(" + cppString(name) + "), "
        + wireExpression(c, "values." + c.field + ".value()") + ");\n";
}

// The writer of a push shape: syncTillPayload for the shape "till".
std::string shapeFunction(const PushShape& shape)
{
    return "sync" + camel(shape.variant, true) + "Payload";
}

std::string dateFormFunction(const Column& c, const std::string& form)
{
    if (form == "seconds")
        return "syncUtcSecondsText";
    if (form == "utc" || (form.empty() && c.pushUtc))
        return "syncUtcText";
    return "syncLocalText";
}

// The wire form of one shape key's value: its date form, and its value for null.
std::string shapeExpression(const Column& c, const ShapeKey& k, const std::string& value, const std::string& where)
{
    const bool date = c.type == "datetime";
    const std::string form = dateFormFunction(c, k.dateForm);
    if (!c.nullable)
        return date ? form + "(" + value + ")" : value;
    if (!date && k.fallback.empty())
        return value;
    const std::string present = date ? form + "(*" + value + ")" : "*" + value;
    const std::string null = k.fallback.empty() ? "OrderedJson()" : fallbackExpression(k.fallback, where);
    return "(" + value + " ? OrderedJson(" + present + ") : " + null + ")";
}

// From a row or from values; a shape with lists also from the child rows or values.
std::vector<ListParameters> shapeForms(const PushShape& shape)
{
    if (shape.hasLists())
        return {std::begin(kListForms), std::end(kListForms)};
    return {{true, true}, {false, true}};
}

std::string shapeSignature(const std::vector<Table>& tables, const Table& t, const PushShape& shape, ListParameters p)
{
    std::string sig
        = "OrderedJson " + shapeFunction(shape) + "(const " + (p.rows ? t.rowType + "& row" : t.companion + "& values");
    for (const ShapeKey& k : shape.keys)
        if (k.isList()) {
            const Table& c = tableNamed(tables, k.listTable, t.sqlName + " push " + shape.variant + ":");
            sig += ", const std::vector<" + (p.childRows ? c.rowType : c.companion) + ">& " + camel(k.key, false);
        }
    return sig + ")";
}

std::string shapeSource(const std::vector<Table>& tables, const Table& t, const PushShape& shape, ListParameters p)
{
    std::ostringstream s;
    const std::string where = t.sqlName + " push " + shape.variant + ":";
    s << shapeSignature(tables, t, shape, p) << "\n{\n    OrderedJson payload = OrderedJson::object();\n";
    for (const ShapeKey& k : shape.keys) {
        if (k.isList()) {
            const Table& child = tableNamed(tables, k.listTable, where);
            s << "    {\n        OrderedJson list = OrderedJson::array();\n        for (const auto& item : "
              << camel(k.key, false) << ")\n            list.append(" << shapeFunction(*child.shapeNamed(k.listVariant))
              << "(item));\n        payload.set(QStringLiteral(" << cppString(k.key) << "), std::move(list));\n    }\n";
            continue;
        }
        const Column& c = columnNamed(t, k.column);
        if (p.rows)
            s << "    payload.set(QStringLiteral(" << cppString(k.key) << "), " << shapeExpression(c, k, "row." + c.field, where)
              << ");\n";
        else
            s << "    if (values." << c.field << ".present())\n        payload.set(QStringLiteral(" << cppString(k.key) << "), "
              << shapeExpression(c, k, "values." + c.field + ".value()", where) << ");\n";
    }
    s << "    return payload;\n}\n\n";
    return s.str();
}

std::string syncHeader(const std::vector<Table>& tables)
{
    std::ostringstream h;
    h << "// Generated from src/database/schema/*.tables (push=, push:, push <shape>:, embed: and lists=); do not edit.\n#pragma once\n\n";
    h << "#include \"base/ordered_json.h\"\n#include \"database/schema_tables.h\"\n\n#include <QHash>\n\n#include <vector>\n\n";
    h << "// The outgoing sync payload of each table: its pushed columns in payload order, keyed by\n"
         "// column name, a date as local time without a zone unless the column says push=utc, then\n"
         "// the child lists the table embeds. From a row every pushed column; from a value type the\n"
         "// present ones only (an update sends what it changed). A table with embed: takes the rows\n"
         "// it names fields of (null: the fallbacks), and a list of such rows a map of them by key.\n\n";
    h << "QString syncLocalText(const QDateTime& moment);\nQString syncUtcText(const QDateTime& moment);\n";
    h << "// UTC in whole seconds, without milliseconds (a push shape's @seconds).\n";
    h << "QString syncUtcSecondsText(const QDateTime& moment);\n";
    h << "// The payload of a delete, or of a row named by its key alone: {\"id\": id}.\n";
    h << "OrderedJson syncKeyPayload(const QString& id);\n\n";
    h << "template <class Row>\nconst Row* syncEmbedded(const QHash<QString, Row>& rows, const QString& key)\n{\n"
         "    const auto found = rows.constFind(key);\n    return found == rows.cend() ? nullptr : &found.value();\n}\n\n";
    h << "template <class Row>\nconst Row* syncEmbedded(const QHash<QString, Row>& rows, const std::optional<QString>& key)\n{\n"
         "    return key ? syncEmbedded(rows, *key) : nullptr;\n}\n\n";
    for (const Table& t : tables) {
        if (!t.hasCompanion)
            continue;
        const std::string embedded = embedParameters(tables, t);
        h << "// " << t.sqlName << "\n";
        h << "OrderedJson syncPayload(const " << t.rowType << "& row" << embedded << ");\n";
        h << "OrderedJson syncPayload(const " << t.companion << "& values" << embedded << ");\n";
        h << t.companion << " valuesOf(const " << t.rowType << "& row);\n";
        if (!t.lists.empty())
            for (ListParameters p : kListForms)
                h << listSignature(tables, t, p) << ";\n";
        for (const PushShape& shape : t.shapes)
            for (ListParameters p : shapeForms(shape))
                h << shapeSignature(tables, t, shape, p) << ";\n";
        h << "\n";
    }
    return h.str();
}

// The arguments that hand a list item its embedded rows, found in the lookup maps.
std::string embeddedArguments(const Table& child, bool childRows)
{
    std::string out;
    for (const Embed& e : child.embeds) {
        const Column& c = columnNamed(child, e.link);
        const std::string key = childRows ? "item." + c.field : "item." + c.field + ".value()";
        const std::string found = "syncEmbedded(" + camel(e.table, false) + ", " + key + ")";
        out += ", " + (childRows ? found : "item." + c.field + ".present() ? " + found + " : nullptr");
    }
    return out;
}

std::string syncSource(const std::vector<Table>& tables, const std::string& area)
{
    std::ostringstream s;
    s << "// Generated from src/database/schema/" << area << ".tables; do not edit.\n";
    s << "#include \"database/sync_payloads.h\"\n\n";
    for (const Table& t : tables) {
        if (t.area != area || !t.hasCompanion)
            continue;
        const std::vector<std::string> pushed = t.pushedColumns();
        const std::string embedded = embedParameters(tables, t);
        s << "OrderedJson syncPayload(const " << t.rowType << "& row" << embedded
          << ")\n{\n    OrderedJson payload = OrderedJson::object();\n";
        for (const std::string& name : pushed)
            s << pushedLine(tables, t, name, true);
        s << "    return payload;\n}\n\n";
        s << "OrderedJson syncPayload(const " << t.companion << "& values" << embedded
          << ")\n{\n    OrderedJson payload = OrderedJson::object();\n";
        for (const std::string& name : pushed)
            s << pushedLine(tables, t, name, false);
        s << "    return payload;\n}\n\n";
        s << t.companion << " valuesOf(const " << t.rowType << "& row)\n{\n    " << t.companion << " values;\n";
        for (const Column& c : t.columns)
            s << "    values." << c.field << " = row." << c.field << ";\n";
        s << "    return values;\n}\n\n";
        for (const PushShape& shape : t.shapes)
            for (ListParameters p : shapeForms(shape))
                s << shapeSource(tables, t, shape, p);
        if (t.lists.empty())
            continue;
        for (ListParameters p : kListForms) {
            s << listSignature(tables, t, p) << "\n{\n    OrderedJson payload = syncPayload(" << (p.rows ? "row" : "values")
              << ");\n";
            for (const auto& [key, child] : t.lists) {
                const Table& c = tableNamed(tables, child, t.sqlName);
                s << "    {\n        OrderedJson list = OrderedJson::array();\n        for (const auto& item : "
                  << camel(key, false) << ")\n            list.append(syncPayload(item" << embeddedArguments(c, p.childRows)
                  << "));\n";
                s << "        payload.set(QStringLiteral(" << cppString(key) << "), std::move(list));\n    }\n";
            }
            s << "    return payload;\n}\n\n";
        }
    }
    return s.str();
}

// The backfill catalogue: one entry per table with a backfill: line, then one per variant
// ("<table>/<variant>"), in registry order; list items come from their table's "item" shape.
std::string backfillSource(const std::vector<Table>& tables)
{
    const auto columnList = [](const std::vector<BackfillColumn>& columns) {
        std::string out = "{";
        for (size_t i = 0; i < columns.size(); ++i)
            out += std::string(i ? ", " : "") + "{QStringLiteral(" + cppString(columns[i].name) + "), "
                + (columns[i].localDate ? "true" : "false") + "}";
        return out + "}";
    };
    std::ostringstream s;
    s << "// Generated from src/database/schema/*.tables (backfill:); do not edit.\n";
    s << "#include \"platform/sync/backfill_catalogue.h\"\n\n";
    s << "std::vector<PayloadSpec> generatedBackfillSpecs()\n{\n    std::vector<PayloadSpec> specs;\n";
    for (const Table& t : tables)
        for (const BackfillShape& shape : t.backfills) {
            if (shape.variant == "item")
                continue;
            const std::string id = shape.variant.empty() ? t.sqlName : t.sqlName + "/" + shape.variant;
            s << "    specs.push_back({QStringLiteral(" << cppString(id) << "),\n                     QStringLiteral("
              << cppString(t.sqlName) << "),\n                     " << columnList(shape.columns) << ",\n                     {";
            for (size_t i = 0; i < shape.lists.size(); ++i) {
                const BackfillList& list = shape.lists[i];
                const Table& child = tableNamed(tables, list.table, t.sqlName + " backfill:");
                const BackfillShape* item = nullptr;
                for (const BackfillShape& other : child.backfills)
                    if (other.variant == "item")
                        item = &other;
                if (!item)
                    fail(t.sqlName, "backfill list " + list.key + ": " + child.sqlName + " has no backfill item: line");
                columnNamedIn(child.columns, list.link);
                s << (i ? ",\n                      " : "") << "{QStringLiteral(" << cppString(list.key) << "), QStringLiteral("
                  << cppString(child.sqlName) << "), QStringLiteral(" << cppString(list.link) << "),\n                       "
                  << columnList(item->columns) << "}";
            }
            s << "},\n                     PayloadShape::Columns});\n";
        }
    s << "    return specs;\n}\n";
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: schema_gen <output-dir> <file.tables>...\n";
        return 2;
    }
    try {
        const fs::path out = fs::path(argv[1]) / "database";
        std::vector<Table> tables;
        std::vector<std::string> areas;
        for (int i = 2; i < argc; ++i) {
            auto parsed = parseFile(argv[i]);
            areas.push_back(fs::path(argv[i]).stem().string());
            tables.insert(tables.end(), parsed.begin(), parsed.end());
        }
        std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.order < b.order; });
        std::set<std::string> names;
        for (size_t i = 0; i < tables.size(); ++i) {
            if (tables[i].order != static_cast<int>(i) + 1)
                fail("registry",
                     "order numbers must run 1.." + std::to_string(tables.size()) + " without gaps; found "
                         + std::to_string(tables[i].order) + " at position " + std::to_string(i + 1));
            if (!names.insert(tables[i].sqlName).second)
                fail("registry", tables[i].sqlName + " described twice");
        }
        writeIfChanged(out / "schema_tables.h", header(tables, areas));
        for (const std::string& area : areas) {
            writeIfChanged(out / ("schema_" + area + ".h"), areaHeader(tables, area));
            writeIfChanged(out / ("schema_" + area + ".cpp"), source(tables, area));
        }
        writeIfChanged(out / "schema_registry.cpp", registrySource(tables));
        for (const Table& t : tables)
            for (const auto& list : t.lists) {
                const Table& child = tableNamed(tables, list.second, t.sqlName + " lists=");
                if (!child.hasCompanion)
                    fail(t.sqlName, "lists= names " + child.sqlName + ", which has no value type");
            }
        for (const Table& t : tables)
            for (const Embed& e : t.embeds) {
                const Table& other = tableNamed(tables, e.table, t.sqlName + " embed:");
                for (const EmbeddedKey& k : e.keys)
                    columnNamed(other, k.column);
                for (const EmbeddedKey& k : e.keys)
                    fallbackExpression(k.fallback, t.sqlName + "." + k.key);
            }
        for (const Table& t : tables)
            for (const PushShape& shape : t.shapes) {
                const std::string where = t.sqlName + " push " + shape.variant + ":";
                if (!t.hasCompanion)
                    fail(where, t.sqlName + " has no value type");
                for (const ShapeKey& k : shape.keys) {
                    if (!k.fallback.empty())
                        fallbackExpression(k.fallback, where + " " + k.key);
                    if (!k.isList())
                        continue;
                    const Table& child = tableNamed(tables, k.listTable, where);
                    const PushShape* item = child.shapeNamed(k.listVariant);
                    if (!item)
                        fail(where, child.sqlName + " has no push " + k.listVariant + ": line");
                    if (item->hasLists())
                        fail(where, "the list item shape " + child.sqlName + "/" + k.listVariant + " has lists of its own");
                }
            }
        writeIfChanged(out / "schema_pulled.cpp", pulledSource(tables));
        writeIfChanged(out / "schema_backfill.cpp", backfillSource(tables));
        writeIfChanged(out / "sync_payloads.h", syncHeader(tables));
        writeIfChanged(out / "sync_payloads.cpp",
                       "// Generated by tools/schema_gen; do not edit.\n#include \"database/sync_payloads.h\"\n\n"
                       "QString syncLocalText(const QDateTime& moment)\n{\n"
                       "    return moment.toLocalTime().toString(QStringLiteral(\"yyyy-MM-ddTHH:mm:ss.zzz\"));\n}\n\n"
                       "QString syncUtcText(const QDateTime& moment)\n{\n"
                       "    // The calendar's own formatting was the dearest part of a payload: a moment of the\n"
                       "    // years 1 to 9999 is written from its milliseconds, as the calendar writes it.\n"
                       "    constexpr qint64 dayMs = 86400000;\n"
                       "    constexpr qint64 firstMs = -62135596800000; // 0001-01-01T00:00:00Z\n"
                       "    constexpr qint64 endMs = 253402300800000; // 10000-01-01T00:00:00Z\n"
                       "    const qint64 ms = moment.isValid() ? moment.toMSecsSinceEpoch() : endMs;\n"
                       "    if (ms < firstMs || ms >= endMs)\n"
                       "        return moment.toUTC().toString(Qt::ISODateWithMs);\n"
                       "    const qint64 days = (ms >= 0 ? ms : ms - (dayMs - 1)) / dayMs;\n"
                       "    qint64 inDay = ms - days * dayMs;\n"
                       "    // Days to a civil date: 400-year eras of 146097 days counted from 0000-03-01.\n"
                       "    const qint64 z = days + 719468;\n"
                       "    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;\n"
                       "    const qint64 doe = z - era * 146097;\n"
                       "    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;\n"
                       "    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);\n"
                       "    const qint64 mp = (5 * doy + 2) / 153;\n"
                       "    const qint64 day = doy - (153 * mp + 2) / 5 + 1;\n"
                       "    const qint64 month = mp < 10 ? mp + 3 : mp - 9;\n"
                       "    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);\n"
                       "    char16_t text[24] = {u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0', u'T', u'0',\n"
                       "                         u'0', u':', u'0', u'0', u':', u'0', u'0', u'.', u'0', u'0', u'0', u'Z'};\n"
                       "    const auto put = [&text](int at, int width, qint64 value) {\n"
                       "        for (int i = at + width - 1; i >= at; --i, value /= 10)\n"
                       "            text[i] = char16_t(u'0' + value % 10);\n"
                       "    };\n"
                       "    put(0, 4, year);\n"
                       "    put(5, 2, month);\n"
                       "    put(8, 2, day);\n"
                       "    put(11, 2, inDay / 3600000);\n"
                       "    inDay %= 3600000;\n"
                       "    put(14, 2, inDay / 60000);\n"
                       "    inDay %= 60000;\n"
                       "    put(17, 2, inDay / 1000);\n"
                       "    put(20, 3, inDay % 1000);\n"
                       "    return QString(reinterpret_cast<const QChar*>(text), 24);\n}\n\n"
                       "QString syncUtcSecondsText(const QDateTime& moment)\n{\n"
                       "    return moment.toUTC().toString(Qt::ISODate);\n}\n\n"
                       "OrderedJson syncKeyPayload(const QString& id)\n{\n"
                       "    return OrderedJson::object({{QStringLiteral(\"id\"), id}});\n}\n");
        for (const std::string& area : areas)
            writeIfChanged(out / ("sync_payloads_" + area + ".cpp"), syncSource(tables, area));
    } catch (const std::exception& e) {
        std::cerr << "schema_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
