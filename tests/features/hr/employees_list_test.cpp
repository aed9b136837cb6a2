// The employees tab's page read on real encrypted business files: paging by 15 with the count,
// the search (any case, any script, part of a phone or national id) and the two filters in SQL,
// the tenant's rows only; the salary text and the empty-list text the tab shows.
#include "employees_fixture.h"

#include "features/hr/employees_state.h"

namespace {

// Needs nothing beyond the shared fixture; it exists to give these tests their own suite name.
class EmployeesListTest : public EmployeesFileTest {};

TEST_F(EmployeesListTest, PagesByFifteenWithTheCountOfEveryLiveEmployee)
{
    // The numbers are padded to two digits so that text order equals number order: "Staff 00" to
    // "Staff 14". Without it "Staff 10" would come before "Staff 2", and the row expected on the
    // second page would be another one.
    for (int i = 0; i < 15; ++i)
        hire(QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ID-%1").arg(i));
    EmployeeListPage first = page();
    EXPECT_EQ(first.slice.total, 15);
    // Exactly 15 rows fill one page and must not open an empty second one.
    EXPECT_EQ(first.slice.pageCount, 1);
    EXPECT_FALSE(first.slice.needsPager());

    // The sixteenth employee sorts last by name, so it is the one that moves to the second page.
    const QString last = hire(QStringLiteral("Staff 15"), QStringLiteral("ID-15"));
    first = page();
    EXPECT_EQ(first.slice.total, 16);
    EXPECT_EQ(first.slice.pageCount, 2);
    EXPECT_TRUE(first.slice.needsPager());
    EXPECT_EQ(first.slice.rows.size(), 15);
    EXPECT_EQ(first.employeeCount, 16);
    // Page index 1 is the second page. Its start of 15 is the zero-based position of its first row
    // in the whole list.
    const EmployeeListPage second = page({}, {}, {}, 1);
    EXPECT_EQ(names(second), QStringList{QStringLiteral("Staff 15")});
    EXPECT_EQ(second.slice.start, 15);

    // The only row of the last page deleted: the page asked for is clamped to the new last one.
    employees().remove(last);
    // Index 1 is asked for again, but 15 rows make a single page, so the result reports page 0
    // instead of an empty page.
    const EmployeeListPage after = page({}, {}, {}, 1);
    EXPECT_EQ(after.slice.page, 0);
    EXPECT_EQ(after.slice.total, 15);
    EXPECT_EQ(after.employeeCount, 15);
}

TEST_F(EmployeesListTest, SearchAndFiltersRunInSqlOverTheTenantsRowsOnly)
{
    // Each of the three differs in script, phone, national id and department or status, so every
    // case below can single out the rows it expects. The lower-case name also shows the order: "Z"
    // comes before "k", and the Dari letters come after both.
    hire(QStringLiteral("karim ahmadi"), QStringLiteral("1400-0101-12345"), QStringLiteral("0700111222"));
    hire(QStringLiteral("Zoë Nazari"), QStringLiteral("1400-0202-55555"), QStringLiteral("0799888777"),
         QStringLiteral("dept-stores"));
    hire(QStringLiteral("ژوبل احمدی"), QStringLiteral("1400-0303-77777"), QStringLiteral("0788000111"),
         QStringLiteral("dept-sales"), QStringLiteral("inactive"));
    // The list's order is the database's plain text order: capitals first.
    // Another tenant's employee with the same name is never read.
    EmployeeInput other = validEmployee(QStringLiteral("Karim Ahmadi"), QStringLiteral("9999"));
    // Written through a service of the other tenant. The search for KARIM would return two rows if
    // the tenant were left out of the query.
    employees(otherTenant).create(other);

    // An empty entry means that this condition is not applied. "%" finds nobody because it is
    // matched as a plain character that no employee has. In the last case "a" occurs in the e-mail
    // address of all three, so the status and department filters have to do the narrowing.
    const struct {
        const char* what;
        QString search;
        QString status;
        QString department;
        QStringList expected;
    } cases[] = {
        {"upper case finds lower", QStringLiteral("KARIM"), {}, {}, {QStringLiteral("karim ahmadi")}},
        {"accents folded", QStringLiteral("ZOË"), {}, {}, {QStringLiteral("Zoë Nazari")}},
        {"Dari as typed", QStringLiteral("احمدی"), {}, {}, {QStringLiteral("ژوبل احمدی")}},
        {"part of a phone", QStringLiteral("888"), {}, {}, {QStringLiteral("Zoë Nazari")}},
        {"part of a national id", QStringLiteral("0303"), {}, {}, {QStringLiteral("ژوبل احمدی")}},
        {"part of an e-mail",
         QStringLiteral("kabul-traders"),
         {},
         {},
         {QStringLiteral("Zoë Nazari"), QStringLiteral("karim ahmadi"), QStringLiteral("ژوبل احمدی")}},
        {"a wildcard is a letter", QStringLiteral("%"), {}, {}, {}},
        {"status", {}, QStringLiteral("inactive"), {}, {QStringLiteral("ژوبل احمدی")}},
        {"department", {}, {}, QStringLiteral("dept-stores"), {QStringLiteral("Zoë Nazari")}},
        {"status and department", {}, QStringLiteral("active"), QStringLiteral("dept-sales"), {QStringLiteral("karim ahmadi")}},
        {"search and filter",
         QStringLiteral("a"),
         QStringLiteral("active"),
         QStringLiteral("dept-stores"),
         {QStringLiteral("Zoë Nazari")}},
    };
    for (const auto& c : cases) {
        const EmployeeListPage result = page(c.search, c.status, c.department);
        EXPECT_EQ(names(result), c.expected) << c.what;
        // The total follows the search and filters, while employeeCount below stays at 3
        // throughout, even when nothing is found. The empty-list text depends on that difference.
        EXPECT_EQ(result.slice.total, c.expected.size()) << c.what;
        EXPECT_EQ(result.employeeCount, 3) << c.what;
    }
    // The lookups are the tenant's too, deleted departments kept for the names they give.
    QStringList departments;
    // Read without any filter, as the lookups belong to the page result. "dept-b" must be missing,
    // because it is the other tenant's.
    for (const Department& row : page().departments)
        departments << row.id;
    EXPECT_EQ(departments,
              (QStringList{QStringLiteral("dept-old"), QStringLiteral("dept-sales"), QStringLiteral("dept-stores")}));
}

TEST_F(EmployeesListTest, StateGoesBackToTheFirstPageWhenTheSearchOrAFilterChanges)
{
    EmployeesState state;
    // pageToLoad compares the present search and filters with those of its previous call. On the
    // first call there is nothing to compare with, so the page set here is not kept.
    state.setPage(2);
    EXPECT_EQ(state.pageToLoad(), 0) << "the first key seen starts at the first page";
    const struct {
        const char* what;
        std::function<void(EmployeesState&)> change;
    } changes[] = {
        {"search", [](EmployeesState& s) { s.setSearch(QStringLiteral("k")); }},
        {"status", [](EmployeesState& s) { s.setStatusFilter(QStringLiteral("active")); }},
        {"department", [](EmployeesState& s) { s.setDepartmentFilter(QStringLiteral("dept-sales")); }},
    };
    // The same state serves all three changes, so they add up: the search is still "k" when the
    // status changes. Each pass first shows that page 2 is kept while nothing changes, then that
    // the single change sends it back to 0.
    for (const auto& c : changes) {
        state.setPage(2);
        EXPECT_EQ(state.pageToLoad(), 2) << c.what << ": nothing changed, the page stays";
        c.change(state);
        EXPECT_EQ(state.pageToLoad(), 0) << c.what;
    }
}

TEST_F(EmployeesListTest, EmptyTextTellsANewBusinessFromASearchThatFindsNothing)
{
    EmployeesState state;
    // No employee has been hired yet, so both the rows and the employee count are empty.
    state.setResult(page());
    EXPECT_EQ(state.emptyKey(), QStringLiteral("noEmployeesYet"));
    hire(QStringLiteral("Karim"), QStringLiteral("1"));
    // The rows are empty again, but one employee exists, and that count is what changes the text.
    state.setResult(page(QStringLiteral("nobody")));
    EXPECT_TRUE(state.result().slice.rows.isEmpty());
    EXPECT_EQ(state.emptyKey(), QStringLiteral("noResults"));
}

TEST_F(EmployeesListTest, SalaryTextShowsTheCodeTheUnitAndTheTax)
{
    const QString usd = QStringLiteral("cur-usd");
    // The currencies already in the file are replaced by two known ones, with AFN as the base.
    db().customStatement(QStringLiteral("DELETE FROM currencies"), {}, {QStringLiteral("currencies")});
    db().customStatement(
        QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) "
                       "VALUES ('cur-afn', ?, 'AFN', '؋', 'Afghani', 1, 1), ('cur-usd', ?, 'USD', '$', 'Dollar', 70, 0)"),
        {tenant, tenant}, {QStringLiteral("currencies")});
    // Only the currencies of this page are used, so the lookups get empty lists for the rest.
    const EmployeeListPage result = page();
    const EmployeeLookups lookups({}, {}, {}, result.currencies);
    // Wraps each key in angle brackets, so the expected texts show which words come from the
    // translation and which are written by the function.
    const auto translate = [](const QString& key) { return u'<' + key + u'>'; };
    // No currency on the employee means the base one, AFN, and an id that is not found gives "?".
    // The exchange rate of 70 plays no part: a salary of 25,000 in USD is shown as 25,000.00. A
    // tax of 150 percent on 100 is held at the salary, 100.00, while the rate is still shown as
    // 150.00%.
    const struct {
        const char* what;
        double salary;
        QString taxType;
        double taxValue;
        std::optional<QString> currency;
        QString expected;
    } cases[] = {
        {"percent", 25000, QStringLiteral("percent"), 10, std::nullopt,
         QStringLiteral("25,000.00 AFN / <monthly> · <tax> 2,500.00 (10.00%)")},
        {"fixed", 25000, QStringLiteral("fixed"), 500, usd, QStringLiteral("25,000.00 USD / <monthly> · <tax> 500.00")},
        {"no tax", 25000, QStringLiteral("percent"), 0, std::nullopt, QStringLiteral("25,000.00 AFN / <monthly>")},
        {"percent above 100 taxes all", 100, QStringLiteral("percent"), 150, std::nullopt,
         QStringLiteral("100.00 AFN / <monthly> · <tax> 100.00 (150.00%)")},
        {"a currency that is gone", 900, QStringLiteral("percent"), 0, QStringLiteral("cur-gone"),
         QStringLiteral("900.00 ? / <monthly>")},
    };
    for (const auto& c : cases) {
        // Built in memory and not saved: the text needs only these four fields and the currency
        // code, and the service's own checks stay out of it.
        Employee employee;
        employee.salary = c.salary;
        employee.taxType = c.taxType;
        employee.taxValue = c.taxValue;
        employee.payslipType = QStringLiteral("monthly");
        EXPECT_EQ(employeeSalaryText(employee, lookups.currencyCode(c.currency), translate), c.expected) << c.what;
    }
}

} // namespace
