// A refused run writes nothing and says why in the user's language; a run that fails at any
// one of its writes leaves every table as it was; the run's outbox record is the cloud's shape
// and arrives whole on another device.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "platform/sync/sync_notifier.h"
#include "production_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <limits>

namespace manual_production_refusal_test {

const double refusalNaN = std::numeric_limits<double>::quiet_NaN();
const double refusalInfinity = std::numeric_limits<double>::infinity();

// The refusal's message in English, Pashto and Dari, each with that language's texts in force.
QStringList refusalMessagesOf(const std::function<void()>& attempt)
{
    QStringList texts;
    for (const char* code : {"en", "ps", "fa"}) {
        const QString language = QString::fromLatin1(code);
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        try {
            attempt();
            texts << QString();
        } catch (const DomainInputError& error) {
            texts << error.message();
        } catch (const DomainException& error) {
            texts << error.message();
        }
    }
    kv::setTranslateHook({});
    return texts;
}

class ManualProductionRefusalTest : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        rawLot = receive(flour, w1, 100, 5, 1);
        smallLot = receive(sugar, w1, 5, 2, 1, QStringLiteral("B-12"));
    }
    ManualRunRequest goodRun()
    {
        return request({rawLine(flour, rawLot, 10, 3, 2), rawLine(sugar, smallLot, 4)},
                       {outputLine(bread, 6, 60, 1, 4), outputLine(cake, 2, 40)});
    }
    QString smallLot;
};

