/*
 * Holds the entries of one sales invoice, derives its figures from them, and turns them into a
 * save request or a printable document. load() reads the lists and, for an edit, fills the entries
 * from the stored invoice. Lines keep their numbers as typed text, and the figures are worked out
 * from that text on request. Product prices and costs are in base currency and are divided by
 * exchangeRate to reach the invoice currency, so a currency change reprices lines and services
 * together. On saving, entriesReady() checks the entries, saveDocument() writes them, and
 * afterSave() records the number and id that the print preview then uses.
 */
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

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString profitModule = QStringLiteral("reports.profitLoss");

// Called while the constructor initialises its base class, which happens before the members take
// environment and invoice by move, so both can still be read here.
DocumentEditorSetup saleSetup(const SalesEnvironment& environment, bool editing)
{
    DocumentEditorSetup setup = documentEditorSetup(environment, editing);
    setup.notices = appDocumentEditorNotices();
    setup.partyType = QStringLiteral("customer");
    setup.module = QStringLiteral("sales.invoices");
    setup.logTag = "Sales";
    setup.documentTitle = QStringLiteral("Sales Invoice");
    setup.documentTitleKey = QStringLiteral("salesInvoice");
    setup.partyLabel = QStringLiteral("Customer");
    setup.partyLabelKey = QStringLiteral("customer");
    setup.closedText = QStringLiteral("The sale editor was closed.");
    return setup;
}

} // namespace

// --- Line ------------------------------------------------------------------------------------

double SaleEditorLine::qty() const
{
    return typedEntryNumber(qtyText);
}

double SaleEditorLine::price() const
{
    return typedEntryNumber(priceText);
}

// The raw entry, whose meaning hangs on discIsPercent: 10 is either ten percent or an amount of
// 10. Calculations should use discAmt(), which takes that switch into account.
double SaleEditorLine::discVal() const
{
    return typedEntryNumber(discText);
}

double SaleEditorLine::taxPercent() const
{
    return typedEntryNumber(taxText);
}

double SaleEditorLine::gross() const
{
    return qty() * price();
}

// The amount taken off this line, in invoice currency. EntryLineFigures gets the same five entries
// here as in sub(), so the two figures come from one reading of the line and cannot follow
// different rules.
double SaleEditorLine::discAmt() const
{
    return EntryLineFigures::read(qtyText, priceText, discText, discIsPercent, taxText).discAmt();
}

double SaleEditorLine::sub() const
{
    return EntryLineFigures::read(qtyText, priceText, discText, discIsPercent, taxText).sub();
}

// Tax is charged on the discounted value. With sub() at 90 and a rate of 15 this gives 13.5, and
// amount() then returns 103.5.
double SaleEditorLine::taxAmount() const
{
    return sub() * taxPercent() / 100.0;
}

double SaleEditorLine::amount() const
{
    return sub() + taxAmount();
}

// How many base units one selling unit holds. A line without a unit, or with a factor of zero or
// less, falls back to 1, so prices, costs and quantities multiplied by it are never wiped out or
// turned negative.
double SaleEditorLine::unitFactor() const
{
    return unit && unit->factor > 0.0 ? unit->factor : 1.0;
}

// The quantity in base units: 2 boxes with a factor of 12 give 24.
double SaleEditorLine::baseQty() const
{
    return qty() * unitFactor();
}

// Decides whether a line is part of the sale. lineInputs() leaves out the others, so the blank row
// at the end of the grid never reaches the saved invoice.
bool SaleEditorLine::counts() const
{
    return product.has_value() && qty() > 0.0;
}

// --- State -----------------------------------------------------------------------------------

SaleCreateViewState::SaleCreateViewState(SalesEnvironment environment, std::optional<SalesInvoice> invoice)
    : DocumentEditorLines(saleSetup(environment, invoice.has_value()))
    , m_env(std::move(environment))
    , m_invoice(std::move(invoice))
{
    // Runs in the constructor body, once the base and all members exist, so whatever gets
    // connected here can already reach them.
    wirePicker();
}

SaleCreateViewState::~SaleCreateViewState() = default;

