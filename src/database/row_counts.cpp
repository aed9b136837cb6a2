#include "database/row_counts.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {

// Every name below comes from the fixed definitions of this file, never from input.
QString columnList(const RowCounts& counts, const QString& prefix = {})
{
    QStringList out;
    for (const QString& column : counts.columns)
        out << prefix + column;
    return out.join(QStringLiteral(", "));
}

// The counted value of a column of the row (NEW, OLD or none for the table's own rows).
QString valueOf(const RowCounts& counts, const QString& column, const QString& row)
{
    const QString named = row.isEmpty() ? column : row + u'.' + column;
    return counts.blankWhenNull.contains(column) ? QStringLiteral("IFNULL(%1, '')").arg(named) : named;
}

QString valueList(const RowCounts& counts, const QString& row)
{
    QStringList out;
    for (const QString& column : counts.columns)
        out << valueOf(counts, column, row);
    return out.join(QStringLiteral(", "));
}

QString matching(const RowCounts& counts, const QString& row)
{
    QStringList out;
    for (const QString& column : counts.columns)
        out << column + QStringLiteral(" = ") + valueOf(counts, column, row);
    return out.join(QStringLiteral(" AND "));
}

QString addRow(const RowCounts& counts, const QString& row)
{
    return QStringLiteral("INSERT INTO %1 (%2, n) VALUES (%3, 1) ON CONFLICT (%2) DO UPDATE SET n = n + 1;")
        .arg(counts.name, columnList(counts), valueList(counts, row));
}

QString removeRow(const RowCounts& counts, const QString& row)
{
    return QStringLiteral("UPDATE %1 SET n = n - 1 WHERE %2;").arg(counts.name, matching(counts, row));
}

std::vector<KeptTrigger> triggersOf(const RowCounts& counts)
{
    return {
        {counts.name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + counts.table,
         addRow(counts, QStringLiteral("NEW"))},
        {counts.name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + counts.table,
         removeRow(counts, QStringLiteral("OLD"))},
        {counts.name + QStringLiteral("_update"),
         QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(columnList(counts), counts.table),
         removeRow(counts, QStringLiteral("OLD")) + u' ' + addRow(counts, QStringLiteral("NEW"))},
    };
}

QString marks(qsizetype count)
{
    QStringList out;
    for (qsizetype i = 0; i < count; ++i)
        out << QStringLiteral("?");
    return out.join(u',');
}

} // namespace

const RowCounts& imeiStatusCounts()
{
    static const RowCounts counts{QStringLiteral("product_imei_status_counts"),
                                  QStringLiteral("product_imeis"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("status")}};
    return counts;
}

