// Draws the financial reports screen on its trial balance tab and the three statements in
// English and Dari, light and dark, and renders the printed statements' pages, into the folder given as the first
// argument (default /tmp/shots-financial), for a look by eye; then the general ledger, expense and exchange tabs
// over a small sample book and their prints, in English and Dari.
#include "support/screenshot_language.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlite_executor.h"
#include "domain/reports/report_format.h"
#include "features/reports/balance_sheet_view.h"
#include "features/reports/financial_reports_screen.h"
#include "features/reports/profit_loss_view.h"
#include "features/reports/trial_balance_view.h"
#include "print/balance_sheet_pdf.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "print/profit_loss_pdf.h"
#include "print/trial_balance_pdf.h"
#include "session/permission_state.h"
#include "session/translation_cache.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/report_print_preview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

namespace {

// Handling one batch of events can post further ones, such as layout and repaint requests, so
// several rounds are run. This does not wait for timers or background work; the print preview
// below has its own wait for that.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// Shows the widget and leaves it visible, so the same widget can be resized and saved again. The
// image format follows from the file name's ending. A failed write is printed and the run goes on.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

// The key is read as Latin-1, which is enough for the plain ASCII keys used here.
TbSection section(const char* key, std::vector<TbLine> lines)
{
    return TbSection{QString::fromLatin1(key), std::move(lines)};
}

// A small business's trial balance, slightly out of balance, with extra customer lines.
TrialBalanceData sample(int extraLines)
{
    TrialBalanceData data;
    // The negative inventory is there to show how the statement draws an amount on the wrong side,
    // in brackets: (1,234.50).
    std::vector<TbLine> current = {{QStringLiteral("1000"), QStringLiteral("Cash"), 152300},
                                   {QStringLiteral("1100"), QStringLiteral("Azizi Bank"), 480000},
                                   {QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), 96250.5},
                                   {QStringLiteral("1300"), QStringLiteral("Inventory"), -1234.5}};
    // Without extra lines both sides come to 1,017,516. Extra line number k adds 100 × k to the
    // debit side alone, so the 40 used for the print put debits 82,000 ahead.
    for (int i = 0; i < extraLines; ++i)
        current.push_back({QStringLiteral("1200-%1").arg(i + 1), QStringLiteral("Customer %1").arg(i + 1), 100.0 * (i + 1)});
    data.debitSections.push_back(section("currentAssets", current));
    data.debitSections.push_back(section("nonCurrentAssets", {{QStringLiteral("1500"), QStringLiteral("Equipment"), 250000}}));
    data.debitSections.push_back(section("expenses",
                                         {{QStringLiteral("6000"), QStringLiteral("Rent"), 36000},
                                          {QStringLiteral("6100"), QStringLiteral("Electricity"), 4200}}));
    data.creditSections.push_back(
        section("currentLiabilities", {{QStringLiteral("2000"), QStringLiteral("Accounts Payable"), 120000}}));
    data.creditSections.push_back(section("equity", {{QStringLiteral("3000"), QStringLiteral("Owner's Capital"), 700000}}));
    data.creditSections.push_back(section("salesRevenue", {{QStringLiteral("4000"), QStringLiteral("Sales"), 197516}}));
    return data;
}

ProfitLossData profitLossSample()
{
    // Worked through: revenue is 812,400 + 45,000 - 12,500 = 844,900, less 530,200 of goods leaves
    // 314,700. Taking off salaries of 96,000 and operating costs of 40,200.75 gives 178,499.25.
    // Returns are entered as a negative revenue line.
    ProfitLossData data;
    data.revenue = {{QStringLiteral("Sales Revenue"), 812400},
                    {QStringLiteral("Services Revenue"), 45000},
                    {QStringLiteral("Sales Returns"), -12500}};
    data.cogs = {{QStringLiteral("Cost of Goods Sold"), 530200}};
    // Translated when the sample is built, so the function must be called after the language has
    // been chosen. The plain names stay English in both languages.
    data.salaries = {{kv::t(QStringLiteral("salaries")), 96000}};
    data.operating = {{QStringLiteral("Rent"), 36000}, {kv::t(QStringLiteral("otherExpenses")), 4200.75}};
    return data;
}

