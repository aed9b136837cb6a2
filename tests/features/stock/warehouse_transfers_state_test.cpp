/*
 * Checks the state behind the warehouse transfers screen without widgets, against the fixture's
 * database. Two tests cover static helpers for the transfer number and the status. The list tests
 * store transfers, set filters, load and compare ids in order. The form tests receive stock, fill
 * the form through formWith(), create or cancel, then look at the outcome, the stored rows, the
 * stock of both warehouses and what the state offers next. Quantities are stored in base pieces
 * and shown in the line's unit, and many of the expected figures rest on that.
 */
#include "features/stock/warehouse_transfers_state.h"
#include "stock_screen_fixture.h"

#include <cmath>

namespace {

const QString w1 = QStringLiteral("w1");
const QString w2 = QStringLiteral("w2");
const QString w3 = QStringLiteral("w3");

// Keeps the order of the rows, so a comparison with the result checks the sorting as well as the
// selection.
QStringList idsOf(const QList<TransferListRow>& rows)
{
    QStringList ids;
    for (const TransferListRow& row : rows)
        ids.append(row.transfer.id);
    return ids;
}

class TransfersStateTest : public StockScreenTest {
protected:
    // Product p1 comes in boxes of 12 pieces and is the one most tests move. Further products are
    // added before opened(), so that they are stored when init() runs.
    void SetUp() override
    {
        StockScreenTest::SetUp();
        addUnitProduct(QStringLiteral("p1"), QStringLiteral("Soap"), QStringLiteral("box"), 12, QStringLiteral("SP-1"));
    }
    // The fixed time becomes the date of the transfer form, which keeps results independent of the
    // day the tests run. A second call replaces the state and ends the earlier reference.
    WarehouseTransfersState& opened()
    {
        m_state = std::make_unique<WarehouseTransfersState>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        m_state->init(db());
        return *m_state;
    }
    // The form set for w1 to w2 with one line of the product in its first (largest) unit.
    WarehouseTransfersState& formWith(const QString& productId, const QString& qtyText)
    {
        WarehouseTransfersState& s = opened();
        s.openCreate();
        s.setSource(db(), w1);
        s.setDestination(w2);
        // The product is dereferenced unchecked, so the id must be one the state already knows.
        s.addItem(db(), *s.productById(productId));
        EXPECT_TRUE(s.setLineQtyText(0, qtyText));
        return s;
    }
    // Tries to create the transfer with every permission granted; the test for refused rights
    // passes its own callback instead.
    TransferActionOutcome create(WarehouseTransfersState& s)
    {
        return s.createTransfer(
            db(), tenant, [](PermAction) { return true; }, clock);
    }
    std::unique_ptr<WarehouseTransfersState> m_state;
};

TEST(TransferNumber, DateDigitsAndTheIdsFirstSixCharactersInCapitals)
{
    struct Case {
        const char* id;
        QDate day;
        const char* expected;
    };
    // The day comes from the transfer date and the time of 15:30 leaves no trace. An id shorter
    // than six characters is used whole, without padding: "abc" gives ABC.
    const Case cases[] = {
        {"3f2a9c71-0d1e-4b5a-9c3e-000000000001", QDate(2024, 3, 5), "TR-20240305-3F2A9C"},
        {"abc", QDate(2023, 12, 1), "TR-20231201-ABC"},
    };
    for (const Case& c : cases) {
        WarehouseTransfer t;
        t.id = QString::fromLatin1(c.id);
        t.transferDate = QDateTime(c.day, QTime(15, 30));
        EXPECT_EQ(WarehouseTransfersState::transferNo(t), QString::fromLatin1(c.expected)) << c.id;
    }
}

TEST(TransferStatus, KnownStatusesHaveTheirColoursAndOthersShowThemselvesMuted)
{
    struct Case {
        const char* status;
        const char* colour;
        const char* label;
    };
    // An empty colour means the status has none of its own. An unknown status such as on_hold gets
    // that too, and its raw text serves as the label, so a new value in the database still shows
    // something.
    const Case cases[] = {{"completed", "#10B981", "Completed"},
                          {"cancelled", "", "Cancelled"},
                          {"pending", "#F59E0B", "Pending"},
                          {"on_hold", "", "on_hold"}};
    for (const Case& c : cases) {
        const TransferStatusMeta meta = WarehouseTransfersState::statusMeta(QString::fromLatin1(c.status));
        EXPECT_EQ(meta.colour, QString::fromLatin1(c.colour)) << c.status;
        EXPECT_EQ(meta.label, QString::fromLatin1(c.label)) << c.status;
    }
}

TEST_F(TransfersStateTest, DateFiltersTakeTheWholeDayAtBothEnds)
{
    // The four times sit one second either side of the two edges of 5 March. A filter to the 5th
    // must therefore reach 23:59:59 and stop before the next midnight, and one from the 5th must
    // include 00:00:00.
    addTransfer(QStringLiteral("before"), w1, w2, QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)));
    addTransfer(QStringLiteral("first"), w1, w2, QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)));
    addTransfer(QStringLiteral("last"), w1, w2, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    addTransfer(QStringLiteral("after"), w1, w2, QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0)));
    struct Case {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
        QStringList expected; // newest first
    };
    const QDate fifth(2024, 3, 5);
    const Case cases[] = {
        {"no dates", std::nullopt, std::nullopt, {"after", "last", "first", "before"}},
        {"to the 5th keeps 23:59:59 and drops the 6th at midnight", std::nullopt, fifth, {"last", "first", "before"}},
        {"from the 5th keeps midnight", fifth, std::nullopt, {"after", "last", "first"}},
        {"one day", fifth, fifth, {"last", "first"}},
    };
    WarehouseTransfersState& s = opened();
    for (const Case& c : cases) {
        // Both ends are set for each case, even to nothing, because one state serves them all and
        // would otherwise keep the dates of the case before.
        s.setFilterFrom(c.from);
        s.setFilterTo(c.to);
        s.loadTransfers(db());
        EXPECT_EQ(idsOf(s.rows()), c.expected) << c.name;
    }
}

