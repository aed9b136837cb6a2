/*
 * Runs pulled deletions on real rows and checks what goes, what stays and in which order. The main
 * test walks the list of deletion cases: for each it inserts a row to delete, one to keep and
 * child rows under both, lets triggers write down the tables touched, and compares that trace with
 * the steps of the case. The other tests cover tables without a case and where the record id is
 * read from.
 */
#include "platform/sync/backfill_payloads.h"
#include "platform/sync/pulled_deletes.h"
#include "pulled_apply_fixture.h"

namespace {

// Each table a pulled deletion reaches, on real rows: a temporary trigger per table records the
// order of the statements, so children are seen to go first.
class PulledDeleteTest : public PulledApplyTest {
protected:
    // A row with the given values and something of its type in every column that needs one.
    void insertRow(const QString& tableName, const QHash<QString, SqlValue>& values)
    {
        const TableInfo& table = registryTable(tableName);
        QStringList names;
        QStringList marks;
        SqlArgs args;
        // A given value wins, a required column without one gets "x" or 0, and the rest are left
        // out of the INSERT. A name in values that the registry does not have is dropped without
        // an error.
        for (const ColumnInfo& column : table.columns) {
            SqlValue v;
            if (values.contains(column.sqlName))
                v = values.value(column.sqlName);
            else if (column.requiredOnInsert())
                v = column.type == LogicalType::Text ? SqlValue("x") : SqlValue(0);
            else
                continue;
            names.append(QLatin1Char('"') + column.sqlName + QLatin1Char('"'));
            marks.append(QStringLiteral("?"));
            args.push_back(v);
        }
        db().customStatement(
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(tableName, names.join(u','), marks.join(u',')), args);
    }
    // The trigger fires once per row. Its name ends in u or d, so one table can have both kinds,
    // and IF NOT EXISTS lets a later case trace the same table again.
    void traceDeletes(const QString& table, bool updates = false)
    {
        db().customStatement(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"trace_%1_%2\" AFTER %3 ON \"%1\" BEGIN "
                                            "INSERT INTO statement_trace (name) VALUES ('%1'); END")
                                 .arg(table, updates ? QStringLiteral("u") : QStringLiteral("d"),
                                      updates ? QStringLiteral("UPDATE") : QStringLiteral("DELETE")));
    }
    QStringList trace()
    {
        QStringList names;
        // Repeats in a row become one name, since a statement that hits several rows writes
        // several: a, a, b gives a, b.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM statement_trace ORDER BY rowid")).rows)
            if (names.isEmpty() || names.last() != row[0].toText())
                names.append(row[0].toText());
        return names;
    }
};

TEST_F(PulledDeleteTest, EveryCaseRemovesTheRowAfterItsChildrenAndLeavesOthers)
{
    db().customStatement(QStringLiteral("CREATE TEMP TABLE statement_trace (name TEXT)"));
    for (const PulledDeleteCase& deletion : pulledDeleteCases()) {
        SCOPED_TRACE(deletion.table.toStdString());
        // Names left by the previous case would otherwise stand in front of this one's.
        db().customStatement(QStringLiteral("DELETE FROM statement_trace"));
        insertRow(deletion.table, {{"id", "gone-1"}});
        insertRow(deletion.table, {{"id", "kept-1"}});
        QStringList expectedTrace;
        for (const PulledDeleteStep& step : deletion.first) {
            insertRow(step.table, {{"id", step.table + "-child"}, {step.column, "gone-1"}});
            insertRow(step.table, {{"id", step.table + "-other"}, {step.column, "kept-1"}});
            // A step that clears its column updates the child and deletes nothing, so only an
            // UPDATE trigger makes it show in the trace.
            traceDeletes(step.table, step.clearColumn);
            expectedTrace.append(step.table);
        }
        traceDeletes(deletion.table);
        expectedTrace.append(deletion.table);

        apply(deletion.table, QStringLiteral("delete"), QJsonObject{{"id", "gone-1"}});
        EXPECT_EQ(count(deletion.table, "id = 'gone-1'"), 0);
        EXPECT_EQ(count(deletion.table, "id = 'kept-1'"), 1);
        for (const PulledDeleteStep& step : deletion.first) {
            if (step.clearColumn) {
                // The accounts of a deleted group stay, without their group.
                EXPECT_EQ(value(step.table, step.table + "-child", step.column), SqlValue());
                // The "x" is what insertRow() filled in, so the update touched the link and left
                // the name alone.
                EXPECT_EQ(value(step.table, step.table + "-child", "name"), SqlValue("x"));
            } else {
                EXPECT_EQ(count(step.table, "id = ?", {step.table + "-child"}), 0);
            }
            EXPECT_EQ(value(step.table, step.table + "-other", step.column), SqlValue("kept-1"));
        }
        EXPECT_EQ(trace(), expectedTrace);

        // The same deletion again finds nothing and fails nothing.
        LogCapture log;
        apply(deletion.table, QStringLiteral("delete"), QJsonObject{{"id", "gone-1"}});
        EXPECT_TRUE(log.matching("SKIPPED").isEmpty());
        EXPECT_EQ(count(deletion.table, "id = 'kept-1'"), 1);
    }
}

