#include "database/app_database.h"

#include "base/log.h"
#include "database/account_list_counts.h"
#include "database/data_wipe.h"
#include "database/document_number_indexes.h"
#include "database/search_pieces.h"
#include "database/expense_journal_lines.h"
#include "database/auto_production_day_counts.h"
#include "database/attendance_span_counts.h"
#include "database/auto_production_day_sums.h"
#include "database/production_movement_day_sums.h"
#include "database/production_day_runs.h"
#include "database/production_movement_run_sums.h"
#include "database/production_output_day_sums.h"
#include "database/production_wastage_day_sums.h"
#include "database/expense_list_sums.h"
#include "database/general_ledger_lines.h"
#include "database/estimate_day_totals.h"
#include "database/invoice_day_counts.h"
#include "database/asset_depreciation_sums.h"
#include "database/asset_maintenance_day_counts.h"
#include "database/employee_advance_figures.h"
#include "database/employee_advance_sums.h"
#include "database/overtime_month_hours.h"
#include "database/payslip_valuations.h"
#include "database/kept_tables.h"
#include "database/journal_entry_sides.h"
#include "database/purchase_line_day_totals.h"
#include "database/product_last_moves.h"
#include "database/return_day_counts.h"
#include "database/depot_day_sums.h"
#include "database/shareholder_number_marks.h"
#include "database/depot_journal_gaps.h"
#include "database/sales_currency_totals.h"
#include "database/sales_service_rows.h"
#include "database/sales_day_slice_totals.h"
#include "database/sales_kept_totals.h"
#include "database/sales_line_kept_totals.h"
#include "database/ledger_day_totals.h"
#include "database/audit_secret_changes.h"
#include "database/party_ledger_day_totals.h"
#include "database/row_counts.h"
#include "database/schema_marks.h"
#include "database/schema_upgrade.h"
#include "database/stock_balance_sums.h"
#include "database/stock_month_totals.h"

#include <QCoreApplication>
#include <QFile>

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <openssl/rand.h>

#include <iterator>
#include <mutex>

namespace {

const QString kRegistryPart = QStringLiteral("@registry");

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The value a rebuilt table gives an existing row for a NOT NULL column it never had.
QString zeroLiteral(const ColumnInfo& column)
{
    switch (column.type) {
    case LogicalType::Text:
        return QStringLiteral("''");
    case LogicalType::Real:
        return QStringLiteral("0.0");
    default:
        return QStringLiteral("0");
    }
}

} // namespace

AppDatabase::AppDatabase(QueryExecutor& executor)
    : GeneratedDatabase(executor)
{
}

QString AppDatabase::newId()
{
    // Time-ordered ids land next to each other in every key index, so inserts and joins touch
    // a few hot pages instead of one random page of the whole book each.
    struct Clock {
        std::mutex mutex;
        quint64 millis = 0;
        quint64 high = 0; // 12 bits after the version nibble
        quint64 low = 0;  // 62 bits after the variant
        // Drawn from the generator a block at a time: a posting makes a dozen ids, and each
        // draw of the library's generator costs some microseconds of locking and mixing. A
        // child process draws its own block, so no two processes share one.
        quint64 pool[256] = {};
        int used = 256;
        qint64 drawnBy = 0;
    };
    static Clock clock;

    const quint64 now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()) & 0xffffffffffffULL;
    quint64 millis, high, low;
    {
        std::lock_guard lock(clock.mutex);
        const qint64 process = QCoreApplication::applicationPid();
        if (clock.used + 2 > 256 || clock.drawnBy != process) {
            // The engine's cipher already keeps the library's generator seeded; the processor's own
            // instruction, which the system generator asks word by word, is slow on a virtual machine.
            if (RAND_bytes(reinterpret_cast<unsigned char*>(clock.pool), sizeof clock.pool) != 1)
                QRandomGenerator::system()->fillRange(clock.pool);
            clock.used = 0;
            clock.drawnBy = process;
        }
        quint64 random[2] = {clock.pool[clock.used], clock.pool[clock.used + 1]};
        clock.pool[clock.used] = clock.pool[clock.used + 1] = 0;
        clock.used += 2;
        if (now > clock.millis) {
            clock.millis = now;
            clock.high = random[0] & 0xfffULL;
            clock.low = random[1] & 0x3fffffffffffffffULL;
        } else {
            // Same millisecond, or the clock stepped back: count on from the last id so that
            // ids of one process never go backwards.
            clock.low = (clock.low + 1 + (random[1] & 0xffffULL)) & 0x3fffffffffffffffULL;
            if (clock.low <= (random[1] & 0xffffULL) && ++clock.high > 0xfffULL) {
                clock.high = 0;
                ++clock.millis;
            }
        }
        millis = clock.millis;
        high = clock.high;
        low = clock.low;
    }

    unsigned char bytes[16];
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<unsigned char>(millis >> (40 - 8 * i));
    bytes[6] = static_cast<unsigned char>(0x70 | (high >> 8)); // version 7
    bytes[7] = static_cast<unsigned char>(high);
    bytes[8] = static_cast<unsigned char>(0x80 | (low >> 56)); // variant 10
    for (int i = 9; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(low >> (8 * (15 - i)));

    // Spelled into a buffer and made a text once: appended a character at a time, the id cost
    // a long voucher's thousands of rows more than drawing it.
    static const char digits[] = "0123456789abcdef";
    char16_t text[36];
    int at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = u'-';
        text[at++] = char16_t(digits[bytes[i] >> 4]);
        text[at++] = char16_t(digits[bytes[i] & 0x0f]);
    }
    return QString(reinterpret_cast<const QChar*>(text), at);
}

void ensureKeptTables(AppDatabase& db, bool rebuild)
{
    ensureLedgerDayTotals(db, rebuild);
    ensureProfitDaySums(db, rebuild);
    ensurePartyLedgerDayTotals(db, rebuild);
    ensureRowCounts(db, imeiStatusCounts(), rebuild);
    ensureRowCounts(db, productStatusCounts(), rebuild);
    ensureRowCounts(db, serviceStatusCounts(), rebuild);
    ensureRowCounts(db, depotItemStatusCounts(), rebuild);
    ensureRowCounts(db, serviceInvoiceStatusCounts(), rebuild);
    ensureRowCounts(db, formulaStatusCounts(), rebuild);
    ensureRowCounts(db, productionEntryCounts(), rebuild);
    ensureRowCounts(db, leaveRequestStatusCounts(), rebuild);
    ensureRowCounts(db, overtimeEntryCounts(), rebuild);
    ensureRowCounts(db, employeeStatusCounts(), rebuild);
    ensureRowCounts(db, hrLoanStatusCounts(), rebuild);
    ensureRowCounts(db, employeeAdvanceCounts(), rebuild);
    ensureRowCounts(db, payrollPeriodCounts(), rebuild);
    ensureRowCounts(db, payrollEmployeeCounts(), rebuild);
    ensureRowCounts(db, assetMaintenanceCounts(), rebuild);
    ensureAccountListCounts(db, rebuild);
    ensureImeiSearchPieces(db, rebuild);
    ensureProductSearchPieces(db, rebuild);
    ensureServiceInvoiceSearchPieces(db, rebuild);
    ensureExpenseJournalLines(db, rebuild);
    ensureExpenseListSums(db, rebuild);
    ensureAutoProductionDayCounts(db, rebuild);
    ensureAutoProductionDaySums(db, rebuild);
    ensureProductionOutputDaySums(db, rebuild);
    ensureProductionWastageDaySums(db, rebuild);
    ensureProductionMovementDaySums(db, rebuild);
    ensureProductionMovementRunSums(db, rebuild);
    ensureProductionDayRuns(db, rebuild);
    ensureGeneralLedgerLines(db, rebuild);
    ensureInvoiceDayCounts(db, rebuild);
    ensureStockMonthTotals(db, rebuild);
    // The out-of-stock records copy the last moves' dates, so those are made first.
    ensureProductLastMoves(db, rebuild);
    ensureStockBalanceSums(db, rebuild);
    ensureEstimateDayTotals(db, rebuild);
    ensureJournalEntrySides(db, rebuild);
    ensureReturnDayCounts(db, rebuild);
    ensurePurchaseLineDayTotals(db, rebuild);
    ensureSalesProductTotals(db, rebuild);
    ensureSalesCustomerTotals(db, rebuild);
    retireSalesDayTotals(db);
    ensureSalesDaySliceTotals(db, rebuild);
    ensureSalesDaySliceSums(db, rebuild);
    ensureSalesCurrencyTotals(db, rebuild);
    ensureSalesLineKeptTotals(db, rebuild);
    ensureSalesServiceRows(db, rebuild);
    ensureDepotJournalGaps(db, rebuild);
    ensureDepotDaySums(db, rebuild);
    ensureShareholderNumberMarks(db, rebuild);
    ensureAuditSecretChanges(db, rebuild);
    ensureAttendanceSpanCounts(db, rebuild);
    ensureAssetDepreciationSums(db, rebuild);
    ensureAssetMaintenanceDayCounts(db, rebuild);
    ensureEmployeeAdvanceFigures(db, rebuild);
    ensureEmployeeAdvanceSums(db, rebuild);
    ensureOvertimeMonthHours(db, rebuild);
    ensurePayslipValuations(db, rebuild);
}

