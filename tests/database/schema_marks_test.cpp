/*
 * Checks which statements an open of a business file sends to SQLite after something in the file
 * was changed, and that the open mends what the change broke. A recording executor sits between a
 * second AppDatabase and the fixture's connection, so migrate runs for real while its SQL is kept
 * for matching. The test takes a list of changes through one and the same file. After each it
 * compares the kept invoice counts with a fresh count of the sales, then opens once more and
 * expects no look at the schema.
 */
#include "database/schema_marks.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every statement the open sends, passed on to the file's connection.
class RecordingExecutor : public QueryExecutor {
public:
    explicit RecordingExecutor(QueryExecutor& inner)
        : m_inner(inner)
    {
    }
    SqlResult select(const QString& sql, const SqlArgs& args) override
    {
        // Noted before it is passed on, so a statement that fails in the inner executor is still
        // in the list.
        statements << sql;
        return m_inner.select(sql, args);
    }
    qint64 execute(const QString& sql, const SqlArgs& args) override
    {
        statements << sql;
        return m_inner.execute(sql, args);
    }
    QString lastError() const override { return m_inner.lastError(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // Closing does nothing, so whoever closes the recorder leaves the wrapped connection open for
    // the fixture.
    void close() override {}

    QStringList statements;

private:
    // Held by reference: the wrapped executor must outlive the recorder.
    QueryExecutor& m_inner;
};

class SchemaMarksTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }

    // Opens the file again as the opener does and answers what the open sent.
    QStringList openRecorded()
    {
        reopen(false);
        // Declared before the database that uses it, so it is destroyed after it. The return
        // copies the list out before either goes.
        RecordingExecutor recorder(connection());
        AppDatabase opened(recorder);
        opened.migrate();
        return recorder.statements;
    }
    static QStringList matching(const QStringList& statements, const QString& pattern)
    {
        // The pattern may match anywhere in a statement and in either case. A statement that
        // matches several alternatives is listed once.
        return statements.filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }
    QString counts(const QString& sql)
    {
        // A row becomes status, number and sum with bars between them, and the rows are joined by
        // a blank, so two tallies compare as one text. The query must give at least three columns
        // in a fixed order of rows.
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
            out << row[0].toText() + u'|' + row[1].toText() + u'|' + row[2].toText();
        return out.join(u' ');
    }
    QString kept()
    {
        // A status whose last sale was deleted may keep a row with a count of zero, while the
        // GROUP BY in recounted gives no row for it. Zero counts are left out so that the two
        // texts can agree.
        return counts(QStringLiteral(
            "SELECT payment_status, invoices, base_total FROM invoice_day_counts WHERE kind = 'sale' AND invoices <> 0 ORDER BY 1"));
    }
    QString recounted()
    {
        // The same figures worked out from the invoices themselves. A sale without a rate counts
        // at 1, so a total of 10 adds 10.
        return counts(QStringLiteral("SELECT payment_status, count(*), total(total * coalesce(exchange_rate_at_invoice, 1)) "
                                     "FROM sales_invoices GROUP BY 1 ORDER BY 1"));
    }
    void addSale(const QString& id, const QString& status)
    {
        // The id serves as the invoice number too, so callers give a new one for each sale.
        db().customStatement(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, payment_status, total, "
                                            "invoice_date) VALUES (?, 't1', ?, ?, 10, 1700000000)"),
                             {id, id, status});
    }
};

// What a look at the schema sends: the catalogue read, a table's columns, or anything made.
const QString kSchemaLook = QStringLiteral("sqlite_master|pragma_table_info|CREATE TRIGGER|CREATE VIRTUAL|INSERT INTO schema_marks");

