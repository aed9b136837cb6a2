// The leave hub's requests and types tabs and the overtime tab as widgets on real encrypted
// business files: each save, status change and delete compared whole with its row, its outbox
// record and its audit entry; each refusal told in the user's language with every row count as
// it was; paging and its fall-back after a delete, the rights that hide buttons, and one write at
// a time.
#include "hr_tab_fixture.h"

#include "base/depot_money.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "features/hr/hr_hub_screen.h"
#include "features/hr/leave_queries.h"
#include "features/hr/leave_requests_tab.h"
#include "features/hr/leave_types_tab.h"
#include "features/hr/overtime_tab.h"
#include "platform/business_files/active_account.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace leave_tabs_test {

// Adds to the HR fixture what these tests share: a counted delete question, opening a tab until
// its first page is there, waiting for a write, reading the labels on show and collecting a
// refusal's notice in each language.
class LeaveTabsTest : public HrTabTest {
protected:
    HrEnvironment env()
    {
        HrEnvironment e = baseEnv();
        // Stands in for the delete dialog: it counts the question, then answers as the tab's guard
        // rules for 'd', or yes when the tab passes no guard. A tab that stops asking shows up as
        // a wrong m_asked.
        e.confirmDelete = [this](QWidget*, const PermissionTest& guard) {
            ++m_asked;
            return !guard || guard(QString(), 'd');
        };
        return e;
    }

