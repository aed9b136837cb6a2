// The daily attendance of a shift on real business files: one row per employee and day whatever
// the shift, the whole sheet checked before one transaction writes it, and the sheet's employees
// chosen by their joining and leaving days.
#include "hr_fixture.h"

#include "domain/hr/attendance_service.h"

namespace {

// Gives the tests two stored employees, known by the ids in karim and nadia, and a clock that they
// can move.
class AttendanceServiceTest : public HrServiceTest {
protected:
    void SetUp() override
    {
        HrServiceTest::SetUp();
        karim = employees().create(validEmployee(QStringLiteral("Karim Ahmadi"), QStringLiteral("N-1")));
        nadia = employees().create(validEmployee(QStringLiteral("Nadia Rahimi"), QStringLiteral("N-2")));
    }

    // The service reads the time through the lambda, which looks up now at the moment of the call.
    // A test that moves now therefore changes the time of its next save. An empty tenant id stands
    // for the fixture's own tenant.
    AttendanceService attendance(const QString& tenantId = {})
    {
        return AttendanceService(db(), tenantId.isEmpty() ? tenant : tenantId, [this] { return now; });
    }

    // Covers the rows, the outbox and the audit log together, so a refused save that left a trace
    // in one of them changes the result.
    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> all;
        for (const char* table : {"attendance_records", "sync_records", "audit_logs"})
            all[QString::fromLatin1(table)]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))).scalar().toInt();
        return all;
    }

    // Times are minutes after midnight: the defaults 480 and 960 are 08:00 and 16:00. Pass
    // std::nullopt for a missing time; leaving the argument out gives the default.
    static AttendanceEntry entry(const QString& employee, const char* status, std::optional<int> in = 480,
                                 std::optional<int> out = 960, const char* note = "")
    {
        return {employee, QString::fromLatin1(status), in, out, QString::fromUtf8(note)};
    }

    // The half past three matters: the day is stored as midnight, so the time part must not reach
    // the row or its id.
    const QDateTime ninth = day(2025, 1, 9, 15, 30);
    QString karim;
    QString nadia;
};

TEST_F(AttendanceServiceTest, ADaySavedTwiceCreatesThenUpdatesTheSameRows)
{
    // Returns the number of rows saved. Nadia is given times although she is absent: they are
    // dropped and stored as null, and her note is trimmed to "sick".
    EXPECT_EQ(attendance().saveDay(ninth, QStringLiteral("shift-day"),
                                   {entry(karim, "present"), entry(nadia, "absent", 480, 960, "  sick  ")}),
              2);
    // The id is built from the employee and the date without the shift, which is why a later save
    // under another shift meets the same row.
    const QString karimRow = QStringLiteral("att_%1_20250109").arg(karim);
    const QString nadiaRow = QStringLiteral("att_%1_20250109").arg(nadia);
    EXPECT_EQ(outbox(QStringLiteral("attendance_records")),
              (std::vector<HrOutboxRecord>{
                  {tenant, QStringLiteral("attendance_records"), karimRow, QStringLiteral("create"),
                   QStringLiteral(R"({"id":"%1","employee_id":"%2","shift_id":"shift-day","date":"2025-01-09T00:00:00.000",)"
                                  R"("check_in_minutes":480,"check_out_minutes":960,"status":"present","note":null,)"
                                  R"("updated_at":"2026-03-09T08:15:42.000"})")
                       .arg(karimRow, karim)},
                  {tenant, QStringLiteral("attendance_records"), nadiaRow, QStringLiteral("create"),
                   QStringLiteral(R"({"id":"%1","employee_id":"%2","shift_id":"shift-day","date":"2025-01-09T00:00:00.000",)"
                                  R"("check_in_minutes":null,"check_out_minutes":null,"status":"absent","note":"sick",)"
                                  R"("updated_at":"2026-03-09T08:15:42.000"})")
                       .arg(nadiaRow, nadia)}}));
    // The latest audit entry is about the last row of the sheet.
    EXPECT_EQ(lastAudit(QStringLiteral("attendance_records")),
              expectedAudit(QStringLiteral("attendance_records"), nadiaRow, QStringLiteral("create")));

    // The second save, under another shift: the same rows, rewritten whole.
    now = now.addSecs(3600);
    // The same date without a time of day finds the same rows. Karim's times run past midnight,
    // 22:10 to 06:00, so a check-out smaller than the check-in is accepted. His note of spaces
    // becomes null.
    attendance().saveDay(day(2025, 1, 9), QStringLiteral("shift-night"),
                         {entry(karim, "late", 1330, 360, "   "), entry(nadia, "leave", 480, 960)});
    const auto records = outbox(QStringLiteral("attendance_records"));
    // The outbox was not emptied, so the two creates are still in front and the updates start at
    // index 2.
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[2], (HrOutboxRecord{tenant, QStringLiteral("attendance_records"), karimRow, QStringLiteral("update"),
                                          QStringLiteral(R"({"id":"%1","employee_id":"%2","shift_id":"shift-night",)"
                                                         R"("date":"2025-01-09T00:00:00.000","check_in_minutes":1330,)"
                                                         R"("check_out_minutes":360,"status":"late","note":null,)"
                                                         R"("updated_at":"2026-03-09T09:15:42.000"})")
                                              .arg(karimRow, karim)}));
    EXPECT_EQ(records[3].operation, QStringLiteral("update"));
    EXPECT_EQ(records[3].recordId, nadiaRow);
    EXPECT_EQ(db().attendanceRecords().count(), 2);
    const auto stored = attendance().day(ninth);
    ASSERT_EQ(stored.size(), 2U);
    for (const AttendanceRecord& row : stored) {
        EXPECT_EQ(row.shiftId, QStringLiteral("shift-night"));
        // The clock stood at 09:15:42 for the second save, yet the creation time is still
        // 08:15:42.
        EXPECT_EQ(row.createdAt, QDateTime(QDate(2026, 3, 9), QTime(8, 15, 42))) << "kept from the first save";
    }
    EXPECT_TRUE(attendance().day(day(2025, 1, 10)).empty());
    EXPECT_TRUE(attendance(otherTenant).day(ninth).empty());
}

