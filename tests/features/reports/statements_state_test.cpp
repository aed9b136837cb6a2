/*
 * Checks how the facts that head a statement and the partners' figures are read from a business
 * file. Small helpers insert raw rows for fiscal years, shareholders, their movements and their
 * stored percentages, and the tests then fetch the result for a given moment or period. Rows are
 * added in steps with a new fetch after each step, so the order of the inserts is part of what is
 * checked.
 */
#include "features/reports/statements_state.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace statements_state_test {

namespace {

const QString tenant = QStringLiteral("t1");

QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class StatementsStateTest : public BusinessFileTest {
protected:
    void addYear(const QString& id, const QDateTime& start, const QDateTime& end, bool closed)
    {
        db().customStatement(QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) "
                                            "VALUES (?, ?, ?, ?, ?, ?)"),
                             {id, tenant, id, start.toSecsSinceEpoch(), end.toSecsSinceEpoch(), closed ? 1 : 0});
    }
    void addShareholder(const QString& id, const QString& name, bool deleted = false)
    {
        db().customStatement(
            QStringLiteral("INSERT INTO accounts (id, tenant_id, name, type, is_deleted) VALUES (?, ?, ?, 'shareholder', ?)"),
            {id, tenant, name, deleted ? 1 : 0});
    }
    // Each movement is a credit at rate 1, so base_amount equals amount, and a negative amount
    // serves as a reversal. Only reference_type tells a distribution from a withdrawal or an
    // investment.
    void addMovement(const QString& shareholder, const QString& type, double amount, const QDateTime& date)
    {
        db().customStatement(
            QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, "
                           "currency_id, amount, direction, exchange_rate_at_entry, base_amount, reference_type, entry_date) "
                           "VALUES (?, ?, 'shareholder', ?, 'afn', ?, 'credit', 1, ?, ?, ?)"),
            {AppDatabase::newId(), tenant, shareholder, amount, amount, type, date.toSecsSinceEpoch()});
    }
    // The percentage is stored as text under a key ending in the shareholder's id, so a value that
    // is no number can be stored too.
    void share(const QString& shareholder, const QString& value)
    {
        db().customStatement(
            QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, 'other', ?, ?)"),
            {AppDatabase::newId(), QStringLiteral("shareholder_percent_") + shareholder, value});
    }
};

TEST_F(StatementsStateTest, ThePeriodIsTheOpenYearHoldingNowElseTheLatestOpenOne)
{
    const QDateTime now = at(2026, 6, 15, 12, 0);
    StatementBiz biz = fetchStatementBiz(db(), tenant, QString(), now);
    EXPECT_FALSE(biz.period) << "no years, no period";
    EXPECT_EQ(biz.name, QStringLiteral("Kestrovan")) << "a business without a name prints the default";

    addYear(QStringLiteral("closed"), at(2026, 1, 1), at(2026, 12, 31), true);
    EXPECT_FALSE(fetchStatementBiz(db(), tenant, QString(), now).period) << "every year closed";

    // Both open years miss 15 June 2026, one lying before it and one after. The later start wins
    // although 2027 has not begun.
    addYear(QStringLiteral("old"), at(2020, 1, 1), at(2020, 12, 31), false);
    addYear(QStringLiteral("later"), at(2027, 1, 1), at(2027, 12, 31), false);
    biz = fetchStatementBiz(db(), tenant, QString(), now);
    ASSERT_TRUE(biz.period);
    EXPECT_EQ(biz.period->first, at(2027, 1, 1)) << "neither holds today: the later start";

    // This year's end is stored as midnight of the very day asked about. At 23:59:59 it holds that
    // moment only if the end covers the whole day; otherwise 2027 would be chosen again.
    addYear(QStringLiteral("now"), at(2025, 7, 1), at(2026, 6, 15), false);
    biz = fetchStatementBiz(db(), tenant, QString(), at(2026, 6, 15, 23, 59, 59));
    ASSERT_TRUE(biz.period);
    EXPECT_EQ(biz.period->first, at(2025, 7, 1)) << "an end date holds its whole day";

    const StatementBiz chosen = biz.withPeriod(at(2026, 1, 1), at(2026, 3, 31));
    EXPECT_EQ(chosen.period->second, at(2026, 3, 31));
    // Without an end the chosen dates are not taken over, and the period found before stays.
    EXPECT_EQ(biz.withPeriod(at(2026, 1, 1), std::nullopt).period, biz.period);
}