    // Returns the tab with its first page delivered and its labels built, so a test can read cells
    // at once. The environment's callbacks capture this fixture, so the tab must be gone before
    // the fixture is; as a local of the test body, it is.
    template <class Tab>
    std::unique_ptr<Tab> open(int width = 1366)
    {
        auto tab = std::make_unique<Tab>(env());
        tab->resize(width, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }

    // Until the write has run and the page it changed is read back.
    template <class Tab>
    static void settle(Tab& tab)
    {
        // A save refused before any write starts is not busy, so this returns at once for it. It
        // does not wait for a given result: a test that needs the changed list waits for its
        // total, page or status as well.
        EXPECT_TRUE(processEventsUntil([&] { return !tab.busy(); }));
        QTest::qWait(30);
        pump();
    }

    // Finds widgets by name and keeps those that would show if the root were shown. Qt's
    // findChildren also returns hidden ones, so without this test a button hidden by a missing
    // right, or one on a page behind the current one, would count.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }
    // An empty list means that no label of that name is on show; a label on show with no text
    // gives an empty entry instead.
    static QStringList texts(QWidget* root, const QString& name)
    {
        QStringList all;
        for (QLabel* label : visible<QLabel>(root, name))
            all << label->text();
        return all;
    }

    // The payload's time of the clock, as the outbox writes it.
    QString stamp() const { return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

    // Types into a field as a user does: what was there goes, the keys come one by one.
    // Only a few notices stand at once: the older ones go so the next one is seen.
    void clearNotes()
    {
        // The ids are gathered first because dismissing a notice changes the queue that the first
        // loop walks.
        QList<int> ids;
        for (const AppNote& note : m_host->queue().notes())
            ids << note.id;
        for (int id : ids)
            m_host->queue().dismissImmediately(id);
    }

    // The notice a refusal shows in each language, the tab's action run once per language, and
    // the row counts after all of them.
    template <class Attempt>
    QStringList noticesInEachLanguage(Attempt attempt)
    {
        QStringList shown;
        for (const QString& code : refusalLanguages()) {
            // Translations now come from this language's own texts. The code is captured by value,
            // since the hook is kept beyond this statement.
            kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
            clearNotes();
            // Runs with the queue just emptied, so the notice read next comes from this run; if
            // the action shows none, the entry is an empty text and the comparison fails.
            attempt();
            shown << lastNote();
        }
        // Taken off again, or later expectations built with kv::t would be in the last language of
        // the loop.
        kv::setTranslateHook({});
        return shown;
    }

    // Goes straight to the service and past the tab, so it asks no question and adds nothing to
    // m_pushes.
    QString addType(const QString& name, int days = 10, bool paid = true)
    {
        return leave().createType(name, days, QString(), paid);
    }

    // How often the delete question was asked. GoogleTest builds a new fixture for each test, so
    // it starts at 0.
    int m_asked = 0;
};

// --- leave types ---------------------------------------------------------------------------

TEST_F(LeaveTabsTest, AnEmptyCatalogueCountsNoneAndSaysSo)
{
    auto tab = open<LeaveTypesTab>();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveTypesTabCount")), QStringList{QStringLiteral("(0)")});
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveTypesTabEmptyText")), QStringList{kv::t(QStringLiteral("noLeaveTypesYet"))});
}

TEST_F(LeaveTabsTest, TheDefaultDaysAreSavedAsTypedOrRefusedWithNothingWritten)
{
    // Letters are refused while the form reads them, "-3" and "400" by the service, and the user
    // sees the same message for both. "2.5" and an empty field are saved as 0, and "  12 " as 12.
    const struct {
        const char* typed;
        std::optional<int> saved; // none: refused
        const char* refusal;       // the catalogue key of the refusal
        bool theServices;          // the service's own range check refuses it
    } cases[] = {
        {"2.5", 0, nullptr, false}, {"", 0, nullptr, false},         {"  12 ", 12, nullptr, false},
        {"abc", std::nullopt, "leaveDefaultDaysRange", false},       {"-3", std::nullopt, "leaveDefaultDaysRange", true},
        {"400", std::nullopt, "leaveDefaultDaysRange", true},
    };
    auto tab = open<LeaveTypesTab>();
    int n = 0;
    for (const auto& c : cases) {
        // A new name for each row lets the stored type be found by it, and keeps a taken name from
        // being the reason for a refusal.
        const QString name = QStringLiteral("Type %1").arg(++n);
        const auto counts = hrRowCounts();
        const int pushes = m_pushes;
        if (!c.saved) {
            // The form is opened and filled anew in each language. The same name can be used every
            // time because the refused runs store nothing.
            const QStringList shown = noticesInEachLanguage([&] {
                tab->openNew();
                type(tab->nameField(), name);
                type(tab->daysField(), QString::fromLatin1(c.typed));
                tab->save();
                settle(*tab);
            });
            EXPECT_EQ(shown, expectedMessages(QString::fromLatin1(c.refusal), QStringLiteral("leaveDefaultDays"))) << c.typed;
            // Equal counts after every language show that no refused run left a row behind, and
            // the unchanged push count that none was sent on.
            EXPECT_EQ(hrRowCounts(), counts) << c.typed;
            EXPECT_EQ(m_pushes, pushes) << c.typed;
            EXPECT_TRUE(tab->state().formOpen()) << c.typed << ": the form stays open with its input";
            EXPECT_EQ(tab->daysField()->text(), QString::fromLatin1(c.typed));
            // The refusal left the form open, so it is closed here for the next row to begin with
            // a new one.
            tab->closeForm();
            continue;
        }
        tab->openNew();
        type(tab->nameField(), name);
        type(tab->daysField(), QString::fromLatin1(c.typed));
        // Typed with blanks around it; the row and the outbox both hold it trimmed, as "yearly".
        type(tab->descriptionField(), QStringLiteral(" yearly "));
        tab->paidBox()->setChecked(false);
        tab->save();
        settle(*tab);
        EXPECT_EQ(lastNote(), kv::t(QStringLiteral("leaveTypeSaved"))) << c.typed;
        EXPECT_FALSE(tab->state().formOpen());
        EXPECT_EQ(m_pushes, pushes + 1);
        const auto stored = db().leaveTypes().selectOne(Query{.where = QStringLiteral("\"name\" = ?"), .args = {name}});
        ASSERT_TRUE(stored) << c.typed;
        EXPECT_EQ(stored->defaultDays, *c.saved) << c.typed;
        EXPECT_EQ(stored->description, QStringLiteral("yearly"));
        EXPECT_FALSE(stored->isPaid);
        EXPECT_EQ(stored->tenantId, tenant);
        // The payload is compared as one text, so an added, missing or moved field fails here as
        // well as a wrong value. For "  12 " it carries "default_days":12, and its time is the
        // fixture's clock.
        EXPECT_EQ(lastOutbox(QStringLiteral("leave_types")),
                  (HrOutboxRecord{tenant, QStringLiteral("leave_types"), stored->id, QStringLiteral("create"),
                                  QStringLiteral(R"({"id":"%1","name":"%2","default_days":%3,"description":"yearly","is_paid":false,)"
                                                 R"("is_deleted":false,"updated_at":"%4"})")
                                      .arg(stored->id, name)
                                      .arg(*c.saved)
                                      .arg(stamp())}))
            << c.typed;
        EXPECT_EQ(lastAudit(QStringLiteral("leave_types")), expectedAudit(QStringLiteral("leave_types"), stored->id, QStringLiteral("create")));
    }
}

TEST_F(LeaveTabsTest, ABlankNameOrATakenOneIsRefusedAndTheFirstTypeStays)
{
    const QString first = addType(QStringLiteral("Sick"), 10);
    auto tab = open<LeaveTypesTab>();
    const auto counts = hrRowCounts();
    int serviceCalls = 0;
    // " sICK " is taken because "Sick" exists: blanks around the name and its case make no
    // difference. The message quotes the name as typed but trimmed, "sICK".
    const struct {
        const char* name;
        QStringList expected;
    } cases[] = {
        {"   ", expectedMessages(QStringLiteral("nameRequired"), std::nullopt)},
        {" sICK ", expectedMessages(QStringLiteral("leaveTypeNameExists"), std::nullopt, {{QStringLiteral("name"), QStringLiteral("sICK")}})},
    };
    for (const auto& c : cases) {
        const QStringList shown = noticesInEachLanguage([&] {
            tab->openNew();
            type(tab->nameField(), QString::fromLatin1(c.name));
            type(tab->daysField(), QStringLiteral("3"));
            tab->save();
            // Read directly after save, before the event loop turns, busy tells whether a write
            // was started. The blank name adds 0 in each language and the taken one adds 1, which
            // makes 3 over the three languages.
            serviceCalls += tab->busy() ? 1 : 0;
            settle(*tab);
        });
        EXPECT_EQ(shown, c.expected) << c.name;
        EXPECT_EQ(hrRowCounts(), counts) << c.name;
        tab->closeForm();
    }
    EXPECT_EQ(serviceCalls, 3) << "a blank name is refused before any write starts; the taken one reaches the service";
    // Read back through the service, to show that the refused attempts changed neither the name
    // nor the days of the type they collided with.
    const auto kept = leave().typeById(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, QStringLiteral("Sick"));
    EXPECT_EQ(kept->defaultDays, 10);
}

TEST_F(LeaveTabsTest, SixteenTypesMakeTwoPagesAndDeletingTheLastFallsBackToTheFirst)
{
    // The number is padded to two digits, so "Type 16" also sorts last as text; without it "Type
    // 2" would come after "Type 16".
    for (int i = 1; i <= 16; ++i)
        addType(QStringLiteral("Type %1").arg(i, 2, 10, QLatin1Char('0')));
    auto tab = open<LeaveTypesTab>();
    ASSERT_EQ(visible<ListPager>(tab.get(), QStringLiteral("leaveTypesTabPager")).size(), 1);
    // Pages count from 0, so this is the second one. With 15 rows to a page it holds just the
    // sixteenth type.
    tab->setPage(1);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 1; }));
    pump();
    // The position runs on across pages: the single row of the second page is number 16, not 1.
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveTypePositionCell")), QStringList{QStringLiteral("16")});
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveTypeNameCell")), QStringList{QStringLiteral("Type 16")});
    // A copy, needed because the delete makes the tab read its list again and this row is no
    // longer in it.
    const LeaveType last = tab->state().result().slice.rows.front();
    tab->deleteType(last);
    settle(*tab);
    // The write ending is not enough: the shorter list arrives with a reading of its own, so the
    // test waits for its total.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 15; }));
    pump();
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("leaveTypeDeleted")));
    // Taking the one row off page 1 would leave that page empty, so the tab shows page 0 with the
    // 15 that remain, and the pager goes because one page holds them.
    EXPECT_EQ(tab->state().result().slice.page, 0);
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveTypeNameCell")).size(), 15);
    EXPECT_TRUE(visible<ListPager>(tab.get(), QStringLiteral("leaveTypesTabPager")).isEmpty());
    const auto stored = db().leaveTypes().selectOne(Query{.where = QStringLiteral("\"id\" = ?"), .args = {last.id}});
    ASSERT_TRUE(stored);
    // A delete marks the row and keeps it. That is why the outbox records an "update" while the
    // audit entry says "delete".
    EXPECT_TRUE(stored->isDeleted);
    EXPECT_EQ(lastOutbox(QStringLiteral("leave_types")).operation, QStringLiteral("update"));
    EXPECT_EQ(lastAudit(QStringLiteral("leave_types")), expectedAudit(QStringLiteral("leave_types"), last.id, QStringLiteral("delete")));
}

