/*
 * Turns depot stock ins, stock outs and items into stored rows together with the money entries and
 * outbox records that belong to them. A stock in is rounded to a total in its own currency and
 * posted through the supplier's ledger, whose base amount then feeds both the supplier's balance
 * and the journal. A stock out is valued from the item's day sums, and that value becomes an
 * expense row and a journal. Both kinds of money entry are found again through the depot record's
 * id, so edits and deletions can undo them by reference. The saves check input, dates and
 * currencies before they write, and the private posting steps rely on that because they don't
 * check the dates again.
 */
#include "domain/depot/depot_service.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/depot/depot_journals.h"
#include "domain/stock/inventory_rules.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

const QString stockInsTable = QStringLiteral("depot_stock_ins");
const QString stockOutsTable = QStringLiteral("depot_stock_outs");
const QString itemsTable = QStringLiteral("depot_items");

// The finiteness test matters because infinity would pass the comparison with zero and then spread
// into totals and averages.
bool isPositiveNumber(double value)
{
    return isFiniteAmount(value) && value > 0.0;
}

// Blank text counts as no text, so a details field holding only spaces is stored as none rather
// than as an empty string.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace

DepotService::DepotService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// Reads each stock in row of the item and ignores its currency, so the result is a figure in typed
// costs: 10 at 2 and 30 at 4 give 140 / 40 = 3.5. Stock outs are not valued with it; stockOutValue
// uses the base-currency average instead.
double DepotService::itemAvgCost(const QString& itemId)
{
    QList<DepotReceipt> receipts;
    for (const DepotStockIn& stockIn : m_db.depotStockIns().select(
             Query{.where = QStringLiteral("\"item_id\" = ? AND \"tenant_id\" = ?"), .args = {itemId, m_tenantId}}))
        receipts.append({stockIn.qty, stockIn.cost});
    return depotAverageCost(receipts);
}

void DepotService::postStockInToVendor(const std::optional<QString>& currencyId, const QDateTime& entryDate,
                                       const QString& description, const QString& referenceId, const Account& account,
                                       double amount)
{
    // Tested before the date, so a zero amount in a closed year returns quietly instead of
    // throwing. The negated form also catches NaN, which fails every comparison.
    if (!(amount > 0.0))
        return;
    assertPeriodOpen(m_db, m_tenantId, entryDate);
    // Passes false because a record handed in from outside may already have a journal, which then
    // has to be replaced in place.
    postToVendor(currencyId, entryDate, description, referenceId, account, amount, false);
}

// Does the posting for both the public entry point and the saves. It doesn't check the closed
// years, so a caller must have done that first.
void DepotService::postToVendor(const std::optional<QString>& currencyId, const QDateTime& entryDate, const QString& description,
                                const QString& referenceId, const Account& account, double amount, bool newRecord)
{
    if (!(amount > 0.0))
        return;
    // Inside a save it joins the save's transaction: a failure undoes the whole save anyway, so a
    // savepoint of its own would only cost the save two statements.
    m_db.joinTransaction([&] {
        // The base amount is kept in cents, as the journal stores it, so that the ledger, the
        // supplier's balance and the journal tell the same figure.
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db, CurrencyLedgerPosting{
                                                                                  .amount = amount,
                                                                                  .currencyId = currencyId,
                                                                                  .description = description,
                                                                                  .direction = QString(LedgerDirection::credit),
                                                                                  .entityId = account.id,
                                                                                  .entityType = account.type,
                                                                                  .referenceType = QString(DepotReferenceType::stockIn),
                                                                                  .tenantId = m_tenantId,
                                                                                  .referenceId = referenceId,
                                                                                  .entryDate = entryDate,
                                                                                  .baseInCents = true,
                                                                              });
        // Moves the balance by the base amount the ledger answered, not by the amount passed in,
        // which is in the stock in's currency: 100 at a rate of 3.5 moves the supplier by 350.
        updateAccountAggregateBalance(m_db, m_tenantId, account.type, account.id, true, posted.baseAmount);
        postDepotInJournal(m_db, entryDate, description, referenceId, m_tenantId, account, posted.baseAmount, newRecord);
    });
}

// Finds journal and ledger rows by reference type and stock in id, so it needs neither the old
// amount nor the old supplier. An edit relies on this to undo the earlier posting before making
// the new one.
void DepotService::removeStockInLedger(const QString& stockInId)
{
    removeDepotJournal(m_db, m_tenantId, DepotReferenceType::stockIn, stockInId);
    // The balances the rows moved go back by exactly what they moved, not clamped: a supplier
    // paid before the stock in is removed is left in advance.
    m_db.joinTransaction([&] { reverseLedgerRowsOf(m_db, m_tenantId, DepotReferenceType::stockIn, stockInId); });
}

