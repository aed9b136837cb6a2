#include "features/sales/sale_create_state.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"
#include "domain/settings/feature_flags.h"
#include "domain/stock/imei_service.h"
#include "domain/trade/trade_rules.h"
#include "print/invoice_loaders.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/entry_line_figures.h"
#include "ui/widgets/app_notify.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString salesModule = QStringLiteral("sales.invoices");
const QString profitModule = QStringLiteral("reports.profitLoss");

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

// --- Line ------------------------------------------------------------------------------------

double SaleCreateViewState::Line::qty() const
{
    return typedNumber(qtyText);
}

double SaleCreateViewState::Line::price() const
{
    return typedNumber(priceText);
}

double SaleCreateViewState::Line::discVal() const
{
    return typedNumber(discText);
}

double SaleCreateViewState::Line::taxPercent() const
{
    return typedNumber(taxText);
}

double SaleCreateViewState::Line::gross() const
{
    return qty() * price();
}

double SaleCreateViewState::Line::discAmt() const
{
    return EntryLineFigures::read(qtyText, priceText, discText, discIsPercent, taxText).discAmt();
}

double SaleCreateViewState::Line::sub() const
{
    return EntryLineFigures::read(qtyText, priceText, discText, discIsPercent, taxText).sub();
}

double SaleCreateViewState::Line::taxAmount() const
{
    return sub() * taxPercent() / 100.0;
}

double SaleCreateViewState::Line::amount() const
{
    return sub() + taxAmount();
}

double SaleCreateViewState::Line::unitFactor() const
{
    return unit && unit->factor > 0.0 ? unit->factor : 1.0;
}

double SaleCreateViewState::Line::baseQty() const
{
    return qty() * unitFactor();
}

bool SaleCreateViewState::Line::counts() const
{
    return product.has_value() && qty() > 0.0;
}

// --- State -----------------------------------------------------------------------------------

SaleCreateViewState::SaleCreateViewState(SalesEnvironment environment, std::optional<SalesInvoice> invoice)
    : m_env(std::move(environment))
    , m_invoice(std::move(invoice))
{
    date = m_env.now();
    lines.push_back(newLine());
    wirePicker();
}

SaleCreateViewState::~SaleCreateViewState()
{
    *m_alive = false;
}

std::shared_ptr<AppDatabase> SaleCreateViewState::database() const
{
    if (!m_env.database)
        throw std::runtime_error("No active database. Please select an account.");
    return m_env.database();
}

void SaleCreateViewState::changedNow() const
{
    if (onChanged)
        onChanged();
}

SaleCreateViewState::Line SaleCreateViewState::newLine() const
{
    Line line;
    line.id = m_nextLineId++;
    line.warehouseId = warehouseId;
    return line;
}

void SaleCreateViewState::ensureTrailingBlank()
{
    if (lines.empty() || lines.back().product)
        lines.push_back(newLine());
}

void SaleCreateViewState::setProduct(size_t index, const Product& product, const QList<Warehouse>& offered)
{
    if (index >= lines.size())
        return;
    Line& line = lines[index];
    // IMEIs and lots belong to the former product; kept they would be sold with this one.
    if (!line.product || line.product->id != product.id) {
        line.imeis.clear();
        line.lots.clear();
        line.lotId.reset();
        line.cost.reset();
    }
    line.product = product;
    line.productText = product.nameEn;
    line.warehouses = offered;
    if (!offered.isEmpty()) {
        const bool held = std::any_of(offered.begin(), offered.end(),
                                      [&line](const Warehouse& w) { return line.warehouseId && w.id == *line.warehouseId; });
        if (!held)
            line.warehouseId = offered.first().id;
    }
    line.units = unitOptionsOf(product, unitNames);
    line.unit = line.units.isEmpty() ? std::nullopt : std::optional<UnitOption>(line.units.first());
    if (line.qty() <= 0.0)
        line.qtyText = QStringLiteral("1");
    const double perUnit = product.sellingPrice * line.unitFactor();
    line.priceText = entryNumber(exchangeRate > 0.0 ? perUnit / exchangeRate : perUnit);
    if (const auto rate = defaultTaxRateFor(line.taxText, taxOn(), defaultTaxRate))
        line.taxText = entryNumber(*rate);
    ensureTrailingBlank();
}

void SaleCreateViewState::removeLine(size_t index)
{
    if (index >= lines.size())
        return;
    picker.lineRemoved(lines[index].id);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    ensureTrailingBlank();
}

