// The depot's postings on real business files: ledger rows, running balances, the supplier's
// balance, journals as (code, debit, credit) and the outbox, each compared whole.
#include "depot_fixture.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "domain/accounting/money_movement.h"

#include <cmath>
#include <limits>

namespace {

// The text a stock in of Paper on bill B-1 gives its journal entry and both of its lines.
const QString depotPaperBill = QStringLiteral("Depot: Paper · Bill B-1");

} // namespace

// Checks the two averages side by side: itemAvgCost takes costs as typed, whatever their currency,
// while depotItemAvgBaseCost converts them to the base currency first.
TEST_F(DepotTest, AverageCostOfAnItem)
{
    const QString none = addItem(QStringLiteral("Nothing in"));
    const QString dust = addItem(QStringLiteral("Dust"));
    const QString pens = addItem(QStringLiteral("Pens"));
    const QString mixed = addItem(QStringLiteral("Mixed"), usd);
    // Rows as another device may send them: quantities too small to count.
    for (const char* id : {"dust-1", "dust-2"}) {
        // Written straight to the table, past the service. The two quantities of 5e-10 add up to
        // exactly 1e-9, so the limit is tested on the sum and at its edge: 1e-9 still counts as
        // nothing, and the average is 0 rather than 40.
        auto row = DepotStockInsCompanion::insert(QString::fromLatin1(id), tenant, at(2025, 3, 1), supplier, dust,
                                                  QStringLiteral("B"), QStringLiteral("box"), 5e-10, 40.0);
        db().depotStockIns().insert(row);
    }
    // The average is weighted by quantity: (10 x 5 + 30 x 7) / 40 = 6.5, where a plain mean of the
    // two costs would give 6.
    service().saveStockIn(stockIn(pens, 10, 5));
    service().saveStockIn(stockIn(pens, 30, 7));
    // 10 at 5 AFN (50 base) and 30 at 7 USD (105 base at 0.5).
    service().saveStockIn(stockIn(mixed, 10, 5));
    // The same figures as for the pens, so the typed average stays 6.5 and only the base average
    // shows the second currency: 155 / 40 = 3.875.
    service().saveStockIn(stockIn(mixed, 30, 7, usd));

    struct Case {
        const char* what;
        QString item;
        // The average of the costs as entered, with no conversion.
        double typed;
        // The average after each cost is converted at its currency's rate.
        double base;
    };
    const Case cases[] = {
        {"an item with no stock ins costs nothing", none, 0.0, 0.0},
        {"quantities summing to 1e-9 have no average", dust, 0.0, 0.0},
        {"10 at 5 and 30 at 7 average 6.5", pens, 6.5, 6.5},
        {"two currencies: as typed 6.5, in base (50 + 105) / 40", mixed, 6.5, 155.0 / 40.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(service().itemAvgCost(c.item), c.typed) << c.what;
        EXPECT_DOUBLE_EQ(depotItemAvgBaseCost(db(), tenant, c.item), c.base) << c.what;
    }
}

// Follows one stock in through each place it is posted: 10 x 10 = 100 USD, which at the rate of
// 0.5 is 50 in base.
TEST_F(DepotTest, StockInOfAHundredAtHalfCreditsTheSupplierFifty)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    // Counted after the item is added, so outboxSince leaves out what addItem may have queued.
    const qint64 before = db().syncRecords().count();
    const QString id = service().saveStockIn(stockIn(paper, 10, 10, usd));

    // The ledger row keeps both sides, 100 in USD and 50 in base, with the rate that joins them.
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"vendor", supplier, usd, 100, "credit", 0.5, 50, "depot_in"}}));
    // Running balances are kept per supplier and currency, and in that currency: 100, not 50.
    EXPECT_EQ(runningBalances(),
              (std::vector<DepotRunningBalance>{{QStringLiteral("crb_vendor_") + supplier + QStringLiteral("_") + usd, 100}}));
    // The supplier's own balance is one figure across currencies, so it is held in base.
    EXPECT_DOUBLE_EQ(balanceOf(supplier), 50);
    // Journals are in base too: stock on 1320 is debited and the supplier's liability on 2000
    // credited with the same 50.
    EXPECT_EQ(journal(), (std::vector<GoldenEntry>{
                             {"depot_in", depotPaperBill, {{"1320", 50, 0, depotPaperBill}, {"2000", 0, 50, depotPaperBill}}}}));
    // The journal's key is made from the stock in's id, which lets a later edit or delete find the
    // entry without a stored link.
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("je_depot_in_") + id));
    // The order of the steps is part of what is checked. The journal's lines have no step of their
    // own beside their entry.
    EXPECT_EQ(outboxSince(before), (std::vector<OutboxStep>{{"depot_stock_ins", "create"},
                                                            {"currency_ledger_entries", "create"},
                                                            {"currency_running_balances", "create"},
                                                            {"accounts", "update"},
                                                            {"journal_entries", "create"}}));
}

