/*
 * Checks the builder that turns a report's filter choices into a WHERE text with placeholders and
 * a list of values in the same order. Plain tests compare the text and the values; tests on a
 * database file add products, run the built clause and compare the ids that come back. The rule
 * behind them all is that the nth question mark belongs to the nth value, so clause and values
 * have to be added together. The tests also cover the factor of a chosen unit, which is read from
 * a result row by its column names.
 */
#include "domain/reports/report_sql_filter.h"
#include "support/business_file.h"

#include <QTime>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// With no clause the text is fully empty, without the word WHERE, so callers can append it to a
// SELECT in either case.
TEST(ReportSqlFilter, ABuilderWithoutCallsHasNoWhereAndNoVariables)
{
    ReportSqlFilter filter;
    EXPECT_EQ(filter.where(), QString());
    EXPECT_TRUE(filter.variables().empty());
}

TEST(ReportSqlFilter, EqualitiesComeFirstThenBothDateBoundsWithTheirValuesInTheSameOrder)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime to(QDate(2024, 3, 5), QTime(14, 30));
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("si.customer_id"), QStringLiteral("c1"));
    filter.eq(QStringLiteral("si.warehouse_id"), QStringLiteral("w1"));
    // An unset choice leaves no trace: no clause, no placeholder and no value, which keeps the
    // later values in their places.
    filter.eq(QStringLiteral("si.currency_id"), std::nullopt);
    filter.dateRange(QStringLiteral("si.invoice_date"), from, to);

    EXPECT_EQ(filter.where(),
              QStringLiteral("WHERE si.customer_id = ? AND si.warehouse_id = ? AND si.invoice_date >= ? AND "
                             "si.invoice_date <= ?"));
    // The start keeps its own time, while 14:30 of the end day is moved to 23:59:59, so the whole
    // last day counts. Both bounds are bound as whole seconds since the epoch.
    const SqlArgs expected = {SqlValue(QStringLiteral("c1")), SqlValue(QStringLiteral("w1")), SqlValue(from.toSecsSinceEpoch()),
                              SqlValue(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)).toSecsSinceEpoch())};
    EXPECT_EQ(filter.variables(), expected);
    // Four placeholders stand against four values; a difference here would shift values to the
    // wrong columns or make the statement fail.
    EXPECT_EQ(reportPlaceholderCount(filter.where()), int(filter.variables().size()));
}

TEST(ReportSqlFilter, AnEmptyTextIsAFilterOfItsOwnWhileNoneAddsNothing)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.category_id"), std::nullopt);
    EXPECT_EQ(filter.where(), QString());
    // An empty QString is still a choice that was made, unlike nullopt, and adds a clause.
    filter.eq(QStringLiteral("p.category_id"), QString());
    EXPECT_EQ(filter.where(), QStringLiteral("WHERE p.category_id = ?"));
    ASSERT_EQ(filter.variables().size(), 1u);
    EXPECT_EQ(filter.variables().front(), SqlValue(QString()));
    // The value has to be bound as text. Bound as NULL, the comparison would match no row at all,
    // since in SQL nothing equals NULL.
    EXPECT_EQ(filter.variables().front().type(), SqlValue::Type::Text);
}

TEST(ReportSqlFilter, ClausesWithAnOrKeepTheirParenthesesAndOnlyOneBoundIsAdded)
{
    ReportSqlFilter filter;
    // AND binds tighter than OR in SQL. Without the brackets the date bound that follows would
    // apply to a.y alone, and rows with a matching a.x of any date would come through.
    filter.add(QStringLiteral("(a.x = ? OR a.y = ?)"), {SqlValue(1), SqlValue(2)});
    filter.dateRange(QStringLiteral("a.d"), std::nullopt, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    EXPECT_EQ(filter.where(), QStringLiteral("WHERE (a.x = ? OR a.y = ?) AND a.d <= ?"));
    EXPECT_EQ(filter.variables().size(), 3u);
}

TEST(ReportSqlFilter, AClauseWhosePlaceholdersDoNotMatchItsValuesIsRefused)
{
    ReportSqlFilter filter;
    // Both mismatches are refused at the call that makes them: a placeholder without a value, and
    // a value without a placeholder.
    EXPECT_THROW(filter.add(QStringLiteral("a.x = ?")), std::invalid_argument);
    EXPECT_THROW(filter.add(QStringLiteral("a.x = 1"), {SqlValue(1)}), std::invalid_argument);
    // A question mark inside a literal is not a placeholder.
    filter.add(QStringLiteral("a.note <> 'why?' AND a.x = ?"), {SqlValue(1)});
    // One clause and one value remain, so the two refused calls left nothing behind and the
    // builder can still be used after the exception.
    EXPECT_EQ(filter.clauses().size(), 1);
    EXPECT_EQ(filter.variables().size(), 1u);
}

TEST(ReportSqlFilter, TheUnitFilterBindsTheUnitThreeTimes)
{
    ReportSqlFilter filter;
    applyUnitConvFilter(filter, std::nullopt);
    EXPECT_EQ(filter.where(), QString());
    // A product can have the unit in any of three places, so the same value is bound once for
    // each. The second and third places also ask for a factor above zero; the base unit has no
    // factor to check.
    applyUnitConvFilter(filter, QStringLiteral("box"));
    EXPECT_EQ(filter.where(),
              QStringLiteral(
                  "WHERE (p.unit_id = ? OR (p.unit2_id = ? AND p.unit2_factor > 0) OR (p.unit3_id = ? AND p.unit3_factor > 0))"));
    EXPECT_EQ(filter.variables(), (SqlArgs{SqlValue("box"), SqlValue("box"), SqlValue("box")}));
}

// The walk-in choice becomes IS NULL, because an equality cannot find rows without a customer. It
// takes no value, so its list of variables stays empty.
TEST(ReportSqlFilter, TheCustomerChoiceTurnsWalkInIntoAMissingCustomer)
{
    struct Case {
        const char* name;
        std::optional<QString> value;
        QString where;
        SqlArgs variables;
    };
    const Case cases[] = {
        {"walk-in", QStringLiteral("__walkin__"), QStringLiteral("WHERE si.customer_id IS NULL"), {}},
        {"a customer id", QStringLiteral("c7"), QStringLiteral("WHERE si.customer_id = ?"), {SqlValue(QStringLiteral("c7"))}},
        {"no choice", std::nullopt, QString(), {}},
    };
    // Each case gets a new filter, since clauses pile up in a builder and one case would otherwise
    // show in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportSqlFilter filter;
        filter.eqCustomer(QStringLiteral("si.customer_id"), c.value);
        EXPECT_EQ(filter.where(), c.where);
        EXPECT_EQ(filter.variables(), c.variables);
    }
}

