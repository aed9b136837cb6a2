#pragma once

#include "database/database_base.h"
#include "database/value.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

enum class LogicalType { Text, Integer, Real, Boolean, DateTime };

struct ColumnInfo {
    QString sqlName;
    QString field;
    LogicalType type;
    bool nullable;
    QString defaultSql; // empty when the column has no default
    QString definition; // the column's text in CREATE TABLE and ADD COLUMN

    bool requiredOnInsert() const { return !nullable && defaultSql.isEmpty(); }
};

struct TableInfo {
    QString sqlName;
    QString accessor;
    QString rowType;
    QString companionType;
    std::vector<ColumnInfo> columns;
    size_t keyIndex;
    int order; // position in the registry, from 1
    QString createSql;

    const ColumnInfo& key() const { return columns[keyIndex]; }
    int columnIndex(const QString& sqlName) const;
    QStringList columnNames() const;
    // "ALTER TABLE "t" ADD COLUMN <definition>;"
    QString addColumnSql(size_t column) const;
};

// Invalid values for an insert or update; nothing reached the engine.
class InvalidDataException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What to select: a where clause written by the developer (never from input) with bound
// values, an ordering and a limit.
struct Query {
    QString where;
    SqlArgs args;
    QString orderBy;
    int limit = -1;
    int offset = 0;
};

// Reads typed values of one table's columns from a result row, by SQL name or under a
// table prefix ("prefix.column") when a query reads several tables.
class RowReader {
public:
    RowReader(const SqlResult& result, const TableInfo& table, const QString& prefix = {});
    void setRow(size_t row) { m_row = row; }

    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    bool boolean(int column) const;
    QDateTime dateTime(int column) const;
    std::optional<QString> optionalText(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::optional<bool> optionalBoolean(int column) const;
    std::optional<QDateTime> optionalDateTime(int column) const;

private:
    const SqlValue& at(int column) const;
    const SqlValue& notNull(int column) const;

    const SqlResult& m_result;
    const TableInfo& m_table;
    std::vector<int> m_index; // result position of each declared column, -1 when absent
    size_t m_row = 0;
};

// A table object: its schema, and the statements built from it. Names spliced into SQL
// come only from the schema.
class TableBase {
public:
    TableBase(DatabaseBase& db, const TableInfo& info, QString alias);
    virtual ~TableBase() = default;

    const TableInfo& info() const { return m_info; }
    const QString& actualTableName() const { return m_info.sqlName; }
    const QString& aliasedName() const { return m_alias.isEmpty() ? m_info.sqlName : m_alias; }
    DatabaseBase& database() const { return m_db; }

    qint64 count(const Query& query = {}) const;
    qint64 deleteWhere(const QString& where, const SqlArgs& args);
    qint64 deleteAll();
    qint64 deleteByKey(const QString& key);

    // Writes column values built without the value type (the apply step of pulled changes),
    // in column order, checked as the value types are; a refusal names columns, never values.
    void insertColumns(const ColumnValues& values, bool updateOnConflict);
    qint64 updateColumns(const ColumnValues& values, const QString& where, const SqlArgs& args);

protected:
    // valueText is only called when something fails: the text form is costly.
    void validate(const ColumnValues& values, bool inserting, const std::function<QString()>& valueText) const;
    void runInsert(const ColumnValues& values, bool updateOnConflict);
    SqlResult runInsertReturningRow(const ColumnValues& values);
    void runInsertAtCommit(const ColumnValues& values);
    qint64 runUpdate(const ColumnValues& values, const QString& where, const SqlArgs& args);
    SqlResult runSelect(const Query& query) const;

private:
    QString insertSql(const ColumnValues& values, bool updateOnConflict);
    void touched();

    DatabaseBase& m_db;
    const TableInfo& m_info;
    QString m_alias;
    QString m_selectPrefix; // SELECT "a", "b" FROM "t"
    QHash<quint64, QString> m_insertStatements;
    QHash<quint64, QString> m_upsertStatements;
    QHash<quint64, QString> m_returningStatements;
    QHash<quint64, std::pair<QString, QString>> m_deferredParts; // head and row marks
};

template <class Row, class Companion>
class TypedTable : public TableBase {
public:
    using RowType = Row;
    using CompanionType = Companion;
    using TableBase::TableBase;

    virtual Row map(const RowReader& row) const = 0;

    std::vector<Row> select(const Query& query = {}) const { return mapRows(runSelect(query)); }

    // Nothing, or the one row; more than one row is an error.
    std::optional<Row> selectOne(const Query& query) const
    {
        auto rows = select(query);
        if (rows.size() > 1)
            throw std::logic_error("Expected at most one row from " + actualTableName().toStdString());
        if (rows.empty())
            return std::nullopt;
        return std::move(rows.front());
    }

    std::optional<Row> findByKey(const QString& key) const
    {
        return selectOne(Query{.where = QLatin1Char('"') + info().key().sqlName + QStringLiteral("\" = ?"), .args = {key}});
    }

    std::vector<Row> mapRows(const SqlResult& result, const QString& prefix = {}) const
    {
        RowReader reader(result, info(), prefix);
        std::vector<Row> rows;
        rows.reserve(result.rows.size());
        for (size_t i = 0; i < result.rows.size(); ++i) {
            reader.setRow(i);
            rows.push_back(map(reader));
        }
        return rows;
    }

    void insert(const Companion& values)
    {
        const ColumnValues columns = values.toColumns();
        validate(columns, true, [&values] { return values.toString(); });
        runInsert(columns, false);
    }

    // Inserts and answers the row as the engine stored it, every column (defaults filled), in
    // the one statement: for a writer that needs the stored row at once.
    SqlResult insertReturningRow(const Companion& values)
    {
        const ColumnValues columns = values.toColumns();
        validate(columns, true, [&values] { return values.toString(); });
        return runInsertReturningRow(columns);
    }

    // Inserts when the outermost transaction commits, with the other rows of the same columns in
    // one statement (see QueryExecutor::deferInsert); for rows nothing in the transaction reads
    // but through statements naming the table.
    void insertAtCommit(const Companion& values)
    {
        const ColumnValues columns = values.toColumns();
        validate(columns, true, [&values] { return values.toString(); });
        runInsertAtCommit(columns);
    }

    // Inserts, or when the key is taken updates the present columns only, so values the
    // offer leaves out (created_at among them) keep what is stored.
    void insertOnConflictUpdate(const Companion& values)
    {
        const ColumnValues columns = values.toColumns();
        validate(columns, true, [&values] { return values.toString(); });
        runInsert(columns, true);
    }

    // Writes the present values to the rows matching where; answers the rows changed.
    qint64 update(const Companion& values, const QString& where, const SqlArgs& args = {})
    {
        const ColumnValues columns = values.toColumns();
        validate(columns, false, [&values] { return values.toString(); });
        return runUpdate(columns, where, args);
    }

    // Updates the row whose key the values carry.
    qint64 replace(const Companion& values)
    {
        const ColumnValues columns = values.toColumns();
        const int key = static_cast<int>(info().keyIndex);
        for (const ColumnValue& c : columns) {
            if (c.column == key)
                return update(values, QLatin1Char('"') + info().key().sqlName + QStringLiteral("\" = ?"), {c.value});
        }
        throw std::invalid_argument("replace needs the key of " + actualTableName().toStdString());
    }
};

// Stands in for the value type of a table that has none.
struct NoCompanion {
    ColumnValues toColumns() const { return {}; }
    QString toString() const { return {}; }
};
