/*
 * Checks the kept sales tables against sums computed here in C++ from the source rows. Helpers
 * read the invoices once into a map, and from that map and the rows build the expected figures per
 * invoice and product, per day and block, per invoice, and for returned goods on none of its
 * lines. The main comparison then reads the kept tables back and matches them entry by entry. A
 * seeded random run writes to the source tables and compares after each batch, followed by
 * single-column changes, recounts, and upgrades from earlier table, index and trigger forms.
 * Source rows must be written before a comparison, since it reads the database as it stands.
 */
#include "database/sales_line_kept_totals.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"
#include "support/business_file.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>

namespace sales_line_kept_totals_test {

namespace {

// Division rounded down, where C++ rounds towards zero. For a = -1 and b = 86400 the quotient is 0
// and the remainder -1, so 1 is taken off and the second before 1970 falls on day -1, not day 0.
// An exact -86400 has no remainder and stays -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The movement types that count towards cost. The SQL list in the return part of pairsSummed names
// the same four, so a type added here must be added there too, or a return's own movements would
// be counted by another rule than the invoice's.
bool costed(const QString& type)
{
    return type == u"sale" || type == u"sale_edit" || type == u"sales_return" || type == u"return_cancel";
}

// The kept per-invoice products, their day and block totals and the per-invoice figures against
// sums taken here of the rows themselves, after thousands of random writes to every table they
// are made of, and after a recount.
class SalesLineKeptTotalsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    // Filled by position in invoices(), so the order of the fields is part of the contract: a
    // field moved here without moving the matching value there would be given another column's
    // value.
    struct Invoice {
        QString tenant, warehouse, status, customer, seller;
        SqlValue date;
        QString number;
        double rate = 1, subtotal = 0, discount = 0, total = 0, paid = 0;
        bool walkIn = false;
    };
    // Reads every invoice, cancelled ones included, because the per-invoice figures have a row for
    // those as well; the sums per product leave them out themselves. The number is the last column
    // selected but goes in right after the date, to follow the order of the struct. A walk-in is
    // told by a NULL customer, not by an empty text.
    std::map<QString, Invoice> invoices()
    {
        std::map<QString, Invoice> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT id, tenant_id, COALESCE(warehouse_id, ''), payment_status, "
                                                                "customer_id, sold_by_user_id, invoice_date, "
                                                                "COALESCE(exchange_rate_at_invoice, 1), subtotal, discount_amount, total, "
                                                                "amount_paid, invoice_number FROM sales_invoices"))
                                   .rows)
            out[row[0].toText()] = {row[1].toText(),    row[2].toText(),    row[3].toText(),    row[4].toText(),   row[5].toText(), row[6],
                                    row[12].toText(),  row[7].toReal(),   row[8].toReal(),   row[9].toReal(),   row[10].toReal(),
                                    row[11].toReal(),  row[4].isNull()};
        return out;
    }

    // invoice, product: lines, weight, net, returned, cost; and the tenant, day and warehouse
    using PairKey = std::pair<QString, QString>;
    // Used both for one product of one invoice and for a whole day or block. Weight is the sum of
    // base quantities without their sign, and serves as the divisor when returns and cost are
    // shared out among the lines of one product.
    struct Pair {
        qint64 lines = 0;
        double weight = 0, net = 0, returned = 0, cost = 0;
    };
    // Builds the entries from the invoice lines first; the later passes over returns and movements
    // look entries up and add none. The order matters: a return or movement of a product that is
    // on no line must not make a pair here, since such goods belong to offLineGoodsSummed.
    std::map<PairKey, Pair> pairsSummed(const std::map<QString, Invoice>& all)
    {
        std::map<PairKey, Pair> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT invoice_id, COALESCE(product_id, ''), quantity, unit_price, "
                                                                "unit_factor, discount_rate FROM sales_invoice_items"))
                                   .rows) {
            // Lines can name an invoice that does not exist, and those count for nothing, as do
            // the lines of a cancelled invoice. As a result each key in out has its invoice in the
            // map, which is what lets the passes below call all.at without a check.
            const auto invoice = all.find(row[0].toText());
            if (invoice == all.end() || invoice->second.status == u"cancelled")
                continue;
            Pair& pair = out[{row[0].toText(), row[1].toText()}];
            // A unit factor of zero stands for one. A quantity of 2 with factor 0 weighs 2, and
            // with factor 6 it weighs 12.
            const double factor = row[4].toReal() == 0 ? 1 : row[4].toReal();
            // Amounts are turned into the base currency at the invoice's rate before the discount
            // comes off. A quantity of 2 at 10 with rate 3 is 60 gross, and a 5 percent discount
            // leaves 57 net.
            const double gross = row[2].toReal() * row[3].toReal() * invoice->second.rate;
            pair.lines += 1;
            // The sign is dropped because quantities can be negative: a line of -1 with factor 6
            // weighs 6. Signed weights could cancel out to zero over two lines and leave nothing
            // to divide the shares by. The net below keeps its sign.
            pair.weight += std::abs(row[2].toReal() * factor);
            pair.net += gross - gross * row[5].toReal() / 100.0;
        }
        // Goods handed out in exchange count against what came back, each before its tax.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT r.original_invoice_id, ri.product_id, r.tenant_id, r.status, "
                                                                "(ri.line_total - COALESCE(ri.tax_amount, 0)) * COALESCE(r.exchange_rate_at_return, 1), ri.item_type FROM "
                                                                "sales_return_items ri JOIN sales_returns r ON r.id = ri.return_id"))
                                   .rows) {
            // A return counts when the pair exists, the return is not cancelled and its tenant is
            // the invoice's. Its amount uses the return's own rate, not the invoice's: a line
            // total of 50 with tax 5 at rate 2 adds 90, or takes away 90 when the goods were
            // handed out in exchange.
            const auto pair = out.find({row[0].toText(), row[1].toText()});
            if (pair != out.end() && row[3].toText() != u"cancelled" && row[2].toText() == all.at(row[0].toText()).tenant)
                pair->second.returned += row[5].toText() == u"exchange" ? -row[4].toReal() : row[4].toReal();
        }
        // Stock going out has a negative qty_delta, so the minus turns it into a positive cost: 2
        // sold at 7.5 is -(-2) * 7.5 = 15, and the same 2 coming back give -15.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT reference_id, product_id, tenant_id, movement_type, "
                                                                "reference_type, -qty_delta * unit_cost FROM stock_movements"))
                                   .rows) {
            const auto pair = out.find({row[0].toText(), row[1].toText()});
            // All the conditions are needed, because a movement's reference type and its reference
            // id vary independently in the random run. An invoice's id under another reference
            // type, or a movement of another tenant, adds no cost.
            if (pair != out.end() && costed(row[3].toText()) && row[4].toText() == u"sales_invoice"
                && row[2].toText() == all.at(row[0].toText()).tenant)
                pair->second.cost += row[5].toReal();
        }
        // A return's own movements belong to the invoice it returns.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT r.original_invoice_id, m.product_id, -m.qty_delta * m.unit_cost, r.tenant_id "
                                                                "FROM stock_movements m JOIN sales_returns r ON r.id = m.reference_id "
                                                                "WHERE m.reference_type = 'sales_return' AND m.tenant_id = r.tenant_id "
                                                                "AND r.status != 'cancelled' AND m.movement_type IN ('sale', 'sale_edit', "
                                                                "'sales_return', 'return_cancel')"))
                                   .rows) {
            const auto pair = out.find({row[0].toText(), row[1].toText()});
            // The join has already matched the movement's tenant to the return's; this matches the
            // return's to the invoice's, so all three must agree. Without it, a return whose
            // tenant was changed would go on lowering the cost of an invoice it no longer counts
            // for.
            const auto invoice = all.find(row[0].toText());
            if (pair != out.end() && invoice != all.end() && invoice->second.tenant == row[3].toText())
                pair->second.cost += row[2].toReal();
        }
        return out;
    }

    // The goods the returns of an invoice moved of a product on none of its lines, summed here
    // of the rows: what went out less what came back, its amount (exchanged goods sold), the
    // cost of its returns' movements, its batches and the invoice's columns.
    struct Goods {
        // Signs run from the seller's side: goods handed out are positive and goods taken back
        // negative, in quantity as well as amount.
        double quantity = 0, amount = 0, cost = 0;
        std::set<QString> batches;
    };
    // Return lines make the entries and movements then add cost and batches to them, so a movement
    // alone makes no entry. Two maps of returns are kept because the two have different
    // conditions: the cost needs the return to match a live invoice of its tenant, while the
    // batches need just a return that is not cancelled.
    std::map<PairKey, Goods> offLineGoodsSummed(const std::map<QString, Invoice>& all)
    {
        // The products each invoice has lines of, whatever the state of the invoice. A product
        // found here is left to the pairs, so adding one line of it removes its entry from these
        // goods and deleting that line brings it back.
        std::set<PairKey> onLines;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT invoice_id, product_id FROM sales_invoice_items")).rows)
            onLines.insert({row[0].toText(), row[1].toText()});
        struct Return {
            QString invoice, tenant;
            double rate = 1;
        };
        // The returns whose lines count: not cancelled, and of an invoice that exists, is not
        // cancelled and has the same tenant. A return absent from this map adds neither quantity,
        // amount nor cost.
        std::map<QString, Return> returns;
        // The batches are those of any return of the invoice not cancelled.
        std::map<QString, QString> returnedInvoice;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT id, original_invoice_id, tenant_id, COALESCE(exchange_rate_at_return, 1) "
                                                                "FROM sales_returns WHERE status != 'cancelled'"))
                                   .rows) {
            // Noted before the invoice is checked, so a return of another tenant is still known
            // here and its batches can be listed, though its amounts are not counted.
            returnedInvoice[row[0].toText()] = row[1].toText();
            const auto invoice = all.find(row[1].toText());
            if (invoice != all.end() && invoice->second.status != u"cancelled" && invoice->second.tenant == row[2].toText())
                returns[row[0].toText()] = {row[1].toText(), row[2].toText(), row[3].toReal()};
        }
        std::map<PairKey, Goods> out;
        // Return and product together, taken from the return lines that were counted. A movement
        // of a return adds cost when that very return has a line of the product, not when another
        // return of the same invoice has one.
        std::set<std::pair<QString, QString>> returnProducts;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT return_id, product_id, quantity, unit_factor, line_total, "
                                                                "COALESCE(tax_amount, 0), item_type FROM sales_return_items "
                                                                "WHERE product_id IS NOT NULL"))
                                   .rows) {
            const auto back = returns.find(row[0].toText());
            // Skips lines of returns that do not count and products the invoice does have a line
            // of. Lines that name no product were left out by the query already.
            if (back == returns.end() || onLines.count({back->second.invoice, row[1].toText()}))
                continue;
            const bool handedOut = row[6].toText() == u"exchange";
            const double factor = row[3].toReal() == 0 ? 1 : row[3].toReal();
            Goods& goods = out[{back->second.invoice, row[1].toText()}];
            // Summed in base units. Handing out 2 with factor 6 gives +12 and taking back 1 with
            // factor 0 gives -1, so the two together leave 11.
            goods.quantity += (handedOut ? 1 : -1) * row[2].toReal() * factor;
            goods.amount += (handedOut ? 1 : -1) * (row[4].toReal() - row[5].toReal()) * back->second.rate;
            returnProducts.insert({row[0].toText(), row[1].toText()});
        }
        for (const auto& row : db().customSelect(QStringLiteral("SELECT reference_id, product_id, tenant_id, movement_type, "
                                                                "-qty_delta * unit_cost, batch_number FROM stock_movements WHERE "
                                                                "reference_type = 'sales_return'"))
                                   .rows) {
            // Looks the return up by the looser condition first, since the batches below need no
            // more than this.
            const auto invoice = returnedInvoice.find(row[0].toText());
            if (invoice == returnedInvoice.end())
                continue;
            const auto goods = out.find({invoice->second, row[1].toText()});
            if (goods == out.end())
                continue;
            // Added before the cost conditions, so a movement of any type or tenant gives its
            // batch here as long as its return is not cancelled and the invoice has goods of that
            // product. A NULL batch number adds nothing, and a set keeps a repeated one once.
            if (!row[5].isNull())
                goods->second.batches.insert(row[5].toText());
            // The cost counts the return's movements of a product it has lines of, of its tenant.
            const auto back = returns.find(row[0].toText());
            // The return must count, have a line of this product, and share its tenant with the
            // movement, whose type must be a costed one. Two taken back at 7.5 add -15, which
            // lowers the cost.
            if (back != returns.end() && returnProducts.count({row[0].toText(), row[1].toText()}) && costed(row[3].toText())
                && row[2].toText() == back->second.tenant)
                goods->second.cost += row[4].toReal();
        }
        return out;
    }

    // Compares the kept rows in both directions: equal sizes, and each expected key found,
    // together mean that no key is lacking and none is left over. The invoice's columns copied
    // into each row are checked while reading.
    void expectOffLineGoodsEqualSummed(const std::map<QString, Invoice>& all)
    {
        const std::map<PairKey, Goods> expected = offLineGoodsSummed(all);
        std::map<PairKey, Goods> kept;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT invoice_id, product_id, tenant_id, invoice_date, warehouse_id, "
                                                                "customer_id, quantity, amount, cost, batches FROM sales_off_line_goods"))
                                   .rows) {
            // at throws when a kept row names an invoice that is gone, so a row left behind by a
            // delete stops the test here.
            const Invoice& invoice = all.at(row[0].toText());
            const std::string id = row[0].toText().toStdString() + " " + row[1].toText().toStdString();
            EXPECT_EQ(row[2].toText(), invoice.tenant) << id;
            EXPECT_EQ(row[3].toInt(), invoice.date.toInt()) << id;
            EXPECT_EQ(row[4].toText(), invoice.warehouse) << id;
            EXPECT_EQ(row[5].toText(), invoice.customer) << id;
            Goods& goods = kept[{row[0].toText(), row[1].toText()}];
            goods = {row[6].toReal(), row[7].toReal(), row[8].toReal(), {}};
            // The kept text is split at commas into a set, so the order in which the batches were
            // joined does not matter. It relies on the batch numbers used by the tests having no
            // comma in them.
            for (const QString& batch : row[9].toText().split(u',', Qt::SkipEmptyParts))
                goods.batches.insert(batch);
        }
        // A failed ASSERT leaves this helper but not its caller, so the comparison of the pairs
        // goes on after a mismatch here.
        ASSERT_EQ(kept.size(), expected.size()) << "goods on no line";
        for (const auto& [key, goods] : expected) {
            const std::string id = key.first.toStdString() + " " + key.second.toStdString();
            const auto found = kept.find(key);
            ASSERT_NE(found, kept.end()) << "goods on no line " << id;
            EXPECT_NEAR(found->second.quantity, goods.quantity, 1e-6) << id;
            EXPECT_NEAR(found->second.amount, goods.amount, 1e-6) << id;
            EXPECT_NEAR(found->second.cost, goods.cost, 1e-6) << id;
            EXPECT_EQ(found->second.batches, goods.batches) << id;
        }
    }

    // The line count is compared exactly, the amounts within a small margin, since sums of doubles
    // added in a different order can differ in their last digits. The text passed in names the
    // entry in the failure message.
    static void expectPair(const Pair& kept, const Pair& summed, const std::string& what)
    {
        EXPECT_EQ(kept.lines, summed.lines) << what;
        EXPECT_NEAR(kept.weight, summed.weight, 1e-6) << what;
        EXPECT_NEAR(kept.net, summed.net, 1e-6) << what;
        EXPECT_NEAR(kept.returned, summed.returned, 1e-6) << what;
        EXPECT_NEAR(kept.cost, summed.cost, 1e-6) << what;
    }

    // The comparison the tests call after their writes. Everything expected comes from the source
    // rows: the day and block sums and the line shares below are built on the summed pairs, not on
    // the kept ones, so an error in the kept pairs cannot hide itself further down.
    void expectKeptEqualsSummed()
    {
        const std::map<QString, Invoice> all = invoices();
        const std::map<PairKey, Pair> expected = pairsSummed(all);
        expectOffLineGoodsEqualSummed(all);
        std::map<PairKey, Pair> kept;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT invoice_id, product_id, tenant_id, invoice_date, warehouse_id, "
                                                                "lines, weight, net, returned, cost, walk_in FROM sales_line_pairs"))
                                   .rows) {
            const Invoice& invoice = all.at(row[0].toText());
            EXPECT_EQ(row[2].toText(), invoice.tenant);
            EXPECT_EQ(row[3].toInt(), invoice.date.toInt());
            EXPECT_EQ(row[4].toText(), invoice.warehouse);
            // Kept on the pair as well as on the totals, so that a change of customer from NULL to
            // a name, or back, has to reach both tables.
            EXPECT_EQ(row[10].toInt(), invoice.walkIn ? 1 : 0);
            kept[{row[0].toText(), row[1].toText()}] = {row[5].toInt(), row[6].toReal(), row[7].toReal(), row[8].toReal(), row[9].toReal()};
        }
        ASSERT_EQ(kept.size(), expected.size());
        for (const auto& [key, pair] : expected) {
            const auto found = kept.find(key);
            ASSERT_NE(found, kept.end()) << key.first.toStdString() << " " << key.second.toStdString();
            expectPair(found->second, pair, key.first.toStdString() + " " + key.second.toStdString());
        }

        // tenant, span, bucket, product, warehouse, walk-ins
        using Bucket = std::tuple<QString, int, qint64, QString, QString, bool>;
        std::map<Bucket, Pair> buckets;
        for (const auto& [key, pair] : expected) {
            const Invoice& invoice = all.at(key.first);
            // Rounded down so that dates before 1970 get days of their own. With plain division
            // the last second before 1970 and the first after it would share day 0.
            const qint64 day = floorDiv(invoice.date.toInt(), 86400);
            // Each pair is added twice, to its day (span 1) and to its block of 32 days (span 32).
            // Day 19231 belongs to block 600 and day 19232 to block 601; day -1 belongs to block
            // -1. A query over both spans at once would therefore count a line double.
            for (const auto& [span, bucket] : {std::pair<int, qint64>{1, day}, std::pair<int, qint64>{32, floorDiv(day, 32)}}) {
                Pair& sum = buckets[{invoice.tenant, span, bucket, key.second, invoice.warehouse, invoice.walkIn}];
                // Weight is left at zero on purpose: the totals table is read without one, so both
                // sides hand expectPair a zero.
                sum.lines += pair.lines;
                sum.net += pair.net;
                sum.returned += pair.returned;
                sum.cost += pair.cost;
            }
        }
        std::map<Bucket, Pair> keptBuckets;
        // Rows with no lines may stay in the table and are left out here. An expected bucket has
        // at least one line, because a pair is made by a line, so the filter hides no bucket that
        // should be compared.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, span, bucket, product_id, warehouse_id, lines, net, "
                                                                "returned, cost, walk_in FROM sales_line_totals WHERE lines <> 0"))
                                   .rows)
            keptBuckets[{row[0].toText(), int(row[1].toInt()), row[2].toInt(), row[3].toText(), row[4].toText(), row[9].toInt() == 1}]
                = {row[5].toInt(), 0, row[6].toReal(), row[7].toReal(), row[8].toReal()};
        ASSERT_EQ(keptBuckets.size(), buckets.size());
        for (const auto& [key, sum] : buckets) {
            const auto found = keptBuckets.find(key);
            ASSERT_NE(found, keptBuckets.end()) << std::get<0>(key).toStdString() << " span " << std::get<1>(key) << " bucket "
                                                << std::get<2>(key);
            expectPair(found->second, sum, "bucket");
        }
        // An emptied bucket keeps no residue.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sales_line_totals WHERE lines = 0 AND (net <> 0 OR "
                                                   "returned <> 0 OR cost <> 0)"))
                      .scalar()
                      .toInt(),
                  0);

        // Each invoice's own figures, its cost that of its tenant's movements and its services.
        std::map<QString, double> cost;
        // A different cost from that of the pairs: it takes the movements booked on the invoice
        // itself, of any product, whether or not a line has it, and leaves out those booked on its
        // returns.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT reference_id, tenant_id, movement_type, reference_type, "
                                                                "-qty_delta * unit_cost FROM stock_movements WHERE reference_id IS NOT NULL"))
                                   .rows) {
            const auto invoice = all.find(row[0].toText());
            if (invoice != all.end() && invoice->second.tenant == row[1].toText() && costed(row[2].toText())
                && row[3].toText() == u"sales_invoice")
                cost[row[0].toText()] += row[4].toReal();
        }
        // A service's cost is turned into the base currency at the invoice's rate, while movement
        // costs above are added as they stand. Quantity 2 at cost 5 with rate 3 adds 30. The
        // service's tenant is not looked at.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT sale_invoice_id, qty * cost FROM sale_additional_services")).rows) {
            const auto invoice = all.find(row[0].toText());
            if (invoice != all.end())
                cost[row[0].toText()] += row[1].toReal() * invoice->second.rate;
        }
        const SqlResult figures = db().customSelect(QStringLiteral(
            "SELECT invoice_id, tenant_id, invoice_date, payment_status, customer_id, sold_by_user_id, total, paid, due, net, cost, "
            "invoice_number FROM sales_invoice_figures"));
        // Unlike the pairs, the figures have one row for each invoice, cancelled or without lines
        // included.
        ASSERT_EQ(figures.rows.size(), all.size());
        for (const auto& row : figures.rows) {
            const auto found = all.find(row[0].toText());
            ASSERT_NE(found, all.end());
            const Invoice& s = found->second;
            // Cancelling zeroes the net and the cost; the total, the amount paid and the amount
            // due stay as the invoice has them.
            const bool live = s.status != u"cancelled";
            const std::string id = row[0].toText().toStdString();
            EXPECT_EQ(row[1].toText(), s.tenant) << id;
            EXPECT_EQ(row[2].toInt(), s.date.toInt()) << id;
            EXPECT_EQ(row[3].toText(), s.status) << id;
            EXPECT_EQ(row[4].toText(), s.customer) << id;
            EXPECT_EQ(row[5].toText(), s.seller) << id;
            EXPECT_NEAR(row[6].toReal(), s.total * s.rate, 1e-6) << id;
            EXPECT_NEAR(row[7].toReal(), s.paid * s.rate, 1e-6) << id;
            // Paying more than the total leaves nothing due instead of a negative amount: a total
            // of 100 with 120 paid gives 0. The clamp comes before the rate.
            EXPECT_NEAR(row[8].toReal(), std::max(s.total - s.paid, 0.0) * s.rate, 1e-6) << id;
            EXPECT_NEAR(row[9].toReal(), live ? (s.subtotal - s.discount) * s.rate : 0.0, 1e-6) << id;
            // Reading through the map's index gives 0 for an invoice with no movements and no
            // services, which is the cost expected of it.
            EXPECT_NEAR(row[10].toReal(), live ? cost[row[0].toText()] : 0.0, 1e-6) << id;
            EXPECT_EQ(row[11].toText(), s.number) << id;
        }

        // Each invoice's line bounds: the highest and lowest of its lines' profit (net less
        // line discounts in the base currency, less the line's shares of its product's returns
        // and cost by base quantity, equally when none weighs anything), quantity, price,
        // discount, returned share and net, and line name.
        constexpr std::size_t kFigures = 6;
        struct Bounds {
            std::array<double, kFigures> top{}, low{};
            QString topName, lowName;
        };
        std::map<QString, Bounds> bounds;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT invoice_id, product_id, name_en, quantity, unit_price, "
                                                                "unit_factor, discount_rate FROM sales_invoice_items"))
                                   .rows) {
            const auto invoice = all.find(row[0].toText());
            // The pair is looked up among the summed ones, so lines of a cancelled or absent
            // invoice have no pair and give no bounds. That is why such an invoice is expected to
            // have NULL bounds further down.
            const auto pair = expected.find({row[0].toText(), row[1].toText()});
            if (invoice == all.end() || pair == expected.end())
                continue;
            const Pair& p = pair->second;
            const double quantity = row[3].toReal(), rate = invoice->second.rate;
            const double factor = row[5].toReal() == 0 ? 1 : row[5].toReal();
            const double gross = quantity * row[4].toReal() * rate, discount = gross * row[6].toReal() / 100.0;
            // The line's part of what came back and of the cost. Quantities of 3 and -1 with
            // factor 1 weigh 4 together, so the parts are 0.75 and 0.25, and a returned amount of
            // 8 is split into 6 and 2. When two lines both have quantity 0 the weight is 0 and
            // each takes a half, which avoids dividing by zero.
            const double part = p.weight > 0 ? std::abs(quantity * factor) / p.weight : 1.0 / double(p.lines);
            const double net = gross - discount - p.returned * part;
            // The order here must match the names in keys, as the two are tied by index alone.
            // With a gross of 60, a discount of 3, a returned share of 6 and a cost share of 20,
            // the net is 51 and the profit 31.
            const std::array<double, kFigures> figures{net - p.cost * part, quantity, row[4].toReal() * rate, discount, p.returned * part, net};
            const QString name = row[2].toText();
            // The first line of an invoice sets both ends to its own figures. Starting from zero
            // would be wrong for an invoice whose lines all make a loss, as its highest profit
            // would then read 0.
            const auto [found, first] = bounds.try_emplace(row[0].toText(), Bounds{figures, figures, name, name});
            Bounds& b = found->second;
            for (std::size_t k = 0; k < kFigures; ++k) {
                b.top[k] = std::max(b.top[k], figures[k]);
                b.low[k] = std::min(b.low[k], figures[k]);
            }
            // Compared by character code, with no regard to language: "Item" comes before "Zinc",
            // "Zinc" before "cable", and the Urdu name after them all. A kept column compared
            // without regard to case would fail here.
            b.topName = std::max(b.topName, name);
            b.lowName = std::min(b.lowName, name);
        }
        const char* const keys[kFigures] = {"profit", "quantity", "price", "discount", "returned", "net"};
        // The first three columns are fixed and each figure then adds its top and its low, so
        // figure k is read at 3 + 2 * k and 4 + 2 * k: the quantity, k = 1, is in columns 5 and 6.
        QStringList columns{QStringLiteral("invoice_id"), QStringLiteral("line_top_name"), QStringLiteral("line_low_name")};
        for (const char* key : keys)
            columns << QStringLiteral("line_top_%1").arg(QLatin1String(key)) << QStringLiteral("line_low_%1").arg(QLatin1String(key));
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT %1 FROM sales_invoice_figures").arg(columns.join(QStringLiteral(", ")))).rows) {
            const std::string id = row[0].toText().toStdString();
            const auto found = bounds.find(row[0].toText());
            // An invoice with no counted line must have NULL in each bound. A zero, or the bounds
            // of a line since deleted, would look like real figures.
            if (found == bounds.end()) {
                EXPECT_TRUE(std::all_of(row.begin() + 1, row.end(), [](const SqlValue& v) { return v.isNull(); })) << "bounds without lines " << id;
                continue;
            }
            ASSERT_TRUE(std::none_of(row.begin() + 1, row.end(), [](const SqlValue& v) { return v.isNull(); })) << "no bounds " << id;
            EXPECT_EQ(row[1].toText(), found->second.topName) << id;
            EXPECT_EQ(row[2].toText(), found->second.lowName) << id;
            // The margin is wider than for the plain sums, as these figures also go through a
            // division by the weight and the products that follow it.
            for (std::size_t k = 0; k < kFigures; ++k) {
                EXPECT_NEAR(row[3 + 2 * k].toReal(), found->second.top[k], 1e-5) << id << " top " << keys[k];
                EXPECT_NEAR(row[4 + 2 * k].toReal(), found->second.low[k], 1e-5) << id << " low " << keys[k];
            }
        }
        // And of its lines' batches as the rows read now: the highest and lowest text.
        std::map<QString, std::pair<QByteArray, QByteArray>> batches;
        // The text of each line comes from salesLineKeySql itself, so what is checked here is
        // which text is kept as highest and lowest, not how the text is made up.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT i.invoice_id, i.product_id, %1 FROM sales_invoice_items i "
                                                                "JOIN sales_invoices s ON s.id = i.invoice_id")
                                                     .arg(salesLineKeySql(QStringLiteral("batches"))))
                                   .rows) {
            if (!bounds.count(row[0].toText()) || !expected.count({row[0].toText(), row[1].toText()}))
                continue;
            // Compared as UTF-8 bytes, the way SQLite orders text by default. QString compares
            // UTF-16 units, which puts some characters outside the basic plane in a different
            // order.
            const QByteArray text = row[2].toText().toUtf8();
            const auto [found, first] = batches.try_emplace(row[0].toText(), text, text);
            found->second = {std::max(found->second.first, text), std::min(found->second.second, text)};
        }
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT invoice_id, line_top_batches, line_low_batches FROM sales_invoice_figures")).rows) {
            const auto found = batches.find(row[0].toText());
            if (found == batches.end()) {
                EXPECT_TRUE(row[1].isNull() && row[2].isNull()) << "batches without lines " << row[0].toText().toStdString();
                continue;
            }
            EXPECT_EQ(row[1].toText().toUtf8(), found->second.first) << row[0].toText().toStdString();
            EXPECT_EQ(row[2].toText().toUtf8(), found->second.second) << row[0].toText().toStdString();
        }
    }
};