// A chart with accounts on both sides, slightly out of balance, and extra receivables.
struct SheetSample {
    // The accounts carry no amounts themselves; their balances are found in totals under the
    // account's id.
    std::vector<CoaAccount> accounts;
    TotalsMap totals;
    EquityStatement equity{600000, 100000, 75000, -1250, 3000, 20000};
    PdfPartnerData partners;
};

SheetSample sheetSample(int extraAccounts)
{
    SheetSample sample;
    // Adds the account and its total together, so neither list can lack what the other has.
    const auto add = [&](const QString& code, const QString& name, const char* type, double debit, double credit) {
        CoaAccount account;
        // The list's size before the insertion serves as a running number: the first account is
        // a0, the next a1. The creation time below uses it too, one second apart, so that the
        // accounts have a definite order.
        account.id = QStringLiteral("a%1").arg(sample.accounts.size());
        account.accountCode = code;
        account.nameEn = name;
        account.accountType = QString::fromLatin1(type);
        account.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(sample.accounts.size()));
        sample.accounts.push_back(account);
        // The initializer takes credit first and debit second, the reverse of this lambda's own
        // parameters.
        sample.totals.insert(account.id, DebitCredit{credit, debit});
    };
    add(QStringLiteral("1000"), QStringLiteral("Cash"), "asset", 152300, 0);
    add(QStringLiteral("1100"), QStringLiteral("Azizi Bank"), "asset", 480000, 0);
    add(QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), "asset", 96250.5, 0);
    // An asset with a credit balance, which nets to -1,234.50 and so shows the negative form on
    // the sheet.
    add(QStringLiteral("1300"), QStringLiteral("Inventory"), "asset", 0, 1234.5);
    // The codes run from 1310 upwards. The longest sample adds 120 and ends at 1429, still below
    // Equipment at 1500; 190 or more would run into that code.
    for (int i = 0; i < extraAccounts; ++i)
        add(QStringLiteral("%1").arg(1310 + i), QStringLiteral("Store %1").arg(i + 1), "asset", 100.0 * (i + 1), 0);
    add(QStringLiteral("1500"), QStringLiteral("Equipment"), "asset", 250000, 0);
    add(QStringLiteral("2000"), QStringLiteral("Accounts Payable"), "liability", 0, 120000);
    add(QStringLiteral("2200"), QStringLiteral("Bank Loan"), "liability", 0, 300000);
    // The totals are written by hand and must agree with the lists: 12,000 + 8,000 = 20,000
    // withdrawn and 30,000 + 20,000 = 50,000 distributed. The shares follow the amounts, as 30,000
    // of 50,000 is 60 percent.
    sample.partners.totalWithdrawals = 20000;
    sample.partners.withdrawals = {{12000, QStringLiteral("Ahmad Zai")}, {8000, QStringLiteral("Bashir Noori")}};
    sample.partners.totalDistributed = 50000;
    sample.partners.distributions = {{30000, QStringLiteral("Ahmad Zai"), 60}, {20000, QStringLiteral("Bashir Noori"), 40}};
    return sample;
}

// Sets the nature but no account type; writeSample works out the type from the nature when it
// writes the row.
CoaAccount account(const char* id, const char* code, const char* name, const char* nature)
{
    CoaAccount a;
    a.id = QString::fromLatin1(id);
    a.accountCode = QString::fromLatin1(code);
    a.nameEn = QString::fromLatin1(name);
    a.accountNature = QString::fromLatin1(nature);
    return a;
}

// The sample's statements and what its ledger-style tabs are computed from.
struct LedgerSample {
    // The entries and lines stand beside the sources because the sources hold just the lines of
    // exchange entries, while the file needs both lines of all the postings.
    LoadedStatements loaded;
    LedgerSources sources;
    std::vector<JournalEntry> entries;
    std::vector<JournalLine> lines;
};

