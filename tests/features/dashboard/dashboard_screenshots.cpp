// Opens a new business with a few journal entries, signs in and lands on the dashboard, then
// saves pictures of its home tab at the laptop width (two columns) and at a narrow one (one
// column), in the dark and the light theme, and of its journal transactions tab, in one
// language. Usage: dashboard_screenshots <folder> <en|ps|fa>
#include "database/app_database.h"
#include "features/dashboard/dashboard_screen.h"
#include "features/dashboard/journal_transactions_tab.h"
#include "support/signed_in_program.h"
#include "session/auth/cloud_link.h"
#include "ui/theme/theme_mode.h"
#include "ui/widgets/cloud_link_dialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include <QLabel>
#include <QTableView>

#include <cstdio>
#include <cstdlib>

namespace {

// These three are filled in by main before the first picture is taken. shot reads them, so it
// can't be called earlier.
QString folder;
QString language;
MainWindow* window = nullptr;

// Saves the main window as it stands. The year menu, the screens with faked sources and the link
// dialog are separate widgets, so they call saveScreenshot themselves.
void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("dashboard"), name);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/dashboard-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    // mkpath makes missing parent folders too and succeeds when the folder is already there, so a
    // second run can use the same one.
    QDir().mkpath(folder);
    const char* failedStep = "";
    // Holds the running program for the whole of main. window below is only a plain pointer into
    // it, so this must not be released before the last picture.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("dashboard", failedStep);
    window = opened->window;

    // A sale, a purchase and a manual entry on the standard chart, dated today.
    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The new business's id isn't known here, so it is read from the row of its account 1000. The
    // standard chart must therefore be in place before this runs.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // Only the first character of the code is used: "4000" becomes the pattern "4%", and the
    // lowest matching code wins. A posting thus needs no exact account, just one in that family.
    const auto account = [&](const char* code) {
        // The first account of the code's family the new business has.
        return db->customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code LIKE ? "
                                               "ORDER BY account_code LIMIT 1"),
                                {tenant, QString::fromLatin1(code).left(1) + QStringLiteral("%")})
            .scalar()
            .toText();
    };
    // A null type, reference or description is stored as SQL NULL below, which is how the manual
    // entry differs from the two that come from documents.
    struct Posting {
        const char* type;
        const char* reference;
        const char* description;
        const char* debit;
        const char* credit;
        double amount;
    };
    const Posting postings[] = {{"sales_invoice", "sale-1", nullptr, "1000", "4000", 1250},
                                {"purchase_invoice", "purchase-1", nullptr, "1300", "1000", 800},
                                {nullptr, nullptr, "Rent", "5000", "1100", 300}};
    // Numbers the ids and also spaces the entries in time: the first is dated one hour back, the
    // second two, the third three, so they have a definite order.
    int serial = 0;
    for (const Posting& p : postings) {
        const QString id = QStringLiteral("shot-entry-%1").arg(++serial);
        // The entry and its lines are written in one transaction, so an entry without its lines is
        // not left behind if the second insert fails.
        db->transaction([&] {
            db->customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, reference_type, reference_id, "
                                               "description) VALUES (?, ?, ?, ?, ?, ?)"),
                                {id, tenant, QDateTime::currentSecsSinceEpoch() - serial * 3600,
                                 p.type ? SqlValue(QString::fromLatin1(p.type)) : SqlValue(),
                                 p.reference ? SqlValue(QString::fromLatin1(p.reference)) : SqlValue(),
                                 p.description ? SqlValue(QString::fromLatin1(p.description)) : SqlValue()});
            // One statement writes both sides with the same amount, first the debit line with
            // credit 0, then the credit line with debit 0, so the entry balances. The ids end in
            // "-d" and "-c" to stay distinct.
            db->customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                               "VALUES (?, ?, ?, ?, 0), (?, ?, ?, 0, ?)"),
                                {id + QStringLiteral("-d"), id, account(p.debit), p.amount, id + QStringLiteral("-c"), id,
                                 account(p.credit), p.amount},
                                {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")});
        });
    }
    // The side column's cards: two reminders due and one to come, a product past its expiry
    // and one near it, and a second currency beside the base.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Times are in seconds since the epoch: two hours ago, one minute ago and one day ahead.
    const struct {
        const char* note;
        qint64 at;
    } reminders[] = {{"Pay the landlord", now - 7200}, {"Call the wholesaler about the late order", now - 60}, {"Count the stock", now + 86400}};
    int reminderSerial = 0;
    for (const auto& r : reminders)
        db->customStatement(QStringLiteral("INSERT INTO reminders (id, tenant_id, note, remind_at) VALUES (?, ?, ?, ?)"),
                            {QStringLiteral("shot-reminder-%1").arg(++reminderSerial), tenant, QString::fromUtf8(r.note), r.at},
                            {QStringLiteral("reminders")});
    db->customStatement(QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, ?, 'use_expiry', 'true')"),
                        {QStringLiteral("shot-use-expiry"), tenant}, {QStringLiteral("pos_settings")});
    // With an alert period of one month, the yoghurt's 12 days left fall inside it, while the milk
    // ran out three days ago.
    const struct {
        const char* id;
        const char* name;
        qint64 expiry;
    } products[] = {{"shot-milk", "Fresh milk 1L", now - 3 * 86400}, {"shot-yoghurt", "Yoghurt 500g", now + 12 * 86400}};
    for (const auto& p : products)
        db->customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity, expiry_date, expiry_alert_months) "
                                           "VALUES (?, ?, ?, 10, ?, 1)"),
                            {QString::fromLatin1(p.id), tenant, QString::fromLatin1(p.name), p.expiry}, {QStringLiteral("products")});
    // The new business may already have a US dollar row, so one is added only when the count is
    // zero. It goes in with is_base 0, which leaves the base currency as it was.
    if (db->customSelect(QStringLiteral("SELECT count(*) FROM currencies WHERE tenant_id = ? AND code = 'USD'"), {tenant}).scalar().toInt() == 0)
        db->customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) "
                                           "VALUES ('shot-usd', ?, 'USD', '$', 'US Dollar', 70, 0)"),
                            {tenant}, {QStringLiteral("currencies")});
    auto* dashboard = findVisible<DashboardScreen>(window, QString());
    // The figures load after the screen appears, so a picture taken before they settle could show
    // a half-filled page.
    if (!dashboard || !waitFor([dashboard] { return dashboard->state().metrics().settled(); }))
        return screenshotsStopped("dashboard", "the dashboard's home tab");
    // Two themes by two widths, each taken at the top and at the foot, give eight pictures, with
    // names such as "wide-home-dark" and "narrow-home-charts-light".
    for (const auto& [mode, look] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
        // The page is built again after this, so pointers to the old screen must not be used. That
        // is why the code below looks the dashboard up each time instead of keeping the one found
        // above.
        themeModePod().set(mode);
        for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{760, "narrow"}}) {
            window->resize(width, 768);
            settle(600);
            // Any value of SHOTS_DEBUG, even an empty one, turns this on. It prints each grid's
            // real height beside the height it asks for at its width, and how many dashboard
            // screens the window holds.
            if (std::getenv("SHOTS_DEBUG"))
                if (auto* current = findVisible<DashboardScreen>(window, QString()))
                    for (QWidget* grid : current->findChildren<QWidget*>(QStringLiteral("metricGrid")))
                        std::printf("%s %s grid %dx%d hfw %d panel %s %d screens %d\n", tag, look, grid->width(), grid->height(),
                                    grid->heightForWidth(grid->width()), qPrintable(grid->parentWidget()->objectName()),
                                    grid->parentWidget()->height(), int(window->findChildren<DashboardScreen*>().size()));
            shot(QString::fromLatin1(tag) + QStringLiteral("-home-") + QString::fromLatin1(look));
            // The foot of the page: the profit bar and the two charts.
            if (auto* current = findVisible<DashboardScreen>(window, QString())) {
                QScrollBar* bar = current->scrollArea()->verticalScrollBar();
                // The maximum depends on the page's height at this width, so it is read after the
                // resize has settled.
                bar->setValue(bar->maximum());
                settle(300);
                shot(QString::fromLatin1(tag) + QStringLiteral("-home-charts-") + QString::fromLatin1(look));
                // The next width may use this same page, and its first picture has to start from
                // the top.
                bar->setValue(0);
            }
        }
    }
    // The working year's menu, with each year's dates in both calendars, in either theme.
    for (const auto& [mode, look] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
        themeModePod().set(mode);
        settle(300);
        auto* current = findVisible<DashboardScreen>(window, QString());
        if (!current)
            return screenshotsStopped("dashboard", "the year menu");
        QToolButton* chip = current->fiscalYearChipButton();
        QMenu* menu = current->openFiscalYearMenu();
        // popup returns at once, where exec would wait for a choice, so the code can go on and
        // take the picture. The menu is placed at the chip's lower left corner.
        menu->popup(chip->mapToGlobal(QPoint(0, chip->height())));
        settle(300);
        saveScreenshot(menu, folder, language, QStringLiteral("dashboard"), QStringLiteral("year-menu-") + QString::fromLatin1(look));
        // Closed before the next turn changes the theme and the page with its chip is built again.
        menu->close();
    }
    // The side column with the states a fresh business cannot show: changes waiting for the
    // cloud and this computer serving its business on the network (both sources faked).
    if (auto* current = findVisible<DashboardScreen>(window, QString())) {
        // A copy of the live environment: the figures and reminders still come from the real
        // database, and only the sources replaced below are invented.
        DashboardEnvironment faked = current->state().environment();
        faked.syncState = [] {
            DashboardSyncState waiting;
            waiting.pendingCount = 3;
            waiting.lastSyncAt = QDateTime::currentDateTime();
            return waiting;
        };
        faked.hostState = [] { return DashboardHostState{true, QStringLiteral("192.168.1.20"), 54921}; };
        // A screen of its own outside the main window, so the faked sources don't touch the real
        // dashboard. It is destroyed at the end of this block.
        DashboardScreen side(faked, DashboardScreenHooks{});
        side.resize(1366, 768);
        side.show();
        // The reminders load apart from the figures, so both have to be finished before the side
        // column is complete.
        if (!waitFor([&side] { return side.state().metrics().settled() && !side.state().reminders().loading; }))
            return screenshotsStopped("dashboard", "the side column with faked sources");
        settle(600);
        saveScreenshot(&side, folder, language, QStringLiteral("dashboard"), QStringLiteral("side-top"));
        QScrollBar* bar = side.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle(300);
        saveScreenshot(&side, folder, language, QStringLiteral("dashboard"), QStringLiteral("side-bottom"));

        // A business not linked to the cloud, with the link offered, and the link's dialog.
        faked.syncState = [] { return DashboardSyncState{}.copyWith(SyncStatus::unlinked, std::nullopt); };
        // An empty body is enough, because the link is never pressed here; the dialog is made
        // directly further down.
        faked.linkToCloud = [] {};
        DashboardScreen unlinked(faked, DashboardScreenHooks{});
        unlinked.resize(1366, 768);
        unlinked.show();
        if (!waitFor([&unlinked] { return unlinked.state().metrics().settled() && !unlinked.state().reminders().loading; }))
            return screenshotsStopped("dashboard", "the side column of a business not linked");
        settle(600);
        saveScreenshot(&unlinked, folder, language, QStringLiteral("dashboard"), QStringLiteral("side-unlinked"));
        // Stands in for the cloud service: it ignores the email and password and answers at once
        // with a refusal, so the picture needs no network and comes out the same each time.
        QDialog* link = makeCloudLinkDialog(&unlinked, [](const QString&, const QString&, std::function<void(std::optional<QString>)> done) {
            done(cloudLinkRefusalText(QStringLiteral("Could not connect — check your internet connection and try again.")));
        });
        link->show();
        // The fields and the button are found by object name and used unchecked, so a renamed
        // widget in the dialog must be renamed here as well.
        link->findChild<QLineEdit*>(QStringLiteral("linkEmail"))->setText(QStringLiteral("amina@example.com"));
        link->findChild<QLineEdit*>(QStringLiteral("linkPassword"))->setText(QStringLiteral("secret"));
        link->findChild<QPushButton*>(QStringLiteral("linkSubmit"))->click();
        settle(300);
        saveScreenshot(link, folder, language, QStringLiteral("dashboard"), QStringLiteral("link-dialog-refused"));
        // Deleted while the screen it was made for still exists, since that screen goes away at
        // the end of the block.
        delete link;
    }
    // The transactions tab is pictured in the dark theme only, so the theme is set back from the
    // light one the loops ended with.
    themeModePod().set(ThemeMode::Dark);
    settle(300);
    // A change of theme builds the page again.
    dashboard = findVisible<DashboardScreen>(window, QString());
    if (!dashboard)
        return screenshotsStopped("dashboard", "the dashboard after the change of theme");
    dashboard->findChild<QAbstractButton*>(QStringLiteral("dashboardTab1"))->click();
    auto* tab = findVisible<JournalTransactionsTab>(window, QString());
    // At least 3 because three postings were written above; any further entries the business has
    // do no harm. Waiting for the count as well as the loading flag avoids picturing an empty
    // table.
    if (!tab || !waitFor([tab] { return !tab->state().loading() && tab->state().data().entryCount >= 3; }))
        return screenshotsStopped("dashboard", "the journal transactions tab");
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{760, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        // Prints where each totals label starts and how wide it is, then the widths of the first
        // five columns, to help find text that is cut off or overlaps.
        if (std::getenv("SHOTS_DEBUG")) {
            for (QLabel* label : tab->findChild<QWidget*>(QStringLiteral("journalTotals"))->findChildren<QLabel*>())
                std::printf("%s %d+%d\n", qPrintable(label->text()), label->geometry().x(), label->geometry().width());
            for (int c = 0; c < 5; ++c)
                std::printf("col %d %d\n", c, tab->table()->columnWidth(c));
        }
        shot(QString::fromLatin1(tag) + QStringLiteral("-transactions"));
    }
    return 0;
}
