/*
 * Runs the state behind the warehouses screen, and the page query beneath it, against the
 * fixture's database. New search text or a new page number takes effect at the next load(), so a
 * load comes before the tests read the rows or the page. Choosing a warehouse instead reads its
 * stock at once. Column choices pass through two callbacks into the stored preferences, and saving
 * a form reports an outcome kind. The fixture starts with three warehouses, which the expected
 * counts include.
 */
#include "base/text_fold.h"
#include "features/stock/stock_queries.h"
#include "features/stock/warehouses_screen_state.h"
#include "stock_screen_fixture.h"

#include <QHash>

namespace {

class WarehousesStateTest : public StockScreenTest {
protected:
    // Loads once before handing the state over, so rows inserted before this call are listed and
    // later changes need another load(). Both callbacks hold the fixture's this, so the state must
    // not outlive the test.
    std::unique_ptr<WarehousesScreenState> make()
    {
        auto state = std::make_unique<WarehousesScreenState>(
            [this](const QString& key) { return db().getPref(key); },
            [this](const QString& key, const QString& value) { db().setPref(key, value); });
        state->load(db(), tenant);
        return state;
    }
    void named(const QString& id, const QString& nameEn, const std::optional<QString>& nameAr)
    {
        auto row = WarehousesCompanion::insert(id, tenant, nameEn);
        row.nameAr = nameAr;
        db().warehouses().insert(row);
    }
    void stockRow(const QString& product, const QString& warehouse, double qty)
    {
        auto row = ProductWarehouseStockCompanion::insert(product + warehouse, product, warehouse);
        row.quantity = qty;
        db().productWarehouseStock().insert(row);
    }
    void threshold(const QString& product, double value)
    {
        ProductsCompanion change;
        change.lowQuantityThreshold = value;
        db().products().update(change, QStringLiteral("\"id\" = ?"), {product});
    }
    static QStringList names(const QList<Warehouse>& list)
    {
        QStringList out;
        for (const Warehouse& w : list)
            out.append(w.nameEn);
        return out;
    }
};

TEST_F(WarehousesStateTest, SearchFindsEnglishOrPashtoNamesInAnyCase)
{
    named(QStringLiteral("a"), QStringLiteral("Kabul Depot"), QStringLiteral("کابل ګدام"));
    named(QStringLiteral("b"), QStringLiteral("Herat"), std::nullopt);
    auto s = make();
    struct Case {
        const char* typed;
        QStringList expected;
    };
    // Pashto text matches nameAr, though the result is compared by nameEn. The search text is not
    // trimmed: "depot " with its trailing space is in neither name, although "depot" is in Kabul
    // Depot.
    const Case cases[] = {{"KABUL", {"Kabul Depot"}}, {"herat", {"Herat"}}, {"ګدام", {"Kabul Depot"}}, {"depot ", {}}, {"", {}}};
    for (const Case& c : cases) {
        s->setSearch(QString::fromUtf8(c.typed));
        s->load(db(), tenant);
        const QStringList shown = names(s->warehouses());
        if (QString::fromUtf8(c.typed).isEmpty())
            EXPECT_EQ(shown.size(), 5) << "no search shows all";
        else
            EXPECT_EQ(shown, c.expected) << c.typed;
    }
}

// Every page of every search is the whole list filtered by hand with the same folding: a letter
// the search index alone folds otherwise (a rounded ve), a long s, a final sigma, both names, a
// rename, a removal, and a text more names hold than the index names at once.
TEST_F(WarehousesStateTest, EveryPageOfASearchIsTheListFilteredByHand)
{
    // One transaction for over two thousand inserts, which SQLite would otherwise commit one at a
    // time.
    db().transaction([&] {
        // 37 shares no factor with 2010, so each number from 0 to 2009 comes up once but out of
        // order: i = 55 gives 2035 % 2010 = 25. Insertion order therefore cannot pass for name
        // order.
        for (int i = 0; i < 2010; ++i)
            named(QStringLiteral("s%1").arg(i), QStringLiteral("Shelf %1").arg(i * 37 % 2010), std::nullopt);
        named(QStringLiteral("x1"), QStringLiteral("ſtore East"), std::nullopt);
        named(QStringLiteral("x2"), QStringLiteral("ΚΟΣΜΟΣ Hall"), QStringLiteral("ګدام کوسموس"));
        named(QStringLiteral("x3"), QStringLiteral("Store \"B\""), QStringLiteral("ګدام ۳۵"));
        named(QStringLiteral("x4"), QStringLiteral("Old name"), std::nullopt);
        named(QStringLiteral("x6"), QStringLiteral("ᲀокзал yard"), std::nullopt); // a rounded ve, folded to в
        named(QStringLiteral("x5"), QStringLiteral("Gone soon"), std::nullopt);
    });
    // Both changes are plain SQL, past the table's own methods, so the search has to follow the
    // table itself. Afterwards "yard" must find x4, while "old name" and "gone" must no longer
    // find x4 and x5.
    db().customStatement(QStringLiteral("UPDATE warehouses SET name_en = 'Yard North' WHERE id = 'x4'"));
    db().customStatement(QStringLiteral("DELETE FROM warehouses WHERE id = 'x5'"));
    const auto sql = db().customSelect(QStringLiteral("SELECT id, name_en, name_ar FROM warehouses WHERE tenant_id = ? "
                                                      "ORDER BY name_en, rowid"),
                                       {tenant});
    for (const char* typed : {"STORE", "store e", "κοσμος", "Hall", "ګدام", "۳۵", "\"b\"", "yard", "old name", "gone", "shelf 1",
                              "shelf 1999", "elf", "sh", "zz", "вокзал", "ВОКЗ"}) {
        const QString needle = foldForSearch(QString::fromUtf8(typed));
        QStringList expected;
        for (const auto& row : sql.rows)
            if (foldForSearch(row[1].toText()).contains(needle) || foldForSearch(row[2].toText()).contains(needle))
                expected << row[0].toText();
        // Rounds up to pages of fifteen, with one empty page when nothing matches: 0 gives 1, 16
        // gives 30 / 15 = 2 and 2010 gives 2024 / 15 = 134.
        const int pages = std::max(1, int((expected.size() + 14) / 15));
        // The last number asked is one past the end and must come back as the last page. With a
        // single page, 1 is past the end too.
        for (const int asked : {0, 1, pages - 1, pages}) {
            const WarehousesPage page
                = loadWarehousesPage(db(), WarehousesFilter{tenant, QString::fromUtf8(typed), std::nullopt}, asked);
            QStringList ids;
            for (const Warehouse& w : page.slice.rows)
                ids << w.id;
            const int shown = std::min(asked, pages - 1);
            EXPECT_EQ(page.slice.total, expected.size()) << typed;
            EXPECT_EQ(ids, expected.mid(shown * 15, 15)) << typed << " page " << asked;
        }
    }
}

// A file whose warehouses lack a column the engine cannot add is rebuilt at its open; the
// search index's view of the table is made again with it, and the search still finds them.
TEST_F(WarehousesStateTest, ARebuiltWarehousesTableKeepsItsSearch)
{
    named(QStringLiteral("river"), QStringLiteral("Riverside Depot"), QStringLiteral("ګدام سیند"));
    // The row went in before the column is dropped, so finding it later also shows that the
    // rebuild carried the data over.
    db().customStatement(QStringLiteral("ALTER TABLE warehouses DROP COLUMN created_at"));
    ASSERT_NO_THROW(db().migrate());
    EXPECT_TRUE(db().customSelect(QStringLiteral("SELECT count(*) FROM pragma_table_info('warehouses') WHERE name = 'created_at'"))
                    .scalar()
                    .toInt());
    // The first text runs across the space in Riverside Depot and the second is only in the Pashto
    // name, so both columns must be searchable again.
    for (const char* typed : {"rside de", "سیند"}) {
        const WarehousesPage page = loadWarehousesPage(db(), WarehousesFilter{tenant, QString::fromUtf8(typed), std::nullopt}, 0);
        ASSERT_EQ(page.slice.rows.size(), 1) << typed;
        EXPECT_EQ(page.slice.rows.front().id, QStringLiteral("river"));
    }
}

TEST_F(WarehousesStateTest, TypingASearchGoesBackToTheFirstPageAndPagesClamp)
{
    // Two padded digits make text order equal number order; unpadded, Depot 10 would come before
    // Depot 2.
    for (int i = 0; i < 30; ++i)
        named(QStringLiteral("x%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Depot %1").arg(i, 2, 10, QLatin1Char('0')),
              std::nullopt);
    auto s = make();
    EXPECT_EQ(s->paged().pageCount, 3); // 33 warehouses
    s->setPage(2);
    s->load(db(), tenant);
    EXPECT_EQ(s->paged().page, 2);
    s->load(db(), tenant);
    EXPECT_EQ(s->paged().page, 2) << "paging and changing nothing keeps the page";
    // The thirty depots fill at least two pages, so clamping alone would give page 1; page 0 shows
    // that the new text reset it.
    s->setSearch(QStringLiteral("depot"));
    s->load(db(), tenant);
    EXPECT_EQ(s->paged().page, 0);
    // The page is set before the unchanged text is set again, so setSearch() must notice that the
    // text is the same and leave the waiting page alone.
    s->setPage(1);
    s->setSearch(QStringLiteral("depot"));
    s->load(db(), tenant);
    EXPECT_EQ(s->paged().page, 1) << "the same search keeps the page";
    EXPECT_EQ(s->warehouses().constFirst().nameEn, QStringLiteral("Depot 15")) << "by English name, fifteen a page";
    s->setSearch(QString());
    s->load(db(), tenant);
    s->setPage(2);
    // Takes 33 down to 20, which is two pages, so page 2 no longer exists and the load falls back
    // to page 1.
    db().customStatement(QStringLiteral("DELETE FROM warehouses WHERE id IN (SELECT id FROM warehouses ORDER BY name_en LIMIT 13)"));
    s->load(db(), tenant);
    EXPECT_EQ(s->paged().page, 1) << "a shorter list clamps to its last page";
    EXPECT_EQ(s->allCount(), 20);
}

TEST_F(WarehousesStateTest, AnotherTenantsWarehousesAreNeitherListedNorCounted)
{
    for (const char* other : {"a-tenant", "z-tenant"}) {
        SCOPED_TRACE(other);
        db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("x-") + QLatin1String(other), QLatin1String(other),
                                                             QStringLiteral("Store elsewhere")));
        auto s = make();
        EXPECT_EQ(s->allCount(), 3);
        EXPECT_EQ(s->paged().total, 3);
        s->setSearch(QStringLiteral("elsewhere"));
        s->load(db(), tenant);
        EXPECT_TRUE(s->warehouses().isEmpty());
        db().warehouses().deleteByKey(QStringLiteral("x-") + QLatin1String(other));
    }
}

