/*
 * Books goods of purchase invoices out of transit into warehouses, and takes such a receipt back.
 * Creating checks the lines and expenses first, spreads the expenses over the goods as landed
 * cost, then writes stock, prices, journal, payments and sync records in one transaction. Voiding
 * reads the stored rows of that receipt and posts the opposite entries under a reference type of
 * its own before deleting them. Both directions change received_qty on the purchase lines first,
 * then refresh the invoice's transit status and queue its snapshot, in that order. Goods move
 * between 1350 and 1300 at net cost, while lots carry the landed cost.
 */
#include "domain/trade/transit_service.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/bank_ledger.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/payment_service.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/trade_rules.h"
#include "domain/trade/transit_exception.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace {
namespace transit_service {

// The void finds a receipt's lots by this text together with the transit id. With another text
// here, lots stored earlier would not be found and their void would be refused as stock already
// used.
const QString transitReference = QStringLiteral("transit");
const QString voidReference = QStringLiteral("transit_void");

// A refusal under the catalogue key.
void require(bool condition, const char* key)
{
    if (!condition)
        throw DomainInputError(QString::fromLatin1(key));
}

// A missing and an empty id count alike; white space is not trimmed, so an id of one space is not
// blank.
bool blank(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

// Base units in one unit of the purchase line. A zero or negative factor counts as 1, which keeps
// the division in the void defined.
double factorOf(const PurchaseInvoiceItem& item)
{
    return item.unitFactor > 0.0 ? item.unitFactor : 1.0;
}

// The tolerance grows with the price: 1e-6 at a price of 1000, and 1e-9 for prices up to 1.
bool samePrice(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

// The prices alone: the time of the change stays on this computer.
OrderedJson productPricesPayload(const QString& id, double purchasePrice, const std::optional<double>& sellingPrice)
{
    ProductsCompanion sent;
    sent.id = id;
    sent.purchasePrice = purchasePrice;
    // Without a selling price the field stays unset, so a change of the purchase price alone does
    // not claim a selling price too.
    if (sellingPrice)
        sent.sellingPrice = *sellingPrice;
    return syncPayload(sent);
}

} // namespace transit_service
} // namespace

// The database is held by reference and must outlive the service. The clock is also handed to the
// stock engine, so both take their time from the same source.
TransitService::TransitService(AppDatabase& db, QString tenantId, TradeClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

// Lines and expenses are checked in full before the transaction opens, so a refusal there leaves
// no half-written receipt. The vectors unitCosts, receipt and landed run parallel to kept and
// share its index; a line dropped or reordered in one of them would give goods the cost of others.
TransitResult TransitService::createTransit(const std::vector<TransitLineInput>& lines,
                                            const std::vector<TransitExpenseInput>& expenses,
                                            const std::optional<QString>& supplierId, const QDateTime& transitDate)
{
    using namespace transit_service;
    // The transit date is the one the stock, journal and payment entries below carry, so it is the
    // date that must lie in an open period.
    assertPeriodOpen(m_db, m_tenantId, transitDate);
    std::vector<TransitLineInput> kept;
    // Zero and negative quantities drop out silently, and so does NaN, since it compares false.
    // Infinity passes and is refused by the finite check below.
    for (const TransitLineInput& line : lines)
        if (line.receivedQtyBase > 0.0)
            kept.push_back(line);
    if (kept.empty())
        throw TransitException(TransitException::Reason::NothingReceived);

    // Every line must be a pending line of an invoice still in transit; its cost is the net
    // cost that invoice put on 1350.
    struct InvoicePricing {
        std::vector<PurchaseInvoiceItem> items;
        // goodsValues[i] belongs to items[i], so it must be computed from this same list in this
        // same order.
        std::vector<double> goodsValues;
        double rate = 1.0;
    };
    // Invoices are read and priced once each, however many of the receipt's lines point to them.
    std::map<QString, InvoicePricing> pricing;
    // Adds up what this receipt takes per purchase line, because the stored received_qty does not
    // change until the transaction.
    std::map<QString, double> takenPerItem;
    std::vector<double> unitCosts;
    for (const TransitLineInput& line : kept) {
        require(std::isfinite(line.receivedQtyBase) && std::isfinite(line.receivedQtyTx), "receivedQuantitiesNotNumbers");
        require(!line.warehouseId.isEmpty(), "chooseReceivingWarehouse");
        auto found = pricing.find(line.purchaseInvoiceId);
        if (found == pricing.end()) {
            const auto invoice = m_db.purchaseInvoices().findByKey(line.purchaseInvoiceId);
            // An invoice of another tenant is refused with the same key as one that does not
            // exist.
            require(invoice && invoice->tenantId == m_tenantId, "receivedLineInvoiceNotFound");
            // Goods that came in together with their invoice are not in transit, so a receipt for
            // them would count them twice.
            require(invoice->transitStatus != TransitStatus::received, "purchaseReceivedWithInvoice");
            InvoicePricing invoicePricing;
            invoicePricing.items = m_db.purchaseInvoiceItems().select(
                Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice->id}, .orderBy = QStringLiteral("rowid")});
            invoicePricing.goodsValues = purchaseItemGoodsValues(*invoice, invoicePricing.items);
            invoicePricing.rate = purchaseInvoiceRate(m_db, m_tenantId, *invoice);
            found = pricing.emplace(line.purchaseInvoiceId, std::move(invoicePricing)).first;
        }
        const InvoicePricing& invoicePricing = found->second;
        // Points into the vector held by the map. Later insertions into a std::map do not move its
        // elements, so the pointer and the reference above stay valid.
        const PurchaseInvoiceItem* item = nullptr;
        size_t index = 0;
        for (size_t i = 0; i < invoicePricing.items.size(); ++i)
            if (invoicePricing.items[i].id == line.purchaseItemId) {
                item = &invoicePricing.items[i];
                index = i;
            }
        // The product must match as well as the line id, because stock and prices are booked on
        // the product id of the input.
        require(item != nullptr && item->productId == line.productId, "receivedLineNotOnInvoice");
        // The two quantities state the same goods in base units and in the line's own unit: with a
        // factor of 12, 2 units must come with 24 base units. Stock uses the first and
        // received_qty the second, so a mismatch would let them drift apart.
        require(std::abs(line.receivedQtyBase - line.receivedQtyTx * factorOf(*item))
                    <= 1e-9 * std::max(1.0, std::abs(line.receivedQtyBase)),
                "receivedBaseQuantityMismatch");
        // A reference into the map, so the addition counts for later lines of the same item. With
        // 6 outstanding, lines of 4 and 3 pass the first check and fail the second at 7.
        double& taken = takenPerItem[item->id];
        taken += line.receivedQtyTx;
        require(taken <= pendingQuantity({item->quantity, item->receivedQty}) + receivedQuantityTolerance,
                "receivedMoreThanOutstanding");
        // The line's goods value is spread over its whole invoiced quantity in base units, not
        // over what arrives now: 10 units with a factor of 12 make 120. Partial receipts of one
        // line thus carry the same unit cost.
        unitCosts.push_back(
            netUnitCostBase(invoicePricing.goodsValues[index], invoicePricing.rate, item->quantity * factorOf(*item)));
    }
    // The finite check comes before the skip, so an expense without a positive converted amount is
    // still refused when its amount or rate is not a number.
    for (const TransitExpenseInput& expense : expenses) {
        require(std::isfinite(expense.amount) && std::isfinite(expense.convertedAmount) && std::isfinite(expense.rate),
                "expenseAmountsNotNumbers");
        // Expenses that convert to nothing need no settlement details. The total and the posting
        // loop below leave them out by the same test, and the three must agree.
        if (!(expense.convertedAmount > 0.0))
            continue;
        const QString& method = expense.settlementMethod;
        require(method == TransitSettlementMethod::cash || method == TransitSettlementMethod::bank
                    || method == TransitSettlementMethod::credit,
                "expenseSettlementInvalid");
        // Credit needs a vendor to owe and bank needs an account to pay from. Cash may come
        // without an account; the void then falls back on the default one.
        require(!(method == TransitSettlementMethod::credit && blank(expense.accountId)), "selectVendorForCreditExpense");
        require(!(method == TransitSettlementMethod::bank && blank(expense.bankAccountId)), "selectBankForExpense");
    }

