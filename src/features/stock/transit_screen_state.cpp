/*
 * Keeps the state of one goods-in-transit receipt, works out its landed costs and passes the
 * result to the transit service. Live data replaces the lists held here, and ticking invoices
 * starts a read that fills the grid with their outstanding lines. Typed text is stored as it was
 * entered and parsed again whenever a figure is needed, so totals, landed costs and the saved
 * lines all go through receivedOf. Expenses collect in their own list and are spread over the
 * arriving lines by value. Changes the screen must draw are announced through one callback, after
 * the fields are set. A shared flag and a run counter keep late reads from altering newer state.
 */
#include "features/stock/transit_screen_state.h"

#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "domain/trade/trade_rules.h"
#include "domain/trade/transit_service.h"
#include "features/stock/stock_queries.h"

#include <cmath>
#include <exception>

namespace {

// A typed figure: the fallback when the text is no number, none when it reads as a number
// that is not finite ("inf", "nan", or too large), which nothing may post or spread.
std::optional<double> typedNumber(const QString& text, double fallback)
{
    // Blank text does not parse either, so it yields the fallback: an empty amount counts as 0 and
    // an empty rate as 1.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return fallback;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Base units per line unit; a line that kept no factor counts in base units, as the service
// counts it.
double factorOf(const TransitScreenState::ItemRow& row)
{
    return row.unitFactor > 0.0 ? row.unitFactor : 1.0;
}

} // namespace

TransitScreenState::TransitScreenState(StockEnvironment env)
    : m_env(std::move(env))
{
}

void TransitScreenState::changed(Change change) const
{
    // The callback may not be set yet, and data arriving before then is still stored.
    if (m_onChange)
        m_onChange(change);
}

// --- Live data -------------------------------------------------------------------------------

void TransitScreenState::onPendingChanged(std::vector<PurchaseInvoice> invoices)
{
    if (!*m_alive)
        return;
    // The pointers refer to elements of the invoices parameter, which stays in place until the
    // function returns.
    QHash<QString, const PurchaseInvoice*> byId;
    for (const PurchaseInvoice& invoice : invoices)
        byId.insert(invoice.id, &invoice);
    QStringList removed;
    for (const QString& id : std::as_const(m_selectedInvoiceIds))
        if (!byId.contains(id))
            removed << id;
    // Old and new transit statuses must be compared before m_pending is replaced below, since the
    // old ones are held nowhere else. Only ticked invoices matter here.
    bool statusChanged = false;
    for (const PurchaseInvoice& before : std::as_const(m_pending)) {
        if (!m_selectedInvoiceIds.contains(before.id))
            continue;
        const auto now = byId.constFind(before.id);
        if (now == byId.constEnd() || (*now)->transitStatus != before.transitStatus)
            statusChanged = true;
    }
    m_pending = QList<PurchaseInvoice>(invoices.begin(), invoices.end());
    for (const QString& id : std::as_const(removed))
        m_selectedInvoiceIds.removeAll(id);
    m_loadingPending = false;
    changed(Change::pending);
    // A reload rebuilds every row with its received text set back to the outstanding quantity. It
    // therefore runs only when a ticked invoice vanished or changed status, and an update to other
    // invoices leaves the typed quantities alone.
    if (!removed.isEmpty() || statusChanged)
        loadItems();
}

void TransitScreenState::setAccounts(const std::vector<Account>& accounts)
{
    if (!*m_alive)
        return;
    m_vendors.clear();
    m_banks.clear();
    for (const Account& account : accounts) {
        if (account.type == QLatin1String("vendor"))
            m_vendors << account;
        else if (account.type == QLatin1String("bank"))
            m_banks << account;
    }
    // Names cover vendors and banks only; accounts of other types are dropped above, so
    // accountName gives an empty string for them.
    m_accountNames.clear();
    for (const QList<Account>* list : {&m_vendors, &m_banks})
        for (const Account& account : *list)
            m_accountNames.insert(account.id, account.name);
    changed(Change::accounts);
}

void TransitScreenState::setWarehouses(std::vector<Warehouse> warehouses)
{
    if (!*m_alive)
        return;
    m_warehouses = QList<Warehouse>(warehouses.begin(), warehouses.end());
    changed(Change::items);
}

void TransitScreenState::setCurrencies(std::vector<Currency> currencies)
{
    if (!*m_alive)
        return;
    m_currencies = QList<Currency>(currencies.begin(), currencies.end());
    // The first currency flagged as base wins. With none flagged the first in the list stands in,
    // and an empty list leaves no base currency at all.
    m_baseCurrency.reset();
    for (const Currency& currency : std::as_const(m_currencies))
        if (currency.isBase) {
            m_baseCurrency = currency;
            break;
        }
    if (!m_baseCurrency && !m_currencies.isEmpty())
        m_baseCurrency = m_currencies.constFirst();
    // Only an entry without a currency gets the default, so a later update of the list does not
    // override what the user picked.
    if (!m_expenseCurrencyId && m_baseCurrency)
        m_expenseCurrencyId = m_baseCurrency->id;
    changed(Change::expenses);
}

QList<PurchaseInvoice> TransitScreenState::filteredPending() const
{
    if (!m_supplierFilter)
        return m_pending;
    QList<PurchaseInvoice> shown;
    for (const PurchaseInvoice& invoice : m_pending)
        if (invoice.supplierId == m_supplierFilter)
            shown << invoice;
    return shown;
}

// --- Selection -------------------------------------------------------------------------------

void TransitScreenState::toggleInvoice(const QString& invoiceId)
{
    // Ticked ids keep the order of ticking, and loadItems follows that order, so it is also the
    // order of the grid and of the saved lines.
    if (m_selectedInvoiceIds.contains(invoiceId))
        m_selectedInvoiceIds.removeAll(invoiceId);
    else
        m_selectedInvoiceIds << invoiceId;
    changed(Change::pending);
    loadItems();
}

void TransitScreenState::setSupplierFilter(std::optional<QString> vendorId)
{
    m_supplierFilter = std::move(vendorId);
    // Without this, invoices ticked under the previous filter could stay selected while hidden
    // from the list. The load that follows then runs on an empty selection and clears the grid.
    m_selectedInvoiceIds.clear();
    changed(Change::pending);
    loadItems();
}

void TransitScreenState::loadItems()
{
    // Each call takes the next number. If run 4 finishes after run 5 has started, applyItems sees
    // 4 against 5 and drops its rows.
    const quint64 run = ++m_itemRuns;
    // The selection and the invoices as they are now: a later tick starts a run of its own.
    QList<PurchaseInvoice> invoices;
    for (const QString& id : std::as_const(m_selectedInvoiceIds))
        for (const PurchaseInvoice& invoice : std::as_const(m_pending))
            if (invoice.id == id) {
                invoices << invoice;
                break;
            }
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    // The closure holds its own share of the flag, so the flag can still be read once this object
    // is gone. It has to be tested before anything is reached through this.
    const std::shared_ptr<bool> alive = m_alive;
    m_env.read([this, alive, db, invoices, run] {
        if (!*alive)
            return;
        QList<ItemRow> rows;
        try {
            for (const PurchaseInvoice& invoice : invoices) {
                const double rate = invoice.exchangeRateAtInvoice.value_or(1.0);
                for (const PurchaseInvoiceItem& line : purchaseInvoiceLines(*db, invoice.id)) {
                    const double outstanding = line.quantity - line.receivedQty;
                    // A remainder within the tolerance counts as fully received, which keeps
                    // rounding residue from showing up as a line. The negated comparison also
                    // skips a remainder that is not a number.
                    if (!(outstanding > documentQuantityTolerance))
                        continue;
                    const std::optional<Product> product = productRow(*db, line.productId);
                    ItemRow row;
                    row.purchaseInvoiceId = invoice.id;
                    row.purchaseItemId = line.id;
                    row.productId = line.productId;
                    row.nameEn = line.nameEn;
                    // Converts the invoice price to the base currency: a unit price of 10 at a
                    // rate of 70 becomes 700. An invoice without a rate uses 1.
                    row.unitCost = line.unitPrice * rate;
                    row.quantity = line.quantity;
                    row.receivedQty = line.receivedQty;
                    row.unitFactor = line.unitFactor;
                    // The margin is the product's current selling price less its purchase price.
                    // It stays empty when the product is not found, which is different from a
                    // margin of 0.
                    if (product)
                        row.margin = product->sellingPrice - product->purchasePrice;
                    // The line's own warehouse takes precedence over the one on the invoice; both
                    // may be missing.
                    row.warehouseId = line.warehouseId ? line.warehouseId : invoice.warehouseId;
                    // Starts the row as if everything outstanding arrives, so the user only edits
                    // short deliveries.
                    row.receivedText = fmtQty(outstanding);
                    rows << row;
                }
            }
        } catch (const std::exception& error) {
            logDebug("Transit", QStringLiteral("the lines to receive were not read: ") + QString::fromUtf8(error.what()));
            return;
        }
        applyItems(std::move(rows), run);
    });
}

void TransitScreenState::applyItems(QList<ItemRow> rows, quint64 run)
{
    // A run that a newer one overtook would show a selection that is no longer ticked.
    if (run != m_itemRuns)
        return;
    m_items = std::move(rows);
    changed(Change::items);
}

// --- Grid ------------------------------------------------------------------------------------

void TransitScreenState::setReceivedText(int row, const QString& text)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row].receivedText = text;
    changed(Change::figures);
}

