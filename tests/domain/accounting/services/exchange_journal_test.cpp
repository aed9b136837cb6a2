/*
 * Posts exchange vouchers that debit one account in AFN and credit another in USD or AFN, and
 * compares what ends up in the database with literal figures. A voucher runs through a freshly
 * built service, which writes the journal entry, the party ledger rows, the running balances and
 * the queued sync records. The tests then read these back through the fixture's helpers. Editing
 * is a fixed sequence: reverse the stored entry, then post again with the same id and isNew
 * cleared. Refused calls are checked by taking a fingerprint before and after and expecting no
 * change.
 */
#include "base/domain_exceptions.h"
#include "base/money.h"
#include "domain/accounting/exchange_journal_service.h"
#include "money_fixture.h"

namespace {

// AFN is the base currency at rate 1 and USD stands at 70, so the usual credit of 1000 USD is
// worth 70000 AFN. Expected differences follow from that product, so changing either rate changes
// most figures below.
class ExchangeJournalTest : public MoneyTest {
protected:
    QString afn;
    QString usd;
    QString cashBox;
    QString dollarBank;

    // The single fiscal year is open and spans all of 2026, which covers the February and March
    // dates the vouchers use. Posting, reversing and deleting depend on it staying open until a
    // test closes it.
    void SetUp() override
    {
        MoneyTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        cashBox = addLinkedParty(QStringLiteral("cash"), QStringLiteral("Till"), QStringLiteral("1000"));
        dollarBank = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Dollar"), QStringLiteral("1100"));
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), at(2026, 12, 31, 0), false, QStringLiteral("FY 2026"));
    }

    // Both dereferences are unchecked, so the party must exist and be linked to a chart account. A
    // chart account without a party has to be passed by its own id instead.
    QString coaOf(const QString& party) { return *db().accounts().findByKey(party)->coaAccountId; }

    // Each amount is in its side's own currency, not in base currency. The credit side comes first
    // in the initializer, although the debit is the first parameter.
    ExchangeVoucher voucher(double debitAfn, double creditUsd, const QString& id = QStringLiteral("jv-1"))
    {
        // The lookup turns a chart account id into its English name, which the gain line's
        // description needs for "Dollar to Till". It captures the fixture, so a voucher must not
        // outlive the test that built it.
        return {{coaOf(dollarBank), usd, creditUsd},
                {coaOf(cashBox), afn, debitAfn},
                at(2026, 2, 1),
                id,
                true,
                [this](const QString& coa) { return db().coaAccounts().findByKey(coa)->nameEn; },
                QStringLiteral("swap")};
    }

    // Every call builds a new service, so nothing can carry over between steps except what was
    // stored. The user id reappears as updatedBy when an existing entry is posted again.
    ExchangeJournalService service() { return ExchangeJournalService(db(), tenant, QStringLiteral("user-1")); }
};

TEST_F(ExchangeJournalTest, GainGoesTo4300InsideTheEntryAndNowhereElse)
{
    const ExchangeJournalPosted posted = service().post(voucher(70500.0, 1000.0));

    // 70500 AFN received less 1000 USD at 70 gives 500, positive for a gain.
    EXPECT_DOUBLE_EQ(posted.difference, 500.0);
    ASSERT_TRUE(posted.createdGainLossAccount.has_value());
    EXPECT_EQ(posted.createdGainLossAccount->accountCode, QStringLiteral("4300"));
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 1u);
    // The gain is a third line in the same entry, which makes it balance: 70500 debit against
    // 70000 plus 500 credit.
    ASSERT_EQ(entries[0].lines.size(), 3u);
    EXPECT_EQ(entries[0].lines[0], (GoldenLine{QStringLiteral("1000-Till"), 70500.0, 0.0, QStringLiteral("swap")}));
    EXPECT_EQ(entries[0].lines[1], (GoldenLine{QStringLiteral("1100-Dollar"), 0.0, 70000.0, QStringLiteral("swap")}));
    EXPECT_EQ(entries[0].lines[2].code, QStringLiteral("4300"));
    EXPECT_DOUBLE_EQ(entries[0].lines[2].credit, 500.0);
    EXPECT_TRUE(entries[0].lines[2].description.contains(QStringLiteral("Gain - Dollar to Till")));
    // Only the two parties move; no cash row without a journal line of its own.
    EXPECT_EQ(ledger(),
              (std::vector<GoldenLedgerRow>{{QStringLiteral("cash"), cashBox, afn, 70500.0, QStringLiteral("debit"), 1.0, 70500.0,
                                             QStringLiteral("exchange_journal")},
                                            {QStringLiteral("bank"), dollarBank, usd, 1000.0, QStringLiteral("credit"), 70.0,
                                             70000.0, QStringLiteral("exchange_journal")}}));
    // Balances are kept in base currency: the bank falls by 70000, not by the 1000 USD held in its
    // ledger row.
    EXPECT_DOUBLE_EQ(balanceOf(cashBox), 70500.0);
    EXPECT_DOUBLE_EQ(balanceOf(dollarBank), -70000.0);
    EXPECT_EQ(unbalancedEntries(), 0);

    // The next voucher finds the account.
    EXPECT_FALSE(service().post(voucher(71000.0, 1000.0, QStringLiteral("jv-2"))).createdGainLossAccount.has_value());
}

