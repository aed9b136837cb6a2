#pragma once

#include "base/domain_exceptions.h"

#include <optional>

class AppDatabase;

// Whether a credit sale would take the customer's balance in the sale's currency over its limit
// there. Reads only; the caller refuses the sale (CreditLimitExceededException) or asks.
std::optional<CreditLimitViolation> checkCreditLimit(AppDatabase& db, double additional,
                                                     const std::optional<QString>& currencyId, const QString& customerId,
                                                     const QString& tenantId);