SaleCreateViewState::Line* SaleCreateViewState::lineById(int id)
{
    for (Line& line : lines) {
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

const SaleCreateViewState::Line* SaleCreateViewState::lineById(int id) const
{
    for (const Line& line : lines) {
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

std::optional<size_t> SaleCreateViewState::indexOf(int id) const
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].id == id)
            return i;
    }
    return std::nullopt;
}

void SaleCreateViewState::clearTaxEntries()
{
    for (Line& line : lines)
        line.taxText.clear();
}

// --- Derived values --------------------------------------------------------------------------

double SaleCreateViewState::subtotal() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.sub();
    return sum + additionalServicesSaleTotal(services);
}

double SaleCreateViewState::discountAmount() const
{
    const double sub = subtotal();
    double value = typedNumber(discountText);
    if (discountIsPercent)
        value = sub * value / 100.0;
    return sub <= 0.0 ? 0.0 : std::clamp(value, 0.0, sub);
}

double SaleCreateViewState::taxTotal() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.taxAmount();
    return sum;
}

double SaleCreateViewState::total() const
{
    return std::max(0.0, subtotal() - discountAmount() + taxTotal());
}

InvoiceTender SaleCreateViewState::tender() const
{
    return InvoiceTender::parse(receivedText.trimmed(), total());
}

double SaleCreateViewState::settled() const
{
    return tender().settled();
}

double SaleCreateViewState::creditDue() const
{
    return tender().credit();
}

double SaleCreateViewState::change() const
{
    return tender().received() - total();
}

double SaleCreateViewState::totalDiscount() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.discAmt();
    return sum + discountAmount();
}

double SaleCreateViewState::totalCogs() const
{
    double sum = 0.0;
    for (const Line& line : lines) {
        if (!line.product)
            continue;
        const double unitCost = line.cost.value_or(line.product->purchasePrice);
        const double base = unitCost * line.qty() * line.unitFactor();
        sum += exchangeRate == 0.0 ? base : base / exchangeRate;
    }
    return sum + additionalServicesCostTotal(services);
}

double SaleCreateViewState::totalProfit() const
{
    return subtotal() - discountAmount() - totalCogs();
}

double SaleCreateViewState::totalQty() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.qty();
    return sum;
}

bool SaleCreateViewState::taxOn() const
{
    return m_taxSettingAtLoad || editHadTax;
}

bool SaleCreateViewState::showTaxUi() const
{
    return (m_env.showTax && m_env.showTax()) || editHadTax;
}

bool SaleCreateViewState::canSeeProfit() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::view, profitModule);
}

int SaleCreateViewState::countedLines() const
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& line) { return line.counts(); }));
}

QString SaleCreateViewState::money(double amount) const
{
    return currencySymbol + twoDecimals(amount);
}

QString SaleCreateViewState::entryNumber(double value)
{
    return entryNumberText(value);
}

double SaleCreateViewState::typedNumber(const QString& text)
{
    return typedEntryNumber(text);
}

// --- Loading ---------------------------------------------------------------------------------

