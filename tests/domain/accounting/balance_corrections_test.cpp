/*
 * Checks how the balances of tills and banks are compared with the ledger, and the journal entry
 * that closes a gap. Most tests build both sides by hand: addRunningBalance sets the target,
 * bookOn sets the current ledger balance, and preview must propose a correction where they differ.
 * post then turns proposals into one entry that balances on equity account 3900. The last test
 * goes the other way: it runs the real money services and expects no gap at all.
 */
#include "accounting_fixture.h"
#include "base/domain_exceptions.h"
#include "domain/accounting/balance_corrections.h"
#include "domain/accounting/bank_transaction_service.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/payment_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/parties/account_coa_linker.h"
#include "domain/parties/customer_refund_service.h"
#include "domain/parties/payment_receipt_service.h"

// GoogleTest finds this by argument-dependent lookup when an expectation on corrections fails, so
// the message shows the fields instead of raw bytes. It has to stay in the same namespace as
// BalanceCorrection to be found.
inline void PrintTo(const BalanceCorrection& a, std::ostream* out)
{
    *out << "{" << a.coaAccountId.toStdString() << " " << a.accountCode.toStdString() << " \"" << a.label.toStdString()
         << "\" current " << a.currentBalance << " target " << a.targetBalance << "}";
}

class BalanceCorrectionTest : public AccountingTest {
protected:
    // A journal entry moving amount (signed, debit − credit) onto the chart account, against sales.
    void bookOn(const QString& chartId, double amount)
    {
        // Created by the first call and found again by later ones, so a test can book several
        // amounts and each entry still has its other side.
        const CoaAccount sales = getOrCreateCoaAccount(db(), QStringLiteral("4000"), QStringLiteral("Sales Revenue"),
                                                       QStringLiteral("credit"), tenant, QStringLiteral("income"));
        // The sign picks the column: 700 debits the chart account and credits sales, while -200
        // credits the chart account 200 and debits sales 200. Neither column ever holds a negative
        // number.
        writeJournalEntry(db(), tenant, std::nullopt, QStringLiteral("test"), QStringLiteral("booked"), at(2026, 2, 1),
                          {{chartId, amount > 0 ? amount : 0.0, amount < 0 ? -amount : 0.0, {}},
                           {sales.id, amount < 0 ? -amount : 0.0, amount > 0 ? amount : 0.0, {}}});
    }

    std::vector<BalanceCorrection> preview() { return previewBalanceCorrections(db(), tenant); }

    // The default date lies in 2026, so a call without a date falls in the year that closeYear2026
    // closes. The result is the new entry's id, or nullopt when nothing was written.
    std::optional<QString> post(const std::vector<BalanceCorrection>& adjustments, const QDateTime& date = at(2026, 6, 1))
    {
        return postBalanceCorrections(db(), adjustments, tenant, QStringLiteral("user-1"), date);
    }
};

