#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppDatabase;
class LiveQuery;

// The reads behind the warehouses and warehouse-transfer screens.

// The tenant's warehouses by English name, as the warehouses list watches them.
std::vector<Warehouse> tenantWarehouses(AppDatabase& db, const QString& tenantId);
// Every warehouse, in table order.
std::vector<Warehouse> allWarehouses(AppDatabase& db);
// Every product that is not deleted, active or not, in table order.
std::vector<Product> undeletedProducts(AppDatabase& db);
// Unit id to English name, over every unit.
QHash<QString, QString> unitNameMap(AppDatabase& db);

std::optional<WarehouseTransfer> findTransfer(AppDatabase& db, const QString& id);

// One transfer of the list, with its warehouses' names and its number of lines.
struct TransferListRow {
    WarehouseTransfer transfer;
    QString fromName;
    QString toName;
    int itemCount = 0;
};
// The transfers list's applied filters: a transfer date within the range, a warehouse at
// either end, one status.
struct TransfersFilter {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> warehouseId;
    std::optional<QString> status;
};
struct TransfersPage {
    PageSlice<TransferListRow> slice; // total = the transfers the filters leave
    QList<Warehouse> warehouses;      // every warehouse, in table order
};
// One page of the transfers, newest transfer date first, the filters, order and limit in SQL;
// the lines are counted for the page's transfers only. A warehouse that is gone shows its id.
TransfersPage loadTransfersPage(AppDatabase& db, const TransfersFilter& filter, int page);

// One line of a transfer's detail, its quantity in the line's unit.
struct TransferDetailItem {
    QString name;
    QString code; // may be empty
    double qty = 0.0;
    QString unit; // may be empty
};
// A transfer's lines with their products (those not deleted) and unit names, read for that
// transfer alone. A line whose product is missing shows its id and the stored base quantity.
QList<TransferDetailItem> loadTransferDetail(AppDatabase& db, const QString& transferId);

// The new transfer form's products (every one not deleted, in table order) and unit names,
// read when the form first opens.
struct TransferFormChoices {
    QList<Product> products;
    QHash<QString, QString> unitNames;
};
TransferFormChoices loadTransferFormChoices(AppDatabase& db);
// Product id to base quantity held in the warehouse.
QHash<QString, double> warehouseStockMap(AppDatabase& db, const QString& warehouseId);

// One product's stock row in a warehouse, with the product when it still exists (deleted or not).
struct WarehouseStockEntry {
    ProductWarehouseStockData stock;
    std::optional<Product> product;
};
std::vector<WarehouseStockEntry> warehouseStockEntries(AppDatabase& db, const QString& warehouseId);

// The warehouses list, one page at a time: the tenant's warehouses by English name, the search
// over the English and Pashto names in SQL.
struct WarehousesFilter {
    QString tenantId;
    QString search;                    // as typed; folded for the comparison
    std::optional<QString> selectedId; // read again with the page, so an edit shows in its panel
};
struct WarehousesPage {
    PageSlice<Warehouse> slice; // total = the warehouses the search leaves
    int allCount = 0;           // the tenant's warehouses, whatever the search
    std::optional<Warehouse> selected;
};
WarehousesPage loadWarehousesPage(AppDatabase& db, const WarehousesFilter& filter, int page);

// One product's stock in a warehouse, in base units.
struct WarehouseStockRow {
    QString productId;
    QString name; // "unknownProduct" translated when the product is gone
    std::optional<QString> sku;
    double quantity = 0.0;
    double lowThreshold = 5.0;
    // The panel counts a row low at its threshold already.
    bool isLow() const { return quantity <= lowThreshold; }
};
// Every stock row of the warehouse with its product, by name in plain code-unit order (capitals
// before small letters).
QList<WarehouseStockRow> loadWarehouseStock(AppDatabase& db, const QString& warehouseId);

// The tenant's adjustments, newest adjustment date first, cancelled ones included.
std::vector<StockAdjustment> tenantAdjustments(AppDatabase& db, const QString& tenantId);
// The tenant's products that are not deleted, by English name.
std::vector<Product> tenantProducts(AppDatabase& db, const QString& tenantId);
// User id to name, over every user.
QHash<QString, QString> userNameMap(AppDatabase& db);
std::vector<StockAdjustmentItem> adjustmentItems(AppDatabase& db, const QString& adjustmentId);

// The text a failed write shows: a domain exception's message in the current language, else
// the exception's own text.
QString failureText(const std::exception_ptr& error);

// A base quantity in the product's units, "2 Box 6 Piece"; a plain number (no decimals when
// whole, else two) without the product; "—" without a quantity.
QString productQtyText(const std::optional<double>& quantity, const std::optional<Product>& product,
                       const QHash<QString, QString>& unitNames);

