/*
 * Runs the IMEI service against the fixture's database and checks both what it stores and what it
 * queues in the outbox. Units are registered as available, then sold, damaged, returned, restored,
 * released, renamed or deleted, and the rows are read back straight from the table instead of
 * through the service. The usual check takes an outbox mark, acts, and then counts or compares the
 * records queued since that mark. Steps within a test build on the ones before them, so they can't
 * be reordered freely.
 */
#include "base/domain_exceptions.h"
#include "database/database_base.h"
#include "domain/stock/imei_service.h"
#include "stock_fixture.h"

namespace {

class ImeiTest : public StockTest {
protected:
    // Builds a new service for each call, so state lives in the database and the fixture's clock,
    // not in a service object. The live view in the last test must therefore keep working after
    // the temporary it was requested from is gone.
    ImeiService imeis() { return ImeiService(db(), tenant, clock); }

    // Registers numbers for product p1 one clock second apart, oldest first; answers their ids.
    QStringList registerUnits(const QStringList& numbers, const QString& product = QStringLiteral("p1"))
    {
        QStringList ids;
        for (const QString& number : numbers) {
            // Each number gets its own second and its own call, so no two units share a
            // registration time and a listing by age has only one possible order.
            clockTime = clockTime.addSecs(1);
            imeis().addImeis({number}, product);
            // The lookup goes by the stored text, so callers should pass numbers in the form the
            // service stores, such as "A" and not " a ".
            ids.push_back(unit(number).id);
        }
        return ids;
    }
    // Searches by number alone, without tenant or product, and dereferences the answer, so the
    // number must exist before this is called.
    ProductImei unit(const QString& number)
    {
        return *db().productImeis().selectOne(Query{.where = QStringLiteral("\"imei\" = ?"), .args = {number}});
    }
    ProductImei byId(const QString& id) { return *db().productImeis().findByKey(id); }
    qint64 imeiRecordsSince(qint64 mark)
    {
        qint64 n = 0;
        // Records of other tables are passed over; the comparison adds 1 for a match and 0
        // otherwise.
        for (const StockOutboxRecord& r : outboxSince(mark))
            n += r.table == QStringLiteral("product_imeis");
        return n;
    }
};

TEST_F(ImeiTest, AddingNormalizesAndReportsRepeatsAndNumbersAlreadyKnown)
{
    // N2 goes to a different product on purpose: a number known under one product must count as a
    // duplicate when it is added to another.
    registerUnits({QStringLiteral("N2")}, QStringLiteral("other-product"));
    const qint64 mark = outboxMark();
    // Four inputs, one new unit: "  n1 " is stored as N1, "N1" then repeats it, the blank text is
    // dropped and counted nowhere, and "n2" meets the N2 registered above. Duplicates are reported
    // in their normalized form.
    const AddImeisResult result = imeis().addImeis(
        {QStringLiteral("  n1 "), QStringLiteral("N1"), QStringLiteral("   "), QStringLiteral("n2")}, QStringLiteral("p1"));
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.duplicates, (QStringList{QStringLiteral("N1"), QStringLiteral("N2")}));
    const ProductImei added = unit(QStringLiteral("N1"));
    EXPECT_EQ(added.productId, QStringLiteral("p1"));
    EXPECT_EQ(added.status, QStringLiteral("available"));
    EXPECT_EQ(added.referenceType, std::nullopt);
    // A new unit's payload carries no reference keys at all, rather than keys with null values.
    EXPECT_EQ(outboxSince(mark),
              (std::vector<StockOutboxRecord>{record("product_imeis", "insert", added.id,
                                                jsonObject({{"id", added.id},
                                                            {"product_id", "p1"},
                                                            {"imei", "N1"},
                                                            {"status", "available"},
                                                            {"updated_at", payloadDateText(clockTime)}}))}));
    EXPECT_EQ(imeis().addImeis({QStringLiteral(" ")}, QStringLiteral("p1")).added, 0);
}