TEST_F(TransfersStateTest, TheWarehouseFilterKeepsTransfersInBothDirections)
{
    addTransfer(QStringLiteral("out"), w1, w2, QDateTime(QDate(2026, 1, 3), QTime(9, 0)));
    addTransfer(QStringLiteral("elsewhere"), w2, w3, QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    addTransfer(QStringLiteral("in"), w3, w1, QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    WarehouseTransfersState& s = opened();
    // The warehouse matches as source or as destination: "out" leaves w1, "in" arrives there, and
    // "elsewhere" touches it at neither end.
    s.setFilterWarehouseId(w1);
    s.loadTransfers(db());
    EXPECT_EQ(idsOf(s.rows()), (QStringList{"out", "in"}));
    ASSERT_EQ(s.rows().size(), 2);
    EXPECT_EQ(s.rows()[1].fromName, QStringLiteral("Store w3"));
    EXPECT_EQ(s.rows()[1].toName, QStringLiteral("Store w1"));
}

TEST_F(TransfersStateTest, FiltersApplyOnlyWhenAskedAndResetClearsAllFour)
{
    // Transfers t00 to t19 fall on 1 to 20 January, so newest first the first page of 15 runs from
    // t19 to t05 and the second holds t04 to t00. Only t00 is pending.
    for (int i = 0; i < 20; ++i)
        addTransfer(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? w1 : w2, w3,
                    QDateTime(QDate(2026, 1, 1 + i), QTime(9, 0)),
                    i == 0 ? QStringLiteral("pending") : QStringLiteral("completed"));
    // Two lines of the same product: the row must count lines, 2, and not products or pieces.
    addTransferItem(QStringLiteral("t05"), QStringLiteral("p1"), 2, std::nullopt, 0);
    addTransferItem(QStringLiteral("t05"), QStringLiteral("p1"), 3, std::nullopt, 0);
    WarehouseTransfersState& s = opened();
    ASSERT_EQ(s.paged().total, 20);
    ASSERT_EQ(s.rows().size(), 15) << "one page is read";
    const auto t05
        = std::find_if(s.rows().cbegin(), s.rows().cend(), [](const TransferListRow& r) { return r.transfer.id == u"t05"; });
    ASSERT_NE(t05, s.rows().cend());
    EXPECT_EQ(t05->itemCount, 2);
    s.setPage(1);
    s.loadPage(db());
    EXPECT_EQ(s.rows().size(), 5);
    EXPECT_EQ(s.rows().constLast().transfer.id, QStringLiteral("t00"));

    // Setting a filter only notes the choice. loadPage() goes on reading with the filters last
    // applied, while loadTransfers() applies the new ones and returns to page 0, as a shorter list
    // may not have the current page.
    s.setFilterStatus(QStringLiteral("pending"));
    s.loadPage(db());
    EXPECT_EQ(s.paged().total, 20) << "choosing a status without apply leaves the list";
    EXPECT_EQ(s.page(), 1);
    s.loadTransfers(db());
    EXPECT_EQ(idsOf(s.rows()), QStringList{"t00"});
    EXPECT_EQ(s.page(), 0);

    s.setFilterFrom(QDate(2026, 1, 5));
    s.setFilterTo(QDate(2026, 1, 6));
    s.setFilterWarehouseId(w1);
    // resetFilters() also reads the list again, so no separate load is needed before the total is
    // back at 20.
    s.resetFilters(db());
    EXPECT_FALSE(s.filterFrom() || s.filterTo() || s.filterWarehouseId() || s.filterStatus());
    EXPECT_EQ(s.paged().total, 20);
    EXPECT_EQ(s.page(), 0);
}

// A page is read with every applied filter in the query: its rows newest first, the total over
// every page, a page past the end settling on the last, and each row's lines counted.
TEST_F(TransfersStateTest, APageIsReadWithTheAppliedFiltersInTheQuery)
{
    // The expected figures follow from the number i. Multiples of 3 go from w3 to w1, which makes
    // 13, and the others from w1 to w2. Multiples of 5 are cancelled, 8 in all, and only 15 and 30
    // are both. A transfer has i % 4 lines, so some have none.
    for (int i = 1; i <= 40; ++i) {
        const QString id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        addTransfer(id, i % 3 == 0 ? w3 : w1, i % 3 == 0 ? w1 : w2, QDateTime(QDate(2026, 1, 1), QTime(9, 0)).addDays(i),
                    i % 5 == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"));
        for (int line = 0; line < i % 4; ++line)
            addTransferItem(id, QStringLiteral("p1"), 1, std::nullopt, 0);
    }
    struct Case {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
        std::optional<QString> warehouse;
        std::optional<QString> status;
        int pageAsked;
        int page;
        QStringList first; // the page's first rows
        int rows;
        int total;
    };
    const QDate day10 = QDate(2026, 1, 11); // the date of t10
    // With 15 rows to a page, 40 transfers fill pages 0 to 2 and the last holds 10, t10 down to
    // t01; asking for page 7 ends there. Every transfer touches w1 at one end, so that filter
    // still finds 40, and its third page is right only if both directions are sorted together
    // before the page is cut.
    const Case cases[] = {
        {"no filter", {}, {}, {}, {}, 0, 0, {"t40", "t39"}, 15, 40},
        {"the third page", {}, {}, {}, {}, 2, 2, {"t10", "t09"}, 10, 40},
        {"past the end settles on the last", {}, {}, {}, {}, 7, 2, {"t10"}, 10, 40},
        {"a status", {}, {}, {}, QStringLiteral("cancelled"), 0, 0, {"t40", "t35"}, 8, 8},
        {"a warehouse at either end", {}, {}, w3, {}, 0, 0, {"t39", "t36"}, 13, 13},
        {"the warehouse and the status", {}, {}, w3, QStringLiteral("cancelled"), 0, 0, {"t30", "t15"}, 2, 2},
        {"out of and into one warehouse, merged over pages", {}, {}, w1, {}, 2, 2, {"t10", "t09", "t08"}, 10, 40},
        {"a range of days", day10, day10.addDays(2), {}, {}, 0, 0, {"t12", "t11", "t10"}, 3, 3},
        {"nothing", {}, {}, QStringLiteral("elsewhere"), {}, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarehouseTransfersState s(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        s.setFilterFrom(c.from);
        s.setFilterTo(c.to);
        s.setFilterWarehouseId(c.warehouse);
        s.setFilterStatus(c.status);
        s.loadTransfers(db());
        // The page is asked for after loadTransfers(), which would otherwise set it back to 0.
        s.setPage(c.pageAsked);
        s.loadPage(db());
        EXPECT_EQ(s.page(), c.page);
        EXPECT_EQ(s.paged().total, c.total);
        EXPECT_EQ(s.rows().size(), c.rows);
        EXPECT_EQ(idsOf(s.rows()).mid(0, c.first.size()), c.first);
        // The number in the id gives the expected count: t07 has 7 % 4 = 3 lines.
        for (const TransferListRow& row : s.rows())
            EXPECT_EQ(row.itemCount, row.transfer.id.mid(1).toInt() % 4) << row.transfer.id.toStdString();
    }
}

TEST_F(TransfersStateTest, ATransferWithTheWarehouseAtBothEndsIsListedAndCountedOnce)
{
    // This transfer satisfies the filter through its source and through its destination, so
    // looking up the two ends separately would list and count it twice.
    addTransfer(QStringLiteral("self"), w2, w2, QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    addTransfer(QStringLiteral("out"), w2, w3, QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    WarehouseTransfersState& s = opened();
    s.setFilterWarehouseId(w2);
    s.loadTransfers(db());
    EXPECT_EQ(idsOf(s.rows()), (QStringList{"self", "out"}));
    EXPECT_EQ(s.paged().total, 2);
}

TEST_F(TransfersStateTest, DetailShowsEachLineInItsOwnUnit)
{
    addUnitProduct(QStringLiteral("p2"), QStringLiteral("Milk"), QStringLiteral("carton"), 24);
    addTransfer(QStringLiteral("t1"), w1, w2, QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    // Three ways to find a line's unit. The first line carries its own: 30 pieces in boxes of 12
    // are 2.5. The second has none and falls back on the product's carton: 48 / 24 = 2. The third
    // names a product that does not exist, so it shows the id as name and the stored 7 undivided,
    // without a unit, even though a factor of 12 was saved.
    addTransferItem(QStringLiteral("t1"), QStringLiteral("p1"), 30, QStringLiteral("box"), 12);
    addTransferItem(QStringLiteral("t1"), QStringLiteral("p2"), 48, std::nullopt, 0);
    addTransferItem(QStringLiteral("t1"), QStringLiteral("gone"), 7, QStringLiteral("box"), 12);
    WarehouseTransfersState& s = opened();
    s.loadDetail(db(), *db().warehouseTransfers().findByKey(QStringLiteral("t1")));
    ASSERT_EQ(s.detailItems().size(), 3);
    struct Expected {
        const char* name;
        const char* code;
        double qty;
        const char* unit;
    };
    const Expected expected[] = {{"Soap", "SP-1", 2.5, "Box"}, {"Milk", "", 2.0, "Carton"}, {"gone", "", 7.0, ""}};
    for (int i = 0; i < 3; ++i) {
        const TransferDetailItem& item = s.detailItems()[i];
        EXPECT_EQ(item.name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(item.code, QString::fromLatin1(expected[i].code));
        EXPECT_DOUBLE_EQ(item.qty, expected[i].qty) << expected[i].name;
        EXPECT_EQ(item.unit, QString::fromLatin1(expected[i].unit));
    }
    EXPECT_TRUE(s.selected() && s.selected()->id == u"t1");
    EXPECT_TRUE(s.cancellable());
}

TEST_F(TransfersStateTest, TwoBoxesOfTwelveStoreAndMoveTwentyFourPieces)
{
    // 30 pieces are enough for the 2 boxes, 24 pieces, that the form asks for; 6 stay in w1.
    receive(QStringLiteral("p1"), w1, 30, 2, 1);
    WarehouseTransfersState& s = formWith(QStringLiteral("p1"), QStringLiteral("2"));
    ASSERT_TRUE(s.lines()[0].unit);
    EXPECT_EQ(s.lines()[0].unit->unitId, QStringLiteral("box")) << "the largest unit comes first";
    EXPECT_DOUBLE_EQ(s.baseQtyOf(s.lines()[0]), 24);
    EXPECT_EQ(create(s).kind, TransferActionOutcome::Kind::done);

    const auto items = db().warehouseTransferItems().select();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].quantity, 24);
    // The factor is stored with the line, so the 24 pieces can be shown as 2 boxes again, as the
    // detail check below expects.
    EXPECT_DOUBLE_EQ(items[0].unitFactor, 12);
    EXPECT_EQ(items[0].unitId, QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(warehouseQty(QStringLiteral("p1"), w1), 6);
    EXPECT_DOUBLE_EQ(warehouseQty(QStringLiteral("p1"), w2), 24);

    // The form is empty again but keeps its date, and the new transfer is shown.
    EXPECT_FALSE(s.creating());
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_FALSE(s.sourceWarehouseId() || s.destinationWarehouseId());
    EXPECT_EQ(s.transferDate(), QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    ASSERT_TRUE(s.selected());
    // The new transfer is selected and its lines loaded by createTransfer() itself; the test makes
    // no load call of its own.
    EXPECT_EQ(s.selected()->id, items[0].transferId);
    ASSERT_EQ(s.detailItems().size(), 1);
    EXPECT_DOUBLE_EQ(s.detailItems()[0].qty, 2);
    EXPECT_EQ(s.rows().size(), 1);
}

TEST_F(TransfersStateTest, AvailableIsTheSourceStockInTheLineUnitOrNothingWithoutAStockRow)
{
    addUnitProduct(QStringLiteral("p2"), QStringLiteral("Milk"));
    receive(QStringLiteral("p1"), w1, 10, 2, 1);
    WarehouseTransfersState& s = opened();
    s.setSource(db(), w1);
    s.addItem(db(), *s.productById(QStringLiteral("p1")));
    s.addItem(db(), *s.productById(QStringLiteral("p2")));
    // The 10 pieces are given in the line's unit, 10 / 12 = 0.83 boxes. After the switch to the
    // last option, the single piece, the same stock reads 10. A product never received has no
    // stock row, and that is reported as no value, not as 0.
    const auto boxes = s.availableIn(s.lines()[0]);
    ASSERT_TRUE(boxes);
    EXPECT_EQ(QString::number(*boxes, 'f', 2), QStringLiteral("0.83"));
    EXPECT_FALSE(s.availableIn(s.lines()[1])) << "no stock row: shown as —";
    s.setLineUnit(0, s.lines()[0].options.last());
    EXPECT_DOUBLE_EQ(*s.availableIn(s.lines()[0]), 10);
    s.setSource(db(), w2);
    EXPECT_FALSE(s.availableIn(s.lines()[0])) << "a new source drops the old stock";
}

TEST_F(TransfersStateTest, OnlyAFiniteQuantityAboveZeroChangesALine)
{
    WarehouseTransfersState& s = opened();
    s.addItem(db(), *s.productById(QStringLiteral("p1")));
    // A line starts with a quantity of 1, and refused text must leave it there. The values nan and
    // inf parse as numbers in many converters, and 1e999 is too large for a double, so a check for
    // "above zero" alone would let infinity through.
    for (const char* text : {"0", "-1", "abc", "", "  ", "nan", "inf", "-inf", "1e999"}) {
        EXPECT_FALSE(s.setLineQtyText(0, QString::fromLatin1(text))) << text;
        EXPECT_DOUBLE_EQ(s.lines()[0].qty, 1.0) << text;
    }
    EXPECT_TRUE(s.setLineQtyText(0, QStringLiteral("2.5")));
    EXPECT_DOUBLE_EQ(s.lines()[0].qty, 2.5);
}

TEST_F(TransfersStateTest, SearchMatchesAnyTextFieldAsTypedAndStopsAtEight)
{
    for (int i = 0; i < 10; ++i)
        addUnitProduct(QStringLiteral("b%1").arg(i), QStringLiteral("Box item %1").arg(i));
    addUnitProduct(QStringLiteral("c1"), QStringLiteral("Boxes"), std::nullopt, 1, QStringLiteral("SKU-77"));
    WarehouseTransfersState& s = opened();
    // Upper or lower case does not matter, but the blank does: "BOX " is found in "Box item 0" and
    // not in "Boxes". Ten products match and eight are returned.
    s.setSearchText(QStringLiteral("BOX "));
    EXPECT_EQ(s.searchResults().size(), 8) << "a trailing blank takes part, and at most eight";
    for (const Product& p : s.searchResults())
        EXPECT_TRUE(p.nameEn.startsWith(QStringLiteral("Box item"))) << p.nameEn.toStdString();
    // Part of the product code is enough for a match; the name "Boxes" does not contain this text.
    s.setSearchText(QStringLiteral("sku-7"));
    ASSERT_EQ(s.searchResults().size(), 1);
    EXPECT_EQ(s.searchResults()[0].id, QStringLiteral("c1"));
    s.setSearchText(QStringLiteral("   "));
    EXPECT_TRUE(s.searchResults().isEmpty());

    s.setSearchText(QStringLiteral("soap"));
    s.addItem(db(), s.searchResults()[0]);
    EXPECT_TRUE(s.searchText().isEmpty());
    s.setSearchText(QStringLiteral("soap"));
    // Adding a product clears the search only when it makes a new line. The second time the line
    // already exists, so nothing is added and the text and its results are left alone.
    s.addItem(db(), s.searchResults()[0]);
    EXPECT_EQ(s.lines().size(), 1) << "the same product twice leaves one line";
    EXPECT_EQ(s.searchResults().size(), 1) << "and the results stay";
}

TEST_F(TransfersStateTest, AShortSourceFailsWithTheEngineTextAndKeepsTheForm)
{
    receive(QStringLiteral("p1"), w1, 10, 2, 1);
    WarehouseTransfersState& s = formWith(QStringLiteral("p1"), QStringLiteral("2"));
    s.setNotes(QStringLiteral("for the shop"));
    const TransferActionOutcome outcome = create(s);
    EXPECT_EQ(outcome.kind, TransferActionOutcome::Kind::failed);
    // The message gives base pieces, not the 2 boxes typed: 24 requested, 10 available. Only the
    // start is compared, so the text may go on after it.
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Not enough stock for \"Soap\": requested 24.00, available 10.00.")))
        << outcome.error.toStdString();
    // A failure must leave neither the transfer nor its lines behind, so both tables are checked.
    // The form and its notes stay, and the user can correct the quantity and try again.
    EXPECT_EQ(db().warehouseTransfers().count(), 0);
    EXPECT_EQ(db().warehouseTransferItems().count(), 0);
    EXPECT_FALSE(s.saving());
    EXPECT_TRUE(s.creating());
    EXPECT_EQ(s.lines().size(), 1);
    EXPECT_EQ(s.notes(), QStringLiteral("for the shop"));
}

TEST_F(TransfersStateTest, IncompleteFormsAndRefusedRightsWriteNothing)
{
    receive(QStringLiteral("p1"), w1, 30, 2, 1);
    // There is stock for this one box, so a shortage cannot be what stops the transfer. The
    // refusal leaves the form filled, and the second half of the test goes on with it.
    WarehouseTransfersState& s = formWith(QStringLiteral("p1"), QStringLiteral("1"));
    EXPECT_EQ(s.createTransfer(
                   db(), tenant, [](PermAction) { return false; }, clock)
                  .kind,
              TransferActionOutcome::Kind::refused);
    s.setSource(db(), w2); // the destination already chosen
    EXPECT_TRUE(s.canCreate()) << "both set, so the button stays enabled";
    // canCreate() only asks whether both warehouses are set. That they differ is checked in
    // createTransfer(), which skips the work without an error text when source and destination are
    // both w2.
    EXPECT_EQ(create(s).kind, TransferActionOutcome::Kind::skipped);
    EXPECT_EQ(db().warehouseTransfers().count(), 0);
    const QList<Warehouse> choices = s.destinationChoices();
    EXPECT_EQ(choices.size(), 2);
    EXPECT_TRUE(std::none_of(choices.cbegin(), choices.cend(), [](const Warehouse& w) { return w.id == u"w2"; }))
        << "the destination list never offers the source";
}

TEST_F(TransfersStateTest, CancelGivesTheGoodsBackAndShowsTheCancelledTransfer)
{
    receive(QStringLiteral("p1"), w1, 30, 2, 1);
    WarehouseTransfersState& s = formWith(QStringLiteral("p1"), QStringLiteral("2"));
    ASSERT_EQ(create(s).kind, TransferActionOutcome::Kind::done);
    ASSERT_TRUE(s.cancellable());
    // cancelTransfer() takes no id: it works on the selected transfer, which is the one just
    // created. The 24 pieces go back, so w1 rises from 6 to 30 and w2 falls to 0.
    EXPECT_EQ(s.cancelTransfer(db(), tenant, clock).kind, TransferActionOutcome::Kind::done);
    EXPECT_EQ(s.selected()->status, QStringLiteral("cancelled"));
    EXPECT_FALSE(s.cancellable()) << "a cancelled transfer offers no cancel";
    EXPECT_FALSE(s.cancelling());
    // The row in the list shows the new status too, without a load call from the test.
    EXPECT_EQ(s.rows()[0].transfer.status, QStringLiteral("cancelled"));
    EXPECT_DOUBLE_EQ(warehouseQty(QStringLiteral("p1"), w1), 30);
    EXPECT_DOUBLE_EQ(warehouseQty(QStringLiteral("p1"), w2), 0);
}

TEST_F(TransfersStateTest, CancelAfterTheGoodsWereSoldFailsAndTheTransferStaysCompleted)
{
    receive(QStringLiteral("p1"), w1, 30, 2, 1);
    WarehouseTransfersState& s = formWith(QStringLiteral("p1"), QStringLiteral("2"));
    ASSERT_EQ(create(s).kind, TransferActionOutcome::Kind::done);
    // Uses up the 24 pieces that arrived in w2. Cancelling has to take those same pieces out of w2
    // again, and with none left it fails with the same kind of stock message as a short source.
    engine().consumeStock(QStringLiteral("p1"), QStringLiteral("Soap"), 24, QStringLiteral("sales_invoice"), w2);
    const TransferActionOutcome outcome = s.cancelTransfer(db(), tenant, clock);
    EXPECT_EQ(outcome.kind, TransferActionOutcome::Kind::failed);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("requested 24.00, available 0.00"))) << outcome.error.toStdString();
    // Read from the database rather than from the state, to show that the stored status did not
    // change. The transfer can still be cancelled later, once the goods are back.
    EXPECT_EQ(db().warehouseTransfers().findByKey(s.selected()->id)->status, QStringLiteral("completed"));
    EXPECT_TRUE(s.cancellable());
    EXPECT_FALSE(s.cancelling());
}

} // namespace
