// The production reports as a new user reaches them: on a new business with flour and sugar
// bought and one manual run posted through its service, the sidebar's reports entry, the report
// centre's production summary, each of the four tabs and its print preview; the summary's
// preview is saved as a PDF. Saves the pictures into the folder given first (default
// /tmp/shots-production-reports) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/production/manual_production_service.h"
#include "features/reports/production_reports_screen.h"
#include "print/pdf_fonts.h"
#include "support/bakery_stock.h"
#include "support/signed_in_program.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_screen_shell.h"

#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Flour and sugar bought for cash, then 40 flour (2 spoiled, 3 recycled) and 10 sugar made into
// naan and biscuits.
void postRun(AccountManager& maker)
{
    maker.loadAccounts();
    const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
    const QString tenant = QStringLiteral("tenant-1");
    const QString warehouse = stockTheBakery(*db, tenant,
                                             {{"flour", "Wheat flour", "raw_material"},
                                              {"sugar", "Sugar", "raw_material"},
                                              {"bread", "Naan bread", "finished_goods", 30},
                                              {"biscuits", "Biscuits", "finished_goods", 60}});
    const auto lotOf = [&](const char* productId) {
        return db->customSelect(QStringLiteral("SELECT id FROM inventory_lots WHERE product_id = ?"), {QString::fromLatin1(productId)})
            .scalar()
            .toText();
    };
    ManualRunRequest run;
    run.productionNumber = ManualProductionService(*db, tenant, std::nullopt).proposedNumber();
    run.comment = QStringLiteral("Morning bake");
    run.rawLines = {ManualRunRawLine{QStringLiteral("flour"), warehouse, lotOf("flour"), std::nullopt, 0, 40, 3, 2},
                    ManualRunRawLine{QStringLiteral("sugar"), warehouse, lotOf("sugar"), std::nullopt, 0, 10, 0, 0}};
    run.outputLines = {ManualRunOutputLine{QStringLiteral("bread"), warehouse, std::nullopt, std::nullopt, 0, 120, 0, 70, 250},
                       ManualRunOutputLine{QStringLiteral("biscuits"), warehouse, std::nullopt, std::nullopt, 0, 30, 0, 25, 0}};
    const ManualRunPosted posted = ManualProductionService(*db, tenant, std::nullopt).post(run);
    std::printf("posted %s\n", qPrintable(posted.productionNumber));
}

PrintPreviewDialog* shownPreview()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PrintPreviewDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-production-reports");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, postRun);
    if (!opened)
        return screenshotsStopped("production reports", failed);
    auto* reports = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/reports"));
    if (!reports)
        return screenshotsStopped("production reports", "the sidebar's reports entry");
    reports->click();
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("production-reports"), QStringLiteral("0-report-centre"));
    QWidget* summary = nullptr;
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("productionSummaryReport")))
                summary = row;
        return summary != nullptr;
    });
    if (!summary)
        return screenshotsStopped("production reports", "the report centre's production summary");
    QTest::mouseClick(summary, Qt::LeftButton);
    settle(2000);
    ProductionReportsScreen* screen = nullptr;
    waitFor([&] {
        for (ProductionReportsScreen* shown : opened->window->findChildren<ProductionReportsScreen*>())
            if (shown->isVisible())
                screen = shown;
        return screen != nullptr;
    });
    if (!screen)
        return screenshotsStopped("production reports", "the production reports screen");
    for (int tab = 0; tab < screen->tabCount(); ++tab) {
        screen->shell()->tabPill(tab)->click();
        waitFor([&] { return screen->shownBody(tab) != QStringLiteral("progress"); });
        settle(800);
        const QString name = QString::number(tab + 1) + u'-' + screen->state().tab(tab).id;
        saveScreenshot(opened->window, folder, language, QStringLiteral("production-reports"), name);
        if (!screen->printButton(tab)->isEnabled()) {
            std::printf("%s: nothing to print\n", qPrintable(name));
            continue;
        }
        // The preview opens once every page is read and waits for its close: a timer looks at it
        // from inside its own loop and closes it.
        bool looked = false;
        int ticks = 0;
        QTimer watch;
        watch.setInterval(200);
        QObject::connect(&watch, &QTimer::timeout, [&, tab, name] {
            PrintPreviewDialog* preview = shownPreview();
            // A document still not made after 20 s is pictured as it stands.
            if (looked || !preview || (preview->pdfBytes().isEmpty() && ++ticks < 100))
                return;
            looked = true;
            watch.stop();
            settle(800);
            saveScreenshot(preview, folder, language, QStringLiteral("production-reports"), name + QStringLiteral("-preview"));
            if (tab == 0) {
                const QString pdf = QDir(folder).filePath(language + QStringLiteral("-production-summary.pdf"));
                std::printf("%s %s\n", preview->saveTo(pdf) ? "saved" : "could not save", qPrintable(pdf));
            }
            preview->reject();
        });
        watch.start();
        screen->printButton(tab)->click();
        if (!waitFor([&] { return looked; }))
            std::printf("%s: no preview\n", qPrintable(name));
        std::fflush(stdout);
        settle(500);
    }
    return 0;
}
