// The keyboard shortcuts card with its capture rules, the languages card, the translation
// editor page, the activities tab and the about tab, offscreen, on a real business file.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/settings/activities_about_sections.h"
#include "features/settings/advance_cards.h"
#include "features/settings/languages_card_state.h"
#include "features/settings/shortcuts_model.h"
#include "features/settings/translation_editor_screen.h"
#include "features/settings/translation_editor_state.h"
#include "platform/localization/translation_seeding.h"
#include "platform/sync/sync_state.h"
#include "settings_fixture.h"
#include "ui/widgets/notification_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace advance_tabs_gui_test {

namespace {

// The event carries no text and is not an auto-repeat, so the capture rules see just the key and
// its modifiers. Tests that need a release or a repeat build the event themselves.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

// The key here is the stored 64-bit id, not the Qt key code, so callers pass a Qt key through
// KeyBinding::idForQtKey first. Modifiers left out count as not held.
KeyBinding bound(qint64 key, const QString& label, bool ctrl = false, bool shift = false)
{
    KeyBinding binding;
    binding.key = key;
    binding.label = label;
    binding.ctrl = ctrl;
    binding.shift = shift;
    return binding;
}

// Gives the tests a shown window with a notification host around a plain child widget, on top of
// the settings database fixture. Tabs are built as locals of a test body with that child as their
// host, so they are gone before TearDown releases the window. Note titles are read from the host's
// queue, which lets a test check what the user was told without looking for widgets.
class AdvanceTabsGuiTest : public SettingsFileTest {
protected:
    void SetUp() override
    {
        // The base comes up first here and goes down last in TearDown, so its environment exists
        // for as long as the widgets do.
        SettingsFileTest::SetUp();
        m_child = new QWidget;
        m_host = std::make_unique<NotificationHost>(m_child);
        m_host->resize(1200, 800);
        m_host->show();
    }
    void TearDown() override
    {
        // Work still under way is finished while the host exists, so that nothing reports to it
        // after the reset.
        settle();
        // The hook is cleared here as well, because a failed ASSERT leaves a test before its own
        // reset line.
        kv::setTranslateHook({});
        m_host.reset();
        SettingsFileTest::TearDown();
    }
    QWidget* host() const { return m_child; }
    // A tab draws its state's change a turn later and lets its old rows go on the loop.
    static void redrawn()
    {
        // Processing events does not by itself deliver deferred deletes when no event loop is
        // running, so they are sent explicitly. Without the second call, findChild could still
        // return a row that has already been replaced.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList noteTitles() const
    {
        // Titles come in queue order, so comparing the list checks both the texts and that no
        // further note was raised.
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    // Splits a shortcut map the way the capture needs it: the binding of the action itself becomes
    // the current key, and the rest become the keys it may clash with. Actions without a key are
    // dropped, since they can block nothing. For "newSale" with the defaults, Ctrl + N is
    // therefore the current key and not a rival.
    KeyCaptureState capture(const QString& id, const ShortcutMap& bindings)
    {
        ShortcutMap others;
        std::optional<KeyBinding> current;
        for (const auto& [actionId, key] : bindings) {
            if (actionId == id)
                current = key;
            else if (key)
                others.append({actionId, key});
        }
        // The looked-up action is dereferenced without a check, so the id must be a known one.
        return KeyCaptureState(*shortcutActionById(id), current, others);
    }
    std::vector<SettingRow> shortcutRows()
    {
        std::vector<SettingRow> out;
        // A row is id, tenant, setting key and value, so field 2 is the setting key. Rows keep the
        // order settingRows gives them, which the tests rely on when they take the front one as
        // the first.
        for (const SettingRow& row : settingRows())
            if (std::get<2>(row) == u"module_shortcuts")
                out.push_back(row);
        return out;
    }

private:
    QWidget* m_child = nullptr;
    std::unique_ptr<NotificationHost> m_host;
};

TEST_F(AdvanceTabsGuiTest, CtrlAloneIsIgnoredAndCtrlNIsRefusedOnlyWhereItsScopeClashes)
{
    // No stored setting means the built-in defaults, where "pos" has F2 and "newSale" has Ctrl +
    // N.
    const ShortcutMap defaults = resolveShortcuts(std::nullopt);
    KeyCaptureState state = capture(QStringLiteral("pos"), defaults);
    EXPECT_FALSE(state.onKey(press(Qt::Key_Control, Qt::ControlModifier))) << "left to the dialog";
    EXPECT_EQ(state.pending()->display(), QStringLiteral("F2"));
    EXPECT_FALSE(state.hasRefusal());
    // The return value tells whether the key was consumed, not whether it was accepted. A clash is
    // consumed and then shows up as a refusal.
    EXPECT_TRUE(state.onKey(press(Qt::Key_N, Qt::ControlModifier)));
    EXPECT_EQ(state.refusalKey(), QStringLiteral("shortcutAlreadyUsed")) << "New Sale holds it";
    EXPECT_EQ(state.pending()->display(), QStringLiteral("F2")) << "the last accepted key stays";

    // The own key again is accepted.
    KeyCaptureState again = capture(QStringLiteral("newSale"), defaults);
    // The action's own key is not among the others, so it cannot clash with itself.
    EXPECT_TRUE(again.onKey(press(Qt::Key_N, Qt::ControlModifier)));
    EXPECT_FALSE(again.hasRefusal());
    EXPECT_EQ(again.pending()->display(), QStringLiteral("Ctrl + N"));
}

TEST_F(AdvanceTabsGuiTest, ABareLetterNeedsAModifierWhileFunctionAndNavigationKeysStandAlone)
{
    // The steps share one state on purpose: a refusal must keep the old key, and the next good key
    // must clear the refusal.
    KeyCaptureState state = capture(QStringLiteral("sales"), resolveShortcuts(std::nullopt));
    EXPECT_TRUE(state.onKey(press(Qt::Key_K)));
    EXPECT_EQ(state.refusalKey(), QStringLiteral("shortcutNeedsModifier"));
    EXPECT_EQ(state.refusalText(),
              BuiltinCatalogue::instance().ownText(QStringLiteral("en"), QStringLiteral("shortcutNeedsModifier")));
    EXPECT_EQ(state.pending()->display(), QStringLiteral("F3"));
    EXPECT_TRUE(state.onKey(press(Qt::Key_F7)));
    EXPECT_FALSE(state.hasRefusal());
    EXPECT_EQ(state.pending()->display(), QStringLiteral("F7"));
    // The label of a named key is shown in capitals.
    EXPECT_TRUE(state.onKey(press(Qt::Key_Home)));
    EXPECT_EQ(state.pending()->display(), QStringLiteral("HOME"));
    // These keys are passed on, not refused, so that the dialog and its buttons can still react to
    // them. The pending HOME from the step before must survive all seven.
    for (const int reserved :
         {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Delete})
        EXPECT_FALSE(state.onKey(press(reserved))) << reserved;
    EXPECT_EQ(state.pending()->display(), QStringLiteral("HOME"));
    // Only a fresh press counts. Both of these would otherwise put F8 in the place of HOME.
    EXPECT_FALSE(state.onKey(QKeyEvent(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier)));
    EXPECT_FALSE(state.onKey(QKeyEvent(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier, QString(), true))) << "a repeat";
}

TEST_F(AdvanceTabsGuiTest, AClashIsNamedInTheUsersLanguageAndScopesDecideWhatClashes)
{
    const ShortcutMap defaults = resolveShortcuts(std::nullopt);
    // Ctrl + Shift + N belongs to New Purchase by default, so taking it for New Sale is refused
    // with that action's name.
    KeyCaptureState newSale = capture(QStringLiteral("newSale"), defaults);
    newSale.onKey(press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(newSale.refusalText(), QStringLiteral("Already used by New Purchase. Pick another key."));
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    // The same state object now answers in the other language, so the sentence is put together
    // when it is asked for and not when the key was pressed.
    EXPECT_EQ(newSale.refusalText(), QStringLiteral("قبلاً توسط خرید جدید استفاده شده است. کلید دیگری انتخاب کنید."));
    kv::setTranslateHook({});

    // The next captures press the same keys, Ctrl + Shift + A, for two actions whose scopes
    // differ. The holder sits in sale_form, so the first is refused and the second passes.
    KeyCaptureState saveSale = capture(QStringLiteral("saveSale"), defaults);
    saveSale.onKey(press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(saveSale.refusalKey(), QStringLiteral("shortcutAlreadyUsed")) << "newCustomer, the same sale_form scope";
    KeyCaptureState savePos = capture(QStringLiteral("savePos"), defaults);
    savePos.onKey(press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(savePos.hasRefusal()) << "pos_screen and sale_form differ";
    // A global shortcut may not take Ctrl + S: refused in the name of the first holder.
    KeyCaptureState pos = capture(QStringLiteral("pos"), defaults);
    // A global scope overlaps each form's scope, so a key that several screens may share among
    // themselves is closed to a global action.
    pos.onKey(press(Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(pos.refusalText(), QStringLiteral("Already used by Save POS sale. Pick another key."));
    EXPECT_TRUE(shortcutScopesOverlap(QStringLiteral("global"), QStringLiteral("sale_form")));
    EXPECT_TRUE(shortcutScopesOverlap(QStringLiteral("sale_form"), QStringLiteral("sale_form")));
    EXPECT_FALSE(shortcutScopesOverlap(QStringLiteral("sale_form"), QStringLiteral("purchase_form")));
}

TEST_F(AdvanceTabsGuiTest, TheCardInsertsTheFirstRowUpdatesTheSmallestIdAndQueuesEachWrite)
{
    ShortcutsCardState state(env());
    // Loading runs in the background, so the state is settled before the first change. A change
    // made earlier could start from bindings that have not been read yet.
    state.load();
    ASSERT_TRUE(settle());
    state.applyCapture(QStringLiteral("pos"), bound(KeyBinding::idForQtKey(Qt::Key_F7), QStringLiteral("F7")));
    ASSERT_TRUE(settle());
    auto rows = shortcutRows();
    ASSERT_EQ(rows.size(), 1u);
    const QString id = std::get<0>(rows.front());
    // The expected map starts from the defaults and changes its first entry, which is "pos". That
    // order matters, because the JSON is compared as text.
    ShortcutMap expected = resolveShortcuts(std::nullopt);
    expected[0].second = bound(KeyBinding::idForQtKey(Qt::Key_F7), QStringLiteral("F7"));
    const QString json = encodeShortcuts(expected);
    // The whole map is stored, not just the changed key, so "sales" follows with its default.
    // Function key ids run in sequence: F2 ends in 346, F3 in 347, and F7 is five above F2 at 351.
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\"pos\":{\"key\":4294969351,\"label\":\"F7\"},\"sales\":{\"key\":4294969347,")))
        << json.toStdString();
    EXPECT_EQ(rows, (std::vector<SettingRow>{{id, tenant, QStringLiteral("module_shortcuts"), json}}));
    EXPECT_EQ(state.binding(QStringLiteral("pos"))->display(), QStringLiteral("F7"));
    // One stored change asks for one push.
    EXPECT_EQ(pushes, 1);

    // A second row with a larger id is left alone; the clear writes null into the first.
    setting(QStringLiteral("zzz-later"), QStringLiteral("module_shortcuts"), QStringLiteral("{}"));
    state.clear(QStringLiteral("pos"));
    ASSERT_TRUE(settle());
    // A cleared shortcut is kept as an explicit null. Leaving the entry out would not record that
    // the user wants no key here.
    expected[0].second = std::nullopt;
    const QString cleared = encodeShortcuts(expected);
    EXPECT_TRUE(cleared.startsWith(QStringLiteral("{\"pos\":null,")));
    EXPECT_EQ(shortcutRows(),
              (std::vector<SettingRow>{
                  {id, tenant, QStringLiteral("module_shortcuts"), cleared},
                  {QStringLiteral("zzz-later"), tenant, QStringLiteral("module_shortcuts"), QStringLiteral("{}")}}));
    EXPECT_FALSE(state.binding(QStringLiteral("pos")));
    // Each write is queued as an "update", even the first, which inserted the row. The setting's
    // JSON travels as a string inside the JSON payload, so its quotes are escaped. The row planted
    // by the test itself is not in the queue.
    EXPECT_EQ(
        outboxRows(),
        (std::vector<OutboxRow>{
            {tenant, QStringLiteral("pos_settings"), id, QStringLiteral("update"),
             payload(id, QStringLiteral("module_shortcuts"), QString(json).replace(QStringLiteral("\""), QStringLiteral("\\\""))),
             QStringLiteral("pending")},
            {tenant, QStringLiteral("pos_settings"), id, QStringLiteral("update"),
             payload(id, QStringLiteral("module_shortcuts"),
                     QString(cleared).replace(QStringLiteral("\""), QStringLiteral("\\\""))),
             QStringLiteral("pending")},
        }));

    // Restoring writes the full default map into the same row instead of deleting it, so "pos"
    // goes from null back to F2.
    state.restoreDefaults();
    ASSERT_TRUE(settle());
    const QString defaults = std::get<3>(shortcutRows().front()).value();
    EXPECT_TRUE(defaults.contains(QStringLiteral("\"pos\":{\"key\":4294969346,\"label\":\"F2\"}")));
    EXPECT_TRUE(defaults.contains(QStringLiteral("\"newSale\":{\"key\":110,\"label\":\"N\",\"ctrl\":true}")));
    // Three writes, the rebind, the clear and the restore, make three pushes.
    EXPECT_EQ(pushes, 3);
}

TEST_F(AdvanceTabsGuiTest, AStoredKeyZeroGivesTheDefaultAndAStoredNullNoKey)
{
    // The two entries look alike but mean different things: key 0 is no usable binding and falls
    // back to the default, while null is the user's choice to have no key.
    setting(QStringLiteral("s1"), QStringLiteral("module_shortcuts"),
            QStringLiteral("{\"pos\":{\"key\":0,\"label\":\"X\"},\"sales\":null}"));
    ShortcutsCardState state(env());
    state.load();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.binding(QStringLiteral("pos"))->display(), QStringLiteral("F2"));
    EXPECT_FALSE(state.binding(QStringLiteral("sales")));
}

TEST_F(AdvanceTabsGuiTest, WithoutTheEditRightTheRowsAreDisabledAndAWriteDoesNothing)
{
    // The right is taken away before the tab is built, so its rows are drawn disabled from the
    // start.
    viewOnly();
    _ShortcutsTab tab(env(), host());
    ASSERT_TRUE(settle());
    // Counted after loading and before the attempts, so a later difference could come only from
    // them.
    const auto before = rowCounts();
    EXPECT_FALSE(tab.state().mayEditRows());
    for (QToolButton* button : tab.findChildren<QToolButton*>(QStringLiteral("changeKey")))
        EXPECT_FALSE(button->isEnabled());
    // No dialog is opened, so a caller has to expect a null pointer here.
    EXPECT_EQ(tab.rebind(QStringLiteral("pos")), nullptr);
    // This calls the state directly, past the disabled buttons, to show that the state holds back
    // the write by itself.
    tab.state().restoreDefaults();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowCounts(), before);
    // The attempt to rebind and the attempt to restore leave one refusal between them.
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(pushes, 0);
}

TEST_F(AdvanceTabsGuiTest, TheCaptureDialogClosesOnEscapeWithTheOldKeyAndSavesThePendingOne)
{
    _ShortcutsTab tab(env(), host());
    tab.show();
    ASSERT_TRUE(settle());
    _KeyCaptureDialog* dialog = tab.rebind(QStringLiteral("sales"));
    ASSERT_NE(dialog, nullptr);
    // The dialog is deleted once it closes. The guarded pointer turns null at that moment, which
    // gives the waits below something to watch.
    QPointer<_KeyCaptureDialog> alive(dialog);
    // One dim layer lies over the window while the dialog is open. It is looked up from the
    // window, because it need not be a child of the tab.
    EXPECT_EQ(tab.window()->findChildren<QWidget*>(QStringLiteral("dialogBarrier")).size(), 1);

    EXPECT_EQ(tab.window(), host()->window());
    EXPECT_TRUE(dialog->saveButton()->isEnabled()) << "Save is on from the start for a shortcut that has a key";
    // The refused letter leaves the dialog open with a refusal showing, so the Escape that follows
    // also covers leaving from that state.
    QTest::keyClick(dialog->captureBox(), Qt::Key_K);
    EXPECT_TRUE(dialog->state().hasRefusal());
    QTest::keyClick(dialog->captureBox(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !alive; }));
    ASSERT_TRUE(settle());
    // The dim layer is removed by a deferred delete, which has to be delivered before the search
    // for it can come back empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tab.window()->findChild<QWidget*>(QStringLiteral("dialogBarrier")), nullptr) << "the dim goes with the dialog";
    EXPECT_TRUE(shortcutRows().empty()) << "nothing stored";
    EXPECT_EQ(tab.state().binding(QStringLiteral("sales"))->display(), QStringLiteral("F3"));

    dialog = tab.rebind(QStringLiteral("sales"));
    // The guard must be moved to the new dialog; it turned null with the first one.
    alive = dialog;
    // F9 is only pending at this point. It reaches the stored setting through the Save button, not
    // through the key press.
    QTest::keyClick(dialog->captureBox(), Qt::Key_F9);
    QTest::keyClick(dialog->captureBox(), Qt::Key_Return);
    EXPECT_TRUE(alive) << "Enter captures nothing and saves nothing";
    dialog->saveButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !alive; }));
    ASSERT_TRUE(settle());
    redrawn();
    EXPECT_EQ(tab.state().binding(QStringLiteral("sales"))->display(), QStringLiteral("F9"));
    // The chip is looked up after the redraw, because a change of state replaces the rows and an
    // earlier pointer would be left dangling.
    auto* chip = tab.findChild<QWidget*>(QStringLiteral("shortcutRow_sales"))->findChild<QPushButton*>(QStringLiteral("keyChip"));
    EXPECT_EQ(chip->text(), QStringLiteral("F9"));

    tab.state().clear(QStringLiteral("sales"));
    ASSERT_TRUE(settle());
    redrawn();
    // The row is fetched again for the same reason. With no key left, the chip says so in words
    // and there is nothing more to clear.
    QWidget* row = tab.findChild<QWidget*>(QStringLiteral("shortcutRow_sales"));
    EXPECT_EQ(row->findChild<QPushButton*>(QStringLiteral("keyChip"))->text(), QStringLiteral("Not set"));
    EXPECT_FALSE(row->findChild<QToolButton*>(QStringLiteral("clearKey"))->isEnabled());
}