TEST_F(LeaveTabsTest, RightsHideTheAddEditAndDeleteButtons)
{
    // Each of the three tabs needs a row, since the edit and delete buttons stand in the rows; in
    // an empty list they would be missing whatever the rights.
    addType(QStringLiteral("Sick"));
    hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString type = leave().types().front().id;
    const QString employee = hrLiveEmployees(db(), tenant).front().id;
    // Left pending, the one status that offers both approve and reject, so a missing button can be
    // put down to the rights.
    leave().createRequest(employee, type, day(2026, 5, 1), day(2026, 5, 2), QStringLiteral("pending"), QString());
    overtime().create(employee, day(2026, 5, 1), QStringLiteral("fixed"), 0, 0, 300, QString());
    // Each action is granted alone beside view, so a button that hangs on the wrong right fails in
    // two rows: where it shows and where it does not.
    const struct {
        PermActionSet actions;
        bool add, edit, remove;
    } cases[] = {
        {PermActionSet{PermAction::view}, false, false, false},
        {PermActionSet{PermAction::view, PermAction::add}, true, false, false},
        {PermActionSet{PermAction::view, PermAction::edit}, false, true, false},
        {PermActionSet{PermAction::view, PermAction::delete_}, false, false, true},
    };
    for (const auto& c : cases) {
        PermissionMap map;
        map.set(QStringLiteral("hr.leave"), c.actions);
        map.set(QStringLiteral("hr.overtime"), c.actions);
        // Set before the tabs are made, so what is tested is how a tab is built under these
        // rights, not a change while it is open.
        m_rights.setPermissions(map);
        auto types = open<LeaveTypesTab>();
        auto requests = open<LeaveRequestsTab>();
        auto entries = open<OvertimeTab>();
        for (QWidget* tab : {static_cast<QWidget*>(types.get()), static_cast<QWidget*>(requests.get()), static_cast<QWidget*>(entries.get())}) {
            // The Add button's name begins with the tab's own object name, which lets one loop
            // check three kinds of tab.
            const QString name = tab->objectName();
            EXPECT_EQ(!visible<QPushButton>(tab, name + QStringLiteral("Add")).isEmpty(), c.add) << name.toStdString();
            EXPECT_EQ(!visible<QToolButton>(tab, QStringLiteral("depotEdit")).isEmpty(), c.edit) << name.toStdString();
            EXPECT_EQ(!visible<QToolButton>(tab, QStringLiteral("depotDelete")).isEmpty(), c.remove) << name.toStdString();
        }
        // Approving and rejecting change the request, so they follow the edit right and have none
        // of their own.
        EXPECT_EQ(!visible<QPushButton>(requests.get(), QStringLiteral("leaveApprove")).isEmpty(), c.edit);
        EXPECT_EQ(!visible<QPushButton>(requests.get(), QStringLiteral("leaveReject")).isEmpty(), c.edit);
    }
}

TEST_F(LeaveTabsTest, ASecondSaveWhileOneRunsDoesNothingAndTheButtonShowsItsRing)
{
    auto tab = open<LeaveTypesTab>();
    tab->openNew();
    type(tab->nameField(), QStringLiteral("Hajj"));
    tab->save();
    // save returns with its write still running and the tab already busy. No event is processed
    // between here and settle, so the two further attempts are sure to meet the first one
    // unfinished.
    ASSERT_TRUE(tab->busy());
    EXPECT_NE(buttonBusyRing(tab->buttons()->saveButton()), nullptr);
    // Enter in the description and a second press both land while the first runs.
    QTest::keyClick(tab->descriptionField(), Qt::Key_Return);
    tab->save();
    settle(*tab);
    // One row and one push prove that the later attempts were dropped, not queued to run after the
    // first.
    EXPECT_EQ(db().leaveTypes().count(Query{.where = QStringLiteral("\"name\" = 'Hajj'")}), 1);
    EXPECT_EQ(m_pushes, 1);
}

// --- leave requests ------------------------------------------------------------------------

TEST_F(LeaveTabsTest, EachMissingOrWrongFieldOfARequestIsRefusedInEveryLanguage)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString sick = addType(QStringLiteral("Sick"));
    // The approved leave of 1 to 5 June that the overlap row below runs into.
    leave().createRequest(karim, sick, day(2026, 6, 1), day(2026, 6, 5), QStringLiteral("approved"), QString());
    auto tab = open<LeaveRequestsTab>();
    const auto counts = hrRowCounts();
    // One way to get the form wrong: fill completes it and then spoils what the case is about, so
    // the expected message has a single cause.
    struct Case {
        const char* name;
        std::function<void(LeaveRequestForm&)> fill;
        QStringList expected;
    };
    // A request that would be accepted as it stands: 1 and 2 July are clear of the approved days
    // in June.
    const auto complete = [&](LeaveRequestForm& f) {
        f.employeeId = karim;
        f.leaveTypeId = sick;
        f.from = day(2026, 7, 1);
        f.to = day(2026, 7, 2);
    };
    const auto required = [](const char* field) {
        return expectedMessages(QStringLiteral("employeeFieldRequired"), QString::fromLatin1(field));
    };
    // 30 June comes a day before the first day of 1 July. The span of 4 to 8 June shares the 4th
    // and 5th with the approved leave, and its message names the employee.
    const Case cases[] = {
        {"no employee", [&](LeaveRequestForm& f) { complete(f); f.employeeId.reset(); }, required("attendanceEmployee")},
        {"no type", [&](LeaveRequestForm& f) { complete(f); f.leaveTypeId.reset(); }, required("leaveType")},
        {"no first day", [&](LeaveRequestForm& f) { complete(f); f.from.reset(); }, required("leaveFrom")},
        {"no last day", [&](LeaveRequestForm& f) { complete(f); f.to.reset(); }, required("leaveTo")},
        {"last before first", [&](LeaveRequestForm& f) { complete(f); f.to = day(2026, 6, 30); },
         expectedMessages(QStringLiteral("leaveToBeforeFrom"), std::nullopt)},
        {"overlap", [&](LeaveRequestForm& f) { complete(f); f.from = day(2026, 6, 4); f.to = day(2026, 6, 8); },
         expectedMessages(QStringLiteral("leaveOverlaps"), std::nullopt, {{QStringLiteral("name"), QStringLiteral("Karim")}})},
    };
    for (const Case& c : cases) {
        const QStringList shown = noticesInEachLanguage([&] {
            tab->openNew();
            // Written into the form's state and not through the widgets, because a user's clicks
            // could not easily empty a day or a choice once made.
            c.fill(tab->state().form());
            tab->save();
            settle(*tab);
        });
        EXPECT_EQ(shown, c.expected) << c.name;
        EXPECT_EQ(hrRowCounts(), counts) << c.name;
        EXPECT_TRUE(tab->state().formOpen()) << c.name;
        tab->closeForm();
    }
    // The overlapping span recorded as rejected holds no day, so it passes.
    tab->openNew();
    // The same 4 to 8 June that was refused above, now with the status rejected, so the status
    // alone makes the difference.
    complete(tab->state().form());
    tab->state().form().from = day(2026, 6, 4);
    tab->state().form().to = day(2026, 6, 8);
    tab->chooseStatus(QStringLiteral("rejected"));
    tab->save();
    settle(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("leaveSaved")));
    EXPECT_EQ(db().leaveRequests().count(Query{.where = QStringLiteral("\"status\" = 'rejected'")}), 1);
}

