/*
 * Closes and reopens fiscal years against a real database and checks what each step leaves behind.
 * A close fixes the year's end, may open a following period and shares the result among
 * shareholders; deleteClosing must take all of this back. Two settings rows tie the steps
 * together: one keeps the original end of a year closed early, the other marks a distribution
 * already made. The tests therefore run close, look at the rows, markers, ledger and journal, then
 * undo and look again. The time is passed to close, so results do not depend on the day the tests
 * run.
 */
#include "base/domain_exceptions.h"
#include "database/sync_queue.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "money_fixture.h"

namespace {

// Each test starts with one open year, fy-2025, and no shareholders. The helpers read stored state
// again on each call, because close and its undo change the rows under a copy.
class FiscalYearClosingTest : public MoneyTest {
protected:
    void SetUp() override
    {
        MoneyTest::SetUp();
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        // The end is stored as midnight of 31 December, which stands for the whole day. A close at
        // year end turns it into 23:59:59, while undoing an early close must bring back this very
        // value.
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), false, QStringLiteral("FY 2025"));
    }

    FiscalYearService service() { return FiscalYearService(db(), tenant, QStringLiteral("user-1")); }
    // Dereferences the lookup at once, so the id must exist.
    FiscalYear year(const QString& id = QStringLiteral("fy-2025")) { return *db().fiscalYears().findByKey(id); }
    // Gives nullopt for a missing row and also for a row whose value is null, so the tests treat
    // both as no marker.
    std::optional<QString> marker(const QString& key)
    {
        const auto row = db().posSettings().selectOne(Query{.where = QStringLiteral("\"setting_key\" = ?"), .args = {key}});
        return row ? row->settingValue : std::nullopt;
    }
    // Sorted by start, so index 1 is the period that follows fy-2025 in tests with two years.
    std::vector<FiscalYear> years() { return db().fiscalYears().select(Query{.orderBy = QStringLiteral("\"start_date\" ASC")}); }
    // Counts each pair once: j starts after i, so a year is never compared with itself.
    qint64 overlappingPairs()
    {
        const auto all = years();
        qint64 pairs = 0;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (fiscalYearsOverlap(all[i].startDate, all[i].endDate, all[j].startDate, all[j].endDate))
                    ++pairs;
        return pairs;
    }
    // Books a cost against cash. With no income in the year, the amount becomes its loss: 1000
    // here gives a result of -1000.
    void postExpense(double amount, const QDateTime& date)
    {
        postCompoundJournalEntry(
            db(),
            {QStringLiteral("cost"),
             date,
             {{QStringLiteral("5600"), 0.0, amount, QStringLiteral("Other"), QStringLiteral("debit"), QStringLiteral("expense")},
              {QStringLiteral("1000"), amount, 0.0, QStringLiteral("Cash"), QStringLiteral("debit"), QStringLiteral("asset")}},
             std::nullopt,
             std::nullopt,
             tenant});
    }
    // Puts the capital into the shareholder's currency ledger, where its running balance sets the
    // share of a later distribution. No journal entry arises from this, so the journal in the loss
    // test holds just the expense and the distribution.
    QString addShareholder(const QString& name, double capital)
    {
        const QString id = addParty(QStringLiteral("shareholder"), name);
        postCurrencyLedgerEntry(db(),
                                {.amount = capital,
                                 .currencyId = std::nullopt,
                                 .description = std::nullopt,
                                 .direction = QStringLiteral("credit"),
                                 .entityId = id,
                                 .entityType = QStringLiteral("shareholder"),
                                 .referenceType = QStringLiteral("investment"),
                                 .tenantId = tenant});
        return id;
    }
};