// A Dari or Pashto screen lists each language by its own name, without the English one and its code.
TEST_F(AdvanceTabsGuiTest, TheLanguagesCardShowsTheEnglishNamesToAnEnglishReaderOnly)
{
    seedDefaultTranslations(db());
    for (const char* reading : {"en", "fa", "ps"}) {
        // The interface language is global, so it is set before the tab is built and put back to
        // English after the loop.
        kv::setInterfaceLanguage(QString::fromLatin1(reading));
        _LanguagesTab tab(env(), host());
        ASSERT_TRUE(settle());
        QWidget* english = tab.findChild<QWidget*>(QStringLiteral("languageRow_en"));
        ASSERT_NE(english, nullptr) << reading;
        const auto* name = english->findChild<QLabel*>(QStringLiteral("languageEnglishName"));
        // The label has to be missing altogether for the other readers, not merely hidden or
        // empty, so the check is whether it can be found.
        EXPECT_EQ(name != nullptr, QString::fromLatin1(reading) == u"en") << reading;
        if (name) {
            EXPECT_EQ(name->text(), QStringLiteral("English (en)"));
        }
    }
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

TEST_F(AdvanceTabsGuiTest, TheLanguagesCardShowsFlagsTheActivePillAndOffersNothingToAViewer)
{
    seedDefaultTranslations(db());
    // German is added without a flag, which is what makes the globe appear below. The last
    // argument names the table that the statement changes.
    db().customStatement(
        QStringLiteral("INSERT INTO languages (id, code, name_en, name_native) VALUES ('l-de', 'de', 'German', 'Deutsch')"), {},
        {QStringLiteral("languages")});
    // The language is chosen before the tab is built, and it decides which row gets the pill and
    // loses its delete action.
    language = QStringLiteral("fa");
    {
        _LanguagesTab tab(env(), host());
        ASSERT_TRUE(settle());
        QWidget* de = tab.findChild<QWidget*>(QStringLiteral("languageRow_de"));
        ASSERT_NE(de, nullptr);
        EXPECT_EQ(de->findChild<QLabel*>(QStringLiteral("languageFlag"))->text(), QStringLiteral("🌐"));
        EXPECT_EQ(de->findChild<QLabel*>(QStringLiteral("languageEnglishName"))->text(), QStringLiteral("German (de)"));
        // Two kinds of protection differ here: English has no delete button at all, while the
        // active language has one that is disabled.
        EXPECT_EQ(
            tab.findChild<QWidget*>(QStringLiteral("languageRow_en"))->findChild<QToolButton*>(QStringLiteral("deleteLanguage")),
            nullptr);
        QWidget* fa = tab.findChild<QWidget*>(QStringLiteral("languageRow_fa"));
        EXPECT_FALSE(fa->findChild<QToolButton*>(QStringLiteral("deleteLanguage"))->isEnabled());
        EXPECT_NE(fa->findChild<QLabel*>(QStringLiteral("activePill")), nullptr);
        EXPECT_NE(tab.findChild<QPushButton*>(QStringLiteral("addLanguageButton")), nullptr);
        tab.findChild<QWidget*>(QStringLiteral("languageRow_ps"))
            ->findChild<QToolButton*>(QStringLiteral("editTranslations"))
            ->click();
        // Navigation is only recorded by the fixture, so the route can be compared without opening
        // the editor page.
        EXPECT_EQ(visited, QStringList{QStringLiteral("/settings/translations/ps")});
    }
    // The first tab ended with its block above, so this change of rights meets a newly built one.
    viewOnly();
    _LanguagesTab tab(env(), host());
    ASSERT_TRUE(settle());
    EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("addLanguageButton")), nullptr);
    EXPECT_TRUE(tab.findChildren<QToolButton*>(QStringLiteral("editTranslations")).isEmpty());
    EXPECT_TRUE(tab.findChildren<QToolButton*>(QStringLiteral("deleteLanguage")).isEmpty());
    // A viewer may still choose a language. Four rows are listed, en, fa, ps and de, and the
    // active one needs no select button, which leaves three.
    EXPECT_EQ(tab.findChildren<QPushButton*>(QStringLiteral("selectLanguage")).size(), 3);
}

