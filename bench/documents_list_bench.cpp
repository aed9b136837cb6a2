// The documents tab over a big library: the first page of the documents with its count, the
// page's file names, types and sizes, read as the tab reads it; and the same read after a
// change of one document row, which reads again no stored file's content (the sizes come from
// the record headers, octet_length, never the overflow pages holding the text).
//
// The library: KESTROVAN_BENCH_SYNTHETIC file rows (default 100000) of 4 KiB each (5,464
// characters of base64), ten to a document, written by copying rows in SQL into a business
// file. A million such rows are 5.5 GB on disk: set the variable for that run by hand.
//
// Also the preview of a 2,000-row sheet: from the parse's result to the grid showing its first
// rows, and one step of scrolling; the parse itself runs on its own worker and is not timed here.
#include "bench_business.h"
#include "domain/documents/document_files.h"
#include "features/documents/documents_queries.h"
#include "platform/documents/document_types.h"
#include "ui/widgets/document_preview/document_viewers.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>

namespace {

struct DocumentsBook {
    std::unique_ptr<BenchBusiness> file;
    qint64 files = 0;
};

DocumentsBook* keptDocumentsBook = nullptr;

DocumentsBook& documentsBook()
{
    static DocumentsBook* kept = keptDocumentsBook = [] {
        auto* b = new DocumentsBook;
        b->files = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC") ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                                                         : 100000;
        b->file = std::make_unique<BenchBusiness>();
        AppDatabase& db = *b->file->db;
        const qint64 documents = std::max<qint64>(1, b->files / 10);
        db.transaction([&] {
            db.customStatement(QStringLiteral("INSERT INTO document_categories (id, tenant_id, name) VALUES ('cat-1', 't1', 'Licences')"));
            db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                              "INSERT INTO documents (id, tenant_id, category_id, name, details, created_at) "
                                              "SELECT printf('doc-%08d', i), 't1', CASE WHEN i % 3 THEN 'cat-1' END, "
                                              "printf('Document %d', i), 'Kept', 1700000000 + i FROM n"),
                               {documents});
            // 4 KiB of bytes are 5,464 characters of base64; random text stands for them.
            db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                              "INSERT INTO document_files (id, tenant_id, document_id, file_name, mime_type, data_base64, created_at) "
                                              "SELECT printf('file-%09d', i), 't1', printf('doc-%08d', i / 10), printf('scan-%d.pdf', i), "
                                              "'application/pdf', substr(hex(randomblob(2732)), 1, 5462) || '==', 1700000000 + i FROM n"),
                               {b->files});
        });
        planAsOnUsersFiles(db);
        return b;
    }();
    return *kept;
}

DocumentsFilter benchFilter()
{
    DocumentsFilter filter;
    filter.tenantId = QStringLiteral("t1");
    return filter;
}

