#pragma once

#include "base/page_slice.h"
#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "domain/stock/unit_options.h"
#include "features/stock/stock_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// One line of the create form.
struct TransferFormLine {
    std::optional<QString> productId;
    QString name;
    QString sku;
    double qty = 1.0;          // in the chosen unit, always above 0
    QList<UnitOption> options; // largest first
    std::optional<UnitOption> unit;
};

struct TransferStatusMeta {
    QString colour; // "#RRGGBB"; empty for the theme's muted colour
    QString label;
};

struct TransferActionOutcome {
    enum class Kind { skipped, refused, done, failed };
    Kind kind = Kind::skipped;
    QString error; // the failure's text, for "transferFailedError" or "cancelFailedError"
};

// The warehouse transfers screen without widgets, on the list frame's state: the register a
// page at a time with its filters (applied ones: the frame's range, its chip for the status,
// and the warehouse), the detail of one transfer, the create form and the cancel. A page is
// read in SQL (see loadTransfersPage): the screen reads it off the interface thread and hands
// it over with setResult; the load functions read in place.
class WarehouseTransfersState : public ListFrameState {
public:
    static constexpr int kMaxSearchResults = 8;
    using Clock = std::function<QDateTime()>;

    explicit WarehouseTransfersState(QDateTime now);

    // The form's products and unit names, then the list's first page, read in place.
    void init(AppDatabase& db);
    // The form's products and unit names, read in place.
    void loadProducts(AppDatabase& db);
    // Takes the panel's filters and reads the first page in place.
    void loadTransfers(AppDatabase& db);
    // Reads the page asked for in place, with the applied filters.
    void loadPage(AppDatabase& db);
    void loadDetail(AppDatabase& db, const WarehouseTransfer& transfer);

    // The panel's filters become the list's: back to the first page.
    void applyFilters();
    // The read a page asks for.
    TransfersFilter filter() const;
    void setResult(TransfersPage page);

    static QString transferNo(const WarehouseTransfer& transfer);
    static TransferStatusMeta statusMeta(const QString& status);
    static QString shortDate(const QDateTime& moment);
    QString whName(const QString& warehouseId) const;

    // The page's rows, newest first, after every applied filter.
    const QList<TransferListRow>& rows() const { return m_result.slice.rows; }
    const PageSlice<TransferListRow>& paged() const { return m_result.slice; }
    bool loading() const { return m_loading; }

    // The panel's filters: the list follows them on apply (loadTransfers) or reset only.
    const std::optional<QDate>& filterFrom() const { return m_filterFrom; }
    const std::optional<QDate>& filterTo() const { return m_filterTo; }
    const std::optional<QString>& filterWarehouseId() const { return m_filterWarehouseId; }
    const std::optional<QString>& filterStatus() const { return m_filterStatus; }
    void setFilterFrom(std::optional<QDate> day) { m_filterFrom = day; }
    void setFilterTo(std::optional<QDate> day) { m_filterTo = day; }
    void setFilterWarehouseId(std::optional<QString> id) { m_filterWarehouseId = std::move(id); }
    void setFilterStatus(std::optional<QString> status) { m_filterStatus = std::move(status); }
    // Clears the panel's four filters and applies them.
    void clearFilters();
    void resetFilters(AppDatabase& db);

    // A transfer chosen for the detail: its lines follow with setDetail.
    void chooseDetail(const WarehouseTransfer& transfer);
    void setDetail(const QString& transferId, QList<TransferDetailItem> items);
    const std::optional<WarehouseTransfer>& selected() const { return m_selected; }
    const QList<TransferDetailItem>& detailItems() const { return m_detailItems; }
    bool loadingDetail() const { return m_loadingDetail; }
    bool cancelling() const { return m_cancelling; }
    // The cancel is offered for a completed transfer only.
    bool cancellable() const;

    // Narrow layout: below 800 the list lies over the right pane while showList is set.
    void setNarrow(bool narrow) { m_narrow = narrow; }
    bool narrow() const { return m_narrow; }
    bool showList() const { return m_showList; }
    void setShowList(bool show) { m_showList = show; }

