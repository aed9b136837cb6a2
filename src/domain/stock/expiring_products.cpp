#include "domain/stock/expiring_products.h"

#include "database/app_database.h"

#include <algorithm>

std::vector<Product> loadProductsWithExpiry(AppDatabase& db, const QString& tenantId)
{
    return db.products().select(Query{
        .where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"expiry_date\" IS NOT NULL"), .args = {tenantId}});
}

QDate expiryAlertStart(const QDate& expiryDay, int alertMonths)
{
    const QDate firstOfMonth = QDate(expiryDay.year(), expiryDay.month(), 1).addMonths(-alertMonths);
    return firstOfMonth.addDays(expiryDay.day() - 1);
}

std::vector<ExpiringProduct> expiringProductsOn(const std::vector<Product>& products, const QDate& today)
{
    std::vector<ExpiringProduct> listed;
    for (const Product& product : products) {
        if (!product.expiryDate)
            continue;
        // The day counts, not the hour it was entered with.
        const QDate expiryDay = product.expiryDate->toLocalTime().date();
        const int months = product.expiryAlertMonths ? int(*product.expiryAlertMonths) : 1;
        if (today < expiryAlertStart(expiryDay, months))
            continue;
        // Calendar days, so a clock change at night never takes a day off.
        listed.push_back(ExpiringProduct{product, int(today.daysTo(expiryDay))});
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ExpiringProduct& a, const ExpiringProduct& b) { return a.daysLeft < b.daysLeft; });
    return listed;
}
