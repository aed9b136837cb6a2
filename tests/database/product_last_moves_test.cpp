/*
 * Checks product_last_moves, which holds a product's last purchase, last sale and last movement
 * out, against the same three dates worked out from stock_movements. Both tests write movements
 * and sales invoices as plain SQL and then read the two sides as lists of text, so what the writes
 * themselves leave in the table is what gets compared. The first test goes through a fixed run of
 * statements with the rows spelled out by hand; the second makes random ones and ends with a
 * recount into an emptied table. Steps build on one another within a test, so their order matters.
 */
#include "database/product_last_moves.h"

#include "support/business_file.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A movement's insert as text, so that a step may run several statements.
QString moved(const QString& id, const QString& product, int qty, const QString& type, const QString& reference, qint64 date)
{
    // The arg calls fill the lowest numbers still open, so their order must follow the
    // placeholders: %1 and %2, then %3, then %4 and %5, and the last puts the date in both places
    // of %6. Values go in unescaped, and the step test cuts its text at "; ", so an id must hold
    // neither a quote nor that pair of characters.
    return QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                          "reference_type, reference_id, movement_date, created_at) VALUES ('%1', 't1', '%2', 'w1', %3, 5, '%4', "
                          "'sales_invoice', '%5', %6, %6)")
        .arg(id, product)
        .arg(qty)
        .arg(type, reference)
        .arg(date);
}

// The kept dates against the walk along each product's movements that they replace.
class ProductLastMovesTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
        {
            // The first column is the product id and is read as it is; a null date after it
            // becomes "-", so a product with nothing but a purchase at 100 reads p|100|-|-.
            QStringList cells{row[0].toText()};
            for (std::size_t i = 1; i < row.size(); ++i)
                cells << (row[i].isNull() ? QStringLiteral("-") : row[i].toText());
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList kept()
    {
        return rows(QStringLiteral("SELECT product_id, last_purchase, last_sale, last_out FROM product_last_moves ORDER BY 1"));
    }
    QStringList walked()
    {
        // Products come from the movements, not from a product table, and one whose three dates
        // are all null is dropped, because the kept table has no row for it. Sorting by the id, as
        // kept() does, lets the two lists be compared as they stand.
        return rows(QStringLiteral("SELECT id, lp, ls, lo FROM (SELECT x.id AS id, %1 AS lp, %2 AS ls, %3 AS lo FROM (SELECT DISTINCT "
                                   "product_id AS id FROM stock_movements WHERE product_id IS NOT NULL) x) WHERE lp IS NOT NULL OR "
                                   "ls IS NOT NULL OR lo IS NOT NULL ORDER BY 1")
                        .arg(productLastPurchaseSql(QStringLiteral("x.id")), productLastSaleSql(QStringLiteral("x.id")),
                             productLastOutSql(QStringLiteral("x.id"))));
    }
    void movement(const QString& id, const QString& product, const QString& type, int qty, qint64 date, const QString& reference)
    {
        exec(moved(id, product, qty, type, reference, date));
    }
    void invoice(const QString& id, const QString& status)
    {
        exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, payment_status, total, invoice_date) "
                            "VALUES (?, 't1', ?, ?, 10, 1700000000)"),
             {id, id, status});
    }
};

