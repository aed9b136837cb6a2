/*
 * Drives the leave service through a real database and checks what it stores, what it refuses and
 * what its live lists show. SetUp creates two employees and one leave type, and the tests build on
 * their ids. Table-driven tests wrap a call in a lambda named attempt, so a refusal can be checked
 * for its message texts as well as its effects. Row counts taken before and after show that a
 * refused call wrote nothing. A case that stores rows can block a later one, so the loops clear up
 * between cases where days would overlap.
 */
#include "hr_fixture.h"

namespace {

class LeaveServiceTest : public HrServiceTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one is called by hand, and
        // before the creates that lean on the base fixture.
        HrServiceTest::SetUp();
        karim = employees().create(validEmployee(QStringLiteral("Karim Ahmadi"), QStringLiteral("N-1")));
        nadia = employees().create(validEmployee(QStringLiteral("Nadia Rahimi"), QStringLiteral("N-2")));
        // The name matters to later tests: "annual " must clash with it, and the live list of
        // types must show it first.
        annual = leave().createType(QStringLiteral("Annual"), 20, QString(), true);
    }

    // Stores a request and returns its id. Employee and type ids are passed on unchanged even when
    // tenantId names another business, which lets a test put the same employee id under two
    // businesses.
    QString request(const QString& employee, const QDateTime& from, const QDateTime& to, const char* status = "approved",
                    const QString& tenantId = {})
    {
        return leave(tenantId).createRequest(employee, annual, from, to, QString::fromLatin1(status), QString());
    }

    // Ids returned by the creates in SetUp. GoogleTest builds a new fixture object for each test,
    // so they are set afresh each time.
    QString karim;
    QString nadia;
    QString annual;
};

// Both end days count and the time of day does not. From 10 March 16:00 to 10 March 09:00 is one
// day although the end is earlier by the clock, and 28 February to 1 March 2024 is three because
// of the 29th.
TEST_F(LeaveServiceTest, ARequestStoresItsDaysCountedByTheCalendar)
{
    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        qint64 days;
    };
    const Case cases[] = {
        {"one day", day(2026, 3, 10), day(2026, 3, 10), 1},
        {"one day typed at two hours", day(2026, 3, 10, 16), day(2026, 3, 10, 9), 1},
        {"across the end of a leap February", day(2024, 2, 28), day(2024, 3, 1), 3},
        {"the first to the fifth", day(2026, 6, 1, 23, 59), day(2026, 6, 5), 5},
    };
    for (const Case& c : cases) {
        const QString id = request(karim, c.from, c.to, "pending");
        const auto row = leave().requestById(id);
        // ASSERT leaves the test here when no row is found, so the lines below never dereference
        // an empty result.
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->days, c.days) << c.name;
        // The stored ends are compared with the calendar day of the typed moments, not with the
        // moments themselves.
        EXPECT_EQ(row->fromDate, hrCalendarDay(c.from)) << c.name;
        EXPECT_EQ(row->toDate, hrCalendarDay(c.to)) << c.name;
        // The first two cases both ask for 10 March for Karim, so the second would be refused as
        // an overlap if the first stayed.
        leave().deleteRequest(id);
    }
}

