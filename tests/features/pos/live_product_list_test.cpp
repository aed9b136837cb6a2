/*
 * Runs writes against the products table and checks that a list kept up by patches stays equal to
 * a fresh full read. A write wakes the watch set up in the fixture, which reads through the row
 * log and hands a delivery to a callback; the callback records it and then replaces the panel's
 * list, patches it or resets the grid. The tests look at the recorded deliveries, the panel and
 * the model's signals straight after the write, with no event loop in between, so they depend on
 * deliveries arriving before the write call returns.
 */
#include "database/row_change_log.h"
#include "features/pos/pos_queries.h"
#include "features/pos/product_grid.h"
#include "features/pos/product_panel_state.h"
#include "pos_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The till's live list as the screen wires it: the row log, the read of only the written rows
// and the panel's patch, with the grid model's signals counted.
class LiveProductListTest : public PosTest {
protected:
    // The five products go in before the log and the watch exist, so they reach the panel through
    // the first, whole delivery and not as noted changes. Two of them share the name Rice, which
    // leaves their ids to decide the order.
    void SetUp() override
    {
        PosTest::SetUp();
        product({.id = QStringLiteral("p-tea"), .name = QStringLiteral("Tea"), .barcode = QStringLiteral("111111")});
        product({.id = QStringLiteral("p-cola"), .name = QStringLiteral("Cola"), .sku = QStringLiteral("CL-1")});
        product({.id = QStringLiteral("p-rice"), .name = QStringLiteral("Rice"), .category = QStringLiteral("c-food")});
        product({.id = QStringLiteral("p-rice2"), .name = QStringLiteral("Rice"), .quantity = 0});
        product({.id = QStringLiteral("p-zaatar"), .name = QStringLiteral("Zaatar")});
        // The model and the log have to exist before the watch starts, because the watch delivers
        // once during SetUp and its two lambdas dereference both.
        m_model = std::make_unique<ProductGridModel>(m_panel);
        m_log = std::make_shared<RowChangeLog>(db(), QStringLiteral("products"), QStringLiteral("id"));
        m_live = db().watch(
            {QStringLiteral("products")}, [this](AppDatabase& d) { return tillProductChanges(d, tenant, *m_log); },
            [this](const TillProductDelivery& delivery) {
                m_deliveries.push_back(delivery);
                if (delivery.whole) {
                    m_panel.setProducts(delivery.products);
                    m_model->refresh();
                } else if (const auto inPlace = m_panel.patchProducts(delivery.changedIds, delivery.products)) {
                    // An engaged result means the order and the set of listed products held, and
                    // it carries what the model has to redraw. It may cover nothing, as for
                    // another tenant's row, and then neither a reset nor a redraw is expected.
                    m_model->productsChanged(*inPlace);
                } else {
                    m_model->refresh();
                }
            });
    }
    // The watch goes first because its lambdas use the log, the model and this fixture. The log,
    // built on the database, goes before the base class tears down.
    void TearDown() override
    {
        m_live.reset();
        m_log.reset();
        m_model.reset();
        PosTest::TearDown();
    }

    // Keeps the order of the products, so comparing two results checks the sorting as well as the
    // membership.
    static QStringList ids(const QList<Product>& products)
    {
        QStringList out;
        for (const Product& p : products)
            out << p.id;
        return out;
    }

    // Sets one column through the table's own update, so the other columns keep their values and
    // the watch on products hears of the write.
    void setQuantity(const QString& id, double quantity)
    {
        ProductsCompanion change;
        change.quantity = quantity;
        db().products().update(change, QStringLiteral("\"id\" = ?"), {id});
    }

    ProductPanelState m_panel;
    std::unique_ptr<ProductGridModel> m_model;
    std::shared_ptr<RowChangeLog> m_log;
    std::shared_ptr<LiveQuery> m_live;
    // Starts with the whole delivery made in SetUp, so a test that counts deliveries either clears
    // this first or counts that one in.
    std::vector<TillProductDelivery> m_deliveries;
};

