#include "support/business_file.h"

#include <QtGlobal>

namespace {

// Captures debug lines for the duration of a test.
class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    bool contains(const QString& text) const
    {
        for (const QString& line : s_lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_lines.append(message); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class SchemaHealTest : public BusinessFileTest {
protected:
    qint64 scalar(const QString& sql, const SqlArgs& args = {}) { return db().customSelect(sql, args).scalar().toInt(); }
    QSet<QString> columns(const QString& table) { return db().columnsOnDisk(table); }

    void addCurrencies(int count)
    {
        for (int i = 0; i < count; ++i)
            db().currencies().insert(CurrenciesCompanion::insert(QStringLiteral("c%1").arg(i), QStringLiteral("t1"),
                                                                 QStringLiteral("C%1").arg(i), QStringLiteral("s"),
                                                                 QStringLiteral("n")));
    }

    // Recreates a table without one of its columns, keeping the rows.
    void dropColumn(const QString& table, const QString& column)
    {
        db().customStatement(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(table, column));
    }
};

TEST_F(SchemaHealTest, ADroppedTableComesBackEmptyWhileOthersKeepTheirRows)
{
    addCurrencies(3);
    db().reminders().insert(RemindersCompanion::insert(QStringLiteral("r1"), QStringLiteral("t1"), QStringLiteral("x"),
                                                       QDateTime::currentDateTime()));
    db().dropTable(QStringLiteral("reminders"));
    reopen();
    EXPECT_TRUE(db().tablesOnDisk().contains(QStringLiteral("reminders")));
    EXPECT_EQ(db().reminders().count(), 0);
    EXPECT_EQ(db().currencies().count(), 3);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), 92);
}

TEST_F(SchemaHealTest, AMissingNullableColumnIsAddedAsNullInEveryRow)
{
    addCurrencies(2);
    dropColumn(QStringLiteral("currencies"), QStringLiteral("name_ar"));
    ASSERT_FALSE(columns(QStringLiteral("currencies")).contains(QStringLiteral("name_ar")));
    reopen();
    EXPECT_TRUE(columns(QStringLiteral("currencies")).contains(QStringLiteral("name_ar")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM currencies WHERE name_ar IS NULL")), 2);
}

// The engine refuses these ADD COLUMNs; the table is rebuilt instead, keeping every row.
TEST_F(SchemaHealTest, ColumnsTheEngineCannotAddAreRestoredByARebuildKeepingEveryRow)
{
    struct Case {
        const char* name;
        const char* table;
        const char* column;
    };
    const Case cases[] = {
        {"current-time default", "currencies", "created_at"},
        {"NOT NULL without default", "currencies", "tenant_id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().currencies().deleteAll();
        addCurrencies(4);
        db().customStatement(QStringLiteral("ALTER TABLE currencies ADD COLUMN legacy_note TEXT"));
        db().customStatement(QStringLiteral("UPDATE currencies SET legacy_note = 'keep me'"));
        dropColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column));

        LogCapture log;
        reopen();
        EXPECT_TRUE(log.contains(QStringLiteral("[AppDatabase] could not heal %1.%2: ").arg(c.table, c.column)));
        EXPECT_TRUE(columns(QString::fromLatin1(c.table)).contains(QString::fromLatin1(c.column)));
        EXPECT_EQ(db().currencies().count(), 4);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM currencies WHERE legacy_note = 'keep me'")), 4)
            << "a column the registry does not know survives the rebuild";
        EXPECT_EQ(db().currencies().select().size(), 4u) << "every row reads back through the typed layer";
        // The healed table takes new rows with its defaults again.
        addCurrencies(0);
        db().currencies().insert(CurrenciesCompanion::insert(QStringLiteral("new"), QStringLiteral("t1"), QStringLiteral("N"),
                                                             QStringLiteral("s"), QStringLiteral("n")));
        EXPECT_GT(db().currencies().findByKey(QStringLiteral("new"))->createdAt.toSecsSinceEpoch(), 0);
        db().customStatement(QStringLiteral("ALTER TABLE currencies DROP COLUMN legacy_note"));
    }
}

TEST_F(SchemaHealTest, ExtraTablesAndColumnsOnDiskAreLeftAlone)
{
    db().customStatement(QStringLiteral("CREATE TABLE local_notes (id TEXT PRIMARY KEY, body TEXT)"));
    db().customStatement(QStringLiteral("INSERT INTO local_notes VALUES ('n', 'hello')"));
    db().customStatement(QStringLiteral("ALTER TABLE units ADD COLUMN extra INTEGER"));
    reopen();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM local_notes")), 1);
    EXPECT_TRUE(columns(QStringLiteral("units")).contains(QStringLiteral("extra")));
}

TEST_F(SchemaHealTest, ReceivedQuantitiesAreRepairedOnlyForReceivedInvoices)
{
    struct Case {
        const char* status;
        double quantity;
        double received;
        double expected;
    };
    const Case cases[] = {
        {"received", 5, 0, 5},
        {"in_transit", 5, 0, 0},
        {"received", 5, 2, 2},
        {"received", 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString invoice = QStringLiteral("inv%1").arg(n);
        auto header = PurchaseInvoicesCompanion::insert(invoice, QStringLiteral("t1"), invoice);
        header.transitStatus = QString::fromLatin1(c.status);
        db().purchaseInvoices().insert(header);
        auto line = PurchaseInvoiceItemsCompanion::insert(QStringLiteral("line%1").arg(n), invoice, QStringLiteral("p"),
                                                          QStringLiteral("Item"), c.quantity, 1.0, c.quantity);
        line.receivedQty = c.received;
        db().purchaseInvoiceItems().insert(line);
        ++n;
    }
    reopen();
    for (int i = 0; i < n; ++i) {
        const double received = db().customSelect(QStringLiteral("SELECT received_qty FROM purchase_invoice_items WHERE id = ?"),
                                                  {QStringLiteral("line%1").arg(i)})
                                    .scalar()
                                    .toReal();
        EXPECT_DOUBLE_EQ(received, cases[i].expected) << "case " << i << " (" << cases[i].status << ")";
    }
}

TEST_F(SchemaHealTest, AnotherStoredVersionRunsTheUpgradeStepsThenCarries92)
{
    addCurrencies(1);
    db().customStatement(QStringLiteral("PRAGMA user_version = 93"));
    reopen(false);
    std::vector<std::pair<int, int>> calls;
    db().setUpgradeSteps([&](AppDatabase&, int from, int to) { calls.emplace_back(from, to); });
    db().migrate();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(93, 92));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), 92);
    EXPECT_EQ(db().currencies().count(), 1) << "no creation step ran over the existing file";

