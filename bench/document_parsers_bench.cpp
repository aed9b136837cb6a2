/*
 * Times the xlsx, docx and csv parsers on files built in memory, so no disk read enters a figure.
 * Each benchmark builds its bytes once ahead of the timed loop, records their size in the
 * file_bytes counter, then parses the same bytes on each pass. The two large fixtures get their
 * text from a seeded generator, and their benchmarks check the parsed counts, so a truncated read
 * cannot pass for a fast one. The hostile cases share one function, where the benchmark's argument
 * picks the file and a flag picks the parser.
 */
#include "platform/documents/document_parsers.h"

#include "../tests/platform/documents/preview_fixtures.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <stdexcept>

// Previews of stored files as large as an attachment may be: a workbook of 2,000 rows by 60
// columns and a document of 5,000 blocks, each near 5 MiB; a file of 60 bytes; and hostile
// files, each of which must end within 2 s.

namespace {

// Text that barely compresses, so the file is as large as its cells make it.
QString benchNoise(QRandomGenerator& random, int length)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    // The characters start out uninitialized, which holds only because the loop below writes every
    // one of them.
    QString text(length, Qt::Uninitialized);
    for (QChar& c : text)
        c = letters[random.bounded(letters.size())];
    return text;
}

QByteArray benchWideWorkbook(int cellLength)
{
    // A fixed seed gives the same text on each run, so file size and timings stay comparable
    // between runs.
    QRandomGenerator random(20261228);
    QString rows;
    for (int row = 1; row <= 2000; ++row) {
        rows += QStringLiteral("<row r=\"%1\">").arg(row);
        for (int column = 0; column < 60; ++column)
            rows += QStringLiteral("<c t=\"inlineStr\"><is><t>%1</t></is></c>").arg(benchNoise(random, cellLength));
        rows += QStringLiteral("</row>");
    }
    return xlsxOf(rows);
}

QByteArray benchLongDocument(int paragraphLength)
{
    QRandomGenerator random(1403);
    QString body;
    // Every fiftieth block is a heading: blocks 0, 50 and so on up to 4950, 100 of the 5000.
    for (int block = 0; block < 5000; ++block)
        body += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/></w:pPr><w:r><w:t>%2</w:t></w:r></w:p>")
                    .arg(block % 50 == 0 ? QStringLiteral("Heading2") : QStringLiteral("Normal"), benchNoise(random, paragraphLength));
    return docxOf(body);
}

void reportSize(benchmark::State& state, const QByteArray& bytes)
{
    // Skipping here does not leave the caller, but an error set before the timed loop makes that
    // loop run no iterations.
    if (bytes.size() > documentLimits::maxInputBytes)
        state.SkipWithError("the fixture is larger than an attachment");
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_XlsxWorkbook2000x60(benchmark::State& state)
{
    const QByteArray bytes = benchWideWorkbook(int(state.range(0)));
    reportSize(state, bytes);
    for (auto _ : state) {
        const QList<SheetData> sheets = parseXlsx(bytes);
        // value(0) yields an empty sheet when the list is empty, so a parse that finds no sheet is
        // reported here instead of indexing out of range.
        if (sheets.value(0).rows.size() != 2000 || sheets.value(0).columnCount() != 60)
            state.SkipWithError("the workbook was not read whole");
        benchmark::DoNotOptimize(sheets);
    }
}
// 2,000 x 60 cells of 52 characters are 6,240,000 characters; drawn from 63 symbols they carry
// just under 6 bits each, so they compress to about 4.7 million bytes at best.
BENCHMARK(BM_XlsxWorkbook2000x60)->Arg(52)->Unit(benchmark::kMillisecond);

void BM_Docx5000Blocks(benchmark::State& state)
{
    const QByteArray bytes = benchLongDocument(int(state.range(0)));
    reportSize(state, bytes);
    for (auto _ : state) {
        const QList<DocBlock> blocks = parseDocx(bytes);
        if (blocks.size() != 5000)
            state.SkipWithError("the document was not read whole");
        benchmark::DoNotOptimize(blocks);
    }
}
BENCHMARK(BM_Docx5000Blocks)->Arg(1300)->Unit(benchmark::kMillisecond);

void BM_SmallCsv(benchmark::State& state)
{
    // The quoted field holds a comma while semicolons separate the fields.
    const QByteArray bytes = QByteArrayLiteral("name;price;qty\nTea;120;4\nSugar;80;10\n\"Rice, long\";95;2\n");
    state.counters["file_bytes"] = double(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(parseCsvFile(bytes));
}
BENCHMARK(BM_SmallCsv)->Unit(benchmark::kMicrosecond);

void BM_SmallDocx(benchmark::State& state)
{
    const QByteArray bytes = docxOf(QStringLiteral("<w:p><w:r><w:t>Hi</w:t></w:r></w:p>"));
    state.counters["file_bytes"] = double(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(parseDocx(bytes));
}
BENCHMARK(BM_SmallDocx)->Unit(benchmark::kMicrosecond);

// The hostile files of the tests, timed: each ends with its error or its cut.
void BM_HostileFile(benchmark::State& state)
{
    QByteArray bytes;
    bool word = true;
    switch (state.range(0)) {
    case 0: { // inflating far past its size: one entry told to be small, 60 MiB inside
        const QByteArray inside = QByteArray(60 << 20, ' ');
        // Flipping the lowest bit guarantees a checksum mismatch, which can be established only
        // after the whole entry has been inflated.
        bytes = previewRawZip({{QStringLiteral("word/document.xml"), previewDeflate(inside), 60u << 20, previewCrcOf(inside) ^ 1u}});
        state.SetLabel("60 MiB behind a bad checksum");
        break;
    }
    case 1: {
        QString rows;
        for (int i = 0; i < 10000; ++i)
            rows += QStringLiteral("<w:tr><w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc></w:tr>").arg(i);
        bytes = docxOf(QStringLiteral("<w:tbl>%1</w:tbl>").arg(rows));
        state.SetLabel("a table of 10,000 rows");
        break;
    }
    case 2: {
        QString row;
        for (int column = 0; column < 3000; ++column)
            row += QStringLiteral("<c><v>%1</v></c>").arg(column);
        bytes = xlsxOf(QStringLiteral("<row>%1</row>").arg(row));
        word = false;
        state.SetLabel("a sheet of 3,000 columns");
        break;
    }
    default: {
        bytes = previewZip({{QStringLiteral("word/document.xml"),
                             docxBodyXml(QStringLiteral("<w:p><w:r>%1</w:r></w:p>").arg(QStringLiteral("<w:b/>").repeated(5000001)))}});
        state.SetLabel("five million elements");
        break;
    }
    }
    reportSize(state, bytes);
    for (auto _ : state) {
        // A refusal by runtime_error is an accepted result and its time counts; an exception of
        // another type would escape the benchmark.
        try {
            if (word)
                benchmark::DoNotOptimize(parseDocx(bytes));
            else
                benchmark::DoNotOptimize(parseXlsx(bytes));
        } catch (const std::runtime_error&) {
        }
    }
}
// The range is inclusive: 0 to 2 match the numbered cases and 3 falls to the default, so a new
// case needs a wider range too.
BENCHMARK(BM_HostileFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