TEST_F(LiveProductListTest, AWriteReReadsOnlyItsRowsAndTheListEqualsAFullRead)
{
    // Both id lists must be written in sorted order, since the test sorts the delivered ids before
    // it compares them.
    struct Case {
        const char* name;
        std::function<void()> write;
        QStringList changed; // the ids the delivery names
        QStringList reread;  // the rows read again (those still listed)
        bool inPlace;        // patched where they stand, no reset of the grid
    };
    const std::vector<Case> cases = {
        {"stock change of a sale",
         [this] { setQuantity(QStringLiteral("p-cola"), 4); },
         {QStringLiteral("p-cola")},
         {QStringLiteral("p-cola")},
         true},
        {"stock of the second of two equal names, raw statement",
         [this] {
             // Raw SQL has to name the table it touches in the last argument for the watch to run.
             // The id still comes out right, p-rice2 going from 0 to 3, though no companion object
             // named the row.
             db().customStatement(QStringLiteral("UPDATE products SET quantity = quantity + 3 WHERE id = ?"),
                                  {QStringLiteral("p-rice2")}, {QStringLiteral("products")});
         },
         {QStringLiteral("p-rice2")},
         {QStringLiteral("p-rice2")},
         true},
        {"price change",
         [this] {
             ProductsCompanion change;
             change.sellingPrice = 12.5;
             db().products().update(change, QStringLiteral("\"id\" = ?"), {QStringLiteral("p-tea")});
         },
         {QStringLiteral("p-tea")},
         {QStringLiteral("p-tea")},
         true},
        {"a sale of two products in one transaction",
         [this] {
             // Two updates inside one transaction must give one delivery naming both ids, not one
             // delivery per statement.
             db().transaction([&] {
                 setQuantity(QStringLiteral("p-tea"), 1);
                 setQuantity(QStringLiteral("p-zaatar"), 2);
             });
         },
         {QStringLiteral("p-tea"), QStringLiteral("p-zaatar")},
         {QStringLiteral("p-tea"), QStringLiteral("p-zaatar")},
         true},
        {"product deleted (marked)",
         [this] {
             // The row stays in the table but leaves the till's list, so its id is named as
             // changed while nothing is read back for it. Dropping a card shifts the ones after
             // it, hence the reset.
             ProductsCompanion change;
             change.isDeleted = true;
             db().products().update(change, QStringLiteral("\"id\" = ?"), {QStringLiteral("p-rice")});
         },
         {QStringLiteral("p-rice")},
         {},
         false},
        {"product deleted (row removed)",
         [this] { db().products().deleteWhere(QStringLiteral("\"id\" = ?"), {QStringLiteral("p-tea")}); },
         {QStringLiteral("p-tea")},
         {},
         false},
        {"product added",
         [this] { product({.id = QStringLiteral("p-milk"), .name = QStringLiteral("Milk")}); },
         {QStringLiteral("p-milk")},
         {QStringLiteral("p-milk")},
         false},
        {"product renamed, so it moves",
         [this] {
             ProductsCompanion change;
             // Zaatar stood last, after Tea; as Apple juice it belongs before Cola, so a redraw in
             // place would leave it at the wrong row.
             change.nameEn = QStringLiteral("Apple juice");
             db().products().update(change, QStringLiteral("\"id\" = ?"), {QStringLiteral("p-zaatar")});
         },
         {QStringLiteral("p-zaatar")},
         {QStringLiteral("p-zaatar")},
         false},
        {"barcode changed, so the tiers change",
         [this] {
             ProductsCompanion change;
             change.barcode = std::optional<QString>(QStringLiteral("222222"));
             db().products().update(change, QStringLiteral("\"id\" = ?"), {QStringLiteral("p-tea")});
         },
         {QStringLiteral("p-tea")},
         {QStringLiteral("p-tea")},
         false},
        {"another tenant's product added",
         [this] {
             // The log notes rows of the whole table, whatever their tenant, so the id is named.
             // The read for this tenant returns nothing and the panel never held the product, so
             // the grid stays untouched.
             db().products().insert(
                 ProductsCompanion::insert(QStringLiteral("p-other"), QStringLiteral("t-other"), QStringLiteral("Cola")));
         },
         {QStringLiteral("p-other")},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same shop.
        db().products().deleteAll();
        product({.id = QStringLiteral("p-tea"), .name = QStringLiteral("Tea"), .barcode = QStringLiteral("111111")});
        product({.id = QStringLiteral("p-cola"), .name = QStringLiteral("Cola"), .sku = QStringLiteral("CL-1")});
        product({.id = QStringLiteral("p-rice"), .name = QStringLiteral("Rice"), .category = QStringLiteral("c-food")});
        product({.id = QStringLiteral("p-rice2"), .name = QStringLiteral("Rice"), .quantity = 0});
        product({.id = QStringLiteral("p-zaatar"), .name = QStringLiteral("Zaatar")});
        // Emptying and refilling the table also went through the watch; this makes sure the panel
        // has caught up before the case's own write is judged.
        ASSERT_EQ(m_panel.allProducts(), tillProducts(db(), tenant));
        // The previous case ends filtered to c-food. Left in place, that filter would hide p-cola
        // and its stock change would redraw no card.
        m_panel.setFilter(QString(), std::nullopt);
        // Drops the deliveries caused by the refill, so that the single one expected below belongs
        // to the case's write. The spies are created after the refill for the same reason.
        m_deliveries.clear();
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);

        c.write();

        ASSERT_EQ(m_deliveries.size(), 1u);
        const TillProductDelivery& delivery = m_deliveries.front();
        EXPECT_FALSE(delivery.whole);
        QStringList changed = delivery.changedIds;
        changed.sort();
        EXPECT_EQ(changed, c.changed);
        QStringList reread = ids(delivery.products);
        reread.sort();
        EXPECT_EQ(reread, c.reread);
        EXPECT_EQ(m_panel.allProducts(), tillProducts(db(), tenant)) << "the patched list is the full read";
        EXPECT_EQ(resets.count(), c.inPlace ? 0 : 1);
        // Every listed product is shown without a filter, so each one patched in place redraws.
        EXPECT_EQ(changes.count(), c.inPlace ? qsizetype(c.reread.size()) : 0);

        // Search, tiers and filter answer as over a list delivered whole.
        ProductPanelState whole;
        whole.setProducts(tillProducts(db(), tenant));
        // The texts cover the shared name, the old and the new barcode, a code typed in small
        // letters and names that exist in just one case. Where a text finds nothing, both lists
        // must agree on that too.
        for (const QString& text : {QStringLiteral("rice"), QStringLiteral("111111"), QStringLiteral("222222"),
                                    QStringLiteral("cl-1"), QStringLiteral("apple juice"), QStringLiteral("milk")}) {
            EXPECT_EQ(ids(m_panel.matches(text)), ids(whole.matches(text))) << text.toStdString();
            m_panel.setFilter(text, std::nullopt);
            whole.setFilter(text, std::nullopt);
            EXPECT_EQ(ids(m_panel.visibleProducts()), ids(whole.visibleProducts())) << text.toStdString();
        }
        m_panel.setFilter(QString(), QStringLiteral("c-food"));
        whole.setFilter(QString(), QStringLiteral("c-food"));
        EXPECT_EQ(ids(m_panel.visibleProducts()), ids(whole.visibleProducts()));
    }
}

