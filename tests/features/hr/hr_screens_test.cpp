// The HR hub and its employees tab as widgets on real encrypted business files: the tabs the
// rights leave, the list's pages and layouts, the form saving through the service (the row, its
// outbox record and audit entry) and a refusal keeping the form open with nothing written.
#include "hr_tab_fixture.h"

#include "base/permission_catalogue.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "features/hr/employee_form_page.h"
#include "features/hr/employees_tab.h"
#include "features/hr/hr_hub_screen.h"
#include "platform/business_files/active_account.h"
#include "session/permission_state.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Base of the screen tests. Each one sets the rights, opens a hub, tab or form with env(), waits
// until the data is delivered, and then checks both the widgets and the database rows behind them.
// Delivery happens on later turns of the event loop, so waiting comes before looking at what the
// widgets show.
class HrScreensTest : public HrTabTest {
protected:
    HrEnvironment env()
    {
        HrEnvironment e = baseEnv();
        // Stands in for the delete question so that no dialog blocks the test. The permission
        // guard is still asked for the delete right, so a "yes" alone never allows a deletion; a
        // missing guard counts as permission.
        e.confirmDelete
            = [this](QWidget*, const PermissionTest& guard) { return (!guard || guard(QString(), 'd')) && m_answerYes; };
        return e;
    }

    // Replaces the whole map rather than adding to it: a module that is not listed has no rights
    // afterwards. Unless told otherwise, the listed ones may only be viewed.
    void grantOnly(const QStringList& modules, PermActionSet actions = {PermAction::view})
    {
        PermissionMap map;
        for (const QString& module : modules)
            map.set(module, actions);
        m_rights.setPermissions(map);
    }

