#include "features/purchases/purchase_create_state.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"
#include "domain/accounting/period_lock.h"
#include "domain/settings/feature_flags.h"
#include "domain/trade/trade_rules.h"
#include "print/invoice_loaders.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/app_notify.h"

#include <QSet>

#include <algorithm>

namespace {

const QString purchasesModule = QStringLiteral("purchases.invoices");

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// The first setting row of the tenant under the key (lowest id); none without one.
std::optional<QString> tenantSetting(AppDatabase& db, const QString& tenant, const QString& key)
{
    const auto row = db.posSettings().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = ?"),
                                                      .args = {tenant, key},
                                                      .orderBy = QStringLiteral("\"id\" ASC"),
                                                      .limit = 1});
    return row ? row->settingValue : std::nullopt;
}

std::optional<QString> defaultWarehouseOf(const QList<Warehouse>& warehouses)
{
    if (warehouses.isEmpty())
        return std::nullopt;
    const auto preferred = std::find_if(warehouses.begin(), warehouses.end(), [](const Warehouse& w) { return w.isDefault; });
    return preferred != warehouses.end() ? preferred->id : warehouses.first().id;
}

bool holdsWarehouse(const QList<Warehouse>& warehouses, const std::optional<QString>& id)
{
    return id && std::any_of(warehouses.begin(), warehouses.end(), [&id](const Warehouse& w) { return w.id == *id; });
}

} // namespace

// --- Line ------------------------------------------------------------------------------------

EntryLineFigures PurchaseCreateViewState::Line::figures() const
{
    return EntryLineFigures::read(qtyText, costText, discText, discIsPercent, taxText);
}

double PurchaseCreateViewState::Line::unitFactor() const
{
    return unit && unit->factor > 0.0 ? unit->factor : 1.0;
}

bool PurchaseCreateViewState::Line::counts() const
{
    return product.has_value() && qty() > 0.0;
}

// --- State -----------------------------------------------------------------------------------

PurchaseCreateViewState::PurchaseCreateViewState(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing)
    : m_env(std::move(environment))
    , m_existing(std::move(existing))
{
    date = m_env.now();
    lines.push_back(newLine());
    m_lastTaxSwitch = PurchasesEnvironment::isOn(m_env.showTax);
    wirePicker();
}

PurchaseCreateViewState::~PurchaseCreateViewState()
{
    *m_alive = false;
}

std::shared_ptr<AppDatabase> PurchaseCreateViewState::database() const
{
    if (!m_env.database)
        throw std::runtime_error("No active database. Please select an account.");
    return m_env.database();
}

void PurchaseCreateViewState::changedNow() const
{
    if (onChanged)
        onChanged();
}

PurchaseCreateViewState::Line PurchaseCreateViewState::newLine() const
{
    Line line;
    line.id = m_nextLineId++;
    line.warehouseId = warehouseId;
    return line;
}

void PurchaseCreateViewState::ensureTrailingBlank()
{
    if (lines.empty() || lines.back().product)
        lines.push_back(newLine());
}

void PurchaseCreateViewState::removeLine(size_t index)
{
    if (index >= lines.size())
        return;
    picker.lineRemoved(lines[index].id);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    ensureTrailingBlank();
}

PurchaseCreateViewState::Line* PurchaseCreateViewState::lineById(int id)
{
    for (Line& line : lines) {
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

const PurchaseCreateViewState::Line* PurchaseCreateViewState::lineById(int id) const
{
    for (const Line& line : lines) {
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

std::optional<size_t> PurchaseCreateViewState::indexOf(int id) const
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].id == id)
            return i;
    }
    return std::nullopt;
}

void PurchaseCreateViewState::priceLine(Line& line) const
{
    if (!line.product)
        return;
    const double perUnit = line.product->purchasePrice * line.unitFactor();
    line.costText = entryNumberText(rate == 0.0 ? perUnit : perUnit / rate);
}

// --- Figures ---------------------------------------------------------------------------------

double PurchaseCreateViewState::subtotal() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.sub();
    return sum;
}

double PurchaseCreateViewState::discountAmount() const
{
    return invoiceDiscountAmount(subtotal(), discountIsPercent ? QString(DiscountType::percent) : QString(DiscountType::flat),
                                 typedEntryNumber(discountText));
}

