// Draws the chart of accounts, its entries and fix dialogs, and the journal list with an
// entry's details, in English and Dari into the folder given as the first argument (default
// /tmp/shots-gl), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/standard_chart.h"
#include "features/gl/coa_journal_screen.h"
#include "features/gl/coa_screen.h"
#include "features/gl/currencies_screen.h"
#include "features/gl/fiscal_year_screen.h"
#include "gl_shots.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "ui/widgets/currency_edit_dialog.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <tuple>

namespace {

// The seeded rows and the signed-in session share this tenant; if they differed, the screens would
// not find the seeded data.
const QString tenant = QStringLiteral("t1");

void settle()
{
    settleShot();
}

void save(QWidget& widget, const QString& folder, const QString& name)
{
    saveShot(widget, folder, name);
}

// Accounts of the standard chart are named by code in this program, and this turns a code into the
// id that rows refer to.
QString idOf(AppDatabase& db, const QString& code)
{
    return coaIdOf(db, tenant, code);
}

// Each line is an account code with a signed amount, positive for debit and negative for credit.
// The caller must see to it that the amounts add up to zero, as nothing here checks it.
void post(AppDatabase& db, const QString& description, const QString& referenceType, const QDateTime& date,
          const std::vector<std::pair<QString, double>>& lines)
{
    // Kept across calls and raised before use, so the first entry is INV-1001 and no number
    // repeats within a run.
    static int number = 1000;
    std::vector<DirectJournalLine> written;
    // An amount of -12000 becomes a debit of 0 and a credit of 12000; both columns hold figures
    // that are not negative.
    for (const auto& [code, amount] : lines)
        written.push_back({idOf(db, code), amount > 0 ? amount : 0.0, amount < 0 ? -amount : 0.0, description});
    db.transaction([&] {
        // An empty reference type is passed on as no value, which is how the rent entry comes to
        // have none.
        writeJournalEntry(db, tenant, QStringLiteral("INV-%1").arg(++number),
                          referenceType.isEmpty() ? std::nullopt : std::optional(referenceType), description, date, written);
    });
}

void seed(AppDatabase& db)
{
    // The chart has to come first, because the accounts and postings below look up their ids in it
    // by code.
    seedStandardCoa(db, tenant);
    auto drawer = CoaAccountsCompanion::insert(QStringLiteral("drawer"), tenant, QStringLiteral("1000-1"),
                                               QStringLiteral("Front counter till"), QStringLiteral("asset"));
    // Placed under 1000, so the tree has a branch that looks different when expanded and when
    // collapsed.
    drawer.parentId = idOf(db, QStringLiteral("1000"));
    db.coaAccounts().insert(drawer);
    auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                            QStringLiteral("Afghani"));
    base.isBase = true;
    db.currencies().insert(base);
    for (const auto& [id, code, symbol, name, rate] :
         {std::tuple{"usd", "USD", "$", "US Dollar", 70.0}, std::tuple{"eur", "EUR", "€", "Euro", 76.5},
          std::tuple{"pkr", "PKR", "₨", "Pakistani Rupee", 0.25}}) {
        auto other = CurrenciesCompanion::insert(QString::fromUtf8(id), tenant, QString::fromUtf8(code),
                                                 QString::fromUtf8(symbol), QString::fromUtf8(name));
        other.exchangeRate = rate;
        db.currencies().insert(other);
    }
    auto till = AccountsCompanion::insert(QStringLiteral("till"), tenant, QStringLiteral("cash"), QStringLiteral("Main till"));
    till.coaAccountId = idOf(db, QStringLiteral("1000"));
    db.accounts().insert(till);
    auto held = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_till"), tenant, QStringLiteral("cash"),
                                                         QStringLiteral("till"), QStringLiteral("afn"));
    // The till is given 41,200, while the postings below leave 51,575 on account 1000 itself:
    // 50,000 capital plus 15,375 sales, less 12,000 rent and 1,800 electricity. The two figures
    // differ on purpose of the data, not through rounding.
    held.balance = 41200;
    db.currencyRunningBalances().insert(held);

    const QDateTime start(QDate(2026, 1, 3), QTime(9, 30));
    post(db, QStringLiteral("Owner's capital"), QStringLiteral("opening"), start,
         {{QStringLiteral("1000"), 50000}, {QStringLiteral("3000"), -50000}});
    // Amounts run from 750 to 1,375 and start again after six sales. Every third sale, beginning
    // with the first, goes to the counter till 1000-1. With the opening, the rent and the
    // electricity bill this makes 25 entries, on separate days from 3 to 29 January.
    for (int i = 0; i < 22; ++i) {
        const double amount = 750 + 125 * (i % 6);
        post(db, QStringLiteral("Sale to walk-in customer #%1").arg(101 + i), QStringLiteral("sales_invoice"),
             start.addDays(i + 1),
             {{i % 3 ? QStringLiteral("1000") : QStringLiteral("1000-1"), amount}, {QStringLiteral("4000"), -amount}});
    }
    post(db, QStringLiteral("Shop rent, January"), QString(), start.addDays(25),
         {{QStringLiteral("5100"), 12000}, {QStringLiteral("1000"), -12000}});
    // Taken from today's date and not fixed like the journal dates, so that fy-c covers the
    // present day whenever the program runs.
    const int year = QDate::currentDate().year();
    const auto fiscal = [&](const QString& id, int y, bool closed, const char* code, const char* description) {
        auto row = FiscalYearsCompanion::insert(id, tenant, QStringLiteral("FY %1").arg(y),
                                                QDateTime(QDate(y, 1, 1), QTime(0, 0)), QDateTime(QDate(y, 12, 31), QTime(0, 0)));
        row.isClosed = closed;
        row.code = QString::fromLatin1(code);
        // A null description leaves the column unset, so one row is drawn without that text.
        if (description)
            row.description = QString::fromUtf8(description);
        db.fiscalYears().insert(row);
    };
    // The three rows give the list a closed year, a past year still open and the current one. The
    // last is looked up again by its id in main().
    fiscal(QStringLiteral("fy-a"), year - 2, true, "FY-A", "Audited and closed");
    fiscal(QStringLiteral("fy-b"), year - 1, false, "FY-B", nullptr);
    fiscal(QStringLiteral("fy-c"), year, false, "FY-C", "Current year");
    post(db, QStringLiteral("Electricity bill"), QStringLiteral("expense"), start.addDays(26),
         {{QStringLiteral("5200"), 1800}, {QStringLiteral("1000"), -1800}});
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so the variable must be set
    // before that. A value already set is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-gl");
    QDir().mkpath(folder);
    // Declared before the database, so it is destroyed after it, and the folder is removed only
    // once the file is no longer in use.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // The tables must exist before seed() writes to them.
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    NotificationHost host(new QWidget);

    GlEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    // The capture is a copy of the shared pointer, so the environment keeps the database alive as
    // well.
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.baseSymbol = [] { return QStringLiteral("AFN"); };

    // The data is seeded once and drawn in both languages, so the steps below must leave the rows
    // as they found them for the second round.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before the screens are built; each block then makes its own, so no widget is carried
        // over from the language before.
        useLanguage(code);
        {
            CoaScreen wide(env);
            wide.resize(1200, 900);
            settle();
            // Opened out so that the child account shows in the wide picture; the narrow one is
            // taken with the tree closed again.
            wide.expandAll();
            save(wide, folder, QStringLiteral("coa_wide_%1.png").arg(code));
            wide.collapseAll();
            wide.resize(660, 900);
            save(wide, folder, QStringLiteral("coa_narrow_%1.png").arg(code));
            // Back to full width before the dialogs, which are drawn as they appear over the wide
            // screen.
            wide.resize(1200, 900);
            for (const CoaNode& root : wide.state().forest()) {
                // The loop visits roots only, so the entries dialog opens if 1000 stands at the
                // top of the tree.
                if (root.account.accountCode == QLatin1String("1000"))
                    wide.showAccountEntries(root);
            }
            if (QDialog* dialog = wide.entriesDialog())
                save(*dialog, folder, QStringLiteral("coa_entries_%1.png").arg(code));
            // Closed before the next dialog is opened. The pointer is asked for again and checked,
            // since there may be no dialog.
            if (QDialog* dialog = wide.entriesDialog())
                dialog->reject();
            wide.fixBalances();
            if (QDialog* dialog = wide.fixDialog())
                save(*dialog, folder, QStringLiteral("coa_fix_%1.png").arg(code));
        }
        {
            CoaJournalScreen journal(env);
            journal.resize(1100, 760);
            settle();
            save(journal, folder, QStringLiteral("journal_wide_%1.png").arg(code));
            // The narrow picture shows the page after the first one, if the entries fill more than
            // one.
            journal.nextPage();
            journal.resize(560, 760);
            save(journal, folder, QStringLiteral("journal_narrow_%1.png").arg(code));
            journal.resize(1100, 760);
            settle();
            // A copy of the rows on the page now shown, so the entry passed to the dialog does not
            // depend on the screen's own list staying unchanged.
            const auto rows = journal.state().rows();
            if (!rows.empty())
                journal.showDetails(rows.front().entry);
            if (QDialog* dialog = journal.detailsDialog())
                save(*dialog, folder, QStringLiteral("journal_details_%1.png").arg(code));
            // The list under its dim, which a press closes the details through.
            save(journal, folder, QStringLiteral("journal_details_dim_%1.png").arg(code));
        }
        {
            FiscalYearScreen hub(env);
            hub.resize(1200, 520);
            save(hub, folder, QStringLiteral("fiscal_years_%1.png").arg(code));
            CurrenciesScreen currencies(env);
            currencies.resize(700, 520);
            save(currencies, folder, QStringLiteral("currencies_%1.png").arg(code));
            // The base row's dialog: its rate is 1, and the note says how another base comes.
            if (const auto baseRow = db->currencies().findByKey(QStringLiteral("afn"))) {
                // The dialog gets a pointer to the row held in the optional, so it must not
                // outlive this block. The row's own code is passed as the base code, since it is
                // the base.
                CurrencyEditDialog baseDialog(&*baseRow, baseRow->code);
                save(baseDialog, folder, QStringLiteral("currency_base_edit_%1.png").arg(code));
            }
            if (auto* picker = currencies.findChild<QToolButton*>(QStringLiteral("firstCurrencyPicker"));
                picker && picker->menu()) {
                // popup() returns at once, where exec() would wait for a choice and block the run.
                // The point is the button's lower left corner, so the menu hangs below it.
                picker->menu()->popup(picker->mapToGlobal(QPoint(0, picker->height())));
                save(*picker->menu(), folder, QStringLiteral("currencies_menu_%1.png").arg(code));
                picker->menu()->hide();
            }
            FiscalYearScreen narrow(env);
            narrow.resize(760, 420);
            save(narrow, folder, QStringLiteral("fiscal_years_narrow_%1.png").arg(code));
            narrow.openForm();
            if (QDialog* form = narrow.formDialog())
                save(*form, folder, QStringLiteral("fiscal_form_%1.png").arg(code));
            // The form is closed before the closing question comes up, so the two do not overlap.
            if (QDialog* form = narrow.formDialog())
                form->reject();
            // The closing-moment dialog waits for an answer: draw it once it is up, then cancel.
            QTimer::singleShot(0, [&] {
                // The captures are references. They hold because the timer fires inside the
                // dialog's own event loop, while confirmClose() is still running in this block.
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    // The list of top-level widgets includes hidden ones and other windows, so
                    // both name and visibility are checked. The cast below relies on that name
                    // belonging to a dialog.
                    if (top->objectName() == QLatin1String("closeAtDialog") && top->isVisible()) {
                        save(*top, folder, QStringLiteral("fiscal_close_at_%1.png").arg(code));
                        // Ends the wait and lets confirmClose() return. Without it the program
                        // would stop here, as nobody is there to answer.
                        static_cast<QDialog*>(top)->reject();
                    }
                }
            });
            // The current year is used, so the present moment falls inside it and can be offered
            // as a closing time.
            if (const auto current = db->fiscalYears().findByKey(QStringLiteral("fy-c")))
                narrow.confirmClose(*current);
        }
    }
    return 0;
}
