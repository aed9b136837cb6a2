/*
 * Checks that the interface language chosen in one run is kept in a preferences file, restored in
 * the next, and followed by Qt's own texts and the layout direction. The tests go from plain
 * functions, through a keeper that reacts to localePod(), to the whole program started twice over
 * one folder. They share localePod(), so it is put back to English between runs and after each
 * fixture test. The last test stands apart: it closes a window over registered input and counts
 * the questions and backups that follow.
 */
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/program.h"
#include "features/business_list/account_card.h"
#include "platform/business_files/credential_store.h"
#include "session/app_state.h"
#include "support/offline_sync.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class InterfaceLanguageTest : public TempFolderTest {
protected:
    // The language outlives a test, so one that ends in Dari or Pashto would hand that language to
    // the test run after it.
    void TearDown() override { localePod().set(QStringLiteral("en")); }
    QString preferences() const { return path(QStringLiteral("preferences.ini")); }

    // The box is built anew on each call, so its button text comes from the translators installed
    // at that moment; comparing two calls shows whether Qt's catalogue changed.
    static QString cancelText()
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    }
};

TEST(QtTranslations, EachInterfaceLanguageHasTheNearestCatalogueQtShips)
{
    struct Case {
        const char* code;
        const char* qt; // null: none, English is Qt's own
    };
    const Case cases[] = {{"en", nullptr}, {"fa", "fa"}, {"ps", "fa"}, {"prs", "fa"}, {"fa_AF", "fa"}, {"de", "de"}};
    for (const Case& c : cases) {
        // A null code becomes an empty optional, so "en" must yield no value at all, not an empty
        // string.
        const std::optional<QString> expected
            = c.qt ? std::optional<QString>(QString::fromLatin1(c.qt)) : std::optional<QString>();
        EXPECT_EQ(interface_language::qtLanguageFor(QString::fromLatin1(c.code)), expected) << c.code;
    }
}

TEST_F(InterfaceLanguageTest, OnlyALanguageCodeIsKeptAndReadBack)
{
    QSettings settings(preferences(), QSettings::IniFormat);
    EXPECT_FALSE(interface_language::stored(settings)) << "nothing kept yet";
    interface_language::keep(settings, QStringLiteral("ps"));
    EXPECT_EQ(interface_language::stored(settings), QStringLiteral("ps"));
    interface_language::keep(settings, QStringLiteral("../../etc"));
    EXPECT_EQ(interface_language::stored(settings), QStringLiteral("ps")) << "no code: not kept";
    // Written past keep(), straight under the key, so the check made on reading is tested apart
    // from the one made on writing.
    settings.setValue(QStringLiteral("app_locale"), QStringLiteral("fa'; --"));
    EXPECT_FALSE(interface_language::stored(settings)) << "a damaged value is not read back";
}

// A choice made in one run is the language of the next, and Qt's own dialogs follow it.
TEST_F(InterfaceLanguageTest, TheChoiceComesBackAtTheNextStartWithQtsOwnTexts)
{
    const QString english = cancelText();
    {
        // The block ends this keeper's life before the pod is reset below: a live one records
        // changes, and "en" would replace the "ps" the next run has to find.
        InterfaceLanguageKeeper firstRun(preferences());
        firstRun.restore();
        EXPECT_EQ(localePod().get(), QStringLiteral("en"));
        EXPECT_FALSE(firstRun.qtCatalogue());
        localePod().set(QStringLiteral("fa"));
        EXPECT_EQ(firstRun.qtCatalogue(), QStringLiteral("fa"));
        EXPECT_NE(cancelText(), english) << "Qt's standard buttons speak Dari";
        localePod().set(QStringLiteral("ps"));
        EXPECT_EQ(firstRun.qtCatalogue(), QStringLiteral("fa")) << "Pashto reads Qt's Persian";
    }
    EXPECT_EQ(cancelText(), english) << "the translator goes with its keeper";

    localePod().set(QStringLiteral("en")); // a new process starts in English
    InterfaceLanguageKeeper nextRun(preferences());
    nextRun.restore();
    EXPECT_EQ(localePod().get(), QStringLiteral("ps"));
    EXPECT_EQ(nextRun.qtCatalogue(), QStringLiteral("fa"));
    localePod().set(QStringLiteral("en"));
    EXPECT_FALSE(nextRun.qtCatalogue());
    EXPECT_EQ(cancelText(), english);
}

// The program as main() builds it: the business list of a later start is in the language and
// direction chosen before.
TEST_F(InterfaceLanguageTest, TheBusinessListOfTheNextStartIsInTheChosenLanguage)
{
    keepSyncOffline();
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    const auto start = [this] {
        Program::Options options;
        options.documentsFolder = path(QStringLiteral("Documents"));
        options.preferencesFile = preferences();
        // The requested delay is ignored and the step is queued for the event loop, so start-up
        // runs without real waiting.
        options.wait = [](int, std::function<void()> next) { QTimer::singleShot(0, qApp, std::move(next)); };
        auto program = std::make_unique<Program>(std::move(options));
        program->start();
        return program;
    };
    {
        const auto first = start();
        EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
        // The start-up steps end before the program does.
        ASSERT_TRUE(processEventsUntil([&] { return first->root().ready(); }, 20000));
        localePod().set(QStringLiteral("fa"));
    }
    // Done only after the first program is gone, so that this reset is not kept as the user's
    // choice.
    localePod().set(QStringLiteral("en"));
    QApplication::processEvents();
    const auto second = start();
    // Read before waiting for ready(): the language must be set by the time start() returns.
    EXPECT_EQ(localePod().get(), QStringLiteral("fa"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(processEventsUntil([&] { return second->root().ready(); }, 20000));
}

// Closing the window over input nobody saved asks first; only "Exit" closes, after the backup.
TEST(WindowClose, UnsavedInputAsksTheExitQuestionFirst)
{
    struct Case {
        const char* name;
        bool unsaved;
        bool answer;
        int questions;
        bool closes;
    };
    const Case cases[] = {
        {"nothing unsaved closes at once", false, false, 0, true},
        {"unsaved input kept when the user stays", true, false, 1, false},
        {"unsaved input given up when the user exits", true, true, 1, true},
    };
    for (const Case& c : cases) {
        QPointer<QMainWindow> window = new QMainWindow;
        int questions = 0;
        int backups = 0;
        KestrovanApp::Hooks hooks;
        hooks.confirmCloseUnsaved = [&](QWidget* asked) {
            EXPECT_EQ(asked, window.data()) << c.name;
            ++questions;
            return c.answer;
        };
        hooks.backupBeforeClose = [&] { ++backups; };
        auto root = std::make_unique<KestrovanApp>(window, std::move(hooks), [](int, std::function<void()>) {});
        QObject editor;
        registerUnsavedInput(&editor, [&] { return c.unsaved; });
        window->show();
        window->close();
        QApplication::processEvents();
        // processEvents() outside a running event loop leaves deferred deletions pending; without
        // this call a closed window would still exist and isNull() would be false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_EQ(backups, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(window.isNull(), c.closes) << c.name;
        // The root goes before the window it was given. If the window closed, data() is null and
        // the delete does nothing; if the user stayed, the window still has to be deleted here.
        root.reset();
        delete window.data();
    }
}

} // namespace
