/*
 * Checks the expense report's totals by type and by month, first against fixed cases and then
 * against plain SQL over the same rows. The fixture writes expenses into a business file, and its
 * wrappers call the report queries for tenant t1, so a test states just the period. Months and
 * period ends follow local time, so tests that depend on their edges set a fixed zone before
 * making a date. The last two tests turn to the kept day buckets, which must follow each write and
 * be rebuilt when an older file is opened.
 */
#include "database/expense_list_sums.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/reports/expense_report_queries.h"
#include "domain/reports/report_sql_filter.h"
#include "platform/sync/apply_engine.h"
#include "support/business_file.h"

#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ctime>
#include <map>

// Found by the test framework beside the type.
void PrintTo(const ExpenseReportLine& line, std::ostream* out)
{
    *out << line.name.toStdString() << " x" << line.count << " " << line.cents << "c";
}

namespace {

const QString kExpenseTenant = QStringLiteral("t1");

// Kabul is 4:30 ahead of UTC all year: a local month starts at 19:30 UTC of the day before.
class KabulClock {
public:
    // The initialisers read the old value before the body overwrites it. tzset makes the C library
    // take up the new TZ, so an object of this class must stand before the local dates a test
    // builds.
    KabulClock()
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_zone(qgetenv("TZ"))
    {
        qputenv("TZ", "Asia/Kabul");
        tzset();
    }
    ~KabulClock()
    {
        if (m_had)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Tells a TZ that was set but empty from one that was not set, since qgetenv gives an empty
    // array for both.
    bool m_had;
    QByteArray m_zone;
};

class ExpenseReportQueriesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        addType(QStringLiteral("fuel"), QStringLiteral("Fuel"));
        addType(QStringLiteral("rent"), QStringLiteral("Rent"));
        // Belongs to t2, so a t1 expense that names it must be reported as uncategorized, not
        // under this name.
        addType(QStringLiteral("theirs"), QStringLiteral("Other tenant's type"), QStringLiteral("t2"));
    }
    void addType(const QString& id, const QString& name, const QString& tenant = kExpenseTenant)
    {
        db().customStatement(QStringLiteral("INSERT INTO expense_types (id, tenant_id, name_en, is_active) VALUES (?, ?, ?, 1)"),
                             {id, tenant, name});
    }
    void expense(const QString& id, const std::optional<QString>& type, double amount, std::optional<double> rate,
                 const QDateTime& when, const QString& tenant = kExpenseTenant)
    {
        // A missing type is stored as an empty string, not as NULL, and the date as whole seconds
        // since the epoch.
        db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, "
                                            "exchange_rate_at_entry, expense_date) VALUES (?, ?, ?, ?, 'cash', ?, ?)"),
                             {id, tenant, SqlValue(type.value_or(QStringLiteral(""))), amount, rate ? SqlValue(*rate) : SqlValue(),
                              when.toSecsSinceEpoch()});
    }
    std::vector<ExpenseReportLine> byType(const std::optional<QDateTime>& from = std::nullopt,
                                          const std::optional<QDateTime>& to = std::nullopt)
    {
        return loadExpensesByType(db(), kExpenseTenant, from, to, QStringLiteral("Uncategorized"));
    }
    std::vector<ExpenseReportLine> byMonth(const std::optional<QDateTime>& from = std::nullopt,
                                           const std::optional<QDateTime>& to = std::nullopt)
    {
        return loadExpensesByMonth(db(), kExpenseTenant, from, to);
    }

    // The same figures straight from the rows, as the engine groups them.
    std::vector<ExpenseReportLine> plainByType(qint64 from, qint64 to)
    {
        std::vector<ExpenseReportLine> lines;
        // Rounds each row before summing: 10.125 with no rate gives 1012.5 and counts as 1013. The
        // join also matches the tenant, and grouping goes by the name shown, so empty, unknown and
        // foreign type ids end in one line. BETWEEN includes both ends and widens neither.
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT coalesce(t.name_en, 'Uncategorized'), count(*), "
                                              "sum(CAST(round(e.amount * coalesce(e.exchange_rate_at_entry, 1) * 100) AS INTEGER)) "
                                              "FROM expenses e LEFT JOIN expense_types t ON t.id = e.expense_type_id AND "
                                              "t.tenant_id = e.tenant_id WHERE e.tenant_id = ? AND e.expense_date BETWEEN ? AND ? "
                                              "GROUP BY 1 ORDER BY 3 DESC, 1"),
                               {kExpenseTenant, from, to})
                 .rows)
            lines.push_back({row[0].toText(), row[1].toInt(), row[2].toInt()});
        return lines;
    }
    std::vector<ExpenseReportLine> plainByMonth(qint64 from, qint64 to)
    {
        std::vector<ExpenseReportLine> lines;
        // The moment is moved into the process's zone before the month is taken: 20:00 UTC on 31
        // March is 00:30 on 1 April in Kabul, so it counts as 2026-04. Year-month text sorts by
        // time, so DESC puts the newest month first.
        for (const auto& row : db().customSelect(
                                       QStringLiteral("SELECT strftime('%Y-%m', expense_date, 'unixepoch', 'localtime'), count(*), "
                                                      "sum(CAST(round(amount * coalesce(exchange_rate_at_entry, 1) * 100) AS INTEGER)) "
                                                      "FROM expenses WHERE tenant_id = ? AND expense_date BETWEEN ? AND ? "
                                                      "GROUP BY 1 ORDER BY 1 DESC"),
                                       {kExpenseTenant, from, to})
                                   .rows)
            lines.push_back({row[0].toText(), row[1].toInt(), row[2].toInt()});
        return lines;
    }
};