// Each step of a small book and what the product's row reads after it (last purchase, last
// sale, last movement out): the newest win, returns and purchase returns are none of them, a
// cancelled invoice's sale steps back to the one before, a production run moves out, and a
// product left with no date has no row.
TEST_F(ProductLastMovesTest, EachWriteLeavesTheDatesTheMovementsTell)
{
    invoice(QStringLiteral("i1"), QStringLiteral("paid"));
    invoice(QStringLiteral("i2"), QStringLiteral("paid"));
    struct Step {
        const char* name;
        QString sql;
        QStringList expected;
    };
    // Each expected list is the whole table after its step. A deleted invoice does not take its
    // sale's date away: m3 counts again at 300 once i2 is gone. The type decides what moves out,
    // not the sign: m3 as an adjustment of -1 gives no date, while m8 gives one with +5. At the
    // end p has 50 from m4, 200 from m2 and 600 from m8, and q, left with the sale of a cancelled
    // invoice, has no row.
    const Step steps[] = {
        {"a purchase", moved(QStringLiteral("m1"), QStringLiteral("p"), 10, QStringLiteral("purchase"), QStringLiteral("x"), 100),
         {"p|100|-|-"}},
        {"a sale", moved(QStringLiteral("m2"), QStringLiteral("p"), -2, QStringLiteral("sale"), QStringLiteral("i1"), 200),
         {"p|100|200|200"}},
        {"a later sale", moved(QStringLiteral("m3"), QStringLiteral("p"), -1, QStringLiteral("sale"), QStringLiteral("i2"), 300),
         {"p|100|300|300"}},
        {"an earlier purchase", moved(QStringLiteral("m4"), QStringLiteral("p"), 3, QStringLiteral("purchase"), QStringLiteral("x"), 50),
         {"p|100|300|300"}},
        {"a return and a purchase return",
         moved(QStringLiteral("m5"), QStringLiteral("p"), 1, QStringLiteral("sale_return"), QStringLiteral("r1"), 400) + QStringLiteral("; ") + moved(QStringLiteral("m6"), QStringLiteral("p"), -1, QStringLiteral("purchase_return"), QStringLiteral("r2"), 500),
         {"p|100|300|300"}},
        {"the later sale's invoice cancelled", QStringLiteral("UPDATE sales_invoices SET payment_status = 'cancelled' WHERE id = 'i2'"),
         {"p|100|200|200"}},
        {"its cancellation undone", QStringLiteral("UPDATE sales_invoices SET payment_status = 'partial' WHERE id = 'i2'"),
         {"p|100|300|300"}},
        {"the newest purchase moved to another product",
         QStringLiteral("UPDATE stock_movements SET product_id = 'q' WHERE id = 'm1'"), {"p|50|300|300", "q|100|-|-"}},
        {"the later sale's invoice deleted after it was cancelled",
         QStringLiteral("UPDATE sales_invoices SET payment_status = 'cancelled' WHERE id = 'i2'; DELETE FROM sales_invoices WHERE id = "
                        "'i2'"),
         {"p|50|300|300", "q|100|-|-"}},
        {"a sale of a cancelled invoice", QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, payment_status, "
                                                         "total, invoice_date) VALUES ('i3', 't1', 'i3', 'cancelled', 1, 1); ")
                                              + moved(QStringLiteral("m7"), QStringLiteral("q"), -1, QStringLiteral("sale"),
                                                      QStringLiteral("i3"), 900),
         {"p|50|300|300", "q|100|-|-"}},
        {"a sale turned into an adjustment", QStringLiteral("UPDATE stock_movements SET movement_type = 'adjustment' WHERE id = 'm3'"),
         {"p|50|200|200", "q|100|-|-"}},
        {"a production run", moved(QStringLiteral("m8"), QStringLiteral("p"), 5, QStringLiteral("production"), QStringLiteral("run1"), 600),
         {"p|50|200|600", "q|100|-|-"}},
        {"the other product's purchase deleted", QStringLiteral("DELETE FROM stock_movements WHERE id = 'm1'"), {"p|50|200|600"}},
    };
    for (const Step& step : steps) {
        for (const QString& statement : step.sql.split(QStringLiteral("; ")))
            exec(statement);
        // Both the hand-written rows and the walk are asked, so a mistake that the table and the
        // walk share still fails against the first.
        EXPECT_EQ(kept(), step.expected) << step.name;
        EXPECT_EQ(kept(), walked()) << step.name;
    }
}

