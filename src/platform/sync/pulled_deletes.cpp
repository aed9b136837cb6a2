/*
 * Carries out pulled deletions, each given by table name and record id. A fixed list of cases says
 * which tables take part and what has to happen to dependent rows first; on first use it is
 * checked against the generated table descriptions and indexed by table name. deletePulledRecord()
 * looks up the case, runs its steps in order through the table objects and removes the record
 * itself last. A table without a case is ignored.
 */
#include "platform/sync/pulled_deletes.h"

#include "database/app_database.h"
#include "platform/sync/backfill_payloads.h"

#include <QHash>

#include <stdexcept>

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

PulledDeleteCase byId(const char* table)
{
    return {QString::fromLatin1(table), {}};
}

// The false means that matching rows are deleted; true, as for accounts.group_id, sets the column
// to null and keeps the rows.
PulledDeleteStep children(const char* table, const char* column)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), false};
}

// Steps run in the order written. A table may have its own case and also be a step elsewhere:
// document_files loses one row by its id, or every row of a document when that document is
// deleted.
std::vector<PulledDeleteCase> declaredCases()
{
    return {
        byId("products"),
        byId("accounts"),
        byId("warehouses"),
        byId("fiscal_years"),
        byId("users"),
        byId("categories"),
        byId("units"),
        byId("brands"),
        byId("expense_types"),
        byId("branches"),
        byId("manufacturers"),
        byId("currencies"),
        {QStringLiteral("transits"), {children("transit_expenses", "transit_id"), children("transit_items", "transit_id")}},
        {QStringLiteral("journal_entries"), {children("journal_lines", "journal_entry_id")}},
        // The accounts of a group stay; they only lose the group.
        {QStringLiteral("account_groups"),
         {{QStringLiteral("accounts"), QStringLiteral("group_id"), true}, children("account_group_names", "group_id")}},
        byId("currency_balances"),
        byId("inventory_lots"),
        byId("product_imeis"),
        byId("departments"),
        byId("designations"),
        byId("shifts"),
        byId("employees"),
        byId("attendance_records"),
        byId("payroll_records"),
        byId("leave_types"),
        byId("leave_requests"),
        byId("overtime_entries"),
        byId("employee_advances"),
        byId("employee_advance_recoveries"),
        byId("sale_additional_services"),
        byId("roles"),
        byId("salary_tax_payments"),
        {QStringLiteral("stock_adjustments"), {children("stock_adjustment_items", "adjustment_id")}},
        byId("depot_items"),
        byId("depot_stock_ins"),
        byId("depot_stock_outs"),
        byId("currency_ledger_entries"),
        byId("product_prices"),
        byId("reminders"),
        byId("account_attachments"),
        byId("document_categories"),
        {QStringLiteral("documents"), {children("document_files", "document_id")}},
        byId("document_files"),
        {QStringLiteral("estimates"), {children("estimate_items", "estimate_id")}},
        {QStringLiteral("purchase_returns"), {children("purchase_return_items", "return_id")}},
        // Other devices send these deletions too; without a case they would reach no one.
        byId("expenses"),
        byId("bank_account_ledger"),
        byId("hr_loan_repayments"),
        {QStringLiteral("purchase_invoices"), {children("purchase_invoice_items", "invoice_id")}},
        {QStringLiteral("production_entries"),
         {children("production_raw_lines", "production_entry_id"), children("production_output_lines", "production_entry_id")}},
    };
}

const TableInfo& tableInfo(const QString& name)
{
    try {
        return registryTable(name);
    } catch (const std::out_of_range&) {
        // A wrong name here is a mistake in the declared cases, so the failed lookup is reported
        // as a logic error.
        throw std::logic_error(("pulled deletion names the unknown table " + name).toStdString());
    }
}

// Checked once against the generated tables, so no name reaches SQL that the schema lacks.
const QHash<QString, const PulledDeleteCase*>& caseIndex()
{
    // If a check throws, the static stays uninitialised and the next call runs the checks again,
    // so a faulty list is never used in part.
    static const QHash<QString, const PulledDeleteCase*> index = [] {
        QHash<QString, const PulledDeleteCase*> byName;
        for (const PulledDeleteCase& c : pulledDeleteCases()) {
            tableInfo(c.table);
            for (const PulledDeleteStep& step : c.first) {
                const TableInfo& info = tableInfo(step.table);
                const int column = info.columnIndex(step.column);
                // A step that clears its column writes null, so that column has to be nullable;
                // for a deleting step it is enough that the column exists.
                if (column < 0 || (step.clearColumn && !info.columns[static_cast<size_t>(column)].nullable))
                    throw std::logic_error(
                        ("pulled deletion names the column " + step.table + "." + step.column + " wrongly").toStdString());
            }
            // Without this check insert() would quietly replace the earlier case, and its steps
            // would be lost.
            if (byName.contains(c.table))
                throw std::logic_error(("pulled deletion of " + c.table + " declared twice").toStdString());
            // Points into the static vector of pulledDeleteCases(), which is const once built, so
            // the pointer stays valid.
            byName.insert(c.table, &c);
        }
        return byName;
    }();
    return index;
}

TableBase& tableObject(AppDatabase& db, const QString& name)
{
    for (TableBase* table : db.allTables())
        if (table->actualTableName() == name)
            return *table;
    throw std::logic_error(("no table object for " + name).toStdString());
}

} // namespace

const std::vector<PulledDeleteCase>& pulledDeleteCases()
{
    static const std::vector<PulledDeleteCase> cases = declaredCases();
    return cases;
}

void deletePulledRecord(AppDatabase& db, const QString& table, const QString& recordId)
{
    const auto found = caseIndex().constFind(table);
    if (found == caseIndex().cend())
        return;
    const PulledDeleteCase& deletion = *found.value();
    for (const PulledDeleteStep& step : deletion.first) {
        TableBase& target = tableObject(db, step.table);
        const QString where = quoted(step.column) + QStringLiteral(" = ?");
        if (step.clearColumn)
            target.updateColumns({ColumnValue{target.info().columnIndex(step.column), SqlValue()}}, where, {recordId});
        else
            target.deleteWhere(where, {recordId});
    }
    // Last, so that the declared dependent rows no longer point at the record when it goes.
    // Deleting the transits record t1 first removes the transit_expenses and transit_items rows
    // whose transit_id is t1, then t1 itself.
    tableObject(db, deletion.table).deleteByKey(recordId);
}
