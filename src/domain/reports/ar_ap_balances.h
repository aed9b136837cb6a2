#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class AppDatabase;

// One row of a party type's per-currency ledger as the balances read it.
struct ArApLedgerRow {
    QString eid;      // the party
    qint64 d = 0;     // entry date, seconds since 1970
    QString dir;      // "debit" or "credit"
    double amt = 0.0; // base currency
    QString name;     // the party's name, else the unknown-party label
};

// An amount a party still has open: the instant of the entry that opened it (seconds since
// 1970; ages are differences of instants, so reading it in local time changes nothing) and
// what is left of it, in base currency.
struct OpenItem {
    qint64 date = 0;
    double remaining = 0.0;
};

// One party's line: its open amounts aged 0-30, 31-60, 61-90 and over 90 days, and what it
// owes (receivable) or is owed (payable), both 0 or more, in base currency.
struct PartyBalanceRow {
    double b0 = 0.0;
    double b30 = 0.0;
    double b60 = 0.0;
    double b90 = 0.0;
    QString name;
    double payable = 0.0;
    double receivable = 0.0;

    bool operator==(const PartyBalanceRow&) const = default;
};

// What one tab of the balances asks of the ledger rows.
struct ArApTabRequest {
    QString entityType; // "customer" or "vendor"
    bool payableTab = false;
    bool showAll = false; // every party of the tab's list, also those with nothing open
    // With a group chosen: the ids of the group's parties; none lets every party through.
    std::optional<QSet<QString>> allowedIds;
    // The tab's parties (id, name), listed with zeros in show-all mode when they have no row.
    std::vector<std::pair<QString, QString>> parties;
};

// What a tab shows of a party is listed (and written) when above a cent, counted in whole cents
// so that the noise of summing and subtracting reals lists nothing.
bool isListedAmount(double amount);

// Vendors, loans, shareholders and other income grow with credits; every other party with debits.
bool isCreditNormalEntityType(const QString& entityType);

// The signed-in tenant's ledger rows of the entity type, by party and then in entry order.
std::vector<ArApLedgerRow> loadArApLedgerRows(AppDatabase& db, const QString& tenantId, const QString& entityType,
                                              const QString& unknownPartyLabel);

// The tab's rows as of now: increases first settle the carry, decreases settle the oldest open
// items first, what is left is aged in whole days; sorted by the shown amount, largest first.
std::vector<PartyBalanceRow> computePartyBalances(const std::vector<ArApLedgerRow>& rows, const ArApTabRequest& request,
                                                  const QDateTime& now);

// The lists the balances' group and party filters work from.
struct ArApLookups {
    std::vector<Account> parties;             // customers and vendors that are not deleted
    std::vector<AccountGroup> groups;         // groups of customers and of vendors
    std::vector<AccountGroupName> groupNames; // the names of those groups in every language
};

ArApLookups loadArApLookups(AppDatabase& db, const QString& tenantId);
