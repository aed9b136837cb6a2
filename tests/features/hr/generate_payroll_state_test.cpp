/*
 * Tests the choices made before a payroll is generated: calendar, year, month and day basis. The
 * state takes today's date from a function, so each test fixes the day it runs on. Most tests need
 * no file; the last one stores a basis in a real business file, loads it and hands it to a new
 * state, which is how the choice carries over to the next opening.
 */
#include "features/hr/generate_payroll_state.h"

#include "database/pos_settings_store.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "support/kabul_business_file.h"

#include <gtest/gtest.h>

namespace {

// Translates the one key these tests expect in words and returns any other key unchanged.
QString english(const QString& key)
{
    return key == QLatin1String("monthMar") ? QStringLiteral("March") : key;
}

TEST(GeneratePayrollState, OpensOnTodaysMonthAndEachCalendarResetsToItsOwnToday)
{
    struct Case {
        const char* name;
        QDate today;
        std::vector<const char*> calendars; // picked in turn after opening
        const char* calendar;
        int year;
        int month;
        QList<int> years;
    };
    // One day falls in different months by calendar: 15 March 2025 lies before the Solar Hijri new
    // year, so it is month 12 of 1403, while 10 June is month 3 of 1404. The years offered are
    // seven, from the one after today's down: 2026 to 2020, or 1405 to 1399.
    const Case cases[] = {
        {"opened in March 2025", QDate(2025, 3, 15), {}, "gregorian", 2025, 3, {2026, 2025, 2024, 2023, 2022, 2021, 2020}},
        {"Solar Hijri on a day of 1404", QDate(2025, 6, 10), {"hijri"}, "hijri", 1404, 3, {1405, 1404, 1403, 1402, 1401, 1400, 1399}},
        {"Hoot 1403 is still March 2025", QDate(2025, 3, 15), {"hijri"}, "hijri", 1403, 12, {1404, 1403, 1402, 1401, 1400, 1399, 1398}},
        {"back to Gregorian", QDate(2025, 6, 10), {"hijri", "gregorian"}, "gregorian", 2025, 6, {2026, 2025, 2024, 2023, 2022, 2021, 2020}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratePayrollState state([&] { return c.today; });
        for (const char* calendar : c.calendars) {
            // A year and month that match no case are set first, so the test fails if changing the
            // calendar keeps the old choice.
            state.setYear(1999);
            state.setMonth(7);
            state.setCalendar(QString::fromLatin1(calendar));
        }
        EXPECT_EQ(state.calendar(), QString::fromLatin1(c.calendar));
        EXPECT_EQ(state.year(), c.year);
        EXPECT_EQ(state.month(), c.month);
        EXPECT_EQ(state.years(), c.years);
        EXPECT_EQ(state.dayBasis(), QStringLiteral("30"));
    }
}

TEST(GeneratePayrollState, MonthsAndYearsReadInTheScreensDirection)
{
    GeneratePayrollState state([] { return QDate(2025, 3, 15); });
    EXPECT_EQ(state.monthLabel(3, false, english), QStringLiteral("March 2025"));
    // Gregorian years keep Latin digits even right to left; only the Hijri labels below change
    // theirs.
    EXPECT_EQ(state.yearLabel(2025, true), QStringLiteral("2025"));
    state.setCalendar(QStringLiteral("hijri"));
    state.setYear(1404);
    EXPECT_EQ(state.monthLabel(1, true, english), QStringLiteral("حمل ۱۴۰۴"));
    EXPECT_EQ(state.monthLabel(1, false, english), QStringLiteral("Hamal 1404"));
    EXPECT_EQ(state.yearLabel(1404, true), QStringLiteral("۱۴۰۴"));
    EXPECT_EQ(state.yearLabel(1404, false), QStringLiteral("1404"));
    // The month is 12 because setCalendar took it from today, Hoot 1403, and setYear changed only
    // the year. The month passed to monthLabel does not alter the choice.
    EXPECT_EQ(state.period()->key(), QStringLiteral("hijri_1404_12"));
}

TEST(GeneratePayrollState, OnlyTheThreeBasesAreTakenAndALateReadIsDropped)
{
    GeneratePayrollState state([] { return QDate(2025, 3, 15); });
    // A value that is not one of the bases is ignored and the earlier one stays.
    state.setDayBasis(QStringLiteral("31"));
    EXPECT_EQ(state.dayBasis(), QStringLiteral("30"));
    state.storedBasisArrived(QStringLiteral("actual"));
    EXPECT_EQ(state.dayBasis(), QStringLiteral("actual"));
    EXPECT_EQ(GeneratePayrollState::dayBasisLabelKey(state.dayBasis()), QStringLiteral("payrollDayBasisActual"));
    EXPECT_EQ(GeneratePayrollState::dayBasisLabelKey(QStringLiteral("26")), QStringLiteral("payrollDayBasis26"));
    state.close();
    // A stored basis can arrive after closing; it must not change the choice, and a closed state
    // gives no period.
    state.storedBasisArrived(QStringLiteral("26"));
    EXPECT_EQ(state.dayBasis(), QStringLiteral("actual"));
    EXPECT_FALSE(state.period().has_value());
}

class GeneratePayrollBasisTest : public KabulBusinessFileTest {};

TEST_F(GeneratePayrollBasisTest, TheConfirmedBasisIsWhatTheNextOpeningReads)
{
    EXPECT_EQ(loadPayrollDayBasis(db()), QStringLiteral("30"));
    // Written past savePayrollDayBasis to put an unsupported value in the file; loading falls back
    // to "30", as it does when nothing is stored.
    writePosSetting(db(), QStringLiteral("payroll_day_basis"), QStringLiteral("31"), QStringLiteral("tenant-a"));
    EXPECT_EQ(loadPayrollDayBasis(db()), QStringLiteral("30"));
    savePayrollDayBasis(db(), QStringLiteral("tenant-a"), QStringLiteral("26"));
    GeneratePayrollState next([] { return QDate(2025, 3, 15); });
    next.storedBasisArrived(loadPayrollDayBasis(db()));
    EXPECT_EQ(next.dayBasis(), QStringLiteral("26"));
    // The save must leave exactly one sync record carrying the new basis.
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'pos_settings' AND \"payload\" LIKE '%\"26\"%'")}), 1);
}

} // namespace
