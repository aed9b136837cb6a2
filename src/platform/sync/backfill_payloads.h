#pragma once

#include "base/ordered_json.h"
#include "database/query_executor.h"
#include "platform/sync/backfill_catalogue.h"

#include <QHash>
#include <QString>

#include <vector>

class AppDatabase;
struct SalaryTaxPayment;
struct TableInfo;

// The generated description of a table; throws std::out_of_range for a name the registry lacks.
const TableInfo& registryTable(const QString& sqlName);

// A chart account as journal lines name it.
struct ChartAccountFields {
    QString code;
    QString name;
    QString type;
    QString nature;
};
using ChartMap = QHash<QString, ChartAccountFields>;
// Every chart account by id, read once for all journal entries.
ChartMap readChartMap(AppDatabase& db);

// Builds the wire payloads of one catalogued table's stored rows.
class BackfillPayloads {
public:
    BackfillPayloads(AppDatabase& db, const PayloadSpec& spec, const ChartMap* chart = nullptr);

    // Every row of the table, as stored, in the order the table gives them.
    SqlResult readAll() const;
    // The payload of one row of a readAll() result: its columns, then its lists.
    OrderedJson payload(const SqlResult& rows, size_t row) const;
    // The row's id and one column of it by name.
    QString idOf(const SqlResult& rows, size_t row) const;
    SqlValue valueOf(const SqlResult& rows, size_t row, const QString& column) const;

private:
    OrderedJson columnsOf(const std::vector<PayloadColumn>& columns, const TableInfo& table, const SqlResult& rows,
                          size_t row) const;
    OrderedJson childList(const PayloadChildList& list, const QString& parentId) const;
    OrderedJson groupNames(const QString& groupId) const;
    OrderedJson journalLines(const QString& entryId) const;

    AppDatabase& m_db;
    const PayloadSpec& m_spec;
    const TableInfo& m_table;
    const ChartMap* m_chart;
};

// A salary tax payment as the outbox carries it (paid_date in local time).
OrderedJson salaryTaxPaymentPayload(const SalaryTaxPayment& row);

// Whether the payload can be written as JSON (no number that is not finite).
bool isEncodable(const OrderedJson& value);
