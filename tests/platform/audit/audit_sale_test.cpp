/*
 * Records sales in a test database with the audit trail installed and checks what reaches
 * audit_logs and sync_records beside the sale itself. The fixture sets the audit sources and user,
 * installs the recorder and stocks two products; the tests then record the same two-line sale and
 * compare row counts before and after. Failures are provoked with temporary SQLite triggers that
 * abort an insert. A refused audit entry must leave the sale committed, while a refused
 * sync_records row must undo the sale as a whole.
 */
#include "database/sqlite_executor.h"
#include "database/sync_queue.h"
#include "domain/trade/sale_fixture.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "support/fake_audit_platform.h"
#include "support/wait.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace {

// The Qt message handler is a plain function pointer, so its lambda cannot capture a list of the
// test and writes here instead. The list outlives a test, hence the clear before the handler is
// installed.
QStringList& capturedLines()
{
    static QStringList lines;
    return lines;
}
// Qt calls the message handler on whichever thread logs, so appends are serialized.
std::mutex capturedMutex;

// A sale recorded with the audit trail installed, as the application records one.
class AuditedSaleTest : public SaleTest {
protected:
    // The base fixture comes first because the products and receipts need its database. A test
    // records at most two sales, which take 2 of p1 and 4 of p2, so five of each are enough.
    void SetUp() override
    {
        SaleTest::SetUp();
        AuditContext::reset();
        // The clock lambda reads clockTime at the moment of the call and holds the fixture's
        // pointer, so these sources must be dropped before the fixture goes; TearDown resets the
        // context for that.
        AuditContext::setSources({[this] { return clockTime; }, std::make_shared<FakeAuditPlatform>()});
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        installAuditTrail();
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        addProduct(QStringLiteral("p2"), 20.0, 50.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 5, 40, 1);
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 5, 20, 1);
    }
    // A reload still under way needs the event loop to finish, so it is waited for before the
    // hook, the context and finally the database under them are taken away.
    void TearDown() override
    {
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
        SaleTest::TearDown();
    }

    // 1 x 100 + 2 x 50 = 200, the amount given as the last argument.
    SalesInvoiceRequest twoLineSale()
    {
        return sale({line(QStringLiteral("p1"), 1, 100), line(QStringLiteral("p2"), 2, 50)}, 200);
    }

    qint64 auditEntriesOf(const QString& table)
    {
        return db().auditLogs().count(Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}});
    }
};

TEST_F(AuditedSaleTest, ASaleWritesItsEntriesInsideItsOwnTransaction)
{
    const qint64 before = db().auditLogs().count();
    const SaleResult result = record(twoLineSale());
    const auto invoiceEntry = db().auditLogs().selectOne(
        Query{.where = QStringLiteral("\"entity_table\" = 'sales_invoices' AND \"record_id\" = ?"), .args = {result.id}});
    ASSERT_TRUE(invoiceEntry.has_value());
    EXPECT_EQ(invoiceEntry->action, QStringLiteral("create"));
    EXPECT_EQ(invoiceEntry->module, QStringLiteral("sales"));
    EXPECT_EQ(invoiceEntry->recordLabel, result.invoiceNumber);
    EXPECT_EQ(invoiceEntry->userId, QStringLiteral("u1"));
    EXPECT_GT(auditEntriesOf(QStringLiteral("journal_entries")), 0);
    EXPECT_EQ(auditEntriesOf(QStringLiteral("sales_invoice_items")), 0) << "lines travel inside their invoice";
    // Counts cannot be negative, so a sum of zero means neither table has an entry.
    EXPECT_EQ(auditEntriesOf(QStringLiteral("cash_flow")) + auditEntriesOf(QStringLiteral("bank_account_ledger")), 0);
    // Each entry is queued beside the change it records.
    const qint64 written = db().auditLogs().count() - before;
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'audit_logs'")}),
              db().auditLogs().count());
    EXPECT_GT(written, 0);

    // Undone with the sale: an outer transaction that rolls back takes the entries along.
    const qint64 entries = db().auditLogs().count();
    // The inner check shows that entries existed before the rollback; without it the equal count
    // afterwards would prove nothing.
    EXPECT_THROW(db().transaction([&] {
        record(twoLineSale());
        EXPECT_GT(db().auditLogs().count(), entries);
        throw std::runtime_error("the caller gives up");
    }),
                 std::runtime_error);
    EXPECT_EQ(db().auditLogs().count(), entries);
}

