#pragma once

#include "base/domain_exceptions.h"

#include <optional>

class AppDatabase;

// Whether a credit sale would take the customer's balance in the sale's currency over its limit
// there. Reads only; the caller refuses the sale (CreditLimitExceededException) or asks.
std::optional<CreditLimitViolation> checkCreditLimit(AppDatabase& db, double additional, const std::optional<QString>& currencyId,
                                                     const QString& customerId, const QString& tenantId);

// Sets the limit of a party in one currency under its composed id ("cb_" + type + "_credit_" +
// account id + "_" + currency id): the stored one goes first; a limit of 0 is queued as the delete
// of that id, whether one was stored or not. A negative limit is kept as given. One transaction
// with its outbox records; the caller asks for a push.
void setCreditLimit(AppDatabase& db, const QString& tenantId, const QString& accountType, const QString& accountId,
                    const QString& currencyId, double amount);
