/*
 * Checks the database layer against a business file: the tables and indexes a new file gets, the
 * checks and conversions on values going in and out, id generation, nested transactions, and the
 * upkeep done when a file is opened. The fixture supplies an open database through db(), and the
 * upkeep tests change the schema or the data and then call reopen() to have it mended. The query
 * plan tests compare text that SQLite itself words, so they depend on its planner as well as on
 * the indexes.
 */
#include "support/business_file.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <thread>
#include <vector>

namespace {

class AppDatabaseTest : public BusinessFileTest {
protected:
    qint64 scalar(const QString& sql, const SqlArgs& args = {}) { return db().customSelect(sql, args).scalar().toInt(); }
    // The cast is unchecked: it holds as long as the fixture's connection is a SqliteExecutor. The
    // raw handle is needed for engine calls such as sqlite3_trace_v2.
    sqlite3* engineHandle() { return static_cast<SqliteExecutor&>(connection()).handle(); }

    // Stores a currency of tenant t1 with its name built from the code, so AFN becomes Name AFN.
    // The remaining columns stay absent and take their defaults: no Arabic name, rate 1.0, not
    // base, active, created now.
    void insertCurrency(const QString& id, const QString& code)
    {
        db().currencies().insert(
            CurrenciesCompanion::insert(id, QStringLiteral("t1"), code, QStringLiteral("$"), QStringLiteral("Name ") + code));
    }
};

TEST_F(AppDatabaseTest, ANewFileHoldsExactlyTheRegistryInItsStoredForm)
{
    const auto& registry = AppDatabase::registry();
    // Adding a table to the registry means raising this number and the matching 96 in
    // TheRegistryOrderDoesNotDependOnFirstUse, along with the positions checked there if the table
    // goes in before them.
    ASSERT_EQ(registry.size(), 96u);

    // sqlite_master gets a row for each object as it is created, so ordering by rowid gives
    // creation order in a new file. The test therefore fixes the order as well as the set:
    // registry tables first, derived tables after them.
    const SqlResult tables
        = db().customSelect(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    // The registry, then the local derived data: the product, account, warehouse, service invoice, sales invoice, expense and
    // serial-number search indexes with the
    // tables the engine keeps them in, the running totals of the journal and of the parties' ledgers,
    // the register's counts, the services' and the service invoices' counts, the accounts list's counts, the serial numbers' and
    // the products' short-search pieces, the serial numbers' runs of three, the expense lines, the expense pool's sums and the
    // expense list's day counts, the ledger's lines and day totals, the invoice lists' counts, the stock month totals, the
    // stock sums per warehouse, type and month, the stock holdings per product, the
    // estimates' day totals, the journal list's sides and their day counts, the returns lists' counts, the purchase reports'
    // line, product, invoice and supplier sums, line nets, returned pairs, supplier line sums and category sums, the sales by
    // product and by customer totals, the summary's slices and their day sums, the sales by currency totals, the sales line
    // figures and totals, the sales invoice figures, the returned goods on no invoice line, the additional service rows, the depot items', service invoices', formulas',
    // manual production runs', leave requests', overtime entries', employees', loans', advances' and asset maintenance records' counts, the payslips' counts by month and by employee, the automatic runs' day counts and day sums, the produced lines' day sums, the wastage lines' day sums, production's movement day sums and run sums, the runs' day counts, the serial-number,
    // warehouse and service invoice search indexes, the service invoice numbers' search pieces and their waiting changes, the depot records without a
    // journal, the depot's day and item sums, the attendance span counts, the assets' posted depreciation sums and their buckets by status and method, the asset vouchers' line cents, the maintenance records' day counts, the salary advances' recovered figures and sums, the overtime month hours and hours per employee, the payslips' valuations, the stock listed values, batch sums and out-of-stock records and counts and what the open checked of the schema.
    ASSERT_EQ(tables.rows.size(), registry.size() + 114);
    // Collects what follows the 96 registry tables, positions 96 to 209 of the 210 rows. The size
    // was asserted first, and the later loop depends on that too, since it reads rows by registry
    // position.
    QStringList local;
    for (size_t i = registry.size(); i < tables.rows.size(); ++i)
        local.append(tables.rows[i][0].toText());
    // Names stand in creation order, not alphabetically, so a new derived table goes in where it
    // is created and the 114 above grows with it. A search index brings four names, its own and
    // the _data, _idx and _config tables the engine adds, which makes 28 of the 114 for the seven
    // indexes here.
    EXPECT_EQ(local,
              (QStringList{QStringLiteral("products_search"),
                           QStringLiteral("products_search_data"),
                           QStringLiteral("products_search_idx"),
                           QStringLiteral("products_search_config"),
                           QStringLiteral("accounts_search"),
                           QStringLiteral("accounts_search_data"),
                           QStringLiteral("accounts_search_idx"),
                           QStringLiteral("accounts_search_config"),
                           QStringLiteral("warehouses_search"),
                           QStringLiteral("warehouses_search_data"),
                           QStringLiteral("warehouses_search_idx"),
                           QStringLiteral("warehouses_search_config"),
                           QStringLiteral("service_invoices_search"),
                           QStringLiteral("service_invoices_search_data"),
                           QStringLiteral("service_invoices_search_idx"),
                           QStringLiteral("service_invoices_search_config"),
                           QStringLiteral("sales_invoices_search"),
                           QStringLiteral("sales_invoices_search_data"),
                           QStringLiteral("sales_invoices_search_idx"),
                           QStringLiteral("sales_invoices_search_config"),
                           QStringLiteral("expenses_search"),
                           QStringLiteral("expenses_search_data"),
                           QStringLiteral("expenses_search_idx"),
                           QStringLiteral("expenses_search_config"),
                           QStringLiteral("product_imeis_search"),
                           QStringLiteral("product_imeis_search_data"),
                           QStringLiteral("product_imeis_search_idx"),
                           QStringLiteral("product_imeis_search_config"),
                           QStringLiteral("ledger_day_totals"),
                           QStringLiteral("profit_day_sums"),
                           QStringLiteral("party_ledger_day_totals"),
                           QStringLiteral("product_imei_status_counts"),
                           QStringLiteral("product_status_counts"),
                           QStringLiteral("service_status_counts"),
                           QStringLiteral("depot_item_status_counts"),
                           QStringLiteral("service_invoice_status_counts"),
                           QStringLiteral("production_formula_status_counts"),
                           QStringLiteral("production_entry_counts"),
                           QStringLiteral("leave_request_status_counts"),
                           QStringLiteral("overtime_entry_counts"),
                           QStringLiteral("employee_status_counts"),
                           QStringLiteral("hr_loan_status_counts"),
                           QStringLiteral("employee_advance_counts"),
                           QStringLiteral("payroll_period_counts"),
                           QStringLiteral("payroll_employee_counts"),
                           QStringLiteral("asset_maintenance_counts"),
                           QStringLiteral("account_list_counts"),
                           QStringLiteral("imei_search_pieces"),
                           QStringLiteral("imei_search_runs"),
                           QStringLiteral("product_search_pieces"),
                           QStringLiteral("service_invoice_search_pieces"),
                           QStringLiteral("service_invoice_search_waiting"),
                           QStringLiteral("expense_journal_lines"),
                           QStringLiteral("expense_pool_sums"),
                           QStringLiteral("expense_day_counts"),
                           QStringLiteral("auto_production_day_counts"),
                           QStringLiteral("auto_production_day_sums"),
                           QStringLiteral("production_output_day_sums"),
                           QStringLiteral("production_wastage_day_sums"),
                           QStringLiteral("production_movement_day_sums"),
                           QStringLiteral("production_movement_run_sums"),
                           QStringLiteral("production_day_runs"),
                           QStringLiteral("general_ledger_lines"),
                           QStringLiteral("general_ledger_day_totals"),
                           QStringLiteral("invoice_day_counts"),
                           QStringLiteral("stock_month_totals"),
                           QStringLiteral("product_last_moves"),
                           QStringLiteral("stock_type_month_sums"),
                           QStringLiteral("stock_product_holdings"),
                           QStringLiteral("stock_listed_values"),
                           QStringLiteral("stock_batch_sums"),
                           QStringLiteral("stock_out_records"),
                           QStringLiteral("stock_out_counts"),
                           QStringLiteral("estimate_day_totals"),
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
                           QStringLiteral("audit_secret_changes"),
                           QStringLiteral("attendance_span_counts"),
                           QStringLiteral("asset_depreciation_sums"),
                           QStringLiteral("asset_voucher_cents"),
                           QStringLiteral("asset_depreciation_buckets"),
                           QStringLiteral("asset_maintenance_day_counts"),
                           QStringLiteral("employee_advance_figures"),
                           QStringLiteral("employee_advance_sums"),
                           QStringLiteral("overtime_month_hours"),
                           QStringLiteral("overtime_employee_hours"),
                           QStringLiteral("payslip_valuations"),
                           QStringLiteral("schema_marks")}));
    // The two lists line up by index, so a table created out of turn fails here even if nothing is
    // missing. The position in the message counts from 1.
    for (size_t i = 0; i < registry.size(); ++i) {
        const TableInfo& table = *registry[i];
        EXPECT_EQ(tables.rows[i][0].toText(), table.sqlName) << "registry position " << i + 1;
        // The engine stores the statement without IF NOT EXISTS and the closing semicolon.
        QString stored = table.createSql;
        // Apart from these two edits the comparison is literal, so a difference in quoting,
        // spacing or defaults between createSql and the file shows up.
        stored.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
        stored.chop(1);
        EXPECT_EQ(tables.rows[i][1].toText(), stored);

        const SqlResult columns
            = db().customSelect(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table.sqlName});
        QStringList onDisk;
        for (const auto& row : columns.rows)
            onDisk.append(row[0].toText());
        EXPECT_EQ(onDisk, table.columnNames()) << table.sqlName.toStdString();
    }

    // Names beginning with sqlite_autoindex_ belong to indexes the engine makes for primary keys
    // and unique constraints. They are left out because no CREATE INDEX statement stands behind
    // them.
    const SqlResult indexes = db().customSelect(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex_%' ORDER BY name"));
    QStringList indexNames;
    for (const auto& row : indexes.rows)
        indexNames.append(row[0].toText());
    // Unlike the tables, the indexes are sorted by name, so creation order plays no part. The
    // comparison is by bytes and an underscore comes before lower-case letters, which puts
    // idx_account_attachments_list ahead of idx_accounts_list_name. A new index has to be entered
    // at the place this order gives it.
    EXPECT_EQ(indexNames,
              (QStringList{QStringLiteral("idx_account_attachments_list"), QStringLiteral("idx_accounts_list_name"),
                           QStringLiteral("idx_accounts_list_name_desc"),
                           QStringLiteral("idx_accounts_list_type"),
                           QStringLiteral("idx_asset_maintenances_asset"),
                           QStringLiteral("idx_asset_maintenances_capitalised"),
                           QStringLiteral("idx_asset_maintenances_list"),
                           QStringLiteral("idx_asset_maintenances_sequence"),
                           QStringLiteral("idx_asset_voucher_lines_asset_period"),
                           QStringLiteral("idx_asset_voucher_lines_voucher_period"),
                           QStringLiteral("idx_asset_vouchers_kind"),
                           QStringLiteral("idx_asset_vouchers_list"),
                           QStringLiteral("idx_asset_vouchers_posted_ids"),
                           QStringLiteral("idx_asset_vouchers_sequence"),
                           QStringLiteral("idx_attendance_records_day"),
                           QStringLiteral("idx_attendance_records_employee"),
                           QStringLiteral("idx_attendance_records_shift_in"),
                           QStringLiteral("idx_attendance_records_shift_out"),
                           QStringLiteral("idx_attendance_span_counts_figures"),
                           QStringLiteral("idx_audit_logs_production_user"),
                           QStringLiteral("idx_audit_logs_record"),
                           QStringLiteral("idx_audit_logs_time"),
                           QStringLiteral("idx_auto_production_list_date"),
                           QStringLiteral("idx_auto_production_list_number"),
                           QStringLiteral("idx_auto_production_output_lines_product"),
                           QStringLiteral("idx_auto_production_output_lines_run_product"),
                           QStringLiteral("idx_auto_production_raw_lines_run"),
                           QStringLiteral("idx_bank_account_ledger_reference"),
                           QStringLiteral("idx_coa_accounts_code"),
                           QStringLiteral("idx_currency_ledger_entries_advance_rate"),
                           QStringLiteral("idx_currency_ledger_entries_kind_date"),
                           QStringLiteral("idx_currency_ledger_entries_other_income_currency"),
                           QStringLiteral("idx_currency_ledger_entries_party"),
                           QStringLiteral("idx_currency_ledger_entries_payroll"),
                           QStringLiteral("idx_currency_ledger_entries_reference"),
                           QStringLiteral("idx_currency_ledger_entries_statement"),
                           QStringLiteral("idx_currency_running_balances_party"),
                           QStringLiteral("idx_depot_items_list_name"), QStringLiteral("idx_depot_stock_ins_item"),
                           QStringLiteral("idx_depot_stock_ins_list"),
                           QStringLiteral("idx_depot_stock_outs_list"), QStringLiteral("idx_document_files_document"),
                           QStringLiteral("idx_documents_list"), QStringLiteral("idx_employee_advance_recoveries_advance"),
                           QStringLiteral("idx_employee_advance_recoveries_payslip"),
                           QStringLiteral("idx_employee_advance_recoveries_sums"), QStringLiteral("idx_employee_advances_department"),
                           QStringLiteral("idx_employee_advances_due"), QStringLiteral("idx_employee_advances_employee"), QStringLiteral("idx_employee_advances_list_figures"),
                           QStringLiteral("idx_employee_advances_sequence"),
                           QStringLiteral("idx_employees_list"), QStringLiteral("idx_employees_list_department"),
                           QStringLiteral("idx_employees_list_status"), QStringLiteral("idx_estimates_list"),
                           QStringLiteral("idx_estimates_status"),
                           QStringLiteral("idx_expense_journal_lines_entry"),
                           QStringLiteral("idx_expense_journal_lines_period"),
                           QStringLiteral("idx_expenses_list_date"),
                           QStringLiteral("idx_expenses_list_type"),
                           QStringLiteral("idx_fixed_asset_categories_list"),
                           QStringLiteral("idx_fixed_assets_below_zero"),
                           QStringLiteral("idx_fixed_assets_by_code"),
                           QStringLiteral("idx_fixed_assets_category"),
                           QStringLiteral("idx_fixed_assets_code"),
                           QStringLiteral("idx_fixed_assets_code_sequence"),
                           QStringLiteral("idx_fixed_assets_live"),
                           QStringLiteral("idx_fixed_assets_register"),
                           QStringLiteral("idx_fixed_assets_report_figures"),
                           QStringLiteral("idx_general_ledger_lines_order"),
                           QStringLiteral("idx_hr_loan_repayments_report"), QStringLiteral("idx_hr_loan_repayments_sums"),
                           QStringLiteral("idx_hr_loans_list"),
                           QStringLiteral("idx_hr_loans_list_status"),
                           QStringLiteral("idx_hr_loans_sequence"),
                           QStringLiteral("idx_imei_search_pieces_piece"),
                           QStringLiteral("idx_inventory_lots_open_batches"),
                           QStringLiteral("idx_inventory_lots_open_expiry"),
                           QStringLiteral("idx_inventory_lots_open_order"),
                           QStringLiteral("idx_inventory_lots_product"),
                           QStringLiteral("idx_inventory_lots_reference"),
                           QStringLiteral("idx_journal_entries_book_kinds"),
                           QStringLiteral("idx_journal_entries_date"),
                           QStringLiteral("idx_journal_entries_expense"),
                           QStringLiteral("idx_journal_entries_reference"),
                           QStringLiteral("idx_journal_entry_sides_day"),
                           QStringLiteral("idx_journal_entry_sides_order"),
                           QStringLiteral("idx_journal_lines_account"),
                           QStringLiteral("idx_journal_lines_entry_amounts"),
                           QStringLiteral("idx_journal_lines_foreign_rate"),
                           QStringLiteral("idx_leave_requests_day_groups"), QStringLiteral("idx_leave_requests_employee"), QStringLiteral("idx_leave_requests_list"),
                           QStringLiteral("idx_leave_requests_list_status"), QStringLiteral("idx_leave_requests_period"),
                           QStringLiteral("idx_login_activities_time"),
                           QStringLiteral("idx_overtime_entries_employee"), QStringLiteral("idx_overtime_entries_list"),
                           QStringLiteral("idx_overtime_entries_report"),
                           QStringLiteral("idx_payroll_records_employee"), QStringLiteral("idx_payroll_records_list"),
                           QStringLiteral("idx_payroll_records_period"),
                           QStringLiteral("idx_payroll_records_report"),
                           QStringLiteral("idx_payslip_valuations_paid"), QStringLiteral("idx_payslip_valuations_unpaid"),
                           QStringLiteral("idx_product_imeis_list"),
                           QStringLiteral("idx_product_imeis_number"),
                           QStringLiteral("idx_product_imeis_product"),
                           QStringLiteral("idx_product_imeis_reference"),
                           QStringLiteral("idx_product_prices_product"),
                           QStringLiteral("idx_product_warehouse_stock_product"),
                           QStringLiteral("idx_product_warehouse_stock_quantity"),
                           QStringLiteral("idx_production_entries_day_runs"),
                           QStringLiteral("idx_production_entries_number"),
                           QStringLiteral("idx_production_movement_run_sums_run"),
                           QStringLiteral("idx_production_output_lines_product"),
                           QStringLiteral("idx_production_output_lines_run_sums"),
                           QStringLiteral("idx_production_raw_lines_entry"),
                           QStringLiteral("idx_production_raw_relations_list"),
                           QStringLiteral("idx_production_relation_output_items_relation"),
                           QStringLiteral("idx_production_relation_raw_items_relation"),
                           QStringLiteral("idx_products_list_alert"),
                           QStringLiteral("idx_products_list_category"),
                           QStringLiteral("idx_products_list_expiry"),
                           QStringLiteral("idx_products_list_low_name"),
                           QStringLiteral("idx_products_list_name"),
                           QStringLiteral("idx_products_list_status"),
                           QStringLiteral("idx_products_report_name"),
                           QStringLiteral("idx_purchase_invoice_items_invoice"),
                           QStringLiteral("idx_purchase_invoice_items_product"),
                           QStringLiteral("idx_purchase_invoice_items_unreceived"),
                           QStringLiteral("idx_purchase_invoices_list_date"),
                           QStringLiteral("idx_purchase_invoices_list_order"),
                           QStringLiteral("idx_purchase_invoices_list_status"),
                           QStringLiteral("idx_purchase_invoices_report"),
                           QStringLiteral("idx_purchase_invoices_supplier"),
                           QStringLiteral("idx_purchase_invoices_warehouse"),
                           QStringLiteral("idx_purchase_line_nets_down"),
                           QStringLiteral("idx_purchase_line_nets_up"),
                           QStringLiteral("idx_purchase_returned_pairs_date"),
                           QStringLiteral("idx_purchase_returns_invoice"),
                           QStringLiteral("idx_purchase_returns_list"),
                           QStringLiteral("idx_return_items_purchase"),
                           QStringLiteral("idx_sale_additional_services_invoice"),
                           QStringLiteral("idx_sales_invoice_figures_cost"),
                           QStringLiteral("idx_sales_invoice_figures_customer"),
                           QStringLiteral("idx_sales_invoice_figures_line_bounds"),
                           QStringLiteral("idx_sales_invoice_figures_line_low_profit"),
                           QStringLiteral("idx_sales_invoice_figures_line_top_profit"),
                           QStringLiteral("idx_sales_invoice_figures_margin"),
                           QStringLiteral("idx_sales_invoice_figures_period"),
                           QStringLiteral("idx_sales_invoice_figures_profit"),
                           QStringLiteral("idx_sales_invoice_items_invoice"),
                           QStringLiteral("idx_sales_invoices_counter"),
                           QStringLiteral("idx_sales_invoices_currency_day"),
                           QStringLiteral("idx_sales_invoices_customer"),
                           QStringLiteral("idx_sales_invoices_list_date"),
                           QStringLiteral("idx_sales_invoices_list_order"),
                           QStringLiteral("idx_sales_off_line_goods_period"),
                           QStringLiteral("idx_sales_return_items_return"),
                           QStringLiteral("idx_sales_returns_day"),
                           QStringLiteral("idx_sales_returns_invoice"),
                           QStringLiteral("idx_sales_returns_list"),
                           QStringLiteral("idx_sales_returns_sequence"),
                           QStringLiteral("idx_sales_service_rows_order"),
                           QStringLiteral("idx_service_invoice_items_invoice"),
                           QStringLiteral("idx_service_invoices_customer"), QStringLiteral("idx_service_invoices_day"), QStringLiteral("idx_service_invoices_sequence"),
                           QStringLiteral("idx_services_list_name"),
                           QStringLiteral("idx_stock_adjustments_day"),
                           QStringLiteral("idx_stock_adjustments_sequence"),
                           QStringLiteral("idx_stock_movements_day"),
                           QStringLiteral("idx_stock_movements_product"),
                           QStringLiteral("idx_stock_movements_production"),
                           QStringLiteral("idx_stock_movements_production_batch"),
                           QStringLiteral("idx_stock_movements_production_item"),
                           QStringLiteral("idx_stock_movements_reference"),
                           QStringLiteral("idx_stock_out_records_last_purchase"),
                           QStringLiteral("idx_stock_out_records_last_sale"),
                           QStringLiteral("idx_stock_product_holdings_unlisted"),
                           QStringLiteral("idx_sync_records_status"),
                           QStringLiteral("idx_transit_expenses_transit"), QStringLiteral("idx_transit_items_invoice_costs"),
                           QStringLiteral("idx_translations_value"),
                           QStringLiteral("idx_warehouse_transfer_items_transfer"),
                           QStringLiteral("idx_warehouse_transfers_from"), QStringLiteral("idx_warehouse_transfers_list"),
                           QStringLiteral("idx_warehouse_transfers_status"), QStringLiteral("idx_warehouse_transfers_to"),
                           QStringLiteral("idx_warehouses_list")}));
    // user_version is an integer that SQLite stores in the file header and leaves to the
    // application. A new file already carries it, so a change of that number has to be repeated
    // here.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), 92);
}

TEST_F(AppDatabaseTest, ColumnDefinitionsFollowTheStorageConventions)
{
    const TableInfo& currencies = CurrenciesTable::schema();
    // The whole statement is compared as text because it shows the conventions in one place:
    // booleans are INTEGER with a check on 0 and 1, times are INTEGER seconds since 1970, and an
    // optional column says NULL outright. The time default converts CURRENT_TIMESTAMP, which is
    // text in UTC, into such seconds.
    EXPECT_EQ(currencies.createSql,
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"currencies\" (\"id\" TEXT NOT NULL, \"tenant_id\" TEXT NOT NULL, "
                             "\"code\" TEXT NOT NULL, \"symbol\" TEXT NOT NULL, \"name_en\" TEXT NOT NULL, "
                             "\"name_ar\" TEXT NULL, \"exchange_rate\" REAL NOT NULL DEFAULT 1.0, "
                             "\"is_base\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_base\" IN (0, 1)), "
                             "\"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" IN (0, 1)), "
                             "\"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
                             "PRIMARY KEY (\"id\"));"));
    EXPECT_EQ(AppPreferencesTable::schema().key().sqlName, QStringLiteral("key"));
    // Columns count from 0: id, tenant_id, code, symbol, name_en, then name_ar at 5. The added
    // column's definition is the same text as in CREATE TABLE, so a table extended later ends up
    // with the same column.
    EXPECT_EQ(currencies.addColumnSql(5), QStringLiteral("ALTER TABLE \"currencies\" ADD COLUMN \"name_ar\" TEXT NULL;"));
}

