// A refused automatic run writes nothing and says why in the user's language; a run or a
// deletion that fails at any one of its writes leaves every table as it was; the run's outbox
// record is the cloud's shape and arrives whole on another device.
#include "auto_production_fixture.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "platform/sync/sync_notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <limits>

namespace auto_production_refusal_test {

// The refusal's message in English, Pashto and Dari, each with that language's texts in force.
QStringList autoMessagesOf(const std::function<void()>& attempt)
{
    // The attempt runs three times, once per language, so it must be refused each time and leave
    // nothing behind that would change the next refusal. The result holds one text per language,
    // in the order en, ps, fa, which callers index by position.
    QStringList texts;
    for (const char* code : {"en", "ps", "fa"}) {
        const QString language = QString::fromLatin1(code);
        // The language is captured by value, because the hook outlives this line and is called
        // while the attempt runs and its message is read.
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        try {
            attempt();
            // An attempt that goes through adds a null string, which keeps the list at three
            // entries. The caller's check for empty messages then reports it as a missing refusal.
            texts << QString();
        } catch (const DomainInputError& error) {
            texts << error.message();
        } catch (const DomainException& error) {
            texts << error.message();
        }
    }
    // Without this the Dari texts would stay in force for whatever runs after this function.
    kv::setTranslateHook({});
    return texts;
}

// Each test starts from the same small stock and expense pool and compares full snapshots of the
// books, so a change that slips through shows up even in a table the test does not name.
class AutoProductionRefusalTest : public AutoProductionTest {
protected:
    void SetUp() override
    {
        AutoProductionTest::SetUp();
        relationId = formula();
        // Flour costs 5 and sugar 2 a unit. These costs and the quantities 100 and 50 feed the
        // expected figures and the shortage case below, so changing them changes those
        // expectations.
        flourLot = receive(flour, w1, 100, 5, 1);
        sugarLot = receive(sugar, w1, 50, 2, 1, QStringLiteral("B-12"));
        addExpense(100);
    }
    // Flour with 2 of 10 damaged and sugar; bread with 1 of 6 damaged and cake at 40 %.
    AutoRunRequest goodRun()
    {
        // Bread is given 0 as its percent and takes what the by-products leave: with cake at 40 it
        // carries 60, as the payload test below spells out.
        AutoRunRequest r = run({raw(flour, 10, 2), raw(sugar, 4)}, out(bread, 6, 0, 1), {out(cake, 2, 40)});
        r.expensesUse = 10;
        return r;
    }
    // Joins the table fingerprint with the pool figures into one list of lines, so a single
    // comparison before and after an attempt covers both.
    std::vector<std::string> everything()
    {
        std::vector<std::string> all = autoFingerprint();
        const ExpensePoolFigures pool = expensePoolFigures(db(), tenant);
        // A run that kept its share of expenses after being refused would raise the used figure
        // and lower the available one, and either makes the snapshots differ.
        all.push_back(QStringLiteral("pool %1 %2 %3").arg(pool.overall).arg(pool.used).arg(pool.available).toStdString());
        return all;
    }
    QString flourLot;
    QString sugarLot;
};

// A comparison such as qty < 0 or qty > limit is false for NaN, so range checks alone let it pass.
// The cases using it expect a refusal of its own, numberNotFinite.
const double autoNaN = std::numeric_limits<double>::quiet_NaN();

// Every case is posted four times against one snapshot: once for the refusal key, then once per
// language for the message. The snapshot is compared after the first post and again after the
// last.
TEST_F(AutoProductionRefusalTest, ARefusedRunWritesNothingAndSaysWhyInEachLanguage)
{
    // Each row breaks one thing in a run that otherwise posts, so the key it expects can be traced
    // to that change. For example, by-products of 70 and 50 add up to 120, and the English message
    // must show that sum.
    const struct {
        const char* name;
        std::function<void(AutoRunRequest&)> change;
        const char* key;
        const char* englishText; // nullptr: not checked word for word
    } cases[] = {
        {"no formula", [](AutoRunRequest& r) { r.relationId.clear(); }, "selectItem", "Select Item"},
        {"another tenant's formula", [](AutoRunRequest& r) { r.relationId = QStringLiteral("tenant-b-formula"); }, "selectItem", nullptr},
        {"a main product that is gone", [](AutoRunRequest& r) { r.primary.productId = QStringLiteral("gone"); }, "selectItem", nullptr},
        {"a main product without warehouse or stock",
         [](AutoRunRequest& r) {
             r.primary.productId = QStringLiteral("crumbs");
             r.primary.warehouseId.reset();
         },
         "selectWarehouseFirst", "Select a warehouse first"},
        {"a raw material with no stock anywhere",
         [](AutoRunRequest& r) { r.rawLines.push_back(raw(QStringLiteral("crumbs"), 1, 0, std::nullopt)); }, "noWarehouseAvailable",
         "No warehouse has stock for this item"},
        {"a raw material in a warehouse of another tenant", [](AutoRunRequest& r) { r.rawLines[0].warehouseId = QStringLiteral("w-b"); },
         "noWarehouseAvailable", nullptr},
        {"a by-product without warehouse", [](AutoRunRequest& r) { r.byProducts[0].warehouseId.reset(); }, "selectWarehouseFirst",
         nullptr},
        {"10.5 damaged of 10", [](AutoRunRequest& r) { r.rawLines[0].damage = 10.5; }, "insufficientBatchStock",
         "Not enough stock in the selected batch"},
        {"by-products of 70 % and 50 %",
         [](AutoRunRequest& r) {
             r.byProducts = {out(QStringLiteral("cake"), 1, 70), out(QStringLiteral("crumbs"), 1, 50)};
         },
         "costPercentOver100", "The cost percents add up to 120%, more than 100%: the outputs would carry more than the raw materials cost."},
        {"expenses above the free pool", [](AutoRunRequest& r) { r.expensesUse = 100.01; }, "expensesUseExceedsAvailable",
         "Expenses use exceeds the available expense pool."},
        {"a quantity that is no number", [](AutoRunRequest& r) { r.rawLines[1].qty = autoNaN; }, "numberNotFinite",
         "Enter a real number for Qty Used."},
        {"a raw cost that is no number", [](AutoRunRequest& r) { r.typedRawCost = autoNaN; }, "numberNotFinite", nullptr},
        {"negative expenses", [](AutoRunRequest& r) { r.expensesUse = -5; }, "figureNegative", nullptr},
        {"a negative produced quantity", [](AutoRunRequest& r) { r.primary.qty = -1; }, "figureNegative",
         "Produced Qty cannot be negative."},
        {"a main quantity of 0", [](AutoRunRequest& r) { r.primary.qty = 0; }, "producedQtyNotPositive",
         "The quantity produced must be above zero."},
        {"a by-product that is gone", [](AutoRunRequest& r) { r.byProducts[0].productId = QStringLiteral("gone"); },
         "productionLineSourceGone", nullptr},
        {"a main product marked deleted", [](AutoRunRequest& r) { r.primary.productId = QStringLiteral("retired"); }, "selectItem",
         nullptr},
        {"a by-product marked deleted", [](AutoRunRequest& r) { r.byProducts[0].productId = QStringLiteral("retired"); },
         "productionLineSourceGone", nullptr},
    };
    // This product's row exists and is then flagged deleted, unlike the id "gone", which is never
    // added here. Both must end in the same refusal: selectItem as main product,
    // productionLineSourceGone as by-product.
    addProduct(QStringLiteral("retired"), 1, 2);
    db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'retired'"));
    // The warehouse and the formula below really exist, but under tenant-b. A lookup by id that
    // ignored the tenant would find them and let the run through.
    db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w-b"), QStringLiteral("tenant-b"), QStringLiteral("B")));
    db().productionRawRelations().insert(
        ProductionRawRelationsCompanion::insert(QStringLiteral("tenant-b-formula"), QStringLiteral("tenant-b"), bread));
    // This run uses 10 of the 100 in the pool and 4 of the 50 sugar, so the cases start with 90 of
    // free expenses and 46 sugar.
    autoService().post(goodRun()); // something in the books to keep
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new request for each case keeps one case's change from leaking into the next.
        AutoRunRequest r = goodRun();
        c.change(r);
        const auto before = everything();
        // The counter still holds what the earlier posts added, so it is set back before the
        // attempt it is to measure.
        pushes = 0;
        EXPECT_EQ(autoRefusalOf([&] { autoService().post(r); }), c.key);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(pushes, 0);
        const QStringList messages = autoMessagesOf([&] { autoService().post(r); });
        // The checks below read positions 0 to 2, so a shorter list has to stop the test here.
        ASSERT_EQ(messages.size(), 3);
        if (c.englishText) {
            EXPECT_EQ(messages[0], QString::fromUtf8(c.englishText));
        }
        // A key with no text in some language could surface as an empty message or as the bare
        // key, and both are ruled out for all three languages.
        for (const QString& message : messages) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_FALSE(message.contains(QString::fromLatin1(c.key))) << message.toStdString();
        }
        // Pashto and Dari must differ from the English text, which catches a silent fall back to
        // English.
        EXPECT_NE(messages[1], messages[0]);
        EXPECT_NE(messages[2], messages[0]);
        // At least one character must lie in the Arabic script block, so a Dari text written in
        // Latin letters fails. indexOf gives -1 when there is no match.
        EXPECT_NE(messages[2].indexOf(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))), -1) << messages[2].toStdString();
        EXPECT_EQ(everything(), before);
    }
    // Sugar short in its warehouse with negative stock not allowed: the stock engine's refusal.
    {
        // 100 sugar is asked for with 46 left. This refusal is recognised by its exception name,
        // where the cases above are recognised by a message key.
        AutoRunRequest r = goodRun();
        r.rawLines[1].qty = 100;
        const auto before = everything();
        EXPECT_EQ(autoRefusalOf([&] { autoService().post(r); }), "InsufficientStockException");
        EXPECT_EQ(everything(), before);
    }
    // A closed year at the moment of the post.
    closeYear(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The snapshot is taken after the year is closed, so that closing it does not count as a
    // change made by the refused run. The run is dated by the test clock, which falls in March
    // 2026.
    const auto before = everything();
    EXPECT_EQ(autoRefusalOf([&] { autoService().post(goodRun()); }), "ClosedPeriodException");
    EXPECT_EQ(everything(), before);
}

