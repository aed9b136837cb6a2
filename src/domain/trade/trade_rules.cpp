/*
 * Holds the arithmetic and text rules of trade documents: line and invoice amounts, transit,
 * returns, estimates, service invoices and their numbers. The functions keep no state and touch no
 * database; each works from its arguments, and larger figures are built from the line functions.
 * serviceLineAmounts, serviceInvoiceFigures and servicePostingFigures round to the cent, while the
 * other amounts worked out here are returned unrounded.
 */
#include "domain/trade/trade_rules.h"

#include "base/money.h"
#include "domain/accounting/document_numbers.h"
#include "domain/trade/invoice_numbers.h"

#include <algorithm>
#include <cmath>

namespace {

double notBelowZero(double value)
{
    return std::max(value, 0.0);
}

} // namespace

InvoiceLineAmounts invoiceLineAmounts(double quantity, double unitPrice, double discountRate, double taxPercent)
{
    InvoiceLineAmounts amounts;
    // Ten at 5 with 20% off and 10% tax gives net 40, tax 4 and total 44. A discount above 100%
    // ends at net 0, and so at no tax.
    amounts.net = notBelowZero(quantity * unitPrice * (1.0 - discountRate / 100.0));
    amounts.taxAmount = amounts.net * taxPercent / 100.0;
    amounts.total = amounts.net + amounts.taxAmount;
    return amounts;
}

double lineDiscountRate(double quantity, double unitPrice, double discountAmount)
{
    const double gross = quantity * unitPrice;
    // Turns an amount back into a percentage: 5 off a gross of 50 is 10. A gross of 0 has no
    // percentage and gives 0 instead of dividing by it.
    return gross == 0.0 ? 0.0 : discountAmount / gross * 100.0;
}

double purchaseLineDiscountRate(double quantity, double unitPrice, double discountAmount)
{
    const double gross = quantity * unitPrice;
    // The discount is held between nothing and the whole line, so 60 off a gross of 50 counts as
    // 100%. The upper bound is floored at 0 because std::clamp needs it to be no lower than the
    // lower one.
    return lineDiscountRate(quantity, unitPrice, std::clamp(discountAmount, 0.0, notBelowZero(gross)));
}

double invoiceDiscountAmount(double subtotal, const QString& discountType, double typedValue)
{
    // A typed 10 on a subtotal of 200 means 20 as a percentage and 10 as an amount. The result is
    // then capped, so a flat 300 takes off no more than the 200.
    const double amount = discountType == DiscountType::percent ? subtotal * typedValue / 100.0 : typedValue;
    return std::clamp(amount, 0.0, notBelowZero(subtotal));
}

double invoiceTotal(double subtotal, double discountAmount, double taxAmount)
{
    return notBelowZero(subtotal - discountAmount + taxAmount);
}

double pointOfSaleTotal(double subtotal, double discountAmount)
{
    return subtotal - discountAmount;
}

double amountPaidOn(double amountReceived, double total)
{
    // Change handed back is not counted as paid: 120 received on a total of 100 gives 100, and a
    // negative amount gives 0.
    return std::clamp(amountReceived, 0.0, notBelowZero(total));
}

QString paymentStatusFor(double amountPaid, double total)
{
    return tenderFigures(total, amountPaid).status;
}

QString paymentMethodFor(const QString& pickedMethod, double amountPaid, double total)
{
    // A total of 0 keeps the picked method even with nothing paid, as nothing is left owing.
    if (amountPaid > 0.0 || total <= 0.0)
        return pickedMethod;
    return InvoicePaymentMethod::credit;
}

// splitSaleEditorNotes reads this text back, so the "Walk-in: " prefix and the " | " between the
// parts must stay the same in both.
std::optional<QString> saleEditorNotes(const QString& walkInName, const QString& typedNotes)
{
    QStringList parts;
    if (const QString name = walkInName.trimmed(); !name.isEmpty())
        parts << QStringLiteral("Walk-in: ") + name;
    if (const QString notes = typedNotes.trimmed(); !notes.isEmpty())
        parts << notes;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" | "));
}

