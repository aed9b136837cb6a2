#pragma once

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "domain/production/manual_production_service.h"
#include "domain/stock/stock_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// What an attempt raised: the key of a refusal, else the kind of failure.
inline QString productionRefusalOf(const std::function<void()>& attempt)
{
    try {
        attempt();
    } catch (const DomainInputError& error) {
        return error.key();
    } catch (const ProductionEditException& error) {
        return error.key();
    } catch (const ClosedPeriodException&) {
        return QStringLiteral("ClosedPeriodException");
    } catch (const std::exception& error) {
        return QStringLiteral("failed: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("nothing raised");
}

// A business with raw materials in stock and products to make from them. Raw lots are bought in
// February; the clock stands in March.
class ProductionTest : public StockTest {
protected:
    const QString w1 = QStringLiteral("w1");
    const QString w2 = QStringLiteral("w2");
    const QString flour = QStringLiteral("flour");
    const QString sugar = QStringLiteral("sugar");
    const QString bread = QStringLiteral("bread");
    const QString cake = QStringLiteral("cake");
    const QString user = QStringLiteral("user-1");

    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(w1, true);
        addWarehouse(w2);
        for (const QString& id : {flour, sugar, bread, cake})
            addProduct(id, 1, 2);
    }

    ManualProductionService service() { return ManualProductionService(db(), tenant, user, clock); }

    // A product counted in base units, dozens (12) and gross (144); unit one is the gross.
    QString addDozenProduct(const QString& id)
    {
        for (const auto& [unit, name] : {std::pair{"u-pc", "Piece"}, {"u-dz", "Dozen"}, {"u-gr", "Gross"}})
            if (!db().units().findByKey(QString::fromLatin1(unit)))
                db().units().insert(UnitsCompanion::insert(QString::fromLatin1(unit), tenant, QString::fromLatin1(name)));
        auto row = ProductsCompanion::insert(id, tenant, QStringLiteral("Product ") + id);
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        row.unit2Id = std::optional<QString>(QStringLiteral("u-dz"));
        row.unit2Factor = 12.0;
        row.unit3Id = std::optional<QString>(QStringLiteral("u-gr"));
        row.unit3Factor = 144.0;
        db().products().insert(row);
        return id;
    }

    static ManualRunRawLine rawLine(const QString& product, const QString& lot, double used, double recycle = 0, double damage = 0,
                                    double factor = 0, const QString& warehouse = QStringLiteral("w1"))
    {
        return ManualRunRawLine{product, warehouse, lot, factor > 0 ? std::optional<QString>(QStringLiteral("u-%1").arg(factor)) : std::nullopt,
                                factor, used, recycle, damage};
    }
    static ManualRunOutputLine outputLine(const QString& product, double qty, double percent, double damage = 0, double expenses = 0,
                                          double factor = 0, const QString& warehouse = QStringLiteral("w1"))
    {
        return ManualRunOutputLine{product, warehouse, std::nullopt,
                                   factor > 0 ? std::optional<QString>(QStringLiteral("u-%1").arg(factor)) : std::nullopt,
                                   factor, qty, damage, percent, expenses};
    }
    static ManualRunRequest request(std::vector<ManualRunRawLine> raws, std::vector<ManualRunOutputLine> outputs,
                                    const QString& number = QStringLiteral("PRD-00001"))
    {
        ManualRunRequest r;
        r.productionNumber = number;
        r.comment = QStringLiteral("  morning batch ");
        r.rawLines = std::move(raws);
        r.outputLines = std::move(outputs);
        return r;
    }

    // Rows of a query as text, reals to six decimals, so whole rows compare at once.
    std::vector<std::string> rowsOf(const QString& sql, const SqlArgs& args = {})
    {
        std::vector<std::string> rows;
        for (const auto& row : db().customSelect(sql, args).rows) {
            std::string text;
            for (const SqlValue& value : row) {
                if (!text.empty())
                    text += "|";
                if (value.type() == SqlValue::Type::Real)
                    text += QString::number(std::round(value.toReal() * 1e6) / 1e6 + 0.0, 'g', 12).toStdString();
                else if (value.isNull())
                    text += "null";
                else
                    text += value.toText().toStdString();
            }
            rows.push_back(text);
        }
        return rows;
    }

    std::vector<std::string> rawRows()
    {
        return rowsOf(QStringLiteral("SELECT product_id, warehouse_id, lot_id = ?, qty_used, qty_recycle, qty_damage, unit_cost, "
                                     "total_cost, unit_id, unit_factor FROM production_raw_lines ORDER BY rowid"),
                      {rawLot});
    }
    std::vector<std::string> outputRows()
    {
        return rowsOf(QStringLiteral("SELECT o.product_id, o.warehouse_id, l.qty_remaining, o.batch_number, o.qty, o.qty_damage, "
                                     "o.damage_cost, o.unit_cost, o.total_cost, o.cost_percent, o.expenses, o.unit_id, o.unit_factor "
                                     "FROM production_output_lines o LEFT JOIN inventory_lots l ON l.id = o.lot_id ORDER BY o.rowid"));
    }
    // The run's movements: product, type, quantity, cost.
    std::vector<std::string> runMovements()
    {
        return rowsOf(QStringLiteral("SELECT product_id, warehouse_id, movement_type, qty_delta, unit_cost FROM stock_movements "
                                     "WHERE reference_type = 'production' ORDER BY rowid"));
    }
    std::vector<std::string> damageDocument()
    {
        auto rows = rowsOf(QStringLiteral("SELECT id, warehouse_id, adjustment_no, adjustment_type, reason, total_value_impact, "
                                          "created_by_user_id FROM stock_adjustments ORDER BY rowid"));
        for (std::string& item : rowsOf(QStringLiteral("SELECT product_id, product_name, qty_change, unit_cost, value_impact FROM "
                                                       "stock_adjustment_items ORDER BY rowid")))
            rows.push_back("  " + item);
        return rows;
    }
    std::vector<std::string> stockOf(const QString& product)
    {
        return rowsOf(QStringLiteral("SELECT (SELECT quantity FROM products WHERE id = ?1), (SELECT group_concat(printf('%s=%g', "
                                     "warehouse_id, quantity), ',') FROM product_warehouse_stock WHERE product_id = ?1 AND ABS(quantity) > "
                                     "1e-9), (SELECT TOTAL(qty_remaining) FROM inventory_lots WHERE product_id = ?1)"),
                      {product});
    }
    // The outbox since a mark as (table, operation), in order.
    std::vector<std::string> outboxKinds(qint64 mark)
    {
        std::vector<std::string> kinds;
        for (const StockOutboxRecord& record : outboxSince(mark))
            kinds.push_back((record.table + QLatin1Char(' ') + record.operation).toStdString());
        return kinds;
    }
    // Every table a run writes, outbox and audit included.
    std::vector<qint64> runRowCounts()
    {
        std::vector<qint64> counts = stockRowCounts();
        for (const char* table : {"production_entries", "production_raw_lines", "production_output_lines", "coa_accounts",
                                  "products", "audit_logs"})
            counts.push_back(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).scalar().toInt());
        return counts;
    }
    // Everything a failed attempt must leave as it was.
    std::vector<std::string> fingerprint()
    {
        std::vector<std::string> all = rowsOf(QStringLiteral(
            "SELECT 'lot', id, qty_remaining, unit_cost FROM inventory_lots UNION ALL SELECT 'run', id, production_number, "
            "total_raw_cost || '/' || total_produced_cost || '/' || entry_date FROM production_entries UNION ALL SELECT 'pws', "
            "id, quantity, 0 FROM product_warehouse_stock UNION ALL SELECT 'product', id, quantity, purchase_price FROM products "
            "UNION ALL SELECT 'adj', id, adjustment_no, total_value_impact FROM stock_adjustments ORDER BY 1, 2"));
        for (std::string& row : rawRows())
            all.push_back("raw " + row);
        for (std::string& row : outputRows())
            all.push_back("out " + row);
        for (qint64 count : runRowCounts())
            all.push_back("count " + std::to_string(count));
        return all;
    }
    void closeYear(const QDate& from, const QDate& to, const QString& name = QStringLiteral("FY closed"))
    {
        auto year = FiscalYearsCompanion::insert(AppDatabase::newId(), tenant, name, QDateTime(from, QTime(0, 0)),
                                                 QDateTime(to, QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }

    QString rawLot; // the lot the rows compare their lot id with
};
