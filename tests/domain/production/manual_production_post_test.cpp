// A posted manual run, compared whole: its rows, the movements it wrote, the stock left, the
// journal lines and the damage document, one case per rule of the posting.
#include "production_fixture.h"

namespace manual_production_post_test {

GoldenLine postDebit(const char* code, double amount)
{
    static const std::map<QString, QString> names{{"1000", "Cash"},
                                                  {"1300", "Inventory"},
                                                  {"4400", "Inventory Adjustment Income"},
                                                  {"5700", "Inventory Shrinkage/Damage"}};
    return {QString::fromLatin1(code), amount, 0, names.at(QString::fromLatin1(code))};
}
GoldenLine postCredit(const char* code, double amount)
{
    GoldenLine line = postDebit(code, amount);
    std::swap(line.debit, line.credit);
    return line;
}

struct PostCase {
    const char* name;
    const char* rawProduct;
    std::vector<std::pair<double, double>> lots; // qty, cost of the raw product's lots in w1; lines take the first
    std::vector<ManualRunRawLine> raws;
    std::vector<ManualRunOutputLine> outputs;
    std::vector<std::string> rawRows;
    std::vector<std::string> outputRows;
    std::vector<std::string> movements;
    std::vector<std::string> rawStock; // product quantity | per warehouse | held by lots
    std::vector<GoldenLine> journal;
    std::vector<std::string> damage;
    std::vector<std::string> entry; // number | comment | total raw | total produced
    std::vector<std::string> outbox; // the run's, journal's and damage document's records
};

class ManualProductionPostTest : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        addDozenProduct(QStringLiteral("nuts"));
    }
};