TEST_F(LeaveTabsTest, WithNoEmployeesOrOnlyDeletedTypesTheFormSaysWhereToAddThem)
{
    // The type is made and deleted again, so the table has a row but none that a new request may
    // take.
    leave().deleteType(addType(QStringLiteral("Old")));
    auto tab = open<LeaveRequestsTab>();
    tab->openNew();
    pump();
    // The hint is a template whose {tab} is replaced by the tab's label, so the expected text is
    // put together in the same way.
    const QString employees = kv::t(QStringLiteral("addInTabFirst")).replace(QStringLiteral("{tab}"), kv::t(QStringLiteral("hrEmployees")));
    const QString types = kv::t(QStringLiteral("addInTabFirst")).replace(QStringLiteral("{tab}"), kv::t(QStringLiteral("leaveTypes")));
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveNoEmployees")), QStringList{employees});
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveNoTypes")), QStringList{types});
    // With nobody to choose, the picker is not made at all and the accessor gives null.
    EXPECT_EQ(tab->employeePicker(), nullptr);
    const auto counts = hrRowCounts();
    tab->save();
    settle(*tab);
    // Employee and type are both missing; the message is about the employee, so that is checked
    // first.
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("employeeFieldRequired")).replace(QStringLiteral("{field}"), kv::t(QStringLiteral("attendanceEmployee"))));
    EXPECT_EQ(hrRowCounts(), counts);
}

TEST_F(LeaveTabsTest, TheLastDayFollowsTheFirstAndTheSpanCountsItsDaysInFormAndList)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString sick = addType(QStringLiteral("Sick"));
    auto tab = open<LeaveRequestsTab>();
    tab->openNew();
    tab->chooseEmployee(karim);
    tab->chooseType(sick);
    // The last day is chosen first, so that choosing the 9th afterwards has an earlier day, the
    // 3rd, to push forward.
    tab->chooseTo(day(2026, 4, 3));
    tab->chooseFrom(day(2026, 4, 9));
    EXPECT_EQ(tab->state().form().to, day(2026, 4, 9)) << "a first day after the last moves the last day";
    // The date field must move along with the state, or the user would see the 3rd while the 9th
    // is saved.
    EXPECT_EQ(tab->toField()->value(), day(2026, 4, 9));
    tab->chooseTo(day(2026, 4, 1));
    EXPECT_FALSE(tab->daysLine()->isVisibleTo(tab.get())) << "a last day before the first hides the days";
    // The first day goes back to the 1st before the last one is set to the 5th. Both ends count,
    // so the line reads 5 and not 4.
    tab->chooseFrom(day(2026, 4, 1));
    tab->chooseTo(day(2026, 4, 5));
    EXPECT_TRUE(tab->daysLine()->isVisibleTo(tab.get()));
    EXPECT_EQ(tab->daysLine()->text(), kv::t(QStringLiteral("leaveDays")) + QStringLiteral(": 5"));
    // The blanks around the note are gone in the stored record below.
    type(tab->noteField(), QStringLiteral(" wedding "));
    tab->save();
    settle(*tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 1; }));
    pump();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveDaysCell")), QStringList{QStringLiteral("5")});
    const LeaveRequest saved = tab->state().result().slice.rows.front();
    // The payload holds the span as two midnights along with the 5 days counted from it, and
    // "pending" as the status, which this test did not choose.
    EXPECT_EQ(lastOutbox(QStringLiteral("leave_requests")),
              (HrOutboxRecord{tenant, QStringLiteral("leave_requests"), saved.id, QStringLiteral("create"),
                              QStringLiteral(R"({"id":"%1","employee_id":"%2","leave_type_id":"%3","from_date":"2026-04-01T00:00:00.000",)"
                                             R"("to_date":"2026-04-05T00:00:00.000","days":5,"status":"pending","note":"wedding",)"
                                             R"("is_deleted":false,"updated_at":"%4"})")
                                  .arg(saved.id, karim, sick, stamp())}));
    EXPECT_EQ(lastAudit(QStringLiteral("leave_requests")), expectedAudit(QStringLiteral("leave_requests"), saved.id, QStringLiteral("create")));
}

TEST_F(LeaveTabsTest, ApprovingShowsItsNoticeAndTheRowLosesApproveButAnOverlapIsRefused)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString sick = addType(QStringLiteral("Sick"));
    const QString pending = leave().createRequest(karim, sick, day(2026, 8, 1), day(2026, 8, 3), QStringLiteral("pending"), QString());
    auto tab = open<LeaveRequestsTab>();
    ASSERT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("leaveApprove")).size(), 1);
    now = now.addSecs(3600); // past the trail's folding of edits into their create
    // The request is read fresh from the service, and the button is handed over as the one that
    // was pressed.
    tab->setStatus(*leave().requestById(pending), QStringLiteral("approved"), visible<QPushButton>(tab.get(), QStringLiteral("leaveApprove")).front());
    settle(*tab);
    // The total stays 1 through an approval, so the status of the row is what shows that the new
    // list has arrived.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.rows.front().status == QLatin1StringView("approved"); }));
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("leaveApproved")));
    EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("leaveApprove")).isEmpty());
    // An approved request can still be rejected, so that button stays when approve goes.
    EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("leaveReject")).size(), 1);
    EXPECT_EQ(lastAudit(QStringLiteral("leave_requests")), expectedAudit(QStringLiteral("leave_requests"), pending, QStringLiteral("update")));
    EXPECT_TRUE(lastOutbox(QStringLiteral("leave_requests")).payload.contains(QStringLiteral("\"status\":\"approved\"")));

    // A rejected request over the approved days may not be approved as well.
    const QString rejected = leave().createRequest(karim, sick, day(2026, 8, 2), day(2026, 8, 4), QStringLiteral("rejected"), QString());
    // The request was added through the service, past the tab. Reaching 2 without any call on the
    // tab shows that the list follows changes made elsewhere.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 2; }));
    pump();
    const auto counts = hrRowCounts();
    // 2 to 4 August shares the 2nd and 3rd with the leave just approved. The check runs again when
    // the status changes, since a rejected request could be recorded over those days.
    const QStringList shown = noticesInEachLanguage([&] {
        tab->setStatus(*leave().requestById(rejected), QStringLiteral("approved"));
        settle(*tab);
    });
    EXPECT_EQ(shown, expectedMessages(QStringLiteral("leaveOverlaps"), std::nullopt, {{QStringLiteral("name"), QStringLiteral("Karim")}}));
    EXPECT_EQ(hrRowCounts(), counts);
    // The stored status is read back, because equal row counts alone would not reveal a changed
    // row.
    EXPECT_EQ(leave().requestById(rejected)->status, QStringLiteral("rejected"));
}

