/*
 * Sends bought goods back out of stock, settles their value against a supplier's payable or
 * through a cash or bank account, and undoes this on a cancel. createPurchaseReturn checks the
 * request, then in one transaction bounds the quantities, values the lines, consumes stock, posts
 * the settlement and the journal entry, stores the return and queues it for sync.
 * cancelPurchaseReturn finds those postings by the return's id and posts their mirror image under
 * a second reference type. Both work at the rate stored with the return, so the two cancel out in
 * base currency.
 */
#include "domain/trade/purchase_return_service.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/bank_ledger.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/product_stock_writeoff.h"
#include "domain/trade/purchase_over_return_exception.h"
#include "domain/trade/purchase_return_exception.h"
#include "domain/trade/purchase_return_value.h"
#include "domain/trade/trade_rules.h"

#include <QHash>

#include <cmath>
#include <stdexcept>

namespace {

// These strings tie stock movements, ledger rows and journal entries to a return. A cancel finds
// the original postings by the first one, so changing it would cut returns already stored off from
// their postings. returnedFromLot spells the second out in its SQL, so the two places must change
// together.
const QString returnReference = QStringLiteral("purchase_return");
const QString cancelReference = QStringLiteral("purchase_return_cancel");

bool blank(const std::optional<QString>& text)
{
    // Null and empty both mean not chosen; a text of spaces counts as chosen.
    return !text || text->isEmpty();
}

// The chart accounts of a return's entry, read in one look-up per transaction, the oldest
// account of a code first as getOrCreateCoaAccount settles; a code the chart lacks is made when
// it is first asked for. The rows found also fill the entry's payload.
class ReturnChart {
public:
    ReturnChart(AppDatabase& db, const QString& tenantId)
        : m_db(db)
        , m_tenantId(tenantId)
    {
    }

    QString idOf(const char* code, const char* name, const QString& nature, const QString& type)
    {
        if (!m_read)
            read();
        const QString key = QString::fromLatin1(code);
        if (const auto found = m_idByCode.constFind(key); found != m_idByCode.constEnd())
            return *found;
        const CoaAccount made = getOrCreateCoaAccount(m_db, key, QString::fromLatin1(name), nature, m_tenantId, type);
        // Remembered under its code, so a second request in the same transaction neither looks it
        // up nor makes it again.
        m_idByCode.insert(key, made.id);
        m_known.insert(made.id, made);
        return made.id;
    }
    // Takes in an account that was not found by code, such as the settlement account of a refund.
    // It joins the rows for the payload only; idOf does not see it.
    void add(const CoaAccount& account) { m_known.insert(account.id, account); }
    const QHash<QString, CoaAccount>& known() const { return m_known; }

private:
    void read()
    {
        // Set before the query and whatever it finds, so a chart without these codes is not
        // queried again for each request.
        m_read = true;
        // The list holds the codes that the two service methods ask for. Another code would still
        // work, but would go through getOrCreateCoaAccount each time a new ReturnChart first needs
        // it.
        for (const CoaAccount& account : m_db.coaAccounts().select(
                 Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" IN ('1300', '1400', '2000', '4400', '5700')"),
                       .args = {m_tenantId},
                       .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC")})) {
            // Rows arrive oldest first, so the first one of a code stays. With two accounts coded
            // 2000, the older one gets the postings.
            if (m_idByCode.contains(account.accountCode))
                continue;
            m_idByCode.insert(account.accountCode, account.id);
            m_known.insert(account.id, account);
        }
    }

