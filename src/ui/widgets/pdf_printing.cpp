#include "ui/widgets/pdf_printing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace {

PageFormat formatOf(const QPageLayout& layout)
{
    const QRectF full = layout.fullRectPoints();
    const QMarginsF margins = layout.marginsPoints();
    return {full.width(), full.height(), margins.top(), margins.bottom(), margins.left(), margins.right()};
}

QPageLayout layoutOf(const PageFormat& format)
{
    const QPageSize size(QSizeF(format.width / kPointsPerMm, format.height / kPointsPerMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, QPageLayout::Portrait,
                       QMarginsF(format.marginLeft, format.marginTop, format.marginRight, format.marginBottom),
                       QPageLayout::Point);
}

} // namespace

void printPdfPages(QPdfDocument& document, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect target = painter.viewport();
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        const QSize size = points.scaled(target.size(), Qt::KeepAspectRatio).toSize();
        painter.drawImage(QRect(target.topLeft(), size), document.render(page, size));
    }
    painter.end();
}

void SystemRollPrintDialog::print(const QString& jobName, const PageFormat& format, bool dynamicLayout, const Layout& layout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageLayout(layoutOf(format));
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QByteArray bytes = layout(dynamicLayout ? formatOf(printer.pageLayout()) : format);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        throw std::runtime_error("The receipt could not be read for printing");
    printPdfPages(document, printer);
}

void printThermalReceipt(QWidget* parent, const RollBuilder& build, std::optional<double> manualScale, const QString& jobName)
{
    SystemRollPrintDialog dialog(parent);
    printThermalReceipt(dialog, build, manualScale, jobName);
}
