/*
 * Checks the import path from raw bytes to cell values: ImportLineReader cuts a device into
 * decoded lines, parseCsvLine splits a line into cells, resolveImportColumns maps fields to cell
 * positions, and cell() reads a field through that map. The reader tests repeat the same bytes
 * with several chunk sizes, because where a read ends must not change the lines. The last test
 * runs random input through the reader and parser, then compares rows written by CsvWriter with
 * what is read back.
 */
#include "base/csv_writer.h"
#include "domain/stock/product_import_reader.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Drains a reader that takes its input in reads of the given chunk size. Each call also checks
// that bytesRead() ends at the full input size, so marks, line ends and the dropped part of a long
// line must be counted too.
QList<ImportLine> readLines(const QByteArray& bytes, qsizetype chunk)
{
    // QBuffer needs a non-const array and keeps a pointer to it, so this copy is declared first
    // and outlives the buffer.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    ImportLineReader reader(buffer, chunk);
    QList<ImportLine> lines;
    // A blank line comes back as a value with empty text; only an empty optional ends the loop.
    while (std::optional<ImportLine> line = reader.next())
        lines.append(*line);
    EXPECT_EQ(reader.bytesRead(), bytes.size());
    return lines;
}

QStringList texts(const QList<ImportLine>& lines)
{
    QStringList out;
    for (const ImportLine& line : lines)
        out.append(line.text);
    return out;
}

// Writes the byte order mark, then two bytes for each UTF-16 unit. U+0686 becomes 06 86 in big
// endian and 86 06 in little endian. A surrogate pair is two QChars and needs no special case.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// A header of 17 columns and one sample row, with no line end after the last. ResolveImportColumns
// expects heading number f to land on field number f, so the column order here has to follow
// ImportField.
const QString kTemplate = QStringLiteral(
    "Name,Generic Name,Barcode,SKU,Category,Brand,Manufacturer,Unit 1 (largest),Unit 2,Unit 2 per Unit 1,Unit 3,"
    "Unit 3 per Unit 1,Buy Price (per Unit 1),Sell Price (per Unit 1),Opening Quantity (per Unit 1),Low Stock Threshold,"
    "Product Type\nSample Product,د بېلګې محصول,1234567890123,SKU-001,General,Nike,Vietnam Factory,Carton,Dozen,12,Piece,144,"
    "10.00,15.00,100,5,Finished Goods");

} // namespace

TEST(ImportLineReader, EveryEncodingAndEveryChunkSizeGiveTheSameLines)
{
    // A surrogate pair (U+1F4E6) and Dari text, with every kind of line end and a blank line.
    const QString text = QStringLiteral("Name,Qty\r\nچای 📦,3\rBolts,\"4,5\"\n\nlast");
    // The reader leaves quotes in place, since splitting is the parser's work. The two line ends
    // in a row give the empty entry, and the last line counts although nothing ends it.
    const QStringList expected{QStringLiteral("Name,Qty"), QStringLiteral("چای 📦,3"), QStringLiteral("Bolts,\"4,5\""), QString(),
                               QStringLiteral("last")};
    struct Case {
        const char* name;
        QByteArray bytes;
        // A UTF-8 mark stays in the text of the first line as U+FEFF, while a UTF-16 mark is used
        // up in choosing the encoding.
        QString firstLine;
    };
    const Case cases[] = {
        {"UTF-8", text.toUtf8(), QStringLiteral("Name,Qty")},
        {"UTF-8 with a mark", CsvWriter::bytes(text, CsvWriter::Bom::utf8), QStringLiteral("\uFEFFName,Qty")},
        {"UTF-16 LE", utf16(text, false), QStringLiteral("Name,Qty")},
        {"UTF-16 BE", utf16(text, true), QStringLiteral("Name,Qty")},
    };
    for (const Case& c : cases) {
        // The emoji takes four bytes in both encodings, so chunks of 1 to 3 must split it. A chunk
        // of 1 also parts \r from \n, which must still end one line and not two.
        for (qsizetype chunk = 1; chunk <= 7; ++chunk) {
            const QList<ImportLine> lines = readLines(c.bytes, chunk);
            QStringList want = expected;
            want.front() = c.firstLine;
            EXPECT_EQ(texts(lines), want) << c.name << " chunk " << chunk;
            for (const ImportLine& line : lines)
                EXPECT_FALSE(line.invalidEncoding || line.tooLong) << c.name << " chunk " << chunk;
        }
    }
}

