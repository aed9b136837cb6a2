/*
 * Checks the role editor from its data up to its pixels. First come the fixed sections of the
 * permission catalogue and the screen state without any widget, where a draft is opened and its
 * ticks follow the view rule. Then the real screen is driven for reading, duplicating, creating
 * and deleting roles, with results read from the state, the notes and the database. Most widget
 * lookups are repeated after each action, because opening or closing a role can replace the editor
 * and leave older pointers dangling.
 */
#include "base/permission_catalogue.h"
#include "domain/users/staff_actor.h"
#include "features/users/roles_screen.h"
#include "session/auth/role_service.h"
#include "ui/theme/app_theme.h"
#include "users_fixture.h"

#include <QApplication>
#include <QImage>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace roles_screen_test {

namespace {

// Throws on an unknown route, so a misspelt one fails the test instead of yielding some other
// section.
const RoleSection& section(const QString& route)
{
    for (const RoleSection& s : roleSections())
        if (s.route == route)
            return s;
    throw std::logic_error("no such section");
}

// Builds a role in memory only; nothing reaches the database. Fields not set here keep their
// defaults, so a test that needs a system role sets isSystem itself.
Role customRole(const QString& id, const QString& name, const QString& permissions, std::optional<QString> description = {})
{
    Role role;
    role.id = id;
    role.name = name;
    role.permissions = permissions;
    role.description = std::move(description);
    return role;
}

TEST(RoleSections, HoldEveryCatalogueModuleOnceInTheFixedOrder)
{
    // Route and number of modules for each section, in display order. Moving a module to another
    // section changes two of these counts.
    const std::pair<const char*, int> expected[]
        = {{"/dashboard", 10}, {"/accounts", 4},  {"/journal", 1},    {"/sales", 5},        {"/purchases", 3},
           {"/products", 9},   {"/expenses", 2},  {"/production", 4}, {"/shareholders", 4}, {"/fixed-assets", 6},
           {"/hr", 11},        {"/documents", 3}, {"/reports", 12},   {"/staff", 2},        {"/settings", 1}};
    // Must be an assertion, since the loop below indexes both lists from 0 to 14.
    ASSERT_EQ(roleSections().size(), 15);
    QSet<QString> seen;
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(roleSections()[i].route, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(roleSections()[i].modules.size(), expected[i].second) << expected[i].first;
        for (const PermModule* module : roleSections()[i].modules) {
            EXPECT_FALSE(seen.contains(QString(module->id))) << "twice: " << module->id.data();
            seen.insert(QString(module->id));
        }
    }
    // The expected counts add up to the same number: 23 in the first row, 25 in the second and 29
    // in the third make 77. With the duplicate check above, no module is counted twice.
    EXPECT_EQ(seen.size(), 77);
}

TEST(RolesScreenState, AnyActionBringsViewAndViewOffEmptiesTheModule)
{
    RolesScreenState state;
    // Opens the draft that set() changes and draft() returns; the lines below rely on it being
    // there.
    state.newRole();
    const QString sales = QStringLiteral("sales.invoices");
    state.set(sales, PermAction::edit, true);
    EXPECT_EQ(state.draft()->permissions.actions(sales), (PermActionSet{PermAction::view, PermAction::edit}));
    // Traced from {view, edit}: ticking add gives {view, add, edit}, and unticking it returns to
    // {view, edit}. Only view has power over the other actions when it is taken away.
    state.set(sales, PermAction::add, true);
    state.set(sales, PermAction::add, false);
    EXPECT_EQ(state.draft()->permissions.actions(sales), (PermActionSet{PermAction::view, PermAction::edit}))
        << "unticking add keeps view";
    state.set(sales, PermAction::view, false);
    EXPECT_TRUE(state.draft()->permissions.actions(sales).isEmpty()) << "unticking view clears the row";
}

TEST(RolesScreenState, SectionBoxesFollowTheirModules)
{
    RolesScreenState state;
    state.newRole();
    const RoleSection& sales = section(QStringLiteral("/sales"));
    EXPECT_EQ(state.sectionTick(sales, PermAction::view), SectionTick::empty);
    // Delete on the first of the five sales modules also brings view there. One module of five
    // then has view, which makes the section box mixed.
    state.set(QString(sales.modules[0]->id), PermAction::delete_, true);
    EXPECT_EQ(state.sectionTick(sales, PermAction::view), SectionTick::mixed);
    state.pressSection(sales, PermAction::view);
    EXPECT_EQ(state.sectionTick(sales, PermAction::view), SectionTick::empty) << "a mixed box turns off";
    // From empty, the press ticks view in the whole section, so the box goes to ticked and not to
    // mixed.
    state.pressSection(sales, PermAction::view);
    EXPECT_EQ(state.sectionTick(sales, PermAction::view), SectionTick::ticked);
    // Add is set across the section first, so that the next press on view has something to clear
    // besides view itself.
    state.pressSection(sales, PermAction::add);
    state.pressSection(sales, PermAction::view);
    EXPECT_EQ(state.sectionTick(sales, PermAction::add), SectionTick::empty) << "clearing view clears the whole section";

    // Unavailable differs from empty: the sales box above was empty and could still be pressed. It
    // is decided for each action, as the settings section shows, where add is unavailable but edit
    // is not.
    EXPECT_EQ(state.sectionTick(section(QStringLiteral("/dashboard")), PermAction::add), SectionTick::unavailable);
    EXPECT_EQ(state.sectionTick(section(QStringLiteral("/reports")), PermAction::delete_), SectionTick::unavailable);
    EXPECT_EQ(state.sectionTick(section(QStringLiteral("/settings")), PermAction::add), SectionTick::unavailable);
    EXPECT_NE(state.sectionTick(section(QStringLiteral("/settings")), PermAction::edit), SectionTick::unavailable);
}

TEST(RolesScreenState, NewRolesCopiesCountsAndSearch)
{
    RolesScreenState state;
    // The stored permissions are deliberately empty. The full set that the copy receives below
    // therefore cannot come from this text, but from the role being the administrator.
    Role admin = customRole(QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("{}"));
    admin.isSystem = true;
    state.setRoles({admin,
                    customRole(QStringLiteral("r1"), QStringLiteral("Stock keeper"), QStringLiteral("{}"),
                               QStringLiteral("Counts the shelves"))});

    state.newRole();
    // A new role is not blank: it starts with view on the dashboard, which makes one viewable
    // page, and it counts as changed before anyone touches it.
    EXPECT_EQ(viewablePageCount(state.draft()->permissions), 1);
    EXPECT_TRUE(state.draft()->permissions.actions(QStringLiteral("dashboard")).contains(PermAction::view));
    EXPECT_TRUE(state.draft()->changed);

    state.newRole(admin);
    EXPECT_EQ(state.draft()->name, QStringLiteral("Admin (copy)"));
    // The copy gets every permission as ordinary ticks but not the full-access mark, so it can be
    // narrowed afterwards.
    EXPECT_FALSE(state.draft()->isFullAccess);
    EXPECT_EQ(state.draft()->permissions, allPermissions());

    state.open(admin);
    // Both arguments are true, so the refusal comes from the role itself.
    EXPECT_FALSE(state.editingAllowed(true, true)) << "the administrator role is read-only";

    // Staff stored as super_admin are counted under admin: of the three names given, two fall to
    // admin and one to cashier.
    EXPECT_EQ(RolesScreenState::countStaff({"super_admin", "admin", "cashier"}).value(QStringLiteral("admin")), 2);

    // Outer blanks and letter case do not count in the search: "  ADM " finds the role shown as
    // Admin.
    state.setQuery(QStringLiteral("  ADM "));
    ASSERT_EQ(state.filtered().size(), 1);
    EXPECT_EQ(state.filtered()[0].id, QStringLiteral("admin")) << "found by its shown name";
    state.setQuery(QStringLiteral("shelves"));
    ASSERT_EQ(state.filtered().size(), 1);
    EXPECT_EQ(state.filtered()[0].id, QStringLiteral("r1")) << "found by its description";
}

// Fixture for the widget tests: a user is signed in before each test, and each screen is built by
// the test itself, so a test can prepare roles and staff first.
class RolesScreenTest : public UsersScreenTest {
protected:
    void SetUp() override
    {
        UsersScreenTest::SetUp();
        signInAs(QStringLiteral("Karim"), QStringLiteral("k@shop.af"));
    }
    // The screen is shown because isVisible() in Qt is false for a child whose window is hidden.
    // The caller owns the screen, and its widgets die with it.
    std::unique_ptr<RolesScreen> makeScreen()
    {
        auto screen = std::make_unique<RolesScreen>(env());
        screen->resize(1200, 800);
        screen->show();
        return screen;
    }
    // Returns null when the editor has no save button, which read-only tests rely on. Call it
    // again after each action instead of keeping the pointer, since a redrawn editor has a new
    // button.
    QPushButton* saveButton(RolesScreen& screen) { return screen.findChild<QPushButton*>(QStringLiteral("saveRole")); }
};

TEST_F(RolesScreenTest, TheAdministratorRoleOpensReadOnlyWithEverythingTicked)
{
    auto screen = makeScreen();
    ASSERT_TRUE(screen->state().roleById(QStringLiteral("admin")));
    screen->openRole(QStringLiteral("admin"));
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("roleNotice"))
                    ->text()
                    .contains(QStringLiteral("Admin always has every permission")));
    EXPECT_EQ(saveButton(*screen), nullptr) << "no footer";
    for (const PermModule& module : kPermModules)
        for (const PermAction action : kPermActions) {
            QCheckBox* box = screen->matrixBox(QString(module.id), action);
            // A box must exist exactly where the module offers the action. A missing box fails
            // here, and so does an extra one.
            ASSERT_EQ(box != nullptr, module.actions.contains(action));
            if (box) {
                EXPECT_TRUE(box->isChecked());
                EXPECT_FALSE(box->isEnabled());
            }
        }
    // Duplicating stays open on a read-only role because it leads to a new one; deleting does not.
    EXPECT_TRUE(screen->findChild<QToolButton*>(QStringLiteral("duplicateRole"))->isVisible());
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("deleteRole"))->isVisible());
    // Beside the right that decides who sees costs, the matrix says so.
    const auto notes = screen->findChildren<QLabel*>(QStringLiteral("costRightNote"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->text(), QStringLiteral("Read also shows cost prices and margins everywhere"));
}