void SaleCreateViewState::load()
{
    const auto db = database();
    const QString tenant = m_env.tenant();
    const bool b2b = loadSettingIsOn(*db, QStringLiteral("b2b_mode"));

    const QString open = QStringLiteral(" AND \"is_deleted\" = 0 AND \"is_blocked\" = 0");
    const QString partyTypes
        = b2b ? QStringLiteral("\"type\" IN ('customer', 'vendor')") : QStringLiteral("\"type\" = 'customer'");
    auto customerRows
        = db->accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND ") + partyTypes + open, .args = {tenant}});
    auto bankRows = db->accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'bank'") + open, .args = {tenant}});
    auto warehouseRows = db->warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}});
    auto productRows
        = db->products().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"is_active\" = 1"),
                                      .args = {tenant},
                                      .orderBy = QStringLiteral("\"name_en\" ASC")});
    const auto taxRow
        = db->posSettings().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = 'default_tax_rate'"),
                                            .args = {tenant},
                                            .orderBy = QStringLiteral("\"id\" ASC"),
                                            .limit = 1});
    QString symbol = QStringLiteral("AFN");
    try {
        if (const auto base = getBaseCurrency(*db, tenant))
            symbol = base->symbol;
    } catch (const std::exception& error) {
        logDebug("Sales", QStringLiteral("base currency not read: ") + QString::fromUtf8(error.what()));
    }
    const auto unitRows = db->units().select();

    customers = QList<Account>(customerRows.begin(), customerRows.end());
    bankAccounts = QList<Account>(bankRows.begin(), bankRows.end());
    warehouses = QList<Warehouse>(warehouseRows.begin(), warehouseRows.end());
    products = QList<Product>(productRows.begin(), productRows.end());
    m_search.reset(products);
    unitNames.clear();
    for (const Unit& unit : unitRows)
        unitNames.insert(unit.id, unit.nameEn);
    defaultTaxRate = taxRow ? typedNumber(taxRow->settingValue.value_or(QString())) : 0.0;
    currencySymbol = symbol;
    m_taxSettingAtLoad = m_env.showTax && m_env.showTax();
    if (walkInName.trimmed().isEmpty())
        walkInName = kv::t(QStringLiteral("walkInCustomer"));
    if (!warehouseId && !warehouses.isEmpty()) {
        const auto preferred = std::find_if(warehouses.begin(), warehouses.end(), [](const Warehouse& w) { return w.isDefault; });
        warehouseId = preferred != warehouses.end() ? preferred->id : warehouses.first().id;
    }
    for (Line& line : lines) {
        if (!line.warehouseId)
            line.warehouseId = warehouseId;
    }
    loaded = true;
    if (isEdit())
        preloadForEdit();
    else if (!walkIn && requestFocus)
        requestFocus(FocusTarget::customerPicker);
}