TEST_F(FiscalYearClosingTest, CloseAtYearEndOpensTheNextCalendarYear)
{
    // The chosen end, 15 January 2026, lies past the year and is pulled back to its last second.
    // As now falls after that, a new calendar year is opened to hold it.
    const FiscalYearCloseResult result = service().close(year(), at(2026, 1, 15), at(2026, 1, 15));

    const FiscalYear closed = year();
    EXPECT_TRUE(closed.isClosed);
    EXPECT_EQ(closed.endDate, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(closed.closedByUserId, std::optional<QString>(QStringLiteral("user-1")));
    // No dates were given up, so there is no original end to remember.
    EXPECT_FALSE(marker(FiscalYearService::originalEndKey(QStringLiteral("fy-2025"))).has_value());
    EXPECT_EQ(result.openedPeriodName, std::optional<QString>(QStringLiteral("FY 2026")));
    const auto all = years();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].startDate, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(all[1].endDate, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(result.count, 0);
    // Two rows of fiscal_years were written, the closed year and the opened one, yet the queue
    // holds one.
    EXPECT_EQ(outboxCount(QStringLiteral("fiscal_years")), 1);
}

TEST_F(FiscalYearClosingTest, EarlyCloseOpensTheRestAndItsUndoLeavesNoOverlap)
{
    // Closes at 14:30 on 30 June while now is 1 August, a date that the shortened year no longer
    // holds. The rest of the year has to become a period of its own.
    const FiscalYearCloseResult result = service().close(year(), at(2025, 6, 30, 14).addSecs(1800), at(2025, 8, 1));

    EXPECT_EQ(year().endDate, QDateTime(QDate(2025, 6, 30), QTime(14, 30)));
    // The old end is kept as text in milliseconds since the epoch; the undo has nothing else from
    // which to restore 31 December.
    EXPECT_EQ(marker(FiscalYearService::originalEndKey(QStringLiteral("fy-2025"))),
              std::optional<QString>(QString::number(at(2025, 12, 31, 0).toMSecsSinceEpoch())));
    // The plain name FY 2025 is taken by the closed year, so the second period gets a number.
    EXPECT_EQ(result.openedPeriodName, std::optional<QString>(QStringLiteral("FY 2025 (2)")));
    auto all = years();
    ASSERT_EQ(all.size(), 2u);
    // One second after the closing instant, so the two periods neither overlap nor leave a second
    // uncovered.
    EXPECT_EQ(all[1].startDate, QDateTime(QDate(2025, 6, 30), QTime(14, 30, 1)));
    EXPECT_EQ(overlappingPairs(), 0);

    // The undo has to remove the opened period as well as restore the end. With the old end back
    // and the period still there, both would hold July to December.
    service().deleteClosing(year());

    EXPECT_FALSE(year().isClosed);
    EXPECT_EQ(year().endDate, at(2025, 12, 31, 0));
    EXPECT_FALSE(year().closedAt.has_value());
    EXPECT_FALSE(marker(FiscalYearService::originalEndKey(QStringLiteral("fy-2025"))).has_value());
    EXPECT_EQ(overlappingPairs(), 0);
    EXPECT_EQ(years().size(), 1u);
}

TEST_F(FiscalYearClosingTest, UndoIsRefusedWhenAClosedYearSitsInTheFreedDates)
{
    service().close(year(), at(2025, 6, 30, 0), at(2025, 8, 1));
    const auto rest = years()[1];
    // Closing the second period too makes it a year that the undo may not remove, while the first
    // year's old end of 31 December would run straight over it.
    service().close(rest, at(2026, 1, 1), at(2025, 8, 1));
    ASSERT_TRUE(year(rest.id).isClosed);

    // Taken just before the refused call: an equal fingerprint afterwards shows that nothing was
    // half undone.
    const auto before = fingerprint();
    EXPECT_THROW(service().deleteClosing(year()), FiscalYearOverlapException);
    EXPECT_EQ(fingerprint(), before);
}

// The close is stamped with the time it is given, not the machine's clock, and both the close
// and its undo ask for a push once they have committed; a refused undo asks for nothing.
TEST_F(FiscalYearClosingTest, CloseStampsTheGivenTimeAndPushesAfterCommit)
{
    int pushes = 0;
    setSyncPushHook([&] { ++pushes; });
    // The odd 17 seconds make sure that closedAt and updatedAt keep the given time to the second.
    const QDateTime now = at(2025, 8, 1, 9).addSecs(17);
    service().close(year(), at(2025, 6, 30, 0), now);
    EXPECT_EQ(year().closedAt, std::optional<QDateTime>(now));
    EXPECT_EQ(year().updatedAt, now);
    EXPECT_EQ(pushes, 1);

    const auto rest = years()[1];
    service().close(rest, at(2026, 1, 1), at(2025, 8, 1));
    EXPECT_EQ(pushes, 2);
    EXPECT_THROW(service().deleteClosing(year()), FiscalYearOverlapException);
    EXPECT_EQ(pushes, 2);
    // Undoing the newer year first is allowed, because no closed year follows it. The count of 3
    // is two closes and this one undo.
    service().deleteClosing(year(rest.id));
    EXPECT_EQ(pushes, 3);
    // The hook refers to a local counter, so it must be removed before the test returns.
    setSyncPushHook({});
}

TEST_F(FiscalYearClosingTest, NoPeriodIsOpenedOverALaterYear)
{
    // Calendar year 2026 would share June to December with this one. The close still goes through,
    // but it opens nothing at all instead of a shortened period.
    addYear(QStringLiteral("fy-late"), at(2026, 6, 1, 0), at(2027, 5, 31, 0), false, QStringLiteral("FY 2026-2027"));

    // Now lies in the gap, but the calendar year that would follow meets the later year.
    const FiscalYearCloseResult result = service().close(year(), at(2026, 2, 1), at(2026, 2, 1));

    EXPECT_TRUE(year().isClosed);
    EXPECT_FALSE(result.openedPeriodName.has_value());
    EXPECT_EQ(years().size(), 2u);
    EXPECT_EQ(overlappingPairs(), 0);
}

TEST_F(FiscalYearClosingTest, ChosenInstantIsKeptWithinTheYear)
{
    struct Case {
        const char* name;
        QDateTime chosen;
        QDateTime end;
        // True when the year ends before its planned end, the situation in which close keeps the
        // original end.
        bool early;
    };
    const Case cases[] = {
        {"before the start closes at the start", at(2024, 5, 1), at(2025, 1, 1, 0), true},
        {"after the end closes at the last second", at(2026, 3, 1), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), false},
        {"inside the year keeps the instant", at(2025, 3, 3, 9), at(2025, 3, 3, 9), true},
    };
    for (const Case& c : cases) {
        // Works out the end without storing it, so year() returns the same open year in each case.
        const EffectiveCloseEnd end = FiscalYearService::effectiveCloseEnd(year(), c.chosen);
        EXPECT_EQ(end.end, c.end) << c.name;
        EXPECT_EQ(end.early, c.early) << c.name;
    }
}

