#pragma once

#include "features/services/services_environment.h"

// The services module's environment from the running application.
ServicesEnvironment applicationServicesEnvironment(const SignedIn& who);

// Registers "ServicesHubScreen", which the sales hub builds as its "services" tab.
void registerServicesScreens();
