/*
 * Declares, as rule text, how pulled rows of the stock area map to their tables. Nothing is parsed
 * here: pulledTableTexts() joins this list with the other areas, and the interpreter checks each
 * line against the table registry when the mappings are first used. A misspelt column or kind
 * therefore compiles and shows as std::logic_error at that first use, where it blocks the other
 * mappings too.
 */
#include "platform/sync/pulled_row_tables.h"

// Products, prices, stock per warehouse, lots, movements, IMEI numbers, master data and the
// depot. Stock figures are copied as sent: each arrives as a row of its own.
std::vector<PulledTableText> pulledStockTables()
{
    // Rules shared by the four plain name tables. A payload with just {"name":"Boxes"} gives
    // name_en "Boxes" and writes null to name_ar and description, because 'always' reads a missing
    // key as null. The array is local, but its pointers lead to string literals, which outlive the
    // call.
    const char* const masterData[] = {"name_en <- name_en name : always text", "name_ar : always opttext",
                                      "description : always opttext"};
    // Builds a whole entry from the table name; the nullptr makes that name serve as both mapping
    // id and table.
    auto master = [&](const char* table) {
        return PulledTableText{table, nullptr,
                               {"id : always reqtext", "tenant_id : tenant", masterData[0], masterData[1], masterData[2]}};
    };
    // 'present' keeps partial payloads partial: a product sent with id and quantity gives id,
    // tenant_id, quantity and updated_at, the last from the apply time, and leaves the other
    // columns out. Tables with 'always' rules write null or the default for missing keys instead,
    // so a missing selling_price in product_prices becomes 0. Flag kinds differ as well:
    // is_deleted sent as 1 is true for products but false for depot_items, whose strictflag takes
    // nothing but true. Rule order is free, since the interpreter sorts by column, but a column
    // may appear just once per table.
    return {
        {"products", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "category_id : present opttext", "brand_id : present opttext",
          "manufacturer_id : present opttext", "unit_id : present opttext", "unit2_id : present opttext",
          "unit2_factor : present real = 1", "unit3_id : present opttext", "unit3_factor : present real = 1",
          "name_en <- name_en name : present text", "name_ar : present opttext", "barcode : present opttext",
          "sku : present opttext", "purchase_price : present real", "selling_price : present real",
          "discount_rate : present real", "quantity : present real", "low_quantity_threshold : present real = 5",
          "image : present opttext", "product_type : present text = finished_goods",
          "expiry_date : present moment else null", "expiry_alert_months : present whole", "details : present opttext",
          "custom_field1 : present opttext", "custom_field2 : present opttext", "custom_field3 : present opttext",
          "is_active : present flag", "is_deleted : present flag", "updated_at : always moment else now"}},
        {"product_prices", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "product_id : always text", "currency_id : always text",
          "purchase_price : always real", "selling_price : always real"}},
        {"product_warehouse_stock", nullptr,
         {"id : always reqtext", "product_id : always reqtext", "warehouse_id : always reqtext",
          "quantity : always real", "updated_at : applytime"}},
        {"inventory_lots", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "product_id : present text", "warehouse_id : present text",
          "qty_remaining : present real", "unit_cost : present real", "received_at : present moment else now",
          "reference_type : present text", "reference_id : present opttext", "batch_number : present opttext",
          "expiry_date : present moment else null"}},
        {"stock_movements", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "product_id : always text", "warehouse_id : always text",
          "qty_delta : always real", "unit_cost : always real", "movement_type : always text",
          "reference_type : always opttext", "reference_id : always opttext", "batch_number : always opttext",
          "movement_date : always moment else now"}},
        {"product_imeis", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "product_id : present text", "imei : present text",
          "status : present text = available", "reference_type : present opttext", "reference_id : present opttext",
          "reference_no : present opttext", "updated_at : present moment else now"}},
        {"depot_items", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "name : present text", "currency_id : present opttext",
          "unit : present text", "is_deleted : present strictflag"}},
        {"depot_stock_ins", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "entry_date : present moment else now",
          "account_id : present text", "item_id : present text", "currency_id : present opttext",
          "bill_no : present text", "unit : present text", "qty : present real", "cost : present real",
          "details : present opttext"}},
        {"depot_stock_outs", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "entry_date : present moment else now", "item_id : present text",
          "qty : present real", "expense_type_id : present text", "details : present opttext"}},
        master("categories"),
        master("brands"),
        master("manufacturers"),
        master("units"),
        {"warehouses", nullptr,
         {"id : always reqtext", "tenant_id : tenant", "name_en <- name_en name : always text",
          "name_ar : always opttext", "address_en <- address_en address : always opttext",
          "address_ar : always opttext", "phone : always opttext", "is_default : always flag"}},
    };
}