TEST_F(AppDatabaseTest, AMissingRequiredValueFailsBeforeAnySqlNamingTheField)
{
    // A companion built this way starts with its fields absent, and tenantId is the one required
    // field that the lines below do not fill in.
    CurrenciesCompanion values;
    values.id = QStringLiteral("c1");
    values.code = QStringLiteral("USD");
    values.symbol = QStringLiteral("$");
    values.nameEn = QStringLiteral("Dollar");
    // The exception is caught by hand because its text is checked. FAIL returns from the test, so
    // an insert that wrongly succeeds cannot slip through to the checks after it.
    try {
        db().currencies().insert(values);
        FAIL() << "insert without tenantId succeeded";
    } catch (const InvalidDataException& error) {
        const QString message = QString::fromStdString(error.what());
        // The message first prints the companion with its present and absent fields, then lists
        // the reasons. The prefix is checked up to tenantId, and the reasons by their heading and
        // the one bullet.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Sorry, CurrenciesCompanion(id: Value(c1), tenantId: Value.absent()")))
            << error.what();
        EXPECT_TRUE(message.contains(QStringLiteral(" cannot be used for that because: \n"
                                                    "• tenantId: This value was required, but isn't present\n")))
            << error.what();
    }
    // The count shows that the refused insert left no row behind.
    EXPECT_EQ(db().currencies().count(), 0);

    // The same value type updates an existing row and leaves tenant_id alone.
    insertCurrency(QStringLiteral("c1"), QStringLiteral("AFN"));
    // values still has no tenantId. insert refused it for that, whereas replace accepts it and
    // reports one changed row, found by the id c1.
    EXPECT_EQ(db().currencies().replace(values), 1);
    const auto row = db().currencies().findByKey(QStringLiteral("c1"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->tenantId, QStringLiteral("t1"));
    EXPECT_EQ(row->code, QStringLiteral("USD"));
}

TEST_F(AppDatabaseTest, ValidationListsEveryFailingColumnInDeclarationOrder)
{
    // name is the one field given, so id and tenantId are reported together instead of one per
    // attempt. Fields that may be left out, such as createdAt, are not listed, and endsWith also
    // proves that no further bullet follows.
    DepartmentsCompanion onlyName;
    onlyName.name = QStringLiteral("Sales");
    try {
        db().departments().insert(onlyName);
        FAIL();
    } catch (const InvalidDataException& error) {
        EXPECT_TRUE(QString::fromStdString(error.what())
                        .endsWith(QStringLiteral("• id: This value was required, but isn't present\n"
                                                 "• tenantId: This value was required, but isn't present\n")))
            << error.what();
    }

    // A date-time without a value is the one null a NOT NULL field can carry.
    auto noTime = RemindersCompanion::insert(QStringLiteral("r1"), QStringLiteral("t1"), QStringLiteral("call"), QDateTime());
    // Here remindAt is present but holds an invalid QDateTime, which counts as null. The text
    // therefore differs from the one for an absent field: it says that the column is not nullable,
    // not that a required value is missing.
    try {
        db().reminders().insert(noTime);
        FAIL();
    } catch (const InvalidDataException& error) {
        EXPECT_TRUE(QString::fromStdString(error.what())
                        .endsWith(QStringLiteral("• remindAt: This column is not nullable and doesn't have a default "
                                                 "value. Null fields thus can't be inserted.\n")))
            << error.what();
    }
    EXPECT_EQ(db().reminders().count(), 0);

    insertCurrency(QStringLiteral("c1"), QStringLiteral("AFN"));
    // c1 is stored and matches the condition, so the 0 comes from the empty set of values and not
    // from a filter that found nothing. An UPDATE without a SET list would not be valid SQL.
    EXPECT_EQ(db().currencies().update(CurrenciesCompanion(), QStringLiteral("id = ?"), {"c1"}), 0)
        << "no present value: no statement, no change";
}

TEST_F(AppDatabaseTest, PresentNullWritesNullAndAbsentKeepsTheStoredValue)
{
    auto values = CurrenciesCompanion::insert(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("USD"),
                                              QStringLiteral("$"), QStringLiteral("Dollar"));
    // The optional column gets a value first, so that the two updates below can show the
    // difference between a field left out and a field set to null.
    values.nameAr = QStringLiteral("دالر");
    db().currencies().insert(values);

    CurrenciesCompanion rename;
    rename.nameEn = QStringLiteral("US Dollar"); // name_ar absent
    db().currencies().update(rename, QStringLiteral("id = ?"), {"c1"});
    // rename said nothing about name_ar, so the stored text must survive. If absent were written
    // as null, a partial update would wipe the optional columns it does not mention.
    EXPECT_EQ(db().currencies().findByKey(QStringLiteral("c1"))->nameAr, QStringLiteral("دالر"));

    CurrenciesCompanion clear;
    clear.nameAr = std::nullopt; // present null
    db().currencies().update(clear, QStringLiteral("id = ?"), {"c1"});
    const auto row = db().currencies().findByKey(QStringLiteral("c1"));
    // clear wrote null to name_ar and touched nothing else: the name from the first update is
    // still there, and the rate and the two flags have the defaults they got at insertion, 1.0,
    // false and true.
    EXPECT_FALSE(row->nameAr.has_value());
    EXPECT_EQ(row->nameEn, QStringLiteral("US Dollar"));
    EXPECT_DOUBLE_EQ(row->exchangeRate, 1.0);
    EXPECT_FALSE(row->isBase);
    EXPECT_TRUE(row->isActive);
}

TEST_F(AppDatabaseTest, DateTimesAreWholeSecondsAndBooleansAreChecked)
{
    // The 900 ms are there to tell cutting from rounding: rounding would store 12:00:01, while the
    // column must hold 12:00:00.
    const QDateTime noonWithFraction(QDate(2025, 3, 21), QTime(12, 0, 0, 900));
    auto values
        = RemindersCompanion::insert(QStringLiteral("r1"), QStringLiteral("t1"), QStringLiteral("call"), noonWithFraction);
    db().reminders().insert(values);
    EXPECT_EQ(scalar(QStringLiteral("SELECT remind_at FROM reminders")), noonWithFraction.toSecsSinceEpoch());
    const auto row = db().reminders().findByKey(QStringLiteral("r1"));
    EXPECT_EQ(row->remindAt, QDateTime(QDate(2025, 3, 21), QTime(12, 0, 0)));
    // The stored integer carries no time zone. The reader gives the value back as local time,
    // which matters to code that formats it or takes its date.
    EXPECT_EQ(row->remindAt.timeSpec(), Qt::LocalTime);

    // Integer division of -1500 by 1000 gives -1, whereas rounding down would give -2. The
    // difference shows only for times before 1970.
    EXPECT_EQ(toSql(QDateTime::fromMSecsSinceEpoch(-1500)).toInt(), -1) << "fractions drop towards zero";

    insertCurrency(QStringLiteral("c1"), QStringLiteral("AFN"));
    // customStatement goes past the companions and their types, so the column's CHECK on 0 and 1
    // is what stops the 2.
    EXPECT_THROW(db().customStatement(QStringLiteral("UPDATE currencies SET is_base = 2")), DatabaseException);
    // The row is made of literals and comes from no table, so no CHECK applies and a 7 can reach
    // the mapping. The aliases supply the column names of currencies, which mapRows needs.
    const SqlResult raw = db().customSelect(QStringLiteral("SELECT 'c9' AS id, 't' AS tenant_id, 'X' AS code, 'x' AS "
                                                           "symbol, 'n' AS name_en, NULL AS name_ar, 1.0 AS exchange_rate, "
                                                           "7 AS is_base, 0 AS is_active, 0 AS created_at"));
    const auto mapped = db().currencies().mapRows(raw);
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_TRUE(mapped[0].isBase) << "any non-zero integer reads as true";
    EXPECT_FALSE(mapped[0].isActive);
}

TEST_F(AppDatabaseTest, RowsReadUnderATablePrefixAndNullInANotNullColumnIsAnError)
{
    insertCurrency(QStringLiteral("c1"), QStringLiteral("AFN"));
    // Each column is renamed to the form c.name, as a join has to do when two tables share names
    // such as id. mapRows is given the prefix without the dot.
    const SqlResult joined = db().customSelect(QStringLiteral(
        "SELECT c.id AS \"c.id\", c.tenant_id AS \"c.tenant_id\", c.code AS \"c.code\", c.symbol AS \"c.symbol\", "
        "c.name_en AS \"c.name_en\", c.name_ar AS \"c.name_ar\", c.exchange_rate AS \"c.exchange_rate\", "
        "c.is_base AS \"c.is_base\", c.is_active AS \"c.is_active\", c.created_at AS \"c.created_at\" FROM currencies c"));
    const auto rows = db().currencies().mapRows(joined, QStringLiteral("c"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], *db().currencies().findByKey(QStringLiteral("c1")));
    // Equal rows must also hash alike, or a QSet or a QHash keyed by rows could hold the same row
    // twice.
    EXPECT_EQ(qHash(rows[0]), qHash(*db().currencies().findByKey(QStringLiteral("c1"))));

    // c1 is stored, so there is a row to map, but the result lacks code and the other required
    // columns. The mapping reports that as an error instead of filling in empty texts.
    const SqlResult missingCode = db().customSelect(QStringLiteral("SELECT id, tenant_id FROM currencies"));
    EXPECT_THROW(db().currencies().mapRows(missingCode), DatabaseException);
}

TEST_F(AppDatabaseTest, RowAndValueTextForms)
{
    const auto values = DepartmentsCompanion::insert(QStringLiteral("d1"), QStringLiteral("t1"), QStringLiteral("Sales"));
    // A present field prints as Value(...), an absent one as Value.absent(), with rowid last. That
    // keeps a field that was never set apart from one that was given a value, even if the value
    // equals the default.
    EXPECT_EQ(values.toString(),
              QStringLiteral("DepartmentsCompanion(id: Value(d1), tenantId: Value(t1), name: Value(Sales), isDeleted: "
                             "Value.absent(), createdAt: Value.absent(), updatedAt: Value.absent(), rowid: Value.absent())"));
    db().departments().insert(values);
    const auto row = *db().departments().findByKey(QStringLiteral("d1"));
    // The text is checked up to createdAt, since the time itself depends on when the test runs.
    EXPECT_TRUE(
        row.toString().startsWith(QStringLiteral("Department(id: d1, tenantId: t1, name: Sales, isDeleted: false, createdAt: ")));
    // Both times were absent and were filled in by the same insert, so they must be equal.
    EXPECT_EQ(row.createdAt, row.updatedAt);
    EXPECT_EQ(row.toJson().value(QStringLiteral("createdAt")).toLongLong(), row.createdAt.toMSecsSinceEpoch());
    // JSON carries milliseconds although the column holds seconds, so the last three digits are 0.
    EXPECT_EQ(row.toJson().value(QStringLiteral("createdAt")).toLongLong() % 1000, 0);

    auto renamed = row;
    // One differing field is enough to make two rows unequal, even when the id and the rest agree.
    renamed.updatedAt = row.updatedAt.addSecs(1);
    EXPECT_NE(renamed, row);
}

TEST_F(AppDatabaseTest, InsertOrUpdateKeepsTheStoredCreationTime)
{
    insertCurrency(QStringLiteral("c1"), QStringLiteral("AFN"));
    // A creation time of 1000 seconds after 1970 cannot be mistaken for the current time, so it
    // shows whether the upsert below kept it or took the default again.
    db().customStatement(QStringLiteral("UPDATE currencies SET created_at = 1000"));
    auto offer = CurrenciesCompanion::insert(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("USD"),
                                             QStringLiteral("$"), QStringLiteral("Dollar"));
    // c1 exists, so this goes down the conflict path: code and name are taken from offer, while
    // createdAt is absent there and the stored 1000 stays. A replacing insert would delete the old
    // row and lose that time.
    db().currencies().insertOnConflictUpdate(offer);
    auto second = offer;
    // With an unused id the same call inserts, which the count of 2 below confirms.
    second.id = QStringLiteral("c2");
    db().currencies().insertOnConflictUpdate(second);

    const auto first = db().currencies().findByKey(QStringLiteral("c1"));
    EXPECT_EQ(first->code, QStringLiteral("USD"));
    EXPECT_EQ(first->createdAt.toSecsSinceEpoch(), 1000);
    EXPECT_EQ(db().currencies().count(), 2);
}

// Ids are drawn time-ordered: each carries the milliseconds it was made in and, within one
// process, sorts after every id made before it, also when several threads draw at once.
TEST_F(AppDatabaseTest, NewIdsAreDistinctIncreasingVersionSevenUuidsCarryingTheirTime)
{
    // Besides the hyphenated hex form it requires 7, the version, at the start of the third group
    // and 8, 9, a or b, the variant bits, at the start of the fourth. Lower case matters, because
    // the ids are compared as text further down.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // The clock is read before the threads start and after they have ended, so the time inside
    // each thread's first id has to fall in between, both ends included.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    // The outer vector has its full size before a thread starts and each thread appends to its own
    // element, so the test itself needs no lock and the threads meet only inside newId().
    std::vector<std::vector<QString>> drawn(kThreads);
    {
        std::vector<std::thread> threads;
        // t is captured by value, since the loop goes on changing it while the threads run.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&drawn, t] {
                for (int i = 0; i < kPerThread; ++i)
                    drawn[static_cast<size_t>(t)].push_back(AppDatabase::newId());
            });
        // The threads must have ended before drawn is read, and a std::thread that is still
        // joinable when destroyed ends the program.
        for (std::thread& thread : threads)
            thread.join();
    }
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QSet<QString> seen;
    for (const auto& ids : drawn) {
        for (size_t i = 0; i < ids.size(); ++i) {
            const QString& id = ids[i];
            ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
            // Strict order within a thread also rules out duplicates there. Comparing text gives
            // the same order as comparing the numbers, because the number of digits is fixed and
            // 0-9 come before a-f.
            if (i > 0) {
                ASSERT_LT(ids[i - 1], id) << "ids of one thread went backwards";
            }
            seen.insert(id);
        }
        // The first 48 bits are the Unix milliseconds of the draw.
        bool ok = false;
        // The hyphen stands at index 8, so left(8) and mid(9, 4) give the 12 hex digits around it,
        // which is 48 bits. An id beginning 018f3c2a-7b10 yields 018f3c2a7b10, read in base 16.
        const qint64 first = (ids.front().left(8) + ids.front().mid(9, 4)).toLongLong(&ok, 16);
        ASSERT_TRUE(ok);
        EXPECT_GE(first, before);
        EXPECT_LE(first, after);
    }
    // 4 threads of 5000 draws must give 20000 distinct ids. A collision between two threads would
    // be invisible to the order check, which looks at one thread at a time.
    EXPECT_EQ(seen.size(), kThreads * kPerThread);

    // What a thread draws later sorts after what the whole process drew earlier.
    const QString later = AppDatabase::newId();
    // back() is the largest id of its thread, as the loop above proved, so comparing it covers the
    // rest.
    for (const auto& ids : drawn)
        EXPECT_LT(ids.back(), later);
}