// The supplier's linked account is credited only if it exists and is a liability; otherwise the
// credit falls back to 2000.
TEST_F(DepotTest, TheSupplierIsCreditedOnItsLiabilityAccountOnly)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    // The type is written with a capital here and in small letters on the next account, so the
    // comparison has to ignore case.
    auto liability = CoaAccountsCompanion::insert(QStringLiteral("coa-karim"), tenant, QStringLiteral("2000-7"),
                                                  QStringLiteral("Karim payable"), QStringLiteral("Liability"));
    db().coaAccounts().insert(liability);
    // An account that exists but is an asset: crediting the supplier's debt there would post it to
    // the wrong side of the books.
    auto asset = CoaAccountsCompanion::insert(QStringLiteral("coa-cash"), tenant, QStringLiteral("1000-3"),
                                              QStringLiteral("Till"), QStringLiteral("asset"));
    db().coaAccounts().insert(asset);
    struct Case {
        const char* what;
        // The value put in the supplier's link; nullopt stands for no link at all.
        std::optional<QString> link;
        QString code;
    };
    const Case cases[] = {
        {"a linked liability account, whatever its case", QStringLiteral("coa-karim"), QStringLiteral("2000-7")},
        {"no link: 2000, made here", std::nullopt, QStringLiteral("2000")},
        {"a link to no account: 2000", QStringLiteral("coa-gone"), QStringLiteral("2000")},
        {"a linked account of another type: 2000", QStringLiteral("coa-cash"), QStringLiteral("2000")},
    };
    for (const Case& c : cases) {
        AccountsCompanion link;
        // A nullopt has to be written as null, not skipped, because the case before leaves the
        // supplier linked to coa-karim.
        link.coaAccountId = c.link;
        db().accounts().update(link, QStringLiteral("\"id\" = ?"), {supplier});
        const QString id = service().saveStockIn(stockIn(paper, 1, 20));
        // The line holds only the id of its account, so the code is read through a join. The
        // credit filter leaves out the debit to stock.
        const auto lines = db().customSelect(
            QStringLiteral("SELECT c.\"account_code\" FROM \"journal_lines\" l JOIN \"coa_accounts\" c ON c.\"id\" = "
                           "l.\"coa_account_id\" WHERE l.\"journal_entry_id\" = ? AND l.\"credit\" > 0"),
            {depotJournalId(QStringLiteral("depot_in"), id)});
        // An ASSERT, because the next line reads the first row and must not run on an empty
        // result.
        ASSERT_EQ(lines.rows.size(), 1u) << c.what;
        EXPECT_EQ(lines.rows[0][0].toText(), c.code) << c.what;
    }
    // Three of the cases fall back to 2000, yet the first creates it and the others must find it
    // again.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"coa_accounts\" WHERE \"account_code\" = '2000'")), 1)
        << "2000 is made once";
}

// An amount of 0 or less returns before the period is checked, so it neither posts nor raises,
// even for a date in a closed year.
TEST_F(DepotTest, AStockInOfNothingWritesNothingAndSkipsTheClosedYear)
{
    addYear(QStringLiteral("fy-2024"), at(2024, 1, 1), at(2024, 12, 31), true);
    const auto account = db().accounts().findByKey(supplier);
    const auto before = fingerprint();
    for (double amount : {0.0, -5.0})
        service().postStockInToVendor(usd, at(2024, 6, 1), QStringLiteral("x"), QStringLiteral("in-0"), *account, amount);
    // Reaching this line already shows that 0 and -5 raised nothing, though June 2024 is closed;
    // the fingerprint shows they wrote nothing either.
    EXPECT_EQ(fingerprint(), before);
    // The same call with an amount of 1 is refused, so it was the amount that let the calls above
    // through. The posting checks the period itself, not only saveStockIn.
    EXPECT_THROW(
        service().postStockInToVendor(usd, at(2024, 6, 1), QStringLiteral("x"), QStringLiteral("in-0"), *account, 1.0),
        ClosedPeriodException);
}

