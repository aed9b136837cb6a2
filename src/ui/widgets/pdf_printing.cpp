/*
 * Puts pages onto a QPrinter in two ways. A document of the program's own is laid out after the
 * system dialog returns and then prints itself, while a finished PDF is rendered page by page into
 * images. Page formats stay in points, and dots appear only where an image is sized for the
 * printer's resolution.
 */
#include "ui/widgets/pdf_printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// PageFormat is filled by position, with the margins as top, bottom, left, right. QMarginsF orders
// them differently, so a swapped pair would still compile.
PageFormat formatOf(const QPageLayout& layout)
{
    const QRectF full = layout.fullRectPoints();
    const QMarginsF margins = layout.marginsPoints();
    return {full.width(), full.height(), margins.top(), margins.bottom(), margins.left(), margins.right()};
}

} // namespace

void setPrinterPage(QPrinter& printer, const PageFormat& format)
{
    // An unbounded roll is offered to the dialog at its longest printed length.
    const double height = format.height > 0 ? format.height : kRollWidthPt * 297 / 80;
    // ExactMatch keeps Qt from replacing the size with a nearby standard paper.
    const QPageSize size(QSizeF(format.width, height), QPageSize::Point, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait,
                                      QMarginsF(format.marginLeft, format.marginTop, format.marginRight, format.marginBottom),
                                      QPageLayout::Point));
}

void SystemRollPrintDialog::print(const QString& jobName, const PageFormat& format, bool dynamicLayout, const Layout& layout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    setPrinterPage(printer, format);
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // With a dynamic layout the document is laid out for the page chosen in the dialog; otherwise
    // it keeps the caller's format.
    const pdf::Document document = layout(dynamicLayout ? formatOf(printer.pageLayout()) : format);
    document.print(printer);
}

void printThermalReceipt(QWidget* parent, const RollBuilder& build, std::optional<double> manualScale, const QString& jobName)
{
    SystemRollPrintDialog dialog(parent);
    printThermalReceipt(dialog, build, manualScale, jobName);
}
QString printPdfPages(QPdfDocument& document, QPrinter& printer)
{
    if (document.pageCount() == 0)
        return QStringLiteral("No document to print");
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer could not be started");
    const double dotsPerPoint = printer.resolution() / 72.0;
    for (int page = 0; page < document.pageCount(); ++page) {
        // begin() already opened the first page, so a newPage() for page 0 would put out a blank
        // sheet.
        if (page > 0 && !printer.newPage())
            return QStringLiteral("The printer refused a page");
        const QSizeF points = document.pagePointSize(page);
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        // At 600 dpi a 595 x 842 point page becomes 4958 x 7017 dots, then grows or shrinks to fit
        // the paintable area with its proportions kept.
        const QSize pixels = (points * dotsPerPoint).toSize().scaled(area.size(), Qt::KeepAspectRatio);
        const QImage picture = document.render(page, pixels);
        if (picture.isNull())
            return QStringLiteral("A page could not be drawn");
        painter.drawImage(QRect(QPoint(0, 0), pixels), picture);
    }
    painter.end();
    return {};
}

