/*
 * Writes one pulled change into the local database: a wipe, a removal, or a row together with the
 * lines it carries. Static tables give the write path, line lists and business date of a table,
 * and are checked against the generated schema on first use. For a row, the payload is mapped, the
 * closed years are checked, the document is stored and its lines are replaced. What the document
 * says about received goods is kept in the run for its lines, so the document comes first.
 * Refusals are exceptions, and some come after rows were written, so undoing those is left to the
 * caller's transaction.
 */
#include "platform/sync/apply_engine.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "platform/sync/backfill_payloads.h"
#include "platform/sync/pulled_deletes.h"
#include "platform/sync/pulled_row_mapping.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using Path = PulledWritePath;
using Shape = PulledListShape;

// The name is put between the quotes unchanged, so it has to come from the declared tables or the
// schema, never from a payload.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

PulledTableCase plain(const char* table, Path path)
{
    return {QString::fromLatin1(table), path, {}};
}

PulledTableCase withLines(const char* table, Path path, std::vector<PulledChildList> children)
{
    return {QString::fromLatin1(table), path, std::move(children)};
}

// The key is the member of the payload that holds the list, and the parent column is where each
// stored line keeps the document's id. With the default shape an element that is not an object
// raises; ObjectsOnly skips it.
PulledChildList lines(const char* key, const char* table, const char* parentColumn, Shape shape = Shape::Objects)
{
    return {QString::fromLatin1(key), QString::fromLatin1(table), QString::fromLatin1(parentColumn), shape};
}

// A table left out here can still be deleted from by a pulled change, but a pulled row for it
// raises UnsupportedSyncTableError. The order has no meaning for the lookup, which goes by name.
std::vector<PulledTableCase> declaredCases()
{
    const Path upsert = Path::UpdateThenInsert;
    const Path insertOrUpdate = Path::InsertOrUpdate;
    std::vector<PulledTableCase> cases{
        plain("products", upsert),
        plain("accounts", upsert),
        plain("branches", insertOrUpdate),
        plain("warehouses", insertOrUpdate),
        plain("expense_types", upsert),
        plain("fiscal_years", insertOrUpdate),
        plain("categories", insertOrUpdate),
        plain("units", insertOrUpdate),
        plain("brands", insertOrUpdate),
        plain("manufacturers", insertOrUpdate),
        plain("currencies", insertOrUpdate),
        plain("coa_accounts", insertOrUpdate),
        plain("product_warehouse_stock", insertOrUpdate),
        plain("inventory_lots", upsert),
        plain("departments", upsert),
        plain("designations", upsert),
        plain("shifts", upsert),
        plain("employees", upsert),
        plain("attendance_records", upsert),
        plain("payroll_records", upsert),
        plain("leave_types", upsert),
        plain("leave_requests", upsert),
        plain("overtime_entries", upsert),
        plain("employee_advances", upsert),
        plain("employee_advance_recoveries", upsert),
        plain("sale_additional_services", upsert),
        plain("roles", upsert),
        plain("salary_tax_payments", upsert),
        plain("fixed_asset_categories", upsert),
        plain("fixed_assets", upsert),
        plain("asset_maintenances", upsert),
        withLines("asset_vouchers", upsert, {lines("lines", "asset_voucher_lines", "voucher_id", Shape::ObjectsOnly)}),
        plain("depot_items", upsert),
        plain("depot_stock_ins", upsert),
        plain("depot_stock_outs", upsert),
        plain("product_imeis", upsert),
        plain("stock_movements", insertOrUpdate),
        plain("currency_ledger_entries", insertOrUpdate),
        plain("currency_running_balances", insertOrUpdate),
        plain("product_prices", insertOrUpdate),
        plain("payment_splits", insertOrUpdate),
        plain("reminders", upsert),
        plain("account_attachments", insertOrUpdate),
        plain("document_categories", insertOrUpdate),
        plain("documents", insertOrUpdate),
        plain("document_files", insertOrUpdate),
        plain("audit_logs", upsert),
        plain("login_activities", upsert),
        plain("pos_settings", Path::BySettingKey),
        plain("bank_account_ledger", insertOrUpdate),
        plain("cash_flow", insertOrUpdate),
        withLines("production_entries", insertOrUpdate,
                  {lines("raw_lines", "production_raw_lines", "production_entry_id"),
                   lines("output_lines", "production_output_lines", "production_entry_id")}),
        withLines("production_raw_relations", upsert,
                  {lines("raw_items", "production_relation_raw_items", "relation_id"),
                   lines("output_items", "production_relation_output_items", "relation_id")}),
        withLines("auto_production_entries", insertOrUpdate,
                  {lines("raw_lines", "auto_production_raw_lines", "auto_production_entry_id"),
                   lines("output_lines", "auto_production_output_lines", "auto_production_entry_id")}),
        withLines("sales_invoices", upsert, {lines("items", "sales_invoice_items", "invoice_id")}),
        plain("services", upsert),
        withLines("service_invoices", upsert, {lines("items", "service_invoice_items", "invoice_id")}),
        plain("hr_loans", upsert),
        plain("hr_loan_repayments", upsert),
        plain("hr_loan_attachments", upsert),
        withLines("purchase_invoices", upsert, {lines("items", "purchase_invoice_items", "invoice_id")}),
        plain("currency_balances", insertOrUpdate),
        withLines("account_groups", insertOrUpdate, {lines("names", "account_group_names", "group_id", Shape::NameEntries)}),
        withLines("journal_entries", insertOrUpdate, {lines("lines", "journal_lines", "journal_entry_id", Shape::JournalLines)}),
        plain("expenses", insertOrUpdate),
        withLines("estimates", upsert, {lines("items", "estimate_items", "estimate_id")}),
        withLines("transits", upsert,
                  {lines("items", "transit_items", "transit_id"), lines("expenses", "transit_expenses", "transit_id")}),
        withLines("warehouse_transfers", insertOrUpdate, {lines("items", "warehouse_transfer_items", "transfer_id")}),
        withLines("stock_adjustments", upsert, {lines("items", "stock_adjustment_items", "adjustment_id")}),
        withLines("sales_returns", insertOrUpdate, {lines("items", "sales_return_items", "return_id")}),
        withLines("purchase_returns", upsert, {lines("items", "purchase_return_items", "return_id")}),
        plain("users", insertOrUpdate),
    };
    // These two flags apply to one table each, so they are set by name instead of being an
    // argument of every entry above.
    for (PulledTableCase& c : cases) {
        if (c.table == QLatin1String("users"))
            c.pendingPasswordReset = true;
        if (c.table == QLatin1String("purchase_invoices"))
            c.receivedFlag = true;
    }
    return cases;
}