// Duplicating or closing a role draws a new editor from within the click on a button of the old
// one: that button must outlive its own click, or the click ends on freed memory.
TEST_F(RolesScreenTest, AnEditorButtonOutlivesTheClickThatReplacesItsEditor)
{
    for (const char* button : {"duplicateRole", "closeRole"}) {
        auto screen = makeScreen();
        screen->openRole(QStringLiteral("admin"));
        // QPointer turns null by itself once the button is destroyed, so it can be tested
        // afterwards without touching freed memory.
        QPointer<QToolButton> pressed = screen->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(pressed) << button;
        QTest::mouseClick(pressed.data(), Qt::LeftButton);
        EXPECT_TRUE(pressed) << button << " was deleted inside its own click";
        // Deferred deletions wait for the event loop, which does not run here, so they are
        // delivered by hand. The button must survive up to this line and be gone after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(pressed) << button << " outlived the turn";
        // Exactly one editor may remain once the deletion has run; a second would mean that the
        // replaced one was left behind.
        const auto editors = screen->findChildren<QFrame*>(QStringLiteral("roleEditor"));
        EXPECT_EQ(editors.size(), 1) << button;
    }
    auto screen = makeScreen();
    screen->openRole(QStringLiteral("admin"));
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("duplicateRole")), Qt::LeftButton);
    ASSERT_TRUE(screen->state().draft());
    EXPECT_FALSE(screen->state().draft()->roleId) << "the copy is a new role";
}

