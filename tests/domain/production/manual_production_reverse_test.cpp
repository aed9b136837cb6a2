// Editing and deleting a posted run: the guard on its produced lots, the reversal of its stock,
// journal and damage document, the closed years, and an edit booked at what its stock costs now.
#include "domain/stock/production_units.h"
#include "domain/stock/stock_adjustment_service.h"
#include "domain/stock/unit_options.h"
#include "production_fixture.h"

#include <algorithm>

namespace manual_production_reverse_test {

class ManualProductionReverseTest : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        rawLot = receive(flour, w1, 100, 5, 1);
    }
    // 10 used, 3 recycled, 2 damaged at 5: 7 leave the lot and the outputs share 25.
    ManualRunRequest typicalRun()
    {
        return request({rawLine(flour, rawLot, 10, 3, 2)}, {outputLine(bread, 6, 60, 1), outputLine(cake, 2, 40)});
    }
    QString lotOf(const QString& runId, const QString& product)
    {
        return db()
            .customSelect(QStringLiteral("SELECT lot_id FROM production_output_lines WHERE production_entry_id = ? AND product_id = ?"),
                          {runId, product})
            .scalar()
            .toText();
    }
    ManualRunRequest editOf(const QString& runId)
    {
        ManualRunRequest edit = typicalRun();
        edit.editingId = runId;
        return edit;
    }
};

TEST_F(ManualProductionReverseTest, AProducedLotUsedBeyondItsToleranceBlocksEditAndDelete)
{
    const struct {
        const char* name;
        double taken; // taken out of the bread lot, which the run left at 5 (6 made, 1 damaged)
        bool dropLot;
        const char* expected;
    } cases[] = {
        {"untouched", 0, false, nullptr},
        {"a ten-thousandth taken is within the tolerance", 0.0001, false, nullptr},
        {"a little more is a use", 0.00011, false, "productionOutputAlreadyUsed"},
        {"sold out", 5, false, "productionOutputAlreadyUsed"},
        {"the lot deleted", 0, true, "productionLotGone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        rawLot = receive(flour, w1, 100, 5, 1);
        const QString run = service().post(typicalRun()).id;
        const QString breadLot = lotOf(run, bread);
        if (c.taken > 0)
            engine().consumeFromLot(breadLot, clockTime, QStringLiteral("sale"), QStringLiteral("inv-1"), QStringLiteral("sale"),
                                    c.taken);
        if (c.dropLot)
            db().inventoryLots().deleteByKey(breadLot);
        const std::optional<ProductionEditException> reason = service().blockingReason(run);
        const auto before = fingerprint();
        if (!c.expected) {
            EXPECT_FALSE(reason.has_value());
            EXPECT_EQ(productionRefusalOf([&] { service().post(editOf(run)); }), "nothing raised");
            EXPECT_EQ(productionRefusalOf([&] { service().remove(run); }), "nothing raised");
            continue;
        }
        ASSERT_TRUE(reason.has_value());
        EXPECT_EQ(reason->key(), c.expected);
        const bool named = QString::fromLatin1(c.expected) == "productionOutputAlreadyUsed";
        EXPECT_EQ(reason->productName(), named ? std::optional<QString>(QStringLiteral("Product bread")) : std::nullopt);
        // Asked again inside the transaction: nothing is written.
        EXPECT_EQ(productionRefusalOf([&] { service().post(editOf(run)); }), c.expected);
        EXPECT_EQ(productionRefusalOf([&] { service().remove(run); }), c.expected);
        EXPECT_EQ(fingerprint(), before);
    }
}

TEST_F(ManualProductionReverseTest, AnOutputTooSmallForALotNeverBlocks)
{
    const QString run = service().post(request({rawLine(flour, rawLot, 1)}, {outputLine(bread, 1e-10, 0), outputLine(cake, 1, 100)})).id;
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT product_id, lot_id, damage_cost FROM production_output_lines ORDER BY rowid")).front(),
              "bread|null|0");
    db().customStatement(QStringLiteral("UPDATE inventory_lots SET qty_remaining = 0 WHERE product_id = 'bread'"));
    EXPECT_FALSE(service().blockingReason(run).has_value());
}

