/*
 * Exercises the journal entry that recognises a payslip's salary cost, from the first posting
 * through corrections, removal and the two repair passes. A typical test stores a payslip, posts
 * it, then compares the ledger lines and the queued sync records with exact expected values. The
 * entry's id is derived from the payslip's id, so a second posting finds and rewrites the first
 * entry. Several tests change rows directly in the database between postings to create states the
 * posting code must cope with, and the order of those changes matters.
 */
#include "payroll_book_fixture.h"
#include "session/business_opening.h"

#include <cmath>

using namespace payroll_test;

// The empty subclass gives these tests their own suite name while the database, tenant and helpers
// come from the base fixture. GoogleTest builds a new fixture object for each test, so members do
// not carry over from one to the next.
class PayrollAccrualTest : public PayrollBookTest {};

TEST_F(PayrollAccrualTest, APayslipsAccrualSplitsOffTheLoanAndTheTaxToTheCent)
{
    const QString id = payslip({});
    post(id);
    // The debit equals the sum of the credits: 27000 payable + 1500 loan + 1000 tax = 29500. The
    // comparison is on a vector, so the order of the lines counts too.
    EXPECT_EQ(lines(id), (std::vector<Line>{{"5100", 29500, 0}, {"2050", 0, 27000}, {"1250", 0, 1500}, {"2060", 0, 1000}}));
    const auto entry = db().journalEntries().findByKey(payrollAccrualJournalId(id));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->tenantId, tenant);
    EXPECT_EQ(entry->referenceId, id);
    EXPECT_EQ(entry->referenceType, QStringLiteral("payroll_accrual"));
    EXPECT_EQ(entry->description, QStringLiteral("Payroll: Karim Ahmadi")) << "the name trimmed";
    EXPECT_EQ(entry->entryDate, at(2024, 3, 10, 23, 59, 59));
    // The fourth argument is the account's normal side, not the side posted. The loan account 1250
    // is therefore marked "debit" although its 1500 is a credit that reduces what the employee
    // owes.
    const QString linesJson = QStringList{payloadLine("5100", "Salaries & Wages", "expense", "debit", "29500.0", "0.0"),
                                          payloadLine("2050", "Salaries Payable", "liability", "credit", "0.0", "27000.0"),
                                          payloadLine("1250", "Employee Loans Receivable", "asset", "debit", "0.0", "1500.0"),
                                          payloadLine("2060", "Salary Tax Payable", "liability", "credit", "0.0", "1000.0")}
                                  .join(QLatin1Char(','));
    // One record carries the entry together with its lines. Comparing the complete outbox also
    // rules out separate records for the lines.
    EXPECT_EQ(outbox(), (std::vector<Outbox>{{tenant, "journal_entries", payrollAccrualJournalId(id), "create",
                                               journalPayload(id, "2024-03-10T23:59:59.000", linesJson)}}));
}

TEST_F(PayrollAccrualTest, ACorrectionRewritesTheLinesWithoutATaxLine)
{
    // With no tax from the start, the account check further down can show that 2060 was not
    // created on either posting.
    const QString id = payslip({.tax = 0});
    post(id);
    setFigures(id, 3000);
    post(id);
    // The corrected entry still balances: 29000 + 1000 = 30000. Lines left over from the first
    // posting would appear here as extra elements.
    EXPECT_EQ(lines(id), (std::vector<Line>{{"5100", 30000, 0}, {"2050", 0, 29000}, {"1250", 0, 1000}}));
    EXPECT_EQ(coaCount("2060"), 0) << "no tax part, no tax account looked up";
    // The correction reuses the entry, so the count stays at one and the second sync record is an
    // update under the same id.
    EXPECT_EQ(db().journalEntries().count(), 1);
    const auto records = outbox();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().operation, QStringLiteral("update"));
    EXPECT_EQ(records.back().recordId, payrollAccrualJournalId(id));
}