TEST_F(LeaveTabsTest, TheApprovedFilterWithNoneCountsNoneAndSaysSo)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    leave().createRequest(karim, addType(QStringLiteral("Sick")), day(2026, 8, 1), day(2026, 8, 3), QStringLiteral("pending"), QString());
    auto tab = open<LeaveRequestsTab>();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveRequestsTabCount")), QStringList{QStringLiteral("(1)")});
    // The one request is pending, so the filter leaves nothing; count and empty text then follow
    // the filtered list and not the whole table.
    tab->setStatusFilter(QStringLiteral("approved"));
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 0; }));
    pump();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveRequestsTabCount")), QStringList{QStringLiteral("(0)")});
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveRequestsTabEmptyText")), QStringList{kv::t(QStringLiteral("noLeaveRequestsYet"))});
}

TEST_F(LeaveTabsTest, ADeletedEmployeeShowsADashAndKeepsTheIdAndADeletedTypeIsStillOffered)
{
    const QString gone = hire(QStringLiteral("Gul"), QStringLiteral("G-1"));
    hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString old = addType(QStringLiteral("Old type"));
    addType(QStringLiteral("Sick"));
    // Made while both the employee and the type still exist; deleting them next leaves a request
    // that refers to two deleted records.
    const QString request = leave().createRequest(gone, old, day(2026, 9, 1), day(2026, 9, 2), QStringLiteral("pending"), QStringLiteral("x"));
    employees().remove(gone);
    leave().deleteType(old);
    auto tab = open<LeaveRequestsTab>();
    // The deleted employee's name is replaced by an em dash, while the deleted type below still
    // shows its name.
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveEmployeeCell")), QStringList{QStringLiteral("\u2014")});
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveTypeCell")), QStringList{QStringLiteral("Old type")});
    tab->startEdit(*leave().requestById(request));
    pump();
    ASSERT_NE(tab->employeePicker(), nullptr);
    // The deleted employee is not offered again, yet the form keeps the id it was filled with; the
    // save below must not lose it.
    EXPECT_FALSE(tab->employeePicker()->items().contains(gone));
    ASSERT_NE(tab->typePicker(), nullptr);
    EXPECT_EQ(tab->typePicker()->items().size(), 2) << "the deleted type chosen stands beside the live one";
    EXPECT_TRUE(tab->typePicker()->items().contains(old));
    // The note is the one thing changed, so both ids must come out of the save as they went in.
    type(tab->noteField(), QStringLiteral("kept"));
    tab->save();
    settle(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("leaveUpdated")));
    const auto stored = leave().requestById(request);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->employeeId, gone);
    EXPECT_EQ(stored->leaveTypeId, old);
    EXPECT_EQ(stored->note, QStringLiteral("kept"));
}

TEST_F(LeaveTabsTest, AFailingDeleteIsShownAndTheRowKept)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString id = leave().createRequest(karim, addType(QStringLiteral("Sick")), day(2026, 8, 1), day(2026, 8, 3),
                                             QStringLiteral("pending"), QString());
    auto tab = open<LeaveRequestsTab>();
    // Kept as the tab showed it before the trigger is in place, and handed to both the delete and
    // the approval.
    const LeaveRequest shown = tab->state().result().slice.rows.front();
    // The file refuses every change of the row, as a full disk would.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_leave_update BEFORE UPDATE ON leave_requests "
                                        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    const auto counts = hrRowCounts();
    const int pushes = m_pushes;
    // Deleting sets a mark on the row, which is an UPDATE to SQLite, so the trigger aborts it just
    // as it aborts the status change further down.
    tab->deleteRequest(shown);
    settle(*tab);
    EXPECT_TRUE(lastNote().contains(QStringLiteral("the disk is full"))) << lastNote().toStdString();
    // The aborted change must take its outbox record and audit entry with it; one left behind
    // would show up in these counts.
    EXPECT_EQ(hrRowCounts(), counts);
    EXPECT_EQ(m_pushes, pushes);
    EXPECT_FALSE(leave().requestById(id)->isDeleted);
    EXPECT_EQ(texts(tab.get(), QStringLiteral("leaveEmployeeCell")), QStringList{QStringLiteral("Karim")});
    // The second failure also shows that the tab is no longer busy after the first, since a busy
    // tab would ignore the call.
    tab->setStatus(shown, QStringLiteral("approved"));
    settle(*tab);
    EXPECT_TRUE(lastNote().contains(QStringLiteral("the disk is full")));
    EXPECT_EQ(leave().requestById(id)->status, QStringLiteral("pending"));
}

TEST_F(LeaveTabsTest, WhileAStatusChangeRunsADeleteOrASaveDoesNothing)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    const QString id = leave().createRequest(karim, addType(QStringLiteral("Sick")), day(2026, 8, 1), day(2026, 8, 3),
                                             QStringLiteral("pending"), QString());
    auto tab = open<LeaveRequestsTab>();
    const LeaveRequest shown = tab->state().result().slice.rows.front();
    QPushButton* approve = visible<QPushButton>(tab.get(), QStringLiteral("leaveApprove")).front();
    // Starts the write and returns; nothing below lets the event loop turn until settle, so the
    // delete and the rejection both come while it runs.
    tab->setStatus(shown, QStringLiteral("approved"), approve);
    ASSERT_TRUE(tab->busy());
    EXPECT_NE(buttonBusyRing(approve), nullptr) << "the pressed button shows its ring";
    tab->deleteRequest(shown);
    tab->setStatus(shown, QStringLiteral("rejected"));
    // The busy check comes before the question. Otherwise a user could answer yes to a delete that
    // is then ignored.
    EXPECT_EQ(m_asked, 0) << "no question is asked while a write runs";
    settle(*tab);
    const auto stored = leave().requestById(id);
    ASSERT_TRUE(stored);
    // Approved and not rejected or deleted: the two later calls were dropped and did not run once
    // the first had ended.
    EXPECT_EQ(stored->status, QStringLiteral("approved"));
    EXPECT_FALSE(stored->isDeleted);
    EXPECT_EQ(m_pushes, 1);
}

