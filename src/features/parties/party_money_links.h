#pragma once

#include "features/parties/parties_environment.h"

#include <functional>

class QWidget;

// The pill buttons on a customer's or vendor's page that open its payment and refund screens;
// null for the other types and for a user without the add right in the ledger. An empty
// navigate goes through the router.
QWidget* partyMoneyLinkPills(const PartiesEnvironment& env, const QString& accountType, const QString& accountId,
                             std::function<void(const QString& location)> navigate, QWidget* parent);