TEST_F(AdvanceTabsGuiTest, TheAddDialogShowsARefusalAndStaysOpen)
{
    seedDefaultTranslations(db());
    _LanguagesTab tab(env(), host());
    ASSERT_TRUE(settle());
    auto* dialog = qobject_cast<_AddLanguageDialog*>(tab._showAddLanguageDialog());
    ASSERT_NE(dialog, nullptr);
    // The guard tells a dialog that stayed open from one that closed and was deleted.
    QPointer<QDialog> alive(dialog);
    // The code is typed in capitals, and the refusal names it in small letters, so it is
    // normalised before it is compared. "FA" cannot slip in beside "fa".
    dialog->codeField()->setText(QStringLiteral("FA"));
    dialog->englishField()->setText(QStringLiteral("Dari"));
    dialog->createButton()->click();
    ASSERT_TRUE(settle());
    // This must be a fatal check, since the lines below go on using the same dialog.
    ASSERT_TRUE(alive);
    EXPECT_EQ(dialog->refusalLabel()->text(), QStringLiteral("A language with the code \"fa\" already exists."));
    dialog->codeField()->setText(QStringLiteral("de"));
    dialog->englishField()->setText(QStringLiteral("German"));
    dialog->createButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !alive; }));
    ASSERT_TRUE(settle());
    // The list holds one title, so the earlier refusal was shown in the dialog alone and raised no
    // note.
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("Language \"de\" added successfully")});
    // The tab draws the new row on a later turn of the loop, once the list has been read again.
    EXPECT_TRUE(processEventsUntil([&] { return tab.findChild<QWidget*>(QStringLiteral("languageRow_de")) != nullptr; }));
}