void SaleCreateViewState::preloadForEdit()
{
    if (!m_invoice)
        return;
    const SalesInvoice& invoice = *m_invoice;
    const auto db = database();
    const QString tenant = m_env.tenant();
    // Item rows carry no line number: table order is the order they were written in.
    const auto items = db->salesInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")});
    QList<ProductImei> imeiRows;
    for (const ProductImei& row : ImeiService(*db, tenant).forReference(invoice.id))
        imeiRows.append(row);
    const std::optional<QString> invoiceWarehouse = invoice.warehouseId ? invoice.warehouseId : warehouseId;

    std::vector<Line> loadedLines;
    QSet<QString> imeisGiven;
    for (const SalesInvoiceItem& item : items) {
        Line line = newLine();
        const auto known
            = std::find_if(products.begin(), products.end(), [&item](const Product& p) { return p.id == item.productId; });
        if (known != products.end()) {
            line.product = *known;
        } else {
            // No longer offered: the line sells the same product id, at no known cost.
            Product substitute;
            substitute.id = item.productId;
            substitute.tenantId = tenant;
            substitute.unit2Factor = 1.0;
            substitute.unit3Factor = 1.0;
            substitute.nameEn = item.nameEn;
            substitute.nameAr = item.nameAr;
            substitute.purchasePrice = 0.0;
            substitute.sellingPrice = item.unitPrice;
            substitute.discountRate = 0.0;
            substitute.quantity = 0.0;
            substitute.lowQuantityThreshold = 5.0;
            substitute.productType = QStringLiteral("finished_goods");
            substitute.trackImei = false;
            substitute.isActive = true;
            substitute.isDeleted = false;
            substitute.createdAt = m_env.now();
            substitute.updatedAt = substitute.createdAt;
            line.product = substitute;
        }
        line.units = unitOptionsOf(*line.product, unitNames);
        auto unit = std::find_if(line.units.begin(), line.units.end(),
                                 [&item](const UnitOption& o) { return item.unitId && o.unitId == item.unitId; });
        if (unit == line.units.end())
            unit = std::find_if(line.units.begin(), line.units.end(),
                                [&item](const UnitOption& o) { return o.factor == item.unitFactor; });
        if (unit != line.units.end())
            line.unit = *unit;
        else if (!line.units.isEmpty())
            line.unit = line.units.first();
        line.warehouses = warehousesFor(item.productId);
        line.warehouseId = item.warehouseId ? item.warehouseId : invoiceWarehouse;
        line.productText = item.nameEn;
        line.qtyText = entryNumber(item.quantity);
        line.priceText = entryNumber(item.unitPrice);
        line.taxText = entryNumber(item.taxPercent);
        // A flat discount is stored as its percentage; where two decimals of that percentage
        // would not give the same amount back, the line takes the amount itself, so a re-save
        // that changes nothing keeps the invoice's totals.
        const double gross = item.quantity * item.unitPrice;
        const QString percentText = entryNumber(item.discountRate);
        const double flat = gross * item.discountRate / 100.0;
        const bool percentHolds = std::abs(gross * typedNumber(percentText) / 100.0 - flat) < 0.000001;
        line.discIsPercent = percentHolds || !(gross > 0.0);
        line.discText = line.discIsPercent ? percentText : entryNumber(flat);
        // Each line gets back the numbers its own item sold; two lines of one product must
        // not both claim every number of the invoice.
        const QStringList numbers = item.imeiNumbers.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& number : numbers) {
            const QString wanted = number.trimmed();
            for (const ProductImei& row : imeiRows) {
                if (row.productId == item.productId && row.imei == wanted && !imeisGiven.contains(row.id)) {
                    imeisGiven.insert(row.id);
                    line.imeis.append(row);
                    break;
                }
            }
        }
        loadedLines.push_back(std::move(line));
    }

    const Currency currency = resolveCurrency(*db, tenant, invoice.currencyId);
    const auto linesOfServices = SaleAdditionalServiceService(*db, tenant).linesOf(invoice.id);
    std::vector<AdditionalServiceEntry> loadedServices;
    QStringList vendorIds;
    for (const SaleAdditionalService& row : linesOfServices) {
        AdditionalServiceEntry entry;
        entry.vendorId = row.vendorId;
        entry.description = row.description;
        entry.qty = row.qty;
        entry.unitName = row.unitName;
        entry.cost = row.cost;
        entry.salePrice = row.salePrice;
        entry.currencyId = row.entryCost ? row.currencyId : invoice.currencyId;
        entry.entryCost = row.entryCost.value_or(row.cost);
        entry.entrySalePrice = row.entrySalePrice.value_or(row.salePrice);
        loadedServices.push_back(std::move(entry));
        if (!vendorIds.contains(row.vendorId))
            vendorIds << row.vendorId;
    }
    QHash<QString, QString> loadedVendorNames;
    for (const QString& vendorIdOfService : vendorIds) {
        if (const auto account = db->accounts().findByKey(vendorIdOfService))
            loadedVendorNames.insert(account->id, account->name);
    }

    // Everything read: the editor takes the invoice in one step.
    date = invoice.invoiceDate;
    customerId = invoice.customerId;
    walkIn = !invoice.customerId.has_value();
    warehouseId = invoiceWarehouse;
    const auto base = getBaseCurrency(*db, tenant);
    const bool isBase = currency.isBase || (base && base->id == currency.id);
    currencyId = isBase ? std::nullopt : std::optional<QString>(currency.id);
    currencySymbol = currency.symbol;
    exchangeRate = invoice.exchangeRateAtInvoice ? *invoice.exchangeRateAtInvoice : (isBase ? 1.0 : currency.exchangeRate);
    if (invoice.paymentMethod == QLatin1String("cash") || invoice.paymentMethod == QLatin1String("bank"))
        paymentMethod = invoice.paymentMethod;
    else
        paymentMethod = invoice.bankAccountId ? QStringLiteral("bank") : QStringLiteral("cash");
    bankAccountId = invoice.bankAccountId;
    receivedText = twoDecimals(invoice.amountPaid);
    discountIsPercent = invoice.discountType == QLatin1String("percent");
    const double discount = discountIsPercent && invoice.subtotal > 0.0 ? invoice.discountAmount / invoice.subtotal * 100.0
                                                                        : invoice.discountAmount;
    discountText = twoDecimals(discount);
    const SaleEditorNoteParts noteParts = splitSaleEditorNotes(invoice.notes.value_or(QString()));
    notes = walkIn ? noteParts.remarks : invoice.notes.value_or(QString());
    if (walkIn && !noteParts.walkInName.isEmpty())
        walkInName = noteParts.walkInName;
    editHadTax = std::any_of(items.begin(), items.end(), [](const SalesInvoiceItem& item) { return item.taxPercent > 0.0; });
    services = std::move(loadedServices);
    for (auto it = loadedVendorNames.begin(); it != loadedVendorNames.end(); ++it)
        vendorNames.insert(it.key(), it.value());
    for (const Line& line : lines)
        picker.lineRemoved(line.id);
    lines = std::move(loadedLines);
    ensureTrailingBlank();
    for (const Line& line : lines) {
        if (line.product)
            refreshLineCost(line.id);
    }
    changedNow();
}

