// The invoice print of a 200-line sale: each A4 design over its pages, and the roll, from the
// settings read to the PDF bytes. The fonts are registered before the first iteration.
#include "bench_business.h"
#include "print/invoice_pdf.h"
#include "print_bench_main.h"
#include "session/translation_cache.h"


#include <benchmark/benchmark.h>

namespace {

// The settings rows and the invoice's ref both carry this id; settings stored under another tenant
// would not belong to the invoice being printed.
const QString tenant = QStringLiteral("bench-tenant");

// Inserts a fresh row under a new id and never updates one, so a key should be set once per
// database. The constructor keeps to that: the design key is not in its list.
void setSetting(AppDatabase& db, const QString& key, const QString& value)
{
    auto row = PosSettingsCompanion::insert(AppDatabase::newId(), tenant, key);
    row.settingValue = std::optional<QString>(value);
    db.posSettings().insert(row);
}

// Holds the database a print reads from. The constructor stores the currency and settings, and
// invoice() builds an input that points back into this object, so a Business must outlive the
// inputs it hands out.
struct Business : BenchBusiness {
    explicit Business(const char* design)
    {
        auto currency = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("Af"),
                                                    QStringLiteral("Afghani"));
        currency.isBase = true;
        db->currencies().insert(currency);
        // Values are stored as text, flags and numbers included. They pass through fromLatin1, so
        // a value outside Latin-1 would be garbled here.
        for (const auto& [key, value] :
             std::initializer_list<std::pair<const char*, const char*>>{{"business_name", "Kabul Traders"},
                                                                        {"address", "Shar-e-Naw, Kabul"},
                                                                        {"phone", "0700 111 222"},
                                                                        {"invoice_terms", "Goods once sold are not returned."},
                                                                        {"invoice_show_tax", "true"},
                                                                        {"use_batch", "true"},
                                                                        {"show_brand", "true"},
                                                                        {"invoice_unit_columns", "2"}})
            setSetting(*db, QString::fromLatin1(key), QString::fromLatin1(value));
        // The design is kept out of the list because it is the one setting that differs between
        // cases.
        setSetting(*db, QStringLiteral("invoice_a4_design"), QString::fromLatin1(design));
    }

    InvoiceDocInput invoice(const PageFormat& format) const
    {
        InvoiceDocInput input;
        // Aliasing an empty shared_ptr gives a pointer with no ownership: dropping the input never
        // deletes the database, which stays with BenchBusiness.
        input.ref.db = std::shared_ptr<AppDatabase>(std::shared_ptr<AppDatabase>(), db.get());
        input.ref.tenantId = tenant;
        input.ref.translations = builtinTranslationSet();
        input.ref.currentTranslations = input.ref.translations.value(QStringLiteral("en"));
        input.invoiceDate = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
        input.invoiceNumber = QStringLiteral("INV-D-00042-m3x7qz1k");
        input.languageCode = QStringLiteral("en");
        input.pageFormat = format;
        input.partyLabel = QStringLiteral("Customer");
        input.partyLabelKey = QStringLiteral("customer");
        input.partyName = QStringLiteral("Ahmad Karimi");
        input.paymentStatus = QStringLiteral("partial");
        input.title = QStringLiteral("Sales Invoice");
        input.titleKey = QStringLiteral("salesInvoice");
        input.previousBalance = 60;
        for (int i = 0; i < 200; ++i) {
            InvoiceDocLine line;
            line.name = QStringLiteral("Product number %1 with a longer name").arg(i);
            line.quantity = 1 + i % 7;
            line.rate = 10 + i % 13;
            line.total = line.quantity * line.rate;
            line.unit = QStringLiteral("Pcs");
            line.brand = QStringLiteral("Brand %1").arg(i % 5);
            if (i % 3 == 0)
                line.batch = QStringLiteral("B-%1").arg(i);
            if (i % 10 == 0)
                line.imeis = {QStringLiteral("3569380356438%1").arg(i, 2, 10, QLatin1Char('0'))};
            // The same quantity stated twice, in boxes of twelve and in pieces.
            if (i % 4 == 0)
                line.unitBreakdown = {{line.quantity / 12, QStringLiteral("Box")}, {line.quantity, QStringLiteral("Pcs")}};
            input.subtotal += line.total;
            input.lines << line;
        }
        // No discount or tax is added, so the total is the sum of the lines, 12667. Half of it is
        // paid, which agrees with the "partial" status.
        input.total = input.subtotal;
        input.amountPaid = input.total / 2;
        return input;
    }
};

void buildPdf(benchmark::State& state, const char* design, const PageFormat& format)
{
    // Seeding and building the input happen before the loop and are not timed. The business is
    // declared first, so it is destroyed after the input that points into it.
    Business business(design);
    const InvoiceDocInput input = business.invoice(format);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = buildInvoiceDocPdf(input);
        bytes = pdf.size();
        // Marks the bytes as used, so the compiler cannot drop the result.
        benchmark::DoNotOptimize(pdf.data());
    }
    // Size of the last PDF built, in units of 1024 bytes.
    state.counters["pdf_kb"] = double(bytes) / 1024;
}

void BM_InvoiceA4Classic(benchmark::State& state)
{
    buildPdf(state, "classic", a4PageFormat());
}
void BM_InvoiceA4Modern(benchmark::State& state)
{
    buildPdf(state, "modern", a4PageFormat());
}
void BM_InvoiceA4Detailed(benchmark::State& state)
{
    buildPdf(state, "detailed", a4PageFormat());
}
// Stores the same design as BM_InvoiceA4Modern, so the two cases differ only in page format.
void BM_InvoiceRoll80mm(benchmark::State& state)
{
    buildPdf(state, "modern", thermalPageFormat(1));
}

} // namespace

// UseRealTime makes wall-clock time the measure and the basis for choosing the iteration count, so
// time spent waiting or on other threads counts as well.
BENCHMARK(BM_InvoiceA4Classic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvoiceA4Modern)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvoiceA4Detailed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvoiceRoll80mm)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runPrintBenchmarks(argc, argv);
}
