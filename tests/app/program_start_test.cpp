/*
 * Builds the real program over one small business and checks what opening that business does to
 * the window, the sync worker and the ledger. The fixture writes the business into a temporary
 * folder, starts a Program on it with the start-up waits cut short, and types the password into
 * the modal unlock dialog from a timer. The tests then read the outcome from the notifications,
 * the recorded sync commands or the opened database. The active account, the credential store and
 * the sync record outlive a single Program, so tests clear or replace them. Tests that write rows
 * beforehand close the file again before the program opens it.
 */
#include "platform/api/cloud_service_address.h"
#include "app/main_window.h"
#include "app/program.h"
#include "database/app_database.h"
#include "database/interface_database.h"
#include "database/business_database.h"
#include "database/sync_queue.h"
#include "features/business_list/account_card.h"
#include "features/business_list/account_list_screen.h"
#include "features/business_list/unlock_dialog.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "support/offline_sync.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Holds a single business, "Corner Shop", opened by "right-password". The helpers and tests count
// on there being just one: they take accounts().first() and the first AccountCard they find.
class ProgramStartTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        // documents() is built from path(), so the base class sets up its folder before anything
        // here asks for one.
        TempFolderTest::SetUp();
        keepSyncOffline();
        // Installed before createAccount(), so that a password remembered during the set-up stays
        // in this object and goes away when the store is replaced below.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        AccountManager maker(documents());
        maker.createAccount(QStringLiteral("Corner Shop"), QStringLiteral("right-password"));
        // Lets go of the business before a Program opens the same file through an AccountManager
        // of its own.
        maker.closeActive();
        // A later start: the password is no longer remembered, so the list asks for it.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }

    QString documents() const { return path(QStringLiteral("Documents")); }

    // The program as main() builds it, once the business list shows the business.
    std::unique_ptr<Program> startProgram() const
    {
        Program::Options options;
        options.documentsFolder = documents();
        options.preferencesFile = path(QStringLiteral("preferences.ini"));
        // The requested delay is ignored and the next step is queued with a zero timer. It still
        // runs on a later turn of the event loop, as after a real wait, but costs the test no
        // time.
        options.wait = [](int, std::function<void()> next) { QTimer::singleShot(0, qApp, std::move(next)); };
        auto program = std::make_unique<Program>(std::move(options));
        program->start();
        const bool listed = processEventsUntil(
            [&] {
                // Looked up afresh on each pass: the card may not exist yet, and a pointer kept
                // from an earlier pass could dangle once the list is drawn again.
                auto* card = program->window()->findChild<AccountCard*>();
                return card != nullptr && card->isVisible();
            },
            20000);
        // Null tells the caller that no card showed in time, so tests assert on the result before
        // they use it. The move is needed because the conditional makes a new unique_ptr, which
        // cannot be copied from program.
        return listed ? std::move(program) : nullptr;
    }

    // Opens the one business through the unlock dialog with the password. Whether the dialog
    // was answered, and whether the open then succeeded (none when it did not finish).
    struct OpenOutcome {
        bool answered = false;
        // Empty means that no result came, false that the open finished and failed. Comparing it
        // with true rejects both, since an empty optional never equals a value.
        std::optional<bool> opened;
    };
    // The order matters here: the answering timer must already run and the result must already be
    // listened for when openAccount() is called, because that call may not return until the dialog
    // has closed.
    static OpenOutcome openWithPassword(Program& program, const QString& password)
    {
        bool answered = false;
        QTimer answer;
        // The unlock dialog runs its own loop: answer it from a timer once it is up.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The cast gives null while no modal widget is up, and also for a modal of another
            // kind, so those ticks do nothing and the timer tries again.
            auto* dialog = qobject_cast<UnlockDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            // Set before the click, because the timer goes on ticking every 10 ms and the same
            // dialog may still be modal at the next tick. Without the flag the password would be
            // typed and sent again.
            answered = true;
            dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
            dialog->findChild<QPushButton*>(QStringLiteral("unlock"))->click();
        });
        answer.start(10);
        std::optional<bool> finished;
        auto* screen = program.window()->findChild<AccountListScreen*>();
        if (!screen)
            return {};
        QObject::connect(screen, &AccountListScreen::openFinished, [&](bool ok) { finished = ok; });
        screen->openAccount(program.accounts().accounts().first());
        // Covers a result that arrives after openAccount() has returned; one that came during the
        // call is already in finished.
        processEventsUntil([&] { return finished.has_value(); }, 20000);
        answer.stop();
        return {answered, finished};
    }

    // Collects labels at any depth below root but leaves out hidden ones, so a test cannot pass on
    // a message that exists in the window without being on view.
    static QStringList labelTexts(QWidget* root)
    {
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisible())
                texts.append(label->text());
        return texts;
    }
};

} // namespace