TEST_F(AdvanceTabsGuiTest, TheAddDialogsHintsSpeakTheUsersLanguage)
{
    seedDefaultTranslations(db());
    _LanguagesTab tab(env(), host());
    ASSERT_TRUE(settle());
    // Each call opens a new dialog, so its hints are made under the hook in force at that time.
    // The texts are copied out before the dialog is closed and left for deletion.
    const auto hints = [&] {
        auto* dialog = qobject_cast<_AddLanguageDialog*>(tab._showAddLanguageDialog());
        QStringList out;
        for (QLineEdit* field : {dialog->codeField(), dialog->englishField(), dialog->nativeField(), dialog->flagField()})
            out << field->placeholderText();
        dialog->close();
        dialog->deleteLater();
        return out;
    };
    EXPECT_EQ(hints(), (QStringList{QStringLiteral("e.g., fr, de, ur"), QStringLiteral("e.g., French"), QStringLiteral("e.g., Français"),
                                    QStringLiteral("e.g., 🇫🇷")}));
    // The range goes beyond plain A to Z to take in accented letters. The "ç" of "Français" is
    // U+00E7, so an example left untranslated would be caught by that letter as well.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z\\x{00C0}-\\x{024F}]"));
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    for (const char* language : {"fa", "ps"}) {
        SCOPED_TRACE(language);
        const QString code = QString::fromLatin1(language);
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        const QStringList shown = hints();
        // Fatal, because the fourth hint is indexed further down.
        ASSERT_EQ(shown.size(), 4);
        // Each hint is taken by value, since the typed codes are cut out of it before the search
        // for leftover Latin letters.
        for (QString hint : shown) {
            SCOPED_TRACE(hint.toStdString());
            EXPECT_TRUE(hint.contains(arabic));
            // Only the codes a user types stay in Latin letters.
            for (const char* typed : {"fr", "de", "ur"})
                hint.remove(QString::fromLatin1(typed));
            EXPECT_FALSE(hint.contains(latin));
        }
        // The flag example is the same in each language, as it stands for itself.
        EXPECT_TRUE(shown[3].contains(QStringLiteral("🇫🇷")));
    }
    kv::setTranslateHook({});
}