// Turns the registry's exception into a null pointer, so the checks below can raise an error that
// names the faulty declaration.
const TableInfo* registered(const QString& name)
{
    try {
        return &registryTable(name);
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

// Checked once against the generated tables: every name that reaches SQL comes from here.
const QHash<QString, const PulledTableCase*>& caseIndex()
{
    // Built on the first call. If a check throws, the static stays unset and the next call checks
    // again, so a wrong declaration fails every time and not just once. The stored pointers stay
    // valid because the dispatch table is itself a static that does not change.
    static const QHash<QString, const PulledTableCase*> index = [] {
        QHash<QString, const PulledTableCase*> byName;
        for (const PulledTableCase& c : pulledDispatchTable()) {
            // A second entry for a table would silently replace the first in the hash, so it
            // counts as an error.
            if (!registered(c.table) || byName.contains(c.table))
                throw std::logic_error(("pulled dispatch case " + c.table + " is unknown or twice").toStdString());
            for (const PulledChildList& list : c.children) {
                const TableInfo* child = registered(list.table);
                if (!child || child->columnIndex(list.parentColumn) < 0)
                    throw std::logic_error(
                        ("pulled child list " + list.table + "." + list.parentColumn + " is not in the schema").toStdString());
            }
            byName.insert(c.table, &c);
        }
        return byName;
    }();
    return index;
}

std::vector<PulledDatedTable> declaredDatedTables()
{
    const auto dated = [](const char* table, const char* column) {
        return PulledDatedTable{QString::fromLatin1(table), QString::fromLatin1(column)};
    };
    // Each document's own business date: the day it counts in the books, the stock or the pay.
    // Reminders, estimates, stock expiries and the staff's time records count in none of them.
    return {
        dated("journal_entries", "entry_date"),
        dated("expenses", "expense_date"),
        dated("cash_flow", "entry_date"),
        dated("bank_account_ledger", "entry_date"),
        dated("currency_ledger_entries", "entry_date"),
        dated("sales_invoices", "invoice_date"),
        dated("purchase_invoices", "invoice_date"),
        dated("service_invoices", "invoice_date"),
        dated("sales_returns", "return_date"),
        dated("purchase_returns", "return_date"),
        dated("transits", "transit_date"),
        dated("stock_adjustments", "adjustment_date"),
        dated("warehouse_transfers", "transfer_date"),
        dated("stock_movements", "movement_date"),
        dated("depot_stock_ins", "entry_date"),
        dated("depot_stock_outs", "entry_date"),
        dated("production_entries", "entry_date"),
        dated("auto_production_entries", "entry_date"),
        dated("asset_vouchers", "voucher_date"),
        dated("asset_maintenances", "maintenance_date"),
        dated("payroll_records", "paid_date"),
        dated("salary_tax_payments", "paid_date"),
        dated("employee_advances", "advance_date"),
        dated("hr_loans", "loan_date"),
        dated("hr_loan_repayments", "repayment_date"),
    };
}

// Checked once against the generated tables, like the cases: the names reach SQL.
const QHash<QString, QString>& dateColumns()
{
    // Built like the case index: once, with a failed check repeated on the next call.
    static const QHash<QString, QString> byTable = [] {
        QHash<QString, QString> columns;
        for (const PulledDatedTable& dated : pulledDatedTables()) {
            const TableInfo* table = registered(dated.table);
            const int column = table ? table->columnIndex(dated.dateColumn) : -1;
            // The column has to be a date and time, because refuseInClosedYear reads the stored
            // number as seconds and lets anything that is not an integer pass. A text column
            // declared here would switch the check off without a sign.
            if (column < 0 || table->columns[static_cast<size_t>(column)].type != LogicalType::DateTime
                || columns.contains(dated.table))
                throw std::logic_error(
                    ("dated table " + dated.table + "." + dated.dateColumn + " is not in the schema or twice").toStdString());
            columns.insert(dated.table, dated.dateColumn);
        }
        return columns;
    }();
    return byTable;
}

// A table without a business date gives an empty text, which callers take to mean that closed
// years do not concern it.
QString dateColumnOf(const QString& table)
{
    return dateColumns().value(table);
}

// Values are found by column index, not by position, since a mapped row need not hold every
// column. A row without its key is a mistake in the mapping, hence the logic error.
SqlValue keyOf(const TableInfo& table, const ColumnValues& values)
{
    const int key = static_cast<int>(table.keyIndex);
    for (const ColumnValue& v : values)
        if (v.column == key)
            return v.value;
    throw std::logic_error(("a pulled row of " + table.sqlName + " lacks its key").toStdString());
}

// A number is refused rather than converted: the lines are deleted and written by this id, so it
// has to be the same text the document is stored under.
QString parentIdOf(const QJsonObject& payload)
{
    const QJsonValue id = payload.value(QStringLiteral("id"));
    if (!id.isString())
        throw PulledValueError(("the document's \"id\" must be text to hold its lines, found " + jsonTypeName(id)).toStdString());
    return id.toString();
}

// Converts a payload value, going down through lists and objects, for use in a record that is
// queued again.
OrderedJson orderedFrom(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Whole numbers stay integers: 5 is queued as 5, while 5.5 goes through the double branch.
        return value.toVariant().typeId() == QMetaType::LongLong ? OrderedJson(value.toInteger()) : OrderedJson(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        OrderedJson list = OrderedJson::array();
        for (const QJsonValue& item : value.toArray())
            list.append(orderedFrom(item));
        return list;
    }
    case QJsonValue::Object: {
        OrderedJson object = OrderedJson::object();
        const QJsonObject members = value.toObject();
        // QJsonObject holds its members sorted by key, so that is the order they get here, not the
        // order in which they were sent.
        for (auto it = members.begin(); it != members.end(); ++it)
            object.set(it.key(), orderedFrom(it.value()));
        return object;
    }
    // Null and a missing member both end here, so a payload without "name" gives the same value as
    // one with a null name.
    default:
        return {};
    }
}

} // namespace