SaleEditorNoteParts splitSaleEditorNotes(const QString& storedNotes)
{
    const QString prefix = QStringLiteral("Walk-in: ");
    if (!storedNotes.startsWith(prefix))
        return {QString(), storedNotes.trimmed()};
    const QString rest = storedNotes.mid(prefix.size());
    // The first bar ends the name, so further bars stay part of the notes.
    const qsizetype bar = rest.indexOf(QStringLiteral(" | "));
    if (bar < 0)
        return {rest.trimmed(), QString()};
    // The 3 is the length of " | ".
    return {rest.left(bar).trimmed(), rest.mid(bar + 3).trimmed()};
}

std::optional<QString> joinedBatchNumbers(const QStringList& batchNumbers)
{
    QStringList distinct;
    for (const QString& batch : batchNumbers) {
        const QString trimmed = batch.trimmed();
        // Compared after trimming and with case kept, in the order first met: " A1", "A1" and "b2"
        // give "A1, b2".
        if (!trimmed.isEmpty() && !distinct.contains(trimmed))
            distinct << trimmed;
    }
    if (distinct.isEmpty())
        return std::nullopt;
    return distinct.join(QStringLiteral(", "));
}

QString joinedImeiNumbers(const QStringList& imeiNumbers)
{
    return imeiNumbers.join(QStringLiteral(", "));
}

QStringList splitImeiNumbers(const QString& stored)
{
    QStringList numbers;
    // Splits at the bare comma and trims after, so lists with and without a space read alike.
    // Empty parts are dropped, and an empty text gives an empty list.
    for (const QString& part : stored.split(QLatin1Char(','))) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            numbers << trimmed;
    }
    return numbers;
}

QString purchaseInvoiceNumber(qint64 msSinceEpoch)
{
    return clockDocumentNumber(QStringLiteral("PUR-"), msSinceEpoch);
}

QString transitNumber(qint64 msSinceEpoch)
{
    return clockDocumentNumber(QStringLiteral("TR-"), msSinceEpoch);
}

QString initialTransitStatus(const QString& purchaseDefaultToTransitSetting)
{
    // Only the exact text "true" starts a purchase as not received; a missing or different setting
    // counts its goods as received at once.
    return purchaseDefaultToTransitSetting == QLatin1String("true") ? QString(TransitStatus::none)
                                                                    : QString(TransitStatus::received);
}

std::optional<QString> transitStatusFor(const QList<ReceivableLine>& lines)
{
    // Has to come first, since all_of holds for an empty list and would report it as done.
    if (lines.isEmpty())
        return std::nullopt;
    const bool allReceived = std::all_of(lines.cbegin(), lines.cend(), [](const ReceivableLine& line) {
        // A line short by no more than the tolerance counts as complete, so rounding left in the
        // quantities does not hold the status at partial.
        return line.receivedQty >= line.quantity - receivedQuantityTolerance;
    });
    if (allReceived)
        return QString(TransitStatus::done);
    const bool someReceived = std::any_of(
        lines.cbegin(), lines.cend(), [](const ReceivableLine& line) { return line.receivedQty > receivedQuantityTolerance; });
    return someReceived ? QString(TransitStatus::partial) : QString(TransitStatus::none);
}

double pendingQuantity(const ReceivableLine& line)
{
    return line.quantity - line.receivedQty;
}

double receivedQtyAfterVoid(double receivedQty, double voidedQuantity)
{
    return notBelowZero(receivedQty - voidedQuantity);
}

double transitConvertedAmount(double amount, double rate, const QString& rateOp)
{
    // At rate 4 an amount of 100 becomes 25 when the rate divides and 400 when it multiplies. A
    // zero rate gives 0 instead of a division by zero.
    if (rateOp == TransitRateOp::divide)
        return rate == 0.0 ? 0.0 : amount / rate;
    return amount * rate;
}

double redenominatedTransitRate(double rate, const QString& rateOp, double factor)
{
    if (rate == 0.0 || factor == 0.0)
        return rate;
    // Both branches make the converted amount smaller by the factor. With rate 4 and factor 2, an
    // amount of 100 goes from 400 to 200 when multiplying, and from 25 to 12.5 when dividing by
    // the new rate of 8.
    return rateOp == TransitRateOp::divide ? rate * factor : rate / factor;
}

