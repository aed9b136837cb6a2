#pragma once

#include <QColor>

// The on-screen statements' (balance sheet, profit and loss, trial balance) own colours, per
// brightness, field by field of _StatementPalette (src/features/reports/statement_frame.h). The light
// set is the statements' paper (src/print/statement_layout.cpp spells the same values for print,
// a layer below the theme); the dark set is its counterpart on a dark page.

namespace statementLight {
inline constexpr QRgb bandGreen = 0xFF1E7E45;
inline constexpr QRgb bandNavy = 0xFF1F3864;
inline constexpr QRgb bandRed = 0xFFC0392B;
inline constexpr QRgb accentGreen = 0xFF15803D;
inline constexpr QRgb accentNavy = 0xFF1F3864;
inline constexpr QRgb tintGreen = 0xFFEAF5EE;
inline constexpr QRgb tintNavy = 0xFFEDF1F8;
inline constexpr QRgb tintRed = 0xFFFDECEA;
inline constexpr QRgb accentRed = 0xFFC0392B;
inline constexpr QRgb tintWarn = 0xFFFDECEA;
inline constexpr QRgb rule = 0xFFD9DEE5;
inline constexpr QRgb ink = 0xFF111827;
inline constexpr QRgb inkMuted = 0xFF6B7280;
inline constexpr QRgb rowAlt = 0xFFF7F9FB;
} // namespace statementLight

namespace statementDark {
inline constexpr QRgb bandGreen = 0xFF1F7A48;
inline constexpr QRgb bandNavy = 0xFF2A4468;
inline constexpr QRgb bandRed = 0xFF8A3129;
inline constexpr QRgb accentGreen = 0xFF4ADE80;
inline constexpr QRgb accentNavy = 0xFF8FB4E3;
inline constexpr QRgb tintGreen = 0xFF122A1D;
inline constexpr QRgb tintNavy = 0xFF16202E;
inline constexpr QRgb tintRed = 0xFF3A1E1B;
inline constexpr QRgb accentRed = 0xFFEF6D5D;
inline constexpr QRgb tintWarn = 0xFF3A1E1B;
inline constexpr QRgb rule = 0xFF32404F;
inline constexpr QRgb ink = 0xFFE6E9ED;
inline constexpr QRgb inkMuted = 0xFF97A2AF;
inline constexpr QRgb rowAlt = 0xFF1B232C;
inline constexpr QRgb paper = 0xFF10151B;
} // namespace statementDark
