#pragma once

#include "features/purchases/purchases_environment.h"

// The purchases module's screens: registered once with the workspace's screen registry.
void registerPurchasesScreens();

// The purchase screens' objects of the open business.
PurchasesEnvironment applicationPurchasesEnvironment(const SignedIn& who);
