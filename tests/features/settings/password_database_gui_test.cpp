// The password section, its dialogs, the PIN boxes, the database tab and the wipe dialog on
// screen, offscreen.
#include "base/localization/translate.h"
#include "domain/users/password_hashing.h"
#include "features/settings/database_tab.h"
#include "features/settings/database_tab_state.h"
#include "features/settings/password_section.h"
#include "features/settings/password_section_state.h"
#include "features/settings/settings_controls.h"
#include "platform/backup/backup_service.h"
#include "settings_fixture.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for tests that drive real widgets. It keeps a notification host on screen for the length
// of each test, so a refusal or a success raised by a dialog can be read back through
// noteTitles(). The database tab is built from tabEnv(), whose data tools make real backup files
// but turn a restore into an entry in `replaced`.
class PasswordDatabaseGuiTest : public SettingsFileTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the host lives entirely within
        // its lifetime.
        SettingsFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        m_host->show();
    }
    void TearDown() override
    {
        // Settling comes before the reset, so whatever it still lets run finds a notification host
        // to report to.
        settle();
        m_host.reset();
        SettingsFileTest::TearDown();
    }
    // Titles come in queue order, and the tests read last() as the newest one. QStringList::last()
    // needs a non-empty list, so at least one note must have been raised before it is called.
    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }
    // Stores a user whose credentials arrive as plain text and are hashed here. std::nullopt
    // leaves the hash null, meaning "has no password" or "has no PIN"; an empty string would be
    // hashed like any other text and count as a credential.
    void addUser(const QString& id, std::optional<QString> password, std::optional<QString> pin)
    {
        auto row = UsersCompanion::insert(id, tenant, QStringLiteral("Nadia"));
        row.role = QStringLiteral("admin");
        row.passwordHash = password ? std::optional(hashPassword(*password)) : std::nullopt;
        row.pinHash = pin ? std::optional(hashPassword(*pin)) : std::nullopt;
        db().users().insert(row);
    }
    SettingsEnvironment tabEnv()
    {
        SettingsEnvironment e = env();
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Main Store");
        meta.dbPath = filePath();
        // The account is captured by value because the returned environment outlives this
        // function's locals.
        e.dataTools.business = [meta] { return std::optional(meta); };
        e.dataTools.hostState = [] { return LocalHostState{}; };
        // Real numbered copies of the test's file, answered a later turn as the worker answers.
        e.dataTools.backUp = [meta](std::function<void(std::optional<QString>)> done) {
            // The copy is written during the call itself; only the answer waits. A test that asks
            // for a backup therefore has to process events before the tab learns of it.
            const QString file = BackupService::instance().backupCommittedState(meta, databaseKeyForPassword(QStringLiteral("secret1")));
            QTimer::singleShot(0, [done, file] { done(file); });
        };
        // Nothing on disk is replaced: the path is noted and the other two arguments are ignored.
        // The hook captures the fixture, so a tab using this environment must be gone before the
        // fixture is.
        e.dataTools.replaceWithBackup = [this](const AccountMeta&, const QString& file, const std::optional<QString>&) {
            replaced.append(file);
        };
        return e;
    }
    // The tab, shown and loaded.
    void showTab(_DatabaseTab& tab)
    {
        tab.resize(1000, 700);
        tab.show();
        // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on
        // with a tab that has not loaded.
        ASSERT_TRUE(processEventsUntil([&] { return !tab.state().isLoading(); }));
        // One more turn of the event loop lets anything posted at the end of loading run before
        // widgets are looked up.
        QApplication::processEvents();
    }

    std::unique_ptr<NotificationHost> m_host;
    QStringList replaced; // the backups a restore put in the business's place
};

