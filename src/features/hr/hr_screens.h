#pragma once

#include "features/hr/hr_environment.h"

// The running application's environment for the HR screens of the signed-in tenant.
HrEnvironment applicationHrEnvironment(const SignedIn& who);

// "/hr": the HR hub.
void registerHrScreens();