TEST_F(AppDatabaseTest, TheRegistryOrderDoesNotDependOnFirstUse)
{
    // Two tables are touched first, the last one of the registry before one from the middle. If
    // the tables were listed in the order of first use, this would change the positions checked
    // below.
    db().fiscalYears();
    db().employees();
    const auto first = db().allSchemaEntities();
    const auto second = db().allSchemaEntities();
    ASSERT_EQ(first.size(), 96u);
    // The entries are pointers, so this also shows that both calls hand out the same table objects
    // and not new copies.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.front()->actualTableName(), QStringLiteral("currencies"));
    // Positions count from 0, so coa_accounts is the 62nd table and employees, at 29, the 30th.
    EXPECT_EQ(first[61]->actualTableName(), QStringLiteral("coa_accounts"));
    EXPECT_EQ(first.back()->actualTableName(), QStringLiteral("fiscal_years"));
    EXPECT_EQ(&db().employees(), first[29]);

    // excluded is SQLite's name for the offered row in an INSERT with ON CONFLICT DO UPDATE. An
    // alias answers to that name but still knows the table it stands for.
    const auto alias = db().departments().createAlias(QStringLiteral("excluded"));
    EXPECT_EQ(alias.aliasedName(), QStringLiteral("excluded"));
    EXPECT_EQ(alias.actualTableName(), QStringLiteral("departments"));
}