QDateTime localAt(int year, int month, int day, int hour = 12, int minute = 0)
{
    // Taken as local time, so the instant depends on the zone in force at the call. The noon
    // default keeps plain dates well clear of midnight.
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST_F(ExpenseReportQueriesTest, TheRulesOfBothTablesHoldCaseByCase)
{
    const KabulClock kabul;
    struct Expense {
        const char* id;
        std::optional<QString> type;
        double amount;
        std::optional<double> rate;
        QDateTime when;
        QString tenant = kExpenseTenant;
    };
    struct Case {
        const char* name;
        std::vector<Expense> expenses;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        // Both lists are compared in order: types by falling cents and then by name, months newest
        // first.
        std::vector<ExpenseReportLine> byType;
        std::vector<ExpenseReportLine> byMonth;
    };
    const QString fuel = QStringLiteral("fuel");
    const QString rent = QStringLiteral("rent");
    // In the rounding case 2.5 at 70 is 17500 cents, which with 1013 and Rent's 10000 makes the
    // month's 28513. In the midnight case both expenses fall on 31 March in UTC, at 19:29 and
    // 20:00, yet belong to different local months. In the period case 08:29 is a minute too early,
    // while an end given as 08:30 on 15 August still takes in 23:59 that day, but not 00:00 on the
    // 16th.
    const std::vector<Case> cases = {
        {"no expenses", {}, localAt(2026, 1, 1), localAt(2026, 12, 31), {}, {}},
        {"no stored rate counts at 1, a rate multiplies, each rounded to the cent once",
         {{"a", fuel, 10.125, std::nullopt, localAt(2026, 3, 3)}, {"b", fuel, 2.5, 70.0, localAt(2026, 3, 4)},
          {"c", rent, 100.0, 1.0, localAt(2026, 3, 5)}},
         std::nullopt,
         std::nullopt,
         {{"Fuel", 2, 1013 + 17500}, {"Rent", 1, 10000}},
         {{"2026-03", 3, 28513}}},
        {"00:30 local on the first of a month counts in that month, whatever the UTC day",
         {{"a", fuel, 5.0, 1.0, localAt(2026, 4, 1, 0, 30)}, {"b", fuel, 7.0, 1.0, localAt(2026, 3, 31, 23, 59)}},
         std::nullopt,
         std::nullopt,
         {{"Fuel", 2, 1200}},
         {{"2026-04", 1, 500}, {"2026-03", 1, 700}}},
        {"unknown and missing types are one uncategorized row, another tenant's type among them",
         {{"a", QStringLiteral("gone-1"), 1.0, 1.0, localAt(2026, 5, 2)}, {"b", QStringLiteral("gone-2"), 2.0, 1.0, localAt(2026, 5, 2)},
          {"c", std::nullopt, 3.0, 1.0, localAt(2026, 5, 3)}, {"d", QStringLiteral("theirs"), 4.0, 1.0, localAt(2026, 5, 3)},
          {"e", rent, 1.0, 1.0, localAt(2026, 5, 4)}},
         std::nullopt,
         std::nullopt,
         {{"Uncategorized", 4, 1000}, {"Rent", 1, 100}},
         {{"2026-05", 5, 1100}}},
        {"another tenant's expenses are left out",
         {{"a", fuel, 9.0, 1.0, localAt(2026, 6, 1)}, {"b", fuel, 900.0, 1.0, localAt(2026, 6, 1), QStringLiteral("t2")}},
         std::nullopt,
         std::nullopt,
         {{"Fuel", 1, 900}},
         {{"2026-06", 1, 900}}},
        {"the period runs from its instant to the last second of the to-day",
         {{"a", fuel, 1.0, 1.0, localAt(2026, 7, 1, 8, 29)}, {"b", fuel, 2.0, 1.0, localAt(2026, 7, 1, 8, 30)},
          {"c", rent, 4.0, 1.0, localAt(2026, 8, 15, 23, 59)}, {"d", rent, 8.0, 1.0, localAt(2026, 8, 16, 0, 0)}},
         localAt(2026, 7, 1, 8, 30),
         localAt(2026, 8, 15, 8, 30),
         {{"Rent", 1, 400}, {"Fuel", 1, 200}},
         {{"2026-08", 1, 400}, {"2026-07", 1, 200}}},
        {"equal totals fall back to the name",
         {{"a", rent, 3.0, 1.0, localAt(2026, 9, 1)}, {"b", fuel, 3.0, 1.0, localAt(2026, 9, 2)}},
         std::nullopt,
         std::nullopt,
         {{"Fuel", 1, 300}, {"Rent", 1, 300}},
         {{"2026-09", 2, 600}}},
    };
    for (const Case& c : cases) {
        // The types stay and only the expenses go. The removal has to reach the kept sums too, or
        // one case's cents would show up in the next.
        db().customStatement(QStringLiteral("DELETE FROM expenses"));
        for (const Expense& e : c.expenses)
            expense(QString::fromLatin1(e.id), e.type, e.amount, e.rate, e.when, e.tenant);
        EXPECT_EQ(byType(c.from, c.to), c.byType) << c.name;
        EXPECT_EQ(byMonth(c.from, c.to), c.byMonth) << c.name;
        // An expense falls in exactly one type line and one month line, so both tables must add up
        // alike, as 1000 + 100 and 1100 do for May.
        EXPECT_EQ(expenseReportCents(byType(c.from, c.to)), expenseReportCents(byMonth(c.from, c.to)))
            << c.name << ": one range, one total";
    }
}

TEST_F(ExpenseReportQueriesTest, ThePeriodEndsAtTheLastSecondOfItsLocalDayAndAnOpenEndBindsNothing)
{
    const QDateTime morning = localAt(2026, 3, 15, 8, 30);
    EXPECT_EQ(endOfDay(morning), QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59, 999)));
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        // The values the filter should bind, in whole seconds, so the milliseconds of endOfDay do
        // not appear. An absent end adds no value, and a start is bound as given, without going
        // back to midnight.
        SqlArgs bound;
    };
    const Case cases[] = {
        {"neither end", std::nullopt, std::nullopt, {}},
        {"to only", std::nullopt, morning, {SqlValue(QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)).toSecsSinceEpoch())}},
        {"from only", morning, std::nullopt, {SqlValue(morning.toSecsSinceEpoch())}},
    };
    for (const Case& c : cases) {
        ReportSqlFilter filter;
        filter.dateRange(QStringLiteral("e.expense_date"), c.from, c.to);
        EXPECT_EQ(filter.variables(), c.bound) << c.name;
    }
}

