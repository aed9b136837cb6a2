/*
 * Checks how CsvWriter escapes a single field, joins rows with line feeds but puts none after the
 * last, and saves the text as UTF-8 with an optional byte order mark. Some tests work on strings
 * alone; those that touch the disk use a temporary folder.
 */
#include "base/csv_writer.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(CsvWriter, QuotesAndNeutralisesFieldsThatWouldBreakTheFileOrRunAsFormulas)
{
    struct Case {
        const char* name;
        QString value;
        QString written;
    };
    // A spreadsheet may run a field as a formula when it starts with =, +, -, @, TAB or CR, so an
    // apostrophe goes in front. It ends up inside any quotes: =1,2 becomes "'=1,2". A TAB alone
    // needs no quotes, a CR does.
    const Case cases[] = {
        {"a plain value stays as it is", QStringLiteral("Karim"), QStringLiteral("Karim")},
        {"a comma is quoted", QStringLiteral("Ahmadi, Karim"), QStringLiteral("\"Ahmadi, Karim\"")},
        {"a quote is doubled inside quotes", QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {"a line break is quoted", QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {"a leading = is neutralised", QStringLiteral("=SUM(A1)"), QStringLiteral("'=SUM(A1)")},
        {"a leading + is neutralised", QStringLiteral("+93700"), QStringLiteral("'+93700")},
        {"a leading - is neutralised", QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {"a leading @ is neutralised", QStringLiteral("@cmd"), QStringLiteral("'@cmd")},
        {"neutralised and quoted", QStringLiteral("=1,2"), QStringLiteral("\"'=1,2\"")},
        {"a leading TAB is neutralised", QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
        {"a leading CR is neutralised and quoted", QStringLiteral("\r=1+1"), QStringLiteral("\"'\r=1+1\"")},
        {"an inner = is left alone", QStringLiteral("a=b"), QStringLiteral("a=b")},
        {"an empty value stays empty", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvWriter::field(c.value), c.written) << c.name;
}

// A suite name of its own, as GoogleTest does not allow TEST and TEST_F in one suite.
class CsvWriterFile : public TempFolderTest {};

TEST_F(CsvWriterFile, WritesLinesWithoutATrailingLineFeedInUtf8AndReplacesTheFile)
{
    CsvWriter writer;
    writer.addRow({QStringLiteral("#"), QStringLiteral("Name")});
    writer.addRow({QStringLiteral("1"), QStringLiteral("احمد, کریم")});
    EXPECT_EQ(writer.text(), QStringLiteral("#,Name\n1,\"احمد, کریم\""));

    const QString file = path(QStringLiteral("out.csv"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new text, so a save that did not truncate would leave its tail behind.
    old.write("an older and much longer export that must not survive");
    old.close();
    ASSERT_TRUE(writer.save(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), writer.text());
}

TEST(CsvWriter, ARowOfOneEmptyFieldIsWrittenSoItReadsBackAsAField)
{
    CsvWriter writer;
    writer.addRow({QStringLiteral("a")});
    // A lone empty field would give a blank line, which readers may skip, so it is written as two
    // quotes. With two empty fields the comma already marks the row.
    writer.addRow({QString()});
    writer.addRow({QString(), QString()});
    writer.addRow({QStringLiteral("b")});
    EXPECT_EQ(writer.text(), QStringLiteral("a\n\"\"\n,\nb"));
}

TEST_F(CsvWriterFile, ReportsAFileThatCannotBeWritten)
{
    CsvWriter writer;
    writer.addRow({QStringLiteral("x")});
    EXPECT_FALSE(writer.save(path(QStringLiteral("missing-folder/out.csv"))));
}

TEST_F(CsvWriterFile, TheMarkOptionPrefixesTheUtf8TextEvenWhenItIsPlainAscii)
{
    CsvWriter writer;
    writer.addRow({QStringLiteral("Name")});
    // The N ends the hex escape; a letter from A to F there would be read as part of it.
    EXPECT_EQ(CsvWriter::bytes(QStringLiteral("Name"), CsvWriter::Bom::utf8), QByteArray("\xEF\xBB\xBFName"));
    EXPECT_EQ(CsvWriter::bytes(QStringLiteral("چای"), CsvWriter::Bom::none), QStringLiteral("چای").toUtf8());
    const QString file = path(QStringLiteral("marked.csv"));
    ASSERT_TRUE(writer.save(file, CsvWriter::Bom::utf8));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\xEF\xBB\xBFName"));
}