double PurchaseCreateViewState::taxTotal() const
{
    double sum = 0.0;
    for (const Line& line : lines)
        sum += line.taxAmount();
    return sum;
}

double PurchaseCreateViewState::total() const
{
    return invoiceTotal(subtotal(), discountAmount(), taxTotal());
}

InvoiceTender PurchaseCreateViewState::tender() const
{
    return InvoiceTender::parse(paidText.trimmed(), total());
}

double PurchaseCreateViewState::settled() const
{
    return tender().settled();
}

double PurchaseCreateViewState::creditDue() const
{
    return tender().credit();
}

double PurchaseCreateViewState::change() const
{
    return tender().received() - total();
}

bool PurchaseCreateViewState::taxOn() const
{
    return PurchasesEnvironment::isOn(m_env.showTax) || invoiceHasTax;
}

int PurchaseCreateViewState::countedLines() const
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& line) { return line.counts(); }));
}

QString PurchaseCreateViewState::money(double amount) const
{
    return currencySymbol + twoDecimals(amount);
}

// --- Loading ---------------------------------------------------------------------------------

void PurchaseCreateViewState::load()
{
    const auto db = database();
    const QString tenant = m_env.tenant();
    const bool b2b = loadSettingIsOn(*db, QStringLiteral("b2b_mode"));
    const QString open = QStringLiteral(" AND \"is_deleted\" = 0 AND \"is_blocked\" = 0");
    const QString partyTypes = b2b ? QStringLiteral("\"type\" IN ('customer', 'vendor')") : QStringLiteral("\"type\" = 'vendor'");
    // Every list is the signed-in tenant's: another business's vendors or stores are no choice here.
    const auto vendorRows
        = db->accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND ") + partyTypes + open, .args = {tenant}});
    const auto bankRows = db->accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'bank'") + open, .args = {tenant}});
    const auto warehouseRows = db->warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}});
    const auto productRows
        = db->products().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"is_active\" = 1"),
                                      .args = {tenant},
                                      .orderBy = QStringLiteral("\"name_en\" ASC")});
    const double taxRate = typedEntryNumber(tenantSetting(*db, tenant, QStringLiteral("default_tax_rate")).value_or(QString()));
    const bool toTransit = tenantSetting(*db, tenant, QStringLiteral("purchase_default_to_transit")) == QStringLiteral("true");
    QString symbol = QStringLiteral("AFN");
    try {
        if (const auto base = getBaseCurrency(*db, tenant))
            symbol = base->symbol;
    } catch (const std::exception& error) {
        logDebug("Purchases", QStringLiteral("base currency not read: ") + QString::fromUtf8(error.what()));
    }

    vendors = QList<Account>(vendorRows.begin(), vendorRows.end());
    bankAccounts = QList<Account>(bankRows.begin(), bankRows.end());
    warehouses = QList<Warehouse>(warehouseRows.begin(), warehouseRows.end());
    products = QList<Product>(productRows.begin(), productRows.end());
    m_search.reset(products);
    defaultTaxRate = taxRate;
    receiveNow = !toTransit;
    currencySymbol = symbol;
    baseSymbol = symbol;
    if (!warehouseId)
        warehouseId = defaultWarehouseOf(warehouses);
    for (Line& line : lines) {
        if (!line.warehouseId)
            line.warehouseId = warehouseId;
    }
    loaded = true;
    changedNow();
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

    std::vector<Line> loadedLines;
    bool hadTax = false;
    for (const PurchaseInvoiceItem& item : items) {
        Line line = newLine();
        const auto known
            = std::find_if(products.begin(), products.end(), [&item](const Product& p) { return p.id == item.productId; });
        if (known != products.end()) {
            line.product = *known;
        } else {
            // No longer offered (deleted or inactive): the line buys the same product id at its cost.
            Product substitute;
            substitute.id = item.productId;
            substitute.tenantId = tenant;
            substitute.nameEn = item.nameEn;
            substitute.nameAr = item.nameAr;
            substitute.purchasePrice = item.unitPrice;
            substitute.sellingPrice = 0.0;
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
        line.units = loadUnitOptions(*db, *line.product);
        auto unit = std::find_if(line.units.begin(), line.units.end(),
                                 [&item](const UnitOption& o) { return item.unitId && o.unitId == item.unitId; });
        if (unit == line.units.end())
            unit = std::find_if(line.units.begin(), line.units.end(),
                                [&item](const UnitOption& o) { return o.factor == item.unitFactor; });
        if (unit != line.units.end())
            line.unit = *unit;
        else if (!line.units.isEmpty())
            line.unit = line.units.first();
        line.warehouseId = item.warehouseId ? item.warehouseId : invoice.warehouseId;
        if (line.product->expiryDate)
            line.expiry = line.product->expiryDate->toLocalTime().date();
        line.productText = item.nameEn;
        line.qtyText = entryNumberText(item.quantity);
        line.costText = entryNumberText(item.unitPrice);
        line.discText = entryNumberText(item.discountRate);
        line.taxText = entryNumberText(item.taxPercent);
        hadTax = hadTax || item.taxPercent > 0.0;
        loadedLines.push_back(std::move(line));
    }
    const Currency currency = resolveCurrency(*db, tenant, invoice.currencyId);

    // Everything read: the editor takes the purchase in one step.
    date = invoice.invoiceDate;
    vendorId = invoice.supplierId;
    if (invoice.warehouseId)
        warehouseId = invoice.warehouseId;
    currencyId = invoice.currencyId;
    currencySymbol = currency.symbol;
    rate = invoice.exchangeRateAtInvoice ? *invoice.exchangeRateAtInvoice : (currency.isBase ? 1.0 : currency.exchangeRate);
    if (invoice.paymentMethod == InvoicePaymentMethod::cash || invoice.paymentMethod == InvoicePaymentMethod::bank)
        payMethod = invoice.paymentMethod;
    else
        payMethod = invoice.bankAccountId ? QStringLiteral("bank") : QStringLiteral("cash");
    bankAccountId = invoice.bankAccountId;
    paidText = twoDecimals(invoice.amountPaid);
    discountIsPercent = invoice.discountType == DiscountType::percent;
    const double discount = discountIsPercent && invoice.subtotal > 0.0 ? invoice.discountAmount / invoice.subtotal * 100.0
                                                                        : invoice.discountAmount;
    discountText = twoDecimals(discount);
    notes = invoice.notes.value_or(QString());
    invoiceHasTax = hadTax;
    for (const Line& line : lines)
        picker.lineRemoved(line.id);
    lines = std::move(loadedLines);
    ensureTrailingBlank();
    redraw();
    changedNow();
}