void DepotService::createExpenseForStockOut(const std::optional<QString>& currencyId, const QDateTime& entryDate,
                                            const QString& expenseTypeId, const QString& notes, const QString& referenceNo,
                                            double amount, double baseAmount)
{
    assertPeriodOpen(m_db, m_tenantId, entryDate);
    expenseForStockOut(currencyId, entryDate, expenseTypeId, notes, referenceNo, amount, baseAmount, false);
}

// Stores the expense and its journal for one stock out. The amount is in the given currency and
// baseAmount is its base value; referenceNo must be the stock out's id, since the journal is keyed
// by it and removal searches for it.
void DepotService::expenseForStockOut(const std::optional<QString>& currencyId, const QDateTime& entryDate,
                                      const QString& expenseTypeId, const QString& notes, const QString& referenceNo, double amount,
                                      double baseAmount, bool newRecord)
{
    const Currency currency = resolveCurrency(m_db, m_tenantId, currencyId);
    const bool isBase = countsAsBase(m_db, m_tenantId, currency);
    // Derived from the two amounts rather than read from the currency, so that amount times rate
    // leads back to the base value: 150 over 40 gives 3.75. A zero amount would divide by zero, so
    // the currency's own rate is kept then, or 1 for the base currency.
    const double rate = amount > 0.0 ? baseAmount / amount : (isBase ? 1.0 : currency.exchangeRate);

    const QString id = AppDatabase::newId();
    auto expense = ExpensesCompanion::insert(id, m_tenantId, expenseTypeId, amount);
    expense.paymentMethod = QString(ExpensePaymentMethod::depot);
    expense.notes = std::optional<QString>(notes);
    expense.referenceNo = std::optional<QString>(referenceNo);
    // An expense in the base currency is stored with no currency id, whether the caller named that
    // currency or passed none.
    expense.currencyId = isBase ? std::optional<QString>() : std::optional<QString>(currency.id);
    expense.exchangeRateAtEntry = std::optional<double>(rate);
    // The payload shows the date as stored: whole seconds.
    expense.expenseDate = QDateTime::fromSecsSinceEpoch(entryDate.toSecsSinceEpoch());
    m_db.expenses().insert(expense);
    // The payload is built from the values just inserted, without reading the row back, which is
    // why the date above is already cut to whole seconds.
    queueSyncRecord(m_db, QStringLiteral("create"), syncDepotPayload(expense), id, QStringLiteral("expenses"), m_tenantId);

    // Multiplying back by the derived rate gives the base value. With an amount of zero the
    // product is zero, so the expense row stays but no journal is written.
    postDepotOutJournal(m_db, entryDate, notes, expenseTypeId, referenceNo, m_tenantId, amount * rate, newRecord);
}

void DepotService::removeExpenseForStockOut(const QString& stockOutId)
{
    removeDepotJournal(m_db, m_tenantId, DepotReferenceType::stockOut, stockOutId);
    // The payment method is part of the search because another expense could carry the same
    // reference text. Each match is deleted by its own id, so that each deletion gets its own
    // outbox record.
    for (const Expense& expense : m_db.expenses().select(
             Query{.where = QStringLiteral("\"reference_no\" = ? AND \"payment_method\" = ? AND \"tenant_id\" = ?"),
                   .args = {stockOutId, QString(ExpensePaymentMethod::depot), m_tenantId},
                   .orderBy = QStringLiteral("rowid")})) {
        m_db.expenses().deleteByKey(expense.id);
        queueDelete(QStringLiteral("expenses"), expense.id);
    }
}

// Takes the whole item as the payload, so callers pass the row in the state it has after their
// write.
void DepotService::queueItem(const DepotItem& item, const QString& operation)
{
    queueSyncRecord(m_db, operation, syncPayload(item), item.id, itemsTable, m_tenantId);
}

void DepotService::queueStockIn(const DepotStockIn& stockIn, const QString& operation)
{
    queueSyncRecord(m_db, operation, syncPayload(stockIn), stockIn.id, stockInsTable, m_tenantId);
}

// The operation is fixed because this class creates and deletes stock outs but doesn't edit them.
void DepotService::queueStockOut(const DepotStockOut& stockOut)
{
    queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(stockOut), stockOut.id, stockOutsTable, m_tenantId);
}

