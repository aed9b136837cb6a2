#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the journal shows for the tenant's tills or banks against what their ledgers hold.
struct BalanceCorrection {
    QString coaAccountId;        // receives the correction line
    QString accountCode;         // "1000" for the tills, "1100" for the banks
    QString label;               // the accounts' names, joined with ", "
    double currentBalance = 0.0; // debit − credit of the family's journal lines, base currency
    double targetBalance = 0.0;  // the running balances valued at today's rates

    double difference() const { return targetBalance - currentBalance; }
    // Half a cent or more apart.
    bool isMaterial() const;
    bool operator==(const BalanceCorrection&) const = default;
};

// One proposal per family of money accounts whose journal disagrees with its ledgers. The tills
// are compared with every line on 1000 and its children, the banks with every line on 1100,
// 2500 and their children: receipts and payments post money on the shared accounts while sales
// and expenses post on each account's own one, so comparing code by code would see money missing
// on one and extra on the other. Sorted by accountCode; nothing is written.
std::vector<BalanceCorrection> previewBalanceCorrections(AppDatabase& db, const QString& tenantId);

// Posts the material adjustments as one entry against Opening Balance Equity (3900), dated at
// `at` (default now), and queues it with its lines. Yields the entry's id, or none, without a
// period check or any write, when nothing is material. A closed date throws
// ClosedPeriodException before anything is written.
std::optional<QString> postBalanceCorrections(AppDatabase& db, const std::vector<BalanceCorrection>& adjustments,
                                              const QString& tenantId, const std::optional<QString>& userId,
                                              std::optional<QDateTime> at = std::nullopt);
