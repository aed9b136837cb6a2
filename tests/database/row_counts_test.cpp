/*
 * Checks count tables that are kept in step with their rows, read through countedRows(), against a
 * plain count(*) of the same rows. Each test inserts, changes and deletes rows in small steps and
 * compares after them, so a failure names the kind of write that went wrong. Fixed numbers stand
 * beside the comparisons, because two sides can also agree on a wrong answer. Three of the tests
 * also drop an insert trigger, add a row past it and call reopen(), after which the counts must be
 * right again.
 */
#include "database/row_counts.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace row_counts_test {

// The kept counts against a count of the rows themselves, through every kind of write.
class RowCountsTest : public BusinessFileTest {
protected:
    void add(const QString& id, const QString& tenant, const QString& status)
    {
        auto row = ProductImeisCompanion::insert(id, tenant, QStringLiteral("p1"), QStringLiteral("IMEI-") + id);
        row.status = status;
        db().productImeis().insert(row);
    }
    qint64 kept(const QString& tenant, const QStringList& statuses)
    {
        return countedRows(db(), imeiStatusCounts(), {tenant}, statuses);
    }
    qint64 counted(const QString& tenant, const QStringList& statuses)
    {
        // The tenant fills the first placeholder and the statuses follow in order; two statuses
        // give "IN (?,?)". An empty list would match no row here, whereas countedRows() with no
        // statuses adds up all of them, as the tests further down use it, so this helper needs at
        // least one.
        SqlArgs args{tenant};
        for (const QString& status : statuses)
            args.emplace_back(status);
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM product_imeis WHERE tenant_id = ? AND status IN (")
                              + QStringList(statuses.size(), QStringLiteral("?")).join(u',') + u')',
                          args)
            .scalar()
            .toInt();
    }
    void expectAgree(const char* step)
    {
        // Two tenants by three lists make six comparisons. The list with two statuses checks that
        // counts of several statuses are added together.
        for (const QString& tenant : {QStringLiteral("t1"), QStringLiteral("t2")})
            for (const QStringList& statuses : {QStringList{QStringLiteral("in_stock")}, QStringList{QStringLiteral("sold")},
                                                QStringList{QStringLiteral("sold"), QStringLiteral("damaged")}}) {
                EXPECT_EQ(kept(tenant, statuses), counted(tenant, statuses))
                    << step << ": " << qPrintable(tenant) << " " << qPrintable(statuses.join(u','));
            }
    }
};

