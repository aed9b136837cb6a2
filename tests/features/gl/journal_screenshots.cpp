// Draws the journal hub's two tabs (wide and compact), an entry's read-only view and a closed
// year's vouchers in English and Dari into the folder given as the first argument (default
// /tmp/shots-journal), for a look by eye.
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/accounting/standard_chart.h"
#include "features/gl/journal_edit_dialog.h"
#include "features/gl/journal_screen.h"
#include "features/gl/journal_voucher_print.h"
#include "gl_shots.h"
#include "print/pdf_fonts.h"
#include "session/fiscal_year_view.h"
#include "session/permission_state.h"
#include "session/translation_cache.h"
#include "support/screenshot_language.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/reminder_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <tuple>

namespace {

// The seeded rows and the signed-in sessions in main() share this one tenant, so the screens are
// asked for the same tenant that seed() filled.
const QString tenant = QStringLiteral("t1");

// One line of a posting, naming its account by chart code rather than by id; post() looks the id
// up.
struct Leg {
    QString code;
    double debit;
    double credit;
    // The currency id and the amount in that currency go together: 100.0 in "usd" beside a debit
    // of 7000.0 in the base currency. Both stay empty for a plain base-currency line.
    std::optional<QString> currency;
    std::optional<double> original;
};

// Writes one entry with its lines. The legs go in as given, with no check that debits equal
// credits, so each caller has to pass balanced figures. Every account code used must already be in
// the chart.
void post(AppDatabase& db, const QString& id, const QDateTime& date, std::optional<QString> type,
          std::optional<QString> description, const std::vector<Leg>& legs, std::optional<QDateTime> updated = std::nullopt)
{
    // One transaction covers the header and its lines, so an entry is not left half written if an
    // insert throws.
    db.transaction([&] {
        auto entry = JournalEntriesCompanion::insert(id, tenant);
        entry.entryDate = date;
        entry.createdAt = date;
        entry.referenceType = type;
        entry.description = description;
        // Edit marks are set only when the caller passes a time; they name u1, the user that
        // seed() inserts.
        if (updated) {
            entry.updatedAt = updated;
            entry.updatedBy = std::optional<QString>(QStringLiteral("u1"));
        }
        db.journalEntries().insert(entry);
        int n = 0;
        for (const Leg& leg : legs) {
            // The counter is raised before use, so the lines of "sale" get the ids "sale-1" and
            // "sale-2".
            auto line = JournalLinesCompanion::insert(id + QStringLiteral("-%1").arg(++n), id, coaIdOf(db, tenant, leg.code));
            line.debit = leg.debit;
            line.credit = leg.credit;
            line.currencyId = leg.currency;
            line.originalAmount = leg.original;
            db.journalLines().insert(line);
        }
    });
}

// Adds a cash, bank or customer account as two linked rows: a chart account under the given parent
// code, then the account itself pointing at it. With id "till" the chart row is "coa-till", code
// 1000-1 under 1000. The chart type is fixed to asset, which suits the three parties seeded here.
void party(AppDatabase& db, const QString& id, const QString& type, const QString& name, const QString& code,
           const QString& parent)
{
    auto chart = CoaAccountsCompanion::insert(QStringLiteral("coa-") + id, tenant, code, name, QStringLiteral("asset"));
    chart.parentId = coaIdOf(db, tenant, parent);
    db.coaAccounts().insert(chart);
    auto row = AccountsCompanion::insert(id, tenant, type, name);
    row.coaAccountId = QStringLiteral("coa-") + id;
    db.accounts().insert(row);
}

// Order matters: the chart comes first, then currencies, user and parties, and the entries last,
// because party() and post() look up accounts by code as they go.
void seed(AppDatabase& db)
{
    seedStandardCoa(db, tenant);
    // The dollar purchase below posts to 4300, so the account is added when the standard chart
    // does not bring it; the test avoids a second row with the same code.
    if (coaIdOf(db, tenant, QStringLiteral("4300")).isEmpty()) {
        auto fx = CoaAccountsCompanion::insert(QStringLiteral("coa-4300"), tenant, QStringLiteral("4300"),
                                               QStringLiteral("Exchange Gain/Loss"), QStringLiteral("income"));
        fx.accountNature = QStringLiteral("credit");
        db.coaAccounts().insert(fx);
    }
    auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                            QStringLiteral("Afghani"));
    // Marks the afghani as base, which also puts it first in the currency list that main()
    // supplies, since that query sorts by is_base descending.
    base.isBase = true;
    db.currencies().insert(base);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                           QStringLiteral("US Dollar"));
    usd.exchangeRate = 70.0;
    db.currencies().insert(usd);
    auto user = UsersCompanion::insert(QStringLiteral("u1"), tenant, QStringLiteral("Mina Ahmadi"));
    db.users().insert(user);
    party(db, QStringLiteral("till"), QStringLiteral("cash"), QStringLiteral("Main till"), QStringLiteral("1000-1"),
          QStringLiteral("1000"));
    party(db, QStringLiteral("azizi"), QStringLiteral("bank"), QStringLiteral("Azizi Bank USD"), QStringLiteral("1100-1"),
          QStringLiteral("1100"));
    party(db, QStringLiteral("karim"), QStringLiteral("customer"), QStringLiteral("Karim Traders"), QStringLiteral("1200-1"),
          QStringLiteral("1200"));

    const QDateTime now = QDateTime::currentDateTime();
    // Entries are dated from 4 January of the current year, not from today, so they stay inside
    // the open year whenever the program runs. The latest offset, 31 days, gives 4 February.
    const QDateTime start(QDate(now.date().year(), 1, 4), QTime(9, 30));
    // 100 dollars at the seeded rate of 70 make the 7000.00 debit. The till gives 6993.01 and the
    // remaining 6.99 goes to 4300, so the credits add up to 7000.00. This entry is the one opened
    // in the edit dialog.
    post(db, QStringLiteral("jv-usd"), start.addDays(2), QStringLiteral("exchange_journal"),
         QStringLiteral("Dollars bought for the till"),
         {{"1100-1", 7000.0, 0.0, QStringLiteral("usd"), 100.0},
          {"1000-1", 0.0, 6993.01, QStringLiteral("afn"), 6993.01},
          {"4300", 0.0, 6.99, std::nullopt, std::nullopt}});
    // Covers two cases the other entries lack: no description, and an edit recorded a day after
    // the entry date.
    post(db, QStringLiteral("jv-karim"), start.addDays(3), QStringLiteral("exchange_journal"), std::nullopt,
         {{"1000-1", 2500.0, 0.0, std::nullopt, std::nullopt}, {"1200-1", 0.0, 2500.0, std::nullopt, std::nullopt}},
         start.addDays(4));
    // Eighteen deposits fill the list, one a day, rising by 50 from 1200 to 2050.
    for (int i = 0; i < 18; ++i)
        post(db, QStringLiteral("jv-%1").arg(i), start.addDays(5 + i), QStringLiteral("exchange_journal"),
             QStringLiteral("Daily deposit %1").arg(i + 1),
             {{"1000-1", 1200.0 + 50 * i, 0.0, std::nullopt, std::nullopt},
              {"1100-1", 0.0, 1200.0 + 50 * i, QStringLiteral("afn"), 1200.0 + 50 * i}});
    // An entry without a reference type and with two credits, 4000 and 8000, against one debit of
    // 12000. main() opens it for the read-only picture.
    post(db, QStringLiteral("manual-rent"), start.addDays(30), std::nullopt,
         QStringLiteral("Shop rent, split between the till and the bank"),
         {{"5100", 12000.0, 0.0, std::nullopt, std::nullopt},
          {"1000-1", 0.0, 4000.0, std::nullopt, std::nullopt},
          {"1100-1", 0.0, 8000.0, std::nullopt, std::nullopt}});
    post(db, QStringLiteral("sale"), start.addDays(31), QStringLiteral("sales_invoice"), QStringLiteral("Sale INV-1001"),
         {{"1000-1", 900.0, 0.0, std::nullopt, std::nullopt}, {"4000", 0.0, 900.0, std::nullopt, std::nullopt}});
    // The one entry dated last year, so it falls in the closed year that main() selects at the
    // end.
    post(db, QStringLiteral("jv-old"), QDateTime(QDate(now.date().year() - 1, 11, 20), QTime(11, 0)),
         QStringLiteral("exchange_journal"), QStringLiteral("Year-end transfer"),
         {{"1100-1", 3000.0, 0.0, std::nullopt, std::nullopt}, {"1000-1", 0.0, 3000.0, std::nullopt, std::nullopt}});
}

