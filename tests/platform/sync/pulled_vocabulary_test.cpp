/*
 * Checks the rules that turn pulled JSON payloads into column values, first as static tables and
 * then by running them. The registry tests walk the mappings, the dispatch table and the delete
 * cases, and look each table and column name up in the generated schema, so a schema change shows
 * up without a payload being applied. The vocabulary tests parse a rule from its text, read one
 * small payload through it under a fixed context, and compare the outcome with a short notation
 * that is decoded separately. The tests share only constant data and helper functions, so they
 * need no particular order.
 */
#include "platform/sync/apply_engine.h"
#include "platform/sync/pulled_deletes.h"
#include "platform/sync/pulled_row_mapping.h"
#include "pulled_apply_fixture.h"

#include <cmath>
#include <set>

namespace pulled_vocabulary_test {

namespace {

// A linear search by exact SQL name. An unknown name gives null, which the tests use as the sign
// of a missing table, so callers must check the result before using it.
const TableInfo* registered(const QString& name)
{
    for (const TableInfo* table : AppDatabase::registry())
        if (table->sqlName == name)
            return table;
    return nullptr;
}

// Tells whether a rule can hand a null to SQL, which decides whether its column has to be
// nullable. Plain text, real, integer and flag rules turn a JSON null into a default and so count
// as false. A new kind that can give null must be added here, or the default branch hides it from
// the NOT NULL check.
bool yieldsNull(const PulledRule& rule)
{
    switch (rule.kind) {
    case PulledKind::OptionalText:
    case PulledKind::TextForm:
    case PulledKind::OptionalReal:
    case PulledKind::OptionalInteger:
    case PulledKind::WholeNumber:
        return true;
    // For a moment the fallback decides: "else null" stores null for a missing value, while "else
    // now" stores the apply time and "else absent" leaves the column out.
    case PulledKind::Moment:
    case PulledKind::LocalMoment:
        return rule.otherwise == PulledOtherwise::Null;
    default:
        return false;
    }
}

// Every name that reaches SQL is one the generated registry knows, with a kind its column can
// hold: a column the schema lacks or renames fails here instead of dropping a value.
TEST(PulledRegistryTest, EveryMappedNameIsInTheGeneratedRegistry)
{
    // Without this an empty mapping list would let the loop below pass while checking nothing.
    ASSERT_FALSE(allPulledMappings().empty());
    for (const PulledMapping& mapping : allPulledMappings()) {
        ASSERT_NE(registered(mapping.table->sqlName), nullptr) << mapping.id.toStdString();
        bool hasKey = false;
        for (const PulledRule& rule : mapping.rules) {
            const int index = mapping.table->columnIndex(rule.column);
            // The index kept in the rule must agree with a fresh lookup by name, since a stale
            // index would pair the value with another column. It stops the test because the same
            // index selects the column for the checks that follow.
            ASSERT_EQ(index, rule.columnIndex) << mapping.id.toStdString() << "." << rule.column.toStdString();
            const ColumnInfo& column = mapping.table->columns[static_cast<size_t>(index)];
            // An opttext rule on a NOT NULL column fails here, while a text rule on that column
            // passes because it stores empty text for null.
            EXPECT_FALSE(yieldsNull(rule) && !column.nullable)
                << mapping.id.toStdString() << "." << rule.column.toStdString() << " may write null into NOT NULL";
            // One rule aimed at the key column is enough, wherever it stands in the mapping.
            hasKey = hasKey || index == mapping.keyIndex;
        }
        EXPECT_TRUE(hasKey) << mapping.id.toStdString() << " never writes its key";
        // The local tenant is written wherever the table has a tenant, so no row keeps another's.
        if (mapping.table->columnIndex(QStringLiteral("tenant_id")) >= 0) {
            // Looks for the rule that writes the tenant column. The kind matters as much as the
            // presence: a rule that copied the tenant from the payload would be found here and
            // still fail the check on its kind. The search result is tested before it is
            // dereferenced.
            const auto tenant = std::find_if(mapping.rules.begin(), mapping.rules.end(),
                                             [](const PulledRule& r) { return r.column == QLatin1String("tenant_id"); });
            ASSERT_NE(tenant, mapping.rules.end()) << mapping.id.toStdString();
            EXPECT_EQ(tenant->kind, PulledKind::LocalTenant) << mapping.id.toStdString();
        }
    }
    std::set<QString> tables;
    for (const PulledTableCase& c : pulledDispatchTable()) {
        EXPECT_NE(registered(c.table), nullptr) << c.table.toStdString();
        // The insertion reports false for a name already in the set, so a second case for the same
        // table fails.
        EXPECT_TRUE(tables.insert(c.table).second) << c.table.toStdString();
        for (const PulledChildList& list : c.children) {
            // The child is dereferenced for its parent column, so an unknown child table ends the
            // test at once.
            const TableInfo* child = registered(list.table);
            ASSERT_NE(child, nullptr) << list.table.toStdString();
            EXPECT_GE(child->columnIndex(list.parentColumn), 0) << list.table.toStdString();
        }
    }
    // An exact count catches a case that was dropped or added, which the loop above cannot notice.
    // Whoever changes the dispatch table changes this number with it.
    EXPECT_EQ(pulledDispatchTable().size(), 72u);
    std::set<QString> deleted;
    for (const PulledDeleteCase& c : pulledDeleteCases()) {
        EXPECT_NE(registered(c.table), nullptr) << c.table.toStdString();
        EXPECT_TRUE(deleted.insert(c.table).second) << c.table.toStdString();
        // Only the case's own table has to be unique. The tables named in its steps may recur in
        // other cases, and need just to exist and to have the column the step uses.
        for (const PulledDeleteStep& step : c.first) {
            ASSERT_NE(registered(step.table), nullptr) << step.table.toStdString();
            EXPECT_GE(registered(step.table)->columnIndex(step.column), 0) << step.column.toStdString();
        }
    }
    // The cases every device sends, and the five deletions decided here.
    EXPECT_EQ(pulledDeleteCases().size(), 50u);
}

TEST(PulledRegistryTest, EveryCaseAndEveryChildListHasAMapping)
{
    for (const PulledTableCase& c : pulledDispatchTable()) {
        // Cases stored by setting key are exempt from needing a mapping, and the jump skips their
        // child lists too.
        if (c.path == PulledWritePath::BySettingKey)
            continue;
        EXPECT_TRUE(hasPulledMapping(c.table)) << c.table.toStdString();
        for (const PulledChildList& list : c.children)
            EXPECT_TRUE(hasPulledMapping(list.table)) << list.table.toStdString();
    }
}

// The tables the trade and stock services write, each reaching other devices as a change of its
// own or inside its document's payload, with a mapping to store it.
TEST(PulledRegistryTest, EveryTableTheTradeAndStockServicesWriteHasAWayIn)
{
    // The names are typed in by hand, so a table that the services start to write is checked only
    // once it is added here.
    const char* const written[] = {"accounts",
                                   "currency_ledger_entries",
                                   "currency_running_balances",
                                   "inventory_lots",
                                   "journal_entries",
                                   "journal_lines",
                                   "product_imeis",
                                   "product_warehouse_stock",
                                   "products",
                                   "purchase_invoice_items",
                                   "purchase_invoices",
                                   "purchase_return_items",
                                   "purchase_returns",
                                   "sale_additional_services",
                                   "sales_invoice_items",
                                   "sales_invoices",
                                   "sales_return_items",
                                   "sales_returns",
                                   "stock_adjustment_items",
                                   "stock_adjustments",
                                   "stock_movements",
                                   "transit_expenses",
                                   "transit_items",
                                   "transits",
                                   "warehouse_transfer_items",
                                   "warehouse_transfers",
                                   "warehouses",
                                   "estimates",
                                   "estimate_items",
                                   "service_invoices",
                                   "service_invoice_items",
                                   "services",
                                   "product_prices",
                                   "categories",
                                   "brands",
                                   "manufacturers",
                                   "units",
                                   "depot_items",
                                   "depot_stock_ins",
                                   "depot_stock_outs"};
    for (const char* name : written) {
        bool found = false;
        for (const PulledTableCase& c : pulledDispatchTable()) {
            if (c.table == QLatin1String(name))
                found = hasPulledMapping(c.table);
            // A child row travels inside its parent's payload, so it has a way in only when the
            // parent and the child both have a mapping. A top-level table needs just its own.
            for (const PulledChildList& list : c.children)
                if (list.table == QLatin1String(name))
                    found = hasPulledMapping(c.table) && hasPulledMapping(list.table);
        }
        EXPECT_TRUE(found) << name;
    }
}

// Each kind with each JSON type. "fail" marks a change that must fail, "absent" a value left out.
struct KindCase {
    // Rule text: the column, then optionally "<-" with the payload keys to try, a colon, when to
    // write, the kind, and for some kinds a default after "=" or a fallback after "else". Some
    // kinds, such as tenant and newid, stand alone after the colon.
    const char* rule;
    const char* payload; // the object whose key "v" is read
    // Either a bare word (fail, absent, null, now) or a type tag, a colon and the value.
    const char* expected;
};

// The rows fix the rules that are easy to break. "present" leaves the column out only when no key
// exists; an explicit null still counts as present. With several keys the first one that is not
// null wins, and later ones are not looked at. Integers are cut toward zero, so 2.9 gives 2 and
// -2.9 gives -2, and a number too large, such as 1e300, fails. Text is not turned into a number. A
// flag reads anything but true or 1 as 0, and its default serves only null or a missing key.
const KindCase kindCases[] = {
    {"v : always reqtext", R"({"v":"a"})", "text:a"},
    {"v : always reqtext", R"({})", "fail"},
    {"v : always reqtext", R"({"v":null})", "fail"},
    {"v : always reqtext", R"({"v":5})", "fail"},
    {"v : always text", R"({"v":"a"})", "text:a"},
    {"v : always text", R"({"v":null})", "text:"},
    {"v : always text = cashier", R"({})", "text:cashier"},
    {"v : always text", R"({"v":12})", "fail"},
    {"v : always text", R"({"v":true})", "fail"},
    {"v : always text", R"({"v":{"a":1}})", "fail"},
    {"v : always text", R"({"v":["a"]})", "fail"},
    {"v : always opttext", R"({"v":null})", "null"},
    {"v : always opttext", R"({"v":"x"})", "text:x"},
    {"v : always opttext", R"({"v":1})", "fail"},
    {"v : present opttext", R"({})", "absent"},
    {"v : present opttext", R"({"v":null})", "null"},
    {"v : always textform", R"({"v":12})", "text:12"},
    {"v : always textform", R"({"v":12.5})", "text:12.5"},
    {"v : always textform", R"({"v":true})", "text:true"},
    {"v : always textform", R"({"v":{"a":1}})", "text:{\"a\":1}"},
    {"v : always textform", R"({"v":null})", "null"},
    {"v : always textform", R"({"v":"t"})", "text:t"},
    {"v : always real", R"({"v":2.5})", "real:2.5"},
    {"v : always real", R"({"v":3})", "real:3"},
    {"v : always real", R"({"v":null})", "real:0"},
    {"v : always real = 1", R"({})", "real:1"},
    {"v : always real", R"({"v":"2.5"})", "fail"},
    {"v : always real", R"({"v":false})", "fail"},
    {"v : always optreal", R"({"v":null})", "null"},
    {"v : always optreal", R"({"v":-1.25})", "real:-1.25"},
    {"v : always optreal", R"({"v":[1]})", "fail"},
    {"v : always int", R"({"v":2.9})", "int:2"},
    {"v : always int", R"({"v":-2.9})", "int:-2"},
    {"v : always int", R"({"v":null})", "int:0"},
    {"v : always int", R"({"v":"2"})", "fail"},
    {"v : always int", R"({"v":1e300})", "fail"},
    {"v : always optint", R"({"v":null})", "null"},
    {"v : always optint", R"({"v":7})", "int:7"},
    {"v : always whole", R"({"v":5})", "int:5"},
    // Qt's JSON keeps no difference between 5 and 5.0: an integral number is taken.
    {"v : always whole", R"({"v":5.0})", "int:5"},
    {"v : always whole", R"({"v":5.5})", "fail"},
    {"v : always whole", R"({"v":5e-1})", "fail"},
    {"v : always whole", R"({"v":"5"})", "fail"},
    {"v : always whole", R"({"v":null})", "null"},
    {"v : always flag", R"({"v":1})", "int:1"},
    {"v : always flag", R"({"v":1.0})", "int:1"},
    {"v : always flag", R"({"v":true})", "int:1"},
    {"v : always flag", R"({"v":"1"})", "int:0"},
    {"v : always flag", R"({"v":"true"})", "int:0"},
    {"v : always flag", R"({"v":2})", "int:0"},
    {"v : always flag", R"({"v":null})", "int:0"},
    {"v : always flag", R"({"v":{}})", "int:0"},
    {"v : always flag = true", R"({"v":null})", "int:1"},
    {"v : always flag = true", R"({})", "int:1"},
    {"v : always flag = true", R"({"v":0})", "int:0"},
    {"v : always strictflag", R"({"v":true})", "int:1"},
    {"v : always strictflag", R"({"v":1})", "int:0"},
    {"v : always moment else now", R"({"v":"2024-03-05T10:30:00Z"})", "utc:2024-03-05T10:30:00"},
    {"v : always moment else now", R"({"v":"2024-03-05T10:30:00+04:30"})", "utc:2024-03-05T06:00:00"},
    {"v : always moment else now", R"({"v":"2024-03-05T10:30:00.123456Z"})", "utc:2024-03-05T10:30:00"},
    {"v : always moment else now", R"({"v":"2024-03-05T10:30:00"})", "local:2024-03-05T10:30:00"},
    {"v : always moment else now", R"({"v":"2024-03-05 10:30:00"})", "local:2024-03-05T10:30:00"},
    {"v : always moment else now", R"({"v":"2024-03-05"})", "local:2024-03-05T00:00:00"},
    {"v : always moment else now", R"({"v":"not a date"})", "now"},
    {"v : always moment else now", R"({"v":null})", "now"},
    {"v : always moment else null", R"({})", "null"},
    {"v : always moment else absent", R"({"v":"2024-13-45"})", "absent"},
    {"v : always moment else now", R"({"v":1700000000})", "fail"},
    {"v : always localmoment else null", R"({"v":1700000000})", "null"},
    {"v : always localmoment else absent", R"({"v":{}})", "absent"},
    {"v : always localmoment", R"({"v":"2024-03-05T10:30:00Z"})", "utc:2024-03-05T10:30:00"},
    {"v : applytime", R"({"v":"2020-01-01T00:00:00Z"})", "now"},
    {"v : tenant", R"({"v":"other", "tenant_id":"other"})", "text:tenant-local"},
    {"v : newid", R"({"v":"own"})", "text:id-1"},
    {"v : parent", R"({"v":"own"})", "text:parent-1"},
    {"v <- a b : always text", R"({"a":null,"b":"second"})", "text:second"},
    {"v <- a b : always text", R"({"a":"first","b":"second"})", "text:first"},
    {"v <- a b : always text", R"({"a":null})", "text:"},
    {"v <- a b : present text", R"({"b":null})", "text:"},
    {"v <- a b : present text", R"({})", "absent"},
    {"v <- a o.en : always text", R"({"o":{"en":"nested"}})", "text:nested"},
    {"v <- a o.en : always text", R"({"o":null})", "text:"},
    {"v <- a o.en : always text", R"({"o":"flat"})", "fail"},
    {"v <- a o.en : always text", R"({"a":"x","o":"never read"})", "text:x"},
};

// Turns the notation into the value to compare with. The caller must deal with "fail" and "absent"
// first, because neither stands for a stored value.
SqlValue expectedValue(const QString& expected)
{
    // Takes everything after the first colon, so the colons inside a time or a JSON text survive:
    // "utc:2024-03-05T06:00:00" leaves "2024-03-05T06:00:00".
    const QString body = expected.section(QLatin1Char(':'), 1);
    if (expected.startsWith(QLatin1String("text:")))
        return SqlValue(body);
    if (expected.startsWith(QLatin1String("real:")))
        return SqlValue(body.toDouble());
    if (expected.startsWith(QLatin1String("int:")))
        return SqlValue(body.toLongLong());
    // The first ten characters are the date, and the time starts at position 11, past the "T". The
    // row with offset +04:30 expects 06:00 UTC, which is 10:30 less four and a half hours.
    if (expected.startsWith(QLatin1String("utc:")))
        return SqlValue(
            QDateTime(QDate::fromString(body.left(10), Qt::ISODate), QTime::fromString(body.mid(11), Qt::ISODate), Qt::UTC)
                .toSecsSinceEpoch());
    // A text without a zone is expected in local time. The number is worked out in the zone of the
    // machine running the test, so the row holds in whatever zone that is.
    if (expected.startsWith(QLatin1String("local:")))
        return SqlValue(QDateTime(QDate::fromString(body.left(10), Qt::ISODate), QTime::fromString(body.mid(11), Qt::ISODate))
                            .toSecsSinceEpoch());
    if (expected == QLatin1String("now"))
        return SqlValue(kApplyTime.toSecsSinceEpoch());
    // "null" ends here, and so would a mistyped tag, which would then expect null.
    return SqlValue();
}

TEST(PulledVocabularyTest, EachKindWithEachJsonType)
{
    // The tenant, time, new id and parent id are all fixed, so kinds that ignore the payload have
    // exact answers, such as "id-1" for newid even when the payload carries its own value.
    const PulledContext context{kLocalTenant, kApplyTime, [] { return QStringLiteral("id-1"); }, QStringLiteral("parent-1"), {}};
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(std::string(c.rule) + " with " + c.payload);
        // The rule goes through the real parser, so each row tests the text form and the reading
        // together.
        const PulledRule rule = pulledRule(QString::fromUtf8(c.rule));
        const QJsonObject payload = jsonObject(c.payload);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected == QLatin1String("fail")) {
            EXPECT_THROW(readPulledValue(rule, payload, context), PulledValueError);
            continue;
        }
        // An empty optional means the column is not written at all, whereas a null SqlValue inside
        // it means null is written. The branches below keep the two apart.
        const std::optional<SqlValue> got = readPulledValue(rule, payload, context);
        if (expected == QLatin1String("absent")) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        // Reading an empty optional would be undefined, so a missing value ends the test here,
        // with the trace naming the row.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, expectedValue(expected)) << got->toText().toStdString();
    }
}