TEST_F(AppDatabaseTest, AnInnerFailureRollsBackOnlyTheInnerWritesAndReachesTheOuterBody)
{
    bool outerSawError = false;
    db().transaction([&] {
        insertCurrency(QStringLiteral("outer"), QStringLiteral("AFN"));
        // The exception is caught inside the outer body, so the outer transaction never sees a
        // failure and commits. Uncaught, it would undo the outer row as well.
        try {
            db().transaction([&] {
                insertCurrency(QStringLiteral("inner"), QStringLiteral("USD"));
                throw std::runtime_error("inner failed");
            });
        } catch (const std::runtime_error&) {
            outerSawError = true;
        }
    });
    // The inner transaction undoes its own writes and then passes the exception on. A swallowed
    // failure would leave the caller believing that inner was stored.
    EXPECT_TRUE(outerSawError);
    EXPECT_TRUE(db().currencies().findByKey(QStringLiteral("outer")).has_value());
    EXPECT_FALSE(db().currencies().findByKey(QStringLiteral("inner")).has_value());
}

TEST_F(AppDatabaseTest, AJoinedStepOpensNoSavepointAndItsFailureUndoesTheWholeTransaction)
{
    // Counter for the trace callback below. It has to live as long as the callback is registered,
    // because the engine holds its address.
    qint64 savepoints = 0;
    // The engine calls this as a statement starts running, with the SQL text as the last argument.
    // A C callback cannot capture, so the counter travels as the context pointer. A nested level
    // opened with a savepoint would show up as text starting with SAVEPOINT.
    sqlite3_trace_v2(
        engineHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void* text) {
            if (QByteArray(static_cast<const char*>(text)).startsWith("SAVEPOINT"))
                ++*static_cast<qint64*>(count);
            return 0;
        },
        &savepoints);
    // Alone it is a transaction of its own.
    db().joinTransaction([&] { insertCurrency(QStringLiteral("alone"), QStringLiteral("AFN")); });
    EXPECT_EQ(db().executor().transactionDepth(), 0);
    // The serial is read after the lone step, so the check inside the transaction sees exactly the
    // rise made by opening one transaction.
    const qint64 serial = db().executor().transactionSerial();
    EXPECT_THROW(db().transaction([&] {
        EXPECT_EQ(db().executor().transactionSerial(), serial + 1);
        insertCurrency(QStringLiteral("outer"), QStringLiteral("USD"));
        db().joinTransaction([&] { insertCurrency(QStringLiteral("joined"), QStringLiteral("EUR")); });
        EXPECT_EQ(db().executor().transactionDepth(), 1) << "a joined step stays on the caller's level";
        // The failing step has no savepoint to go back to, and the body does not catch its
        // exception. It therefore leaves the outer transaction, which rolls back whole, including
        // the joined step that had already succeeded.
        db().joinTransaction([&] {
            insertCurrency(QStringLiteral("failing"), QStringLiteral("GBP"));
            throw std::runtime_error("the step failed");
        });
    }),
                 std::runtime_error);
    // Unregisters the callback before the checks below run more statements and before savepoints
    // goes out of scope.
    sqlite3_trace_v2(engineHandle(), 0, nullptr, nullptr);
    EXPECT_EQ(savepoints, 0);
    EXPECT_TRUE(db().currencies().findByKey(QStringLiteral("alone")).has_value());
    // alone was committed before the failing transaction began and stays. The three rows written
    // inside it go together, whichever step wrote them.
    for (const char* gone : {"outer", "joined", "failing"})
        EXPECT_FALSE(db().currencies().findByKey(QString::fromLatin1(gone)).has_value()) << gone;
}

