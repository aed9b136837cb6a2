#pragma once

#include "ui/state/currency_ledger_card_state.h"
#include "ui/state/date_range_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/signed_in_check.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LiveQuery;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class HorizontalScrollArea;

// What the ledger card works with. The application passes the open business's objects; tests
// pass their own and stand in for the dialogs.
struct CurrencyLedgerCardEnvironment {
    std::function<std::shared_ptr<AppDatabase>()> database;
    // Whose ledger is read; while nobody is signed in the card reads nothing and shows nothing.
    WhoIsSignedIn signedIn;
    std::function<void(const QString& location)> navigate;
    std::function<std::optional<DateRangeResult>(QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to)>
        pickDateRange;
    // Runs the statement's sums off the interface thread; done runs on context's thread with
    // the newest request's answer only, and never after context is gone.
    std::function<void(QObject* context, std::function<LedgerStatementAggregates(AppDatabase&)> work,
                       std::function<void(LedgerStatementAggregates)> done)>
        runAggregates;
    // The statement print with the card's filters as they stand (the preview in the application).
    std::function<void(QWidget* context, const CurrencyLedgerCardState& state)> openPrint;
    int pageSize = LedgerStatementSource::kDefaultPageSize;
    int walkThreshold = LedgerStatementSource::kDefaultWalkThreshold;

    static CurrencyLedgerCardEnvironment application();
};

// The per-currency ledger of one party account: chips of its non-zero balances, or its
// statement with filters, summary tiles and a table that reads its rows a page at a time.
class CurrencyLedgerCard : public QFrame {
    Q_OBJECT
public:
    CurrencyLedgerCard(QString accountType, QString accountId, CurrencyLedgerCardMode mode, bool showDateFilter,
                       bool showCurrencyFilter, bool showDetailToggle, bool showPrint,
                       std::optional<FiscalYearView> fiscalYearView = std::nullopt, QWidget* parent = nullptr);
    CurrencyLedgerCard(CurrencyLedgerCardEnvironment env, QString accountType, QString accountId, CurrencyLedgerCardMode mode,
                       bool showDateFilter, bool showCurrencyFilter, bool showDetailToggle, bool showPrint,
                       std::optional<FiscalYearView> fiscalYearView = std::nullopt, QWidget* parent = nullptr);
    ~CurrencyLedgerCard() override;

    // A new view arrives with the caller's rebuild (another year chosen above the card).
    void setFiscalYearView(std::optional<FiscalYearView> view);

    CurrencyLedgerCardState& state() { return m_state; }
    const CurrencyLedgerCardState& state() const { return m_state; }

    // Actions of the toolbar and filter row, also driven by tests.
    void pickDateRange();
    void clearDateRange();
    void toggleDetailed();
    void selectCurrency(std::optional<QString> currencyId);
    // The statement print with the card's filters as they stand.
    void openPrintDialog();
    // Reads the page before the first row shown, keeping the rows in view where they are.
    bool loadOlderRows();

    // Reads everything again (also what a change of the watched tables does).
    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void buildChips();
    void buildPanel();
    QWidget* buildToolbar();
    QWidget* buildCurrencyFilterRow();
    QWidget* buildSummary();
    QWidget* buildTable();
    void fillBody();
    QWidget* bodyRowsFor(size_t first, size_t last);
    void layoutTable();
    void startAggregates();

    CurrencyLedgerCardEnvironment m_env;
    CurrencyLedgerCardState m_state;
    bool m_showDateFilter;
    bool m_showCurrencyFilter;
    bool m_showDetailToggle;
    bool m_showPrint;
    std::shared_ptr<LiveQuery> m_watch;
    std::shared_ptr<bool> m_alive;

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_summaryHost = nullptr;
    HorizontalScrollArea* m_tableScroll = nullptr;
    QWidget* m_table = nullptr;
    QScrollArea* m_body = nullptr;
    QVBoxLayout* m_bodyRows = nullptr;
    bool m_reloading = false;
    ThemeColors m_colours;
};
