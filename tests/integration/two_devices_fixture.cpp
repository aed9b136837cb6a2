/*
 * Turns a device's database into plain text so that two devices can be compared. ownerView
 * collects the figures an owner looks at, syncedRows the travelling columns of each pulled table,
 * and both return a BookView of named parts with sorted rows, which differences() compares. The
 * table sets tell what is pushed, pulled or kept on the device, and tablesWithRows tells which
 * tables hold data, so a caller can look for one that belongs to no set.
 */
#include "two_devices_fixture.h"

#include "platform/sync/apply_engine.h"
#include "platform/sync/backfill_catalogue.h"
#include "platform/sync/backfill_payloads.h"
#include "platform/sync/pulled_row_mapping.h"

namespace {

// One row as text, its cells joined by a bar, so that rows can be sorted and compared as strings.
QString rowText(const std::vector<SqlValue>& row)
{
    QStringList cells;
    for (const SqlValue& value : row) {
        // NULL gets a word of its own, so it differs from an empty text.
        if (value.isNull())
            cells.append(QStringLiteral("NULL"));
        else if (value.type() == SqlValue::Type::Real)
            cells.append(QString::number(value.toReal(), 'g', 15));
        else
            cells.append(value.toText());
    }
    return cells.join(QLatin1Char('|'));
}

QStringList rowsOf(AppDatabase& db, const QString& sql)
{
    QStringList rows;
    for (const auto& row : db.customSelect(sql).rows)
        rows.append(rowText(row));
    // Two devices may hold the same rows in another order, and the queries have no ORDER BY, so
    // sorting here makes equal contents equal lists.
    rows.sort();
    return rows;
}

// Columns no pulled change writes, left to the receiver: its own clock stamps, its own session
// and lock-out of a user, whether a product tracks IMEI numbers (a product first made by a pull
// does not), and the rate of an expense, which the full upload's record does not carry (a
// restored device reads it as unset). Every other column must arrive as sent.
bool receiversOwn(const QString& table, const QString& column)
{
    static const std::set<std::pair<QString, QString>> columns{
        {QStringLiteral("users"), QStringLiteral("token")},
        {QStringLiteral("users"), QStringLiteral("pin_failed_attempts")},
        {QStringLiteral("users"), QStringLiteral("pin_locked_until")},
        {QStringLiteral("products"), QStringLiteral("track_imei")},
        {QStringLiteral("expenses"), QStringLiteral("exchange_rate_at_entry")},
    };
    // The two time stamps are matched by name in whichever table they occur, the others only as a
    // pair of table and column.
    return column == QLatin1String("created_at") || column == QLatin1String("updated_at") || columns.contains({table, column});
}

// The columns of a pulled table that travel: all but the tenant, what the mapping fills on the
// receiver (the apply time, fresh line ids), the receiver's own columns above and a product's
// change time: a stock change sends the new quantity only, and the receiver stamps its own clock.
QStringList travellingColumns(const QString& table)
{
    // ruled collects the columns that the mapping names, own those that must not be compared. A
    // column can be in both, and own then decides.
    std::set<QString> ruled;
    std::set<QString> own{QStringLiteral("tenant_id")};
    if (table == QLatin1String("products"))
        own.insert(QStringLiteral("updated_at"));
    // A table without a mapping leaves ruled empty, so only the tenant and receiversOwn take
    // columns away from it.
    if (hasPulledMapping(table)) {
        for (const PulledRule& rule : pulledMapping(table).rules) {
            ruled.insert(rule.column);
            // These kinds are filled in on the receiving device, so their values differ even when
            // the pull worked.
            if (rule.kind == PulledKind::ApplyTime || rule.kind == PulledKind::NewId || rule.kind == PulledKind::LocalTenant)
                own.insert(rule.column);
        }
    }
    QStringList columns;
    for (const QString& column : registryTable(table).columnNames())
        if (!own.contains(column) && (ruled.contains(column) || !receiversOwn(table, column)))
            columns.append(column);
    return columns;
}

} // namespace

