#pragma once

#include "print/thermal_print.h"

class QPdfDocument;
class QPrinter;
class QWidget;

// Every page of the document onto the printer, each fitted to its page keeping proportions.
void printPdfPages(QPdfDocument& document, QPrinter& printer);

// The system print dialog; the chosen printer's page is read when the dialog returns, as the
// dialog reports no changes while it is open.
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
