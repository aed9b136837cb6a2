/*
 * Holds the state behind the service invoice editor: the lines as typed text, the customer, the
 * currency with its rate, and the payment. _load reads the lists and, when editing, the stored
 * invoice; watches then keep services, units and accounts current. Edits only change texts and
 * announce the change, while totals, draft print and save input are worked out from those texts on
 * request. For a save, entriesReady checks the form, saveDocument writes it, and afterSave closes
 * the editor or clears the form and loads it for the next invoice. Callbacks that can arrive late
 * test the shared m_alive flag before they touch the state.
 */
#include "features/services/service_invoice_create_state.h"

#include "base/depot_money.h"
#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "base/money.h"
#include "base/page_format.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"
#include "domain/reports/report_format.h"
#include "domain/trade/service_catalog_service.h"
#include "domain/trade/trade_rules.h"
#include "features/services/services_queries.h"
#include "ui/state/entry_grid_keys.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs while the base class is being initialised, so it can use only its arguments: the members of
// the state, m_env among them, do not exist yet.
DocumentEditorSetup serviceInvoiceSetup(const ServicesEnvironment& environment, bool editing)
{
    DocumentEditorSetup setup = documentEditorSetup(environment, editing);
    // The warning callback decides for the whole set: when it is present the environment's notices
    // are used as they are, otherwise the application's. The two sets are never mixed.
    setup.notices = environment.notices.warning ? environment.notices : appDocumentEditorNotices();
    setup.partyType = QStringLiteral("customer");
    setup.module = ServiceInvoiceCreateViewState::kModule;
    setup.logTag = "Services";
    setup.documentTitle = QStringLiteral("Service Invoice");
    setup.documentTitleKey = QStringLiteral("serviceInvoice");
    setup.partyLabel = QStringLiteral("Customer");
    setup.partyLabelKey = QStringLiteral("customer");
    setup.closedText = QStringLiteral("The service invoice editor was closed.");
    return setup;
}

// A number as the form writes it back: no decimals when whole, else two.
QString formNumber(double value)
{
    return fmtQty(value);
}

// Empty for 0, as a stored discount or tax of none shows.
QString formPercent(double value)
{
    return value == 0.0 ? QString() : fmtQty(value);
}

bool readsAboveZero(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0.0;
}

// The first load and the account watch share this query, so both see the same accounts in the same
// order. rowid settles the order of equal names.
std::vector<Account> liveAccounts(AppDatabase& db, const QString& tenantId)
{
    return db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"type\" IN ('customer', 'bank', 'cash')"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("\"name\", rowid")});
}

} // namespace

// --- Line ------------------------------------------------------------------------------------

double ServiceEditorLine::sub() const
{
    return roundMoney(figures().sub());
}

// The tax is taken on the line's net after rounding, then rounded itself: a net of 200 at 17 %
// gives 34.
double ServiceEditorLine::taxAmount() const
{
    return roundMoney(sub() * figures().taxPercent / 100.0);
}

// --- State -----------------------------------------------------------------------------------

ServiceInvoiceCreateViewState::ServiceInvoiceCreateViewState(ServicesEnvironment environment, std::optional<ServiceInvoice> existing)
    : DocumentEditorLines(serviceInvoiceSetup(environment, existing.has_value()))
    , m_env(std::move(environment))
    , m_existing(std::move(existing))
{
    // The first hook answers how many rows the product list of a line has: 0 when the line is
    // gone, the size of the whole catalogue for blank text, because resultsFor then returns
    // everything, and otherwise the number of matches.
    picker.setHooks(entryPickerHooks(
        &grid,
        [this](int line, int) {
            const Line* found = lineById(line);
            if (!found)
                return 0;
            // Typed text that matches nothing still shows its one "No results" row.
            const int matches = int(resultsFor(found->productText).size());
            return matches > 0 || found->productText.trimmed().isEmpty() ? matches : 1;
        },
        [](int, int) { return 0; }, m_alive));
}

ServiceInvoiceCreateViewState::~ServiceInvoiceCreateViewState()
{
    dispose();
}

// The watch callbacks hold this, so they are cancelled before the members go. Resetting each
// handle makes a second call harmless, which matters because the destructor calls this too.
void ServiceInvoiceCreateViewState::dispose()
{
    for (auto* watch : {&m_catalogueWatch, &m_unitsWatch, &m_accountsWatch}) {
        if (*watch)
            (*watch)->cancel();
        watch->reset();
    }
}

