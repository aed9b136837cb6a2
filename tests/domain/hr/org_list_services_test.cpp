// Departments, designations and shifts on real business files: names kept unique among the live
// rows of the business in any letter case, each write one row with its outbox record and audit
// entry, and each refusal leaving every table as it was.
#include "hr_fixture.h"

#include "domain/hr/org_list_services.h"

namespace {

// Gives the tests the three list services over one database and one clock, plus helpers that count
// rows and let departments and designations share the same test bodies.
class OrgListServicesTest : public HrServiceTest {
protected:
    // Builds a new service on each call, so what carries over between calls is in the database.
    // The clock lambda reads the fixture's now when it is called, so moving now changes the time
    // of later writes. An empty tenantId means the fixture's own business.
    DepartmentService departments(const QString& tenantId = {})
    {
        return DepartmentService(db(), tenantId.isEmpty() ? tenant : tenantId, [this] { return now; });
    }
    DesignationService designations(const QString& tenantId = {})
    {
        return DesignationService(db(), tenantId.isEmpty() ? tenant : tenantId, [this] { return now; });
    }
    ShiftService shifts(const QString& tenantId = {})
    {
        return ShiftService(db(), tenantId.isEmpty() ? tenant : tenantId, [this] { return now; });
    }

    // Counts rows across all businesses and includes deleted ones. The outbox and audit tables are
    // among them, so a refused write that still queued or logged something would show up. Table
    // names are placed in the SQL text because a bound parameter can only stand for a value.
    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> all;
        for (const char* table : {"departments", "designations", "shifts", "employees", "sync_records", "audit_logs"})
            all[QString::fromLatin1(table)]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))).scalar().toInt();
        return all;
    }

    // The twins seen through one face, so each case runs on both.
    struct NamedList {
        const char* table;
        const char* duplicateKey;
        // Returns the new row's id, which the tests pass to rename, remove and employeesUsing.
        std::function<QString(const QString&)> create;
        std::function<void(const QString&, const QString&)> rename;
        std::function<void(const QString&)> remove;
        std::function<QStringList()> liveNames;
        std::function<int(const QString&)> employeesUsing;
        // The column of the employees table that holds the id of a row in this list.
        const char* employeeColumn;
    };
    // Shifts are left out because their create and update also take minutes. The lambdas capture
    // the fixture, so the returned lists must not outlive the test.
    std::vector<NamedList> twins()
    {
        return {
            {"departments", "departmentNameExists", [this](const QString& n) { return departments().create(n); },
             [this](const QString& id, const QString& n) { departments().update(id, n); },
             [this](const QString& id) { departments().remove(id); },
             [this] {
                 // Names keep the order in which active() returns the rows, so comparing this list
                 // checks the order as well.
                 QStringList names;
                 for (const Department& row : departments().active())
                     names << row.name;
                 return names;
             },
             [this](const QString& id) { return departments().employeesUsing(id); }, "department_id"},
            {"designations", "designationNameExists", [this](const QString& n) { return designations().create(n); },
             [this](const QString& id, const QString& n) { designations().update(id, n); },
             [this](const QString& id) { designations().remove(id); },
             [this] {
                 QStringList names;
                 for (const Designation& row : designations().active())
                     names << row.name;
                 return names;
             },
             [this](const QString& id) { return designations().employeesUsing(id); }, "designation_id"},
        };
    }
};

