/*
 * Checks how expense types are created, renamed, switched and deleted through ExpenseTypeService,
 * and that the pool figures and the counts by type agree with the expense rows. The type tests
 * look at both sides of an action: the expense_types row and the sync_records row queued with it,
 * which must appear together or not at all. The pool tests build on the same fixture, add
 * currencies and a fiscal year, then mix service calls with plain SQL and read the figures back.
 * Two of the tests put a second tenant in the same database, so a query that forgets the tenant
 * gives a wrong number.
 */
#include "database/expense_list_sums.h"
#include "domain/accounting/expense_pool_figures.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/expense_type_service.h"
#include "domain/accounting/system_cash_account.h"
#include "money_fixture.h"

namespace expense_types_test {

namespace {

// Fields stand in the order of the SELECT in outbox(), which fills them by position. The defaulted
// comparison lets a test compare the whole queue with one expected list.
struct Outbox {
    QString table;
    QString record;
    QString operation;
    QString payload;
    QString tenant;
    bool operator==(const Outbox&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Outbox. Without it a failed comparison prints raw bytes.
void PrintTo(const Outbox& row, std::ostream* out)
{
    *out << row.operation.toStdString() << " " << row.table.toStdString() << " " << row.record.toStdString() << " "
         << row.payload.toStdString() << " @" << row.tenant.toStdString();
}

class ExpenseTypesTest : public MoneyTest {
protected:
    // Reads the queue in rowid order, so an expected list can be written in the order of the
    // actions that filled it.
    std::vector<Outbox> outbox()
    {
        std::vector<Outbox> rows;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT entity_table, record_id, operation, payload, tenant_id FROM "
                                                                "sync_records ORDER BY rowid"))
                                   .rows)
            rows.push_back({row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText()});
        return rows;
    }
    // Counts the rows of all tenants. The table name is joined into the SQL because a bound
    // parameter cannot stand for an identifier.
    qint64 rows(const QString& table) { return db().customSelect(QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt(); }
    // Builds a new service on each call, so nothing is carried from one action to the next except
    // through the database. The default must equal the fixture's tenant, which the first test
    // compares with the stored row.
    ExpenseTypeService service(const QString& who = QStringLiteral("tenant-a")) { return ExpenseTypeService(db(), who); }
};

TEST_F(ExpenseTypesTest, EachActionIsOneRowChangeWithItsOutboxRowAndPayload)
{
    const QString id = service().createType(QStringLiteral("  Office Rent "), QStringLiteral("   "));
    auto type = db().expenseTypes().findByKey(id);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->nameEn, "Office Rent") << "stored trimmed";
    EXPECT_FALSE(type->description) << "a blank description is none";
    EXPECT_TRUE(type->isActive);
    EXPECT_EQ(type->tenantId, tenant);

    // The chart link and the Arabic name are not the form's: an edit keeps them.
    db().customStatement(QStringLiteral("UPDATE expense_types SET name_ar = 'x', coa_account_id = 'coa-9', is_active = 0 WHERE id = ?"), {id});
    // The row was switched off by the SQL above, so this also shows that a rename does not turn a
    // type on again, and it makes the setActive call below a real change from 0 to 1.
    service().renameType(id, QStringLiteral("Rent"), QStringLiteral(" for the shop "));
    type = db().expenseTypes().findByKey(id);
    EXPECT_EQ(type->nameEn, "Rent");
    EXPECT_EQ(type->description, QStringLiteral("for the shop"));
    EXPECT_EQ(type->nameAr, QStringLiteral("x"));
    EXPECT_EQ(type->coaAccountId, QStringLiteral("coa-9"));
    EXPECT_FALSE(type->isActive);

    service().setActive(id, true);
    EXPECT_TRUE(db().expenseTypes().findByKey(id)->isActive);
    service().deleteType(id);
    EXPECT_FALSE(db().expenseTypes().findByKey(id));

