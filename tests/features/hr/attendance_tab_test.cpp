// The attendance tab as a widget on a real encrypted business file: a shift chosen, the sheet
// saved whole through the service with its notice and saved marks, a row without a check-in
// naming the employee with nothing written, the add right asked for unsaved rows, and the sheet
// as a table or as cards by its width.
#include "hr_tab_fixture.h"

#include "base/localization/builtin_catalogue.h"
#include "base/permission_catalogue.h"
#include "features/hr/attendance_tab.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace attendance_tab_test {

// Opens the tab for the tests below on a file holding three hired employees. No dialog appears
// when a time is asked for: the tab gets its time from m_pick through the environment's pickTime
// hook.
class AttendanceTabTest : public HrTabTest {
protected:
    void SetUp() override
    {
        HrTabTest::SetUp();
        for (const char* name : {"Karim", "Nadia", "Omid"})
            hire(QString::fromLatin1(name), QStringLiteral("N-%1").arg(QString::fromLatin1(name)));
    }

    HrEnvironment env()
    {
        HrEnvironment e = baseEnv();
        // The lambda reads m_pick when the tab asks for a time, not when the environment is built,
        // so a test can open the sheet first and choose the answer afterwards.
        e.pickTime = [this](QWidget*, const QTime&) { return m_pick; };
        return e;
    }

    // Returns a shown tab with the shift chosen and its rows loaded. The order matters: the first
    // load has to be delivered before the shift is chosen, and the wait for 3 rows matches the
    // three people hired in SetUp, so the two numbers must change together. The checks are EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<AttendanceTab> openSheet(int width = 1200)
    {
        auto tab = std::make_unique<AttendanceTab>(env());
        tab->resize(width, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        tab->chooseShift(QStringLiteral("shift-day"));
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().rows().size() == 3; }));
        pump();
        return tab;
    }

    // Presses the real save button instead of calling the state, so the button's own path is
    // tested too. saving() is also false while no save is running, which is why events are pumped
    // once before waiting for it to become false. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void saveAndWait(AttendanceTab& tab)
    {
        ASSERT_NE(tab.saveButton(), nullptr);
        tab.saveButton()->click();
        pump();
        processEventsUntil([&] { return !tab.state().saving(); });
        pump();
    }

    // Counts the records in the file itself, so a test can tell a real write from a mark that only
    // the screen shows.
    qint64 rowsStored() { return db().attendanceRecords().count(); }

    // The answer to the next request for a time; it stays empty until a test sets it.
    std::optional<QTime> m_pick;
};

