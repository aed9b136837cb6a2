// The employee form's state on a real encrypted business file: what it opens with, how it reads
// the figures (thousands separators, letters refused before the service), the tax preview, and
// the input it hands over saved through EmployeeService with nothing written on a refusal.
#include "employees_fixture.h"

#include "features/hr/employee_form_state.h"

#include <cmath>
#include <limits>

namespace {

// Feeds the form from the same valid employee the service tests use, so a refusal in a test comes
// from the one entry that test changes.
class EmployeeFormStateTest : public EmployeesFileTest {
protected:
    // A new form filled as a user would, every required entry set.
    EmployeeFormState filled()
    {
        // No employee is passed, which makes this a new form. What is not filled below keeps its
        // opening value, among them the "percent" tax type that the figures here rely on.
        EmployeeFormState form(std::nullopt, now);
        const EmployeeInput v = validEmployee();
        form.shiftId = v.shiftId;
        form.departmentId = v.departmentId;
        form.designationId = v.designationId;
        form.name = v.name;
        form.email = v.email;
        form.phone = v.phone;
        form.emergencyContact = v.emergencyContact;
        form.gender = v.gender;
        form.dateOfBirth = v.dateOfBirth;
        form.presentAddress = v.presentAddress;
        form.permanentAddress = v.permanentAddress;
        form.maritalStatus = v.maritalStatus;
        form.nationalId = v.nationalId;
        // The form holds a plain date while the input's is optional, so this needs validEmployee
        // to give a joining date.
        form.joiningDate = *v.joiningDate;
        // The separator is there on purpose: every test that starts from this form also passes
        // through the reading of "25,000" as 25000.
        form.salaryText = QStringLiteral("25,000");
        form.taxValueText = QStringLiteral("10");
        return form;
    }
};

TEST_F(EmployeeFormStateTest, FiguresReadWithoutSeparatorsAndLettersNeverReadAsZero)
{
    // Blank text is a valid 0, but text that is not a number gives no value at all, so the two can
    // be told apart. "12abc" is refused whole and not read as 12, and "1e400" is refused because
    // it is beyond the range of a double.
    const struct {
        QString text;
        std::optional<double> expected;
    } cases[] = {
        {QStringLiteral("25,000"), 25000.0},   {QStringLiteral(" 2,500.5 "), 2500.5}, {QString(), 0.0},
        {QStringLiteral("   "), 0.0},          {QStringLiteral("abc"), std::nullopt}, {QStringLiteral("12abc"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt}, {QStringLiteral("inf"), std::nullopt}, {QStringLiteral("1e400"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmployeeFormState::readAmount(c.text), c.expected) << c.text.toStdString();
    // The way back writes no separators and no needless decimals, so an amount loaded into the
    // form can be read again by readAmount.
    EXPECT_EQ(EmployeeFormState::amountText(25000), QStringLiteral("25000"));
    EXPECT_EQ(EmployeeFormState::amountText(2500.5), QStringLiteral("2500.5"));
}

TEST_F(EmployeeFormStateTest, TaxPreviewFollowsTheTypeAndTheFiguresAsTyped)
{
    EmployeeFormState form = filled();
    // 10 percent of 25,000 is 2,500. With the type changed to fixed below, the same "10" is the
    // tax itself.
    EXPECT_DOUBLE_EQ(form.taxPreview(), 2500.0);
    EXPECT_EQ(form.taxValueLabelKey(), QStringLiteral("taxPercent"));
    form.taxType = QStringLiteral("fixed");
    EXPECT_DOUBLE_EQ(form.taxPreview(), 10.0);
    EXPECT_EQ(form.taxValueLabelKey(), QStringLiteral("taxFixedAmount"));
    form.salaryText = QStringLiteral("letters");
    // Back to percent, since only then does the preview depend on the salary that cannot be read.
    form.taxType = QStringLiteral("percent");
    EXPECT_DOUBLE_EQ(form.taxPreview(), 0.0) << "a salary that does not read previews no tax";
}

TEST_F(EmployeeFormStateTest, NewAndEditedFormsOpenWithTheirValues)
{
    const EmployeeFormState fresh(std::nullopt, now);
    EXPECT_EQ(fresh.status, QStringLiteral("active"));
    EXPECT_EQ(fresh.payslipType, QStringLiteral("monthly"));
    EXPECT_EQ(fresh.taxType, QStringLiteral("percent"));
    EXPECT_EQ(fresh.joiningDate, now);
    EXPECT_FALSE(fresh.sameAsPresent);
    EXPECT_FALSE(fresh.bankOpen);

    EmployeeInput in = validEmployee();
    // The three values below each decide how the edited form opens: a tax of 0, a salary with a
    // fraction and two equal addresses. The bank name after them decides whether the bank section
    // is open.
    in.taxValue = 0;
    in.salary = 2500.5;
    in.permanentAddress = in.presentAddress;
    in.bankName = QStringLiteral("Azizi Bank");
    const QString id = employees().create(in);
    // The form is opened from the stored employee, not from the input, so this covers the way
    // through the file as well.
    const EmployeeFormState edit(employees().byId(id), now);
    EXPECT_EQ(edit.salaryText, QStringLiteral("2500.5"));
    EXPECT_EQ(edit.taxValueText, QString()) << "a tax of 0 opens empty";
    // No such flag is set on the input; the form works it out from the two addresses being equal.
    EXPECT_TRUE(edit.sameAsPresent);
    EXPECT_TRUE(edit.bankOpen);
    EXPECT_EQ(edit.shiftId, in.shiftId);
}

TEST_F(EmployeeFormStateTest, SavesWhatTheServiceAcceptsAndRefusesWithNothingWritten)
{
    // Untouched: the service names the shift first.
    const auto before = hrRowCounts();
    // Blank amounts read as 0, so an untouched form still builds an input. Required entries are
    // left to the service, whose refusal is compared as a whole message below.
    const EmployeeFormState untouched(std::nullopt, now);
    const EmployeeFormState::Built blank = untouched.build();
    ASSERT_TRUE(blank.input);
    EXPECT_EQ(refusalMessages([&] { employees().create(*blank.input); }),
              expectedMessages(QStringLiteral("employeeFieldRequired"), QStringLiteral("shift")));
    EXPECT_EQ(hrRowCounts(), before);

    // Letters in the salary are the form's own refusal: nothing reaches the service.
    EmployeeFormState letters = filled();
    letters.salaryText = QStringLiteral("twenty");
    // A refused build carries a message key and no input, so a caller must look at input before
    // using it.
    EXPECT_EQ(letters.build().refusalKey, QStringLiteral("salaryMustBePositive"));
    EXPECT_FALSE(letters.build().input);
    // The salary is put right first, so that the tax value is the only entry left to refuse.
    letters.salaryText = QStringLiteral("25,000");
    letters.taxValueText = QStringLiteral("ten");
    EXPECT_EQ(letters.build().refusalKey, QStringLiteral("taxValueNotANumber"));

    // "Same as present" saves the present address twice; a closed bank section still saves.
    EmployeeFormState form = filled();
    // The flag wins over the permanent address that filled() had typed in.
    form.sameAsPresent = true;
    form.bankName = QStringLiteral("Azizi Bank");
    form.bankOpen = false;
    const EmployeeFormState::Built built = form.build();
    // Stops the test here if the build was refused, because the next line dereferences the input.
    ASSERT_TRUE(built.input);
    const QString id = employees().create(*built.input);
    const Employee saved = *employees().byId(id);
    EXPECT_DOUBLE_EQ(saved.salary, 25000.0);
    EXPECT_DOUBLE_EQ(saved.taxValue, 10.0);
    EXPECT_EQ(saved.permanentAddress, saved.presentAddress);
    EXPECT_EQ(saved.bankName, QStringLiteral("Azizi Bank"));
    // A save is more than the employee row: the outbox entry and the audit entry must name the
    // same id.
    EXPECT_EQ(lastOutbox(QStringLiteral("employees")).recordId, id);
    EXPECT_EQ(lastAudit(QStringLiteral("employees")), expectedAudit(QStringLiteral("employees"), id, QStringLiteral("create")));

    // The same national id again, in other spacing and case: the message carries it as typed.
    EmployeeFormState twin = filled();
    // This clashes with the employee saved just above, which holds the same number. The
    // surrounding spaces neither get it past the check nor appear in the message.
    twin.nationalId = QStringLiteral(" 1400-0101-12345 ").toUpper();
    // Counted again here, since the successful save above has changed the numbers taken at the
    // start.
    const auto counts = hrRowCounts();
    EXPECT_EQ(refusalMessages([&] { employees().create(*twin.build().input); }),
              expectedMessages(QStringLiteral("nationalIdExists"), std::nullopt,
                               {{QStringLiteral("id"), QStringLiteral("1400-0101-12345")}}));
    EXPECT_EQ(hrRowCounts(), counts);
}

} // namespace