LedgerSample sampleBook()
{
    LoadedStatements loaded;
    // Both ends must be set: they are unwrapped with value() further down, which throws on an
    // empty one.
    loaded.book.period = {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0))};
    loaded.book.accounts = {account("cash", "1000", "Cash", "debit"),
                            account("bank", "1100", "Azizi Bank", "debit"),
                            account("c1", "1200-1", "Ahmad Karimi", "debit"),
                            account("c2", "1200-2", "Zarghona Store", "debit"),
                            account("v1", "2000-1", "Herat Wholesale", "credit"),
                            account("sales", "4000", "Sales", "credit"),
                            account("fx", "4300", "Exchange Gain/Loss", "credit")};
    LedgerSources s;
    std::vector<JournalLine> lines;
    int n = 0;
    // Books one amount as an entry with a debit line and a credit line, so the book balances
    // however many postings are added. A null type leaves the entry without a reference type.
    const auto post
        = [&](const QDate& day, const char* debit, const char* credit, double amount, const char* type, const char* text) {
              JournalEntry entry;
              // Time-ordered ids: the head is the clock's, the tail differs from entry to entry.
              const quint64 tail = (quint64(++n) * 0x9E3779B97F4A7C15ULL) >> 16;
              // The head is the same for all entries and the tail is padded to 12 hex digits, so
              // the ids have one length and differ near their end.
              entry.id = QStringLiteral("0193a7f3-c2d9-7b1e-8a4f-%1").arg(tail & 0xFFFFFFFFFFFFULL, 12, 16, QLatin1Char('0'));
              entry.entryDate = QDateTime(day, QTime(10, 0));
              entry.referenceType = type ? std::optional<QString>(QString::fromLatin1(type)) : std::nullopt;
              // The counter has already gone up for the id, so the first posting is INV-1001.
              // Payments and vouchers get the same prefix as invoices.
              entry.referenceId = QStringLiteral("INV-%1").arg(1000 + n);
              entry.description = QString::fromLatin1(text);
              s.entries.push_back(entry);
              JournalLine d;
              d.id = entry.id + QStringLiteral("d");
              d.journalEntryId = entry.id;
              d.coaAccountId = QString::fromLatin1(debit);
              d.debit = amount;
              // Copied for the entry id, so the debit it brings along has to be set back to 0
              // before the credit is filled in.
              JournalLine c = d;
              c.id = entry.id + QStringLiteral("c");
              c.coaAccountId = QString::fromLatin1(credit);
              c.debit = 0;
              c.credit = amount;
              for (const JournalLine& line : {d, c}) {
                  lines.push_back(line);
                  // Both lines of an entry go in when either side is the exchange account, as the
                  // other line tells where the money went. The three exchange postings below give
                  // six lines.
                  if (QString::fromLatin1(debit) == u"fx" || QString::fromLatin1(credit) == u"fx")
                      s.exchangeLines.push_back(line);
              }
          };
    // Nine rounds are what January holds: the last one falls on the 29th and 30th, and a tenth
    // would ask for the 32nd, which is no valid date. The sale and the payment of a round go to
    // the same customer and leave 450 × (i + 1) owing, in the end 9,000 for c1 and 11,250 for c2.
    for (int i = 0; i < 9; ++i) {
        post(QDate(2025, 1, 5 + i * 3), i % 2 ? "c1" : "c2", "sales", 1250.0 * (i + 1), "sales_invoice", "Sale of goods");
        post(QDate(2025, 1, 6 + i * 3), "cash", i % 2 ? "c1" : "c2", 800.0 * (i + 1), "customer_payment", "Payment received");
    }
    // The chart above has no stock account, so the purchase is debited to sales: 56,250 sold less
    // 45,000 leaves a credit of 11,250. The payment that follows leaves 15,000 owed to the vendor.
    post(QDate(2025, 2, 10), "sales", "v1", 45000, "purchase_invoice", "Purchase of stock");
    post(QDate(2025, 2, 20), "v1", "bank", 30000, "vendor_payment", "Paid by bank");
    // A gain credits the exchange account and a loss debits it. The three vouchers net to a gain
    // of 1,250.50 - 430.25 + 88 = 908.25.
    post(QDate(2025, 3, 1), "bank", "fx", 1250.5, "exchange_journal",
         "Reference# 8F2A1C3D - Journal Voucher (JV) Gain - USD to AFN");
    post(QDate(2025, 3, 4), "fx", "cash", 430.25, "exchange_journal",
         "Reference# 1B7E9A0C - Journal Voucher (JV) Loss - AFN to USD");
    post(QDate(2025, 3, 9), "bank", "fx", 88, "exchange_journal",
         "Reference# 5C4D3E2F - Journal Voucher (JV) Gain - EUR to AFN");

    ExpenseType fuel;
    fuel.id = QStringLiteral("fuel");
    fuel.nameEn = QStringLiteral("Fuel");
    // Copied from fuel, so the id and the name both have to be replaced; otherwise the two types
    // would share them.
    ExpenseType rent = fuel;
    rent.id = QStringLiteral("rent");
    rent.nameEn = QStringLiteral("Shop Rent");
    s.expenseTypes = {fuel, rent};
    // These names stay in the in-memory sources: writeSample does not put them into the file.
    s.partyNames
        = {{QStringLiteral("cash"), QStringLiteral("Main Cash")}, {QStringLiteral("bank"), QStringLiteral("Azizi Bank")}};
    for (int i = 0; i < 12; ++i) {
        Expense e;
        e.id = QStringLiteral("x%1").arg(i);
        // A third of the expenses name the type "gone", which is not in the list of types, so the
        // report also has rows whose type cannot be looked up.
        e.expenseTypeId = i % 3 == 0 ? QStringLiteral("rent") : (i % 3 == 1 ? QStringLiteral("fuel") : QStringLiteral("gone"));
        // Runs from 100 to 512.50 and adds up to 3,675 for the twelve. The one with a rate of its
        // own, i = 4, is 250.
        e.amount = 100.0 + 37.5 * i;
        e.exchangeRateAtEntry = i == 4 ? std::optional<double>(85.0) : std::nullopt;
        // Four days apart from 3 January, which puts the last one on 16 February, inside the
        // sample period.
        e.expenseDate = QDateTime(QDate(2025, 1, 3).addDays(4 * i), QTime(9, 0));
        // Odd numbers are paid in cash and even ones by bank. The three fields must agree: one
        // account is set, the other is empty, and the method names the one that is set.
        e.cashAccountId = i % 2 ? std::optional<QString>(QStringLiteral("cash")) : std::nullopt;
        e.bankAccountId = i % 2 ? std::nullopt : std::optional<QString>(QStringLiteral("bank"));
        e.paymentMethod = i % 2 ? QStringLiteral("cash") : QStringLiteral("bank");
        // The reference, the employee and the notes are left out at different steps, 4, 5 and 3,
        // to mix filled and empty cells. The first expense, i = 0, lacks all three.
        e.referenceNo = i % 4 ? std::optional<QString>(QStringLiteral("EXP-%1").arg(200 + i)) : std::nullopt;
        e.employeeName = i % 5 ? std::optional<QString>(QStringLiteral("Farid Ahmadi")) : std::nullopt;
        e.notes = i % 3 ? std::optional<QString>(QStringLiteral("Monthly running cost")) : std::nullopt;
        s.expenses.push_back(e);
    }
    loaded.biz.name = QStringLiteral("Kabul Traders");
    loaded.biz.letterhead.businessName = loaded.biz.name;
    loaded.biz.letterhead.address = QStringLiteral("Shar-e Naw, Kabul");
    loaded.biz.period = std::make_pair(loaded.book.period.from.value(), loaded.book.period.to.value());
    // The members are filled by position. The sources are copied, so s.entries can still be read
    // for the third member.
    LedgerSample sample{loaded, s, s.entries, lines};
    return sample;
}

