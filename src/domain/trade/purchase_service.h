#pragma once

#include "base/ordered_json.h"
#include "database/schema_trade.h"
#include "domain/trade/purchase_posting.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// One line of a purchase invoice as the editor builds it.
struct PurchaseLineInput {
    QString productId;
    QString nameEn;
    std::optional<QString> nameAr;
    double qty = 0.0;      // in the chosen unit
    double baseQty = 0.0;  // qty × unitFactor
    double unitCost = 0.0; // one chosen unit, invoice currency, before discount and tax
    std::optional<QString> unitId;
    double unitFactor = 1.0;
    double discountPercent = 0.0;
    double taxPercent = 0.0;
    double taxAmount = 0.0; // invoice currency
    double lineTotal = 0.0; // net + tax, invoice currency
    QString warehouseId;
    std::optional<QDateTime> expiryDate;
    std::optional<QString> batchNumber; // none when blank
};

// A new purchase invoice: who, when, the lines in display order and the totals in the invoice
// currency as the editor computed them.
struct PurchaseInvoiceInput {
    std::optional<QString> vendorId;
    std::optional<QString> warehouseId;
    std::optional<QString> currencyId; // none: the base currency
    QDateTime invoiceDate;
    std::vector<PurchaseLineInput> lines;
    double subtotal = 0.0;
    double discountAmount = 0.0;
    double taxAmount = 0.0;
    double total = 0.0;
    bool discountIsPercent = false;
    double amountPaid = 0.0;
    QString paymentMethod = QStringLiteral("cash"); // "cash", "bank" or "credit"
    std::optional<QString> bankAccountId;
    std::optional<QString> notes;
    bool receiveNow = true; // false: the goods are in transit
};

struct PurchaseResult {
    QString id;
    QString invoiceNumber;
};

// Refuses, with std::invalid_argument and nothing written, an invoice the books could not
// carry: no line; a line without product, warehouse or quantity, or whose base quantity is not
// qty × unitFactor; amounts that are not what the line and invoice rules make of them (to the
// cent); a discount outside 0 … subtotal; paid outside 0 … total; an unknown method, a bank
// payment without a bank account, a paid credit invoice, or an unpaid part without a vendor.
void validatePurchaseInvoiceInput(const PurchaseInvoiceInput& input);

// Records a new purchase: the invoice and its lines, the goods into lots (or, in transit,
// nothing yet) at their net cost, the products' new prices, the payment legs against 1300 or
// 1350 and the outbox records, in one transaction. The period, currency and input are checked
// before anything is written.
PurchaseResult createPurchaseInvoice(AppDatabase& db, const QString& tenantId, const PurchaseInvoiceInput& input,
                                     const TradeClock& clock = {});

// Rewrites a saved purchase from the editor's input: the checks of a new one, the stored and the
// new date in open periods, then in one transaction its effects undone ("Edit reversal"), its
// lines deleted, its header written anew and posted again, and one "update" outbox record with
// the edit marks. The id, number, creation and transit status stay; unless its currency changes,
// so does the rate it was bought at; the cash account is chosen again. Answers the invoice as
// written.
PurchaseInvoice updatePurchaseInvoice(AppDatabase& db, const QString& tenantId, const PurchaseInvoice& stored,
                                      const PurchaseInvoiceInput& input, const QString& editedByUserId,
                                      const TradeClock& clock = {});

// Deletes a saved purchase in one transaction: its effects undone (refused, before anything is
// written, while a live purchase return or a transit receipt names it), its lines and its row
// deleted, one "delete" outbox record queued for the invoice. A failure leaves everything as it was.
void deletePurchaseInvoice(AppDatabase& db, const PurchaseInvoice& invoice, const QString& tenantId,
                           const TradeClock& clock = {});

// The effects of a stored invoice header: its lines written, their goods received when the
// invoice's transit status is "received", the products repriced and the payment posted, inside
// the caller's transaction. createPurchaseInvoice and the editor's save of an edited invoice
// (after reversePurchaseEffects and deleting the old lines) both post through here. Answers
// the items as written, for the outbox payload.
std::vector<PurchaseInvoiceItem> postPurchaseInvoiceEffects(AppDatabase& db, const QString& tenantId,
                                                            const PurchaseInvoice& invoice,
                                                            const std::vector<PurchaseLineInput>& lines,
                                                            const TradeClock& clock = {});

// The stored header columns of an invoice as a save writes them (all but its id, tenant, number,
// creation time and transit status); the editor's mark only on an edited one.
void writePurchaseHeader(PurchaseInvoicesCompanion& header, const PurchaseInvoice& invoice);
// The outbox payload of an invoice and its items: a new one carries its transit status, an
// edited one its edit marks instead.
OrderedJson purchaseInvoicePayload(const PurchaseInvoice& invoice, const std::vector<PurchaseInvoiceItem>& items, bool edited);

// The "items" of a purchase invoice payload, one map per line in the order given.
OrderedJson purchaseItemsPayload(const std::vector<PurchaseInvoiceItem>& items);

// Undoes what recording the invoice did, dated now, inside the caller's transaction: its goods
// leave its own lots and their cost leaves the goods account, the money paid comes back to the
// cash or bank account it left (and its chart account), the payable and the input tax are
// taken back. Refuses with PurchaseReversalException, before writing, when its lots no longer
// hold what it received, when a purchase return of it is not cancelled, or when a transit
// receipt names it. label / referenceType: "Delete reversal" / "purchase_delete" or
// "Edit reversal" / "purchase_edit".
void reversePurchaseEffects(AppDatabase& db, const PurchaseInvoice& invoice, const QString& label, const QString& referenceType,
                            const QString& tenantId, const TradeClock& clock = {});
