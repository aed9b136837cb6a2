/*
 * Builds and shortens sales invoice numbers and splits a payment into a settled and a credit part.
 * The next number comes from the tenant's settings and the highest counter among its stored
 * invoices, followed by a base-36 time suffix that the printed form leaves out. Payment amounts
 * are compared in whole cents, so the status does not hang on floating-point remainders.
 */
#include "domain/trade/invoice_numbers.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "domain/trade/trade_rules.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The same expression the document number index uses. SQLite can use an index on an expression
// only when the query repeats that expression, so it should not be rewritten here by hand.
const QString& counterExpression = salesInvoiceCounterExpression();

// If a key is stored more than once, the row with the lowest rowid wins. A null value counts as
// missing, but an empty text is returned as it is and so does not trigger the caller's default.
std::optional<QString> firstSetting(AppDatabase& db, const QString& tenantId, const QString& key)
{
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT \"setting_value\" FROM \"pos_settings\" WHERE \"tenant_id\" = ? AND \"setting_key\" = ? "
                       "ORDER BY rowid LIMIT 1"),
        {tenantId, key});
    if (result.empty() || result.rows.front().front().isNull())
        return std::nullopt;
    return result.rows.front().front().toText();
}

} // namespace

QString printableInvoiceNumber(const QString& invoiceNumber)
{
    // Needs digits after -D- or -M- and then one more lowercase part: "INV-D-00042-abc1" gives
    // "INV-D-00042", while "INV-D-00042" does not match and comes back unchanged.
    static const QRegularExpression timestampSuffix(QStringLiteral("^(.+-[DM]-\\d+)-[0-9a-z]+$"));
    const QRegularExpressionMatch match = timestampSuffix.match(invoiceNumber);
    return match.hasMatch() ? match.captured(1) : invoiceNumber;
}

// Strips trailing dashes and spaces so the joining dash is not doubled: "INV- " gives "INV" and
// "A-B--" gives "A-B".
QString invoicePrefixHead(const QString& prefix)
{
    QString head = prefix;
    while (!head.isEmpty() && (head.back() == QLatin1Char('-') || head.back().isSpace()))
        head.chop(1);
    return head;
}

// Five digits is a minimum width: 42 becomes 00042, and 123456 keeps all six. Base 36 yields
// lowercase letters, as printableInvoiceNumber's pattern expects.
QString salesInvoiceNumber(const QString& prefix, qint64 counter, qint64 msSinceEpoch)
{
    return invoicePrefixHead(prefix) + QStringLiteral("-D-") + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0'))
        + QLatin1Char('-') + QString::number(msSinceEpoch, 36);
}

namespace {

// Must stay below counterExpression, since globals in one source file are initialised from top to
// bottom. Invoices whose number yields no counter are left out by the null test.
const QString highestCounter = QStringLiteral("SELECT ") + counterExpression
    + QStringLiteral(" FROM \"sales_invoices\" WHERE \"tenant_id\" = ? AND ") + counterExpression
    + QStringLiteral(" IS NOT NULL ORDER BY ") + counterExpression + QStringLiteral(" DESC LIMIT 1");

} // namespace

// Returns SQLite's plan for the very query that numbering runs, which shows whether it searches an
// index or scans the table.
QString salesInvoiceCounterPlan(AppDatabase& db, const QString& tenantId)
{
    QStringList steps;
    for (const auto& row : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + highestCounter, {tenantId}).rows)
        steps << row.back().toText();
    return steps.join(QStringLiteral("; "));
}

QString nextSalesInvoiceNumber(AppDatabase& db, const QString& tenantId, std::optional<qint64> nowMs)
{
    const QString prefix = firstSetting(db, tenantId, QStringLiteral("invoice_prefix")).value_or(QStringLiteral("INV-"));
    bool ok = false;
    const qint64 start = firstSetting(db, tenantId, QStringLiteral("invoice_start_number"))
                             .value_or(QStringLiteral("1"))
                             .trimmed()
                             .toLongLong(&ok);
    // One below the configured start, so the first invoice gets the start itself: start 500 with
    // highest 12 gives 500, with highest 730 gives 731. Unreadable text counts as 1.
    const qint64 floor = (ok ? start : 1) - 1;

    // Its index is made at the file's open (createDocumentNumberIndexes).
    const SqlResult highest = db.customSelect(highestCounter, {tenantId});
    const qint64 found = highest.empty() ? 0 : highest.rows.front().front().toInt();
    const qint64 counter = std::max(floor, found) + 1;
    return salesInvoiceNumber(prefix, counter, nowMs.value_or(QDateTime::currentMSecsSinceEpoch()));
}

InvoiceTender::InvoiceTender(double total, double received)
    : m_total(std::max(total, 0.0))
    , m_received(received)
{
}

InvoiceTender InvoiceTender::parse(const QString& typed, double total)
{
    bool ok = false;
    const double received = typed.trimmed().toDouble(&ok);
    return InvoiceTender(total, ok && std::isfinite(received) ? received : 0.0);
}

// Of 100.00 with 30.00 received, 3000 of 10000 cents are paid: settled 30, credit 70, partial.
// Receiving 120 is clamped to the total and gives paid. A zero or negative total is paid at once,
// as 0 cents cover 0.
TenderFigures tenderFigures(double total, double received)
{
    const double whole = std::max(total, 0.0);
    const qint64 totalCents = std::llround(roundMoney(whole) * 100.0);
    const qint64 paidCents
        = std::clamp<qint64>(std::llround(roundMoney(std::isfinite(received) ? received : 0.0) * 100.0), 0, totalCents);
    TenderFigures figures;
    if (paidCents >= totalCents) {
        // Uses the unrounded total, so a fully paid invoice is not left with a fraction of a cent.
        figures.settled = whole;
        figures.status = PaymentStatus::paid;
        return figures;
    }
    figures.settled = std::min(double(paidCents) / 100.0, whole);
    // Subtracting whole cents before dividing keeps the credit free of the error that subtracting
    // two decimals would bring.
    figures.credit = double(totalCents - paidCents) / 100.0;
    figures.status = paidCents > 0 ? QString(PaymentStatus::partial) : QString(PaymentStatus::unpaid);
    return figures;
}

// This and the three accessors below do no arithmetic of their own; they read figures(), so
// amounts and status follow one calculation.
double InvoiceTender::settled() const
{
    return figures().settled;
}

double InvoiceTender::credit() const
{
    return figures().credit;
}

QString InvoiceTender::paymentStatus() const
{
    return figures().status;
}

bool InvoiceTender::isFullySettled() const
{
    return figures().fullySettled();
}