// Puts a product on a line and resets what depends on it: units, price, and if needed the
// warehouse, quantity and tax rate. The price is overwritten even when the same product is chosen
// again. An index past the end is ignored.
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
        // A warehouse already chosen for the line is kept as long as the new product is offered
        // there; otherwise the first one offered is taken. With an empty list the old choice
        // stays.
        const bool held = std::any_of(offered.begin(), offered.end(),
                                      [&line](const Warehouse& w) { return line.warehouseId && w.id == *line.warehouseId; });
        if (!held)
            line.warehouseId = offered.first().id;
    }
    line.units = unitOptionsOf(product, unitNames);
    // The first option is the preselected unit. It must be set before the price below, which is
    // multiplied by its factor.
    line.unit = line.units.isEmpty() ? std::nullopt : std::optional<UnitOption>(line.units.first());
    if (line.qty() <= 0.0)
        line.qtyText = QStringLiteral("1");
    // The selling price is per base unit in base currency. At a price of 100, a factor of 12 and a
    // rate of 4, the line gets 1200 / 4 = 300. A rate of zero or less leaves the base amount
    // undivided.
    const double perUnit = product.sellingPrice * line.unitFactor();
    line.priceText = entryNumber(exchangeRate > 0.0 ? perUnit / exchangeRate : perUnit);
    // The current tax entry is passed in, and the line's tax changes only when a rate comes back;
    // without one, what was typed stays.
    if (const auto rate = defaultTaxRateFor(line.taxText, taxOn(), defaultTaxRate))
        line.taxText = entryNumber(*rate);
    // Kept last because line is a reference into lines, and adding an element there may move the
    // others; line must not be used after this call.
    ensureTrailingBlank();
}

void SaleCreateViewState::clearTaxEntries()
{
    for (Line& line : lines)
        line.taxText.clear();
}

// --- Derived values --------------------------------------------------------------------------

double SaleCreateViewState::subtotal() const
{
    return linesSubtotal() + additionalServicesSaleTotal(services);
}

// Line discounts and the invoice-level discount together. totalProfit() subtracts only
// discountAmount(), so this sum must not be put in its place there.
double SaleCreateViewState::totalDiscount() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.discAmt();
    return sum + discountAmount();
}

// What the goods and services cost, in invoice currency. A line with a product but no quantity
// adds nothing, since its cost is multiplied by zero.
double SaleCreateViewState::totalCogs() const
{
    double sum = 0.0;
    for (const Line& line : lines) {
        if (!line.product)
            continue;
        // A cost found for this very line wins; until there is one, the product's purchase price
        // stands in.
        const double unitCost = line.cost.value_or(line.product->purchasePrice);
        // Unit cost is per base unit, hence the factor: a cost of 30, quantity 2 and factor 12
        // make 720 in base currency, or 180 at a rate of 4.
        const double base = unitCost * line.qty() * line.unitFactor();
        // A zero rate would divide to infinity, so the base amount is used as it is.
        sum += exchangeRate == 0.0 ? base : base / exchangeRate;
    }
    return sum + additionalServicesCostTotal(services);
}

// Tax is left out, as it is not income. A subtotal of 500 with a discount of 20 and costs of 300
// gives 180.
double SaleCreateViewState::totalProfit() const
{
    return subtotal() - discountAmount() - totalCogs();
}

// Adds quantities in whatever unit each line uses, without the factor: 2 boxes and 3 pieces count
// as 5. It is a figure for display, not a stock quantity.
double SaleCreateViewState::totalQty() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.qty();
    return sum;
}

// Uses the setting as it was when load() ran, so switching it while the editor is open does not
// change how this invoice is taxed. An edited invoice that already carried tax keeps it even with
// the setting off.
bool SaleCreateViewState::taxOn() const
{
    return m_taxSettingAtLoad || editHadTax;
}

// Unlike taxOn(), this asks for the setting on each call, so the tax fields can follow a switch
// made while the editor is open.
bool SaleCreateViewState::showTaxUi() const
{
    return (m_env.showTax && m_env.showTax()) || editHadTax;
}

// Without a permission object the answer is no, so profit stays hidden until rights are known.
bool SaleCreateViewState::canSeeProfit() const
{
    return m_env.permissions && can(*m_env.permissions, PermAction::view, profitModule);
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
    const auto unitRows = db->units().select();
    loadLists(*db);
    // The names must be in place before preloadForEdit(), which builds each line's unit options
    // from them. Clearing first keeps a repeated load from holding on to units that are gone.
    unitNames.clear();
    for (const Unit& unit : unitRows)
        unitNames.insert(unit.id, unit.nameEn);
    m_taxSettingAtLoad = m_env.showTax && m_env.showTax();
    // Only a default: a name already typed is kept, and preloadForEdit() replaces it when the
    // stored notes carry one.
    if (walkInName.trimmed().isEmpty())
        walkInName = kv::t(QStringLiteral("walkInCustomer"));
    if (isEdit())
        preloadForEdit();
    else if (!walkIn && requestFocus)
        requestFocus(FocusTarget::customerPicker);
}

