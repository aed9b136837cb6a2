// What the print preview costs the interface thread once a long report's PDF is made: a general
// ledger print of 3,800 rows (some 270 pages) and of 10,000, made once beforehand as the
// preview's worker makes it.
//   BM_PreviewShows: the preview dialog is handed the finished bytes by its worker; the time is
//     the longest single pass of the interface thread's event loop from then until the first
//     pages are drawn (the loading of the document into the view among them).
//   BM_DocumentLoads: the document alone read from its bytes with every page's size, as the view
//     lays its pages out.
#include "print_bench_main.h"
#include "report_pdf_ledger.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QIcon>
#include <QPdfDocument>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <map>

namespace {

const QByteArray& ledgerPdf(int rows)
{
    static std::map<int, QByteArray> made;
    auto found = made.find(rows);
    if (found == made.end())
        found = made.emplace(rows, benchLedgerReport(rows, QStringLiteral("en")).build({595.28, 841.89, 36, 36, 36, 36})).first;
    return found->second;
}

int pagesOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pageCount();
}

void BM_PreviewShows(benchmark::State& state)
{
    const QByteArray& bytes = ledgerPdf(int(state.range(0)));
    for (auto _ : state) {
        PrintPreviewOptions options;
        options.prepareInBackground = [&bytes](const PageFormat&, const QString&) -> PdfJob {
            return [bytes] { return bytes; };
        };
        PrintPreviewState preview(defaultPageFormats(), {{QStringLiteral("en"), QStringLiteral("English"), QString()}},
                                  QStringLiteral("en"), std::nullopt, PrintMargins{});
        PrintPreviewDialog dialog([&bytes](const PageFormat&, const QString&) { return bytes; }, QIcon(),
                                  QStringLiteral("Ledger.pdf"), QStringLiteral("Ledger"), QStringLiteral("General Ledger"),
                                  std::move(preview), PrintPreviewEnvironment{}, std::move(options));
        dialog.resize(1100, 700);
        dialog.show();
        // Every pass counts from the first one that finds the worker's bytes: the load into the
        // view, its layout and the first paints.
        double longest = 0;
        QElapsedTimer settled;
        while (!settled.isValid() || settled.elapsed() < 600) {
            const bool waiting = dialog.isLoading();
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents();
            const double seconds = pass.nsecsElapsed() / 1e9;
            if (waiting && !dialog.isLoading())
                settled.start();
            if (settled.isValid())
                longest = std::max(longest, seconds);
        }
        if (dialog.document()->status() != QPdfDocument::Status::Ready)
            state.SkipWithError("the preview did not load the document");
        state.SetIterationTime(longest);
        QThreadPool::globalInstance()->waitForDone();
    }
    state.counters["pages"] = pagesOf(bytes);
}

void BM_DocumentLoads(benchmark::State& state)
{
    const QByteArray& bytes = ledgerPdf(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        pages = document.pageCount();
        double height = 0;
        for (int page = 0; page < pages; ++page)
            height += document.pagePointSize(page).height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_PreviewShows)->Arg(3800)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DocumentLoads)->Arg(3800)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runPrintBenchmarks<QApplication>(argc, argv);
}
