/*
 * Lets ledger tests write their own rows and count the SQL that a look-up sends. Rows are seeded
 * through db(), which bypasses the counter, while the code under test is handed counted(), a
 * second AppDatabase whose statements pass through CountingExecutor to the same connection. Ledger
 * rows go in either directly, with chosen dates and creation times, or through the posting
 * service. Two free functions build a fiscal year and a translate function without touching the
 * fixture.
 */
#pragma once

#include "domain/accounting/accounting_fixture.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/ledger_line_details.h"
#include "domain/rules/qstring_printer.h"

#include <memory>

// Counts the statements that reach the file, so a test can tell how many reads a look-up made.
class CountingExecutor : public QueryExecutor {
public:
    explicit CountingExecutor(QueryExecutor& inner)
        : m_inner(inner)
    {
    }
    SqlResult select(const QString& sql, const SqlArgs& args = {}) override
    {
        // Recorded before the call is forwarded, so a statement that fails is in the list too.
        statements << sql;
        return m_inner.select(sql, args);
    }
    qint64 execute(const QString& sql, const SqlArgs& args = {}) override
    {
        statements << sql;
        return m_inner.execute(sql, args);
    }
    QString lastError() const override { return m_inner.lastError(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // Does nothing, so closing the counted database cannot close the connection that the base
    // fixture still works with.
    void close() override {}

    // The statements that read the table.
    int readsOf(const QString& table) const
    {
        int count = 0;
        for (const QString& sql : statements) {
            // The closing quote keeps a name from matching a longer one: sales_invoice does not
            // match FROM "sales_invoices". A statement adds one however often it names the table,
            // and a table reached only through a JOIN adds nothing.
            if (sql.contains(QStringLiteral("FROM \"") + table + QLatin1Char('"')))
                ++count;
        }
        return count;
    }

    QStringList statements;

private:
    // Not owned: the wrapped executor must outlive this one.
    QueryExecutor& m_inner;
};

class LedgerTest : public AccountingTest {
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        // Needs the base set-up to have run, because connection() comes from there. The executor
        // must exist before the database that is built on it.
        m_counting = std::make_unique<CountingExecutor>(connection());
        m_countedDb = std::make_unique<AppDatabase>(*m_counting);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the database goes before the executor it was built on, and both
        // go before the base fixture ends.
        m_countedDb.reset();
        m_counting.reset();
        AccountingTest::TearDown();
    }

    // The same file, with every statement counted.
    AppDatabase& counted() { return *m_countedDb; }
    CountingExecutor& counter() { return *m_counting; }

    // A ledger row written as stored, with its own creation time.
    CurrencyLedgerEntry addEntry(const QString& entityType, const QString& entityId, const QString& currencyId, double amount,
                                 const QString& direction, const QDateTime& date, std::optional<QString> referenceType = {},
                                 std::optional<QString> referenceId = {}, std::optional<QString> description = {},
                                 std::optional<QDateTime> createdAt = {})
    {
        // Zero-padded to six digits (cle-000001, cle-000002), so ids sort as text in the order the
        // rows were added.
        const QString id = QStringLiteral("cle-%1").arg(++m_entries, 6, 10, QLatin1Char('0'));
        auto row = CurrencyLedgerEntriesCompanion::insert(id, tenant, entityType, entityId, currencyId, amount, direction, 1.0,
                                                          amount);
        row.referenceType = referenceType;
        row.referenceId = referenceId;
        row.description = description;
        row.entryDate = date;
        // Without a creation time the entry date stands in, so two such rows of one date tie on
        // both times and differ only by id.
        row.createdAt = createdAt.value_or(date);
        db().currencyLedgerEntries().insert(row);
        // Read back by key, so the caller gets the row as the table holds it.
        return *db().currencyLedgerEntries().findByKey(id);
    }

    // A ledger row written through the posting service, running balance and all.
    void post(const QString& type, const QString& id, const QString& currency, double amount, const QString& direction,
              const QDateTime& date, std::optional<QString> referenceType = {}, std::optional<QString> referenceId = {})
    {
        CurrencyLedgerPosting posting;
        posting.amount = amount;
        posting.currencyId = currency;
        posting.direction = direction;
        posting.entityId = id;
        posting.entityType = type;
        posting.referenceType = referenceType.value_or(QStringLiteral("adjustment"));
        posting.referenceId = referenceId;
        posting.tenantId = tenant;
        posting.entryDate = date;
        postCurrencyLedgerEntry(db(), posting);
    }

    void addSalesInvoice(const QString& id, const QString& customerId, const QString& number, double total, const QDateTime& date,
                         const QString& status = QStringLiteral("paid"), std::optional<QString> currencyId = {})
    {
        auto row = SalesInvoicesCompanion::insert(id, tenant, number);
        row.customerId = customerId;
        row.total = total;
        row.paymentStatus = status;
        row.invoiceDate = date;
        row.currencyId = currencyId;
        db().salesInvoices().insert(row);
    }

    void addPurchaseInvoice(const QString& id, const QString& supplierId, const QString& number, double total,
                            const QDateTime& date, const QString& status = QStringLiteral("paid"),
                            std::optional<QString> currencyId = {})
    {
        auto row = PurchaseInvoicesCompanion::insert(id, tenant, number);
        row.supplierId = supplierId;
        row.total = total;
        row.paymentStatus = status;
        row.invoiceDate = date;
        row.currencyId = currencyId;
        db().purchaseInvoices().insert(row);
    }

private:
    std::unique_ptr<CountingExecutor> m_counting;
    std::unique_ptr<AppDatabase> m_countedDb;
    int m_entries = 0;
};

// A fiscal year over one calendar year, its end date the start of its last day.
inline FiscalYear calendarYear(const QString& id, int year, bool closed)
{
    FiscalYear y;
    y.id = id;
    y.name = QStringLiteral("FY %1").arg(year);
    y.startDate = QDateTime(QDate(year, 1, 1), QTime(0, 0));
    // For 2026 this is 2026-12-31 00:00, so a time later on that day compares as greater than
    // endDate.
    y.endDate = QDateTime(QDate(year, 12, 31), QTime(0, 0));
    y.isClosed = closed;
    return y;
}

// A translate function over a fixed table: the key itself when the table lacks it.
inline LedgerTranslate translateWith(QHash<QString, QString> texts)
{
    // The table is moved into the lambda, so the returned function does not depend on the caller's
    // hash.
    return [texts = std::move(texts)](const QString& key) { return texts.value(key, key); };
}
