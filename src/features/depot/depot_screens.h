#pragma once

#include "features/depot/depot_environment.h"

// The depot module's environment from the running application.
DepotEnvironment applicationDepotEnvironment(const SignedIn& who);

// Registers "DepotHubScreen", which the production hub builds as its "depot" tab, and the
// depot's report tabs, whose screen fillReport equips from the application.
void registerDepotScreens(std::function<void(ReportEnvironment&)> fillReport = {});