TEST_F(AppDatabaseTest, AFileWithTheNarrowerPartyLedgerIndexHasItRebuiltWithTheBalancesColumnsOnOpening)
{
    // The index is put back under its usual name but without direction and base_amount. A check
    // for the name alone would find it present, so the opening has to look at the definition to
    // notice.
    db().customStatement(QStringLiteral("DROP INDEX idx_currency_ledger_entries_statement"));
    db().customStatement(QStringLiteral("CREATE INDEX idx_currency_ledger_entries_statement ON currency_ledger_entries "
                                        "(tenant_id, entity_type, entity_id, entry_date, created_at, id)"));
    reopen();
    // SQLite keeps the text of the index definition in sqlite_master, so the stored statement
    // shows which column list is in the file.
    const QString sql
        = db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_currency_ledger_entries_statement'"))
              .scalar()
              .toText();
    EXPECT_EQ(sql,
              QStringLiteral("CREATE INDEX idx_currency_ledger_entries_statement ON currency_ledger_entries "
                             "(tenant_id, entity_type, entity_id, entry_date, created_at, id, direction, base_amount)"));
    // The balances read a party type's rows in the index's order without a sort or a look into the table.
    const SqlResult plan = db().customSelect(
        QStringLiteral(
            "EXPLAIN QUERY PLAN SELECT e.entity_id, e.entry_date, e.direction, e.base_amount FROM currency_ledger_entries e "
            "WHERE e.tenant_id = ? AND e.entity_type = ? ORDER BY e.entity_id, e.entry_date ASC, e.created_at ASC"),
        {QStringLiteral("t1"), QStringLiteral("customer")});
    // The last column of an EXPLAIN QUERY PLAN row is its readable description, and that is the
    // part collected here.
    QStringList steps;
    for (const auto& row : plan.rows)
        steps << row.back().toText();
    // The list must have this one step. A sort would add a line of its own for a temporary B-tree,
    // and a read that also visits the table would lack the word COVERING.
    EXPECT_EQ(steps,
              QStringList{"SEARCH e USING COVERING INDEX idx_currency_ledger_entries_statement (tenant_id=? AND entity_type=?)"});
}

