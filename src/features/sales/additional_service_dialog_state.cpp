/*
 * Keeps the typed texts, vendor and currency of one additional service and turns them into summary
 * figures and a checked result. Numbers stay as text until readNumber parses them, so summary and
 * submit() read them alike. loadVendors lets a database failure through to its caller, while
 * applyCurrency and followVendorCurrency log it and leave the currency as it was. applyCurrency
 * has to run after construction, since the constructor sets the currency id without its rate and
 * symbol.
 */
#include "features/sales/additional_service_dialog_state.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"

#include <cmath>

AdditionalServiceDialogState::AdditionalServiceDialogState(Options options)
    : m_options(std::move(options))
{
    if (const auto& existing = m_options.existing) {
        description = existing->description;
        unit = existing->unitName.value_or(QString());
        qty = num(existing->qty);
        // The entry amounts are what submit() took from the fields, so an edit shows the numbers
        // as they were typed.
        cost = num(existing->entryCost);
        price = num(existing->entrySalePrice);
        currencyId = existing->currencyId;
    } else {
        currencyId = m_options.invoiceCurrencyId;
    }
}

void AdditionalServiceDialogState::loadVendors()
{
    const auto db = m_options.database();
    // Only this business's vendors: another tenant's accounts are not this sale's to credit.
    const auto rows
        = db->accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'vendor' AND \"is_deleted\" = 0"),
                                      .args = {m_options.tenantId},
                                      .orderBy = QStringLiteral("\"name\" ASC")});
    vendors = QList<Account>(rows.begin(), rows.end());
    // Cleared first, so an edited entry whose vendor is no longer in the list ends up with none,
    // and submit() asks for one.
    vendor.reset();
    if (m_options.existing) {
        for (const Account& account : vendors) {
            if (account.id == m_options.existing->vendorId)
                vendor = account;
        }
    }
}

// The reads come before the first assignment, so an exception leaves id, rate and symbol as a
// matching set. The base currency is recognised by its flag or by its id, and is kept as no id
// with rate 1.
bool AdditionalServiceDialogState::applyCurrency(const std::optional<QString>& id)
{
    try {
        const auto db = m_options.database();
        const Currency currency = resolveCurrency(*db, m_options.tenantId, id);
        const auto base = getBaseCurrency(*db, m_options.tenantId);
        const bool isBase = currency.isBase || (base && base->id == currency.id);
        currencyId = isBase ? std::nullopt : std::optional<QString>(currency.id);
        rate = isBase ? 1.0 : currency.exchangeRate;
        symbol = currency.symbol;
        return true;
    } catch (const std::exception& failure) {
        logDebug("Sales", QStringLiteral("service currency not read: ") + QString::fromUtf8(failure.what()));
        return false;
    }
}

// An edit keeps its stored currency, and a picked chip wins over the vendor. Without a suggestion
// the currency stays as it is.
void AdditionalServiceDialogState::followVendorCurrency(const Account& chosen)
{
    if (isEdit() || currencyTouched)
        return;
    std::optional<QString> suggested;
    try {
        suggested = suggestDefaultCurrencyId(*m_options.database(), chosen.id, QStringLiteral("vendor"), m_options.tenantId);
    } catch (const std::exception& failure) {
        logDebug("Sales", QStringLiteral("vendor currency not read: ") + QString::fromUtf8(failure.what()));
    }
    if (suggested)
        applyCurrency(suggested);
}

void AdditionalServiceDialogState::pickVendor(const Account& chosen)
{
    vendor = chosen;
    error.reset();
    followVendorCurrency(chosen);
}

void AdditionalServiceDialogState::pickCurrency(const std::optional<QString>& id)
{
    // Set even when the switch below fails, so a later vendor pick does not override the user.
    currencyTouched = true;
    applyCurrency(id);
}

double AdditionalServiceDialogState::customerPays() const
{
    return qtyValue() * readNumber(price);
}

double AdditionalServiceDialogState::vendorOwed() const
{
    return qtyValue() * readNumber(cost);
}

double AdditionalServiceDialogState::profit() const
{
    return customerPays() - vendorOwed();
}

