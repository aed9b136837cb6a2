/*
 * Checks the staff list, its add and edit form, the CSV export, delete with undo, and the hub that
 * holds the Staff and Role tabs. Two tests drive StaffScreenState with no database, two more feed
 * it pages from loadStaffListPage, and the rest work real widgets built over the environment of
 * UsersScreenTest. Where StaffScreenTest is the base, its SetUp has already signed in Karim, so he
 * is one row of the tenant's list. The bare state never queries by itself: the search or page is
 * set first, then a page is loaded and handed to setResult, and only then is paged() read.
 */
#include "features/users/roles_screen.h"
#include "features/users/staff_hub_screen.h"
#include "features/users/staff_list_queries.h"
#include "features/users/staff_screen.h"
#include "support/wait.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/tab_hub_shell.h"
#include "users_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The name doubles as the id, so one word identifies a user. The role is any text, which lets the
// tests use ids that no role has, such as "r-17" or "gone-role".
User staff(const QString& name, std::optional<QString> email, const QString& role, std::optional<QString> phone = {})
{
    User user;
    user.id = name;
    user.name = name;
    user.email = std::move(email);
    user.role = role;
    user.phone = std::move(phone);
    return user;
}

TEST(StaffScreenState, TheExportLeavesOutHiddenColumnsAndWritesRoleIds)
{
    // The first argument is asked for a value by key. Here it answers one key with a
    // comma-separated list of column titles, and every other key with nullopt, as if nothing had
    // been stored.
    const StaffScreenState state(
        [](const QString& key) -> std::optional<QString> {
            return key == u"hidden_cols__StaffScreenState" ? std::optional(QStringLiteral("Email,Phone")) : std::nullopt;
        },
        {});
    const QList<QStringList> rows
        = state.csvRecords({staff("Aziz", QStringLiteral("a@x.af"), "manager"), staff("Boss", std::nullopt, "r-17")});
    // The headings are a record of their own, so two users give three. The first column counts
    // from 1, and the role is written as its id: "r-17" is not turned into a label. Hiding Email
    // also means Boss's missing address leaves no blank cell.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList({"#", "Name", "Role"}));
    EXPECT_EQ(rows[1], QStringList({"1", "Aziz", "manager"}));
    EXPECT_EQ(rows[2], QStringList({"2", "Boss", "r-17"}));
    // Month and day are padded to two digits, so file names that carry the stamp sort by date.
    EXPECT_EQ(StaffScreenState::exportStamp(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
}

TEST(StaffScreenState, TheFormsRulesInOrder)
{
    StaffScreenState state({}, {});
    state.openAdd();
    // The callback plays the duplicate look-up and knows exactly one taken address, compared
    // letter by letter. No error becomes an empty string, so a passing form is compared in the
    // same way as a failing one.
    auto check = [&] {
        return state.check([](const QString& email, const QString&) { return email == u"taken@x.af"; }).value_or(QString());
    };
    // From here one field is mended at a time, so each check stops at the next rule: name, e-mail,
    // password length, duplicate address. Only the first broken rule is reported.
    EXPECT_EQ(check(), QStringLiteral("Name is required."));
    state.form().name = QStringLiteral("Aziz");
    EXPECT_EQ(check(), QStringLiteral("Email is required — it's used to log in."));
    // The spaces matter: the callback compares exactly, so the duplicate is found further down
    // only because the form trims the address before asking.
    state.form().email = QStringLiteral(" taken@x.af ");
    // Seven characters is one too few and eight is the first length that passes. The address is
    // already a taken one at this point, yet the password message comes first.
    state.form().password = QStringLiteral("1234567");
    EXPECT_EQ(check(), QStringLiteral("Password must be at least 8 characters."));
    state.form().password = QStringLiteral("12345678");
    EXPECT_EQ(check(), QStringLiteral("Another staff member already uses this email."));
    state.form().email = QStringLiteral("Taken@x.af");
    EXPECT_EQ(check(), QString()) << "another letter case is another e-mail";

    state.openEdit(staff("Boss", QStringLiteral("b@x.af"), "gone-role"));
    EXPECT_EQ(check(), QString()) << "editing needs no password";
    // With no roles given, the choices are the three built-in ones plus the role the edited user
    // already has. Without that last entry the box could not show "gone-role", although its label
    // is only "Unknown role".
    EXPECT_EQ(state.roleOptions({}), QStringList({"cashier", "manager", "admin", "gone-role"}));
    EXPECT_EQ(staffRoleLabel(QStringLiteral("gone-role"), {}), QStringLiteral("Unknown role"));
    EXPECT_TRUE(state.editingSelf(QStringLiteral("Boss")));
}

// Base of the tests that need a signed-in user: it builds the screen, finds its rows and keeps
// what the screen exported.
class StaffScreenTest : public UsersScreenTest {
protected:
    // The base class goes first, because signing in needs its database and notifier. The role is
    // left at the default of signInAs, so Karim is an admin.
    void SetUp() override
    {
        UsersScreenTest::SetUp();
        m_selfId = signInAs(QStringLiteral("Karim"), QStringLiteral("k@shop.af"));
    }
    // The callback writes into this fixture, so the screen may not outlive it; the tests hold it
    // in a local pointer. It is shown at once because isVisible() is false for any child of a
    // hidden window, which would make the visibility checks meaningless.
    std::unique_ptr<StaffScreen> makeScreen()
    {
        auto screen = std::make_unique<StaffScreen>(env(), [this](const QString& path, const QString& share) {
            m_exported.append(path);
            m_shareTexts.append(share);
        });
        screen->resize(1200, 700);
        screen->show();
        return screen;
    }
    // Rows are numbered from 1 through the whole result and not per page, so the second page
    // begins with row_16. The answer is nullptr when that row is not on the page, which the tests
    // use as a check of its own.
    QPushButton* row(StaffScreen& screen, int number)
    {
        return screen.findChild<QPushButton*>(QStringLiteral("row_%1").arg(number));
    }

    // Karim's key, for the tests about one's own account.
    QString m_selfId;
    QStringList m_exported;
    // Filled in the same call as m_exported, so equal positions in the two lists belong to one
    // export.
    QStringList m_shareTexts;
};

// The list's query: the search over name, e-mail and role id, never the phone, and not trimmed;
// another tenant's staff never.
TEST_F(StaffScreenTest, TheQuerySearchesNameEmailAndRoleIdButNotThePhone)
{
    const QString aziz = addUser(QStringLiteral("Aziz"), QStringLiteral("aziz@shop.af"), QStringLiteral("cashier"), std::nullopt);
    // addUser takes no phone, so the number is written by a second statement through a companion
    // that sets only that field.
    UsersCompanion phone;
    phone.phone = std::optional(QStringLiteral("+93791234567"));
    db().users().update(phone, QStringLiteral("\"id\" = ?"), {aziz});
    addUser(QStringLiteral("Boss"), std::nullopt, QStringLiteral("super_admin"), std::nullopt);
    // Neither the name nor the role of Zahra contains "admin"; only her e-mail does, and in
    // capitals.
    addUser(QStringLiteral("Zahra"), QStringLiteral("z@ADMIN.af"), QStringLiteral("manager"), std::nullopt);
    // This user would match "ADMIN" by name and by role, so the tenant filter alone keeps it out
    // of the results.
    addUser(QStringLiteral("Admin elsewhere"), std::nullopt, QStringLiteral("admin"), std::nullopt, {}, QStringLiteral("tenant-2"));
    struct Case {
        const char* search;
        QStringList expected;
        const char* why;
    };
    const Case cases[] = {
        {"ADMIN", {"Boss", "Karim", "Zahra"}, "the role id, the e-mail in any case, by name"},
        {"79123", {}, "never the phone"},
        {"aziz ", {}, "the search is not trimmed"},
        {"", {"Aziz", "Boss", "Karim", "Zahra"}, "everyone of the tenant"},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so no page or count is carried over from the search before.
        StaffScreenState state({}, {});
        state.setSearch(QString::fromLatin1(c.search));
        state.setResult(loadStaffListPage(db(), state.filter(QStringLiteral("tenant-1")), state.pageToLoad()));
        QStringList shown;
        for (const User& user : state.paged().rows)
            shown.append(user.name);
        EXPECT_EQ(shown, c.expected) << c.why;
        // Four holds for the searches that find nobody too: the title's count does not depend on
        // the search.
        EXPECT_EQ(state.titleCount(), 4) << "the title counts every user of the tenant";
    }
}

TEST_F(StaffScreenTest, SixteenUsersMakeTwoPagesAndANewSearchStartsOnTheFirst)
{
    // The number is padded to two digits so that order by name is also order by number: "User 02"
    // comes before "User 10". With Karim there are sixteen users.
    for (int i = 1; i <= 15; ++i)
        addUser(QStringLiteral("User %1").arg(i, 2, 10, QLatin1Char('0')), std::nullopt, QStringLiteral("cashier"), std::nullopt);
    StaffScreenState state({}, {});
    // Has to run after every change of search or page, since the state was given no database and
    // shows only the result it was last handed.
    const auto read = [&] {
        state.setResult(loadStaffListPage(db(), state.filter(QStringLiteral("tenant-1")), state.pageToLoad()));
    };
    // Matches the fifteen added users but not Karim, whose name, address and role do not contain
    // "user".
    state.setSearch(QStringLiteral("user"));
    read();
    EXPECT_FALSE(state.paged().needsPager()) << "fifteen fit on one page";
    state.setSearch(QString());
    read();
    EXPECT_TRUE(state.paged().needsPager());
    // Pages count from 0, so this is the second one.
    state.setPage(1);
    read();
    ASSERT_EQ(state.paged().rows.size(), 1);
    // start is the zero-based place of the page's first row: fifteen rows come before it, so start
    // is 15 and the number shown is 16.
    EXPECT_EQ(state.paged().start + 1, 16);
    EXPECT_EQ(state.paged().rows[0].name, QStringLiteral("User 15")) << "by name: Karim comes before the users";
    // The state stands on page 1 here, and the new search takes it back to 0.
    state.setSearch(QStringLiteral("user"));
    read();
    EXPECT_EQ(state.paged().page, 0);
    // Fifteen matches fill exactly one page, so the last page is 0 and the request for page 7 is
    // brought down to it.
    state.setPage(7);
    read();
    EXPECT_EQ(state.paged().page, 0) << "a page past the end settles on the last";
}

TEST_F(StaffScreenTest, SixteenUsersArePagedOntoTwoPages)
{
    for (int i = 1; i <= 15; ++i)
        addUser(QStringLiteral("User %1").arg(i, 2, 10, QLatin1Char('0')), std::nullopt, QStringLiteral("cashier"), std::nullopt);
    auto screen = makeScreen();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("staffCount"))->text(), QStringLiteral("(16)"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("totalRecords"))->text(), QStringLiteral("Total: 16 records"));
    // The pager is a widget that exists only when there is more than one page, so its presence is
    // the check here and its absence after the search below.
    ASSERT_NE(screen->findChild<ListPager*>(), nullptr);
    EXPECT_NE(row(*screen, 15), nullptr);
    EXPECT_EQ(row(*screen, 16), nullptr);
    // The page is set on the state directly, and the call on the screen then makes it load again.
    // The search text is still empty as before, and an unchanged search keeps the page: row 16
    // could not appear otherwise.
    screen->state().setPage(1);
    screen->setSearch(QString());
    ASSERT_NE(row(*screen, 16), nullptr);
    EXPECT_TRUE(row(*screen, 16)->property("odd").toBool()) << "row 16 has the alternate colour";
    EXPECT_EQ(row(*screen, 15), nullptr);

    // Finds User 10 to User 15, six rows, because "User 01" does not contain "user 1". Their
    // numbering begins at 1 again, while the totals stay at 16.
    screen->setSearch(QStringLiteral("USER 1"));
    EXPECT_EQ(screen->findChild<ListPager*>(), nullptr);
    EXPECT_NE(row(*screen, 1), nullptr);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("totalRecords"))->text(), QStringLiteral("Total: 16 records"))
        << "the totals count every user";
}