TEST_F(ExchangeJournalTest, DifferenceThreshold)
{
    struct Case {
        const char* name;
        double debitAfn;
        bool postsGainLoss;
    };
    const Case cases[] = {
        {"no difference", 70000.0, false},
        {"difference of exactly 0.004", 70000.004, false},
        // Lines are stored in cents: a gain below half a cent is dust, from half a cent it is a cent.
        {"difference of 0.0041", 70000.0041, false},
        {"difference of half a cent", 70000.005, true},
        {"loss of 300", 69700.0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("jv-t%1").arg(++n);
        // The cases share one database, so each needs its own entry id, and account 4300 collects
        // amounts across the whole loop.
        const ExchangeJournalPosted posted = service().post(voucher(c.debitAfn, 1000.0, id));
        const qint64 lines = db().journalLines().count(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {id}});
        EXPECT_EQ(lines, c.postsGainLoss ? 3 : 2) << c.name;
        // The debit is rounded before the subtraction: 70000.0041 becomes 70000.00 and leaves 0,
        // 70000.005 becomes 70000.01 and leaves 0.01, and 69700 leaves -300.
        EXPECT_NEAR(posted.difference, roundMoney(c.debitAfn) - 70000.0, 1e-9) << c.name << ": the difference in cents";
    }
    EXPECT_EQ(unbalancedEntries(), 0);
    // Only the loss is a debit on 4300. The one-cent gain is a credit there, so it does not enter
    // this sum.
    EXPECT_DOUBLE_EQ(
        scalarReal(QStringLiteral(
            "SELECT SUM(\"debit\") FROM \"journal_lines\" l JOIN \"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\" "
            "WHERE a.\"account_code\" = '4300'")),
        300.0);
}

TEST_F(ExchangeJournalTest, EditIsReverseThenPostUnderTheSameId)
{
    service().post(voucher(70500.0, 1000.0));
    // Reversing removes the lines and ledger rows and brings the balances back to zero, but keeps
    // the entry itself, so the later post can reuse its id.
    service().reverse(QStringLiteral("jv-1"));

    EXPECT_EQ(db().journalLines().count(), 0);
    EXPECT_EQ(db().currencyLedgerEntries().count(), 0);
    EXPECT_DOUBLE_EQ(balanceOf(cashBox), 0.0);
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), usd, dollarBank, QStringLiteral("bank"), tenant), 0.0);
    ASSERT_TRUE(db().journalEntries().findByKey(QStringLiteral("jv-1")).has_value());

    // 500 USD at 70 is exactly 35000 AFN, so the edited voucher has no difference to post.
    ExchangeVoucher edited = voucher(35000.0, 500.0);
    // With isNew cleared, post updates the entry that reverse left behind. The count of one entry
    // and the filled updatedBy and updatedAt below confirm this.
    edited.isNew = false;
    service().post(edited);
    const auto entry = db().journalEntries().findByKey(QStringLiteral("jv-1"));
    EXPECT_EQ(entry->updatedBy, std::optional<QString>(QStringLiteral("user-1")));
    EXPECT_TRUE(entry->updatedAt.has_value());
    EXPECT_EQ(db().journalEntries().count(), 1);
    EXPECT_DOUBLE_EQ(balanceOf(cashBox), 35000.0);

    // Posting again over lines still in place would count the voucher twice.
    const auto before = fingerprint();
    EXPECT_THROW(service().post(edited), std::invalid_argument);
    EXPECT_EQ(fingerprint(), before);

    service().deleteVoucher(QStringLiteral("jv-1"));
    EXPECT_EQ(db().journalEntries().count(), 0);
    EXPECT_DOUBLE_EQ(balanceOf(cashBox), 0.0);
}