// Raised when a table has no dispatch case, and also when it or one of its line tables has no
// mapping. The table name is kept as a member, so a handler need not read it out of the message.
UnsupportedSyncTableError::UnsupportedSyncTableError(const QString& name)
    : std::runtime_error(("UnsupportedSyncTableError: no _applyOne case for table \"" + name
                          + "\" — add one in sync_engine or move the table out of syncedTables.")
                             .toStdString())
    , table(name)
{
}

const std::vector<PulledTableCase>& pulledDispatchTable()
{
    // Built once and never changed; caseIndex keeps pointers into this vector.
    static const std::vector<PulledTableCase> cases = declaredCases();
    return cases;
}

const std::vector<PulledDatedTable>& pulledDatedTables()
{
    static const std::vector<PulledDatedTable> tables = declaredDatedTables();
    return tables;
}

// The clock is read once here, so the mapping of every row in this run is given the same moment.
PulledApplyRun::PulledApplyRun(AppDatabase& db, QString tenantId, const PulledApplyOptions& options)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_options(options)
    , m_now(options.clock ? options.clock() : QDateTime::currentDateTime())
{
    for (TableBase* table : db.allTables())
        m_tables.insert(table->actualTableName(), table);
}

// A missing table object is a mistake in the program, not in the pulled data, hence a logic error
// instead of UnsupportedSyncTableError.
TableBase& PulledApplyRun::tableNamed(const QString& name)
{
    TableBase* table = m_tables.value(name);
    if (!table)
        throw std::logic_error(("no table object for " + name).toStdString());
    return *table;
}