TEST_F(StatementsStateTest, ThePreparerIsTheSignedInUsersNameOrNothing)
{
    db().customStatement(QStringLiteral("INSERT INTO users (id, tenant_id, name) VALUES ('u1', 't1', 'Laila')"));
    EXPECT_EQ(fetchStatementBiz(db(), tenant, QStringLiteral("u1"), at(2026, 1, 1)).preparedBy, QStringLiteral("Laila"));
    // An id without a user row and an empty id both give an empty name, not an error.
    EXPECT_EQ(fetchStatementBiz(db(), tenant, QStringLiteral("gone"), at(2026, 1, 1)).preparedBy, QString());
    EXPECT_EQ(fetchStatementBiz(db(), tenant, QString(), at(2026, 1, 1)).preparedBy, QString());
}

TEST_F(StatementsStateTest, PartnerFiguresOfThePeriod)
{
    addShareholder(QStringLiteral("a"), QStringLiteral("Ahmad"));
    addShareholder(QStringLiteral("b"), QStringLiteral("Bashir"));
    addShareholder(QStringLiteral("c"), QStringLiteral("Customer of nothing"));
    addShareholder(QStringLiteral("d"), QStringLiteral("Deleted"), true);
    share(QStringLiteral("a"), QStringLiteral("30"));
    share(QStringLiteral("b"), QStringLiteral("not a number"));
    const QDateTime in = at(2025, 5, 1);
    addMovement(QStringLiteral("a"), QStringLiteral("profit_distribution"), 600, in);
    addMovement(QStringLiteral("b"), QStringLiteral("profit_distribution"), 400, at(2025, 12, 31, 23, 59, 59));
    addMovement(QStringLiteral("a"), QStringLiteral("shareholder_withdrawal"), 120, in);
    addMovement(QStringLiteral("a"), QStringLiteral("shareholder_investment"), 5000, in);
    addMovement(QStringLiteral("d"), QStringLiteral("shareholder_withdrawal"), 77, in);
    addMovement(QStringLiteral("b"), QStringLiteral("profit_distribution"), 999, at(2026, 1, 1));

    // The end is passed as 08:00 on 31 December, yet the 400 at 23:59:59 counts and the 999 at the
    // following midnight does not. Distributed are 600 + 400 = 1,000 and withdrawn 120 + 77 = 197;
    // the 5,000 invested enters neither.
    PdfPartnerData data = fetchPartnerData(db(), tenant, at(2025, 1, 1), at(2025, 12, 31, 8, 0));
    EXPECT_DOUBLE_EQ(data.totalDistributed, 1000.0);
    EXPECT_DOUBLE_EQ(data.totalWithdrawals, 197.0) << "the total counts every shareholder's rows";
    ASSERT_EQ(data.withdrawals.size(), 1u) << "a deleted shareholder is never listed";
    EXPECT_EQ(data.withdrawals[0].name, QStringLiteral("Ahmad"));
    ASSERT_EQ(data.distributions.size(), 2u);
    // With a total other than 0 the share comes from the movements, 600 of 1,000 being 60, and the
    // stored 30 is not used.
    EXPECT_DOUBLE_EQ(data.distributions[0].percent, 60.0);
    EXPECT_DOUBLE_EQ(data.distributions[1].percent, 40.0);

    // A reversal makes the total 0: the stored shares stand in, a share that is no number as 0.
    addMovement(QStringLiteral("a"), QStringLiteral("profit_distribution"), -600, at(2024, 2, 1));
    addMovement(QStringLiteral("b"), QStringLiteral("profit_distribution"), 600, at(2024, 2, 1));
    data = fetchPartnerData(db(), tenant, at(2024, 1, 1), at(2024, 12, 31));
    // Both partners stay listed although -600 and 600 cancel out, while the shareholder without
    // movements does not appear.
    ASSERT_EQ(data.distributions.size(), 2u);
    EXPECT_DOUBLE_EQ(data.distributions[0].percent, 30.0);
    EXPECT_DOUBLE_EQ(data.distributions[1].percent, 0.0);
    EXPECT_TRUE(data.withdrawals.empty());
}

} // namespace

} // namespace statements_state_test