TEST_F(ImeiTest, MarkSoldClaimsAllOrRaisesWithTheCounts)
{
    const QStringList ids = registerUnits({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // B is sold to another invoice first, so the claim on all three below finds only A and C
    // available: 2 of 3.
    imeis().markSold({ids[1]}, QStringLiteral("inv-other"), QStringLiteral("INV-1"));

    const qint64 mark = outboxMark();
    try {
        // The exception has to leave the transaction's lambda for the rollback to happen, which is
        // why the catch stands outside the transaction.
        db().transaction([&] { imeis().markSold(ids, QStringLiteral("inv-new"), QStringLiteral("INV-2")); });
        FAIL() << "a unit sold elsewhere was claimed";
    } catch (const ImeiUnavailableException& error) {
        EXPECT_EQ(error.requestedCount(), 3);
        EXPECT_EQ(error.availableCount(), 2);
        EXPECT_EQ(
            error.message(),
            QString::fromUtf8("Some selected IMEI were just sold elsewhere (2 of 3 still available) \u2014 reselect them."));
    }
    // The caller's rollback leaves none of the three with the new invoice.
    EXPECT_TRUE(imeis().forReference(QStringLiteral("inv-new")).empty());
    EXPECT_EQ(byId(ids[0]).status, QStringLiteral("available"));
    EXPECT_EQ(byId(ids[1]).referenceId, QStringLiteral("inv-other"));
    // Outbox records roll back together with the rows, so a failed claim queues nothing.
    EXPECT_EQ(imeiRecordsSince(mark), 0);

    struct Case {
        const char* name;
        QStringList ids;
        bool claims;
    };
    const Case cases[] = {
        {"nothing chosen claims nothing", {}, true},
        {"a unit already sold to the same document passes", {ids[1]}, true},
        {"an id without a row fails", {QStringLiteral("ghost")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mark for each case keeps the records of one case out of the count of the next.
        const qint64 before = outboxMark();
        bool claimed = true;
        try {
            db().transaction([&] { imeis().markSold(c.ids, QStringLiteral("inv-other"), QStringLiteral("INV-1")); });
        } catch (const ImeiUnavailableException&) {
            claimed = false;
        }
        EXPECT_EQ(claimed, c.claims);
        // Claiming a unit its own document already holds still queues a record for it, so the
        // second case expects 1 and the empty one 0.
        EXPECT_EQ(imeiRecordsSince(before), c.claims ? c.ids.size() : 0);
    }
}

TEST_F(ImeiTest, ClaimsCarryTheWholeRowAndTheReferenceTypeGiven)
{
    const QStringList ids = registerUnits({QStringLiteral("A"), QStringLiteral("B")});
    const qint64 mark = outboxMark();
    // Without a fourth argument the reference type is sales_invoice; the next call overrides it.
    imeis().markSold({ids[0]}, QStringLiteral("inv-1"), QStringLiteral("INV-1"));
    imeis().markSold({ids[1]}, QStringLiteral("ret-1"), QStringLiteral("RET-1"), QStringLiteral("sales_return"));
    EXPECT_EQ(byId(ids[0]).referenceType, QStringLiteral("sales_invoice"));
    EXPECT_EQ(byId(ids[1]).referenceType, QStringLiteral("sales_return"));
    const ProductImei sold = byId(ids[1]);
    // The last record belongs to B, claimed second. It repeats unchanged columns such as
    // product_id and imei next to the new status and references.
    EXPECT_EQ(outboxSince(mark).back(),
              record("product_imeis", "update", sold.id,
                     jsonObject({{"id", sold.id},
                                 {"product_id", "p1"},
                                 {"imei", "B"},
                                 {"status", "sold"},
                                 {"reference_type", "sales_return"},
                                 {"reference_id", "ret-1"},
                                 {"reference_no", "RET-1"},
                                 {"updated_at", payloadDateText(clockTime)}})));
}

TEST_F(ImeiTest, DocumentsMoveUnitsBetweenStates)
{
    const QStringList ids = registerUnits({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    imeis().markSold(ids, QStringLiteral("inv-1"), QStringLiteral("INV-1"));
    imeis().markDamaged(ids[2], QStringLiteral("dropped"));

    // A return takes back the sold units it names; the damaged one stays damaged.
    qint64 mark = outboxMark();
    imeis().returnToStock({ids[0], ids[2]}, QStringLiteral("ret-1"), QStringLiteral("RET-1"));
    // Two units are named, but C is damaged and gets skipped without an error, so only A is
    // written.
    EXPECT_EQ(imeiRecordsSince(mark), 1);
    EXPECT_EQ(byId(ids[0]).status, QStringLiteral("available"));
    EXPECT_EQ(byId(ids[0]).referenceType, QStringLiteral("sales_return"));
    EXPECT_EQ(byId(ids[2]).status, QStringLiteral("damaged"));
    EXPECT_EQ(byId(ids[2]).referenceId, QStringLiteral("inv-1")); // damage keeps the sale it came from
    EXPECT_EQ(byId(ids[2]).referenceNo, QStringLiteral("dropped"));

    // Cancelling the return gives the unit back to the invoice.
    imeis().restoreSoldForReturn(QStringLiteral("inv-1"), QStringLiteral("INV-1"), QStringLiteral("ret-1"));
    EXPECT_EQ(byId(ids[0]).status, QStringLiteral("sold"));
    EXPECT_EQ(byId(ids[0]).referenceId, QStringLiteral("inv-1"));

    // Reversing the sale releases what it still holds, all references cleared.
    mark = outboxMark();
    imeis().releaseForReference(QStringLiteral("inv-1"));
    // A was restored to inv-1 and B never left it, which makes two. C still carries inv-1 as its
    // reference, but as a damaged unit it isn't released.
    EXPECT_EQ(imeiRecordsSince(mark), 2);
    for (const QString& id : {ids[0], ids[1]}) {
        const ProductImei row = byId(id);
        EXPECT_EQ(row.status, QStringLiteral("available"));
        EXPECT_EQ(row.referenceType, std::nullopt);
        EXPECT_EQ(row.referenceId, std::nullopt);
        EXPECT_EQ(row.referenceNo, std::nullopt);
    }
    mark = outboxMark();
    // Three calls with nothing to do: the invoice holds no sold unit any more, the list of ids is
    // empty, and no unit refers to ret-none.
    imeis().releaseForReference(QStringLiteral("inv-1"));
    imeis().returnToStock({}, QStringLiteral("ret-2"), QStringLiteral("RET-2"));
    imeis().restoreSoldForReturn(QStringLiteral("inv-1"), QString(), QStringLiteral("ret-none"));
    EXPECT_EQ(imeiRecordsSince(mark), 0);

    // A unit returned and sold again elsewhere stays with its new sale.
    imeis().markSold({ids[1]}, QStringLiteral("inv-2"), QStringLiteral("INV-2"));
    imeis().returnToStock({ids[1]}, QStringLiteral("ret-3"), QStringLiteral("RET-3"));
    imeis().markSold({ids[1]}, QStringLiteral("inv-3"), QStringLiteral("INV-3"));
    imeis().restoreSoldForReturn(QStringLiteral("inv-2"), QStringLiteral("INV-2"), QStringLiteral("ret-3"));
    // The sale to inv-3 replaced ret-3 as the unit's reference, so cancelling ret-3 finds no unit
    // to give back to inv-2.
    EXPECT_EQ(byId(ids[1]).referenceId, QStringLiteral("inv-3"));
}

TEST_F(ImeiTest, MaintenanceKeepsToTheTenantsOwnUnits)
{
    const QStringList ids = registerUnits({QStringLiteral("A"), QStringLiteral("B")});
    // Inserted through the table because the service here works for the fixture's tenant only.
    db().productImeis().insert(ProductImeisCompanion::insert(QStringLiteral("foreign"), QStringLiteral("tenant-b"),
                                                             QStringLiteral("px"), QStringLiteral("Z")));
    imeis().markSold({ids[1]}, QStringLiteral("inv-1"), QStringLiteral("INV-1"));

    struct Rename {
        const char* name;
        QString id;
        const char* text;
        bool renamed;
    };
    // The cases run on one unit in sequence. Both refusals leave it as A, "a" is its own number
    // once normalized and still counts as a rename, and "z" finally makes it Z.
    const Rename renames[] = {
        {"to a blank text", ids[0], "  ", false},
        {"to another unit's number", ids[0], " b ", false},
        {"to its own number", ids[0], "a", true},
        {"to a number only another tenant holds", ids[0], "z", true},
    };
    for (const Rename& r : renames) {
        SCOPED_TRACE(r.name);
        const qint64 mark = outboxMark();
        EXPECT_EQ(imeis().renameImei(r.id, QString::fromLatin1(r.text)), r.renamed);
        EXPECT_EQ(imeiRecordsSince(mark), r.renamed ? 1 : 0);
    }
    EXPECT_EQ(byId(ids[0]).imei, QStringLiteral("Z"));

    const qint64 mark = outboxMark();
    // For another tenant's unit these calls do nothing and don't throw, whereas deleting the
    // tenant's own sold unit raises.
    imeis().markDamaged(QStringLiteral("foreign"), std::nullopt);
    imeis().deleteImei(QStringLiteral("foreign"));
    EXPECT_EQ(byId(QStringLiteral("foreign")).status, QStringLiteral("available"));
    EXPECT_THROW(imeis().deleteImei(ids[1]), DomainException);
    EXPECT_EQ(byId(ids[1]).status, QStringLiteral("sold"));
    EXPECT_EQ(imeiRecordsSince(mark), 0);

    imeis().markDamaged(ids[0], std::nullopt);
    EXPECT_EQ(byId(ids[0]).referenceNo, std::nullopt);
    imeis().deleteImei(ids[0]);
    EXPECT_EQ(db().productImeis().findByKey(ids[0]), std::nullopt);
    // A delete record carries the id alone, since the row is gone.
    EXPECT_EQ(outboxSince(mark).back(), record("product_imeis", "delete", ids[0], jsonObject({{"id", ids[0]}})));
}

TEST_F(ImeiTest, ListsAndTheLiveViewComeInTheirOrder)
{
    const QStringList ids = registerUnits({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    std::vector<QString> availableOrder;
    for (const ProductImei& row : imeis().availableFor(QStringLiteral("p1")))
        availableOrder.push_back(row.imei);
    EXPECT_EQ(availableOrder, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // Declared before the watch, so it still exists when the watch is destroyed; the callback
    // holds a reference to it.
    std::vector<std::vector<QString>> deliveries;
    const auto watch
        = imeis().watchByStatus({QStringLiteral("sold"), QStringLiteral("damaged")}, [&](const std::vector<ProductImei>& rows) {
              std::vector<QString> numbers;
              for (const ProductImei& row : rows)
                  numbers.push_back(row.imei);
              deliveries.push_back(numbers);
          });
    // The clock moves before each change because the view puts the latest change first; with equal
    // times the order would prove nothing.
    clockTime = clockTime.addSecs(10);
    imeis().markSold({ids[0]}, QStringLiteral("inv-1"), QStringLiteral("INV-1"));
    clockTime = clockTime.addSecs(10);
    imeis().markDamaged(ids[2], QStringLiteral("cracked"));
    // One delivery comes at the start, with no matching rows, and one after each of the two
    // changes. The assertion also guards the indexing below.
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_TRUE(deliveries[0].empty());
    EXPECT_EQ(deliveries[1], (std::vector<QString>{QStringLiteral("A")}));
    EXPECT_EQ(deliveries[2], (std::vector<QString>{QStringLiteral("C"), QStringLiteral("A")}));
}

} // namespace
