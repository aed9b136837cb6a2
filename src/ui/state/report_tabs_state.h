#pragma once

#include "domain/reports/fiscal_year_range_latch.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// What the job of a tab read a page at a time answers: its figures with the rows of the page it
// read, and that page.
struct ReportPagedAnswer {
    ReportModel model;
    ReportPageRequest request;
};

// Off the interface thread: the tab's computation, then the page of request (the last page
// instead when the report got shorter than its offset).
ReportPagedAnswer readReportFirstPage(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params,
                                      ReportPageRequest request);
// Off the interface thread: every row of the tab's total, in the order of order's sort, read
// pageSize rows at a time.
QList<ReportRow> readEveryReportPage(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params,
                                     const ReportPageRequest& order, int total, int pageSize);
// The pages the print and the CSV read: 2,000 rows, or a twentieth of a longer report, since
// every page read skips the rows before it.
int reportEveryRowPageSize(int total);
// The model with rows in place of the rows it holds.
ReportModel withReportRows(const ReportModel& model, const QList<ReportRow>& rows);

// A declared report screen without widgets: its tabs, the period and filter values all its tabs
// share, the lookups behind the filter chips, the hidden columns per tab and, per tab, the
// figures shown and the computation awaited, each known by the tab's key.
class ReportTabsState {
public:
    explicit ReportTabsState(QList<ReportTabSpec> tabs = {});

    const QList<ReportTabSpec>& tabs() const { return m_tabs; }
    int tabCount() const { return static_cast<int>(m_tabs.size()); }
    const ReportTabSpec& tab(int index) const { return m_tabs[index]; }

    const std::optional<QDateTime>& from() const { return m_from; }
    const std::optional<QDateTime>& to() const { return m_to; }
    // True when the period differs from the one held.
    bool setPeriod(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    // The working year's dates, once per change of that year; true when applied.
    bool applyDefaultPeriod(const std::optional<FiscalYear>& year);

    std::optional<QString> choice(const QString& filterId) const;
    // True when the value differs from the one held; none means "all".
    bool setChoice(const QString& filterId, std::optional<QString> value);
    // A filter's value as a tab reads it: the screen's, or the tab's own when each tab keeps
    // its own choices.
    std::optional<QString> choice(int tab, const QString& filterId) const;
    bool setChoice(int tab, const QString& filterId, std::optional<QString> value);
    void setChoicesPerTab(bool perTab) { m_choicesPerTab = perTab; }
    bool choicesPerTab() const { return m_choicesPerTab; }

    // The display currency a tab that reads it is computed in; true when it changed.
    bool setDisplayCurrency(const ReportCurrencyView& currency);
    const ReportCurrencyView& displayCurrency() const { return m_currency; }

    bool lookupsLoaded() const { return m_lookupsLoaded; }
    const std::optional<QString>& lookupsError() const { return m_lookupsError; }
    void storeLookups(ReportLookups lookups);
    void failLookups(const QString& error);
    void retryLookups() { m_lookupsError.reset(); }
    // A chip's options: its fixed list translated, or its lookup as read.
    QList<ReportFilterOption> options(const ReportFilterSpec& filter, const TranslateFunction& tr) const;

    QSet<QString> hidden(int tab) const { return m_hidden.value(m_tabs[tab].id); }
    void setHidden(int tab, QSet<QString> hidden) { m_hidden.insert(m_tabs[tab].id, std::move(hidden)); }

    // The parameters of the tab's computation now; base carries who, when and the texts.
    ReportParams params(int tab, ReportParams base) const;
    QString key(int tab) const;

    // A computation of the tab for its current key starts (a refresh or a retry of the shown key
    // too); its ticket orders it among the tab's page reads.
    quint64 begin(int tab);
    // The answer of the computation of that key; one of an older key is dropped.
    void finish(int tab, const QString& key, ReportModel model);
    // The same for a tab read a page at a time; the rows of a page asked after this computation
    // began and already shown stay.
    void finish(int tab, const QString& key, ReportPagedAnswer answer, quint64 ticket);
    void fail(int tab, const QString& key, const QString& error);

    // A tab read a page at a time: the page its computation reads first: the page last asked for
    // when the key is the one held, else the first page in the order last asked for.
    ReportPageRequest firstPage(int tab) const;
    // The page the held rows are.
    ReportPageRequest shownPage(int tab) const { return m_results[tab].shown; }
    // A read of another page (or order) of the figures held starts and supersedes any read
    // before it; none while the tab holds no figures of its key.
    std::optional<quint64> beginPage(int tab, const ReportPageRequest& request);
    // The rows of the newest page read of the key held; any other answer is dropped. True when
    // taken.
    bool finishPage(int tab, const QString& key, quint64 ticket, const ReportPageRequest& request, QList<ReportRow> rows);
    bool failPage(int tab, const QString& key, quint64 ticket, const QString& error);
    // A table the tab reads was written: what it holds is stale and is computed again when the
    // tab is shown (its rows stay on screen meanwhile); an answer awaited now may predate the
    // write and is dropped.
    void invalidate(int tab);
    // Whether the tab's figures are missing or stale and nothing for its key is awaited.
    bool needsCompute(int tab) const;
    // Whether the tab waits for the pick it needs before it shows anything.
    bool awaitsChoice(int tab) const;
    bool waiting(int tab) const { return m_results[tab].waitingKey.has_value(); }
    // Whether a read of another page of the figures held is awaited.
    bool readingPage(int tab) const { return m_results[tab].pageTicket != 0; }

    // What the tab's body shows: "progress" until the figures of its key are in (a change of a
    // filter it reads shows it again), "error" when its computation failed, else "table"; a
    // refresh of the same key keeps the table; "awaiting" while the tab waits for its pick;
    // "comingSoon" for a tab not built yet.
    QString shownBody(int tab) const;
    // The figures shown, of the tab's key; none while they are missing.
    std::shared_ptr<const ReportModel> model(int tab) const;
    // The figures held whatever their key, for a screen that keeps them shown while the figures
    // of a new key are read.
    std::shared_ptr<const ReportModel> heldModel(int tab) const { return m_results[tab].model; }
    const std::optional<QString>& error(int tab) const { return m_results[tab].error; }

private:
    // While a text filter is typed the rows shown stay until the new ones arrive: the held key
    // and the awaited one differ in text filters only.
    bool typedOnly(int tab, const QString& shown, const QString& now) const;

    struct Result {
        QString key;
        std::shared_ptr<const ReportModel> model;
        std::optional<QString> waitingKey;
        std::optional<QString> error;
        QString errorKey;
        bool stale = false;
        // A tab read a page at a time: the page held, the page last asked for, the ticket of
        // the newest page read awaited (0: none) and of the read whose rows are held.
        ReportPageRequest shown;
        ReportPageRequest wanted;
        quint64 pageTicket = 0;
        quint64 rowsTicket = 0;
    };

    QList<ReportTabSpec> m_tabs;
    QList<Result> m_results;
    FiscalYearRangeLatch m_latch;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    QHash<QString, QString> m_choices;
    bool m_choicesPerTab = false;
    ReportLookups m_lookups;
    bool m_lookupsLoaded = false;
    ReportCurrencyView m_currency;
    std::optional<QString> m_lookupsError;
    QHash<QString, QSet<QString>> m_hidden;
    quint64 m_ticket = 0;
};
