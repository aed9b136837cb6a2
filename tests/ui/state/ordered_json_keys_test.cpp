/*
 * Checks how texts are quoted as JSON and how an object's top-level keys are listed, with Qt's own
 * JSON reader as the referee. The quoting cases compare exact bytes and then read the written text
 * back through QJsonDocument. The key cases give the expected order by hand, while a table of
 * unusual raw bytes takes its expected keys from QJsonObject. Input that is not an object, or that
 * holds a malformed key, must give an empty list.
 */
#include "base/ordered_json.h"
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

TEST(OrderedJson, EscapesWhatJsonRequiresAndNothingElse)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {"quote", QStringLiteral("say \"hi\""), R"("say \"hi\"")"},
        {"backslash", QStringLiteral("C:\\dir"), R"("C:\\dir")"},
        {"named controls", QStringLiteral("a\nb\tc\rd\be\ff"), R"("a\nb\tc\rd\be\ff")"},
        {"other controls", QString(QChar(0x01)) + QChar(0x1f), R"("\u0001\u001f")"},
        {"nul", QString(QChar(0)), R"("\u0000")"},
        {"slash and delete stay", QStringLiteral("a/b") + QChar(0x7f), QByteArray("\"a/b\x7f\"")},
        {"non-ASCII stays UTF-8", QString::fromUtf8("افغانی €"),
         QByteArray("\"") + QString::fromUtf8("افغانی €").toUtf8() + "\""},
        {"outside the basic plane", QString::fromUtf8("\xF0\x9F\x98\x80"), QByteArray("\"\xF0\x9F\x98\x80\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonQuoted(c.text), c.written) << c.name;
        // and a standard reader gets the same text back, also as a key
        OrderedJson json;
        json.set(c.text, c.text);
        const QJsonObject read = QJsonDocument::fromJson(json.toJson().toUtf8()).object();
        EXPECT_EQ(read.value(c.text).toString(), c.text) << c.name;
    }
}

TEST(OrderedJson, EveryControlCharacterSurvivesAStandardReader)
{
    QString all;
    for (ushort c = 0; c < 0x20; ++c)
        all += QChar(c);
    // A QJsonDocument has an object or an array at its top, so the quoted text is wrapped in
    // brackets and read back as element 0.
    const QByteArray array = "[" + jsonQuoted(all) + "]";
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(array, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << array.constData();
    EXPECT_EQ(read.array().at(0).toString(), all);
}

TEST(OrderedJsonKeys, GivesTopLevelKeysInTextOrder)
{
    struct Case {
        const char* name;
        QByteArray json;
        QStringList keys;
    };
    const Case cases[] = {
        {"plain", R"({"z":"1","a":"2"})", {"z", "a"}},
        {"blanks everywhere", " \n{ \"b\" :\t\"v\" ,\r\n \"a\" : null } ", {"b", "a"}},
        {"nested values skipped", R"({"k":{"inner":[1,{"deep":"}"}]},"j":[",","]"],"i":-1.5e3,"h":true})", {"k", "j", "i", "h"}},
        {"escapes in keys",
         R"({"a\"b":1,"c\\d":2,"\u0041\u00e9":3,"\ud83d\ude00":4,"e\/f":5})",
         {"a\"b", "c\\d", QString::fromUtf8("Aé"), QString::fromUtf8("\xF0\x9F\x98\x80"), "e/f"}},
        {"UTF-8 key", QString::fromUtf8(R"({"کلید":1})").toUtf8(), {QString::fromUtf8("کلید")}},
        {"repeated key once at first place", R"({"a":1,"b":2,"a":3})", {"a", "b"}},
        {"empty object", "{}", {}},
        {"array", R"(["a","b"])", {}},
        {"string", R"("a")", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderedJsonKeys(c.json), c.keys) << c.name;
}

TEST(OrderedJsonKeys, ReadsEveryKeyAsQtsReaderDoes)
{
    // Keys of raw bytes a reader may decode differently: a run after an escape that starts
    // with a byte-order mark, NUL bytes and raw control characters inside the literal.
    const QByteArray bom("\xEF\xBB\xBF");
    struct Case {
        const char* name;
        QByteArray json;
    };
    // The literals with a NUL byte pass their length (7 and 17), because a QByteArray built from a
    // plain C string would stop at that byte.
    const Case cases[] = {
        {"backslash, NUL and controls before a mark", QByteArray("{\"\\\\\0\x01\x1f", 7) + bom + "x\":1}"},
        {"mark right after an escape", "{\"\\n" + bom + "a\":1}"},
        {"mark after an escaped surrogate", "{\"\\ud800\\n\\ud800" + bom + "\":1}"},
        {"mark opening a literal that has escapes", "{\"" + bom + "\\ud800\x1f\\\\\":1}"},
        {"mark opening a literal without escapes", "{\"" + bom + "u/\x01\":1}"},
        {"the same key as a value and a key", "{\"k\":\"" + bom + "\\n\\\\\",\"" + bom + "\\n\\\\\":2}"},
        {"raw NUL and controls only", QByteArray("{\"a\0b\t\x7f\":1,\"\x01\":2}", 17)},
    };
    for (const Case& c : cases) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(c.json, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << c.name;
        // QJsonObject returns its keys sorted and not in text order, so the other list is sorted
        // too. This compares which keys were read, not their order.
        QStringList expected = object.keys();
        QStringList keys = orderedJsonKeys(c.json);
        keys.sort();
        EXPECT_EQ(keys, expected) << c.name;
    }
}

TEST(OrderedJsonKeys, GivesNothingForAKeyTheReaderRefuses)
{
    const QByteArray refused[] = {R"({"\u12":1})", "{\"\xff\":1}", R"({"a)"};
    for (const QByteArray& json : refused)
        EXPECT_EQ(orderedJsonKeys(json), QStringList()) << json.toHex().constData();
}

} // namespace