    // Four service calls give four rows; the plain UPDATE above queues nothing. A create carries
    // the type's fields with explicit nulls, an update carries the id and just the fields that
    // action sets, and a delete carries the id alone.
    const std::vector<Outbox> expected{
        {"expense_types", id, "create",
         QStringLiteral("{\"id\":\"%1\",\"name_en\":\"Office Rent\",\"coa_account_id\":null,\"description\":null,\"is_active\":true}").arg(id),
         tenant},
        {"expense_types", id, "update",
         QStringLiteral("{\"id\":\"%1\",\"name_en\":\"Rent\",\"description\":\"for the shop\"}").arg(id), tenant},
        {"expense_types", id, "update", QStringLiteral("{\"id\":\"%1\",\"is_active\":true}").arg(id), tenant},
        {"expense_types", id, "delete", QStringLiteral("{\"id\":\"%1\"}").arg(id), tenant},
    };
    EXPECT_EQ(outbox(), expected);
}

TEST_F(ExpenseTypesTest, RefusalsChangeNoRowAndQueueNothing)
{
    const QString mine = service().createType(QStringLiteral("Fuel"), QString());
    // The same name under another tenant is accepted and gives an id that tenant-a must not be
    // able to touch.
    const QString theirs = service(QStringLiteral("tenant-b")).createType(QStringLiteral("Fuel"), QString());
    // The baselines are taken after both creates, so any later difference comes from a refused
    // action.
    const qint64 types = rows(QStringLiteral("expense_types"));
    const qint64 queued = rows(QStringLiteral("sync_records"));
    // One call that must be refused, with the key its ExpenseTypeError has to carry.
    struct Case {
        const char* name;
        std::function<void()> action;
        QString key;
    };
    // Another tenant's type and a type that does not exist give the same key, so the answer does
    // not tell the caller that the id exists elsewhere.
    const Case cases[] = {
        {"a blank name", [&] { service().createType(QStringLiteral("   "), QStringLiteral("d")); }, "nameRequired"},
        {"a blank new name", [&] { service().renameType(mine, QStringLiteral(" "), QString()); }, "nameRequired"},
        {"another tenant's type renamed", [&] { service().renameType(theirs, QStringLiteral("Mine"), QString()); }, "expenseTypeNotFound"},
        {"another tenant's type switched", [&] { service().setActive(theirs, false); }, "expenseTypeNotFound"},
        {"another tenant's type deleted", [&] { service().deleteType(theirs); }, "expenseTypeNotFound"},
        {"a type gone meanwhile", [&] { service().deleteType(QStringLiteral("gone")); }, "expenseTypeNotFound"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run. An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const ExpenseTypeError& error) {
            EXPECT_EQ(error.key(), c.key) << c.name;
        }
        // Compared inside the loop, so a row that slipped through is reported under the case that
        // wrote it.
        EXPECT_EQ(rows(QStringLiteral("expense_types")), types) << c.name;
        EXPECT_EQ(rows(QStringLiteral("sync_records")), queued) << c.name;
    }
    // A row count cannot reveal a rename that went through, so the name itself is read back.
    EXPECT_EQ(db().expenseTypes().findByKey(theirs)->nameEn, "Fuel");
    EXPECT_NE(service().createType(QStringLiteral("Fuel"), QString()), mine) << "two types may carry one name";
}

TEST_F(ExpenseTypesTest, AFailedQueueLeavesNoTypeBehind)
{
    // The outbox refuses every insert: the type must not stay without its queued change.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // RAISE(ABORT) backs out only the failing insert, not earlier statements of a transaction.
    // Zero types below therefore means that the type and its queue row are written as one unit.
    // Any exception will do, as the refusal comes from the database and not from a rule of the
    // service.
    EXPECT_ANY_THROW(service().createType(QStringLiteral("Fuel"), QString()));
    EXPECT_EQ(rows(QStringLiteral("expense_types")), 0);
}

// Adds what recording an expense needs to the type fixture, and inherits its helpers for types and
// row counts.
class ExpensePoolTest : public ExpenseTypesTest {
protected:
    QString afn;
    QString usd;
    QString cash;

    // The base SetUp must run first, since the calls after it use its database. The year spans 1
    // March 2026, the day on which record() books.
    void SetUp() override
    {
        ExpenseTypesTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        cash = resolveDefaultCashAccountId(db(), tenant);
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), at(2026, 12, 31, 0), false, QStringLiteral("FY 2026"));
    }
    // Records a cash expense through the service and returns its id for a later delete. Without a
    // currency the amount enters the pool unchanged; with usd it is multiplied by 70.
    QString record(const QString& type, double amount, std::optional<QString> currency = std::nullopt)
    {
        ExpenseRequest request{type, amount, currency, QStringLiteral("cash"), std::nullopt, std::nullopt, at(2026, 3, 1),
                               std::nullopt, std::nullopt, std::nullopt};
        return ExpenseService(db(), tenant).recordExpense(request);
    }
    // Writes the run by plain SQL, so the pool has to pick up system_expenses without any service
    // telling it.
    void addRun(const QString& id, const QString& who, double systemExpenses)
    {
        db().customStatement(QStringLiteral("INSERT INTO auto_production_entries (id, tenant_id, relation_id, production_number, "
                                            "system_expenses) VALUES (?, ?, 'r', 'AP-1', ?)"),
                             {id, who, systemExpenses});
    }
};

