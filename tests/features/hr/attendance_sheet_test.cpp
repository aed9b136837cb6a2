// The attendance sheet's state on real encrypted business files: the day's read of a shift, the
// rows it starts from, the late rule across midnight, the leave lock, paging with counters over
// every page, and the sheet's entries saved whole by the service.
#include "employees_fixture.h"

#include "domain/hr/attendance_service.h"
#include "features/hr/attendance_state.h"

namespace {

class AttendanceSheetTest : public EmployeesFileTest {
protected:
    const QDate ninth = QDate(2025, 1, 9);

    // The shift has to be chosen before the read, because the filter handed to the loader is taken
    // from the state's own day and shift. What is returned is a sheet already filled and ready for
    // edits.
    AttendanceState sheetOf(const QString& shift, const QDate& day)
    {
        AttendanceState state(day);
        state.chooseShift(shift);
        state.setData(loadAttendanceSheet(db(), state.filter(tenant), 0));
        return state;
    }
    // Reads again into the same state, so a test can see which edits survive new data. A fresh
    // sheetOf() would start without them.
    void reread(AttendanceState& state) { state.setData(loadAttendanceSheet(db(), state.filter(tenant), 0)); }

    // The counter goes up once per hire and feeds both the employee number and the email, so no
    // two hires share either. The default joining date lies a year before the sheet's day; a later
    // one keeps the person off the sheet.
    QString hireOn(const QString& name, const QString& shift, const QDate& joined = QDate(2024, 1, 10))
    {
        EmployeeInput in = validEmployee(name, QStringLiteral("N-%1").arg(++m_ids));
        in.shiftId = shift;
        in.joiningDate = QDateTime(joined, QTime(0, 0));
        in.email = QStringLiteral("staff%1@kabul-traders.af").arg(m_ids);
        return employees().create(in);
    }
    int m_ids = 0;