void AppDatabase::migrate()
{
    const auto storedVersion
        = [this] { return static_cast<int>(customSelect(QStringLiteral("PRAGMA user_version")).scalar().toInt()); };
    // The copy is taken before the transaction: a database cannot be attached inside one.
    const int before = storedVersion();
    if (before != 0 && before < kSchemaVersion)
        copyBeforeUpgrade(before);

    transaction([&] {
        const int stored = storedVersion();
        // Only a file of this version may skip what it was checked for last time.
        SchemaMarks marks(*this, stored == kSchemaVersion);
        m_schemaMarks = &marks;
        const auto forget = qScopeGuard([this] { m_schemaMarks = nullptr; });
        if (stored == 0) {
            for (const TableInfo* table : registry())
                createTable(*table);
        } else if (stored != kSchemaVersion) {
            dropSalesKeptTotalsTriggers(*this);
            dropSalesLineKeptTotalsTriggers(*this);
            dropSalesServiceRowsTriggers(*this);
            if (m_upgradeSteps)
                m_upgradeSteps(*this, stored, kSchemaVersion);
            else
                upgradeSchema(*this, stored);
        }
        reconcileSchema();
        createIndexes();
        // A new or upgraded file counts its totals from the journal; the upgrade may have
        // rewritten lines behind the triggers' back.
        ensureKeptTables(*this, stored != kSchemaVersion);
        repairReceivedQty();
        marks.save();
        if (stored != kSchemaVersion)
            executor().execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    });
    // A wipe cut off before its file was built again leaves its freed pages until then.
    rebuildFileIfWipeOwed(*this);
}