    // The create form. Closing keeps what was entered.
    bool formChoicesLoaded() const { return m_formChoicesLoaded; }
    void setFormChoices(TransferFormChoices choices);
    bool creating() const { return m_creating; }
    void openCreate();
    void closeCreate() { m_creating = false; }
    const std::optional<QString>& sourceWarehouseId() const { return m_sourceWarehouseId; }
    const std::optional<QString>& destinationWarehouseId() const { return m_destinationWarehouseId; }
    // A new source empties its stock map and reads it again in place.
    void setSource(AppDatabase& db, std::optional<QString> warehouseId);
    // The same without the read: the stock follows with setSourceStock.
    void chooseSource(std::optional<QString> warehouseId);
    void setSourceStock(const QString& warehouseId, QHash<QString, double> stock);
    void setDestination(std::optional<QString> warehouseId) { m_destinationWarehouseId = std::move(warehouseId); }
    // Every warehouse but the chosen source.
    QList<Warehouse> destinationChoices() const;
    const QDateTime& transferDate() const { return m_transferDate; }
    void setTransferDate(const QDate& day) { m_transferDate = QDateTime(day, QTime(0, 0)); }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& text) { m_notes = text; }
    const QString& searchText() const { return m_searchText; }
    // Runs the search on every change of the text.
    void setSearchText(const QString& text);
    const QList<Product>& searchResults() const { return m_searchResults; }
    const QList<TransferFormLine>& lines() const { return m_lines; }
    // A product already on the form adds nothing.
    void addItem(AppDatabase& db, const Product& product);
    void removeLine(int index);
    void setLineUnit(int index, const UnitOption& option);
    // Only a finite number above 0 becomes the quantity; anything else leaves it as it was.
    bool setLineQtyText(int index, const QString& text);
    // The source's stock of the line's product in the line's unit; none without a stock row.
    std::optional<double> availableIn(const TransferFormLine& line) const;
    double baseQtyOf(const TransferFormLine& line) const;
    const QHash<QString, double>& sourceStock() const { return m_sourceStock; }
    bool saving() const { return m_saving; }
    // What enables the create button.
    bool canCreate() const;

    TransferActionOutcome createTransfer(AppDatabase& db, const QString& tenantId, const std::function<bool(PermAction)>& guard,
                                         const Clock& clock = {});
    TransferActionOutcome cancelTransfer(AppDatabase& db, const QString& tenantId, const Clock& clock = {});

    const QList<Warehouse>& warehouses() const { return m_warehouses; }
    const QList<Product>& products() const { return m_products; }
    const QHash<QString, QString>& unitNames() const { return m_unitNames; }
    const Product* productById(const QString& id) const;

private:
    void searchProducts(const QString& text);

    QStringList filterKeyParts() const override { return {keyPart(m_appliedWarehouseId)}; }

    TransfersPage m_result;
    bool m_loading = true;
    std::optional<QString> m_appliedWarehouseId;
    bool m_formChoicesLoaded = false;
    std::optional<QDate> m_filterFrom;
    std::optional<QDate> m_filterTo;
    std::optional<QString> m_filterWarehouseId;
    std::optional<QString> m_filterStatus;
    std::optional<WarehouseTransfer> m_selected;
    QList<TransferDetailItem> m_detailItems;
    bool m_loadingDetail = false;
    bool m_cancelling = false;
    bool m_showList = true;
    bool m_narrow = false;
    bool m_creating = false;
    std::optional<QString> m_sourceWarehouseId;
    std::optional<QString> m_destinationWarehouseId;
    QDateTime m_transferDate;
    QString m_notes;
    QList<TransferFormLine> m_lines;
    QString m_searchText;
    QList<Product> m_searchResults;
    QList<Product> m_products;
    QHash<QString, qsizetype> m_productIndex;
    QHash<QString, double> m_sourceStock;
    bool m_saving = false;
    QList<Warehouse> m_warehouses;
    QHash<QString, QString> m_unitNames;
};
