/*
 * Turns typed quantities and chosen goods into totals and a recorded return. load() must succeed
 * first, because it fills the return lines, the product list and the rate, and submit() stops
 * without it. Return and exchange lines both pass their text through quantity(), so the totals and
 * the inputs sent to the service rest on the same numbers. submit() picks IMEIs, builds the
 * inputs, checks the settlement method and then calls the service. Problems reach the user as
 * notices or through m_loadError, since the exceptions of load() and of the recording step are
 * caught here.
 */
#include "features/sales/sale_return_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/stock/imei_service.h"
#include "ui/state/notices.h"

#include <algorithm>
#include <cmath>

namespace {
namespace sale_return_state {

double typed(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace sale_return_state
} // namespace

double SaleReturnState::ReturnLine::quantity() const
{
    using namespace sale_return_state;
    // With 2 sold, typing 5 gives 2 and typing -1 gives 0. The inner max keeps the upper bound
    // from falling below 0, as std::clamp is undefined when its bounds are reversed.
    return std::clamp(typed(qtyText), 0.0, std::max(0.0, item.quantity));
}

double SaleReturnState::ExchangeLine::quantity() const
{
    using namespace sale_return_state;
    // No upper limit applies here, stock is not consulted; negative text gives 0, which drops the
    // line from the inputs.
    return std::max(0.0, typed(qtyText));
}

SaleReturnState::SaleReturnState(SalesEnvironment env, SalesInvoice invoice)
    : m_env(std::move(env))
    , m_invoice(std::move(invoice))
{
}

bool SaleReturnState::load()
{
    try {
        const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
        // Thrown inside the try so that a missing database ends up in m_loadError like a failed
        // read.
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        const QString tenant = m_env.tenant();
        const std::vector<SalesInvoiceItem> items
            = db->salesInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {m_invoice.id}});
        // The tenant's banks only: another tenant's account cannot take this tenant's money.
        m_banks = db->accounts().select(
            Query{.where = QStringLiteral("type = 'bank' AND is_deleted = 0 AND tenant_id = ?"), .args = {tenant}});
        m_products = db->products().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                 .args = {tenant},
                                                 .orderBy = QStringLiteral("name_en ASC")});
        // The rate the service values the return at: 1 for the base, else the stored rate, else
        // the currency's own.
        const Currency currency = resolveCurrency(*db, tenant, m_invoice.currencyId);
        const std::optional<Currency> base = getBaseCurrency(*db, tenant);
        m_symbol = currency.symbol;
        if (currency.isBase || (base && base->id == currency.id))
            m_rate = 1.0;
        else if (m_invoice.exchangeRateAtInvoice && *m_invoice.exchangeRateAtInvoice != 0.0)
            m_rate = *m_invoice.exchangeRateAtInvoice;
        else
            m_rate = postingRate(currency);
        // Replaced only after the reads above have succeeded, so a failed reload leaves the typed
        // quantities alone. A successful one starts them over with empty text, which counts as 0;
        // the exchange lines are kept.
        returns.clear();
        for (const SalesInvoiceItem& item : items)
            returns.append(ReturnLine{item, {}, {}});
        m_loaded = true;
        m_loadError.reset();
        return true;
    } catch (const std::exception& error) {
        m_loadError = withoutExceptionPrefix(exceptionText(error));
        return false;
    }
}

// Needs the rate from load(). A product selling at 700 in the base currency, on an invoice with
// rate 70, gets the price 10; a zero rate is taken as 1 to avoid dividing by zero. The price is
// fixed at this moment, and adding the same product twice makes two lines with different ids.
void SaleReturnState::addExchange(const Product& product)
{
    ExchangeLine line;
    line.id = m_nextId++;
    line.product = product;
    // Selling prices are in the base currency; the lines are valued in the invoice's.
    line.price = product.sellingPrice / (m_rate == 0.0 ? 1.0 : m_rate);
    exchanges.append(line);
}

void SaleReturnState::removeExchange(int id)
{
    exchanges.removeIf([id](const ExchangeLine& line) { return line.id == id; });
}

