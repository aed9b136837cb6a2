#pragma once

#include <QDate>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Value rules of the trade tables: line and document arithmetic as stored, status values,
// numbers and the currency conversions the tables fix. Amounts are in the document's currency.

namespace PaymentStatus {
inline constexpr QLatin1String paid{"paid"};
inline constexpr QLatin1String partial{"partial"};
inline constexpr QLatin1String unpaid{"unpaid"};
inline constexpr QLatin1String cancelled{"cancelled"};
} // namespace PaymentStatus

namespace InvoicePaymentMethod {
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
inline constexpr QLatin1String credit{"credit"};
} // namespace InvoicePaymentMethod

namespace DiscountType {
inline constexpr QLatin1String flat{"flat"};
inline constexpr QLatin1String percent{"percent"};
} // namespace DiscountType

namespace TransitStatus {
inline constexpr QLatin1String received{"received"};
inline constexpr QLatin1String none{"none"};
inline constexpr QLatin1String partial{"partial"};
inline constexpr QLatin1String done{"done"};
} // namespace TransitStatus

namespace ReturnStatus {
inline constexpr QLatin1String completed{"completed"};
inline constexpr QLatin1String cancelled{"cancelled"};
} // namespace ReturnStatus

namespace SalesReturnPaymentMethod {
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
inline constexpr QLatin1String creditNote{"credit_note"};
} // namespace SalesReturnPaymentMethod

namespace PurchaseReturnPaymentMethod {
inline constexpr QLatin1String credit{"credit"};
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
} // namespace PurchaseReturnPaymentMethod

namespace ReturnItemType {
inline constexpr QLatin1String returned{"return"};
inline constexpr QLatin1String exchange{"exchange"};
} // namespace ReturnItemType

namespace EstimateType {
inline constexpr QLatin1String sale{"sale"};
inline constexpr QLatin1String purchase{"purchase"};
} // namespace EstimateType

namespace EstimateStatus {
inline constexpr QLatin1String draft{"draft"};
inline constexpr QLatin1String converted{"converted"};
inline constexpr QLatin1String cancelled{"cancelled"};
} // namespace EstimateStatus

namespace TransitRateOp {
inline constexpr QLatin1String multiply{"x"};
inline constexpr QLatin1String divide{"/"};
} // namespace TransitRateOp

namespace TransitSettlementMethod {
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
inline constexpr QLatin1String credit{"credit"};
} // namespace TransitSettlementMethod

inline constexpr QLatin1String transitReceiptStatus{"completed"};
inline constexpr QLatin1String additionalServiceReferenceType{"sale_additional_service"};

// --- Sales and purchase invoice lines --------------------------------------------------------

struct InvoiceLineAmounts {
    double net = 0.0;
    double taxAmount = 0.0;
    double total = 0.0;
};

// net = quantity × price × (1 − discount_rate / 100), not below 0; tax on the net; total = net + tax.
InvoiceLineAmounts invoiceLineAmounts(double quantity, double unitPrice, double discountRate, double taxPercent);

// A line discount typed as an amount is stored as the percent of quantity × price it makes; 0
// when that gross is 0. The purchase editor first limits the amount to 0 … the gross.
double lineDiscountRate(double quantity, double unitPrice, double discountAmount);
double purchaseLineDiscountRate(double quantity, double unitPrice, double discountAmount);

// The invoice discount as an amount, limited to 0 … the subtotal.
double invoiceDiscountAmount(double subtotal, const QString& discountType, double typedValue);
// subtotal − discount + tax, not below 0 (sale editor and purchases).
double invoiceTotal(double subtotal, double discountAmount, double taxAmount);
// The point of sale has no tax: subtotal − discount.
double pointOfSaleTotal(double subtotal, double discountAmount);

// What was paid, limited to 0 … total.
double amountPaidOn(double amountReceived, double total);
// "paid" when paid reaches the total in cents (so also on a total of 0), "partial" above 0, else
// "unpaid": the status of tenderFigures.
QString paymentStatusFor(double amountPaid, double total);
// The picked method, or "credit" when nothing was paid on a total above 0.
QString paymentMethodFor(const QString& pickedMethod, double amountPaid, double total);

