// The depot's kept day sums: after every kind of write (the service's saves, edits and deletes,
// ledger rows pulled, changed or removed behind it, another tenant's rows) they equal the sums
// taken again from the rows; the reader joins whole kept days with the rows of cut ones.
#include "database/depot_day_sums.h"
#include "depot_fixture.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace depot_day_sums_test {

// Each check reads the kept sums first and then has them built again from the rows. Both readings
// go through keptRows, so they can be compared as plain text.
class DepotDaySumsTest : public DepotTest {
protected:
    // The live buckets, figures to the micro-unit so a sum taken in another order compares equal.
    std::vector<std::string> keptRows()
    {
        // Buckets are chosen by their counts, not their amounts: a bucket emptied by a delete may
        // stay behind as a row of zeros that a recount would not make, while a free stock in has a
        // total of 0 and still counts. Rows of every tenant are read.
        std::vector<std::string> rows;
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT tenant_id, day, item_id, currency_id, in_count, printf('%.6f', in_qty), "
                                                     "printf('%.6f', in_total), printf('%.6f', in_base), printf('%.6f', in_unposted), "
                                                     "out_count, printf('%.6f', out_qty) FROM depot_day_sums "
                                                     "WHERE in_count <> 0 OR out_count <> 0 ORDER BY 1, 2, 3, 4"))
                                   .rows) {
            QStringList cells;
            for (const auto& cell : row)
                cells << cell.toText();
            // One bucket becomes one line of text, so a failed comparison prints the rows that
            // differ.
            rows.push_back(cells.join(u'|').toStdString());
        }
        // And the items' sums over every day, kept beside the days.
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT tenant_id, item_id, currency_id, in_count, printf('%.6f', in_qty), "
                                              "printf('%.6f', in_total), printf('%.6f', in_base), printf('%.6f', in_unposted), "
                                              "out_count, printf('%.6f', out_qty) FROM depot_item_sums "
                                              "WHERE in_count <> 0 OR out_count <> 0 ORDER BY 1, 2, 3"))
                 .rows) {
            // The leading word tells an item's row from a day's row in the joined list.
            QStringList cells{QStringLiteral("item")};
            for (const auto& cell : row)
                cells << cell.toText();
            rows.push_back(cells.join(u'|').toStdString());
        }
        return rows;
    }

    std::vector<std::string> recounted()
    {
        // Passing true has the sums built anew even though they exist. This overwrites the kept
        // ones, so keptRows has to be read before this is called.
        db().transaction([&] { ensureDepotDaySums(db(), true); });
        return keptRows();
    }

    QString ledgerIdOf(const QString& stockInId)
    {
        // The search is by reference alone, without the tenant, and takes the first match. It
        // gives a definite answer while the stock in has a single ledger row.
        return db()
            .customSelect(QStringLiteral("SELECT id FROM currency_ledger_entries WHERE reference_type = 'depot_in' AND reference_id = ?"),
                          {stockInId})
            .scalar()
            .toText();
    }
};