void TransitScreenState::setRowWarehouse(int row, std::optional<QString> warehouseId)
{
    if (row < 0 || row >= m_items.size())
        return;
    // No change is announced, because none of the figures depend on the warehouse; it is read when
    // the save builds its lines.
    m_items[row].warehouseId = std::move(warehouseId);
}

double TransitScreenState::receivedOf(const ItemRow& row)
{
    const double typed = typedNumber(row.receivedText, 0.0).value_or(0.0);
    // The upper bound is kept at 0 or more because std::clamp requires its low bound not to exceed
    // its high one. With 8 outstanding, "12" gives 8, "-3" gives 0 and "5" gives 5.
    const double outstanding = std::max(0.0, row.outstanding());
    return std::clamp(typed, 0.0, outstanding);
}

double TransitScreenState::sumProduct() const
{
    // The value of the arriving goods before expenses, which realCost uses as the base for sharing
    // the expenses out.
    double sum = 0.0;
    for (const ItemRow& row : m_items)
        sum += row.unitCost * receivedOf(row);
    return sum;
}

double TransitScreenState::totalTransit() const
{
    double total = 0.0;
    for (const ExpenseRow& expense : m_expenses)
        total += expense.convertedAmount;
    return total;
}

double TransitScreenState::realCost(const ItemRow& row) const
{
    const double sum = sumProduct();
    const double received = receivedOf(row);
    const double cost = row.unitCost;
    // Each line bears expenses in proportion to its value. With 5 arriving at 10, 5 arriving at 20
    // and expenses of 30, the sum is 150; the first line takes 50 / 150 * 30 = 10, or 2 per unit,
    // and lands at 12, the second at 24. The test avoids dividing by zero and leaves the plain
    // cost when nothing arrives.
    if (sum > 0.0 && received > 0.0)
        return cost + cost * received / sum * totalTransit() / received;
    return cost;
}

