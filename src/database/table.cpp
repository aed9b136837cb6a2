/*
 * Builds SQL from a table's schema and a list of column values, runs it through the database's
 * executor, and reads result rows back as typed values. A write is checked first, then its
 * statement is built or taken from a cache, then the values are bound in the order of the marks.
 * Insert statements are cached by the set of columns present, so callers must pass values in
 * column order: the same set in another order would reuse a text whose marks do not fit. Inserts
 * report the table as changed once they are run or handed over, updates and deletes only when rows
 * were affected.
 */
#include "database/table.h"

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Bit n stands for column n, so values for columns 0 and 2 give 5. The mask keeps no order, and a
// column index must stay below 64 for the shift to be defined.
quint64 presentMask(const ColumnValues& values)
{
    quint64 mask = 0;
    for (const ColumnValue& v : values)
        mask |= quint64(1) << v.column;
    return mask;
}

// Keeps the order of the list, because insertSql writes one mark per value in that same order.
SqlArgs valuesOf(const ColumnValues& values)
{
    SqlArgs args;
    args.reserve(values.size());
    for (const ColumnValue& v : values)
        args.push_back(v.value);
    return args;
}

} // namespace

// Compares the exact, case-sensitive name and answers -1 when no column has it.
int TableInfo::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].sqlName == name)
            return static_cast<int>(i);
    return -1;
}

QStringList TableInfo::columnNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(columns.size()));
    for (const ColumnInfo& c : columns)
        names.append(c.sqlName);
    return names;
}

QString TableInfo::addColumnSql(size_t column) const
{
    return QStringLiteral("ALTER TABLE ") + quoted(sqlName) + QStringLiteral(" ADD COLUMN ") + columns[column].definition + u';';
}

// Finds the place of each declared column once, so that reading many rows costs no name lookups.
// The reader keeps references to the result and the table, and both must outlive it.
RowReader::RowReader(const SqlResult& result, const TableInfo& table, const QString& prefix)
    : m_result(result)
    , m_table(table)
{
    m_index.reserve(table.columns.size());
    // With the prefix "p" the column "id" is looked up as "p.id".
    const QString lead = prefix.isEmpty() ? QString() : prefix + u'.';
    for (size_t i = 0; i < table.columns.size(); ++i) {
        // Fast path: our own selects list the columns in declaration order.
        const QString name = lead + table.columns[i].sqlName;
        if (i < static_cast<size_t>(result.columns.size()) && result.columns[static_cast<qsizetype>(i)] == name)
            m_index.push_back(static_cast<int>(i));
        else
            m_index.push_back(result.columnIndex(name));
    }
}

// A column the query did not select reads like a stored NULL: the optional getters answer nothing
// and the plain ones throw. The reference points into the result or to the shared null, so it must
// not be kept longer than the result.
const SqlValue& RowReader::at(int column) const
{
    static const SqlValue null;
    const int index = m_index[static_cast<size_t>(column)];
    return index < 0 ? null : m_result.rows[m_row][static_cast<size_t>(index)];
}

// Backs the plain getters, so a NULL there is an error instead of an empty text or a zero. The
// message names table and column.
const SqlValue& RowReader::notNull(int column) const
{
    const SqlValue& value = at(column);
    if (value.isNull()) {
        const ColumnInfo& c = m_table.columns[static_cast<size_t>(column)];
        throw DatabaseException(QStringLiteral("Null value in the non-null column %1.%2").arg(m_table.sqlName, c.sqlName), -1);
    }
    return value;
}

QString RowReader::text(int column) const
{
    return notNull(column).toText();
}
qint64 RowReader::integer(int column) const
{
    return notNull(column).toInt();
}
double RowReader::real(int column) const
{
    return notNull(column).toReal();
}
bool RowReader::boolean(int column) const
{
    return notNull(column).toInt() != 0;
}
// The column holds whole seconds since the epoch; the QDateTime made from them is in local time.
QDateTime RowReader::dateTime(int column) const
{
    return QDateTime::fromSecsSinceEpoch(notNull(column).toInt());
}

std::optional<QString> RowReader::optionalText(int column) const
{
    const SqlValue& v = at(column);
    return v.isNull() ? std::nullopt : std::optional(v.toText());
}
std::optional<qint64> RowReader::optionalInteger(int column) const
{
    const SqlValue& v = at(column);
    return v.isNull() ? std::nullopt : std::optional(v.toInt());
}
std::optional<double> RowReader::optionalReal(int column) const
{
    const SqlValue& v = at(column);
    return v.isNull() ? std::nullopt : std::optional(v.toReal());
}
std::optional<bool> RowReader::optionalBoolean(int column) const
{
    const SqlValue& v = at(column);
    return v.isNull() ? std::nullopt : std::optional(v.toInt() != 0);
}
std::optional<QDateTime> RowReader::optionalDateTime(int column) const
{
    const SqlValue& v = at(column);
    return v.isNull() ? std::nullopt : std::optional(QDateTime::fromSecsSinceEpoch(v.toInt()));
}

