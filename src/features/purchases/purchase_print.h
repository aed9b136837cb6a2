#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// The document of one saved purchase: its items with the batch and expiry of the lots it
// received, the vendor's contact and previous balance, and the editor's (else the signed-in
// user's) name. vendorName is printed as the party, as the purchases list shows it.
// ref.tenantId empty (nobody signed in) reads as the purchase's tenant.
InvoiceDocInput purchaseInvoiceDocInput(const PurchaseInvoice& invoice, const QString& languageCode, const PageFormat& format,
                                        const InvoicePrintRef& ref, bool showDecimals, const QString& vendorName);
// The PDF of it. Errors reach the caller.
QByteArray buildPurchaseInvoicePdf(const PurchaseInvoice& invoice, const QString& languageCode, const PageFormat& format,
                                   const InvoicePrintRef& ref, bool showDecimals, const QString& vendorName);

// Opens the print preview of the purchase over context (A4, A5, Letter and the 80 mm roll,
// with the "printDecimals" chip) and returns when it closes; nothing when context is gone
// once the setting is read.
void printPurchaseInvoice(QWidget* context, const PurchaseInvoice& invoice, std::function<InvoicePrintRef()> ref,
                          const QString& vendorName);