// The first list's rows do not disturb the second pass, as departments and designations keep their
// names in separate tables.
TEST_F(OrgListServicesTest, NamesAreTrimmedAndUniqueInAnyCaseAmongLiveRows)
{
    for (const NamedList& list : twins()) {
        const QString table = QString::fromLatin1(list.table);
        const QString sales = list.create(QStringLiteral("  Sales  "));
        const QString stores = list.create(QStringLiteral("Stores"));
        EXPECT_EQ(list.liveNames(), (QStringList{QStringLiteral("Sales"), QStringLiteral("Stores")})) << list.table;

        struct Refused {
            const char* name;
            std::function<void()> attempt;
            const char* key;
            // The typed name, trimmed but in its typed case. Null for the refusals that point at a
            // field instead.
            const char* shown; // fills "{name}"
        };
        // These lambdas hold references to the loop's list and stores, so they are run within the
        // same pass.
        const Refused refusals[] = {
            {"a create in other case with blanks", [&] { list.create(QStringLiteral(" SALES ")); }, list.duplicateKey, "SALES"},
            {"a rename onto another row's name", [&] { list.rename(stores, QStringLiteral("sales ")); }, list.duplicateKey, "sales"},
            {"a blank create", [&] { list.create(QStringLiteral("   ")); }, "nameRequired", nullptr},
            {"a blank rename", [&] { list.rename(stores, QString()); }, "nameRequired", nullptr},
        };
        for (const Refused& r : refusals) {
            const auto before = counts();
            const QStringList texts = refusalMessages(r.attempt);
            // A duplicate is expected to give a message with the name and no field; a blank name
            // gives a message tied to the name field.
            const QStringList expected = r.shown ? expectedMessages(QString::fromLatin1(r.key), std::nullopt,
                                                                    {{QStringLiteral("name"), QString::fromLatin1(r.shown)}})
                                                 : expectedMessages(QString::fromLatin1(r.key), QStringLiteral("name"));
            EXPECT_EQ(texts, expected) << list.table << ": " << r.name;
            EXPECT_EQ(counts(), before) << list.table << ": " << r.name;
        }

        // Passes only if the uniqueness check skips the row being renamed, since ignoring case the
        // new name equals its current one.
        list.rename(sales, QStringLiteral("SALES"));
        EXPECT_EQ(list.liveNames(), (QStringList{QStringLiteral("SALES"), QStringLiteral("Stores")}))
            << list.table << ": its own name in other case";

        list.remove(sales);
        // A deleted row no longer holds its name. Creating the name again makes a new row with a
        // new id and does not bring the old one back.
        const QString again = list.create(QStringLiteral("Sales"));
        EXPECT_NE(again, sales) << list.table;
        // Read with plain SQL because active() leaves deleted rows out. The row must still be
        // there with its flag set to 1.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT \"is_deleted\" FROM \"%1\" WHERE \"id\" = ?").arg(table), {sales})
                      .scalar()
                      .toInt(),
                  1)
            << list.table << ": the deleted row stays";
        EXPECT_EQ(list.liveNames(), (QStringList{QStringLiteral("Sales"), QStringLiteral("Stores")})) << list.table;
    }
}

// The payload is compared as text, so the order of its keys and the format of the time are part of
// what is checked, not just the values.
TEST_F(OrgListServicesTest, EachWriteQueuesTheRowInItsKeyOrderWithItsAuditEntry)
{
    for (const NamedList& list : twins()) {
        const QString table = QString::fromLatin1(list.table);
        const QString id = list.create(QStringLiteral(" Sales "));
        EXPECT_EQ(lastOutbox(table), (HrOutboxRecord{tenant, table, id, QStringLiteral("create"),
                                                     QStringLiteral(R"({"id":"%1","name":"Sales","is_deleted":false,)"
                                                                    R"("updated_at":"2026-03-09T08:15:42.000"})")
                                                         .arg(id)}))
            << list.table;
        EXPECT_EQ(lastAudit(table), expectedAudit(table, id, QStringLiteral("create"))) << list.table;

        // Moving the clock an hour lets updated_at show which write set it: 08:15:42 for the
        // create, 09:15:42 for the rename and 10:15:42 for the removal.
        now = now.addSecs(3600);
        list.rename(id, QStringLiteral("Front sales"));
        EXPECT_EQ(lastOutbox(table), (HrOutboxRecord{tenant, table, id, QStringLiteral("update"),
                                                     QStringLiteral(R"({"id":"%1","name":"Front sales","is_deleted":false,)"
                                                                    R"("updated_at":"2026-03-09T09:15:42.000"})")
                                                         .arg(id)}))
            << list.table;
        EXPECT_EQ(lastAudit(table), expectedAudit(table, id, QStringLiteral("update"))) << list.table;

        now = now.addSecs(3600);
        // A removal is queued as an update whose is_deleted is true, and it carries the last name,
        // "Front sales".
        list.remove(id);
        EXPECT_EQ(lastOutbox(table), (HrOutboxRecord{tenant, table, id, QStringLiteral("update"),
                                                     QStringLiteral(R"({"id":"%1","name":"Front sales","is_deleted":true,)"
                                                                    R"("updated_at":"2026-03-09T10:15:42.000"})")
                                                         .arg(id)}))
            << list.table;
        // Create, rename and remove each leave their own record; a later one does not replace an
        // earlier one.
        EXPECT_EQ(outbox(table).size(), 3U) << list.table;
        // Back to the starting time, because the second list's expected payloads begin at 08:15:42
        // again.
        now = QDateTime(QDate(2026, 3, 9), QTime(8, 15, 42));
    }
}

