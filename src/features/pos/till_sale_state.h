#pragma once

#include "domain/trade/till_sale_service.h"
#include "features/pos/pos_screen_state.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The sold cart, copied when its sale passes the checks: what the cashier does to the cart
// afterwards cannot change what is recorded, printed or cleaned up.
struct TillSale {
    QString cartId;
    std::vector<CartLine> lines;
    std::optional<QString> customerId; // none for a walk-in sale
    QString paymentMethod;
    std::optional<QString> bankAccountId;
    std::optional<QString> cashAccountId;
    double subtotal = 0.0;
    double discountAmount = 0.0;
    bool discountIsPercent = false;
    double total = 0.0;
    double tendered = 0.0; // what was handed over; the receipt prints it
    double paid = 0.0;     // what tendered settles of the total, in cents (tenderFigures)
    QString currency;

    // Credit takes nothing; an empty or unreadable received text means payment in full.
    static TillSale of(const CartTab& cart);
    QString paymentStatus() const;
    double creditPart() const { return total - paid; }
};

// The till sale as the sale checks read it: one line per cart line, no tax, no warehouse.
SalesInvoiceRequest tillSaleRequest(const TillSale& sale, const QDateTime& date, const std::optional<QString>& userId);

// The till sale as createTillSale records it: the sale request, the cash box and the id.
TillSaleRequest tillSaleRecord(const TillSale& sale, const QDateTime& date, const std::optional<QString>& userId,
                               const QString& invoiceId);
