// Runs one multi-step file change of the business files and kills itself, as a power cut or a
// killed process would, right after the step it is told. Each step reached is printed first, so
// a run told to stop nowhere lists the steps there are.
//
//   file_steps_child <stop after step n, 0 for none> restore <business file> <backup file> [password]
//   file_steps_child <n> move <documents folder> <entry id> <target folder> <database password>
//   file_steps_child <n> create <documents folder> <business file> <password>

#include "database/sqlcipher_setup.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/credential_store.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

FileStepHook stopAfter(int stopAt)
{
    return [stopAt, reached = 0](const QString& step) mutable {
        std::printf("%s\n", step.toUtf8().constData());
        std::fflush(stdout);
        if (++reached == stopAt)
            std::raise(SIGKILL);
    };
}

int run(const QStringList& args)
{
    const int stopAt = args.value(0).toInt();
    const QString operation = args.value(1);
    if (operation == QLatin1String("restore") && (args.size() == 4 || args.size() == 5)) {
        AccountMeta meta;
        meta.id = QStringLiteral("restored");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = args[2];
        // Without a password nothing is cached either: the old file cannot be read.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        std::optional<QString> key;
        if (args.size() == 5)
            key = databaseKeyForPassword(args[4]);
        BackupService::instance().overwriteDbWith(meta, args[3], stopAfter(stopAt), key);
        return 0;
    }
    if (operation == QLatin1String("move") && args.size() == 6) {
        AccountManager manager(args[2]);
        for (const AccountMeta& meta : manager.loadAccounts()) {
            if (meta.id != args[3])
                continue;
            manager.setStepHook(stopAfter(stopAt));
            manager.changeDatabaseLocation(meta, args[4], args[5]);
            return 0;
        }
        throw std::runtime_error("no such entry");
    }
    if (operation == QLatin1String("create") && args.size() == 5) {
        AccountManager manager(args[2]);
        manager.loadAccounts();
        QEventLoop loop;
        bool finished = false;
        std::exception_ptr failure;
        NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
        form.companyName = QStringLiteral("Corner Shop");
        createBusinessFile(
            manager, args[3], args[4], QUuid::createUuid().toString(QUuid::WithoutBraces), form, &loop,
            [&](std::optional<AccountMeta>, std::exception_ptr error) {
                failure = error;
                finished = true;
                loop.quit();
            },
            stopAfter(stopAt));
        if (!finished)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
        return 0;
    }
    throw std::invalid_argument("usage: file_steps_child <n> restore|move|create ...");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    try {
        return run(app.arguments().mid(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