// The order of the branches matters: the wipe marker is no table and would fail the lookup, and a
// removal needs neither a case nor a mapping.
void PulledApplyRun::applyOne(const QString& table, const QString& operation, const QJsonObject& payload, const QString& recordId)
{
    if (table == QLatin1String("__wipe__")) {
        wipe();
        return;
    }
    if (operation == QLatin1String("delete")) {
        // This has to come before the deletion, because the date it checks is read from the stored
        // row.
        refuseClosedYearRemoval(table, recordId);
        deletePulledRecord(m_db, table, recordId);
        return;
    }
    const auto found = caseIndex().constFind(table);
    if (found == caseIndex().cend())
        throw UnsupportedSyncTableError(table);
    const PulledTableCase& tableCase = *found.value();
    // Settings are written column by column in writeSetting, so they are the one path that needs
    // no mapping.
    if (tableCase.path != Path::BySettingKey && !hasPulledMapping(table))
        throw UnsupportedSyncTableError(table);
    // The line tables are looked at before anything is written, so a missing mapping is found
    // while the document and its old lines are still as they were.
    for (const PulledChildList& list : tableCase.children)
        if (list.shape != Shape::NameEntries && !hasPulledMapping(list.table))
            throw UnsupportedSyncTableError(table);
    write(tableCase, payload);
}

void PulledApplyRun::wipe()
{
    // Nothing of the business is erased unless a proved copy of it exists first.
    if (!m_options.backupBeforeWipe)
        throw std::runtime_error("the wipe was refused: no backup of the business can be written here");
    // A failed backup is raised again with the refusal in front of its message, and the erasing
    // below is not reached.
    try {
        m_options.backupBeforeWipe(m_db);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("the wipe was refused: the backup failed: ") + error.what());
    }
    m_db.flashAllData();
}

// Stores one document in a fixed order: adopt a local chart account, check the closed years, write
// the row, replace the lines, then check the balance and restore passwords. The later steps read
// or correct what the earlier ones stored.
void PulledApplyRun::write(const PulledTableCase& tableCase, const QJsonObject& payload)
{
    if (tableCase.path == Path::BySettingKey) {
        writeSetting(payload);
        return;
    }
    const PulledMapping& mapping = pulledMapping(tableCase.table);
    PulledContext context{m_tenantId, m_now, m_options.newId, {}, {}};
    if (tableCase.receivedFlag) {
        // Goods bought through a transit are not in yet; the lines say so by their received quantity.
        static const PulledRule statusRule = pulledRule(QStringLiteral("transit_status : always opttext"));
        const SqlValue status = *readPulledValue(statusRule, payload, context);
        // A purchase without a status never went through a transit and counts as received, like
        // one marked "received". With any other status, lines that give no received quantity are
        // stored with 0. writeChildren reads this member, so it is set before the lines are
        // reached.
        m_received = status.isNull() || status.toText() == QLatin1String("received");
    }
    const ColumnValues values = mapPulledRow(mapping, payload, context);
    // This has to precede writeRow: once the local row carries the pulled id, the write updates it
    // instead of adding a second one.
    if (tableCase.table == QLatin1String("coa_accounts"))
        adoptUnsentChartAccount(values);
    const bool journal = tableCase.table == QLatin1String("journal_entries");
    if (const QString dateColumn = dateColumnOf(tableCase.table); !dateColumn.isEmpty()) {
        // Neither the document as stored nor as pulled may sit in a closed year.
        const TableInfo& info = tableNamed(tableCase.table).info();
        // The stored date stops a document from being moved out of a closed year, and the pulled
        // date below stops one from being moved in. A change that carries no date is still held to
        // the stored one.
        refuseInClosedYear(storedDate(tableCase.table, keyOf(info, values)));
        const int dateIndex = info.columnIndex(dateColumn);
        for (const ColumnValue& value : values)
            if (value.column == dateIndex)
                refuseInClosedYear(value.value);
    }
    writeRow(tableNamed(tableCase.table), values, tableCase.path);
    for (const PulledChildList& list : tableCase.children) {
        const QJsonValue value = payload.value(list.key);
        // An empty array counts as a list and clears the stored lines; a missing or null member
        // does not.
        const bool taken = list.shape == Shape::NameEntries ? value.isObject() : value.isArray();
        // A document without the list keeps its stored lines.
        if (taken)
            writeChildren(tableCase, list, payload, value);
    }
    // The sums are read from the table, so this can only run after the lines are in. An unbalanced
    // entry is therefore already written when this throws.
    if (journal)
        refuseUnbalancedEntry(keyOf(tableNamed(tableCase.table).info(), values));
    // Both steps follow the row's write, which may have brought an older password hash. The
    // pending reset runs second, so its hash is the one that stays when both apply.
    if (tableCase.pendingPasswordReset) {
        keepUnsentPassword(payload);
        applyPendingPasswordReset(payload);
    }
}