// --- Header actions --------------------------------------------------------------------------

void SaleCreateViewState::chooseWalkIn()
{
    walkIn = true;
    customerId.reset();
    applyCurrency(std::nullopt, std::nullopt);
}

void SaleCreateViewState::chooseCustomerMode()
{
    walkIn = false;
    if (requestFocus)
        requestFocus(FocusTarget::customerPicker);
}

void SaleCreateViewState::chooseCustomer(const std::optional<QString>& id)
{
    customerId = id;
    applyCurrency(std::nullopt, id);
}

std::vector<AdditionalServiceEntry> SaleCreateViewState::servicesAt(double invoiceRate) const
{
    if (services.empty())
        return {};
    const auto db = database();
    const QString tenant = m_env.tenant();
    QHash<QString, double> rates;
    std::vector<AdditionalServiceEntry> converted;
    converted.reserve(services.size());
    for (const AdditionalServiceEntry& entry : services) {
        const QString key = entry.currencyId.value_or(QString());
        if (!rates.contains(key)) {
            const Currency own = resolveCurrency(*db, tenant, entry.currencyId);
            rates.insert(key, own.isBase ? 1.0 : own.exchangeRate);
        }
        converted.push_back(convertAdditionalService(entry, rates.value(key), invoiceRate));
    }
    return converted;
}

bool SaleCreateViewState::reconvertServices()
{
    try {
        services = servicesAt(exchangeRate);
        return true;
    } catch (const std::exception& error) {
        logDebug("Sales", QStringLiteral("services not converted: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

bool SaleCreateViewState::applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer)
{
    // Only the newest change may land; an older one that finishes later is dropped.
    const int ticket = ++m_currencyTicket;
    std::optional<Currency> currency;
    double rate = 1.0;
    std::vector<AdditionalServiceEntry> converted;
    try {
        const auto db = database();
        const QString tenant = m_env.tenant();
        std::optional<QString> target = chosen;
        if (!target && customer)
            target = suggestDefaultCurrencyId(*db, *customer, QStringLiteral("customer"), tenant);
        currency = resolveCurrency(*db, tenant, target);
        const auto base = getBaseCurrency(*db, tenant);
        const bool isBase = currency->isBase || (base && base->id == currency->id);
        if (isBase)
            currency->isBase = true;
        rate = isBase ? 1.0 : currency->exchangeRate;
        // Every service's currency is read before anything changes, so a failure leaves the
        // invoice, its lines and its services in one currency.
        converted = servicesAt(rate);
    } catch (const std::exception&) {
        if (ticket == m_currencyTicket && *m_alive)
            AppNotify::error(kv::t(QStringLiteral("currency")),
                             AppNotify::withoutExceptionPrefix(exceptionText(std::current_exception())));
        return false;
    }
    // The reads above run on the spot; only a newer change or a closed editor drops the answer.
    if (ticket != m_currencyTicket || !*m_alive)
        return false;
    currencyId = currency->isBase ? std::nullopt : std::optional<QString>(currency->id);
    currencySymbol = currency->symbol;
    exchangeRate = rate;
    for (Line& line : lines) {
        if (!line.product)
            continue;
        const double perUnit = line.product->sellingPrice * line.unitFactor();
        line.priceText = entryNumber(exchangeRate == 0.0 ? perUnit : perUnit / exchangeRate);
    }
    services = std::move(converted);
    redraw();
    return true;
}

void SaleCreateViewState::addOrEditService(std::optional<size_t> index)
{
    if (!m_env.editService || (index && *index >= services.size()))
        return;
    const std::optional<AdditionalServiceEntry> existing = index ? std::optional(services[*index]) : std::nullopt;
    const auto alive = m_alive;
    const auto answer = m_env.editService(context, existing, currencyId, currencySymbol, exchangeRate);
    if (!answer || !*alive || !isShown())
        return;
    vendorNames.insert(answer->line.vendorId, answer->vendorName);
    if (index && *index < services.size())
        services[*index] = answer->line;
    else
        services.push_back(answer->line);
    redraw();
    changedNow();
}

void SaleCreateViewState::removeService(size_t index)
{
    if (index >= services.size())
        return;
    services.erase(services.begin() + static_cast<std::ptrdiff_t>(index));
    redraw();
    changedNow();
}

void SaleCreateViewState::openQuickAddCustomer()
{
    if (walkIn)
        return;
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, QStringLiteral("accounts.ledger")))
        return;
    if (!m_env.newAccount)
        return;
    const auto alive = m_alive;
    const auto id = m_env.newAccount(context, QStringLiteral("customer"));
    if (!id || !*alive)
        return;
    std::optional<Account> account;
    try {
        account = database()->accounts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*id, m_env.tenant()}});
    } catch (const std::exception& error) {
        logDebug("Sales", QStringLiteral("the new customer was not read back: ") + QString::fromUtf8(error.what()));
    }
    if (!account)
        return;
    customers.append(*account);
    customerId = account->id;
    applyCurrency(std::nullopt, customerId);
    changedNow();
}