    // Finds widgets by name and keeps those that would show if root were shown. A widget inside a
    // hidden page or layout is left out, even though findChildren still returns it.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Opens the employees tab at the given width and returns it with its first page delivered. The
    // wait uses EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    std::unique_ptr<EmployeesTab> openTab(int width)
    {
        auto tab = std::make_unique<EmployeesTab>(env());
        tab->resize(width, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        // Delivery fills the state; another round of events lets the widgets built from it be laid
        // out before the caller looks for them.
        pump();
        return tab;
    }

    bool m_answerYes = true;
};

TEST_F(HrScreensTest, HubShowsTheTabsTheRightsLeave)
{
    // An empty module list means every right, not none.
    const struct {
        const char* what;
        QStringList modules;
        int shown;
    } cases[] = {
        {"every module", {}, 11},
        {"payroll only", {QStringLiteral("hr.payroll")}, 1},
        {"leave only", {QStringLiteral("hr.leave")}, 1},
        {"nothing of HR", {QStringLiteral("sales.invoices")}, 0},
    };
    for (const auto& c : cases) {
        if (c.modules.isEmpty())
            m_rights.setPermissions(allPermissions());
        else
            grantOnly(c.modules);
        // The hub is built after the rights are set, and anew for each case, so no tab choice
        // carries over from the case before.
        HrHubScreen hub(env());
        hub.resize(1366, 768);
        hub.show();
        pump();
        int shown = 0;
        // Hidden tabs may still have a button, so visible buttons are counted, not all of them.
        for (QToolButton* button : hub.hub()->tabButtons())
            shown += button->isVisibleTo(&hub) ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << c.what;
        if (c.shown == 0) {
            // With no tab left there must be no page either; a page still current would show what
            // the rights withhold.
            EXPECT_EQ(hub.hub()->currentBody(), nullptr) << c.what;
        } else if (c.shown == 1) {
            ASSERT_NE(hub.hub()->currentBody(), nullptr) << c.what << ": the one tab is current";
            if (c.modules == QStringList{QStringLiteral("hr.leave")}) {
                // The leave page is a hub of its own inside the hub. The rights that hide its
                // neighbours do not reach into its inner bar, which keeps both tabs.
                auto* leave = hub.findChild<LeaveHubScreen*>();
                ASSERT_NE(leave, nullptr);
                int leaveTabs = 0;
                for (QToolButton* button : leave->hub()->tabButtons())
                    leaveTabs += button->isVisibleTo(leave) ? 1 : 0;
                EXPECT_EQ(leaveTabs, 2) << "the leave tabs are never hidden";
            }
        }
    }
    // One tab id carries the hr prefix and the other does not, yet both lead to a module below
    // "hr.", so the mapping is more than putting a prefix in front.
    EXPECT_EQ(hrTabModule(QStringLiteral("hrEmployees")), QStringLiteral("hr.employees"));
    EXPECT_EQ(hrTabModule(QStringLiteral("salaryTax")), QStringLiteral("hr.salaryTax"));
}

TEST_F(HrScreensTest, EmployeesTabChecksItsOwnModuleAndKeepsItsStateAcrossTabs)
{
    hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    // Two modules are granted so that there is a second tab to go to and come back from. Add and
    // delete are left out to test the buttons that depend on them.
    grantOnly({QStringLiteral("hr.employees"), QStringLiteral("hr.shifts")}, {PermAction::view, PermAction::edit});
    HrHubScreen hub(env());
    hub.resize(1366, 768);
    hub.show();
    pump();
    auto* tab = hub.findChild<EmployeesTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->rights().can(PermAction::edit));
    EXPECT_FALSE(tab->rights().can(PermAction::add));
    EXPECT_TRUE(visible<QPushButton>(tab, QStringLiteral("employeesAdd")).isEmpty()) << "no add right, no add button";
    // The wait is for the single row to arrive, because the row's buttons exist only once the list
    // is drawn.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 1; }));
    pump();
    const auto rowButtons = visible<DepotEditDeleteButtons>(tab, QStringLiteral("employeeRowActions"));
    ASSERT_EQ(rowButtons.size(), 1);
    EXPECT_NE(rowButtons.front()->editButton(), nullptr) << "the edit right shows edit";
    EXPECT_EQ(rowButtons.front()->deleteButton(), nullptr) << "no delete right, no delete button";
    tab->setSearch(QStringLiteral("kar"));
    tab->setStatusFilter(QStringLiteral("active"));
    // Enough matches for a second page, and that page chosen before the tab is left.
    for (int i = 0; i < 16; ++i)
        hire(QStringLiteral("Karima %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("K-%1").arg(i + 2));
    // Nothing asks the tab to reload: the new rows must reach the open list by themselves. "kar"
    // matches Karim and the sixteen Karimas, 17 in all, so at fifteen to a page the second one
    // holds two.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 17; }));
    // Pages count from zero, so this is the second one.
    tab->setPage(1);
    // The state holds the page asked for and the result holds the page delivered; only the latter
    // shows that the rows have arrived.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 1; }));
    hub.hub()->select(1);
    pump();
    hub.hub()->select(0);
    pump();
    // The same pointer means the tab was kept and not built again, which is why its search, filter
    // and page survive.
    EXPECT_EQ(hub.findChild<EmployeesTab*>(), tab);
    EXPECT_EQ(tab->state().search(), QStringLiteral("kar"));
    EXPECT_EQ(tab->state().statusFilter(), QStringLiteral("active"));
    EXPECT_EQ(tab->state().page(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
    EXPECT_EQ(tab->state().result().slice.page, 1) << "the second page still shown";
    EXPECT_EQ(visible<ListPager>(tab, QStringLiteral("employeesPager")).size(), 1);
}

TEST_F(HrScreensTest, ListPagesAndSwitchesLayoutAtNineHundred)
{
    // Sixteen here and one more below make 17, two more than the fifteen rows of a page, so the
    // pager has to appear in both layouts.
    for (int i = 0; i < 16; ++i)
        hire(QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ID-%1").arg(i));
    employees().create([&] {
        // "Aaron" sorts before every "Staff", which puts this employee in the first row, where the
        // department cell is read below. The department id belongs to no stored department.
        EmployeeInput in = validEmployee(QStringLiteral("Aaron Nodept"), QStringLiteral("X-1"));
        in.departmentId = QStringLiteral("dept-missing");
        return in;
    }());
    // The switch lies exactly at 900, which still counts as wide; one pixel less gives cards. Each
    // layout names its row label differently, so finding fifteen of them also shows which layout
    // was drawn.
    const struct {
        int width;
        bool wide;
        const char* rowName;
    } layouts[] = {{900, true, "employeeNameCell"}, {899, false, "employeeCardName"}};
    for (const auto& l : layouts) {
        auto tab = openTab(l.width);
        EXPECT_EQ(tab->isWide(), l.wide) << l.width;
        EXPECT_EQ(visible<QLabel>(tab.get(), QString::fromLatin1(l.rowName)).size(), 15) << l.width;
        EXPECT_EQ(visible<ListPager>(tab.get(), QStringLiteral("employeesPager")).size(), 1) << l.width;
        if (l.wide) {
            const auto departments = visible<QLabel>(tab.get(), QStringLiteral("employeeDepartmentCell"));
            ASSERT_FALSE(departments.isEmpty());
            EXPECT_EQ(departments.front()->text(), QStringLiteral("\u2014")) << "a department not found shows a dash";
        }
        auto* count = tab->findChild<QLabel*>(QStringLiteral("employeesCount"));
        ASSERT_NE(count, nullptr);
        // The count covers all matches, not only the fifteen on the page.
        EXPECT_TRUE(count->text().contains(QStringLiteral("17"))) << count->text().toStdString();
    }
}

TEST_F(HrScreensTest, FormSavesThroughTheServiceAndARefusalKeepsItOpen)
{
    auto tab = openTab(1366);
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("employeesEmptyText")).front()->text(),
              kv::t(QStringLiteral("noEmployeesYet")));
    tab->openNew();
    pump();
    EmployeeFormPage* form = tab->form();
    ASSERT_NE(form, nullptr);
    // The pickers are filled on a later turn, so the form is not used before its lookups have
    // come.
    ASSERT_TRUE(processEventsUntil([&] { return form->lookupsDelivered(); }));

    // Saved untouched: the service's first refusal, in words, nothing written, the form open.
    const auto before = hrRowCounts();
    form->save();
    ASSERT_TRUE(processEventsUntil([&] { return !form->state().saving; }));
    pump();
    EXPECT_EQ(lastNote(),
              kv::t(QStringLiteral("employeeFieldRequired")).replace(QStringLiteral("{field}"), kv::t(QStringLiteral("shift"))));
    EXPECT_EQ(hrRowCounts(), before);
    // It must be the same form object, since one built anew would have lost what the user typed.
    ASSERT_EQ(tab->form(), form);

    // The deleted department stays out of the picker; the live ones are offered.
    EXPECT_EQ(form->departmentPicker()->items(), (QStringList{QStringLiteral("dept-sales"), QStringLiteral("dept-stores")}));

    // A reference into the form: plain fields are set directly here, while the pickers, the box
    // and the money fields go through the form, because their handling is part of what is tested.
    EmployeeFormState& s = form->state();
    const EmployeeInput v = validEmployee();
    form->pickShift(v.shiftId);
    form->pickDepartment(v.departmentId);
    form->pickDesignation(v.designationId);
    form->pickChoice(QStringLiteral("gender"), QStringLiteral("male"));
    form->pickChoice(QStringLiteral("maritalStatus"), QStringLiteral("single"));
    s.name = v.name;
    s.email = v.email;
    s.phone = v.phone;
    s.emergencyContact = v.emergencyContact;
    s.dateOfBirth = v.dateOfBirth;
    s.presentAddress = v.presentAddress;
    s.nationalId = v.nationalId;
    s.joiningDate = *v.joiningDate;
    // The test never fills the permanent address itself. The saved row must carry the present one,
    // which is checked after the save.
    form->sameAsPresentBox()->setChecked(true);
    // The typed thousands comma must be accepted: 10 percent of 25,000 gives 2,500.00. As a fixed
    // tax the same 10 is the amount itself, so the line changes to 10.00 without the number being
    // typed again.
    QTest::keyClicks(form->salaryField(), QStringLiteral("25,000"));
    QTest::keyClicks(form->taxValueField(), QStringLiteral("10"));
    EXPECT_EQ(form->taxAmount()->text(), QStringLiteral("2,500.00"));
    form->pickChoice(QStringLiteral("taxType"), QStringLiteral("fixed"));
    EXPECT_EQ(form->taxAmount()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(form->taxValueLabel()->text(), kv::t(QStringLiteral("taxFixedAmount")));
    // Set back to percent before saving, because the fixed type was chosen only to see the amount
    // and label change.
    form->pickChoice(QStringLiteral("taxType"), QStringLiteral("percent"));

    form->save();
    // The form goes away only after the service has accepted the employee, so its absence is the
    // sign that the save ended.
    ASSERT_TRUE(processEventsUntil([&] { return tab->form() == nullptr; }));
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("employeeSaved")));
    // A single push after two attempts: the refused save pushed nothing.
    EXPECT_EQ(m_pushes, 1);
    const std::vector<Employee> rows = employees().active();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].salary, 25000.0);
    EXPECT_DOUBLE_EQ(rows[0].taxValue, 10.0);
    EXPECT_EQ(rows[0].permanentAddress, v.presentAddress);
    // The row, its outbox record and its audit entry belong to one save, so all three are checked
    // for the same employee.
    EXPECT_EQ(lastOutbox(QStringLiteral("employees")).operation, QStringLiteral("create"));
    EXPECT_EQ(lastAudit(QStringLiteral("employees")),
              expectedAudit(QStringLiteral("employees"), rows[0].id, QStringLiteral("create")));
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 1; }));

    // A letter salary on edit: refused by the form, nothing written.
    tab->openEdit(rows[0]);
    pump();
    ASSERT_NE(tab->form(), nullptr);
    // The loaded salary is selected first so that the letters replace it; otherwise they would be
    // typed beside the old digits.
    tab->form()->salaryField()->selectAll();
    QTest::keyClicks(tab->form()->salaryField(), QStringLiteral("lots"));
    // Counted after the first save and before this one, so only the refused edit could make a
    // difference.
    const auto counts = hrRowCounts();
    tab->form()->save();
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("salaryMustBePositive")));
    EXPECT_EQ(hrRowCounts(), counts);
    EXPECT_NE(tab->form(), nullptr);

    // Deleting: confirmed, soft, pushed, told.
    tab->closeForm();
    pump();
    tab->deleteEmployee(rows[0]);
    // The deletion is soft, so the test waits for the employee to leave the active ones and not
    // for the row to vanish.
    ASSERT_TRUE(processEventsUntil([&] { return employees().active().empty(); }));
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("employeeDeleted")));
    // One push for the creation and one for the deletion; the refused edit between them adds none.
    EXPECT_EQ(m_pushes, 2);
}