// The first case breaks several rules at once and must report the employee, which fixes what is
// checked first. The later cases each break a single rule.
TEST_F(LeaveServiceTest, TheRequestChecksRunInTheirOrder)
{
    struct Case {
        const char* name;
        QString employee;
        QString type;
        // Optional, so that a case can leave a day out altogether.
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        QString status;
        const char* key;
        // Null when the refusal points at no field; it is turned into nullopt for the comparisons.
        const char* field;
    };
    const QDateTime d = day(2026, 3, 10);
    const Case cases[] = {
        {"nothing given: the employee first", QStringLiteral(" "), QString(), std::nullopt, std::nullopt, QString(),
         "employeeFieldRequired", "attendanceEmployee"},
        {"no type", karim, QString(), d, d, QStringLiteral("pending"), "employeeFieldRequired", "leaveType"},
        {"no first day", karim, annual, std::nullopt, d, QStringLiteral("pending"), "employeeFieldRequired", "leaveFrom"},
        {"no last day", karim, annual, d, std::nullopt, QStringLiteral("pending"), "employeeFieldRequired", "leaveTo"},
        {"a status in capitals", karim, annual, d, d, QStringLiteral("Approved"), "employeeFieldRequired", "status"},
        {"to before from", karim, annual, d, d.addDays(-1), QStringLiteral("pending"), "leaveToBeforeFrom", nullptr},
    };
    for (const Case& c : cases) {
        const auto before = hrRowCounts();
        // Run twice for each case: once to inspect the exception's key and field, once more for
        // the message texts.
        const auto attempt = [&] { leave().createRequest(c.employee, c.type, c.from, c.to, c.status, QString()); };
        try {
            attempt();
            ADD_FAILURE() << c.name << ": stored";
        } catch (const LeaveValidationException& error) {
            EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.name;
            EXPECT_EQ(error.field(), c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt) << c.name;
        }
        EXPECT_EQ(refusalMessages(attempt),
                  expectedMessages(QString::fromLatin1(c.key), c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt))
            << c.name;
        // Counted after both attempts, so neither may leave a row behind.
        EXPECT_EQ(hrRowCounts(), before) << c.name;
    }
}

// Karim's approved 1–5 June against new requests; only pending and approved leave of the same
// employee in the same business blocks.
TEST_F(LeaveServiceTest, PendingAndApprovedLeaveOfTheSameEmployeeBlocksOverlappingDays)
{
    struct Case {
        const char* name;
        std::function<void()> standing; // what stands besides the approved 1–5 June
        QString employee;
        QDateTime from;
        QDateTime to;
        const char* status;
        bool clashes;
    };
    // Ranges include both ends, so sharing a single day is a clash: 5–7 June meets 1–5 June on the
    // 5th, while 6–7 June is free. An end at 22:00 on 1 June still takes up that whole day.
    const Case cases[] = {
        {"5–7 June shares the 5th", [] {}, karim, day(2026, 6, 5), day(2026, 6, 7), "pending", true},
        {"28 May–1 June shares the 1st", [] {}, karim, day(2026, 5, 28), day(2026, 6, 1, 22), "approved", true},
        {"6–7 June", [] {}, karim, day(2026, 6, 6), day(2026, 6, 7), "pending", false},
        {"5–7 June for another employee", [] {}, nadia, day(2026, 6, 5), day(2026, 6, 7), "approved", false},
        {"5–7 June saved as rejected", [] {}, karim, day(2026, 6, 5), day(2026, 6, 7), "rejected", false},
        {"a pending 6–9 June blocks 8 June", [&] { request(karim, day(2026, 6, 6), day(2026, 6, 9), "pending"); }, karim,
         day(2026, 6, 8), day(2026, 6, 8), "pending", true},
        {"a rejected 6–9 June blocks nothing", [&] { request(karim, day(2026, 6, 6), day(2026, 6, 9), "rejected"); }, karim,
         day(2026, 6, 8), day(2026, 6, 8), "approved", false},
        {"a deleted 6–9 June blocks nothing",
         [&] { leave().deleteRequest(request(karim, day(2026, 6, 6), day(2026, 6, 9), "approved")); }, karim, day(2026, 6, 8),
         day(2026, 6, 8), "approved", false},
        {"another business's leave under the same employee id blocks nothing",
         [&] { request(karim, day(2026, 6, 6), day(2026, 6, 9), "approved", otherTenant); }, karim, day(2026, 6, 8),
         day(2026, 6, 8), "approved", false},
    };
    for (const Case& c : cases) {
        // Accepted cases leave their row behind. An approved 8 June from one case would otherwise
        // clash with the next case asking for that day.
        db().leaveRequests().deleteAll();
        request(karim, day(2026, 6, 1), day(2026, 6, 5));
        // Runs after the 1–5 June request and before the counts, so its rows belong to the
        // starting state and not to the attempt.
        c.standing();
        const auto before = hrRowCounts();
        const auto attempt = [&] { request(c.employee, c.from, c.to, c.status); };
        try {
            attempt();
            // Reached only when the request was stored, so a case that should clash fails here;
            // the catch below covers the opposite mistake.
            EXPECT_FALSE(c.clashes) << c.name << ": stored";
        } catch (const LeaveOverlapException& error) {
            EXPECT_TRUE(c.clashes) << c.name << ": refused";
            EXPECT_EQ(error.employeeId(), c.employee) << c.name;
            EXPECT_EQ(hrRowCounts(), before) << c.name;
            // The refused attempt can be repeated because it changed nothing. Karim's name is
            // written out since each clashing case is his.
            EXPECT_EQ(refusalMessages(attempt),
                      expectedMessages(QStringLiteral("leaveOverlaps"), std::nullopt, {{QStringLiteral("name"), QStringLiteral("Karim Ahmadi")}}))
                << c.name << ": the employee's name, in each language";
        }
    }
}

