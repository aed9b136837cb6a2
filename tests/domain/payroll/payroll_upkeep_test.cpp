#include "payroll_book_fixture.h"

#include "base/localization/builtin_catalogue.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/money_movement.h"
#include "domain/payroll/employee_advance_service.h"

#include <cmath>
#include <limits>

using namespace payroll_test;

namespace {

// Stands in for the staff loans: takes up to a fixed instalment and notes what payroll asked.
class FakeLoans : public PayrollLoanRecovery {
public:
    // The log is held by reference because the object is made anew by the factory and may be gone
    // before the test looks. The list therefore lives in the fixture and must outlive the object.
    explicit FakeLoans(double instalment, QStringList& calls) : m_instalment(instalment), m_calls(calls) {}
    // Takes the smaller of the instalment and what the payslip can still give, and nothing when
    // that is negative. With 1500 as instalment, 25600 available gives 1500 and 900 would give
    // 900.
    double allocateForPayroll(const QString&, const QString& payslipId, const QDateTime& periodEnd, double available) override
    {
        // The available amount is logged as received, so a test can check what payroll subtracted
        // before it turned to the loans.
        m_calls << QStringLiteral("allocate %1 %2 %3").arg(payslipId, periodEnd.date().toString(Qt::ISODate)).arg(available);
        return std::max(0.0, std::min(m_instalment, available));
    }
    void releaseForPayroll(const QString& payslipId) override { m_calls << QStringLiteral("release ") + payslipId; }

private:
    double m_instalment;
    QStringList& m_calls;
};

// Row counts of every table these services write.
struct Counts {
    // The outbox is counted along with the business tables, so a refused call that merely queued a
    // sync record would still be noticed. Counts do not show a changed value in an existing row;
    // tests that need this read the row as well.
    qint64 advances, recoveries, payslips, ledger, running, bankRows, entries, lines, outbox;
    bool operator==(const Counts&) const = default;
};
// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as Counts.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Counts& c, std::ostream* out)
{
    *out << c.advances << "/" << c.recoveries << "/" << c.payslips << "/" << c.ledger << "/" << c.running << "/" << c.bankRows
         << "/" << c.entries << "/" << c.lines << "/" << c.outbox;
}

} // namespace

class PayrollUpkeepTest : public PayrollBookTest {
protected:
    QStringList loanCalls;

    // The base setup comes first because the accounts are inserted into the book it opens.
    void SetUp() override
    {
        PayrollBookTest::SetUp();
        account("acc-cash", "cash", "Main Cash", 60);
        account("acc-bank", "bank", "Azizi Bank", 60);
        account("acc-cust", "customer", "Shop customer", 0);
        // This hook is set globally and the lambda captures the fixture. The service gets a new
        // fake from it on demand, while the log stays here across calls.
        setPayrollLoanRecovery([this](AppDatabase&, const QString&, const std::optional<QString>&) {
            return std::make_unique<FakeLoans>(1500, loanCalls);
        });
    }
    // The hook is cleared before the base teardown, and in any case before the fixture goes away.
    // Left in place, it would hold a dangling pointer to this fixture for the next test.
    void TearDown() override
    {
        setPayrollLoanRecovery({});
        PayrollBookTest::TearDown();
    }

    // Inserts the row directly, so the opening balance has no ledger entry or journal behind it.
    // Tests that compare an account's balance with its running balance have to allow for that
    // opening amount.
    void account(const char* id, const char* type, const char* name, double balance)
    {
        auto row = AccountsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(type), QString::fromLatin1(name));
        row.balance = balance;
        db().accounts().insert(row);
    }
    // Reads the row again on each call, so the balance is the current one. The id must exist,
    // since the result is dereferenced without a check.
    Account accountRow(const char* id) { return *db().accounts().findByKey(QString::fromLatin1(id)); }
    // The user "u1" given here is what later appears as updated_by in the rows and payloads.
    EmployeeAdvanceService advances() { return EmployeeAdvanceService(db(), tenant, QStringLiteral("u1")); }
    PayrollService payroll() { return PayrollService(db(), tenant, QStringLiteral("u1")); }

    // Saves a new advance, without an edited id or notes, and returns its id. The default date is
    // in March 2024, the month most of these payslips cover.
    QString advance(double amount, QDateTime date = at(2024, 3, 2), const char* from = "acc-cash",
                    const QString& employeeId = QStringLiteral("emp-1"))
    {
        return advances().save(date, employeeId, std::nullopt, std::nullopt, accountRow(from), amount);
    }

    Counts counts()
    {
        return {db().employeeAdvances().count(),     db().employeeAdvanceRecoveries().count(), db().payrollRecords().count(),
                db().currencyLedgerEntries().count(), db().currencyRunningBalances().count(),  db().bankAccountLedger().count(),
                db().journalEntries().count(),        db().journalLines().count(),             db().syncRecords().count()};
    }

    // Rows come back in insertion order, which is what lets a test see which advance was recovered
    // from first.
    std::vector<std::pair<QString, double>> recoveries(const QString& payslipId)
    {
        std::vector<std::pair<QString, double>> found;
        for (const EmployeeAdvanceRecovery& row : db().employeeAdvanceRecoveries().select(
                 Query{.where = QStringLiteral("\"payroll_record_id\" = ?"), .args = {payslipId}, .orderBy = QStringLiteral("rowid")}))
            found.emplace_back(row.advanceId, row.amount);
        return found;
    }

    // Joins the lines of every entry that carries the reference, so payment and accrual of one
    // payslip would both show up. Account ids are turned into codes because the ids are made at
    // run time and the codes are known.
    std::vector<Line> journalOf(const QString& referenceId)
    {
        std::vector<Line> found;
        for (const JournalEntry& entry : db().journalEntries().select(
                 Query{.where = QStringLiteral("\"reference_id\" = ?"), .args = {referenceId}, .orderBy = QStringLiteral("rowid")}))
            for (const JournalLine& line : db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"),
                                                                            .args = {entry.id},
                                                                            .orderBy = QStringLiteral("rowid")}))
                found.push_back({db().coaAccounts().findByKey(line.coaAccountId)->accountCode, line.debit, line.credit});
        return found;
    }

    // Returns the rows queued after a remembered size. The start is clamped to the current size,
    // so a queue that has shrunk gives an empty result and not an iterator past the end.
    std::vector<Outbox> outboxSince(size_t first)
    {
        const auto rows = outbox();
        return {rows.begin() + static_cast<std::ptrdiff_t>(std::min(first, rows.size())), rows.end()};
    }

    // Sets one field in the companion, so salary and pay type of the employee stay as the base
    // book made them.
    void setEmployeeTax(double percent)
    {
        EmployeesCompanion tax;
        tax.taxValue = percent;
        db().employees().update(tax, QStringLiteral("\"id\" = ?"), {QStringLiteral("emp-1")});
    }
    // Changes the status alone. No payment is posted, so a test that needs the money movement has
    // to write it itself.
    void setStatus(const QString& payslipId, const char* status)
    {
        PayrollRecordsCompanion change;
        change.status = QString::fromLatin1(status);
        db().payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslipId});
    }
    // The year runs to the last second of 31 December 2024, so a date in 2025 stays outside the
    // closed year.
    void closeYear2024()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-2024"), tenant, QStringLiteral("FY 2024"), at(2024, 1, 1),
                                                 at(2024, 12, 31, 23, 59, 59));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }
    // The text must exist and differ from the English one; a Dari entry that merely repeats the
    // English would not count as an explanation.
    static bool saysWhyInDari(const DomainInputError& error)
    {
        const QString dari = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), error.key());
        return !dari.isEmpty() && dari != BuiltinCatalogue::instance().ownText(QStringLiteral("en"), error.key());
    }
};

