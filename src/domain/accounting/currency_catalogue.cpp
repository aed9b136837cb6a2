/*
 * Maintains a tenant's currency catalogue and converts the stored book when another currency
 * becomes the base. Saving decides the base role, rescales the other rates on a switch, writes and
 * queues the catalogue rows and then lets redenominate() restate amounts through the table lists
 * below, all in one transaction. The full resync follows once that transaction has ended. The rule
 * behind it is that the base has rate 1 and other rates give the value of one unit in the base, so
 * a new column holding a rate or a base amount needs an entry in the matching list.
 */
#include "domain/accounting/currency_catalogue.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>

namespace {

const QString currenciesTable = QStringLiteral("currencies");

// Tables whose rows name their currency; a missing one means the old base.
const char* const currencyTables[] = {"sales_invoices",
                                      "purchase_invoices",
                                      "service_invoices",
                                      "estimates",
                                      "sales_returns",
                                      "purchase_returns",
                                      "expenses",
                                      "journal_lines",
                                      "cash_flow",
                                      "payroll_records",
                                      "employees",
                                      "employee_advances",
                                      "hr_loans",
                                      "salary_tax_payments",
                                      "sale_additional_services",
                                      "depot_stock_ins",
                                      "services",
                                      "production_entries",
                                      "auto_production_entries",
                                      "asset_vouchers",
                                      "transit_expenses"};

// One table with the columns that redenominate() divides by the factor.
struct TableColumns {
    const char* table;
    std::vector<const char*> columns;
};

// Rates recorded on documents, expressed against the base of their time. If one unit of the new
// base was worth 4 of the old, a stored rate of 8 becomes 2 and a stored 1 becomes 0.25.
const TableColumns rateColumns[] = {
    {"sales_invoices", {"exchange_rate_at_invoice"}},
    {"purchase_invoices", {"exchange_rate_at_invoice"}},
    {"service_invoices", {"exchange_rate_at_invoice"}},
    {"estimates", {"exchange_rate_at_estimate"}},
    {"sales_returns", {"exchange_rate_at_return"}},
    {"purchase_returns", {"exchange_rate_at_return"}},
    {"expenses", {"exchange_rate_at_entry"}},
    {"journal_lines", {"exchange_rate_at_entry"}},
    {"currency_ledger_entries", {"exchange_rate_at_entry"}},
    {"bank_account_ledger", {"exchange_rate_at_entry"}},
    {"cash_flow", {"exchange_rate_at_entry"}},
    {"hr_loans", {"exchange_rate_at_loan"}},
    {"asset_vouchers", {"exchange_rate"}},
};

// Amounts kept in the base currency: with a factor of 4, 100 becomes 25. A table may be in both
// lists, as journal_lines is, but a column may be listed just once, because a repeat would divide
// it twice. The rate of transit_expenses is absent since its direction varies by row and it has
// its own statement.
const TableColumns baseAmountColumns[] = {
    {"products", {"purchase_price", "selling_price"}},
    {"inventory_lots", {"unit_cost"}},
    {"stock_movements", {"unit_cost"}},
    {"stock_adjustments", {"total_value_impact"}},
    {"stock_adjustment_items", {"unit_cost", "value_impact"}},
    {"transits", {"total_transit_amount"}},
    {"transit_items", {"unit_cost_base", "real_unit_cost_base", "prior_purchase_price", "prior_selling_price"}},
    {"transit_expenses", {"converted_amount"}},
    {"journal_lines", {"debit", "credit"}},
    {"currency_ledger_entries", {"base_amount"}},
    {"bank_account_ledger", {"base_amount"}},
    {"cash_flow", {"amount"}},
    {"accounts", {"balance", "credit_limit"}},
    {"hr_loan_repayments", {"base_amount"}},
    {"salary_tax_payments", {"base_amount"}},
    {"fixed_assets", {"original_cost", "salvage_value", "accumulated_depreciation"}},
    {"asset_vouchers", {"total_amount", "gain_loss_amount"}},
    {"asset_voucher_lines", {"amount", "book_value", "accumulated_at_post"}},
    {"asset_maintenances", {"cost"}},
    {"production_entries", {"total_raw_cost", "total_produced_cost"}},
    {"production_raw_lines", {"unit_cost", "total_cost"}},
    {"production_output_lines", {"unit_cost", "total_cost", "damage_cost", "expenses"}},
    {"auto_production_entries",
     {"system_expenses", "total_raw_cost", "total_damage_cost", "total_real_cost", "total_produced_cost"}},
    {"auto_production_raw_lines", {"unit_cost", "total_cost", "damage_cost"}},
    {"auto_production_output_lines", {"unit_cost", "total_cost", "damage_cost"}},
    {"production_raw_relations", {"primary_cost"}},
    {"production_relation_raw_items", {"cost"}},
    {"production_relation_output_items", {"cost"}},
};

void queueCurrency(AppDatabase& db, const QString& operation, const Currency& currency, const QString& tenantId)
{
    queueSyncRecord(db, operation, currencyPayload(currency), currency.id, currenciesTable, tenantId);
}

// Ordering by rowid makes the result repeatable, so the search for the old base gives the same row
// each time.
std::vector<Currency> tenantCatalogue(AppDatabase& db, const QString& tenantId)
{
    return db.currencies().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}

// Any row of any table other than the catalogue itself that names the currency.
bool currencyInUse(AppDatabase& db, const QString& currencyId)
{
    // Walks the schema registry instead of a fixed list, so a new table with a currency_id column
    // is covered without a change here.
    for (const TableInfo* table : AppDatabase::registry()) {
        if (table->sqlName == currenciesTable)
            continue;
        for (const ColumnInfo& column : table->columns) {
            if (column.sqlName != QLatin1String("currency_id"))
                continue;
            // Identifiers cannot be bound, so the table name, taken from the registry, goes into
            // the text while the id is bound. One hit is enough, hence the LIMIT.
            const QString sql = QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"currency_id\" = ? LIMIT 1").arg(table->sqlName);
            if (!db.customSelect(sql, {currencyId}).empty())
                return true;
        }
    }
    return false;
}

} // namespace

