/*
 * Runs the purchase invoice editor on top of DocumentEditorLines, adding what is particular to
 * buying: vendor wording, lines priced at purchase cost, a warehouse per line and the choice to
 * receive at once. load fills the lists and then either copies a stored invoice into the editor or
 * moves the focus to the vendor. On a save, lineInputs turns the typed lines into input for both
 * entriesReady and saveDocument, so a line that does not count is neither checked nor stored. The
 * rate that saveDocument leaves behind is the one showSuccess reports, so the message has to
 * follow the save.
 */
#include "features/purchases/purchase_create_state.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"
#include "domain/accounting/period_lock.h"
#include "domain/settings/feature_flags.h"
#include "domain/trade/trade_rules.h"
#include "print/invoice_loaders.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"

#include <QSet>

#include <algorithm>

namespace {
namespace purchase_create_state {

// The first setting row of the tenant under the key (lowest id); none without one.
std::optional<QString> tenantSetting(AppDatabase& db, const QString& tenant, const QString& key)
{
    const auto row = db.posSettings().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = ?"),
                                                      .args = {tenant, key},
                                                      .orderBy = QStringLiteral("\"id\" ASC"),
                                                      .limit = 1});
    return row ? row->settingValue : std::nullopt;
}

DocumentEditorSetup purchaseSetup(const PurchasesEnvironment& environment, bool editing)
{
    // The shared setup comes first, and the assignments below then replace its party, module and
    // title values with those of a purchase.
    DocumentEditorSetup setup = documentEditorSetup(environment, editing);
    setup.notices = appDocumentEditorNotices();
    setup.partyType = QStringLiteral("vendor");
    setup.module = QStringLiteral("purchases.invoices");
    setup.logTag = "Purchases";
    setup.documentTitle = QStringLiteral("Purchase Invoice");
    setup.documentTitleKey = QStringLiteral("purchaseInvoice");
    setup.partyLabel = QStringLiteral("Vendor");
    setup.partyLabelKey = QStringLiteral("vendor");
    setup.closedText = QStringLiteral("The purchase editor was closed.");
    return setup;
}

std::optional<QString> defaultWarehouseOf(const QList<Warehouse>& warehouses)
{
    if (warehouses.isEmpty())
        return std::nullopt;
    // The first warehouse marked as default wins, else the first in the list, so a list with
    // entries yields one even when none is marked.
    const auto preferred = std::find_if(warehouses.begin(), warehouses.end(), [](const Warehouse& w) { return w.isDefault; });
    return preferred != warehouses.end() ? preferred->id : warehouses.first().id;
}

bool holdsWarehouse(const QList<Warehouse>& warehouses, const std::optional<QString>& id)
{
    // An unset id is never held, so callers treat "no warehouse" and "warehouse gone" alike.
    return id && std::any_of(warehouses.begin(), warehouses.end(), [&id](const Warehouse& w) { return w.id == *id; });
}

} // namespace purchase_create_state
} // namespace

// --- Line ------------------------------------------------------------------------------------

EntryLineFigures PurchaseEditorLine::figures() const
{
    // The figures are read from the texts on each call and not kept, so an edited text takes
    // effect at once.
    return EntryLineFigures::read(qtyText, costText, discText, discIsPercent, taxText);
}

double PurchaseEditorLine::unitFactor() const
{
    // A missing unit or a factor of 0 or less counts as 1, so neither the price nor the base
    // quantity collapses to 0.
    return unit && unit->factor > 0.0 ? unit->factor : 1.0;
}

bool PurchaseEditorLine::counts() const
{
    // This decides which lines are checked, stored and counted for the success message. A line
    // with a product but a quantity of 0 stays in the editor and is left out of those.
    return product.has_value() && qty() > 0.0;
}

// --- State -----------------------------------------------------------------------------------

