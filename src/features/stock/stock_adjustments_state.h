#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;

struct AdjustmentStats {
    int count = 0;         // every row shown
    int damageCount = 0;   // damage write-offs that stand (not cancelled)
    double netImpact = 0.; // value impact of the rows that stand
};

struct AdjustmentCancelOutcome {
    enum class Kind { skipped, done, failed };
    Kind kind = Kind::skipped;
    QString adjustmentNo;
    QString error; // the failure's text, for "cancelFailed"
};

// The stock adjustments page without widgets: the tenant's adjustments with their date and
// type filters, the search over number and reason, pages and statistics, the detail of the
// selected adjustment and its cancel. It never writes the tables itself.
class StockAdjustmentsState {
public:
    using Clock = std::function<QDateTime()>;

    // Reads the adjustments (then filters them by date and type in memory), the tenant's
    // warehouses and undeleted products, and every user's name. Keeps the selection and page.
    void load(AppDatabase& db, const QString& tenantId);
    bool loading() const { return m_loading; }

    void setTypeFilter(std::optional<QString> type) { m_typeFilter = std::move(type); }
    const std::optional<QString>& typeFilter() const { return m_typeFilter; }
    // The dialog's range: its first day from 00:00, its last to 23:59:59; none for all times.
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    const std::optional<QDateTime>& from() const { return m_from; }
    const std::optional<QDateTime>& to() const { return m_to; }
    bool hasRange() const { return m_from && m_to; }

    // Stored lower-cased; no query runs.
    void setSearch(const QString& text) { m_search = text.toLower(); }
    const QString& search() const { return m_search; }
    QList<StockAdjustment> filtered() const;
    // Back to the first page when the search changed since the last slice.
    PageSlice<StockAdjustment> paged();
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }
    AdjustmentStats stats() const;

    QString warehouseName(const QString& warehouseId) const;
    // The creator's name, "someone" when the id is unknown, none without a creator.
    std::optional<QString> creatorName(const StockAdjustment& adjustment) const;

    void loadDetail(AppDatabase& db, const StockAdjustment& adjustment);
    void closeDetail();
    const std::optional<StockAdjustment>& selected() const { return m_selected; }
    const QList<StockAdjustmentItem>& items() const { return m_items; }
    bool loadingDetail() const { return m_loadingDetail; }

    // A production damage write-off is undone only with its production.
    static bool productionLocked(const StockAdjustment& adjustment);
    // The cancel button stands for a live adjustment that production did not record.
    static bool cancellable(const StockAdjustment& adjustment);
    bool cancelling() const { return m_cancelling; }
    // Cancels the selected adjustment through the adjustment service; a done cancel closes
    // the panel and reloads. A failure keeps the panel open.
    AdjustmentCancelOutcome cancelSelected(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                                           const Clock& clock = {});

    bool showCreate() const { return m_showCreate; }
    void setShowCreate(bool show) { m_showCreate = show; }

    const QList<StockAdjustment>& adjustments() const { return m_adjustments; }
    const QList<Warehouse>& warehouses() const { return m_warehouses; }
    const QList<Product>& products() const { return m_products; }
    const QHash<QString, QString>& userNames() const { return m_userNames; }

    // "+12.00" from 0 up, "-12.50" below.
    static QString signedMoney(double amount);
    // An exact quantity change: whole numbers without decimals, others with two; "+" from 0 up.
    static QString signedQty(double quantity);

private:
    bool m_showCreate = false;
    QString m_search;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    std::optional<QString> m_typeFilter;
    std::optional<StockAdjustment> m_selected;
    QList<StockAdjustmentItem> m_items;
    bool m_loadingDetail = false;
    bool m_cancelling = false;
    QList<StockAdjustment> m_adjustments;
    QList<Warehouse> m_warehouses;
    QList<Product> m_products;
    QHash<QString, QString> m_userNames;
    bool m_loading = true;
    int m_page = 0;
    QString m_pagedSearch;
};
