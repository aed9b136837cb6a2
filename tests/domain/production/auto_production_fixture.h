/*
 * Gives the tests of automatic production runs a business to post in, builders for their requests
 * and readers that turn what was stored into plain text rows. A test saves a formula and keeps its
 * id in relationId, builds a request with raw(), out() and run(), and posts it through
 * autoService(). The readers then return rows in the order of writing, with random ids left out or
 * reduced to a yes or no, so whole results can be compared with literals. relationId has to be set
 * before run() or autoEntryRows() is called, since both read it.
 */
#pragma once

#include "base/domain_input_error.h"
#include "domain/accounting/expense_pool_figures.h"
#include "domain/production/auto_production_service.h"
#include "domain/production/production_formula_service.h"
#include "production_fixture.h"

#include <map>

// What an automatic run attempt raised: the refusal's key, or the kind of failure.
inline QString autoRefusalOf(const std::function<void()>& attempt)
{
    // The stock exception is caught first and named here; any other goes on to
    // productionRefusalOf(). The bare throw in the lambda raises the current exception again,
    // which works because it runs while this handler is still active.
    try {
        attempt();
    } catch (const InsufficientStockException&) {
        return QStringLiteral("InsufficientStockException");
    } catch (...) {
        return productionRefusalOf([] { throw; });
    }
    // An ordinary value and not an empty text, so a test expecting a refusal fails with a readable
    // difference when the attempt goes through.
    return QStringLiteral("nothing raised");
}

// A business with a bread formula: 10 bread from 4 of flour and 2 of sugar, with cake and crumbs
// beside it as by-products. Lots are bought in February; the clock stands in March.
class AutoProductionTest : public ProductionTest {
protected:
    const QString crumbs = QStringLiteral("crumbs");
    // Raised by the callback that autoService() hands to the service. It keeps counting over a
    // whole test, so reset it before the post you want to measure.
    int pushes = 0;

    void SetUp() override
    {
        // The base set-up comes first, since addProduct() needs the business it makes.
        ProductionTest::SetUp();
        addProduct(crumbs, 1, 2);
    }

    // Each call builds a new service on the same database, so nothing held in a service object
    // carries over from one post to the next.
    AutoProductionService autoService() { return AutoProductionService(db(), tenant, user, clock, [this] { ++pushes; }); }

    QString formula(double primaryQty = 10)
    {
        FormulaEntry entry;
        entry.name = QStringLiteral("Bread");
        entry.primaryProductId = bread;
        entry.primaryQty = primaryQty;
        // These quantities do not bind a run: requests carry their own lines, and the tests post
        // other amounts and even other products against this formula.
        entry.rawItems = {FormulaRawItemEntry{flour, 4, 0, std::nullopt, 0}, FormulaRawItemEntry{sugar, 2, 0, std::nullopt, 0}};
        entry.outputItems = {FormulaOutputItemEntry{cake, 1, 30, 0, std::nullopt, 0}};
        // The id is returned, not stored: the caller assigns it to relationId. The empty callback
        // keeps saving a formula out of pushes.
        return ProductionFormulaService(db(), tenant, clock, [] {}).saveFormula(entry);
    }