TEST_F(RowCountsTest, TheKeptCountsFollowEveryWriteAndAreMadeAgainWhenATriggerIsMissing)
{
    add(QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    add(QStringLiteral("b"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    add(QStringLiteral("c"), QStringLiteral("t1"), QStringLiteral("sold"));
    add(QStringLiteral("d"), QStringLiteral("t2"), QStringLiteral("damaged"));
    expectAgree("inserts");
    EXPECT_EQ(kept(QStringLiteral("t1"), {QStringLiteral("in_stock")}), 2);

    // Row a goes from in_stock to sold, b takes its in_stock over to t2, and c keeps its place, so
    // t1 ends with a and c as sold: 2. A change of status or tenant has to lower one count and
    // raise another.
    db().customStatement(QStringLiteral("UPDATE product_imeis SET status = 'sold' WHERE id = 'a'"));
    db().customStatement(QStringLiteral("UPDATE product_imeis SET tenant_id = 't2' WHERE id = 'b'"));
    db().customStatement(QStringLiteral("UPDATE product_imeis SET imei = 'X' WHERE id = 'c'")); // counted columns untouched
    expectAgree("updates");
    EXPECT_EQ(kept(QStringLiteral("t1"), {QStringLiteral("sold")}), 2);

    // These were one of the two sold rows of t1 and the only damaged row of t2, so one count falls
    // to 1 and the other to nothing.
    db().customStatement(QStringLiteral("DELETE FROM product_imeis WHERE id IN ('c', 'd')"));
    expectAgree("deletes");
    // The exception makes the transaction roll back and is caught here so that the test goes on.
    // The count raised for e must be undone together with the row.
    try {
        db().transaction([&] {
            add(QStringLiteral("e"), QStringLiteral("t1"), QStringLiteral("sold"));
            throw std::runtime_error("refused");
        });
    } catch (const std::runtime_error&) {
    }
    expectAgree("a rolled-back insert");

    // Writes made while a trigger was gone are counted again at the next open.
    db().executor().execute(QStringLiteral("DROP TRIGGER product_imei_status_counts_insert"));
    // With the insert trigger gone this row reaches the table uncounted: t1 has one number in
    // stock, while the kept count stays at 0.
    add(QStringLiteral("f"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    // The difference has to show first; if the counts still agreed here, the check after the
    // reopen would prove nothing.
    EXPECT_NE(kept(QStringLiteral("t1"), {QStringLiteral("in_stock")}),
              counted(QStringLiteral("t1"), {QStringLiteral("in_stock")}));
    reopen();
    expectAgree("after the reopen");
    // A right count after the reopen could come from a recount alone; a further insert shows that
    // the trigger was made again as well.
    add(QStringLiteral("g"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    expectAgree("the trigger is back");
    EXPECT_EQ(kept(QStringLiteral("t9"), {QStringLiteral("sold")}), 0) << "a tenant without numbers";
}

// The advances' counts key a missing department as the empty text: a null department is
// counted, moved and taken away like any other, and a recount gives the same.
TEST_F(RowCountsTest, AdvanceCountsKeepAdvancesWithoutADepartment)
{
    // A null pointer for the department becomes an SQL null, not an empty text, so the row really
    // lacks one.
    const auto advance = [&](const char* id, const char* tenant, const char* employee, const char* department) {
        db().customStatement(QStringLiteral("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, "
                                            "department_id, amount) VALUES (?, ?, ?, 1767225600, ?, ?, 100)"),
                             {QString::fromLatin1(id), QString::fromLatin1(tenant), QString::fromLatin1(id), QString::fromLatin1(employee),
                              department ? SqlValue(QString::fromLatin1(department)) : SqlValue()});
    };
    // Within this test the lambda hides the fixture's expectAgree(), which looks at another table.
    // It compares whole tables, so a stray or missing group shows up too, not just a wrong number.
    const auto expectAgree = [&](const char* step) {
        const auto rows = [&](const QString& sql) {
            QStringList out;
            for (const auto& row : db().customSelect(sql).rows)
                out << row[0].toText() + u'|' + row[1].toText() + u'|' + row[2].toText() + u'|' + row[3].toText() + u'|'
                        + row[4].toText();
            return out;
        };
        // IFNULL gives the plain count the same key as the kept one. A null would not do as a key,
        // since in SQL it equals nothing, not even another null, and the group could not be found
        // again by comparison. Groups that have fallen to zero are filtered out, as the plain
        // count has no row for them.
        EXPECT_EQ(rows(QStringLiteral("SELECT tenant_id, is_deleted, department_id, employee_id, n FROM employee_advance_counts "
                                      "WHERE n > 0 ORDER BY 1, 2, 3, 4")),
                  rows(QStringLiteral("SELECT tenant_id, is_deleted, IFNULL(department_id, ''), employee_id, count(*) FROM "
                                      "employee_advances GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4")))
            << step;
    };
    advance("a1", "t1", "emp-1", "dept-1");
    advance("a2", "t1", "emp-1", nullptr);
    advance("a3", "t1", "emp-2", nullptr);
    advance("a4", "t2", "emp-9", nullptr);
    expectAgree("inserts with and without a department");
    // The keys may stop short of the full key: tenant and deletion flag alone add up all
    // departments and employees, here a1, a2 and a3.
    EXPECT_EQ(countedRows(db(), employeeAdvanceCounts(), {QStringLiteral("t1"), QStringLiteral("0")}, {}), 3);
    // A third key of QString() asks for the missing department, which a2 and a3 have; their
    // different employees are added together.
    EXPECT_EQ(countedRows(db(), employeeAdvanceCounts(), {QStringLiteral("t1"), QStringLiteral("0"), QString()}, {}), 2);

    // The four updates cover a null department replaced, a department set to null, a row that
    // moves to the deleted group while its department is null, and a column that is not counted.
    // Afterwards a2 alone is in dept-2.
    db().customStatement(QStringLiteral("UPDATE employee_advances SET department_id = 'dept-2' WHERE id = 'a2'"));
    db().customStatement(QStringLiteral("UPDATE employee_advances SET department_id = NULL WHERE id = 'a1'"));
    db().customStatement(QStringLiteral("UPDATE employee_advances SET is_deleted = 1 WHERE id = 'a3'"));
    db().customStatement(QStringLiteral("UPDATE employee_advances SET amount = 5 WHERE id = 'a4'"));
    expectAgree("departments set and cleared, a soft delete");
    EXPECT_EQ(countedRows(db(), employeeAdvanceCounts(), {QStringLiteral("t1"), QStringLiteral("0"), QStringLiteral("dept-2")}, {}), 1);

    // By now a1 has no department, so this delete has to lower the group with the empty key.
    db().customStatement(QStringLiteral("DELETE FROM employee_advances WHERE id = 'a1'"));
    expectAgree("a row removed");

    // The advance added next is not counted as it is written. Its department is null, so the
    // recount at the next open must build the empty key just as the triggers do.
    db().executor().execute(QStringLiteral("DROP TRIGGER employee_advance_counts_insert"));
    advance("a5", "t1", "emp-3", nullptr);
    reopen();
    expectAgree("counted again at the next open");
}

// The maintenance list's total is the kept count of live records: each write below moves it as a
// plain count of the records does, a write to any other column leaves it, and a count lost with a
// trigger comes back at the next open.
TEST_F(RowCountsTest, MaintenanceCountsFollowLiveRecordsPerTenant)
{
    // The deletion flag is not set here; the expected 2 and 1 after the inserts rely on a new
    // record being live.
    const auto record = [&](const char* id, const char* tenant) {
        db().assetMaintenances().insert(
            AssetMaintenancesCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(tenant), QStringLiteral("fa1")));
    };
    const auto counted = [&](const char* tenant) {
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM asset_maintenances WHERE tenant_id = ? AND is_deleted = 0"),
                          {QString::fromLatin1(tenant)})
            .scalar()
            .toInt();
    };
    // The key is the tenant and the deletion flag as text, with "0" for live records; there is no
    // status to choose by.
    const auto kept = [&](const char* tenant) {
        return countedRows(db(), assetMaintenanceCounts(), {QString::fromLatin1(tenant), QStringLiteral("0")}, {});
    };
    record("m1", "t1");
    record("m2", "t1");
    record("m3", "t2");
    // Each entry holds a statement and the live counts of t1 and t2 after it. The steps build on
    // one another, so moving or adding one changes the numbers of those that follow: m1 is deleted
    // and restored, m2 goes to t2, and m3 is removed, which takes t2 from 1 to 2 and back to 1.
    const struct {
        const char* step;
        const char* sql;
        qint64 t1;
        qint64 t2;
    } steps[] = {
        {"inserts", "SELECT 1", 2, 1},
        {"a soft delete", "UPDATE asset_maintenances SET is_deleted = 1 WHERE id = 'm1'", 1, 1},
        {"another column", "UPDATE asset_maintenances SET cost = 5 WHERE id = 'm2'", 1, 1},
        {"restored", "UPDATE asset_maintenances SET is_deleted = 0 WHERE id = 'm1'", 2, 1},
        {"moved to another tenant", "UPDATE asset_maintenances SET tenant_id = 't2' WHERE id = 'm2'", 1, 2},
        {"removed", "DELETE FROM asset_maintenances WHERE id = 'm3'", 1, 1},
    };
    // The first entry's "SELECT 1" writes nothing and only lets the state after the inserts go
    // through the same four checks as the others.
    for (const auto& step : steps) {
        db().customStatement(QString::fromLatin1(step.sql));
        EXPECT_EQ(kept("t1"), step.t1) << step.step;
        EXPECT_EQ(kept("t2"), step.t2) << step.step;
        EXPECT_EQ(kept("t1"), counted("t1")) << step.step;
        EXPECT_EQ(kept("t2"), counted("t2")) << step.step;
    }
    db().executor().execute(QStringLiteral("DROP TRIGGER asset_maintenance_counts_insert"));
    // Only m1 is left in t1 after the steps, so this record, inserted without its trigger, makes
    // the expected 2.
    record("m4", "t1");
    reopen();
    EXPECT_EQ(kept("t1"), 2) << "counted again at the next open";
}

// The employees and loans lists' totals, by status and in all: after every kind of write each
// kept count equals a count of the rows, per tenant, live or deleted.
TEST_F(RowCountsTest, EmployeeAndLoanCountsFollowStatusDeletionAndTenantChanges)
{
    // One table to run through the same steps, so that employees and loans are held to the same
    // rules. In the insert statements the numbered placeholder ?1 is used twice, for the id and
    // within a name or number, though it is bound once.
    struct Case {
        const RowCounts& counts;
        QString table;
        // id, tenant, status: a row of the table with every required column.
        QString insert;
        // The steps use the first two entries as the old and the new status, so a case needs at
        // least two, and they must differ.
        QStringList statuses;
    };
    const Case cases[] = {
        {employeeStatusCounts(), QStringLiteral("employees"),
         QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, status, payslip_type, salary, shift_id,"
                        " department_id, designation_id) VALUES (?1, ?2, 'Staff ' || ?1, 'male', 1704067200, ?3, 'monthly', 18000,"
                        " 'shift-1', 'dept-1', 'desig-1')"),
         {QStringLiteral("active"), QStringLiteral("inactive")}},
        {hrLoanStatusCounts(), QStringLiteral("hr_loans"),
         QStringLiteral("INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, loan_date, repayment_method,"
                        " installment_count, first_installment_date, last_installment_date, status) VALUES (?1, ?2, 'LN-' || ?1,"
                        " 'emp-1', 'personal', 1200, 1704067200, 'salary', 12, 1704067200, 1704067200, ?3)"),
         {QStringLiteral("active"), QStringLiteral("settled")}},
    };
    for (const Case& c : cases) {
        // Two tenants, live and deleted, give four groups, and each is compared once in all and
        // once for each status. The deletion flag is text as a key for countedRows() but is bound
        // as a number in the plain query.
        const auto expectAgree = [&](const char* step) {
            for (const QString& tenant : {QStringLiteral("t1"), QStringLiteral("t2")})
                for (const QString& deleted : {QStringLiteral("0"), QStringLiteral("1")}) {
                    // An empty status leaves out the status condition and its argument together,
                    // so the placeholders and the values stay equal in number.
                    const auto counted = [&](const QString& status) {
                        return db()
                            .customSelect(QStringLiteral("SELECT count(*) FROM ") + c.table
                                              + QStringLiteral(" WHERE tenant_id = ? AND is_deleted = ?")
                                              + (status.isEmpty() ? QString() : QStringLiteral(" AND status = ?")),
                                          status.isEmpty() ? SqlArgs{tenant, deleted.toLongLong()}
                                                           : SqlArgs{tenant, deleted.toLongLong(), status})
                            .scalar()
                            .toInt();
                    };
                    EXPECT_EQ(countedRows(db(), c.counts, {tenant, deleted}, {}), counted({}))
                        << qPrintable(c.table) << " " << step << ": " << qPrintable(tenant) << " deleted " << qPrintable(deleted);
                    for (const QString& status : c.statuses)
                        EXPECT_EQ(countedRows(db(), c.counts, {tenant, deleted}, {status}), counted(status))
                            << qPrintable(c.table) << " " << step << ": " << qPrintable(tenant) << " " << qPrintable(status);
                }
        };
        const auto add = [&](const char* id, const char* tenant, const QString& status) {
            db().customStatement(c.insert, {QString::fromLatin1(id), QString::fromLatin1(tenant), status});
        };
        // Tenant t1 gets two rows of the first status and one of the second, t2 gets one of the
        // first, so the live total of t1 is 3.
        add("a", "t1", c.statuses[0]);
        add("b", "t1", c.statuses[0]);
        add("c", "t1", c.statuses[1]);
        add("d", "t2", c.statuses[0]);
        expectAgree("inserts");
        EXPECT_EQ(countedRows(db(), c.counts, {QStringLiteral("t1"), QStringLiteral("0")}, {}), 3) << qPrintable(c.table);

        // The id is the last placeholder, so a value used in the SET part has to come before it in
        // the arguments.
        const QString update = QStringLiteral("UPDATE ") + c.table + QStringLiteral(" SET %1 WHERE id = ?");
        db().customStatement(update.arg(QStringLiteral("status = ?")), {c.statuses[1], QStringLiteral("a")});
        db().customStatement(update.arg(QStringLiteral("is_deleted = 1")), {QStringLiteral("b")});
        db().customStatement(update.arg(QStringLiteral("tenant_id = 't2'")), {QStringLiteral("c")});
        db().customStatement(update.arg(QStringLiteral("created_at = created_at + 1")), {QStringLiteral("d")}); // counted columns untouched
        expectAgree("updates");
        // Only a is left to count: b is deleted, and c, which began with this status, now belongs
        // to t2.
        EXPECT_EQ(countedRows(db(), c.counts, {QStringLiteral("t1"), QStringLiteral("0")}, {c.statuses[1]}), 1) << qPrintable(c.table);

        // Row b was already soft-deleted and d was live, so the delete has to lower a count on
        // either side of the flag.
        db().customStatement(QStringLiteral("DELETE FROM ") + c.table + QStringLiteral(" WHERE id IN ('b', 'd')"));
        expectAgree("deletes");
        // No trigger was dropped this time: opening again must leave the counts as they are and
        // not, for instance, add the rows a second time.
        reopen();
        expectAgree("after a reopen");
    }
}

} // namespace row_counts_test