// Runs built filters against a products table in a real database, to show that the text is valid
// SQL and picks the intended rows.
class ReportSqlOnFile : public BusinessFileTest {
protected:
    // Adds one product whose id is also its name. A null unit pointer is stored as NULL, a unit
    // the product does not have; factors are stored as given, zero included.
    void addProduct(const QString& id, const QDateTime& created, const char* unit1, const char* unit2, double factor2,
                    const char* unit3, double factor3)
    {
        const auto text = [](const char* value) { return value ? SqlValue(value) : SqlValue(); };
        db().customStatement(
            QStringLiteral("INSERT INTO products (id, tenant_id, name_en, unit_id, unit2_id, unit2_factor, unit3_id, "
                           "unit3_factor, created_at) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?)"),
            {SqlValue(id), SqlValue(id), text(unit1), text(unit2), SqlValue(factor2), text(unit3), SqlValue(factor3),
             SqlValue(created.toSecsSinceEpoch())},
            {QStringLiteral("products")});
    }

    // Returns the ids the filter lets through, sorted by id. The ids in the tests begin with a-,
    // b-, c- so that the expected lists can be written in that order. The space before ORDER BY
    // keeps the statement valid after any WHERE text.
    QStringList idsWhere(const ReportSqlFilter& filter)
    {
        const SqlResult result = db().customSelect(QStringLiteral("SELECT p.id FROM products p ") + filter.where()
                                                       + QStringLiteral(" ORDER BY p.id"),
                                                   filter.variables());
        QStringList ids;
        for (const auto& row : result.rows)
            ids.append(row.front().toText());
        return ids;
    }
};

// The end is given as 14:30 but reaches to the last second of that day: 23:59:59 is in, and
// 00:00:00, one second later, is out.
TEST_F(ReportSqlOnFile, TheLastSecondOfToIsInAndTheNextMidnightIsOut)
{
    const QDate day(2024, 3, 5);
    addProduct(QStringLiteral("a-last-second"), QDateTime(day, QTime(23, 59, 59)), "u", nullptr, 0, nullptr, 0);
    addProduct(QStringLiteral("b-next-midnight"), QDateTime(day.addDays(1), QTime(0, 0)), "u", nullptr, 0, nullptr, 0);
    addProduct(QStringLiteral("c-morning"), QDateTime(day, QTime(9, 0)), "u", nullptr, 0, nullptr, 0);
    ReportSqlFilter filter;
    filter.dateRange(QStringLiteral("p.created_at"), std::nullopt, QDateTime(day, QTime(14, 30)));
    EXPECT_EQ(idsWhere(filter), (QStringList{"a-last-second", "c-morning"}));
}

// Both bounds are the same moment, 10:00, but are treated differently: the start stays at 10:00
// and shuts out nine o'clock, while the end grows to the end of the day and lets 18:00 in.
TEST_F(ReportSqlOnFile, FromKeepsItsOwnTimeOfDay)
{
    const QDate day(2024, 3, 5);
    addProduct(QStringLiteral("a-nine"), QDateTime(day, QTime(9, 0)), "u", nullptr, 0, nullptr, 0);
    addProduct(QStringLiteral("b-ten"), QDateTime(day, QTime(10, 0)), "u", nullptr, 0, nullptr, 0);
    addProduct(QStringLiteral("c-evening"), QDateTime(day, QTime(18, 0)), "u", nullptr, 0, nullptr, 0);
    ReportSqlFilter filter;
    filter.dateRange(QStringLiteral("p.created_at"), QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 0)));
    EXPECT_EQ(idsWhere(filter), (QStringList{"b-ten", "c-evening"}));
}

