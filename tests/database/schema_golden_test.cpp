/*
 * Pins the SQL text of every object the database creates and checks that a dropped table comes
 * back. A golden text file holds one CREATE TABLE statement per registry table and is compared
 * with both sqlite_master and the registry's own createSql, position by position. Indexes,
 * triggers, views and the tables outside the registry are pinned by a list in the code instead.
 * Two further tests drop and re-migrate each registry table in turn, and read column defaults back
 * from inserts that name only the required columns. AppDatabase::registry() drives all four tests,
 * so its order and its size are part of what is checked.
 */
#include "support/business_file.h"

#include <QFile>

namespace {

// An empty fixture: it adds no setup or state of its own and serves to group the tests under one
// suite name, while the database set-up comes in with the support header. GoogleTest builds a new
// fixture object for each test, so nothing kept in a member could pass from one test to the next.
class SchemaGoldenTest : public BusinessFileTest {};

// Returns the pinned statements in file order, one list entry per non-blank line. Each statement
// must therefore stand on a single line; a line break inside one would split it into two entries
// and push the later ones out of step with the registry. A file that can't be opened gives an
// empty list rather than an error here, and the caller's size check turns that into a test
// failure.
QStringList goldenStatements()
{
    // The path comes from a preprocessor definition that must expand to a plain string literal,
    // because QStringLiteral builds its text at compile time. The test therefore finds the file
    // wherever that definition points, whatever the working directory is at run time, provided the
    // path is absolute.
    QFile file(QStringLiteral(KESTROVAN_SCHEMA_GOLDEN));
    // Text mode turns "\r\n" into "\n" while reading. Without it, a checkout with Windows line
    // ends would leave a carriage return at the end of each statement, and the step that later
    // cuts off one final character would remove that instead of the statement's own last
    // character.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Skipping empty parts matters for the newline that normally ends the file: "a;\nb;\n" would
    // otherwise split into three parts, the last one empty, and the count would be one too high.
    // Blank lines between statements vanish in the same way, so they can be used for spacing
    // without moving any statement to another position. A line holding only spaces is not empty
    // and would still count as a statement.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The stored definitions are the file format: a change to a description must be deliberate,
// so the whole text is pinned here, table by table, in registry order.
TEST_F(SchemaGoldenTest, EveryTableIsStoredExactlyAsPinned)
{
    // Kept const so that indexing it below reads the strings in place; on a non-const Qt list the
    // same operator could detach and copy the shared data.
    const QStringList golden = goldenStatements();
    // This is also the check that the golden file was read at all, since a failed open arrives
    // here as size 0. It has to be an ASSERT: it leaves the test at once, before the loop pairs
    // positions of lists with different lengths. The number is the count of registry tables, so
    // adding one table means adding one golden line in the matching place and raising this figure,
    // the one checked after the query, and the total in the dropped-table test.
    ASSERT_EQ(golden.size(), 96);
    // Leaves the registry tables by excluding the rest: 86 derived tables by name, and the
    // full-text indexes by pattern, since each pattern also covers the helper tables SQLite makes
    // beside the index, such as products_search_data. 'product_search_pieces' has no "s" after
    // "product", so 'products_search*' misses it and it needs its own place in the list. GLOB
    // takes an underscore literally, where LIKE would treat it as any character. Ordering by rowid
    // gives creation order, which has to equal registry order for the comparison by position.
    const SqlResult stored
        = db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                                           "('ledger_day_totals', 'profit_day_sums', 'audit_secret_changes', 'party_ledger_day_totals', 'account_list_counts', 'imei_search_pieces', 'imei_search_runs', 'product_search_pieces', 'service_invoice_search_pieces', 'service_invoice_search_waiting', "
                                           "'product_imei_status_counts', 'product_status_counts', 'service_status_counts', 'depot_item_status_counts', 'leave_request_status_counts', 'overtime_entry_counts', 'employee_status_counts', 'hr_loan_status_counts', 'employee_advance_counts', 'payroll_period_counts', 'payroll_employee_counts', 'asset_maintenance_counts', 'service_invoice_status_counts', 'production_formula_status_counts', 'production_entry_counts', 'auto_production_day_counts', 'auto_production_day_sums', 'production_output_day_sums', 'production_wastage_day_sums', 'production_movement_day_sums', 'production_movement_run_sums', 'production_day_runs', 'expense_journal_lines', 'expense_pool_sums', 'expense_day_counts', 'general_ledger_lines', 'general_ledger_day_totals', 'invoice_day_counts', 'stock_month_totals', 'stock_type_month_sums', 'stock_product_holdings', 'stock_listed_values', 'stock_batch_sums', 'stock_out_records', 'stock_out_counts', 'estimate_day_totals', 'journal_entry_sides', 'journal_side_days', 'return_day_counts', 'purchase_line_day_totals', 'purchase_product_day_totals', 'purchase_product_totals', 'purchase_invoice_day_totals', 'purchase_supplier_totals', 'purchase_supplier_products', 'purchase_line_nets', 'purchase_returned_pairs', 'purchase_supplier_line_totals', 'purchase_category_invoices', 'purchase_category_days', 'sales_product_totals', 'sales_customer_totals', 'sales_day_slice_totals', 'sales_day_slice_sums', 'sales_currency_totals', 'sales_line_pairs', 'sales_line_totals', 'sales_invoice_figures', 'sales_off_line_goods', 'sales_service_rows', 'depot_journal_gaps', 'depot_day_sums', 'depot_item_sums', 'shareholder_number_marks', 'product_last_moves', 'attendance_span_counts', 'asset_depreciation_sums', 'asset_voucher_cents', 'asset_depreciation_buckets', 'asset_maintenance_day_counts', 'employee_advance_figures', 'employee_advance_sums', 'overtime_month_hours', 'overtime_employee_hours', 'payslip_valuations', 'schema_marks') AND name NOT GLOB "
                                           "'products_search*' AND name NOT GLOB 'accounts_search*' AND name NOT GLOB 'product_imeis_search*' AND name NOT GLOB 'warehouses_search*' AND name NOT GLOB 'service_invoices_search*' AND name NOT GLOB 'sales_invoices_search*' AND name NOT GLOB 'expenses_search*' ORDER BY rowid"));
    // A table that is in neither the registry nor the exclusions above raises this count to 97 and
    // stops the test here, so a new derived table has to be added to the query. The "u" keeps the
    // comparison unsigned on both sides, since rows has an unsigned size, while the Qt list above
    // has a signed one. Like the earlier size check it must end the test, because the loop indexes
    // the rows without looking at their number.
    ASSERT_EQ(stored.rows.size(), 96u);
    // One index walks three sequences at once: golden line i, stored row i and registry entry i
    // describe the same table. The index has the signed type of the Qt list and is cast wherever
    // the other two are indexed. A table moved within the registry without moving its golden line
    // shows up as a mismatch at both positions and at those between them.
    for (qsizetype i = 0; i < golden.size(); ++i) {
        // A working copy, because the next two steps edit it into the form SQLite stores, while
        // the registry check at the end of the loop body needs the golden line untouched.
        QString expected = golden[i];
        // SQLite doesn't keep IF NOT EXISTS in sqlite_master; it stores the statement as starting
        // with "CREATE TABLE" and the name. The golden line has the clause because it mirrors the
        // statement that is executed, so it has to go before comparing. For instance "CREATE TABLE
        // IF NOT EXISTS t (a);" becomes "CREATE TABLE t (a);" here, and loses its last character
        // in the next step.
        expected.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
        // The terminating semicolon isn't part of the text SQLite stores, so the final character
        // is dropped: "CREATE TABLE t (a);" ends up as "CREATE TABLE t (a)". The cut is made
        // without looking at the character, so every golden line has to end in exactly one
        // semicolon with nothing after it. A line without one would lose its closing parenthesis,
        // and a trailing space would leave the semicolon in place; both then fail the comparison.
        expected.chop(1);
        // Compares what the database file really holds, character by character, so spacing, letter
        // case and column order all count. Column 0 is the sql text, the only column selected.
        // Being an EXPECT, it lets the loop go on and report every differing table in one run. The
        // position printed is one-based: index 0 is reported as 1, which is also the line number
        // in the golden file as long as that has no blank lines.
        EXPECT_EQ(stored.rows[static_cast<size_t>(i)][0].toText(), expected) << "registry position " << i + 1;
        // The second half of the pin: the registry's statement must equal the golden line exactly,
        // with IF NOT EXISTS and the semicolon still there. Together the two checks tell apart
        // where a difference lies. If only this one fails, the registry text has changed but the
        // stored table reads the same; if only the one above fails, the file was built from
        // something other than the registry text.
        EXPECT_EQ(AppDatabase::registry()[static_cast<size_t>(i)]->createSql, golden[i]);
    }
}

// Takes the registry tables one at a time through drop, migrate and look-up, so that each is
// missing alone while the others are in place. All rounds run on the same database, which means a
// round starts from what the earlier migrations left behind, and the count after the loop judges
// the sum of them all. Only the presence of a table is checked here; its definition is the matter
// of the test above.
TEST_F(SchemaGoldenTest, AnyOneDroppedTableHealsBack)
{
    // Going through the registry rather than a written list means that a newly registered table is
    // covered without touching this loop.
    for (const TableInfo* table : AppDatabase::registry()) {
        // Dropping a table in SQLite also removes its indexes and the triggers attached to it, so
        // the migration that follows meets a file lacking more than the table alone. For accounts
        // that includes the triggers that feed account_list_counts and accounts_search.
        db().dropTable(table->sqlName);
        // Must run inside the loop, straight after each drop. Run once after the loop, it would
        // test the rebuilding of an entirely empty registry and say nothing about a single missing
        // table among existing ones. It is called on the database that is already open, so the
        // healing checked here needs no reopening of the file.
        db().migrate();
        // The names are read again from the database in every round, so the check sees the state
        // after this migration and not a remembered one. The table name is added to the message
        // because the same line runs for all tables and the failing line alone would not tell
        // which one stayed away. An EXPECT lets the remaining tables have their turn.
        EXPECT_TRUE(db().tablesOnDisk().contains(table->sqlName)) << table->sqlName.toStdString();
    }
    // The sum is 96 registry tables, 86 derived tables and 7 search indexes of 4 tables each: 96 +
    // 86 + 28 = 210. Each index counts four times because FTS5 keeps its own _config, _data and
    // _idx tables beside the virtual table; with external content and columnsize = 0 it makes no
    // _content and no _docsize table. An exact total also catches tables too many, such as a
    // leftover of a rebuild, which the look-ups in the loop would not notice.
    EXPECT_EQ(db().tablesOnDisk().size(),
              210); // the registry, seven search indexes, three running totals, the period profit's day sums, the audit trail's secret change notes, eighteen counts, the automatic runs' day counts and day sums, the produced lines' day sums, the wastage lines' day sums, production's movement day sums and run sums, the runs' day counts, the short-search pieces of serial numbers, products and service invoice numbers, the service invoice numbers' waiting changes, the serial numbers' runs of three, the expense and ledger lines, the expense list sums, the stock month totals, the stock sums per warehouse, type and month, the stock holdings per product, the listed products' stock values, the open batches per warehouse, the out-of-stock records per product and per tenant, the estimates' day totals, the journal list's sides and day counts, the returns lists' counts, the purchase line, product, invoice and supplier sums, line nets, returned pairs, supplier line sums and category sums, the sales by product and by customer totals, the sliced day totals and sums, the currency totals, the sales line figures and totals, the sales invoice figures and the returned goods on no invoice line, the additional service rows, the depot records without a journal, the depot's day and item sums, the shareholders' numbers in use, the products' last purchase and sale dates, the attendance span counts, the assets' posted depreciation sums and their buckets by status and method, the asset vouchers' line cents, the maintenance records' day counts, the salary advances' recovered figures and sums, the overtime month hours and hours per employee, the payslips' valuations, the schema marks
}

