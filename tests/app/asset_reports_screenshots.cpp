// The fixed-asset reports as a new user reaches them: on a new business with a desk and a van
// bought last year, a saw bought this year, a month of depreciation in each year, the saw sold, a
// repair posted and an upgrade kept as a draft, all through the asset services; the sidebar's
// report centre, its asset register entry, each of the six tabs (the valuation at last year's end)
// and its print preview; the register's preview is saved as a PDF. Saves the pictures into the
// folder given first (default /tmp/shots-asset-reports) in the language given second (en, ps, fa).
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/assets/asset_maintenance_service.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/reports/fixed_asset_reports_screen.h"
#include "print/pdf_fonts.h"
#include "support/report_tab_shots.h"

#include <cstdio>

namespace {

// The hour only fills the time part: depreciate() compares dates alone, so ten o'clock does not
// change which month an asset falls in.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(10, 0));
}

// Runs as the callback of openSignedInProgram. The order matters: category, assets, then vouchers
// in date order, each building on the ones before. Both a missing cash account and a refused step
// are told on the standard output and the function returns normally.
void writeAssets(AccountManager& maker)
{
    maker.loadAccounts();
    const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
    const QString tenant = QStringLiteral("tenant-1");
    // Account 1000 is the other side of the purchases, the sale and the maintenance. They take
    // cash.front(), so an empty result has to end here.
    const auto cash = db->coaAccounts().select(Query{.where = QStringLiteral("\"account_code\" = '1000'"), .limit = 1});
    if (cash.empty()) {
        std::printf("no cash account\n");
        return;
    }
    // The years follow today's date, so the data always spans a year end. In a run in 2031 the
    // desk and van are from 2030 and the saw is from February 2031.
    const int last = QDate::currentDate().year() - 1;
    FixedAssetService register_(*db, tenant);
    AssetCategoryInput category;
    category.code = QStringLiteral("FURN");
    category.nameEn = QStringLiteral("Furniture");
    category.depreciationMethod = QStringLiteral("straight_line");
    category.usefulLifeMonths = 60;
    const QString categoryId = register_.createCategory(category);
    std::vector<FixedAsset> assets;
    // The list needs one tuple type throughout, hence the costs written with a decimal point. The
    // order sets the indexes used below: 0 is the desk, 1 the van, 2 the saw.
    for (const auto& [name, cost, bought] : {std::tuple{QStringLiteral("Office desk"), 25000.0, day(last, 3, 1)},
                                            std::tuple{QStringLiteral("Delivery van"), 480000.0, day(last, 6, 1)},
                                            std::tuple{QStringLiteral("Table saw"), 12000.0, day(last + 1, 2, 1)}}) {
        FixedAssetInput asset;
        asset.name = name;
        asset.categoryId = categoryId;
        asset.acquisitionDate = bought;
        asset.putToUseDate = bought;
        asset.originalCost = cost;
        asset.depreciationMethod = QStringLiteral("straight_line");
        asset.usefulLifeMonths = 60;
        const QString id = register_.registerAsset(asset);
        // registerAsset answers only an id, so the whole row is read back for its cost and dates.
        assets.push_back(*db->fixedAssets().selectOne(Query{.where = QStringLiteral("\"id\" = ?"), .args = {id}}));
    }
    AssetVoucherService vouchers(*db, tenant);
    // The voucher is dated on the asset's own purchase day and carries its full cost. The last
    // part of the line is left empty here; the disposal below puts the kind of disposal there.
    const auto acquire = [&](const FixedAsset& asset) {
        AssetVoucherInput acquisition;
        acquisition.counterAccountId = cash.front().id;
        acquisition.voucherDate = asset.acquisitionDate;
        acquisition.lines = {{asset.originalCost, asset.id, std::nullopt}};
        acquisition.post = true;
        vouchers.saveAcquisition(acquisition);
    };
    // Makes one month's charge by hand instead of asking the service for its schedule, so exactly
    // the month named is posted and not all the months before it.
    const auto depreciate = [&](int year, int month) {
        std::vector<DepreciationScheduleRow> due;
        const QDate first(year, month, 1);
        for (const FixedAsset& stale : assets) {
            // The copies in assets date from registration, while the vouchers change the rows
            // afterwards. Only the id of the old copy is used.
            const FixedAsset asset = *db->fixedAssets().findByKey(stale.id);
            // An asset bought on the first of the month still counts. For December the desk and
            // van are in and the saw, bought the next February, is out; in March all three are in.
            if (asset.acquisitionDate.date() > first || asset.status == QLatin1String("disposed"))
                continue;
            // Rounded to two places: 25000 / 60 gives 416.67, 480000 / 60 gives 8000 and 12000 /
            // 60 gives 200. The period runs from the first of the month to its last day, such as 1
            // to 31 December.
            due.push_back({std::round(asset.originalCost / 60.0 * 100.0) / 100.0, asset, 1, QDateTime(first, QTime(0, 0)),
                           QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0))});
        }
        // Needs at least one row in due; the desk and van supply them in both calls.
        vouchers.saveDepreciation(due.front().periodTo, due, QString(), due.front().periodFrom, due.front().periodTo, true);
    };
    try {
        acquire(assets[0]);
        acquire(assets[1]);
        depreciate(last, 12);
        // The saw is bought after December's charge and before March's, so it carries one month of
        // depreciation when it is sold.
        acquire(assets[2]);
        depreciate(last + 1, 3);
        AssetVoucherInput disposal;
        disposal.counterAccountId = cash.front().id;
        disposal.voucherDate = day(last + 1, 4, 15);
        // The saw cost 12000 and has been charged 200, which leaves 11800; selling at 9000 is
        // therefore 2800 under its book value.
        disposal.lines = {{9000.0, assets[2].id, QStringLiteral("sale")}};
        disposal.post = true;
        vouchers.saveDisposal(disposal);
        AssetMaintenanceService maintenance(*db, tenant);
        maintenance.save({.assetId = assets[1].id,
                          .maintenanceDate = day(last + 1, 5, 10),
                          .maintenanceType = QStringLiteral("repair"),
                          .description = QStringLiteral("Brakes"),
                          .cost = 3500.0,
                          .vendorName = QStringLiteral("Karte Seh Garage"),
                          .counterAccountId = cash.front().id,
                          .post = true});
        // Unlike the repair, post is not set here, and capitalize marks the cost as one to add to
        // the desk.
        maintenance.save({.assetId = assets[0].id,
                          .maintenanceDate = day(last + 1, 6, 1),
                          .maintenanceType = QStringLiteral("upgrade"),
                          .cost = 1200.0,
                          .capitalize = true,
                          .counterAccountId = cash.front().id});
        std::printf("assets written\n");
    } catch (const std::exception& refused) {
        // A step that throws also skips the ones after it, so the reports may then show only part
        // of the story.
        std::printf("refused: %s\n", refused.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set before any report is opened, as the print previews and the PDF come later.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-asset-reports");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, writeAssets);
    if (!opened)
        return screenshotsStopped("asset reports", failed);
    const QString shots = QStringLiteral("asset-reports");
    auto* screen = openFromReportCentre<FixedAssetReportsScreen>(opened->window, folder, language, shots,
                                                                 QStringLiteral("assetRegisterReport"));
    if (!screen)
        return screenshotsStopped("asset reports", "the report centre's asset register");
    std::printf("opened on tab %d\n", screen->currentTab());
    // The valuation is the last tab, so its index follows the tab count: with six tabs it is 5.
    const int valuation = screen->tabCount() - 1;
    pictureEachReportTab(opened->window, screen, folder, language, shots, 0, QStringLiteral("asset-register.pdf"), [&](int tab) {
        // The valuation at last year's end, as its day field sets it.
        if (tab == valuation)
            screen->choose(QStringLiteral("asOf"), reportDayChoice(QDate(QDate::currentDate().year() - 1, 12, 31)));
    });
    return 0;
}
