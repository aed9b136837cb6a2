/*
 * Fits receipt content to a roll's width and gives the print dialog a layout callback, which
 * returns one finished document for a manual scale or builds afresh for each printer page.
 */
#include "print/thermal_print.h"

#include <cmath>

pdf::Node thermalScaled(pdf::Node content, double scale, double marginX)
{
    const double s = clampThermalScale(scale);
    if (std::abs(s - 1) < 0.001)
        return content;
    return pdf::scaled(std::move(content), s, kRollWidthPt - 2 * marginX);
}

void printThermalReceipt(RollPrintDialog& dialog, const RollBuilder& build, std::optional<double> manualScale,
                         const QString& jobName)
{
    const PageFormat fallback = thermalPageFormat(manualScale.value_or(1.0), 297);
    if (manualScale) {
        const pdf::Document document = build(fallback);
        dialog.print(jobName, fallback, false, [document](const PageFormat&) { return document; });
        return;
    }
    // Capturing build by reference holds because print returns only once the dialog is done;
    // fallback is copied.
    dialog.print(jobName, fallback, true, [&build, fallback](const PageFormat& printerPage) {
        PageFormat format = thermalFormatFor(printerPage, std::nullopt);
        if (format.width > kThermalLimitPt)
            format = fallback;
        return build(format);
    });
}
