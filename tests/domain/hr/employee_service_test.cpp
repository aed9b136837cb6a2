/*
 * Runs the employee service's create, update, remove, lookup and watch calls against a real
 * business database and checks what is refused, what is stored and whose rows are touched. Inputs
 * start from the fixture's valid employee and are changed only where a test needs it, so a refusal
 * can be traced to that change. Results are read back through the service, through row counts that
 * include the outbox and the audit trail, and in one place through plain SQL. Two tenants share
 * the database, which is what shows that lookups, lists and writes stay within one of them.
 */
#include "hr_fixture.h"

#include <cmath>
#include <limits>

namespace {

using EmployeeServiceTest = HrServiceTest;

// Each refusal names its key (and field) in the user's language and leaves every row as it was;
// each near miss is stored.
TEST_F(EmployeeServiceTest, TheChecksRunInTheirOrderAndTheFirstFailureIsRefused)
{
    // A case edits a valid input through change and says how create must answer. A null key means
    // the input is stored; a null field means the refusal carries no field, which is checked too.
    struct Case {
        const char* name;
        std::function<void(EmployeeInput&)> change;
        const char* key; // none: accepted
        const char* field;
    };
    // Static, so that the captureless lambdas below can use both values; a plain local would have
    // to be captured.
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double infinity = std::numeric_limits<double>::infinity();
    // Apart from the first, a case spoils one thing in an otherwise valid input. The order of the
    // checks shows where an input breaks several rules at once: the blank one must be refused for
    // the shift, and the fixed tax of minus infinity for not being a number before its sign is
    // looked at.
    const Case cases[] = {
        {"every field blank: the shift is named first", [](EmployeeInput& in) { in = EmployeeInput{}; }, "employeeFieldRequired",
         "shift"},
        {"a department of blanks", [](EmployeeInput& in) { in.departmentId = QStringLiteral("  "); }, "employeeFieldRequired",
         "department"},
        {"no dot after the @", [](EmployeeInput& in) { in.email = QStringLiteral("karim@kabul"); }, "invalidEmail", nullptr},
        {"a second @", [](EmployeeInput& in) { in.email = QStringLiteral("karim@kabul@traders.af"); }, "invalidEmail", nullptr},
        {"a space inside", [](EmployeeInput& in) { in.email = QStringLiteral("karim ahmadi@kabul.af"); }, "invalidEmail", nullptr},
        {"an address with blanks around it", [](EmployeeInput& in) { in.email = QStringLiteral("  karim@kabul.af \t"); }, nullptr,
         nullptr},
        {"gender in capitals", [](EmployeeInput& in) { in.gender = QStringLiteral("Male"); }, "employeeFieldRequired", "gender"},
        {"no date of birth", [](EmployeeInput& in) { in.dateOfBirth.reset(); }, "employeeFieldRequired", "dateOfBirth"},
        {"marital status unknown", [](EmployeeInput& in) { in.maritalStatus = QStringLiteral("engaged"); },
         "employeeFieldRequired", "maritalStatus"},
        {"no national id", [](EmployeeInput& in) { in.nationalId = QStringLiteral(" "); }, "employeeFieldRequired",
         "nationalIdNumber"},
        {"no joining date", [](EmployeeInput& in) { in.joiningDate.reset(); }, "employeeFieldRequired", "joiningDate"},
        {"born on the joining day, at another hour",
         [](EmployeeInput& in) {
             // Both times fall on 10 January 2024. Compared with their hours, 06:00 lies before
             // 18:00 and the input would pass; compared as days they are equal, and a birth on the
             // joining day is refused.
             in.dateOfBirth = HrServiceTest::day(2024, 1, 10, 6);
             in.joiningDate = HrServiceTest::day(2024, 1, 10, 18);
         },
         "dobAfterJoining", nullptr},
        {"leaving on the joining day", [](EmployeeInput& in) { in.leavingDate = HrServiceTest::day(2024, 1, 10, 23, 30); }, nullptr,
         nullptr},
        {"leaving the day before joining", [](EmployeeInput& in) { in.leavingDate = HrServiceTest::day(2024, 1, 9, 23, 59); },
         "leavingBeforeJoining", nullptr},
        {"status unknown", [](EmployeeInput& in) { in.status = QStringLiteral("left"); }, "employeeFieldRequired", "status"},
        {"payslip type unknown", [](EmployeeInput& in) { in.payslipType = QStringLiteral("weekly"); }, "employeeFieldRequired",
         "payslipType"},
        {"salary 0", [](EmployeeInput& in) { in.salary = 0; }, "salaryMustBePositive", nullptr},
        {"salary that rounds to no cent", [](EmployeeInput& in) { in.salary = 0.004; }, "salaryMustBePositive", nullptr},
        {"salary not a number", [](EmployeeInput& in) { in.salary = nan; }, "employeeFieldRequired", "salary"},
        {"salary infinite", [](EmployeeInput& in) { in.salary = infinity; }, "employeeFieldRequired", "salary"},
        {"percent tax not a number", [](EmployeeInput& in) { in.taxValue = nan; }, "employeeFieldRequired", "taxPercent"},
        {"fixed tax infinite",
         [](EmployeeInput& in) {
             // The tax type also picks the field the refusal names: taxFixedAmount here,
             // taxPercent for a percentage.
             in.taxType = QStringLiteral("fixed");
             in.taxValue = -infinity;
         },
         "employeeFieldRequired", "taxFixedAmount"},
        {"percent 100", [](EmployeeInput& in) { in.taxValue = 100; }, nullptr, nullptr},
        {"percent 100.5", [](EmployeeInput& in) { in.taxValue = 100.5; }, "taxPercentTooHigh", nullptr},
        {"another tax type counts as a percentage",
         [](EmployeeInput& in) {
             // 500 tells the two readings apart: as a fixed amount it is well below the salary of
             // 25000 and would pass, as a percentage it is above 100 and is refused.
             in.taxType = QStringLiteral("flat");
             in.taxValue = 500;
         },
         "taxPercentTooHigh", nullptr},
        {"fixed equal to the salary",
         [](EmployeeInput& in) {
             // The limit itself is allowed: 25000 is exactly the salary validEmployee sets, so
             // changing that salary moves this case and the next one.
             in.taxType = QStringLiteral("fixed");
             in.taxValue = 25000;
         },
         nullptr, nullptr},
        {"fixed above the salary",
         [](EmployeeInput& in) {
             // One cent above the salary, the smallest step that survives rounding to cents.
             in.taxType = QStringLiteral("fixed");
             in.taxValue = 25000.01;
         },
         "taxAboveSalary", nullptr},
        {"negative percent", [](EmployeeInput& in) { in.taxValue = -1; }, "taxMustNotBeNegative", nullptr},
        {"negative fixed",
         [](EmployeeInput& in) {
             // The sign is checked for both tax types, not just for percentages.
             in.taxType = QStringLiteral("fixed");
             in.taxValue = -0.5;
         },
         "taxMustNotBeNegative", nullptr},
    };
    for (const Case& c : cases) {
        EmployeeInput input = validEmployee();
        c.change(input);
        // Taken anew for each case, after the previous one has cleaned up, so the comparisons
        // below concern this case alone.
        const auto before = hrRowCounts();
        if (!c.key) {
            EXPECT_NO_THROW(employees().create(input)) << c.name;
            // Exactly one row more: create must store the employee as well as return without an
            // exception.
            EXPECT_EQ(hrRowCounts()[QStringLiteral("employees")], before.at(QStringLiteral("employees")) + 1) << c.name;
            // The accepted cases keep validEmployee's national id, so a row left here would make
            // the next accepted case fail as a duplicate.
            db().employees().deleteAll();
            continue;
        }
        // Runs create once per language and collects the texts. The exception itself is not kept,
        // so create is called once more below to read its key and field.
        const QStringList messages = refusalMessages([&] { employees().create(input); });
        try {
            employees().create(input);
            ADD_FAILURE() << c.name << ": stored";
        } catch (const EmployeeValidationException& error) {
            // Checked apart from the text, because a message alone would not show which key and
            // field the exception carries.
            EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.name;
            // A case without a field expects nullopt; an error that carries an empty field name
            // fails here.
            EXPECT_EQ(error.field(), c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt) << c.name;
        }
        EXPECT_EQ(messages, expectedMessages(QString::fromLatin1(c.key),
                                             c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt))
            << c.name;
        // The expected texts come from the same catalogue, so a Dari entry that merely repeats the
        // English would satisfy the comparison above. Entries 0 and 2 are English and Dari.
        EXPECT_NE(messages[0], messages[2]) << c.name << ": Dari reads otherwise than English";
        // By now create has been tried four times, three in refusalMessages and once here. None
        // may have added a row, an outbox record or an audit entry.
        EXPECT_EQ(hrRowCounts(), before) << c.name;
    }
}

// The form's raw values become the stored row: texts trimmed, blank optional ones none, days at
// midnight, the tax type one of two, amounts to the cent.
TEST_F(EmployeeServiceTest, TheStoredRowIsTheInputCleaned)
{
    // Only the outer blanks of the national id are cut when it is stored: " AB 12 cd " becomes "AB
    // 12 cd", inner spaces and case kept.
    EmployeeInput in = validEmployee(QStringLiteral("  Nadia Rahimi "), QStringLiteral(" AB 12 cd "));
    in.gender = QStringLiteral("female");
    in.email = QStringLiteral(" nadia@kabul-traders.af ");
    in.dateOfBirth = day(1995, 7, 2, 15, 45);
    in.joiningDate = day(2025, 2, 1, 9, 30);
    in.religion = QStringLiteral("   ");
    in.bankName = QStringLiteral(" Azizi Bank ");
    in.bankLocation = QStringLiteral("\t");
    // Neither "percent" nor "fixed", so it is stored as "percent", the same reading the checks
    // use.
    in.taxType = QStringLiteral("flat");
    in.taxValue = 2.5;
    // An exact tie in binary, so it shows the rounding rule: half a cent goes up to 1500.13, where
    // rounding to even would give 1500.12.
    in.salary = 1500.125;
    in.currencyId = QStringLiteral("cur-USD");
    const QString id = employees().create(in);

    // Compared as a whole further down, so a column not set here, such as the leaving date or the
    // photo, must keep its default in the stored row as well.
    Employee expected;
    expected.id = id;
    expected.tenantId = tenant;
    expected.name = QStringLiteral("Nadia Rahimi");
    expected.email = QStringLiteral("nadia@kabul-traders.af");
    expected.phone = QStringLiteral("0700123456");
    expected.emergencyContact = QStringLiteral("0799123456");
    expected.gender = QStringLiteral("female");
    expected.dateOfBirth = day(1995, 7, 2);
    expected.presentAddress = QStringLiteral("Shar-e Naw, Kabul");
    expected.permanentAddress = QStringLiteral("Herat");
    expected.maritalStatus = QStringLiteral("married");
    expected.nationalId = QStringLiteral("AB 12 cd");
    expected.joiningDate = day(2025, 2, 1);
    // Neither this test nor validEmployee sets a status, so "active" has to come from a default.
    expected.status = QStringLiteral("active");
    expected.payslipType = QStringLiteral("monthly");
    expected.salary = 1500.13;
    expected.taxType = QStringLiteral("percent");
    expected.taxValue = 2.5;
    expected.currencyId = QStringLiteral("cur-USD");
    expected.shiftId = QStringLiteral("shift-day");
    expected.departmentId = QStringLiteral("dept-sales");
    expected.designationId = QStringLiteral("desig-clerk");
    expected.bankName = QStringLiteral("Azizi Bank");
    // The fixture's clock stands still during the test, so the stamp can be compared exactly.
    expected.updatedAt = now;
    auto stored = employees().byId(id);
    ASSERT_TRUE(stored);
    // Copied from the stored row, so this test asks nothing of the creation time.
    expected.createdAt = stored->createdAt;
    EXPECT_EQ(*stored, expected);
    // Asks the database directly, because NULL and an empty text are different values in SQL. The
    // expression gives 1 only if both columns are NULL.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT religion IS NULL AND bank_location IS NULL FROM employees WHERE id = ?"), {id})
                  .scalar()
                  .toInt(),
              1);
    EXPECT_EQ(lastAudit(QStringLiteral("employees")), expectedAudit(QStringLiteral("employees"), id, QStringLiteral("create")));
}

