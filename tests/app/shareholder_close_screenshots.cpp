// A business of two shareholders closes last year from the sidebar's fiscal-year tab, as a user
// would: the profit is shared by their capital, the journal screen shows the entry that moves
// it from retained earnings to their capital, and the balance sheet still balances. Saves the
// pictures into the folder given first (default /tmp/shots-shareholders) in the language given
// second (en, ps, fa), and prints what the file holds after each step.
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/accounting/journal_posting.h"
#include "domain/parties/shareholder_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QToolButton>

#include <cstdio>

namespace {

// Has to be the tenant of the business that gets opened, because the rows written and the fiscal
// years searched below go by it.
const QString shotTenant = QStringLiteral("tenant-1");

// Uses fixed ids for the rows it adds, so it is meant to run once on a new business. The accounts
// come first, since the investments refer to them by id.
void prepareShareholders(AppDatabase& db, int lastYear)
{
    const QDateTime start(QDate(lastYear, 1, 1), QTime(0, 0));
    const QDateTime end(QDate(lastYear, 12, 31), QTime(23, 59, 59));
    bool covered = false;
    // Two periods overlap when each begins no later than the other ends. A year from 1 July 2024
    // to 30 June 2025 overlaps calendar 2024, so no second year is inserted beside it.
    for (const FiscalYear& year : db.fiscalYears().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {shotTenant}}))
        covered = covered || (year.startDate <= end && year.endDate >= start);
    if (!covered)
        db.fiscalYears().insert(FiscalYearsCompanion::insert(QStringLiteral("fy-last"), shotTenant,
                                                             QStringLiteral("FY %1").arg(lastYear), start, end));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("sh-ahmad"), shotTenant, QStringLiteral("shareholder"),
                                                   QStringLiteral("Ahmad Karimi")));
    db.accounts().insert(AccountsCompanion::insert(QStringLiteral("sh-bashir"), shotTenant, QStringLiteral("shareholder"),
                                                   QStringLiteral("Bashir Noori")));
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("bank-azizi"), shotTenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank")));
    ShareholderService shareholders(db, shotTenant);
    // The dereference relies on the bank account inserted just above.
    const Account bank = *db.accounts().findByKey(QStringLiteral("bank-azizi"));
    // Capital of 30,000 against 10,000 is a ratio of 3 to 1, so a profit of 10,000 shared by
    // capital gives 7,500 to the first shareholder and 2,500 to the second. Changing either amount
    // changes the shares to expect in the printed books.
    shareholders.postInvestment({.date = QDateTime(QDate(lastYear, 1, 10), QTime(10, 0)),
                                 .depositAccount = bank,
                                 .details = QStringLiteral("Opening capital"),
                                 .shareholderId = QStringLiteral("sh-ahmad"),
                                 .amount = 30000});
    shareholders.postInvestment({.date = QDateTime(QDate(lastYear, 1, 10), QTime(10, 5)),
                                 .depositAccount = bank,
                                 .details = QStringLiteral("Opening capital"),
                                 .shareholderId = QStringLiteral("sh-bashir"),
                                 .amount = 10000});
    // A year's trade: 15,000 of sales and 5,000 of rent, so 10,000 to share.
    db.transaction([&] {
        // In these lines the first amount is the credit and the second the debit: cash is debited
        // 15,000 and revenue credited 15,000. The word after the account name is the account's
        // normal side, not the side of this posting.
        postCompoundJournalEntry(db, {QStringLiteral("Counter sales"),
                                      QDateTime(QDate(lastYear, 6, 1), QTime(12, 0)),
                                      {{QStringLiteral("1000"), 0.0, 15000.0, QStringLiteral("Cash"), QStringLiteral("debit"),
                                        QStringLiteral("asset")},
                                       {QStringLiteral("4000"), 15000.0, 0.0, QStringLiteral("Sales Revenue"),
                                        QStringLiteral("credit"), QStringLiteral("income")}},
                                      std::nullopt,
                                      std::nullopt,
                                      shotTenant});
        // Here cash is credited, though its normal side still reads debit. Both entries share one
        // transaction, so the year's trade is stored whole or not at all.
        postCompoundJournalEntry(db, {QStringLiteral("Shop rent"),
                                      QDateTime(QDate(lastYear, 7, 1), QTime(12, 0)),
                                      {{QStringLiteral("5600"), 0.0, 5000.0, QStringLiteral("Other Expenses"),
                                        QStringLiteral("debit"), QStringLiteral("expense")},
                                       {QStringLiteral("1000"), 5000.0, 0.0, QStringLiteral("Cash"), QStringLiteral("debit"),
                                        QStringLiteral("asset")}},
                                      std::nullopt,
                                      std::nullopt,
                                      shotTenant});
    });
}

