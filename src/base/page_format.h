#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A page size and its four margins, in PDF points (72 to the inch).
struct PageFormat {
    double width = 0;
    double height = 0; // 0 stands for an unbounded roll
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;

    bool operator==(const PageFormat&) const = default;
};

inline constexpr double kPointsPerMm = 2.834645669291339;
inline constexpr double kRollWidthPt = 226.7716535433071; // 80 mm
// Printer pages wider than 120 mm are sheets, not rolls.
inline constexpr double kThermalLimitPt = 340.15748031496065;

// The formats offered to the preview under their names, in the order shown.
using NamedPageFormats = std::vector<std::pair<QString, PageFormat>>;

PageFormat a4PageFormat();
PageFormat a5PageFormat();
PageFormat letterPageFormat();
// A4, A5 and Letter.
NamedPageFormats defaultPageFormats();
// The three defaults and the 80 x 297 mm roll with 5 mm margins.
NamedPageFormats invoicePageFormats();

// At most 90 mm wide.
bool isRollFormat(const PageFormat& format);

double clampThermalScale(double scale);
// A stored percentage as a ratio; none means automatic.
std::optional<double> thermalManualScale(const QString& text);
PageFormat thermalPageFormat(double scale, std::optional<double> heightMm = std::nullopt, double marginX = 6, double marginY = 8);
double thermalAutoScale(const PageFormat& format);
// The scale a roll format was made at, read back from its width.
double thermalScaleOf(const PageFormat& format);
// A stored percentage as a ratio; 1 where thermalManualScale gives automatic.
double thermalScaleFromSetting(const QString& text);
// Formats up to 120 mm wide become the 80 x 297 mm roll of the manual or automatic scale.
PageFormat thermalFormatFor(const PageFormat& format, std::optional<double> manualScale);
// Every roll format replaced by the roll of the scale; names and order kept.
NamedPageFormats scaledFormats(const NamedPageFormats& formats, double scale);
