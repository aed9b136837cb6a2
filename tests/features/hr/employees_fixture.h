/*
 * Prepares a business file for the employee tests and gives them short ways to write and read it.
 * Setup puts the lookup rows straight into the tables, while employees go through the service and
 * so meet its rules. Pages are read back with the query function the employees tab uses, always
 * for the fixture's own tenant.
 */
#pragma once

#include "domain/hr/hr_fixture.h"
#include "features/hr/employees_queries.h"

// A business file with the lookups the employee rows name: two departments (one deleted), two
// designations, a shift, and employees written through the service.
class EmployeesFileTest : public HrServiceTest {
protected:
    void SetUp() override
    {
        HrServiceTest::SetUp();
        // The base setup has to come first, as it provides the file. One transaction keeps the
        // lookups together: either all of them are written or none.
        db().transaction([&] {
            db().departments().insert(
                DepartmentsCompanion::insert(QStringLiteral("dept-sales"), tenant, QStringLiteral("Sales")));
            db().departments().insert(
                DepartmentsCompanion::insert(QStringLiteral("dept-stores"), tenant, QStringLiteral("Stores")));
            db().departments().insert(DepartmentsCompanion::insert(QStringLiteral("dept-old"), tenant, QStringLiteral("Old")));
            // Deletion is a flag on a row that stays in the table, so tests can check how readers
            // treat it.
            db().customStatement(QStringLiteral("UPDATE departments SET is_deleted = 1 WHERE id = 'dept-old'"), {},
                                 {QStringLiteral("departments")});
            db().designations().insert(
                DesignationsCompanion::insert(QStringLiteral("desig-clerk"), tenant, QStringLiteral("Clerk")));
            db().designations().insert(
                DesignationsCompanion::insert(QStringLiteral("desig-driver"), tenant, QStringLiteral("Driver")));
            db().shifts().insert(ShiftsCompanion::insert(QStringLiteral("shift-day"), tenant, QStringLiteral("Day"), 480, 1020));
            // Belongs to the other tenant: a read that forgets the tenant would return this
            // department too.
            db().departments().insert(
                DepartmentsCompanion::insert(QStringLiteral("dept-b"), otherTenant, QStringLiteral("Other")));
        });
    }

    // An employee of the tenant with the given name, national id and phone.
    QString hire(const QString& name, const QString& nationalId, const QString& phone = QStringLiteral("0700123456"),
                 const QString& department = QStringLiteral("dept-sales"), const QString& status = QStringLiteral("active"))
    {
        EmployeeInput in = validEmployee(name, nationalId);
        in.phone = phone;
        in.departmentId = department;
        in.status = status;
        // The counter gives every hire a different address, staff1, staff2 and so on, even when
        // names repeat.
        in.email = QStringLiteral("staff%1@kabul-traders.af").arg(++m_hired);
        return employees().create(in);
    }

    // Empty arguments set no search or filter, and pageIndex counts from 0.
    EmployeeListPage page(const QString& search = {}, const QString& status = {}, const QString& department = {},
                          int pageIndex = 0)
    {
        return loadEmployeePage(db(), EmployeeListFilter{tenant, search, status, department}, pageIndex);
    }

    int m_hired = 0;

    static QStringList names(const EmployeeListPage& page)
    {
        QStringList shown;
        for (const Employee& row : page.slice.rows)
            shown << row.name;
        return shown;
    }
};