BaseCurrencyRateFixedException::BaseCurrencyRateFixedException(const QString& code)
    : DomainException(kv::t(QStringLiteral("baseCurrencyRateFixed"),
                            QStringLiteral("The rate of the base currency {code} is always 1. To work in another base "
                                           "currency, make that currency the base; the book is converted."),
                            {{QStringLiteral("code"), code}}))
{
}

CurrencyInUseException::CurrencyInUseException(const QString& code)
    : DomainException(kv::t(QStringLiteral("currencyInUse"),
                            QStringLiteral("The currency {code} is used by existing records and cannot be deleted."),
                            {{QStringLiteral("code"), code}}))
{
}

OrderedJson currencyPayload(const Currency& currency)
{
    return syncPayload(currency);
}

// Creates a currency, or edits one when request.existing is set. request.rate is the value of one
// unit in the present base; on a base switch that same number becomes the factor by which the book
// is divided.
CurrencySaveOutcome saveCurrency(AppDatabase& db, const QString& tenantId, const CurrencySaveRequest& request)
{
    // Set inside the transaction and read after it, because the resync must queue the restated
    // rows once they are in place.
    bool restated = false;
    const CurrencySaveOutcome outcome = db.transaction([&] {
        const std::vector<Currency> catalogue = tenantCatalogue(db, tenantId);
        const bool editing = request.existing.has_value();
        std::optional<Currency> stored;
        if (editing) {
            // The stored row decides, not the copy in the request, which may be out of date; the
            // tenant condition keeps an id of another tenant from matching.
            stored = db.currencies().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {request.existing->id, tenantId}});
            if (!stored)
                throw DomainInputError(QStringLiteral("currencyNotFoundError"));
        }
        const bool wasBase = stored && stored->isBase;
        // True for the first currency being created and for an edit of the sole one.
        const bool onlyOne = editing ? catalogue.size() == 1 : catalogue.empty();
        // An edit cannot take the base role away from the base, since wasBase keeps it; the role
        // moves when another currency is saved with makeBase.
        const bool willBeBase = request.makeBase || onlyOne || wasBase;
        // A sole currency takes the base role without a conversion, as there is no other currency
        // to convert from.
        const bool baseSwitch = willBeBase && !wasBase && !onlyOne;
        // The base's own rate is 1 by definition: a factor typed on it would put amounts posted
        // before and after on two scales. Changing the base goes through a switch, which converts
        // the book.
        if (wasBase && request.rate != 1.0)
            throw BaseCurrencyRateFixedException(stored->code);
        // A sole currency is stored at 1 whatever was typed, so its rate goes unchecked. In a base
        // switch the check must come before the rate is used as a divisor below.
        if (!wasBase && !(willBeBase && onlyOne))
            requireUsableRate(request.rate, request.code.toUtf8().constData());

        std::optional<Currency> oldBase;
        for (const Currency& row : catalogue)
            if (row.isBase) {
                oldBase = row;
                break;
            }
        const QString id = editing ? stored->id : AppDatabase::newId();

        std::vector<Currency> rescaled;
        if (baseSwitch) {
            // Iterates over copies: the catalogue keeps the old values, while each changed copy is
            // kept for queueing.
            for (Currency row : catalogue) {
                if (row.id == id)
                    continue;
                // With USD as base, EUR at 1.25 and GBP at 1.5, switching to EUR gives USD 1 /
                // 1.25 = 0.8 and GBP 1.5 / 1.25 = 1.2. isBase has to be read here before the next
                // line clears it.
                row.exchangeRate = row.isBase ? 1.0 / request.rate : row.exchangeRate / request.rate;
                row.isBase = false;
                CurrenciesCompanion change;
                change.exchangeRate = row.exchangeRate;
                change.isBase = false;
                db.currencies().update(change, QStringLiteral("\"id\" = ?"), {row.id});
                rescaled.push_back(row);
            }
        }

        CurrenciesCompanion row;
        row.code = request.code;
        row.symbol = request.symbol;
        row.nameEn = request.nameEn;
        row.nameAr = request.nameAr.isEmpty() ? std::nullopt : std::optional<QString>(request.nameAr);
        // The base is stored at 1 even when request.rate was 1.25; the typed rate lives on as the
        // factor for the restatement.
        row.exchangeRate = willBeBase ? 1.0 : request.rate;
        row.isBase = willBeBase;
        row.isActive = request.isActive;
        // Id and tenant are set on insert alone, so an edit cannot move a currency to another
        // tenant.
        if (editing) {
            db.currencies().update(row, QStringLiteral("\"id\" = ?"), {id});
        } else {
            row.id = id;
            row.tenantId = tenantId;
            db.currencies().insert(row);
        }
        // Read back so that the queued payload has the stored values, including columns this
        // method does not set.
        const auto saved = db.currencies().findByKey(id);
        if (!saved)
            throw DomainInputError(QStringLiteral("currencyNotReadBack"));
        queueCurrency(db, editing ? QStringLiteral("update") : QStringLiteral("create"), *saved, tenantId);
        for (const Currency& other : rescaled)
            queueCurrency(db, QStringLiteral("update"), other, tenantId);

        // The old base's id is needed to label rows that carry no currency, so the restatement
        // requires a base row. It shares the transaction with the new rates, which keeps rates and
        // amounts on one scale.
        if (baseSwitch && oldBase) {
            redenominate(db, oldBase->id, request.rate);
            restated = true;
        }
        return CurrencySaveOutcome{id, baseSwitch};
    });
    // Restated amounts reach other devices only when every row goes out again.
    if (restated)
        queueFullResync(db, tenantId);
    return outcome;
}

