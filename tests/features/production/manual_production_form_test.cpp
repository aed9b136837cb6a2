// The entry form of a manual run without widgets, on real encrypted business files: the raw row
// lot by lot (the warehouse following the stock, the lot's quantity in the chosen unit, the
// checks in their order, several lines on one lot), the output row and grid, the totals, the
// answers of slow reads, the post's request and the edited run's costs.
#include "domain/production/production_fixture.h"
#include "features/production/manual_production_form_state.h"
#include "features/production/manual_production_state.h"

namespace {

// Fixture for the form state on the data that ProductionTest sets up. A test chooses a product,
// gets a ticket, hands the read back under that ticket, writes the texts and then adds the line,
// so each stage can be held back or delivered late.
class ManualProductionFormTest : public ProductionTest {
protected:
    // The form is given a pointer to this member, so it is declared before m_form and outlives it
    // on destruction.
    ProductionReference m_reference;
    ManualProductionFormState m_form;

    void SetUp() override
    {
        ProductionTest::SetUp();
        // Runs before load(), because the form sees products through the loaded reference and not
        // through the table.
        db().customStatement(QStringLiteral("UPDATE products SET product_type = 'raw_material' WHERE id IN ('flour', 'sugar')"));
        load();
    }
    // Refills m_reference in place and hands it to the form again. Call it after any change to the
    // products table, or product() and the form go on using the earlier snapshot.
    void load()
    {
        m_reference = loadProductionReference(db(), tenant);
        m_form.setReference(&m_reference);
    }
    // Searches the loaded snapshot, not the database. An id that isn't in it gives a default
    // Product with no failure here, so a forgotten load() shows up only in a later expectation.
    Product product(const QString& id) const
    {
        for (const Product& p : m_reference.products)
            if (p.id == id)
                return p;
        return {};
    }
    // Chooses the raw product and lets its read arrive.
    void chooseRaw(const QString& id, const std::optional<QString>& warehouse = QStringLiteral("w1"))
    {
        // The warehouse goes in before the product. The read below is made for the same pair and
        // applied under the ticket of this choice; under an earlier ticket it would be dropped.
        m_form.setRawWarehouseId(warehouse);
        const int ticket = m_form.chooseRawProduct(product(id));
        m_form.applyRawRead(ticket, readManualRawChoice(db(), tenant, product(id), warehouse, true, true));
    }
    // Fills the three texts and tries to add the line. It relies on a chooseRaw() before it, as it
    // picks no product or lot. The result is empty when the line was added, otherwise the key of
    // the refusal.
    std::optional<QString> addRaw(const QString& used, const QString& recycle = QStringLiteral("0"),
                                  const QString& damage = QStringLiteral("0"))
    {
        m_form.usedText = used;
        m_form.recycleText = recycle;
        m_form.damageText = damage;
        return m_form.addRawLine();
    }
    // Unlike addRaw(), this goes through the whole row: warehouse, product, units, texts, add. The
    // units must be applied before the add, since a row still waiting for them is refused with
    // selectItem.
    std::optional<QString> addOut(const QString& id, const QString& qty, const QString& damage = QStringLiteral("0"),
                                  const QString& batch = {})
    {
        m_form.setOutWarehouseId(w1);
        const int ticket = m_form.chooseOutProduct(product(id));
        m_form.applyOutUnits(ticket, loadUnitOptions(db(), product(id)));
        m_form.outQtyText = qty;
        m_form.outDamageText = damage;
        m_form.batchText = batch;
        return m_form.addOutLine();
    }
    static QStringList namesOf(const QList<Product>& products)
    {
        QStringList names;
        for (const Product& p : products)
            names.append(p.id);
        return names;
    }
};

} // namespace

