// The database tab as a new user meets it, through real clicks, in one language, with a picture
// at each step: a backup made, a product added, the backup restored (the business list, the
// business opened again, the product gone), then the local server switched on with a connect
// password, a second computer's connect checked over the network, and the server switched off.
// Usage: database_walkthrough <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "features/settings/database_tab.h"
#include "features/settings/database_tab_state.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/local_host_server.h"
#include "support/signed_in_program.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QToolButton>

#include <cstdio>

namespace {

// These three are set once in main before a helper runs, and the helpers below read them instead
// of taking arguments. The window pointer is borrowed: the SignedInProgram held by main owns what
// it points into, so it is valid only while that object lives.
QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    // Settling first lets pending painting finish, so the picture shows the result of the last
    // click. A name such as "1-tab" in English becomes en-database-1-tab.png, which keeps runs in
    // different languages apart in one folder.
    settle();
    // The whole screen, so a question over the window is in the picture too.
    const QString file = QDir(folder).filePath(language + QStringLiteral("-database-") + name + QStringLiteral(".png"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

// Goes the way a user does: the navigation entry, the settings screen once it has stopped loading,
// then the database tab. Returns null when one of these can't be found. The widget belongs to the
// window, so the caller must not delete it and must ask for it again after the screen has been
// rebuilt, as main does after the restore.
_DatabaseTab* openDatabaseTab()
{
    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/settings"));
    if (!entry)
        return nullptr;
    QTest::mouseClick(entry, Qt::LeftButton);
    auto* screen = findVisible<SettingsScreen>(window, QString());
    if (!screen || !waitFor([screen] { return !screen->state().isLoading(); }))
        return nullptr;
    // The pointer is assigned inside the condition, so the wait both finds the widget and keeps
    // it. If the wait runs out it is still null, which is what the check after it tests.
    QWidget* tab = nullptr;
    waitFor([&] { return (tab = findVisible<QWidget>(window, QStringLiteral("settingsTab_database"))) != nullptr; });
    if (!tab)
        return nullptr;
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    _DatabaseTab* database = nullptr;
    waitFor([&] { return (database = findVisible<_DatabaseTab>(window, QString())) && !database->state().isLoading(); });
    settle(600);
    return database;
}

// Asks for the active business at the time of the call instead of keeping one, so after the
// restore it reads the reopened file. The result -1 means no business is open, which keeps that
// case apart from 0, an open business without such a product.
qint64 productsNamed(const QString& name)
{
    const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
    if (!business)
        return -1;
    return business->call([&](AppDatabase& db) {
        return db.customSelect(QStringLiteral("SELECT COUNT(*) FROM products WHERE name_en = ?"), {name}).scalar().toInt();
    });
}

// An empty text stands for a label that isn't visible, so saveHosting can keep polling this while
// the tab redraws.
QString hostStatus()
{
    auto* status = findVisible<QLabel>(window, QStringLiteral("hostStatus"));
    return status ? status->text() : QString();
}

// What a second computer gets for a connect with this password: the HTTP status line.
QString connectFromAnotherComputer(const QString& password)
{
    // The other computer is played by a separate curl process talking to the loopback address. The
    // body is thrown away and -w prints just the status code, so standard output is the whole
    // answer. The password goes into the JSON text as it is, so it must hold no quote or
    // backslash.
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                                        QStringLiteral("%{http_code}"), QStringLiteral("-X"), QStringLiteral("POST"),
                                        QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                                        QStringLiteral("--data"), QStringLiteral("{\"password\":\"%1\"}").arg(password),
                                        QStringLiteral("http://127.0.0.1:54921/auth")});
    waitFor([&] { return curl.state() == QProcess::NotRunning; }, 20000);
    return QString::fromUtf8(curl.readAllStandardOutput());
}

// Clicks the hosting switch and the save button, and waits for the host to follow.
void saveHosting(bool on, const QString& password)
{
    // The switch is clicked only when it differs from the wanted state; a click without this test
    // would turn a running host off when asked to turn it on.
    auto* toggle = findVisible<_Toggle>(window, QStringLiteral("hostToggle"));
    if (toggle && toggle->toggle()->isChecked() != on)
        QTest::mouseClick(toggle->toggle(), Qt::LeftButton, {}, toggle->toggle()->rect().center());
    settle(300);
    // An empty password leaves the field untouched, which is how the server is switched off.
    // Otherwise the text is typed key by key, as a user would.
    if (auto* input = findVisible<_Inp>(window, QStringLiteral("lanPasswordInput")); input && !password.isEmpty())
        QTest::keyClicks(input->edit(), password);
    if (auto* save = findVisible<_SaveBtn>(window, QStringLiteral("hostSave")))
        QTest::mouseClick(save->button(), Qt::LeftButton, {}, save->button()->rect().center());
    // Only the start of the status is compared, because the running text may be followed by more,
    // such as the address. Both texts come from the translations, so the wait works in whichever
    // language the run uses.
    const QString running = on ? kv::t(QStringLiteral("runningAt")) : kv::t(QStringLiteral("localServerStopped"));
    waitFor([&] { return hostStatus().startsWith(running); }, 30000);
    settle(600);
    // Printed whether the wait succeeded or ran out, so a host that failed to start shows up in
    // the output with its error text.
    const LocalHostState host = localHostProvider().state();
    std::printf("host after saving %s: running %d, error \"%s\"\n", on ? "on" : "off", int(host.running),
                qPrintable(host.error.value_or(QString())));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/database-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    // Filled in by the sign-in helpers with the name of the step that stopped them, and read only
    // when they report failure.
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("database", failedStep);
    window = opened->window;

    _DatabaseTab* database = openDatabaseTab();
    if (!database)
        return screenshotsStopped("database", "the database tab");
    shot(QStringLiteral("1-tab"));
    auto* backUp = findVisible<QPushButton>(window, QStringLiteral("backUpNow"));
    if (!backUp)
        return screenshotsStopped("database", "the back-up button");
    QTest::mouseClick(backUp, Qt::LeftButton);
    // Exactly one backup is expected, so the walkthrough needs a business that starts without
    // backups.
    if (!waitFor([database] { return database->state().backups().size() == 1; }))
        return screenshotsStopped("database", "the backup");
    shot(QStringLiteral("2-backup-made"));

    const QString product = QStringLiteral("Green Tea 500g");
    // The product is written straight to the database, after the backup was made. The backup can't
    // contain it, so the printed count should go from 1 here to 0 after the restore.
    ActiveAccount::business()->call([&](AppDatabase& db) {
        db.products().insert(ProductsCompanion::insert(AppDatabase::newId(), db.getPref(QStringLiteral("tenant_id")).value_or(QString()),
                                                       product));
    });
    std::printf("products named \"%s\" after the backup: %lld\n", qPrintable(product), productsNamed(product));

    QWidget* tile = findVisible<QWidget>(window, QStringLiteral("backupTile"));
    if (!tile)
        return screenshotsStopped("database", "the backup's tile");
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QMessageBox* question = nullptr;
    waitFor([&] { return (question = findVisible<QMessageBox>(window, QStringLiteral("restoreConfirm"))) != nullptr; });
    if (!question)
        return screenshotsStopped("database", "the restore question");
    shot(QStringLiteral("3-restore-question"));
    // The button is picked by its role and not by its text, since the text changes with the
    // language.
    QAbstractButton* yes = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            yes = button;
    QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
    if (!waitFor([] { return findVisible<AccountListScreen>(window, QString()) != nullptr; }, 60000))
        return screenshotsStopped("database", "the business list after the restore");
    shot(QStringLiteral("4-list-after-restore"));
    // The restore ends on the business list, so the business has to be opened again before its
    // products can be counted.
    if (!signInFromList(*opened, failedStep))
        return screenshotsStopped("database", failedStep);
    std::printf("products named \"%s\" after the restore: %lld\n", qPrintable(product), productsNamed(product));
    // The tab found earlier belonged to the screens from before the restore, so it is looked up
    // afresh and the old pointer is not used again.
    database = openDatabaseTab();
    if (!database)
        return screenshotsStopped("database", "the database tab after the restore");
    std::printf("backups listed after the restore: %lld\n", static_cast<long long>(database->state().backups().size()));
    shot(QStringLiteral("5-tab-after-restore"));

    saveHosting(true, QStringLiteral("lan-Pass-7"));
    std::printf("host: %s\n", qPrintable(hostStatus()));
    shot(QStringLiteral("6-server-on"));
    std::printf("connect with the password: HTTP %s\n", qPrintable(connectFromAnotherComputer(QStringLiteral("lan-Pass-7"))));
    // The same request with another password, so the two printed codes show whether the host tells
    // them apart.
    std::printf("connect with a wrong password: HTTP %s\n", qPrintable(connectFromAnotherComputer(QStringLiteral("guess"))));
    saveHosting(false, QString());
    std::printf("host: %s\n", qPrintable(hostStatus()));
    shot(QStringLiteral("7-server-off"));
    // Even the right password should get no reply now. curl prints 000 as the code when no HTTP
    // answer arrives.
    std::printf("connect after switching off: HTTP %s\n", qPrintable(connectFromAnotherComputer(QStringLiteral("lan-Pass-7"))));
    return 0;
}