// "Walk-in: " + name and the typed notes, joined by " | "; none when both are empty.
std::optional<QString> saleEditorNotes(const QString& walkInName, const QString& typedNotes);
// The stored notes of a walk-in sale taken apart again: the name after "Walk-in: " up to the
// first " | ", and the remarks. Notes without that start are remarks only.
struct SaleEditorNoteParts {
    QString walkInName;
    QString remarks;
};
SaleEditorNoteParts splitSaleEditorNotes(const QString& storedNotes);
// Each distinct batch number once, trimmed, blanks left out, in order, joined by ", ".
std::optional<QString> joinedBatchNumbers(const QStringList& batchNumbers);
QString joinedImeiNumbers(const QStringList& imeiNumbers);
QStringList splitImeiNumbers(const QString& stored);

// --- Purchases and goods in transit ----------------------------------------------------------

QString purchaseInvoiceNumber(qint64 msSinceEpoch);
QString transitNumber(qint64 msSinceEpoch);

// "none" when the setting purchase_default_to_transit holds "true", else "received".
QString initialTransitStatus(const QString& purchaseDefaultToTransitSetting);

struct ReceivableLine {
    double quantity = 0.0;
    double receivedQty = 0.0;
};
inline constexpr double receivedQuantityTolerance = 0.000001;
// "done", "partial" or "none" after a receipt or void; none when the invoice has no lines.
std::optional<QString> transitStatusFor(const QList<ReceivableLine>& lines);
double pendingQuantity(const ReceivableLine& line);
// A voided receipt never takes received_qty below 0.
double receivedQtyAfterVoid(double receivedQty, double voidedQuantity);

// "x": amount × rate; "/": amount ÷ rate, 0 when the rate is 0. Any other op multiplies, as the
// redenomination reads it.
double transitConvertedAmount(double amount, double rate, const QString& rateOp);
// The stored rate after a redenomination by factor: ÷ factor, or × factor for "/".
double redenominatedTransitRate(double rate, const QString& rateOp, double factor);

struct TransitReceiptLine {
    double unitCostBase = 0.0;
    double receivedQtyBase = 0.0;
};
// The receipt's expenses spread over its lines by value: unit cost × (1 + expenses ÷ G), G the
// goods value; the unit cost itself when G is not above 0.
QList<double> landedUnitCosts(const QList<TransitReceiptLine>& lines, double totalTransitAmount);

// --- Sales returns ---------------------------------------------------------------------------

struct ReturnLine {
    QString itemType; // "return" or "exchange"
    double quantity = 0.0;
    double unitPrice = 0.0;
    double taxPercent = 0.0;
};

struct ReturnLineAmounts {
    double taxAmount = 0.0;
    double lineTotal = 0.0;
};
ReturnLineAmounts salesReturnLineAmounts(double quantity, double unitPrice, double taxPercent);

struct SalesReturnTotals {
    double returnedSubtotal = 0.0;
    double returnedTax = 0.0;
    double returnedTotal = 0.0;
    double exchangeSubtotal = 0.0;
    double exchangeTax = 0.0;
    double exchangeTotal = 0.0;
    double netAmount = 0.0;
};
SalesReturnTotals salesReturnTotals(const QList<ReturnLine>& lines);

// "RET-" + the next sequence of the tenant's returns, at least 5 digits.
QString nextSalesReturnNumber(const QStringList& tenantReturnNumbers);
// "CN-" + the return number without its leading run of letters and hyphens.
QString creditNoteNumber(const QString& returnNo);

struct CreditNote {
    std::optional<QString> creditNoteNo;
    double creditAmount = 0.0;
};
// Only "credit_note" with a negative net issues a note, for −net.
CreditNote salesReturnCreditNote(const QString& paymentMethod, double netAmount, const QString& returnNo);

// --- Purchase returns ------------------------------------------------------------------------

QString purchaseReturnNumber(qint64 msSinceEpoch);
// The invoice's tax in the share of the returned value in its subtotal (clamped to 0 … 1);
// 0 unless both the invoice's tax and subtotal are above 0.
double purchaseReturnedTax(double invoiceTaxAmount, double invoiceSubtotal, double returnedSubtotal);
// Lines of 0.000001 or less are not stored.
bool isStoredPurchaseReturnQuantity(double quantity);

// --- Estimates -------------------------------------------------------------------------------

