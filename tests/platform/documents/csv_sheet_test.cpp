#include "domain/stock/product_import_reader.h"
#include "platform/documents/document_parsers.h"

#include "preview_fixtures.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

QList<QStringList> csvRows(std::initializer_list<QStringList> rows)
{
    return QList<QStringList>(rows);
}

} // namespace

// One line through the preview's reader and through the product import's, side by side: the
// two agree on quoting inside a quoted field; the preview also chooses ";" or a tab, takes a
// quote as text once a field has begun, and lets a quoted field run over line ends.
TEST(CsvSheet, ReadsRecordsAsTheProductImportDoesWhereTheRulesAgree)
{
    struct Case {
        const char* name;
        QString text;
        QList<QStringList> preview;
        QStringList importCells; // parseCsvLine of the first line; empty when the case is not one line
    };
    const Case cases[] = {
        {"commas", QStringLiteral("a,b,c"), csvRows({{"a", "b", "c"}}), {"a", "b", "c"}},
        {"doubled quotes", QStringLiteral("\"say \"\"hi\"\"\",x"), csvRows({{"say \"hi\"", "x"}}), {"say \"hi\"", "x"}},
        {"the delimiter inside quotes", QStringLiteral("\"a,b\",c"), csvRows({{"a,b", "c"}}), {"a,b", "c"}},
        {"a line ending in the delimiter", QStringLiteral("a,b,"), csvRows({{"a", "b", ""}}), {"a", "b", ""}},
        {"fields are never trimmed", QStringLiteral(" a , b "), csvRows({{" a ", " b "}}), {" a ", " b "}},
        {"Dari and Pashto fields whole", QStringLiteral("نام,د بانک نوم"), csvRows({{"نام", "د بانک نوم"}}), {"نام", "د بانک نوم"}},
        {"semicolons win the first line", QStringLiteral("a;b;c\n1,5;2;3"), csvRows({{"a", "b", "c"}, {"1,5", "2", "3"}}),
         {"a;b;c"}},
        {"tabs win the first line", QStringLiteral("a\tb\tc,d"), csvRows({{"a", "b", "c,d"}}), {"a\tb\tc", "d"}},
        {"a tie goes to the comma", QStringLiteral("a,b;c"), csvRows({{"a", "b;c"}}), {"a", "b;c"}},
        {"no candidate is the comma", QStringLiteral("alone"), csvRows({{"alone"}}), {"alone"}},
        {"delimiters inside quotes are not counted", QStringLiteral("\"a;b;c\",d"), csvRows({{"a;b;c", "d"}}), {"a;b;c", "d"}},
        {"a quote after text is text", QStringLiteral("ab\"c\",d"), csvRows({{"ab\"c\"", "d"}}), {"abc", "d"}},
        {"a quote after a closed quoted part is text", QStringLiteral("\"a\"b\"c\""), csvRows({{"ab\"c\""}}), {"abc"}},
        {"an unterminated quote runs to the end", QStringLiteral("\"a,b\nc"), csvRows({{"a,b\nc"}}), {}},
        {"a quoted line break stays in its field", QStringLiteral("\"one\r\ntwo\",3\n4"), csvRows({{"one\r\ntwo", "3"}, {"4"}}), {}},
        {"\\r\\n, \\r and \\n each end one record", QStringLiteral("a\r\nb\rc\nd\n"), csvRows({{"a"}, {"b"}, {"c"}, {"d"}}), {}},
        {"two bare line breaks", QStringLiteral("\n\n"), csvRows({{""}, {""}}), {}},
        {"an empty text", QString(), csvRows({}), {}},
        {"a leading byte-order mark", QStringLiteral("\uFEFFa;b"), csvRows({{"a", "b"}}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseCsv(c.text), c.preview) << c.name;
        if (!c.importCells.isEmpty()) {
            EXPECT_EQ(parseCsvLine(c.text.section(u'\n', 0, 0)).cells, c.importCells) << c.name;
        }
    }
}

TEST(CsvSheet, DecodesTheBytesAsTheProductImportDoesAndKeepsTheFirstRecords)
{
    const QString text = QStringLiteral("نام;قیمت\nچای;۱۲۰\n");
    const QList<QStringList> rows = csvRows({{"نام", "قیمت"}, {"چای", "۱۲۰"}});
    QStringEncoder little(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder big(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    const QList<std::pair<const char*, QByteArray>> encodings = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16 little-endian", QByteArray(little.encode(text))},
        {"UTF-16 big-endian", QByteArray(big.encode(text))},
    };
    for (const auto& [name, bytes] : encodings)
        EXPECT_EQ(parseCsvFile(bytes), QList<SheetData>({{QString(), rows, 2, false}})) << name;
    // A bad sequence becomes one replacement character and the rest of the field stays.
    EXPECT_EQ(parseCsvFile(QByteArrayLiteral("a\xFF" "b,c")).value(0).rows, csvRows({{"a\uFFFDb", "c"}}));

    QByteArray wide;
    QStringList keptFields;
    for (int field = 0; field < 80; ++field) {
        wide += (field ? "," : "") + QByteArray::number(field);
        if (field < 60)
            keptFields.append(QString::number(field));
    }
    QByteArray lines;
    for (int line = 0; line < 3000; ++line)
        lines += wide + "\n";
    const SheetData sheet = parseCsvFile(lines).value(0);
    EXPECT_EQ(sheet.totalRows, 3000);
    EXPECT_TRUE(sheet.truncated);
    ASSERT_EQ(sheet.rows.size(), 2000);
    EXPECT_EQ(sheet.rows.front(), keptFields);
    EXPECT_EQ(sheet.rows.back(), keptFields);
    EXPECT_EQ(sheet.columnCount(), 60);
    EXPECT_EQ(parseCsvFile(QByteArray()), QList<SheetData>({SheetData{}}));
}
