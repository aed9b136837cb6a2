// A report tab read a page at a time over a million invoice lines, as the report screen handles
// it: the tab's figures and its first page in one job, then the table filled (goal: 0.2 s); a page
// change; and every row read in turn for the print and the CSV. The tab's SQL here is the
// simplest there is (a count, one page by rowid), so the figures are the frame's with the least
// a real tab reads. PAGED_REPORT_BENCH_LINES resizes the book.
#include "bench_business.h"
#include "ui/state/report_tabs_state.h"
#include "ui/widgets/report_table.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString tenant = QStringLiteral("bench-tenant");
constexpr qint64 kLinesPerInvoice = 4;

qint64 lineCount()
{
    const char* text = std::getenv("PAGED_REPORT_BENCH_LINES");
    const qint64 count = text ? std::atoll(text) : 0;
    return count > 0 ? count : 1000000;
}

struct Book : BenchBusiness {
    Book()
    {
        db->transaction([&] {
            db->customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                               "INSERT INTO sales_invoices (id, tenant_id, invoice_number, total, invoice_date) "
                                               "SELECT 's' || i, ?, 'INV-' || i, 400, 1700000000 + i * 360 FROM n"),
                                {lineCount() / kLinesPerInvoice, tenant});
            db->customStatement(QStringLiteral(
                "INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                "SELECT s.id || '-' || k.v, s.id, 'p' || ((s.rowid + k.v) % 200), 'Product ' || ((s.rowid + k.v) % 200), "
                "1 + k.v, 100, 100 * (1 + k.v) FROM sales_invoices s, (SELECT 0 AS v UNION ALL SELECT 1 UNION ALL "
                "SELECT 2 UNION ALL SELECT 3) k"));
        });
        planAsOnUsersFiles(*db);
    }
};

Book& book()
{
    static Book shared;
    return shared;
}

ReportTabSpec invoiceLinesTab()
{
    ReportTabSpec tab;
    tab.id = QStringLiteral("lines");
    tab.compute = [](AppDatabase& db, const ReportParams&) {
        const double count = db.customSelect(QStringLiteral("SELECT count(*) FROM sales_invoice_items")).scalar().toReal();
        ReportModel model;
        model.columns = {{QStringLiteral("Invoice"), 2},
                         {QStringLiteral("Product"), 4},
                         {QStringLiteral("Quantity"), 1, true},
                         {QStringLiteral("Amount"), 2, true}};
        model.pagedRowCount = static_cast<int>(count);
        model.tiles = {{QStringLiteral("Lines"), ReportCell::ofNumber(count)}};
        model.setTotals({ReportCell::ofText(QStringLiteral("Total")), ReportCell::ofText({}), ReportCell::ofText({}),
                         ReportCell::ofNumber(count)});
        return model;
    };
    tab.page = [](AppDatabase& db, const ReportParams&, const ReportPageRequest& request) {
        const SqlResult result
            = db.customSelect(QStringLiteral("SELECT invoice_id, name_en, quantity, total FROM sales_invoice_items "
                                             "ORDER BY rowid LIMIT ? OFFSET ?"),
                              {request.limit, request.offset});
        QList<ReportRow> rows;
        for (const std::vector<SqlValue>& row : result.rows)
            rows.append({{ReportCell::ofText(row[0].toText()), ReportCell::ofText(row[1].toText()),
                          ReportCell::ofQty(row[2].toReal()), ReportCell::ofMoney(row[3].toReal())}});
        return rows;
    };
    return tab;
}

ReportParams params()
{
    ReportParams out;
    out.tenant = tenant;
    return out;
}

struct ShownTable {
    QWidget window;
    ReportTable* table = nullptr;
    ShownTable()
    {
        auto* column = new QVBoxLayout(&window);
        window.resize(1200, 800);
        window.show();
        table = new ReportTable(QStringLiteral("none"));
        column->addWidget(table);
        QCoreApplication::processEvents();
    }
    void show(const ReportPagedAnswer& answer)
    {
        table->setPagedModel(std::make_shared<const ReportModel>(answer.model), answer.request);
        QCoreApplication::processEvents();
    }
};

// What the screen does when a paged tab opens: its figures and first page, then the table.
void FirstPageOfAPagedTab(benchmark::State& state)
{
    Book& b = book();
    const ReportTabSpec tab = invoiceLinesTab();
    ShownTable shown;
    for (auto _ : state)
        shown.show(readReportFirstPage(tab, *b.db, params(), {}));
    state.counters["lines"] = static_cast<double>(lineCount());
    state.counters["shown"] = static_cast<double>(shown.table->shownRows().size());
}
BENCHMARK(FirstPageOfAPagedTab)->Unit(benchmark::kMillisecond);

// The frame's own part: a page read already, put into the table.
void PageIntoTheTable(benchmark::State& state)
{
    Book& b = book();
    const ReportPagedAnswer answer = readReportFirstPage(invoiceLinesTab(), *b.db, params(), {});
    ShownTable shown;
    for (auto _ : state)
        shown.show(answer);
}
BENCHMARK(PageIntoTheTable)->Unit(benchmark::kMillisecond);

// A chip of the pager: one page read at its offset, then the table.
void AnotherPageOfAPagedTab(benchmark::State& state)
{
    Book& b = book();
    const ReportTabSpec tab = invoiceLinesTab();
    ShownTable shown;
    ReportPagedAnswer answer = readReportFirstPage(tab, *b.db, params(), {});
    ReportPageRequest request;
    request.offset = static_cast<int>(state.range(0));
    for (auto _ : state) {
        answer.model = withReportRows(answer.model, tab.page(*b.db, params(), request));
        answer.request = request;
        shown.show(answer);
    }
    state.SetLabel(request.offset == 15 ? "page 2" : "a page half way");
}
BENCHMARK(AnotherPageOfAPagedTab)->Arg(15)->Arg(500'010)->Unit(benchmark::kMillisecond);

// What the print and the CSV read: every row in turn, in pages of the size the screen takes.
void EveryRowOfAPagedTab(benchmark::State& state)
{
    Book& b = book();
    const ReportTabSpec tab = invoiceLinesTab();
    const int total = static_cast<int>(lineCount());
    const int size = state.range(0) > 0 ? static_cast<int>(state.range(0)) : reportEveryRowPageSize(total);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = readEveryReportPage(tab, *b.db, params(), {}, total, size).size();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["pageSize"] = size;
}
BENCHMARK(EveryRowOfAPagedTab)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return runBenchmarksClosingFiles(argc, argv);
}
