/*
 * Turns stored database rows into the ordered JSON that goes out as sync records. A PayloadSpec
 * names the columns and child lists of one table; the generated table description supplies each
 * column's type, and the query result supplies the value. A caller takes the rows from readAll(),
 * may call prefetchChildren() for a stretch of them, and then asks payload() for one row at a
 * time. The prefetched children are the only state that changes after construction; without them
 * payload() runs its own query for each child list.
 */
#include "platform/sync/backfill_payloads.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "domain/accounting/journal_posting.h"

#include <cmath>
#include <stdexcept>

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// One stored value in the wire form of its column's kind.
OrderedJson wireValue(const ColumnInfo& column, const SqlValue& value, bool localDate)
{
    if (value.isNull())
        return {};
    switch (column.type) {
    case LogicalType::Text:
        return value.toText();
    case LogicalType::Integer:
        return value.toInt();
    case LogicalType::Real:
        return value.toReal();
    case LogicalType::Boolean:
        return value.toBool();
    case LogicalType::DateTime: {
        // The column holds whole seconds since the epoch. In the UTC form 0 becomes
        // 1970-01-01T00:00:00.000Z; the local form is left to payloadDateText().
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(value.toInt());
        return localDate ? payloadDateText(moment) : moment.toUTC().toString(Qt::ISODateWithMs);
    }
    }
    return {};
}

// A line of a removed account still travels, named as an unknown debit-side asset; unlike a
// posting's push, the backfill has always sent its code as empty text.
const CoaAccount& removedAccount()
{
    static const CoaAccount account = [] {
        CoaAccount blank;
        blank.accountType = QStringLiteral("asset");
        blank.accountNature = QStringLiteral("debit");
        return blank;
    }();
    return account;
}

int indexIn(const SqlResult& rows, const QString& column)
{
    const int index = rows.columnIndex(column);
    // Stops here because the callers cast the index to size_t, which would turn -1 into a huge
    // position.
    if (index < 0)
        throw std::out_of_range("the stored rows lack the column " + column.toStdString());
    return index;
}

} // namespace

// The reference points at the registry's own entry and BackfillPayloads keeps it as a member, so
// registry entries must outlive the builders.
const TableInfo& registryTable(const QString& sqlName)
{
    for (const TableInfo* table : AppDatabase::registry())
        if (table->sqlName == sqlName)
            return *table;
    throw std::out_of_range("no table " + sqlName.toStdString());
}

ChartMap readChartMap(AppDatabase& db)
{
    ChartMap chart;
    for (const CoaAccount& account : db.coaAccounts().select())
        chart.insert(account.id, account);
    return chart;
}

// Database, spec and chart are held by reference or pointer, so all three must outlive the
// builder. The chart is read only for journal lines and may be null.
BackfillPayloads::BackfillPayloads(AppDatabase& db, const PayloadSpec& spec, const ChartMap* chart)
    : m_db(db)
    , m_spec(spec)
    , m_table(registryTable(spec.table))
    , m_chart(chart)
{
}

SqlResult BackfillPayloads::readAll() const
{
    return m_db.customSelect(QStringLiteral("SELECT * FROM ") + quoted(m_table.sqlName));
}

QString BackfillPayloads::idOf(const SqlResult& rows, size_t row) const
{
    return valueOf(rows, row, QStringLiteral("id")).toText();
}

SqlValue BackfillPayloads::valueOf(const SqlResult& rows, size_t row, const QString& column) const
{
    return rows.rows[row][static_cast<size_t>(indexIn(rows, column))];
}

OrderedJson BackfillPayloads::columnsOf(const std::vector<PayloadColumn>& columns, const TableInfo& table, const SqlResult& rows,
                                        size_t row) const
{
    OrderedJson payload = OrderedJson::object();
    for (const PayloadColumn& column : columns) {
        // Two positions are in play: the declared one gives the column's type, the one in the
        // result gives its value. They are looked up separately, so the payload does not depend on
        // the SELECT returning the columns in declared order.
        const int declared = table.columnIndex(column.name);
        if (declared < 0)
            throw std::out_of_range("the table " + table.sqlName.toStdString() + " has no column " + column.name.toStdString());
        payload.set(column.name,
                    wireValue(table.columns[static_cast<size_t>(declared)],
                              rows.rows[row][static_cast<size_t>(indexIn(rows, column.name))], column.localDate));
    }
    return payload;
}