    AppDatabase& m_db;
    // Held by reference, so the tenant id must outlive the chart; both users make the chart a
    // local beside the service's own m_tenantId.
    const QString& m_tenantId;
    bool m_read = false;
    QHash<QString, QString> m_idByCode;
    QHash<QString, CoaAccount> m_known;
};

// Money coming in (a refund) or going out (its cancel) through a cash or bank account.
struct MoneyMove {
    // Both callers fill this struct by position, so the order of the fields matters: two strings
    // or two amounts swapped here would still compile and post wrongly.
    QString partyType; // "cash" or "bank"
    QString partyId;
    std::optional<QString> currencyId;
    QString description;
    QDateTime date;
    // In the currency of the return, and positive in both directions; incoming carries the sign.
    // baseAmount is this times rate, which the caller works out and nothing here checks.
    double amount = 0.0;
    double baseAmount = 0.0;
    double rate = 1.0;
    bool incoming = true;
    QString referenceId;
    QString referenceType;
};

// Posts one move to the account's aggregate balance in base currency, to the bank ledger for a
// bank account, and to the currency ledger in the move's own currency. The three have to agree, so
// it is called inside the transaction of the return or its cancel.
void moveMoney(AppDatabase& db, const QString& tenantId, const MoneyMove& move)
{
    // Cash and bank accounts are assets: a debit raises them and a credit lowers them.
    const QString direction = move.incoming ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit);
    updateAccountAggregateBalance(db, tenantId, move.partyType, move.partyId, move.incoming, move.baseAmount);
    // Only a bank account that exists and is not deleted gets a bank ledger row. The balance and
    // the currency ledger are posted in either case.
    if (move.partyType == PartyType::bank
        && db.accounts().count(
               Query{.where = QStringLiteral("\"id\" = ? AND \"type\" = 'bank' AND \"is_deleted\" = 0"), .args = {move.partyId}})
            > 0) {
        auto row = BankAccountLedgerCompanion::insert(AppDatabase::newId(), move.partyId, tenantId, move.amount,
                                                      move.incoming ? CashFlowDirection::in : CashFlowDirection::out);
        row.referenceId = std::optional<QString>(move.referenceId);
        row.referenceType = std::optional<QString>(move.referenceType);
        row.currencyId = move.currencyId;
        row.description = std::optional<QString>(move.description);
        row.exchangeRateAtEntry = std::optional<double>(move.rate);
        row.baseAmount = std::optional<double>(move.baseAmount);
        row.entryDate = move.date;
        insertBankLedgerSynced(db, tenantId, row);
    }
    postCurrencyLedgerEntry(db,
                            CurrencyLedgerPosting{.amount = move.amount,
                                                  .currencyId = move.currencyId,
                                                  .description = move.description,
                                                  .direction = direction,
                                                  .entityId = move.partyId,
                                                  .entityType = move.partyType,
                                                  .referenceType = move.referenceType,
                                                  .tenantId = tenantId,
                                                  .referenceId = move.referenceId,
                                                  .entryDate = move.date});
}

// The supplier's payable moved by baseChange, and its ledger row.
void adjustVendor(AppDatabase& db, const QString& tenantId, const QString& supplierId, const std::optional<QString>& currencyId,
                  const QString& referenceType, const QString& referenceId, const QString& description, double baseChange,
                  double amount, const QDateTime& date)
{
    // A payable is a liability, so a credit raises it and a debit lowers it. The sign of
    // baseChange alone sets the direction; both amounts are posted without sign. A return of 110
    // at rate 2 passes -220 and 110, which lowers the payable by 220 in base currency and debits
    // 110 in the ledger.
    updateAccountAggregateBalance(db, tenantId, PartyType::vendor, supplierId, baseChange > 0.0, std::abs(baseChange));
    postCurrencyLedgerEntry(
        db,
        CurrencyLedgerPosting{.amount = std::abs(amount),
                              .currencyId = currencyId,
                              .description = description,
                              .direction = baseChange > 0.0 ? QString(LedgerDirection::credit) : QString(LedgerDirection::debit),
                              .entityId = supplierId,
                              .entityType = QString(PartyType::vendor),
                              .referenceType = referenceType,
                              .tenantId = tenantId,
                              .referenceId = referenceId,
                              .entryDate = date});
}

// What the invoice's live returns took back, per product. The kept pairs hold it when the
// returns are the invoice's own tenant's, as every return this service writes is; else the
// returns are summed here. Products keep the order they were met in.
std::vector<PurchaseReturnItem> returnedQuantities(AppDatabase& db, const PurchaseInvoice& invoice, const QString& tenantId)
{
    // Both queries give the product first and the quantity second, and the loop below reads them
    // by position. The second one skips cancelled returns, so what they took can be returned
    // again.
    const SqlResult rows = invoice.tenantId == tenantId
        ? db.customSelect(QStringLiteral("SELECT \"product_id\", \"quantity\" FROM \"purchase_returned_pairs\" WHERE "
                                         "\"invoice_id\" = ? ORDER BY \"product_id\""),
                          {invoice.id})
        : db.customSelect(QStringLiteral("SELECT \"product_id\", TOTAL(\"quantity\") FROM \"purchase_return_items\" WHERE "
                                         "\"product_id\" IS NOT NULL AND \"return_id\" IN (SELECT \"id\" FROM "
                                         "\"purchase_returns\" WHERE \"original_invoice_id\" = ? AND \"status\" <> 'cancelled') "
                                         "GROUP BY \"product_id\" ORDER BY MIN(rowid)"),
                          {invoice.id});
    std::vector<PurchaseReturnItem> returned;
    for (const auto& row : rows.rows) {
        PurchaseReturnItem item;
        item.productId = row[0].toText();
        item.quantity = row[1].toReal();
        returned.push_back(std::move(item));
    }
    return returned;
}

