#pragma once

#include "features/shareholders/shareholders_environment.h"

class SignedIn;

// The running application's environment for the shareholder screens of the signed-in tenant.
ShareholdersEnvironment applicationShareholdersEnvironment(const SignedIn& who);

// "/shareholders" (the hub).
void registerShareholdersScreens();
