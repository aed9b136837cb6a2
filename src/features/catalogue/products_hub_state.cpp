/*
 * Turns the catalogue switches into the ordered tab list of the products hub, and tells whether
 * two sets of switches would give the same list.
 */
#include "features/catalogue/products_hub_state.h"

#include "features/catalogue/catalogue_queries.h"

// Six tabs are unconditional and four depend on a switch, so the list holds 6 to 10. With
// showCategory alone there are 7, and category sits between warehouses and unit.
QList<ProductsHubTab> productsHubTabs(const CatalogueSwitches& switches)
{
    // The arguments are matched by position and five of them are plain strings, so two swapped
    // ones still compile.
    const auto tab
        = [](const char* key, const char* module, char action, const char* screen, const char* location, const char* icon) {
              return ProductsHubTab{QString::fromLatin1(key),    QString::fromLatin1(module),   action,
                                    QString::fromLatin1(screen), QString::fromLatin1(location), QString::fromLatin1(icon)};
          };
    QList<ProductsHubTab> tabs;
    tabs.append(tab("products", "products.items", 'v', "ProductsScreen", "/products", "package-x-generic"));
    // This tab shares its module with the list but asks for action a instead of v, so the form
    // needs a right of its own.
    tabs.append(tab("newProduct", "products.items", 'a', "AddEditProductScreen", "/products/add", "list-add"));
    if (switches.useImei)
        tabs.append(tab("imei", "products.imei", 'v', "ImeiScreen", "/imei", "view-barcode-qr"));
    tabs.append(
        tab("adjustment", "products.adjustments", 'v', "StockAdjustmentsScreen", "/stock-adjustments", "view-list-details"));
    tabs.append(
        tab("transfer", "products.transfers", 'v', "WarehouseTransfersScreen", "/warehouse-transfers", "object-flip-horizontal"));
    tabs.append(tab("warehouses", "products.warehouses", 'v', "WarehousesScreen", "/warehouses", "go-home"));
    if (switches.showCategory)
        tabs.append(tab("category", "products.categories", 'v', "CategoriesScreen", "/product-categories", "folder"));
    if (switches.showManufacturer)
        tabs.append(tab("manufacturer", "products.manufacturers", 'v', "ManufacturersScreen", "/product-manufacturers",
                        "applications-engineering"));
    if (switches.showBrand)
        tabs.append(tab("brand", "products.brands", 'v', "BrandsScreen", "/product-brands", "emblem-favorite"));
    tabs.append(tab("unit", "products.units", 'v', "UnitsScreen", "/product-units", "measure"));
    return tabs;
}

// Has to compare the same switches that productsHubTabs reads: one left out here could change
// without the hub being laid out again. A difference in other switches doesn't count, so it leaves
// the open tabs alone.
bool sameHubSwitches(const CatalogueSwitches& a, const CatalogueSwitches& b)
{
    return a.useImei == b.useImei && a.showCategory == b.showCategory && a.showManufacturer == b.showManufacturer
        && a.showBrand == b.showBrand;
}