// A file with an index that no read needs any more loses it at the opening, and the reads it
// served walk the wider index that leads with its columns (or one holding just the rows they
// read), from that index alone.
TEST_F(AppDatabaseTest, AFileWithAnIndexNoReadNeedsLosesItAndItsReadsWalkTheWiderOne)
{
    // index is the name that must be gone, create puts it back, read is a query plan request with
    // one parameter for the tenant, and plan is how its first step must begin.
    struct Case {
        const char* index;
        const char* create;
        const char* read;
        const char* plan;
    };
    // The plans name the index that has taken over. The last read picks its index itself with
    // INDEXED BY, with which SQLite refuses to prepare the statement if that index cannot be used.
    // Its plan check then confirms that the index covers the query, the seven columns compared
    // with LIKE included.
    const Case cases[] = {
        {"idx_currency_ledger_entries_kind",
         "CREATE INDEX idx_currency_ledger_entries_kind ON currency_ledger_entries (tenant_id, reference_type, entity_type)",
         "EXPLAIN QUERY PLAN SELECT total(entity_type = 'shareholder') FROM currency_ledger_entries WHERE tenant_id = ? "
         "AND reference_type = 'other_income'",
         // The other income rows alone now have an index of their own, which the engine prefers.
         "SEARCH currency_ledger_entries USING COVERING INDEX idx_currency_ledger_entries_other_income_currency"},
        // Over every ledger row it cost each party posting a page; only the other income list reads it.
        {"idx_currency_ledger_entries_kind_currency",
         "CREATE INDEX idx_currency_ledger_entries_kind_currency ON currency_ledger_entries (tenant_id, reference_type, "
         "entity_type, currency_id, entry_date, created_at)",
         "EXPLAIN QUERY PLAN SELECT count(*) FROM currency_ledger_entries WHERE tenant_id = ? AND reference_type = "
         "'other_income' AND entity_type = 'shareholder' AND currency_id = 'c1' AND entry_date >= 0",
         "SEARCH currency_ledger_entries USING COVERING INDEX idx_currency_ledger_entries_other_income_currency"},
        {"idx_depot_stock_outs_item", "CREATE INDEX idx_depot_stock_outs_item ON depot_stock_outs (tenant_id, item_id, qty)",
         "EXPLAIN QUERY PLAN SELECT item_id, count(*), total(qty) FROM depot_stock_outs WHERE tenant_id = ? AND entry_date "
         "BETWEEN 0 AND 86399 AND item_id = 'i1' GROUP BY 1",
         "SEARCH depot_stock_outs USING COVERING INDEX idx_depot_stock_outs_list"},
        {"idx_employee_advances_list",
         "CREATE INDEX idx_employee_advances_list ON employee_advances (tenant_id, is_deleted, advance_date, created_at)",
         "EXPLAIN QUERY PLAN SELECT count(*), total(amount) FROM employee_advances WHERE tenant_id = ? AND is_deleted = 0 "
         "AND advance_date BETWEEN 0 AND 86399",
         "SEARCH employee_advances USING COVERING INDEX idx_employee_advances_list_figures"},
        {"idx_hr_loan_repayments_loan", "CREATE INDEX idx_hr_loan_repayments_loan ON hr_loan_repayments (loan_id, amount)",
         "EXPLAIN QUERY PLAN SELECT total(amount) FROM hr_loan_repayments WHERE loan_id = 'l1' AND tenant_id = ?",
         "SEARCH hr_loan_repayments USING COVERING INDEX idx_hr_loan_repayments_sums"},
        {"idx_leave_requests_groups",
         "CREATE INDEX idx_leave_requests_groups ON leave_requests (tenant_id, employee_id, leave_type_id, status, from_date, to_date) "
         "WHERE is_deleted = 0",
         "EXPLAIN QUERY PLAN SELECT employee_id, count(*), total(days) FROM leave_requests WHERE tenant_id = ? AND is_deleted = 0 "
         "GROUP BY employee_id",
         "SEARCH leave_requests USING COVERING INDEX idx_leave_requests_day_groups"},
        {"idx_products_list_low",
         "CREATE INDEX idx_products_list_low ON products (tenant_id, is_deleted) WHERE low_quantity_threshold > 0 AND "
         "quantity < low_quantity_threshold",
         "EXPLAIN QUERY PLAN SELECT count(*) FROM products INDEXED BY idx_products_list_low_name WHERE tenant_id = ? AND "
         "is_deleted = 0 AND low_quantity_threshold > 0 AND quantity < low_quantity_threshold AND is_active = 1 AND "
         "(lower(name_en) LIKE '%a%' OR name_ar LIKE '%a%' OR sku LIKE '%a%' OR barcode LIKE '%a%' OR custom_field1 LIKE '%a%' "
         "OR custom_field2 LIKE '%a%' OR custom_field3 LIKE '%a%')",
         "SEARCH products USING COVERING INDEX idx_products_list_low_name"},
    };
    // The indexes are all put back first, so that a single reopening has to drop them together.
    for (const Case& c : cases)
        db().customStatement(QString::fromLatin1(c.create));
    reopen();
    for (const Case& c : cases) {
        EXPECT_TRUE(db().customSelect(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {QString::fromLatin1(c.index)})
                        .rows.empty())
            << c.index;
        // No rows are needed in these tables, since the request explains the query without running
        // it.
        const SqlResult plan = db().customSelect(QString::fromLatin1(c.read), {QStringLiteral("t1")});
        QStringList steps;
        for (const auto& row : plan.rows)
            steps << row.back().toText();
        ASSERT_FALSE(steps.isEmpty()) << c.index;
        // Just the beginning of the first step is compared: the constraints SQLite lists in
        // brackets after the index name are left open, and grouping may add further steps.
        EXPECT_TRUE(steps.front().startsWith(QString::fromLatin1(c.plan))) << c.index << ": " << steps.join(u'|').toStdString();
    }
}