// The numbers are compared without spaces and case: "AB 12 cd" and "  ab12CD " both reduce to the
// same text and clash. The test then shows where the clash ends: at the employee's own row, at the
// tenant's border and at deletion.
TEST_F(EmployeeServiceTest, ANationalIdIsTakenWhateverItsSpacesAndCaseWithinTheTenantsLiveEmployees)
{
    const QString first = employees().create(validEmployee(QStringLiteral("Karim"), QStringLiteral("AB 12 cd")));
    // Stored so that "xy-9" further down has a match that differs only in case and tenant.
    employees(otherTenant).create(validEmployee(QStringLiteral("Other shop's Ali"), QStringLiteral("XY-9")));
    const auto before = hrRowCounts();
    EmployeeInput clash = validEmployee(QStringLiteral("Nadia"), QStringLiteral("  ab12CD "));
    try {
        employees().create(clash);
        ADD_FAILURE() << "a taken national id was stored";
    } catch (const EmployeeValidationException& error) {
        EXPECT_EQ(error.key(), "nationalIdExists");
        EXPECT_EQ(error.value(), QStringLiteral("ab12CD")) << "the number as entered, trimmed";
    }
    EXPECT_EQ(refusalMessages([&] { employees().create(clash); }),
              expectedMessages(QStringLiteral("nationalIdExists"), std::nullopt, {{QStringLiteral("id"), QStringLiteral("ab12CD")}}));
    EXPECT_EQ(hrRowCounts(), before);

    // Unchanged on its own update; another business's number is never matched.
    EXPECT_NO_THROW(employees().update(first, validEmployee(QStringLiteral("Karim A."), QStringLiteral("AB 12 cd"))));
    EXPECT_NO_THROW(employees().create(validEmployee(QStringLiteral("Hamid"), QStringLiteral("xy-9"))));
    // A deleted employee's number may be given again.
    employees().remove(first);
    // The very input refused above is now accepted, although the deleted employee's row is still
    // in the table.
    EXPECT_NO_THROW(employees().create(clash));
    EXPECT_EQ(employees(otherTenant).active().size(), 1u);
}

