#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class AppDatabase;

namespace day_of_trade_purchases {

// A purchase of five of the product on credit, one of them sent back and a second return of
// one cancelled, through the trade services; the purchase's id. Kept apart from the reports'
// headers, which name a report row as the return service names its line.
QString buyAndReturn(AppDatabase& db, const QString& tenantId, const QString& vendorId, const QString& productId,
                     const std::function<QDateTime()>& clock);

} // namespace day_of_trade_purchases