// An edit takes the old posting back in full and posts again, under the same journal key.
// Supplier, quantity and currency change at once, so anything left of the old posting would show.
TEST_F(DepotTest, EditMovingTheSupplierReversesTheOldAndKeepsTheJournalId)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString id = service().saveStockIn(stockIn(paper, 10, 10, usd));
    const qint64 before = db().syncRecords().count();
    // With no currency given, the entry is in AFN at rate 1: 4 x 10 = 40, in place of 100 USD.
    DepotStockInEntry edit = stockIn(paper, 4, 10);
    edit.id = id;
    edit.accountId = otherSupplier;
    EXPECT_EQ(service().saveStockIn(edit), id);

    // The old ledger row is deleted, not answered by a reversing row, so one row remains.
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"vendor", otherSupplier, afn, 40, "credit", 1, 40, "depot_in"}}));
    // The first supplier's running balance goes to 0 but its row stays, while the second supplier
    // gets a row of its own in AFN.
    EXPECT_EQ(runningBalances(),
              (std::vector<DepotRunningBalance>{{QStringLiteral("crb_vendor_") + supplier + QStringLiteral("_") + usd, 0},
                                                {QStringLiteral("crb_vendor_") + otherSupplier + QStringLiteral("_") + afn, 40}}));
    EXPECT_DOUBLE_EQ(balanceOf(supplier), 0);
    EXPECT_DOUBLE_EQ(balanceOf(otherSupplier), 40);
    // One entry, not two: the old one is gone and the new one carries 40.
    EXPECT_EQ(journal(), (std::vector<GoldenEntry>{
                             {"depot_in", depotPaperBill, {{"1320", 40, 0, depotPaperBill}, {"2000", 0, 40, depotPaperBill}}}}));
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("je_depot_in_") + id));
    // The first four steps take the old posting back, then the stock in is updated, then the new
    // posting follows. The journal's delete must go out before its create, since both carry the
    // same key. Accounts appear twice, once for each supplier.
    EXPECT_EQ(outboxSince(before), (std::vector<OutboxStep>{{"journal_entries", "delete"},
                                                            {"currency_running_balances", "update"},
                                                            {"accounts", "update"},
                                                            {"currency_ledger_entries", "delete"},
                                                            {"depot_stock_ins", "update"},
                                                            {"currency_ledger_entries", "create"},
                                                            {"currency_running_balances", "create"},
                                                            {"accounts", "update"},
                                                            {"journal_entries", "create"}}));
    // Checks the stored balances against the ledger rows, beyond the two suppliers compared above.
    EXPECT_EQ(runningBalanceMismatches(), 0);
    EXPECT_EQ(aggregateBalanceMismatches(), 0);
}

// Posting a journal for a stock in that already has one replaces it, so a repeated posting cannot
// double the amounts.
TEST_F(DepotTest, PostingTheSameStockInTwiceLeavesOneEntryOfTwoLines)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString id = service().saveStockIn(stockIn(paper, 2, 10));
    const auto account = db().accounts().findByKey(supplier);
    // Calls the posting function directly, inside a transaction opened here, with another
    // description to tell the second entry from the first.
    db().transaction([&] {
        postDepotInJournal(db(), at(2025, 3, 5), QStringLiteral("again"), id, tenant, account, 20);
    });
    // Both the entry and its lines carry the new text. Lines left over from the first posting
    // would make four here.
    EXPECT_EQ(journal(), (std::vector<GoldenEntry>{{"depot_in", "again", {{"1320", 20, 0, "again"}, {"2000", 0, 20, "again"}}}}));
    EXPECT_EQ(db().journalEntries().count(), 1);
}