TEST_F(ManualProductionReverseTest, DeletingARunGivesItsStockBackAndQueuesThreeDeletions)
{
    const QString run = service().post(typicalRun()).id;
    const QString journalId = db().journalEntries().select().front().id;
    const qint64 movementsBefore = db().stockMovements().count();
    const qint64 mark = outboxMark();
    service().remove(run);

    const auto reversal = rowsOf(
        QStringLiteral("SELECT product_id, movement_type, qty_delta, unit_cost FROM stock_movements WHERE rowid > (SELECT rowid FROM "
                       "stock_movements ORDER BY rowid LIMIT 1 OFFSET ?) ORDER BY rowid"),
        {movementsBefore - 1});
    EXPECT_EQ(reversal, (std::vector<std::string>{"bread|production_reverse_receive|-5|2.5", "cake|production_reverse_receive|-2|5",
                                                   "flour|production_reverse_consume|7|5"}));
    EXPECT_EQ(stockOf(flour), (std::vector<std::string>{"100|w1=100|100"}));
    EXPECT_EQ(stockOf(bread), (std::vector<std::string>{"0|null|0"}));
    EXPECT_EQ(stockOf(cake), (std::vector<std::string>{"0|null|0"}));
    EXPECT_EQ(db().productionEntries().count() + db().productionRawLines().count() + db().productionOutputLines().count(), 0);
    EXPECT_EQ(db().journalEntries().count() + db().journalLines().count(), 0);
    EXPECT_EQ(db().stockAdjustments().count() + db().stockAdjustmentItems().count(), 0);
    // The produced lots stay, empty; the ledger shows the run and its reversal.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT product_id, qty_remaining FROM inventory_lots WHERE reference_type = 'production' "
                                    "ORDER BY rowid")),
              (std::vector<std::string>{"bread|0", "cake|0"}));
    std::vector<StockOutboxRecord> deletions;
    for (const StockOutboxRecord& record : outboxSince(mark))
        if (record.operation == "delete")
            deletions.push_back(record);
    const QString document = productionDamageAdjustmentId(QStringLiteral("production"), run);
    EXPECT_EQ(deletions, (std::vector<StockOutboxRecord>{
                             record(QStringLiteral("journal_entries"), QStringLiteral("delete"), journalId, jsonObject({{"id", journalId}})),
                             record(QStringLiteral("stock_adjustments"), QStringLiteral("delete"), document, jsonObject({{"id", document}})),
                             record(QStringLiteral("production_entries"), QStringLiteral("delete"), run, jsonObject({{"id", run}}))}));
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 0, 1e-9);
}

TEST_F(ManualProductionReverseTest, DeletingARunWhoseRawLotIsGoneStillSucceeds)
{
    const QString run = service().post(typicalRun()).id;
    db().inventoryLots().deleteByKey(rawLot);
    EXPECT_EQ(productionRefusalOf([&] { service().remove(run); }), "nothing raised");
    EXPECT_EQ(db().productionEntries().count(), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE movement_type = 'production_reverse_consume'")),
              (std::vector<std::string>{"0"}));
}

