#pragma once

#include "database/schema_tables.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_pdf.h"

#include <QString>

#include <functional>

class QWidget;

// The print preview's parts of a stored service invoice read beforehand (readServiceInvoiceDoc):
// the document is laid out where prepare runs, from the read alone, and written by its job on the
// preview's worker; build makes it whole for a share. ref gives the database the builder reads
// its print settings from, and the texts.
InvoicePrintPreview serviceInvoicePrintPreview(const InvoiceDocInput& read, const QString& invoiceNumber,
                                               std::function<InvoicePrintRef()> ref, bool showDecimals);

// Reads the stored service invoice's rows on the business's worker, then opens its print preview
// over context (A4, A5, Letter and the 80 mm roll, with the "printDecimals" chip, which renders
// again without touching the setting); nothing when context is gone by then, and a failed read
// shows its text. customerName is what the list shows: the translated "walkIn", the name, or "—".
void printServiceInvoice(QWidget* context, const QString& customerName, const ServiceInvoice& invoice,
                         std::function<InvoicePrintRef()> ref);