TEST_F(LeaveTabsTest, ATabClosedWhileItsSaveRunsIsNotTouchedAndTheSaveIsPushed)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    auto tab = open<OvertimeTab>();
    tab->openNew();
    tab->chooseEmployee(karim);
    type(tab->hoursField(), QStringLiteral("2"));
    type(tab->rateField(), QStringLiteral("100"));
    // The queue is emptied first, so the empty last note checked at the end can be relied on.
    clearNotes();
    tab->save();
    ASSERT_TRUE(tab->busy());
    // Destroys the tab while its write is still under way. The write must not need the tab to
    // finish, and its ending must not reach into the deleted widget.
    tab.reset();
    // A plain wait, since there is no tab left to ask whether it is busy.
    QTest::qWait(50);
    pump();
    ASSERT_EQ(overtime().entries().size(), 1u);
    // 2 hours x 100 = 200, so the save went through whole and was pushed once, though nobody was
    // left to be told.
    EXPECT_EQ(overtime().entries().front().amount, 200.0);
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(lastNote(), QString()) << "no notice for a tab that is gone";
}

// --- overtime ------------------------------------------------------------------------------

TEST_F(LeaveTabsTest, SixteenEntriesPageAndDeletingOnTheSecondFallsBack)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    // The entry of 1 January gets 100, the next day's 101 and so on up to 115 on the 16th, so an
    // amount tells which day a row belongs to.
    for (int i = 0; i < 16; ++i)
        overtime().create(karim, day(2026, 1, 1).addDays(i), QStringLiteral("fixed"), 0, 0, 100 + i, QString());
    auto tab = open<OvertimeTab>();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("overtimeTabCount")), QStringList{QStringLiteral("(16)")});
    tab->setPage(1);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 1; }));
    pump();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("overtimePositionCell")), QStringList{QStringLiteral("16")});
    // The list runs from the newest day to the oldest, so the sixteenth row, alone on the second
    // page, is the entry of 1 January.
    const OvertimeEntry last = tab->state().result().slice.rows.front();
    EXPECT_EQ(last.amount, 100.0) << "the oldest day comes last";
    tab->deleteEntry(last);
    settle(*tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 15; }));
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("overtimeDeleted")));
    // The second page lost its one entry, so the tab goes back to the first, as the types list
    // does.
    EXPECT_EQ(tab->state().result().slice.page, 0);
    EXPECT_TRUE(visible<ListPager>(tab.get(), QStringLiteral("overtimeTabPager")).isEmpty());
    EXPECT_EQ(lastAudit(QStringLiteral("overtime_entries")), expectedAudit(QStringLiteral("overtime_entries"), last.id, QStringLiteral("delete")));
}

TEST_F(LeaveTabsTest, AGroupedAmountPreviewsAndSavesAndLettersAreRefused)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    auto tab = open<OvertimeTab>();
    // The three refused rows each name the field that could not be read. The last row is the one
    // that saves, so a single entry must be in the table after the loop.
    const struct {
        const char* mode;
        const char* hours;
        const char* rate;
        const char* amount;
        const char* preview;
        const char* refusal; // none: saved
    } cases[] = {
        {"fixed", "", "", "abc", "0.00", "overtimeAmountRequired"},
        {"hourly", "two", "100", "", "0.00", "overtimeHoursRequired"},
        {"hourly", "2", "1,5x0", "", "0.00", "overtimeRateRequired"},
        {"fixed", "", "", "1,250.50", "1,250.50", nullptr},
    };
    for (const auto& c : cases) {
        tab->openNew();
        tab->chooseEmployee(karim);
        tab->chooseMode(QString::fromLatin1(c.mode));
        // All three fields are typed into whatever the mode; an empty text just clears the field.
        type(tab->hoursField(), QString::fromLatin1(c.hours));
        type(tab->rateField(), QString::fromLatin1(c.rate));
        type(tab->amountField(), QString::fromLatin1(c.amount));
        // Text that will be refused previews as 0.00: the preview raises no notice while the user
        // is still typing, the refusal comes with save.
        EXPECT_EQ(tab->previewLabel()->text(), QString::fromLatin1(c.preview)) << c.amount;
        const auto counts = hrRowCounts();
        if (c.refusal) {
            // The refused form keeps its input, so the save alone is repeated for each language.
            const QStringList shown = noticesInEachLanguage([&] {
                tab->save();
                settle(*tab);
            });
            EXPECT_EQ(shown, expectedMessages(QString::fromLatin1(c.refusal), std::nullopt)) << c.refusal;
            EXPECT_EQ(hrRowCounts(), counts);
            tab->closeForm();
            continue;
        }
        tab->save();
        settle(*tab);
        EXPECT_EQ(lastNote(), kv::t(QStringLiteral("overtimeSaved")));
    }
    const auto saved = overtime().entries();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().amount, 1250.5);
    // The entry has 0.0 for hours and rate, and null for the description that was left empty. No
    // date was chosen in this test: the new form supplied 9 March.
    EXPECT_EQ(lastOutbox(QStringLiteral("overtime_entries")),
              (HrOutboxRecord{tenant, QStringLiteral("overtime_entries"), saved.front().id, QStringLiteral("create"),
                              QStringLiteral(R"({"id":"%1","employee_id":"%2","date":"2026-03-09T00:00:00.000","mode":"fixed",)"
                                             R"("hours":0.0,"rate":0.0,"amount":1250.5,"description":null,"is_deleted":false,)"
                                             R"("updated_at":"%3"})")
                                  .arg(saved.front().id, karim, stamp())}));
    EXPECT_EQ(lastAudit(QStringLiteral("overtime_entries")),
              expectedAudit(QStringLiteral("overtime_entries"), saved.front().id, QStringLiteral("create")));
}

