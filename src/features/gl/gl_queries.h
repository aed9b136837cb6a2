#pragma once

#include "database/schema_tables.h"
#include "features/gl/coa_tree.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The tables whose writes change what the chart and the journal list show.
QSet<QString> coaBalanceTables();
QSet<QString> journalListTables();

// The tenant's chart rows by code.
std::vector<CoaAccount> loadCoaAccounts(AppDatabase& db, const QString& tenantId);

// Debit minus credit per chart account of the tenant, over every line of its entries, from the
// journal's running totals: one read whatever the size of the book.
CoaBalances loadCoaBalances(AppDatabase& db, const QString& tenantId);

struct FixedAssetTotals {
    int assetCount = 0;        // live assets not disposed
    double netBook = 0.0;      // their cost less depreciation
    double maintenance = 0.0;  // cost of posted maintenance
    bool operator==(const FixedAssetTotals&) const = default;
};
FixedAssetTotals loadFixedAssetTotals(AppDatabase& db, const QString& tenantId);

// Which entries of the tenant the journal list shows: both ends included, a missing end open.
struct JournalListFilter {
    QString tenantId;
    std::optional<qint64> fromSecs; // first instant
    std::optional<qint64> toSecs;   // last instant
    bool ascending = true;
};

// Where an entry stands in the list's order.
struct JournalListKey {
    qint64 entryDate = 0;
    qint64 createdAt = 0;
    QString id;
    bool operator==(const JournalListKey&) const = default;
};

struct JournalListRow {
    JournalEntry entry;
    double debit = 0.0;  // base currency, over its lines
    double credit = 0.0;
    int lineCount = 0;
    JournalListKey key() const;
};

inline constexpr int kJournalPageSize = 15;

qint64 countJournalEntries(AppDatabase& db, const JournalListFilter& filter);
// The page starting at a position of the list.
std::vector<JournalListRow> loadJournalPageAt(AppDatabase& db, const JournalListFilter& filter, qint64 offset);
// The page right after, or right before, the entry with the key, in list order.
std::vector<JournalListRow> loadJournalPageAfter(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key);
std::vector<JournalListRow> loadJournalPageBefore(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key);

// One line of an entry as its details show it; the account name is none when the chart no
// longer has the account.
struct JournalDetailLine {
    std::optional<QString> accountName;
    double debit = 0.0;
    double credit = 0.0;
};
std::vector<JournalDetailLine> loadJournalEntryLines(AppDatabase& db, const QString& tenantId, const QString& entryId);
