// The opening repair of depot journals: what it values each record at, that it posts nothing
// twice, that it is all or nothing, and that each record is posted in its own tenant's books.
#include "depot_fixture.h"

#include "base/domain_exceptions.h"
#include "base/money.h"
#include "database/depot_journal_gaps.h"

#include <functional>

namespace depot_backfill_test {

// One journal line with the tenants of its entry and of its account.
struct TenantLine {
    // The tenant of the entry and that of its account are read separately, so a line posted on an
    // account of another tenant's chart shows up as two different names.
    QString entryTenant;
    QString code;
    QString accountTenant;
    double debit = 0.0;
    double credit = 0.0;
    // Compares debit and credit exactly, so an expected amount must be a value a double holds
    // exactly or come from the same rounding as the posted one.
    bool operator==(const TenantLine&) const = default;
};
// GoogleTest finds this by the type's namespace and uses it to print lines when a comparison
// fails, so it has to stay in the same namespace as TenantLine.
void PrintTo(const TenantLine& line, std::ostream* out)
{
    *out << "(" << line.entryTenant.toStdString() << " " << line.code.toStdString() << "@" << line.accountTenant.toStdString()
         << " " << line.debit << " " << line.credit << ")";
}

// The insert helpers write depot rows straight to their tables, past DepotService, which leaves
// records without a journal. The readers below then show what the repair posted and which gaps are
// left.
class DepotBackfillTest : public DepotTest {
protected:
    // An empty tenant or account falls back to the fixture's own. The date, 7 March, lies after
    // that of the fixture's stockIn and before that of the raw stock outs, so the raw goods are in
    // before they are issued.
    void insertStockIn(const QString& id, const QString& itemId, double qty, double cost, std::optional<QString> currencyId,
                       const QString& billNo, const QString& tenantId = {}, const QString& accountId = {})
    {
        auto row = DepotStockInsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, at(2025, 3, 7),
                                                  accountId.isEmpty() ? supplier : accountId, itemId, billNo,
                                                  QStringLiteral("box"), qty, cost);
        // The currency is not among the arguments of insert and is set on the row afterwards;
        // nullopt leaves the record in the base currency.
        row.currencyId = std::move(currencyId);
        db().depotStockIns().insert(row);
    }
    // The default expense type belongs to the signed-in tenant. A call that passes another tenant
    // and keeps the default makes a record whose type lies outside its own books.
    void insertStockOut(const QString& id, const QString& itemId, double qty, const QString& tenantId = {},
                        const QString& expenseTypeId = QStringLiteral("type-fuel"))
    {
        db().depotStockOuts().insert(DepotStockOutsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, at(2025, 3, 8),
                                                                     itemId, qty, expenseTypeId));
    }
    // Takes away the journal and leaves the depot record, for records of the signed-in tenant.
    // Together with a save through the service this gives a record whose value was fixed once but
    // whose journal is missing.
    void dropJournalOf(const QString& referenceType, const QString& id)
    {
        db().transaction([&] { removeDepotJournal(db(), tenant, referenceType, id); });
    }
    // Changes just the currency's stored rate; records already saved keep the value they were
    // posted at.
    void setRate(const QString& currencyId, double rate)
    {
        CurrenciesCompanion change;
        change.exchangeRate = rate;
        db().currencies().update(change, QStringLiteral("\"id\" = ?"), {currencyId});
    }
    // Reads lines in the order they were written, by rowid of the entry and then of the line, so
    // an expected list also fixes the posting order. The account is joined by its id alone: adding
    // the tenant to the join would hide a line that landed in the wrong chart.
    std::vector<TenantLine> tenantLines()
    {
        std::vector<TenantLine> lines;
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT e.\"tenant_id\", c.\"account_code\", c.\"tenant_id\", l.\"debit\", l.\"credit\" "
                                                     "FROM \"journal_lines\" l JOIN \"journal_entries\" e ON e.\"id\" = l.\"journal_entry_id\" "
                                                     "JOIN \"coa_accounts\" c ON c.\"id\" = l.\"coa_account_id\" ORDER BY e.rowid, l.rowid"))
                                   .rows)
            lines.push_back({row[0].toText(), row[1].toText(), row[2].toText(), row[3].toReal(), row[4].toReal()});
        return lines;
    }
    // What the file keeps as missing, and what a look at every record finds.
    QStringList keptGaps()
    {
        // Gaps are written as type:id and sorted as text, the same form and order as
        // everyRecordWithoutJournal gives, so the two lists can be compared directly.
        QStringList gaps;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT reference_type || ':' || record_id FROM depot_journal_gaps "
                                                                "ORDER BY 1"))
                                   .rows)
            gaps << row[0].toText();
        return gaps;
    }
    QStringList everyRecordWithoutJournal()
    {
        // Works from the records themselves and does not touch depot_journal_gaps. A journal
        // counts when both its reference id and its type match: an entry of type depot_in that
        // names a stock out's id does not cover that stock out.
        QStringList gaps;
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT r.gap FROM (SELECT 'depot_in:' || id AS gap, id AS record, 'depot_in' AS kind FROM depot_stock_ins "
                                                     "UNION ALL SELECT 'depot_out:' || id, id, 'depot_out' FROM depot_stock_outs) r "
                                                     "WHERE NOT EXISTS (SELECT 1 FROM journal_entries e WHERE e.reference_id = r.record "
                                                     "AND e.reference_type = r.kind) ORDER BY 1"))
                                   .rows)
            gaps << row[0].toText();
        return gaps;
    }
};