void BackfillPayloads::prefetchChildren(const SqlResult& rows, size_t from, size_t to)
{
    m_prefetched.clear();
    m_prefetchedParents.clear();
    if (m_spec.children.empty() || from >= to)
        return;
    SqlArgs ids;
    QStringList marks;
    for (size_t row = from; row < to && row < rows.rows.size(); ++row) {
        const QString id = idOf(rows, row);
        // A parent is noted even if it turns out to have no children; childList() then answers
        // with an empty array instead of asking the database again.
        m_prefetchedParents.insert(id);
        ids.push_back(id);
        // Each parent takes one bound parameter, three parents giving ?,?,?, so a stretch has to
        // stay within the database's parameter limit.
        marks << QStringLiteral("?");
    }
    for (const PayloadChildList& list : m_spec.children) {
        const TableInfo& child = registryTable(list.table);
        if (child.columnIndex(list.linkColumn) < 0)
            throw std::out_of_range("the table " + list.table.toStdString() + " has no column " + list.linkColumn.toStdString());
        Prefetched read;
        // In the order the rows were written: an index on the link column may not give that.
        read.rows = m_db.customSelect(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) ORDER BY rowid")
                                          .arg(quoted(child.sqlName), quoted(list.linkColumn), marks.join(QLatin1Char(','))),
                                      ids);
        const int link = indexIn(read.rows, list.linkColumn);
        // Positions are stored, not rows. Children of the parents A, B, A at 0, 1, 2 give A the
        // list 0, 2 and B the list 1, which keeps the rowid order within each parent.
        for (size_t i = 0; i < read.rows.rows.size(); ++i)
            read.byParent[read.rows.rows[i][static_cast<size_t>(link)].toText()].push_back(i);
        // Pushed once per list in spec order, so m_prefetched[k] belongs to m_spec.children[k];
        // childList() relies on that.
        m_prefetched.push_back(std::move(read));
    }
}

OrderedJson BackfillPayloads::payload(const SqlResult& rows, size_t row) const
{
    OrderedJson payload = columnsOf(m_spec.columns, m_table, rows, row);
    const QString id = idOf(rows, row);
    for (size_t list = 0; list < m_spec.children.size(); ++list)
        payload.set(m_spec.children[list].key, childList(list, id));
    if (m_spec.shape == PayloadShape::GroupNames)
        payload.set(QStringLiteral("names"), groupNames(id));
    else if (m_spec.shape == PayloadShape::JournalEntry)
        payload.set(QStringLiteral("lines"), journalLines(id));
    return payload;
}

OrderedJson BackfillPayloads::childList(size_t list, const QString& parentId) const
{
    const PayloadChildList& spec = m_spec.children[list];
    const TableInfo& child = registryTable(spec.table);
    OrderedJson::Array items;
    if (m_prefetchedParents.contains(parentId)) {
        const Prefetched& read = m_prefetched[list];
        const auto found = read.byParent.constFind(parentId);
        if (found != read.byParent.cend())
            for (size_t i : found.value())
                items.push_back(columnsOf(spec.columns, child, read.rows, i));
        return OrderedJson::array(std::move(items));
    }
    // Names cannot be bound as parameters and go into the SQL text, so the link column is checked
    // before the query is put together.
    if (child.columnIndex(spec.linkColumn) < 0)
        throw std::out_of_range("the table " + spec.table.toStdString() + " has no column " + spec.linkColumn.toStdString());
    // In the order the rows were written: an index on the link column may not give that.
    const SqlResult rows = m_db.customSelect(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid").arg(quoted(child.sqlName), quoted(spec.linkColumn)),
        {parentId});
    items.reserve(rows.rows.size());
    for (size_t i = 0; i < rows.rows.size(); ++i)
        items.push_back(columnsOf(spec.columns, child, rows, i));
    return OrderedJson::array(std::move(items));
}

OrderedJson BackfillPayloads::groupNames(const QString& groupId) const
{
    OrderedJson names = OrderedJson::object();
    for (const AccountGroupName& row : m_db.accountGroupNames().select(
             Query{.where = QStringLiteral("\"group_id\" = ?"), .args = {groupId}, .orderBy = QStringLiteral("rowid")}))
        names.set(row.languageCode, row.name); // a later row of the same language wins
    return names;
}

OrderedJson BackfillPayloads::journalLines(const QString& entryId) const
{
    OrderedJson::Array lines;
    for (const JournalLine& line : m_db.journalLines().select(
             Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {entryId}, .orderBy = QStringLiteral("rowid")})) {
        // A null chart and a null answer from syncEmbedded() both end in removedAccount(), so the
        // line is kept in the entry.
        const CoaAccount* account = m_chart ? syncEmbedded(*m_chart, line.coaAccountId) : nullptr;
        lines.push_back(syncPayload(line, account ? account : &removedAccount()));
    }
    return OrderedJson::array(std::move(lines));
}

OrderedJson salaryTaxPaymentPayload(const SalaryTaxPayment& row)
{
    return syncPayload(row);
}

// Walks the value depth first and stops at the first NaN or infinity, which JSON cannot express;
// one such number deep in a child list refuses the whole payload. Strings, integers, booleans,
// nulls and empty containers pass.
bool isEncodable(const OrderedJson& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isObject()) {
        for (const auto& member : value.members())
            if (!isEncodable(member.second))
                return false;
    } else if (value.isArray()) {
        for (const OrderedJson& item : value.items())
            if (!isEncodable(item))
                return false;
    }
    return true;
}