TEST_F(StaffScreenTest, ExportsTheSearchedUsersToADatedFileAndNothingWhenNoneMatch)
{
    // The comma in the name is there to force quoting in the CSV, and the plus sign in front of
    // the phone to bring out the apostrophe.
    const QString id
        = addUser(QStringLiteral("Ahmadi, Nabi"), QStringLiteral("n@shop.af"), QStringLiteral("cashier"), std::nullopt);
    UsersCompanion phone;
    phone.phone = std::optional(QStringLiteral("+93791234567"));
    db().users().update(phone, QStringLiteral("\"id\" = ?"), {id});
    auto screen = makeScreen();
    screen->setSearch(QStringLiteral("nabi"));
    const std::optional<QString> path = screen->exportCsv();
    ASSERT_TRUE(path);
    // The date comes from the fixture's clock, which env() hands to the screen, so the name does
    // not change with the day the test is run.
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("Staff_2026-03-01.csv"));
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(m_shareTexts, QStringList({"Staff_2026-03-01"}));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Karim is missing because the export follows the search. A value with a comma is put in
    // quotes, and one that begins with a plus gets an apostrophe in front, so a spreadsheet takes
    // it as text and not as a formula. The last record has no line break after it.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("#,Name,Email,Phone,Role\n1,\"Ahmadi, Nabi\",n@shop.af,'+93791234567,cashier"));
    // Closed first because some systems do not remove an open file. It must be gone before the
    // next export, which would use the same dated name: only then does a missing file prove that
    // nothing was written.
    file.close();
    QFile::remove(*path);

    screen->setSearch(QStringLiteral("nobody"));
    EXPECT_FALSE(screen->exportCsv());
    EXPECT_FALSE(QFile::exists(*path));
}

