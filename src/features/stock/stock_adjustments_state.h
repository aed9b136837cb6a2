#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"
#include "features/stock/stock_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;

struct AdjustmentCancelOutcome {
    enum class Kind { skipped, done, failed };
    Kind kind = Kind::skipped;
    QString adjustmentNo;
    QString error; // the failure's text, for "cancelFailed"
};

// The stock adjustments page without widgets, on the list frame's state: the tenant's
// adjustments one page at a time with their date and type filters (the type is the frame's
// chip), the search over number and reason, the statistics, the detail of the selected
// adjustment and its cancel. Every filter runs in SQL (see loadStockAdjustmentsPage). It never
// writes the tables itself.
class StockAdjustmentsState : public ListFrameState {
public:
    using Clock = std::function<QDateTime()>;

    // The read a page asks for; the screen runs it off the interface thread.
    StockAdjustmentsFilter filter(const QString& tenantId) const;
    // Reads the page asked for in place (tests, and after a cancel).
    void load(AppDatabase& db, const QString& tenantId);
    void setResult(StockAdjustmentsPage page);
    bool loading() const { return m_loading; }

    void setTypeFilter(std::optional<QString> type) { chooseChip(std::move(type)); }
    const std::optional<QString>& typeFilter() const { return chip(); }
    // The dialog's range: its first day from 00:00, its last to 23:59:59; none for all times.
    const std::optional<QDateTime>& from() const { return rangeFrom(); }
    const std::optional<QDateTime>& to() const { return rangeTo(); }
    bool hasRange() const { return hasWholeRange(); }

    // The page's rows, after every filter.
    const QList<StockAdjustment>& rows() const { return m_result.slice.rows; }
    const PageSlice<StockAdjustment>& paged() const { return m_result.slice; }
    const AdjustmentStats& stats() const { return m_result.stats; }
    // What the title counts: the range and the type, not the search.
    int titleCount() const { return m_result.titleCount; }

    QString warehouseName(const QString& warehouseId) const;
    // The creator's name, "someone" when the id is unknown, none without a creator.
    std::optional<QString> creatorName(const StockAdjustment& adjustment) const;

    // The lines and creator of one adjustment: read in place, or chosen first and handed in
    // once read off the interface thread.
    void loadDetail(AppDatabase& db, const StockAdjustment& adjustment);
    void chooseDetail(const StockAdjustment& adjustment);
    void setDetail(const QString& adjustmentId, AdjustmentDetail detail);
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

    // The new adjustment form's warehouses and products, read when it opens.
    const AdjustmentFormChoices& formChoices() const { return m_choices; }
    void setFormChoices(AdjustmentFormChoices choices) { m_choices = std::move(choices); }

    // "+12.00" from 0 up, "-12.50" below.
    static QString signedMoney(double amount);
    // An exact quantity change: whole numbers without decimals, others with two; "+" from 0 up.
    static QString signedQty(double quantity);

private:
    bool m_showCreate = false;
    std::optional<StockAdjustment> m_selected;
    QList<StockAdjustmentItem> m_items;
    std::optional<QString> m_selectedCreator;
    bool m_loadingDetail = false;
    bool m_cancelling = false;
    StockAdjustmentsPage m_result;
    AdjustmentFormChoices m_choices;
    bool m_loading = true;
};
