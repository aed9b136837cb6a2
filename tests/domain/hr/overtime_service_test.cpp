/*
 * Checks how overtime entries are created, changed, listed and deleted, on the shared HR fixture
 * plus one employee. A table drives create through both modes: an accepted entry is read back by
 * its id, while a refused one must throw with the expected key and field and leave the row counts
 * as they were. A second test subscribes to the live list, follows it through creates, an update
 * and a delete, and then tries the same writes on another tenant's entry.
 */
#include "hr_fixture.h"

#include <limits>

namespace {

class OvertimeServiceTest : public HrServiceTest {
protected:
    void SetUp() override
    {
        HrServiceTest::SetUp();
        // The base set-up has to run first, since this create already goes through the fixture's
        // employee service.
        karim = employees().create(validEmployee(QStringLiteral("Karim Ahmadi"), QStringLiteral("N-1")));
    }
    QString karim;
};

TEST_F(OvertimeServiceTest, EachModeChecksTheNumbersItUsesAndStoresThemToTheCent)
{
    struct Case {
        const char* name;
        QString employee;
        std::optional<QDateTime> date;
        QString mode;
        double hours;
        double rate;
        double amount;
        const char* key; // none: stored as the three numbers below
        const char* field;
        double storedHours;
        double storedRate;
        double storedAmount;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The 19:30 is there to be dropped: a stored entry must read back with the same day at
    // midnight.
    const QDateTime d = day(2026, 3, 9, 19, 30);
    const QString e = karim;
    // An hourly amount is hours times rate and ignores the typed amount: 1.25 x 0.5 = 0.625 is
    // stored as 0.63, not 999. A fixed entry stores 0 for hours and rate whatever was typed, even
    // NaN. Both 0.625 and 120.125 are exact in binary, so they are true halves and really test the
    // rounding direction. 24 hours still passes, 24.01 does not.
    const Case cases[] = {
        {"a whole day", e, d, QStringLiteral("hourly"), 24, 100, 0, nullptr, nullptr, 24, 100, 2400},
        {"more than a day", e, d, QStringLiteral("hourly"), 24.01, 100, 0, "overtimeHoursTooMany", nullptr, 0, 0, 0},
        {"no hours", e, d, QStringLiteral("hourly"), 0, 100, 0, "overtimeHoursRequired", nullptr, 0, 0, 0},
        {"hours not a number", e, d, QStringLiteral("hourly"), nan, 100, 0, "overtimeHoursRequired", nullptr, 0, 0, 0},
        {"rate not a number", e, d, QStringLiteral("hourly"), 2, nan, 0, "overtimeRateRequired", nullptr, 0, 0, 0},
        {"rate 0", e, d, QStringLiteral("hourly"), 2, 0, 0, "overtimeRateRequired", nullptr, 0, 0, 0},
        {"0.625 rounds half away from zero", e, d, QStringLiteral("hourly"), 1.25, 0.5, 999, nullptr, nullptr, 1.25, 0.5, 0.63},
        {"fixed with hours typed", e, d, QStringLiteral("fixed"), 3, 0, 500, nullptr, nullptr, 0, 0, 500},
        {"fixed to the cent", e, d, QStringLiteral("fixed"), nan, nan, 120.125, nullptr, nullptr, 0, 0, 120.13},
        {"fixed 0: hours and rate unread", e, d, QStringLiteral("fixed"), 3, 50, 0, "overtimeAmountRequired", nullptr, 0, 0, 0},
        {"fixed infinite", e, d, QStringLiteral("fixed"), 0, 0, infinity, "overtimeAmountRequired", nullptr, 0, 0, 0},
        {"a mode in capitals", e, d, QStringLiteral("Hourly"), 2, 100, 0, "employeeFieldRequired", "overtimeMode", 0, 0, 0},
        {"no date", e, std::nullopt, QStringLiteral("hourly"), 2, 100, 0, "employeeFieldRequired", "overtimeDate", 0, 0, 0},
        {"no employee: named before the date and mode", QStringLiteral(" "), std::nullopt, QStringLiteral("weekly"), 0, 0, 0,
         "employeeFieldRequired", "attendanceEmployee", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto before = hrRowCounts();
        // Every call is a fresh attempt. A refused case makes two, one to inspect the exception
        // and one to collect the messages shown for it.
        const auto attempt = [&] { return overtime().create(c.employee, c.date, c.mode, c.hours, c.rate, c.amount, QStringLiteral("  ")); };
        if (!c.key) {
            const QString id = attempt();
            const auto row = overtime().byId(id);
            ASSERT_TRUE(row) << c.name;
            EXPECT_EQ(std::make_tuple(row->hours, row->rate, row->amount), std::make_tuple(c.storedHours, c.storedRate, c.storedAmount))
                << c.name;
            EXPECT_EQ(row->date, day(2026, 3, 9)) << c.name << ": the day at midnight";
            EXPECT_FALSE(row->description) << c.name << ": blanks are none";
            continue;
        }
        try {
            attempt();
            ADD_FAILURE() << c.name << ": stored";
        } catch (const OvertimeValidationException& error) {
            EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.name;
            EXPECT_EQ(error.field(), c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt) << c.name;
        }
        EXPECT_EQ(refusalMessages([&] { attempt(); }),
                  expectedMessages(QString::fromLatin1(c.key), c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt))
            << c.name;
        // Taken after both refused attempts, so neither of them may have added a row.
        EXPECT_EQ(hrRowCounts(), before) << c.name;
    }
}

TEST_F(OvertimeServiceTest, EntriesOfOneDayAllStandAndTheLiveListIsTheTenantsLatestFirst)
{
    std::vector<std::pair<QDateTime, double>> watched;
    // The callback gets the whole list each time and replaces the copy, so watched holds only the
    // latest state.
    auto watch = overtime().watchAll([&](std::vector<OvertimeEntry> rows) {
        watched.clear();
        for (const OvertimeEntry& row : rows)
            watched.emplace_back(row.date, row.amount);
    });
    const QString morning = overtime().create(karim, day(2026, 3, 9, 7), QStringLiteral("hourly"), 2, 150, 0, QString());
    overtime().create(karim, day(2026, 3, 9, 21), QStringLiteral("fixed"), 0, 0, 400, QStringLiteral("stock count"));
    overtime().create(karim, day(2026, 2, 1), QStringLiteral("fixed"), 0, 0, 100, QString());
    overtime(otherTenant).create(karim, day(2026, 4, 1), QStringLiteral("fixed"), 0, 0, 999, QString());
    // Four entries were created, but one belongs to the other tenant. The two of 9 March share the
    // same midnight date, so the checks don't depend on which of them comes first.
    ASSERT_EQ(watched.size(), 3u);
    EXPECT_EQ(watched[0].first, day(2026, 3, 9));
    EXPECT_EQ(watched[1].first, day(2026, 3, 9));
    EXPECT_EQ(watched[2], std::make_pair(day(2026, 2, 1), 100.0));

    // The amount is worked out again on update: 3 hours x 150 = 450, up from 2 x 150 = 300.
    overtime().update(morning, karim, day(2026, 3, 8), QStringLiteral("hourly"), 3, 150, 0, QStringLiteral(" inventory "));
    EXPECT_EQ(overtime().byId(morning)->amount, 450.0);
    EXPECT_EQ(overtime().byId(morning)->description, QStringLiteral("inventory"));
    overtime().remove(morning);
    EXPECT_EQ(watched.size(), 2u);
    EXPECT_TRUE(overtime().byId(morning)->isDeleted) << "the row stays, marked";

    // Another business's entry is neither changed nor deleted.
    const QString theirs = overtime(otherTenant).entries().front().id;
    const auto before = hrRowCounts();
    overtime().update(theirs, karim, day(2026, 4, 1), QStringLiteral("fixed"), 0, 0, 1, QString());
    overtime().remove(theirs);
    EXPECT_EQ(hrRowCounts(), before);
    // Row counts can't reveal an overwritten amount, so the entry is also read back through its
    // own tenant.
    EXPECT_EQ(overtime(otherTenant).byId(theirs)->amount, 999.0);
}

} // namespace
