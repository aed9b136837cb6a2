/*
 * Drives the import dialog as a user would: tests click buttons found by object name, then check
 * the phase, the labels, the written files and the rows in the database. The fixture supplies an
 * environment whose file choosers answer with preset paths, so a path is set before the click that
 * asks for it. An import goes on in later turns of the event loop, so a click is followed by a
 * wait for the end of the run or for its first progress. Two tests put their own job runner into
 * the environment, one to hold the run still and one to use a real database worker. The last test
 * checks duration and progress figures without a dialog.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/business_database.h"
#include "features/catalogue/bulk_import_dialog.h"
#include "features/catalogue/catalogue_fixture.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace bulk_import_dialog_test {

namespace {

class BulkImportDialogTest : public CatalogueFileTest {
protected:
    // Answers of the two choosers, read at the moment the dialog asks. An empty openPath stands
    // for a cancelled pick.
    QString saveTo;
    QString openPath;
    // Counts the requests for a push: one after an import that created a product, none after an
    // empty file.
    int pushes = 0;
    std::unique_ptr<BulkImportDialog> dialog;

    CatalogueEnvironment env()
    {
        CatalogueEnvironment e(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        // The fixture keeps ownership of db(), so the shared pointer gets a deleter that does
        // nothing; the default one would delete a database still in use.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.schedulePush = [this] { ++pushes; };
        e.chooseSavePath = [this](QWidget*, const QString&) { return saveTo; };
        e.chooseOpenPath = [this](QWidget*) { return openPath; };
        return e;
    }
    // The environment with a stand-in for the database worker: each chunk runs in a later turn
    // of the interface's loop, or waits while chunks are held.
    bool holdChunks = false;
    std::vector<std::function<void()>> heldChunks;
    CatalogueEnvironment heldEnv()
    {
        CatalogueEnvironment e = env();
        // Work and done run in the same turn, on the interface's thread. An exception from the
        // work is caught and handed to done, as it must not escape into the event loop.
        e.runOnWorker = [this](QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
            // The guard turns null when the receiver is destroyed, so done is not called on a
            // dialog that has gone.
            auto chunk = [this, alive = QPointer<QObject>(receiver), work = std::move(work), done = std::move(done)] {
                std::exception_ptr error;
                try {
                    work(db());
                } catch (...) {
                    error = std::current_exception();
                }
                if (alive)
                    done(error);
            };
            // The flag is read when a chunk is handed over, not when it runs. A chunk already
            // queued when holdChunks is set therefore still runs, and the one it asks for next is
            // held.
            if (holdChunks)
                heldChunks.push_back(std::move(chunk));
            else
                QTimer::singleShot(0, receiver, std::move(chunk));
        };
        return e;
    }
    void releaseChunks()
    {
        // Cleared first, so chunks that follow the released ones go straight to the loop again.
        holdChunks = false;
        // The list is emptied as it is taken, so a second call can't queue the same chunk twice.
        for (std::function<void()>& chunk : std::exchange(heldChunks, {}))
            QTimer::singleShot(0, dialog.get(), std::move(chunk));
    }
    void TearDown() override
    {
        // The dialog holds lambdas that reach this fixture and its database, so it goes before the
        // base class tears down.
        dialog.reset();
        CatalogueFileTest::TearDown();
    }
    BulkImportDialog& open(CatalogueEnvironment e)
    {
        dialog = std::make_unique<BulkImportDialog>(std::move(e));
        QDir().mkpath(path(QStringLiteral("tmp")));
        dialog->setErrorFolder(path(QStringLiteral("tmp")));
        dialog->show();
        // Lets the show and its layout take effect, so that sizes read afterwards are real ones.
        QApplication::processEvents();
        return *dialog;
    }
    // Each call overwrites the same file, so a test has one input at a time. Empty text gives a
    // file of zero bytes.
    QString writeFile(const QString& text)
    {
        const QString file = path(QStringLiteral("in.csv"));
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text.toUtf8());
        return file;
    }
    // Lets the chunk jobs run until the phase leaves the run.
    void settle()
    {
        // The outcome of the wait is not looked at here, so callers check the phase themselves.
        // The extra turn afterwards handles events posted by the last step.
        processEventsUntil([&] { return !dialog->state().busy(); }, 20000);
        QApplication::processEvents();
    }
    // Up to the running view, after the first chunk.
    void untilRunning()
    {
        // Waits for an imported row, not just a processed one, so the file needs good rows near
        // its start and enough of them to outlast the first chunk.
        processEventsUntil([&] { return dialog->state().phase() == ImportPhase::running && dialog->state().progress().successCount != 0; },
                           10000);
    }
    // Gives null when the dialog has no such child, which tests use to show that a control is
    // absent from a view.
    template <class T>
    T* find(const QString& name) const
    {
        return dialog->findChild<T*>(name);
    }
    QString text(const QString& name) const
    {
        const auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
};

// Builds a header and n data rows, the first missingNames of them without a name so that they
// fail. rows(3, 1) gives "Name,SKU", ",s0", "P1,s1", "P2,s2". Row i, counted from 0, stands on
// line i + 2 of the file.
QString rows(int n, int missingNames = 0)
{
    QString text = QStringLiteral("Name,SKU\n");
    for (int i = 0; i < n; ++i)
        text += i < missingNames ? QStringLiteral(",s%1\n").arg(i) : QStringLiteral("P%1,s%1\n").arg(i);
    return text;
}

TEST_F(BulkImportDialogTest, IdleOffersTheTemplateAndAPickThatIsCancelledChangesNothing)
{
    BulkImportDialog& d = open(env());
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("downloadTemplate")));
    ASSERT_TRUE(find<QToolButton>(QStringLiteral("titleClose")));
    openPath.clear();
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    QApplication::processEvents();
    EXPECT_EQ(d.state().phase(), ImportPhase::idle);

    // The chosen path has no extension, and the file is then looked for with ".csv": the dialog
    // has to add it.
    saveTo = path(QStringLiteral("template"));
    find<QPushButton>(QStringLiteral("downloadTemplate"))->click();
    QFile saved(saveTo + QStringLiteral(".csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The three leading bytes are the UTF-8 byte order mark. A hex escape swallows all hex digits
    // after it, so a header starting with a letter from A to F would need a split literal here.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFName,Generic Name,Barcode"));

    // The template, imported unchanged, creates its sample product.
    openPath = saveTo + QStringLiteral(".csv");
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    settle();
    EXPECT_EQ(d.state().phase(), ImportPhase::done);
    EXPECT_EQ(text(QStringLiteral("statImportedValue")), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("summaryIcon"))->property("kind").toString(), QStringLiteral("success"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("importExportErrors")));
    EXPECT_FALSE(find<QLabel>(QStringLiteral("importErrorsCapped")));
    EXPECT_EQ(pushes, 1);
}

TEST_F(BulkImportDialogTest, AnEmptyFileGoesStraightToASuccessfulSummary)
{
    BulkImportDialog& d = open(env());
    openPath = writeFile(QString());
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    // Checked before any event is processed: the click itself must switch to the preparing view
    // and leave the work for later turns.
    EXPECT_EQ(d.state().phase(), ImportPhase::preparing);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("importPreparing")));
    settle();
    EXPECT_EQ(d.state().phase(), ImportPhase::done);
    EXPECT_EQ(text(QStringLiteral("statImportedValue")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("statFailedValue")), QStringLiteral("0"));
    EXPECT_EQ(pushes, 0);
}

TEST_F(BulkImportDialogTest, SixThousandFailuresShowTheCapAndExportTheReport)
{
    BulkImportDialog& d = open(env());
    // The first 6000 rows lack a name and the last 10 are good, so the summary is a warning.
    openPath = writeFile(rows(6010, 6000));
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    settle();
    ASSERT_EQ(d.state().phase(), ImportPhase::done);
    EXPECT_EQ(text(QStringLiteral("statFailedValue")), QStringLiteral("6,000"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("summaryIcon"))->property("kind").toString(), QStringLiteral("warning"));
    EXPECT_TRUE(text(QStringLiteral("importErrorsCapped")).contains(QStringLiteral("5,000")));
    saveTo = path(QStringLiteral("errors.csv"));
    find<QPushButton>(QStringLiteral("importExportErrors"))->click();
    QFile saved(saveTo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The first failure is row 2, since the header counts as row 1, and its name column is empty.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFRow,Name,Error\n2,,"));
    // 5000 kept errors plus the header line, although 6000 rows failed: the count is complete, the
    // report is capped.
    EXPECT_EQ(bytes.count('\n'), 5001);

    find<QPushButton>(QStringLiteral("importImportAnother"))->click();
    QApplication::processEvents();
    EXPECT_EQ(d.state().phase(), ImportPhase::idle);
    EXPECT_TRUE(d.state().errorFilePath().isEmpty());
}

TEST_F(BulkImportDialogTest, WhileRunningTheTitleCancelsEscapeDoesNothingAndTheSummarySaysWhereItStopped)
{
    BulkImportDialog& d = open(env());
    // At up to 300 rows a chunk this takes at least seven chunks, which leaves some to cancel
    // after the first.
    openPath = writeFile(rows(2000));
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    untilRunning();
    ASSERT_EQ(d.state().phase(), ImportPhase::running);
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("importCancel")));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("importPercent"))->text().endsWith(u'%'));
    // QDialog turns the Escape key into reject(), so calling it stands for the key press.
    d.reject();
    EXPECT_TRUE(d.isVisible()) << "escape does not close a running import";
    find<QToolButton>(QStringLiteral("titleCancel"))->click();
    settle();
    ASSERT_EQ(d.state().phase(), ImportPhase::cancelled);
    EXPECT_EQ(find<QLabel>(QStringLiteral("summaryIcon"))->property("kind").toString(), QStringLiteral("cancelled"));
    const int imported = d.state().progress().successCount;
    EXPECT_GT(imported, 0);
    EXPECT_LT(imported, 2000);
    // With no failing rows, 300 imported ones fill rows 2 to 301, and the first row not read is
    // 302.
    EXPECT_EQ(d.state().progress().firstRowNotRead, imported + 2);
    EXPECT_TRUE(text(QStringLiteral("importStoppedAt")).contains(QLocale(QLocale::English).toString(imported + 2)));
    // Cancelling keeps what was already imported: the products in the database match the count
    // shown.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM products")).scalar().toInt(), imported);
    d.reject();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(BulkImportDialogTest, InDariTheRunningViewFitsTheDialogWithoutAScrollBar)
{
    // Dari lines are taller than English ones: the running view, taller than the first view,
    // must grow the dialog instead of scrolling inside it.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
    BulkImportDialog& d = open(heldEnv());
    auto* body = find<QScrollArea>(QStringLiteral("importBody"));
    ASSERT_NE(body, nullptr);
    // Wrapped text grows taller as it gets narrower, so the needed height is asked for at the
    // viewport's actual width.
    EXPECT_GE(body->viewport()->height(), body->widget()->heightForWidth(body->viewport()->width())) << "the first view is cut";
    // As small as the first view may leave it on another screen: the next view must still fit.
    d.resize(d.minimumWidth(), 180);
    QApplication::processEvents();
    openPath = writeFile(rows(30000));
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    untilRunning();
    ASSERT_EQ(d.state().phase(), ImportPhase::running);
    // The run's next chunks wait while its view is looked at: on a loaded machine the chunks
    // outran the look.
    holdChunks = true;
    QApplication::processEvents();
    // The pointer found earlier belongs to the first view. Several areas can share this name for a
    // while, so the visible one is searched for instead of the first match.
    body = nullptr;
    for (QScrollArea* area : d.findChildren<QScrollArea*>(QStringLiteral("importBody")))
        if (area->isVisible())
            body = area; // the views before it wait hidden for their deletion
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->widget(), nullptr);
    EXPECT_GE(body->viewport()->height(), body->widget()->sizeHint().height()) << "the view is cut";
    // The area settles its bars on a posted layout request, which a loaded machine runs later.
    // Progress may draw the view again meanwhile, so the shown area is looked up at each try,
    // and only while the run lasts: its summary is another view.
    const auto shownBody = [&d]() -> QScrollArea* {
        for (QScrollArea* area : d.findChildren<QScrollArea*>(QStringLiteral("importBody")))
            if (area->isVisible())
                return area;
        return nullptr;
    };
    bool settled = false;
    processEventsUntil([&] {
        // Leaving the running phase ends the wait at once with settled still false. The phase
        // check after the wait then tells a run that ended early from a scroll bar that stayed.
        if (d.state().phase() != ImportPhase::running)
            return true;
        QScrollArea* shown = shownBody();
        settled = shown && !shown->verticalScrollBar()->isVisible();
        return settled;
    });
    ASSERT_EQ(d.state().phase(), ImportPhase::running) << "the run ended before its view was looked at";
    EXPECT_TRUE(settled) << "a scroll bar stays beside a view that fits";
    ASSERT_NE(find<QPushButton>(QStringLiteral("importCancel")), nullptr);
    ASSERT_NE(find<QToolButton>(QStringLiteral("titleCancel")), nullptr);
    // The cancel is clicked while chunks are held, so the run is still going at that point. They
    // are released before settle(), as a held chunk would keep the run from moving on.
    find<QToolButton>(QStringLiteral("titleCancel"))->click();
    releaseChunks();
    settle();
    kv::setTranslateHook({});
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(BulkImportDialogTest, AFileThatCannotBeReadShowsTheErrorView)
{
    BulkImportDialog& d = open(env());
    openPath = path(QStringLiteral("missing.csv"));
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    settle();
    EXPECT_EQ(d.state().phase(), ImportPhase::error);
    EXPECT_FALSE(text(QStringLiteral("fatalError")).isEmpty());
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("importImportAnother")));
}

TEST_F(BulkImportDialogTest, TheRunGoesThroughTheDatabaseWorker)
{
    const QString file = path(QStringLiteral("worker.db"));
    // A database apart from the fixture's db(), which the environment still offers. Rows found in
    // it show that the run used runOnWorker. The lambda shares ownership, so it lives as long as
    // the dialog's environment.
    auto business = std::make_shared<BusinessDatabase>(file, databaseKeyForPassword(QStringLiteral("pw")));
    int jobs = 0;
    CatalogueEnvironment e = env();
    e.runOnWorker = [business, &jobs](QObject* receiver, std::function<void(AppDatabase&)> work,
                                      std::function<void(std::exception_ptr)> done) {
        ++jobs;
        business->run(
            receiver, [work = std::move(work)](AppDatabase& db) { work(db); },
            [done = std::move(done)](JobResult<std::monostate> result) { done(result.error()); });
    };
    BulkImportDialog& d = open(e);
    openPath = writeFile(rows(700));
    find<QPushButton>(QStringLiteral("chooseFileAndImport"))->click();
    settle();
    ASSERT_EQ(d.state().phase(), ImportPhase::done);
    EXPECT_EQ(d.state().progress().successCount, 700);
    // 700 rows make chunks of 300, 300 and 100; with the opening job that is 4.
    EXPECT_EQ(jobs, 4) << "the opening, three chunks of up to 300 rows";
    EXPECT_EQ(business->call([](AppDatabase& db) {
        return db.customSelect(QStringLiteral("SELECT count(*) FROM products")).scalar().toInt();
    }),
              700);
}

TEST(BulkImportFormat, DurationsAndProgressFigures)
{
    // At most two units are shown, and seconds are dropped from one hour on: 7500 s is 2 h and 300
    // s, so "2h 5m".
    EXPECT_EQ(BulkImportState::fmtDuration(59), QStringLiteral("59s"));
    EXPECT_EQ(BulkImportState::fmtDuration(60), QStringLiteral("1m 0s"));
    EXPECT_EQ(BulkImportState::fmtDuration(3599), QStringLiteral("59m 59s"));
    EXPECT_EQ(BulkImportState::fmtDuration(3600), QStringLiteral("1h 0m"));
    EXPECT_EQ(BulkImportState::fmtDuration(7500), QStringLiteral("2h 5m"));

    ImportProgress p;
    p.totalBytes = 1000;
    p.bytesRead = 250;
    p.elapsedMs = 2000;
    p.rowsProcessed = 90;
    EXPECT_DOUBLE_EQ(p.fraction(), 0.25);
    EXPECT_DOUBLE_EQ(p.rowsPerSec(), 45);
    // 250 bytes in 2 s is 125 bytes a second, so the remaining 750 take 6 s. The estimate rests on
    // bytes, the speed on rows: 90 in 2 s is 45.
    EXPECT_EQ(p.etaSeconds(), 6);
    // More bytes read than the total must not push the fraction past 1 or the remaining time below
    // 0.
    p.bytesRead = 2000;
    EXPECT_DOUBLE_EQ(p.fraction(), 1.0);
    EXPECT_EQ(p.etaSeconds(), 0);
    // With nothing read there is no speed to divide by, and the estimate is 0.
    EXPECT_EQ(ImportProgress{}.etaSeconds(), 0);
}

} // namespace

} // namespace bulk_import_dialog_test