TEST_F(ReportSqlOnFile, UserTextReachesTheStatementOnlyAsAValue)
{
    const QDateTime now = QDateTime::currentDateTime();
    addProduct(QStringLiteral("plain"), now, "u", nullptr, 0, nullptr, 0);
    ReportSqlFilter filter;
    // Placed into the statement as written, this text would close the quote and add a condition
    // true for every row, and the product would come back. Bound as a value it is compared as a
    // whole with the unit u and finds nothing.
    filter.eq(QStringLiteral("p.unit_id"), QStringLiteral("u' OR '1'='1"));
    EXPECT_TRUE(idsWhere(filter).isEmpty());
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM products")).scalar().toInt(), 1);
}

TEST_F(ReportSqlOnFile, TheUnitFilterAndFactorFollowTheUnitsInUse)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The five products hold box as base unit, as second unit with factor 12, as second unit with
    // factor 0, as third unit with factor 6, and not at all. A factor of 0 marks a unit not in
    // use, so the third product is left out by the filter.
    addProduct(QStringLiteral("a-base-box"), now, "box", "piece", 12, nullptr, 0);
    addProduct(QStringLiteral("b-second-box-12"), now, "piece", "box", 12, nullptr, 0);
    addProduct(QStringLiteral("c-second-box-unused"), now, "piece", "box", 0, nullptr, 0);
    addProduct(QStringLiteral("d-third-box-6"), now, "piece", "pack", 2, "box", 6);
    addProduct(QStringLiteral("e-no-box"), now, "piece", "pack", 2, nullptr, 0);

    ReportSqlFilter filter;
    applyUnitConvFilter(filter, QStringLiteral("box"));
    EXPECT_EQ(idsWhere(filter), (QStringList{"a-base-box", "b-second-box-12", "d-third-box-6"}));

    // The names cu1 to cf3 are how reportUnitFactor finds its figures in a row, so a query that
    // feeds it must use these aliases.
    const SqlResult result = db().customSelect(
        QStringLiteral("SELECT p.id, p.unit_id AS cu1, p.unit2_id AS cu2, p.unit2_factor AS cf2, p.unit3_id AS cu3, "
                       "p.unit3_factor AS cf3 FROM products p ORDER BY p.id"));
    ASSERT_EQ(result.rows.size(), 5u);
    struct Case {
        const char* name;
        std::optional<QString> unit;
        double factors[5];
    };
    // The factors stand in the order of the ids. For box they are 1 as base unit, 12 and 6 from
    // the second and third places, and 1 both where the factor is 0 and where the product has no
    // box. With no unit chosen each factor is 1.
    const Case cases[] = {
        {"box", QStringLiteral("box"), {1, 12, 1, 6, 1}},
        {"no unit chosen", std::nullopt, {1, 1, 1, 1, 1}},
        {"pack", QStringLiteral("pack"), {1, 1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < result.rows.size(); ++i)
            EXPECT_EQ(reportUnitFactor(ReportSqlRow(result, i), c.unit), c.factors[i]) << c.name << " row " << i;
    }
}

TEST(ReportUnitFactor, AMissingFactorCountsAsZero)
{
    // The result is built by hand, which allows a missing and a negative factor. The unit matches
    // in both checks, but a factor not above zero is passed over and the answer falls back to 1,
    // so quantities keep their base unit.
    SqlResult result;
    result.columns = {"cu1", "cu2", "cf2", "cu3", "cf3"};
    result.rows = {{SqlValue("piece"), SqlValue("box"), SqlValue(), SqlValue("crate"), SqlValue(-4.0)}};
    EXPECT_EQ(reportUnitFactor(ReportSqlRow(result, 0), QStringLiteral("box")), 1.0);
    EXPECT_EQ(reportUnitFactor(ReportSqlRow(result, 0), QStringLiteral("crate")), 1.0);
}

TEST_F(ReportSqlOnFile, WalkInSelectsTheRowsWithoutAValueAndAnIdOnlyItsOwn)
{
    const QDateTime now = QDateTime::currentDateTime();
    addProduct(QStringLiteral("a-none"), now, "u", nullptr, 0, nullptr, 0);
    addProduct(QStringLiteral("b-box"), now, "u", "box", 12, nullptr, 0);
    addProduct(QStringLiteral("c-none"), now, "u", nullptr, 0, nullptr, 0);
    ReportSqlFilter walkIn;
    // The second unit stands in for the customer column here, as it can be NULL: a walk-in finds
    // the two products without one, and an id finds its own product alone.
    walkIn.eqCustomer(QStringLiteral("p.unit2_id"), QStringLiteral("__walkin__"));
    EXPECT_EQ(idsWhere(walkIn), (QStringList{"a-none", "c-none"}));
    ReportSqlFilter one;
    one.eqCustomer(QStringLiteral("p.unit2_id"), QStringLiteral("box"));
    EXPECT_EQ(idsWhere(one), QStringList{"b-box"});
}

} // namespace