// The whole start-up path of the program, as main() builds it: a wrong business password typed
// into the unlock dialog must come back as a message in the window.
TEST_F(ProgramStartTest, AWrongBusinessPasswordIsToldOnTheBusinessList)
{
    const std::unique_ptr<Program> started = startProgram();
    ASSERT_TRUE(started) << "the business list shows the business";
    Program& program = *started;
    MainWindow* window = program.window();

    const OpenOutcome outcome = openWithPassword(program, QStringLiteral("wrong-password"));
    // Checked apart from the result: an open that failed without the dialog being answered would
    // say nothing about the password.
    EXPECT_TRUE(outcome.answered);
    ASSERT_TRUE(outcome.opened.has_value());
    EXPECT_FALSE(*outcome.opened);

    NotificationHost* host = window->notifications();
    ASSERT_TRUE(host);
    // The cards float in a column over the whole window.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            // The column is checked for null on each pass, as it may not exist before the first
            // message. The list's contains() compares whole strings, so one label must hold
            // exactly this sentence.
            return host->column() && host->column()->isVisible()
                && labelTexts(host->column()).contains(QStringLiteral("Incorrect password."));
        },
        5000))
        << labelTexts(window).join(QLatin1Char('|')).toStdString();
    // The column must sit inside the main window, not in a top-level window of its own.
    EXPECT_EQ(host->column()->window(), window);
}

// The program's sync seams: an opened business starts its first sync with its own file, a
// save's push request reaches the worker, and closing the business stops the worker first.
TEST_F(ProgramStartTest, AnOpenedBusinessStartsItsSyncAndASaveAsksForAPush)
{
    // Sync starts only for a program that has a cloud service to sync with.
    setCloudServiceAddress(QUrl(QStringLiteral("https://cloud.example.test")));
    const std::unique_ptr<Program> started = startProgram();
    ASSERT_TRUE(started);
    Program& program = *started;

    OfflineSyncRecord& sync = offlineSync();
    // Counts commands by kind only: index() tells which alternative of the variant a command
    // holds, and its values are not compared. That is why an empty InitialSyncCmd{} is enough to
    // ask with.
    const auto count = [&sync](const SyncCommand& kind) {
        return std::count_if(sync.commands.begin(), sync.commands.end(),
                             [&](const SyncCommand& command) { return command.index() == kind.index(); });
    };
    // The checks below expect exactly one command of a kind, so whatever was recorded before the
    // opening is dropped.
    sync.commands.clear();
    const OpenOutcome outcome = openWithPassword(program, QStringLiteral("right-password"));
    ASSERT_TRUE(outcome.answered);
    ASSERT_EQ(outcome.opened, true);
    ASSERT_TRUE(processEventsUntil([&] { return count(InitialSyncCmd{}) == 1; }, 20000)) << "the opening starts a first sync";
    // Compares the last path given to the sync with the account's own, so a sync started on
    // another file would fail here.
    EXPECT_EQ(sync.businessPaths.back(), program.accounts().accounts().first().dbPath);

    requestSyncPush();
    EXPECT_TRUE(processEventsUntil([&] { return count(SchedulePushCmd{}) == 1; }, 20000)) << "a save asks for a push";

    // Closing waits for the worker's end, and only then lets the file go.
    bool stopAsked = false;
    // Takes the place of the usual stop hook and therefore calls runSyncWorkerStopHook() itself.
    // The checks after that call see the moment when the worker has ended and the file is not yet
    // closed.
    ActiveAccount::setStopSyncHook([&] {
        stopAsked = true;
        runSyncWorkerStopHook();
        EXPECT_EQ(count(ShutdownCmd{}), 1);
        EXPECT_FALSE(syncProvider().workerRunning());
        EXPECT_TRUE(program.accounts().openDatabase()) << "the worker ends while the file is still open";
    });
    ActiveAccount::clear();
    // The hook above refers to local variables of this test, so the usual one is put back before
    // they go out of scope.
    ActiveAccount::setStopSyncHook(runSyncWorkerStopHook);
    // Without this, a hook that was never called would skip the expectations inside it and the
    // test would still pass.
    EXPECT_TRUE(stopAsked);
    EXPECT_TRUE(processEventsUntil([&] { return !program.accounts().openDatabase(); }, 20000));
}