void documentsFirstPageWithCount(benchmark::State& state)
{
    DocumentsBook& b = documentsBook();
    int listed = 0;
    qsizetype filesShown = 0;
    for (auto _ : state) {
        const DocumentsPage page = loadDocumentsPage(*b.file->db, benchFilter(), 0);
        listed = page.slice.total;
        filesShown = 0;
        for (const DocumentListRow& row : page.slice.rows)
            filesShown += row.files.size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["fileRows"] = double(b.files);
    state.counters["documents"] = double(listed);
    state.counters["filesOnPage"] = double(filesShown);
}
BENCHMARK(documentsFirstPageWithCount)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first page of one category, and of the uncategorised, each with its count.
void documentsFirstPageFiltered(benchmark::State& state, const QString& category)
{
    DocumentsBook& b = documentsBook();
    DocumentsFilter filter = benchFilter();
    filter.category = category;
    int listed = 0;
    for (auto _ : state) {
        const DocumentsPage page = loadDocumentsPage(*b.file->db, filter, 0);
        listed = page.slice.total;
        benchmark::DoNotOptimize(page);
    }
    state.counters["listed"] = double(listed);
}
BENCHMARK_CAPTURE(documentsFirstPageFiltered, oneCategory, QStringLiteral("cat-1"))->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(documentsFirstPageFiltered, uncategorised, kNoCategory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Pages the connection fetched, from its cache or the file, since the last call.
qint64 pagesFetched(sqlite3* handle)
{
    qint64 pages = 0;
    for (const int counter : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
        int current = 0;
        int highest = 0;
        sqlite3_db_status(handle, counter, &current, &highest, 1);
        pages += current;
    }
    return pages;
}

// A rename of one document, then the read its change causes. Its pages are set beside those a
// read of the same page's stored contents fetches: the read holds no file content when it
// fetches far fewer pages than that.
void documentsReadAfterOneRowChanged(benchmark::State& state)
{
    DocumentsBook& b = documentsBook();
    sqlite3* handle = b.file->connection->handle();
    int round = 0;
    qint64 pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.file->db->customStatement(QStringLiteral("UPDATE documents SET name = ? WHERE id = 'doc-00000003'"),
                                    {QStringLiteral("Renamed %1").arg(++round)});
        pagesFetched(handle);
        state.ResumeTiming();
        benchmark::DoNotOptimize(loadDocumentsPage(*b.file->db, benchFilter(), 0));
        state.PauseTiming();
        pages += pagesFetched(handle);
        state.ResumeTiming();
    }
    // The same page's file rows read two ways: as the list reads them, and with their contents.
    const DocumentsPage page = loadDocumentsPage(*b.file->db, benchFilter(), 0);
    QStringList ids;
    for (const DocumentListRow& row : page.slice.rows)
        ids << QStringLiteral("'%1'").arg(row.id);
    const auto pagesOf = [&](const QString& columns) {
        pagesFetched(handle);
        b.file->db->customSelect(QStringLiteral("SELECT id, file_name, mime_type, %1 FROM document_files "
                                                "WHERE tenant_id = 't1' AND document_id IN (%2) ORDER BY created_at, rowid")
                                     .arg(columns, ids.join(u',')));
        return double(pagesFetched(handle));
    };
    state.counters["pagesPerRead"] = double(pages) / double(std::max<qint64>(1, state.iterations()));
    state.counters["filePagesAsListed"] = pagesOf(storedFileSizeColumns(QStringLiteral("data_base64")));
    state.counters["filePagesWithContents"] = pagesOf(QStringLiteral("data_base64"));
    state.counters["fileRows"] = double(b.files);
}
BENCHMARK(documentsReadAfterOneRowChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

QList<SheetData> benchSheet()
{
    SheetData sheet;
    sheet.name = QStringLiteral("Prices");
    for (int r = 0; r < 2000; ++r) {
        QStringList row;
        for (int c = 0; c < 12; ++c)
            row << (c % 3 ? QString::number(r * 12 + c) + QStringLiteral(".50") : QStringLiteral("Item %1-%2").arg(r).arg(c));
        sheet.rows << row;
    }
    sheet.totalRows = 5000;
    return {sheet};
}

// From the parse's result to the first rows drawn.
void sheetPreviewFirstRows(benchmark::State& state)
{
    const QList<SheetData> sheets = benchSheet();
    for (auto _ : state) {
        QWidget window;
        window.resize(1100, 690);
        auto* view = new PreviewSpreadsheetView(sheets, &window);
        view->resize(1100, 690);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->grid()->grab());
    }
}
BENCHMARK(sheetPreviewFirstRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One wheel step of rows and the frame it draws.
void sheetPreviewScrollStep(benchmark::State& state)
{
    const QList<SheetData> sheets = benchSheet();
    QWidget window;
    window.resize(1100, 690);
    auto* view = new PreviewSpreadsheetView(sheets, &window);
    view->resize(1100, 690);
    window.show();
    QApplication::processEvents();
    QScrollBar* rows = view->grid()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        rows->setValue((++step * 102) % rows->maximum());
        view->grid()->viewport()->repaint();
    }
}
BENCHMARK(sheetPreviewScrollStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed and removed before the crypto library's exit cleanup: the file may be gigabytes.
    delete keptDocumentsBook;
    return 0;
}