TEST_F(ManualProductionPostTest, ARunIsPostedWithItsStockRowsJournalAndDamageDocument)
{
    const QString note = QStringLiteral("Production Date 2026-03-02, Production Receipt # PRD-00001");
    const PostCase cases[] = {
        {"cost percents of 100 with no expenses or damage post no journal",
         "flour",
         {{100, 10}},
         {rawLine(flour, {}, 10)},
         {outputLine(bread, 10, 100)},
         {"flour|w1|1|10|0|0|10|100|null|0"},
         {"bread|w1|10|null|10|0|0|10|100|100|0|null|0"},
         {"flour|w1|production_consume|-10|10", "bread|w1|production|10|10"},
         {"90|w1=90|90"},
         {},
         {},
         {"PRD-00001|morning batch|100|100|null"},
         {"production_entries create"}},
        {"90 % carries 900 of 1000 and books the rest as a loss",
         "flour",
         {{200, 10}},
         {rawLine(flour, {}, 100)},
         {outputLine(bread, 10, 50), outputLine(cake, 20, 40)},
         {"flour|w1|1|100|0|0|10|1000|null|0"},
         {"bread|w1|10|null|10|0|0|50|500|50|0|null|0", "cake|w1|20|null|20|0|0|20|400|40|0|null|0"},
         {"flour|w1|production_consume|-100|10", "bread|w1|production|10|50", "cake|w1|production|20|20"},
         {"100|w1=100|100"},
         {postDebit("5700", 100), postCredit("1300", 100)},
         {},
         {"PRD-00001|morning batch|1000|900|null"},
         {"production_entries create", "journal_entries create"}},
        {"a recycled part stays in the lot and costs nothing",
         "flour",
         {{100, 5}},
         {rawLine(flour, {}, 10, 3)},
         {outputLine(bread, 7, 100)},
         {"flour|w1|1|10|3|0|5|35|null|0"},
         {"bread|w1|7|null|7|0|0|5|35|100|0|null|0"},
         {"flour|w1|production_consume|-7|5", "bread|w1|production|7|5"},
         {"93|w1=93|93"},
         {},
         {},
         {"PRD-00001|morning batch|35|35|null"},
         {"production_entries create"}},
        {"damaged raw material leaves as damage and is charged to 5700",
         "flour",
         {{100, 5}},
         {rawLine(flour, {}, 10, 0, 2)},
         {outputLine(bread, 8, 100)},
         {"flour|w1|1|10|0|2|5|50|null|0"},
         {"bread|w1|8|null|8|0|0|5|40|100|0|null|0"},
         {"flour|w1|production_damage|-2|5", "flour|w1|production_consume|-8|5", "bread|w1|production|8|5"},
         {"90|w1=90|90"},
         {postDebit("5700", 10), postCredit("1300", 10)},
         {("adj_prod_production_RUN|w1|ADJ-00001|damage|" + note + "|-10|user-1").toStdString(), "  flour|Product flour|-2|5|-10"},
         {"PRD-00001|morning batch|40|40|null"},
         {"production_entries create", "journal_entries create", "stock_adjustments create"}},
        {"damage beyond the net quantity is limited to it",
         "flour",
         {{100, 5}},
         {rawLine(flour, {}, 10, 6, 5)},
         {outputLine(bread, 1, 100)},
         {"flour|w1|1|10|6|5|5|20|null|0"},
         {"bread|w1|1|null|1|0|0|0|0|100|0|null|0"},
         {"flour|w1|production_damage|-4|5", "bread|w1|production|1|0"},
         {"96|w1=96|96"},
         {postDebit("5700", 20), postCredit("1300", 20)},
         {("adj_prod_production_RUN|w1|ADJ-00001|damage|" + note + "|-20|user-1").toStdString(), "  flour|Product flour|-4|5|-20"},
         {"PRD-00001|morning batch|0|0|null"},
         {"production_entries create", "journal_entries create", "stock_adjustments create"}},
        {"an output's expenses and damage price its lot and reach the journal",
         "flour",
         {{100, 5}},
         {rawLine(flour, {}, 8)},
         {outputLine(bread, 10, 50, 1, 10), outputLine(cake, 4, 50)},
         {"flour|w1|1|8|0|0|5|40|null|0"},
         {"bread|w1|9|null|10|1|3|3|30|50|10|null|0", "cake|w1|4|null|4|0|0|5|20|50|0|null|0"},
         {"flour|w1|production_consume|-8|5", "bread|w1|production|10|3", "bread|w1|production_damage|-1|3",
          "cake|w1|production|4|5"},
         {"92|w1=92|92"},
         {postDebit("1300", 10), postCredit("1000", 10), postDebit("5700", 3), postCredit("1300", 3)},
         {("adj_prod_production_RUN|w1|ADJ-00001|damage|" + note + "|-3|user-1").toStdString(), "  bread|Product bread|-1|3|-3"},
         {"PRD-00001|morning batch|40|40|null"},
         {"production_entries create", "journal_entries create", "stock_adjustments create"}},
        {"a line in dozens stores its factor; one without a unit counts in unit one",
         "nuts",
         {{200, 1}},
         {rawLine(QStringLiteral("nuts"), {}, 2, 0, 0, 12), rawLine(QStringLiteral("nuts"), {}, 1)},
         {outputLine(bread, 168, 100)},
         {"nuts|w1|1|24|0|0|1|24|u-12|12", "nuts|w1|1|144|0|0|1|144|null|0"},
         {"bread|w1|168|null|168|0|0|1|168|100|0|null|0"},
         {"nuts|w1|production_consume|-24|1", "nuts|w1|production_consume|-144|1", "bread|w1|production|168|1"},
         {"32|w1=32|32"},
         {},
         {},
         {"PRD-00001|morning batch|168|168|null"},
         {"production_entries create"}},
        {"an output of 0 % without expenses is received at no cost",
         "flour",
         {{100, 10}},
         {rawLine(flour, {}, 10)},
         {outputLine(bread, 5, 100), outputLine(cake, 3, 0)},
         {"flour|w1|1|10|0|0|10|100|null|0"},
         {"bread|w1|5|null|5|0|0|20|100|100|0|null|0", "cake|w1|3|null|3|0|0|0|0|0|0|null|0"},
         {"flour|w1|production_consume|-10|10", "bread|w1|production|5|20", "cake|w1|production|3|0"},
         {"90|w1=90|90"},
         {},
         {},
         {"PRD-00001|morning batch|100|100|null"},
         {"production_entries create"}},
        {"just under 100 % is allowed and its loss booked",
         "flour",
         {{100, 3}},
         {rawLine(flour, {}, 10)},
         {outputLine(bread, 3, 99.5)},
         {"flour|w1|1|10|0|0|3|30|null|0"},
         {"bread|w1|3|null|3|0|0|9.95|29.85|99.5|0|null|0"},
         {"flour|w1|production_consume|-10|3", "bread|w1|production|3|9.95"},
         {"90|w1=90|90"},
         {postDebit("5700", 0.15), postCredit("1300", 0.15)},
         {},
         {"PRD-00001|morning batch|30|29.85|null"},
         {"production_entries create", "journal_entries create"}},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const QString raw = QString::fromLatin1(c.rawProduct);
        rawLot.clear();
        for (const auto& [qty, cost] : c.lots) {
            const QString lot = receive(raw, w1, qty, cost, 1);
            if (rawLot.isEmpty())
                rawLot = lot;
        }
        const double lotsBefore = lotValue();
        ManualRunRequest run = request(c.raws, c.outputs);
        for (ManualRunRawLine& line : run.rawLines)
            line.lotId = rawLot;
        const qint64 mark = outboxMark();
        const ManualRunPosted posted = service().post(run);

        EXPECT_EQ(posted.productionNumber, "PRD-00001");
        EXPECT_EQ(rawRows(), c.rawRows);
        EXPECT_EQ(outputRows(), c.outputRows);
        EXPECT_EQ(runMovements(), c.movements);
        EXPECT_EQ(stockOf(raw), c.rawStock);
        std::vector<GoldenLine> lines;
        for (const GoldenEntry& entry : journal()) {
            EXPECT_EQ(entry.referenceType, "production");
            EXPECT_EQ(entry.description, "Manual production PRD-00001");
            lines.insert(lines.end(), entry.lines.begin(), entry.lines.end());
        }
        EXPECT_EQ(lines, c.journal);
        EXPECT_LE(db().journalEntries().count(), 1);
        std::vector<std::string> document = damageDocument();
        for (std::string& row : document)
            row = QString::fromStdString(row).replace(posted.id, QStringLiteral("RUN")).toStdString();
        EXPECT_EQ(document, c.damage);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT production_number, comment, total_raw_cost, total_produced_cost, currency_id FROM "
                                        "production_entries WHERE id = ? AND tenant_id = ? AND entry_date = ?"),
                         {posted.id, tenant, clockTime.toSecsSinceEpoch()}),
                  c.entry);
        std::vector<std::string> documents;
        for (const std::string& kind : outboxKinds(mark))
            if (kind.rfind("production_", 0) == 0 || kind.rfind("journal_", 0) == 0 || kind.rfind("stock_adjustments", 0) == 0)
                documents.push_back(kind);
        EXPECT_EQ(documents, c.outbox);
        // What the stock gained or lost in value is what 1300 moved, to the cent.
        EXPECT_NEAR(accountBalance(QStringLiteral("1300")), lotValue() - lotsBefore, 0.005);
    }
}

