/*
 * Loads what a purchase return needs from the database and turns the quantities typed against one
 * invoice into a total and a request. The data goes in through setData, then each chosen invoice
 * through pickInvoice with the lines loadPurchaseInvoiceLines read for it. Total, check and
 * request all read a line through Line::qty, which limits the typed text afresh each time, so the
 * figure shown and the quantities sent agree. The state itself writes nothing to the database; a
 * caller runs check before it sends the request.
 */
#include "features/purchases/new_purchase_return_state.h"

#include "base/domain_exceptions.h"
#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/invoice_numbers.h"
#include "session/currency_state.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

NewPurchaseReturnData loadNewPurchaseReturnData(AppDatabase& db, const QString& tenantId)
{
    NewPurchaseReturnData data;
    // Invoices that share a date are ordered by rowid, highest first, so the list keeps a stable
    // order.
    data.invoices = db.purchaseInvoices().select(Query{.where = QStringLiteral("tenant_id = ? AND payment_status <> 'cancelled'"),
                                                       .args = {tenantId},
                                                       .orderBy = QStringLiteral("invoice_date DESC, rowid DESC")});
    QStringList ids;
    for (const PurchaseInvoice& invoice : data.invoices)
        if (invoice.supplierId && !invoice.supplierId->isEmpty() && !ids.contains(*invoice.supplierId))
            ids << *invoice.supplierId;
    // The ids only tell whether any vendor needs a name. The query finds the vendors by its own
    // subselect, so it binds two values however many vendors there are.
    if (!ids.isEmpty()) {
        // The vendors' names, deleted ones included: the invoice still names them.
        const SqlResult names = db.customSelect(
            QStringLiteral("SELECT a.id, a.name FROM accounts a JOIN (SELECT DISTINCT supplier_id FROM purchase_invoices WHERE "
                           "tenant_id = ? AND payment_status <> 'cancelled') s ON s.supplier_id = a.id WHERE a.tenant_id = ?"),
            {tenantId, tenantId});
        for (const auto& row : names.rows)
            data.vendorNames.insert(row[0].toText(), row[1].toText());
    }
    for (const Currency& currency : db.currencies().select())
        data.currencies.insert(currency.id, currency);
    data.settlementAccounts = db.accounts().select(
        Query{.where = QStringLiteral("tenant_id = ? AND type IN ('cash', 'bank') AND is_deleted = 0"),
              .args = {tenantId},
              .orderBy = QStringLiteral("name ASC, rowid ASC")});
    data.baseSymbol = baseCurrencySymbol(db, tenantId);
    return data;
}

PurchaseInvoiceLines loadPurchaseInvoiceLines(AppDatabase& db, const QString& tenantId, const QString& invoiceId)
{
    PurchaseInvoiceLines lines;
    lines.invoiceId = invoiceId;
    // The later queries for items and returns filter by invoice id alone, so this check is what
    // keeps them within the tenant. An unknown invoice gives back its id with no lines.
    if (!db.purchaseInvoices().selectOne(Query{.where = QStringLiteral("id = ? AND tenant_id = ?"), .args = {invoiceId, tenantId}}))
        return lines;
    lines.items = db.purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")});
    // SQLite's total() gives 0.0 where sum() would give NULL, so a product whose quantities are
    // all NULL still reads as a number.
    const SqlResult returned = db.customSelect(
        QStringLiteral("SELECT i.product_id, total(i.quantity) FROM purchase_return_items i JOIN purchase_returns r ON r.id = "
                       "i.return_id WHERE r.original_invoice_id = ? AND r.status <> 'cancelled' AND i.product_id IS NOT NULL "
                       "GROUP BY i.product_id"),
        {invoiceId});
    for (const auto& row : returned.rows)
        lines.returnedByProduct.insert(row[0].toText(), row[1].toReal());
    // A return takes the goods out of the line's warehouse: what is no longer there cannot go back.
    InventoryService stock(db, tenantId);
    const bool negativeAllowed = stock.allowNegative();
    const std::optional<PurchaseInvoice> invoice = db.purchaseInvoices().findByKey(invoiceId);
    for (const PurchaseInvoiceItem& item : lines.items) {
        // The line's own warehouse, with an empty id counting as none, else the invoice's.
        // request() picks the warehouse the same way, so the stock measured here is the stock the
        // return draws on.
        const std::optional<QString> warehouse = item.warehouseId && !item.warehouseId->isEmpty()
            ? item.warehouseId
            : (invoice ? invoice->warehouseId : std::nullopt);
        // An empty entry is pushed rather than skipped, because inStock is matched to items by
        // index in pickInvoice.
        if (negativeAllowed || item.productId.isEmpty())
            lines.inStock.push_back(std::nullopt);
        else
            lines.inStock.push_back(stock.availableQty(item.productId, warehouse));
    }
    return lines;
}