// Lists the columns by name in declaration order, which is the order RowReader tries first. The
// schema is kept by reference and must outlive the table object.
TableBase::TableBase(DatabaseBase& db, const TableInfo& info, QString alias)
    : m_db(db)
    , m_info(info)
    , m_alias(std::move(alias))
{
    QStringList names;
    for (const ColumnInfo& c : info.columns)
        names.append(quoted(c.sqlName));
    m_selectPrefix
        = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoted(info.sqlName);
}

// Gathers every problem before throwing, so one exception names all the bad columns. A null and an
// absent value differ: for a non-null column with a default, leaving it out of an insert passes,
// while an explicit null is refused. An update may leave out any column.
void TableBase::validate(const ColumnValues& values, bool inserting, const std::function<QString()>& valueText) const
{
    quint64 present = 0;
    quint64 presentNull = 0;
    for (const ColumnValue& v : values) {
        present |= quint64(1) << v.column;
        if (v.value.isNull())
            presentNull |= quint64(1) << v.column;
    }
    QString problems;
    for (size_t i = 0; i < m_info.columns.size(); ++i) {
        const ColumnInfo& c = m_info.columns[i];
        const quint64 bit = quint64(1) << i;
        if ((presentNull & bit) && !c.nullable)
            problems += QStringLiteral("• ") + c.field
                + QStringLiteral(": This column is not nullable and doesn't have a default value. Null fields "
                                 "thus can't be inserted.\n");
        else if (inserting && !(present & bit) && c.requiredOnInsert())
            problems += QStringLiteral("• ") + c.field + QStringLiteral(": This value was required, but isn't present\n");
    }
    if (!problems.isEmpty())
        throw InvalidDataException(
            (QStringLiteral("Sorry, ") + valueText() + QStringLiteral(" cannot be used for that because: \n") + problems)
                .toStdString());
}

// For the columns id (the key) and name of table t, an upsert gives: INSERT INTO "t" ("id",
// "name") VALUES (?, ?) ON CONFLICT("id") DO UPDATE SET "name" = excluded."name". Plain and upsert
// texts have separate caches, since the same mask needs a different text in each.
QString TableBase::insertSql(const ColumnValues& values, bool updateOnConflict)
{
    auto& cache = updateOnConflict ? m_upsertStatements : m_insertStatements;
    const quint64 mask = presentMask(values);
    if (auto found = cache.constFind(mask); found != cache.cend())
        return found.value();

    QString names;
    QString marks;
    QString assignments;
    const int key = static_cast<int>(m_info.keyIndex);
    bool keyPresent = false;
    for (const ColumnValue& v : values) {
        const QString name = quoted(m_info.columns[static_cast<size_t>(v.column)].sqlName);
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += name;
        marks += u'?';
        // The key is the conflict target and already equal in both rows, so it is not assigned.
        // When it is the only value, the assignments stay empty and the upsert ends in DO NOTHING.
        if (v.column == key) {
            keyPresent = true;
            continue;
        }
        if (!assignments.isEmpty())
            assignments += QStringLiteral(", ");
        assignments += name + QStringLiteral(" = excluded.") + name;
    }
    // SQLite accepts no empty column list, so an insert without values needs the DEFAULT VALUES
    // form.
    QString sql = values.empty() ? QStringLiteral("INSERT INTO ") + quoted(m_info.sqlName) + QStringLiteral(" DEFAULT VALUES")
                                 : QStringLiteral("INSERT INTO ") + quoted(m_info.sqlName) + QStringLiteral(" (") + names
            + QStringLiteral(") VALUES (") + marks + u')';
    if (updateOnConflict) {
        // Thrown before the text is cached, so each cached upsert has its key.
        if (!keyPresent)
            throw std::invalid_argument("insert-or-update needs the key of " + m_info.sqlName.toStdString());
        sql += QStringLiteral(" ON CONFLICT(") + quoted(m_info.key().sqlName) + u')'
            + (assignments.isEmpty() ? QStringLiteral(" DO NOTHING") : QStringLiteral(" DO UPDATE SET ") + assignments);
    }
    cache.insert(mask, sql);
    return sql;
}

void TableBase::touched()
{
    m_db.executor().recordTableUpdate(m_info.sqlName);
}

void TableBase::runInsert(const ColumnValues& values, bool updateOnConflict)
{
    m_db.executor().execute(insertSql(values, updateOnConflict), valuesOf(values));
    touched();
}

