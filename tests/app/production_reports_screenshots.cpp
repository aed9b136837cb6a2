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
#include "support/report_tab_shots.h"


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
    auto* screen = openFromReportCentre<ProductionReportsScreen>(opened->window, folder, language, QStringLiteral("production-reports"),
                                                                   QStringLiteral("productionSummaryReport"));
    if (!screen)
        return screenshotsStopped("production reports", "the production reports screen from the report centre");
    pictureEachReportTab(opened->window, screen, folder, language, QStringLiteral("production-reports"), 0,
                         QStringLiteral("production-summary.pdf"));
    return 0;
}