TEST_F(DepotTest, DeletingAStockInTakesEverythingItPostedAway)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    // A second stock in for the same supplier and currency shares the running balance and must
    // outlive the delete: 30 USD, 15 in base.
    const QString kept = service().saveStockIn(stockIn(paper, 1, 30, usd));
    const QString id = service().saveStockIn(stockIn(paper, 10, 10, usd));
    const qint64 before = db().syncRecords().count();
    service().deleteStockIn(id);

    EXPECT_FALSE(db().depotStockIns().findByKey(id));
    EXPECT_TRUE(db().depotStockIns().findByKey(kept));
    // Only the row of the kept stock in is left, found by its own reference although supplier and
    // currency are the same.
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"vendor", supplier, usd, 30, "credit", 0.5, 15, "depot_in"}}));
    // 130 - 100 = 30: the deleted amount is taken off and the rest stays.
    EXPECT_EQ(runningBalances(),
              (std::vector<DepotRunningBalance>{{QStringLiteral("crb_vendor_") + supplier + QStringLiteral("_") + usd, 30}}));
    // In base the same step is 65 - 50 = 15.
    EXPECT_DOUBLE_EQ(balanceOf(supplier), 15);
    EXPECT_EQ(journal().size(), 1u);
    EXPECT_FALSE(db().journalEntries().findByKey(QStringLiteral("je_depot_in_") + id));
    // What was posted is taken back before the stock in itself is deleted, the reverse of the
    // order in which a save queues its steps.
    EXPECT_EQ(outboxSince(before), (std::vector<OutboxStep>{{"journal_entries", "delete"},
                                                            {"currency_running_balances", "update"},
                                                            {"accounts", "update"},
                                                            {"currency_ledger_entries", "delete"},
                                                            {"depot_stock_ins", "delete"}}));

    const qint64 afterDelete = db().syncRecords().count();
    // The journal went with the delete above, so this second removal finds nothing and must not
    // queue a delete for a row that is not there.
    db().transaction([&] { removeDepotJournal(db(), tenant, QStringLiteral("depot_in"), id); });
    EXPECT_EQ(db().syncRecords().count(), afterDelete) << "removing a journal that is not there queues nothing";
}

// Balances may go below 0: a supplier already paid for a stock in that is then deleted has been
// paid in advance, and the balance must show it instead of stopping at 0.
TEST_F(DepotTest, AStockInRemovedAfterThePaymentLeavesTheSupplierInAdvance)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString id = service().saveStockIn(stockIn(paper, 10, 10));
    // The supplier is paid the 100 through its ledger, as a payment posts it.
    db().transaction([&] {
        // No currency is given, so the payment is in the base currency and meets the stock in on
        // the same AFN running balance.
        const auto paid = postCurrencyLedgerEntry(db(), CurrencyLedgerPosting{.amount = 100,
                                                                              .direction = QStringLiteral("debit"),
                                                                              .entityId = supplier,
                                                                              .entityType = QStringLiteral("vendor"),
                                                                              .referenceType = QStringLiteral("vendor_payment"),
                                                                              .tenantId = tenant});
        // The ledger row and the supplier's balance are kept by separate functions, so both are
        // called in one transaction. Here the balance goes from 100 to 0.
        updateAccountAggregateBalance(db(), tenant, QStringLiteral("vendor"), supplier, false, paid.baseAmount);
    });
    ASSERT_DOUBLE_EQ(balanceOf(supplier), 0);
    service().deleteStockIn(id);
    // Works the balance out again from the ledger, credits as plus and debits as minus. COALESCE
    // turns the null sum of no rows into 0.
    const double signedBase = scalarReal(QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN \"direction\" = 'credit' THEN \"base_amount\" ELSE -\"base_amount\" END), 0) "
        "FROM \"currency_ledger_entries\" WHERE \"entity_id\" = ?"),
                                         {supplier});
    // The stock in's credit is gone and the payment's debit of 100 is the only row left.
    EXPECT_DOUBLE_EQ(signedBase, -100);
    // The stored balance must equal what the rows add up to, not just be negative.
    EXPECT_DOUBLE_EQ(balanceOf(supplier), signedBase);
    EXPECT_EQ(runningBalances(),
              (std::vector<DepotRunningBalance>{{QStringLiteral("crb_vendor_") + supplier + QStringLiteral("_") + afn, -100}}));
}