TEST_F(RolesScreenTest, TickingInTheMatrixAndCreatingARole)
{
    auto screen = makeScreen();
    screen->findChild<QPushButton*>(QStringLiteral("newRole"))->click();
    ASSERT_TRUE(saveButton(*screen)->isEnabled()) << "a new role counts as changed";
    // The name is still empty, so this save must end in a note and leave the draft open for the
    // steps that follow.
    saveButton(*screen)->click();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Enter a role name"));

    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("roleName")), QStringLiteral("Stock keeper"));
    const QString stock = QStringLiteral("products.items");
    ASSERT_NE(screen->matrixBox(stock, PermAction::add), nullptr);
    // The row goes through these sets: add gives {view, add}, edit makes {view, add, edit}, view
    // off empties it, and the last edit gives {view, edit}. That final set is what must be found
    // in the database.
    screen->matrixBox(stock, PermAction::add)->click();
    EXPECT_TRUE(screen->matrixBox(stock, PermAction::view)->isChecked()) << "add brings view";
    screen->matrixBox(stock, PermAction::edit)->click();
    screen->matrixBox(stock, PermAction::view)->click();
    EXPECT_FALSE(screen->matrixBox(stock, PermAction::add)->isChecked()) << "view off clears the row";
    EXPECT_FALSE(screen->matrixBox(stock, PermAction::edit)->isChecked());
    screen->matrixBox(stock, PermAction::edit)->click();

    saveButton(*screen)->click();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Role saved"));
    // A new draft has no id; the save must fill it in, and the lookup below depends on it.
    ASSERT_TRUE(screen->state().draft()->roleId);
    const auto stored = db().roles().findByKey(*screen->state().draft()->roleId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Stock keeper"));
    EXPECT_EQ(decodePermissions(stored->permissions).actions(stock), (PermActionSet{PermAction::view, PermAction::edit}));
    EXPECT_FALSE(saveButton(*screen)->isEnabled()) << "the created role is open and clean";
    EXPECT_NE(screen->findChild<QPushButton*>(QStringLiteral("role_") + stored->id), nullptr) << "the live list shows it";
}