QString AppDatabase::preUpgradeCopyPath(int version) const
{
    const SqlResult files = customSelect(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"));
    const QString file = files.scalar().isNull() ? QString() : files.scalar().toText();
    if (file.isEmpty())
        return {};
    return file + QStringLiteral(".pre-upgrade-%1.db").arg(version);
}

void AppDatabase::copyBeforeUpgrade(int version)
{
    const QString target = preUpgradeCopyPath(version);
    if (target.isEmpty())
        return; // a memory database has nothing to keep
    // A copy left by an earlier failed attempt holds the same unchanged file.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(target + suffix);
    // Attached without a KEY clause, the copy takes the connection's own key and settings.
    executor().execute(QStringLiteral("ATTACH DATABASE ? AS pre_upgrade"), {target});
    try {
        executor().select(QStringLiteral("SELECT sqlcipher_export('pre_upgrade')"));
        // The export copies schema and rows only; the copy must say which version it holds.
        executor().execute(QStringLiteral("PRAGMA pre_upgrade.user_version = %1").arg(version));
    } catch (...) {
        executor().execute(QStringLiteral("DETACH DATABASE pre_upgrade"));
        throw;
    }
    executor().execute(QStringLiteral("DETACH DATABASE pre_upgrade"));
    logDebug("AppDatabase", QStringLiteral("kept a copy of the version-%1 file before upgrading").arg(version));
}

void AppDatabase::refreshAll()
{
    QSet<QString> tables;
    for (const TableInfo* table : registry())
        tables.insert(table->sqlName);
    notifyUpdates(tables);
}

void AppDatabase::reportLiveQueryError(std::exception_ptr error, const std::function<void(std::exception_ptr)>& onError)
{
    if (onError) {
        onError(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        logDebug("AppDatabase", QStringLiteral("live query failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

QSet<QString> AppDatabase::tablesOnDisk() const
{
    QSet<QString> names;
    const SqlResult result = customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    for (const auto& row : result.rows)
        names.insert(row.front().toText());
    return names;
}

QSet<QString> AppDatabase::columnsOnDisk(const QString& table) const
{
    QSet<QString> names;
    const SqlResult result = customSelect(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (const auto& row : result.rows)
        names.insert(row.front().toText());
    return names;
}

void AppDatabase::createTable(const TableInfo& table)
{
    executor().execute(table.createSql);
}

void AppDatabase::dropTable(const QString& table)
{
    executor().execute(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(table) + u';');
}

void AppDatabase::addColumnIfMissing(const TableInfo& table, const QString& column)
{
    const int index = table.columnIndex(column);
    if (index < 0)
        throw std::logic_error("unknown column " + table.sqlName.toStdString() + "." + column.toStdString());
    if (!columnsOnDisk(table.sqlName).contains(column))
        executor().execute(table.addColumnSql(static_cast<size_t>(index)));
}

void AppDatabase::reconcileSchema()
{
    // The registry as this program declares it, already healed at the last complete open with
    // no table or column changed since: nothing to look at.
    QStringList declared;
    for (const TableInfo* table : registry()) {
        declared.append(table->createSql);
        for (const ColumnInfo& column : table->columns)
            declared.append(column.definition);
    }
    const QByteArray fingerprint = schemaFingerprint(declared);
    if (m_schemaMarks && m_schemaMarks->unchanged(kRegistryPart, fingerprint)) {
        m_schemaMarks->checked(kRegistryPart, fingerprint);
        return;
    }
    const QSet<QString> onDisk = tablesOnDisk();
    for (const TableInfo* table : registry()) {
        if (!onDisk.contains(table->sqlName)) {
            createTable(*table);
            continue;
        }
        const QSet<QString> columns = columnsOnDisk(table->sqlName);
        if (columns.isEmpty())
            continue;
        bool needsRebuild = false;
        for (size_t i = 0; i < table->columns.size(); ++i) {
            const ColumnInfo& column = table->columns[i];
            if (columns.contains(column.sqlName))
                continue;
            try {
                executor().execute(table->addColumnSql(i));
            } catch (const std::exception& error) {
                logDebug("AppDatabase",
                         QStringLiteral("could not heal %1.%2: %3")
                             .arg(table->sqlName, column.sqlName, QString::fromUtf8(error.what())));
                needsRebuild = true;
            }
        }
        // The engine refuses to add a NOT NULL column without default, or one with the
        // current-time default; leaving it missing would break every later write.
        if (needsRebuild)
            rebuildTable(*table);
    }
    if (m_schemaMarks)
        m_schemaMarks->checked(kRegistryPart, fingerprint);
}

void AppDatabase::rebuildTable(const TableInfo& table)
{
    const QString temporary = table.sqlName + QStringLiteral("__rebuild");
    if (table.sqlName == QLatin1String("journal_lines") || table.sqlName == QLatin1String("journal_entries"))
        dropLedgerDayTotalsTriggers(*this);
    if (table.sqlName == QLatin1String("users") || table.sqlName == QLatin1String("pos_settings"))
        dropAuditSecretChangesTriggers(*this);
    if (table.sqlName == QLatin1String("journal_lines") || table.sqlName == QLatin1String("journal_entries")
        || table.sqlName == QLatin1String("expenses"))
        dropExpenseJournalLinesTriggers(*this);
    if (table.sqlName == QLatin1String("expenses") || table.sqlName == QLatin1String("auto_production_entries"))
        dropExpenseListSumsTriggers(*this);
    if (table.sqlName == QLatin1String("journal_lines") || table.sqlName == QLatin1String("journal_entries")
        || table.sqlName == QLatin1String("coa_accounts"))
        dropGeneralLedgerLinesTriggers(*this);
    if (table.sqlName == QLatin1String("journal_lines") || table.sqlName == QLatin1String("journal_entries")
        || table.sqlName == QLatin1String("coa_accounts"))
        dropJournalEntrySidesTriggers(*this);
    if (table.sqlName == QLatin1String("sales_invoices") || table.sqlName == QLatin1String("purchase_invoices"))
        dropInvoiceDayCountsTriggers(*this);
    if (table.sqlName == QLatin1String("stock_movements"))
        dropStockMonthTotalsTriggers(*this);
    if (table.sqlName == QLatin1String("stock_movements") || table.sqlName == QLatin1String("inventory_lots")
        || table.sqlName == QLatin1String("products"))
        dropStockBalanceSumsTriggers(*this);
    if (table.sqlName == QLatin1String("stock_movements") || table.sqlName == QLatin1String("sales_invoices"))
        dropProductLastMovesTriggers(*this);
    if (table.sqlName == QLatin1String("asset_vouchers") || table.sqlName == QLatin1String("asset_voucher_lines")
        || table.sqlName == QLatin1String("fixed_assets"))
        dropAssetDepreciationSumsTriggers(*this);
    if (table.sqlName == QLatin1String("asset_maintenances"))
        dropAssetMaintenanceDayCountsTriggers(*this);
    if (table.sqlName == QLatin1String("overtime_entries"))
        dropOvertimeMonthHoursTriggers(*this);
    if (table.sqlName == QLatin1String("payroll_records") || table.sqlName == QLatin1String("journal_lines")
        || table.sqlName == QLatin1String("currency_ledger_entries"))
        dropPayslipValuationsTriggers(*this);
    if (table.sqlName == QLatin1String("employee_advance_recoveries") || table.sqlName == QLatin1String("payroll_records")
        || table.sqlName == QLatin1String("currency_ledger_entries"))
        dropEmployeeAdvanceFiguresTriggers(*this);
    if (table.sqlName == QLatin1String("employee_advances"))
        dropEmployeeAdvanceSumsTriggers(*this);
    if (table.sqlName == QLatin1String("sales_returns") || table.sqlName == QLatin1String("purchase_returns"))
        dropReturnDayCountsTriggers(*this);
    if (table.sqlName == QLatin1String("depot_stock_ins") || table.sqlName == QLatin1String("depot_stock_outs")
        || table.sqlName == QLatin1String("journal_entries"))
        dropDepotJournalGapsTriggers(*this);
    if (table.sqlName == QLatin1String("depot_stock_ins") || table.sqlName == QLatin1String("depot_stock_outs")
        || table.sqlName == QLatin1String("currency_ledger_entries"))
        dropDepotDaySumsTriggers(*this);
    if (table.sqlName == QLatin1String("currency_ledger_entries"))
        dropShareholderNumberMarksTriggers(*this);
    if (table.sqlName == QLatin1String("purchase_invoices") || table.sqlName == QLatin1String("purchase_invoice_items")
        || table.sqlName == QLatin1String("products"))
        dropPurchaseLineDayTotalsTriggers(*this);
    if (table.sqlName == QLatin1String("sales_invoices") || table.sqlName == QLatin1String("sales_invoice_items")
        || table.sqlName == QLatin1String("stock_movements"))
        dropSalesProductTotalsTriggers(*this);
    if (table.sqlName == QLatin1String("sales_invoices") || table.sqlName == QLatin1String("sales_invoice_items")
        || table.sqlName == QLatin1String("stock_movements") || table.sqlName == QLatin1String("sale_additional_services"))
        dropSalesCustomerTotalsTriggers(*this);
    if (table.sqlName == QLatin1String("sales_invoices") || table.sqlName == QLatin1String("sales_invoice_items")
        || table.sqlName == QLatin1String("stock_movements") || table.sqlName == QLatin1String("sale_additional_services")
        || table.sqlName == QLatin1String("sales_returns") || table.sqlName == QLatin1String("sales_return_items"))
        dropSalesLineKeptTotalsTriggers(*this);
    // A folded search index reads its table through a view, which would stop the rename below
    // (it names the table while it is gone); the view is made again with the index.
    executor().execute(QStringLiteral("DROP VIEW IF EXISTS ") + quoted(table.sqlName + QStringLiteral("_search_text")));
    const SqlResult existing = customSelect(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table.sqlName});

    QStringList definitions;
    for (const ColumnInfo& column : table.columns)
        definitions.append(column.definition);
    QStringList copiedNames;
    QSet<QString> kept;
    for (const auto& row : existing.rows) {
        const QString name = row[0].toText();
        kept.insert(name);
        copiedNames.append(quoted(name));
        // Columns the registry does not know are kept as they are, values and all.
        if (table.columnIndex(name) < 0)
            definitions.append(quoted(name) + u' ' + row[1].toText());
    }
    QStringList targets = copiedNames;
    QStringList sources = copiedNames;
    for (const ColumnInfo& column : table.columns) {
        if (!kept.contains(column.sqlName) && column.requiredOnInsert()) {
            targets.append(quoted(column.sqlName));
            sources.append(zeroLiteral(column));
        }
    }

    dropTable(temporary);
    executor().execute(QStringLiteral("CREATE TABLE ") + quoted(temporary) + QStringLiteral(" (")
                       + definitions.join(QStringLiteral(", ")) + QStringLiteral(", PRIMARY KEY (") + quoted(table.key().sqlName)
                       + QStringLiteral("))"));
    executor().execute(QStringLiteral("INSERT INTO ") + quoted(temporary) + QStringLiteral(" (")
                       + targets.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") + sources.join(QStringLiteral(", "))
                       + QStringLiteral(" FROM ") + quoted(table.sqlName));
    dropTable(table.sqlName);
    executor().execute(QStringLiteral("ALTER TABLE ") + quoted(temporary) + QStringLiteral(" RENAME TO ")
                       + quoted(table.sqlName));
    logDebug("AppDatabase", QStringLiteral("rebuilt %1 with its missing columns").arg(table.sqlName));
}

QString AppDatabase::salesReturnSequenceSql()
{
    const QString digits = QStringLiteral("substr(\"return_no\", length(rtrim(\"return_no\", '0123456789')) + 1)");
    return QStringLiteral("(CASE WHEN length(%1) BETWEEN 1 AND 18 THEN CAST(%1 AS INTEGER) END)").arg(digits);
}

void AppDatabase::createIndexes()
{
    createDocumentNumberIndexes(executor());
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_audit_logs_time ON audit_logs (occurred_at)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_audit_logs_record ON audit_logs (entity_table, record_id, occurred_at)"));
    // The production runs each user has an entry on, for the production reports' user chip; only
    // the runs' own entries are kept, so no other audited write pays for it.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_audit_logs_production_user ON audit_logs (user_id, record_id) "
                                      "WHERE entity_table IN ('production_entries','auto_production_entries')"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_login_activities_time ON login_activities (login_at)"));
    // A shift's attendance sheet reads one day of the tenant's rows, whatever the book's size. The
    // employee, status and clock times ride along for the attendance reports, whose counts and
    // totals over a period then read no row of the table. A file with the narrower index has it
    // rebuilt once; the engine's own copy of the schema is asked, which reads no page of the file.
    const SqlResult attendanceIndex = customSelect(QStringLiteral(
        "SELECT count(*), total(name = 'check_out_minutes') FROM pragma_index_info('idx_attendance_records_day')"));
    if (attendanceIndex.rows.front()[0].toInt() > 0 && attendanceIndex.rows.front()[1].toReal() == 0.0)
        executor().execute(QStringLiteral("DROP INDEX idx_attendance_records_day"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_attendance_records_day ON attendance_records (tenant_id, date, shift_id,"
                                      " employee_id, status, check_in_minutes, check_out_minutes)"));
    // The attendance summary counts each employee's rows of a period by status: walked per
    // employee in date order, its groups need no sort.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_attendance_records_employee ON attendance_records (tenant_id,"
                                      " employee_id, date, status)"));
    // The employees list: a tenant's live staff by name, a page read along it and counted from it.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_employees_list ON employees (tenant_id, name, id) WHERE is_deleted = 0"));
    // Filtered by a department or a status, the page and its count walk only those employees.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_employees_list_department ON employees (tenant_id, "
                                      "department_id, name, id) WHERE is_deleted = 0"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_employees_list_status ON employees (tenant_id, status, name, id) WHERE is_deleted = 0"));
    // A payslip's figures read one employee's overtime, leave, advances and recoveries; a book's
    // staff rows run to hundreds of thousands.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_overtime_entries_employee ON overtime_entries (employee_id, date)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_leave_requests_employee ON leave_requests (employee_id, from_date)"));
    // The leave requests and overtime tabs: a tenant's live rows, latest day first, a page read
    // along the index (by status too for the requests' filter); their totals are kept counts.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_leave_requests_list ON leave_requests (tenant_id, "
                                      "from_date DESC, id) WHERE is_deleted = 0"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_leave_requests_list_status ON leave_requests (tenant_id, "
                                      "status, from_date DESC, id) WHERE is_deleted = 0"));
    // The leave reports: a tenant's live requests that reach into a period, read along the last day
    // from the period's start and from the index alone; over ten years of 500 employees' requests
    // the working year reads a tenth of them.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_leave_requests_period ON leave_requests (tenant_id, to_date, "
                                      "from_date, employee_id, leave_type_id, status, days, id) WHERE is_deleted = 0"));
    // The leave summary and balances count each employee's, type's and status's days together:
    // walked in that order from the index alone, their groups need no sort. The requests tab over
    // every date sums each employee's stored days along it too.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_leave_requests_groups"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_leave_requests_day_groups ON leave_requests (tenant_id, employee_id, "
                                      "leave_type_id, status, from_date, to_date, days) WHERE is_deleted = 0"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_overtime_entries_list ON overtime_entries (tenant_id, date DESC, id) WHERE is_deleted = 0"));
    // The overtime report sums each employee's live hours and pay from the index alone, walked per
    // employee so its groups need no sort.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_overtime_entries_report ON overtime_entries (tenant_id, "
                                      "employee_id, date, hours, amount) WHERE is_deleted = 0"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_payroll_records_employee ON payroll_records (employee_id, status)"));
    // The payroll list: a tenant's payslips newest month first, then by last change, a page read
    // along the index, for every month or one; its totals are kept counts.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_payroll_records_list ON payroll_records (tenant_id, period_start, updated_at)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_payroll_records_period ON payroll_records (tenant_id, "
                                      "calendar, period_year, period_month, period_start, updated_at)"));
    // The payroll reports take a period's payslips by their period's end, and the paid ones by the
    // day they were paid (their period's end when none), without reading the book's other years.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_payroll_records_report ON payroll_records (tenant_id, period_end)"));
    // The paid payslips by their day and the unpaid ones are read from the payslips' kept rows
    // (payslip_valuations, with an index of each); these two indexes of the payslips themselves
    // served no read any more and cost each payment and generated payslip two pages.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_payroll_records_paid"));
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_payroll_records_unpaid"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_employee_advances_employee ON employee_advances (tenant_id, employee_id)"));
    // The advances list: a tenant's live advances newest first, a page read along it; its
    // department filter and options. The advances report's totals read each advance's employee,
    // amount, currency and id from it too, not from the table's rows (about 1.6 times its pages).
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_employee_advances_list"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_employee_advances_list_figures ON employee_advances "
                                      "(tenant_id, is_deleted, advance_date, created_at, employee_id, amount, currency_id, id)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_employee_advances_department ON employee_advances "
                                      "(tenant_id, is_deleted, department_id, advance_date, created_at)"));
    // An advance's previous due sums the employee's earlier advances and their recoveries: both
    // read from the index alone, without a page of the table each.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_employee_advances_due ON employee_advances "
                                      "(tenant_id, employee_id, is_deleted, advance_date, created_at, amount)"));
    // An advance's recovered sum, the tenant's rows only, read from the index alone: the advances
    // report sums every advance's this way.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_employee_advance_recoveries_amount"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_employee_advance_recoveries_sums ON employee_advance_recoveries "
                                      "(advance_id, tenant_id, amount)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_employee_advance_recoveries_payslip ON employee_advance_recoveries (payroll_record_id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_employee_advance_recoveries_advance ON employee_advance_recoveries (advance_id)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_bank_account_ledger_reference ON bank_account_ledger (reference_id)"));
    // The loans list: a tenant's live loans, latest first, a page read along it and counted from
    // it; the page's repaid sums find each loan's repayments.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_hr_loans_list ON hr_loans (tenant_id, loan_date DESC, id) WHERE is_deleted = 0"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_hr_loans_list_status ON hr_loans (tenant_id, status, "
                                      "loan_date DESC, id) WHERE is_deleted = 0"));
    // A loan's repaid sum, the tenant's rows only, from the index alone: the loans report and the
    // workforce summary sum every loan's. It serves every read the narrower one it replaces did.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_hr_loan_repayments_loan"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_hr_loan_repayments_sums ON hr_loan_repayments (loan_id, tenant_id, amount)"));
    // The instalments report: a period's repayments with the figures its totals sum, read from the
    // index alone; without it every loan's repayments were read from the table to find the period's.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_hr_loan_repayments_report ON hr_loan_repayments "
                                      "(tenant_id, repayment_date, loan_id, source, amount, base_amount)"));
    // The push reads the oldest pending outbox rows batch after batch, and counts and revives by
    // status; without this every batch walks the synced rows too, which grow without end.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sync_records_status ON sync_records (status, created_at)"));
    // Local look-ups of the book: an entry's lines, a tenant's entries by date, the rows of one
    // document (reversals find them by reference), and a party's ledger rows and balances.
    // Without them each of these reads the whole table.
    // An entry's lines are found through idx_journal_lines_entry_amounts below, which leads with
    // the entry; the narrower index it replaces would cost every posting a second write.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_journal_lines_entry"));
    // The lines behind one chart balance: measured over a million lines, an account with a few
    // thousand of them was otherwise read from the whole table.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_journal_lines_account ON journal_lines (coa_account_id)"));
    // A chart account by its code, the oldest first where two devices made one: every posting that
    // names its accounts by code looks them up, and each party's own account is a row of the
    // chart, so without it every such look-up reads the whole chart of every tenant.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_coa_accounts_code ON coa_accounts (tenant_id, account_code, created_at, id)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_journal_entries_date ON journal_entries (tenant_id, entry_date)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_journal_entries_reference ON journal_entries (reference_id)"));
    // The journal book lists manual entries, vouchers and depot journals, in date order: in a
    // book of a million document entries these are few, and this index holds just them, so the
    // book's count and pages never touch the documents' entries. The index of the same name
    // that held no depot kinds is dropped: asking the schema which one a file holds would make
    // every opening read it.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_journal_entries_book"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_journal_entries_book_kinds ON journal_entries (tenant_id, entry_date, created_at, id) "
        "WHERE IFNULL(reference_type, '') IN ('', 'exchange_journal', 'depot_in', 'depot_out')"));
    // The expense journals of a period, for the statements' sums by expense type: a tenth of a
    // book's entries at most, found without reading every entry of the period.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_journal_entries_expense ON journal_entries (tenant_id, entry_date, id, reference_id) "
        "WHERE reference_type = 'expense'"));
    // An entry's lines, with their amounts: the statements' sums by expense type then read no
    // line itself (in a big book with random ids each line read is a page read of its own).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_journal_lines_entry_amounts ON journal_lines "
                                      "(journal_entry_id, coa_account_id, debit, credit)"));
    // The rate an entry's foreign-currency lines posted at, from the index alone: the payroll reports
    // read one for each foreign payslip of the range, and each read a line from the table, a page
    // apiece in a big book. Lines in the base currency carry none, so their postings write nothing more.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_journal_lines_foreign_rate ON journal_lines "
                                      "(journal_entry_id, currency_id, exchange_rate_at_entry) WHERE currency_id IS NOT NULL"));
    // The returns lists: a tenant's returns by date with what their figures sum, so the first page
    // and its count, amount and credit notes read the index alone; and an invoice's returns,
    // which a new purchase return reads to know what may still go back.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_returns_list ON sales_returns "
                                      "(tenant_id, return_date, returned_total, credit_note_no)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_returns_list ON purchase_returns "
                                      "(tenant_id, return_date, returned_total)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_returns_invoice ON purchase_returns "
                                      "(original_invoice_id, status)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_return_items_purchase ON purchase_return_items (return_id)"));
    // The purchase reports: the batches a purchase line's own lots carry, and an invoice's transit
    // receipts for its landed cost, summed per line from the index alone (measured on an invoice of
    // 500 lines in 40 transits), and the expenses of those transits.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_lots_reference ON inventory_lots "
                                      "(reference_id, product_id)"));
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_transit_items_invoice"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_transit_items_invoice_costs ON transit_items "
                                      "(purchase_invoice_id, purchase_item_id, transit_id, unit_cost_base, "
                                      "real_unit_cost_base, received_qty_base)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_transit_expenses_transit ON transit_expenses (transit_id)"));
    // The depreciation schedule reads the last charged month of every asset from this index alone,
    // asset by asset, with no sort (measured over 10^5 lines); and a new asset's code is tested
    // against the register without reading it (stored in capitals, compared without regard to case).
    // With the amount and the period, the asset reports add a range's charges and read its period
    // from it without reading a line (replaces the forms without them, measured over 10^4 assets
    // and 10^6 lines).
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_asset_voucher_lines_asset"));
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_asset_voucher_lines_asset_amount"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_voucher_lines_asset_period ON asset_voucher_lines "
                                      "(asset_id, voucher_id, period_to, amount, period_from)"));
    // A voucher's own lines, which every save, posting and outbox record reads and a save rewrites;
    // with the period's end, the valuation at a day learns from it, voucher by voucher, whether any
    // line's period ends on the other side of the day than its voucher's date (replaces the form
    // without it, measured over 10^6 lines).
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_asset_voucher_lines_voucher"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_voucher_lines_voucher_period ON asset_voucher_lines "
                                      "(voucher_id, period_to)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_code ON fixed_assets (tenant_id, code COLLATE NOCASE)"));
    // The maintenance list's first page and count, and the maintenance report's range, newest
    // first, from this alone (measured over 10^6 records).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_maintenances_list ON asset_maintenances "
                                      "(tenant_id, maintenance_date) WHERE is_deleted = 0"));
    // An asset's own records: the valuation adds each asset's capitalised cost up to its day, which
    // read every record once per asset without it (10^5 assets beside 10^5 records).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_maintenances_asset ON asset_maintenances "
                                      "(asset_id, maintenance_date) WHERE is_deleted = 0"));
    // The capitalised, posted records alone: the valuation groups their cost by asset once, not
    // each asset's records one asset at a time (10^5 assets beside 10^5 records).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_maintenances_capitalised ON asset_maintenances "
                                      "(tenant_id, asset_id, maintenance_date, cost) WHERE is_deleted = 0 AND capitalize = 1 "
                                      "AND status = 'posted'"));
    // The posted vouchers of one type in a date range, which the acquisition and disposal reports
    // read with their lines (measured over 10^6 lines); with the id, the asset reports test an
    // asset's lines against the ids read from it alone, not each line's voucher row (replaces the
    // form without it, measured over 10^4 assets and 10^6 lines).
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_asset_vouchers_posted"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_vouchers_posted_ids ON asset_vouchers "
                                      "(tenant_id, voucher_type, status, voucher_date, id) WHERE is_deleted = 0"));
    // A voucher's type, state and date by its id, from this alone: an asset report's page looks up
    // each of its assets' lines' vouchers in it, one page each instead of two (measured over 10^4
    // assets and 10^6 lines).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_vouchers_kind ON asset_vouchers "
                                      "(id, tenant_id, voucher_type, status, voucher_date) WHERE is_deleted = 0"));
    // Each voucher tab's first page and count, newest first, from this alone (measured over 10^6
    // vouchers).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_asset_vouchers_list ON asset_vouchers "
                                      "(tenant_id, voucher_type, voucher_date, voucher_no) WHERE is_deleted = 0"));
    // The register's and the categories' first pages and counts, read from these alone in the
    // lists' order (measured over 10^6 assets and 10^5 categories).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_register ON fixed_assets "
                                      "(tenant_id, acquisition_date, code) WHERE is_deleted = 0"));
    // A category's assets, deleted ones too, which the asset reports narrow to without reading
    // the register (a voucher line names its asset whether deleted or not).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_category ON fixed_assets (tenant_id, category_id)"));
    // The asset reports' pages in their own order (by code), read along it fifteen at a time
    // instead of sorting the whole register; and the figures their totals add, read from an index
    // alone (measured over 10^5 assets).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_by_code ON fixed_assets (tenant_id, code) "
                                      "WHERE is_deleted = 0"));
    // By id, as the kept depreciation sums are: each asset's sum is then read along that table.
    // With the method, a method chosen on the depreciation report is read from it too (it
    // replaces the form without, which read every asset's row for it: measured over 10^5 assets).
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_fixed_assets_figures"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_report_figures ON fixed_assets (tenant_id, id, "
                                      "acquisition_date, status, original_cost, accumulated_depreciation, depreciation_method) "
                                      "WHERE is_deleted = 0"));
    // The register's count reads the narrowest index of the live assets.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_live ON fixed_assets (tenant_id) WHERE is_deleted = 0"));
    // The few live assets whose accumulated figure is below 0, which the valuation shows as 0: its
    // totals mend them beside the kept buckets without reading every asset (measured over 10^5).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_assets_below_zero ON fixed_assets (tenant_id) "
                                      "WHERE is_deleted = 0 AND accumulated_depreciation < 0"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_fixed_asset_categories_list ON fixed_asset_categories "
                                      "(tenant_id, code) WHERE is_deleted = 0"));
    // A period's purchase invoices with every figure the purchase summary and the by-supplier
    // tab sum, read from the index alone; and a product's purchase lines, which the kept line
    // sums move when the product's category changes and the product filters read.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoices_report ON purchase_invoices "
                                      "(tenant_id, invoice_date, supplier_id, warehouse_id, exchange_rate_at_invoice, subtotal, "
                                      "discount_amount, tax_amount, total, amount_paid)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoice_items_product ON purchase_invoice_items (product_id)"));
    // A purchase return's warehouse is its invoice's: looked up per return from this index alone.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoices_warehouse ON purchase_invoices (id, warehouse_id)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_party ON currency_ledger_entries (entity_id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_reference ON currency_ledger_entries (reference_id)"));
    // The rate each salary advance was posted at, from the index alone: the advances report reads
    // every advance's. Kept for advance rows only, so other postings write nothing more.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_advance_rate ON currency_ledger_entries "
                                      "(reference_id, tenant_id, exchange_rate_at_entry) WHERE reference_type = 'employee_advance'"));
    // What each salary payment posted, the latest first, from the index alone: the salary payments
    // report reads it for every paid payslip of the range. Kept for payroll rows only.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_payroll ON currency_ledger_entries "
                                      "(reference_id, tenant_id, direction, entry_date, base_amount) WHERE reference_type = 'payroll'"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_currency_running_balances_party ON currency_running_balances (entity_id)"));
    // The shareholders hub's recent entries: a kind's rows newest first, fifteen at a time. Over
    // a million ledger rows (a tenth of them one kind) the first page took 641 ms sorting them all.
    // Its leading columns serve every read of one kind of a tenant, so the narrower index of those
    // three alone went: it cost every ledger row a page written and served nothing this one does not.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_currency_ledger_entries_kind"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_kind_date ON currency_ledger_entries "
                                      "(tenant_id, reference_type, entity_type, entry_date, created_at)"));
    // The other income list filtered by a currency: its owners' entries of that currency newest
    // first. Over a million ledger rows (50,000 postings) the filtered first page read every
    // posting's row for its currency without it. Only that list reads it, so it holds the other
    // income rows alone: the index of the same columns over every row cost each party posting a
    // page written for nothing.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_currency_ledger_entries_kind_currency"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_other_income_currency ON "
                                      "currency_ledger_entries (tenant_id, reference_type, entity_type, currency_id, entry_date, "
                                      "created_at) WHERE reference_type = 'other_income'"));
    // The accounts list's page in each of its orders, pinned first: measured over a million
    // accounts, each order otherwise sorted the whole table for fifteen rows.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_accounts_list_type ON accounts "
                                      "(tenant_id, is_deleted, is_blocked, is_pinned DESC, type, name)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_accounts_list_name ON accounts "
                                      "(tenant_id, is_deleted, is_blocked, is_pinned DESC, lower(name))"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_accounts_list_name_desc ON accounts "
                                      "(tenant_id, is_deleted, is_blocked, is_pinned DESC, lower(name) DESC)"));
    // A party's statement reads its rows a page at a time in date, creation and id order, and
    // the party's invoices by date beside them; measured on a customer of a million rows and
    // 670,000 invoices: the newest page 3.7 s without either, 5 ms with both. The direction and
    // the base amount ride along for the balances with ageing, which read every row of a party
    // type in that order: over 133,000 rows 282 ms with the narrower index, 156 ms with this one,
    // as no row is looked up in the table. A file with the narrower one has it rebuilt once.
    // Asked of the engine's own copy of the schema, which reads no page of the file.
    const SqlResult statementIndex = customSelect(QStringLiteral(
        "SELECT count(*), total(name = 'base_amount') FROM pragma_index_info('idx_currency_ledger_entries_statement')"));
    if (statementIndex.rows.front()[0].toInt() > 0 && statementIndex.rows.front()[1].toReal() == 0.0)
        executor().execute(QStringLiteral("DROP INDEX idx_currency_ledger_entries_statement"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_currency_ledger_entries_statement ON currency_ledger_entries "
                       "(tenant_id, entity_type, entity_id, entry_date, created_at, id, direction, base_amount)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_sales_invoices_customer ON sales_invoices (tenant_id, customer_id, invoice_date)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_purchase_invoices_supplier ON purchase_invoices (tenant_id, supplier_id, invoice_date)"));
    // The trade documents' own look-ups, measured on a book of a million invoices: a sale takes
    // its stock from the product's lots in one warehouse; a return, a cancel or an edit reads the
    // invoice's lines, its stock movements and its returns back.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_lots_product ON inventory_lots (product_id, warehouse_id)"));
    // A sale line takes from one warehouse's open lots in the costing order and stops when it has
    // enough: this index holds only the open lots, in that order. Without it every line read all
    // of the product's lots, which grow with every purchase.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_inventory_lots_open"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_lots_open_order ON inventory_lots "
                                      "(product_id, warehouse_id, received_at, created_at) "
                                      "WHERE qty_remaining > 0"));
    // The lots that still hold stock by their own expiry date, with all the expiry and batch
    // reports read of them: over a million lots those tabs then read no lot they do not list.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_lots_open_expiry ON inventory_lots "
                                      "(tenant_id, expiry_date, product_id, warehouse_id, qty_remaining, unit_cost, batch_number) "
                                      "WHERE qty_remaining > 0"));
    // The batch-wise list groups the same open lots by product, batch and warehouse: each
    // product's open lots in that order from the index alone (the raw batch number rides along,
    // or the engine reads every lot's row for it). Measured over a million lots.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_inventory_lots_open_batches ON inventory_lots "
                                      "(tenant_id, product_id, COALESCE(batch_number,''), warehouse_id, qty_remaining, unit_cost, "
                                      "expiry_date, batch_number) WHERE qty_remaining > 0"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_movements_reference ON stock_movements (reference_id)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_items_invoice ON sales_invoice_items (invoice_id)"));
    // A purchase pulled from another device replaces its stored lines: measured on pages of
    // pulled purchases over 60,000 lines, 4,300 changes a second without it, 7,200 with it.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoice_items_invoice ON purchase_invoice_items (invoice_id)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_returns_invoice ON sales_returns (original_invoice_id)"));
    // The next return number follows the largest sequence of the tenant's returns: measured on a
    // book of 10^6 invoices, each return otherwise read and parsed every return number.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_returns_sequence ON sales_returns (tenant_id, ")
                       + salesReturnSequenceSql() + QLatin1Char(')'));
    // What a sale had returned already, summed at each return and cancel: measured on a book of
    // 10^5 invoices, the lines of its returns were otherwise found by reading every return line.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_return_items_return ON sales_return_items (return_id)"));
    // The sales invoice list, measured on a million invoices: its page walks the number order
    // from the order index; its counts and statistics read the year's range from the date index,
    // which holds every column they test, instead of the wide invoice rows.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoices_list_order ON sales_invoices "
                                      "(tenant_id, lower(invoice_number), invoice_date)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoices_list_date ON sales_invoices "
                                      "(tenant_id, invoice_date, payment_status, customer_id, total, exchange_rate_at_invoice, "
                                      "invoice_number)"));
    // The sales by invoice currency of a period read this index alone: measured over a million
    // invoice lines, a year's 85,000 invoices took 214 ms through the table and 186 ms here.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoices_currency_day ON sales_invoices "
                                      "(tenant_id, invoice_date, payment_status, currency_id, total, exchange_rate_at_invoice)"));
    // The purchases list, measured on a million purchases: its page walks the number order from
    // the order index; its counts read the year, the status and the range from the date index,
    // which holds every column they test.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoices_list_order ON purchase_invoices "
                                      "(tenant_id, lower(invoice_number), invoice_date)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoices_list_date ON purchase_invoices "
                                      "(tenant_id, invoice_date, payment_status, supplier_id, invoice_number)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoices_list_status ON purchase_invoices "
                                      "(tenant_id, payment_status, invoice_date)"));
    // Every sale reads its resold services and each warehouse's stock row of its products:
    // measured on a book of 10^5 invoices, both otherwise read their whole table on each sale.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_sale_additional_services_invoice ON sale_additional_services (sale_invoice_id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_product_warehouse_stock_product ON product_warehouse_stock (product_id, warehouse_id)"));
    // The service invoice tabs read a period's service invoices newest first and their lines:
    // without these each read went through every service invoice and built a look-up of the lines.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_service_invoices_day ON service_invoices (tenant_id, invoice_date)"));
    // A search by a customer's name reads that customer's invoices, not every invoice of the tenant.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_service_invoices_customer ON service_invoices (tenant_id, customer_id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_service_invoice_items_invoice ON service_invoice_items (invoice_id)"));
    // The service catalogue's page walks its name order from here.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_services_list_name ON services (tenant_id, is_deleted, name)"));
    // The formula list walks the live formulas newest first; a formula's items are read and
    // replaced by their formula.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_raw_relations_list ON production_raw_relations "
                                      "(tenant_id, is_deleted, created_at)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_relation_raw_items_relation ON "
                                      "production_relation_raw_items (relation_id)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_relation_output_items_relation ON "
                                      "production_relation_output_items (relation_id)"));
    // The manual production register walks a tenant's runs in the lower-cased order of their
    // numbers; a run's detail and voucher read its lines by run.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_entries_number ON production_entries "
                                      "(tenant_id, lower(production_number))"));
    // The production reports walk a tenant's runs of a period newest first; the run's id rides
    // along, so a walk that only asks each run's lines by run never reads the run's row.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_production_entries_day"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_entries_day_runs ON production_entries "
                                      "(tenant_id, entry_date, id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_production_raw_lines_entry ON production_raw_lines (production_entry_id)"));
    // The produced lines by run and product, with the figures the production reports sum: a
    // run's lines, whether a run made a product, and a period's totals read from the index alone.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_production_output_lines_entry"));
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_production_output_lines_run_product"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_output_lines_run_sums ON production_output_lines "
                                      "(production_entry_id, product_id, unit_factor, qty, qty_damage, total_cost, expenses, unit_cost)"));
    // An automatic run's lines by run: without these each report read of a run's lines went
    // through every automatic line of the file.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_auto_production_output_lines_run_product ON "
                                      "auto_production_output_lines (auto_production_entry_id, product_id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_auto_production_raw_lines_run ON auto_production_raw_lines (auto_production_entry_id)"));
    // The runs that made a product, of either kind: the wastage tab under a product chip asks
    // each run of the period whether it made it without reading the run's other outputs.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_output_lines_product ON production_output_lines "
                                      "(product_id, production_entry_id)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_auto_production_output_lines_product ON "
                                      "auto_production_output_lines (product_id, auto_production_entry_id)"));
    // The depot's items list walks its live items in name order.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_depot_items_list_name ON depot_items (tenant_id, is_deleted, name)"));
    // The depot's stock-in and stock-out tabs read a page of a year's rows newest first (the
    // index walks to it in the list's own order, never sorting the year), and the rows of a day
    // a period cuts are summed by item from the index alone. Their counts, totals and the report
    // come from the kept day sums.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_depot_stock_ins_day"));
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_depot_stock_outs_day"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_depot_stock_ins_list ON depot_stock_ins "
                                      "(tenant_id, entry_date, created_at, item_id, currency_id, qty, cost)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_depot_stock_outs_list ON depot_stock_outs "
                                      "(tenant_id, entry_date, created_at, item_id, qty)"));
    // An item's average of its typed costs reads its stock ins. What an issue checks the depot
    // holds comes from the kept item sums, so no read looks for one item's stock outs: their
    // index went, a page less written by every stock out.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_depot_stock_ins_item ON depot_stock_ins (tenant_id, item_id, qty)"));
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_depot_stock_outs_item"));
    // The product list reads one page in name order and counts its stock alerts over catalogues of
    // hundreds of thousands of rows: the name index walks to the page; the status, low-stock and
    // expiry indexes answer the counts from short ranges without reading the wide product rows.
    // A product's registered prices and its stock ledger are looked up by product.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_list_name ON products (tenant_id, is_deleted, lower(name_en))"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_products_list_status ON products (tenant_id, is_deleted, is_active, quantity, "
        "low_quantity_threshold, expiry_date, expiry_alert_months)"));
    // The low-stock products in name order, with the texts a search tests and the activity: their
    // count reads this short range, and a search with the low-stock filter is counted from it
    // alone and walks it to the page's end rather than reading and sorting every such product.
    executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_products_list_low"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_products_list_low_name ON products (tenant_id, is_deleted, lower(name_en), sku, barcode, "
        "custom_field1, custom_field2, custom_field3, name_ar, is_active, quantity, low_quantity_threshold) WHERE "
        "low_quantity_threshold > 0 AND quantity < low_quantity_threshold"));
    // A search with the category filter reads the category's products in name order and tests
    // the text on them, as the search index would name every product holding a broad text.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_list_category ON products (tenant_id, "
                                      "is_deleted, category_id, lower(name_en))"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_list_expiry ON products (tenant_id, is_deleted, expiry_date, "
                       "expiry_alert_months)"));
    // The near-expiry count reads, per alert month, the expiries from today to that month's cutoff.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_list_alert ON products (tenant_id, is_deleted, "
                                      "expiry_alert_months, expiry_date)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_product_prices_product ON product_prices (product_id)"));
    createProductSearchIndex();
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_stock_movements_product ON stock_movements (product_id, movement_date, created_at)"));
    // The production movements of a period, oldest first, and their sums and balances, of all
    // items or of one: read from these indexes alone, not from every sale's and purchase's
    // movement of the book.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_stock_movements_production ON stock_movements (tenant_id, movement_date, created_at, "
        "qty_delta, unit_cost) WHERE (reference_type LIKE 'production%' OR reference_type LIKE 'auto_production%')"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_stock_movements_production_item ON stock_movements (tenant_id, product_id, movement_date, "
        "created_at, qty_delta, unit_cost) WHERE (reference_type LIKE 'production%' OR reference_type LIKE 'auto_production%')"));
    // One batch's production movements, which the kept day sums do not tell apart: summed and
    // paged oldest first from the index alone.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_stock_movements_production_batch ON stock_movements (tenant_id, batch_number, movement_date, "
        "created_at, qty_delta, unit_cost) WHERE (reference_type LIKE 'production%' OR reference_type LIKE 'auto_production%')"));
    // The serial-number register's lists count a status and read its newest page, optionally of
    // one product: measured over a million numbers, the first page of the numbers out of stock
    // otherwise read and sorted the whole register.
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_product_imeis_list ON product_imeis (tenant_id, status, updated_at, product_id)"));
    // One product's numbers of a status, counted and paged newest first: over a million numbers
    // the list index above tests every number of the status for its product (84 ms a page out of
    // stock with its count).
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_product_imeis_product ON product_imeis (tenant_id, product_id, status, updated_at)"));
    // A cancelled or returned sale gives its serial numbers back, found by the sale: measured on a
    // book of 10^5 invoices, the look-up otherwise read every number in stock, 17 ms a cancel.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_product_imeis_reference ON product_imeis (reference_id)"));
    // A purchase checks its serial numbers against those registered: without this the check read
    // every number the business ever registered, on each purchase of a serial-numbered product.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_product_imeis_number ON product_imeis (tenant_id, imei)"));
    // The register's search by any part of a number or of its reference, measured over a million
    // numbers: a typed text otherwise tested every number out of stock (0.2-0.3 s a keystroke).
    createSearchIndex(QStringLiteral("product_imeis"), QStringLiteral("product_imeis_search"),
                      {QStringLiteral("imei"), QStringLiteral("reference_no")});
    // The dashboard's week of sold goods' cost and its returns and damages of a period: measured
    // over a million journal lines with their documents, each otherwise read its whole table
    // (346 ms of the figures' 500).
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_stock_movements_day ON stock_movements (tenant_id, movement_date, movement_type)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_returns_day ON sales_returns (tenant_id, return_date, status)"));
    // The estimates list's pages, newest first, of all statuses and of one.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_estimates_list ON estimates (tenant_id, estimate_date)"));
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_estimates_status ON estimates (tenant_id, status, estimate_date)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_adjustments_day ON stock_adjustments "
                                      "(tenant_id, adjustment_type, adjustment_date, total_value_impact)"));
    // The warehouse transfers list's pages, newest first, of all statuses and of one, and the
    // lines of the page's transfers: measured over a million transfers, the first page
    // otherwise read and sorted the whole table and counted every line.
    executor().execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_warehouse_transfers_list ON warehouse_transfers (transfer_date)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_warehouse_transfers_status ON warehouse_transfers (status, transfer_date)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_warehouse_transfers_from ON warehouse_transfers "
                                      "(from_warehouse_id, transfer_date, status)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_warehouse_transfers_to ON warehouse_transfers "
                                      "(to_warehouse_id, transfer_date, status, from_warehouse_id)"));
    executor().execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_warehouse_transfer_items_transfer ON warehouse_transfer_items (transfer_id)"));
    // The warehouses list's pages by English name and its count.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_warehouses_list ON warehouses (tenant_id, name_en)"));
    // The stock report tabs read a page of products in name order and count and sum the whole
    // catalogue's stock: measured over 10^5 products, every page otherwise read and sorted the
    // whole catalogue, and every count and sum read the wide product rows and the stock rows.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_report_name ON products (tenant_id, is_deleted, "
                                      "name_en, id, category_id, purchase_price, quantity, low_quantity_threshold)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_product_warehouse_stock_quantity ON product_warehouse_stock "
                                      "(product_id, warehouse_id, quantity)"));
    // Every open looks for the few seeded texts a release reworded: by their text, which without
    // this read every translation of every language (a fifth of a cold open).
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_translations_value ON translations (value)"));
    // The documents and attachments lists read a page newest first and a page's files by their
    // document: without these every read walked the stored files' pages.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_documents_list ON documents (tenant_id, created_at)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_document_files_document ON document_files "
                                      "(document_id, created_at)"));
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_account_attachments_list ON account_attachments "
                                      "(tenant_id, created_at)"));
}