// Gives the business date of the row as it stands in the database. An undated table or a null id
// gives a null value, which refuseInClosedYear lets pass.
SqlValue PulledApplyRun::storedDate(const QString& table, const SqlValue& id)
{
    const QString dateColumn = dateColumnOf(table);
    if (dateColumn.isEmpty() || id.isNull())
        return {};
    const TableInfo& info = tableNamed(table).info();
    return m_db
        .customSelect(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(quoted(dateColumn), quoted(table), quoted(info.key().sqlName)),
            {id})
        .scalar();
}

// Guards removals, where the change carries only an id and the date has to be found in the
// database.
void PulledApplyRun::refuseClosedYearRemoval(const QString& table, const QString& recordId)
{
    if (!dateColumnOf(table).isEmpty()) {
        refuseInClosedYear(storedDate(table, recordId));
        return;
    }
    // A line removed on its own is dated by the document it belongs to.
    for (const PulledTableCase& document : pulledDispatchTable()) {
        // Lines of an undated document, such as an estimate, are not held back by any year.
        if (dateColumnOf(document.table).isEmpty())
            continue;
        for (const PulledChildList& list : document.children) {
            if (list.table != table)
                continue;
            const TableInfo& line = tableNamed(list.table).info();
            // Two steps lead to the date: the line gives its document's id, and the document gives
            // the day. A row of "sales_invoice_items", for example, is judged by the
            // "invoice_date" of its invoice.
            const SqlValue parent
                = m_db.customSelect(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(quoted(list.parentColumn), quoted(list.table), quoted(line.key().sqlName)),
                                    {recordId})
                      .scalar();
            refuseInClosedYear(storedDate(document.table, parent));
        }
    }
}

// Returns quietly when the date is null, as for a payroll record not yet paid, or lies in no
// closed year; otherwise it throws and so ends the whole change.
void PulledApplyRun::refuseInClosedYear(const SqlValue& date)
{
    if (date.isNull() || date.type() != SqlValue::Type::Integer)
        return;
    // The stored number counts seconds, not milliseconds.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(date.toInt());
    if (const std::optional<FiscalYear> year = closedFiscalYearFor(m_db, m_tenantId, moment))
        throw std::runtime_error(("the change falls in the closed fiscal year " + year->name).toStdString());
}

void PulledApplyRun::refuseUnbalancedEntry(const SqlValue& entryId)
{
    // The lines as stored now, pulled or kept: a book takes no entry that does not balance.
    const SqlResult sums = m_db.customSelect(
        QStringLiteral("SELECT coalesce(sum(debit), 0), coalesce(sum(credit), 0), "
                       "count(CASE WHEN debit < 0 OR credit < 0 THEN 1 END) FROM journal_lines WHERE journal_entry_id = ?"),
        {entryId});
    // Sums without a GROUP BY give exactly one row, even for an entry with no lines. Such an entry
    // has 0 on both sides and passes.
    const auto& row = sums.rows.front();
    // Checked apart from the balance, because a debit of -50 against a credit of -50 would
    // balance.
    if (row[2].toInt() > 0)
        throw std::runtime_error("a journal line carries a negative amount");
    const double difference = row[0].toReal() - row[1].toReal();
    // Amounts are floating point, so sums may differ by a rounding error. A difference of 0.004
    // passes, and one of 0.01 is refused.
    if (std::abs(difference) > 0.005)
        throw std::runtime_error(("the journal entry does not balance: debits and credits differ by "
                                  + QString::number(difference, 'f', 2))
                                     .toStdString());
}