TEST_F(PayrollUpkeepTest, AdvanceNumbersFollowTheLargestEverStored)
{
    struct Case {
        const char* name;
        QStringList stored;
        bool lastDeleted;
        const char* expected;
    };
    // The padding to six digits is a minimum width: 999999 is followed by 1000000 and does not
    // wrap. Deleted rows and rows of another tenant count too, so a number that was once given out
    // is not given again while its row remains.
    const Case cases[] = {
        {"none yet", {}, false, "ADV-000001"},
        {"after 000009", {"ADV-000003", "ADV-000009"}, false, "ADV-000010"},
        {"past six digits", {"ADV-999999"}, false, "ADV-1000000"},
        {"a deleted one still counts", {"ADV-000012", "ADV-000050"}, true, "ADV-000051"},
        {"one pulled under another tenant", {"ADV-000070"}, false, "ADV-000071"},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty table; the highest number of the previous case would
        // otherwise win.
        db().employeeAdvances().deleteAll();
        int n = 0;
        for (const QString& number : c.stored) {
            // The tenant is chosen by the beginning of the case name, so renaming that case would
            // silently put its row back under the test's own tenant.
            auto row = EmployeeAdvancesCompanion::insert(QStringLiteral("adv-%1").arg(++n), QByteArray(c.name).startsWith("one pulled") ? QStringLiteral("tenant-b") : tenant,
                                                         number, at(2024, 3, 1), QStringLiteral("emp-1"), 10);
            // n has already been raised for this row, so the comparison marks the last stored
            // number as deleted and leaves the earlier ones live.
            row.isDeleted = c.lastDeleted && n == c.stored.size();
            db().employeeAdvances().insert(row);
        }
        EXPECT_EQ(advances().nextNumber(), QString::fromLatin1(c.expected)) << c.name;
    }
    db().employeeAdvances().deleteAll();
    // The same rule has to hold through save, not just when the next number is asked for.
    const QString id = advance(25);
    EXPECT_EQ(db().employeeAdvances().findByKey(id)->advanceNumber, QStringLiteral("ADV-000001"));
}

// The highest is read from the sequence index, yet the number is the one the rule over every
// stored number gives: after gaps, deletes, edits, other tenants' rows and odd forms, and after
// the file is opened again.
TEST_F(PayrollUpkeepTest, AdvanceNumbersReadFromTheIndexMatchTheRuleOverEveryNumber)
{
    struct Case {
        const char* name;
        QStringList stored;
        const char* change; // run on the stored rows before the number is asked
        const char* expected;
    };
    // Order goes by the number in the text, not by the text: "ADV-9" is below "ADV-000010"
    // although it sorts after it. The prefix is ignored, so "X-77" leads to 78. Leading zeros do
    // not make a number too large, while twenty nines do not fit in 64 bits and count as 0, which
    // leaves 6 as the highest and 7 as the next.
    const Case cases[] = {
        {"a gap is not filled", {"ADV-000001", "ADV-000007"}, "", "ADV-000008"},
        {"the highest deleted from the file", {"ADV-000004", "ADV-000009"}, "DELETE FROM employee_advances WHERE id = 'adv-2'",
         "ADV-000005"},
        {"the highest edited lower", {"ADV-000004", "ADV-000009"},
         "UPDATE employee_advances SET advance_number = 'ADV-000002' WHERE id = 'adv-2'", "ADV-000005"},
        {"a lower one edited higher", {"ADV-000004", "ADV-000009"},
         "UPDATE employee_advances SET advance_number = 'ADV-000031' WHERE id = 'adv-1'", "ADV-000032"},
        {"another tenant's pulled row", {"ADV-000003", "ADV-000040"}, "UPDATE employee_advances SET tenant_id = 'tenant-b' WHERE id = 'adv-2'",
         "ADV-000041"},
        {"any prefix counts by its digits", {"ADV-000005", "X-77", "old advance"}, "", "ADV-000078"},
        {"shorter text, larger number", {"ADV-000010", "ADV-9"}, "", "ADV-000011"},
        {"leading zeros past nineteen digits", {"ADV-000003", "ADV-00000000000000000000042"}, "", "ADV-000043"},
        {"a run too large counts as 0", {"ADV-000006", "ADV-99999999999999999999"}, "", "ADV-000007"},
        {"only ASCII digits count", {"ADV-000006", "ADV-\u0664\u0662"}, "", "ADV-000007"},
        {"a blank number", {"", "ADV-000002"}, "DELETE FROM employee_advances WHERE id = 'adv-2'", "ADV-000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().employeeAdvances().deleteAll();
        int n = 0;
        for (const QString& number : c.stored)
            db().employeeAdvances().insert(EmployeeAdvancesCompanion::insert(QStringLiteral("adv-%1").arg(++n), tenant, number,
                                                                             at(2024, 3, 1), QStringLiteral("emp-1"), 10));
        // An empty change means that the stored rows are used as they are.
        if (*c.change)
            connection().execute(QString::fromUtf8(c.change));
        // The numbers are read after the change, deleted rows and other tenants included, so the
        // plain rule sees exactly what the index covers.
        QStringList every;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT advance_number FROM employee_advances")).rows)
            every << row[0].toText();
        EXPECT_EQ(advances().nextNumber(), QString::fromLatin1(c.expected));
        // Compares two ways to the same answer: the indexed lookup and the rule applied to the
        // full list. If they drift apart, a number could be given out twice.
        EXPECT_EQ(advances().nextNumber(), nextAdvanceNumber(every));
    }
    // A file made before the index has it made at its open.
    db().employeeAdvances().insert(
        EmployeeAdvancesCompanion::insert(QStringLiteral("adv-kept"), tenant, QStringLiteral("ADV-000123"), at(2024, 3, 1), QStringLiteral("emp-1"), 10));
    // Dropping the index imitates an older file. Opening the file has to create it again, and the
    // number that follows must be right from the first call.
    connection().execute(QStringLiteral("DROP INDEX idx_employee_advances_sequence"));
    reopen();
    EXPECT_EQ(advances().nextNumber(), QStringLiteral("ADV-000124"));
    // Asks SQLite how it would run the lookup. An index on an expression is used when the query
    // contains the same expression, so the text comes from one shared function.
    QStringList plan;
    for (const auto& row : db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN SELECT ") + employeeAdvanceSequenceExpression()
                                             + QStringLiteral(" FROM employee_advances ORDER BY ") + employeeAdvanceSequenceExpression()
                                             + QStringLiteral(" DESC LIMIT 1"))
                               .rows)
        plan << row.back().toText();
    // A covering index answers the query without touching the table, and with the order already in
    // the index the first entry is the highest. The text is SQLite's own wording and is compared
    // as a whole.
    EXPECT_EQ(plan.join(u';').toStdString(), "SCAN employee_advances USING COVERING INDEX idx_employee_advances_sequence");
}