TEST_F(AdvanceTabsGuiTest, TheEditorPageListsFifteenRowsSearchesAndSaves)
{
    seedDefaultTranslations(db());
    TranslationEditorScreen page(env(), QStringLiteral("fa"), host());
    page.resize(1200, 760);
    page.show();
    // The page reads its rows in the background, and neither the fields nor the counts mean
    // anything until that is done.
    ASSERT_TRUE(processEventsUntil([&] { return page.state().isLoaded(); }));
    ASSERT_TRUE(settle());
    // There are more texts than one page holds, so a full first page shows exactly fifteen fields.
    EXPECT_EQ(page.findChildren<QLineEdit*>(QStringLiteral("translationField")).size(), 15);
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("editorTitle"))->text(), QStringLiteral("دری — Translation Editor"));
    // The search ignores letter case: the capitals still have to find at least one row.
    page.searchField()->setText(QStringLiteral("SAVEALL"));
    const auto fields = page.findChildren<QLineEdit*>(QStringLiteral("translationField"));
    ASSERT_FALSE(fields.isEmpty());
    const int total = page.state().total();
    // Both markers are the same %1, so a single value fills them: a total of 40 gives "40/40". The
    // counter thus has to report each text as filled, and over the whole catalogue, not just the
    // rows found.
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("filledCount"))->text(), QStringLiteral("%1/%1").arg(total));
    QLineEdit* field = fields.front();
    field->setFocus();
    // Selecting the old text makes the typed text replace it instead of being added to it.
    field->selectAll();
    // Typed as one key press carrying the text, as an input method delivers it.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("همه را نگه دار"));
    QApplication::sendEvent(field, &typed);
    ASSERT_EQ(field->text(), QStringLiteral("همه را نگه دار"));
    page.saveButton()->click();
    // Saving finishes later, so the note and the database are looked at only once the saving flag
    // has dropped.
    ASSERT_TRUE(processEventsUntil([&] { return !page.state().isSaving(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("Translations saved")});
    // The first field belongs to the first key of the state's current slice, so that key is used
    // to read the stored value back. This ties the edited field to the row that was written.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT value FROM translations WHERE language_code = 'fa' AND key = ?"),
                                {page.state().slice().rows.front()})
                  .scalar()
                  .toText(),
              QStringLiteral("همه را نگه دار"));
    page.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    EXPECT_EQ(visited, QStringList{QStringLiteral("/settings")});
}

