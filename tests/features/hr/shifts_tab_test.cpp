// The shifts tab as widgets on real encrypted business files: times picked and stored as minutes
// (a shift that ends after midnight marked "next day"), refusals that write nothing and keep the
// form, the add right asked before anything else, and a failing delete shown with the row kept.
#include "hr_tab_fixture.h"

#include "base/permission_catalogue.h"
#include "features/hr/shifts_tab.h"
#include "session/permission_state.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <deque>
#include <functional>

namespace shifts_tab_test {

// Runs the shifts tab with a scripted time picker: a test queues times in m_picks, and each picker
// the tab opens takes the next one and leaves its starting time in m_openedAt. The lambdas hold
// this, so tabs must not outlive the fixture.
class ShiftsTabTest : public HrTabTest {
protected:
    HrEnvironment env()
    {
        HrEnvironment e = baseEnv();
        // Answers the delete question without a dialog: yes when there is no guard, otherwise
        // whatever the guard says.
        e.confirmDeleteSaying = [](QWidget*, const QString&, const PermissionTest& guard) { return !guard || guard(QString(), 'd'); };
        e.pickTime = [this](QWidget*, const QTime& initial) -> std::optional<QTime> {
            m_openedAt.push_back(initial);
            // An empty queue acts like a user who cancels the picker, so a test that queues too
            // little changes no time.
            if (m_picks.empty())
                return std::nullopt;
            // Copied before pop_front(), which would leave a reference to the front element
            // dangling.
            const QTime next = m_picks.front();
            m_picks.pop_front();
            return next;
        };
        return e;
    }

    // Waits for the first rows to be delivered, then pumps events so that the widgets match them.
    std::unique_ptr<ShiftsTab> openTab()
    {
        auto tab = std::make_unique<ShiftsTab>(env());
        tab->resize(1100, 700);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }

    // Fills the open form and saves it, waiting for the write.
    void fillAndSave(ShiftsTab& tab, const QString& name, std::optional<QTime> in, std::optional<QTime> out)
    {
        // An assertion in a helper leaves only the helper. The calling test goes on, so its own
        // checks still run after a failure here.
        ASSERT_NE(tab.nameField(), nullptr);
        tab.nameField()->setText(name);
        // Check-in first, then check-out, which fixes the order of the entries in m_openedAt. A
        // time that is not given is skipped, and its field stays as the form opened it.
        for (const auto& [checkIn, time] : {std::pair{true, in}, std::pair{false, out}}) {
            if (!time)
                continue;
            // Queued before pick(), because the picker takes its answer from the queue as it
            // opens.
            m_picks.push_back(*time);
            tab.pick(checkIn);
            pump();
        }
        tab.findChild<DepotSaveCancel*>()->saveButton()->click();
        pump();
        // A form that is refused before any write is not saving, so this returns at once. The
        // result is not checked: the callers judge the outcome by the note and the counts.
        processEventsUntil([&] { return !tab.state().saving(); });
        pump();
    }

    // A snapshot to compare before and after an action. Sync records and audit logs are counted
    // too, so a refused action that still left a trace would show.
    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> all;
        for (const char* table : {"shifts", "sync_records", "audit_logs"})
            all[QString::fromLatin1(table)]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))).scalar().toInt();
        // Deleted shifts stay in the table with a flag, so the plain row count would not change on
        // a delete; this one would.
        all[QStringLiteral("live shifts")] = db().shifts().count(Query{.where = QStringLiteral("\"is_deleted\" = 0")});
        return all;
    }

    std::deque<QTime> m_picks;
    std::vector<QTime> m_openedAt;
};

