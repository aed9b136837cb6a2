#pragma once

#include "base/ordered_json.h"
#include "database/query_executor.h"
#include "platform/sync/backfill_catalogue.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class AppDatabase;
struct CoaAccount;
struct SalaryTaxPayment;
struct TableInfo;

// The generated description of a table; throws std::out_of_range for a name the registry lacks.
const TableInfo& registryTable(const QString& sqlName);

using ChartMap = QHash<QString, CoaAccount>;
// Every chart account by id, read once for all journal entries.
ChartMap readChartMap(AppDatabase& db);

// Builds the wire payloads of one catalogued table's stored rows.
class BackfillPayloads {
public:
    BackfillPayloads(AppDatabase& db, const PayloadSpec& spec, const ChartMap* chart = nullptr);

    // Every row of the table, as stored, in the order the table gives them.
    SqlResult readAll() const;
    // Reads the children of the parents rows[from, to) for every list at once: a child table
    // without an index on its link column is then scanned once per stretch of parents, not
    // once per parent. Payloads of other parents still read their own children.
    void prefetchChildren(const SqlResult& rows, size_t from, size_t to);
    // The payload of one row of a readAll() result: its columns, then its lists.
    OrderedJson payload(const SqlResult& rows, size_t row) const;
    // The row's id and one column of it by name.
    QString idOf(const SqlResult& rows, size_t row) const;
    SqlValue valueOf(const SqlResult& rows, size_t row, const QString& column) const;

private:
    OrderedJson columnsOf(const std::vector<PayloadColumn>& columns, const TableInfo& table, const SqlResult& rows,
                          size_t row) const;
    OrderedJson childList(size_t list, const QString& parentId) const;
    OrderedJson groupNames(const QString& groupId) const;
    OrderedJson journalLines(const QString& entryId) const;

    AppDatabase& m_db;
    const PayloadSpec& m_spec;
    const TableInfo& m_table;
    const ChartMap* m_chart;
    // The children read by prefetchChildren, per list: the rows and, per parent, theirs.
    struct Prefetched {
        SqlResult rows;
        QHash<QString, std::vector<size_t>> byParent;
    };
    std::vector<Prefetched> m_prefetched;
    QSet<QString> m_prefetchedParents;
};

// A salary tax payment as the outbox carries it (paid_date in local time).
OrderedJson salaryTaxPaymentPayload(const SalaryTaxPayment& row);

// Whether the payload can be written as JSON (no number that is not finite).
bool isEncodable(const OrderedJson& value);
