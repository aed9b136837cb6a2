#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The sales register's A4 print of a saved invoice, for modules that may not reach the sales
// module (the till): the composition root installs it.
using SalesInvoicePdfBuilder = std::function<pdf::Document(const QString& customerName, const SalesInvoice& invoice,
                                                        const QString& languageCode, const PageFormat& format)>;

void installSalesInvoicePdfBuilder(SalesInvoicePdfBuilder builder);
// The installed builder; empty when none is.
const SalesInvoicePdfBuilder& installedSalesInvoicePdfBuilder();