    calls.clear();
    reopen(false);
    db().setUpgradeSteps([&](AppDatabase&, int from, int to) { calls.emplace_back(from, to); });
    db().migrate();
    EXPECT_TRUE(calls.empty()) << "a file at 92 runs no upgrade";
}

TEST_F(SchemaHealTest, AFailedOpenLeavesTheFileAsItWas)
{
    db().customStatement(QStringLiteral("PRAGMA user_version = 80"));
    db().dropTable(QStringLiteral("reminders"));
    reopen(false);
    db().setUpgradeSteps([](AppDatabase& upgrading, int, int) {
        upgrading.customStatement(QStringLiteral("CREATE TABLE half_done (id TEXT)"));
        throw std::runtime_error("step failed");
    });
    EXPECT_THROW(db().migrate(), std::runtime_error);

    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), 80);
    EXPECT_FALSE(db().tablesOnDisk().contains(QStringLiteral("half_done")));
    EXPECT_FALSE(db().tablesOnDisk().contains(QStringLiteral("reminders"))) << "the heal did not half-run either";

    reopen(false);
    db().migrate(); // no upgrade steps this time: the heal completes the file
    EXPECT_TRUE(db().tablesOnDisk().contains(QStringLiteral("reminders")));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), 92);
}

TEST_F(SchemaHealTest, AddColumnIfMissingAddsOnceAndRaisesEngineRefusals)
{
    dropColumn(QStringLiteral("currencies"), QStringLiteral("name_ar"));
    const TableInfo& currencies = CurrenciesTable::schema();
    db().addColumnIfMissing(currencies, QStringLiteral("name_ar"));
    db().addColumnIfMissing(currencies, QStringLiteral("name_ar")); // present now: nothing to do
    EXPECT_TRUE(columns(QStringLiteral("currencies")).contains(QStringLiteral("name_ar")));

    addCurrencies(1); // the engine only refuses the column on a table that has rows
    dropColumn(QStringLiteral("currencies"), QStringLiteral("created_at"));
    EXPECT_THROW(db().addColumnIfMissing(currencies, QStringLiteral("created_at")), DatabaseException);
}

} // namespace