TEST_F(HrScreensTest, FormSaysWhereToAddALookupTheBusinessLacks)
{
    // Marks every designation deleted, which leaves the business without a usable one although the
    // rows remain. Shifts and departments are untouched.
    db().customStatement(QStringLiteral("UPDATE designations SET is_deleted = 1"), {}, {QStringLiteral("designations")});
    // The form is built here without its tab, and the empty employee means a new one.
    EmployeeFormPage form(env(), std::nullopt, PermissionGuard(&m_rights, EmployeesTab::kModule), [](bool) {});
    form.show();
    ASSERT_TRUE(processEventsUntil([&] { return form.lookupsDelivered(); }));
    pump();
    QStringList lines;
    for (QLabel* line : visible<QLabel>(&form, QStringLiteral("hrLookupMissing")))
        lines << line->text();
    // The whole list is compared, so a line about shifts or departments, which do exist, would
    // fail the test too.
    EXPECT_EQ(
        lines,
        QStringList{
            kv::t(QStringLiteral("addInTabFirst")).replace(QStringLiteral("{tab}"), kv::t(QStringLiteral("hrDesignations")))});
    EXPECT_TRUE(form.designationPicker()->items().isEmpty());

    // The photo beside the fields on a wide form, above them on a narrow one.
    for (const auto& [width, beside] : {std::pair{1100, true}, std::pair{560, false}}) {
        // The same form is resized, so the layout has to change while it is open and not only when
        // it is built.
        form.resize(width, 700);
        pump();
        EXPECT_EQ(form.photoBesideFields(), beside) << width;
    }
}

