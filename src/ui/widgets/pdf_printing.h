#pragma once

#include "print/thermal_print.h"

class QPdfDocument;
class QPrinter;
class QWidget;

// Prints every page of a read PDF, each scaled into the printer's page; the error text, empty
// after a success.
QString printPdfPages(QPdfDocument& document, QPrinter& printer);

// The printer's page layout for a page format: that paper size exactly, drawn from its corner.
void setPrinterPage(QPrinter& printer, const PageFormat& format);

// The system print dialog; the chosen printer's page is read when the dialog returns, as the
// dialog reports no changes while it is open. The document is painted onto the printer at its
// own page size, as text and lines.
class SystemRollPrintDialog : public RollPrintDialog {
public:
    explicit SystemRollPrintDialog(QWidget* parent)
        : m_parent(parent)
    {
    }
    void print(const QString& jobName, const PageFormat& format, bool dynamicLayout, const Layout& layout) override;

private:
    QWidget* m_parent;
};

// printThermalReceipt through the system print dialog over parent.
void printThermalReceipt(QWidget* parent, const RollBuilder& build, std::optional<double> manualScale, const QString& jobName);
