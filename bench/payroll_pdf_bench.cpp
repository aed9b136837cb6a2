// The payroll prints: an employee's payroll ledger of 60 payslips and a payslip with 20 overtime
// entries built as PDFs (the preview's worker does this), in English and Dari, and what the
// preview then costs the interface thread.
//   BM_LedgerPdf / BM_PayslipPdf: the build alone, bytes out (fonts loaded once beforehand).
//   BM_LedgerPreviewShows: the longest single pass of the interface thread's event loop from the
//     worker's bytes arriving until the first pages are drawn; under a frame (16 ms) is the aim.
#include "print_bench_main.h"
#include "print/payroll_pdf.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPdfDocument>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

// Argument 0 picks "en" and anything else "fa". Only a benchmark registered with an Arg may call
// this, so the preview benchmark, which has none, passes its language itself.
QString languageOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? QStringLiteral("en") : QStringLiteral("fa");
}

// Answers every lookup with a null QString, so the builds run without any wording supplied by the
// caller.
PayrollPrintText noTexts()
{
    return [](const QString&) { return QString(); };
}

// The index alone fixes month and status, so each run prints the same data: 14 gives 2020 + 14/12
// = 2021 and month 14 % 12 + 1 = 3. Indexes divisible by 3 are unpaid.
PayrollRecord payslipOf(int index)
{
    PayrollRecord record;
    record.id = QStringLiteral("pay-%1").arg(index);
    record.employeeId = QStringLiteral("emp-1");
    record.calendar = QStringLiteral("gregorian");
    record.periodYear = 2020 + index / 12;
    record.periodMonth = index % 12 + 1;
    record.payslipType = QStringLiteral("monthly");
    record.basicSalary = 30000;
    record.overtimeAmount = 2000;
    record.overtimeMinutes = 600;
    record.earnings = 32000;
    record.taxDeduction = 1500;
    record.deductions = 2500;
    record.unpaidLeaveDays = 1;
    record.status = index % 3 == 0 ? QStringLiteral("unpaid") : QStringLiteral("paid");
    return record;
}

PayrollLedgerPrint ledger()
{
    PayrollLedgerPrint print;
    print.employee = {QStringLiteral("Stores"), QStringLiteral("Clerk"), QStringLiteral("Karim Ahmadi"), std::nullopt};
    // Indexes 0 to 59 cover January 2020 to December 2024 without a repeated month. Six rows (0,
    // 10, ... 50) are in USD and 54 in AFN, so the ledger mixes two currencies.
    for (int i = 0; i < 60; ++i)
        print.lines.push_back({payslipOf(i), i % 10 == 0 ? QStringLiteral("USD") : QStringLiteral("AFN")});
    print.letterhead.businessName = QStringLiteral("Kabul Traders");
    print.today = QDate(2026, 3, 1);
    return print;
}

PayslipPrint payslip()
{
    PayslipPrint print;
    print.currencyCode = QStringLiteral("AFN");
    print.employee = {QStringLiteral("Stores"), QStringLiteral("Clerk"), QStringLiteral("Karim Ahmadi"), QStringLiteral("1402-77")};
    // Index 1 is February 2020, the month the overtime entries below fall in. They also add up to
    // its totals: 20 × 0.5 h = 600 minutes and 20 × 100 = 2000. Change the count or the rates
    // together with payslipOf.
    print.record = payslipOf(1);
    for (int i = 0; i < 20; ++i) {
        OvertimeEntry entry;
        // The days run from 1 to 20; more than 29 entries would give invalid dates in this
        // February.
        entry.date = QDateTime(QDate(2020, 2, 1 + i), QTime(18, 0));
        entry.mode = QStringLiteral("hourly");
        entry.hours = 0.5;
        entry.rate = 200;
        entry.amount = 100;
        entry.description = QStringLiteral("Stock count");
        print.overtime.push_back(entry);
    }
    print.letterhead.businessName = QStringLiteral("Kabul Traders");
    print.today = QDate(2026, 3, 1);
    return print;
}

void BM_LedgerPdf(benchmark::State& state)
{
    // The input and the theme are made before the loop, so their cost stays out of the timing.
    const PayrollLedgerPrint print = ledger();
    const pdf::Theme theme = PdfFonts::theme();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = buildPayrollLedgerPdf(print, languageOf(state), noTexts(), a4PageFormat(), theme).size();
    state.counters["kB"] = double(bytes) / 1024;
}

void BM_PayslipPdf(benchmark::State& state)
{
    const PayslipPrint print = payslip();
    const pdf::Theme theme = PdfFonts::theme();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = buildPayslipPdf(print, languageOf(state), noTexts(), a4PageFormat(), theme).size();
    state.counters["kB"] = double(bytes) / 1024;
}

void BM_LedgerPreviewShows(benchmark::State& state)
{
    const QByteArray bytes = buildPayrollLedgerPdf(ledger(), QStringLiteral("en"), noTexts(), a4PageFormat(), PdfFonts::theme());
    for (auto _ : state) {
        PrintPreviewOptions options;
        options.prepareInBackground = [&bytes](const PageFormat&, const QString&) -> PdfJob {
            // The job holds its own QByteArray, which shares the data instead of copying it, so it
            // does not depend on the outer lambda's reference when it runs later.
            return [bytes] { return bytes; };
        };
        PrintPreviewState preview(defaultPageFormats(), {{QStringLiteral("en"), QStringLiteral("English"), QString()}},
                                  QStringLiteral("en"), std::nullopt, PrintMargins{});
        PrintPreviewDialog dialog([&bytes](const PageFormat&, const QString&) { return bytes; }, QIcon(),
                                  QStringLiteral("payroll-ledger-Karim-Ahmadi.pdf"), QStringLiteral("Karim Ahmadi"),
                                  QStringLiteral("Karim Ahmadi"), std::move(preview), PrintPreviewEnvironment{}, std::move(options));
        dialog.resize(1100, 700);
        dialog.show();
        double longest = 0;
        QElapsedTimer settled;
        // An unstarted timer is invalid, so the loop runs until loading has ended and then 400 ms
        // more, which takes in the drawing that follows.
        while (!settled.isValid() || settled.elapsed() < 400) {
            const bool waiting = dialog.isLoading();
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents();
            const double seconds = pass.nsecsElapsed() / 1e9;
            // Loading is sampled before the pass, so the pass that ends it starts the timer and is
            // itself counted below. With passes of 30 ms still waiting, 9 ms ending the load and 5
            // ms after it, the result is 9 ms.
            if (waiting && !dialog.isLoading())
                settled.start();
            if (settled.isValid())
                longest = std::max(longest, seconds);
        }
        // Without this check, a load that ended in failure could be reported as a fast preview.
        if (dialog.document()->status() != QPdfDocument::Status::Ready)
            state.SkipWithError("the preview did not load the document");
        // Manual timing takes seconds, and here it gets the longest pass, not the iteration's
        // whole duration.
        state.SetIterationTime(longest);
        // Lets pool work finish before the dialog is destroyed, so none of it runs into the next
        // iteration.
        QThreadPool::globalInstance()->waitForDone();
    }
}

} // namespace

BENCHMARK(BM_LedgerPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayslipPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The count is fixed because each iteration lasts at least 400 ms, however short the time it
// reports.
BENCHMARK(BM_LedgerPreviewShows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    // The preview dialog is a widget, so the application object has to be a QApplication.
    return runPrintBenchmarks<QApplication>(argc, argv);
}
