/*
 * Builds the sheet and roll page formats and fits rolls to a print scale. A scale comes from a
 * stored percentage or from the paper's own width and margins, is clamped, and then multiplies the
 * 80 mm base roll. Sizes are in points throughout; only the optional roll height arrives in
 * millimetres.
 */
#include "base/page_format.h"

#include <algorithm>

namespace {

constexpr double kRollLimitPt = 255.1181102362205; // 90 mm

PageFormat withMargins(double width, double height, double margin)
{
    return {width, height, margin, margin, margin, margin};
}

} // namespace

PageFormat a4PageFormat()
{
    return withMargins(595.275590551181, 841.8897637795275, 56.69291338582677);
}

PageFormat a5PageFormat()
{
    return withMargins(419.5275590551181, 595.275590551181, 56.69291338582677);
}

PageFormat letterPageFormat()
{
    return withMargins(612, 792, 72);
}

NamedPageFormats defaultPageFormats()
{
    return {{QStringLiteral("A4"), a4PageFormat()},
            {QStringLiteral("A5"), a5PageFormat()},
            {QStringLiteral("Letter"), letterPageFormat()}};
}

NamedPageFormats invoicePageFormats()
{
    NamedPageFormats formats = defaultPageFormats();
    formats.emplace_back(QStringLiteral("80mm"), withMargins(kRollWidthPt, 841.8897637795277, 14.173228346456694));
    return formats;
}

bool isRollFormat(const PageFormat& format)
{
    // A roll made at a scale above 1.125 is wider than 90 mm and no longer passes, so scale from
    // the unscaled formats.
    return format.width <= kRollLimitPt;
}

double clampThermalScale(double scale)
{
    return std::clamp(scale, 0.5, 1.5);
}

std::optional<double> thermalManualScale(const QString& text)
{
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!ok || !(percent > 0))
        return std::nullopt;
    // "85" gives 0.85, while "300" is held at 1.5.
    return clampThermalScale(percent / 100);
}

PageFormat thermalPageFormat(double scale, std::optional<double> heightMm, double marginX, double marginY)
{
    const double s = clampThermalScale(scale);
    // The margins shrink and grow with the width: at 0.5 the default 6 pt side margin becomes 3
    // pt. Without a height the result is 0, an unbounded roll.
    return {kRollWidthPt * s, heightMm ? *heightMm * kPointsPerMm * s : 0, marginY * s, marginY * s, marginX * s, marginX * s};
}

double thermalAutoScale(const PageFormat& format)
{
    const double w = format.width;
    // The cap on the content width is 48 mm for paper up to 60 mm, 72 mm up to 85 mm, and 104 mm
    // beyond.
    double cap = w <= 170.07874015748033 ? 136.06299212598427 : w <= 240.9448818897638 ? 204.0944881889764 : 294.80314960629926;
    cap = std::min(cap, w);
    const double usable = std::min(w - format.marginLeft - format.marginRight, cap);
    // The divisor is the 80 mm roll less its two default 6 pt side margins. An 80 mm roll with 5
    // mm margins has 198.4 pt usable, so it gets about 0.92 although its width alone would allow
    // 1.
    return clampThermalScale(std::min(w / kRollWidthPt, usable / 214.7716535433071));
}

double thermalScaleOf(const PageFormat& format)
{
    return clampThermalScale(format.width / kRollWidthPt);
}

double thermalScaleFromSetting(const QString& text)
{
    return thermalManualScale(text).value_or(1.0);
}

PageFormat thermalFormatFor(const PageFormat& format, std::optional<double> manualScale)
{
    if (format.width > kThermalLimitPt)
        return format;
    return thermalPageFormat(manualScale ? *manualScale : thermalAutoScale(format), 297);
}

NamedPageFormats scaledFormats(const NamedPageFormats& formats, double scale)
{
    NamedPageFormats scaled = formats;
    for (auto& [name, format] : scaled) {
        if (isRollFormat(format))
            format = thermalPageFormat(scale, 297);
    }
    return scaled;
}
