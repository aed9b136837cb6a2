/*
 * Checks with exact figures what receipts, payments, refunds, transfers and expenses write to the
 * journal, the currency ledger, the cash flow, the bank ledger, the party balances and the sync
 * queue. Each test starts from the same small set of parties and calls the services through short
 * helpers that build a request with a fixed date and text. Tests of refusals compare a fingerprint
 * taken before the call with one taken after it, so a refused call must leave no trace. The last
 * test runs a chain of operations on shared balances, where later steps depend on earlier ones.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/bank_transaction_service.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/parties/customer_refund_service.h"
#include "domain/parties/payment_receipt_service.h"
#include "domain/parties/vendor_refund_service.h"
#include "money_fixture.h"
#include "support/refusal_languages.h"

#include <functional>
#include <limits>

namespace {

// GoogleTest builds a new fixture and runs SetUp for each test, so balances start at zero and no
// test sees the postings of another.
class PartyMoneyTest : public MoneyTest {
protected:
    QString afn;
    QString usd;
    QString customer;
    QString vendor;
    QString bank;
    QString savings;
    QString cash;

    void SetUp() override
    {
        MoneyTest::SetUp();
        // With the base at 1 and USD at 70, a mix-up of currency amount and base amount shows at
        // once: 100 USD must appear as 7000 in the journal.
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        customer = addLinkedParty(QStringLiteral("customer"), QStringLiteral("Ali"), QStringLiteral("1200"));
        vendor = addLinkedParty(QStringLiteral("vendor"), QStringLiteral("Supplier"), QStringLiteral("2000"));
        bank = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Main Bank"), QStringLiteral("1100"));
        savings = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Savings"), QStringLiteral("1100"));
        // The cash account the services book to when a request names none; the ledger expectations
        // below rely on its id.
        cash = resolveDefaultCashAccountId(db(), tenant);
        // One closed and one open year: request() dates everything in March 2026, and the refusal
        // cases move a request into 2025 to reach the closed one.
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), true, QStringLiteral("FY 2025"));
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), at(2026, 12, 31, 0), false, QStringLiteral("FY 2026"));
    }

    // Without further arguments this is a cash request with no currency, which the services book
    // in the base currency. The text "note" comes back in the expected journal entries.
    PartyMoneyRequest request(const QString& party, double amount, const QString& method = QStringLiteral("cash"),
                              std::optional<QString> currency = std::nullopt, std::optional<QString> bankId = std::nullopt)
    {
        return {party, amount, currency, method, bankId, at(2026, 3, 10), QStringLiteral("note")};
    }

    // The balance in the given currency, while balanceOf reads the account's balance in base
    // currency. getRunningBalance takes currency, id and type in that order; all are strings, so
    // swapped arguments would still compile.
    double running(const QString& type, const QString& id, const QString& currency)
    {
        return getRunningBalance(db(), currency, id, type, tenant);
    }

    // A fresh service for each call is enough because what carries over between calls is in the
    // database. The user id given here is the one expected in the cash flow row.
    PaymentReceiptService receipts() { return PaymentReceiptService(db(), tenant, QStringLiteral("user-1")); }
    CustomerRefundService customerRefunds() { return CustomerRefundService(db(), tenant, QStringLiteral("user-1")); }
    VendorRefundService vendorRefunds() { return VendorRefundService(db(), tenant, QStringLiteral("user-1")); }
};

TEST_F(PartyMoneyTest, CashReceiptInForeignCurrencyPostsLedgerJournalCashFlowAndBalances)
{
    receipts().receiveCustomerPayment(request(customer, 100.0, QStringLiteral("cash"), usd));

    // Each expected line reads account code, debit, credit, text. The journal is kept in base
    // currency: 100 USD times 70 is 7000 on both sides.
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{{QStringLiteral("customer_payment"),
                                         QStringLiteral("note"),
                                         {{QStringLiteral("1000"), 7000.0, 0.0, QStringLiteral("note")},
                                          {QStringLiteral("1200"), 0.0, 7000.0, QStringLiteral("note")}}}}));
    // A ledger row keeps the original amount, the rate and the base amount side by side. The
    // comparison is ordered, so the customer's row has to be written before the cash row.
    EXPECT_EQ(ledger(),
              (std::vector<GoldenLedgerRow>{{QStringLiteral("customer"), customer, usd, 100.0, QStringLiteral("credit"), 70.0,
                                             7000.0, QStringLiteral("customer_payment")},
                                            {QStringLiteral("cash"), cash, usd, 100.0, QStringLiteral("debit"), 70.0, 7000.0,
                                             QStringLiteral("customer_payment")}}));
    const auto flows = db().cashFlow().select(Query{});
    ASSERT_EQ(flows.size(), 1u);
    EXPECT_EQ(flows[0].direction, QStringLiteral("in"));
    EXPECT_DOUBLE_EQ(flows[0].amount, 7000.0);
    EXPECT_EQ(flows[0].userId, std::optional<QString>(QStringLiteral("user-1")));
    // Cash takes the cash flow route only; a row here would mean the payment had also been booked
    // to a bank.
    EXPECT_EQ(db().bankAccountLedger().count(), 0);
    // An overpayment stays visible as a credit instead of being cut at zero.
    EXPECT_DOUBLE_EQ(balanceOf(customer), -7000.0);
    EXPECT_DOUBLE_EQ(balanceOf(cash), 7000.0);
    EXPECT_EQ(outboxCount(QStringLiteral("cash_flow")), 1);
}

TEST_F(PartyMoneyTest, BankPaymentToVendorWritesBankLedgerAndLowersBankBalance)
{
    receipts().payVendor(request(vendor, 250.0, QStringLiteral("bank"), std::nullopt, bank));

    // The bank side appears under code 2500 here, as it does in the refund and transfer
    // expectations below.
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{{QStringLiteral("vendor_payment"),
                                         QStringLiteral("note"),
                                         {{QStringLiteral("2000"), 250.0, 0.0, QStringLiteral("note")},
                                          {QStringLiteral("2500"), 0.0, 250.0, QStringLiteral("note")}}}}));
    const auto rows = db().bankAccountLedger().select(Query{});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].direction, QStringLiteral("out"));
    EXPECT_EQ(rows[0].bankAccountId, bank);
    // Both balances fall, for different reasons: a bank grows by debits and money left it, while a
    // vendor grows by credits and the payment debits it. The vendor's -250 means the vendor now
    // owes the business.
    EXPECT_DOUBLE_EQ(balanceOf(bank), -250.0);
    EXPECT_DOUBLE_EQ(balanceOf(vendor), -250.0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("vendor"), vendor, afn), -250.0);
}

// Receiving devices apply the records in the order they were queued.
TEST_F(PartyMoneyTest, BankReceiptQueuesItsRecordsInPostingOrder)
{
    // SetUp has already queued records of its own. Reading by rowid and skipping this many leaves
    // only those of the receipt.
    const qint64 before = db().syncRecords().count();
    receipts().receiveCustomerPayment(request(customer, 100.0, QStringLiteral("bank"), usd, bank));

    QStringList queued;
    const auto records = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")});
    for (size_t i = static_cast<size_t>(before); i < records.size(); ++i) {
        const SyncRecord& record = records[i];
        QString entry = record.entityTable;
        // The accounts table is queued twice, so the name alone cannot show the order; the record
        // id tells the bank from the customer, and any other account would make the comparison
        // fail.
        if (record.entityTable == QLatin1String("accounts"))
            entry += record.recordId == bank  ? QStringLiteral(":bank")
                : record.recordId == customer ? QStringLiteral(":customer")
                                              : QStringLiteral(":other");
        queued.append(entry);
    }
    // A bank receipt writes a cash flow row as well as a bank ledger row. The bank's account
    // record comes before its currency ledger row, while the customer's account record is queued
    // last of all.
    const QStringList expected = {
        QStringLiteral("currency_ledger_entries"), QStringLiteral("currency_running_balances"), // the customer's
        QStringLiteral("journal_entries"),         QStringLiteral("cash_flow"),
        QStringLiteral("bank_account_ledger"),     QStringLiteral("accounts:bank"),
        QStringLiteral("currency_ledger_entries"), QStringLiteral("currency_running_balances"), // the bank's
        QStringLiteral("accounts:customer"),
    };
    EXPECT_EQ(queued, expected);
    EXPECT_DOUBLE_EQ(balanceOf(bank), 7000.0);
}

TEST_F(PartyMoneyTest, CustomerRefundPaysOutACreditAndIsCappedAtIt)
{
    // An overpayment of 100 leaves the customer holding a credit of 100.
    receipts().receiveCustomerPayment(request(customer, 100.0));
    // A customer balance grows by debits, so a credit held by the customer is negative;
    // refundableBalance returns it with the sign turned.
    ASSERT_DOUBLE_EQ(running(QStringLiteral("customer"), customer, afn), -100.0);
    ASSERT_DOUBLE_EQ(customerRefunds().refundableBalance(customer, std::nullopt), 100.0);

    const auto before = fingerprint();
    // One cent above the credit is already too much. The text is compared through its catalogue
    // key, with the balance written to two decimals.
    EXPECT_EQ(
        refusalTexts([&] { customerRefunds().issueCustomerRefund(request(customer, 100.01)); }),
        catalogueTexts(QStringLiteral("refundExceedsCredit"),
                       {{QStringLiteral("code"), QStringLiteral("AFN")}, {QStringLiteral("balance"), QStringLiteral("100.00")}}))
        << "the refusal names the credit it checked";
    EXPECT_EQ(fingerprint(), before);

    // A refund of exactly the credit is allowed. The bank had no money before, so its balance of
    // -100 afterwards shows that the refund does not depend on the bank's funds.
    customerRefunds().issueCustomerRefund(request(customer, 100.0, QStringLiteral("bank"), std::nullopt, bank));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("customer"), customer, afn), 0.0);
    EXPECT_DOUBLE_EQ(balanceOf(customer), 0.0);
    EXPECT_DOUBLE_EQ(balanceOf(bank), -100.0);
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 2u);
    // The refund is debited to 1101, not to the 1200 that a receipt credits. The entry keeps the
    // user's text while its lines name the customer.
    EXPECT_EQ(entries[1],
              (GoldenEntry{QStringLiteral("customer_refund"),
                           QStringLiteral("note"),
                           {{QStringLiteral("1101"), 100.0, 0.0, QStringLiteral("Customer refund: Ali")},
                            {QStringLiteral("2500"), 0.0, 100.0, QStringLiteral("Refund to Ali")}}}));
    const auto bankRows = db().bankAccountLedger().select(Query{});
    ASSERT_EQ(bankRows.size(), 1u);
    EXPECT_EQ(bankRows[0].direction, QStringLiteral("out"));
    const auto entry = db().journalEntries().selectOne(Query{.where = QStringLiteral("\"reference_type\" = 'customer_refund'")});
    // The bank row points to the journal entry of the refund, not to the customer, which lets the
    // two be matched.
    EXPECT_EQ(bankRows[0].referenceId, std::optional<QString>(entry->id));

    // Nothing is left to refund, and a customer who owes the business has nothing refundable.
    const auto after = fingerprint();
    // With the credit used up, a further refund is refused with the same exception type as one
    // that is too high.
    EXPECT_THROW(customerRefunds().issueCustomerRefund(request(customer, 1.0)), RefundExceedsCreditException);
    EXPECT_EQ(fingerprint(), after);
}

// The account card shows what the customer owes; a refund checks the credit the customer holds.
// A refusal names that credit, whatever the customer owes.
TEST_F(PartyMoneyTest, ARefusedRefundNamesTheRefundableCreditNotWhatIsOwed)
{
    struct Case {
        const char* name;
        double owed;   // a sale on credit: the customer owes this
        double credit; // then an overpayment: the customer holds this
        double refund;
        const char* named;
    };
    // In the last row the customer owes 100 and pays 140, so the balance is 100 - 140 = -40. A
    // refund of 100 must be refused naming 40.00, not the 100 once owed. The row before it asks
    // for one cent more than the credit of 250.50.
    const Case cases[] = {
        {"a customer who owes 12000 and holds no credit", 12000.0, 0.0, 1.0, "0.00"},
        {"a customer who holds a credit of 250.5", 0.0, 250.5, 250.51, "250.50"},
        {"a customer who owes and then overpaid by 40", 100.0, 40.0, 100.0, "40.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new customer for each row keeps the balances of the rows apart.
        const QString who = addParty(QStringLiteral("customer"), QStringLiteral("Customer %1").arg(++n));
        // The sale is posted straight to the currency ledger as a debit, which is all the refund
        // check needs; no invoice is created here.
        if (c.owed > 0.0)
            postCurrencyLedgerEntry(db(),
                                    {.amount = c.owed,
                                     .currencyId = afn,
                                     .direction = QStringLiteral("debit"),
                                     .entityId = who,
                                     .entityType = QStringLiteral("customer"),
                                     .referenceType = QStringLiteral("sales_invoice"),
                                     .tenantId = tenant,
                                     .referenceId = QStringLiteral("inv-") + who,
                                     .entryDate = at(2026, 3, 1)});
        // A single payment covers the debt and the overpayment together, so the customer's balance
        // ends at minus the credit.
        if (c.credit > 0.0 || c.owed > 0.0)
            receipts().receiveCustomerPayment(request(who, c.owed + c.credit));
        // Stops the test if the setup did not produce the intended credit, because the refusal
        // text would then be judged against the wrong figure.
        ASSERT_NEAR(customerRefunds().refundableBalance(who, std::nullopt), c.credit, 1e-9);
        const auto before = fingerprint();
        EXPECT_EQ(refusalTexts([&] { customerRefunds().issueCustomerRefund(request(who, c.refund)); }),
                  catalogueTexts(QStringLiteral("refundExceedsCredit"),
                                 {{QStringLiteral("code"), QStringLiteral("AFN")},
                                  {QStringLiteral("balance"), QString::fromLatin1(c.named)}}));
        EXPECT_EQ(fingerprint(), before) << "nothing written";
    }
}

TEST_F(PartyMoneyTest, VendorRefundBringsMoneyInUpToWhatTheVendorOwes)
{
    // Returned goods debit the vendor, so the balance becomes -300: the vendor owes 300, and that
    // is the ceiling for the refund.
    vendorRefunds().recordVendorRefund(request(vendor, 300.0));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("vendor"), vendor, afn), -300.0);
    EXPECT_DOUBLE_EQ(vendorRefunds().refundableBalance(vendor, std::nullopt), 300.0);

    const auto before = fingerprint();
    try {
        vendorRefunds().payVendorRefund(request(vendor, 500.0));
        FAIL() << "a refund above what the vendor owes passed";
    } catch (const std::invalid_argument& error) {
        // This message writes the balance with one decimal, unlike the two decimals in the
        // customer refund text.
        EXPECT_STREQ(error.what(), "Refund exceeds refundable balance in AFN (300.0)");
    }
    EXPECT_EQ(fingerprint(), before);

    // Settles the debt to the last unit; the cash flow direction is "in" because the vendor pays
    // the business.
    vendorRefunds().payVendorRefund(request(vendor, 300.0, QStringLiteral("cash")));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("vendor"), vendor, afn), 0.0);
    EXPECT_DOUBLE_EQ(balanceOf(vendor), 0.0);
    EXPECT_DOUBLE_EQ(balanceOf(cash), 300.0);
    const auto flows = db().cashFlow().select(Query{});
    ASSERT_EQ(flows.size(), 1u);
    EXPECT_EQ(flows[0].direction, QStringLiteral("in"));
    // Account 2000 is debited 300 by the return and credited 300 by the payment, so it nets to
    // zero just like the vendor's balance. The return itself touches no cash account.
    EXPECT_EQ(
        journal(),
        (std::vector<GoldenEntry>{{QStringLiteral("vendor_refund"),
                                   QStringLiteral("note"),
                                   {{QStringLiteral("2000"), 300.0, 0.0, QStringLiteral("Goods returned to Supplier")},
                                    {QStringLiteral("2101"), 0.0, 300.0, QStringLiteral("Refund from Supplier")}}},
                                  {QStringLiteral("vendor_refund_payment"),
                                   QStringLiteral("note"),
                                   {{QStringLiteral("1000"), 300.0, 0.0, QStringLiteral("Refund received from Supplier")},
                                    {QStringLiteral("2000"), 0.0, 300.0, QStringLiteral("Refund payment from Supplier")}}}}));

    // With a balance of zero the refusal has its own wording, distinct from the one for a refund
    // above the balance.
    try {
        vendorRefunds().payVendorRefund(request(vendor, 1.0));
        FAIL() << "a vendor who owes nothing was refunded";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "No refundable balance available in AFN");
    }
}

TEST_F(PartyMoneyTest, TransferTextsAndBalances)
{
    // The spaces around the text are part of the test: the service trims it and puts it on a
    // second line after its own generated text.
    BankTransactionService(db(), tenant).transferBetweenBanks({bank, savings, 250.0, at(2026, 4, 1), QStringLiteral(" rent ")});

    // Both lines hit the same account, so the journal alone shows no movement between the banks;
    // that is visible only in the balances and ledgers checked below. The lines carry the
    // generated text without the user's addition.
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{
                  {QStringLiteral("bank_transfer"),
                   QStringLiteral("250.0 transfer from Main Bank to Savings\nrent"),
                   {{QStringLiteral("2500"), 250.0, 0.0, QStringLiteral("250.0 transfer from Main Bank to Savings")},
                    {QStringLiteral("2500"), 0.0, 250.0, QStringLiteral("250.0 transfer from Main Bank to Savings")}}}}));
    // The outgoing row is written first. Each row names the other bank, so the two texts differ
    // although they describe one transfer.
    const auto rows = db().bankAccountLedger().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].description, std::optional<QString>(QStringLiteral("250.0 transfer to Savings\nrent")));
    EXPECT_EQ(rows[1].description, std::optional<QString>(QStringLiteral("250.0 received from Main Bank\nrent")));
    EXPECT_DOUBLE_EQ(balanceOf(bank), -250.0);
    EXPECT_DOUBLE_EQ(balanceOf(savings), 250.0);
    EXPECT_EQ(ledger(),
              (std::vector<GoldenLedgerRow>{{QStringLiteral("bank"), bank, afn, 250.0, QStringLiteral("credit"), 1.0, 250.0,
                                             QStringLiteral("bank_transfer")},
                                            {QStringLiteral("bank"), savings, afn, 250.0, QStringLiteral("debit"), 1.0, 250.0,
                                             QStringLiteral("bank_transfer")}}));
}

TEST_F(PartyMoneyTest, RefusalsWriteNothing)
{
    // The bank has to exist before it can be deleted, so the cases below meet a row that is
    // present but flagged, as opposed to the id "nope", which has no row at all.
    const QString gone = addParty(QStringLiteral("bank"), QStringLiteral("Closed Bank"));
    {
        AccountsCompanion change;
        change.isDeleted = true;
        db().accounts().update(change, QStringLiteral("\"id\" = ?"), {gone});
    }
    auto expenseType = ExpenseTypesCompanion::insert(QStringLiteral("type-rent"), tenant, QStringLiteral("Rent"));
    db().expenseTypes().insert(expenseType);
    // These two balances let the refunds of 5 below get past the balance check; otherwise they
    // could be refused for lack of credit instead of for the reason under test.
    receipts().receiveCustomerPayment(request(customer, 50.0)); // a credit of 50 to refund
    vendorRefunds().recordVendorRefund(request(vendor, 50.0));  // the vendor owes 50

    // Takes the request by value, so the caller's request keeps its date.
    auto closedDate = [&](PartyMoneyRequest r) {
        r.date = at(2025, 6, 1);
        return r;
    };
    // Refused as it stands, because its bank is deleted. The other expense cases copy it and
    // change only what they need.
    ExpenseRequest expense{QStringLiteral("type-rent"),
                           10.0,
                           std::nullopt,
                           QStringLiteral("bank"),
                           gone,
                           std::nullopt,
                           at(2026, 5, 1),
                           std::nullopt,
                           std::nullopt,
                           std::nullopt};
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message; // empty: only the type is checked
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The lambdas refer to the locals above by reference and run later in the loop, so those
    // locals must stay alive and unchanged. NaN is included because it fails every comparison: a
    // check for amount <= 0 alone would let it through.
    const Case cases[] = {
        {"receipt of zero", [&] { receipts().receiveCustomerPayment(request(customer, 0.0)); }, "Amount must be positive"},
        {"receipt of -5", [&] { receipts().receiveCustomerPayment(request(customer, -5.0)); }, "Amount must be positive"},
        {"payment of NaN", [&] { receipts().payVendor(request(vendor, nan)); }, "Amount must be positive"},
        {"bank receipt without a bank",
         [&] { receipts().receiveCustomerPayment(request(customer, 5.0, QStringLiteral("bank"))); },
         "Bank account required for bank payments"},
        {"receipt by cheque",
         [&] { receipts().receiveCustomerPayment(request(customer, 5.0, QStringLiteral("cheque"), std::nullopt, bank)); },
         "Unknown payment method \"cheque\": choose cash or bank"},
        {"payment with no method", [&] { receipts().payVendor(request(vendor, 5.0, QString(), std::nullopt, bank)); },
         "Unknown payment method \"\": choose cash or bank"},
        {"receipt into a deleted bank",
         [&] { receipts().receiveCustomerPayment(request(customer, 5.0, QStringLiteral("bank"), std::nullopt, gone)); },
         "Bank account not found"},
        {"refund to another tenant's customer",
         [&] { CustomerRefundService(db(), QStringLiteral("tenant-b")).issueCustomerRefund(request(customer, 5.0)); },
         "Customer not found"},
        {"receipt in a closed year", [&] { receipts().receiveCustomerPayment(closedDate(request(customer, 5.0))); }, ""},
        {"refund from a deleted bank",
         [&] { customerRefunds().issueCustomerRefund(request(customer, 5.0, QStringLiteral("bank"), std::nullopt, gone)); },
         "Bank account not found"},
        {"refund from a missing bank",
         [&] {
             // A bank id with no row gives the same message as a deleted bank.
             customerRefunds().issueCustomerRefund(
                 request(customer, 5.0, QStringLiteral("bank"), std::nullopt, QStringLiteral("nope")));
         },
         "Bank account not found"},
        {"refund to an unknown customer", [&] { customerRefunds().issueCustomerRefund(request(QStringLiteral("nobody"), 5.0)); },
         "Customer not found"},
        {"vendor refund into a deleted bank",
         [&] { vendorRefunds().payVendorRefund(request(vendor, 5.0, QStringLiteral("bank"), std::nullopt, gone)); },
         "Bank account not found"},
        {"vendor refund in a closed year", [&] { vendorRefunds().payVendorRefund(closedDate(request(vendor, 5.0))); }, ""},
        {"goods return to an unknown vendor", [&] { vendorRefunds().recordVendorRefund(request(QStringLiteral("nobody"), 5.0)); },
         "Vendor not found"},
        {"transfer to the same bank",
         [&] {
             BankTransactionService(db(), tenant).transferBetweenBanks({bank, bank, 10.0, at(2026, 4, 1), {}});
         },
         "Source and target bank accounts must differ"},
        {"transfer to a deleted bank",
         [&] {
             // The source bank is valid here, so the refusal can only come from the target.
             BankTransactionService(db(), tenant).transferBetweenBanks({bank, gone, 10.0, at(2026, 4, 1), {}});
         },
         "Bank account not found"},
        {"expense from a deleted bank", [&] { ExpenseService(db(), tenant).recordExpense(expense); }, "Bank account not found"},
        {"expense from a missing cash box",
         [&] {
             // The copy still carries the deleted bank, yet the cash box is what must be reported:
             // for a cash expense the bank id plays no part.
             ExpenseRequest cashExpense = expense;
             cashExpense.paymentMethod = QStringLiteral("cash");
             cashExpense.cashAccountId = QStringLiteral("nope");
             ExpenseService(db(), tenant).recordExpense(cashExpense);
         },
         "Cash account not found"},
        {"expense of an unknown type",
         [&] {
             // The copy still names the deleted bank as well, so the expected message also fixes
             // the order of checks: the expense type is looked up before the bank.
             ExpenseRequest other = expense;
             other.expenseTypeId = QStringLiteral("nope");
             ExpenseService(db(), tenant).recordExpense(other);
         },
         "Expense type not found"},
    };
    // All cases run on the same database. This works because each is refused and leaves the
    // balances prepared above as they were for the next one.
    for (const Case& c : cases) {
        const auto before = fingerprint();
        try {
            c.run();
            ADD_FAILURE() << c.name << ": passed";
        } catch (const ClosedPeriodException&) {
            // An empty message marks the closed-year cases, so a closed-period refusal in any
            // other case fails here.
            EXPECT_STREQ(c.message, "") << c.name;
        } catch (const std::invalid_argument& error) {
            if (*c.message) {
                EXPECT_STREQ(error.what(), c.message) << c.name;
            }
        }
        // Stands after the handlers so that it runs for every case, including one that wrongly
        // passed.
        EXPECT_EQ(fingerprint(), before) << c.name;
    }
}

TEST_F(PartyMoneyTest, EveryLedgerMovesByWhatItsJournalSideMoves)
{
    auto expenseType = ExpenseTypesCompanion::insert(QStringLiteral("type-fuel"), tenant, QStringLiteral("Fuel"));
    db().expenseTypes().insert(expenseType);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // Filled by the cash expense step and read by the two steps after it, through capture by
    // reference. Moving those steps ahead of it would hand the service an empty id.
    QString expenseId;
    // The order matters because the refunds live off earlier steps. The customer gets 40 USD of
    // credit and is refunded 25, then 900 in base currency and is refunded 400. The vendor owes 3
    // USD from the payment and 10 from the return, which covers the refunds of 4 and 3 and leaves
    // 6.
    const Case cases[] = {
        {"cash receipt in USD", [&] { receipts().receiveCustomerPayment(request(customer, 40.0, QStringLiteral("cash"), usd)); }},
        {"bank receipt",
         [&] { receipts().receiveCustomerPayment(request(customer, 900.0, QStringLiteral("bank"), std::nullopt, bank)); }},
        {"cash payment in USD", [&] { receipts().payVendor(request(vendor, 3.0, QStringLiteral("cash"), usd)); }},
        {"bank payment", [&] { receipts().payVendor(request(vendor, 120.0, QStringLiteral("bank"), std::nullopt, savings)); }},
        {"customer refund in USD by cash",
         [&] { customerRefunds().issueCustomerRefund(request(customer, 25.0, QStringLiteral("cash"), usd)); }},
        {"customer refund by bank",
         [&] { customerRefunds().issueCustomerRefund(request(customer, 400.0, QStringLiteral("bank"), std::nullopt, bank)); }},
        {"goods return in USD", [&] { vendorRefunds().recordVendorRefund(request(vendor, 10.0, QStringLiteral("cash"), usd)); }},
        {"vendor refund in USD by bank",
         [&] { vendorRefunds().payVendorRefund(request(vendor, 4.0, QStringLiteral("bank"), usd, savings)); }},
        {"vendor refund in USD by cash",
         [&] { vendorRefunds().payVendorRefund(request(vendor, 3.0, QStringLiteral("cash"), usd)); }},
        {"transfer",
         [&] {
             BankTransactionService(db(), tenant).transferBetweenBanks({bank, savings, 75.0, at(2026, 4, 1), {}});
         }},
        {"cash expense in USD",
         [&] {
             expenseId = ExpenseService(db(), tenant)
                             .recordExpense({QStringLiteral("type-fuel"), 2.0, usd, QStringLiteral("cash"), std::nullopt,
                                             std::nullopt, at(2026, 5, 1), std::nullopt, std::nullopt, std::nullopt});
         }},
        {"expense moved to the bank",
         [&] {
             // Changes amount, currency and account at once: 2 USD from cash, worth 140, becomes
             // 60 in base currency from the bank. The cash side has to be given back while the
             // bank side is charged.
             ExpenseService(db(), tenant)
                 .updateExpense(expenseId,
                                {QStringLiteral("type-fuel"), 60.0, std::nullopt, QStringLiteral("bank"), bank, std::nullopt,
                                 at(2026, 5, 2), std::nullopt, std::nullopt, std::nullopt});
         }},
        {"expense deleted", [&] { ExpenseService(db(), tenant).deleteExpense(expenseId); }},
    };
    // The steps are checked one by one, so a failure names the operation that caused it and not
    // just the end state.
    for (const Case& c : cases)
        expectSidesAgree(c.run, c.name);
    // Closes with the checks over whole tables, which would also show an error that the
    // step-by-step comparison misses because both sides moved by the same wrong amount.
    EXPECT_EQ(aggregateBalanceMismatches(), 0);
    EXPECT_EQ(unbalancedEntries(), 0);
}

} // namespace