// Builds a calendar year in memory; no fiscal year row is written to the database. The end is
// midnight at the start of 31 December.
FiscalYear year(const QString& id, int y, bool closed)
{
    FiscalYear row;
    row.id = id;
    row.name = QStringLiteral("FY %1").arg(y);
    row.startDate = QDateTime(QDate(y, 1, 1), QTime(0, 0));
    row.endDate = QDateTime(QDate(y, 12, 31), QTime(0, 0));
    row.isClosed = closed;
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is constructed, so this has to come first. A value
    // already set in the environment is kept, which lets the windows be shown on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_SHOTS_ASSET_DIR));
    // The prints read every language's texts from the cache, as the application fills it.
    TranslationCache::setPreloaded(builtinTranslationSet());
    translationCache().state().set(TranslationCache::preloaded());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-journal");
    QDir().mkpath(folder);
    // The database lives in a folder that is deleted on exit. It is declared before the connection
    // and the database, so it is destroyed after both.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    seed(*db);
    PermissionState rights;
    rights.setPermissions(allPermissions());
    NotificationHost host(new QWidget);

    const int thisYear = QDate::currentDate().year();
    FiscalYearView years;
    years.hasAnyYears = true;
    years.activeYear = year(QStringLiteral("fy-now"), thisYear, false);
    years.closedYears = {year(QStringLiteral("fy-last"), thisYear - 1, true)};

    GlEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.baseSymbol = [] { return QStringLiteral("AFN"); };
    env.currencies = [db] { return db->currencies().select(Query{.orderBy = QStringLiteral("is_base DESC, code")}); };
    // Works on a copy of the prepared years and passes the screen's selection back as
    // selectedYear, which is how selectYear() further down takes effect without stored years.
    env.fiscalYearView = [years](const std::optional<FiscalYear>& selected) {
        FiscalYearView view = years;
        view.selectedYear = selected;
        return view;
    };

    // Dari is drawn under the code "fa". Each pass sets the language before building a new hub, so
    // the account, year and sizes chosen in one pass do not carry over to the next.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(code);
        JournalHubScreen hub(env);
        hub.resize(1100, 980);
        saveShot(hub, folder, QStringLiteral("journal_vouchers_wide_%1.png").arg(code));
        auto* shell = hub.findChild<TabHubShell*>();
        shell->select(1);
        settleShot();
        saveShot(hub, folder, QStringLiteral("journal_book_wide_%1.png").arg(code));
        // Both tabs hold a JournalScreen, so the body has to be fetched after select(): tab 1 is
        // the book, tab 0 the vouchers.
        auto* book = qobject_cast<JournalScreen*>(shell->currentBody());
        // Picks account 1000, the parent of the till's 1000-1. No seeded leg posts to 1000 itself;
        // the cash lines are all on the child.
        book->state().setBookAccount(
            book->state()
                .accounts()[size_t(std::distance(book->state().accounts().begin(),
                                                 std::find_if(book->state().accounts().begin(), book->state().accounts().end(),
                                                              [](const CoaAccount& a) { return a.accountCode == u"1000"; })))]);
        book->render();
        saveShot(hub, folder, QStringLiteral("journal_book_account_%1.png").arg(code));
        for (const JournalWithLines& entry : book->state().entries())
            if (entry.entry.id == u"manual-rent")
                book->openEntry(entry);
        if (QDialog* dialog = book->readOnlyDialog())
            saveShot(*dialog, folder, QStringLiteral("journal_readonly_%1.png").arg(code));
        if (QDialog* dialog = book->readOnlyDialog())
            dialog->reject();
        // The narrow width gives the compact layout. The book still has account 1000 chosen from
        // above.
        hub.resize(560, 980);
        settleShot();
        saveShot(hub, folder, QStringLiteral("journal_book_compact_%1.png").arg(code));
        shell->select(0);
        settleShot();
        saveShot(hub, folder, QStringLiteral("journal_vouchers_compact_%1.png").arg(code));
        auto* vouchers = qobject_cast<JournalScreen*>(shell->currentBody());
        hub.resize(1100, 980);
        settleShot();
        // Both hooks are set before the entry is opened, so that remind() and doPreviewPdf() on
        // the edit dialog end in saved pictures. They capture locals of this pass by reference and
        // must not be kept beyond it.
        vouchers->openReminder = [&](QWidget* parent, const QString& note) {
            ReminderDialogEnvironment reminders{
                [db] { return db; },      [] { return std::optional(SignedIn(QStringLiteral("u1"), tenant)); }, {}, {}, &rights,
                QStringLiteral("journal")};
            ReminderDialog dialog(reminders, {QStringLiteral("exchange_journal"), std::nullopt, note, std::nullopt}, parent);
            // show() returns at once, where exec() would wait for a user; the dialog is destroyed
            // when the hook returns.
            dialog.show();
            saveShot(dialog, folder, QStringLiteral("journal_reminder_new_%1.png").arg(code));
            dialog.state().time = QTime(15, 30);
            dialog.state().date = dialog.state().quickDay(1);
            dialog.findChild<QPushButton*>(QStringLiteral("reminderTime2"))->click();
            settleShot();
            saveShot(dialog, folder, QStringLiteral("journal_reminder_picked_%1.png").arg(code));
        };
        vouchers->previewVoucher = [&](QWidget*, const JournalVoucherValues& values) {
            const PageFormat roll = journalVoucherPageFormats(QStringLiteral("80mm"))[0].second;
            for (const auto& [name, format, language] :
                 {std::tuple{QStringLiteral("a4"), a4PageFormat(), code}, std::tuple{QStringLiteral("roll"), roll, code}}) {
                const QByteArray bytes = buildVoucherPdf(vouchers->state(), values, language, format);
                QBuffer buffer;
                // The data must be set before open(), since QBuffer ignores setData() while open.
                // The buffer is declared before the document that reads from it and so outlives
                // it.
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                QPdfDocument pdf;
                pdf.load(&buffer);
                // Page size is in points, so 1.6 pixels per point turns an A4 page of about 595 by
                // 842 into about 952 by 1347. Only the first page is drawn.
                const QSizeF size = pdf.pagePointSize(0) * 1.6;
                const QString file = QDir(folder).filePath(QStringLiteral("journal_voucher_pdf_%1_%2.png").arg(name, code));
                std::printf("%s %s\n", pdf.render(0, size.toSize()).save(file) ? "wrote" : "could not write", qPrintable(file));
            }
        };
        for (const JournalWithLines& entry : vouchers->state().entries())
            if (entry.entry.id == u"jv-usd")
                vouchers->openEntry(entry);
        if (JournalEditDialog* edit = vouchers->editDialog()) {
            saveShot(*edit, folder, QStringLiteral("journal_edit_%1.png").arg(code));
            // The buttons are found by object name, so renaming them in the dialog has to be
            // matched here. The clicks run the dialog's own handlers.
            edit->findChild<QToolButton*>(QStringLiteral("journalEditDivide"))->click();
            edit->findChild<QToolButton*>(QStringLiteral("journalEditVerified"))->click();
            settleShot();
            saveShot(*edit, folder, QStringLiteral("journal_edit_divided_%1.png").arg(code));
            // Called after the clicks, so the voucher and the reminder start from the dialog as
            // just changed, and before reject() closes it.
            edit->doPreviewPdf();
            edit->remind();
            edit->resize(480, 900);
            settleShot();
            saveShot(*edit, folder, QStringLiteral("journal_edit_narrow_%1.png").arg(code));
            edit->reject();
        }
        // Left to the end of the pass because it moves the voucher screen to last year, where
        // "jv-old" is the one seeded entry.
        vouchers->state().selectYear(years.closedYears.front());
        vouchers->render();
        hub.resize(1100, 600);
        settleShot();
        saveShot(hub, folder, QStringLiteral("journal_closed_year_%1.png").arg(code));
    }
    return 0;
}
