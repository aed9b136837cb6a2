#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// A sales number carries a time suffix so that two devices never collide; screens and prints
// show it without. "INV-D-00042-m3x7qz1k" prints as "INV-D-00042"; any other form is kept whole.
QString printableInvoiceNumber(const QString& invoiceNumber);

// The next number of the tenant's sales: the prefix without its trailing dashes and blanks,
// "-D-", a counter of at least 5 digits one above every counter stored (and not below the
// start number) and the time suffix. The counter is found through an index on its digits, so
// the cost does not grow with the number of invoices. Call it inside the transaction that
// writes the invoice, so that no other writer takes the same counter in between.
QString nextSalesInvoiceNumber(AppDatabase& db, const QString& tenantId, std::optional<qint64> nowMs = std::nullopt);

// How SQLite reads the highest counter (EXPLAIN QUERY PLAN), so a test can hold it to the index.
QString salesInvoiceCounterPlan(AppDatabase& db, const QString& tenantId);

// The pieces of the number, for the rule tables: the prefix head, and the number itself.
QString invoicePrefixHead(const QString& prefix);
QString salesInvoiceNumber(const QString& prefix, qint64 counter, qint64 msSinceEpoch);

// What a received amount settles of a total, in cents: the one rule behind the tender, the
// editor's saved message, the till, the stored status and the prints. Both amounts are rounded
// to cents; what is left below a cent is no credit, so 99.995 received of 100 settles the whole
// 100 and is "paid". A negative total counts as 0.
struct TenderFigures {
    double settled = 0.0; // the whole total when fully settled
    double credit = 0.0;  // in cents
    QString status;       // "paid", "partial" or "unpaid"
    bool fullySettled() const { return credit == 0.0; }
};
TenderFigures tenderFigures(double total, double received);

// What a typed received amount means for a document of a total, by tenderFigures.
class InvoiceTender {
public:
    InvoiceTender(double total, double received);
    // The typed text, trimmed; 0 when it is not a number.
    static InvoiceTender parse(const QString& typed, double total);

    double total() const { return m_total; }
    double received() const { return m_received; }
    double settled() const;
    double credit() const;
    QString paymentStatus() const;
    // Nothing left open in cents.
    bool isFullySettled() const;
    TenderFigures figures() const { return tenderFigures(m_total, m_received); }

private:
    double m_total;
    double m_received;
};
