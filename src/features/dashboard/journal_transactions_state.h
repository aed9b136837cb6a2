#pragma once

#include "base/reference_labels.h"
#include "database/schema_accounting.h"
#include "domain/reports/fiscal_year_range_latch.h"
#include "features/dashboard/run_coalescer.h"
#include "session/report_job.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;
class QWidget;

// One row of the journal list: one shown line of an entry. The date and the reference label
// stand on an entry's first row only.
struct JournalTransactionRow {
    QString entryId;
    QDateTime entryDate;
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
    QString referenceLabel;
    QString accountText;
    std::optional<double> debit;
    std::optional<double> credit;
    bool firstLine = false;
    bool stripe = false;
    bool described = false; // the entry's description follows the account text


    // A sale or a purchase behind the entry can be opened from it.
    bool linkable() const;
    bool operator==(const JournalTransactionRow&) const = default;
};

struct JournalTransactions {
    int entryCount = 0; // entries in range, those without a shown line included
    int entriesRead = 0; // the position after the last entry whose rows are here
    std::vector<JournalTransactionRow> rows;
    double debitTotal = 0.0; // base currency
    double creditTotal = 0.0;
};

// Which entries of the tenant, both bounds included; the screen orders them by their details
// text, the print keeps the date order (newest first).
struct JournalTransactionsRequest {
    QString tenantId;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    bool ascending = false;
    bool byDetails = true;
};

// Reads the entries of the range with their lines and the accounts they name, bounded in SQL,
// and lays out the rows. Runs on the database worker: translate must be safe off the interface
// thread.
JournalTransactions loadJournalTransactions(AppDatabase& db, const JournalTransactionsRequest& request,
                                            const TranslateFunction& translate);

// The same list in the details order, but only the rows of the entries at positions
// offset..offset + limit - 1 are read (with their lines and accounts); the count and the two
// sums are of the whole range. The range, the order and the page are taken in SQL from the
// kept sides of the entries, so a year's first screen does not read the year's lines.
JournalTransactions loadJournalTransactionsPage(AppDatabase& db, const JournalTransactionsRequest& request, int offset, int limit,
                                                const TranslateFunction& translate);

// An amount as shown: in the base currency, or divided by the chosen currency's rate (a rate of
// 0 counting 1); a chosen currency that no longer exists leaves it as stored.
struct DisplayMoney {
    QString symbol;
    double amount = 0.0;
    QString formatted() const;
};
DisplayMoney displayMoney(const std::optional<QString>& selectedCurrencyId, const QHash<QString, Currency>& currenciesById,
                          const QString& baseSymbol, double amount);

// The rows as the print writes them, in the order given: the date and the reference label on an
// entry's first line, the description indented on every line that does not carry the entry's
// own description, amounts as displayed; and the two totals.
struct JournalPrintTable {
    QList<QStringList> rows;
    QString debitTotal;
    QString creditTotal;
};
JournalPrintTable journalPrintTable(const JournalTransactions& data, const std::function<DisplayMoney(double)>& money);

// The print's line under its title: all dates, from, until, or both bounds.
QString journalRangeLabel(const TranslateFunction& translate, const std::optional<QDateTime>& from,
                          const std::optional<QDateTime>& to);
// The date chip: both bounds with an arrow between, one bound as the print says it, or the
// chip's own label with none.
QString journalDateChipText(const TranslateFunction& translate, const std::optional<QDateTime>& from,
                            const std::optional<QDateTime>& to);

// What the tab reads of the running application.
struct JournalTransactionsEnvironment {
    std::function<std::shared_ptr<AppDatabase>()> database;
    std::function<QString()> tenantId;
    std::function<std::optional<FiscalYear>()> workingYear;
    std::function<std::vector<Currency>()> currencies; // base first; empty while loading
    std::function<QString()> baseSymbol;
    // A translate function safe to call off the interface thread.
    std::function<TranslateFunction()> workerTranslate;
    std::function<void(const QString& location)> navigate;
    // The platform's print service: lays the document out onto a printer as the job named,
    // then calls done with the error's text (empty after a success, or when the user did not
    // print). The default is the system print dialog. layOut runs off the interface thread.
    std::function<void(QWidget* parent, const QString& jobName, std::function<QByteArray()> layOut,
                       std::function<void(const QString& error)> done)>
        print;
    // The platform's share service: hands the PDF on under the file name, then calls done with
    // the error's text (empty after a success). Without a share sheet on a desktop the default
    // writes the file to the temporary folder and opens the folder holding it.
    std::function<void(QWidget* parent, const QString& fileName, const QByteArray& pdf,
                       std::function<void(const QString& error)> done)>
        share;
};

// The journal transactions tab without its widgets: range, order, display currency and the
// rows of the range, read on the database worker and again after every change of the journal.
class JournalTransactionsTabState : public QObject {
    Q_OBJECT
public:
    explicit JournalTransactionsTabState(JournalTransactionsEnvironment env, QObject* parent = nullptr);
    ~JournalTransactionsTabState() override;

    static QString sortPrefKey();
    static const QSet<QString>& watchedTables();

    // Follows the open business; the range comes from the working year once per change of it.
    void start();
    void applyFiscalYearRange();
    void loadSortPref();
    void toggleSort();
    // The list is read a page of entries at a time: the first page, and one more each time the
    // view reaches the end of what was read (a change of the journal reads them all again).
    static constexpr int kPageEntries = 200;
    bool canFetchMore() const;
    void fetchMore();
    void setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    void selectCurrency(const std::optional<QString>& currencyId);
    // Opens the sale or purchase behind the row's entry; other rows open nothing.
    void openEntry(const JournalTransactionRow& row);
    void setBusy(bool busy);

    bool inRange(const QDateTime& moment) const;
    const std::optional<QDateTime>& rangeFrom() const { return m_from; }
    const std::optional<QDateTime>& rangeTo() const { return m_to; }
    bool ascending() const { return m_ascending; }
    bool busy() const { return m_busy; }
    bool loading() const { return m_loading; }
    const QString& error() const { return m_error; }
    const std::optional<QString>& selectedCurrencyId() const { return m_selectedCurrency; }
    const JournalTransactions& data() const { return m_data; }
    QString baseSymbol() const;
    std::vector<Currency> currencies() const;
    DisplayMoney money(double amount) const;
    JournalTransactionsRequest request(bool byDetails) const;
    const JournalTransactionsEnvironment& environment() const { return m_env; }

signals:
    void changed();

private:
    void run();

    JournalTransactionsEnvironment m_env;
    FiscalYearRangeLatch m_latch;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    bool m_busy = false;
    bool m_ascending = false;
    bool m_loading = true;
    int m_wantedEntries = kPageEntries;
    QString m_error;
    std::optional<QString> m_selectedCurrency;
    JournalTransactions m_data;
    std::shared_ptr<LiveQuery> m_live;
    ReportJob m_job;
    RunCoalescer m_runs{[this] { run(); }};
};