TEST_F(PulledDeleteTest, ADeletionForATableWithoutACaseOrAnUnknownNameChangesNothing)
{
    const char* const untouched[] = {"sales_invoices", "sales_returns", "coa_accounts", "pos_settings", "stock_movements"};
    // One capture runs through the whole test, so the check for no SKIPPED line covers the loop,
    // the invoice and the unknown name.
    LogCapture log;
    for (const char* table : untouched) {
        insertRow(table, {{"id", "r-1"}});
        apply(table, QStringLiteral("delete"), QJsonObject{{"id", "r-1"}});
        EXPECT_EQ(count(table, "id = 'r-1'"), 1) << table;
    }
    // The invoice r-1 is still there from the loop, so this line has a real parent, and deleting
    // that parent must not take the line along.
    insertRow("sales_invoice_items", {{"id", "line-1"}, {"invoice_id", "r-1"}});
    apply("sales_invoices", QStringLiteral("delete"), QJsonObject{{"id", "r-1"}});
    EXPECT_EQ(count("sales_invoice_items", "invoice_id = 'r-1'"), 1);
    apply(QJsonArray{QJsonObject{{"table", "no_such_table"}, {"op", "delete"}, {"recordUuid", "r-1"}}});
    EXPECT_TRUE(log.matching("SKIPPED").isEmpty());
    // Another operation on an unknown name is refused.
    apply(QJsonArray{QJsonObject{{"table", "no_such_table"}, {"op", "update"}, {"recordUuid", "r-1"}}});
    EXPECT_EQ(log.matching("table=no_such_table uuid=r-1 op=update: UnsupportedSyncTableError").size(), 1);
}

TEST_F(PulledDeleteTest, TheRecordIdComesFromTheEnvelopeElseThePayload)
{
    insertRow("reminders", {{"id", "re-1"}});
    insertRow("reminders", {{"id", "re-2"}});
    // The first change names re-1 in the envelope and re-2 in the payload, and only re-1 may go.
    // The second has no id in either place and must remove nothing, so re-2 is still there
    // afterwards.
    apply(QJsonArray{
        QJsonObject{{"table", "reminders"}, {"op", "delete"}, {"recordUuid", "re-1"}, {"payload", QJsonObject{{"id", "re-2"}}}},
        QJsonObject{{"table", "reminders"}, {"op", "delete"}}});
    EXPECT_EQ(count("reminders", "id = 're-1'"), 0);
    EXPECT_EQ(count("reminders", "id = 're-2'"), 1);
    // With no recordUuid the id in the payload counts, and removing re-2 empties the table.
    apply(QJsonArray{QJsonObject{{"table", "reminders"}, {"op", "delete"}, {"payload", QJsonObject{{"id", "re-2"}}}}});
    EXPECT_EQ(count("reminders"), 0);
}

} // namespace