TEST_F(ManualProductionFormTest, TheWarehouseFollowsTheStockToTheOldestLot)
{
    // The last argument of receive() sets the age: 1 is older than 2. Both lots lie in w2 while w1
    // is asked for, so the form has to change the warehouse first and then take the older lot
    // there.
    const QString older = receive(flour, w2, 5, 2, 1);
    receive(flour, w2, 5, 3, 2);
    chooseRaw(flour, w1);
    EXPECT_EQ(m_form.rawWarehouseId(), w2);
    EXPECT_EQ(m_form.rawLotId(), older);
    // A warehouse that holds the product keeps its choice.
    const QString inW1 = receive(sugar, w1, 5, 2, 3);
    // This lot is older than the one in w1 (1 against 3), yet it must not win: age decides only
    // within the warehouse, and w1 has stock of its own.
    receive(sugar, w2, 5, 2, 1);
    chooseRaw(sugar, w1);
    EXPECT_EQ(m_form.rawWarehouseId(), w1);
    EXPECT_EQ(m_form.rawLotId(), inW1);
    // No stock anywhere: the warehouse stays, no lot, Add refused.
    db().customStatement(QStringLiteral("UPDATE products SET product_type = 'raw_material' WHERE id = 'cake'"));
    // The type was changed straight in the table, so product(cake) carries it only after this
    // reload.
    load();
    chooseRaw(cake, w1);
    EXPECT_EQ(m_form.rawWarehouseId(), w1);
    EXPECT_TRUE(m_form.rawLots().empty());
    EXPECT_EQ(addRaw(QStringLiteral("1")), QStringLiteral("selectBatchHint"));
}

