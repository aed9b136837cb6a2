// Draws the bulk import dialog in each phase and the products toolbar with its import/export
// button, in English and Dari, into the folder given as the first argument (default
// /tmp/shots-import), for a look by eye.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "features/catalogue/bulk_import_dialog.h"
#include "features/catalogue/products_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs the event loop before the grab, so an import that is under way can advance while its
// picture is being taken.
void save(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    std::printf("%s %s\n", widget.grab().save(file) ? "wrote" : "could not write", qPrintable(file));
}

// Turns the event loop until the dialog reports the phase. The phase is looked at between rounds
// of about 5 ms, so it has to last longer than one round to be noticed. After 20 seconds the wait
// ends without an error, and the picture that follows shows whatever phase the dialog is in.
void runUntil(BulkImportDialog& d, ImportPhase phase)
{
    QElapsedTimer guard;
    guard.start();
    while (d.state().phase() != phase && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-import");
    QDir().mkpath(folder);
    QTemporaryDir dir;
    auto connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("shots.db")),
                                                    databaseKeyForPassword(QStringLiteral("shots")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    // One product exists beforehand. Its id is the one that the later clean-ups keep.
    db->customStatement(
        QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku) VALUES ('p1', 't1', 'Green Tea', 'SKU-1')"), {},
        {QStringLiteral("products")});
    PermissionState rights;
    rights.setPermissions(allPermissions());

    // Lies in the temporary directory, so it vanishes with the database after the run.
    const QString input = dir.filePath(QStringLiteral("Products_Spring_Stock_Take.csv"));
    {
        // The block closes the file, which flushes the last rows to disk before the dialog opens
        // it.
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        file.write("Name,SKU,Buy Price,Sell Price\n");
        // Every fortieth row, starting with the first, has no name: 75 of the 3000, leaving 2925
        // with one. Both markers in the other rows take the same number, so row 7 reads Item
        // 7,S7,1.5,2. With only a few rows the running phase could pass before runUntil sees it.
        for (int i = 0; i < 3000; ++i)
            file.write(i % 40 == 0 ? QByteArray(",x,1,2\n") : QStringLiteral("Item %1,S%1,1.5,2\n").arg(i).toUtf8());
    }
    CatalogueEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.database = [db] { return db; };
    env.permissions = &rights;
    env.currencies = [] { return std::vector<Currency>{}; };
    env.baseSymbol = [] { return QStringLiteral("AFN"); };
    QString pick = input;
    // Stands in for the file dialog, which would wait for a user. It captures pick by reference,
    // so assigning pick below changes what the next import opens.
    env.chooseOpenPath = [&pick](QWidget*) { return pick; };

    for (const QString& code : {QStringLiteral("en"), QStringLiteral("fa")}) {
        // Set before any widget of this round is built.
        useLanguage(code);
        {
            ProductsScreen wide(env, false);
            wide.resize(1400, 300);
            save(wide, folder, QStringLiteral("toolbar_wide_%1.png").arg(code));
            ProductsScreen narrow(env, false);
            narrow.resize(700, 300);
            save(narrow, folder, QStringLiteral("toolbar_narrow_%1.png").arg(code));
        }
        BulkImportDialog d(env);
        // Anything the dialog puts in its error folder then goes away with the temporary
        // directory.
        d.setErrorFolder(dir.path());
        d.resize(520, 520);
        save(d, folder, QStringLiteral("import_idle_%1.png").arg(code));
        d.pickAndImport();
        // Taken straight after the start, without waiting for a phase.
        save(d, folder, QStringLiteral("import_preparing_%1.png").arg(code));
        runUntil(d, ImportPhase::running);
        save(d, folder, QStringLiteral("import_running_%1.png").arg(code));
        // Cancelling is not awaited by the call itself; the dialog reaches the cancelled phase
        // through the event loop.
        d.cancelImport();
        runUntil(d, ImportPhase::cancelled);
        save(d, folder, QStringLiteral("import_cancelled_%1.png").arg(code));
        // The same dialog is used again, so it is reset before each further import.
        d.resetForAnotherFile();
        d.pickAndImport();
        runUntil(d, ImportPhase::done);
        save(d, folder, QStringLiteral("import_done_%1.png").arg(code));
        d.resetForAnotherFile();
        // This name is never created, so the import ends in the error phase.
        pick = dir.filePath(QStringLiteral("missing.csv"));
        d.pickAndImport();
        runUntil(d, ImportPhase::error);
        save(d, folder, QStringLiteral("import_error_%1.png").arg(code));
        // Undone before the next import; with the missing name still set, the running phase would
        // not come and runUntil would wait its full 20 seconds.
        pick = input;
        // Removes the rows of the finished import, so the next one starts again from the single
        // product p1.
        db->customStatement(QStringLiteral("DELETE FROM products WHERE id <> 'p1'"), {}, {QStringLiteral("products")});
        {
            // At the size the dialog takes by itself, as the products screen opens it.
            BulkImportDialog natural(env);
            natural.setErrorFolder(dir.path());
            natural.show();
            QCoreApplication::processEvents();
            natural.pickAndImport();
            runUntil(natural, ImportPhase::running);
            save(natural, folder, QStringLiteral("import_running_natural_%1.png").arg(code));
            std::printf("natural %dx%d\n", natural.width(), natural.height());
            natural.cancelImport();
            // Waits for the end of the import before the dialog is destroyed and the table is
            // cleared.
            runUntil(natural, ImportPhase::cancelled);
        }
        // The cancelled import may have written some rows; without this the next language would
        // start with a fuller list.
        db->customStatement(QStringLiteral("DELETE FROM products WHERE id <> 'p1'"), {}, {QStringLiteral("products")});
    }
    return 0;
}
