#pragma once

#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The sales and purchase invoices counted per tenant, whole UTC day and payment status, with
// the sum of their totals in the base currency (each total at its own rate, 1 without one).
// Local derived data kept by triggers in the transaction of every change, whoever writes; not
// in the registry, so never synchronised or exported. The lists' counts and figures read a
// year from at most 366 days a status instead of counting the year's invoices.
inline const QString kInvoiceDayCountsTable = QStringLiteral("invoice_day_counts");

enum class InvoiceBook { sales, purchases };

struct InvoiceStatusFigures {
    QString status;
    qint64 invoices = 0;
    double baseTotal = 0.0;
};

// The invoices of a book and tenant dated from..to (whole seconds, both ends included; none:
// open), per payment status. The whole days inside come from the kept counts, the parts of a
// day at either end from the invoices themselves.
std::vector<InvoiceStatusFigures> invoiceFiguresBetween(AppDatabase& db, InvoiceBook book, const QString& tenantId,
                                                        std::optional<qint64> from, std::optional<qint64> to);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the counts are taken again from the invoices.
void ensureInvoiceDayCounts(AppDatabase& db, bool rebuild);
// Drops its triggers before an invoice table is rebuilt.
void dropInvoiceDayCountsTriggers(AppDatabase& db);