TEST_F(StaffScreenTest, DeletingOneselfIsRefusedWithoutAQuestion)
{
    auto screen = makeScreen();
    screen->deleteUser(*db().users().findByKey(m_selfId));
    // confirmDelete records each call, so an empty list shows that the refusal comes before the
    // question.
    EXPECT_TRUE(m_questions.isEmpty());
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, QStringLiteral("Cannot Delete"));
    EXPECT_EQ(lastNote()->message, QStringLiteral("You can't delete your own account."));
    EXPECT_TRUE(db().users().findByKey(m_selfId));
}

TEST_F(StaffScreenTest, UndoRestoresTheDeletedUserWithItsPasswordButNoPin)
{
    // The user gets both a password hash and a PIN hash, so that the undo can be seen to bring
    // back the one and not the other.
    const QString id = addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("manager"),
                               quickHash("zahra-pw"), quickHash("1234"));
    UsersCompanion phone;
    phone.phone = std::optional(QStringLiteral("0791234567"));
    db().users().update(phone, QStringLiteral("\"id\" = ?"), {id});
    const User before = *db().users().findByKey(id);
    auto screen = makeScreen();
    // The list is ordered by name, so Karim is row 1 and Zahra row 2.
    QToolButton* bin = row(*screen, 2)->findChild<QToolButton*>(QStringLiteral("deleteUser"));
    ASSERT_NE(bin, nullptr);
    // The fixture's question answers yes at once, so the deletion is complete when click()
    // returns. The button went with its row and is not used again.
    bin->click();
    EXPECT_EQ(m_questions, QStringList({"Zahra"}));
    EXPECT_FALSE(db().users().findByKey(id));
    const AppNote* note = lastNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, QStringLiteral("\"Zahra\" deleted"));
    ASSERT_EQ(note->actions.size(), 1);
    EXPECT_EQ(note->actions[0].caption, QStringLiteral("Undo"));
    EXPECT_EQ(row(*screen, 2), nullptr) << "the live list drops the row";

    // Calling the callback stands for pressing Undo. The user is written back before it returns,
    // so there is nothing to wait for.
    note->actions[0].onPressed();
    const auto after = db().users().findByKey(id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, before.name);
    EXPECT_EQ(after->email, before.email);
    EXPECT_EQ(after->phone, before.phone);
    EXPECT_EQ(after->role, before.role);
    EXPECT_EQ(after->passwordHash, before.passwordHash);
    EXPECT_EQ(after->pinHash, std::nullopt);
    // Ordered by rowid, the records come in the order they were queued, so the last two must be
    // the deletion and the creation that undoes it. Only a minimum is asked for, since earlier
    // writes to the same user may have queued records too.
    const auto queued = db().syncRecords().select(
        Query{.where = QStringLiteral("\"record_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")});
    ASSERT_GE(queued.size(), 2u);
    EXPECT_EQ(queued[queued.size() - 2].operation, QStringLiteral("delete"));
    EXPECT_EQ(queued.back().operation, QStringLiteral("create"));
    EXPECT_NE(row(*screen, 2), nullptr);
    // At least one push for the deletion and one for the restoration.
    EXPECT_GE(m_pushes, 2);
}