TEST_F(ExpensePoolTest, FiguresFollowEveryWriteOfTheTenantOnly)
{
    const QString fuel = service().createType(QStringLiteral("Fuel"), QString());
    // A type without expenses adds nothing: the figures equal a default-constructed value.
    EXPECT_EQ(expensePoolFigures(db(), tenant), ExpensePoolFigures{});

    const QString first = record(fuel, 400.0);
    record(fuel, 600.0);
    addRun(QStringLiteral("run-1"), tenant, 1200.0);
    // Another tenant's expenses and runs never reach this tenant's pool.
    db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method) "
                                        "VALUES ('other', 'tenant-b', 'x', 9999, 'cash')"));
    addRun(QStringLiteral("run-b"), QStringLiteral("tenant-b"), 50.0);
    ExpensePoolFigures figures = expensePoolFigures(db(), tenant);
    // 400 + 600 gives 1000, and one run used 1200, so 1000 - 1200 leaves -200. The available
    // figure may go below zero and is not cut off there.
    EXPECT_EQ(figures.overall, 1000.0);
    EXPECT_EQ(figures.used, 1200.0);
    EXPECT_EQ(figures.available, -200.0);
    EXPECT_EQ(figures.expenses, 2);

    // At the rate of entry; a depot row counts too; a missing rate counts as 1.
    record(fuel, 10.0, usd);
    db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method) "
                                        "VALUES ('depot-1', ?, ?, 25.5, 'depot')"),
                         {tenant, fuel});
    figures = expensePoolFigures(db(), tenant);
    // 10 USD at 70 adds 700 and the depot row adds 25.5 at rate 1: 1000 + 700 + 25.5 = 1725.5.
    EXPECT_EQ(figures.overall, 1725.5);
    EXPECT_EQ(figures.expenses, 4);

    ExpenseService(db(), tenant).deleteExpense(first);
    db().customStatement(QStringLiteral("UPDATE auto_production_entries SET system_expenses = 300.25 WHERE id = 'run-1'"));
    figures = expensePoolFigures(db(), tenant);
    // Deleting the first expense takes off its 400: 1725.5 - 400 = 1325.5. The run's new value
    // replaces the 1200 instead of adding to it, so 1325.5 - 300.25 = 1025.25. Halves and quarters
    // are exact in binary, which is why plain equality works here.
    EXPECT_EQ(figures.overall, 1325.5);
    EXPECT_EQ(figures.used, 300.25);
    EXPECT_EQ(figures.available, 1025.25);
    EXPECT_EQ(figures.expenses, 3);

    // Taken again from the rows, the kept sums are the same.
    ensureExpenseListSums(db(), true);
    EXPECT_EQ(expensePoolFigures(db(), tenant), figures);
}

TEST_F(ExpensePoolTest, CountsByTypeMatchTheRowsAcrossDayEdges)
{
    const QString fuel = service().createType(QStringLiteral("Fuel"), QString());
    const QString rent = service().createType(QStringLiteral("Rent"), QString());
    // Inserts directly, so the test picks the exact second of each expense; the column holds
    // seconds since the epoch.
    const auto insert = [&](const QString& id, const QString& type, const QString& method, const QDateTime& when) {
        db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, "
                                            "expense_date) VALUES (?, ?, ?, 1, ?, ?)"),
                             {id, tenant, type, method, when.toSecsSinceEpoch()});
    };
    // One expense a day from 1 March to 9 April: every third is rent, odd days are cash. The hour
    // moves on by 5 each day, modulo 24, so the rows reach every hour, from 00:30 on day 0 to
    // 23:30 on day 19, and fall close to both sides of midnight.
    for (int day = 0; day < 40; ++day)
        insert(QStringLiteral("e%1").arg(day), day % 3 ? fuel : rent, day % 2 ? QStringLiteral("cash") : QStringLiteral("bank"),
               QDateTime(QDate(2026, 3, 1).addDays(day), QTime((day * 5) % 24, 30)));
    // The slow reference answer: it tests row by row, with both bounds included. A type without a
    // matching row gets no entry, so the function under test must leave it out too and not report
    // 0. No tenant is checked, since this test inserts for one only.
    const auto direct = [&](qint64 from, qint64 to, const std::optional<QString>& method) {
        QHash<QString, qint64> counts;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT expense_type_id, payment_method, expense_date FROM expenses")).rows)
            if (row[2].toInt() >= from && row[2].toInt() <= to && (!method || row[1].toText() == *method))
                ++counts[row[0].toText()];
        return counts;
    };
    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        std::optional<QString> method;
    };
    // The last case cuts into both edge days. The expense of 2 March is at 05:30, before 13:17,
    // and that of 3 April at 21:30, after 02:05. Both are cash, so counting whole days would give
    // 17 instead of 15.
    const Case cases[] = {
        {"local days", QDateTime(QDate(2026, 3, 4), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), std::nullopt},
        {"within one day", QDateTime(QDate(2026, 3, 10), QTime(1, 0)), QDateTime(QDate(2026, 3, 10), QTime(23, 0)), std::nullopt},
        {"odd hours, cash", QDateTime(QDate(2026, 3, 2), QTime(13, 17)), QDateTime(QDate(2026, 4, 3), QTime(2, 5)), QStringLiteral("cash")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expenseCountsByType(db(), tenant, c.from.toSecsSinceEpoch(), c.to.toSecsSinceEpoch(), c.method),
                  direct(c.from.toSecsSinceEpoch(), c.to.toSecsSinceEpoch(), c.method))
            << c.name;
}

} // namespace

} // namespace expense_types_test
