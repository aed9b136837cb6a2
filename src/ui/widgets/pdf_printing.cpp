#include "ui/widgets/pdf_printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace {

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
    const pdf::Document document = layout(dynamicLayout ? formatOf(printer.pageLayout()) : format);
    document.print(printer);
}

void printThermalReceipt(QWidget* parent, const RollBuilder& build, std::optional<double> manualScale, const QString& jobName)
{
    SystemRollPrintDialog dialog(parent);
    printThermalReceipt(dialog, build, manualScale, jobName);
}