TEST(ImportLineReader, MarksBadBytesAndCutsLongLinesWithoutHoldingThem)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // One flag for each expected line, so comparing the lists checks the line count as well.
        // The good lines around a bad one show that the flag stays with its own line.
        QList<bool> invalid;
    };
    // Arrays with zero bytes pass their length, because the constructor would otherwise stop at
    // the first zero. The UTF-16 literal is split so that the letters a and b are not read as more
    // hex digits of the escape before them. The case without a mark gives two valid lines, as a
    // zero byte is legal UTF-8.
    const Case cases[] = {
        {"a lone continuation byte", QByteArray("ok\nbad\x80x\nok"), {false, true, false}},
        {"a truncated sequence at the end", QByteArray("ok\nbad\xD8"), {false, true}},
        {"an overlong encoding", QByteArray("\xC0\xAF\nok"), {true, false}},
        {"a surrogate encoded in UTF-8", QByteArray("\xED\xA0\x80\nok"), {true, false}},
        {"an unpaired UTF-16 half",
         QByteArray("\xFF\xFE"
                    "a\x00\x00\xD8\n\x00"
                    "b\x00",
                    10),
         {true, false}},
        {"a UTF-16 file without a mark reads as UTF-8", QByteArray("a\x00\n\x00", 4), {false, false}},
    };
    for (const Case& c : cases) {
        // 64 is longer than any case above, so it reads each one whole, while 1 and 3 cut through
        // the bad sequences.
        for (qsizetype chunk : {1, 3, 64}) {
            const QList<ImportLine> lines = readLines(c.bytes, chunk);
            QList<bool> invalid;
            for (const ImportLine& line : lines)
                invalid.append(line.invalidEncoding);
            EXPECT_EQ(invalid, c.invalid) << c.name << " chunk " << chunk;
        }
    }

    // A file without a line end far over the cap: the line keeps only the cap.
    QByteArray huge(ImportLineReader::kMaxLineBytes * 3, 'a');
    huge.append("\nnext");
    const QList<ImportLine> lines = readLines(huge, 4096);
    // Stops the test here if the count is wrong, since the indexing below would run past the list.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].tooLong);
    // The text is plain ASCII, so the cap in bytes equals the length in characters.
    EXPECT_EQ(lines[0].text.size(), ImportLineReader::kMaxLineBytes);
    EXPECT_EQ(lines[1].text, QStringLiteral("next"));
    EXPECT_FALSE(lines[1].tooLong);
}

TEST(ImportLineReader, BlankLinesBeforeTheHeaderAreSkippedAndAnEmptyFileHasNoFirstLine)
{
    // Nothing at all, lines of blanks and tabs, and a lone mark must each count as having no first
    // line. The chunk of 2 below splits the three-byte mark.
    for (const QByteArray& blank : {QByteArray(), QByteArray("\n \r\n\t\n"), QByteArray("\xEF\xBB\xBF")}) {
        QByteArray data = blank;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        ImportLineReader reader(buffer, 2);
        EXPECT_FALSE(firstNonEmptyLine(reader)) << blank.toHex().constData();
    }
    // The mark belongs to the first blank line and is skipped with it, so the header comes out
    // without U+FEFF.
    QByteArray data = CsvWriter::bytes(QStringLiteral("\n\n  \nName,SKU\nTea,1"), CsvWriter::Bom::utf8);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    ImportLineReader reader(buffer, 3);
    const std::optional<ImportLine> first = firstNonEmptyLine(reader);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, QStringLiteral("Name,SKU"));
}

TEST(ParseCsvLine, SplitsQuotesAndCommasAsAFileWritesThem)
{
    struct Case {
        const char* name;
        QString line;
        QStringList cells;
        bool unclosed;
    };
    // A quote may open in mid-cell: in ab"c,d"e,f it opens after ab, keeps the comma, closes after
    // d, and e joins on, giving abc,de and f. A trailing comma adds an empty cell, so a,,b, has
    // four. An open quote takes in the rest of the line, commas included.
    const Case cases[] = {
        {"a quoted comma stays", QStringLiteral("\"Bolts, M8\",2"), {QStringLiteral("Bolts, M8"), QStringLiteral("2")}, false},
        {"a doubled quote is one", QStringLiteral("\"say \"\"hi\"\"\""), {QStringLiteral("say \"hi\"")}, false},
        {"empty cells", QStringLiteral("a,,b,"), {QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}, false},
        {"a quote across cells joins them",
         QStringLiteral("ab\"c,d\"e,f"),
         {QStringLiteral("abc,de"), QStringLiteral("f")},
         false},
        {"an empty line is one empty cell", QString(), {QString()}, false},
        {"blanks are kept", QStringLiteral(" a , b "), {QStringLiteral(" a "), QStringLiteral(" b ")}, false},
        {"an open quote is reported", QStringLiteral("\"Bolts, M8,2"), {QStringLiteral("Bolts, M8,2")}, true},
    };
    for (const Case& c : cases) {
        const ParsedCsvLine parsed = parseCsvLine(c.line);
        EXPECT_EQ(parsed.cells, c.cells) << c.name;
        EXPECT_EQ(parsed.unclosedQuote, c.unclosed) << c.name;
    }
}