// Covers the overlap rule on the two paths that change an existing row, updateRequest and
// setStatus.
TEST_F(LeaveServiceTest, AnEditNeverClashesWithItselfAndApprovingMayNotCountDaysTwice)
{
    const QString first = request(karim, day(2026, 6, 1), day(2026, 6, 5));
    // The row already holds 1–5 June as approved, so saving the same days passes only if the check
    // leaves out the row being edited.
    EXPECT_NO_THROW(leave().updateRequest(first, karim, annual, day(2026, 6, 1), day(2026, 6, 5), QStringLiteral("approved"),
                                          QStringLiteral("family visit")));
    EXPECT_NO_THROW(leave().updateRequest(first, karim, annual, day(2026, 6, 2), day(2026, 6, 4), QStringLiteral("approved"), QString()));
    // The day count is worked out again on an edit: 2–4 June is 3 days, down from 5.
    EXPECT_EQ(leave().requestById(first)->days, 3);

    // Shares 3 and 4 June with the first request, which now runs 2–4 June. It can be stored
    // because it is rejected.
    const QString second = request(karim, day(2026, 6, 3), day(2026, 6, 8), "rejected");
    const auto before = hrRowCounts();
    // Approving is where the overlap starts to matter, so the check must run on a status change
    // too and leave the old status in place.
    EXPECT_THROW(leave().setStatus(second, QStringLiteral("approved")), LeaveOverlapException);
    EXPECT_EQ(hrRowCounts(), before);
    EXPECT_EQ(leave().requestById(second)->status, "rejected");
    // Pending counts for no pay, and rejecting frees days: both stay allowed.
    EXPECT_NO_THROW(leave().setStatus(second, QStringLiteral("pending")));
    EXPECT_NO_THROW(leave().setStatus(second, QStringLiteral("rejected")));
    // The second request is back to rejected by now, so the only row left that could clash is the
    // one being approved.
    EXPECT_NO_THROW(leave().setStatus(first, QStringLiteral("approved"))) << "its own days are not a clash";
    // An unknown status is expected as std::invalid_argument here, while createRequest reports a
    // bad status as a LeaveValidationException with a field.
    EXPECT_THROW(leave().setStatus(second, QStringLiteral("cancelled")), std::invalid_argument);
    EXPECT_EQ(leave().requestById(second)->status, "rejected");
}