TEST_F(PayrollUpkeepTest, ARefusedAdvanceWritesNothingAndSaysWhy)
{
    // Saved while the year is still open; after closing, this advance could not be created.
    const QString kept = advance(30);
    closeYear2024();
    const Counts before = counts();
    struct Case {
        const char* name;
        double amount;
        const char* from;
        const char* employee;
        std::optional<QString> edited;
        QDateTime date;
        const char* key; // none: the closed year
    };
    // The first five cases are dated 2025, so the closed year cannot be the reason for refusing
    // them. NaN needs its own case because it is neither below nor equal to 0, and a plain
    // comparison would let it through. The last case moves an old advance to an open date: the
    // stored date counts as well as the new one.
    const Case cases[] = {
        {"amount 0", 0, "acc-cash", "emp-1", std::nullopt, at(2025, 1, 5), "advanceAmountInvalid"},
        {"a negative amount", -5, "acc-cash", "emp-1", std::nullopt, at(2025, 1, 5), "advanceAmountInvalid"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "acc-cash", "emp-1", std::nullopt, at(2025, 1, 5), "advanceAmountInvalid"},
        {"a customer account", 100, "acc-cust", "emp-1", std::nullopt, at(2025, 1, 5), "advanceAccountInvalid"},
        {"an unknown employee", 100, "acc-cash", "emp-404", std::nullopt, at(2025, 1, 5), "advanceEmployeeRequired"},
        {"a new advance in the closed year", 100, "acc-cash", "emp-1", std::nullopt, at(2024, 6, 1), nullptr},
        {"an edit of an advance of the closed year", 40, "acc-cash", "emp-1", kept, at(2025, 1, 5), nullptr},
    };
    for (const Case& c : cases) {
        try {
            advances().save(c.date, QString::fromLatin1(c.employee), c.edited, std::nullopt, accountRow(c.from), c.amount);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const AdvanceException& error) {
            // The key must be present before it is turned into a string below. A null key marks
            // the cases that should have ended in the other handler.
            ASSERT_TRUE(c.key) << c.name;
            EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.name;
            EXPECT_TRUE(saysWhyInDari(error)) << c.name;
        } catch (const ClosedPeriodException&) {
            // Reaching this with a key set means that the closed year hid the reason the case was
            // written for.
            EXPECT_FALSE(c.key) << c.name;
        }
        EXPECT_EQ(counts(), before) << c.name;
    }
    // Deleting is held to the same rule as editing: a change to a closed year is refused and
    // leaves the row live.
    EXPECT_THROW(advances().remove(kept), ClosedPeriodException);
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(db().employeeAdvances().findByKey(kept)->isDeleted);
}

TEST_F(PayrollUpkeepTest, AnAdvanceMovesThePayingBalanceByTheWholeAmountBothWays)
{
    struct Case {
        const char* name;
        const char* from;
        std::vector<Line> journal;
        qint64 bankRows;
    };
    // The advance is a debit on 2050, the account where salaries owed are kept, against a credit
    // on cash or bank. The bank case adds a row to the bank's own ledger; the cash case must not.
    const Case cases[] = {
        {"cash", "acc-cash", {{"2050", 100, 0}, {"1000", 0, 100}}, 0},
        {"bank", "acc-bank", {{"2050", 100, 0}, {"1100", 0, 100}}, 1},
    };
    for (const Case& c : cases) {
        const size_t queued = outbox().size();
        // The time of 15:30 and the blank notes are there to be cleaned up: the date is stored as
        // midnight and the notes as none.
        const QString id = advances().save(at(2024, 3, 2, 15, 30), QStringLiteral("emp-1"), std::nullopt, QStringLiteral("  "),
                                           accountRow(c.from), 100);
        // An account may go below zero. Stopping at 0 would lose 40 here, and removing the advance
        // would then bring the balance to 100 instead of 60.
        EXPECT_EQ(accountRow(c.from).balance, -40) << c.name << ": 60 less 100, not held at 0";
        EXPECT_EQ(journalOf(id), c.journal) << c.name;
        EXPECT_EQ(db().bankAccountLedger().count(), c.bankRows) << c.name;
        const EmployeeAdvance stored = *db().employeeAdvances().findByKey(id);
        EXPECT_EQ(stored.notes, std::nullopt) << c.name << ": blank notes are stored as none";
        EXPECT_EQ(stored.advanceDate, at(2024, 3, 2)) << c.name;
        // mid(4) drops the "acc-" from the account id, which leaves the account type that paidBy
        // is expected to hold.
        EXPECT_EQ(stored.paidBy, QString::fromLatin1(c.from).mid(4)) << c.name;
        // The new balance has to be queued too, with the value after the payment; other devices
        // would otherwise keep the old one.
        bool balanceQueued = false;
        for (const Outbox& row : outboxSince(queued))
            balanceQueued |= row.table == QStringLiteral("accounts") && row.recordId == QString::fromLatin1(c.from)
                && row.payload.contains(QStringLiteral("\"balance\":-40.0"));
        EXPECT_TRUE(balanceQueued) << c.name;

        // Money and journal are taken back in full, but the advance row itself stays and is marked
        // deleted, so its number remains taken.
        advances().remove(id);
        EXPECT_EQ(accountRow(c.from).balance, 60) << c.name;
        EXPECT_TRUE(journalOf(id).empty()) << c.name;
        EXPECT_EQ(db().bankAccountLedger().count(), 0) << c.name;
        EXPECT_TRUE(db().employeeAdvances().findByKey(id)->isDeleted) << c.name;
    }
}

