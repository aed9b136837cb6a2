#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One printed line of an estimate, in the estimate's currency.
struct EstimatePdfItem {
    QString productName;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double lineTotal = 0.0;
    std::optional<QString> productId;
    std::optional<QString> unitName; // none: the product's base unit
    double unitFactor = 1.0;         // base units per line unit
};

// What an estimate print needs besides the print reference.
struct EstimatePdfInput {
    InvoicePrintRef ref;
    std::optional<QString> currencyId; // none: the base currency
    QString partyName;
    QDateTime estimateDate;
    std::optional<QString> estimateNo; // none: not saved yet, printed as a preview
    QString estimateType = QStringLiteral("sale");
    double discount = 0.0;
    double subtotal = 0.0;
    double total = 0.0;
    PageFormat pageFormat;
    QList<EstimatePdfItem> items;
    QString languageCode;
    std::optional<Account> party; // none: a walk-in
    std::optional<QDateTime> validUntil;
};

// The invoice document's inputs for an estimate: its title and party label, no tax, no status
// and no payment rows, the validity date (which a roll leaves out) and the preview marker for
// a draft.
InvoiceDocInput estimateDocInput(const EstimatePdfInput& input);
// Its PDF bytes. Reads only; database and writer errors reach the caller.
QByteArray buildEstimatePdfDocument(const EstimatePdfInput& input);
