#pragma once

#include "domain/trade/sale_service.h"

#include <QString>

#include <optional>

class AppDatabase;

// A sale of the till: the sale as the sale checks read it (one line per cart line, no tax, no
// warehouse, no service) and the cash box the money goes into.
struct TillSaleRequest {
    SalesInvoiceRequest sale;
    std::optional<QString> cashAccountId;
    // The invoice's id; none: a new one.
    std::optional<QString> invoiceId;
};

// Records a till sale: the sale checks (validateSalesInvoice); on a credit sale to a customer
// the customer's limit (CreditLimitExceededException); the date in an open period; then in one
// transaction its number (the time suffix from the sale's date), the invoice at the base
// currency and its rate, and its lines posted by postSalesInvoiceLines as the till posts them:
// the serials sold, the stock taken at cost, the cost of goods, the money legs and the outbox
// record. All of it or nothing.
SaleResult createTillSale(AppDatabase& db, const QString& tenantId, const TillSaleRequest& request);
