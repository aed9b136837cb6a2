#pragma once

#include "database/app_database.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The books of stock as a randomized run watches them, operation after operation: every
// warehouse's stock is the sum of its movements, every product's total the sum of its
// warehouses, the open lots hold exactly the warehouse's stock, movements only grow, every new
// entry balances, and a refused operation changed no row (its snapshot is unchanged).
class StockBookWatcher {
public:
    explicit StockBookWatcher(AppDatabase& db)
        : m_db(db)
    {
    }

    // Counts, sums and last row numbers that any write of the stock operations would change; the
    // append-only tables are watched by their last row, which a rollback takes back. Extra
    // queries add the tables of the caller's own documents.
    std::vector<QString> snapshot(const std::vector<QString>& extra = {}) const
    {
        const SqlResult result = m_db.customSelect(QStringLiteral(
            "SELECT * FROM (SELECT COUNT(*), TOTAL(qty_remaining), TOTAL(qty_remaining * unit_cost) FROM inventory_lots), "
            "(SELECT COUNT(*), TOTAL(quantity) FROM product_warehouse_stock), "
            "(SELECT TOTAL(quantity), TOTAL(purchase_price), TOTAL(selling_price) FROM products), "
            "(SELECT COUNT(*), TOTAL(status = 'cancelled') FROM stock_adjustments), "
            "(SELECT TOTAL(status = 'sold'), TOTAL(status = 'available') FROM product_imeis), "
            "(SELECT MAX(rowid) FROM stock_movements), (SELECT MAX(rowid) FROM journal_entries), "
            "(SELECT MAX(rowid) FROM journal_lines), (SELECT MAX(rowid) FROM stock_adjustment_items), "
            "(SELECT MAX(rowid) FROM sync_records)"));
        std::vector<QString> values;
        for (const SqlValue& v : result.rows.front())
            values.push_back(v.toText());
        for (const QString& sql : extra)
            for (const auto& row : m_db.customSelect(sql).rows)
                for (const SqlValue& v : row)
                    values.push_back(v.toText());
        return values;
    }

    double lotValue() const
    {
        return m_db.customSelect(QStringLiteral("SELECT TOTAL(\"qty_remaining\" * \"unit_cost\") FROM \"inventory_lots\""))
            .scalar()
            .toReal();
    }

    // The change of one account code in the journal lines written since the last call; checks on
    // the way that every entry among them balances.
    double newPostings(const std::string& where, const QString& code = QStringLiteral("1300"))
    {
        const SqlResult lines = m_db.customSelect(
            QStringLiteral("SELECT l.rowid, l.journal_entry_id, l.debit, l.credit, a.account_code FROM journal_lines l "
                           "JOIN coa_accounts a ON a.id = l.coa_account_id WHERE l.rowid > ? ORDER BY l.rowid"),
            {m_lastLineRowid});
        std::map<QString, std::pair<double, double>> perEntry;
        double moved = 0.0;
        for (const auto& row : lines.rows) {
            m_lastLineRowid = row[0].toInt();
            auto& sides = perEntry[row[1].toText()];
            sides.first += row[2].toReal();
            sides.second += row[3].toReal();
            if (row[4].toText() == code)
                moved += row[2].toReal() - row[3].toReal();
        }
        for (const auto& [entry, sides] : perEntry)
            EXPECT_NEAR(sides.first, sides.second, 0.005) << where << ": entry " << entry.toStdString() << " does not balance";
        return moved;
    }

    void checkInvariants(const std::vector<QString>& products, const std::string& where, bool countMovements)
    {
        // Movements only grow: read the new ones and keep the running sums.
        const SqlResult fresh = m_db.customSelect(
            QStringLiteral(
                "SELECT rowid, product_id, warehouse_id, qty_delta FROM stock_movements WHERE rowid > ? ORDER BY rowid"),
            {m_lastMovementRowid});
        for (const auto& row : fresh.rows) {
            m_lastMovementRowid = row[0].toInt();
            m_movedSum[{row[1].toText(), row[2].toText()}] += row[3].toReal();
        }
        m_movementCount += static_cast<qint64>(fresh.rows.size());
        if (countMovements) {
            ASSERT_EQ(m_db.stockMovements().count(), m_movementCount) << where << ": a movement was changed or removed";
        }

        std::map<std::pair<QString, QString>, double> stockRows;
        std::map<QString, double> perProduct;
        for (const ProductWarehouseStockData& row : m_db.productWarehouseStock().select()) {
            stockRows[{row.productId, row.warehouseId}] = row.quantity;
            perProduct[row.productId] += row.quantity;
        }
        ASSERT_EQ(stockRows.size(), m_movedSum.size()) << where << ": a stock row without movements, or the reverse";
        for (const auto& [key, sum] : m_movedSum)
            ASSERT_NEAR(stockRows[key], sum, 1e-6) << where << ": stock of " << key.first.toStdString() << " in "
                                                   << key.second.toStdString() << " is not the sum of its movements";
        const SqlResult lots = m_db.customSelect(QStringLiteral(
            "SELECT product_id, warehouse_id, TOTAL(qty_remaining) FROM inventory_lots GROUP BY product_id, warehouse_id"));
        for (const auto& row : lots.rows) {
            const double held = stockRows[std::make_pair(row[0].toText(), row[1].toText())];
            ASSERT_NEAR(row[2].toReal(), held, 1e-6) << where << ": open lots of " << row[0].toText().toStdString() << " in "
                                                     << row[1].toText().toStdString() << " differ from its stock";
        }
        for (const QString& product : products)
            ASSERT_NEAR(m_db.products().findByKey(product)->quantity, perProduct[product], 1e-6)
                << where << ": total of " << product.toStdString();
    }

    void checkImeis(const std::map<QString, QString>& expected, const std::string& where)
    {
        std::map<QString, QString> stored;
        for (const ProductImei& row : m_db.productImeis().select())
            stored[row.id] = row.status;
        ASSERT_EQ(stored, expected) << where << ": the register differs from what was claimed and released";
    }

private:
    AppDatabase& m_db;
    std::map<std::pair<QString, QString>, double> m_movedSum;
    qint64 m_lastMovementRowid = 0;
    qint64 m_movementCount = 0;
    qint64 m_lastLineRowid = 0;
};