// The form's back bar asks as closing the window does, only when something was typed or picked:
// the pickers and the currency filled as the form opens are no input of the user's.
TEST_F(HrScreensTest, TheFormsBackBarAsksOnlyWhenSomethingWasTyped)
{
    const QString id = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    auto tab = openTab(1366);
    // The answers are those given to the questions expected, in order. An empty list means that
    // the back arrow must leave without asking.
    const struct {
        const char* what;
        bool editing;
        std::function<void(EmployeeFormPage&)> input; // none: left as it opened
        std::vector<bool> answers;
    } cases[] = {
        {"a new form untouched", false, {}, {}},
        {"an edit untouched", true, {}, {}},
        {"a salary typed: no, then yes", true, [](EmployeeFormPage& form) { QTest::keyClicks(form.salaryField(), QStringLiteral("5")); },
         {false, true}},
        {"a department picked", false, [](EmployeeFormPage& form) { form.pickDepartment(QStringLiteral("dept-stores")); }, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dropAsked = 0;
        if (c.editing)
            tab->openEdit(*employees().byId(id));
        else
            tab->openNew();
        pump();
        EmployeeFormPage* form = tab->form();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return form->lookupsDelivered(); }));
        // The pickers' own filling must be over before the input is made, so that the two cannot
        // be confused.
        pump();
        if (c.input)
            c.input(*form);
        const auto counts = hrRowCounts();
        // The arrow is pressed at least once, even where no question is expected. With the answers
        // no and yes it is pressed twice: the first press keeps the form, the second closes it.
        for (size_t press = 0; press < std::max<size_t>(1, c.answers.size()); ++press) {
            // Where no question is expected the answer stays "no", so a question asked by mistake
            // would keep the form open and fail the wait below as well.
            m_dropAnswer = press < c.answers.size() && c.answers[press];
            pressFormBack(tab.get(), QStringLiteral("employeeFormPage"));
            if (press + 1 < c.answers.size()) {
                EXPECT_EQ(tab->form(), form) << "a \"no\" keeps the form";
            }
        }
        EXPECT_EQ(m_dropAsked, int(c.answers.size()));
        EXPECT_TRUE(processEventsUntil([&] { return tab->form() == nullptr; }));
        EXPECT_EQ(hrRowCounts(), counts) << "leaving writes nothing";
    }
}