// When the running balance to be reduced is missing, it is summed from the ledger instead of
// started at 0 and reduced.
TEST_F(DepotTest, AMissingRunningBalanceIsMadeAgainFromTheRowsThatRemain)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    service().saveStockIn(stockIn(paper, 3, 10, usd));
    const QString id = service().saveStockIn(stockIn(paper, 10, 10, usd));
    const QString balanceId = QStringLiteral("crb_vendor_") + supplier + QStringLiteral("_") + usd;
    // Removes the row directly, leaving ledger rows of 30 and 100 USD with no running balance.
    db().currencyRunningBalances().deleteByKey(balanceId);
    const qint64 before = db().syncRecords().count();
    service().deleteStockIn(id);
    // The 30 that remains is the result. Taking 100 off a missing balance counted as 0 would give
    // -100.
    EXPECT_EQ(runningBalances(), (std::vector<DepotRunningBalance>{{balanceId, 30}}));
    // The inner query skips what was queued earlier and the filter on the table comes after it,
    // since the offset counts rows of any table. SQLite takes OFFSET only with a LIMIT, and -1
    // means no limit.
    const auto queued = db().customSelect(
        QStringLiteral("SELECT \"operation\", \"payload\" FROM (SELECT * FROM \"sync_records\" ORDER BY rowid LIMIT -1 OFFSET ?) "
                       "WHERE \"entity_table\" = 'currency_running_balances'"),
        {before});
    ASSERT_EQ(queued.rows.size(), 1u);
    // The row did not exist, so the change must go out as a create; an update would name a row
    // that is not there.
    EXPECT_EQ(queued.rows[0][0].toText(), QStringLiteral("create"));
    EXPECT_TRUE(queued.rows[0][1].toText().contains(QStringLiteral("\"balance\":30.0"))) << queued.rows[0][1].toText().toStdString();
}

// The base amount is rounded to the cent once and the same figure is used in the ledger, the
// balance and the journal, so they cannot drift apart by a fraction.
TEST_F(DepotTest, LedgerJournalAndBalanceAgreeToTheCent)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    // The rate is changed before the stock in is saved, because the entry takes the rate that
    // holds at that moment.
    db().currencies().update(
        [] {
            // Only the rate is set, so the currency's other columns keep their values.
            CurrenciesCompanion change;
            change.exchangeRate = 0.7;
            return change;
        }(),
        QStringLiteral("\"id\" = ?"), {usd});
    // 3 x 0.3333 = 0.9999 USD, 0.69993 AFN: one cent short of 0.70 would be lost in rounding.
    service().saveStockIn(stockIn(paper, 3, 0.3333, usd));
    const auto rows = db().currencyLedgerEntries().select(Query{});
    ASSERT_EQ(rows.size(), 1u);
    // The unrounded 0.69993 would fail here, as EXPECT_DOUBLE_EQ allows only a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(rows[0].baseAmount, 0.70);
    EXPECT_DOUBLE_EQ(balanceOf(supplier), 0.70);
    EXPECT_EQ(journal(), (std::vector<GoldenEntry>{
                             {"depot_in", depotPaperBill, {{"1320", 0.70, 0, depotPaperBill}, {"2000", 0, 0.70, depotPaperBill}}}}));
}

