// Production formulas on a real encrypted business file: the three payloads in the cloud's
// shape and a formula arriving whole on another device; what a save stores, refuses and
// replaces; the cost a chosen product brings; the soft delete; a failure at any write.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/production/production_formula_service.h"
#include "platform/sync/sync_notifier.h"
#include "production_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

const double formulaNaN = std::numeric_limits<double>::quiet_NaN();
const double formulaInfinity = std::numeric_limits<double>::infinity();

class ProductionFormulaTest : public ProductionTest {
protected:
    int pushes = 0;

    ProductionFormulaService formulas(const QString& tenantId = {})
    {
        return ProductionFormulaService(db(), tenantId.isEmpty() ? tenant : tenantId, clock, [this] { ++pushes; });
    }

    // Bread made of flour and sugar, with cake beside it carrying a tenth of the cost.
    FormulaEntry breadFormula()
    {
        FormulaEntry entry;
        entry.name = QStringLiteral("  Daily bread ");
        entry.primaryProductId = bread;
        entry.primaryQty = 2.5;
        entry.primaryCost = 1.25;
        entry.primaryUnitId = QStringLiteral("u-dz");
        entry.primaryUnitFactor = 12;
        entry.rawItems
            = {FormulaRawItemEntry{flour, 10, 5, QStringLiteral("u-bag"), 50}, FormulaRawItemEntry{sugar, 2, 2, std::nullopt, 0}};
        entry.outputItems = {FormulaOutputItemEntry{cake, 1, 10, 3, std::nullopt, 0}};
        return entry;
    }

    std::vector<std::string> formulaRows()
    {
        return rowsOf(
            QStringLiteral("SELECT id, tenant_id, name, primary_product_id, primary_qty, primary_cost, primary_unit_id, "
                           "primary_unit_factor, is_deleted, updated_at, created_at FROM production_raw_relations "
                           "ORDER BY rowid"));
    }
    std::vector<std::string> itemRows()
    {
        std::vector<std::string> rows = rowsOf(QStringLiteral("SELECT 'raw', relation_id, product_id, qty, cost, unit_id, "
                                                              "unit_factor FROM production_relation_raw_items ORDER BY rowid"));
        for (std::string& row : rowsOf(QStringLiteral("SELECT 'out', relation_id, product_id, qty, cost_percent, cost, unit_id, "
                                                      "unit_factor FROM production_relation_output_items ORDER BY rowid")))
            rows.push_back(row);
        return rows;
    }
    std::vector<qint64> formulaCounts()
    {
        std::vector<qint64> counts;
        for (const char* table : {"production_raw_relations", "production_relation_raw_items", "production_relation_output_items",
                                  "sync_records", "audit_logs"})
            counts.push_back(
                db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).scalar().toInt());
        return counts;
    }
    QString sentPayload(const QString& id)
    {
        return lastOutboxRecordOf(QStringLiteral("production_raw_relations")).payload.replace(id, QStringLiteral("F"));
    }
};