TEST_F(SchemaMarksTest, AnOpenLooksOnlyAtWhatChangedSinceTheLastOneAndMendsIt)
{
    struct Case {
        const char* name;
        QString change;           // done on the file before the open, a statement a line
        bool looks;               // whether the open looks at the schema
        QString remade;           // a trigger the open must make again as today's, if any
        QString recountedAfter;   // a sale written behind the kept counts' back after the change
    };
    // The cases share one file and run in this order; what one leaves behind, such as the table
    // scratch, is there for the next. Each has to end with a settled file, or the next would see
    // looks it did not cause.
    const std::vector<Case> cases{
        {"nothing changed", QString(), false, QString(), QString()},
        {"a kept trigger dropped", QStringLiteral("DROP TRIGGER invoice_day_counts_sale_insert"), true,
         QStringLiteral("invoice_day_counts_sale_insert"), QStringLiteral("behind")},
        {"a kept trigger of an earlier version",
         QStringLiteral("DROP TRIGGER invoice_day_counts_sale_delete\nCREATE TRIGGER invoice_day_counts_sale_delete AFTER "
                        "DELETE ON sales_invoices FOR EACH ROW BEGIN SELECT 1; END"),
         true, QStringLiteral("invoice_day_counts_sale_delete"), QString()},
        {"a search trigger dropped", QStringLiteral("DROP TRIGGER products_search_update"), true,
         QStringLiteral("products_search_update"), QString()},
        {"a part checked by another program",
         QStringLiteral("UPDATE schema_marks SET fingerprint = 'older' WHERE part = 'invoice_day_counts'"), true, QString(),
         QString()},
        {"the schema changed elsewhere", QStringLiteral("CREATE TABLE scratch (x)"), true, QString(), QString()},
        {"an index dropped", QStringLiteral("DROP INDEX idx_sales_invoices_list_date"), true, QString(), QString()},
    };
    // A sale is there before the first case, so the tallies are compared on real rows and not as
    // two empty texts.
    addSale(QStringLiteral("s1"), QStringLiteral("paid"));
    // The first open after the file was made records what it found.
    openRecorded();
    reopen();
    // The number of the last sale written: s1 exists already, so the next is s2.
    int made = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Split at line ends and not at semicolons, because a trigger's body holds semicolons
        // itself. The earlier-version case gives two statements, the DROP and then the CREATE; an
        // empty change gives none.
        for (const QString& statement : c.change.split(u'\n', Qt::SkipEmptyParts))
            exec(statement.trimmed());
        // With the insert trigger gone, this sale is missing from the kept counts. Making the
        // trigger again would not add it, so the comparison after the open holds only if the rows
        // were counted again.
        if (!c.recountedAfter.isEmpty())
            addSale(QStringLiteral("s%1").arg(++made), QStringLiteral("unpaid"));
        const QStringList sent = openRecorded();
        const QStringList looks = matching(sent, kSchemaLook);
        EXPECT_EQ(!looks.isEmpty(), c.looks) << looks.join(u'\n').left(2000).toStdString();
        if (!c.remade.isEmpty()) {
            const SqlValue sql
                = db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {c.remade})
                      .scalar();
            ASSERT_FALSE(sql.isNull());
            // SELECT 1; is the body given to the earlier trigger in the cases. A trigger of the
            // right name that still has it was not replaced.
            EXPECT_FALSE(sql.toText().contains(QStringLiteral("SELECT 1;"))) << sql.toText().toStdString();
        }
        reopen();
        EXPECT_EQ(kept(), recounted());
        // The trigger works again, and the next open looks at nothing.
        addSale(QStringLiteral("s%1").arg(++made), QStringLiteral("partial"));
        // Deletes the partial sale just written, so both the insert and the delete have to reach
        // the counts. In the second case s3 is the sale written without the trigger, and s4 is the
        // one that comes and goes here.
        exec(QStringLiteral("DELETE FROM sales_invoices WHERE id = 's%1'").arg(made));
        EXPECT_EQ(kept(), recounted());
        // The open that mended the file must have recorded its new marks, or this one would look
        // again. Rows written and deleted in between are no change of the schema and must not
        // cause a look either.
        const QStringList again = matching(openRecorded(), kSchemaLook);
        EXPECT_TRUE(again.isEmpty()) << again.join(u'\n').left(2000).toStdString();
        reopen();
    }
    // The last case drops this index, and the tallies would be equal without it, so it is asked
    // for by name.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idx_sales_invoices_list_date'"))
                  .scalar()
                  .toInt(),
              1);
}

} // namespace