TEST(ResolveImportColumns, RecognisesHeadersLooselyAndFallsBackToFixedPositions)
{
    const ResolvedImportColumns tmpl = resolveImportColumns(parseCsvLine(kTemplate.section(u'\n', 0, 0)).cells);
    EXPECT_TRUE(tmpl.header);
    for (int f = 0; f < kImportFieldCount; ++f)
        EXPECT_EQ(tmpl.columns.index[size_t(f)], f) << importFieldKey(ImportField(f)).toStdString();

    // These two cells do not make a header, so the row is data and fields take their fixed
    // positions. That puts type at 16 even though the row has only two cells.
    const ResolvedImportColumns data = resolveImportColumns({QStringLiteral("Product Name"), QStringLiteral("Product Type")});
    EXPECT_FALSE(data.header);
    EXPECT_EQ(data.columns.of(ImportField::type), 16);
    EXPECT_EQ(cell({QStringLiteral("Product Name"), QStringLiteral("Product Type")}, data.columns, ImportField::name),
              QStringLiteral("Product Name"));

    // Title is not known as a name, yet the other headings make this a header. The name field must
    // then stay unset and not fall back to position 0, which would read titles as names.
    const ResolvedImportColumns noName = resolveImportColumns(
        {QStringLiteral("Title"), QStringLiteral("Barcode"), QStringLiteral("SKU"), QStringLiteral("Category")});
    EXPECT_TRUE(noName.header);
    EXPECT_FALSE(noName.columns.of(ImportField::name));
    EXPECT_EQ(noName.columns.of(ImportField::category), 3);

    struct Case {
        QString header;
        ImportField field;
    };
    // Each heading stands second after Name, so its field must resolve to 1. For fields whose
    // fixed position is elsewhere, this shows that the heading itself was matched.
    const Case singles[]
        = {{QStringLiteral("Unit"), ImportField::unit1},   {QStringLiteral("Base Unit"), ImportField::unit1},
           {QStringLiteral("Unit 1"), ImportField::unit1}, {QStringLiteral("Cost"), ImportField::buy},
           {QStringLiteral("Retail"), ImportField::sell},  {QStringLiteral("Sale Price"), ImportField::sell},
           {QStringLiteral("Stock"), ImportField::qty},    {QStringLiteral("نام پښتو Name PS"), ImportField::nameAr}};
    for (const Case& c : singles) {
        const ResolvedImportColumns r = resolveImportColumns({QStringLiteral("Name"), c.header});
        EXPECT_EQ(r.columns.of(c.field), 1) << c.header.toStdString();
    }
    EXPECT_EQ(cell({QStringLiteral("a")}, tmpl.columns, ImportField::sku), QString()) << "a short row reads empty";
}