// Random writes of every kind, then the kept buckets' figures against the rows, to the cent,
// over random periods, in a zone with a half-hour offset.
TEST_F(ExpenseReportQueriesTest, KeptSumsAgreeWithThePlainGroupingAfterEveryKindOfWrite)
{
    const KabulClock kabul;
    // The fixed seed makes runs of the same build draw the same writes and periods, so a failure
    // can be repeated. Adding or moving a draw changes those after it.
    QRandomGenerator random(173);
    const QDateTime start = localAt(2026, 1, 1, 0, 0);
    const qint64 span = 200LL * 86400;
    // No row in expense_types has the id gone, and the empty entry stands for no type, so both
    // must come out as Uncategorized.
    const QStringList types{QStringLiteral("fuel"), QStringLiteral("rent"), QStringLiteral("gone"), QString()};
    const auto typeOf = [&](int pick) { return types[pick].isEmpty() ? std::optional<QString>() : std::optional<QString>(types[pick]); };
    int next = 0;
    PulledApplyOptions options;
    options.clock = [] { return QDateTime(QDate(2026, 12, 1), QTime(0, 0)); };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 60; ++i) {
            const QDateTime when = start.addSecs(qint64(random.bounded(span)));
            // About one in four has no rate; the others run from 1 to 1 + 89 / 7, about 13.71.
            // Such products leave fractions of a cent, which shows whether rounding is done per
            // expense.
            const std::optional<double> rate = random.bounded(4) == 0 ? std::nullopt : std::optional<double>(1 + random.bounded(90) / 7.0);
            expense(QStringLiteral("e%1").arg(next++), typeOf(random.bounded(4)), random.bounded(100000) / 1000.0, rate, when);
        }
        // Edits of the amount, the rate, the date and the type; removals.
        for (int i = 0; i < 15; ++i) {
            // May pick a row deleted earlier; the statement then changes nothing.
            const QString id = QStringLiteral("e%1").arg(random.bounded(next));
            switch (random.bounded(4)) {
            case 0:
                db().customStatement(QStringLiteral("UPDATE expenses SET amount = ? WHERE id = ?"), {random.bounded(5000) / 100.0, id});
                break;
            case 1:
                db().customStatement(QStringLiteral("UPDATE expenses SET exchange_rate_at_entry = NULL WHERE id = ?"), {id});
                break;
            case 2:
                // Date and type change in one statement, so an amount may have to leave one bucket
                // and enter another. bounded(3) leaves out the empty entry of types.
                db().customStatement(QStringLiteral("UPDATE expenses SET expense_date = ?, expense_type_id = ? WHERE id = ?"),
                                     {start.addSecs(qint64(random.bounded(span))).toSecsSinceEpoch(), types[random.bounded(3)], id});
                break;
            default:
                db().customStatement(QStringLiteral("DELETE FROM expenses WHERE id = ?"), {id});
            }
        }
        // A change pulled from another computer of the business.
        const QString pulled = QStringLiteral("p%1").arg(round);
        // This write goes through the apply engine instead of the fixture's SQL. The date travels
        // as ISO text without an offset and must be read as local time: round 1 sends 01:00 on 31
        // January, which is 20:30 UTC on the 30th.
        PulledApplyRun(db(), kExpenseTenant, options)
            .applyOne(QStringLiteral("expenses"), QStringLiteral("insert"),
                      QJsonObject{{QStringLiteral("id"), pulled},
                                  {QStringLiteral("expense_type_id"), QStringLiteral("rent")},
                                  {QStringLiteral("amount"), 12.34 + round},
                                  {QStringLiteral("payment_method"), QStringLiteral("cash")},
                                  {QStringLiteral("exchange_rate_at_entry"), 2.0},
                                  {QStringLiteral("expense_date"), start.addDays(round * 30).addSecs(3600).toString(Qt::ISODate)}},
                      pulled);
        // The comparisons below cannot catch a misread date, because the report and the plain
        // query both work from the stored row. Read as UTC, it would be 16200 seconds off.
        ASSERT_EQ(db().customSelect(QStringLiteral("SELECT expense_date FROM expenses WHERE id = ?"), {pulled}).scalar().toInt(),
                  start.addDays(round * 30).addSecs(3600).toSecsSinceEpoch())
            << "stored as the moment it names";

        // A bucket's day is expense_date / 86400, a UTC day, while a period here ends at 19:29:59
        // UTC. The end therefore cuts through a bucket, and whole buckets alone cannot give the
        // figure.
        for (int period = 0; period < 8; ++period) {
            const QDateTime from = start.addSecs(qint64(random.bounded(span)));
            const QDateTime to = from.addSecs(qint64(random.bounded(span)));
            // The plain queries take their end as given, so the widening to the end of the local
            // day is done here by hand.
            const qint64 last = QDateTime(to.date(), QTime(23, 59, 59)).toSecsSinceEpoch();
            EXPECT_EQ(byType(from, to), plainByType(from.toSecsSinceEpoch(), last)) << "round " << round << " period " << period;
            EXPECT_EQ(byMonth(from, to), plainByMonth(from.toSecsSinceEpoch(), last)) << "round " << round << " period " << period;
        }
        // Leaving out the period must equal the widest one, from the lowest to the highest 64-bit
        // second.
        EXPECT_EQ(byMonth(), plainByMonth(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())) << round;
    }
    // Taken again from the rows, the buckets hold the same.
    const std::vector<ExpenseReportLine> kept = byMonth();
    ensureExpenseListSums(db(), true);
    EXPECT_EQ(byMonth(), kept);
}