TEST_F(StaffScreenTest, TheFormAddsAndEditsUsers)
{
    auto screen = makeScreen();
    screen->findChild<QPushButton*>(QStringLiteral("addStaff"))->click();
    // Typed key by key, so the form's state is filled through the fields as a user would do it.
    // The address is Karim's, which sets up the clash.
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("staffName")), QStringLiteral("Aziz"));
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("staffEmail")), QStringLiteral("k@shop.af"));
    QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("staffPassword")), QStringLiteral("secret-pw"));
    screen->findChild<QPushButton*>(QStringLiteral("saveStaff"))->click();
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Another staff member already uses this email."));
    // A refused save leaves the form open with its contents. Below only the e-mail is typed again,
    // and the password entered here is the one that ends up stored.
    EXPECT_TRUE(screen->state().form().open);

    auto* email = screen->findChild<QLineEdit*>(QStringLiteral("staffEmail"));
    email->clear();
    QTest::keyClicks(email, QStringLiteral("aziz@shop.af"));
    // Return in the password field saves just as the button does.
    QTest::keyClick(screen->findChild<QLineEdit*>(QStringLiteral("staffPassword")), Qt::Key_Return);
    EXPECT_TRUE(screen->state().form().saving) << "the password is derived off the interface thread";
    // The form closes only after the derived password has come back through the event loop, so
    // events must be processed before the database is read.
    ASSERT_TRUE(processEventsUntil([&] { return !screen->state().form().open; }));
    const auto added = db().users().selectOne(Query{.where = QStringLiteral("\"email\" = 'aziz@shop.af'")});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->role, QStringLiteral("cashier"));
    EXPECT_EQ(added->phone, std::nullopt) << "a blank phone is stored as no value";
    // The stored hash is checked against the typed password instead of being compared as text.
    EXPECT_TRUE(runPasswordCheck(QStringLiteral("secret-pw"), *added->passwordHash).check.matches);

    screen->openEdit(*added);
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("cannotChangeOwnRole"))->isVisible());
    auto* role = screen->findChild<QComboBox*>(QStringLiteral("staffRole"));
    role->setCurrentIndex(role->findData(QStringLiteral("manager")));
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it to make the form take over the choice.
    emit role->activated(role->currentIndex());
    // With no new password there is nothing to derive, and the result can be read straight after
    // the call.
    screen->save();
    const auto edited = db().users().findByKey(added->id);
    EXPECT_EQ(edited->role, QStringLiteral("manager"));
    EXPECT_EQ(edited->passwordHash, added->passwordHash) << "an empty password keeps the stored one";

    screen->openEdit(*db().users().findByKey(m_selfId));
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("cannotChangeOwnRole"))->isVisible());
    EXPECT_FALSE(role->isEnabled());
    // Goes round the disabled box and puts the role into the form itself, which shows that saving
    // holds on to one's own role and does not rely on the widget.
    screen->state().form().selectedRole = QStringLiteral("cashier");
    screen->save();
    EXPECT_EQ(db().users().findByKey(m_selfId)->role, QStringLiteral("admin")) << "one's own role stays";
}

