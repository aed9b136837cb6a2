/*
 * Drives the payment and refund form states without any widgets and checks what a submit writes to
 * the database. A test usually seeds a party's balance, loads a form through the payment or refund
 * helper, fills it in and submits it. The outcome is then compared with the journal lines,
 * currency ledger rows, running balances, queued outbox entries and push count that the fixture
 * exposes. Refused submits go through expectRefused, which also demands that nothing was written.
 * Within a test the steps build on each other, since balances, a closed year and removed rights
 * stay in force for the forms that follow.
 */
#include "domain/parties/customer_refund_service.h"
#include "features/parties/party_payment_state.h"
#include "features/parties/party_refund_state.h"
#include "party_money_fixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace party_money_state_test {

namespace {

using Kind = PartyMoneyOutcome::Kind;

// Notices are compared as whole strings, so this must match the service's wording to the letter,
// including the fiscal year's name and the day taken from the fixture's clock.
const QString closedText = QStringLiteral("Error: Fiscal year \"FY 2026\" is closed. Nothing can be recorded on 10/03/2026 — "
                                          "reopen the year, or date the entry inside an "
                                          "open one.");

// Adds a signed-in user and ready-loaded forms to the money fixture, which supplies the database,
// the seeding and the comparison helpers.
class PartyMoneyStateTest : public PartyMoneyFileTest {
protected:
    // The named user is what lets the payment test check that the cash flow row records who
    // submitted it.
    PartiesEnvironment signedIn()
    {
        PartiesEnvironment e = env();
        e.signedIn = SignedIn(QStringLiteral("user-7"), tenant);
        return e;
    }
    // Loads the party at once, so the returned state is already in its form or missing phase. No
    // default currency is loaded here: unless a test picks one, the amount is checked against the
    // base currency, AFN.
    PartyPaymentState payment(const PartyPaymentKind& kind, const QString& id)
    {
        PartyPaymentState state(signedIn(), kind, id);
        state.loadParty();
        return state;
    }
    // Works like payment, but for refunds. A vendor form returned from here starts in goods mode,
    // so tests about money coming back must call setMode with "payment" first.
    PartyRefundState refund(PartyRefundState::Party party, const QString& id)
    {
        PartyRefundState state(signedIn(), party, id);
        state.loadParty();
        return state;
    }
    // A refused submit: the notice, nothing written, no push, the form idle again.
    void expectRefused(PartyMoneyFormState& state, const std::function<PartyMoneyOutcome()>& submit, Kind kind,
                       const QString& notice, const char* what)
    {
        // The submit arrives as a callable so that this count is taken before it runs. Comparing
        // with the earlier count lets a test call this after a successful post has already pushed.
        const int pushesBefore = pushes;
        const PartyMoneyOutcome outcome = submit();
        EXPECT_EQ(outcome.kind, kind) << what;
        EXPECT_EQ(outcome.notice, notice) << what;
        EXPECT_TRUE(unchangedSinceMark()) << what;
        EXPECT_EQ(pushes, pushesBefore) << what;
        EXPECT_FALSE(state.submitting()) << what;
    }
};

// Each case pays off exactly what it seeded, so the party must end at zero. That also lets one
// case follow another on the same party without a leftover balance.
TEST_F(PartyMoneyStateTest, PaymentSubmitsPostThePartysLedgerTheJournalAndTheMoneySide)
{
    struct Case {
        const char* name;
        // Chooses the party, the payment kind and the direction of the seeded balance together: a
        // customer owes through a debit, a vendor is owed through a credit.
        bool vendor;
        QString currency;
        double seeded;
        const char* amount;
        const char* notes;
        QString method;
        QString bank;
        // Runs after the other setters, so it can overrule them. The third case relies on this: it
        // picks a bank first and only then changes the method to cash.
        std::function<void(PartyPaymentState&)> more;
        std::vector<MoneyLine> lines;
        std::vector<MoneyLedgerRow> ledger;
        QStringList outbox;
        const char* success;
    };
    const QString customerId = customer;
    const QString vendorId = vendor;
    const QString bankId = bank;
    const QString cashId = cash;
    const QString savingsId = savings;
    // The journal is kept in the base currency while the ledger keeps both amounts: 10 dollars at
    // 70 give journal lines of 700 and ledger rows of 10 with 700 beside it. The amount " 10 " is
    // read as 10 and the notes are trimmed to "Cheque 42". Blank notes are replaced by a text with
    // the party's name. In the third case the earlier bank pick must leave no trace, so the money
    // side is the cash account and code 1000.
    const Case cases[] = {
        {"a customer paying the whole balance in cash",
         false,
         afn,
         500.0,
         "500",
         "",
         QStringLiteral("cash"),
         {},
         {},
         {{QStringLiteral("1000"), 500.0, 0.0, QStringLiteral("Payment from Ali")},
          {QStringLiteral("1200"), 0.0, 500.0, QStringLiteral("Payment from Ali")}},
         {{QStringLiteral("customer"), customerId, afn, 500.0, QStringLiteral("credit"), 500.0,
           QStringLiteral("customer_payment"), QStringLiteral("Payment from Ali")},
          {QStringLiteral("cash"), cashId, afn, 500.0, QStringLiteral("debit"), 500.0, QStringLiteral("customer_payment"),
           QStringLiteral("Payment from Ali")}},
         {},
         "Payment received from Ali"},
        {"a vendor paid in dollars from a bank, the amount with spaces around it",
         true,
         usd,
         10.0,
         " 10 ",
         "  Cheque 42 ",
         QStringLiteral("bank"),
         bankId,
         [this](PartyPaymentState& s) { s.setCurrencyId(usd); },
         {{QStringLiteral("2000"), 700.0, 0.0, QStringLiteral("Cheque 42")},
          {QStringLiteral("2500"), 0.0, 700.0, QStringLiteral("Cheque 42")}},
         {{QStringLiteral("vendor"), vendorId, usd, 10.0, QStringLiteral("debit"), 700.0, QStringLiteral("vendor_payment"),
           QStringLiteral("Cheque 42")},
          {QStringLiteral("bank"), bankId, usd, 10.0, QStringLiteral("credit"), 700.0, QStringLiteral("vendor_payment"),
           QStringLiteral("Cheque 42")}},
         {},
         "Payment sent to Supplier"},
        {"bank chosen with a pick, then cash: no bank is passed",
         false,
         afn,
         40.0,
         "40",
         "",
         QStringLiteral("bank"),
         savingsId,
         [](PartyPaymentState& s) { s.setMethod(QStringLiteral("cash")); },
         {{QStringLiteral("1000"), 40.0, 0.0, QStringLiteral("Payment from Ali")},
          {QStringLiteral("1200"), 0.0, 40.0, QStringLiteral("Payment from Ali")}},
         {{QStringLiteral("customer"), customerId, afn, 40.0, QStringLiteral("credit"), 40.0, QStringLiteral("customer_payment"),
           QStringLiteral("Payment from Ali")},
          {QStringLiteral("cash"), cashId, afn, 40.0, QStringLiteral("debit"), 40.0, QStringLiteral("customer_payment"),
           QStringLiteral("Payment from Ali")}},
         {},
         "Payment received from Ali"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the check for exactly one push below does not count the pushes
        // of earlier cases.
        pushes = 0;
        const QString party = c.vendor ? vendor : customer;
        // The seeded direction is the one that leaves something to pay. The opposite direction
        // would give a negative balance and the payment would be refused.
        seed(c.vendor ? QStringLiteral("vendor") : QStringLiteral("customer"), party, c.currency, c.seeded,
             c.vendor ? QStringLiteral("credit") : QStringLiteral("debit"));
        PartyPaymentState state = payment(c.vendor ? PartyPaymentKind::vendor() : PartyPaymentKind::customer(), party);
        // Stops here when the party was not found, because the checks that follow would only
        // repeat that one failure.
        ASSERT_EQ(state.phase(), PartyMoneyFormState::Phase::form);
        state.setAmountText(QString::fromUtf8(c.amount));
        state.setNotesText(QString::fromUtf8(c.notes));
        state.setMethod(c.method);
        if (!c.bank.isEmpty())
            state.setBankAccountId(c.bank);
        if (c.more)
            c.more(state);

        const PartyMoneyOutcome outcome = state.submit();
        EXPECT_EQ(outcome.kind, Kind::posted) << outcome.notice.toStdString();
        EXPECT_EQ(outcome.notice, QString::fromUtf8(c.success));
        EXPECT_EQ(journalLines(), c.lines);
        EXPECT_EQ(newLedgerRows(), c.ledger);
        EXPECT_DOUBLE_EQ(running(c.vendor ? QStringLiteral("vendor") : QStringLiteral("customer"), party, c.currency), 0.0);
        const auto entries = journalEntries();
        ASSERT_EQ(entries.size(), 1u);
        // The entry takes its date from the fixture's clock, not from the machine, which keeps the
        // comparison exact.
        EXPECT_EQ(entries[0].entryDate, clockTime);
        // Ordered by rowid so that the last element is the row just inserted; earlier cases have
        // left rows of their own in the table. The emptiness check has to come before back().
        const auto flows = db().cashFlow().select(Query{.orderBy = QStringLiteral("rowid")});
        ASSERT_FALSE(flows.empty());
        EXPECT_EQ(flows.back().userId, std::optional<QString>(QStringLiteral("user-7")));
        EXPECT_EQ(pushes, 1);
        // A posted payment leaves the form: a second press does nothing.
        EXPECT_TRUE(state.submitting());
        // The state stays in submitting after a posted payment, and that is what makes a repeated
        // submit return ignored. The entry count below confirms that no second entry was made.
        EXPECT_EQ(state.submit().kind, Kind::ignored);
        EXPECT_EQ(journalEntries().size(), 1u);
    }
}

// Fixes the order in which changes are queued, using a dollar payment into a bank because that
// path touches the most tables.
TEST_F(PartyMoneyStateTest, PaymentOutboxFollowsThePostingOrder)
{
    seed(QStringLiteral("customer"), customer, usd, 5.0, QStringLiteral("debit"));
    PartyPaymentState state = payment(PartyPaymentKind::customer(), customer);
    state.setCurrencyId(usd);
    state.setAmountText(QStringLiteral("5"));
    state.setMethod(QStringLiteral("bank"));
    state.setBankAccountId(bank);
    ASSERT_EQ(state.submit().kind, Kind::posted);
    // Chart accounts made on the way are not queued: the entry carries its lines by code.
    EXPECT_EQ(
        newOutbox(),
        (std::vector<std::string>{"currency_ledger_entries create", "currency_running_balances update", "journal_entries create",
                                  "cash_flow create", "bank_account_ledger create", "accounts update Main Bank",
                                  "currency_ledger_entries create", "currency_running_balances create", "accounts update Ali"}));
}

// Refusals come in kinds: invalid for input the form itself turns down, failed for an error raised
// while posting, silent for no notice, and refused for a missing right.
TEST_F(PartyMoneyStateTest, PaymentRefusalsWriteNothing)
{
    // The half unit shows two things: the notice prints two decimals (100.50), and a single
    // hundredth more (100.51) is already too much.
    seed(QStringLiteral("customer"), customer, afn, 100.5, QStringLiteral("debit"));
    struct Case {
        const char* name;
        const char* amount;
        // Left empty, the form falls back to the base currency, which is why those notices name
        // AFN.
        std::optional<QString> currency;
        QString method;
        Kind kind;
        QString notice;
    };
    const QString invalid = QStringLiteral("Enter a valid amount");
    // "nan" and "inf" are listed because number parsers commonly accept them, and "1,000" must be
    // turned down instead of being read as 1 or 1000. The bank case uses exactly 100.5, the full
    // balance, so it passes the amount check and reaches the error about the bank account. A
    // currency without a balance row counts as 0.00, so even 1 exceeds it.
    const Case cases[] = {
        {"an empty amount", "", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"letters", "abc", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"zero", "0", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"a negative amount", "-5", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"a thousands separator", "1,000", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"not a number", "nan", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"infinity", "inf", std::nullopt, QStringLiteral("cash"), Kind::invalid, invalid},
        {"a hundredth above the balance", "100.51", std::nullopt, QStringLiteral("cash"), Kind::invalid,
         QStringLiteral("Amount exceeds outstanding balance in AFN (100.50)")},
        {"no balance row in the currency", "1", usd, QStringLiteral("cash"), Kind::invalid,
         QStringLiteral("Amount exceeds outstanding balance in USD (0.00)")},
        {"bank without a bank account", "100.5", std::nullopt, QStringLiteral("bank"), Kind::failed,
         QStringLiteral("Error: Invalid argument(s): Bank account required for bank payments")},
        {"a currency that is gone", "1", QStringLiteral("cur-XXX"), QStringLiteral("cash"), Kind::silent, {}},
    };
    for (const Case& c : cases) {
        // A new form for each case keeps one case's method or currency from leaking into the next.
        PartyPaymentState state = payment(PartyPaymentKind::customer(), customer);
        state.setAmountText(QString::fromUtf8(c.amount));
        state.setCurrencyId(c.currency);
        state.setMethod(c.method);
        expectRefused(
            state, [&] { return state.submit(); }, c.kind, c.notice, c.name);
    }

    // Comes after the table because the closed year would also affect those cases. The amount of
    // 10 is well inside the balance, so only the closed year can stop it.
    closeYearOfClock();
    PartyPaymentState closed = payment(PartyPaymentKind::customer(), customer);
    closed.setAmountText(QStringLiteral("10"));
    expectRefused(
        closed, [&] { return closed.submit(); }, Kind::failed, closedText, "a closed year");

    // A vendor who owes the business has a negative balance: nothing can be paid to it.
    seed(QStringLiteral("vendor"), vendor, afn, 20.0, QStringLiteral("debit"));
    // The year is still closed here, yet the answer is about the balance, so the balance check
    // comes before the posting that would fail. Any positive amount is above -20, and the notice
    // shows the negative figure as it is.
    PartyPaymentState owing = payment(PartyPaymentKind::vendor(), vendor);
    owing.setAmountText(QStringLiteral("1"));
    expectRefused(
        owing, [&] { return owing.submit(); }, Kind::invalid,
        QStringLiteral("Amount exceeds outstanding balance in AFN (-20.00)"), "a vendor who owes");

    // Removing the rights comes last, since it bars every form after it. The outcome is refused
    // instead of the closed year's failure, which shows that the right is checked before anything
    // is posted.
    rights.setPermissions({});
    PartyPaymentState barred = payment(PartyPaymentKind::customer(), customer);
    barred.setAmountText(QStringLiteral("10"));
    EXPECT_FALSE(barred.buttonEnabled());
    expectRefused(
        barred, [&] { return barred.submit(); }, Kind::refused, {}, "no add right");
    // Only the barred submit may be reported, and once: the earlier refusals over amounts, banks
    // and the closed year leave no entry in this list.
    EXPECT_EQ(refusals, QStringList{QStringLiteral("accounts.ledger")});
}

TEST_F(PartyMoneyStateTest, PaymentPartyAndCurrencySuggestion)
{
    // Another type's id, another tenant's party: not found. A deleted customer still opens.
    const QString elsewhere = addAccount(QStringLiteral("customer"), QStringLiteral("Other"), QStringLiteral("t2"));
    EXPECT_EQ(payment(PartyPaymentKind::customer(), vendor).phase(), PartyMoneyFormState::Phase::missing);
    EXPECT_EQ(payment(PartyPaymentKind::vendor(), customer).phase(), PartyMoneyFormState::Phase::missing);
    EXPECT_EQ(payment(PartyPaymentKind::customer(), elsewhere).phase(), PartyMoneyFormState::Phase::missing);
    // Only the deleted flag is set on this companion, and the bound id limits the update to the
    // one customer.
    AccountsCompanion gone;
    gone.isDeleted = true;
    db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {customer});
    EXPECT_EQ(payment(PartyPaymentKind::customer(), customer).phase(), PartyMoneyFormState::Phase::form);

    // One balance: its currency, replacing a pick. Two: none, and the base is checked.
    seed(QStringLiteral("customer"), customer, usd, 5.0, QStringLiteral("debit"));
    PartyPaymentState one = payment(PartyPaymentKind::customer(), customer);
    // Called explicitly because the payment helper only loads the party. With a single balance, in
    // dollars, the suggestion is unambiguous.
    one.loadDefaultCurrency();
    EXPECT_EQ(one.currencyId(), std::optional<QString>(usd));

    seed(QStringLiteral("customer"), customer, afn, 100.0, QStringLiteral("debit"));
    PartyPaymentState two = payment(PartyPaymentKind::customer(), customer);
    // The pick is made before loading the default, to show that loading clears it when there are
    // two balances to choose from.
    two.setCurrencyId(usd);
    two.loadDefaultCurrency();
    EXPECT_EQ(two.currencyId(), std::nullopt);
    // With the dollar pick gone, the check is made against the 100 AFN, so 100.01 is one hundredth
    // too much and the notice names AFN.
    two.setAmountText(QStringLiteral("100.01"));
    expectRefused(
        two, [&] { return two.submit(); }, Kind::invalid, QStringLiteral("Amount exceeds outstanding balance in AFN (100.00)"),
        "two balances check the base");

    // The bank list is the tenant's, without deleted banks.
    std::vector<std::string> banks;
    for (const Account& account : two.bankAccounts())
        banks.push_back(account.name.toStdString());
    // Sorted so that the test depends on which banks are offered and not on the order in which
    // they are listed.
    std::sort(banks.begin(), banks.end());
    EXPECT_EQ(banks, (std::vector<std::string>{"Main Bank", "Savings"}));
}

TEST_F(PartyMoneyStateTest, CustomerRefundPaysOutTheCreditAtMost)
{
    // An overpayment left Ali a credit of 80 AFN.
    seed(QStringLiteral("customer"), customer, afn, 80.0, QStringLiteral("credit"));
    // One form is used for two refusals in a row, so it also shows that a refused refund leaves
    // the form usable.
    PartyRefundState over = refund(PartyRefundState::Party::customer, customer);
    over.setAmountText(QStringLiteral("80.01"));
    expectRefused(
        over, [&] { return over.submit(); }, Kind::invalid, refundExceedsCreditText(QStringLiteral("AFN"), 80.0),
        "a hundredth above the credit");
    // 80 is the whole credit and passes the amount check, which leaves the missing bank as the
    // only obstacle. The refund form catches this itself as invalid, whereas the payment form lets
    // it through to the service and reports failed.
    over.setAmountText(QStringLiteral("80"));
    over.setMethod(QStringLiteral("bank"));
    expectRefused(
        over, [&] { return over.submit(); }, Kind::invalid, QStringLiteral("Select bank account"), "bank without a pick");

    PartyRefundState whole = refund(PartyRefundState::Party::customer, customer);
    whole.setAmountText(QStringLiteral("80"));
    const PartyMoneyOutcome outcome = whole.submit();
    EXPECT_EQ(outcome.kind, Kind::posted) << outcome.notice.toStdString();
    EXPECT_EQ(outcome.notice, QStringLiteral("Refund issued to Ali"));
    // Unlike a posted payment, a posted refund leaves the form idle again.
    EXPECT_FALSE(whole.submitting());
    EXPECT_EQ(journalLines(),
              (std::vector<MoneyLine>{{QStringLiteral("1101"), 80.0, 0.0, QStringLiteral("Customer refund: Ali")},
                                      {QStringLiteral("1000"), 0.0, 80.0, QStringLiteral("Refund to Ali")}}));
    EXPECT_EQ(newLedgerRows(),
              (std::vector<MoneyLedgerRow>{{QStringLiteral("customer"), customer, afn, 80.0, QStringLiteral("debit"), 80.0,
                                            QStringLiteral("customer_refund"), QStringLiteral("Refund to Ali")},
                                           {QStringLiteral("cash"), cash, afn, 80.0, QStringLiteral("credit"), 80.0,
                                            QStringLiteral("customer_refund"), QStringLiteral("Refund to Ali")}}));
    // The order differs from a payment's: the customer's account row is queued right after the
    // journal entry, before the money side, and the cash account's row closes the list. The cash
    // running balance is a create because it is the first one in AFN for that account.
    EXPECT_EQ(
        newOutbox(),
        (std::vector<std::string>{"currency_ledger_entries create", "currency_running_balances update", "journal_entries create",
                                  "accounts update Ali", "cash_flow create", "currency_ledger_entries create",
                                  "currency_running_balances create", "accounts update Cash"}));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("customer"), customer, afn), 0.0);
    // The two refused attempts above pushed nothing, so the single push belongs to the posted
    // refund.
    EXPECT_EQ(pushes, 1);

    // What the customer owes is no credit: nothing can be refunded.
    mark();
    // The refund above brought the balance to zero, so this debit leaves the customer owing 50.
    // The refundable credit is then given as 0, not as -50, whereas the payment form shows a
    // negative balance as it stands.
    seed(QStringLiteral("customer"), customer, afn, 50.0, QStringLiteral("debit"));
    PartyRefundState owing = refund(PartyRefundState::Party::customer, customer);
    owing.setAmountText(QStringLiteral("1"));
    expectRefused(
        owing, [&] { return owing.submit(); }, Kind::invalid, refundExceedsCreditText(QStringLiteral("AFN"), 0.0),
        "a customer who owes");

    closeYearOfClock();
    // Credit is counted per currency: the customer still owes 50 AFN, but these 3 dollars can be
    // refunded on their own. The amount is therefore allowed, and only the closed year stops it.
    seed(QStringLiteral("customer"), customer, usd, 3.0, QStringLiteral("credit"));
    PartyRefundState closed = refund(PartyRefundState::Party::customer, customer);
    closed.setCurrencyId(usd);
    closed.setAmountText(QStringLiteral("3"));
    expectRefused(
        closed, [&] { return closed.submit(); }, Kind::failed, closedText, "a closed year");
}