TEST_F(ManualProductionPostTest, NumbersCountOnFromTheLargestAndABlankOneComesFromTheClock)
{
    rawLot = receive(flour, w1, 100, 2, 1);
    const auto postNumbered = [&](const QString& number) {
        return service().post(request({rawLine(flour, rawLot, 1)}, {outputLine(bread, 1, 100)}, number)).productionNumber;
    };
    EXPECT_EQ(service().proposedNumber(), "PRD-00001");
    EXPECT_EQ(postNumbered(QStringLiteral("PRD-00001")), "PRD-00001");
    EXPECT_EQ(postNumbered(QStringLiteral("PRD-00007")), "PRD-00007");
    // A number another run holds is taken anew inside the transaction.
    EXPECT_EQ(postNumbered(QStringLiteral(" PRD-00007 ")), "PRD-00008");
    const QString blank = postNumbered(QStringLiteral("  "));
    EXPECT_EQ(blank, QStringLiteral("PRD-%1").arg(clockTime.toMSecsSinceEpoch()));
    EXPECT_EQ(blank.size(), 4 + 13);
    // The clock's number is no sequence, and a deleted run gives its number to nobody.
    EXPECT_EQ(service().proposedNumber(), "PRD-00009");
    const QString last = service().post(request({rawLine(flour, rawLot, 1)}, {outputLine(bread, 1, 100)}, service().proposedNumber())).id;
    const QString middle = db().productionEntries().select(Query{.where = QStringLiteral("production_number = 'PRD-00007'")}).front().id;
    service().remove(middle);
    EXPECT_EQ(service().proposedNumber(), "PRD-00010");
    service().remove(last);
    EXPECT_EQ(service().proposedNumber(), "PRD-00009");
}

TEST_F(ManualProductionPostTest, AnExistingGainAccountKeepsItsNameAndAnotherTenantsNumbersDoNotCount)
{
    db().coaAccounts().insert([&] {
        auto account = CoaAccountsCompanion::insert(QStringLiteral("coa-4400"), tenant, QStringLiteral("4400"),
                                                    QStringLiteral("Gain on Asset Disposal"), QStringLiteral("income"));
        account.accountNature = QStringLiteral("credit");
        return account;
    }());
    auto other = ProductionEntriesCompanion::insert(QStringLiteral("other-run"), QStringLiteral("tenant-b"), QStringLiteral("PRD-00040"));
    db().productionEntries().insert(other);
    rawLot = receive(flour, w1, 100, 10, 1);
    EXPECT_EQ(service().proposedNumber(), "PRD-00001");
    // 100.5 % is the panel's own limit: still posted, a gain of 5.
    service().post(request({rawLine(flour, rawLot, 100)}, {outputLine(bread, 10, 100.5)}, service().proposedNumber()));
    EXPECT_EQ(journal().front().lines, (std::vector<GoldenLine>{postDebit("1300", 5), postCredit("4400", 5)}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT id, name_en FROM coa_accounts WHERE account_code = '4400'")),
              (std::vector<std::string>{"coa-4400|Gain on Asset Disposal"}));
}

} // namespace manual_production_post_test