// Follows one password change from the section to the stored hash: the offered actions, the
// dialog's focus order, a refusal, the busy state and the final row.
TEST_F(PasswordDatabaseGuiTest, TheSectionOffersThePinActionsThatFitAndChangesThePassword)
{
    addUser(QStringLiteral("user-1"), QStringLiteral("old-secret"), std::nullopt);
    _PasswordSection section(env(), QStringLiteral("user-1"));
    section.resize(800, 600);
    section.show();
    ASSERT_TRUE(processEventsUntil([&] { return !section.state().isLoading(); }));
    QApplication::processEvents();
    // Widgets are found by object name, and a null result means the action was not drawn. This
    // user has a password but no PIN, so adding is offered and removing is not.
    EXPECT_TRUE(section.findChild<QPushButton*>(QStringLiteral("changePasswordAction")));
    EXPECT_TRUE(section.findChild<QPushButton*>(QStringLiteral("addPinAction")));
    EXPECT_FALSE(section.findChild<QPushButton*>(QStringLiteral("removePinAction")));

    section._openChangePasswordDialog();
    auto* dialog = qobject_cast<_ChangePasswordDialog*>(section.openDialog());
    ASSERT_TRUE(dialog);
    for (QLineEdit* field : dialog->fields())
        EXPECT_EQ(field->echoMode(), QLineEdit::Password) << "never shown in the clear";
    // The fields are indexed in order: current password, new password, confirmation. The first is
    // filled by key events because the Return that follows must pass through the field's own key
    // handling.
    QTest::keyClicks(dialog->fields()[0], QStringLiteral("old-secret"));
    QTest::keyClick(dialog->fields()[0], Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), dialog->fields()[1]) << "Enter moves on";
    // Both entries are the same five characters, so the length rule is what refuses them and not a
    // mismatch.
    dialog->fields()[1]->setText(QStringLiteral("short"));
    dialog->fields()[2]->setText(QStringLiteral("short"));
    dialog->save();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Password must be at least 8 characters."));
    dialog->fields()[1]->setText(QStringLiteral("a new secret"));
    dialog->fields()[2]->setText(QStringLiteral("a new secret"));
    // The dialog may delete itself once the change succeeds, which would leave the raw pointer
    // dangling. The guarded pointer turns null instead, and the wait below accepts either a hidden
    // or a deleted dialog.
    QPointer<QDialog> alive(dialog);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // No events are processed between the click and this line, so the button is seen while the
    // check is still outstanding.
    EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "busy while the check runs";
    ASSERT_TRUE(processEventsUntil([&] { return !alive || alive->isHidden(); }, 20000));
    settle();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Password changed."));
    // The row is read again from the database, so the test proves what was stored and not just
    // what the note said.
    EXPECT_TRUE(verifyPassword(QStringLiteral("a new secret"), *db().users().findByKey(QStringLiteral("user-1"))->passwordHash));
}

TEST_F(PasswordDatabaseGuiTest, ThePinBoxesMoveOnCountAnyCharacterAndBackspaceIntoThePreviousBox)
{
    // Declared before the boxes because their callback writes to it, so it is destroyed after
    // them.
    QString joined;
    _PinBoxes boxes([&](const QString& text) { joined = text; });
    boxes.show();
    const auto box = [&](int i) { return boxes.boxes()[i]; };
    box(0)->setFocus();
    QTest::keyClicks(box(0), QStringLiteral("a"));
    // A single character is enough to move the focus, and it may be a letter.
    EXPECT_EQ(boxes.focusWidget(), box(1));
    QTest::keyClicks(box(1), QStringLiteral("7"));
    EXPECT_EQ(joined, QStringLiteral("a7"));
    EXPECT_EQ(box(0)->echoMode(), QLineEdit::Password);
    // Backspace in the empty third box clears the second and moves there.
    box(2)->setFocus();
    QTest::keyClick(box(2), Qt::Key_Backspace);
    EXPECT_EQ(box(1)->text(), QString());
    EXPECT_EQ(boxes.focusWidget(), box(1));
    // The joined text went from "a7" to "a", so clearing a box by Backspace reports through the
    // callback just as typing does.
    EXPECT_EQ(joined, QStringLiteral("a"));
}