// Only reads, so it can run on both sides of the close and the two printouts can be compared. The
// first two parts list rows of a profit distribution and the last sums the whole journal.
void printBooks(AppDatabase& db, const char* when)
{
    std::printf("%s:\n", when);
    // One row per ledger entry, in the order of insertion. The inner join leaves out an entry
    // whose entity is not in accounts.
    const SqlResult rows = db.customSelect(QStringLiteral(
        "SELECT a.name, e.direction, e.amount, e.description FROM currency_ledger_entries e JOIN accounts a ON a.id = e.entity_id "
        "WHERE e.reference_type = 'profit_distribution' ORDER BY e.rowid"));
    for (const auto& row : rows.rows)
        std::printf("  ledger %s %s %.2f \"%s\"\n", qPrintable(row[0].toText()), qPrintable(row[1].toText()), row[2].toReal(),
                    qPrintable(row[3].toText()));
    // The journal's side of the same distribution, with account codes in place of names, so that
    // it can be held against the ledger rows above.
    const SqlResult lines = db.customSelect(QStringLiteral(
        "SELECT c.account_code, l.debit, l.credit FROM journal_lines l JOIN journal_entries j ON j.id = l.journal_entry_id "
        "JOIN coa_accounts c ON c.id = l.coa_account_id WHERE j.reference_type = 'profit_distribution' ORDER BY l.rowid"));
    for (const auto& row : lines.rows)
        std::printf("  journal %s Dr %.2f Cr %.2f\n", qPrintable(row[0].toText()), row[1].toReal(), row[2].toReal());
    // Types that mostly carry credits come out negative: the two trade entries alone give income
    // -15,000, expense 5,000 and asset 10,000. As long as each entry balances, the printed figures
    // add up to zero. lower() puts spellings such as Asset and asset in one group.
    const SqlResult sides = db.customSelect(QStringLiteral(
        "SELECT lower(c.account_type), SUM(l.debit - l.credit) FROM journal_lines l JOIN coa_accounts c ON c.id = l.coa_account_id "
        "GROUP BY 1 ORDER BY 1"));
    for (const auto& row : sides.rows)
        std::printf("  %s debit - credit %.2f\n", qPrintable(row[0].toText()), row[1].toReal());
}

