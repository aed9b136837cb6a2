#pragma once

#include "database/app_database.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/trade_rules.h"

#include <QDateTime>
#include <QString>

#include <vector>

// One product of the bakery the production pictures are made over.
struct BakeryProduct {
    const char* id;
    const char* name;
    const char* type;
    double sellingPrice = 0;
};

// The bakery's stock: its main store (the business's first warehouse, else a new one), the
// Herat flour mill, the products given, and 200 wheat flour at 45 and 50 sugar at 80 bought from
// the mill for cash yesterday, as the purchase screen posts them. Gives the store's id.
inline QString stockTheBakery(AppDatabase& db, const QString& tenant, const std::vector<BakeryProduct>& products)
{
    const auto warehouses = db.warehouses().select();
    const QString warehouse = warehouses.empty() ? QStringLiteral("wh-main") : warehouses.front().id;
    if (warehouses.empty()) {
        auto row = WarehousesCompanion::insert(warehouse, tenant, QStringLiteral("Main store"));
        row.isDefault = true;
        db.warehouses().insert(row);
    }
    db.accounts().insert(
        AccountsCompanion::insert(QStringLiteral("vend-mill"), tenant, QStringLiteral("vendor"), QStringLiteral("Herat Flour Mill")));
    for (const BakeryProduct& product : products) {
        auto row = ProductsCompanion::insert(QString::fromLatin1(product.id), tenant, QString::fromLatin1(product.name));
        row.productType = QString::fromLatin1(product.type);
        row.sellingPrice = product.sellingPrice;
        db.products().insert(row);
    }
    PurchaseInvoiceInput purchase;
    purchase.vendorId = QStringLiteral("vend-mill");
    purchase.warehouseId = warehouse;
    purchase.invoiceDate = QDateTime::currentDateTime().addDays(-1);
    for (const auto& [id, name, qty, cost] : {std::tuple{"flour", "Wheat flour", 200.0, 45.0}, {"sugar", "Sugar", 50.0, 80.0}}) {
        PurchaseLineInput line;
        line.productId = QString::fromLatin1(id);
        line.nameEn = QString::fromLatin1(name);
        line.qty = qty;
        line.baseQty = qty;
        line.unitCost = cost;
        line.lineTotal = qty * cost;
        line.warehouseId = warehouse;
        purchase.lines.push_back(line);
        purchase.subtotal += line.lineTotal;
    }
    purchase.total = purchase.subtotal;
    purchase.amountPaid = purchase.total;
    createPurchaseInvoice(db, tenant, purchase);
    return warehouse;
}
