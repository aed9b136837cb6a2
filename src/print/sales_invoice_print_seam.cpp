/*
 * Keeps one process-wide builder; a later install replaces it, also behind references already
 * handed out.
 */
#include "print/sales_invoice_print_seam.h"

namespace {

SalesInvoicePdfBuilder& slot()
{
    static SalesInvoicePdfBuilder builder;
    return builder;
}

} // namespace

void installSalesInvoicePdfBuilder(SalesInvoicePdfBuilder builder)
{
    slot() = std::move(builder);
}

const SalesInvoicePdfBuilder& installedSalesInvoicePdfBuilder()
{
    return slot();
}