    // Stamps the updated_at columns and the document number. The business date of the receipt
    // remains transitDate, which may be another day.
    const QDateTime now = tradeNow(m_clock);
    const QString transitId = AppDatabase::newId();
    const QString number = deviceDocumentNumber(m_db, QStringLiteral("TR-"), now);

    // Summed in converted amounts, the same figures that are later posted to Inventory, so that
    // landed cost and ledger rest on one total.
    double expenseTotal = 0.0;
    for (const TransitExpenseInput& expense : expenses)
        expenseTotal += expense.convertedAmount > 0.0 ? expense.convertedAmount : 0.0;
    QList<TransitReceiptLine> receipt;
    double goodsValue = 0.0;
    double goodsQuantity = 0.0;
    for (size_t i = 0; i < kept.size(); ++i) {
        receipt.push_back({unitCosts[i], kept[i].receivedQtyBase});
        goodsValue += unitCosts[i] * kept[i].receivedQtyBase;
        goodsQuantity += kept[i].receivedQtyBase;
    }
    // Expenses follow value: 10 units at 5 and 20 units at 2.5 are worth 50 each, so expenses of
    // 10 raise both costs by a tenth, to 5.5 and 2.75. The lots then hold 55 + 55 = 110, the goods
    // plus the expenses.
    QList<double> landed = landedUnitCosts(receipt, expenseTotal);
    // Free goods still carry what it cost to bring them in, by quantity: the expenses raise
    // Inventory, so some lot has to hold them.
    if (!(goodsValue > 0.0) && expenseTotal > 0.0)
        for (double& cost : landed)
            cost += expenseTotal / goodsQuantity;