TEST_F(PayrollAccrualTest, AForeignPayslipPostsAtTheRateOfItsFirstPosting)
{
    // Each case pairs a currency with the lines expected in base currency. At rate 70 the 29500
    // expense becomes 2,065,000; the other three cases leave the figures unscaled.
    struct Case {
        const char* name;
        std::optional<QString> currency;
        std::vector<Line> expected;
    };
    const Case cases[] = {
        {"rate 70", QStringLiteral("cur-usd"),
         {{"5100", 29500 * 70.0, 0}, {"2050", 0, 27000 * 70.0}, {"1250", 0, 1500 * 70.0}, {"2060", 0, 1000 * 70.0}}},
        {"the base currency", QStringLiteral("cur-afn"), {{"5100", 29500, 0}, {"2050", 0, 27000}, {"1250", 0, 1500}, {"2060", 0, 1000}}},
        {"a rate of 0 counts as 1", QStringLiteral("cur-pkr"),
         {{"5100", 29500, 0}, {"2050", 0, 27000}, {"1250", 0, 1500}, {"2060", 0, 1000}}},
        {"an unknown currency counts as 1", QStringLiteral("cur-xxx"),
         {{"5100", 29500, 0}, {"2050", 0, 27000}, {"1250", 0, 1500}, {"2060", 0, 1000}}},
    };
    int employee = 0;
    for (const Case& c : cases) {
        // A separate employee per case gives each payslip its own record id. The counter is raised
        // before use, so the dollar case belongs to emp-1, which the correction below relies on.
        const QString id = payslip({.currency = c.currency}, QStringLiteral("emp-%1").arg(++employee));
        post(id);
        EXPECT_EQ(lines(id), c.expected) << c.name;
    }

    // The dollar's rate moves to 75 before the dollar payslip is corrected and posted again.
    CurrenciesCompanion rate;
    rate.exchangeRate = 75.0;
    db().currencies().update(rate, QStringLiteral("\"id\" = ?"), {QStringLiteral("cur-usd")});
    const QString dollars = payrollRecordId(QStringLiteral("emp-1"), QStringLiteral("gregorian"), 2024, 3);
    setFigures(dollars, 3000);
    post(dollars);
    // The rate stored with the first posting wins: 30000 × 70 = 2,100,000, where today's 75 would
    // give 2,250,000. The new figures also leave no tax part, so the earlier 2060 line disappears.
    EXPECT_EQ(lines(dollars), (std::vector<Line>{{"5100", 30000 * 70.0, 0}, {"2050", 0, 29000 * 70.0}, {"1250", 0, 1000 * 70.0}}));
    for (const JournalLine& line : db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"),
                                                                    .args = {payrollAccrualJournalId(dollars)}})) {
        EXPECT_EQ(line.currencyId, QStringLiteral("cur-usd"));
        EXPECT_EQ(line.exchangeRateAtEntry, 70.0);
        ASSERT_TRUE(line.originalAmount);
        // One side of every line is zero, so debit + credit is simply the posted amount. For the
        // expense line, 30000 dollars × 70 gives 2,100,000.
        EXPECT_DOUBLE_EQ(*line.originalAmount * 70.0, line.debit + line.credit);
    }
    // A payslip never posted takes today's rate.
    const QString fresh = payslip({.currency = QStringLiteral("cur-usd")}, QStringLiteral("emp-9"));
    post(fresh);
    EXPECT_EQ(lines(fresh).front(), (Line{"5100", 29500 * 75.0, 0}));
}

TEST_F(PayrollAccrualTest, EveryLineIsAWholeNumberOfCentsAndTheEntryBalances)
{
    // Thirds of a cent at a rate with many decimals.
    auto odd = CurrenciesCompanion::insert(QStringLiteral("cur-odd"), tenant, QStringLiteral("EUR"), QStringLiteral("€"),
                                           QStringLiteral("Euro"));
    odd.exchangeRate = 76.123457;
    db().currencies().insert(odd);
    // The three parts add up to the deductions: 111.11 + 111.11 + 111.12 = 333.34. The whole
    // 1000.01 of earnings therefore remains as expense.
    const QString id = payslip({.earnings = 1000.01, .deductions = 333.34, .advance = 111.11, .loan = 111.11, .tax = 111.12,
                                .currency = QStringLiteral("cur-odd")});
    post(id);
    double debits = 0.0;
    double credits = 0.0;
    const auto written = lines(id);
    ASSERT_EQ(written.size(), 4u);
    for (const Line& line : written) {
        // Rounding an amount that is already in whole cents must give it back. An unrounded
        // 76124.2182 would fail here, while 76124.22 passes.
        EXPECT_DOUBLE_EQ(std::round(line.debit * 100) / 100, line.debit) << line.code.toStdString();
        EXPECT_DOUBLE_EQ(std::round(line.credit * 100) / 100, line.credit) << line.code.toStdString();
        debits += line.debit;
        credits += line.credit;
    }
    // Sums of binary fractions can differ in the last digits, so a tiny tolerance is allowed. It
    // is far below one cent, so a real rounding gap between the sides would still fail.
    EXPECT_NEAR(debits, credits, 1e-6);
    EXPECT_DOUBLE_EQ(written.front().debit, 76124.22) << "1000.01 × 76.123457 to the cent";
    EXPECT_DOUBLE_EQ(written.at(2).credit, 8458.08) << "111.11 × 76.123457 to the cent";
}

