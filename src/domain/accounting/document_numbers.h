#pragma once

#include <QString>
#include <QStringList>

// Document numbers that count on from the numbers already given out: the sequence of a number is
// the run of decimal digits at its very end (none counts as 0), and the next one is the prefix
// followed by the largest sequence plus one, padded with zeros to at least minDigits digits and
// never cut. Callers pass every number of the tenant the table counts (deleted or cancelled
// rows included where the table says so).
qint64 trailingSequence(const QString& documentNumber);
QString nextDocumentNumber(const QString& prefix, const QStringList& existingNumbers, int minDigits);

// prefix + sequence, zero-padded to at least minDigits digits.
QString paddedDocumentNumber(const QString& prefix, qint64 sequence, int minDigits);

// prefix + whole milliseconds since 1970 UTC, for the numbers that come from the clock.
QString clockDocumentNumber(const QString& prefix, qint64 msSinceEpoch);