    // Stock, prices, journal, payments, invoice status and sync records describe one event and
    // belong in one transaction; written apart, a failure midway could leave goods in stock that
    // are still in transit on the books.
    m_db.transaction([&] {
        auto header = TransitsCompanion::insert(transitId, m_tenantId, number);
        header.supplierId = supplierId;
        header.totalTransitAmount = expenseTotal;
        header.notes = std::optional<QString>();
        header.status = QString(transitReceiptStatus);
        header.transitDate = transitDate;
        header.updatedAt = now;
        m_db.transits().insert(header);

        InventoryService stock(m_db, m_tenantId, m_clock);
        PaymentService payments(m_db, m_tenantId);
        QStringList invoices;
        std::vector<TransitItemsCompanion> sentItems;
        for (size_t i = 0; i < kept.size(); ++i) {
            const TransitLineInput& line = kept[i];
            const double unitCost = unitCosts[i];
            const double landedCost = landed[static_cast<qsizetype>(i)];
            // Read inside the loop on purpose: when a product is on two lines, the second sees the
            // price the first has just set. Its prior price is then the first line's landed cost,
            // and the void relies on this chain.
            const std::optional<Product> product = m_db.products().findByKey(line.productId);
            const std::optional<double> priorPurchase = product ? std::optional<double>(product->purchasePrice) : std::nullopt;
            const std::optional<double> priorSelling = product ? std::optional<double>(product->sellingPrice) : std::nullopt;

            // Both costs are stored because the void needs both: the net cost to put the goods
            // back on 1350, and the landed cost to tell whether the product still has this
            // receipt's price.
            auto item
                = TransitItemsCompanion::insert(AppDatabase::newId(), transitId, line.purchaseInvoiceId, line.purchaseItemId,
                                                line.productId, line.nameEn, unitCost, line.receivedQtyBase, landedCost);
            item.warehouseId = std::optional<QString>(line.warehouseId);
            // Empty when the product row is missing; the void then leaves prices alone.
            item.priorPurchasePrice = priorPurchase;
            item.priorSellingPrice = priorSelling;
            m_db.transitItems().insert(item);

            // Lots come in at landed cost and carry the transit id as reference, by which the void
            // finds them again.
            stock.receiveStock(
                line.productId, transitReference, line.warehouseId, line.receivedQtyBase, landedCost,
                ReceiveOptions{.movementType = QStringLiteral("purchase"), .receivedAt = transitDate, .referenceId = transitId});
            // Counted in the line's own unit, not in base units. The addition happens in SQL on
            // the stored value, so two lines for the same purchase line add up.
            m_db.customStatement(QStringLiteral("UPDATE purchase_invoice_items SET received_qty = received_qty + ? WHERE id = ?"),
                                 {line.receivedQtyTx, line.purchaseItemId}, {QStringLiteral("purchase_invoice_items")});
            // The price change needs the old prices, so a line whose product row is gone still
            // moves stock and ledger but reprices nothing.
            if (product) {
                ProductsCompanion change;
                change.purchasePrice = landedCost;
                change.sellingPrice = sellingPriceKeepingMargin(landedCost, *priorSelling, *priorPurchase);
                change.updatedAt = now;
                m_db.products().update(change, QStringLiteral("\"id\" = ?"), {line.productId});
                queueSyncRecord(m_db, QStringLiteral("update"),
                                productPricesPayload(line.productId, landedCost, change.sellingPrice.value()), line.productId,
                                QStringLiteral("products"), m_tenantId);
            }
            // Moves the net cost, which is what the invoice put on 1350, not the landed cost. The
            // expenses reach 1300 through their own payments below: for goods of 100 and expenses
            // of 10, this posts 100 and the payments the other 10.
            payments.postDoubleEntry(DoubleEntryRequest{.creditCode = QStringLiteral("1350"),
                                                        .creditName = QStringLiteral("Goods in Transit"),
                                                        .date = transitDate,
                                                        .debitCode = QStringLiteral("1300"),
                                                        .debitName = QStringLiteral("Inventory"),
                                                        .amount = unitCost * line.receivedQtyBase,
                                                        .description = QStringLiteral("Goods received from transit"),
                                                        .referenceId = transitId,
                                                        .referenceType = transitReference});
            // Lists each invoice once, so that its status is refreshed and its snapshot queued a
            // single time after the loops.
            if (!invoices.contains(line.purchaseInvoiceId))
                invoices.push_back(line.purchaseInvoiceId);

            // The same companions that were inserted are kept for the sync record, so ids and
            // values sent match the rows stored here.
            sentItems.push_back(item);
        }

        std::vector<TransitExpensesCompanion> sentExpenses;
        for (const TransitExpenseInput& expense : expenses) {
            if (!(expense.convertedAmount > 0.0))
                continue;
            auto row = TransitExpensesCompanion::insert(AppDatabase::newId(), transitId, expense.amount, expense.convertedAmount);
            row.accountId = expense.accountId;
            row.currencyId = expense.currencyId;
            row.rate = expense.rate;
            row.rateOp = expense.rateOp;
            row.description = expense.description;
            row.settlementMethod = expense.settlementMethod;
            row.bankAccountId = expense.bankAccountId;
            row.cashAccountId = expense.cashAccountId;
            m_db.transitExpenses().insert(row);

            sentExpenses.push_back(row);

            // On credit nothing is paid now: an amount of 0 against the full total leaves the
            // whole expense owed to the vendor.
            const bool credit = expense.settlementMethod == TransitSettlementMethod::credit;
            // Handled as a purchase whose asset account is 1300, so the expense becomes part of
            // Inventory's value. The transit id stands in the place of the invoice id.
            payments.processPayment(PaymentRequest{.bankAccountId = expense.bankAccountId,
                                                   .currencyId = std::nullopt,
                                                   .description = QStringLiteral("Transit expense"),
                                                   .date = transitDate,
                                                   .invoiceId = transitId,
                                                   .amount = credit ? 0.0 : expense.convertedAmount,
                                                   .total = expense.convertedAmount,
                                                   .invoiceNumber = number,
                                                   .isSale = false,
                                                   .method = expense.settlementMethod,
                                                   .cashAccountId = expense.cashAccountId,
                                                   .vendorId = credit ? expense.accountId : std::nullopt,
                                                   .taxAmount = 0.0,
                                                   .purchaseAssetCode = QStringLiteral("1300"),
                                                   .purchaseAssetName = QStringLiteral("Inventory")});
        }

        // Runs after the lines have raised received_qty, since the status is worked out from the
        // stored quantities. The refresh must precede the push, which reads the status back from
        // the invoice.
        for (const QString& invoiceId : invoices) {
            refreshInvoiceTransitStatus(invoiceId);
            pushInvoiceSnapshot(invoiceId);
        }

        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(header, sentItems, sentExpenses), transitId,
                        QStringLiteral("transits"), m_tenantId);
    });
    return TransitResult{transitId, number};
}