PurchaseCreateViewState::PurchaseCreateViewState(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing)
    : DocumentEditorLines(purchase_create_state::purchaseSetup(environment, existing.has_value()))
    , m_env(std::move(environment))
    , m_existing(std::move(existing))
{
    // The base class was built before the two arguments were moved into the members, so
    // purchaseSetup still read them whole. From here on only m_env and m_existing may be read.
    m_lastTaxSwitch = PurchasesEnvironment::isOn(m_env.showTax);
    wirePicker();
}

PurchaseCreateViewState::~PurchaseCreateViewState() = default;

void PurchaseCreateViewState::priceLine(Line& line) const
{
    if (!line.product)
        return;
    // The product's cost is per base unit and is divided by the rate: 5 a piece, a box of 12 and a
    // rate of 3 give 60 / 3 = 20 a box. A rate of 0 leaves the cost undivided instead of dividing
    // by zero.
    const double perUnit = line.product->purchasePrice * line.unitFactor();
    line.costText = entryNumberText(rate == 0.0 ? perUnit : perUnit / rate);
}

// --- Figures ---------------------------------------------------------------------------------

double PurchaseCreateViewState::subtotal() const
{
    return linesSubtotal();
}

bool PurchaseCreateViewState::taxOn() const
{
    // An invoice that was stored with tax keeps its tax figures even after the setting has been
    // switched off.
    return PurchasesEnvironment::isOn(m_env.showTax) || invoiceHasTax;
}

// --- Loading ---------------------------------------------------------------------------------

void PurchaseCreateViewState::load()
{
    using namespace purchase_create_state;
    const auto db = database();
    // A missing setting does not equal "true", so without one the goods are received at once.
    const bool toTransit
        = tenantSetting(*db, m_env.tenant(), QStringLiteral("purchase_default_to_transit")) == QStringLiteral("true");
    baseSymbol = loadLists(*db);
    receiveNow = !toTransit;
    changedNow();
    // The stored invoice is copied last, over the defaults that loading the lists has set.
    // focusVendor is optional and is tested before each call.
    if (isEdit())
        preloadForEdit();
    else if (focusVendor)
        focusVendor();
}

void PurchaseCreateViewState::preloadForEdit()
{
    if (!m_existing)
        return;
    const PurchaseInvoice& invoice = *m_existing;
    const auto db = database();
    const QString tenant = m_env.tenant();
    const auto items = db->purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")});

    // The lines are gathered here first. If a read below throws, the editor still holds what it
    // had.
    std::vector<Line> loadedLines;
    bool hadTax = false;
    for (const PurchaseInvoiceItem& item : items) {
        Line line = newLine();
        line.product = offeredProduct(item.productId);
        if (!line.product) {
            // The line buys the same product id at its cost.
            line.product = standInProduct(item.productId, item.nameEn, item.nameAr);
            line.product->purchasePrice = item.unitPrice;
        }
        line.units = loadUnitOptions(*db, *line.product);
        line.unit = itemUnit(line.units, item.unitId, item.unitFactor);
        // An item without its own warehouse takes the one from the invoice's head.
        line.warehouseId = item.warehouseId ? item.warehouseId : invoice.warehouseId;
        if (line.product->expiryDate)
            line.expiry = line.product->expiryDate->toLocalTime().date();
        line.productText = item.nameEn;
        line.qtyText = entryNumberText(item.quantity);
        // The stored price is taken over as it is. priceLine is not called, so opening an old
        // purchase does not reprice it at the product's present cost.
        line.costText = entryNumberText(item.unitPrice);
        line.discText = entryNumberText(item.discountRate);
        line.taxText = entryNumberText(item.taxPercent);
        // One taxed line is enough; the result becomes invoiceHasTax, which taxOn reads.
        hadTax = hadTax || item.taxPercent > 0.0;
        loadedLines.push_back(std::move(line));
    }
    const Currency currency = resolveCurrency(*db, tenant, invoice.currencyId);

    // Everything read: the editor takes the purchase in one step.
    date = invoice.invoiceDate;
    vendorId = invoice.supplierId;
    // An invoice without a warehouse leaves the one already chosen in place.
    if (invoice.warehouseId)
        warehouseId = invoice.warehouseId;
    currencyId = invoice.currencyId;
    currencySymbol = currency.symbol;
    // The rate stored with the invoice wins, so its amounts keep their meaning when the currency's
    // rate has moved since. Without one, the base currency uses 1 and another its present rate.
    rate = invoice.exchangeRateAtInvoice ? *invoice.exchangeRateAtInvoice : (currency.isBase ? 1.0 : currency.exchangeRate);
    takeStoredPayment(invoice.paymentMethod, invoice.bankAccountId, invoice.amountPaid, invoice.discountType,
                      invoice.discountAmount, invoice.subtotal);
    notes = invoice.notes.value_or(QString());
    invoiceHasTax = hadTax;
    replaceLines(std::move(loadedLines));
    redraw();
    changedNow();
}