// max(0, q × p − q × p × discount / 100).
double estimateLineTotal(double quantity, double unitPrice, double discountPercent);
// max(0, subtotal − discount); the discount itself is kept as typed.
double estimateTotal(double subtotal, double discountAmount);
// The unit's name, or "Unit", "Unit 2", "Unit 3" for a missing unit of level 1, 2 or 3.
QString estimateUnitName(const std::optional<QString>& unitName, int unitLevel);
bool isFinalEstimateStatus(const QString& status);

// One grid line as its figures read: typed numbers that do not parse (or are not finite) are 0.
struct EstimateLineFigures {
    bool hasProduct = false;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double discountPercent = 0.0;
};
// Saved, summed and printed: a product and a quantity above 0.
bool isCountedEstimateLine(const EstimateLineFigures& line);
// The counted lines' totals summed in order; a line without a product adds nothing.
double estimateSubtotal(const QList<EstimateLineFigures>& lines);
// The rate a stored estimate is edited at: 1 when it is missing, 0 or not finite.
double estimateEditRate(std::optional<double> storedRate);
// One base unit in the base currency: unit price × rate ÷ factor (a factor not above 0 is 1).
double estimateBasePrice(double unitPrice, double rate, double unitFactor);
// A unit's price in the estimate's currency: base price × factor ÷ rate; a factor not above 0
// is 1, and a rate of 0 divides nothing.
double estimateUnitPrice(double basePrice, double unitFactor, double rate);
// "EST-" + two digits of the year + the month + the next free suffix of that month among the
// tenant's numbers, from 1000; a suffix past 9999 keeps counting.
QString nextEstimateNumber(const QDate& month, const QStringList& tenantNumbers);

// --- Service invoices and the services catalogue ---------------------------------------------

struct ServiceLineAmounts {
    double net = 0.0;
    double taxAmount = 0.0;
    double total = 0.0;
};
// net = q × p × (1 − d / 100) and tax = net × t / 100, each to the cent; total = net + tax.
ServiceLineAmounts serviceLineAmounts(double quantity, double unitPrice, double discountRate, double taxPercent);
// What an invoice's lines sum to: the nets, their taxes and both together, to the cent.
struct ServiceInvoiceFigures {
    double subtotal = 0.0;
    double taxAmount = 0.0;
    double total = 0.0;
};
struct ServiceLineFigures {
    double quantity = 0.0;
    double unitPrice = 0.0;
    double discountRate = 0.0;
    double taxPercent = 0.0;
};
ServiceInvoiceFigures serviceInvoiceFigures(const QList<ServiceLineFigures>& lines);
// Why a line cannot be posted, as its message key; none when it can. A quantity must be a
// finite number above 0 ("serviceQtyInvalid"); the price finite and not negative, the discount
// within 0 … 100 % and the tax percent finite and not negative ("serviceRateInvalid"), so no
// net, tax or total can turn negative.
std::optional<QString> serviceLineRefusal(const ServiceLineFigures& line);

// The journal amounts of a service invoice in base currency, each in cents: the money
// received, the part left on credit, the revenue (total − tax) and the tax. The credits are
// rounded on their own and the debit side takes what the money line leaves, so the entry, the
// ledger rows' base amounts and the balances all carry the same cents.
struct ServicePostingFigures {
    double money = 0.0;
    double receivable = 0.0;
    double revenue = 0.0;
    double tax = 0.0;
};
ServicePostingFigures servicePostingFigures(double settled, double credit, double revenue, double tax, double rate);

// "SRV-" + the next sequence of the tenant's invoices (deleted ones included), at least 6 digits.
QString nextServiceInvoiceNumber(const QStringList& tenantInvoiceNumbers);
QString serviceInvoiceJournalDescription(const QString& invoiceNumber);

// rate × r(service) ÷ r(invoice); an invoice rate of 0 counts as 1.
double servicePriceInInvoiceCurrency(double rate, double serviceCurrencyRate, double invoiceRate);
// The form two names are compared in: trimmed, lower case, runs of white space as one space.
QString serviceNameKey(const QString& name);

// --- Additional services resold with a sale --------------------------------------------------

// entry amount × r(entry) ÷ r(invoice); when r(invoice) is 0 the amount is only multiplied.
double additionalServiceInInvoiceCurrency(double entryAmount, double entryRate, double invoiceRate);
QString additionalServicesDescription(const QString& invoiceNumber);