TEST_F(PayrollAccrualTest, NothingToAccrueRemovesTheEntryWithOneDeleteRecord)
{
    // Earnings of 1000 less deductions of 1000 leave no expense, and there is no advance, loan or
    // tax part to add back.
    const QString id = payslip({.earnings = 1000, .deductions = 1000, .advance = 0, .loan = 0, .tax = 0});
    post(id);
    EXPECT_EQ(db().journalEntries().count(), 0);
    EXPECT_TRUE(outbox().empty()) << "no entry existed, nothing is queued";

    const QString later = payslip({}, QStringLiteral("emp-2"));
    post(later);
    setFigures(later, 0);
    // Earnings are cleared separately because the payslip must reach zero altogether before the
    // next posting. That posting then has an existing entry to remove.
    PayrollRecordsCompanion zero;
    zero.earnings = 0.0;
    db().payrollRecords().update(zero, QStringLiteral("\"id\" = ?"), {later});
    post(later);
    EXPECT_EQ(db().journalEntries().count(), 0);
    EXPECT_EQ(db().journalLines().count(), 0);
    const auto records = outbox();
    // The two records are the create from the first posting and the delete from the second. The
    // delete payload holds nothing but the id.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back(), (Outbox{tenant, "journal_entries", payrollAccrualJournalId(later), "delete",
                                      QStringLiteral("{\"id\":\"%1\"}").arg(payrollAccrualJournalId(later))}));
}

TEST_F(PayrollAccrualTest, PostingTwiceKeepsTheIdAndTheFirstCreationTime)
{
    const QString id = payslip({});
    post(id);
    // Backdating the creation time makes it distinguishable from the time of the second posting.
    // Without this, a rewritten timestamp could pass unnoticed.
    JournalEntriesCompanion older;
    older.createdAt = at(2024, 3, 10, 14, 21);
    db().journalEntries().update(older, QStringLiteral("\"id\" = ?"), {payrollAccrualJournalId(id)});
    // The line ids are captured before the second posting, because that posting replaces the rows.
    const auto firstLines = db().journalLines().select(Query{});
    post(id);
    const auto entries = db().journalEntries().select(Query{});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().id, payrollAccrualJournalId(id));
    EXPECT_EQ(entries.front().createdAt, at(2024, 3, 10, 14, 21));
    const auto secondLines = db().journalLines().select(Query{});
    ASSERT_EQ(secondLines.size(), 4u);
    QSet<QString> firstIds;
    for (const JournalLine& line : firstLines)
        firstIds.insert(line.id);
    for (const JournalLine& line : secondLines)
        EXPECT_FALSE(firstIds.contains(line.id)) << "a fresh set of lines";
    EXPECT_EQ(lines(id), (std::vector<Line>{{"5100", 29500, 0}, {"2050", 0, 27000}, {"1250", 0, 1500}, {"2060", 0, 1000}}));
}

TEST_F(PayrollAccrualTest, TheBackfillPostsOnlyMissingEntriesAndCountsWhatItWrote)
{
    // Three payslips without entries: an ordinary one, one with nothing to accrue, and a March
    // payslip created on 3 April. Only the first and third produce entries, hence the count of 2.
    payslip({});
    payslip({.earnings = 0, .deductions = 0, .advance = 0, .loan = 0, .tax = 0}, QStringLiteral("emp-2"));
    payslip({.created = at(2024, 4, 3, 9, 0)}, QStringLiteral("emp-3"));
    EXPECT_EQ(backfillPayrollAccruals(db()), 2);
    EXPECT_EQ(db().journalEntries().count(), 2);
    // A payslip created after its month has ended is dated to the last day of that month, so the
    // March cost stays in March.
    EXPECT_EQ(db().journalEntries().findByKey(payrollAccrualJournalId(payrollRecordId("emp-3", "gregorian", 2024, 3)))->entryDate,
              at(2024, 3, 31));
    EXPECT_EQ(backfillPayrollAccruals(db()), 0) << "a zero-amount payslip is not counted again";
    EXPECT_EQ(healPayrollAccrualDates(db()), 0) << "the backfill's entries already follow the rule";
}