// For changes that alter what the grid itself shows. Plain typing calls changedNow alone, so the
// grid is not redrawn for each keystroke.
void ServiceInvoiceCreateViewState::redraw() const
{
    grid.redrawNow();
    changedNow();
}

// A walk-in sale has no customer, so switching it on drops the chosen one. Switching it off does
// not bring that customer back.
void ServiceInvoiceCreateViewState::setWalkIn(bool on)
{
    walkIn = on;
    if (on)
        customerId.reset();
    changedNow();
}

// Choosing a customer asks for that customer's suggested currency; clearing the choice leaves the
// currency alone. The closing changedNow is still needed, since applyCurrency announces nothing
// when no currency could be applied.
void ServiceInvoiceCreateViewState::chooseCustomer(const std::optional<QString>& id)
{
    customerId = id;
    if (id)
        applyCurrency(std::nullopt, id);
    changedNow();
}

// --- Figures ---------------------------------------------------------------------------------

double ServiceInvoiceCreateViewState::subtotal() const
{
    double sum = 0.0;
    for (const Line& line : lines) {
        if (line.counts())
            sum += line.sub();
    }
    // The line nets are already rounded; rounding the sum again removes the residue of binary
    // addition, such as 0.1 + 0.2 giving 0.30000000000000004.
    return roundMoney(sum);
}

double ServiceInvoiceCreateViewState::taxTotal() const
{
    double sum = 0.0;
    for (const Line& line : lines) {
        if (line.counts())
            sum += line.taxAmount();
    }
    return roundMoney(sum);
}

// The value of one unit of the currency in the base currency. No currency and the base itself
// count as 1, and so does an id that the loaded rates do not know.
double ServiceInvoiceCreateViewState::_rateOf(const std::optional<QString>& currency) const
{
    if (!currency || currency == baseCurrencyId)
        return 1.0;
    return currencyRates.value(*currency, 1.0);
}

// Converts the service's price to the base currency and from there to the invoice's. A price of 10
// in a currency at 280 is 2800 in base; on an invoice at rate 140 that makes 20. A rate of 0
// leaves the base amount, which avoids a division by zero.
double ServiceInvoiceCreateViewState::_catalogueRate(const Service& service) const
{
    const double inBase = service.rate * _rateOf(service.currencyId);
    return rate == 0.0 ? inBase : inBase / rate;
}

// The pointer leads into the services list and is good only until that list is replaced, as the
// catalogue watch does. Use it at once and do not keep it.
const Service* ServiceInvoiceCreateViewState::catalogued(const QString& serviceId) const
{
    const auto found = std::find_if(services.begin(), services.end(), [&](const Service& s) { return s.id == serviceId; });
    return found != services.end() ? &*found : nullptr;
}

// Takes the lines by the same counts() test as the totals, so what is saved or printed matches the
// sums shown.
std::vector<ServiceLine> ServiceInvoiceCreateViewState::_filledLines() const
{
    std::vector<ServiceLine> filled;
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        // The product is read below without a check, so counts() must be true only for lines that
        // have one.
        const EntryLineFigures figures = line.figures();
        // A service that left the catalogue keeps the name and unit its stand-in carries.
        const Service* known = catalogued(line.product->id);
        // Name and unit come from the catalogue as it is now, not from the text in the field, so
        // saving an old invoice again takes over a renamed service.
        const Service& service = known ? *known : *line.product;
        ServiceLine record;
        record.serviceId = service.id;
        record.name = service.name;
        record.unitId = service.unitId;
        record.quantity = figures.qty;
        record.unitPrice = figures.price;
        record.discountRate = figures.disc;
        record.taxPercent = figures.taxPercent;
        filled.push_back(std::move(record));
    }
    return filled;
}

// The walk-in case has to come first: setWalkIn clears the customer, so the test for a missing
// customer would otherwise catch walk-ins and ask for one.
QString ServiceInvoiceCreateViewState::creditText() const
{
    if (!(creditDue() > 0.0))
        return QString();
    if (walkIn)
        return kv::t(QStringLiteral("walkInNeedsAmountReceived"));
    if (!customerId)
        return kv::t(QStringLiteral("onCreditPickCustomer"));
    return kv::t(QStringLiteral("onCredit"));
}

