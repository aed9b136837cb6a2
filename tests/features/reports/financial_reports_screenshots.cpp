// Draws the financial reports screen on its trial balance tab and the three statements in
// English and Dari, light and dark, and renders the printed statements' pages, into the folder given as the first
// argument (default /tmp/shots-financial), for a look by eye.
#include "support/screenshot_language.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/reports/financial_reports_screen.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "print/trial_balance_pdf.h"
#include "domain/reports/report_format.h"
#include "features/reports/balance_sheet_view.h"
#include "features/reports/profit_loss_view.h"
#include "features/reports/trial_balance_view.h"
#include "print/balance_sheet_pdf.h"
#include "print/profit_loss_pdf.h"
#include "session/permission_state.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/report_print_preview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settle();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

TbSection section(const char* key, std::vector<TbLine> lines)
{
    return TbSection{QString::fromLatin1(key), std::move(lines)};
}

// A small business's trial balance, slightly out of balance, with extra customer lines.
TrialBalanceData sample(int extraLines)
{
    TrialBalanceData data;
    std::vector<TbLine> current = {{QStringLiteral("1000"), QStringLiteral("Cash"), 152300},
                                   {QStringLiteral("1100"), QStringLiteral("Azizi Bank"), 480000},
                                   {QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), 96250.5},
                                   {QStringLiteral("1300"), QStringLiteral("Inventory"), -1234.5}};
    for (int i = 0; i < extraLines; ++i)
        current.push_back({QStringLiteral("1200-%1").arg(i + 1), QStringLiteral("Customer %1").arg(i + 1), 100.0 * (i + 1)});
    data.debitSections.push_back(section("currentAssets", current));
    data.debitSections.push_back(section("nonCurrentAssets", {{QStringLiteral("1500"), QStringLiteral("Equipment"), 250000}}));
    data.debitSections.push_back(section("expenses", {{QStringLiteral("6000"), QStringLiteral("Rent"), 36000},
                                                      {QStringLiteral("6100"), QStringLiteral("Electricity"), 4200}}));
    data.creditSections.push_back(section("currentLiabilities", {{QStringLiteral("2000"), QStringLiteral("Accounts Payable"), 120000}}));
    data.creditSections.push_back(section("equity", {{QStringLiteral("3000"), QStringLiteral("Owner's Capital"), 700000}}));
    data.creditSections.push_back(section("salesRevenue", {{QStringLiteral("4000"), QStringLiteral("Sales"), 197516}}));
    return data;
}

ProfitLossData profitLossSample()
{
    ProfitLossData data;
    data.revenue = {{QStringLiteral("Sales Revenue"), 812400}, {QStringLiteral("Services Revenue"), 45000},
                    {QStringLiteral("Sales Returns"), -12500}};
    data.cogs = {{QStringLiteral("Cost of Goods Sold"), 530200}};
    data.salaries = {{kv::t(QStringLiteral("salaries")), 96000}};
    data.operating = {{QStringLiteral("Rent"), 36000}, {kv::t(QStringLiteral("otherExpenses")), 4200.75}};
    return data;
}

// A chart with accounts on both sides, slightly out of balance, and extra receivables.
struct SheetSample {
    std::vector<CoaAccount> accounts;
    TotalsMap totals;
    EquityStatement equity{600000, 100000, 75000, -1250, 3000, 20000};
    PdfPartnerData partners;
};

