#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QString>

#include <optional>

class AppDatabase;

// What the print reads of the file for one stored service invoice: its items (name, quantity,
// rate, total with tax, the unit while the units table still has it), the customer's phone,
// address and balance before the invoice when the customer account exists, the seller's name
// (else the signed-in user's) and the invoice's figures, read in the given tenant. customerName is
// printed as the party, as the list shows it. It touches nothing of the interface, so it runs on
// the business's worker; the reference, the paper and the language are set afterwards.
InvoiceDocInput readServiceInvoiceDoc(AppDatabase& db, const QString& customerName, const ServiceInvoice& invoice,
                                      const QString& tenantId, const std::optional<QString>& signedInUserId);
// That read for one paper, print language and decimals choice; it reads nothing.
InvoiceDocInput serviceInvoiceDocFor(InvoiceDocInput read, const InvoicePrintRef& ref, const QString& languageCode,
                                     const PageFormat& format, bool showDecimals);

// Both at once, from ref's database. ref.tenantId empty (nobody signed in) reads as the
// invoice's tenant.
InvoiceDocInput serviceInvoiceDocInput(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                       const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals);
// The PDF of it. Errors reach the caller.
QByteArray buildServiceInvoicePdf(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                  const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals);
