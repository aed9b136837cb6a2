// Opens a new business, signs in and reaches the shareholders hub from the sidebar, records an
// investment and a withdrawal through their forms, previews the voucher on A4 and on the 80 mm
// roll, then opens the shareholder's page from the accounts list and previews his statement on both, saving each picture in one language.
// Usage: shareholders_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/parties/account_coa_linker.h"
#include "features/parties/accounts_ledger_screen.h"
#include "features/shareholders/other_income_tab.h"
#include "features/shareholders/profit_distribution_tab.h"
#include "features/shareholders/sh_entries_list.h"
#include "features/shareholders/shareholder_entry_tab.h"
#include "features/shareholders/shareholders_list_tab.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QFileInfo>
#include <QToolButton>

namespace {

// Runs the real program as one long script: it drives the visible widgets, waits for their state
// to settle and saves a picture at each stop. The steps build on each other's data, so their order
// matters: the investment funds the bank, the larger withdrawal overdraws it, and the distribution
// then has to ask about the owner's balance. Modal windows are handled by timers set before the
// call that opens them. A required step that cannot be reached ends the run with its name. The
// three variables here are filled by main before the first picture.
QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("shareholders"), name);
}

// Once the preview is up: its picture on A4, then on the roll, the document saved; then closed.
void shootPreviewWhenOpen(const QString& name, bool withRoll = true)
{
    // Started before the caller's click, because a modal dialog can hold that click until it
    // closes; the timer then fires in the dialog's own event loop. The arguments are captured by
    // copy, since this function has returned by then.
    QTimer::singleShot(200, qApp, [name, withRoll] {
        PrintPreviewDialog* dialog = nullptr;
        waitFor([&] {
            dialog = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget());
            // An open dialog is not enough: the document must have been made as well, or the
            // picture would show it loading.
            return dialog && !dialog->isLoading() && !dialog->pdfBytes().isEmpty();
        });
        // A missing preview is written to stderr and the run goes on with the next picture.
        if (!dialog) {
            std::fprintf(stderr, "no preview for %s\n", qPrintable(name));
            return;
        }
        auto* formats = dialog->findChild<QComboBox*>(QStringLiteral("pageFormat"));
        // Grabs the dialog itself, where shot() takes the main window. For the English voucher on
        // A4 the file is en-shareholders-voucher-a4.png.
        const auto take = [&](const QString& tag) {
            settle(800);
            const QString file = QDir(folder).filePath(language + QStringLiteral("-shareholders-") + name + u'-' + tag + QStringLiteral(".png"));
            dialog->grab().save(file);
            std::printf("%s\n", qPrintable(file));
        };
        if (formats) {
            // findText gives -1 when there is no such entry; the second format is taken then.
            formats->setCurrentIndex(formats->findText(QStringLiteral("A4")) >= 0 ? formats->findText(QStringLiteral("A4")) : 1);
            waitFor([&] { return !dialog->isLoading(); });
            take(QStringLiteral("a4"));
            // Saved while A4 is chosen, so the file on disk is the A4 document.
            const QString saved = QDir(folder).filePath(language + u'-' + name + QStringLiteral(".pdf"));
            std::printf("saved %s: %s\n", qPrintable(saved), dialog->saveTo(saved) ? "yes" : "no");
            // Callers that pass false stop here; the dialog must still be closed, or it would stay
            // up over the steps that follow.
            if (!withRoll) {
                dialog->reject();
                return;
            }
            formats->setCurrentIndex(0);
            // QComboBox sends activated only for a choice made by the user, not for
            // setCurrentIndex, so it is sent by hand.
            emit formats->activated(0); // as a pick of the user's
            // 80 mm is about 227 points and A4 is 595 points wide, so a width below 300 tells that
            // the roll has replaced the A4 page.
            waitFor([&] { return dialog->shownFormat().width < 300 && !dialog->isLoading() && !dialog->pdfBytes().isEmpty(); });
            std::printf("roll shown: %.1f pt wide\n", dialog->shownFormat().width);
            take(QStringLiteral("roll"));
        }
        // Also reached when the dialog has no format box: it is closed without a picture.
        dialog->reject();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shareholders-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    // Set before any preview is opened, as the PDF documents need their fonts.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    // Has to live until the end of main: window is a plain pointer taken from it.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("shareholders", failedStep);
    window = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The new business got its tenant id while it was being opened; it is read back from a chart
    // account so that the rows added below belong to the same business.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // True for ps as well as fa: both use the same sample names and details.
    const bool dari = language != u"en";
    const QString owner = dari ? QStringLiteral("احمد شاه") : QStringLiteral("Main Partner Two");
    const QString bankName = dari ? QStringLiteral("بانک عزیزی") : QStringLiteral("Azizi Bank");
    // The chart account is linked first because the party's row carries its id. Both parties go in
    // before the hub is opened, so they are there when the tabs load their lists.
    const auto party = [&](const QString& type, const QString& id, const QString& name) {
        auto row = AccountsCompanion::insert(id, tenant, type, name);
        row.coaAccountId = std::optional<QString>(AccountCoaLinker::linkNewAccount(type, *db, name, tenant));
        row.phone = std::optional<QString>(QStringLiteral("+93700123456"));
        db->accounts().insert(row);
        return id;
    };
    const QString holder = party(QStringLiteral("shareholder"), QStringLiteral("owner-1"), owner);
    const QString bank = party(QStringLiteral("bank"), QStringLiteral("bank-1"), bankName);

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/shareholders"));
    if (!entry)
        return screenshotsStopped("shareholders", "the sidebar's shareholders entry");
    entry->click();
    auto* withdrawal = findVisible<WithdrawalTab>(window, QString());
    // The number field shows "…" until the real number has been fetched; a picture taken earlier
    // would show the placeholder.
    if (!withdrawal || !waitFor([&] { return withdrawal->state().number != QStringLiteral("…"); }))
        return screenshotsStopped("shareholders", "the withdrawals tab");
    shot(QStringLiteral("withdrawals"));

    auto* hub = findVisible<TabHubShell>(window, QString());
    hub->select(3);
    auto* investment = findVisible<InvestmentTab>(window, QString());
    // Waits for the accounts, so that the bank set below is among the choices when the form is
    // drawn.
    if (!investment || !waitFor([&] { return !investment->lists().moneyAccounts.empty(); }))
        return screenshotsStopped("shareholders", "the investment tab");
    investment->state().shareholderId = holder;
    investment->state().moneyAccountId = bank;
    investment->state().amount = QStringLiteral("1250.5");
    investment->state().details = dari ? QStringLiteral("سرمایه اول") : QStringLiteral("First capital");
    // The state was written directly, so the form is drawn again to show it before the picture.
    investment->renderForm();
    shot(QStringLiteral("investment-form"));
    investment->save();
    ShEntriesList* list = investment->entries();
    // The book is new, so a total of exactly one is this investment.
    if (!waitFor([&] { return list->state().result() && list->state().result()->slice.total == 1; }))
        return screenshotsStopped("shareholders", "the saved investment in its list");
    shot(QStringLiteral("investment-saved"));

    // A withdrawal beyond what the bank holds: posted, with its notice.
    hub->select(0);
    withdrawal->state().shareholderId = holder;
    withdrawal->state().moneyAccountId = bank;
    // The bank has received 1250.5, so paying out 2000 leaves it 749.5 short.
    withdrawal->state().amount = QStringLiteral("2000");
    withdrawal->renderForm();
    settle(600);
    shot(QStringLiteral("withdrawal-form"));
    withdrawal->save();
    if (!waitFor([&] { return withdrawal->entries()->state().result() && withdrawal->entries()->state().result()->slice.total == 1; }))
        return screenshotsStopped("shareholders", "the saved withdrawal");
    shot(QStringLiteral("withdrawal-saved"));

    hub->select(3);
    settle(300);
    // Searched inside the investment tab, so the button found belongs to the investment and not to
    // the withdrawal.
    auto* print = findVisible<QToolButton>(investment, QStringLiteral("shPrintEntry"));
    if (!print)
        return screenshotsStopped("shareholders", "the print button of the entry");
    shootPreviewWhenOpen(QStringLiteral("voucher"));
    print->click();
    settle(1500);

    // A month of sales to share: the distribution tab splits it by the balances and posts it.
    QString income
        = db->customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND lower(account_type) = 'income' LIMIT 1"),
                           {tenant})
              .scalar()
              .toText();
    if (income.isEmpty()) {
        // A new book's chart has no income account until its first sale posts one.
        income = QStringLiteral("coa-shot-income");
        // The account needs the type income, which the query above looks for; the sale's line is
        // then posted to it by id.
        auto row = CoaAccountsCompanion::insert(income, tenant, QStringLiteral("4000"), QStringLiteral("Sales Revenue"),
                                                QStringLiteral("income"));
        row.accountNature = QStringLiteral("credit");
        db->coaAccounts().insert(row);
    }
    auto sale = JournalEntriesCompanion::insert(QStringLiteral("je-shot"), tenant);
    sale.entryDate = QDateTime::currentDateTime().addDays(-1);
    sale.referenceType = std::optional<QString>(QStringLiteral("sale"));
    // The entry goes in before its line, which refers to it by id.
    db->journalEntries().insert(sale);
    auto line = JournalLinesCompanion::insert(QStringLiteral("jl-shot"), QStringLiteral("je-shot"), income);
    // A credit on an income account counts as revenue, so this gives the tab 4800 to work with.
    line.credit = 4800.0;
    db->journalLines().insert(line);
    // Opened after the sale is in the book, so the first figures can already include it.
    hub->select(1);
    auto* distribution = findVisible<ProfitDistributionTab>(window, QString());
    // Waits for the profit and for its split: an available amount without percentages would leave
    // the shares blank in the picture.
    if (!distribution || !waitFor([&] { return distribution->state().available() != 0.0 && !distribution->state().split().percentages.isEmpty(); })) {
        // Prints what the tab had worked out, to tell missing revenue from a missing shareholder.
        if (distribution)
            std::fprintf(stderr, "revenue %.2f, shareholders %d, income account %s\n", distribution->state().figures().profit.revenue,
                         int(distribution->state().splitInputs().shareholders.size()), qPrintable(income));
        return screenshotsStopped("shareholders", "the distribution tab with a profit");
    }
    settle(400);
    shot(QStringLiteral("distribution"));
    // The withdrawal above left the owner below zero: the tab asks before sharing with him.
    QTimer::singleShot(600, qApp, [] {
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shot(QStringLiteral("distribution-question"));
            question->button(QMessageBox::Yes)->click();
        }
    });
    distribution->save();
    // Both are needed: the distributed sum shows that the posting counted, and the end of loading
    // that the figures on screen are complete.
    if (!waitFor([&] { return distribution->state().figures().distributed != 0.0 && !distribution->state().figuresLoading(); }))
        return screenshotsStopped("shareholders", "the posted distribution");
    settle(600);
    shot(QStringLiteral("distribution-saved"));

    hub->select(2);
    auto* holders = findVisible<ShareholdersListTab>(window, QString());
    // Only one shareholder was added, so a full list has one row.
    if (!holders || !waitFor([&] { return holders->state().result() && holders->state().result()->slice.total == 1; }))
        return screenshotsStopped("shareholders", "the shareholders list");
    settle(600);
    shot(QStringLiteral("list"));
    // The owner's own page in the list's place; its own back button leads back to the list.
    holders->openAccount(*db->accounts().findByKey(holder));
    settle(800);
    shot(QStringLiteral("list-account-page"));
    // accountPage() is null when the page did not open; the search is then skipped and the check
    // below stops the run.
    auto* back = holders->accountPage() ? findVisible<QPushButton>(holders->accountPage(), QStringLiteral("backButton")) : nullptr;
    if (!back)
        return screenshotsStopped("shareholders", "the back button of the owner's page");
    back->click();
    // The page's pointer turning null is the sign that the list has its place back.
    if (!waitFor([&] { return holders->accountPage() == nullptr; }))
        return screenshotsStopped("shareholders", "the way back from the owner's page");
    settle(300);
    // This picture is optional: without the button the run goes on.
    if (auto* statement = findVisible<QToolButton>(holders, QStringLiteral("shStatement"))) {
        shootPreviewWhenOpen(QStringLiteral("list-statement"), false);
        statement->click();
        settle(1500);
    }

    // The sales hub's other income: one recorded, the list printed.
    if (auto* sales = findVisible<QToolButton>(window, QStringLiteral("nav:/sales"))) {
        sales->click();
        settle(600);
        auto* salesHub = findVisible<TabHubShell>(window, QString());
        // The tab is found by its translated label and not by a fixed number, which keeps this
        // step independent of the sales hub's order. With no hub or no match the index stays -1.
        int index = -1;
        if (salesHub)
            for (int i = 0; i < salesHub->tabButtons().size(); ++i)
                if (salesHub->tabButtons()[i]->text().contains(kv::t(QStringLiteral("otherIncome"))))
                    index = i;
        if (index < 0)
            return screenshotsStopped("shareholders", "the sales hub's other income tab");
        salesHub->select(index);
        auto* incomeTab = findVisible<OtherIncomeTab>(window, QString());
        // Both must have arrived: the accounts for the choice below and the number for the
        // picture.
        if (!incomeTab || !waitFor([&] { return !incomeTab->lists().moneyAccounts.empty() && incomeTab->form().number != QStringLiteral("…"); }))
            return screenshotsStopped("shareholders", "the other income tab");
        incomeTab->form().ownerId = holder;
        incomeTab->form().accountId = bank;
        incomeTab->form().amount = QStringLiteral("350");
        incomeTab->form().description = dari ? QStringLiteral("کرایه دکان") : QStringLiteral("Shop rent");
        incomeTab->renderForm();
        settle(400);
        shot(QStringLiteral("other-income-form"));
        incomeTab->save();
        if (!waitFor([&] { return incomeTab->list().result() && incomeTab->list().result()->slice.total == 1; }))
            return screenshotsStopped("shareholders", "the saved other income");
        settle(600);
        shot(QStringLiteral("other-income-saved"));
        // printRange() opens the preview, so the timer has to be running before it is called.
        shootPreviewWhenOpen(QStringLiteral("other-income-list"), false);
        incomeTab->printRange();
        settle(2500);
    }

    // The statement as a new user reaches it: the sidebar's accounts, the shareholder's page.
    auto* accounts = findVisible<QToolButton>(window, QStringLiteral("nav:/accounts"));
    if (!accounts)
        return screenshotsStopped("shareholders", "the sidebar's accounts entry");
    accounts->click();
    auto* ledger = findVisible<AccountsLedgerScreen>(window, QString());
    if (!ledger)
        return screenshotsStopped("shareholders", "the accounts list");
    // Opens the page by the shareholder's key, without looking for his row in the list.
    ledger->openAccount(*db->accounts().findByKey(holder));
    auto* printStatement = findVisible<QPushButton>(window, QStringLiteral("printStatement"));
    if (!printStatement)
        return screenshotsStopped("shareholders", "the statement button of the shareholder's page");
    shot(QStringLiteral("account-page"));
    // Takes both formats this time, under a name of its own, so the list's statement picture is
    // not overwritten.
    shootPreviewWhenOpen(QStringLiteral("statement"));
    printStatement->click();
    // Lets the window settle after the preview before opened is destroyed on return.
    settle(1500);
    return 0;
}
