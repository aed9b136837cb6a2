// A business whose categories and assets were written through the fixed-asset service, opened
// from the business list as a user would: the sidebar's chart of accounts shows the three
// accounts the register made, the expense one carrying the months charged so far. Saves the pictures into the folder given first (default
// /tmp/shots-assets) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <cstdio>

// The books are written first, inside the callback given to openSignedInProgram, and then the
// window is driven by clicks alone. A widget that a later step depends on ends the run with its
// name; the scroll areas are optional.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-assets");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    // failed goes in as null and is read only when nothing opened, to say which step stopped.
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        FixedAssetService assets(*db, QStringLiteral("tenant-1"));
        // The three ledger accounts come first because the vehicles category below stores their
        // ids.
        const AssetLedgerAccounts ledgers = assets.ensureLedgerAccounts();
        // The code is given in lower case with spaces around it. The three ids tie the category to
        // its asset, accumulated depreciation and expense accounts.
        const QString vehicles = assets.createCategory({.code = QStringLiteral(" veh "),
                                                        .nameEn = QStringLiteral("Vehicles"),
                                                        .depreciationMethod = QString(CategoryDepreciationMethod::straightLine),
                                                        .usefulLifeMonths = 60,
                                                        .assetCoaAccountId = ledgers.asset.id,
                                                        .accumDepCoaAccountId = ledgers.accumDep.id,
                                                        .depExpenseCoaAccountId = ledgers.expense.id});
        // Land is not depreciated, so it has method none, a life of 0 and no ledger ids.
        assets.createCategory({.code = QStringLiteral("LAND"), .nameEn = QStringLiteral("Land"),
                               .depreciationMethod = QString(CategoryDepreciationMethod::none), .usefulLifeMonths = 0});
        // Three months back leaves whole months to charge by today. addMonths keeps to real dates:
        // three months before 31 May is the last day of February.
        const QDateTime bought = QDateTime::currentDateTime().addMonths(-3);
        // By the straight-line rule this van costs (12000 - 2000) / 60, about 166.67 a month, a
        // figure to hold against the schedule printed below.
        const QString van = assets.registerAsset({.name = QStringLiteral("Delivery van"),
                                                  .categoryId = vehicles,
                                                  .acquisitionDate = bought,
                                                  .putToUseDate = bought,
                                                  .originalCost = 12000.0,
                                                  .salvageValue = 2000.0,
                                                  .depreciationMethod = QString(AssetDepreciationMethod::straightLine),
                                                  .usefulLifeMonths = 60});
        // Acquired, as a posted acquisition voucher leaves it.
        FixedAssetsCompanion acquired;
        // Only the status is set on this companion, and the row is matched by the van's id through
        // a bound argument. It is written straight to the table, so no acquisition voucher is
        // saved in this run.
        acquired.status = QString(AssetStatus::active);
        db->fixedAssets().update(acquired, QStringLiteral("\"id\" = ?"), {van});
        // Called after the direct write, so that the row already has its active status.
        assets.queueAsset(van);
        for (const FixedAsset& asset : assets.assets())
            std::printf("asset %s %s %s\n", qPrintable(asset.code), qPrintable(asset.name), qPrintable(asset.status));
        AssetVoucherService vouchers(*db, QStringLiteral("tenant-1"));
        // Read after the van became active, and up to today. The same rows are printed and then
        // handed to saveDepreciation unchanged, so the printed amounts are the ones charged.
        const std::vector<DepreciationScheduleRow> schedule = vouchers.unpostedSchedule(QDate::currentDate());
        for (const DepreciationScheduleRow& row : schedule)
            std::printf("schedule %s %.2f over %d months from %s\n", qPrintable(row.asset.code), row.amount, row.months,
                        qPrintable(row.periodFrom.date().toString(Qt::ISODate)));
        // The chart lists an expense account only once it carries a balance: the months charged
        // put the depreciation expense on it.
        if (!schedule.empty()) {
            // One moment serves as both the voucher's date and the end of its period. The start is
            // taken from the first row, which is why an empty schedule must not get this far.
            const QDateTime now = QDateTime::currentDateTime();
            vouchers.saveDepreciation(now, schedule, QStringLiteral("Depreciation to date"), schedule.front().periodFrom,
                                      now, true);
        }
        // Printed after the depreciation is saved and in order of account code, so the list can be
        // compared with the pictures of the chart. An account with a parent is marked as a child.
        for (const CoaAccount& account : db->coaAccounts().select(Query{.orderBy = QStringLiteral("\"account_code\"")}))
            std::printf("chart %s %s %s %s %s\n", qPrintable(account.tenantId), qPrintable(account.accountCode),
                        qPrintable(account.nameEn), qPrintable(account.accountType), account.parentId ? "child" : "top");
        std::printf("ledgers %s %s %s\n", qPrintable(ledgers.asset.accountCode), qPrintable(ledgers.accumDep.accountCode),
                    qPrintable(ledgers.expense.accountCode));
    });
    if (!opened)
        return screenshotsStopped("asset register", failed);
    saveScreenshot(opened->window, folder, language, QStringLiteral("assets"), QStringLiteral("dashboard"));
    // The chart of accounts is a row of the sidebar's reports hub.
    auto* reports = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/reports"));
    if (!reports)
        return screenshotsStopped("asset register", "the sidebar's reports entry");
    reports->click();
    settle(1500);
    // The hub's rows share one object name, so the right one is told by its accessible name.
    // Comparing with the translated text lets the same search work in each language. The search is
    // repeated until a visible row matches, because the rows may not be there right after the
    // click.
    QWidget* chart = nullptr;
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("coa")))
                chart = row;
        return chart != nullptr;
    });
    if (!chart)
        return screenshotsStopped("asset register", "the reports' chart of accounts");
    // The row is held as a plain QWidget, which has no click(), so a mouse press and release are
    // sent to it.
    QTest::mouseClick(chart, Qt::LeftButton);
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("assets"), QStringLiteral("chart-of-accounts"));
    // The whole tree: the asset group holds 1500 and 1590, the expenses 5500 with its charge.
    auto* expand = findVisible<QPushButton>(opened->window, QStringLiteral("expandAllButton"));
    if (!expand)
        return screenshotsStopped("asset register", "the chart's expand button");
    expand->click();
    settle(1500);
    // A scroll bar keeps its value within its range, so on a shorter page 360 simply becomes the
    // end.
    if (auto* scroll = findVisible<QScrollArea>(opened->window, QStringLiteral("coaPageScroll")))
        scroll->verticalScrollBar()->setValue(360);
    settle(800);
    saveScreenshot(opened->window, folder, language, QStringLiteral("assets"), QStringLiteral("chart-expanded"));
    // The maximum is read now, after the tree was expanded, so it takes in the height of the
    // opened rows.
    if (auto* scroll = findVisible<QScrollArea>(opened->window, QStringLiteral("coaPageScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(1000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("assets"), QStringLiteral("chart-of-accounts-end"));
    return 0;
}