void PurchaseCreateViewState::reloadWarehouses()
{
    using namespace purchase_create_state;
    const auto rows
        = database()->warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_env.tenant()}});
    // The editor may have been closed by the time the read returns, and nothing of it may be
    // written then.
    if (!*m_alive)
        return;
    warehouses = QList<Warehouse>(rows.begin(), rows.end());
    // The head's warehouse is settled before the lines, because lines whose warehouse is gone take
    // over the head's below. A warehouse that still exists is kept, even if another is the
    // default.
    if (!warehouses.isEmpty() && !holdsWarehouse(warehouses, warehouseId))
        warehouseId = defaultWarehouseOf(warehouses);
    for (Line& line : lines) {
        if (!holdsWarehouse(warehouses, line.warehouseId))
            line.warehouseId = warehouseId;
    }
    redraw();
}

bool PurchaseCreateViewState::applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& vendor)
{
    // Only the newest change may land; an older one that finishes later is dropped.
    const int ticket = ++m_currencyTicket;
    Currency currency;
    try {
        // A lookup that throws is only logged: the currency, the rate and the prices stay as they
        // were, and the caller gets false.
        currency = currencyFor(*database(), chosen, vendor);
    } catch (const std::exception& error) {
        logDebug("Purchases", QStringLiteral("currency not applied: ") + QString::fromUtf8(error.what()));
        return false;
    }
    if (ticket != m_currencyTicket || !*m_alive)
        return false;
    // priceLine divides by the rate, so the currency has to be in place before the lines are
    // priced. Each line with a product gets a new cost, which replaces one typed by hand.
    takeCurrency(currency);
    for (Line& line : lines)
        priceLine(line);
    redraw();
    changedNow();
    return true;
}

void PurchaseCreateViewState::chooseVendor(const std::optional<QString>& id)
{
    // The vendor is set before the currency and stays chosen even when the currency cannot be
    // applied. applyCurrency announces a change only when it succeeds, so the call at the end
    // covers the other case.
    vendorId = id;
    applyCurrency(std::nullopt, id);
    changedNow();
}

// --- Save ------------------------------------------------------------------------------------

std::vector<PurchaseLineInput> PurchaseCreateViewState::lineInputs() const
{
    std::vector<PurchaseLineInput> inputs;
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        const EntryLineFigures figures = line.figures();
        PurchaseLineInput input;
        input.productId = line.product->id;
        input.nameEn = line.product->nameEn;
        input.nameAr = line.product->nameAr;
        input.qty = figures.qty;
        input.unitFactor = line.unitFactor();
        // Three boxes of 12 give a quantity of 3 and a base quantity of 36; the cost stays per
        // box.
        input.baseQty = input.qty * input.unitFactor;
        input.unitCost = figures.price;
        input.unitId = line.unit ? line.unit->unitId : std::nullopt;
        // A percentage past 100 takes the whole gross, as 100 does: the line is worth 0 either way.
        input.discountPercent = std::min(100.0, figures.discountPercent());
        input.taxPercent = figures.taxPercent;
        input.taxAmount = figures.taxAmount();
        input.lineTotal = figures.amount();
        // An unset warehouse becomes an empty id, which is what entriesReady looks for.
        input.warehouseId = line.warehouseId.value_or(QString());
        if (line.expiry)
            input.expiryDate = QDateTime(*line.expiry, QTime(0, 0));
        // A batch of blanks only is left unset rather than stored as an empty number.
        const QString batch = line.batchText.trimmed();
        if (!batch.isEmpty())
            input.batchNumber = batch;
        inputs.push_back(std::move(input));
    }
    return inputs;
}

