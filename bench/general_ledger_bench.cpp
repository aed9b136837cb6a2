// The general ledger tab's first page over a big book, read a page at a time from the kept
// ledger lines, beside the old path (every entry of the period and every party line of it read
// through a whole-table pass, then filtered, ordered and paged in memory), in one process for
// the ratio. Goal: 0.2 s for any range, cold.
//   KESTROVAN_GL_BOOK=path  a generated business file (password from KESTROVAN_BENCH_PASSWORD);
//   otherwise a book of GL_BENCH_LINES journal lines (default 10^6) made in SQL: two-line
//   entries an hour apart over six years, sales, payments, expenses and vouchers.
// "Cold" is a new connection (the engine's page cache empty; the system's file cache is not
// emptied, as other work shares this machine).
#include "bench_business.h"
#include "bench_messages.h"
#include "business_generator.h"
#include "database/general_ledger_lines.h"
#include "domain/reports/statement_queries.h"
#include "domain/reports/report_format.h"
#include "print/ledger_report_pdf.h"
#include "print/pdf_fonts.h"
#include "print_bench_main.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const TranslateFunction tr = [](const QString& key) { return key; };
constexpr int kPageSize = 50;

qint64 lineCount()
{
    const qint64 count = qEnvironmentVariable("GL_BENCH_LINES").toLongLong();
    return count > 0 ? count : 1000000;
}

struct LedgerBook {
    QTemporaryDir dir;
    QString path;
    QString key; // the made book's key; a generated one is opened by its password
    bool generated = false;
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;
    QString tenant = QStringLiteral("bench-tenant");
    QString busiest; // the party account with the most ledger lines
    QString second;  // the next: its lines too few of the book's to read every entry for them
    qint64 first = 0;
    qint64 last = 0;

