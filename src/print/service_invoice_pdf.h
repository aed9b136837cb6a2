#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QString>

// The document of one stored service invoice: its items (name, quantity, rate, total with
// tax, the unit while the units table still has it), the customer's phone, address and
// balance before the invoice when the customer account exists, the seller's name and the
// invoice's figures. customerName is printed as the party, as the list shows it.
// ref.tenantId empty (nobody signed in) reads as the invoice's tenant.
InvoiceDocInput serviceInvoiceDocInput(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                       const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals);
// The PDF of it. Errors reach the caller.
QByteArray buildServiceInvoicePdf(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                  const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals);
