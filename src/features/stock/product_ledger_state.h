#pragma once

#include "features/stock/stock_environment.h"
#include "features/stock/stock_queries.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The stock ledger of one product without widgets: every movement oldest first with the stock
// before and after it, over all warehouses or the route's one, narrowed to a period of days
// that never changes the balances. It only reads.
class ProductLedgerState {
public:
    // The date pickers offer these days only.
    static inline const QDate kFirstPickable = QDate(2020, 1, 1);
    static inline const QDate kLastPickable = QDate(2030, 1, 1);

    ProductLedgerState(StockEnvironment env, QString productId, std::optional<QString> warehouseId);
    ~ProductLedgerState();

    // Told after every change the screen has to draw.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Reads everything again; the period stays. A failed read leaves the loading flag set.
    void load();
    // The shown rows: those from the first day's 00:00 to the last day's 23:59:59, local time.
    void applyFilters();
    void setFrom(std::optional<QDate> day);
    void setTo(std::optional<QDate> day);
    void resetFilters();

    const QString& productId() const { return m_productId; }
    const std::optional<QString>& warehouseId() const { return m_warehouseId; }
    bool loading() const { return m_loading; }
    const std::optional<Product>& product() const { return m_data.product; }
    const QHash<QString, QString>& unitNames() const { return m_data.unitNames; }
    const std::optional<Warehouse>& warehouse() const { return m_data.warehouse; }
    const std::optional<double>& warehouseQty() const { return m_data.warehouseQty; }
    const QList<LedgerRow>& rows() const { return m_data.rows; }
    const QList<LedgerRow>& filtered() const { return m_filtered; }
    const std::optional<QDate>& from() const { return m_from; }
    const std::optional<QDate>& to() const { return m_to; }

    // The ledger over every warehouse.
    QString allWarehousesRoute() const;
    // The day a picker opens on: the chosen day, else today, brought into the pickable range.
    static QDate pickerStart(const std::optional<QDate>& chosen, const QDate& today);

private:
    void changed() const;

    StockEnvironment m_env;
    QString m_productId;
    std::optional<QString> m_warehouseId;
    std::function<void()> m_onChange;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_loading = true;
    ProductLedgerData m_data;
    QList<LedgerRow> m_filtered;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
};

// "dd/MM/yyyy  HH:mm".
QString ledgerDateTimeText(const QDateTime& moment);
