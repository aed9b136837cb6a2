/*
 * Pins down the exact text OrderedJson writes and proves that Qt's reader gets the same values
 * back. Small cases fix the key order, number format and escapes by literal comparison. Larger
 * ones build the same data twice, as OrderedJson and as QJsonObject, and compare after a round
 * trip through UTF-8. A sweep over the 16-bit character codes then compares the writer with
 * itself, so its last lines anchor a few results to fixed texts.
 */
#include "base/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(OrderedJson, KeepsKeyOrderAndReplacesInPlace)
{
    OrderedJson json;
    json.set(QStringLiteral("zeta"), 1)
        .set(QStringLiteral("alpha"), QStringLiteral("a\"b\\c\n"))
        .set(QStringLiteral("mid"), nullptr);
    // Setting a key again changes its value but not its place: "zeta" goes from 1 to true and
    // still comes first in the text below.
    json.set(QStringLiteral("zeta"), true);
    OrderedJson lines = OrderedJson::array();
    lines.append(OrderedJson::object({{QStringLiteral("account_code"), "1200"}}));
    json.set(QStringLiteral("lines"), lines);
    EXPECT_EQ(json.toJson(), QStringLiteral(R"({"zeta":true,"alpha":"a\"b\\c\n","mid":null,"lines":[{"account_code":"1200"}]})"));

    // The copy is edited and the original read afterwards, so storage shared between the two
    // without detaching would show "false" here.
    OrderedJson copy = json;
    copy.set(QStringLiteral("zeta"), false);
    EXPECT_EQ(json.find(QStringLiteral("zeta"))->toJson(), QStringLiteral("true")) << "copies do not share edits";
}