    void open()
    {
        db.reset();
        if (connection)
            connection->close();
        connection.reset();
        if (generated) {
            OpenedBusiness opened = openGeneratedBusiness(path, qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD"), true);
            connection = std::move(opened.connection);
            db = std::move(opened.db);
            tenant = opened.tenantId;
        } else {
            connection = SqliteExecutor::openEncrypted(path, key);
            db = std::make_unique<AppDatabase>(*connection);
            db->migrate();
        }
    }

    void make()
    {
        path = dir.filePath(QStringLiteral("ledger.db"));
        key = databaseKeyForPassword(QStringLiteral("bench"));
        open();
        struct Acc {
            const char* code;
            const char* type;
            const char* nature;
        };
        const Acc chart[] = {{"1000", "asset", "debit"},     {"1100", "asset", "debit"},   {"1200", "asset", "debit"},
                             {"1300", "asset", "debit"},     {"2000", "liability", "credit"}, {"3000", "equity", "credit"},
                             {"4000", "income", "credit"},   {"5000", "expense", "debit"}, {"5200", "expense", "debit"}};
        db->transaction([&] {
            QStringList ids;
            for (const Acc& a : chart) {
                auto row = CoaAccountsCompanion::insert(AppDatabase::newId(), tenant, QLatin1String(a.code),
                                                        QStringLiteral("Account ") + QLatin1String(a.code),
                                                        QLatin1String(a.type));
                row.accountNature = QLatin1String(a.nature);
                db->coaAccounts().insert(row);
                ids << row.id.value();
            }
            for (int i = 0; i < 40; ++i) {
                const bool customer = i % 2 == 0;
                auto row = CoaAccountsCompanion::insert(
                    AppDatabase::newId(), tenant, (customer ? QStringLiteral("1200-%1") : QStringLiteral("2000-%1")).arg(i + 1),
                    QStringLiteral("Party %1").arg(i), customer ? QStringLiteral("asset") : QStringLiteral("liability"));
                row.accountNature = customer ? QStringLiteral("debit") : QStringLiteral("credit");
                db->coaAccounts().insert(row);
                ids << row.id.value();
            }
            db->customStatement(QStringLiteral("CREATE TEMP TABLE bench_ids (n INTEGER PRIMARY KEY, id TEXT)"));
            for (int i = 0; i < ids.size(); ++i)
                db->customStatement(QStringLiteral("INSERT INTO bench_ids VALUES (?, ?)"), {i, ids[i]});
            // A sale's cash against sales, a payment from a party, an expense, a voucher.
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, entry_date, created_at) "
                               "SELECT lower(hex(randomblob(16))), ?, 'doc-' || i, CASE i % 10 WHEN 0 THEN 'expense' "
                               "WHEN 1 THEN 'customer_payment' WHEN 2 THEN NULL ELSE 'sales_invoice' END, "
                               "1600000000 + i * 3600 / ?, 1600000000 + i * 3600 / ? FROM n"),
                {lineCount() / 2, tenant, std::max<qint64>(1, lineCount() / 2 / 52560), std::max<qint64>(1, lineCount() / 2 / 52560)});
            const auto account = [&](int n) { return QStringLiteral("(SELECT id FROM bench_ids WHERE n = %1)").arg(n); };
            db->customStatement(QStringLiteral(
                "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                "SELECT lower(hex(randomblob(16))), e.id, CASE WHEN e.reference_type = 'customer_payment' THEN %1 "
                "WHEN e.reference_type = 'expense' THEN %2 ELSE %3 END, 10.0 + e.rowid % 7, 0 FROM journal_entries e")
                                    .arg(account(0), account(8), QStringLiteral("(SELECT id FROM bench_ids WHERE n = "
                                                                                "CASE WHEN e.rowid % 4 = 0 THEN 1 ELSE 0 END)")));
            db->customStatement(QStringLiteral(
                "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                "SELECT lower(hex(randomblob(16))), e.id, CASE WHEN e.reference_type = 'customer_payment' THEN "
                "(SELECT id FROM bench_ids WHERE n = 9 + 2 * (e.rowid % 20)) WHEN e.reference_type = 'expense' THEN %1 "
                "ELSE %2 END, 0, 10.0 + e.rowid % 7 FROM journal_entries e")
                                    .arg(account(0), account(6)));
        });
    }

    LedgerBook()
    {
        const QString file = qEnvironmentVariable("KESTROVAN_GL_BOOK");
        if (!file.isEmpty()) {
            if (!QFileInfo::exists(file))
                throw std::runtime_error("KESTROVAN_GL_BOOK names no file");
            path = file;
            generated = true;
            open();
        } else {
            make();
        }
        const SqlResult busy = db->customSelect(QStringLiteral("SELECT coa_account_id FROM general_ledger_lines WHERE tenant_id = ? "
                                                               "GROUP BY coa_account_id ORDER BY count(*) DESC LIMIT 2"),
                                                {tenant});
        busiest = busy.rows.front()[0].toText();
        second = busy.rows.size() > 1 ? busy.rows[1][0].toText() : busiest;
        const SqlResult span = db->customSelect(
            QStringLiteral("SELECT min(entry_date), max(entry_date), count(*) FROM journal_entries WHERE tenant_id = ?"), {tenant});
        first = span.rows.front()[0].toInt();
        last = span.rows.front()[1].toInt();
        const qint64 lines = db->customSelect(QStringLiteral("SELECT count(*) FROM journal_lines")).scalar().toInt();
        const qint64 kept = db->customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines")).scalar().toInt();
        std::fprintf(stderr, "book: %lld entries, %lld lines, %lld ledger lines, %lld on the busiest account\n",
                     static_cast<long long>(span.rows.front()[2].toInt()), static_cast<long long>(lines),
                     static_cast<long long>(kept),
                     static_cast<long long>(db->customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines "
                                                                            "WHERE coa_account_id = ?"),
                                                             {busiest})
                                                .scalar()
                                                .toInt()));
    }
    ~LedgerBook()
    {
        db.reset();
        if (connection)
            connection->close();
    }
};

LedgerBook*& kept()
{
    static LedgerBook* book = nullptr;
    return book;
}

LedgerBook& book()
{
    if (!kept())
        kept() = new LedgerBook;
    return *kept();
}

// 0: the whole book, 1: the last year, 2: the last month of it.
StatementPeriod periodOf(const LedgerBook& b, int range)
{
    if (range == 0)
        return {};
    const QDate end = QDateTime::fromSecsSinceEpoch(b.last).date();
    const QDate start = range == 1 ? end.addYears(-1).addDays(1) : end.addMonths(-1).addDays(1);
    return {QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0))};
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