TEST_F(PayrollUpkeepTest, AnEditKeepsItsNumberAndItsFirstRate)
{
    EmployeesCompanion dollars;
    // The outer optional says that the field is to be written, the inner one is the nullable
    // column's value.
    dollars.currencyId = std::optional<QString>(QStringLiteral("cur-usd"));
    db().employees().update(dollars, QStringLiteral("\"id\" = ?"), {QStringLiteral("emp-1")});
    // Takes ADV-000001, so the advance under test has a number other than the first and an edit
    // that renumbered it would show.
    advance(5);
    const QString id = advance(10);
    CurrenciesCompanion rate;
    rate.exchangeRate = 75.0;
    // The rate rises from 70 to 75 between the save and the edit, so the rate kept in the ledger
    // shows which of the two the edit used.
    db().currencies().update(rate, QStringLiteral("\"id\" = ?"), {QStringLiteral("cur-usd")});
    // The amount doubles and the notes carry blanks at both ends, which are to be trimmed.
    advances().save(at(2024, 3, 4), QStringLiteral("emp-1"), id, QStringLiteral(" paid at the shop "), accountRow("acc-cash"), 20);
    const EmployeeAdvance edited = *db().employeeAdvances().findByKey(id);
    EXPECT_EQ(edited.advanceNumber, QStringLiteral("ADV-000002"));
    EXPECT_EQ(edited.notes, QStringLiteral("paid at the shop"));
    const auto ledger = db().currencyLedgerEntries().select(
        Query{.where = QStringLiteral("\"reference_id\" = ?"), .args = {id}});
    // The edit replaces the ledger entry; a second one would count the advance twice.
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger.front().exchangeRateAtEntry, 70.0);
    // 20 × 70 = 1400. At the new rate it would be 1500, and the cost of an old advance would
    // change with an edit made later.
    EXPECT_EQ(ledger.front().baseAmount, 1400.0);
    EXPECT_EQ(journalOf(id), (std::vector<Line>{{"2050", 1400, 0}, {"1000", 0, 1400}}));
    // The steps are 60 − 350 for the 5 dollars, − 700 for the 10, + 700 when the edit takes that
    // back, and − 1400 for the 20, which ends at −1690.
    EXPECT_EQ(accountRow("acc-cash").balance, 60 - 350 - 1400) << "the first 10 × 70 went back out";
}

TEST_F(PayrollUpkeepTest, PayslipsRecoverAdvancesOldestFirst)
{
    EmployeeAdvanceService service = advances();
    EXPECT_EQ(service.outstandingFor(QStringLiteral("emp-1")), 0);
    const QString first = advance(60, at(2024, 3, 1));
    const QString second = advance(70, at(2024, 3, 5));
    double taken = 0;
    // The call runs inside a transaction opened here, since old recovery rows are removed and new
    // ones written and the two belong together.
    db().transaction([&] { taken = service.allocateForPayroll(QStringLiteral("emp-1"), QStringLiteral("pay-a"), 100); });
    EXPECT_EQ(taken, 100);
    // The 100 is spread by date: the whole 60 of the first advance, then 40 of the 70 of the
    // second.
    EXPECT_EQ(recoveries(QStringLiteral("pay-a")), (std::vector<std::pair<QString, double>>{{first, 60}, {second, 40}}));
    // Asks for 50, but 70 − 40 leaves 30. The return value is what was really taken, and that is
    // the figure a payslip may deduct.
    db().transaction([&] { taken = service.allocateForPayroll(QStringLiteral("emp-1"), QStringLiteral("pay-b"), 50); });
    EXPECT_EQ(taken, 30);
    EXPECT_EQ(recoveries(QStringLiteral("pay-b")), (std::vector<std::pair<QString, double>>{{second, 30}}));
    EXPECT_EQ(service.outstandingFor(QStringLiteral("emp-1")), 0);

    // Half a cent is too little to recover, so nothing is taken, yet the call still clears the
    // payslip's earlier rows. That frees its 100, while pay-b keeps its 30.
    db().transaction([&] { taken = service.allocateForPayroll(QStringLiteral("emp-1"), QStringLiteral("pay-a"), 0.005); });
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(recoveries(QStringLiteral("pay-a")).empty()) << "the earlier rows go even when nothing is taken";
    EXPECT_EQ(service.outstandingFor(QStringLiteral("emp-1")), 100);

    // 59.995 of 60 counts as finished.
    db().employeeAdvanceRecoveries().insert(EmployeeAdvanceRecoveriesCompanion::insert(
        advanceRecoveryId(QStringLiteral("pay-c"), first), tenant, first, QStringLiteral("pay-c"), 59.995));
    // The first advance has half a cent left, which is treated as nothing, so recovery moves on to
    // the second one. That one has 70 − 30 = 40 left and gives the 10.
    db().transaction([&] { taken = service.allocateForPayroll(QStringLiteral("emp-1"), QStringLiteral("pay-d"), 10); });
    EXPECT_EQ(recoveries(QStringLiteral("pay-d")), (std::vector<std::pair<QString, double>>{{second, 10}}));
}

TEST_F(PayrollUpkeepTest, TheTabsFiguresCarryWhatEarlierAdvancesStillOwe)
{
    const QString first = advance(100, at(2024, 3, 1));
    const QString payslipId = payslip({.earnings = 30, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    // Writes the recovery directly for 30 of the 100, leaving 70 open before the second advance is
    // made.
    db().transaction([&] { advances().allocateForPayroll(QStringLiteral("emp-1"), payslipId, 30); });
    const QString second = advance(50, at(2024, 3, 8));
    const auto rows = advances().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].advance.id, second) << "newest first";
    // The later advance shows the 70 still owed from before, plus its own 50 = 120. The earliest
    // has nothing before it.
    EXPECT_EQ(rows[0].previousDue, 70);
    EXPECT_EQ(rows[0].totalDue, 120);
    EXPECT_EQ(rows[1].previousDue, 0);
    EXPECT_EQ(rows[1].deductedByPayslips, 30);
    // The name is passed on exactly as stored, blanks included; trimming is not done at this
    // point.
    EXPECT_EQ(rows[1].employeeName, QStringLiteral("  Karim Ahmadi "));
    EXPECT_EQ(rows[1].paidFromName, QStringLiteral("Main Cash"));
    EXPECT_EQ(rows[1].status, AdvanceStatus::due);
}

