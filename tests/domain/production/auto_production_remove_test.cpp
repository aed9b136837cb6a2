// Deleting an automatic run: every lot, stock figure and movement total back as before the run,
// its journal entry, damage document and rows gone and their removal queued; refused once an
// output left its lot or when the run's year is closed.
#include "auto_production_fixture.h"
#include "base/localization/translate.h"

namespace auto_production_remove_test {

class AutoProductionRemoveTest : public AutoProductionTest {
protected:
    // What a deletion must give back: the quantity and value the lots of each product, warehouse
    // and batch hold, stock figures, movement totals, the journal, damage documents and the pool.
    // One movement drawn from two lots of a batch comes back at its average cost.
    std::vector<std::string> books()
    {
        std::vector<std::string> all = rowsOf(QStringLiteral(
            "SELECT 'lots', product_id, warehouse_id, batch_number, ROUND(TOTAL(qty_remaining), 9), ROUND(TOTAL(qty_remaining * "
            "unit_cost), 6) FROM inventory_lots WHERE qty_remaining > 1e-9 GROUP BY product_id, warehouse_id, batch_number UNION ALL SELECT 'pws', product_id, warehouse_id, quantity, 0, 0 FROM product_warehouse_stock "
            "WHERE ABS(quantity) > 1e-9 UNION ALL SELECT 'product', id, quantity, 0, 0, 0 FROM products UNION ALL SELECT 'moved', "
            "product_id, warehouse_id, ROUND(TOTAL(qty_delta), 9), 0, 0 FROM stock_movements GROUP BY product_id, warehouse_id HAVING ABS(TOTAL(qty_delta)) > 1e-9 "
            "UNION ALL SELECT 'adj', id, adjustment_no, 0, 0, 0 FROM stock_adjustments ORDER BY 1, 2, 3, 4"));
        for (const std::string& line : journalLines())
            all.push_back("journal " + line);
        const ExpensePoolFigures pool = expensePoolFigures(db(), tenant);
        all.push_back(QStringLiteral("pool %1 %2").arg(pool.overall).arg(pool.used).toStdString());
        for (const char* table : {"auto_production_entries", "auto_production_raw_lines", "auto_production_output_lines"})
            all.push_back(table + std::string(" ")
                          + std::to_string(
                              db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).scalar().toInt()));
        return all;
    }
};

TEST_F(AutoProductionRemoveTest, ADeletionLeavesEveryLotMovementTotalAndDocumentAsBeforeTheRun)
{
    const struct {
        const char* name;
        std::function<void()> books;
        std::function<AutoRunRequest()> request;
        std::vector<std::string> outbox; // the deletion's records
        std::vector<std::string> reversal; // the deletion's movements
    } cases[] = {
        {"damaged raw materials and damaged outputs",
         [this] { receive(flour, w1, 100, 5, 1); },
         [this] { return run({raw(flour, 10, 2)}, out(bread, 8, 0, 3), {out(cake, 2, 25, 2)}); },
         {"journal_entries delete", "stock_adjustments delete", "auto_production_entries delete"},
         {"bread|w1|production_reverse|-5|4.6875", "flour|w1|auto_production_reversal|8|5", "flour|w1|auto_production_reversal|2|5"}},
        {"a raw material taken from two lots, by-products and absorbed expenses",
         [this] {
             receive(flour, w1, 10, 2, 1);
             receive(flour, w1, 30, 3, 2);
             addExpense(300);
         },
         [this] {
             AutoRunRequest r = run({raw(flour, 20)}, out(bread, 10), {out(cake, 5, 30), out(crumbs, 2, 20)});
             r.expensesUse = 150;
             return r;
         },
         {"journal_entries delete", "auto_production_entries delete"},
         {"bread|w1|production_reverse|-10|10", "cake|w1|production_reverse|-5|12", "crumbs|w1|production_reverse|-2|20",
          "flour|w1|auto_production_reversal|20|2.5"}},
        {"a run whose books balance: no journal to remove",
         [this] {
             receive(flour, w1, 10, 10, 1);
             receive(sugar, w2, 10, 1, 1, QStringLiteral("S-1"));
         },
         [this] { return run({raw(flour, 10), raw(sugar, 4, 0, w2)}, out(bread, 5, 0, 0, w2)); },
         {"auto_production_entries delete"},
         {"bread|w2|production_reverse|-5|20.8", "flour|w1|auto_production_reversal|10|10", "sugar|w2|auto_production_reversal|4|1"}},
        {"bread bought before the run keeps its lot: the run's own lot is taken back",
         [this] {
             receive(bread, w1, 50, 1, 1);
             receive(flour, w1, 10, 10, 1);
         },
         [this] { return run({raw(flour, 10)}, out(bread, 10)); },
         {"auto_production_entries delete"},
         {"bread|w1|production_reverse|-10|10", "flour|w1|auto_production_reversal|10|10"}},
        {"an output damaged whole leaves nothing to take back",
         [this] { receive(flour, w1, 10, 10, 1); },
         [this] { return run({raw(flour, 1)}, out(bread, 1, 0, 1)); },
         {"journal_entries delete", "stock_adjustments delete", "auto_production_entries delete"},
         {"flour|w1|auto_production_reversal|1|10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        relationId = formula();
        c.books();
        const auto before = books();
        const QString runId = autoService().post(c.request()).id;
        ASSERT_NE(books(), before);
        clockTime = clockTime.addSecs(3600);
        const qint64 mark = outboxMark();
        pushes = 0;
        autoService().remove(runId);
        clockTime = clockTime.addSecs(-3600);
        EXPECT_EQ(pushes, 1);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(autoMovements(QStringLiteral("auto_production_reversal")), c.reversal);
        std::vector<std::string> documents;
        for (const std::string& kind : outboxKinds(mark))
            if (kind.rfind("auto_production", 0) == 0 || kind.rfind("journal_", 0) == 0 || kind.rfind("stock_adjustments", 0) == 0)
                documents.push_back(kind);
        EXPECT_EQ(documents, c.outbox);
        EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("auto_production_entries")).payload, QStringLiteral("{\"id\":\"%1\"}").arg(runId));
    }
}

