/*
 * Drives random and hand-picked writes into the invoice and service tables, then compares the kept
 * join table with the same join worked out in C++. Both sides are reduced to maps from an invoice
 * and service id pair to one line of text, so a mismatch prints as readable values. The writes go
 * only to the two source tables; the kept rows have to follow from them. One seeded generator,
 * shared through the fixture, makes the random choices. The comparison runs after each committed
 * round and once more after a forced recount.
 */
#include "database/sales_service_rows.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// The kept additional service rows against the services and their invoices read here, after
// thousands of random writes to both (invoices cancelled and back, moved, renamed, given other
// ids, deleted and made again under ids their services name; services moved between invoices,
// changed and deleted), and against a recount from scratch.
class SalesServiceRowsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }
    // Gives 0 to n - 1, so pick(3) is 0, 1 or 2. n must be above zero: it is the divisor, and the
    // cast would turn a negative n into a huge one.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(n)); }

    // Null gets a word of its own, so a null column and an empty text do not compare as equal.
    static QString shown(const SqlValue& value)
    {
        return value.isNull() ? QStringLiteral("null") : value.toText();
    }
    // Seventeen significant digits are enough to tell any two doubles apart, so equal text here
    // means equal stored numbers and not merely close ones.
    static QString number(const SqlValue& value)
    {
        return value.isNull() ? QStringLiteral("null") : QString::number(value.toReal(), 'g', 17);
    }

    // Each kept row as text: ids, invoice side, service side.
    std::map<std::pair<QString, QString>, QString> kept()
    {
        std::map<std::pair<QString, QString>, QString> out;
        // The column order is a contract with the indexes below: 0 and 1 form the key, and 2 to 16
        // must line up one for one with the list built in expected().
        for (const auto& r : db().customSelect(QStringLiteral(
                                                   "SELECT sale_invoice_id, service_id, tenant_id, invoice_date, customer_id, currency_id, rate, "
                                                   "invoice_number, vendor_id, description, unit_name, qty, cost, sale_price, owed_cost, "
                                                   "owed_currency_id, sort_order FROM sales_service_rows"))
                                 .rows)
            out[{r[0].toText(), r[1].toText()}]
                = QStringList{shown(r[2]), number(r[3]), shown(r[4]), shown(r[5]), number(r[6]), shown(r[7]), shown(r[8]), shown(r[9]),
                              shown(r[10]), number(r[11]), number(r[12]), number(r[13]), number(r[14]), shown(r[15]), number(r[16])}
                      .join(u'|');
        return out;
    }

    // The same worked out here from the invoices and services as stored.
    std::map<std::pair<QString, QString>, QString> expected()
    {
        // Indexed by id first, so that each service finds its invoice by lookup and the join does
        // not lean on the SQL under test.
        std::map<QString, std::vector<SqlValue>> invoices;
        for (const auto& r : db().customSelect(QStringLiteral("SELECT id, tenant_id, invoice_date, customer_id, currency_id, "
                                                              "exchange_rate_at_invoice, invoice_number, payment_status FROM sales_invoices"))
                                 .rows)
            invoices[r[0].toText()] = r;
        std::map<std::pair<QString, QString>, QString> out;
        for (const auto& x : db().customSelect(QStringLiteral("SELECT id, sale_invoice_id, vendor_id, description, unit_name, qty, cost, "
                                                              "sale_price, entry_cost, currency_id, sort_order FROM sale_additional_services"))
                                 .rows) {
            const auto found = invoices.find(x[1].toText());
            // A service with no invoice id, or with one that no invoice has at present, has no
            // kept row.
            if (x[1].isNull() || found == invoices.end())
                continue;
            const std::vector<SqlValue>& s = found->second;
            // A null status is treated like a cancelled one: neither gives a row.
            if (s[7].isNull() || s[7].toText() == u"cancelled")
                continue;
            // Two values are derived. A missing invoice rate counts as 1. The owed cost is the
            // entry cost in the service's own currency when there is one, else the plain cost in
            // the invoice's currency: cost 3 with no entry cost owes 3 in the invoice's currency,
            // while entry cost 2.5 owes 2.5 in the service's, even when that currency is null.
            out[{x[1].toText(), x[0].toText()}]
                = QStringList{shown(s[1]), number(s[2]), shown(s[3]), shown(s[4]), s[5].isNull() ? QStringLiteral("1") : number(s[5]),
                              shown(s[6]), shown(x[2]), shown(x[3]), shown(x[4]), number(x[5]), number(x[6]), number(x[7]),
                              x[8].isNull() ? number(x[6]) : number(x[8]), x[8].isNull() ? shown(s[4]) : shown(x[9]), number(x[10])}
                      .join(u'|');
        }
        return out;
    }

    void expectKeptAsStored(const char* when)
    {
        const auto have = kept();
        const auto want = expected();
        // The loop below walks only the wanted rows, so this count is what catches a kept row that
        // should be gone.
        EXPECT_EQ(have.size(), want.size()) << when;
        for (const auto& [key, row] : want) {
            const auto found = have.find(key);
            if (found == have.end())
                ADD_FAILURE() << when << ": missing " << key.second.toStdString() << " of " << key.first.toStdString();
            else
                EXPECT_EQ(found->second.toStdString(), row.toStdString()) << when << ": " << key.second.toStdString();
        }
    }

    // The engine's output is fixed by the C++ standard, so a failing run can be repeated from its
    // seed.
    std::mt19937_64 m_rng{testSeed("KESTROVAN_SALES_SERVICE_ROWS_SEED", 20261220ULL)};
};

