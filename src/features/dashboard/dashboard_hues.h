#pragma once

#include <QColor>

// The dashboard's accents, each named once for the scale it was picked from, so that the
// panels, tiles and charts say which hue they draw with and never spell a colour value.
namespace dashboard_hue {
inline constexpr QRgb emerald500 = 0xFF10B981; // the program's accent
inline constexpr QRgb blue500 = 0xFF3B82F6;
inline constexpr QRgb amber500 = 0xFFF59E0B;
inline constexpr QRgb red500 = 0xFFEF4444;
inline constexpr QRgb red600 = 0xFFDC2626;
inline constexpr QRgb indigo500 = 0xFF6366F1;
inline constexpr QRgb violet500 = 0xFF8B5CF6;
inline constexpr QRgb teal500 = 0xFF14B8A6;
inline constexpr QRgb cyan500 = 0xFF06B6D4;
inline constexpr QRgb pink500 = 0xFFEC4899;
inline constexpr QRgb orange500 = 0xFFF97316;
inline constexpr QRgb slate500 = 0xFF64748B;
inline constexpr QRgb white = 0xFFFFFFFF;
} // namespace dashboard_hue