TEST_F(DepotDaySumsTest, KeptSumsEqualARecountAfterEveryKindOfWrite)
{
    // A case gets two fresh items, so a write can move a record from one to the other.
    struct Case {
        const char* name;
        std::function<void(const QString& item, const QString& other)> write;
    };
    // The cases reach the sums by different ways: through the service, through changes to the
    // ledger alone, and through rows inserted directly in the order a pull may bring them.
    const std::vector<Case> cases{
        {"saves in two currencies and an issue",
         [this](const QString& item, const QString&) {
             // The two stock ins share a day and an item but not a currency, so they fall into
             // separate buckets.
             service().saveStockIn(stockIn(item, 10, 5));
             service().saveStockIn(stockIn(item, 4, 2.5, usd));
             service().saveStockOut(stockOut(item, 3));
         }},
        {"an edit moving date, item, quantity and currency",
         [this](const QString& item, const QString& other) {
             const QString id = service().saveStockIn(stockIn(item, 10, 5));
             // Saving an entry that carries an existing id edits that record. Date, item and
             // currency are the keys of a bucket, so the edit has to take 10 units out of the old
             // bucket and put 7 into a new one.
             auto edit = stockIn(other, 7, 3, usd);
             edit.id = id;
             edit.entryDate = at(2025, 4, 9);
             service().saveStockIn(edit);
         }},
        {"deletes of a stock in and of a stock out",
         [this](const QString& item, const QString&) {
             // This stock in stays, so something is left to compare once the other two records are
             // gone.
             const QString kept = service().saveStockIn(stockIn(item, 2, 9));
             const QString gone = service().saveStockIn(stockIn(item, 10, 5));
             const QString out = service().saveStockOut(stockOut(item, 1));
             service().deleteStockIn(gone);
             service().deleteStockOut(out);
             (void)kept;
         }},
        {"a ledger row removed, changed and moved to another stock in by hand",
         [this](const QString& item, const QString& other) {
             const QString first = service().saveStockIn(stockIn(item, 10, 5));
             const QString second = service().saveStockIn(stockIn(other, 3, 4, usd));
             const QString third = service().saveStockIn(stockIn(item, 1, 1));
             // The stock in was posted at 10 × 5 = 50. Raising the ledger row to 61 must move the
             // base sum by 11 with no write to the stock in itself.
             db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET base_amount = 61 WHERE id = ?"),
                                    {ledgerIdOf(first)});
             // After this the first stock in has two ledger rows and the second none. The row of
             // the first was looked up before the move, while it was still the single match.
             db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET reference_id = ? WHERE id = ?"),
                                    {first, ledgerIdOf(second)});
             // Without its ledger row the third stock in has no posted value left and passes to
             // the unposted sum.
             db().customStatement(QStringLiteral("DELETE FROM currency_ledger_entries WHERE id = ?"), {ledgerIdOf(third)});
         }},
        {"rows pulled before their ledger row, and another tenant's",
         [this](const QString& item, const QString&) {
             // The stock in arrives first and counts as unposted at 6 × 2 = 12. The ledger row
             // inserted next has to move that amount to the base sum.
             db().depotStockIns().insert(DepotStockInsCompanion::insert(QStringLiteral("pulled"), tenant, at(2025, 5, 1),
                                                                          supplier, item, QStringLiteral("P-1"),
                                                                          QStringLiteral("box"), 6, 2));
             // The second row belongs to tenant-b but names this tenant's stock in. The kept sums
             // and the recount have to treat it alike.
             db().customStatement(
                 QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, "
                                "direction, exchange_rate_at_entry, base_amount, reference_type, reference_id) "
                                "VALUES ('l-pulled', ?, 'vendor', ?, ?, 12, 'credit', 1, 12, 'depot_in', 'pulled'), "
                                "('l-foreign', 'tenant-b', 'vendor', ?, ?, 99, 'credit', 1, 99, 'depot_in', 'pulled')"),
                 {tenant, supplier, afn, supplier, afn});
             // This one falls into a bucket of tenant-b, which keptRows shows beside those of the
             // signed-in tenant.
             db().depotStockOuts().insert(DepotStockOutsCompanion::insert(QStringLiteral("o-b"), QStringLiteral("tenant-b"),
                                                                            at(2025, 5, 2), item, 1.5, QStringLiteral("type-fuel")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the tables is itself a write the sums must follow: an amount left over from the
        // case before would stand in the kept rows and be missing from the recount.
        db().customStatement(QStringLiteral("DELETE FROM depot_stock_outs"));
        db().customStatement(QStringLiteral("DELETE FROM depot_stock_ins"));
        db().customStatement(QStringLiteral("DELETE FROM currency_ledger_entries"));
        const QString item = addItem(QStringLiteral("Paper ") + QString::fromLatin1(c.name));
        const QString other = addItem(QStringLiteral("Ink ") + QString::fromLatin1(c.name));
        c.write(item, other);
        // Read into a variable before recounted runs, since the recount replaces the rows this
        // reads.
        const std::vector<std::string> kept = keptRows();
        // Two empty lists would compare equal and prove nothing.
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(kept, recounted());
    }
}

TEST_F(DepotDaySumsTest, PostedStockInsCountAtTheirLedgerValueAndTheOthersRaw)
{
    const QString item = addItem(QStringLiteral("Paper"));
    // 4 × 25 USD posted at 0.5: base 50. A pulled one without a ledger row: 6 × 2 raw.
    service().saveStockIn(stockIn(item, 4, 25, usd));
    db().depotStockIns().insert(DepotStockInsCompanion::insert(QStringLiteral("pulled"), tenant, at(2025, 3, 5, 15), supplier, item,
                                                               QStringLiteral("P-1"), QStringLiteral("box"), 6, 2));
    service().saveStockOut(stockOut(item, 1));
    // With neither a start nor an end date, and no item given, the sums come back per item and
    // currency.
    const QList<DepotItemSums> sums = depotItemSumsBetween(db(), tenant, std::nullopt, std::nullopt);
    ASSERT_EQ(sums.size(), 2);
    // Ordered by item, then currency: the stock out and the base-currency stock in share "".
    EXPECT_EQ(sums[0], (DepotItemSums{item, QString(), 1, 6, 12, 0, 12, 1, 1}));
    // After the item and currency come the stock ins' count, quantity, total, base value and
    // unposted value, then the stock outs' count and quantity. The 100 is in USD and the 50 in
    // base money; nothing is unposted, as the service wrote the ledger row.
    EXPECT_EQ(sums[1], (DepotItemSums{item, usd, 1, 4, 100, 50, 0, 0, 0}));
    // 4 + 6 taken in, less 1 issued.
    EXPECT_DOUBLE_EQ(depotItemOnHand(db(), tenant, item), 9);
    // (50 + 12) / 10 a unit.
    EXPECT_DOUBLE_EQ(depotItemAvgBaseCost(db(), tenant, item), 6.2);
}

TEST_F(DepotDaySumsTest, CutDaysAreReadFromTheRowsAndWholeOnesFromTheSums)
{
    const QString item = addItem(QStringLiteral("Paper"));
    // Built in UTC, so the edges of a day do not depend on the time zone of the machine running
    // the test.
    const auto instant = [](int day, int hour, int minute) { return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC); };
    const auto secs = [&](int day, int hour, int minute) { return instant(day, hour, minute).toSecsSinceEpoch(); };
    // Three stock ins on each of three days, at 01:00, 13:10 and 23:50 UTC; the quantity names them.
    for (int day = 1; day <= 3; ++day)
        for (const auto& [hour, minute] : {std::pair{1, 0}, std::pair{13, 10}, std::pair{23, 50}}) {
            // The quantity is the day times 100 plus the hour, so 13:10 on day 2 gives 213.
            // Different rows add up to different sums, and a wrong total points to the row that
            // was missed or read twice.
            auto entry = stockIn(item, day * 100 + hour, 1);
            entry.entryDate = instant(day, hour, minute);
            service().saveStockIn(entry);
        }
    // Both ends are in seconds and belong to the window; nullopt leaves that side open.
    struct Window {
        const char* name;
        std::optional<qint64> from;
        std::optional<qint64> to;
        double qty;
        qint64 count;
    };
    // Cut at both ends, for example, takes 113 + 123 from the rows of day 1, 201 + 213 + 223 from
    // the kept sums of day 2 and 301 from the rows of day 3. Whole days exactly ends at 23:59:59
    // of day 2, one second before day 3.
    const std::vector<Window> windows{
        {"every date", std::nullopt, std::nullopt, 101 + 113 + 123 + 201 + 213 + 223 + 301 + 313 + 323, 9},
        {"inside one day", secs(2, 13, 5), secs(2, 13, 12), 213, 1},
        {"cut at both ends", secs(1, 13, 5), secs(3, 13, 5), 113 + 123 + 201 + 213 + 223 + 301, 6},
        {"both ends on a row", secs(2, 13, 10), secs(2, 23, 50), 213 + 223, 2},
        {"open start, cut end", std::nullopt, secs(2, 13, 12), 101 + 113 + 123 + 201 + 213, 5},
        {"cut start, open end", secs(3, 1, 5), std::nullopt, 313 + 323, 2},
        {"whole days exactly", secs(2, 0, 0), secs(3, 0, 0) - 1, 201 + 213 + 223, 3},
        {"from after to", secs(3, 0, 0), secs(2, 0, 0), 0, 0},
    };
    // Both levels of detail must agree on quantities, totals and counts.
    for (const DepotSumsDetail detail : {DepotSumsDetail::values, DepotSumsDetail::counts})
        for (const Window& w : windows) {
            SCOPED_TRACE(std::string(w.name) + (detail == DepotSumsDetail::counts ? " (counts)" : " (values)"));
            // The figures start at 0 and stay there when the reader returns no rows, as for the
            // window whose start lies after its end.
            double qty = 0;
            double total = 0;
            double base = 0;
            qint64 count = 0;
            for (const DepotItemSums& sums : depotItemSumsBetween(db(), tenant, w.from, w.to, std::nullopt, detail)) {
                qty += sums.inQty;
                total += sums.inTotal;
                base += sums.inBase;
                count += sums.inCount;
            }
            EXPECT_DOUBLE_EQ(qty, w.qty);
            EXPECT_DOUBLE_EQ(total, w.qty) << "a cost of 1 a unit";
            EXPECT_EQ(count, w.count);
            // The base value is compared just for the values detail; the counts detail is not held
            // to it.
            if (detail == DepotSumsDetail::values) {
                EXPECT_DOUBLE_EQ(base, w.qty) << "posted in the base currency";
            }
        }
}