// Read inside the return's transaction: what the invoice received of each product, less what
// its returns that are not cancelled took, is the most that may go back now (in the invoice
// lines' units, as the dialog offers it).
void refuseOverReturn(AppDatabase& db, const PurchaseInvoice& invoice, const std::vector<PurchaseInvoiceItem>& items,
                      const QString& tenantId, const std::vector<PurchaseReturnLine>& lines)
{
    const std::vector<ReturnableQuantity> left = purchaseReturnableQuantities(items, returnedQuantities(db, invoice, tenantId));
    QStringList checked;
    for (const PurchaseReturnLine& line : lines) {
        const QString product = line.productId.value_or(QString());
        // Several lines may name one product, so their quantities are added up and compared once.
        // Two lines of 6 against 10 returnable ask for 12 and are refused, though each would pass
        // alone.
        if (checked.contains(product))
            continue;
        checked.push_back(product);
        double asked = 0.0;
        for (const PurchaseReturnLine& other : lines)
            if (other.productId.value_or(QString()) == product)
                asked += other.quantity;
        // A product the list does not hold stays at 0, so asking for more of it than the tolerance
        // is refused.
        double returnable = 0.0;
        for (const ReturnableQuantity& q : left)
            if (q.productId == product)
                returnable = q.quantity;
        // The tolerance keeps rounding in fractional quantities from refusing a full return. The
        // throw comes before stock, money or journal are touched.
        if (asked > returnable + receivedQuantityTolerance)
            throw PurchaseOverReturnException(line.productName, returnable);
    }
}

} // namespace

