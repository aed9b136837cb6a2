#pragma once

#include "base/domain_input_error.h"
#include "database/schema_trade.h"
#include "domain/trade/purchase_posting.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;
struct SqlResult;

// One line of a service invoice as the editor hands it over.
struct ServiceLine {
    double discountRate = 0.0; // % of the line's gross
    QString name;              // stored as name_en
    double quantity = 0.0;
    QString serviceId;
    double taxPercent = 0.0; // % of the line's net
    std::optional<QString> unitId;
    double unitPrice = 0.0; // in the invoice currency
};

// What createInvoice and updateInvoice take: the received amount as typed, where the money
// went, the currency (none: the base), the customer (none: walk-in), the date and the lines.
struct ServiceInvoiceInput {
    QString received;
    std::optional<QString> bankAccountId;
    std::optional<QString> cashAccountId;
    std::optional<QString> currencyId;
    std::optional<QString> customerId;
    QDateTime invoiceDate;
    std::vector<ServiceLine> lines;
    QString notes;
    QString paymentMethod = QStringLiteral("cash"); // "cash" or "bank"
};

// A service invoice refused before anything was written, under one of its six keys
// ("serviceInvoiceNeedsALine", "serviceQtyInvalid", "serviceRateInvalid",
// "walkInNeedsAmountReceived", "serviceInvoiceNotFound", "serviceInvoiceDeleted").
class ServiceInvoiceException : public DomainInputError {
public:
    explicit ServiceInvoiceException(QString key);
};

// Writes, rewrites, deletes and numbers the tenant's service invoices, with their whole
// posting: the journal entry, the customer's and the paying account's per-currency ledger
// rows, the paying account's balance and the outbox record of the header with its items.
// Each write is one transaction; a refusal or a failure inside leaves every row as it was.
class ServiceInvoiceService {
public:
    ServiceInvoiceService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt,
                          TradeClock clock = {});

    // Yields the new invoice's id.
    QString createInvoice(const ServiceInvoiceInput& input);
    // Reverses the stored posting (dated now) and writes the invoice again under its id and number.
    void updateInvoice(const QString& id, const ServiceInvoiceInput& input);
    // Reverses the posting and marks the invoice deleted; a deleted one is left alone.
    void deleteInvoice(const QString& id);

    // Whatever its tenant or deletion: the print reads through it.
    std::optional<ServiceInvoice> byId(const QString& id) const;
    std::vector<ServiceInvoiceItem> itemsOf(const QString& invoiceId) const;
    // The tenant's live invoices, newest invoice date first, then newest made first.
    std::shared_ptr<LiveQuery> watchInvoices(std::function<void(std::vector<ServiceInvoice>)> onResult) const;
    // The number the next new invoice gets when nobody writes first: a save takes its number
    // again inside its own transaction.
    QString nextInvoiceNumber() const;

private:
    struct Checked;
    Checked check(const ServiceInvoiceInput& input) const;
    QString write(const Checked& checked, const std::optional<QString>& existingId, const std::optional<QString>& existingNumber);
    void _post(const ServiceInvoice& invoice);
    void _reverse(const ServiceInvoice& stored, const QString& reason);
    void _queue(const QString& id, const QString& operation);
    void _queueNew(const ServiceInvoice& header, const SqlResult& storedRow);
    ServiceInvoice storedForChange(const QString& id) const;

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    TradeClock m_clock;
};