TEST_F(RolesScreenTest, ARoleHeldByStaffIsNotDeletedAndSaysHowMany)
{
    // The role is created through the service, acting as the signed-in user, before the screen is
    // built. Its id is then given to three staff, which is the number the refusal has to name.
    RoleService roles(db(), QStringLiteral("tenant-1"), staffActorFor(db(), *notifier().state().userId), clock());
    PermissionMap rights;
    rights.set(QStringLiteral("dashboard"), {PermAction::view});
    const QString id = roles.create(QStringLiteral("Packers"), {}, rights);
    for (int i = 0; i < 3; ++i)
        addUser(QStringLiteral("Packer %1").arg(i), QStringLiteral("p%1@shop.af").arg(i), id, std::nullopt);
    auto screen = makeScreen();
    screen->openRole(id);
    screen->findChild<QToolButton*>(QStringLiteral("deleteRole"))->click();
    // The confirmation question carries the role's name, and the refusal then arrives as a note,
    // with the role still in its table.
    EXPECT_EQ(m_questions.last(), QStringLiteral("Delete the role \"Packers\"? This cannot be undone."));
    EXPECT_TRUE(noteTitles().last().startsWith(QStringLiteral("3 staff are on this role"))) << noteTitles().last().toStdString();
    EXPECT_TRUE(db().roles().findByKey(id));

    Role cashier = *screen->state().roleById(QStringLiteral("cashier"));
    // Called directly and not through a button, so the rule for built-in roles has to hold inside
    // deleteRole() itself.
    screen->deleteRole(cashier);
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Built-in roles can't be deleted"));
}

TEST_F(RolesScreenTest, NothingCanBeWrittenWhileTheRightsAreLoading)
{
    auto screen = makeScreen();
    // Set after the screen was built, so the screen has to follow the change and hide its button
    // without being opened anew.
    m_rights.setLoading();
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("newRole"))->isVisible());
    screen->openRole(QStringLiteral("cashier"));
    EXPECT_EQ(saveButton(*screen), nullptr);
    EXPECT_FALSE(screen->findChild<QLineEdit*>(QStringLiteral("roleDescription"))->isEnabled());
    for (QCheckBox* box : screen->findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isEnabled());
    // Goes past the hidden button. A new draft would have changed set to true, so false shows that
    // the cashier role is still the open one.
    screen->newRole();
    EXPECT_FALSE(screen->state().draft()->changed) << "the guard keeps the open role";

    // The role is not opened again: the arrival of the rights alone must bring back the footer and
    // enable the description.
    m_rights.setPermissions(allPermissions());
    ASSERT_NE(saveButton(*screen), nullptr);
    EXPECT_TRUE(screen->findChild<QLineEdit*>(QStringLiteral("roleDescription"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QLineEdit*>(QStringLiteral("roleName"))->isEnabled()) << "a built-in role keeps its name";
}

// The application's sheet paints every push button in the accent colour; a role row is a list
// entry and must keep the page's own background, or its badge and counts cannot be read.
TEST_F(RolesScreenTest, RoleRowsKeepThePageBackgroundUnderTheApplicationTheme)
{
    // The theme belongs to the application object, which the tests in this program share, so the
    // light one is applied again at the end.
    applyTheme(*qApp, ThemeMode::Dark);
    auto screen = makeScreen();
    QApplication::processEvents();
    auto* row = screen->findChild<QPushButton*>(QStringLiteral("role_cashier"));
    ASSERT_TRUE(row);
    auto* newRole = screen->findChild<QPushButton*>(QStringLiteral("newRole"));
    ASSERT_TRUE(newRole);
    const QImage accent = newRole->grab().toImage();
    const QImage picture = row->grab().toImage();
    ASSERT_FALSE(accent.isNull());
    // Compares one pixel of each picture: the row at half height near its right edge, and the
    // button near its top left corner. Both are meant to hit background, so text drawn in those
    // places would spoil the comparison.
    EXPECT_NE(picture.pixelColor(picture.width() - 3, picture.height() / 2).rgb(), accent.pixelColor(3, 3).rgb());
    applyTheme(*qApp, ThemeMode::Light);
}

} // namespace

} // namespace roles_screen_test