PurchaseReturnService::PurchaseReturnService(AppDatabase& db, QString tenantId, TradeClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

// Checks run from cheap to costly: the request by itself, then against the invoice, then the
// quantities inside the transaction. A refusal is thrown; the result holds the new return's id and
// number.
PurchaseReturnResult PurchaseReturnService::createPurchaseReturn(const PurchaseReturnRequest& request)
{
    // Lines whose quantity would not be stored are dropped before the other checks, so a missing
    // warehouse or a bad price on such a line refuses nothing.
    std::vector<PurchaseReturnLine> kept;
    for (const PurchaseReturnLine& line : request.lines)
        if (isStoredPurchaseReturnQuantity(line.quantity))
            kept.push_back(line);
    if (kept.empty())
        throw PurchaseReturnException(PurchaseReturnException::Reason::NothingToReturn);
    const QString& method = request.paymentMethod;
    // A credit return needs a payable to reduce and a bank refund needs its account. Cash may come
    // without an account, as the default one is looked up later.
    if (method == PurchaseReturnPaymentMethod::credit && blank(request.supplierId))
        throw PurchaseReturnException(PurchaseReturnException::Reason::VendorRequired);
    if (method == PurchaseReturnPaymentMethod::bank && blank(request.bankAccountId))
        throw PurchaseReturnException(PurchaseReturnException::Reason::BankAccountRequired);
    // An unknown method has to stop here, because the settlement step below treats whatever is
    // neither credit nor bank as cash.
    if (method != PurchaseReturnPaymentMethod::credit && method != PurchaseReturnPaymentMethod::cash
        && method != PurchaseReturnPaymentMethod::bank)
        throw DomainInputError(QStringLiteral("refundMethodInvalid"));

    // An invoice that is not found is no refusal in itself. The over-return check is then skipped,
    // the currency's own rate applies, and each line has to name its warehouse.
    const std::optional<PurchaseInvoice> invoice = m_db.purchaseInvoices().findByKey(request.originalInvoiceId);
    for (const PurchaseReturnLine& line : kept) {
        // A factor of 0 or less is let through, as the stock step reads it as 1; a negative price
        // is not.
        if (!std::isfinite(line.quantity) || !std::isfinite(line.unitPrice) || !std::isfinite(line.unitFactor)
            || line.unitPrice < 0.0)
            throw DomainInputError(QStringLiteral("purchaseReturnAmountsInvalid"));
        // The stock step dereferences the product id without testing it again.
        if (blank(line.productId))
            throw DomainInputError(QStringLiteral("returnLineNeedsProduct"));
        // This is what lets the stock step dereference the invoice's warehouse when a line names
        // none.
        if (blank(line.warehouseId) && (!invoice || blank(invoice->warehouseId)))
            throw DomainInputError(QStringLiteral("returnLineNeedsWarehouse"));
    }

    // One moment serves the number, the stock movements, the ledgers, the journal and the header,
    // so that all of them fall in the period checked on the next line.
    const QDateTime now = tradeNow(m_clock);
    assertPeriodOpen(m_db, m_tenantId, now);
    // The requested currency comes first, then the invoice's; with neither, resolveCurrency is
    // given no id.
    const Currency currency = resolveCurrency(
        m_db, m_tenantId, request.currencyId ? request.currencyId : (invoice ? invoice->currencyId : std::nullopt));
    // The rate stored with the invoice goes before the currency's current one, so goods go back at
    // the rate they were booked at. For 100 invoiced at rate 2 and returned when the rate is 3,
    // the payable falls by 200, not 300.
    double rate = postingRate(currency);
    if (currency.isBase)
        rate = 1.0;
    else if (invoice && invoice->exchangeRateAtInvoice && *invoice->exchangeRateAtInvoice != 0.0)
        rate = *invoice->exchangeRateAtInvoice;

    // The id is made up front because the movements, ledger rows and journal entry refer to it
    // before the return's own row is inserted.
    const QString returnId = AppDatabase::newId();
    const QString returnNo = deviceDocumentNumber(m_db, QStringLiteral("PRET-"), now);
    // Only the name is kept on the return: the rest of the supplier's row is not read.
    std::optional<QString> supplierName;
    // A supplier that is not found leaves the name null and refuses nothing.
    if (!blank(request.supplierId)) {
        const SqlResult supplier
            = m_db.customSelect(QStringLiteral("SELECT \"name\" FROM \"accounts\" WHERE \"id\" = ?"), {*request.supplierId});
        if (!supplier.rows.empty())
            supplierName = supplier.scalar().toText();
    }

    // These writes belong together: stock gone without its journal entry, or a refund without its
    // return, would leave the books and the stock apart.
    m_db.transaction([&] {
        // The invoice's lines are read once, in the transaction: they value each returned unit at
        // what its line cost after the discounts (the dialog shows the same figure from the same
        // function) and bound what may go back.
        std::vector<PurchaseInvoiceItem> items;
        if (invoice)
            items = m_db.purchaseInvoiceItems().select(
                Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice->id}, .orderBy = QStringLiteral("rowid")});
        if (invoice)
            refuseOverReturn(m_db, *invoice, items, m_tenantId, kept);
        // One entry per kept line in the same order, since unitPrices is read below by the index
        // of kept.
        std::vector<PurchaseReturnValueLine> valued;
        for (const PurchaseReturnLine& line : kept)
            valued.push_back({line.productId, line.quantity, line.unitFactor, line.unitPrice, line.purchaseItemId});
        const PurchaseReturnValue value = purchaseReturnValue(invoice, items, valued);
        const std::vector<double>& unitPrices = value.unitPrices;
        const double returnedSubtotal = value.subtotal;
        const double returnedTax = value.tax;
        const double returnedTotal = value.total;
        const double baseTotal = returnedTotal * rate;
        InventoryService stock(m_db, m_tenantId, m_clock);
        ReturnChart chart(m_db, m_tenantId);
        // What the consumed stock really cost, in base currency. It can differ from what the
        // supplier gives back, and the gap becomes the gain or loss below.
        double lotCost = 0.0;
        for (size_t i = 0; i < kept.size(); ++i) {
            const PurchaseReturnLine& line = kept[i];
            // Stock moves in base units: 2 cartons with a factor of 12 take out 24.
            const double factor = line.unitFactor > 0.0 ? line.unitFactor : 1.0;
            const double baseQty = line.quantity * factor;
            const QString warehouse = blank(line.warehouseId) ? *invoice->warehouseId : *line.warehouseId;
            // The fallback cost is the line's price brought to one base unit in base currency: 24
            // for a carton of 12 at rate 2 gives 4. The return's id and reference on the movement
            // are what a cancel later finds it by.
            const ConsumeResult taken = stock.consumeStock(*line.productId, line.productName, baseQty, returnReference, warehouse,
                                                           ConsumeOptions{.referenceId = returnId,
                                                                          .fallbackUnitCost = unitPrices[i] / factor * rate,
                                                                          .movementDate = now,
                                                                          .movementType = returnReference});
            lotCost += taken.totalCost;
        }

        // The entry balances by construction: the total is debited, stock cost and tax are
        // credited, and the gain or loss takes up the rest. With subtotal 100, tax 10, rate 2 and
        // a stock cost of 180, the debit of 220 meets credits of 180, 20 and 20.
        std::vector<TradeJournalLine> lines;
        if (method == PurchaseReturnPaymentMethod::credit) {
            // The settlement line has to be pushed first, in both branches: a cancel takes the
            // entry's first debit as the account to reverse, and a loss on 5700 is a debit too.
            lines.push_back(
                {chart.idOf("2000", "Accounts Payable", LedgerDirection::credit, ChartAccountType::liability),
                 baseTotal, 0.0, QStringLiteral("Accounts Payable")});
            // The minus lowers the payable; the amount for the ledger stays in the return's
            // currency.
            adjustVendor(m_db, m_tenantId, *request.supplierId, currency.id, returnReference, returnId,
                         QString::fromUtf8("Purchase return — ") + returnNo, -baseTotal, returnedTotal, now);
        } else {
            const bool bank = method == PurchaseReturnPaymentMethod::bank;
            const QString partyType = bank ? QString(PartyType::bank) : QString(PartyType::cash);
            const QString partyId = bank
                ? *request.bankAccountId
                : (blank(request.cashAccountId) ? resolveDefaultCashAccountId(m_db, m_tenantId) : *request.cashAccountId);
            const CoaAccount settlement = moneyChartAccount(m_db, m_tenantId, partyType, partyId);
            chart.add(settlement);
            // The refund is debited to the chart account behind the cash or bank account, and
            // moveMoney then posts the same amount to that account's own balance and ledgers.
            lines.push_back({settlement.id, baseTotal, 0.0, settlement.nameEn});
            moveMoney(m_db, m_tenantId,
                      MoneyMove{partyType, partyId, currency.id, QString::fromUtf8("Purchase return refund — ") + returnNo, now,
                                returnedTotal, baseTotal, rate, true, returnId, returnReference});
        }
        // Here and below, amounts no larger than the tolerance get no line, so a rounding
        // remainder does not open an account or add a row.
        if (lotCost > documentQuantityTolerance)
            lines.push_back({chart.idOf("1300", "Inventory", LedgerDirection::debit, ChartAccountType::asset),
                             0.0, lotCost, QStringLiteral("Inventory")});
        const double baseTax = returnedTax * rate;
        if (baseTax > documentQuantityTolerance)
            lines.push_back(
                {chart.idOf("1400", "Tax Receivable", LedgerDirection::debit, ChartAccountType::asset), 0.0,
                 baseTax, QStringLiteral("Tax Receivable")});
        // What the supplier gives back for the goods, less what the stock cost. A value of 200
        // against a cost of 180 is a gain of 20, credited to 4400; against a cost of 230 it is a
        // loss of 30, debited to 5700.
        const double gain = returnedSubtotal * rate - lotCost;
        if (gain > documentQuantityTolerance)
            lines.push_back({chart.idOf("4400", "Inventory Adjustment Income", LedgerDirection::credit,
                                         ChartAccountType::income),
                             0.0, gain, QStringLiteral("Inventory Adjustment Income")});
        else if (gain < -documentQuantityTolerance)
            lines.push_back({chart.idOf("5700", "Inventory Shrinkage/Damage", LedgerDirection::debit,
                                         ChartAccountType::expense),
                             -gain, 0.0, QStringLiteral("Inventory Shrinkage/Damage")});
        // Written after the last idOf call, because chart.known() holds an account only once it
        // was read, made or added.
        writeTradeJournal(m_db, m_tenantId, returnId, returnReference, QStringLiteral("Purchase return ") + returnNo, now, lines,
                          chart.known());

        auto header = PurchaseReturnsCompanion::insert(returnId, m_tenantId, returnNo);
        // The requested id is kept even when no such invoice was found; the invoice number is then
        // null.
        header.originalInvoiceId = std::optional<QString>(request.originalInvoiceId);
        header.originalInvoiceNo = invoice ? std::optional<QString>(invoice->invoiceNumber) : std::nullopt;
        header.returnDate = now;
        header.supplierId = request.supplierId;
        header.supplierName = supplierName;
        header.returnedSubtotal = returnedSubtotal;
        header.returnedTotal = returnedTotal;
        header.netAmount = returnedTotal;
        header.currencyId = std::optional<QString>(currency.id);
        // Stored so that a cancel can reverse at this rate, whatever the currency stands at by
        // then.
        header.exchangeRateAtReturn = std::optional<double>(rate);
        header.status = QString(ReturnStatus::completed);
        header.paymentMethod = std::optional<QString>(method);
        header.reason = request.reason;
        header.notes = std::optional<QString>();
        m_db.purchaseReturns().insert(header);

        std::vector<PurchaseReturnItemsCompanion> sentItems;
        for (size_t i = 0; i < kept.size(); ++i) {
            const PurchaseReturnLine& line = kept[i];
            // The price is the one purchaseReturnValue worked out, as in the stock step, and not
            // the one in the request.
            const double lineTotal = line.quantity * unitPrices[i];
            auto item = PurchaseReturnItemsCompanion::insert(AppDatabase::newId(), returnId, line.productName);
            item.productId = line.productId;
            item.quantity = line.quantity;
            item.unitPrice = unitPrices[i];
            item.lineTotal = lineTotal;
            item.itemType = QString(ReturnItemType::returned);
            m_db.purchaseReturnItems().insert(item);
            // Kept for the payload, so that the header and its lines are queued as one record.
            sentItems.push_back(item);
        }

        // Queued inside the transaction, so the return and its sync record are stored together.
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(header, sentItems), returnId,
                        QStringLiteral("purchase_returns"), m_tenantId);
    });
    return PurchaseReturnResult{returnId, returnNo};
}

