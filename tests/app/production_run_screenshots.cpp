// A manual production run posted through its service on a new business, then looked at as a
// user would: the products screen with the stock the run took and made, and the reports' journal
// with the run's entry. Saves the pictures into the folder given first (default /tmp/shots-production) in
// the language given second (en, ps, fa).
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/production/manual_production_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/trade_rules.h"
#include "platform/business_files/active_account.h"
#include "support/bakery_stock.h"
#include "support/signed_in_program.h"

#include <QDialog>
#include <QToolButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-production");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    QString entryId;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        const QString warehouse = stockTheBakery(*db, tenant,
                                                 {{"flour", "Wheat flour", "raw_material"},
                                                  {"sugar", "Sugar", "raw_material"},
                                                  {"bread", "Naan bread", "finished_goods"},
                                                  {"biscuits", "Biscuits", "finished_goods"}});
        const auto lotOf = [&](const char* productId) {
            return db->customSelect(QStringLiteral("SELECT id FROM inventory_lots WHERE product_id = ?"), {QString::fromLatin1(productId)})
                .scalar()
                .toText();
        };
        // 40 flour (2 spoiled) and 10 sugar make 120 naan and 30 packets of biscuits; 250 paid for the oven.
        ManualRunRequest run;
        run.productionNumber = ManualProductionService(*db, tenant, std::nullopt).proposedNumber();
        run.comment = QStringLiteral("Morning bake");
        run.rawLines = {ManualRunRawLine{QStringLiteral("flour"), warehouse, lotOf("flour"), std::nullopt, 0, 40, 0, 2},
                        ManualRunRawLine{QStringLiteral("sugar"), warehouse, lotOf("sugar"), std::nullopt, 0, 10, 0, 0}};
        run.outputLines = {ManualRunOutputLine{QStringLiteral("bread"), warehouse, std::nullopt, std::nullopt, 0, 120, 0, 70, 250},
                           ManualRunOutputLine{QStringLiteral("biscuits"), warehouse, std::nullopt, std::nullopt, 0, 30, 0, 25, 0}};
        // Posted as a user of the language would post it: the run's texts are written in it.
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        const ManualRunPosted posted = ManualProductionService(*db, tenant, std::nullopt).post(run);
        kv::setTranslateHook({});
        entryId = db->customSelect(QStringLiteral("SELECT id FROM journal_entries WHERE reference_type = 'production' AND "
                                                  "reference_id = ?"),
                                   {posted.id})
                      .scalar()
                      .toText();
        std::printf("posted %s: raw %.2f, produced %.2f\n", qPrintable(posted.productionNumber),
                    db->productionEntries().findByKey(posted.id)->totalRawCost,
                    db->productionEntries().findByKey(posted.id)->totalProducedCost);
    });
    if (!opened)
        return screenshotsStopped("production run", failed);
    auto* products = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/products"));
    if (!products)
        return screenshotsStopped("production run", "the sidebar's products entry");
    products->click();
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("production"), QStringLiteral("products"));
    // The journal book lists the entries made by hand; every entry, the run's among them, is the
    // reports' journal.
    auto* reports = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/reports"));
    if (!reports)
        return screenshotsStopped("production run", "the sidebar's reports entry");
    reports->click();
    settle(1500);
    QWidget* journalReport = nullptr;
    waitFor([&] {
        for (QWidget* row : opened->window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("journalReport")))
                journalReport = row;
        return journalReport != nullptr;
    });
    if (!journalReport)
        return screenshotsStopped("production run", "the reports' journal");
    QTest::mouseClick(journalReport, Qt::LeftButton);
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("production"), QStringLiteral("journal-report"));
    // The run's entry opened: its six lines by account.
    QWidget* row = nullptr;
    for (QWidget* candidate : opened->window->findChildren<QWidget*>(QStringLiteral("journalRow")))
        if (candidate->isVisible() && candidate->property("entryId").toString() == entryId)
            row = candidate;
    if (!row)
        return screenshotsStopped("production run", "the run's journal entry");
    QTest::mouseClick(row, Qt::LeftButton);
    QDialog* details = nullptr;
    waitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                details = dialog;
        return details != nullptr;
    });
    if (!details)
        return screenshotsStopped("production run", "the entry's lines");
    saveScreenshot(details, folder, language, QStringLiteral("production"), QStringLiteral("journal-entry"));
    return 0;
}