std::optional<QString> PurchaseCreateViewState::storedNotes() const
{
    const QString trimmed = notes.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

void PurchaseCreateViewState::showSuccess(const QString& number, const Currency& currency) const
{
    // A set, so ten lines going to one warehouse still count as one and the message can name it.
    QSet<QString> used;
    for (const Line& line : lines) {
        if (line.counts())
            used.insert(line.warehouseId.value_or(QString()));
    }
    QString received = kv::t(QStringLiteral("itemsReceivedCount"), {{QStringLiteral("count"), QString::number(countedLines())}});
    if (used.size() > 1) {
        received += QStringLiteral(" → ") + kv::t(QStringLiteral("multipleWarehouses"));
    } else if (used.size() == 1) {
        // If the id is not in the list, the message keeps the item count and names no warehouse.
        for (const Warehouse& warehouse : warehouses) {
            if (warehouse.id == *used.begin())
                received += QStringLiteral(" → ") + warehouse.nameEn;
        }
    }
    // The rate is passed on only if it changes anything: not for the base currency, and not at
    // exactly 1.
    const std::optional<double> convertedAt = !currency.isBase && rate != 1.0 ? std::optional<double>(rate) : std::nullopt;
    tellSaved(kv::t(isEdit() ? QStringLiteral("purchaseUpdated") : QStringLiteral("purchaseRecorded")), number, baseSymbol,
              convertedAt, {received});
}

QString PurchaseCreateViewState::saveEdit(AppDatabase& db, const QString& tenant, const PurchaseInvoiceInput& input)
{
    // Dereferences m_existing, so it may be called only for an edit; saveDocument tests isEdit()
    // first.
    const PurchaseInvoice invoice = updatePurchaseInvoice(db, tenant, *m_existing, input, m_env.user(), m_env.clock);
    // Takes the rate that belongs to the invoice just updated, so the success message converts at
    // that one.
    rate = purchaseInvoiceRate(db, tenant, invoice);
    return invoice.invoiceNumber;
}

PurchaseCreateViewState::CheckoutResult PurchaseCreateViewState::checkout()
{
    // A second press while a save is running is refused here, before the shared checkout starts
    // and could store the purchase twice.
    if (saving)
        return CheckoutResult::refused;
    return DocumentEditorLines::checkout();
}

bool PurchaseCreateViewState::entriesReady()
{
    // Lines are checked first, then their warehouses, then the vendor, and only the first failure
    // is shown. Rows that do not count cannot block a save, even without a warehouse.
    const std::vector<PurchaseLineInput> inputs = lineInputs();
    if (inputs.empty()) {
        notices().warning(kv::t(QStringLiteral("addAtLeastOneProduct")));
        return false;
    }
    if (std::any_of(inputs.begin(), inputs.end(), [](const PurchaseLineInput& line) { return line.warehouseId.isEmpty(); })) {
        notices().warning(kv::t(QStringLiteral("selectWarehouseForEveryItem")));
        return false;
    }
    if (!vendorId || vendorId->isEmpty()) {
        notices().warning(kv::t(QStringLiteral("vendorRequiredForPurchase")));
        if (focusVendor)
            focusVendor();
        return false;
    }
    return true;
}

PurchaseCreateViewState::SavedDocument PurchaseCreateViewState::saveDocument(AppDatabase& db, const Currency& currency)
{
    const QString tenant = m_env.tenant();
    PurchaseInvoiceInput input;
    input.vendorId = vendorId;
    input.warehouseId = warehouseId;
    input.currencyId = currencyId;
    input.invoiceDate = date;
    input.lines = lineInputs();
    input.subtotal = subtotal();
    input.discountAmount = discountAmount();
    input.discountIsPercent = discountIsPercent;
    input.taxAmount = taxTotal();
    input.total = total();
    // The amount paid and the total are filled in before the next line, which derives the payment
    // method from both.
    input.amountPaid = settled();
    input.paymentMethod = paymentMethodFor(payMethod, input.amountPaid, input.total);
    input.bankAccountId = bankAccountId;
    input.notes = storedNotes();
    input.receiveNow = receiveNow;
    if (isEdit()) {
        const QString id = m_existing->id;
        return {id, saveEdit(db, tenant, input)};
    }
    const PurchaseResult result = createPurchaseInvoice(db, tenant, input, m_env.clock);
    // A new purchase has no earlier rate to keep, so it takes the one of the currency handed in.
    rate = currency.isBase ? 1.0 : currency.exchangeRate;
    return {result.id, result.invoiceNumber};
}

void PurchaseCreateViewState::tellSaveFailed(const std::exception_ptr& error)
{
    const QString title = kv::t(isEdit() ? QStringLiteral("couldNotUpdatePurchase") : QStringLiteral("couldNotRecordPurchase"));
    try {
        // Rethrown so that the handlers can sort it by type. DomainException stands first because
        // it is also a std::exception, and the general handler would otherwise take it and lose
        // its own message.
        std::rethrow_exception(error);
    } catch (const DomainException& refusal) {
        notices().error(title, refusal.message());
    } catch (const std::exception&) {
        notices().error(title, exceptionText(error));
    }
}

void PurchaseCreateViewState::afterSave(const SavedDocument& saved, const Currency& currency)
{
    showSuccess(printableInvoiceNumber(saved.number), currency);
}

// --- Draft print -----------------------------------------------------------------------------

QString PurchaseCreateViewState::draftVendorName() const
{
    const Account* vendor = chosenParty();
    return vendor ? vendor->name : QString::fromUtf8("—");
}

InvoiceDocInput PurchaseCreateViewState::draftDocInput(const PageFormat& format, const QString& languageCode) const
{
    // A stored purchase prints with its own creation time and id; a new one has neither yet.
    InvoiceDocInput input = draftFrame(format, languageCode, chosenParty(),
                                       m_existing ? std::optional<QDateTime>(m_existing->createdAt) : std::nullopt,
                                       m_existing ? std::optional<QString>(m_existing->id) : std::nullopt);
    // These point at lines rather than copying them, so the lines must not change while the loop
    // runs. Each must have a product, since it is read below without a test.
    const QList<const Line*> counted = printedLines();
    const InvoiceLineExtras extras = printedExtras(input.ref.database());

    for (const Line* line : counted) {
        const EntryLineFigures figures = line->figures();
        InvoiceLineExtras::Item item;
        item.productId = line->product->id;
        item.name = line->product->nameEn;
        item.quantity = figures.qty;
        item.rate = figures.price;
        item.total = figures.amount();
        item.unitId = line->unit ? line->unit->unitId : std::nullopt;
        item.unitFactor = line->unitFactor();
        const QString batch = line->batchText.trimmed();
        if (!batch.isEmpty())
            item.batch = batch;
        item.taxAmount = figures.taxAmount();
        item.taxPercent = figures.taxPercent;
        // docLine builds the whole printed line, so a typed expiry can only be laid over it
        // afterwards.
        InvoiceDocLine doc = extras.docLine(item);
        // The expiry typed on the line, else the product's own.
        if (line->expiry)
            doc.expiry = QDateTime(*line->expiry, QTime(0, 0));
        input.lines << doc;
    }

    // A purchase not stored yet prints without a number and is marked as a draft; an edited one
    // prints under its existing number and is not.
    input.invoiceNumber = m_existing ? m_existing->invoiceNumber : QString();
    input.partyName = draftVendorName();
    input.isDraft = !m_existing.has_value();
    return input;
}

void PurchaseCreateViewState::openPrintPreview()
{
    openPreviewThrough<PurchasePreviewRequest>(m_env, QStringLiteral("Purchase_Preview.pdf"),
                                               kv::t(QStringLiteral("purchasePreview")));
}