// --- Save ------------------------------------------------------------------------------------

void SaleCreateViewState::warn(const QString& title) const
{
    AppNotify::warning(title);
}

SalesInvoiceRequest SaleCreateViewState::saleRequest() const
{
    SalesInvoiceRequest request;
    request.lines = lineInputs();
    request.additionalServices = services;
    request.customerId = walkIn ? std::nullopt : customerId;
    request.warehouseId = warehouseId;
    request.currencyId = currencyId;
    request.invoiceDate = date;
    request.subtotal = subtotal();
    request.discountAmount = discountAmount();
    request.taxAmount = taxTotal();
    request.total = total();
    request.discountIsPercentage = discountIsPercent;
    request.amountPaid = settled();
    request.paymentMethod = paymentMethodFor(paymentMethod, request.amountPaid, request.total);
    request.bankAccountId = bankAccountId;
    request.notes = storedNotes();
    request.soldByUserId = std::optional<QString>(m_env.user());
    return request;
}

std::vector<SaleLineInput> SaleCreateViewState::lineInputs() const
{
    std::vector<SaleLineInput> inputs;
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        SaleLineInput input;
        input.productId = line.product->id;
        input.nameEn = line.product->nameEn;
        input.nameAr = line.product->nameAr;
        input.qty = line.qty();
        input.unitFactor = line.unitFactor();
        input.baseQty = input.qty * input.unitFactor;
        input.unitPrice = line.price();
        input.unitId = line.unit ? line.unit->unitId : std::nullopt;
        const double gross = line.gross();
        input.discountRate = gross > 0.0 ? line.discAmt() / gross * 100.0 : 0.0;
        input.taxPercent = line.taxPercent();
        input.taxAmount = line.taxAmount();
        input.lineTotal = line.amount();
        input.warehouseId = line.warehouseId;
        input.cost = line.product->purchasePrice;
        input.lotId = line.lotId;
        for (const ProductImei& imei : line.imeis) {
            input.imeiIds << imei.id;
            input.imeiNumbers << imei.imei;
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

std::optional<QString> SaleCreateViewState::storedNotes() const
{
    return saleEditorNotes(walkIn ? walkInName.trimmed() : QString(), notes.trimmed());
}

void SaleCreateViewState::showSuccess(const QString& number, const Currency& currency) const
{
    const double paid = settled();
    const double sum = total();
    const QString status = paymentStatusFor(paid, sum);
    const QString method = paymentMethodFor(paymentMethod, paid, sum);
    QStringList details;
    details << kv::t(QStringLiteral("total")) + QStringLiteral("  ") + money(sum);
    if (!currency.isBase && currency.exchangeRate != 1.0) {
        QString baseSymbol;
        try {
            if (const auto base = getBaseCurrency(*database(), m_env.tenant()))
                baseSymbol = base->symbol;
        } catch (const std::exception&) {
            // Without a readable base the line still shows the converted amount.
        }
        details << QStringLiteral("≈ ") + baseSymbol + twoDecimals(sum * currency.exchangeRate) + QStringLiteral(" @ ")
                + QString::number(currency.exchangeRate, 'f', 4);
    }
    if (status == QLatin1String("paid"))
        details << kv::t(QStringLiteral("paidInFull"));
    else if (status == QLatin1String("partial"))
        details << kv::t(QStringLiteral("partialPaidOfTotal"),
                         {{QStringLiteral("paid"), money(paid)}, {QStringLiteral("total"), money(sum)}});
    else
        details << kv::t(QStringLiteral("unpaid"));
    details << kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QString::number(countedLines())}})
            + QStringLiteral(" · ") + kv::t(method);

    AppNotifyOptions options;
    options.message = kv::t(QStringLiteral("invoiceWithNumber"), {{QStringLiteral("number"), number}});
    options.details = details;
    AppNotify::success(kv::t(isEdit() ? QStringLiteral("saleUpdated") : QStringLiteral("saleRecorded")), options);
}

