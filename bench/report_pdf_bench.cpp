// A general ledger's report print of 300 and of 10,000 rows, in English and in Dari: the table
// laid out with columns measured in the print font and written to PDF bytes, as the preview's
// worker makes it. The fonts are registered before the first iteration.
#include "print_bench_main.h"
#include "report_pdf_ledger.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

PageFormat a4()
{
    return {595.28, 841.89, 36, 36, 36, 36};
}

void BM_ReportPdf(benchmark::State& state, const char* language)
{
    const ReportPdfBuilder2 builder = benchLedgerReport(int(state.range(0)), QString::fromLatin1(language));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = builder.build(a4());
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
        // The paper itself, to compare two builds' prints.
        if (const QString out = qEnvironmentVariable("REPORT_PDF_OUT"); !out.isEmpty()) {
            QFile file(out);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(pdf);
        }
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

BENCHMARK_CAPTURE(BM_ReportPdf, english, "en")->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReportPdf, dari, "fa")->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runPrintBenchmarks(argc, argv);
}