void DepotService::queueDelete(const QString& table, const QString& recordId)
{
    queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(recordId), recordId, table, m_tenantId);
}

// The tenant is part of the search, so an id belonging to another tenant looks the same as an
// unknown one. Edits and deletions use this check before they write by id alone.
std::optional<DepotStockIn> DepotService::stockInOf(const QString& stockInId)
{
    return m_db.depotStockIns().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {stockInId, m_tenantId}});
}

// Adds a stock in or replaces one, depending on whether the entry carries an id. Everything that
// can be refused up front is checked first; a later exception still undoes the rows, as they share
// one transaction.
QString DepotService::saveStockIn(const DepotStockInEntry& entry)
{
    return m_db.transaction([&] {
        // Bill number and unit are trimmed once here and stored in that form. The supplier and
        // item ids are tested for blankness but stored as given.
        const QString billNo = entry.billNo.trimmed();
        const QString unit = entry.unit.trimmed();
        if (entry.accountId.trimmed().isEmpty() || entry.itemId.trimmed().isEmpty() || billNo.isEmpty() || unit.isEmpty()
            || !isPositiveNumber(entry.qty) || !isPositiveNumber(entry.cost))
            throw DomainInputError(QStringLiteral("fillAllMandatoryFields"));
        const auto supplier = findPartyAccount(m_db, m_tenantId, PartyType::vendor, entry.accountId);
        if (!supplier)
            throw DomainInputError(QStringLiteral("vendorNotFound"));
        std::optional<DepotStockIn> existing;
        if (entry.id) {
            existing = stockInOf(*entry.id);
            if (!existing)
                throw DomainInputError(QStringLiteral("depotEntryNotFound"));
            // An edit may move the stock in to another date, so the old and the new date both go
            // into the check: the old posting is removed from one and the new one lands on the
            // other.
            assertPeriodOpenForMove(m_db, m_tenantId, existing->entryDate, entry.entryDate);
        } else {
            assertPeriodOpen(m_db, m_tenantId, entry.entryDate);
        }
        // The result is not used. The call is here to throw for a currency that can't be found
        // while nothing has been written yet.
        resolveCurrency(m_db, m_tenantId, entry.currencyId);

        const QString id = existing ? existing->id : AppDatabase::newId();
        DepotStockInsCompanion values = DepotStockInsCompanion::insert(id, m_tenantId, entry.entryDate, entry.accountId,
                                                                       entry.itemId, billNo, unit, entry.qty, entry.cost);
        values.currencyId = entry.currencyId;
        values.details = trimmedOrNone(entry.details);
        if (existing) {
            // Comes before the row is changed and posted again. If the edit names another
            // supplier, the old one gets back what the old rows moved and the new one is charged
            // afresh.
            removeStockInLedger(id);
            // Id and tenant are emptied so that the update leaves these two columns alone; they
            // were filled only because the insert form requires them.
            values.id = Value<QString>();
            values.tenantId = Value<QString>();
            m_db.depotStockIns().update(values, QStringLiteral("\"id\" = ?"), {id});
            // The row is read again so that the outbox and the posting both work from what is
            // stored, including columns the entry doesn't carry.
            if (const auto stored = stockInOf(id)) {
                queueStockIn(*stored, QStringLiteral("update"));
                postStockIn(*stored, *supplier, false);
            }
            return id;
        }
        // A new row is answered as stored, defaults filled, for the outbox and the audit trail:
        // neither reads it back, and the trail looks for no earlier entry of an id made here.
        const SqlResult storedRow = m_db.depotStockIns().insertReturningRow(values);
        const std::vector<DepotStockIn> stored = m_db.depotStockIns().mapRows(storedRow);
        if (!stored.empty()) {
            queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(stored.front()), id, stockInsTable, m_tenantId,
                            AuditKnown{.newRecord = true, .storedRow = &storedRow});
            // True tells the journal writer that this id was made a moment ago and has no journal
            // to replace.
            postStockIn(stored.front(), *supplier, true);
        }
        return id;
    });
}

void DepotService::postStockIn(const DepotStockIn& stockIn, const Account& supplier, bool newRecord)
{
    // An item that is missing or marked deleted gives an empty name, and the description then
    // falls back on the bill number.
    const auto item = m_db.depotItems().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {stockIn.itemId, m_tenantId}});
    const QString name = item ? item->name : QString();
    const QString description = depotInDescription(name, stockIn.billNo);
    // The total is taken to the cent once, the figure the row, the list and the voucher show.
    postToVendor(stockIn.currencyId, stockIn.entryDate, description, stockIn.id, supplier, roundMoney(stockIn.qty * stockIn.cost),
                 newRecord);
}

