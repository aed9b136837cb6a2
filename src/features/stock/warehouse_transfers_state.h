#pragma once

#include "base/page_slice.h"
#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "domain/stock/unit_options.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

struct TransferListRow {
    WarehouseTransfer transfer;
    QString fromName;
    QString toName;
    int itemCount = 0;
};

// One line of the detail, its quantity in the line's unit.
struct TransferDetailItem {
    QString name;
    QString code; // may be empty
    double qty = 0.0;
    QString unit; // may be empty
};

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

// The warehouse transfers screen without widgets: the register with its filters and pages, the
// detail of one transfer, the create form and the cancel.
class WarehouseTransfersState {
public:
    static constexpr int kMaxSearchResults = 8;
    using Clock = std::function<QDateTime()>;

    explicit WarehouseTransfersState(QDateTime now);

    // Warehouses, products and unit names, then the list.
    void init(AppDatabase& db);
    void loadWarehouses(AppDatabase& db);
    void loadProducts(AppDatabase& db);
    // Rebuilds the list from every transfer and the four filters; back to the first page.
    void loadTransfers(AppDatabase& db);
    void loadDetail(AppDatabase& db, const WarehouseTransfer& transfer);

    static QString transferNo(const WarehouseTransfer& transfer);
    static TransferStatusMeta statusMeta(const QString& status);
    static QString shortDate(const QDateTime& moment);
    QString whName(const QString& warehouseId) const;

    const QList<TransferListRow>& rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    PageSlice<TransferListRow> slice();

    // Filters: the list follows them on apply (loadTransfers) or reset only.
    const std::optional<QDate>& filterFrom() const { return m_filterFrom; }
    const std::optional<QDate>& filterTo() const { return m_filterTo; }
    const std::optional<QString>& filterWarehouseId() const { return m_filterWarehouseId; }
    const std::optional<QString>& filterStatus() const { return m_filterStatus; }
    void setFilterFrom(std::optional<QDate> day) { m_filterFrom = day; }
    void setFilterTo(std::optional<QDate> day) { m_filterTo = day; }
    void setFilterWarehouseId(std::optional<QString> id) { m_filterWarehouseId = std::move(id); }
    void setFilterStatus(std::optional<QString> status) { m_filterStatus = std::move(status); }
    void resetFilters(AppDatabase& db);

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
    bool creating() const { return m_creating; }
    void openCreate();
    void closeCreate() { m_creating = false; }
    const std::optional<QString>& sourceWarehouseId() const { return m_sourceWarehouseId; }
    const std::optional<QString>& destinationWarehouseId() const { return m_destinationWarehouseId; }
    // A new source empties its stock map and reads it again.
    void setSource(AppDatabase& db, std::optional<QString> warehouseId);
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

    QList<TransferListRow> m_rows;
    int m_page = 0;
    bool m_loading = true;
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