// Twenty rounds of 150 steps, each followed by a full comparison, then single changes to rows
// known to count, then recounts. The random part finds combinations; the later parts make sure
// that particular columns were changed where they matter.
TEST_F(SalesLineKeptTotalsTest, KeptFiguresEqualASumOfTheRowsAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_SALES_LINE_KEPT_SEED", 20261220ULL);
    // Printed with any failure in the test, so that the failing run can be repeated from its seed.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Takes the remainder itself because the standard fixes the output of mt19937_64 but not that
    // of its distributions, so a seed gives the same numbers on each platform. n must be above
    // zero.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QStringList tenants{QStringLiteral("t1"), QStringLiteral("t2")};
    // One invoice in three is cancelled, so rows keep moving in and out of what counts.
    const QStringList statuses{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("cancelled")};
    // The first four are the costed types; purchase and adjustment are there to prove that other
    // movements add no cost, and that changing a type between the two kinds is noticed.
    const QStringList types{QStringLiteral("sale"),         QStringLiteral("sale_edit"), QStringLiteral("sales_return"),
                            QStringLiteral("return_cancel"), QStringLiteral("purchase"), QStringLiteral("adjustment")};
    // Eighty days around a block's edge and a few before 1970, at any second.
    const auto date = [&]() -> qint64 { return pick(10) == 0 ? -qint64(pick(3 * 86400)) : 32 * 86400 * 600 + qint64(pick(80 * 86400)); };
    const auto product = [&] { return QStringLiteral("p%1").arg(pick(3)); };
    // Upper case, lower case and Urdu names, so that the order of the line names is tested across
    // scripts and case.
    const QStringList names{QStringLiteral("Item"), QStringLiteral("cable"), QStringLiteral("Zinc"), QStringLiteral("کیبل")};
    const auto lineName = [&] { return names[pick(int(names.size()))]; };
    // A return line may name no product.
    const auto returnedProduct = [&]() -> SqlValue { return pick(12) == 0 ? SqlValue() : SqlValue(product()); };
    // A return line is goods taken back or, now and then, handed out in exchange.
    const auto itemType = [&] { return pick(3) == 0 ? QStringLiteral("exchange") : QStringLiteral("return"); };
    const auto batch = [&]() -> SqlValue { return pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("B%1").arg(pick(3))); };
    const auto warehouse = [&]() -> SqlValue { return pick(6) == 0 ? SqlValue() : SqlValue(QStringLiteral("w%1").arg(pick(2))); };
    const auto rate = [&]() -> SqlValue { return pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(80))); };
    // An update of one of the columns, or now and then of all of them at once.
    const auto updateSome = [&](const QString& table, const SqlValue& id, const std::vector<std::pair<QString, SqlValue>>& sets) {
        // Changing a single column is what shows up a trigger that does not listen to it; when
        // several change at once, another column could set the trigger off and hide that. The new
        // values are drawn before the call, used or not, so a seed's sequence does not depend on
        // the column chosen.
        QStringList assignments;
        SqlArgs args;
        // Runs from 0 to the number of columns, and the last value means all of them. With four
        // columns, 0 to 3 pick one and 4 picks the lot, each one time in five.
        const int only = pick(int(sets.size()) + 1);
        for (int k = 0; k < int(sets.size()); ++k)
            if (only == int(sets.size()) || k == only) {
                assignments << sets[std::size_t(k)].first + QStringLiteral(" = ?");
                args.push_back(sets[std::size_t(k)].second);
            }
        // Added last, because the placeholder of the WHERE clause comes after those of the
        // assignments.
        args.push_back(id);
        exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, assignments.join(QStringLiteral(", "))), args);
    };
    // Picked by the seeded generator, so a seed replays the same run.
    const auto anyId = [&](const char* table) {
        const int rows = int(db().customSelect(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).scalar().toInt());
        // An empty table gives a NULL value, which callers must test before using it as an id; it
        // also avoids calling pick with 0.
        if (rows == 0)
            return SqlValue();
        // Rows are counted off in rowid order, so the same number finds the same row when the run
        // is repeated. SQLite promises no order without an ORDER BY.
        return db()
            .customSelect(QStringLiteral("SELECT id FROM %1 ORDER BY rowid LIMIT 1 OFFSET ?").arg(QLatin1String(table)), {qint64(pick(rows))})
            .scalar();
    };
    // Goes up once a step, whatever the step does, and gives the new rows their ids. Step 7 can
    // thus write a line naming s8, which exists only if step 8 happens to insert an invoice. Since
    // counting starts at 1, s0 and r0 are ids that no row gets.
    int made = 0;
    // Compared often, before later writes to the same invoice could hide a missed one.
    for (int round = 0; round < 20; ++round) {
        db().transaction([&] {
            for (int i = 0; i < 150; ++i) {
                ++made;
                // Both are picked at each step before the switch, so a row inserted in the same
                // step is not among the candidates.
                const SqlValue invoice = anyId("sales_invoices");
                const SqlValue back = anyId("sales_returns");
                switch (pick(16)) {
                case 0:
                case 1:
                    // Amounts are eighths, which a double holds exactly, so rounding comes from
                    // the discounts and shares and not from the values put in. Subtotal, total and
                    // paid are drawn separately, which also gives invoices paid beyond their
                    // total.
                    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id, "
                                        "payment_status, exchange_rate_at_invoice, customer_id, sold_by_user_id, subtotal, "
                                        "discount_amount, total, amount_paid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("s%1").arg(made), tenants[pick(2)], QStringLiteral("INV-%1").arg(made), date(), warehouse(),
                          statuses[pick(3)], rate(), pick(4) ? SqlValue(QStringLiteral("a%1").arg(pick(3))) : SqlValue(),
                          pick(4) ? SqlValue(QStringLiteral("u%1").arg(pick(2))) : SqlValue(), (1 + pick(4000)) / 8.0, double(pick(20)),
                          (1 + pick(4000)) / 8.0, (1 + pick(4000)) / 8.0});
                    break;
                // Quantities run from -1 to 4 and factors are 0, 6 or 12, so lines of negative,
                // zero and unscaled weight all turn up, including products whose lines weigh
                // nothing together.
                case 2:
                case 3:
                    // A line whose invoice may come later, or never; now and then a second one of a product.
                    exec(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, quantity, unit_price, "
                                        "unit_factor, discount_rate, total, name_en) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                         {QStringLiteral("l%1").arg(made),
                          invoice.isNull() || pick(8) == 0 ? SqlValue(QStringLiteral("s%1").arg(made + 1)) : invoice, product(),
                          double(pick(6) - 1), (1 + pick(4000)) / 8.0, double(pick(3) * 6), double(pick(4) * 5), lineName()});
                    break;
                case 4:
                case 5:
                    // The reference type and the reference id are drawn apart, so an invoice's id
                    // can come under sales_return and a return's id under sales_invoice. Such
                    // movements must add nothing, as must those whose tenant is not the invoice's.
                    exec(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                        "movement_type, reference_type, reference_id, movement_date, batch_number) VALUES (?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("m%1").arg(made), tenants[pick(2)], product(), QStringLiteral("w%1").arg(pick(2)),
                          double(pick(7) - 3), (1 + pick(800)) / 4.0, types[pick(6)],
                          pick(5) == 0 ? QStringLiteral("sales_return") : QStringLiteral("sales_invoice"),
                          pick(4) == 0 ? SqlValue() : (pick(2) == 0 && !back.isNull() ? back : invoice), date(), batch()});
                    break;
                case 6:
                    // The service's tenant is always t1 although the invoice may be of t2; its
                    // cost is expected on the invoice either way. With no invoice to add to, or on
                    // the other draw, an existing service is changed or deleted instead.
                    if (!invoice.isNull() && pick(2) == 0)
                        exec(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, "
                                            "qty, sale_price, cost) VALUES (?, 't1', ?, 'v', 'Fitting', ?, ?, ?)"),
                             {QStringLiteral("x%1").arg(made), invoice, double(1 + pick(3)), (1 + pick(400)) / 4.0, (1 + pick(200)) / 4.0});
                    else if (const SqlValue service = anyId("sale_additional_services"); !service.isNull()) {
                        if (pick(2))
                            exec(QStringLiteral("DELETE FROM sale_additional_services WHERE id = ?"), {service});
                        else
                            updateSome(QStringLiteral("sale_additional_services"), service,
                                       {{QStringLiteral("qty"), double(1 + pick(3))},
                                        {QStringLiteral("cost"), (1 + pick(200)) / 4.0},
                                        {QStringLiteral("sale_invoice_id"), invoice.isNull() ? SqlValue(QStringLiteral("s0")) : invoice}});
                    }
                    break;
                case 7:
                    // A return of an invoice (or of none), with a line or two; the header may come after its lines.
                    exec(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, status, "
                                        "exchange_rate_at_return) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("r%1").arg(made), tenants[pick(2)], pick(6) == 0 ? SqlValue() : invoice,
                          QStringLiteral("RET-%1").arg(made), date(), pick(5) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"),
                          rate()});
                    // Goes on to add a return line as well. That line goes to the return picked
                    // before this insert, or to an id the next step may use, and not to the header
                    // just written.
                    [[fallthrough]];
                case 8:
                    exec(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity, unit_factor, "
                                        "line_total, tax_amount, item_type) VALUES (?, ?, ?, 'x', ?, ?, ?, ?, ?)"),
                         {QStringLiteral("ri%1").arg(made), pick(8) == 0 || back.isNull() ? SqlValue(QStringLiteral("r%1").arg(made + 1)) : back,
                          returnedProduct(), double(1 + pick(3)), double(pick(3) * 6), (1 + pick(400)) / 4.0,
                          pick(3) == 0 ? double(pick(8)) : 0.0, itemType()});
                    break;
                case 9:
                    // Changing the invoice a return names must take its amounts off the old
                    // invoice and put them on the new one. Changing its tenant can start or stop
                    // it counting without touching any amount.
                    if (!back.isNull())
                        updateSome(QStringLiteral("sales_returns"), back,
                                   {{QStringLiteral("status"), pick(3) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed")},
                                    {QStringLiteral("exchange_rate_at_return"), rate()},
                                    {QStringLiteral("original_invoice_id"), invoice},
                                    {QStringLiteral("tenant_id"), tenants[pick(2)]}});
                    // Changes to the lines are made apart from the header's, as they are written
                    // to another table. Changing the product may turn goods on a line into goods
                    // on none, or the reverse, and changing the type turns the sign round.
                    if (const SqlValue item = anyId("sales_return_items"); !item.isNull()) {
                        if (pick(3))
                            updateSome(QStringLiteral("sales_return_items"), item,
                                       {{QStringLiteral("line_total"), (1 + pick(400)) / 4.0},
                                        {QStringLiteral("quantity"), double(1 + pick(3))},
                                        {QStringLiteral("unit_factor"), double(pick(3) * 6)},
                                        {QStringLiteral("product_id"), returnedProduct()},
                                        {QStringLiteral("item_type"), itemType()},
                                        {QStringLiteral("return_id"), back.isNull() ? SqlValue(QStringLiteral("r0")) : back}});
                        else
                            exec(QStringLiteral("DELETE FROM sales_return_items WHERE id = ?"), {item});
                    }
                    break;
                case 10:
                    // Columns of the per-invoice figures, plus two that reach further: the status
                    // takes the invoice's pairs in or out, and the customer decides whether it is
                    // a walk-in.
                    if (!invoice.isNull())
                        updateSome(QStringLiteral("sales_invoices"), invoice,
                                   {{QStringLiteral("payment_status"), statuses[pick(3)]},
                                    {QStringLiteral("amount_paid"), (1 + pick(4000)) / 8.0},
                                    {QStringLiteral("subtotal"), (1 + pick(4000)) / 8.0},
                                    {QStringLiteral("discount_amount"), double(pick(20))},
                                    {QStringLiteral("invoice_number"), QStringLiteral("INV-%1").arg(pick(500))},
                                    {QStringLiteral("total"), (1 + pick(4000)) / 8.0},
                                    {QStringLiteral("customer_id"), pick(3) ? SqlValue(QStringLiteral("a%1").arg(pick(3))) : SqlValue()},
                                    {QStringLiteral("sold_by_user_id"), pick(3) ? SqlValue(QStringLiteral("u%1").arg(pick(2))) : SqlValue()}});
                    break;
                case 11:
                    // These columns decide where an invoice's pairs are counted. A new date,
                    // warehouse or tenant must take them out of the old day and block and add them
                    // to the new ones; a new tenant also changes which returns and movements
                    // match.
                    if (!invoice.isNull())
                        updateSome(QStringLiteral("sales_invoices"), invoice,
                                   {{QStringLiteral("invoice_date"), date()},
                                    {QStringLiteral("warehouse_id"), warehouse()},
                                    {QStringLiteral("exchange_rate_at_invoice"), rate()},
                                    {QStringLiteral("tenant_id"), tenants[pick(2)]}});
                    break;
                case 12:
                    // Moving a line to another product or invoice changes two pairs at once, and
                    // the shares of the lines that stay behind change too, since their product's
                    // weight is now smaller.
                    if (const SqlValue line = anyId("sales_invoice_items"); !line.isNull())
                        updateSome(QStringLiteral("sales_invoice_items"), line,
                                   {{QStringLiteral("quantity"), double(pick(6) - 1)},
                                    {QStringLiteral("unit_price"), (1 + pick(4000)) / 8.0},
                                    {QStringLiteral("product_id"), product()},
                                    {QStringLiteral("discount_rate"), double(pick(3) * 10)},
                                    {QStringLiteral("unit_factor"), double(pick(3) * 6)},
                                    {QStringLiteral("name_en"), lineName()},
                                    {QStringLiteral("invoice_id"), invoice.isNull() ? SqlValue(QStringLiteral("s0")) : invoice}});
                    break;
                case 13:
                    // A movement can pass from an invoice to a return, to another product or
                    // tenant, or to no reference at all; its old cost must come off one place and
                    // its new cost go on another.
                    if (const SqlValue movement = anyId("stock_movements"); !movement.isNull())
                        updateSome(QStringLiteral("stock_movements"), movement,
                                   {{QStringLiteral("movement_type"), types[pick(6)]},
                                    {QStringLiteral("reference_id"), pick(3) == 0 ? SqlValue() : (pick(2) == 0 && !back.isNull() ? back : invoice)},
                                    {QStringLiteral("reference_type"), pick(4) == 0 ? QStringLiteral("sales_return") : QStringLiteral("sales_invoice")},
                                    {QStringLiteral("product_id"), product()},
                                    {QStringLiteral("tenant_id"), tenants[pick(2)]},
                                    {QStringLiteral("qty_delta"), double(pick(7) - 3)},
                                    {QStringLiteral("unit_cost"), (1 + pick(800)) / 4.0},
                                    {QStringLiteral("batch_number"), batch()}});
                    break;
                case 14:
                    // Lines that still name a deleted invoice drop out of the summed side, because
                    // the map of invoices no longer has it. The kept rows of the invoice must be
                    // gone as well.
                    if (!invoice.isNull())
                        exec(QStringLiteral("DELETE FROM sales_invoices WHERE id = ?"), {invoice});
                    if (!back.isNull() && pick(2) == 0)
                        exec(QStringLiteral("DELETE FROM sales_returns WHERE id = ?"), {back});
                    break;
                default:
                    if (const SqlValue line = anyId("sales_invoice_items"); !line.isNull())
                        exec(QStringLiteral("DELETE FROM sales_invoice_items WHERE id = ?"), {line});
                    if (const SqlValue movement = anyId("stock_movements"); !movement.isNull() && pick(2) == 0)
                        exec(QStringLiteral("DELETE FROM stock_movements WHERE id = ?"), {movement});
                }
            }
        });
        expectKeptEqualsSummed();
        // The ASSERTs inside the comparison end just that helper, so the loop has to stop by
        // itself; going on would bury the first mismatch under those that follow from it.
        if (HasFailure())
            return;
    }
    // Each column a figure depends on, changed alone on a row that counts.
    const SqlValue counted = db().customSelect(QStringLiteral(
        "SELECT r.id FROM sales_returns r JOIN sales_return_items ri ON ri.return_id = r.id JOIN sales_line_pairs lp ON "
        "lp.invoice_id = r.original_invoice_id AND lp.product_id = ri.product_id WHERE r.tenant_id = lp.tenant_id LIMIT 1")).scalar();
    // The random run must have left a return of a product on one of its invoice's lines, with the
    // same tenant. Otherwise the updates below would touch no row and pass without testing
    // anything.
    ASSERT_FALSE(counted.isNull());
    for (const char* change : {"UPDATE sales_returns SET status = CASE status WHEN 'cancelled' THEN 'completed' ELSE 'cancelled' END WHERE id = ?",
                               "UPDATE sales_returns SET exchange_rate_at_return = 3 WHERE id = ?",
                               "UPDATE sales_return_items SET line_total = line_total + 2 WHERE return_id = ?",
                               "UPDATE sales_returns SET tenant_id = 'elsewhere' WHERE id = ?"}) {
        // The changes pile up on the same return, and each is compared before the next is made.
        // Moving it to another tenant comes last, because from then on it no longer counts for the
        // invoice.
        exec(QString::fromLatin1(change), {counted});
        SCOPED_TRACE(change);
        expectKeptEqualsSummed();
    }
    // The same for goods on no line of their invoice, and a line of the product added and taken away.
    const SqlResult goods = db().customSelect(QStringLiteral(
        "SELECT r.id, g.invoice_id, g.product_id FROM sales_off_line_goods g JOIN sales_returns r ON r.original_invoice_id = g.invoice_id "
        "JOIN sales_return_items ri ON ri.return_id = r.id AND ri.product_id = g.product_id LIMIT 1"));
    ASSERT_EQ(goods.rows.size(), 1u);
    // The ids are the test's own: written into the statements as they are.
    const auto withKeys = [&goods](const char* change) {
        // Puts in the return's id for ?1, the invoice's for ?2 and the product's for ?3, each in
        // quotes. A statement uses some of the three, in any order and more than once, which a
        // plain list of arguments would not fit.
        QString sql = QString::fromLatin1(change);
        for (int k = 0; k < 3; ++k)
            sql.replace(QStringLiteral("?%1").arg(k + 1), u'\'' + goods.rows[0][std::size_t(k)].toText() + u'\'');
        return sql;
    };
    // The order of the statements matters. The movement m-goods is inserted before its cost is
    // changed and deleted after the returns' status was switched, and the line l-goods takes the
    // product out of these goods until it is deleted again. The return's lines and the return
    // itself go last, since the earlier statements need them.
    for (const char* change :
         {"UPDATE sales_return_items SET quantity = quantity + 1 WHERE return_id = ?1",
          "UPDATE sales_return_items SET item_type = CASE item_type WHEN 'exchange' THEN 'return' ELSE 'exchange' END WHERE return_id = ?1",
          "UPDATE sales_returns SET exchange_rate_at_return = 5 WHERE id = ?1",
          "UPDATE sales_invoices SET customer_id = 'a9', invoice_date = invoice_date + 1 WHERE id = ?2",
          "INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, reference_type, "
          "reference_id, movement_date, batch_number) SELECT 'm-goods', tenant_id, ?3, 'w0', 2, 7.5, 'sales_return', 'sales_return', ?1, 0, "
          "'B9' FROM sales_returns WHERE id = ?1",
          "UPDATE stock_movements SET unit_cost = 8.25 WHERE id = 'm-goods'",
          "INSERT INTO sales_invoice_items (id, invoice_id, product_id, quantity, unit_price, total, name_en) VALUES ('l-goods', ?2, ?3, 1, "
          "10, 10, 'Item')",
          "DELETE FROM sales_invoice_items WHERE id = 'l-goods'",
          "UPDATE sales_invoices SET payment_status = 'cancelled' WHERE id = ?2",
          "UPDATE sales_invoices SET payment_status = 'partial' WHERE id = ?2",
          "UPDATE sales_returns SET status = 'cancelled' WHERE id = ?1",
          "UPDATE sales_returns SET status = 'completed' WHERE id = ?1",
          "DELETE FROM stock_movements WHERE id = 'm-goods'",
          "DELETE FROM sales_return_items WHERE return_id = ?1",
          "DELETE FROM sales_returns WHERE id = ?1"}) {
        exec(withKeys(change));
        SCOPED_TRACE(change);
        expectKeptEqualsSummed();
    }
    // A recount from scratch gives the same, and so does one after a trigger went missing.
    ensureSalesLineKeptTotals(db(), true);
    expectKeptEqualsSummed();
    // Dropped before the costs change, so that nothing carries the update over and the kept costs
    // go stale. The next check is called without asking for a recount and must find out from the
    // absent trigger that one is due.
    exec(QStringLiteral("DROP TRIGGER sales_line_pairs_movement_update"));
    exec(QStringLiteral("UPDATE stock_movements SET unit_cost = unit_cost + 3"));
    ensureSalesLineKeptTotals(db(), false);
    expectKeptEqualsSummed();
}

