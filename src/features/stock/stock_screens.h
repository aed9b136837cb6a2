#pragma once

// Registers the stock screens (warehouses, warehouse transfers, stock adjustments, the goods-in-transit receipt
// and list) with the workspace's screen registry, in place of their placeholders; the products and purchases
// hubs' tabs take them by name.
void registerStockScreens();