TEST_F(PayrollUpkeepTest, AFullyRecoveredAdvanceIsDueUntilItsPayslipIsPaid)
{
    const QString only = advance(60);
    const QString payslipId = payslip({.earnings = 30000, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    // Earnings of 30000 leave ample room, so the payslip recovers the full 60.
    db().transaction([&] { payroll().refreshAdvanceRecovery(payslipId); });
    auto rows = advances().rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].deductedByPayslips, 60);
    EXPECT_EQ(rows[0].totalDue, 0);
    // A recovery on an unpaid payslip is not final, since the payslip may be changed or deleted.
    // The status therefore stays due although nothing is owed any more.
    EXPECT_EQ(rows[0].status, AdvanceStatus::due);
    setStatus(payslipId, "paid");
    EXPECT_EQ(advances().rows()[0].status, AdvanceStatus::receivedBySalary);

    // A paid payslip keeps its recoveries while another advance is saved, and locks the first.
    const QString later = advance(40);
    EXPECT_EQ(recoveries(payslipId), (std::vector<std::pair<QString, double>>{{only, 60}}));
    // Saving or editing an advance may redistribute recoveries. Those of a paid payslip must stay
    // put, because the money has already been settled with the employee.
    advances().save(at(2024, 3, 6), QStringLiteral("emp-1"), later, std::nullopt, accountRow("acc-cash"), 45);
    EXPECT_EQ(recoveries(payslipId), (std::vector<std::pair<QString, double>>{{only, 60}})) << "nor when one is edited";
    // The advance is part of a paid payslip, so removing it would leave that payslip with a
    // deduction that has no advance behind it.
    try {
        advances().remove(only);
        ADD_FAILURE() << "a recovered advance was deleted";
    } catch (const AdvanceException& error) {
        EXPECT_EQ(error.key(), QStringLiteral("advanceAlreadyRecovered"));
    }
}

