#pragma once

#include "database/schema_tables.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_pdf.h"

#include <QString>

#include <functional>

class QWidget;

// The print preview's parts of a stored service invoice: the document is read where prepare
// runs and written by its job on the preview's worker; build makes it whole for a share.
InvoicePrintPreview serviceInvoicePrintPreview(const QString& customerName, const ServiceInvoice& invoice,
                                               std::function<InvoicePrintRef()> ref, bool showDecimals);

// Opens the print preview of the stored service invoice over context (A4, A5, Letter and the
// 80 mm roll, with the "printDecimals" chip, which renders again without touching the setting)
// and returns when it closes; nothing when context is gone once the setting is read.
// customerName is what the list shows: the translated "walkIn", the name, or "—".
void printServiceInvoice(QWidget* context, const QString& customerName, const ServiceInvoice& invoice,
                         std::function<InvoicePrintRef()> ref);