TEST_F(AuditedSaleTest, ASaleAndItsEntriesOpenNoSavepointAndLookForNoServicesOfTheNewInvoice)
{
    record(twoLineSale()); // the first sale makes the chart's accounts
    QStringList statements;
    sqlite3* handle = static_cast<SqliteExecutor&>(connection()).handle();
    // SQLite reports a statement as it starts and passes a trigger's statements as comments
    // beginning with "--", which the callback skips.
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void*, void* text) {
            const char* sql = static_cast<const char*>(text);
            if (std::strncmp(sql, "--", 2) != 0) // a trigger's own statements
                static_cast<QStringList*>(context)->append(QString::fromUtf8(sql));
            return 0;
        },
        &statements);
    const qint64 entriesBefore = db().auditLogs().count();
    const SaleResult result = record(twoLineSale());
    // Tracing ends before the checks below, whose own queries would otherwise join the list.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    // The trail was written, the default cash box found, each without a savepoint of its own.
    EXPECT_GT(db().auditLogs().count(), entriesBefore + 1);
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'audit_logs'")}), db().auditLogs().count());
    EXPECT_EQ(db().journalEntries().count(Query{.where = QStringLiteral("\"reference_id\" = ?"), .args = {result.id}}), 2);
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(statements.isEmpty());
    for (const QString& statement : statements) {
        EXPECT_FALSE(statement.startsWith(QStringLiteral("SAVEPOINT"))) << statement.toStdString();
        EXPECT_FALSE(statement.contains(QStringLiteral("sale_additional_services"))) << statement.toStdString();
    }
}

TEST_F(AuditedSaleTest, AFailingAuditIsLoggedAndTheSaleStillCommits)
{
    // RAISE(ABORT) undoes the failing insert but leaves the transaction open, so the sale can
    // still commit. A temporary trigger belongs to this connection alone.
    db().customStatement(QStringLiteral("CREATE TEMP TRIGGER audit_refuses BEFORE INSERT ON audit_logs BEGIN "
                                        "SELECT RAISE(ABORT, 'audit store refused'); END"));
    capturedLines().clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        std::lock_guard lock(capturedMutex);
        capturedLines() << message;
    });
    const qint64 invoicesBefore = db().salesInvoices().count();
    SaleResult result;
    EXPECT_NO_THROW(result = record(twoLineSale()));
    qInstallMessageHandler(previous);
    db().customStatement(QStringLiteral("DROP TRIGGER audit_refuses"));

    EXPECT_EQ(db().salesInvoices().count(), invoicesBefore + 1);
    // An absolute zero works because the fixture's products and receipts leave no audit entries
    // behind.
    EXPECT_EQ(db().auditLogs().count(), 0);
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'audit_logs'")}), 0)
        << "nothing of a failed entry stays behind";
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'sales_invoices' AND \"record_id\" = ?"),
                                             .args = {result.id}}),
              1);
    const QString expected
        = QStringLiteral("[Audit] could not record create sales_invoices/") + result.id + QStringLiteral(": audit store refused");
    EXPECT_TRUE(capturedLines().contains(expected)) << capturedLines().join(QLatin1Char('\n')).toStdString();
    // No line carries a payload or a row image.
    for (const QString& line : capturedLines()) {
        EXPECT_FALSE(line.contains(QLatin1Char('{'))) << line.toStdString();
        EXPECT_FALSE(line.contains(result.invoiceNumber)) << line.toStdString();
    }
}

TEST_F(AuditedSaleTest, AFailingOutboxLeavesEveryTableAsItWas)
{
    record(twoLineSale());
    // Refuse the last change the sale queues, so everything before it has been written.
    const QString lastTable = db().customSelect(QStringLiteral("SELECT entity_table FROM sync_records WHERE entity_table <> "
                                                               "'audit_logs' ORDER BY rowid DESC LIMIT 1"))
                                  .scalar()
                                  .toText();
    ASSERT_FALSE(lastTable.isEmpty());
    // SQLite takes no bound parameters inside a trigger, so the table name is put into the text.
    db().customStatement(QStringLiteral("CREATE TEMP TRIGGER outbox_refuses BEFORE INSERT ON sync_records WHEN "
                                        "NEW.entity_table = '%1' BEGIN SELECT RAISE(ABORT, 'outbox refused'); END")
                             .arg(lastTable));
    const auto counts = allRowCounts();
    EXPECT_ANY_THROW(record(twoLineSale()));
    db().customStatement(QStringLiteral("DROP TRIGGER outbox_refuses"));
    EXPECT_EQ(allRowCounts(), counts);
}

} // namespace