TEST_F(StaffScreenTest, AfterSigningOutAnEditOrADeleteIsRefusedAndWritesNothing)
{
    const QString id
        = addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("manager"), quickHash("zahra-pw"));
    auto screen = makeScreen();
    // The screen stays open across the sign-out, and m_rights still grants everything, so the
    // refusals below come from the missing session and not from a missing right.
    settle([&] { notifier().logout(); });
    ASSERT_FALSE(notifier().state().isSignedIn());
    // Counted after the sign-out, so nothing queued until then is blamed on the edit or the
    // delete.
    const qint64 queuedBefore = db().syncRecords().count();

    // Opening the form still works with nobody signed in; the refusal comes on saving.
    screen->openEdit(*db().users().findByKey(id));
    screen->state().form().selectedRole = QStringLiteral("cashier");
    screen->save();
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, QStringLiteral("Nobody is signed in. Please sign in again."));
    EXPECT_TRUE(screen->state().form().open) << "the form stays for a retry";
    EXPECT_EQ(db().users().findByKey(id)->role, QStringLiteral("manager"));

    screen->deleteUser(*db().users().findByKey(id));
    EXPECT_EQ(lastNote()->title, QStringLiteral("Nobody is signed in. Please sign in again."));
    EXPECT_TRUE(db().users().findByKey(id));
    EXPECT_EQ(db().syncRecords().count(), queuedBefore) << "nothing queued for the cloud either";

    EXPECT_EQ(screen->exportCsv(), std::nullopt) << "nor is the staff list exported for nobody";
    EXPECT_EQ(lastNote()->title, QStringLiteral("Nobody is signed in. Please sign in again."));
}