// What the tab did before: the period's entries and party lines held, the page cut in memory.
std::vector<GeneralLedgerRow> oldFirstPage(AppDatabase& db, const QString& tenant, const StatementPeriod& period,
                                           const GeneralLedgerFilter& filter)
{
    const std::vector<CoaAccount> accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")});
    SqlArgs args{tenant};
    QString bounds;
    if (period.from) {
        bounds += QStringLiteral(" AND entry_date >= ?");
        args.push_back(period.from->toSecsSinceEpoch());
    }
    if (const std::optional<QDateTime> end = period.endBound()) {
        bounds += QStringLiteral(" AND entry_date <= ?");
        args.push_back(end->toSecsSinceEpoch());
    }
    const std::vector<JournalEntry> entries = db.journalEntries().select(
        Query{.where = QStringLiteral("tenant_id = ?") + bounds, .args = args, .orderBy = QStringLiteral("rowid")});
    QStringList partyIds;
    for (const CoaAccount& a : accounts)
        if (glAccountTypeOf(a.accountCode))
            partyIds << a.id;
    for (const QString& id : partyIds)
        args.push_back(id);
    const std::vector<JournalLine> lines = db.journalLines().mapRows(db.customSelect(
        QStringLiteral("SELECT * FROM journal_lines NOT INDEXED WHERE +journal_entry_id IN (SELECT id FROM journal_entries "
                       "WHERE tenant_id = ?")
            + bounds + QStringLiteral(") AND +coa_account_id IN (") + placeholders(partyIds.size())
            + QStringLiteral(") ORDER BY rowid"),
        args));
    std::vector<GeneralLedgerRow> rows = buildGeneralLedgerRows(accounts, entries, lines, period, filter, tr);
    if (rows.size() > size_t(kPageSize))
        rows.resize(kPageSize);
    return rows;
}