void AppDatabase::createProductSearchIndex()
{
    // A substring search over the text a user finds a product by, as three-letter pieces: a
    // keystroke reads the pieces' rows instead of every product. It answers candidates only; the
    // list checks each against the product row. Updates of other columns (a sale's quantity)
    // leave it alone.
    createSearchIndex(QStringLiteral("products"), QStringLiteral("products_search"),
                      {QStringLiteral("name_en"), QStringLiteral("name_ar"), QStringLiteral("sku"), QStringLiteral("barcode"),
                       QStringLiteral("custom_field1"), QStringLiteral("custom_field2"), QStringLiteral("custom_field3")});
    // The accounts list's search by name, phone and e-mail, measured over a million accounts:
    // a keystroke otherwise tested every account.
    createSearchIndex(QStringLiteral("accounts"), QStringLiteral("accounts_search"),
                      {QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("email")});
    // The warehouses list's search by either name, measured over a million warehouses: a
    // keystroke otherwise folded and tested every name (0.97 s).
    createSearchIndex(QStringLiteral("warehouses"), QStringLiteral("warehouses_search"),
                      {QStringLiteral("name_en"), QStringLiteral("name_ar")}, true);
    // The service invoices list's search by number, measured over a million invoices: a
    // keystroke otherwise folded and tested every number (263 ms).
    createSearchIndex(QStringLiteral("service_invoices"), QStringLiteral("service_invoices_search"),
                      {QStringLiteral("invoice_number")}, true);
    mergeSearchIndexLater(QStringLiteral("service_invoices_search"));
    // The sales list's search by number, measured over a million invoices: a keystroke's count
    // otherwise tested every number of the year (65-90 ms). Kept without positions, as a sale
    // writes it.
    createSearchIndex(QStringLiteral("sales_invoices"), QStringLiteral("sales_invoices_search"),
                      {QStringLiteral("invoice_number")}, false, SearchPositions::none);
    mergeSearchIndexLater(QStringLiteral("sales_invoices_search"));
    // The expense list's search by note, employee and reference, measured over a million
    // expenses: a keystroke otherwise folded and tested three texts of every expense of the
    // year (484 ms; in Dari 477 ms).
    createSearchIndex(QStringLiteral("expenses"), QStringLiteral("expenses_search"),
                      {QStringLiteral("notes"), QStringLiteral("employee_name"), QStringLiteral("reference_no")}, true,
                      SearchPositions::none);
}

