#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// What explains a party's ledger row: the lines of the invoice, return, voucher or expense
// behind it, the party's invoices its ledger never names, and the texts of a row.

// A key's text, or the key itself when the language has none.
using LedgerTranslate = std::function<QString(const QString& key)>;

// Whose statement is read: the entity type and id of its ledger rows.
struct LedgerAccountRef {
    QString accountType;
    QString accountId;
};

struct LedgerItemLine {
    QString name;
    double price = 0.0;
    double qty = 0.0;
    double total = 0.0;
    std::optional<QString> unit;
    bool operator==(const LedgerItemLine&) const = default;
};

struct LedgerJournalLine {
    QString account;
    double credit = 0.0;
    double debit = 0.0; // base-currency amounts of the journal line
    std::optional<QString> description;
    bool operator==(const LedgerJournalLine&) const = default;
};

struct LedgerExpenseDetail {
    QString category;
    std::optional<QString> employee;
    std::optional<QString> notes;
    std::optional<QString> referenceNo;
    bool operator==(const LedgerExpenseDetail&) const = default;
};

struct LedgerInfoInvoice {
    std::optional<QString> currencyId;
    QDateTime date;
    QString invoiceId;
    QString invoiceNumber;
    QString referenceType; // "sales_invoice" or "purchase_invoice"
    double total = 0.0;    // in the invoice's currency
    bool operator==(const LedgerInfoInvoice&) const = default;
};

// Keyed by a ledger row's reference id, or by an information invoice's id.
struct LedgerDetailBundle {
    QHash<QString, std::vector<LedgerItemLine>> saleItems;
    QHash<QString, std::vector<LedgerItemLine>> purchaseItems;
    QHash<QString, std::vector<LedgerItemLine>> saleReturnItems;
    QHash<QString, std::vector<LedgerItemLine>> purchaseReturnItems;
    QHash<QString, std::vector<LedgerJournalLine>> journalLines;
    QHash<QString, LedgerExpenseDetail> expenseDetails;

    // The item lines of a row: the first of the four item maps that holds the id.
    const std::vector<LedgerItemLine>* itemsFor(const QString& id) const;
    bool empty() const;
};

struct UnitNameLookup {
    QHash<QString, QString> baseByProductId; // product id -> English name of its base unit
    QHash<QString, QString> byUnitId;        // unit id -> English name
};

// The reference types whose rows name one of the party's invoices.
const QStringList& ledgerInvoiceReferenceTypes();
// The reference ids of those rows among the entries.
QSet<QString> ledgerInvoiceIds(const std::vector<CurrencyLedgerEntry>& entries);

// One query per table over an id list; a table whose id list is empty is not read. The ids
// come from the party's own rows, so nothing here filters by tenant.
LedgerDetailBundle fetchDetailBundle(AppDatabase& db, const LedgerAccountRef& account,
                                     const std::vector<CurrencyLedgerEntry>& entries,
                                     const QSet<QString>& extraPurchaseInvoiceIds, const QSet<QString>& extraSalesInvoiceIds);
// Absent and empty ids are ignored; at most two queries (products, then units).
UnitNameLookup resolveUnitNames(AppDatabase& db, const std::vector<std::optional<QString>>& unitIds,
                                const std::vector<std::optional<QString>>& productIds);
// A customer's invoices that are not cancelled, a vendor's whatever their status, leaving out
// those the ledger already names; nothing for other account types.
std::vector<LedgerInfoInvoice> fetchInfoInvoices(AppDatabase& db, const QString& tenantId, const LedgerAccountRef& account,
                                                 const QSet<QString>& ledgerInvoiceIdSet);
// The invoice number of each sales invoice behind a sale or additional-service row.
QHash<QString, QString> fetchSaleInvoiceNumbers(AppDatabase& db, const std::vector<CurrencyLedgerEntry>& entries);

// The module column's text of a reference type.
QString ledgerModuleLabelFor(const LedgerTranslate& translate, const std::optional<QString>& referenceType);
// The description column's text: the stored description, else the module label.
QString ledgerDescriptionLabel(const LedgerTranslate& translate, const std::optional<QString>& description,
                               const std::optional<QString>& referenceType);
// A journal line under a statement row: "Cash — Payment for: Fuel", the account's standard name
// and the postings' own phrases in the reader's language; names and words a user typed stay.
QString ledgerJournalLineText(const LedgerTranslate& translate, const LedgerJournalLine& line);
// Exchange gain and loss texts stored by older versions, in the reader's language.
QString upgradeLegacyJvText(const LedgerTranslate& translate, const QString& text);
// "3 pcs", "2.50", "1": whole quantities without decimals, others with two rounded half away
// from zero; the statement, the sales screens and the invoice prints all write quantities so.
QString qtyWithUnit(const std::optional<QString>& unit, double qty);
