// The shareholders' prints and list on an encrypted business file: the voucher of one entry as
// A4 and as the 80 mm roll, from the read to the PDF bytes; the statement of 10^4 entries (made
// on a worker, never on the interface thread); and the first page of the investments list with
// its count over a million ledger rows, a tenth of them a shareholder's, copied in SQL from one
// investment the service wrote; the other income list's first page over a million ledger rows,
// a tenth of them other income, and the shareholders list's beside them. Each figure carries the
// machine's load average.
#include "bench_business.h"
#include "book_bench_env.h"
#include "domain/parties/shareholder_service.h"
#include "domain/parties/shareholder_statement.h"
#include "features/shareholders/shareholders_queries.h"
#include "print/pdf_fonts.h"
#include "print/shareholder_print.h"
#include "print_bench_main.h"

#include <benchmark/benchmark.h>

namespace {

// Times reads and prints of one shareholder's money on books that are filled before the timing
// loop starts. ShareholderBook inserts a currency, two accounts and one investment, copyRows
// multiplies that entry in SQL, and OtherIncomeBook adds a second kind of posting with copies of
// its own. The copies take tenant, currency and rate from rows the service posted, so posting has
// to come before copying. The print benches build a new book on each call, while the million-row
// benches keep theirs in a static variable for the whole run.
const QString shBenchTenant = QStringLiteral("bench-tenant");

// A shareholder with one investment into a bank, written by the service.
struct ShareholderBook : BenchBusiness {
    // The ledger row the service wrote for the shareholder: the voucher benches print it and
    // copyRows takes it as its pattern.
    QString entryId;
    // The currency and both accounts go in before the service posts. The bank account is read back
    // by key and dereferenced at once, so bank-1 must already be there.
    ShareholderBook()
    {
        auto currency = CurrenciesCompanion::insert(QStringLiteral("afn"), shBenchTenant, QStringLiteral("AFN"), QStringLiteral("Af"),
                                                    QStringLiteral("Afghani"));
        currency.isBase = true;
        db->currencies().insert(currency);
        db->accounts().insert(AccountsCompanion::insert(QStringLiteral("owner-1"), shBenchTenant, QStringLiteral("shareholder"),
                                                        QStringLiteral("Main Partner Two")));
        db->accounts().insert(
            AccountsCompanion::insert(QStringLiteral("bank-1"), shBenchTenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
        ShareholderService(*db, shBenchTenant)
            .postInvestment({.currencyId = std::nullopt,
                             .date = QDateTime(QDate(2025, 3, 5), QTime(10, 0)),
                             .depositAccount = *db->accounts().findByKey(QStringLiteral("bank-1")),
                             .details = QStringLiteral("Opening capital"),
                             .shareholderId = QStringLiteral("owner-1"),
                             .amount = 1250000.5});
        // Read before any copy exists: the query has no ORDER BY and one value is taken, so among
        // several shareholder rows it could name a copy instead of the posted entry.
        entryId = db->customSelect(QStringLiteral("SELECT id FROM currency_ledger_entries WHERE entity_type = 'shareholder'"))
                      .scalar()
                      .toText();
    }
    // rows more ledger rows, one in ten the shareholder's investments, the rest a customer's.
    void copyRows(int rows, int shareholderEvery)
    {
        // n counts from 1 to rows, and joining it to the one row with the bound id gives a copy
        // per number. With shareholderEvery 10, i = 20 stays an investment of owner-1, 20 larger
        // in amount and 1200 seconds older, while i = 23 becomes a sales_invoice row of cust-23.
        // With 1, every copy stays the shareholder's. Ids restart at copy-1 on each call, so a
        // book takes one call.
        db->customStatement(QStringLiteral(
            "INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction, "
            "exchange_rate_at_entry, base_amount, reference_type, reference_id, description, entry_date, created_at) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT printf('copy-%d', i), e.tenant_id, CASE WHEN i % ? = 0 THEN e.entity_type ELSE 'customer' END, "
            "CASE WHEN i % ? = 0 THEN e.entity_id ELSE printf('cust-%d', i % 500) END, e.currency_id, e.amount + i % 100, "
            "e.direction, e.exchange_rate_at_entry, e.base_amount + i % 100, "
            "CASE WHEN i % ? = 0 THEN e.reference_type ELSE 'sales_invoice' END, printf('ref-%d', i), "
            "printf('SINV-%05d', i), e.entry_date - i * 60, e.created_at - i * 60 "
            "FROM n, currency_ledger_entries e WHERE e.id = ?"),
                            {rows, shareholderEvery, shareholderEvery, shareholderEvery, entryId});
    }
};

// Called ahead of the timing loops, so fetching the font theme is no part of the figures.
ShareholderPrintInputs shBenchInputs()
{
    PrintLetterhead letterhead;
    letterhead.businessName = QStringLiteral("Kabul Traders");
    return {letterhead, PdfFonts::theme(), {QStringLiteral("en"), false, {}}};
}

// The body both voucher benches share. The benchmark library may call it several times while it
// settles the iteration count, and each call pays for a new book outside the timed loop.
void voucher(benchmark::State& state, const PageFormat& format)
{
    ShareholderBook book;
    const ShareholderPrintInputs inputs = shBenchInputs();
    for (auto _ : state) {
        const ShareholderVoucherData data = readShareholderVoucher(*book.db, shBenchTenant, book.entryId);
        const QByteArray pdf = printShareholderEntry(data, QStringLiteral("Main Partner Two"), inputs, format);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.SetLabel(benchLoadAverage());
}

void BM_ShareholderVoucherA4(benchmark::State& state)
{
    voucher(state, a4PageFormat());
}

void BM_ShareholderVoucherRoll80mm(benchmark::State& state)
{
    PageFormat roll = thermalPageFormat(1);
    // Replaces the height thermalPageFormat gave, so the roll is laid out on a page 297 mm high,
    // converted to points.
    roll.height = 297 * kPointsPerMm;
    voucher(state, roll);
}

void BM_ShareholderStatement10kEntries(benchmark::State& state)
{
    ShareholderBook book;
    // 9,999 copies and the posted entry make 10,000; with 1 as the divisor none of them goes to a
    // customer.
    book.copyRows(9999, 1);
    const ShareholderPrintInputs inputs = shBenchInputs();
    qint64 pages = 0;
    for (auto _ : state) {
        const ShareholderStatementData data = readShareholderStatement(*book.db, shBenchTenant, QStringLiteral("owner-1"));
        // A fixed date keeps the input the same on whichever day the bench runs.
        const QByteArray pdf = printShareholderStatement(data, inputs, a4PageFormat(), QDate(2025, 3, 21));
        // The text "/Type /Page" is also the start of "/Type /Pages", the page tree's node, so
        // those are taken off again: three pages under one node count 4 - 1 = 3. This finds only
        // dictionaries written uncompressed with exactly this spacing.
        pages = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = double(pages);
    state.SetLabel(benchLoadAverage());
}

void BM_ShareholderEntriesFirstPageOfAMillionRows(benchmark::State& state)
{
    // Static, so the million rows are written once, however often the library calls the bench. The
    // lambda runs on the first call, ahead of the loop and untimed.
    static ShareholderBook* book = [] {
        auto* made = new ShareholderBook;
        // Gives the shareholder 100,000 of the copies, beside the investment posted by the
        // service.
        made->copyRows(1'000'000, 10);
        planAsOnUsersFiles(*made->db);
        return made;
    }();
    qint64 total = 0;
    for (auto _ : state) {
        const ShEntriesPage page
            = loadShEntriesPage(*book->db, {shBenchTenant, QString(ShareholderReference::investment)}, 0);
        total = page.slice.total;
        benchmark::DoNotOptimize(page.slice.rows.data());
    }
    state.counters["rows_counted"] = double(total);
    state.SetLabel(benchLoadAverage());
}

// One other-income posting (the owner's row and the bank's) copied in SQL: every tenth pair of a
// million ledger rows other income, the rest a customer's sales.
struct OtherIncomeBook : ShareholderBook {
    // The base constructor has already made owner-1 and bank-1, which this posting looks up and
    // dereferences.
    OtherIncomeBook()
    {
        ShareholderService(*db, shBenchTenant)
            .postOtherIncome({.owner = *db->accounts().findByKey(QStringLiteral("owner-1")),
                              .receivingAccount = *db->accounts().findByKey(QStringLiteral("bank-1")),
                              .amount = 250.0,
                              .currencyId = std::nullopt,
                              .date = QDateTime(QDate(2025, 3, 6), QTime(10, 0)),
                              .note = QStringLiteral("rent"),
                              .debitedToLabel = QStringLiteral("Other income Debited to"),
                              .creditedToLabel = QStringLiteral("Other income Credited to")});
        // Each number copies both rows of the posting, so 500,000 numbers make a million rows.
        // Putting the source row's id into the new id keeps the two apart, while the shared oi-ref
        // number keeps them one posting. Numbers divisible by 10 stay other income, 50,000 pairs
        // in all. Those copies keep the reference type too, so the NOT LIKE test is what tells the
        // posted pair from its copies.
        db->customStatement(QStringLiteral(
            "INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction, "
            "exchange_rate_at_entry, base_amount, reference_type, reference_id, description, entry_date, created_at) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500000) "
            "SELECT printf('oi-%d-', i) || e.id, e.tenant_id, CASE WHEN i % 10 = 0 THEN e.entity_type ELSE 'customer' END, "
            "CASE WHEN i % 10 = 0 THEN e.entity_id ELSE printf('cust-%d', i % 500) END, e.currency_id, e.amount + i % 100, "
            "e.direction, e.exchange_rate_at_entry, e.base_amount + i % 100, "
            "CASE WHEN i % 10 = 0 THEN e.reference_type ELSE 'sales_invoice' END, printf('oi-ref-%d', i), e.description, "
            "e.entry_date - i * 60, e.created_at - i * 60 "
            "FROM n, currency_ledger_entries e WHERE e.reference_type = 'other_income' AND e.reference_id NOT LIKE 'oi-ref-%'"));
        // Called once the rows are in, as the other million-row books do.
        planAsOnUsersFiles(*db);
    }
};

void BM_OtherIncomeFirstPageOfAMillionRows(benchmark::State& state)
{
    static OtherIncomeBook* book = new OtherIncomeBook;
    qint64 total = 0;
    for (auto _ : state) {
        const OtherIncomePage page = loadOtherIncomePage(*book->db, {shBenchTenant, std::nullopt, std::nullopt, std::nullopt}, 0);
        total = page.slice.total;
        benchmark::DoNotOptimize(page.slice.rows.data());
    }
    state.counters["postings_counted"] = double(total);
    state.SetLabel(benchLoadAverage());
}

void BM_OtherIncomeFilteredFirstPageOfAMillionRows(benchmark::State& state)
{
    // A book of its own, separate from the unfiltered bench's, so running both benches writes two
    // files.
    static OtherIncomeBook* book = new OtherIncomeBook;
    qint64 total = 0;
    for (auto _ : state) {
        // The dates leave no posting out: the oldest copy lies 500,000 minutes, about 347 days,
        // before 6 March 2025, which is still in March 2024. The figure thus shows what the
        // conditions cost, not a smaller result.
        const OtherIncomePage page = loadOtherIncomePage(
            *book->db, {shBenchTenant, QStringLiteral("afn"), QDate(2024, 1, 1), QDate(2025, 12, 31)}, 0);
        total = page.slice.total;
        benchmark::DoNotOptimize(page.slice.rows.data());
    }
    state.counters["postings_counted"] = double(total);
    state.SetLabel(benchLoadAverage());
}

// The shareholders list's first page with every percent, beside a million ledger rows.
void BM_ShareholdersListFirstPageBesideAMillionRows(benchmark::State& state)
{
    static ShareholderBook* book = [] {
        auto* made = new ShareholderBook;
        made->copyRows(1'000'000, 10);
        // With owner-1 these make 41 shareholder accounts. Only owner-1 has ledger rows; the forty
        // partners have none.
        for (int i = 0; i < 40; ++i)
            made->db->accounts().insert(AccountsCompanion::insert(QStringLiteral("owner-x%1").arg(i), shBenchTenant,
                                                                  QStringLiteral("shareholder"), QStringLiteral("Partner %1").arg(i)));
        planAsOnUsersFiles(*made->db);
        return made;
    }();
    qint64 total = 0;
    for (auto _ : state) {
        const ShHoldersPage page = loadShHoldersPage(*book->db, {shBenchTenant}, 0);
        total = page.slice.total;
        benchmark::DoNotOptimize(page.slice.rows.data());
    }
    state.counters["shareholders"] = double(total);
    state.SetLabel(benchLoadAverage());
}

} // namespace

// UseRealTime makes wall-clock time, not processor time, decide how many iterations run, so
// waiting on the file counts as well.
BENCHMARK(BM_OtherIncomeFirstPageOfAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OtherIncomeFilteredFirstPageOfAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShareholdersListFirstPageBesideAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShareholderVoucherA4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShareholderVoucherRoll80mm)->Unit(benchmark::kMillisecond)->UseRealTime();
// Two iterations are fixed here instead of letting the library choose, which bounds the run of the
// long statement.
BENCHMARK(BM_ShareholderStatement10kEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ShareholderEntriesFirstPageOfAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runPrintBenchmarks(argc, argv);
}
