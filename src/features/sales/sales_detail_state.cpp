/*
 * Works out what the invoice panel shows and runs the cancellation behind it. Figures, unit names,
 * button flags and the editor's name are computed from the rows and lookup tables passed in, with
 * a fallback where a lookup finds nothing. Cancelling has two independent parts: a ticket marks
 * the invoice as busy in a set shared by the whole process, and the run calls the return service
 * and then the push. The run does not look at the set, so its caller must check it and hold the
 * ticket.
 */
#include "features/sales/sales_detail_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/trade/sale_return_service.h"

#include <cmath>

namespace {
namespace sales_detail_state {

QString money(const QString& symbol, double amount)
{
    return symbol + u' ' + QString::number(amount, 'f', 2);
}

QSet<QString>& runningCancellations()
{
    static QSet<QString> running;
    return running;
}

} // namespace sales_detail_state
} // namespace

SalesDetailFigures salesDetailFigures(const SalesInvoice& invoice, const QString& baseSymbol,
                                      const QHash<QString, QString>& currencySymbols)
{
    using namespace sales_detail_state;
    SalesDetailFigures figures;
    // Both branches yield an iterator of the same hash, so one comparison below covers an invoice
    // without a currency and a currency with no known symbol.
    const auto own = invoice.currencyId ? currencySymbols.constFind(*invoice.currencyId) : currencySymbols.constEnd();
    figures.symbol = own != currencySymbols.constEnd() ? *own : baseSymbol;
    figures.rate = invoice.exchangeRateAtInvoice.value_or(1.0);
    figures.lines.append({QStringLiteral("date"), dualDateText(invoice.invoiceDate)});
    figures.lines.append({QStringLiteral("method"), invoice.paymentMethod});
    figures.lines.append({QStringLiteral("total"), money(figures.symbol, invoice.total)});
    figures.lines.append({QStringLiteral("paid"), money(figures.symbol, invoice.amountPaid)});
    // The 1e-9 absorbs binary error: 100.00 less 99.99 comes out a hair above 0.01 and still
    // counts as settled, while 0.02 is listed. An overpayment is negative and adds no line.
    const double due = invoice.total - invoice.amountPaid;
    // A cent's rounding left over is no debt.
    if (due > 0.01 + 1e-9)
        figures.lines.append({QStringLiteral("due"), money(figures.symbol, due), true});
    // With base $, a total of 100 in € at 1.25 adds "$ 125.00" and "1 € = 1.2500 $".
    if (figures.symbol != baseSymbol && figures.rate != 1.0) {
        figures.lines.append({QStringLiteral("baseValue"), money(baseSymbol, invoice.total * figures.rate)});
        figures.lines.append({QStringLiteral("rate"),
                              QStringLiteral("1 ") + figures.symbol + QStringLiteral(" = ")
                                  + QString::number(figures.rate, 'f', 4) + u' ' + baseSymbol});
    }
    return figures;
}

SalesItemUnits SalesItemUnits::of(const std::vector<Unit>& units, const std::vector<Product>& products)
{
    SalesItemUnits result;
    for (const Unit& unit : units)
        result.unitNames.insert(unit.id, unit.nameEn);
    // Runs after the unit names are filled, because it looks them up. A product without a unit, or
    // with an unknown one, gets no entry.
    for (const Product& product : products) {
        if (!product.unitId)
            continue;
        const auto name = result.unitNames.constFind(*product.unitId);
        if (name != result.unitNames.constEnd())
            result.productUnits.insert(product.id, *name);
    }
    return result;
}

std::optional<QString> SalesItemUnits::unitFor(const SalesInvoiceItem& item) const
{
    // A unit id that has no name falls through to the product's base unit instead of ending the
    // search.
    if (item.unitId) {
        const auto name = unitNames.constFind(*item.unitId);
        if (name != unitNames.constEnd())
            return *name;
    }
    const auto base = productUnits.constFind(item.productId);
    if (base != productUnits.constEnd())
        return *base;
    return std::nullopt;
}

QString salesItemQuantityText(const SalesInvoiceItem& item, const SalesItemUnits& units, const QString& symbol)
{
    using namespace sales_detail_state;
    return qtyWithUnit(units.unitFor(item), item.quantity) + QStringLiteral(" x ") + money(symbol, item.unitPrice);
}

SalesDetailActions salesDetailActions(const SalesInvoice& invoice, bool returned, bool hasEditAction, bool mayEdit,
                                      bool mayDelete, bool mayReturn)
{
    SalesDetailActions actions;
    if (invoice.paymentStatus == u"cancelled" || !hasEditAction)
        return actions;
    actions.edit = mayEdit;
    actions.returnButton = mayReturn;
    // A returned invoice keeps its return button, but disabled.
    actions.returnEnabled = mayReturn && !returned;
    actions.cancel = mayDelete;
    return actions;
}

QString salesEditorName(const SalesInvoice& invoice, const QHash<QString, QString>& userNames)
{
    if (invoice.editedByUserId) {
        const auto name = userNames.constFind(*invoice.editedByUserId);
        if (name != userNames.constEnd())
            return *name;
    }
    return kv::t(QStringLiteral("someone"));
}

bool saleCancellationRunning(const QString& invoiceId)
{
    using namespace sales_detail_state;
    return runningCancellations().contains(invoiceId);
}

// Inserts without checking, so ask saleCancellationRunning first. The set holds an id once: with
// two tickets for one invoice, the first destroyed would release it for both.
SaleCancelTicket::SaleCancelTicket(QString invoiceId)
    : m_id(std::move(invoiceId))
{
    using namespace sales_detail_state;
    runningCancellations().insert(m_id);
}

SaleCancelTicket::~SaleCancelTicket()
{
    using namespace sales_detail_state;
    // Releasing in the destructor frees the invoice on early returns and exceptions too.
    runningCancellations().remove(m_id);
}

SaleCancelOutcome runSaleCancellation(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                                      const QString& invoiceId, const std::function<void()>& schedulePush)
{
    try {
        SaleReturnService(db, tenantId, userId).cancelSale(invoiceId);
    } catch (const std::exception& error) {
        return {SaleCancelOutcome::Kind::refused, exceptionText(error)};
    }
    // Outside the try, so an exception from the push is not reported as a refusal of a sale
    // already cancelled.
    if (schedulePush)
        schedulePush();
    return {};
}