// An issue reads one item's sums over every date from the item's own row: the same figures as
// the days give over a window holding every date, for one item and for all, after saves in two
// currencies over many days, an edit that moves an item and a delete.
TEST_F(DepotDaySumsTest, EveryDatesSumsAreTheItemsOwnRowAndAgreeWithTheDays)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString toner = addItem(QStringLiteral("Toner"));
    QStringList ids;
    for (int day = 1; day <= 20; ++day) {
        // Days divisible by 3 go to toner and the others to paper; odd days are in the base
        // currency and even ones in USD. Day 3 is thus 3 toner at 3.75 in base money, day 4 is 4
        // paper at 5 USD.
        auto entry = stockIn(day % 3 ? paper : toner, day, 1.25 * day, day % 2 ? std::nullopt : std::optional<QString>(usd));
        entry.entryDate = at(2025, 3, day);
        ids << service().saveStockIn(entry);
    }
    service().saveStockOut(stockOut(paper, 4));
    // The first id is that of day 1, a paper stock in. Saving it under toner moves it to another
    // item and, with stockIn's fixed date, to 5 March.
    auto moved = stockIn(toner, 9, 3);
    moved.id = ids.at(0);
    service().saveStockIn(moved);
    // Index 4 is day 5, paper in the base currency.
    service().deleteStockIn(ids.at(4));

    // The two dates lie well outside the test's records, so the window takes in the same rows as
    // no window at all, but is answered from the days.
    const qint64 early = at(2020, 1, 1).toSecsSinceEpoch();
    const qint64 late = at(2030, 1, 1).toSecsSinceEpoch();
    for (const std::optional<QString>& item :
         {std::optional<QString>(paper), std::optional<QString>(toner), std::optional<QString>()}) {
        SCOPED_TRACE(item.value_or(QStringLiteral("every item")).toStdString());
        const QList<DepotItemSums> every = depotItemSumsBetween(db(), tenant, std::nullopt, std::nullopt, item);
        const QList<DepotItemSums> window = depotItemSumsBetween(db(), tenant, early, late, item);
        // The sizes are asserted first, because the loop below reads both lists at the same index.
        ASSERT_EQ(every.size(), window.size());
        ASSERT_FALSE(every.isEmpty());
        // Keys and counts must match exactly. Quantities and amounts get a small tolerance, since
        // adding the same doubles in another order can change the last digits.
        for (qsizetype i = 0; i < every.size(); ++i) {
            EXPECT_EQ(every[i].itemId, window[i].itemId);
            EXPECT_EQ(every[i].currencyId, window[i].currencyId);
            EXPECT_EQ(every[i].inCount, window[i].inCount);
            EXPECT_EQ(every[i].outCount, window[i].outCount);
            EXPECT_NEAR(every[i].inQty, window[i].inQty, 1e-9);
            EXPECT_NEAR(every[i].inTotal, window[i].inTotal, 1e-9);
            EXPECT_NEAR(every[i].inBase, window[i].inBase, 1e-9);
            EXPECT_NEAR(every[i].inUnposted, window[i].inUnposted, 1e-9);
            EXPECT_NEAR(every[i].outQty, window[i].outQty, 1e-9);
        }
    }
    // One row per item and currency is all an issue reads, however many days the item has.
    EXPECT_EQ(
        db().customSelect(QStringLiteral("SELECT count(*) FROM depot_item_sums WHERE item_id = ?"), {paper}).scalar().toInt(), 2)
        << "paper without a currency with its issues, and paper in USD";
}

} // namespace depot_day_sums_test