void PurchaseCreateViewState::reloadWarehouses()
{
    const auto rows
        = database()->warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_env.tenant()}});
    if (!*m_alive)
        return;
    warehouses = QList<Warehouse>(rows.begin(), rows.end());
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
        const auto db = database();
        const QString tenant = m_env.tenant();
        std::optional<QString> target = chosen;
        if (!target && vendor)
            target = suggestDefaultCurrencyId(*db, *vendor, QStringLiteral("vendor"), tenant);
        currency = resolveCurrency(*db, tenant, target);
    } catch (const std::exception& error) {
        logDebug("Purchases", QStringLiteral("currency not applied: ") + QString::fromUtf8(error.what()));
        return false;
    }
    if (ticket != m_currencyTicket || !*m_alive)
        return false;
    currencyId = currency.isBase ? std::nullopt : std::optional<QString>(currency.id);
    currencySymbol = currency.symbol;
    rate = currency.isBase ? 1.0 : currency.exchangeRate;
    for (Line& line : lines)
        priceLine(line);
    redraw();
    changedNow();
    return true;
}

void PurchaseCreateViewState::chooseVendor(const std::optional<QString>& id)
{
    vendorId = id;
    applyCurrency(std::nullopt, id);
    changedNow();
}

void PurchaseCreateViewState::openQuickAddVendor()
{
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, QStringLiteral("accounts.ledger")))
        return;
    if (!m_env.newAccount)
        return;
    const auto alive = m_alive;
    const auto id = m_env.newAccount(context, QStringLiteral("vendor"));
    if (!id || !*alive)
        return;
    std::optional<Account> account;
    try {
        account = database()->accounts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*id, m_env.tenant()}});
    } catch (const std::exception& error) {
        logDebug("Purchases", QStringLiteral("the new vendor was not read back: ") + QString::fromUtf8(error.what()));
    }
    if (!account)
        return;
    vendors.append(*account);
    vendorId = account->id;
    applyCurrency(std::nullopt, vendorId);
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
        input.baseQty = input.qty * input.unitFactor;
        input.unitCost = figures.price;
        input.unitId = line.unit ? line.unit->unitId : std::nullopt;
        // A percentage past 100 takes the whole gross, as 100 does: the line is worth 0 either way.
        input.discountPercent = std::min(100.0, figures.discountPercent());
        input.taxPercent = figures.taxPercent;
        input.taxAmount = figures.taxAmount();
        input.lineTotal = figures.amount();
        input.warehouseId = line.warehouseId.value_or(QString());
        if (line.expiry)
            input.expiryDate = QDateTime(*line.expiry, QTime(0, 0));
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