TEST_F(SalesServiceRowsTest, KeptRowsEqualTheServicesAndTheirInvoicesAfterRandomChanges)
{
    const QStringList statuses{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("cancelled")};
    // Null one time in four, otherwise the prefix with a small number: someOf("a", 3) gives null,
    // a0, a1 or a2.
    const auto someOf = [&](const char* prefix, int n) -> SqlValue {
        return pick(4) == 0 ? SqlValue() : SqlValue(QString::fromLatin1(prefix) + QString::number(pick(n)));
    };
    // Only 60 invoice ids and 200 service ids exist, so over 3000 writes the same ids keep coming
    // up and updates, renames and deletes often hit a stored row.
    const auto invoiceId = [&] { return QStringLiteral("s%1").arg(pick(60)); };
    const auto serviceId = [&] { return QStringLiteral("x%1").arg(pick(200)); };
    const auto addInvoice = [&](const QString& id) {
        // An id already taken leaves the stored invoice as it is. Dates run from -86400 to
        // 17193599, so some fall before zero.
        exec(QStringLiteral("INSERT OR IGNORE INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, customer_id, "
                            "payment_status, currency_id, exchange_rate_at_invoice, subtotal, total, amount_paid) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
             {id, pick(5) == 0 ? QStringLiteral("t2") : QStringLiteral("t1"), QStringLiteral("INV-%1").arg(pick(1000)),
              qint64(pick(200 * 86400)) - 86400, someOf("a", 3), statuses[pick(3)], someOf("c", 2),
              pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(80)))});
    };
    for (int round = 0; round < 6; ++round) {
        // Each round commits 500 writes as one transaction, and the comparison runs only after it.
        db().transaction([&] {
            for (int i = 0; i < 500; ++i) {
                // Inserts take four of the ten outcomes, which keeps the tables filled while the
                // others change and remove rows.
                switch (pick(10)) {
                case 0:
                case 1:
                    addInvoice(invoiceId());
                    break;
                case 2:
                case 3:
                    // A service whose invoice may come later, or never.
                    exec(QStringLiteral("INSERT OR IGNORE INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, "
                                        "description, unit_name, qty, sale_price, cost, currency_id, entry_cost, sort_order) "
                                        "VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {serviceId(), invoiceId(), QStringLiteral("v%1").arg(pick(3)), QStringLiteral("Service %1").arg(pick(4)),
                          pick(2) ? SqlValue(QStringLiteral("hr")) : SqlValue(), (1 + pick(8)) / 2.0, (1 + pick(80)) / 4.0,
                          (1 + pick(40)) / 4.0, someOf("c", 2), pick(2) ? SqlValue() : SqlValue((1 + pick(9)) / 8.0), pick(3)});
                    break;
                case 4:
                    // The status may go to cancelled or back from it, so the invoice's rows must
                    // vanish and return, not just change.
                    exec(QStringLiteral("UPDATE sales_invoices SET payment_status = ?, amount_paid = amount_paid + 1 WHERE id = ?"),
                         {statuses[pick(3)], invoiceId()});
                    break;
                case 5:
                    // Touches every invoice column that a kept row copies except the id, for all
                    // of the invoice's services at once.
                    exec(QStringLiteral("UPDATE sales_invoices SET invoice_date = invoice_date + ?, customer_id = ?, currency_id = ?, "
                                        "exchange_rate_at_invoice = ?, invoice_number = invoice_number || '*', tenant_id = ? WHERE id = ?"),
                         {qint64(pick(3 * 86400)), someOf("a", 3), someOf("c", 2), pick(2) ? SqlValue() : SqlValue(70.0),
                          pick(4) == 0 ? QStringLiteral("t2") : QStringLiteral("t1"), invoiceId()});
                    break;
                case 6:
                    // Another id: its services stay with the old one, another's find it.
                    exec(QStringLiteral("UPDATE OR IGNORE sales_invoices SET id = ? WHERE id = ?"), {invoiceId(), invoiceId()});
                    break;
                case 7:
                    // Half the time the flag is true and the service moves to another invoice id,
                    // which changes the key of its kept row and may leave it without an invoice.
                    // Costs are held in quarters and quantities in halves, so the additions stay
                    // exact in binary.
                    exec(QStringLiteral("UPDATE sale_additional_services SET qty = qty + 1, cost = cost + 0.25, entry_cost = ?, "
                                        "currency_id = ?, vendor_id = ?, sort_order = ?, description = description || '+', "
                                        "sale_invoice_id = CASE WHEN ? THEN ? ELSE sale_invoice_id END WHERE id = ?"),
                         {pick(2) ? SqlValue() : SqlValue(2.5), someOf("c", 2), QStringLiteral("v%1").arg(pick(3)), pick(3), pick(2) == 0, invoiceId(),
                          serviceId()});
                    break;
                case 8:
                    // The service id is half of the kept key, so the row must leave its old key
                    // and appear under the new one. A taken id leaves both services unchanged.
                    exec(QStringLiteral("UPDATE OR IGNORE sale_additional_services SET id = ? WHERE id = ?"), {serviceId(), serviceId()});
                    break;
                default:
                    exec(pick(2) ? QStringLiteral("DELETE FROM sales_invoices WHERE id = ?") : QStringLiteral("DELETE FROM sale_additional_services WHERE id = ?"),
                         {pick(2) ? invoiceId() : serviceId()});
                }
            }
        });
        expectKeptAsStored("after the writes");
        // Later rounds build on this state, so going on would only repeat the first mismatch.
        if (HasFailure())
            return;
    }
    // Two empty maps would also compare as equal; this makes sure the rounds left something to
    // compare.
    EXPECT_GT(kept().size(), 30u);
    // A recount from scratch gives the same.
    db().transaction([&] { ensureSalesServiceRows(db(), true); });
    expectKeptAsStored("after a recount");
}