// Amounts are rounded to two decimals and quantities to four, so sums that were added up in a
// different order on each device still agree.
BookView ownerView(AppDatabase& db)
{
    BookView view;
    // Grouped by account code and totalled, so the number and order of the journal lines do not
    // matter, only what they add up to.
    view[QStringLiteral("trial balance")]
        = rowsOf(db,
                 QStringLiteral("SELECT c.account_code, ROUND(SUM(l.debit), 2), ROUND(SUM(l.credit), 2) FROM journal_lines l "
                                "JOIN coa_accounts c ON c.id = l.coa_account_id GROUP BY c.account_code"));
    view[QStringLiteral("party balances")] = rowsOf(
        db, QStringLiteral("SELECT entity_type, entity_id, currency_id, ROUND(balance, 2) FROM currency_running_balances"));
    // Deleted accounts are listed with their mark, so a deletion that did not reach the other
    // device shows up as a difference.
    view[QStringLiteral("account balances")]
        = rowsOf(db, QStringLiteral("SELECT id, type, name, ROUND(balance, 2), is_deleted FROM accounts"));
    view[QStringLiteral("stock")]
        = rowsOf(db, QStringLiteral("SELECT product_id, warehouse_id, ROUND(quantity, 4) FROM product_warehouse_stock"));
    // The lot's own id is left out of the comparison. Lots with nothing remaining are skipped.
    view[QStringLiteral("open lots")]
        = rowsOf(db,
                 QStringLiteral("SELECT product_id, warehouse_id, ROUND(qty_remaining, 4), unit_cost, reference_type, "
                                "reference_id, batch_number FROM inventory_lots WHERE qty_remaining > 0"));
    view[QStringLiteral("settings")] = rowsOf(db, QStringLiteral("SELECT setting_key, setting_value FROM pos_settings"));
    // The hashes are part of the view because the same password and PIN have to work on both
    // devices.
    view[QStringLiteral("users")]
        = rowsOf(db, QStringLiteral("SELECT id, name, email, role, password_hash, pin_hash FROM users"));
    return view;
}

// One part for each pulled table, child tables included, limited to the columns that travel.
BookView syncedRows(AppDatabase& db)
{
    BookView view;
    for (const QString& table : pulledTables()) {
        QStringList columns;
        // Quoted, so that a column whose name is an SQL keyword still reads as a name.
        for (const QString& column : travellingColumns(table))
            columns.append(QLatin1Char('"') + column + QLatin1Char('"'));
        view[table] = rowsOf(db, QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns.join(u','), table));
        // Added after rowsOf has sorted the rows, so it stands first. It counts as a row in
        // differences(): a table of three rows is reported with four.
        view[table].prepend(columns.join(u','));
    }
    return view;
}

std::set<QString> pushedTables()
{
    // These three are put in by hand, in addition to what the catalogue lists.
    std::set<QString> tables{QStringLiteral("fiscal_years"), QStringLiteral("products"), QStringLiteral("salary_tax_payments")};
    for (const PayloadSpec& spec : backfillCatalogue()) {
        tables.insert(spec.table);
        // Child lists travel inside their parent's record, so their tables count as pushed too.
        for (const PayloadChildList& child : spec.children)
            tables.insert(child.table);
        // This shape and the journal entry below bring a second table that is named here by the
        // shape, not taken from the list of children.
        if (spec.shape == PayloadShape::GroupNames)
            tables.insert(QStringLiteral("account_group_names"));
        if (spec.shape == PayloadShape::JournalEntry)
            tables.insert(QStringLiteral("journal_lines"));
    }
    return tables;
}

// Built from the dispatch table of the pull: the table of each case, together with the tables of
// its child lists.
std::set<QString> pulledTables()
{
    std::set<QString> tables;
    for (const PulledTableCase& tableCase : pulledDispatchTable()) {
        tables.insert(tableCase.table);
        for (const PulledChildList& child : tableCase.children)
            tables.insert(child.table);
    }
    return tables;
}