// Leaves quietly when the id is unknown, so deleting twice is harmless. The date checked is the
// stored one, because the money entries being undone lie there.
void DepotService::deleteStockIn(const QString& stockInId)
{
    m_db.transaction([&] {
        const auto existing = stockInOf(stockInId);
        if (!existing)
            return;
        assertPeriodOpen(m_db, m_tenantId, existing->entryDate);
        removeStockInLedger(stockInId);
        m_db.depotStockIns().deleteByKey(stockInId);
        queueDelete(stockInsTable, stockInId);
    });
}

// Values an issue in base currency first, then decides whether that value can also be told in the
// item's currency. The returns that leave currencyId unset mean that amount and baseAmount are the
// same base figure.
DepotService::StockOutValue DepotService::stockOutValue(const QString& itemId, double qty, const QList<DepotItemSums>& itemSums)
{
    StockOutValue value;
    // Rounded once, after multiplying: 3 units at an average of 3.3333 are worth 10.00, whereas
    // rounding the average first would give 9.99.
    value.baseAmount = roundMoney(qty * depotAvgBaseCostOf(m_db, m_tenantId, itemSums));
    value.amount = value.baseAmount;

    const auto item
        = m_db.depotItems().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {itemId, m_tenantId}});
    const std::optional<QString> itemCurrency = item ? item->currencyId : std::nullopt;
    if (!itemCurrency || itemCurrency->isEmpty()) {
        // Called for its exception alone: the expense will be kept in the base currency, so that
        // currency has to resolve before the caller writes anything.
        resolveCurrency(m_db, m_tenantId, std::nullopt);
        return value;
    }
    // Costs typed in several currencies have no one currency to be told in: the expense is
    // kept in the base currency.
    QSet<QString> currencies;
    for (const DepotItemSums& sums : itemSums) {
        // Sums without a stock in hold no cost, so their currency must not count as one the item
        // was bought in.
        if (sums.inCount == 0)
            continue;
        const std::optional<QString> id = sums.currencyId.isEmpty() ? std::nullopt : std::optional<QString>(sums.currencyId);
        const Currency currency = resolveCurrency(m_db, m_tenantId, id);
        // Whatever counts as base is entered as one empty string. Stock ins with no currency and
        // stock ins naming the base currency are therefore one entry, not two.
        currencies.insert(countsAsBase(m_db, m_tenantId, currency) ? QString() : currency.id);
    }
    const Currency currency = resolveCurrency(m_db, m_tenantId, itemCurrency);
    // Two or more entries mean mixed costs. With at most one, the item's own currency is used,
    // unless it already counts as base.
    if (currencies.size() > 1 || countsAsBase(m_db, m_tenantId, currency)) {
        resolveCurrency(m_db, m_tenantId, std::nullopt);
        return value;
    }
    value.currencyId = currency.id;
    // Turns the base value into the item's currency at the present posting rate: 350 at 3.5
    // becomes 100. It is left unrounded so that expenseForStockOut, dividing 350 by 100, finds the
    // same rate again.
    value.amount = value.baseAmount / postingRate(currency);
    return value;
}

// Issues stock and books its value as an expense. The sums are read once and serve both the
// quantity check and the valuation, so both see the same state of the depot.
QString DepotService::saveStockOut(const DepotStockOutEntry& entry)
{
    return m_db.transaction([&] {
        if (entry.itemId.trimmed().isEmpty() || entry.expenseTypeId.trimmed().isEmpty() || !isPositiveNumber(entry.qty))
            throw DomainInputError(QStringLiteral("fillAllMandatoryFields"));
        // Read inside the save's transaction: two quick saves cannot issue more than is held.
        const QList<DepotItemSums> held = depotItemSumsBetween(m_db, m_tenantId, std::nullopt, std::nullopt, entry.itemId);
        const double onHand = depotOnHandOf(held);
        // The error carries the quantity on hand for the message. It is held at zero or above, so
        // a depot already below zero, say at -2, is reported as 0 available.
        if (!depotIssueAllowed(entry.qty, onHand))
            throw DomainInputError(QStringLiteral("onlyQtyAvailableForItem"),
                                   {DomainInputError::number(QStringLiteral("qty"), std::max(onHand, 0.0))});
        assertPeriodOpen(m_db, m_tenantId, entry.entryDate);
        // Worked out before the insert, because a currency that can't be found throws here and the
        // refusal should come before the first write.
        const StockOutValue value = stockOutValue(entry.itemId, entry.qty, held);

        const QString id = AppDatabase::newId();
        auto values = DepotStockOutsCompanion::insert(id, m_tenantId, entry.entryDate, entry.itemId, entry.qty, entry.expenseTypeId);
        values.details = trimmedOrNone(entry.details);
        // Answered as stored, for the outbox and the audit trail (which looks for no earlier
        // entry of an id made here).
        const SqlResult storedRow = m_db.depotStockOuts().insertReturningRow(values);
        const std::vector<DepotStockOut> stored = m_db.depotStockOuts().mapRows(storedRow);
        if (!stored.empty())
            queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(stored.front()), id, stockOutsTable, m_tenantId,
                            AuditKnown{.newRecord = true, .storedRow = &storedRow});

        // Deleted items are not filtered out here, unlike in postStockIn, so their names still
        // appear in the description.
        const auto item = m_db.depotItems().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {entry.itemId, m_tenantId}});
        // The new stock out's id goes in as the reference, the link by which
        // removeExpenseForStockOut later finds the expense and the journal.
        expenseForStockOut(value.currencyId, entry.entryDate, entry.expenseTypeId,
                           depotOutDescription(item ? item->name : QString(), trimmedOrNone(entry.details)), id, value.amount,
                           value.baseAmount, true);
        return id;
    });
}