const RowCounts& productStatusCounts()
{
    static const RowCounts counts{QStringLiteral("product_status_counts"),
                                  QStringLiteral("products"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted"), QStringLiteral("is_active")}};
    return counts;
}

const RowCounts& leaveRequestStatusCounts()
{
    static const RowCounts counts{QStringLiteral("leave_request_status_counts"),
                                  QStringLiteral("leave_requests"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted"), QStringLiteral("status")}};
    return counts;
}

const RowCounts& employeeStatusCounts()
{
    static const RowCounts counts{QStringLiteral("employee_status_counts"),
                                  QStringLiteral("employees"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted"), QStringLiteral("status")}};
    return counts;
}

const RowCounts& hrLoanStatusCounts()
{
    static const RowCounts counts{QStringLiteral("hr_loan_status_counts"),
                                  QStringLiteral("hr_loans"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted"), QStringLiteral("status")}};
    return counts;
}

const RowCounts& overtimeEntryCounts()
{
    static const RowCounts counts{QStringLiteral("overtime_entry_counts"),
                                  QStringLiteral("overtime_entries"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted")}};
    return counts;
}

const RowCounts& employeeAdvanceCounts()
{
    static const RowCounts counts{QStringLiteral("employee_advance_counts"),
                                  QStringLiteral("employee_advances"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted"), QStringLiteral("department_id"),
                                   QStringLiteral("employee_id")},
                                  {QStringLiteral("department_id")}};
    return counts;
}

const RowCounts& payrollPeriodCounts()
{
    static const RowCounts counts{QStringLiteral("payroll_period_counts"),
                                  QStringLiteral("payroll_records"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("calendar"), QStringLiteral("period_year"),
                                   QStringLiteral("period_month"), QStringLiteral("status")}};
    return counts;
}

const RowCounts& payrollEmployeeCounts()
{
    static const RowCounts counts{QStringLiteral("payroll_employee_counts"),
                                  QStringLiteral("payroll_records"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("employee_id"), QStringLiteral("status")}};
    return counts;
}

const RowCounts& serviceStatusCounts()
{
    static const RowCounts counts{QStringLiteral("service_status_counts"),
                                  QStringLiteral("services"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted")}};
    return counts;
}

const RowCounts& formulaStatusCounts()
{
    static const RowCounts counts{QStringLiteral("production_formula_status_counts"),
                                  QStringLiteral("production_raw_relations"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted")}};
    return counts;
}

const RowCounts& depotItemStatusCounts()
{
    static const RowCounts counts{QStringLiteral("depot_item_status_counts"),
                                  QStringLiteral("depot_items"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted")}};
    return counts;
}

const RowCounts& serviceInvoiceStatusCounts()
{
    static const RowCounts counts{QStringLiteral("service_invoice_status_counts"),
                                  QStringLiteral("service_invoices"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted"), QStringLiteral("payment_status")}};
    return counts;
}

const RowCounts& productionEntryCounts()
{
    static const RowCounts counts{
        QStringLiteral("production_entry_counts"), QStringLiteral("production_entries"), {QStringLiteral("tenant_id")}};
    return counts;
}

const RowCounts& assetMaintenanceCounts()
{
    static const RowCounts counts{QStringLiteral("asset_maintenance_counts"),
                                  QStringLiteral("asset_maintenances"),
                                  {QStringLiteral("tenant_id"), QStringLiteral("is_deleted")}};
    return counts;
}

void ensureRowCounts(AppDatabase& db, const RowCounts& counts, bool rebuild)
{
    QStringList typed;
    for (const QString& column : counts.columns)
        typed << column + QStringLiteral(" TEXT NOT NULL");
    ensureTriggerKeptTable(db,
                           {counts.name,
                            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (%3))")
                                .arg(counts.name, typed.join(QStringLiteral(", ")), columnList(counts)),
                            triggersOf(counts),
                            [&counts](AppDatabase& database) {
                                database.executor().execute(QStringLiteral("DELETE FROM ") + counts.name);
                                database.executor().execute(
                                    QStringLiteral("INSERT INTO %1 (%2, n) SELECT %3, count(*) FROM %4 GROUP BY %3")
                                        .arg(counts.name, columnList(counts), valueList(counts, QString()), counts.table));
                            },
                            QStringLiteral("the counts of %1 were incomplete and were made again").arg(counts.table)},
                           rebuild);
}

qint64 countedRows(AppDatabase& db, const RowCounts& counts, const SqlArgs& leadingValues, const QStringList& nextColumnValues)
{
    QStringList where;
    SqlArgs args = leadingValues;
    const qsizetype bound = qsizetype(leadingValues.size());
    for (qsizetype i = 0; i < bound && i < counts.columns.size(); ++i)
        where << counts.columns[i] + QStringLiteral(" = ?");
    if (!nextColumnValues.isEmpty() && bound < counts.columns.size()) {
        where << counts.columns[bound] + QStringLiteral(" IN (") + marks(nextColumnValues.size()) + u')';
        for (const QString& value : nextColumnValues)
            args.emplace_back(value);
    }
    const QString sql = QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM ") + counts.name
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    return db.customSelect(sql, args).scalar().toInt();
}
