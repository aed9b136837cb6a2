#pragma once

#include "database/schema_tables.h"

#include <QDate>
#include <QString>

#include <vector>

class AppDatabase;

// A product whose expiry has come near or passed: days from today to its expiry day, 0 on
// the day, negative once expired.
struct ExpiringProduct {
    Product product;
    int daysLeft = 0;
};

// The tenant's products that are not deleted and carry an expiry date, in no order.
std::vector<Product> loadProductsWithExpiry(AppDatabase& db, const QString& tenantId);

// The first day a product is near expiry: its alert months (1 when unset) before the expiry
// day, a day past the shorter month's end running on into the next month.
QDate expiryAlertStart(const QDate& expiryDay, int alertMonths);

// The products within their alert window on today, longest expired first. Quantities, the
// active flag and the product type play no part: an expired product stays listed.
std::vector<ExpiringProduct> expiringProductsOn(const std::vector<Product>& products, const QDate& today);