// The sample book written into a fresh file, for the ledger-style tabs to compute from.
void writeSample(AppDatabase& db, const LedgerSample& sample)
{
    // Must be the same tenant the screen is signed in with and the loader is given in main, or the
    // statements come out empty.
    const QString tenant = QStringLiteral("t1");
    int order = 0;
    for (const CoaAccount& account : sample.loaded.book.accounts) {
        // Two types are enough here: a credit account becomes income, the vendor's included, and
        // any other becomes an asset.
        auto row = CoaAccountsCompanion::insert(account.id, tenant, account.accountCode, account.nameEn,
                                                account.accountNature == u"credit" ? QStringLiteral("income") : QStringLiteral("asset"));
        row.accountNature = account.accountNature;
        // One second apart, to keep the sample's order, and two years before the first posting.
        row.createdAt = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).addSecs(++order);
        db.coaAccounts().insert(row);
    }
    // The entries go in after the accounts and before the lines, since a line refers to both by
    // id.
    for (const JournalEntry& entry : sample.entries) {
        auto row = JournalEntriesCompanion::insert(entry.id, tenant);
        row.entryDate = entry.entryDate;
        // The creation time follows the entry date, so sorting by either gives the same order of
        // days.
        row.createdAt = entry.entryDate;
        row.referenceType = entry.referenceType;
        row.referenceId = entry.referenceId;
        row.description = entry.description;
        db.journalEntries().insert(row);
    }
    for (const JournalLine& line : sample.lines) {
        auto row = JournalLinesCompanion::insert(line.id, line.journalEntryId, line.coaAccountId);
        row.debit = line.debit;
        row.credit = line.credit;
        db.journalLines().insert(row);
    }
    for (const ExpenseType& type : sample.sources.expenseTypes)
        db.expenseTypes().insert(ExpenseTypesCompanion::insert(type.id, tenant, type.nameEn));
    for (const Expense& expense : sample.sources.expenses) {
        auto row = ExpensesCompanion::insert(expense.id, tenant, expense.expenseTypeId, expense.amount);
        // Optional values are passed on as they are, so an empty one in the sample is empty in the
        // file too.
        row.exchangeRateAtEntry = expense.exchangeRateAtEntry;
        row.expenseDate = expense.expenseDate;
        row.cashAccountId = expense.cashAccountId;
        row.bankAccountId = expense.bankAccountId;
        row.paymentMethod = expense.paymentMethod;
        row.referenceNo = expense.referenceNo;
        row.employeeName = expense.employeeName;
        row.notes = expense.notes;
        db.expenses().insert(row);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before any widget or pixmap is made.
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-financial");
    QDir().mkpath(folder);
    // The folder comes from the build as a macro and is set ahead of the first print theme.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    PermissionState rights;
    rights.setPermissions(allPermissions());
    // A fixed clock, so the printed time does not differ from one run to the next and the images
    // can be compared.
    const QDateTime now(QDate(2025, 3, 5), QTime(14, 7));
    StatementBiz biz;
    biz.name = QStringLiteral("Kabul Traders");
    biz.address = QStringLiteral("Shar-e Naw, Kabul");
    biz.phone = QStringLiteral("+93 700 123 456");
    biz.preparedBy = QStringLiteral("Farid Ahmadi");
    biz.period = std::make_pair(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    // The statement views get the whole block while the PDF builders get the letterhead, so name,
    // address and phone are repeated there to make both show the same.
    biz.letterhead.businessName = biz.name;
    biz.letterhead.address = biz.address;
    biz.letterhead.phone = biz.phone;

    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        applyTheme(app, mode);
        const QString shade = mode == ThemeMode::Light ? QStringLiteral("light") : QStringLiteral("dark");
        for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
            // Chosen before the screens and samples are built, because texts are translated as
            // they are created.
            useLanguage(code);
            FinancialReportsEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
            env.permissions = &rights;
            env.navigate = [](const QString&) {};
            env.clock = [now] { return now; };
            env.workingYear = [] { return std::optional<FiscalYear>(); };
            env.noReportingYear = [] { return false; };
            // Fails at once instead of later, so the screen already shows its error when it is
            // drawn.
            env.load = [](const StatementPeriod&, FinancialReportsEnvironment::Done, FinancialReportsEnvironment::Failed failed) {
                failed(QStringLiteral("database is locked"));
            };
            {
                // Gets its own copy of the environment, so replacing env.load below does not
                // affect it. The block ends this screen before the next one is built.
                FinancialReportsScreen failed(env);
                failed.resize(1000, 500);
                save(failed, folder, QStringLiteral("failed_%1_%2.png").arg(code, shade));
            }
            env.load
                = [biz](const StatementPeriod&, FinancialReportsEnvironment::Done done, FinancialReportsEnvironment::Failed) {
                      // Just the business block is filled in; the book keeps its defaults and has
                      // no accounts.
                      LoadedStatements loaded;
                      loaded.biz = biz;
                      done(loaded);
                  };
            // The screen's own book is empty here; the trial balance view is shown with the sample.
            // Opened as the report centre's "Trial Balance" entry opens it.
            env.initialTab = QStringLiteral("trial_balance");
            FinancialReportsScreen screen(env);
            screen.resize(1200, 1000);
            save(screen, folder, QStringLiteral("screen_empty_%1_%2.png").arg(code, shade));
            const StatementCurrency afn{QStringLiteral("؋"), QStringLiteral("AFN"), 1};
            // Built directly from the sample, without the screen or a load. The same view is then
            // drawn at two widths to show that its layout follows a resize.
            _TrialBalanceView view(
                sample(0), [afn](double a) { return afn.number(a); }, afn.code, biz, biz.period->second, now);
            view.resize(1200, 1100);
            save(view, folder, QStringLiteral("trial_wide_%1_%2.png").arg(code, shade));
            view.resize(640, 1500);
            save(view, folder, QStringLiteral("trial_narrow_%1_%2.png").arg(code, shade));
            const auto number = [afn](double a) { return afn.number(a); };
            _ProfitLossView profitLoss(profitLossSample(), number, afn.code, biz, biz.period->first, biz.period->second, now);
            profitLoss.resize(1200, 800);
            save(profitLoss, folder, QStringLiteral("pl_wide_%1_%2.png").arg(code, shade));
            profitLoss.resize(620, 1100);
            save(profitLoss, folder, QStringLiteral("pl_narrow_%1_%2.png").arg(code, shade));
            // Declared before the view that is built from it, so it is destroyed after the view.
            const SheetSample sheet = sheetSample(0);
            _BalanceSheetView balance(sheet.accounts, sheet.totals, sheet.equity, number, afn.code, biz, biz.period->second,
                                      sheet.partners, now);
            balance.resize(1200, 1100);
            save(balance, folder, QStringLiteral("bs_wide_%1_%2.png").arg(code, shade));
            balance.resize(620, 2000);
            save(balance, folder, QStringLiteral("bs_narrow_%1_%2.png").arg(code, shade));
        }
    }
    // Paper has no light or dark form, so the prints are made once for each language.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        const ReportPdfTheme theme = ReportPdfTheme::create();
        const bool rtl = isRtlPrintLanguage(code);
        // The text direction is given twice, to the document here and to the builder as rtl; both
        // come from the same test of the language.
        pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const PdfLookup tr = [](const QString& key) { return kv::t(key); };
        const _PdfBiz printed{biz.preparedBy, biz.period, biz.letterhead};
        // The 40 extra customer lines make the debit side long, to show how the table carries on
        // over its length.
        _buildTrialBalancePdf(
            document, theme, sample(40), [](double a) { return _pdfNum(a); }, printed, biz.period->second, QStringLiteral("AFN"),
            PageFormat{595.28, 841.89, 36, 36, 36, 36}, tr, rtl, now);
        // Saved once and used twice, for the preview and for the page images, so both show the
        // same document.
        const QByteArray bytes = document.save();
        // The same document in the report preview, as the print button opens it.
        {
            PrintPreviewState state(reportPageFormats(), {}, code, std::nullopt, PrintMargins{});
            // The callback ignores the page format and language it is given and returns the
            // finished bytes, so choosing another format in this dialog would not lay the report
            // out again.
            PrintPreviewDialog preview([bytes](const PageFormat&, const QString&) { return bytes; }, QIcon(),
                                       QStringLiteral("Financial_Report.pdf"), kv::t(QStringLiteral("trialBalance")),
                                       kv::t(QStringLiteral("trialBalance")), std::move(state), PrintPreviewEnvironment{}, {});
            preview.resize(1100, 900);
            preview.show();
            // The preview renders its pages in the background; give it a moment before the shot.
            QElapsedTimer waited;
            waited.start();
            // Events are handled during the wait, because a plain sleep would also stop the dialog
            // from taking in finished pages and repainting. The time is fixed; it does not end
            // early when the pages are ready.
            while (waited.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            save(preview, folder, QStringLiteral("preview_%1.png").arg(code));
        }
        const PdfReadBack pdf(bytes);
        // Pages are counted from 0 in the document and from 1 in the file names.
        for (int p = 0; p < pdf.pageCount(); ++p) {
            const QString file = QDir(folder).filePath(QStringLiteral("trial_pdf_%1_page%2.png").arg(code).arg(p + 1));
            const bool ok = pdf.render(p, 1.5).save(file);
            std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
        }
    }
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        const ReportPdfTheme theme = ReportPdfTheme::create();
        const bool rtl = isRtlPrintLanguage(code);
        const PdfLookup tr = [](const QString& key) { return kv::t(key); };
        const _PdfBiz printed{biz.preparedBy, biz.period, biz.letterhead};
        const auto number = [](double a) { return _pdfNum(a); };
        const PageFormat a4{595.28, 841.89, 36, 36, 36, 36};
        // One sheet with the basic accounts and one with 120 more. The number goes into the file
        // name, bs0 or bs120, so the two sets do not overwrite each other.
        for (const int extra : {0, 120}) {
            // A new document for each length, as the builder adds its pages to the one it is
            // given.
            pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
            const SheetSample sheet = sheetSample(extra);
            _buildBalanceSheetPdf(document, theme, sheet.accounts, sheet.totals, number, printed, sheet.partners,
                                  biz.period->second, QStringLiteral("AFN"), a4, tr, sheet.equity, rtl, now);
            const PdfReadBack pdf(document.save());
            for (int p = 0; p < pdf.pageCount(); ++p) {
                const QString file
                    = QDir(folder).filePath(QStringLiteral("bs%1_pdf_%2_page%3.png").arg(extra).arg(code).arg(p + 1));
                const bool ok = pdf.render(p, 1.5).save(file);
                std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
            }
        }
        pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        _buildProfitLossPdf(document, theme, profitLossSample(), number, printed, biz.period->first, biz.period->second,
                            QStringLiteral("AFN"), a4, tr, rtl, now);
        const PdfReadBack pdf(document.save());
        for (int p = 0; p < pdf.pageCount(); ++p) {
            const QString file = QDir(folder).filePath(QStringLiteral("pl_pdf_%1_page%2.png").arg(code).arg(p + 1));
            const bool ok = pdf.render(p, 1.5).save(file);
            std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
        }
    }
    // The ledger-style tabs over the sample book; the prints read the business's translations.
    applyTheme(app, ThemeMode::Light);
    // Holds both languages at once, since the cache is filled here once and the loop below prints
    // in each of them.
    TranslationSet texts;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")})
        texts.insert(code, BuiltinCatalogue::instance().table(code));
    translationCache().state().set(texts);
    // Gives the screen its default period. The sample's postings and expenses run from January to
    // March 2025 and so fall inside it.
    FiscalYear year;
    year.id = QStringLiteral("fy25");
    year.startDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    year.endDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    // The order of these locals matters: they are destroyed in reverse, so the database goes
    // first, then its connection, and the folder with the file is removed last.
    QTemporaryDir bookFolder;
    const std::unique_ptr<SqliteExecutor> connection = SqliteExecutor::openPlain(bookFolder.filePath(QStringLiteral("book.db")));
    AppDatabase book(*connection);
    // Creates the tables, so it has to come before the sample is written.
    book.migrate();
    writeSample(book, sampleBook());
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        // The environment's lambda refers to this vector, which is why it is declared before the
        // screen and outlives it.
        std::vector<FinancialPrintInputs> printed;
        FinancialReportsEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.clock = [now] { return now; };
        env.workingYear = [year] { return std::optional<FiscalYear>(year); };
        env.noReportingYear = [] { return false; };
        // The statements read from the written book, headed by the sample's business block.
        env.load = [&book, now](const StatementPeriod& period, FinancialReportsEnvironment::Done done,
                                FinancialReportsEnvironment::Failed) {
            LoadedStatements loaded = loadStatements(book, QStringLiteral("t1"), QStringLiteral("u1"), period, now);
            // No business row was written to the file, so the heading is taken from the sample;
            // without it the prints would lack the sample's name and address.
            loaded.biz = sampleBook().loaded.biz;
            done(loaded);
        };
        // Computes and answers within the call, on this thread. The tab's figures are therefore
        // there when the call returns, and a shot needs no waiting beyond settle().
        env.run = [&book](QObject*, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                          ReportEnvironment::Failed) { done(compute(book)); };
        env.readInPrint = [&book](const std::function<void(AppDatabase&)>& read) { read(book); };
        // Collects the inputs at the click and leaves the drawing for later, after the screen
        // shots are done.
        env.printInputs = [&printed](const FinancialPrintInputs& inputs) { printed.push_back(inputs); };
        FinancialReportsScreen screen(env);
        screen.resize(1280, 1000);
        // These tabs compute from the written book through env.run, unlike the statements, which
        // come with the load.
        for (const char* tab : {"general_ledger", "expense_report", "fx_gain_loss"}) {
            screen.selectTab(QString::fromLatin1(tab));
            settle();
            save(screen, folder, QStringLiteral("%1_%2.png").arg(QString::fromLatin1(tab), code));
            screen.printButton()->click();
        }
        // The three statements on the screen at 1366 by 768, each printed as its tab prints it.
        screen.resize(1366, 768);
        // The word screen in these names keeps them apart from the three sets above and from the
        // PDF pages.
        for (const char* tab : {"balance_sheet", "profit_loss", "trial_balance"}) {
            screen.selectTab(QString::fromLatin1(tab));
            settle();
            save(screen, folder, QStringLiteral("%1_screen_%2.png").arg(QString::fromLatin1(tab), code));
            screen.printButton()->click();
        }
        // Drawn narrow but not printed again, since a second print of this tab would write over
        // the pages of the first.
        screen.selectTab(QStringLiteral("general_ledger"));
        screen.resize(640, 900);
        save(screen, folder, QStringLiteral("general_ledger_narrow_%1.png").arg(code));
        // Six prints for each language, in the order of the clicks. They are laid out while the
        // language they were collected under is still chosen.
        for (const FinancialPrintInputs& inputs : printed) {
            const PdfReadBack pdf(financialReportDocument(inputs, code, PageFormat{595.28, 841.89, 20, 20, 20, 20}, now));
            for (int p = 0; p < pdf.pageCount(); ++p) {
                // The tab and the code are filled in by one call, so nothing in the first can be
                // taken for a placeholder of the second; the page number follows.
                const QString file
                    = QDir(folder).filePath(QStringLiteral("%1_pdf_%2_page%3.png").arg(inputs.tab, code).arg(p + 1));
                const bool ok = pdf.render(p, 1.5).save(file);
                std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
            }
        }
    }
    // The exit code does not tell whether all images were written; the printed lines do.
    return 0;
}
