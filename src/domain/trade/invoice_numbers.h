#pragma once

#include <QString>

// A sales number carries a time suffix so that two devices never collide; screens and prints
// show it without. "INV-D-00042-m3x7qz1k" prints as "INV-D-00042"; any other form is kept whole.
QString printableInvoiceNumber(const QString& invoiceNumber);