TEST_F(PasswordDatabaseGuiTest, TheRemoveDialogRefusesAnEmptyFieldAndCancelCloses)
{
    int submits = 0;
    // The callback counts and never answers, so a submit that slipped through would show as 1. The
    // dialog is created on the heap because it is expected to delete itself after closing.
    auto* dialog = new _RemovePinDialog([&](const QString&, std::function<void(const std::optional<QString>&)>) { ++submits; });
    QPointer<QDialog> alive(dialog);
    // Neither QDialog::Rejected (0) nor Accepted (1), so a finished signal that never came would
    // be noticed.
    int result = -1;
    QObject::connect(dialog, &QDialog::finished, [&](int r) { result = r; });
    dialog->show();
    QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
    EXPECT_EQ(submits, 0);
    EXPECT_EQ(noteTitles().last(), QStringLiteral("This field is required."));
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(result, QDialog::Rejected);
    // Objects given to deleteLater() are destroyed only when their event is delivered. No event
    // loop is running here, so it is sent by hand before the guarded pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST_F(PasswordDatabaseGuiTest, TheDatabaseTabForAViewOnlyUser)
{
    // The rights are reduced before the environment and the tab are built, so the tab loads under
    // them.
    viewOnly();
    _DatabaseTab tab(tabEnv());
    tab.resize(1000, 700);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().isLoading(); }));
    QApplication::processEvents();
    // Two kinds of restriction are told apart below: the backup, wipe and hosting controls are
    // drawn but disabled, while the save button is not created at all.
    EXPECT_TRUE(tab.findChild<_NoEditBanner*>());
    auto* backUp = tab.findChild<QPushButton*>(QStringLiteral("backUpNow"));
    ASSERT_TRUE(backUp);
    EXPECT_FALSE(backUp->isEnabled()) << "backing up needs the edit right";
    EXPECT_FALSE(tab.findChild<QPushButton*>(QStringLiteral("flashDatabaseButton"))->isEnabled());
    EXPECT_FALSE(tab.findChild<_SaveBtn*>(QStringLiteral("hostSave")));
    auto* toggle = tab.findChild<_Toggle*>(QStringLiteral("hostToggle"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->toggle()->isEnabled());
    EXPECT_TRUE(tab.findChild<QLabel*>(QStringLiteral("openHostWarning"))) << "hosting on (no preference) without a password";
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("noBackupsText"))->text(),
              QStringLiteral("No backups yet. A backup is created automatically when you close the app."));
    // This text answers the default LocalHostState that tabEnv() reports.
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("hostStatus"))->text(), QStringLiteral("Not running"));
}

