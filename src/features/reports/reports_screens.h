#pragma once

// Registers the report centre with the workspace's screen registry.
void registerReportsScreens();