// Tables whose rows belong to one device and are not expected on the other. The set is built on
// the first call and handed out by reference afterwards. A full-text index brings helper tables
// with endings such as _data and _idx, which sqlite_master lists like ordinary tables, so they are
// named beside their index.
const std::set<QString>& deviceLocalTables()
{
    static const std::set<QString> tables{
        // The device's own records: its outbox, preferences, audit trail and sign-ins.
        QStringLiteral("sync_records"),
        QStringLiteral("app_preferences"),
        QStringLiteral("audit_logs"),
        QStringLiteral("login_activities"),
        // Notes of the audit trail on this device, never the secrets themselves.
        QStringLiteral("audit_secret_changes"),
        QStringLiteral("sqlite_sequence"),
        QStringLiteral("sqlite_stat1"),
        // Kept by the file's triggers from journal and ledger rows that do travel.
        QStringLiteral("ledger_day_totals"),
        QStringLiteral("profit_day_sums"),
        QStringLiteral("party_ledger_day_totals"),
        QStringLiteral("account_list_counts"),
        QStringLiteral("expense_journal_lines"),
        QStringLiteral("expense_pool_sums"),
        QStringLiteral("expense_day_counts"),
        QStringLiteral("general_ledger_lines"),
        QStringLiteral("general_ledger_day_totals"),
        QStringLiteral("invoice_day_counts"),
        QStringLiteral("stock_month_totals"),
        QStringLiteral("stock_type_month_sums"),
        QStringLiteral("stock_product_holdings"),
        QStringLiteral("stock_listed_values"),
        QStringLiteral("stock_batch_sums"),
        QStringLiteral("stock_out_records"),
        QStringLiteral("stock_out_counts"),
        QStringLiteral("journal_entry_sides"),
        QStringLiteral("journal_side_days"),
        QStringLiteral("return_day_counts"),
        QStringLiteral("purchase_line_day_totals"),
        QStringLiteral("purchase_product_day_totals"),
        QStringLiteral("purchase_product_totals"),
        QStringLiteral("purchase_invoice_day_totals"),
        QStringLiteral("purchase_supplier_totals"),
        QStringLiteral("purchase_supplier_products"),
        QStringLiteral("purchase_line_nets"),
        QStringLiteral("purchase_returned_pairs"),
        QStringLiteral("purchase_supplier_line_totals"),
        QStringLiteral("purchase_category_invoices"),
        QStringLiteral("purchase_category_days"),
        QStringLiteral("product_imei_status_counts"),
        QStringLiteral("product_status_counts"),
        QStringLiteral("service_status_counts"),
        QStringLiteral("depot_item_status_counts"),
        QStringLiteral("leave_request_status_counts"),
        QStringLiteral("overtime_entry_counts"),
        QStringLiteral("employee_status_counts"),
        QStringLiteral("hr_loan_status_counts"),
        QStringLiteral("employee_advance_counts"),
        QStringLiteral("payroll_period_counts"),
        QStringLiteral("payroll_employee_counts"),
        QStringLiteral("asset_maintenance_counts"),
        QStringLiteral("attendance_span_counts"),
        QStringLiteral("service_invoice_status_counts"),
        QStringLiteral("production_formula_status_counts"),
        QStringLiteral("production_entry_counts"),
        QStringLiteral("auto_production_day_counts"),
        QStringLiteral("auto_production_day_sums"),
        QStringLiteral("production_output_day_sums"),
        QStringLiteral("production_wastage_day_sums"),
        QStringLiteral("production_movement_day_sums"),
        QStringLiteral("production_movement_run_sums"),
        QStringLiteral("imei_search_pieces"),
        QStringLiteral("imei_search_runs"),
        QStringLiteral("product_search_pieces"),
        QStringLiteral("service_invoice_search_pieces"),
        QStringLiteral("service_invoice_search_waiting"),
        QStringLiteral("sales_product_totals"),
        QStringLiteral("sales_customer_totals"),
        QStringLiteral("sales_day_slice_totals"),
        QStringLiteral("sales_day_slice_sums"),
        QStringLiteral("sales_currency_totals"),
        QStringLiteral("sales_line_pairs"),
        QStringLiteral("sales_line_totals"),
        QStringLiteral("sales_invoice_figures"),
        QStringLiteral("sales_off_line_goods"),
        QStringLiteral("sales_service_rows"),
        QStringLiteral("depot_journal_gaps"),
        QStringLiteral("depot_day_sums"),
        QStringLiteral("depot_item_sums"),
        QStringLiteral("shareholder_number_marks"),
        QStringLiteral("product_last_moves"),
        QStringLiteral("employee_advance_figures"),
        QStringLiteral("overtime_month_hours"),
        QStringLiteral("overtime_employee_hours"),
        QStringLiteral("payslip_valuations"),
        // What the device's last complete open checked of its own file's schema.
        QStringLiteral("schema_marks"),
        // The full-text indexes of the account and product searches, kept by triggers.
        QStringLiteral("accounts_search"),
        QStringLiteral("accounts_search_config"),
        QStringLiteral("accounts_search_data"),
        QStringLiteral("accounts_search_docsize"),
        QStringLiteral("accounts_search_idx"),
        QStringLiteral("products_search"),
        QStringLiteral("products_search_config"),
        QStringLiteral("products_search_data"),
        QStringLiteral("products_search_docsize"),
        QStringLiteral("products_search_idx"),
        // The substring indexes of the serial-number, warehouse, service and sales invoice and
        // expense searches, kept by triggers.
        QStringLiteral("product_imeis_search"),
        QStringLiteral("product_imeis_search_config"),
        QStringLiteral("product_imeis_search_data"),
        QStringLiteral("product_imeis_search_docsize"),
        QStringLiteral("product_imeis_search_idx"),
        QStringLiteral("warehouses_search"),
        QStringLiteral("warehouses_search_config"),
        QStringLiteral("warehouses_search_data"),
        QStringLiteral("warehouses_search_docsize"),
        QStringLiteral("warehouses_search_idx"),
        QStringLiteral("service_invoices_search"),
        QStringLiteral("service_invoices_search_config"),
        QStringLiteral("service_invoices_search_data"),
        QStringLiteral("service_invoices_search_docsize"),
        QStringLiteral("service_invoices_search_idx"),
        QStringLiteral("sales_invoices_search"),
        QStringLiteral("sales_invoices_search_config"),
        QStringLiteral("sales_invoices_search_data"),
        QStringLiteral("sales_invoices_search_idx"),
        QStringLiteral("expenses_search"),
        QStringLiteral("expenses_search_config"),
        QStringLiteral("expenses_search_data"),
        QStringLiteral("expenses_search_idx"),
        // The interface's languages and their texts, installed with the program.
        QStringLiteral("languages"),
        QStringLiteral("translations"),
    };
    return tables;
}