TEST(ImportCell, TakesOffTheApostropheAnExportAddedAndParsesOnlyPlainDecimals)
{
    ImportColumns columns;
    // Relies on ImportField::name being field 0: the name is read from the first cell.
    columns.index[0] = 0;
    // The outer blanks go first, then the apostrophe, because a minus follows it. In 'quoted' a
    // plain letter follows, so both apostrophes stay.
    EXPECT_EQ(cell({QStringLiteral(" '-B8 ")}, columns, ImportField::name), QStringLiteral("-B8"));
    EXPECT_EQ(cell({QStringLiteral("'=SUM(A1)")}, columns, ImportField::name), QStringLiteral("=SUM(A1)"));
    EXPECT_EQ(cell({QStringLiteral("'quoted'")}, columns, ImportField::name), QStringLiteral("'quoted'"));

    EXPECT_EQ(parseImportNumber(QStringLiteral("10.50")), 10.5);
    EXPECT_EQ(parseImportNumber(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(parseImportNumber(QStringLiteral(".5")), 0.5);
    // Bad text gives no value at all: 1,000 must not pass as 1, nor an empty cell as 0.
    for (const char* bad : {"1,000", "1e3", "inf", "nan", "12abc", "", "-", "."})
        EXPECT_FALSE(parseImportNumber(QString::fromLatin1(bad))) << bad;
}

// Random bytes and mutations of the template through the reader and parser: nothing crashes
// or hangs, the lines do not depend on the chunk size, and what CsvWriter writes reads back.
TEST(ImportReaderFuzz, SeededRunsAgreeAcrossChunkSizesAndReadBackWrittenRows)
{
    const quint32 seed = qEnvironmentVariableIsSet("IMPORT_FUZZ_SEED") ? quint32(qEnvironmentVariableIntValue("IMPORT_FUZZ_SEED"))
                                                                       : QRandomGenerator::global()->generate();
    SCOPED_TRACE(::testing::Message() << "replay with IMPORT_FUZZ_SEED=" << seed);
    // Both loops below draw from this one generator, so adding or moving a draw changes the input
    // of every later round.
    QRandomGenerator rng(seed);
    const QByteArray base = CsvWriter::bytes(kTemplate, CsvWriter::Bom::utf8);
    // Fragments that strike at the edges: quotes, lone and paired line ends, sequences cut short,
    // and marks in the middle of text.
    const QByteArray pieces[] = {"\"", "\"\"", "\r", "\n", "\r\n", ",", "\xD8", "\xDC", "\xFF\xFE", "\xF0\x9F", "\xEF\xBB\xBF"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        // 0 gives random bytes and 3 gives UTF-16; 1 and 2 both mutate the UTF-8 template, so that
        // happens in about half the rounds.
        const int kind = rng.bounded(4);
        if (kind == 0) {
            bytes.resize(rng.bounded(400));
            for (char& b : bytes)
                b = char(rng.bounded(256));
        } else if (kind == 3) {
            bytes = utf16(kTemplate, rng.bounded(2) == 1);
            // Dropping one byte leaves half a UTF-16 unit at the end; dropping two removes a whole
            // one.
            bytes.chop(rng.bounded(3));
        } else {
            bytes = base;
            for (int m = rng.bounded(12); m > 0; --m) {
                // The range includes the size itself, so a piece can go in at the very end.
                // Removal needs a byte at that place, hence the check below.
                const qsizetype at = rng.bounded(qsizetype(bytes.size()) + 1);
                if (rng.bounded(3) == 0 && at < bytes.size())
                    bytes.remove(at, 1);
                else
                    bytes.insert(at, pieces[rng.bounded(int(std::size(pieces)))]);
            }
            // About one mutated round in ten ends in a run at least as long as the cap, with no
            // line end after it.
            if (rng.bounded(10) == 0)
                bytes.append(QByteArray(ImportLineReader::kMaxLineBytes + rng.bounded(100), 'z'));
        }
        const QList<ImportLine> reference = readLines(bytes, 1 << 16);
        const QList<ImportLine> chunked = readLines(bytes, 1 + rng.bounded(9));
        // Must come before the loop and stop on failure: equal lists have equal lengths, which
        // keeps chunked[i] in range.
        ASSERT_EQ(texts(chunked), texts(reference)) << "round " << round;
        for (qsizetype i = 0; i < reference.size(); ++i) {
            ASSERT_EQ(chunked[i].invalidEncoding, reference[i].invalidEncoding) << "round " << round << " line " << i;
            ASSERT_EQ(chunked[i].tooLong, reference[i].tooLong) << "round " << round << " line " << i;
            // The cap counts bytes and size() counts UTF-16 units. This fits because four UTF-8
            // bytes make two units, and shorter sequences make one.
            EXPECT_LE(reference[i].text.size(), ImportLineReader::kMaxLineBytes);
            EXPECT_FALSE(parseCsvLine(reference[i].text).cells.isEmpty());
        }
    }

    // Rows of random cells without line ends, written and read back.
    const QStringList alphabet = QStringLiteral("a|b| |,|\"|=|+|-|@|\t|چ|ا|ی|📦|1|.").split(u'|');
    for (int round = 0; round < 200; ++round) {
        QStringList cells;
        for (int c = 1 + rng.bounded(6); c > 0; --c) {
            QString value;
            // The emoji is one entry of the alphabet, so picking entries cannot split its
            // surrogate pair. The signs = + - @ at the start of a value exercise the apostrophe
            // handling.
            for (int k = rng.bounded(8); k > 0; --k)
                value.append(alphabet.at(rng.bounded(int(alphabet.size()))));
            // cell() drops outer blanks, so an untrimmed value would not compare equal after the
            // round trip.
            cells.append(value.trimmed());
        }
        CsvWriter writer;
        writer.addRow(cells);
        const QList<ImportLine> lines = readLines(CsvWriter::bytes(writer.text(), CsvWriter::Bom::utf8), 1 + rng.bounded(7));
        ASSERT_EQ(lines.size(), 1) << writer.text().toStdString();
        QString text = lines[0].text;
        // The mark stays in the first line's text and would otherwise become part of the first
        // cell. No value contains U+FEFF, so removing every one loses nothing.
        text.remove(QChar(0xFEFF));
        const ParsedCsvLine parsed = parseCsvLine(text);
        ImportColumns columns;
        QStringList readBack;
        for (int i = 0; i < parsed.cells.size(); ++i) {
            // Points the name field at each column in turn, so that every value goes through
            // cell(), which takes off an added apostrophe; parseCsvLine alone does not.
            columns.index[0] = i;
            readBack.append(cell(parsed.cells, columns, ImportField::name));
        }
        EXPECT_FALSE(parsed.unclosedQuote);
        EXPECT_EQ(readBack, cells) << writer.text().toStdString();
    }
}