TEST_F(WarehousesStateTest, StockPanelRowsWithLowMarksAndUnknownProducts)
{
    addUnitProduct(QStringLiteral("p1"), QStringLiteral("soap"));
    addUnitProduct(QStringLiteral("p2"), QStringLiteral("Rice"), std::nullopt, 1, QStringLiteral("RC-9"));
    threshold(QStringLiteral("p1"), 5);
    threshold(QStringLiteral("p2"), 2.5);
    // In w1, p1 has 5 of 5 and ghost has 3 against the fallback of 5, so both are low, while p2
    // has 12.5 against 2.5. The p2 row in w2 would be low with 1 against 2.5, and must not count
    // towards w1.
    stockRow(QStringLiteral("p1"), QStringLiteral("w1"), 5);
    stockRow(QStringLiteral("p2"), QStringLiteral("w1"), 12.5);
    stockRow(QStringLiteral("ghost"), QStringLiteral("w1"), 3);
    stockRow(QStringLiteral("p2"), QStringLiteral("w2"), 1);
    auto s = make();
    s->selectWarehouse(db(), *db().warehouses().findByKey(QStringLiteral("w1")));

    const QList<WarehouseStockRow>& rows = s->stockRows();
    ASSERT_EQ(rows.size(), 3);
    // Plain code-unit order: capitals first.
    EXPECT_EQ(rows[0].name, QStringLiteral("Rice"));
    // A stock row without its product is kept, with a fixed name, no SKU and a threshold of 5.
    EXPECT_EQ(rows[1].name, QStringLiteral("Unknown Product"));
    EXPECT_EQ(rows[2].name, QStringLiteral("soap"));
    EXPECT_FALSE(rows[0].isLow());
    EXPECT_EQ(rows[1].sku, std::nullopt);
    EXPECT_DOUBLE_EQ(rows[1].lowThreshold, 5);
    EXPECT_TRUE(rows[2].isLow()) << "5 of 5 is low";
    EXPECT_EQ(s->lowCount(), 2);
    // Whole quantities drop the decimals and others get two. A minimum is shown as a whole number,
    // with the half of 2.5 going up; rounding to even would give 2.
    EXPECT_EQ(WarehousesScreenState::stockQtyText(12), QStringLiteral("12"));
    EXPECT_EQ(WarehousesScreenState::stockQtyText(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(WarehousesScreenState::minText(2.5), QStringLiteral("3"));

    s->setStockSearch(QStringLiteral("rc-"));
    ASSERT_EQ(s->shownStockRows().size(), 1);
    EXPECT_EQ(s->shownStockRows()[0].productId, QStringLiteral("p2"));
    s->setStockSearch(QStringLiteral("nothing"));
    EXPECT_TRUE(s->shownStockRows().isEmpty());
    EXPECT_EQ(s->lowCount(), 2) << "the badge counts the whole warehouse";
    EXPECT_EQ(WarehousesScreenState::ledgerRoute(QStringLiteral("p2"), QStringLiteral("w1")),
              QStringLiteral("/products/p2/ledger?warehouseId=w1"));

    // w3 has no stock here, and the switch must also clear the text "nothing", which would
    // otherwise go on filtering the next warehouse.
    s->selectWarehouse(db(), *db().warehouses().findByKey(QStringLiteral("w3")));
    EXPECT_TRUE(s->stockRows().isEmpty());
    EXPECT_TRUE(s->stockSearch().isEmpty());
}

TEST_F(WarehousesStateTest, StoredHiddenColumnsAreRestoredAndToggledBack)
{
    db().setPref(WarehousesScreenState::colPrefKey(), QStringLiteral("Name (PS),Default"));
    EXPECT_EQ(WarehousesScreenState::colPrefKey(), QStringLiteral("hidden_cols__WarehousesScreenState"));
    auto s = make();
    EXPECT_EQ(s->hiddenCols(), (QSet<QString>{QStringLiteral("Name (PS)"), QStringLiteral("Default")}));
    s->toggleColumn(QStringLiteral("Name"));
    EXPECT_FALSE(s->isHidden(QStringLiteral("Name"))) << "the last visible column stays";
    s->toggleColumn(QStringLiteral("Default"));
    EXPECT_EQ(db().getPref(WarehousesScreenState::colPrefKey()), QStringLiteral("Name (PS)"));

    // An empty preference must mean no hidden columns; a plain split at the commas would give one
    // column with an empty name.
    db().setPref(WarehousesScreenState::colPrefKey(), QString());
    EXPECT_TRUE(make()->hiddenCols().isEmpty());
}

TEST_F(WarehousesStateTest, SavingWithTheDefaultSwitchLeavesOneDefaultAndBlankPashtoAsNone)
{
    auto s = make();
    s->openForm(std::nullopt);
    s->setFormText(WarehouseField::nameEn, QStringLiteral("  Main  "));
    s->setFormText(WarehouseField::nameAr, QStringLiteral("   "));
    s->setIsDefault(true);
    EXPECT_EQ(s->save(db(), tenant, [](PermAction) { return true; }).kind, WarehouseSaveOutcome::Kind::saved);
    EXPECT_FALSE(s->showForm());
    // The successful save closed the form, so a second click cannot add another warehouse.
    EXPECT_EQ(s->save(db(), tenant, [](PermAction) { return true; }).kind, WarehouseSaveOutcome::Kind::busy)
        << "a closed form saves nothing again";
    // Looks through the whole table, so an earlier default that kept its mark would make two.
    const auto defaults = db().warehouses().select(Query{.where = QStringLiteral("\"is_default\" = 1")});
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].nameEn, QStringLiteral("Main"));
    EXPECT_EQ(defaults[0].nameAr, std::nullopt);
}