TEST_F(FiscalYearClosingTest, LossIsSharedByCapitalAndUndoneWithTheClose)
{
    const QString first = addShareholder(QStringLiteral("Ahmad"), 6000.0);
    const QString second = addShareholder(QStringLiteral("Bashir"), 4000.0);
    postExpense(1000.0, at(2025, 5, 5));

    const FiscalYearCloseResult result = service().close(year(), at(2026, 1, 2), at(2026, 1, 2));

    // The amount keeps its sign, so a loss is negative. Capital of 6000 and 4000 splits it 60 to
    // 40: 600 and 400, which leaves 5400 and 3600.
    EXPECT_DOUBLE_EQ(result.amount, -1000.0);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.number, std::optional<QString>(QStringLiteral("DIST-00001")));
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), QStringLiteral("cur-AFN"), first, QStringLiteral("shareholder"), tenant), 5400.0);
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), QStringLiteral("cur-AFN"), second, QStringLiteral("shareholder"), tenant), 3600.0);
    ASSERT_TRUE(marker(FiscalYearService::distributionKey(QStringLiteral("fy-2025"))).has_value());
    // The loss leaves the owners' capital for retained earnings: equity is moved, not made.
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 2u);
    const QString period = QString::fromUtf8("FY 2025 - DIST-00001 - 01/01/2025 – 31/12/2025");
    EXPECT_EQ(entries[1], (GoldenEntry{QStringLiteral("profit_distribution"), period,
                                       {{QStringLiteral("3000"), 600.0, 0.0, period + QStringLiteral(" - 60%")},
                                        {QStringLiteral("3100"), 0.0, 600.0, period + QStringLiteral(" - 60%")},
                                        {QStringLiteral("3000"), 400.0, 0.0, period + QStringLiteral(" - 40%")},
                                        {QStringLiteral("3100"), 0.0, 400.0, period + QStringLiteral(" - 40%")}}}));

    // A repeated close does not distribute again while the marker stands.
    const FiscalYearCloseResult again = service().close(year(), at(2026, 1, 2), at(2026, 1, 2));
    EXPECT_FALSE(again.openedPeriodName.has_value()) << "the period the first close opened covers now";
    EXPECT_DOUBLE_EQ(again.amount, 0.0);
    EXPECT_EQ(again.count, 0);
    EXPECT_FALSE(again.number.has_value());

    service().deleteClosing(year());
    // The shares return to the balances, and the marker goes too; if it stayed, a later close of
    // this year would share nothing.
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), QStringLiteral("cur-AFN"), first, QStringLiteral("shareholder"), tenant), 6000.0);
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), QStringLiteral("cur-AFN"), second, QStringLiteral("shareholder"), tenant), 4000.0);
    EXPECT_FALSE(marker(FiscalYearService::distributionKey(QStringLiteral("fy-2025"))).has_value());
    EXPECT_EQ(runningBalanceMismatches(), 0);
    EXPECT_EQ(journal().size(), 1u) << "the distribution's entry leaves with the undo";
}

TEST_F(FiscalYearClosingTest, DustAndMissingShareholdersDistributeNothing)
{
    // The two conditions are tried one at a time: first a loss with nobody to bear it, then a
    // shareholder with a loss of less than a cent. The undo between them makes the second close a
    // first one again.
    postExpense(0.004, at(2025, 5, 5));
    FiscalYearCloseResult result = service().close(year(), at(2026, 1, 2), at(2026, 1, 2));
    EXPECT_EQ(result.count, 0) << "no shareholders";
    service().deleteClosing(year());

    addShareholder(QStringLiteral("Ahmad"), 100.0);
    result = service().close(year(), at(2026, 1, 2), at(2026, 1, 2));
    EXPECT_EQ(result.count, 0) << "a loss of 0.004";
    // A close that shares nothing leaves no marker, so it does not stand in the way of a later
    // distribution.
    EXPECT_FALSE(marker(FiscalYearService::distributionKey(QStringLiteral("fy-2025"))).has_value());
}

TEST_F(FiscalYearClosingTest, ClosedYearLocksItsDates)
{
    service().close(year(), at(2025, 6, 30, 0), at(2025, 8, 1));
    EXPECT_THROW(assertPeriodOpen(db(), tenant, at(2025, 3, 1)), ClosedPeriodException);
    // 2 July lies in the period that the early close opened for the rest of the year.
    EXPECT_NO_THROW(assertPeriodOpen(db(), tenant, at(2025, 7, 2)));
}

} // namespace