QString purchaseInvoiceDateText(const QDateTime& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

bool purchaseInvoiceMatchesQuery(const PurchaseInvoice& invoice, const QString& query, const QString& vendorName)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList pieces = query.trimmed().toLower().split(space, Qt::SkipEmptyParts);
    // A blank query filters nothing out.
    if (pieces.isEmpty())
        return true;
    // The fields are joined with blanks and the pieces hold none, so a piece cannot match across
    // two fields. "acme 03/2024" finds an invoice of Acme dated 15/03/2024, in whichever order the
    // two are typed.
    const QString haystack = QStringList{invoice.invoiceNumber, vendorName, purchaseInvoiceDateText(invoice.invoiceDate),
                                         QString::number(invoice.total, 'f', 2)}
                                 .join(u' ')
                                 .toLower();
    return std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) { return haystack.contains(piece); });
}

QString purchaseReturnFailureText(const std::exception& error)
{
    const auto* domain = dynamic_cast<const DomainException*>(&error);
    QString text = domain ? domain->message() : QString::fromUtf8(error.what());
    // 11 is the length of "Exception: ". Only the first occurrence goes, and text before it stays:
    // "Save: Exception: no stock" becomes "Save: no stock".
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

double NewPurchaseReturnState::Line::maxQty() const
{
    // Received 10, returned 4 and stock 3 leave 6 open and allow 3. A negative received quantity
    // is raised to 0 first, since std::clamp needs its upper limit to be no lower than its lower
    // one. Negative stock allows 0.
    const double received = std::max(0.0, item.receivedQty);
    const double open = std::clamp(received - alreadyReturned, 0.0, received);
    return inStock ? std::clamp(*inStock, 0.0, open) : open;
}

bool NewPurchaseReturnState::Line::boundByStock() const
{
    // The stock was divided by the unit factor, so it can fall a rounding error short of the open
    // quantity; the 1e-9 keeps that from counting as a shortage. With 6 open, a stock of 3 binds
    // and a stock of 6 does not.
    const double received = std::max(0.0, item.receivedQty);
    return inStock && *inStock < std::clamp(received - alreadyReturned, 0.0, received) - 1e-9;
}

double NewPurchaseReturnState::Line::qty() const
{
    bool ok = false;
    const double typedQty = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typedQty))
        return 0.0;
    return std::clamp(typedQty, 0.0, maxQty());
}

QString NewPurchaseReturnState::Line::hint() const
{
    // Tested first, because a line not received yet also has a maxQty of 0 and would otherwise be
    // described as having nothing returnable.
    if (notReceivedYet())
        return kv::t(QStringLiteral("returnNotReceivedYet"));
    if (boundByStock())
        return kv::t(QStringLiteral("returnableInStock"), QStringLiteral("Returnable: {qty} (only {qty} left in stock)"),
                     {{QStringLiteral("qty"), QString::number(maxQty(), 'f', 2)}});
    return kv::t(QStringLiteral("returnableQty"), {{QStringLiteral("qty"), QString::number(maxQty(), 'f', 2)}});
}