// The close-at question is a modal dialog: pictured and answered "close" from a timer.
void answerCloseAt(const QString& folder, const QString& language)
{
    // Called before the click on the close button, because a modal dialog can hold that click
    // until it is answered. The timer belongs to the application, so it outlives this function.
    auto* timer = new QTimer(qApp);
    // The folder and language are captured by value, as the lambda runs after this function has
    // returned.
    QObject::connect(timer, &QTimer::timeout, [timer, folder, language] {
        // Matched by object name, so another modal dialog is left alone and the timer keeps
        // looking.
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("closeAtDialog"))
            return;
        // Stopped before the dialog is pictured and answered, so a later tick cannot handle it
        // twice. deleteLater is used because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        saveScreenshot(dialog, folder, language, QStringLiteral("shareholders"), QStringLiteral("close-at"));
        // The button is recognised by its translated text, so the lookup follows the language the
        // program is shown in.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == kv::t(QStringLiteral("close")))
                button->click();
    });
    timer->start(50);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-shareholders");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    // Counted from today's date, so the year being closed is over whenever the program runs.
    const int lastYear = QDate::currentDate().year() - 1;
    const char* failed = nullptr;
    // The database handle made here is local to the callback. After the sign-in, main uses the
    // running program's own through ActiveAccount::db().
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        prepareShareholders(*db, lastYear);
        printBooks(*db, "before the close");
    });
    if (!opened)
        return screenshotsStopped("shareholder close", failed);
    const auto db = ActiveAccount::db();

    auto* accounts = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/accounts"));
    if (!accounts)
        return screenshotsStopped("shareholder close", "the sidebar's accounts entry");
    accounts->click();
    settle(1500);
    auto* hub = findVisible<TabHubShell>(opened->window, QStringLiteral("tabHubShell"));
    if (!hub)
        return screenshotsStopped("shareholder close", "the accounts hub");
    // The tab is chosen by its index, so a change in the hub's tab order has to be followed here.
    hub->select(1);
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("shareholders"), QStringLiteral("fiscal-years"));

    // The close buttons stand in the rows' order, one per open year.
    int position = 0;
    // Counts the open years listed before last year, newest first. With this year and last year
    // open, position ends at 1, the second button. If no open year starts in last year, position
    // equals the number of open years, no button has that index, and the walk stops below.
    for (const FiscalYear& year : db->fiscalYears().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_closed\" = 0"),
                                                                 .args = {shotTenant},
                                                                 .orderBy = QStringLiteral("\"start_date\" DESC")})) {
        if (year.startDate.date().year() == lastYear)
            break;
        ++position;
    }
    QList<QPushButton*> closeButtons;
    // The list is rebuilt on each try, so no button is counted twice and none is kept from an
    // earlier state of the screen. Hidden buttons are skipped because they would shift the index.
    waitFor([&] {
        closeButtons.clear();
        for (QPushButton* button : opened->window->findChildren<QPushButton*>(QStringLiteral("closeYear")))
            if (button->isVisible())
                closeButtons.append(button);
        return closeButtons.size() > position;
    });
    // Tested again since the wait may have ended by running out of time; past this point the index
    // is within the list.
    if (closeButtons.size() <= position)
        return screenshotsStopped("shareholder close", "last year's close button");
    // Has to come before the click below, so that the question finds its answer waiting.
    answerCloseAt(folder, language);
    closeButtons[position]->click();
    settle(1500);
    // A dialog that follows the close is pictured if there is one. It has to be closed, because a
    // modal window would keep input from the sidebar used next.
    if (QWidget* next = QApplication::activeModalWidget()) {
        saveScreenshot(next, folder, language, QStringLiteral("shareholders"), QStringLiteral("after-close-dialog"));
        next->close();
        settle(500);
    }
    saveScreenshot(opened->window, folder, language, QStringLiteral("shareholders"), QStringLiteral("closed"));
    // Read from the same database as the screens, so the distribution rows should now appear, with
    // the shares of 7,500 and 2,500.
    printBooks(*db, "after the close");

    auto* journal = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/journal"));
    if (!journal)
        return screenshotsStopped("shareholder close", "the sidebar's journal entry");
    journal->click();
    settle(1500);
    saveScreenshot(opened->window, folder, language, QStringLiteral("shareholders"), QStringLiteral("journal"));

    // Opened after the close, so the picture shows the balance sheet with the profit already moved
    // to the shareholders' capital.
    if (!openReportFromSidebar(opened->window, QStringLiteral("balanceSheet")))
        return screenshotsStopped("shareholder close", "the reports' balance sheet");
    saveScreenshot(opened->window, folder, language, QStringLiteral("shareholders"), QStringLiteral("balance-sheet"));
    // Every entry, whatever posted it, is in the reports' journal.
    if (!openReportFromSidebar(opened->window, QStringLiteral("journalReport")))
        return screenshotsStopped("shareholder close", "the reports' journal");
    saveScreenshot(opened->window, folder, language, QStringLiteral("shareholders"), QStringLiteral("journal-report"));
    return 0;
}
