#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;
struct SaleAdditionalService;

// One service an outside vendor provides and the sale resells: its prices as typed in the
// line's own currency, and the same converted into the invoice's currency.
struct AdditionalServiceEntry {
    QString vendorId;
    QString description;
    double qty = 0.0;
    std::optional<QString> unitName;
    std::optional<QString> currencyId; // none: the base currency
    double entryCost = 0.0;
    double entrySalePrice = 0.0;
    double cost = 0.0;      // invoice currency
    double salePrice = 0.0; // invoice currency
    bool operator==(const AdditionalServiceEntry&) const = default;
};

// Sums of qty × price in the invoice's currency, from 0.0.
double additionalServicesSaleTotal(const std::vector<AdditionalServiceEntry>& entries);
double additionalServicesCostTotal(const std::vector<AdditionalServiceEntry>& entries);
// The entry's prices in the invoice's currency, always from the typed ones.
AdditionalServiceEntry convertAdditionalService(const AdditionalServiceEntry& entry, double entryRate, double invoiceRate);
// Entries that are stored and posted: a quantity above 0 and a description.
bool isKeptAdditionalService(const AdditionalServiceEntry& entry);

// The services resold on one sale, and what the business owes their vendors. The vendor is
// credited per currency in its own ledger and the cost goes to 5000 against 2000. It opens no
// transaction of its own: the sale's transaction holds every row it writes.
class SaleAdditionalServiceService {
public:
    SaleAdditionalServiceService(AppDatabase& db, QString tenantId);

    // The invoice's lines in their order.
    std::vector<SaleAdditionalService> linesOf(const QString& saleInvoiceId);
    // Replaces the invoice's lines and every posting of them with those of the entries.
    void post(const QDateTime& invoiceDate, const QString& invoiceNumber, const std::vector<AdditionalServiceEntry>& entries,
              const QString& saleInvoiceId);
    // Removes the invoice's lines and undoes their postings.
    void reverse(const QString& saleInvoiceId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