// A file with the attendance index of a shift's day alone has it rebuilt with the figures the
// attendance reports total; those totals, the summary's counts and the leave reports' period read
// come from an index alone.
TEST_F(AppDatabaseTest, AFileWithTheNarrowerAttendanceIndexHasItRebuiltAndTheHrReportsReadIndexesAlone)
{
    // Puts the index back under the same name over tenant, day and shift alone, so the opening
    // cannot go by the name here either.
    db().customStatement(QStringLiteral("DROP INDEX idx_attendance_records_day"));
    db().customStatement(QStringLiteral("CREATE INDEX idx_attendance_records_day ON attendance_records (tenant_id, date, shift_id)"));
    reopen();
    // The rebuilt index adds the employee, the status and both times, so that totals over them can
    // be answered without the table rows.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_attendance_records_day'")).scalar().toText(),
              QStringLiteral("CREATE INDEX idx_attendance_records_day ON attendance_records (tenant_id, date, shift_id, employee_id, status,"
                             " check_in_minutes, check_out_minutes)"));
    // Each pair holds a query and a step its plan has to contain. The first filters on status and
    // totals the minutes, both found in the rebuilt day index. The second names two employees, and
    // the search goes by employee and then day. In the third the index is entered by to_date,
    // while the bound on from_date is not part of the search and is tested on the entries read.
    const std::vector<std::pair<const char*, const char*>> plans{
        {"SELECT count(*), total(a.check_out_minutes - a.check_in_minutes) FROM attendance_records a WHERE a.tenant_id = ?"
         " AND a.date >= 0 AND a.date <= 9 AND a.status = 'absent'",
         "SEARCH a USING COVERING INDEX idx_attendance_records_day (tenant_id=? AND date>? AND date<?)"},
        {"SELECT a.employee_id, total(a.status = 'late'), count(*) FROM attendance_records a WHERE a.tenant_id = ?"
         " AND a.date >= 0 AND a.date <= 9 AND a.employee_id IN ('e1', 'e2') GROUP BY a.employee_id",
         "SEARCH a USING COVERING INDEX idx_attendance_records_employee (tenant_id=? AND employee_id=? AND date>? AND date<?)"},
        {"SELECT r.id, r.employee_id, r.leave_type_id, r.from_date, r.to_date, r.days, r.status FROM leave_requests r"
         " WHERE r.tenant_id = ? AND r.is_deleted = 0 AND r.to_date >= 0 AND r.from_date <= 9",
         "SEARCH r USING COVERING INDEX idx_leave_requests_period (tenant_id=? AND to_date>?)"},
    };
    for (const auto& [sql, step] : plans) {
        QStringList steps;
        for (const auto& row : db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(sql), {QStringLiteral("t1")}).rows)
            steps << row.back().toText();
        // The step is looked for anywhere in the plan, because a plan may have further steps, such
        // as one for grouping.
        EXPECT_TRUE(steps.contains(QString::fromLatin1(step))) << sql << "\n" << steps.join(u'\n').toStdString();
    }
}