// Opening a business through the program repairs what its depot lacks: a stock out whose
// journal was removed has it again once the business shows.
TEST_F(ProgramStartTest, OpeningABusinessPostsTheDepotJournalsItLacks)
{
    {
        // The inner scope ends this manager and its database handle before the program starts on
        // the same file.
        AccountManager maker(documents());
        maker.loadAccounts();
        const std::shared_ptr<AppDatabase> db
            = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("right-password")));
        db->depotStockOuts().insert(DepotStockOutsCompanion::insert(QStringLiteral("out-1"), QStringLiteral("tenant-d"),
                                                                    QDateTime::currentDateTime(), QStringLiteral("item-1"), 2,
                                                                    QStringLiteral("type-gone")));
        // The expense is tied to the stock out by the "depot" payment method and the reference
        // "out-1". The journal is expected to carry its amount, 12.5, and not the quantity of 2.
        auto expense = ExpensesCompanion::insert(QStringLiteral("exp-1"), QStringLiteral("tenant-d"), QStringLiteral("type-gone"), 12.5);
        expense.paymentMethod = QStringLiteral("depot");
        expense.referenceNo = std::optional<QString>(QStringLiteral("out-1"));
        db->expenses().insert(expense);
        maker.closeActive();
    }
    const std::unique_ptr<Program> started = startProgram();
    ASSERT_TRUE(started);
    const OpenOutcome outcome = openWithPassword(*started, QStringLiteral("right-password"));
    ASSERT_EQ(outcome.opened, true);
    const std::shared_ptr<AppDatabase> db = ActiveAccount::db();
    ASSERT_TRUE(db);
    // The expected id is "je_depot_out_" followed by the stock out's own id, "out-1", so the entry
    // can be looked up directly.
    const auto entry = db->journalEntries().findByKey(QStringLiteral("je_depot_out_out-1"));
    ASSERT_TRUE(entry) << "the opening posted the stock out's journal";
    EXPECT_EQ(entry->tenantId, QStringLiteral("tenant-d"));
    // The inner join drops a line whose account is not in the chart, which the count of two would
    // then reveal. Ordering by rowid keeps the lines in the order they were inserted, debit first.
    const SqlResult lines = db->customSelect(
        QStringLiteral("SELECT c.\"account_code\", l.\"debit\", l.\"credit\" FROM \"journal_lines\" l JOIN \"coa_accounts\" c "
                       "ON c.\"id\" = l.\"coa_account_id\" WHERE l.\"journal_entry_id\" = ? ORDER BY l.rowid"),
        {entry->id});
    ASSERT_EQ(lines.rows.size(), 2u);
    // The entry must balance: 12.5 debited to 5600 and the same 12.5 credited to 1320.
    EXPECT_EQ(lines.rows[0][0].toText(), QStringLiteral("5600"));
    EXPECT_DOUBLE_EQ(lines.rows[0][1].toReal(), 12.5);
    EXPECT_EQ(lines.rows[1][0].toText(), QStringLiteral("1320"));
    EXPECT_DOUBLE_EQ(lines.rows[1][2].toReal(), 12.5);
    // The active account belongs to the whole process, so it is not left for the next test.
    ActiveAccount::clear();
}

namespace {

// An expense whose journal debits cost of goods sold, as older releases posted it.
void writeMispostedExpense(AppDatabase& db)
{
    // Writes a rent of 90 whose journal balances, 90 debited to account 5000 and 90 credited to
    // 1000. Only the debited account is wrong, so a repair has to move that line and leave the
    // amounts alone.
    const QString tenant = QStringLiteral("t-corner");
    db.coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-cogs"), tenant, QStringLiteral("5000"),
                                                         QStringLiteral("Cost of Goods Sold"), QStringLiteral("expense")));
    db.coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-till"), tenant, QStringLiteral("1000"),
                                                         QStringLiteral("Cash"), QStringLiteral("asset")));
    db.expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("type-rent"), tenant, QStringLiteral("Rent")));
    db.expenses().insert(ExpensesCompanion::insert(QStringLiteral("exp-1"), tenant, QStringLiteral("type-rent"), 90.0));
    const QString entryId = QStringLiteral("je-misposted");
    JournalEntriesCompanion entry;
    entry.id = entryId;
    entry.tenantId = tenant;
    // These two fields link the entry to its expense; the journal lines themselves name only the
    // entry and an account.
    entry.referenceId = std::optional<QString>(QStringLiteral("exp-1"));
    entry.referenceType = std::optional<QString>(QStringLiteral("expense"));
    db.journalEntries().insert(entry);
    // The line ids are fixed because debitCodeOfMispostedEntry() finds the debit by "jl-debit".
    for (const auto& [id, account, debit, credit] : {std::tuple{"jl-debit", "coa-cogs", 90.0, 0.0},
                                                     std::tuple{"jl-credit", "coa-till", 0.0, 90.0}}) {
        JournalLinesCompanion line;
        line.id = QString::fromLatin1(id);
        line.journalEntryId = entryId;
        line.coaAccountId = QString::fromLatin1(account);
        line.debit = debit;
        line.credit = credit;
        db.journalLines().insert(line);
    }
}