TEST_F(AttendanceServiceTest, OneBadRowRefusesTheWholeSheetBeforeAnythingIsWritten)
{
    // A row to protect: a refused sheet that changed it to another status would leave the counts
    // equal, so its status is checked after each case.
    attendance().saveDay(ninth, QStringLiteral("shift-day"), {entry(karim, "present")});
    struct Case {
        const char* name;
        std::vector<AttendanceEntry> entries;
        // Tells two refusals apart: a missing check-in is the user's to mend and names the
        // employee, while a bad status or minute is a std::invalid_argument.
        bool namesNadia; // else a caller's fault
    };
    // Minutes run from 0 to 1439, so the 1439 in the second case is valid and Nadia's row is still
    // the one named. Times on an absent row are checked as well, although a save would drop them.
    // In the first case a good row comes first, which would already be changed if rows were
    // written as they were checked.
    const Case cases[] = {
        {"late without a check-in after a good row", {entry(karim, "absent"), entry(nadia, "late", std::nullopt, 960)}, true},
        {"present without a check-in", {entry(nadia, "present", std::nullopt, std::nullopt), entry(karim, "late", 1439)}, true},
        {"a status with a capital letter", {entry(karim, "Present")}, false},
        {"an unknown status", {entry(karim, "sick")}, false},
        {"minutes past the day on an absent row", {entry(karim, "absent", 0, 1440)}, false},
        {"minutes below zero", {entry(karim, "present", -1, 960)}, false},
    };
    for (const Case& c : cases) {
        const auto before = counts();
        const auto attempt = [&] { attendance().saveDay(ninth, QStringLiteral("shift-day"), c.entries); };
        if (c.namesNadia) {
            try {
                attempt();
                ADD_FAILURE() << c.name << ": saved";
            } catch (const AttendanceCheckInRequiredException& error) {
                EXPECT_EQ(error.employeeId(), nadia) << c.name;
            }
            // The sheet is sent a second time, now to compare the message. That works because the
            // first refusal wrote nothing. The message holds the employee's name, whereas the
            // exception holds the id.
            EXPECT_EQ(refusalMessages(attempt), expectedMessages(QStringLiteral("attendanceCheckInRequired"), std::nullopt,
                                                                 {{QStringLiteral("name"), QStringLiteral("Nadia Rahimi")}}))
                << c.name;
        } else {
            EXPECT_THROW(attempt(), std::invalid_argument) << c.name;
        }
        EXPECT_EQ(counts(), before) << c.name;
        EXPECT_EQ(attendance().day(ninth).front().status, QStringLiteral("present")) << c.name;
    }
}

TEST_F(AttendanceServiceTest, AFailureInsideTheTransactionLeavesNoRowOfTheSheet)
{
    // SQLite allows no bound parameters inside a trigger, so the question mark is replaced in the
    // text before the statement runs. The pattern matches Nadia's outbox record. Karim comes first
    // in the sheet, so his part must be rolled back when hers fails.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records WHEN NEW.record_id LIKE ? "
                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                             .replace(QStringLiteral("?"), QStringLiteral("'att_%1%'").arg(nadia)));
    const auto before = counts();
    EXPECT_ANY_THROW(attendance().saveDay(ninth, QStringLiteral("shift-day"), {entry(karim, "present"), entry(nadia, "present")}));
    EXPECT_EQ(counts(), before);
}