void NewPurchaseReturnState::setData(NewPurchaseReturnData data)
{
    m_data = std::move(data);
    m_loading = false;
}

void NewPurchaseReturnState::clearInvoice()
{
    // The settlement and its account stay as they are; only what belongs to the invoice goes.
    m_invoice.reset();
    m_lines.clear();
}

void NewPurchaseReturnState::pickInvoice(const PurchaseInvoice& invoice, const PurchaseInvoiceLines& lines)
{
    if (lines.invoiceId != invoice.id)
        return;
    m_invoice = invoice;
    m_lines.clear();
    for (size_t i = 0; i < lines.items.size(); ++i) {
        const PurchaseInvoiceItem& item = lines.items[i];
        // Stock is counted in base units and the return in the line's unit: 24 pieces at a factor
        // of 12 are 2 boxes. A factor of 0 or less counts as 1, which also keeps the division
        // valid.
        const double factor = item.unitFactor > 0.0 ? item.unitFactor : 1.0;
        std::optional<double> stockInLineUnits;
        if (i < lines.inStock.size() && lines.inStock[i])
            stockInLineUnits = *lines.inStock[i] / factor;
        m_lines.push_back({item, lines.returnedByProduct.value(item.productId, 0.0), QStringLiteral("0"), stockInLineUnits});
    }
    // The proposed account can come from the invoice, so cash and bank are proposed again for the
    // new one, replacing an account chosen by hand. Credit carries no account.
    if (m_settlement != u"credit")
        pickSettlement(m_settlement);
}

void NewPurchaseReturnState::setTyped(size_t line, const QString& text)
{
    // The text is stored as typed, out of range or not; Line::qty limits it when it is read.
    if (line < m_lines.size())
        m_lines[line].typed = text;
}

std::vector<Account> NewPurchaseReturnState::accountsFor(const QString& settlement) const
{
    // Every value other than "bank" gets the cash accounts, so callers deal with "credit"
    // beforehand.
    const QString type = settlement == u"bank" ? QStringLiteral("bank") : QStringLiteral("cash");
    std::vector<Account> kept;
    for (const Account& account : m_data.settlementAccounts)
        if (account.type == type)
            kept.push_back(account);
    return kept;
}

void NewPurchaseReturnState::pickSettlement(const QString& value)
{
    m_settlement = value;
    if (value == u"credit") {
        m_accountId.reset();
        return;
    }
    const std::vector<Account> candidates = accountsFor(value);
    std::optional<QString> preferred;
    if (m_invoice)
        preferred = value == u"bank" ? m_invoice->bankAccountId : m_invoice->cashAccountId;
    const Account* proposed = nullptr;
    // An invoice account that is not among the candidates, for instance a deleted one, matches
    // nothing here and leaves the choice to the next two steps.
    for (const Account& a : candidates)
        if (preferred && a.id == *preferred)
            proposed = &a;
    for (const Account& a : candidates)
        if (!proposed && a.isSystem)
            proposed = &a;
    if (!proposed && !candidates.empty())
        proposed = &candidates.front();
    // Without any account of the type the id stays empty, and check() then asks for an account.
    m_accountId = proposed ? std::optional<QString>(proposed->id) : std::nullopt;
}

QString NewPurchaseReturnState::numberOf(const PurchaseInvoice& invoice)
{
    return printableInvoiceNumber(invoice.invoiceNumber);
}

QString NewPurchaseReturnState::accountName(const Account& account)
{
    return account_names::partyAccount(account.name, account.isSystem);
}

QString NewPurchaseReturnState::vendorOf(const PurchaseInvoice& invoice) const
{
    if (!invoice.supplierId || invoice.supplierId->isEmpty())
        return QStringLiteral("—");
    return m_data.vendorNames.value(*invoice.supplierId, QStringLiteral("—"));
}

