/*
 * Turns short JSON texts into change envelopes, applies them to a test database through
 * SyncNotifier::applyChanges and compares the stored rows with expected JSON. The apply overloads
 * all end in the one that takes a page, which adds the local tenant and the shared options. The
 * row checks read the table registry to learn the columns and their types, so expected values are
 * written as plain JSON and converted before the comparison.
 */
#pragma once

#include "database/app_database.h"
#include "platform/sync/backfill_payloads.h"
#include "platform/sync/sync_notifier.h"
#include "support/business_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>
#include <QtGlobal>

#include <gtest/gtest.h>

inline const QString kLocalTenant = QStringLiteral("tenant-local");
// Stored as whole seconds since the epoch, here 1735787045, which is what "now" stands for in an
// expected row.
inline const QDateTime kApplyTime = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

// A parse error fails the test but does not stop it: the caller then goes on with an empty object.
inline QJsonObject jsonObject(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// Copies a text id of the payload into recordUuid: {"id":"dc-1"} gives recordUuid "dc-1", while a
// null payload or an id that is no text gives an envelope without one.
inline QJsonObject change(const QString& table, const QString& op, const QJsonValue& payload)
{
    QJsonObject envelope{{QStringLiteral("table"), table}, {QStringLiteral("op"), op}};
    // Undefined leaves the key out, but null is inserted as null, so a test can send either form.
    if (!payload.isUndefined())
        envelope.insert(QStringLiteral("payload"), payload);
    if (payload.isObject() && payload.toObject().value(QStringLiteral("id")).isString())
        envelope.insert(QStringLiteral("recordUuid"), payload.toObject().value(QStringLiteral("id")));
    return envelope;
}

// Debug lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    // Puts the earlier handler back. Captures that overlap must end in reverse order, or a handler
    // already replaced would be installed again.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // Static because a Qt message handler is a plain function with no object to reach. The list is
    // therefore shared between captures, and the constructor empties it.
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    QStringList matching(const QString& text) const
    {
        QStringList found;
        for (const QString& line : lines())
            if (line.contains(text))
                found.append(line);
        return found;
    }

private:
    // Takes messages of any severity and does not pass them on to the previous handler, so
    // captured lines stay out of the test's output.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    QtMessageHandler m_previous;
};

// A fresh encrypted business file and the apply step with a fixed clock and counted new ids.
class PulledApplyTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_options.clock = [] { return kApplyTime; };
        // gtest builds a new fixture object for each test, so the count starts again and the first
        // id made in a test is new-1.
        m_options.newId = [this] { return QStringLiteral("new-%1").arg(++m_ids); };
    }

    void apply(const QJsonArray& page) { SyncNotifier::applyChanges(db(), page, kLocalTenant, m_options); }
    void apply(const QString& table, const QString& op, const QJsonValue& payload)
    {
        apply(QJsonArray{change(table, op, payload)});
    }
    void apply(const QString& table, const char* payload) { apply(table, QStringLiteral("update"), jsonObject(payload)); }

    // The table and the condition go into the SQL text as they are; values that vary belong in
    // args, bound to the question marks of the condition.
    qint64 count(const QString& table, const QString& where = {}, const SqlArgs& args = {})
    {
        return db()
            .customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)
                              + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                          args)
            .rows[0][0]
            .toInt();
    }
    SqlValue value(const QString& table, const QString& id, const QString& column)
    {
        const SqlResult r = db().customSelect(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE id = ?").arg(column, table), {id});
        // A missing row gives a marker text, so it cannot be mistaken for a stored null.
        return r.rows.empty() ? SqlValue(QStringLiteral("<no row>")) : r.rows[0][0];
    }

    // The stored row compared whole with the expected one: every column but one that defaults
    // to the current time must be named; dates as UTC text or "now" (the apply time), flags as 0 and 1.
    void expectRow(const QString& tableName, const QString& id, const QJsonObject& expected)
    {
        const SqlResult stored = db().customSelect(QStringLiteral("SELECT * FROM \"%1\" WHERE id = ?").arg(tableName), {id});
        ASSERT_EQ(stored.rows.size(), 1u) << tableName.toStdString() << " " << id.toStdString();
        expectStored(tableName, stored, 0, expected, false);
    }

    // A document's lines in the order they were written, compared whole but for their new ids.
    void expectLines(const QString& tableName, const QString& parentColumn, const QString& parentId, const QJsonArray& expected)
    {
        const SqlResult stored = db().customSelect(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ? ORDER BY rowid").arg(tableName, parentColumn), {parentId});
        ASSERT_EQ(stored.rows.size(), static_cast<size_t>(expected.size())) << tableName.toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i)
            expectStored(tableName, stored, static_cast<size_t>(i), expected.at(i).toObject(),
                         !expected.at(i).toObject().contains("id"));
    }

    // Walks the columns of the registry, not the keys of the expected object: a column added to
    // the table later fails here until the expected rows name it, unless it defaults to the
    // current time.
    void expectStored(const QString& tableName, const SqlResult& stored, size_t row, const QJsonObject& expected, bool skipId)
    {
        const TableInfo& table = registryTable(tableName);
        for (const ColumnInfo& column : table.columns) {
            const SqlValue got = stored.rows[row][static_cast<size_t>(stored.columnIndex(column.sqlName))];
            SCOPED_TRACE(tableName.toStdString() + "." + column.sqlName.toStdString());
            if (skipId && column.sqlName == QLatin1String("id")) {
                EXPECT_FALSE(got.isNull());
                continue;
            }
            if (!expected.contains(column.sqlName)) {
                // Only a column the mapping never writes and that defaults to the current time.
                ASSERT_TRUE(column.defaultSql.contains(QLatin1String("strftime"))) << "not in the expected row";
                EXPECT_FALSE(got.isNull());
                continue;
            }
            EXPECT_EQ(got, expectedValue(column, expected.value(column.sqlName))) << got.toText().toStdString();
        }
    }

    // Converts by the column's type, not the JSON type: for a Boolean column both true and 1
    // become 1, and for a DateTime column "2024-03-05T10:00:00Z" becomes 1709632800.
    static SqlValue expectedValue(const ColumnInfo& column, const QJsonValue& v)
    {
        if (v.isNull())
            return SqlValue();
        switch (column.type) {
        case LogicalType::Text:
            return SqlValue(v.toString());
        case LogicalType::Real:
            return SqlValue(v.toDouble());
        case LogicalType::Integer:
            return SqlValue(v.toInteger());
        case LogicalType::Boolean:
            return SqlValue(v.isBool() ? (v.toBool() ? 1 : 0) : v.toInteger());
        case LogicalType::DateTime:
            if (v.toString() == QLatin1String("now"))
                return SqlValue(kApplyTime.toSecsSinceEpoch());
            return SqlValue(QDateTime::fromString(v.toString(), Qt::ISODate).toSecsSinceEpoch());
        }
        return SqlValue();
    }

    // Open to derived fixtures, which add callbacks such as backupBeforeWipe before they apply a
    // page.
    PulledApplyOptions m_options;
    int m_ids = 0;
};