// A stock out is valued at quantity times the average base cost, then recorded as an expense and,
// if it is worth anything, a journal entry. The cases differ in the currency the expense is kept
// in.
TEST_F(DepotTest, StockOutsPostTheirExpenseAtTheAverageBaseCost)
{
    const QString free = addItem(QStringLiteral("Free"), usd);
    // A stock in another device sent with no cost, so its item averages 0.
    db().depotStockIns().insert(DepotStockInsCompanion::insert(QStringLiteral("in-free"), tenant, at(2025, 3, 1), supplier, free,
                                                               QStringLiteral("B"), QStringLiteral("box"), 10, 0));
    const QString paper = addItem(QStringLiteral("Paper"));
    service().saveStockIn(stockIn(paper, 10, 5));
    const QString ink = addItem(QStringLiteral("Ink"), usd);
    service().saveStockIn(stockIn(ink, 10, 8, usd)); // 40 base, 4 a unit
    const QString mixed = addItem(QStringLiteral("Mixed"), usd);
    // 50 and 105 in base over 40 units make 3.875 a unit, so the stock out of 4 below is worth
    // 15.5.
    service().saveStockIn(stockIn(mixed, 10, 5));
    service().saveStockIn(stockIn(mixed, 30, 7, usd));

    struct Case {
        const char* what;
        DepotStockOutEntry entry;
        // In the currency of the expense, not always in base: 2 ink at 4 are 8 in base and 8 / 0.5
        // = 16 USD.
        double amount;
        // Empty when the expense is kept in the base currency.
        std::optional<QString> currencyId;
        // What one unit of the expense's currency is worth in base, so amount times rate gives the
        // journal's figure: 16 x 0.5 = 8.
        double rate;
        std::vector<GoldenLine> lines; // of its journal; none when nothing is posted
    };
    // The journal is picked out by its description further down, so each item needs a text of its
    // own.
    const QString outPaper = QStringLiteral("Depot out · Paper");
    const QString outInk = QStringLiteral("Depot out · Ink");
    const QString outMixed = QStringLiteral("Depot out · Mixed");
    // Paper averages 5 in both of its cases, since the average comes from the stock ins and an
    // earlier stock out does not move it.
    const Case cases[] = {
        {"an average of 0: an expense of 0 at the stored rate, no journal", stockOut(free, 2), 0, usd, 0.5, {}},
        {"the base currency: no currency id, rate base ÷ amount", stockOut(paper, 2), 10, std::nullopt, 1,
         {{"6100", 10, 0, outPaper}, {"1320", 0, 10, outPaper}}},
        {"the item's currency: the base value ÷ its rate", stockOut(ink, 2), 16, usd, 0.5,
         {{"6100", 8, 0, outInk}, {"1320", 0, 8, outInk}}},
        {"costs in two currencies: kept in base", stockOut(mixed, 4), 15.5, std::nullopt, 1,
         {{"6100", 15.5, 0, outMixed}, {"1320", 0, 15.5, outMixed}}},
        {"an expense type that is gone debits 5600", stockOut(paper, 1, QStringLiteral("type-gone")), 5, std::nullopt, 1,
         {{"5600", 5, 0, outPaper}, {"1320", 0, 5, outPaper}}},
    };
    for (const Case& c : cases) {
        const qint64 before = db().syncRecords().count();
        const QString id = service().saveStockOut(c.entry);
        // The expense carries the stock out's id as its reference number, the only thing the two
        // are joined by here.
        const auto expenses = db().expenses().select(Query{.where = QStringLiteral("\"reference_no\" = ?"), .args = {id}});
        ASSERT_EQ(expenses.size(), 1u) << c.what;
        EXPECT_EQ(expenses[0].paymentMethod, QStringLiteral("depot")) << c.what;
        // A type that no longer exists is still kept on the expense; only the account debited
        // falls back to 5600.
        EXPECT_EQ(expenses[0].expenseTypeId, c.entry.expenseTypeId) << c.what;
        EXPECT_NEAR(expenses[0].amount, c.amount, 1e-9) << c.what;
        EXPECT_EQ(expenses[0].currencyId, c.currencyId) << c.what;
        // A missing rate becomes -1, which is near none of the expected rates, so it fails the
        // check instead of being read as a value.
        EXPECT_NEAR(expenses[0].exchangeRateAtEntry.value_or(-1), c.rate, 1e-9) << c.what;
        // Empty for the item that averages 0, as a value of 0 posts no journal.
        const auto entry = db().journalEntries().findByKey(QStringLiteral("je_depot_out_") + id);
        std::vector<GoldenLine> lines;
        // The golden entries carry no id, so the one for this stock out is found by its type and
        // description. With no entry nothing matches and the lines stay empty, as that case
        // expects.
        for (const GoldenEntry& golden : journal())
            if (golden.referenceType == QLatin1String("depot_out") && entry && golden.description == entry->description)
                lines = golden.lines;
        EXPECT_EQ(lines, c.lines) << c.what;
        std::vector<OutboxStep> expected{{"depot_stock_outs", "create"}, {"expenses", "create"}};
        // The journal is queued only when there is one, so the free item ends with its expense.
        if (!c.lines.empty())
            expected.emplace_back("journal_entries", "create");
        EXPECT_EQ(outboxSince(before), expected) << c.what;
        // Paper is taken out in two cases under the same description. Without this removal, the
        // later lookup could find the journal of the earlier one.
        db().transaction([&] { removeDepotJournal(db(), tenant, QStringLiteral("depot_out"), id); });
    }
}

