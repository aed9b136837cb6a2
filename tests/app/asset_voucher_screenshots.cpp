// A business whose asset vouchers and a repair on credit were posted through the voucher and
// maintenance services, opened from the business list as a user would: the reports' journal
// shows their entries and the accounts screen the garage's balance. Saves the pictures into the
// folder given first (default /tmp/shots-asset-vouchers) in the language given second (en, ps, fa).
#include "app/asset_garage.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/accounting/journal_posting.h"
#include "domain/assets/asset_maintenance_service.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

#include <cstdio>

// Seeds one business's books inside the callback handed to openSignedInProgram, then drives the
// resulting window by finding sidebar buttons by object name and clicking them. The seeding order
// matters: accounts and category first, then the assets that refer to them, then acquisition,
// depreciation, disposal and repair. Each screen is looked up only after the click that brings it
// up, and a missing one ends the run through screenshotsStopped with the step's name. The figures
// are printed for reading beside the pictures; the exit code doesn't judge them.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-asset-vouchers");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    // Stays null until openSignedInProgram names the step that failed; it is read only when no
    // program came back.
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        // The services below are built on a reference to this database, so they must not outlive
        // db, which is released when the callback ends.
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        const QString payable = addGarageAndPayable(*db, tenant);
        const QString cash = getOrCreateCoaAccount(*db, QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                                   QStringLiteral("asset"))
                                 .id;
        FixedAssetService assets(*db, tenant);
        const QString vehicles = assets.createCategory({.code = QStringLiteral("VEH"),
                                                        .nameEn = QStringLiteral("Vehicles"),
                                                        .depreciationMethod = QString(CategoryDepreciationMethod::straightLine),
                                                        .usefulLifeMonths = 60});
        const QDate today = QDate::currentDate();
        // The first of the month three months back, at 10:00: run on 15 May, this gives 1
        // February. Starting from day 1 means addMonths never has to shorten a date for a shorter
        // month.
        const QDateTime bought(QDate(today.year(), today.month(), 1).addMonths(-3), QTime(10, 0));
        // Both vehicles share category, dates, salvage value and life; only name and cost differ.
        // Straight line over 60 months, the van comes to (12000 - 2000) / 60 = 166.67 a month and
        // the car to (9000 - 2000) / 60 = 116.67.
        const auto vehicle = [&](const QString& name, double cost) {
            return assets.registerAsset({.name = name,
                                         .categoryId = vehicles,
                                         .acquisitionDate = bought,
                                         .putToUseDate = bought,
                                         .originalCost = cost,
                                         .salvageValue = 2000.0,
                                         .depreciationMethod = QString(AssetDepreciationMethod::straightLine),
                                         .usefulLifeMonths = 60});
        };
        const QString van = vehicle(QStringLiteral("Delivery van"), 12000.0);
        const QString car = vehicle(QStringLiteral("Old car"), 9000.0);
        AssetVoucherService vouchers(*db, tenant);
        vouchers.saveAcquisition({.counterAccountId = cash,
                                  .voucherDate = bought,
                                  .lines = {{.amount = 0.0, .assetId = van}, {.amount = 0.0, .assetId = car}},
                                  .narration = QStringLiteral("Two vehicles"),
                                  .post = true});
        // One day before the first of this month is the last day of the previous month, whatever
        // its length: 30 April for a run on 15 May. The running month is thus left out of the
        // schedule.
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
        // The schedule is asked for here, after both assets are registered and acquired, and
        // handed straight to the voucher. The period runs from the purchase date to last month's
        // end, both at the start of the day.
        vouchers.saveDepreciation(lastMonth.startOfDay(), vouchers.unpostedSchedule(lastMonth), QStringLiteral("To last month"),
                                  bought.date().startOfDay(), lastMonth.startOfDay(), true);
        // The car is sold only after its depreciation is posted; the van stays in the books for
        // the repair below.
        vouchers.saveDisposal({.counterAccountId = cash,
                               .voucherDate = QDateTime::currentDateTime(),
                               .lines = {{.amount = 8000.0, .assetId = car, .disposalType = QStringLiteral("sale")}},
                               .post = true});
        // Taking the payable as counter account, where the vouchers above took cash, is what puts
        // the repair on credit with the garage.
        AssetMaintenanceService(*db, tenant).save({.assetId = van,
                                                   .maintenanceDate = QDateTime::currentDateTime(),
                                                   .maintenanceType = QStringLiteral("repair"),
                                                   .description = QStringLiteral("Brakes"),
                                                   .cost = 350.0,
                                                   .vendorName = QStringLiteral("Kabul Garage"),
                                                   .vendorAccountId = QStringLiteral("vend-garage"),
                                                   .counterAccountId = payable,
                                                   .post = true});
        // Ordering by rowid lists the entries as they were inserted, so the output follows the
        // posting steps above.
        for (const JournalEntry& entry : db->journalEntries().select(Query{.orderBy = QStringLiteral("rowid")}))
            std::printf("journal %s %s\n", qPrintable(entry.referenceType.value_or(QString())),
                        qPrintable(entry.description.value_or(QString())));
        // The same key the repair gave as its vendorAccountId, so this figure can be held against
        // the accounts picture.
        std::printf("garage balance %.2f\n", db->accounts().findByKey(QStringLiteral("vend-garage"))->balance);
    });
    if (!opened)
        return screenshotsStopped("asset vouchers", failed);
    saveScreenshot(opened->window, folder, language, QStringLiteral("asset-vouchers"), QStringLiteral("dashboard"));
    auto* journal = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/journal"));
    if (!journal)
        return screenshotsStopped("asset vouchers", "the sidebar's journal entry");
    journal->click();
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("asset-vouchers"), QStringLiteral("journal"));
    auto* hub = findVisible<TabHubShell>(opened->window, QStringLiteral("tabHubShell"));
    if (!hub)
        return screenshotsStopped("asset vouchers", "the journal hub");
    // Selects the tab at index 1, pictured as all-journals; the picture before it shows the hub as
    // it first opened.
    hub->select(1);
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("asset-vouchers"), QStringLiteral("all-journals"));
    // The journal screen lists hand-made vouchers; every entry, whatever posted it, is the reports' journal.
    if (!openReportFromSidebar(opened->window, QStringLiteral("journalReport")))
        return screenshotsStopped("asset vouchers", "the reports' journal");
    saveScreenshot(opened->window, folder, language, QStringLiteral("asset-vouchers"), QStringLiteral("journal-report"));
    // Looked up afresh, now that the report has been opened from the sidebar.
    auto* accounts = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/accounts"));
    if (!accounts)
        return screenshotsStopped("asset vouchers", "the sidebar's accounts entry");
    accounts->click();
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("asset-vouchers"), QStringLiteral("accounts"));
    return 0;
}