TEST_F(LiveProductListTest, OnlyTheShownCardsOfPatchedProductsRedraw)
{
    m_panel.setFilter(QStringLiteral("rice"), std::nullopt);
    // Equal names are ordered by id, which puts p-rice2 at row 1, the row the redraw is checked
    // against below.
    ASSERT_EQ(ids(m_panel.visibleProducts()), (QStringList{QStringLiteral("p-rice"), QStringLiteral("p-rice2")}));
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    db().transaction([&] {
        setQuantity(QStringLiteral("p-rice2"), 9);
        setQuantity(QStringLiteral("p-tea"), 9); // not shown under "rice"
    });
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    // The first argument of dataChanged is the top left index, so this reads the row that was
    // announced.
    EXPECT_EQ(changes.front().front().value<QModelIndex>().row(), 1);
    EXPECT_EQ(m_model->productAt(1).quantity, 9.0);
}

TEST_F(LiveProductListTest, TheLogStartsOverAndReadsWholeWhenItCannotTell)
{
    ASSERT_EQ(m_deliveries.size(), 1u);
    EXPECT_TRUE(m_deliveries.front().whole) << "the first delivery is the whole list";
    EXPECT_EQ(ids(m_panel.allProducts()), ids(tillProducts(db(), tenant)));

    // A rolled-back write leaves no note behind for the next delivery.
    EXPECT_THROW(db().transaction([&] {
        setQuantity(QStringLiteral("p-cola"), 1);
        throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    setQuantity(QStringLiteral("p-tea"), 2);
    // Two and not three: the abandoned transaction made no delivery of its own.
    ASSERT_EQ(m_deliveries.size(), 2u);
    EXPECT_EQ(m_deliveries.back().changedIds, QStringList{QStringLiteral("p-tea")});

    // More written rows than are worth looking up one by one: the list is read whole.
    db().transaction([&] {
        // The bound is inclusive, so this writes kMaxKeys + 1 products, one more than the limit.
        // With the five from SetUp that gives the total checked below.
        for (int i = 0; i <= RowChangeLog::kMaxKeys; ++i)
            product({.id = QStringLiteral("bulk-%1").arg(i), .name = QStringLiteral("Bulk %1").arg(i)});
    });
    ASSERT_EQ(m_deliveries.size(), 3u);
    EXPECT_TRUE(m_deliveries.back().whole);
    EXPECT_EQ(m_panel.allProducts().size(), 5 + RowChangeLog::kMaxKeys + 1);

    // A rebuilt table loses its triggers: the log notices, starts again and reads whole.
    db().customStatement(QStringLiteral("ALTER TABLE products RENAME TO products_old"));
    // CREATE TABLE AS copies the rows without the triggers, and the old ones go with the dropped
    // table. These raw statements name no table for the watch, so the next delivery comes from
    // setQuantity.
    db().customStatement(QStringLiteral("CREATE TABLE products AS SELECT * FROM products_old"));
    db().customStatement(QStringLiteral("DROP TABLE products_old"));
    setQuantity(QStringLiteral("p-cola"), 7);
    ASSERT_EQ(m_deliveries.size(), 4u);
    EXPECT_TRUE(m_deliveries.back().whole);
    setQuantity(QStringLiteral("p-cola"), 8);
    ASSERT_EQ(m_deliveries.size(), 5u);
    EXPECT_FALSE(m_deliveries.back().whole) << "noted again after starting over";
    EXPECT_EQ(m_panel.allProducts(), tillProducts(db(), tenant));
}

TEST_F(LiveProductListTest, PatchedInProductsTakeTheEnginesPlaceForTheirNames)
{
    // Capitals before small letters, a shorter name first, equal names by id, and a character
    // beyond the basic plane after U+FFFD as UTF-8 bytes order them.
    const QStringList names = {
        QStringLiteral("apple"),          QStringLiteral("Zebra"), QStringLiteral("Rice 5 kg"),          QStringLiteral("Rice"),
        QString::fromUcs4(U"\U0001F34E"), QString(QChar(0xFFFD)),  QStringLiteral("\u0686\u0627\u06CC"), QStringLiteral("rice")};
    db().transaction([&] {
        for (int i = 0; i < names.size(); ++i)
            product({.id = QStringLiteral("n-%1").arg(i), .name = names[i]});
    });
    // Every name now exists twice, and m- sorts before n-, so each new product must land just
    // ahead of its twin. For Rice the ids run m-3, n-3, p-rice, p-rice2.
    for (int i = 0; i < names.size(); ++i)
        product({.id = QStringLiteral("m-%1").arg(i), .name = names[i]}); // each patched in alone
    EXPECT_EQ(ids(m_panel.allProducts()), ids(tillProducts(db(), tenant)));
    // The comparison above checks the order the database gives; this checks that the panel's own
    // comparator agrees with it for each neighbouring pair.
    EXPECT_TRUE(std::is_sorted(m_panel.allProducts().begin(), m_panel.allProducts().end(), ProductPanelState::listedBefore));
}

} // namespace
