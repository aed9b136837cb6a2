#pragma once

// The type scale: every font size a screen sets, in logical pixels, named by the step it is. A
// style sheet passed through themedSheet() writes "font-size: @fontCaption" for fontPx::caption
// (the token is the step's name after "font"); a QFont takes setPixelSize(fontPx::caption). The
// application style sheet's fields and buttons are fontPx::body, its table headings fontPx::caption.
namespace fontPx {
inline constexpr int badge = 9;      // the count on a badge
inline constexpr int micro = 10;     // a tag, a chip's second line
inline constexpr int caption = 11;   // column headings, hints, a field's error
inline constexpr int small = 12;     // secondary lines, labels above a value
inline constexpr int body = 13;      // fields, buttons, list text
inline constexpr int bodyLarge = 14; // a list's first line
inline constexpr int subtitle = 15;  // a card's or dialog's heading
inline constexpr int title = 16;     // a page's title
inline constexpr int titleLarge = 17;
inline constexpr int heading = 18; // a screen's heading, a big icon in a row
inline constexpr int headingLarge = 20;
inline constexpr int display = 22; // a total, a PIN digit
inline constexpr int figure = 26;  // a statistic's figure
inline constexpr int hero = 30;
inline constexpr int heroLarge = 32;
inline constexpr int glyph = 40; // an empty state's icon
inline constexpr int glyphLarge = 48;
} // namespace fontPx