// The payload puts a recognisable text inside a list where text is due, so a message that printed
// the offending value would contain "secret" and fail.
TEST(PulledVocabularyTest, AFailureNamesTheKeyAndTheTypesButNeverTheValue)
{
    const PulledContext context{kLocalTenant, kApplyTime, {}, {}, {}};
    try {
        readPulledValue(pulledRule(QStringLiteral("password_hash : always opttext")),
                        jsonObject(R"({"password_hash":["secret-hash-value"]})"), context);
        // Reached only if nothing was thrown; without it a reader that accepted the list would let
        // the test pass.
        FAIL() << "a list is no text";
    } catch (const PulledValueError& error) {
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.contains(QLatin1String("\"password_hash\""))) << error.what();
        EXPECT_TRUE(text.contains(QLatin1String("list"))) << error.what();
        EXPECT_FALSE(text.contains(QLatin1String("secret"))) << error.what();
    }
}

TEST(PulledVocabularyTest, MalformedRulesAreRefusedWhenRead)
{
    // In order: no colon, an unknown word for when to write, a moment without a fallback, a
    // fallback on plain text, a false default on a flag, a default on optional text, no word for
    // when to write, and an arrow with no keys.
    const char* const bad[]
        = {"v always text",           "v : sometimes text",     "v : always moment", "v : always text else now",
           "v : always flag = false", "v : always opttext = x", "v : text",          "v <- : always text"};
    // A bad rule throws a logic_error while it is parsed, before there is any payload, unlike the
    // PulledValueError that a bad payload raises.
    for (const char* line : bad)
        EXPECT_THROW(pulledRule(QString::fromUtf8(line)), std::logic_error) << line;
}

TEST(PulledVocabularyTest, IsoLocalGivesLocalTimeForParsableTextOnly)
{
    const std::optional<QDateTime> parsed = SyncNotifier::_isoLocal(QJsonValue(QStringLiteral("2024-03-05T10:30:00Z")));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
    // Compares the instant rather than the clock reading, so the check holds in any time zone
    // although the result is in local time.
    EXPECT_EQ(parsed->toSecsSinceEpoch(), QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC).toSecsSinceEpoch());
    // A number and unparsable text both give an empty result instead of an exception.
    EXPECT_FALSE(SyncNotifier::_isoLocal(QJsonValue(12)).has_value());
    EXPECT_FALSE(SyncNotifier::_isoLocal(QJsonValue(QStringLiteral("soon"))).has_value());
}

} // namespace

} // namespace pulled_vocabulary_test