TEST_F(StaffScreenTest, AfterSigningOutTheUndoOfADeleteIsRefusedAndRestoresNothing)
{
    const QString id
        = addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("manager"), quickHash("zahra-pw"));
    auto screen = makeScreen();
    screen->deleteUser(*db().users().findByKey(id));
    ASSERT_FALSE(db().users().findByKey(id));
    ASSERT_NE(lastNote(), nullptr);
    ASSERT_EQ(lastNote()->actions.size(), 1);
    // The callback is copied out of the note, so it can be called after the sign-out whatever has
    // become of the note by then.
    const std::function<void()> undo = lastNote()->actions[0].onPressed;
    settle([&] { notifier().logout(); });
    // Taken after the deletion, whose own record is therefore already part of the count.
    const qint64 queuedBefore = db().syncRecords().count();

    undo();
    EXPECT_EQ(lastNote()->title, QStringLiteral("Nobody is signed in. Please sign in again."));
    EXPECT_FALSE(db().users().findByKey(id));
    EXPECT_EQ(db().syncRecords().count(), queuedBefore);
}

TEST_F(StaffScreenTest, NoWriteControlWhileTheRightsAreLoadingOrMissing)
{
    addUser(QStringLiteral("Zahra"), QStringLiteral("z@shop.af"), QStringLiteral("manager"), std::nullopt);
    auto screen = makeScreen();
    // Both controls are seen with full rights first; otherwise their absence further down would
    // prove nothing.
    ASSERT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("addStaff"))->isVisible());
    ASSERT_NE(screen->findChild<QToolButton*>(QStringLiteral("deleteUser")), nullptr);

    // The screen follows a change of the rights at once, without a turn of the event loop. The add
    // button is hidden, while the buttons inside the rows no longer exist.
    m_rights.setLoading();
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("addStaff"))->isVisible());
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("deleteUser")), nullptr);
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("editUser")), nullptr);
    row(*screen, 2)->click();
    EXPECT_FALSE(screen->state().form().open) << "a click on a row edits nothing";

    PermissionMap viewOnly;
    viewOnly.set(QStringLiteral("staff.users"), {PermAction::view});
    m_rights.setPermissions(viewOnly);
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("addStaff"))->isVisible());
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("deleteUser")), nullptr);
    // No button is left to click, so the method is called directly. The question's guard then
    // refuses, which reports the module and returns false before the prepared yes is reached.
    screen->deleteUser(*db().users().selectOne(Query{.where = QStringLiteral("\"name\" = 'Zahra'")}));
    // Exactly one entry: hiding the controls and clicking the row above reported no refusal.
    EXPECT_EQ(m_refusals, QStringList({"staff.users"})) << "the delete question checks the right first";
    EXPECT_EQ(db().users().count(), 2);
}