TEST_F(ExpenseReportQueriesTest, AFileWhoseBucketsKeptOnlyCountsHasItsSumsTakenAgainOnOpening)
{
    expense(QStringLiteral("a"), QStringLiteral("fuel"), 12.5, 2.0, localAt(2026, 2, 3));
    expense(QStringLiteral("b"), QStringLiteral("rent"), 7.25, std::nullopt, localAt(2026, 2, 4));
    // The buckets as files of the last version made them: counts without sums.
    db().customStatement(QStringLiteral("DROP TABLE expense_day_counts"));
    db().customStatement(QStringLiteral("CREATE TABLE expense_day_counts (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                                        "expense_type_id TEXT NOT NULL, payment_method TEXT NOT NULL, expenses INTEGER NOT NULL "
                                        "DEFAULT 0, PRIMARY KEY (tenant_id, day, expense_type_id, payment_method))"));
    // Writes a count of 1 per expense without grouping. That works because the two differ in day
    // and type; two expenses alike in tenant, day, type and payment method would break the primary
    // key.
    db().customStatement(QStringLiteral("INSERT INTO expense_day_counts SELECT tenant_id, expense_date / 86400, expense_type_id, "
                                        "payment_method, 1 FROM expenses"));
    // The sums are rebuilt on opening, so the report is asked only after this. 12.5 at rate 2 then
    // gives 2500 cents, and 7.25 without a rate gives 725.
    reopen();
    EXPECT_EQ(byType(), (std::vector<ExpenseReportLine>{{QStringLiteral("Fuel"), 1, 2500}, {QStringLiteral("Rent"), 1, 725}}));
}

} // namespace
