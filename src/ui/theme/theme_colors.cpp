/*
 * Gives screens the colours of the current brightness and fills named colours and sizes into their
 * style sheets. ThemeColors::of judges brightness from the palette, so it follows whatever
 * applyTheme last installed, unless a widget carries its own palette. themedSheet scans a sheet
 * for @names and asks themeToken for each; the tokens come from one table built on first use and
 * are the same in both brightnesses. contrastRatio stands apart as a pure calculation on two
 * colours.
 */
#include "ui/theme/theme_colors.h"

#include "ui/theme/typography.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

ThemeColors ThemeColors::dark()
{
    // The values are matched to the members by position. The first is the dark look's page colour,
    // the same as the Window colour in app_theme.cpp.
    return {QColor::fromRgba(0xFF0B1120), QColor::fromRgba(0xFF111827), QColor::fromRgba(0xFF161E2E),
            QColor::fromRgba(0xFFF1F5F9), QColor::fromRgba(0xFF94A3B8), QColor::fromRgba(0xFF1F2A3C),
            QColor::fromRgba(0xFFFB7185)};
}

ThemeColors ThemeColors::light()
{
    return {QColor::fromRgba(0xFFF5F5F5), QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFE8E8E8),
            QColor::fromRgba(0xFF1A1A1A), QColor::fromRgba(0xFF666666), QColor::fromRgba(0xFFBFBFBF),
            QColor::fromRgba(0xFFCC0000)};
}