// Works from the stored rows of the receipt, not from its original input. An unknown id returns
// quietly, so a second void of the same transit does nothing, the first having deleted its header.
void TransitService::voidTransit(const QString& transitId)
{
    using namespace transit_service;
    const std::optional<Transit> transit = m_db.transits().findByKey(transitId);
    if (!transit)
        return;
    // The receipt's own date decides: once its period is closed, it can no longer be voided.
    assertPeriodOpen(m_db, m_tenantId, transit->transitDate);
    const std::vector<TransitItem> items = m_db.transitItems().select(
        Query{.where = QStringLiteral("\"transit_id\" = ?"), .args = {transitId}, .orderBy = QStringLiteral("rowid")});
    const std::vector<TransitExpense> expenses = m_db.transitExpenses().select(
        Query{.where = QStringLiteral("\"transit_id\" = ?"), .args = {transitId}, .orderBy = QStringLiteral("rowid")});
    const std::vector<InventoryLot> lots
        = m_db.inventoryLots().select(Query{.where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ?"),
                                            .args = {transitReference, transitId},
                                            .orderBy = QStringLiteral("rowid")});

    // Quantities are pooled per product and warehouse, so several lots of one product in one
    // warehouse answer for its lines together. If 10 were received and the lots still hold 7, the
    // void is refused.
    std::map<QString, double> held;
    std::map<QString, double> received;
    for (const InventoryLot& lot : lots)
        held[lot.productId + QLatin1Char('|') + lot.warehouseId] += lot.qtyRemaining;
    // An item without a warehouse is counted under an empty warehouse id.
    for (const TransitItem& item : items)
        received[item.productId + QLatin1Char('|') + item.warehouseId.value_or(QString())] += item.receivedQtyBase;
    // A key without lots reads as 0 through operator[], so goods whose lots are gone are refused
    // as well. The tolerance absorbs rounding in the summed quantities.
    for (const auto& [key, quantity] : received)
        if (held[key] < quantity - documentQuantityTolerance)
            throw TransitException(TransitException::Reason::StockAlreadyUsed);

    const QDateTime now = tradeNow(m_clock);
    m_db.transaction([&] {
        // The engine takes what each lot still holds out of stock (movement, warehouse and
        // product totals together); the emptied lots then go, as a void leaves no receipt.
        InventoryService stock(m_db, m_tenantId, m_clock);
        // The cost the engine reports for the goods taken out, which may differ from the receipt's
        // cost; the two are compared after the reversals.
        double stockValueRemoved = 0.0;
        // The lot must be consumed before its row is deleted, because the engine addresses it by
        // id. Deleting it first would leave nothing to take the stock from.
        for (const InventoryLot& lot : lots) {
            stockValueRemoved += stock
                                     .consumeFromLot(lot.id, now, QStringLiteral("transit_reversal"), transitId, voidReference,
                                                     lot.qtyRemaining)
                                     .totalCost;
            m_db.inventoryLots().deleteByKey(lot.id);
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(lot.id), lot.id, QStringLiteral("inventory_lots"),
                            m_tenantId);
        }

        double goodsValue = 0.0;
        QStringList invoices;
        QStringList repriced;
        for (const TransitItem& item : items) {
            const double quantity = item.receivedQtyBase;
            // Prices go back only while they are still the ones this receipt gave the product.
            if (item.priorPurchasePrice && !repriced.contains(item.productId)) {
                repriced.push_back(item.productId);
                // With several lines for one product, the price to go back to is in the first and
                // the price now expected is in the last. If 8 became 10 and then 11, the void
                // looks for 11 and restores 8.
                const TransitItem* last = &item;
                for (const TransitItem& other : items)
                    if (other.productId == item.productId)
                        last = &other;
                if (const auto product = m_db.products().findByKey(item.productId);
                    product && samePrice(product->purchasePrice, last->realUnitCostBase)) {
                    ProductsCompanion change;
                    change.purchasePrice = *item.priorPurchasePrice;
                    std::optional<double> selling;
                    // Recomputes the selling price the last line set, with the same function and
                    // inputs as the receipt. If the product now sells at another price, it was
                    // changed since and stays, while the purchase price still goes back.
                    const double setSelling = last->priorSellingPrice && last->priorPurchasePrice
                        ? sellingPriceKeepingMargin(last->realUnitCostBase, *last->priorSellingPrice, *last->priorPurchasePrice)
                        : product->sellingPrice;
                    if (item.priorSellingPrice && std::abs(product->sellingPrice - setSelling) <= 1e-6) {
                        selling = *item.priorSellingPrice;
                        change.sellingPrice = *selling;
                    }
                    change.updatedAt = now;
                    m_db.products().update(change, QStringLiteral("\"id\" = ?"), {item.productId});
                    queueSyncRecord(m_db, QStringLiteral("update"),
                                    productPricesPayload(item.productId, *item.priorPurchasePrice, selling), item.productId,
                                    QStringLiteral("products"), m_tenantId);
                }
            }
            // The base quantity goes back into the line's unit: 24 base units with a factor of 12
            // take 2 off received_qty. A purchase line that no longer exists is passed over.
            if (const auto purchaseItem = m_db.purchaseInvoiceItems().findByKey(item.purchaseItemId)) {
                m_db.customStatement(
                    QStringLiteral("UPDATE purchase_invoice_items SET received_qty = MAX(0, received_qty - ?) WHERE id = ?"),
                    {quantity / factorOf(*purchaseItem), item.purchaseItemId}, {QStringLiteral("purchase_invoice_items")});
            }
            if (!invoices.contains(item.purchaseInvoiceId))
                invoices.push_back(item.purchaseInvoiceId);
            // Net cost without expenses, as the receipt took it from 1350.
            goodsValue += item.unitCostBase * quantity;
        }

        PaymentService payments(m_db, m_tenantId);
        // One entry for the goods of all lines, where the receipt posted one per line; the amounts
        // sum to the same value.
        payments.postDoubleEntry(
            DoubleEntryRequest{.creditCode = QStringLiteral("1300"),
                               .creditName = QStringLiteral("Inventory"),
                               .date = now,
                               .debitCode = QStringLiteral("1350"),
                               .debitName = QStringLiteral("Goods in Transit"),
                               .amount = goodsValue,
                               .description = QString::fromUtf8("Transit voided — goods returned to transit"),
                               .referenceId = transitId,
                               .referenceType = voidReference});

        const QString inventory = getOrCreateCoaAccount(m_db, QStringLiteral("1300"), QStringLiteral("Inventory"),
                                                        LedgerDirection::debit, m_tenantId, ChartAccountType::asset)
                                      .id;
        // Runs along with the credits to 1300 made by this void: the goods first, then the
        // expenses that are really reversed.
        double inventoryCredited = goodsValue;
        for (const TransitExpense& expense : expenses) {
            const double amount = expense.convertedAmount;
            if (!(amount > 0.0))
                continue;
            // Each reversal mirrors the leg the receipt's payment posted; a leg it did not post
            // (no vendor, no bank account, another method) is not reversed either.
            QString partyType;
            QString partyId;
            QString debitAccount;
            QString description;
            if (expense.settlementMethod == TransitSettlementMethod::credit && !blank(expense.accountId)) {
                partyType = PartyType::vendor;
                partyId = *expense.accountId;
                debitAccount = getOrCreateCoaAccount(m_db, QStringLiteral("2000"), QStringLiteral("Accounts Payable"),
                                                     LedgerDirection::credit, m_tenantId, ChartAccountType::liability)
                                   .id;
                description = QString::fromUtf8("Transit void — reverse expense (credit)");
            } else if (expense.settlementMethod == TransitSettlementMethod::bank && !blank(expense.bankAccountId)) {
                partyType = PartyType::bank;
                partyId = *expense.bankAccountId;
                debitAccount = moneyChartAccount(m_db, m_tenantId, partyType, partyId).id;
                description = QString::fromUtf8("Transit void — reverse expense (bank)");
            } else if (expense.settlementMethod == TransitSettlementMethod::cash) {
                partyType = PartyType::cash;
                // A cash expense may be stored without an account, so the default cash account of
                // the tenant takes the money back.
                partyId = blank(expense.cashAccountId) ? resolveDefaultCashAccountId(m_db, m_tenantId) : *expense.cashAccountId;
                debitAccount = moneyChartAccount(m_db, m_tenantId, partyType, partyId).id;
                description = QString::fromUtf8("Transit void — reverse expense (cash)");
            } else {
                continue;
            }
            const bool vendor = partyType == PartyType::vendor;
            // The flag depends on the party: money returns to a bank or cash account, whereas the
            // debt to a vendor shrinks.
            updateAccountAggregateBalance(m_db, m_tenantId, partyType, partyId, !vendor, amount);
            // Must come before the bank row below, which takes its currency, rate and base amount
            // from the result so that both ledgers agree.
            const CurrencyLedgerPostResult posted
                = postCurrencyLedgerEntry(m_db,
                                          CurrencyLedgerPosting{.amount = amount,
                                                                .currencyId = std::nullopt,
                                                                .description = QStringLiteral("Transit void"),
                                                                .direction = QString(LedgerDirection::debit),
                                                                .entityId = partyId,
                                                                .entityType = partyType,
                                                                .referenceType = voidReference,
                                                                .tenantId = m_tenantId,
                                                                .referenceId = transitId,
                                                                .entryDate = now});
            // The bank book gets its row only for an account that exists as a bank and is not
            // deleted. The balance, currency ledger and journal are posted either way.
            if (partyType == PartyType::bank
                && m_db.accounts().count(Query{.where = QStringLiteral("\"id\" = ? AND \"type\" = 'bank' AND \"is_deleted\" = 0"),
                                               .args = {partyId}})
                    > 0) {
                auto row = BankAccountLedgerCompanion::insert(AppDatabase::newId(), partyId, m_tenantId, amount,
                                                              CashFlowDirection::in);
                row.referenceId = std::optional<QString>(transitId);
                row.referenceType = std::optional<QString>(voidReference);
                row.currencyId = std::optional<QString>(posted.currencyId);
                row.description = std::optional<QString>(QStringLiteral("Transit void"));
                row.exchangeRateAtEntry = std::optional<double>(posted.rate);
                row.baseAmount = std::optional<double>(posted.baseAmount);
                row.entryDate = now;
                insertBankLedgerSynced(m_db, m_tenantId, row);
            }
            // The party's account is debited and Inventory credited, which takes the capitalised
            // expense out of 1300 again.
            writeTradeJournal(m_db, m_tenantId, transitId, voidReference, description, now,
                              {{debitAccount, amount, 0.0, description}, {inventory, 0.0, amount, description}});
            // Reached only by reversed expenses, as the skipped ones have left the loop before.
            // Counting those too would distort the difference below.
            inventoryCredited += amount;
        }

        // Average costing may have repriced the receipt's lots since: what left stock differs from
        // what went back to transit and to the payers, and 1300 follows the stock.
        const double difference = stockValueRemoved - inventoryCredited;
        if (std::abs(difference) > documentQuantityTolerance) {
            const QString text = QString::fromUtf8("Transit voided — stock value difference");
            const QString other = difference > 0.0
                ? getOrCreateCoaAccount(m_db, QStringLiteral("5700"), QStringLiteral("Inventory Shrinkage/Damage"),
                                        LedgerDirection::debit, m_tenantId, ChartAccountType::expense)
                      .id
                : getOrCreateCoaAccount(m_db, QStringLiteral("4400"), QStringLiteral("Inventory Adjustment Income"),
                                        LedgerDirection::credit, m_tenantId, ChartAccountType::income)
                      .id;
            // Journal amounts are written as positive figures, so a negative difference swaps the
            // sides and changes its sign.
            if (difference > 0.0)
                writeTradeJournal(m_db, m_tenantId, transitId, voidReference, text, now,
                                  {{other, difference, 0.0, text}, {inventory, 0.0, difference, text}});
            else
                writeTradeJournal(m_db, m_tenantId, transitId, voidReference, text, now,
                                  {{inventory, -difference, 0.0, text}, {other, 0.0, -difference, text}});
        }

        // Comes after received_qty was lowered, so an invoice that was done can fall back to
        // partial or none.
        for (const QString& invoiceId : invoices) {
            refreshInvoiceTransitStatus(invoiceId);
            pushInvoiceSnapshot(invoiceId);
        }

        // Items and expenses go before the header they refer to, and after the steps above that
        // needed the receipt. The reversal entries stay and keep the transit id as their
        // reference.
        m_db.transitExpenses().deleteWhere(QStringLiteral("\"transit_id\" = ?"), {transitId});
        m_db.transitItems().deleteWhere(QStringLiteral("\"transit_id\" = ?"), {transitId});
        m_db.transits().deleteByKey(transitId);
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(transitId), transitId, QStringLiteral("transits"),
                        m_tenantId);
    });
}