TEST_F(PayrollUpkeepTest, RecalculationTakesFreshOvertimeAndAllocatesAgain)
{
    setEmployeeTax(10);
    const QString early = advance(2000, at(2024, 3, 1));
    const QString id = payslip({.earnings = 30000, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    // Values as if corrected by hand. Recalculation should replace the amounts and keep the note.
    PayrollRecordsCompanion corrected;
    corrected.earnings = 31000.0;
    corrected.deductions = 10.0;
    corrected.note = std::optional<QString>(QStringLiteral("checked by Zahra"));
    db().payrollRecords().update(corrected, QStringLiteral("\"id\" = ?"), {id});
    auto overtime = OvertimeEntriesCompanion::insert(QStringLiteral("ot-1"), tenant, QStringLiteral("emp-1"), at(2024, 3, 12, 18, 0),
                                                     QStringLiteral("hourly"), 600);
    overtime.hours = 2.0;
    overtime.rate = 300.0;
    db().overtimeEntries().insert(overtime);
    // One day after the period. If it were counted, earnings would be higher by 999.
    auto elsewhere = OvertimeEntriesCompanion::insert(QStringLiteral("ot-2"), tenant, QStringLiteral("emp-1"), at(2024, 4, 1, 9, 0),
                                                      QStringLiteral("fixed"), 999);
    db().overtimeEntries().insert(elsewhere);
    const size_t queued = outbox().size();

    const PayrollRecomputed fresh = payroll().recomputeFromRecords(id);
    // The four values are the unpaid leave amount, the overtime amount, the overtime minutes and
    // the unpaid days.
    EXPECT_EQ(fresh, (PayrollRecomputed{0.0, 600.0, 120, 0}));
    const PayrollRecord after = *db().payrollRecords().findByKey(id);
    // 30000 basic + 600 overtime; the corrected 31000 is gone.
    EXPECT_EQ(after.earnings, 30600) << "the correction is overwritten";
    EXPECT_EQ(after.overtimeMinutes, 120);
    EXPECT_EQ(after.taxDeduction, 3000) << "10 % of the basic pay";
    EXPECT_EQ(after.advanceRecovered, 2000);
    EXPECT_EQ(after.loanDeduction, 1500);
    // Tax 3000 + advance 2000 + loan 1500. The 10 entered by hand does not survive.
    EXPECT_EQ(after.deductions, 6500);
    EXPECT_EQ(after.note, QStringLiteral("checked by Zahra"));
    EXPECT_EQ(after.updatedBy, QStringLiteral("u1"));
    // The loan is asked last: 30600 − 3000 tax − 2000 advance leaves 25600. Asking in another
    // order would change what the loan may take on a small payslip.
    EXPECT_EQ(loanCalls, (QStringList{QStringLiteral("allocate %1 2024-03-31 25600").arg(id)}));
    EXPECT_EQ(recoveries(id), (std::vector<std::pair<QString, double>>{{early, 2000}}));
    // 2050 gets 30600 − 1500 − 3000 = 26100 and not the net pay of 24100. The difference is the
    // 2000 advance, which was debited to 2050 when it was paid out and is balanced here.
    EXPECT_EQ(lines(id), (std::vector<Line>{{"5100", 30600, 0}, {"2050", 0, 26100}, {"1250", 0, 1500}, {"2060", 0, 3000}}));
    const auto records = outboxSince(queued);
    ASSERT_FALSE(records.empty());
    // The payslip is queued last, after the rows it depends on. The payload is compared as text,
    // so key order and number format count: amounts carry a decimal, counts do not.
    EXPECT_EQ(records.back(), (Outbox{tenant, "payroll_records", id, "update",
                                      QStringLiteral("{\"id\":\"%1\",\"employee_id\":\"emp-1\",\"calendar\":\"gregorian\","
                                                     "\"period_year\":2024,\"period_month\":3,\"period_start\":\"2024-03-01T00:00:00.000\","
                                                     "\"period_end\":\"2024-03-31T00:00:00.000\",\"payslip_type\":\"monthly\","
                                                     "\"basic_salary\":30000.0,\"earnings\":30600.0,\"deductions\":6500.0,"
                                                     "\"unpaid_leave_days\":0,\"overtime_minutes\":120,\"overtime_amount\":600.0,"
                                                     "\"advance_recovered\":2000.0,\"loan_deduction\":1500.0,\"tax_deduction\":3000.0,"
                                                     "\"currency_id\":null,\"status\":\"unpaid\",\"paid_date\":null,"
                                                     "\"paid_from_account_id\":null,\"note\":\"checked by Zahra\",\"updated_by\":\"u1\","
                                                     "\"updated_at\":\"%2\"}")
                                          .arg(id, syncLocalText(after.updatedAt))}));
}

TEST_F(PayrollUpkeepTest, APaidOrClosedPayslipIsRefusedBeforeAnyWrite)
{
    const QString paid = payslip({});
    // This payslip also lies in the year closed below, so the error expected for it shows that the
    // paid status is reported ahead of the closed year.
    setStatus(paid, "paid");
    const QString closed = payslip({}, QStringLiteral("emp-2"));
    post(closed);
    closeYear2024();
    const Counts before = counts();
    try {
        payroll().recomputeFromRecords(paid);
        ADD_FAILURE() << "a paid payslip was recalculated";
    } catch (const PayrollAlreadyPaidException& error) {
        EXPECT_EQ(error.key(), QStringLiteral("payrollAlreadyPaid"));
        EXPECT_TRUE(saysWhyInDari(error));
        EXPECT_EQ(BuiltinCatalogue::instance().ownText(QStringLiteral("en"), error.key()),
                  QStringLiteral("This payslip is already paid — mark it unpaid before editing."));
    }
    EXPECT_THROW(payroll().recomputeFromRecords(closed), ClosedPeriodException);
    EXPECT_THROW(payroll().remove(closed), ClosedPeriodException);
    // Refusal has to come before recoveries are cleared or the loan is asked; a check made later
    // could leave a half-changed payslip.
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(loanCalls.isEmpty());
}

TEST_F(PayrollUpkeepTest, AnUnchangedRefreshLeavesThePayslipAlone)
{
    advance(500);
    const QString id = payslip({.earnings = 30000, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    db().transaction([&] { payroll().refreshAdvanceRecovery(id); });
    // The full row is kept for comparison, so a rewritten time stamp would be noticed as well as a
    // changed amount.
    const PayrollRecord once = *db().payrollRecords().findByKey(id);
    EXPECT_EQ(once.advanceRecovered, 500);
    EXPECT_EQ(once.deductions, 500);
    const auto accrual = db().journalEntries().findByKey(payrollAccrualJournalId(id));
    ASSERT_TRUE(accrual);
    const size_t queued = outbox().size();
    // The second call finds the same figures. Writing payslip and accrual again would queue
    // changes for other devices although nothing is new.
    db().transaction([&] { payroll().refreshAdvanceRecovery(id); });
    EXPECT_EQ(*db().payrollRecords().findByKey(id), once);
    EXPECT_EQ(*db().journalEntries().findByKey(payrollAccrualJournalId(id)), *accrual);
    // Recovery rows are deleted and inserted again on each allocation, so these may appear in the
    // queue even when the amounts are the same.
    for (const Outbox& row : outboxSince(queued))
        EXPECT_EQ(row.table, QStringLiteral("employee_advance_recoveries")) << "only the recovery rows are written again";
}

TEST_F(PayrollUpkeepTest, DeletingAPaidPayslipTakesBackItsPaymentAndEverythingElse)
{
    const QString early = advance(500, at(2024, 3, 1), "acc-cash");
    const QString id = payslip({.earnings = 30000, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    // Recovers the 500 advance, so the payslip nets 30000 − 500 = 29500, the amount paid from the
    // bank below.
    db().transaction([&] { payroll().refreshAdvanceRecovery(id); });
    // The payment out of the bank as paying would post it.
    db().transaction([&] {
        // The result of the ledger posting is kept because the bank movement further down needs
        // it. Currency ledger, account balance, bank ledger and journal are four separate records
        // of one payment, and deletion has to undo them all.
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(
            db(), CurrencyLedgerPosting{.amount = 29500, .direction = QStringLiteral("credit"), .entityId = QStringLiteral("acc-bank"),
                                        .entityType = QStringLiteral("bank"), .referenceType = QStringLiteral("payroll"),
                                        .tenantId = tenant, .referenceId = id, .entryDate = at(2024, 4, 2)});
        // The false lowers the balance: 60 − 29500, as checked after the transaction.
        updateAccountAggregateBalance(db(), tenant, QStringLiteral("bank"), QStringLiteral("acc-bank"), false, 29500);
        insertBankMovement(db(), tenant,
                           BankMovement{.bankAccountId = QStringLiteral("acc-bank"), .amount = 29500, .direction = QStringLiteral("out"),
                                        .referenceId = id, .referenceType = QStringLiteral("payroll"),
                                        .description = QStringLiteral("Salary"), .date = at(2024, 4, 2)},
                           posted);
        const CoaAccount payable = getOrCreateCoaAccount(db(), QStringLiteral("2050"), QStringLiteral("Salaries Payable"),
                                                         QStringLiteral("credit"), tenant, QStringLiteral("liability"));
        const CoaAccount bank = getOrCreateCoaAccount(db(), QStringLiteral("1100"), QStringLiteral("Bank Account"),
                                                      QStringLiteral("debit"), tenant, QStringLiteral("asset"));
        // Paying settles the debt: 2050 is debited and the bank credited with the same 29500,
        // which keeps the entry balanced.
        writeJournal(db(), JournalEntryWrite{.tenantId = tenant, .referenceId = id, .referenceType = QStringLiteral("payroll"),
                                             .entryDate = at(2024, 4, 2),
                                             .lines = {{.coaAccountId = payable.id, .debit = 29500},
                                                       {.coaAccountId = bank.id, .credit = 29500}}});
    });
    setStatus(id, "paid");
    EXPECT_EQ(accountRow("acc-bank").balance, 60 - 29500);
    const auto running = db().currencyRunningBalances().selectOne(
        Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {QStringLiteral("acc-bank")}});
    ASSERT_TRUE(running);
    // This balance starts from nothing, since the opening 60 was inserted without a ledger entry.
    // It therefore differs from the account's balance by 60.
    EXPECT_EQ(running->balance, -29500);
    const size_t queued = outbox().size();

    payroll().remove(id);
    // The payslip row is really gone, unlike an advance, which is kept and marked deleted.
    EXPECT_FALSE(db().payrollRecords().findByKey(id));
    EXPECT_EQ(accountRow("acc-bank").balance, 60);
    // The running balance row itself stays and returns to 0; it belongs to the account, not to the
    // payslip.
    EXPECT_EQ(db().currencyRunningBalances().findByKey(running->id)->balance, 0);
    EXPECT_EQ(db().bankAccountLedger().count(), 0);
    EXPECT_TRUE(journalOf(id).empty()) << "payment and accrual";
    EXPECT_TRUE(recoveries(id).empty());
    // A single release and no allocation: refreshing the advance recovery above did not involve
    // the loans.
    EXPECT_EQ(loanCalls, (QStringList{QStringLiteral("release ") + id}));
    QStringList queuedTables;
    for (const Outbox& row : outboxSince(queued))
        queuedTables << row.operation + QLatin1Char(' ') + row.table;
    // The order is part of the check: balances first, then the records of the payment, then
    // recoveries, and the payslip at the end, when nothing refers to it any more. The two journal
    // deletions are the payment and the accrual.
    EXPECT_EQ(queuedTables, (QStringList{"update currency_running_balances", "update accounts", "delete currency_ledger_entries",
                                         "delete bank_account_ledger", "delete journal_entries", "delete journal_entries",
                                         "delete employee_advance_recoveries", "delete payroll_records"}));
    EXPECT_EQ(advances().outstandingFor(QStringLiteral("emp-1")), 500) << "what the payslip recovered of " << early.toStdString()
                                                                       << " is due again";
}

TEST_F(PayrollUpkeepTest, DeletingAnUnpaidPayslipQueuesNoReversal)
{
    advance(500);
    const QString id = payslip({.earnings = 30000, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    db().transaction([&] { payroll().refreshAdvanceRecovery(id); });
    const size_t queued = outbox().size();
    payroll().remove(id);
    QStringList queuedTables;
    for (const Outbox& row : outboxSince(queued))
        queuedTables << row.operation + QLatin1Char(' ') + row.table;
    // Compared with the paid case, the balance updates and ledger deletions are absent, because no
    // money had moved. One journal deletion remains, for the accrual.
    EXPECT_EQ(queuedTables,
              (QStringList{"delete journal_entries", "delete employee_advance_recoveries", "delete payroll_records"}));
    // A deletion carries just the id; the other fields are not needed to remove the row elsewhere.
    EXPECT_EQ(outbox().back().payload, QStringLiteral("{\"id\":\"%1\"}").arg(id));
}

TEST_F(PayrollUpkeepTest, ListsShowTheTenantsNewerPeriodsFirstThenTheLatestChange)
{
    // Made first, so it is neither the last inserted nor the last changed by hand; it leads the
    // list because its period is the newest.
    const QString march = payslip({});
    const QString februaryOne = payslip({}, QStringLiteral("emp-1"), 2);
    const QString februaryTwo = payslip({}, QStringLiteral("emp-2"), 2);
    // The time stamps are set by hand to decide the order within February: 5 March for emp-2 comes
    // before 1 March for emp-1.
    PayrollRecordsCompanion touched;
    touched.updatedAt = at(2024, 3, 5);
    db().payrollRecords().update(touched, QStringLiteral("\"id\" = ?"), {februaryTwo});
    touched.updatedAt = at(2024, 3, 1);
    db().payrollRecords().update(touched, QStringLiteral("\"id\" = ?"), {februaryOne});
    // Its period, April, is the newest in the table. Without the tenant filter it would head the
    // list.
    auto foreign = PayrollRecordsCompanion::insert(QStringLiteral("pay_x"), QStringLiteral("tenant-b"), QStringLiteral("emp-9"),
                                                   QStringLiteral("gregorian"), 2024, 4, at(2024, 4, 1), at(2024, 4, 30),
                                                   QStringLiteral("monthly"), 1, 1, 0);
    db().payrollRecords().insert(foreign);

    std::vector<QString> seen;
    // The result is expected as soon as the watch begins, so the callback has to run once with the
    // current rows before any later change.
    const auto live = payroll().watchAll([&seen](std::vector<PayrollRecord> rows) {
        seen.clear();
        for (const PayrollRecord& row : rows)
            seen.push_back(row.id);
    });
    EXPECT_EQ(seen, (std::vector<QString>{march, februaryTwo, februaryOne}));
    std::optional<PayrollRecord> other;
    // Knowing the id is not enough: the single-row watch applies the tenant as well and reports no
    // row.
    const auto one = payroll().watchRecord(QStringLiteral("pay_x"), [&other](std::optional<PayrollRecord> row) { other = row; });
    EXPECT_FALSE(other) << "another tenant's payslip";
}

TEST_F(PayrollUpkeepTest, AnAdvanceAndItsRecoveryTravelInTheirKeyOrder)
{
    const QString id = advance(100);
    const EmployeeAdvance stored = *db().employeeAdvances().findByKey(id);
    // The stored date is local midnight of 2 March, and the payload carries it in UTC: 4 hours 30
    // minutes earlier, so 19:30 on 1 March. The test relies on the Kabul time zone being in force.
    EXPECT_EQ(syncPayload(stored).toJson(),
              QStringLiteral("{\"id\":\"%1\",\"tenant_id\":\"tenant-a\",\"advance_number\":\"ADV-000001\","
                             "\"advance_date\":\"2024-03-01T19:30:00.000Z\",\"employee_id\":\"emp-1\",\"department_id\":\"dept\","
                             "\"amount\":100.0,\"currency_id\":null,\"paid_from_account_id\":\"acc-cash\",\"paid_by\":\"cash\","
                             "\"notes\":null,\"is_deleted\":false,\"updated_by\":\"u1\",\"updated_at\":\"%2\"}")
                  .arg(id, syncUtcText(stored.updatedAt)));
    const QString payslipId = payslip({.earnings = 300, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    db().transaction([&] { payroll().refreshAdvanceRecovery(payslipId); });
    const QString recoveryId = advanceRecoveryId(payslipId, id);
    // The loop keeps the last match, so the newest recovery record is compared.
    Outbox recovery;
    for (const Outbox& row : outbox())
        if (row.table == QStringLiteral("employee_advance_recoveries"))
            recovery = row;
    EXPECT_EQ(recovery, (Outbox{tenant, "employee_advance_recoveries", recoveryId, "update",
                                QStringLiteral("{\"id\":\"%1\",\"tenant_id\":\"tenant-a\",\"advance_id\":\"%2\","
                                               "\"payroll_record_id\":\"%3\",\"amount\":100.0}")
                                    .arg(recoveryId, id, payslipId)}));
}

TEST_F(PayrollUpkeepTest, ADailyWagePaysTheDaysWorkedWhenRecalculated)
{
    EmployeesCompanion daily;
    daily.payslipType = QStringLiteral("daily");
    daily.salary = 500.0;
    daily.taxValue = 10.0;
    db().employees().update(daily, QStringLiteral("\"id\" = ?"), {QStringLiteral("emp-1")});
    // Stored as one day's wage, the way older payslips were made.
    const QString id = payslip({.earnings = 500, .deductions = 0, .advance = 0, .loan = 0, .tax = 0});
    // The helper's payslip is changed to a daily one here, so that recalculation meets the pay
    // type it has to work with.
    PayrollRecordsCompanion oneDay;
    oneDay.payslipType = QStringLiteral("daily");
    db().payrollRecords().update(oneDay, QStringLiteral("\"id\" = ?"), {id});
    // Two days present and one late; a late day is paid like a present one.
    for (int day : {4, 5, 6})
        db().attendanceRecords().insert(AttendanceRecordsCompanion::insert(
            attendanceRecordId(QStringLiteral("emp-1"), QDate(2024, 3, day)), tenant, QStringLiteral("emp-1"),
            QStringLiteral("shift-day"), at(2024, 3, day), day == 6 ? QStringLiteral("late") : QStringLiteral("present")));
    // The absence and, below it, the day in April must both stay out of the pay. Counting either
    // would add 500.
    db().attendanceRecords().insert(AttendanceRecordsCompanion::insert(attendanceRecordId(QStringLiteral("emp-1"), QDate(2024, 3, 7)),
                                                                       tenant, QStringLiteral("emp-1"), QStringLiteral("shift-day"),
                                                                       at(2024, 3, 7), QStringLiteral("absent")));
    db().attendanceRecords().insert(AttendanceRecordsCompanion::insert(attendanceRecordId(QStringLiteral("emp-1"), QDate(2024, 4, 1)),
                                                                       tenant, QStringLiteral("emp-1"), QStringLiteral("shift-day"),
                                                                       at(2024, 4, 1), QStringLiteral("present")));
    auto annual = LeaveTypesCompanion::insert(QStringLiteral("lt-annual"), tenant, QStringLiteral("Annual"));
    db().leaveTypes().insert(annual);
    auto unpaid = LeaveTypesCompanion::insert(QStringLiteral("lt-unpaid"), tenant, QStringLiteral("Unpaid"));
    unpaid.isPaid = false;
    db().leaveTypes().insert(unpaid);
    // One approved day of each type. The loop's id hides the payslip id of the same name, which is
    // used again after the loop.
    for (const auto& [id, type, day] : {std::tuple{"lr-1", "lt-annual", 11}, std::tuple{"lr-2", "lt-unpaid", 12}}) {
        auto request = LeaveRequestsCompanion::insert(QString::fromLatin1(id), tenant, QStringLiteral("emp-1"), QString::fromLatin1(type),
                                                      at(2024, 3, day), at(2024, 3, day), 1);
        request.status = QStringLiteral("approved");
        db().leaveRequests().insert(request);
    }

    const PayrollRecomputed fresh = payroll().recomputeFromRecords(id);
    // The unpaid day is reported as 1 with an amount of 0. Deducting it would charge the employee
    // for a day that is not in the basic pay.
    EXPECT_EQ(fresh, (PayrollRecomputed{0.0, 0.0, 0, 1})) << "an unpaid day costs nothing more: it was not worked";
    const PayrollRecord after = *db().payrollRecords().findByKey(id);
    // (3 + 1) × 500 = 2000, in place of the single 500 stored before.
    EXPECT_EQ(after.basicSalary, 2000) << "three days worked and one of paid leave";
    EXPECT_EQ(after.earnings, 2000);
    EXPECT_EQ(after.taxDeduction, 200) << "10 % of the days' pay, not of one day's wage";
    EXPECT_EQ(after.deductions, 200 + 1500) << "tax and the loan instalment";
    // 2000 − 200 − 1500 leaves 300. Against the old 500 the same tax and instalment would have
    // exceeded the pay.
    EXPECT_GE(payrollNet(after), 0);
}

TEST_F(PayrollUpkeepTest, AManualCorrectionRewritesTheAccrualUnlessItIsRefused)
{
    const QString id = payslip({});
    post(id);
    // The amounts are given as totals; how much of the 3000 is advance, loan or tax is not said
    // and has to be worked out when the accrual is rewritten.
    payroll().updateAmounts(id, QStringLiteral("  agreed with Karim  "), 30000, 3000);
    const PayrollRecord corrected = *db().payrollRecords().findByKey(id);
    EXPECT_EQ(corrected.deductions, 3000);
    EXPECT_EQ(corrected.note, QStringLiteral("agreed with Karim"));
    // No tax line is left and the loan credit is 1000, since the lower deductions are used up
    // before tax is reached. The rest, 30000 − 1000 = 29000, goes to 2050, so debit and credit
    // still agree.
    EXPECT_EQ(lines(id), (std::vector<Line>{{"5100", 30000, 0}, {"2050", 0, 29000}, {"1250", 0, 1000}}));
    EXPECT_EQ(outbox().back().table, QStringLiteral("payroll_records"));
    payroll().updateAmounts(id, QStringLiteral(" "), 30000, 3000);
    EXPECT_EQ(db().payrollRecords().findByKey(id)->note, std::nullopt) << "a blank note is none";

    // Taken after the accepted corrections, so the refusals that follow are compared with a
    // settled state.
    const Counts before = counts();
    struct Case {
        const char* name;
        double earnings, deductions;
    };
    // One value is negative in each case, and a single cent below zero is enough to be refused.
    const Case negative[] = {{"negative earnings", -1, 0}, {"negative deductions", 100, -0.01}};
    for (const Case& c : negative) {
        try {
            payroll().updateAmounts(id, std::nullopt, c.earnings, c.deductions);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DomainInputError& error) {
            EXPECT_EQ(error.key(), QStringLiteral("payrollAmountsNegative")) << c.name;
            EXPECT_TRUE(saysWhyInDari(error)) << c.name;
        }
    }
    setStatus(id, "paid");
    EXPECT_THROW(payroll().updateAmounts(id, std::nullopt, 1, 0), PayrollAlreadyPaidException);
    // Set back to unpaid so that the closed year is the one reason left for the next refusal.
    setStatus(id, "unpaid");
    closeYear2024();
    EXPECT_THROW(payroll().updateAmounts(id, std::nullopt, 1, 0), ClosedPeriodException);
    EXPECT_EQ(counts(), before);
    // An update would not change the row counts, so the earnings are read as well to show that no
    // refused amount was stored.
    EXPECT_EQ(db().payrollRecords().findByKey(id)->earnings, 30000);
}
