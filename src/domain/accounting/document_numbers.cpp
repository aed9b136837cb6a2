/*
 * Derives the next number of a series from the trailing digits of the numbers already issued, so
 * no counter is stored.
 */
#include "domain/accounting/document_numbers.h"

#include <algorithm>

qint64 trailingSequence(const QString& documentNumber)
{
    qsizetype start = documentNumber.size();
    // Only ASCII digits count; isDigit alone would also accept digits of other scripts. "INV-0042"
    // stops at the dash and gives 42.
    while (start > 0 && documentNumber.at(start - 1).isDigit() && documentNumber.at(start - 1).unicode() < 128)
        --start;
    if (start == documentNumber.size())
        return 0;
    bool ok = false;
    const qint64 value = documentNumber.mid(start).toLongLong(&ok);
    // A run of digits too long for qint64 counts as 0.
    return ok ? value : 0;
}

QString nextDocumentNumber(const QString& prefix, const QStringList& existingNumbers, int minDigits)
{
    qint64 largest = 0;
    for (const QString& number : existingNumbers)
        largest = std::max(largest, trailingSequence(number));
    return paddedDocumentNumber(prefix, largest + 1, minDigits);
}

QString paddedDocumentNumber(const QString& prefix, qint64 sequence, int minDigits)
{
    return prefix + QString::number(sequence).rightJustified(minDigits, QLatin1Char('0'));
}

QString clockDocumentNumber(const QString& prefix, qint64 msSinceEpoch)
{
    return prefix + QString::number(msSinceEpoch);
}
