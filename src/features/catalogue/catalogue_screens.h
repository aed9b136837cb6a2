#pragma once

// Registers the catalogue's screens with the workspace's screen registry.
void registerCatalogueScreens();
