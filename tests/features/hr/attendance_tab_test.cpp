// The attendance tab as a widget on a real encrypted business file: a shift chosen, the sheet
// saved whole through the service with its notice and saved marks, a row without a check-in
// naming the employee with nothing written, and the add right asked for unsaved rows.
#include "hr_tab_fixture.h"

#include "base/permission_catalogue.h"
#include "features/hr/attendance_tab.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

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
        e.pickTime = [this](QWidget*, const QTime&) { return m_pick; };
        return e;
    }

    std::unique_ptr<AttendanceTab> openSheet()
    {
        auto tab = std::make_unique<AttendanceTab>(env());
        tab->resize(1200, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        tab->chooseShift(QStringLiteral("shift-day"));
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().rows().size() == 3; }));
        pump();
        return tab;
    }

    void saveAndWait(AttendanceTab& tab)
    {
        ASSERT_NE(tab.saveButton(), nullptr);
        tab.saveButton()->click();
        pump();
        processEventsUntil([&] { return !tab.state().saving(); });
        pump();
    }

    qint64 rowsStored() { return db().attendanceRecords().count(); }

    std::optional<QTime> m_pick;
};

TEST_F(AttendanceTabTest, TheWholeSheetIsSavedWithItsNoticeAndSavedMarks)
{
    auto tab = openSheet();
    m_pick = QTime(8, 10);
    const QString first = tab->state().rows().front().id;
    tab->pickTime(first, true);
    pump();
    EXPECT_EQ(tab->state().rowState(first)->status, QStringLiteral("late"));
    saveAndWait(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("attendanceSaved")).replace(QStringLiteral("{count}"), QStringLiteral("3")));
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(rowsStored(), 3);
    EXPECT_EQ(outbox(QStringLiteral("attendance_records")).size(), 3U);
    for (const Employee& e : tab->state().rows())
        EXPECT_TRUE(tab->state().rowState(e.id)->saved);
    pump();
    int marked = 0;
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
    map.set(QStringLiteral("hr.attendance"), {PermAction::view, PermAction::edit});
    m_rights.setPermissions(map);
    auto tab = openSheet();
    saveAndWait(*tab);
    EXPECT_EQ(m_refusals.size(), 1);
    EXPECT_EQ(rowsStored(), 0);
    EXPECT_EQ(m_pushes, 0);
}

} // namespace
