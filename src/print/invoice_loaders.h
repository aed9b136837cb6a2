#pragma once

#include "database/schema_tables.h"
#include "print/invoice_pdf.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// The products, brands and units behind a document's lines, read once per print.
struct InvoiceLineExtras {
    QHash<QString, Product> products;
    QHash<QString, QString> brandNames; // brand id to English name
    QHash<QString, QString> unitNames;  // unit id to English name

    std::optional<Product> product(const std::optional<QString>& productId) const;
    std::optional<QString> unitName(const std::optional<QString>& unitId) const;
    // The base quantity in each named unit level of the product, largest first; empty for an
    // unknown product or one with a single level.
    QList<InvoiceDocLine::UnitPart> unitBreakdownOf(const std::optional<QString>& productId, double baseQty) const;

    // What a stored document item says about its line.
    struct Item {
        std::optional<QString> productId;
        QString name;
        double quantity = 0.0;
        double rate = 0.0;
        double total = 0.0;
        std::optional<QString> unitId;
        double unitFactor = 1.0;
        std::optional<QString> batch;
        double taxAmount = 0.0;
        double taxPercent = 0.0;
        QStringList imeis;
    };
    // The item's line with its unit (else the product's base unit), brand, generic name,
    // expiry, custom fields and unit breakdown.
    InvoiceDocLine docLine(const Item& item) const;
};

// Three queries whatever the number of lines: the products by their ids (any tenant or state),
// their brands, and every unit.
InvoiceLineExtras loadInvoiceLineExtras(AppDatabase& db, const QList<std::optional<QString>>& productIds);

// The name printed as "User": the given user's, else the signed-in user's; empty without one.
QString loadInvoiceUserName(const InvoicePrintRef& ref, const std::optional<QString>& userId);
// The same read from db, with the signed-in user given: for a read off the interface thread.
QString loadInvoiceUserName(AppDatabase& db, const std::optional<QString>& userId, const std::optional<QString>& signedInUserId);

struct PreviousBalanceRequest {
    std::optional<QDateTime> cutOff;   // rows at or after it are left out
    std::optional<QString> currencyId; // none: the base currency
    QString accountId;
    QString partyType; // "customer", "vendor", ...
    std::optional<QString> excludedDocumentId;
    QString tenantId;
};

// The party's balance in the document currency before the document; none when the party has
// no ledger rows in that currency or there is no base currency.
std::optional<double> loadPreviousBalance(AppDatabase& db, const PreviousBalanceRequest& request);

// An additional service of a sale as a line after the items: no tax, IMEIs or breakdown.
InvoiceDocLine additionalServiceDocLine(const SaleAdditionalService& service);

// Numbers stored joined by ", ", blanks left out.
QStringList splitImeiNumbers(const std::optional<QString>& stored);