// Shares the transit cost by goods value and returns one cost per line, in the order given. Five
// at 10 and two at 25 are worth 100; transit of 20 raises each cost by a fifth, to 12 and 30,
// which spreads exactly the 20.
QList<double> landedUnitCosts(const QList<TransitReceiptLine>& lines, double totalTransitAmount)
{
    double goodsValue = 0.0;
    for (const TransitReceiptLine& line : lines)
        goodsValue += line.unitCostBase * line.receivedQtyBase;
    QList<double> costs;
    costs.reserve(lines.size());
    for (const TransitReceiptLine& line : lines) {
        // A line that received nothing carries no share and keeps its cost, and a goods value of 0
        // would leave nothing to divide by.
        if (goodsValue > 0.0 && line.receivedQtyBase > 0.0)
            costs << line.unitCostBase * (1.0 + totalTransitAmount / goodsValue);
        else
            costs << line.unitCostBase;
    }
    return costs;
}

ReturnLineAmounts salesReturnLineAmounts(double quantity, double unitPrice, double taxPercent)
{
    const double gross = quantity * unitPrice;
    const double tax = gross * taxPercent / 100.0;
    return {tax, gross + tax};
}

SalesReturnTotals salesReturnTotals(const QList<ReturnLine>& lines)
{
    SalesReturnTotals totals;
    for (const ReturnLine& line : lines) {
        const double gross = line.quantity * line.unitPrice;
        const ReturnLineAmounts amounts = salesReturnLineAmounts(line.quantity, line.unitPrice, line.taxPercent);
        if (line.itemType == ReturnItemType::exchange) {
            totals.exchangeSubtotal += gross;
            totals.exchangeTax += amounts.taxAmount;
        } else {
            totals.returnedSubtotal += gross;
            totals.returnedTax += amounts.taxAmount;
        }
    }
    totals.returnedTotal = totals.returnedSubtotal + totals.returnedTax;
    totals.exchangeTotal = totals.exchangeSubtotal + totals.exchangeTax;
    // Above zero the customer owes the difference, below zero the customer is owed it: goods
    // returned for 110 and exchanged for 80 give -30.
    totals.netAmount = totals.exchangeTotal - totals.returnedTotal;
    return totals;
}

QString nextSalesReturnNumber(const QStringList& tenantReturnNumbers)
{
    return nextDocumentNumber(QStringLiteral("RET-"), tenantReturnNumbers, 5);
}

QString creditNoteNumber(const QString& returnNo)
{
    qsizetype start = 0;
    // Skips leading letters and dashes, up to the first other character: RET-00012 becomes
    // CN-00012.
    while (start < returnNo.size() && (returnNo.at(start).isLetter() || returnNo.at(start) == QLatin1Char('-')))
        ++start;
    return QStringLiteral("CN-") + returnNo.mid(start);
}

CreditNote salesReturnCreditNote(const QString& paymentMethod, double netAmount, const QString& returnNo)
{
    // A note is due only when that method was chosen and the net is below zero. Its amount is
    // stored positive, so a net of -30 gives a note of 30.
    if (paymentMethod != SalesReturnPaymentMethod::creditNote || netAmount >= 0.0)
        return {};
    return {creditNoteNumber(returnNo), -netAmount};
}

QString purchaseReturnNumber(qint64 msSinceEpoch)
{
    return clockDocumentNumber(QStringLiteral("PRET-"), msSinceEpoch);
}

double purchaseReturnedTax(double invoiceTaxAmount, double invoiceSubtotal, double returnedSubtotal)
{
    if (invoiceTaxAmount <= 0.0 || invoiceSubtotal <= 0.0)
        return 0.0;
    // The tax goes back in the share of the subtotal returned: 50 out of 200 on a tax of 20 gives
    // 5. The clamp stops it at the invoice's whole tax.
    return invoiceTaxAmount * std::clamp(returnedSubtotal / invoiceSubtotal, 0.0, 1.0);
}