const Account* PurchaseCreateViewState::chosenVendor() const
{
    for (const Account& account : vendors) {
        if (vendorId && account.id == *vendorId)
            return &account;
    }
    return nullptr;
}

void PurchaseCreateViewState::showSuccess(const QString& number, const Currency& currency) const
{
    const double paid = settled();
    const double sum = total();
    const QString status = paymentStatusFor(paid, sum);
    QStringList details;
    details << kv::t(QStringLiteral("total")) + QStringLiteral("  ") + money(sum);
    if (!currency.isBase && rate != 1.0)
        details << QStringLiteral("≈ ") + baseSymbol + twoDecimals(sum * rate) + QStringLiteral(" @ ")
                + QString::number(rate, 'f', 4);
    if (status == PaymentStatus::paid)
        details << kv::t(QStringLiteral("paidInFull"));
    else if (status == PaymentStatus::partial)
        details << kv::t(QStringLiteral("partialPaidOfTotal"),
                         {{QStringLiteral("paid"), money(paid)}, {QStringLiteral("total"), money(sum)}});
    else
        details << kv::t(QStringLiteral("unpaid"));
    QSet<QString> used;
    for (const Line& line : lines) {
        if (line.counts())
            used.insert(line.warehouseId.value_or(QString()));
    }
    QString received = kv::t(QStringLiteral("itemsReceivedCount"), {{QStringLiteral("count"), QString::number(countedLines())}});
    if (used.size() > 1) {
        received += QStringLiteral(" → ") + kv::t(QStringLiteral("multipleWarehouses"));
    } else if (used.size() == 1) {
        for (const Warehouse& warehouse : warehouses) {
            if (warehouse.id == *used.begin())
                received += QStringLiteral(" → ") + warehouse.nameEn;
        }
    }
    details << received;

    AppNotifyOptions options;
    options.message = kv::t(QStringLiteral("invoiceWithNumber"), {{QStringLiteral("number"), number}});
    options.details = details;
    AppNotify::success(kv::t(isEdit() ? QStringLiteral("purchaseUpdated") : QStringLiteral("purchaseRecorded")), options);
}

