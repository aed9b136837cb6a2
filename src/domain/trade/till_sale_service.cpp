/*
 * Records one till sale as a sales invoice. The sale's rules, the credit limit, the period and the
 * currency are settled first, outside the transaction. Inside it the invoice gets its number, is
 * copied into an insert companion and goes with its lines to postSalesInvoiceLines, so an
 * exception on the way leaves no sale behind.
 */
#include "domain/trade/till_sale_service.h"

#include "base/domain_exceptions.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/period_lock.h"
#include "domain/parties/credit_limit.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/trade_rules.h"

SaleResult createTillSale(AppDatabase& db, const QString& tenantId, const TillSaleRequest& request)
{
    const SalesInvoiceRequest& sale = request.sale;
    validateSalesInvoice(db, tenantId, sale);
    if (sale.paymentMethod == InvoicePaymentMethod::credit && sale.customerId) {
        // Only the unpaid part is held against the limit: a total of 100 with 30 paid asks for 70.
        // Other payment methods, and sales without a customer, skip the check.
        if (const auto violation = checkCreditLimit(db, sale.total - sale.amountPaid, std::nullopt, *sale.customerId, tenantId))
            throw CreditLimitExceededException(*violation);
    }
    assertPeriodOpen(db, tenantId, sale.invoiceDate);
    const Currency currency = resolveCurrency(db, tenantId, std::nullopt);

    SalesInvoice invoice;
    invoice.id = request.invoiceId.value_or(AppDatabase::newId());
    invoice.tenantId = tenantId;
    invoice.customerId = sale.customerId;
    invoice.subtotal = sale.subtotal;
    invoice.discountAmount = sale.discountAmount;
    invoice.discountType = sale.discountIsPercentage ? QString(DiscountType::percent) : QString(DiscountType::flat);
    invoice.total = sale.total;
    invoice.amountPaid = sale.amountPaid;
    invoice.paymentMethod = sale.paymentMethod;
    invoice.bankAccountId = sale.bankAccountId;
    invoice.cashAccountId = request.cashAccountId;
    invoice.paymentStatus = tenderFigures(sale.total, sale.amountPaid).status;
    invoice.currencyId = currency.id;
    invoice.exchangeRateAtInvoice = currency.exchangeRate;
    invoice.invoiceDate = sale.invoiceDate;
    invoice.soldByUserId = sale.soldByUserId;

    db.transaction([&] {
        // Taken inside the transaction, so that finding the number and storing the invoice under
        // it belong together.
        invoice.invoiceNumber = nextSalesInvoiceNumber(db, tenantId, sale.invoiceDate.toMSecsSinceEpoch());
        // Mirrors invoice field by field, so a field added to one must be added to the other.
        auto row = SalesInvoicesCompanion::insert(invoice.id, tenantId, invoice.invoiceNumber);
        row.customerId = invoice.customerId;
        row.subtotal = invoice.subtotal;
        row.discountAmount = invoice.discountAmount;
        row.discountType = invoice.discountType;
        row.total = invoice.total;
        row.amountPaid = invoice.amountPaid;
        row.paymentMethod = invoice.paymentMethod;
        row.bankAccountId = invoice.bankAccountId;
        row.cashAccountId = invoice.cashAccountId;
        row.paymentStatus = invoice.paymentStatus;
        row.currencyId = invoice.currencyId;
        row.exchangeRateAtInvoice = invoice.exchangeRateAtInvoice;
        row.invoiceDate = invoice.invoiceDate;
        row.soldByUserId = invoice.soldByUserId;
        // The row goes along by pointer and is not inserted here: the header is left to this call.
        postSalesInvoiceLines(db, tenantId, invoice, sale.lines, {}, SalePosting::till, &row);
    });
    return SaleResult{invoice.id, invoice.invoiceNumber};
}