// The keys and their order are what the cloud reads: a change here breaks every other device.
TEST_F(ProductionFormulaTest, TheThreePayloadsAreTheCloudsShapeAndAFormulaArrivesWholeElsewhere)
{
    const QString id = formulas().saveFormula(breadFormula());
    EXPECT_EQ(sentPayload(id).toStdString(),
              "{\"id\":\"F\",\"name\":\"Daily bread\",\"primary_product_id\":\"bread\",\"primary_qty\":2.5,"
              "\"primary_unit_id\":\"u-dz\",\"primary_unit_factor\":12.0,\"primary_cost\":1.25,\"is_deleted\":false,"
              "\"raw_items\":[{\"product_id\":\"flour\",\"qty\":10.0,\"cost\":5.0,\"unit_id\":\"u-bag\",\"unit_factor\":50.0},"
              "{\"product_id\":\"sugar\",\"qty\":2.0,\"cost\":2.0,\"unit_id\":null,\"unit_factor\":0.0}],"
              "\"output_items\":[{\"product_id\":\"cake\",\"qty\":1.0,\"cost_percent\":10.0,\"cost\":3.0,\"unit_id\":null,"
              "\"unit_factor\":0.0}]}");
    EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("production_raw_relations")).operation, "create");

    // Pulled into an empty file of another device: the same formula, item by item.
    auto otherConnection
        = SqliteExecutor::openEncrypted(path(QStringLiteral("other.db")), databaseKeyForPassword(QStringLiteral("o")));
    AppDatabase other(*otherConnection);
    other.migrate();
    const QJsonObject payload
        = QJsonDocument::fromJson(lastOutboxRecordOf(QStringLiteral("production_raw_relations")).payload.toUtf8()).object();
    SyncNotifier::applyChanges(
        other,
        QJsonArray{
            QJsonObject{{"table", "production_raw_relations"}, {"op", "create"}, {"payload", payload}, {"recordUuid", id}}},
        tenant);
    for (const QString& sql :
         {QStringLiteral("SELECT id, tenant_id, name, primary_product_id, primary_qty, primary_cost, primary_unit_id, "
                         "primary_unit_factor, is_deleted FROM production_raw_relations"),
          QStringLiteral(
              "SELECT relation_id, product_id, qty, cost, unit_id, unit_factor FROM production_relation_raw_items ORDER BY "
              "product_id"),
          QStringLiteral("SELECT relation_id, product_id, qty, cost_percent, cost, unit_id, unit_factor FROM "
                         "production_relation_output_items")}) {
        const auto here = db().customSelect(sql).rows;
        EXPECT_FALSE(here.empty()) << sql.toStdString();
        EXPECT_TRUE(here == other.customSelect(sql).rows) << sql.toStdString();
    }

    // The edit sends the whole formula again; the delete its id and flag only.
    FormulaEntry edit = breadFormula();
    edit.id = id;
    edit.rawItems.pop_back();
    edit.outputItems.clear();
    formulas().saveFormula(edit);
    EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("production_raw_relations")).operation, "update");
    EXPECT_EQ(sentPayload(id).toStdString(),
              "{\"id\":\"F\",\"name\":\"Daily bread\",\"primary_product_id\":\"bread\",\"primary_qty\":2.5,"
              "\"primary_unit_id\":\"u-dz\",\"primary_unit_factor\":12.0,\"primary_cost\":1.25,\"is_deleted\":false,"
              "\"raw_items\":[{\"product_id\":\"flour\",\"qty\":10.0,\"cost\":5.0,\"unit_id\":\"u-bag\",\"unit_factor\":50.0}],"
              "\"output_items\":[]}");
    ASSERT_TRUE(formulas().deleteFormula(id));
    EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("production_raw_relations")).operation, "update");
    EXPECT_EQ(sentPayload(id).toStdString(), "{\"id\":\"F\",\"is_deleted\":true}");
}