// Each case starts from a cleared form and tests one refusal or limit, together with the cost
// shown before Add is tried. With no product there is no lot either, and the answer is still
// selectItem, so the product is checked before the lot.
TEST_F(ManualProductionFormTest, ARawLineIsCheckedInOrderAgainstTheChosenLot)
{
    // Two lots at cost 2 hold 110 together, but the row takes the older one with 10. Using 11 is
    // therefore refused even though the warehouse could cover it.
    receive(flour, w1, 10, 2, 1);
    receive(flour, w1, 100, 2, 2);
    struct Case {
        const char* name;
        bool product;
        bool warehouse;
        QString used, recycle, damage;
        std::optional<QString> refusal;
        QString preview;
    };
    // The preview is (used - recycled) times the lot's cost, never below zero: 11 gives 22.00, and
    // 10 less 10.5 gives 0.00. Damage does not enter it, so 3 used with 3.5 damaged still shows
    // 6.00, but that line is refused because the damage exceeds what was used.
    const Case cases[] = {
        {"no product", false, true, "1", "0", "0", QStringLiteral("selectItem"), "0.00"},
        {"no warehouse", true, false, "1", "0", "0", QStringLiteral("selectWarehouseFirst"), "0.00"},
        {"nothing used", true, true, "", "0", "0", QStringLiteral("qtyUsed"), "0.00"},
        {"unreadable counts as 0", true, true, "abc", "0", "0", QStringLiteral("qtyUsed"), "0.00"},
        {"not finite counts as 0", true, true, "inf", "0", "0", QStringLiteral("qtyUsed"), "0.00"},
        {"used 10, recycled 10: net 0", true, true, "10", "10", "0", std::nullopt, "0.00"},
        {"recycled 10.5 of 10", true, true, "10", "10.5", "0", QStringLiteral("insufficientBatchStock"), "0.00"},
        {"damage above used without recycling", true, true, "3", "0", "3.5", QStringLiteral("insufficientBatchStock"), "6.00"},
        {"above the oldest lot, within the warehouse", true, true, "11", "0", "0", QStringLiteral("insufficientBatchStock"), "22.00"},
        {"the whole oldest lot", true, true, "10", "0", "0", std::nullopt, "20.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the line of an accepted case and the texts that a refused one leaves behind, so no
        // case draws on the lot before the next.
        m_form.clear();
        if (c.product)
            chooseRaw(flour, c.warehouse ? std::optional<QString>(w1) : std::nullopt);
        else
            m_form.setRawWarehouseId(w1);
        // Done after the read, because applying a read can itself move the row to another
        // warehouse.
        if (!c.warehouse)
            m_form.chooseRawWarehouse(std::nullopt);
        m_form.usedText = c.used;
        m_form.recycleText = c.recycle;
        m_form.damageText = c.damage;
        // Compared before the add, because a successful add empties the row and the preview with
        // it.
        EXPECT_EQ(ManualProductionState::amount(m_form.rawCostPreview()), c.preview);
        const size_t before = m_form.rawLines().size();
        EXPECT_EQ(m_form.addRawLine(), c.refusal);
        EXPECT_EQ(m_form.rawLines().size(), before + (c.refusal ? 0 : 1));
        if (!c.refusal) {
            // The row is emptied and keeps its warehouse.
            EXPECT_FALSE(m_form.rawProduct());
            EXPECT_EQ(m_form.usedText, QString());
            EXPECT_EQ(m_form.recycleText, QStringLiteral("0"));
            EXPECT_EQ(m_form.rawWarehouseId(), w1);
        } else {
            // A refusal leaves the typed text as it was, even an unreadable one such as "abc", so
            // it can be corrected in place.
            EXPECT_EQ(m_form.usedText, c.used);
        }
    }
}

TEST_F(ManualProductionFormTest, ALotShowsItsQuantityInTheChosenUnit)
{
    // Stock and cost are kept per piece while the row counts in dozens. The 24 pieces show as 2,
    // and 2 dozen cost 2 x 12 x 1.5 = 36.00.
    addDozenProduct(QStringLiteral("nuts"));
    db().customStatement(QStringLiteral("UPDATE products SET product_type = 'raw_material' WHERE id = 'nuts'"));
    load();
    receive(QStringLiteral("nuts"), w1, 24, 1.5, 1, QStringLiteral("  N-1 "));
    chooseRaw(QStringLiteral("nuts"));
    const QList<UnitOption> units = m_form.rawUnits();
    ASSERT_EQ(units.size(), 3);
    // The value returned is a ticket, not a quantity. A change of unit starts a new read just as a
    // change of product does, and its answer must carry this ticket.
    const int dozen = m_form.chooseRawUnit(units[1]);
    m_form.applyRawRead(dozen, readManualRawChoice(db(), tenant, product(QStringLiteral("nuts")), w1, false, false));
    ASSERT_EQ(m_form.rawLots().size(), 1u);
    EXPECT_EQ(m_form.lotLabel(m_form.rawLots().front()), QStringLiteral("N-1 \u00B7 2 Available"));
    // 3 dozen are 36 pieces against the 24 in the lot, so the comparison has to be made after
    // conversion; 3 against 24 would pass.
    EXPECT_EQ(addRaw(QStringLiteral("3")), QStringLiteral("insufficientBatchStock"));
    // Only this text is set again, since the refused add kept the product, the lot, the unit and
    // the two zeros.
    m_form.usedText = QStringLiteral("2");
    EXPECT_EQ(ManualProductionState::amount(m_form.rawCostPreview()), QStringLiteral("36.00"));
    EXPECT_EQ(m_form.addRawLine(), std::nullopt);

    // A batch number of blanks counts as none, so the label falls back to the date received. The
    // 2.5 is printed as 2.50, whereas the whole 2 above has no decimals.
    InventoryLot loose;
    loose.qtyRemaining = 2.5;
    loose.receivedAt = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    loose.batchNumber = QStringLiteral("   ");
    const std::optional<UnitOption> piece = UnitOption{QStringLiteral("u-pc"), 1.0, QStringLiteral("Piece")};
    EXPECT_EQ(ManualProductionFormState::lotLabel(loose, product(QStringLiteral("nuts")), piece),
              QStringLiteral("2024-03-05 \u00B7 2.50 Available"));
    // Without a product the quantity is the lot's own.
    EXPECT_EQ(ManualProductionFormState::lotLabel(loose, std::nullopt, std::nullopt), QStringLiteral("2024-03-05 \u00B7 2.50 Available"));
}

TEST_F(ManualProductionFormTest, LinesOnOneLotTogetherTakeNoMoreThanItHolds)
{
    // The form subtracts the net amounts of its own lines from the lot. After 6 there are 4 left:
    // 5 is refused, 5 with 1 recycled fits exactly, and then even 0.1 is too much.
    receive(flour, w1, 10, 2, 1);
    struct Step {
        const char* used;
        const char* recycle;
        std::optional<QString> refusal;
    };
    const Step steps[] = {
        {"6", "0", std::nullopt},
        {"5", "0", QStringLiteral("insufficientBatchStock")},
        {"5", "1", std::nullopt}, // net 4: the lot's last 4
        {"0.1", "0", QStringLiteral("insufficientBatchStock")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.used);
        // Chosen anew for each step, because an accepted line empties the row's product.
        chooseRaw(flour);
        EXPECT_EQ(addRaw(QString::fromLatin1(step.used), QString::fromLatin1(step.recycle)), step.refusal);
    }
    EXPECT_EQ(m_form.rawLines().size(), 2u);
    // Taking away the line of 6 gives its share back at once. The line of 4 stays, so 6 fits again
    // and the lot's 10 are used up exactly.
    m_form.removeRawLine(0);
    chooseRaw(flour);
    EXPECT_EQ(addRaw(QStringLiteral("6")), std::nullopt);
}

// Two choices are made before either answer is applied, and then the answers come in order. Only
// the ticket of the latest choice counts, so flour's lots can't end up in a row that now shows
// sugar.
TEST_F(ManualProductionFormTest, AnAnswerForAnEarlierChoiceIsDroppedAndAddWaitsForTheCurrentOne)
{
    const QString flourLot = receive(flour, w1, 10, 2, 1);
    const QString sugarLot = receive(sugar, w1, 10, 3, 1);
    m_form.setRawWarehouseId(w1);
    const int first = m_form.chooseRawProduct(product(flour));
    const ManualRawChoiceRead flourRead = readManualRawChoice(db(), tenant, product(flour), w1, true, true);
    const int second = m_form.chooseRawProduct(product(sugar));
    const ManualRawChoiceRead sugarRead = readManualRawChoice(db(), tenant, product(sugar), w1, true, true);
    m_form.usedText = QStringLiteral("1");
    EXPECT_TRUE(m_form.rawReadPending());
    // The quantity is filled in and sugar is in stock, so the refusal comes only from the lots not
    // having arrived.
    EXPECT_EQ(m_form.addRawLine(), QStringLiteral("selectBatchHint"));
    m_form.applyRawRead(first, flourRead);
    // The late answer must also leave the waiting state alone. If it ended it, the row would look
    // ready with no lots for sugar.
    EXPECT_TRUE(m_form.rawReadPending());
    EXPECT_TRUE(m_form.rawLots().empty());
    EXPECT_EQ(m_form.addRawLine(), QStringLiteral("selectBatchHint"));
    m_form.applyRawRead(second, sugarRead);
    EXPECT_FALSE(m_form.rawReadPending());
    EXPECT_EQ(m_form.rawLotId(), sugarLot);
    EXPECT_EQ(m_form.addRawLine(), std::nullopt);
    EXPECT_EQ(m_form.rawLines().front().lot.id, sugarLot);
    // Makes sure that the two lots really differ; otherwise the checks on sugarLot would prove
    // nothing.
    EXPECT_NE(sugarLot, flourLot);

    // The output side alike: the earlier product's units never reach the row.
    m_form.setOutWarehouseId(w1);
    // Nuts come with several units, so units wrongly taken over from the earlier choice would show
    // in bread's row.
    addDozenProduct(QStringLiteral("nuts"));
    load();
    const int nuts = m_form.chooseOutProduct(product(QStringLiteral("nuts")));
    const int bread2 = m_form.chooseOutProduct(product(bread));
    m_form.outQtyText = QStringLiteral("1");
    // A product is chosen here, but until its units arrive the output row answers as if none were.
    EXPECT_EQ(m_form.addOutLine(), QStringLiteral("selectItem"));
    m_form.applyOutUnits(nuts, loadUnitOptions(db(), product(QStringLiteral("nuts"))));
    EXPECT_TRUE(m_form.outUnits().isEmpty());
    m_form.applyOutUnits(bread2, loadUnitOptions(db(), product(bread)));
    EXPECT_EQ(m_form.addOutLine(), std::nullopt);
    EXPECT_EQ(m_form.outLines().front().product.id, bread);
}

TEST_F(ManualProductionFormTest, ALotInAWarehouseThatIsNotLoadedIsNotOffered)
{
    // No loaded warehouse has this id, although the lot exists in the table. It is also the older
    // of the two, so it would be picked first if lots were not matched against the loaded
    // warehouses.
    receive(flour, QStringLiteral("w-removed"), 10, 2, 1);
    const QString kept = receive(flour, w1, 10, 2, 2);
    chooseRaw(flour, QStringLiteral("w-removed"));
    // The lots read there belong to no loaded warehouse.
    EXPECT_TRUE(m_form.rawLots().empty());
    EXPECT_EQ(addRaw(QStringLiteral("1")), QStringLiteral("selectBatchHint"));
    chooseRaw(flour, w1);
    EXPECT_EQ(m_form.rawLotId(), kept);
}

TEST_F(ManualProductionFormTest, TheSearchOffersRawMaterialsOnOneSideAndEveryProductOnTheOther)
{
    // Ten matching products, two more than the list may show, so that the limit of 8 is what cuts
    // it.
    for (int i = 0; i < 10; ++i) {
        auto row = ProductsCompanion::insert(QStringLiteral("grain-%1").arg(i), tenant, QStringLiteral("Grain %1").arg(i));
        row.productType = QStringLiteral("raw_material");
        db().products().insert(row);
    }
    load();
    struct Case {
        const char* name;
        QString text;
        bool raw;
        int count;
    };
    // The same text "product " gives 2 on the raw side and 4 on the output side: flour and sugar
    // were made raw materials in SetUp(), while bread and cake were not.
    const Case cases[] = {
        {"a blank query offers nothing", QStringLiteral("   "), true, 0},
        {"at most 8", QStringLiteral("grain"), true, 8},
        {"raw side: raw materials only", QStringLiteral("product "), true, 2},
        {"output side: finished goods too", QStringLiteral("product "), false, 4},
        {"trimmed and lower-cased", QStringLiteral("  PRODUCT FLOUR "), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((c.raw ? m_form.rawMatches(c.text) : m_form.outputMatches(c.text)).size(), c.count);
    }
    // The two availability helpers are static and look only at the product passed in, so a changed
    // copy is enough and the loaded reference stays as it is.
    Product empty = product(flour);
    empty.quantity = 0;
    EXPECT_TRUE(ManualProductionFormState::availabilityIsShort(empty));
    EXPECT_EQ(ManualProductionFormState::availabilityText(empty), QStringLiteral("0 Available"));
    empty.quantity = 3;
    EXPECT_FALSE(ManualProductionFormState::availabilityIsShort(empty));
}

TEST_F(ManualProductionFormTest, AnOutputLineIsCheckedAndTakesItsShareOfTheRawCost)
{
    struct Case {
        const char* name;
        QString qty, damage, batch;
        std::optional<QString> refusal;
        std::optional<QString> batchNumber;
    };
    // Damage may equal the quantity but not exceed it: 5 of 5 is accepted, 5.1 of 5 is refused
    // under the same key as a missing quantity.
    const Case cases[] = {
        {"quantity 0", "0", "0", "", QStringLiteral("quantity"), std::nullopt},
        {"no quantity", "", "0", "", QStringLiteral("quantity"), std::nullopt},
        {"damage 5.1 of 5", "5", "5.1", "", QStringLiteral("quantity"), std::nullopt},
        {"damage 5 of 5", "5", "5", "", std::nullopt, std::nullopt},
        {"a batch of blanks is none", "5", "0", "   ", std::nullopt, std::nullopt},
        {"a batch is trimmed", "5", "0", " B-7 ", std::nullopt, QStringLiteral("B-7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_form.clear();
        EXPECT_EQ(addOut(bread, c.qty, c.damage, c.batch), c.refusal);
        if (!c.refusal) {
            ASSERT_EQ(m_form.outLines().size(), 1u);
            EXPECT_EQ(m_form.outLines().front().batchNumber, c.batchNumber);
            EXPECT_EQ(m_form.outWarehouseId(), w1);
            EXPECT_EQ(m_form.outQtyText, QString());
            EXPECT_EQ(m_form.outDamageText, QStringLiteral("0"));
        }
    }
    // Raw materials and finished goods alike are made.
    m_form.clear();
    EXPECT_EQ(addOut(flour, QStringLiteral("1")), std::nullopt);

    // 40 % of 1,000 raw over 4 made.
    m_form.clear();
    // 1000 at cost 1 makes the raw total 1000.00, so a percent reads directly as ten times its
    // value in the grid below. The 4 made are the divisor for the cost per item.
    receive(flour, w1, 1000, 1, 1);
    chooseRaw(flour);
    ASSERT_EQ(addRaw(QStringLiteral("1000")), std::nullopt);
    ASSERT_EQ(addOut(bread, QStringLiteral("4")), std::nullopt);
    struct Grid {
        const char* name;
        QString percent, expenses;
        QString produced, perItem, real, total;
        // True when the percents leave 100 by more than 0.5 in either direction: 40 and 100.6
        // stand out, 100.5 does not.
        bool percentRed;
        // Stricter than percentRed, as it follows the amounts and not the percent: at 100.5 the
        // produced cost is 1005.00 against 1000.00 raw, so it blinks while the percent passes.
        bool blinks;
    };
    // Expenses raise only the real cost: 40 % with 20 gives 420.00 real, while the produced cost
    // and the total stay at 400.00. An empty or non-finite text counts as 0, so no NaN or infinity
    // reaches the sums.
    const Grid grid[] = {
        {"40 %", "40", "", "400.00", "100.00", "400.00", "400.00", true, true},
        {"with expenses 20", "40", "20", "400.00", "100.00", "420.00", "400.00", true, true},
        {"a cleared percent", "", "20", "0.00", "0.00", "20.00", "0.00", true, true},
        {"not finite", "nan", "inf", "0.00", "0.00", "0.00", "0.00", true, true},
        {"100 % takes it all", "100", "0", "1000.00", "250.00", "1000.00", "1000.00", false, false},
        {"100.5 % is within", "100.5", "0", "1005.00", "251.25", "1005.00", "1005.00", false, true},
        {"100.6 % stands out", "100.6", "0", "1006.00", "251.50", "1006.00", "1006.00", true, true},
    };
    for (const Grid& g : grid) {
        SCOPED_TRACE(g.name);
        // Both texts are overwritten in each round, so the one output line serves all the cases
        // without a clear().
        m_form.setCostPercentText(0, g.percent);
        m_form.setExpensesText(0, g.expenses);
        const ManualFormOutputLine& line = m_form.outLines().front();
        EXPECT_EQ(ManualProductionState::amount(m_form.outLineCost(line)), g.produced);
        EXPECT_EQ(ManualProductionState::amount(m_form.outLinePerItemCost(line)), g.perItem);
        EXPECT_EQ(ManualProductionState::amount(m_form.outLineRealCost(line)), g.real);
        EXPECT_EQ(ManualProductionState::amount(m_form.totalProducedCost()), g.total);
        EXPECT_EQ(m_form.percentStandsOut(), g.percentRed);
        EXPECT_EQ(m_form.differenceBlinks(), g.blinks);
    }
}

TEST_F(ManualProductionFormTest, APostSendsTheFormAsOneRequestAndRefusesPercentsOverAHundred)
{
    receive(flour, w1, 100, 2, 1);
    struct Case {
        const char* name;
        bool raw;
        // One output line is added for each entry, and an empty list means none at all.
        std::vector<const char*> percents;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"no raw line", false, {"100"}, QStringLiteral("addAtLeastOneRawLine")},
        {"no output line", true, {}, QStringLiteral("addAtLeastOneOutputLine")},
        {"60 and 41", true, {"60", "41"}, QStringLiteral("costPercentOver100")},
        {"60 and 40.5", true, {"60", "40.5"}, std::nullopt},
    };
    // The percents have the same leeway of 0.5 as in the grid: 60 and 40.5 add up to 100.5 and
    // pass, 60 and 41 make 101 and are refused with the sum as text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_form.clear();
        if (c.raw) {
            chooseRaw(flour);
            ASSERT_EQ(addRaw(QStringLiteral("10")), std::nullopt);
        }
        for (size_t i = 0; i < c.percents.size(); ++i) {
            ASSERT_EQ(addOut(i == 0 ? bread : cake, QStringLiteral("5")), std::nullopt);
            m_form.setCostPercentText(int(i), QString::fromLatin1(c.percents[i]));
        }
        // beginPost() only checks the form and builds the request. The equal fingerprints show
        // that it writes nothing, whether it refuses or not, so the same lot can serve every case.
        const auto before = fingerprint();
        const ManualProductionFormState::PostStart start = m_form.beginPost(std::nullopt, QStringLiteral(" PRD-00001 "));
        EXPECT_EQ(start.refusalKey, c.refusal);
        // A start holds either a refusal or a request, never both and never neither.
        EXPECT_EQ(start.request.has_value(), !c.refusal);
        EXPECT_EQ(fingerprint(), before);
        if (c.refusal == QStringLiteral("costPercentOver100")) {
            EXPECT_EQ(start.percentText, QStringLiteral("101.00"));
        }
    }
}

TEST_F(ManualProductionFormTest, ARunEnteredInTheFormPostsTheRowsOfTheSameRunPostedDirectly)
{
    addDozenProduct(QStringLiteral("nuts"));
    db().customStatement(QStringLiteral("UPDATE products SET product_type = 'raw_material' WHERE id = 'nuts'"));
    // Makes the same run by two routes. Both use 10 dozen nuts with 2 recycled and 1 damaged, and
    // make 6 bread at 70 % with 1 damaged and expenses of 5, and 2 cake at 30 %.
    const auto post = [&](bool throughForm) {
        rawLot = receive(QStringLiteral("nuts"), w1, 240, 1.5, 1);
        if (!throughForm) {
            // The form's products without units of their own count in their base unit, factor 1.
            ManualRunRequest run = request({rawLine(QStringLiteral("nuts"), rawLot, 10, 2, 1, 12)},
                                           {outputLine(bread, 6, 70, 1, 5, 1), outputLine(cake, 2, 30, 0, 0, 1)});
            run.outputLines[0].unitId.reset();
            run.outputLines[1].unitId.reset();
            run.rawLines[0].unitId = QStringLiteral("u-dz");
            return service().post(run);
        }
        // Needed on the form's route, because nuts were added and changed in the table, and after
        // freshBusiness() the old reference belongs to the previous file.
        load();
        chooseRaw(QStringLiteral("nuts"));
        const int dozen = m_form.chooseRawUnit(m_form.rawUnits()[1]);
        m_form.applyRawRead(dozen, readManualRawChoice(db(), tenant, product(QStringLiteral("nuts")), w1, false, false));
        EXPECT_EQ(addRaw(QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1")), std::nullopt);
        EXPECT_EQ(addOut(bread, QStringLiteral("6"), QStringLiteral("1")), std::nullopt);
        EXPECT_EQ(addOut(cake, QStringLiteral("2")), std::nullopt);
        // Percents and expenses belong to lines already in the grid and are addressed by position,
        // so they can be set only after both adds: 0 is bread, 1 is cake.
        m_form.setCostPercentText(0, QStringLiteral("70"));
        m_form.setExpensesText(0, QStringLiteral("5"));
        m_form.setCostPercentText(1, QStringLiteral("30"));
        m_form.commentText = QStringLiteral("  morning batch ");
        const ManualProductionFormState::PostStart start = m_form.beginPost(std::nullopt, QStringLiteral("PRD-00001"));
        EXPECT_FALSE(start.refusalKey);
        return service().post(*start.request);
    };
    // Holds copies of the rows, so the results of the first run are still there after the business
    // has been replaced.
    struct Posted {
        std::vector<std::string> raw, output, movements, damage, stock, outbox;
        std::vector<GoldenEntry> journal;
    };
    // The damage document's id carries the run's id, new on each file.
    const auto damageWithoutId = [&] {
        std::vector<std::string> rows = damageDocument();
        // Cuts the first row up to its first bar, so "id|x" becomes "|x"; the other rows are
        // compared whole. The check for empty is needed because front() on an empty vector is
        // undefined.
        if (!rows.empty())
            rows.front() = rows.front().substr(rows.front().find('|'));
        return rows;
    };
    const auto capture = [&] {
        return Posted{rawRows(), outputRows(), runMovements(), damageWithoutId(), stockOf(QStringLiteral("nuts")), outboxKinds(0),
                      journal()};
    };
    post(false);
    const Posted direct = capture();
    // The second run must start from the same stock and numbering as the first. On the same file
    // it would find what the first run left behind.
    freshBusiness();
    addDozenProduct(QStringLiteral("nuts"));
    db().customStatement(QStringLiteral("UPDATE products SET product_type = 'raw_material' WHERE id = 'nuts'"));
    post(true);
    const Posted form = capture();
    EXPECT_EQ(form.raw, direct.raw);
    EXPECT_EQ(form.output, direct.output);
    EXPECT_EQ(form.movements, direct.movements);
    EXPECT_EQ(form.damage, direct.damage);
    EXPECT_EQ(form.stock, direct.stock);
    EXPECT_EQ(form.outbox, direct.outbox);
    EXPECT_EQ(form.journal, direct.journal);
    // Without this, two runs that both wrote nothing would compare as equal and pass.
    EXPECT_FALSE(direct.raw.empty());
}

TEST_F(ManualProductionFormTest, AnEditedRunShowsEachRawLineAtTheCostItsLotHasNow)
{
    rawLot = receive(flour, w1, 100, 2, 1);
    const ManualRunPosted posted = service().post(request({rawLine(flour, rawLot, 10)}, {outputLine(bread, 10, 100, 0, 0)}));
    // The lot cost 2 when the run was posted and costs 3 now. The edit has to show 10 x 3 = 30.00,
    // not the 20.00 of the posting.
    db().customStatement(QStringLiteral("UPDATE inventory_lots SET unit_cost = 3 WHERE id = ?"), {rawLot});
    load();
    const ManualRunLines lines = loadManualRunLines(db(), tenant, posted.id);
    ManualEditRead read = readManualEdit(db(), lines, m_reference.products, m_reference.warehouses);
    ASSERT_EQ(read.raw.size(), 1u);
    // Checked before fillFrom(), which is given the read by move; its contents must not be relied
    // on afterwards.
    EXPECT_DOUBLE_EQ(read.raw.front().unitCost, 3.0);
    ProductionEntry entry = *db().productionEntries().findByKey(posted.id);
    m_form.fillFrom(entry, std::move(read));
    EXPECT_EQ(ManualProductionState::amount(m_form.totalRawCost()), QStringLiteral("30.00"));
    EXPECT_EQ(m_form.commentText, QStringLiteral("morning batch"));
    EXPECT_EQ(m_form.outLines().front().costPercentText, QStringLiteral("100"));
    EXPECT_TRUE(m_form.holdsInput());
    // Leaving empties the lines, the rows and the comment.
    m_form.clear();
    EXPECT_FALSE(m_form.holdsInput());
    EXPECT_EQ(m_form.commentText, QString());
}
