/*
 * Tests the rules for fiscal year dates, first on rows built in memory, then through
 * FiscalYearService, the period lock and FiscalYearState on a database. One convention runs
 * through it: an end at midnight covers that whole day, while an end with a time stops at that
 * second. Overlap checks, proposed periods, locks and the choice of the active year all build on
 * it. Moments are passed in as arguments or through a fixed clock, so no result depends on today.
 * The translation and push hooks are global, so the tests that set them clear them again.
 */
#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "database/sync_queue.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/period_lock.h"
#include "posting_fixture.h"
#include "session/fiscal_year_state.h"

namespace {

// Local time down to the millisecond, since some cases below differ only in fractions of a second.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

// Builds a row in memory with just an id, dates and the closed flag; the name and tenant stay at
// their defaults.
FiscalYear year(QDateTime start, QDateTime end, bool closed = false)
{
    FiscalYear row;
    // The id must be taken before start is moved from on the next line. It comes from the start
    // date, so years with different starts get different ids.
    row.id = start.toString(Qt::ISODate);
    row.startDate = std::move(start);
    row.endDate = std::move(end);
    row.isClosed = closed;
    return row;
}

TEST(FiscalPeriods, EndsAtMidnightCoverTheDayAndTimedEndsStopThere)
{
    // A year, a moment and whether the year holds that moment.
    struct Case {
        const char* what;
        FiscalYear year;
        QDateTime moment;
        bool contains;
    };
    // In the fraction case the start is 10:00:00.700 and the moment 10:00:00.200. Both are cut to
    // 10:00:00, so the moment counts as inside although it is half a second earlier.
    const Case cases[] = {
        {"midnight end covers the last second of the day", year(at(2024, 1, 1), at(2024, 12, 31)), at(2024, 12, 31, 23, 59, 59),
         true},
        {"a timed end stops at its instant", year(at(2024, 1, 1), at(2024, 12, 31, 12)), at(2024, 12, 31, 12, 0, 1), false},
        {"a timed end includes its instant", year(at(2024, 1, 1), at(2024, 12, 31, 18)), at(2024, 12, 31, 18), true},
        {"fractions of a second are ignored on both sides", year(at(2024, 1, 1, 10, 0, 0, 700), at(2024, 12, 31)),
         at(2024, 1, 1, 10, 0, 0, 200), true},
        {"the day before the start", year(at(2024, 1, 1), at(2024, 12, 31)), at(2023, 12, 31, 23, 59, 59), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FiscalYearX{c.year}.containsDate(c.moment), c.contains) << c.what;

    // An end at midnight covers its day, so the next start is the following midnight. A timed end
    // moves on by one second, from 14:30:00 to 14:30:01.
    EXPECT_EQ(fiscalNextStart(at(2024, 12, 31)), at(2025, 1, 1));
    EXPECT_EQ(fiscalNextStart(at(2024, 6, 30, 14, 30)), at(2024, 6, 30, 14, 30, 1));
    EXPECT_EQ(endOfDay(at(2024, 2, 29, 8)), at(2024, 2, 29, 23, 59, 59, 999));

    const FiscalYear ended = year(at(2024, 1, 1), at(2024, 12, 31));
    // An open year past its end is over-running, not ended. Only the closed flag ends a year, as
    // the last check shows with a date in the middle of it.
    EXPECT_EQ(FiscalYearX{ended}.statusAt(at(2025, 1, 1, 9)), FiscalYearStatus::OverRunning);
    EXPECT_EQ(FiscalYearX{ended}.statusAt(at(2024, 5, 1)), FiscalYearStatus::Running);
    EXPECT_EQ(fiscalYearStatusText(FiscalYearX{year(at(2024, 1, 1), at(2024, 12, 31), true)}.statusAt(at(2024, 5, 1))),
              "FiscalYearStatus.ended");
}

TEST(FiscalPeriods, NextPeriodFollowsTheLatestEndedYear)
{
    // The existing years and the current time, then the start, end and name of the period to
    // propose.
    struct Case {
        const char* what;
        std::vector<FiscalYear> years;
        QDateTime now;
        QDateTime start;
        QDateTime end;
        const char* name;
    };
    // The gap case proposes 2024 although now is in 2025, so missing years are filled one by one.
    // A period inside one calendar year is named after it; one that crosses into the next shows
    // both. With a year starting on 1 September 2025, the proposal stops on 31 August. A start on
    // 29 February has no matching day in 2025, so the period runs through 28 February, the day
    // before 1 March.
    const std::vector<Case> cases = {
        {"no years: the calendar year", {}, at(2025, 3, 21, 15), at(2025, 1, 1), at(2025, 12, 31, 23, 59, 59, 999), "FY 2025"},
        {"a gap: the year after the last ended one",
         {year(at(2023, 1, 1), at(2023, 12, 31))},
         at(2025, 3, 5),
         at(2024, 1, 1),
         at(2024, 12, 31, 23, 59, 59, 999),
         "FY 2024"},
        {"a year ending on 20 March",
         {year(at(2024, 3, 21), at(2025, 3, 20))},
         at(2025, 3, 21, 9),
         at(2025, 3, 21),
         at(2026, 3, 20, 23, 59, 59, 999),
         "FY 2025-2026"},
        {"stops before the next existing year",
         {year(at(2024, 3, 21), at(2025, 3, 20)), year(at(2025, 9, 1), at(2026, 8, 31))},
         at(2025, 3, 21),
         at(2025, 3, 21),
         at(2025, 8, 31, 23, 59, 59, 999),
         "FY 2025"},
        {"a start on 29 February ends on 28 February",
         {year(at(2023, 3, 1), at(2024, 2, 28))},
         at(2024, 2, 29, 10),
         at(2024, 2, 29),
         at(2025, 2, 28, 23, 59, 59, 999),
         "FY 2024-2025"},
    };
    for (const Case& c : cases) {
        // Works from the given list alone, so this test needs no database.
        const FiscalPeriodProposal next = FiscalYearService::nextPeriodFor(c.years, c.now);
        EXPECT_EQ(next.start, c.start) << c.what;
        EXPECT_EQ(next.end, c.end) << c.what;
        EXPECT_EQ(next.name, c.name) << c.what;
    }
}

// The service acts for the fixture's tenant as user-1 and is built anew for each call.
class FiscalYearServiceTest : public PostingTest {
protected:
    FiscalYearService service() { return FiscalYearService(db(), tenant, QStringLiteral("user-1")); }
};

TEST_F(FiscalYearServiceTest, RefusesOverlapsAndQueuesUserYearsAsUpdates)
{
    const QString existing
        = service().create({QStringLiteral("FY 2024/25"), std::nullopt, std::nullopt, at(2024, 12, 1), at(2025, 11, 30)});
    EXPECT_EQ(outboxCount(QStringLiteral("fiscal_years")), 1);
    const auto record = db().syncRecords().selectOne(Query{.where = QStringLiteral("\"entity_table\" = 'fiscal_years'")});
    // Even a newly created year is queued as an update, not as a create.
    EXPECT_EQ(record->operation, "update");
    // Compares only the start of the payload: the id, the name and a code sent as an explicit
    // null.
    EXPECT_TRUE(record->payload.startsWith(QStringLiteral("{\"id\":\"") + existing
                                           + QStringLiteral("\",\"name\":\"FY 2024/25\",\"code\":null")))
        << record->payload.toStdString();

    // Taken before the attempt, so that equal counts afterwards prove that neither a year nor a
    // queue row was added.
    const auto before = rowCounts();
    try {
        service().create({QStringLiteral("FY 2025"), std::nullopt, std::nullopt, at(2025, 1, 1), at(2025, 12, 31)});
        FAIL() << "an overlapping year was written";
    } catch (const FiscalYearOverlapException& error) {
        // The error names the year already there, not the one being created, so the user can tell
        // which dates collide.
        EXPECT_EQ(error.otherYearName(), "FY 2024/25");
        EXPECT_EQ(error.message(), "This period overlaps the fiscal year \"FY 2024/25\". Fiscal years cannot share dates.");
    }
    EXPECT_EQ(rowCounts(), before);

    // One second after the other's last instant does not meet it.
    const QString next
        = service().create({QStringLiteral("Next"), QStringLiteral("N"), std::nullopt, at(2025, 12, 1), at(2026, 11, 30)});
    // Read once and passed to both updates and the delete. After the first update its name is out
    // of date, which does not matter to the later calls.
    const FiscalYear nextRow = *db().fiscalYears().findByKey(next);
    EXPECT_NO_THROW(service().update(
        nextRow, {QStringLiteral("Next (edited)"), std::nullopt, std::nullopt, at(2025, 12, 1), at(2026, 11, 30)}))
        << "an update does not meet itself";
    // Moving the start back one day to 30 November is enough to collide: the other year ends at
    // midnight of that day and so holds all of it.
    EXPECT_THROW(
        service().update(nextRow, {QStringLiteral("Next"), std::nullopt, std::nullopt, at(2025, 11, 30), at(2026, 11, 30)}),
        FiscalYearOverlapException);
    // The name from the accepted edit is still there, so the refused update wrote nothing.
    EXPECT_EQ(db().fiscalYears().findByKey(next)->name, "Next (edited)");

    service().deleteRecord(nextRow);
    EXPECT_FALSE(db().fiscalYears().findByKey(next));
    const auto deletion = db().syncRecords().selectOne(Query{.where = QStringLiteral("\"operation\" = 'delete'")});
    ASSERT_TRUE(deletion);
    // A deletion sends the id and nothing else.
    EXPECT_EQ(deletion->payload, QStringLiteral("{\"id\":\"%1\"}").arg(next));
}

TEST_F(FiscalYearServiceTest, StartUpFillsTheMissingPeriodsOnePerStart)
{
    // ensureFiscalYearCoversToday takes no tenant argument. The tenant has to be in the
    // preferences, and the rows it creates are checked against it further down.
    auto pref = AppPreferencesCompanion();
    pref.key = QStringLiteral("tenant_id");
    pref.value = std::optional<QString>(tenant);
    db().appPreferences().insert(pref);

    // True means that a year was added, false that the day was already covered.
    EXPECT_TRUE(ensureFiscalYearCoversToday(db(), at(2025, 3, 5, 12))) << "no years: the calendar year";
    EXPECT_FALSE(ensureFiscalYearCoversToday(db(), at(2025, 3, 6, 12)));
    // Empties the table for the second scenario, where one old year exists and later ones are
    // missing.
    db().fiscalYears().deleteAll();

    db().fiscalYears().insert(FiscalYearsCompanion::insert(QStringLiteral("fy23"), tenant, QStringLiteral("FY 2023"),
                                                           at(2023, 1, 1), at(2023, 12, 31)));
    // Each call adds at most one year: the first makes 2024, the second 2025, and the third finds
    // 5 March 2025 covered and adds nothing.
    EXPECT_TRUE(ensureFiscalYearCoversToday(db(), at(2025, 3, 5)));
    EXPECT_TRUE(ensureFiscalYearCoversToday(db(), at(2025, 3, 5)));
    EXPECT_FALSE(ensureFiscalYearCoversToday(db(), at(2025, 3, 5)));
    std::vector<QString> names;
    for (const FiscalYear& row : db().fiscalYears().select(Query{.orderBy = QStringLiteral("\"start_date\"")})) {
        names.push_back(row.name);
        EXPECT_EQ(row.tenantId, tenant);
    }
    EXPECT_EQ(names, (std::vector<QString>{"FY 2023", "FY 2024", "FY 2025"}));
    EXPECT_EQ(outboxCount(QStringLiteral("fiscal_years")), 0) << "years made at start-up are not queued";
}

TEST_F(FiscalYearServiceTest, PeriodLockRefusesDatesOnlyClosedYearsHold)
{
    // Writes rows directly, because the service would refuse years that overlap, and the lock has
    // to cope with such data.
    auto add = [&](const char* id, const char* name, QDateTime start, QDateTime end, bool closed, const QString& tenantId) {
        auto row = FiscalYearsCompanion::insert(QString::fromUtf8(id), tenantId, QString::fromUtf8(name), start, end);
        row.isClosed = closed;
        db().fiscalYears().insert(row);
    };
    add("a", "FY 2023", at(2023, 1, 1), at(2023, 12, 31), true, tenant);
    add("b", "FY 2023 again", at(2023, 6, 1), at(2024, 5, 31), true, tenant);
    add("c", "FY 2024 open", at(2024, 1, 1), at(2024, 12, 31), false, tenant);
    add("d", "Other tenant's closed 2025", at(2025, 1, 1), at(2025, 12, 31), true, QStringLiteral("tenant-b"));

    // A date and the name of the closed year that should lock it.
    struct Case {
        const char* what;
        QDateTime date;
        const char* lockedBy; // nullptr: open
    };
    // An open year wins over a closed one: 1 March 2024 lies in closed b and in open c, so it can
    // be posted to. On 1 July 2023 both a and b are closed, and a is reported because it comes
    // first. Tenant-b's closed 2025 locks nothing for this tenant.
    const Case cases[] = {
        {"in no year", at(2022, 5, 1), nullptr},
        {"in one closed year", at(2023, 3, 5), "FY 2023"},
        {"in two closed years: the first in table order", at(2023, 7, 1), "FY 2023"},
        {"in a closed and an open year", at(2024, 3, 1), nullptr},
        {"in another tenant's closed year", at(2025, 3, 1), nullptr},
    };
    for (const Case& c : cases) {
        const auto locking = closedFiscalYearFor(db(), tenant, c.date);
        // A missing year and a null lockedBy both become an empty string, so one comparison serves
        // locked and open dates alike.
        EXPECT_EQ(locking ? locking->name : QString(), c.lockedBy ? QString::fromUtf8(c.lockedBy) : QString()) << c.what;
        if (c.lockedBy)
            EXPECT_THROW(assertPeriodOpen(db(), tenant, c.date), ClosedPeriodException) << c.what;
        else
            EXPECT_NO_THROW(assertPeriodOpen(db(), tenant, c.date)) << c.what;
    }

    try {
        assertPeriodOpen(db(), tenant, at(2023, 3, 5, 9));
        FAIL();
    } catch (const ClosedPeriodException& error) {
        // The date is shown with the day first and without the 09:00 of the entry.
        EXPECT_EQ(error.formattedDate(), "05/03/2023");
        EXPECT_EQ(error.message(),
                  QString::fromUtf8("Fiscal year \"FY 2023\" is closed. Nothing can be recorded on 05/03/2023 — "
                                    "reopen the year, or date the entry inside an open one."));
    }

    // A hook that hands back the key stands for a missing translation; the message must not show
    // the bare key.
    kv::setTranslateHook([](const QString& key) { return key; });
    EXPECT_TRUE(
        ClosedPeriodException(at(2023, 3, 5), QStringLiteral("X")).message().startsWith(QStringLiteral("Fiscal year \"X\"")))
        << "a translation equal to the key falls back to English";
    // Translates one key and gives an empty text for the others. The placeholders {name} and
    // {date} are filled in after translation, so a language may put them in its own order.
    kv::setTranslateHook([](const QString& key) {
        return key == QLatin1String("closedPeriodBlocked") ? QStringLiteral("{name} قفل {date}") : QString();
    });
    EXPECT_EQ(ClosedPeriodException(at(2023, 3, 5), QStringLiteral("X")).message(), QString::fromUtf8("X قفل 05/03/2023"));
    // The hook is global: left in place, it would change the messages that other tests compare in
    // English.
    kv::setTranslateHook({});

    try {
        // Both dates are locked here, so the reported date shows which one is checked first.
        assertPeriodOpenForMove(db(), tenant, at(2023, 2, 1), at(2023, 8, 1));
        FAIL();
    } catch (const ClosedPeriodException& error) {
        EXPECT_EQ(error.date(), at(2023, 2, 1)) << "the stored date is reported first";
    }
    // 1 August 2024 is held by the open year alone, so the refusal can come only from the target
    // date.
    EXPECT_THROW(assertPeriodOpenForMove(db(), tenant, at(2024, 8, 1), at(2023, 3, 1)), ClosedPeriodException)
        << "into a closed year";
    // A date that lies in no year is open, so moving an entry to 2022 passes.
    EXPECT_NO_THROW(assertPeriodOpenForMove(db(), tenant, at(2024, 8, 1), at(2022, 3, 1)));
}

TEST(FiscalYearSelection, ActiveYearIsTheSelectionElseTheNewestOpenYearHoldingNow)
{
    // Newest start first, as the live list gives them.
    const FiscalYear y2025 = year(at(2025, 1, 1), at(2025, 12, 31));
    const FiscalYear y2024closed = year(at(2024, 1, 1), at(2024, 12, 31), true);
    // Overlaps both other years and has the oldest start. It is therefore chosen only when no
    // newer open year holds the date, as in June 2024, where the 2024 year is closed.
    const FiscalYear wide = year(at(2023, 1, 1), at(2026, 12, 31));
    const std::vector<FiscalYear> years = {y2025, y2024closed, wide};
    struct Case {
        const char* what;
        std::optional<QString> selected;
        QDateTime now;
        std::optional<QString> active;
    };
    // An explicit selection beats the dates and the closed flag, but only while the selected year
    // is in the list. With no year holding now, as in 2027, no year is active.
    const std::vector<Case> cases = {
        {"the newest open year holding now wins", std::nullopt, at(2025, 6, 1), y2025.id},
        {"a closed year is never picked automatically", std::nullopt, at(2024, 6, 1), wide.id},
        {"a selected closed year is still the working year", y2024closed.id, at(2025, 6, 1), y2024closed.id},
        {"a selection of a deleted year falls back", QStringLiteral("gone"), at(2025, 6, 1), y2025.id},
        {"no year holds now", std::nullopt, at(2027, 1, 1), std::nullopt},
        {"the last day of a year ending at midnight", std::nullopt, at(2025, 12, 31, 23, 59, 59), y2025.id},
    };
    for (const Case& c : cases) {
        const auto active = activeFiscalYear(years, c.selected, c.now);
        EXPECT_EQ(active ? std::optional(active->id) : std::nullopt, c.active) << c.what;
        // With years in the list, the warning is the exact opposite of having an active year.
        EXPECT_EQ(noReportingYear(years, c.selected, c.now), !c.active.has_value()) << c.what;
    }
    // A list still loading and an empty list both give no warning: it is meant for years that
    // exist but miss the date.
    EXPECT_FALSE(noReportingYear(std::nullopt, std::nullopt, at(2027, 1, 1))) << "still loading";
    EXPECT_FALSE(noReportingYear(std::vector<FiscalYear>{}, std::nullopt, at(2027, 1, 1))) << "no years at all";
    const auto closed = closedFiscalYears(years);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed.front().id, y2024closed.id);
}

TEST_F(FiscalYearServiceTest, StateFollowsTheTableAndTheSelection)
{
    // The clock is fixed at 1 June 2025, inside the second year created below and outside the
    // first.
    FiscalYearState state([] { return at(2025, 6, 1); });
    // The fixture owns the database, so the shared pointer gets a deleter that does nothing. The
    // default one would delete an object it does not own.
    state.attach(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}));
    // An attached database without years gives an empty list, while no database gives no list at
    // all, as the end of the test shows.
    ASSERT_TRUE(state.years().get());
    EXPECT_TRUE(state.years().get()->empty());
    EXPECT_FALSE(state.active().get());

    int activeChanges = 0;
    QObject::connect(&state.active(), &StateNode::changed, [&] { ++activeChanges; });
    const QString y2024
        = service().create({QStringLiteral("FY 2024"), std::nullopt, std::nullopt, at(2024, 1, 1), at(2024, 12, 31)});
    EXPECT_TRUE(state.noReportingYear().get()) << "a year exists but none holds now";
    const QString y2025
        = service().create({QStringLiteral("FY 2025"), std::nullopt, std::nullopt, at(2025, 1, 1), at(2025, 12, 31)});
    // A lower bound: the test asks for at least two signals over the two creates and leaves the
    // exact number open.
    EXPECT_GE(activeChanges, 2);
    ASSERT_EQ(state.years().get()->size(), 2u);
    EXPECT_EQ(state.years().get()->front().id, y2025) << "newest start first";
    ASSERT_TRUE(state.active().get());
    EXPECT_EQ(state.active().get()->id, y2025);
    EXPECT_FALSE(state.noReportingYear().get());

    // The selected 2024 year becomes active although the clock stands in 2025.
    state.selectedId().set(y2024);
    EXPECT_EQ(state.active().get()->id, y2024);
    // The selected id now points at nothing, so the state goes back to the year that holds the
    // clock's date without the selection being cleared here.
    service().deleteRecord(*db().fiscalYears().findByKey(y2024));
    EXPECT_EQ(state.active().get()->id, y2025) << "the selected year is gone";

    state.attach(nullptr);
    EXPECT_FALSE(state.years().get()) << "no business, no list";
    EXPECT_FALSE(state.active().get());
}