TEST_F(DepotBackfillTest, AnEmptyDepotReadsNoJournals)
{
    // Without its journal table the book cannot be read for journals at all.
    db().customStatement(QStringLiteral("ALTER TABLE \"journal_entries\" RENAME TO \"journal_entries_away\""));
    // The return value is the number of journals posted. With no depot records the call has to
    // come back with 0 before it touches the table renamed above.
    EXPECT_EQ(backfillDepotJournals(db()), 0);
    // A record of some value has a journal to write.
    insertStockIn(QStringLiteral("in-1"), QStringLiteral("item-x"), 1, 2, std::nullopt, QStringLiteral("B-1"));
    EXPECT_ANY_THROW(backfillDepotJournals(db())) << "with a depot record to post the journal is written";
}

TEST_F(DepotBackfillTest, MissingJournalsArePostedAtTheValuesTheirRecordsFixed)
{
    // Paper is kept in USD and Free in the base currency.
    const QString paper = addItem(QStringLiteral("Paper"), usd);
    const QString free = addItem(QStringLiteral("Free"));
    // Posted at 0.5: 100 USD, 50 base; issued 2 at 5 base (an expense of 20 USD at 0.5).
    const QString posted = service().saveStockIn(stockIn(paper, 10, 10, usd));
    const QString issued = service().saveStockOut(stockOut(paper, 2));
    dropJournalOf(QStringLiteral("depot_in"), posted);
    dropJournalOf(QStringLiteral("depot_out"), issued);
    // The rate moves after the first two records were valued. Were they valued again at 0.8, the
    // stock in would come to 100 × 0.8 = 80; the 50 expected below shows that the fixed value is
    // used.
    setRate(usd, 0.8);
    // Never posted: 10 at 5 USD is 40 base at today's 0.8; the average is then 90 / 20.
    insertStockIn(QStringLiteral("in-raw"), paper, 10, 5, usd, QStringLiteral("B-2"));
    // The average is taken over the stock ins without subtracting earlier issues: (50 + 40) / (10
    // + 10) = 4.5 a unit, so 2 units are worth 9.
    insertStockOut(QStringLiteral("out-raw"), paper, 2);
    // Worth nothing: neither posted nor counted.
    insertStockIn(QStringLiteral("in-free"), free, 3, 0, std::nullopt, QStringLiteral("B-3"));
    insertStockOut(QStringLiteral("out-free"), free, 1);
    // An item that is gone names the stock in by its bill.
    insertStockIn(QStringLiteral("in-orphan"), QStringLiteral("item-gone"), 1, 2, std::nullopt, QStringLiteral("B-4"));

    // Five of the seven records are posted: the two that lost their journals, in-raw, out-raw and
    // in-orphan.
    EXPECT_EQ(backfillDepotJournals(db()), 5);
    const QString in1 = QStringLiteral("Depot: Paper · Bill B-1");
    const QString in2 = QStringLiteral("Depot: Paper · Bill B-2");
    const QString in4 = QStringLiteral("Depot: B-4 · Bill B-4");
    const QString out = QStringLiteral("Depot out · Paper");
    // A stock in debits 1320 and credits 2000, a stock out debits the expense type's account 6100
    // and credits 1320. The older issue stays at 2 × 5 = 10 although the average is now 4.5.
    EXPECT_EQ(journal(), (std::vector<GoldenEntry>{
                             {"depot_in", in1, {{"1320", 50, 0, in1}, {"2000", 0, 50, in1}}},
                             {"depot_in", in2, {{"1320", 40, 0, in2}, {"2000", 0, 40, in2}}},
                             {"depot_in", in4, {{"1320", 2, 0, in4}, {"2000", 0, 2, in4}}},
                             {"depot_out", out, {{"6100", 10, 0, out}, {"1320", 0, 10, out}}},
                             {"depot_out", out, {{"6100", 9, 0, out}, {"1320", 0, 9, out}}},
                         }));
    // The entry's id is built from the reference type and the record's id, so the same record
    // leads to the same id whenever it is repaired.
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("je_depot_in_in-raw")));
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("je_depot_out_out-raw")));

    // The two worthless records still have no journal here, so the second run must pass over them
    // again, return 0 and leave the data as it was.
    const auto before = fingerprint();
    EXPECT_EQ(backfillDepotJournals(db()), 0) << "a second run finds nothing to post";
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(DepotBackfillTest, ACurrencyThatCannotBeFoundUndoesTheWholeRun)
{
    // This stock in can be posted without trouble, so the unchanged fingerprint below covers a
    // good record as well as the one that fails.
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString posted = service().saveStockIn(stockIn(paper, 10, 10));
    dropJournalOf(QStringLiteral("depot_in"), posted);
    // No currency has the id cur-gone, so there is no rate to turn this record's cost into base
    // money.
    insertStockIn(QStringLiteral("in-lost"), paper, 1, 1, QStringLiteral("cur-gone"), QStringLiteral("B-9"));
    // Taken after both records are in place, so it describes the state the failed run has to
    // return to.
    const auto before = fingerprint();
    EXPECT_THROW(backfillDepotJournals(db()), CurrencyResolutionException);
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(DepotBackfillTest, EachRecordIsPostedInItsOwnTenantsBooks)
{
    const QString other = QStringLiteral("tenant-b");
    // The second tenant gets a base currency of its own, as its records carry no currency and are
    // valued in that one.
    addCurrency(QStringLiteral("AFB"), 1.0, true, other);
    // The signed-in tenant's supplier is linked to a payable account of its own books.
    db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-a-pay"), tenant, QStringLiteral("2000-1"),
                                                           QStringLiteral("Karim payable"), QStringLiteral("liability")));
    AccountsCompanion link;
    link.coaAccountId = std::optional<QString>(QStringLiteral("coa-a-pay"));
    db().accounts().update(link, QStringLiteral("\"id\" = ?"), {supplier});
    db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-b-pay"), other, QStringLiteral("2000-9"),
                                                           QStringLiteral("Zahir payable"), QStringLiteral("liability")));
    // This local name hides the fixture's otherSupplier, who belongs to the signed-in tenant. The
    // supplier made here belongs to tenant-b and is linked to 2000-9.
    const QString otherSupplier = addParty(QStringLiteral("vendor"), QStringLiteral("Zahir"), 0, QStringLiteral("coa-b-pay"), other);
    db().depotItems().insert(DepotItemsCompanion::insert(QStringLiteral("item-b"), other, QStringLiteral("Soap"), QStringLiteral("pc")));

    // One stock in of the other tenant names the signed-in tenant's supplier, which it cannot see.
    insertStockIn(QStringLiteral("in-b1"), QStringLiteral("item-b"), 2, 10, std::nullopt, QStringLiteral("S-1"), other, supplier);
    insertStockIn(QStringLiteral("in-b2"), QStringLiteral("item-b"), 1, 5, std::nullopt, QStringLiteral("S-2"), other,
                  otherSupplier);
    // The type stays at the default type-fuel, a row of the signed-in tenant.
    insertStockOut(QStringLiteral("out-b"), QStringLiteral("item-b"), 1, other);

    EXPECT_EQ(backfillDepotJournals(db()), 3);
    // 25 / 3 a unit; the expense type of the other tenant is not this one's Fuel: 5600 there.
    const double issued = roundMoney(25.0 / 3.0);
    // The 20 goes to the general 2000 and not to 2000-1, since the supplier in-b1 names is linked
    // in the other tenant's books. The 5 goes to 2000-9 through the link of tenant-b's own
    // supplier.
    EXPECT_EQ(tenantLines(), (std::vector<TenantLine>{
                                 {other, "1320", other, 20, 0},
                                 {other, "2000", other, 0, 20},
                                 {other, "1320", other, 5, 0},
                                 {other, "2000-9", other, 0, 5},
                                 {other, "5600", other, issued, 0},
                                 {other, "1320", other, 0, issued},
                             }));
    // The two are the fixture's 6100 and the 2000-1 added above.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"coa_accounts\" WHERE \"tenant_id\" = ?"), {tenant}), 2)
        << "nothing is made in the signed-in tenant's chart";
}