namespace {

// The lot a return's movement took its goods from: of the product in the warehouse with the
// movement's batch, the purchase's own lot first, else the oldest. The movement names no lot.
// The purchase's own lots are found through the lots' reference index ("+" keeps the engine off
// the product's index, whose lots grow with every purchase and cancel); only a return without
// one reads the product's other lots.
std::optional<InventoryLot> returnedFromLot(AppDatabase& db, const StockMovement& movement,
                                            const std::optional<QString>& invoiceId)
{
    // An absent value is bound as SQL null. The queries compare with IS because = does not match
    // null with null: goods without a batch must find lots without one.
    const auto optional = [](const std::optional<QString>& value) { return value ? SqlValue(*value) : SqlValue(); };
    // The oldest receipt comes first; creation time and id settle ties, so the same rows give the
    // same lot.
    const QString order = QStringLiteral("\"received_at\", \"created_at\", \"id\"");
    if (std::optional<InventoryLot> own = db.inventoryLots().selectOne(Query{
            .where = QStringLiteral("\"reference_type\" = 'purchase_invoice' AND \"reference_id\" IS ? AND \"product_id\" = "
                                    "? AND +\"warehouse_id\" = ? AND \"batch_number\" IS ?"),
            .args = {optional(invoiceId), movement.productId, movement.warehouseId, optional(movement.batchNumber)},
            .orderBy = order,
            .limit = 1}))
        return own;
    // Lots put back by a cancel are left out here, so the expiry is read from a lot that came in
    // some other way.
    return db.inventoryLots().selectOne(
        Query{.where = QStringLiteral("\"product_id\" = ? AND \"warehouse_id\" = ? AND \"batch_number\" IS ? "
                                      "AND \"reference_type\" <> 'purchase_return_cancel'"),
              .args = {movement.productId, movement.warehouseId, optional(movement.batchNumber)},
              .orderBy = order,
              .limit = 1});
}

} // namespace