// Arguments: range (0 whole, 1 year, 2 month), path (0 new, 1 old), cold (1) or warm (0),
// filter (0 the busiest account ascending, 1 every account descending).
void BM_GeneralLedgerFirstPage(benchmark::State& state)
{
    LedgerBook& b = book();
    const StatementPeriod period = periodOf(b, int(state.range(0)));
    const bool old = state.range(1) == 1;
    const bool cold = state.range(2) == 1;
    const GeneralLedgerFilter filter = state.range(3) == 0 ? GeneralLedgerFilter{b.busiest, std::nullopt, std::nullopt, true}
                                                           : GeneralLedgerFilter{std::nullopt, std::nullopt, std::nullopt, false};
    if (!cold)
        benchmark::DoNotOptimize(old ? oldFirstPage(*b.db, b.tenant, period, filter).size()
                                     : loadGeneralLedgerPage(*b.db, b.tenant, period, filter, std::nullopt, kPageSize, tr).rows.size());
    std::vector<GeneralLedgerRow> rows;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            b.open();
            state.ResumeTiming();
        }
        rows = old ? oldFirstPage(*b.db, b.tenant, period, filter)
                   : loadGeneralLedgerPage(*b.db, b.tenant, period, filter, std::nullopt, kPageSize, tr).rows;
        benchmark::DoNotOptimize(rows.size());
    }
    // The two paths must show the same page.
    const std::vector<GeneralLedgerRow> other = old ? loadGeneralLedgerPage(*b.db, b.tenant, period, filter, std::nullopt,
                                                                            kPageSize, tr)
                                                          .rows
                                                    : oldFirstPage(*b.db, b.tenant, period, filter);
    bool same = other.size() == rows.size();
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = rows[i].journalNo == other[i].journalNo && rows[i].date == other[i].date
            && std::abs(rows[i].runningBalance - other[i].runningBalance) < 0.005;
    state.counters["rows"] = double(rows.size());
    state.counters["agree"] = same ? 1 : 0;
}
BENCHMARK(BM_GeneralLedgerFirstPage)
    ->ArgNames({"range", "old", "cold", "all"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The tab's one read of a page by its place, as the screen asks for it: the count and sums of
// every row, then the page of 15 at the first place, the middle or the last page, warm.
// Arguments: range (0 whole, 1 year), depth (0 first, 1 middle, 2 last), filter as above.
void BM_GeneralLedgerPageAtPlace(benchmark::State& state)
{
    LedgerBook& b = book();
    const StatementPeriod period = periodOf(b, int(state.range(0)));
    const GeneralLedgerFilter filter = state.range(2) == 0 ? GeneralLedgerFilter{b.busiest, std::nullopt, std::nullopt, true}
                                                           : GeneralLedgerFilter{std::nullopt, std::nullopt, std::nullopt, false};
    constexpr int kTabPage = 15;
    const qint64 total = loadGeneralLedgerSums(*b.db, b.tenant, period, filter).rowCount;
    const qint64 lastPage = total > 0 ? (total - 1) / kTabPage * kTabPage : 0;
    const qint64 offset = state.range(1) == 0 ? 0 : state.range(1) == 1 ? lastPage / 2 / kTabPage * kTabPage : lastPage;
    std::vector<GeneralLedgerRow> rows;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadGeneralLedgerSums(*b.db, b.tenant, period, filter).rowCount);
        rows = loadGeneralLedgerRowsAt(*b.db, b.tenant, period, filter, offset, kTabPage, tr);
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["offset"] = double(offset);
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_GeneralLedgerPageAtPlace)
    ->ArgNames({"range", "depth", "all"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The print's read: every row of the busiest account (0), of every account (1) or of the next
// busiest (2), over the whole book (range 0) or its last year (1), on a new connection each time.
void BM_GeneralLedgerPrintRows(benchmark::State& state)
{
    LedgerBook& b = book();
    const StatementPeriod period = periodOf(b, int(state.range(0)));
    const GeneralLedgerFilter filter = state.range(1) == 1
        ? GeneralLedgerFilter{std::nullopt, std::nullopt, std::nullopt, true}
        : GeneralLedgerFilter{state.range(1) == 0 ? b.busiest : b.second, std::nullopt, std::nullopt, true};
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.open();
        state.ResumeTiming();
        rows = loadGeneralLedgerRows(*b.db, b.tenant, period, filter, tr).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GeneralLedgerPrintRows)
    ->ArgNames({"range", "all"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The whole print of the busiest account (all 0) or of the next busiest (1) over the whole book,
// as the preview's job makes it: its rows read on a new connection, the table built from their
// texts, then laid out on A4 and written to PDF bytes. Each part's wall time is a counter
// (readMs, buildMs, writeMs); the total is the iteration's. Language 0 English, 1 Dari.
void BM_GeneralLedgerPrint(benchmark::State& state)
{
    LedgerBook& b = book();
    const GeneralLedgerFilter filter{state.range(0) == 0 ? b.busiest : b.second, std::nullopt, std::nullopt, true};
    const QString language = state.range(1) == 1 ? QStringLiteral("fa") : QStringLiteral("en");
    const PdfLookup lookup = statementPrintLookup(language);
    const TranslateFunction translate = [lookup](const QString& key) { return lookup(key); };
    const bool rtl = isRtlPrintLanguage(language);
    const ReportPdfTheme theme = ReportPdfTheme::create();
    const LedgerMoneyText money = [](double amount) { return QStringLiteral("AFN ") + reportFixed(amount, 2); };
    const QList<ReportMetaLine> meta{{lookup(QStringLiteral("currency")), QStringLiteral("AFN (AFN)")}};
    const PageFormat a4{595.28, 841.89, 36, 36, 36, 36};
    const QDateTime now(QDate(2026, 12, 29), QTime(12, 0));
    PrintLetterhead letterhead;
    letterhead.businessName = QStringLiteral("Kabul Traders");
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double read = 0;
    double built = 0;
    double written = 0;
    size_t rows = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.open();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        const std::vector<GeneralLedgerRow> lines = loadGeneralLedgerRows(*b.db, b.tenant, {}, filter, translate);
        const Clock::time_point afterRead = Clock::now();
        pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        buildGeneralLedgerPdf(document, theme, lines, money, meta, QColor(0xE5, 0xE7, 0xEB), a4, lookup, letterhead, rtl, now);
        const Clock::time_point afterBuild = Clock::now();
        const QByteArray pdf = document.save();
        const Clock::time_point end = Clock::now();
        read += ms(afterRead - start);
        built += ms(afterBuild - afterRead);
        written += ms(end - afterBuild);
        rows = lines.size();
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
        // The paper itself, to compare two builds' prints byte for byte.
        if (const QString out = qEnvironmentVariable("GL_BENCH_PDF_OUT"); !out.isEmpty()) {
            QFile file(out);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(pdf);
        }
    }
    const double n = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["bytes"] = double(bytes);
    state.counters["readMs"] = read / n;
    state.counters["buildMs"] = built / n;
    state.counters["writeMs"] = written / n;
}
BENCHMARK(BM_GeneralLedgerPrint)
    ->ArgNames({"second", "dari"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// What an open pays once when the ledger's lines are of an earlier form (or the file of an
// earlier version): every line derived again, with its day totals.
void BM_GeneralLedgerLinesRecount(benchmark::State& state)
{
    LedgerBook& b = book();
    for (auto _ : state)
        b.db->transaction([&] { ensureGeneralLedgerLines(*b.db, true); });
    state.counters["lines"] = double(b.db->customSelect(QStringLiteral("SELECT count(*) FROM general_ledger_lines")).scalar().toInt());
}
BENCHMARK(BM_GeneralLedgerLinesRecount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    showOnlyWarnings();
    // The print's fonts need a GUI application (on the offscreen platform).
    return runPrintBenchmarks(argc, argv, [] { delete kept(); });
}