TEST_F(LeaveServiceTest, TypeNamesAndDefaultDaysAreChecked)
{
    struct Case {
        const char* name;
        QString typed;
        int days;
        const char* key; // none: stored
        const char* field;
    };
    // Default days run from 0 to 366 with both ends allowed, so -1 and 367 are the nearest refused
    // values.
    const Case cases[] = {
        {"366 days", QStringLiteral("Hajj"), 366, nullptr, nullptr},
        {"0 days", QStringLiteral("Unpaid"), 0, nullptr, nullptr},
        {"367 days", QStringLiteral("Long"), 367, "leaveDefaultDaysRange", "leaveDefaultDays"},
        {"-1 days", QStringLiteral("Negative"), -1, "leaveDefaultDaysRange", "leaveDefaultDays"},
        {"a blank name", QStringLiteral(" \t "), 5, "nameRequired", "name"},
        {"the name of another type, other case and blanks", QStringLiteral("annual "), 5, "leaveTypeNameExists", nullptr},
    };
    for (const Case& c : cases) {
        const auto before = hrRowCounts();
        const auto attempt = [&] { leave().createType(c.typed, c.days, QString(), false); };
        if (!c.key) {
            EXPECT_NO_THROW(attempt()) << c.name;
            EXPECT_EQ(hrRowCounts()[QStringLiteral("leave_types")], before.at(QStringLiteral("leave_types")) + 1) << c.name;
            continue;
        }
        // The expected name is the typed one, trimmed: "annual " is shown as "annual", not as the
        // stored "Annual".
        EXPECT_EQ(refusalMessages(attempt),
                  expectedMessages(QString::fromLatin1(c.key), c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt,
                                   {{QStringLiteral("name"), c.typed.trimmed()}}))
            << c.name;
        EXPECT_EQ(hrRowCounts(), before) << c.name;
    }
    try {
        leave().createType(QStringLiteral(" annual "), 10, QString(), true);
        ADD_FAILURE() << "a taken name was stored";
    } catch (const DuplicateLeaveTypeException& error) {
        EXPECT_EQ(error.name(), "annual");
    }
    // A type may take its own name in another case; another business's names are its own.
    EXPECT_NO_THROW(leave().updateType(annual, QStringLiteral("ANNUAL"), 21, QStringLiteral(" yearly "), true));
    EXPECT_EQ(leave().typeById(annual)->name, "ANNUAL");
    // The description is trimmed on saving, as the name is.
    EXPECT_EQ(leave().typeById(annual)->description, QStringLiteral("yearly"));
    EXPECT_NO_THROW(leave(otherTenant).createType(QStringLiteral("Annual"), 20, QString(), true));
    // Once deleted, the name is free again.
    leave().deleteType(annual);
    EXPECT_NO_THROW(leave().createType(QStringLiteral("annual"), 20, QString(), true));
}

TEST_F(LeaveServiceTest, TheLiveListsAreTheTenantsUndeletedRowsInTheirOrder)
{
    // Declared before the two watch handles and so destroyed after them, which keeps the
    // references held by the callbacks valid while the handles live.
    std::vector<QString> typeNames;
    std::vector<QDateTime> firstDays;
    // Each call brings the complete list, so the old names are cleared first. The checks below
    // follow the writes directly, so the callback must have run by the time a write returns.
    auto types = leave().watchTypes([&](std::vector<LeaveType> rows) {
        typeNames.clear();
        for (const LeaveType& row : rows)
            typeNames.push_back(row.name);
    });
    auto requests = leave().watchRequests([&](std::vector<LeaveRequest> rows) {
        firstDays.clear();
        for (const LeaveRequest& row : rows)
            firstDays.push_back(row.fromDate);
    });
    const QString sick = leave().createType(QStringLiteral("sick"), 10, QString(), true);
    leave().createType(QStringLiteral("Maternity"), 90, QString(), true);
    // Must not appear in the names, since the watcher belongs to the first business.
    leave(otherTenant).createType(QStringLiteral("Bereavement"), 3, QString(), true);
    EXPECT_EQ(typeNames, (std::vector<QString>{"Annual", "Maternity", "sick"})) << "upper case sorts first";
    leave().deleteType(sick);
    EXPECT_EQ(typeNames, (std::vector<QString>{"Annual", "Maternity"}));

    request(karim, day(2026, 1, 5), day(2026, 1, 6));
    // Created between the January and March requests, so the expected order, latest first day on
    // top, cannot come from the order of creation.
    const QString june = request(karim, day(2026, 6, 1), day(2026, 6, 2));
    request(nadia, day(2026, 3, 1), day(2026, 3, 1));
    request(nadia, day(2026, 9, 1), day(2026, 9, 1), "approved", otherTenant);
    EXPECT_EQ(firstDays, (std::vector<QDateTime>{day(2026, 6, 1), day(2026, 3, 1), day(2026, 1, 5)}));
    leave().deleteRequest(june);
    EXPECT_EQ(firstDays, (std::vector<QDateTime>{day(2026, 3, 1), day(2026, 1, 5)}));
}

} // namespace
