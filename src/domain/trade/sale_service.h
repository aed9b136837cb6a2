#pragma once

#include "domain/trade/sale_additional_service.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;
struct SalesInvoice;
struct SalesInvoicesCompanion;

// One line of a sale as the sale entry hands it over.
struct SaleLineInput {
    QString productId;
    QString nameEn; // also the name shown when its stock is short
    std::optional<QString> nameAr;
    double qty = 0.0;     // in the sold unit
    double baseQty = 0.0; // qty × unitFactor
    double unitPrice = 0.0;
    std::optional<QString> unitId; // none: the base unit
    double unitFactor = 1.0;
    double discountRate = 0.0; // percent
    double taxPercent = 0.0;
    double taxAmount = 0.0;
    double lineTotal = 0.0;             // tax included
    std::optional<QString> warehouseId; // none: the engine draws from every warehouse
    double cost = 0.0;                  // per base unit where no lot cost applies
    std::optional<QString> lotId;       // the lot the user picked
    QStringList imeiIds;
    QStringList imeiNumbers;
};

struct SaleResult {
    QString id;
    QString invoiceNumber;
};

struct SalesInvoiceRequest {
    std::vector<SaleLineInput> lines; // in display order
    std::vector<AdditionalServiceEntry> additionalServices;
    std::optional<QString> customerId; // none: a walk-in sale
    std::optional<QString> warehouseId;
    std::optional<QString> currencyId; // none: the base currency
    QDateTime invoiceDate;             // also the date of every posting and movement
    double subtotal = 0.0;
    double discountAmount = 0.0;
    double taxAmount = 0.0;
    double total = 0.0;
    bool discountIsPercentage = false;
    double amountPaid = 0.0;
    QString paymentMethod = QStringLiteral("cash"); // "cash", "bank" or "credit"
    std::optional<QString> bankAccountId;
    std::optional<QString> notes;
    std::optional<QString> soldByUserId;
};

// Checks a sale before anything is written: a line or a service; finite amounts; base
// quantities, line and header totals as the trade rules compute them (within a cent); IMEI
// records of the line's product, no more than its base quantity; a bank named for a bank
// payment; a customer for any part left on credit. Throws std::invalid_argument, or
// SaleFlowException for the walk-in credit.
void validateSalesInvoice(AppDatabase& db, const QString& tenantId, const SalesInvoiceRequest& request);

// The settled amount stored on the invoice: the amount paid within 0 … total, and the whole
// total once less than a cent is left open, so a fully settled tender is "paid".
double settledSaleAmount(double amountPaid, double total);

// Records a sale: the checks, the period, the currency and the credit limit first, then in one
// transaction its number, the invoice and its lines, the stock taken at cost, the IMEIs sold,
// the cost of goods, the payment legs, the services and the outbox. All of it or nothing.
SaleResult createSalesInvoice(AppDatabase& db, const QString& tenantId, const SalesInvoiceRequest& request);

// Rewrites a saved sale from the editor's request: the checks, both dates in open periods,
// then in one transaction its effects undone, its header and items written anew and posted
// again. The id, number, creation and seller stay. Unless the currency changed, the stored
// rate and cash account stay too, so a re-save that changes nothing moves no money.
SaleResult updateSalesInvoice(AppDatabase& db, const QString& tenantId, const QString& invoiceId,
                              const SalesInvoiceRequest& request, const std::optional<QString>& editedByUserId);

// What a posting of a stored invoice's lines is: a new sale of the invoice editor, the re-posting
// of an edit, or a sale of the till (no warehouse, tax, lot, batch or service; the payment in
// the base currency at its rate; the till's shorter outbox record).
enum class SalePosting { newSale, edit, till };

// Everything a stored invoice's lines post, for a new sale, a till sale and the re-posting of an
// edit whose effects were reversed first (inside the caller's transaction): stock and item rows,
// IMEIs, cost of goods, payment legs at the invoice's cash account, services, and the
// invoice's outbox record ("create", or "update" with is_edited and edited_by_user_id).
// A new invoice's row (header) is written here, after its lines, stock and services: the
// kept sales tables then take the whole invoice once instead of moving its rows at each line.
// A new sale's header carries an id made for it (the audit trail looks for no earlier entry).
void postSalesInvoiceLines(AppDatabase& db, const QString& tenantId, const SalesInvoice& invoice,
                           const std::vector<SaleLineInput>& lines, const std::vector<AdditionalServiceEntry>& additionalServices,
                           SalePosting posting, const SalesInvoicesCompanion* header = nullptr);
// As above: an edit's re-posting when isEdit, else a new sale's.
void postSalesInvoiceLines(AppDatabase& db, const QString& tenantId, const SalesInvoice& invoice,
                           const std::vector<SaleLineInput>& lines, const std::vector<AdditionalServiceEntry>& additionalServices,
                           bool isEdit);
