// What the typed table layer costs over raw prepared statements on the same table:
// inserts through a value type against the same INSERT run directly, and typed selects
// (rows mapped into row types) against a raw select of the same columns.
#include "bench_business.h"

#include <benchmark/benchmark.h>

namespace {

// Rows in one transaction of the insert benchmarks, and rows in the table the select benchmarks
// read.
constexpr int kBatch = 1000;

using Business = BenchBusiness;

// Builds the n-th row from n alone. Ids stay distinct, while codes repeat after 1000 rows and
// rates run from 1 to 100: n = 1250 gives id-1250, code C250 and rate 51.
CurrenciesCompanion currency(qint64 n)
{
    auto c = CurrenciesCompanion::insert(QStringLiteral("id-%1").arg(n), QStringLiteral("tenant"),
                                         QStringLiteral("C%1").arg(n % 1000), QStringLiteral("$"),
                                         QStringLiteral("Currency %1").arg(n));
    c.nameAr = QStringLiteral("نام %1").arg(n);
    c.exchangeRate = 1.0 + static_cast<double>(n % 100);
    c.isActive = true;
    return c;
}

void BM_TypedInsert(benchmark::State& state)
{
    Business b;
    // Runs on across iterations, so a later batch does not repeat an id: the second one starts at
    // id-1000. It ends as the number of rows written.
    qint64 n = 0;
    for (auto _ : state) {
        b.db->transaction([&] {
            for (int i = 0; i < kBatch; ++i)
                b.db->currencies().insert(currency(n++));
        });
    }
    state.SetItemsProcessed(n);
}

void BM_RawInsert(benchmark::State& state)
{
    Business b;
    // Names the same eight columns that currency() sets, so both inserts write equal rows; a
    // change to one must be made in the other.
    const QString sql = QStringLiteral("INSERT INTO \"currencies\" (\"id\", \"tenant_id\", \"code\", \"symbol\", \"name_en\", "
                                       "\"name_ar\", \"exchange_rate\", \"is_active\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    qint64 n = 0;
    for (auto _ : state) {
        Transaction tx(*b.connection);
        for (int i = 0; i < kBatch; ++i, ++n) {
            // The values are built inside the timed loop because the typed insert also pays for
            // building its row there.
            b.connection->execute(sql,
                                  {QStringLiteral("id-%1").arg(n), QStringLiteral("tenant"), QStringLiteral("C%1").arg(n % 1000),
                                   QStringLiteral("$"), QStringLiteral("Currency %1").arg(n), QStringLiteral("نام %1").arg(n),
                                   1.0 + static_cast<double>(n % 100), 1});
        }
        tx.commit();
    }
    state.SetItemsProcessed(n);
}

// Runs before the timed loop, so the selects are not charged for it. Call it once per Business: a
// second call would write id-0 to id-999 again.
void fill(Business& b)
{
    b.db->transaction([&] {
        for (int i = 0; i < kBatch; ++i)
            b.db->currencies().insert(currency(i));
    });
}

void BM_TypedSelect(benchmark::State& state)
{
    Business b;
    fill(b);
    qint64 rows = 0;
    for (auto _ : state) {
        auto all = b.db->currencies().select();
        rows += static_cast<qint64>(all.size());
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(rows);
}

// The raw counterpart reads the same columns into the same fields by hand.
void BM_RawSelect(benchmark::State& state)
{
    Business b;
    fill(b);
    // The order of these columns fixes the indexes r[0] to r[9] below; a column added in the
    // middle shifts those after it.
    const QString sql = QStringLiteral("SELECT \"id\", \"tenant_id\", \"code\", \"symbol\", \"name_en\", \"name_ar\", "
                                       "\"exchange_rate\", \"is_base\", \"is_active\", \"created_at\" FROM \"currencies\"");
    qint64 rows = 0;
    for (auto _ : state) {
        const SqlResult result = b.connection->select(sql);
        std::vector<Currency> all;
        all.reserve(result.rows.size());
        for (const auto& r : result.rows) {
            Currency c;
            c.id = r[0].toText();
            c.tenantId = r[1].toText();
            c.code = r[2].toText();
            c.symbol = r[3].toText();
            c.nameEn = r[4].toText();
            // A null leaves nameAr as the new Currency has it; the rows from fill() all carry a
            // name here.
            if (!r[5].isNull())
                c.nameAr = r[5].toText();
            c.exchangeRate = r[6].toReal();
            c.isBase = r[7].toInt() != 0;
            c.isActive = r[8].toInt() != 0;
            c.createdAt = QDateTime::fromSecsSinceEpoch(r[9].toInt());
            all.push_back(std::move(c));
        }
        rows += static_cast<qint64>(all.size());
        benchmark::DoNotOptimize(all);
    }
    // Counts rows, not queries: three iterations over 1000 rows report 3000 items.
    state.SetItemsProcessed(rows);
}

} // namespace

// An iteration handles 1000 rows, so its milliseconds read directly as microseconds per row.
BENCHMARK(BM_TypedInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