TEST_F(LeaveTabsTest, SwitchingToFixedKeepsTheTypedHoursDisabledAndStoresNoneOfThem)
{
    const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    auto tab = open<OvertimeTab>();
    tab->openNew();
    tab->chooseEmployee(karim);
    type(tab->hoursField(), QStringLiteral("3"));
    type(tab->rateField(), QStringLiteral("200"));
    // 3 x 200 = 600, previewed before any save.
    EXPECT_EQ(tab->previewLabel()->text(), QStringLiteral("600.00"));
    // The switch keeps the text in the hourly fields but disables them. The preview now reads the
    // amount, which is still empty, and so falls from 600.00 to 0.00.
    tab->chooseMode(QStringLiteral("fixed"));
    EXPECT_EQ(tab->hoursField()->text(), QStringLiteral("3"));
    EXPECT_FALSE(tab->hoursField()->isEnabled());
    EXPECT_FALSE(tab->rateField()->isEnabled());
    EXPECT_TRUE(tab->amountField()->isEnabled());
    EXPECT_EQ(tab->previewLabel()->text(), QStringLiteral("0.00"));
    type(tab->amountField(), QStringLiteral("450"));
    tab->save();
    settle(*tab);
    const auto saved = overtime().entries();
    ASSERT_EQ(saved.size(), 1u);
    // The 3 and 200 still standing in the disabled fields must not reach the row of a fixed entry.
    EXPECT_EQ(saved.front().hours, 0.0);
    EXPECT_EQ(saved.front().rate, 0.0);
    EXPECT_EQ(saved.front().amount, 450.0);
    EXPECT_EQ(saved.front().mode, QStringLiteral("fixed"));
}

TEST_F(LeaveTabsTest, AnHourlyEntryIsRefilledAsShownAndSavesUnchangedAndKeepsAGoneEmployee)
{
    const QString gone = hire(QStringLiteral("Gul"), QStringLiteral("G-1"));
    hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
    // The amount passed is 0, yet the service stores 2 x 1500 = 3000 for an hourly entry.
    const QString id = overtime().create(gone, day(2026, 2, 10), QStringLiteral("hourly"), 2, 1500, 0, QStringLiteral("audit"));
    employees().remove(gone);
    auto tab = open<OvertimeTab>();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("overtimeEmployeeCell")), QStringList{QStringLiteral("\u2014")});
    // A copy of the entry before the save, whose date is compared with the stored one afterwards.
    const OvertimeEntry before = *overtime().byId(id);
    tab->startEdit(before);
    pump();
    EXPECT_EQ(tab->hoursField()->text(), QStringLiteral("2"));
    // The rate is refilled with grouped thousands, so the save has to read "1,500.00" back as
    // 1500. The amount field stays empty although 3000 is stored, because in hourly mode the
    // amount follows from the other two.
    EXPECT_EQ(tab->rateField()->text(), QStringLiteral("1,500.00"));
    EXPECT_EQ(tab->amountField()->text(), QString());
    EXPECT_EQ(tab->previewLabel()->text(), QStringLiteral("3,000.00"));
    ASSERT_NE(tab->employeePicker(), nullptr);
    EXPECT_FALSE(tab->employeePicker()->items().contains(gone));
    // Past the time in which the trail folds an edit into its create. The audit check at the end
    // would otherwise pass through folding, and not because nothing had changed.
    now = now.addSecs(3600);
    tab->save();
    settle(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("overtimeUpdated")));
    const OvertimeEntry after = *overtime().byId(id);
    // The picker does not offer the deleted employee, but saving without a new choice keeps the
    // id.
    EXPECT_EQ(after.employeeId, gone);
    EXPECT_EQ(after.hours, 2.0);
    EXPECT_EQ(after.rate, 1500.0);
    EXPECT_EQ(after.amount, 3000.0);
    EXPECT_EQ(after.date, before.date);
    EXPECT_EQ(after.description, QStringLiteral("audit"));
    // An unchanged save still writes an outbox record, an "update" with the new time; the audit
    // trail is what leaves it out.
    EXPECT_EQ(lastOutbox(QStringLiteral("overtime_entries")),
              (HrOutboxRecord{tenant, QStringLiteral("overtime_entries"), id, QStringLiteral("update"),
                              QStringLiteral(R"({"id":"%1","employee_id":"%2","date":"2026-02-10T00:00:00.000","mode":"hourly",)"
                                             R"("hours":2.0,"rate":1500.0,"amount":3000.0,"description":"audit","is_deleted":false,)"
                                             R"("updated_at":"%3"})")
                                  .arg(id, gone, stamp())}));
    // Nothing changed but the time: the trail keeps its create as it was.
    EXPECT_EQ(lastAudit(QStringLiteral("overtime_entries")), expectedAudit(QStringLiteral("overtime_entries"), id, QStringLiteral("create")));
}

TEST_F(LeaveTabsTest, WithNoEmployeesTheOvertimeFormSaysWhereToAddThemAndRefusesTheSave)
{
    auto tab = open<OvertimeTab>();
    tab->openNew();
    pump();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("overtimeNoEmployees")),
              QStringList{kv::t(QStringLiteral("addInTabFirst")).replace(QStringLiteral("{tab}"), kv::t(QStringLiteral("hrEmployees")))});
    // The amount and the mode are valid, so the missing employee is the one reason left for a
    // refusal.
    type(tab->amountField(), QStringLiteral("100"));
    tab->chooseMode(QStringLiteral("fixed"));
    const auto counts = hrRowCounts();
    const QStringList shown = noticesInEachLanguage([&] {
        tab->save();
        settle(*tab);
    });
    EXPECT_EQ(shown, expectedMessages(QStringLiteral("employeeFieldRequired"), QStringLiteral("attendanceEmployee")));
    EXPECT_EQ(hrRowCounts(), counts);
}

// --- the hub and the worker ----------------------------------------------------------------