// Fills the editor from the stored invoice in two phases. All rows are first read into local
// variables, and only then are the members assigned, so a read that throws in the first phase
// leaves the entries as they were.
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
    // An invoice stored without a warehouse falls back to the one the editor has already chosen;
    // lines without their own warehouse take the result.
    const std::optional<QString> invoiceWarehouse = invoice.warehouseId ? invoice.warehouseId : warehouseId;

    std::vector<Line> loadedLines;
    QSet<QString> imeisGiven;
    for (const SalesInvoiceItem& item : items) {
        Line line = newLine();
        line.product = offeredProduct(item.productId);
        if (!line.product) {
            // The line sells the same product id, at no known cost.
            line.product = standInProduct(item.productId, item.nameEn, item.nameAr);
            line.product->unit2Factor = 1.0;
            line.product->unit3Factor = 1.0;
            line.product->sellingPrice = item.unitPrice;
        }
        line.units = unitOptionsOf(*line.product, unitNames);
        line.unit = itemUnit(line.units, item.unitId, item.unitFactor);
        line.warehouses = warehousesFor(item.productId);
        // The warehouse stored with the item goes before the invoice's, as lines of one invoice
        // can sell from different places.
        line.warehouseId = item.warehouseId ? item.warehouseId : invoiceWarehouse;
        // Shows the name the item was sold under, which may differ from the product's present
        // name.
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
        // With a gross of 300 and a discount of 100, the stored rate is 33.333…; its text 33.33
        // gives back 99.99, so the line takes the flat 100. A rate of exactly 25 gives back 75 and
        // stays a percentage.
        const bool percentHolds = std::abs(gross * typedNumber(percentText) / 100.0 - flat) < 0.000001;
        // A line worth nothing has no amount to compare or restore, so it keeps the percentage.
        line.discIsPercent = percentHolds || !(gross > 0.0);
        line.discText = line.discIsPercent ? percentText : entryNumber(flat);
        // Each line gets back the numbers its own item sold; two lines of one product must
        // not both claim every number of the invoice.
        const QStringList numbers = item.imeiNumbers.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& number : numbers) {
            const QString wanted = number.trimmed();
            for (const ProductImei& row : imeiRows) {
                // Product and number must both match, and the row must still be unclaimed. If two
                // lines of one product hold "111" and "222", each gets just its own row back.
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
        // A service without an entry cost has no amounts of its own currency, so its cost and sale
        // price are taken as entered in the invoice's currency. Currency and amounts must fall
        // back together, or a later conversion would use the wrong rate.
        entry.currencyId = row.entryCost ? row.currencyId : invoice.currencyId;
        entry.entryCost = row.entryCost.value_or(row.cost);
        entry.entrySalePrice = row.entrySalePrice.value_or(row.salePrice);
        loadedServices.push_back(std::move(entry));
        // Each vendor is collected once, so a vendor behind several services is looked up a single
        // time.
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
    // No customer on the stored invoice is what marks a walk-in sale. This has to be settled
    // before the notes are split below.
    walkIn = !invoice.customerId.has_value();
    warehouseId = invoiceWarehouse;
    const auto base = getBaseCurrency(*db, tenant);
    // A currency counts as base by its own flag or by matching the tenant's base currency id. The
    // editor stands for base with an empty currencyId.
    const bool isBase = currency.isBase || (base && base->id == currency.id);
    currencyId = isBase ? std::nullopt : std::optional<QString>(currency.id);
    currencySymbol = currency.symbol;
    // The rate stored with the invoice comes first, so opening an old invoice does not reprice it
    // at today's rate. Only an invoice without one takes 1 for base or the currency's present
    // rate.
    exchangeRate = invoice.exchangeRateAtInvoice ? *invoice.exchangeRateAtInvoice : (isBase ? 1.0 : currency.exchangeRate);
    takeStoredPayment(invoice.paymentMethod, invoice.bankAccountId, invoice.amountPaid, invoice.discountType,
                      invoice.discountAmount, invoice.subtotal);
    const SaleEditorNoteParts noteParts = splitSaleEditorNotes(invoice.notes.value_or(QString()));
    // A walk-in's name is kept inside the notes, so it is split off here and storedNotes() joins
    // it again on saving. For a customer the notes are shown whole.
    notes = walkIn ? noteParts.remarks : invoice.notes.value_or(QString());
    if (walkIn && !noteParts.walkInName.isEmpty())
        walkInName = noteParts.walkInName;
    // One taxed item is enough to keep tax switched on for the entire edit; see taxOn().
    editHadTax = std::any_of(items.begin(), items.end(), [](const SalesInvoiceItem& item) { return item.taxPercent > 0.0; });
    services = std::move(loadedServices);
    for (auto it = loadedVendorNames.begin(); it != loadedVendorNames.end(); ++it)
        vendorNames.insert(it.key(), it.value());
    replaceLines(std::move(loadedLines));
    // Costs are looked up after replaceLines() because refreshLineCost() is given a line id, and
    // the line must be in the editor to be found by it.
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

// Only switches the mode and moves the focus. Currency and prices stay as they are until
// chooseCustomer() is called.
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

// Returns converted copies and leaves the services member untouched, so a caller can drop the
// result if anything fails. An empty list returns before the database is opened.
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
        // Each currency is read once per call, however many services use it. Entries without a
        // currency share the empty key.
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
    // The assignment happens only after servicesAt() has returned, so when it throws, the services
    // keep their former amounts and the caller gets false.
    try {
        services = servicesAt(exchangeRate);
        return true;
    } catch (const std::exception& error) {
        logDebug("Sales", QStringLiteral("services not converted: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

// Moves the whole invoice to another currency and returns whether that happened. Prices typed by
// hand are lost, because each line with a product is priced again from the product's selling
// price.
bool SaleCreateViewState::applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer)
{
    // Only the newest change may land; an older one that finishes later is dropped.
    const int ticket = ++m_currencyTicket;
    std::optional<Currency> currency;
    double newRate = 1.0;
    std::vector<AdditionalServiceEntry> converted;
    try {
        const auto db = database();
        currency = currencyFor(*db, chosen, customer);
        const auto base = getBaseCurrency(*db, m_env.tenant());
        const bool isBase = currency->isBase || (base && base->id == currency->id);
        // A currency recognised as base only by its id is flagged too, so that the flag and the
        // rate of 1 agree in what takeCurrency() receives.
        if (isBase)
            currency->isBase = true;
        newRate = isBase ? 1.0 : currency->exchangeRate;
        // Every service's currency is read before anything changes, so a failure leaves the
        // invoice, its lines and its services in one currency.
        converted = servicesAt(newRate);
    } catch (const std::exception&) {
        // An outdated change or a closed editor fails silently; only the newest one reports its
        // error.
        if (ticket == m_currencyTicket && *m_alive)
            notices().error(kv::t(QStringLiteral("currency")), exceptionText(std::current_exception()));
        return false;
    }
    // The reads above run on the spot; only a newer change or a closed editor drops the answer.
    if (ticket != m_currencyTicket || !*m_alive)
        return false;
    // Must come before the loop, which divides by the invoice's exchangeRate and would otherwise
    // price the lines at the former rate.
    takeCurrency(*currency);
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

// Asks for one service and stores the answer: with an index it replaces that entry, without one it
// adds a new entry. An index out of range is ignored.
void SaleCreateViewState::addOrEditService(std::optional<size_t> index)
{
    if (!m_env.editService || (index && *index >= services.size()))
        return;
    const std::optional<AdditionalServiceEntry> existing = index ? std::optional(services[*index]) : std::nullopt;
    // The editor may be destroyed while the dialog is open. This copy of the flag outlives it, so
    // it can be tested without touching any member.
    const auto alive = m_alive;
    const auto answer = m_env.editService(context, existing, currencyId, currencySymbol, exchangeRate);
    // The order matters: isShown() uses this object, so it may only be called once alive has
    // confirmed that the object still exists.
    if (!answer || !*alive || !isShown())
        return;
    vendorNames.insert(answer->line.vendorId, answer->vendorName);
    // The index is checked again because the list may have shrunk while the dialog was open; the
    // answer is then added at the end.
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

// A walk-in sale has no customer account to add, so the call does nothing in that mode.
void SaleCreateViewState::openQuickAddCustomer()
{
    if (!walkIn)
        openQuickAddParty();
}

// --- Save ------------------------------------------------------------------------------------

SalesInvoiceRequest SaleCreateViewState::saleRequest() const
{
    SalesInvoiceRequest request;
    request.lines = lineInputs();
    request.additionalServices = services;
    // In walk-in mode a customer id still held by the state is not sent.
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
    // Reads the paid amount and the total back from the request, so both have to be filled in
    // above this line.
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
        // The same product as SaleEditorLine::baseQty(): 2 × 12 gives 24 base units.
        input.baseQty = input.qty * input.unitFactor;
        input.unitPrice = line.price();
        input.unitId = line.unit ? line.unit->unitId : std::nullopt;
        const double gross = line.gross();
        // Both kinds of discount are sent as a percentage: a flat 50 on a gross of 200 becomes 25.
        // A gross of zero would divide by zero, so the rate is 0. preloadForEdit() turns the
        // percentage back into an amount where rounding would lose something.
        input.discountRate = gross > 0.0 ? line.discAmt() / gross * 100.0 : 0.0;
        input.taxPercent = line.taxPercent();
        input.taxAmount = line.taxAmount();
        input.lineTotal = line.amount();
        input.warehouseId = line.warehouseId;
        input.cost = line.product->purchasePrice;
        input.lotId = line.lotId;
        for (const ProductImei& imei : line.imeis) {
            // Ids and numbers are added in pairs, so the same position in both lists means the
            // same device.
            input.imeiIds << imei.id;
            input.imeiNumbers << imei.imei;
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// Joins what preloadForEdit() takes apart with splitSaleEditorNotes(); a change to one side of
// that format needs the other. Only a walk-in passes a name.
std::optional<QString> SaleCreateViewState::storedNotes() const
{
    return saleEditorNotes(walkIn ? walkInName.trimmed() : QString(), notes.trimmed());
}

void SaleCreateViewState::showSuccess(const QString& number, const Currency& currency) const
{
    const QString method = paymentMethodFor(paymentMethod, settled(), total());
    std::optional<double> convertedAt;
    QString baseSymbol;
    // The rate is handed on only where converting would change the amount; for base currency or a
    // rate of 1 it stays empty.
    if (!currency.isBase && currency.exchangeRate != 1.0) {
        convertedAt = currency.exchangeRate;
        try {
            if (const auto base = getBaseCurrency(*database(), m_env.tenant()))
                baseSymbol = base->symbol;
        } catch (const std::exception&) {
            // Without a readable base the line still shows the converted amount.
        }
    }
    const QString items = kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QString::number(countedLines())}})
        + QStringLiteral(" · ") + kv::t(method);
    tellSaved(kv::t(isEdit() ? QStringLiteral("saleUpdated") : QStringLiteral("saleRecorded")), number, baseSymbol, convertedAt,
              {items});
}

// Checks the entries before a save and warns about the first problem found. Services alone are
// enough for an invoice. An unpaid rest is allowed only with a customer chosen, since someone has
// to owe it.
bool SaleCreateViewState::entriesReady()
{
    if (countedLines() == 0 && services.empty()) {
        notices().warning(kv::t(QStringLiteral("addAtLeastOneProductQty")));
        return false;
    }
    if (creditDue() > 0.0) {
        if (walkIn) {
            notices().warning(kv::t(QStringLiteral("walkInNeedsAmountReceived")));
            if (requestFocus)
                requestFocus(FocusTarget::amountReceived);
            return false;
        }
        if (!customerId) {
            notices().warning(kv::t(QStringLiteral("selectCustomer")) + QStringLiteral(" — ") + money(creditDue())
                              + QStringLiteral(" would be left on credit"));
            return false;
        }
    }
    return true;
}

SaleCreateViewState::SavedDocument SaleCreateViewState::saveDocument(AppDatabase& db, const Currency&)
{
    const QString tenant = m_env.tenant();
    const SalesInvoiceRequest request = saleRequest();
    const SaleResult result = isEdit()
        ? updateSalesInvoice(db, tenant, m_invoice->id, request, std::optional<QString>(m_env.user()))
        : createSalesInvoice(db, tenant, request);
    return {result.id, result.invoiceNumber};
}

// Rethrows the stored error to sort it by type. A breached credit limit goes to its own display
// with the details of the violation; other standard exceptions become a plain error notice.
void SaleCreateViewState::tellSaveFailed(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CreditLimitExceededException& refusal) {
        const CreditLimitViolation violation = refusal.violation();
        if (m_env.showCreditLimit)
            m_env.showCreditLimit(context, violation);
    } catch (const std::exception&) {
        notices().error(kv::t(isEdit() ? QStringLiteral("couldNotUpdateSale") : QStringLiteral("couldNotRecordSale")),
                        exceptionText(error));
    }
}

void SaleCreateViewState::afterSave(const SavedDocument& saved, const Currency& currency)
{
    showSuccess(saved.number, currency);
    // Number and id must be stored before the preview opens, because draftDocInput() reads them:
    // with a number set, the document is printed as the saved invoice and no longer as a draft.
    savedNumber = saved.number;
    savedId = saved.id;
    changedNow();
    openPrintPreview();
}

// --- Draft print -----------------------------------------------------------------------------

QString SaleCreateViewState::draftCustomerName() const
{
    const QString fallback = kv::t(QStringLiteral("walkInCustomer"));
    if (walkIn) {
        const QString name = walkInName.trimmed();
        return name.isEmpty() ? fallback : name;
    }
    // A customer id that is not in the loaded list ends at the walk-in fallback, so the document
    // always has some name on it.
    for (const Account& account : customers) {
        if (customerId && account.id == *customerId)
            return account.name;
    }
    return fallback;
}

// Builds the printed document from the entries on screen, so it works before a save as well as
// after it. An edit keeps the stored invoice's id and creation time; a new sale has an id only
// once it was saved.
InvoiceDocInput SaleCreateViewState::draftDocInput(const PageFormat& format, const QString& languageCode) const
{
    InvoiceDocInput input = draftFrame(format, languageCode, walkIn ? nullptr : chosenParty(),
                                       m_invoice ? std::optional<QDateTime>(m_invoice->createdAt) : std::nullopt,
                                       m_invoice ? std::optional<QString>(m_invoice->id) : savedId);
    const QList<const Line*> counted = printedLines();
    const InvoiceLineExtras extras = printedExtras(input.ref.database());

    for (const Line* line : counted) {
        const Product& product = *line->product;
        // The product details read for printing are preferred over the line's own copy, which
        // serves when none were found.
        const auto known = extras.product(product.id);
        InvoiceDocLine doc;
        doc.name = product.nameEn;
        doc.quantity = line->qty();
        doc.rate = line->price();
        doc.total = line->amount();
        // A chosen unit with an id prints its own name; otherwise the name of the product's unit
        // is looked up.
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
        // The lot's expiry date wins over the product's, as it describes the goods actually handed
        // over. Without a lot, or with an undated one, the product's date is used.
        doc.expiry = lot && lot->expiryDate ? lot->expiryDate : (known ? known->expiryDate : product.expiryDate);
        doc.custom1 = known ? known->customField1 : product.customField1;
        doc.custom2 = known ? known->customField2 : product.customField2;
        doc.custom3 = known ? known->customField3 : product.customField3;
        doc.taxAmount = line->taxAmount();
        doc.taxPercent = line->taxPercent();
        for (const ProductImei& imei : line->imeis)
            doc.imeis << imei.imei;
        // Takes base units, not the typed quantity, because the breakdown is worked out from the
        // product and not from the unit chosen on this line.
        doc.unitBreakdown = extras.unitBreakdownOf(product.id, line->baseQty());
        input.lines << doc;
    }
    // Services follow the products as ordinary lines, at their sale price only; cost and vendor
    // are not passed to the printed document.
    for (const AdditionalServiceEntry& entry : services) {
        InvoiceDocLine doc;
        doc.name = entry.description;
        doc.quantity = entry.qty;
        doc.rate = entry.salePrice;
        doc.total = entry.qty * entry.salePrice;
        doc.unit = entry.unitName;
        input.lines << doc;
    }

    input.invoiceNumber = savedNumber.value_or(QString());
    input.partyName = draftCustomerName();
    // Being a draft depends on savedNumber alone, so an opened invoice also counts as a draft
    // until it has been saved in this editor.
    input.isDraft = !savedNumber.has_value();
    return input;
}

void SaleCreateViewState::openPrintPreview()
{
    openPreviewThrough<SalePreviewRequest>(m_env, QStringLiteral("Sale_Preview.pdf"), kv::t(QStringLiteral("invoicePreview")),
                                           invoicePageFormats());
}
