// Walks the real program as a new user would, in one language, and saves a picture of the window
// at each step into a folder: the business list, a wrong business password, a wrong sign-in
// password, the dashboard, a staff member with a too-short password, the roles, the journal of
// every entry, the sales list and both themes;
// then a second start of the program (the language comes back) and closing the window over a
// sale with a note typed (the exit question, answered Cancel).
// Usage: walkthrough_screenshots <folder> <en|ps|fa|kept> [preferences file]
// "kept" starts in the language the preferences file holds from an earlier run.
#include "app/main_window.h"
#include "app/program.h"
#include "features/business_list/account_list_screen.h"
#include "features/business_list/unlock_dialog.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/credential_store.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/router_provider.h"
#include "support/offline_sync.h"
#include "support/signed_in_program.h"
#include "ui/theme/theme_mode.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

QString folder;
QString language;
MainWindow* window = nullptr;


void shot(const QString& name)
{
    settle(300);
    const QString file = QDir(folder).filePath(language + QStringLiteral("-") + name + QStringLiteral(".png"));
    window->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

template <typename T>
T* find(const QString& name)
{
    return findVisible<T>(window, name);
}

// A modal dialog runs its own loop: answers it from a timer once it is up.
void answerUnlockPictured(const QString& password)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, password] {
        auto* dialog = qobject_cast<UnlockDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
        // The dialog with the password typed, before it is sent.
        shot(QStringLiteral("unlock-dialog"));
        dialog->findChild<QPushButton*>(QStringLiteral("unlock"))->click();
    });
    timer->start(20);
}

