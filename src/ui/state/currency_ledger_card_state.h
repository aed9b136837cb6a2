#pragma once

#include "domain/accounting/ledger_statement_source.h"
#include "domain/reports/report_format.h"
#include "session/fiscal_year_view.h"
#include "session/signed_in.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class AppDatabase;

enum class CurrencyLedgerCardMode { compactChips, fullPanel };

// One row of the statement body: a ledger entry or an invoice the ledger never names.
using LedgerListRow = LedgerStatementRow;

// The columns of the statement table: their shares, least widths and which are amounts.
struct LedgerCol {
    int flex = 1;
    int minWidth = 0;
    bool numeric = false;
};
inline constexpr LedgerCol kLedgerCols[6] = {
    {2, 84, false}, {3, 150, false}, {2, 92, false}, {2, 108, true}, {2, 108, true}, {2, 112, true},
};
// Narrower than this the table scrolls sideways: every column keeps its least width at the
// share of the widest need, plus the rows' inner margins.
int ledgerMinTableWidth();
inline const int kLedgerMinTableWidth = ledgerMinTableWidth();

// A summary tile of one currency.
struct LedgerTile {
    QString currencyId;
    QString code;
    QString symbol;
    double credit = 0.0;
    double debit = 0.0;
    bool closing = false; // "Closing Balance" of a year looked back at, else "Balance"
    double balance = 0.0;
};

// A compact chip of one non-zero balance.
struct LedgerChip {
    QString code;   // "?" when the currency is unknown
    QString amount; // symbol and absolute balance, two decimals, no separators
    bool negative = false;
};

struct LedgerBroughtForward {
    QString currencyId;
    std::optional<Currency> currency;
    double amount = 0.0;
};

// Everything the ledger card shows of one party, without a window. It holds the pages read so
// far, never the whole ledger; each rebuild reads the newest page again.
class CurrencyLedgerCardState {
public:
    static constexpr int kBodyHeight = 260;
    static constexpr int kDetailedBodyHeight = 520;

    CurrencyLedgerCardState(QString accountType, QString accountId,
                            CurrencyLedgerCardMode mode = CurrencyLedgerCardMode::fullPanel,
                            std::optional<FiscalYearView> fiscalYearView = std::nullopt);

    const QString& accountType() const { return m_accountType; }
    const QString& accountId() const { return m_accountId; }
    CurrencyLedgerCardMode mode() const { return m_mode; }

    // Filters. Each change asks for a rebuild (the caller reloads).
    const std::optional<QString>& selectedCurrencyId() const { return m_selectedCurrencyId; }
    void setSelectedCurrencyId(std::optional<QString> currencyId) { m_selectedCurrencyId = std::move(currencyId); }
    const std::optional<QDate>& fromDate() const { return m_fromDate; }
    const std::optional<QDate>& toDate() const { return m_toDate; }
    void setDateRange(std::optional<QDate> from, std::optional<QDate> to);
    bool detailed() const { return m_detailed; }
    void setDetailed(bool detailed) { m_detailed = detailed; }
    const std::optional<FiscalYearView>& fiscalYearView() const { return m_view; }
    void setFiscalYearView(std::optional<FiscalYearView> view) { m_view = std::move(view); }

    // Whether a date passes the date range: from 00:00 of the first day to the end of the last.
    bool inRange(const QDateTime& date) const;
    // The statement the filters and the fiscal-year view ask for.
    LedgerStatementQuery statementQuery(const QString& tenantId) const;

    // Reads the currencies, the balances and the newest page of the reader's tenant; the sums
    // start empty.
    void reload(AppDatabase& db, const SignedIn& reader, int pageSize = LedgerStatementSource::kDefaultPageSize,
                int walkThreshold = LedgerStatementSource::kDefaultWalkThreshold);
    // Drops everything read: what the card holds while nobody is signed in.
    void forget();
    // Adds the page before the first row read; false when there is none.
    bool loadOlder(AppDatabase& db);
    bool hasOlder() const { return m_oldest.hasOlder; }
    // The aggregate sums of the statement that reload asked for.
    const std::optional<LedgerStatementSource>& source() const { return m_source; }
    void applyAggregates(LedgerStatementAggregates aggregates);
    bool aggregatesArrived() const { return m_aggregatesArrived; }

    const QHash<QString, Currency>& currencies() const { return m_currencies; }
    const std::vector<CurrencyRunningBalance>& runningBalances() const { return m_balances; }
    std::vector<CurrencyRunningBalance> nonZeroBalances() const;

    std::vector<LedgerChip> chips() const;
    // The currency filter row shows when asked for and two or more currencies are held.
    bool showsCurrencyFilter(bool asked) const;
    // The currencies of the filter row, by code.
    std::vector<std::pair<QString, QString>> currencyFilterChips() const;
    std::vector<LedgerTile> tiles() const;
    std::vector<LedgerBroughtForward> broughtForwardRows() const;
    // Oldest first, as far back as read.
    const std::deque<LedgerListRow>& rows() const { return m_rows; }
    const QHash<QString, QString>& saleNumbers() const { return m_saleNumbers; }
    const LedgerDetailBundle& bundle() const { return m_bundle; }
    bool bodyEmpty() const { return m_rows.empty() && broughtForwardRows().empty(); }
    int bodyHeight() const { return m_detailed ? kDetailedBodyHeight : kBodyHeight; }
    // The description text of an entry row and of an information row.
    QString entryDescription(const LedgerListRow& row, const LedgerTranslate& translate) const;
    QString invoiceDescription(const LedgerListRow& row, const LedgerTranslate& translate) const;
    // The route a tap on the row opens, empty when it opens nothing.
    QString rowLink(const LedgerListRow& row) const;
    // The date-range button's text.
    QString dateRangeLabel(const LedgerTranslate& translate) const;

    // The width the table takes in the space given and whether it scrolls sideways.
    static int tableWidth(int available) { return available < kLedgerMinTableWidth ? kLedgerMinTableWidth : available; }
    static bool tableScrolls(int available) { return available < kLedgerMinTableWidth; }

    std::optional<Currency> currency(const QString& id) const;
    QString codeOf(const QString& id) const;   // "?" when unknown
    QString symbolOf(const QString& id) const; // empty when unknown

private:
    void addPage(LedgerStatementPage page, bool older);
    void forgetStatement();

    QString m_accountType;
    QString m_accountId;
    CurrencyLedgerCardMode m_mode;
    std::optional<FiscalYearView> m_view;
    std::optional<QString> m_selectedCurrencyId;
    std::optional<QDate> m_fromDate;
    std::optional<QDate> m_toDate;
    bool m_detailed = false;

    QHash<QString, Currency> m_currencies;
    std::vector<CurrencyRunningBalance> m_balances;
    std::optional<LedgerStatementSource> m_source;
    std::deque<LedgerListRow> m_rows;
    LedgerStatementPage m_oldest; // the first page read back: where the next older page starts
    QHash<QString, QString> m_saleNumbers;
    LedgerDetailBundle m_bundle;
    LedgerStatementAggregates m_aggregates;
    bool m_aggregatesArrived = false;
};