int TransitScreenState::receivingCount() const
{
    int count = 0;
    for (const ItemRow& row : m_items)
        if (receivedOf(row) > 0.0)
            ++count;
    return count;
}

double TransitScreenState::totalReceived() const
{
    double total = 0.0;
    for (const ItemRow& row : m_items)
        total += receivedOf(row);
    return total;
}

double TransitScreenState::totalLandedValue() const
{
    // Equals the goods' value plus all expenses, apart from rounding, once something with a cost
    // arrives: in the example of realCost, 5 * 12 + 5 * 24 = 180, which is 150 + 30.
    double total = 0.0;
    for (const ItemRow& row : m_items)
        total += realCost(row) * receivedOf(row);
    return total;
}

// --- Expense entry ---------------------------------------------------------------------------

void TransitScreenState::setAmountText(const QString& text)
{
    m_amountText = text;
    changed(Change::expenses);
}

void TransitScreenState::setRateText(const QString& text)
{
    m_rateText = text;
    changed(Change::expenses);
}

void TransitScreenState::toggleRateOp()
{
    m_rateOp = m_rateOp == QLatin1String("x") ? QStringLiteral("/") : QStringLiteral("x");
    changed(Change::expenses);
}

void TransitScreenState::setSettlementMethod(const QString& method)
{
    m_settlementMethod = method.isEmpty() ? QStringLiteral("cash") : method;
    changed(Change::expenses);
}