TEST_F(ProductionFormulaTest, ARefusedSaveWritesNothingAndNamesTheFieldInEachLanguage)
{
    const struct {
        const char* name;
        std::function<void(FormulaEntry&)> change;
        const char* key;
        const char* englishText;
    } cases[] = {
        {"a blank name", [](FormulaEntry& e) { e.name = QStringLiteral("   "); }, "nameRequired", "Name is required."},
        {"no main product", [](FormulaEntry& e) { e.primaryProductId.reset(); }, "selectItem", "Select Item"},
        {"an empty main product", [](FormulaEntry& e) { e.primaryProductId = QString(); }, "selectItem", "Select Item"},
        {"a main quantity of 0", [](FormulaEntry& e) { e.primaryQty = 0; }, "qtyUsed", "Qty Used"},
        {"a main quantity of -2", [](FormulaEntry& e) { e.primaryQty = -2; }, "qtyUsed", "Qty Used"},
        {"a main quantity typed as text", [](FormulaEntry& e) { e.primaryQty = formulaNaN; }, "qtyUsed", "Qty Used"},
        {"an endless main quantity", [](FormulaEntry& e) { e.primaryQty = formulaInfinity; }, "numberNotFinite",
         "Enter a real number for Qty Used."},
        {"a main cost that is no number", [](FormulaEntry& e) { e.primaryCost = formulaNaN; }, "numberNotFinite",
         "Enter a real number for Cost."},
        {"a raw quantity that is no number", [](FormulaEntry& e) { e.rawItems[1].qty = formulaNaN; }, "numberNotFinite",
         "Enter a real number for Qty Used."},
        {"an endless raw cost", [](FormulaEntry& e) { e.rawItems[0].cost = formulaInfinity; }, "numberNotFinite",
         "Enter a real number for Cost."},
        {"a raw item without a product", [](FormulaEntry& e) { e.rawItems[0].productId.clear(); }, "selectItem", "Select Item"},
        {"a percent that is no number", [](FormulaEntry& e) { e.outputItems[0].costPercent = formulaNaN; }, "numberNotFinite",
         nullptr},
        {"an endless output factor", [](FormulaEntry& e) { e.outputItems[0].unitFactor = formulaInfinity; }, "numberNotFinite",
         "Enter a real number for Qty Used."},
    };
    const QString stored = formulas().saveFormula(breadFormula());
    pushes = 0;
    for (const bool editing : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editing ? ", editing" : ", new"));
            FormulaEntry entry = breadFormula();
            if (editing)
                entry.id = stored;
            c.change(entry);
            const auto before = formulaCounts();
            const auto rowsBefore = formulaRows();
            const auto itemsBefore = itemRows();
            QStringList messages;
            for (const char* code : {"en", "ps", "fa"}) {
                const QString language = QString::fromLatin1(code);
                kv::setTranslateHook(
                    [language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
                try {
                    formulas().saveFormula(entry);
                    messages << QStringLiteral("saved");
                } catch (const DomainInputError& error) {
                    EXPECT_EQ(error.key(), QString::fromLatin1(c.key));
                    messages << error.message();
                }
            }
            kv::setTranslateHook({});
            EXPECT_EQ(formulaCounts(), before);
            EXPECT_EQ(formulaRows(), rowsBefore);
            EXPECT_EQ(itemRows(), itemsBefore);
            if (c.englishText) {
                EXPECT_EQ(messages[0], QString::fromUtf8(c.englishText));
            }
            EXPECT_FALSE(messages[1].isEmpty());
            EXPECT_NE(messages[1], messages[0]) << "Pashto";
            EXPECT_NE(messages[2], messages[0]) << "Dari";
            EXPECT_FALSE(messages[2].contains(QStringLiteral("Qty")) || messages[2].contains(QStringLiteral("Cost")))
                << "no English field name on a Dari refusal";
        }
    }
    EXPECT_EQ(pushes, 0) << "no push after a refusal";
}