TEST_F(ManualProductionReverseTest, ClosedYearsGuardTheStoredDateAndTheNewOne)
{
    const struct {
        const char* name;
        QDate postedOn;
        QDate savedOn;
        std::pair<QDate, QDate> closed;
        const char* expected;
    } cases[] = {
        {"a run of a closed year is neither deleted nor edited", QDate(2026, 2, 10), QDate(2026, 3, 2),
         {QDate(2026, 2, 1), QDate(2026, 2, 28)}, "ClosedPeriodException"},
        {"a save or delete dated in a closed year is refused", QDate(2026, 3, 2), QDate(2026, 4, 2),
         {QDate(2026, 4, 1), QDate(2026, 4, 30)}, "ClosedPeriodException"},
        {"open years on both sides", QDate(2026, 3, 2), QDate(2026, 4, 2), {QDate(2025, 1, 1), QDate(2025, 12, 31)},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        rawLot = receive(flour, w1, 100, 5, 1);
        clockTime = QDateTime(c.postedOn, QTime(10, 0));
        const QString run = service().post(typicalRun()).id;
        closeYear(c.closed.first, c.closed.second);
        clockTime = QDateTime(c.savedOn, QTime(10, 0));
        const auto before = fingerprint();
        const QString expected = c.expected ? QString::fromLatin1(c.expected) : QStringLiteral("nothing raised");
        EXPECT_EQ(productionRefusalOf([&] { service().post(editOf(run)); }), expected);
        if (c.expected) {
            EXPECT_EQ(fingerprint(), before);
        }
        EXPECT_EQ(productionRefusalOf([&] { service().remove(run); }), expected);
        if (c.expected) {
            EXPECT_EQ(fingerprint(), before);
        }
    }
}

TEST_F(ManualProductionReverseTest, ARunStoredWithoutUnitsReopensInTheLargestUnitAndKeepsItOnSave)
{
    const QString nuts = addDozenProduct(QStringLiteral("nuts"));
    rawLot = receive(nuts, w1, 300, 1, 1);
    const QString run = service().post(request({rawLine(nuts, rawLot, 1)}, {outputLine(bread, 144, 100)})).id;
    const ProductionRawLine stored = service().rawLinesOf(run).front();
    ASSERT_EQ(stored.unitFactor, 0);
    // Re-opened as the form does: the unit restored from the stored line, the quantity in it.
    const Product product = *db().products().findByKey(nuts);
    const std::optional<UnitOption> unit = productionUnitOption(loadUnitOptions(db(), product), stored.unitId, stored.unitFactor);
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(unit->name, "Gross");
    const double factor = productionFactor(product, unit->factor);
    ManualRunRequest edit = request({ManualRunRawLine{nuts, w1, rawLot, unit->unitId, unit->factor, stored.qtyUsed / factor,
                                                      stored.qtyRecycle / factor, stored.qtyDamage / factor}},
                                    {outputLine(bread, 144, 100)});
    edit.editingId = run;
    EXPECT_EQ(edit.rawLines.front().used, 1);
    service().post(edit);
    EXPECT_EQ(rawRows(), (std::vector<std::string>{"nuts|w1|1|144|0|0|1|144|u-gr|144"}));
    EXPECT_EQ(stockOf(nuts), (std::vector<std::string>{"156|w1=156|156"}));
}

TEST_F(ManualProductionReverseTest, AnEditIsBookedAtTheCostItsStockLeavesTheLotAtNow)
{
    setCosting(QStringLiteral("average"));
    const QString run = service().post(request({rawLine(flour, rawLot, 10)}, {outputLine(bread, 10, 90)})).id;
    // The lot is costed anew since (a return under average costing does this).
    db().customStatement(QStringLiteral("UPDATE inventory_lots SET unit_cost = 6 WHERE id = '%1'").arg(rawLot));
    ManualRunRequest edit = request({rawLine(flour, rawLot, 10)}, {outputLine(bread, 10, 90)});
    edit.editingId = run;
    const qint64 movementsBefore = db().stockMovements().count();
    service().post(edit);
    // The 10 come back at the 5 they left at, so the lot holds 100 at 5.9 and they leave again at that.
    EXPECT_EQ(rawRows(), (std::vector<std::string>{"flour|w1|1|10|0|0|5.9|59|null|0"}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT total_raw_cost, total_produced_cost FROM production_entries")),
              (std::vector<std::string>{"59|53.1"}));
    // What left the lot in the edit is what the line and its journal carry.
    const auto taken = rowsOf(QStringLiteral("SELECT -TOTAL(qty_delta * unit_cost) FROM (SELECT * FROM stock_movements ORDER BY "
                                             "rowid LIMIT -1 OFFSET ?) WHERE movement_type = 'production_consume'"),
                              {movementsBefore});
    EXPECT_EQ(taken, (std::vector<std::string>{"59"}));
    EXPECT_EQ(journal().back().lines,
              (std::vector<GoldenLine>{{QStringLiteral("5700"), 5.9, 0, QStringLiteral("Inventory Shrinkage/Damage")},
                                       {QStringLiteral("1300"), 0, 5.9, QStringLiteral("Inventory")}}));
}

// The run's journal leaves with its reversal, so its raw stock must come back at the value it left
// with and its outputs leave at the value they came with: after any delete or edit the stock value
// moves by what the 1300 account moves by, even when purchases and sales under average costing
// have re-costed the raw lot and the produced lot in between.
TEST_F(ManualProductionReverseTest, StockValueAndInventoryAccountMoveTogetherWhenARunIsReversed)
{
    struct Case {
        const char* costing;
        const char* action; // "delete" or "edit"
        double editUsed;
        const char* rawCostAfter; // the raw lot's cost after the action
    };
    const Case cases[] = {
        {"average", "delete", 0, "5.878049"},  // 72 at 6 and 10 back at 5
        {"average", "edit", 10, "5.878049"},   // back at 5, out again at the weighted cost
        {"average", "edit", 8, "5.878049"},    // a smaller edit leaves at the same weighted cost
        {"fifo", "delete", 0, "5"},            // no re-costing: the lot keeps its own cost
        {"fifo", "edit", 12, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.costing) + " " + c.action + " " + std::to_string(c.editUsed));
        freshBusiness();
        setCosting(QString::fromLatin1(c.costing));
        receive(bread, w1, 50, 4, 1); // bread bought before the run
        const QString run = service().post(request({rawLine(flour, rawLot, 10, 0, 2)}, {outputLine(bread, 10, 90)})).id;
        // A purchase at 7 and a sale of 18: under average every lot of flour now costs 6. A sale
        // of 5 bread from the older lot re-costs the produced bread too under average.
        receive(flour, w1, 90, 7, 2);
        engine().consumeStock(flour, QStringLiteral("Product flour"), 18, QStringLiteral("sale"), w1);
        engine().consumeStock(bread, QStringLiteral("Product bread"), 5, QStringLiteral("sale"), w1);

        const double stockBefore = lotValue();
        const double booksBefore = accountBalance(QStringLiteral("1300"));
        if (std::string(c.action) == "delete") {
            service().remove(run);
        } else {
            ManualRunRequest edit = request({rawLine(flour, rawLot, c.editUsed, 0, 2)}, {outputLine(bread, 10, 90)});
            edit.editingId = run;
            service().post(edit);
        }
        EXPECT_NEAR(lotValue() - stockBefore, accountBalance(QStringLiteral("1300")) - booksBefore, 0.005);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT unit_cost FROM inventory_lots WHERE id = ?"), {rawLot}),
                  (std::vector<std::string>{c.rawCostAfter}));
        // The movement giving the stock back carries the cost it left at.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT qty_delta, unit_cost FROM stock_movements WHERE movement_type = "
                                        "'production_reverse_consume'")),
                  (std::vector<std::string>{"10|5"}));
    }
}