TEST_F(HrScreensTest, FormKeepsADeletedPickUntilAnotherIsChosen)
{
    const QString id = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    // The designation is deleted while the employee still holds it, as can happen when somebody
    // removes it after the hiring.
    db().customStatement(QStringLiteral("UPDATE designations SET is_deleted = 1 WHERE id = 'desig-clerk'"), {},
                         {QStringLiteral("designations")});
    auto tab = openTab(1366);
    tab->openEdit(*employees().byId(id));
    pump();
    EmployeeFormPage* form = tab->form();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return form->lookupsDelivered(); }));
    pump();
    // The deleted pick is still offered because it is the employee's current value. Once another
    // is picked it drops out of the items and cannot be chosen again.
    EXPECT_EQ(form->designationPicker()->items(), (QStringList{QStringLiteral("desig-clerk"), QStringLiteral("desig-driver")}));
    form->pickDesignation(QStringLiteral("desig-driver"));
    pump();
    EXPECT_EQ(form->designationPicker()->items(), QStringList{QStringLiteral("desig-driver")});
    EXPECT_EQ(form->saveButton()->text(), kv::t(QStringLiteral("update")));
}

// Writes a one-colour picture into the folder and returns its path. The file goes with the folder,
// so the folder must outlive every read of it.
QString writtenImage(const QTemporaryDir& dir, const QString& name, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

TEST_F(HrScreensTest, PhotoIsShrunkOffTheInterfaceThreadAndARefusedFileKeepsTheLastOne)
{
    QTemporaryDir dir;
    const QString photo = writtenImage(dir, QStringLiteral("big.jpg"), QSize(4000, 3000), "JPG");
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        // The inner block closes the file, which gets its bytes to disk before the form reads it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // It starts as a PNG does but holds no picture, so the failure comes from decoding and not
        // from the name.
        file.write("\x89PNG not really");
    }
    QString next = photo;
    HrEnvironment e = env();
    // Replaces the file dialog but keeps the real loading. The path is captured by reference, so
    // changing it later decides what the next upload reads.
    e.pickPhoto = [&next](QWidget* context, std::function<void(std::optional<QString>)> done) {
        loadEmployeePhoto(context, next, std::move(done));
    };
    // Held by a pointer so that the form can be destroyed below while a read is still running.
    auto form
        = std::make_unique<EmployeeFormPage>(e, std::nullopt, PermissionGuard(&m_rights, EmployeesTab::kModule), [](bool) {});
    form->show();
    QPushButton* upload = form->findChild<QPushButton*>(QStringLiteral("employeeUploadPhoto"));
    ASSERT_NE(upload, nullptr);
    form->uploadPhoto();
    // Checked with no event run in between: the button is disabled within the call itself, which
    // leaves no moment for a second upload to start.
    EXPECT_FALSE(upload->isEnabled()) << "busy while the photo is read";
    ASSERT_TRUE(processEventsUntil([&] { return form->state().photo.has_value(); }));
    EXPECT_TRUE(upload->isEnabled());
    // The state keeps the photo as base64 text of a PNG, so it is decoded twice here. 4000 × 3000
    // comes down to 320 × 240.
    const QImage stored = QImage::fromData(QByteArray::fromBase64(form->state().photo->toLatin1()), "PNG");
    EXPECT_EQ(stored.size(), QSize(320, 240));
    EXPECT_TRUE(form->avatar()->showsPhoto());
    const QString kept = *form->state().photo;

    next = broken;
    form->uploadPhoto();
    // The earlier photo is still set, so waiting for a photo would end at once; the button
    // becoming usable again is what marks the end of this read.
    ASSERT_TRUE(processEventsUntil([&] { return upload->isEnabled(); }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("invalidImage")));
    EXPECT_EQ(form->state().photo, kept);

    // A form closed while its photo is read is never touched.
    next = photo;
    form->uploadPhoto();
    // The upload button dies with the form, so its pointer must not be used from here on.
    form.reset();
    const int notes = int(m_host->queue().notes().size());
    // Gives the abandoned read time to finish and deliver. A late result that still reached the
    // form would touch freed memory or add a note.
    QTest::qWait(300);
    pump();
    EXPECT_EQ(int(m_host->queue().notes().size()), notes);
}

