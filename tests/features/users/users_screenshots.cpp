// Draws the sign-in and roles screens in English, Pashto and Dari into the folder given as
// the first argument (default /tmp/shots-users), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/users/password_hashing.h"
#include "features/users/login_screen.h"
#include "features/users/roles_screen.h"
#include "platform/business_files/credential_store.h"
#include "platform/localization/translation_seeding.h"
#include "session/auth/auth_notifier.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The password and the PIN go through the real hashPassword, so the sign-in further down can check
// them. Without a PIN the field is left unset.
void addUser(AppDatabase& db, const QString& name, const QString& email, const QString& role, const QString& password,
             const std::optional<QString>& pin = {})
{
    auto row = UsersCompanion::insert(AppDatabase::newId(), QStringLiteral("tenant-1"), name);
    row.email = std::optional(email);
    row.role = role;
    row.passwordHash = std::optional(hashPassword(password));
    if (pin)
        row.pinHash = std::optional(hashPassword(*pin));
    db.users().insert(row);
}

// Keeps the event loop turning until the condition holds, for at most 20 seconds. Running out of
// time is not reported: the caller simply goes on.
void settle(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget& screen, const QString& folder, const QString& name)
{
    // Showing the widget and processing events lets layout and first paint take place before the
    // picture is taken.
    screen.show();
    QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool ok = screen.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-users");
    QDir().mkpath(folder);

    // Declared before the connection and so destroyed after it: the folder is removed only when
    // the database in it is closed.
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    // Creates the tables that the seeding and addUser write to.
    db->migrate();
    seedDefaultTranslations(*db);
    addUser(*db, QStringLiteral("Karim Ahmadi"), QStringLiteral("karim@kabultraders.af"), QStringLiteral("admin"),
            QStringLiteral("password1"), QStringLiteral("1234"));
    addUser(*db, QStringLiteral("Zahra Noori"), QStringLiteral("zahra@kabultraders.af"), QStringLiteral("cashier"),
            QStringLiteral("password2"));

    InMemoryCredentialStore credentials;
    AuthEnvironment authEnv;
    authEnv.database = [db] { return db; };
    authEnv.credentials = &credentials;
    authEnv.clock = [] { return QDateTime::currentDateTime(); };
    AuthNotifier auth(authEnv);
    PermissionState rights;

    UsersEnvironment env;
    env.database = [db] { return db; };
    env.auth = AuthLink::borrowed(auth);
    env.permissions = &rights;
    env.clock = authEnv.clock;

    bool ok = true;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}) {
        // The language is set before the screen is built, so its texts are made in that language.
        useLanguage(code);
        LoginScreen login(env, QStringLiteral("Kabul Traders"), {});
        login.resize(720, 760);
        // save() stands to the left of &&, so a failed picture does not keep the later ones from
        // being drawn; ok still ends up false.
        ok = save(login, folder, QStringLiteral("login_%1.png").arg(code)) && ok;
    }

    useLanguage(QStringLiteral("en"));
    auth.login(QStringLiteral("karim@kabultraders.af"), QStringLiteral("password1"));
    // The sign-in finishes through the event loop, so the roles screens wait until it is no longer
    // loading.
    settle([&] { return !auth.state().isLoading; });
    rights.setPermissions(allPermissions());
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}) {
        useLanguage(code);
        // Built anew for each language, after useLanguage, and opened on a role so that the
        // picture shows one.
        RolesScreen roles(env);
        roles.resize(1280, 860);
        roles.openRole(QStringLiteral("cashier"));
        ok = save(roles, folder, QStringLiteral("roles_%1.png").arg(code)) && ok;
    }
    // The hook is global, so it is cleared before the objects of main go away.
    kv::setTranslateHook({});
    // A single picture that could not be written makes the exit code 1.
    return ok ? 0 : 1;
}