// A business opened from another computer: the tab says where it is served from and offers
// none of what belongs to that computer (a backup, the hosting switch, the wipe), and the
// steps behind them do nothing when reached another way.
TEST_F(PasswordDatabaseGuiTest, TheDatabaseTabOfABusinessServedByAnotherComputer)
{
    // The wipe test below opens its dialog for the same kind of user, so a dialog missing here is
    // due to the remote business and not to the user.
    addUser(QStringLiteral("user-1"), std::nullopt, std::nullopt);
    SettingsEnvironment e = tabEnv();
    AccountMeta meta;
    meta.id = QStringLiteral("b2");
    meta.name = QStringLiteral("Main Store");
    meta.remoteHost = QStringLiteral("192.168.1.20");
    meta.remotePort = 54921;
    // Replaces the local account set by tabEnv(). It has to happen before the tab is constructed
    // from this environment.
    e.dataTools.business = [meta] { return std::optional(meta); };
    _DatabaseTab tab(e);
    showTab(tab);
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("databasePath"))->text(), QStringLiteral("🖧  Remote (LAN) database"));
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("noBackupsText"))->text(),
              QStringLiteral("Backups are not available for remote (LAN) databases."));
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("hostStatus"))->text(), kv::t(QStringLiteral("lanServedBy"), {{QStringLiteral("address"), QStringLiteral("192.168.1.20:54921")}}));
    EXPECT_TRUE(tab.findChild<QLabel*>(QStringLiteral("hostedElsewhere")));
    for (const char* offered : {"backUpNow", "flashDatabaseButton"})
        EXPECT_FALSE(tab.findChild<QPushButton*>(QString::fromLatin1(offered))) << offered;
    EXPECT_FALSE(tab.findChild<_Toggle*>(QStringLiteral("hostToggle")));
    EXPECT_FALSE(tab.findChild<_SaveBtn*>(QStringLiteral("hostSave")));
    EXPECT_FALSE(tab.findChild<QWidget*>(QStringLiteral("dangerZoneCard")));
    EXPECT_FALSE(tab.findChild<QLabel*>(QStringLiteral("openHostWarning")));

    tab.startFlash();
    // The condition never holds, so this simply runs events for 200 ms and its result is ignored.
    // A dialog that opened a few turns late would still be caught.
    processEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(tab.openDialog()) << "no wipe of another computer's business";
    // Calls the state directly, as no tile exists to tap. An empty `replaced` afterwards shows
    // that the replace hook was not reached.
    tab.state().restore(BackupInfo{QStringLiteral("Main Store (1)"), QDateTime::currentDateTime(), 1, filePath()});
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_FALSE(tab.state().isBusy());
}

TEST_F(PasswordDatabaseGuiTest, TheWipeDialogForAUserWithoutCredentialsRaisesTheWordAndStaysOnAClickBeside)
{
    addUser(QStringLiteral("user-1"), std::nullopt, std::nullopt);
    _DatabaseTab tab(tabEnv());
    tab.resize(1000, 700);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().isLoading(); }));
    tab.startFlash();
    // The dialog does not have to exist when startFlash() returns, so its appearance is awaited.
    ASSERT_TRUE(processEventsUntil([&] { return tab.openDialog() != nullptr; }));
    auto* dialog = qobject_cast<_FlashDatabaseDialog*>(tab.openDialog());
    ASSERT_TRUE(dialog);
    // Without a password or PIN to ask for, the field takes a word to be typed, which is no secret
    // and stays readable.
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Normal);
    QTest::keyClicks(dialog->field(), QStringLiteral("flash"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("FLASH"));
    EXPECT_FALSE(dialog->cloudBox()->isChecked()) << "the cloud copy only on request";
    // The click goes to the tab itself, near its top left corner, and not to the dialog.
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog->isVisible()) << "a click beside does not close it";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tab.openDialog());
}