SaleCreateViewState::CheckoutResult SaleCreateViewState::checkout()
{
    const PermAction action = isEdit() ? PermAction::edit : PermAction::add;
    if (!m_env.permissions || !guardPermission(*m_env.permissions, action, salesModule))
        return CheckoutResult::refused;
    if (countedLines() == 0 && services.empty()) {
        warn(kv::t(QStringLiteral("addAtLeastOneProductQty")));
        return CheckoutResult::refused;
    }
    if (creditDue() > 0.0) {
        if (walkIn) {
            warn(kv::t(QStringLiteral("walkInNeedsAmountReceived")));
            if (requestFocus)
                requestFocus(FocusTarget::amountReceived);
            return CheckoutResult::refused;
        }
        if (!customerId) {
            warn(kv::t(QStringLiteral("selectCustomer")) + QStringLiteral(" — ") + money(creditDue())
                 + QStringLiteral(" would be left on credit"));
            return CheckoutResult::refused;
        }
    }
    if (paymentMethod == QLatin1String("bank") && settled() > 0.0 && (!bankAccountId || bankAccountId->isEmpty())) {
        warn(kv::t(QStringLiteral("selectBankAccount")));
        return CheckoutResult::refused;
    }

    saving = true;
    changedNow();
    const auto alive = m_alive;
    const QString failureTitle = kv::t(isEdit() ? QStringLiteral("couldNotUpdateSale") : QStringLiteral("couldNotRecordSale"));
    SaleResult result;
    Currency currency;
    try {
        const auto db = database();
        const QString tenant = m_env.tenant();
        currency = resolveCurrency(*db, tenant, currencyId);
        const SalesInvoiceRequest request = saleRequest();
        if (isEdit())
            result = updateSalesInvoice(*db, tenant, m_invoice->id, request, std::optional<QString>(m_env.user()));
        else
            result = createSalesInvoice(*db, tenant, request);
    } catch (const CreditLimitExceededException& refusal) {
        if (!*alive)
            return CheckoutResult::failed;
        saving = false;
        changedNow();
        const CreditLimitViolation violation = refusal.violation();
        if (m_env.showCreditLimit)
            m_env.showCreditLimit(context, violation);
        return CheckoutResult::failed;
    } catch (const std::exception&) {
        if (!*alive)
            return CheckoutResult::failed;
        saving = false;
        changedNow();
        AppNotify::error(failureTitle, AppNotify::withoutExceptionPrefix(exceptionText(std::current_exception())));
        return CheckoutResult::failed;
    }

    m_env.push();
    if (!*alive)
        return CheckoutResult::saved;
    showSuccess(result.invoiceNumber, currency);
    savedNumber = result.invoiceNumber;
    savedId = result.id;
    changedNow();
    openPrintPreview();
    if (*alive && onSaved)
        onSaved(result.id);
    return CheckoutResult::saved;
}

// --- Draft print -----------------------------------------------------------------------------

QString SaleCreateViewState::draftCustomerName() const
{
    const QString fallback = kv::t(QStringLiteral("walkInCustomer"));
    if (walkIn) {
        const QString name = walkInName.trimmed();
        return name.isEmpty() ? fallback : name;
    }
    for (const Account& account : customers) {
        if (customerId && account.id == *customerId)
            return account.name;
    }
    return fallback;
}