// Each form's back bar asks before what was typed is dropped, as closing the window does: an
// untouched form leaves at once, a "no" keeps the form as typed, a "yes" leaves with nothing written.
TEST_F(LeaveTabsTest, EachFormsBackBarAsksBeforeTypedInputIsDropped)
{
    hire(QStringLiteral("Zahra Karimi"), QStringLiteral("ID-9"));
    addType(QStringLiteral("Annual"));
    // Walks one form through three exits: untouched, typed and answered "no", typed and answered
    // "yes". typeSomething makes the input and returns the field it went into, which is all that
    // differs between the tabs.
    const auto backOut = [&](auto& tab, const QString& formPage, const auto& typeSomething) {
        // Puts the form's page name into each failure message, since the same checks run for three
        // forms.
        SCOPED_TRACE(formPage.toStdString());
        const auto counts = hrRowCounts();
        // The fixture's counter runs on from the form before, so it goes back to 0 for the counts
        // of 1 and 2 below.
        m_dropAsked = 0;
        tab->openNew();
        pump();
        pressFormBack(tab.get(), formPage);
        EXPECT_EQ(m_dropAsked, 0) << "an untouched form asks nothing";
        // The form closes on a later turn of the event loop, so the test waits for it before
        // opening the next one.
        EXPECT_TRUE(processEventsUntil([&] { return !tab->state().formOpen(); }));

        tab->openNew();
        pump();
        // A QPointer turns null if the field is destroyed. A "no" that rebuilt the form would then
        // fail the text comparison below instead of reading a deleted widget.
        const QPointer<QLineEdit> field = typeSomething(*tab);
        const QString typed = field->text();
        m_dropAnswer = false;
        pressFormBack(tab.get(), formPage);
        EXPECT_EQ(m_dropAsked, 1);
        pump();
        EXPECT_TRUE(tab->state().formOpen()) << "a \"no\" keeps the form";
        EXPECT_EQ(field ? field->text() : QString(), typed) << "and what was typed";
        m_dropAnswer = true;
        pressFormBack(tab.get(), formPage);
        // The "yes" is asked for again: the earlier "no" does not stand as an answer for the next
        // press.
        EXPECT_EQ(m_dropAsked, 2);
        EXPECT_TRUE(processEventsUntil([&] { return !tab->state().formOpen(); }));
        // Covers all three exits at once, the dropped input included.
        EXPECT_EQ(hrRowCounts(), counts) << "leaving writes nothing";
    };
    auto types = open<LeaveTypesTab>();
    backOut(types, QStringLiteral("leaveTypeFormPage"), [](LeaveTypesTab& tab) -> QLineEdit* {
        type(tab.nameField(), QStringLiteral("Study"));
        return tab.nameField();
    });
    auto requests = open<LeaveRequestsTab>();
    backOut(requests, QStringLiteral("leaveRequestFormPage"), [](LeaveRequestsTab& tab) -> QLineEdit* {
        type(tab.noteField(), QStringLiteral("family"));
        return tab.noteField();
    });
    auto overtime = open<OvertimeTab>();
    backOut(overtime, QStringLiteral("overtimeFormPage"), [](OvertimeTab& tab) -> QLineEdit* {
        type(tab.hoursField(), QStringLiteral("2"));
        return tab.hoursField();
    });
}

TEST_F(LeaveTabsTest, TheHubsOpenTheThreeTabsInPlaceOfTheirPlaceholders)
{
    HrHubScreen hub(env());
    hub.resize(1366, 740);
    hub.show();
    QStringList labels;
    for (QToolButton* button : hub.hub()->tabButtons())
        labels << button->text();
    // The place of each tab is looked up by its translated label, so their order may change;
    // indexOf gives -1 for a missing label, which the two checks below catch before select is
    // called.
    const int overtime = int(labels.indexOf(kv::t(QStringLiteral("hrOvertime"))));
    const int leaveTab = int(labels.indexOf(kv::t(QStringLiteral("hrLeave"))));
    ASSERT_GE(overtime, 0);
    ASSERT_GE(leaveTab, 0);
    hub.hub()->select(overtime);
    pump();
    EXPECT_NE(hub.findChild<OvertimeTab*>(), nullptr);
    hub.hub()->select(leaveTab);
    pump();
    // The leave tab is itself a hub, and its own tabs are looked for inside it; the requests tab
    // is there without a further selection.
    auto* leaveHub = hub.findChild<LeaveHubScreen*>();
    ASSERT_NE(leaveHub, nullptr);
    EXPECT_NE(leaveHub->findChild<LeaveRequestsTab*>(), nullptr);
    // The inner hub counts from 0, so this selects its second tab, the leave types.
    leaveHub->hub()->select(1);
    pump();
    EXPECT_NE(leaveHub->findChild<LeaveTypesTab*>(), nullptr);
    EXPECT_TRUE(hub.findChildren<QWidget*>(QStringLiteral("hrComingSoon")).size() <= 1) << "only the advances tab is still to come";
}

// The open business on its own worker, as the workspace holds it: each tab asks for its page and
// gets it on a later turn; the constructor reads nothing on the interface thread.
class LeaveWorkerTest : public LeaveTabsTest {
protected:
    // Writes one row for each of the three lists through the fixture's own connection, then opens
    // the same file a second time on a worker and makes that the active account.
    void SetUp() override
    {
        LeaveTabsTest::SetUp();
        const QString karim = hire(QStringLiteral("Karim"), QStringLiteral("K-1"));
        const QString sick = addType(QStringLiteral("Sick"));
        leave().createRequest(karim, sick, day(2026, 8, 1), day(2026, 8, 3), QStringLiteral("pending"), QString());
        overtime().create(karim, day(2026, 8, 1), QStringLiteral("fixed"), 0, 0, 300, QString());
        m_business = std::make_shared<BusinessDatabase>(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
        // Waits for the worker to have the file open, so the tests measure when a tab reads and
        // not how long opening takes.
        m_business->waitUntilOpen();
        // Built over the worker's database, which therefore has to exist first; the tabs get this
        // one and not the worker's.
        m_interface = interfaceDatabaseOver(m_business);
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        ActiveAccount::set(m_interface, meta, m_business);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the active account lets go first, then the
        // interface, then the worker's database beneath it, and last the fixture with its file.
        ActiveAccount::clear();
        m_interface.reset();
        m_business.reset();
        LeaveTabsTest::TearDown();
    }

    // Opens the tab by hand and not through open(), which would run the event loop before the
    // first check could be made.
    template <class Tab>
    void readsOffTheInterfaceThread()
    {
        HrEnvironment e = env();
        // Replaces the fixture's own database, which the base environment hands out through a
        // pointer that does not own it, with the one served by the worker.
        e.database = [this] { return m_interface; };
        Tab tab(e);
        EXPECT_FALSE(tab.state().delivered()) << "nothing is read before the event loop runs";
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().delivered(); }));
        // SetUp stored one row for each list, so a total of 1 shows that the worker really read
        // the file and did not merely answer.
        EXPECT_EQ(tab.state().result().slice.total, 1);
    }

    std::shared_ptr<BusinessDatabase> m_business;
    std::shared_ptr<AppDatabase> m_interface;
};

TEST_F(LeaveWorkerTest, EachListIsReadOnTheBusinessWorker)
{
    readsOffTheInterfaceThread<LeaveTypesTab>();
    readsOffTheInterfaceThread<LeaveRequestsTab>();
    readsOffTheInterfaceThread<OvertimeTab>();
}

} // namespace leave_tabs_test