QString PurchaseCreateViewState::saveEdit(AppDatabase& db, const QString& tenant, const Currency& currency)
{
    const PurchaseInvoice& stored = *m_existing;
    assertPeriodOpenForMove(db, tenant, stored.invoiceDate, date);
    const TradeClock clock = m_env.clock;
    const QDateTime now = tradeNow(clock);
    const double paidNow = settled();
    const double sum = total();

    PurchaseInvoice invoice = stored;
    invoice.warehouseId = warehouseId;
    invoice.supplierId = vendorId;
    invoice.subtotal = subtotal();
    invoice.discountAmount = discountAmount();
    invoice.discountType = discountIsPercent ? QString(DiscountType::percent) : QString(DiscountType::flat);
    invoice.taxAmount = taxTotal();
    invoice.total = sum;
    // Paid to the cent is paid in full, as on a new purchase.
    invoice.amountPaid = roundMoney(paidNow) >= roundMoney(sum) ? sum : paidNow;
    invoice.paymentMethod = paymentMethodFor(payMethod, paidNow, sum);
    invoice.bankAccountId = bankAccountId;
    invoice.cashAccountId.reset();
    invoice.paymentStatus = paymentStatusFor(roundMoney(paidNow), roundMoney(sum));
    invoice.notes = storedNotes();
    invoice.currencyId = currency.id;
    // The purchase keeps the rate it was bought at unless its currency changes.
    const Currency storedCurrency = resolveCurrency(db, tenant, stored.currencyId);
    const bool sameCurrency = storedCurrency.id == currency.id;
    invoice.exchangeRateAtInvoice = sameCurrency && stored.exchangeRateAtInvoice ? stored.exchangeRateAtInvoice
                                                                                 : std::optional<double>(currency.exchangeRate);
    invoice.invoiceDate = date;
    invoice.updatedAt = now;
    invoice.isEdited = true;
    invoice.editedByUserId = std::optional<QString>(m_env.user());
    const std::vector<PurchaseLineInput> inputs = lineInputs();

    db.transaction([&] {
        reversePurchaseEffects(db, stored, QStringLiteral("Edit reversal"), QStringLiteral("purchase_edit"), tenant, clock);
        db.purchaseInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {stored.id});
        PurchaseInvoicesCompanion header;
        writePurchaseHeader(header, invoice);
        db.purchaseInvoices().update(header, QStringLiteral("\"id\" = ?"), {stored.id});

        const std::vector<PurchaseInvoiceItem> items = postPurchaseInvoiceEffects(db, tenant, invoice, inputs, clock);

        const OrderedJson payload = purchaseInvoicePayload(invoice, items, true);
        queueSyncRecord(db, QStringLiteral("update"), payload, invoice.id, QStringLiteral("purchase_invoices"), tenant);
    });
    rate = purchaseInvoiceRate(db, tenant, invoice);
    return invoice.invoiceNumber;
}

