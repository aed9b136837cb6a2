// A day of trade typed in by hand as the owner, through the real program at the laptop size:
// a cash sale keyed into the sale editor (opened with its shortcut), saved with its shortcut and
// its preview closed; then the sales summary, the profit and loss and the trial balance opened
// from the report centre, the figures their screens hold read and held against the hand sums. Pictures of each step go into the folder given first
// (default /tmp/shots-day-of-trade), in the language given second (en, ps, fa). Ends with 1 when a
// step did not come or a figure differs.
#include "base/localization/translate.h"
#include "features/reports/financial_reports_screen.h"
#include "features/reports/sales_reports_screen.h"
#include "features/sales/sale_create_screen.h"
#include "print/pdf_fonts.h"
#include "support/bakery_program.h"
#include "support/report_tab_shots.h"
#include "ui/widgets/report_table.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    settle(200);
}

// The print preview a save opens runs its own loop: pictured and closed from a timer.
void closePreviewsPictured(const QString& folder, const QString& language, const QString& name)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [=] {
        PrintPreviewDialog* preview = shownPrintPreview();
        if (!preview)
            return;
        timer->stop();
        timer->deleteLater();
        settle(800);
        saveScreenshot(preview, folder, language, QStringLiteral("day"), name);
        preview->reject();
    });
    timer->start(100);
}

// One figure read from the screen against its hand sum, to the cent.
bool agrees(const char* what, double shown, double hand)
{
    const bool same = std::abs(shown - hand) < 0.005;
    std::printf("%s: screen %.2f, hand sum %.2f%s\n", what, shown, hand, same ? "" : "  <-- differs");
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-day-of-trade");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failed = nullptr;
    // Yesterday's stock: 200 wheat flour bought at 45 and 50 sugar at 80, for cash.
    auto opened = openBakeryProgram(language, failed, {{"flour", "Wheat flour", "finished_goods", 60.0}, {"sugar", "Sugar", "finished_goods", 100.0}});
    if (!opened)
        return screenshotsStopped("day of trade", failed);
    QWidget* window = opened->window;
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("0-dashboard"));

    // The cash sale: ten wheat flour to a walk-in at the price the editor offers, 105 (the
    // purchase at 45 kept the product's margin of 60 over its cost of none), 1,050 received;
    // they cost 45 each.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_N, Qt::ControlModifier);
    auto* sale = findVisible<SaleCreateView>(window, QString());
    if (!sale)
        return screenshotsStopped("day of trade", "the sale editor from its shortcut");
    settle(800);
    QLineEdit* product = sale->productCell(0);
    if (!product)
        return screenshotsStopped("day of trade", "the sale's first line");
    product->setFocus();
    QTest::keyClicks(product, QStringLiteral("Wheat"));
    QTest::keyClick(product, Qt::Key_Return);
    if (!waitFor([&] { return !sale->state().lines.empty() && sale->state().lines[0].product.has_value(); }))
        return screenshotsStopped("day of trade", "the flour picked by its name");
    typeInto(sale->qtyCell(0), QStringLiteral("10"));
    auto* walkIn = findVisible<QPushButton>(sale, QStringLiteral("walkInButton"));
    if (!walkIn)
        return screenshotsStopped("day of trade", "the walk-in button");
    QTest::mouseClick(walkIn, Qt::LeftButton);
    typeInto(sale->receivedField(), QStringLiteral("1050"));
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("1-cash-sale-typed"));
    closePreviewsPictured(folder, language, QStringLiteral("2-cash-sale-preview"));
    QTest::keyClick(sale->receivedField(), Qt::Key_S, Qt::ControlModifier);
    if (!waitFor([&] { return sale->state().savedId.has_value(); }))
        return screenshotsStopped("day of trade", "the cash sale saved");
    settle(1200);

    // The sales summary from the report centre: its totals as the screen holds them.
    auto* reports = openFromReportCentre<SalesReportsScreen>(window, folder, language, QStringLiteral("day"), QStringLiteral("salesSummary"));
    if (!reports)
        return screenshotsStopped("day of trade", "the sales reports");
    reports->shell()->tabPill(0)->click();
    waitFor([&] { return reports->shownBody(0) != QStringLiteral("progress"); });
    settle(1000);
    saveScreenshot(window, folder, language, QStringLiteral("day"), QStringLiteral("3-sales-summary"));
    ReportTable* table = reports->table(0);
    if (!table || !table->model() || !table->model()->totals())
        return screenshotsStopped("day of trade", "the sales summary's totals");
    const QList<ReportCell>& totals = *table->model()->totals();
    // Net sales, cost of sales and gross profit stand in the seventh, tenth and eleventh columns.
    bool same = agrees("net sales", totals.value(6).value, 1050);
    same = agrees("cost of sales", totals.value(9).value, 450) && same;
    same = agrees("gross profit", totals.value(10).value, 600) && same;

    // The profit and loss and the trial balance from the report centre: the figures the
    // financial screen holds for the tab it shows.
    const auto statementTab = [&](const char* entry, const char* tab, const QString& name) -> const StatementTabFigures* {
        auto* financial = openFromReportCentre<FinancialReportsScreen>(window, folder, language, QStringLiteral("day"), QString::fromLatin1(entry));
        if (!financial || !waitFor([&] { return financial->shownBody() == QStringLiteral("report"); }))
            return nullptr;
        settle(1000);
        saveScreenshot(window, folder, language, QStringLiteral("day"), name);
        return financial->state().statementFigures(QString::fromLatin1(tab));
    };
    const auto key = [](const QString& text) { return text; };
    const StatementTabFigures* pl = statementTab("profitLoss", kProfitLossTab, QStringLiteral("4-profit-loss"));
    if (!pl)
        return screenshotsStopped("day of trade", "the profit and loss");
    const ProfitLossData profitLoss = pl->book.profitLoss(key);
    same = agrees("revenue", profitLoss.totalRevenue(), 1050) && same;
    same = agrees("cost of goods sold", profitLoss.totalCogs(), 450) && same;
    same = agrees("net income", profitLoss.netIncome(), 600) && same;
    const StatementTabFigures* tb = statementTab("trialBalance", kTrialBalanceTab, QStringLiteral("5-trial-balance"));
    if (!tb)
        return screenshotsStopped("day of trade", "the trial balance");
    // Yesterday's purchase of 13,000 and today's sale of 1,050, both for cash: cash stands at
    // -11,950 and stock at 12,550 beside the cost of 450 (1,050 debit), against the revenue.
    const TrialBalanceData trial = tb->book.trialBalance(key);
    same = agrees("trial balance debit", trial.totalDebit(), 1050) && same;
    same = agrees("trial balance credit", trial.totalCredit(), 1050) && same;
    std::fflush(stdout);
    return same ? 0 : 1;
}