int fail(const char* step)
{
    std::fprintf(stderr, "walkthrough stopped at: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/walkthrough");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    QTemporaryDir documents;
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());

    {
        AccountManager maker(documents.path());
        NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
        form.companyName = QStringLiteral("Kabul Corner Shop");
        form.email = QStringLiteral("owner@example.com");
        form.phone = QStringLiteral("+93791234567");
        bool finished = false;
        QObject receiver;
        createBusinessFile(maker, QDir(documents.path()).filePath(QStringLiteral("corner.db")), QStringLiteral("secret1"),
                           QStringLiteral("tenant-1"), form, &receiver,
                           [&](std::optional<AccountMeta>, std::exception_ptr) { finished = true; });
        if (!waitFor([&] { return finished; }, 60000))
            return fail("creating the business");
        maker.closeActive();
    }
    // A later start: the password is no longer remembered, so the list asks for it.
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());

    keepSyncOffline();
    Program::Options options;
    options.documentsFolder = documents.path();
    options.preferencesFile
        = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir(documents.path()).filePath(QStringLiteral("preferences.ini"));
    Program program(std::move(options));
    program.start();
    window = program.window();
    // As large as the laptop's screen allows, never past it.
    const QSize room = window->screen()->availableSize().boundedTo(QSize(1366, 768));
    window->resize(room);
    window->show();

    auto* list = find<AccountListScreen>(QString());
    if (!list)
        return fail("the business list");
    settle(500);
    window->resize(room);
    const bool kept = language == u"kept";
    if (kept) {
        language = localePod().get(); // as the earlier run left it
        shot(QStringLiteral("00-start-in-kept-language"));
    }
    localePod().set(language);
    settle(500);
    list = find<AccountListScreen>(QString());
    shot(QStringLiteral("01-business-list"));

    // The side bar's other ways in: connect, the create wizard and the cloud sign-in, each
    // from the list again (the pages they open have no side bar of their own).
    const auto backToList = [] {
        // A change of language rebuilds the list, whatever page it was showing.
        localePod().set(language == u"en" ? QStringLiteral("fa") : QStringLiteral("en"));
        settle(300);
        localePod().set(language);
        settle(500);
    };
    const std::pair<const char*, const char*> ways[]
        = {{"nav_connect", "01a-connect"}, {"nav_create", "01b-create-wizard"}, {"nav_login", "01c-cloud-sign-in"}};
    for (const auto& [button, name] : ways) {
        auto* way = find<QPushButton>(QString::fromLatin1(button));
        if (!way)
            return fail(button);
        way->click();
        settle(800);
        shot(QString::fromLatin1(name));
        backToList();
    }
    list = find<AccountListScreen>(QString());

    answerUnlockPictured(QStringLiteral("wrong-password"));
    list->openAccount(program.accounts().accounts().first());
    settle(1500);
    shot(QStringLiteral("02-wrong-business-password"));

    answerUnlockPictured(QStringLiteral("secret1"));
    list = find<AccountListScreen>(QString());
    list->openAccount(program.accounts().accounts().first());
    auto* password = find<QLineEdit>(QStringLiteral("passwordField"));
    if (!password)
        return fail("the sign-in screen");
    shot(QStringLiteral("03-sign-in"));
    QTest::keyClicks(password, QStringLiteral("not-the-password"));
    find<QPushButton>(QStringLiteral("loginButton"))->click();
    settle(1500);
    shot(QStringLiteral("04-wrong-sign-in-password"));

    password = find<QLineEdit>(QStringLiteral("passwordField"));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("secret1"));
    find<QPushButton>(QStringLiteral("loginButton"))->click();
    if (!waitFor([] { return routerProvider().location() == QLatin1String("/dashboard"); }))
        return fail("signing in");
    settle(1000);
    shot(QStringLiteral("05-dashboard"));

    routerProvider().go(QStringLiteral("/staff"));
    auto* add = find<QPushButton>(QStringLiteral("addStaff"));
    if (!add)
        return fail("the staff screen");
    shot(QStringLiteral("06-staff"));
    add->click();
    auto* name = find<QLineEdit>(QStringLiteral("staffName"));
    if (!name)
        return fail("the staff form");
    QTest::keyClicks(name, QStringLiteral("Farid"));
    QTest::keyClicks(find<QLineEdit>(QStringLiteral("staffEmail")), QStringLiteral("farid@example.com"));
    QTest::keyClicks(find<QLineEdit>(QStringLiteral("staffPassword")), QStringLiteral("abc"));
    find<QPushButton>(QStringLiteral("saveStaff"))->click();
    settle(1000);
    shot(QStringLiteral("07-short-staff-password"));
    if (auto* cancel = find<QPushButton>(QStringLiteral("cancelForm")))
        cancel->click();

    routerProvider().go(QStringLiteral("/roles"));
    settle(1000);
    shot(QStringLiteral("08-roles"));
    // The journal of every entry, reached from the reports, names itself in the top bar.
    routerProvider().go(QStringLiteral("/coa-journal"));
    settle(1000);
    shot(QStringLiteral("08a-journal-entries"));
    routerProvider().go(QStringLiteral("/sales"));
    settle(1000);
    shot(QStringLiteral("08b-sales-list"));

    const ThemeMode other = themeModePod().get() == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light;
    themeModePod().set(other);
    routerProvider().go(QStringLiteral("/dashboard"));
    settle(1000);
    shot(QStringLiteral("09-dashboard-other-theme"));
    themeModePod().set(other == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light);

    // A new sale with a note typed, then the window is closed: the exit question comes, and
    // Cancel keeps the window and the note.
    routerProvider().go(QStringLiteral("/sales/new"));
    auto* notes = find<QLineEdit>(QStringLiteral("saleNotes"));
    if (!notes)
        return fail("the sale editor");
    QTest::keyClicks(notes, QStringLiteral("deliver on Friday"));
    settle(500);
    shot(QStringLiteral("10-sale-with-a-note"));
    bool asked = false;
    auto* answer = new QTimer(qApp);
    QObject::connect(answer, &QTimer::timeout, [&asked, answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != u"exitConfirmation")
            return;
        answer->stop();
        answer->deleteLater();
        asked = true;
        settle(300);
        const QString file = QDir(folder).filePath(language + QStringLiteral("-11-exit-question.png"));
        // The question over the window, as the user sees it.
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), dialog->grab());
        painter.end();
        picture.save(file);
        std::printf("%s\n", qPrintable(file));
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isFlat())
                button->click(); // Cancel
    });
    answer->start(20);
    window->close();
    settle(800);
    if (!asked || !window->isVisible())
        return fail("the exit question over unsaved input");
    shot(QStringLiteral("12-after-cancel"));
    std::printf("note kept: %s\n", qPrintable(find<QLineEdit>(QStringLiteral("saleNotes"))->text()));
    return 0;
}