void DepotService::deleteStockOut(const QString& stockOutId)
{
    m_db.transaction([&] {
        const auto existing = m_db.depotStockOuts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {stockOutId, m_tenantId}});
        if (!existing)
            return;
        // Checked against the stored date before the expense and journal are removed, as their
        // removal changes the figures of that period.
        assertPeriodOpen(m_db, m_tenantId, existing->entryDate);
        removeExpenseForStockOut(stockOutId);
        m_db.depotStockOuts().deleteByKey(stockOutId);
        queueDelete(stockOutsTable, stockOutId);
    });
}

// Adds or changes an item. No money entries are touched, so there is no closed-year check, and
// stock ins already posted keep their own currency and amounts.
QString DepotService::saveItem(const DepotItemEntry& entry)
{
    return m_db.transaction([&] {
        const QString name = entry.name.trimmed();
        const QString unit = entry.unit.trimmed();
        if (name.isEmpty() || unit.isEmpty())
            throw DomainInputError(QStringLiteral("depotNameUnitRequired"));
        // An empty currency id from the form is treated as none, and only a real choice has to
        // resolve.
        const std::optional<QString> currencyId
            = entry.currencyId && !entry.currencyId->isEmpty() ? entry.currencyId : std::nullopt;
        if (currencyId)
            resolveCurrency(m_db, m_tenantId, currencyId);
        std::optional<DepotItem> existing;
        if (entry.id) {
            // Items marked deleted are found too, so editing one succeeds; the mark itself is not
            // among the changed columns.
            existing = m_db.depotItems().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*entry.id, m_tenantId}});
            if (!existing)
                throw DomainInputError(QStringLiteral("depotEntryNotFound"));
        }
        const QString id = existing ? existing->id : AppDatabase::newId();
        if (existing) {
            DepotItemsCompanion change;
            change.name = name;
            change.currencyId = currencyId;
            change.unit = unit;
            m_db.depotItems().update(change, QStringLiteral("\"id\" = ?"), {id});
        } else {
            auto values = DepotItemsCompanion::insert(id, m_tenantId, name, unit);
            values.currencyId = currencyId;
            m_db.depotItems().insert(values);
        }
        // Read back after either branch, so that the outbox record holds the full row and not just
        // the fields the form supplied.
        if (const auto stored = m_db.depotItems().findByKey(id))
            queueItem(*stored, existing ? QStringLiteral("update") : QStringLiteral("create"));
        return id;
    });
}

// Marks the item instead of removing its row, so stock ins and stock outs that refer to it can
// still find its name and currency. An item already marked is left alone and queues nothing.
void DepotService::softDeleteItem(const QString& itemId)
{
    m_db.transaction([&] {
        auto item = m_db.depotItems().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {itemId, m_tenantId}});
        if (!item || item->isDeleted)
            return;
        DepotItemsCompanion change;
        change.isDeleted = true;
        m_db.depotItems().update(change, QStringLiteral("\"id\" = ?"), {itemId});
        // The copy in memory was read before the update, so the mark is set on it as well;
        // otherwise the outbox record would still show the item as not deleted.
        item->isDeleted = true;
        // Queued as an update, since the row still exists and only its mark has changed.
        queueItem(*item, QStringLiteral("update"));
    });
}
