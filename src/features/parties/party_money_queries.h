#pragma once

#include "database/schema_tables.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LiveQuery;

// The reads of the payment and refund screens, each the signed-in tenant's.

// The party of the type with the id, also when it is deleted; none for another type or tenant.
std::optional<Account> partyForMoney(AppDatabase& db, const QString& tenantId, const QString& type, const QString& id);

// The bank accounts money can go through: not deleted, in stored order.
QList<Account> moneyBankAccounts(AppDatabase& db, const QString& tenantId);
std::shared_ptr<LiveQuery> watchMoneyBankAccounts(AppDatabase& db, const QString& tenantId,
                                                  std::function<void(QList<Account>)> onResult);
