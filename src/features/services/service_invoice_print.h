#pragma once

#include "database/schema_tables.h"
#include "print/invoice_pdf.h"

#include <QString>

#include <functional>

class QWidget;

// Opens the print preview of the stored service invoice over context (A4, A5, Letter and the
// 80 mm roll, with the "printDecimals" chip, which renders again without touching the setting)
// and returns when it closes; nothing when context is gone once the setting is read.
// customerName is what the list shows: the translated "walkIn", the name, or "—".
void printServiceInvoice(QWidget* context, const QString& customerName, const ServiceInvoice& invoice,
                         std::function<InvoicePrintRef()> ref);