// The run's journal leaves with it, so its outputs must leave at the value they came in with and
// its raw materials come back at the value they left with: the stock value then moves by what 1300
// moves by, even when purchases and sales under average costing have re-costed the lots since.
TEST_F(AutoProductionRemoveTest, StockValueAndInventoryAccountMoveTogetherWhenARunIsDeleted)
{
    const struct {
        const char* costing;
        bool byProduct;
    } cases[] = {{"average", false}, {"average", true}, {"fifo", false}, {"fifo", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.costing) + (c.byProduct ? " with cake" : ""));
        freshBusiness();
        setCosting(QString::fromLatin1(c.costing));
        relationId = formula();
        receive(flour, w1, 100, 5, 1);
        receive(bread, w1, 50, 4, 1); // bread bought before the run
        addExpense(40);
        AutoRunRequest request = c.byProduct ? run({raw(flour, 10)}, out(bread, 10), {out(cake, 4, 25)}) : run({raw(flour, 10)}, out(bread, 10));
        request.expensesUse = 40;
        const QString runId = autoService().post(request).id;
        // A purchase at 7 and sales after the run: under average the flour and the produced bread
        // are re-costed, so their lots no longer hold the costs the run moved.
        receive(flour, w1, 90, 7, 2);
        engine().consumeStock(flour, QStringLiteral("Product flour"), 18, QStringLiteral("sale"), w1);
        receive(bread, w1, 20, 9, 2);
        engine().consumeStock(bread, QStringLiteral("Product bread"), 5, QStringLiteral("sale"), w1);

        const double stockBefore = lotValue();
        const double booksBefore = accountBalance(QStringLiteral("1300"));
        autoService().remove(runId);
        EXPECT_NEAR(lotValue() - stockBefore, accountBalance(QStringLiteral("1300")) - booksBefore, 0.005);
        // The bread leaves at the 9 a loaf it came in at (90 of cost over 10), not at its lot's cost now.
        const auto out = rowsOf(QStringLiteral("SELECT product_id, qty_delta, unit_cost FROM stock_movements WHERE movement_type = "
                                               "'production_reverse' ORDER BY rowid"));
        EXPECT_EQ(out, c.byProduct ? (std::vector<std::string>{"bread|-10|6.75", "cake|-4|5.625"}) : (std::vector<std::string>{"bread|-10|9"}));
    }
}

TEST_F(AutoProductionRemoveTest, ADeletionIsRefusedOnceAnOutputLeftItsLotOrItsYearIsClosed)
{
    QString runId;
    const auto lotOf = [&](const char* product) {
        return db()
            .customSelect(QStringLiteral("SELECT lot_id FROM auto_production_output_lines WHERE product_id = ?"),
                          {QString::fromLatin1(product)})
            .scalar()
            .toText();
    };
    const struct {
        const char* name;
        std::function<void()> change;
        const char* key;
        const char* englishText;
    } cases[] = {
        {"one cake sold from the run's lot, with bread bought before still in stock",
         [&] { engine().consumeFromLot(lotOf("cake"), clockTime, QStringLiteral("sale"), QStringLiteral("inv-1"), QStringLiteral("sale"), 1); },
         "productionOutputAlreadyUsed", "Product cake made by this run has already been sold or used, so it cannot be changed"},
        {"the bread lot gone", [&] { db().inventoryLots().deleteByKey(lotOf("bread")); }, "productionLotGone", nullptr},
        {"the run's year closed since", [&] { closeYear(QDate(2026, 1, 1), QDate(2026, 12, 31)); }, "ClosedPeriodException", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        relationId = formula();
        receive(flour, w1, 100, 5, 1);
        receive(cake, w1, 50, 1, 1); // cake bought before: a deletion must not take it instead
        runId = autoService().post(run({raw(flour, 10)}, out(bread, 10), {out(cake, 4, 20)})).id;
        c.change();
        const auto before = books();
        pushes = 0;
        EXPECT_EQ(autoRefusalOf([&] { autoService().remove(runId); }), c.key);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(pushes, 0);
        if (c.englishText) {
            try {
                autoService().remove(runId);
                ADD_FAILURE() << "not refused";
            } catch (const DomainException& error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.englishText));
            }
        }
    }
}

TEST_F(AutoProductionRemoveTest, AnotherTenantsRunIsLeftAlone)
{
    relationId = formula();
    receive(flour, w1, 100, 5, 1);
    const QString runId = autoService().post(run({raw(flour, 10)}, out(bread, 10))).id;
    const auto before = books();
    pushes = 0;
    AutoProductionService(db(), QStringLiteral("tenant-b"), user, clock, [this] { ++pushes; }).remove(runId);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(pushes, 0);
}

} // namespace auto_production_remove_test