TEST_F(AttendanceTabTest, TheWholeSheetIsSavedWithItsNoticeAndSavedMarks)
{
    auto tab = openSheet();
    // The answer must be in place before pickTime is called below. No status is set in this test,
    // so the "late" that follows is worked out from the picked time.
    m_pick = QTime(8, 10);
    const QString first = tab->state().rows().front().id;
    tab->pickTime(first, true);
    pump();
    EXPECT_EQ(tab->state().rowState(first)->status, QStringLiteral("late"));
    saveAndWait(*tab);
    // The notice counts the whole sheet: 3, although only the first row was touched.
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("attendanceSaved")).replace(QStringLiteral("{count}"), QStringLiteral("3")));
    // One save asks for one push however many rows it holds, while the outbox below gets an entry
    // for each of the three records.
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(rowsStored(), 3);
    EXPECT_EQ(outbox(QStringLiteral("attendance_records")).size(), 3U);
    for (const Employee& e : tab->state().rows())
        EXPECT_TRUE(tab->state().rowState(e.id)->saved);
    pump();
    int marked = 0;
    // The mark is looked for on the name labels as well as in the state above, since a state that
    // is right does not prove that the widgets were refreshed. The label carries it as a tooltip.
    for (QLabel* name : tab->findChildren<QLabel*>(QStringLiteral("attendanceName")))
        marked += name->toolTip() == kv::t(QStringLiteral("attendanceSavedBadge")) ? 1 : 0;
    EXPECT_EQ(marked, 3);
    auto* late = tab->findChild<QLabel*>(QStringLiteral("attendanceCount_late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->text(), kv::t(QStringLiteral("attendanceLate")) + QStringLiteral(": 1"));
}

TEST_F(AttendanceTabTest, EditWithoutAddIsRefusedOnAnUnsavedRowAndNothingIsWritten)
{
    PermissionMap map;
    // Edit is granted without add, and before the tab opens. None of the three rows has a record
    // yet, so saving them needs the add right.
    map.set(QStringLiteral("hr.attendance"), {PermAction::view, PermAction::edit});
    m_rights.setPermissions(map);
    auto tab = openSheet();
    saveAndWait(*tab);
    // One refusal stands for the whole sheet, not one for each of its three rows.
    EXPECT_EQ(m_refusals.size(), 1);
    EXPECT_EQ(rowsStored(), 0);
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(AttendanceTabTest, TheSheetIsATableFrom900PxAndCardsThatFitBelow)
{
    struct Case {
        int width;
        bool table;
        bool actionsBesideCounters;
    };
    // The widths sit on both sides of each limit: 900 and 899 for table or cards, 700 and 699 for
    // the buttons beside or below the counters. 1200 and 420 lie well away from either limit.
    const Case cases[] = {{1200, true, true}, {900, true, true}, {899, false, true}, {700, false, true}, {699, false, false}, {420, false, false}};
    for (const char* code : {"en", "fa"}) {
        const QString language = QString::fromLatin1(code);
        // The language is captured by value because the hook stays installed after this pass of
        // the loop has ended. Running in both languages measures the layout with labels of
        // different lengths.
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        for (const Case& c : cases) {
            const QString what = QStringLiteral("%1 at %2 px").arg(language).arg(c.width);
            auto tab = openSheet(c.width);
            // Counts widgets by object name that are visible relative to the tab, so a part that
            // exists but is hidden, or sits in a hidden parent, does not count.
            const auto shown = [&](const char* name) {
                int n = 0;
                for (QWidget* w : tab->findChildren<QWidget*>(QString::fromLatin1(name)))
                    n += w->isVisibleTo(tab.get()) ? 1 : 0;
                return n;
            };
            EXPECT_EQ(shown("attendanceHeader"), c.table ? 1 : 0) << what.toStdString();
            EXPECT_EQ(shown("attendanceRow"), c.table ? 3 : 0) << what.toStdString();
            EXPECT_EQ(shown("attendanceCard"), c.table ? 0 : 3) << what.toStdString();
            // Every row or card holds the whole row: its status, both times and the note.
            for (const char* part : {"attendanceStatus", "attendanceCheckIn", "attendanceCheckOut", "attendanceNote"})
                EXPECT_EQ(shown(part), 3) << part << ' ' << what.toStdString();
            // Nothing is cut: the rows' holder needs no more than the tab gives it.
            auto* holder = tab->findChild<QWidget*>(c.table ? QStringLiteral("attendanceTable") : QStringLiteral("attendanceCards"));
            ASSERT_NE(holder, nullptr) << what.toStdString();
            // At 420 px, for example, the cards may ask for at most 396 px.
            EXPECT_LE(holder->minimumSizeHint().width(), c.width - 24) << what.toStdString();
            auto* present = tab->findChild<QLabel*>(QStringLiteral("attendanceCount_present"));
            ASSERT_NE(present, nullptr);
            ASSERT_NE(tab->saveButton(), nullptr);
            auto* bar = tab->findChild<QWidget*>(QStringLiteral("attendanceBottomBar"));
            // Both positions are mapped into the bottom bar, because the y of a widget is
            // otherwise relative to its own parent and the two could not be compared.
            const int counterY = present->mapTo(bar, QPoint(0, 0)).y();
            const int saveY = tab->saveButton()->mapTo(bar, QPoint(0, 0)).y();
            // "Beside" means that the button's top lies above the counter's bottom edge. With a
            // counter at y 10 and 20 px high, a button at y 12 is beside it and one at y 36 is
            // below it.
            EXPECT_EQ(saveY < counterY + present->height(), c.actionsBesideCounters) << what.toStdString();
            EXPECT_LE(tab->saveButton()->mapTo(tab.get(), QPoint(tab->saveButton()->width(), 0)).x(), c.width) << what.toStdString();
        }
    }
    // The hook is shared by every translation in the process, so it is cleared to keep the last
    // language out of the tests that follow.
    kv::setTranslateHook({});
}

TEST_F(AttendanceTabTest, AnAbsentCardStillShowsItsTimesAsDashesThatCannotBePressed)
{
    // 640 px is below the 900 px limit, so the rows are shown as cards.
    auto tab = openSheet(640);
    const QString first = tab->state().rows().front().id;
    tab->setStatus(first, QStringLiteral("absent"));
    pump();
    QFrame* card = nullptr;
    // The cards share one object name; the employeeId property tells which employee a card belongs
    // to.
    for (QFrame* c : tab->findChildren<QFrame*>(QStringLiteral("attendanceCard")))
        if (c->property("employeeId").toString() == first)
            card = c;
    ASSERT_NE(card, nullptr);
    for (const char* name : {"attendanceCheckIn", "attendanceCheckOut"}) {
        auto* button = card->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_TRUE(button->text().endsWith(QStringLiteral("\u2014"))) << name;
    }
    tab->setStatus(first, QStringLiteral("present"));
    pump();
    // The card is searched for again instead of reusing the pointer from above, so the test does
    // not depend on the old widget outliving the change of status.
    for (QFrame* c : tab->findChildren<QFrame*>(QStringLiteral("attendanceCard"))) {
        if (c->property("employeeId").toString() == first) {
            EXPECT_TRUE(c->findChild<QPushButton*>(QStringLiteral("attendanceCheckIn"))->isEnabled());
        }
    }
}

} // namespace attendance_tab_test
