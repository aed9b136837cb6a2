// A business whose depot lost a journal, opened from the business list as a user would: the
// opening posts the journal again, and the sidebar's journal screen shows it. Saves the pictures
// into the folder given first (default /tmp/shots-depot) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/depot/depot_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-depot");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    QString stockInId;
    const char* failed = nullptr;
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        const QString tenant = QStringLiteral("tenant-1");
        db->accounts().insert(AccountsCompanion::insert(QStringLiteral("vend-depot"), tenant, QStringLiteral("vendor"),
                                                        QStringLiteral("Karimi Stationers")));
        db->expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("type-office"), tenant, QStringLiteral("Office")));
        DepotService depot(*db, tenant);
        const QString item = depot.saveItem({.name = QStringLiteral("Printer paper"), .unit = QStringLiteral("ream")});
        stockInId = depot.saveStockIn({.entryDate = QDateTime::currentDateTime(),
                                       .accountId = QStringLiteral("vend-depot"),
                                       .itemId = item,
                                       .billNo = QStringLiteral("B-104"),
                                       .unit = QStringLiteral("ream"),
                                       .qty = 20,
                                       .cost = 350});
        depot.saveStockOut(
            {.entryDate = QDateTime::currentDateTime(), .itemId = item, .qty = 4, .expenseTypeId = QStringLiteral("type-office")});
        // The stock in's journal removed by hand, as a broken copy of the file may have it.
        const QString entry = QStringLiteral("je_depot_in_") + stockInId;
        db->customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = '%1'").arg(entry));
        db->customStatement(QStringLiteral("DELETE FROM journal_entries WHERE id = '%1'").arg(entry));
        std::printf("journal entries of the depot before the opening: %lld\n",
                    static_cast<long long>(db->journalEntries().count(Query{.where = QStringLiteral("\"reference_type\" LIKE 'depot_%'")})));
    });
    if (!opened)
        return screenshotsStopped("depot opening", failed);
    const auto db = ActiveAccount::db();
    std::printf("journal entries of the depot after the opening: %lld (the stock in's: %s)\n",
                static_cast<long long>(db->journalEntries().count(Query{.where = QStringLiteral("\"reference_type\" LIKE 'depot_%'")})),
                db->journalEntries().findByKey(QStringLiteral("je_depot_in_") + stockInId) ? "back" : "missing");
    saveScreenshot(opened->window, folder, language, QStringLiteral("depot"), QStringLiteral("dashboard"));
    auto* journal = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/journal"));
    if (!journal)
        return screenshotsStopped("depot opening", "the sidebar's journal entry");
    journal->click();
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("depot"), QStringLiteral("journal"));
    // The hub's second tab lists every entry, the depot's among them.
    auto* hub = findVisible<TabHubShell>(opened->window, QStringLiteral("tabHubShell"));
    if (!hub)
        return screenshotsStopped("depot opening", "the journal hub");
    hub->select(1);
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("depot"), QStringLiteral("all-journals"));
    // Every entry, whatever posted it, is the reports' journal.
    if (!openReportFromSidebar(opened->window, QStringLiteral("journalReport")))
        return screenshotsStopped("depot opening", "the reports' journal");
    saveScreenshot(opened->window, folder, language, QStringLiteral("depot"), QStringLiteral("journal-report"));
    return 0;
}
