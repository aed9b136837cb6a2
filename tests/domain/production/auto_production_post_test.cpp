// A posted automatic run compared whole: its rows, the movements it wrote, the journal lines as
// (code, debit, credit), the damage document and the outbox, one case per rule of the posting.
#include "auto_production_fixture.h"
#include "database/sqlite_executor.h"

#include <sqlite3.h>

namespace auto_production_post_test {

// One case of the table: how the books are prepared, what is posted and the complete rows expected
// after it. An empty list is a claim too, that nothing of that kind was written.
struct AutoPostCase {
    const char* name;
    std::function<void()> books; // lots, expenses, settings before the run
    // A function and not a finished request, because run() copies relationId and the formula is
    // saved only after the whole table of cases has been built.
    std::function<AutoRunRequest()> request;
    std::vector<std::string> rawRows;
    std::vector<std::string> outputRows;
    std::vector<std::string> movements;
    std::vector<std::string> journal;
    std::vector<std::string> damage;
    std::vector<std::string> entry; // number | formula | currency | expenses | raw | damage | real | produced | date
    std::vector<std::string> outbox;
};

class AutoProductionPostTest : public AutoProductionTest {};

const char* const damageNote = "Production Date 2026-03-02, Production Receipt # APRD-00001";

TEST_F(AutoProductionPostTest, ARunIsPostedWithItsStockRowsJournalAndDamageDocument)
{
    const AutoPostCase cases[] = {
        {"50/30/20 of 1,000 with 200 of expenses: absorbed once, never paid again",
         [this] {
             // Raw cost 100 x 10 = 1000 plus 200 of expenses makes 1200 to share. Bread gets what
             // the by-products leave, 100 - 30 - 20 = 50 percent, so 600 over 10 is 60 each; cake
             // gets 360 over 5, or 72, and crumbs 240 over 2, or 120.
             receive(flour, w1, 100, 10, 1);
             addExpense(500);
         },
         [this] {
             AutoRunRequest r = run({raw(flour, 100)}, out(bread, 10), {out(cake, 5, 30), out(crumbs, 2, 20)});
             // Takes 200 of the 500 in the pool. The journal moves it from 5650 into stock on
             // 1300, and cash is not touched again.
             r.expensesUse = 200;
             return r;
         },
         {"flour|w1|0|100|0|10|1000|0|null|0"},
         {"bread|w1|10|10|0|0|50|60|600|null|0", "cake|w1|5|5|0|0|30|72|360|null|0", "crumbs|w1|2|2|0|0|20|120|240|null|0"},
         {"flour|w1|production_consume|-100|10", "bread|w1|auto_production|10|60", "cake|w1|auto_production|5|72",
          "crumbs|w1|auto_production|2|120"},
         {"1300|200|0", "5650|0|200"},
         {},
         {"APRD-00001|1|null|200|1000|0|1200|1200|1"},
         {"auto_production_entries create", "journal_entries create"}},
        {"no expenses, no damage and shares of 100: no journal",
         [this] { receive(flour, w1, 10, 10, 1); },
         [this] { return run({raw(flour, 10)}, out(bread, 5)); },
         {"flour|w1|0|10|0|10|100|0|null|0"},
         {"bread|w1|5|5|0|0|100|20|100|null|0"},
         {"flour|w1|production_consume|-10|10", "bread|w1|auto_production|5|20"},
         {},
         {},
         {"APRD-00001|1|null|0|100|0|100|100|1"},
         {"auto_production_entries create"}},
        {"a typed raw cost of 1,000 against 950 taken books the gain",
         [this] { receive(flour, w1, 95, 10, 1); },
         [this] {
             AutoRunRequest r = run({raw(flour, 95)}, out(bread, 10));
             // The outputs are valued from the typed cost, 1000 / 10 = 100 each, while the raw
             // line keeps the 950 really taken from the lot. Stock therefore rises by 50, which
             // the journal balances on 4400.
             r.typedRawCost = 1000;
             return r;
         },
         {"flour|w1|0|95|0|10|950|0|null|0"},
         {"bread|w1|10|10|0|0|100|100|1000|null|0"},
         {"flour|w1|production_consume|-95|10", "bread|w1|auto_production|10|100"},
         {"1300|50|0", "4400|0|50"},
         {},
         {"APRD-00001|1|null|0|1000|0|1000|1000|1"},
         {"auto_production_entries create", "journal_entries create"}},
        {"a typed raw cost of 900 against 950 taken books the loss",
         [this] { receive(flour, w1, 95, 10, 1); },
         [this] {
             AutoRunRequest r = run({raw(flour, 95)}, out(bread, 10));
             // The mirror of the gain: bread is worth 900 / 10 = 90 each, and the 50 missing
             // against the 950 taken goes to 5700.
             r.typedRawCost = 900;
             return r;
         },
         {"flour|w1|0|95|0|10|950|0|null|0"},
         {"bread|w1|10|10|0|0|100|90|900|null|0"},
         {"flour|w1|production_consume|-95|10", "bread|w1|auto_production|10|90"},
         {"5700|50|0", "1300|0|50"},
         {},
         {"APRD-00001|1|null|0|900|0|900|900|1"},
         {"auto_production_entries create", "journal_entries create"}},
        {"2 damaged of 10: 8 consumed, 2 damaged, the damage written off and listed",
         [this] { receive(flour, w1, 100, 5, 1); },
         [this] { return run({raw(flour, 10, 2)}, out(bread, 8)); },
         {"flour|w1|0|10|2|5|50|10|null|0"},
         {"bread|w1|8|8|0|0|100|6.25|50|null|0"},
         {"flour|w1|production_consume|-8|5", "flour|w1|production_damage|-2|5", "bread|w1|auto_production|8|6.25"},
         {"5700|10|0", "1300|0|10", "1300|10|0", "4400|0|10"},
         {std::string("1|w1|ADJ-00001|") + damageNote + "|-10", "  flour|-2|5|-10"},
         {"APRD-00001|1|null|0|50|10|50|50|1"},
         {"auto_production_entries create", "journal_entries create", "stock_adjustments create"}},
        {"a by-product of nothing carries no share: the main product takes it",
         [this] { receive(flour, w1, 10, 10, 1); },
         [this] { return run({raw(flour, 10)}, out(bread, 5), {out(cake, 0, 30)}); },
         {"flour|w1|0|10|0|10|100|0|null|0"},
         {"bread|w1|5|5|0|0|70|20|100|null|0", "cake|w1|null|0|0|0|30|0|0|null|0"},
         {"flour|w1|production_consume|-10|10", "bread|w1|auto_production|5|20"},
         {},
         {},
         {"APRD-00001|1|null|0|100|0|100|100|1"},
         {"auto_production_entries create"}},
        {"a damaged output above its quantity is clamped to it",
         [this] { receive(flour, w1, 100, 10, 1); },
         [this] { return run({raw(flour, 4)}, out(bread, 4, 0, 6)); },
         {"flour|w1|0|4|0|10|40|0|null|0"},
         {"bread|w1|0|4|4|40|100|10|40|null|0"},
         {"flour|w1|production_consume|-4|10", "bread|w1|auto_production|4|10", "bread|w1|production_damage|-4|10"},
         {"5700|40|0", "1300|0|40"},
         {std::string("1|w1|ADJ-00001|") + damageNote + "|-40", "  bread|-4|10|-40"},
         {"APRD-00001|1|null|0|40|40|40|40|1"},
         {"auto_production_entries create", "journal_entries create", "stock_adjustments create"}},
        {"a line in dozens is taken in base units; one without a unit in unit one",
         [this] {
             // Two dozen nuts are 24 pieces at 1, and three of sugar at 2 are 6, so six bread
             // share 30 at 5 each. The raw row stores the 24 pieces beside the unit and factor
             // they were entered in.
             addDozenProduct(QStringLiteral("nuts"));
             receive(QStringLiteral("nuts"), w1, 200, 1, 1);
             // The sugar lies in the second warehouse, so the case also shows each raw line
             // drawing from the warehouse it names.
             receive(sugar, w2, 10, 2, 1);
         },
         [this] {
             return run({raw(QStringLiteral("nuts"), 2, 0, w1, 12), raw(sugar, 3, 0, w2)}, out(bread, 6));
         },
         {"nuts|w1|0|24|0|1|24|0|u-12|12", "sugar|w2|0|3|0|2|6|0|null|0"},
         {"bread|w1|6|6|0|0|100|5|30|null|0"},
         {"nuts|w1|production_consume|-24|1", "sugar|w2|production_consume|-3|2", "bread|w1|auto_production|6|5"},
         {},
         {},
         {"APRD-00001|1|null|0|30|0|30|30|1"},
         {"auto_production_entries create"}},
        {"a run in a currency at 80 posts the base cost taken, no cent lost, and its expenses converted",
         [this] {
             addCurrency(QStringLiteral("EUR"), 80, false);
             // 3 x 333.337 is 1000.011, kept as 1000.01. Carried through euros in cents it would
             // become 12.50 and come back as 1000.00, a cent short.
             receive(flour, w1, 3, 333.337, 1);
             addExpense(500);
         },
         [this] {
             AutoRunRequest r = run({raw(flour, 3)}, out(bread, 1));
             r.currencyId = QStringLiteral("cur-EUR");
             // Typed in euros: 2.5 x 80 = 200 in base money is what leaves the pool and what the
             // entry stores.
             r.expensesUse = 2.5;
             return r;
         },
         {"flour|w1|0|3|0|333.337|1000.01|0|null|0"},
         {"bread|w1|1|1|0|0|100|1200.01|1200.01|null|0"},
         {"flour|w1|production_consume|-3|333.337", "bread|w1|auto_production|1|1200.01"},
         {"1300|200|0", "5650|0|200"},
         {},
         {"APRD-00001|1|cur-EUR|200|1000.01|0|1200.01|1200.01|1"},
         {"auto_production_entries create", "journal_entries create"}},
        {"a raw cost typed in a currency at 80 is converted once and kept",
         [this] {
             addCurrency(QStringLiteral("EUR"), 80, false);
             receive(flour, w1, 100, 10, 1);
         },
         [this] {
             AutoRunRequest r = run({raw(flour, 100)}, out(bread, 10));
             r.currencyId = QStringLiteral("cur-EUR");
             // 12.345 x 80 = 987.6, so bread costs 98.76 each. Rounding the typed figure to cents
             // before converting would shift the result, 12.35 giving 988. The 12.4 short of the
             // 1000 taken is booked as a loss.
             r.typedRawCost = 12.345;
             return r;
         },
         {"flour|w1|0|100|0|10|1000|0|null|0"},
         {"bread|w1|10|10|0|0|100|98.76|987.6|null|0"},
         {"flour|w1|production_consume|-100|10", "bread|w1|auto_production|10|98.76"},
         {"5700|12.4|0", "1300|0|12.4"},
         {},
         {"APRD-00001|1|cur-EUR|0|987.6|0|987.6|987.6|1"},
         {"auto_production_entries create", "journal_entries create"}},
        {"the base currency counts at 1 whatever its rate",
         [this] {
             // A rate of 70 on the base currency must have no effect: the typed 100 stays 100 and
             // does not become 7000, so no difference is left to post.
             addCurrency(QStringLiteral("AFN"), 70, true);
             receive(flour, w1, 10, 10, 1);
         },
         [this] {
             AutoRunRequest r = run({raw(flour, 10)}, out(bread, 5));
             r.currencyId = QStringLiteral("cur-AFN");
             r.typedRawCost = 100;
             return r;
         },
         {"flour|w1|0|10|0|10|100|0|null|0"},
         {"bread|w1|5|5|0|0|100|20|100|null|0"},
         {"flour|w1|production_consume|-10|10", "bread|w1|auto_production|5|20"},
         {},
         {},
         {"APRD-00001|1|cur-AFN|0|100|0|100|100|1"},
         {"auto_production_entries create"}},
        {"with negative stock allowed a raw material without stock is taken from the first warehouse at its preview cost",
         [this] { allowNegativeStock(); },
         [this] { return run({raw(sugar, 3, 0, std::nullopt, 0, 4)}, out(bread, 3)); },
         {"sugar|w1|0|3|0|4|12|0|null|0"},
         {"bread|w1|3|3|0|0|100|4|12|null|0"},
         {"sugar|w1|production_consume|-3|4", "bread|w1|auto_production|3|4"},
         {},
         {},
         {"APRD-00001|1|null|0|12|0|12|12|1"},
         {"auto_production_entries create"}},
    };
    for (const AutoPostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts over, which is why each one may expect the first run number and the
        // first adjustment number.
        freshBusiness();
        // Must follow freshBusiness(), so that the formula belongs to the new books, and precede
        // c.request(), which reads relationId.
        relationId = formula();
        c.books();
        // Taken after the lots, expenses and settings are in place, so what they queued is not
        // counted as the run's own. The push counter is reset here for the same reason.
        const qint64 mark = outboxMark();
        pushes = 0;
        const AutoRunPosted posted = autoService().post(c.request());

        EXPECT_EQ(posted.productionNumber, "APRD-00001");
        // One push for the whole run, however many rows and documents it queued.
        EXPECT_EQ(pushes, 1);
        // Raw rows keep the quantity and cost as taken, damage included: 10 flour with 2 damaged
        // stays 10 at a cost of 50, with the damaged 10 shown apart. With no stock and no
        // warehouse given, the row names w1 and the preview cost, 3 x 4 = 12.
        EXPECT_EQ(autoRawRows(), c.rawRows);
        // A by-product with quantity 0 keeps its share of 30 on the row but gets no lot and no
        // cost. Bread still shows 70, yet it carries the full 100, or 20 each for 5.
        EXPECT_EQ(autoOutputRows(), c.outputRows);
        // Damaged output is first produced in full and then taken out again: bread comes in with 4
        // at 10 and leaves with -4. Damaged raw material leaves in a movement of its own beside
        // the part consumed.
        EXPECT_EQ(autoMovements(), c.movements);
        // With 2 of 10 flour damaged at 5, the loss of 10 goes to 5700 against 1300, and the same
        // 10 returns to 1300 against 4400. The bread carries the whole 50, 6.25 each for 8, so
        // stock ends where it began.
        EXPECT_EQ(journalLines(), c.journal);
        for (const GoldenEntry& entry : journal()) {
            EXPECT_EQ(entry.referenceType, "auto_production");
            EXPECT_EQ(entry.description, "Automatic Production APRD-00001");
        }
        EXPECT_EQ(autoDamageDocument(posted.id), c.damage);
        EXPECT_EQ(autoEntryRows(), c.entry);
        // The comparison covers runs, journal entries and stock adjustments in the order they were
        // queued. Records of other kinds are dropped here and left unchecked.
        std::vector<std::string> documents;
        for (const std::string& kind : outboxKinds(mark))
            if (kind.rfind("auto_production", 0) == 0 || kind.rfind("journal_", 0) == 0 || kind.rfind("stock_adjustments", 0) == 0)
                documents.push_back(kind);
        EXPECT_EQ(documents, c.outbox);
        // 1300 moves by what the run's movements moved in value, to the cent; cash never moves.
        const double moved = db().customSelect(QStringLiteral("SELECT TOTAL(qty_delta * unit_cost) FROM stock_movements WHERE "
                                                              "reference_type = 'auto_production'"))
                                 .scalar()
                                 .toReal();
        // Ties the journal to the stock movements. The tolerance is for postings in whole cents:
        // in the euro case the movements come to -1000.011 + 1200.01 = 199.999 and the journal to
        // 200.
        EXPECT_NEAR(accountBalance(QStringLiteral("1300")), moved, 0.01);
        // An exact 0: the expenses a run absorbs are moved between accounts, not paid from cash a
        // second time.
        EXPECT_EQ(accountBalance(QStringLiteral("1000")), 0.0);
        // What the run absorbed leaves the pool, in cents.
        const ExpensePoolFigures pool = expensePoolFigures(db(), tenant);
        // front() stands for the whole table, as each case posts a single run into its fresh
        // business. Both figures are in base money, also when the run was entered in euros.
        EXPECT_EQ(pool.used, db().autoProductionEntries().select().front().systemExpenses);
    }
}

TEST_F(AutoProductionPostTest, NumbersCountOnFromTheLargestAndABlankOneComesFromTheClock)
{
    relationId = formula();
    receive(flour, w1, 100, 2, 1);
    const auto postNumbered = [&](const QString& number) {
        return autoService().post(run({raw(flour, 1)}, out(bread, 1), {}, number)).productionNumber;
    };
    EXPECT_EQ(autoService().proposedNumber(), "APRD-00001");
    EXPECT_EQ(postNumbered(QStringLiteral("APRD-00001")), "APRD-00001");
    // A typed number may leave a gap: 00007 is kept as it is although 00002 would have been next.
    EXPECT_EQ(postNumbered(QStringLiteral("APRD-00007")), "APRD-00007");
    // A number another run holds (two forms prepared the same) is taken anew in the transaction.
    EXPECT_EQ(postNumbered(QStringLiteral(" APRD-00007 ")), "APRD-00008");
    // A number of blanks alone counts as none, so the run takes its digits from the clock in
    // milliseconds.
    const QString blank = postNumbered(QStringLiteral("  "));
    EXPECT_EQ(blank, QStringLiteral("APRD-%1").arg(clockTime.toMSecsSinceEpoch()));
    // The clock number has far larger digits than 00008, yet the count goes on at 00009: it is not
    // taken for the largest.
    EXPECT_EQ(autoService().proposedNumber(), "APRD-00009");
    // A deleted run gives its number to nobody while a later one stands.
    const QString middle = db().autoProductionEntries().select(Query{.where = QStringLiteral("production_number = 'APRD-00007'")}).front().id;
    autoService().remove(middle);
    EXPECT_EQ(autoService().proposedNumber(), "APRD-00009");
    // Another tenant's numbers do not count.
    db().autoProductionEntries().insert(AutoProductionEntriesCompanion::insert(QStringLiteral("other-run"), QStringLiteral("tenant-b"),
                                                                               relationId, QStringLiteral("APRD-00040")));
    EXPECT_EQ(autoService().proposedNumber(), "APRD-00009");
}

// The engine's steps of every statement one post runs, its triggers' included.
qint64 postSteps(QueryExecutor& connection, const std::function<void()>& post)
{
    // The trace and the step counters belong to the raw SQLite handle, so the connection passed in
    // must really be a SqliteExecutor; the cast does not check it.
    sqlite3* engine = static_cast<SqliteExecutor&>(connection).handle();
    qint64 steps = 0;
    // SQLite calls back as each statement finishes. Reading the counter with the last argument 1
    // also sets it to zero, so a statement run several times in one post adds its own steps each
    // time and not a growing total.
    sqlite3_trace_v2(
        engine, SQLITE_TRACE_PROFILE,
        [](unsigned, void* total, void* statement, void*) {
            *static_cast<qint64*>(total) += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
            return 0;
        },
        &steps);
    // Prepared statements kept open on the connection still hold steps from earlier use. They are
    // cleared first, or the first run of each would bring old work into this count.
    for (sqlite3_stmt* kept = sqlite3_next_stmt(engine, nullptr); kept; kept = sqlite3_next_stmt(engine, kept))
        sqlite3_stmt_status(kept, SQLITE_STMTSTATUS_VM_STEP, 1);
    post();
    // The trace holds the address of the local steps, so it is taken off before the function
    // returns; a later statement would otherwise write to memory that is gone.
    sqlite3_trace_v2(engine, 0, nullptr, nullptr);
    return steps;
}

TEST_F(AutoProductionPostTest, APostAmongThousandsOfStoredRunsCostsTheEngineWhatItCostsAmongNone)
{
    // The typed number is checked against the tenant's runs along the number index: read over the
    // tenant's runs it took a few steps more for every stored run.
    relationId = formula();
    receive(flour, w1, 100, 2, 1);
    const auto post = [&](const QString& number) {
        return postSteps(connection(), [&] { autoService().post(run({raw(flour, 1)}, out(bread, 1), {}, number)); });
    };
    // Not measured: the first post also creates what later ones find ready, which would raise the
    // figure the comparison rests on.
    post(QStringLiteral("APRD-00001")); // the first finds its accounts made
    const qint64 amongOne = post(QStringLiteral("APRD-00002"));
    // One statement adds 5000 runs of the same tenant and formula. The B in their numbers keeps
    // them from clashing with the plain number posted next.
    db().customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                        "INSERT INTO auto_production_entries (id, tenant_id, relation_id, production_number, "
                                        "entry_date) SELECT printf('stored-%05d', i), ?, ?, printf('APRD-B%05d', i), ? FROM n"),
                         {tenant, relationId, clockTime.toSecsSinceEpoch()});
    const qint64 amongThousands = post(QStringLiteral("APRD-00003"));
    // Reading the tenant's runs one by one would add at least one step for each of the 5000, far
    // beyond the 500 allowed. The allowance leaves room for small differences between two posts.
    EXPECT_LT(amongThousands, amongOne + 500) << amongOne << " steps among two runs";
}