// Credit is a warning when there is no customer to owe it, the two cases for which creditText asks
// for something.
bool ServiceInvoiceCreateViewState::creditIsWarning() const
{
    return creditDue() > 0.0 && (walkIn || !customerId);
}

// --- Loading ---------------------------------------------------------------------------------

void ServiceInvoiceCreateViewState::takeAccounts(const std::vector<Account>& accounts)
{
    QList<Account> customerRows;
    QList<Account> bankRows;
    QList<Account> cashRows;
    for (const Account& account : accounts) {
        if (account.type == u"customer")
            customerRows << account;
        else if (account.type == u"bank")
            bankRows << account;
        else if (account.type == u"cash")
            cashRows << account;
    }
    customers = customerRows;
    bankAccounts = bankRows;
    cashAccounts = cashRows;
    // The default is set only while no cash account is chosen, because this also runs on each
    // change of the accounts and must not undo the user's choice. The system account is preferred,
    // else the first by name.
    if (!cashAccountId && !cashAccounts.isEmpty()) {
        const auto system = std::find_if(cashAccounts.begin(), cashAccounts.end(), [](const Account& a) { return a.isSystem; });
        cashAccountId = system != cashAccounts.end() ? system->id : cashAccounts.first().id;
    }
}

// _load runs again after each new invoice, so a watch is started only if there is none yet;
// otherwise each save would add another set of callbacks.
void ServiceInvoiceCreateViewState::_watchCatalogue(AppDatabase& db)
{
    // The closures keep their own copy of the flag, so it can still be read when the state itself
    // is gone.
    const auto alive = m_alive;
    if (!m_catalogueWatch) {
        m_catalogueWatch = ServiceCatalogService(db, tenant()).watchServices([this, alive](std::vector<Service> rows) {
            if (!*alive)
                return;
            services = QList<Service>(rows.begin(), rows.end());
            redraw();
        });
    }
    if (!m_unitsWatch) {
        m_unitsWatch = watchServiceUnits(db, tenant(), [this, alive](std::vector<Unit> rows) {
            if (!*alive)
                return;
            units = QList<Unit>(rows.begin(), rows.end());
            redraw();
        });
    }
    if (!m_accountsWatch) {
        // The query closure takes a copy of the tenant id instead of this, so it does not depend
        // on the state being alive.
        const QString tenantId = tenant();
        m_accountsWatch = db.watch(
            {QStringLiteral("accounts")}, [tenantId](AppDatabase& database) { return liveAccounts(database, tenantId); },
            [this, alive](std::vector<Account> rows) {
                if (!*alive)
                    return;
                takeAccounts(rows);
                redraw();
            });
    }
}

// Reads into locals first and assigns afterwards, so a read that throws does so before this method
// has changed a field of the form.
void ServiceInvoiceCreateViewState::_load()
{
    const auto db = database();
    const QString tenantId = tenant();
    const std::vector<Service> catalogue = ServiceCatalogService(*db, tenantId).services();
    const std::vector<Account> accounts = liveAccounts(*db, tenantId);
    _watchCatalogue(*db);
    const ServiceInvoiceService service = _service(*db);
    const QString next = service.nextInvoiceNumber();
    const std::vector<Currency> currencies = db->currencies().select(Query{.orderBy = QStringLiteral("rowid")});
    std::vector<ServiceInvoiceItem> items;
    if (m_existing)
        items = service.itemsOf(m_existing->id);
    if (!*m_alive)
        return;

    services = QList<Service>(catalogue.begin(), catalogue.end());
    takeAccounts(accounts);
    // For a new invoice this number is only the expected one; saveDocument reads the real one back
    // after creating it.
    numberShown = m_existing ? m_existing->invoiceNumber : next;
    currencyRates.clear();
    baseCurrencyId.reset();
    for (const Currency& currency : currencies) {
        currencyRates.insert(currency.id, currency.exchangeRate);
        // If several currencies are marked as base, the first in rowid order is taken.
        if (currency.isBase && !baseCurrencyId)
            baseCurrencyId = currency.id;
    }
    // This needs the services and accounts from above: the lines look up their service, and the
    // invoice's cash account must replace the default from takeAccounts. It also sets currencyId,
    // which applyCurrency reads below.
    if (m_existing)
        _fill(*m_existing, items);
    // Set before the currency is applied, because applyCurrency redraws as soon as it succeeds.
    loaded = true;
    applyCurrency(currencyId, std::nullopt);
    // An existing invoice keeps the rate it was written at. This must follow applyCurrency, which
    // brings in the currency's present rate: with 278 stored and 285 today, the editor goes back
    // to 278.
    if (m_existing && m_existing->exchangeRateAtInvoice && *m_existing->exchangeRateAtInvoice > 0.0)
        rate = *m_existing->exchangeRateAtInvoice;
    redraw();
}