TEST_F(ProductionFormulaTest, ASaveStoresTheDraftAsTypedAndAnEditReplacesEveryItem)
{
    // A new formula: 1 + 2 + 1 rows, one "create", one push.
    const qint64 mark = outboxMark();
    const QString id = formulas().saveFormula(breadFormula());
    EXPECT_EQ(formulaRows(),
              (std::vector<std::string>{id.toStdString() + "|tenant-a|Daily bread|bread|2.5|1.25|u-dz|12|0|"
                                        + std::to_string(clockTime.toSecsSinceEpoch()) + "|"
                                        + std::to_string(clockTime.toSecsSinceEpoch())}));
    const std::string f = id.toStdString();
    EXPECT_EQ(itemRows(),
              (std::vector<std::string>{"raw|" + f + "|flour|10|5|u-bag|50", "raw|" + f + "|sugar|2|2|null|0",
                                        "out|" + f + "|cake|1|10|3|null|0"}));
    EXPECT_EQ(outboxKinds(mark), (std::vector<std::string>{"production_raw_relations create"}));
    EXPECT_EQ(pushes, 1);
    const auto firstIds = rowsOf(QStringLiteral("SELECT id FROM production_relation_raw_items UNION ALL SELECT id FROM "
                                                "production_relation_output_items"));

    // The edit, a day later and with one raw line removed: the row keeps its id, tenant and
    // creation time; the three old items are gone and two new ones stand under new ids.
    const QDateTime created = clockTime;
    clockTime = clockTime.addDays(1);
    FormulaEntry edit = breadFormula();
    edit.id = id;
    edit.name = QStringLiteral("Bread");
    edit.rawItems.erase(edit.rawItems.begin());
    EXPECT_EQ(formulas().saveFormula(edit), id);
    EXPECT_EQ(
        formulaRows(),
        (std::vector<std::string>{f + "|tenant-a|Bread|bread|2.5|1.25|u-dz|12|0|" + std::to_string(clockTime.toSecsSinceEpoch())
                                  + "|" + std::to_string(created.toSecsSinceEpoch())}));
    EXPECT_EQ(itemRows(), (std::vector<std::string>{"raw|" + f + "|sugar|2|2|null|0", "out|" + f + "|cake|1|10|3|null|0"}));
    for (const std::string& newId : rowsOf(QStringLiteral("SELECT id FROM production_relation_raw_items UNION ALL SELECT id FROM "
                                                          "production_relation_output_items")))
        EXPECT_EQ(std::count(firstIds.begin(), firstIds.end(), newId), 0) << newId;
    EXPECT_EQ(outboxKinds(mark),
              (std::vector<std::string>{"production_raw_relations create", "production_raw_relations update"}));
    EXPECT_EQ(pushes, 2);

    // No lines at all: the formula alone, with empty lists in its payload.
    FormulaEntry bare = breadFormula();
    bare.rawItems.clear();
    bare.outputItems.clear();
    bare.primaryUnitId = QString(); // a unit without an id stores none
    const QString bareId = formulas().saveFormula(bare);
    EXPECT_EQ(
        db().customSelect(QStringLiteral("SELECT primary_unit_id IS NULL FROM production_raw_relations WHERE id = ?"), {bareId})
            .scalar()
            .toInt(),
        1);
    EXPECT_TRUE(sentPayload(bareId).endsWith(QStringLiteral("\"raw_items\":[],\"output_items\":[]}")));

    // A formula deleted meanwhile, or another business's, is not brought back by an edit.
    ASSERT_TRUE(formulas().deleteFormula(bareId));
    const auto before = formulaCounts();
    for (const auto& [what, tenantId] : {std::pair{"deleted", tenant}, {"of another business", QStringLiteral("tenant-b")}}) {
        SCOPED_TRACE(what);
        FormulaEntry late = breadFormula();
        late.id = std::string(what) == "deleted" ? bareId : id;
        EXPECT_EQ(productionRefusalOf([&] { formulas(tenantId).saveFormula(late); }), "formulaGone");
        EXPECT_EQ(formulaCounts(), before);
    }
    EXPECT_EQ(itemRows(), (std::vector<std::string>{"raw|" + f + "|sugar|2|2|null|0", "out|" + f + "|cake|1|10|3|null|0"}));
}