// The repair reads only the records the file keeps as missing: every write that makes or mends a
// gap must move that list, and it must equal what a look at every record finds.
TEST_F(DepotBackfillTest, TheKeptGapsFollowEveryWriteThatMakesOrMendsOne)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString posted = service().saveStockIn(stockIn(paper, 2, 10));
    // A step holds one write and the whole list of gaps expected after it, not just the change it
    // makes.
    struct GapStep {
        const char* what;
        std::function<void()> write;
        QStringList expected;
    };
    // The steps build on one another in one database, so their order matters. The lambdas run
    // later, in the loop. The lists put the generated id of the saved stock in before in-raw, the
    // order in which keptGaps sorts them.
    const std::vector<GapStep> steps{
        {"a saved stock in has its journal", [] {}, {}},
        {"a record written without one", [&] { insertStockIn(QStringLiteral("in-raw"), paper, 1, 4, std::nullopt, QStringLiteral("B-2")); },
         {QStringLiteral("depot_in:in-raw")}},
        {"a stock out without one", [&] { insertStockOut(QStringLiteral("out-raw"), paper, 1); },
         {QStringLiteral("depot_in:in-raw"), QStringLiteral("depot_out:out-raw")}},
        {"a journal removed by hand", [&] { dropJournalOf(QStringLiteral("depot_in"), posted); },
         {QStringLiteral("depot_in:") + posted, QStringLiteral("depot_in:in-raw"), QStringLiteral("depot_out:out-raw")}},
        {"an entry moved onto another record",
         [&] {
             // As depot_in the entry matches no stock in named out-raw and mends nothing. The
             // update of its type below makes it the journal of the stock out, which tests a
             // change of an entry apart from an insert.
             db().customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type) "
                                                 "VALUES ('je-hand', ?, 'out-raw', 'depot_in')"),
                                  {tenant});
             db().customStatement(QStringLiteral("UPDATE journal_entries SET reference_type = 'depot_out' WHERE id = 'je-hand'"));
         },
         {QStringLiteral("depot_in:") + posted, QStringLiteral("depot_in:in-raw")}},
        {"an entry moved away again",
         [&] { db().customStatement(QStringLiteral("UPDATE journal_entries SET reference_id = 'elsewhere' WHERE id = 'je-hand'")); },
         {QStringLiteral("depot_in:") + posted, QStringLiteral("depot_in:in-raw"), QStringLiteral("depot_out:out-raw")}},
        {"a record renamed keeps its gap under its new id",
         [&] { db().customStatement(QStringLiteral("UPDATE depot_stock_outs SET id = 'out-renamed' WHERE id = 'out-raw'")); },
         {QStringLiteral("depot_in:") + posted, QStringLiteral("depot_in:in-raw"), QStringLiteral("depot_out:out-renamed")}},
        {"a deleted record leaves no gap", [&] { service().deleteStockIn(posted); },
         {QStringLiteral("depot_in:in-raw"), QStringLiteral("depot_out:out-renamed")}},
        {"the repair mends the rest", [&] { EXPECT_EQ(backfillDepotJournals(db()), 2); }, {}},
    };
    // By the last step the one stock in left is 1 unit at 4, so the renamed issue of 1 unit is
    // worth 4. Both records have a value, and the repair posts 2 and empties the list.
    for (const GapStep& step : steps) {
        step.write();
        EXPECT_EQ(keptGaps(), step.expected) << step.what;
        // The scan checks the expected lists as well: a list written wrongly in the table above
        // would not match what the records show.
        EXPECT_EQ(keptGaps(), everyRecordWithoutJournal()) << step.what;
    }
}