// Every journal line with its account's code, every chart account, and the outbox's size.
QString ledgerPicture(AppDatabase& db)
{
    // Gives one string that two openings can be compared by. The credit line as seeded reads
    // "jl-credit@1000 0/90": id, account code, debit, credit. Ordering by id keeps equal ledgers
    // equal in text.
    QStringList parts;
    for (const auto& row : db.customSelect(QStringLiteral(
                                               "SELECT l.\"id\", c.\"account_code\", l.\"debit\", l.\"credit\" FROM "
                                               "\"journal_lines\" l JOIN \"coa_accounts\" c ON c.\"id\" = l.\"coa_account_id\" "
                                               "ORDER BY l.\"id\""))
                               .rows)
        parts << row[0].toText() + u'@' + row[1].toText() + u' ' + QString::number(row[2].toReal()) + u'/'
                     + QString::number(row[3].toReal());
    // Counted separately, since a new account that no line uses would not show among the lines
    // above.
    parts << QStringLiteral("charts=%1").arg(db.coaAccounts().count());
    parts << QStringLiteral("outbox=%1").arg(db.syncRecords().count());
    return parts.join(QLatin1Char('|'));
}

// Follows the line by its id to whichever account it points at now, so the same query reads the
// code before and after a repair.
QString debitCodeOfMispostedEntry(AppDatabase& db)
{
    return db
        .customSelect(QStringLiteral("SELECT c.\"account_code\" FROM \"journal_lines\" l JOIN \"coa_accounts\" c "
                                     "ON c.\"id\" = l.\"coa_account_id\" WHERE l.\"id\" = 'jl-debit'"))
        .scalar()
        .toText();
}

} // namespace

// The program's own opening repairs an expense journal posted to cost of goods sold, once: a
// second opening of the repaired file changes nothing.
TEST_F(ProgramStartTest, OpeningABusinessRepairsItsMispostedExpenseJournalOnce)
{
    {
        AccountManager writer(documents());
        writer.loadAccounts();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        ASSERT_TRUE(writer.openAccount(writer.accounts().first(), QStringLiteral("right-password")));
        writer.openDatabase()->call([](AppDatabase& db) { writeMispostedExpense(db); });
        writer.closeActive();
        // Opening the file above may have remembered the password; with a new store the program
        // has to ask for it through the dialog.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }
    const std::unique_ptr<Program> started = startProgram();
    ASSERT_TRUE(started);
    Program& program = *started;

    ASSERT_EQ(openWithPassword(program, QStringLiteral("right-password")).opened, true);
    auto business = program.accounts().openDatabase();
    ASSERT_TRUE(business);
    const QString debitCode = business->call([](AppDatabase& db) { return debitCodeOfMispostedEntry(db); });
    // The line was seeded on 5000. The dash is part of the check: a plain "5600" would not match,
    // only a code that goes on after it.
    EXPECT_TRUE(debitCode.startsWith(QStringLiteral("5600-"))) << "the rent's debit moved to an expense account of its own: "
                                                                << debitCode.toStdString();
    const QString repaired = business->call([](AppDatabase& db) { return ledgerPicture(db); });
    // Gives up the test's own handle before the business is closed, so that it does not keep the
    // database alive into the second opening.
    business.reset();

    ActiveAccount::clear();
    ASSERT_TRUE(processEventsUntil([&] { return !program.accounts().openDatabase(); }, 20000));
    // The second opening starts from the business list again, so its card must be back on view
    // first.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            auto* card = program.window()->findChild<AccountCard*>();
            return card != nullptr && card->isVisible();
        },
        20000));
    ASSERT_EQ(openWithPassword(program, QStringLiteral("right-password")).opened, true);
    // Fetched anew, because the earlier handle belonged to the first opening.
    business = program.accounts().openDatabase();
    ASSERT_TRUE(business);
    EXPECT_EQ(business->call([](AppDatabase& db) { return ledgerPicture(db); }), repaired)
        << "a second opening posts nothing, creates no account and queues nothing";
}