bool isStoredPurchaseReturnQuantity(double quantity)
{
    return quantity > receivedQuantityTolerance;
}

double estimateLineTotal(double quantity, double unitPrice, double discountPercent)
{
    const double gross = quantity * unitPrice;
    return notBelowZero(gross - gross * discountPercent / 100.0);
}

double estimateTotal(double subtotal, double discountAmount)
{
    return notBelowZero(subtotal - discountAmount);
}

QString estimateUnitName(const std::optional<QString>& unitName, int unitLevel)
{
    if (unitName)
        return *unitName;
    // Levels up to 1 read "Unit", level 2 reads "Unit 2".
    return unitLevel <= 1 ? QStringLiteral("Unit") : QStringLiteral("Unit %1").arg(unitLevel);
}

bool isFinalEstimateStatus(const QString& status)
{
    return status == EstimateStatus::converted || status == EstimateStatus::cancelled;
}

bool isCountedEstimateLine(const EstimateLineFigures& line)
{
    // The finite test is needed beside the comparison because infinity is above zero too and would
    // spoil the subtotal.
    return line.hasProduct && std::isfinite(line.quantity) && line.quantity > 0.0;
}

double estimateSubtotal(const QList<EstimateLineFigures>& lines)
{
    double sum = 0.0;
    for (const EstimateLineFigures& line : lines) {
        if (isCountedEstimateLine(line))
            sum += estimateLineTotal(line.quantity, line.unitPrice, line.discountPercent);
    }
    return sum;
}

double estimateEditRate(std::optional<double> storedRate)
{
    // A rate that is missing, zero or not finite counts as 1, which leaves prices unconverted.
    if (!storedRate || !std::isfinite(*storedRate) || *storedRate == 0.0)
        return 1.0;
    return *storedRate;
}

double estimateBasePrice(double unitPrice, double rate, double unitFactor)
{
    // estimateUnitPrice is the way back. A price of 24 at rate 2 for a unit of 12 gives a base
    // price of 4, and 4 times 12 divided by 2 is 24 again. A factor of zero or less counts as 1 in
    // both.
    return unitPrice * rate / (unitFactor > 0.0 ? unitFactor : 1.0);
}

double estimateUnitPrice(double basePrice, double unitFactor, double rate)
{
    const double price = basePrice * (unitFactor > 0.0 ? unitFactor : 1.0);
    return rate == 0.0 ? price : price / rate;
}