double TransitScreenState::expConverted() const
{
    const std::optional<double> amount = typedNumber(m_amountText, 0.0);
    const std::optional<double> rate = typedNumber(m_rateText, 1.0);
    if (!amount || !rate || !(*amount > 0.0))
        return 0.0;
    double converted = 0.0;
    // The operator says which way the rate is quoted: 10 at 70 gives 700 with "x", while 700 at 70
    // gives 10 with "/". A zero divisor gives 0.
    if (m_rateOp == QLatin1String("/"))
        converted = *rate == 0.0 ? 0.0 : *amount / *rate;
    else
        converted = *amount * *rate;
    return std::isfinite(converted) ? converted : 0.0;
}

TransitScreenState::AddExpenseOutcome TransitScreenState::addExpense()
{
    // All checks come before the first change, so a refused expense leaves the entry and the list
    // as they were.
    const std::optional<double> amount = typedNumber(m_amountText, 0.0);
    const std::optional<double> rate = typedNumber(m_rateText, 1.0);
    if (!amount || !(*amount > 0.0) || !rate)
        return AddExpenseOutcome::enterAmount;
    const double converted = expConverted();
    // A product of two large figures can still overflow.
    if (!std::isfinite(*amount * *rate))
        return AddExpenseOutcome::enterAmount;
    if (m_settlementMethod == TransitSettlementMethod::bank && !m_bankAccountId)
        return AddExpenseOutcome::selectBankAccount;
    // Owed on credit means owed to someone: without a vendor the payable would have no party.
    if (m_settlementMethod == TransitSettlementMethod::credit && !m_expenseVendor)
        return AddExpenseOutcome::selectAccount;

    std::optional<Currency> currency;
    for (const Currency& c : std::as_const(m_currencies))
        if (m_expenseCurrencyId && c.id == *m_expenseCurrencyId)
            currency = c;
    if (!currency)
        currency = m_baseCurrency;

    ExpenseRow row;
    row.accountId = m_expenseVendor;
    // The name is copied into the row, so an expense already added keeps its text when the account
    // list changes later.
    if (m_expenseVendor && m_accountNames.contains(*m_expenseVendor))
        row.accountName = m_accountNames.value(*m_expenseVendor);
    row.currencyId = m_expenseCurrencyId;
    row.currencyCode = currency ? currency->code : QString();
    row.amount = *amount;
    row.rate = *rate;
    row.rateOp = m_rateOp;
    row.convertedAmount = converted;
    const QString description = m_descriptionText.trimmed();
    if (!description.isEmpty())
        row.description = description;
    row.settlementMethod = m_settlementMethod;
    // A bank account picked earlier may still be set after switching to another method, so it is
    // recorded only for bank settlement.
    if (m_settlementMethod == TransitSettlementMethod::bank)
        row.bankAccountId = m_bankAccountId;
    m_expenses << row;
    // Vendor, currency, rate operator, settlement method and bank account stay as they are, ready
    // for another expense of the same kind.
    m_amountText.clear();
    m_rateText = QStringLiteral("1");
    m_descriptionText.clear();
    changed(Change::expenses);
    // Every added expense shifts the landed cost of the arriving lines, so the grid's figures need
    // redrawing as well as the expense list.
    changed(Change::figures);
    return AddExpenseOutcome::added;
}

void TransitScreenState::removeExpense(int index)
{
    if (index < 0 || index >= m_expenses.size())
        return;
    m_expenses.removeAt(index);
    changed(Change::expenses);
    changed(Change::figures);
}

void TransitScreenState::vendorCreated(const QString& accountId)
{
    const auto db = m_env.openDatabase();
    if (!db || !*m_alive)
        return;
    std::vector<Account> vendors;
    try {
        // Reads the list directly instead of waiting for setAccounts, so the new vendor is among
        // the choices when the entry selects it. If the read fails, the old list and selection
        // remain.
        vendors = db->accounts().select(
            Query{.where = QStringLiteral("\"is_deleted\" = 0 AND \"type\" = 'vendor'"), .orderBy = QStringLiteral("rowid")});
    } catch (const std::exception& error) {
        logDebug("Transit", QStringLiteral("the vendors were not read again: ") + QString::fromUtf8(error.what()));
        return;
    }
    m_vendors = QList<Account>(vendors.begin(), vendors.end());
    m_accountNames.clear();
    for (const QList<Account>* list : {&m_vendors, &m_banks})
        for (const Account& account : *list)
            m_accountNames.insert(account.id, account.name);
    // Set before the change is announced, so whoever redraws the vendor choices already finds the
    // new one selected.
    m_expenseVendor = accountId;
    changed(Change::accounts);
}