TEST(OrderedJson, NumbersPrintAsThePlatformDoes)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole doubles keep a ".0" so that they stay distinct from integers. The exponent form begins
    // at 1e21 on the large side, as 1e20 is still written out, and below 1e-6 on the small side,
    // as 1e-6 prints as 0.000001 but 1.5e-7 keeps its exponent.
    const Case cases[] = {{100.0, "100.0"},
                          {0.0, "0.0"},
                          {-2.0, "-2.0"},
                          {0.014, "0.014"},
                          {1.5, "1.5"},
                          {0.1 + 0.2, "0.30000000000000004"},
                          {1e21, "1e+21"},
                          {1.5e-7, "1.5e-7"},
                          {-2.5e-12, "-2.5e-12"},
                          {1e-6, "0.000001"},
                          {1e20, "100000000000000000000.0"},
                          {2.5e22, "2.5e+22"},
                          {123456.789, "123456.789"}};
    for (const Case& c : cases)
        EXPECT_EQ(OrderedJson::formatNumber(c.value), QString::fromLatin1(c.text)) << c.text;
    // A qint64 prints without a decimal part, unlike the double 100.0 above.
    EXPECT_EQ(OrderedJson(qint64(5)).toJson(), QStringLiteral("5"));
    // JSON has no notation for NaN, so formatting it throws instead of producing text that a
    // reader would refuse.
    EXPECT_THROW(OrderedJson::formatNumber(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

TEST(OrderedJson, TextsAreWrittenWithTheirEscapesInPlace)
{
    // The outbox and the trail store these texts: every character stays, in order.
    const struct {
        QString text;
        QString written;
    } cases[] = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("Tea 5"), QStringLiteral("\"Tea 5\"")},
        {QStringLiteral("\"quoted\""), QStringLiteral("\"\\\"quoted\\\"\"")},
        {QStringLiteral("a\\b\nc\rd\te\bf\fg"), QStringLiteral("\"a\\\\b\\nc\\rd\\te\\bf\\fg\"")},
        {QStringLiteral("\u0001x\u001f"), QStringLiteral("\"\\u0001x\\u001f\"")},
        {QString(QChar(0xFEFF)) + QStringLiteral("Shop") + QChar(0xFEFF), QStringLiteral("\"\\ufeffShop\\ufeff\"")},
        {QString::fromUtf8("دکان \"۱\""), QString::fromUtf8("\"دکان \\\"۱\\\"\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderedJson(c.text).toJson(), c.written) << c.text.toStdString();
}

// Long and nested values, their escapes falling anywhere in the text as it grows, read back
// as the platform's own reader reads them.
TEST(OrderedJson, LongAndNestedValuesReadBackWhole)
{
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("\n"),
                              QStringLiteral("\u0002"), QString::fromUtf8("د"), QStringLiteral("\t")};
    OrderedJson root = OrderedJson::object();
    QJsonObject expected;
    OrderedJson list = OrderedJson::array();
    QJsonArray expectedList;
    QString text;
    for (int n = 0; n < 300; ++n) {
        // There are seven pieces. For n = 0 to 6 the index runs 0, 5, 3, 1, 6, 4, 2, and n / 7
        // then shifts the start by one for each further round, so escapes fall at changing
        // distances as the text grows.
        text += pieces[(n * 5 + n / 7) % std::size(pieces)];
        // The number keeps the keys distinct, and a quote on each eleventh key makes the key
        // itself need an escape.
        const QString key = QStringLiteral("k%1").arg(n) + (n % 11 == 0 ? QStringLiteral("\"") : QString());
        root.set(key, text);
        expected.insert(key, text);
        OrderedJson item = OrderedJson::object();
        item.set(QStringLiteral("n"), qint64(n) * (n % 2 ? -1 : 1) * 1000003);
        // Eighths are exact in binary, so the values can be compared for equality after the round
        // trip.
        item.set(QStringLiteral("x"), n / 8.0);
        item.set(QStringLiteral("b"), n % 3 == 0);
        item.set(QStringLiteral("z"), OrderedJson());
        // The prefix is 0 to 16 characters long; when n is a multiple of 17 it is the empty text.
        item.set(QStringLiteral("t"), text.left(n % 17));
        list.append(item);
        expectedList.append(QJsonObject{{QStringLiteral("n"), qint64(n) * (n % 2 ? -1 : 1) * 1000003},
                                        {QStringLiteral("x"), n / 8.0},
                                        {QStringLiteral("b"), n % 3 == 0},
                                        {QStringLiteral("z"), QJsonValue()},
                                        {QStringLiteral("t"), text.left(n % 17)}});
    }
    root.set(QStringLiteral("lines"), list);
    expected.insert(QStringLiteral("lines"), expectedList);
    const QString written = root.toJson();
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(written.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // QJsonObject compares by key and value, so this says nothing about order.
    EXPECT_EQ(back.object(), expected);
    // None of the pieces contains a NUL, so one found here could only have been put in by the
    // writer.
    EXPECT_FALSE(written.contains(QChar(0)));
    // "lines" was set last, so its value runs from just after the 8 characters of "lines": with
    // its quotes up to the closing brace, which chopped(1) removes.
    EXPECT_EQ(list.toJson(), written.mid(written.indexOf(QStringLiteral("\"lines\":")) + 8).chopped(1));
}

// Every character is written the same alone and inside a long run of plain ones, wherever it
// stands in the run: the long texts are scanned several characters at a time.
TEST(OrderedJson, EveryCharacterIsWrittenAloneAsInALongText)
{
    // The loop covers single UTF-16 units, lone surrogates included, so the comparison stays on
    // QString: converting to UTF-8 would lose those.
    for (int code = 0; code <= 0xFFFF; ++code) {
        const QChar c(static_cast<char16_t>(code));
        const QString alone = OrderedJson(QString(c)).toJson();
        const QString written = alone.mid(1, alone.size() - 2);
        // The offsets lie at and next to multiples of 8, where a scan that takes several
        // characters at a time changes blocks. The 17 letters behind the character keep it away
        // from the end of the text.
        for (const int at : {0, 5, 7, 8, 15, 16}) {
            const QString text = QString(at, u'a') + c + QString(17, u'b');
            const QString expected = u'"' + QString(at, u'a') + written + QString(17, u'b') + u'"';
            const QString got = OrderedJson(text).toJson();
            if (got != expected) {
                ADD_FAILURE() << "character " << code << " at " << at << ": " << got.toStdString();
                // Stops at the first mismatch, since one fault could otherwise report up to
                // 393,216 failures.
                return;
            }
        }
    }
    // The loop above would also pass if a character were wrong in both places, so these lines fix
    // the absolute result. U+FEFE differs from U+FEFF by one and must stay unescaped.
    EXPECT_EQ(OrderedJson(QString(QChar(0xFEFF))).toJson(), QStringLiteral("\"\\ufeff\""));
    EXPECT_EQ(OrderedJson(QString(QChar(0xFEFE))).toJson(), QStringLiteral("\"") + QChar(0xFEFE) + u'"');
    EXPECT_EQ(OrderedJson(QString(QChar(0x1F))).toJson(), QStringLiteral("\"\\u001f\""));
}

TEST(OrderedJson, TextsReadBackWhole)
{
    const QString texts[] = {QString(QChar(0xFEFF)) + QStringLiteral("Shop"), QStringLiteral("a\"b\\c\n\u0001"),
                             QString::fromUtf8("دکان ") + QChar(0xFEFF)};
    for (const QString& text : texts) {
        OrderedJson object = OrderedJson::object();
        // The text serves as key and as value, so both paths through the writer are read back.
        object.set(text, text);
        const QJsonObject back = QJsonDocument::fromJson(object.toJson().toUtf8()).object();
        EXPECT_EQ(back.value(text).toString(), text) << object.toJson().toStdString();
        EXPECT_EQ(orderedJsonKeys(object.toJson().toUtf8()), QStringList{text});
    }
}