TEST(ShiftTexts, ACheckOutBeforeTheCheckInIsMarkedAsTheNextDay)
{
    const auto format = [](const QTime& t) { return t.toString(QStringLiteral("HH:mm")); };
    // Minutes since midnight. 1320 is 22:00, so a check-out at 0 or 360 is smaller and falls on
    // the next day, while 480 to 960 (08:00 to 16:00) stays within one. 0 to 1439 is the longest
    // span without the mark.
    const struct {
        int in;
        int out;
        const char* shown;
    } cases[] = {{1320, 0, "00:00 (next day)"}, {1320, 360, "06:00 (next day)"}, {480, 960, "16:00"}, {0, 1439, "23:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(shiftCheckOutText(c.in, c.out, format, QStringLiteral("next day")), QString::fromLatin1(c.shown)) << c.in;
    // There and back for the first and last minute of the day and on both sides of a full hour.
    for (int minutes : {0, 59, 60, 1320, 1439})
        EXPECT_EQ(shiftMinutesOf(shiftTimeOf(minutes)), minutes);
}

TEST_F(ShiftsTabTest, AShiftPastMidnightIsStoredAsMinutesAndShownWithTheNextDay)
{
    auto tab = openTab();
    tab->openNew();
    pump();
    // The name has spaces around it on purpose: the query below finds 'Night', so it was trimmed
    // before it was stored.
    fillAndSave(*tab, QStringLiteral(" Night "), QTime(22, 0), QTime(0, 0));
    EXPECT_EQ(m_openedAt, (std::vector<QTime>{QTime(8, 0), QTime(16, 0)})) << "the pickers open at 08:00 and 16:00";
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("shiftSaved")));
    EXPECT_EQ(m_pushes, 1);
    const auto night = db().shifts().selectOne(Query{.where = QStringLiteral("\"name\" = 'Night'")});
    ASSERT_TRUE(night);
    // 22 * 60 = 1320. Midnight is stored as 0, not 1440; the next day is not stored but follows
    // from 0 < 1320.
    EXPECT_EQ(night->checkInMinutes, 1320);
    EXPECT_EQ(night->checkOutMinutes, 0);
    // The shift that was already in the file plus the new one.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().rows().size() == 2; }));
    pump();
    QStringList outs;
    for (QLabel* label : tab->findChildren<QLabel*>(QStringLiteral("shiftCheckOutCell")))
        outs << label->text();
    // The expected text is built with the tab's own timeText(), so the test does not depend on how
    // the clock time is written.
    EXPECT_TRUE(outs.contains(ShiftsTab::timeText(QTime(0, 0)) + QStringLiteral(" (") + kv::t(QStringLiteral("nextDay")) + u')'))
        << outs.join(u'|').toStdString();
}

TEST_F(ShiftsTabTest, TheFormsFieldsStandSideBySideFrom760PxAndStackBelowKeepingWhatWasTyped)
{
    auto tab = openTab();
    tab->openNew();
    pump();
    ASSERT_NE(tab->nameField(), nullptr);
    tab->nameField()->setText(QStringLiteral("Evening"));
    // Goes down past the switch between 760 and 759 and back up again, so the typed name has to
    // survive a change of layout in both directions.
    const std::pair<int, bool> widths[] = {{1100, true}, {760, true}, {759, false}, {700, false}, {900, true}};
    for (const auto& [width, sideBySide] : widths) {
        tab->resize(width, 700);
        pump();
        // Fetched again at each width, since a pointer from before the resize may no longer be the
        // field on show.
        QLineEdit* name = tab->nameField();
        ASSERT_NE(name, nullptr) << width;
        EXPECT_EQ(name->text(), QStringLiteral("Evening")) << width;
        QPushButton* checkIn = nullptr;
        // Takes the button that is visible at this width, in case a hidden one has the same name.
        for (QPushButton* button : tab->findChildren<QPushButton*>(QStringLiteral("shiftCheckInField")))
            if (button->isVisibleTo(tab.get()))
                checkIn = button;
        ASSERT_NE(checkIn, nullptr) << width;
        const int nameTop = name->mapTo(tab.get(), QPoint(0, 0)).y();
        const int buttonTop = checkIn->mapTo(tab.get(), QPoint(0, 0)).y();
        // Both tops are measured from the tab's corner. Side by side means that the button starts
        // above the name field's lower edge: with the name at 100 and 30 high, a button at 100 is
        // beside it and one at 150 is below.
        EXPECT_EQ(buttonTop < nameTop + name->height(), sideBySide) << width;
    }
}