// The open business on its own worker, as the workspace holds it: the employees tab asks for
// its page and gets it on a later turn, never reading the file on the interface thread.
class HrWorkerTest : public HrScreensTest {
protected:
    void SetUp() override
    {
        HrScreensTest::SetUp();
        // The employee is written through the fixture's own connection before the worker opens the
        // same file, so the first page read there already holds the row.
        hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
        m_business = std::make_shared<BusinessDatabase>(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
        // Waits for the open to finish, so that the test measures reading the list and not opening
        // the file.
        m_business->waitUntilOpen();
        m_interface = interfaceDatabaseOver(m_business);
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        ActiveAccount::set(m_interface, meta, m_business);
    }
    void TearDown() override
    {
        // The active account goes first, since it holds both databases, then the interface side
        // and then the business it stands on. The fixture is taken down last, because its file was
        // in use until then.
        ActiveAccount::clear();
        m_interface.reset();
        m_business.reset();
        HrScreensTest::TearDown();
    }

    std::shared_ptr<BusinessDatabase> m_business;
    std::shared_ptr<AppDatabase> m_interface;
};

TEST_F(HrWorkerTest, TheListIsReadOnTheBusinessWorker)
{
    HrEnvironment e = env();
    // The tab asks for its database through this function, so replacing it sends the reads through
    // the worker instead of the fixture's connection.
    e.database = [this] { return m_interface; };
    EmployeesTab tab(e);
    EXPECT_FALSE(tab.state().delivered()) << "nothing is read before the event loop runs";
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().delivered(); }));
    EXPECT_EQ(tab.state().result().slice.total, 1);
}

} // namespace
