#include "base/ordered_json.h"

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
    json.set(QStringLiteral("zeta"), true);
    OrderedJson lines = OrderedJson::array();
    lines.append(OrderedJson::object({{QStringLiteral("account_code"), "1200"}}));
    json.set(QStringLiteral("lines"), lines);
    EXPECT_EQ(json.toJson(), QStringLiteral(R"({"zeta":true,"alpha":"a\"b\\c\n","mid":null,"lines":[{"account_code":"1200"}]})"));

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
    EXPECT_EQ(OrderedJson(qint64(5)).toJson(), QStringLiteral("5"));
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

TEST(OrderedJson, TextsReadBackWhole)
{
    const QString texts[] = {QString(QChar(0xFEFF)) + QStringLiteral("Shop"), QStringLiteral("a\"b\\c\n\u0001"),
                             QString::fromUtf8("دکان ") + QChar(0xFEFF)};
    for (const QString& text : texts) {
        OrderedJson object = OrderedJson::object();
        object.set(text, text);
        const QJsonObject back = QJsonDocument::fromJson(object.toJson().toUtf8()).object();
        EXPECT_EQ(back.value(text).toString(), text) << object.toJson().toStdString();
        EXPECT_EQ(orderedJsonKeys(object.toJson().toUtf8()), QStringList{text});
    }
}
