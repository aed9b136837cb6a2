#pragma once

#include "features/assets/assets_environment.h"

// The fixed-assets hub on the route "/fixed-assets".
AssetsEnvironment applicationAssetsEnvironment(const SignedIn& who);
void registerAssetsScreens();