// --- Save ------------------------------------------------------------------------------------

TransitScreenState::SaveOutcome TransitScreenState::save(const std::function<bool(PermAction)>& guard)
{
    // The order decides which outcome the caller sees: a running save is reported before the right
    // is checked, and a refusal before an empty receipt.
    if (m_saving)
        return {SaveOutcome::Kind::busy, {}};
    if (guard && !guard(PermAction::add))
        return {SaveOutcome::Kind::refused, {}};
    if (receivingCount() == 0)
        return {SaveOutcome::Kind::nothingToReceive, {}};

    // Raised before the announcement, so the screen draws the saving state and a save started from
    // within the callback returns busy.
    m_saving = true;
    changed(Change::saving);
    const std::shared_ptr<bool> alive = m_alive;
    try {
        const auto db = m_env.openDatabase();
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        TransitService(*db, m_env.tenant(), m_env.clock)
            .createTransit(lineInputs(), expenseInputs(), m_supplierFilter, m_env.now());
        // Reached only when createTransit returned without throwing; a failed receipt pushes
        // nothing.
        m_env.push();
    } catch (...) {
        const QString error = failureText(std::current_exception());
        // The screen may have closed while the service ran. The outcome is still returned, but the
        // state is then left untouched and nobody is notified.
        if (*alive) {
            m_saving = false;
            changed(Change::saving);
        }
        return {SaveOutcome::Kind::failed, error};
    }
    if (*alive)
        resetAfterSave();
    return {SaveOutcome::Kind::saved, {}};
}

std::vector<TransitLineInput> TransitScreenState::lineInputs() const
{
    std::vector<TransitLineInput> lines;
    for (const ItemRow& row : m_items) {
        const double received = receivedOf(row);
        if (!(received > 0.0))
            continue;
        const double factor = factorOf(row);
        // The service gets the quantity in base units and in line units, with the cost per base
        // unit. For a factor of 12, 2 arriving at 24 each become 24 base units at 2, and the value
        // stays 48. This is the cost before expenses, which travel separately.
        lines.push_back({row.nameEn, row.productId, row.purchaseInvoiceId, row.purchaseItemId, received * factor, received,
                         row.unitCost / factor, row.warehouseId.value_or(QString())});
    }
    return lines;
}

std::vector<TransitExpenseInput> TransitScreenState::expenseInputs() const
{
    std::vector<TransitExpenseInput> expenses;
    for (const ExpenseRow& row : m_expenses) {
        TransitExpenseInput expense;
        expense.accountId = row.accountId;
        expense.amount = row.amount;
        expense.bankAccountId = row.bankAccountId;
        // Passes on the figure fixed when the expense was added rather than converting again, so
        // what is saved matches the total on display.
        expense.convertedAmount = row.convertedAmount;
        expense.currencyId = row.currencyId;
        expense.description = row.description;
        expense.rate = row.rate;
        expense.rateOp = row.rateOp;
        expense.settlementMethod = row.settlementMethod;
        expenses.push_back(std::move(expense));
    }
    return expenses;
}

void TransitScreenState::resetAfterSave()
{
    m_items.clear();
    ++m_itemRuns; // a read still under way belongs to the receipt just saved
    m_expenses.clear();
    m_selectedInvoiceIds.clear();
    m_expenseVendor.reset();
    m_amountText.clear();
    m_rateText = QStringLiteral("1");
    m_rateOp = QStringLiteral("x");
    m_descriptionText.clear();
    m_settlementMethod = QStringLiteral("cash");
    m_bankAccountId.reset();
    // Everything is cleared before the first announcement, so no callback sees a half-reset state.
    // The supplier filter and the expense currency are kept for the next receipt.
    m_saving = false;
    changed(Change::pending);
    changed(Change::items);
    changed(Change::expenses);
    changed(Change::saving);
}

QString TransitScreenState::money(double amount) const
{
    const QString symbol = m_baseCurrency ? m_baseCurrency->symbol : QString();
    // QString::number ignores the user's locale: the decimal sign is a point and thousands are not
    // grouped. Without a base currency the text begins with the blank.
    return symbol + QLatin1Char(' ') + QString::number(amount, 'f', 2);
}