void PulledApplyRun::adoptUnsentChartAccount(const ColumnValues& values)
{
    // A journal line pulled before its chart account makes the account here under a new id. When
    // the account itself arrives, the row made here takes the sender's id instead of standing
    // beside it as a second account of the same code. Only a row this device never sent is
    // re-keyed: no other device knows its id.
    TableBase& chart = tableNamed(QStringLiteral("coa_accounts"));
    const TableInfo& info = chart.info();
    const int codeColumn = info.columnIndex(QStringLiteral("account_code"));
    const SqlValue id = keyOf(info, values);
    std::optional<SqlValue> code;
    for (const ColumnValue& value : values)
        if (value.column == codeColumn)
            code = value.value;
    // The code is the only thing the two rows have in common, so without one there is nothing to
    // look for.
    if (!code || code->isNull())
        return;
    // The pulled id is already known here, so this is an ordinary update. Giving the same id to a
    // second row would also clash with the key.
    if (m_db.customSelect(QStringLiteral("SELECT 1 FROM coa_accounts WHERE id = ?"), {id}).rows.size() > 0)
        return;
    // Should several rows share the code, the oldest is taken, and the id settles a tie, so the
    // choice does not depend on storage order.
    const SqlResult local = m_db.customSelect(
        QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code = ? ORDER BY created_at, id LIMIT 1"),
        {m_tenantId, *code});
    if (local.rows.empty())
        return;
    const SqlValue localId = local.rows[0][0];
    // A queue entry of any status counts, even one still waiting to go out, since it already
    // carries the local id.
    if (m_db.customSelect(
                QStringLiteral("SELECT 1 FROM sync_records WHERE entity_table = 'coa_accounts' AND record_id = ? LIMIT 1"),
                {localId})
            .rows.size()
        > 0)
        return;
    // The columns that hold a chart account's id. A new column of that kind has to be added here,
    // or its rows would keep pointing at an id that no longer exists after the re-keying.
    static const std::vector<std::pair<QString, QString>> references{
        {QStringLiteral("journal_lines"), QStringLiteral("coa_account_id")},
        {QStringLiteral("accounts"), QStringLiteral("coa_account_id")},
        {QStringLiteral("expense_types"), QStringLiteral("coa_account_id")},
        {QStringLiteral("coa_accounts"), QStringLiteral("parent_id")},
        {QStringLiteral("fixed_asset_categories"), QStringLiteral("asset_coa_account_id")},
        {QStringLiteral("fixed_asset_categories"), QStringLiteral("accum_dep_coa_account_id")},
        {QStringLiteral("fixed_asset_categories"), QStringLiteral("dep_expense_coa_account_id")},
    };
    // The parent column of the chart itself is among these, so accounts below the adopted one
    // follow it to the new id.
    for (const auto& [table, column] : references)
        m_db.customStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%2\" = ?").arg(table, column), {id, localId},
                             {table});
    m_db.customStatement(QStringLiteral("UPDATE coa_accounts SET id = ? WHERE id = ?"), {id, localId},
                         {QStringLiteral("coa_accounts")});
}

void PulledApplyRun::keepUnsentPassword(const QJsonObject& payload)
{
    // A password set on this device that has not gone out yet is newer than anything the cloud
    // holds: an older copy of the user pulled after it (the same user sent twice by the other
    // device) must not undo it, or the two devices would end with each other's password.
    static const PulledRule idRule = pulledRule(QStringLiteral("id : always reqtext"));
    const PulledContext context{m_tenantId, m_now, m_options.newId, {}, {}};
    const QString userId = readPulledValue(idRule, payload, context)->toText();
    // Newest first, with the row id settling entries created at the same moment, so the last
    // password set here is the first one found.
    const SqlResult unsent = m_db.customSelect(
        QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'users' AND record_id = ? AND status = 'pending' "
                       "ORDER BY created_at DESC, rowid DESC"),
        {userId});
    for (const auto& row : unsent.rows) {
        const QJsonValue hash = QJsonDocument::fromJson(row[0].toText().toUtf8()).object().value(QLatin1String("password_hash"));
        // A waiting change need not carry a password. If the newest only renamed the user and an
        // older one set a password, the loop passes over the first and takes the second.
        if (!hash.isString())
            continue;
        TableBase& users = tableNamed(QStringLiteral("users"));
        users.updateColumns({ColumnValue{users.info().columnIndex(QStringLiteral("password_hash")), SqlValue(hash.toString())}},
                            QStringLiteral("\"id\" = ?"), {userId});
        return;
    }
}