// Asks the file itself and no list in the code, so tables that a trigger or a search index keeps
// are found as well. Views are not of type 'table' and stay out.
std::set<QString> tablesWithRows(AppDatabase& db)
{
    std::set<QString> tables;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")).rows) {
        const QString name = row[0].toText();
        // EXISTS stops at the first row, so a large table costs no more than a small one.
        if (db.customSelect(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(name)).scalar().toInt() != 0)
            tables.insert(name);
    }
    return tables;
}

// Goes through the parts of expected and gives one line for each that differs; an empty list means
// that all of them agree. Parts that only actual has are not looked at.
QStringList differences(const BookView& expected, const BookView& actual, int rowsShown)
{
    QStringList found;
    for (const auto& [part, rows] : expected) {
        // A part missing from actual counts as having no rows, so all its expected rows are
        // reported.
        const QStringList other = actual.contains(part) ? actual.at(part) : QStringList();
        if (rows == other)
            continue;
        QStringList onlyExpected;
        QStringList onlyActual;
        // set_difference needs sorted input, and the column line that syncedRows puts in front
        // breaks the order of the list. A multiset sorts again and keeps duplicates: a row held
        // twice here and once there is reported once.
        const std::multiset<QString> a(rows.begin(), rows.end());
        const std::multiset<QString> b(other.begin(), other.end());
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyExpected));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyActual));
        // The counts cover all rows, while rowsShown limits only the examples. Both example texts
        // go into one arg() call, so a percent sign with a digit in the first is not taken for the
        // place of the second.
        found.append(QStringLiteral("%1: %2 rows against %3; only in the first: [%4]; only in the second: [%5]")
                         .arg(part)
                         .arg(rows.size())
                         .arg(other.size())
                         .arg(onlyExpected.mid(0, rowsShown).join(QStringLiteral("; ")),
                              onlyActual.mid(0, rowsShown).join(QStringLiteral("; "))));
    }
    return found;
}