TEST_F(WarehousesStateTest, RefusedBlankOrFailedSavesKeepTheForm)
{
    auto s = make();
    const qint64 before = db().warehouses().count();
    s->openForm(std::nullopt);
    s->setFormText(WarehouseField::nameEn, QStringLiteral("North"));
    // Starts at a value neither check expects, so a save that never asked would show.
    PermAction asked = PermAction::view;
    EXPECT_EQ(s->save(db(), tenant,
                      [&asked](PermAction a) {
                          asked = a;
                          return false;
                      })
                  .kind,
              WarehouseSaveOutcome::Kind::refused);
    EXPECT_EQ(asked, PermAction::add);
    s->setFormText(WarehouseField::nameEn, QStringLiteral("   "));
    EXPECT_EQ(s->save(db(), tenant, {}).kind, WarehouseSaveOutcome::Kind::blankName);
    EXPECT_TRUE(s->showForm());

    // An edit of a warehouse removed meanwhile fails: the error is told and the form stays.
    Warehouse gone = *db().warehouses().findByKey(QStringLiteral("w3"));
    s->openForm(gone);
    // Deleted after the form was opened on it, so save() meets a row that is gone.
    db().warehouses().deleteByKey(QStringLiteral("w3"));
    s->setFormText(WarehouseField::phone, QStringLiteral("0700"));
    const WarehouseSaveOutcome failed = s->save(db(), tenant, [&asked](PermAction a) {
        asked = a;
        return true;
    });
    EXPECT_EQ(asked, PermAction::edit);
    EXPECT_EQ(failed.kind, WarehouseSaveOutcome::Kind::failed);
    EXPECT_EQ(failed.error, QStringLiteral("Warehouse not found"));
    EXPECT_TRUE(s->showForm());
    EXPECT_FALSE(s->saving());
    EXPECT_EQ(s->formText(WarehouseField::phone), QStringLiteral("0700"));
    // One fewer from the delete above alone: none of the three saves added a row.
    EXPECT_EQ(db().warehouses().count(), before - 1);
}

} // namespace