TEST_F(ShiftsTabTest, ARefusedFormWritesNothingAndStaysOpen)
{
    auto tab = openTab();
    // The file already has a shift called Day, so "DAY" shows that names are compared without
    // regard to case. The row without a check-out shows that the 16:00 a new form's picker opens
    // at is only a starting point, not a value already chosen.
    const struct {
        const char* name;
        QString typed;
        std::optional<QTime> in;
        std::optional<QTime> out;
        QString note;
    } cases[] = {
        {"equal times", QStringLiteral("Odd"), QTime(9, 0), QTime(9, 0), kv::t(QStringLiteral("shiftTimesSame"))},
        {"a live name in capitals", QStringLiteral("DAY"), QTime(6, 0), QTime(14, 0),
         kv::t(QStringLiteral("shiftNameExists")).replace(QStringLiteral("{name}"), QStringLiteral("DAY"))},
        {"no check-out", QStringLiteral("Late"), QTime(12, 0), std::nullopt, kv::t(QStringLiteral("checkInOutRequired"))},
        {"a blank name", QStringLiteral("  "), QTime(6, 0), QTime(14, 0), kv::t(QStringLiteral("nameRequired"))},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so a stray write is reported under the case that made it.
        const auto was = counts();
        tab->openNew();
        pump();
        fillAndSave(*tab, c.typed, c.in, c.out);
        EXPECT_EQ(lastNote(), c.note) << c.name;
        EXPECT_TRUE(tab->state().formOpen()) << c.name;
        EXPECT_EQ(counts(), was) << c.name;
        // The refused form is still open with its input; closing it gives the next case an empty
        // one.
        tab->closeForm();
        pump();
    }
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(ShiftsTabTest, WithoutTheAddRightEvenAnEmptyFormIsRefusedByTheRight)
{
    PermissionMap map;
    // Everything but the right to add.
    map.set(QStringLiteral("hr.shifts"), {PermAction::view, PermAction::edit, PermAction::delete_});
    m_rights.setPermissions(map);
    auto tab = openTab();
    auto* add = tab->findChild<DepotAddButton*>(QStringLiteral("shiftsAdd"));
    // Either a missing button or a hidden one will do.
    EXPECT_FALSE(add && add->isVisibleTo(tab.get()));
    // Called directly, since there is no button to press. The form does open without the right; it
    // is the save that is refused.
    tab->openNew();
    pump();
    const auto was = counts();
    fillAndSave(*tab, QString(), std::nullopt, std::nullopt);
    EXPECT_EQ(m_refusals.size(), 1);
    // The empty name would be refused as well. Not seeing that note proves that the right is asked
    // first.
    EXPECT_NE(lastNote(), kv::t(QStringLiteral("nameRequired")));
    EXPECT_EQ(counts(), was);
}

TEST_F(ShiftsTabTest, AFailingDeleteIsShownAndTheRowKept)
{
    auto tab = openTab();
    ASSERT_EQ(tab->state().rows().size(), 1);
    // A shift is deleted by updating its row, so a trigger on UPDATE is enough to make the delete
    // fail inside the database.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_shift BEFORE UPDATE ON shifts BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const auto was = counts();
    tab->deleteRow(tab->state().rows().front());
    ASSERT_TRUE(processEventsUntil([&] { return !lastNote().isEmpty(); }));
    EXPECT_TRUE(lastNote().contains(QStringLiteral("disk full"))) << lastNote().toStdString();
    // The sync and audit tables are unchanged too, so nothing of the failed delete was left half
    // written.
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(m_pushes, 0);
    EXPECT_EQ(tab->state().rows().size(), 1);
}

TEST_F(ShiftsTabTest, TheFormsBackBarAndTheWindowsCloseAskOnlyWhenANameOrATimeWasChanged)
{
    auto tab = openTab();
    ASSERT_EQ(tab->state().rows().size(), 1);
    // A copy, because the tab's rows can be replaced while the cases run. The last case also needs
    // the original name.
    const ShiftRow day = tab->state().rows().front();
    const auto was = counts();
    const struct {
        const char* what;
        bool editing;
        // Empty for an untouched form, which is why it is tested before the call: calling an empty
        // std::function throws.
        std::function<void(ShiftsTab&)> change;
        bool asks;
    } cases[] = {
        {"an untouched new form", false, {}, false},
        {"an untouched edit", true, {}, false},
        {"a typed name", false, [](ShiftsTab& t) { type(t.nameField(), QStringLiteral("Evening")); }, true},
        {"a picked check-in alone", false,
         [this](ShiftsTab& t) {
             m_picks.push_back(QTime(9, 0));
             t.pick(true);
         },
         true},
        {"an edit's check-out moved", true,
         [this](ShiftsTab& t) {
             m_picks.push_back(QTime(18, 30));
             t.pick(false);
         },
         true},
        {"an edit's name typed back as it was", true,
         [day](ShiftsTab& t) {
             // Typing alone does not count as a change. Once the name is back to what the row
             // holds, there is nothing to lose and nothing to ask.
             type(t.nameField(), QStringLiteral("Other"));
             type(t.nameField(), day.name);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.editing)
            tab->startEdit(day);
        else
            tab->openNew();
        pump();
        if (c.change) {
            c.change(*tab);
            pump();
        }
        EXPECT_EQ(anyUnsavedInput(), c.asks) << "closing the window asks the same";
        // The callbacks read the tab each time they are called. The name field may be gone once
        // the form has closed, so a null field reads as an empty name.
        backOutOfForm(tab.get(), QStringLiteral("shiftFormPage"), c.asks, [&] { return tab->state().formOpen(); },
                      [&] { return tab->nameField() ? tab->nameField()->text() : QString(); });
        // Whichever way the form was left, nothing may still count as unsaved, or the next case
        // would start out wrong.
        EXPECT_FALSE(anyUnsavedInput());
    }
    EXPECT_EQ(counts(), was) << "leaving writes nothing";
    EXPECT_EQ(m_pushes, 0);
}

} // namespace shifts_tab_test