// --- Goods in transit -------------------------------------------------------------------------

// One received line of a transit, with its product (none when the row is gone) and the number
// of the purchase invoice it received (none when that invoice is gone).
struct TransitLine {
    TransitItem item;
    std::optional<Product> product;
    std::optional<QString> invoiceNumber;
};

struct TransitListRow {
    Transit transit;
    std::vector<TransitLine> lines; // in the order of the transit's items
    QStringList invoiceNumbers;     // distinct, first seen first
    QStringList supplierNames;      // the invoices' suppliers, else the transit's own
};

struct TransitListPage {
    std::vector<TransitListRow> rows; // at most one page, newest transit date first
    int total = 0;                    // matches over all pages
};

// The search words: split at white space, at most the first six.
QStringList transitSearchTokens(const QString& text);
// The WHERE clause over "transits t" that every token must satisfy, and its bound values; an
// empty clause without tokens. The words are only ever bound, never written into the SQL.
std::pair<SqlArgs, QString> _searchWhere(const QStringList& tokens);
// One page of the transits matching the search. A page costs the same seven reads whatever
// it holds: count, ids, then transits, items, invoices, products and accounts by id lists.
TransitListPage loadTransitPage(AppDatabase& db, int pageIndex, const QString& search);
// The page now and again after every change of a table it reads; a failed load is handed to
// onError in place of a page.
std::shared_ptr<LiveQuery> watchTransitPage(AppDatabase& db, int pageIndex, const QString& search,
                                            std::function<void(const TransitListPage&)> onPage,
                                            std::function<void(std::exception_ptr)> onError = {});

// The receipt screen's live reads.
// The tenant's purchase invoices still waiting for goods, newest invoice date first.
std::vector<PurchaseInvoice> pendingTransitInvoices(AppDatabase& db, const QString& tenantId);
// Party accounts that are not deleted, any tenant, in table order.
std::vector<Account> undeletedAccounts(AppDatabase& db);
std::vector<Currency> allCurrencies(AppDatabase& db);
std::vector<PurchaseInvoiceItem> purchaseInvoiceLines(AppDatabase& db, const QString& invoiceId);
// The product row of an id, deleted or not.
std::optional<Product> productRow(AppDatabase& db, const QString& productId);

// --- Product stock ledger ---------------------------------------------------------------------

// One line of a product's stock ledger: a movement with the stock before and after it.
struct LedgerRow {
    QDateTime date;
    QString refLabel;
    double before = 0.0;
    std::optional<double> qtyIn;
    std::optional<double> qtyOut;
    double after = 0.0;
    QString movementType;
    std::optional<QString> route; // a transfer's "from → to"
};

struct ProductLedgerData {
    std::optional<Product> product; // none when no product has the id: nothing else is read
    QHash<QString, QString> unitNames;
    std::optional<Warehouse> warehouse;
    std::optional<double> warehouseQty; // with a warehouse id: 0 without a stock row
    QList<LedgerRow> rows;              // oldest first, balances over the whole history
};

// The ledger of a product over every warehouse, or over one: the movements in ledger order
// with their running stock, reference labels and transfer routes.
ProductLedgerData loadProductLedger(AppDatabase& db, const QString& productId, const std::optional<QString>& warehouseId);

// The stock adjustments list, one page at a time: the date range, the type and the search over
// number and reason filter in SQL, newest adjustment date first.
struct StockAdjustmentsFilter {
    QString tenantId;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> type;
    QString search; // lower-cased
};
struct AdjustmentStats {
    int count = 0;         // every row shown
    int damageCount = 0;   // damage write-offs that stand (not cancelled)
    double netImpact = 0.; // value impact of the rows that stand
};
struct StockAdjustmentsPage {
    PageSlice<StockAdjustment> slice; // total = the rows every filter leaves
    AdjustmentStats stats;            // over every filter, the search included
    int titleCount = 0;               // the range and the type alone
    QHash<QString, QString> warehouseNames; // the tenant's warehouses by id
    QHash<QString, QString> userNames;      // the creators of the page's rows
};
StockAdjustmentsPage loadStockAdjustmentsPage(AppDatabase& db, const StockAdjustmentsFilter& filter, int page);
// The new adjustment form's choices: the tenant's warehouses and undeleted products.
struct AdjustmentFormChoices {
    QList<Warehouse> warehouses;
    QList<Product> products;
};
AdjustmentFormChoices loadAdjustmentFormChoices(AppDatabase& db, const QString& tenantId);
// One adjustment's lines and the name of who made it (none without a creator or when unknown).
struct AdjustmentDetail {
    QList<StockAdjustmentItem> items;
    std::optional<QString> creatorName;
};
AdjustmentDetail loadAdjustmentDetail(AppDatabase& db, const StockAdjustment& adjustment);
