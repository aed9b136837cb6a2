#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <vector>

class AppDatabase;

// One journal line behind a chart balance.
struct CoaEntryLine {
    QDateTime date;        // the entry's date
    QString description;   // the entry's, else the line's, else empty
    QString referenceType; // empty for a manual entry
    QString accountCode;   // empty when the line's account is gone
    double debit = 0.0;
    double credit = 0.0;
    // Debit minus credit of every listed line up to this one in date order, older lines beyond
    // the cut included; negated for a credit-natured account.
    double runningBalance = 0.0;

    bool operator==(const CoaEntryLine&) const = default;
};

inline constexpr int kCoaEntriesShown = 500;

// The tenant's journal lines on the given chart accounts, newest first, at most the newest 500.
// Only the shown lines are read: the running balances start from the accounts' running totals
// and step back line by line in SQL, so a busy cash account costs the same as a quiet one.
std::vector<CoaEntryLine> loadCoaAccountEntries(AppDatabase& db, const QString& tenantId, const QSet<QString>& coaAccountIds,
                                                bool creditNature);