// A file kept before the walk-ins were told apart: its tables of the earlier form, stale rows
// in them, are made again and taken from the rows at the next check.
TEST_F(SalesLineKeptTotalsTest, TablesOfTheFormBeforeTheWalkInsAreMadeAgain)
{
    // One invoice without a customer and one with, on the same day, in the same warehouse and with
    // the same product, so that the walk-in mark is all that tells their totals apart.
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id, payment_status, "
                        "customer_id) VALUES ('s1', 't1', 'INV-1', 1750000000, 'w0', 'paid', NULL), "
                        "('s2', 't1', 'INV-2', 1750000000, 'w0', 'paid', 'a1')"));
    exec(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) VALUES "
                        "('l1', 's1', 'p1', 'Item', 2, 10, 20), ('l2', 's2', 'p1', 'Item', 1, 10, 10)"));
    exec(QStringLiteral("DROP TABLE sales_line_totals"));
    exec(QStringLiteral("DROP TABLE sales_line_pairs"));
    // The same table without the walk_in column. A CREATE TABLE IF NOT EXISTS alone would leave it
    // as it is, so the check has to look at the form of the table and not just at its name.
    exec(QStringLiteral("CREATE TABLE sales_line_pairs (invoice_id TEXT NOT NULL, product_id TEXT NOT NULL, tenant_id TEXT, "
                        "invoice_date INTEGER, warehouse_id TEXT NOT NULL, lines INTEGER NOT NULL, weight REAL NOT NULL, net REAL NOT NULL, "
                        "returned REAL NOT NULL, cost REAL NOT NULL, PRIMARY KEY (invoice_id, product_id)) WITHOUT ROWID"));
    // Without the mark in its primary key, this form has room for just one row where the two
    // invoices now need two.
    exec(QStringLiteral("CREATE TABLE sales_line_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, "
                        "product_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, net REAL NOT NULL DEFAULT 0.0, "
                        "returned REAL NOT NULL DEFAULT 0.0, cost REAL NOT NULL DEFAULT 0.0, "
                        "PRIMARY KEY (tenant_id, span, bucket, product_id, warehouse_id))"));
    // Wrong on purpose: 9 lines and a net of 900, where the rows give s1 one line and a net of 20.
    // If the old contents were carried over into the new table, the comparison would show it.
    exec(QStringLiteral("INSERT INTO sales_line_pairs VALUES ('s1', 'p1', 't1', 1750000000, 'w0', 9, 9, 900, 0, 0)"));
    // The bucket is the day of the invoice date: 1750000000 / 86400, rounded down, is 20254.
    exec(QStringLiteral("INSERT INTO sales_line_totals VALUES ('t1', 1, 20254, 'p1', 'w0', 9, 900, 0, 0)"));
    ensureSalesLineKeptTotals(db(), false);
    expectKeptEqualsSummed();
    // Limited to span 1 because each line is counted in its block too; over both spans the sum
    // would be 2 instead of 1.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT sum(lines) FROM sales_line_totals WHERE span = 1 AND walk_in = 1")).scalar().toInt(), 1);
    // The triggers follow writes again.
    exec(QStringLiteral("UPDATE sales_invoices SET customer_id = NULL WHERE id = 's2'"));
    // Making s2 a walk-in must move its line from one total to the other. The sum of walk-in lines
    // going from 1 to 2 shows that the triggers write to the new tables.
    expectKeptEqualsSummed();
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT sum(lines) FROM sales_line_totals WHERE span = 1 AND walk_in = 1")).scalar().toInt(), 2);
}