PurchaseCreateViewState::CheckoutResult PurchaseCreateViewState::checkout()
{
    if (saving)
        return CheckoutResult::refused;
    const PermAction action = isEdit() ? PermAction::edit : PermAction::add;
    if (!m_env.permissions || !guardPermission(*m_env.permissions, action, purchasesModule))
        return CheckoutResult::refused;
    const std::vector<PurchaseLineInput> inputs = lineInputs();
    if (inputs.empty()) {
        AppNotify::warning(kv::t(QStringLiteral("addAtLeastOneProduct")));
        return CheckoutResult::refused;
    }
    if (std::any_of(inputs.begin(), inputs.end(), [](const PurchaseLineInput& line) { return line.warehouseId.isEmpty(); })) {
        AppNotify::warning(kv::t(QStringLiteral("selectWarehouseForEveryItem")));
        return CheckoutResult::refused;
    }
    if (!vendorId || vendorId->isEmpty()) {
        AppNotify::warning(kv::t(QStringLiteral("vendorRequiredForPurchase")));
        if (focusVendor)
            focusVendor();
        return CheckoutResult::refused;
    }
    if (payMethod == InvoicePaymentMethod::bank && settled() > 0.0 && (!bankAccountId || bankAccountId->isEmpty())) {
        AppNotify::warning(kv::t(QStringLiteral("selectBankAccount")));
        return CheckoutResult::refused;
    }

    saving = true;
    changedNow();
    const auto alive = m_alive;
    const QString failureTitle
        = kv::t(isEdit() ? QStringLiteral("couldNotUpdatePurchase") : QStringLiteral("couldNotRecordPurchase"));
    QString invoiceId;
    QString invoiceNumber;
    Currency currency;
    try {
        const auto db = database();
        const QString tenant = m_env.tenant();
        currency = resolveCurrency(*db, tenant, currencyId);
        PurchaseInvoiceInput input;
        input.vendorId = vendorId;
        input.warehouseId = warehouseId;
        input.currencyId = currencyId;
        input.invoiceDate = date;
        input.lines = inputs;
        input.subtotal = subtotal();
        input.discountAmount = discountAmount();
        input.discountIsPercent = discountIsPercent;
        input.taxAmount = taxTotal();
        input.total = total();
        input.amountPaid = settled();
        input.paymentMethod = paymentMethodFor(payMethod, input.amountPaid, input.total);
        input.bankAccountId = bankAccountId;
        input.notes = storedNotes();
        input.receiveNow = receiveNow;
        if (isEdit()) {
            // The same checks as a new purchase, before the old one is undone.
            validatePurchaseInvoiceInput(input);
            invoiceId = m_existing->id;
            invoiceNumber = saveEdit(*db, tenant, currency);
        } else {
            const PurchaseResult result = createPurchaseInvoice(*db, tenant, input, m_env.clock);
            invoiceId = result.id;
            invoiceNumber = result.invoiceNumber;
            rate = currency.isBase ? 1.0 : currency.exchangeRate;
        }
    } catch (const DomainException& refusal) {
        if (!*alive)
            return CheckoutResult::failed;
        saving = false;
        changedNow();
        AppNotify::error(failureTitle, refusal.message());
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
    showSuccess(printableInvoiceNumber(invoiceNumber), currency);
    if (onSaved)
        onSaved(invoiceId);
    return CheckoutResult::saved;
}

// --- Draft print -----------------------------------------------------------------------------

QString PurchaseCreateViewState::draftVendorName() const
{
    const Account* vendor = chosenVendor();
    return vendor ? vendor->name : QString::fromUtf8("—");
}

InvoiceDocInput PurchaseCreateViewState::draftDocInput(const PageFormat& format, const QString& languageCode) const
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

    QList<const Line*> counted;
    QList<std::optional<QString>> productIds;
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        counted << &line;
        productIds << line.product->id;
    }
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);

    if (const Account* vendor = chosenVendor()) {
        PreviousBalanceRequest request;
        request.cutOff = m_existing ? std::optional<QDateTime>(m_existing->createdAt) : std::nullopt;
        request.currencyId = currencyId;
        request.accountId = vendor->id;
        request.partyType = QStringLiteral("vendor");
        request.excludedDocumentId = m_existing ? std::optional<QString>(m_existing->id) : std::nullopt;
        request.tenantId = m_env.tenant();
        input.previousBalance = loadPreviousBalance(db, request);
        input.partyAddress = vendor->address;
        input.partyPhone = vendor->phone;
    }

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
        InvoiceDocLine doc = extras.docLine(item);
        // The expiry typed on the line, else the product's own.
        if (line->expiry)
            doc.expiry = QDateTime(*line->expiry, QTime(0, 0));
        input.lines << doc;
    }

    input.amountPaid = settled();
    input.currencyId = currencyId;
    input.discount = discountAmount();
    input.invoiceDate = date;
    input.invoiceNumber = m_existing ? m_existing->invoiceNumber : QString();
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Vendor");
    input.partyLabelKey = QStringLiteral("vendor");
    input.partyName = draftVendorName();
    input.paymentStatus = paymentStatusFor(settled(), total());
    input.subtotal = subtotal();
    input.tax = taxTotal();
    input.title = QStringLiteral("Purchase Invoice");
    input.titleKey = QStringLiteral("purchaseInvoice");
    input.total = total();
    input.userName = loadInvoiceUserName(input.ref, std::nullopt);
    input.isDraft = !m_existing.has_value();
    return input;
}

QByteArray PurchaseCreateViewState::buildDraftPdf(const PageFormat& format, const QString& languageCode) const
{
    return buildInvoiceDocPdf(draftDocInput(format, languageCode));
}

void PurchaseCreateViewState::openPrintPreview()
{
    const auto alive = m_alive;
    try {
        if (!m_env.openPreview)
            throw std::runtime_error("The print preview is not available.");
        PurchasePreviewRequest request;
        request.build = [this, alive](const PageFormat& format, const QString& language) {
            if (!*alive)
                throw std::runtime_error("The purchase editor was closed.");
            return buildDraftPdf(format, language);
        };
        request.fileName = QStringLiteral("Purchase_Preview.pdf");
        request.shareText = kv::t(QStringLiteral("purchasePreview"));
        request.title = kv::t(QStringLiteral("printPreview"));
        m_env.openPreview(context, request);
    } catch (const std::exception&) {
        if (*alive)
            AppNotify::error(kv::t(QStringLiteral("couldNotOpenPrintPreview")),
                             AppNotify::withoutExceptionPrefix(exceptionText(std::current_exception())));
    }
}