TEST_F(PartyMoneyStateTest, VendorGoodsReturnAndRefundPayment)
{
    // The business owes the vendor 30; goods worth 50 go back, leaving the vendor owing 20.
    seed(QStringLiteral("vendor"), vendor, afn, 30.0, QStringLiteral("credit"));
    // The form visits payment mode and picks a bank before returning to goods. The leftover method
    // and bank must not reach the posting, because returned goods move no money.
    PartyRefundState goods = refund(PartyRefundState::Party::vendor, vendor);
    goods.setMode(QStringLiteral("payment"));
    goods.setMethod(QStringLiteral("bank"));
    goods.setBankAccountId(savings);
    goods.setMode(QStringLiteral("refund"));
    // A goods return is not capped by the balance: 50 is accepted against the 30 owed.
    goods.setAmountText(QStringLiteral("50"));
    PartyMoneyOutcome outcome = goods.submit();
    EXPECT_EQ(outcome.kind, Kind::posted) << outcome.notice.toStdString();
    EXPECT_EQ(outcome.notice, QStringLiteral("Goods return recorded"));
    EXPECT_EQ(journalLines(),
              (std::vector<MoneyLine>{{QStringLiteral("2000"), 50.0, 0.0, QStringLiteral("Goods returned to Supplier")},
                                      {QStringLiteral("2101"), 0.0, 50.0, QStringLiteral("Refund from Supplier")}}));
    // There is a single row, for the vendor. Returned goods have no cash or bank side, and the
    // outbox below accordingly has no cash flow entry.
    EXPECT_EQ(newLedgerRows(),
              (std::vector<MoneyLedgerRow>{{QStringLiteral("vendor"), vendor, afn, 50.0, QStringLiteral("debit"), 50.0,
                                            QStringLiteral("vendor_refund"), QStringLiteral("Goods returned to Supplier")}}));
    EXPECT_EQ(newOutbox(),
              (std::vector<std::string>{"currency_ledger_entries create", "currency_running_balances update",
                                        "journal_entries create", "accounts update Supplier"}));
    EXPECT_EQ(db().bankAccountLedger().count(), 0);
    // 30 owed to the vendor less 50 returned gives -20, which the next part treats as the vendor's
    // debt.
    EXPECT_DOUBLE_EQ(running(QStringLiteral("vendor"), vendor, afn), -20.0);

    // The vendor pays back: beyond what it owes is refused by the service, up to it passes.
    mark();
    // Payment mode takes money back from the vendor, so its limit is the 20 the vendor now owes.
    PartyRefundState money = refund(PartyRefundState::Party::vendor, vendor);
    money.setMode(QStringLiteral("payment"));
    money.setMethod(QStringLiteral("bank"));
    money.setAmountText(QStringLiteral("20.01"));
    expectRefused(
        money, [&] { return money.submit(); }, Kind::invalid, QStringLiteral("Select bank account"), "bank without a pick");
    // The same 20.01 gets a different answer once a bank is picked: the form checks the bank
    // first, and only then does the amount reach the service. The service's text writes the limit
    // as 20.0, without the two decimals of the form's own notices.
    money.setBankAccountId(savings);
    expectRefused(
        money, [&] { return money.submit(); }, Kind::failed,
        QStringLiteral("Error: Invalid argument(s): Refund exceeds refundable balance in AFN (20.0)"), "beyond what is owed");
    money.setAmountText(QStringLiteral("20"));
    outcome = money.submit();
    EXPECT_EQ(outcome.kind, Kind::posted) << outcome.notice.toStdString();
    EXPECT_EQ(outcome.notice, QStringLiteral("Refund payment issued"));
    // Money comes in, so the bank side is the debit and the vendor side the credit, the reverse of
    // paying a vendor. The wording differs between the two journal lines and again in the ledger
    // rows, so each text is checked separately.
    EXPECT_EQ(journalLines(),
              (std::vector<MoneyLine>{{QStringLiteral("2500"), 20.0, 0.0, QStringLiteral("Refund received from Supplier")},
                                      {QStringLiteral("2000"), 0.0, 20.0, QStringLiteral("Refund payment from Supplier")}}));
    EXPECT_EQ(
        newLedgerRows(),
        (std::vector<MoneyLedgerRow>{{QStringLiteral("vendor"), vendor, afn, 20.0, QStringLiteral("credit"), 20.0,
                                      QStringLiteral("vendor_refund_payment"), QStringLiteral("Refund payment to Supplier")},
                                     {QStringLiteral("bank"), savings, afn, 20.0, QStringLiteral("debit"), 20.0,
                                      QStringLiteral("vendor_refund_payment"), QStringLiteral("Refund payment to Supplier")}}));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("vendor"), vendor, afn), 0.0);
    // Exactly 20 shows that neither the goods return nor the two refused attempts put anything
    // into this account.
    EXPECT_DOUBLE_EQ(balanceOf(savings), 20.0);

    // Nothing more is owed.
    mark();
    PartyRefundState none = refund(PartyRefundState::Party::vendor, vendor);
    none.setMode(QStringLiteral("payment"));
    none.setAmountText(QStringLiteral("1"));
    // A balance of zero has its own message, distinct from the one for an amount above the limit.
    // No bank is needed to get this far, since the method was left at its default.
    expectRefused(
        none, [&] { return none.submit(); }, Kind::failed,
        QStringLiteral("Error: Invalid argument(s): No refundable balance available in AFN"), "nothing owed");
}