// An index a later version adds to a table kept already is made at the next check, without
// taking the figures again.
TEST_F(SalesLineKeptTotalsTest, AnIndexAddedToAKeptTableIsMadeAtTheNextCheck)
{
    // Counted by the callback, which fills nothing, so that the test can tell whether the figures
    // were taken again.
    int recounts = 0;
    TriggerKeptTable table{QStringLiteral("scratch_kept"),
                           QStringLiteral("CREATE TABLE IF NOT EXISTS scratch_kept (k TEXT, n INTEGER)"),
                           {},
                           [&recounts](AppDatabase&) { ++recounts; },
                           QStringLiteral("the scratch figures were incomplete"),
                           {},
                           {}};
    ensureTriggerKeptTable(db(), table, false);
    // The table did not exist, so the first check creates it and takes the figures once.
    EXPECT_EQ(recounts, 1);
    table.indexSql = {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_scratch_kept_k ON scratch_kept (k)")};
    ensureTriggerKeptTable(db(), table, false);
    // Still 1: the index was made, as the next line proves, but the figures were not touched.
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'idx_scratch_kept_k'"))
                  .scalar()
                  .toInt(),
              1);
}

} // namespace

namespace {

// A trigger stored in the words of an earlier version that keeps the same figures is made
// again in today's words without taking the figures again; one of any other earlier text, or
// one missing, still has them taken again.
TEST_F(SalesLineKeptTotalsTest, ATriggerInEarlierWordsOfTheSameRuleIsMadeAgainWithoutARecount)
{
    int recounts = 0;
    // The same table each time but for the trigger's body and the marks of earlier texts it
    // accepts, so that a difference between two checks comes from these two alone.
    const auto table = [&recounts](const QString& body, const QStringList& rewordedFrom) {
        return TriggerKeptTable{QStringLiteral("scratch_kept"),
                                QStringLiteral("CREATE TABLE IF NOT EXISTS scratch_kept (n INTEGER)"),
                                {{QStringLiteral("scratch_kept_invoice"), QStringLiteral("AFTER INSERT ON sales_invoices"), body}},
                                [&recounts](AppDatabase&) { ++recounts; },
                                QStringLiteral("the scratch figures were incomplete"),
                                {},
                                {},
                                rewordedFrom};
    };
    const auto storedBody = [this] {
        // SQLite keeps the text of the CREATE TRIGGER statement in sqlite_master, so this reads
        // the whole statement as stored, not just the body passed in.
        return db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'scratch_kept_invoice'")).scalar().toText();
    };
    // The first two insert the same value in different words; the third inserts another value and
    // so stands for a changed rule.
    const QString first = QStringLiteral("INSERT INTO scratch_kept VALUES (1);");
    const QString second = QStringLiteral("INSERT INTO scratch_kept SELECT 1;");
    const QString third = QStringLiteral("INSERT INTO scratch_kept SELECT 2;");
    ensureTriggerKeptTable(db(), table(first, {}), false);
    ASSERT_EQ(recounts, 1);
    // Read before the next check replaces the trigger, as the mark is made from the stored text
    // and could not be taken afterwards.
    const QString firstStored = storedBody();

    ensureTriggerKeptTable(db(), table(second, {keptTriggerTextMark(firstStored)}), false);
    EXPECT_EQ(recounts, 1);
    // The count staying at 1 is not enough, as it would also hold if the old trigger had been left
    // alone; the new words must be in the database.
    EXPECT_TRUE(storedBody().contains(second));
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date) VALUES ('s1', 't1', 'INV-1', 0)"));
    // The callback inserts nothing, so the one row comes from the trigger firing once. Had the
    // earlier trigger stayed beside the new one, there would be 2.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM scratch_kept")).scalar().toInt(), 1);