TEST_F(AdvanceTabsGuiTest, TheActivitiesTabFollowsTheSyncState)
{
    SyncStateHolder holder;
    int syncs = 0;
    // The environment is a local copy, changed before the section is built from it. The holder and
    // the counter are declared earlier and so outlive the section that uses them.
    SettingsEnvironment e = env();
    e.syncState = &holder;
    e.syncNow = [&] { ++syncs; };
    _ActivitiesSection section(e, host());
    section.show();
    EXPECT_EQ(section.lastSyncLabel()->text(), QStringLiteral("Never"));
    // isVisibleTo asks whether the notice would show if the section did. The answer does not
    // depend on whether the windows around it are on screen.
    EXPECT_FALSE(section.pendingNotice()->isVisibleTo(&section));
    section.syncButton()->click();
    EXPECT_EQ(syncs, 1);
    SyncState state;
    state.status = SyncStatus::syncing;
    state.pendingCount = 3;
    // The checks follow without a turn of the event loop, so the section has to take over a new
    // state within this call.
    holder.setState(state);
    EXPECT_FALSE(section.syncButton()->isEnabled());
    EXPECT_TRUE(section.pendingNotice()->isVisibleTo(&section));
    EXPECT_EQ(section.pendingLabel()->text(), QStringLiteral("operations pending sync"));
    // The way back matters as much: the button has to be enabled again and the notice hidden, not
    // merely left as they were.
    state.status = SyncStatus::idle;
    state.pendingCount = 0;
    state.lastSyncAt = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    holder.setState(state);
    EXPECT_TRUE(section.syncButton()->isEnabled());
    EXPECT_EQ(section.lastSyncLabel()->text(), QStringLiteral("2025-03-05 09:07"));
    EXPECT_FALSE(section.pendingNotice()->isVisibleTo(&section));
    // Losing the cloud link disables the button even though a last sync is known and nothing is
    // running.
    state.status = SyncStatus::unlinked;
    holder.setState(state);
    EXPECT_FALSE(section.syncButton()->isEnabled());
}

