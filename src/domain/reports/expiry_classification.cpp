#include "domain/reports/expiry_classification.h"

#include "domain/stock/expiring_products.h"

ExpiryClassification classifyExpiry(std::optional<int> alertMonths, const QDateTime& expiry, const QDate& today)
{
    return classifyExpiryDay(alertMonths, expiry.toLocalTime().date(), today);
}

ExpiryClassification classifyExpiryDay(std::optional<int> alertMonths, const QDate& expiryDay, const QDate& today)
{
    // Calendar days, so a clock change at night never takes a day off.
    const int daysLeft = int(today.daysTo(expiryDay));
    return {daysLeft, today >= expiryAlertStart(expiryDay, alertMonths.value_or(1))};
}
