#pragma once

#include "print/invoice_doc_parts.h"

#include <functional>

class QWidget;

// Reads the decimals setting of the invoice's business, then opens the print preview that
// makePreview gives for it over context (A4, A5, Letter and the 80 mm roll, with the
// "printDecimals" chip) and returns when it closes; nothing when context is gone once the
// setting is read. A preview with its prepare step writes the shown PDF on a worker.
void openInvoicePrintPreview(QWidget* context, const std::function<InvoicePrintRef()>& ref,
                             const std::function<InvoicePrintPreview(bool showDecimals)>& makePreview);