QString nextEstimateNumber(const QDate& month, const QStringList& tenantNumbers)
{
    // Two digits of the year and two of the month: March 2024 gives EST-2403. Numbers of other
    // months fail the prefix test below, so each month counts on its own.
    const QString prefix = QStringLiteral("EST-") + QString::number(month.year()).mid(2)
                           + QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
    // Makes the month's first number end in 1000. Suffixes that are no number, or lie below it, do
    // not move the count.
    qint64 last = 999;
    for (const QString& number : tenantNumbers) {
        if (!number.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 suffix = number.mid(prefix.size()).toLongLong(&ok);
        if (ok && suffix > last)
            last = suffix;
    }
    return prefix + QString::number(last + 1);
}

ServiceLineAmounts serviceLineAmounts(double quantity, double unitPrice, double discountRate, double taxPercent)
{
    // Each figure to the cent once, so the editor, the stored items, the list and the print
    // carry the same amounts.
    const double gross = quantity * unitPrice;
    ServiceLineAmounts amounts;
    // Three at 9.99 with 10% off are 26.973, kept as 26.97. Tax of 5% is taken on that rounded
    // net, 1.3485 kept as 1.35, and the total is 28.32.
    amounts.net = roundMoney(gross - discountRate / 100.0 * gross);
    amounts.taxAmount = roundMoney(amounts.net * taxPercent / 100.0);
    amounts.total = roundMoney(amounts.net + amounts.taxAmount);
    return amounts;
}

ServiceInvoiceFigures serviceInvoiceFigures(const QList<ServiceLineFigures>& lines)
{
    ServiceInvoiceFigures figures;
    for (const ServiceLineFigures& line : lines) {
        const ServiceLineAmounts amounts = serviceLineAmounts(line.quantity, line.unitPrice, line.discountRate, line.taxPercent);
        figures.subtotal += amounts.net;
        figures.taxAmount += amounts.taxAmount;
    }
    // The lines are already in cents; rounding the sums again removes the small drift that adding
    // binary fractions leaves.
    figures.subtotal = roundMoney(figures.subtotal);
    figures.taxAmount = roundMoney(figures.taxAmount);
    figures.total = roundMoney(figures.subtotal + figures.taxAmount);
    return figures;
}

std::optional<QString> serviceLineRefusal(const ServiceLineFigures& line)
{
    // Judged before the rates, so a line with both wrong reports its quantity. Zero is refused
    // here, while a price of 0 passes below.
    if (!std::isfinite(line.quantity) || !(line.quantity > 0.0))
        return QStringLiteral("serviceQtyInvalid");
    const bool priceOk = std::isfinite(line.unitPrice) && line.unitPrice >= 0.0;
    const bool discountOk = std::isfinite(line.discountRate) && line.discountRate >= 0.0 && line.discountRate <= 100.0;
    const bool taxOk = std::isfinite(line.taxPercent) && line.taxPercent >= 0.0;
    if (!priceOk || !discountOk || !taxOk)
        return QStringLiteral("serviceRateInvalid");
    return std::nullopt;
}

ServicePostingFigures servicePostingFigures(double settled, double credit, double revenue, double tax, double rate)
{
    ServicePostingFigures figures;
    figures.revenue = roundMoney(revenue * rate);
    figures.tax = roundMoney(tax * rate);
    // The credit side is rounded first and the debits are fitted to it, so that the journal entry
    // balances to the cent.
    const double credits = roundMoney(figures.revenue + figures.tax);
    if (credit > 0.0) {
        figures.money = settled > 0.0 ? std::min(roundMoney(settled * rate), credits) : 0.0;
        // The receivable is what remains, not its own product. Revenue 10, half of it settled, at
        // rate 1.3333 gives credits of 13.33 and money of 6.67; converting the other half apart
        // would give 6.67 again and a cent too much, while the remainder is 6.66.
        figures.receivable = roundMoney(credits - figures.money);
    } else if (settled > 0.0) {
        // Fully paid, the money takes the credits whole. Revenue 5 and tax 5 at 1.3333 round to
        // 6.67 each, 13.34 together, where converting the 10 at once would give 13.33.
        figures.money = credits;
    }
    return figures;
}

QString nextServiceInvoiceNumber(const QStringList& tenantInvoiceNumbers)
{
    // The prefix and the 6 digits must agree with those ServiceInvoiceService uses when it finds
    // the next number by query.
    return nextDocumentNumber(QStringLiteral("SRV-"), tenantInvoiceNumbers, 6);
}

QString serviceInvoiceJournalDescription(const QString& invoiceNumber)
{
    return QStringLiteral("Service invoice - ") + invoiceNumber;
}

double servicePriceInInvoiceCurrency(double rate, double serviceCurrencyRate, double invoiceRate)
{
    // Goes through the base currency: a price of 10 at service rate 3 is 30 in base, and 15 on an
    // invoice at rate 2. An invoice rate of 0 counts as 1.
    return rate * serviceCurrencyRate / (invoiceRate == 0.0 ? 1.0 : invoiceRate);
}

QString serviceNameKey(const QString& name)
{
    // Outer blanks go, inner runs shrink to one space and case is dropped, so " Oil  Change" and
    // "oil change" share a key.
    return name.simplified().toLower();
}

double additionalServiceInInvoiceCurrency(double entryAmount, double entryRate, double invoiceRate)
{
    const double inBase = entryAmount * entryRate;
    // An invoice rate of 0 leaves the amount in the base currency.
    return invoiceRate == 0.0 ? inBase : inBase / invoiceRate;
}

QString additionalServicesDescription(const QString& invoiceNumber)
{
    return QStringLiteral("Additional services - ") + invoiceNumber;
}