TEST_F(FiscalYearServiceTest, AClosedYearIsNeverDeletedSoItsPeriodStaysLocked)
{
    const QString id
        = service().create({QStringLiteral("FY 2025"), std::nullopt, std::nullopt, at(2025, 1, 1), at(2025, 12, 31)});
    // Copied before the flag is set, so it still says open when it is passed to deleteRecord.
    const FiscalYear open = *db().fiscalYears().findByKey(id);
    db().customStatement(QStringLiteral("UPDATE fiscal_years SET is_closed = 1 WHERE id = ?"), {id},
                         {QStringLiteral("fiscal_years")});
    // The row in hand still says open: the stored one decides.
    try {
        service().deleteRecord(open);
        FAIL() << "a closed year was deleted";
    } catch (const DomainException& e) {
        // The message has to name the year, so the user learns which one blocks the deletion.
        EXPECT_TRUE(e.message().contains(QStringLiteral("FY 2025"))) << e.message().toStdString();
    }
    // The refusal must hold on both sides: the row stays, and no delete is queued that would
    // remove it elsewhere.
    EXPECT_TRUE(db().fiscalYears().findByKey(id));
    EXPECT_FALSE(db().syncRecords().selectOne(Query{.where = QStringLiteral("\"operation\" = 'delete'")}));
}

TEST_F(FiscalYearServiceTest, AsksForAPushAfterEachWriteButNotAfterARefusal)
{
    // Counts the requests for a push. The expected 3 are the create, the update and the delete;
    // the refused create adds none.
    int pushes = 0;
    setSyncPushHook([&] { ++pushes; });
    const QString id
        = service().create({QStringLiteral("FY 2025"), std::nullopt, std::nullopt, at(2025, 1, 1), at(2025, 12, 31)});
    EXPECT_EQ(pushes, 1);
    EXPECT_THROW(service().create({QStringLiteral("Again"), std::nullopt, std::nullopt, at(2025, 6, 1), at(2026, 5, 31)}),
                 FiscalYearOverlapException);
    EXPECT_EQ(pushes, 1);
    const FiscalYear row = *db().fiscalYears().findByKey(id);
    service().update(row, {QStringLiteral("FY 2025 (edited)"), std::nullopt, std::nullopt, at(2025, 1, 1), at(2025, 12, 31)});
    service().deleteRecord(row);
    EXPECT_EQ(pushes, 3);
    // Removes the hook before the counter it refers to goes out of scope.
    setSyncPushHook({});
}

} // namespace