// A tap on a tile is asked about, and a "Yes" restores the file of the tile tapped, although
// the restore's first step draws the tab anew and the tile with it.
TEST_F(PasswordDatabaseGuiTest, ATappedBackupTileRestoresItsOwnFileOnlyAfterAYes)
{
    struct Case {
        const char* name;
        std::optional<bool> answer; // none: the question dismissed
        bool restores;
    };
    const Case cases[] = {{"yes", true, true}, {"no", false, false}, {"dismissed", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and is shared by the three cases, so a path from "yes"
        // would otherwise spoil "no".
        replaced.clear();
        _DatabaseTab tab(tabEnv());
        // Two backups give two tiles, so restoring the wrong one can be told from restoring the
        // right one.
        tab.state().backUpNow();
        tab.state().backUpNow();
        showTab(tab);
        // Tiles of an earlier drawing wait hidden for their deletion.
        const auto tiles = [&] {
            QList<QWidget*> shown;
            // isVisibleTo() asks whether the tile would show whenever the tab does, so only tiles
            // hidden on their own account are left out.
            for (QWidget* tile : tab.findChildren<QWidget*>(QStringLiteral("backupTile")))
                if (tile->isVisibleTo(&tab))
                    shown.append(tile);
            return shown;
        };
        ASSERT_TRUE(processEventsUntil([&] { return tiles().size() == 2; }));
        QStringList asked;
        tab.askYes = [&](const QString& name) {
            asked.append(name);
            return c.answer;
        };
        // The older backup, listed second.
        const BackupInfo chosen = tab.state().backups().at(1);
        // Tile 1 is paired with entry 1 of the state's list, which relies on tiles being drawn in
        // list order. The entry is kept as a copy, so it stays usable after the restore redraws
        // the tab.
        QWidget* tile = tiles().at(1);
        QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return !asked.isEmpty(); }));
        EXPECT_EQ(asked, QStringList{chosen.name});
        if (c.restores) {
            ASSERT_TRUE(processEventsUntil([&] { return !replaced.isEmpty(); }, 20000));
            EXPECT_EQ(replaced, QStringList{chosen.path});
            EXPECT_TRUE(tab.state().isBusy()) << "the business closes next; the tab stays busy till then";
        } else {
            // In these cases there is no event to wait for, so pending work is run first;
            // otherwise the checks could pass merely by being early.
            settle();
            QApplication::processEvents();
            EXPECT_TRUE(replaced.isEmpty());
            EXPECT_FALSE(tab.state().isBusy());
        }
        // The callback refers to `asked`, which is declared after the tab and so destroyed before
        // it. Clearing it keeps the tab from holding a callback to a dead local.
        tab.askYes = {};
        settle();
        // The files outlive the tab. Left in place, the two from "yes" would make four tiles in
        // "no", and the wait for exactly two would fail.
        for (const QString& made : QDir(tab.state().backupsFolder()).entryList({QStringLiteral("*.db")}, QDir::Files))
            QFile::remove(QDir(tab.state().backupsFolder()).filePath(made));
    }
}

// The hosting switch, clicked on and off again and again: the tab draws itself anew after each
// click has finished with the switch, which shows the new position each time.
TEST_F(PasswordDatabaseGuiTest, ClickingTheHostingSwitchRedrawsTheTabAfterTheClick)
{
    _DatabaseTab tab(tabEnv());
    showTab(tab);
    // The starting position is read from the state, so the test does not depend on the default.
    bool expected = tab.state().hostEnabled();
    // The switch of the latest drawing, once it is on screen.
    const auto shownToggle = [&]() -> _Toggle* {
        _Toggle* shown = nullptr;
        // Earlier switches may still be children of the tab, hence the visibility test. If none
        // appears in time the result stays null, and the caller's ASSERT reports it.
        processEventsUntil([&] {
            for (_Toggle* toggle : tab.findChildren<_Toggle*>(QStringLiteral("hostToggle")))
                if (toggle->isVisible())
                    shown = toggle;
            return shown != nullptr;
        });
        return shown;
    };
    // Four clicks cover both directions twice; starting from on, the positions are off, on, off,
    // on.
    for (int click = 0; click < 4; ++click) {
        SCOPED_TRACE(click);
        // Looked up anew for each click, because the redraw after the previous one replaces the
        // switch and the old pointer must not be used again.
        _Toggle* toggle = shownToggle();
        ASSERT_TRUE(toggle);
        ASSERT_EQ(toggle->toggle()->isChecked(), expected);
        QTest::mouseClick(toggle->toggle(), Qt::LeftButton, {}, toggle->toggle()->rect().center());
        expected = !expected;
        // The state has changed by the time the click returns, while the redraw waits for the
        // events processed next. Redrawing within the click would destroy the switch while it is
        // still handling the mouse.
        EXPECT_EQ(tab.state().hostEnabled(), expected);
        QApplication::processEvents();
    }
    _Toggle* toggle = shownToggle();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->toggle()->isChecked(), expected);
}

} // namespace