TEST_F(AutoProductionRefusalTest, AFailureAtAnyWriteLeavesEveryTableAsItWas)
{
    // Filled by the first operation when its post succeeds and read by the second when it is
    // called, so the order of the operations table matters.
    QString stored;
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<const char*> steps; // each made to fail in turn
    } operations[] = {
        {"a new run", [&] { stored = autoService().post(goodRun()).id; },
         {"INSERT ON auto_production_entries", "INSERT ON auto_production_raw_lines", "INSERT ON auto_production_output_lines",
          "UPDATE ON inventory_lots", "INSERT ON inventory_lots", "INSERT ON stock_movements", "INSERT ON product_warehouse_stock",
          "UPDATE ON products", "INSERT ON journal_entries", "INSERT ON journal_lines", "INSERT ON coa_accounts",
          "INSERT ON stock_adjustments", "INSERT ON stock_adjustment_items", "INSERT ON sync_records"}},
        {"a deleted run", [&] { autoService().remove(stored); },
         {"UPDATE ON inventory_lots", "INSERT ON stock_movements", "DELETE ON journal_entries", "DELETE ON journal_lines",
          "DELETE ON stock_adjustments", "DELETE ON stock_adjustment_items", "DELETE ON auto_production_raw_lines",
          "DELETE ON auto_production_output_lines", "DELETE ON auto_production_entries", "INSERT ON sync_records"}},
    };
    for (const auto& operation : operations) {
        for (const char* step : operation.steps) {
            // RAISE(ABORT) undoes the failing statement but not the earlier ones of the same
            // transaction. Unchanged tables therefore show that the service itself rolled back
            // everything it had written before this step.
            db().customStatement(QStringLiteral("CREATE TRIGGER auto_injected BEFORE %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                                     .arg(QLatin1String(step)));
            const auto before = everything();
            pushes = 0;
            // Finding the injected text proves that the operation really performs this write. If
            // it never touched the table, it would succeed and the step would test nothing.
            EXPECT_TRUE(autoRefusalOf(operation.run).contains(QLatin1String("injected"))) << operation.what << " did not reach " << step;
            EXPECT_EQ(everything(), before) << operation.what << " failing at " << step;
            EXPECT_EQ(pushes, 0);
            // The trigger must go before the next step, which creates one of the same name, and
            // before the clean run after the loop.
            db().customStatement(QStringLiteral("DROP TRIGGER auto_injected"));
        }
        // With no trigger in place the same operation must now succeed, so the failed attempts
        // left nothing that blocks a retry. For the new run, this is also where the id to be
        // deleted is stored.
        EXPECT_EQ(autoRefusalOf(operation.run), "nothing raised") << operation.what;
    }
    // One run was posted and then deleted, so the table must be empty again.
    EXPECT_EQ(db().autoProductionEntries().count(), 0);
}

TEST_F(AutoProductionRefusalTest, TheRunIsSentInTheCloudsShapeAndArrivesWholeOnAnotherDevice)
{
    const AutoRunPosted posted = autoService().post(goodRun());
    const SyncRecord sent = lastOutboxRecordOf(QStringLiteral("auto_production_entries"));
    EXPECT_EQ(sent.operation, "create");
    EXPECT_EQ(sent.recordId, posted.id);
    // Works on a copy, since the untouched payload is applied to the other device further down.
    // Generated ids are swapped for fixed labels so that the whole text can be compared.
    QString text = sent.payload;
    const auto lotOf = [&](const QString& product) {
        // One run is posted in this test and each product appears in one output line, so a single
        // value identifies the lot.
        return db()
            .customSelect(QStringLiteral("SELECT lot_id FROM auto_production_output_lines WHERE product_id = ?"), {product})
            .scalar()
            .toText();
    };
    // Bread gets 60 % of 68 = 40.8, or 6.8 for each of 6, the damaged one included; cake gets
    // 27.2, or 13.6 for each of 2. Total damage is 2 flour at 5 plus 1 bread at 6.8 = 16.8.
    // Because text is compared, key order, nulls and forms such as 10.0 count too.
    text.replace(posted.id, QStringLiteral("RUN"))
        .replace(relationId, QStringLiteral("FORMULA"))
        .replace(lotOf(bread), QStringLiteral("LOT-BREAD"))
        .replace(lotOf(cake), QStringLiteral("LOT-CAKE"));
    // Raw: flour 10 at 5 (2 damaged), sugar 4 at 2 = 58; real 68 with 10 of expenses; bread 60 %
    // over 6 with 1 damaged, cake 40 % over 2.
    EXPECT_EQ(text.toStdString(),
              "{\"id\":\"RUN\",\"relation_id\":\"FORMULA\",\"production_number\":\"APRD-00001\",\"currency_id\":null,"
              "\"system_expenses\":10.0,\"total_raw_cost\":58.0,\"total_damage_cost\":16.8,\"total_real_cost\":68.0,"
              "\"total_produced_cost\":68.0,\"entry_date\":\"2026-03-02T09:30:00.000\","
              "\"raw_lines\":[{\"product_id\":\"flour\",\"warehouse_id\":\"w1\",\"is_primary\":false,\"unit_id\":null,"
              "\"unit_factor\":0.0,\"qty_used\":10.0,\"qty_damage\":2.0,\"unit_cost\":5.0,\"total_cost\":50.0,\"damage_cost\":10.0},"
              "{\"product_id\":\"sugar\",\"warehouse_id\":\"w1\",\"is_primary\":false,\"unit_id\":null,\"unit_factor\":0.0,"
              "\"qty_used\":4.0,\"qty_damage\":0.0,\"unit_cost\":2.0,\"total_cost\":8.0,\"damage_cost\":0.0}],"
              "\"output_lines\":[{\"product_id\":\"bread\",\"warehouse_id\":\"w1\",\"lot_id\":\"LOT-BREAD\",\"unit_id\":null,"
              "\"unit_factor\":0.0,\"qty\":6.0,\"qty_damage\":1.0,\"damage_cost\":6.8,\"cost_percent\":60.0,\"unit_cost\":6.8,"
              "\"total_cost\":40.8},"
              "{\"product_id\":\"cake\",\"warehouse_id\":\"w1\",\"lot_id\":\"LOT-CAKE\",\"unit_id\":null,\"unit_factor\":0.0,"
              "\"qty\":2.0,\"qty_damage\":0.0,\"damage_cost\":0.0,\"cost_percent\":40.0,\"unit_cost\":13.6,\"total_cost\":27.2}]}");

    // Pulled into an empty file of another device: the same run, line by line.
    auto otherConnection = SqliteExecutor::openEncrypted(path(QStringLiteral("other.db")), databaseKeyForPassword(QStringLiteral("o")));
    AppDatabase other(*otherConnection);
    // The tables must exist before the change is applied to them.
    other.migrate();
    // The payload names no tenant, so it is passed separately, and the first query below checks
    // that it reached the row. The lines carry no run id either; the other two queries check that
    // they were tied to this run.
    SyncNotifier::applyChanges(other,
                               QJsonArray{QJsonObject{{"table", "auto_production_entries"},
                                                      {"op", "create"},
                                                      {"payload", QJsonDocument::fromJson(sent.payload.toUtf8()).object()},
                                                      {"recordUuid", posted.id}}},
                               tenant);
    // Sorting by product gives both devices the same line order, whatever order the rows were
    // stored in.
    for (const QString& sql :
         {QStringLiteral("SELECT id, tenant_id, relation_id, production_number, currency_id, system_expenses, total_raw_cost, "
                         "total_damage_cost, total_real_cost, total_produced_cost, entry_date FROM auto_production_entries"),
          QStringLiteral("SELECT auto_production_entry_id, product_id, warehouse_id, is_primary, qty_used, qty_damage, unit_cost, "
                         "total_cost, damage_cost, unit_id, unit_factor FROM auto_production_raw_lines ORDER BY product_id"),
          QStringLiteral("SELECT auto_production_entry_id, product_id, warehouse_id, lot_id, qty, qty_damage, damage_cost, "
                         "cost_percent, unit_cost, total_cost, unit_id, unit_factor FROM auto_production_output_lines ORDER BY "
                         "product_id")}) {
        const auto here = db().customSelect(sql).rows;
        // Two empty results would compare equal, so this makes sure there is something to compare.
        EXPECT_FALSE(here.empty()) << sql.toStdString();
        EXPECT_TRUE(here == other.customSelect(sql).rows) << sql.toStdString();
    }
    // The other device counts the absorbed expenses in its own pool.
    EXPECT_EQ(expensePoolFigures(other, tenant).used, 10.0);
}

} // namespace auto_production_refusal_test