// Runs through select because RETURNING hands back rows. The text has a cache of its own, as
// insertSql caches the same insert without the RETURNING part.
SqlResult TableBase::runInsertReturningRow(const ColumnValues& values)
{
    const quint64 mask = presentMask(values);
    auto found = m_returningStatements.constFind(mask);
    if (found == m_returningStatements.cend())
        found = m_returningStatements.insert(mask, insertSql(values, false) + QStringLiteral(" RETURNING *"));
    SqlResult stored = m_db.executor().select(*found, valuesOf(values));
    touched();
    return stored;
}

void TableBase::runInsertAtCommit(const ColumnValues& values)
{
    // The DEFAULT VALUES form has no row of marks to join with others, so such a row is written at
    // once.
    if (values.empty()) {
        runInsert(values, false);
        return;
    }
    const quint64 mask = presentMask(values);
    auto found = m_deferredParts.constFind(mask);
    if (found == m_deferredParts.cend()) {
        const QString sql = insertSql(values, false);
        // Cuts just after " VALUES ", which is 8 characters long: the head ends with it and the
        // rest is the row, such as (?, ?). Rows with the same head can then share one statement.
        // The first match is taken, so no table or column name may contain that text.
        const qsizetype split = sql.indexOf(QStringLiteral(" VALUES ")) + 8;
        found = m_deferredParts.insert(mask, {sql.left(split), sql.mid(split)});
    }
    m_db.executor().deferInsert(m_info.sqlName, found->first, found->second, valuesOf(values));
    touched();
}

// Answers the number of rows changed. An empty where clause updates the whole table. The text is
// built anew on each call, since the where clause can differ every time.
qint64 TableBase::runUpdate(const ColumnValues& values, const QString& where, const SqlArgs& args)
{
    // SET needs at least one column, so an update without values ends here and changes nothing.
    if (values.empty())
        return 0;
    QString sql = QStringLiteral("UPDATE ") + quoted(m_info.sqlName) + QStringLiteral(" SET ");
    SqlArgs bound;
    bound.reserve(values.size() + args.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += quoted(m_info.columns[static_cast<size_t>(values[i].column)].sqlName) + QStringLiteral(" = ?");
        bound.push_back(values[i].value);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The marks of the SET part come before those of the where clause, so the where arguments must
    // be bound last.
    bound.insert(bound.end(), args.begin(), args.end());
    const qint64 changed = m_db.executor().execute(sql, bound);
    // An update that matched no row reports no change of the table.
    if (changed > 0)
        touched();
    return changed;
}

namespace {

// Describes refused values by table and column names alone, as in t(id, name), so no data gets
// into the message.
QString columnListText(const TableInfo& table, const ColumnValues& values)
{
    QStringList names;
    for (const ColumnValue& v : values)
        names.append(table.columns[static_cast<size_t>(v.column)].sqlName);
    return table.sqlName + u'(' + names.join(QStringLiteral(", ")) + u')';
}

} // namespace

void TableBase::insertColumns(const ColumnValues& values, bool updateOnConflict)
{
    validate(values, true, [&] { return columnListText(m_info, values); });
    runInsert(values, updateOnConflict);
}

qint64 TableBase::updateColumns(const ColumnValues& values, const QString& where, const SqlArgs& args)
{
    validate(values, false, [&] { return columnListText(m_info, values); });
    return runUpdate(values, where, args);
}

SqlResult TableBase::runSelect(const Query& query) const
{
    QString sql = m_selectPrefix;
    if (!query.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.where;
    if (!query.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + query.orderBy;
    // A negative limit means no limit, and the offset is then ignored too. A limit of 0 is passed
    // on and selects no rows.
    if (query.limit >= 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(query.limit).arg(query.offset);
    return m_db.executor().select(sql, query.args);
}

// Uses only the where clause and its arguments. The ordering, limit and offset are left out, so
// the query of one page counts all matching rows.
qint64 TableBase::count(const Query& query) const
{
    QString sql = QStringLiteral("SELECT count(*) FROM ") + quoted(m_info.sqlName);
    if (!query.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.where;
    return m_db.executor().select(sql, query.args).scalar().toInt();
}

// An empty where clause deletes every row, which is what deleteAll relies on. Answers the number
// of rows deleted.
qint64 TableBase::deleteWhere(const QString& where, const SqlArgs& args)
{
    QString sql = QStringLiteral("DELETE FROM ") + quoted(m_info.sqlName);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const qint64 changed = m_db.executor().execute(sql, args);
    if (changed > 0)
        touched();
    return changed;
}

qint64 TableBase::deleteAll()
{
    return deleteWhere({}, {});
}

qint64 TableBase::deleteByKey(const QString& key)
{
    return deleteWhere(quoted(m_info.key().sqlName) + QStringLiteral(" = ?"), {key});
}
