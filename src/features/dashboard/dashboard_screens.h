#pragma once

// Registers the dashboard's screens with the router.
void registerDashboardScreens();