TEST_F(StaffScreenTest, TheHubShowsOnlyTheTabsTheRoleMayViewAndKeepsVisitedOnes)
{
    // The captions in the order of the tabs, so a comparison checks which tabs there are and how
    // they are arranged.
    auto tabTexts = [](TabHubShell& hub) {
        QStringList texts;
        for (QToolButton* button : hub.tabButtons())
            texts.append(button->text());
        return texts;
    };
    // The rights are set before each hub is built, and the inner blocks destroy one hub before the
    // rights change for the next.
    PermissionMap rolesOnly;
    rolesOnly.set(QStringLiteral("staff.roles"), {PermAction::view});
    m_rights.setPermissions(rolesOnly);
    {
        StaffHubScreen screen(env());
        screen.show();
        EXPECT_EQ(tabTexts(*screen.hub()), QStringList({"Role"}));
        EXPECT_NE(screen.findChild<RolesScreen*>(), nullptr) << "the only tab is shown at once";
        EXPECT_EQ(screen.findChild<StaffScreen*>(), nullptr);
    }
    PermissionMap staffOnly;
    staffOnly.set(QStringLiteral("staff.users"), {PermAction::view});
    m_rights.setPermissions(staffOnly);
    {
        StaffHubScreen screen(env());
        screen.show();
        EXPECT_EQ(tabTexts(*screen.hub()), QStringList({"Staff"}));
        EXPECT_EQ(screen.findChild<RolesScreen*>(), nullptr) << "the roles screen is not built";
    }
    m_rights.setPermissions(allPermissions());
    StaffHubScreen screen(env());
    screen.show();
    ASSERT_EQ(tabTexts(*screen.hub()), QStringList({"Staff", "Role"}));
    // Tab 0 is Staff and tab 1 is Role. The pointer taken next is kept, to be compared after
    // switching away and back.
    screen.hub()->select(1);
    auto* roles = screen.findChild<RolesScreen*>();
    ASSERT_NE(roles, nullptr);
    // Leaves an unsaved draft in the screen, which would be lost if a change of tab built the
    // screen anew.
    roles->newRole();
    screen.hub()->select(0);
    screen.hub()->select(1);
    EXPECT_EQ(screen.findChild<RolesScreen*>(), roles);
    // Must hold before the next line reads through the draft.
    ASSERT_TRUE(roles->state().draft());
    EXPECT_TRUE(roles->state().draft()->changed) << "the unsaved role is still open";
}

} // namespace