TEST_F(BalanceCorrectionTest, TwoUnlinkedTillsAreComparedTogether)
{
    const QString cash = addChartAccount(QStringLiteral("chart-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    const QString a = addParty(QStringLiteral("cash"), QStringLiteral("Till A"));
    const QString b = addParty(QStringLiteral("cash"), QStringLiteral("Till B"));
    addRunningBalance(QStringLiteral("cash"), a, afn, 40.0);
    addRunningBalance(QStringLiteral("cash"), b, afn, 60.0);

    // Nothing is booked on 1000, so the current side is 0, and the target is 40 + 60 = 100.
    // Neither till is linked to a chart account, yet both count, and the label names both.
    const std::vector<BalanceCorrection> expected = {{cash, "1000", "Till A, Till B", 0.0, 100.0}};
    EXPECT_EQ(preview(), expected);
}

TEST_F(BalanceCorrectionTest, ForeignMoneyIsValuedAtTodaysRateAndTheGapPostsAgainstEquity)
{
    const QString cash = addChartAccount(QStringLiteral("chart-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    const QString till = addParty(QStringLiteral("cash"), QStringLiteral("Till"));
    addRunningBalance(QStringLiteral("cash"), till, afn, 100.0);
    addRunningBalance(QStringLiteral("cash"), till, usd, 10.0);
    bookOn(cash, 700.0);

    const auto proposals = preview();
    // The target is 100 AFN plus 10 USD at 70, so 100 + 700 = 800, against 700 booked on 1000.
    const std::vector<BalanceCorrection> expected = {{cash, "1000", "Till", 700.0, 800.0}};
    ASSERT_EQ(proposals, expected);

    const auto entryId = post(proposals);
    ASSERT_TRUE(entryId);
    // The gap is 800 - 700 = 100. A positive gap debits the money account, and 3900 takes the same
    // amount as a credit, so the entry balances.
    const GoldenEntry correction{"balance_correction",
                                 "Balance correction — 1000",
                                 {{"1000", 100.0, 0.0, "Corrected to Till"}, {"3900", 0.0, 100.0, "Balance correction"}}};
    EXPECT_EQ(journal().back(), correction);
    const auto entry = db().journalEntries().findByKey(*entryId);
    EXPECT_EQ(entry->createdBy, "user-1");
    EXPECT_EQ(entry->entryDate, at(2026, 6, 1));
    EXPECT_FALSE(entry->referenceId.has_value());

    // The lines travel inside the payload of the entry's own record, each with its account code,
    // so the last queued record must carry both lines.
    const auto records = queued(QStringLiteral("journal_entries"));
    ASSERT_EQ(records.back().recordId, *entryId);
    const QJsonArray lines = records.back().payload.value("lines").toArray();
    ASSERT_EQ(lines.size(), 2) << "other devices get the lines with the entry";
    EXPECT_EQ(lines[0].toObject().value("account_code").toString(), "1000");
    EXPECT_EQ(lines[1].toObject().value("account_code").toString(), "3900");
    EXPECT_EQ(records.back().payload.value("description").toString(), "Balance correction — 1000");
    // Closes the circle: the correction adds 100 to the 700 on 1000, and a second preview compares
    // 800 with 800.
    EXPECT_TRUE(preview().empty()) << "once corrected the books agree";
}

TEST_F(BalanceCorrectionTest, HalfACentIsTheSmallestGapProposed)
{
    struct Case {
        const char* name;
        double ledger;
        bool proposed;
    };
    // The booked side stays at 100 throughout; the field called ledger goes into the till's
    // running balance, which is the target. The limit of 0.005 is inclusive and works in both
    // directions. Neither 100.005 nor 99.995 has an exact binary form, so the difference from 100
    // can land a hair on either side of 0.005, and a bare comparison at the limit would be
    // unreliable.
    const Case cases[] = {
        {"0.004 apart is left alone", 100.004, false},
        {"0.005 apart is proposed", 100.005, true},
        {"0.005 below is proposed", 99.995, true},
    };
    const QString cash = addChartAccount(QStringLiteral("chart-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    const QString till = addParty(QStringLiteral("cash"), QStringLiteral("Till"));
    bookOn(cash, 100.0);
    for (const Case& c : cases) {
        // The condition 1 matches every row. The old balance must go first, because each case
        // plants the same till and currency and would otherwise repeat the row's id.
        db().currencyRunningBalances().deleteWhere(QStringLiteral("1"), {});
        addRunningBalance(QStringLiteral("cash"), till, afn, c.ledger);
        EXPECT_EQ(preview().size(), c.proposed ? 1u : 0u) << c.name;
    }
}

TEST_F(BalanceCorrectionTest, BankLinesOnEveryBankAccountCountAndTheOlderTakesTheCorrection)
{
    // The ids sort against the creation times: a-newer comes first by id but was created in
    // February, z-older in January. Choosing by id would therefore pick the wrong account and fail
    // the test.
    const QString newer = addChartAccount(QStringLiteral("a-newer"), QStringLiteral("1100"), at(2026, 2, 1));
    const QString older = addChartAccount(QStringLiteral("z-older"), QStringLiteral("1100"), at(2026, 1, 1));
    const QString bank = addParty(QStringLiteral("bank"), QStringLiteral("City Bank"));
    addRunningBalance(QStringLiteral("bank"), bank, afn, 600.0);
    bookOn(newer, 300.0);
    bookOn(older, 200.0);

    // Current adds up both rows with code 1100, 300 + 200 = 500, though only the older one is
    // named as the account to correct.
    const std::vector<BalanceCorrection> expected = {{older, "1100", "City Bank", 500.0, 600.0}};
    EXPECT_EQ(preview(), expected);
}

TEST_F(BalanceCorrectionTest, MoneyBookedOnSharedAndOwnAccountsIsOneFamily)
{
    // Receipts and payments post on 1000 and 2500, sales and expenses on each account's own chart
    // account: both belong to the family.
    const QString till = addParty(QStringLiteral("cash"), QStringLiteral("Till"), 0.0,
                                  AccountCoaLinker::linkNewAccount(QStringLiteral("cash"), db(), QStringLiteral("Till"), tenant));
    const QString bank
        = addParty(QStringLiteral("bank"), QStringLiteral("City Bank"), 0.0,
                   AccountCoaLinker::linkNewAccount(QStringLiteral("bank"), db(), QStringLiteral("City Bank"), tenant));
    // Code 2500 shares no prefix with 1100, yet what is booked on it has to count towards the
    // banks.
    const CoaAccount sharedBank = getOrCreateCoaAccount(db(), QStringLiteral("2500"), QStringLiteral("Bank Accounts"),
                                                        QStringLiteral("debit"), tenant, QStringLiteral("asset"));
    // Cash comes to 500 - 200 = 300 over the child and its parent, and the banks to 80 + 120 = 200
    // over 1100-1 and 2500. Both match the running balances planted next, so nothing is proposed.
    bookOn(chartAccount(QStringLiteral("1000-1"))->id, 500.0);
    bookOn(chartAccount(QStringLiteral("1000"))->id, -200.0);
    bookOn(chartAccount(QStringLiteral("1100-1"))->id, 80.0);
    bookOn(sharedBank.id, 120.0);
    addRunningBalance(QStringLiteral("cash"), till, afn, 300.0);
    addRunningBalance(QStringLiteral("bank"), bank, afn, 200.0);
    EXPECT_TRUE(preview().empty());

    db().currencyRunningBalances().deleteWhere(QStringLiteral("1"), {});
    addRunningBalance(QStringLiteral("cash"), till, afn, 350.0);
    addRunningBalance(QStringLiteral("bank"), bank, afn, 150.0);
    // The booked sums stay at 300 and 200 while the targets move to 350 and 150. Each correction
    // goes on the parent, 1000 or 1100, and not on a child or on 2500, and cash is listed before
    // the banks.
    const std::vector<BalanceCorrection> expected = {
        {chartAccount(QStringLiteral("1000"))->id, "1000", "Till", 300.0, 350.0},
        {chartAccount(QStringLiteral("1100"))->id, "1100", "City Bank", 200.0, 150.0},
    };
    EXPECT_EQ(preview(), expected);
}

TEST_F(BalanceCorrectionTest, WithoutAChartAccountOrAMoneyAccountNothingIsProposed)
{
    const QString bank = addParty(QStringLiteral("bank"), QStringLiteral("City Bank"));
    addRunningBalance(QStringLiteral("bank"), bank, afn, 500.0);
    addChartAccount(QStringLiteral("chart-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    EXPECT_TRUE(preview().empty()) << "the banks have no chart account, and there is no till";

    const QString old = addParty(QStringLiteral("cash"), QStringLiteral("Old Till"));
    addRunningBalance(QStringLiteral("cash"), old, afn, 90.0);
    // The till's row and its balance of 90 stay in the tables, and by now account 1000 exists too,
    // so the flag alone has to keep the till out.
    AccountsCompanion gone;
    gone.isDeleted = true;
    db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {old});
    EXPECT_TRUE(preview().empty()) << "a deleted till does not count";
}

TEST_F(BalanceCorrectionTest, SeveralCorrectionsBalanceOnEquity)
{
    const QString cash = addChartAccount(QStringLiteral("chart-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    const QString bank = addChartAccount(QStringLiteral("chart-bank"), QStringLiteral("1100"), at(2026, 1, 1));
    // The gaps are +50 on 1000, -80 on 1100 and +0.004 on 1100 again. The last is under half a
    // cent and must not add a line.
    const std::vector<BalanceCorrection> adjustments = {
        {cash, "1000", "Tills", 0.0, 50.0},
        {bank, "1100", "Banks", 100.0, 20.0},
        {bank, "1100", "Banks", 20.0, 20.004},
    };
    ASSERT_TRUE(post(adjustments));
    // A positive gap is a debit and a negative one a credit, so there is 50 on the debit side
    // against 80 on the credit side. Account 3900 gets the net, a debit of 30, and 50 + 30 = 80.
    // The description names 1100 once.
    const GoldenEntry correction{"balance_correction",
                                 "Balance correction — 1000, 1100",
                                 {{"1000", 50.0, 0.0, "Corrected to Tills"},
                                  {"1100", 0.0, 80.0, "Corrected to Banks"},
                                  {"3900", 30.0, 0.0, "Balance correction"}}};
    // Comparing the whole journal also proves that all the corrections share a single entry.
    EXPECT_EQ(journal(), std::vector<GoldenEntry>{correction});
}

TEST_F(BalanceCorrectionTest, NothingMaterialWritesNothingAndAClosedYearRefusesBeforeWriting)
{
    const QString cash = addChartAccount(QStringLiteral("chart-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    closeYear2026();
    const auto before = rowCounts();
    // The year is already closed, yet neither call throws: a gap of 0.004 or an empty list leaves
    // nothing to post, so the result is nullopt and the closed period does not matter.
    EXPECT_FALSE(post({{cash, "1000", "Tills", 100.0, 100.004}}));
    EXPECT_FALSE(post({}));
    EXPECT_EQ(rowCounts(), before);

    // A gap of 50 does need an entry, so now the closed year counts. The refusal leaves no trace,
    // not even account 3900, which a successful correction would need.
    EXPECT_THROW(post({{cash, "1000", "Tills", 100.0, 150.0}}), ClosedPeriodException);
    EXPECT_EQ(rowCounts(), before);
    EXPECT_FALSE(chartAccount(QStringLiteral("3900")));
}

TEST_F(BalanceCorrectionTest, TheMoneyServicesLeaveNothingToCorrect)
{
    // The chart account comes first, because the party row stores its id as the link.
    const auto linked = [&](const char* type, const char* name) {
        const QString chart
            = AccountCoaLinker::linkNewAccount(QString::fromLatin1(type), db(), QString::fromLatin1(name), tenant);
        return addParty(QString::fromLatin1(type), QString::fromLatin1(name), 0.0, chart);
    };
    // The cash receipts and payments below that name no account are meant for this default till;
    // the check near the end that its balance has moved confirms it.
    const QString systemCash = resolveDefaultCashAccountId(db(), tenant);
    const QString till = linked("cash", "Till");
    const QString bankA = linked("bank", "Bank A");
    const QString bankB = linked("bank", "Bank B");
    const QString customer = linked("customer", "Zia");
    const QString vendor = linked("vendor", "Acme");
    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("type-rent"), tenant, QStringLiteral("Rent")));
    const QDateTime day = at(2026, 3, 1);

    PaymentReceiptService money(db(), tenant, QStringLiteral("user-1"));
    money.receiveCustomerPayment(
        {customer, 500.0, std::nullopt, QStringLiteral("cash"), std::nullopt, day, QStringLiteral("in")});
    // The two dollar movements only agree with the preview if the ledger books them at the rate
    // the preview uses: 10 USD received must stand as 700 and 1 USD paid as 70.
    money.receiveCustomerPayment({customer, 10.0, usd, QStringLiteral("bank"), bankA, day, QStringLiteral("in")});
    money.payVendor({vendor, 200.0, std::nullopt, QStringLiteral("cash"), std::nullopt, day, {}});
    money.payVendor({vendor, 1.0, usd, QStringLiteral("bank"), bankB, day, {}});
    CustomerRefundService(db(), tenant, QStringLiteral("user-1"))
        .issueCustomerRefund({customer, 50.0, std::nullopt, QStringLiteral("cash"), std::nullopt, day, {}});
    // Both banks belong to the same family, so moving 200 between them must leave the family's
    // total as it was.
    BankTransactionService(db(), tenant).transferBetweenBanks({bankA, bankB, 200.0, day, QStringLiteral("move")});

    // Unlike the receipts above, the sale names its till, as does the cash expense of 80 below, so
    // a linked till takes part as well as the default one.
    PaymentRequest sale;
    sale.description = QStringLiteral("Sale");
    sale.date = day;
    sale.invoiceId = QStringLiteral("inv-1");
    sale.amount = 300.0;
    sale.total = 300.0;
    sale.invoiceNumber = QStringLiteral("INV-1");
    sale.method = QStringLiteral("cash");
    sale.cashAccountId = till;
    sale.customerId = customer;
    PaymentService(db(), tenant).processPayment(sale);

    ExpenseService(db(), tenant)
        .recordExpense({QStringLiteral("type-rent"), 80.0, std::nullopt, QStringLiteral("cash"), std::nullopt, till, day,
                        std::nullopt, std::nullopt, std::nullopt});
    ExpenseService(db(), tenant)
        .recordExpense({QStringLiteral("type-rent"), 40.0, std::nullopt, QStringLiteral("bank"), bankA, std::nullopt, day,
                        std::nullopt, std::nullopt, std::nullopt});
    // Without these two checks the test could pass on nothing: had the services written no lines
    // and no balances, both sides would be zero and the preview empty as well. The default till
    // should hold 500 - 200 - 50 = 250.
    ASSERT_GT(db().journalLines().count(), 0);
    ASSERT_NE(db().accounts().findByKey(systemCash)->balance, 0.0);

    EXPECT_EQ(preview(), std::vector<BalanceCorrection>{});
}