TEST_F(AutoProductionPostTest, ThePoolIsTheTenantsAndTwoRunsCannotAbsorbTheSameExpenses)
{
    relationId = formula();
    receive(flour, w1, 100, 10, 1);
    addExpense(100);
    addExpense(10, 20); // 200 at its rate of entry
    // Belongs to another tenant. Were it counted, the pool would hold 5300 and the request for
    // 50.01 below would pass.
    addExpense(5000, std::nullopt, QStringLiteral("tenant-b"));
    const auto absorbing = [&](double expenses) {
        AutoRunRequest r = run({raw(flour, 1)}, out(bread, 1));
        r.expensesUse = expenses;
        // Cleared so that the service picks the number and the runs do not all ask for the
        // fixture's default.
        r.productionNumber.clear();
        return r;
    };
    // The pool holds 100 + 10 x 20 = 300, so this run leaves 50.
    autoService().post(absorbing(250));
    // 50 left: a second run asking 50.01 is refused, 50 is taken whole.
    EXPECT_EQ(autoRefusalOf([&] { autoService().post(absorbing(50.01)); }), "expensesUseExceedsAvailable");
    autoService().post(absorbing(50));
    // Both runs together used 250 + 50 = 300, which leaves 0. The refused attempt between them
    // added nothing.
    EXPECT_EQ(expensePoolFigures(db(), tenant), (ExpensePoolFigures{300, 300, 0, 2}));
    // Once the pool is empty, a single cent is refused as well.
    EXPECT_EQ(autoRefusalOf([&] { autoService().post(absorbing(0.01)); }), "expensesUseExceedsAvailable");
    // The balance reads debit less credit, so the two absorptions appear as -300.
    EXPECT_EQ(accountBalance(QStringLiteral("5650")), -300.0);
    // A single row is expected: the second run posts to the account the first one used and does
    // not create another under the same code.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT account_code, name_en, account_type, account_nature FROM coa_accounts WHERE "
                                    "account_code = '5650'")),
              (std::vector<std::string>{"5650|Expenses Absorbed by Production|expense|credit"}));
}

} // namespace auto_production_post_test
