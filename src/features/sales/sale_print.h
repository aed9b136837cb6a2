#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
struct PrintPreviewOptions;

// The document of one saved sales invoice: its items, then its additional services, with the
// customer's contact and previous balance and the seller's name. customerName is printed as the
// party. ref.tenantId empty (nobody signed in) reads as the invoice's tenant.
InvoiceDocInput salesInvoiceDocInput(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                     const PageFormat& format, const InvoicePrintRef& ref,
                                     std::optional<bool> showDecimals = std::nullopt);
// The document of it laid out; without showDecimals the setting decides. Errors reach the caller.
pdf::Document buildSalesInvoiceDocument(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                        const PageFormat& format, const InvoicePrintRef& ref,
                                        std::optional<bool> showDecimals = std::nullopt);
// Its PDF bytes.
QByteArray buildSalesInvoicePdf(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                const PageFormat& format, const InvoicePrintRef& ref,
                                std::optional<bool> showDecimals = std::nullopt);

// The preview's parts for one invoice: the builder with the dialog's decimals flag, the texts
// and papers, and the "printDecimals" chip that turns the flag over and renders again. The flag
// lives as long as the dialog; it is not stored.
using SalePrintPreview = InvoicePrintPreview;
SalePrintPreview salesInvoicePrintPreview(const QString& customerName, const SalesInvoice& invoice,
                                          std::function<InvoicePrintRef()> ref, bool showDecimals);
PrintPreviewOptions salesInvoicePreviewOptions(const std::shared_ptr<bool>& showDecimals);

// Opens the print preview of the invoice over context (A4, A5, Letter and the 80 mm roll) and
// returns when it closes.
void printSalesInvoice(QWidget* context, const QString& customerName, const SalesInvoice& invoice,
                       std::function<InvoicePrintRef()> ref);