// The list is filtered by deletion and tenant, not by status, and arrives again after a write
// without the test asking for it.
TEST_F(EmployeeServiceTest, TheLiveListIsTheTenantsUndeletedEmployeesByNameAfterEveryWrite)
{
    std::vector<QString> watched;
    // Each call replaces the whole list, so watched holds the latest one only. It is declared
    // before the handle and therefore outlives it, which the captured reference needs.
    auto watch = employees().watchActive([&](std::vector<Employee> rows) {
        watched.clear();
        for (const Employee& row : rows)
            watched.push_back(row.name);
    });
    EXPECT_TRUE(watched.empty());
    const QString zahra = employees().create(validEmployee(QStringLiteral("Zahra"), QStringLiteral("N-1")));
    EmployeeInput inactive = validEmployee(QStringLiteral("Ahmad"), QStringLiteral("N-2"));
    inactive.status = QStringLiteral("inactive");
    employees().create(inactive);
    employees(otherTenant).create(validEmployee(QStringLiteral("Bashir"), QStringLiteral("N-3")));
    // The order is by name, since Ahmad was added after Zahra; he is listed though inactive, and
    // the other tenant's employee is missing. No events are processed before this check, so the
    // list must have arrived by the time the write returns.
    EXPECT_EQ(watched, (std::vector<QString>{"Ahmad", "Zahra"}));
    employees().remove(zahra);
    EXPECT_EQ(watched, std::vector<QString>{"Ahmad"});
    // byId still finds a deleted employee, unlike the live list.
    const auto kept = employees().byId(zahra);
    ASSERT_TRUE(kept) << "a delete keeps the row";
    EXPECT_TRUE(kept->isDeleted);
    EXPECT_EQ(kept->name, "Zahra");
}

// Another business's employee can be neither changed nor deleted through this one's service.
TEST_F(EmployeeServiceTest, WritesReachOnlyTheTenantsOwnEmployees)
{
    const QString theirs = employees(otherTenant).create(validEmployee(QStringLiteral("Bashir"), QStringLiteral("N-3")));
    const auto before = hrRowCounts();
    // Neither call may throw: a foreign id simply matches nothing. The new national id is unused,
    // so a duplicate cannot be what stops the update.
    employees().update(theirs, validEmployee(QStringLiteral("Renamed"), QStringLiteral("N-4")));
    employees().remove(theirs);
    // The counts include the outbox and the audit trail, so a write without effect must not be
    // queued or logged either.
    EXPECT_EQ(hrRowCounts(), before);
    EXPECT_FALSE(employees().byId(theirs));
    const auto row = employees(otherTenant).byId(theirs);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Bashir");
    EXPECT_FALSE(row->isDeleted);
}

} // namespace