double SaleReturnState::returnTotal() const
{
    double sum = 0.0;
    for (const ReturnLine& line : returns) {
        const double q = line.quantity();
        if (q <= 0.0)
            continue;
        // Tax comes on top of the unit price: 2 pieces at 50 with 10 percent tax give 100 + 10 =
        // 110.
        const double subtotal = q * line.item.unitPrice;
        sum += subtotal + line.item.taxPercent / 100.0 * subtotal;
    }
    return sum;
}

double SaleReturnState::exchangeTotal() const
{
    double sum = 0.0;
    // No tax is added, in step with exchangeInputs(), which sends 0 percent.
    for (const ExchangeLine& line : exchanges)
        sum += line.quantity() * line.price;
    return sum;
}

QString SaleReturnState::settlementCaptionKey() const
{
    // The sign of net() decides: goods worth 80 against a return of 110 give -30, a refund. An
    // even exchange, net 0, takes the collecting side, and balanceKey() must split at the same
    // point.
    return net() >= 0 ? QStringLiteral("collectVia") : QStringLiteral("refundVia");
}

QString SaleReturnState::balanceKey() const
{
    return net() >= 0 ? QStringLiteral("customerPays") : QStringLiteral("refundToCustomer");
}

QString SaleReturnState::submitKey() const
{
    // A credit note is named on the button only when the customer is owed something; with net 0 or
    // more the choice falls through to refund or exchange.
    if (method == u"credit_note" && net() < 0)
        return QStringLiteral("issueCreditNote");
    return exchanges.isEmpty() ? QStringLiteral("processRefund") : QStringLiteral("processExchange");
}

QString SaleReturnState::soldLabel(const SalesInvoiceItem& item)
{
    return kv::t(QStringLiteral("of")) + u' ' + QString::number(item.quantity, 'f', 0);
}

int SaleReturnState::imeiCount(double quantity)
{
    return int(std::round(quantity));
}

const Product* SaleReturnState::productOf(const QString& id) const
{
    // The pointer leads into m_products, so it holds only until the next load() replaces that
    // list.
    const auto found = std::find_if(m_products.begin(), m_products.end(), [&id](const Product& p) { return p.id == id; });
    return found == m_products.end() ? nullptr : &*found;
}

// Opens the picker for one line, with the earlier choice preselected. chosen is overwritten only
// when the number picked matches the rounded quantity, so 2 pieces need exactly 2 IMEIs. A
// dismissed or unset picker returns false silently; a wrong count returns false after a warning.
bool SaleReturnState::ask(QWidget* context, const QString& name, double quantity, const QList<ProductImei>& options,
                          QList<ProductImei>& chosen)
{
    const int expected = imeiCount(quantity);
    QStringList initial;
    for (const ProductImei& imei : chosen)
        initial.append(imei.id);
    const std::optional<QList<ProductImei>> picked
        = m_env.chooseImeis ? m_env.chooseImeis(context, options, name, initial) : std::nullopt;
    if (!picked)
        return false;
    if (picked->size() == expected) {
        chosen = *picked;
        return true;
    }
    appNotices().warning(kv::t(QStringLiteral("imeiCountMismatch"))
                             .replace(QStringLiteral("{name}"), name)
                             .replace(QStringLiteral("{qty}"), QString::number(expected))
                             .replace(QStringLiteral("{count}"), QString::number(picked->size())));
    return false;
}

bool SaleReturnState::collectImeis(QWidget* context)
{
    if (!SalesEnvironment::isOn(m_env.useImei))
        return true;
    const std::shared_ptr<AppDatabase> db = m_env.database();
    const std::vector<ProductImei> sold = ImeiService(*db, m_env.tenant()).forReference(m_invoice.id);
    for (ReturnLine& line : returns) {
        const double q = line.quantity();
        // A product absent from the loaded list gives null and is passed over like an untracked
        // one.
        const Product* product = productOf(line.item.productId);
        if (q <= 0.0 || !product || !product->trackImei)
            continue;
        // Only IMEIs recorded against this invoice and belonging to this product are offered for
        // taking back.
        QList<ProductImei> options;
        for (const ProductImei& imei : sold)
            if (imei.productId == line.item.productId)
                options.append(imei);
        // One refusal ends the whole round, but lines already answered keep their IMEIs and offer
        // them preselected at the next submit.
        if (!ask(context, line.item.nameEn, q, options, line.imeis))
            return false;
    }
    for (ExchangeLine& line : exchanges) {
        const double q = line.quantity();
        if (q <= 0.0 || !line.product.trackImei)
            continue;
        // Goods handed out are picked from the available IMEIs of the product, not from those of
        // the sale.
        const std::vector<ProductImei> available = ImeiService(*db, m_env.tenant()).availableFor(line.product.id);
        if (!ask(context, line.product.nameEn, q, QList<ProductImei>(available.begin(), available.end()), line.imeis))
            return false;
    }
    return true;
}

