#pragma once

// Registers the stock screens (warehouses, warehouse transfers, stock adjustments) with the workspace's screen
// registry, in place of their placeholders; the products hub's tabs take them by name.
void registerStockScreens();
