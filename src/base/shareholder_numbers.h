#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// Where the shareholders' ledger writes its numbers into a row's description, and which numbers
// a description holds: read by the service and by the kept table of numbers in use.

namespace ShareholderReference {
inline constexpr QLatin1StringView investment("shareholder_investment");
inline constexpr QLatin1StringView withdrawal("shareholder_withdrawal");
inline constexpr QLatin1StringView distribution("profit_distribution");
inline constexpr QLatin1StringView otherIncome("other_income");
} // namespace ShareholderReference

// "SINV", "SWD", "DIST" or "OI"; empty for any other reference type.
QString shareholderNumberPrefix(const QString& referenceType);

// The sequence of the number the service wrote into a row of that reference type, where it
// wrote it (never a number typed into a note); none when the description holds none there.
std::optional<qint64> shareholderSequenceIn(const QString& referenceType, const QString& description);

// The numbers of that reference type a description holds, as a JSON array of [placed, sequence]:
// [1, s] for the one where the service writes it, [0, s] for every number written anywhere in it
// (a note too), each once. A number is held as its text stands: "SINV-00004" is not held by
// "SINV-000041" nor by "SINV-000004". Empty for any other reference type.
QByteArray shareholderNumberMarksJson(const QString& referenceType, const QString& description);