// Replaces the stored lines as a whole: those with this parent are deleted and the payload's are
// written anew, so a line the sender removed disappears here too.
void PulledApplyRun::writeChildren(const PulledTableCase& tableCase, const PulledChildList& list, const QJsonObject& payload,
                                   const QJsonValue& value)
{
    // The parent id is checked while the context is built, before the deletion below, so a
    // document with an unusable id loses no lines.
    PulledContext context{m_tenantId, m_now, m_options.newId, parentIdOf(payload), {}};
    TableBase& table = tableNamed(list.table);
    table.deleteWhere(quoted(list.parentColumn) + QStringLiteral(" = ?"), {context.parentId});
    const PulledMapping& mapping = pulledMapping(list.table);
    const Path path = list.shape == Shape::NameEntries ? Path::PlainInsert : Path::InsertOrUpdate;

    if (list.shape == Shape::NameEntries) {
        // The names come as an object keyed by language and not as a list. {"en": "Cash"} becomes
        // one row with the language code "en" and the name "Cash".
        const QJsonObject names = value.toObject();
        for (auto it = names.begin(); it != names.end(); ++it) {
            const QJsonObject entry{{QStringLiteral("language_code"), it.key()}, {QStringLiteral("name"), it.value()}};
            writeRow(table, mapPulledRow(mapping, entry, context), path);
        }
        return;
    }
    static const PulledRule accountCode = pulledRule(QStringLiteral("account_code : always text"));
    static const PulledRule accountName = pulledRule(QStringLiteral("account_name : always text"));
    static const PulledRule accountType = pulledRule(QStringLiteral("account_type : always text = asset"));
    static const PulledRule accountNature = pulledRule(QStringLiteral("account_nature : always text = debit"));
    const QJsonArray elements = value.toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QJsonValue element = elements.at(i);
        if (!element.isObject()) {
            if (list.shape == Shape::ObjectsOnly)
                continue;
            throw PulledValueError(
                ("line " + QString::number(i + 1) + " of \"" + list.key + "\" must be an object, found " + jsonTypeName(element))
                    .toStdString());
        }
        const QJsonObject line = element.toObject();
        if (tableCase.receivedFlag) {
            static const PulledRule receivedRule = pulledRule(QStringLiteral("received_qty : always optreal"));
            static const PulledRule quantityRule = pulledRule(QStringLiteral("quantity : always real"));
            // A received quantity in the line itself wins, even when it is 0. Without one, a line
            // of 10 pieces gets 10 if the purchase is received and 0 if it is still on its way.
            const SqlValue received = *readPulledValue(receivedRule, line, context);
            context.supplied.insert(QStringLiteral("received_qty"),
                                    !received.isNull() ? received
                                        : m_received   ? *readPulledValue(quantityRule, line, context)
                                                       : SqlValue(0.0));
        }
        // A journal line names its chart account by code, and the account may not have arrived
        // yet. It is then created here under a local id, which adoptUnsentChartAccount replaces
        // once the account itself is pulled.
        if (list.shape == Shape::JournalLines) {
            auto text = [&](const PulledRule& rule) { return readPulledValue(rule, line, context)->toText(); };
            const CoaAccount account = getOrCreateCoaAccount(m_db, text(accountCode), text(accountName), text(accountNature),
                                                             m_tenantId, text(accountType));
            // The context is shared by all lines, so the account is set anew for each one before
            // its row is mapped.
            context.supplied.insert(QStringLiteral("coa_account_id"), SqlValue(account.id));
        }
        writeRow(table, mapPulledRow(mapping, line, context), path);
    }
}

// A setting is found by its key and not by its id, because two devices may have made the same
// setting under different ids.
void PulledApplyRun::writeSetting(const QJsonObject& payload)
{
    static const PulledRule keyRule = pulledRule(QStringLiteral("setting_key : always opttext"));
    static const PulledRule valueRule = pulledRule(QStringLiteral("setting_value : always opttext"));
    static const PulledRule idRule = pulledRule(QStringLiteral("id : always opttext"));
    const PulledContext context{m_tenantId, m_now, m_options.newId, {}, {}};
    const SqlValue keyValue = *readPulledValue(keyRule, payload, context);
    const QString key = keyValue.isNull() ? QString() : keyValue.toText();
    const SqlValue value = *readPulledValue(valueRule, payload, context);
    // The LAN password guards this computer's hosting; another device has no say in it.
    if (key == QLatin1String("lan_password"))
        throw std::runtime_error("the LAN password stays on the computer that set it");

    TableBase& settings = tableNamed(QStringLiteral("pos_settings"));
    const TableInfo& info = settings.info();
    const SqlResult found = m_db.customSelect(QStringLiteral("SELECT \"id\" FROM \"pos_settings\" WHERE "
                                                             "\"setting_key\" = ? LIMIT 1"),
                                              {key});
    if (!found.rows.empty()) {
        // Only the value changes; the row keeps the id it has here, and the pulled one is ignored.
        settings.updateColumns({ColumnValue{info.columnIndex(QStringLiteral("setting_value")), value}},
                               QStringLiteral("\"id\" = ?"), {found.rows[0][0]});
        return;
    }
    // The id matters only for a new row. The pulled one comes first, then one from the run's own
    // generator, and last a fresh one from the database class.
    const SqlValue pulledId = *readPulledValue(idRule, payload, context);
    ColumnValues row{
        {info.columnIndex(QStringLiteral("id")),
         pulledId.isNull() ? SqlValue(m_options.newId ? m_options.newId() : AppDatabase::newId()) : pulledId},
        {info.columnIndex(QStringLiteral("tenant_id")), SqlValue(m_tenantId)},
        {info.columnIndex(QStringLiteral("setting_key")), SqlValue(key)},
        {info.columnIndex(QStringLiteral("setting_value")), value},
    };
    // The values were listed by name, so they are put into the order of the table's columns before
    // the insert.
    std::sort(row.begin(), row.end(), [](const ColumnValue& a, const ColumnValue& b) { return a.column < b.column; });
    settings.insertColumns(row, false);
}

