#pragma once

// The workspace's text scale for a window width in logical pixels: 0.95 at 360, 1.02 at 600,
// 1.08 from 900 on, straight lines between, never outside 0.95 to 1.1.
double textScaleForWidth(double width);
