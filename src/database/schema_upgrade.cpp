/*
 * Brings an older business file up to the current schema by walking a fixed list of steps and
 * applying those numbered above the file's version. A file at version 15 or below is not walked:
 * its registry tables are dropped and made anew. The steps take table and column definitions from
 * the generated registry, so they build today's form of a table, not the form it had at that
 * version. A failure in a step or in the rebuild comes out as one exception type that carries the
 * step's label. The stock backfill that step 18 needs stands at the end.
 */
#include "database/schema_upgrade.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "database/sales_line_kept_totals.h"

#include <QHash>

#include <initializer_list>
#include <vector>

namespace {
namespace schema_upgrade {

// Throws for a name the registry lacks, so a misspelt or since removed table in a step stops the
// upgrade; upgradeSchema then reports it under that step's label.
const TableInfo& tableNamed(const QString& name)
{
    // Built on the first call and kept. It holds pointers into the registry, not copies, so the
    // registry's tables must outlive it.
    static const QHash<QString, const TableInfo*> byName = [] {
        QHash<QString, const TableInfo*> map;
        for (const TableInfo* table : GeneratedDatabase::registry())
            map.insert(table->sqlName, table);
        return map;
    }();
    // value() gives a null pointer for a name that is not in the map.
    const TableInfo* table = byName.value(name);
    if (!table)
        throw std::logic_error("unknown table " + name.toStdString());
    return *table;
}

// A table that already exists stays as it is; a new one gets every current column, so the
// later steps that add to it find their columns there.
void create(AppDatabase& db, std::initializer_list<const char*> tables)
{
    // Read once before the loop, so tables made during this call are not seen by it; a name must
    // stand only once in a list.
    const QSet<QString> onDisk = db.tablesOnDisk();
    for (const char* name : tables) {
        const TableInfo& table = tableNamed(QString::fromLatin1(name));
        if (!onDisk.contains(table.sqlName))
            db.createTable(table);
    }
}

// The table must be on disk by now, either from the old file or from a step earlier in the list.
// The column must still be in the registry, as its definition is taken from there.
void add(AppDatabase& db, const char* table, std::initializer_list<const char*> columns)
{
    const TableInfo& info = tableNamed(QString::fromLatin1(table));
    for (const char* column : columns)
        db.addColumnIfMissing(info, QString::fromLatin1(column));
}

// For fixed statements without parameters. The text is read as Latin-1, so a literal with UTF-8
// characters beyond ASCII would be stored garbled.
void run(AppDatabase& db, const char* sql)
{
    db.executor().execute(QString::fromLatin1(sql));
}

// Runs for files at version 16 alone, since lower ones are rebuilt and higher ones are past step
// 17. Each UPDATE matches the old word only, so rows already renamed stay as they are.
void renameSupplierToVendor(AppDatabase& db)
{
    run(db, "UPDATE accounts SET type = 'vendor' WHERE type = 'supplier'");
    run(db, "UPDATE currency_balances SET entity_type = 'vendor' WHERE entity_type = 'supplier'");
    // Needs its own statement: the comparison above is for the whole value, so 'supplier_credit'
    // is not caught by 'supplier'.
    run(db, "UPDATE currency_balances SET entity_type = 'vendor_credit' WHERE entity_type = 'supplier_credit'");
    run(db, "UPDATE currency_ledger_entries SET entity_type = 'vendor' WHERE entity_type = 'supplier'");
    run(db, "UPDATE currency_running_balances SET entity_type = 'vendor' WHERE entity_type = 'supplier'");
}

void createLanguageTables(AppDatabase& db)
{
    QSet<QString> present;
    // Asks for each table by name, so a file that already holds one of the two gets just the
    // other, and the rows of the present one stay.
    const SqlResult names = db.customSelect(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name IN ('languages','translations')"));
    for (const auto& row : names.rows)
        present.insert(row.front().toText());
    for (const char* name : {"languages", "translations"}) {
        if (!present.contains(QString::fromLatin1(name)))
            db.createTable(tableNamed(QString::fromLatin1(name)));
    }
}

void createWhenAbsent(AppDatabase& db, const char* table)
{
    // A table in SQLite has at least one column, so an empty column list is taken to mean that the
    // table is not there.
    if (db.columnsOnDisk(QString::fromLatin1(table)).isEmpty())
        db.createTable(tableNamed(QString::fromLatin1(table)));
}

// One upgrade step. The number is compared with the file's version and may occur twice; the label
// is what the progress callback and the exception show. The function is a plain pointer, so a
// step's lambda can capture nothing and gets all it needs from db.
struct Step {
    int number;
    const char* label;
    void (*apply)(AppDatabase& db);
};

// The fixed order: 17 to 80 ascending, then the later steps as they were released.
const std::vector<Step>& steps()
{
    // The order matters beyond the numbers: a step that adds columns must come after the one that
    // makes its table. Not every version has a step: a file at 43 takes up at 46, as 44 and 45
    // changed nothing here.
    static const std::vector<Step> all = {
        {17, "17", renameSupplierToVendor},
        {18, "18",
         [](AppDatabase& db) {
             create(db, {"inventory_lots", "stock_movements"});
             add(db, "sales_invoice_items", {"unit_id", "unit_factor"});
             add(db, "purchase_invoice_items", {"unit_id", "unit_factor"});
             // Comes after the two tables are made, because it writes the opening lots and
             // movements into them.
             db.backfillOpeningInventoryLots();
         }},
        {19, "19",
         [](AppDatabase& db) {
             create(db, {"payment_splits"});
             add(db, "sales_invoices", {"discount_type", "tax_amount"});
             add(db, "purchase_invoices", {"discount_type", "tax_amount"});
             add(db, "sales_invoice_items", {"tax_percent", "tax_amount"});
             add(db, "purchase_invoice_items", {"tax_percent", "tax_amount"});
             add(db, "sales_returns",
                 {"warehouse_id", "returned_tax", "exchange_tax", "credit_note_no", "credit_amount", "currency_id",
                  "exchange_rate_at_return"});
             add(db, "sales_return_items", {"unit_id", "unit_factor", "tax_percent", "tax_amount"});
         }},
        {20, "20", [](AppDatabase& db) { add(db, "products", {"product_type"}); }},
        {21, "21",
         [](AppDatabase& db) {
             add(db, "cash_flow", {"currency_id", "exchange_rate_at_entry"});
         }},
        {22, "22",
         [](AppDatabase& db) {
             add(db, "estimates", {"currency_id", "exchange_rate_at_estimate"});
         }},
        {23, "23",
         [](AppDatabase& db) {
             create(db, {"account_groups", "account_group_names"});
             add(db, "accounts", {"group_id"});
         }},
        {24, "24",
         [](AppDatabase& db) {
             add(db, "journal_lines", {"currency_id", "exchange_rate_at_entry", "original_amount"});
         }},
        {25, "25", [](AppDatabase& db) { create(db, {"reminders"}); }},
        {26, "26", createLanguageTables},
        {27, "27",
         [](AppDatabase& db) {
             // A file from before 18 got inventory_lots with this column when step 18 made the
             // table, so here the column is already present. A file at 18 to 26 has the table and
             // may lack the column.
             add(db, "inventory_lots", {"batch_number"});
             create(db, {"production_entries", "production_raw_lines", "production_output_lines"});
         }},
        {28, "28",
         [](AppDatabase& db) {
             add(db, "products", {"expiry_date", "expiry_alert_months", "details"});
         }},
        {29, "29",
         [](AppDatabase& db) {
             add(db, "products", {"brand_id", "manufacturer_id"});
         }},
        {30, "30", [](AppDatabase& db) { add(db, "sales_invoice_items", {"warehouse_id"}); }},
        {31, "31", [](AppDatabase& db) { add(db, "purchase_invoice_items", {"warehouse_id"}); }},
        {32, "32", [](AppDatabase& db) { add(db, "products", {"is_active"}); }},
        {33, "33",
         [](AppDatabase& db) {
             add(db, "journal_entries", {"created_by", "updated_at", "updated_by", "is_verified", "verified_at", "verified_by"});
         }},
        {34, "34",
         [](AppDatabase& db) {
             add(db, "accounts", {"is_pinned", "is_blocked", "is_locked"});
             create(db, {"account_attachments"});
         }},
        {35, "35",
         [](AppDatabase& db) {
             add(db, "estimate_items", {"unit_id", "unit_factor"});
         }},
        {36, "36",
         [](AppDatabase& db) {
             add(db, "sales_invoices", {"is_edited", "edited_by_user_id"});
         }},
        {37, "37",
         [](AppDatabase& db) {
             add(db, "purchase_invoices", {"is_edited", "edited_by_user_id"});
         }},
        {38, "38",
         [](AppDatabase& db) {
             create(db, {"stock_adjustments", "stock_adjustment_items"});
         }},
        {39, "39", [](AppDatabase& db) { add(db, "estimate_items", {"warehouse_id"}); }},
        {40, "40", [](AppDatabase& db) { add(db, "sales_invoices", {"cash_account_id"}); }},
        {41, "41",
         [](AppDatabase& db) {
             add(db, "purchase_invoices", {"cash_account_id"});
             add(db, "expenses", {"cash_account_id"});
         }},
        {42, "42", [](AppDatabase& db) { add(db, "sales_invoices", {"sold_by_user_id"}); }},
        {43, "43",
         [](AppDatabase& db) {
             add(db, "users", {"pin_hash", "pin_failed_attempts", "pin_locked_until"});
         }},
        {46, "46",
         [](AppDatabase& db) {
             create(db, {"production_raw_relations", "production_relation_raw_items", "production_relation_output_items"});
         }},
        {47, "47",
         [](AppDatabase& db) {
             create(db, {"auto_production_entries", "auto_production_raw_lines", "auto_production_output_lines"});
         }},
        {48, "48",
         [](AppDatabase& db) {
             // The tables come from step 46, so these columns matter to files at 46 or 47; for
             // older files that step has just made the tables with them.
             add(db, "production_raw_relations", {"primary_cost"});
             add(db, "production_relation_raw_items", {"cost"});
             add(db, "production_relation_output_items", {"cost"});
         }},
        {51, "51",
         [](AppDatabase& db) {
             // The columns must be there before the two updates below write to them.
             add(db, "purchase_invoices", {"transit_status"});
             add(db, "purchase_invoice_items", {"received_qty"});
             create(db, {"transits", "transit_items", "transit_expenses"});
             // Purchases entered before transit was tracked count as fully arrived. There is no
             // WHERE, so every invoice is set; run on a file that already tracks transit, it would
             // mark goods still under way as received.
             run(db, "UPDATE purchase_invoices SET transit_status = 'received'");
             // A line of 12 gets received_qty 12, which leaves nothing of it outstanding.
             run(db, "UPDATE purchase_invoice_items SET received_qty = quantity");
         }},
        {52, "52",
         [](AppDatabase& db) {
             add(db, "transit_items", {"prior_purchase_price", "prior_selling_price"});
         }},
        {53, "53", [](AppDatabase& db) { create(db, {"fiscal_years"}); }},
        {54, "54", [](AppDatabase& db) { add(db, "production_raw_relations", {"name"}); }},
        {55, "55", [](AppDatabase& db) { db.dedupeCoaAccounts(); }},
        {56, "56",
         [](AppDatabase& db) {
             create(db, {"depot_items", "depot_stock_ins", "depot_stock_outs"});
         }},
        {57, "57",
         [](AppDatabase& db) {
             add(db, "inventory_lots", {"expiry_date"});
             add(db, "stock_movements", {"batch_number"});
         }},
        {58, "58",
         [](AppDatabase& db) {
             add(db, "purchase_returns", {"currency_id", "exchange_rate_at_return"});
         }},
        {59, "59", [](AppDatabase& db) { add(db, "sales_invoice_items", {"batch_number"}); }},
        {60, "60",
         [](AppDatabase& db) {
             add(db, "products", {"custom_field1", "custom_field2", "custom_field3"});
         }},
        {61, "61",
         [](AppDatabase& db) {
             add(db, "products", {"track_imei"});
             add(db, "sales_invoice_items", {"imei_numbers"});
             create(db, {"product_imeis"});
         }},
        {62, "62", [](AppDatabase& db) { add(db, "accounts", {"is_system"}); }},
        {63, "63",
         [](AppDatabase& db) {
             create(db, {"document_categories", "documents", "document_files"});
         }},
        {64, "64",
         [](AppDatabase& db) {
             create(db, {"audit_logs", "login_activities"});
         }},
        {65, "65", [](AppDatabase& db) { create(db, {"departments"}); }},
        {66, "66", [](AppDatabase& db) { create(db, {"designations"}); }},
        {67, "67", [](AppDatabase& db) { create(db, {"shifts"}); }},
        {68, "68", [](AppDatabase& db) { create(db, {"employees"}); }},
        {69, "69", [](AppDatabase& db) { create(db, {"attendance_records"}); }},
        {70, "70", [](AppDatabase& db) { create(db, {"payroll_records"}); }},
        {71, "71", [](AppDatabase& db) { add(db, "payroll_records", {"paid_from_account_id"}); }},
        {72, "72",
         [](AppDatabase& db) {
             create(db, {"leave_types", "leave_requests"});
         }},
        {73, "73", [](AppDatabase& db) { add(db, "payroll_records", {"unpaid_leave_days"}); }},
        {74, "74", [](AppDatabase& db) { add(db, "payroll_records", {"overtime_minutes"}); }},
        {75, "75",
         [](AppDatabase& db) {
             create(db, {"overtime_entries"});
             // Files below 70 had payroll_records made whole by step 70, so this and the other
             // payroll columns added by later steps matter to files that already held the table.
             add(db, "payroll_records", {"overtime_amount"});
         }},
        {76, "76", [](AppDatabase& db) { create(db, {"fixed_asset_categories"}); }},
        {77, "77", [](AppDatabase& db) { create(db, {"fixed_assets"}); }},
        {78, "78",
         [](AppDatabase& db) {
             create(db, {"asset_vouchers", "asset_voucher_lines"});
         }},
        {79, "79", [](AppDatabase& db) { create(db, {"asset_maintenances"}); }},
        {80, "80", [](AppDatabase& db) { add(db, "asset_maintenances", {"vendor_account_id"}); }},
        {87, "87", [](AppDatabase& db) { create(db, {"sale_additional_services"}); }},
        {92, "92",
         [](AppDatabase& db) {
             add(db, "warehouse_transfer_items", {"unit_id", "unit_factor"});
         }},
        {91, "91",
         [](AppDatabase& db) {
             // The six tables come from steps 27, 46 and 47, which stand earlier in the list, so
             // each is on disk when its columns are added.
             for (const char* table :
                  {"production_raw_lines", "production_output_lines", "production_relation_raw_items",
                   "production_relation_output_items", "auto_production_raw_lines", "auto_production_output_lines"})
                 add(db, table, {"unit_id", "unit_factor"});
             add(db, "production_raw_relations", {"primary_unit_id", "primary_unit_factor"});
         }},
        {90, "90",
         [](AppDatabase& db) {
             add(db, "employees", {"tax_type", "tax_value"});
             add(db, "payroll_records", {"tax_deduction"});
             createWhenAbsent(db, "salary_tax_payments");
         }},
        {89, "89", [](AppDatabase& db) { createWhenAbsent(db, "roles"); }},
        {88, "88",
         [](AppDatabase& db) {
             // Step 87 stands before this one although the numbers run downwards here, so a file
             // that lacked the table has it by now.
             add(db, "sale_additional_services", {"currency_id", "entry_cost", "entry_sale_price"});
         }},
        {86, "86",
         [](AppDatabase& db) {
             // Added before the update that fills cost_percent with the line's share of its
             // entry's raw cost: a total_cost of 250 against a total_raw_cost of 1000 gives 250 *
             // 100.0 / 1000 = 25. The 100.0 keeps the division from being cut to whole numbers,
             // and an entry with no raw cost gives 0. Lines that already hold another percentage
             // are left alone.
             add(db, "production_output_lines", {"cost_percent", "expenses"});
             // A line whose entry is gone gets 0 rather than a NULL the column refuses.
             run(db,
                 "UPDATE production_output_lines SET cost_percent = COALESCE(("
                 "SELECT CASE WHEN e.total_raw_cost > 0 THEN production_output_lines.total_cost * 100.0 / "
                 "e.total_raw_cost ELSE 0 END FROM production_entries e "
                 "WHERE e.id = production_output_lines.production_entry_id), 0) WHERE cost_percent = 0");
         }},
        {85, "85 (first)",
         [](AppDatabase& db) {
             // Two steps carry the number 85, and a file below 85 runs both; their labels tell
             // them apart in progress and in errors.
             create(db, {"employee_advances", "employee_advance_recoveries"});
             add(db, "payroll_records", {"advance_recovered"});
         }},
        {85, "85 (second)",
         [](AppDatabase& db) {
             add(db, "production_output_lines", {"qty_damage", "damage_cost"});
             add(db, "auto_production_output_lines", {"qty_damage", "damage_cost"});
         }},
        {84, "84",
         [](AppDatabase& db) {
             create(db, {"hr_loans", "hr_loan_repayments", "hr_loan_attachments"});
             add(db, "payroll_records", {"loan_deduction"});
         }},
        {83, "83",
         [](AppDatabase& db) {
             create(db, {"services", "service_invoices", "service_invoice_items"});
         }},
        {82, "82",
         [](AppDatabase& db) {
             add(db, "asset_vouchers", {"vendor_account_id", "currency_id", "exchange_rate"});
             // Existing records are then numbered per tenant by date, with the id settling equal
             // dates so that no two share a place. The third record counts 3 rows up to and
             // including itself; '000000' || 3 is '0000003', its last six characters are '000003',
             // and the number becomes MT-000003. The count does not read maintenance_no, so the
             // order in which rows are updated does not matter.
             add(db, "asset_maintenances", {"maintenance_no"});
             run(db,
                 "UPDATE asset_maintenances SET maintenance_no = 'MT-' || substr('000000' || ("
                 "SELECT count(*) FROM asset_maintenances other WHERE other.tenant_id = asset_maintenances.tenant_id "
                 "AND (other.maintenance_date < asset_maintenances.maintenance_date OR "
                 "(other.maintenance_date = asset_maintenances.maintenance_date AND other.id <= asset_maintenances.id))"
                 "), -6, 6) WHERE maintenance_no IS NULL");
         }},
        {81, "81", [](AppDatabase& db) { db.repairReceivedQty(); }},
    };
    return all;
}

// Discards the rows of every registry table. Tables that the registry does not name are not
// touched.
void rebuild(AppDatabase& db)
{
    // All tables are dropped before the first is made, so no new table stands beside one in the
    // old form.
    for (const TableInfo* table : GeneratedDatabase::registry())
        db.dropTable(table->sqlName);
    for (const TableInfo* table : GeneratedDatabase::registry())
        db.createTable(*table);
}

} // namespace schema_upgrade
} // namespace

// The version is filled in first, then step and cause in a single pass, so a percent sign followed
// by a digit in the cause is not taken for a placeholder. For version 41 failing at 42 the text
// reads "from version 41 failed at step 42:" and then the cause.
SchemaUpgradeException::SchemaUpgradeException(const QString& step, int fromVersion, const QString& cause)
    : std::runtime_error(QStringLiteral("Upgrading the business file from version %1 failed at step %2: %3")
                             .arg(fromVersion)
                             .arg(step, cause)
                             .toStdString())
    , m_step(step)
{
}

// Names both versions in the message, so whoever reads it can tell how far apart the file and the
// program are.
NewerSchemaException::NewerSchemaException(int storedVersion)
    : std::runtime_error(QStringLiteral("This business file was saved by a newer version of the program (schema "
                                        "version %1, this program knows up to %2). Update the program to open it.")
                             .arg(storedVersion)
                             .arg(AppDatabase::kSchemaVersion)
                             .toStdString())
{
}

// Opens no transaction and stores no version number itself: the steps done before a failure are
// the caller's to undo, and the new version is the caller's to record. onStep may be empty;
// otherwise it is called before each step that runs.
void upgradeSchema(AppDatabase& db, int fromVersion, const std::function<void(const QString& step)>& onStep)
{
    using namespace schema_upgrade;
    // Tested before anything is dropped, so a file from a newer program is refused unchanged.
    if (fromVersion > AppDatabase::kSchemaVersion)
        throw NewerSchemaException(fromVersion);
    // The sales totals' triggers read tables an older file may lack; the open makes them again
    // and counts the totals afresh once the steps are done.
    dropSalesKeptTotalsTriggers(db);
    // Both sets of triggers go before the version is looked at, so the rebuild and the steps alike
    // write without setting them off. A failure here is outside the try blocks and comes out as it
    // was thrown.
    dropSalesLineKeptTotalsTriggers(db);
    // The first step is 17, so 16 is the lowest version that is walked step by step.
    if (fromVersion <= 15) {
        if (onStep)
            onStep(QStringLiteral("rebuild"));
        try {
            rebuild(db);
        } catch (const std::exception& error) {
            throw SchemaUpgradeException(QStringLiteral("rebuild"), fromVersion, QString::fromUtf8(error.what()));
        }
        // The new tables already have every current column and hold no rows, so no step has
        // anything left to do.
        return;
    }
    for (const Step& step : steps()) {
        // Skips this step and goes on instead of stopping, because the list is not sorted to its
        // end: a file at 90 passes over all steps up to 80 and 87, runs 92 and 91, then passes
        // over 90 down to 81.
        if (fromVersion >= step.number)
            continue;
        const QString label = QString::fromLatin1(step.label);
        // Told before the work starts, so the last label a listener heard is the step that was
        // under way when something failed.
        if (onStep)
            onStep(label);
        try {
            step.apply(db);
        } catch (const std::exception& error) {
            // The cause is read as UTF-8, the encoding toStdString() writes, so names in it
            // survive the wrapping.
            throw SchemaUpgradeException(label, fromVersion, QString::fromUtf8(error.what()));
        }
    }
    logDebug("Upgrade", QStringLiteral("upgraded the schema from version %1").arg(fromVersion));
}

// Turns plain quantities into opening lots, then derives the quantities from the lots again, so
// each statement needs those before it. The first makes a lot for every positive warehouse stock,
// at the product's purchase price. Take a product with quantity 10, of which 4 are in warehouse A
// (the default) and 3 in B: it gets lots of 4 and 3 here, and the statements below carry on from
// there.
void AppDatabase::backfillOpeningInventoryLots()
{
    using namespace schema_upgrade;
    // Six statements over every tenant; the ids are 32 hex digits, as earlier releases wrote.
    run(*this,
        "INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
        "received_at, reference_type, reference_id, created_at) "
        "SELECT lower(hex(randomblob(16))), p.tenant_id, s.product_id, s.warehouse_id, s.quantity, "
        "p.purchase_price, s.updated_at, 'opening', NULL, CAST(strftime('%s', 'now') AS INTEGER) "
        "FROM product_warehouse_stock s JOIN products p ON p.id = s.product_id WHERE s.quantity > 0");
    // Gives the part of a product's quantity that no warehouse accounts for a lot in the default
    // warehouse, or in the oldest if none is default: 10 - (4 + 3) = 3 goes to A. A remainder of
    // zero or less makes no lot. The EXISTS test passes over tenants without a warehouse, for whom
    // the subquery would give NULL.
    run(*this,
        "INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
        "received_at, reference_type, reference_id, created_at) "
        "SELECT lower(hex(randomblob(16))), p.tenant_id, p.id, "
        "(SELECT w.id FROM warehouses w WHERE w.tenant_id = p.tenant_id "
        "ORDER BY w.is_default DESC, w.created_at ASC LIMIT 1), "
        "p.quantity - COALESCE((SELECT SUM(s.quantity) FROM product_warehouse_stock s WHERE s.product_id = p.id), 0), "
        "p.purchase_price, CAST(strftime('%s', 'now') AS INTEGER), 'opening', NULL, "
        "CAST(strftime('%s', 'now') AS INTEGER) FROM products p WHERE p.is_deleted = 0 "
        "AND p.quantity - COALESCE((SELECT SUM(s.quantity) FROM product_warehouse_stock s WHERE s.product_id = p.id), 0) > 0 "
        "AND EXISTS (SELECT 1 FROM warehouses w WHERE w.tenant_id = p.tenant_id)");
    // One movement for each opening lot, so the movements add up to the lots: 4, 3 and 3 in the
    // example. It must follow both lot inserts to see them all.
    run(*this,
        "INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
        "movement_type, reference_type, reference_id, movement_date, created_at) "
        "SELECT lower(hex(randomblob(16))), tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
        "'opening', 'opening', NULL, received_at, created_at FROM inventory_lots WHERE reference_type = 'opening'");
    // The remainder may have gone to a warehouse where the product had no stock row. One is made
    // with 0, since the UPDATE that follows can only fill rows that exist; DISTINCT keeps two lots
    // in one warehouse from making two rows.
    run(*this,
        "INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity, updated_at) "
        "SELECT lower(hex(randomblob(16))), l.product_id, l.warehouse_id, 0, CAST(strftime('%s', 'now') AS INTEGER) "
        "FROM (SELECT DISTINCT product_id, warehouse_id FROM inventory_lots) l "
        "WHERE NOT EXISTS (SELECT 1 FROM product_warehouse_stock s "
        "WHERE s.product_id = l.product_id AND s.warehouse_id = l.warehouse_id)");
    // Sets every stock row to the sum of its lots: A becomes 4 + 3 = 7 and B stays 3. A row
    // without lots becomes 0, so a negative stock of -2 ends at 0.
    run(*this,
        "UPDATE product_warehouse_stock SET quantity = COALESCE((SELECT SUM(l.qty_remaining) FROM inventory_lots l "
        "WHERE l.product_id = product_warehouse_stock.product_id "
        "AND l.warehouse_id = product_warehouse_stock.warehouse_id), 0)");
    // The product's total follows its lots too: 7 + 3 gives 10 again. Where the warehouses held
    // more than the product said, say 7 against 5, the warehouses win and the total becomes 7.
    // Deleted products keep their old quantity.
    run(*this,
        "UPDATE products SET quantity = COALESCE((SELECT SUM(l.qty_remaining) FROM inventory_lots l "
        "WHERE l.product_id = products.id), 0) WHERE is_deleted = 0");
}