    static QStringList statuses(const AttendanceState& state)
    {
        QStringList all;
        // The row state is dereferenced unchecked, so every listed employee must have one.
        for (const Employee& e : state.rows())
            all << state.rowState(e.id)->status;
        return all;
    }
};

TEST_F(AttendanceSheetTest, ThreeEmployeesStartPresentAndASaveMarksThemSaved)
{
    // Hired out of name order, and with a small "arash", so neither insertion order nor a plain
    // byte comparison, which puts capitals first, would give a, b, c.
    const QString c = hireOn(QStringLiteral("Cyrus"), QStringLiteral("shift-day"));
    const QString a = hireOn(QStringLiteral("arash"), QStringLiteral("shift-day"));
    const QString b = hireOn(QStringLiteral("Bahar"), QStringLiteral("shift-day"));
    hireOn(QStringLiteral("Later"), QStringLiteral("shift-day"), ninth.addDays(1));
    AttendanceState state = sheetOf(QStringLiteral("shift-day"), ninth);
    QStringList order;
    for (const Employee& e : state.rows()) {
        order << e.id;
        const AttendanceRowState* row = state.rowState(e.id);
        ASSERT_NE(row, nullptr);
        // Times are minutes after midnight: 480 is 08:00 and 1020 is 17:00. An untouched row
        // starts with them already filled in.
        EXPECT_EQ(row->checkIn, 480);
        EXPECT_EQ(row->checkOut, 1020);
        EXPECT_FALSE(row->saved);
    }
    EXPECT_EQ(order, (QStringList{a, b, c})) << "by name in any case; one who joins the next day is not there";
    EXPECT_EQ(statuses(state), QStringList(3, QStringLiteral("present")));
    EXPECT_TRUE(state.needsAdd());
    EXPECT_FALSE(state.needsEdit());

    EXPECT_EQ(AttendanceService(db(), tenant).saveDay(QDateTime(ninth, QTime()), QStringLiteral("shift-day"), state.entries()), 3);
    std::vector<QString> operations;
    for (const HrOutboxRecord& record : outbox(QStringLiteral("attendance_records")))
        operations.push_back(record.operation);
    EXPECT_EQ(operations, std::vector<QString>(3, QStringLiteral("create")));
    // The saved marks come from the stored records, so they are checked after a new read. From
    // then on the sheet needs the right to edit instead of the right to add.
    reread(state);
    for (const Employee& e : state.rows())
        EXPECT_TRUE(state.rowState(e.id)->saved) << e.name.toStdString();
    EXPECT_TRUE(state.needsEdit());
    EXPECT_FALSE(state.needsAdd());
}

TEST_F(AttendanceSheetTest, APickedCheckInTurnsTheRowLateOrBackAcrossMidnight)
{
    // Runs from 1320, which is 22:00, to 360, which is 06:00 the next morning, so its start is the
    // larger number.
    db().shifts().insert(ShiftsCompanion::insert(QStringLiteral("shift-night"), tenant, QStringLiteral("Night"), 1320, 360));
    const QString day = hireOn(QStringLiteral("Dawood"), QStringLiteral("shift-day"));
    const QString night = hireOn(QStringLiteral("Nasrin"), QStringLiteral("shift-night"));
    // Picks are applied in order and the last one decides. On the day shift 490 is ten minutes
    // after the start and late, while 480 and 465 turn the row back to present. On the night shift
    // 30 means 00:30, which is 30 + 1440 - 1320 = 150 minutes after the start and so late,
    // although 30 is less than 1320; 1310 is ten minutes early.
    const struct {
        const char* shift;
        const QString* employee;
        std::vector<int> picks;
        const char* becomes;
    } cases[] = {
        {"shift-day", &day, {490}, "late"},
        {"shift-day", &day, {490, 480}, "present"},
        {"shift-day", &day, {490, 465}, "present"},
        {"shift-night", &night, {30}, "late"},
        {"shift-night", &night, {1310}, "present"},
    };
    for (const auto& c : cases) {
        AttendanceState state = sheetOf(QString::fromLatin1(c.shift), ninth);
        for (int minutes : c.picks)
            state.setCheckIn(*c.employee, minutes);
        EXPECT_EQ(state.rowState(*c.employee)->status, QString::fromLatin1(c.becomes)) << c.shift << " " << c.picks.back();
        EXPECT_EQ(state.rowState(*c.employee)->checkIn, c.picks.back());
    }

    AttendanceState state = sheetOf(QStringLiteral("shift-day"), ninth);
    state.setCheckOut(day, 1100);
    state.setStatus(day, QStringLiteral("absent"));
    EXPECT_EQ(state.rowState(day)->checkIn, std::nullopt);
    EXPECT_EQ(state.rowState(day)->checkOut, std::nullopt);
    state.setCheckIn(day, 500);
    EXPECT_EQ(state.rowState(day)->checkIn, std::nullopt) << "an absent row takes no time";
    state.setStatus(day, QStringLiteral("present"));
    // Going back to present brings the shift's own times. The 1100 picked before the absence is
    // not restored.
    EXPECT_EQ(state.rowState(day)->checkIn, 480);
    EXPECT_EQ(state.rowState(day)->checkOut, 1020);
}

TEST_F(AttendanceSheetTest, ApprovedLeaveLocksTheRowWhateverMarkAllPresentSays)
{
    const QString karim = hireOn(QStringLiteral("Karim"), QStringLiteral("shift-day"));
    const QString nadia = hireOn(QStringLiteral("Nadia"), QStringLiteral("shift-day"));
    const QString sick = leave().createType(QStringLiteral("Sick"), 10, QString(), true);
    // Runs from the 8th to the 10th, so the sheet's day lies inside the leave and not on its edge.
    leave().createRequest(karim, sick, QDateTime(ninth.addDays(-1), QTime()), QDateTime(ninth.addDays(1), QTime()),
                          QStringLiteral("approved"), QString());
    leave().createRequest(nadia, sick, QDateTime(ninth, QTime()), QDateTime(ninth, QTime()), QStringLiteral("pending"), QString());
    AttendanceState state = sheetOf(QStringLiteral("shift-day"), ninth);
    EXPECT_TRUE(state.onLeave(karim));
    EXPECT_FALSE(state.onLeave(nadia)) << "pending leave does not lock";
    // Nadia is set absent first so that marking all present has a row to change, while Karim's row
    // must withstand both the direct change and the bulk one.
    state.setStatus(nadia, QStringLiteral("absent"));
    state.setStatus(karim, QStringLiteral("present"));
    state.markAllPresent();
    const AttendanceRowState* locked = state.rowState(karim);
    EXPECT_EQ(locked->status, QStringLiteral("leave"));
    EXPECT_EQ(locked->checkIn, std::nullopt);
    EXPECT_EQ(locked->note, QStringLiteral("Sick"));
    EXPECT_EQ(state.rowState(nadia)->status, QStringLiteral("present"));
    EXPECT_EQ(state.count(QStringLiteral("leave")), 1);
    EXPECT_EQ(state.count(QStringLiteral("present")), 1);
}

TEST_F(AttendanceSheetTest, TwentyEmployeesMakeTwoPagesWithCountersOverBoth)
{
    // The number is padded to two digits, so sorting by name gives the same order as counting:
    // "Staff 02" comes before "Staff 10".
    for (int i = 0; i < 20; ++i)
        hireOn(QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("shift-day"));
    AttendanceState state = sheetOf(QStringLiteral("shift-day"), ninth);
    EXPECT_EQ(state.pageRows().rows.size(), 15);
    state.setPage(1);
    const PageSlice<Employee> second = state.pageRows();
    EXPECT_EQ(second.rows.size(), 5);
    EXPECT_EQ(second.start + 1, 16) << "numbering goes on from 16";
    // One row is marked on each page, so a counter that looked only at the current page would find
    // 1 and not 2.
    state.setStatus(second.rows.front().id, QStringLiteral("absent"));
    state.setPage(0);
    state.setStatus(state.pageRows().rows.front().id, QStringLiteral("absent"));
    EXPECT_EQ(state.count(QStringLiteral("absent")), 2);
    EXPECT_EQ(state.count(QStringLiteral("present")), 18);
    reread(state);
    EXPECT_EQ(state.count(QStringLiteral("absent")), 2) << "the edits outlive a re-read of the same day";
    state.markAllPresent();
    EXPECT_EQ(state.count(QStringLiteral("present")), 20);
    state.setDay(ninth.addDays(1));
    // This edit is made after the day has changed but before that day's data arrives. The read
    // that follows must drop it, unlike the re-read of an unchanged day above.
    state.setStatus(state.rows().front().id, QStringLiteral("absent"));
    reread(state);
    EXPECT_EQ(state.count(QStringLiteral("absent")), 0) << "another day starts afresh";
}

TEST_F(AttendanceSheetTest, AMovedEmployeeWithARowStaysAndAnotherBusinessIsNotRead)
{
    const QString moved = hireOn(QStringLiteral("Moved"), QStringLiteral("shift-day"));
    const QString gone = hireOn(QStringLiteral("Gone"), QStringLiteral("shift-day"));
    AttendanceService(db(), tenant).saveDay(QDateTime(ninth, QTime()), QStringLiteral("shift-day"),
                                            {{moved, QStringLiteral("absent"), std::nullopt, std::nullopt, QString()}});
    // Without a WHERE, this moves both employees off the shift. Only the one with a record saved
    // for that day and shift may still be listed.
    db().customStatement(QStringLiteral("UPDATE \"employees\" SET \"shift_id\" = 'elsewhere'"), {}, {QStringLiteral("employees")});
    AttendanceState state = sheetOf(QStringLiteral("shift-day"), ninth);
    ASSERT_EQ(state.rows().size(), 1);
    EXPECT_EQ(state.rows().front().id, moved);
    EXPECT_EQ(state.rowState(moved)->status, QStringLiteral("absent"));
    EXPECT_TRUE(state.rowState(moved)->saved);
    EXPECT_EQ(state.rowState(gone), nullptr);

    // Uses the same shift id under another tenant, so it is the tenant alone that must keep both
    // the rows and the shift out.
    AttendanceState theirs(ninth);
    theirs.chooseShift(QStringLiteral("shift-day"));
    theirs.setData(loadAttendanceSheet(db(), theirs.filter(otherTenant), 0));
    EXPECT_TRUE(theirs.rows().isEmpty());
    EXPECT_FALSE(theirs.shift().has_value());
}

} // namespace