    // An expense of the tenant, at its rate of entry; it fills the pool runs absorb from.
    void addExpense(double amount, std::optional<double> rate = std::nullopt, const QString& tenantId = {})
    {
        auto row = ExpensesCompanion::insert(AppDatabase::newId(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("t"), amount);
        // With a rate the expense counts converted, so 10 at 20 adds 200 to the pool; without one
        // the amount counts as it is.
        row.exchangeRateAtEntry = rate;
        row.expenseDate = day(1);
        db().expenses().insert(row);
    }

    static AutoRunRawLine raw(const QString& product, double qty, double damage = 0, const std::optional<QString>& warehouse = QStringLiteral("w1"),
                              double factor = 0, double preview = 0)
    {
        // A factor of 0 means no unit: the unit id stays null and the factor is stored as 0. A
        // factor of 12 names the unit u-12.
        return AutoRunRawLine{product, warehouse, factor > 0 ? std::optional<QString>(QStringLiteral("u-%1").arg(factor)) : std::nullopt,
                              factor, qty, damage, preview};
    }
    static AutoRunOutputLine out(const QString& product, double qty, double percent = 0, double damage = 0,
                                 const std::optional<QString>& warehouse = QStringLiteral("w1"), double factor = 0)
    {
        // Mind the order: out() takes the percent before the damage, while the line holds the
        // damage before the percent. out(cake, 5, 30) is a share of 30, and out(bread, 4, 0, 6) is
        // a damage of 6.
        return AutoRunOutputLine{product, warehouse, factor > 0 ? std::optional<QString>(QStringLiteral("u-%1").arg(factor)) : std::nullopt,
                                 factor, qty, damage, percent};
    }
    AutoRunRequest run(std::vector<AutoRunRawLine> raws, AutoRunOutputLine primary, std::vector<AutoRunOutputLine> byProducts = {},
                       const QString& number = QStringLiteral("APRD-00001"))
    {
        // Currency, expenses to absorb and typed raw cost keep their defaults here; a test that
        // needs them sets them on the returned request.
        AutoRunRequest r;
        r.relationId = relationId;
        r.productionNumber = number;
        r.primary = std::move(primary);
        r.rawLines = std::move(raws);
        r.byProducts = std::move(byProducts);
        return r;
    }

    std::vector<std::string> autoRawRows()
    {
        return rowsOf(QStringLiteral("SELECT product_id, warehouse_id, is_primary, qty_used, qty_damage, unit_cost, total_cost, "
                                     "damage_cost, unit_id, unit_factor FROM auto_production_raw_lines ORDER BY rowid"));
    }
    // Output lines with what their lot holds now.
    std::vector<std::string> autoOutputRows()
    {
        // The left join keeps an output without a lot in the list, with null as its remaining
        // quantity; an inner join would drop the row.
        return rowsOf(QStringLiteral("SELECT o.product_id, o.warehouse_id, l.qty_remaining, o.qty, o.qty_damage, o.damage_cost, "
                                     "o.cost_percent, o.unit_cost, o.total_cost, o.unit_id, o.unit_factor FROM "
                                     "auto_production_output_lines o LEFT JOIN inventory_lots l ON l.id = o.lot_id ORDER BY o.rowid"));
    }
    std::vector<std::string> autoEntryRows()
    {
        // The formula id and the entry date are compared inside the query and come out as 1 when
        // they match, so the expected text needs neither a random id nor a timestamp.
        return rowsOf(QStringLiteral("SELECT production_number, relation_id = ?, currency_id, system_expenses, total_raw_cost, "
                                     "total_damage_cost, total_real_cost, total_produced_cost, entry_date = ? FROM "
                                     "auto_production_entries ORDER BY rowid"),
                      {relationId, clockTime.toSecsSinceEpoch()});
    }
    std::vector<std::string> autoMovements(const QString& reference = QStringLiteral("auto_production"))
    {
        return rowsOf(QStringLiteral("SELECT product_id, warehouse_id, movement_type, qty_delta, unit_cost FROM stock_movements "
                                     "WHERE reference_type = ? ORDER BY rowid"),
                      {reference});
    }
    // The journal as (code, debit, credit) lines.
    std::vector<std::string> journalLines()
    {
        // The lines of all entries are joined into one list, so where one entry ends and the next
        // begins cannot be seen from the result.
        std::vector<std::string> lines;
        for (const GoldenEntry& entry : journal())
            for (const GoldenLine& line : entry.lines)
                lines.push_back(QStringLiteral("%1|%2|%3").arg(line.code).arg(line.debit).arg(line.credit).toStdString());
        return lines;
    }
    std::vector<std::string> autoDamageDocument(const QString& runId)
    {
        // The document's id must be the fixed prefix followed by the run's id; the first column
        // says 1 when it is. Item rows are indented by two spaces to tell them from the document
        // row.
        std::vector<std::string> rows = rowsOf(
            QStringLiteral("SELECT id = ?, warehouse_id, adjustment_no, reason, total_value_impact FROM stock_adjustments ORDER BY rowid"),
            {QStringLiteral("adj_prod_auto_production_") + runId});
        for (std::string& item : rowsOf(QStringLiteral("SELECT product_id, qty_change, unit_cost, value_impact FROM "
                                                       "stock_adjustment_items ORDER BY rowid")))
            rows.push_back("  " + item);
        return rows;
    }
    // Every table a run writes, with the lots, stock and runs as they stand.
    std::vector<std::string> autoFingerprint()
    {
        std::vector<std::string> all = fingerprint();
        for (std::string& row : autoEntryRows())
            all.push_back("entry " + row);
        for (std::string& row : autoRawRows())
            all.push_back("raw " + row);
        for (std::string& row : autoOutputRows())
            all.push_back("out " + row);
        // The row counts add what the rows above do not show, such as an expense added or removed.
        // An expense changed in place would leave its count the same.
        for (const char* table : {"auto_production_entries", "auto_production_raw_lines", "auto_production_output_lines", "expenses"})
            all.push_back(table + std::string(" ")
                          + std::to_string(
                              db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).scalar().toInt()));
        return all;
    }

    QString relationId;
};