TEST_F(ExchangeJournalTest, ReverseAndDeleteCheckTheStoredDate)
{
    service().post(voucher(70500.0, 1000.0));
    FiscalYearsCompanion close;
    close.isClosed = true;
    // The year is closed only after posting, since the voucher could not be posted into a closed
    // one. Reverse and delete receive just an id, so the date they check has to come from the
    // stored entry.
    db().fiscalYears().update(close, QStringLiteral("\"id\" = 'fy-2026'"), {});

    const auto before = fingerprint();
    EXPECT_THROW(service().reverse(QStringLiteral("jv-1")), ClosedPeriodException);
    EXPECT_THROW(service().deleteVoucher(QStringLiteral("jv-1")), ClosedPeriodException);
    // One fingerprint covers both refusals: neither call may leave part of its work behind.
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(ExchangeJournalTest, PartyLedgersMoveByWhatTheJournalMoves)
{
    const QString customer = addLinkedParty(QStringLiteral("customer"), QStringLiteral("Zia"), QStringLiteral("1200"));
    ExchangeVoucher v{
        {coaOf(customer), usd, 10.0}, {coaOf(cashBox), afn, 712.5}, at(2026, 3, 1), QStringLiteral("jv-c"), true, {}, {}};
    expectSidesAgree([&] { service().post(v); }, "post with a loss");
    expectSidesAgree([&] { service().reverse(QStringLiteral("jv-c")); }, "reverse");
    // The entry survived the reverse above, so the second post has to treat it as existing.
    v.isNew = false;
    expectSidesAgree([&] { service().post(v); }, "post again");
    expectSidesAgree([&] { service().deleteVoucher(QStringLiteral("jv-c")); }, "delete");
}

// A voucher's records leave with the journal entry last, after the party-ledger and
// running-balance records it settles; lines, ledger rows and balances compared whole.
TEST_F(ExchangeJournalTest, TheEntryLeavesAfterItsPartyRecords)
{
    // This chart account belongs to no party. Crediting it must give a journal line but no ledger
    // row and no running balance.
    const QString plain = QStringLiteral("coa-plain");
    db().coaAccounts().insert(
        CoaAccountsCompanion::insert(plain, tenant, QStringLiteral("1500"), QStringLiteral("Plain"), QStringLiteral("asset")));
    struct Case {
        const char* name;
        double debitAfn;
        bool creditIsParty;
        std::vector<GoldenLine> lines;
        std::vector<GoldenLedgerRow> rows;
        QStringList outbox;
    };
    const QString gain = QStringLiteral("4300");
    // The order of the cases matters. The first creates the cash running balance, so the second
    // expects an update of it. The first also shows where rounding happens: the journal line holds
    // 70500.00 while the ledger row keeps 70500.004, and the gain is 500.00.
    const Case cases[] = {
        {"a gain between two parties",
         70500.004,
         true,
         {{QStringLiteral("1000-Till"), 70500.0, 0.0, QStringLiteral("swap")},
          {QStringLiteral("1100-Dollar"), 0.0, 70000.0, QStringLiteral("swap")},
          {gain, 0.0, 500.0, QString()}},
         {{QStringLiteral("cash"), cashBox, afn, 70500.004, QStringLiteral("debit"), 1.0, 70500.004,
           QStringLiteral("exchange_journal")},
          {QStringLiteral("bank"), dollarBank, usd, 1000.0, QStringLiteral("credit"), 70.0, 70000.0,
           QStringLiteral("exchange_journal")}},
         {"currency_ledger_entries create", "currency_running_balances create", "currency_ledger_entries create",
          "currency_running_balances create", "journal_entries create"}},
        {"no difference, the credit side no party",
         70000.0,
         false,
         {{QStringLiteral("1000-Till"), 70000.0, 0.0, QStringLiteral("swap")},
          {QStringLiteral("1500"), 0.0, 70000.0, QStringLiteral("swap")}},
         {{QStringLiteral("cash"), cashBox, afn, 70000.0, QStringLiteral("debit"), 1.0, 70000.0,
           QStringLiteral("exchange_journal")}},
         {"currency_ledger_entries create", "currency_running_balances update", "journal_entries create"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeVoucher v = voucher(c.debitAfn, 1000.0, QStringLiteral("jv-o%1").arg(++n));
        if (!c.creditIsParty)
            v.credit = {plain, afn, 70000.0};
        const size_t entriesBefore = journal().size();
        const size_t rowsBefore = ledger().size();
        // Remembering the highest rowid lets the check below see only the records this post
        // queued, without those from setup or the previous case.
        const qint64 mark
            = db().customSelect(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"sync_records\"")).scalar().toInt();
        const double cashBefore = balanceOf(cashBox);
        const double bankBefore = balanceOf(dollarBank);
        service().post(v);

        const std::vector<GoldenEntry> entries = journal();
        ASSERT_EQ(entries.size(), entriesBefore + 1);
        // The gain line's description is generated text, so it is blanked in a copy and the
        // remaining fields are compared exactly.
        std::vector<GoldenLine> lines = entries.back().lines;
        for (GoldenLine& line : lines)
            if (line.code == gain)
                line.description.clear();
        EXPECT_EQ(lines, c.lines);
        const std::vector<GoldenLedgerRow> all = ledger();
        // Earlier cases leave their rows in place, so only the tail added by this post is
        // compared. This relies on ledger() listing new rows last.
        EXPECT_EQ(std::vector<GoldenLedgerRow>(all.begin() + long(rowsBefore), all.end()), c.rows);
        // The balance moves by the unrounded debit, 70500.004 in the first case, in step with the
        // ledger row and not with the journal line.
        EXPECT_DOUBLE_EQ(balanceOf(cashBox) - cashBefore, c.debitAfn);
        EXPECT_DOUBLE_EQ(balanceOf(dollarBank) - bankBefore, c.creditIsParty ? -70000.0 : 0.0);
        QStringList outbox;
        // Sorting by rowid gives the order in which records were queued, which is what this test
        // is about.
        for (const SyncRecord& record : db().syncRecords().select(
                 Query{.where = QStringLiteral("rowid > ?"), .args = {mark}, .orderBy = QStringLiteral("rowid")}))
            outbox << record.entityTable + QLatin1Char(' ') + record.operation;
        EXPECT_EQ(outbox, c.outbox);
    }
}

} // namespace