TEST_F(AttendanceServiceTest, TheSheetHoldsWhoWorksTheShiftThatDayAndWhoHasARow)
{
    // Builds employees in memory without storing them; employeesForShift works on the list it is
    // given.
    auto person = [](const char* id, const char* name, const char* shift, QDateTime joined, std::optional<QDateTime> left = {},
                     const char* status = "active", bool deleted = false) {
        Employee e;
        e.id = QString::fromLatin1(id);
        e.name = QString::fromLatin1(name);
        e.shiftId = QString::fromLatin1(shift);
        e.joiningDate = joined;
        e.leavingDate = left;
        e.status = QString::fromLatin1(status);
        e.isDeleted = deleted;
        return e;
    };
    // The hours are chosen to catch a comparison by time: at 15:30 e1 has not yet joined and e2
    // has already left, but both belong to the sheet because whole days are compared and both end
    // days count.
    const std::vector<Employee> staff = {
        person("e1", "zahra", "A", day(2025, 1, 9, 18)),                   // joins on the day
        person("e2", "Bashir", "A", day(2024, 1, 1), day(2025, 1, 9, 6)),  // leaves on the day
        person("e3", "Amina", "A", day(2025, 1, 10)),                      // joins the next day
        person("e4", "Farid", "A", day(2024, 1, 1), day(2025, 1, 8, 23)),  // left the day before
        person("e5", "Hamid", "B", day(2024, 1, 1)),                       // another shift
        person("e6", "Jamal", "B", day(2024, 1, 1)),                       // moved away, has a row
        person("e7", "Laila", "A", day(2024, 1, 1), {}, "inactive"),
        person("e8", "Mina", "A", day(2024, 1, 1), {}, "active", true),
        person("e9", "arif", "A", day(2024, 1, 1)),
    };
    QStringList sheet;
    // The last argument holds the ids that already have a row that day, which brings in e6 from
    // shift B. The result is sorted by name ignoring case: arif, Bashir, Jamal, zahra. A plain
    // comparison would put "arif" after "Jamal".
    for (const Employee& e : employeesForShift(staff, QStringLiteral("A"), ninth, {QStringLiteral("e6")}))
        sheet << e.id;
    EXPECT_EQ(sheet, (QStringList{QStringLiteral("e9"), QStringLiteral("e2"), QStringLiteral("e6"), QStringLiteral("e1")}));

    sheet.clear();
    // One day later Amina has joined and Bashir has left. Jamal is missing because no existing row
    // is given for him.
    for (const Employee& e : employeesForShift(staff, QStringLiteral("A"), day(2025, 1, 10), {}))
        sheet << e.id;
    EXPECT_EQ(sheet, (QStringList{QStringLiteral("e3"), QStringLiteral("e9"), QStringLiteral("e1")}));
}

TEST_F(AttendanceServiceTest, ACheckInLateByUpToHalfADayAcrossMidnightMakesTheRowLate)
{
    struct Case {
        const char* status;
        int shiftStart;
        int checkIn;
        const char* becomes;
    };
    // The check-in minus the start is taken around the 1440 minutes of a day, and 1 to 719 is
    // late. For 1320 and 30 that is 150, late; for 1320 and 1310 it is 1430, which means early.
    // 1199 is 719 after 480 and late, while 1200 is 720 and no longer is. The result goes both
    // ways between present and late, but absent and leave stay as they are.
    const Case cases[] = {
        {"present", 480, 490, "late"},     {"late", 480, 480, "present"},    {"late", 480, 465, "present"},
        {"present", 1320, 30, "late"},     {"present", 1320, 1310, "present"}, {"present", 480, 1199, "late"},
        {"present", 480, 1200, "present"}, {"absent", 480, 490, "absent"},   {"leave", 480, 490, "leave"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attendanceStatusAfterCheckIn(QString::fromLatin1(c.status), c.shiftStart, c.checkIn), QString::fromLatin1(c.becomes))
            << c.status << " " << c.shiftStart << " " << c.checkIn;
    EXPECT_EQ(attendanceStatusLabelKey(QStringLiteral("late")), QStringLiteral("attendanceLate"));
    // An empty status has no label of its own and falls back to the general key.
    EXPECT_EQ(attendanceStatusLabelKey(QString()), QStringLiteral("attendance"));
    EXPECT_EQ(attendanceRecordId(QStringLiteral("e1"), QDate(2025, 1, 9)), QStringLiteral("att_e1_20250109"));
}

} // namespace