// A missing id is compared as an empty one, so entry and invoice without an id count as the same
// currency.
bool AdditionalServiceDialogState::converts() const
{
    return currencyId.value_or(QString()) != m_options.invoiceCurrencyId.value_or(QString());
}

// Goes through the base currency, whose rate is 1: 100 at rate 70 is 7000, and at an invoice rate
// of 35 that makes 200. An invoice rate of 0 skips the division.
double AdditionalServiceDialogState::toInvoice(double amount) const
{
    return m_options.invoiceRate == 0.0 ? amount * rate : amount * rate / m_options.invoiceRate;
}

QString AdditionalServiceDialogState::money(double amount) const
{
    return (symbol + depotMoney(amount)).trimmed();
}

QString AdditionalServiceDialogState::invoiceMoney(double amount) const
{
    return (m_options.invoiceSymbol + depotMoney(amount)).trimmed();
}

AdditionalServiceDialogState::Summary AdditionalServiceDialogState::summary() const
{
    Summary result;
    result.loss = isLoss();
    const QString outcome = result.loss ? QStringLiteral("loss") : QStringLiteral("profit");
    // Shown without its sign, because the caption already says loss: 120 owed against 100 paid
    // reads as a loss of 20.
    const double gain = std::abs(profit());
    result.entryRow = {
        {QStringLiteral("additionalServiceVendorOwed"), money(vendorOwed()), false},
        {QStringLiteral("additionalServiceCustomerPays"), money(customerPays()), false},
        {outcome, money(gain), result.loss},
    };
    if (converts()) {
        result.invoiceRow = {
            {QStringLiteral("additionalServiceCost"), invoiceMoney(toInvoice(vendorOwed())), false},
            {QStringLiteral("salePrice"), invoiceMoney(toInvoice(customerPays())), false},
            {outcome, invoiceMoney(toInvoice(gain)), result.loss},
        };
    }
    return result;
}

// The checks use the parsed numbers: an empty or unreadable quantity counts as 0 and is refused,
// while an empty cost or price counts as 0 and passes. One error at most is set per call, and the
// result is built when there is none.
std::optional<AdditionalServiceDialogState::Result> AdditionalServiceDialogState::submit()
{
    const double quantity = qtyValue();
    const double salePrice = readNumber(price);
    const double unitCost = readNumber(cost);
    if (!vendor)
        error = kv::t(QStringLiteral("additionalServiceVendorRequired"));
    else if (description.trimmed().isEmpty())
        error = kv::t(QStringLiteral("additionalServiceDescriptionRequired"));
    else if (!(quantity > 0.0))
        error = kv::t(QStringLiteral("additionalServiceQtyRequired"));
    else if (salePrice < 0.0 || unitCost < 0.0)
        error = kv::t(QStringLiteral("additionalServicePriceInvalid"));
    else
        error.reset();
    if (error)
        return std::nullopt;

    AdditionalServiceEntry entry;
    entry.vendorId = vendor->id;
    entry.description = description.trimmed();
    entry.qty = quantity;
    const QString unitName = unit.trimmed();
    entry.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
    entry.currencyId = currencyId;
    entry.entryCost = unitCost;
    entry.entrySalePrice = salePrice;
    entry.cost = unitCost;
    entry.salePrice = salePrice;
    return Result{convertAdditionalService(entry, rate, m_options.invoiceRate), vendor->name};
}

double AdditionalServiceDialogState::readNumber(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char(','));
    bool ok = false;
    const double value = cleaned.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// 3.0 gives "3" and 2.5 gives "2.5". The limit of 1e15 keeps the cast within qint64, and 15 digits
// drop binary noise, so 0.1 + 0.2 gives "0.3".
QString AdditionalServiceDialogState::num(double value)
{
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

// Lowers name and phone but not the query, which has to arrive in lower case. An empty query
// matches.
bool AdditionalServiceDialogState::vendorMatches(const Account& account, const QString& loweredQuery)
{
    return loweredQuery.isEmpty() || account.name.toLower().contains(loweredQuery)
        || account.phone.value_or(QString()).toLower().contains(loweredQuery);
}