TEST_F(AdvanceTabsGuiTest, TheAboutTabShowsTheTenantAndTheDocumentOfTheLanguageAndALinkNothingOpensChangesNothing)
{
    // The fixture's opener now reports failure for each link but still records the address, so the
    // clicks can be checked.
    linksOpen = false;
    // One version, the build's: the one the business list's footer shows.
    const QString before = QCoreApplication::applicationVersion();
    // The version belongs to the application object, so it is set before the section reads it, and
    // the old value is put back afterwards.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.4.2"));
    {
        _AboutSection about(env(), host());
        QStringList values;
        for (QLabel* value : about.findChildren<QLabel*>(QStringLiteral("infoValue")))
            values << value->text();
        EXPECT_EQ(values, (QStringList{QStringLiteral("Kestrovan v0.4.2"), tenant}));
        // Restored as soon as the labels have been read and ahead of the fatal check below, which
        // could otherwise leave the test with the altered version in place.
        QCoreApplication::setApplicationVersion(before);
        const auto links = about.findChildren<QPushButton*>(QStringLiteral("aboutContactLink"));
        ASSERT_EQ(links.size(), 2);
        // The count of child widgets is taken before the clicks. If it is unchanged afterwards, no
        // error label or message was added to the tab.
        const int children = int(about.findChildren<QWidget*>().size());
        links[0]->click();
        links[1]->click();
        EXPECT_EQ(openedLinks,
                  (QStringList{QStringLiteral("https://kestrovan.example"), QStringLiteral("mailto:info@kestrovan.example")}));
        EXPECT_EQ(int(about.findChildren<QWidget*>().size()), children);
        EXPECT_TRUE(noteTitles().isEmpty());
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("aboutTitle"))->text(), QStringLiteral("About Kestrovan"));
    }
    // A second section is built for the new language; the first one ended with its block.
    language = QStringLiteral("fa");
    _AboutSection about(env(), host());
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("aboutTitle"))->text(), QStringLiteral("دربارهٔ کستروان"));
}