void AppDatabase::mergeSearchIndexLater(const QString& index)
{
    // Each save adds a small piece of index; merging those into the big ones on every save cost a
    // book of a million invoices about eighteen more pages written a save. They are merged once
    // sixteen wait instead. Written only when it is not so already. index: a fixed name.
    if (customSelect(QStringLiteral("SELECT count(*) FROM %1_config WHERE k = 'automerge' AND v = 0").arg(index)).scalar().toInt()
        == 0)
        executor().execute(QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('automerge', 0)").arg(index));
}

void AppDatabase::createSearchIndex(const QString& table, const QString& index, const QStringList& searched, bool folded,
                                    SearchPositions positions)
{
    // Fixed names only: no outside text reaches these statements. The index holds no text of
    // its own (an external-content table of three-letter pieces). Folded, it reads the texts as
    // fold_search() folds them, through a view, so that it names every row a fold_search()
    // test keeps (its own folding differs from that one for a few letters).
    const QString columns = searched.join(QStringLiteral(", "));
    const QString view = index + QStringLiteral("_text");
    const auto value = [folded](const QString& row, const QString& column) {
        return folded ? QStringLiteral("fold_search(%1.%2)").arg(row, column) : row + u'.' + column;
    };
    QStringList newList{QStringLiteral("new.rowid")};
    QStringList oldList{QStringLiteral("'delete'"), QStringLiteral("old.rowid")};
    QStringList viewList{QStringLiteral("rowid AS rowid")};
    for (const QString& column : searched) {
        newList << value(QStringLiteral("new"), column);
        oldList << value(QStringLiteral("old"), column);
        viewList << QStringLiteral("fold_search(%1) AS %1").arg(column);
    }
    const QString createView = QStringLiteral("CREATE VIEW IF NOT EXISTS %1 AS SELECT %2 FROM %3")
                                   .arg(view, viewList.join(QStringLiteral(", ")), table);
    const QString insertNew
        = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3);").arg(index, columns, newList.join(QStringLiteral(", ")));
    const QString deleteOld
        = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES (%3);").arg(index, columns, oldList.join(QStringLiteral(", ")));
    // The triggers go with the table when it is rebuilt; the index is then filled again from
    // the rows, as it is when it is new.
    const QStringList triggerNames{index + QStringLiteral("_insert"), index + QStringLiteral("_delete"),
                                   index + QStringLiteral("_update")};
    const QString createIndex
        = QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content = '%3', content_rowid = 'rowid', "
                         "tokenize = 'trigram', columnsize = 0%4)")
              .arg(index, columns, folded ? view : table,
                   positions == SearchPositions::none ? QStringLiteral(", detail = 'none'") : QString());
    const QStringList createTriggers{
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 END").arg(triggerNames[0], table, insertNew),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3 END").arg(triggerNames[1], table, deleteOld),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
            .arg(triggerNames[2], columns, table, deleteOld, insertNew)};
    // Made with these very texts at the last complete open, and nothing made or dropped since.
    const QByteArray fingerprint
        = schemaFingerprint((folded ? QStringList{createView, createIndex} : QStringList{createIndex}) + createTriggers);
    if (m_schemaMarks && m_schemaMarks->unchanged(index, fingerprint)) {
        m_schemaMarks->checked(index, fingerprint);
        return;
    }
    const SqlResult triggers
        = customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)"),
                       {triggerNames[0], triggerNames[1], triggerNames[2]});
    const bool kept = triggers.scalar().toInt() == 3;
    if (folded)
        executor().execute(createView);
    executor().execute(createIndex);
    for (const QString& trigger : createTriggers)
        executor().execute(trigger);
    if (!kept)
        executor().execute(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(index));
    if (m_schemaMarks)
        m_schemaMarks->checked(index, fingerprint);
}

void AppDatabase::repairReceivedQty()
{
    // Through the partial index of the items not received yet (goods still in transit): at an
    // open with nothing to repair it reads those few, not every purchase line. Made here, as an
    // upgrade step runs this before the indexes are made. Each such line looks up its own
    // invoice: a list of the received invoices would read every purchase.
    executor().execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_invoice_items_unreceived ON purchase_invoice_items "
                                      "(invoice_id) WHERE received_qty = 0 AND quantity > 0"));
    customStatement(receivedQtyRepairSql(), {}, {QStringLiteral("purchase_invoice_items")});
}

QString AppDatabase::receivedQtyRepairSql()
{
    return QStringLiteral("UPDATE purchase_invoice_items INDEXED BY idx_purchase_invoice_items_unreceived "
                          "SET received_qty = quantity WHERE received_qty = 0 AND quantity > 0 AND EXISTS "
                          "(SELECT 1 FROM purchase_invoices p WHERE p.id = purchase_invoice_items.invoice_id "
                          "AND p.transit_status = 'received')");
}
