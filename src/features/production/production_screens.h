#pragma once

#include "features/production/production_environment.h"

// The production environment of the running application.
ProductionEnvironment applicationProductionEnvironment(const SignedIn& who);

// "ProductionHubScreen" for "/production" (in place of a one-tab hub registered before),
// "AutomaticProductionScreen" for the hub's automatic tab and "/production-auto", and
// "ManualProductionScreen" for "/production-manual".
void registerProductionScreens();
