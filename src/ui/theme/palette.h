#pragma once

#include <QColor>
#include <QString>

// Every colour value a screen draws with, named once. Outside src/ui/theme/ no file spells a
// colour value (scripts/check_colours, run by ./scripts/test, refuses one): a screen names a status
// token (tone::) when the colour says something, a hue (hue::) when it only tells things apart
// (account types, a tab's gradient, a currency's badge). Header only, so that the plain state
// classes, which link no widget library, read them too.
//
// The hues carry the names of the scale they were picked from (500 the full colour, lower
// lighter, higher darker); the few off the scale are named for what they are.
namespace hue {
inline constexpr QRgb white = 0xFFFFFFFF;
// The light greys of a loading shimmer.
inline constexpr QRgb smoke = 0xFFF5F5F5;
inline constexpr QRgb silver = 0xFFE0E0E0;

inline constexpr QRgb gray50 = 0xFFF9FAFB;
inline constexpr QRgb gray200 = 0xFFE5E7EB;
inline constexpr QRgb gray300 = 0xFFD1D5DB;
inline constexpr QRgb gray400 = 0xFF9CA3AF;
inline constexpr QRgb gray500 = 0xFF6B7280;
inline constexpr QRgb gray700 = 0xFF374151;
inline constexpr QRgb gray800 = 0xFF1F2937;
inline constexpr QRgb gray900 = 0xFF111827;

inline constexpr QRgb slate50 = 0xFFF8FAFC;
inline constexpr QRgb slate100 = 0xFFF1F5F9;
inline constexpr QRgb slate200 = 0xFFE2E8F0;
inline constexpr QRgb slate400 = 0xFF94A3B8;
inline constexpr QRgb slate500 = 0xFF64748B;
// The dark theme's page and its thin borders (ThemeColors::dark().background and .border).
inline constexpr QRgb night = 0xFF0B1120;
inline constexpr QRgb nightBorder = 0xFF1F2A3C;
inline constexpr QRgb nightSurface = 0xFF161E2E;
// The dim under a dialog: black at 54 %.
inline constexpr QRgb scrim = 0x8A000000;

inline constexpr QRgb red100 = 0xFFFEE2E2;
inline constexpr QRgb red300 = 0xFFFCA5A5;
inline constexpr QRgb red400 = 0xFFF87171;
inline constexpr QRgb red500 = 0xFFEF4444;
inline constexpr QRgb red600 = 0xFFDC2626;
inline constexpr QRgb red700 = 0xFFB91C1C;
// The ground of a chip that warns on a dark page.
inline constexpr QRgb maroon = 0xFF3B0A0A;
inline constexpr QRgb rose400 = 0xFFFB7185;
inline constexpr QRgb rose600 = 0xFFE11D48;

inline constexpr QRgb orange500 = 0xFFF97316;
inline constexpr QRgb orange600 = 0xFFEA580C;
inline constexpr QRgb amber100 = 0xFFFEF3C7;
inline constexpr QRgb amber400 = 0xFFFBBF24;
inline constexpr QRgb amber500 = 0xFFF59E0B;
inline constexpr QRgb amber700 = 0xFFB45309;
inline constexpr QRgb yellow500 = 0xFFEAB308;
// A currency badge's dark yellow.
inline constexpr QRgb olive = 0xFF8A7D1E;

inline constexpr QRgb lime500 = 0xFF84CC16;
inline constexpr QRgb lime600 = 0xFF65A30D;
inline constexpr QRgb green50 = 0xFFF0FDF4;
inline constexpr QRgb green500 = 0xFF22C55E;
inline constexpr QRgb green600 = 0xFF16A34A;
inline constexpr QRgb emerald200 = 0xFFA7F3D0;
inline constexpr QRgb emerald300 = 0xFF6EE7B7;
inline constexpr QRgb emerald400 = 0xFF34D399;
inline constexpr QRgb emerald500 = 0xFF10B981;
inline constexpr QRgb emerald600 = 0xFF059669;
inline constexpr QRgb emerald700 = 0xFF047857;
inline constexpr QRgb emerald800 = 0xFF065F46;
// Text on the returns registers' green in the dark theme.
inline constexpr QRgb pine = 0xFF052E23;
inline constexpr QRgb whatsAppGreen = 0xFF25D366;

inline constexpr QRgb teal500 = 0xFF14B8A6;
inline constexpr QRgb teal600 = 0xFF0D9488;
inline constexpr QRgb teal700 = 0xFF0F766E;
// The outlined "statement" button of an account's page.
inline constexpr QRgb steel = 0xFF4FA6B8;
inline constexpr QRgb cyan500 = 0xFF06B6D4;
inline constexpr QRgb cyan600 = 0xFF0891B2;
inline constexpr QRgb cyan700 = 0xFF0E7490;
inline constexpr QRgb sky400 = 0xFF38BDF8;
inline constexpr QRgb sky500 = 0xFF0EA5E9;

inline constexpr QRgb blue50 = 0xFFEFF6FF;
inline constexpr QRgb blue200 = 0xFFBFDBFE;
inline constexpr QRgb blue400 = 0xFF60A5FA;
inline constexpr QRgb blue500 = 0xFF3B82F6;
inline constexpr QRgb blue600 = 0xFF2563EB;
inline constexpr QRgb blue700 = 0xFF1D4ED8;
inline constexpr QRgb indigo300 = 0xFFA5B4FC;
inline constexpr QRgb indigo500 = 0xFF6366F1;
inline constexpr QRgb indigo700 = 0xFF4338CA;
inline constexpr QRgb violet400 = 0xFFA78BFA;
inline constexpr QRgb violet500 = 0xFF8B5CF6;
inline constexpr QRgb violet600 = 0xFF7C3AED;
inline constexpr QRgb violet700 = 0xFF6D28D9;
inline constexpr QRgb purple500 = 0xFFA855F7;
inline constexpr QRgb purple700 = 0xFF7E22CE;
inline constexpr QRgb pink500 = 0xFFEC4899;
inline constexpr QRgb pink600 = 0xFFDB2777;

// The general ledger's debit, credit and balanced marks, in the colours of paper ledgers.
inline constexpr QRgb ledgerBlue = 0xFF1A73E8;
inline constexpr QRgb ledgerRed = 0xFFD33B27;
inline constexpr QRgb ledgerGreen = 0xFF188038;
} // namespace hue

