#pragma once

#include "features/depot/depot_environment.h"

// The depot module's environment from the running application.
DepotEnvironment applicationDepotEnvironment(const SignedIn& who);

// Registers "DepotHubScreen", which the production hub builds as its "depot" tab.
void registerDepotScreens();