InvoiceDocInput SaleCreateViewState::draftDocInput(const PageFormat& format, const QString& languageCode) const
{
    InvoiceDocInput input;
    input.ref = m_env.printRef ? m_env.printRef() : InvoicePrintRef{};
    if (!input.ref.db)
        input.ref.db = database();
    if (input.ref.tenantId.isEmpty())
        input.ref.tenantId = m_env.tenant();
    if (!input.ref.userId)
        input.ref.userId = m_env.user();
    AppDatabase& db = input.ref.database();
    const QString tenant = m_env.tenant();

    QList<const Line*> counted;
    QList<std::optional<QString>> productIds;
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        counted << &line;
        productIds << line.product->id;
    }
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);

    const Account* account = nullptr;
    if (!walkIn) {
        for (const Account& candidate : customers) {
            if (customerId && candidate.id == *customerId) {
                account = &candidate;
                break;
            }
        }
    }
    if (account) {
        PreviousBalanceRequest request;
        request.cutOff = m_invoice ? std::optional<QDateTime>(m_invoice->createdAt) : std::nullopt;
        request.currencyId = currencyId;
        request.accountId = account->id;
        request.partyType = QStringLiteral("customer");
        request.excludedDocumentId = m_invoice ? std::optional<QString>(m_invoice->id) : savedId;
        request.tenantId = tenant;
        input.previousBalance = loadPreviousBalance(db, request);
        input.partyAddress = account->address;
        input.partyPhone = account->phone;
    }

    for (const Line* line : counted) {
        const Product& product = *line->product;
        const auto known = extras.product(product.id);
        InvoiceDocLine doc;
        doc.name = product.nameEn;
        doc.quantity = line->qty();
        doc.rate = line->price();
        doc.total = line->amount();
        if (line->unit && line->unit->unitId)
            doc.unit = line->unit->name;
        else
            doc.unit = extras.unitName(known ? known->unitId : product.unitId);
        const auto brandId = known ? known->brandId : product.brandId;
        if (brandId && extras.brandNames.contains(*brandId))
            doc.brand = extras.brandNames.value(*brandId);
        const QString generic = (known ? known->nameAr : product.nameAr).value_or(QString()).trimmed();
        if (!generic.isEmpty())
            doc.genericName = generic;
        const InventoryLot* lot = nullptr;
        for (const InventoryLot& candidate : line->lots) {
            if (line->lotId && candidate.id == *line->lotId)
                lot = &candidate;
        }
        if (lot)
            doc.batch = lot->batchNumber;
        doc.expiry = lot && lot->expiryDate ? lot->expiryDate : (known ? known->expiryDate : product.expiryDate);
        doc.custom1 = known ? known->customField1 : product.customField1;
        doc.custom2 = known ? known->customField2 : product.customField2;
        doc.custom3 = known ? known->customField3 : product.customField3;
        doc.taxAmount = line->taxAmount();
        doc.taxPercent = line->taxPercent();
        for (const ProductImei& imei : line->imeis)
            doc.imeis << imei.imei;
        doc.unitBreakdown = extras.unitBreakdownOf(product.id, line->baseQty());
        input.lines << doc;
    }
    for (const AdditionalServiceEntry& entry : services) {
        InvoiceDocLine doc;
        doc.name = entry.description;
        doc.quantity = entry.qty;
        doc.rate = entry.salePrice;
        doc.total = entry.qty * entry.salePrice;
        doc.unit = entry.unitName;
        input.lines << doc;
    }

    input.amountPaid = settled();
    input.currencyId = currencyId;
    input.discount = discountAmount();
    input.invoiceDate = date;
    input.invoiceNumber = savedNumber.value_or(QString());
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Customer");
    input.partyLabelKey = QStringLiteral("customer");
    input.partyName = draftCustomerName();
    input.paymentStatus = paymentStatusFor(settled(), total());
    input.subtotal = subtotal();
    input.tax = taxTotal();
    input.title = QStringLiteral("Sales Invoice");
    input.titleKey = QStringLiteral("salesInvoice");
    input.total = total();
    input.userName = loadInvoiceUserName(input.ref, std::nullopt);
    input.isDraft = !savedNumber.has_value();
    return input;
}

QByteArray SaleCreateViewState::buildDraftPdf(const PageFormat& format, const QString& languageCode) const
{
    return buildInvoiceDocPdf(draftDocInput(format, languageCode));
}

void SaleCreateViewState::openPrintPreview()
{
    const auto alive = m_alive;
    try {
        if (!m_env.openPreview)
            throw std::runtime_error("The print preview is not available.");
        SalePreviewRequest request;
        request.build = [this, alive](const PageFormat& format, const QString& language) {
            if (!*alive)
                throw std::runtime_error("The sale editor was closed.");
            return buildDraftPdf(format, language);
        };
        request.fileName = QStringLiteral("Sale_Preview.pdf");
        request.shareText = kv::t(QStringLiteral("invoicePreview"));
        request.title = kv::t(QStringLiteral("printPreview"));
        request.pageFormats = invoicePageFormats();
        m_env.openPreview(context, request);
    } catch (const std::exception&) {
        if (*alive)
            AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview")),
                             AppNotify::withoutExceptionPrefix(exceptionText(std::current_exception())));
    }
}