void ServiceInvoiceCreateViewState::_fill(const ServiceInvoice& invoice, const std::vector<ServiceInvoiceItem>& items)
{
    date = invoice.invoiceDate;
    walkIn = !invoice.customerId.has_value();
    customerId = invoice.customerId;
    currencyId = invoice.currencyId;
    // Whatever is not "bank" is treated as cash, so the form always holds one of the two.
    paymentMethod = invoice.paymentMethod == u"bank" ? QStringLiteral("bank") : QStringLiteral("cash");
    // An invoice without an account id leaves the present choice standing, here and for the cash
    // account below.
    if (invoice.bankAccountId)
        bankAccountId = invoice.bankAccountId;
    if (invoice.cashAccountId)
        cashAccountId = invoice.cashAccountId;
    paidText = invoice.amountPaid == 0.0 ? QString() : formNumber(invoice.amountPaid);
    notes = invoice.notes.value_or(QString());

    std::vector<Line> restored;
    for (const ServiceInvoiceItem& item : items) {
        Line line = newLine();
        const Service* known = catalogued(item.serviceId);
        if (known) {
            line.product = *known;
        } else {
            // Gone from the catalogue: the line keeps what the item stored.
            Service standIn;
            standIn.id = item.serviceId;
            standIn.tenantId = invoice.tenantId;
            standIn.name = item.nameEn;
            standIn.unitId = item.unitId;
            standIn.rate = item.unitPrice;
            line.product = standIn;
        }
        // Marks the stored price as typed. Without this, the applyCurrency call that follows in
        // _load would replace it with today's catalogue rate.
        line.byHand = true;
        line.productText = item.nameEn;
        line.qtyText = formNumber(item.quantity);
        line.rateText = formNumber(item.unitPrice);
        line.discText = formPercent(item.discountRate);
        line.taxText = formPercent(item.taxPercent);
        restored.push_back(std::move(line));
    }
    // The picker is told about the old line ids before the list is overwritten, while they can
    // still be read.
    for (const Line& line : lines)
        picker.lineRemoved(line.id);
    lines = std::move(restored);
    // The form keeps at least one line to type in, here as well as after a removal and after a
    // save.
    if (lines.empty())
        lines.push_back(newLine());
}

// A chosen currency wins; only without one is the customer's suggestion looked up. Returns false,
// with the currency unchanged, when it could not be read or the answer came too late.
bool ServiceInvoiceCreateViewState::applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer)
{
    // Each call takes a new number. If another call has started by the time the currency is
    // resolved, the numbers differ and this older result is dropped, so the latest choice wins.
    const int ticket = ++m_currencyTicket;
    Currency currency;
    try {
        const auto db = database();
        std::optional<QString> target = chosen;
        if (!target && customer)
            target = suggestDefaultCurrencyId(*db, *customer, QStringLiteral("customer"), tenant());
        currency = resolveCurrency(*db, tenant(), target);
    } catch (const std::exception& error) {
        // A suggestion or a currency that cannot be read leaves the invoice's as it was.
        logDebug("Services", QStringLiteral("currency not applied: ") + QString::fromUtf8(error.what()));
        return false;
    }
    if (ticket != m_currencyTicket || !*m_alive)
        return false;
    // Has to come before the loop, since _catalogueRate divides by the invoice's rate.
    takeCurrency(currency);
    for (Line& line : lines) {
        // Only prices filled in from the catalogue are converted; a typed 100 stays 100 in the new
        // currency.
        if (line.product && !line.byHand)
            line.rateText = formNumber(_catalogueRate(*line.product));
    }
    redraw();
    return true;
}

// --- Lines -----------------------------------------------------------------------------------

void ServiceInvoiceCreateViewState::_pickService(int id, const Service& chosen)
{
    const Service service = chosen; // the list it came from may change below
    closePicker();
    Line* line = lineById(id);
    if (!line)
        return;
    line->product = service;
    line->productText = service.name;
    // A price above zero already in the field stays. An empty, zero or unreadable one is filled
    // from the catalogue and marked as not typed, so that a later change of currency converts it.
    if (!readsAboveZero(line->rateText)) {
        line->rateText = formNumber(_catalogueRate(service));
        line->byHand = false;
    }
    redraw();
    advanceFromProduct(id);
}

