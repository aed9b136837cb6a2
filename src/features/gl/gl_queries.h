#pragma once

#include "database/schema_tables.h"
#include "features/gl/coa_tree.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// The tables whose writes change what the chart and the journal list show.
QSet<QString> coaBalanceTables();
QSet<QString> journalListTables();

// The tenant's chart rows by code.
std::vector<CoaAccount> loadCoaAccounts(AppDatabase& db, const QString& tenantId);

// Debit minus credit per chart account of the tenant, over every line of its entries, from the
// journal's running totals: one read whatever the size of the book.
CoaBalances loadCoaBalances(AppDatabase& db, const QString& tenantId);

struct FixedAssetTotals {
    int assetCount = 0;       // live assets not disposed
    double netBook = 0.0;     // their cost less depreciation
    double maintenance = 0.0; // cost of posted maintenance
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
    double debit = 0.0; // base currency, over its lines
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

// The journal book: manual entries and journal vouchers only, whatever a filter asks; a document's
// entries are its own and never listed here. Every read is the tenant's.
struct JournalBookFilter {
    std::optional<QDateTime> from;        // only its calendar day counts
    std::optional<QDateTime> to;          // the whole day, to 23:59:59
    std::optional<QString> accountCode;   // the account and its children ("code-...")
    std::optional<QString> referenceType; // none: both kinds; "": manual entries only
    bool ascending = false;
    bool operator==(const JournalBookFilter&) const = default;
};
size_t qHash(const JournalBookFilter& filter, size_t seed = 0);

struct JournalBookLine {
    JournalLine line;
    QString code; // "—" when the chart account is gone
    QString name;
    std::optional<QString> accountType;
    std::optional<QString> partyType; // of the live party account on the line's chart account
    bool highlighted = false;         // on the filtered account
};

struct JournalBookRow {
    JournalEntry entry;
    std::vector<JournalBookLine> lines; // debits first, then by line id
};

// Where a page of the book sits, so that the next or previous page is read from its edge.
struct JournalBookCursor {
    int page = 0;
    JournalListKey first;
    JournalListKey last;
};

struct JournalBookPage {
    std::vector<JournalBookRow> rows;
    qint64 total = 0;
    // With an account filter: over the filtered accounts' lines of every matching entry.
    std::optional<double> debit;
    std::optional<double> credit;
    // The page's edge keys; none for an empty page.
    std::optional<JournalBookCursor> cursor(int page) const;
};

// One page of 15. A page right beside the cursor's is read by key from the cursor's edge; any
// other page is a jump by position.
JournalBookPage loadJournalBookPage(AppDatabase& db, const QString& tenantId, const JournalBookFilter& filter, int page,
                                    const std::optional<JournalBookCursor>& beside = std::nullopt);

// The kinds the book can be narrowed to that occur: "" for manual entries, then
// "exchange_journal"; delivered now and after every change of the entries.
std::shared_ptr<LiveQuery> watchJournalReferenceTypes(AppDatabase& db, const QString& tenantId,
                                                      std::function<void(const QStringList&)> onTypes);

// The tenant's journal vouchers dated from start (through end when there is one), newest
// first, each with its lines in stored order: two reads whatever the number of vouchers.
struct JournalVoucher {
    JournalEntry entry;
    std::vector<JournalLine> lines;
};
std::vector<JournalVoucher> loadJournalVouchers(AppDatabase& db, const QString& tenantId, const QDateTime& start,
                                                const std::optional<QDateTime>& end);

// The tenant's live party accounts, oldest first.
std::vector<Account> loadLivePartyAccounts(AppDatabase& db, const QString& tenantId);