// Thousands of random movements of every kind, changes and deletes of them, and invoices made,
// cancelled, undone and deleted: the kept dates stay those of the walk, and a recount at the
// open gives the same.
TEST_F(ProductLastMovesTest, KeptDatesEqualTheWalkAfterRandomWritesReturnsAndCancels)
{
    const quint64 seed = testSeed("KESTROVAN_PRODUCT_LAST_MOVES_SEED", 20261229ULL);
    // A failure prints the seed, which is needed to run the same writes again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QStringList types{QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("sale_return"),
                            QStringLiteral("sales_return_cancel"), QStringLiteral("purchase_return"), QStringLiteral("adjustment"),
                            QStringLiteral("opening"), QStringLiteral("production")};
    const QStringList statuses{QStringLiteral("paid"), QStringLiteral("unpaid"), QStringLiteral("cancelled")};
    const auto product = [&] { return QStringLiteral("p%1").arg(pick(12)); };
    // Only i0 to i9 exist at the start, so a movement may name an invoice that is not there, or
    // one that a later step makes, cancels or deletes.
    const auto reference = [&] { return QStringLiteral("i%1").arg(pick(30)); };
    // From -4 to 4 with zero included, whatever the type, so a sale may carry a positive quantity.
    const auto qty = [&] { return pick(9) - 4; };
    const auto date = [&] { return qint64(1700000000 + pick(5000)); };
    int made = 0;
    for (int i = 0; i < 10; ++i)
        invoice(QStringLiteral("i%1").arg(i), statuses[pick(3)]);
    for (int step = 0; step < 3000; ++step) {
        // The ids used so far are m0 to m(made - 1). The range goes one further because pick(0)
        // would divide by zero while nothing is made yet; an id that is absent or already deleted
        // makes the statement change no row.
        const QString some = QStringLiteral("m%1").arg(pick(made + 1));
        switch (pick(9)) {
        case 0:
        case 1:
        case 2:
            movement(QStringLiteral("m%1").arg(made++), product(), types[pick(types.size())], qty(), date(), reference());
            break;
        case 3:
            exec(QStringLiteral("DELETE FROM stock_movements WHERE id = ?"), {some});
            break;
        case 4:
            exec(QStringLiteral("UPDATE stock_movements SET movement_date = ?, qty_delta = ? WHERE id = ?"), {date(), qty(), some});
            break;
        case 5:
            // Product, type and invoice change in one update, so a date may have to leave one
            // product and arrive at another at once.
            exec(QStringLiteral("UPDATE stock_movements SET product_id = ?, movement_type = ?, reference_id = ? WHERE id = ?"),
                 {product(), types[pick(types.size())], reference(), some});
            break;
        case 6:
            exec(QStringLiteral("UPDATE sales_invoices SET payment_status = ? WHERE id = ?"), {statuses[pick(3)], reference()});
            break;
        case 7:
            exec(QStringLiteral("DELETE FROM sales_invoices WHERE id = ?"), {reference()});
            break;
        default:
            // ?1 is bound once and serves as both id and number. OR IGNORE leaves an invoice that
            // exists alone; a free id gives earlier movements the invoice they name, perhaps a
            // cancelled one, after the fact.
            exec(QStringLiteral("INSERT OR IGNORE INTO sales_invoices (id, tenant_id, invoice_number, payment_status, total, "
                                "invoice_date) VALUES (?1, 't1', ?1, ?2, 10, 1700000000)"),
                 {reference(), statuses[pick(3)]});
            break;
        }
        // After every step: a later retake of the product would hide a wrong date.
        ASSERT_EQ(kept(), walked()) << "step " << step;
    }
    const QStringList last = kept();
    EXPECT_EQ(last, walked());
    // Two empty lists would be equal too, so more than five of the twelve products must have
    // dates.
    EXPECT_GT(last.size(), 5);
    // Emptying the table first means that the rows compared below can come only from the recount.
    exec(QStringLiteral("DELETE FROM product_last_moves"));
    ensureProductLastMoves(db(), true);
    EXPECT_EQ(kept(), last);
}

} // namespace