TEST_F(AdvanceTabsGuiTest, TheAboutPageTakesItsCompactSizesWheneverTheWindowNarrowsBelow700AndLeavesThemWhenItWidens)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The section sits inside a window of its own here, not in the fixture's host, so the test can
    // size that window freely. Its parent deletes it.
    auto* about = new _AboutSection(env(), &window);
    layout->addWidget(about);
    const auto title = [&] {
        QLabel* label = about->findChild<QLabel*>(QStringLiteral("aboutTitle"));
        // A font set by style may be applied only when the widget is polished, so that is forced
        // before the size is read.
        label->ensurePolished();
        return label->font().pixelSize();
    };
    // Half pixels are kept as points, three quarters of a pixel each.
    const auto points = [&](const QString& name) {
        // Sizes with half pixels have to be read in points, because a pixel size is a whole
        // number: 13.5 pixels become 10.125 points.
        QLabel* label = about->findChild<QLabel*>(name);
        label->ensurePolished();
        return label->font().pointSizeF();
    };
    const auto heading = [&] { return points(QStringLiteral("aboutHeadingText")); };
    const auto margin = [&] {
        // The outer margin belongs to the layout around the content widget, so it is read from the
        // parent and not from the content itself.
        return about->findChild<QWidget*>(QStringLiteral("aboutContent"))->parentWidget()->layout()->contentsMargins().left();
    };
    // Width of the window, then the compact flag, title size and outer margin it gives.
    struct Case {
        int width;
        bool compact;
        int title;
        int margin;
    };
    // The widths alternate between wide and narrow, so each resize crosses the border in one
    // direction or the other. 699 and 700 mark it exactly: 700 is still wide. The last case shows
    // that the wide sizes return after a compact spell.
    const Case cases[] = {
        {1200, false, 22, 24}, {699, true, 19, 16}, {700, false, 22, 24}, {420, true, 19, 16}, {1366, false, 22, 24},
    };
    // The two reference sizes are measured first, one on each side of the border, and serve the
    // cases below. In points they are 12.375 for the wide heading and 11.625 for the compact one.
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    const double wideHeading = heading();
    window.resize(640, 700);
    QApplication::processEvents();
    const double compactHeading = heading();
    EXPECT_DOUBLE_EQ(wideHeading, 16.5 * 0.75);
    EXPECT_DOUBLE_EQ(compactHeading, 15.5 * 0.75);
    EXPECT_DOUBLE_EQ(points(QStringLiteral("aboutParagraph")), 13.5 * 0.75) << "paragraphs at 13.5 px";
    for (const Case& c : cases) {
        // The same section lives through all the cases, so a size that was set once and not taken
        // back would show up in the next one.
        window.resize(c.width, 700);
        QApplication::processEvents();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(about->isCompact(), c.compact);
        EXPECT_EQ(title(), c.title);
        EXPECT_DOUBLE_EQ(heading(), c.compact ? compactHeading : wideHeading);
        EXPECT_EQ(margin(), c.margin);
    }
}

} // namespace

} // namespace advance_tabs_gui_test