// The write paths meet here. Settings never arrive, since write hands them to writeSetting first,
// so reaching the throw means a wrong declaration.
void PulledApplyRun::writeRow(TableBase& table, const ColumnValues& values, PulledWritePath path)
{
    switch (path) {
    case Path::UpdateThenInsert:
        upsert(table, values);
        return;
    case Path::InsertOrUpdate:
        table.insertColumns(values, true);
        return;
    case Path::PlainInsert:
        table.insertColumns(values, false);
        return;
    case Path::BySettingKey:
        break;
    }
    throw std::logic_error("a pulled row needs a write path");
}

// Updating first leaves the columns that the change does not carry as they are, and a row is
// inserted only when none had the key.
void PulledApplyRun::upsert(TableBase& table, const ColumnValues& values)
{
    // The key is set to itself too, so a row that exists counts as updated even when the
    // change carries nothing else.
    const qint64 changed
        = table.updateColumns(values, quoted(table.info().key().sqlName) + QStringLiteral(" = ?"), {keyOf(table.info(), values)});
    if (changed == 0)
        table.insertColumns(values, false);
}

// Completes a password reset that was left waiting in the preferences until its user is pulled.
// The user is recognised by email, since the preferences hold no user id.
void PulledApplyRun::applyPendingPasswordReset(const QJsonObject& payload)
{
    static const PulledRule emailRule = pulledRule(QStringLiteral("email : always opttext"));
    static const PulledRule idRule = pulledRule(QStringLiteral("id : always reqtext"));
    const PulledContext context{m_tenantId, m_now, m_options.newId, {}, {}};
    const SqlValue emailValue = *readPulledValue(emailRule, payload, context);
    const QString email = emailValue.isNull() ? QString() : emailValue.toText().trimmed();
    if (email.isEmpty())
        return;
    // Case is ignored, but only the pulled email was trimmed, so the stored one has to be free of
    // outer spaces to match.
    const std::optional<QString> pendingEmail = m_db.getPref(QStringLiteral("pending_pw_reset_email"));
    if (!pendingEmail || pendingEmail->compare(email, Qt::CaseInsensitive) != 0)
        return;
    const std::optional<QString> hash = m_db.getPref(QStringLiteral("pending_pw_reset_hash"));
    // Without a hash there is nothing to set, and the waiting email is left in place.
    if (!hash || hash->isEmpty())
        return;
    const QString userId = readPulledValue(idRule, payload, context)->toText();
    TableBase& users = tableNamed(QStringLiteral("users"));
    users.updateColumns({ColumnValue{users.info().columnIndex(QStringLiteral("password_hash")), SqlValue(*hash)}},
                        QStringLiteral("\"id\" = ?"), {userId});
    // The new hash is queued as an update so that it leaves this device as well. Name and role are
    // copied from the payload, while the email is the trimmed one.
    const OrderedJson queued = OrderedJson::object({
        {QStringLiteral("id"), userId},
        {QStringLiteral("name"), orderedFrom(payload.value(QStringLiteral("name")))},
        {QStringLiteral("email"), email},
        {QStringLiteral("role"), orderedFrom(payload.value(QStringLiteral("role")))},
        {QStringLiteral("password_hash"), *hash},
    });
    queueSyncRecord(m_db, QStringLiteral("update"), queued, userId, QStringLiteral("users"), m_tenantId);
    // Cleared last: if the update or the queueing throws, the reset is still waiting and the next
    // pull of this user tries again. Once cleared, later pulls of the user no longer touch the
    // password here.
    m_db.setPref(QStringLiteral("pending_pw_reset_email"), std::nullopt);
    m_db.setPref(QStringLiteral("pending_pw_reset_hash"), std::nullopt);
}