// A file made before the gaps were kept: the first open finds them from every record, once.
TEST_F(DepotBackfillTest, AFileWithoutKeptGapsFindsThemAtItsOpen)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString posted = service().saveStockIn(stockIn(paper, 2, 10));
    insertStockOut(QStringLiteral("out-raw"), paper, 1);
    dropJournalOf(QStringLiteral("depot_in"), posted);
    // The triggers go before the table they write to. One left on the depot tables would fire at
    // the insert below and fail on the missing table.
    dropDepotJournalGapsTriggers(db());
    db().customStatement(QStringLiteral("DROP TABLE depot_journal_gaps"));
    // Written while nothing kept the gaps.
    insertStockIn(QStringLiteral("in-late"), paper, 1, 3, std::nullopt, QStringLiteral("B-5"));
    // The list has to be filled here although false is passed, because the table does not exist
    // yet.
    ensureDepotJournalGaps(db(), false);
    // The dropped journal and the unjournaled stock out were noted in the table that is now gone,
    // and in-late was noted nowhere, so the three can come only from a look at the records.
    EXPECT_EQ(keptGaps(), (QStringList{QStringLiteral("depot_in:") + posted, QStringLiteral("depot_in:in-late"),
                                       QStringLiteral("depot_out:out-raw")}));
    EXPECT_EQ(backfillDepotJournals(db()), 3);
    EXPECT_EQ(keptGaps(), QStringList{});
}

} // namespace depot_backfill_test
