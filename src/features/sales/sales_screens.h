#pragma once

#include "features/sales/sales_environment.h"

// The sales module's screens: registered once with the workspace's screen registry.
void registerSalesScreens();

// The sale entry's objects of the open business.
SalesEnvironment applicationSalesEnvironment(const SignedIn& who);
