/*
 * Pins down the results of accounting functions for ids, ledger signs, chart codes, currencies,
 * fiscal years, reminders and stored files, using written-out inputs and expected values. Most
 * tests are tables: a local Case struct holds the inputs and the expected result, one loop
 * compares them, and the case name is streamed into the message so that a failure names its row.
 * The tests share no state and may run in any order. Current moments, existing names and stored
 * rows are passed in as arguments, so no test here reads the clock or a database.
 */
#include "domain/accounting/accounting_rules.h"
#include "qstring_printer.h"

#include <QTime>

#include <gtest/gtest.h>

namespace {

// Builds a local-time moment, since no time zone is passed to QDateTime. Left-out time parts mean
// midnight, which matters below: at(2025, 12, 31) as a fiscal year end stands for the whole day,
// while at(2025, 12, 31, 12) is taken literally as noon.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

// The expected ids are spelled out instead of being joined from their parts, so a changed prefix,
// separator or part order fails here. Ids are derived, not drawn at random, so two devices that
// work on the same balance or closing arrive at the same key; a change of form would give existing
// records a second id.
TEST(ComposedIds, EveryDeviceDerivesTheSameIdFromTheSameParts)
{
    struct Case {
        const char* name;
        // Holds the finished result: the id functions run while the table is being built, and the
        // loop only compares.
        QString id;
        const char* expected;
    };
    const Case cases[] = {
        {"a running balance is crb_ with entity type, entity and currency", currencyRunningBalanceId("customer", "acc-1", "usd"),
         "crb_customer_acc-1_usd"},
        {"a credit-limit row is cb_ with the account type, _credit_, account and currency",
         creditLimitBalanceId("vendor", "acc-2", "afn"), "cb_vendor_credit_acc-2_afn"},
        {"a bank credit-limit row follows the same form", creditLimitBalanceId("bank", "b1", "eur"), "cb_bank_credit_b1_eur"},
        {"a credit-limit entity type is the account type with _credit", creditLimitEntityType("customer"), "customer_credit"},
        {"a payroll accrual entry is je_payroll_accrual_ with the record id",
         payrollAccrualJournalEntryId("pay_e1_gregorian_2025_03"), "je_payroll_accrual_pay_e1_gregorian_2025_03"},
        {"a depot stock-in entry is je_depot_in_ with its id", depotStockInJournalEntryId("in-7"), "je_depot_in_in-7"},
        {"a depot stock-out entry is je_depot_out_ with its id", depotStockOutJournalEntryId("out-7"), "je_depot_out_out-7"},
        {"a closing keeps the former end under fy_original_end_", fiscalYearOriginalEndKey("fy1"), "fy_original_end_fy1"},
        {"a closing keeps its profit distribution under fy_profit_distribution_", fiscalYearProfitDistributionKey("fy1"),
         "fy_profit_distribution_fy1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, QString::fromUtf8(c.expected)) << c.name;
}

// The normal side is the one that increases a balance. The suffixed type customer_credit, which
// creditLimitEntityType produces, is debit-normal like customer itself; the suffix does not turn
// it into a credit type.
TEST(PartyTypes, EachTypeHasItsNormalSide)
{
    struct Case {
        const char* type;
        NormalSide side;
    };
    const Case cases[] = {
        {"cash", NormalSide::Debit},          {"bank", NormalSide::Debit},
        {"customer", NormalSide::Debit},      {"vendor", NormalSide::Credit},
        {"loan", NormalSide::Credit},         {"shareholder", NormalSide::Credit},
        {"other_income", NormalSide::Credit}, {"customer_credit", NormalSide::Debit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalSideOf(c.type), c.side) << c.type;
        // Ties the yes/no function to the enum one, so the two cannot disagree about a listed
        // type. A new party type needs the same answer from both.
        EXPECT_EQ(isCreditNormalLedgerEntity(c.type), c.side == NormalSide::Credit) << c.type;
    }
}

// A posting on the normal side of its entity type adds its amount and one on the other side
// subtracts it. For a vendor, a credit of 100 gives +100 and a debit of 30 gives -30, so the
// balance is 70; the same two postings for a customer would give -70.
TEST(PartyTypes, RunningBalancesSumTheSignedEffectsOfTheirPostings)
{
    struct Posting {
        const char* direction;
        double amount;
    };
    struct Case {
        const char* name;
        const char* entityType;
        QList<Posting> postings;
        double balance;
    };
    // The direction is matched exactly, including its case. "Debit" with a capital is not "debit",
    // so it is read as a credit, and 40 on debit-normal cash becomes -40.
    const Case cases[] = {
        {"a customer debited 100 and credited 30 owes 70", "customer", {{"debit", 100}, {"credit", 30}}, 70},
        {"a vendor credited 100 and debited 30 is owed 70", "vendor", {{"credit", 100}, {"debit", 30}}, 70},
        {"a loan debited 100 stands at -100", "loan", {{"debit", 100}}, -100},
        {"an opening credit of 500 for a customer is -500", "customer", {{"credit", 500}}, -500},
        {"an opening credit of 500 for a vendor is 500", "vendor", {{"credit", 500}}, 500},
        {"any direction other than debit counts as credit", "cash", {{"Debit", 40}}, -40},
        {"taking a document's rows off again returns to zero", "shareholder", {{"credit", 90}, {"debit", 90}}, 0},
    };
    for (const Case& c : cases) {
        double balance = 0.0;
        // The balance starts at zero and adds up deltas alone, so reversing a document means
        // posting the same amounts in the opposite direction: 90 - 90 = 0 in the last row.
        for (const Posting& posting : c.postings)
            balance += signedLedgerDelta(c.entityType, posting.direction, posting.amount);
        EXPECT_DOUBLE_EQ(balance, c.balance) << c.name;
    }
}

// Legacy words are translated and current words pass through unchanged, so applying the
// translation to a value that is already current does no harm.
TEST(PartyTypes, LegacyWordsReadAsTheCurrentVocabulary)
{
    EXPECT_EQ(currentPartyType("supplier"), "vendor");
    EXPECT_EQ(currentPartyType("customer"), "customer");
    EXPECT_EQ(currentLedgerEntityType("supplier"), "vendor");
    // The ledger variant also has to translate the word in front of the _credit suffix. Without
    // that, limit rows of a former supplier would stay under a different entity type than those of
    // a vendor.
    EXPECT_EQ(currentLedgerEntityType("supplier_credit"), "vendor_credit");
    EXPECT_EQ(currentLedgerEntityType("bank_credit"), "bank_credit");
    EXPECT_EQ(currentChartAccountType("revenue"), "income");
    EXPECT_EQ(currentChartAccountType("expense"), "expense");
}

TEST(PartyTypes, EachTypeHangsUnderItsParentChartAccount)
{
    struct Case {
        const char* type;
        const char* code;
        const char* name;
        const char* chartType;
        const char* nature;
    };
    const Case cases[] = {
        {"cash", "1000", "Cash", "asset", "debit"},
        {"bank", "1100", "Bank Account", "asset", "debit"},
        {"customer", "1200", "Accounts Receivable", "asset", "debit"},
        {"vendor", "2000", "Accounts Payable", "liability", "credit"},
        {"loan", "2100", "Short-term Loans", "liability", "credit"},
        {"shareholder", "3000", "Owner's Capital", "equity", "credit"},
        {"other_income", "4200", "Other Income", "income", "credit"},
    };
    for (const Case& c : cases) {
        // The result is empty for an unknown type, so the ASSERT below must come before the first
        // dereference; an EXPECT would carry on and read an empty optional.
        const auto parent = partyParentChartAccount(c.type);
        ASSERT_TRUE(parent) << c.type;
        EXPECT_EQ(parent->code, c.code) << c.type;
        EXPECT_EQ(parent->nameEn, QString::fromUtf8(c.name)) << c.type;
        EXPECT_EQ(parent->accountType, c.chartType) << c.type;
        EXPECT_EQ(parent->accountNature, c.nature) << c.type;
    }
    // Lookup does not translate. A stored "supplier" has to go through currentPartyType first,
    // which gives "vendor" and with it the parent 2000.
    EXPECT_FALSE(partyParentChartAccount("supplier")) << "a legacy type has no parent of its own";
}

TEST(ChartAccounts, ChildCodesCountOnFromTheParentsChildrenAndReadBackToTheirRoot)
{
    // The second argument is the number of children that already exist, and the new suffix is one
    // more: 2 children give -3, none gives -1.
    EXPECT_EQ(childAccountCode("1200", 2), "1200-3");
    EXPECT_EQ(childAccountCode("5600", 0), "5600-1");
    EXPECT_EQ(rootAccountCode("1200-3"), 1200);
    EXPECT_EQ(rootAccountCode("4300"), 4300);
    // Only the part before the first dash counts, however deep the code is nested: 5000-12-1 reads
    // back as 5000. A first part that is not a number gives no root.
    EXPECT_EQ(rootAccountCode("5000-12-1"), 5000);
    EXPECT_FALSE(rootAccountCode("abc-1"));
}

// A debit nature gives debit minus credit, 300 - 100 = 200, and a credit nature the reverse, 100 -
// 300 = -200. The function sees the nature but not the account type, so a contra asset comes out
// right only when its own credit nature is passed and not the usual one of assets.
TEST(ChartAccounts, TheBalanceCountsOnTheAccountsNature)
{
    EXPECT_DOUBLE_EQ(chartAccountBalance("debit", 300, 100), 200);
    EXPECT_DOUBLE_EQ(chartAccountBalance("credit", 300, 100), -200);
    EXPECT_DOUBLE_EQ(chartAccountBalance("credit", 100, 300), 200) << "a contra asset counts credits as positive";
}

// The line goes on the smaller side and carries the difference, so both sides are equal
// afterwards. With 95 debited and 100 credited, a debit of 5 on account 4300 closes the gap.
TEST(ChartAccounts, AVoucherGetsAnExchangeLineOnlyBeyondFourThousandths)
{
    struct Case {
        const char* name;
        double debitSide;
        double creditSide;
        // An empty value means that this side of the line must be 0. When both are empty, no line
        // may be produced at all.
        std::optional<double> debit;
        std::optional<double> credit;
    };
    // In binary, 100.004 - 100.0 is only close to 0.004, so the second row also checks that
    // representation error does not push a difference at the threshold over it.
    const Case cases[] = {
        {"equal sides need no line", 100.0, 100.0, std::nullopt, std::nullopt},
        {"a difference of 0.004 is left alone", 100.004, 100.0, std::nullopt, std::nullopt},
        {"a larger debit side is balanced by a credit", 100.01, 100.0, std::nullopt, 0.01},
        {"a larger credit side is balanced by a debit", 95.0, 100.0, 5.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto line = exchangeDifferenceLine(c.debitSide, c.creditSide);
        // Rows that expect no line end here, because the checks further down dereference the
        // result.
        if (!c.debit && !c.credit) {
            EXPECT_FALSE(line) << c.name;
            continue;
        }
        ASSERT_TRUE(line) << c.name;
        EXPECT_EQ(line->accountCode, "4300") << c.name;
        // A tolerance is needed because 100.01 - 100.0 is not exactly 0.01; the subtraction loses
        // more precision than EXPECT_DOUBLE_EQ would accept.
        EXPECT_NEAR(line->debit, c.debit.value_or(0.0), 1e-9) << c.name;
        EXPECT_NEAR(line->credit, c.credit.value_or(0.0), 1e-9) << c.name;
    }
}

// The rate is the number of base units for one unit of the currency, so going to the base
// multiplies, 100 * 70 = 7000, and coming back divides. A rate of 0 would make the division
// infinite, so the amount is returned as it stands.
TEST(Currencies, AmountsConvertAtTheStoredRate)
{
    EXPECT_DOUBLE_EQ(amountInBase(100, 70.0), 7000);
    EXPECT_DOUBLE_EQ(amountInBase(100, 1.0), 100);
    EXPECT_DOUBLE_EQ(amountInBase(250, std::nullopt), 250) << "a NULL rate counts as 1";
    EXPECT_DOUBLE_EQ(amountFromBase(7000, 70.0), 100);
    EXPECT_DOUBLE_EQ(amountFromBase(7000, 0.0), 7000) << "reports divide only by a rate other than 0";
}

// The choice runs in stages. If any row is flagged, only flagged rows compete: rate 1 comes first,
// then the older time, then the smaller id. If none is flagged, a single row wins whatever its
// rate, and among several rows only a unique rate of exactly 1 does. Anything else leaves the
// table without a base, because guessing would change the meaning of stored rates.
TEST(Currencies, TheBaseIsChosenAmongFlaggedRowsThenByTheFallback)
{
    const QDateTime older = at(2025, 1, 1);
    const QDateTime newer = at(2025, 6, 1);
    struct Case {
        const char* name;
        // Each candidate lists its id, rate, base flag and the time used to break ties, in that
        // order.
        QList<CurrencyCandidate> rows;
        std::optional<QString> base;
        // True only when the winner was not flagged yet and the flag has to be stored, as happens
        // with the fallback choices.
        bool needsFlag;
        // Ids of the other flagged rows, whose flag has to be removed so that one base remains. In
        // the first row new1 wins by its rate and old70 is listed here, although old70 is older.
        QStringList flagsToClear;
    };
    // The rate is compared exactly, with no tolerance: 1.0000001 does not count as 1, so that
    // table has no base. Two rows of rate 1 without a flag are a tie that neither time nor id
    // resolves, unlike a tie between flagged rows.
    const Case cases[] = {
        {"a flagged row of rate 1 wins over an older flagged row of rate 70",
         {{"old70", 70.0, true, older}, {"new1", 1.0, true, newer}},
         QString("new1"),
         false,
         {"old70"}},
        {"with both rates 1 the older flagged row wins",
         {{"a", 1.0, true, newer}, {"b", 1.0, true, older}},
         QString("b"),
         false,
         {"a"}},
        {"with neither rate 1 the older flagged row wins",
         {{"a", 70.0, true, newer}, {"b", 3.0, true, older}},
         QString("b"),
         false,
         {"a"}},
        {"with equal times the smaller id wins", {{"z", 1.0, true, older}, {"m", 1.0, true, older}}, QString("m"), false, {"z"}},
        {"an unflagged row is never picked while a flagged one exists",
         {{"flagged", 70.0, true, newer}, {"unit", 1.0, false, older}},
         QString("flagged"),
         false,
         {}},
        {"a single unflagged row becomes the base and is stored flagged",
         {{"only", 70.0, false, older}},
         QString("only"),
         true,
         {}},
        {"with no flag the only row of rate exactly 1 becomes the base",
         {{"a", 70.0, false, older}, {"b", 1.0, false, older}, {"c", 0.5, false, older}},
         QString("b"),
         true,
         {}},
        {"with no flag and two rows of rate 1 there is no base",
         {{"a", 1.0, false, older}, {"b", 1.0, false, older}, {"c", 70.0, false, older}},
         std::nullopt,
         false,
         {}},
        {"with no flag and no row of rate 1 there is no base",
         {{"a", 70.0, false, older}, {"b", 1.0000001, false, older}},
         std::nullopt,
         false,
         {}},
        {"an empty table has no base", {}, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        const auto choice = chooseBaseCurrency(c.rows);
        // Comparing presence first keeps both dereferences below valid. For rows without a base
        // the loop then moves on, so their needsFlag and flagsToClear values in the table are not
        // compared.
        ASSERT_EQ(choice.has_value(), c.base.has_value()) << c.name;
        if (!choice)
            continue;
        EXPECT_EQ(choice->id, *c.base) << c.name;
        EXPECT_EQ(choice->needsFlag, c.needsFlag) << c.name;
        EXPECT_EQ(choice->flagsToClear, c.flagsToClear) << c.name;
    }
}

// The limit is tested against the balance plus the new credit, and reaching it is allowed: 800 +
// 200 = 1000 passes, 800 + 300 = 1100 is refused. Zero, a negative number and a missing row all
// mean that no limit applies, so a limit of 0 cannot be used to forbid credit.
TEST(CreditLimits, OnlyAPositiveLimitRefusesAndOnlyWhenExceeded)
{
    struct Case {
        const char* name;
        std::optional<double> limit;
        double balance;
        double newCredit;
        bool refused;
    };
    const Case cases[] = {
        {"800 owed plus 300 exceeds a limit of 1000", 1000, 800, 300, true},
        {"800 owed plus 200 reaches but does not exceed 1000", 1000, 800, 200, false},
        {"a limit of 0 never refuses", 0, 5000, 5000, false},
        {"a negative limit never refuses", -10, 5000, 5000, false},
        {"no limit row never refuses", std::nullopt, 5000, 5000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(creditSaleExceedsLimit(c.limit, c.balance, c.newCredit), c.refused) << c.name;
}

// An end at exactly 00:00:00 is read as a bare date and extended to 23:59:59.999 of that day. Any
// other time is returned unchanged, even one second past midnight. Without the extension,
// everything posted during the last day would fall outside the year.
TEST(FiscalYears, AnEndStoredAtMidnightStandsForTheWholeDay)
{
    EXPECT_EQ(fiscalYearLastInstant(at(2025, 12, 31)), at(2025, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(fiscalYearLastInstant(at(2025, 12, 31, 23, 59, 59)), at(2025, 12, 31, 23, 59, 59));
    EXPECT_EQ(fiscalYearLastInstant(at(2025, 12, 31, 0, 0, 1)), at(2025, 12, 31, 0, 0, 1))
        << "one second past midnight is taken as stored";
}

// Both ends are inclusive. The moment is cut to whole seconds before it is compared, so
// 23:59:59.900 still belongs to a year stored as ending at 23:59:59; otherwise a posting in the
// last second would belong to no year.
TEST(FiscalYears, ContainmentReadsTheLastInstantAndWholeSeconds)
{
    const QDateTime start = at(2025, 1, 1);
    struct Case {
        const char* name;
        QDateTime end;
        QDateTime moment;
        bool contained;
    };
    const Case cases[] = {
        {"a year ending on a midnight contains that evening", at(2025, 12, 31), at(2025, 12, 31, 18), true},
        {"it does not contain the next 1 January at 00:00:00", at(2025, 12, 31), at(2026, 1, 1), false},
        {"its start is inside", at(2025, 12, 31), start, true},
        {"a moment before the start is outside", at(2025, 12, 31), at(2024, 12, 31, 23, 59, 59), false},
        {"a fraction past the last stored second still counts", at(2025, 12, 31, 23, 59, 59), at(2025, 12, 31, 23, 59, 59, 900),
         true},
        {"a closing end at noon leaves the afternoon out", at(2025, 6, 30, 12), at(2025, 6, 30, 12, 0, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fiscalYearContains(start, c.end, c.moment), c.contained) << c.name;
}

// Ends are extended in the same way as for containment before the two years are compared. In the
// last row the second year ends on 1 January 2026 at midnight, so it covers that whole day and
// meets the year that starts then.
TEST(FiscalYears, YearsOverlapUnlessOneStartsAfterTheOthersLastInstant)
{
    struct Case {
        const char* name;
        QDateTime startA, endA, startB, endB;
        bool overlap;
    };
    const Case cases[] = {
        {"a year to 31 Dec 23:59:59 and one from the next 1 Jan do not overlap", at(2025, 1, 1), at(2025, 12, 31, 23, 59, 59),
         at(2026, 1, 1), at(2026, 12, 31, 23, 59, 59), false},
        {"a year starting 31 Dec at noon overlaps it", at(2025, 1, 1), at(2025, 12, 31, 23, 59, 59), at(2025, 12, 31, 12),
         at(2026, 12, 30), true},
        {"an end stored at midnight covers a year starting that noon", at(2025, 1, 1), at(2025, 12, 31), at(2025, 12, 31, 12),
         at(2026, 12, 30), true},
        {"an end stored at midnight still leaves the next day free", at(2025, 1, 1), at(2025, 12, 31), at(2026, 1, 1),
         at(2026, 12, 31), false},
        {"overlap does not depend on the order", at(2026, 1, 1), at(2026, 12, 31), at(2025, 1, 1), at(2026, 1, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fiscalYearsOverlap(c.startA, c.endA, c.startB, c.endB), c.overlap) << c.name;
}

// The closed flag is decisive: the first check is Ended although 1 June lies well before the end.
// For an open year the last instant decides, so 31 December at 23:00 is still Running under a
// midnight end, and 1 January is OverRunning.
TEST(FiscalYears, TheStatusIsDerivedFromTheFlagAndTheLastInstant)
{
    const QDateTime end = at(2025, 12, 31);
    EXPECT_EQ(fiscalYearStatus(end, true, at(2025, 6, 1)), FiscalYearStatus::Ended);
    EXPECT_EQ(fiscalYearStatus(end, false, at(2025, 12, 31, 23)), FiscalYearStatus::Running);
    EXPECT_EQ(fiscalYearStatus(end, false, at(2026, 1, 1)), FiscalYearStatus::OverRunning);
}

// Locking takes two conditions: a closed year contains the moment, and no open year does. 1 August
// 2024 lies in closed2024 but also in openAcross, so it stays free. The order of the years in the
// list should not matter to callers.
TEST(FiscalYears, APostingIsLockedOnlyInAClosedYearAndNoOpenOne)
{
    const FiscalYearPeriod closed2024{at(2024, 1, 1), at(2024, 12, 31), true};
    const FiscalYearPeriod open2025{at(2025, 1, 1), at(2025, 12, 31), false};
    const FiscalYearPeriod openAcross{at(2024, 7, 1), at(2025, 6, 30), false};
    struct Case {
        const char* name;
        QList<FiscalYearPeriod> years;
        QDateTime moment;
        bool locked;
    };
    const Case cases[] = {
        {"a date in a closed year is locked", {closed2024, open2025}, at(2024, 5, 1), true},
        {"the last day of a closed year ending on a midnight is locked", {closed2024, open2025}, at(2024, 12, 31, 20), true},
        {"a date in an open year is free", {closed2024, open2025}, at(2025, 5, 1), false},
        {"a date also inside an open year is free", {closed2024, openAcross}, at(2024, 8, 1), false},
        {"a date in no year at all is free", {closed2024}, at(2026, 1, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPeriodLocked(c.years, c.moment), c.locked) << c.name;
}

// The chosen moment may lie outside the year and is pulled back to its nearest end, then cut to
// whole seconds. The stored end is therefore never before the start, and it never extends the
// year.
TEST(FiscalYears, AClosingInstantIsKeptWithinTheYear)
{
    const QDateTime start = at(2025, 1, 1);
    const QDateTime end = at(2025, 12, 31);
    struct Case {
        const char* name;
        QDateTime chosen;
        QDateTime storedEnd;
        // True when the stored end is earlier than the year's last second, which is when the
        // former end has to be kept. Writing a midnight end as 23:59:59 is not shortening, because
        // both stand for the same last day.
        bool shortened;
    };
    // The clamped end is 23:59:59 without the .999 that fiscalYearLastInstant returns, since
    // stored ends hold whole seconds.
    const Case cases[] = {
        {"before the start stores the start and keeps the former end", at(2024, 11, 1), start, true},
        {"after the last instant stores 23:59:59 of a midnight end and keeps none", at(2026, 3, 1), at(2025, 12, 31, 23, 59, 59),
         false},
        {"inside the year is cut to whole seconds", at(2025, 9, 30, 17, 30, 15, 700), at(2025, 9, 30, 17, 30, 15), true},
    };
    for (const Case& c : cases) {
        const FiscalYearClosing closing = closeFiscalYearAt(start, end, c.chosen);
        EXPECT_EQ(closing.endDate, c.storedEnd) << c.name;
        EXPECT_EQ(closing.shortened, c.shortened) << c.name;
    }
}

TEST(FiscalYears, NamesAndTheYearsTheServiceMakes)
{
    // A year inside one calendar year is named by that year alone, and one that crosses New Year
    // by both.
    EXPECT_EQ(fiscalYearName(at(2025, 1, 1), at(2025, 12, 31, 23, 59, 59)), "FY 2025");
    EXPECT_EQ(fiscalYearName(at(2025, 7, 1), at(2026, 6, 30, 23, 59, 59)), "FY 2025-2026");
    EXPECT_EQ(freeFiscalYearName("FY 2026", {}), "FY 2026");
    // The plain name counts as the first, so numbering starts at (2) and goes on to the first
    // number not taken. An unused name is returned without a suffix.
    EXPECT_EQ(freeFiscalYearName("FY 2026", {"FY 2026"}), "FY 2026 (2)");
    EXPECT_EQ(freeFiscalYearName("FY 2026", {"FY 2026", "FY 2026 (2)"}), "FY 2026 (3)");

    const FiscalYearPeriod year = calendarFiscalYear(2027);
    EXPECT_EQ(year.startDate, at(2027, 1, 1));
    // Generated years store an explicit 23:59:59, not the midnight form that older ends may use.
    // Both are read as lasting through the final day.
    EXPECT_EQ(year.endDate, at(2027, 12, 31, 23, 59, 59));
    EXPECT_FALSE(year.isClosed);
    // One year on, less one second: 1 October 2025 leads to 1 October 2026 at 00:00:00, and the
    // second before it is the end. The next year can thus start at midnight without overlapping.
    EXPECT_EQ(oneYearEndFrom(at(2025, 10, 1, 0, 0, 0)), at(2026, 9, 30, 23, 59, 59));
}

// The comparison is inclusive, so a reminder set for 09:30 is due at 09:30 itself. It also remains
// due afterwards, and a reminder missed by a minute is not lost.
TEST(Reminders, AReminderIsDueFromItsOwnMinuteOn)
{
    const QDateTime now = at(2025, 5, 5, 9, 30);
    EXPECT_TRUE(isReminderDue(now, now));
    EXPECT_TRUE(isReminderDue(at(2025, 5, 5, 9, 29), now));
    EXPECT_FALSE(isReminderDue(at(2025, 5, 5, 9, 31), now));
}

TEST(AccountGroups, ANameFallsBackFromTheCurrentLanguageToEnglishToAnyToADash)
{
    const QList<QPair<QString, QString>> all{{"en", "Wholesale"}, {"fa", "عمده"}, {"ps", "لوی"}};
    EXPECT_EQ(resolveGroupName(all, "ps"), QString::fromUtf8("لوی"));
    // No entry exists for "de", so English is used, even though other languages are present too.
    EXPECT_EQ(resolveGroupName(all, "de"), "Wholesale");
    EXPECT_EQ(resolveGroupName({{"fa", "عمده"}}, "en"), QString::fromUtf8("عمده"))
        << "a group named only in fa shows that name in every language";
    // The name for the requested language is there but holds only spaces. It is skipped like a
    // missing one, so the search continues to English and does not show an empty label.
    EXPECT_EQ(resolveGroupName({{"ps", "  "}, {"en", "Retail"}}, "ps"), "Retail") << "a blank name does not count";
    // With nothing usable the result is a dash, never an empty text.
    EXPECT_EQ(resolveGroupName({}, "en"), QString::fromUtf8("—"));
}

// The limit is inclusive: 5 * 1024 * 1024 = 5242880 bytes pass and one more is refused. An empty
// file passes, so rejecting empty files would need its own check.
TEST(StoredFiles, TheSizeLimitAcceptsExactlyFiveMebibytes)
{
    EXPECT_TRUE(attachmentSizeAllowed(5242880));
    EXPECT_FALSE(attachmentSizeAllowed(5242881));
    EXPECT_TRUE(attachmentSizeAllowed(0));
}

// Every four characters stand for three bytes, less one for each padding sign. The single byte "a"
// becomes "YQ==", so 3 - 2 = 1; 1001 bytes become 1336 characters with one sign, so 1002 - 1 =
// 1001. The size can be checked this way without decoding the text.
TEST(StoredFiles, TheSizeOfBase64TextIsEstimatedFromItsLengthAndPadding)
{
    struct Case {
        QByteArray content;
    };
    // Lengths 1, 2 and 3 cover two, one and no padding signs, and the empty content covers a text
    // of length 0. The long ones check that the error does not grow with size.
    const Case cases[] = {{""}, {"a"}, {"ab"}, {"abc"}, {"abcd"}, {QByteArray(1000, 'x')}, {QByteArray(1001, 'y')}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.content.toBase64());
        EXPECT_EQ(estimatedBase64Bytes(text), c.content.size()) << "content of " << c.content.size() << " bytes";
    }
}

// Only the part after the last dot counts, in any letter case, so a.b.png is a PNG image. Names
// without a known extension, or without a dot, get the generic binary type.
TEST(StoredFiles, TheMediaTypeComesFromTheLowerCasedExtension)
{
    struct Case {
        const char* fileName;
        const char* document;
        // Differs from the document type only for txt and csv, which account attachments do not
        // recognise.
        const char* accountAttachment;
    };
    const Case cases[] = {
        {"scan.PDF", "application/pdf", "application/pdf"},
        {"photo.jpeg", "image/jpeg", "image/jpeg"},
        {"photo.JPG", "image/jpeg", "image/jpeg"},
        {"a.b.png", "image/png", "image/png"},
        {"anim.gif", "image/gif", "image/gif"},
        {"pic.webp", "image/webp", "image/webp"},
        {"letter.doc", "application/msword", "application/msword"},
        {"letter.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"sheet.xls", "application/vnd.ms-excel", "application/vnd.ms-excel"},
        {"sheet.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"notes.txt", "text/plain", "application/octet-stream"},
        {"rows.csv", "text/csv", "application/octet-stream"},
        {"archive.zip", "application/octet-stream", "application/octet-stream"},
        {"README", "application/octet-stream", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(documentMimeType(c.fileName), c.document) << c.fileName;
        EXPECT_EQ(accountAttachmentMimeType(c.fileName), c.accountAttachment) << c.fileName;
    }
    EXPECT_EQ(fileExtension("README"), "");
    // The table above holds twelve extensions with a specific document type; leaving out txt and
    // csv gives the ten for account attachments. Supporting another type means updating these
    // counts along with the table.
    EXPECT_EQ(documentFileExtensions().size(), 12);
    EXPECT_EQ(accountAttachmentExtensions().size(), 10);
    EXPECT_FALSE(accountAttachmentExtensions().contains("txt"));
}

} // namespace