// What a colour says, the same in both brightnesses: the screens drew these values on dark and
// light alike before the tokens, so a token keeps that. ThemeColors carries the same values
// beside the per-brightness ones for screens that read their colours from a widget.
//
// danger is the red of errors, deletes, losses and required marks (#EF4444). It is not
// ThemeColors::danger (#FB7185 on dark, #CC0000 on light), the error colour the application style
// sheet gives fields: the two were never the same on screen, and folding them would change what a
// user sees.
namespace tone {
inline constexpr QRgb accent = hue::emerald500;
// The text that reads on the accent (white on this green stays below 4.5:1).
inline constexpr QRgb onAccent = hue::night;
// An accent button that is busy or switched off.
inline constexpr QRgb accentTint = hue::emerald300;
// Done, paid, received: the accent's value.
inline constexpr QRgb success = hue::emerald500;
inline constexpr QRgb successTint = hue::emerald200;
inline constexpr QRgb warning = hue::amber500;
inline constexpr QRgb warningTint = hue::amber100;
inline constexpr QRgb info = hue::blue500;
inline constexpr QRgb infoTint = hue::blue50;
inline constexpr QRgb danger = hue::red500;
// A filled delete button, a count badge: one step darker, so white reads on it.
inline constexpr QRgb dangerStrong = hue::red600;
inline constexpr QRgb dangerTint = hue::red100;
} // namespace tone

// "#RRGGBB" of a colour, for a style sheet or rich text assembled by hand.
inline QString cssHex(QRgb colour)
{
    return QColor::fromRgba(colour).name(QColor::HexRgb).toUpper();
}
