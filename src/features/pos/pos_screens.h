#pragma once

#include "features/pos/pos_environment.h"

// The till's screen, registered once with the workspace's screen registry ("/pos").
void registerPosScreens();

// The till's objects of the open business.
PosEnvironment applicationPosEnvironment(const SignedIn& who);