void ServiceInvoiceCreateViewState::_addLine()
{
    lines.push_back(newLine());
    redraw();
}

// An unknown id changes nothing. The picker hears of the removal first, so it does not go on
// referring to a line that no longer exists.
void ServiceInvoiceCreateViewState::_removeLine(int id)
{
    const auto at = indexOf(id);
    if (!at)
        return;
    picker.lineRemoved(id);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
    if (lines.empty())
        lines.push_back(newLine());
    redraw();
}

// Clearing the field counts as typing too: a change of currency then leaves it empty, while
// picking a service fills it again.
void ServiceInvoiceCreateViewState::rateTyped(int id, const QString& text)
{
    if (Line* line = lineById(id)) {
        line->rateText = text;
        line->byHand = true;
    }
    changedNow();
}

// Prefers the catalogue's present unit over the one kept in the line. The dash stands for no
// service, no unit, or a unit id that the loaded units do not contain.
QString ServiceInvoiceCreateViewState::unitText(const Line& line) const
{
    if (line.product) {
        const Service* known = catalogued(line.product->id);
        const std::optional<QString>& unitId = known ? known->unitId : line.product->unitId;
        for (const Unit& unit : units) {
            if (unitId && unit.id == *unitId)
                return unit.nameEn;
        }
    }
    return QStringLiteral("—");
}

QString ServiceInvoiceCreateViewState::amountText(const Line& line) const
{
    return depotMoney(line.product ? line.amount() : 0.0);
}

// Finds the text anywhere in the name, ignoring case and outer blanks: " OIL" finds "Engine oil".
// Matches keep the catalogue's order, on which the row index in pickOption relies.
QList<Service> ServiceInvoiceCreateViewState::resultsFor(const QString& text) const
{
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty())
        return services;
    QList<Service> matches;
    for (const Service& service : services) {
        if (service.name.toLower().contains(needle))
            matches << service;
    }
    return matches;
}

// Shows the price converted to the invoice's currency, the same figure that picking the service
// writes into an empty rate field.
ServiceInvoiceCreateViewState::SuggestionText ServiceInvoiceCreateViewState::suggestionText(const Service& service) const
{
    return {service.name, currencySymbol + formNumber(_catalogueRate(service)), QString()};
}

QStringList ServiceInvoiceCreateViewState::optionLabels(const Line& line, PickKind kind) const
{
    Q_UNUSED(line);
    Q_UNUSED(kind);
    return {};
}

// The other cells open only once the line has a service.
bool ServiceInvoiceCreateViewState::cellEnabled(const Line& line, Cell cell) const
{
    return cell == Cell::product || line.product.has_value();
}

void ServiceInvoiceCreateViewState::activatePicker(int id, PickKind kind)
{
    picker.activate(id, static_cast<int>(kind));
}

void ServiceInvoiceCreateViewState::openPicker(int id, PickKind kind)
{
    picker.open(id, static_cast<int>(kind));
}

void ServiceInvoiceCreateViewState::productTextEdited(int id, const QString& text)
{
    entryProductTextEdited(*this, id, text);
    changedNow();
}

void ServiceInvoiceCreateViewState::cellEdited(int id, Cell cell, const QString& text)
{
    Line* line = lineById(id);
    if (!line)
        return;
    switch (cell) {
    case Cell::qty:
        line->qtyText = text;
        break;
    case Cell::rate:
        // The rate goes through rateTyped so that it is marked as typed. That method announces the
        // change itself, hence the return.
        rateTyped(id, text);
        return;
    case Cell::disc:
        line->discText = text;
        break;
    case Cell::tax:
        line->taxText = text;
        break;
    // The product text has its own way in, productTextEdited, so nothing is stored here.
    case Cell::product:
        return;
    }
    changedNow();
}

bool ServiceInvoiceCreateViewState::onProductKey(int id, Key key)
{
    return entryProductKey(*this, id, key);
}

bool ServiceInvoiceCreateViewState::onPickKey(int id, PickKind kind, Key key)
{
    Q_UNUSED(id);
    Q_UNUSED(kind);
    Q_UNUSED(key);
    return false;
}

