#include "database/purchase_line_day_totals.h"
#include "database/sales_line_kept_totals.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {

// The kept figures of an invoice's lines read that invoice's returns only: a line written to a
// book of many returns costs the engine what it costs on a book of none.
class KeptReturnsReadsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }
    sqlite3* engine() { return static_cast<SqliteExecutor&>(connection()).handle(); }

    // The engine's steps for one statement, its triggers' included.
    qint64 stepsOf(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(engine(), sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(engine());
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(engine()) << " in " << sql.toStdString();
        const qint64 steps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
        sqlite3_finalize(statement);
        return steps;
    }

    qint64 count(const QString& sql) { return db().customSelect(sql).scalar().toInt(); }
};

struct ReturnsSide {
    const char* name;
    const char* returns;
    // An invoice n of tenant t1 (its id written as %1).
    const char* invoice;
    // A line of product p1 on invoice %1, with its id %2.
    const char* line;
    // Returns of other invoices: %1 of them, each of its own invoice, each with a line of p1.
    const char* otherReturns;
};

const ReturnsSide kSides[] = {
    {"sales", "sales_returns",
     "INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, payment_status, subtotal, total) VALUES ('%1', "
     "'t1', 'INV-%1', 1750000000, 'paid', 10, 10)",
     "INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) VALUES ('%2', '%1', "
     "'p1', 'Item', 1, 10, 10)",
     "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) INSERT INTO sales_invoices (id, tenant_id, "
     "invoice_number, invoice_date, payment_status, subtotal, total) SELECT 'old' || k, 't1', 'OLD-' || k, 1740000000 + k, "
     "'paid', 10, 10 FROM n; "
     "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) INSERT INTO sales_returns (id, tenant_id, "
     "original_invoice_id, original_invoice_no, return_no, return_date, returned_total, status) SELECT 'ret' || k, 't1', "
     "'old' || k, 'OLD-' || k, 'RET-' || k, 1740000000 + k, 5, 'completed' FROM n; "
     "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) INSERT INTO sales_return_items (id, "
     "return_id, product_id, product_name, quantity, line_total) SELECT 'reti' || k, 'ret' || k, 'p1', 'Item', 1, 5 FROM n"},
    {"purchases", "purchase_returns",
     "INSERT INTO purchase_invoices (id, tenant_id, invoice_number, warehouse_id, invoice_date, supplier_id, subtotal, total, "
     "amount_paid) VALUES ('%1', 't1', 'PUR-%1', 'w1', 1750000000, 'v1', 10, 10, 10)",
     "INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, unit_factor, total) VALUES "
     "('%2', '%1', 'p1', 'Item', 1, 10, 1, 10)",
     "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) INSERT INTO purchase_invoices (id, tenant_id, "
     "invoice_number, warehouse_id, invoice_date, supplier_id, subtotal, total, amount_paid) SELECT 'old' || k, 't1', 'OLD-' || k, "
     "'w1', 1740000000 + k, 'v1', 10, 10, 10 FROM n; "
     "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) INSERT INTO purchase_returns (id, tenant_id, "
     "return_no, original_invoice_id, return_date, status) SELECT 'ret' || k, 't1', 'RET-' || k, 'old' || k, 1740000000 + k, "
     "'completed' FROM n; "
     "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) INSERT INTO purchase_return_items (id, "
     "return_id, product_id, product_name, quantity, line_total) SELECT 'reti' || k, 'ret' || k, 'p1', 'Item', 1, 5 FROM n"},
};

TEST_F(KeptReturnsReadsTest, ALineCostsTheSameWhateverOtherInvoicesHadReturned)
{
    constexpr int kOtherReturns = 200;
    for (const ReturnsSide& side : kSides) {
        SCOPED_TRACE(side.name);
        const auto lineSteps = [&](const QString& invoice) {
            exec(QString::fromLatin1(side.invoice).arg(invoice));
            return stepsOf(QString::fromLatin1(side.line).arg(invoice, invoice + QStringLiteral("-line")));
        };
        // The first line makes the kept rows of its day and product; the next ones add to them.
        lineSteps(QStringLiteral("first"));
        const qint64 before = lineSteps(QStringLiteral("before"));
        for (const QString& statement : QString::fromLatin1(side.otherReturns).arg(kOtherReturns).split(QStringLiteral("; ")))
            exec(statement);
        ASSERT_GE(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(side.returns))), kOtherReturns);
        const qint64 after = lineSteps(QStringLiteral("after"));
        // Less than a step for each return of the other invoices: none of them was read.
        EXPECT_LT(after - before, kOtherReturns) << before << " steps before the returns, " << after << " after";
    }
}

// A file whose triggers read the tenant's returns, as the release before made them, gets
// today's texts at the next check without its figures taken again.
TEST_F(KeptReturnsReadsTest, TheEarlierTriggersAreMadeAgainWithoutARecount)
{
    for (const ReturnsSide& side : kSides) {
        exec(QString::fromLatin1(side.invoice).arg(QStringLiteral("i1")));
        exec(QString::fromLatin1(side.line).arg(QStringLiteral("i1"), QStringLiteral("l1")));
    }
    exec(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, returned_total, "
                        "status) VALUES ('sr1', 't1', 'i1', 'RET-1', 1750000100, 5, 'completed')"));
    exec(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity, line_total) VALUES "
                        "('sri1', 'sr1', 'p1', 'Item', 1, 5)"));
    exec(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, return_no, original_invoice_id, return_date, status) VALUES "
                        "('pr1', 't1', 'RET-1', 'i1', 1750000100, 'completed')"));
    exec(QStringLiteral("INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, line_total) VALUES "
                        "('pri1', 'pr1', 'p1', 'Item', 1, 5)"));

    struct Kept {
        const char* table;
        const char* mark; // a figure no recount would leave
        const char* read;
        std::function<void(AppDatabase&)> ensure;
    };
    // The sales pairs are not here: their texts of before also left the returned goods' cost out,
    // so a file of before counts them again.
    const Kept kept[] = {
        {"purchase_line_nets", "UPDATE purchase_line_nets SET net = 4321", "SELECT min(net) = 4321 FROM purchase_line_nets",
         [](AppDatabase& db) { ensurePurchaseLineDayTotals(db, false); }},
        {"purchase_returned_pairs", "UPDATE purchase_returned_pairs SET quantity = 4321",
         "SELECT min(quantity) = 4321 FROM purchase_returned_pairs", [](AppDatabase& db) { ensurePurchaseLineDayTotals(db, false); }},
    };
    for (const Kept& table : kept) {
        SCOPED_TRACE(table.table);
        ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table.table))), 0);
        // Today's texts, put back in the words of before.
        const SqlResult today = db().customSelect(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name GLOB ? AND sql LIKE '%+r.tenant_id%'"),
            {QStringLiteral("%1_*").arg(QLatin1String(table.table))});
        ASSERT_FALSE(today.rows.empty());
        for (const auto& row : today.rows) {
            exec(QStringLiteral("DROP TRIGGER ") + row[0].toText());
            exec(row[1].toText().replace(QStringLiteral("+r.tenant_id"), QStringLiteral("r.tenant_id")));
        }
        exec(QString::fromLatin1(table.mark));
        table.ensure(db());
        EXPECT_EQ(count(QString::fromLatin1(table.read)), 1) << "the figures were taken again";
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name GLOB '%1_*' AND sql "
                                       "LIKE '%+r.tenant_id%'")
                            .arg(QLatin1String(table.table))),
                  static_cast<qint64>(today.rows.size()));
    }
}

} // namespace