TEST_F(OrgListServicesTest, AUsedRowDeletesWhileItsEmployeesKeepItAndTheCountIsKnown)
{
    for (const NamedList& list : twins()) {
        const QString column = QString::fromLatin1(list.employeeColumn);
        const QString id = list.create(QStringLiteral("Accounts"));
        // Both passes share one database, so the column name is added to keep the employee numbers
        // apart, as in N-1-department_id and N-1-designation_id.
        const QString karim = employees().create(validEmployee(QStringLiteral("Karim"), QStringLiteral("N-1-%1").arg(column)));
        const QString nadia = employees().create(validEmployee(QStringLiteral("Nadia"), QStringLiteral("N-2-%1").arg(column)));
        const QString gone = employees().create(validEmployee(QStringLiteral("Gone"), QStringLiteral("N-3-%1").arg(column)));
        // The link is written straight into the employees table, so this test does not depend on
        // how the employee service saves it.
        for (const QString& employee : {karim, nadia, gone})
            db().customStatement(QStringLiteral("UPDATE \"employees\" SET \"%1\" = ? WHERE \"id\" = ?").arg(column), {id, employee});
        // Removed after the link is set, so the deleted employee still points at the row and the
        // count has something to leave out: 2 of 3.
        employees().remove(gone);
        EXPECT_EQ(list.employeesUsing(id), 2) << list.table << ": live employees only";

        list.remove(id);
        // Removing the row neither fails nor clears the links. This count has no filter on deleted
        // employees, so it finds all 3.
        EXPECT_EQ(db().employees().count(Query{.where = QStringLiteral("\"%1\" = ?").arg(column), .args = {id}}), 3) << list.table;
        EXPECT_TRUE(list.liveNames().isEmpty()) << list.table;
    }
}

// The same name in another case would clash inside one business, yet both creates succeed here
// because they belong to different ones.
TEST_F(OrgListServicesTest, AnotherBusinessesRowsNeitherShowNorClashNorChange)
{
    const QString theirs = departments(otherTenant).create(QStringLiteral("Sales"));
    const QString ours = departments().create(QStringLiteral("sales"));
    EXPECT_NE(ours, theirs);
    // ASSERT stops the test on a wrong size, since calling front() on an empty vector is undefined
    // behaviour.
    ASSERT_EQ(departments().active().size(), 1U);
    EXPECT_EQ(departments().active().front().id, ours);
    const auto before = counts();
    // An id from another business is ignored without an exception. The unchanged counts also show
    // that nothing was queued or logged for it.
    departments().update(theirs, QStringLiteral("Taken over"));
    departments().remove(theirs);
    // A department's id handed to the shift service matches no shift and must be just as harmless.
    shifts().remove(theirs);
    EXPECT_EQ(counts(), before);
    // A rename would not alter any row count in departments, so the name itself is read back.
    EXPECT_EQ(departments(otherTenant).active().front().name, QStringLiteral("Sales"));
}