// Enter walks along the line from quantity to rate, discount and tax, and stops there. In the
// product cell it counts as the picker's Enter key.
void ServiceInvoiceCreateViewState::submitCell(int id, Cell cell)
{
    switch (cell) {
    case Cell::product:
        onProductKey(id, Key::enter);
        return;
    case Cell::qty:
        grid.focusCell(id, Cell::rate);
        return;
    case Cell::rate:
        grid.focusCell(id, Cell::disc);
        return;
    case Cell::disc:
        grid.focusCell(id, Cell::tax);
        return;
    case Cell::tax:
        return;
    }
}

void ServiceInvoiceCreateViewState::pickOption(int id, PickKind kind, int index)
{
    Q_UNUSED(kind);
    const Line* line = lineById(id);
    if (!line)
        return;
    // The list is worked out again from the line's current text, so the index must belong to that
    // same text. The bounds check also covers the "No results" row: it can be picked as row 0
    // although the list is empty.
    const QList<Service> results = resultsFor(line->productText);
    if (index >= 0 && index < results.size())
        _pickService(id, results[index]);
}

// The move to the quantity is put off through the grid. By the time it runs the line may have been
// removed, so it is looked up again by its id.
void ServiceInvoiceCreateViewState::advanceFromProduct(int id)
{
    grid.later(m_alive, [this, id] {
        if (lineById(id))
            grid.focusCell(id, Cell::qty);
    });
}

// --- Save ------------------------------------------------------------------------------------

ServiceInvoiceService ServiceInvoiceCreateViewState::_service(AppDatabase& db) const
{
    // An empty user id is passed on as no user, not as an empty string.
    const QString userId = user();
    return ServiceInvoiceService(db, tenant(), userId.isEmpty() ? std::nullopt : std::optional<QString>(userId), m_env.clock);
}

// The received amount is handed over as typed text. A walk-in sale sends no customer even if an id
// is still set, since chooseCustomer does not switch walkIn off.
ServiceInvoiceInput ServiceInvoiceCreateViewState::input() const
{
    ServiceInvoiceInput in;
    in.received = paidText;
    in.bankAccountId = bankAccountId;
    in.cashAccountId = cashAccountId;
    in.currencyId = currencyId;
    in.customerId = walkIn ? std::nullopt : customerId;
    in.invoiceDate = date;
    in.lines = _filledLines();
    in.notes = notes;
    in.paymentMethod = paymentMethod;
    return in;
}

// A second press while a save is running is refused, so that one form does not start two saves.
ServiceInvoiceCreateViewState::CheckoutResult ServiceInvoiceCreateViewState::_save()
{
    if (saving)
        return CheckoutResult::refused;
    return checkout();
}

// Checks for lines first, then their figures, then the payment, and stops at the first failure
// with one warning. The payment comes last because the tender is worked out from the figures
// checked before it.
bool ServiceInvoiceCreateViewState::entriesReady()
{
    if (_filledLines().empty()) {
        notices().warning(kv::t(QStringLiteral("serviceInvoiceNeedsALine")));
        return false;
    }
    // A discount past 100 % or a negative rate or tax would carry a negative figure to the
    // tender; the field that holds it takes the focus.
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        // For example, a discount of 120 % on 100 would leave -20.
        const EntryLineFigures figures = line.figures();
        std::optional<Cell> wrong;
        if (figures.price < 0.0)
            wrong = Cell::rate;
        else if (figures.disc < 0.0 || figures.disc > 100.0)
            wrong = Cell::disc;
        else if (figures.taxPercent < 0.0)
            wrong = Cell::tax;
        if (wrong) {
            notices().warning(kv::t(QStringLiteral("serviceRateInvalid")));
            grid.focusCell(line.id, *wrong);
            return false;
        }
    }
    // Less than a cent short is settled, as the service counts it.
    const bool settledInFull = tender().isFullySettled();
    // An amount left open needs a customer to owe it, so a walk-in must pay in full.
    if (!settledInFull && (walkIn || !customerId)) {
        notices().warning(kv::t(walkIn ? QStringLiteral("walkInNeedsAmountReceived") : QStringLiteral("selectCustomer")));
        if (walkIn && focusReceived)
            focusReceived();
        return false;
    }
    return true;
}