// Reads what the return posted, then writes opposite postings in one transaction. The original
// movements, ledger rows and journal entry stay as they are.
void PurchaseReturnService::cancelPurchaseReturn(const QString& returnId)
{
    const std::optional<PurchaseReturn> found = m_db.purchaseReturns().findByKey(returnId);
    if (!found)
        throw PurchaseReturnException(PurchaseReturnException::Reason::ReturnNotFound);
    const PurchaseReturn& ret = *found;
    // Cancelling a return already marked cancelled does nothing, so a repeated call does not bring
    // the goods back twice.
    if (ret.status == ReturnStatus::cancelled)
        return;
    assertPeriodOpen(m_db, m_tenantId, ret.returnDate);
    // The return's own rate makes the reversal equal to the posting: 110 stored at rate 2 reverses
    // 220, even if the currency stands at 3 by now. A missing or zero rate is read as 1.
    const double rate = ret.exchangeRateAtReturn && *ret.exchangeRateAtReturn != 0.0 ? *ret.exchangeRateAtReturn : 1.0;
    const Currency currency = resolveCurrency(m_db, m_tenantId, ret.currencyId);
    const QDateTime now = tradeNow(m_clock);
    // A return stored without a method is reversed as a credit return.
    const QString method = ret.paymentMethod.value_or(QString(PurchaseReturnPaymentMethod::credit));

    // What the return settled through: the chart account its entry debited first, and the cash
    // or bank account its money came into.
    std::optional<QString> settlementAccountId;
    // createPurchaseReturn pushes the settlement line first, so the first debit is that account
    // and not a loss on 5700. Reversing on the stored account holds even when moneyChartAccount
    // would pick another one today.
    const SqlResult debited = m_db.customSelect(
        QStringLiteral("SELECT l.\"coa_account_id\" FROM \"journal_lines\" l JOIN \"journal_entries\" e ON e.\"id\" = "
                       "l.\"journal_entry_id\" WHERE e.\"reference_type\" = ? AND e.\"reference_id\" = ? AND l.\"debit\" > 0 "
                       "ORDER BY e.rowid, l.rowid LIMIT 1"),
        {returnReference, returnId});
    if (!debited.rows.empty())
        settlementAccountId = debited.rows.front().front().toText();
    // Supplier rows of the same return are kept out by the entity type, so a credit return finds
    // none here.
    std::optional<CurrencyLedgerEntry> moneyRow = m_db.currencyLedgerEntries().selectOne(
        Query{.where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ? AND \"entity_type\" IN ('cash', 'bank')"),
              .args = {returnReference, returnId},
              .orderBy = QStringLiteral("rowid"),
              .limit = 1});
    const std::optional<BankAccountLedgerData> bankRow
        = m_db.bankAccountLedger().selectOne(Query{.where = QStringLiteral("\"reference_id\" = ? AND \"reference_type\" = ?"),
                                                   .args = {returnId, returnReference},
                                                   .orderBy = QStringLiteral("\"created_at\", \"id\""),
                                                   .limit = 1});

    m_db.transaction([&] {
        InventoryService stock(m_db, m_tenantId, m_clock);
        ReturnChart chart(m_db, m_tenantId);
        double goodsValue = 0.0;
        QStringList products;
        // Stock is restored from the movements, not from the return's lines, because the movements
        // hold the base quantities and the unit costs that really went out.
        for (const StockMovement& movement : m_db.stockMovements().select(
                 Query{.where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ? AND \"qty_delta\" < 0"),
       .args = {returnReference, returnId},
       .orderBy = QStringLiteral("rowid")})) {
            // The goods come back as they left: the batch and expiry of the lot they were taken from.
            const std::optional<InventoryLot> source = returnedFromLot(m_db, movement, ret.originalInvoiceId);
            // qtyDelta is negative here, so the minus turns it into a receipt: -24 at a cost of 4
            // brings back 24 and adds 96 to goodsValue. Without a matching lot the goods come back
            // with no expiry date.
            stock.receiveStock(movement.productId, cancelReference, movement.warehouseId, -movement.qtyDelta, movement.unitCost,
                               ReceiveOptions{.batchNumber = movement.batchNumber,
                                              .expiryDate = source ? source->expiryDate : std::nullopt,
                                              .receivedAt = now,
                                              .referenceId = returnId});
            goodsValue += -movement.qtyDelta * movement.unitCost;
            // Each product is noted once, for the check on deleted products further down.
            if (!products.contains(movement.productId))
                products.push_back(movement.productId);
        }

        const double total = ret.returnedTotal;
        const double subtotal = ret.returnedSubtotal;
        const double baseTotal = total * rate;
        const QString description = QString::fromUtf8("Cancel return — ") + ret.returnNo;
        // The sides are swapped against the return's entry: the settlement is credited, stock and
        // tax are debited. In the example of 220, the debits are 180 for stock, 20 for tax and 20
        // to take back the gain.
        std::vector<TradeJournalLine> lines;
        if (method == PurchaseReturnPaymentMethod::credit) {
            const QString payable = settlementAccountId.value_or(
                chart.idOf("2000", "Accounts Payable", LedgerDirection::credit, ChartAccountType::liability));
            lines.push_back({payable, 0.0, baseTotal, QStringLiteral("Accounts Payable")});
            // The base amount is positive this time, so the payable rises again by what the return
            // took off.
            if (!blank(ret.supplierId))
                adjustVendor(m_db, m_tenantId, *ret.supplierId, currency.id, cancelReference, returnId, description, baseTotal,
                             total, now);
        } else {
            QString partyType;
            QString partyId;
            // The currency ledger row names the account the refund went into. Without it a bank
            // return is read from its bank ledger row, and the default cash account is the last
            // resort.
            if (moneyRow) {
                partyType = moneyRow->entityType;
                partyId = moneyRow->entityId;
            } else if (method == PurchaseReturnPaymentMethod::bank && bankRow) {
                partyType = PartyType::bank;
                partyId = bankRow->bankAccountId;
            } else {
                partyType = PartyType::cash;
                partyId = resolveDefaultCashAccountId(m_db, m_tenantId);
            }
            const CoaAccount fallback = moneyChartAccount(m_db, m_tenantId, partyType, partyId);
            // The account the return debited goes before today's pick. Its row is read for the
            // line's text and the payload; if it cannot be found, the fallback's name is used.
            const QString account = settlementAccountId.value_or(fallback.id);
            const auto settlement = m_db.coaAccounts().findByKey(account);
            if (settlement)
                chart.add(*settlement);
            lines.push_back({account, 0.0, baseTotal, settlement ? settlement->nameEn : fallback.nameEn});
            // The amounts stay positive; false makes the move outgoing, which credits the account.
            moveMoney(m_db, m_tenantId,
                      MoneyMove{partyType, partyId, currency.id, description, now, total, baseTotal, rate, false, returnId,
                                cancelReference});
        }
        if (goodsValue > documentQuantityTolerance)
            lines.push_back({chart.idOf("1300", "Inventory", LedgerDirection::debit, ChartAccountType::asset),
                             goodsValue, 0.0, QStringLiteral("Inventory")});
        // Tax is taken as total less subtotal: 110 less 100 at rate 2 gives 20.
        const double baseTax = (total - subtotal) * rate;
        if (baseTax > documentQuantityTolerance)
            lines.push_back(
                {chart.idOf("1400", "Tax Receivable", LedgerDirection::debit, ChartAccountType::asset),
                 baseTax, 0.0, QStringLiteral("Tax Receivable")});
        // The same formula as in the return, with the sides turned round: a gain is debited back
        // out of 4400 and a loss is credited back to 5700.
        const double gain = subtotal * rate - goodsValue;
        if (gain > documentQuantityTolerance)
            lines.push_back({chart.idOf("4400", "Inventory Adjustment Income", LedgerDirection::credit,
                                         ChartAccountType::income),
                             gain, 0.0, QStringLiteral("Inventory Adjustment Income")});
        else if (gain < -documentQuantityTolerance)
            lines.push_back({chart.idOf("5700", "Inventory Shrinkage/Damage", LedgerDirection::debit,
                                         ChartAccountType::expense),
                             0.0, -gain, QStringLiteral("Inventory Shrinkage/Damage")});
        writeTradeJournal(m_db, m_tenantId, returnId, cancelReference, QStringLiteral("Cancel purchase return ") + ret.returnNo,
                          now, lines, chart.known());

        // Runs after the receipts, since the goods have to be back in stock before those of a
        // deleted product can be written off.
        for (const QString& product : products)
            writeOffStockIfProductDeleted(m_db, product, m_tenantId);

        // The status is the one field changed; the return's amounts and lines stay as they were
        // stored.
        PurchaseReturnsCompanion change;
        change.status = QString(ReturnStatus::cancelled);
        m_db.purchaseReturns().update(change, QStringLiteral("\"id\" = ?"), {returnId});
        // The payload needs the id to name its record, while change goes into the update without
        // it because the id is given in the condition there.
        PurchaseReturnsCompanion sent = change;
        sent.id = returnId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(sent), returnId, QStringLiteral("purchase_returns"), m_tenantId);
    });
}
