// What the HR services send to other devices, compared as whole text (keys, their order, date
// forms, nothing more), with the audit entry each write leaves; and what a failure between the row
// and its outbox record leaves: nothing.
#include "hr_fixture.h"

namespace {

// Adds a clock step and a raw view of a row to the HR fixture. Both tests compare rows through
// storedRow, because the row counts cannot show a change inside a row.
class HrOutboxTest : public HrServiceTest {
protected:
    // Each step an hour after the last, so that the trail keeps an entry of its own for it.
    void later() { now = now.addSecs(3600); }

    // The stored row of a record, every column, as text that compares whole.
    QString storedRow(const QString& table, const QString& id)
    {
        // Taking every column means a new one is compared without a change here. The table name is
        // put into the text because SQL cannot bind identifiers; the id is bound.
        const SqlResult rows = db().customSelect(QStringLiteral("SELECT * FROM \"%1\" WHERE \"id\" = ?").arg(table), {id});
        QStringList cells;
        // NULL is written as a word, so that a column which turns from NULL into an empty text
        // shows up as a difference. A missing row gives an empty string.
        for (const auto& row : rows.rows)
            for (const SqlValue& value : row)
                cells << (value.isNull() ? QStringLiteral("NULL") : value.toText());
        return cells.join(u'|');
    }
};

// The steps form one story: the employee and the leave type made early on are used by the requests
// and overtime entries after them, so the order matters and a step cannot be taken out alone. Each
// one checks the queued record, the audit entry and the way back through the pull mapping.
TEST_F(HrOutboxTest, EachWriteQueuesItsRowWholeAndThePulledPayloadGivesTheRowBack)
{
    // Filled by the create steps while the loop runs. The lambdas and the id pointers in the table
    // refer to these variables, so they must be declared before it.
    QString employee, type, request, entry, lastEmployeePayload;
    struct Step {
        const char* name;
        std::function<void()> write;
        // A pointer, because the id does not exist yet when the table is built; it is read after
        // the step's write.
        const QString* id;
        const char* table;
        // What is queued and what is logged can differ: a deletion goes out as an "update" whose
        // payload says is_deleted true, while the audit trail calls it "delete".
        const char* operation;
        const char* audit;
        const char* payload; // %1: the record's id, %2: the employee's, %3: the leave type's; none: the
                             // employee's last one, deleted at this step's time
    };
    // The payloads spell out the expected times. The clock starts at 08:15:42 and moves an hour
    // before each step, so the first is stamped 09:15:42 and the thirteenth and last 21:15:42.
    // Adding or moving a step shifts the stamps after it.
    const Step steps[] = {
        {"an employee created",
         [&] {
             // The payload shows the cleaned row: the name trimmed, the blank religion null, the
             // joining day without its 14:45. It has no tenant and no creation time; the tenant is
             // carried by the record around it.
             EmployeeInput in = validEmployee(QStringLiteral(" Karim Ahmadi "), QStringLiteral("AB 12"));
             in.religion = QStringLiteral("  ");
             in.bankName = QStringLiteral("Azizi Bank");
             in.joiningDate = day(2024, 1, 10, 14, 45);
             employee = employees().create(in);
         },
         &employee, "employees", "create", "create",
         R"({"id":"%1","name":"Karim Ahmadi","email":"karim@kabul-traders.af","phone":"0700123456",)"
         R"("emergency_contact":"0799123456","gender":"male","date_of_birth":"1990-04-01T00:00:00.000",)"
         R"("present_address":"Shar-e Naw, Kabul","permanent_address":"Herat","religion":null,"marital_status":"married",)"
         R"("national_id":"AB 12","joining_date":"2024-01-10T00:00:00.000","leaving_date":null,"status":"active",)"
         R"("payslip_type":"monthly","salary":25000.0,"tax_type":"percent","tax_value":5.0,"currency_id":null,)"
         R"("shift_id":"shift-day","department_id":"dept-sales","designation_id":"desig-clerk","photo":null,)"
         R"("bank_account_holder":null,"bank_account_number":null,"bank_name":"Azizi Bank","bank_identifier_code":null,)"
         R"("bank_location":null,"taxpayer_id":null,"is_deleted":false,"updated_at":"2026-03-09T09:15:42.000"})"},
        {"an employee updated",
         [&] {
             // An update replaces the whole row. The bank name stored by the first step is not
             // given here, so the payload has it as null.
             EmployeeInput in = validEmployee(QStringLiteral("Karim Ahmadi"), QStringLiteral("AB 12"));
             in.leavingDate = day(2026, 12, 31, 17);
             in.taxType = QStringLiteral("fixed");
             // Rounded to the cent as 1200.56, both in the row and in what is sent.
             in.taxValue = 1200.555;
             // The employee stays inactive from here on, and the leave and overtime steps below
             // are still accepted for them.
             in.status = QStringLiteral("inactive");
             employees().update(employee, in);
         },
         &employee, "employees", "update", "update",
         R"({"id":"%1","name":"Karim Ahmadi","email":"karim@kabul-traders.af","phone":"0700123456",)"
         R"("emergency_contact":"0799123456","gender":"male","date_of_birth":"1990-04-01T00:00:00.000",)"
         R"("present_address":"Shar-e Naw, Kabul","permanent_address":"Herat","religion":null,"marital_status":"married",)"
         R"("national_id":"AB 12","joining_date":"2024-01-10T00:00:00.000","leaving_date":"2026-12-31T00:00:00.000",)"
         R"("status":"inactive","payslip_type":"monthly","salary":25000.0,"tax_type":"fixed","tax_value":1200.56,)"
         R"("currency_id":null,"shift_id":"shift-day","department_id":"dept-sales","designation_id":"desig-clerk","photo":null,)"
         R"("bank_account_holder":null,"bank_account_number":null,"bank_name":null,"bank_identifier_code":null,)"
         R"("bank_location":null,"taxpayer_id":null,"is_deleted":false,"updated_at":"2026-03-09T10:15:42.000"})"},
        {"a leave type created", [&] { type = leave().createType(QStringLiteral(" Sick "), 10, QStringLiteral(" "), false); }, &type,
         "leave_types", "create", "create",
         R"({"id":"%1","name":"Sick","default_days":10,"description":null,"is_paid":false,"is_deleted":false,)"
         R"("updated_at":"2026-03-09T11:15:42.000"})"},
        {"a leave type updated",
         [&] { leave().updateType(type, QStringLiteral("Sick leave"), 12, QStringLiteral(" with a note "), true); }, &type,
         "leave_types", "update", "update",
         R"({"id":"%1","name":"Sick leave","default_days":12,"description":"with a note","is_paid":true,"is_deleted":false,)"
         R"("updated_at":"2026-03-09T12:15:42.000"})"},
        {"a leave request created",
         [&] {
             // Both ends count and the hours are dropped: 1 June 09:00 to 3 June 18:00 is 1, 2 and
             // 3 June, so days is 3.
             request = leave().createRequest(employee, type, day(2026, 6, 1, 9), day(2026, 6, 3, 18), QStringLiteral("pending"),
                                             QStringLiteral(" family "));
         },
         &request, "leave_requests", "create", "create",
         R"({"id":"%1","employee_id":"%2","leave_type_id":"%3","from_date":"2026-06-01T00:00:00.000",)"
         R"("to_date":"2026-06-03T00:00:00.000","days":3,"status":"pending","note":"family","is_deleted":false,)"
         R"("updated_at":"2026-03-09T13:15:42.000"})"},
        {"a leave request updated",
         [&] {
             // The day count is worked out anew on an update: 2 to 6 June gives 5. The empty note
             // is sent as null.
             leave().updateRequest(request, employee, type, day(2026, 6, 2), day(2026, 6, 6), QStringLiteral("pending"), QString());
         },
         &request, "leave_requests", "update", "update",
         R"({"id":"%1","employee_id":"%2","leave_type_id":"%3","from_date":"2026-06-02T00:00:00.000",)"
         R"("to_date":"2026-06-06T00:00:00.000","days":5,"status":"pending","note":null,"is_deleted":false,)"
         R"("updated_at":"2026-03-09T14:15:42.000"})"},
        {"a leave request approved", [&] { leave().setStatus(request, QStringLiteral("approved")); }, &request, "leave_requests",
         "update", "update",
         R"({"id":"%1","employee_id":"%2","leave_type_id":"%3","from_date":"2026-06-02T00:00:00.000",)"
         R"("to_date":"2026-06-06T00:00:00.000","days":5,"status":"approved","note":null,"is_deleted":false,)"
         R"("updated_at":"2026-03-09T15:15:42.000"})"},
        {"a leave request deleted", [&] { leave().deleteRequest(request); }, &request, "leave_requests", "update", "delete",
         R"({"id":"%1","employee_id":"%2","leave_type_id":"%3","from_date":"2026-06-02T00:00:00.000",)"
         R"("to_date":"2026-06-06T00:00:00.000","days":5,"status":"approved","note":null,"is_deleted":true,)"
         R"("updated_at":"2026-03-09T16:15:42.000"})"},
        {"a leave type deleted", [&] { leave().deleteType(type); }, &type, "leave_types", "update", "delete",
         R"({"id":"%1","name":"Sick leave","default_days":12,"description":"with a note","is_paid":true,"is_deleted":true,)"
         R"("updated_at":"2026-03-09T17:15:42.000"})"},
        {"an overtime entry created",
         [&] {
             // In hourly mode the amount is computed and the 0 passed in is not used: 1.5 times
             // 100.25 is 150.375, rounded to 150.38. The update after it does the reverse in fixed
             // mode: the 500 is kept, and the 4 hours and the rate of 9 become 0.
             entry = overtime().create(employee, day(2025, 1, 31, 20, 10), QStringLiteral("hourly"), 1.5, 100.25, 0,
                                       QStringLiteral(" stock count "));
         },
         &entry, "overtime_entries", "create", "create",
         R"({"id":"%1","employee_id":"%2","date":"2025-01-31T00:00:00.000","mode":"hourly","hours":1.5,"rate":100.25,)"
         R"("amount":150.38,"description":"stock count","is_deleted":false,"updated_at":"2026-03-09T18:15:42.000"})"},
        {"an overtime entry updated",
         [&] { overtime().update(entry, employee, day(2025, 2, 1), QStringLiteral("fixed"), 4, 9, 500, QString()); }, &entry,
         "overtime_entries", "update", "update",
         R"({"id":"%1","employee_id":"%2","date":"2025-02-01T00:00:00.000","mode":"fixed","hours":0.0,"rate":0.0,)"
         R"("amount":500.0,"description":null,"is_deleted":false,"updated_at":"2026-03-09T19:15:42.000"})"},
        {"an overtime entry deleted", [&] { overtime().remove(entry); }, &entry, "overtime_entries", "update", "delete",
         R"({"id":"%1","employee_id":"%2","date":"2025-02-01T00:00:00.000","mode":"fixed","hours":0.0,"rate":0.0,)"
         R"("amount":500.0,"description":null,"is_deleted":true,"updated_at":"2026-03-09T20:15:42.000"})"},
        {"an employee deleted", [&] { employees().remove(employee); }, &employee, "employees", "update", "delete", nullptr},
    };
    for (const Step& step : steps) {
        // Moves the clock before the write, so that this step's stamp and audit entry differ from
        // those of the step before.
        later();
        const QString table = QString::fromLatin1(step.table);
        // Counted per table, since the audit trail's own outbox records would otherwise be mixed
        // in.
        const qint64 queuedBefore = static_cast<qint64>(outbox(table).size());
        step.write();
        const QString& id = *step.id;
        // Stops the whole test, because the later steps would work with an empty id.
        ASSERT_FALSE(id.isEmpty()) << step.name;
        EXPECT_EQ(static_cast<qint64>(outbox(table).size()), queuedBefore + 1) << step.name << ": one record per write";
        const HrOutboxRecord record = lastOutbox(table);
        // Deleting the employee must send the row as last updated, with only the mark and the time
        // changed. The pattern for the time includes the closing quote and brace, so it can match
        // only updated_at at the end of the text: 10:15:42 becomes 21:15:42.
        QString payload = step.payload ? QString::fromUtf8(step.payload)
                                       : lastEmployeePayload.replace(QStringLiteral("\"is_deleted\":false"), QStringLiteral("\"is_deleted\":true"))
                                             .replace(QStringLiteral("T10:15:42.000\"}"), QStringLiteral("T21:15:42.000\"}"));
        // Placeholders without a match are simply left out of play: a leave type's payload has no
        // %2, and the employee's last payload already has its id filled in.
        payload.replace(QStringLiteral("%1"), id).replace(QStringLiteral("%2"), employee).replace(QStringLiteral("%3"), type);
        EXPECT_EQ(record, (HrOutboxRecord{tenant, table, id, QString::fromLatin1(step.operation), payload})) << step.name;
        // Keeps the expected text, not the one the service queued, so the final deletion is
        // checked against something independent.
        if (table == QLatin1StringView("employees"))
            lastEmployeePayload = payload;
        EXPECT_EQ(lastAudit(table), expectedAudit(table, id, QString::fromLatin1(step.audit))) << step.name;
        // The snapshot covers all columns, also those the payload lacks, such as the creation
        // time. The pull must leave these alone and write the others back in exactly the stored
        // form, updated_at included.
        const QString stored = storedRow(table, id);
        pullBack(record);
        EXPECT_EQ(storedRow(table, id), stored) << step.name << ": the payload pulled back changes nothing";
    }
}

// The outbox record is written when the transaction commits, after the row: refused there, it
// takes the row back with it, whichever write it was.
TEST_F(HrOutboxTest, AFailedOutboxWriteLeavesNeitherTheRowNorItsRecord)
{
    // One row of each kind, written while the outbox still works, as targets for the updates and
    // deletions below.
    const QString employee = employees().create(validEmployee());
    const QString type = leave().createType(QStringLiteral("Annual"), 20, QString(), true);
    const QString request = leave().createRequest(employee, type, day(2026, 6, 1), day(2026, 6, 2), QStringLiteral("pending"), QString());
    const QString entry = overtime().create(employee, day(2026, 3, 1), QStringLiteral("fixed"), 0, 0, 300, QString());
    const QString rowsBefore = storedRow(QStringLiteral("employees"), employee) + storedRow(QStringLiteral("leave_types"), type)
        + storedRow(QStringLiteral("leave_requests"), request) + storedRow(QStringLiteral("overtime_entries"), entry);
    // With a later clock, an update or deletion that got through would at least change updated_at
    // and show in the final comparison.
    later();
    // From here on each insert into the outbox fails inside SQLite, with an error that reaches the
    // writer. It has to come after the rows above, whose own outbox records would be refused too.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Covers the audit trail as well, so a failed write may not leave an entry there.
    const auto before = hrRowCounts();
    // The inputs have to be valid. Any exception satisfies the check below, so an input refused by
    // validation would pass without ever reaching the outbox; the new employee therefore has a
    // national id of its own.
    const struct {
        const char* name;
        std::function<void()> write;
    } writes[] = {
        {"employee create", [&] { employees().create(validEmployee(QStringLiteral("Nadia"), QStringLiteral("N-9"))); }},
        {"employee update", [&] { employees().update(employee, validEmployee(QStringLiteral("Renamed"))); }},
        {"employee delete", [&] { employees().remove(employee); }},
        {"type create", [&] { leave().createType(QStringLiteral("Sick"), 5, QString(), true); }},
        {"type update", [&] { leave().updateType(type, QStringLiteral("Yearly"), 5, QString(), true); }},
        {"type delete", [&] { leave().deleteType(type); }},
        {"request create",
         [&] { leave().createRequest(employee, type, day(2026, 7, 1), day(2026, 7, 2), QStringLiteral("pending"), QString()); }},
        {"request update",
         [&] { leave().updateRequest(request, employee, type, day(2026, 8, 1), day(2026, 8, 2), QStringLiteral("pending"), QString()); }},
        {"request approved", [&] { leave().setStatus(request, QStringLiteral("approved")); }},
        {"request delete", [&] { leave().deleteRequest(request); }},
        {"overtime create", [&] { overtime().create(employee, day(2026, 3, 2), QStringLiteral("fixed"), 0, 0, 10, QString()); }},
        {"overtime update", [&] { overtime().update(entry, employee, day(2026, 3, 2), QStringLiteral("fixed"), 0, 0, 10, QString()); }},
        {"overtime delete", [&] { overtime().remove(entry); }},
    };
    // The writes build on one another's failure: the request created after "type delete" needs
    // that leave type still live, which holds only because the deletion was rolled back.
    for (const auto& write : writes) {
        EXPECT_ANY_THROW(write.write()) << write.name;
        // Catches a created row left behind, and a deleted employee through the count of live
        // ones. Checked after each write, so the message names the culprit.
        EXPECT_EQ(hrRowCounts(), before) << write.name;
    }
    // Updates, and deletions of the other kinds, leave the counts unchanged, so the four rows are
    // compared column by column. This happens once at the end and covers the writes together; a
    // difference does not tell which of them caused it.
    EXPECT_EQ(storedRow(QStringLiteral("employees"), employee) + storedRow(QStringLiteral("leave_types"), type)
                  + storedRow(QStringLiteral("leave_requests"), request) + storedRow(QStringLiteral("overtime_entries"), entry),
              rowsBefore);
}

} // namespace
