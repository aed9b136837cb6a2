#pragma once

#include <functional>

// Registers the settings page for "/settings". signOut signs out, closes the business and shows
// the business list (the workspace's way out, which this module cannot reach itself).
void registerSettingsScreens(std::function<void()> signOut);