TEST_F(OrgListServicesTest, ShiftsKeepTheirMinutesAcrossMidnightAndRefuseNoLength)
{
    // Times are minutes after midnight: 1320 is 22:00 and 0 is 00:00. An end smaller than the
    // start is accepted and means the shift runs past midnight.
    const QString night = shifts().create(QStringLiteral(" Night "), 1320, 0);
    EXPECT_EQ(lastOutbox(QStringLiteral("shifts")),
              (HrOutboxRecord{tenant, QStringLiteral("shifts"), night, QStringLiteral("create"),
                              QStringLiteral(R"({"id":"%1","name":"Night","check_in_minutes":1320,"check_out_minutes":0,)"
                                             R"("is_deleted":false,"updated_at":"2026-03-09T08:15:42.000"})")
                                  .arg(night)}));
    EXPECT_EQ(lastAudit(QStringLiteral("shifts")), expectedAudit(QStringLiteral("shifts"), night, QStringLiteral("create")));
    const QString day = shifts().create(QStringLiteral("Day"), 480, 960);
    // Created last but starting first, at 360 against 480 and 1320, so the expected order differs
    // from the order of creation.
    const QString early = shifts().create(QStringLiteral("Early"), 360, 840);
    std::vector<QString> order;
    for (const Shift& row : shifts().active())
        order.push_back(row.id);
    EXPECT_EQ(order, (std::vector<QString>{early, day, night})) << "by check-in";

    struct Refused {
        const char* name;
        std::function<void()> attempt;
        const char* key;
        // Placeholder names and their texts for the expected message; empty when the message takes
        // none.
        std::vector<std::pair<QString, QString>> values;
        std::optional<QString> field;
    };
    // Cases about names use valid times and cases about times use names that are free or the row's
    // own, so each can be refused for one reason only.
    const Refused refusals[] = {
        {"equal times", [&] { shifts().create(QStringLiteral("Odd"), 600, 600); }, "shiftTimesSame", {}, std::nullopt},
        {"equal times on edit", [&] { shifts().update(day, QStringLiteral("Day"), 480, 480); }, "shiftTimesSame", {}, std::nullopt},
        {"a live name in capitals", [&] { shifts().create(QStringLiteral(" NIGHT"), 0, 60); }, "shiftNameExists",
         {{QStringLiteral("name"), QStringLiteral("NIGHT")}}, std::nullopt},
        {"a rename onto another", [&] { shifts().update(day, QStringLiteral("early"), 480, 960); }, "shiftNameExists",
         {{QStringLiteral("name"), QStringLiteral("early")}}, std::nullopt},
        {"a blank name", [&] { shifts().create(QStringLiteral(" "), 0, 60); }, "nameRequired", {}, QStringLiteral("name")},
    };
    for (const Refused& r : refusals) {
        const auto before = counts();
        EXPECT_EQ(refusalMessages(r.attempt), expectedMessages(QString::fromLatin1(r.key), r.field, r.values)) << r.name;
        EXPECT_EQ(counts(), before) << r.name;
    }
    // Minutes must lie within 0 to 1439. These two pairs sit one step outside at either end, and
    // they are refused with std::invalid_argument, not with a translated message.
    for (const auto& [in, out] : {std::pair{-1, 60}, std::pair{0, 1440}}) {
        const auto before = counts();
        EXPECT_THROW(shifts().create(QStringLiteral("Bad"), in, out), std::invalid_argument) << in << "–" << out;
        EXPECT_EQ(counts(), before);
    }

    now = now.addSecs(60);
    // Uses both outer limits, 0 and 1439, in an accepted edit, and gives the shift its own name in
    // another case.
    shifts().update(day, QStringLiteral("DAY"), 0, 1439);
    EXPECT_EQ(lastOutbox(QStringLiteral("shifts")).payload,
              QStringLiteral(R"({"id":"%1","name":"DAY","check_in_minutes":0,"check_out_minutes":1439,)"
                             R"("is_deleted":false,"updated_at":"2026-03-09T08:16:42.000"})")
                  .arg(day));
    // The name must be freed first; creating "Night" while this row is live would be refused as a
    // duplicate.
    shifts().remove(night);
    const QString nightAgain = shifts().create(QStringLiteral("Night"), 1320, 360);
    EXPECT_NE(nightAgain, night);
    // Four creates, one update and one removal make six. The refused attempts in between added
    // nothing.
    EXPECT_EQ(outbox(QStringLiteral("shifts")).size(), 6U);
}

} // namespace