SheetSample sheetSample(int extraAccounts)
{
    SheetSample sample;
    const auto add = [&](const QString& code, const QString& name, const char* type, double debit, double credit) {
        CoaAccount account;
        account.id = QStringLiteral("a%1").arg(sample.accounts.size());
        account.accountCode = code;
        account.nameEn = name;
        account.accountType = QString::fromLatin1(type);
        account.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(sample.accounts.size()));
        sample.accounts.push_back(account);
        sample.totals.insert(account.id, DebitCredit{credit, debit});
    };
    add(QStringLiteral("1000"), QStringLiteral("Cash"), "asset", 152300, 0);
    add(QStringLiteral("1100"), QStringLiteral("Azizi Bank"), "asset", 480000, 0);
    add(QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), "asset", 96250.5, 0);
    add(QStringLiteral("1300"), QStringLiteral("Inventory"), "asset", 0, 1234.5);
    for (int i = 0; i < extraAccounts; ++i)
        add(QStringLiteral("%1").arg(1310 + i), QStringLiteral("Store %1").arg(i + 1), "asset", 100.0 * (i + 1), 0);
    add(QStringLiteral("1500"), QStringLiteral("Equipment"), "asset", 250000, 0);
    add(QStringLiteral("2000"), QStringLiteral("Accounts Payable"), "liability", 0, 120000);
    add(QStringLiteral("2200"), QStringLiteral("Bank Loan"), "liability", 0, 300000);
    sample.partners.totalWithdrawals = 20000;
    sample.partners.withdrawals = {{12000, QStringLiteral("Ahmad Zai")}, {8000, QStringLiteral("Bashir Noori")}};
    sample.partners.totalDistributed = 50000;
    sample.partners.distributions = {{30000, QStringLiteral("Ahmad Zai"), 60}, {20000, QStringLiteral("Bashir Noori"), 40}};
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-financial");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    PermissionState rights;
    rights.setPermissions(allPermissions());
    const QDateTime now(QDate(2025, 3, 5), QTime(14, 7));
    StatementBiz biz;
    biz.name = QStringLiteral("Kabul Traders");
    biz.address = QStringLiteral("Shar-e Naw, Kabul");
    biz.phone = QStringLiteral("+93 700 123 456");
    biz.preparedBy = QStringLiteral("Farid Ahmadi");
    biz.period = std::make_pair(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    biz.letterhead.businessName = biz.name;
    biz.letterhead.address = biz.address;
    biz.letterhead.phone = biz.phone;

    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        applyTheme(app, mode);
        const QString shade = mode == ThemeMode::Light ? QStringLiteral("light") : QStringLiteral("dark");
        for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
            useLanguage(code);
            FinancialReportsEnvironment env;
            env.permissions = &rights;
            env.navigate = [](const QString&) {};
            env.clock = [now] { return now; };
            env.workingYear = [] { return std::optional<FiscalYear>(); };
            env.noReportingYear = [] { return false; };
            env.load = [](const StatementPeriod&, FinancialReportsEnvironment::Done, FinancialReportsEnvironment::Failed failed) {
                failed(QStringLiteral("database is locked"));
            };
            {
                FinancialReportsScreen failed(env);
                failed.resize(1000, 500);
                save(failed, folder, QStringLiteral("failed_%1_%2.png").arg(code, shade));
            }
            env.load = [biz](const StatementPeriod&, FinancialReportsEnvironment::Done done, FinancialReportsEnvironment::Failed) {
                LoadedStatements loaded;
                loaded.biz = biz;
                done(loaded);
            };
            // The screen's own book is empty here; the trial balance view is shown with the sample.
            FinancialReportsScreen screen(env);
            screen.selectTab(QStringLiteral("trial_balance"));
            screen.resize(1200, 1000);
            save(screen, folder, QStringLiteral("screen_empty_%1_%2.png").arg(code, shade));
            const StatementCurrency afn{QStringLiteral("؋"), QStringLiteral("AFN"), 1};
            _TrialBalanceView view(sample(0), [afn](double a) { return afn.number(a); }, afn.code, biz, biz.period->second, now);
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
            const SheetSample sheet = sheetSample(0);
            _BalanceSheetView balance(sheet.accounts, sheet.totals, sheet.equity, number, afn.code, biz, biz.period->second,
                                      sheet.partners, now);
            balance.resize(1200, 1100);
            save(balance, folder, QStringLiteral("bs_wide_%1_%2.png").arg(code, shade));
            balance.resize(620, 2000);
            save(balance, folder, QStringLiteral("bs_narrow_%1_%2.png").arg(code, shade));
        }
    }
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        const ReportPdfTheme theme = ReportPdfTheme::create();
        const bool rtl = isRtlPrintLanguage(code);
        pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const PdfLookup tr = [](const QString& key) { return kv::t(key); };
        const _PdfBiz printed{biz.preparedBy, biz.period, biz.letterhead};
        _buildTrialBalancePdf(document, theme, sample(40), [](double a) { return _pdfNum(a); }, printed, biz.period->second,
                              QStringLiteral("AFN"), PageFormat{595.28, 841.89, 36, 36, 36, 36}, tr, rtl, now);
        const QByteArray bytes = document.save();
        // The same document in the report preview, as the print button opens it.
        {
            PrintPreviewState state(reportPageFormats(), {}, code, std::nullopt, PrintMargins{});
            PrintPreviewDialog preview([bytes](const PageFormat&, const QString&) { return bytes; }, QIcon(),
                                       QStringLiteral("Financial_Report.pdf"), kv::t(QStringLiteral("trialBalance")),
                                       kv::t(QStringLiteral("trialBalance")), std::move(state), PrintPreviewEnvironment{}, {});
            preview.resize(1100, 900);
            preview.show();
            // The preview renders its pages in the background; give it a moment before the shot.
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            save(preview, folder, QStringLiteral("preview_%1.png").arg(code));
        }
        const PdfReadBack pdf(bytes);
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
        for (const int extra : {0, 120}) {
            pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
            const SheetSample sheet = sheetSample(extra);
            _buildBalanceSheetPdf(document, theme, sheet.accounts, sheet.totals, number, printed, sheet.partners, biz.period->second,
                                  QStringLiteral("AFN"), a4, tr, sheet.equity, rtl, now);
            const PdfReadBack pdf(document.save());
            for (int p = 0; p < pdf.pageCount(); ++p) {
                const QString file = QDir(folder).filePath(QStringLiteral("bs%1_pdf_%2_page%3.png").arg(extra).arg(code).arg(p + 1));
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
    return 0;
}