TEST_F(PayrollAccrualTest, TheHealMovesEntriesToTheRulesDateOnce)
{
    const QString id = payslip({});
    post(id);
    const QString gone = payslip({}, QStringLiteral("emp-2"));
    post(gone);
    // Both entries are moved to the end of March, away from the 10 March date the rule gives.
    // Deleting the second payslip afterwards leaves an entry whose correct date can no longer be
    // worked out.
    JournalEntriesCompanion wrong;
    wrong.entryDate = at(2024, 3, 31, 23, 59, 59);
    db().journalEntries().update(wrong, QStringLiteral("1 = 1"), {});
    db().payrollRecords().deleteByKey(gone);
    // The count is taken after both postings, so the single extra record below can only come from
    // the heal.
    const size_t queued = outbox().size();

    EXPECT_EQ(healPayrollAccrualDates(db()), 1) << "an entry without its payslip is left alone";
    EXPECT_EQ(db().journalEntries().findByKey(payrollAccrualJournalId(id))->entryDate, at(2024, 3, 10, 23, 59, 59));
    EXPECT_EQ(db().journalEntries().findByKey(payrollAccrualJournalId(gone))->entryDate, at(2024, 3, 31, 23, 59, 59));
    const auto records = outbox();
    ASSERT_EQ(records.size(), queued + 1);
    EXPECT_EQ(records.back().recordId, payrollAccrualJournalId(id));
    EXPECT_EQ(QJsonDocument::fromJson(records.back().payload.toUtf8()).object().value("entry_date").toString(),
              QStringLiteral("2024-03-10T23:59:59.000"));
    EXPECT_EQ(lines(id).size(), 4u) << "the lines stay";
    EXPECT_EQ(healPayrollAccrualDates(db()), 0);
}

TEST_F(PayrollAccrualTest, AClosedYearIsRefusedToUsersAndLeftAloneByTheRepairs)
{
    const QString posted = payslip({});
    post(posted);
    const QString missing = payslip({}, QStringLiteral("emp-2"));
    // The date of 20 March differs from the rule's 10 March, and the second payslip has no entry.
    // Each repair would thus have work to do if the year were open, which gives the zero results
    // below their meaning.
    JournalEntriesCompanion wrong;
    wrong.entryDate = at(2024, 3, 20);
    db().journalEntries().update(wrong, QStringLiteral("1 = 1"), {});
    closeYear2024();
    // The counts are taken after closing the year, so rows written by the closing itself do not
    // disturb the comparison.
    const qint64 entries = db().journalEntries().count();
    const qint64 lineCount = db().journalLines().count();
    const qint64 queued = db().syncRecords().count();

    PayrollService service(db(), tenant);
    // The guard refuses both a payslip that already has an entry and one that would get its first.
    EXPECT_THROW(service.assertAccrualOpen(*db().payrollRecords().findByKey(posted)), ClosedPeriodException);
    EXPECT_THROW(service.assertAccrualOpen(*db().payrollRecords().findByKey(missing)), ClosedPeriodException);
    EXPECT_EQ(backfillPayrollAccruals(db()), 0);
    EXPECT_EQ(healPayrollAccrualDates(db()), 0);
    EXPECT_EQ(db().journalEntries().count(), entries);
    EXPECT_EQ(db().journalLines().count(), lineCount);
    EXPECT_EQ(db().syncRecords().count(), queued);
    EXPECT_EQ(db().journalEntries().findByKey(payrollAccrualJournalId(posted))->entryDate, at(2024, 3, 20));

    // An entry in an open year is never moved into the closed one.
    FiscalYearsCompanion reopened;
    reopened.isClosed = false;
    db().fiscalYears().update(reopened, QStringLiteral("1 = 1"), {});
    // The entry now sits in January 2025 while the rule still asks for 10 March 2024. The heal
    // must look at the target date as well as the current one, since only the target falls in the
    // closed year.
    JournalEntriesCompanion inNextYear;
    inNextYear.entryDate = at(2025, 1, 2);
    db().journalEntries().update(inNextYear, QStringLiteral("1 = 1"), {});
    FiscalYearsCompanion closed;
    closed.isClosed = true;
    db().fiscalYears().update(closed, QStringLiteral("1 = 1"), {});
    EXPECT_EQ(healPayrollAccrualDates(db()), 0);
    EXPECT_EQ(db().journalEntries().findByKey(payrollAccrualJournalId(posted))->entryDate, at(2025, 1, 2));
}

TEST_F(PayrollAccrualTest, OpeningTheBusinessRunsBothRepairs)
{
    const QString id = payslip({});
    QList<OpeningStep> payrollSteps;
    for (const OpeningStep& step : openingSteps()) {
        if (step.name == QStringLiteral("backfillPayrollAccruals") || step.name == QStringLiteral("healPayrollAccrualDates"))
            payrollSteps << step;
    }
    // Steps are picked by name, so a renamed or dropped step would otherwise leave a shorter list
    // that still runs without complaint.
    ASSERT_EQ(payrollSteps.size(), 2);
    EXPECT_TRUE(runOpeningSteps(db(), payrollSteps).isEmpty());
    // The test does not post the payslip itself, so these lines come from the backfill step.
    EXPECT_EQ(lines(id), (std::vector<Line>{{"5100", 29500, 0}, {"2050", 0, 27000}, {"1250", 0, 1500}, {"2060", 0, 1000}}));
}