TEST_F(ProductionFormulaTest, AChosenProductBringsItsStockCostElseItsPurchasePriceElseNothing)
{
    // Lots of 10 base units at 2 and 30 at 4, and one emptied: (20 + 120) / 40 = 3.5.
    receive(flour, w1, 10, 2, 1);
    receive(flour, w2, 30, 4, 2);
    const QString emptied = receive(flour, w1, 5, 100, 3);
    db().customStatement(QStringLiteral("UPDATE inventory_lots SET qty_remaining = 0 WHERE id = ?"), {emptied});
    addProduct(QStringLiteral("salt"), 7.25);
    addProduct(QStringLiteral("gone"), 9);
    db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'gone'"));
    db().products().insert(
        ProductsCompanion::insert(QStringLiteral("theirs"), QStringLiteral("tenant-b"), QStringLiteral("Theirs")));
    db().customStatement(QStringLiteral("UPDATE products SET purchase_price = 6 WHERE id = 'theirs'"));
    const struct {
        const char* product;
        double cost;
    } cases[] = {
        {"flour", 3.5}, // per base unit, whatever unit the line then takes
        {"salt", 7.25}, // no stock: the purchase price
        {"gone", 0},    // deleted: not a product the form offers
        {"theirs", 0},  // another business's
        {"no-such-product", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(formulas().fetchCost(QString::fromLatin1(c.product)), c.cost) << c.product;
}

TEST_F(ProductionFormulaTest, ADeleteMarksTheFormulaOnlyAndIsQueuedOnce)
{
    const QString id = formulas().saveFormula(breadFormula());
    const QString theirs = formulas(QStringLiteral("tenant-b")).saveFormula(breadFormula());
    const auto items = itemRows();
    const qint64 mark = outboxMark();
    pushes = 0;
    clockTime = clockTime.addSecs(60);
    EXPECT_FALSE(formulas().deleteFormula(theirs)) << "another business's formula";
    EXPECT_TRUE(formulas().deleteFormula(id));
    EXPECT_FALSE(formulas().deleteFormula(id)) << "deleted once";
    EXPECT_EQ(outboxKinds(mark), (std::vector<std::string>{"production_raw_relations update"}));
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(itemRows(), items) << "the items stay";
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT is_deleted, updated_at FROM production_raw_relations WHERE id = ?"), {id}),
              (std::vector<std::string>{"1|" + std::to_string(clockTime.toSecsSinceEpoch())}));
    EXPECT_TRUE(formulas().formulas().empty());
    EXPECT_EQ(formulas(QStringLiteral("tenant-b")).formulas().size(), 1u);
}

TEST_F(ProductionFormulaTest, AFailureAtAnyWriteLeavesFormulaItemsAndOutboxAsTheyWere)
{
    QString stored;
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<const char*> steps;
    } operations[] = {
        {"a new formula",
         [&] { stored = formulas().saveFormula(breadFormula()); },
         {"INSERT ON production_raw_relations", "INSERT ON production_relation_raw_items",
          "INSERT ON production_relation_output_items", "INSERT ON sync_records"}},
        {"an edited formula",
         [&] {
             FormulaEntry edit = breadFormula();
             edit.id = stored;
             edit.primaryQty = 4;
             formulas().saveFormula(edit);
         },
         {"UPDATE ON production_raw_relations", "DELETE ON production_relation_raw_items",
          "DELETE ON production_relation_output_items", "INSERT ON production_relation_raw_items",
          "INSERT ON production_relation_output_items", "INSERT ON sync_records"}},
        {"a deleted formula",
         [&] { formulas().deleteFormula(stored); },
         {"UPDATE ON production_raw_relations", "INSERT ON sync_records"}},
    };
    for (const auto& operation : operations) {
        for (const char* step : operation.steps) {
            db().customStatement(
                QStringLiteral("CREATE TRIGGER formula_injected BEFORE %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                    .arg(QLatin1String(step)));
            const auto counts = formulaCounts();
            const auto rows = formulaRows();
            const auto items = itemRows();
            const int pushed = pushes;
            EXPECT_TRUE(productionRefusalOf(operation.run).contains(QLatin1String("injected")))
                << operation.what << " did not reach " << step;
            EXPECT_EQ(formulaCounts(), counts) << operation.what << " failing at " << step;
            EXPECT_EQ(formulaRows(), rows) << operation.what << " failing at " << step;
            EXPECT_EQ(itemRows(), items) << operation.what << " failing at " << step;
            EXPECT_EQ(pushes, pushed) << "no push for " << operation.what << " failing at " << step;
            db().customStatement(QStringLiteral("DROP TRIGGER formula_injected"));
        }
        EXPECT_EQ(productionRefusalOf(operation.run), "nothing raised") << operation.what;
    }
}

} // namespace