// Besides the registry a file carries local look-up structures only: indexes, the product and
// account search indexes, the running totals of the journal and of the parties' ledgers and
// the accounts list's counts, with the triggers that keep them. Pinned like the tables.
TEST_F(SchemaGoldenTest, TheLocalIndexesAndTotalsAreStoredExactlyAsPinned)
{
    // Quoted names need raw strings, and neighbouring literals join into one entry, so a forgotten
    // comma merges two. The *_sequence indexes order by the number that ends a text. In the longer
    // form, 'MN-0042' loses its trailing digits to give 'MN-', substr from position 4 gives
    // '0042', and without zeros '42' is shorter than 19 digits, so the key is 42. At exactly 19
    // digits a text comparison with 9223372036854775807 decides, which works because equal lengths
    // sort like numbers; anything larger gets 0 instead of overflowing the cast.
    const QStringList expected = {
        "index|idx_account_attachments_list|CREATE INDEX idx_account_attachments_list ON account_attachments (tenant_id, "
        "created_at)",
        "index|idx_accounts_list_name|CREATE INDEX idx_accounts_list_name ON accounts (tenant_id, is_deleted, is_blocked, "
        "is_pinned DESC, lower(name))",
        "index|idx_accounts_list_name_desc|CREATE INDEX idx_accounts_list_name_desc ON accounts (tenant_id, is_deleted, "
        "is_blocked, is_pinned DESC, lower(name) DESC)",
        "index|idx_accounts_list_type|CREATE INDEX idx_accounts_list_type ON accounts (tenant_id, is_deleted, is_blocked, "
        "is_pinned DESC, type, name)",
        "index|idx_asset_maintenances_asset|CREATE INDEX idx_asset_maintenances_asset ON asset_maintenances (asset_id, "
        "maintenance_date) WHERE is_deleted = 0",
        "index|idx_asset_maintenances_capitalised|CREATE INDEX idx_asset_maintenances_capitalised ON asset_maintenances "
        "(tenant_id, asset_id, maintenance_date, cost) WHERE is_deleted = 0 AND capitalize = 1 AND status = 'posted'",
        "index|idx_asset_maintenances_list|CREATE INDEX idx_asset_maintenances_list ON asset_maintenances (tenant_id, "
        "maintenance_date) WHERE is_deleted = 0",
        R"(index|idx_asset_maintenances_sequence|CREATE INDEX "idx_asset_maintenances_sequence" ON "asset_maint)"
        R"(enances" ("tenant_id", (CASE WHEN length(ltrim(substr("maintenance_no", length(rtrim("maintenance_no)"
        R"(", '0123456789')) + 1), '0')) < 19 OR (length(ltrim(substr("maintenance_no", length(rtrim("maintenan)"
        R"(ce_no", '0123456789')) + 1), '0')) = 19 AND ltrim(substr("maintenance_no", length(rtrim("maintenance)"
        R"(_no", '0123456789')) + 1), '0') <= '9223372036854775807') THEN CAST(substr("maintenance_no", length()"
        R"(rtrim("maintenance_no", '0123456789')) + 1) AS INTEGER) ELSE 0 END)))",
        "index|idx_asset_voucher_lines_asset_period|CREATE INDEX idx_asset_voucher_lines_asset_period ON asset_voucher_lines "
        "(asset_id, voucher_id, period_to, amount, period_from)",
        "index|idx_asset_voucher_lines_voucher_period|CREATE INDEX idx_asset_voucher_lines_voucher_period ON asset_voucher_lines "
        "(voucher_id, period_to)",
        "index|idx_asset_vouchers_kind|CREATE INDEX idx_asset_vouchers_kind ON asset_vouchers (id, tenant_id, voucher_type, "
        "status, voucher_date) WHERE is_deleted = 0",
        "index|idx_asset_vouchers_list|CREATE INDEX idx_asset_vouchers_list ON asset_vouchers (tenant_id, voucher_type, "
        "voucher_date, voucher_no) WHERE is_deleted = 0",
        "index|idx_asset_vouchers_posted_ids|CREATE INDEX idx_asset_vouchers_posted_ids ON asset_vouchers (tenant_id, voucher_type, "
        "status, voucher_date, id) WHERE is_deleted = 0",
        R"(index|idx_asset_vouchers_sequence|CREATE INDEX "idx_asset_vouchers_sequence" ON "asset_vouchers" ("t)"
        R"(enant_id", "voucher_type", (CASE WHEN length(ltrim(substr("voucher_no", length(rtrim("voucher_no", ')"
        R"(0123456789')) + 1), '0')) < 19 OR (length(ltrim(substr("voucher_no", length(rtrim("voucher_no", '012)"
        R"(3456789')) + 1), '0')) = 19 AND ltrim(substr("voucher_no", length(rtrim("voucher_no", '0123456789')))"
        R"( + 1), '0') <= '9223372036854775807') THEN CAST(substr("voucher_no", length(rtrim("voucher_no", '012)"
        R"(3456789')) + 1) AS INTEGER) ELSE 0 END)))",
        "index|idx_attendance_records_day|CREATE INDEX idx_attendance_records_day ON attendance_records (tenant_id, date, "
        "shift_id, employee_id, status, check_in_minutes, check_out_minutes)",
        "index|idx_attendance_records_employee|CREATE INDEX idx_attendance_records_employee ON attendance_records (tenant_id, "
        "employee_id, date, status)",
        "index|idx_attendance_records_shift_in|CREATE INDEX idx_attendance_records_shift_in ON attendance_records "
        "(tenant_id, shift_id, check_in_minutes, check_out_minutes, date, employee_id)",
        "index|idx_attendance_records_shift_out|CREATE INDEX idx_attendance_records_shift_out ON attendance_records "
        "(tenant_id, shift_id, check_out_minutes, check_in_minutes, date, employee_id)",
        "index|idx_attendance_span_counts_figures|CREATE INDEX idx_attendance_span_counts_figures ON attendance_span_counts "
        "(tenant_id, employee_id, span, shift_key, present, late, absent, on_leave, n, worked, worked_present, worked_late, "
        "worked_absent, worked_leave, marked, marked_worked, late_rows, late_in, late_capped, early_rows, early_out, early_capped)",
        "index|idx_audit_logs_production_user|CREATE INDEX idx_audit_logs_production_user ON audit_logs (user_id, record_id) "
        "WHERE entity_table IN ('production_entries','auto_production_entries')",
        "index|idx_audit_logs_record|CREATE INDEX idx_audit_logs_record ON audit_logs (entity_table, record_id, occurred_at)",
        "index|idx_audit_logs_time|CREATE INDEX idx_audit_logs_time ON audit_logs (occurred_at)",
        "index|idx_auto_production_list_date|CREATE INDEX idx_auto_production_list_date ON auto_production_entries (tenant_id, "
        "entry_date)",
        "index|idx_auto_production_list_number|CREATE INDEX idx_auto_production_list_number ON auto_production_entries "
        "(tenant_id, lower(production_number))",
        "index|idx_auto_production_output_lines_product|CREATE INDEX idx_auto_production_output_lines_product ON "
        "auto_production_output_lines (product_id, auto_production_entry_id)",
        "index|idx_auto_production_output_lines_run_product|CREATE INDEX idx_auto_production_output_lines_run_product ON "
        "auto_production_output_lines (auto_production_entry_id, product_id)",
        "index|idx_auto_production_raw_lines_run|CREATE INDEX idx_auto_production_raw_lines_run ON auto_production_raw_lines "
        "(auto_production_entry_id)",
        "index|idx_bank_account_ledger_reference|CREATE INDEX idx_bank_account_ledger_reference ON bank_account_ledger (reference_id)",
        "index|idx_coa_accounts_code|CREATE INDEX idx_coa_accounts_code ON coa_accounts (tenant_id, account_code, created_at, id)",
        "index|idx_currency_ledger_entries_advance_rate|CREATE INDEX idx_currency_ledger_entries_advance_rate ON "
        "currency_ledger_entries (reference_id, tenant_id, exchange_rate_at_entry) WHERE reference_type = 'employee_advance'",
        "index|idx_currency_ledger_entries_kind_date|CREATE INDEX idx_currency_ledger_entries_kind_date ON "
        "currency_ledger_entries (tenant_id, reference_type, entity_type, entry_date, created_at)",
        "index|idx_currency_ledger_entries_other_income_currency|CREATE INDEX "
        "idx_currency_ledger_entries_other_income_currency ON currency_ledger_entries (tenant_id, reference_type, "
        "entity_type, currency_id, entry_date, created_at) WHERE reference_type = 'other_income'",
        "index|idx_currency_ledger_entries_party|CREATE INDEX idx_currency_ledger_entries_party ON currency_ledger_entries "
        "(entity_id)",
        "index|idx_currency_ledger_entries_payroll|CREATE INDEX idx_currency_ledger_entries_payroll ON "
        "currency_ledger_entries (reference_id, tenant_id, direction, entry_date, base_amount) WHERE reference_type = 'payroll'",
        "index|idx_currency_ledger_entries_reference|CREATE INDEX idx_currency_ledger_entries_reference ON "
        "currency_ledger_entries (reference_id)",
        "index|idx_currency_ledger_entries_statement|CREATE INDEX idx_currency_ledger_entries_statement ON "
        "currency_ledger_entries (tenant_id, entity_type, entity_id, entry_date, created_at, id, direction, base_amount)",
        "index|idx_currency_running_balances_party|CREATE INDEX idx_currency_running_balances_party ON currency_running_balances "
        "(entity_id)",
        "index|idx_depot_items_list_name|CREATE INDEX idx_depot_items_list_name ON depot_items (tenant_id, is_deleted, name)",
        "index|idx_depot_stock_ins_item|CREATE INDEX idx_depot_stock_ins_item ON depot_stock_ins (tenant_id, item_id, qty)",
        "index|idx_depot_stock_ins_list|CREATE INDEX idx_depot_stock_ins_list ON depot_stock_ins (tenant_id, entry_date, "
        "created_at, item_id, currency_id, qty, cost)",
        "index|idx_depot_stock_outs_list|CREATE INDEX idx_depot_stock_outs_list ON depot_stock_outs (tenant_id, entry_date, "
        "created_at, item_id, qty)",
        "index|idx_document_files_document|CREATE INDEX idx_document_files_document ON document_files (document_id, created_at)",
        "index|idx_documents_list|CREATE INDEX idx_documents_list ON documents (tenant_id, created_at)",
        "index|idx_employee_advance_recoveries_advance|CREATE INDEX idx_employee_advance_recoveries_advance ON employee_advance_recoveries (advance_id)",
        "index|idx_employee_advance_recoveries_payslip|CREATE INDEX idx_employee_advance_recoveries_payslip ON employee_advance_recoveries (payroll_record_id)",
        "index|idx_employee_advance_recoveries_sums|CREATE INDEX idx_employee_advance_recoveries_sums ON employee_advance_recoveries (advance_id, "
        "tenant_id, amount)",
        "index|idx_employee_advances_department|CREATE INDEX idx_employee_advances_department ON employee_advances (tenant_id, "
        "is_deleted, department_id, advance_date, created_at)",
        "index|idx_employee_advances_due|CREATE INDEX idx_employee_advances_due ON employee_advances (tenant_id, employee_id, "
        "is_deleted, advance_date, created_at, amount)",
        "index|idx_employee_advances_employee|CREATE INDEX idx_employee_advances_employee ON employee_advances (tenant_id, employee_id)",
        "index|idx_employee_advances_list_figures|CREATE INDEX idx_employee_advances_list_figures ON employee_advances (tenant_id, "
        "is_deleted, advance_date, created_at, employee_id, amount, currency_id, id)",
        R"(index|idx_employee_advances_sequence|CREATE INDEX "idx_employee_advances_sequence" ON "employee_advances" )"
        R"(((CASE WHEN length(ltrim(substr("advance_number", length(rtrim("advance_number", '0123456789')) + 1), )"
        R"('0')) < 19 OR (length(ltrim(substr("advance_number", length(rtrim("advance_number", '0123456789')) + 1), )"
        R"('0')) = 19 AND ltrim(substr("advance_number", length(rtrim("advance_number", '0123456789')) + 1), '0') <= )"
        R"('9223372036854775807') THEN CAST(substr("advance_number", length(rtrim("advance_number", '0123456789')) + )"
        R"(1) AS INTEGER) ELSE 0 END)))",
        "index|idx_employees_list|CREATE INDEX idx_employees_list ON employees (tenant_id, name, id) WHERE is_deleted = 0",
        "index|idx_employees_list_department|CREATE INDEX idx_employees_list_department ON employees (tenant_id, department_id, "
        "name, id) WHERE is_deleted = 0",
        "index|idx_employees_list_status|CREATE INDEX idx_employees_list_status ON employees (tenant_id, status, name, id) WHERE "
        "is_deleted = 0",
        "index|idx_estimates_list|CREATE INDEX idx_estimates_list ON estimates (tenant_id, estimate_date)",
        "index|idx_estimates_status|CREATE INDEX idx_estimates_status ON estimates (tenant_id, status, estimate_date)",
        "index|idx_expense_journal_lines_entry|CREATE INDEX idx_expense_journal_lines_entry ON expense_journal_lines (entry_id)",
        "index|idx_expense_journal_lines_period|CREATE INDEX idx_expense_journal_lines_period ON expense_journal_lines "
        "(tenant_id, entry_date, coa_account_id, expense_type_id, amount, line_order)",
        "index|idx_expenses_list_date|CREATE INDEX idx_expenses_list_date ON expenses (tenant_id, expense_date)",
        "index|idx_expenses_list_type|CREATE INDEX idx_expenses_list_type ON expenses (tenant_id, expense_type_id, expense_date)",
        "index|idx_fixed_asset_categories_list|CREATE INDEX idx_fixed_asset_categories_list ON fixed_asset_categories "
        "(tenant_id, code) WHERE is_deleted = 0",
        "index|idx_fixed_assets_below_zero|CREATE INDEX idx_fixed_assets_below_zero ON fixed_assets (tenant_id) WHERE "
        "is_deleted = 0 AND accumulated_depreciation < 0",
        "index|idx_fixed_assets_by_code|CREATE INDEX idx_fixed_assets_by_code ON fixed_assets (tenant_id, code) WHERE "
        "is_deleted = 0",
        "index|idx_fixed_assets_category|CREATE INDEX idx_fixed_assets_category ON fixed_assets (tenant_id, category_id)",
        "index|idx_fixed_assets_code|CREATE INDEX idx_fixed_assets_code ON fixed_assets (tenant_id, code COLLATE NOCASE)",
        R"(index|idx_fixed_assets_code_sequence|CREATE INDEX "idx_fixed_assets_code_sequence" ON "fixed_assets" ("tenant_id", )"
        R"((CASE WHEN length("code") - length(rtrim("code", '0123456789')) BETWEEN 1 AND 18 THEN )"
        R"(CAST(substr("code", length(rtrim("code", '0123456789')) + 1) AS INTEGER) ELSE 0 END)))",
        "index|idx_fixed_assets_live|CREATE INDEX idx_fixed_assets_live ON fixed_assets (tenant_id) WHERE is_deleted = 0",
        "index|idx_fixed_assets_register|CREATE INDEX idx_fixed_assets_register ON fixed_assets "
        "(tenant_id, acquisition_date, code) WHERE is_deleted = 0",
        "index|idx_fixed_assets_report_figures|CREATE INDEX idx_fixed_assets_report_figures ON fixed_assets (tenant_id, id, "
        "acquisition_date, status, original_cost, accumulated_depreciation, depreciation_method) WHERE is_deleted = 0",
        "index|idx_general_ledger_lines_order|CREATE INDEX idx_general_ledger_lines_order ON general_ledger_lines "
        "(coa_account_id, tenant_id, entry_date, journal_no, line_order, debit, credit)",
        "index|idx_hr_loan_repayments_report|CREATE INDEX idx_hr_loan_repayments_report ON hr_loan_repayments (tenant_id, "
        "repayment_date, loan_id, source, amount, base_amount)",
        "index|idx_hr_loan_repayments_sums|CREATE INDEX idx_hr_loan_repayments_sums ON hr_loan_repayments (loan_id, tenant_id, amount)",
        "index|idx_hr_loans_list|CREATE INDEX idx_hr_loans_list ON hr_loans (tenant_id, loan_date DESC, id) WHERE is_deleted = 0",
        "index|idx_hr_loans_list_status|CREATE INDEX idx_hr_loans_list_status ON hr_loans (tenant_id, status, loan_date DESC, id) "
        "WHERE is_deleted = 0",
        R"(index|idx_hr_loans_sequence|CREATE INDEX "idx_hr_loans_sequence" ON "hr_loans" ((CASE WHEN )"
        R"(length(ltrim(substr("loan_number", length(rtrim("loan_number", '0123456789')) + 1), '0')) < 19 OR )"
        R"((length(ltrim(substr("loan_number", length(rtrim("loan_number", '0123456789')) + 1), '0')) = 19 AND )"
        R"(ltrim(substr("loan_number", length(rtrim("loan_number", '0123456789')) + 1), '0') <= )"
        R"('9223372036854775807') THEN CAST(substr("loan_number", length(rtrim("loan_number", '0123456789')) + 1) AS )"
        R"(INTEGER) ELSE 0 END)))",
        "index|idx_imei_search_pieces_piece|CREATE INDEX idx_imei_search_pieces_piece ON imei_search_pieces (tenant_id, "
        "status, piece)",
        "index|idx_inventory_lots_open_batches|CREATE INDEX idx_inventory_lots_open_batches ON inventory_lots "
        "(tenant_id, product_id, COALESCE(batch_number,''), warehouse_id, qty_remaining, unit_cost, expiry_date, "
        "batch_number) WHERE qty_remaining > 0",
        "index|idx_inventory_lots_open_expiry|CREATE INDEX idx_inventory_lots_open_expiry ON inventory_lots "
        "(tenant_id, expiry_date, product_id, warehouse_id, qty_remaining, unit_cost, batch_number) WHERE qty_remaining > 0",
        "index|idx_inventory_lots_open_order|CREATE INDEX idx_inventory_lots_open_order ON inventory_lots "
        "(product_id, warehouse_id, received_at, created_at) WHERE qty_remaining > 0",
        "index|idx_inventory_lots_product|CREATE INDEX idx_inventory_lots_product ON inventory_lots (product_id, warehouse_id)",
        "index|idx_inventory_lots_reference|CREATE INDEX idx_inventory_lots_reference ON inventory_lots (reference_id, "
        "product_id)",
        "index|idx_journal_entries_book_kinds|CREATE INDEX idx_journal_entries_book_kinds ON journal_entries (tenant_id, entry_date, "
        "created_at, id) "
        "WHERE IFNULL(reference_type, '') IN ('', 'exchange_journal', 'depot_in', 'depot_out')",
        "index|idx_journal_entries_date|CREATE INDEX idx_journal_entries_date ON journal_entries (tenant_id, entry_date)",
        "index|idx_journal_entries_expense|CREATE INDEX idx_journal_entries_expense ON journal_entries (tenant_id, entry_date, "
        "id, "
        "reference_id) WHERE reference_type = 'expense'",
        "index|idx_journal_entries_reference|CREATE INDEX idx_journal_entries_reference ON journal_entries (reference_id)",
        "index|idx_journal_entry_sides_day|CREATE INDEX idx_journal_entry_sides_day ON journal_entry_sides (tenant_id, "
        "entry_date, debit_account, credit_account)",
        "index|idx_journal_entry_sides_order|CREATE INDEX idx_journal_entry_sides_order ON "
        "journal_entry_sides (tenant_id, debit_account, credit_account, desc_key, entry_date, entry_id)",
        "index|idx_journal_lines_account|CREATE INDEX idx_journal_lines_account ON journal_lines (coa_account_id)",
        "index|idx_journal_lines_entry_amounts|CREATE INDEX idx_journal_lines_entry_amounts ON journal_lines (journal_entry_id, "
        "coa_account_id, debit, credit)",
        "index|idx_journal_lines_foreign_rate|CREATE INDEX idx_journal_lines_foreign_rate ON journal_lines (journal_entry_id, "
        "currency_id, exchange_rate_at_entry) WHERE currency_id IS NOT NULL",
        "index|idx_leave_requests_day_groups|CREATE INDEX idx_leave_requests_day_groups ON leave_requests (tenant_id, employee_id, "
        "leave_type_id, status, from_date, to_date, days) WHERE is_deleted = 0",
        "index|idx_leave_requests_employee|CREATE INDEX idx_leave_requests_employee ON leave_requests (employee_id, from_date)",
        "index|idx_leave_requests_list|CREATE INDEX idx_leave_requests_list ON leave_requests (tenant_id, from_date DESC, id) "
        "WHERE is_deleted = 0",
        "index|idx_leave_requests_list_status|CREATE INDEX idx_leave_requests_list_status ON leave_requests (tenant_id, status, "
        "from_date DESC, id) WHERE is_deleted = 0",
        "index|idx_leave_requests_period|CREATE INDEX idx_leave_requests_period ON leave_requests (tenant_id, to_date, "
        "from_date, employee_id, leave_type_id, status, days, id) WHERE is_deleted = 0",
        "index|idx_login_activities_time|CREATE INDEX idx_login_activities_time ON login_activities (login_at)",
        "index|idx_overtime_entries_employee|CREATE INDEX idx_overtime_entries_employee ON overtime_entries (employee_id, date)",
        "index|idx_overtime_entries_list|CREATE INDEX idx_overtime_entries_list ON overtime_entries (tenant_id, date DESC, id) "
        "WHERE is_deleted = 0",
        "index|idx_overtime_entries_report|CREATE INDEX idx_overtime_entries_report ON overtime_entries (tenant_id, employee_id, "
        "date, hours, amount) WHERE is_deleted = 0",
        "index|idx_payroll_records_employee|CREATE INDEX idx_payroll_records_employee ON payroll_records (employee_id, status)",
        "index|idx_payroll_records_list|CREATE INDEX idx_payroll_records_list ON payroll_records (tenant_id, period_start, "
        "updated_at)",
        "index|idx_payroll_records_period|CREATE INDEX idx_payroll_records_period ON payroll_records (tenant_id, calendar, "
        "period_year, period_month, period_start, updated_at)",
        "index|idx_payroll_records_report|CREATE INDEX idx_payroll_records_report ON payroll_records (tenant_id, "
        "period_end)",
        "index|idx_payslip_valuations_paid|CREATE INDEX idx_payslip_valuations_paid ON payslip_valuations (tenant_id, paid_on) "
        "WHERE status = 'paid'",
        "index|idx_payslip_valuations_unpaid|CREATE INDEX idx_payslip_valuations_unpaid ON payslip_valuations (tenant_id, employee_id) "
        "WHERE status <> 'paid'",
        "index|idx_product_imeis_list|CREATE INDEX idx_product_imeis_list ON product_imeis (tenant_id, status, updated_at, "
        "product_id)",
        "index|idx_product_imeis_number|CREATE INDEX idx_product_imeis_number ON product_imeis (tenant_id, imei)",
        "index|idx_product_imeis_product|CREATE INDEX idx_product_imeis_product ON product_imeis (tenant_id, product_id, "
        "status, updated_at)",
        "index|idx_product_imeis_reference|CREATE INDEX idx_product_imeis_reference ON product_imeis (reference_id)",
        "index|idx_product_prices_product|CREATE INDEX idx_product_prices_product ON product_prices (product_id)",
        "index|idx_product_warehouse_stock_product|CREATE INDEX idx_product_warehouse_stock_product ON product_warehouse_stock "
        "(product_id, warehouse_id)",
        "index|idx_product_warehouse_stock_quantity|CREATE INDEX idx_product_warehouse_stock_quantity ON product_warehouse_stock "
        "(product_id, warehouse_id, quantity)",
        "index|idx_production_entries_day_runs|CREATE INDEX idx_production_entries_day_runs ON production_entries "
        "(tenant_id, entry_date, id)",
        "index|idx_production_entries_number|CREATE INDEX idx_production_entries_number ON production_entries "
        "(tenant_id, lower(production_number))",
        "index|idx_production_movement_run_sums_run|CREATE INDEX idx_production_movement_run_sums_run ON "
        "production_movement_run_sums (run_key)",
        "index|idx_production_output_lines_product|CREATE INDEX idx_production_output_lines_product ON production_output_lines "
        "(product_id, production_entry_id)",
        "index|idx_production_output_lines_run_sums|CREATE INDEX idx_production_output_lines_run_sums ON production_output_lines "
        "(production_entry_id, product_id, unit_factor, qty, qty_damage, total_cost, expenses, unit_cost)",
        "index|idx_production_raw_lines_entry|CREATE INDEX idx_production_raw_lines_entry ON production_raw_lines "
        "(production_entry_id)",
        "index|idx_production_raw_relations_list|CREATE INDEX idx_production_raw_relations_list ON production_raw_relations "
        "(tenant_id, is_deleted, created_at)",
        "index|idx_production_relation_output_items_relation|CREATE INDEX idx_production_relation_output_items_relation ON "
        "production_relation_output_items (relation_id)",
        "index|idx_production_relation_raw_items_relation|CREATE INDEX idx_production_relation_raw_items_relation ON "
        "production_relation_raw_items (relation_id)",
        "index|idx_products_list_alert|CREATE INDEX idx_products_list_alert ON products (tenant_id, is_deleted, "
        "expiry_alert_months, expiry_date)",
        "index|idx_products_list_category|CREATE INDEX idx_products_list_category ON products (tenant_id, is_deleted, "
        "category_id, lower(name_en))",
        "index|idx_products_list_expiry|CREATE INDEX idx_products_list_expiry ON products (tenant_id, is_deleted, expiry_date, "
        "expiry_alert_months)",
        "index|idx_products_list_low_name|CREATE INDEX idx_products_list_low_name ON products (tenant_id, is_deleted, "
        "lower(name_en), sku, barcode, custom_field1, custom_field2, custom_field3, name_ar, is_active, quantity, "
        "low_quantity_threshold) WHERE "
        "low_quantity_threshold > 0 AND quantity < low_quantity_threshold",
        "index|idx_products_list_name|CREATE INDEX idx_products_list_name ON products (tenant_id, is_deleted, lower(name_en))",
        "index|idx_products_list_status|CREATE INDEX idx_products_list_status ON products (tenant_id, is_deleted, is_active, "
        "quantity, "
        "low_quantity_threshold, expiry_date, expiry_alert_months)",
        "index|idx_products_report_name|CREATE INDEX idx_products_report_name ON products (tenant_id, is_deleted, name_en, id, "
        "category_id, purchase_price, quantity, low_quantity_threshold)",
        "index|idx_purchase_invoice_items_invoice|CREATE INDEX idx_purchase_invoice_items_invoice ON purchase_invoice_items "
        "(invoice_id)",
        "index|idx_purchase_invoice_items_product|CREATE INDEX idx_purchase_invoice_items_product ON purchase_invoice_items "
        "(product_id)",
        "index|idx_purchase_invoice_items_unreceived|CREATE INDEX idx_purchase_invoice_items_unreceived ON "
        "purchase_invoice_items (invoice_id) WHERE received_qty = 0 AND quantity > 0",
        "index|idx_purchase_invoices_list_date|CREATE INDEX idx_purchase_invoices_list_date ON purchase_invoices (tenant_id, "
        "invoice_date, payment_status, supplier_id, invoice_number)",
        "index|idx_purchase_invoices_list_order|CREATE INDEX idx_purchase_invoices_list_order ON purchase_invoices (tenant_id, "
        "lower(invoice_number), invoice_date)",
        "index|idx_purchase_invoices_list_status|CREATE INDEX idx_purchase_invoices_list_status ON purchase_invoices (tenant_id, "
        "payment_status, invoice_date)",
        "index|idx_purchase_invoices_report|CREATE INDEX idx_purchase_invoices_report ON purchase_invoices (tenant_id, "
        "invoice_date, supplier_id, warehouse_id, exchange_rate_at_invoice, subtotal, discount_amount, tax_amount, total, "
        "amount_paid)",
        "index|idx_purchase_invoices_supplier|CREATE INDEX idx_purchase_invoices_supplier ON purchase_invoices (tenant_id, "
        "supplier_id, invoice_date)",
        "index|idx_purchase_invoices_warehouse|CREATE INDEX idx_purchase_invoices_warehouse ON purchase_invoices (id, "
        "warehouse_id)",
        "index|idx_purchase_line_nets_down|CREATE INDEX idx_purchase_line_nets_down ON purchase_line_nets (tenant_id, "
        "net, invoice_date)",
        "index|idx_purchase_line_nets_up|CREATE INDEX idx_purchase_line_nets_up ON purchase_line_nets (tenant_id, "
        "net, invoice_date DESC)",
        "index|idx_purchase_returned_pairs_date|CREATE INDEX idx_purchase_returned_pairs_date ON purchase_returned_pairs "
        "(tenant_id, invoice_date)",
        "index|idx_purchase_returns_invoice|CREATE INDEX idx_purchase_returns_invoice ON purchase_returns "
        "(original_invoice_id, status)",
        "index|idx_purchase_returns_list|CREATE INDEX idx_purchase_returns_list ON purchase_returns "
        "(tenant_id, return_date, returned_total)",
        "index|idx_return_items_purchase|CREATE INDEX idx_return_items_purchase ON purchase_return_items (return_id)",
        "index|idx_sale_additional_services_invoice|CREATE INDEX idx_sale_additional_services_invoice ON "
        "sale_additional_services (sale_invoice_id)",
        "index|idx_sales_invoice_figures_cost|CREATE INDEX idx_sales_invoice_figures_cost ON sales_invoice_figures "
        "(tenant_id, round(cost, 6), invoice_id)",
        "index|idx_sales_invoice_figures_customer|CREATE INDEX idx_sales_invoice_figures_customer ON sales_invoice_figures "
        "(tenant_id, customer_id, invoice_id, invoice_date)",
        "index|idx_sales_invoice_figures_line_bounds|CREATE INDEX idx_sales_invoice_figures_line_bounds ON "
        "sales_invoice_figures (tenant_id, invoice_date, customer_id, invoice_id, line_top_name, line_low_name, "
        "line_top_quantity, line_low_quantity, line_top_price, line_low_price, line_top_discount, line_low_discount, "
        "line_top_returned, line_low_returned, line_top_net, line_low_net, invoice_number, line_top_batches, "
        "line_low_batches)",
        "index|idx_sales_invoice_figures_line_low_profit|CREATE INDEX idx_sales_invoice_figures_line_low_profit ON "
        "sales_invoice_figures (tenant_id, line_low_profit, invoice_id, invoice_date, customer_id) WHERE line_low_profit IS NOT NULL",
        "index|idx_sales_invoice_figures_line_top_profit|CREATE INDEX idx_sales_invoice_figures_line_top_profit ON "
        "sales_invoice_figures (tenant_id, line_top_profit, invoice_id, invoice_date, customer_id) WHERE line_top_profit IS NOT NULL",
        "index|idx_sales_invoice_figures_margin|CREATE INDEX idx_sales_invoice_figures_margin ON sales_invoice_figures "
        "(tenant_id, round(CASE WHEN abs(net) > 0.0001 THEN (net - cost) / net * 100.0 ELSE 0 END, 6), invoice_id)",
        "index|idx_sales_invoice_figures_period|CREATE INDEX idx_sales_invoice_figures_period ON sales_invoice_figures "
        "(tenant_id, invoice_date, payment_status, customer_id, sold_by_user_id, net, cost, total, paid, due, "
        "invoice_id)",
        "index|idx_sales_invoice_figures_profit|CREATE INDEX idx_sales_invoice_figures_profit ON sales_invoice_figures "
        "(tenant_id, round(net - cost, 6), invoice_id)",
        "index|idx_sales_invoice_items_invoice|CREATE INDEX idx_sales_invoice_items_invoice ON sales_invoice_items (invoice_id)",
        R"(index|idx_sales_invoices_counter|CREATE INDEX "idx_sales_invoices_counter" ON "sales_invoices" ("tenant_id", (CASE WHEN )"
        R"(instr("invoice_number", '-D-') > 0 AND substr("invoice_number", instr("invoice_number", '-D-') + 3, 1) GLOB '[0-9]' AND )"
        R"(ltrim(substr("invoice_number", instr("invoice_number", '-D-') + 3), '0123456789') GLOB '-*' THEN )"
        R"(CAST(substr("invoice_number", instr("invoice_number", '-D-') + 3) AS INTEGER) END)))",
        "index|idx_sales_invoices_currency_day|CREATE INDEX idx_sales_invoices_currency_day ON sales_invoices (tenant_id, "
        "invoice_date, payment_status, currency_id, total, exchange_rate_at_invoice)",
        "index|idx_sales_invoices_customer|CREATE INDEX idx_sales_invoices_customer ON sales_invoices (tenant_id, customer_id, "
        "invoice_date)",
        "index|idx_sales_invoices_list_date|CREATE INDEX idx_sales_invoices_list_date ON sales_invoices (tenant_id, "
        "invoice_date, payment_status, customer_id, total, exchange_rate_at_invoice, invoice_number)",
        "index|idx_sales_invoices_list_order|CREATE INDEX idx_sales_invoices_list_order ON sales_invoices (tenant_id, "
        "lower(invoice_number), invoice_date)",
        "index|idx_sales_off_line_goods_period|CREATE INDEX idx_sales_off_line_goods_period ON sales_off_line_goods "
        "(tenant_id, invoice_date, customer_id, warehouse_id, product_id, amount, cost)",
        "index|idx_sales_return_items_return|CREATE INDEX idx_sales_return_items_return ON sales_return_items (return_id)",
        "index|idx_sales_returns_day|CREATE INDEX idx_sales_returns_day ON sales_returns (tenant_id, return_date, status)",
        "index|idx_sales_returns_invoice|CREATE INDEX idx_sales_returns_invoice ON sales_returns (original_invoice_id)",
        "index|idx_sales_returns_list|CREATE INDEX idx_sales_returns_list ON sales_returns "
        "(tenant_id, return_date, returned_total, credit_note_no)",
        "index|idx_sales_returns_sequence|CREATE INDEX idx_sales_returns_sequence ON sales_returns (tenant_id, (CASE WHEN "
        "length(substr(\"return_no\", length(rtrim(\"return_no\", '0123456789')) + 1)) BETWEEN 1 AND 18 THEN "
        "CAST(substr(\"return_no\", length(rtrim(\"return_no\", '0123456789')) + 1) AS INTEGER) END))",
        "index|idx_sales_service_rows_order|CREATE INDEX idx_sales_service_rows_order ON sales_service_rows (tenant_id, "
        "invoice_date DESC, sale_invoice_id, sort_order, service_id, customer_id, vendor_id, currency_id)",
        "index|idx_service_invoice_items_invoice|CREATE INDEX idx_service_invoice_items_invoice ON service_invoice_items "
        "(invoice_id)",
        "index|idx_service_invoices_customer|CREATE INDEX idx_service_invoices_customer ON service_invoices (tenant_id, "
        "customer_id)",
        "index|idx_service_invoices_day|CREATE INDEX idx_service_invoices_day ON service_invoices (tenant_id, invoice_date)",
        R"(index|idx_service_invoices_sequence|CREATE INDEX "idx_service_invoices_sequence" ON "service_invoices" ("tenant_id", )"
        R"((CASE WHEN length("invoice_number") - length(rtrim("invoice_number", '0123456789')) BETWEEN 1 AND 18 THEN )"
        R"(CAST(substr("invoice_number", length(rtrim("invoice_number", '0123456789')) + 1) AS INTEGER) ELSE 0 END)))",
        "index|idx_services_list_name|CREATE INDEX idx_services_list_name ON services (tenant_id, is_deleted, name)",
        "index|idx_stock_adjustments_day|CREATE INDEX idx_stock_adjustments_day ON stock_adjustments (tenant_id, "
        "adjustment_type, adjustment_date, total_value_impact)",
        R"(index|idx_stock_adjustments_sequence|CREATE INDEX "idx_stock_adjustments_sequence" ON "stock_adjustments" ("tenant_id", )"
        R"((CASE WHEN length("adjustment_no") - length(rtrim("adjustment_no", '0123456789')) BETWEEN 1 AND 18 THEN )"
        R"(CAST(substr("adjustment_no", length(rtrim("adjustment_no", '0123456789')) + 1) AS INTEGER) ELSE 0 END)))",
        "index|idx_stock_movements_day|CREATE INDEX idx_stock_movements_day ON stock_movements (tenant_id, movement_date, "
        "movement_type)",
        "index|idx_stock_movements_product|CREATE INDEX idx_stock_movements_product ON stock_movements (product_id, "
        "movement_date, created_at)",
        "index|idx_stock_movements_production|CREATE INDEX idx_stock_movements_production ON stock_movements (tenant_id, "
        "movement_date, created_at, qty_delta, unit_cost) WHERE (reference_type LIKE 'production%' OR reference_type LIKE "
        "'auto_production%')",
        "index|idx_stock_movements_production_batch|CREATE INDEX idx_stock_movements_production_batch ON stock_movements "
        "(tenant_id, batch_number, movement_date, created_at, qty_delta, unit_cost) WHERE (reference_type LIKE 'production%' OR "
        "reference_type LIKE 'auto_production%')",
        "index|idx_stock_movements_production_item|CREATE INDEX idx_stock_movements_production_item ON stock_movements "
        "(tenant_id, product_id, movement_date, created_at, qty_delta, unit_cost) WHERE (reference_type LIKE 'production%' OR "
        "reference_type LIKE 'auto_production%')",
        "index|idx_stock_movements_reference|CREATE INDEX idx_stock_movements_reference ON stock_movements (reference_id)",
        "index|idx_stock_out_records_last_purchase|CREATE INDEX idx_stock_out_records_last_purchase ON stock_out_records (tenant_id, "
        "last_purchase, name, outs) WHERE outs > 0",
        "index|idx_stock_out_records_last_sale|CREATE INDEX idx_stock_out_records_last_sale ON stock_out_records (tenant_id, last_sale, "
        "name, outs) WHERE outs > 0",
        "index|idx_stock_product_holdings_unlisted|CREATE INDEX idx_stock_product_holdings_unlisted ON stock_product_holdings "
        "(tenant_id, product_id) WHERE listed = 0",
        "index|idx_sync_records_status|CREATE INDEX idx_sync_records_status ON sync_records (status, created_at)",
        "index|idx_transit_expenses_transit|CREATE INDEX idx_transit_expenses_transit ON transit_expenses (transit_id)",
        "index|idx_transit_items_invoice_costs|CREATE INDEX idx_transit_items_invoice_costs ON transit_items "
        "(purchase_invoice_id, purchase_item_id, transit_id, unit_cost_base, real_unit_cost_base, received_qty_base)",
        "index|idx_translations_value|CREATE INDEX idx_translations_value ON translations (value)",
        "index|idx_warehouse_transfer_items_transfer|CREATE INDEX idx_warehouse_transfer_items_transfer ON "
        "warehouse_transfer_items (transfer_id)",
        "index|idx_warehouse_transfers_from|CREATE INDEX idx_warehouse_transfers_from ON warehouse_transfers "
        "(from_warehouse_id, transfer_date, status)",
        "index|idx_warehouse_transfers_list|CREATE INDEX idx_warehouse_transfers_list ON warehouse_transfers (transfer_date)",
        "index|idx_warehouse_transfers_status|CREATE INDEX idx_warehouse_transfers_status ON warehouse_transfers (status, "
        "transfer_date)",
        "index|idx_warehouse_transfers_to|CREATE INDEX idx_warehouse_transfers_to ON warehouse_transfers (to_warehouse_id, "
        "transfer_date, status, from_warehouse_id)",
        "index|idx_warehouses_list|CREATE INDEX idx_warehouses_list ON warehouses (tenant_id, name_en)",
        "table|account_list_counts|CREATE TABLE account_list_counts (tenant_id TEXT NOT NULL, type TEXT NOT NULL, "
        "is_blocked INTEGER NOT NULL, listed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, type, is_blocked))",
        "table|accounts_search|CREATE VIRTUAL TABLE accounts_search USING fts5(name, phone, email, content = 'accounts', "
        "content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0)",
        "table|accounts_search_config|CREATE TABLE 'accounts_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|accounts_search_data|CREATE TABLE 'accounts_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|accounts_search_idx|CREATE TABLE 'accounts_search_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) WITHOUT ROWID",
        "table|asset_depreciation_buckets|CREATE TABLE asset_depreciation_buckets (tenant_id TEXT NOT NULL, status TEXT "
        "NOT NULL, method TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, cost_cents INTEGER NOT NULL DEFAULT 0, charge_cents "
        "INTEGER NOT NULL DEFAULT 0, accumulated_cents INTEGER NOT NULL DEFAULT 0, book_cents INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tenant_id, status, method)) WITHOUT ROWID",
        "table|asset_depreciation_sums|CREATE TABLE asset_depreciation_sums (tenant_id TEXT NOT NULL, asset_id TEXT NOT "
        "NULL, lines INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, asset_id)) WITHOUT "
        "ROWID",
        "table|asset_maintenance_counts|CREATE TABLE asset_maintenance_counts (tenant_id TEXT NOT NULL, is_deleted TEXT "
        "NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted))",
        "table|asset_maintenance_day_counts|CREATE TABLE asset_maintenance_day_counts (tenant_id TEXT NOT NULL, day "
        "INTEGER NOT NULL, maintenance_type TEXT NOT NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY "
        "KEY (tenant_id, day, maintenance_type, status)) WITHOUT ROWID",
        "table|asset_voucher_cents|CREATE TABLE asset_voucher_cents (voucher_id TEXT NOT NULL PRIMARY KEY, all_lines "
        "INTEGER NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0, cents INTEGER NOT NULL DEFAULT 0, uneven "
        "INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID",
        "table|attendance_span_counts|CREATE TABLE attendance_span_counts (tenant_id TEXT NOT NULL, span INTEGER NOT "
        "NULL, employee_id TEXT NOT NULL, shift_key TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, present INTEGER NOT "
        "NULL DEFAULT 0, late INTEGER NOT NULL DEFAULT 0, absent INTEGER NOT NULL DEFAULT 0, on_leave INTEGER NOT NULL "
        "DEFAULT 0, worked INTEGER NOT NULL DEFAULT 0, worked_present INTEGER NOT NULL DEFAULT 0, worked_late INTEGER "
        "NOT NULL DEFAULT 0, worked_absent INTEGER NOT NULL DEFAULT 0, worked_leave INTEGER NOT NULL DEFAULT 0, marked "
        "INTEGER NOT NULL DEFAULT 0, marked_worked INTEGER NOT NULL DEFAULT 0, late_rows INTEGER NOT NULL DEFAULT 0, "
        "late_in INTEGER NOT NULL DEFAULT 0, late_capped INTEGER NOT NULL DEFAULT 0, early_rows INTEGER NOT NULL DEFAULT "
        "0, early_out INTEGER NOT NULL DEFAULT 0, early_capped INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, span, "
        "employee_id, shift_key))",
        "table|audit_secret_changes|CREATE TABLE audit_secret_changes (entity_table TEXT NOT NULL, record_id TEXT NOT NULL, "
        "field TEXT NOT NULL, PRIMARY KEY (entity_table, record_id, field)) WITHOUT ROWID",
        "table|auto_production_day_counts|CREATE TABLE auto_production_day_counts (tenant_id TEXT NOT NULL, day INTEGER NOT "
        "NULL, currency_key TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, currency_key))",
        "table|auto_production_day_sums|CREATE TABLE auto_production_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
        "currency_key TEXT NOT NULL, runs INTEGER NOT NULL DEFAULT 0, produced REAL NOT NULL DEFAULT 0, raw_cost REAL NOT NULL "
        "DEFAULT 0, real_cost REAL NOT NULL DEFAULT 0, expenses REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, "
        "currency_key))",
        "table|depot_day_sums|CREATE TABLE depot_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, item_id TEXT NOT "
        "NULL, currency_id TEXT NOT NULL, in_count INTEGER NOT NULL DEFAULT 0, in_qty REAL NOT NULL DEFAULT 0.0, in_total REAL "
        "NOT NULL DEFAULT 0.0, in_base REAL NOT NULL DEFAULT 0.0, in_unposted REAL NOT NULL DEFAULT 0.0, out_count INTEGER NOT "
        "NULL DEFAULT 0, out_qty REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, day, item_id, currency_id)) WITHOUT ROWID",
        "table|depot_item_status_counts|CREATE TABLE depot_item_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT "
        "NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted))",
        "table|depot_item_sums|CREATE TABLE depot_item_sums (tenant_id TEXT NOT NULL, item_id TEXT NOT NULL, currency_id TEXT "
        "NOT NULL, in_count INTEGER NOT NULL DEFAULT 0, in_qty REAL NOT NULL DEFAULT 0.0, in_total REAL NOT NULL DEFAULT 0.0, "
        "in_base REAL NOT NULL DEFAULT 0.0, in_unposted REAL NOT NULL DEFAULT 0.0, out_count INTEGER NOT NULL DEFAULT 0, "
        "out_qty REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, item_id, currency_id)) WITHOUT ROWID",
        "table|depot_journal_gaps|CREATE TABLE depot_journal_gaps (reference_type TEXT NOT NULL, record_id TEXT NOT NULL, "
        "PRIMARY KEY (reference_type, record_id)) WITHOUT ROWID",
        "table|employee_advance_counts|CREATE TABLE employee_advance_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT "
        "NULL, department_id TEXT NOT NULL, employee_id TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, "
        "is_deleted, department_id, employee_id))",
        "table|employee_advance_figures|CREATE TABLE employee_advance_figures (tenant_id TEXT NOT NULL, advance_id TEXT NOT NULL, "
        "recoveries INTEGER NOT NULL DEFAULT 0, recovered_cents INTEGER NOT NULL DEFAULT 0, paid_cents INTEGER NOT NULL DEFAULT 0, "
        "posted_rate REAL, PRIMARY KEY (tenant_id, advance_id)) WITHOUT ROWID",
        "table|employee_advance_sums|CREATE TABLE employee_advance_sums (tenant_id TEXT NOT NULL, employee_id TEXT NOT NULL, "
        "due INTEGER NOT NULL, at_today INTEGER NOT NULL, currency_id TEXT NOT NULL, advances INTEGER NOT NULL DEFAULT 0, "
        "amount INTEGER NOT NULL DEFAULT 0, recovered INTEGER NOT NULL DEFAULT 0, owed INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tenant_id, employee_id, due, at_today, currency_id)) WITHOUT ROWID",
        "table|employee_status_counts|CREATE TABLE employee_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT "
        "NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted, status))",
        "table|estimate_day_totals|CREATE TABLE estimate_day_totals (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, status TEXT "
        "NOT NULL, estimates INTEGER NOT NULL DEFAULT 0, base_total REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, day, "
        "status))",
        "table|expense_day_counts|CREATE TABLE expense_day_counts (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
        "expense_type_id TEXT NOT NULL, payment_method TEXT NOT NULL, expenses INTEGER NOT NULL DEFAULT 0, cents INTEGER NOT "
        "NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, expense_type_id, payment_method))",
        "table|expense_journal_lines|CREATE TABLE expense_journal_lines (line_id TEXT NOT NULL PRIMARY KEY, entry_id TEXT NOT "
        "NULL, tenant_id TEXT NOT NULL, entry_date INTEGER NOT NULL, coa_account_id TEXT NOT NULL, expense_type_id TEXT NOT "
        "NULL, amount REAL NOT NULL, line_order INTEGER NOT NULL)",
        "table|expense_pool_sums|CREATE TABLE expense_pool_sums (tenant_id TEXT NOT NULL PRIMARY KEY, expenses INTEGER NOT "
        "NULL DEFAULT 0, overall_cents INTEGER NOT NULL DEFAULT 0, used_cents INTEGER NOT NULL DEFAULT 0)",
        "table|expenses_search|CREATE VIRTUAL TABLE expenses_search USING fts5(notes, employee_name, reference_no, "
        "content = 'expenses_search_text', content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0, detail = 'none')",
        "table|expenses_search_config|CREATE TABLE 'expenses_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|expenses_search_data|CREATE TABLE 'expenses_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|expenses_search_idx|CREATE TABLE 'expenses_search_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) WITHOUT ROWID",
        "table|general_ledger_day_totals|CREATE TABLE general_ledger_day_totals (coa_account_id TEXT NOT NULL, tenant_id TEXT "
        "NOT NULL, day INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, debit REAL NOT NULL DEFAULT 0.0, credit REAL NOT NULL "
        "DEFAULT 0.0, debit_lines INTEGER NOT NULL DEFAULT 0, debit_lines_debit REAL NOT NULL DEFAULT 0.0, debit_lines_credit "
        "REAL NOT NULL DEFAULT 0.0, credit_lines INTEGER NOT NULL DEFAULT 0, credit_lines_debit REAL NOT NULL DEFAULT 0.0, "
        "credit_lines_credit REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (coa_account_id, tenant_id, day))",
        "table|general_ledger_lines|CREATE TABLE general_ledger_lines (line_id TEXT NOT NULL PRIMARY KEY, coa_account_id TEXT "
        "NOT NULL, tenant_id TEXT NOT NULL, entry_date INTEGER NOT NULL, journal_no TEXT NOT NULL, line_order INTEGER NOT NULL, "
        "debit REAL NOT NULL, credit REAL NOT NULL, entry_id TEXT NOT NULL)",
        "table|hr_loan_status_counts|CREATE TABLE hr_loan_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT "
        "NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted, status))",
        "table|imei_search_pieces|CREATE TABLE imei_search_pieces (tenant_id TEXT NOT NULL, status TEXT NOT NULL, piece TEXT "
        "NOT NULL, product_id TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, product_id, status, piece)) "
        "WITHOUT ROWID",
        "table|imei_search_runs|CREATE TABLE imei_search_runs (tenant_id TEXT NOT NULL, piece TEXT NOT NULL, status TEXT NOT "
        "NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, piece, status)) WITHOUT ROWID",
        "table|invoice_day_counts|CREATE TABLE invoice_day_counts (kind TEXT NOT NULL, tenant_id TEXT NOT NULL, day INTEGER NOT "
        "NULL, payment_status TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, base_total REAL NOT NULL DEFAULT 0.0, PRIMARY "
        "KEY (kind, tenant_id, day, payment_status))",
        "table|journal_entry_sides|CREATE TABLE journal_entry_sides (entry_id TEXT NOT NULL PRIMARY KEY, "
        "tenant_id TEXT, entry_date INTEGER, reference_type TEXT, desc_key TEXT NOT NULL DEFAULT '', folds "
        "INTEGER NOT NULL DEFAULT 0, debit_account TEXT, debit_line TEXT, credit_account TEXT, credit_line "
        "TEXT, lines INTEGER NOT NULL DEFAULT 0, shown_debit REAL NOT NULL DEFAULT 0.0, shown_credit REAL "
        "NOT NULL DEFAULT 0.0)",
        "table|journal_side_days|CREATE TABLE journal_side_days (tenant_id TEXT NOT NULL, day INTEGER NOT "
        "NULL, debit_account TEXT NOT NULL, credit_account TEXT NOT NULL, entries INTEGER NOT NULL DEFAULT "
        "0, folds INTEGER NOT NULL DEFAULT 0, shown_debit REAL NOT NULL DEFAULT 0.0, shown_credit REAL NOT "
        "NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, day, debit_account, credit_account))",
        "table|leave_request_status_counts|CREATE TABLE leave_request_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT "
        "NOT NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted, status))",
        "table|ledger_day_totals|CREATE TABLE ledger_day_totals (tenant_id TEXT NOT NULL, coa_account_id TEXT NOT NULL, "
        "day INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0.0, credit REAL NOT NULL DEFAULT 0.0, line_count INTEGER NOT NULL "
        "DEFAULT 0, PRIMARY KEY (tenant_id, coa_account_id, day))",
        "table|overtime_employee_hours|CREATE TABLE overtime_employee_hours (tenant_id TEXT NOT NULL, employee_id TEXT NOT NULL, "
        "entries INTEGER NOT NULL DEFAULT 0, hours REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, employee_id)) WITHOUT ROWID",
        "table|overtime_entry_counts|CREATE TABLE overtime_entry_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT NULL, "
        "n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted))",
        "table|overtime_month_hours|CREATE TABLE overtime_month_hours (tenant_id TEXT NOT NULL, employee_id TEXT NOT NULL, "
        "month INTEGER NOT NULL, entries INTEGER NOT NULL DEFAULT 0, hours REAL NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tenant_id, month, employee_id)) WITHOUT ROWID",
        "table|party_ledger_day_totals|CREATE TABLE party_ledger_day_totals (tenant_id TEXT NOT NULL, entity_type TEXT NOT NULL, "
        "entity_id TEXT NOT NULL, currency_id TEXT NOT NULL, day INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0.0, "
        "credit REAL NOT NULL DEFAULT 0.0, row_count INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tenant_id, entity_type, entity_id, currency_id, day))",
        "table|payroll_employee_counts|CREATE TABLE payroll_employee_counts (tenant_id TEXT NOT NULL, employee_id TEXT NOT "
        "NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, employee_id, status))",
        "table|payroll_period_counts|CREATE TABLE payroll_period_counts (tenant_id TEXT NOT NULL, calendar TEXT NOT NULL, "
        "period_year TEXT NOT NULL, period_month TEXT NOT NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY "
        "KEY (tenant_id, calendar, period_year, period_month, status))",
        "table|payslip_valuations|CREATE TABLE payslip_valuations (tenant_id TEXT NOT NULL, payslip_id TEXT NOT NULL, employee_id TEXT,"
        " calendar TEXT, status TEXT, period_year INTEGER, period_month INTEGER, period_start INTEGER, period_end INTEGER NOT NULL,"
        " paid_date INTEGER, paid_from_account_id TEXT, currency_id TEXT, basic_salary REAL, overtime_amount REAL,"
        " earnings REAL, deductions REAL, advance_recovered REAL, loan_deduction REAL, unpaid_leave_days INTEGER,"
        " paid_on INTEGER, posted_rate REAL, paid_base REAL, PRIMARY KEY (tenant_id, period_end, payslip_id)) WITHOUT ROWID",
        "table|product_imei_status_counts|CREATE TABLE product_imei_status_counts (tenant_id TEXT NOT NULL, status TEXT NOT "
        "NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, status))",
        "table|product_imeis_search|CREATE VIRTUAL TABLE product_imeis_search USING fts5(imei, reference_no, content = "
        "'product_imeis', content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0)",
        "table|product_imeis_search_config|CREATE TABLE 'product_imeis_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|product_imeis_search_data|CREATE TABLE 'product_imeis_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|product_imeis_search_idx|CREATE TABLE 'product_imeis_search_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) "
        "WITHOUT ROWID",
        "table|product_last_moves|CREATE TABLE product_last_moves (product_id TEXT NOT NULL PRIMARY KEY, last_purchase "
        "INTEGER, last_sale INTEGER, last_out INTEGER) WITHOUT ROWID",
        "table|product_search_pieces|CREATE TABLE product_search_pieces (tenant_id TEXT NOT NULL, piece TEXT NOT NULL, "
        "is_active INTEGER NOT NULL, generic INTEGER NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, piece, "
        "is_active, generic)) WITHOUT ROWID",
        "table|product_status_counts|CREATE TABLE product_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT NULL, "
        "is_active TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted, is_active))",
        "table|production_day_runs|CREATE TABLE production_day_runs (tenant_id TEXT NOT NULL, kind INTEGER NOT NULL, "
        "item_key TEXT NOT NULL, day INTEGER NOT NULL, runs INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, kind, "
        "item_key, day)) WITHOUT ROWID",
        "table|production_entry_counts|CREATE TABLE production_entry_counts (tenant_id TEXT NOT NULL, n INTEGER NOT NULL "
        "DEFAULT 0, PRIMARY KEY (tenant_id))",
        "table|production_formula_status_counts|CREATE TABLE production_formula_status_counts (tenant_id TEXT NOT NULL, "
        "is_deleted TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted))",
        "table|production_movement_day_sums|CREATE TABLE production_movement_day_sums (tenant_id TEXT NOT NULL, "
        "day INTEGER NOT NULL, warehouse_key TEXT NOT NULL, product_key TEXT NOT NULL, "
        "direction INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, qty_in REAL NOT NULL DEFAULT 0, qty_out REAL NOT NULL "
        "DEFAULT 0, cost REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, warehouse_key, product_key, direction))",
        "table|production_movement_run_sums|CREATE TABLE production_movement_run_sums (tenant_id TEXT NOT NULL, "
        "day INTEGER NOT NULL, run_key TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, qty_in REAL NOT NULL DEFAULT 0, "
        "qty_out REAL NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, run_key)) WITHOUT ROWID",
        "table|production_output_day_sums|CREATE TABLE production_output_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
        "relation_key TEXT NOT NULL, currency_key TEXT NOT NULL, product_key TEXT NOT NULL, unit_factor REAL NOT NULL, "
        "lines INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, qty_damage REAL NOT NULL DEFAULT 0, "
        "total_cost REAL NOT NULL DEFAULT 0, expenses REAL NOT NULL DEFAULT 0, material_cents REAL NOT NULL DEFAULT 0, "
        "labor_cents REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, relation_key, currency_key, product_key, unit_factor))",
        "table|production_wastage_day_sums|CREATE TABLE production_wastage_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
        "material_key TEXT NOT NULL, unit_factor REAL NOT NULL, damaged REAL NOT NULL, recycled REAL NOT NULL, "
        "lines INTEGER NOT NULL DEFAULT 0, cost_cents REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, material_key, "
        "unit_factor, damaged, recycled))",
        "table|products_search|CREATE VIRTUAL TABLE products_search USING fts5(name_en, name_ar, sku, barcode, custom_field1, "
        "custom_field2, custom_field3, content = 'products', content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0)",
        "table|products_search_config|CREATE TABLE 'products_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|products_search_data|CREATE TABLE 'products_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|products_search_idx|CREATE TABLE 'products_search_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) WITHOUT ROWID",
        "table|profit_day_sums|CREATE TABLE profit_day_sums (tenant_id TEXT NOT NULL, coa_account_id TEXT NOT NULL, "
        "day INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0.0, credit REAL NOT NULL DEFAULT 0.0, line_count INTEGER NOT NULL "
        "DEFAULT 0, PRIMARY KEY (tenant_id, day, coa_account_id))",
        "table|purchase_category_days|CREATE TABLE purchase_category_days (tenant_id TEXT NOT NULL, category_id TEXT "
        "NOT NULL, day INTEGER NOT NULL, every_warehouse INTEGER NOT NULL, warehouse_id TEXT NOT NULL, zone_offset "
        "INTEGER NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, suppliers INTEGER NOT NULL DEFAULT 0, subtotal REAL "
        "NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT "
        "NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, category_id, day, every_warehouse, warehouse_id)) WITHOUT ROWID",
        "table|purchase_category_invoices|CREATE TABLE purchase_category_invoices (tenant_id TEXT NOT NULL, "
        "category_id TEXT NOT NULL, day INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, "
        "warehouse_id TEXT NOT NULL, zone_offset INTEGER NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, subtotal "
        "REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL "
        "NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, category_id, day, has_supplier, supplier_id, warehouse_id)) "
        "WITHOUT ROWID",
        "table|purchase_invoice_day_totals|CREATE TABLE purchase_invoice_day_totals (tenant_id TEXT NOT NULL, "
        "zone_offset INTEGER NOT NULL, day INTEGER NOT NULL, every_warehouse INTEGER NOT NULL, warehouse_id TEXT NOT "
        "NULL, invoices INTEGER NOT NULL DEFAULT 0, suppliers INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL "
        "DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT "
        "0.0, PRIMARY KEY (tenant_id, day, every_warehouse, warehouse_id)) WITHOUT ROWID",
        "table|purchase_line_day_totals|CREATE TABLE purchase_line_day_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER "
        "NOT NULL, day INTEGER NOT NULL, warehouse_id TEXT NOT NULL, has_product INTEGER NOT NULL, category_id TEXT NOT NULL, "
        "lines INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT 0.0, line_total REAL NOT NULL DEFAULT 0.0, "
        "gross REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, day, warehouse_id, "
        "has_product, category_id))",
        "table|purchase_line_nets|CREATE TABLE purchase_line_nets (line_id TEXT NOT NULL PRIMARY KEY, tenant_id TEXT "
        "NOT NULL, invoice_date INTEGER NOT NULL, net REAL) WITHOUT ROWID",
        "table|purchase_product_day_totals|CREATE TABLE purchase_product_day_totals (tenant_id TEXT NOT NULL, zone_offset "
        "INTEGER NOT NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, supplier_id TEXT NOT "
        "NULL, product_id TEXT NOT NULL, name_en TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL "
        "DEFAULT 0.0, amount REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, supplier_id, span, bucket, warehouse_id, "
        "product_id, name_en)) WITHOUT ROWID",
        "table|purchase_product_totals|CREATE TABLE purchase_product_totals (tenant_id TEXT NOT NULL, zone_offset "
        "INTEGER NOT NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, product_id "
        "TEXT NOT NULL, name_en TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT "
        "0.0, amount REAL NOT NULL DEFAULT 0.0, line_total REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT "
        "0.0, PRIMARY KEY (tenant_id, span, bucket, warehouse_id, product_id, name_en)) WITHOUT ROWID",
        "table|purchase_returned_pairs|CREATE TABLE purchase_returned_pairs (invoice_id TEXT NOT NULL, product_id TEXT "
        "NOT NULL, tenant_id TEXT, invoice_date INTEGER, warehouse_id TEXT, supplier_id TEXT, lines INTEGER NOT NULL, "
        "quantity REAL NOT NULL, amount REAL NOT NULL, PRIMARY KEY (invoice_id, product_id)) WITHOUT ROWID",
        "table|purchase_supplier_line_totals|CREATE TABLE purchase_supplier_line_totals (tenant_id TEXT NOT NULL, "
        "zone_offset INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, span INTEGER NOT "
        "NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, has_product INTEGER NOT NULL, category_id TEXT "
        "NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT 0.0, line_total REAL NOT "
        "NULL DEFAULT 0.0, gross REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, PRIMARY KEY "
        "(tenant_id, has_supplier, supplier_id, span, bucket, warehouse_id, has_product, category_id)) WITHOUT ROWID",
        "table|purchase_supplier_products|CREATE TABLE purchase_supplier_products (tenant_id TEXT NOT NULL, "
        "zone_offset INTEGER NOT NULL, span INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT "
        "NULL, product_id TEXT NOT NULL, bucket INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, first_day INTEGER, "
        "last_day INTEGER, PRIMARY KEY (tenant_id, span, has_supplier, supplier_id, product_id, bucket)) WITHOUT ROWID",
        "table|purchase_supplier_totals|CREATE TABLE purchase_supplier_totals (tenant_id TEXT NOT NULL, zone_offset "
        "INTEGER NOT NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id "
        "TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0, discount REAL NOT NULL "
        "DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, paid REAL NOT NULL DEFAULT 0.0, "
        "PRIMARY KEY (tenant_id, span, bucket, has_supplier, supplier_id)) WITHOUT ROWID",
        "table|return_day_counts|CREATE TABLE return_day_counts (kind TEXT NOT NULL, tenant_id TEXT NOT "
        "NULL, day INTEGER NOT NULL, live INTEGER NOT NULL, returns INTEGER NOT NULL DEFAULT 0, "
        "returned_total REAL NOT NULL DEFAULT 0.0, credit_notes INTEGER NOT NULL DEFAULT 0, "
        "credit_note_total REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (kind, tenant_id, day, live))",
        "table|sales_currency_totals|CREATE TABLE sales_currency_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
        "bucket INTEGER NOT NULL, currency_id TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, "
        "rates REAL NOT NULL DEFAULT 0.0, native REAL NOT NULL DEFAULT 0.0, base REAL NOT NULL DEFAULT 0.0, "
        "PRIMARY KEY (tenant_id, span, bucket, currency_id))",
        "table|sales_customer_totals|CREATE TABLE sales_customer_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
        "bucket INTEGER NOT NULL, customer_id TEXT NOT NULL, seller_id TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, "
        "subtotal REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, paid REAL NOT NULL DEFAULT 0.0, "
        "total REAL NOT NULL DEFAULT 0.0, due REAL NOT NULL DEFAULT 0.0, lines INTEGER NOT NULL DEFAULT 0, "
        "gross REAL NOT NULL DEFAULT 0.0, quantity REAL NOT NULL DEFAULT 0.0, movements INTEGER NOT NULL DEFAULT 0, "
        "cost REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL DEFAULT 0, service_sale REAL NOT NULL DEFAULT 0.0, "
        "service_cost REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, span, bucket, customer_id, seller_id))",
        "table|sales_day_slice_sums|CREATE TABLE sales_day_slice_sums (zone_offset INTEGER NOT NULL, tenant_id TEXT NOT NULL, "
        "category_id TEXT NOT NULL, seller_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, day INTEGER NOT NULL, "
        "customers INTEGER NOT NULL DEFAULT 0, invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, "
        "discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, "
        "lines INTEGER NOT NULL DEFAULT 0, gross REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL DEFAULT 0, "
        "service_sale REAL NOT NULL DEFAULT 0.0, service_cost REAL NOT NULL DEFAULT 0.0, "
        "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0, "
        "returns INTEGER NOT NULL DEFAULT 0, returned REAL NOT NULL DEFAULT 0.0, returned_tax REAL NOT NULL DEFAULT 0.0, "
        "PRIMARY KEY (zone_offset, tenant_id, category_id, seller_id, warehouse_id, day)) WITHOUT ROWID",
        "table|sales_day_slice_totals|CREATE TABLE sales_day_slice_totals (zone_offset INTEGER NOT NULL, tenant_id TEXT NOT NULL, "
        "category_id TEXT NOT NULL, day INTEGER NOT NULL, customer_id TEXT NOT NULL, seller_id TEXT NOT NULL, "
        "warehouse_id TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, "
        "discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, "
        "lines INTEGER NOT NULL DEFAULT 0, gross REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL DEFAULT 0, "
        "service_sale REAL NOT NULL DEFAULT 0.0, service_cost REAL NOT NULL DEFAULT 0.0, "
        "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0, "
        "returns INTEGER NOT NULL DEFAULT 0, returned REAL NOT NULL DEFAULT 0.0, returned_tax REAL NOT NULL DEFAULT 0.0, "
        "PRIMARY KEY (zone_offset, tenant_id, category_id, customer_id, day, seller_id, warehouse_id)) WITHOUT ROWID",
        "table|sales_invoice_figures|CREATE TABLE sales_invoice_figures (invoice_id TEXT PRIMARY KEY NOT NULL, "
        "tenant_id TEXT, invoice_date INTEGER, payment_status TEXT, customer_id TEXT, sold_by_user_id TEXT, total "
        "REAL, paid REAL, due REAL, net REAL, cost REAL, line_top_profit REAL, line_low_profit REAL, line_top_name TEXT, "
        "line_low_name TEXT, line_top_quantity REAL, line_low_quantity REAL, line_top_price REAL, line_low_price REAL, "
        "line_top_discount REAL, line_low_discount REAL, line_top_returned REAL, line_low_returned REAL, line_top_net REAL, "
        "line_low_net REAL, invoice_number TEXT, line_top_batches TEXT, line_low_batches TEXT)",
        "table|sales_invoices_search|CREATE VIRTUAL TABLE sales_invoices_search USING fts5(invoice_number, content = "
        "'sales_invoices', content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0, detail = 'none')",
        "table|sales_invoices_search_config|CREATE TABLE 'sales_invoices_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|sales_invoices_search_data|CREATE TABLE 'sales_invoices_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|sales_invoices_search_idx|CREATE TABLE 'sales_invoices_search_idx'(segid, term, pgno, PRIMARY KEY(segid, "
        "term)) WITHOUT ROWID",
        "table|sales_line_pairs|CREATE TABLE sales_line_pairs (invoice_id TEXT NOT NULL, product_id TEXT NOT NULL, "
        "tenant_id TEXT, invoice_date INTEGER, warehouse_id TEXT NOT NULL, walk_in INTEGER NOT NULL, lines INTEGER NOT "
        "NULL, weight REAL NOT NULL, net REAL NOT NULL, returned REAL NOT NULL, cost REAL NOT NULL, PRIMARY KEY "
        "(invoice_id, product_id)) WITHOUT ROWID",
        "table|sales_line_totals|CREATE TABLE sales_line_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
        "bucket INTEGER NOT NULL, product_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, walk_in INTEGER NOT NULL, lines "
        "INTEGER NOT NULL DEFAULT 0, net REAL NOT NULL DEFAULT 0.0, returned REAL NOT NULL DEFAULT 0.0, cost REAL NOT "
        "NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, span, bucket, product_id, warehouse_id, walk_in))",
        "table|sales_off_line_goods|CREATE TABLE sales_off_line_goods (invoice_id TEXT NOT NULL, product_id TEXT NOT NULL, "
        "tenant_id TEXT, invoice_date INTEGER, warehouse_id TEXT, customer_id TEXT, quantity REAL NOT NULL, amount REAL NOT "
        "NULL, cost REAL NOT NULL, batches TEXT, PRIMARY KEY (invoice_id, product_id)) WITHOUT ROWID",
        "table|sales_product_totals|CREATE TABLE sales_product_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
        "bucket INTEGER NOT NULL, product_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
        "quantity REAL NOT NULL DEFAULT 0.0, amount REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, name TEXT, "
        "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0, "
        "PRIMARY KEY (tenant_id, span, bucket, product_id, warehouse_id))",
        "table|sales_service_rows|CREATE TABLE sales_service_rows (sale_invoice_id TEXT NOT NULL, service_id TEXT NOT NULL, "
        "tenant_id TEXT, invoice_date INTEGER, customer_id TEXT, currency_id TEXT, rate REAL, invoice_number TEXT, "
        "vendor_id TEXT, description TEXT, unit_name TEXT, qty REAL, cost REAL, sale_price REAL, owed_cost REAL, "
        "owed_currency_id TEXT, sort_order INTEGER, PRIMARY KEY (sale_invoice_id, service_id)) WITHOUT ROWID",
        "table|schema_marks|CREATE TABLE schema_marks (part TEXT NOT NULL PRIMARY KEY, fingerprint TEXT NOT NULL)",
        "table|service_invoice_search_pieces|CREATE TABLE service_invoice_search_pieces (tenant_id TEXT NOT NULL, piece TEXT NOT "
        "NULL, payment_status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, piece, payment_status)) "
        "WITHOUT ROWID",
        "table|service_invoice_search_waiting|CREATE TABLE service_invoice_search_waiting (tenant_id TEXT NOT NULL, "
        "payment_status TEXT NOT NULL, n INTEGER NOT NULL, invoice_number TEXT)",
        "table|service_invoice_status_counts|CREATE TABLE service_invoice_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT "
        "NOT NULL, payment_status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted, payment_status))",
        "table|service_invoices_search|CREATE VIRTUAL TABLE service_invoices_search USING fts5(invoice_number, content = "
        "'service_invoices_search_text', content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0)",
        "table|service_invoices_search_config|CREATE TABLE 'service_invoices_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|service_invoices_search_data|CREATE TABLE 'service_invoices_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|service_invoices_search_idx|CREATE TABLE 'service_invoices_search_idx'(segid, term, pgno, PRIMARY KEY(segid, "
        "term)) WITHOUT ROWID",
        "table|service_status_counts|CREATE TABLE service_status_counts (tenant_id TEXT NOT NULL, is_deleted TEXT NOT NULL, "
        "n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, is_deleted))",
        "table|shareholder_number_marks|CREATE TABLE shareholder_number_marks (tenant_id TEXT NOT NULL, reference_type TEXT "
        "NOT NULL, placed INTEGER NOT NULL, sequence INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (tenant_id, "
        "reference_type, sequence, placed)) WITHOUT ROWID",
        "table|stock_batch_sums|CREATE TABLE stock_batch_sums (tenant_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, batches "
        "INTEGER NOT NULL DEFAULT 0, lots INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, value REAL NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tenant_id, warehouse_id)) WITHOUT ROWID",
        "table|stock_listed_values|CREATE TABLE stock_listed_values (tenant_id TEXT NOT NULL PRIMARY KEY, products INTEGER NOT "
        "NULL DEFAULT 0, value REAL NOT NULL DEFAULT 0) WITHOUT ROWID",
        "table|stock_month_totals|CREATE TABLE stock_month_totals (tenant_id TEXT NOT NULL, product_id TEXT NOT NULL, "
        "warehouse_id TEXT NOT NULL, movement_type TEXT NOT NULL, month INTEGER NOT NULL, qty REAL NOT NULL DEFAULT 0, moves "
        "INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, product_id, warehouse_id, movement_type, month)) WITHOUT ROWID",
        "table|stock_out_counts|CREATE TABLE stock_out_counts (tenant_id TEXT NOT NULL PRIMARY KEY, products INTEGER NOT NULL "
        "DEFAULT 0, outs INTEGER NOT NULL DEFAULT 0, held INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID",
        "table|stock_out_records|CREATE TABLE stock_out_records (product_id TEXT NOT NULL PRIMARY KEY, tenant_id TEXT NOT NULL, "
        "outs INTEGER NOT NULL DEFAULT 0, held INTEGER NOT NULL DEFAULT 0, name TEXT, last_sale INTEGER, last_purchase INTEGER) "
        "WITHOUT ROWID",
        "table|stock_product_holdings|CREATE TABLE stock_product_holdings (tenant_id TEXT NOT NULL, product_id TEXT NOT NULL, "
        "listed INTEGER NOT NULL DEFAULT 0, moves INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, lots INTEGER NOT NULL "
        "DEFAULT 0, lot_qty REAL NOT NULL DEFAULT 0, lot_value REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, product_id)) "
        "WITHOUT ROWID",
        "table|stock_type_month_sums|CREATE TABLE stock_type_month_sums (tenant_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, "
        "movement_type TEXT NOT NULL, month INTEGER NOT NULL, moves INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, ins "
        "REAL NOT NULL DEFAULT 0, outs REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, warehouse_id, movement_type, month)) "
        "WITHOUT ROWID",
        "table|warehouses_search|CREATE VIRTUAL TABLE warehouses_search USING fts5(name_en, name_ar, content = "
        "'warehouses_search_text', content_rowid = 'rowid', tokenize = 'trigram', columnsize = 0)",
        "table|warehouses_search_config|CREATE TABLE 'warehouses_search_config'(k PRIMARY KEY, v) WITHOUT ROWID",
        "table|warehouses_search_data|CREATE TABLE 'warehouses_search_data'(id INTEGER PRIMARY KEY, block BLOB)",
        "table|warehouses_search_idx|CREATE TABLE 'warehouses_search_idx'(segid, term, pgno, PRIMARY KEY(segid, term)) "
        "WITHOUT ROWID",
        "trigger|account_list_counts_delete|accounts",
        "trigger|account_list_counts_insert|accounts",
        "trigger|account_list_counts_update|accounts",
        "trigger|accounts_search_delete|accounts",
        "trigger|accounts_search_insert|accounts",
        "trigger|accounts_search_update|accounts",
        "trigger|asset_depreciation_buckets_asset_delete|fixed_assets",
        "trigger|asset_depreciation_buckets_asset_insert|fixed_assets",
        "trigger|asset_depreciation_buckets_asset_update|fixed_assets",
        "trigger|asset_depreciation_buckets_charge_delete|asset_depreciation_sums",
        "trigger|asset_depreciation_buckets_charge_insert|asset_depreciation_sums",
        "trigger|asset_depreciation_buckets_charge_update|asset_depreciation_sums",
        "trigger|asset_depreciation_sums_line_delete|asset_voucher_lines",
        "trigger|asset_depreciation_sums_line_insert|asset_voucher_lines",
        "trigger|asset_depreciation_sums_line_update|asset_voucher_lines",
        "trigger|asset_depreciation_sums_voucher_delete|asset_vouchers",
        "trigger|asset_depreciation_sums_voucher_insert|asset_vouchers",
        "trigger|asset_depreciation_sums_voucher_update|asset_vouchers",
        "trigger|asset_maintenance_counts_delete|asset_maintenances",
        "trigger|asset_maintenance_counts_insert|asset_maintenances",
        "trigger|asset_maintenance_counts_update|asset_maintenances",
        "trigger|asset_maintenance_day_counts_delete|asset_maintenances",
        "trigger|asset_maintenance_day_counts_insert|asset_maintenances",
        "trigger|asset_maintenance_day_counts_update|asset_maintenances",
        "trigger|asset_voucher_cents_asset_delete|fixed_assets",
        "trigger|asset_voucher_cents_asset_insert|fixed_assets",
        "trigger|asset_voucher_cents_asset_update|fixed_assets",
        "trigger|asset_voucher_cents_line_delete|asset_voucher_lines",
        "trigger|asset_voucher_cents_line_insert|asset_voucher_lines",
        "trigger|asset_voucher_cents_line_update|asset_voucher_lines",
        "trigger|asset_voucher_cents_voucher_delete|asset_vouchers",
        "trigger|asset_voucher_cents_voucher_insert|asset_vouchers",
        "trigger|asset_voucher_cents_voucher_update|asset_vouchers",
        "trigger|attendance_span_counts_delete|attendance_records",
        "trigger|attendance_span_counts_insert|attendance_records",
        "trigger|attendance_span_counts_shift_delete|shifts",
        "trigger|attendance_span_counts_shift_hours|shifts",
        "trigger|attendance_span_counts_shift_insert|shifts",
        "trigger|attendance_span_counts_shift_update|shifts",
        "trigger|attendance_span_counts_update|attendance_records",
        "trigger|audit_secret_changes_pos_settings|pos_settings",
        "trigger|audit_secret_changes_users|users",
        "trigger|auto_production_day_counts_delete|auto_production_entries",
        "trigger|auto_production_day_counts_insert|auto_production_entries",
        "trigger|auto_production_day_counts_update|auto_production_entries",
        "trigger|auto_production_day_sums_line_delete|auto_production_output_lines",
        "trigger|auto_production_day_sums_line_insert|auto_production_output_lines",
        "trigger|auto_production_day_sums_line_update|auto_production_output_lines",
        "trigger|auto_production_day_sums_run_delete|auto_production_entries",
        "trigger|auto_production_day_sums_run_insert|auto_production_entries",
        "trigger|auto_production_day_sums_run_update|auto_production_entries",
        "trigger|depot_day_sums_in_delete|depot_stock_ins",
        "trigger|depot_day_sums_in_insert|depot_stock_ins",
        "trigger|depot_day_sums_in_update|depot_stock_ins",
        "trigger|depot_day_sums_ledger_delete|currency_ledger_entries",
        "trigger|depot_day_sums_ledger_insert|currency_ledger_entries",
        "trigger|depot_day_sums_ledger_update|currency_ledger_entries",
        "trigger|depot_day_sums_out_delete|depot_stock_outs",
        "trigger|depot_day_sums_out_insert|depot_stock_outs",
        "trigger|depot_day_sums_out_update|depot_stock_outs",
        "trigger|depot_item_status_counts_delete|depot_items",
        "trigger|depot_item_status_counts_insert|depot_items",
        "trigger|depot_item_status_counts_update|depot_items",
        "trigger|depot_item_sums_day_delete|depot_day_sums",
        "trigger|depot_item_sums_day_insert|depot_day_sums",
        "trigger|depot_item_sums_day_update|depot_day_sums",
        "trigger|depot_journal_gaps_entry_delete|journal_entries",
        "trigger|depot_journal_gaps_entry_insert|journal_entries",
        "trigger|depot_journal_gaps_entry_update|journal_entries",
        "trigger|depot_journal_gaps_in_delete|depot_stock_ins",
        "trigger|depot_journal_gaps_in_insert|depot_stock_ins",
        "trigger|depot_journal_gaps_in_update|depot_stock_ins",
        "trigger|depot_journal_gaps_out_delete|depot_stock_outs",
        "trigger|depot_journal_gaps_out_insert|depot_stock_outs",
        "trigger|depot_journal_gaps_out_update|depot_stock_outs",
        "trigger|employee_advance_counts_delete|employee_advances",
        "trigger|employee_advance_counts_insert|employee_advances",
        "trigger|employee_advance_counts_update|employee_advances",
        "trigger|employee_advance_figures_ledger_delete|currency_ledger_entries",
        "trigger|employee_advance_figures_ledger_insert|currency_ledger_entries",
        "trigger|employee_advance_figures_ledger_update|currency_ledger_entries",
        "trigger|employee_advance_figures_payslip_delete|payroll_records",
        "trigger|employee_advance_figures_payslip_insert|payroll_records",
        "trigger|employee_advance_figures_payslip_update|payroll_records",
        "trigger|employee_advance_figures_recovery_delete|employee_advance_recoveries",
        "trigger|employee_advance_figures_recovery_insert|employee_advance_recoveries",
        "trigger|employee_advance_figures_recovery_update|employee_advance_recoveries",
        "trigger|employee_advance_sums_advance_delete|employee_advances",
        "trigger|employee_advance_sums_advance_insert|employee_advances",
        "trigger|employee_advance_sums_advance_update|employee_advances",
        "trigger|employee_advance_sums_figures_delete|employee_advance_figures",
        "trigger|employee_advance_sums_figures_insert|employee_advance_figures",
        "trigger|employee_advance_sums_figures_move|employee_advance_figures",
        "trigger|employee_advance_sums_figures_update|employee_advance_figures",
        "trigger|employee_status_counts_delete|employees",
        "trigger|employee_status_counts_insert|employees",
        "trigger|employee_status_counts_update|employees",
        "trigger|estimate_day_totals_delete|estimates",
        "trigger|estimate_day_totals_insert|estimates",
        "trigger|estimate_day_totals_update|estimates",
        "trigger|expense_day_counts_delete|expenses",
        "trigger|expense_day_counts_insert|expenses",
        "trigger|expense_day_counts_update|expenses",
        "trigger|expense_journal_lines_entry_delete|journal_entries",
        "trigger|expense_journal_lines_entry_insert|journal_entries",
        "trigger|expense_journal_lines_entry_update|journal_entries",
        "trigger|expense_journal_lines_expense_delete|expenses",
        "trigger|expense_journal_lines_expense_insert|expenses",
        "trigger|expense_journal_lines_expense_update|expenses",
        "trigger|expense_journal_lines_line_delete|journal_lines",
        "trigger|expense_journal_lines_line_insert|journal_lines",
        "trigger|expense_journal_lines_line_update|journal_lines",
        "trigger|expense_pool_sums_expense_delete|expenses",
        "trigger|expense_pool_sums_expense_insert|expenses",
        "trigger|expense_pool_sums_expense_update|expenses",
        "trigger|expense_pool_sums_production_delete|auto_production_entries",
        "trigger|expense_pool_sums_production_insert|auto_production_entries",
        "trigger|expense_pool_sums_production_update|auto_production_entries",
        "trigger|expenses_search_delete|expenses",
        "trigger|expenses_search_insert|expenses",
        "trigger|expenses_search_update|expenses",
        "trigger|general_ledger_day_totals_delete|general_ledger_lines",
        "trigger|general_ledger_day_totals_insert|general_ledger_lines",
        "trigger|general_ledger_day_totals_update|general_ledger_lines",
        "trigger|general_ledger_lines_account_delete|coa_accounts",
        "trigger|general_ledger_lines_account_insert|coa_accounts",
        "trigger|general_ledger_lines_account_update|coa_accounts",
        "trigger|general_ledger_lines_entry_delete|journal_entries",
        "trigger|general_ledger_lines_entry_insert|journal_entries",
        "trigger|general_ledger_lines_entry_update|journal_entries",
        "trigger|general_ledger_lines_line_delete|journal_lines",
        "trigger|general_ledger_lines_line_insert|journal_lines",
        "trigger|general_ledger_lines_line_update|journal_lines",
        "trigger|hr_loan_status_counts_delete|hr_loans",
        "trigger|hr_loan_status_counts_insert|hr_loans",
        "trigger|hr_loan_status_counts_update|hr_loans",
        "trigger|imei_search_pieces_delete|product_imeis",
        "trigger|imei_search_pieces_insert|product_imeis",
        "trigger|imei_search_pieces_update|product_imeis",
        "trigger|imei_search_runs_delete|product_imeis",
        "trigger|imei_search_runs_insert|product_imeis",
        "trigger|imei_search_runs_update|product_imeis",
        "trigger|invoice_day_counts_purchase_delete|purchase_invoices",
        "trigger|invoice_day_counts_purchase_insert|purchase_invoices",
        "trigger|invoice_day_counts_purchase_update|purchase_invoices",
        "trigger|invoice_day_counts_sale_delete|sales_invoices",
        "trigger|invoice_day_counts_sale_insert|sales_invoices",
        "trigger|invoice_day_counts_sale_update|sales_invoices",
        "trigger|journal_entry_sides_account_delete|coa_accounts",
        "trigger|journal_entry_sides_account_insert|coa_accounts",
        "trigger|journal_entry_sides_account_update|coa_accounts",
        "trigger|journal_entry_sides_entry_delete|journal_entries",
        "trigger|journal_entry_sides_entry_insert|journal_entries",
        "trigger|journal_entry_sides_entry_update|journal_entries",
        "trigger|journal_entry_sides_line_delete|journal_lines",
        "trigger|journal_entry_sides_line_insert|journal_lines",
        "trigger|journal_entry_sides_line_update|journal_lines",
        "trigger|journal_side_days_delete|journal_entry_sides",
        "trigger|journal_side_days_insert|journal_entry_sides",
        "trigger|journal_side_days_update|journal_entry_sides",
        "trigger|leave_request_status_counts_delete|leave_requests",
        "trigger|leave_request_status_counts_insert|leave_requests",
        "trigger|leave_request_status_counts_update|leave_requests",
        "trigger|ledger_day_totals_entry_delete|journal_entries",
        "trigger|ledger_day_totals_entry_insert|journal_entries",
        "trigger|ledger_day_totals_entry_update|journal_entries",
        "trigger|ledger_day_totals_line_delete|journal_lines",
        "trigger|ledger_day_totals_line_insert|journal_lines",
        "trigger|ledger_day_totals_line_update|journal_lines",
        "trigger|overtime_employee_hours_delete|overtime_entries",
        "trigger|overtime_employee_hours_insert|overtime_entries",
        "trigger|overtime_employee_hours_update|overtime_entries",
        "trigger|overtime_entry_counts_delete|overtime_entries",
        "trigger|overtime_entry_counts_insert|overtime_entries",
        "trigger|overtime_entry_counts_update|overtime_entries",
        "trigger|overtime_month_hours_delete|overtime_entries",
        "trigger|overtime_month_hours_insert|overtime_entries",
        "trigger|overtime_month_hours_update|overtime_entries",
        "trigger|party_ledger_day_totals_delete|currency_ledger_entries",
        "trigger|party_ledger_day_totals_insert|currency_ledger_entries",
        "trigger|party_ledger_day_totals_update|currency_ledger_entries",
        "trigger|payroll_employee_counts_delete|payroll_records",
        "trigger|payroll_employee_counts_insert|payroll_records",
        "trigger|payroll_employee_counts_update|payroll_records",
        "trigger|payroll_period_counts_delete|payroll_records",
        "trigger|payroll_period_counts_insert|payroll_records",
        "trigger|payroll_period_counts_update|payroll_records",
        "trigger|payslip_valuations_line_delete|journal_lines",
        "trigger|payslip_valuations_line_insert|journal_lines",
        "trigger|payslip_valuations_line_update|journal_lines",
        "trigger|payslip_valuations_payment_delete|currency_ledger_entries",
        "trigger|payslip_valuations_payment_insert|currency_ledger_entries",
        "trigger|payslip_valuations_payment_update|currency_ledger_entries",
        "trigger|payslip_valuations_payslip_delete|payroll_records",
        "trigger|payslip_valuations_payslip_insert|payroll_records",
        "trigger|payslip_valuations_payslip_update|payroll_records",
        "trigger|product_imei_status_counts_delete|product_imeis",
        "trigger|product_imei_status_counts_insert|product_imeis",
        "trigger|product_imei_status_counts_update|product_imeis",
        "trigger|product_imeis_search_delete|product_imeis",
        "trigger|product_imeis_search_insert|product_imeis",
        "trigger|product_imeis_search_update|product_imeis",
        "trigger|product_last_moves_delete|stock_movements",
        "trigger|product_last_moves_insert|stock_movements",
        "trigger|product_last_moves_invoice_delete|sales_invoices",
        "trigger|product_last_moves_invoice_insert|sales_invoices",
        "trigger|product_last_moves_invoice_update|sales_invoices",
        "trigger|product_last_moves_update|stock_movements",
        "trigger|product_search_pieces_delete|products",
        "trigger|product_search_pieces_insert|products",
        "trigger|product_search_pieces_update|products",
        "trigger|product_status_counts_delete|products",
        "trigger|product_status_counts_insert|products",
        "trigger|product_status_counts_update|products",
        "trigger|production_day_runs_audit_logs_delete|audit_logs",
        "trigger|production_day_runs_audit_logs_insert|audit_logs",
        "trigger|production_day_runs_audit_logs_update|audit_logs",
        "trigger|production_day_runs_auto_production_entries_delete|auto_production_entries",
        "trigger|production_day_runs_auto_production_entries_insert|auto_production_entries",
        "trigger|production_day_runs_auto_production_entries_update|auto_production_entries",
        "trigger|production_day_runs_auto_production_output_lines_delete|auto_production_output_lines",
        "trigger|production_day_runs_auto_production_output_lines_insert|auto_production_output_lines",
        "trigger|production_day_runs_auto_production_output_lines_update|auto_production_output_lines",
        "trigger|production_day_runs_movement_days_delete|production_movement_run_sums",
        "trigger|production_day_runs_movement_days_insert|production_movement_run_sums",
        "trigger|production_day_runs_movement_days_update|production_movement_run_sums",
        "trigger|production_day_runs_production_entries_delete|production_entries",
        "trigger|production_day_runs_production_entries_insert|production_entries",
        "trigger|production_day_runs_production_entries_update|production_entries",
        "trigger|production_day_runs_production_output_lines_delete|production_output_lines",
        "trigger|production_day_runs_production_output_lines_insert|production_output_lines",
        "trigger|production_day_runs_production_output_lines_update|production_output_lines",
        "trigger|production_day_runs_runless_movement_delete|stock_movements",
        "trigger|production_day_runs_runless_movement_insert|stock_movements",
        "trigger|production_day_runs_runless_movement_update|stock_movements",
        "trigger|production_entry_counts_delete|production_entries",
        "trigger|production_entry_counts_insert|production_entries",
        "trigger|production_entry_counts_update|production_entries",
        "trigger|production_formula_status_counts_delete|production_raw_relations",
        "trigger|production_formula_status_counts_insert|production_raw_relations",
        "trigger|production_formula_status_counts_update|production_raw_relations",
        "trigger|production_movement_day_sums_delete|stock_movements",
        "trigger|production_movement_day_sums_insert|stock_movements",
        "trigger|production_movement_day_sums_update|stock_movements",
        "trigger|production_movement_run_sums_delete|stock_movements",
        "trigger|production_movement_run_sums_insert|stock_movements",
        "trigger|production_movement_run_sums_update|stock_movements",
        "trigger|production_output_day_sums_auto_line_before_delete|auto_production_output_lines",
        "trigger|production_output_day_sums_auto_line_before_insert|auto_production_output_lines",
        "trigger|production_output_day_sums_auto_line_before_update|auto_production_output_lines",
        "trigger|production_output_day_sums_auto_line_delete|auto_production_output_lines",
        "trigger|production_output_day_sums_auto_line_insert|auto_production_output_lines",
        "trigger|production_output_day_sums_auto_line_update|auto_production_output_lines",
        "trigger|production_output_day_sums_auto_run_before_update|auto_production_entries",
        "trigger|production_output_day_sums_auto_run_delete|auto_production_entries",
        "trigger|production_output_day_sums_auto_run_insert|auto_production_entries",
        "trigger|production_output_day_sums_auto_run_update|auto_production_entries",
        "trigger|production_output_day_sums_manual_line_before_delete|production_output_lines",
        "trigger|production_output_day_sums_manual_line_before_insert|production_output_lines",
        "trigger|production_output_day_sums_manual_line_before_update|production_output_lines",
        "trigger|production_output_day_sums_manual_line_delete|production_output_lines",
        "trigger|production_output_day_sums_manual_line_insert|production_output_lines",
        "trigger|production_output_day_sums_manual_line_update|production_output_lines",
        "trigger|production_output_day_sums_manual_run_before_update|production_entries",
        "trigger|production_output_day_sums_manual_run_delete|production_entries",
        "trigger|production_output_day_sums_manual_run_insert|production_entries",
        "trigger|production_output_day_sums_manual_run_update|production_entries",
        "trigger|production_wastage_day_sums_auto_line_delete|auto_production_raw_lines",
        "trigger|production_wastage_day_sums_auto_line_insert|auto_production_raw_lines",
        "trigger|production_wastage_day_sums_auto_line_update|auto_production_raw_lines",
        "trigger|production_wastage_day_sums_auto_run_delete|auto_production_entries",
        "trigger|production_wastage_day_sums_auto_run_insert|auto_production_entries",
        "trigger|production_wastage_day_sums_auto_run_update|auto_production_entries",
        "trigger|production_wastage_day_sums_manual_line_delete|production_raw_lines",
        "trigger|production_wastage_day_sums_manual_line_insert|production_raw_lines",
        "trigger|production_wastage_day_sums_manual_line_update|production_raw_lines",
        "trigger|production_wastage_day_sums_manual_run_delete|production_entries",
        "trigger|production_wastage_day_sums_manual_run_insert|production_entries",
        "trigger|production_wastage_day_sums_manual_run_update|production_entries",
        "trigger|products_search_delete|products",
        "trigger|products_search_insert|products",
        "trigger|products_search_update|products",
        "trigger|profit_day_sums_entry_delete|journal_entries",
        "trigger|profit_day_sums_entry_insert|journal_entries",
        "trigger|profit_day_sums_entry_update|journal_entries",
        "trigger|profit_day_sums_line_delete|journal_lines",
        "trigger|profit_day_sums_line_insert|journal_lines",
        "trigger|profit_day_sums_line_update|journal_lines",
        "trigger|purchase_category_invoices_invoice_delete|purchase_invoices",
        "trigger|purchase_category_invoices_invoice_insert|purchase_invoices",
        "trigger|purchase_category_invoices_invoice_update|purchase_invoices",
        "trigger|purchase_category_invoices_line_delete|purchase_invoice_items",
        "trigger|purchase_category_invoices_line_insert|purchase_invoice_items",
        "trigger|purchase_category_invoices_line_update|purchase_invoice_items",
        "trigger|purchase_category_invoices_product_delete|products",
        "trigger|purchase_category_invoices_product_insert|products",
        "trigger|purchase_category_invoices_product_update|products",
        "trigger|purchase_invoice_day_totals_delete|purchase_invoices",
        "trigger|purchase_invoice_day_totals_insert|purchase_invoices",
        "trigger|purchase_invoice_day_totals_update|purchase_invoices",
        "trigger|purchase_line_day_totals_invoice_delete|purchase_invoices",
        "trigger|purchase_line_day_totals_invoice_insert|purchase_invoices",
        "trigger|purchase_line_day_totals_invoice_update|purchase_invoices",
        "trigger|purchase_line_day_totals_line_delete|purchase_invoice_items",
        "trigger|purchase_line_day_totals_line_insert|purchase_invoice_items",
        "trigger|purchase_line_day_totals_line_update|purchase_invoice_items",
        "trigger|purchase_line_day_totals_product_delete|products",
        "trigger|purchase_line_day_totals_product_insert|products",
        "trigger|purchase_line_day_totals_product_update|products",
        "trigger|purchase_line_nets_invoice_delete|purchase_invoices",
        "trigger|purchase_line_nets_invoice_insert|purchase_invoices",
        "trigger|purchase_line_nets_invoice_update|purchase_invoices",
        "trigger|purchase_line_nets_line_delete|purchase_invoice_items",
        "trigger|purchase_line_nets_line_insert|purchase_invoice_items",
        "trigger|purchase_line_nets_line_update|purchase_invoice_items",
        "trigger|purchase_line_nets_product_delete|products",
        "trigger|purchase_line_nets_product_insert|products",
        "trigger|purchase_line_nets_product_update|products",
        "trigger|purchase_line_nets_return_delete|purchase_returns",
        "trigger|purchase_line_nets_return_insert|purchase_returns",
        "trigger|purchase_line_nets_return_item_delete|purchase_return_items",
        "trigger|purchase_line_nets_return_item_insert|purchase_return_items",
        "trigger|purchase_line_nets_return_item_update|purchase_return_items",
        "trigger|purchase_line_nets_return_update|purchase_returns",
        "trigger|purchase_product_day_totals_invoice_delete|purchase_invoices",
        "trigger|purchase_product_day_totals_invoice_insert|purchase_invoices",
        "trigger|purchase_product_day_totals_invoice_update|purchase_invoices",
        "trigger|purchase_product_day_totals_line_delete|purchase_invoice_items",
        "trigger|purchase_product_day_totals_line_insert|purchase_invoice_items",
        "trigger|purchase_product_day_totals_line_update|purchase_invoice_items",
        "trigger|purchase_product_totals_invoice_delete|purchase_invoices",
        "trigger|purchase_product_totals_invoice_insert|purchase_invoices",
        "trigger|purchase_product_totals_invoice_update|purchase_invoices",
        "trigger|purchase_product_totals_line_delete|purchase_invoice_items",
        "trigger|purchase_product_totals_line_insert|purchase_invoice_items",
        "trigger|purchase_product_totals_line_update|purchase_invoice_items",
        "trigger|purchase_returned_pairs_invoice_delete|purchase_invoices",
        "trigger|purchase_returned_pairs_invoice_insert|purchase_invoices",
        "trigger|purchase_returned_pairs_invoice_update|purchase_invoices",
        "trigger|purchase_returned_pairs_line_delete|purchase_invoice_items",
        "trigger|purchase_returned_pairs_line_insert|purchase_invoice_items",
        "trigger|purchase_returned_pairs_line_update|purchase_invoice_items",
        "trigger|purchase_returned_pairs_return_delete|purchase_returns",
        "trigger|purchase_returned_pairs_return_insert|purchase_returns",
        "trigger|purchase_returned_pairs_return_item_delete|purchase_return_items",
        "trigger|purchase_returned_pairs_return_item_insert|purchase_return_items",
        "trigger|purchase_returned_pairs_return_item_update|purchase_return_items",
        "trigger|purchase_returned_pairs_return_update|purchase_returns",
        "trigger|purchase_supplier_line_totals_invoice_delete|purchase_invoices",
        "trigger|purchase_supplier_line_totals_invoice_insert|purchase_invoices",
        "trigger|purchase_supplier_line_totals_invoice_update|purchase_invoices",
        "trigger|purchase_supplier_line_totals_line_delete|purchase_invoice_items",
        "trigger|purchase_supplier_line_totals_line_insert|purchase_invoice_items",
        "trigger|purchase_supplier_line_totals_line_update|purchase_invoice_items",
        "trigger|purchase_supplier_line_totals_product_delete|products",
        "trigger|purchase_supplier_line_totals_product_insert|products",
        "trigger|purchase_supplier_line_totals_product_update|products",
        "trigger|purchase_supplier_products_invoice_delete|purchase_invoices",
        "trigger|purchase_supplier_products_invoice_insert|purchase_invoices",
        "trigger|purchase_supplier_products_invoice_update|purchase_invoices",
        "trigger|purchase_supplier_products_line_delete|purchase_invoice_items",
        "trigger|purchase_supplier_products_line_insert|purchase_invoice_items",
        "trigger|purchase_supplier_products_line_update|purchase_invoice_items",
        "trigger|purchase_supplier_totals_invoice_delete|purchase_invoices",
        "trigger|purchase_supplier_totals_invoice_insert|purchase_invoices",
        "trigger|purchase_supplier_totals_invoice_update|purchase_invoices",
        "trigger|purchase_supplier_totals_line_delete|purchase_invoice_items",
        "trigger|purchase_supplier_totals_line_insert|purchase_invoice_items",
        "trigger|purchase_supplier_totals_line_update|purchase_invoice_items",
        "trigger|return_day_counts_purchase_delete|purchase_returns",
        "trigger|return_day_counts_purchase_insert|purchase_returns",
        "trigger|return_day_counts_purchase_update|purchase_returns",
        "trigger|return_day_counts_sale_delete|sales_returns",
        "trigger|return_day_counts_sale_insert|sales_returns",
        "trigger|return_day_counts_sale_update|sales_returns",
        "trigger|sales_currency_totals_invoice_delete|sales_invoices",
        "trigger|sales_currency_totals_invoice_insert|sales_invoices",
        "trigger|sales_currency_totals_invoice_update|sales_invoices",
        "trigger|sales_customer_totals_invoice_delete|sales_invoices",
        "trigger|sales_customer_totals_invoice_insert|sales_invoices",
        "trigger|sales_customer_totals_invoice_update|sales_invoices",
        "trigger|sales_customer_totals_line_delete|sales_invoice_items",
        "trigger|sales_customer_totals_line_insert|sales_invoice_items",
        "trigger|sales_customer_totals_line_update|sales_invoice_items",
        "trigger|sales_customer_totals_movement_delete|stock_movements",
        "trigger|sales_customer_totals_movement_insert|stock_movements",
        "trigger|sales_customer_totals_movement_update|stock_movements",
        "trigger|sales_customer_totals_service_delete|sale_additional_services",
        "trigger|sales_customer_totals_service_insert|sale_additional_services",
        "trigger|sales_customer_totals_service_update|sale_additional_services",
        "trigger|sales_day_slice_sums_slice_delete|sales_day_slice_totals",
        "trigger|sales_day_slice_sums_slice_insert|sales_day_slice_totals",
        "trigger|sales_day_slice_sums_slice_update|sales_day_slice_totals",
        "trigger|sales_day_slice_totals_invoice_delete|sales_invoices",
        "trigger|sales_day_slice_totals_invoice_insert|sales_invoices",
        "trigger|sales_day_slice_totals_invoice_update|sales_invoices",
        "trigger|sales_day_slice_totals_line_delete|sales_invoice_items",
        "trigger|sales_day_slice_totals_line_insert|sales_invoice_items",
        "trigger|sales_day_slice_totals_line_update|sales_invoice_items",
        "trigger|sales_day_slice_totals_movement_delete|stock_movements",
        "trigger|sales_day_slice_totals_movement_insert|stock_movements",
        "trigger|sales_day_slice_totals_movement_update|stock_movements",
        "trigger|sales_day_slice_totals_product_delete|products",
        "trigger|sales_day_slice_totals_product_insert|products",
        "trigger|sales_day_slice_totals_product_update|products",
        "trigger|sales_day_slice_totals_return_delete|sales_returns",
        "trigger|sales_day_slice_totals_return_insert|sales_returns",
        "trigger|sales_day_slice_totals_return_seller_delete|sales_invoices",
        "trigger|sales_day_slice_totals_return_seller_insert|sales_invoices",
        "trigger|sales_day_slice_totals_return_seller_update|sales_invoices",
        "trigger|sales_day_slice_totals_return_update|sales_returns",
        "trigger|sales_day_slice_totals_service_delete|sale_additional_services",
        "trigger|sales_day_slice_totals_service_insert|sale_additional_services",
        "trigger|sales_day_slice_totals_service_update|sale_additional_services",
        "trigger|sales_invoice_figures_line_name|sales_invoice_items",
        "trigger|sales_invoice_figures_movement_batch|stock_movements",
        "trigger|sales_invoice_figures_movement_delete|stock_movements",
        "trigger|sales_invoice_figures_movement_insert|stock_movements",
        "trigger|sales_invoice_figures_movement_update|stock_movements",
        "trigger|sales_invoice_figures_pair_delete|sales_line_pairs",
        "trigger|sales_invoice_figures_pair_insert|sales_line_pairs",
        "trigger|sales_invoice_figures_pair_update|sales_line_pairs",
        "trigger|sales_invoice_figures_service_delete|sale_additional_services",
        "trigger|sales_invoice_figures_service_insert|sale_additional_services",
        "trigger|sales_invoice_figures_service_update|sale_additional_services",
        "trigger|sales_invoices_search_delete|sales_invoices",
        "trigger|sales_invoices_search_insert|sales_invoices",
        "trigger|sales_invoices_search_update|sales_invoices",
        "trigger|sales_line_pairs_invoice_delete|sales_invoices",
        "trigger|sales_line_pairs_invoice_insert|sales_invoices",
        "trigger|sales_line_pairs_invoice_update|sales_invoices",
        "trigger|sales_line_pairs_line_delete|sales_invoice_items",
        "trigger|sales_line_pairs_line_insert|sales_invoice_items",
        "trigger|sales_line_pairs_line_update|sales_invoice_items",
        "trigger|sales_line_pairs_movement_delete|stock_movements",
        "trigger|sales_line_pairs_movement_insert|stock_movements",
        "trigger|sales_line_pairs_movement_update|stock_movements",
        "trigger|sales_line_pairs_return_delete|sales_returns",
        "trigger|sales_line_pairs_return_insert|sales_returns",
        "trigger|sales_line_pairs_return_line_delete|sales_return_items",
        "trigger|sales_line_pairs_return_line_insert|sales_return_items",
        "trigger|sales_line_pairs_return_line_update|sales_return_items",
        "trigger|sales_line_pairs_return_update|sales_returns",
        "trigger|sales_line_totals_pair_delete|sales_line_pairs",
        "trigger|sales_line_totals_pair_insert|sales_line_pairs",
        "trigger|sales_line_totals_pair_update|sales_line_pairs",
        "trigger|sales_off_line_goods_invoice_delete|sales_invoices",
        "trigger|sales_off_line_goods_invoice_insert|sales_invoices",
        "trigger|sales_off_line_goods_invoice_update|sales_invoices",
        "trigger|sales_off_line_goods_line_delete|sales_invoice_items",
        "trigger|sales_off_line_goods_line_insert|sales_invoice_items",
        "trigger|sales_off_line_goods_line_update|sales_invoice_items",
        "trigger|sales_off_line_goods_movement_delete|stock_movements",
        "trigger|sales_off_line_goods_movement_insert|stock_movements",
        "trigger|sales_off_line_goods_movement_update|stock_movements",
        "trigger|sales_off_line_goods_return_delete|sales_returns",
        "trigger|sales_off_line_goods_return_insert|sales_returns",
        "trigger|sales_off_line_goods_return_line_delete|sales_return_items",
        "trigger|sales_off_line_goods_return_line_insert|sales_return_items",
        "trigger|sales_off_line_goods_return_line_update|sales_return_items",
        "trigger|sales_off_line_goods_return_update|sales_returns",
        "trigger|sales_product_totals_invoice_delete|sales_invoices",
        "trigger|sales_product_totals_invoice_insert|sales_invoices",
        "trigger|sales_product_totals_invoice_update|sales_invoices",
        "trigger|sales_product_totals_line_delete|sales_invoice_items",
        "trigger|sales_product_totals_line_insert|sales_invoice_items",
        "trigger|sales_product_totals_line_update|sales_invoice_items",
        "trigger|sales_product_totals_movement_delete|stock_movements",
        "trigger|sales_product_totals_movement_insert|stock_movements",
        "trigger|sales_product_totals_movement_update|stock_movements",
        "trigger|sales_service_rows_invoice_delete|sales_invoices",
        "trigger|sales_service_rows_invoice_insert|sales_invoices",
        "trigger|sales_service_rows_invoice_update|sales_invoices",
        "trigger|sales_service_rows_service_delete|sale_additional_services",
        "trigger|sales_service_rows_service_insert|sale_additional_services",
        "trigger|sales_service_rows_service_update|sale_additional_services",
        "trigger|service_invoice_search_pieces_delete|service_invoices",
        "trigger|service_invoice_search_pieces_insert|service_invoices",
        "trigger|service_invoice_search_pieces_update|service_invoices",
        "trigger|service_invoice_status_counts_delete|service_invoices",
        "trigger|service_invoice_status_counts_insert|service_invoices",
        "trigger|service_invoice_status_counts_update|service_invoices",
        "trigger|service_invoices_search_delete|service_invoices",
        "trigger|service_invoices_search_insert|service_invoices",
        "trigger|service_invoices_search_update|service_invoices",
        "trigger|service_status_counts_delete|services",
        "trigger|service_status_counts_insert|services",
        "trigger|service_status_counts_update|services",
        "trigger|shareholder_number_marks_delete|currency_ledger_entries",
        "trigger|shareholder_number_marks_insert|currency_ledger_entries",
        "trigger|shareholder_number_marks_update|currency_ledger_entries",
        "trigger|stock_batch_sums_delete|inventory_lots",
        "trigger|stock_batch_sums_insert|inventory_lots",
        "trigger|stock_batch_sums_update|inventory_lots",
        "trigger|stock_listed_values_delete|stock_product_holdings",
        "trigger|stock_listed_values_insert|stock_product_holdings",
        "trigger|stock_listed_values_update|stock_product_holdings",
        "trigger|stock_month_totals_delete|stock_movements",
        "trigger|stock_month_totals_insert|stock_movements",
        "trigger|stock_month_totals_update|stock_movements",
        "trigger|stock_out_counts_delete|stock_out_records",
        "trigger|stock_out_counts_insert|stock_out_records",
        "trigger|stock_out_counts_update|stock_out_records",
        "trigger|stock_out_records_moves_delete|product_last_moves",
        "trigger|stock_out_records_moves_insert|product_last_moves",
        "trigger|stock_out_records_moves_update|product_last_moves",
        "trigger|stock_out_records_product_delete|products",
        "trigger|stock_out_records_product_insert|products",
        "trigger|stock_out_records_product_update|products",
        "trigger|stock_out_records_stock_delete|product_warehouse_stock",
        "trigger|stock_out_records_stock_insert|product_warehouse_stock",
        "trigger|stock_out_records_stock_update|product_warehouse_stock",
        "trigger|stock_product_holdings_lot_delete|inventory_lots",
        "trigger|stock_product_holdings_lot_insert|inventory_lots",
        "trigger|stock_product_holdings_lot_update|inventory_lots",
        "trigger|stock_product_holdings_move_delete|stock_movements",
        "trigger|stock_product_holdings_move_insert|stock_movements",
        "trigger|stock_product_holdings_move_update|stock_movements",
        "trigger|stock_product_holdings_product_delete|products",
        "trigger|stock_product_holdings_product_insert|products",
        "trigger|stock_product_holdings_product_update|products",
        "trigger|stock_type_month_sums_delete|stock_movements",
        "trigger|stock_type_month_sums_insert|stock_movements",
        "trigger|stock_type_month_sums_update|stock_movements",
        "trigger|warehouses_search_delete|warehouses",
        "trigger|warehouses_search_insert|warehouses",
        "trigger|warehouses_search_update|warehouses",
        "view|expenses_search_text|CREATE VIEW expenses_search_text AS SELECT rowid AS rowid, fold_search(notes) AS notes, "
        "fold_search(employee_name) AS employee_name, fold_search(reference_no) AS reference_no FROM expenses",
        "view|service_invoices_search_text|CREATE VIEW service_invoices_search_text AS SELECT rowid AS rowid, "
        "fold_search(invoice_number) AS invoice_number FROM service_invoices",
        "view|warehouses_search_text|CREATE VIEW warehouses_search_text AS SELECT rowid AS rowid, fold_search(name_en) AS name_en, "
        "fold_search(name_ar) AS name_ar FROM warehouses",
    };
    // Gathers the names of the registry tables so that the loop below can leave them out; their
    // text is already pinned by the golden file. A set is used because every table row of
    // sqlite_master is looked up in it.
    QSet<QString> registered;
    // Taken from the registry and not from the long exclusion list of the first test, so the two
    // tests divide the tables in independent ways. A derived table that was put into the registry
    // by mistake would disappear from the list built here and fail the final comparison, as well
    // as change the counts in the other tests.
    for (const TableInfo* table : AppDatabase::registry())
        registered.insert(table->sqlName);
    // Collects one line of text per remaining object, in the same form and order as the pinned
    // list, so that a single comparison of lists can cover indexes, tables, triggers and views
    // together.
    QStringList local;
    // Rows without sql are the indexes SQLite creates by itself for PRIMARY KEY and UNIQUE
    // constraints; they have no statement to pin. The order is by type and then name in SQLite's
    // default byte-wise comparison, so the pinned list must be sorted that way: index, table,
    // trigger, view. An underscore sorts before the lowercase letters, which is why
    // product_imei_status_counts stands ahead of product_imeis_search. A new entry put in its
    // alphabetical place by another rule makes the test fail although its text is right.
    for (const auto& row : db().customSelect(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS "
                                                            "NOT NULL ORDER BY type, name"))
                               .rows) {
        // Column 0 is the object's kind as SQLite names it: index, table, trigger or view. It is
        // kept in a variable because it is used three times: for leaving out registry tables, as
        // the first part of the line, and for choosing what the last part holds.
        const QString type = row[0].toText();
        // Both conditions are needed. The names alone say nothing about kind, and it is only table
        // definitions that the golden file covers; the indexes and triggers that belong to
        // registry tables have to stay in, as they make up a large part of the pinned list.
        // Virtual tables have the type "table" too, so the search indexes and their helper tables
        // pass through here, none of them being in the registry.
        if (type == QStringLiteral("table") && registered.contains(row[1].toText()))
            continue;
        // Builds "type|name|detail". For a trigger the detail is the table it is attached to, as
        // in "trigger|accounts_search_insert|accounts"; for the others it is the whole stored
        // statement, as in "index|idx_documents_list|CREATE INDEX idx_documents_list ON documents
        // (tenant_id, created_at)". A trigger is therefore pinned by name and table alone, and a
        // change within its body leaves this line as it was, while a changed column in an index or
        // a derived table alters it.
        local.append(type + u'|' + row[1].toText() + u'|'
                     + (type == QStringLiteral("trigger") ? row[2].toText() : row[3].toText()));
    }
    // Equality of the lists covers content, number and order in one go: an object too many, one
    // missing, one renamed or one with different spacing all fail here. The texts of the _config,
    // _data and _idx tables are written by SQLite's FTS5 module and not by the application, so a
    // SQLite release that words them differently would also show up at this point. A deliberate
    // change to an index or derived table is made in the schema and in the pinned list together.
    EXPECT_EQ(local, expected);
}

// Defaults and required columns as the tables state them, read back from bare inserts.
TEST_F(SchemaGoldenTest, BareInsertsReadBackTheDeclaredDefaults)
{
    // One expectation: after an insert that doesn't mention the column, reading it must give this
    // value. The column has to be one that isn't required on insert. A required one would be
    // filled with a placeholder by the loop below, and the test would read back that placeholder
    // instead of a default.
    struct Case {
        // Must be the exact name of a registry table, as it is looked up there; an unknown name
        // stops the test with this text as the message.
        const char* table;
        // Has a second use besides naming the column to read: the placeholder texts, the row's id
        // among them, are made from it. Cases on the same table therefore need different columns
        // to get different ids.
        const char* column;
        // nullptr stands for SQL NULL, expected where an optional column declares no default.
        // Texts, whole numbers and numbers with a decimal point are given as they should come
        // back.
        SqlValue expected;
    };
    // The cases cover the kinds of default in turn: a text, a whole number, a number with a
    // fraction, a flag, and no default at all. Flags and counters are written as 0 or 1 and rates,
    // factors and balances as 0.0 or 1.0, following the kind of value the column holds. Several
    // cases share a table, such as the three for sync_records; each of them inserts a row of its
    // own, so they don't depend on one another or on their order.
    const Case cases[] = {
        {"sync_records", "status", "pending"},
        {"sync_records", "retry_count", 0},
        {"sync_records", "last_error", nullptr},
        {"currencies", "exchange_rate", 1.0},
        {"currencies", "is_active", 1},
        {"warehouse_transfer_items", "unit_factor", 0.0},
        {"purchase_invoices", "payment_status", "paid"},
        {"purchase_invoices", "transit_status", "received"},
        {"purchase_invoices", "warehouse_id", nullptr},
        {"accounts", "balance", 0.0},
        {"accounts", "is_deleted", 0},
        {"departments", "is_deleted", 0},
    };
    // Each round finds the table's description, builds the smallest insert it allows, runs it, and
    // reads one column of the new row. The rows are left in place; the ids keep them apart, for
    // example "x-status" and "x-retry_count" in sync_records.
    for (const Case& c : cases) {
        // Stays null when no registry table has the name, which the assertion after the search
        // relies on to spot a misspelt or removed table.
        const TableInfo* table = nullptr;
        // A plain scan is enough for a dozen cases. It compares the names exactly, including
        // letter case, and runs on to the end after a hit, which makes no difference as long as
        // table names are unique.
        for (const TableInfo* t : AppDatabase::registry())
            if (t->sqlName == QLatin1String(c.table))
                table = t;
        // Has to be an ASSERT, since the lines below follow the pointer. It ends the entire test
        // and not just this round, so a wrong table name also keeps the cases after it from
        // running.
        ASSERT_NE(table, nullptr) << c.table;
        // Only the required columns are given, each with a placeholder of its type.
        QStringList names;
        // Filled in step with the column names: value k belongs to name k. The insert binds by
        // position, so that shared order is the only thing that ties a value to its column.
        SqlArgs values;
        // Walks the columns as the registry describes them, so the insert follows the schema by
        // itself: when a table gains a required column, this loop supplies it and the cases need
        // no change.
        for (const ColumnInfo& column : table->columns) {
            // Leaving the optional columns out of the statement altogether is the point of the
            // test. SQLite applies a DEFAULT only to a column that the insert doesn't name;
            // passing NULL for it explicitly would store NULL, or fail on a NOT NULL column, and
            // the default would never be used.
            if (!column.requiredOnInsert())
                continue;
            // The double quotes make SQLite read the name as an identifier even if it happens to
            // be a keyword. Adding the name and its value in the same pass, after the skip above,
            // keeps both lists equally long.
            names.append(u'"' + column.sqlName + u'"');
            // Text columns get "x-" and the name of the column under test, other types get the
            // number 1. As id is a required text column in these tables, the case for
            // purchase_invoices.payment_status inserts a row whose id is "x-payment_status", which
            // is how the row is found again below. The other required texts of that row carry the
            // same string, which does no harm because only the tested column is read. The next
            // case on the same table has another column and so another id, avoiding a clash on the
            // primary key.
            values.push_back(column.type == LogicalType::Text ? SqlValue(QStringLiteral("x-%1").arg(c.column)) : SqlValue(1));
        }
        // One question mark for each column name, so the number of parameters in the statement
        // equals the number of values bound to it. Two names give "?,?" after joining.
        QStringList marks;
        // Driven by the names rather than by the table's columns, because the optional columns
        // were skipped and the two numbers usually differ.
        for (qsizetype i = 0; i < names.size(); ++i)
            marks.append(QStringLiteral("?"));
        // With required columns id and name in a table t this makes INSERT INTO "t" ("id","name")
        // VALUES (?,?). The three parts are handed to a single arg() call, which fills all the
        // places in one pass; in a chain of calls, a percent sign and digit within an earlier part
        // could be taken for a place to fill. The names have to be put into the text because SQL
        // parameters can stand only for values, and the values themselves are bound.
        db().customStatement(
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table->sqlName, names.join(u','), marks.join(u',')),
            values);
        // Reads the row just inserted by the id it was given, which must be formed in the same way
        // as the text placeholder above; if the two differed, no row would match and the case
        // would be testing an empty result. Taking the value from the database, and not from the
        // registry's description, shows what the engine itself filled in. The query yields one
        // column of at most one row, and scalar() takes that single value.
        const SqlValue read
            = db().customSelect(
                      QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"id\" = ?").arg(QLatin1String(c.column), table->sqlName),
                      {QStringLiteral("x-%1").arg(c.column)})
                  .scalar();
        // For currencies.exchange_rate this expects 1.0 from a row that never mentioned a rate,
        // and for purchase_invoices.warehouse_id it expects NULL. Table and column are added to
        // the message because all cases share this line. An EXPECT is enough here: a wrong default
        // in one case doesn't disturb the rows of the next, so all of them are reported in one
        // run.
        EXPECT_EQ(read, c.expected) << c.table << "." << c.column;
    }

    // Leaving out a required column is refused by the engine too, not only by validation.
    EXPECT_THROW(db().customStatement(QStringLiteral("INSERT INTO currencies (id) VALUES ('bare')")), DatabaseException);
}

} // namespace