ThemeColors ThemeColors::of(const QWidget* widget)
{
    // Without a widget the application's palette decides.
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    // Lightness runs from 0 to 255, so 128 is the middle: the dark page #0B1120 has about 21, the
    // light one #F5F5F5 has 245. The answer is always one of the two fixed sets, never a mix,
    // which lets callers compare it with dark().
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white. Alpha is ignored, so
// a translucent colour has to be blended with its ground first.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB gamma, as luminance has to be summed from linear light; very dark values
        // use the straight part of the curve.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // The weights add up to 1, so white has luminance 1 and black 0. Green counts most because
        // the eye is most sensitive to it.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the lighter colour on top makes the order of the arguments irrelevant. The 0.05 also
    // prevents a division by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString themeToken(QStringView name)
{
    // The keys are views, not copies, so they must point at text that lives as long as the table;
    // the u"" literals below do. The table is filled once and only read afterwards.
    static const QHash<QStringView, QString> tokens = [] {
        QHash<QStringView, QString> table;
        // Stored as "#RRGGBB": tone::danger becomes "#EF4444". The alpha byte is dropped, so a
        // translucent colour would come out opaque here.
        const auto colour = [&](QStringView name, QRgb value) { table.insert(name, cssHex(value)); };
        // Sizes carry their unit, so a sheet writes "font-size: @fontBody" without adding px.
        const auto size
            = [&](QStringView name, int pixels) { table.insert(name, QString::number(pixels) + QStringLiteral("px")); };
        colour(u"accent", tone::accent);
        colour(u"onAccent", tone::onAccent);
        colour(u"accentTint", tone::accentTint);
        colour(u"success", tone::success);
        colour(u"successTint", tone::successTint);
        colour(u"warning", tone::warning);
        colour(u"warningTint", tone::warningTint);
        colour(u"info", tone::info);
        colour(u"infoTint", tone::infoTint);
        colour(u"danger", tone::danger);
        colour(u"dangerStrong", tone::dangerStrong);
        colour(u"dangerTint", tone::dangerTint);
        colour(u"white", hue::white);
        colour(u"smoke", hue::smoke);
        colour(u"silver", hue::silver);
        colour(u"gray50", hue::gray50);
        colour(u"gray200", hue::gray200);
        colour(u"gray300", hue::gray300);
        colour(u"gray400", hue::gray400);
        colour(u"gray500", hue::gray500);
        colour(u"gray700", hue::gray700);
        colour(u"gray800", hue::gray800);
        colour(u"gray900", hue::gray900);
        colour(u"slate50", hue::slate50);
        colour(u"slate100", hue::slate100);
        colour(u"slate200", hue::slate200);
        colour(u"slate400", hue::slate400);
        colour(u"slate500", hue::slate500);
        colour(u"night", hue::night);
        colour(u"nightBorder", hue::nightBorder);
        colour(u"nightSurface", hue::nightSurface);
        colour(u"red100", hue::red100);
        colour(u"red300", hue::red300);
        colour(u"red400", hue::red400);
        colour(u"red500", hue::red500);
        colour(u"red600", hue::red600);
        colour(u"red700", hue::red700);
        colour(u"maroon", hue::maroon);
        colour(u"rose400", hue::rose400);
        colour(u"rose600", hue::rose600);
        colour(u"orange600", hue::orange600);
        colour(u"amber100", hue::amber100);
        colour(u"amber400", hue::amber400);
        colour(u"amber500", hue::amber500);
        colour(u"amber700", hue::amber700);
        colour(u"yellow500", hue::yellow500);
        colour(u"olive", hue::olive);
        colour(u"lime500", hue::lime500);
        colour(u"lime600", hue::lime600);
        colour(u"green50", hue::green50);
        colour(u"green500", hue::green500);
        colour(u"green600", hue::green600);
        colour(u"emerald200", hue::emerald200);
        colour(u"emerald300", hue::emerald300);
        colour(u"emerald400", hue::emerald400);
        colour(u"emerald500", hue::emerald500);
        colour(u"emerald600", hue::emerald600);
        colour(u"emerald700", hue::emerald700);
        colour(u"emerald800", hue::emerald800);
        colour(u"pine", hue::pine);
        colour(u"whatsAppGreen", hue::whatsAppGreen);
        colour(u"teal500", hue::teal500);
        colour(u"teal600", hue::teal600);
        colour(u"teal700", hue::teal700);
        colour(u"steel", hue::steel);
        colour(u"cyan500", hue::cyan500);
        colour(u"cyan600", hue::cyan600);
        colour(u"cyan700", hue::cyan700);
        colour(u"sky400", hue::sky400);
        colour(u"sky500", hue::sky500);
        colour(u"blue50", hue::blue50);
        colour(u"blue200", hue::blue200);
        colour(u"blue400", hue::blue400);
        colour(u"blue500", hue::blue500);
        colour(u"blue600", hue::blue600);
        colour(u"blue700", hue::blue700);
        colour(u"indigo500", hue::indigo500);
        colour(u"indigo300", hue::indigo300);
        colour(u"indigo700", hue::indigo700);
        colour(u"violet400", hue::violet400);
        colour(u"violet500", hue::violet500);
        colour(u"violet600", hue::violet600);
        colour(u"violet700", hue::violet700);
        colour(u"purple500", hue::purple500);
        colour(u"purple700", hue::purple700);
        colour(u"pink500", hue::pink500);
        colour(u"pink600", hue::pink600);
        colour(u"ledgerBlue", hue::ledgerBlue);
        colour(u"ledgerRed", hue::ledgerRed);
        colour(u"ledgerGreen", hue::ledgerGreen);
        size(u"fontBadge", fontPx::badge);
        size(u"fontMicro", fontPx::micro);
        size(u"fontCaption", fontPx::caption);
        size(u"fontSmall", fontPx::small);
        size(u"fontBody", fontPx::body);
        size(u"fontBodyLarge", fontPx::bodyLarge);
        size(u"fontSubtitle", fontPx::subtitle);
        size(u"fontTitle", fontPx::title);
        size(u"fontTitleLarge", fontPx::titleLarge);
        size(u"fontHeading", fontPx::heading);
        size(u"fontHeadingLarge", fontPx::headingLarge);
        size(u"fontDisplay", fontPx::display);
        size(u"fontFigure", fontPx::figure);
        size(u"fontHero", fontPx::hero);
        size(u"fontHeroLarge", fontPx::heroLarge);
        size(u"fontGlyph", fontPx::glyph);
        size(u"fontGlyphLarge", fontPx::glyphLarge);
        return table;
    }();
    // An unknown name gives an empty string, which themedSheet takes as "not a token".
    return tokens.value(name);
}

QString themedSheet(QString sheet)
{
    // A sheet without any @ is returned as it came, skipping the scan.
    if (!sheet.contains(u'@'))
        return sheet;
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    out.reserve(sheet.size());
    // One pass from left to right. Inserted values go straight to the output and are not scanned
    // again.
    qsizetype i = 0;
    while (i < sheet.size()) {
        // An @ at the very end or before anything but a letter is ordinary text and is copied
        // through.
        if (sheet.at(i) != u'@' || i + 1 >= sheet.size() || !sheet.at(i + 1).isLetter()) {
            out += sheet.at(i++);
            continue;
        }
        qsizetype end = i + 1;
        // Takes the longest run of word characters, so "@accentTint" is read whole and not as
        // "@accent" plus "Tint". A hyphen, space or semicolon ends the name; a letter or digit
        // written directly after a token becomes part of it.
        while (end < sheet.size() && isWordChar(sheet.at(end)))
            ++end;
        // The view starts after the @ and covers the name alone: in "color: @danger;" it is
        // "danger".
        const QString value = themeToken(QStringView(sheet).mid(i + 1, end - i - 1));
        // An unknown name is kept together with its @, so a misspelt token stays visible in the
        // resulting sheet. Both branches are views, into sheet and into value, and both strings
        // are alive while the text is appended.
        out += value.isEmpty() ? QStringView(sheet).mid(i, end - i) : QStringView(value);
        // Continues at the character that ended the name, which the next round copies or reads as
        // a new @.
        i = end;
    }
    return out;
}