// An invoice without services, written and paid, leaves the kept rows alone; one with services
// moves only its own.
TEST_F(SalesServiceRowsTest, AnInvoiceWithoutServicesKeepsNoRow)
{
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, payment_status, subtotal, total, "
                        "amount_paid) VALUES ('s1', 't1', 'INV-1', 100, 'unpaid', 0, 0, 0), ('s2', 't1', 'INV-2', 100, 'paid', 0, 0, 0)"));
    exec(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, qty, sale_price, "
                        "cost) VALUES ('x1', 't1', 's2', 'v', 'Fitting', 2, 5, 3)"));
    // With no WHERE this writes both invoices: s1 goes from unpaid to paid without services, and
    // s2 stays paid with its one.
    exec(QStringLiteral("UPDATE sales_invoices SET payment_status = 'paid', amount_paid = 10"));
    // The joined text shows the whole table at once: a row for s1 or a second one for s2 would add
    // another entry after a comma.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT group_concat(sale_invoice_id || ':' || service_id) FROM sales_service_rows")).scalar(),
              SqlValue(QStringLiteral("s2:x1")));
    exec(QStringLiteral("UPDATE sales_invoices SET payment_status = 'cancelled' WHERE id = 's2'"));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sales_service_rows")).scalar(), SqlValue(qint64(0)));
    expectKeptAsStored("after a cancel");
}

} // namespace