// Editing keeps the invoice's id and number. A new invoice is read back for the number it was
// stored under, with the number shown as the fallback if it cannot be found. The currency is not
// needed here, as input() carries its id.
DocumentEditorState::SavedDocument ServiceInvoiceCreateViewState::saveDocument(AppDatabase& db, const Currency& currency)
{
    Q_UNUSED(currency);
    ServiceInvoiceService service = _service(db);
    const ServiceInvoiceInput in = input();
    if (m_existing) {
        service.updateInvoice(m_existing->id, in);
        return {m_existing->id, m_existing->invoiceNumber};
    }
    const QString id = service.createInvoice(in);
    const auto stored = service.byId(id);
    return {id, stored ? stored->invoiceNumber : numberShown};
}

// The error is thrown again only to sort it by type. Refusals from the domain carry a message
// meant for the user; other exceptions get their text from exceptionText.
void ServiceInvoiceCreateViewState::tellSaveFailed(const std::exception_ptr& error)
{
    const QString title = kv::t(QStringLiteral("error"));
    try {
        std::rethrow_exception(error);
    } catch (const DomainInputError& refusal) {
        notices().error(title, refusal.message());
    } catch (const DomainException& refusal) {
        notices().error(title, refusal.message());
    } catch (const std::exception&) {
        notices().error(title, exceptionText(error));
    }
}

void ServiceInvoiceCreateViewState::afterSave(const SavedDocument& saved, const Currency& currency)
{
    Q_UNUSED(currency);
    // The form stays for the next invoice, so the save's busy state ends here too.
    saving = false;
    notices().success(kv::t(QStringLiteral("savedSuccessfully")), saved.number, {});
    // An edited invoice ends the editor, with true telling the listener that something was saved.
    // Only a new invoice goes on to an empty form.
    if (m_existing) {
        if (onClosed)
            onClosed(true);
        return;
    }
    clearForNext();
    try {
        // The invoice is already stored at this point, so a failure to reload is only logged and
        // must not appear as a failed save.
        _load();
    } catch (const std::exception& error) {
        logDebug("Services", QStringLiteral("the next invoice's lists not read: ") + QString::fromUtf8(error.what()));
    }
}

// Walk-in, currency, payment method and the accounts stay as they were, so a run of similar
// invoices needs no new choices.
void ServiceInvoiceCreateViewState::clearForNext()
{
    for (const Line& line : lines)
        picker.lineRemoved(line.id);
    lines.clear();
    lines.push_back(newLine());
    paidText.clear();
    notes.clear();
    customerId.reset();
    date = now();
}

// false tells the listener that nothing was saved.
void ServiceInvoiceCreateViewState::cancelEdit()
{
    if (onClosed)
        onClosed(false);
}

// --- Draft print -----------------------------------------------------------------------------

InvoiceDocInput ServiceInvoiceCreateViewState::draftDocInput(const PageFormat& format, const QString& languageCode) const
{
    const Account* customer = walkIn ? nullptr : chosenParty();
    // An existing invoice passes on its creation time and id; a new one has neither yet.
    InvoiceDocInput input = draftFrame(format, languageCode, customer,
                                       m_existing ? std::optional<QDateTime>(m_existing->createdAt) : std::nullopt,
                                       m_existing ? std::optional<QString>(m_existing->id) : std::nullopt);
    for (const ServiceLine& line : _filledLines()) {
        InvoiceDocLine doc;
        doc.name = line.name;
        doc.quantity = line.quantity;
        doc.rate = line.unitPrice;
        // Worked out from the lines that a save would send, so the print follows the form even
        // before anything is stored.
        const ServiceLineAmounts amounts = serviceLineAmounts(line.quantity, line.unitPrice, line.discountRate, line.taxPercent);
        doc.total = amounts.total;
        doc.taxAmount = amounts.taxAmount;
        doc.taxPercent = line.taxPercent;
        for (const Unit& unit : units) {
            if (line.unitId && unit.id == *line.unitId)
                doc.unit = unit.nameEn;
        }
        input.lines << doc;
    }
    // Discounts belong to the lines here and have gone into serviceLineAmounts, so the document
    // carries none of its own.
    input.discount = 0.0;
    input.invoiceNumber = numberShown;
    input.partyName = customer ? customer->name : kv::t(QStringLiteral("walkIn"));
    input.isDraft = !m_existing.has_value();
    return input;
}

void ServiceInvoiceCreateViewState::openPrintPreview()
{
    openPreviewThrough<ServicePreviewRequest>(m_env, QStringLiteral("Service_Preview.pdf"), kv::t(QStringLiteral("serviceInvoice")),
                                              invoicePageFormats());
}