TEST_F(PartyMoneyStateTest, RefundScreensTextsFollowThePartyAndTheMode)
{
    PartyRefundState customerForm = refund(PartyRefundState::Party::customer, customer);
    PartyRefundState vendorForm = refund(PartyRefundState::Party::vendor, vendor);
    EXPECT_TRUE(customerForm.showsMethod());
    EXPECT_EQ(customerForm.buttonKey(), QStringLiteral("issueRefund"));
    // A vendor form opens in goods mode, where no money moves and so no method is offered.
    EXPECT_FALSE(vendorForm.showsMethod());
    // The method is remembered while hidden: the bank picker stays away in goods mode and appears
    // as soon as the mode becomes payment, without choosing the method again.
    vendorForm.setMethod(QStringLiteral("bank"));
    EXPECT_FALSE(vendorForm.showsBankAccount());
    EXPECT_EQ(vendorForm.buttonKey(), QStringLiteral("recordReturn"));
    vendorForm.setMode(QStringLiteral("payment"));
    EXPECT_TRUE(vendorForm.showsBankAccount());
    EXPECT_EQ(vendorForm.buttonKey(), QStringLiteral("issuePayment"));

    // An id of no customer (or a vendor's) leaves the form loading.
    EXPECT_EQ(refund(PartyRefundState::Party::customer, vendor).phase(), PartyMoneyFormState::Phase::missing);
    // An id that matches no account at all ends in the same phase as an id of the wrong type.
    EXPECT_EQ(refund(PartyRefundState::Party::vendor, QStringLiteral("nobody")).phase(), PartyMoneyFormState::Phase::missing);

    EXPECT_EQ(partyMoneyLinks(QStringLiteral("customer"), QStringLiteral("c1")).size(), 2);
    // The refund link is the second of the pair, so its position in the list is checked along with
    // its path.
    EXPECT_EQ(partyMoneyLinks(QStringLiteral("vendor"), QStringLiteral("v1")).at(1).location,
              QStringLiteral("/vendors/v1/refund"));
    // Account types other than customer and vendor, here a bank, get an empty list and so no links
    // to these screens.
    EXPECT_TRUE(partyMoneyLinks(QStringLiteral("bank"), QStringLiteral("b1")).isEmpty());
}

} // namespace

} // namespace party_money_state_test