// The reference number alone does not make an expense the depot's own; deleting a stock out must
// take only the expense it created.
TEST_F(DepotTest, DeletingAStockOutLeavesOtherExpensesOfItsReferenceAlone)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    service().saveStockIn(stockIn(paper, 10, 5));
    const QString id = service().saveStockOut(stockOut(paper, 2));
    // An expense with the same reference number, but without the payment method "depot" that a
    // stock out's own expense carries.
    auto cash = ExpensesCompanion::insert(QStringLiteral("exp-cash"), tenant, QStringLiteral("type-fuel"), 9);
    cash.referenceNo = std::optional<QString>(id);
    db().expenses().insert(cash);
    // Counted after the extra expense is inserted, so only the delete's steps are compared.
    const qint64 before = db().syncRecords().count();
    service().deleteStockOut(id);

    EXPECT_FALSE(db().depotStockOuts().findByKey(id));
    const auto left = db().expenses().select(Query{});
    // Both too few and too many would be wrong: 2 means the stock out's expense stayed, 0 that the
    // other one went with it.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, QStringLiteral("exp-cash"));
    EXPECT_FALSE(db().journalEntries().findByKey(QStringLiteral("je_depot_out_") + id));
    // Exactly one expense is deleted in the outbox too, and the stock out goes last, after what
    // was posted from it.
    EXPECT_EQ(outboxSince(before), (std::vector<OutboxStep>{{"journal_entries", "delete"},
                                                            {"expenses", "delete"},
                                                            {"depot_stock_outs", "delete"}}));
}

// Takes one item through a create, an edit and a soft delete, and checks both the stored row and
// what is queued for each.
TEST_F(DepotTest, ItemsAreSavedEditedAndSoftDeleted)
{
    const qint64 before = db().syncRecords().count();
    // The name and unit are given with spaces around them, which must be trimmed before they are
    // stored and queued.
    const QString id = service().saveItem({.name = QStringLiteral("  Toner "), .currencyId = usd, .unit = QStringLiteral(" pc ")});
    // An edit replaces the whole item: leaving the currency out clears the USD set above, it does
    // not keep it.
    service().saveItem({.id = id, .name = QStringLiteral("Toner black"), .unit = QStringLiteral("pc")});
    service().softDeleteItem(id);
    // The row must still be found, since a soft delete only marks it, and entries that refer to
    // the item keep their name for it.
    const auto item = db().depotItems().findByKey(id);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, QStringLiteral("Toner black"));
    EXPECT_EQ(item->currencyId, std::nullopt);
    EXPECT_TRUE(item->isDeleted);
    // The soft delete goes out as an update of the item, not as a delete.
    EXPECT_EQ(outboxSince(before), (std::vector<OutboxStep>{{"depot_items", "create"},
                                                            {"depot_items", "update"},
                                                            {"depot_items", "update"}}));
    // Ordered by rowid to get the payloads in the order they were queued: create, edit, soft
    // delete.
    const auto payloads = db().customSelect(
        QStringLiteral("SELECT \"payload\" FROM \"sync_records\" ORDER BY rowid LIMIT -1 OFFSET ?"), {before});
    // Compared as text, so the order of the keys counts as well as the values. The name and unit
    // are already trimmed.
    EXPECT_EQ(payloads.rows[0][0].toText(),
              QStringLiteral(R"({"id":"%1","name":"Toner","unit":"pc","currency_id":"%2","is_deleted":false})").arg(id, usd));
    // The soft delete sends the whole item with the edit's values, and the cleared currency as an
    // explicit null instead of a missing key.
    EXPECT_EQ(payloads.rows[2][0].toText(),
              QStringLiteral(R"({"id":"%1","name":"Toner black","unit":"pc","currency_id":null,"is_deleted":true})").arg(id));
}
