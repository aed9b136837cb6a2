#pragma once

#include "base/page_format.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Roll prints are designed for 80 mm paper: the content as wide as that roll's printable width,
// drawn at the scale; a scale within 0.001 of 1 returns the content itself.
pdf::Node thermalScaled(pdf::Node content, double scale, double marginX = 6);

// Lays a roll document out on a page format; the printer paints it, a file takes its bytes.
using RollBuilder = std::function<pdf::Document(const PageFormat& format)>;

// The system print dialog, as the thermal print needs it; a test stands in for the printer.
class RollPrintDialog {
public:
    using Layout = std::function<pdf::Document(const PageFormat& printerPage)>;
    virtual ~RollPrintDialog() = default;
    // Opens the dialog with the job name and a page format and returns when it is done. Each
    // layout request passes the chosen printer's page and prints the document it gets back at
    // the document's own page size; with dynamic layout the request follows the printer and
    // paper the user chose.
    virtual void print(const QString& jobName, const PageFormat& format, bool dynamicLayout, const Layout& layout) = 0;
};

// With a manual scale the document is built once on that roll; without one it is built for the
// chosen printer's paper, and a sheet printer gets the 80 mm design at scale 1. Errors of the
// builder or the dialog reach the caller.
void printThermalReceipt(RollPrintDialog& dialog, const RollBuilder& build, std::optional<double> manualScale,
                         const QString& jobName);