std::vector<SaleReturnLine> SaleReturnState::returnInputs() const
{
    std::vector<SaleReturnLine> inputs;
    for (const ReturnLine& line : returns) {
        const double q = line.quantity();
        if (q <= 0.0)
            continue;
        SaleReturnLine input;
        for (const ProductImei& imei : line.imeis)
            input.imeiIds.append(imei.id);
        input.productId = line.item.productId;
        input.productName = line.item.nameEn;
        input.quantity = q;
        input.taxPercent = line.item.taxPercent;
        input.unitFactor = line.item.unitFactor;
        input.unitId = line.item.unitId;
        input.unitPrice = line.item.unitPrice;
        input.warehouseId = line.item.warehouseId;
        inputs.push_back(input);
    }
    return inputs;
}

std::vector<SaleReturnLine> SaleReturnState::exchangeInputs() const
{
    std::vector<SaleReturnLine> inputs;
    for (const ExchangeLine& line : exchanges) {
        const double q = line.quantity();
        if (q <= 0.0)
            continue;
        SaleReturnLine input;
        for (const ProductImei& imei : line.imeis)
            input.imeiIds.append(imei.id);
        input.productId = line.product.id;
        input.productName = line.product.nameEn;
        input.quantity = q;
        input.taxPercent = 0.0;
        // The typed quantity is passed on unscaled, and unitId and warehouseId stay at their
        // defaults, unlike in returnInputs().
        input.unitFactor = 1.0;
        input.unitPrice = line.price;
        inputs.push_back(input);
    }
    return inputs;
}

SaleReturnState::Submit SaleReturnState::submit(QWidget* context)
{
    if (m_busy || !m_loaded)
        return Submit::stopped;
    // Must run before the inputs are built, because they copy the IMEI ids stored on the lines.
    // When no line has a quantity nothing is asked, and the warning below follows at once.
    if (!collectImeis(context))
        return Submit::stopped;
    const std::vector<SaleReturnLine> returned = returnInputs();
    const std::vector<SaleReturnLine> exchanged = exchangeInputs();
    if (returned.empty() && exchanged.empty()) {
        appNotices().warning(kv::t(QStringLiteral("enterReturnQty")));
        return Submit::warned;
    }
    if (method == u"bank" && !bankId) {
        appNotices().warning(kv::t(QStringLiteral("selectBankAccount")));
        return Submit::warned;
    }
    if (method == u"credit_note" && !m_invoice.customerId) {
        appNotices().warning(kv::t(QStringLiteral("creditNoteNeedsCustomer")));
        return Submit::warned;
    }
    // Stays set after a recorded return, so the same state cannot record a second one.
    m_busy = true;
    try {
        const std::shared_ptr<AppDatabase> db = m_env.database();
        SaleReturnService service(*db, m_env.tenant(), std::optional<QString>(m_env.user()));
        m_result = service.createSaleReturn(m_invoice.id, m_env.now(), returned, exchanged, method, bankId);
    } catch (const std::exception& error) {
        // Cleared on failure so that the user can correct the entry and submit again.
        m_busy = false;
        appNotices().error(kv::t(QStringLiteral("returnFailed")), withoutExceptionPrefix(exceptionText(error)));
        return Submit::failed;
    }
    m_env.push();
    if (!m_result->creditNoteNo)
        appNotices().success(kv::t(QStringLiteral("returnProcessed")).replace(QStringLiteral("{returnNo}"), m_result->returnNo));
    else
        appNotices().success(kv::t(QStringLiteral("returnCreditNote"))
                                 .replace(QStringLiteral("{returnNo}"), m_result->returnNo)
                                 .replace(QStringLiteral("{creditNote}"), *m_result->creditNoteNo));
    return Submit::recorded;
}