TEST_F(ManualProductionReverseTest, AnUnchangedEditWritesNewLinesAndJournalButKeepsItsDamageDocument)
{
    const QString run = service().post(typicalRun()).id;
    // A second run's damage document takes the next number meanwhile.
    service().post(request({rawLine(flour, rawLot, 2, 0, 1)}, {outputLine(cake, 1, 100)}, QStringLiteral("PRD-00002")));
    const auto lineIds = [&] {
        return rowsOf(QStringLiteral("SELECT id FROM production_raw_lines WHERE production_entry_id = ?1 UNION ALL SELECT id FROM "
                                     "production_output_lines WHERE production_entry_id = ?1"),
                      {run});
    };
    const auto journalIds = [&] {
        return rowsOf(QStringLiteral("SELECT id FROM journal_entries WHERE reference_id = ?"), {run});
    };
    const auto sorted = [](std::vector<std::string> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const auto rawBefore = sorted(rawRows());
    const auto outputsBefore = sorted(outputRows());
    const auto idsBefore = lineIds();
    const auto journalBefore = journalIds();
    const auto createdAt = rowsOf(QStringLiteral("SELECT created_at FROM production_entries WHERE id = ?"), {run});
    const QString document = productionDamageAdjustmentId(QStringLiteral("production"), run);
    const auto documentBefore = rowsOf(QStringLiteral("SELECT id, adjustment_no, total_value_impact FROM stock_adjustments WHERE id = ?"),
                                       {document});
    ASSERT_EQ(documentBefore, (std::vector<std::string>{document.toStdString() + "|ADJ-00001|-12.5"}));

    clockTime = clockTime.addDays(1);
    const qint64 mark = outboxMark();
    service().post(editOf(run));

    EXPECT_EQ(sorted(rawRows()), rawBefore);
    EXPECT_EQ(sorted(outputRows()), outputsBefore);
    for (const std::string& id : lineIds())
        EXPECT_TRUE(std::find(idsBefore.begin(), idsBefore.end(), id) == idsBefore.end()) << id;
    EXPECT_EQ(lineIds().size(), idsBefore.size());
    ASSERT_EQ(journalIds().size(), 1u);
    EXPECT_NE(journalIds(), journalBefore);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT id, adjustment_no, total_value_impact FROM stock_adjustments WHERE id = ?"), {document}),
              documentBefore);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT entry_date, created_at FROM production_entries WHERE id = ?"), {run}),
              (std::vector<std::string>{std::to_string(clockTime.toSecsSinceEpoch()) + "|" + createdAt.front()}));
    const SyncRecord sent = lastOutboxRecordOf(QStringLiteral("production_entries"));
    EXPECT_EQ(sent.operation, "update");
    EXPECT_EQ(sent.recordId, run);
    EXPECT_GT(outboxSince(mark).size(), 0u);
}

} // namespace manual_production_reverse_test