// Derives the status from the stored quantities of all the invoice's lines, not just those of this
// receipt. An invoice without lines keeps the status it has.
void TransitService::refreshInvoiceTransitStatus(const QString& invoiceId)
{
    QList<ReceivableLine> lines;
    for (const PurchaseInvoiceItem& item :
         m_db.purchaseInvoiceItems().select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}}))
        lines.push_back({item.quantity, item.receivedQty});
    const std::optional<QString> status = transitStatusFor(lines);
    if (!status)
        return;
    // Only the status and its time are set, so the other columns stay as they are. The sync record
    // is left to pushInvoiceSnapshot.
    PurchaseInvoicesCompanion change;
    change.transitStatus = *status;
    change.updatedAt = tradeNow(m_clock);
    m_db.purchaseInvoices().update(change, QStringLiteral("\"id\" = ?"), {invoiceId});
}

// Reads invoice and lines afresh, so it must run after the quantities and the status are written;
// called earlier, it would queue the old state. An invoice that no longer exists queues nothing.
void TransitService::pushInvoiceSnapshot(const QString& invoiceId)
{
    const std::optional<PurchaseInvoice> invoice = m_db.purchaseInvoices().findByKey(invoiceId);
    if (!invoice)
        return;
    const std::vector<PurchaseInvoiceItem> items = m_db.purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")});
    // From the header just the id and the transit status are set, while the lines go in full and
    // bring their new received quantities along.
    PurchaseInvoicesCompanion sent;
    sent.id = invoiceId;
    sent.transitStatus = invoice->transitStatus;
    queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(sent, items), invoiceId, QStringLiteral("purchase_invoices"), m_tenantId);
}
