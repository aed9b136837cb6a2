#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"
#include "domain/stock/master_data_service.h"
#include "domain/stock/product_writes.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class AppDatabase;

// The reads of the product list (its writes are in domain/stock/product_writes.h). Filters, counts and paging run in SQL, so a
// list of hundreds of thousands of products only ever brings one page into memory.

// The business switches the catalogue screens lay themselves out by.
struct CatalogueSwitches {
    bool showGenericName = false;
    bool showCategory = true; // on unless "false"
    bool showBrand = false;
    bool showManufacturer = false;
    bool useImei = false;
    bool useExpiry = false;
    int customFieldCount = 0;
    QStringList customFieldLabels{QStringLiteral("Custom Field 1"), QStringLiteral("Custom Field 2"),
                                  QStringLiteral("Custom Field 3")};
};
CatalogueSwitches readCatalogueSwitches(AppDatabase& db);

struct ProductListFilter {
    QString tenantId;
    QString search; // lower-cased, one plain substring, blanks included
    bool searchGenericName = false;
    bool lowStockOnly = false;
    bool nearExpiryOnly = false;
    bool expiredOnly = false;
    std::optional<QString> categoryId;
    std::optional<QString> brandId;
    std::optional<QString> manufacturerId;
    QString status = QStringLiteral("all"); // "all", "active", "inactive"
    std::optional<QString> regCurrencyId;
    // The currency a product without registered prices counts as registered in; none while
    // the currency list has not loaded, so that such products fail the registered filter.
    std::optional<QString> baseCurrencyId;
    bool sortAsc = true;
};

// Over every product of the tenant that is not deleted, before any filter.
struct ProductStatusCounts {
    int total = 0;
    int lowStock = 0;
    int nearExpiry = 0;
    int expired = 0;
    int inactive = 0;
    bool operator==(const ProductStatusCounts&) const = default;
};

// A product's prices in a further currency: the last product_prices row written for it.
struct RegisteredPrice {
    QString currencyId;
    double purchase = 0.0;
    double selling = 0.0;
};

struct ProductListPage {
    PageSlice<Product> slice;               // total = the visible count over all pages
    QHash<QString, RegisteredPrice> prices; // of the page's products
    ProductStatusCounts counts;
};

ProductStatusCounts countProductStatuses(AppDatabase& db, const QString& tenantId, const QDateTime& now);
int countVisibleProducts(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now);
// The requested page, clamped to the pages there are, with the counts unless asked not to (a
// screen that follows the counts with their own query re-reads only the page on a keystroke).
ProductListPage loadProductListPage(AppDatabase& db, const ProductListFilter& filter, int page, const QDateTime& now,
                                    bool withCounts = true);
// What the list frame asks for a page: the list's filter, the moment its expiry tests use and
// whether the status counts are read with it (when the list opens and after a write; a
// keystroke or a chip reads the page only).
struct ProductsFrameFilter {
    ProductListFilter list;
    QDateTime now;
    bool withCounts = true;
};
// loadProductListPage in the list frame's form, run off the interface thread.
ProductListPage loadProductsFramePage(AppDatabase& db, const ProductsFrameFilter& filter, int page);

// The small tables a product row names and the switches the list lays itself out by.
struct ProductLookups {
    CatalogueSwitches switches;
    std::map<MasterTable, QHash<QString, QString>> names; // categories, brands, manufacturers, units
};
ProductLookups loadProductLookups(AppDatabase& db, const QString& tenantId);
// The tables whose writes read the lookups again.
QSet<QString> productLookupTables();

// Every visible product in list order with its registered prices, for the export.
struct ProductListAll {
    std::vector<Product> products;
    QHash<QString, RegisteredPrice> prices;
};
ProductListAll loadAllVisibleProducts(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now);
// Every visible id in list order, for select-all.
QStringList visibleProductIds(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now);
// The tables a product list page reads: its live query re-runs when one of them changes.
QSet<QString> productListTables();

// id -> name_en of the tenant's rows.
QHash<QString, QString> loadMasterNames(AppDatabase& db, MasterTable table, const QString& tenantId);
// name_en of the given unit ids that exist.
QHash<QString, QString> loadUnitNames(AppDatabase& db, const QStringList& unitIds);

// The status tests of one product row, as the SQL filters state them.
bool isLowStock(const Product& product);
bool isExpired(const Product& product, const QDateTime& now);
bool isNearExpiry(const Product& product, const QDateTime& now);
// The month-end clamped date months before a date: 31 March minus 1 gives the end of February.
QDate minusMonths(const QDate& date, int months);
