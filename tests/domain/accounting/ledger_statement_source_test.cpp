/*
 * Builds small ledgers through the fixture, reads them back with LedgerStatementSource and
 * compares rows, running balances and sums with figures worked out by hand or by a plain walk over
 * the table. Pages are chained: the source gives a first page from one end, and each further page
 * is asked for with the page before it. The two read helpers join a chain into one oldest-first
 * list, and shape() cuts that down to id and balance pairs, so both directions can be held to one
 * expected list. Several tests repeat their reading with a threshold of 0 and of 1000, because the
 * source reaches a balance in two ways that must agree. Where the balance is anchored on a stored
 * one, that stored balance has to match the ledger rows before anything is read.
 */
#include "domain/accounting/ledger_fixture.h"
#include "domain/accounting/ledger_statement_source.h"

#include <gtest/gtest.h>

namespace ledger_statement_source_test {

namespace {

const QString vendor = QStringLiteral("acc-vendor-Zahir");
const QString customer = QStringLiteral("acc-customer-Karim");

// Every row of the statement, oldest first, read a page at a time from the newest page back.
std::vector<LedgerStatementRow> readBackwards(AppDatabase& db, const LedgerStatementSource& source)
{
    // The chain starts at the newest page, and hasOlder alone ends the loop. The previous page is
    // handed back to the source as the position to continue from, so the pages must be requested
    // strictly in sequence.
    std::vector<LedgerStatementPage> pages{source.newestPage(db)};
    while (pages.back().hasOlder)
        pages.push_back(source.olderPage(db, pages.back()));
    std::vector<LedgerStatementRow> rows;
    // Pages were collected newest first while the rows inside a page already run oldest first.
    // Only the order of the pages is turned round; reversing the joined rows instead would turn
    // each page upside down.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        rows.insert(rows.end(), page->rows.begin(), page->rows.end());
    return rows;
}

std::vector<LedgerStatementRow> readForwards(AppDatabase& db, const LedgerStatementSource& source)
{
    // Mirror of readBackwards starting from the other end. The pages arrive in date order here, so
    // they are joined as they come, and the result must equal the backward reading row for row.
    std::vector<LedgerStatementPage> pages{source.oldestPage(db)};
    while (pages.back().hasNewer)
        pages.push_back(source.newerPage(db, pages.back()));
    std::vector<LedgerStatementRow> rows;
    for (const LedgerStatementPage& page : pages)
        rows.insert(rows.end(), page.rows.begin(), page.rows.end());
    return rows;
}

// Row ids (invoices as "inv:" + id) with the balance of entry rows.
std::vector<std::pair<QString, double>> shape(const std::vector<LedgerStatementRow>& rows)
{
    std::vector<std::pair<QString, double>> result;
    // A row holds either a ledger entry or an invoice, so the invoice is dereferenced only when
    // there is no entry. An invoice row gets a fixed 0.0, which means its runningBalance is not
    // compared by these tests.
    for (const LedgerStatementRow& row : rows)
        result.emplace_back(row.entry ? row.entry->id : QStringLiteral("inv:") + row.invoice->invoiceId,
                            row.entry ? row.runningBalance : 0.0);
    return result;
}

class LedgerStatementTest : public LedgerTest {
protected:
    // Sets just the account and the tenant. Currency, dates, periods and the flags stay at their
    // defaults, so a test changes only the filter it is about.
    LedgerStatementQuery queryFor(const QString& type, const QString& id)
    {
        LedgerStatementQuery query;
        query.account = {type, id};
        query.tenantId = tenant;
        return query;
    }
};

TEST_F(LedgerStatementTest, RunningBalancesFollowThePartysNormalSide)
{
    struct Case {
        const char* name;
        QString type;
        QString id;
        double first;
        double second;
    };
    // The same two postings, credit 100 then debit 30, are read from both sides. For a vendor a
    // credit counts up: 100, then 100 - 30 = 70. For a customer a debit counts up: -100, then -100
    // + 30 = -70.
    const Case cases[] = {
        {"a vendor's credit raises its balance", QStringLiteral("vendor"), vendor, 100, 70},
        {"a customer's credit lowers it", QStringLiteral("customer"), customer, -100, -70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto credit = addEntry(c.type, c.id, afn, 100, QStringLiteral("credit"), at(2026, 3, 1));
        const auto debit = addEntry(c.type, c.id, afn, 30, QStringLiteral("debit"), at(2026, 3, 2));
        for (int threshold : {0, 1000}) {
            const LedgerStatementSource source(queryFor(c.type, c.id), 100, threshold);
            // The anchored reading starts from the stored balance, so that balance is put in place
            // before the first read. It must equal the sum of the rows (70 or -70), or every
            // balance derived from it would be off by the difference. It is added in the first
            // pass only and is still there for the second.
            if (threshold == 0)
                addRunningBalance(c.type, c.id, afn, c.second);
            EXPECT_EQ(shape(readBackwards(db(), source)),
                      (std::vector<std::pair<QString, double>>{{credit.id, c.first}, {debit.id, c.second}}))
                << "threshold " << threshold;
        }
    }
}

TEST_F(LedgerStatementTest, EqualDatesCountInTheOrderOfCreation)
{
    // Both rows share one entry date and differ only in creation time, by 60 seconds. Counted in
    // creation order the balances are 100 and 70; counted in the order of writing they would be
    // -30 and 70.
    const QDateTime day = at(2026, 3, 1);
    // Written in the reverse of their creation order.
    const auto later
        = addEntry(QStringLiteral("vendor"), vendor, afn, 30, QStringLiteral("debit"), day, {}, {}, {}, day.addSecs(60));
    const auto earlier = addEntry(QStringLiteral("vendor"), vendor, afn, 100, QStringLiteral("credit"), day, {}, {}, {}, day);
    const LedgerStatementSource source(queryFor(QStringLiteral("vendor"), vendor));
    EXPECT_EQ(shape(readBackwards(db(), source)), (std::vector<std::pair<QString, double>>{{earlier.id, 100}, {later.id, 70}}));
}

TEST_F(LedgerStatementTest, FiltersListRowsButBalancesCountEveryRow)
{
    // For a cash account a debit raises the balance. In AFN the rows give 50, 60 and 55, while the
    // USD row stands alone at 7, because a balance never mixes currencies.
    const QString type = QStringLiteral("cash");
    const QString cash = QStringLiteral("acc-cash-Main");
    const auto feb = addEntry(type, cash, afn, 50, QStringLiteral("debit"), at(2026, 2, 20));
    const auto usdRow = addEntry(type, cash, usd, 7, QStringLiteral("debit"), at(2026, 3, 5));
    const auto lastMinute = addEntry(type, cash, afn, 10, QStringLiteral("debit"), QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
    const auto april = addEntry(type, cash, afn, 5, QStringLiteral("credit"), QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    // Stored balances cover the whole ledger of a currency, not the filtered part: 50 + 10 - 5 =
    // 55 in AFN and 7 in USD. The anchored reading needs both, since it works back from the end of
    // the ledger even when the statement stops in March.
    addRunningBalance(type, cash, afn, 55);
    addRunningBalance(type, cash, usd, 7);

    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0));
    // The upper bound is inclusive and reaches the last millisecond of 31 March. The entry at
    // 23:59 is therefore listed, and the one at 00:00 on 1 April is not.
    const QDateTime to = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 999));
    struct Case {
        const char* name;
        std::optional<QString> currency;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        std::vector<std::pair<QString, double>> rows;
    };
    // The filters hide rows without restarting the count. In the March case the AFN row shows 60,
    // not 10, because the unlisted 50 from February is still part of its balance.
    const Case cases[] = {
        {"March keeps its last minute and leaves April out", {}, from, to, {{usdRow.id, 7}, {lastMinute.id, 60}}},
        {"a from-date alone excludes nothing after it", {}, from, {}, {{usdRow.id, 7}, {lastMinute.id, 60}, {april.id, 55}}},
        {"one currency", afn, {}, {}, {{feb.id, 50}, {lastMinute.id, 60}, {april.id, 55}}},
        {"one currency in March", usd, from, to, {{usdRow.id, 7}}},
    };
    for (const Case& c : cases) {
        for (int threshold : {0, 1000}) {
            SCOPED_TRACE(std::string(c.name) + (threshold ? " walked from the first row" : " anchored on stored balances"));
            LedgerStatementQuery query = queryFor(type, cash);
            query.currencyId = c.currency;
            query.from = c.from;
            query.to = c.to;
            // With one row to a page, every step between two rows crosses a page boundary. A
            // balance that was not carried over correctly, or a row repeated or dropped at the
            // seam, shows up in the comparison.
            const LedgerStatementSource source(query, 1, threshold);
            EXPECT_EQ(shape(readBackwards(db(), source)), c.rows);
            EXPECT_EQ(shape(readForwards(db(), source)), c.rows);
        }
    }
}

TEST_F(LedgerStatementTest, InformationInvoicesJoinTheRowsByDate)
{
    // Four invoices for four outcomes: one named by an entry of this customer, one that no entry
    // of this customer names, one cancelled, and one in USD. Only the second and the fourth are
    // expected as rows of their own.
    addSalesInvoice(QStringLiteral("si-named"), customer, QStringLiteral("INV-1"), 40, at(2026, 3, 1));
    addSalesInvoice(QStringLiteral("si-unnamed"), customer, QStringLiteral("INV-2"), 25, at(2026, 3, 2));
    addSalesInvoice(QStringLiteral("si-cancelled"), customer, QStringLiteral("INV-3"), 25, at(2026, 3, 2),
                    QStringLiteral("cancelled"));
    addSalesInvoice(QStringLiteral("si-usd"), customer, QStringLiteral("INV-4"), 9, at(2026, 3, 4), QStringLiteral("paid"), usd);
    // Another party names the unnamed invoice: that does not count for this one.
    addEntry(QStringLiteral("customer"), QStringLiteral("acc-other"), afn, 25, QStringLiteral("debit"), at(2026, 3, 2),
             QStringLiteral("sales_invoice"), QStringLiteral("si-unnamed"));
    // This entry refers to si-named, so that sale is already in the statement through its ledger
    // row. Listing the invoice as well would show the same sale twice.
    const auto sale = addEntry(QStringLiteral("customer"), customer, afn, 40, QStringLiteral("debit"), at(2026, 3, 1),
                               QStringLiteral("sales_invoice"), QStringLiteral("si-named"));
    const auto sameDay = addEntry(QStringLiteral("customer"), customer, afn, 10, QStringLiteral("credit"), at(2026, 3, 2),
                                  QStringLiteral("customer_payment"));
    const auto last = addEntry(QStringLiteral("customer"), customer, afn, 5, QStringLiteral("credit"), at(2026, 3, 3));

    struct Case {
        const char* name;
        std::optional<QString> currency;
        std::vector<std::pair<QString, double>> rows;
    };
    // Only entries move the balance: 40, then 40 - 10 = 30, then 30 - 5 = 25, and the invoices
    // between them change nothing. On 2 March an entry and an invoice share the same moment, and
    // the entry comes first.
    const Case cases[] = {
        {"every currency",
         {},
         {{sale.id, 40},
          {sameDay.id, 30},
          {QStringLiteral("inv:si-unnamed"), 0},
          {last.id, 25},
          {QStringLiteral("inv:si-usd"), 0}}},
        {"an invoice without a currency fails a chosen one", usd, {{QStringLiteral("inv:si-usd"), 0}}},
    };
    for (const Case& c : cases) {
        // Five rows are expected in the first case, an odd number, so pages of two are cut at
        // different places when counted from the newest row and from the oldest. Page boundaries
        // thus fall on either side of the same-day pair, and the order has to hold across them.
        for (int pageSize : {1, 2, 100}) {
            SCOPED_TRACE(std::string(c.name) + " in pages of " + std::to_string(pageSize));
            LedgerStatementQuery query = queryFor(QStringLiteral("customer"), customer);
            query.currencyId = c.currency;
            const LedgerStatementSource source(query, pageSize);
            EXPECT_EQ(shape(readBackwards(db(), source)), c.rows);
            EXPECT_EQ(shape(readForwards(db(), source)), c.rows);
        }
    }

    LedgerStatementQuery query = queryFor(QStringLiteral("customer"), customer);
    // A detailed page also carries lookups for what its rows refer to. The entry stores only the
    // invoice id, and saleNumbers turns si-named into the number INV-1; the item bundle is
    // expected to be empty.
    query.detailed = true;
    const LedgerStatementPage page = LedgerStatementSource(query).newestPage(db());
    EXPECT_EQ(page.saleNumbers.value(QStringLiteral("si-named")), QStringLiteral("INV-1"));
    EXPECT_TRUE(page.bundle.saleItems.isEmpty());
}

TEST_F(LedgerStatementTest, ACashAccountListsNoInvoices)
{
    // The invoice is filed under the cash account's own id, so a lookup by id alone would find it.
    // It must stay out because of the account type.
    addSalesInvoice(QStringLiteral("si-1"), QStringLiteral("acc-cash-Main"), QStringLiteral("INV-1"), 40, at(2026, 3, 1));
    const auto row
        = addEntry(QStringLiteral("cash"), QStringLiteral("acc-cash-Main"), afn, 5, QStringLiteral("debit"), at(2026, 3, 3));
    // Setting up the rows may itself touch the invoice tables, so the recorded statements are
    // dropped just before the reading. From here on the count belongs to the statement alone,
    // which is read through counted() rather than db().
    counter().statements.clear();
    const LedgerStatementSource source(queryFor(QStringLiteral("cash"), QStringLiteral("acc-cash-Main")));
    EXPECT_EQ(shape(readBackwards(counted(), source)), (std::vector<std::pair<QString, double>>{{row.id, 5}}));
    // It is not enough that no invoice row is listed. The tables must not be queried at all for a
    // cash account, for sales and for purchases alike.
    EXPECT_EQ(counter().readsOf(QStringLiteral("sales_invoices")), 0);
    EXPECT_EQ(counter().readsOf(QStringLiteral("purchase_invoices")), 0);
}

TEST_F(LedgerStatementTest, BroughtForwardClosingAndListedSums)
{
    // Inside 2025 the vendor's AFN rows come to 100 - 30 = 70 and the USD rows to 20 - 20 = 0. The
    // last two rows fall in 2026, one of them exactly at midnight on 1 January, and must not leak
    // into the year before.
    const QString type = QStringLiteral("vendor");
    addEntry(type, vendor, afn, 100, QStringLiteral("credit"), at(2025, 5, 1));
    addEntry(type, vendor, usd, 20, QStringLiteral("credit"), at(2025, 6, 1));
    addEntry(type, vendor, usd, 20, QStringLiteral("debit"), at(2025, 7, 1));
    addEntry(type, vendor, afn, 30, QStringLiteral("debit"), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    addEntry(type, vendor, afn, 7, QStringLiteral("credit"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    addEntry(type, vendor, usd, 3, QStringLiteral("debit"), at(2026, 2, 1));

    const BroughtForwardPeriod year2025{QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                                QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999))};
    struct Case {
        const char* name;
        std::vector<BroughtForwardPeriod> periods;
        std::optional<QDateTime> closingEnd;
        std::optional<QString> currency;
        std::vector<std::pair<QString, double>> broughtForward;
        std::vector<std::pair<QString, double>> closing;
    };
    // Brought forward and closing treat zero differently. A currency that nets to 0 is dropped
    // from the amounts brought forward but kept in the closing ones as {usd, 0}, as long as it has
    // a row by that instant. On 20 May 2025 only the first AFN row exists, so USD is missing
    // altogether. A part that was not asked for stays empty.
    const Case cases[] = {
        {"a closed year is brought forward, a currency that nets to 0 is not", {year2025}, {}, {}, {{afn, 70}}, {}},
        {"brought forward in the chosen currency only", {year2025}, {}, usd, {}, {}},
        {"the closed year looked back at closes at its last instant", {}, year2025.end, {}, {}, {{afn, 70}, {usd, 0}}},
        {"a closing instant before any row of a currency leaves it out", {}, at(2025, 5, 20), {}, {}, {{afn, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerStatementQuery query = queryFor(type, vendor);
        query.broughtForwardPeriods = c.periods;
        query.closingEnd = c.closingEnd;
        query.currencyId = c.currency;
        const LedgerStatementAggregates sums = LedgerStatementSource(query).aggregates(db());
        EXPECT_EQ(sums.broughtForward, c.broughtForward);
        EXPECT_EQ(sums.closing, c.closing);
    }

    // Listed totals are kept for each currency with the two sides apart and unsigned. USD
    // therefore appears with 20 and 20 although it nets to 0, and the 7 AFN and 3 USD of 2026 are
    // outside the range.
    LedgerStatementQuery listed = queryFor(type, vendor);
    listed.from = year2025.start;
    listed.to = year2025.end;
    const auto totals = LedgerStatementSource(listed).aggregates(db()).listedTotals;
    EXPECT_EQ(totals.size(), 2);
    EXPECT_DOUBLE_EQ(totals.value(afn).credit, 100);
    EXPECT_DOUBLE_EQ(totals.value(afn).debit, 30);
    EXPECT_DOUBLE_EQ(totals.value(usd).credit, 20);
    EXPECT_DOUBLE_EQ(totals.value(usd).debit, 20);

    LedgerStatementQuery nothing = queryFor(type, vendor);
    // The account does have rows, so the empty page and empty totals come from the flag and not
    // from a lack of data.
    nothing.listsNothing = true;
    const LedgerStatementSource none(nothing);
    EXPECT_TRUE(none.newestPage(db()).empty());
    EXPECT_TRUE(none.aggregates(db()).listedTotals.isEmpty());
}

// Above the threshold a statement opens on the stored balance less the later rows, the later whole
// days read from the day totals, and its sums come from them too: every write of a row must
// reach them, a row moved to another day and a changed side too.
TEST_F(LedgerStatementTest, ARangeInsideALargeLedgerReadsTheDayTotalsKeptOnEveryWrite)
{
    const QString type = QStringLiteral("customer");
    std::vector<QString> ids;
    // Writes 120 rows, three a day at 01:30, 09:30 and 17:30, the middle one a credit. Every
    // fourth day is in USD. The id at index n belongs to day n / 3 counted from 1 January and slot
    // n % 3, which is how the steps at the end pick their rows: ids[70] is day 23, the 09:30
    // credit of 24 January.
    for (int day = 0; day < 40; ++day) {
        for (int k = 0; k < 3; ++k)
            ids.push_back(addEntry(type, customer, day % 4 ? afn : usd, 10 + day * 3 + k * 0.25,
                                   k == 1 ? QStringLiteral("credit") : QStringLiteral("debit"),
                                   QDateTime(QDate(2025, 1, 1).addDays(day), QTime(k * 8 + 1, 30)))
                              .id);
    }
    LedgerStatementQuery query = queryFor(type, customer);
    // The range opens at noon, in the middle of a day that has rows before and after it. Of 11
    // January only the 17:30 row is listed, so whole-day totals cannot answer for that day and its
    // rows must be told apart. With the nine full days after it the range holds 1 + 27 = 28 rows.
    query.from = QDateTime(QDate(2025, 1, 11), QTime(12, 0));
    query.to = QDateTime(QDate(2025, 1, 20), QTime(23, 59, 59));
    query.closingEnd = query.to;
    // This period also begins inside a day: the 01:30 row of 1 January lies before 05:00 and is
    // left out, while the two later rows of that day count.
    const BroughtForwardPeriod earlier{QDateTime(QDate(2025, 1, 1), QTime(5, 0)), QDateTime(QDate(2025, 1, 10), QTime(23, 0))};
    query.broughtForwardPeriods = {earlier};
    const LedgerStatementSource source(query, 4, 0);

    // Works out every expected figure again from the rows as they are now, then compares the
    // source with them. It is run after each change, and the changes pile up, so a later step also
    // depends on the earlier ones having been taken in correctly.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // The walk over every row in order; the stored balances are where it ends.
        const auto all = db().currencyLedgerEntries().select(Query{.where = QStringLiteral("entity_id = ?"),
                                                                   .args = {customer},
                                                                   .orderBy = QStringLiteral("entry_date, created_at, id")});
        QHash<QString, double> walk;
        QHash<QString, double> balanceAfter;
        QHash<QString, double> broughtForward;
        QHash<QString, double> closing;
        QHash<QString, LedgerCurrencyTotals> listed;
        for (const CurrencyLedgerEntry& row : all) {
            // The party is a customer, so debit adds and credit subtracts. This sign must match
            // the party type used above, or the expected balances would come out mirrored.
            const double delta = (row.direction == QLatin1String("debit") ? 1 : -1) * row.amount;
            // Adds to the currency's running sum and records the new sum under the row's id in one
            // go. After the last row, walk holds the final balance of each currency.
            balanceAfter.insert(row.id, walk[row.currencyId] += delta);
            if (row.entryDate >= earlier.start && row.entryDate <= earlier.end)
                broughtForward[row.currencyId] += delta;
            if (row.entryDate <= *query.closingEnd)
                closing[row.currencyId] += delta;
            if (row.entryDate >= *query.from && row.entryDate <= *query.to)
                (row.direction == QLatin1String("debit") ? listed[row.currencyId].debit : listed[row.currencyId].credit)
                    += row.amount;
        }
        // The steps below change ledger rows by direct SQL, so the stored balances are rebuilt
        // here from the walk. The day totals are deliberately not touched: they have to follow
        // from the writes themselves, and a stale total would show as a wrong balance or sum
        // below.
        db().customStatement(QStringLiteral("DELETE FROM currency_running_balances WHERE entity_id = ?"), {customer});
        for (auto it = walk.cbegin(); it != walk.cend(); ++it) {
            auto stored
                = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb-") + it.key(), tenant, type, customer, it.key());
            stored.balance = it.value();
            db().currencyRunningBalances().insert(stored);
        }
        for (const auto& rows : {readBackwards(db(), source), readForwards(db(), source)}) {
            // Keeps the loop from passing on an empty or nearly empty reading. The range holds 27
            // or 28 rows at every step, so the bound has some room.
            ASSERT_GT(rows.size(), 20u);
            for (const LedgerStatementRow& row : rows) {
                ASSERT_TRUE(row.entry);
                EXPECT_GE(row.entry->entryDate, *query.from);
                EXPECT_NEAR(row.runningBalance, balanceAfter.value(row.entry->id), 1e-9) << row.entry->id.toStdString();
            }
        }
        const LedgerStatementAggregates sums = source.aggregates(db());
        // Both currencies must be present before the amounts are compared, because the loop only
        // looks at what was returned and would not notice a missing one.
        ASSERT_EQ(sums.broughtForward.size(), 2u);
        for (const auto& [currency, amount] : sums.broughtForward)
            EXPECT_NEAR(amount, broughtForward.value(currency), 1e-9) << currency.toStdString();
        ASSERT_EQ(sums.closing.size(), 2u);
        for (const auto& [currency, amount] : sums.closing)
            EXPECT_NEAR(amount, closing.value(currency), 1e-9) << currency.toStdString();
        ASSERT_EQ(sums.listedTotals.size(), listed.size());
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            EXPECT_NEAR(sums.listedTotals.value(it.key()).credit, it.value().credit, 1e-9);
            EXPECT_NEAR(sums.listedTotals.value(it.key()).debit, it.value().debit, 1e-9);
        }
    };
    check("as written");
    // The changed row is from 24 January, after the range. Its new amount alters the final balance
    // and the later rows by the same difference, so the balances inside the range must stay as
    // they were.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET amount = 1234.5 WHERE id = ?"), {ids[70]});
    check("an amount changed after the range");
    // Row 40 is the 09:30 credit of 14 January and goes to 5 February. The total of the old day
    // must lose it and that of the new day gain it. Dates are written as seconds since the epoch
    // because the statement bypasses the typed table.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET entry_date = ? WHERE id = ?"),
                         {QDateTime(QDate(2025, 2, 5), QTime(4, 0)).toSecsSinceEpoch(), ids[40]});
    check("a row of the range moved to a later day");
    // The opposite move: row 100, a credit of 3 February, lands on 15 January. It now counts in
    // the listed sums, the closing balance and the running balance of the AFN rows after it.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET entry_date = ? WHERE id = ?"),
                         {QDateTime(QDate(2025, 1, 15), QTime(13, 0)).toSecsSinceEpoch(), ids[100]});
    check("a later row moved into the range");
    // Row 95 is the 17:30 debit of 1 February, worth 103.5. Turning it into a credit shifts the
    // customer's balance by twice that, 207, and moves the amount from one side of the day total
    // to the other.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET direction = 'credit' WHERE id = ?"), {ids[95]});
    check("a later row changed side");
    // One row is from 27 January, after the range, the other from 4 January, inside the period
    // brought forward. The second deletion therefore changes the amount brought forward, the
    // closing balance and the AFN balances in the range at once.
    db().customStatement(QStringLiteral("DELETE FROM currency_ledger_entries WHERE id IN (?, ?)"), {ids[80], ids[10]});
    check("rows deleted");
}

} // namespace

} // namespace ledger_statement_source_test