    // The mark names that one text only.
    ensureTriggerKeptTable(db(), table(third, {keptTriggerTextMark(firstStored)}), false);
    // The stored text is now the second one, which the mark of the first does not cover, so the
    // figures are taken again although a mark was given.
    EXPECT_EQ(recounts, 2);
    EXPECT_TRUE(storedBody().contains(third));
    exec(QStringLiteral("DROP TRIGGER scratch_kept_invoice"));
    ensureTriggerKeptTable(db(), table(third, {keptTriggerTextMark(firstStored)}), false);
    // With no trigger stored there is no text for the mark to match, and writes may have gone by
    // unnoticed, so a recount is due even though the body is unchanged.
    EXPECT_EQ(recounts, 3);
}

// The invoice rows' triggers the figures kept of their own before go at the next check, without
// taking the figures again; the figures follow the invoices as before.
TEST_F(SalesLineKeptTotalsTest, TheFiguresOwnInvoiceTriggersOfBeforeGoWithoutARecount)
{
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, payment_status, subtotal, total) "
                        "VALUES ('s1', 't1', 'INV-1', 1750000000, 'paid', 10, 10)"));
    exec(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) VALUES "
                        "('l1', 's1', 'p1', 'Item', 1, 10, 10)"));
    // A figure no recount would leave, to tell one happened.
    exec(QStringLiteral("UPDATE sales_line_totals SET lines = 7"));
    // arg replaces both places of %1, so the event gives the trigger its name as well as the
    // moment it fires. If one of them were left, the writes below would turn the totals to -1 and
    // the comparison would fail.
    for (const QString& event : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
        exec(QStringLiteral("CREATE TRIGGER sales_invoice_figures_invoice_%1 AFTER %1 ON sales_invoices BEGIN UPDATE "
                            "sales_invoice_figures SET total = -1; END")
                 .arg(event));
    ensureSalesLineKeptTotals(db(), false);
    // GLOB is used because an underscore in its pattern is an ordinary character, while in LIKE it
    // matches any character.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name GLOB 'sales_invoice_figures_invoice_*'"))
                  .scalar()
                  .toInt(),
              0);
    // The true count is 1 in the day row and in the block row. The lowest value still being 7
    // proves that neither was taken again.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT min(lines) FROM sales_line_totals")).scalar().toInt(), 7);
    // Puts back the true count, 1 for the single line of s1, before the comparison; with the 7
    // left in place the buckets would not match.
    exec(QStringLiteral("UPDATE sales_line_totals SET lines = 1"));
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, payment_status, subtotal, total) "
                        "VALUES ('s2', 't1', 'INV-2', 1750000000, 'paid', 20, 20)"));
    exec(QStringLiteral("UPDATE sales_invoices SET total = 12 WHERE id = 's1'"));
    // The insert and the update above must show in the figures, 20 for s2 and 12 for s1, so the
    // invoices are still followed once the earlier triggers are gone.
    expectKeptEqualsSummed();
}

} // namespace

} // namespace sales_line_kept_totals_test
