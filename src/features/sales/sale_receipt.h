#pragma once

#include "features/sales/sales_detail_state.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// What the shared roll receipt of one sale prints: the invoice and its lines with their units,
// the business's receipt settings, the customer and the currency symbol.
struct SaleReceiptData {
    SalesInvoice invoice;
    QList<SalesInvoiceItem> items;
    SalesItemUnits units;
    QHash<QString, QString> settings; // the tenant's pos_settings, the last row of a key winning
    QString customerName;
    QString symbol;

    bool showDecimals() const;
    QString terms() const;
    QString businessName() const;
    double scale() const;
};

// One-off reads for the receipt; none when no invoice has the id. baseSymbol is the base
// currency's symbol of the moment (none while it loads).
std::optional<SaleReceiptData> loadSaleReceipt(AppDatabase& db, const QString& invoiceId,
                                               const std::optional<QString>& baseSymbol);

// The page's height before the scale: 36 a line, the terms' allowance, 260 for the rest.
double saleReceiptHeight(int lineCount, const QString& terms);

// One 80 mm page at the receipt scale, in the interface language (right to left where it is written so).
QByteArray buildSaleReceiptPdf(const SaleReceiptData& data, const QString& languageCode);

// A file name made of the printable invoice number: letters, digits, "_", "." and "-" stay,
// anything else becomes "_", so the name cannot leave the folder it is written in.
QString safeInvoiceFileName(const QString& invoiceNumber, const QString& suffix = QStringLiteral(".pdf"));
// Writes the bytes into the temporary folder under that name, replacing an earlier file; the
// path, or an exception when it cannot be written.
QString writeTemporaryInvoiceFile(const QString& invoiceNumber, const QByteArray& bytes);
