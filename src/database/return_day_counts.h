#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The sales and purchase returns counted per tenant and whole UTC day, with the sum of their
// returned totals, and the same of the returns that carry a credit note. Local derived data
// kept by triggers in the transaction of every change, whoever writes; not in the registry, so
// never synchronised or exported. The returns lists' count and figures read a year from at most
// 366 days instead of counting the year's returns.
inline const QString kReturnDayCountsTable = QStringLiteral("return_day_counts");

enum class ReturnBook { sales, purchases };

struct StandingReturnFigures {
    qint64 returns = 0;
    double returnedTotal = 0.0;
    qint64 creditNotes = 0;
    bool operator==(const StandingReturnFigures&) const = default;
};

// Of every return (the lists page through them all), and of those not cancelled (what the
// lists' figures and the returns reports count).
struct ReturnFigures {
    qint64 returns = 0;
    double returnedTotal = 0.0;
    qint64 creditNotes = 0; // returns with a credit note (sales only)
    StandingReturnFigures standing;
    bool operator==(const ReturnFigures&) const = default;
};

// The returns of a book and tenant dated from..to (whole seconds, both ends included; none:
// open), all of them or only those with a credit note. The whole days inside come from the kept
// counts, the parts of a day at either end from the returns themselves.
ReturnFigures returnFiguresBetween(AppDatabase& db, ReturnBook book, const QString& tenantId, std::optional<qint64> from,
                                   std::optional<qint64> to, bool creditNotesOnly);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the counts are taken again from the returns.
void ensureReturnDayCounts(AppDatabase& db, bool rebuild);
// Drops its triggers before a returns table is rebuilt.
void dropReturnDayCountsTriggers(AppDatabase& db);
