// How long a report table on screen takes to show its first page once its rows are ready, for tables of
// 10^4 to 10^6 rows, unsorted and sorted by an amount column. Only the shown page's rows are
// built, so the unsorted time should barely grow with the table.
#include "domain/reports/report_model.h"
#include "ui/widgets/report_table.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::shared_ptr<ReportModel> rowsOf(int count)
{
    auto model = std::make_shared<ReportModel>();
    model->columns = {{QStringLiteral("Date"), 2},
                      {QStringLiteral("Invoice"), 2},
                      {QStringLiteral("Customer"), 4},
                      {QStringLiteral("Amount"), 2, true, std::nullopt, ReportSortKind::Number}};
    const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i)
        model->addRow({ReportCell::ofDate(start.addSecs(i * 60)), ReportCell::ofText(QStringLiteral("INV-%1").arg(i)),
                       ReportCell::ofText(QStringLiteral("Customer %1").arg(i % 997)),
                       ReportCell::ofMoney((i * 7919) % 100000 / 100.0)});
    return model;
}

void FirstPageShown(benchmark::State& state)
{
    const auto model = rowsOf(static_cast<int>(state.range(0)));
    const bool sorted = state.range(1) != 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    window.resize(1200, 800);
    window.show();
    for (auto _ : state) {
        // The screen's table is on screen before its rows arrive.
        state.PauseTiming();
        auto* table = new ReportTable(QStringLiteral("none"));
        column->addWidget(table);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        table->setModel(model);
        if (sorted)
            table->_onHeaderTap(QStringLiteral("Amount"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(table->rowViews().size());
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
    }
    state.SetLabel(sorted ? "sorted by amount" : "given order");
}

BENCHMARK(FirstPageShown)->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