TEST_F(ManualProductionRefusalTest, ARefusedRunWritesNothingAndSaysWhyInEachLanguage)
{
    const struct {
        const char* name;
        std::function<void(ManualRunRequest&)> change;
        const char* key;
        const char* englishText; // nullptr: not checked word for word
    } cases[] = {
        {"no raw line", [](ManualRunRequest& r) { r.rawLines.clear(); }, "addAtLeastOneRawLine", "Add at least one raw material line"},
        {"no output line", [](ManualRunRequest& r) { r.outputLines.clear(); }, "addAtLeastOneOutputLine", nullptr},
        {"percents adding up to 110", [](ManualRunRequest& r) { r.outputLines[1].costPercent = 50; }, "costPercentOver100",
         "The cost percents add up to 110%, more than 100%: the outputs would carry more than the raw materials cost."},
        {"a lot short of the net quantity",
         [this](ManualRunRequest& r) { r.rawLines[1] = rawLine(sugar, smallLot, 8, 1, 1); },
         "productionLotShort", "Product sugar: lot B-12 holds only 5, less than this line takes."},
        {"a raw lot that is gone", [](ManualRunRequest& r) { r.rawLines[1].lotId = QStringLiteral("no-such-lot"); },
         "productionLotShort", nullptr},
        {"a used quantity that is no number", [](ManualRunRequest& r) { r.rawLines[0].used = refusalNaN; }, "numberNotFinite",
         "Enter a real number for Qty Used."},
        {"an endless expense", [](ManualRunRequest& r) { r.outputLines[0].expenses = refusalInfinity; }, "numberNotFinite",
         "Enter a real number for Expenses."},
        {"a percent that is no number", [](ManualRunRequest& r) { r.outputLines[1].costPercent = refusalNaN; }, "numberNotFinite",
         nullptr},
        {"a produced quantity that is no number", [](ManualRunRequest& r) { r.outputLines[1].qty = refusalNaN; }, "numberNotFinite",
         nullptr},
        {"a unit factor that is no number", [](ManualRunRequest& r) { r.rawLines[0].unitFactor = refusalInfinity; },
         "numberNotFinite", nullptr},
        {"a deleted product", [](ManualRunRequest& r) { r.outputLines[1].productId = QStringLiteral("gone"); },
         "productionLineSourceGone", nullptr},
        {"a deleted warehouse", [](ManualRunRequest& r) { r.outputLines[1].warehouseId = QStringLiteral("gone"); },
         "productionLineSourceGone", nullptr},
        {"a product marked deleted", [](ManualRunRequest& r) { r.outputLines[1].productId = QStringLiteral("retired"); },
         "productionLineSourceGone", nullptr},
    };
    addProduct(QStringLiteral("retired"), 1, 2);
    db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'retired'"));
    service().post(request({rawLine(flour, rawLot, 5)}, {outputLine(bread, 5, 100)})); // something in the books to keep
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualRunRequest run = goodRun();
        c.change(run);
        const auto before = fingerprint();
        EXPECT_EQ(productionRefusalOf([&] { service().post(run); }), c.key);
        EXPECT_EQ(fingerprint(), before);
        const QStringList messages = refusalMessagesOf([&] { service().post(run); });
        ASSERT_EQ(messages.size(), 3);
        if (c.englishText) {
            EXPECT_EQ(messages[0], QString::fromUtf8(c.englishText));
        }
        for (const QString& message : messages) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_FALSE(message.contains(QString::fromLatin1(c.key))) << message.toStdString();
        }
        EXPECT_NE(messages[1], messages[0]);
        EXPECT_NE(messages[2], messages[0]);
        EXPECT_NE(messages[2].indexOf(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))), -1) << messages[2].toStdString();
        EXPECT_EQ(fingerprint(), before);
    }
    // A closed year at the moment of the post.
    closeYear(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const auto before = fingerprint();
    EXPECT_EQ(productionRefusalOf([&] { service().post(goodRun()); }), "ClosedPeriodException");
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(ManualProductionRefusalTest, AFailureAtAnyWriteLeavesEveryTableAsItWas)
{
    QString stored;
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<const char*> steps; // each made to fail in turn
    } operations[] = {
        {"a new run", [&] { stored = service().post(goodRun()).id; },
         {"INSERT ON production_entries", "INSERT ON production_raw_lines", "INSERT ON production_output_lines",
          "UPDATE ON inventory_lots", "INSERT ON inventory_lots", "INSERT ON stock_movements", "INSERT ON product_warehouse_stock",
          "UPDATE ON products", "INSERT ON journal_entries", "INSERT ON journal_lines", "INSERT ON coa_accounts",
          "INSERT ON stock_adjustments", "INSERT ON stock_adjustment_items", "INSERT ON sync_records"}},
        {"an edited run",
         [&] {
             ManualRunRequest edit = goodRun();
             edit.editingId = stored;
             edit.outputLines[0].expenses = 9;
             service().post(edit);
         },
         {"DELETE ON production_raw_lines", "DELETE ON production_output_lines", "DELETE ON journal_entries",
          "DELETE ON journal_lines", "DELETE ON stock_adjustments", "DELETE ON stock_adjustment_items",
          "UPDATE ON production_entries", "INSERT ON production_raw_lines", "UPDATE ON inventory_lots", "INSERT ON inventory_lots",
          "INSERT ON stock_movements", "INSERT ON journal_lines", "INSERT ON stock_adjustments", "INSERT ON sync_records"}},
        {"a deleted run", [&] { service().remove(stored); },
         {"UPDATE ON inventory_lots", "INSERT ON stock_movements", "DELETE ON journal_entries", "DELETE ON stock_adjustments",
          "DELETE ON production_raw_lines", "DELETE ON production_output_lines", "DELETE ON production_entries",
          "INSERT ON sync_records"}},
    };
    for (const auto& operation : operations) {
        for (const char* step : operation.steps) {
            db().customStatement(QStringLiteral("CREATE TRIGGER production_injected BEFORE %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                                     .arg(QLatin1String(step)));
            const auto before = fingerprint();
            EXPECT_TRUE(productionRefusalOf(operation.run).contains(QLatin1String("injected"))) << operation.what << " did not reach " << step;
            EXPECT_EQ(fingerprint(), before) << operation.what << " failing at " << step;
            db().customStatement(QStringLiteral("DROP TRIGGER production_injected"));
        }
        EXPECT_EQ(productionRefusalOf(operation.run), "nothing raised") << operation.what;
    }
    EXPECT_EQ(db().productionEntries().count(), 0);
}

TEST_F(ManualProductionRefusalTest, TheRunIsSentInTheCloudsShapeAndArrivesWholeOnAnotherDevice)
{
    const qint64 mark = outboxMark();
    const ManualRunPosted posted = service().post(goodRun());
    const SyncRecord sent = lastOutboxRecordOf(QStringLiteral("production_entries"));
    ASSERT_GT(db().syncRecords().count(), mark);
    EXPECT_EQ(sent.operation, "create");
    QString text = sent.payload;
    const QString breadLot = db().customSelect(QStringLiteral("SELECT lot_id FROM production_output_lines WHERE product_id = 'bread'"))
                                 .scalar()
                                 .toText();
    const QString cakeLot = db().customSelect(QStringLiteral("SELECT lot_id FROM production_output_lines WHERE product_id = 'cake'"))
                                .scalar()
                                .toText();
    text.replace(posted.id, QStringLiteral("RUN"))
        .replace(rawLot, QStringLiteral("LOT-FLOUR"))
        .replace(smallLot, QStringLiteral("LOT-SUGAR"))
        .replace(breadLot, QStringLiteral("LOT-BREAD"))
        .replace(cakeLot, QStringLiteral("LOT-CAKE"));
    // Raw cost: flour 7 net less 2 damaged at 5 = 25, sugar 4 at 2 = 8; bread takes 60 % and 4 of
    // expenses over 6 units, cake 40 % over 2.
    EXPECT_EQ(text.toStdString(),
              "{\"id\":\"RUN\",\"production_number\":\"PRD-00001\",\"currency_id\":null,\"comment\":\"morning batch\","
              "\"total_raw_cost\":33.0,\"total_produced_cost\":33.0,\"entry_date\":\"2026-03-02T09:30:00.000\","
              "\"raw_lines\":[{\"product_id\":\"flour\",\"warehouse_id\":\"w1\",\"lot_id\":\"LOT-FLOUR\",\"unit_id\":null,"
              "\"unit_factor\":0.0,\"qty_used\":10.0,\"qty_recycle\":3.0,\"qty_damage\":2.0,\"unit_cost\":5.0,\"total_cost\":35.0},"
              "{\"product_id\":\"sugar\",\"warehouse_id\":\"w1\",\"lot_id\":\"LOT-SUGAR\",\"unit_id\":null,\"unit_factor\":0.0,"
              "\"qty_used\":4.0,\"qty_recycle\":0.0,\"qty_damage\":0.0,\"unit_cost\":2.0,\"total_cost\":8.0}],"
              "\"output_lines\":[{\"product_id\":\"bread\",\"warehouse_id\":\"w1\",\"lot_id\":\"LOT-BREAD\",\"batch_number\":null,"
              "\"unit_id\":null,\"unit_factor\":0.0,\"qty\":6.0,\"qty_damage\":1.0,\"damage_cost\":3.97,\"unit_cost\":3.966666666666667,"
              "\"total_cost\":23.8,\"cost_percent\":60.0,\"expenses\":4.0},"
              "{\"product_id\":\"cake\",\"warehouse_id\":\"w1\",\"lot_id\":\"LOT-CAKE\",\"batch_number\":null,\"unit_id\":null,"
              "\"unit_factor\":0.0,\"qty\":2.0,\"qty_damage\":0.0,\"damage_cost\":0.0,\"unit_cost\":6.6,\"total_cost\":13.2,"
              "\"cost_percent\":40.0,\"expenses\":0.0}]}");

    // Pulled into an empty file of another device: the same run, line by line.
    auto otherConnection = SqliteExecutor::openEncrypted(path(QStringLiteral("other.db")), databaseKeyForPassword(QStringLiteral("o")));
    AppDatabase other(*otherConnection);
    other.migrate();
    const QJsonObject payload = QJsonDocument::fromJson(sent.payload.toUtf8()).object();
    SyncNotifier::applyChanges(other,
                               QJsonArray{QJsonObject{{"table", "production_entries"}, {"op", "create"}, {"payload", payload},
                                                      {"recordUuid", posted.id}}},
                               tenant);
    const QString entrySql = QStringLiteral("SELECT id, tenant_id, production_number, currency_id, comment, total_raw_cost, "
                                            "total_produced_cost, entry_date FROM production_entries");
    const QString rawSql = QStringLiteral("SELECT production_entry_id, product_id, warehouse_id, lot_id, qty_used, qty_recycle, "
                                          "qty_damage, unit_cost, total_cost, unit_id, unit_factor FROM production_raw_lines ORDER BY "
                                          "product_id");
    const QString outputSql = QStringLiteral("SELECT production_entry_id, product_id, warehouse_id, lot_id, batch_number, qty, "
                                             "qty_damage, damage_cost, unit_cost, total_cost, cost_percent, expenses, unit_id, "
                                             "unit_factor FROM production_output_lines ORDER BY product_id");
    for (const QString& sql : {entrySql, rawSql, outputSql}) {
        const auto here = db().customSelect(sql).rows;
        const auto there = other.customSelect(sql).rows;
        EXPECT_FALSE(here.empty());
        EXPECT_TRUE(here == there) << sql.toStdString();
    }
}

} // namespace manual_production_refusal_test