// An open mends the lines of received transits that still say nothing was received, and only
// those; the check reads the lines not received yet and their own invoices, not every purchase
// line nor every purchase.
TEST_F(AppDatabaseTest, AnOpenMarksTheLinesOfReceivedTransitsReceivedReadingOnlyUnreceivedLines)
{
    const auto exec = [&](const QString& sql) { db().customStatement(sql); };
    // Three purchases with different transit states. The first alone is received, so its lines are
    // the ones that may change.
    exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, transit_status) VALUES "
                        "('p1', 't1', 'P1', 'received'), ('p2', 't1', 'P2', 'in_transit'), ('p3', 't1', 'P3', 'none')"));
    // Line a is the one to mend: 4 ordered and 0 received in a received purchase. b already has
    // its 2, c belongs to a purchase still in transit, and d has a quantity of 0 in a purchase
    // with the state none.
    exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total, "
                        "received_qty) VALUES ('a', 'p1', 'x', 'X', 4, 1, 4, 0), ('b', 'p1', 'x', 'X', 2, 1, 2, 2), "
                        "('c', 'p2', 'x', 'X', 3, 1, 3, 0), ('d', 'p3', 'x', 'X', 0, 1, 0, 0)"));
    reopen();
    QStringList received;
    for (const auto& row :
         db().customSelect(QStringLiteral("SELECT id, received_qty FROM purchase_invoice_items ORDER BY id")).rows)
        received << row[0].toText() + u'=' + QString::number(row[1].toReal());
    // a rises to its full quantity of 4. c staying at 0 shows that the purchase's state is looked
    // at, and b staying at 2 that a line already received is not added to a second time.
    EXPECT_EQ(received, (QStringList{"a=4", "b=2", "c=0", "d=0"}));
    // The plan is taken from the text that AppDatabase hands out for the repair, so a change to
    // that statement is checked here without keeping a copy of it.
    const SqlResult plan = db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + AppDatabase::receivedQtyRepairSql());
    QStringList steps;
    for (const auto& row : plan.rows)
        steps << row.back().toText();
    const QString joined = steps.join(u'\n');
    // The lines are found through the index of unreceived lines, and the purchase of a line, p, by
    // a search in an index.
    EXPECT_TRUE(joined.contains(QStringLiteral("USING INDEX idx_purchase_invoice_items_unreceived"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("SEARCH p USING INDEX"))) << joined.toStdString();
    // No form of a full walk over the purchases may appear. SCAN p is tested whole and with a
    // following space, so that it does not match other names starting with p. The last test does
    // not match a scan of purchase_invoice_items, which is allowed.
    for (const QString& step : steps)
        EXPECT_FALSE(step == u"SCAN p" || step.startsWith(QStringLiteral("SCAN p "))
                     || step.startsWith(QStringLiteral("SCAN purchase_invoices")))
            << joined.toStdString();
}

} // namespace
