#include "domain/trade/invoice_numbers.h"

#include <QRegularExpression>

QString printableInvoiceNumber(const QString& invoiceNumber)
{
    static const QRegularExpression timestampSuffix(QStringLiteral("^(.+-[DM]-\\d+)-[0-9a-z]+$"));
    const QRegularExpressionMatch match = timestampSuffix.match(invoiceNumber);
    return match.hasMatch() ? match.captured(1) : invoiceNumber;
}
