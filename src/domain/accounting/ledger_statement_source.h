#pragma once

#include "domain/accounting/ledger_line_details.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A party's statement read a page at a time in its order (entry date, creation time, id), the
// party's unrecorded invoices merged in by date. Nothing holds the whole ledger: running
// balances are carried from page to page per currency.

// One closed period, both ends included.
struct BroughtForwardPeriod {
    QDateTime start;
    QDateTime end;
};

struct LedgerStatementQuery {
    LedgerAccountRef account;
    QString tenantId;
    std::optional<QString> currencyId; // none: every currency
    // The dates the statement lists, both ends included; none leaves that side open.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    bool listsNothing = false; // no date is listed at all
    // Rows in these periods are brought forward as one sum per currency.
    std::vector<BroughtForwardPeriod> broughtForwardPeriods;
    // With a year looked back at: its closing balances are those up to this instant.
    std::optional<QDateTime> closingEnd;
    bool detailed = false;
};

// The position of a row in the merged order: date, then entries before invoices of that date,
// then creation time and id.
struct LedgerStatementKey {
    qint64 date = 0;
    int kind = 0; // 0 an entry, 1 an information invoice
    qint64 created = 0;
    QString id;
    bool operator==(const LedgerStatementKey&) const = default;
    bool operator<(const LedgerStatementKey& other) const
    {
        if (date != other.date)
            return date < other.date;
        if (kind != other.kind)
            return kind < other.kind;
        if (created != other.created)
            return created < other.created;
        return id < other.id;
    }
};

struct LedgerStatementRow {
    LedgerStatementKey key;
    std::optional<CurrencyLedgerEntry> entry; // a ledger row
    std::optional<LedgerInfoInvoice> invoice; // or an invoice the ledger never names
    double runningBalance = 0.0;              // of the entry's currency just after it
    QDateTime date() const { return entry ? entry->entryDate : invoice->date; }
};

struct LedgerStatementPage {
    std::vector<LedgerStatementRow> rows; // oldest first
    bool hasOlder = false;
    bool hasNewer = false;
    // Per currency: the balance before the first row and after the last one.
    QHash<QString, double> balancesBefore;
    QHash<QString, double> balancesAfter;
    QHash<QString, QString> saleNumbers;
    LedgerDetailBundle bundle; // only in the detailed statement
    bool empty() const { return rows.empty(); }
};

struct LedgerCurrencyTotals {
    double credit = 0.0;
    double debit = 0.0;
};

// The sums the statement shows beside its rows, from aggregate queries.
struct LedgerStatementAggregates {
    // Currency id and signed sum, of rows in the brought-forward periods; zero sums left out.
    std::vector<std::pair<QString, double>> broughtForward;
    // Currency id and balance at the closing instant, in the order the rows first reach each
    // currency; only currencies with rows up to that instant.
    std::vector<std::pair<QString, double>> closing;
    // Credit and debit sums of the listed rows per currency.
    QHash<QString, LedgerCurrencyTotals> listedTotals;
};

class LedgerStatementSource {
public:
    static constexpr int kDefaultPageSize = 100;
    static constexpr int kDefaultWalkThreshold = 20000;

    explicit LedgerStatementSource(LedgerStatementQuery query, int pageSize = kDefaultPageSize,
                                   int walkThreshold = kDefaultWalkThreshold);

    const LedgerStatementQuery& query() const { return m_query; }
    int pageSize() const { return m_pageSize; }

    // The last rows of the statement, anchored on the stored balances less the rows after
    // them; a party of at most the threshold's rows is summed from its first row instead.
    LedgerStatementPage newestPage(AppDatabase& db) const;
    // The first rows, anchored on what comes before them the same way.
    LedgerStatementPage oldestPage(AppDatabase& db) const;
    // The page before or after one already read, balances carried from it.
    LedgerStatementPage olderPage(AppDatabase& db, const LedgerStatementPage& page) const;
    LedgerStatementPage newerPage(AppDatabase& db, const LedgerStatementPage& page) const;

    LedgerStatementAggregates aggregates(AppDatabase& db) const;

    // The signed movement of an entry on this party's balance.
    double signedAmount(const CurrencyLedgerEntry& entry) const;

private:
    enum class Direction { Older, Newer };
    struct Fetched {
        std::vector<LedgerStatementRow> rows; // in the fetch direction
        bool more = false;
    };
    Fetched fetch(AppDatabase& db, Direction direction, const std::optional<LedgerStatementKey>& from) const;
    // Per currency, the balance just before the position: every row counts, whatever the filters.
    QHash<QString, double> balancesBefore(AppDatabase& db, const LedgerStatementKey& key) const;
    QHash<QString, double> balancesAfterAll(AppDatabase& db) const;
    bool walksFromFirstRow(AppDatabase& db) const;
    void finish(AppDatabase& db, LedgerStatementPage& page) const;

    // Per currency, the credit and debit sums and the count of the party's rows dated from lo
    // to hi (both included; none leaves that side open), of the filter's currency when asked:
    // whole days from the running day totals, the part days at the ends from the rows.
    struct Sums {
        LedgerCurrencyTotals totals;
        qint64 rows = 0;
    };
    QHash<QString, Sums> sumsBetween(AppDatabase& db, std::optional<qint64> lo, std::optional<qint64> hi,
                                     bool withCurrency) const;
    double signedOf(const LedgerCurrencyTotals& totals) const;

    QString partyWhere(const QString& alias, SqlArgs& args) const;
    QString listedWhere(const QString& dateColumn, SqlArgs& args, bool withCurrency) const;
    QString signedSql() const;

    LedgerStatementQuery m_query;
    int m_pageSize;
    int m_walkThreshold;
};
