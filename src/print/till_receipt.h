#pragma once

#include "base/page_format.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// One line of a till receipt: the price is of one chosen unit.
struct TillReceiptLine {
    QString name;
    double qty = 0.0;
    double unitPrice = 0.0;
    std::optional<QString> unitId; // the unit's name is printed only for a unit with an id
    QString unitName;
};

// A completed till sale as its receipt prints it; a copy, independent of the cart.
struct TillReceipt {
    QString currencySymbol;
    QString tenantId; // whose base currency names the amount in words
    std::optional<QString> customerId; // none for a walk-in sale
    std::optional<QString> userId;     // the cashier
    QDateTime date;
    double paid = 0.0; // what was handed over; 0 on credit
    double discount = 0.0;
    double subtotal = 0.0;
    double total = 0.0;
    QString number; // printable, without the time suffix
    QList<TillReceiptLine> lines;
};

// The till's compact roll receipt: a cashier line, no tax, logo or serials. Labels are the
// interface language's texts; the direction, the amount in words and its currency name follow
// languageCode, and the date line gives both calendars. One page of the roll's width, as long
// as the receipt. With a printer format the roll takes that printer's scale, else the stored
// receipt scale. Reads only; database and font errors reach the caller.
pdf::Document buildTillReceipt(AppDatabase& db, const TillReceipt& receipt, const QString& languageCode,
                               const std::optional<PageFormat>& printerFormat = std::nullopt);
// Its PDF bytes.
QByteArray buildTillReceiptPdf(AppDatabase& db, const TillReceipt& receipt, const QString& languageCode,
                               const std::optional<PageFormat>& printerFormat = std::nullopt);