namespace {

QString symbolOf(const NewPurchaseReturnData& data, const std::optional<QString>& currencyId)
{
    // An unknown currency and one with an empty symbol both fall back to the base symbol.
    if (currencyId) {
        const auto found = data.currencies.constFind(*currencyId);
        if (found != data.currencies.constEnd() && !found->symbol.isEmpty())
            return found->symbol;
    }
    return data.baseSymbol;
}

} // namespace

QString NewPurchaseReturnState::amountOf(const PurchaseInvoice& invoice) const
{
    return (symbolOf(m_data, invoice.currencyId) + u' ' + QString::number(invoice.total, 'f', 2)).trimmed();
}

QString NewPurchaseReturnState::invoiceSymbol() const
{
    return symbolOf(m_data, m_invoice ? m_invoice->currencyId : std::nullopt);
}

PurchaseReturnValue NewPurchaseReturnState::value() const
{
    // All of the invoice's items go along, but only lines with a quantity above 0 are valued; each
    // names its item id, so two lines of one product stay apart.
    std::vector<PurchaseReturnValueLine> valued;
    std::vector<PurchaseInvoiceItem> items;
    for (const Line& line : m_lines) {
        items.push_back(line.item);
        if (line.qty() > 0.0)
            valued.push_back({line.item.productId, line.qty(), line.item.unitFactor > 0.0 ? line.item.unitFactor : 1.0,
                              line.item.unitPrice, line.item.id});
    }
    return purchaseReturnValue(m_invoice, items, valued);
}

QString NewPurchaseReturnState::totalText() const
{
    const QString symbol = invoiceSymbol();
    // A right-to-left symbol (؋) would otherwise pull the figure before it.
    return (symbol.isRightToLeft() ? symbol + QChar(0x200E) : symbol) + QString::number(value().total, 'f', 2);
}

std::optional<QString> NewPurchaseReturnState::check() const
{
    // The order decides which message is seen first: invoice, quantities, then account. Text that
    // is not a number, or a line with nothing returnable, counts as no quantity.
    if (!m_invoice)
        return QStringLiteral("selectInvoiceFirst");
    if (std::none_of(m_lines.begin(), m_lines.end(), [](const Line& line) { return line.qty() > 0.0; }))
        return QStringLiteral("addAtLeastOneItemToReturn");
    if (m_settlement != u"credit" && (!m_accountId || m_accountId->isEmpty()))
        return QStringLiteral("returnSelectAccount");
    return std::nullopt;
}

PurchaseReturnRequest NewPurchaseReturnState::request(const QString& reason) const
{
    PurchaseReturnRequest r;
    // Without an invoice the request is empty and has no lines.
    if (!m_invoice)
        return r;
    r.originalInvoiceId = m_invoice->id;
    r.supplierId = m_invoice->supplierId;
    r.paymentMethod = m_settlement;
    // At most one of the two account fields is set; credit leaves both empty.
    if (m_settlement == u"bank")
        r.bankAccountId = m_accountId;
    else if (m_settlement == u"cash")
        r.cashAccountId = m_accountId;
    r.currencyId = m_invoice->currencyId;
    const QString trimmed = reason.trimmed();
    r.reason = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    for (const Line& line : m_lines) {
        if (line.qty() <= 0.0)
            continue;
        PurchaseReturnLine l;
        l.productId = line.item.productId;
        l.productName = line.item.nameEn;
        // The quantity stays in the line's unit with the factor beside it: 2 boxes of 12 go as 2
        // and 12, not as 24.
        l.quantity = line.qty();
        l.unitFactor = line.item.unitFactor > 0.0 ? line.item.unitFactor : 1.0;
        l.unitPrice = line.item.unitPrice;
        l.warehouseId = line.item.warehouseId && !line.item.warehouseId->isEmpty() ? line.item.warehouseId : m_invoice->warehouseId;
        l.purchaseItemId = line.item.id;
        r.lines.push_back(std::move(l));
    }
    return r;
}