// Removes a currency that is neither the base nor named by a record; either case throws inside the
// transaction, before the delete.
void deleteCurrency(AppDatabase& db, const QString& tenantId, const Currency& currency)
{
    db.transaction([&] {
        const auto stored = db.currencies().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {currency.id, tenantId}});
        // A currency that is already gone, or that belongs to another tenant, is ignored without
        // an error and nothing is queued.
        if (!stored)
            return;
        if (stored->isBase)
            throw CannotDeleteBaseCurrency();
        if (currencyInUse(db, stored->id))
            throw CurrencyInUseException(stored->code);
        db.currencies().deleteByKey(stored->id);
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(stored->id), stored->id, currenciesTable, tenantId);
    });
}

// Puts a currency back under its former id, with the rate and flags of the given copy.
void restoreCurrency(AppDatabase& db, const QString& tenantId, const Currency& currency)
{
    db.transaction([&] {
        auto row = CurrenciesCompanion::insert(currency.id, currency.tenantId, currency.code, currency.symbol, currency.nameEn);
        row.nameAr = currency.nameAr;
        row.exchangeRate = currency.exchangeRate;
        row.isBase = currency.isBase;
        row.isActive = currency.isActive;
        db.currencies().insert(row);
        // The payload comes straight from the argument, whose fields were just copied into the
        // row.
        queueCurrency(db, QStringLiteral("create"), currency, tenantId);
    });
}

// Restates the book in a new base, where factor is the value of one new unit in the old base. It
// opens no transaction and divides again on each call, so the caller must run it once per switch,
// in its own transaction. Transit rates used as divisors are multiplied instead: 100 at "/" 0.5 is
// 200; with a factor of 4 the rate becomes 2 and the result 50, which is 200 / 4.
RedenominationReport redenominate(AppDatabase& db, const QString& oldBaseId, double factor)
{
    RedenominationReport report;
    // A factor of 1 changes no amount, and one that is zero, negative or not finite would ruin the
    // figures; both return a report with no statements counted.
    if (!isFiniteAmount(factor) || factor <= 0.0 || factor == 1.0)
        return report;
    // Table and column names come from the fixed lists above, never from input.
    for (const char* table : currencyTables) {
        db.customStatement(
            QStringLiteral("UPDATE \"%1\" SET \"currency_id\" = ? WHERE \"currency_id\" IS NULL").arg(QLatin1String(table)),
            {oldBaseId}, {QString::fromLatin1(table)});
        ++report.statements;
    }
    // Runs one statement per column and counts statements, not rows. NULL and zero are left out
    // because division would not change them.
    const auto divide = [&](const TableColumns& entry) {
        for (const char* column : entry.columns) {
            db.customStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = \"%2\" / ? WHERE \"%2\" IS NOT NULL AND \"%2\" != 0")
                                   .arg(QLatin1String(entry.table), QLatin1String(column)),
                               {factor}, {QString::fromLatin1(entry.table)});
            ++report.statements;
        }
    };
    for (const TableColumns& entry : rateColumns)
        divide(entry);
    // A landed-cost rate stored for division grows instead.
    db.customStatement(QStringLiteral("UPDATE \"transit_expenses\" SET \"rate\" = CASE WHEN \"rate_op\" = '/' THEN \"rate\" * ? "
                                      "ELSE \"rate\" / ? END WHERE \"rate\" IS NOT NULL AND \"rate\" != 0"),
                       {factor, factor}, {QStringLiteral("transit_expenses")});
    ++report.statements;
    for (const TableColumns& entry : baseAmountColumns)
        divide(entry);
    return report;
}
